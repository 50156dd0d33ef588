// The routing shows over routing tables built by hand: the route kinds the
// consoles of a small lab rarely reach (BGP, IS-IS, OSPF, summaries, a default
// through a loopback, routes missing a port or a sender), the EIGRP filter's
// words, and that a show never starts a process.

#include "commands/show/ShowBgpCommands.h"
#include "commands/show/ShowIpProtocolsCommand.h"
#include "commands/show/ShowIpRouteCommand.h"
#include "commands/show/ShowTestKit.h"
#include "network/Network.h"
#include "network/NetworkResources.h"
#include "network/device/Config.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/IPRoute.h"
#include "network/testkit/ModelNetworkTest.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;
using kvtest::addr;
using kvtest::runShow;

// Fills the routing table of one router by hand and compares what the routing shows print for it.
// The helper put inserts a plain route, the test then marks it as RIP, OSPF, BGP or another kind,
// and table strips the legend so that just the route lines are compared. The age of a route
// follows the clock of the fixture, which a test moves forward itself.
class ShowRoutingTest : public kvtest::ModelNetworkTest {
protected:
    ShowRoutingTest() : ModelNetworkTest(QStringLiteral("routing")) {}
    void SetUp() override
    {
        // The base has to set up its network before a router can be added to it.
        ModelNetworkTest::SetUp();
        router = &add(std::make_unique<Router2600>());
        address("S0/0", "10.1.1.1", "255.255.255.0");
        address("F0/0", "192.168.1.1", "255.255.255.0");
    }
    void address(const char* port, const char* ip, const char* mask)
    {
        router->getInterface(QLatin1String(port))->getIPConfig().setIPAddress(addr(ip), addr(mask));
    }
    NodeInterface* port(const char* name) const { return router->getInterface(QLatin1String(name)); }
    // A route through the named ports (none: no port map at all).
    std::shared_ptr<IPRoute> put(const char* destination, const char* mask, std::initializer_list<const char*> ports,
                                 const std::optional<Address>& nextHop = std::nullopt)
    {
        // No map and a map with ports are different states of a route, so an empty list of names
        // leaves the optional unset instead of storing an empty map.
        std::optional<IPRoute::InterfaceMap> map;
        if (ports.size() > 0) {
            map.emplace();
            for (const char* name : ports)
                map->insert(QLatin1String(name), port(name));
        }
        auto route = std::make_shared<IPRoute>(addr(destination), addr(mask), nextHop, map);
        // The table and the caller share the same route object. That is why a test can mark the
        // route or give it a metric after put has returned and still see it in the show.
        router->getRoutingTable().insert(route->getKey(), route);
        return route;
    }
    // The sender is the neighbour a route was learned from; its address becomes the "via" in the
    // line.
    static std::shared_ptr<IPConfig> sender(const char* ip)
    {
        auto config = std::make_shared<IPConfig>();
        config->setIPAddress(addr(ip), addr("255.255.255.0"));
        return config;
    }
    QString route(const QString& line) { return runShow<ShowIPRouteCommand>(*router, line); }
    // The lines after the legend and the gateway line.
    QStringList table(const QString& line = QStringLiteral("show ip route"))
    {
        QStringList out = kvtest::lines(route(line));
        // Blank lines are dropped, so table says nothing about the spacing between blocks; tests
        // that care about it compare route directly.
        out.removeAll(QString());
        const auto gateway = std::find_if(out.begin(), out.end(),
                                          [](const QString& l) { return l.startsWith(QLatin1String("Gateway")); });
        // Filtered shows print no gateway line. Nothing is cut from them then, and a legend
        // printed by mistake would still be seen.
        if (gateway != out.end())
            out.erase(out.begin(), gateway + 1);
        return out;
    }

    // The network owns the router; this pointer is set anew for each test by SetUp.
    Router2600* router = nullptr;
};

