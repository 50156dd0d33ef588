#pragma once

#include "commands/show/ShowCommandBase.h"

namespace kv {

// The IS-IS and CLNS shows of the Altum router's privileged mode. They read the
// router's IS-IS process as it stands and never create one; a port, cable or
// neighbour the view needs but lacks (no system id, no cable, no address)
// leaves its line out.

// show isis database [detail] [l1|l2|level-1|level-2]: the LSP hold times are
// drawn from the simulation's one random source on every run.
class ShowIsisDatabaseCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIsisDatabaseCommand);
};

// show isis spf-log
class ShowIsisSpfLogCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIsisSpfLogCommand);
};

// show clns interface: also records a troubleshooting hint when CLNS is on
// and none of the four ports runs IS-IS.
class ShowClnsInterfaceCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowClnsInterfaceCommand);
};

// show clns is-neighbors
class ShowClnsIsNeighborsCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowClnsIsNeighborsCommand);
};

// show clns protocol
class ShowClnsProtocolCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowClnsProtocolCommand);
};

}  // namespace kv
