#pragma once

#include "network/routing/FloodReplay.h"

namespace kv {

class IsisProtocol;

// A network-wide IS-IS refresh (every router drops its IS-IS routes and its
// link-state database; each, in the network's order, then advertises its
// table), computed in compact form and written at the end. It reads the tables
// and databases as the drop would leave them and replaces them as it writes:
// most routes and records come back as they were, and a route this table alone
// holds is renewed in place; routers that end with the same records share one
// database, written once. The routers outside the replay drop theirs.
//
// The update exchange delivers depth first: a router takes in an update, hands
// on at once what improved its table, and only then merges the database the
// update carried, as the sender held it when it sent. This replays the same
// deliveries in the same order over small integers and bit sets, then leaves
// what the exchange leaves: the same routes (levels, the default route of a
// level-1-2 exit, equal paths decided alike), sender records, link-state
// databases, refusals and packet events.
//
// It takes only networks whose exchange it reproduces exactly: no other
// routing protocol on a router that runs IS-IS, save RIP, EIGRP and IGRP
// processes. The first of those takes each update before IS-IS, with its
// plain install, so IS-IS finds nothing left to hand on: the router keeps
// what improved its table, and that process hands it on, in the IS-IS update,
// out of the running ports it covers, each a cable to a router without IS-IS
// or OSPF, which can take none of it and only scans for aged routes (a lab of
// two protocols; or no port at all, as while `router rip` waits for its
// `network`), or to an IS-IS router, where it is a delivery of its own,
// adjacent or not, carrying the database of the update it came from (a
// process beside IS-IS there takes it first in turn); a copy its way
// refuses leaves its reasons among the troubleshooting texts, and only
// IS-IS's passive ports stop it. One OSPF process alone beside IS-IS takes
// each update so too (a border router of a redistribution lab, or a router
// of a lab moving between the two, in one area, no range, virtual link or
// summary in its table): it hands what it took on to the OSPF routers at its ports' far
// ends by cable or frame relay straight between them, each running OSPF
// alone, or beside IS-IS as it does, whose copy of its database, filtered
// for them, adds nothing to theirs; nothing leaves a passive port, the port
// the update came in by, a port into a switch that reaches no OSPF router,
// or for a neighbour without OSPF or an area in common (as while either
// process waits for its statements); a copy its way refuses (the far port
// not yet addressed or up) is recorded as a refused IS-IS update is, its
// reasons the sender's errors where it is the last refused. Such a copy to
// an IS-IS router is a delivery there, carrying the
// IS-IS database of the update it came from: its OSPF takes it first in
// turn and hands on what it took. An OSPF route stands in the table as a RIP
// one does, and so does one another router passed into another protocol (IS-IS
// never sends it). Such a plain install takes the level-1 default route a
// level-1-2 router's IS-IS refuses. Further: router-to-router cables, and
// serial ports through one frame-relay switch, the update going along the
// PVC of the port's first DLCI to the router at its far end (each switch
// port an event; the switch's checks, then the far port's of the packet as
// the switch's port sent it, then the DLCI it came on), and frame relay on a
// cable straight between two routers, a cable once the sending port and the
// cable's first end have a DLCI to frame by (without, nothing leaves the
// port); nothing on a path
// that filters an update (passive ports, sub-interfaces, a blocked port,
// a summary, a route of another protocol or one passed on
// from one, save a RIP, IGRP or EIGRP route of a router beside IS-IS that no
// IS-IS route can replace, two ports with one address). The ways a half-typed
// lab refuses an update are recorded as the exchange records them, events and
// the sender's errors alike: framings that differ, CHAP unanswered, a sending
// port without an address, a clocking far end without its rate, a far port
// without an address or shut down, and each step of a PVC not yet switched.
// Anything else runs the exchange.
class IsisFlood : public FloodReplay, public FloodSwitch<IsisFlood> {
public:
    explicit IsisFlood(Network& network);

    // One router's periodic update where it improves no neighbour's table (a
    // converged network): the events, refreshed time stamps, sender records,
    // refusals and database merges the exchange leaves, without copying the
    // routes; each neighbour's table is walked once beside the listed routes.
    // IS-IS debugging writes from its own timers and changes nothing here; an
    // update that lists nothing, or of a router no longer running IS-IS or
    // left without a NET, sends nothing. A level-1-2 neighbour refuses the
    // level-1 default route its area's routers send back to it. False, with
    // nothing changed, where the update would change a table or meets
    // anything the replay does not reproduce (a protocol beside IS-IS on the
    // router or a neighbour, a frame-relay sub-interface).
    static bool refresh(IsisProtocol& process);

private:
    static bool reachedEnd(NodeInterface* port, NodeInterface*& far, std::optional<FrameWay>& frame);
    struct State;
};

}  // namespace kv
