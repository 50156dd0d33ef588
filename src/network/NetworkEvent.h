#pragma once

#include <QString>

namespace kv {

class Network;
class Node;
class NodeInterface;

// What a network tells its listeners: the network, a device or a port changed,
// or a device was added or removed.
class NetworkEvent {
public:
    static constexpr int NETWORK_CHANGED = 1;
    static constexpr int DEVICE_ADDED = 2;
    static constexpr int DEVICE_CHANGED = 3;
    static constexpr int DEVICE_REMOVED = 4;
    static constexpr int INTERFACE_CHANGED = 7;

    // Each throws std::invalid_argument for a missing network, device or port,
    // or a device event type outside 2..4.
    explicit NetworkEvent(Network* network);
    NetworkEvent(Network* network, Node* device, int type);
    NetworkEvent(Network* network, NodeInterface* port);

    int getType() const { return eventType_; }
    NodeInterface* getPort() const { return port_; }
    Network* getNetwork() const { return network_; }
    Node* getDevice() const { return device_; }
    QString toString() const;

private:
    Network* network_;
    Node* device_ = nullptr;
    NodeInterface* port_ = nullptr;
    int eventType_;
};

// Follows a network's changes; notified synchronously, in registration order.
class NetworkListener {
public:
    virtual ~NetworkListener() = default;
    virtual void portChanged(const NetworkEvent& event) = 0;
    virtual void networkChanged(const NetworkEvent& event) = 0;
    virtual void deviceEvent(const NetworkEvent& event) = 0;
};

}  // namespace kv
