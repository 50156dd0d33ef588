/*
 * Keeps a network and a table of shown cables in step while devices come and go. Adding checks the
 * connector limit, then gives the device to the network; removing hides its cables, then hands the
 * device back. Attachments go straight to the network, which is held by reference and must outlive
 * the board.
 */
#include "network/topology/DeviceBoard.h"

#include "network/Network.h"
#include "network/device/Node.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/switch/Switch2950.h"
#include "util/ApplicationManager.h"

#include <algorithm>

namespace kv {

bool NetworkBoard::acceptsDevice(const Network& network, const Node& device)
{
    const bool connector = device.getModel() == NodeModel::Confluo;
    if (!connector)
        return true;
    const QList<Node*>& nodes = network.getNodes();
    // Counts the connectors already held; addDevice asks before adding, so the new one is not
    // among them.
    const auto count = std::count_if(nodes.cbegin(), nodes.cend(),
                                     [](const Node* n) { return n->getModel() == NodeModel::Confluo; });
    return !ApplicationManager::isDeviceLimitMet(true, static_cast<int>(count));
}

Node* NetworkBoard::addDevice(std::unique_ptr<Node>& device)
{
    // The check comes before the move, so a refused device is still owned by the caller.
    if (!device || !acceptsDevice(network_, *device))
        return nullptr;
    Node* added = network_.add(std::move(device));
    // As the canvas does: a 2950-family switch builds its spanning tree once in a network.
    if (auto* family = dynamic_cast<Switch2950*>(added))
        family->buildSpanningTree();
    return added;
}

std::unique_ptr<Node> NetworkBoard::removeDevice(Node* device)
{
    if (!device)
        return nullptr;
    // Cables are hidden before the removal, which cuts them: afterwards the ports would no longer
    // lead to them.
    for (NodeInterface* port : device->getConnectedInterfaces())
        hideCable(port->getConnection());
    return network_.remove(device);
}

bool NetworkBoard::showsDevice(const Node* device) const
{
    return device && network_.getNodes().contains(const_cast<Node*>(device));
}

void NetworkBoard::showCable(const std::shared_ptr<Connection>& cable)
{
    if (cable && !cables_.contains(cable))
        cables_ << cable;
}

void NetworkBoard::hideCable(const std::shared_ptr<Connection>& cable)
{
    cables_.removeAll(cable);
}

void NetworkBoard::addAttachment(const Attachment& attachment)
{
    network_.addAttachment(attachment);
}

void NetworkBoard::removeAttachment(const Attachment& attachment)
{
    network_.remove(attachment);
}

}  // namespace kv
