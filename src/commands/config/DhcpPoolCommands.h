#pragma once

#include "commands/config/ConfigurationCommand.h"

namespace kv {

// ip dhcp pool NAME: makes the pool when missing and enters its mode, whose
// data is the pool name as typed; the no form removes the pool.
KV_CONFIGURATION_COMMAND(IpDhcpPoolCommand);

// ip dhcp excluded-address LOW [HIGH]: keeps the range out of every pool,
// one range per low address; the no form removes exactly that range.
KV_CONFIGURATION_COMMAND(IpDhcpExcludedAddressCommand);

// The options of the pool the DHCP-pool mode names; each holds one value and
// the no form clears it.
KV_CONFIGURATION_COMMAND(DefaultRouterCommand);
KV_CONFIGURATION_COMMAND(DnsServerCommand);
KV_CONFIGURATION_COMMAND(DomainNameCommand);
KV_CONFIGURATION_COMMAND(NetbiosNameServerCommand);

// ip helper-address A on the session's port: DHCP requests arriving there
// are relayed to A. The no form without an address changes nothing and fails.
KV_CONFIGURATION_COMMAND(IpHelperAddressCommand);

}  // namespace kv
