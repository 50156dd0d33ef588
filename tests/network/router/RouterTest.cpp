/*
 * Checks router behaviour end to end: small networks are built in memory, then pings, traceroutes,
 * telnets, route changes, reloads and debug output are compared with exact text and table
 * contents. The fixture hands out routers and hosts owned by the shared network, and a test cables
 * ports, gives them addresses and calls refresh() before it expects connected routes. Messages
 * pile up in the network, so a test that needs a fresh log clears it first. Timed behaviour runs
 * on a manual clock that the tests advance in milliseconds. Tests without the fixture install
 * their own clock before building an object and uninstall it after that object is gone.
 */
#include "network/router/Router2600.h"

#include "network/packet/AccessList.h"
#include "network/port/LoopbackInterface.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/NetworkResources.h"
#include "network/packet/Packet.h"
#include "network/port/SerialInterface.h"
#include "network/testkit/CabledRoutersTest.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

using kv::Address;
using kv::NodeInterface;
using kv::Router2600;
using kvtest::ip;
using kvtest::TestDevice;

namespace {

// A null argument, which is the default, selects the plain lookup. An empty but non-null string
// still goes through the formatted one, because isNull() tells the two apart.
QString text(const char* key, const QString& arg = QString())
{
    auto& bundle = kv::NetworkResources::getInstance();
    return arg.isNull() ? bundle.get(QString::fromLatin1(key)) : bundle.getFormattedString(QString::fromLatin1(key), arg);
}

// Routers and test hosts on a manual clock.
class RouterNetworkTest : public kvtest::CabledRoutersTest {
protected:
    // The network keeps ownership, so the reference lasts as long as that network does and dies
    // when a test replaces it. The downcast holds because the node added is the Router2600 made on
    // the same line.
    Router2600& router()
    {
        return static_cast<Router2600&>(*network->add(std::make_unique<Router2600>()));
    }
    // The port is added before ownership moves to the network, since the local pointer is null
    // after the move. The port name E0/0 is what the tests pass to cable() and port().
    TestDevice& host()
    {
        auto device = std::make_unique<TestDevice>(kv::NodeModel::Host, QStringLiteral("Host"));
        device->addPort(QStringLiteral("E0/0"));
        return static_cast<TestDevice&>(*network->add(std::move(device)));
    }
    // Every router rebuilds its connected routes, as the network's router update does.
    void refresh()
    {
        // A router is notified once for each of its ports, so a four-port router is told four
        // times. Hosts are passed over. Call this after cabling and addressing, as it works from
        // the state the ports have at that moment.
        for (kv::Node* d : network->getNodes())
            for (NodeInterface* p : d->getInterfaces())
                if (d->isRouter())
                    d->notifyNetworkChanged(p);
    }
    // The list is searched for a whole message, not a fragment: case, trailing spaces and line
    // breaks all have to match. A message stays found until the log is cleared, so an older one
    // can satisfy a later check.
    bool said(const QString& t) const { return network->getSleuthixMessages().contains(t); }
};

// Both models run through the same expectations by way of their common base; only the type string
// differs. The trace tells which model a failure belongs to.
TEST_F(RouterNetworkTest, NewModelsHaveTheirFactoryDefaults)
{
    for (const bool is3200 : {false, true}) {
        SCOPED_TRACE(is3200);
        std::unique_ptr<kv::RouterModel> r;
        if (is3200)
            r = std::make_unique<kv::Router3200>();
        else
            r = std::make_unique<Router2600>();
        EXPECT_EQ(r->getType(), is3200 ? QStringLiteral("3200 Router") : QStringLiteral("2600 Router"));
        kv::Config& c = *r->getRunningConfig();
        EXPECT_EQ(c.getString(kv::Node::HOSTNAME), QStringLiteral("Router"));
        EXPECT_EQ(c.getInt(kv::Node::CONFIG_REGISTER), 8450);
        EXPECT_EQ(r->getCdpTimer(), 60);
        EXPECT_EQ(r->getCdpHoldtime(), 180);
        EXPECT_TRUE(r->isCdpRunning() && r->isClassless() && r->isAutoSummary());
        EXPECT_TRUE(c.getBoolean(kv::Node::IP_DOMAIN_LOOKUP));
        EXPECT_FALSE(r->isHttpServer() || r->isRIPRunning() || r->isOspfRunning() || r->isBgpRunning());
        QStringList names;
        for (NodeInterface* p : r->getInterfaces()) {
            names << p->getName();
            EXPECT_TRUE(p->isShutDown());
        }
        // The comparison covers order as well as names: serial ports come before FastEthernet
        // ones, and the higher number comes first. Code that walks the ports sees them in this
        // order.
        EXPECT_EQ(names, QStringList({"S0/1", "S0/0", "F0/1", "F0/0"}));
        // The timer pointer must exist before the next check dereferences it, hence the fatal
        // form. The timer already runs on a newly built router, with nobody starting it.
        ASSERT_TRUE(r->getCdpPacketTimer() && r->getCdpPacketTimer()->isRunning());
        // The delay is in milliseconds while the CDP timer setting is in seconds: 60 becomes
        // 60000.
        EXPECT_EQ(r->getCdpPacketTimer()->getDelay(), 60000);
        EXPECT_FALSE(r->isReloadScheduled());
        ASSERT_TRUE(r->getStartupConfig());
        // A new router's startup configuration already equals its running one, which is why
        // hasChanged() is false just below.
        EXPECT_EQ(r->getStartupConfig()->toString(), c.toString());
        EXPECT_FALSE(r->hasChanged());
        EXPECT_TRUE(r->getErrors().isEmpty());
        // Two calls must yield the same object, so that errors added through one reference are
        // seen through the next.
        EXPECT_EQ(&r->getErrors(), &r->getErrors());
    }
}

// The basic case of two routers on one subnet, where the connected route alone is enough and no
// static route is needed.
TEST_F(RouterNetworkTest, PingAndTraceAcrossASerialLink)
{
    Router2600& a = router();
    Router2600& b = router();
    cable(a, "S0/0", b, "S0/0");
    up(a, "S0/0", "10.1.1.1");
    up(b, "S0/0", "10.1.1.2");
    refresh();
    EXPECT_TRUE(a.getRoutingTable().contains(QStringLiteral("10.1.1.0/24")));
    EXPECT_TRUE(a.ping(ip("10.1.1.2")));
    EXPECT_TRUE(b.ping(ip("10.1.1.1")));
    // The router's own active address answers without any packet.
    EXPECT_TRUE(a.ping(ip("10.1.1.1")));
    // The second argument is the name the user typed; the heading shows it with the address in
    // brackets.
    const QString trace = a.traceRoute(ip("10.1.1.2"), QStringLiteral("far"));
    EXPECT_TRUE(trace.startsWith(QStringLiteral("\nType escape sequence to abort.\nTracing the route to far (10.1.1.2)\n\n")));
    // The neighbour is the destination, its one hop.
    EXPECT_TRUE(trace.endsWith(QStringLiteral("\n\n$D$ 1 10.1.1.2 32 msec $D$$D$$D$$D$$D$$D$* 28 msec\n")));
}

// Two connected segments need no static route: the router holds a connected route for each and
// forwards between them.
TEST_F(RouterNetworkTest, RouterBetweenTwoSegmentsForwardsHostPings)
{
    Router2600& r = router();
    TestDevice& h1 = host();
    TestDevice& h2 = host();
    cable(r, "F0/0", h1, "E0/0");
    cable(r, "F0/1", h2, "E0/0");
    up(r, "F0/0", "192.168.1.1");
    up(r, "F0/1", "192.168.2.1");
    // Hosts get address and mask directly from the test, and neither gets a default gateway here.
    port(h1, "E0/0")->getIPConfig().setIPAddress(ip("192.168.1.10"), ip("255.255.255.0"));
    port(h2, "E0/0")->getIPConfig().setIPAddress(ip("192.168.2.10"), ip("255.255.255.0"));
    refresh();
    EXPECT_TRUE(h1.ping(ip("192.168.2.10")));
    EXPECT_TRUE(r.ping(ip("192.168.1.10")));
    EXPECT_FALSE(r.ping(ip("172.16.5.1")));
    EXPECT_TRUE(said(text("addressnotfound", QStringLiteral("172.16.5.1"))));
    QString notFound = text("networknotfound", QStringLiteral("172.16.0.0"));
    notFound.chop(1);
    EXPECT_TRUE(said(notFound + r.getName() + QStringLiteral(". \n")));

    // A telnet answered by a host opens nothing.
    EXPECT_EQ(r.telnet(ip("192.168.2.10")), nullptr);
    EXPECT_TRUE(said(text("nohosttel")));
    // A refused telnet must not leave an entry in the session list either.
    EXPECT_EQ(r.getTelnetSessions().getSize(), 0);
}

// The same wiring is tried with two host models that differ in their answer: the plain host
// refuses a telnet, the wireless one accepts it and becomes the session's far end.
TEST_F(RouterNetworkTest, TelnetIsRefusedByTheWiredHostOnly)
{
    const struct {
        kv::NodeModel model;
        const char* type;
        bool opens;
    } cases[] = {{kv::NodeModel::Host, "Host", false}, {kv::NodeModel::WirelessHost, "Wireless Host", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // Each case needs its own network. With a shared one, the refusal logged for the first
        // host would still be in the log and break the check for the second, and both routers
        // would carry the same address.
        network = std::make_unique<kv::Network>();
        Router2600& r = router();
        auto device = std::make_unique<TestDevice>(c.model, QString::fromLatin1(c.type));
        device->addPort(QStringLiteral("E0/0"));
        kv::Node& h = *network->add(std::move(device));
        cable(r, "F0/0", h, "E0/0");
        up(r, "F0/0", "192.168.1.1");
        port(h, "E0/0")->getIPConfig().setIPAddress(ip("192.168.1.10"), ip("255.255.255.0"));
        refresh();
        // On success the result is the very node that was reached, not a copy, so pointers are
        // compared.
        EXPECT_EQ(r.telnet(ip("192.168.1.10")), c.opens ? &h : nullptr);
        EXPECT_EQ(said(text("nohosttel")), !c.opens);
        EXPECT_EQ(r.getTelnetSessions().getSize(), c.opens ? 1 : 0);
    }
}

// a F0/0 - host segment; a S0/0 - b S0/0; b F0/0 - second host.
class TwoRouterTest : public RouterNetworkTest {
protected:
    void SetUp() override
    {
        RouterNetworkTest::SetUp();
        a = &router();
        b = &router();
        h = &host();
        cable(*a, "S0/0", *b, "S0/0");
        cable(*b, "F0/0", *h, "E0/0");
        up(*a, "S0/0", "10.1.1.1");
        up(*b, "S0/0", "10.1.1.2");
        up(*b, "F0/0", "192.168.2.1");
        port(*h, "E0/0")->getIPConfig().setIPAddress(ip("192.168.2.10"), ip("255.255.255.0"));
        port(*h, "E0/0")->getIPConfig().setDefaultGateway(ip("192.168.2.1"));
        refresh();
    }
    // These point to nodes the network owns; nothing here deletes them.
    Router2600* a = nullptr;
    Router2600* b = nullptr;
    TestDevice* h = nullptr;
};

TEST_F(TwoRouterTest, StaticRoutesCarryPingAndTraceroute)
{
    // This is the control: without the static route the same ping must fail, otherwise the success
    // below would prove nothing.
    EXPECT_FALSE(a->ping(ip("192.168.2.10")));
    ASSERT_TRUE(a->addRoute(ip("192.168.2.0"), ip("255.255.255.0"), ip("10.1.1.2")));
    EXPECT_TRUE(a->getRoutingTable().contains(QStringLiteral("192.168.2.0/24")));
    // The failed ping may have left messages behind, and the check after the next ping wants an
    // empty log.
    network->clearSleuthixMessages();
    EXPECT_TRUE(a->ping(ip("192.168.2.10")));
    EXPECT_TRUE(network->getSleuthixMessages().isEmpty()) << network->getSleuthixMessages().join(QLatin1Char('|')).toStdString();
    const QString trace = a->traceRoute(ip("192.168.2.10"));
    // The trace lists the far side of each link in turn: b's serial address as hop 1, then the
    // host as hop 2. The missing third hop shows that it stops at the destination.
    EXPECT_TRUE(trace.contains(QStringLiteral("$D$ 1 10.1.1.2 12 msec")));
    EXPECT_TRUE(trace.contains(QStringLiteral("$D$ 2 192.168.2.10 32 msec")));
    EXPECT_FALSE(trace.contains(QStringLiteral(" 3 ")));
    // A next hop of its own refuses the route.
    EXPECT_FALSE(a->addRoute(ip("172.16.0.0"), ip("255.255.0.0"), ip("10.1.1.1")));
    EXPECT_FALSE(a->getRoutingTable().contains(QStringLiteral("172.16.0.0/16")));
}

// With no route the trace still runs to its limit of 30 hops, each printed as a line of stars.
TEST_F(TwoRouterTest, UnroutedTracerouteListsThirtyStarLines)
{
    const QString trace = a->traceRoute(ip("192.168.2.10"));
    // No name was passed this time, so the heading carries the bare address behind sixteen markers
    // and has no brackets.
    EXPECT_TRUE(trace.contains(QStringLiteral("Tracing the route to ") + QStringLiteral("$D$").repeated(16)
                               + QStringLiteral("192.168.2.10\n\n")));
    // The count and the ending work together: there are exactly 30 star lines, and the last one is
    // numbered 30.
    EXPECT_EQ(trace.count(QStringLiteral(" *  *  *\n")), 30);
    EXPECT_TRUE(trace.endsWith(QStringLiteral("30  *  *  *\n")));
}

// Shows that the list acts through its binding to a port: the ping fails while the list is bound
// and works again once it is unbound, though the list itself still exists.
TEST_F(TwoRouterTest, AccessListInTheWayStopsThePing)
{
    a->addRoute(ip("192.168.2.0"), ip("255.255.255.0"), ip("10.1.1.2"));
    kv::AccessList* list = b->createAccessList(10);
    list->addEntry(kv::AccessListEntry(false, ip("10.1.1.1"), ip("0.0.0.0")));
    // The list is created by number but bound by its text form. It filters what comes in on b's
    // serial side, which is where the echo from a arrives.
    port(*b, "S0/0")->setIpInAccessList(QStringLiteral("10"));
    network->clearSleuthixMessages();
    EXPECT_FALSE(a->ping(ip("192.168.2.10")));
    EXPECT_FALSE(network->getSleuthixMessages().isEmpty());
    port(*b, "S0/0")->setIpInAccessList(std::nullopt);
    EXPECT_TRUE(a->ping(ip("192.168.2.10")));
}

TEST_F(TwoRouterTest, ShutInterfaceDropsItsRouteAndThePing)
{
    a->addRoute(ip("192.168.2.0"), ip("255.255.255.0"), ip("10.1.1.2"));
    // No refresh() follows: changing the shutdown state must itself update b's table, in both
    // directions. The ping still leaves a by its static route and fails further on.
    port(*b, "F0/0")->setShutdown(true);
    EXPECT_FALSE(b->getRoutingTable().contains(QStringLiteral("192.168.2.0/24")));
    network->clearSleuthixMessages();
    EXPECT_FALSE(a->ping(ip("192.168.2.10")));
    EXPECT_FALSE(network->getSleuthixMessages().isEmpty());
    port(*b, "F0/0")->setShutdown(false);
    EXPECT_TRUE(b->getRoutingTable().contains(QStringLiteral("192.168.2.0/24")));
    EXPECT_TRUE(a->ping(ip("192.168.2.10")));
}

// The troubleshooting hints about a router's routes: none that any protocol or
// static entry gives, and a default route beside static ones.
TEST_F(RouterNetworkTest, RouteHintsNameAMissingProtocolAndADefaultBesideStaticRoutes)
{
    Router2600& a = router();
    Router2600& b = router();
    cable(a, "F0/0", b, "F0/0");
    up(a, "F0/0", "10.1.1.1");
    up(b, "F0/0", "10.1.1.2");
    refresh();
    const QString none = text("noprotocol", a.getName());
    const QString beside = text("defaultandstatic", a.getName());
    struct Step {
        const char* what;
        // A plain function pointer suffices because the lambdas capture nothing; each gets the
        // router it changes as its parameter.
        void (*change)(Router2600&);
        bool noProtocol;
        // The steps build on one another, as all of them change the same router. By the third one
        // it holds the default route of the second step and a static route, and only that pair
        // brings up the second hint. The default route alone is already enough to silence the
        // first hint.
        bool defaultBesideStatic;
    } steps[] = {
        {"connected routes only", [](Router2600&) {}, true, false},
        {"a default route", [](Router2600& r) { r.addRoute(ip("0.0.0.0"), ip("0.0.0.0"), ip("10.1.1.2")); }, false, false},
        {"and a static route", [](Router2600& r) { r.addRoute(ip("192.168.2.0"), ip("255.255.255.0"), ip("10.1.1.2")); },
         false, true},
    };
    for (const Step& step : steps) {
        step.change(a);
        // Without clearing, a hint from an earlier step would still be found: the missing-protocol
        // hint of step one would fail step two.
        network->clearSleuthixMessages();
        a.lookForProblems();
        const QString seen = network->getSleuthixMessages().join(QLatin1Char('|'));
        EXPECT_EQ(said(none), step.noProtocol) << step.what << ": " << seen.toStdString();
        EXPECT_EQ(said(beside), step.defaultBesideStatic) << step.what << ": " << seen.toStdString();
    }
}

TEST_F(RouterNetworkTest, TimeToLiveEndsARoutingLoop)
{
    // A ring of three routers whose static routes chase one another.
    Router2600& a = router();
    Router2600& b = router();
    Router2600& c = router();
    cable(a, "S0/0", b, "S0/1");
    cable(b, "S0/0", c, "S0/1");
    cable(c, "S0/0", a, "S0/1");
    up(a, "S0/0", "10.1.1.1");
    up(b, "S0/1", "10.1.1.2");
    up(b, "S0/0", "10.2.2.1");
    up(c, "S0/1", "10.2.2.2");
    up(c, "S0/0", "10.3.3.1");
    up(a, "S0/1", "10.3.3.2");
    refresh();
    a.addRoute(ip("10.9.0.0"), ip("255.255.0.0"), ip("10.1.1.2"));
    b.addRoute(ip("10.9.0.0"), ip("255.255.0.0"), ip("10.2.2.2"));
    c.addRoute(ip("10.9.0.0"), ip("255.255.0.0"), ip("10.3.3.2"));
    network->clearSleuthixMessages();
    EXPECT_FALSE(a.ping(ip("10.9.0.1")));
    EXPECT_TRUE(said(text("ttlexpired"))) << network->getSleuthixMessages().join(QLatin1Char('|')).toStdString();
    // The traceroute of the loop lists the hops it passed before it died.
    const QString trace = a.traceRoute(ip("10.9.0.1"));
    EXPECT_TRUE(trace.contains(QStringLiteral("$D$ 1 10.1.1.2 12 msec")));
    EXPECT_TRUE(trace.contains(QStringLiteral("$D$ 3 10.3.3.2 12 msec")));
}

// Follows one telnet from a to b through four situations: open access, a call to itself, a list
// that does not admit the caller, and a list number with no list behind it.
TEST_F(TwoRouterTest, TelnetOpensASessionAndTheVtyListScreensIt)
{
    EXPECT_EQ(a->telnet(ip("10.1.1.2")), b);
    EXPECT_EQ(a->getTelnetSessions().getSize(), 1);
    EXPECT_EQ(a->telnet(ip("10.1.1.1")), nullptr);
    EXPECT_TRUE(said(text("noselftelnet")));

    kv::AccessList* vty = b->createAccessList(5);
    vty->addEntry(kv::AccessListEntry(true, ip("10.1.1.7"), ip("0.0.0.0")));
    // The configuration holds just the list's number. It is looked up when a request arrives, so
    // changing the number takes effect on the next telnet without any refresh.
    b->getRunningConfig()->putInt(kv::Node::VTY_IN_ACCESS_LIST, 5);
    EXPECT_EQ(a->telnet(ip("10.1.1.2")), nullptr);
    // The message names the caller's address, not the one that was called.
    EXPECT_TRUE(said(text("accessListTelnet", QStringLiteral("10.1.1.1"))));
    // An undefined list number lets every request through.
    b->getRunningConfig()->putInt(kv::Node::VTY_IN_ACCESS_LIST, 6);
    EXPECT_EQ(a->telnet(ip("10.1.1.2")), b);
}

TEST_F(TwoRouterTest, ASecondaryAddressIsASecondSubnetOnThePort)
{
    port(*a, "S0/0")->getSecondaryIPConfig().setIPAddress(ip("10.9.9.1"), ip("255.255.255.0"));
    port(*b, "S0/0")->getSecondaryIPConfig().setIPAddress(ip("10.9.9.2"), ip("255.255.255.0"));
    EXPECT_TRUE(a->getRoutingTable().contains(QStringLiteral("10.9.9.0/24")));
    EXPECT_TRUE(a->getRoutingTable().contains(QStringLiteral("10.1.1.0/24")));
    // The router's own secondary address is no next hop; the neighbour's is one.
    EXPECT_FALSE(a->addRoute(ip("172.20.0.0"), ip("255.255.0.0"), ip("10.9.9.1")));
    EXPECT_TRUE(a->addRoute(ip("172.20.0.0"), ip("255.255.0.0"), ip("10.9.9.2")));
    EXPECT_TRUE(a->getRoutingTable().contains(QStringLiteral("172.20.0.0/16")));
    EXPECT_TRUE(a->ping(ip("10.9.9.2")));
    // Removing the address takes the subnet's route with it, and parks the
    // static route through it.
    port(*a, "S0/0")->getSecondaryIPConfig().setIPAddress(std::nullopt, std::nullopt);
    EXPECT_FALSE(a->getRoutingTable().contains(QStringLiteral("10.9.9.0/24")));
    EXPECT_TRUE(a->getRoutingTable().contains(QStringLiteral("10.1.1.0/24")));
    EXPECT_FALSE(a->getRoutingTable().contains(QStringLiteral("172.20.0.0/16")));
    EXPECT_TRUE(a->getInactiveRoutesTable().contains(QStringLiteral("172.20.0.0/16")));
}

// Walks a static route between the active and the inactive table as ports go down and up, then
// covers default, loopback and removed routes. The steps depend on one another, so their order
// matters.
TEST_F(TwoRouterTest, RoutingTableFollowsThePorts)
{
    // Next hop behind a shut far port: inactive, with the reason.
    port(*b, "S0/0")->setShutdown(true);
    // The route is accepted even though its next hop cannot be reached: true means it was taken
    // into the configuration, not that it is in use. Only the tables tell whether it is active.
    EXPECT_TRUE(a->addRoute(ip("172.16.0.0"), ip("255.255.0.0"), ip("10.1.1.2")));
    EXPECT_FALSE(a->getRoutingTable().contains(QStringLiteral("172.16.0.0/16")));
    EXPECT_TRUE(a->getInactiveRoutesTable().contains(QStringLiteral("172.16.0.0/16")));
    EXPECT_TRUE(said(text("norouteaddr")));
    // A change on b's port has to reach a's table. Nothing is typed on a and refresh() is not
    // called.
    port(*b, "S0/0")->setShutdown(false);
    EXPECT_TRUE(a->getRoutingTable().contains(QStringLiteral("172.16.0.0/16")));
    // The router's own port shut parks the route as well, typed then or before.
    port(*a, "S0/0")->setShutdown(true);
    EXPECT_FALSE(a->getRoutingTable().contains(QStringLiteral("172.16.0.0/16")));
    EXPECT_TRUE(a->getInactiveRoutesTable().contains(QStringLiteral("172.16.0.0/16")));
    // Typing a route that is already parked succeeds again, but does not activate it while the
    // port is shut.
    EXPECT_TRUE(a->addRoute(ip("172.16.0.0"), ip("255.255.0.0"), ip("10.1.1.2")));
    EXPECT_FALSE(a->getRoutingTable().contains(QStringLiteral("172.16.0.0/16")));
    EXPECT_FALSE(a->getRoutingTable().contains(QStringLiteral("10.1.1.0/24")));
    port(*a, "S0/0")->setShutdown(false);
    EXPECT_TRUE(a->getRoutingTable().contains(QStringLiteral("10.1.1.0/24")));
    EXPECT_TRUE(a->getRoutingTable().contains(QStringLiteral("172.16.0.0/16")));

    // Default route through a reachable next hop: both tables.
    a->addRoute(ip("0.0.0.0"), ip("0.0.0.0"), ip("10.1.1.2"));
    EXPECT_TRUE(a->getRoutingTable().contains(QStringLiteral("0.0.0.0/0")));
    EXPECT_TRUE(a->getInactiveRoutesTable().contains(QStringLiteral("0.0.0.0/0")));
    EXPECT_TRUE(a->removeRoute(ip("0.0.0.0"), ip("0.0.0.0"), ip("10.1.1.2")));
    // The first removal took the route away, so the second finds nothing and reports false.
    EXPECT_FALSE(a->removeRoute(ip("0.0.0.0"), ip("0.0.0.0"), ip("10.1.1.2")));

    // A loopback route waits until the loopback has an address.
    auto loop = std::make_unique<kv::LoopbackInterface>(qint64(0), a);
    // The raw pointer is taken before the move, because the owning pointer is null afterwards.
    // From then on the router's port collection owns the loopback.
    kv::LoopbackInterface* lo = loop.get();
    a->getRunningPorts()->add(std::move(loop));
    // This form of route names an outgoing interface, keyed by its name, in place of a next-hop
    // address.
    a->addRoute(ip("172.20.0.0"), ip("255.255.0.0"), kv::IPRoute::InterfaceMap{{lo->getName(), lo}});
    EXPECT_TRUE(a->getInactiveRoutesTable().contains(QStringLiteral("172.20.0.0/16")));
    lo->getIPConfig().setIPAddress(ip("1.1.1.1"), ip("255.255.255.255"));
    // The route is entered again once the address is set. The check below therefore covers both
    // steps together, not the effect of the address alone.
    a->addRoute(ip("172.20.0.0"), ip("255.255.0.0"), kv::IPRoute::InterfaceMap{{lo->getName(), lo}});
    EXPECT_TRUE(a->getRoutingTable().contains(QStringLiteral("172.20.0.0/16")));
    EXPECT_TRUE(a->removeRoute(ip("172.20.0.0"), ip("255.255.0.0"), lo));
    EXPECT_EQ(a->getRouterId(), ip("1.1.1.1"));
}

TEST_F(TwoRouterTest, AStaticRouteFollowsItsNextHopInAndOutOfReach)
{
    const QString key = QStringLiteral("172.16.0.0/16");
    // Sums up the route's place in two digits, active table first and inactive table second: 01
    // means parked only, 11 means in use with a parked copy left over. The captures are
    // references, so each call reads the tables as they are then.
    const auto tables = [&] {
        return QString::number(a->getRoutingTable().contains(key)) + QString::number(a->getInactiveRoutesTable().contains(key));
    };
    port(*b, "S0/0")->setShutdown(true);
    ASSERT_TRUE(a->addRoute(ip("172.16.0.0"), ip("255.255.0.0"), ip("10.1.1.2")));
    EXPECT_EQ(tables(), QStringLiteral("01"));
    // The far port's changes move the route; the inactive copy stays, as after
    // typing the route again.
    QStringList seen;
    // Up gives 11, down gives 01 and up again gives 11, so the route can go back and forth more
    // than once.
    for (bool shut : {false, true, false}) {
        port(*b, "S0/0")->setShutdown(shut);
        seen << tables();
    }
    EXPECT_EQ(seen, (QStringList{QStringLiteral("11"), QStringLiteral("01"), QStringLiteral("11")}));
    // So does pulling the cable, and a learned route of a worse distance gives way.
    port(*a, "S0/0")->removeConnection();
    EXPECT_EQ(tables(), QStringLiteral("01"));
    auto learned = std::make_shared<kv::IPRoute>(ip("172.16.0.0"), ip("255.255.0.0"), std::nullopt);
    learned->markRIP();
    a->getRoutingTable().insert(key, learned);
    cable(*a, "S0/0", *b, "S0/0");
    // Plugging the cable back in is followed by an explicit notice, on which the static route must
    // replace the learned one. RIP's administrative distance of 120 loses to a static route's 1.
    a->notifyNetworkChanged(port(*a, "S0/0"));
    // A key that is absent would yield a null pointer, which the next line would dereference.
    ASSERT_TRUE(a->getRoutingTable().contains(key));
    EXPECT_EQ(a->getRoutingTable().value(key)->getNextHop(), ip("10.1.1.2"));
}

TEST_F(TwoRouterTest, ReloadPutsTheStartupStateBackAndMovesTheCable)
{
    // Saves the state that the reload must bring back; both edits below are made after it and must
    // vanish.
    a->copyRunStart();
    a->getRunningConfig()->put(kv::Node::HOSTNAME, QStringLiteral("Changed"));
    a->getRunningConfig()->put(kv::Node::PENDING_RIDS, QStringLiteral("1.1.1.1"));
    // Taken before the reload, since b is not reloaded and its port must still be the cable's
    // other end afterwards.
    NodeInterface* farEnd = port(*b, "S0/0");
    a->startReloadTimer(5);
    // A second request while one is pending does not push the first one back: the reload comes
    // after 5 minutes, not 9.
    a->startReloadTimer(9);
    // Five minutes are 300000 ms. Stopping one millisecond short shows that nothing happens early,
    // and the next single step sets the reload off.
    clock.advance(299999);
    EXPECT_EQ(a->getRunningConfig()->getString(kv::Node::HOSTNAME), QStringLiteral("Changed"));
    clock.advance(1);
    EXPECT_EQ(a->getRunningConfig()->getString(kv::Node::HOSTNAME), QStringLiteral("Router"));
    EXPECT_FALSE(a->getRunningConfig()->contains(kv::Node::PENDING_RIDS));
    EXPECT_FALSE(a->isReloadScheduled());
    // Looked up after the reload, so that the checks concern the port the router has now. The
    // cable is then examined from both ends, because each end holds its own view of the
    // connection.
    NodeInterface* s00 = port(*a, "S0/0");
    ASSERT_TRUE(s00->getConnection());
    EXPECT_EQ(s00->getConnection()->getOtherEnd(a), farEnd);
    EXPECT_EQ(farEnd->getConnection()->getOtherEnd(b), s00);
    EXPECT_TRUE(a->ping(ip("10.1.1.2")));
}

TEST_F(TwoRouterTest, CdpTickCountsOnlyEnabledPortsAndStopsWithCdp)
{
    // One full CDP period. Only S0/0 is up on a, so one packet leaves it, and b counts the same
    // packet as received.
    clock.advance(60000);
    EXPECT_EQ(a->getCdpVer2OutputCntr(), 1);
    EXPECT_EQ(b->getCdpVer2InputCntr(), 1);
    port(*a, "S0/0")->setCdpEnabled(false);
    clock.advance(60000);
    // The timer fired again, but with CDP off on the only active port there was nothing to count.
    EXPECT_EQ(a->getCdpVer2OutputCntr(), 1);
    a->setCdpRunning(false);
    EXPECT_FALSE(a->getCdpPacketTimer()->isRunning());
}

// Exercises parts that need no network: ping text, access list numbering, CHAP users, interface
// names and erasing the configuration.
TEST(RouterParts, PingListingsAndAccessListKinds)
{
    kv::ManualScheduler clock;
    // Has to come before the router is built, because a new router starts its CDP timer at once.
    // The inner block then destroys the router while the clock is still installed.
    kv::Scheduler::setInstance(&clock);
    {
        Router2600 r;
        const QString good = r.getPingSuccessOutput(QStringLiteral("10.1.1.1"), 5);
        // Five echoes give five success marks, and the closing statistics get the pair 5 and 5.
        EXPECT_EQ(good, QStringLiteral("\nType escape sequence to abort.\n"
                                       "Sending 5, 100-byte ICMP Echos to 10.1.1.1, timeout is 2 seconds:\n")
                      + QStringLiteral("$D$$D$!").repeated(5)
                      + kv::NetworkResources::getInstance().getFormattedString(QStringLiteral("goodpingstats"),
                                                                               QVariantList{5, 5}));
        // The head names the echoes sent, whatever their number.
        EXPECT_TRUE(r.getPingSuccessOutput(QStringLiteral("10.1.1.1"), 1000)
                        .contains(QStringLiteral("Sending 1000, 100-byte ICMP Echos to 10.1.1.1,")));
        // With no echoes there is not a single failure mark, yet the statistics line is still
        // printed.
        const QString bad = r.getPingFailedOutput(QStringLiteral("10.1.1.1"), 0);
        EXPECT_FALSE(bad.contains(QStringLiteral("$D$.")));
        EXPECT_TRUE(bad.endsWith(text("badpingstats", QStringLiteral("0"))));

        struct Case {
            int number;
            int type;
        } cases[] = {{99, 1}, {100, 2}, {199, 2}, {200, 1}, {1300, 1}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.number);
            EXPECT_EQ(r.createAccessList(c.number)->getType(), c.type);
            EXPECT_EQ(r.getAccessList(c.number)->getId(), QString::number(c.number));
        }
        kv::AccessList* first = r.getAccessList(99);
        // List 99 exists since the loop above, and creating it again adds a second one with the
        // same number. One removal takes only the first away, so the lookup then finds the other.
        r.createAccessList(99);
        r.removeAccessList(99);
        EXPECT_NE(r.getAccessList(99), first);
        EXPECT_TRUE(r.getAccessList(99));
        // A kind the router does not accept, here 5, ends up as a standard list.
        EXPECT_EQ(r.createAccessList(QStringLiteral("Web"), 5)->getType(), kv::AccessList::STANDARD);
        // Names are matched by case, so the list Web is not found as web.
        EXPECT_FALSE(r.getAccessListById(QStringLiteral("web")));

        r.addChapUser(QStringLiteral("bob"), QStringLiteral("Secret"));
        EXPECT_TRUE(r.authenticateChapUser(QStringLiteral("bob"), QStringLiteral("Secret")));
        // Passwords are compared by case. An unknown user and an absent password are refused as
        // well.
        EXPECT_FALSE(r.authenticateChapUser(QStringLiteral("bob"), QStringLiteral("secret")));
        EXPECT_FALSE(r.authenticateChapUser(QStringLiteral("ann"), QStringLiteral("Secret")));
        EXPECT_FALSE(r.authenticateChapUser(QStringLiteral("bob"), std::nullopt));

        // The accepted spelling is upper case with a slash before the number. A port the model
        // lacks, such as F0/2, and a lower-case f0/0 both give no name.
        EXPECT_EQ(Router2600::getInterfaceDisplayName(QStringLiteral("LOOPBACK/12")), QStringLiteral("Loopback12"));
        EXPECT_FALSE(Router2600::getInterfaceDisplayName(QStringLiteral("F0/2")));
        EXPECT_FALSE(Router2600::getInterfaceDisplayName(QStringLiteral("f0/0")));

        r.eraseConfig(false);
        // Erasing leaves a startup configuration object in place, marked as erased, in which the
        // CDP timer reads -99 and no longer 60.
        EXPECT_TRUE(r.getStartupConfig()->getBoolean(kv::Node::IS_CONFIG_ERASED));
        EXPECT_EQ(r.getStartupConfig()->getInt(kv::Node::CDP_TIMER), -99);
    }
    // The clock is a local object, so the global pointer must be cleared before it goes out of
    // scope.
    kv::Scheduler::setInstance(nullptr);
}

TEST(RouterParts, RipSwitchesShareOneTimer)
{
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    {
        Router2600 r;
        r.setRipRunning(true);
        // The two RIP versions exclude each other: switching on the second switches off the first,
        // while the timer they share keeps running.
        r.setRip2Running(true);
        EXPECT_FALSE(r.isRIPRunning());
        EXPECT_TRUE(r.isRIP2Running());
        EXPECT_TRUE(r.getRipProtocol()->isTimerRunning());
        // Version 1 is already off, so this must not stop the timer that version 2 still needs.
        // Only switching off version 2 stops it.
        r.setRipRunning(false);
        EXPECT_TRUE(r.getRipProtocol()->isTimerRunning());
        r.setRip2Running(false);
        EXPECT_FALSE(r.getRipProtocol()->isTimerRunning());

        EXPECT_FALSE(r.getOspfAreas());
        auto ospf = r.newProcess(kv::RoutingProtocol::Ospf, 1);
        ospf->addNetworkStatement(QStringLiteral("10.0.0.0"), {ip("10.0.0.0"), ip("0.255.255.255"), 0});
        // The last value is the area. One statement in area 0 and one in area 1 put the router in
        // two areas, which makes it a border router.
        ospf->addNetworkStatement(QStringLiteral("11.0.0.0"), {ip("11.0.0.0"), ip("0.255.255.255"), 1});
        // Ownership passes to the router, and the local pointer is null from here on.
        r.addOspfProtocol(std::move(ospf));
        r.setOspfRunning(true);
        EXPECT_TRUE(r.isOspfBorderRouter());
        r.setOspfRunning(false);
        // Switching OSPF off keeps the processes (one may be the caller) and silences them.
        EXPECT_FALSE(r.isOspfRunning());
        EXPECT_EQ(r.getOspfProtocols().size(), 1u);

        auto igrp = r.newProcess(kv::RoutingProtocol::Igrp, 10);
        EXPECT_EQ(igrp->getAsNumber(), 10);
        // Creating a process does not register it. It belongs to the caller until it is added, so
        // the router does not know AS 10 yet.
        EXPECT_FALSE(r.igrpASExists(10));
        r.setBgpRunning(false);
        EXPECT_FALSE(r.isBgpRunning());
    }
    kv::Scheduler::setInstance(nullptr);
}

TEST(DebuggerTest, FlushDeliversUpToTheLastLineBreak)
{
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    {
        kv::Debugger debugger;
        kvtest::RecordingListener one;
        kvtest::RecordingListener two;
        debugger.addDebugListener(&one);
        // Adding the same listener twice has no effect: it still receives each delivery once.
        debugger.addDebugListener(&one);
        debugger.addDebugListener(&two);
        debugger.setDebugRunning(true);
        debugger.append(QStringLiteral("alpha\nbeta"));
        clock.advance(4000);
        // The text is cut at its last line break and led by a new one: alpha arrives, while the
        // unfinished beta does not.
        EXPECT_EQ(one.received, QStringList{QStringLiteral("\nalpha")});
        EXPECT_EQ(two.received, QStringList{QStringLiteral("\nalpha")});
        debugger.append(QStringLiteral("no break"));
        clock.advance(4000);
        // Without any break in the text the listeners still get a delivery, made up of the leading
        // break alone.
        EXPECT_EQ(one.received.last(), QStringLiteral("\n"));
        debugger.append(QStringLiteral("lost\n"));
        // Switching off discards what was waiting, so nothing arrives after switching on again and
        // the count stays at two.
        debugger.setDebugRunning(false);
        debugger.setDebugRunning(true);
        clock.advance(4000);
        EXPECT_EQ(one.received.size(), 2);
    }
    kv::Scheduler::setInstance(nullptr);
}

TEST_F(TwoRouterTest, DebugIpPacketListsEchoesWithinFourteenSeconds)
{
    kvtest::RecordingListener console;
    kv::IpPacketDebugger& debug = a->getIpPacketDebugger();
    debug.addDebugListener(&console);
    a->ping(ip("10.1.1.2"));
    // A ping made while debugging is off must not be recorded, or it would show up once debugging
    // starts.
    EXPECT_TRUE(debug.getOwnBufferText().isEmpty());
    debug.setDebugRunning(true);
    a->ping(ip("10.1.1.2"));
    clock.advance(14000);
    ASSERT_EQ(console.received.size(), 1);
    // An echo the router sends itself is marked local at its source, with the outgoing port in its
    // long form. In the reply below, the port stands beside the source because that is where the
    // packet came in.
    EXPECT_TRUE(console.received[0].contains(QStringLiteral(": IP: s=10.1.1.1 (local), d=10.1.1.2(Serial0/0), len 100, sending")));
    EXPECT_TRUE(console.received[0].contains(QStringLiteral(": IP: s=10.1.1.2 (Serial0/0), d=10.1.1.1, len 100, rcvd 4")));
}

TEST_F(TwoRouterTest, DebugCdpAlternatesReceivedAndSentLines)
{
    // Gives a a second active port with no neighbour: it can send CDP packets but never receive
    // one.
    up(*a, "F0/1", "172.16.1.1");
    kvtest::RecordingListener console;
    kv::CdpPacketDebugger& debug = a->getCdpPacketDebugger();
    debug.addDebugListener(&console);
    debug.setDebugRunning(true);
    clock.advance(28000);
    ASSERT_EQ(console.received.size(), 1);
    EXPECT_TRUE(console.received[0].contains(QStringLiteral(": CDP-PA: Packet received from Router on interface Serial0/0\n")));
    EXPECT_TRUE(console.received[0].contains(QStringLiteral(": **Entry  found in cache**")));
    // The first delivery holds received packets only, so the port without a neighbour must not
    // appear in it. The second holds the sent ones and names both ports.
    EXPECT_FALSE(console.received[0].contains(QStringLiteral("FastEthernet0/1")));
    clock.advance(25000);
    ASSERT_EQ(console.received.size(), 2);
    EXPECT_TRUE(console.received[1].contains(QStringLiteral(": CDP-PA: version 2 packet sent out on FastEthernet0/1\n")));
    EXPECT_TRUE(console.received[1].contains(QStringLiteral(": CDP-PA: version 1 packet sent out on Serial0/0")));
}

TEST_F(TwoRouterTest, DebugPppWritesTheUpTranscriptOnceAndDownEveryTick)
{
    // The casts rely on S0/0 being a serial port, as the encapsulation setting belongs to that
    // type.
    auto* sa = static_cast<kv::SerialInterface*>(port(*a, "S0/0"));
    auto* sb = static_cast<kv::SerialInterface*>(port(*b, "S0/0"));
    sa->setEncapsulationProtocol(QStringLiteral("ppp"));
    sb->setEncapsulationProtocol(QStringLiteral("ppp"));
    kvtest::RecordingListener console;
    kv::PppNegotiationDebugger& debug = a->getPppNegotiationDebugger();
    debug.addDebugListener(&console);
    debug.setDebugRunning(true);
    clock.advance(16000);
    ASSERT_EQ(console.received.size(), 1);
    EXPECT_EQ(console.received[0].count(QLatin1Char('\n')), 31);
    EXPECT_TRUE(console.received[0].contains(QStringLiteral("1w3d: Se0/0 IPCP:    Address 10.1.1.2 (0x0306AC101E02)")));
    // Another 15 seconds bring nothing new: while both ends agree on PPP, the transcript is
    // written once.
    clock.advance(15000);
    EXPECT_EQ(console.received.size(), 1);
    // With different encapsulations at the two ends the link cannot negotiate. The failure is
    // reported at each tick, so two ticks raise the count from one to three.
    sb->setEncapsulationProtocol(QStringLiteral("hdlc"));
    clock.advance(15000);
    clock.advance(15000);
    ASSERT_EQ(console.received.size(), 3);
    EXPECT_EQ(console.received[1].count(QLatin1Char('\n')), 43);
    EXPECT_TRUE(console.received[2].endsWith(QStringLiteral("*Mar 11 00:19:22.676: Se0/0 LCP: State is Listen")));
}

}  // namespace

