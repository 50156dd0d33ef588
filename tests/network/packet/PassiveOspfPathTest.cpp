/*
 * Sends routing updates through the F0/0 ports of two cabled test routers and checks what arrives,
 * what is held back and which messages result. A fake routing process, stored in each router's
 * running configuration, gives the port the passive rules, networks and area authentications it
 * goes by. A listener on the network turns each port event into one line of text and keeps a copy
 * of each received packet, so a test compares plain strings. The later tests build a fresh network
 * per case to compare OSPF keys, areas and intervals between the two ends.
 */
#include "network/routing/IPProtocol.h"
#include "network/routing/LsaDatabase.h"
#include "network/testkit/TestNetwork.h"

#include <gtest/gtest.h>

#include <any>

using kv::Packet;
using kv::RouteList;
using kv::RoutingProtocol;
using kvtest::ip;

namespace {

QString str(const char* s)
{
    return QString::fromLatin1(s);
}

// A routing process with the passive rules of its kind and fixed answers.
struct FakeProtocol : kv::IPProtocol {
    explicit FakeProtocol(RoutingProtocol k, int as = 0) : kind(k), as(as) {}
    // The copy takes over the configuration but starts with failedRoutes at 0. A test must
    // therefore read the counter from the object it installed, since failures counted on a clone
    // never reach it.
    std::unique_ptr<IPProtocol> clone() const override
    {
        auto copy = std::make_unique<FakeProtocol>(kind, as);
        copy->networks = networks;
        copy->areaAuthentications = areaAuthentications;
        return copy;
    }
    RoutingProtocol getKind() const override { return kind; }
    // Together with canPassiveReceive this sets what a passive port still does: EIGRP and IS-IS
    // may send, RIP and IGRP may receive. OSPF is in neither list, so a passive OSPF port is
    // restricted in both directions.
    bool canPassiveTransmit() const override { return kind == RoutingProtocol::Eigrp || kind == RoutingProtocol::Isis; }
    bool canPassiveReceive() const override { return kind == RoutingProtocol::Rip || kind == RoutingProtocol::Igrp; }
    int getAutonomousSystemNumber() const override { return as; }
    QList<kv::OspfNetwork> getOspfNetworks() const override { return networks; }
    QStringList getAreaAuthentications() const override { return areaAuthentications; }
    // Counts routes, not calls: one refused update with two routes adds 2. The sum is never reset,
    // so a fresh process is needed wherever an exact count is expected.
    void checkAreaAuthentication(const RouteList& routes) override { failedRoutes += routes.size(); }

