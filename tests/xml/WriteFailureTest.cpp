// A conversion each writer refuses: the failure it gives and what its own
// logger says about it, in that writer's words.

#include "xml/XmlTestKit.h"

#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <QDir>

#include <cerrno>
#include <cstring>

using namespace kv;

namespace {

// The network and add() used below come from the base fixture.
class WriteFailureTest : public kvtest::NetworkFileTest {};

// Each row sets up one cause of refusal: no network at all, a password on the network, or an
// enable password on a router. Both the message and the selected log lines are compared in full,
// so a change of wording in a writer has to be made here too.
TEST_F(WriteFailureTest, EachWriterRefusesInItsOwnWords)
{
    const QString protectedNetwork =
        QStringLiteral("the network is protected by a password, which a version-4 file cannot hold");
    // The third edition joins a password's fields with ":", so a text such as "Orc:hid" could not
    // be told apart from its level when read again. The message names the setting and the device
    // but not the text.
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
    // The writers differ in what they log. For a null network the first edition's logs none of the
    // selected lines, while the other two log "network=null" before they fail. The password that
    // cannot be split leaves only the "network=lab" line, with no ERROR from that logger.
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
        // The same network serves all rows, so both the devices and the password of the row before
        // are taken away; an empty optional clears the password.
        network.removeAllNodes();
        network.setPassword(row.networkPassword);
        if (row.enablePassword) {
            auto& r = add(std::make_unique<Router2600>());
            r.getRunningConfig()->put(QStringLiteral("ENABLE_PASSWORD"), ConfigValue(Password(*row.enablePassword)));
        }
        // Cleared after the set-up, so that only lines from the conversion are collected.
        kvtest::LogCapture::clear();
        QString failure = QStringLiteral("no failure");
        try {
            NetworkDirector::convertNetwork(row.nullNetwork ? nullptr : &network, row.writer);
        } catch (const ConvertNetworkException& e) {
            failure = e.getMessage();
        }
        QStringList log;
        // The blank in front and the dash behind make this match the whole logger name and not the
        // tail of a longer one.
        const QString own = QStringLiteral(" ") + QLatin1String(row.logger) + QStringLiteral(" - ");
        // Keeps this logger's errors and its "network=" lines; whatever else it logs is not
        // compared.
        for (const QString& line : kvtest::LogCapture::lines())
            if (line.contains(own) && (line.startsWith(QLatin1String("ERROR")) || line.contains(QLatin1String("network="))))
                log << line;
        EXPECT_EQ(failure, row.failure) << row.name;
        EXPECT_EQ(log, row.log) << row.name;
    }
    network.setPassword(std::nullopt);
}

