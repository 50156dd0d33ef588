/*
 * Exercises what devices have in common: naming, host table, ports, Telnet sessions, listeners,
 * copying and subnet lookup. Tests that need a network take devices from a TestNetworkBuilder,
 * which also sets addresses and cables, and then call the device directly; others use a loose
 * TestDevice. The Telnet test is one long sequence in which later steps rely on the sessions left
 * by earlier ones, so its calls cannot be reordered freely.
 */
#include "network/device/AbstractNode.h"

#include "network/device/Debugger.h"
#include "network/NetworkResources.h"
#include "network/testkit/TestNetwork.h"

#include <gtest/gtest.h>

using kv::NodeModel;
using kv::TelnetEvent;
using kvtest::ip;
using kvtest::TestDevice;
using kvtest::TestNetworkBuilder;

TEST(AbstractNodeTest, NamesTextFormAndEquality)
{
    TestDevice router(NodeModel::Router2600, QStringLiteral("2600 Router"));
    EXPECT_EQ(router.toString(), QStringLiteral("2600 Router"));
    router.setId(QStringLiteral("C"));
    EXPECT_EQ(router.getName(), QStringLiteral("2600 Router C"));
    EXPECT_EQ(router.toString(), QStringLiteral("2600 Router Cchanged=false"));

    TestDevice padded(NodeModel::Router2600, QStringLiteral(" 2600 Router "));
    padded.setId(QStringLiteral("C"));
    TestDevice sw(NodeModel::Switch2950, QStringLiteral("2950 Switch"));
    sw.setId(QStringLiteral("C"));
    TestDevice noId(NodeModel::Router2600, QStringLiteral("2600 Router"));
    // Spaces around the name do not count for equality, but an id missing on either side does.
    EXPECT_TRUE(padded.equals(&router));
    EXPECT_FALSE(sw.equals(&router));
    EXPECT_FALSE(noId.equals(&router));
    EXPECT_FALSE(router.equals(&noId));
    EXPECT_EQ(router.getConnectionDisplayOffsets(), QPoint(5, 29));
}

TEST(AbstractNodeTest, HostTable)
{
    TestNetworkBuilder b;
    TestDevice& r = b.router();
    r.addHost(QStringLiteral("lab"), {ip("10.0.0.1"), ip("10.0.0.2")});
    // Only the listed addresses are taken out; the entry itself goes when its last address does.
    r.removeHost(QStringLiteral("lab"), {ip("10.0.0.1")});
    EXPECT_EQ(*r.resolveHostName(QStringLiteral("lab")), (QList<kv::Address>{ip("10.0.0.2")}));
    r.removeHost(QStringLiteral("nobody"), {ip("10.0.0.2")});
    r.removeHost(QStringLiteral("lab"), {ip("10.0.0.2")});
    EXPECT_FALSE(r.resolveHostName(QStringLiteral("lab")).has_value());
    // A failed lookup leaves its message with the network. There is just one, so removing from the
    // unknown name above recorded nothing.
    EXPECT_EQ(b.network().getSleuthixMessages(),
              (QStringList{kv::NetworkResources::getInstance().get(QStringLiteral("noresolution"))}));

    // Outside a network nothing is recorded, and nothing fails.
    TestDevice loose(NodeModel::Host, QStringLiteral("Host"));
    EXPECT_FALSE(loose.resolveHostName(QStringLiteral("x")).has_value());
    loose.setErrorMsg(QStringLiteral("noconnect"));
    loose.addPort(QStringLiteral("E0/0"));
    loose.notifyNetworkChanged(loose.getInterface(QStringLiteral("E0/0")));
    // The device marks itself changed even without a network around it.
    EXPECT_TRUE(loose.hasChanged());
    EXPECT_THROW(loose.notifyNetworkChanged(nullptr), std::invalid_argument);
}

