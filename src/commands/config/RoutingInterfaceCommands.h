#pragma once

#include "commands/config/ConfigurationCommand.h"

namespace kv {

// ip ospf ... of the session's port; the settings belong to the port, so they
// may be made before any OSPF process. The no forms restore the defaults.
KV_CONFIGURATION_COMMAND(IpOspfHelloIntervalCommand);
KV_CONFIGURATION_COMMAND(IpOspfDeadIntervalCommand);
KV_CONFIGURATION_COMMAND(IpOspfCostCommand);
KV_CONFIGURATION_COMMAND(IpOspfRetransmitIntervalCommand);
KV_CONFIGURATION_COMMAND(IpOspfTransmitDelayCommand);
KV_CONFIGURATION_COMMAND(IpOspfPriorityCommand);
// The simple password key, entry 0 of the port's key table (8 characters).
KV_CONFIGURATION_COMMAND(IpOspfAuthenticationKeyCommand);
// A numbered message-digest key (16 characters); an existing number must be
// removed before it is set again.
KV_CONFIGURATION_COMMAND(IpOspfMD5KeyCommand);
// ip ospf authentication [message-digest | null]: the port's kind follows its
// keys; null and the no form drop the simple key.
KV_CONFIGURATION_COMMAND(IpOspfAuthenticationCommand);

// ip summary-address eigrp AS A M on the session's port.
KV_CONFIGURATION_COMMAND(IpSummaryAddressCommand);
// ip router isis: IS-IS on the session's port, which needs an address.
KV_CONFIGURATION_COMMAND(IpRouterIsisCommand);
// isis priority N [level-1 | level-2] of the session's port.
KV_CONFIGURATION_COMMAND(IsisPriorityCommand);

}  // namespace kv
