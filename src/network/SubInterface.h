#pragma once

#include <QString>

namespace kv {

// A logical sub-interface of a port (F0/0.1, S0/0.102). So far only what its
// address configuration needs of it.
class SubInterface {
public:
    virtual ~SubInterface() = default;
    virtual QString getName() const = 0;
    virtual void notifyNetworkChanged() = 0;
};

}  // namespace kv