// The part before the dot names the parent port, which must exist: F9/9.1 fails, and so does F0/0,
// which has no dot. A second request for the same name returns the first object. The starting VLAN
// depends on the device, 0 on the router and 1 on the switch.
TEST(AbstractNodeTest, SubInterfacesAreMadeOnceWithTheDevicesVlan)
{
    TestNetworkBuilder b;
    TestDevice& r = b.router();
    TestDevice& sw = b.switch2950();
    kv::SubInterface* sub = r.getOrCreateSubInterface(QStringLiteral("F0/0.10"));
    EXPECT_EQ(sub->getVlanId(), 0);
    EXPECT_EQ(sub->getTrunkEncapsulation(), QStringLiteral("ISL"));
    EXPECT_EQ(sub->getParent(), r.getInterface(QStringLiteral("F0/0")));
    EXPECT_EQ(r.getOrCreateSubInterface(QStringLiteral("F0/0.10")), sub);
    EXPECT_EQ(sw.getOrCreateSubInterface(QStringLiteral("F0/1.5"))->getVlanId(), 1);
    EXPECT_THROW(r.getOrCreateSubInterface(QStringLiteral("F0/0")), std::invalid_argument);
    EXPECT_THROW(r.getOrCreateSubInterface(QStringLiteral("F9/9.1")), std::invalid_argument);
}

// The debugger is kept after the first call, so later calls return the same object, and it starts
// switched off.
TEST(AbstractNodeTest, EveryDeviceMakesItsIpPacketDebuggerOnce)
{
    TestNetworkBuilder b;
    TestDevice& sw = b.switch2950();
    kv::IpPacketDebugger& first = sw.getIpPacketDebugger();
    EXPECT_EQ(&sw.getIpPacketDebugger(), &first);
    EXPECT_FALSE(first.isDebugRunning());
}

// The calling router holds a session and the called one a user, and each stores the other's
// number. Both ends must change together, so a switch, exit or disconnect at one end is also
// checked at the other.
TEST(AbstractNodeTest, TelnetSessionsPairWithVtyUsers)
{
    TestNetworkBuilder b;
    TestDevice& r1 = b.router();
    TestDevice& r2 = b.router();
    b.address(r1, "F0/0", "10.0.0.1", "255.255.255.0").address(r2, "F0/0", "10.0.0.2", "255.255.255.0");
    b.cable(r1, "F0/0", r2, "F0/0");
    kvtest::RecordingTelnetListener listener;
    r1.addTelnetListener(&listener);
    r1.addTelnetListener(&listener);  // held once

    ASSERT_EQ(r1.telnet(ip("10.0.0.2"), QStringLiteral("far")), &r2);
    // This handle follows the live session, so checks further down see the effects of later calls.
    auto session = r1.getTelnetSessions().getSession(1);
    ASSERT_TRUE(session);
    EXPECT_TRUE(session->isActive());
    EXPECT_EQ(session->getUserId(), 1);
    EXPECT_EQ(session->getHost(), QStringLiteral("far"));
    auto user = r2.getTelnetUsers().getUser(1);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->getSessionId(), 1);
    EXPECT_EQ(user->getLine(), QStringLiteral("vty"));
    EXPECT_TRUE(user->isActive());
    EXPECT_EQ(user->getLocation(), ip("10.0.0.1"));
    EXPECT_EQ(listener.types, (QList<int>{TelnetEvent::TELNET}));

    // The new session takes over as the active one; the first goes idle but stays open.
    ASSERT_EQ(r1.telnet(ip("10.0.0.2")), &r2);
    EXPECT_TRUE(r1.getTelnetSessions().getSession(2)->isActive());
    EXPECT_FALSE(session->isActive());
    EXPECT_TRUE(r2.getTelnetUsers().getUser(2)->isActive());

    r1.switchTelnetSession(1);
    EXPECT_TRUE(session->isActive());
    EXPECT_TRUE(user->isActive());
    // Back to session 2, so that the exit below ends that one.
    r1.switchTelnetSession(2);

    // Called on the far side: it drops user 2 there and session 2 on the caller, and pair 1
    // becomes active again. The last id stays 2 although that session is gone.
    r2.exitTelnetSession();
    EXPECT_EQ(r2.getTelnetUsers().getSize(), 1);
    EXPECT_EQ(r1.getTelnetSessions().getSize(), 1);
    EXPECT_TRUE(session->isActive());
    EXPECT_TRUE(user->isActive());
    EXPECT_EQ(r1.getTelnetSessions().getLastId(), 2);

    // Numbers without a session are ignored; the event list below holds just one DISCONNECT.
    r1.disconnectTelnetSession(0);
    r1.disconnectTelnetSession(9);
    EXPECT_EQ(r1.getTelnetSessions().getSize(), 1);
    r1.disconnectTelnetSession(1);
    EXPECT_EQ(r2.getTelnetUsers().getSize(), 0);
    EXPECT_EQ(listener.types, (QList<int>{TelnetEvent::TELNET, TelnetEvent::TELNET, TelnetEvent::SWITCH,
                                          TelnetEvent::SWITCH, TelnetEvent::DISCONNECT}));
    EXPECT_EQ(listener.sessions.last(), 1);

    // Removing all listeners forgets every session and user.
    ASSERT_EQ(r1.telnet(ip("10.0.0.2")), &r2);
    r1.removeTelnetListener(nullptr);
    EXPECT_EQ(r1.getTelnetSessions().getSize(), 0);
    EXPECT_EQ(r1.getTelnetSessions().getLastId(), 1);
}