    RoutingProtocol kind;
    int as;
    QList<kv::OspfNetwork> networks;
    QStringList areaAuthentications;
    int failedRoutes = 0;
};

// The mask is always 255.255.255.0. The defaults put a route in system 0 and area 0, which is
// enough for tests that filter by neither.
std::shared_ptr<kv::IPRoute> route(const char* destination, int as = 0, qint64 area = 0)
{
    auto r = std::make_shared<kv::IPRoute>(ip(destination), ip("255.255.255.0"), std::nullopt);
    r->setAutonomousSystemNumber(as);
    r->setAreaNumber(area);
    return r;
}

// The addresses are those the fixture gives to A and B, so the packet fits the A to B cable. The
// routes go under the same "routertable" key that destinations() reads back.
Packet update(const QString& type, const RouteList& routes)
{
    Packet p(type, ip("10.0.0.1"), ip("10.0.0.2"));
    p.setData(str("routertable"), routes);
    return p;
}

// Joins the destinations in list order, so comparing the text also checks the order of the routes.
// A packet with no route list and one with an empty list both give an empty string, so "[]" in an
// event does not tell them apart.
QString destinations(const Packet& p)
{
    QStringList out;
    if (const auto* routes = p.getDataAs<RouteList>(str("routertable"))) {
        for (const auto& r : *routes)
            out << r->getDestinationNetwork().toString();
    }
    return out.join(QLatin1Char(' '));
}

// Each event as "<device> <port> XMIT|REC <type> [<route destinations>]", with
// the packet as it stood when the port reported it.
struct RouteListener : kv::PacketListener {
    QStringList seen;
    std::vector<Packet> received;
    void update(const kv::PacketEvent& e) override
    {
        seen << e.getNodeName() + QLatin1Char(' ') + e.getInterfaceName().value_or(str("-"))
                + (e.isTransmit() ? str(" XMIT ") : str(" REC ")) + e.getPacketType() + str(" [")
                + destinations(*e.getPacket()) + QLatin1Char(']');
        // Only arrivals are stored, and by value, so a test can inspect them after the send has
        // returned. The size of received therefore counts deliveries, while seen also counts
        // transmissions.
        if (!e.isTransmit())
            received.push_back(*e.getPacket());
    }
};

// Routers A and B cabled F0/0 to F0/0.
class RouterPair : public testing::Test {
protected:
    // The order of the two router() calls matters: the first device is reported as "2600 Router A"
    // and the second as "2600 Router B", names the expected texts rely on. The listener is added
    // after the cabling, so it records only what the test itself sends.
    void SetUp() override
    {
        a = &b.router();
        r2 = &b.router();
        b.address(*a, "F0/0", "10.0.0.1", "255.255.255.0").address(*r2, "F0/0", "10.0.0.2", "255.255.255.0");
        b.cable(*a, "F0/0", *r2, "F0/0");
        b.network().addPacketListener(&events);
        b.network().setSleuthixEnabled(true);
    }
    // Members are destroyed in reverse order, so events goes before the network in b.
    // Unregistering here keeps the network from holding a pointer to a listener that no longer
    // exists.
    void TearDown() override { b.network().removePacketListener(&events); }

    // A template, so that one helper serves the EIGRP, IGRP and OSPF maps. The map owns the
    // process, and the returned reference lasts only as long as that entry: adding the same number
    // again replaces the process and leaves an earlier reference dangling.
    template <class Map>
    FakeProtocol& addProcess(Map& map, int number, RoutingProtocol kind)
    {
        auto process = std::make_unique<FakeProtocol>(kind, number);
        // Taken before the move, because the local pointer is null afterwards.
        FakeProtocol& raw = *process;
        map[number] = std::move(process);
        return raw;
    }
    kv::NodeInterface& port(kvtest::TestDevice& d) { return *d.getInterface(str("F0/0")); }

    QStringList messages() { return b.network().getSleuthixMessages(); }

