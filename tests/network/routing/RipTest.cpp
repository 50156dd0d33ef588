/*
 * Runs RIP between two serially linked routers on a test clock and checks the learned routes, the
 * timers, the debug text and the startup copy. Most tests call runRip first and then step time
 * with clock.advance, so the outcome hangs on the exact milliseconds advanced: 30000 is one update
 * period. Debug text is read either from a listener, which gets it at the tick, or straight from
 * the protocol's buffer before a tick empties it.
 */
#include "network/routing/RipProtocol.h"

#include "network/routing/RoutingClock.h"
#include "network/routing/RoutingFixture.h"

using kv::RipProtocol;
using kvtest::ip;

namespace {

class RipTest : public kvtest::SerialPairTest {
protected:
    // A (S0/0 10.1.1.1, F0/0 192.168.1.1) -- B (S0/0 10.1.1.2, F0/0 192.168.2.1), both running RIP.
    void SetUp() override
    {
        // The base set-up comes first because the next lines already use a and b.
        SerialPairTest::SetUp();
        up(*a, "F0/0", "192.168.1.1");
        up(*b, "F0/0", "192.168.2.1");
    }
    void runRip(bool version2 = false)
    {
        // The version is chosen before the first addNetwork. With version2 false, addNetwork is
        // the only call made, and that alone is enough to get RIP and its timer going.
        for (kv::Router* r : {a, b}) {
            if (version2)
                r->setRip2Running(true);
            rip(*r).addNetwork(ip("10.0.0.0"));
        }
        rip(*a).addNetwork(ip("192.168.1.0"));
        rip(*b).addNetwork(ip("192.168.2.0"));
    }
};

TEST_F(RipTest, NeighboursLearnEachOthersNetworksAndKeepThemOnTheTimer)
{
    runRip();
    EXPECT_EQ(table(*b), QStringList({"10.1.1.0/24 0 0", "192.168.1.0/24 1 120", "192.168.2.0/24 0 0"}));
    EXPECT_EQ(table(*a), QStringList({"10.1.1.0/24 0 0", "192.168.1.0/24 0 0", "192.168.2.0/24 1 120"}));
    EXPECT_TRUE(rip(*a).isTimerRunning());
    // Equal updates every 30 s refresh the route: it never ages past one period.
    for (int tick = 0; tick < 20; ++tick) {
        // Twenty periods make 600 s, far beyond the 120 s by which a route without updates is gone
        // in the next test.
        clock.advance(30000);
        // ASSERT stops the test here, since the route pointer is dereferenced below.
        ASSERT_TRUE(has(*b, "192.168.1.0/24"));
        const auto route = b->getRoutingTable().value(QStringLiteral("192.168.1.0/24"));
        EXPECT_LE(kv::RoutingClock::nowMillis() - *route->getLastProtocolUpdate(), 30000) << tick;
    }
    EXPECT_EQ(rip(*b).getSenders().keys(), QStringList({"10.1.1.1/24"}));
}

TEST_F(RipTest, RoutesExpireWhenTheNeighbourFallsSilent)
{
    runRip();
    // The link stays up: a shut far end would take the route at once.
    rip(*a).timerStop();
    // The two steps bracket the expiry: the route is still present after 90 s of silence and gone
    // by 120 s.
    clock.advance(90000);
    EXPECT_TRUE(has(*b, "192.168.1.0/24"));
    clock.advance(30000);
    EXPECT_FALSE(has(*b, "192.168.1.0/24"));
    rip(*a).timerStart();
    clock.advance(30000);
    EXPECT_TRUE(has(*b, "192.168.1.0/24"));
}

TEST_F(RipTest, StoppingRipStopsTheTimer)
{
    runRip();
    a->setRipRunning(false);
    EXPECT_FALSE(rip(*a).isTimerRunning());
    EXPECT_TRUE(rip(*a).getNetworks().isEmpty());
    // 200 s is longer than the 120 s a silent neighbour's route can last, so B must have dropped
    // it.
    clock.advance(200000);
    EXPECT_FALSE(has(*b, "192.168.1.0/24"));
}

TEST_F(RipTest, DebugTextArrivesAtTheTick)
{
    runRip();
    kvtest::RecordingListener console;
    rip(*a).addDebugListener(&console);
    rip(*a).setRipDebugRunning(true);
    rip(*a).setEventDebugRunning(true);
    clock.advance(30000);
    ASSERT_EQ(console.received.size(), 1);
    const QString& text = console.received.first();
    // The only advance so far is 30 s, hence 00:00:30.000; the day is padded to two characters,
    // which gives the double space.
    const QString ts = QStringLiteral("Mar  1 00:00:30.000");
    // A holds its LAN at metric 0 and announces it with metric 1, the value B stores.
    EXPECT_TRUE(text.contains(QStringLiteral("\n*") + ts
                              + QStringLiteral(": RIP: sending v1 update to 255.255.255.255 via Serial0/0 (10.1.1.1)\n*") + ts
                              + QStringLiteral(": RIP: build update entries\n*") + ts
                              + QStringLiteral(":   subnet 192.168.1.0 metric 1")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(ts + QStringLiteral(": RIP: Update contains 2 routes\n*") + ts + QStringLiteral(": RIP: Update queued")));
    // A merged B's update on its own S0/0: the lines name B's address, A's port
    // and what B sent (its LAN; not the link's own network, not A's routes back).
    clock.advance(30000);
    ASSERT_EQ(console.received.size(), 2);
    // The messages are joined so that the checks don't depend on which tick carried a line.
    const QString later = console.received.join(QString());
    EXPECT_TRUE(later.contains(QStringLiteral(":      192.168.2.0 in 1 hops"))) << later.toStdString();
    EXPECT_FALSE(later.contains(QStringLiteral(":      192.168.1.0 in"))) << later.toStdString();
    EXPECT_FALSE(later.contains(QStringLiteral(":      10.1.1.0 in"))) << later.toStdString();
    EXPECT_TRUE(later.contains(QStringLiteral("RIP: received v1 update from 10.1.1.2 on Serial0/0\n*")))
        << later.toStdString();
    rip(*a).setRipDebugRunning(false);
    rip(*a).setEventDebugRunning(false);
    EXPECT_FALSE(rip(*a).isDebugRunning());
    EXPECT_TRUE(rip(*a).getDebugBuffer().isEmpty());
}

TEST_F(RipTest, VersionTwoDebugTextIsPrinted)
{
    runRip(true);
    ASSERT_TRUE(a->isRIP2Running());
    EXPECT_TRUE(has(*b, "192.168.1.0/24"));
    kvtest::RecordingListener console;
    rip(*a).addDebugListener(&console);
    rip(*a).setEventDebugRunning(true);
    clock.advance(30000);
    ASSERT_EQ(console.received.size(), 1);
    // Version 2 goes to the RIP routers' group, not to the broadcast address.
    EXPECT_TRUE(console.received.first().contains(QStringLiteral("RIP: sending v2 update to 224.0.0.9 via Serial0/0")));
}

TEST_F(RipTest, NullUpdateTriggerAndDatabaseTexts)
{
    kvtest::RecordingListener console;
    rip(*a).addDebugListener(&console);
    // The only route is the network of S0/0 itself, the port the update would leave by, so nothing
    // remains to announce and the null update line is written.
    kv::RouteList onlyOwn{std::make_shared<kv::IPRoute>(ip("10.1.1.0"), ip("255.255.255.0"), std::nullopt)};
    rip(*a).setRipDebugRunning(true);
    rip(*a).updateDebugListeners(port(*a, "S0/0"), onlyOwn, true);
    EXPECT_TRUE(rip(*a).getDebugBuffer().endsWith(QStringLiteral(": RIP: build update entries - supressing null update\n")));

    rip(*a).setDebugRunning(false);
    rip(*a).setTriggerDebugRunning(true);
    rip(*a).setDatabaseDebugRunning(true);
    EXPECT_TRUE(rip(*a).isTriggerTimerRunning() && rip(*a).isDatabaseTimerRunning());
    a->setRipRunning(true);
    clock.advance(30000);  // the trigger fires before the periodic tick that empties the buffer
    a->clearRoutingTable(std::nullopt, std::nullopt);
    const QString& buffer = rip(*a).getDebugBuffer();
    EXPECT_TRUE(buffer.contains(QStringLiteral("Mar  1 00:00:30.000: RIP-DB: delete 10.1.1.0/24\n")));
    EXPECT_TRUE(buffer.contains(QStringLiteral(": RIP-DB: add 10.1.1.0/24 (metric 0) via  10.1.1.1 on Serial0/0\n")));
    // A route without an outgoing port gets its delete line and no add line.
    kv::Config::RoutingTable portless;
    portless.insert(QStringLiteral("10.9.0.0/16"),
                    std::make_shared<kv::IPRoute>(ip("10.9.0.0"), ip("255.255.0.0"), std::nullopt, std::nullopt));
    rip(*a).updateDatabase(portless);
    // Matching the end of the buffer shows that the scan line directly follows the delete line,
    // with no add line between them. The clock stands still, so timestamp() gives the same time as
    // the logged lines.
    EXPECT_TRUE(rip(*a).getDebugBuffer().endsWith(QStringLiteral(": RIP-DB: delete 10.9.0.0/16\n")
                                                  + kv::RoutingClock::timestamp()
                                                  + QStringLiteral(": RIP-DB: Scan IP routing table and redistribute\n")));
    rip(*a).setTriggerDebugRunning(false);
    rip(*a).setDatabaseDebugRunning(false);
    EXPECT_FALSE(rip(*a).isTriggerTimerRunning() || rip(*a).isDatabaseTimerRunning());
    EXPECT_TRUE(rip(*a).getDebugBuffer().isEmpty());
}

TEST_F(RipTest, StartupCopyKeepsSettingsAndRunsNoTimer)
{
    runRip();
    rip(*a).setDefaultInfoOriginate(true);
    a->copyRunStart();
    auto* copy = dynamic_cast<RipProtocol*>(a->getStartupConfig()->getRipProtocol());
    // The cast yields null for another protocol type, and the second test makes sure the startup
    // store holds its own object, not the running one.
    ASSERT_TRUE(copy && copy != &rip(*a));
    EXPECT_TRUE(copy->isDefaultInfoOriginate());
    EXPECT_EQ(copy->getNetworks().keys(), rip(*a).getNetworks().keys());
    EXPECT_FALSE(copy->isTimerRunning());
    // The running copy made from the startup store starts the timers of what runs.
    a->copyStartRun();
    // rip(*a) is looked up again after the copy, so these checks read whichever object is running
    // now.
    EXPECT_TRUE(rip(*a).isTimerRunning());
    EXPECT_TRUE(rip(*a).isDefaultInfoOriginate());
}

}  // namespace