TEST(AbstractNodeTest, PropertyChangesReachListenersInOrderEvenWhenEqual)
{
    TestDevice device(NodeModel::Host, QStringLiteral("Host"));
    kvtest::RecordingPropertyListener first, second;
    device.addPropertyChangeListener(&first);
    device.addPropertyChangeListener(&second);
    // A listener added twice hears each change twice, and removing it takes out one registration,
    // hence 2 events here and 3 after the next change.
    device.addPropertyChangeListener(&first);
    device.firePropertyChange(QStringLiteral("X"), kv::ConfigValue(1), kv::ConfigValue(1));
    EXPECT_EQ(first.events.size(), 2u);
    EXPECT_EQ(second.events.size(), 1u);
    EXPECT_EQ(first.events[0].source, &device);
    device.removePropertyChangeListener(&first);
    device.firePropertyChange(QStringLiteral("X"), kv::ConfigValue(1), kv::ConfigValue(2));
    EXPECT_EQ(first.events.size(), 3u);
    EXPECT_THROW(device.firePropertyChange(nullptr, QStringLiteral("X"), {}, {}), std::invalid_argument);

    device.setHttpServer(true);
    EXPECT_TRUE(device.isHttpServer());
    device.getRunningConfig()->putPassword(kv::Node::ENABLE_SECRET, kv::Password(QStringLiteral("a")));
    // Turning encryption on also converts a password stored before.
    device.encryptPasswords(true);
    EXPECT_TRUE(device.getRunningConfig()->getPassword(kv::Node::ENABLE_SECRET)->isEncrypted());
}

// A copy keeps settings and addresses but not its place in a network: it has no id and no network,
// and its config store and ports point to the copy. Were they still bound to the original, changes
// to one device could reach the other.
TEST(AbstractNodeTest, CopyHasFreshStoresBoundToTheCopy)
{
    TestNetworkBuilder b;
    TestDevice& r = b.router();
    b.address(r, "F0/0", "10.0.0.1", "255.255.255.0");
    r.getRunningConfig()->put(kv::Node::HOSTNAME, QStringLiteral("R1"));
    auto copy = r.copy();
    EXPECT_FALSE(copy->getId().has_value());
    EXPECT_EQ(copy->getNetwork(), nullptr);
    EXPECT_EQ(copy->getRunningConfig()->getNode(), copy.get());
    EXPECT_EQ(copy->getRunningConfig()->getString(kv::Node::HOSTNAME), QStringLiteral("R1"));
    ASSERT_EQ(copy->getInterfaces().size(), 4);
    kv::NodeInterface* port = copy->getInterface(QStringLiteral("F0/0"));
    EXPECT_EQ(port->getNode(), copy.get());
    EXPECT_EQ(port->getIPConfig().getIPAddress(), ip("10.0.0.1"));
    EXPECT_NE(port, r.getInterface(QStringLiteral("F0/0")));
}

TEST(AbstractNodeTest, DestinationSubnetAcrossTheLink)
{
    TestNetworkBuilder b;
    TestDevice& r1 = b.router();
    TestDevice& r2 = b.router();
    TestDevice& h = b.host();
    b.address(r1, "F0/0", "10.0.0.1", "255.255.255.0").address(r2, "F0/0", "10.0.0.2", "255.255.0.0");
    b.cable(r1, "F0/0", r2, "F0/0");
    kv::NodeInterface* port = r1.getInterface(QStringLiteral("F0/0"));
    const auto mask = ip("255.255.255.0");
    EXPECT_EQ(r1.getDestinationSubnet(port, ip("10.0.0.1"), mask), mask);
    EXPECT_EQ(r1.getDestinationSubnet(port, ip("10.0.0.9"), mask), ip("255.255.0.0"));
    EXPECT_FALSE(r1.getDestinationSubnet(r1.getInterface(QStringLiteral("F0/1")), ip("10.0.0.9"), mask));
    EXPECT_FALSE(h.getDestinationSubnet(h.getInterface(QStringLiteral("E0/0")), ip("10.0.0.9"), mask));
}
