#pragma once

#include "network/NodeInterface.h"

namespace kv {

// A router's loopback port; routes test for it when they decide on a default route.
class LoopbackInterface : public NodeInterface {};

}  // namespace kv
