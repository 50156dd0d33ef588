// A conversion each writer refuses: the failure it gives and what its own
// logger says about it, in that writer's words.

#include "xml/XmlTestKit.h"

#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>

using namespace kv;

namespace {

class WriteFailureTest : public kvtest::NetworkFileTest {};

TEST_F(WriteFailureTest, EachWriterRefusesInItsOwnWords)
{
    const QString protectedNetwork =
        QStringLiteral("the network is protected by a password, which a version-4 file cannot hold");
    const QString splitPassword = QStringLiteral("The password setting ENABLE_PASSWORD of 2600 Router A (Router) "
                                                 "cannot be written in the third edition: it is empty or holds \":\"");
    struct Row {
        const char* name;
        int writer;
        const char* logger;
        bool nullNetwork;
        std::optional<QString> networkPassword;
        std::optional<QString> enablePassword;
        QString failure;
        QStringList log;  // the writer logger's lines
    };
    const Row rows[] = {
        {"first edition, no network", XMLConstants::KV4_DOM_NETWORK_CONVERTER, "KV4DOMNetworkConverter", true, {}, {},
         QStringLiteral("Network object is null"), {}},
        {"third edition, no network", XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER, "KV4FenraDOMNetworkConverter",
         true, {}, {}, QStringLiteral("Network object is null"),
         {QStringLiteral("DEBUG KV4FenraDOMNetworkConverter - network=null")}},
        {"current format, no network", XMLConstants::KV5_DOM_NETWORK_CONVERTER, "KV5DOMNetworkConverter", true, {},
         {}, QStringLiteral("Network object is null"), {QStringLiteral("DEBUG KV5DOMNetworkConverter - network=null")}},
        {"first edition, a network password", XMLConstants::KV4_DOM_NETWORK_CONVERTER, "KV4DOMNetworkConverter",
         false, QStringLiteral("Lily"), {}, protectedNetwork,
         {QStringLiteral("ERROR KV4DOMNetworkConverter - Converting the network ") + protectedNetwork}},
        {"third edition, a password it cannot split", XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER,
         "KV4FenraDOMNetworkConverter", false, {}, QStringLiteral("Orc:hid"), splitPassword,
         {QStringLiteral("DEBUG KV4FenraDOMNetworkConverter - network=lab")}},
    };
    for (const Row& row : rows) {
        network.removeAllNodes();
        network.setPassword(row.networkPassword);
        if (row.enablePassword) {
            auto& r = add(std::make_unique<Router2600>());
            r.getRunningConfig()->put(QStringLiteral("ENABLE_PASSWORD"), ConfigValue(Password(*row.enablePassword)));
        }
        kvtest::LogCapture::clear();
        QString failure = QStringLiteral("no failure");
        try {
            NetworkDirector::convertNetwork(row.nullNetwork ? nullptr : &network, row.writer);
        } catch (const ConvertNetworkException& e) {
            failure = e.getMessage();
        }
        QStringList log;
        const QString own = QStringLiteral(" ") + QLatin1String(row.logger) + QStringLiteral(" - ");
        for (const QString& line : kvtest::LogCapture::lines())
            if (line.contains(own) && (line.startsWith(QLatin1String("ERROR")) || line.contains(QLatin1String("network="))))
                log << line;
        EXPECT_EQ(failure, row.failure) << row.name;
        EXPECT_EQ(log, row.log) << row.name;
    }
    network.setPassword(std::nullopt);
}

// A save the disk cannot hold names why (here the file size limit, which a
// full disk meets the same way: the device takes part of the text, then refuses),
// and the old file stays whole.
TEST_F(WriteFailureTest, ASaveTheDiskCannotHoldNamesTheCause)
{
    for (int i = 0; i < 6; ++i)
        add(std::make_unique<Router2600>());
    const QString file = kvtest::workDir() + QStringLiteral("/full.pxm");
    NetworkFile::save(network, file);
    const QByteArray old = kvtest::readFile(file);
    ASSERT_GT(old.size(), 8192);
    add(std::make_unique<Router2600>());

    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString failure = QStringLiteral("no failure");
    try {
        NetworkFile::save(network, file);
    } catch (const ConvertNetworkException& e) {
        failure = e.getMessage();
    }
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(failure, QStringLiteral("Unable to save the network file ") + file + QStringLiteral(": ")
                           + QString::fromLocal8Bit(std::strerror(EFBIG)));
    EXPECT_EQ(kvtest::readFile(file), old);
}

}  // namespace
