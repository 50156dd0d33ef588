/*
 * Checks how an assessment item turns its text key, criteria index and data type into a value read
 * from a live network. SetUp builds one lab in code, and the tests read from it through read and
 * refused, which make a fresh item for each call. The tests cover values found, values absent,
 * keys that cannot be understood, and an item that already carries its own value. Reading must
 * leave the network as it was, so one test looks at the router afterwards for processes or
 * sub-interfaces that a lookup might have created.
 */
#include "AssessmentLab.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentCriteriaItem.h"
#include "assessment/AssessmentValueException.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/OspfProtocol.h"

namespace kvtest {
namespace {

using C = kv::AssessmentCriteria;
using Item = kv::AssessmentCriteriaItem;
using Value = kv::AssessmentValue;
using Reason = kv::AssessmentValueException::Reason;

// One router A, 1900 switch A, 2950 switch A and host A, configured the way a
// student leaves them.
class AssessmentItemNetworkTest : public AssessmentLab {
protected:
    // The base SetUp installs the manual clock, so it has to run before any device is added.
    void SetUp() override
    {
        AssessmentLab::SetUp();
        router = &add<kv::Router2600>();
        s1900 = &add<kv::Switch1900>();
        s2950 = &add<kv::Switch2950>();
        host = &add<kv::Host>();
        host->getE00Interface()->getIPConfig().setIPAddress(ip("10.0.0.5"), ip("255.0.0.0"));
        // One password is stored for level 15 and one without a level. The tests find the second
        // under level 0, while level 7, which was not set, reads as none.
        run(*s1900).putPassword(QStringLiteral("ENABLE_PASSWORD_15"), kv::Password(QStringLiteral("top")));
        run(*s1900).putPassword(QStringLiteral("ENABLE_PASSWORD"), kv::Password(QStringLiteral("low")));
        kv::NodeInterface* fast = port(*router, "F0/0");
        fast->setDescription(QStringLiteral("lan"));
        // The port takes over the sub-interface, so the address has to be set through the returned
        // pointer; the unique_ptr is empty by then.
        auto* sub = fast->addSubInterface(std::make_unique<kv::SubInterface>(QStringLiteral("F0/0.10"), fast));
        sub->getIPConfig().setIPAddress(ip("10.10.0.1"), ip("255.255.255.0"));
        router->addRoute(ip("0.0.0.0"), ip("0.0.0.0"), ip("10.0.0.2"));
        // This port accounts for the single true in the whole passive-interface list that the
        // first test reads.
        port(*router, "S0/1")->setPassive(router->getRipProtocol(), true);
        // The process is filled in before it is handed over, because ospf is null after the move.
        // Number 1 is the one the PROTOCOL_OSPF keys name after the router.
        auto ospf = std::make_unique<kv::OspfProtocol>(router, 1);
        const kv::OspfNetwork statement {ip("10.0.0.0"), ip("0.0.0.255"), 0};
        ospf->addNetworkStatement(statement.getKey(), {statement.networkNumber, statement.wildcardMask, 0});
        router->addOspfProtocol(std::move(ospf));
    }

    // Reads one key through a new item. The hasValue check holds the item to a rule: a value read
    // from the network is returned but not stored in the item, so a later read would look at the
    // network again.
    Value read(const char* key, int idx, int dataType = C::DATA_TYPE_STRING, const char* label = "L")
    {
        const Item item(true, QString::fromLatin1(label), QString::fromUtf8(key), idx, dataType);
        const Value value = item.getValue(network.get());
        EXPECT_FALSE(item.hasValue()) << key;
        return value;
    }
    // Gives the reason for which a key was refused. If the read succeeds, the failure is recorded
    // first and ERROR is returned only to satisfy the signature, so a test expecting ERROR still
    // fails.
    Reason refused(const char* key, int idx)
    {
        try {
            read(key, idx);
        } catch (const kv::AssessmentValueException& e) {
            return e.getReason();
        }
        ADD_FAILURE() << key << " was read";
        return Reason::ERROR;
    }

