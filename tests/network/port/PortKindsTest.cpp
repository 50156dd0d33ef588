/*
 * Builds small simulated networks and checks how serial, Ethernet, Fast Ethernet and loopback
 * ports start out, change, copy, erase and carry packets. A test usually makes devices through a
 * builder, which names routers in order of creation ("2600 Router A", then B), casts a port to its
 * concrete kind, sets it up and reads back state or a sent packet. Order counts in the wire tests:
 * the first device given to a cable call is the clock side of a serial link. Expected messages
 * come from the program's own resource bundle, so rewording a text there doesn't break a test.
 */
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "network/addr/NumberFormatError.h"
#include "network/port/SerialInterface.h"

#include "network/NetworkResources.h"
#include "network/testkit/TestNetwork.h"

#include <gtest/gtest.h>

using kv::FastEthernetInterface;
using kv::Packet;
using kv::PortDuplexMode;
using kv::SerialInterface;
using kvtest::ip;
using kvtest::TestDevice;
using kvtest::TestNetworkBuilder;

namespace {
// Looks the message up under the same key as the code under test. Without arguments it takes the
// raw text and skips formatting.
QString text(const char* key, const QVariantList& args = {})
{
    auto& bundle = kv::NetworkResources::getInstance();
    return args.isEmpty() ? bundle.get(QString::fromLatin1(key)) : bundle.getFormattedString(QString::fromLatin1(key), args);
}

// Gives null when the port is of another kind than T. The tests use the result without a check, so
// a wrong kind ends in a crash and not in a failed expectation.
template <class T>
T* as(TestDevice& d, const char* name)
{
    return dynamic_cast<T*>(d.getInterface(QString::fromLatin1(name)));
}

// Holds just enough of a protocol to be the key of setPassive and reports itself as RIP. It has no
// state, so clone() can return a fresh object.
struct StubProtocol : kv::IPProtocol {
    std::unique_ptr<kv::IPProtocol> clone() const override { return std::make_unique<StubProtocol>(); }
    kv::RoutingProtocol getKind() const override { return kv::RoutingProtocol::Rip; }
};
}  // namespace

