// The built-in first-edition schema: each row a small document, valid or not.

#include "BrevoTestKit.h"

#include <gtest/gtest.h>

namespace {

using namespace kvtest::brevo;
namespace fenra = kvtest::fenra;

// Puts the running configuration and the ports of a 2600 router into one device. With an empty map
// the ports still form a valid router, as the row with all models shows, so a row needs to name
// only the port it changes.
QString router(const QString& running, const QMap<QString, QString>& bodies = {})
{
    Device d {QStringLiteral("router2600")};
    d.running = running;
    // The port set depends on the model, so it is built from the model name already stored in the
    // device.
    d.runningPorts = ports(d.model, bodies);
    return deviceOf(d);
}

// The address element comes first and the given text follows it, so the caller decides only what
// stands after the address. The attributes replace the default as a whole: a caller that adds one
// must repeat shutdown, as the isisEnabled row does.
QString serialWith(const QString& after, const QString& attrs = QStringLiteral("shutdown=\"false\""))
{
    return port(QStringLiteral("serial"), QStringLiteral("S0/0"), QStringLiteral("<primaryIpConfig/>") + after, attrs);
}

// The two smallest valid ports of a connector. They are kept apart so that rows can leave one out
// or swap them.
const QString kFast
    = QStringLiteral("<fastEthernet type=\"F0/0\" shutdown=\"false\"><primaryIpConfig/></fastEthernet>");
const QString kSerial = QStringLiteral("<serial type=\"S0/0\" shutdown=\"false\"><primaryIpConfig/></serial>");

struct Row {
    const char* name;
    QByteArray text;
    // "valid", or what the refusal says
    const char* expected;
};

TEST(BrevoSchemaTest, EachRowIsValidOrNotAsTheDialectSays)
{
    const QString host = deviceOf({QStringLiteral("host")});
    // Most refusals come from one change to a document that is otherwise valid. The message names
    // the element at which validation stops, which is not always the one at fault: without
    // hostCounter it is router2600Counter, the next in line. A connector with only its serial port
    // likewise fails at 'serial', while one with only Fast Ethernet ends too early and gives
    // "missing elements". The last two rows fix the place of hasClock, after the sub-interfaces
    // and not before the DLCIs.
    const Row rows[] = {
        {"an empty network", document({}), "valid"},
        {"every model of the edition",
            document(host + router({}) + deviceOf({QStringLiteral("switch1900")})
                + deviceOf({QStringLiteral("switch2950")}) + confluo()),
            "valid"},
        {"the connector's counter", document({}, {}, counters() + QStringLiteral("<confluoCounter>3</confluoCounter>")),
            "valid"},
        {"the host counter is required",
            document({}, {}, QString(counters()).remove(QStringLiteral("<hostCounter>1</hostCounter>"))),
            "'router2600Counter' is not allowed"},
        {"the 2950 counter is required",
            document({}, {}, QString(counters()).remove(QStringLiteral("<switch2950Counter>1</switch2950Counter>"))),
            "missing elements"},
        {"no 3550 counter", document({}, {}, counters() + QStringLiteral("<switch3550Counter>0</switch3550Counter>")),
            "'switch3550Counter'"},
        {"no 3550 switch", document(fenra::device({QStringLiteral("switch3550")})), "'switch3550'"},
        {"no 4000 switch", document(fenra::device({QStringLiteral("switch4000")})), "'switch4000'"},
        {"no MAC address on a device",
            document(deviceOf({QStringLiteral("host"), QStringLiteral("A"), {}, {}, {}, {},
                QStringLiteral("<macAddress>0001.0002.0003</macAddress>")})),
            "'macAddress'"},
        {"no IS-IS", document(router(QStringLiteral("<protocols><isis><level>1</level></isis></protocols>"))),
            "'isis'"},
        {"no BGP",
            document(router(QStringLiteral("<protocols><bgp autonomousSystem=\"1\"><messageReceivedCounter>0"
                                           "</messageReceivedCounter><messageSentCounter>0</messageSentCounter>"
                                           "</bgp></protocols>"))),
            "'bgp'"},
        {"no NAT", document(router(QStringLiteral("<networkAddressTranslator/>"))), "'networkAddressTranslator'"},
        {"no OSPF area authentication",
            document(router(QStringLiteral("<protocols><ospfs><ospf processId=\"1\"><areaAuthenticationList>"
                                           "<areaId>0</areaId></areaAuthenticationList></ospf></ospfs></protocols>"))),
            "'areaAuthenticationList'"},
        {"an OSPF process",
            document(router(QStringLiteral("<protocols><ospfs><ospf processId=\"1\"/></ospfs></protocols>"))), "valid"},
        {"no OSPF cost on a port",
            document(router({}, {{QStringLiteral("S0/0"), serialWith(QStringLiteral("<ospfCost>5</ospfCost>"))}})),
            "'ospfCost'"},
        {"no MAC table on a switch",
            document(
                deviceOf({QStringLiteral("switch1900"), QStringLiteral("A"), QStringLiteral("<macAddressTable/>")})),
            "'macAddressTable'"},
        {"two connectors", document(confluo(QStringLiteral("A")) + confluo(QStringLiteral("B"))), "valid"},
        {"three connectors",
            document(confluo(QStringLiteral("A")) + confluo(QStringLiteral("B")) + confluo(QStringLiteral("C"))),
            "element 'confluo' is not allowed"},
        {"a connector without its Fast Ethernet port", document(confluo(QStringLiteral("A"), kSerial)),
            "element 'serial' is not allowed"},
        {"a connector without its serial port", document(confluo(QStringLiteral("A"), kFast)), "missing elements"},
        {"a connector's ports in the other order", document(confluo(QStringLiteral("A"), kSerial + kFast)),
            "element 'serial' is not allowed"},
        {"frame relay",
            document(router({},
                {{QStringLiteral("S0/0"),
                    serialWith(QStringLiteral("<encapsulationProtocol>frame-relay</encapsulationProtocol>"))}})),
            "valid"},
        {"no frame relay ietf",
            document(router({},
                {{QStringLiteral("S0/0"),
                    serialWith(QStringLiteral("<encapsulationProtocol>frame-relay ietf</encapsulationProtocol>"))}})),
            "'frame-relay ietf' not in enumeration"},
        {"no isisEnabled on a port",
            document(router({},
                {{QStringLiteral("S0/0"), serialWith({}, QStringLiteral("shutdown=\"false\" isisEnabled=\"true\""))}})),
            "attribute 'isisEnabled' is not declared"},
        {"hasClock after the sub-interfaces",
            document(router({},
                {{QStringLiteral("S0/0"),
                    serialWith(QStringLiteral(
                        "<subInterfaces><subInterface type=\"S0/0.1\" shutdown=\"false\">"
                        "<primaryIpConfig/></subInterface></subInterfaces><hasClock>true</hasClock>"))}})),
            "valid"},
        {"hasClock before the DLCIs",
            document(router({},
                {{QStringLiteral("S0/0"),
                    serialWith(QStringLiteral("<hasClock>true</hasClock><dlcis><dlci>16</dlci></dlcis>"))}})),
            "element 'dlcis' is not allowed"},
    };
    for (const Row& row : rows) {
        const QString result = validation(row.text);
        // The expected value is a C string, so it is wrapped to compare its characters rather than
        // its address. Success needs the exact text, because a refusal could contain the letters
        // "valid" as part of a longer word; for a refusal a characteristic piece is enough.
        if (QLatin1String(row.expected) == QLatin1String("valid"))
            EXPECT_EQ(result, QStringLiteral("valid")) << row.name;
        else
            EXPECT_TRUE(result.contains(QLatin1String(row.expected))) << row.name << ": " << result.toStdString();
    }
}

// What only the first edition holds fails against the third edition's schema.
TEST(BrevoSchemaTest, TheThirdEditionRefusesTheConnector)
{
    // The documents below name the third edition's schema but keep the first edition's counters,
    // so the connector and its counter are the only foreign parts.
    const QString third = QStringLiteral("kovrel4_0_fenra.xsd");
    // The connector as a device and its counter are tried in separate documents, because a single
    // one would stop at the first refusal and leave the other unproved.
    EXPECT_NE(fenra::validation(fenra::document(confluo(), {}, counters(), third)), QStringLiteral("valid"));
    EXPECT_NE(fenra::validation(
                  fenra::document({}, {}, counters() + QStringLiteral("<confluoCounter>0</confluoCounter>"), third)),
        QStringLiteral("valid"));
    // The control case: the same document without connector and counter is valid, so the two
    // refusals above cannot come from the counters or the schema name.
    EXPECT_EQ(fenra::validation(fenra::document({}, {}, counters(), third)), QStringLiteral("valid"));
}

}  // namespace
