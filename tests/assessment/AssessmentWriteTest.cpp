/*
 * Writes values into a simulated network through assessment items and checks what the network
 * holds afterwards. `buildLab` configures the same lab each time, the fixture builds one before
 * each test, and tests whose rows must not influence each other build a new one per row. Items are
 * mostly made by hand from a key and an index, written with `setValue`, and checked through a
 * second item that reads the network. The tests cover accepted values and defaults, refusals with
 * their messages, the promise that a refused write changes nothing, and a full round trip of a
 * template into a second lab. Many expected results depend on the exact settings made in
 * `buildLab`, so a change there has to be checked against the tables.
 */
#include "AssessmentLab.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentCriteriaItem.h"
#include "assessment/AssessmentUtility.h"
#include "assessment/AssessmentValueException.h"
#include "network/packet/AccessList.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IPRoute.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "support/LogCapture.h"

#include <functional>

namespace kvtest {
namespace {

using C = kv::AssessmentCriteria;
using Item = kv::AssessmentCriteriaItem;
using Value = kv::AssessmentValue;
using Reason = kv::AssessmentValueException::Reason;

// A lab of every assessed model, configured the way a student leaves it:
// all of the router, then each switch, then the host.
void buildLab(kv::Network& network)
{
    // The pointer parameter only lets the compiler deduce the model. Callers pass a typed null
    // pointer, which is not used, and the returned reference is to the node that the network now
    // owns.
    const auto add = [&network]<typename T>(T*) -> T& {
        return static_cast<T&>(*network.add(std::make_unique<T>()));
    };
    auto& router = add(static_cast<kv::Router2600*>(nullptr));
    kv::Config& r = *router.getRunningConfig();
    r.put(QString(kv::Node::HOSTNAME), QStringLiteral("R1"));
    r.putPassword(QString(kv::Node::ENABLE_SECRET), kv::Password(QStringLiteral("class")));
    // The underscore in `web_1` is also the separator in item keys. The two addresses let a test
    // replace one and see that the other stays.
    r.getHostsTable().insert(QStringLiteral("web_1"), {ip("10.0.0.8"), ip("10.0.0.18")});
    kv::NetworkAddressTranslator& nat = *r.getNat();
    nat.addNatPool(QStringLiteral("pool_1"), ip("1.1.1.1"), ip("1.1.1.9"), ip("255.255.255.0"));
    nat.defineInsideTranslation(1, ip("10.0.0.1"), ip("1.1.1.1"));
    nat.definePatTranslation(1, QStringLiteral("pool_1"), false);
    nat.defineOutsideTranslation(1, ip("10.9.9.9"), ip("2.2.2.2"));
    nat.defineOutsideTranslation(1, 7, QStringLiteral("out_pool"));
    router.addRoute(ip("0.0.0.0"), ip("0.0.0.0"), ip("192.168.1.2"));
    kv::AccessList* acl = router.createAccessList(101);
    kv::AccessListEntry entry(true, QStringLiteral("tcp"), ip("10.0.0.0"), ip("0.0.0.255"), std::nullopt, std::nullopt);
    entry.setPort(QStringLiteral("80"));
    acl->addEntry(entry);
    kv::NodeInterface* f00 = router.getInterface(QStringLiteral("F0/0"));
    f00->getIPConfig().setIPAddress(ip("192.168.1.1"), ip("255.255.255.0"));
    f00->setDescription(QStringLiteral("lan"));
    auto* sub = f00->addSubInterface(std::make_unique<kv::SubInterface>(QStringLiteral("F0/0.10"), f00));
    // This network lies apart from the parent port's, so the lab itself has no overlap. One
    // refusal row then tries to move the sub-interface into 192.168.1.0.
    sub->getIPConfig().setIPAddress(ip("172.16.10.1"), ip("255.255.255.0"));
    sub->setVlanId(10);
    auto* serial = static_cast<kv::SerialInterface*>(router.getInterface(QStringLiteral("S0/0")));
    serial->setEncapsulationProtocol(QStringLiteral("frame-relay"));
    // The DLCI and the route below reappear as the last fields of item keys, as in `_102` and
    // `_100_200_S0/1`. Changing the numbers here means changing those keys too.
    serial->setDlcis({102});
    serial->addFrameRelayRoute(kv::FrameRelayRoute(100, 200, QStringLiteral("S0/1")));
    // 64 differs from the default of -1, so writing no value has a visible effect.
    serial->setBandwidth(64);
    router.getRunningPorts()->add(std::make_unique<kv::LoopbackInterface>(qint64(0), &router));
    kv::IPProtocol* rip = router.getRipProtocol();
    rip->addNetworkStatement(QStringLiteral("192.168.1.0"), {ip("192.168.1.0"), std::nullopt, 0});
    r.putBoolean(kv::Node::IS_RIP2_RUNNING, true);
    // The port starts out passive, so the row that writes false really changes something.
    router.getInterface(QStringLiteral("S0/1"))->setPassive(rip, true);
    auto ospf = std::make_unique<kv::OspfProtocol>(&router, 1);
    const kv::OspfNetwork statement {ip("192.168.1.0"), ip("0.0.0.255"), 0};
    ospf->addNetworkStatement(statement.getKey(), {statement.networkNumber, statement.wildcardMask, 0});
    router.addOspfProtocol(std::move(ospf));
    r.putBoolean(kv::Node::IS_OSPF_RUNNING, true);
    auto eigrp = std::make_unique<kv::EigrpProtocol>(&router, 100);
    // The variance is not left at its default of 1, because one row checks that writing no value
    // brings the default back.
    eigrp->setVariance(3);
    router.addEigrpProtocol(std::move(eigrp));
    r.putBoolean(kv::Node::IS_EIGRP_RUNNING, true);
    auto isis = std::make_unique<kv::IsisProtocol>(&router);
    isis->addNET(ip("0.0.0.49"), ip("0.0.0.1"), ip("0.0.0.0"));
    // The process starts at another level than the 0 that writing no value is expected to leave.
    isis->setLevel(kv::IsisProtocol::L2, false);
    r.setIsisProtocol(std::move(isis));
    r.putBoolean(kv::Node::IS_ISIS_RUNNING, true);
    router.createBgpProtocol(65000);
    auto* bgp = static_cast<kv::BgpProtocol*>(router.getBgpProtocol());
    bgp->addNetwork(kv::BgpNetwork(ip("10.0.0.0"), ip("255.0.0.0")));
    bgp->addNeighbor(ip("192.168.1.2"), 200);

    auto& s1900 = add(static_cast<kv::Switch1900*>(nullptr));
    s1900.getRunningConfig()->put(QString(kv::Node::HOSTNAME), QStringLiteral("S19"));
    s1900.getRunningConfig()->putPassword(QStringLiteral("ENABLE_PASSWORD_15"), kv::Password(QStringLiteral("a")));
    s1900.addVlan(3, QStringLiteral("ops"));
    auto& s2950 = add(static_cast<kv::Switch2950*>(nullptr));
    // VLAN 5 is the one the tables rename and read back. VLAN 77, which one refusal row names, is
    // deliberately not created here.
    s2950.addVlan(5, QStringLiteral("sales"));
    s2950.getRunningConfig()->getHostsTable().insert(QStringLiteral("file_server"), {ip("10.0.0.9")});
    s2950.setVtpDomain(QStringLiteral("lab"));
    s2950.getIPConfig().setIPAddress(ip("192.168.1.20"), ip("255.255.255.0"));
    // Two addresses are learned on `F0/1` so that the port has more than one. The row that limits
    // its address table to 1 is refused for exactly that reason.
    for (int i = 1; i <= 2; ++i) {
        const kv::MacAddressTableEntry learned(kv::MacAddress(0, 0, i), kv::MacAddressTableEntry::DYNAMIC,
                                               QStringLiteral("F0/1"));
        s2950.getRunningConfig()->getMacAddressTable().insert(learned.getKey(), learned);
    }
    auto& s3550 = add(static_cast<kv::Switch3550*>(nullptr));
    s3550.setIpRouting(true);
    auto& host = add(static_cast<kv::Host*>(nullptr));
    host.getE00Interface()->getIPConfig().setIPAddress(ip("192.168.1.5"), ip("255.255.255.0"));
    host.getE00Interface()->getIPConfig().setDefaultGateway(ip("192.168.1.1"));
}

// The fixture offers three steps for table-driven tests: `item` makes an item from a key, `read`
// asks the network for the current setting, and `refusal` expects a write to fail and hands back
// the exception.
class AssessmentWriteTest : public AssessmentLab {
protected:
    void SetUp() override
    {
        AssessmentLab::SetUp();
        buildLab(*network);
        // The same router is spelled in several ways: `2600 Router` with id `A` for this lookup,
        // `Router 2600A` in device keys, `Router 2600_A` in port and protocol keys, and `2600
        // Router A` in messages.
        router = static_cast<kv::Router2600*>(network->getNode(QStringLiteral("2600 Router"), QStringLiteral("A")));
        // A fatal failure in `SetUp` keeps the test body from running, so the tests can use
        // `router` without checking it.
        ASSERT_NE(router, nullptr);
    }

