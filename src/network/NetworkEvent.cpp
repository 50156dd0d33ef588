/*
 * Builds the events a network hands to its listeners and renders them as text. A null argument
 * makes the constructor throw, so network_ is set in every finished event, while device_ and port_
 * stay null unless the chosen constructor fills them. The event only borrows these pointers.
 */
#include "network/NetworkEvent.h"

#include "network/Network.h"
#include "network/device/Node.h"
#include "network/port/NodeInterface.h"

#include <stdexcept>

namespace kv {

namespace {
Network* requireNetwork(Network* network)
{
    // Called from the initialiser lists, so toString() can use network_ without a check.
    if (!network)
        throw std::invalid_argument("Network can not be null.");
    return network;
}
}  // namespace

NetworkEvent::NetworkEvent(Network* network) : network_(requireNetwork(network)), eventType_(NETWORK_CHANGED) {}

NetworkEvent::NetworkEvent(Network* network, Node* device, int type)
    : network_(requireNetwork(network)), device_(device), eventType_(type)
{
    if (!device)
        throw std::invalid_argument("Device can not be null.");
    // Accepts 2 to 4 only; the other two constructors set 1 and 7 themselves.
    if (type < DEVICE_ADDED || type > DEVICE_REMOVED)
        throw std::invalid_argument(
            (QStringLiteral("Event type(") + QString::number(type) + QStringLiteral(") is invalid.")).toStdString());
}

NetworkEvent::NetworkEvent(Network* network, NodeInterface* port)
    : network_(requireNetwork(network)), port_(port), eventType_(INTERFACE_CHANGED)
{
    if (!port)
        throw std::invalid_argument("Port can not be null.");
    // The port supplies the device, so its null check has to come first.
    device_ = port->getNode();
}

QString NetworkEvent::toString() const
{
    QString device = QStringLiteral("null");
    if (device_)
        device = device_->getType().trimmed() + QLatin1Char(' ') + device_->getId().value_or(QStringLiteral("null"));
    return QStringLiteral("NetworkEvent [ type=") + QString::number(eventType_) + QStringLiteral(", network=")
        + network_->toString() + QStringLiteral(", device=") + device + QStringLiteral(", port=")
        + (port_ ? port_->getName().trimmed() : QStringLiteral("null")) + QStringLiteral(" ]");
}

}  // namespace kv
