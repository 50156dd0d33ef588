/*
 * Runs DHCP and serial line behaviour on simulated routers, switches and hosts, with time moved by
 * hand. The wider tests cable nodes in a network and let a host search for an address, while the
 * narrower ones hand a packet straight to a router and read the answer from that same packet.
 * Leases are checked in the router's running configuration, links by the connected routes in its
 * table. The order of setup steps often decides whether a host's first request succeeds or has to
 * wait for its timer.
 */
#include "network/router/Router2600.h"

#include "network/port/Connection.h"
#include "network/device/DhcpPoolEntry.h"
#include "network/device/Host.h"
#include "network/packet/Packet.h"
#include "network/port/SerialInterface.h"
#include "network/switch/Switch2950.h"
#include "network/testkit/TestNetwork.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

using kv::Address;
using kv::NodeInterface;
using kv::Packet;
using kv::Router2600;
using kvtest::ip;

namespace {

// Real routers, switches and hosts on a manual clock.
class RouterDhcpTest : public ::testing::Test {
protected:
    // Installs the manual clock before a test adds its first node, so timers started by hosts run
    // on it.
    void SetUp() override { kv::Scheduler::setInstance(&clock); }
    void TearDown() override
    {
        // Nodes are removed while the manual clock is still installed, as a host may still have a
        // search timer running.
        network.removeAllNodes();
        kv::Scheduler::setInstance(nullptr);
    }

    // The network owns the node; the reference stays good until TearDown removes it. The static
    // cast is sound because the object was created as T just before.
    template <class T>
    T& add()
    {
        return static_cast<T&>(*network.add(std::make_unique<T>()));
    }
    static NodeInterface* port(kv::Node& d, const char* name) { return d.getInterface(QString::fromLatin1(name)); }
    static void up(kv::Node& d, const char* name, const char* address, const char* mask = "255.255.255.0")
    {
        port(d, name)->getIPConfig().setIPAddress(ip(address), ip(mask));
        port(d, name)->setShutdown(false);
    }
    // A serial cable makes `a` the clock side; its clock rate stays 0 until set.
    static void cable(kv::Node& a, const char* pa, kv::Node& b, const char* pb) { kvtest::cable(a, pa, b, pb); }
    static void addPool(Router2600& r, const char* network, const char* gateway, const char* domain = nullptr)
    {
        // The name is fixed, so adding a second pool to the same router would replace the first.
        kv::DhcpPoolEntry pool(QStringLiteral("lan"));
        pool.setNetwork(ip(network), ip("255.255.255.0"));
        if (gateway)
            pool.setDefaultRouter(ip(gateway));
        if (domain)
            pool.setDomainName(QString::fromLatin1(domain));
        r.getRunningConfig()->getDhcpPools().insert(pool.getName(), pool);
    }
    // The client has no address yet, so the request goes from the zero address to broadcast and
    // carries the MAC address under the packet type as key.
    static Packet discover(const kv::MacAddress& mac)
    {
        Packet p(Packet::DHCP_DISCOVER, Address::ZERO_ADDRESS, Address::BROADCAST_ADDRESS);
        p.setData(Packet::DHCP_DISCOVER, mac);
        return p;
    }
    // A packet without an offer and an offer without an address both come back as no value.
    static std::optional<Address> offered(const Packet& p)
    {
        const auto* offer = p.getDataAs<kv::DhcpOffer>(Packet::DHCP_OFFER);
        return offer ? offer->address : std::nullopt;
    }
    static std::optional<Address> addressData(const Packet& p, const char* key)
    {
        const auto* a = p.getDataAs<Address>(QString::fromLatin1(key));
        return a ? std::optional<Address>(*a) : std::nullopt;
    }
    // Bindings are keyed by the address as text. No value means the address isn't leased.
    static std::optional<kv::MacAddress> bound(kv::Router& r, const QString& address)
    {
        const auto& bindings = r.getRunningConfig()->getDhcpBindings();
        const auto it = bindings.constFind(address);
        return it == bindings.cend() ? std::nullopt : std::optional<kv::MacAddress>(*it);
    }
    static bool hasRoute(kv::Router& r, const char* key) { return r.getRoutingTable().contains(QString::fromLatin1(key)); }