    static Item item(const QString& key, int idx, int dataType = C::DATA_TYPE_STRING)
    {
        // A parent's key ends with its label.
        return Item(true, key.section(QLatin1Char('_'), -1), key, idx, dataType);
    }
    // A new item is made for each read, so the result comes from the network and not from a value
    // that a written item still remembers.
    Value read(const QString& key, int idx, int dataType = C::DATA_TYPE_STRING)
    {
        return item(key, idx, dataType).getValue(network.get());
    }
    // The refusal of writing `value`; the item keeps no value.
    kv::AssessmentValueException refusal(const QString& key, int idx, const Value& value)
    {
        Item target = item(key, idx);
        try {
            target.setValue(network.get(), value);
        } catch (const kv::AssessmentValueException& e) {
            // A refused value must not stay behind in the item either, or the item would go on
            // prescribing something that the network never took.
            EXPECT_FALSE(target.hasValue()) << key.toStdString();
            return e;
        }
        ADD_FAILURE() << key.toStdString() << " took the value";
        // If the write was accepted after all, the failure is already recorded. The placeholder
        // has a reason and an empty text that the tables do not expect, so callers can go on
        // without a special case.
        return kv::AssessmentValueException(Reason::EMPTY, QString(), QString());
    }

    // The node belongs to `network`. Once a test assigns a new network, this pointer refers to a
    // destroyed router and must not be used; such tests look the router up again.
    kv::Router2600* router = nullptr;
};

// A device key joins model and id directly, as in `Router 2600A`, while a port key puts an
// underscore between them. The id `A` is what the first device of a model has in this lab.
const QString R = QStringLiteral("Router 2600A");
const QString S19 = QStringLiteral("Switch 1900A");
const QString S29 = QStringLiteral("Switch 2950A");
const QString S35 = QStringLiteral("Switch 3550A");
const QString H = QStringLiteral("HostA");
const QString F00 = QStringLiteral("PORT_F0/0_Router 2600_A");
const QString F01 = QStringLiteral("PORT_F0/1_Router 2600_A");
const QString S00 = QStringLiteral("PORT_S0/0_Router 2600_A");

// Settings made of two parts, such as an address with its mask or a switch with a number, are
// written and read as a list of two in a fixed order.
Value pair(Value a, Value b)
{
    return Value::List {std::move(a), std::move(b)};
}

TEST_F(AssessmentWriteTest, WritesAValueOrTheDefaultPerSetting)
{
    struct Case {
        QString key;
        int idx;
        Value written;
        QString readKey;  // empty: the written key
        Value expected;
    };
    // Writing `none` means taking the setting back. Depending on the row, that gives the model's
    // default, removes the entry or leaves nothing set.
    const Value none;
    const kv::Password secret(QStringLiteral("s3"));
    // A host table whose last entry was removed reads as an empty map, which is not the same as no
    // value.
    const Value::Map emptyTable;
    const Case cases[] = {
        // Devices, with the model's defaults for none.
        {R, C::ROUTER_2600_HOSTNAME, QStringLiteral("Core"), {}, QStringLiteral("Core")},
        {R, C::ROUTER_2600_HOSTNAME, none, {}, QStringLiteral("Router")},
        {S29, C::SWITCHES_2950_HOSTNAME, none, {}, QStringLiteral("switch")},
        {S35, C::SWITCHES_3550_HOSTNAME, none, {}, QStringLiteral("switch")},
        {S19, C::SWITCHES_1900_HOSTNAME, none, {}, none},
        {R, C::ROUTER_2600_SECRET, secret, {}, secret},
        {R, C::ROUTER_2600_SECRET, none, {}, none},
        {R, C::ROUTER_2600_CDPHOLD, pair(true, qint64(90)), {}, pair(true, qint64(90))},
        {R, C::ROUTER_2600_CDPHOLD, none, {}, pair(false, qint64(180))},
        {R, C::ROUTER_2600_CDPTIMER, none, {}, pair(false, qint64(60))},
        {S29, C::SWITCHES_2950_CDPTIMER, pair(true, qint64(30)), {}, pair(true, qint64(30))},
        {R, C::ROUTER_2600_VTY_LOG, none, {}, true},
        {R, C::ROUTER_2600_CON_LOG, none, {}, false},
        {R, C::ROUTER_2600_IP_CLASSLESS, false, {}, false},
        {R, C::ROUTER_2600_CONFIG_REG, qint32(0x2142), {}, qint32(0x2142)},
        {R, C::ROUTER_2600_CONFIG_REG, none, {}, qint32(8450)},
        {R + QStringLiteral("_web_1_10.0.0.8"), C::ROUTER_2600_IPHOSTS, ip("10.0.0.7"), R,
         Value::Map {{QStringLiteral("web_1"), Value::AddressArray {ip("10.0.0.18"), ip("10.0.0.7")}}}},
        {S29 + QStringLiteral("_file_server_10.0.0.9"), C::SWITCHES_2950_IPHOSTS, none, S29, emptyTable},
        {S19 + QStringLiteral("_x_15"), C::SWITCHES_1900_LEVEL, secret, S19 + QStringLiteral("_x_15"), secret},
        {S19 + QStringLiteral("_x_0"), C::SWITCHES_1900_LEVEL, secret, S19 + QStringLiteral("_x_0"), secret},
        {S29 + QStringLiteral("_5"), C::SWITCHES_2950_VLAN, QStringLiteral("eng"), {}, QStringLiteral("eng")},
        {S29 + QStringLiteral("_1"), C::SWITCHES_2950_VLAN, QStringLiteral("x"), S29 + QStringLiteral("_5"), QStringLiteral("sales")},
        {S29, C::SWITCHES_2950_VTP_MODE, none, {}, false},
        {S35, C::SWITCHES_3550_IP_ROUTING, false, {}, false},
        {S29, C::SWITCHES_2950_IP_ADDR_SUBMASK_ADDR, none, {}, pair(none, none)},
        {H, C::HOSTS_DEFGATE_ADDR, ip("192.168.1.254"), {}, ip("192.168.1.254")},
        {H, C::HOSTS_OBTAINIP_ADDR, none, {}, false},
        {R + QStringLiteral("_0.0.0.0/0"), C::ROUTER_2600_DEFAULT_ROUTES, none, {}, none},
        // Ports and sub-interfaces.
        {F00, C::PORT_DESCRIPTION, none, {}, none},
        {F00, C::PORT_SHUTDOWN, none, {}, false},
        {F00, C::PORT_CDPENABLE, none, {}, true},
        {F00, C::PORT_SECURE, none, {}, pair(false, qint64(132))},
        {F00, C::PORT_SECURE, pair(true, qint64(4)), {}, pair(true, qint64(4))},
        {F01, C::PORT_IP_ADDR, pair(ip("10.1.1.255"), ip("255.255.0.0")), {}, pair(ip("10.1.1.255"), ip("255.255.0.0"))},
        {F00, C::PORT_IP_ADDR, pair(ip("192.168.1.9"), ip("255.255.255.0")), {},
         pair(ip("192.168.1.9"), ip("255.255.255.0"))},
        {F00, C::PORT_IP_ADDR, none, {}, pair(none, none)},
        {F00, C::PORT_NAT_INOUT, true, {}, true},
        {F00, C::PORT_OSPF_PRIORITY, qint64(7), {}, qint64(7)},
        {F00, C::PORT_ISIS_PRIORITYLEVEL2, none, {}, qint64(64)},
        {S00, C::PORT_BANDWIDTH, none, {}, qint64(-1)},
        {S00, C::PORT_ENCAPSULATION, none, {}, QStringLiteral("hdlc")},
        {S00, C::PORT_FRAMELMI_TYPE, QStringLiteral("ANSI"), {}, QStringLiteral("ANSI")},
        {S00 + QStringLiteral("_102"), C::PORT_FRAMEINT_DLCI, qint64(103), S00, Value::List {qint32(103)}},
        {S00 + QStringLiteral("_100_200_S0/1"), C::PORT_FRAME_ROUTE, none, S00, Value::List {}},
        {F00, C::PORT_HELPER_ADDR, QStringLiteral("x"), {}, none},
        {QStringLiteral("PORT_F0/0.10_Router 2600_A"), C::PORT_ENCAPS_VLAN, none, {}, pair(QStringLiteral("ISL"), qint64(0))},
        {QStringLiteral("PORT_F0/0.20_Router 2600_A"), C::PORT_FRAMEINT_DLCI, qint64(120), {}, qint64(120)},
        // Routing processes.
        {QStringLiteral("PROTOCOL_RIP_Router 2600_A_S0/1"), C::PROTOCOL_PASSIVE_PORTS, false, {}, false},
        {QStringLiteral("PROTOCOL_RIP_Router 2600_A_s0/0"), C::PROTOCOL_PASSIVE_PORTS, true,
         QStringLiteral("PROTOCOL_RIP_Router 2600_A_S0/0"), false},
        {QStringLiteral("PROTOCOL_RIP_Router 2600_A_x"), C::PROTOCOL_VERSION, none, {}, qint64(1)},
        {QStringLiteral("PROTOCOL_RIP_Router 2600_A_x"), C::PROTOCOL_VERSION, qint64(2), {}, qint64(2)},
        {QStringLiteral("PROTOCOL_RIP_Router 2600_A_192.168.1.0"), C::PROTOCOL_NETWORKS, ip("10.0.0.0"),
         QStringLiteral("PROTOCOL_RIP_Router 2600_A_10.0.0.0"), ip("10.0.0.0")},
        {QStringLiteral("PROTOCOL_EIGRP_Router 2600_A_100"), C::PROTOCOL_VARIANCE, none, {}, qint64(1)},
        {QStringLiteral("PROTOCOL_EIGRP_Router 2600_A_100"), C::PROTOCOL_HOLD_TIME, none, {}, qint64(180)},
        // A missing EIGRP process is added and keeps the value.
        {QStringLiteral("PROTOCOL_EIGRP_Router 2600_A_7"), C::PROTOCOL_HELLO_INTERVAL, qint64(5), {}, qint64(5)},
        // An OSPF statement the process lacks is simply added.
        {QStringLiteral("PROTOCOL_OSPF_Router 2600_A_1_Networks_10.0.0.0/0.255.255.255"), C::PROTOCOL_NETWORKS,
         kv::OspfNetwork {ip("10.0.0.0"), ip("0.255.255.255"), 2}, {},
         kv::OspfNetwork {ip("10.0.0.0"), ip("0.255.255.255"), 2}},
        {QStringLiteral("PROTOCOL_ISIS_Router 2600_A"), C::PROTOCOL_ISIS_LEVEL, none, {}, qint32(0)},
        {QStringLiteral("PROTOCOL_BGP_Router 2600_A_192.168.1.2"), C::PROTOCOL_BGP_NEIGHBOR, none, {},
         pair(ip("192.168.1.2"), qint64(0))},
    };
    for (const Case& c : cases) {
        // Each row starts from a new lab, so no row sees what an earlier one wrote. The assignment
        // destroys the previous network, and with it the node that the fixture's `router` points
        // to.
        buildLab(*(network = std::make_unique<kv::Network>()));
        Item target = item(c.key, c.idx);
        // The assertion ends the test at the first row that throws, since reading back after a
        // failed write would say nothing.
        ASSERT_NO_THROW(target.setValue(network.get(), c.written)) << c.key.toStdString() << " idx " << c.idx;
        // After a successful write the item itself also holds the value, which is what `getValue`
        // without a network returns.
        EXPECT_EQ(target.getValue(), c.written) << c.key.toStdString();
        // The texts are compared instead of the values, which gives readable output when a row
        // fails. A difference in type that the text does not show goes unnoticed here.
        EXPECT_EQ(read(c.readKey.isEmpty() ? c.key : c.readKey, c.idx).toText().toStdString(),
                  c.expected.toText().toStdString())
            << c.key.toStdString() << " idx " << c.idx;
    }
}

TEST_F(AssessmentWriteTest, RefusalsCarryTheWritersTexts)
{
    struct Case {
        QString key;
        int idx;
        Value written;
        Reason reason;
        QString message;
    };
    // No value is not accepted everywhere. The rows below refuse it for a clock rate on a port
    // without clocking, for portfast on a router port and for a passive interface.
    const Value none;
    // This text hides the fixture's pointer of the same name for the rest of the test. It is the
    // device name as the messages spell it.
    const QString router = QStringLiteral("2600 Router A");
    const Case cases[] = {
        // The address check, as every router port and sub-interface runs it.
        {F01, C::PORT_IP_ADDR, pair(ip("10.0.0.0"), ip("255.0.0.0")), Reason::ERROR,
         QStringLiteral("IP address is a network address")},
        {F01, C::PORT_IP_ADDR, pair(ip("10.1.1.1"), ip("255.255.255.255")), Reason::ERROR,
         QStringLiteral("IP address is a network address")},
        {F01, C::PORT_IP_ADDR, pair(ip("10.1.1.1"), none), Reason::ERROR,
         QStringLiteral("IP address is a network address")},
        {F01, C::PORT_IP_ADDR, pair(ip("10.255.255.255"), ip("255.0.0.0")), Reason::ERROR,
         QStringLiteral("IP address is a broadcast address")},
        {F01, C::PORT_IP_ADDR, pair(ip("192.168.2.255"), ip("255.255.0.0")), Reason::ERROR,
         QStringLiteral("IP address is a broadcast address")},
        {F01, C::PORT_IP_ADDR, pair(ip("192.168.2.5"), ip("255.0.255.0")), Reason::ERROR,
         QStringLiteral("Not a valid subnet mask")},
        // No host bit after the class prefix: no broadcast position at all.
        {F01, C::PORT_IP_ADDR, pair(ip("10.1.1.1"), ip("0.255.255.255")), Reason::ERROR,
         QStringLiteral("Not a valid subnet mask")},
        {F01, C::PORT_IP_ADDR, pair(ip("192.168.1.2"), ip("255.255.255.0")), Reason::INVALID,
         QStringLiteral("The ip address 192.168.1.0 of interface FastEthernet0/1<br>on the ") + router
             + QStringLiteral(" device overlaps with interface<br>FastEthernet0/0.")},
        {QStringLiteral("PORT_F0/0.10_Router 2600_A"), C::PORT_IP_ADDR, pair(ip("192.168.1.7"), ip("255.255.255.0")),
         Reason::INVALID,
         QStringLiteral("The ip address 192.168.1.0 of interface null<br>on the ") + router
             + QStringLiteral(" device overlaps with interface<br>FastEthernet0/0.")},
        // A switch's check reaches the caller as the device error.
        {S29, C::SWITCHES_2950_IP_ADDR_SUBMASK_ADDR, pair(ip("10.0.0.0"), ip("255.0.0.0")), Reason::INVALID,
         QStringLiteral("Problem setting value  IP Address/Subnet Mask on the 2950 Switch A.")},
        {QStringLiteral("PORT_F0/1_Switch 2950_A"), C::PORT_SECURE, pair(true, qint64(1)), Reason::INVALID,
         QStringLiteral("Address table size cannot be smaller than current number of addresses.")},
        // Device rows.
        {R, C::ROUTER_2600_HOSTNAME, qint64(5), Reason::INVALID,
         QStringLiteral("Problem setting value  Hostname on the ") + router + QStringLiteral(".")},
        {R + QStringLiteral("_nobody_10.0.0.1"), C::ROUTER_2600_IPHOSTS, ip("10.0.0.2"), Reason::INVALID,
         QStringLiteral("Problem setting value  IP Hosts on the ") + router + QStringLiteral(".")},
        {R + QStringLiteral("_1.1.1.1_1.1.1.9_255.255.255.0_pool_1"), C::ROUTER_2600_NAT_OUT_SOURCE_STATIC, none,
         Reason::INVALID, QStringLiteral("Problem setting value  NAT Outside Source Static on the ") + router
             + QStringLiteral(".")},
        {S29 + QStringLiteral("_77"), C::SWITCHES_2950_VLAN, QStringLiteral("x"), Reason::INVALID,
         QStringLiteral("Problem setting value  VLAN on the 2950 Switch A.")},
        // Ports, sub-interfaces and processes.
        {S00, C::PORT_CLOCKRATE, qint32(64000), Reason::INVALID,
         QStringLiteral("Neither clocking or frame relay is set-up for this interface.")},
        {S00, C::PORT_CLOCKRATE, none, Reason::INVALID,
         QStringLiteral("Neither clocking or frame relay is set-up for this interface.")},
        {F00, C::PORT_SPANNINGTREE_PORTFAST, none, Reason::INVALID,
         QStringLiteral("Problem setting value  Spanning-tree Portfast on the F0/0 interface<br>on the ") + router
             + QStringLiteral(".")},
        {F00, C::PORT_BANDWIDTH, qint64(64), Reason::INVALID,
         QStringLiteral("Problem setting value  Bandwidth on the F0/0 interface<br>on the ") + router
             + QStringLiteral(".")},
        {QStringLiteral("PORT_F0/0.10_Router 2600_A"), C::PORT_ENCAPS_VLAN, pair(QStringLiteral("ISL"), none),
         Reason::INVALID,
         QStringLiteral("Problem setting value  Encapsulation / Vlan Id on the F0/0.10<br>sub-interface on the ") + router
             + QStringLiteral(".")},
        {QStringLiteral("PROTOCOL_RIP_Router 2600_A_S0/1"), C::PROTOCOL_PASSIVE_PORTS, none, Reason::INVALID,
         QStringLiteral("Problem setting value  Passive-Interfaces in the RIP protocol<br>on the ") + router
             + QStringLiteral(".")},
        // A process the router lacks would drop the value.
        {QStringLiteral("PROTOCOL_OSPF_Router 2600_A_9"), C::PROTOCOL_DEFAULT_INFO_ORIG, true, Reason::INVALID,
         QStringLiteral("Problem setting value  Default-Information Originate in the OSPF protocol<br>on the ")
             + router + QStringLiteral(".")},
        {QStringLiteral("PROTOCOL_IGRP_Router 2600_A_9"), C::PROTOCOL_VARIANCE, qint64(2), Reason::INVALID,
         QStringLiteral("Problem setting value  Variance in the IGRP protocol<br>on the ") + router
             + QStringLiteral(".")},
        {QStringLiteral("PROTOCOL_ISIS_Router 2600_A_0.0.0.49/0.0.0.0"), C::PROTOCOL_ISIS_NET,
         pair(Value::AddressArray {ip("0.0.0.49"), ip("0.0.0.0")}, Value::AddressArray {ip("0.0.0.2"), std::nullopt}),
         Reason::INVALID, QStringLiteral("The system id cannot be changed.")},
        // Malformed keys.
        {QStringLiteral("PORT_F0/0"), C::PORT_DESCRIPTION, QStringLiteral("x"), Reason::INVALID,
         QStringLiteral("Invalid assessment item key: PORT_F0/0")},
    };
    // All rows share the one lab from `SetUp`. That works because a refused write leaves its
    // setting alone, which a later test checks separately.
    for (const Case& c : cases) {
        const kv::AssessmentValueException e = refusal(c.key, c.idx, c.written);
        // The reason is checked apart from the text: a malformed address or mask on a router port
        // is an `ERROR`, while an overlap with another interface is `INVALID`.
        EXPECT_EQ(e.getReason(), c.reason) << c.key.toStdString() << " idx " << c.idx;
        EXPECT_EQ(e.getMessage().toStdString(), c.message.toStdString()) << c.key.toStdString() << " idx " << c.idx;
    }
}

TEST_F(AssessmentWriteTest, TheDeviceErrorLineMasksSecrets)
{
    struct Case {
        QString key;
        int idx;
        Value written;
    };
    // Each row offers plain text, alone or in a list, where the setting takes a password object.
    // The write fails on the type, and the refused text is then at risk of ending up in the log
    // line.
    const Case cases[] = {
        {S35, C::SWITCHES_3550_SECRET, QStringLiteral("topsecret")},
        {S35, C::SWITCHES_3550_VTP_PWD, Value::List {QStringLiteral("topsecret")}},
        {R, C::ROUTER_2600_VTY_PWD, Value::List {QStringLiteral("topsecret")}},
        {S19 + QStringLiteral("_x_15"), C::SWITCHES_1900_LEVEL, QStringLiteral("topsecret")},
    };
    for (const Case& c : cases) {
        // The log is emptied for each row, since a masked line left from the row before would
        // satisfy the first check.
        LogCapture::clear();
        refusal(c.key, c.idx, c.written);
        // Both checks are needed. The first shows that the error was logged with the value masked,
        // and the second that the plain text does not appear in some other line.
        EXPECT_TRUE(LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("*****"))) << c.key.toStdString();
        EXPECT_FALSE(LogCapture::containsText(QStringLiteral("topsecret"))) << c.key.toStdString();
    }
}

TEST_F(AssessmentWriteTest, ARefusedValueLeavesTheSettingAsItWas)
{
    const auto t = std::make_unique<C>(network.get());
    // The keys of these entries are taken from a real template instead of being typed out. The
    // returned reference points into `t`, which therefore has to live as long as it is used.
    const auto first = [&](int idx) -> const Item& { return *t->getValues(R)->at(idx)->getChildren()->front(); };
    // An access list's entries sit one level deeper than the other tables: place, list, entry.
    // This is the first entry of the first list.
    const Item& aclEntry = *t->getValues(R)->at(C::ROUTER_2600_ACCESS_LISTS)->getChildren()->front()->getChildren()->front();
    struct Case {
        QString key;
        int idx;
        QString readKey;
        Value written;
    };
    // Most values have the wrong type or too few parts, so they fail while being applied. The last
    // row is different: its address and mask are well formed and are refused only because they
    // overlap with `F0/0`. Where the setting is one entry of a table, `readKey` names the table,
    // so an entry that was taken out before the failure and not put back would show.
    const Case cases[] = {
        {first(C::ROUTER_2600_NAT_POOL).getKey(), C::ROUTER_2600_NAT_POOL, R, Value::List {QStringLiteral("p")}},
        {first(C::ROUTER_2600_NAT_IN_SOURCE_STATIC).getKey(), C::ROUTER_2600_NAT_IN_SOURCE_STATIC, R, QStringLiteral("x")},
        {first(C::ROUTER_2600_NAT_IN_SOURCE_DYNAMIC).getKey(), C::ROUTER_2600_NAT_IN_SOURCE_DYNAMIC, R, true},
        {R + QStringLiteral("_0.0.0.0/0"), C::ROUTER_2600_DEFAULT_ROUTES, R, QStringLiteral("x")},
        {aclEntry.getKey(), C::ROUTER_2600_ACCESS_LISTS, R, QStringLiteral("x")},
        {R + QStringLiteral("_web_1_10.0.0.8"), C::ROUTER_2600_IPHOSTS, R, qint64(1)},
        {S00 + QStringLiteral("_102"), C::PORT_FRAMEINT_DLCI, S00, QStringLiteral("x")},
        {S00 + QStringLiteral("_100_200_S0/1"), C::PORT_FRAME_ROUTE, S00, qint64(1)},
        {QStringLiteral("PROTOCOL_RIP_Router 2600_A_192.168.1.0"), C::PROTOCOL_NETWORKS,
         QStringLiteral("PROTOCOL_RIP_Router 2600_A_Protocol: Networks"), QStringLiteral("x")},
        {QStringLiteral("PROTOCOL_BGP_Router 2600_A_192.168.1.2"), C::PROTOCOL_BGP_NEIGHBOR,
         QStringLiteral("PROTOCOL_BGP_Router 2600_A_Protocol: Neighbors"), pair(ip("1.1.1.1"), Value())},
        {F01, C::PORT_IP_ADDR, F01, pair(ip("192.168.1.2"), ip("255.255.255.0"))},
    };
    for (const Case& c : cases) {
        // The state is read anew before each row, so the comparison does not depend on what the
        // lab looked like at the start.
        const Value before = read(c.readKey, c.idx);
        refusal(c.key, c.idx, c.written);
        EXPECT_EQ(read(c.readKey, c.idx), before) << c.key.toStdString() << " idx " << c.idx;
    }
}

TEST_F(AssessmentWriteTest, TypedRoutesAndListEntriesAreWrittenWhereTheyLive)
{
    // A route typed with its next hop in reach lives in the routing table only.
    const QString live = QStringLiteral("192.168.9.0/24");
    // The route goes straight into the routing table and not through `addRoute`, so that it exists
    // in this one place. The table's key gives the prefix length, and the item key ends with the
    // same text.
    router->getRoutingTable().insert(live, std::make_shared<kv::IPRoute>(ip("192.168.9.0"), ip("255.255.255.0"),
                                                                         ip("192.168.1.2")));
    const QString routeKey = R + QLatin1Char('_') + live;
    // The key uses the prefix length `/24`, but the route reads back with its full mask.
    EXPECT_EQ(read(routeKey, C::ROUTER_2600_DEFAULT_ROUTES).toText().toStdString(),
              "192.168.9.0/255.255.255.0");
    // Writing no value removes the route from the routing table, where it lives.
    ASSERT_NO_THROW(item(routeKey, C::ROUTER_2600_DEFAULT_ROUTES).setValue(network.get(), Value()));
    EXPECT_FALSE(router->getRoutingTable().contains(live));
    // Once the route is gone, its key reads as no value and does not throw.
    EXPECT_TRUE(read(routeKey, C::ROUTER_2600_DEFAULT_ROUTES).isNone());

    // A changed access-list entry keeps its place in the list.
    kv::AccessList& list = *router->getAccessListById(QStringLiteral("101"));
    // A second entry is needed to make the order visible. With one entry, replacing it in place
    // and appending it would look the same.
    const kv::AccessListEntry second(false, QStringLiteral("ip"), ip("0.0.0.0"), ip("255.255.255.255"), std::nullopt,
                                     std::nullopt);
    list.addEntry(second);
    // The template is built here to get the key of the first entry as the network has it now,
    // before that entry is changed.
    const auto t = std::make_unique<C>(network.get());
    const Item& first = *t->getValues(R)->at(C::ROUTER_2600_ACCESS_LISTS)->getChildren()->front()->getChildren()->front();
    // This is a copy, so setting the port below leaves the list alone until the item is written.
    kv::AccessListEntry changed = list.getEntries().front();
    changed.setPort(QStringLiteral("telnet"));
    ASSERT_NO_THROW(item(first.getKey(), C::ROUTER_2600_ACCESS_LISTS, C::DATA_TYPE_ACL)
                        .setValue(network.get(), std::make_shared<kv::AccessListEntry>(changed)));
    // The changed entry stands first, where the old one was. The order matters because an access
    // list is matched from the top, so an entry moved to the end could change which packets pass.
    EXPECT_EQ(list.getEntries(), (QList<kv::AccessListEntry> {changed, second}));
}

TEST_F(AssessmentWriteTest, ANetworkStatementGivesWayToTheWrittenOne)
{
    // The statement filed under the key's last field goes; the written one, if any, comes in.
    const auto ospf = [](kv::Router2600& r) { return r.getOspfProtocols().at(1).get(); };
    // The lambdas take the router as an argument, because each row builds a new network and a
    // process looked up earlier would belong to the old one.
    const auto bgp = [](kv::Router2600& r) { return r.getBgpProtocol(); };
    struct Case {
        QString key;
        int idx;
        Value written;
        std::function<kv::IPProtocol*(kv::Router2600&)> process;
        QStringList statements;
    };
    const QString ospfKey = QStringLiteral("PROTOCOL_OSPF_Router 2600_A_1_Networks_192.168.1.0/0.0.0.255");
    const QString bgpKey = QStringLiteral("PROTOCOL_BGP_Router 2600_A_10.0.0.0/255.0.0.0");
    const Case cases[] = {
        {ospfKey, C::PROTOCOL_NETWORKS, kv::OspfNetwork {ip("10.0.0.0"), ip("0.255.255.255"), 2}, ospf,
         {QStringLiteral("10.0.0.0/0.255.255.255")}},
        {ospfKey, C::PROTOCOL_NETWORKS, Value(), ospf, {}},
        {bgpKey, C::PROTOCOL_BGP_NETWORK, kv::BgpNetwork(ip("172.16.0.0"), ip("255.255.0.0")), bgp,
         {QStringLiteral("172.16.0.0/255.255.0.0")}},
        {bgpKey, C::PROTOCOL_BGP_NETWORK, Value(), bgp, {}},
    };
    for (const Case& c : cases) {
        buildLab(*(network = std::make_unique<kv::Network>()));
        // The router is looked up again in the new network, since the fixture's pointer still
        // refers to the one just replaced.
        auto& lab = static_cast<kv::Router2600&>(*network->getNode(QStringLiteral("2600 Router"), QStringLiteral("A")));
        // `buildLab` leaves OSPF running. It is switched off first, or the last check could not
        // tell whether the write had started it.
        lab.getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, false);
        item(c.key, c.idx).setValue(network.get(), c.written);
        // The full list of keys is compared, so a row fails both when the old statement is still
        // there and when the new one is missing. When no value is written, the list must be empty.
        EXPECT_EQ(c.process(lab)->getNetworks().keys(), c.statements) << c.key.toStdString();
        // Only an added OSPF statement starts its process.
        EXPECT_EQ(lab.isOspfRunning(), c.idx == C::PROTOCOL_NETWORKS && !c.written.isNone()) << c.key.toStdString();
    }
}

