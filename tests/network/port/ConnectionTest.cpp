/*
 * Cables test devices together and checks what a connection works out from its two ends: name,
 * identifier, colour, clocking side and trunk state. It also covers what plugging in a cable sets
 * off on a switch, namely learning the MAC address of the other end and enforcing port security.
 * Each test builds its own network, so device letters start again at A and no learned address
 * carries over.
 */
#include "network/port/Connection.h"

#include "network/testkit/TestNetwork.h"

#include <gtest/gtest.h>

using kv::Connection;
using kv::FastEthernetInterface;
using kvtest::TestDevice;
using kvtest::TestNetworkBuilder;

namespace {
// Returns null when the port does not exist or is of another type. Callers use the result
// unchecked, so the name has to be that of a Fast Ethernet port.
FastEthernetInterface* fast(TestDevice& d, const char* name)
{
    return dynamic_cast<FastEthernetInterface*>(d.getInterface(QString::fromLatin1(name)));
}
}  // namespace

TEST(ConnectionTest, NameColourAndMacLearning)
{
    TestNetworkBuilder b;
    TestDevice& r = b.router();
    TestDevice& sw = b.switch2950();
    // Set before cabling, because the switch learns the address when the cable is connected. The
    // three parts appear in the table as "0010.0020.0030".
    r.setMACAddress(kv::MacAddress(0x10, 0x20, 0x30));
    auto cable = b.cable(r, "F0/0", sw, "F0/1");
    EXPECT_EQ(cable->getName(), QStringLiteral("2600 RouterAF0/0"));
    EXPECT_EQ(cable->getColor(), Connection::GREEN);
    EXPECT_FALSE(cable->isPending());
    const auto& table = sw.getRunningConfig()->getMacAddressTable();
    ASSERT_TRUE(table.contains(QStringLiteral("0010.0020.0030")));
    const auto& entry = *table.find(QStringLiteral("0010.0020.0030"));
    EXPECT_TRUE(entry.isDynamic());
    EXPECT_EQ(entry.getDestinationPort(), QStringLiteral("F0/1"));
    EXPECT_EQ(entry.getVlan(), 1);
    EXPECT_EQ(cable->getIdentifier(), QStringLiteral("2600 Router AF0/0 2950 Switch A"));
    // Cabled from the switch this time, yet the identifier still names the router first, so it
    // does not depend on which end the cable was started from.
    auto reversed = b.cable(sw, "F0/2", r, "F0/1");
    EXPECT_EQ(reversed->getIdentifier(), QStringLiteral("2600 Router AF0/1 2950 Switch A"));
    EXPECT_EQ(cable->getOtherEnd(&r), sw.getInterface(QStringLiteral("F0/1")));
    EXPECT_EQ(cable->getOtherEnd(&sw), r.getInterface(QStringLiteral("F0/0")));
    TestDevice& stranger = b.host();
    EXPECT_EQ(cable->getOtherEnd(&stranger), nullptr);
    EXPECT_FALSE(cable->isContainsAddress(kvtest::ip("10.0.0.1")));
    // The address is added after cabling and is still found, so the lookup reads the ports'
    // current state.
    b.address(sw, "F0/1", "10.0.0.1", "255.0.0.0");
    EXPECT_TRUE(cable->isContainsAddress(kvtest::ip("10.0.0.1")));
}

TEST(ConnectionTest, CrossoverCablesAreWhite)
{
    TestNetworkBuilder b;
    TestDevice& r1 = b.router();
    TestDevice& r2 = b.router();
    TestDevice& h1 = b.host();
    TestDevice& h2 = b.host();
    TestDevice& s1 = b.switch2950();
    TestDevice& s2 = b.switch2950();
    EXPECT_EQ(b.cable(r1, "F0/0", r2, "F0/0")->getColor(), Connection::WHITE);
    EXPECT_EQ(b.cable(h1, "E0/0", h2, "E0/0")->getColor(), Connection::GREEN);
    EXPECT_EQ(b.cable(s1, "F0/1", s2, "F0/1")->getColor(), Connection::WHITE);
    EXPECT_EQ(b.cable(r1, "F0/1", h1, "E0/0")->getColor(), Connection::WHITE);
    auto serial = b.cable(r1, "S0/0", r2, "S0/0");
    EXPECT_EQ(serial->getColor(), Connection::RED);
    EXPECT_TRUE(serial->isSerial());
    // The clocking side is the port the cable was started from, here r1.
    EXPECT_EQ(serial->getClockingInterface(), r1.getInterface(QStringLiteral("S0/0")));
}