    // Declared before the network and so destroyed after it.
    kv::ManualScheduler clock;
    kv::Network network{QStringLiteral("dhcp.pxm")};
};

// Follows a host through a failed first request, a lease on the next try and a release, with a
// switch between it and the router.
TEST_F(RouterDhcpTest, HostBehindASwitchTakesALeaseOnItsSearchTimer)
{
    auto& r = add<Router2600>();
    auto& sw = add<kv::Switch2950>();
    auto& host = add<kv::Host>();
    addPool(r, "10.1.1.0", "10.1.1.1", "lab.local");
    r.getInterface(QStringLiteral("F0/0"))->getIPConfig().setIPAddress(ip("10.1.1.1"), ip("255.255.255.0"));
    cable(r, "F0/0", sw, "F0/1");
    cable(host, "E0/0", sw, "F0/2");

    // The router port is still shut: the first discover finds nobody.
    host.setObtainIpAddressAuto(true);
    // This is a reference to the live configuration, so the expectations further down see the
    // lease arrive without fetching it again.
    const kv::IPConfig& cfg = host.getE00Interface()->getIPConfig();
    EXPECT_FALSE(cfg.getIPAddress());
    ASSERT_TRUE(host.isDhcpSearchRunning());

    port(r, "F0/0")->setShutdown(false);
    // The host tries again 5000 after its first request: nothing has happened at 4999, and one
    // more step brings the lease.
    clock.advance(4999);
    EXPECT_FALSE(cfg.getIPAddress());
    clock.advance(1);
    EXPECT_EQ(cfg.getIPAddress(), ip("10.1.1.2"));
    EXPECT_EQ(cfg.getSubnetMask(), ip("255.255.255.0"));
    EXPECT_EQ(cfg.getDefaultGateway(), ip("10.1.1.1"));
    EXPECT_EQ(host.getDhcpDomainName(), QStringLiteral("lab.local"));
    EXPECT_FALSE(host.isDhcpSearchRunning());
    // Also a reference: the check after the release reads the same map.
    const auto& bindings = r.getRunningConfig()->getDhcpBindings();
    ASSERT_EQ(bindings.size(), 1);
    EXPECT_EQ(bound(r, QStringLiteral("10.1.1.2")), host.getMACAddress());
    EXPECT_TRUE(host.ping(ip("10.1.1.1")));

    // Back to fixed addressing: the release frees the lease.
    host.setObtainIpAddressAuto(false);
    EXPECT_TRUE(bindings.isEmpty());
}

// Sends one discover per row to a new router that has one pool, and checks both the offered
// address and the binding made for it.
TEST_F(RouterDhcpTest, PoolHandsOutTheNextFreeAddress)
{
    const kv::MacAddress mac(1, 2, 3);
    struct Case {
        const char* name;
        const char* gateway;
        const char* excludedLow;
        const char* excludedHigh;
        int boundUpTo;  // 10.1.1.2 .. 10.1.1.N are bound already
        const char* portAddress;
        std::optional<Address> expected;
        const char* f01Address = nullptr;  // with mask 255.255.0.0
    };
    // In the longest row .1 is excluded, .2 is bound, .3 is the router's port and .4 the default
    // router, so .5 is offered. The last row puts a second port on .2 with a wider mask; its
    // address is skipped all the same. Without a default router nothing is offered.
    const Case cases[] = {
        {"first address", "10.1.1.1", nullptr, nullptr, 0, "10.1.1.1", ip("10.1.1.2")},
        {"excluded range", "10.1.1.1", "10.1.1.2", "10.1.1.10", 0, "10.1.1.1", ip("10.1.1.11")},
        {"range of another subnet", "10.1.1.1", "10.1.2.2", "10.1.2.10", 0, "10.1.1.1", ip("10.1.1.2")},
        {"router's own port address", "10.1.1.1", "10.1.1.1", "10.1.1.3", 0, "10.1.1.4", ip("10.1.1.5")},
        {"some bound", "10.1.1.1", nullptr, nullptr, 5, "10.1.1.1", ip("10.1.1.6")},
        {"all bound", "10.1.1.1", nullptr, nullptr, 254, "10.1.1.1", std::nullopt},
        {"no default router", nullptr, nullptr, nullptr, 0, "10.1.1.1", std::nullopt},
        {"default router not excluded", "10.1.1.2", nullptr, nullptr, 0, "10.1.1.1", ip("10.1.1.3")},
        {"default router and port after the bound ones", "10.1.1.4", "10.1.1.1", "10.1.1.1", 2, "10.1.1.3",
         ip("10.1.1.5")},
        {"another port in the pool's network", "10.1.1.1", nullptr, nullptr, 0, "10.1.1.1", ip("10.1.1.3"),
         "10.1.1.2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The router stands alone, without network or cables, because the request is handed to it
        // directly.
        Router2600 r;
        addPool(r, "10.1.1.0", c.gateway);
        up(r, "F0/0", c.portAddress);
        if (c.f01Address)
            up(r, "F0/1", c.f01Address, "255.255.0.0");
        if (c.excludedLow)
            r.getRunningConfig()->getDhcpExcluded().insert(QString::fromLatin1(c.excludedLow), ip(c.excludedHigh));
        auto& bindings = r.getRunningConfig()->getDhcpBindings();
        // A row with 0 binds nothing. The row with 254 fills .2 to .254, and as .1 is the router's
        // own address the pool is used up.
        for (int n = 2; n <= c.boundUpTo; ++n)
            bindings.insert(QStringLiteral("10.1.1.%1").arg(n), kv::MacAddress(9, 9, n));
        const qsizetype before = bindings.size();
        Packet p = discover(mac);
        // The router writes its offer into the packet it was given, so p holds the answer
        // afterwards.
        r.processDhcpRequest(p, *port(r, "F0/0"));
        EXPECT_EQ(offered(p), c.expected);
        // The lease is recorded as soon as the discover is answered. A refused request must leave
        // the bindings as they were.
        EXPECT_EQ(bindings.size(), before + (c.expected ? 1 : 0));
        if (c.expected) {
            EXPECT_EQ(bound(r, c.expected->toString()), mac);
        }
    }
}

// A release names the lease by its source address and the holder by the MAC address in its data.
// Both have to match before the binding goes.
TEST_F(RouterDhcpTest, ReleaseRemovesOnlyTheHoldersBinding)
{
    Router2600 r;
    up(r, "F0/0", "10.1.1.1");
    auto& bindings = r.getRunningConfig()->getDhcpBindings();
    bindings.insert(QStringLiteral("10.1.1.2"), kv::MacAddress(1, 2, 3));
    Packet other(Packet::DHCP_RELEASE, ip("10.1.1.2"), Address::BROADCAST_ADDRESS);
    other.setData(Packet::DHCP_RELEASE, kv::MacAddress(4, 5, 6));
    r.processDhcpRequest(other, *port(r, "F0/0"));
    EXPECT_EQ(bindings.size(), 1);
    // The port has no helper address, so a release that isn't honoured isn't marked for relaying
    // either.
    EXPECT_FALSE(other.getData(QStringLiteral("RELAYS")));
    Packet holder(Packet::DHCP_RELEASE, ip("10.1.1.2"), Address::BROADCAST_ADDRESS);
    holder.setData(Packet::DHCP_RELEASE, kv::MacAddress(1, 2, 3));
    r.processDhcpRequest(holder, *port(r, "F0/0"));
    EXPECT_TRUE(bindings.isEmpty());
}

// Places the pool on a second router, behind a serial link, and checks that lease and release get
// through the first one.
TEST_F(RouterDhcpTest, RelayCarriesTheLeaseAcrossASecondRouter)
{
    auto& relay = add<Router2600>();
    auto& server = add<Router2600>();
    auto& sw = add<kv::Switch2950>();
    auto& host = add<kv::Host>();
    cable(relay, "S0/0", server, "S0/0");
    cable(relay, "F0/0", sw, "F0/1");
    cable(host, "E0/0", sw, "F0/2");
    // The relay was named first in the cable call and is the clock side. Without a rate the link
    // to the server stays down.
    static_cast<kv::SerialInterface*>(port(relay, "S0/0"))->setClockRate(64000);
    up(relay, "F0/0", "10.1.1.1");
    up(relay, "S0/0", "192.168.0.1", "255.255.255.252");
    up(server, "S0/0", "192.168.0.2", "255.255.255.252");
    // The pool is for the client's segment, not for any port of the server.
    addPool(server, "10.1.1.0", "10.1.1.1", "far.local");
    server.getRunningConfig()->getDhcpExcluded().insert(QStringLiteral("10.1.1.1"), ip("10.1.1.1"));
    // The server has one address, which is its router id too. The helper address set further down
    // points to it.
    ASSERT_EQ(server.getRouterId(), ip("192.168.0.2"));

    // Without a helper address the request goes no further than the first router.
    host.setObtainIpAddressAuto(true);
    const kv::IPConfig& cfg = host.getE00Interface()->getIPConfig();
    EXPECT_FALSE(cfg.getIPAddress());

    port(relay, "F0/0")->addIpHelperAddress(ip("192.168.0.2"));
    // The host is still searching after its failed first try, so the helper address takes effect
    // at the next timer run.
    clock.advance(5000);
    EXPECT_EQ(cfg.getIPAddress(), ip("10.1.1.2"));
    EXPECT_EQ(cfg.getDefaultGateway(), ip("10.1.1.1"));
    EXPECT_EQ(host.getDhcpDomainName(), QStringLiteral("far.local"));
    // The lease is recorded on the server that owns the pool; the relay keeps no entry of its own.
    EXPECT_TRUE(relay.getRunningConfig()->getDhcpBindings().isEmpty());
    EXPECT_EQ(bound(server, QStringLiteral("10.1.1.2")), host.getMACAddress());

    // The release travels the same way and frees the lease on the server.
    host.setObtainIpAddressAuto(false);
    EXPECT_TRUE(server.getRunningConfig()->getDhcpBindings().isEmpty());
}

// Checks that the server doesn't lease out the address of the relaying port, although nothing in
// its own settings mentions that address.
TEST_F(RouterDhcpTest, RelayedLeaseSkipsTheRelayingRoutersOwnAddress)
{
    auto& relay = add<Router2600>();
    auto& server = add<Router2600>();
    auto& sw = add<kv::Switch2950>();
    auto& h1 = add<kv::Host>();
    auto& h2 = add<kv::Host>();
    cable(relay, "S0/0", server, "S0/0");
    cable(relay, "F0/0", sw, "F0/1");
    cable(h1, "E0/0", sw, "F0/2");
    cable(h2, "E0/0", sw, "F0/3");
    static_cast<kv::SerialInterface*>(port(relay, "S0/0"))->setClockRate(64000);
    up(relay, "F0/0", "10.1.1.1");
    up(relay, "S0/0", "192.168.0.1", "255.255.255.252");
    up(server, "S0/0", "192.168.0.2", "255.255.255.252");
    // Set before the hosts start, so both get their lease at the first request and the clock
    // needn't move.
    port(relay, "F0/0")->addIpHelperAddress(ip("192.168.0.2"));
    // Nothing is excluded, and the gateway the pool names is another address.
    addPool(server, "10.1.1.0", "10.1.1.254");

    h1.setObtainIpAddressAuto(true);
    h2.setObtainIpAddressAuto(true);
    EXPECT_EQ(h1.getE00Interface()->getIPConfig().getIPAddress(), ip("10.1.1.2"));
    EXPECT_EQ(h1.getE00Interface()->getIPConfig().getDefaultGateway(), ip("10.1.1.254"));
    EXPECT_EQ(h2.getE00Interface()->getIPConfig().getIPAddress(), ip("10.1.1.3"));
    EXPECT_FALSE(bound(server, QStringLiteral("10.1.1.1")));
}

// Looks at the packet itself after a router with a helper address but no pool has handled it.
TEST_F(RouterDhcpTest, RelayedDiscoverCarriesTheRelayingSubnet)
{
    Router2600 r;
    up(r, "F0/0", "10.1.1.1");
    port(r, "F0/0")->addIpHelperAddress(ip("192.168.0.2"));
    Packet p = discover(kv::MacAddress(1, 2, 3));
    r.processDhcpRequest(p, *port(r, "F0/0"));
    const auto* relays = p.getDataAs<kv::AddressSet>(QStringLiteral("RELAYS"));
    ASSERT_TRUE(relays);
    EXPECT_EQ(*relays, kv::AddressSet({ip("192.168.0.2")}));
    EXPECT_EQ(addressData(p, "RELAY_MASK"), ip("255.255.255.0"));
    EXPECT_EQ(addressData(p, "RELAY_NET"), ip("10.1.1.0"));
    EXPECT_FALSE(offered(p));
}

using RouterSerialLineTest = RouterDhcpTest;

// Shows that the connected routes of both routers follow the clock rate, which is set at one end
// alone.
TEST_F(RouterSerialLineTest, ClockRateOnTheFarEndBringsUpBothConnectedRoutes)
{
    auto& a = add<Router2600>();
    auto& b = add<Router2600>();
    cable(a, "S0/0", b, "S0/0");
    up(a, "S0/0", "192.168.0.1", "255.255.255.252");
    up(b, "S0/0", "192.168.0.2", "255.255.255.252");
    // The clock side has no clock yet: the line is down at both ends.
    EXPECT_FALSE(hasRoute(a, "192.168.0.0/30"));
    EXPECT_FALSE(hasRoute(b, "192.168.0.0/30"));

    auto* clockSide = static_cast<kv::SerialInterface*>(port(a, "S0/0"));
    clockSide->setClockRate(64000);
    EXPECT_TRUE(hasRoute(a, "192.168.0.0/30"));
    EXPECT_TRUE(hasRoute(b, "192.168.0.0/30"));
    // The ping starts at the end without the clock, so it shows that the link carries traffic and
    // not merely that a route is listed.
    EXPECT_TRUE(b.ping(ip("192.168.0.1")));

    // A rate of 0 counts as no clock and takes the routes away from both ends again.
    clockSide->setClockRate(0);
    EXPECT_FALSE(hasRoute(a, "192.168.0.0/30"));
    EXPECT_FALSE(hasRoute(b, "192.168.0.0/30"));
}

// Separates a port that never had a cable, which keeps its connected route, from one whose cable
// was pulled, which loses it. A cable that was begun but not finished must not count as pulled.
TEST_F(RouterSerialLineTest, PulledCableTakesTheConnectedRoutesOfBothEnds)
{
    auto& a = add<Router2600>();
    auto& b = add<Router2600>();
    // Never cabled: the port keeps its route.
    up(a, "S0/1", "172.16.0.1");
    EXPECT_TRUE(hasRoute(a, "172.16.0.0/24"));

    cable(a, "S0/0", b, "S0/0");
    static_cast<kv::SerialInterface*>(port(a, "S0/0"))->setClockRate(64000);
    up(a, "S0/0", "192.168.0.1", "255.255.255.252");
    up(b, "S0/0", "192.168.0.2", "255.255.255.252");
    // The routes must be there first, or the checks after the pull would pass for the wrong
    // reason.
    ASSERT_TRUE(hasRoute(a, "192.168.0.0/30"));
    ASSERT_TRUE(hasRoute(b, "192.168.0.0/30"));

    // Pulled as the topology window does: one end, then the other.
    port(a, "S0/0")->removeConnection();
    port(b, "S0/0")->removeConnection();
    EXPECT_FALSE(hasRoute(a, "192.168.0.0/30"));
    EXPECT_FALSE(hasRoute(b, "192.168.0.0/30"));
    EXPECT_TRUE(hasRoute(a, "172.16.0.0/24"));
    // A new address on the unplugged port brings no route either.
    up(a, "S0/0", "192.168.9.1", "255.255.255.252");
    EXPECT_FALSE(hasRoute(a, "192.168.9.0/30"));

    // A cable drawn from a port and given up leaves it as it was.
    auto pending = port(a, "S0/1")->createConnection(&a);
    ASSERT_TRUE(pending);
    // Gives up a cable that never reached a second port. Treating this like a pulled cable would
    // wrongly drop the route.
    port(a, "S0/1")->removeConnection();
    EXPECT_TRUE(hasRoute(a, "172.16.0.0/24"));

    // Cabled again, the link comes back at both ends.
    up(a, "S0/0", "192.168.0.1", "255.255.255.252");
    cable(a, "S0/0", b, "S0/0");
    // The rate is set again after cabling, so the test doesn't depend on whether the earlier one
    // outlasted the pull.
    static_cast<kv::SerialInterface*>(port(a, "S0/0"))->setClockRate(64000);
    EXPECT_TRUE(hasRoute(a, "192.168.0.0/30"));
    EXPECT_TRUE(hasRoute(b, "192.168.0.0/30"));
}

}  // namespace