TEST_F(AssessmentWriteTest, PrescribedValuesAreWrittenOnlyByLeaves)
{
    Item hostname = item(R, C::ROUTER_2600_HOSTNAME);
    // The item has no prescribed value yet, so this call writes nothing. That differs from passing
    // an empty value, which would reset the hostname to `Router`.
    hostname.setValue(network.get());
    EXPECT_EQ(read(R, C::ROUTER_2600_HOSTNAME), Value(QStringLiteral("R1")));
    // `resetValue` changes only what the item prescribes. The router keeps its name until
    // `setValue` is called.
    hostname.resetValue(QStringLiteral("Edge"));
    // Having a child list at all makes the item a parent, even if the list is empty, and a parent
    // does not write its own value. Taking the list away below turns it back into a leaf, and the
    // same call then writes `Edge`.
    hostname.setChildren(kv::AssessmentItems {});
    hostname.setValue(network.get());
    EXPECT_EQ(read(R, C::ROUTER_2600_HOSTNAME), Value(QStringLiteral("R1")));
    hostname.setChildren(std::nullopt);
    hostname.setValue(network.get());
    EXPECT_EQ(read(R, C::ROUTER_2600_HOSTNAME), Value(QStringLiteral("Edge")));

    // A frame-relay switch's DCE port takes a clock rate, and refuses text for it.
    item(R, C::ROUTER_2600_FRAME_RELAY_SWITCHING).setValue(network.get(), true);
    // The port has to become a DCE port of a frame-relay switch before the clock rate is written.
    // Without these two steps the same write is refused, as the table of refusals shows.
    item(S00, C::PORT_FRAMEINTF_TYPE).setValue(network.get(), QStringLiteral("dce"));
    item(S00, C::PORT_CLOCKRATE).setValue(network.get(), qint32(64000));
    EXPECT_EQ(read(S00, C::PORT_CLOCKRATE), Value(qint32(64000)));
    EXPECT_EQ(refusal(S00, C::PORT_CLOCKRATE, QStringLiteral("fast")).getMessage().toStdString(),
              "Problem setting value  Clock Rate on the S0/0 interface<br>on the 2600 Router A.");
    // The refused text must leave the rate written before it in place.
    EXPECT_EQ(read(S00, C::PORT_CLOCKRATE), Value(qint32(64000)));

    // Writing a sub-interface item makes the sub-interface; reading never does.
    EXPECT_ANY_THROW(read(QStringLiteral("PORT_F0/1.5_Router 2600_A"), C::PORT_IP_ADDR));
    // The lab has no sub-interface `F0/1.5`, so the read above has to fail. This write has to
    // create it under its parent port first.
    item(QStringLiteral("PORT_F0/1.5_Router 2600_A"), C::PORT_FRAMEINT_DLCI).setValue(network.get(), qint64(5));
    EXPECT_NE(router->getInterface(QStringLiteral("F0/1"))->getSubInterface(QStringLiteral("F0/1.5")), nullptr);
}

