#pragma once

#include "network/addr/Address.h"

#include <QString>

#include <optional>

namespace kv {

class NodeInterface;
class SubInterface;

// Address, subnet mask and default gateway of one port or sub-interface. It refers
// to its owner (not owned) and tells it about every change made through a setter.
class IPConfig {
public:
    // No owner: a configuration that travels as a value (routes' senders, DHCP offers).
    IPConfig() = default;
    explicit IPConfig(NodeInterface* port) : port_(port) {}
    explicit IPConfig(SubInterface* subInterface) : subInterface_(subInterface) {}
    // These two set the values without notifying anyone.
    IPConfig(const std::optional<Address>& address, NodeInterface* port) : ipAddress_(address), port_(port) {}
    IPConfig(const std::optional<Address>& address, const std::optional<Address>& mask, NodeInterface* port)
        : ipAddress_(address), subnetMask_(mask), port_(port)
    {
    }

    const std::optional<Address>& getIPAddress() const { return ipAddress_; }
    const std::optional<Address>& getSubnetMask() const { return subnetMask_; }
    const std::optional<Address>& getDefaultGateway() const { return defaultGateway_; }
    NodeInterface* getPort() const { return port_; }
    SubInterface* getSubInterface() const { return subInterface_; }

    void setIPAddress(const std::optional<Address>& address);
    // Stores both and notifies once.
    void setIPAddress(const std::optional<Address>& address, const std::optional<Address>& mask);
    void setSubnetMask(const std::optional<Address>& mask);
    void setDefaultGateway(const std::optional<Address>& gateway);
    void setPort(NodeInterface* port) { port_ = port; }
    void setSubInterface(SubInterface* subInterface) { subInterface_ = subInterface; }

    bool addressEquals(const Address& address, const Address& mask) const;

    // Same owner (port first, else sub-interface) and values; the owner is not told.
    IPConfig clone() const;
    QString toString() const;

private:
    void notifyOwner();

    std::optional<Address> ipAddress_;
    std::optional<Address> subnetMask_;
    std::optional<Address> defaultGateway_;
    NodeInterface* port_ = nullptr;
    SubInterface* subInterface_ = nullptr;
};

}  // namespace kv