    // The devices are handed to the network as unique_ptrs, so these pointers are borrowed and
    // good only until TearDown resets it.
    kv::Router2600* router = nullptr;
    kv::Switch1900* s1900 = nullptr;
    kv::Switch2950* s2950 = nullptr;
    kv::Host* host = nullptr;
};

TEST_F(AssessmentItemNetworkTest, ReadsTheSettingTheKeyNames)
{
    struct Case {
        const char* key;
        int idx;
        // The data type matters as much as the index: a hosts key read as an address gives the
        // address at its end, while one read as a string gives the name, or a map if the key stops
        // at the device.
        int dataType;
        Value expected;
    };
    const Value none;
    // Typed as qint64 so that the expected Value holds a 64-bit number. The config register row
    // casts to qint32 instead.
    const qint64 one = 1;
    // Device keys join type and label, as in Router 2600A, while port and protocol keys part them
    // with an underscore, as in Router 2600_A. EIGRP 9 and IGRP 9 do not exist on the router, yet
    // they read as 50 and 1 rather than as errors.
    const Case cases[] = {
        {"HostA", C::HOSTS_IP_ADDR, C::DATA_TYPE_ADDRESS, ip("10.0.0.5")},
        {"HostZ", C::HOSTS_IP_ADDR, C::DATA_TYPE_ADDRESS, none},
        {"Switch 1900A_false_15", C::SWITCHES_1900_LEVEL, C::DATA_TYPE_PASSWORD, kv::Password(QStringLiteral("top"))},
        {"Switch 1900A_false_0", C::SWITCHES_1900_LEVEL, C::DATA_TYPE_PASSWORD, kv::Password(QStringLiteral("low"))},
        {"Switch 1900A_false_7", C::SWITCHES_1900_LEVEL, C::DATA_TYPE_PASSWORD, none},
        {"Switch 2950A", C::SWITCHES_2950_HOSTNAME, C::DATA_TYPE_STRING, QStringLiteral("switch")},
        {"Switch 2950A_file_server_10.0.0.9", C::SWITCHES_2950_IPHOSTS, C::DATA_TYPE_ADDRESS, ip("10.0.0.9")},
        {"Switch 2950A_file_server", C::SWITCHES_2950_IPHOSTS, C::DATA_TYPE_STRING, QStringLiteral("file_server")},
        {"Router 2600A_web_10.0.0.8", C::ROUTER_2600_IPHOSTS, C::DATA_TYPE_ADDRESS, ip("10.0.0.8")},
        {"Router 2600A", C::ROUTER_2600_IPHOSTS, C::DATA_TYPE_STRING, Value::Map {}},
        {"Router 2600A_1.1.1.1_1.1.1.9_255.255.255.0_pool_one", C::ROUTER_2600_NAT_POOL, C::DATA_TYPE_NAT_POOL,
            Value::List {QStringLiteral("pool_one"), ip("1.1.1.1"), ip("1.1.1.9"), ip("255.255.255.0")}},
        {"Router 2600A_10.0.0.1_1.1.1.1", C::ROUTER_2600_NAT_IN_SOURCE_STATIC, C::DATA_TYPE_IP_MASK,
            Value::List {ip("10.0.0.1"), ip("1.1.1.1")}},
        {"Router 2600A_TRUE_1_Serial0/0", C::ROUTER_2600_NAT_IN_SOURCE_DYNAMIC, C::DATA_TYPE_LIST_LONG,
            Value::List {QStringLiteral("S0/0"), one}},
        {"Router 2600A_false_1_pool_x", C::ROUTER_2600_NAT_IN_SOURCE_DYNAMIC, C::DATA_TYPE_LONG_STRING,
            Value::List {one, QStringLiteral("pool_x")}},
        {"Router 2600A_1_p_q_false", C::ROUTER_2600_NAT_IN_DEST_DYNAMIC, C::DATA_TYPE_LONG_STRING,
            Value::List {one, QStringLiteral("p_q"), false}},
        {"Router 2600A_1_out_pool", C::ROUTER_2600_NAT_OUT_SOURCE_DYNAMIC, C::DATA_TYPE_LONG_STRING,
            Value::List {one, QStringLiteral("out_pool")}},
        {"Router 2600A_9.0.0.0/8", C::ROUTER_2600_DEFAULT_ROUTES, C::DATA_TYPE_DEFAULT_ROUTE, none},
        {"Router 2600A", C::ROUTER_2600_CONFIG_REG, C::DATA_TYPE_LIST, static_cast<qint32>(8450)},
        {"PORT_F0/0_Router 2600_A", C::PORT_DESCRIPTION, C::DATA_TYPE_STRING, QStringLiteral("lan")},
        {"PORT_F0/0.10_Router 2600_A", C::PORT_IP_ADDR, C::DATA_TYPE_IP_MASK,
            Value::List {ip("10.10.0.1"), ip("255.255.255.0")}},
        {"PORT_S0/0_Router 2600_A_102", C::PORT_FRAMEINT_DLCI, C::DATA_TYPE_LONG, static_cast<qint64>(102)},
        {"PORT_S0/0_Router 2600_A_100_200_S0/1", C::PORT_FRAME_ROUTE, C::DATA_TYPE_FRAME_RELAY_ROUTE,
            kv::FrameRelayRoute(100, 200, QStringLiteral("S0/1"))},
        {"PORT_S0/0_Router 2600_A", C::PORT_FRAME_ROUTE, C::DATA_TYPE_STRING, Value::List {}},
        {"PORT_E0/1_Switch 1900_A", C::PORT_VLAN_MEMBERSHIP, C::DATA_TYPE_LONG, one},
        {"PROTOCOL_RIP_Router 2600_A_S0/1", C::PROTOCOL_PASSIVE_PORTS, C::DATA_TYPE_BOOLEAN, true},
        {"PROTOCOL_OSPF_Router 2600_A_1_Networks_10.0.0.0/0.0.0.255", C::PROTOCOL_NETWORKS, C::DATA_TYPE_OSPF_NETWORK,
            kv::OspfNetwork {ip("10.0.0.0"), ip("0.0.0.255"), 0}},
        {"PROTOCOL_OSPF_Router 2600_A_1", C::PROTOCOL_DEFAULT_INFO_ORIG, C::DATA_TYPE_BOOLEAN, false},
        {"PROTOCOL_EIGRP_Router 2600_A_9", C::PROTOCOL_BANDWIDTH_PERCENT, C::DATA_TYPE_LONG, static_cast<qint64>(50)},
        {"PROTOCOL_IGRP_Router 2600_A_9", C::PROTOCOL_VARIANCE, C::DATA_TYPE_LONG, one},
        {"PROTOCOL_ISIS_Router 2600_A", C::PROTOCOL_ISIS_LEVEL, C::DATA_TYPE_LIST, none},
        {"PROTOCOL_NOPE_Router 2600_A", C::PROTOCOL_VARIANCE, C::DATA_TYPE_LONG, none},
        {"Network", C::NETWORK_HOST_CTR, C::DATA_TYPE_NONE, none},
    };
    // Each message carries the key, so a failed row can be told apart while the remaining rows
    // still run.
    for (const Case& c : cases)
        EXPECT_EQ(read(c.key, c.idx, c.dataType), c.expected) << c.key;

    // A parent's key ends with its label: it reads the whole setting.
    EXPECT_EQ(read("PROTOCOL_RIP_Router 2600_A_Protocol: Passive-Interfaces", C::PROTOCOL_PASSIVE_PORTS,
                  C::DATA_TYPE_STRING, "Protocol: Passive-Interfaces"),
        Value(Value::List {false, true, false, false}));
    EXPECT_EQ(read("Router 2600A", C::ROUTER_2600_DEFAULT_ROUTES).as<Value::Map>().keys(),
        QStringList {QStringLiteral("0.0.0.0/0")});
}

// A lookup that made missing processes on demand would change the very configuration being
// assessed, so the router is inspected after the reads.
TEST_F(AssessmentItemNetworkTest, ReadingCreatesNoProcessOrSubInterface)
{
    read("PROTOCOL_EIGRP_Router 2600_A_9", C::PROTOCOL_VARIANCE);
    read("PROTOCOL_IGRP_Router 2600_A_9", C::PROTOCOL_VARIANCE);
    read("PROTOCOL_OSPF_Router 2600_A_5", C::PROTOCOL_DEFAULT_INFO_ORIG);
    read("PROTOCOL_ISIS_Router 2600_A", C::PROTOCOL_ISIS_LEVEL);
    EXPECT_TRUE(router->getEigrpProtocols().empty());
    EXPECT_TRUE(router->getIgrpProtocols().empty());
    // The one process is number 1 from SetUp; reading number 5 must not add a second.
    EXPECT_EQ(router->getOspfProtocols().size(), 1u);
    EXPECT_EQ(run(*router).getIsisProtocol(), nullptr);
    // A missing sub-interface is refused with ERROR, unlike a missing routing process, whose
    // settings can still be read.
    EXPECT_EQ(refused("PORT_F0/0.5_Router 2600_A", C::PORT_IP_ADDR), Reason::ERROR);
    EXPECT_EQ(port(*router, "F0/0")->getSubInterface(QStringLiteral("F0/0.5")), nullptr);
}

// No router Q is in the lab and the second call passes no network at all, yet both give R9. The
// item's own value is therefore returned before key or network is needed.
TEST_F(AssessmentItemNetworkTest, PrescribedValueComesFirst)
{
    Item item(true, QStringLiteral("L"), QStringLiteral("Router 2600Q"), C::ROUTER_2600_HOSTNAME);
    item.resetValue(QStringLiteral("R9"));
    EXPECT_EQ(item.getValue(network.get()), Value(QStringLiteral("R9")));
    EXPECT_EQ(item.getValue(nullptr), Value(QStringLiteral("R9")));
}

// INVALID marks a key that cannot be taken apart, through a missing part or text such as 1x where
// a number belongs. ERROR marks a readable key whose target is not there, such as router Z, device
// type Gadget or port X9. Process numbers have limits too: 0 and 99999999999, which is beyond 32
// bits, are both INVALID.
TEST_F(AssessmentItemNetworkTest, MalformedKeysAreValueErrors)
{
    struct Case {
        const char* key;
        int idx;
        Reason reason;
    };
    const Case cases[] = {
        {"PORT_F0/0", C::PORT_DESCRIPTION, Reason::INVALID},
        {"PORT_F0/0_Router 2600", C::PORT_DESCRIPTION, Reason::INVALID},
        {"PORT_F0/0_Router 2600_Z", C::PORT_DESCRIPTION, Reason::ERROR},
        {"PORT_F0/0_Gadget_A", C::PORT_DESCRIPTION, Reason::ERROR},
        {"PORT_X9_Router 2600_A", C::PORT_DESCRIPTION, Reason::ERROR},
        {"PORT_S0/0_Router 2600_A_1x", C::PORT_FRAMEINT_DLCI, Reason::INVALID},
        {"PORT_S0/0_Router 2600_A_100_200", C::PORT_FRAME_ROUTE, Reason::INVALID},
        {"PROTOCOL_OSPF_Router 2600_A", C::PROTOCOL_NETWORKS, Reason::INVALID},
        {"PROTOCOL_OSPF_Router 2600_A_one", C::PROTOCOL_NETWORKS, Reason::INVALID},
        {"PROTOCOL_EIGRP_Router 2600_A_99999999999", C::PROTOCOL_VARIANCE, Reason::INVALID},
        {"PROTOCOL_EIGRP_Router 2600_A_0", C::PROTOCOL_VARIANCE, Reason::INVALID},
        {"PROTOCOL_RIP_Router 2600_Z", C::PROTOCOL_VERSION, Reason::ERROR},
        {"PROTOCOL_RIP", C::PROTOCOL_VERSION, Reason::INVALID},
        {"Router 2600A_1.1.1.1_x_255.255.255.0_p", C::ROUTER_2600_NAT_POOL, Reason::INVALID},
        {"Router 2600A_10.0.0.1", C::ROUTER_2600_NAT_IN_SOURCE_STATIC, Reason::INVALID},
        {"Router 2600A_false_one_p", C::ROUTER_2600_NAT_IN_SOURCE_DYNAMIC, Reason::INVALID},
        {"Router 2600A_10_1_true", C::ROUTER_2600_ACCESS_LISTS, Reason::INVALID},
        {"Switch 1900A_false", C::SWITCHES_1900_LEVEL, Reason::INVALID},
        {"Switch 2950A_host_1.2.3", C::SWITCHES_2950_IPHOSTS, Reason::INVALID},
        {"Switch 2950A_x", C::SWITCHES_2950_VLAN, Reason::INVALID},
    };
    for (const Case& c : cases) {
        // The hosts row is read as an address so that 1.2.3 has to parse as one; a string read
        // would not ask for that. The access list row likewise needs its own type, and the others
        // do with a string.
        const int dataType = c.idx == C::SWITCHES_2950_IPHOSTS ? C::DATA_TYPE_ADDRESS
            : c.idx == C::ROUTER_2600_ACCESS_LISTS             ? C::DATA_TYPE_ACL
                                                               : C::DATA_TYPE_STRING;
        try {
            // The item is built inside the try block, so a refusal counts whether it comes from
            // the constructor or from getValue.
            Item(true, QStringLiteral("L"), QString::fromUtf8(c.key), c.idx, dataType).getValue(network.get());
            ADD_FAILURE() << c.key << " was read";
        } catch (const kv::AssessmentValueException& e) {
            EXPECT_EQ(e.getReason(), c.reason) << c.key;
        }
    }
}

}  // namespace
}  // namespace kvtest
