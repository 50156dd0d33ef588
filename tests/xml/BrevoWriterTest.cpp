// The first-edition writer: what it writes validates against the dialect's
// schema and reads back through its reader; what the dialect cannot hold is
// left out with a warning or refused by name.

#include "BrevoTestKit.h"
#include "XmlTestKit.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include "network/port/Connection.h"
#include "network/port/SerialInterface.h"
#include "xml/KV4DOMNetworkConverter.h"

#include <thread>

using namespace kv;
using kvtest::ip;

namespace {

constexpr int kWriter = XMLConstants::KV4_DOM_NETWORK_CONVERTER;
constexpr int kReader = XMLConstants::KV4_DOM_NETWORK_BUILDER;

class BrevoWriterTest : public kvtest::NetworkFileTest {
protected:
    void SetUp() override
    {
        kvtest::NetworkFileTest::SetUp();
        kvtest::LogCapture::clear();
    }

    // The network written in the first edition; the text must be valid.
    QByteArray written(const Network& n)
    {
        const QByteArray text = XMLHelper::documentToBytes(*NetworkDirector::convertNetwork(&n, kWriter));
        EXPECT_EQ(kvtest::brevo::validation(text), QStringLiteral("valid")) << text.left(2000).toStdString();
        return text;
    }
    // Written, read back through the first edition's reader, and written again alike.
    Network& readBack()
    {
        const QByteArray first = written(network);
        loaded = NetworkDirector::buildNetwork(first, kReader);
        const QByteArray second = written(*loaded);
        EXPECT_TRUE(first == second) << kvtest::lineDiff(first, second).toStdString();
        return *loaded;
    }
    // The failure a conversion gives, or "no failure".
    QString conversionFailure()
    {
        try {
            NetworkDirector::convertNetwork(&network, kWriter);
        } catch (const ConvertNetworkException& e) {
            return e.getMessage();
        }
        return QStringLiteral("no failure");
    }
};

TEST_F(BrevoWriterTest, AnEmptyNetworkKeepsItsFrame)
{
    network.setBackgroundColorRGB(-1);
    network.setHostCounter(3);
    network.setConfluoCounter(2);
    const QByteArray text = written(network);
    EXPECT_TRUE(text.contains("xsi:noNamespaceSchemaLocation=\"brevo4_0.xsd\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("userId=\"0\""));
    EXPECT_FALSE(text.contains("<devices")) << text.toStdString();
    Network& back = readBack();
    EXPECT_EQ(back.getName(), QStringLiteral("lab"));
    EXPECT_EQ(back.getBackgroundColorRGB(), -1);
    EXPECT_EQ(back.getHostCounter(), 3);
    EXPECT_EQ(back.getConfluoCounter(), 2);
}

TEST_F(BrevoWriterTest, OneStaticRouteReadsBack)
{
    auto& r = add(std::make_unique<Router2600>());
    r.getInterface(QStringLiteral("S0/0"))->getIPConfig().setIPAddress(ip("10.1.1.1"), ip("255.255.255.252"));
    r.getInterface(QStringLiteral("S0/0"))->setShutdown(false);
    ASSERT_TRUE(r.addRoute(ip("192.168.5.0"), ip("255.255.255.0"), ip("10.1.1.2")));
    Network& back = readBack();
    auto* r2 = dynamic_cast<Router*>(back.getNode(QStringLiteral("2600 Router"), QStringLiteral("A")));
    ASSERT_TRUE(r2);
    // Its serial line has no cable, so the route waits among the inactive ones.
    const auto& inactive = r2->getRunningConfig()->getInactiveRoutesTable();
    ASSERT_TRUE(inactive.contains(QStringLiteral("192.168.5.0/24")));
    EXPECT_EQ(inactive.value(QStringLiteral("192.168.5.0/24"))->getNextHop(), ip("10.1.1.2"));
}

// The first edition knows no 3550 or 4000 switch: each is left out with its
// cables and a warning, and the rest of the network is written.
TEST_F(BrevoWriterTest, DevicesTheDialectCannotHoldAreLeftOutWithTheirCables)
{
    auto& h = add(std::make_unique<Host>());
    auto& r = add(std::make_unique<Router2600>());
    auto& s35 = add(std::make_unique<Switch3550>());
    auto& s40 = add(std::make_unique<Switch4000>());
    kvtest::cable(h, "E0/0", r, "F0/0");
    kvtest::cable(r, "F0/1", s35, "F0/1");
    kvtest::cable(s35, "F0/2", s40, "F0/1");
    Network& back = readBack();
    QStringList seen;
    for (Node* node : back.getNodes())
        seen << node->getType() + QLatin1Char(' ') + node->getId().value_or(QString());
    EXPECT_EQ(seen, (QStringList {"Host A", "2600 Router A"}));
    EXPECT_TRUE(back.getNode(QStringLiteral("Host"), QStringLiteral("A"))
                    ->getInterface(QStringLiteral("E0/0"))
                    ->getConnection());
    EXPECT_FALSE(back.getNode(QStringLiteral("2600 Router"), QStringLiteral("A"))
                     ->getInterface(QStringLiteral("F0/1"))
                     ->getConnection());
    EXPECT_TRUE(kvtest::LogCapture::contains(
        QStringLiteral("WARN"), QStringLiteral("Unable to convert device type '3550 Switch'")));
    EXPECT_TRUE(kvtest::LogCapture::contains(
        QStringLiteral("WARN"), QStringLiteral("Unable to convert device type '4000 Switch'")));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("Device type=Host id=A")));
}

