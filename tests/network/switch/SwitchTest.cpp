/*
 * Drives whole switches through small cabled networks and checks what hosts, neighbouring switches
 * and the message log can observe. Tests on the SwitchNetwork fixture add devices to one shared
 * network, cable them by port name, set VLANs, trunk modes, priorities or VTP roles, and then
 * ping, hand over a packet or move the clock. Order counts: a VLAN or tree record has to exist
 * before a test dereferences it, and timed effects show only once the clock has been advanced.
 * Refusals are checked through the messages the network collects, which pile up until a test
 * clears them. The VLAN database test needs no network and works on one bare switch.
 */
#include "network/switch/Switch.h"

#include "network/port/EthernetInterface.h"
#include "network/device/Host.h"
#include "network/NetworkResources.h"
#include "network/OperationNotSupportedError.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "network/testkit/TestNetwork.h"
#include "util/Scheduler.h"

#include "network/testkit/ModelNetworkTest.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

using kv::Packet;
using kvtest::ip;

namespace {

// Takes the wording from the resource bundle by key, so expectations stay right when a message is
// reworded. An empty argument list means a plain lookup; otherwise the arguments are filled into
// the pattern in the order given.
QString text(const char* key, const QVariantList& args = {})
{
    auto& bundle = kv::NetworkResources::getInstance();
    return args.isEmpty() ? bundle.get(QString::fromLatin1(key))
                          : bundle.getFormattedString(QString::fromLatin1(key), args);
}

// Fixture for the tests that need a network. The helpers hand each device to add() as a unique_ptr
// and return a plain reference, so a test must not use that reference after network.remove() has
// been called on the device.
class SwitchNetwork : public kvtest::ModelNetworkTest {
protected:
    SwitchNetwork() : ModelNetworkTest(QStringLiteral("switches.pxm")) {}

