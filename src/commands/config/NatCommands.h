#pragma once

#include "commands/config/ConfigurationCommand.h"

namespace kv {

// A router's address translation: rules, pools and the ports' roles.

KV_CONFIGURATION_COMMAND(IpNatCommand);
KV_CONFIGURATION_COMMAND(IpNatPoolCommand);
KV_CONFIGURATION_COMMAND(IpNatInterfaceCommand);

}  // namespace kv
