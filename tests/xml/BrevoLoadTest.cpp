// Loading first-edition files: through the program's own loads, against
// hostile text, and from two threads at once.

#include "BrevoTestKit.h"
#include "Version4TestKit.h"
#include "XmlTestKit.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include "network/DetachedBuild.h"
#include "xml/KV4DOMNetworkBuilder.h"

#include <thread>

namespace {

using namespace kvtest::brevo;
using namespace kvtest::v4;
using kv::Network;

constexpr int kFirst = kv::XMLConstants::KV4_DOM_NETWORK_BUILDER;

// A host and a router joined by one cable. A cable end is named by model, id and port, as in "2600
// Router A F0/0", so these texts must match the devices built beside them.
QByteArray lab()
{
    return document(deviceOf({QStringLiteral("host")}) + deviceOf(labRouter()),
        connection(QStringLiteral("Host A E0/0"), QStringLiteral("2600 Router A F0/0")));
}

using BrevoLoadTest = LoadTest;

// Loads the same bytes by three routes and expects one description: from a file, through the
// current format's builder, and through the first edition's own.
TEST_F(BrevoLoadTest, TheProgramsOwnLoadsFindTheDialectByContent)
{
    const QString expected = QStringLiteral("lab, Host A -, 2600 Router A Edge");
    const QString file = kvtest::workDir() + QStringLiteral("/brevo.pxm");
    kvtest::writeFile(file, lab());
    auto loaded = kv::NetworkFile::load(file);
    EXPECT_EQ(describe(*loaded), expected);
    // The code names the current format although the text is first edition, so an equal
    // description shows that the content decides the dialect.
    auto current = kv::NetworkDirector::buildNetwork(lab(), kv::XMLConstants::KV5_DOM_NETWORK_BUILDER);
    EXPECT_EQ(describe(*current), expected);
    auto own = kv::NetworkDirector::buildNetwork(lab(), kFirst);
    EXPECT_EQ(describe(*own), expected);

    // One reader for the code, for the life of the process.
    kv::NetworkBuilder* builder = kv::NetworkBuilderFactory::getInstance().getNetworkBuilder(kFirst);
    // The cast gives null for a builder of another class, so this pins which class the code stands
    // for.
    EXPECT_NE(dynamic_cast<kv::KV4DOMNetworkBuilder*>(builder), nullptr);
    EXPECT_EQ(kv::NetworkBuilderFactory::getInstance().getNetworkBuilder(kFirst), builder);
    // ADD_FAILURE neither throws nor returns, so a build that wrongly succeeds is recorded and the
    // rest of the test still runs.
    try {
        builder->buildNetwork();
        ADD_FAILURE() << "a build without a source succeeded";
    } catch (const kv::BuildNetworkException& e) {
        EXPECT_EQ(e.getMessage(), QStringLiteral("Not implemented for this object."));
    }
    // A current-format file is not this reader's.
    const QByteArray current5 = kvtest::toBytes(*current);
    // These bytes were written from a network that had been read from first-edition text. The
    // message names kv5.xsd, so writing puts a network into the current format whatever it came
    // from.
    try {
        builder->buildNetwork(current5);
        ADD_FAILURE() << "a current-format file read as version 4";
    } catch (const kv::BuildNetworkException& e) {
        EXPECT_EQ(e.getMessage(),
            QStringLiteral("the file names the schema \"kv5.xsd\" of another format, not "
                           "\"brevo4_0.xsd\""));
    }
    // The loop only borrows the networks; the smart pointers still own them and free them
    // afterwards.
    for (auto* n : {loaded.get(), current.get(), own.get()})
        n->removeAllNodes();
}

// The lab written by hand for the golden scenario reads alike through both readers.
TEST_F(BrevoLoadTest, TheHandWrittenLabReadsThroughBothReaders)
{
    const QByteArray bytes
        = kvtest::readFile(kvtest::sourcePath(QStringLiteral("tests/golden/networks/brevo_lab.pxm")));
    // Stops here on an empty golden file, where the cause is plain, instead of failing later
    // inside a build.
    ASSERT_FALSE(bytes.isEmpty());
    auto own = kv::NetworkDirector::buildNetwork(bytes, kFirst);
    auto current = kv::NetworkDirector::buildNetwork(bytes, kv::XMLConstants::KV5_DOM_NETWORK_BUILDER);
    EXPECT_EQ(describe(*own), QStringLiteral("brevo lab, Host A -, 2600 Router A Edge, 2600 Router B Core"));
    // Written out again alike, but for the routers' clocks and the hosts' MAC
    // addresses, which the file does not hold (each load draws its own).
    auto written = [](const Network& n) {
        // The filter drops whole lines, so it relies on a clock setting or MAC address standing on
        // a line of its own. The remaining lines must agree in content and order.
        QByteArray out;
        for (const QByteArray& line : kvtest::toBytes(n).split('\n'))
            if (!line.contains("name=\"CLOCK\"") && !line.contains("<macAddress>"))
                out += line + '\n';
        return out;
    };
    // The difference is worked out only when the comparison fails, because gtest does not evaluate
    // the streamed part otherwise.
    EXPECT_EQ(written(*own), written(*current)) << kvtest::lineDiff(written(*own), written(*current)).toStdString();
    own->removeAllNodes();
    current->removeAllNodes();
}

// Hostile text fails with what is wrong and where, naming no password.
TEST_F(BrevoLoadTest, HostileFilesFailCleanly)
{
    const QByteArray head = "<?xml version=\"1.0\"?>\n";
    const QByteArray root = "<network xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                            "xsi:noNamespaceSchemaLocation=\"brevo4_0.xsd\" networkName=\"n\" userId=\"0\">";
    // The first edition declares no element of open content, so elements
    // nested past the bound fail as undeclared at the first of them.
    QByteArray nested;
    for (int i = 0; i < 100000; ++i)
        nested += "<devices>";
    const QByteArray deep = head + root + "<backgroundRGB>0</backgroundRGB>" + nested;
    // The replacement drops the level and flag fields but keeps the word Orchid, which the checks
    // below then look for in the message and the log.
    QByteArray password = lab();
    password.replace("Orchid:15:false", "Orchid-secret");
    // The reason is a piece the message must contain; a bare "line " asks just for a position. In
    // the first row the entities would grow tenfold at each step, from 10 characters to 100, 1000
    // and 10000, but the DOCTYPE that declares them is already refused.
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
        {"deep nesting", deep, "line 2"},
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
        // Cleared for each row, so a password found in the log belongs to the row being tried.
        kvtest::LogCapture::clear();
        // No reason in the table occurs in this text, so a load that wrongly succeeds fails the
        // check below and says why.
        QString failure = QStringLiteral("no failure");
        try {
            kv::NetworkDirector::buildNetwork(row.text, kFirst);
        } catch (const kv::BuildNetworkException& e) {
            failure = e.getMessage();
        }
        EXPECT_TRUE(failure.contains(QString::fromLatin1(row.reason))) << row.name << ": " << failure.toStdString();
        EXPECT_FALSE(failure.contains(QStringLiteral("Orchid"))) << row.name;
        EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Orchid"))) << row.name;
        // A load that breaks off must not leave timers of a half-built network behind.
        EXPECT_FALSE(clock.hasPendingTimers()) << row.name;
    }
}

