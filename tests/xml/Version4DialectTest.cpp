// What both version-4 dialects do alike, run once for each: loading through
// the program's own loads, against hostile text and from two threads at once,
// and the reader rows whose documents differ only by the dialect's writing.

#include "BrevoTestKit.h"
#include "FenraTestKit.h"
#include "Version4TestKit.h"
#include "XmlTestKit.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include "network/DetachedBuild.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "xml/KV4DOMNetworkBuilder.h"
#include "xml/KV4FenraDOMNetworkBuilder.h"

#include <algorithm>
#include <thread>

namespace {

using namespace kvtest::v4;
using kv::Network;
using kvtest::fenra::connection;

// One entry per dialect, in the field order of Dialect; both suites at the end of their tests run
// over this table. The entries' lambdas must stay without captures, since only such a lambda
// converts to the plain function pointers Dialect holds.
const Dialect kDialects[] = {
    {"Brevo", kv::XMLConstants::KV4_DOM_NETWORK_BUILDER, QStringLiteral("brevo4_0.xsd"), kvtest::brevo::deviceOf,
        [](const QString& devices, const QString& connections) {
            return kvtest::brevo::document(devices, connections);
        },
        [](const kv::NetworkBuilder* b) { return dynamic_cast<const kv::KV4DOMNetworkBuilder*>(b) != nullptr; },
        QStringLiteral("brevo.pxm"), QStringLiteral("tests/golden/networks/brevo_lab.pxm"),
        QStringLiteral("brevo lab, Host A -, 2600 Router A Edge, 2600 Router B Core"),
        // The file holds neither the routers' clocks nor the hosts' MAC
        // addresses (each load draws its own).
        {"name=\"CLOCK\"", "<macAddress>"},
        // The first edition declares no element of open content, so elements
        // nested past the bound fail as undeclared at the first of them.
        [](const QByteArray& opening) {
            QByteArray nested;
            for (int i = 0; i < 100000; ++i)
                nested += "<devices>";
            return opening + "<backgroundRGB>0</backgroundRGB>" + nested;
        },
        "line 2"},
    {"Fenra", kv::XMLConstants::KV4_FENRA_DOM_NETWORK_BUILDER, QStringLiteral("kovrel4_0_fenra.xsd"),
        kvtest::fenra::device,
        [](const QString& devices, const QString& connections) {
            return kvtest::fenra::document(devices, connections);
        },
        [](const kv::NetworkBuilder* b) { return dynamic_cast<const kv::KV4FenraDOMNetworkBuilder*>(b) != nullptr; },
        QStringLiteral("fenra.pxm"), QStringLiteral("tests/golden/networks/fenra_lab.pxm"),
        QStringLiteral("fenra lab, Host A -, 2600 Router A Edge, 2600 Router B Core"),
        // The file does not set the routers' clocks.
        {"name=\"CLOCK\""},
        // A key text has no declared type, so the grammar lets any elements nest in it.
        [](const QByteArray&) {
            // The prolog and root passed in go unused here: the nesting has to sit inside a key
            // text, so a complete document is built around it. With no end tag for any <x>, the
            // depth bound must strike before the parser meets </ospfPassword>, or the failure
            // would be about a mismatched tag and not "nested too deeply".
            QByteArray nested;
            for (int i = 0; i < 100000; ++i)
                nested += "<x>";
            Device keyed {QStringLiteral("host")};
            keyed.runningPorts = port(QStringLiteral("ethernet"), QStringLiteral("E0/0"),
                QStringLiteral("<primaryIpConfig/><ospfAuthenticationKeyMap><ospfAuthenticationKeyEntry key=\"1\">"
                               "<ospfEncryptionLevel>0</ospfEncryptionLevel><ospfPassword>%1"
                               "</ospfPassword></ospfAuthenticationKeyEntry></ospfAuthenticationKeyMap>"));
            // The "%1" is still in the finished bytes, and this replace puts the 100000 tags in
            // its place.
            return kvtest::fenra::document(kvtest::fenra::device(keyed)).replace("%1", nested);
        },
        "nested too deeply"},
};

// WithParamInterface adds only GetParam(); the test base comes through LoadTest, which also
// installs the manual clock. TestWithParam would bring in a second ::testing::Test base.
class DialectLoadTest : public LoadTest, public ::testing::WithParamInterface<Dialect> {
protected:
    // A host cabled to labRouter(), written in the dialect under test. The host is given no
    // hostname, so describe() shows "-" for it, while the router's HOSTNAME parameter shows as
    // "Edge". It reads GetParam(), so it can be called only while a parameterised test runs.
    static QByteArray lab()
    {
        const Dialect& d = GetParam();
        return d.document(d.device({QStringLiteral("host")}) + d.device(labRouter()),
            connection(QStringLiteral("Host A E0/0"), QStringLiteral("2600 Router A F0/0")));
    }
};

TEST_P(DialectLoadTest, TheProgramsOwnLoadsFindTheDialectByContent)
{
    const Dialect& d = GetParam();
    const QString expected = QStringLiteral("lab, Host A -, 2600 Router A Edge");
    // Each dialect has its own file name, so the instances do not overwrite each other's file in
    // the shared work directory.
    const QString file = kvtest::workDir() + QLatin1Char('/') + d.workFile;
    kvtest::writeFile(file, lab());
    // No builder code is passed here, so the reader can be picked only from the file itself.
    auto loaded = kv::NetworkFile::load(file);
    EXPECT_EQ(describe(*loaded), expected);
    // The code asks for the current format although the bytes are version 4; the load must still
    // end up with the same network as with the dialect's own code below.
    auto current = kv::NetworkDirector::buildNetwork(lab(), kv::XMLConstants::KV5_DOM_NETWORK_BUILDER);
    EXPECT_EQ(describe(*current), expected);
    auto own = kv::NetworkDirector::buildNetwork(lab(), d.builder);
    EXPECT_EQ(describe(*own), expected);

    // One reader for the code, for the life of the process.
    kv::NetworkBuilder* builder = kv::NetworkBuilderFactory::getInstance().getNetworkBuilder(d.builder);
    EXPECT_TRUE(d.isOwnReader(builder));
    // Compares pointers: the second call has to return the very same object, not merely another
    // reader of the same class.
    EXPECT_EQ(kv::NetworkBuilderFactory::getInstance().getNetworkBuilder(d.builder), builder);
    try {
        builder->buildNetwork();
        // Reached only if nothing was thrown. An exception of another type is not caught here and
        // fails the test through googletest.
        ADD_FAILURE() << "a build without a source succeeded";
    } catch (const kv::BuildNetworkException& e) {
        EXPECT_EQ(e.getMessage(), QStringLiteral("Not implemented for this object."));
    }
    // A current-format file is not this reader's.
    const QByteArray current5 = kvtest::toBytes(*current);
    // The dialect's reader is called directly, past the choice by content that let the loads above
    // succeed under either code. It has to refuse the other schema itself and name both: the one
    // found and its own.
    try {
        builder->buildNetwork(current5);
        ADD_FAILURE() << "a current-format file read as version 4";
    } catch (const kv::BuildNetworkException& e) {
        EXPECT_EQ(e.getMessage(),
            QStringLiteral("the file names the schema \"kv5.xsd\" of another format, not \"%1\"").arg(d.schema));
    }
    // The raw pointers only serve the loop; the three unique_ptrs keep ownership and free the
    // emptied networks when the body ends.
    for (auto* n : {loaded.get(), current.get(), own.get()})
        n->removeAllNodes();
}

// The lab written by hand for the golden scenario reads alike through both readers.
TEST_P(DialectLoadTest, TheHandWrittenLabReadsThroughBothReaders)
{
    const Dialect& d = GetParam();
    const QByteArray bytes = kvtest::readFile(kvtest::sourcePath(d.handWrittenLab));
    // Stops here on an unreadable lab file, since an empty text would otherwise surface below as a
    // load failure.
    ASSERT_FALSE(bytes.isEmpty());
    auto own = kv::NetworkDirector::buildNetwork(bytes, d.builder);
    auto current = kv::NetworkDirector::buildNetwork(bytes, kv::XMLConstants::KV5_DOM_NETWORK_BUILDER);
    // Only the dialect's own result is compared with the expected look; the other one is held to
    // it through the comparison of the written text.
    EXPECT_EQ(describe(*own), d.handWrittenLook);
    // Written out again alike, but for what the file does not hold.
    auto written = [&d](const Network& n) {
        // Works on whole lines: a line holding any of the unheld markers is dropped with
        // everything else on it. For Brevo a line with <macAddress> goes, for Fenra it stays and
        // has to match.
        QByteArray out;
        for (const QByteArray& line : kvtest::toBytes(n).split('\n'))
            if (std::none_of(d.unheldLines.cbegin(), d.unheldLines.cend(),
                    [&line](const QByteArray& unheld) { return line.contains(unheld); }))
                out += line + '\n';
        return out;
    };
    EXPECT_EQ(written(*own), written(*current)) << kvtest::lineDiff(written(*own), written(*current)).toStdString();
    own->removeAllNodes();
    current->removeAllNodes();
}

// Hostile text fails with what is wrong and where, naming no password.
TEST_P(DialectLoadTest, HostileFilesFailCleanly)
{
    const Dialect& d = GetParam();
    const QByteArray head = "<?xml version=\"1.0\"?>\n";
    // Start tag for the rows assembled by hand. It names the dialect's schema, so these texts fail
    // for the reason the row gives and not for an unknown format.
    const QByteArray root = "<network xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                            "xsi:noNamespaceSchemaLocation=\""
        + d.schema.toUtf8() + "\" networkName=\"n\" userId=\"0\">";
    // The lab with its three-field password value swapped for one without any colon. The text
    // still begins with "Orchid", which is what the checks below look for in the message and the
    // log.
    QByteArray password = lab();
    password.replace("Orchid:15:false", "Orchid-secret");
    // The reason is a part of the expected message, not all of it. In the first row the entities
    // would grow tenfold at each step, from 10 characters for a to 10000 for d, but the DOCTYPE
    // itself is refused. The 20-digit counter is above the signed 64-bit maximum of
    // 9223372036854775807. Rows made with replace() depend on the text they look for: if the lab
    // no longer held it, the load would succeed and the row would report "no failure".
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
        {"deep nesting", d.deeplyNested(head + root), d.deepNestingFailure},
        {"20-digit counter",
            QByteArray(lab()).replace(
                "<hostCounter>1</hostCounter>", "<hostCounter>12345678901234567890</hostCounter>"),
            "line "},
        {"a truncated file", lab().left(lab().size() / 2), "line "},
        {"a malformed password", password, "the password setting ENABLE_PASSWORD of 2600 Router A is not of the form text:level:flag"},
        {"a processing instruction", QByteArray(lab()).replace("<devices>", "<devices><?run now?>"),
            "a processing instruction stands among the elements"},
        {"not XML", "\x01\x02 network", "line "},
        {"empty", "  \n", "the file is empty"},
    };
    for (const auto& row : rows) {
        // Cleared for each row, so that a password found in the log below belongs to this row's
        // load.
        kvtest::LogCapture::clear();
        // Stays in place when the load succeeds; it contains none of the expected reasons, so the
        // first check then fails.
        QString failure = QStringLiteral("no failure");
        try {
            kv::NetworkDirector::buildNetwork(row.text, d.builder);
        } catch (const kv::BuildNetworkException& e) {
            failure = e.getMessage();
        }
        EXPECT_TRUE(failure.contains(QString::fromLatin1(row.reason))) << row.name << ": " << failure.toStdString();
        EXPECT_FALSE(failure.contains(QStringLiteral("Orchid"))) << row.name;
        EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Orchid"))) << row.name;
        // A load that fails halfway must not leave timers behind on the fixture's clock.
        EXPECT_FALSE(clock.hasPendingTimers()) << row.name;
    }
}