TEST_F(ShowRoutingTest, EmptyTableShowsLegendAndUnsetGatewayAndRecordsTheHintOnce)
{
    const QString expected = QStringLiteral(
        "Codes: C - connected, S - static, I - IGRP, R - RIP, M - mobile, B - BGP\n"
        "       D - EIGRP, EX - EIGRP external, O- OSPF, IA - OSPF inter area\n"
        "       N1 - OSPF NSSA external type 1, N2 - OSPF NSSA external type 2\n"
        "       i - IS-IS, L1 - IS-IS level-1, L2 - IS-IS level-2, * - candidate default\n"
        "       U - per-user static route, o - ODR, P - periodic downloaded static route\n"
        "       T - traffic engineered route\n"
        "\n"
        "Gateway of last resort is not set\n");
    EXPECT_EQ(route(QStringLiteral("show ip route")), expected);
    // A filter on an empty table prints nothing, not even the legend that the plain show gives.
    EXPECT_EQ(route(QStringLiteral("show ip route rip")), QString());
    route(QStringLiteral("show ip route"));
    // The hint is fetched by its key, so rewording it does not break the test.
    const QString hint = NetworkResources::getInstance().get(QStringLiteral("nodirectconnect"));
    // Three shows have run by now, and the hint is still there just once.
    EXPECT_EQ(network.getSleuthixMessages().count(hint), 1);
}

TEST_F(ShowRoutingTest, EveryRouteKindGivesItsLine)
{
    // One route through two ports prints two lines, F0/1 before S0/0, but counts once: the group
    // says 2 subnets, the /8 and this /24.
    put("10.1.1.0", "255.255.255.0", {"S0/0", "F0/1"});
    auto bgp = put("10.0.0.0", "255.0.0.0", {"S0/0"});
    // Marked without an argument the route shows distance 200. The filter test further down passes
    // true and gets 20.
    bgp->markBgp();
    auto isis = put("172.20.0.0", "255.255.0.0", {"S0/0"});
    isis->markIsis();
    isis->setSender(sender("10.1.1.9"));
    auto summary = put("172.16.0.0", "255.255.0.0", {"S0/0"});
    summary->markEigrp(5);
    // A summary route prints "is a summary, Null0" in place of its port, so S0/0 does not appear
    // in its line.
    summary->setSummary(true);
    auto ospf = put("192.168.7.0", "255.255.255.0", {"F0/0"});
    ospf->markOspf(0);
    ospf->setSender(sender("192.168.1.7"));
    // The clock counts milliseconds: 65000 is one minute and five seconds, the 00:01:05 in the
    // OSPF line.
    clock.advance(65000);
    // The route's map holds a plain pointer to this loopback, so it has to live until the last
    // show of the test.
    std::unique_ptr<LoopbackInterface> loopback = std::make_unique<LoopbackInterface>(0, router);
    IPRoute::InterfaceMap viaLoopback{{loopback->getName(), loopback.get()}};
    // The route is built by hand because put looks its ports up on the router, and this loopback
    // was not added there.
    auto zero = std::make_shared<IPRoute>(addr("0.0.0.0"), addr("0.0.0.0"), std::nullopt, viaLoopback);
    router->getRoutingTable().insert(zero->getKey(), zero);

    // Groups first, then the routes of no group (class C, /16 EIGRP, the default).
    const QStringList expected{
        "    10.0.0.0/8 is variably subnetted, 2 subnets, 2 masks",
        "B        10.0.0.0 [200/0] via 10.1.1.1",
        "C     10.1.1.0/24 is directly connected, FastEthernet0/1",
        "C     10.1.1.0/24 is directly connected, Serial0/0",
        "    172.20.0.0/16 is subnetted, 1 subnets",
        "i *   172.20.0.0 [115/20] via 10.1.1.9, Serial0/0",
        "S*  0.0.0.0/0 is directly connected, Loopback0",
        "D     172.16.0.0 is a summary, Null0",
        "O     192.168.7.0 [110/74] via 192.168.1.7, 00:01:05, FastEthernet0/0",
    };
    EXPECT_EQ(table(), expected);
    // A default through a loopback sets no gateway.
    EXPECT_TRUE(route(QStringLiteral("show ip route")).contains(QLatin1String("Gateway of last resort is not set")));
}