// The factory keeps one reader per code; two loads on it at once each get their own network.
TEST_F(BrevoLoadTest, TwoLoadsAtOnceFromTwoThreads)
{
    const QByteArray bytes = lab();
    const auto origin = kv::DetachedBuild::Origin::forWorker();
    // Each thread fills a list of its own, so the lists need no lock. The bytes and the origin are
    // shared but only read.
    QStringList seen[2];
    auto load = [&bytes, &origin](QStringList* into) {
        for (int i = 0; i < 25; ++i) {
            // An exception leaving a thread function would end the process. Its message goes into
            // the list instead and shows up as a difference from the expected text.
            try {
                auto network = kv::NetworkDirector::buildDetachedNetwork(bytes, origin, kFirst);
                *into << describe(*network);
            } catch (const kv::BuildNetworkException& e) {
                *into << e.getMessage();
            }
        }
    };
    std::thread first(load, &seen[0]);
    std::thread second(load, &seen[1]);
    // Both threads must have ended before the lists are read, and before the locals they hold by
    // reference go out of scope.
    first.join();
    second.join();
    // The 25 entries match the 25 loads of a thread. A load that failed or picked up parts of the
    // other thread's network would change its entry.
    const QStringList expected(25, QStringLiteral("lab, Host A -, 2600 Router A Edge"));
    EXPECT_EQ(seen[0], expected);
    EXPECT_EQ(seen[1], expected);
    EXPECT_FALSE(clock.hasPendingTimers());
}

}  // namespace
