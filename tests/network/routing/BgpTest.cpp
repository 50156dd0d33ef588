/*
 * Runs BGP processes on two simulated routers joined by one Ethernet and checks how sessions form,
 * fail, retry and end, and which routes they leave behind. Most tests call pair() for cabling,
 * processes and networks, then peer() for the neighbour statements, and then advance the simulated
 * clock, since sessions progress only on timer steps. Results are read from two places: the BGP
 * process's own table and the router's routing table, which a learned route may not reach while
 * synchronization is on.
 */
#include "network/routing/BgpProtocol.h"

#include "network/OperationNotSupportedError.h"
#include "network/addr/NumberFormatError.h"
#include "network/routing/RoutingFixture.h"

using kv::BgpNetwork;
using kv::BgpProtocol;
using kvtest::ip;

namespace {

class BgpTest : public kvtest::RoutingTest {
protected:
    // The cast result is dereferenced unchecked, so the router must have a BGP process at the time
    // of the call. A reference from here must not be kept across removeBgpProtocol(), which is why
    // the tests call bgp() afresh each time.
    static BgpProtocol& bgp(kv::Router& r) { return *dynamic_cast<BgpProtocol*>(r.getBgpProtocol()); }
    static BgpNetwork net(const char* network, const char* mask = "255.255.255.0") { return BgpNetwork(ip(network), ip(mask)); }
    // A (AS 100, 10.0.0.1, 192.168.1.0) and B (AS 200, 10.0.0.2, 192.168.2.0) on one Ethernet.
    void pair()
    {
        a = &router("A");
        b = &router("B");
        cable(*a, "F0/0", *b, "F0/0");
        up(*a, "F0/0", "10.0.0.1");
        up(*b, "F0/0", "10.0.0.2");
        up(*a, "F0/1", "192.168.1.1");
        up(*b, "F0/1", "192.168.2.1");
        a->createBgpProtocol(100);
        b->createBgpProtocol(200);
        bgp(*a).addNetwork(net("192.168.1.0"));
        bgp(*b).addNetwork(net("192.168.2.0"));
    }
    // The default matches A's real AS, so the session can form; another value, such as 300, makes
    // B expect the wrong AS while A's own statement stays correct.
    void peer(int asOfAAtB = 100)
    {
        bgp(*a).addNeighbor(ip("10.0.0.2"), 200);
        bgp(*b).addNeighbor(ip("10.0.0.1"), asOfAAtB);
    }
    // BGP table as "key metric distance" texts.
    static QStringList bgpTable(kv::Router& r)
    {
        QStringList out;
        const auto& t = bgp(r).getRoutingTable();
        for (auto it = t.cbegin(); it != t.cend(); ++it)
            out << it.key() + QLatin1Char(' ') + QString::number((*it)->getMetric()) + QLatin1Char(' ')
                    + QString::number((*it)->getAdministrativeDistance());
        return out;
    }
    static int neighbourState(kv::Router& r, const char* address)
    {
        BgpProtocol* n = bgp(r).getNeighbor(ip(address));
        // -99 marks an address with no neighbour entry, so a missing neighbour fails a state
        // comparison instead of crashing the test.
        return n ? n->getState() : -99;
    }