// Goes through one Fast Ethernet port in stages: defaults, OSPF keys, the secure address limit,
// name parsing, then what a copy and an erase keep. The stages share the port p, so a value set
// early is still there later.
TEST(PortBaseTest, DefaultsKeysAndErase)
{
    TestNetworkBuilder b;
    TestDevice& r = b.router();
    kv::NodeInterface* p = r.getInterface(QStringLiteral("F0/0"));
    EXPECT_FALSE(p->isShutDown());
    EXPECT_TRUE(p->isCdpEnabled());
    EXPECT_EQ(p->getKeepalive(), 10);
    EXPECT_EQ(p->getOspfHelloInterval(), 10);
    EXPECT_EQ(p->getOspfDeadInterval(), 40);
    EXPECT_EQ(p->getOspfRetransmitInterval(), 5);
    EXPECT_EQ(p->getOspfTransmitDelay(), 1);
    EXPECT_EQ(p->getOspfCost(), 64);
    EXPECT_EQ(p->getIsisPriorityLevel1(), 64);
    EXPECT_TRUE(p->isFastSwitching());
    EXPECT_FALSE(p->isFlowFastSwitching());
    EXPECT_TRUE(p->isSameInterfaceFastSwitching());
    EXPECT_EQ(p->getMaximumSecureAddresses(), 132);
    EXPECT_EQ(p->getSTPState(), 1);
    EXPECT_FALSE(p->getIpInAccessList());
    EXPECT_FALSE(p->getNat());

    // The value is 1 while no key is set. After that the kinds behave like a sum: the MD5 key
    // brings 3, the plain key adds 2 to make 5, and removing MD5 key 1 takes the 3 away, leaving 2
    // and the plain key.
    EXPECT_EQ(p->getOspfAuthentication(), 1);
    p->setOspfMD5Key(1, 3, QStringLiteral("k1"));
    EXPECT_EQ(p->getOspfAuthentication(), 3);
    p->setOspfAuthenticationKey(QStringLiteral("plain"), 2);
    EXPECT_EQ(p->getOspfAuthentication(), 5);
    p->removeOspfAuthenticationKey(1);
    EXPECT_EQ(p->getOspfAuthentication(), 2);
    EXPECT_EQ(p->getOspfAuthenticationKey(), QStringLiteral("plain"));

    // The 140 addresses all differ in their last part, so it is the limit of 132 and not the
    // dropping of duplicates that stops the list. The last eight are ignored without an error.
    for (int i = 0; i < 140; ++i)
        p->addSecureMACAddress(kv::MacAddress(1, 1, i + 1));
    EXPECT_EQ(p->getSecureMACAddresses().size(), 132u);

    // The number is the part after the slash, read with all its digits, as 26 in F0/26. A name
    // without a slash is accepted as well: E0 gives 0. The Ethernet class takes the name S0/1
    // without complaint.
    const struct {
        const char* name;
        int n;
    } names[] = {{"S0/1", 1}, {"F0/0", 0}, {"E0", 0}, {"F0/26", 26}};
    for (const auto& c : names) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kv::EthernetInterface(QString::fromLatin1(c.name), QPoint(), 0, nullptr).getNameInteger(), c.n);
    }

    // Gives the port a cable, a sub-interface and several settings first, so that the copy and the
    // erase below have something to keep or lose.
    TestDevice& h = b.host();
    b.cable(r, "F0/0", h, "E0/0");
    StubProtocol rip;
    p->setKeepalive(30);
    p->addIpHelperAddress(ip("10.9.9.9"));
    p->setIpInAccessList(QStringLiteral("5"));
    p->setPassive(&rip, true);
    r.getOrCreateSubInterface(QStringLiteral("F0/0.1"));
    // The copy takes over settings and sub-interfaces but not the cable, which still belongs to
    // the original port.
    auto copy = p->clone();
    EXPECT_TRUE(copy->isPassive(&rip));
    EXPECT_EQ(copy->getSubInterfaces().size(), 1);
    // Copied sub-interfaces must point to the copied port. If they kept the old parent, a change
    // made through the copy would reach the original, or a port already destroyed.
    EXPECT_EQ(copy->getSubInterfaces().first()->getParent(), copy.get());
    EXPECT_EQ(copy->getConnection(), nullptr);
    // Erasing is partial. The cable, the keepalive of 30 and the helper address stay, while
    // sub-interfaces, the access list and passive protocols go. Resetting every field here would
    // break these expectations.
    p->eraseConfig();
    EXPECT_NE(p->getConnection(), nullptr);
    EXPECT_EQ(p->getKeepalive(), 30);
    EXPECT_EQ(p->getIpHelperAddresses().size(), 1u);
    EXPECT_TRUE(p->getSubInterfaces().isEmpty());
    EXPECT_FALSE(p->getIpInAccessList());
    EXPECT_TRUE(p->getPassiveProtocols().empty());
}

// Counts the events a listener receives to tell setters that report a change from those that stay
// quiet, and checks when a doubled address is reported.
TEST(PortBaseTest, ChangesReachTheNetworkOnlyWhenInOne)
{
    TestNetworkBuilder b;
    TestDevice& r = b.router();
    kvtest::RecordingNetworkListener listener;
    b.network().addListener(&listener);
    kv::NodeInterface* p = r.getInterface(QStringLiteral("F0/0"));
    // The description and the address raise two events between them, so a setter that reported
    // twice would be noticed.
    p->setDescription(QStringLiteral("uplink"));
    p->getIPConfig().setIPAddress(ip("10.0.0.1"), ip("255.0.0.0"));
    ASSERT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(listener.events[1].type, kv::NetworkEvent::INTERFACE_CHANGED);
    EXPECT_EQ(listener.events[1].port, p);
    // The false argument keeps the priority change quiet, and setKeepalive raises no event at all,
    // so the count stays at two.
    p->setOspfPriority(5, false);
    p->setKeepalive(3);
    EXPECT_EQ(listener.events.size(), 2u);

    // Another device's cabled port with the same address and mask is reported;
    // a second port of the same device is not (it is one device).
    r.getInterface(QStringLiteral("F0/1"))->getIPConfig().setIPAddress(ip("10.0.0.1"), ip("255.0.0.0"));
    EXPECT_TRUE(b.network().getSleuthixMessages().isEmpty());
    TestDevice& other = b.router();
    TestDevice& h = b.host();
    b.cable(other, "F0/0", h, "E0/0");
    other.getInterface(QStringLiteral("F0/0"))->getIPConfig().setIPAddress(ip("10.0.0.1"), ip("255.0.0.0"));
    // Of the two ports just the one on `other` has a cable, so p is given its unchanged address
    // once more to make the comparison from its side. One message in all is expected after both
    // calls, and it names the first router.
    p->getIPConfig().setIPAddress(ip("10.0.0.1"), ip("255.0.0.0"));
    EXPECT_EQ(b.network().getSleuthixMessages(), QStringList{text("multipaddr", {"2600 Router A"})});

    auto sub = r.getOrCreateSubInterface(QStringLiteral("F0/0.10"));
    // Clears what has been recorded so far, so that the counts below cover the sub-interface
    // setters alone.
    listener.events.clear();
    // Encapsulation and parent change quietly on a sub-interface, while the DLCI and the VLAN
    // raise the two events counted below.
    sub->setTrunkEncapsulation(QStringLiteral("802.1q"));
    sub->setParent(p);
    EXPECT_TRUE(listener.events.empty());
    sub->setDlci(5);
    sub->setVlanId(10);
    EXPECT_EQ(listener.events.size(), 2u);
    EXPECT_EQ(sub->getNamePostDot(), QStringLiteral("10"));
    EXPECT_EQ(sub->getNamePostSlash(), QStringLiteral("0.10"));
    // Sub-interfaces aren't kept in numeric order: F0/0.10 stays first although 2 is less than 10.
    r.getOrCreateSubInterface(QStringLiteral("F0/0.2"));
    EXPECT_EQ(p->getSubInterfaces().first()->getName(), QStringLiteral("F0/0.10"));
}

