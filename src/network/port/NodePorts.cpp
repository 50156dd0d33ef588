/*
 * Keeps a device's ports in one owning vector and, beside it, a list in port order, a hash by name
 * and the set of ports with OSPF keys. A port enters all of them through add and leaves all of
 * them through take, so the four must be changed together. Between those two calls keysChanged
 * keeps the key set current.
 */
#include "network/port/NodePorts.h"

#include "network/port/LoopbackInterface.h"
#include "network/device/Node.h"
#include "network/port/NodeInterface.h"

#include <map>

namespace kv {

std::unique_ptr<NodePorts> NodePorts::clone() const
{
    auto copy = std::make_unique<NodePorts>();
    for (NodeInterface* port : list_)
        copy->add(port->clone());
    return copy;
}

Node* NodePorts::getNode() const
{
    return list_.isEmpty() ? nullptr : list_.first()->getNode();
}

QList<LoopbackInterface*> NodePorts::getLoopbackInterfaces() const
{
    std::map<qint64, LoopbackInterface*> byNumber;
    for (NodeInterface* port : list_) {
        if (auto* loopback = dynamic_cast<LoopbackInterface*>(port))
            byNumber[loopback->getId()] = loopback;
    }
    QList<LoopbackInterface*> out;
    for (const auto& [id, loopback] : byNumber)
        out << loopback;
    return out;
}

NodeInterface* NodePorts::getInterface(const QString& name) const
{
    return byName_.value(name);
}

// Compares primary addresses only. Ports without one are skipped, and the first match in port
// order wins.
NodeInterface* NodePorts::getInterface(const Address& address) const
{
    for (NodeInterface* port : list_) {
        const auto& a = port->getIPConfig().getIPAddress();
        if (a && *a == address)
            return port;
    }
    return nullptr;
}

bool NodePorts::add(std::unique_ptr<NodeInterface> port)
{
    if (!port || getInterface(port->getName()))
        return false;
    NodeInterface* raw = port.get();
    ports_.push_back(std::move(port));
    list_.append(raw);
    byName_.insert(raw->getName(), raw);
    // Set before keysChanged, which records keys the port already holds on arrival; later changes
    // reach the list through this pointer.
    raw->holder_ = this;
    keysChanged(raw);
    if (raw->getNode())
        raw->getNode()->notifyNetworkChanged();
    return true;
}

void NodePorts::keysChanged(const NodeInterface* port)
{
    if (port->getOspfAuthenticationKeys().empty())
        keyed_.remove(port);
    else
        keyed_.insert(port);
}

std::unique_ptr<NodeInterface> NodePorts::take(NodeInterface* port)
{
    for (auto it = ports_.begin(); it != ports_.end(); ++it) {
        if (it->get() == port) {
            // Moved out before the erase, which would otherwise destroy the port that the lines
            // below still use.
            std::unique_ptr<NodeInterface> out = std::move(*it);
            ports_.erase(it);
            list_.removeOne(port);
            byName_.remove(port->getName());
            keyed_.remove(port);
            port->holder_ = nullptr;
            return out;
        }
    }
    return nullptr;
}

}  // namespace kv
