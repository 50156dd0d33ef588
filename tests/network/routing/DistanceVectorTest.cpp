#include "network/routing/EigrpProtocol.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/RipProtocol.h"

#include "network/addr/NumberFormatError.h"
#include "network/port/LoopbackInterface.h"
#include "network/routing/RoutingClock.h"
#include "network/routing/RoutingFixture.h"
#include "network/switch/Switch2950.h"

#include <climits>

using kv::EigrpProtocol;
using kv::IgrpProtocol;
using kv::RipProtocol;
using kvtest::ip;

namespace {

// The route carries no protocol mark, so a test that passes it to update() first stamps it with
// markRIP, markIgrp or markEigrp. Routes are shared pointers, so a test that needs a variant
// clones one instead of changing it in place.
std::shared_ptr<kv::IPRoute> route(const char* destination, const char* mask, int metric = 0)
{
    auto r = std::make_shared<kv::IPRoute>(ip(destination), ip(mask), std::nullopt);
    r->setMetric(metric);
    return r;
}

class DistanceVectorTest : public kvtest::SerialPairTest {
protected:
    // A (S0/0 10.1.1.1, F0/0 172.16.1.1, F0/1 172.16.2.1) -- B (S0/0 10.1.1.2).
    void SetUp() override
    {
        // The base set-up has to come first, because the next lines already dereference a.
        SerialPairTest::SetUp();
        up(*a, "F0/0", "172.16.1.1");
        up(*a, "F0/1", "172.16.2.1");
    }
    static IgrpProtocol& igrp(kv::Router& r, int as)
    {
        if (!r.igrpASExists(as))
            IgrpProtocol(&r, as).addNetwork(ip("10.0.0.0"));
        return *dynamic_cast<IgrpProtocol*>(r.findIgrpProtocol(as));
    }
    // RIP on the router with a statement of its own, announced to nobody:
    // a process without one takes no routes.
    static void ripListening(kv::Router& r, bool version2 = false)
    {
        if (version2)
            r.setRip2Running(true);
        else
            r.setRipRunning(true);
        rip(r).addNetworkStatement(QStringLiteral("10.0.0.0"), {ip("10.0.0.0"), std::nullopt, 0});
    }
    static EigrpProtocol& eigrp(kv::Router& r, int as)
    {
        // This follows the same pattern as igrp(): the temporary starts the process, and the
        // reference returned belongs to the router.
        if (!r.eigrpASExists(as))
            EigrpProtocol(&r, as).addNetwork(ip("10.0.0.0"));
        return *dynamic_cast<EigrpProtocol*>(r.findEigrpProtocol(as));
    }
};

TEST_F(DistanceVectorTest, ReceivedRoutesReplaceByDistanceThenByStrictlyLowerMetric)
{
    // B runs both RIP and IGRP 10, so routes marked for either can be accepted below. Autonomous
    // system 20 is left out on purpose for the last part of the test.
    ripListening(*b);
    b->setIgrpRunning(true);
    igrp(*b, 10);
    auto& table = b->getRoutingTable();
    kv::NodeInterface* s0 = port(*b, "S0/0");
    auto ripRoute = route("192.168.9.0", "255.255.255.0", 3);
    ripRoute->markRIP();
    rip(*b).update({ripRoute}, s0);
    EXPECT_EQ(table.value(QStringLiteral("192.168.9.0/24"))->getMetric(), 3);

    // Clones keep ripRoute itself at metric 3, since it is offered again as the last case.
    auto worse = ripRoute->clone();
    worse->setMetric(5);
    auto better = ripRoute->clone();
    better->setMetric(2);
    auto igrpRoute = route("192.168.9.0", "255.255.255.0", 9);
    igrpRoute->markIgrp(10);
    auto otherAs = route("192.168.8.0", "255.255.255.0", 1);
    otherAs->markIgrp(20);
    // The cases build on each other, so their order matters. The table starts at metric 3,
    // distance 120. Metric 5 loses to 3; metric 2 is strictly lower and wins; the IGRP route wins
    // despite metric 9 because distance 100 beats 120; finally the RIP route with metric 3 cannot
    // displace it, because distance is compared before metric.
    struct Case {
        std::shared_ptr<kv::IPRoute> received;
        int metric;
        int distance;
    } cases[] = {{worse, 3, 120}, {better, 2, 120}, {igrpRoute, 9, 100}, {ripRoute, 9, 100}};
    for (const auto& c : cases) {
        rip(*b).update({c.received}, s0);
        const auto held = table.value(QStringLiteral("192.168.9.0/24"));
        EXPECT_EQ(held->getMetric(), c.metric);
        EXPECT_EQ(held->getAdministrativeDistance(), c.distance);
    }
    // A process of another autonomous system neither installs nor forwards.
    EXPECT_TRUE(rip(*b).update({otherAs}, s0).isEmpty());
    EXPECT_FALSE(has(*b, "192.168.8.0/24"));
    // Without a port of arrival nothing is accepted, even from a process that B runs.
    EXPECT_TRUE(rip(*b).update({ripRoute}, nullptr).isEmpty());
}

TEST_F(DistanceVectorTest, APeersMetricIsBoundedBeforeTheHopIsAdded)
{
    ripListening(*b);
    kv::RouteList routes;
    for (int metric : {INT_MAX, 15, 14}) {
        auto r = route(metric == 14 ? "192.168.3.0" : metric == 15 ? "192.168.2.0" : "192.168.1.0", "255.255.255.0", metric);
        r->markRIP();
        routes << r;
    }
    kv::Packet update(kv::Packet::RIP_UPDATE);
    update.setData(QStringLiteral("routertable"), routes);
    // Sending from A's port takes the packet over the cable into B's own receive path, instead of
    // calling update() directly.
    port(*a, "S0/0")->transmitPacket(update);
    // Entries read key, metric, distance. 14 becomes 15 and is kept, while 15 would become 16,
    // which RIP treats as unreachable. INT_MAX has to be refused before the addition, as adding
    // one would overflow an int.
    EXPECT_EQ(table(*b), QStringList({"10.1.1.0/24 0 0", "192.168.3.0/24 15 120"}));
    // The sender's routes were copied, not changed.
    EXPECT_EQ(routes.last()->getMetric(), 14);
}

TEST_F(DistanceVectorTest, EachRouterBehindASwitchAddsOneHopOnly)
{
    // The network takes ownership of the switch, and the reference is used only for cabling.
    auto& sw = static_cast<kv::Switch2950&>(*network->add(std::make_unique<kv::Switch2950>()));
    auto& c = router("C");
    cable(*a, "F0/0", sw, "F0/1");
    cable(*b, "F0/0", sw, "F0/2");
    cable(c, "F0/0", sw, "F0/3");
    up(*a, "F0/0", "172.16.1.1");
    up(*b, "F0/0", "172.16.1.2");
    up(c, "F0/0", "172.16.1.3");
    up(*a, "F0/1", "192.168.7.1");
    // The casts give the braced list a single element type, which the range loop needs.
    for (kv::Router* r : {static_cast<kv::Router*>(a), static_cast<kv::Router*>(b), static_cast<kv::Router*>(&c)})
        rip(*r).addNetwork(ip("172.16.0.0"));
    rip(*a).addNetwork(ip("192.168.7.0"));
    // Stops the test if a route is absent, because the next lines dereference the table entries. B
    // and C also hear each other through the switch, yet both must hold metric 1, the direct path
    // to A, and not 2 by way of the other.
    ASSERT_TRUE(has(*b, "192.168.7.0/24") && has(c, "192.168.7.0/24"));
    EXPECT_EQ(b->getRoutingTable().value(QStringLiteral("192.168.7.0/24"))->getMetric(), 1);
    EXPECT_EQ(c.getRoutingTable().value(QStringLiteral("192.168.7.0/24"))->getMetric(), 1);
}

TEST_F(DistanceVectorTest, AutoSummaryOfVersionTwoRoutesAtTheClassBoundary)
{
    auto& c = router("C");
    // C's only part here is to put a cable on A's F0/1.
    cable(*a, "F0/1", c, "F0/0");
    ripListening(*b, true);
    a->setRip2Running(true);
    // RIP runs on A's port to B only under a statement that covers it.
    rip(*a).addNetworkStatement(QStringLiteral("10.0.0.0"), {ip("10.0.0.0"), std::nullopt, 0});
    rip(*a).addNetwork(ip("172.16.0.0"));
    // A has a cabled port in 172.16.0.0, so 172.16.1.0/24 leaves 10.1.1.1 as 172.16.0.0/16; A keeps a Null0 summary.
    EXPECT_TRUE(has(*b, "172.16.0.0/16"));
    EXPECT_FALSE(has(*b, "172.16.1.0/24"));
    const auto summary = a->getRoutingTable().value(QStringLiteral("172.16.0.0/16"));
    ASSERT_TRUE(summary && summary->isSummary());
    EXPECT_EQ(summary->getInterfaces()->firstKey(), QStringLiteral("Null0"));
    a->setAutoSummary(false);
    a->clearRoutingTable(ip("172.16.0.0"), ip("255.255.0.0"));
    b->removeRIPRoutes();
    rip(*a).broadcastNetworks();
    EXPECT_TRUE(has(*b, "172.16.1.0/24"));
}

TEST_F(DistanceVectorTest, IgrpAdvertisesOnItsTimerAndExpiresAfter270Seconds)
{
    // Both values lie just outside the 16-bit range 1 to 65535, and the constructor itself rejects
    // them.
    for (int bad : {0, 65536})
        EXPECT_THROW(IgrpProtocol(a, bad), kv::NumberFormatError) << bad;
    // Two IGRP processes compare by the difference of their numbers, 10 - 20 = -10, while IGRP
    // against RIP gives -1.
    EXPECT_EQ(IgrpProtocol(a, 10).compareTo(&igrp(*b, 20)), -10);
    EXPECT_EQ(IgrpProtocol(a, 10).compareTo(&rip(*a)), -1);

    igrp(*a, 10).addNetwork(ip("172.16.0.0"));
    igrp(*b, 10);
    ASSERT_TRUE(igrp(*a, 10).isTimerRunning());
    EXPECT_TRUE(has(*b, "172.16.1.0/24"));
    EXPECT_EQ(b->getRoutingTable().value(QStringLiteral("172.16.1.0/24"))->getAdministrativeDistance(), 100);
    // Twenty minutes is 1200 seconds, several times the 270-second lifetime, so the route can
    // still be here only because updates keep refreshing it.
    clock.advance(20 * 60 * 1000);
    EXPECT_TRUE(has(*b, "172.16.1.0/24"));
    // The link stays up: a shut far end would take the route at once.
    igrp(*a, 10).timerStop();
    // With A silent, the route is still held 270 seconds after the stop and gone at 360. The two
    // checks bracket the removal and do not pin it to an exact second.
    clock.advance(270000);
    EXPECT_TRUE(has(*b, "172.16.1.0/24"));
    clock.advance(90000);
    EXPECT_FALSE(has(*b, "172.16.1.0/24"));
}

TEST_F(DistanceVectorTest, IgrpAdvertisesALoopbacksNetworkClassfullyAndNoDefaultRoute)
{
    auto loop = std::make_unique<kv::LoopbackInterface>(qint64(0), a);
    // The raw pointer has to be taken before the move below, which hands the interface to the
    // router's port list and leaves loop empty.
    kv::LoopbackInterface* lo = loop.get();
    a->getRunningPorts()->add(std::move(loop));
    lo->getIPConfig().setIPAddress(ip("172.20.1.1"), ip("255.255.255.0"));
    a->addRoute(ip("172.20.1.0"), ip("255.255.255.0"), kv::IPRoute::InterfaceMap{{lo->getName(), lo}});
    // A default route and a default network are both present, so the checks below can tell them
    // apart: the first must not be advertised, while the second marks its route as candidate
    // default.
    a->addRoute(ip("0.0.0.0"), ip("0.0.0.0"), ip("10.1.1.2"));
    a->addDefaultNetwork(ip("172.20.0.0"));
    IgrpProtocol& p = igrp(*a, 10);
    const kv::RouteList routes = p.buildAdvertisedRoutes(ip("172.20.0.0"));
    ASSERT_EQ(routes.size(), 1);
    EXPECT_EQ(routes.first()->getKey(), QStringLiteral("172.20.0.0/16"));
    EXPECT_TRUE(routes.first()->isCandidateDefault() && routes.first()->isIgrp());
    EXPECT_TRUE(p.buildAdvertisedRoutes(ip("0.0.0.0")).isEmpty());
}

TEST_F(DistanceVectorTest, IgrpDebugTextNamesTheSendingPortOncePerCabledPort)
{
    auto& c = router("C");
    // This gives A a second cabled port beside S0/0, which is why the expected text has two
    // blocks.
    cable(*a, "S0/1", c, "S0/0");
    up(*a, "S0/1", "10.2.2.1");
    IgrpProtocol& p = igrp(*a, 10);
    kvtest::RecordingListener console;
    p.addDebugListener(&console);
    p.setEventDebugRunning(true);
    kv::RouteList routes{route("10.1.1.0", "255.255.255.0")};
    p.updateDebugListeners(port(*a, "S0/0"), routes, true);
    const QString l = QStringLiteral("\nld23h: IGRP: ");
    const QString via = l + QStringLiteral("sending update to 255.255.255.255 via Serial0/0 <10.1.1.1>");
    EXPECT_EQ(console.received, QStringList({via + l + QStringLiteral("Update contains 0 interior, 0 system, and 0 exterior routes.")
                                             + l + QStringLiteral("Total routes in update: 0 - suppressing null update") + via + l
                                             + QStringLiteral("Update contains 1 interior, 0 system, and 0 exterior routes.") + l
                                             + QStringLiteral("Total routes in update: 1")}));
    p.setEventDebugRunning(false);
    EXPECT_FALSE(p.isDebugRunning());
}

TEST_F(DistanceVectorTest, EigrpSummariesReplaceCoveredRoutesOnTheirPort)
{
    a->setAutoSummary(false);
    port(*a, "S0/0")->getEigrpSummaryAddresses()[10].insert(QStringLiteral("172.16.0.0 255.255.0.0"));
    // A summary filed under a process the router does not run changes nothing.
    port(*a, "S0/0")->getEigrpSummaryAddresses()[99].insert(QStringLiteral("10.0.0.0 255.0.0.0"));
    up(*a, "F0/1", "192.168.1.1");
    eigrp(*b, 10);
    EigrpProtocol& p = eigrp(*a, 10);
    p.addNetwork(ip("172.16.0.0"));
    p.addNetwork(ip("192.168.1.0"));
    EXPECT_TRUE(has(*b, "172.16.0.0/16"));
    EXPECT_FALSE(has(*b, "172.16.1.0/24"));
    EXPECT_TRUE(has(*b, "192.168.1.0/24"));
    EXPECT_EQ(b->getRoutingTable().value(QStringLiteral("172.16.0.0/16"))->getAdministrativeDistance(), 90);

    // A received route equal to a summary on the receiving port is not installed.
    kv::NodeInterface* s0 = port(*a, "S0/0");
    auto summary = route("172.16.0.0", "255.255.0.0");
    summary->markEigrp(10);
    EXPECT_TRUE(p.isSummary(*summary, s0));
    EXPECT_TRUE(p.update({summary}, s0).isEmpty());
    kv::Packet dead(kv::Packet::DEAD);
    p.broadcastNetworks(dead, s0);  // not sent: nothing to catch

    p.setHelloInterval(5);
    p.setHoldTime(15);
    p.setBandwidthPercent(30);
    p.setVariance(4);
    // The clone is owned by copy, and e only borrows it for access to the EIGRP settings. The four
    // values differ from one another so that swapped fields would show.
    const auto copy = p.clone();
    auto* e = dynamic_cast<EigrpProtocol*>(copy.get());
    EXPECT_EQ(std::tuple(e->getHelloInterval(), e->getHoldTime(), e->getBandwidthPercent(), e->getVariance()),
              std::tuple(5, 15, 30, 4));
    EXPECT_FALSE(e->getUpdateTime() && e->isTimerRunning());
}

TEST_F(DistanceVectorTest, TheErrorListHoldsEachTextOnce)
{
    a->addError(QStringLiteral("one"));
    a->addError(QStringLiteral("one"));
    // setErrors replaces the list, so "one" disappears, and it drops the repeated "two" while
    // keeping the order of first appearance.
    a->setErrors({QStringLiteral("two"), QStringLiteral("two"), QStringLiteral("three")});
    EXPECT_EQ(a->getErrors(), QStringList({"two", "three"}));
}

}  // namespace

