#pragma once

#include <QString>

namespace kv {

// The base of every port. So far only what addresses, routes and packets need
// of it; the port classes with their transmit and receive path build on this.
class NodeInterface {
public:
    virtual ~NodeInterface() = default;
    // Short name: "F0/0", "S0/1", "LOOPBACK/0".
    virtual QString getName() const = 0;
    // Announces a setting change of the port to its device and network.
    virtual void notifyNetworkChanged() = 0;
};

}  // namespace kv
