#pragma once

#include "xml/NetworkFormat.h"
#include "xml/XmlDocument.h"

namespace kv {

// Reads a current-version network document: validates the whole file first,
// then builds a new network. A failure anywhere discards the partly built
// network; the caller keeps its own. It keeps no state between calls.
class KV5DOMNetworkBuilder : public NetworkBuilder {
public:
    // The router settings held back while a router is read and applied once its
    // ports are in place, in this order.
    static const QStringList routerDelayedParmAry;

    KV5DOMNetworkBuilder() = default;
    using NetworkBuilder::buildNetwork;
    std::unique_ptr<Network> buildNetwork(const QByteArray& source) override;
    // Builds from an already validated document.
    static std::unique_ptr<Network> buildNetworkFromDocument(const XmlNode& root);
};

}  // namespace kv