// The reader splits a password setting at every ":" and needs three fields:
// a setting it could not read back fails the conversion, by device and key,
// and its value is in neither the failure nor the log.
TEST_F(BrevoWriterTest, APasswordTheDialectCannotHoldFailsByDeviceAndKey)
{
    const struct {
        const char* name;
        Password password;
    } rows[] = {
        {"a colon in the text", Password(QStringLiteral("Or:chid"), QStringLiteral("15"), false)},
        {"an empty text", Password(QString(), QStringLiteral("15"), false)},
    };
    auto& r = add(std::make_unique<Router2600>());
    for (const auto& row : rows) {
        kvtest::LogCapture::clear();
        r.getRunningConfig()->put(QStringLiteral("ENABLE_SECRET"), ConfigValue(row.password));
        const QString failure = conversionFailure();
        EXPECT_EQ(failure,
            QStringLiteral("the password setting ENABLE_SECRET of 2600 Router A holds \":\" or an empty "
                           "field, which a version-4 file cannot hold"))
            << row.name;
        if (!row.password.getValueIgnoreEncryption().isEmpty()) {
            EXPECT_FALSE(kvtest::LogCapture::containsText(row.password.getValueIgnoreEncryption())) << row.name;
            EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Orchid"))) << row.name;
        }
    }
    r.getRunningConfig()->put(
        QStringLiteral("ENABLE_SECRET"), ConfigValue(Password(QStringLiteral("Orchid"), QStringLiteral("15"), true)));
    // A typed "enable password X" has no level: it is written as "null" and reads back without one.
    r.getRunningConfig()->putPassword(QStringLiteral("ENABLE_PASSWORD"), Password(QStringLiteral("Tulip88")));
    Network& back = readBack();
    const Config& settings = *back.getNodes().first()->getRunningConfig();
    const auto p = settings.getPassword(QStringLiteral("ENABLE_SECRET"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getValueIgnoreEncryption(), QStringLiteral("Orchid"));
    EXPECT_TRUE(p->isEncrypted());
    const auto typed = settings.getPassword(QStringLiteral("ENABLE_PASSWORD"));
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->getValueIgnoreEncryption(), QStringLiteral("Tulip88"));
    EXPECT_EQ(typed->getLevel(), std::nullopt);
    EXPECT_FALSE(typed->isEncrypted());
}

// A cable of no known colour is named by its own kind, never by the colour of
// the cable written before it: the dialect requires one of three colours.
TEST_F(BrevoWriterTest, ACableOfNoKnownColourIsNamedByItsKind)
{
    auto& h = add(std::make_unique<Host>());
    auto& r1 = add(std::make_unique<Router2600>());
    auto& r2 = add(std::make_unique<Router2600>());
    auto white = kvtest::cable(h, "E0/0", r1, "F0/0");
    white->setColor(Connection::WHITE);
    auto none = kvtest::cable(r1, "F0/1", r2, "F0/1");
    none->setColor(std::nullopt);
    auto serial = kvtest::cable(r1, "S0/0", r2, "S0/0");
    serial->setColor(std::nullopt);
    const QByteArray text = written(network);
    EXPECT_EQ(text.count("color=\"white\""), 1) << text.toStdString();
    EXPECT_EQ(text.count("color=\"green\""), 1) << text.toStdString();
    EXPECT_EQ(text.count("color=\"red\""), 1) << text.toStdString();
    readBack();
}

