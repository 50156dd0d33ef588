#pragma once

#include "network/routing/FloodReplay.h"

namespace kv {

enum class RoutingProtocol;

// The broadcast half of a network-wide RIP or EIGRP refresh (every router has
// dropped the protocol's routes; each, in the network's order, now advertises
// what its statements cover), computed in compact form and written at the end.
//
// The update exchange delivers depth first: a router takes in an update,
// installs what improved its table and hands that on at once out of its other
// update ports; RIP also hands on a route heard again at its metric through
// the same port when its own timer would not tell it, and leaves out of its
// own advertisements, on each port, what it learned through that port. This
// replays the same deliveries in the same order over small integers and
// leaves what the exchange leaves: the same routes (metrics, ports, senders,
// time stamps, equal paths decided alike), sender records, troubleshooting
// texts and packet events. Auto-summaries are replayed with the rest, the
// classful summary a router enters into its own table as it first sends one
// included.
//
// It takes only networks whose exchange it reproduces exactly: every router
// that runs a routing protocol runs this one alone (RIP in one version, or
// one EIGRP process), nothing filters or changes an update (passive ports,
// access lists, summary addresses, routes of other protocols or passed on
// from them, default-information originate, sub-interfaces, address
// translation, a blocked port, a serial framing mismatch or frame relay, a
// statement repeated within one classful network, an update port no
// statement of its router covers), no debug output is
// listened to, and the update ports are addressed and cabled to addressed
// routers or hosts, or to a switch's port of the default VLAN with addressed
// hosts alone on its other ports. A port shut at the far end refuses the update there, which
// the replay records as the exchange does. Anything else runs the exchange.
class DistanceVectorFlood : public FloodReplay, public FloodSwitch<DistanceVectorFlood> {
public:
    // RIP or EIGRP; any other protocol is never admitted.
    DistanceVectorFlood(Network& network, RoutingProtocol protocol);

private:
    struct State;
};

}  // namespace kv
