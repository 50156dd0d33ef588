#pragma once

class QObject;

namespace kv {

// Installs what a link between two programs does with whole networks: each
// side's network goes out as a read-only copy's text, the peer's copy opens in
// a topology window of its own, and unlinking closes it. And, while a request
// to a peer waits, the windows of the network it was made for hold the user's
// input until it ends; every other window answers.
void installPeerNetworkCopies();
// Whether the user's input to a window (or its focused widget) waits for the
// peer: the window shows a network, or belongs to one that does, whose
// request waits; the work that waits must not see that network changed or closed.
bool inputWaitsForPeer(QObject* target);

}  // namespace kv
