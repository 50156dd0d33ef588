#pragma once

#include "network/routing/FloodReplay.h"

namespace kv {

enum class RoutingProtocol;

// A network-wide RIP or EIGRP refresh (every router drops the protocol's
// routes; each, in the network's order, then advertises what its statements
// cover), computed in compact form and written at the end. It drops nothing
// first: it reads the tables as if the protocol's routes (those of its
// distance) were gone, and writes its own over them, renewing in place a
// returning route its table alone holds, replacing one anything else holds
// and removing what nothing brings back (FloodReplay::replaceTables); the
// routers outside it drop theirs as the exchange has them do.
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
// Passive ports are replayed: one passive for the sender's process empties
// the update as it leaves (RIP then sends nothing; EIGRP sends it empty, and
// it goes no further), and an EIGRP router's port passive for a process of
// the update's AS empties it as it arrives; each leaves its troubleshooting
// text. Routes of other protocols in the tables stand at their own
// distances: the protocol advertises those its statements cover as passed in
// by the router (which never takes them back) and puts its own over them
// where its distance is lower. OSPF may run beside EIGRP (its processes take
// each update after EIGRP and only age the table), and a router may run
// OSPF, or the other of RIP and EIGRP, instead of the protocol: its
// processes take the updates in, keep nothing and age the table. A port no
// statement of its router covers sends nothing, and what arrives there goes
// unheard: the router only ages its table, as while a lab is typed.
//
// It takes only networks whose exchange it reproduces exactly: a router of
// the protocol runs RIP in one version or one EIGRP process, and no RIP
// beside OSPF or EIGRP (each hands on the other's routes it takes); no
// router runs IGRP or IS-IS; nothing else filters or changes an update
// (access lists, summary addresses, summaries or routes passed in from
// another protocol already in a table, default-information originate,
// sub-interfaces, address translation, a blocked port, a serial framing
// mismatch or frame relay); a dead-route scan an
// update sets off would drop nothing; no debug output is listened to; and
// the update ports are addressed and cabled to addressed routers or hosts,
// or to a switch's port of the default VLAN with addressed hosts alone on
// its other ports. A port shut at the far end refuses the update there,
// which the replay records as the exchange does. Anything else runs the
// exchange.
class DistanceVectorFlood : public FloodReplay, public FloodSwitch<DistanceVectorFlood> {
public:
    // RIP or EIGRP; any other protocol is never admitted.
    DistanceVectorFlood(Network& network, RoutingProtocol protocol);

private:
    struct State;
};

}  // namespace kv
