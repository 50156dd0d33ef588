#pragma once

#include "commands/show/ShowCommandBase.h"

namespace kv {

// The OSPF shows. They read the router's processes, its link-state database and
// the cabling at the moment they run, and create or register nothing: a
// process number that names no process is answered, never made.

// show ip ospf [process]
class ShowIpOspfCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpOspfCommand);
};

// show ip ospf interface [fastethernet0/n | fastethernet 0/n]
class ShowIpOspfInterfaceCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpOspfInterfaceCommand);
};

// show ip ospf neighbor [detail]: the neighbours come from the cabling, not
// from the link-state database.
class ShowIpOspfNeighborCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpOspfNeighborCommand);
};

// show ip ospf database
class ShowIpOspfDatabaseCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpOspfDatabaseCommand);
};

// show ip ospf border-routers
class ShowIpOspfBorderRoutersCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpOspfBorderRoutersCommand);
};

// show ip ospf virtual-links
class ShowIpOspfVirtualLinksCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpOspfVirtualLinksCommand);
};

}  // namespace kv