// Compares the plain Ethernet port of a host with the Fast Ethernet ports of a router and two
// switch models, since defaults and allowed values depend on the port kind and on the device it
// sits in.
TEST(EthernetTest, DefaultsDuplexAndVlans)
{
    TestNetworkBuilder b;
    TestDevice& r = b.router();
    TestDevice& sw = b.switch2950();
    TestDevice& h = b.host();
    auto* e = as<kv::EthernetInterface>(h, "E0/0");
    EXPECT_TRUE(e->getDuplexMode().isHalf());
    EXPECT_EQ(e->getVlanId(), 1);
    EXPECT_TRUE(e->isValidDuplexMode(PortDuplexMode::getFullMode()));
    EXPECT_FALSE(e->isValidDuplexMode(PortDuplexMode::getAutoMode()));
    // Full duplex with flow control shares its short name with plain full duplex, yet isFull() is
    // false for it. Code that has to tell the two apart can't go by the short name.
    EXPECT_EQ(PortDuplexMode::getFullFlowMode().getShortName(), QStringLiteral("full"));
    EXPECT_FALSE(PortDuplexMode::getFullFlowMode().isFull());

    auto* f = as<FastEthernetInterface>(r, "F0/0");
    EXPECT_TRUE(f->getDuplexMode().isAuto());
    EXPECT_EQ(f->getSpeed(), QStringLiteral("auto"));
    EXPECT_EQ(f->getTrunkMode(), QStringLiteral("Desirable"));
    EXPECT_FALSE(f->getTrunkEncapsulation().has_value());
    EXPECT_TRUE(f->getExcludedVlans().empty());
    EXPECT_TRUE(f->isValidDuplexMode(PortDuplexMode::getFullFlowMode()));
    // The same port class behaves differently on a 2950 switch: it refuses the flow control mode
    // the router's port accepts, and it starts with 802.1q where the router has no encapsulation.
    auto* sf = as<FastEthernetInterface>(sw, "F0/1");
    EXPECT_FALSE(sf->isValidDuplexMode(PortDuplexMode::getFullFlowMode()));
    EXPECT_EQ(sf->getTrunkEncapsulation(), QStringLiteral("802.1q"));

    TestDevice& l3 = b.device(kv::NodeModel::Switch3550, QStringLiteral("3550 Switch"), {QStringLiteral("F0/1")});
    auto* f3550 = as<FastEthernetInterface>(l3, "F0/1");
    // On a 3550 the plain call turns ISL into DEFAULT, while 802.1q is stored as given and even
    // survives an erase. With false as second argument ISL is stored unchanged.
    f3550->setTrunkEncapsulation(QStringLiteral("ISL"));
    EXPECT_EQ(f3550->getTrunkEncapsulation(), QStringLiteral("DEFAULT"));
    f3550->setTrunkEncapsulation(QStringLiteral("802.1q"));
    f3550->eraseConfig();
    EXPECT_EQ(f3550->getTrunkEncapsulation(), QStringLiteral("802.1q"));
    f3550->setTrunkEncapsulation(QStringLiteral("ISL"), false);
    EXPECT_EQ(f3550->getTrunkEncapsulation(), QStringLiteral("ISL"));

    // Trunk mode Off isn't enough to make the port an inactive trunk. The answer turns true once
    // the port has its address and its cable.
    f->setTrunkMode(QStringLiteral("Off"));
    EXPECT_FALSE(f->isInactiveTrunk());
    b.address(r, "F0/0", "10.0.0.1", "255.0.0.0").address(h, "E0/0", "10.0.0.2", "255.0.0.0");
    b.cable(r, "F0/0", h, "E0/0");
    EXPECT_TRUE(f->isInactiveTrunk());

    // A port in VLAN 5 tags what it takes in.
    e->setVlanId(5);
    // VLAN 5 is set on the host's port e alone, so the tag has to come from the receiving end. The
    // packet is passed by reference and can be read after the send.
    Packet p(Packet::TCP_REPLY, ip("10.0.0.1"), ip("10.0.0.2"));
    f->transmitPacket(p);
    EXPECT_EQ(*p.getDataAs<qint32>(QStringLiteral("vlan ID")), 5);

    // The address must be stable from call to call and differ between ports of one device. Index 8
    // is the fourth character after the dot, since "00b0." fills indexes 0 to 4.
    const QString mac = f->getMacAddress();
    EXPECT_EQ(mac, f->getMacAddress());
    EXPECT_NE(mac, as<FastEthernetInterface>(r, "F0/1")->getMacAddress());
    EXPECT_TRUE(mac.startsWith(QStringLiteral("00b0.")));
    EXPECT_EQ(mac.mid(8, 1), QStringLiteral("0"));
    // The list holds the port's own address as well as the neighbour's.
    EXPECT_EQ(f->getLocallyConnectedArps().keys(), (QStringList{"10.0.0.1", "10.0.0.2"}));
}

