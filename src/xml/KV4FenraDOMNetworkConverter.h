#pragma once

#include "xml/NetworkFormat.h"

namespace kv {

// Writes a network as a version-4 document of the third edition. What the
// edition cannot hold is left out: a device of a later model goes with its
// cables (logged as a warning), later settings are dropped. A password that
// the edition's reader could not split back fails the conversion. It keeps no
// state between calls, so one writer may serve several threads.
class KV4FenraDOMNetworkConverter : public NetworkConverter {
public:
    KV4FenraDOMNetworkConverter() = default;
    std::unique_ptr<XmlElement> convertNetwork(const Network* network) override;
};

}  // namespace kv