    kv::Router2600* a = nullptr;
    kv::Router2600* b = nullptr;
};

TEST_F(BgpTest, ConstructionAndRefusedForms)
{
    auto& r = router("R");
    // The two values just outside the accepted range: 0 is below it and 65536 is one above 65535,
    // which is accepted below.
    for (int bad : {0, 65536})
        EXPECT_THROW(BgpProtocol(&r, bad), kv::NumberFormatError);
    BgpProtocol p(&r, 65535);
    EXPECT_EQ(p.getState(), BgpProtocol::IDLE);
    EXPECT_TRUE(p.isSynchronization());
    EXPECT_TRUE(p.isAutoSummary());
    EXPECT_EQ(p.getUpDown(), QStringLiteral("never"));
    EXPECT_FALSE(p.isTimerRunning());
    // A try block instead of EXPECT_THROW, because the exact message is checked too; ADD_FAILURE
    // catches the case where nothing is thrown.
    try {
        p.addNetwork(ip("10.0.0.0"));
        ADD_FAILURE();
    } catch (const kv::OperationNotSupportedError& e) {
        EXPECT_STREQ(e.what(), "Method: addNetwork(Address aNetwork) not applicable.");
    }
    EXPECT_THROW(p.buildAdvertisedRoutes(ip("10.0.0.0")), kv::OperationNotSupportedError);
}

TEST_F(BgpTest, ASessionComesUpAndSynchronizationGatesTheRoutingTable)
{
    pair();
    peer();
    clock.advance(8000);
    // Each side's second step found the other: the processes are up, the tables not yet.
    EXPECT_EQ(bgpTable(*a), QStringList());
    clock.advance(4000);
    EXPECT_EQ(bgp(*a).getState(), BgpProtocol::ESTABLISHED);
    EXPECT_EQ(bgp(*b).getState(), BgpProtocol::ESTABLISHED);
    // Once established, the neighbour entry is the other router's own process object, hence the
    // comparison by address.
    EXPECT_EQ(bgp(*a).getNeighbor(ip("10.0.0.2")), &bgp(*b));
    EXPECT_EQ(bgp(*b).getNeighbor(ip("10.0.0.1")), &bgp(*a));
    EXPECT_EQ(bgpTable(*a), (QStringList{"192.168.1.0/24 0 0", "192.168.2.0/24 1 20"}));
    EXPECT_EQ(bgpTable(*b), (QStringList{"192.168.1.0/24 1 20", "192.168.2.0/24 0 0"}));
    EXPECT_EQ(bgp(*a).getRoutesLearned(ip("10.0.0.2")), 1);
    EXPECT_EQ(bgp(*a).getRoutingTable().value(QStringLiteral("192.168.2.0/24"))->getAutonomousSystemsTraversed().keys(),
              QStringList{QStringLiteral("200")});
    // With synchronization on, the learned route stays in the BGP table only. Turning it off
    // installs the route at once, with no clock step, and turning it on again does not take the
    // route back out.
    EXPECT_FALSE(has(*a, "192.168.2.0/24"));

    bgp(*a).setSynchronization(false);
    ASSERT_TRUE(has(*a, "192.168.2.0/24"));
    EXPECT_EQ(a->getRoutingTable().value(QStringLiteral("192.168.2.0/24"))->getAdministrativeDistance(), kv::IPRoute::EBGP_AD);
    bgp(*a).setSynchronization(true);
    EXPECT_TRUE(has(*a, "192.168.2.0/24"));

    // The up time wraps at 24 hours; the update timer counts messages.
    const int sent = bgp(*a).getMessagesSent();
    // 25 h and 61 s are 90061 s; less one day of 86400 s that leaves 3661 s, shown as 01:01:01.
    clock.advance(25 * 3600000LL + 61000);
    EXPECT_EQ(bgp(*a).getUpDown(), QStringLiteral("01:01:01"));
    EXPECT_GT(bgp(*a).getMessagesSent(), sent);
}

TEST_F(BgpTest, AWrongRemoteAsLeavesTheSessionActiveAndStopped)
{
    pair();
    peer(300);
    bgp(*a).addNeighbor(ip("10.0.0.2"), 999);  // a key already present changes nothing
    EXPECT_EQ(bgp(*a).getNeighborStatements().value(QStringLiteral("10.0.0.2")), 200);
    clock.advance(60000);
    EXPECT_EQ(neighbourState(*a, "10.0.0.2"), BgpProtocol::ACTIVE);
    EXPECT_FALSE(bgp(*a).getNeighbor(ip("10.0.0.2"))->isSessionTimerRunning(QStringLiteral("10.0.0.2")));
    EXPECT_NE(bgp(*a).getState(), BgpProtocol::ESTABLISHED);
}

TEST_F(BgpTest, ANetworkRequestRetriesEveryNeighbourOnItsOwnTimer)
{
    pair();
    bgp(*a).addNeighbor(ip("10.0.0.2"), 200);
    bgp(*a).addNeighbor(ip("10.0.0.9"), 900);
    // Neither attempt can succeed: B has no statement for A yet, and no router here has 10.0.0.9.
    // After 8 seconds both session timers have stopped, so a running timer further down can only
    // come from the request.
    clock.advance(8000);
    for (const char* n : {"10.0.0.2", "10.0.0.9"})
        EXPECT_FALSE(bgp(*a).getNeighbor(ip(n))->isSessionTimerRunning(QString::fromLatin1(n))) << n;
    network->requestBgpUpdates();
    for (const char* n : {"10.0.0.2", "10.0.0.9"})
        EXPECT_TRUE(bgp(*a).getNeighbor(ip(n))->isSessionTimerRunning(QString::fromLatin1(n))) << n;
    // B names A now; A's retry alone brings the session up within three 1-second steps.
    bgp(*b).addNeighbor(ip("10.0.0.1"), 100);
    clock.advance(3000);
    EXPECT_EQ(bgp(*a).getNeighbor(ip("10.0.0.2")), &bgp(*b));
    EXPECT_EQ(neighbourState(*a, "10.0.0.9"), BgpProtocol::ACTIVE);
}

TEST_F(BgpTest, RemovalStopsSessionsAndAGoneNeighbourFallsBack)
{
    pair();
    peer();
    bgp(*a).removeNeighbor(ip("10.0.0.2"));
    EXPECT_FALSE(bgp(*a).getNeighbor(ip("10.0.0.2")));
    clock.advance(8000);
    // B's own step reached A while A no longer names B: B's session stops in ACTIVE.
    EXPECT_EQ(neighbourState(*b, "10.0.0.1"), BgpProtocol::ACTIVE);

    bgp(*a).addNeighbor(ip("10.0.0.2"), 200);
    clock.advance(8000);  // A's stand-in is in OPEN_SENT, B ESTABLISHED
    // Removed between A's second and third steps, so A is caught halfway through opening the
    // session.
    b->removeBgpProtocol();
    clock.advance(4000);
    // The last step found no neighbour: back to looking for it, timer stopped.
    EXPECT_EQ(neighbourState(*a, "10.0.0.2"), BgpProtocol::ACTIVE);
    EXPECT_FALSE(bgp(*a).getNeighbor(ip("10.0.0.2"))->isSessionTimerRunning(QStringLiteral("10.0.0.2")));
    a->removeBgpProtocol();
    // Time runs on with both processes gone, so a session timer that outlived its process would
    // fire here.
    clock.advance(60000);

    // An established neighbour whose process goes is looked for again by a new stand-in.
    a->createBgpProtocol(100);
    b->createBgpProtocol(200);
    peer();
    clock.advance(12000);
    ASSERT_EQ(bgp(*a).getNeighbor(ip("10.0.0.2")), &bgp(*b));
    b->removeBgpProtocol();
    // The statement keeps its key in the session map, but the entry now has no router, which tells
    // it apart from B's removed process.
    const auto sessions = bgp(*a).getPeeringSessions();
    ASSERT_TRUE(sessions.value(QStringLiteral("10.0.0.2")));
    EXPECT_FALSE(sessions.value(QStringLiteral("10.0.0.2"))->getRouter());
}

TEST_F(BgpTest, AWithdrawnNetworkLeavesTheNeighboursTables)
{
    pair();
    // Set before the session forms, so that learned routes also reach B's routing table and their
    // withdrawal can be seen there.
    bgp(*b).setSynchronization(false);
    peer();
    clock.advance(12000);
    ASSERT_TRUE(has(*b, "192.168.1.0/24"));
    // From here the clock stands still: adding and removing a network must reach the established
    // neighbour immediately, not at the next update.
    bgp(*a).addNetwork(net("172.16.0.0", "255.255.0.0"));
    EXPECT_EQ(b->getRoutingTable().value(QStringLiteral("172.16.0.0/16"))->getAdministrativeDistance(), kv::IPRoute::EBGP_AD);
    bgp(*a).removeNetwork(net("192.168.1.0"));
    EXPECT_FALSE(has(*b, "192.168.1.0/24"));
    EXPECT_EQ(bgpTable(*b), (QStringList{"172.16.0.0/16 1 20", "192.168.2.0/24 0 0"}));
    EXPECT_EQ(bgp(*b).getRoutesLearned(ip("10.0.0.1")), 1);
    EXPECT_EQ(bgpTable(*a), (QStringList{"172.16.0.0/16 0 0", "192.168.2.0/24 1 20"}));
}

TEST_F(BgpTest, RemovingTheProcessTakesItsRoutesOutOfTheRoutingTable)
{
    pair();
    bgp(*a).setSynchronization(false);
    peer();
    clock.advance(12000);
    ASSERT_TRUE(has(*a, "192.168.2.0/24"));
    a->removeBgpProtocol();
    // Only A's two connected networks remain. Synchronization was off, so the learned route really
    // had been installed before the removal.
    EXPECT_EQ(table(*a), (QStringList{"10.0.0.0/24 0 0", "192.168.1.0/24 0 0"}));
}

TEST_F(BgpTest, AProcessMadeAgainComesUpWithTheNeighbourThatStillNamesIt)
{
    pair();
    peer();
    clock.advance(12000);
    a->removeBgpProtocol();
    a->createBgpProtocol(100);
    // The new process starts empty and with synchronization on, so network and neighbour are
    // stated again; B's process and its statement for A were never touched.
    bgp(*a).addNetwork(net("192.168.1.0"));
    bgp(*a).addNeighbor(ip("10.0.0.2"), 200);
    clock.advance(12000);
    ASSERT_EQ(bgp(*a).getNeighbor(ip("10.0.0.2")), &bgp(*b));
    EXPECT_EQ(bgp(*a).getState(), BgpProtocol::ESTABLISHED);
    EXPECT_EQ(bgpTable(*a), (QStringList{"192.168.1.0/24 0 0", "192.168.2.0/24 1 20"}));
    EXPECT_FALSE(has(*a, "192.168.2.0/24"));
    bgp(*a).setSynchronization(false);
    EXPECT_TRUE(has(*a, "192.168.2.0/24"));
}

TEST_F(BgpTest, LearnedRoutesComeBackWhenTheRoutersAreAskedForUpdates)
{
    pair();
    bgp(*a).setSynchronization(false);
    bgp(*b).setSynchronization(false);
    peer();
    clock.advance(12000);
    // Both tables are recorded while converged, and the later checks compare against them without
    // advancing the clock, so the routes must return within the request itself.
    const QStringList tableA = table(*a);
    const QStringList tableB = table(*b);
    ASSERT_TRUE(tableA.contains(QStringLiteral("192.168.2.0/24 1 20")));
    // A reload or a clear of the routes asks every router for updates; the sessions stay up.
    network->requestRouterUpdates();
    EXPECT_EQ(table(*a), tableA);
    EXPECT_EQ(table(*b), tableB);
    EXPECT_EQ(bgpTable(*a), (QStringList{"192.168.1.0/24 0 0", "192.168.2.0/24 1 20"}));

    // Nothing comes back through a port that is down.
    port(*a, "F0/0")->setShutdown(true);
    a->notifyNetworkChanged(port(*a, "F0/0"));
    network->requestBgpUpdates();
    EXPECT_FALSE(has(*a, "192.168.2.0/24"));
    port(*a, "F0/0")->setShutdown(false);
    a->notifyNetworkChanged(port(*a, "F0/0"));
    network->requestBgpUpdates();
    EXPECT_EQ(table(*a), tableA);
}

TEST_F(BgpTest, AStartupCopyKeepsStatementsNeighboursAndFlags)
{
    pair();
    bgp(*a).setSynchronization(false);
    bgp(*a).setAutoSummary(false);
    peer();
    auto copy = bgp(*a).clone();
    // The reference points into the object held by copy, which must outlive it.
    auto& c = dynamic_cast<BgpProtocol&>(*copy);
    EXPECT_EQ(c.getAsNumber(), 100);
    EXPECT_EQ(c.getBgpNetworks().size(), 1);
    EXPECT_EQ(c.getNeighborStatements(), (QMap<QString, int>{{QStringLiteral("10.0.0.2"), 200}}));
    EXPECT_FALSE(c.isSynchronization());
    EXPECT_FALSE(c.isAutoSummary());
    EXPECT_EQ(c.getState(), BgpProtocol::IDLE);
    EXPECT_FALSE(c.isTimerRunning());
    EXPECT_FALSE(c.getNeighbor(ip("10.0.0.2"))->isSessionTimerRunning(QStringLiteral("10.0.0.2")));
    // Saved and taken back, the copy runs: its update timer and its sessions start.
    a->copyRunStart();
    a->copyStartRun();
    // Fetched after the restore, because the restored copy is now the running process; B keeps
    // running throughout and is found again within 12 seconds.
    BgpProtocol& back = bgp(*a);
    EXPECT_TRUE(back.isTimerRunning());
    EXPECT_FALSE(back.isSynchronization());
    clock.advance(12000);
    EXPECT_EQ(back.getNeighbor(ip("10.0.0.2")), &bgp(*b));
}

}  // namespace