// The factory keeps one reader per code; two loads on it at once each get their own network.
TEST_P(DialectLoadTest, TwoLoadsAtOnceFromTwoThreads)
{
    const QByteArray bytes = lab();
    const int code = GetParam().builder;
    // Made once on the test's thread and shared by reference, like the bytes. Both threads are
    // joined before either goes out of scope.
    const auto origin = kv::DetachedBuild::Origin::forWorker();
    // One list for each thread, so the appends need no lock; they are read only after the joins.
    QStringList seen[2];
    // The failure is caught inside the thread, because an exception leaving a thread's function
    // ends the whole process. Its message goes into the list in place of the network's look, so
    // the comparison with 25 equal entries shows which load failed and why.
    auto load = [&bytes, &origin, code](QStringList* into) {
        for (int i = 0; i < 25; ++i) {
            try {
                auto network = kv::NetworkDirector::buildDetachedNetwork(bytes, origin, code);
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

// Instances are numbered by their place in the table; PrintTo supplies the dialect's name shown
// beside the number.
INSTANTIATE_TEST_SUITE_P(Version4, DialectLoadTest, ::testing::ValuesIn(kDialects));

class DialectReaderTest : public ReaderTest, public ::testing::WithParamInterface<Dialect> {
protected:
    // The parameter can be read this early because googletest sets it before it constructs the
    // fixture.
    DialectReaderTest() : ReaderTest(GetParam().builder) {}

    // These helpers forward to the dialect under test, so one table of rows serves both without
    // naming either.
    static QByteArray document(const QString& devices, const QString& connections = {})
    {
        return GetParam().document(devices, connections);
    }
    static QString device(const Device& d) { return GetParam().device(d); }
    static QString router(
        const QString& running, const QMap<QString, QString>& bodies = {}, const QString& loopbacks = {})
    {
        return device(routerDevice(running, bodies, loopbacks));
    }
    static QString hostWithEthernet(const QString& body) { return device(hostDevice(body)); }
};

// Rows each dialect's own reader test would hold alike; what the dialects
// read differently stays in their own files.
TEST_P(DialectReaderTest, EachCommonRowReadsAsTheDialectSays)
{
    const QString schema = GetParam().schema;
    // Taken from a new host and not written out, so the row for an unknown duplex number compares
    // with whatever the default is. The temporary Host lives until the end of this statement, and
    // the interface pointer must not be kept beyond it.
    const QString defaultDuplex = dynamic_cast<kv::EthernetInterface*>(kv::Host().getInterface(QStringLiteral("E0/0")))
                                      ->getDuplexMode()
                                      .getName();
    // A row with a null look must fail to load with a message holding the expected text. Passwords
    // are read as text:level:flag: "Orchid:15" has two fields and is refused, as are the level
    // "1x" and a text of blanks, while in "Orchid:null:true" the level reads as absent and
    // passwordOf() gives "Orchid - true".
    const Row rows[] = {
        // ---- set-up, devices and connections ----
        {"a cable to a device the file lacks",
            document(device({QStringLiteral("host")}),
                connection(QStringLiteral("Host A E0/0"), QStringLiteral("2600 Router Z F0/0"))),
            nullptr, QStringLiteral("the device 2600 Router Z")},
        {"no schema",
            QByteArray(document({}))
                .replace(QStringLiteral("xsi:noNamespaceSchemaLocation=\"%1\" ").arg(schema).toUtf8(), ""),
            nullptr, QStringLiteral("the file names no schema (a network file names \"%1\")").arg(schema)},
        {"a comment among the devices", document(QStringLiteral("<!-- lab --> ") + device({QStringLiteral("host")})),
            nullptr, QStringLiteral("a comment stands among the elements")},
        // ---- ports ----
        {"duplex 4 is half duplex",
            document(hostWithEthernet(QStringLiteral("<primaryIpConfig/><duplexMode>4</duplexMode>"))),
            [](const Network& n) { return flag(hostPort(n)->getDuplexMode().isHalf()); }, QStringLiteral("true")},
        {"an unknown duplex number is warned about and changes nothing",
            document(hostWithEthernet(QStringLiteral("<primaryIpConfig/><duplexMode>5</duplexMode>"))),
            [](const Network& n) {
                // The look also reads the log. expectRows clears it before each row and calls the
                // look right after the load, so the warning found is this row's own.
                return hostPort(n)->getDuplexMode().getName() + QLatin1Char(' ')
                    + flag(kvtest::LogCapture::contains(
                        QStringLiteral("WARN"), QStringLiteral("PortDuplexMode int type unknown - 5")));
            },
            defaultDuplex + QStringLiteral(" true")},
        {"no cdpEnabled switches CDP off", document(device({QStringLiteral("host")})),
            [](const Network& n) { return flag(hostPort(n)->isCdpEnabled()); }, QStringLiteral("false")},
        {"a loopback is made with its number",
            document(router({}, {}, port(QStringLiteral("loopback"), QStringLiteral("LOOPBACK/7")))),
            [](const Network& n) {
                // An absent port, or one of another type, gives "none" and so a readable mismatch
                // instead of a null dereference.
                auto* l = dynamic_cast<kv::LoopbackInterface*>(routerOf(n)->getInterface(QStringLiteral("LOOPBACK/7")));
                return l ? QString::number(l->getId()) : QStringLiteral("none");
            },
            QStringLiteral("7")},
        {"a loopback without a number",
            document(router({}, {}, port(QStringLiteral("loopback"), QStringLiteral("LOOPBACK/x")))), nullptr,
            QStringLiteral("Exception ")},
        // ---- configurations ----
        {"a password of two fields",
            document(router(
                parms(QStringLiteral("ENABLE_PASSWORD"), QStringLiteral("password"), QStringLiteral("Orchid:15")))),
            nullptr, QStringLiteral("the password setting ENABLE_PASSWORD of 2600 Router A is not of the form text:level:flag")},
        // Refused as the current format refuses them, which could not store them again.
        {"a password with a level no command takes",
            document(router(
                parms(QStringLiteral("ENABLE_PASSWORD"), QStringLiteral("password"), QStringLiteral("Orchid:1x:true")))),
            nullptr, QStringLiteral("the password setting ENABLE_PASSWORD of 2600 Router ")},
        {"a password of blanks",
            document(router(
                parms(QStringLiteral("ENABLE_PASSWORD"), QStringLiteral("password"), QStringLiteral("  :15:true")))),
            nullptr, QStringLiteral("the password setting ENABLE_PASSWORD of 2600 Router A is not of the form text:level:flag")},
        {"a password without a level",
            document(router(
                parms(QStringLiteral("ENABLE_PASSWORD"), QStringLiteral("password"), QStringLiteral("Orchid:null:true")))),
            [](const Network& n) { return passwordOf(n, "ENABLE_PASSWORD"); }, QStringLiteral("Orchid - true")},
    };
    // A row with a look whose load fails ends expectRows through ASSERT_TRUE, so the rows after it
    // do not run. Other mismatches are recorded and the loop goes on.
    expectRows(rows);
}

INSTANTIATE_TEST_SUITE_P(Version4, DialectReaderTest, ::testing::ValuesIn(kDialects));

}  // namespace
