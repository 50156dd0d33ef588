#pragma once

#include <benchmark/benchmark.h>

namespace kv::bench {

// Creates `count` devices of model `model` (index into benchModels) in a fresh
// network: heap bytes and CPU time per device.
void createDevices(benchmark::State& state, int model, int count);
// `seconds` of simulated time on a ring of `count` routers / a chain of `count`
// cabled 2950 switches: simulated seconds per CPU second.
void routerRing(benchmark::State& state, int count, int seconds);
void switchChain(benchmark::State& state, int count, int seconds);
// One typed line (enable, then disable) at a router console on a ring of `count` routers.
void typedLine(benchmark::State& state, int count);
// "show running-config" at a router console on a ring of `count` routers, every page of it.
void showLine(benchmark::State& state, int count);
// One pasted line of `bytes` characters at a router console, as a paste hands it over.
void pastedLine(benchmark::State& state, int bytes);
// An extended ping of `count` echoes at a router console, from its last
// answer to the prompt after its summary: CPU time, and how much the heap
// grew while the ping ran.
void pingRun(benchmark::State& state, long long count);
// A console scenario of a small routing lab (kvscenario's runner) over `seconds` of simulated time.
void routingScenario(benchmark::State& state, int seconds);
// One DHCP discover at a router whose large pool is mostly excluded (case
// `which`: a /8, a /6 and a /1 pool; the /1 has no free address at all).
void dhcpDiscover(benchmark::State& state, int which);
// `count` loopbacks, or sub-interfaces of a cabled port, typed with addresses at
// one router's console (kvscenario's runner): the whole run.
void typedPorts(benchmark::State& state, bool subInterfaces, int count);

}  // namespace kv::bench