TEST(ConnectionTest, ACableToItsOwnStartIsRefused)
{
    TestNetworkBuilder b;
    TestDevice& r = b.router();
    kv::NodeInterface* port = r.getInterface(QStringLiteral("F0/0"));
    auto cable = port->createConnection(&r);
    // A cable with only its starting port is pending. The refused destination below must leave it
    // in that state, with no second end half set.
    EXPECT_TRUE(cable->isPending());
    try {
        cable->setDestination(&r, port);
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "This connection already exists");
    }
    EXPECT_TRUE(cable->isPending());
    EXPECT_THROW(Connection(Connection::DCE, &r, port), std::invalid_argument);
}

TEST(ConnectionTest, TrunkModesMustAgreeBothWays)
{
    // Desirable forms a trunk with Auto, but Auto with Auto does not, as neither side asks for
    // one. Nonegotiate works only with On or with itself among the pairs listed, and Off blocks
    // even On.
    const struct {
        const char* a;
        const char* b;
        bool active;
    } cases[] = {
        {"Desirable", "Desirable", true}, {"Auto", "Auto", false},       {"Auto", "Nonegotiate", false},
        {"Nonegotiate", "Auto", false},   {"On", "Nonegotiate", true},    {"Nonegotiate", "Nonegotiate", true},
        {"Off", "On", false},             {"Desirable", "Auto", true},   {"Desirable", "Nonegotiate", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + "/" + c.b);
        TestNetworkBuilder b;
        TestDevice& s1 = b.switch2950();
        TestDevice& s2 = b.switch2950();
        fast(s1, "F0/1")->setTrunkMode(QString::fromLatin1(c.a));
        fast(s2, "F0/1")->setTrunkMode(QString::fromLatin1(c.b));
        auto cable = b.cable(s1, "F0/1", s2, "F0/1");
        EXPECT_EQ(cable->isActiveTrunk(), c.active);
        EXPECT_EQ(cable->isInactiveTrunk(), !c.active);
        // The modes are passed in swapped order, which checks that the rule is symmetric and
        // agrees with the cabled result.
        EXPECT_EQ(Connection::areTrunkModesCompatible(QString::fromLatin1(c.b), QString::fromLatin1(c.a)), c.active);
    }
    TestNetworkBuilder b;
    TestDevice& sw = b.switch2950();
    TestDevice& r = b.router();
    // Towards a router the switch port's mode does not count: the trunk is active even with Off.
    fast(sw, "F0/1")->setTrunkMode(QStringLiteral("Off"));
    auto cable = b.cable(sw, "F0/1", r, "F0/0");
    EXPECT_TRUE(cable->isActiveTrunk());
    EXPECT_FALSE(cable->isInactiveTrunk());
    TestDevice& h = b.host();
    EXPECT_FALSE(b.cable(h, "E0/0", sw, "F0/2")->isActiveTrunk());
}

// The first host's address fills the single secure slot. Removing its cable does not free that
// slot, so the second host counts as one address too many, which shuts the port down and records
// one violation.
TEST(ConnectionTest, SecurePortShutsDownOnTheSecondAddress)
{
    TestNetworkBuilder b;
    TestDevice& sw = b.switch2950();
    TestDevice& h1 = b.host();
    TestDevice& h2 = b.host();
    kv::NodeInterface* port = sw.getInterface(QStringLiteral("F0/1"));
    port->setSecurityEnabled(true);
    port->setMaximumSecureAddresses(1);
    b.cable(h1, "E0/0", sw, "F0/1");
    EXPECT_EQ(port->getSecureMACAddresses().size(), 1u);
    EXPECT_FALSE(port->isShutDown());
    port->removeConnection();
    b.cable(h2, "E0/0", sw, "F0/1");
    EXPECT_TRUE(port->isShutDown());
    EXPECT_EQ(port->getSecurityViolations(), 1);
}
