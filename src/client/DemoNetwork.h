#pragma once

#include "network/Network.h"

#include <memory>

namespace kv {

// A small network to try the consoles on until networks can be drawn: a
// router, a switch and a host, the host and the router cabled to the switch.
std::unique_ptr<Network> makeDemoNetwork();

}  // namespace kv