// A save the disk cannot hold names why (here the file size limit, which a
// full disk meets the same way: the device takes part of the text, then
// refuses), in every format, and the old file stays whole, whether the room
// runs out early or within the last bytes of the new text.
TEST_F(WriteFailureTest, ASaveTheDiskCannotHoldNamesTheCauseAndKeepsTheOldFile)
{
    for (int i = 0; i < 6; ++i)
        add(std::make_unique<Router2600>());
    const QString file = kvtest::workDir() + QStringLiteral("/full.pxm");
    // The system's wording can differ by platform, so the expected text is asked for in the same
    // way and not written out.
    const QString tooLarge = QString::fromLocal8Bit(std::strerror(EFBIG));
    for (const int type : {XMLConstants::KV5_DOM_NETWORK_CONVERTER, XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER,
                           XMLConstants::KV4_DOM_NETWORK_CONVERTER}) {
        network.removeAllNodes();
        for (int i = 0; i < 6; ++i)
            add(std::make_unique<Router2600>());
        NetworkFile::save(network, file, type);
        const QByteArray old = kvtest::readFile(file);
        // The smallest room tried below is 8192 bytes, so even the old file must be larger than
        // that.
        ASSERT_GT(old.size(), 8192);
        // The seventh router makes the new text differ from the old. Without it, a file replaced
        // in spite of the failure would still compare equal.
        add(std::make_unique<Router2600>());
        const qsizetype bigger = NetworkFile::draft(network, file, type).text.size();
        // The first room runs out early; the others are 16000, 100 and 1 byte short of the full
        // text. The last shows that a save lacking a single byte still counts as failed.
        for (const qsizetype room : {qsizetype(8192), bigger - 16000, bigger - 100, bigger - 1}) {
            QString failure = QStringLiteral("no failure");
            {
                // The limit lives only in this inner block, so the checks and the save after the
                // loop run without it.
                const kvtest::FileSizeLimit limit(room);
                try {
                    NetworkFile::save(network, file, type);
                } catch (const ConvertNetworkException& e) {
                    failure = e.getMessage();
                }
            }
            EXPECT_EQ(failure, QStringLiteral("Unable to save the network file ") + file + QStringLiteral(": ")
                                   + tooLarge)
                << type << " room " << room;
            // Compared inside EXPECT_TRUE, so that a mismatch does not print two whole files.
            EXPECT_TRUE(kvtest::readFile(file) == old) << type << " room " << room;
            // The pattern also finds any file whose name merely begins with full.pxm, so a partial
            // file left beside the old one would show up.
            EXPECT_EQ(QDir(kvtest::workDir()).entryList({QStringLiteral("full.pxm*")}, QDir::Files),
                      QStringList{QStringLiteral("full.pxm")})
                << type << " room " << room;
        }
        // With room again, the same save has to succeed after four failures, and the file then
        // holds the six routers and the added one.
        NetworkFile::save(network, file, type);
        EXPECT_EQ(NetworkFile::load(file)->getNodes().size(), 7) << type;
    }
}

// A value the console never stores but a settings store may hold: the save
// reads its text back as an open would, and refuses it before any file is
// written, naming the device and the setting and never the secret.
TEST_F(WriteFailureTest, ASaveThatOpenWouldRefuseWritesNothing)
{
    const QString file = kvtest::workDir() + QStringLiteral("/unreadable.pxm");
    // In the first and last rows the password text is empty or only blanks. The setting's name
    // must appear in the failure, even where it contains the same word as the second argument, as
    // with Tulip88.
    const struct {
        const char* key;
        Password password;
    } rows[] = {
        {"ENABLE_PASSWORD_Tulip88", Password(QString(), QStringLiteral("Tulip88"))},
        {"ENABLE_PASSWORD_99", Password(QStringLiteral("Orchid42"), QStringLiteral("99"))},
        {"LINE_CON_PASSWORD", Password(QStringLiteral("   "))},
    };
    for (const auto& row : rows) {
        // With the previous router gone, the new one is again "2600 Router A", the name the
        // failure is checked for.
        network.removeAllNodes();
        auto& r = add(std::make_unique<Router2600>());
        r.getRunningConfig()->put(QLatin1String(row.key), ConfigValue(row.password));
        QString failure = QStringLiteral("no failure");
        try {
            NetworkFile::save(network, file);
        } catch (const ConvertNetworkException& e) {
            failure = e.getMessage();
        }
        EXPECT_TRUE(failure.startsWith(QStringLiteral("Unable to save the network file ") + file
                                       + QStringLiteral(": this program could not open the file again: ")))
            << row.key << ": " << qPrintable(failure);
        EXPECT_TRUE(failure.contains(QLatin1String(row.key) + QStringLiteral(" of 2600 Router A")))
            << qPrintable(failure);
        // A text of blanks trims to nothing, and every string contains the empty string, so the
        // next check skips that case. It therefore bites only for "Orchid42".
        const QString secret = row.password.getValueIgnoreEncryption().trimmed();
        EXPECT_TRUE(secret.isEmpty() || !failure.contains(secret)) << qPrintable(failure);
        // No row may create the file, so it is absent before each save and must still be absent
        // after it. The listing below extends this to files whose names only begin the same way.
        EXPECT_FALSE(QFileInfo::exists(file)) << row.key;
        EXPECT_EQ(QDir(kvtest::workDir()).entryList({QStringLiteral("unreadable.pxm*")}, QDir::Files), QStringList());
    }
}

}  // namespace
