// One DHCP discover served by a router whose pool is large and mostly excluded:
// the time the router takes to find the pool's next free address.

#include "Benchmarks.h"

#include "network/Network.h"
#include "network/addr/Address.h"
#include "network/addr/MacAddress.h"
#include "network/device/Config.h"
#include "network/device/DhcpPoolEntry.h"
#include "network/packet/Packet.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "util/Scheduler.h"

#include <stdexcept>

namespace kv::bench {

namespace {

struct DhcpCase {
    const char* network;
    const char* mask;
    const char* port;
    const char* excludedLow;
    const char* excludedHigh;
    bool offers;
};

// /8: all but the last 65,534 addresses excluded; /6: all but the last /16's;
// /1: every address excluded, so the search runs to the pool's end.
const DhcpCase kCases[] = {
    {"10.0.0.0", "255.0.0.0", "10.0.0.1", "10.0.0.1", "10.254.255.254", true},
    {"8.0.0.0", "252.0.0.0", "8.0.0.1", "8.0.0.1", "11.254.255.254", true},
    {"0.0.0.0", "128.0.0.0", "10.0.0.1", "0.0.0.0", "127.255.255.254", false},
};

}  // namespace

void dhcpDiscover(benchmark::State& state, int which)
{
    const DhcpCase& c = kCases[which];
    ManualScheduler scheduler;
    Scheduler::setInstance(&scheduler);
    {
        Network network;
        auto* router = static_cast<Router2600*>(network.add(std::make_unique<Router2600>()));
        NodeInterface* port = router->getInterface(QStringLiteral("F0/0"));
        port->getIPConfig().setIPAddress(Address(QString::fromLatin1(c.port)), Address(QString::fromLatin1(c.mask)));
        port->setShutdown(false);
        DhcpPoolEntry pool(QStringLiteral("BIG"));
        pool.setNetwork(Address(QString::fromLatin1(c.network)), Address(QString::fromLatin1(c.mask)));
        pool.setDefaultRouter(Address(QString::fromLatin1(c.port)));
        Config* store = router->getRunningConfig();
        store->getDhcpPools().insert(pool.getName(), pool);
        store->getDhcpExcluded().insert(QString::fromLatin1(c.excludedLow), Address(QString::fromLatin1(c.excludedHigh)));
        for (auto _ : state) {
            Packet discover(Packet::DHCP_DISCOVER, Address::ZERO_ADDRESS, Address::BROADCAST_ADDRESS);
            discover.setData(Packet::DHCP_DISCOVER, MacAddress(1, 2, 3));
            router->processDhcpRequest(discover, *port);
            const bool offered = discover.getData(Packet::DHCP_OFFER) != nullptr;
            if (offered != c.offers)
                state.SkipWithError("the pool answered otherwise than expected");
            // The same request each time: the lease just made is given back.
            store->getDhcpBindings().clear();
        }
        network.removeAllNodes();
    }
    Scheduler::setInstance(nullptr);
}

}  // namespace kv::bench
