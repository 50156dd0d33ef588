#pragma once

#include "commands/show/ShowCommandBase.h"

namespace kv {

// The EIGRP shows of the router's privileged mode. Each prints nothing while
// EIGRP does not run, and reads the processes and the routing table without
// creating or registering anything. A trailing word that reads as a decimal
// number names one autonomous system; any other word means all of them.

// show ip eigrp neighbors
class ShowIpEigrpNeighborsCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpEigrpNeighborsCommand);
};

// show ip eigrp topology, topology all-links and topology A.B.C.D
class ShowIpEigrpTopologyCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpEigrpTopologyCommand);
};

// show ip eigrp traffic: the counters are drawn from the simulation's one
// random source on every run.
class ShowIpEigrpTrafficCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpEigrpTrafficCommand);
};

// show ip eigrp events
class ShowIpEigrpEventsCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpEigrpEventsCommand);
};

}  // namespace kv
