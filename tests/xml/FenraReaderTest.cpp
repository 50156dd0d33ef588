// The third-edition reader: each row a small document and what a load of it
// gives, either a look at the network or the failure's message.
// The rows both dialects read alike are Version4DialectTest.cpp's.

#include "FenraTestKit.h"
#include "Version4TestKit.h"
#include "XmlTestKit.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include "network/packet/AccessList.h"
#include "network/port/SubInterface.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/IPRoute.h"
#include "xml/KV4FenraDOMNetworkBuilder.h"

#include <QDateTime>

#include <functional>

namespace {

using namespace kvtest::fenra;
using namespace kvtest::v4;
using kv::Network;
using kv::Node;

// Reads small generated documents with the third-edition reader and checks one string per row. The
// helpers below turn ports and configuration text into a device, document() completes devices and
// connections into a file, and the fixture passes the dialect's code to ReaderTest. A row holds a
// document, a function that turns the loaded network into a string, and the string wanted; where
// the function is nullptr, the string is for the failure message instead. The table is handed to
// expectRows as a whole.
constexpr int kFenra = kv::XMLConstants::KV4_FENRA_DOM_NETWORK_BUILDER;

// running and startup are XML for the two configurations, and bodies maps a port name to a
// complete port element, not just its content. The key and the name inside the element are
// independent: the row for a port the model lacks files an element named S0/9 under the key S0/1.
QString router(const QString& running, const QMap<QString, QString>& bodies = {}, const QString& loopbacks = {},
    const QString& startup = {})
{
    return device(routerDevice(running, bodies, loopbacks, startup));
}

// Callers begin body with an empty primaryIpConfig and put the element under test after it.
QString hostWithEthernet(const QString& body)
{
    return device(hostDevice(body));
}

class FenraReaderTest : public ReaderTest {
protected:
    FenraReaderTest() : ReaderTest(kFenra) {}
};

TEST_F(FenraReaderTest, EachRowReadsAsTheDialectSays)
{
    // A single S0/0 element with a clock rate. Only router A gets it, so the rate in the result
    // tells the two ends of the cable apart.
    const QString twoSerials = serial(QStringLiteral("S0/0"), QStringLiteral("<clockRate>64000</clockRate>"));
    // Two rows cable these routers in opposite directions: first A is the source and the clock
    // side is "source", then B is the source and the clock side is "destination". Both times A is
    // the clocking end, so both expect "A true 64000, B false 0". A reader that ignored the
    // attribute and took a fixed end would fail one of them.
    const QString clocked = device({QStringLiteral("router2600"), QStringLiteral("A"), {},
                                ports(QStringLiteral("router2600"), {{QStringLiteral("S0/0"), twoSerials}})})
        + device({QStringLiteral("router2600"), QStringLiteral("B")});
    const Row rows[] = {
        // ---- set-up, devices and connections ----
        {"names and counters", document({}),
            [](const Network& n) {
                return n.getName() + QLatin1Char(' ') + QString::number(n.getBackgroundColorRGB());
            },
            QStringLiteral("lab -1")},
        {"icon sizes are the model's, whatever the file says", document(device({QStringLiteral("host")}) + router({})),
            [](const Network& n) {
                // A node prints as width, height and position. Both come out at 10,20, so the
                // sizes are what differs: 43x57 for the host, 135x41 for the router. A node that
                // is no AbstractNode makes the cast give nullptr and is left out.
                QStringList out;
                for (Node* node : n.getNodes())
                    if (auto* d = dynamic_cast<kv::AbstractNode*>(node))
                        out << QString::number(d->getDimension()->width()) + QLatin1Char('x')
                                + QString::number(d->getDimension()->height()) + QLatin1Char('@')
                                + QString::number(d->getPoint()->x()) + QLatin1Char(',')
                                + QString::number(d->getPoint()->y());
                // The last field is true only if a warning about the dimension element was logged,
                // so the file's size has to be reported and not dropped in silence.
                return out.join(QLatin1Char(' ')) + QLatin1Char(' ')
                    + flag(kvtest::LogCapture::contains(
                        QStringLiteral("WARN"), QStringLiteral("Unknown element name - dimension")));
            },
            QStringLiteral("43x57@10,20 135x41@10,20 true")},
        {"delayed run flags start the protocol once the router is in",
            document(router(parms(QStringLiteral("IS_OSPF_RUN"), QStringLiteral("boolean"), QStringLiteral("TRUE")), {},
                {}, parms(QStringLiteral("IS_BGP_RUN"), QStringLiteral("boolean"), QStringLiteral("true")))),
            [](const Network& n) {
                // The OSPF flag is in the running configuration and written "TRUE", so capitals
                // have to count as true and the protocol has to be running by the time the load
                // returns.
                kv::Router* r = routerOf(n);
                // The BGP flag is in the startup configuration, where this checks its presence,
                // not its value or a running process.
                return flag(r->isOspfRunning()) + QLatin1Char(' ')
                    + flag(r->getStartupConfig()->contains(QStringLiteral("IS_BGP_RUN")));
            },
            QStringLiteral("true true")},
        {"a cable's clock side keeps the DCE end and its clock rate",
            document(clocked,
                connection(QStringLiteral("2600 Router A S0/0"), QStringLiteral("2600 Router B S0/0"),
                    QStringLiteral("red"), QStringLiteral("source"))),
            clockLook, QStringLiteral("A true 64000, B false 0")},
        {"the destination end clocks the line",
            document(clocked,
                connection(QStringLiteral("2600 Router B S0/0"), QStringLiteral("2600 Router A S0/0"),
                    QStringLiteral("red"), QStringLiteral("destination"))),
            clockLook, QStringLiteral("A true 64000, B false 0")},
        {"an unknown schema",
            document({}, {}, QStringLiteral("<hostCounter>1</hostCounter>"), QStringLiteral("other.xsd")), nullptr,
            QStringLiteral("the file names the unknown schema \"other.xsd\"")},
        {"a first-edition file, which this reader leaves to the first edition's",
            document({}, {}, QStringLiteral("<hostCounter>1</hostCounter>"), QStringLiteral("brevo4_0.xsd")), nullptr,
            QStringLiteral("the file names the schema \"brevo4_0.xsd\" of another format, not \"kovrel4_0_fenra.xsd\"")},
        // Either would leave a cable end unreachable or a port with two cables.
        {"two devices of one type and id",
            document(device({QStringLiteral("host")}) + device({QStringLiteral("host")})), nullptr,
            QStringLiteral("the file holds two devices Host A")},
        {"two cables on one port",
            document(device({QStringLiteral("host")}) + router({}),
                connection(QStringLiteral("Host A E0/0"), QStringLiteral("2600 Router A F0/0"))
                    + connection(QStringLiteral("Host A E0/0"), QStringLiteral("2600 Router A F0/1"))),
            nullptr, QStringLiteral("which another cable of the file holds")},
        {"a flag written 1 reads false, one written true reads true",
            document(device({QStringLiteral("host"), QStringLiteral("A"), {}, {}, {}, {},
                         QStringLiteral("<changed>1</changed>")})
                + device({QStringLiteral("host"), QStringLiteral("B"), {}, {}, {}, {},
                    QStringLiteral("<changed>true</changed>")})),
            [](const Network& n) {
                // The result follows the order of getNodes: host A, written 1, then host B,
                // written true. The cast below is used without a null check, so this look suits
                // only documents whose nodes are AbstractNode objects.
                QStringList out;
                for (Node* node : n.getNodes())
                    out << flag(dynamic_cast<kv::AbstractNode*>(node)->hasChanged());
                return out.join(QLatin1Char(' '));
            },
            QStringLiteral("false true")},
        {"blanks between elements",
            document(QStringLiteral("\n  ") + device({QStringLiteral("host")}) + QStringLiteral("\n")),
            [](const Network& n) { return QString::number(n.getNodes().size()); }, QStringLiteral("1")},
        // ---- ports ----
        {"a sub-interface with a description and a secondary address",
            document(router({},
                {{QStringLiteral("F0/1"),
                    fast(QStringLiteral("F0/1"),
                        QStringLiteral(
                            "<primaryIpConfig/><subInterfaces><subInterface type=\"F0/1.10\" shutdown=\"false\" "
                            "isisEnabled=\"false\"><description>d</description><primaryIpConfig><ipAddress>"
                            "10.1.0.1</ipAddress><subnetMask>255.255.255.0</subnetMask></primaryIpConfig>"
                            "<secondaryIpConfig><ipAddress>10.2.0.1</ipAddress></secondaryIpConfig>"
                            "<vlanId>10</vlanId><trunkEncapsulation>802.1q</trunkEncapsulation>"
                            "</subInterface></subInterfaces>"))}})),
            [](const Network& n) {
                const auto subs = routerOf(n)->getInterface(QStringLiteral("F0/1"))->getSubInterfaces();
                // A wrong count comes back as text, such as "subs 0", and fails the comparison
                // readably. The early return also keeps first() from being called on an empty
                // list, which Qt does not allow.
                if (subs.size() != 1)
                    return QStringLiteral("subs ") + QString::number(subs.size());
                const kv::SubInterface* s = subs.first();
                return s->getName() + QLatin1Char(' ')
                    + (s->getIPConfig().getIPAddress() ? s->getIPConfig().getIPAddress()->toString()
                                                       : QStringLiteral("-"))
                    + QLatin1Char(' ') + QString::number(s->getVlanId()) + QLatin1Char(' ')
                    + s->getTrunkEncapsulation();
            },
            QStringLiteral("F0/1.10 10.1.0.1 10 802.1q")},
        {"a port the model lacks", document(router({}, {{QStringLiteral("S0/1"), serial(QStringLiteral("S0/9"), {})}})),
            nullptr, QStringLiteral("has no port \"S0/9\"")},
        // The validating parse collapses the blanks of a number, as the grammar reads it.
        {"an integer with blanks around it",
            document(hostWithEthernet(QStringLiteral("<primaryIpConfig/><keepalive> 5 </keepalive>"))),
            [](const Network& n) { return QString::number(hostPort(n)->getKeepalive()); }, QStringLiteral("5")},
        {"an integer with a plus sign",
            document(hostWithEthernet(QStringLiteral("<primaryIpConfig/><keepalive>+5</keepalive>"))), nullptr,
            QStringLiteral("<keepalive> holds \"+5\"")},
        {"a 20-digit number",
            document(hostWithEthernet(
                QStringLiteral("<primaryIpConfig/><maxSecureAddresses>12345678901234567890</maxSecureAddresses>"))),
            nullptr, QStringLiteral("which is not a 32-bit number")},
        // ---- configurations ----
        {"a password of three fields",
            document(router(parms(
                QStringLiteral("ENABLE_PASSWORD"), QStringLiteral("password"), QStringLiteral("Orchid:15:true")))),
            [](const Network& n) { return passwordOf(n, "ENABLE_PASSWORD"); }, QStringLiteral("Orchid 15 true")},
        {"a doubled separator counts once",
            document(router(parms(
                QStringLiteral("ENABLE_PASSWORD"), QStringLiteral("password"), QStringLiteral("Orchid::15:true")))),
            [](const Network& n) { return passwordOf(n, "ENABLE_PASSWORD"); }, QStringLiteral("Orchid 15 true")},
        {"a date of 0 is the first moment of 1970",
            document(router(parms(QStringLiteral("CLOCK"), QStringLiteral("date"), QStringLiteral("0")))),
            [](const Network& n) {
                // value_or turns a missing date into an invalid QDateTime, whose text is empty, so
                // the row then fails on the comparison. toUTC keeps the result independent of the
                // machine's time zone.
                return routerOf(n)
                    ->getRunningConfig()
                    ->getDate(QStringLiteral("CLOCK"))
                    .value_or(QDateTime())
                    .toUTC()
                    .toString(Qt::ISODate);
            },
            QStringLiteral("1970-01-01T00:00:00Z")},
        {"access lists by number and type",
            document(router(accessLists(QStringLiteral(
                "<accessList id=\"101\"><accessListEntry isPermit=\"true\"><protocol>TCP</protocol>"
                "<isHost>false</isHost></accessListEntry></accessList>"
                "<accessList id=\"10\" type=\"7\"><accessListEntry isPermit=\"false\">"
                "<sourceAddress>10.0.0.1</sourceAddress><isHost>true</isHost></accessListEntry></accessList>")))),
            accessLook, QStringLiteral("101 2 permit tcp; 10 1 deny -")},
        {"an access list without type whose id is no number",
            document(router(accessLists(QStringLiteral("<accessList id=\"web\"/>")))), nullptr,
            QStringLiteral("holds \"web\"")},
        {"a NAT pool address the grammar lets through",
            document(router(QStringLiteral(
                "<networkAddressTranslator><natPoolMap><natPoolEntry key=\"p\"><ipAddress>10.0.0.1</ipAddress>"
                "<ipAddress>10.0.0.256</ipAddress><ipAddress>255.255.255.0</ipAddress></natPoolEntry></natPoolMap>"
                "<natInsideSourceTranslationMap/><natInsideDestinationTranslationMap/><natOutsideSourceTranslationMap/>"
                "<natStatisticsTranslationMap/><natTranslationCounter>0</natTranslationCounter></"
                "networkAddressTranslator>"))),
            nullptr, QStringLiteral("Exception ")},
        // ---- routing protocols and routes ----
        {"route distances outside 0-255 read as 255",
            document(router(QStringLiteral("<routingTable>") + route("a", "300") + route("b", "-1") + route("c", "1")
                + QStringLiteral("</routingTable>"))),
            routeLook, QStringLiteral("a 255; b 255; c 1")},
        {"a route out of a port the router lacks keeps the name",
            document(router(QStringLiteral("<routingTable>")
                + route("a", "1",
                    QStringLiteral(
                        "<interfaces><deviceInterfaceReference id=\"A\" type=\"2600 Router\" interface=\"S0/9\"/>"
                        "<deviceInterfaceReference id=\"A\" type=\"2600 Router\" interface=\"S0/0\"/></interfaces>"))
                + QStringLiteral("</routingTable>"))),
            routeLook, QStringLiteral("a 1 S0/0=port S0/9=none")},
        {"BGP neighbours by address and system",
            document(router(QStringLiteral(
                "<protocols><bgp autonomousSystem=\"100\"><bgpNeighbors><neighbor>10.0.0.2/200</neighbor>"
                "</bgpNeighbors><messageReceivedCounter>0</messageReceivedCounter>"
                "<messageSentCounter>0</messageSentCounter></bgp></protocols>"))),
            [](const Network& n) {
                auto* bgp = dynamic_cast<kv::BgpProtocol*>(routerOf(n)->getRunningConfig()->getBgpProtocol());
                return bgp ? QString::number(bgp->getNeighborAsNumber(kv::Address(QStringLiteral("10.0.0.2"))))
                           : QStringLiteral("none");
            },
            QStringLiteral("200")},
        {"a BGP neighbour without its system",
            document(router(
                QStringLiteral("<protocols><bgp autonomousSystem=\"100\"><bgpNeighbors><neighbor>10.0.0.2</neighbor>"
                               "</bgpNeighbors><messageReceivedCounter>0</messageReceivedCounter>"
                               "<messageSentCounter>0</messageSentCounter></bgp></protocols>"))),
            nullptr, QStringLiteral("has no \"/\"")},
        {"a passive OSPF entry makes its process",
            document(router({},
                {{QStringLiteral("F0/0"),
                    fast(QStringLiteral("F0/0"),
                        QStringLiteral("<primaryIpConfig/><passiveProtocolSet>"
                                       "<passiveProtocolEntry type=\"OSPF\" id=\"7\"/></passiveProtocolSet>"))}})),
            [](const Network& n) { return flag(routerOf(n)->findOspfProtocol(7) != nullptr); }, QStringLiteral("true")},
    };
    // Some rows use looks from outside the table. In "101 2 permit tcp; 10 1 deny -" the second
    // field is 2 for list 101, which has no type attribute, and 1 for list 10, although its
    // attribute says 7; the "-" belongs to an entry without a protocol. In the route row S0/0
    // resolves to a port, while S0/9 keeps its name and gets "none". The last row has no protocols
    // element at all: the passive entry with id 7 on F0/0 is enough for findOspfProtocol(7) to
    // find a process.
    expectRows(rows);
}

}  // namespace