// Follows one serial port through several encapsulations to show which settings live through a
// change and which are dropped. The steps build on each other and can't be reordered.
TEST(SerialTest, DefaultsAndEncapsulation)
{
    TestNetworkBuilder b;
    TestDevice& r = b.router();
    auto* s = as<SerialInterface>(r, "S0/0");
    EXPECT_EQ(s->getEncapsulationProtocol(), QStringLiteral("hdlc"));
    EXPECT_EQ(s->getLmiType(), QStringLiteral("CISCO"));
    EXPECT_EQ(s->getFrameInterfaceType(), QStringLiteral("dte"));
    EXPECT_EQ(s->getClockRate(), 0);
    EXPECT_EQ(s->getBandwidth(), -1);
    EXPECT_FALSE(s->getUsingChapAuth());

    // The CHAP flag can be set while the port still runs hdlc and is kept on the move to ppp.
    // Leaving ppp clears it.
    s->setUsingChapAuth(true);
    s->setEncapsulationProtocol(QStringLiteral("ppp"));
    EXPECT_TRUE(s->getUsingChapAuth());
    s->setEncapsulationProtocol(QStringLiteral("hdlc"));
    EXPECT_FALSE(s->getUsingChapAuth());

    s->setEncapsulationProtocol(QStringLiteral("frame-relay"));
    s->addDlci(102);
    s->setLmiType(QStringLiteral("ANSI"));
    s->addFrameRelayRoute(kv::FrameRelayRoute(102, 201, QStringLiteral("S0/1")));
    auto* sub = r.getOrCreateSubInterface(QStringLiteral("S0/0.5"));
    sub->setDlci(7);
    // Setting the encapsulation the port already has must not count as a change, or the DLCI added
    // above would be lost.
    s->setEncapsulationProtocol(QStringLiteral("frame-relay"));
    EXPECT_EQ(s->getDlcis().size(), 1u);
    // Counts the port's own DLCI 102 together with the sub-interface's 7.
    EXPECT_EQ(s->getDlcisAndSubs().size(), 2u);
    // The ietf form is still frame relay, so DLCIs, LMI type and sub-interfaces stay as they are.
    s->setEncapsulationProtocol(QStringLiteral("frame-relay ietf"));
    EXPECT_EQ(s->getDlcis().size(), 1u);
    EXPECT_EQ(s->getLmiType(), QStringLiteral("ANSI"));
    EXPECT_EQ(sub->getDlci(), 7);
    // Leaving frame relay drops the DLCIs and routes, puts the LMI type back to its default and
    // resets the sub-interface's DLCI to 0.
    s->setEncapsulationProtocol(QStringLiteral("ppp"));
    EXPECT_TRUE(s->getDlcis().empty());
    EXPECT_TRUE(s->getFrameRelayRoutes().empty());
    EXPECT_EQ(s->getLmiType(), QStringLiteral("CISCO"));
    EXPECT_EQ(sub->getDlci(), 0);

    // Each new route shares DLCI 102 with the one before and replaces it, whether 102 was the
    // outgoing number, as in 5 to 102, or the incoming one, as in 102 to 9. Only 102 to 10 is
    // left.
    s->addFrameRelayRoute(kv::FrameRelayRoute(5, 102, QStringLiteral("S0/1")));
    s->addFrameRelayRoute(kv::FrameRelayRoute(102, 9, QStringLiteral("S0/1")));
    s->addFrameRelayRoute(kv::FrameRelayRoute(102, 10, QStringLiteral("S0/1")));
    ASSERT_EQ(s->getFrameRelayRoutes().size(), 1u);
    EXPECT_EQ(s->getFrameRoute(102)->getOutgoingDlci(), 10);
}

