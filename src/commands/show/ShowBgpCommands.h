#pragma once

#include "commands/show/ShowCommandBase.h"

namespace kv {

// The BGP shows. Without a BGP process each answers "% BGP not active"; with
// an empty table (the BGP table, or the neighbour table for the other two) a
// line of one blank. The typed words are not read.

// show ip bgp: one line per BGP table route. Each line makes one simulated TCP
// request to its next hop to tell internal routes from external ones.
class ShowIpBgpCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpBgpCommand);
};

// show ip bgp summary: one line per neighbour statement.
class ShowIpBgpSummaryCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpBgpSummaryCommand);
};

// show ip bgp neighbors: one block per neighbour statement.
class ShowIpBgpNeighborCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpBgpNeighborCommand);
};

}  // namespace kv