namespace {

TEST_F(TwoRouterTest, TurningDebuggingOffStopsEveryGeneratorIncludingAddressTranslation)
{
    kvtest::RecordingListener console;
    // The translator hangs on the running configuration and not on the router, so turning
    // debugging off has to reach it there.
    kv::NetworkAddressTranslator* nat = a->getRunningConfig()->getNat();
    ASSERT_NE(nat, nullptr);
    nat->addDebugListener(&console);
    nat->setDebugRunning(true);
    a->getIpPacketDebugger().addDebugListener(&console);
    a->getIpPacketDebugger().setDebugRunning(true);
    a->getCdpPacketDebugger().addDebugListener(&console);
    a->getCdpPacketDebugger().setDebugRunning(true);
    a->setDebugPppTasksRunning(true);

    a->turnDebuggingOff(&console);
    EXPECT_FALSE(nat->isDebugRunning());
    EXPECT_FALSE(a->getIpPacketDebugger().isDebugRunning());
    EXPECT_FALSE(a->getCdpPacketDebugger().isDebugRunning());
    EXPECT_FALSE(a->isDebugPppTasksRunning());
    // Switched on again by another console, they no longer write to this one.
    a->getIpPacketDebugger().setDebugRunning(true);
    a->ping(ip("10.1.1.2"));
    // Well beyond the 14 seconds within which the IP packet debugger delivers its lines, so an
    // empty console means that the listener was detached.
    clock.advance(30000);
    EXPECT_TRUE(console.received.isEmpty());
}

}  // namespace

namespace {

// Leaving an EXEC session stops debugging through the device contract, which
// knows no console listener.
TEST_F(TwoRouterTest, TurningDebuggingOffThroughTheDeviceContractStopsEveryGenerator)
{
    a->getCdpPacketDebugger().setDebugRunning(true);
    a->getIpPacketDebugger().setDebugRunning(true);
    a->setDebugPppTasksRunning(true);
    // The cast makes the call go by Node's own declaration, the form without a listener, just as a
    // caller that knows only the device would make it.
    static_cast<kv::Node*>(a)->turnDebuggingOff();
    EXPECT_FALSE(a->getCdpPacketDebugger().isDebugRunning());
    EXPECT_FALSE(a->getIpPacketDebugger().isDebugRunning());
    EXPECT_FALSE(a->isDebugPppTasksRunning());
}

}  // namespace