// Takes one serial link from no clock through mismatched encapsulation to frame relay, checking
// the state at both ends and the reason given when a packet can't be sent.
TEST(SerialTest, ClockingAndFrameRelayOnTheWire)
{
    TestNetworkBuilder b;
    TestDevice& r1 = b.router();
    TestDevice& r2 = b.router();
    b.address(r1, "S0/1", "10.1.1.1", "255.255.255.0").address(r2, "S0/1", "10.1.1.2", "255.255.255.0");
    b.cable(r1, "S0/1", r2, "S0/1");  // r1 is the DCE end
    auto* dce = as<SerialInterface>(r1, "S0/1");
    auto* dte = as<SerialInterface>(r2, "S0/1");
    // Without a clock rate the DCE end isn't running. The DTE end does run, but its line protocol
    // is down because that depends on both ends.
    EXPECT_FALSE(dce->isRunning());
    EXPECT_FALSE(dce->isLineProtocolUp());
    EXPECT_FALSE(dte->isLineProtocolUp());
    EXPECT_TRUE(dte->isRunning());
    Packet p(Packet::ECHO_REQUEST, ip("10.1.1.1"), ip("10.1.1.2"));
    try {
        dce->transmitPacket(p);
        // Reached when no exception was thrown, so a silent send fails the test too.
        ADD_FAILURE();
    } catch (const kv::RouteException& e) {
        EXPECT_EQ(e.getErrors(), (QStringList{text("noclockrate"), text("noclockrate2", {"2600 Router A"})}));
    }
    // One setting at the DCE end brings up the line protocol at both ends.
    dce->setClockRate(64000);
    EXPECT_TRUE(dce->isLineProtocolUp());
    EXPECT_TRUE(dte->isLineProtocolUp());

    // Changing one end alone leaves ppp facing hdlc, which takes the line down and posts a
    // message. Other messages may be in the list, hence the search with contains.
    dce->setEncapsulationProtocol(QStringLiteral("ppp"));
    EXPECT_TRUE(b.network().getSleuthixMessages().contains(text("encapsdontmatch")));
    EXPECT_FALSE(dte->isLineProtocolUp());
    dte->setEncapsulationProtocol(QStringLiteral("frame-relay"));
    dce->setEncapsulationProtocol(QStringLiteral("frame-relay"));
    Packet noDlci(Packet::ECHO_REQUEST, ip("10.1.1.1"), ip("10.1.1.2"));
    try {
        dce->transmitPacket(noDlci);
        ADD_FAILURE();
    } catch (const kv::RouteException& e) {
        EXPECT_EQ(e.getErrors(), QStringList{text("nodlci", {"S0/1", "S0/1"})});
    }
    // Number 200 is the one both ends hold. The frame must carry it although 300 was added first.
    dce->addDlci(300);
    dce->addDlci(200);
    dte->addDlci(200);
    Packet tagged(Packet::TCP_REPLY, ip("10.1.1.1"), ip("10.1.1.2"));
    dce->transmitPacket(tagged);
    EXPECT_EQ(*tagged.getDataAs<qint32>(QStringLiteral("dlciNumber")), 200);
    // A router hands one routing update to each of its ports in turn: the
    // DLCI goes on this port's frames, not on what the next port sends.
    for (const QString& type : {Packet::RIP_UPDATE, Packet::EIGRP_UPDATE}) {
        // Unlike the TCP reply above, whose DLCI stays on the caller's packet, an update must come
        // back without one.
        Packet update(type);
        update.setData(QStringLiteral("routertable"), kv::RouteList());
        dce->transmitPacket(update);
        EXPECT_EQ(update.getData(QStringLiteral("dlciNumber")), nullptr) << type.toStdString();
    }
}

