#pragma once

namespace kv {

// Installs what a link between two programs does with whole networks: each
// side's network goes out as a read-only copy's text, the peer's copy opens in
// a topology window of its own, and unlinking closes it.
void installPeerNetworkCopies();

}  // namespace kv
