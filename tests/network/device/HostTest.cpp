#include "network/device/Host.h"

#include "network/device/DhcpPoolEntry.h"
#include "network/port/EthernetInterface.h"
#include "network/NetworkResources.h"
#include "network/switch/Switch2950.h"
#include "network/testkit/TestNetwork.h"
#include "util/Scheduler.h"

#include "network/testkit/ModelNetworkTest.h"

#include <gtest/gtest.h>

using kv::Packet;
using kvtest::ip;

namespace {

// Takes expected wording from the resource bundle, so the tests name message keys rather than
// repeat the text. Without arguments the entry is used as it stands; with arguments it goes
// through the formatter.
QString text(const char* key, const QVariantList& args = {})
{
    auto& bundle = kv::NetworkResources::getInstance();
    return args.isEmpty() ? bundle.get(QString::fromLatin1(key))
                          : bundle.getFormattedString(QString::fromLatin1(key), args);
}

// A router stand-in with one port that serves DHCP from its pools.
class DhcpServer : public kvtest::TestDevice {
public:
    // addServer() looks the port up by this name, so the two have to agree.
    DhcpServer() : TestDevice(kv::NodeModel::Router2600, QStringLiteral("2600 Router")) { addPort(QStringLiteral("F0/0")); }

    // Answers in place: the offer goes into the packet passed in. If no pool fits, or the fitting
    // pool has no address left, the packet returns without an offer. Bindings map the address text
    // to the MAC address that holds the lease.
    void processDhcpRequest(Packet& p, kv::NodeInterface& port) override
    {
        auto& bindings = getRunningConfig()->getDhcpBindings();
        if (p.getType() == Packet::DHCP_RELEASE) {
            // A release names its lease by the packet's source address; without a source there is
            // nothing to look up and the bindings stay as they are.
            if (p.getSource())
                bindings.remove(p.getSource()->toString());
            return;
        }
        const auto& own = port.getIPConfig();
        for (const kv::DhcpPoolEntry& pool : getRunningConfig()->getDhcpPools()) {
            if (pool.getNetworkMask() != own.getSubnetMask() || !pool.getDefaultRouter()
                || pool.getNetworkNumber() != kv::Address::getNetwork(*own.getIPAddress(), own.getSubnetMask()))
                continue;
            auto next = kv::Address::generateNextHostAddress(*pool.getNetworkNumber(), pool.getNetworkMask());
            while (next && (bindings.contains(next->toString()) || *next == *own.getIPAddress()))
                next = kv::Address::generateNextHostAddress(*next, pool.getNetworkMask());
            if (!next)
                return;
            // The address is bound as soon as it is offered, so the next request steps past it. No
            // later confirmation is awaited here.
            bindings.insert(next->toString(), *p.getDataAs<kv::MacAddress>(Packet::DHCP_DISCOVER));
            p.setData(Packet::DHCP_OFFER,
                      kv::DhcpOffer{next, pool.getNetworkMask(), pool.getDefaultRouter(), pool.getDomainName()});
            return;
        }
    }
};

class HostNetwork : public kvtest::ModelNetworkTest {
protected:
    HostNetwork() : ModelNetworkTest(QStringLiteral("hosts.pxm")) {}
    DhcpServer& addServer()
    {
        auto& server = add(std::make_unique<DhcpServer>());
        server.getInterface(QStringLiteral("F0/0"))->getIPConfig().setIPAddress(ip("10.1.1.1"), ip("255.255.255.0"));
        kv::DhcpPoolEntry pool(QStringLiteral("lan"));
        pool.setNetwork(ip("10.1.1.0"), ip("255.255.255.0"));
        pool.setDefaultRouter(ip("10.1.1.1"));
        pool.setDomainName(QStringLiteral("lab.local"));
        server.getRunningConfig()->getDhcpPools().insert(pool.getName(), pool);
        return server;
    }
};

TEST_F(HostNetwork, NewHostsAndTheirKinds)
{
    kv::Host host;
    kv::WirelessHost wireless;
    EXPECT_EQ(host.getType(), QStringLiteral("Host"));
    EXPECT_EQ(wireless.getType(), QStringLiteral("Wireless Host"));
    EXPECT_TRUE(host.isHost());
    // isHost() is false for a wireless host, so it cannot serve as a test for both kinds.
    EXPECT_FALSE(wireless.isHost());
    EXPECT_EQ(host.getIPConfigArea(), QRect(201, 38, 70, 20));
    EXPECT_EQ(wireless.getIPConfigArea(), QRect(201, 48, 70, 20));
    EXPECT_EQ(host.getInterfaces().size(), 1);
    EXPECT_FALSE(host.getE00Interface()->getIPConfig().getIPAddress());
    EXPECT_FALSE(host.isObtainIpAddressAuto());
    EXPECT_FALSE(host.isDhcpSearchRunning());
    EXPECT_NE(host.getMACAddress(), wireless.getMACAddress());

    host.getE00Interface()->getIPConfig().setIPAddress(ip("10.0.0.5"), ip("255.255.255.0"));
    auto copy = wireless.copy();
    EXPECT_EQ(copy->getModel(), kv::NodeModel::WirelessHost);
    auto hostCopy = host.copy();
    EXPECT_EQ(hostCopy->getInterface(QStringLiteral("E0/0"))->getIPConfig().getIPAddress(), ip("10.0.0.5"));
    // The copied port must name the copy as its node; otherwise it would stay tied to the original
    // host.
    EXPECT_EQ(hostCopy->getInterface(QStringLiteral("E0/0"))->getNode(), hostCopy.get());
}

TEST_F(HostNetwork, PingChecksTheHostsOwnSettingsFirst)
{
    // Describes one lone host and the messages its ping must leave, in order. A null address, mask
    // or gateway means that setting is not made.
    struct Case {
        const char* name;
        const char* address;
        const char* mask;
        const char* gateway;
        bool cabled;
        const char* destination;
        QStringList expected;
        bool wireless = false;
    };
    const Case cases[] = {
        {"no address", nullptr, nullptr, nullptr, false, "10.0.0.9", {text("musthaveipadd")}},
        {"no cable, same subnet", "10.0.0.5", "255.255.255.0", nullptr, false, "10.0.0.9", {text("noconnect")}},
        {"no cable, remote, no gateway", "10.0.0.5", "255.255.255.0", nullptr, false, "10.9.0.1",
         {text("addressnotfound", {"10.9.0.1"}), text("noconnect")}},
        {"no mask, no cable", "10.0.0.5", nullptr, nullptr, false, "10.0.0.9", {text("nosubmask"), text("noconnect")}},
        {"gateway outside the subnet", "10.0.0.5", "255.255.255.0", "10.0.1.1", false, "10.0.0.9",
         {text("hostBadDefaultGateway", {"A"}), text("noconnect")}},
        {"wireless ignores the gateway", "10.0.0.5", "255.255.255.0", "10.0.1.1", false, "10.0.0.9",
         {text("noconnect")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one network, so nodes, host counter and messages are reset; messages left
        // from one row would spoil the next comparison.
        network.removeAllNodes();
        network.setHostCounter(0);
        network.clearSleuthixMessages();
        // Both branches are cast to the common base because the conditional operator needs a
        // single type.
        kv::EndHost& h = c.wireless ? static_cast<kv::EndHost&>(add(std::make_unique<kv::WirelessHost>()))
                                    : static_cast<kv::EndHost&>(add(std::make_unique<kv::Host>()));
        // The bad-gateway message includes the host's id, and the expected text is built with A.
        h.setId(QStringLiteral("A"));
        auto& cfg = h.getE00Interface()->getIPConfig();
        if (c.address)
            cfg.setIPAddress(ip(c.address), c.mask ? std::optional(ip(c.mask)) : std::nullopt);
        if (c.gateway)
            cfg.setDefaultGateway(ip(c.gateway));
        EXPECT_FALSE(h.ping(ip(c.destination)));
        EXPECT_EQ(network.getSleuthixMessages(), c.expected);
    }
    auto& self = add(std::make_unique<kv::Host>());
    // A ping to the host's own address succeeds with neither mask nor cable, so it does not fail
    // on the conditions tested above.
    self.getE00Interface()->getIPConfig().setIPAddress(ip("10.0.0.7"), std::nullopt);
    EXPECT_TRUE(self.ping(ip("10.0.0.7")));
}

TEST_F(HostNetwork, PingOutputsAndTraceFailure)
{
    kv::Host h;
    const QString ok = h.getPingSuccessOutput(QStringLiteral("10.1.1.1"), 4);
    EXPECT_TRUE(ok.startsWith(QStringLiteral("\n") + text("hostpinging", {"10.1.1.1"}) + QStringLiteral("\n\n")));
    EXPECT_EQ(ok.count(QStringLiteral("$D$$D$Reply from 10.1.1.1")), 4);
    EXPECT_TRUE(ok.contains(QStringLiteral("Packets Sent = 4, Received = 4")));
    const QString failed = h.getPingFailedOutput(QStringLiteral("10.1.1.1"), 4);
    EXPECT_EQ(failed.count(QStringLiteral("Request timed out.")), 4);
    EXPECT_TRUE(failed.contains(QStringLiteral("Lost = 4")));
    // Blanks around the name are dropped before it is shown.
    EXPECT_EQ(h.getPingBadAddrOutput(QStringLiteral(" lab ")), QStringLiteral("Unknown host lab\n"));

    // This host has no address and no cable, so each hop times out. The list runs to hop 30 and
    // stops, with the hop number right-aligned in three columns.
    const QString trace = h.traceRoute(ip("10.9.9.9"), std::nullopt);
    EXPECT_TRUE(trace.startsWith(QStringLiteral("$D$").repeated(16) + QStringLiteral("Tracing route to 10.9.9.9")));
    EXPECT_TRUE(trace.contains(QStringLiteral("  1 *  *  *\n")));
    EXPECT_TRUE(trace.contains(QStringLiteral(" 30 *  *  *\n")));
    EXPECT_FALSE(trace.contains(QStringLiteral(" 31 *")));
    EXPECT_TRUE(trace.endsWith(QStringLiteral("\nTrace complete.\n \n")));
    // With a name given, the heading shows the name with the address in brackets and starts
    // without the run of $D$ marks.
    EXPECT_TRUE(h.traceRoute(ip("10.9.9.9"), QStringLiteral("far"))
                    .startsWith(QStringLiteral("Tracing route to far [10.9.9.9]\nover a maximum of 30 hops:\n \n")));
}

TEST_F(HostNetwork, HostTakesADhcpLeaseThroughASwitch)
{
    auto& sw = add(std::make_unique<kv::Switch2950>());
    auto& server = addServer();
    auto& host = add(std::make_unique<kv::Host>());
    cable(server, "F0/0", sw, "F0/1");
    cable(host, "E0/0", sw, "F0/2");
    // The cables must be in place first: the request goes out within this call, and the lease is
    // checked without advancing the clock.
    host.setObtainIpAddressAuto(true);
    const auto& cfg = host.getE00Interface()->getIPConfig();
    EXPECT_EQ(cfg.getIPAddress(), ip("10.1.1.2"));
    EXPECT_EQ(cfg.getSubnetMask(), ip("255.255.255.0"));
    EXPECT_EQ(cfg.getDefaultGateway(), ip("10.1.1.1"));
    EXPECT_EQ(host.getDhcpDomainName(), QStringLiteral("lab.local"));
    EXPECT_FALSE(host.isDhcpSearchRunning());
    EXPECT_TRUE(host.ping(ip("10.1.1.1")));

    // Turning the setting off gives the lease back. The server finds the binding by source
    // address, so the release has to carry the leased address even though the host's own settings
    // end up cleared.
    host.setObtainIpAddressAuto(false);
    EXPECT_FALSE(cfg.getIPAddress());
    EXPECT_FALSE(cfg.getDefaultGateway());
    EXPECT_FALSE(host.getDhcpDomainName());
    EXPECT_TRUE(server.getRunningConfig()->getDhcpBindings().isEmpty());
}

TEST_F(HostNetwork, SearchTimerAsksEveryFiveSecondsUntilALeaseArrives)
{
    auto& sw = add(std::make_unique<kv::Switch2950>());
    auto& host = add(std::make_unique<kv::Host>());
    cable(host, "E0/0", sw, "F0/2");
    // With no server on the network the first request fails, which logs one message and starts the
    // search timer.
    host.setObtainIpAddressAuto(true);
    EXPECT_FALSE(host.getE00Interface()->getIPConfig().getIPAddress());
    EXPECT_TRUE(host.isDhcpSearchRunning());
    EXPECT_EQ(network.getSleuthixMessages().count(text("dhcpservernotfound")), 1);
    host.setObtainIpAddressAuto(true);  // already on: nothing happens
    EXPECT_TRUE(host.isDhcpSearchRunning());

    auto& server = addServer();
    cable(server, "F0/0", sw, "F0/1");
    // Cabling a server does not trigger a request by itself. The host stays without an address at
    // 4999 ms and has its lease at 5000 ms.
    clock.advance(4999);
    EXPECT_FALSE(host.getE00Interface()->getIPConfig().getIPAddress());
    clock.advance(1);
    EXPECT_EQ(host.getE00Interface()->getIPConfig().getIPAddress(), ip("10.1.1.2"));
    EXPECT_FALSE(host.isDhcpSearchRunning());
    clock.advance(20000);
    // Each request that is served binds a further address, so a single binding after 20 more
    // seconds shows that the timer has stopped asking.
    EXPECT_EQ(server.getRunningConfig()->getDhcpBindings().size(), 1);
}

TEST(DhcpPoolEntry, NetworkTakesTheClassfulMaskAndClonesAreIndependent)
{
    struct Case {
        const char* number;
        std::optional<const char*> mask;
    };
    const Case cases[] = {{"10.1.0.0", "255.0.0.0"},
                          {"172.16.0.0", "255.255.0.0"},
                          {"192.168.5.0", "255.255.255.0"},
                          {"224.0.0.0", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        kv::DhcpPoolEntry pool(QStringLiteral("p"));
        pool.setNetwork(ip(c.number));
        if (c.mask) {
            EXPECT_EQ(pool.getNetworkMask(), ip(*c.mask));
            EXPECT_EQ(pool.getNetworkNumber(), ip(c.number));
        } else {
            EXPECT_FALSE(pool.getNetworkMask());
            EXPECT_FALSE(pool.getNetworkNumber());
        }
    }
    kv::DhcpPoolEntry pool(QStringLiteral("p"));
    pool.setNetwork(ip("10.1.0.0"), ip("255.255.0.0"));
    // An explicit empty mask differs from leaving the argument out: it clears the network set just
    // before instead of falling back to the class mask.
    pool.setNetwork(ip("10.2.0.0"), std::nullopt);
    EXPECT_FALSE(pool.getNetworkNumber());
    pool.setDefaultRouter(ip("10.0.0.1"));
    kv::DhcpPoolEntry clone = pool.clone();
    clone.setDefaultRouter(ip("10.0.0.2"));
    EXPECT_EQ(pool.getDefaultRouter(), ip("10.0.0.1"));
}

}  // namespace