namespace {

// A -- B -- C in a row over Ethernet, one classful network; C's F0/1 holds
// 10.9.0.0/24. Once B loses its cable to C, A and B must forget 10.9.0.0 within
// a few periods: neither may tell the other the route it learned from it.
using RoutingTestBase = kvtest::RoutingTest;

// The parameter selects the protocol, so each TEST_P body runs once for RIP and once for IGRP on
// routers it builds itself.
class SplitHorizonTest : public kvtest::RoutingTest,
                         public ::testing::WithParamInterface<kv::RoutingProtocol> {};

TEST_P(SplitHorizonTest, AVanishedNetworkIsForgottenWithinItsLifetimeAndAPeriod)
{
    const bool isRip = GetParam() == kv::RoutingProtocol::Rip;
    const qint64 period = isRip ? RipProtocol::UPDATE_TIME_INTERVAL : IgrpProtocol::UPDATE_TIME_INTERVAL;
    const qint64 lifetime = isRip ? kv::IPProtocol::RIP_ROUTE_LIFETIME : kv::IPProtocol::IGRP_ROUTE_LIFETIME;
    auto& ra = router("A");
    auto& rb = router("B");
    auto& rc = router("C");
    cable(ra, "F0/0", rb, "F0/0");
    cable(rb, "F0/1", rc, "F0/0");
    up(ra, "F0/0", "10.0.0.1");
    up(rb, "F0/0", "10.0.0.2");
    up(rb, "F0/1", "10.2.0.2");
    up(rc, "F0/0", "10.2.0.3");
    up(rc, "F0/1", "10.9.0.1");
    // Starting the routers 700 ms apart keeps their update timers out of step, so A and B announce
    // at different moments and a route echoed back would have the chance to be picked up.
    for (kv::Router* r : {&rc, &rb, &ra}) {
        if (isRip)
            r->getRipProtocol()->addNetwork(ip("10.0.0.0"));
        else
            IgrpProtocol(r, 10).addNetwork(ip("10.0.0.0"));
        clock.advance(700);
    }
    clock.advance(period);
    ASSERT_TRUE(has(ra, "10.9.0.0/24"));
    // C is directly attached, B holds the network at metric 1 and A at 2.
    EXPECT_EQ(ra.getRoutingTable().value(QStringLiteral("10.9.0.0/24"))->getMetric(), 2);

    port(rb, "F0/1")->removeConnection();
    port(rc, "F0/0")->removeConnection();
    // The lifetime covers the last refresh received, and the two periods leave room for A to lose
    // the route after B. If A and B fed it back to each other, each update would renew it and it
    // would outlive this wait.
    clock.advance(lifetime + 2 * period);
    EXPECT_FALSE(has(ra, "10.9.0.0/24"));
    EXPECT_FALSE(has(rb, "10.9.0.0/24"));
    // The pulled link is gone at both its ends, so A forgets it as well.
    EXPECT_FALSE(has(rb, "10.2.0.0/24"));
    EXPECT_FALSE(has(ra, "10.2.0.0/24"));
    // The A to B link was not touched, so its route must survive; an emptied table would fail
    // here.
    EXPECT_TRUE(has(ra, "10.0.0.0/24"));
    // A much longer wait shows that the route does not come back later.
    clock.advance(10 * lifetime);
    EXPECT_FALSE(has(ra, "10.9.0.0/24"));
}

// A's link to B, 10.0.12.0/24, learned through C while the link was down (the
// learned route holds the key): when the link's port reports back, the
// connected route takes the key with A's own port only, and two ports of A on
// one network still share it.
TEST_F(RoutingTestBase, AConnectedRouteBackFromALinkKeepsItsOwnPortOnly)
{
    auto& ra = router("A");
    auto& rb = router("B");
    auto& rc = router("C");
    cable(ra, "S0/0", rb, "S0/0");
    cable(ra, "S0/1", rc, "S0/1");
    up(ra, "S0/1", "10.0.13.1");
    up(rc, "S0/1", "10.0.13.3");
    up(rb, "S0/0", "10.0.12.2");
    const QString key = QStringLiteral("10.0.12.0/24");
    auto learned = std::make_shared<kv::IPRoute>(ip("10.0.12.0"), ip("255.255.255.0"), std::nullopt,
                                                 kv::IPRoute::InterfaceMap{{QStringLiteral("S0/1"), port(ra, "S0/1")}});
    learned->markRIP();
    learned->setMetric(2);
    // Placing the learned route straight into the table sets up the occupied key without running
    // RIP.
    ra.getRoutingTable().insert(key, learned);
    // Lists the port names of the route at the key, joined by commas, or gives an empty string
    // when there is no route or no port map. The names come out in key order, so F0/0 precedes
    // S0/0 although it was brought up later.
    const auto ports = [&] {
        const auto route = ra.getRoutingTable().value(key);
        return route && route->getInterfaces() ? QStringList(route->getInterfaces()->keys()).join(QLatin1Char(','))
                                               : QString();
    };
    up(ra, "S0/0", "10.0.12.1");
    EXPECT_EQ(ra.getRoutingTable().value(key)->getAdministrativeDistance(), kv::IPRoute::DIRECT_AD);
    EXPECT_EQ(ports(), QStringLiteral("S0/0"));
    up(ra, "F0/0", "10.0.12.3");
    EXPECT_EQ(ports(), QStringLiteral("F0/0,S0/0"));
}

// A line of 18 routers, R(i) S0/0 to R(i+1) S0/1, each with a LAN of its own
// class C network: every LAN beyond the first neighbour reaches R1 only through
// the routers between, whose refreshes keep it alive for as long as they run.
TEST_P(SplitHorizonTest, FarNetworksOfALineStayForAnHour)
{
    const bool isRip = GetParam() == kv::RoutingProtocol::Rip;
    QList<kv::Router2600*> line;
    for (int i = 1; i <= 18; ++i)
        line << &router(QStringLiteral("R%1").arg(i).toLatin1().constData());
    for (int i = 0; i < 18; ++i) {
        kv::Router2600& r = *line[i];
        if (i + 1 < 18) {
            cable(r, "S0/0", *line[i + 1], "S0/1");
            up(r, "S0/0", QStringLiteral("10.0.%1.1").arg(i + 1).toLatin1().constData());
            up(*line[i + 1], "S0/1", QStringLiteral("10.0.%1.2").arg(i + 1).toLatin1().constData());
        }
        up(r, "F0/0", QStringLiteral("192.168.%1.1").arg(i + 1).toLatin1().constData());
    }
    for (kv::Router2600* r : line) {
        // The byte array needs a name because the inner loop keeps a pointer into it; a temporary
        // would be destroyed before the loop used it.
        const QByteArray lan = QStringLiteral("192.168.%1.0").arg(line.indexOf(r) + 1).toLatin1();
        for (const char* network : {"10.0.0.0", lan.constData()}) {
            if (isRip)
                r->getRipProtocol()->addNetwork(ip(network));
            else
                IgrpProtocol(r, 10).addNetwork(ip(network));
        }
        clock.advance(1000);
    }
    const auto lans = [&] {
        QStringList keys;
        for (const QString& key : line[0]->getRoutingTable().keys())
            if (key.startsWith(QLatin1String("192.168.")))
                keys << key;
        return keys;
    };
    const QStringList configured = lans();
    // R1's own LAN and the 15 that lie within the hop limit.
    EXPECT_EQ(configured.size(), 16);
    // R16 is 15 hops from R1, the farthest that is still reachable. R17 would need 16, so its LAN
    // and R18's stay out.
    EXPECT_TRUE(configured.contains(QStringLiteral("192.168.16.0/24")));
    // Comparing the whole list every minute also catches a route that drops out and returns, which
    // one check at the end of the hour would miss.
    for (int minute = 1; minute <= 60; ++minute) {
        clock.advance(60 * 1000);
        ASSERT_EQ(lans(), configured) << "after " << minute << " min";
    }
}

INSTANTIATE_TEST_SUITE_P(RipAndIgrp, SplitHorizonTest,
                         ::testing::Values(kv::RoutingProtocol::Rip, kv::RoutingProtocol::Igrp));

}  // namespace