TEST_F(ShowRoutingTest, RoutesMissingPortSenderOrClassStillPrint)
{
    // Neither port nor sender is set, so the line keeps "via" and the age and leaves out what
    // would stand around them.
    auto rip = put("10.5.0.0", "255.255.0.0", {});
    rip->markRIP();
    rip->setMetric(2);
    auto igrp = put("10.6.0.0", "255.255.0.0", {"S0/0"});
    igrp->markIgrp(77);  // no IGRP process 77 runs: no age
    // A 224 address belongs to none of the classes A to C and so has no major network to be
    // grouped under. The route still gets its line, after the group.
    put("224.1.1.0", "255.255.255.0", {"F0/0"});
    const QStringList expected{
        "    10.0.0.0/16 is subnetted, 2 subnets",
        "R     10.5.0.0 [120/2] via 00:00:00",
        "I     10.6.0.0 [100/160250] via Serial0/0",
        "C     224.1.1.0/24 is directly connected, FastEthernet0/0",
    };
    EXPECT_EQ(table(), expected);
}

TEST_F(ShowRoutingTest, EigrpFilterTakesAnAutonomousSystemAndNoNumberMeansAll)
{
    auto first = put("10.7.0.0", "255.255.0.0", {"S0/0"});
    first->markEigrp(100);
    auto second = put("10.8.0.0", "255.255.0.0", {"S0/0"});
    second->markEigrp(200);
    // The connected /24 gives the group its second mask. It is counted in the header even when the
    // filter hides its line.
    put("10.1.1.0", "255.255.255.0", {"S0/0"});

    // Pairs the typed command with the lines it must leave.
    struct Row {
        const char* line;
        QStringList shown;
    };
    // The header describes the whole group: it says 3 subnets also where the filter shows a single
    // route.
    const QString header = QStringLiteral("    10.0.0.0/16 is variably subnetted, 3 subnets, 2 masks");
    const QString d100 = QStringLiteral("D     10.7.0.0/16 [90/2172416] via Serial0/0");
    const QString d200 = QStringLiteral("D     10.8.0.0/16 [90/2172416] via Serial0/0");
    const QString connected = QStringLiteral("C     10.1.1.0/24 is directly connected, Serial0/0");
    // A system number of 100 picks its own route. Zero, a word and 99999999999, which does not fit
    // in 32 bits, all count as no number and show both systems. The short form "conn" selects the
    // connected routes.
    const Row rows[] = {
        {"show ip route eigrp", {header, d100, d200}},
        {"show ip route eigrp 100", {header, d100}},
        {"show ip route eigrp 0", {header, d100, d200}},
        {"show ip route eigrp abc", {header, d100, d200}},
        {"show ip route egp 99999999999", {header, d100, d200}},
        {"show ip route conn", {header, connected}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(table(QLatin1String(row.line)), row.shown) << row.line;
    // An EIGRP route's age needs the process of its system; none runs, none is made.
    EXPECT_TRUE(router->getEigrpProtocols().empty());
    // The shows above must not have set up an IS-IS process either: reading routes leaves the
    // configuration as it was.
    EXPECT_EQ(router->getRunningConfig()->getIsisProtocol(), nullptr);
}

TEST_F(ShowRoutingTest, AgesRollOverAfterADay)
{
    auto ospf = put("10.9.0.0", "255.255.0.0", {"S0/0"});
    ospf->markOspf(0);
    // 25 hours are 90,000,000 milliseconds. Whole days are left out of the printed age, so it
    // reads 01:00:00.
    clock.advance(25LL * 3600 * 1000);
    const QStringList expected{"    10.0.0.0/16 is subnetted, 1 subnets",
                               "O     10.9.0.0 [110/74] via 01:00:00, Serial0/0"};
    EXPECT_EQ(table(), expected);
}

TEST_F(ShowRoutingTest, ProtocolsWithNothingRunningPrintsNothingAndRecordsTheHint)
{
    // The text is empty when no protocol runs, and the reason is given as a hint in the message
    // list.
    EXPECT_EQ(runShow<ShowIPProtocolsCommand>(*router, QStringLiteral("show ip protocols")), QString());
    const QString hint = NetworkResources::getInstance().get(QStringLiteral("noiproute"));
    EXPECT_TRUE(network.getSleuthixMessages().contains(hint));
}

TEST_F(ShowRoutingTest, RipBlockListsUsablePortsAndPassivePortsInItsOrder)
{
    auto& other = add(std::make_unique<Router2600>());
    // All three cables are there, so each port that is left out of the RIP table misses exactly
    // one thing: S0/1 a cable, F0/0 being up, F0/1 an address.
    cable(*router, "S0/0", other, "S0/0");
    cable(*router, "F0/0", other, "F0/0");
    cable(*router, "F0/1", other, "F0/1");
    address("S0/1", "10.2.2.1", "255.255.255.0");  // addressed, no cable
    port("F0/0")->setShutdown(true);                 // cabled and addressed, shut down
    port("S0/0")->setShutdown(false);                // F0/1 is cabled without an address
    router->setRipRunning(true);
    IPProtocol* rip = router->getRipProtocol();
    rip->addNetworkStatement(QStringLiteral("10.1.2.0"), {addr("10.1.2.0"), std::nullopt, 0});
    // Passive ports are listed even when they are not usable, as neither of these is. S0/1 is set
    // first but printed after F0/0.
    port("S0/1")->setPassive(rip, true);
    port("F0/0")->setPassive(rip, true);

    const QStringList shown = kvtest::lines(runShow<ShowIPProtocolsCommand>(*router, QStringLiteral("show ip protocols")));
    const QStringList expected{
        "    Interface             Send  Recv  Triggered RIP  Key-chain",
        "    Serial0/0             1     1 2",
        "  Automatic network summarization is in effect",
        "  Maximum path: 4",
        "  Routing for networks:",
        "    10.0.0.0",
        "  Passive Interface(s):",
        "    FastEthernet0/0",
        "    Serial0/1",
        "  Routing information sources:",
    };
    // The first seven lines are skipped and what follows the tenth compared line is not looked at.
    // A line added to the head of the block would shift the window.
    EXPECT_EQ(shown.mid(7, expected.size()), expected);
}

TEST_F(ShowRoutingTest, OspfFirstFormCountsAreasAndStubsAndListsAreasInNumericOrder)
{
    router->setOspfRunning(true);
    // The process has to be added before findOspfProtocol can return it for the statements below.
    router->addOspfProtocol(router->newProcess(RoutingProtocol::Ospf, 1));
    auto* ospf = static_cast<OspfProtocol*>(router->findOspfProtocol(1));
    // Area 10 is added before area 2. Sorted as text, 10 would also come first, so finding area 2
    // first shows that the numbers are compared.
    ospf->addNetwork(OspfNetwork{addr("192.168.1.0"), addr("0.0.0.255"), 10});
    ospf->addNetwork(OspfNetwork{addr("10.1.1.0"), addr("0.0.0.255"), 2});
    // Area 2 becomes a stub, which leaves area 10 as the one normal area: 2 areas, 1 normal, 1
    // stub.
    router->addOspfStubArea(2, false);

    const QStringList shown = kvtest::lines(runShow<ShowIPProtocolsCommand>(*router, QStringLiteral("show ip protocols")));
    // The checks below read up to index 11. ASSERT ends the test here if there are fewer than 12
    // lines, before any index goes out of range.
    ASSERT_GE(shown.size(), 12);
    EXPECT_EQ(shown[4], QStringLiteral("  Number of areas in this router is 2. 1 normal 1 stub 0 nssa"));
    EXPECT_EQ(shown.mid(7, 5), (QStringList{"    10.1.1.0 0.0.0.255 area 2", "  Routing information sources:",
                                            "    Gateway         Distance      Last Update",
                                            "    192.168.1.0 0.0.0.255 area 10", "  Routing information sources:"}));
}

TEST_F(ShowRoutingTest, BgpBlockListsNeighboursInTextOrderAndPrefixLengthsOfItsMasks)
{
    router->createBgpProtocol(100);
    auto* bgp = static_cast<BgpProtocol*>(router->getBgpProtocol());
    bgp->addNeighbor(addr("9.9.9.9"), 200);
    bgp->addNeighbor(addr("10.0.0.1"), 300);
    bgp->addNetwork(BgpNetwork(addr("192.168.1.0"), addr("255.255.255.0")));
    // The mask has a gap. Its leading one bits give /8, while counting all its one bits would give
    // /16.
    bgp->addNetwork(BgpNetwork(addr("10.0.0.0"), addr("255.0.255.0")));
    // A table route without ports has no source line.
    auto own = std::make_shared<IPRoute>(addr("172.16.0.0"), addr("255.255.0.0"), std::nullopt);
    // The route goes into the table of the BGP process, not into that of the router. The sources
    // block stays empty under its heading.
    bgp->getRoutingTable().insert(own->getKey(), own);

    const QString shown = runShow<ShowIPProtocolsCommand>(*router, QStringLiteral("show ip protocols"));
    EXPECT_TRUE(shown.contains(QStringLiteral("RouteMap\n    10.0.0.1\n    9.9.9.9\n  Routing for Networks:\n"
                                              "    10.0.0.0/8\n    192.168.1.0/24\n  Routing Information Sources:\n"
                                              "    Gateway         Distance      Last Update\n"
                                              "  Distance: external 20 internal 200 local 200\n")))
        << qPrintable(shown);
}

TEST_F(ShowRoutingTest, BgpShowsWithoutProcessOrWithEmptyTables)
{
    struct Case {
        QString words;
        // Each command is a template argument of runShow, so every case needs its own function.
        // Lambdas without captures convert to this plain pointer type.
        QString (*run)(Router2600&, const QString&);
        QString withoutProcess;
    };
    // Without a process the three messages start alike, but the summary and neighbour shows add a
    // line with a single blank.
    const Case cases[] = {
        {"show ip bgp", [](Router2600& r, const QString& w) { return runShow<ShowIpBgpCommand>(r, w); },
         "% BGP not active\n"},
        {"show ip bgp summary", [](Router2600& r, const QString& w) { return runShow<ShowIpBgpSummaryCommand>(r, w); },
         "% BGP not active\n \n"},
        {"show ip bgp neighbors", [](Router2600& r, const QString& w) { return runShow<ShowIpBgpNeighborCommand>(r, w); },
         "% BGP not active\n \n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.run(*router, c.words), c.withoutProcess) << qPrintable(c.words);
    router->createBgpProtocol(100);
    // Once a process exists the message is gone, and all three shows give the same single blank
    // line for their empty tables.
    for (const Case& c : cases)
        EXPECT_EQ(c.run(*router, c.words), QStringLiteral(" \n")) << qPrintable(c.words);
}

TEST_F(ShowRoutingTest, RipDatabaseListsNetworksInTextOrder)
{
    router->setRipRunning(true);
    // Only connected networks a statement covers, and learned RIP routes, are RIP's.
    router->getRipProtocol()->addNetworkStatement(QStringLiteral("192.168.1.0"), {addr("192.168.1.0")});
    // Connected, but covered by no statement, so it must be missing from the output.
    put("192.168.9.0", "255.255.255.0", {"F0/1"});
    put("192.168.1.0", "255.255.255.0", {"F0/0"});
    // A static route through a next hop is neither connected nor learned by RIP and must be
    // missing as well.
    auto static20 = put("20.0.0.0", "255.0.0.0", {}, addr("192.168.1.2"));
    auto rip = put("172.16.0.0", "255.255.0.0", {"F0/0"});
    rip->markRIP();
    rip->setMetric(1);
    rip->setSender(sender("192.168.1.2"));
    const QString expected = QStringLiteral(
        "172.16.0.0/16    auto-summary\n"
        "172.16.0.0/16\n"
        "    [1] via 192.168.1.2, 00:00:00, FastEthernet0/0\n"
        "192.168.1.0/24    auto-summary\n"
        "192.168.1.0/24    directly connected, FastEthernet0/0\n");
    EXPECT_EQ(runShow<ShowIpRipDatabaseCommand>(*router, QStringLiteral("show ip rip database")), expected);
}

}  // namespace

namespace {

// Each source's filter shows that source's lines alone, no legend, no gateway
// and no header of a group it shows nothing of; an address shows its entry.
TEST_F(ShowRoutingTest, FiltersShowOneSourceAndAnAddressItsEntry)
{
    put("10.1.1.0", "255.255.255.0", {"S0/0"});
    put("192.168.1.0", "255.255.255.0", {"F0/0"});
    auto ospf = put("10.2.2.0", "255.255.255.0", {"S0/0"});
    ospf->markOspf(0);
    ospf->setSender(sender("10.1.1.2"));
    // With a next hop and no port the route counts as static and prints [1/0] with no interface
    // behind it.
    put("172.16.0.0", "255.255.0.0", {}, addr("10.1.1.2"));
    auto bgp = put("198.18.5.0", "255.255.255.0", {"S0/0"});
    // Passing true gives the route distance 20 instead of 200.
    bgp->markBgp(true);

    // The raw text is searched because table would itself cut off a legend that ended in a gateway
    // line.
    const QString ospfOut = route(QStringLiteral("show ip route ospf"));
    EXPECT_FALSE(ospfOut.contains(QLatin1String("Codes:")));
    EXPECT_FALSE(ospfOut.contains(QLatin1String("Gateway")));
    // The header counts both /24 routes of network 10, though the connected one is filtered out.
    EXPECT_EQ(table(QStringLiteral("show ip route ospf")),
              (QStringList{QStringLiteral("    10.0.0.0/24 is subnetted, 2 subnets"),
                           QStringLiteral("O     10.2.2.0 [110/74] via 10.1.1.2, 00:00:00, Serial0/0")}));
    EXPECT_EQ(table(QStringLiteral("show ip route static")),
              QStringList{QStringLiteral("S     172.16.0.0 [1/0] via 10.1.1.2")});
    // The route has no sender; the "via" is the address of its own port S0/0.
    EXPECT_EQ(table(QStringLiteral("show ip route bgp")),
              QStringList{QStringLiteral("B      198.18.5.0 [20/0] via 10.1.1.1")});

    const QStringList entry = kvtest::lines(route(QStringLiteral("show ip route 10.2.2.9")));
    // Guards the two index reads below against a shorter output.
    ASSERT_GE(entry.size(), 2);
    EXPECT_EQ(entry[0], QStringLiteral("Routing entry for 10.2.2.0/24"));
    EXPECT_TRUE(entry[1].startsWith(QLatin1String("  Known via \"ospf")));
    // The longest prefix holding the address; an address of a known major
    // network that nothing holds, and one of an unknown network.
    EXPECT_TRUE(route(QStringLiteral("show ip route 172.16.9.9")).startsWith(QLatin1String("Routing entry for 172.16.0.0/16")));
    EXPECT_EQ(route(QStringLiteral("show ip route 10.9.9.9")), QStringLiteral("% Subnet not in table\n"));
    EXPECT_EQ(route(QStringLiteral("show ip route 8.8.8.8")), QStringLiteral("% Network not in table\n"));
}

}  // namespace
