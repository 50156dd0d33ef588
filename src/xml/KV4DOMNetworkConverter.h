#pragma once

#include "xml/NetworkFormat.h"

namespace kv {

// Writes a network as a version-4 first-edition document. The dialect knows
// hosts, 2600 routers, 1900 and 2950 switches and the connector device, and
// fewer settings than the current format: a device it cannot hold is left
// out with its cables and a warning; a setting it cannot hold is left out.
// Every document it writes is one its reader takes. It keeps no state between
// calls, so saves on several threads may overlap.
class KV4DOMNetworkConverter : public NetworkConverter {
public:
    KV4DOMNetworkConverter() = default;
    std::unique_ptr<XmlElement> convertNetwork(const Network* network) override;
};

}  // namespace kv
