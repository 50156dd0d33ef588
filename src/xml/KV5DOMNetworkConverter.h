#pragma once

#include "xml/NetworkFormat.h"

namespace kv {

// Writes a network as a current-version network document. It keeps no state
// between calls (the cables met while the devices are written live in the call).
class KV5DOMNetworkConverter : public NetworkConverter {
public:
    KV5DOMNetworkConverter() = default;
    std::unique_ptr<XmlElement> convertNetwork(const Network* network) override;
};

}  // namespace kv
