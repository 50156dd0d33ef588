// Loading third-edition files: through the program's own loads, against
// hostile text, and from two threads at once.

#include "FenraTestKit.h"
#include "Version4TestKit.h"
#include "XmlTestKit.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include "network/DetachedBuild.h"
#include "xml/KV4FenraDOMNetworkBuilder.h"

#include <thread>

namespace {

using namespace kvtest::fenra;
using namespace kvtest::v4;
using kv::Network;

// Loads third-edition documents through the program's entry points and compares either a one-line
// description of the network or the text of the BuildNetworkException. lab() supplies the document
// for three of the four tests, and several failing cases are made by altering its text. Networks
// kept from NetworkFile::load or buildNetwork are emptied with removeAllNodes before they go out
// of scope. The failure and thread tests also require that clock has no pending timers afterwards.
constexpr int kFenra = kv::XMLConstants::KV4_FENRA_DOM_NETWORK_BUILDER;

// Some failure rows edit this text with replace, which changes nothing when the pattern is absent.
// The hostCounter of 1, the devices start tag and the password Orchid:15:false therefore have to
// stay in the output, or such a row loads normally and reports "no failure".
QByteArray lab()
{
    return document(device({QStringLiteral("host")}) + device(labRouter()),
        connection(QStringLiteral("Host A E0/0"), QStringLiteral("2600 Router A F0/0")));
}

using FenraLoadTest = LoadTest;

TEST_F(FenraLoadTest, TheProgramsOwnLoadsFindTheDialectByContent)
{
    const QString expected = QStringLiteral("lab, Host A -, 2600 Router A Edge");
    const QString file = kvtest::workDir() + QStringLiteral("/fenra.pxm");
    kvtest::writeFile(file, lab());
    auto loaded = kv::NetworkFile::load(file);
    EXPECT_EQ(describe(*loaded), expected);
    // The code asks for the current format while the text is third-edition; the same description
    // shows that on this path the content decides, not the code.
    auto current = kv::NetworkDirector::buildNetwork(lab(), kv::XMLConstants::KV5_DOM_NETWORK_BUILDER);
    EXPECT_EQ(describe(*current), expected);
    auto own = kv::NetworkDirector::buildNetwork(lab(), kFenra);
    EXPECT_EQ(describe(*own), expected);

    // One reader for the code, for the life of the process.
    kv::NetworkBuilder* builder = kv::NetworkBuilderFactory::getInstance().getNetworkBuilder(kFenra);
    EXPECT_NE(dynamic_cast<kv::KV4FenraDOMNetworkBuilder*>(builder), nullptr);
    EXPECT_EQ(kv::NetworkBuilderFactory::getInstance().getNetworkBuilder(kFenra), builder);
    try {
        builder->buildNetwork();
        ADD_FAILURE() << "a build without a source succeeded";
    } catch (const kv::BuildNetworkException& e) {
        EXPECT_EQ(e.getMessage(), QStringLiteral("Not implemented for this object."));
    }
    // A current-format file is not this reader's.
    const QByteArray current5 = kvtest::toBytes(*current);
    // Calling the builder directly involves no choice by content. toBytes has written a document
    // that names kv5.xsd, so the schema check has to refuse it and quote both names.
    try {
        builder->buildNetwork(current5);
        ADD_FAILURE() << "a current-format file read as version 4";
    } catch (const kv::BuildNetworkException& e) {
        EXPECT_EQ(e.getMessage(),
            QStringLiteral("the file names the schema \"kv5.xsd\" of another format, not "
                           "\"kovrel4_0_fenra.xsd\""));
    }
    for (auto* n : {loaded.get(), current.get(), own.get()})
        n->removeAllNodes();
}

// The lab written by hand for the golden scenario reads alike through both readers.
TEST_F(FenraLoadTest, TheHandWrittenLabReadsThroughBothReaders)
{
    const QByteArray bytes
        = kvtest::readFile(kvtest::sourcePath(QStringLiteral("tests/golden/networks/fenra_lab.pxm")));
    ASSERT_FALSE(bytes.isEmpty());
    auto own = kv::NetworkDirector::buildNetwork(bytes, kFenra);
    auto current = kv::NetworkDirector::buildNetwork(bytes, kv::XMLConstants::KV5_DOM_NETWORK_BUILDER);
    EXPECT_EQ(describe(*own), QStringLiteral("fenra lab, Host A -, 2600 Router A Edge, 2600 Router B Core"));
    // Written out again alike, but for the routers' clocks, which the file does not set.
    auto written = [](const Network& n) {
        // Splitting at line ends and adding one after each kept piece can leave an extra newline
        // at the end. Both texts get the same treatment, so the comparison is unaffected.
        QByteArray out;
        for (const QByteArray& line : kvtest::toBytes(n).split('\n'))
            if (!line.contains("name=\"CLOCK\""))
                out += line + '\n';
        return out;
    };
    EXPECT_EQ(written(*own), written(*current)) << kvtest::lineDiff(written(*own), written(*current)).toStdString();
    own->removeAllNodes();
    current->removeAllNodes();
}

// Hostile text fails with what is wrong and where, naming no password.
TEST_F(FenraLoadTest, HostileFilesFailCleanly)
{
    const QByteArray head = "<?xml version=\"1.0\"?>\n";
    const QByteArray root = "<network xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                            "xsi:noNamespaceSchemaLocation=\"kovrel4_0_fenra.xsd\" networkName=\"n\" userId=\"0\">";
    // A key text has no declared type, so the grammar lets any elements nest in it.
    QByteArray nested;
    // The 100000 start tags are never closed, so the text is malformed as well. The row expects
    // the depth message, which means the limit has to be hit before the parser gets to the missing
    // end tags.
    for (int i = 0; i < 100000; ++i)
        nested += "<x>";
    Device keyed {QStringLiteral("host")};
    keyed.runningPorts = port(QStringLiteral("ethernet"), QStringLiteral("E0/0"),
        QStringLiteral("<primaryIpConfig/><ospfAuthenticationKeyMap><ospfAuthenticationKeyEntry key=\"1\">"
                       "<ospfEncryptionLevel>0</ospfEncryptionLevel><ospfPassword>%1"
                       "</ospfPassword></ospfAuthenticationKeyEntry></ospfAuthenticationKeyMap>"));
    const QByteArray deep = document(device(keyed)).replace("%1", nested);
    QByteArray password = lab();
    // Without its colons the value is one field where three are wanted. The message may name the
    // setting but not quote the value, which the checks for "Orchid" below enforce.
    password.replace("Orchid:15:false", "Orchid-secret");
    // reason need only occur somewhere in the message. In the first row the entities grow tenfold
    // at each step, a to 10 characters, b to 100, c to 1000 and d to 10000, yet the DOCTYPE alone
    // is the reason for refusal.
    const struct {
        const char* name;
        QByteArray text;
        const char* reason;
    } rows[] = {
        {"billion laughs",
            head
                + "<!DOCTYPE network [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                  "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>\n"
                + root + "&d;</network>",
            "a DOCTYPE is not allowed"},
        {"an external entity",
            head + "<!DOCTYPE network [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>\n" + root + "&x;</network>",
            "a DOCTYPE is not allowed"},
        {"deep nesting", deep, "nested too deeply"},
        {"20-digit counter",
            QByteArray(lab()).replace(
                "<hostCounter>1</hostCounter>", "<hostCounter>12345678901234567890</hostCounter>"),
            "line "},
        {"a truncated file", lab().left(lab().size() / 2), "line "},
        {"a malformed password", password, "the password setting ENABLE_PASSWORD is not of the form text:level:flag"},
        {"a processing instruction", QByteArray(lab()).replace("<devices>", "<devices><?run now?>"),
            "a processing instruction stands among the elements"},
        {"not XML", "\x01\x02 network", "line "},
        {"empty", "  \n", "the file is empty"},
    };
    for (const auto& row : rows) {
        // Cleared for each row, so that text logged by one row is not counted against the next.
        kvtest::LogCapture::clear();
        // This preset matches none of the reasons, so a load that succeeds fails the first check.
        QString failure = QStringLiteral("no failure");
        try {
            kv::NetworkDirector::buildNetwork(row.text, kFenra);
        } catch (const kv::BuildNetworkException& e) {
            failure = e.getMessage();
        }
        EXPECT_TRUE(failure.contains(QString::fromLatin1(row.reason))) << row.name << ": " << failure.toStdString();
        EXPECT_FALSE(failure.contains(QStringLiteral("Orchid"))) << row.name;
        EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Orchid"))) << row.name;
        EXPECT_FALSE(clock.hasPendingTimers()) << row.name;
    }
}

// The factory keeps one reader per code; two loads on it at once each get their own network.
TEST_F(FenraLoadTest, TwoLoadsAtOnceFromTwoThreads)
{
    const QByteArray bytes = lab();
    const auto origin = kv::DetachedBuild::Origin::forWorker();
    // Each thread appends to its own list, so no lock is needed. bytes and origin are shared but
    // const, and the joins keep them alive until both threads are done.
    QStringList seen[2];
    auto load = [&bytes, &origin](QStringList* into) {
        for (int i = 0; i < 25; ++i) {
            // A failed load becomes a list entry, because an exception that escapes a thread's
            // function ends the process. The entry then shows up as a mismatch after the joins.
            try {
                auto network = kv::NetworkDirector::buildDetachedNetwork(bytes, origin, kFenra);
                *into << describe(*network);
            } catch (const kv::BuildNetworkException& e) {
                *into << e.getMessage();
            }
        }
    };
    std::thread first(load, &seen[0]);
    std::thread second(load, &seen[1]);
    first.join();
    second.join();
    const QStringList expected(25, QStringLiteral("lab, Host A -, 2600 Router A Edge"));
    EXPECT_EQ(seen[0], expected);
    EXPECT_EQ(seen[1], expected);
    EXPECT_FALSE(clock.hasPendingTimers());
}

}  // namespace
