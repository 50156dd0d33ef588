#pragma once

#include "commands/config/ConfigurationCommand.h"

namespace kv {

// ip hello-interval | hold-time | bandwidth-percent eigrp AS VALUE on a
// router port: the value belongs to the EIGRP process of that AS (made when
// missing), so it holds for every port of the process. The no forms restore
// the process defaults.
KV_CONFIGURATION_COMMAND(IpHelloIntervalCommand);
KV_CONFIGURATION_COMMAND(IpHoldTimeCommand);
KV_CONFIGURATION_COMMAND(IpBandwidthPercentCommand);

// neighbor ADDRESS remote-as AS of the BGP process (made with the mode's AS
// when the router has none).
KV_CONFIGURATION_COMMAND(NeighborCommand);
// aggregate-address ADDRESS MASK: an aggregate statement of the BGP process.
KV_CONFIGURATION_COMMAND(AggregateAddressCommand);
// synchronization of the BGP process.
KV_CONFIGURATION_COMMAND(SynchronizationCommand);

// net NET of the IS-IS process; a NET that is refused changes nothing.
KV_CONFIGURATION_COMMAND(NetCommand);
// is-type level-1 | level-1-2 | level-2-only of the IS-IS process.
KV_CONFIGURATION_COMMAND(IsTypeCommand);

}  // namespace kv
