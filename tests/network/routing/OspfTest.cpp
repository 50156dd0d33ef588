/*
 * Drives OSPF processes on simulated routers with a hand-moved clock and checks elections,
 * exchanged routes, link databases, area rules, virtual links, copies and debug text. A test
 * builds its topology in order: routers and cables, then port addresses, then network statements,
 * which set the exchange going. Settings that shape that exchange, such as priorities, stub tables
 * and virtual links, therefore go in before the statements. Timed work waits for clock.advance(),
 * so a check made straight after the statements sees just the immediate exchange. The database
 * tests need no network and work on the LsaDatabase of a lone router.
 */
#include "network/routing/OspfProtocol.h"

#include "network/OperationNotSupportedError.h"
#include "network/addr/NumberFormatError.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/RipProtocol.h"
#include "network/routing/RoutingFixture.h"
#include "network/switch/Switch2950.h"

using kv::LsaDatabase;
using kv::OspfNetwork;
using kv::OspfProtocol;
using kvtest::ip;

namespace {

OspfNetwork statement(const char* network, const char* wildcard, qint64 area)
{
    return OspfNetwork{ip(network), ip(wildcard), area};
}

class OspfTest : public kvtest::RoutingTest {
protected:
    // Creates the process on first use and returns the same one afterwards, so tests can call it
    // repeatedly without keeping a reference. Because the periods are fixed at construction, port
    // hello intervals must be set before the first call for a given id.
    static OspfProtocol& ospf(kv::Router& r, int id = 1)
    {
        if (!r.hasOspfProtocol(id))
            r.addOspfProtocol(std::make_unique<OspfProtocol>(&r, id));
        // The router hands back a base pointer; the cast reaches the OSPF-only methods and holds
        // because processes are added here as OspfProtocol.
        return *dynamic_cast<OspfProtocol*>(r.findOspfProtocol(id));
    }
    // A router that takes no part in an election has no state at all; the text "none" lets that
    // case be compared like the others.
    static QString state(kv::Router& r) { return r.getOspfState().value_or(QStringLiteral("none")); }
    // Two routers on one Ethernet, 10.0.0.1 and 10.0.0.2, each with a stub network on F0/1.
    void pair()
    {
        a = &router("A");
        b = &router("B");
        cable(*a, "F0/0", *b, "F0/0");
        up(*a, "F0/0", "10.0.0.1");
        up(*b, "F0/0", "10.0.0.2");
        up(*a, "F0/1", "192.168.1.1");
        up(*b, "F0/1", "192.168.2.1");
    }
    // Both routers' statements: the shared segment and each one's own network, all in area 0.
    void runPair()
    {
        // A is configured wholly before B, and the election test depends on it: B joins last, and
        // the states it expects at 10 and 20 seconds follow from that order.
        ospf(*a).addNetwork(statement("10.0.0.0", "0.0.0.255", 0));
        ospf(*a).addNetwork(statement("192.168.1.0", "0.0.0.255", 0));
        ospf(*b).addNetwork(statement("10.0.0.0", "0.0.0.255", 0));
        ospf(*b).addNetwork(statement("192.168.2.0", "0.0.0.255", 0));
    }

