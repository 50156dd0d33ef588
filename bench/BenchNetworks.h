#pragma once

#include "network/Network.h"

#include <QString>

#include <cstddef>
#include <memory>
#include <vector>

namespace kv::bench {

// The device models a network can hold many of (the connector device is one per network).
struct BenchModel {
    const char* name;
    std::unique_ptr<Node> (*make)();
};
const std::vector<BenchModel>& benchModels();

// Adds a device as the topology editor does (2950-family switches build their spanning tree).
Node* addDevice(Network& network, const BenchModel& model);

// `count` 2600 routers in a ring: router i's F0/0 cabled to router i+1's F0/1,
// each link its own /24, every port up.
void buildRouterRing(Network& network, int count);
// `count` 2950 switches in a chain: switch i's F0/2 cabled to switch i+1's F0/1.
void buildSwitchChain(Network& network, int count);

// Bytes the heap holds right now.
std::size_t heapInUse();

}  // namespace kv::bench
