// The built-in third-edition schema: each row a small document, valid or not.

#include "FenraTestKit.h"

#include <gtest/gtest.h>

namespace {

using namespace kvtest::fenra;

// Validates small documents against the built-in schema and checks the verdict alone; no network
// is built. The helpers below produce fragments of a port, a configuration or a device list, and
// document() completes them into a file. A row pairs such a text with the verdict wanted, which is
// compared with what validation() returns: "valid", or a message that starts with "line ". Several
// rows come in pairs on either side of a limit, so moving that limit in the schema makes one of
// them fail.
QString router(const QString& running, const QMap<QString, QString>& bodies = {}, const QString& loopbacks = {})
{
    Device d {QStringLiteral("router2600")};
    d.running = running;
    d.runningPorts = ports(d.model, bodies, loopbacks);
    return device(d);
}

// The schema wants hosts before routers, as the row with the router first shows, so the host goes
// in front of the devices given.
QString withHost(const QString& devices)
{
    return device({QStringLiteral("host")}) + devices;
}

// Only the content of the pool entry varies. The maps beside it stay empty and the counter 0, so
// the verdict depends on the addresses.
QString natWithPool(const QString& addresses)
{
    return QStringLiteral("<networkAddressTranslator><natPoolMap><natPoolEntry key=\"p\">%1</natPoolEntry></natPoolMap>"
                          "<natInsideSourceTranslationMap/><natInsideDestinationTranslationMap/>"
                          "<natOutsideSourceTranslationMap/><natStatisticsTranslationMap/>"
                          "<natTranslationCounter>0</natTranslationCounter></networkAddressTranslator>")
        .arg(addresses);
}

// Repeats one address count times, which is enough because the rows test how many there are and
// how one is written: three pass, two and four do not.
QString ipAddresses(int count, const char* text = "10.0.0.1")
{
    QString out;
    for (int i = 0; i < count; ++i)
        out += QStringLiteral("<ipAddress>%1</ipAddress>").arg(QString::fromLatin1(text));
    return out;
}

// Gives a complete S0/0 element, because the bodies map of router() takes whole ports. The empty
// primaryIpConfig goes in front of the text given.
QString serialBody(const QString& after)
{
    return port(QStringLiteral("serial"), QStringLiteral("S0/0"), QStringLiteral("<primaryIpConfig/>") + after);
}

// Here body is the entire content of E0/0, primaryIpConfig included, so the address rows can fill
// that element in while the others pass it empty.
QString hostPort(const QString& body)
{
    Device d {QStringLiteral("host")};
    d.runningPorts = port(QStringLiteral("ethernet"), QStringLiteral("E0/0"), body);
    return device(d);
}

// Both texts go in through one arg call, so a percent sign in the key could not be mistaken for
// the second placeholder. As a key, 4294967296 is accepted, although area() shows the same number
// refused as an areaNumber.
QString stub(const QString& key, const QString& summary)
{
    return QStringLiteral(
        "<ospfStubMap><ospfStubEntry key=\"%1\"><isSummary>%2</isSummary></ospfStubEntry></ospfStubMap>")
        .arg(key, summary);
}

// An areaNumber has to fit 32 unsigned bits: 4294967295 passes, and 4294967296, one more, does
// not.
QString area(const QString& number)
{
    return QStringLiteral("<protocols><ospfs><ospf processId=\"1\"><networkMap><map key=\"k\"><networkAddress>10.0.0.0"
                          "</networkAddress><wildcardAddress>0.0.0.255</wildcardAddress><areaNumber>%1</areaNumber>"
                          "</map></networkMap></ospf></ospfs></protocols>")
        .arg(number);
}

// attrs is pasted into the start tag as it is; when empty it leaves a blank before the closing
// bracket, which XML allows. The value stays R whatever the type, so the password row also shows
// that the schema does not insist on the text:level:flag form.
QString parm(const QString& attrs)
{
    return QStringLiteral("<parms><parm name=\"HOSTNAME\" %1>R</parm></parms>").arg(attrs);
}

TEST(FenraSchemaTest, EveryRowValidatesAsTheGrammarSays)
{
    const QString cables = connection(QStringLiteral("Host A E0/0"), QStringLiteral("2600 Router A F0/0"));
    // Holds the two devices that the ends of the cable name. The colour rows then vary only the
    // third argument of connection: white is accepted, blue is not.
    const QString twoPorts = withHost(router({}));
    struct Row {
        const char* name;
        QByteArray text;
        bool valid;
    };
    // The range rows sit at the edges: keepalive -1 passes and -2 fails, VLAN 1005 passes and 1006
    // fails, DLCI 16 passes while 15 and 1008 fail. The rows with a port too few replace its text
    // with nothing, so what port() builds has to match the output of ports() character for
    // character; without a match the file stays whole and validates, and the row fails. The row
    // that removes userId depends on an exact match in the same way, leading blank included.
    const Row rows[] = {
        {"the smallest file", document({}), true},
        {"the 3550 and 4000 counters left out", document(twoPorts, cables), true},
        {"every counter",
            document({}, {},
                QStringLiteral(
                    "<hostCounter>1</hostCounter><router2600Counter>1</router2600Counter>"
                    "<switch1900Counter>1</switch1900Counter><switch2950Counter>1</switch2950Counter>"
                    "<switch3550Counter>126789</switch3550Counter><switch4000Counter>0</switch4000Counter>")),
            true},
        {"no host counter",
            document({}, {},
                QStringLiteral("<router2600Counter>1</router2600Counter><switch1900Counter>1</switch1900Counter>"
                               "<switch2950Counter>1</switch2950Counter>")),
            false},
        {"a counter past its range",
            document({}, {},
                QStringLiteral("<hostCounter>126790</hostCounter><router2600Counter>1</router2600Counter>"
                               "<switch1900Counter>1</switch1900Counter><switch2950Counter>1</switch2950Counter>")),
            false},
        {"a router before a host", document(router({}) + device({QStringLiteral("host")})), false},
        {"every model in order",
            document(device({QStringLiteral("host")}) + router({}) + device({QStringLiteral("switch1900")})
                + device({QStringLiteral("switch2950")}) + device({QStringLiteral("switch3550")})
                + device({QStringLiteral("switch4000")})),
            true},
        {"a router with one Fast Ethernet port",
            document(device({QStringLiteral("router2600"), QStringLiteral("A"), {},
                ports(QStringLiteral("router2600"))
                    .replace(port(QStringLiteral("fastEthernet"), QStringLiteral("F0/1")), QString())})),
            false},
        {"a 2950 with eleven ports",
            document(device({QStringLiteral("switch2950"), QStringLiteral("A"), {},
                ports(QStringLiteral("switch2950"))
                    .replace(port(QStringLiteral("fastEthernet"), QStringLiteral("F0/12")), QString())})),
            false},
        {"a host with two ports",
            document(device({QStringLiteral("host"), QStringLiteral("A"), {},
                ports(QStringLiteral("host")) + port(QStringLiteral("ethernet"), QStringLiteral("E0/1"))})),
            false},
        {"a router with three loopbacks",
            document(router({}, {},
                port(QStringLiteral("loopback"), QStringLiteral("Loopback/0"))
                    + port(QStringLiteral("loopback"), QStringLiteral("Loopback/1"))
                    + port(QStringLiteral("loopback"), QStringLiteral("Loopback/2")))),
            true},
        {"an address part 256",
            document(hostPort(QStringLiteral("<primaryIpConfig><ipAddress>10.0.0.256</ipAddress></primaryIpConfig>"))),
            false},
        {"an address part 010",
            document(hostPort(QStringLiteral("<primaryIpConfig><ipAddress>10.010.0.1</ipAddress></primaryIpConfig>"))),
            true},
        {"a MAC address of three-digit groups",
            document(device({QStringLiteral("host"), QStringLiteral("A"), {}, {}, {}, {},
                QStringLiteral("<macAddress>abc.def.012</macAddress>")})),
            false},
        {"a MAC address in capitals",
            document(device({QStringLiteral("host"), QStringLiteral("A"), {}, {}, {}, {},
                QStringLiteral("<macAddress>ABCD.EF01.2345</macAddress>")})),
            true},
        {"keepalive -1", document(hostPort(QStringLiteral("<primaryIpConfig/><keepalive>-1</keepalive>"))), true},
        {"keepalive -2", document(hostPort(QStringLiteral("<primaryIpConfig/><keepalive>-2</keepalive>"))), false},
        {"VLAN 1005", document(hostPort(QStringLiteral("<primaryIpConfig/><vlanId>1005</vlanId>"))), true},
        {"VLAN 1006", document(hostPort(QStringLiteral("<primaryIpConfig/><vlanId>1006</vlanId>"))), false},
        {"DLCI 16",
            document(
                router({}, {{QStringLiteral("S0/0"), serialBody(QStringLiteral("<dlcis><dlci>16</dlci></dlcis>"))}})),
            true},
        {"DLCI 15",
            document(
                router({}, {{QStringLiteral("S0/0"), serialBody(QStringLiteral("<dlcis><dlci>15</dlci></dlcis>"))}})),
            false},
        {"DLCI 1008",
            document(
                router({}, {{QStringLiteral("S0/0"), serialBody(QStringLiteral("<dlcis><dlci>1008</dlci></dlcis>"))}})),
            false},
        {"a stub area keyed 4294967296", document(router(stub(QStringLiteral("4294967296"), QStringLiteral("true")))),
            true},
        {"an area number 4294967296", document(router(area(QStringLiteral("4294967296")))), false},
        {"an area number 4294967295", document(router(area(QStringLiteral("4294967295")))), true},
        {"a pool of three addresses", document(router(natWithPool(ipAddresses(3)))), true},
        {"a pool of two addresses", document(router(natWithPool(ipAddresses(2)))), false},
        {"a pool of four addresses", document(router(natWithPool(ipAddresses(4)))), false},
        {"a pool address the grammar does not check", document(router(natWithPool(ipAddresses(3, "10.0.0.256")))),
            true},
        {"isSummary true", document(router(stub(QStringLiteral("1"), QStringLiteral("true")))), true},
        {"isSummary false", document(router(stub(QStringLiteral("1"), QStringLiteral("false")))), true},
        {"isSummary null", document(router(stub(QStringLiteral("1"), QStringLiteral("null")))), true},
        {"isSummary TRUE", document(router(stub(QStringLiteral("1"), QStringLiteral("TRUE")))), false},
        {"a blue cable",
            document(twoPorts,
                connection(
                    QStringLiteral("Host A E0/0"), QStringLiteral("2600 Router A F0/0"), QStringLiteral("blue"))),
            false},
        {"a white cable",
            document(twoPorts,
                connection(
                    QStringLiteral("Host A E0/0"), QStringLiteral("2600 Router A F0/0"), QStringLiteral("white"))),
            true},
        {"a parm without a type", document(router(parm({}))), true},
        {"a parm of type float", document(router(parm(QStringLiteral("type=\"float\"")))), false},
        {"a parm of type password", document(router(parm(QStringLiteral("type=\"password\"")))), true},
        {"an element of the current format", document(router(QStringLiteral("<ospfLsaDatabase/>"))), false},
        {"no userId", QByteArray(document({})).replace(" userId=\"0\"", ""), false},
    };
    for (const Row& row : rows) {
        const QString result = validation(row.text);
        // A valid row has to give exactly "valid". For an invalid one only the start of the
        // message is compared, not the cause, so such a document should break the grammar in the
        // one point its name states and be correct otherwise.
        if (row.valid)
            EXPECT_EQ(result, QStringLiteral("valid")) << row.name;
        else
            EXPECT_TRUE(result.startsWith(QStringLiteral("line "))) << row.name << ": " << result.toStdString();
    }
}

}  // namespace
