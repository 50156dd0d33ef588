// The first-edition reader: each row a small document and what a load of it
// gives, either a look at the network or the failure's message.
// The rows both dialects read alike are Version4DialectTest.cpp's.

#include "BrevoTestKit.h"
#include "Version4TestKit.h"
#include "XmlTestKit.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include "network/link/Confluo.h"
#include "network/packet/AccessList.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/routing/IPRoute.h"
#include "xml/KV4DOMNetworkBuilder.h"

#include <functional>

namespace {

using namespace kvtest::brevo;
using namespace kvtest::v4;
using kv::Network;
using kv::Node;

// Asks for the first-edition reader directly, so the rows do not depend on the current reader
// recognising the dialect.
constexpr int kFirst = kv::XMLConstants::KV4_DOM_NETWORK_BUILDER;

// The bodies map a port name such as S0/0 to the XML of that port. Running and startup settings
// are separate arguments, since a row below expects them to act differently.
QString router(const QString& running, const QMap<QString, QString>& bodies = {}, const QString& loopbacks = {},
    const QString& startup = {})
{
    return deviceOf(routerDevice(running, bodies, loopbacks, startup));
}

QString hostWithEthernet(const QString& body)
{
    return deviceOf(hostDevice(body));
}

// Fixes the builder code for the suite, so a row's text goes to this reader unless a test passes
// another code to read().
class BrevoReaderTest : public ReaderTest {
protected:
    BrevoReaderTest() : ReaderTest(kFirst) {}
};

// Returns the first connector with the given id, or null if the network has none. The rows use the
// result unchecked, so their documents must contain that id. The pointer is borrowed from the
// network and must not be used after its nodes are removed.
kv::Confluo* confluoOf(const Network& n, const char* id = "A")
{
    for (Node* node : n.getNodes())
        if (auto* c = dynamic_cast<kv::Confluo*>(node); c && c->getId() == QString::fromLatin1(id))
            return c;
    return nullptr;
}

TEST_F(BrevoReaderTest, EachRowReadsAsTheDialectSays)
{
    // Only router A gets this port in the clocking row. The expected text is therefore a clock of
    // 64000 at A and none at B, although both ends share the cable.
    const QString clocked
        = serial(QStringLiteral("S0/0"), QStringLiteral("<clockRate>64000</clockRate><hasClock>true</hasClock>"));
    // The places take extra content for the Fast Ethernet port, the serial port's shutdown flag
    // and its address. The rows fill all three in one arg() call, so a value is not searched for
    // further places. Fast Ethernet stands first because the schema demands that order.
    const QString confluoPorts = QStringLiteral(
        "<fastEthernet type=\"F0/0\" shutdown=\"false\" cdpEnabled=\"true\">%1<primaryIpConfig/></fastEthernet>"
        "<serial type=\"S0/0\" shutdown=\"%2\" cdpEnabled=\"true\"><primaryIpConfig>%3</primaryIpConfig></serial>");
    // A row gives a name, a document, a look at the loaded network and the text expected from it.
    // A null look means that the load must fail, and the text is then matched against the
    // failure's message.
    const Row rows[] = {
        // ---- set-up, devices and connections ----
        {"names and counters", document({}, {}, counters() + QStringLiteral("<confluoCounter>4</confluoCounter>")),
            [](const Network& n) {
                // Joins the name, the background colour and the connector counter, so one text
                // covers all three. The 4 has to come from the element added after the usual
                // counters.
                return n.getName() + QLatin1Char(' ') + QString::number(n.getBackgroundColorRGB()) + QLatin1Char(' ')
                    + QString::number(n.getConfluoCounter());
            },
            QStringLiteral("lab -1 4")},
        {"icon sizes are the model's, whatever the file says",
            document(deviceOf({QStringLiteral("host")}) + router({}) + deviceOf({QStringLiteral("switch2950")})),
            [](const Network& n) {
                // The sizes come out in the order of the devices in the document: host, router,
                // switch. The log must also hold the warning about the dimension element, which
                // shows that the file did carry sizes and that they were passed over.
                QStringList out;
                for (Node* node : n.getNodes())
                    if (auto* d = dynamic_cast<kv::AbstractNode*>(node))
                        out << QString::number(d->getDimension()->width()) + QLatin1Char('x')
                                + QString::number(d->getDimension()->height());
                return out.join(QLatin1Char(' ')) + QLatin1Char(' ')
                    + flag(kvtest::LogCapture::contains(
                        QStringLiteral("WARN"), QStringLiteral("Unknown element name - dimension")));
            },
            QStringLiteral("43x57 135x41 151x33 true")},
        {"delayed run flags start the protocol once the router is in; a startup one is a setting",
            document(router(parms(QStringLiteral("IS_OSPF_RUN"), QStringLiteral("boolean"), QStringLiteral("true")), {},
                {}, parms(QStringLiteral("IS_OSPF_RUN"), QStringLiteral("boolean"), QStringLiteral("true")))),
            [](const Network& n) {
                // Both configurations hold the same flag. In the running one it has to start OSPF;
                // in the startup one it is merely kept as a setting, so there the look asks for
                // its presence.
                kv::Router* r = routerOf(n);
                return flag(r->isOspfRunning()) + QLatin1Char(' ')
                    + flag(r->getStartupConfig()->contains(QStringLiteral("IS_OSPF_RUN")));
            },
            QStringLiteral("true true")},
        {"the port's own flag names the clocking end",
            document(deviceOf({QStringLiteral("router2600"), QStringLiteral("A"), {},
                         ports(QStringLiteral("router2600"), {{QStringLiteral("S0/0"), clocked}})})
                    + deviceOf({QStringLiteral("router2600"), QStringLiteral("B")}),
                connection(
                    QStringLiteral("2600 Router A S0/0"), QStringLiteral("2600 Router B S0/0"), QStringLiteral("red"))),
            clockLook, QStringLiteral("A true 64000, B false 0")},
        {"a white cable stays white",
            document(deviceOf({QStringLiteral("host")}) + router({}),
                connection(
                    QStringLiteral("Host A E0/0"), QStringLiteral("2600 Router A F0/0"), QStringLiteral("white"))),
            [](const Network& n) {
                // An end without a cable gives an empty connection. Returning a text for it makes
                // the row fail with a readable difference instead of a null access at the colour.
                const auto& c = n.getNodes().first()->getInterface(QStringLiteral("E0/0"))->getConnection();
                if (!c)
                    return QStringLiteral("no cable");
                return flag(c->getColor() == kv::Connection::WHITE);
            },
            QStringLiteral("true")},
        {"a third-edition schema", document({}, {}, counters(), QStringLiteral("kovrel4_0_fenra.xsd")), nullptr,
            QStringLiteral(
                "the file names the schema \"kovrel4_0_fenra.xsd\" of another format, not \"brevo4_0.xsd\"")},
        {"an unknown schema", document({}, {}, counters(), QStringLiteral("other.xsd")), nullptr,
            QStringLiteral("the file names the unknown schema \"other.xsd\"")},
        {"a schema path ending in the built-in name reads nothing from it",
            document({}, {}, counters(), QStringLiteral("http://192.0.2.1/files/brevo4_0.xsd")),
            [](const Network& n) { return n.getName(); }, QStringLiteral("lab")},
        // ---- the connector ----
        {"two connectors", document(confluo(QStringLiteral("A")) + confluo(QStringLiteral("B"))),
            [](const Network& n) {
                // Looking up B by its id shows that the second connector was added as a node of
                // its own and did not replace the first.
                return QString::number(n.getNodes().size()) + QLatin1Char(' ') + confluoOf(n, "B")->getType();
            },
            QStringLiteral("2 Confluo")},
        {"a connector's Fast Ethernet port takes no description",
            document(confluo(QStringLiteral("A"),
                confluoPorts.arg(QStringLiteral("<description>d</description>"), QStringLiteral("false"), QString()))),
            nullptr, QStringLiteral("Method setDescription not in FastEthernetInterfaceProxy.")},
        {"a connector's serial port keeps no address but its shutdown",
            document(confluo(QStringLiteral("A"),
                confluoPorts.arg(QString(), QStringLiteral("true"),
                    QStringLiteral("<ipAddress>10.0.0.1</ipAddress><subnetMask>255.0.0.0</subnetMask>")))),
            [](const Network& n) {
                // The document gives this port both an address and shutdown="true". Only the
                // second may arrive, so the expected text is "false true": no address, but shut
                // down.
                auto* s = confluoOf(n)->getInterface(QStringLiteral("S0/0"));
                return flag(s->getIPConfig().getIPAddress().has_value()) + QLatin1Char(' ') + flag(s->isShutDown());
            },
            QStringLiteral("false true")},
        // ---- ports ----
        {"an integer with a plus sign",
            document(hostWithEthernet(QStringLiteral("<primaryIpConfig/><vlanId>+5</vlanId>"))), nullptr,
            QStringLiteral("<vlanId> holds \"+5\"")},
        {"a 20-digit number",
            document(router({},
                {{QStringLiteral("S0/0"),
                    serial(QStringLiteral("S0/0"), QStringLiteral("<bandwidth>12345678901234567890</bandwidth>"))}})),
            nullptr, QStringLiteral("line ")},
        // ---- configurations ----
        {"a parameter without a type is warned about and not stored",
            document(router(QStringLiteral("<parms><parm name=\"MOTD\">hi</parm></parms>"))),
            [](const Network& n) {
                // Both halves matter: the setting must be absent from the running configuration,
                // and the log must say that it was left out. Without the second check a silent
                // loss would pass.
                return flag(routerOf(n)->getRunningConfig()->contains(QStringLiteral("MOTD"))) + QLatin1Char(' ')
                    + flag(kvtest::LogCapture::contains(
                        QStringLiteral("WARN"), QStringLiteral("Unknown parameter type - ")));
            },
            QStringLiteral("false true")},
        {"an encrypted password of three fields",
            document(router(parms(
                QStringLiteral("ENABLE_PASSWORD"), QStringLiteral("password"), QStringLiteral("Orchid:15:TRUE")))),
            [](const Network& n) { return passwordOf(n, "ENABLE_PASSWORD"); }, QStringLiteral("Orchid 15 true")},
        {"access lists by number and type",
            document(router(accessLists(QStringLiteral(
                "<accessList id=\"101\"><accessListEntry isPermit=\"true\"><protocol>TCP</protocol>"
                "<isHost>false</isHost></accessListEntry></accessList>"
                "<accessList id=\"10\"><accessListEntry isPermit=\"false\"><isHost>true</isHost></accessListEntry>"
                "</accessList><accessList id=\"12\" type=\"7\"/>")))),
            accessLook, QStringLiteral("101 2 permit tcp; 10 1 deny -; 12 1")},
        // ---- routes ----
        {"route distances outside 0-255 read as 255",
            document(router(QStringLiteral("<routingTable>") + route("a", "300") + route("c", "1")
                + QStringLiteral("</routingTable>"))),
            routeLook, QStringLiteral("a 255; c 1")},
        {"a route out of a port the router lacks keeps the name",
            document(router(QStringLiteral("<routingTable>")
                + route("a", "1",
                    QStringLiteral(
                        "<interfaces><deviceInterfaceReference id=\"A\" type=\"2600 Router\" interface=\"S0/9\"/>"
                        "</interfaces>"))
                + QStringLiteral("</routingTable>"))),
            routeLook, QStringLiteral("a 1 S0/9=none")},
        {"a passive OSPF entry makes its process",
            document(router({},
                {{QStringLiteral("F0/0"),
                    fast(QStringLiteral("F0/0"),
                        QStringLiteral("<primaryIpConfig/><passiveProtocolSet>"
                                       "<passiveProtocolEntry type=\"OSPF\" id=\"5\"/></passiveProtocolSet>"))}})),
            [](const Network& n) { return flag(routerOf(n)->findOspfProtocol(5) != nullptr); }, QStringLiteral("true")},
    };
    // Some expected texts follow from rules of the reader. Access lists 101 and 10 name no type
    // and read as 2 and 1, and list 12 reads as 1 although the file says 7, so the number decides.
    // A route distance of 300 becomes 255 while 1 stays. The route through S0/9 keeps that name
    // but has no port behind it, hence "S0/9=none".
    expectRows(rows);
}

// The program's own loads (the current reader) open a first-edition file by its own dialect's rules.
TEST_F(BrevoReaderTest, TheCurrentReaderOpensTheFirstEdition)
{
    // Brings together a password of three fields, a port with its own clock flag and a connector.
    // The checks below look at them one by one, so a part read by another dialect's rules shows up
    // by itself.
    const QByteArray text = document(
        router(parms(QStringLiteral("ENABLE_PASSWORD"), QStringLiteral("password"), QStringLiteral("Orchid:15:false")),
            {{QStringLiteral("S0/0"), serial(QStringLiteral("S0/0"), QStringLiteral("<hasClock>true</hasClock>"))}})
        + confluo());
    QString failure;
    // The explicit code overrides the one the fixture was built with, so this load goes through
    // the current reader.
    auto network = read(text, failure, kv::XMLConstants::KV5_DOM_NETWORK_BUILDER);
    // Stops the test when there is no network, since the lines below dereference it, and prints
    // the reader's message as the reason.
    ASSERT_TRUE(network) << failure.toStdString();
    EXPECT_EQ(passwordOf(*network, "ENABLE_PASSWORD"), QStringLiteral("Orchid 15 false"));
    EXPECT_TRUE(
        dynamic_cast<kv::SerialInterface*>(routerOf(*network)->getInterface(QStringLiteral("S0/0")))->hasClock());
    // The lookup uses the default id A, which is also the id that confluo() gives when called
    // without arguments.
    EXPECT_TRUE(confluoOf(*network));
    // Comes last, because the router, port and connector looked at above are nodes of this network
    // or belong to them.
    network->removeAllNodes();
}

}  // namespace