    // Both stay null until pair() or the test itself sets them, and runPair() dereferences them
    // unchecked, so it must come second.
    kv::Router2600* a = nullptr;
    kv::Router2600* b = nullptr;
};

TEST(OspfNetworkTest, StatementsKeysAreasAndTexts)
{
    const OspfNetwork n = OspfNetwork::withAreaAddress(ip("10.0.0.0"), ip("0.255.255.255"), ip("0.0.1.0"));
    EXPECT_EQ(n.areaNumber, 256);
    EXPECT_EQ(n.getAreaNumberAddress(), ip("0.0.1.0"));
    EXPECT_EQ(n.getKey(), QStringLiteral("10.0.0.0/0.255.255.255"));
    // The key leaves the area out, so areas 256 and 3 give the same key for one network and
    // wildcard. Equality, checked below, does compare the area.
    EXPECT_EQ(n.getKey(), statement("10.0.0.0", "0.255.255.255", 3).getKey());
    EXPECT_EQ(statement("10.0.0.0", "0.255.255.255", 0).toString(), QStringLiteral("10.0.0.0  0.255.255.255  0"));
    EXPECT_TRUE(n.equals(ip("10.0.0.0"), ip("0.255.255.255"), 256));
    EXPECT_FALSE(n == statement("10.0.0.0", "0.255.255.255", 1));
    // A peer may name any area; one with no dotted form gives none.
    EXPECT_FALSE(statement("10.0.0.0", "0.0.0.0", -1).getAreaNumberAddress());
    // 0x100000000 is one more than the largest 32-bit value, so it fits qint64 but has no
    // four-byte dotted form.
    EXPECT_FALSE(statement("10.0.0.0", "0.0.0.0", 0x100000000LL).getAreaNumberAddress());
}

TEST_F(OspfTest, ConstructionChecksTheIdAndFixesThePeriods)
{
    auto& r = router("R");
    // The two values just outside the accepted range; 65535 and 1 are constructed below without an
    // error.
    for (int bad : {0, 65536})
        EXPECT_THROW(OspfProtocol(&r, bad), kv::NumberFormatError);
    // Periods are in milliseconds, and the wait is four times the hello interval here: 4 * 10000 =
    // 40000.
    EXPECT_EQ(OspfProtocol(&r, 65535).getHelloInterval(), 10000);
    EXPECT_EQ(OspfProtocol(&r, 1).getWaitInterval(), 40000);
    // The port setting is in seconds while the process reports milliseconds. With F0/0 alone at 5
    // the process still takes 10000; once F0/1 is at 5 as well, a newly built one takes 5000.
    port(r, "F0/0")->setOspfHelloInterval(5);
    EXPECT_EQ(OspfProtocol(&r, 1).getHelloInterval(), 10000);
    port(r, "F0/1")->setOspfHelloInterval(5);
    EXPECT_EQ(OspfProtocol(&r, 1).getHelloInterval(), 5000);
    // The result is the difference of the ids, 10 - 3 = 7, and not merely a sign.
    EXPECT_EQ(OspfProtocol(&r, 10).compareTo(&ospf(r, 3)), 7);
    EXPECT_THROW(ospf(r).addNetwork(ip("10.0.0.0")), kv::OperationNotSupportedError);
    // No wait timer ever ran: the countdown reads zero.
    EXPECT_EQ(ospf(r).getWaitTime(), QStringLiteral("00:00:00"));
}

TEST_F(OspfTest, NeighboursElectDrAndBdrAndExchangeRoutes)
{
    pair();
    runPair();
    // B's start restarted A's election too: neither has heard the other since.
    EXPECT_EQ(state(*b), QStringLiteral("WAITING"));
    // Routes travel as soon as the statements are in, before any clock movement, so route exchange
    // does not depend on a finished election. 110 is OSPF's administrative distance.
    EXPECT_EQ(b->getRoutingTable().value(QStringLiteral("192.168.1.0/24"))->getAdministrativeDistance(), 110);
    EXPECT_TRUE(has(*a, "192.168.2.0/24"));
    EXPECT_EQ(ospf(*a).getHelloDue(), QStringLiteral("00:00:10"));
    // The first hellos come at 10000 ms and settle B well inside the 40000 ms wait. A needs the
    // next round, at 20000 ms, to move from 2WAY to BDR.
    clock.advance(10000);
    EXPECT_EQ(state(*b), QStringLiteral("DR"));
    EXPECT_EQ(state(*a), QStringLiteral("2WAY"));
    clock.advance(10000);
    EXPECT_EQ(state(*a), QStringLiteral("BDR"));
    LsaDatabase& db = *a->getOspfLsaDb();
    EXPECT_EQ(db.getDR(), ip("192.168.2.1"));
    EXPECT_EQ(db.getBDR(), ip("192.168.1.1"));
    EXPECT_EQ(db.getOspfNeighborState(QStringLiteral("192.168.2.1")), QStringLiteral("DR"));
    // Each router records its area-0 links under the ports' addresses.
    EXPECT_EQ(db.getRouterLinks(0).value(ip("10.0.0.1"), kv::Address::ZERO_ADDRESS), ip("192.168.1.1"));
    // ZERO_ADDRESS is the fallback for a missing key, so a lost link fails the comparison instead
    // of matching by chance.
    EXPECT_EQ(db.getRouterLinks(0).value(ip("10.0.0.2"), kv::Address::ZERO_ADDRESS), ip("192.168.2.1"));
    // Routes do not expire.
    clock.advance(60 * 60 * 1000);
    EXPECT_TRUE(has(*a, "192.168.2.0/24"));
}

TEST_F(OspfTest, ALoneRouterBecomesDrWhenItsWaitEnds)
{
    auto& r = router("R");
    up(r, "F0/0", "10.0.0.1");
    kvtest::RecordingListener console;
    // Listener and debug switch go on before the statement, because addNetwork() starts the wait
    // whose messages are checked at the end.
    ospf(r).addDebugListener(&console);
    ospf(r).setAdjDebugRunning(true);
    ospf(r).addNetwork(statement("10.0.0.0", "0.255.255.255", 0));
    EXPECT_EQ(state(r), QStringLiteral("WAITING"));
    EXPECT_EQ(ospf(r).getWaitTime(), QStringLiteral("00:00:40"));
    // Stops one millisecond short of the 40000 ms wait, so the next single step proves the exact
    // moment of the change.
    clock.advance(39999);
    EXPECT_EQ(state(r), QStringLiteral("WAITING"));
    clock.advance(1);
    EXPECT_EQ(state(r), QStringLiteral("DR"));
    // With no second router there is nobody to take the backup role, so the address stays empty.
    EXPECT_FALSE(r.getOspfLsaDb()->getBDR());
    // Debug text is buffered and delivered in blocks; the extra time lets a flush deliver what the
    // end of the wait produced at 40000 ms.
    clock.advance(4000);
    // Must be fatal: last() on an empty list is not allowed.
    ASSERT_FALSE(console.received.isEmpty());
    EXPECT_TRUE(console.received.last().startsWith(QStringLiteral("\n4d06h: OSPF: end of Wait on interface FastEthernet0\n")));
    EXPECT_TRUE(console.received.last().endsWith(QStringLiteral("No full nbrs to build Net Lsa for interface FastEthernet0")));
}

TEST_F(OspfTest, PriorityZeroAndAreaOneRoutersDoNotElect)
{
    auto& zero = router("Z");
    up(zero, "F0/0", "10.0.0.1");
    // Set before the statement so that the election starts with priority 0; such a router ends as
    // DROTHER even when it is alone.
    port(zero, "F0/0")->setOspfPriority(0, false);
    ospf(zero).addNetwork(statement("10.0.0.0", "0.255.255.255", 0));
    auto& other = router("O");
    up(other, "F0/0", "11.0.0.1");
    ospf(other).addNetwork(statement("11.0.0.0", "0.255.255.255", 1));
    // Outlasts the 40000 ms wait, so a router that was going to elect would have left WAITING by
    // now.
    clock.advance(60000);
    EXPECT_EQ(state(zero), QStringLiteral("DROTHER"));
    // The area 1 router never gets a state, so the helper's fallback text shows, and no hello
    // timer runs for it either.
    EXPECT_EQ(state(other), QStringLiteral("none"));
    EXPECT_FALSE(ospf(other).isHelloTimerRunning());
}

TEST_F(OspfTest, ClosingTheNetworkStopsEveryRoutingTimer)
{
    pair();
    runPair();
    // RIP is started too, so that stopAllTimers() has to reach more than the OSPF timers.
    dynamic_cast<kv::RipProtocol*>(a->getRipProtocol())->addNetwork(ip("10.0.0.0"));
    // Without pending timers at this point the final check would pass without testing anything.
    ASSERT_TRUE(clock.hasPendingTimers());
    network->stopAllTimers();
    EXPECT_FALSE(clock.hasPendingTimers());
}

TEST_F(OspfTest, VirtualLinksAreKeyedByAreaAndRouterIdTogether)
{
    auto& r = router("R");
    OspfProtocol& p = ospf(r);
    // As joined texts both would read 122.2.2.2.
    p.addVirtualLink(1, ip("22.2.2.2"));
    p.addVirtualLink(12, ip("2.2.2.2"));
    // A link without a router id is not stored: the size below stays at 2.
    p.addVirtualLink(3, std::nullopt);
    EXPECT_EQ(p.getVirtualLinks().size(), 2);
    p.removeVirtualLink(12, ip("2.2.2.2"));
    EXPECT_EQ(p.getAreaNumber(QStringLiteral("122.2.2.2")), 1);
    EXPECT_EQ(p.getAreaNumber(QStringLiteral("12.2.2.2")), -1);
}

TEST_F(OspfTest, RangeSummariesTakeTheRangesMask)
{
    auto& r = router("R");
    OspfProtocol& p = ospf(r);
    auto inRange = std::make_shared<kv::IPRoute>(ip("172.16.5.0"), ip("255.255.255.0"), std::nullopt);
    auto outside = std::make_shared<kv::IPRoute>(ip("10.1.0.0"), ip("255.255.0.0"), std::nullopt);
    up(r, "F0/0", "10.2.2.2");
    inRange->setSender(std::make_shared<kv::IPConfig>(port(r, "F0/0")->getIPConfig()));
    // With no range configured the very same route object comes back, not a copy.
    EXPECT_EQ(p.summarizeRoutes({inRange}, 0).first(), inRange);
    p.addRange(statement("172.16.0.0", "255.255.0.0", 1));
    const kv::RouteList into0 = p.summarizeRoutes({inRange, outside}, 0);
    ASSERT_EQ(into0.size(), 2);
    // Routes that pass unchanged come first and the summary is appended after them, though the
    // summarised route was given first.
    const auto summary = into0.at(1);
    EXPECT_EQ(summary->getKey(), QStringLiteral("172.16.0.0/16"));
    EXPECT_TRUE(summary->isSummary() && summary->isOspf());
    EXPECT_EQ(summary->getInterfaces()->first()->getName(), QStringLiteral("Null0"));
    // The summary names the port that sent the route it stands for.
    ASSERT_TRUE(summary->getSender());
    EXPECT_EQ(summary->getSender()->getIPAddress(), ip("10.2.2.2"));
    EXPECT_EQ(into0.at(0), outside);
    // Into the range's own area nothing is summarised, so the detailed route stays as it was.
    EXPECT_EQ(p.summarizeRoutes({inRange}, 1), kv::RouteList({inRange}));
}

TEST_F(OspfTest, AVirtualLinkMismatchSendsNoLinksButKeepsTheRoutersOwn)
{
    pair();
    // Configured on A alone and before the statements, so the two ends already disagree when the
    // first exchange happens.
    ospf(*a).addVirtualLink(1, ip("9.9.9.9"));
    runPair();
    // Kept as a separate value, so the comparison after the second broadcast would reveal a
    // changed or emptied table.
    const auto own = a->getOspfLsaDb()->getRouterLinks(0);
    EXPECT_TRUE(own.contains(ip("10.0.0.1")));
    EXPECT_FALSE(b->getOspfLsaDb()->getRouterLinks(0).contains(ip("10.0.0.1")));
    ospf(*a).broadcastNetworks();
    EXPECT_EQ(a->getOspfLsaDb()->getRouterLinks(0), own);
    // Routes still travel.
    EXPECT_TRUE(has(*b, "192.168.1.0/24"));
}

TEST_F(OspfTest, EachRouterBehindASwitchGetsItsOwnFilteredCopy)
{
    auto& sw = static_cast<kv::Switch2950&>(*network->add(std::make_unique<kv::Switch2950>()));
    auto& s = router("S");
    auto& c = router("C");
    auto& stub = router("T");  // behind the same switch, so C's copies reach it too
    cable(s, "F0/0", sw, "F0/1");
    cable(stub, "F0/0", sw, "F0/2");
    cable(c, "F0/0", sw, "F0/3");
    up(s, "F0/0", "10.0.0.1");
    up(stub, "F0/0", "10.0.0.2");
    up(c, "F0/0", "10.0.0.3");
    up(s, "F0/1", "192.168.1.1");
    // The stub-area router is served first and its filter drops every route:
    // it takes the shared area otherwise than the sender.
    stub.getOspfStubs().insert(0, true);
    // S comes last, so both other routers already run when it announces its LAN. The casts give
    // the braced list one element type, and the statement matches every address.
    for (kv::Router* r : {static_cast<kv::Router*>(&stub), static_cast<kv::Router*>(&c), static_cast<kv::Router*>(&s)})
        ospf(*r).addNetwork(statement("0.0.0.0", "255.255.255.255", 0));
    EXPECT_TRUE(has(c, "192.168.1.0/24"));
}

// A (area 1, LAN 172.16.1.0) -- serial -- B (border router) -- Ethernet -- C
// (area 0, LAN 192.168.3.0), area 1 taken by A and B as in each row.
TEST_F(OspfTest, AStubOrNssaAreaExchangesWithTheBackboneWhenBothEndsAgree)
{
    struct Case {
        const char* name;
        // The stub-table value itself has three forms: true is a stub area, false a stub area
        // without summaries, and an empty inner value an NSSA.
        std::optional<std::optional<bool>> atA, atB;  // none: a normal area; a value: the stub-table entry
        bool exchange;
        bool summariesIntoArea1;
    };
    // Needs its own typed variable: a bare std::nullopt in a row would empty the outer optional
    // and mean a normal area, while this fills the outer one with an empty inner value.
    const std::optional<bool> nssa = std::nullopt;
    const Case cases[] = {
        {"normal", std::nullopt, std::nullopt, true, true},
        {"stub", true, true, true, true},
        {"stub without summaries at the border", true, false, true, false},
        {"nssa", nssa, nssa, true, true},
        {"stub at one end only", true, std::nullopt, false, false},
        {"stub against nssa", true, nssa, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from a new network, so the names A, B and C can be reused and no route
        // from the previous row remains.
        network = std::make_unique<kv::Network>();
        auto& ra = router("A");
        auto& rb = router("B");
        auto& rc = router("C");
        cable(ra, "S0/0", rb, "S0/0");
        cable(rb, "F0/0", rc, "F0/0");
        up(ra, "S0/0", "10.1.1.1");
        up(rb, "S0/0", "10.1.1.2");
        up(ra, "F0/0", "172.16.1.1");
        up(rb, "F0/0", "10.2.2.2");
        up(rc, "F0/0", "10.2.2.3");
        up(rc, "F0/1", "192.168.3.1");
        // Inserted before the statements start the exchange. The dereference strips just the outer
        // optional, so an NSSA row still inserts an entry, with an empty value.
        if (c.atA)
            ra.getOspfStubs().insert(1, *c.atA);
        if (c.atB)
            rb.getOspfStubs().insert(1, *c.atB);
        ospf(ra).addNetwork(statement("10.1.1.0", "0.0.0.255", 1));
        ospf(ra).addNetwork(statement("172.16.1.0", "0.0.0.255", 1));
        ospf(rb).addNetwork(statement("10.1.1.0", "0.0.0.255", 1));
        ospf(rb).addNetwork(statement("10.2.2.0", "0.0.0.255", 0));
        ospf(rc).addNetwork(statement("10.2.2.0", "0.0.0.255", 0));
        ospf(rc).addNetwork(statement("192.168.3.0", "0.0.0.255", 0));
        clock.advance(60000);
        EXPECT_EQ(has(ra, "192.168.3.0/24"), c.exchange);
        EXPECT_EQ(has(rc, "172.16.1.0/24"), c.exchange);
        // The backbone keeps its own exchange whatever area 1 does.
        EXPECT_TRUE(has(rb, "192.168.3.0/24"));
        // The border router summarises each area's networks into the other,
        // though the statements name networks and not port addresses.
        const LsaDatabase& atC = *rc.getOspfLsaDb();
        EXPECT_EQ(atC.getArea(0).value(LsaDatabase::SLA).contains(ip("172.16.1.0")), c.exchange);
        // Kept apart from c.exchange because of the third row: with false at the border the routes
        // still cross, yet A records no summary for 192.168.3.0.
        EXPECT_EQ(ra.getOspfLsaDb()->getArea(1).value(LsaDatabase::SLA).contains(ip("192.168.3.0")),
                  c.summariesIntoArea1);
    }
}

TEST_F(OspfTest, StartupCopiesKeepEverySettingAndRunNoTimer)
{
    pair();
    OspfProtocol& p = ospf(*a);
    p.addNetwork(statement("10.0.0.0", "0.255.255.255", 0));
    p.addRange(statement("172.16.0.0", "255.255.0.0", 1));
    p.addVirtualLink(1, ip("2.2.2.2"));
    p.addAreaAuthentication(0);
    p.setDefaultInfoOriginate(true);
    // Shows that the original's timer runs, so the stopped timers of the copy at the end mean
    // something.
    ASSERT_TRUE(p.isHelloTimerRunning());
    const auto copy = p.clone();
    auto* c = dynamic_cast<OspfProtocol*>(copy.get());
    EXPECT_EQ(c->getRanges(), p.getRanges());
    EXPECT_EQ(c->getVirtualLinks(), p.getVirtualLinks());
    EXPECT_EQ(c->getAreaAuthentications(), QStringList({"0"}));
    EXPECT_TRUE(c->isDefaultInfoOriginate());
    EXPECT_EQ(c->getOspfNetworks().size(), 1);
    EXPECT_FALSE(c->isHelloTimerRunning() || c->isWaitTimerRunning() || c->isTimerRunning());
}

TEST_F(OspfTest, EventDebugArrivesAsOneBlockPerFlush)
{
    pair();
    runPair();
    kvtest::RecordingListener console;
    ospf(*a).addDebugListener(&console);
    EXPECT_FALSE(ospf(*a).isDebugRunning());
    // The general switch must turn on events alone; adjacency debugging stays off.
    ospf(*a).setDebugFacility(kv::DebugFacility::OspfEvents, true);
    EXPECT_TRUE(ospf(*a).isEventDebugRunning());
    EXPECT_FALSE(ospf(*a).isAdjDebugRunning());
    // Hellos arrive at 10000 ms, but their text stays in the buffer until the flush at 12000 ms.
    clock.advance(11999);
    EXPECT_TRUE(console.received.isEmpty());
    clock.advance(1);
    ASSERT_EQ(console.received.size(), 1);
    // B's hello and the one its election sent at once: two pairs in one block.
    const QStringList lines = console.received.first().split(QLatin1Char('\n'));
    // The block starts with a newline, so the split gives one empty entry and then two pairs: 1 +
    // 2 * 2 = 5. The loop starts on the first line of each pair, 1 and 3.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_TRUE(lines[0].isEmpty());
    for (int i : {1, 3}) {
        EXPECT_TRUE(lines[i].contains(QStringLiteral(": OSPF: Rcv hello from 192.168.2.1 area 0 from FastEthernet0/0 192.168.2.1")))
            << lines[i].toStdString();
        EXPECT_TRUE(lines[i + 1].endsWith(QStringLiteral(": OSPF: End of hello processing")));
    }
    // Each line carries the simulated clock's stamp: two blanks after the month.
    EXPECT_EQ(lines[1].indexOf(QStringLiteral("  ")), 3);

    // Switching the last kind off empties the buffer; text made meanwhile is never shown.
    clock.advance(10000);
    ospf(*a).setEventDebugRunning(false);
    EXPECT_FALSE(ospf(*a).isDebugRunning());
    EXPECT_TRUE(ospf(*a).getDebugBuffer().isEmpty());
    // Counted after switching off, since blocks flushed during the 10000 ms before are legitimate;
    // from here on the number may not grow.
    const auto shown = console.received.size();
    clock.advance(20000);
    EXPECT_EQ(console.received.size(), shown);
}

TEST_F(OspfTest, RoutesCrossAnAreaBorderAndGoWithTheirPort)
{
    // A in area 0, B on the border (serial to A in area 0, Ethernet to C in area 1), C in area 1 only.
    a = &router("A");
    b = &router("B");
    auto& c = router("C");
    cable(*a, "S0/0", *b, "S0/0");
    cable(*b, "F0/0", c, "F0/0");
    up(*a, "S0/0", "10.0.0.1");
    up(*b, "S0/0", "10.0.0.2");
    up(*b, "F0/0", "172.16.0.2");
    up(c, "F0/0", "172.16.0.3");
    up(*a, "F0/0", "192.168.1.1");
    up(c, "F0/1", "192.168.3.1");
    ospf(*a).addNetwork(statement("10.0.0.0", "0.0.0.255", 0));
    ospf(*a).addNetwork(statement("192.168.1.0", "0.0.0.255", 0));
    ospf(*b).addNetwork(statement("10.0.0.0", "0.0.0.255", 0));
    ospf(*b).addNetwork(statement("172.16.0.0", "0.0.0.255", 1));
    ospf(c).addNetwork(statement("172.16.0.0", "0.0.0.255", 1));
    ospf(c).addNetwork(statement("192.168.3.0", "0.0.0.255", 1));
    // B has one statement in area 0 and one in area 1, which makes it a border router.
    EXPECT_TRUE(b->isOspfBorderRouter());
    // One more hop each way: B's connected routes at 1, the far router's own at 2.
    EXPECT_EQ(table(*a), QStringList({"10.0.0.0/24 0 0", "172.16.0.0/24 1 110", "192.168.1.0/24 0 0",
                                      "192.168.3.0/24 2 110"}));
    EXPECT_EQ(table(c), QStringList({"10.0.0.0/24 1 110", "172.16.0.0/24 0 0", "192.168.1.0/24 2 110",
                                     "192.168.3.0/24 0 0"}));
    // The border router records each area's port network as a summary link of the other area.
    LsaDatabase& db = *b->getOspfLsaDb();
    EXPECT_EQ(db.getSummaryLinks(1).value(ip("10.0.0.0"), kv::Address::ZERO_ADDRESS), ip("172.16.0.2"));
    EXPECT_EQ(db.getSummaryLinks(0).value(ip("172.16.0.0"), kv::Address::ZERO_ADDRESS), ip("172.16.0.2"));
    // No expiry, but a shut port takes its network out of every table at once.
    clock.advance(60 * 60 * 1000);
    EXPECT_TRUE(has(*a, "192.168.3.0/24"));
    port(c, "F0/1")->setShutdown(true);
    // The shutdown is followed by an explicit notice, and the routes must be gone from A and B
    // without the clock moving.
    c.notifyNetworkChanged(port(c, "F0/1"));
    EXPECT_FALSE(has(*a, "192.168.3.0/24"));
    EXPECT_FALSE(has(*b, "192.168.3.0/24"));
}

// A merge writes just the given links the database lacks or holds otherwise,
// wherever they fall among the held ones; one that brings nothing new leaves
// the database unwritten and its maps shared with their copies, and one that
// brings every held link takes the given map itself.
TEST(LsaDatabaseTest, AMergeWritesOnlyWhatItLacks)
{
    const auto links = [](std::initializer_list<std::pair<const char*, const char*>> pairs) {
        LsaDatabase::LinkMap map;
        for (const auto& [id, router] : pairs)
            map.insert(ip(id), ip(router));
        return map;
    };
    // The ids leave gaps at .1, .3, .5 and .9, so given links can fall before, between and after
    // the held ones.
    const LsaDatabase::LinkMap held = links({{"10.0.0.2", "2.2.2.2"}, {"10.0.0.4", "4.4.4.4"}, {"10.0.0.6", "6.6.6.6"}});
    struct Case {
        const char* name;
        LsaDatabase::LinkMap given;
        LsaDatabase::LinkMap expected;
        bool takesGiven;
    };
    const std::vector<Case> cases = {
        {"new links before, between and after", links({{"10.0.0.1", "1.1.1.1"}, {"10.0.0.3", "3.3.3.3"}, {"10.0.0.9", "9.9.9.9"}}),
         links({{"10.0.0.1", "1.1.1.1"}, {"10.0.0.2", "2.2.2.2"}, {"10.0.0.3", "3.3.3.3"}, {"10.0.0.4", "4.4.4.4"},
                {"10.0.0.6", "6.6.6.6"}, {"10.0.0.9", "9.9.9.9"}}),
         false},
        {"one held otherwise among held ones", links({{"10.0.0.2", "2.2.2.2"}, {"10.0.0.4", "7.7.7.7"}, {"10.0.0.6", "6.6.6.6"}}),
         links({{"10.0.0.2", "2.2.2.2"}, {"10.0.0.4", "7.7.7.7"}, {"10.0.0.6", "6.6.6.6"}}), true},
        {"more given than held, the last changed", links({{"10.0.0.2", "2.2.2.2"}, {"10.0.0.4", "4.4.4.4"}, {"10.0.0.5", "5.5.5.5"},
                                                          {"10.0.0.6", "8.8.8.8"}}),
         links({{"10.0.0.2", "2.2.2.2"}, {"10.0.0.4", "4.4.4.4"}, {"10.0.0.5", "5.5.5.5"}, {"10.0.0.6", "8.8.8.8"}}), true},
        {"nothing new", links({{"10.0.0.4", "4.4.4.4"}}), held, false},
        {"held links after the last given", links({{"10.0.0.2", "2.2.2.2"}, {"10.0.0.3", "3.3.3.3"}}),
         links({{"10.0.0.2", "2.2.2.2"}, {"10.0.0.3", "3.3.3.3"}, {"10.0.0.4", "4.4.4.4"}, {"10.0.0.6", "6.6.6.6"}}), false},
        {"a held link given last, after a new one", links({{"10.0.0.2", "2.2.2.2"}, {"10.0.0.3", "3.3.3.3"}, {"10.0.0.6", "6.6.6.6"}}),
         links({{"10.0.0.2", "2.2.2.2"}, {"10.0.0.3", "3.3.3.3"}, {"10.0.0.4", "4.4.4.4"}, {"10.0.0.6", "6.6.6.6"}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kv::Router2600 owner;
        LsaDatabase& db = *owner.getOspfLsaDb();
        // A reference into the database: the assignment below seeds its table directly, without
        // going through updateArea().
        LsaDatabase::LinkMap& rla = db.getRouterLinks(0);
        rla = held;
        // Qt maps share their storage until one side is written, so this copy later tells whether
        // the merge touched the database's map.
        const LsaDatabase::LinkMap copy = rla;
        // Read after seeding, so that any change of the stamp comes from updateArea().
        const std::uint64_t stamp = db.getStamp();
        LsaDatabase::AreaRecord record;
        record.insert(LsaDatabase::RLA, c.given);
        db.updateArea(0, record, false);
        EXPECT_EQ(db.getArea(0).value(LsaDatabase::RLA), c.expected);
        // True for the "nothing new" row alone; there the stamp must stand still and the storage
        // must still be shared with the copy.
        const bool unchanged = c.expected == held;
        EXPECT_EQ(db.getStamp() == stamp, unchanged);
        EXPECT_EQ(db.getArea(0).value(LsaDatabase::RLA).isSharedWith(copy), unchanged);
        EXPECT_EQ(db.getArea(0).value(LsaDatabase::RLA).isSharedWith(record.value(LsaDatabase::RLA)), c.takesGiven);
    }
}

TEST(LsaDatabaseTest, AreasLinksAndStubRules)
{
    kv::Router2600 owner;
    LsaDatabase& db = *owner.getOspfLsaDb();
    // Reading an unknown area gives an empty record and does not create it, whereas
    // getRouterLinks() below does add area 4.
    EXPECT_TRUE(db.getArea(4).isEmpty());
    EXPECT_TRUE(db.getAreas().isEmpty());
    db.getRouterLinks(4);
    EXPECT_EQ(db.getAreas(), QList<qint64>({4}));
    LsaDatabase::addLink(db.getSummaryLinks(0), ip("10.0.0.0"), ip("1.1.1.1"));
    // Same link id as before, so the second router replaces the first: one entry remains, with
    // 2.2.2.2.
    LsaDatabase::addLink(db.getSummaryLinks(0), ip("10.0.0.0"), ip("2.2.2.2"));
    EXPECT_EQ(db.getSummaryLinks(0).size(), 1);
    EXPECT_EQ(db.getType(ip("10.0.0.0")), 3);
    EXPECT_EQ(db.getType(ip("10.9.9.9")), -1);
    // Area 4 exists but holds no links and so prints no row.
    EXPECT_EQ(db.print(), QStringLiteral("0   3   10.0.0.0   2.2.2.2\n\n"));

    LsaDatabase::AreaRecord record;
    record[1].insert(ip("3.3.3.3"), ip("3.3.3.3"));
    record[7].insert(ip("7.7.7.7"), ip("7.7.7.7"));
    db.updateArea(0, record, false);
    EXPECT_EQ(db.linksInArea(0), QList<kv::Address>({ip("3.3.3.3"), ip("10.0.0.0")}));
    db.updateArea(5, record, true);
    // With the last argument true, the record's types 1 and 7 end up as 1 and 3 in area 5.
    EXPECT_EQ(db.getArea(5).keys(), QList<int>({1, 3}));
    // The three stub-table values side by side: false for area 6, empty for 8, true for 9. They
    // must be in place before updateArea() consults them.
    owner.getOspfStubs().insert(6, false);
    owner.getOspfStubs().insert(8, std::nullopt);
    owner.getOspfStubs().insert(9, true);
    db.updateArea(6, record, true);
    db.updateArea(8, record, false);
    db.updateArea(9, record, false);
    // A totally stubby area keeps out every record; an NSSA and a stub area take theirs.
    EXPECT_FALSE(db.getAreas().contains(6));
    EXPECT_EQ(db.linksInArea(8), QList<kv::Address>({ip("3.3.3.3")}));
    EXPECT_EQ(db.linksInArea(9), QList<kv::Address>({ip("3.3.3.3")}));
    EXPECT_TRUE(db.isAreaTotallyStub(6));
    EXPECT_FALSE(db.isAreaTotallyStub(8) || db.isAreaTotallyStub(9) || db.isAreaTotallyStub(10));
    db.clear();
    // Clearing removes the links but keeps the areas. Area 6 is missing because its record was
    // refused and the area never created.
    EXPECT_EQ(db.getAreas(), QList<qint64>({0, 4, 5, 8, 9}));
    EXPECT_EQ(db.print(), QStringLiteral("\n"));
    db.addOspfNeighbor(ip("4.4.4.4"), QStringLiteral("INIT"), 1);
    // A second report from the same neighbour updates its entry: the priority goes from 1 to 5 and
    // the count stays at one.
    db.addOspfNeighbor(ip("4.4.4.4"), QStringLiteral("DR"), 5);
    EXPECT_EQ(db.getOspfNeighborPriority(QStringLiteral("4.4.4.4")), 5);
    EXPECT_EQ(db.getOspfNeighbors().size(), 1);
}

}  // namespace