// The connector's ports are proxies of remote ports: written in the reduced
// form, which its reader takes.
TEST_F(BrevoWriterTest, TheConnectorIsWrittenLastInItsReducedForm)
{
    add(std::make_unique<Confluo>());
    add(std::make_unique<Switch2950>()).buildSpanningTree();
    const QByteArray text = written(network);
    EXPECT_LT(text.indexOf("<switch2950"), text.indexOf("<confluo")) << text.toStdString();
    const QByteArray connector = text.mid(text.indexOf("<confluo"));
    EXPECT_TRUE(connector.contains("<runningInterfaces>\n        <fastEthernet type=\"F0/0\" shutdown=\"false\" "
                                   "cdpEnabled=\"true\">\n          <primaryIpConfig/>\n        </fastEthernet>\n"
                                   "        <serial type=\"S0/0\""))
        << connector.toStdString();
    Network& back = readBack();
    EXPECT_TRUE(back.getNode(QStringLiteral("Confluo"), QStringLiteral("A")));
}

// A serial line's clocking end is the port's own flag in this dialect.
TEST_F(BrevoWriterTest, ASerialPortEndsWithItsClockFlag)
{
    auto& r1 = add(std::make_unique<Router2600>());
    auto& r2 = add(std::make_unique<Router2600>());
    kvtest::cable(r1, "S0/0", r2, "S0/0");
    auto* s = dynamic_cast<SerialInterface*>(r1.getInterface(QStringLiteral("S0/0")));
    s->setClockSide(true);
    s->setClockRate(64000);
    Network& back = readBack();
    auto* s2 = dynamic_cast<SerialInterface*>(
        back.getNode(QStringLiteral("2600 Router"), QStringLiteral("A"))->getInterface(QStringLiteral("S0/0")));
    EXPECT_TRUE(s2->hasClock());
    EXPECT_EQ(s2->getClockRate(), 64000);
}

// The hand-written lab, read through the first edition's reader and written in
// it again, reads back to the same network.
TEST_F(BrevoWriterTest, TheHandWrittenLabWritesAndReadsBack)
{
    const QByteArray bytes
        = kvtest::readFile(kvtest::sourcePath(QStringLiteral("tests/golden/networks/brevo_lab.pxm")));
    ASSERT_FALSE(bytes.isEmpty());
    auto lab = NetworkDirector::buildNetwork(bytes, kReader);
    const QByteArray first = written(*lab);
    auto back = NetworkDirector::buildNetwork(first, kReader);
    EXPECT_TRUE(first == written(*back)) << kvtest::lineDiff(first, written(*back)).toStdString();
    EXPECT_EQ(back->getName(), QStringLiteral("brevo lab"));
    lab->removeAllNodes();
    back->removeAllNodes();
}

// The factory keeps one writer per code; two saves on it at once each write their own network.
TEST_F(BrevoWriterTest, TwoSavesAtOnceFromTwoThreads)
{
    Network other(QStringLiteral("other"));
    other.add(std::make_unique<Switch1900>());
    add(std::make_unique<Router2600>());
    const QByteArray expected[2] = {written(network), written(other)};
    const Network* networks[2] = {&network, &other};
    QList<QByteArray> seen[2];
    auto save = [&networks, &seen](int which) {
        for (int i = 0; i < 25; ++i) {
            try {
                seen[which] << XMLHelper::documentToBytes(*NetworkDirector::convertNetwork(networks[which], kWriter));
            } catch (const ConvertNetworkException& e) {
                seen[which] << e.getMessage().toUtf8();
            }
        }
    };
    std::thread first(save, 0);
    std::thread second(save, 1);
    first.join();
    second.join();
    for (int which = 0; which < 2; ++which)
        EXPECT_EQ(seen[which], QList<QByteArray>(25, expected[which])) << which;
    other.removeAllNodes();
}

}  // namespace
