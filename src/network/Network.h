#pragma once

#include <QString>

namespace kv {

// The simulated network. So far only what packet events read of it.
class Network {
public:
    virtual ~Network() = default;
    // The network's name, with its file extension when it came from a file ("lab.pxm").
    virtual QString getName() const = 0;
};

}  // namespace kv
