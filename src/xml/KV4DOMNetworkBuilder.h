#pragma once

#include "xml/NetworkFormat.h"

#include <QStringList>

namespace kv {

// Reads a version-4 network file of the first edition: validates the whole
// file against the built-in first-edition schema, then builds a new network
// through the element walk the current reader uses, by this dialect's rules.
// It keeps no state between calls, so loads on several threads may overlap.
class KV4DOMNetworkBuilder : public NetworkBuilder {
public:
    // The router run flags held back while a router is read and applied once
    // it is in the network, in this order.
    static const QStringList routerDelayedParmAry;

    KV4DOMNetworkBuilder() = default;
    using NetworkBuilder::buildNetwork;
    std::unique_ptr<Network> buildNetwork(const QByteArray& source) override;
};

}  // namespace kv
