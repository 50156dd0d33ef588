#pragma once

#include <QString>

#include <memory>

namespace kv {

class Network;

// The network-file text that two linked programs exchange, each of its own
// network. What a peer receives is a read-only copy to look at: the text holds
// no network password, no assessment templates and no attachments.
class PeerNetworkText {
public:
    // Throws ConvertNetworkException. The network is left as it was.
    static QString write(Network& network);
    // The read-only copy of a peer's network, its timers stopped (the peer's
    // program runs the network). Throws BuildNetworkException.
    static std::unique_ptr<Network> read(const QString& text);
};

}  // namespace kv
