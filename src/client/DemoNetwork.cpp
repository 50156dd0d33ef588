/*
 * Builds a ready-made three-device network, adding the devices first and then joining named ports
 * in pairs.
 */
#include "client/DemoNetwork.h"

#include "network/device/Host.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/port/NodePorts.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"

namespace kv {

namespace {

void cable(Node* a, const QString& portA, Node* b, const QString& portB)
{
    NodeInterface* pa = a->getRunningPorts()->getInterface(portA);
    NodeInterface* pb = b->getRunningPorts()->getInterface(portB);
    // A port name that either device lacks leaves the pair uncabled, and no error is reported.
    if (!pa || !pb)
        return;
    auto connection = pa->createConnection(a);
    connection->setDestination(b, pb);
    // Both ports hold the same connection object; setting it on one side alone would leave the
    // other end without a cable.
    pa->setConnection(connection);
    pb->setConnection(connection);
}

}  // namespace

std::unique_ptr<Network> makeDemoNetwork()
{
    auto network = std::make_unique<Network>();
    // The network takes over each device; the plain pointers serve only the cabling below.
    Node* router = network->add(std::make_unique<Router2600>());
    Node* sw = network->add(std::make_unique<Switch2950>());
    Node* host = network->add(std::make_unique<Host>());
    static_cast<Switch2950*>(sw)->buildSpanningTree();
    cable(host, QStringLiteral("E0/0"), sw, QStringLiteral("F0/1"));
    cable(router, QStringLiteral("F0/0"), sw, QStringLiteral("F0/2"));
    return network;
}

}  // namespace kv
