/*
 * Checks how AssessmentUtility::getValue turns one setting of a device, a port or a routing
 * protocol into an AssessmentValue. The tests build devices through the AssessmentLab fixture,
 * change their settings, then read by a criteria index and sometimes by an entry key that picks
 * one element of a collection. An unset setting or an index without a row mostly reads as a value
 * holding nothing, while a malformed key or a row unfit for the object raises
 * AssessmentValueException. Two helpers turn that exception into a reason or a message to compare.
 * Devices must be fully set up before the read, because a value keeps the state it was read from.
 */
#include "AssessmentLab.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentUtility.h"
#include "assessment/AssessmentValueException.h"
#include "network/link/Confluo.h"
#include "network/packet/AccessList.h"
#include "network/port/EthernetInterface.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"

namespace kvtest {
namespace {

using kv::AssessmentUtility;
using kv::AssessmentValue;
using C = kv::AssessmentCriteria;
using Value = AssessmentValue;
using Reason = kv::AssessmentValueException::Reason;

class AssessmentReadTest : public AssessmentLab { };

// Runs the read and hands back the reason of the value error it raises. Exceptions of another type
// are not caught here, so they leave the helper and fail the test through the framework.
Reason reasonOf(const std::function<void()>& read)
{
    try {
        read();
    } catch (const kv::AssessmentValueException& e) {
        return e.getReason();
    }
    // The failure has to be recorded before returning, because the fallback ERROR is also what
    // many callers expect. Without it, a read that returned normally would pass those checks.
    ADD_FAILURE() << "no value error";
    return Reason::ERROR;
}

TEST_F(AssessmentReadTest, DeviceTablesByModel)
{
    auto& s3550 = add<kv::Switch3550>();
    auto& s2950 = add<kv::Switch2950>();
    auto& router = add<kv::Router2600>();
    auto& host = add<kv::Host>();
    s3550.setIpRouting(true);
    // With the register removed from the startup configuration, its row is expected to read -99
    // and not an empty value.
    router.getStartupConfig()->remove(QString(kv::Node::CONFIG_REGISTER));
    // Two absent settings that read differently: without this one the encryption row gives false,
    // while without the vty login entry the next line removes, the vty row gives none.
    run(router).remove(QString(kv::Node::PASSWORD_ENCRYPTION));
    run(router).remove(QString(kv::Node::LINE_VTY_LOGIN));
    run(router).put(QString(kv::Node::HOSTNAME), QStringLiteral("R1"));
    run(router).putPassword(QString(kv::Node::ENABLE_SECRET), kv::Password(QStringLiteral("class")));
    host.getE00Interface()->getIPConfig().setIPAddress(ip("10.0.0.5"), ip("255.0.0.0"));
    s2950.getIPConfig().setIPAddress(ip("10.0.0.2"), ip("255.0.0.0"));

    // The index is looked up in the table of the device's own model, so one number can mean
    // different settings on different devices, and a row meant for one model may read as none on
    // another.
    struct Case {
        kv::Node* device;
        int idx;
        Value expected;
    };
    // A default-constructed value holds nothing. It is the expected result for unset settings, for
    // indexes without a row and for a null device.
    const Value none;
    // Absence takes several forms here. An unset gateway is none, but a router without static NAT
    // gives an empty list, and the CDP hold row gives a pair of a flag and the hold time. The
    // integer casts fix whether an expected value is built from a 32-bit or a 64-bit number. The
    // secret is compared as a Password, not as plain text.
    const Case cases[] = {
        {&s3550, C::SWITCHES_3550_IP_ROUTING, true},
        {&s2950, C::SWITCHES_3550_IP_ROUTING, none},
        {&s2950, C::SWITCHES_2950_HOSTNAME, QStringLiteral("switch")},
        {&s2950, C::SWITCHES_2950_IP_ADDR_SUBMASK_ADDR, Value::List {ip("10.0.0.2"), ip("255.0.0.0")}},
        {&s2950, C::SWITCHES_2950_DEFGATE_ADDR, none},
        {&s2950, C::SWITCHES_2950_VTY_LOG, true},
        {&s2950, -1, none},
        {&router, C::ROUTER_2600_CONFIG_REG, static_cast<qint32>(-99)},
        {&router, 29, none},
        {&router, -1, none},
        {&router, C::ROUTER_2600_SERVICEPWD_ENCRYPT, false},
        {&router, C::ROUTER_2600_VTY_LOG, none},
        {&router, C::ROUTER_2600_CON_LOG, false},
        {&router, C::ROUTER_2600_HOSTNAME, QStringLiteral("R1")},
        {&router, C::ROUTER_2600_SECRET, kv::Password(QStringLiteral("class"))},
        {&router, C::ROUTER_2600_IP_SUBNETZERO, true},
        {&router, C::ROUTER_2600_CDPHOLD, Value::List {false, static_cast<qint64>(router.getCdpHoldtime())}},
        {&router, C::ROUTER_2600_NAT_IN_SOURCE_STATIC, Value::List {}},
        {&host, C::HOSTS_IP_ADDR, ip("10.0.0.5")},
        {&host, C::HOSTS_SUBMASK_ADDR, ip("255.0.0.0")},
        {&host, C::HOSTS_DEFGATE_ADDR, none},
        {&host, C::HOSTS_OBTAINIP_ADDR, false},
        {nullptr, 0, none},
    };
    // The last row has no device, so the failure message must test the pointer before asking for a
    // name.
    for (const Case& c : cases)
        EXPECT_EQ(AssessmentUtility::getValue(c.device, c.idx), c.expected)
            << (c.device ? c.device->getName().toStdString() : "none") << " " << c.idx;

    // Models without a table read none everywhere.
    auto& s4000 = add<kv::Switch4000>();
    auto& r3200 = add<kv::Router3200>();
    auto& wireless = add<kv::WirelessHost>();
    // The casts give the braced list a single element type; three different pointer types would
    // not compile here.
    for (kv::Node* other :
        {static_cast<kv::Node*>(&s4000), static_cast<kv::Node*>(&r3200), static_cast<kv::Node*>(&wireless)}) {
        // Starts at -1 to cover an index below any table, then runs through 29, which makes 31
        // reads per device.
        for (int idx = -1; idx < 30; ++idx)
            EXPECT_TRUE(AssessmentUtility::getValue(other, idx).isNone()) << other->getName().toStdString() << idx;
    }
}

TEST_F(AssessmentReadTest, CollectionsAreSnapshotsInTheDevicesOrder)
{
    auto& router = add<kv::Router2600>();
    auto& sw = add<kv::Switch2950>();
    run(router).getHostsTable().insert(QStringLiteral("web_server"), {ip("10.0.0.8"), ip("10.0.0.9")});
    router.getRunningConfig()->getNat()->addNatPool(
        QStringLiteral("pool_1"), ip("1.1.1.1"), ip("1.1.1.9"), ip("255.255.255.0"));
    // This static translation is what makes the NAT list below hold one element; the router in the
    // previous test, without one, gives an empty list.
    router.getRunningConfig()->getNat()->defineInsideTranslation(1, ip("10.0.0.1"), ip("1.1.1.1"));
    // The pointer is kept so that the test can change the router's own list after the value has
    // been read.
    kv::AccessList* list = router.createAccessList(10);
    list->addEntry(kv::AccessListEntry(true, ip("10.0.0.0"), ip("0.255.255.255")));
    sw.addVlan(5, QStringLiteral("sales"));

    // Read before the device is changed further down. The value maps the host name to its
    // addresses in the order they were inserted.
    const Value hosts = AssessmentUtility::getValue(&router, C::ROUTER_2600_IPHOSTS);
    EXPECT_EQ(hosts,
        Value(Value::Map {{QStringLiteral("web_server"), Value::AddressArray {ip("10.0.0.8"), ip("10.0.0.9")}}}));
    EXPECT_EQ(AssessmentUtility::getValue(&router, C::ROUTER_2600_NAT_POOL),
        Value(Value::Map {
            {QStringLiteral("pool_1"), Value::AddressArray {ip("1.1.1.1"), ip("1.1.1.9"), ip("255.255.255.0")}}}));
    const Value statics = AssessmentUtility::getValue(&router, C::ROUTER_2600_NAT_IN_SOURCE_STATIC);
    // Asking a value for a kind it does not hold raises a value error, so the kind is asserted
    // first and the test stops there with a clear failure.
    ASSERT_TRUE(statics.is<Value::List>());
    EXPECT_EQ(statics.as<Value::List>().size(), 1u);
    const Value lists = AssessmentUtility::getValue(&router, C::ROUTER_2600_ACCESS_LISTS);
    ASSERT_EQ(lists.as<Value::AccessLists>().size(), 1u);
    EXPECT_EQ(lists.as<Value::AccessLists>().front()->getEntries().size(), 1);
    // A snapshot: later changes to the device leave the value as read.
    run(router).getHostsTable().clear();
    // Empties the entries but keeps the list itself. If the value merely shared the router's
    // AccessList, the entry count checked below would drop from 1 to 0, so the copy has to reach
    // down to the entries.
    list->getEntries().clear();
    EXPECT_EQ(hosts.as<Value::Map>().size(), 1);
    EXPECT_EQ(lists.as<Value::AccessLists>().front()->getEntries().size(), 1);

    const Value vlans = AssessmentUtility::getValue(&sw, C::SWITCHES_2950_VLAN);
    ASSERT_TRUE(vlans.is<Value::Vlans>());
    EXPECT_EQ(vlans.as<Value::Vlans>().last().getName(), QStringLiteral("sales"));
    // The key is the device name, an underscore and the VLAN id. With it the read gives the name
    // of VLAN 5 alone in place of the whole collection.
    EXPECT_EQ(AssessmentUtility::getValue(&sw, C::SWITCHES_2950_VLAN, QStringLiteral("Switch 2950A_5")),
        Value(QStringLiteral("sales")));
    // An id that is not a number makes the key itself malformed, which is INVALID.
    EXPECT_EQ(
        reasonOf([&] { AssessmentUtility::getValue(&sw, C::SWITCHES_2950_VLAN, QStringLiteral("Switch 2950A_x")); }),
        Reason::INVALID);
    // Here the key is well formed but the switch has no VLAN 77, which is ERROR. Callers can thus
    // tell a bad key from a missing entry.
    EXPECT_EQ(
        reasonOf([&] { AssessmentUtility::getValue(&sw, C::SWITCHES_2950_VLAN, QStringLiteral("Switch 2950A_77")); }),
        Reason::ERROR);
}

TEST_F(AssessmentReadTest, PortAndSubInterfaceTables)
{
    auto& router = add<kv::Router2600>();
    auto& sw = add<kv::Switch1900>();
    // The cast is unchecked and holds because S0/0 is a serial port on this router; the clock rate
    // needs the derived type.
    auto* serial = static_cast<kv::SerialInterface*>(port(router, "S0/0"));
    kv::NodeInterface* fast = port(router, "F0/0");
    serial->setClockRate(64000);
    serial->getDlcis().insert(102);
    fast->setDescription(QStringLiteral("to lab"));
    // Reading this back gives the list of 1 and the key text; the leading 0 is not part of the
    // value.
    fast->setOspfMD5Key(0, 1, QStringLiteral("k3y"));
    // Ownership moves to the parent port, and the returned pointer is used from here on. The
    // parent is also passed to the constructor.
    auto* sub = fast->addSubInterface(std::make_unique<kv::SubInterface>(QStringLiteral("F0/0.10"), fast));
    sub->setVlanId(10);
    sub->getIPConfig().setIPAddress(ip("10.1.0.1"), ip("255.255.255.0"));

    struct Case {
        kv::NodeInterface* port;
        int idx;
        Value expected;
    };
    const Value none;
    // A port without an address still reads as a list of two empty values, so address and mask
    // keep their places, whereas an unset helper address or OSPF cost is plain none. Several rows
    // show the state of a port nobody configured: shut down, automatic duplex and speed, hdlc on
    // the serial port, VLAN 1 on the switch port.
    const Case cases[] = {
        {fast, C::PORT_DESCRIPTION, QStringLiteral("to lab")},
        {fast, C::PORT_SHUTDOWN, true},
        {fast, C::PORT_DUPLEXMODE, kv::PortDuplexMode::getAutoMode()},
        {fast, C::PORT_SPEED, QStringLiteral("auto")},
        {fast, C::PORT_IP_ADDR, Value::List {none, none}},
        {fast, C::PORT_NAT_INOUT, none},
        {fast, C::PORT_OSPF_AUTH, Value::List {static_cast<qint64>(1), QStringLiteral("k3y")}},
        {fast, C::PORT_OSPF_PRIORITY, none},
        {fast, C::PORT_HELPER_ADDR, none},
        {fast, C::PORT_OSPF_COST, none},
        {fast, C::PORT_ENCAPS_VLAN, none},
        {fast, C::PORT_ISIS_PRIORITYLEVEL1, static_cast<qint64>(64)},
        {serial, C::PORT_CLOCKRATE, static_cast<qint32>(64000)},
        {serial, C::PORT_ENCAPSULATION, QStringLiteral("hdlc")},
        {serial, C::PORT_FRAMEINT_DLCI, Value::List {static_cast<qint32>(102)}},
        {serial, C::PORT_FRAME_ROUTE, Value::List {}},
        {port(sw, "E0/1"), C::PORT_VLAN_MEMBERSHIP, static_cast<qint64>(1)},
        {serial, 36, none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssessmentUtility::getValue(c.port, c.idx), c.expected) << c.port->getName().toStdString() << c.idx;
    // Rows of one port kind refuse another kind.
    kv::NodeInterface* serialPort = serial;
    // The serial port goes in through its base pointer, because pairs deduced from different
    // pointer types could not share one list. These rows exist, but not for this kind of port, so
    // the answer is ERROR and not the none of an unset setting.
    for (const auto& row : {std::pair {serialPort, C::PORT_VLAN_MEMBERSHIP}, std::pair {serialPort, C::PORT_TRUNKMODE},
             std::pair {port(sw, "E0/1"), C::PORT_SPEED}, std::pair {fast, C::PORT_BANDWIDTH}})
        EXPECT_EQ(reasonOf([&] { AssessmentUtility::getValue(row.first, row.second); }), Reason::ERROR) << row.second;

    EXPECT_EQ(
        AssessmentUtility::getValue(sub, C::PORT_IP_ADDR), Value(Value::List {ip("10.1.0.1"), ip("255.255.255.0")}));
    // Only the VLAN id was set above, so ISL is the encapsulation a sub-interface reports without
    // being told one.
    EXPECT_EQ(AssessmentUtility::getValue(sub, C::PORT_ENCAPS_VLAN),
        Value(Value::List {QStringLiteral("ISL"), static_cast<qint64>(10)}));
    // A sub-interface gives one 64-bit number for its DLCI, 0 when unset, where the serial port
    // above gives a list of 32-bit numbers.
    EXPECT_EQ(AssessmentUtility::getValue(sub, C::PORT_FRAMEINT_DLCI), Value(static_cast<qint64>(0)));
    EXPECT_TRUE(AssessmentUtility::getValue(sub, C::PORT_SHUTDOWN).isNone());
}

TEST_F(AssessmentReadTest, ProtocolTablesAndPassivePorts)
{
    auto& router = add<kv::Router2600>();
    kv::IPProtocol* rip = router.getRipProtocol();
    // The first argument is the key under which the statement is stored, and the same text serves
    // as the entry when one network is read.
    rip->addNetworkStatement(QStringLiteral("10.0.0.0"), {ip("10.0.0.0"), std::nullopt, 0});
    // The RIP version comes from this flag in the router's running configuration and not from the
    // protocol object, so that row needs the router as an argument.
    router.getRunningConfig()->putBoolean(kv::Node::IS_RIP2_RUNNING, true);
    // Passive state is recorded on the port for one protocol. The OSPF row below therefore expects
    // four false flags although S0/1 is passive for RIP.
    port(router, "S0/1")->setPassive(rip, true);
    auto ospf = std::make_unique<kv::OspfProtocol>(&router, 1);
    const kv::OspfNetwork statement {ip("10.0.0.0"), ip("0.0.0.255"), 0};
    ospf->addNetworkStatement(statement.getKey(), {statement.networkNumber, statement.wildcardMask, 0});
    // Taken before the move on the next line, after which the unique_ptr is empty and the router
    // holds the protocol.
    kv::IPProtocol* ospfRaw = ospf.get();
    router.addOspfProtocol(std::move(ospf));
    router.createBgpProtocol(100);
    auto* bgp = static_cast<kv::BgpProtocol*>(router.getBgpProtocol());
    bgp->addNeighbor(ip("10.0.0.2"), 200);
    // Never added to the router; its rows are still read from the object itself.
    kv::EigrpProtocol eigrp(&router, 7);

    struct Case {
        kv::IPProtocol* protocol;
        int idx;
        QString entry;
        Value expected;
    };
    const Value none;
    const QString whole;
    // The entry decides the shape of the result. For RIP networks the whole setting is a map, a
    // known key gives its address and an unknown key gives none; for BGP neighbors the whole is a
    // map from address to 200, and one entry is a list of both. Passive ports give one flag per
    // port, with S0/1 in second place, or a single flag for a named port. Port names are
    // case-sensitive, so s0/1 reads false.
    const Case cases[] = {
        {rip, C::PROTOCOL_NETWORKS, QStringLiteral("10.0.0.0"), ip("10.0.0.0")},
        {rip, C::PROTOCOL_NETWORKS, QStringLiteral("11.0.0.0"), none},
        {rip, C::PROTOCOL_NETWORKS, whole, Value::Map {{QStringLiteral("10.0.0.0"), ip("10.0.0.0")}}},
        {rip, C::PROTOCOL_VERSION, whole, static_cast<qint64>(2)},
        {rip, C::PROTOCOL_DEFAULT_INFO_ORIG, whole, false},
        {rip, C::PROTOCOL_PASSIVE_PORTS, whole, Value::List {false, true, false, false}},
        {rip, C::PROTOCOL_PASSIVE_PORTS, QStringLiteral("S0/1"), true},
        {rip, C::PROTOCOL_PASSIVE_PORTS, QStringLiteral("s0/1"), false},
        {rip, C::PROTOCOL_PASSIVE_PORTS, QStringLiteral("E0/0"), false},
        {rip, C::PROTOCOL_VARIANCE, whole, none},
        {ospfRaw, C::PROTOCOL_NETWORKS, statement.getKey(), statement},
        {ospfRaw, C::PROTOCOL_PASSIVE_PORTS, whole, Value::List {false, false, false, false}},
        {&eigrp, C::PROTOCOL_VARIANCE, whole, static_cast<qint64>(1)},
        {&eigrp, C::PROTOCOL_BANDWIDTH_PERCENT, whole, static_cast<qint64>(50)},
        {&eigrp, C::PROTOCOL_HELLO_INTERVAL, whole, static_cast<qint64>(eigrp.getHelloInterval())},
        {&eigrp, C::PROTOCOL_DEFAULT_INFO_ORIG, whole, none},
        {bgp, C::PROTOCOL_BGP_SYNCH, whole, bgp->isSynchronization()},
        {bgp, C::PROTOCOL_BGP_NEIGHBOR, whole, Value::Map {{QStringLiteral("10.0.0.2"), static_cast<qint64>(200)}}},
        {bgp, C::PROTOCOL_BGP_NEIGHBOR, QStringLiteral("10.0.0.2"),
            Value::List {ip("10.0.0.2"), static_cast<qint64>(200)}},
        {nullptr, C::PROTOCOL_NETWORKS, whole, none},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssessmentUtility::getValue(c.protocol, c.idx, c.entry, &router), c.expected)
            << c.idx << " " << c.entry.toStdString();

    // Without a router the version and the passive ports cannot be read.
    EXPECT_EQ(reasonOf([&] { AssessmentUtility::getValue(rip, C::PROTOCOL_VERSION); }), Reason::ERROR);
    EXPECT_EQ(reasonOf([&] { AssessmentUtility::getValue(rip, C::PROTOCOL_PASSIVE_PORTS, QStringLiteral("F0/0")); }),
        Reason::ERROR);
    // The same read with F0/0 raises ERROR just above, but a lower-case name is answered with
    // false before a router is needed.
    EXPECT_EQ(AssessmentUtility::getValue(rip, C::PROTOCOL_PASSIVE_PORTS, QStringLiteral("s0/0")), Value(false));
    auto& sw = add<kv::Switch2950>();
    // A device that is given must be a router. With a switch, even the network statements, which
    // were added to the protocol itself, are refused.
    EXPECT_EQ(reasonOf([&] { AssessmentUtility::getValue(rip, C::PROTOCOL_NETWORKS, QString(), &sw); }), Reason::ERROR);
    // A neighbor entry has to be an address, so this text is a malformed key, unlike the unknown
    // RIP network above, which reads as none.
    EXPECT_EQ(reasonOf([&] { AssessmentUtility::getValue(bgp, C::PROTOCOL_BGP_NEIGHBOR, QStringLiteral("nobody")); }),
        Reason::INVALID);

    kv::IsisProtocol isis(&router);
    isis.addNET(ip("0.0.0.49"), ip("0.0.0.1"), ip("0.0.0.0"));
    // The key is taken from the protocol so that the test does not depend on how addNET composes
    // it.
    const QString net = isis.getNets().firstKey();
    const Value entry = AssessmentUtility::getValue(&isis, C::PROTOCOL_ISIS_NET, net);
    ASSERT_TRUE(entry.is<Value::List>());
    // The value regroups the arguments of addNET: the first and third form one pair, and the
    // second stands in another pair without a partner.
    EXPECT_EQ(entry.as<Value::List>().at(0), Value(Value::AddressArray {ip("0.0.0.49"), ip("0.0.0.0")}));
    EXPECT_EQ(entry.as<Value::List>().at(1), Value(Value::AddressArray {ip("0.0.0.1"), std::nullopt}));
    // An unknown key does not raise an error. The result is still a list, with an empty value in
    // first place.
    EXPECT_TRUE(AssessmentUtility::getValue(&isis, C::PROTOCOL_ISIS_NET, QStringLiteral("9.9.9.9/0.0.0.0"))
                    .as<Value::List>()
                    .at(0)
                    .isNone());
    EXPECT_EQ(AssessmentUtility::getValue(&isis, C::PROTOCOL_ISIS_LEVEL), Value(static_cast<qint32>(0)));
}

// Access-list entry keys: device key, list id, type, then twelve entry fields.
TEST_F(AssessmentReadTest, AccessListEntryFromItsKey)
{
    auto& router = add<kv::Router2600>();
    // The router has no access list in this test, so the entry returned is built from the key text
    // alone.
    const auto entryOf = [&](const QString& key) {
        return AssessmentUtility::getValue(&router, C::ROUTER_2600_ACCESS_LISTS, key)
            .as<std::shared_ptr<kv::AccessListEntry>>();
    };
    struct Case {
        QString fields;
        QString port;
        QString protocol;
    };
    // Only the last field, the port, varies. Names come out in lower case, 80 becomes www and
    // FTP-DATA becomes ftp, while 443 and 8080 stay numbers. NULL in capitals means no port.
    const Case cases[] = {
        {QStringLiteral("Telnet"), QStringLiteral("telnet"), QStringLiteral("tcp")},
        {QStringLiteral("80"), QStringLiteral("www"), QStringLiteral("tcp")},
        {QStringLiteral("8080"), QStringLiteral("8080"), QStringLiteral("tcp")},
        {QStringLiteral("443"), QStringLiteral("443"), QStringLiteral("tcp")},
        {QStringLiteral("FTP-DATA"), QStringLiteral("ftp"), QStringLiteral("tcp")},
        {QStringLiteral("NULL"), QString(), QStringLiteral("tcp")},
    };
    for (const Case& c : cases) {
        // After the device, list 101 and type 2 come permit, source and its mask, destination and
        // its mask, protocol, five flags and the port: twelve fields. The third flag is the
        // established one. TRUE, NULL and TCP show that letter case does not matter.
        const auto entry = entryOf(QStringLiteral("Router 2600A_101_2_TRUE_10.0.0.0_0.0.0.255_NULL_null_TCP_false_"
                                                  "false_true_false_false_")
            + c.fields);
        EXPECT_EQ(entry->getPort().value_or(QString()), c.port) << c.fields.toStdString();
        EXPECT_EQ(entry->getProtocol(), c.protocol);
        EXPECT_TRUE(entry->isPermit());
        EXPECT_EQ(entry->getSourceAddress(), ip("10.0.0.0"));
        EXPECT_FALSE(entry->getDestAddress().has_value());
        EXPECT_FALSE(entry->getDestinationMask().has_value());
        EXPECT_TRUE(entry->isEstablished());
        EXPECT_FALSE(entry->isEchoReply());
    }
    // A named list whose name holds "_" still reads its entry fields from the end.
    const auto named = entryOf(
        QStringLiteral("Router 2600A_web_in_2_false_null_null_10.0.0.9_0.0.0.0_ip_false_true_false_true_false_null"));
    // Splitting this key at underscores gives 16 pieces where list 101 gave 15, because web_in
    // counts as two. Counting the twelve fields from the end keeps false as the permit field.
    EXPECT_FALSE(named->isPermit());
    EXPECT_EQ(named->getDestAddress(), ip("10.0.0.9"));
    EXPECT_TRUE(named->isDestinationHost());
    EXPECT_TRUE(named->isEchoReply());
    // The first key has one entry field in place of twelve; the second has the full number, but
    // its source is x.0.0.0.
    for (const QString& bad : {QStringLiteral("Router 2600A_1_1_true"),
             QStringLiteral("Router 2600A_1_1_true_x.0.0.0_null_null_null_ip_f_f_f_f_f_null")})
        EXPECT_EQ(reasonOf([&] { entryOf(bad); }), Reason::INVALID) << bad.toStdString();
}

// A setting kept in another form than its device reads it in (a host name as
// a password, a VTP password as one) is a value error that names the device
// and the setting, never a library's failure; the template leaves it out.
TEST_F(AssessmentReadTest, ASettingOfAnotherFormIsAValueErrorNamingTheDeviceAndTheSetting)
{
    auto& sw = add<kv::Switch2950>();
    run(sw).put(QString(kv::Node::VTP_PASSWORD), kv::ConfigValue(kv::Password(QStringLiteral("vtppw"))));
    auto& router = add<kv::Router2600>();
    run(router).put(QString(kv::Node::HOSTNAME), kv::ConfigValue(kv::Password(QStringLiteral("Gate"))));
    // Like reasonOf, but gives the message. It records no failure itself: the fallback text names
    // neither device nor setting, so the checks below fail on it.
    const auto messageOf = [](const auto& read) {
        try {
            read();
        } catch (const kv::AssessmentValueException& e) {
            return e.getMessage();
        }
        return QStringLiteral("no value error");
    };
    const QString vtp = messageOf([&] { AssessmentUtility::getValue(&sw, C::SWITCHES_2950_VTP_PWD); });
    EXPECT_TRUE(vtp.contains(sw.getName()) && vtp.contains(QLatin1String("VTP"))) << vtp.toStdString();
    const QString host = messageOf([&] { AssessmentUtility::getValue(&router, C::ROUTER_2600_HOSTNAME); });
    EXPECT_TRUE(host.contains(router.getName()) && host.contains(QLatin1String("Hostname"))) << host.toStdString();
    // The network still holds both ill-formed settings, so building the criteria must get past
    // their value errors and keep the rest.
    const C criteria(network.get());
    EXPECT_FALSE(criteria.getCriteria().isEmpty());
    // The conversion alone knows neither device nor setting and reports this general text, so the
    // names in the messages above have to be added by the read.
    EXPECT_EQ(messageOf([] { Value(true).as<QString>(); }), QStringLiteral("A value is not of the kind its setting holds."));
}

}  // namespace
}  // namespace kvtest