TEST_F(AssessmentWriteTest, EveryTemplateValueWritesBackIntoAFreshLab)
{
    const auto master = std::make_unique<C>(network.get());
    auto fresh = std::make_unique<kv::Network>();
    // The second lab is built in the same way as the first, so both start with equal settings.
    // Writing a value back must then change nothing; a write that drops, doubles or garbles an
    // entry shows up as a difference.
    buildLab(*fresh);
    // Each lab's settings by item key, read through the template's items.
    const auto snapshot = [&](kv::Network* lab) {
        // Reading two labs through the same template items gives both snapshots the same keys, so
        // they can be compared entry by entry.
        QMap<QString, Value> values;
        std::function<void(const kv::AssessmentItems&)> walk = [&](const kv::AssessmentItems& items) {
            for (const auto& i : items) {
                if (!i)
                    continue;
                try {
                    // The index has to be part of the map key, because the settings of one device
                    // share an item key. Hostname and config register of the router, for example,
                    // both use `Router 2600A`.
                    values.insert(i->getKey() + QLatin1Char('#') + QString::number(i->getIdx()), i->getValue(lab));
                } catch (const kv::AssessmentValueException&) {
                    // Parents that name no process number read nothing.
                }
                if (i->getChildren())
                    walk(*i->getChildren());
            }
        };
        for (const auto& items : master->getCriteria())
            walk(items);
        return values;
    };
    // The expected state is taken from the first lab before anything is written, and the writes
    // below go to the other lab only.
    const QMap<QString, Value> expected = snapshot(network.get());
    int written = 0;
    std::function<void(const kv::AssessmentItems&)> write = [&](const kv::AssessmentItems& items) {
        for (const auto& i : items) {
            if (!i)
                continue;
            if (i->getChildren()) {
                write(*i->getChildren());
                // Only leaves are written. A parent stands for the whole table, and its entries
                // are written one by one through its children.
                continue;
            }
            const Value value = i->getValue(network.get());
            // Unset values are skipped, because writing no value is a change of its own: it resets
            // the setting or removes the entry.
            if (value.isNone())
                continue;
            // Writing stores the value in the item as well, so a copy is used to keep the template
            // as it was built.
            const auto copy = i->clone();
            EXPECT_NO_THROW(copy->setValue(fresh.get(), value)) << i->getKey().toStdString() << " idx " << i->getIdx();
            ++written;
        }
    };
    for (const auto& items : master->getCriteria())
        write(items);
    // The count proves that the loop really wrote values; with nothing written the two labs would
    // be equal anyway.
    EXPECT_GT(written, 60);
    const QMap<QString, Value> actual = snapshot(fresh.get());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(actual.value(it.key()).toText().toStdString(), it.value().toText().toStdString()) << it.key().toStdString();
}

}  // namespace
}  // namespace kvtest
