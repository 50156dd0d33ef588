#pragma once

#include "network/Node.h"

#include <QMap>

#include <optional>

namespace kv {

// The router base. So far only what the OSPF link-state database and its XML form
// read of the router that owns it.
class Router : public Node {
public:
    // Area number to stub setting: true stub, false totally stubby, no value NSSA.
    using OspfStubMap = QMap<qint64, std::optional<bool>>;

    // The live stub-area table of the running configuration.
    virtual OspfStubMap& getOspfStubs() = 0;
};

}  // namespace kv