    // Builds the spanning tree right after adding the switch, because most tests rely on its
    // records. RouterWalksEndOnLoopsAndGiveNoListWithoutRouters goes round this helper, since it
    // needs switches that have no VLANs yet.
    kv::Switch2950& add2950()
    {
        auto& s = add(std::make_unique<kv::Switch2950>());
        s.buildSpanningTree();
        return s;
    }
    // Without a gateway argument the host's default gateway is left unset, which matters for the
    // routing tests: such a host has no way to hand a packet to the switch for another subnet.
    kv::Host& addHost(const char* address, const char* mask, const char* gateway = nullptr)
    {
        auto& h = add(std::make_unique<kv::Host>());
        h.getE00Interface()->getIPConfig().setIPAddress(ip(address), ip(mask));
        if (gateway)
            h.getE00Interface()->getIPConfig().setDefaultGateway(ip(gateway));
        return h;
    }
    // Unplugs both ends. The far end is looked up before the near one lets go, since afterwards
    // the near port has no cable to find it by; a port with nothing at the other end is allowed.
    static void uncable(kv::Node& a, const char* pa)
    {
        kv::NodeInterface* port = a.getInterface(QString::fromLatin1(pa));
        kv::NodeInterface* far = port->getOtherEnd();
        port->removeConnection();
        if (far)
            far->removeConnection();
    }
    // Yields null when the port is missing or is not an Ethernet one. The callers dereference the
    // result at once, so pass only port names the model really has.
    static kv::EthernetInterface* eth(kv::Node& n, const char* port)
    {
        return dynamic_cast<kv::EthernetInterface*>(n.getInterface(QString::fromLatin1(port)));
    }
};

// ---- models ----

TEST_F(SwitchNetwork, ModelsHaveTheirPortsAndFactorySettings)
{
    // Holds a factory instead of a switch, so the table stays copyable and each switch is built
    // inside the loop, one at a time.
    struct Case {
        std::function<std::unique_ptr<kv::Switch>()> make;
        QString type;
        QStringList ports;
        bool cdp;
    };
    // Both bounds are included: names("E0/", 1, 12) gives E0/1 to E0/12, and with the two F0 ports
    // appended the 1900 is expected to have 14 ports.
    auto names = [](const char* prefix, int from, int to) {
        QStringList out;
        for (int i = from; i <= to; ++i)
            out << QString::fromLatin1(prefix) + QString::number(i);
        return out;
    };
    const Case cases[] = {
        {[] { return std::make_unique<kv::Switch1900>(); }, QStringLiteral("1900 Switch"),
         names("E0/", 1, 12) << QStringLiteral("F0/26") << QStringLiteral("F0/27"), true},
        {[] { return std::make_unique<kv::Switch2950>(); }, QStringLiteral("2950 Switch"), names("F0/", 1, 12), true},
        {[] { return std::make_unique<kv::Switch3550>(); }, QStringLiteral("3550 Switch"), names("F0/", 1, 10), true},
        {[] { return std::make_unique<kv::Switch4000>(); }, QStringLiteral("4000 Switch"), names("F0/", 1, 16), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.toStdString());
        auto sw = c.make();
        EXPECT_EQ(sw->getType(), c.type);
        QStringList ports;
        for (kv::NodeInterface* p : sw->getInterfaces())
            ports << p->getName();
        // List equality is sensitive to order, so this pins the sequence in which the ports are
        // handed out as well as their names.
        EXPECT_EQ(ports, c.ports);
        EXPECT_EQ(sw->isCdpRunning(), c.cdp);
        EXPECT_TRUE(sw->isVtpServer());
        EXPECT_EQ(sw->getVtpRevNumber(), 0);
        EXPECT_EQ(sw->getCdpTimer(), 60);
        EXPECT_EQ(sw->getCdpHoldtime(), 180);
        // One management address for the switch and every port.
        sw->getIPConfig().setIPAddress(ip("10.0.0.9"), ip("255.255.255.0"));
        for (kv::NodeInterface* p : sw->getInterfaces())
            EXPECT_EQ(p->getIPConfig().getIPAddress(), ip("10.0.0.9"));
    }
    // The 4000 refuses telnet and copying by throwing, whereas the 2950 returns null from a
    // refused telnet and leaves a message; callers have to be ready for both.
    kv::Switch4000 big;
    EXPECT_EQ(big.getRunningConfig()->getString(kv::Node::HOSTNAME), QStringLiteral("switch"));
    EXPECT_THROW(big.telnet(ip("10.0.0.1")), kv::OperationNotSupportedError);
    EXPECT_THROW(big.copy(), kv::OperationNotSupportedError);
    kv::Switch3550 l3;
    EXPECT_FALSE(l3.isIpRouting());
    EXPECT_EQ(l3.getInterfaces().front()->getPoint().y(), 24);
}

// Adding a switch gives it VLAN 1: a step of every start, traced at debug level
// only, so the program's own log shows no line for it.
TEST_F(SwitchNetwork, AddingASwitchsDefaultVlanLogsAtDebugOnly)
{
    // Drops whatever was logged while the fixture was set up, so that the lines examined below
    // come from the two added switches.
    kvtest::LogCapture::clear();
    add2950();
    add(std::make_unique<kv::Switch1900>());
    const QStringList lines = kvtest::LogCapture::lines();
    // Guards the loop below: if no VLAN line had been logged at all, the loop would have nothing
    // to look at and would pass without proving anything. The loop's filter is wider and takes in
    // lines for other VLAN ids too.
    EXPECT_FALSE(lines.filter(QStringLiteral("  id=1  name=null")).isEmpty());
    for (const QString& line : lines.filter(QStringLiteral("  id=")))
        EXPECT_TRUE(line.startsWith(QStringLiteral("DEBUG "))) << line.toStdString();
}

TEST_F(SwitchNetwork, CopyAndStartupStoresKeepSettingsAndCables)
{
    auto& sw = add2950();
    sw.getRunningConfig()->put(kv::Node::HOSTNAME, QStringLiteral("core"));
    sw.getIPConfig().setIPAddress(ip("10.0.0.9"), ip("255.255.255.0"));
    // The returned pointer owns the copy and twin merely looks into it, so copied has to stay in
    // scope for as long as twin is used.
    auto copied = sw.copy();
    auto* twin = dynamic_cast<kv::Switch2950*>(copied.get());
    ASSERT_NE(twin, nullptr);
    EXPECT_NE(twin->getMACAddress(), sw.getMACAddress());
    EXPECT_EQ(twin->getRunningConfig()->getString(kv::Node::HOSTNAME), QStringLiteral("core"));
    for (kv::NodeInterface* p : twin->getInterfaces()) {
        // The copied ports must point back at the copy. If one still named the original as its
        // node, work done through that port would act on the wrong switch.
        EXPECT_EQ(p->getNode(), twin);
        EXPECT_EQ(p->getIPConfig().getIPAddress(), ip("10.0.0.9"));
    }
    twin->getIPConfig().setIPAddress(ip("10.0.0.10"), ip("255.255.255.0"));
    EXPECT_EQ(sw.getInterface(QStringLiteral("F0/1"))->getIPConfig().getIPAddress(), ip("10.0.0.9"));

    auto& host = addHost("10.0.0.1", "255.255.255.0");
    // The cable is in place before the configuration is saved, so the save and restore below run
    // on a switch with a live connection.
    cable(host, "E0/0", sw, "F0/3");
    sw.copyRunStart();
    sw.getRunningConfig()->put(kv::Node::HOSTNAME, QStringLiteral("changed"));
    sw.copyStartRun();
    EXPECT_EQ(sw.getRunningConfig()->getString(kv::Node::HOSTNAME), QStringLiteral("core"));
    // Looked up only after the restore, so the checks apply to the port the switch has now. The
    // cable is tested from both sides: its connection must end at this very port, and the host
    // must see the same port as its other end. A restore that left the cable on a stale port would
    // fail here.
    kv::NodeInterface* f03 = sw.getInterface(QStringLiteral("F0/3"));
    ASSERT_TRUE(f03->getConnection());
    EXPECT_EQ(f03->getConnection()->getDestinationInterface(), f03);
    EXPECT_EQ(host.getE00Interface()->getOtherEnd(), f03);
    EXPECT_TRUE(host.ping(ip("10.0.0.9")));

    sw.eraseConfig(true);
    EXPECT_EQ(sw.getRunningConfig()->getString(kv::Node::HOSTNAME), QStringLiteral("switch"));
    // Setting the address on the switch must still reach F0/3 after the erase, which shows that
    // ports and switch go on sharing one address afterwards.
    sw.getIPConfig().setIPAddress(ip("10.0.0.20"), ip("255.255.255.0"));
    EXPECT_EQ(sw.getInterface(QStringLiteral("F0/3"))->getIPConfig().getIPAddress(), ip("10.0.0.20"));
}

// ---- forwarding, VLANs, trunks ----

TEST_F(SwitchNetwork, HostsInOneVlanReachEachOtherOverATrunkButNotAcrossVlans)
{
    auto& s1 = add2950();
    auto& s2 = add2950();
    auto& a = addHost("10.0.0.1", "255.255.255.0");
    auto& b = addHost("10.0.0.2", "255.255.255.0");
    auto& c = addHost("10.0.0.3", "255.255.255.0");
    cable(s1, "F0/12", s2, "F0/12");
    cable(a, "E0/0", s1, "F0/1");
    cable(b, "E0/0", s2, "F0/1");
    cable(c, "E0/0", s2, "F0/2");
    // All three hosts sit in the same subnet, so addressing cannot be what keeps them apart: a and
    // b share VLAN 10 across the two switches, while c is in VLAN 20. The ports that join the
    // switches keep their default trunk mode.
    eth(s1, "F0/1")->setVlanId(10);
    eth(s2, "F0/1")->setVlanId(10);
    eth(s2, "F0/2")->setVlanId(20);

    EXPECT_TRUE(a.ping(ip("10.0.0.2")));
    EXPECT_TRUE(b.ping(ip("10.0.0.1")));
    EXPECT_FALSE(a.ping(ip("10.0.0.3")));

    // With trunking off at one end the VLAN stops at the first switch.
    network.clearSleuthixMessages();
    dynamic_cast<kv::FastEthernetInterface*>(s2.getInterface(QStringLiteral("F0/12")))
        ->setTrunkMode(QString(kv::FastEthernetInterface::TRUNK_OFF));
    EXPECT_FALSE(a.ping(ip("10.0.0.2")));
    // The message names the receiving end, F0/12 on s2, because that is the side whose trunk was
    // turned off; s1 still sends the frame in its direction.
    EXPECT_TRUE(network.getSleuthixMessages().contains(text("trunkNotOn", {"F0/12", s2.getName()})));
}

TEST_F(SwitchNetwork, EveryVlanVlan1IncludedIsABroadcastDomainOfItsOwnWhateverTheTrunkMode)
{
    // Runs the whole topology once per trunk mode, since the mode of a port that leads to a host
    // must not change which hosts can reach each other.
    for (const auto* mode : {kv::FastEthernetInterface::TRUNK_DESIRABLE.data(), kv::FastEthernetInterface::TRUNK_OFF.data()}) {
        SCOPED_TRACE(mode);
        auto& sw = add2950();
        auto& a = addHost("10.0.0.1", "255.255.255.0");
        auto& b = addHost("10.0.0.2", "255.255.255.0");
        auto& other = addHost("10.0.0.3", "255.255.255.0");
        auto& untouched = addHost("10.0.0.4", "255.255.255.0");
        cable(a, "E0/0", sw, "F0/1");
        cable(other, "E0/0", sw, "F0/2");
        cable(untouched, "E0/0", sw, "F0/3");
        cable(b, "E0/0", sw, "F0/4");
        // F0/3 is missing from this list on purpose of the test: the untouched host's port is
        // never given a VLAN and so stands for VLAN 1, in the same subnet as the others.
        for (const auto& [port, vlan] : {std::pair{"F0/1", 10}, {"F0/2", 20}, {"F0/4", 10}}) {
            auto* fe = dynamic_cast<kv::FastEthernetInterface*>(sw.getInterface(QString::fromLatin1(port)));
            fe->setTrunkMode(QString::fromLatin1(mode));
            fe->setVlanId(vlan);
        }
        EXPECT_TRUE(a.ping(ip("10.0.0.2")));
        EXPECT_TRUE(b.ping(ip("10.0.0.1")));
        EXPECT_FALSE(untouched.ping(ip("10.0.0.1")));
        EXPECT_FALSE(untouched.ping(ip("10.0.0.3")));
        EXPECT_FALSE(a.ping(ip("10.0.0.4")));
        EXPECT_FALSE(other.ping(ip("10.0.0.4")));
        EXPECT_FALSE(a.ping(ip("10.0.0.3")));
        // The next round adds hosts with the same four addresses, so the old devices have to leave
        // the network first.
        for (kv::Node* n : std::initializer_list<kv::Node*>{&sw, &a, &b, &other, &untouched})
            network.remove(n);
    }
}

TEST_F(SwitchNetwork, ATrunkCarriesOnlyTheVlansNeitherEndExcludes)
{
    // One row per way of restricting the trunk. The last row gives the trunk ports access VLAN 30
    // and still expects VLAN 20 to pass, so the access VLAN of a working trunk must not act as a
    // filter.
    struct Case {
        const char* name;
        bool excludeFirst, excludeSecond;
        int trunkAccessVlan;
        bool vlan20Passes;
    };
    for (const Case c : {Case{"open", false, false, 1, true}, Case{"first end", true, false, 1, false},
                         Case{"second end", false, true, 1, false}, Case{"both ends", true, true, 1, false},
                         Case{"trunk ports given an access VLAN", false, false, 30, true}}) {
        SCOPED_TRACE(c.name);
        auto& s1 = add2950();
        auto& s2 = add2950();
        auto& a10 = addHost("10.0.10.1", "255.255.255.0");
        auto& b10 = addHost("10.0.10.2", "255.255.255.0");
        auto& a20 = addHost("10.0.20.1", "255.255.255.0");
        auto& b20 = addHost("10.0.20.2", "255.255.255.0");
        cable(s1, "F0/12", s2, "F0/11");
        cable(a10, "E0/0", s1, "F0/1");
        cable(a20, "E0/0", s1, "F0/2");
        cable(b10, "E0/0", s2, "F0/1");
        cable(b20, "E0/0", s2, "F0/2");
        for (kv::Switch* sw : {static_cast<kv::Switch*>(&s1), static_cast<kv::Switch*>(&s2)}) {
            eth(*sw, "F0/1")->setVlanId(10);
            eth(*sw, "F0/2")->setVlanId(20);
        }
        auto* t1 = dynamic_cast<kv::FastEthernetInterface*>(s1.getInterface(QStringLiteral("F0/12")));
        auto* t2 = dynamic_cast<kv::FastEthernetInterface*>(s2.getInterface(QStringLiteral("F0/11")));
        t1->setTrunkMode(QString(kv::FastEthernetInterface::TRUNK_ON));
        t2->setTrunkMode(QString(kv::FastEthernetInterface::TRUNK_ON));
        t1->setVlanId(c.trunkAccessVlan);
        t2->setVlanId(c.trunkAccessVlan);
        // One end is enough to stop a VLAN. In the "second end" row t1 still lets VLAN 20 through
        // and t2 does not, yet pings are expected to fail in both directions, which is why each
        // pair is tried from either side.
        if (c.excludeFirst)
            t1->excludeVlan(20);
        if (c.excludeSecond)
            t2->excludeVlan(20);
        // VLAN 10 is the control: it has to pass in every row, including those where both ends
        // exclude VLAN 20, so an exclusion may not bring down the whole trunk.
        EXPECT_TRUE(a10.ping(ip("10.0.10.2")));
        EXPECT_TRUE(b10.ping(ip("10.0.10.1")));
        EXPECT_EQ(a20.ping(ip("10.0.20.2")), c.vlan20Passes);
        EXPECT_EQ(b20.ping(ip("10.0.20.1")), c.vlan20Passes);
        for (kv::Node* n : std::initializer_list<kv::Node*>{&s1, &s2, &a10, &b10, &a20, &b20})
            network.remove(n);
    }
}

TEST_F(SwitchNetwork, AVtpClientCarriesNothingInAVlanItHasNotLearned)
{
    auto& server = add2950();
    auto& client = add2950();
    auto& c1 = addHost("10.0.50.1", "255.255.255.0");
    auto& c2 = addHost("10.0.50.2", "255.255.255.0");
    auto& s1 = addHost("10.0.60.1", "255.255.255.0");
    auto& s2 = addHost("10.0.60.2", "255.255.255.0");
    cable(c1, "E0/0", client, "F0/1");
    cable(c2, "E0/0", client, "F0/2");
    cable(s1, "E0/0", server, "F0/1");
    cable(s2, "E0/0", server, "F0/2");
    // The two switches are not cabled to each other, so the client has nobody to learn VLAN 50
    // from.
    client.setVtpDomain(QStringLiteral("other"));
    client.becomeVtpClient();
    for (kv::Switch* sw : {static_cast<kv::Switch*>(&server), static_cast<kv::Switch*>(&client)}) {
        // Both ports of a switch get the same VLAN, 50 on the client and 60 on the server, and
        // neither number has been added to a VLAN list. The one difference that matters is thus
        // the VTP role.
        eth(*sw, "F0/1")->setVlanId(sw == &client ? 50 : 60);
        eth(*sw, "F0/2")->setVlanId(sw == &client ? 50 : 60);
    }
    EXPECT_FALSE(c1.ping(ip("10.0.50.2")));
    // A server (or transparent switch) carries a VLAN it was never given.
    EXPECT_TRUE(s1.ping(ip("10.0.60.2")));
    // Written straight into the list because addVlan does nothing on a client, as
    // VtpClientTakesTheServersVlansOverATrunk checks.
    client.getVlans().append(kv::Vlan(50, std::nullopt));
    EXPECT_TRUE(c1.ping(ip("10.0.50.2")));
}

TEST_F(SwitchNetwork, VlanPacketHopCountEndsForwarding)
{
    auto& sw = add2950();
    auto& b = addHost("10.0.0.2", "255.255.255.0");
    cable(b, "E0/0", sw, "F0/1");
    eth(sw, "F0/1")->setVlanId(10);
    struct Case {
        int hops;
        bool delivered;
    };
    // These are the two sides of the limit: a frame arriving with count 15 is delivered and leaves
    // with 16, while one that already has 16 is dropped.
    for (const Case c : {Case{0, true}, Case{15, true}, Case{16, false}}) {
        SCOPED_TRACE(c.hops);
        Packet p(Packet::ECHO_REPLY, ip("10.0.0.1"), ip("10.0.0.2"));
        // The marker puts the frame in VLAN 10, the VLAN of the one connected port. The values are
        // stored as qint32, the same type by which the count is read back below.
        p.setData(QStringLiteral("vlan ID"), qint32(10));
        p.setData(QStringLiteral("hopCount"), qint32(c.hops));
        EXPECT_EQ(sw.broadcastPacket(p, sw.getConnectedInterfaces()), c.delivered);
        if (c.delivered) {
            // The count is raised in the caller's own packet, so p itself shows 1 after starting
            // at 0, and 16 after starting at 15.
            EXPECT_EQ(*p.getDataAs<qint32>(QStringLiteral("hopCount")), c.hops + 1);
        }
    }
}

TEST_F(SwitchNetwork, The3550RoutesBetweenItsVlanInterfacesOnlyWithIpRouting)
{
    auto& l3 = add(std::make_unique<kv::Switch3550>());
    l3.buildSpanningTree();
    l3.addVlan(10, std::nullopt);
    l3.addVlan(20, std::nullopt);
    // The VLANs are added first because getVlan gives null for an id the switch does not know.
    l3.getVlan(10)->setIpConfig(ip("10.0.10.1"), ip("255.255.255.0"));
    l3.getVlan(20)->setIpConfig(ip("10.0.20.1"), ip("255.255.255.0"));
    auto& a = addHost("10.0.10.5", "255.255.255.0", "10.0.10.1");
    auto& c = addHost("10.0.20.5", "255.255.255.0", "10.0.20.1");
    auto& noGateway = addHost("10.0.10.6", "255.255.0.0");
    cable(a, "E0/0", l3, "F0/1");
    cable(c, "E0/0", l3, "F0/2");
    cable(noGateway, "E0/0", l3, "F0/3");
    eth(l3, "F0/1")->setVlanId(10);
    eth(l3, "F0/2")->setVlanId(20);
    eth(l3, "F0/3")->setVlanId(10);

    EXPECT_FALSE(a.ping(ip("10.0.20.5")));
    l3.setIpRouting(true);
    EXPECT_TRUE(a.ping(ip("10.0.20.5")));
    EXPECT_TRUE(c.ping(ip("10.0.10.5")));
    // Without a gateway the frame stays in its own VLAN.
    EXPECT_FALSE(noGateway.ping(ip("10.0.20.5")));
    // Erasing the configuration must also bring IP routing back to its default, which is off.
    l3.eraseConfig(true);
    EXPECT_FALSE(l3.isIpRouting());
}

TEST_F(SwitchNetwork, The3550AnswersForItsVlanInterfacesAndRoutesBackOutOfTheTrunkItCameBy)
{
    auto& l3 = add(std::make_unique<kv::Switch3550>());
    l3.buildSpanningTree();
    auto& access = add2950();
    l3.addVlan(10, std::nullopt);
    l3.addVlan(20, std::nullopt);
    access.addVlan(10, std::nullopt);
    access.addVlan(20, std::nullopt);
    l3.getVlan(10)->setIpConfig(ip("10.0.10.1"), ip("255.255.255.0"));
    l3.getVlan(20)->setIpConfig(ip("10.0.20.1"), ip("255.255.255.0"));
    auto& a = addHost("10.0.10.5", "255.255.255.0", "10.0.10.1");
    auto& c = addHost("10.0.20.5", "255.255.255.0", "10.0.20.1");
    // This is the 3550's single cable, so frames of VLAN 10 and VLAN 20 both arrive on F0/1. A
    // packet routed from a to c therefore has to leave by the port it came in on, marked with the
    // other VLAN.
    cable(l3, "F0/1", access, "F0/12");
    cable(a, "E0/0", access, "F0/1");
    cable(c, "E0/0", access, "F0/2");
    eth(access, "F0/1")->setVlanId(10);
    eth(access, "F0/2")->setVlanId(20);
    auto* trunk = dynamic_cast<kv::FastEthernetInterface*>(l3.getInterface(QStringLiteral("F0/1")));
    trunk->setTrunkEncapsulation(QString(kv::FastEthernetInterface::TRUNK_ENCAP_8021Q));
    trunk->setTrunkMode(QString(kv::FastEthernetInterface::TRUNK_ON));

    // Without routing the switch answers only in the interface's own VLAN.
    EXPECT_TRUE(a.ping(ip("10.0.10.1")));
    EXPECT_FALSE(a.ping(ip("10.0.20.1")));
    EXPECT_FALSE(a.ping(ip("10.0.20.5")));

    l3.setIpRouting(true);
    EXPECT_TRUE(a.ping(ip("10.0.20.1")));
    EXPECT_TRUE(a.ping(ip("10.0.20.5")));
    EXPECT_TRUE(c.ping(ip("10.0.10.5")));
    // The switch is one hop towards the far VLAN and the last towards its own addresses.
    const QString routed = a.traceRoute(ip("10.0.20.5"), std::nullopt);
    EXPECT_TRUE(routed.contains(QStringLiteral("10.0.10.1\n  2 ")));
    EXPECT_TRUE(routed.contains(QStringLiteral("10.0.20.5\n")));
    const QString own = a.traceRoute(ip("10.0.20.1"), std::nullopt);
    EXPECT_TRUE(own.contains(QStringLiteral("  1 ")));
    EXPECT_FALSE(own.contains(QStringLiteral("  2 ")));
    EXPECT_FALSE(own.contains(QStringLiteral("10.0.10.1")));

    // The management addresses are the VLAN 1 interfaces: the access switch's
    // is reached from VLAN 10 only by way of the 3550, which routes into VLAN 1
    // and back out of the trunk the frame came by, to a host of VLAN 1 as well.
    auto& v1 = addHost("10.0.1.5", "255.255.255.0", "10.0.1.1");
    cable(v1, "E0/0", access, "F0/3");
    access.getIPConfig().setIPAddress(ip("10.0.1.2"));
    access.getIPConfig().setSubnetMask(ip("255.255.255.0"));
    // This address doubles as the default gateway that v1 was given above, so v1 can leave VLAN 1
    // only once it is set.
    l3.getIPConfig().setIPAddress(ip("10.0.1.1"));
    l3.getIPConfig().setSubnetMask(ip("255.255.255.0"));
    EXPECT_TRUE(a.ping(ip("10.0.1.2")));
    EXPECT_TRUE(a.ping(ip("10.0.1.5")));
    EXPECT_TRUE(v1.ping(ip("10.0.10.5")));
    // With routing off, a in VLAN 10 loses the access switch's address, while v1 keeps it because
    // both are in VLAN 1 and no routing is needed between them.
    l3.setIpRouting(false);
    EXPECT_FALSE(a.ping(ip("10.0.1.2")));
    EXPECT_TRUE(v1.ping(ip("10.0.1.2")));
}

TEST_F(SwitchNetwork, EchoThatComesBackToItsSenderIsNotForwardedAgain)
{
    // Two switches linked twice, before any BPDU: an echo to nobody runs round
    // the loop until it reaches the switch that is sending it, and ends there.
    auto& s1 = add2950();
    auto& s2 = add2950();
    cable(s1, "F0/1", s2, "F0/1");
    cable(s1, "F0/2", s2, "F0/2");
    kvtest::RecordingPacketListener seen;
    network.addPacketListener(&seen);
    Packet p(Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.9.9.9"));
    EXPECT_FALSE(s1.broadcastPacket(p, s1.getConnectedInterfaces()));
    // An upper bound instead of an exact count: what matters is that the echo dies out, not the
    // number of hops it takes on the way.
    EXPECT_LE(seen.seen.size(), 16);
    // The listener is a local variable and the network belongs to the fixture, so it must be taken
    // off before the test ends or the network would keep a pointer to a dead object.
    network.removePacketListener(&seen);
}

// ---- MAC learning and port security ----

TEST_F(SwitchNetwork, SwitchLearnsCabledMacAddressesAndSecurePortsShutOnViolation)
{
    auto& sw = add2950();
    auto& a = addHost("10.0.0.1", "255.255.255.0");
    // Plugging in the cable is enough to fill the address table; no ping is sent before the entry
    // is looked up.
    cable(a, "E0/0", sw, "F0/1");
    const auto& table = sw.getRunningConfig()->getMacAddressTable();
    const auto learned = table.constFind(a.getMACAddress()->toString());
    ASSERT_NE(learned, table.cend());
    EXPECT_TRUE(learned->isDynamic());
    EXPECT_EQ(learned->getDestinationPort(), QStringLiteral("F0/1"));

    kv::NodeInterface* secure = sw.getInterface(QStringLiteral("F0/2"));
    // Security and the limit are set while the port is still empty, so that b's address is the
    // first one to be counted.
    secure->setSecurityEnabled(true);
    secure->setMaximumSecureAddresses(1);
    auto& b = addHost("10.0.0.2", "255.255.255.0");
    auto& c = addHost("10.0.0.3", "255.255.255.0");
    cable(b, "E0/0", sw, "F0/2");
    // One address against a limit of one: the port is full, but that is not yet a violation, so it
    // stays up and b can be reached.
    EXPECT_EQ(secure->getSecureMACAddresses().size(), 1u);
    EXPECT_FALSE(secure->isShutDown());
    EXPECT_TRUE(a.ping(ip("10.0.0.2")));
    uncable(b, "E0/0");
    // Unplugging b does not free its place. The address of c is therefore the second one against a
    // limit of 1, which counts one violation and shuts the port.
    cable(c, "E0/0", sw, "F0/2");
    EXPECT_TRUE(secure->isShutDown());
    EXPECT_EQ(secure->getSecurityViolations(), 1);
    EXPECT_FALSE(a.ping(ip("10.0.0.3")));
}

// ---- spanning tree ----

// The root's end of each cable forwards; the other switch keeps the cable to
// the root's lowest port and blocks the second at its own end.
TEST_F(SwitchNetwork, SpanningTreeBlocksTheSecondParallelLinkAfterTheFirstBpdu)
{
    auto& s1 = add2950();
    auto& s2 = add2950();
    cable(s1, "F0/1", s2, "F0/1");
    cable(s1, "F0/2", s2, "F0/2");
    auto state = [](kv::Node& n, const char* port) { return n.getInterface(QString::fromLatin1(port))->getSTPState(); };
    EXPECT_EQ(state(s1, "F0/2"), kv::SpanningTreeProtocol::STP_FORWARDING_STATE);

    // The lower number wins, so s1 becomes root whichever MAC addresses the two switches were
    // given.
    s1.getSpanningTreeProtocol().getData(1)->setSwitchPriority(4096);
    // Stops one tick short to pin the moment: at 4999 the second link still forwards at s2, and at
    // 5000 the first BPDU is out and it blocks.
    clock.advance(4999);
    EXPECT_EQ(state(s2, "F0/2"), kv::SpanningTreeProtocol::STP_FORWARDING_STATE);
    clock.advance(1);
    EXPECT_EQ(state(s1, "F0/1"), kv::SpanningTreeProtocol::STP_FORWARDING_STATE);
    EXPECT_EQ(state(s1, "F0/2"), kv::SpanningTreeProtocol::STP_FORWARDING_STATE);
    EXPECT_EQ(state(s2, "F0/1"), kv::SpanningTreeProtocol::STP_FORWARDING_STATE);
    EXPECT_EQ(state(s2, "F0/2"), kv::SpanningTreeProtocol::STP_BLOCKING_STATE);
    // s1 announced the lower priority: it is s2's root of VLAN 1, not the other way round.
    const auto* root2 = s2.getSpanningTreeProtocol().getData(1)->getRoot();
    ASSERT_NE(root2, nullptr);
    EXPECT_EQ(root2->getSwitchPriority(), 4096);
    EXPECT_EQ(root2->getMacAddress(), *s1.getMACAddress());
    // Asks by which port s2 reaches the root's address; the answer is 1, for F0/1, the link that
    // was kept.
    EXPECT_EQ(s2.getSpanningTreeProtocol().getPort(*s1.getMACAddress()), 1);

    // Hosts on either side still reach each other over the forwarding link.
    auto& a = addHost("10.0.0.1", "255.255.255.0");
    auto& b = addHost("10.0.0.2", "255.255.255.0");
    cable(a, "E0/0", s1, "F0/5");
    cable(b, "E0/0", s2, "F0/5");
    EXPECT_TRUE(a.ping(ip("10.0.0.2")));

    s1.turnTimersOff();
    s2.turnTimersOff();
    // Turning off a switch's timers has to stop its BPDUs as well, and the tree's own flag shows
    // it.
    EXPECT_FALSE(s1.getSpanningTreeProtocol().isSendingPackets());
}

// A triangle: the lowest bridge is root, whichever switch's priority was
// changed; between the other two the higher bridge's port blocks, and carries
// no frames. A shut cable or a priority change elects again at once.
TEST_F(SwitchNetwork, SpanningTreeTriangleBlocksOnePortAndFollowsChanges)
{
    kv::Switch2950* s[3] = {&add2950(), &add2950(), &add2950()};
    // Fixed addresses make the tie between equal priorities predictable. Their last part, 1 to 3,
    // also serves as the switch's number in the two lambdas below.
    for (int i = 0; i < 3; ++i)
        s[i]->setMACAddress(kv::MacAddress(0, 0, i + 1));
    cable(*s[0], "F0/1", *s[1], "F0/2");
    cable(*s[1], "F0/1", *s[2], "F0/3");
    cable(*s[2], "F0/1", *s[0], "F0/2");
    auto& a = addHost("10.0.0.1", "255.255.255.0");
    auto& c = addHost("10.0.0.3", "255.255.255.0");
    cable(a, "E0/0", *s[0], "F0/10");
    cable(c, "E0/0", *s[2], "F0/10");
    s[2]->getSpanningTreeProtocol().getData(1)->setSwitchPriority(4096);
    // Lists every port that is not forwarding, as the switch's number followed by the port name:
    // "2F0/2" is F0/2 of the second switch, and an empty string means nothing blocks.
    auto blocked = [&] {
        QStringList ports;
        for (kv::Switch2950* sw : s)
            for (kv::NodeInterface* port : sw->getInterfaces())
                if (port->getSTPState() != kv::SpanningTreeProtocol::STP_FORWARDING_STATE)
                    ports << QString::number(sw->getMACAddress()->getHextet3()) + port->getName();
        return ports.join(QLatin1Char(' '));
    };
    auto root = [&](int i) { return s[i]->getSpanningTreeProtocol().getData(1)->getRoot()->getMacAddress().getHextet3(); };

    EXPECT_TRUE(a.ping(ip("10.0.0.3")));
    // The third switch is root through priority 4096. The other two each reach it directly at cost
    // 19, so on the cable between them the address decides: 2 is higher than 1, and the second
    // switch blocks its end, F0/2.
    EXPECT_EQ(blocked(), QStringLiteral("2F0/2"));
    // Packs the root each switch believes in into one number, one digit per switch; 333 means that
    // all three name the third.
    EXPECT_EQ(root(0) * 100 + root(1) * 10 + root(2), 333);

    // Shut the root's cable to the first switch: the blocked port takes over.
    s[2]->getInterface(QStringLiteral("F0/1"))->setShutdown(true);
    EXPECT_TRUE(a.ping(ip("10.0.0.3")));
    // Empty also for the two ports of the shut cable, so being shut down does not by itself change
    // a port's spanning tree state.
    EXPECT_EQ(blocked(), QString());
    const auto* view = s[0]->getSpanningTreeProtocol().getTreeView(1);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->rootPort, nullptr);
    EXPECT_EQ(view->rootPort->getName(), QStringLiteral("F0/1"));
    // The first switch now reaches the root by way of the second, two hops at 19 each, hence 38.
    EXPECT_EQ(view->rootCost, 38);

    // Open it again and make the first switch the root.
    s[2]->getInterface(QStringLiteral("F0/1"))->setShutdown(false);
    s[0]->getSpanningTreeProtocol().getData(1)->setSwitchPriority(0);
    EXPECT_TRUE(a.ping(ip("10.0.0.3")));
    // With priority 0 the first switch is root. The other two are level at cost 19, but the third
    // still has 4096, which beats the second's default, so the second blocks its end of their
    // cable, which is F0/1.
    EXPECT_EQ(blocked(), QStringLiteral("2F0/1"));
    EXPECT_EQ(root(0) * 100 + root(1) * 10 + root(2), 111);
}

// Each VLAN elects over the same cables with its own priorities: a frame of
// VLAN 10 leaves only where VLAN 10's tree forwards at both ends, an unmarked
// frame where VLAN 1's does.
TEST_F(SwitchNetwork, SpanningTreeOfEachVlanDecidesWhereItsFramesGo)
{
    kv::Switch2950* s[3] = {&add2950(), &add2950(), &add2950()};
    for (int i = 0; i < 3; ++i) {
        s[i]->setMACAddress(kv::MacAddress(0, 0, i + 1));
        // VLAN 10 has to exist on the switch before its tree data is fetched and dereferenced
        // below.
        s[i]->addVlan(10, std::nullopt);
    }
    cable(*s[0], "F0/1", *s[1], "F0/1");
    cable(*s[1], "F0/2", *s[2], "F0/2");
    cable(*s[2], "F0/3", *s[0], "F0/3");
    s[2]->getSpanningTreeProtocol().getData(10)->setSwitchPriority(4096);
    // Asks the second switch where it would send a frame of the given VLAN. VLAN 1 goes unmarked,
    // so the marker is set only for higher ids.
    auto out = [&](int vlan) {
        Packet frame(Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.2"));
        if (vlan > 1)
            frame.setData(QStringLiteral("vlan ID"), qint32(vlan));
        QStringList names;
        for (kv::NodeInterface* port : s[1]->getSpanningTreeProtocol().forwardingPorts(frame, s[1]->getConnectedInterfaces()))
            names << port->getName();
        return names.join(QLatin1Char(' '));
    };
    // VLAN 1: the first switch is root, the third's end of the cable to the
    // second blocks. VLAN 10: the third is root, the second's end of the
    // cable to the first blocks.
    EXPECT_EQ(out(1), QStringLiteral("F0/1"));
    EXPECT_EQ(out(10), QStringLiteral("F0/2"));
    // The state stored on a port is that of VLAN 1. The same port forwards in VLAN 10, where the
    // third switch is root, so per-VLAN decisions must come from the tree and not from
    // getSTPState.
    EXPECT_EQ(s[2]->getInterface(QStringLiteral("F0/2"))->getSTPState(), kv::SpanningTreeProtocol::STP_BLOCKING_STATE);
    const auto* view = s[1]->getSpanningTreeProtocol().getTreeView(10);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->rootPort->getName(), QStringLiteral("F0/2"));
    EXPECT_EQ(s[1]->getSpanningTreeProtocol().getData(10)->getRoot()->getSwitchPriority(), 4096);
}

TEST_F(SwitchNetwork, BpduRootComparisonAndOddInputs)
{
    auto& sw = add2950();
    kv::SpanningTreeProtocol& tree = sw.getSpanningTreeProtocol();
    const kv::MacAddress own = *sw.getMACAddress();
    // Builds a BPDU with the three fields the comparison uses: VLAN, priority and address.
    // Changing one argument at a time shows which of them decides.
    auto bpdu = [](int priority, const kv::MacAddress& mac) {
        Packet p(Packet::BDPU_UPDATE, kv::Address::ZERO_ADDRESS, kv::Address::BROADCAST_ADDRESS);
        p.setData(QStringLiteral("VLAN"), qint32(1));
        p.setData(QStringLiteral("SWITCH_PRIORITY"), qint32(priority));
        p.setData(QStringLiteral("MAC_ADDRESS"), mac);
        return p;
    };
    // Raises the first part of the switch's own address by one, for example from 12 to 13, and
    // caps it at 65535 so that it stays within 16 bits.
    const kv::MacAddress higher(own.getHextet1() == 65535 ? 65535 : own.getHextet1() + 1, 1, 1);
    // Equal priorities leave the choice to the address, and the sender's is the higher one, so the
    // switch stays its own root.
    tree.determineRoot(bpdu(32768, higher));
    EXPECT_EQ(tree.getData(1)->getRoot()->getMacAddress(), own);
    // The same sender now wins with 4096 although its address is higher, so priority is compared
    // before the address.
    tree.determineRoot(bpdu(4096, higher));
    EXPECT_EQ(tree.getData(1)->getRoot()->getMacAddress(), higher);
    EXPECT_EQ(tree.getData(1)->getRoot()->getSwitchPriority(), 4096);

    // A record made after the tree was built has no root; a BPDU gives it one.
    tree.addData(1);
    ASSERT_EQ(tree.getData(1)->getRoot(), nullptr);
    tree.determineRoot(bpdu(32768, higher));
    ASSERT_NE(tree.getData(1)->getRoot(), nullptr);
    // The empty record does not simply adopt the sender: at equal priority the switch's own lower
    // address still wins.
    EXPECT_EQ(tree.getData(1)->getRoot()->getMacAddress(), own);

    // Incomplete BPDUs and unknown VLANs change nothing.
    Packet bare(Packet::BDPU_UPDATE);
    tree.determineRoot(bare);
    // Priority 1 would beat any root seen so far, so this BPDU would show at once if VLAN 99 were
    // mistaken for VLAN 1.
    Packet other = bpdu(1, higher);
    other.setData(QStringLiteral("VLAN"), qint32(99));
    tree.determineRoot(other);
    EXPECT_EQ(tree.getData(1)->getRoot()->getSwitchPriority(), 32768);

    // A tree without records, or without VLAN 1, sends nothing and answers none.
    kv::SpanningTreeProtocol fresh(&sw);
    EXPECT_EQ(fresh.getData(1), nullptr);
    fresh.addData(5);
    fresh.removeData(5);
    // Stopping a tree that never started has to be harmless, and starting it must work even though
    // its one record has been removed again.
    fresh.stopSendingPackets();
    fresh.startSendingPackets();
    EXPECT_TRUE(fresh.isSendingPackets());
    // Takes VLAN 1 out of the switch's own tree and then lets a full BPDU interval of 5000 pass,
    // so the timer fires with no record to send from.
    tree.removeData(1);
    clock.advance(5000);

    kv::SpanningTreeProtocol::Data record(&tree, 4096, 128, 19, kv::MacAddress(1, 2, 3));
    // The id is built from the record's priority and the address of the switch that owns the tree,
    // not from the address 1, 2, 3 handed to the constructor.
    EXPECT_EQ(record.getBridgeId(), QStringLiteral("4096") + own.toString());
}

// ---- VTP ----

TEST_F(SwitchNetwork, VtpClientTakesTheServersVlansOverATrunk)
{
    auto& server = add2950();
    auto& client = add2950();
    cable(server, "F0/12", client, "F0/12");
    server.setVtpDomain(QStringLiteral("lab"));
    server.addVlan(10, QStringLiteral("eng"));
    const int serverRevision = server.getVtpRevNumber();

    client.setVtpDomain(QStringLiteral("lab"));
    // The domain is set first, since updates from a different domain are not taken. Becoming a
    // client fetches the server's VLANs at once: revision and VLAN 10 are there without the clock
    // moving or the server changing again.
    client.becomeVtpClient();
    EXPECT_TRUE(client.isVtpClient());
    EXPECT_EQ(client.getVtpRevNumber(), serverRevision);
    ASSERT_NE(client.getVlan(10), nullptr);
    EXPECT_EQ(client.getVlan(10)->getName(), QStringLiteral("eng"));
    // The server has no address: the client names itself as last updater.
    EXPECT_EQ(client.getVtpUpdater(), client.getType() + *client.getId());
    EXPECT_TRUE(network.getSleuthixMessages().contains(text("vtpClientNotSetup", {client.getName()})));

    // A change on the server reaches the client within the call. Without a name the VLAN gets one
    // made from its number, padded to four digits.
    server.addVlan(20, std::nullopt);
    ASSERT_NE(client.getVlan(20), nullptr);
    EXPECT_EQ(client.getVlan(20)->getName(), QStringLiteral("VLAN0020"));
    client.addVlan(30, std::nullopt);  // a client's own changes do nothing
    EXPECT_EQ(client.getVlan(30), nullptr);

    // Removing changes neither the revision nor the client.
    const int before = server.getVtpRevNumber();
    server.removeVlan(20);
    EXPECT_EQ(server.getVtpRevNumber(), before);
    EXPECT_NE(client.getVlan(20), nullptr);

    // Another password: relayed, not taken.
    client.setVtpPassword(QStringLiteral("secret"));
    server.addVlan(40, std::nullopt);
    EXPECT_EQ(client.getVlan(40), nullptr);

    client.becomeVtpServer();
    EXPECT_TRUE(client.isVtpServer());
    // Going back to being a server keeps the VLANs that were learned as a client.
    EXPECT_FALSE(client.getVlans().isEmpty());
}

TEST_F(SwitchNetwork, VtpUpdateFromAnotherDomainIsRecordedAndRelayStopsAtSixteenHops)
{
    auto& client = add2950();
    auto& peer = add2950();
    cable(client, "F0/1", peer, "F0/1");
    client.setVtpDomain(QStringLiteral("lab"));
    client.becomeVtpClient();
    // The update is put together by hand and handed straight to the client, so that it can carry a
    // foreign domain and start out at the hop limit.
    Packet update(Packet::VTP_UPDATE);
    update.setData(QStringLiteral("vtpDomain"), QStringLiteral("other"));
    update.setData(QStringLiteral("vtpServerName"), QStringLiteral("2950 Switch Z"));
    update.setData(QStringLiteral("vtpRevisionNumber"), qint32(9));
    update.setData(QStringLiteral("vlanList"), kv::VlanList{kv::Vlan(10, std::nullopt)});
    update.setData(QStringLiteral("hopCount"), qint32(16));
    client.receiveVtpUpdate(update, client.getTrunks(client.getInterfaces()));
    EXPECT_TRUE(network.getSleuthixMessages().contains(
        text("vtpDomainsDifferent", {"2950 Switch Z", client.getName()})));
    // Revision 9 is newer than the client's 0 but is not taken over, because the domains "lab" and
    // "other" differ.
    EXPECT_EQ(client.getVtpRevNumber(), 0);
    // Relaying would raise the count. It stays at 16, so the update was not passed on to the peer.
    EXPECT_EQ(*update.getDataAs<qint32>(QStringLiteral("hopCount")), 16);
}

// ---- VLAN database ----

TEST(VlanDatabase, PendingChangesApplyOnServersOnly)
{
    kv::Switch2950 sw;
    kv::VlanDatabase& db = sw.getVlanDatabase();
    db.add(30, QStringLiteral("a"));
    // A second add for the same id replaces the pending one instead of standing beside it, so the
    // name "b" is what gets applied.
    db.add(30, QStringLiteral("b"));
    EXPECT_EQ(db.getAddVlan(30)->getName(), QStringLiteral("b"));
    db.add(20, std::nullopt);
    // Removing cancels the pending add of VLAN 20 and notes a removal as well, so an id is never
    // waiting to be both added and removed here.
    db.remove(20);
    EXPECT_FALSE(db.vlanAddExists(20));
    EXPECT_TRUE(db.vlanRemoveExists(20));
    db.applyVlans();
    EXPECT_EQ(sw.getVlan(30)->getName(), QStringLiteral("b"));
    EXPECT_EQ(sw.getVlan(20), nullptr);
    // Applying also empties the pending list; otherwise the next apply would repeat old changes.
    EXPECT_FALSE(db.vlanAddExists(30));

    // Flips the role directly in the running configuration, without the VLAN fetch that
    // becomeVtpClient brings with it.
    sw.getRunningConfig()->putBoolean(kv::Node::VTP_CLIENT, true);
    db.add(40, std::nullopt);
    db.applyVlans();
    EXPECT_EQ(sw.getVlan(40), nullptr);
    // On a client the pending VLAN is thrown away and not kept for later, so becoming a server
    // again would not bring VLAN 40 back.
    EXPECT_FALSE(db.vlanAddExists(40));

    EXPECT_EQ(kv::Vlan(7, std::nullopt).getName(), QStringLiteral("VLAN0007"));
    // Four digits is a minimum width: 7 becomes 0007, while 12345 is written out in full.
    EXPECT_EQ(kv::Vlan(12345, std::nullopt).getName(), QStringLiteral("VLAN12345"));
    kv::Vlan withInterface(5, std::nullopt);
    withInterface.setIpConfig(ip("10.0.5.1"), ip("255.255.255.0"));
    // A clone leaves the VLAN interface's address behind, so two switches that share a VLAN do not
    // end up answering for the same address.
    EXPECT_EQ(withInterface.clone().getIpConfig(), nullptr);
}

// ---- switch ping and telnet ----

TEST_F(SwitchNetwork, SwitchPingAndTelnetRecordTheirReasons)
{
    auto& sw = add2950();
    EXPECT_FALSE(sw.ping(ip("10.0.0.1")));
    // Compares the whole list, so besides naming the reason it shows that the ping gave up there
    // and recorded nothing further.
    EXPECT_EQ(network.getSleuthixMessages(), QStringList{text("noswitchipadd")});

    network.clearSleuthixMessages();
    // An address without a mask is recorded but does not end the attempt: the ping goes on and
    // then also reports that nothing is connected.
    sw.getIPConfig().setIPAddress(ip("10.0.0.9"), std::nullopt);
    EXPECT_FALSE(sw.ping(ip("10.0.0.1")));
    EXPECT_EQ(network.getSleuthixMessages(), (QStringList{text("nosubmask"), text("noconnect")}));

    network.clearSleuthixMessages();
    EXPECT_FALSE(sw.ping(ip("10.0.0.9")));
    // The check for pinging oneself comes first, so the missing mask and cable are not mentioned.
    EXPECT_EQ(network.getSleuthixMessages(), QStringList{text("noswitchselfping", {sw.toString()})});

    network.clearSleuthixMessages();
    EXPECT_EQ(sw.telnet(ip("10.0.0.9")), nullptr);
    // Telnet works in a different order: mask and connection are reported first, and the refusal
    // to reach itself comes last.
    EXPECT_EQ(network.getSleuthixMessages(),
              (QStringList{text("nosubmask"), text("noconnect"), text("noselftelnet")}));

    // With mask and cable in place the same switch now gets through, which shows that the refusals
    // above came from its set-up.
    sw.getIPConfig().setIPAddress(ip("10.0.0.9"), ip("255.255.255.0"));
    auto& h = addHost("10.0.0.1", "255.255.255.0");
    cable(h, "E0/0", sw, "F0/4");
    EXPECT_TRUE(sw.ping(ip("10.0.0.1")));
    EXPECT_TRUE(h.ping(ip("10.0.0.9")));
    network.clearSleuthixMessages();
    EXPECT_EQ(sw.telnet(ip("10.0.0.1")), nullptr);
    EXPECT_TRUE(network.getSleuthixMessages().contains(text("nohosttel")));

    // The second argument is the number of marks to write: 0 gives a text without any "!", and 5
    // in the failed form gives five failure marks.
    const QString out = sw.getPingSuccessOutput(QStringLiteral("10.0.0.1"), 0);
    EXPECT_FALSE(out.contains(QLatin1Char('!')));
    EXPECT_EQ(sw.getPingFailedOutput(QStringLiteral("10.0.0.1"), 5).count(QStringLiteral("$D$$D$.")), 5);
}

TEST_F(SwitchNetwork, RouterWalksEndOnLoopsAndGiveNoListWithoutRouters)
{
    // Switches without VLANs yet: a switch with VLANs counts as reaching everything.
    auto& s1 = add(std::make_unique<kv::Switch2950>());
    auto& s2 = add(std::make_unique<kv::Switch2950>());
    cable(s1, "F0/1", s2, "F0/1");
    cable(s1, "F0/2", s2, "F0/2");
    cable(s1, "F0/3", s2, "F0/3");
    // With no router anywhere the walk returns no list at all instead of an empty one, so callers
    // must test the optional before using it. That it returns at all shows that it ends on the
    // loops made by the three cables.
    EXPECT_FALSE(s1.getConnectedRouters(nullptr).has_value());
    EXPECT_FALSE(s1.getConnectedRouters2(nullptr).has_value());
    EXPECT_EQ(s1.getNumberOfConnectedRouters(nullptr), 0);
    EXPECT_FALSE(s1.isConnectedToAddress(ip("10.1.1.1"), ip("255.255.255.0"), nullptr));
    // The router hangs on s2 alone, so every answer s1 gives below was found by walking through
    // the other switch.
    auto& router = add(std::make_unique<kvtest::TestDevice>(kv::NodeModel::Router2600, QStringLiteral("2600 Router")));
    router.addPort(QStringLiteral("F0/0"))->getIPConfig().setIPAddress(ip("10.1.1.1"), ip("255.255.255.0"));
    cable(router, "F0/0", s2, "F0/5");
    // Each parallel link is a walk of its own, so the router is met on each.
    const auto routers = s1.getConnectedRouters(nullptr);
    ASSERT_TRUE(routers.has_value());
    EXPECT_TRUE(routers->contains(ip("10.1.1.1")));
    EXPECT_EQ(s1.getNumberOfConnectedRouters(nullptr), 3);
    EXPECT_TRUE(s1.isConnectedToAddress(ip("10.1.1.1"), ip("255.255.255.0"), nullptr));
}

// ---- CDP ----

TEST_F(SwitchNetwork, CdpTimerCountsAdvertisementsWhileCdpRuns)
{
    auto& s1 = add2950();
    auto& s2 = add2950();
    cable(s1, "F0/1", s2, "F0/1");
    EXPECT_EQ(s1.getCdpVer2OutputCntr(), 0);
    // 60000 is one period of the factory CDP timer of 60, so exactly one advertisement goes out,
    // and s2 counts it as received.
    clock.advance(60000);
    EXPECT_EQ(s1.getCdpVer2OutputCntr(), 1);
    EXPECT_EQ(s2.getCdpVer2InputCntr(), 1);
    s1.setCdpRunning(false);
    // Turning CDP off does not stop the timer. It goes on ticking without sending, so another full
    // period leaves the output count at 1.
    EXPECT_TRUE(s1.isCdpTimerRunning());
    clock.advance(60000);
    EXPECT_EQ(s1.getCdpVer2OutputCntr(), 1);
}

}  // namespace