    kvtest::TestNetworkBuilder b;
    RouteListener events;
    kvtest::TestDevice* a = nullptr;
    kvtest::TestDevice* r2 = nullptr;
};

// Compared as whole strings, so the device name, the port and the closing newline all have to
// match.
const QString kTransmitA = str("Port F0/0 on device 2600 Router A can not transmit a routing update because it is passive.\n");
const QString kReceiveB = str("Port F0/0 on device 2600 Router B can not receive a routing update because it is passive.\n");

TEST_F(RouterPair, PassiveRipSendsNothingButTakesUpdatesIn)
{
    a->getRunningConfig()->setRipProtocol(std::make_unique<FakeProtocol>(RoutingProtocol::Rip));
    // The passive mark refers to a particular process object, so the process has to be in the
    // configuration before it is fetched and passed here.
    port(*a).setPassive(a->getRunningConfig()->getRipProtocol(), true);
    r2->getRunningConfig()->setRipProtocol(std::make_unique<FakeProtocol>(RoutingProtocol::Rip));
    port(*r2).setPassive(r2->getRunningConfig()->getRipProtocol(), true);

    Packet out = update(Packet::RIP_UPDATE, {route("10.1.0.0"), route("10.2.0.0")});
    port(*a).transmitPacket(out);
    EXPECT_TRUE(events.seen.isEmpty());
    EXPECT_EQ(messages(), QStringList{kTransmitA});
    // The sender's own update is left whole for its other ports.
    EXPECT_EQ(destinations(out), str("10.1.0.0 10.2.0.0"));

    // Removes A's transmit message; otherwise the check below that B reports nothing would fail.
    b.network().clearSleuthixMessages();
    Packet in = update(Packet::RIP_UPDATE, {route("10.1.0.0"), route("10.2.0.0")});
    // Handed straight to B's port, because A's passive port lets no RIP update out.
    port(*r2).receivePacket(in);
    EXPECT_EQ(events.seen, QStringList{str("2600 Router B F0/0 REC RIP Update [10.1.0.0 10.2.0.0]")});
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(RouterPair, PassiveEigrpSendsButDropsItsOwnSystemsRoutesOnReceive)
{
    addProcess(a->getRunningConfig()->getEigrpProtocols(), 10, RoutingProtocol::Eigrp);
    port(*a).setPassive(a->getRunningConfig()->getEigrpProtocols()[10].get(), true);
    addProcess(r2->getRunningConfig()->getEigrpProtocols(), 10, RoutingProtocol::Eigrp);
    addProcess(r2->getRunningConfig()->getEigrpProtocols(), 20, RoutingProtocol::Eigrp);
    port(*r2).setPassive(r2->getRunningConfig()->getEigrpProtocols()[10].get(), true);

    Packet mixed = update(Packet::EIGRP_UPDATE,
                          {route("10.1.0.0", 10), route("10.2.0.0", 20), route("10.3.0.0", 10), route("10.4.0.0", 30)});
    port(*a).transmitPacket(mixed);
    EXPECT_EQ(events.seen, (QStringList{str("2600 Router A F0/0 XMIT EIGRP Update [10.1.0.0 10.2.0.0 10.3.0.0 10.4.0.0]"),
                                        str("2600 Router B F0/0 REC EIGRP Update [10.2.0.0 10.4.0.0]")}));
    EXPECT_EQ(messages(), QStringList{kReceiveB});

    // An update left without routes goes no further than the passive check.
    events.seen.clear();
    Packet only10 = update(Packet::EIGRP_UPDATE, {route("10.1.0.0", 10)});
    port(*a).transmitPacket(only10);
    // There is no REC event: B removes the single route of system 10, and an emptied EIGRP update
    // is dropped before the listener hears of it. OSPF and IS-IS differ here, as their emptied
    // updates are still reported.
    EXPECT_EQ(events.seen, QStringList{str("2600 Router A F0/0 XMIT EIGRP Update [10.1.0.0]")});
}

TEST_F(RouterPair, PassiveIgrpProcessesKeepOtherSystemsInOrderOnTransmit)
{
    auto& igrp = a->getRunningConfig()->getIgrpProtocols();
    addProcess(igrp, 1, RoutingProtocol::Igrp);
    addProcess(igrp, 2, RoutingProtocol::Igrp);
    addProcess(igrp, 3, RoutingProtocol::Igrp);
    port(*a).setPassive(igrp[1].get(), true);
    port(*a).setPassive(igrp[2].get(), true);

    Packet out = update(Packet::IGRP_UPDATE,
                        {route("10.1.0.0", 3), route("10.2.0.0", 1), route("10.3.0.0", 2), route("10.4.0.0", 4)});
    port(*a).transmitPacket(out);
    EXPECT_EQ(events.seen, (QStringList{str("2600 Router A F0/0 XMIT IGRP Update [10.1.0.0 10.4.0.0]"),
                                        str("2600 Router B F0/0 REC IGRP Update [10.1.0.0 10.4.0.0]")}));
    EXPECT_EQ(messages(), QStringList{kTransmitA});
    EXPECT_EQ(destinations(out), str("10.1.0.0 10.2.0.0 10.3.0.0 10.4.0.0"));
}

// Outgoing, the port keeps what no passive statement covers; incoming, a
// passive port forms no adjacency and takes nothing in.
TEST_F(RouterPair, PassiveOspfFiltersOutgoingUpdatesAndTakesNothingIn)
{
    for (kvtest::TestDevice* r : {a, r2}) {
        FakeProtocol& ospf = addProcess(r->getRunningConfig()->getOspfProtocols(), 1, RoutingProtocol::Ospf);
        ospf.networks << kv::OspfNetwork{ip("10.1.0.0"), ip("0.0.255.255"), 0};
        port(*r).setPassive(&ospf, true);
    }
    const RouteList routes{route("10.1.1.0", 0, 0), route("10.1.2.0", 0, 1), route("172.16.0.0", 0, 0)};

    Packet out = update(Packet::OSPF_UPDATE, routes);
    port(*a).transmitPacket(out);
    EXPECT_EQ(events.seen, (QStringList{str("2600 Router A F0/0 XMIT OSPF Update [10.1.2.0 172.16.0.0]"),
                                        str("2600 Router B F0/0 REC OSPF Update []")}));
    EXPECT_EQ(messages(), (QStringList{kTransmitA, kReceiveB}));

    events.seen.clear();
    Packet in = update(Packet::OSPF_UPDATE, routes);
    // The update now carries link-state data beside the routes. A passive port has to remove both,
    // or the database would still get in although the route list is empty.
    in.setData(Packet::OSPF_LSA_UPDATE, std::make_shared<kv::LsaDatabase>(nullptr));
    port(*r2).receivePacket(in);
    EXPECT_EQ(events.seen, QStringList{str("2600 Router B F0/0 REC OSPF Update []")});
    EXPECT_FALSE(in.getData(Packet::OSPF_LSA_UPDATE));
    // Messages from the first half were not cleared, so the list is searched rather than compared
    // as a whole.
    EXPECT_TRUE(messages().contains(kReceiveB));
}

TEST_F(RouterPair, PassiveIsisEmptiesIncomingUpdates)
{
    r2->getRunningConfig()->setIsisProtocol(std::make_unique<FakeProtocol>(RoutingProtocol::Isis));
    port(*r2).setPassive(r2->getRunningConfig()->getIsisProtocol(), true);
    Packet in = update(Packet::ISIS_UPDATE, {route("10.1.0.0")});
    // The exception is accepted because the checks below concern the packet itself. The port
    // empties it in place: the type survives, while source, destination and routes are gone.
    try {
        port(*r2).receivePacket(in);
    } catch (const kv::RouteException&) {
        // The test router finds no way for an update without destination.
    }
    EXPECT_EQ(in.getType(), Packet::ISIS_UPDATE);
    EXPECT_FALSE(in.getSource());
    EXPECT_FALSE(in.getDestination());
    EXPECT_EQ(events.seen, QStringList{str("2600 Router B F0/0 REC ISIS Update []")});
    EXPECT_EQ(messages(), QStringList{kReceiveB});
}

TEST_F(RouterPair, APortThatIsNotPassiveOrNotARoutersLeavesUpdatesAlone)
{
    a->getRunningConfig()->setRipProtocol(std::make_unique<FakeProtocol>(RoutingProtocol::Rip));
    Packet out = update(Packet::RIP_UPDATE, {route("10.1.0.0")});
    port(*a).transmitPacket(out);
    // One XMIT event from A and one REC event from B.
    EXPECT_EQ(events.seen.size(), 2);

    // A switch port carries a router's keys and passive set without effect.
    auto& sw = b.switch2950(2);
    auto& h = b.host();
    b.cable(sw, "F0/1", h, "E0/0");
    b.address(h, "E0/0", "10.0.0.2", "255.255.255.0");
    // On a router this flag, together with a key on the port, makes updates carry OSPF keys.
    // Setting both here shows that the missing key data below comes from the port belonging to a
    // switch.
    sw.getRunningConfig()->putBoolean(str("IS_OSPF_RUN"), true);
    FakeProtocol rip(RoutingProtocol::Rip);
    sw.getInterface(str("F0/1"))->setPassive(&rip, true);
    sw.getInterface(str("F0/1"))->setOspfAuthenticationKey(str("orchid"), 2);
    // Drops the RIP update that B received above, so that front() is the packet sent through the
    // switch port.
    events.received.clear();
    Packet ospf = update(Packet::OSPF_UPDATE, {route("10.1.0.0")});
    sw.getInterface(str("F0/1"))->transmitPacket(ospf);
    ASSERT_EQ(events.received.size(), 1u);
    EXPECT_EQ(destinations(events.received.front()), str("10.1.0.0"));
    EXPECT_FALSE(events.received.front().getData(Packet::OSPF_AUTHENTICATION));
}

// ---- OSPF authentication ----

TEST_F(RouterPair, OspfAuthenticationMatchesKeysAndAreaAuthentications)
{
    // An update passes when both keys are equal and the area authentication is set on both ends or
    // on neither. A null key means that none is configured. For example, "orchid" on both ends
    // still fails if only the sender has the area set.
    const struct {
        const char* name;
        const char* senderKey;
        const char* receiverKey;
        bool senderArea;
        bool receiverArea;
        bool fails;
    } cases[] = {
        {"same password, no areas", "orchid", "orchid", false, false, false},
        {"different passwords, no areas", "orchid", "other", false, false, true},
        {"receiver key only, no areas", nullptr, "orchid", false, false, true},
        {"sender key only, no areas", "orchid", nullptr, false, false, true},
        {"area on the receiver only", nullptr, nullptr, false, true, true},
        {"area on the sender only", "orchid", "orchid", true, false, true},
        {"same key, areas on both", "orchid", "orchid", true, true, false},
        {"different keys, areas on both", "orchid", "other", true, true, true},
        {"different keys, area on the sender", "orchid", "other", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new network for each case keeps keys, processes and the failedRoutes count from
        // carrying over. The fixture's own router pair stays idle in this test.
        kvtest::TestNetworkBuilder net;
        auto& s = net.router();
        auto& r = net.router();
        net.address(s, "F0/0", "10.0.0.1", "255.255.255.0").address(r, "F0/0", "10.0.0.2", "255.255.255.0");
        net.cable(s, "F0/0", r, "F0/0");
        RouteListener seen;
        net.network().addPacketListener(&seen);
        FakeProtocol* receiverOspf = nullptr;
        for (kvtest::TestDevice* d : {&s, &r}) {
            d->getRunningConfig()->putBoolean(str("IS_OSPF_RUN"), true);
            FakeProtocol& ospf = addProcess(d->getRunningConfig()->getOspfProtocols(), 1, RoutingProtocol::Ospf);
            const char* key = d == &s ? c.senderKey : c.receiverKey;
            if (key)
                d->getInterface(str("F0/0"))->setOspfAuthenticationKey(str(key), 2);
            if (d == &s ? c.senderArea : c.receiverArea)
                ospf.areaAuthentications << str("0 message-digest");
            if (d == &r)
                receiverOspf = &ospf;
        }

        // The shows' test of a neighbour agrees with the packet path.
        EXPECT_EQ(s.getInterface(str("F0/0"))->formsOspfAdjacency(*r.getInterface(str("F0/0"))), !c.fails);
        Packet p = update(Packet::OSPF_UPDATE, {route("10.1.0.0"), route("10.2.0.0")});
        QStringList errors;
        // Delivery happens inside the transmit call, so a refusal by the receiving port surfaces
        // here as an exception. Without one, errors stays empty.
        try {
            s.getInterface(str("F0/0"))->transmitPacket(p);
        } catch (const kv::RouteException& e) {
            errors = e.getErrors();
        }
        if (c.fails) {
            EXPECT_EQ(errors, QStringList{str("Packets dropped because of OSPF authentication failure. Enable "
                                              "passwords and authentication on all required interfaces.\n")});
            // Both routes of the refused update are handed to the receiver's process, whether the
            // keys or the areas were at fault.
            EXPECT_EQ(receiverOspf->failedRoutes, 2);
        } else {
            EXPECT_TRUE(errors.isEmpty());
            EXPECT_EQ(receiverOspf->failedRoutes, 0);
        }
        // The update carried the sender port's key pair and its password alone.
        ASSERT_EQ(seen.received.size(), 1u);
        const auto* keys = seen.received.front().getDataAs<kv::OspfAuthList>(Packet::OSPF_AUTHENTICATION);
        if (c.senderKey) {
            ASSERT_TRUE(keys);
            // The first list is the key number with the password, the second the password alone:
            // {"2", "orchid"} and {"orchid"}.
            EXPECT_EQ(*keys, (kv::OspfAuthList{QStringList{str("2"), str(c.senderKey)}, QStringList{str(c.senderKey)}}));
        } else {
            EXPECT_FALSE(keys);
        }
        // The area data depends on the sender's configuration alone, so it is absent when only the
        // receiver has an area set.
        EXPECT_EQ(seen.received.front().getData(Packet::OSPF_AUTHENTICATION_AREAS) != nullptr, c.senderArea);
        // Only the copy that crossed the cable was signed.
        EXPECT_FALSE(p.getData(Packet::OSPF_AUTHENTICATION));
        net.network().removePacketListener(&seen);
    }
}

TEST_F(RouterPair, OspfIntervalsThatDifferRefuseUpdatesAndHellos)
{
    // Only the sender's intervals are set, and the receiver keeps its defaults. The first row
    // therefore passes only because 10 and 40 equal those defaults, and each other row changes a
    // single value.
    const struct {
        const char* name;
        int hello;
        int dead;
        bool fails;
    } cases[] = {
        {"same intervals", 10, 40, false},
        {"hello differs", 5, 40, true},
        {"dead differs", 10, 60, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::TestNetworkBuilder net;
        auto& s = net.router();
        auto& r = net.router();
        net.address(s, "F0/0", "10.0.0.1", "255.255.255.0").address(r, "F0/0", "10.0.0.2", "255.255.255.0");
        net.cable(s, "F0/0", r, "F0/0");
        for (kvtest::TestDevice* d : {&s, &r}) {
            d->getRunningConfig()->putBoolean(str("IS_OSPF_RUN"), true);
            addProcess(d->getRunningConfig()->getOspfProtocols(), 1, RoutingProtocol::Ospf);
        }
        s.getInterface(str("F0/0"))->setOspfHelloInterval(c.hello);
        s.getInterface(str("F0/0"))->setOspfDeadInterval(c.dead);
        EXPECT_EQ(r.getInterface(str("F0/0"))->formsOspfAdjacency(*s.getInterface(str("F0/0"))), !c.fails);
        Packet p = update(Packet::OSPF_UPDATE, {route("10.1.0.0")});
        QStringList errors;
        try {
            s.getInterface(str("F0/0"))->transmitPacket(p);
        } catch (const kv::RouteException& e) {
            errors = e.getErrors();
        }
        EXPECT_EQ(errors.size(), c.fails ? 1 : 0);
        if (c.fails) {
            EXPECT_TRUE(errors.first().contains(str("hello or dead intervals")));
        }
    }
}

// A process is configured but IS_OSPF_RUN is not set. The key then stays behind while the area
// authentications still travel, so the two kinds of data depend on different conditions.
TEST_F(RouterPair, OspfKeysTravelOnlyWhileOspfRuns)
{
    port(*a).setOspfAuthenticationKey(str("orchid"), 2);
    addProcess(a->getRunningConfig()->getOspfProtocols(), 1, RoutingProtocol::Ospf).areaAuthentications
        << str("0");
    Packet p = update(Packet::OSPF_UPDATE, {route("10.1.0.0")});
    port(*a).transmitPacket(p);
    ASSERT_EQ(events.received.size(), 1u);
    EXPECT_FALSE(events.received.front().getData(Packet::OSPF_AUTHENTICATION));
    EXPECT_TRUE(events.received.front().getData(Packet::OSPF_AUTHENTICATION_AREAS));
}

}  // namespace