// Runs each combination of CHAP flags and stored passwords on a new pair of routers and expects
// the same line state at both ends.
TEST(SerialTest, ChapNeedsTheSamePasswordAtBothEndsForEachOther)
{
    // One row of the table. A null password leaves the entry out altogether, which is a different
    // case from a wrong one.
    struct Case {
        const char* name;
        bool chapR1, chapR2;
        const char* r1HoldsForR2;  // null: no username entry
        const char* r2HoldsForR1;
        bool up;
    };
    const Case cases[] = {
        {"no CHAP asked", false, false, nullptr, nullptr, true},
        {"both ask, the same password", true, true, "Lab2026", "Lab2026", true},
        {"both ask, R2 holds another", true, true, "Lab2026", "wrongpw", false},
        {"letter case counts", true, true, "Lab2026", "lab2026", false},
        {"R1 alone asks, R2 holds none", true, false, "Lab2026", nullptr, false},
        {"R2 alone asks, the same password", false, true, "x", "x", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestNetworkBuilder b;
        TestDevice& r1 = b.router();
        TestDevice& r2 = b.router();
        // The hostnames matter because a password entry is stored under the name of the other
        // router: R1 keeps the one for its peer under a key ending in R2.
        r1.getRunningConfig()->put(QString(kv::Node::HOSTNAME), QStringLiteral("R1"));
        r2.getRunningConfig()->put(QString(kv::Node::HOSTNAME), QStringLiteral("R2"));
        b.cable(r1, "S0/0", r2, "S0/1");
        auto* dce = as<SerialInterface>(r1, "S0/0");
        auto* dte = as<SerialInterface>(r2, "S0/1");
        dce->setClockRate(64000);
        for (SerialInterface* s : {dce, dte})
            s->setEncapsulationProtocol(QStringLiteral("ppp"));
        // One end asking is enough to need matching entries at both. With R1 alone asking and R2
        // holding none, the line stays down although R1 has its own entry.
        dce->setUsingChapAuth(c.chapR1);
        dte->setUsingChapAuth(c.chapR2);
        if (c.r1HoldsForR2)
            r1.getRunningConfig()->put(QStringLiteral("CHAP_USER_PWDR2"), QString::fromLatin1(c.r1HoldsForR2));
        if (c.r2HoldsForR1)
            r2.getRunningConfig()->put(QStringLiteral("CHAP_USER_PWDR1"), QString::fromLatin1(c.r2HoldsForR1));
        EXPECT_EQ(dce->isLineProtocolUp(), c.up);
        EXPECT_EQ(dte->isLineProtocolUp(), c.up);
        Packet p(Packet::ECHO_REQUEST, ip("10.1.1.1"), ip("10.1.1.2"));
        // A packet is sent just on a line expected to be down. The other rows are judged by the
        // line state alone.
        if (!c.up) {
            EXPECT_THROW(dce->transmitPacket(p), kv::RouteException);
        }
    }
}

// Sends a packet from the first router to the third through a middle one that switches frames by
// DLCI, then shows that the incoming port must be of frame type dce.
TEST(SerialTest, FrameRelaySwitchForwardsByItsRoutes)
{
    TestNetworkBuilder b;
    TestDevice& r1 = b.router();
    TestDevice& fr = b.router();
    TestDevice& r3 = b.router();
    // Every serial port gets frame relay and a clock rate before cabling, so it makes no
    // difference which end of a cable has to supply the clock.
    for (TestDevice* d : {&r1, &fr, &r3}) {
        for (const char* name : {"S0/0", "S0/1"}) {
            auto* s = as<SerialInterface>(*d, name);
            s->setEncapsulationProtocol(QStringLiteral("frame-relay"));
            s->setClockRate(64000);
        }
    }
    b.address(r1, "S0/0", "10.1.1.1", "255.255.255.0").address(r3, "S0/0", "10.1.1.3", "255.255.255.0");
    as<SerialInterface>(r1, "S0/0")->addDlci(102);
    as<SerialInterface>(r3, "S0/0")->addDlci(201);
    fr.getRunningConfig()->putBoolean(kv::Node::FRAME_SWITCHING, true);
    auto* in = as<SerialInterface>(fr, "S0/0");
    // The port keeps dte unless told otherwise. Just the port that takes in frames from the first
    // router is changed, as the refusal at the end of the test depends on it.
    in->setFrameInterfaceType(QStringLiteral("dce"));
    in->addFrameRelayRoute(kv::FrameRelayRoute(102, 201, QStringLiteral("S0/1")));
    b.cable(fr, "S0/0", r1, "S0/0");
    b.cable(fr, "S0/1", r3, "S0/0");
    kvtest::RecordingPacketListener packets;
    b.network().addPacketListener(&packets);

    Packet p(Packet::TCP_REPLY, ip("10.1.1.1"), ip("10.1.1.3"));
    // The frame leaves the first router with DLCI 102, matches the route 102 to 201, goes out on
    // S0/1 and reaches the third router, which holds 201. The caller's packet shows the rewritten
    // number.
    as<SerialInterface>(r1, "S0/0")->transmitPacket(p);
    EXPECT_EQ(*p.getDataAs<qint32>(QStringLiteral("dlciNumber")), 201);
    EXPECT_TRUE(packets.seen.contains(QStringLiteral("2600 Router B S0/1 XMIT TCP Reply")));
    EXPECT_TRUE(packets.seen.contains(QStringLiteral("2600 Router C S0/0 REC TCP Reply")));

    // With the type back at dte the same path is refused, although route and DLCIs haven't
    // changed.
    in->setFrameInterfaceType(QStringLiteral("dte"));
    Packet refused(Packet::TCP_REPLY, ip("10.1.1.1"), ip("10.1.1.3"));
    EXPECT_THROW(as<SerialInterface>(r1, "S0/0")->transmitPacket(refused), kv::RouteException);
}

// Checks how a loopback port reads its number from a name, which names it rejects, and how a copy
// is named.
TEST(LoopbackTest, NamesIdsAndCopies)
{
    TestDevice r(kv::NodeModel::Router2600, QStringLiteral("2600 Router"));
    // The id is the number after the slash, or the whole name if there is no slash. Negative
    // numbers pass, and the name is kept exactly as given.
    const struct {
        const char* name;
        qint64 id;
        const char* kept;
    } cases[] = {{"LOOPBACK/12", 12, "LOOPBACK/12"}, {"5", 5, "5"}, {"lo/7", 7, "lo/7"}, {"LOOPBACK/-3", -3, "LOOPBACK/-3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kv::LoopbackInterface l(QString::fromLatin1(c.name), &r);
        EXPECT_EQ(l.getId(), c.id);
        EXPECT_EQ(l.getName(), QString::fromLatin1(c.kept));
    }
    EXPECT_EQ(kv::LoopbackInterface(0, &r).getName(), QStringLiteral("LOOPBACK/0"));
    // The whole text after the slash must be a number: an empty part, a letter and a number with a
    // trailing letter all make the constructor throw.
    for (const char* bad : {"LOOPBACK/", "LOOPBACK/x", "LOOPBACK/1x"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(kv::LoopbackInterface(QString::fromLatin1(bad), &r), kv::NumberFormatError);
    }
    kv::LoopbackInterface l(QStringLiteral("lo/7"), &r);
    l.getIPConfig().setIPAddress(ip("7.7.7.7"), ip("255.255.255.255"));
    auto copy = l.clone();
    // A copy gets the standard name built from its id, so lo/7 becomes LOOPBACK/7. Looking for the
    // copy under the original's spelling would miss it.
    EXPECT_EQ(copy->getName(), QStringLiteral("LOOPBACK/7"));
    EXPECT_EQ(copy->getIPConfig().getIPAddress(), ip("7.7.7.7"));
}
