/*
 * Builds the networks that the benchmarks measure, from a table of device models and two cabled
 * layouts, a router ring and a switch chain. Both layouts create all devices through addDevice
 * first and then cable neighbours by index. The network owns the devices, and the pointers
 * returned are borrowed.
 */
#include "BenchNetworks.h"

#include "BenchCable.h"

#include "network/addr/Address.h"
#include "network/device/Host.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"

#include <malloc.h>

namespace kv::bench {

namespace {

// Gives each model's constructor the same plain function type, so that the table can hold it as a
// pointer.
template <class T>
std::unique_ptr<Node> make()
{
    return std::make_unique<T>();
}

void up(Node& device, const QString& port, const QString& address)
{
    NodeInterface* p = device.getInterface(port);
    p->getIPConfig().setIPAddress(Address(address), Address(QStringLiteral("255.255.255.0")));
    p->setShutdown(false);
}

}  // namespace

const std::vector<BenchModel>& benchModels()
{
    // The order matters: the ring takes the first row, the chain takes row 3 (switch2950), and
    // createDevices is given an index.
    static const std::vector<BenchModel> models{
        {"router2600", make<Router2600>}, {"router3200", make<Router3200>}, {"switch1900", make<Switch1900>},
        {"switch2950", make<Switch2950>}, {"switch3550", make<Switch3550>}, {"switch4000", make<Switch4000>},
        {"host", make<Host>},             {"wirelesshost", make<WirelessHost>},
    };
    return models;
}

Node* addDevice(Network& network, const BenchModel& model)
{
    Node* added = network.add(model.make());
    // The cast yields null for models outside the 2950 family, which skip this step.
    if (auto* family = dynamic_cast<Switch2950*>(added))
        family->buildSpanningTree();
    return added;
}

void buildRouterRing(Network& network, int count)
{
    std::vector<Node*> routers;
    for (int i = 0; i < count; ++i)
        routers.push_back(addDevice(network, benchModels().front()));
    for (int i = 0; i < count; ++i) {
        Node& a = *routers[i];
        Node& b = *routers[(i + 1) % count];
        const QString net = QStringLiteral("10.%1.%2.").arg(i / 256).arg(i % 256);
        up(a, QStringLiteral("F0/0"), net + QStringLiteral("1"));
        up(b, QStringLiteral("F0/1"), net + QStringLiteral("2"));
        cable(a, QStringLiteral("F0/0"), b, QStringLiteral("F0/1"));
    }
}

void buildSwitchChain(Network& network, int count)
{
    std::vector<Node*> switches;
    for (int i = 0; i < count; ++i)
        switches.push_back(addDevice(network, benchModels().at(3)));
    // One cable fewer than switches, and none for a count of 0 or 1.
    for (int i = 0; i + 1 < count; ++i)
        cable(*switches[i], QStringLiteral("F0/2"), *switches[i + 1], QStringLiteral("F0/1"));
}

std::size_t heapInUse() { return mallinfo2().uordblks; }

}  // namespace kv::bench
