#pragma once

#include "commands/config/ConfigurationCommand.h"

namespace kv {

// ip dhcp pool NAME: makes the pool when missing and enters its mode, whose
// data is the pool name as typed; the no form removes the pool.
KV_CONFIGURATION_COMMAND(IpDhcpPoolCommand);

}  // namespace kv
