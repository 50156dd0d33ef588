#pragma once

#include "network/routing/FloodReplay.h"

namespace kv {

class RipProtocol;

// A RIP router's periodic update on a converged network, without the exchange.
//
// There every route an update lists is one its neighbours hold already, at
// the same or a better metric, so the exchange only clones the table per port,
// clones it again at each neighbour and compares: what it leaves is the packet
// events, the sender records, each neighbour's dead-route scan and the time
// stamps of the routes heard again at the same metric through the same port.
// A refreshed route the neighbour does not advertise on its own timer travels
// on along the learned-from tree, as it does in the exchange. This walks the
// table once per port in place, looks each route up at the neighbours, and
// where nothing else would happen leaves exactly that.
//
// It takes only updates whose exchange it reproduces exactly: cables from
// addressed ports to routers or hosts with nothing on the way that filters an
// update (as FloodReplay::plainCable has it, passive ports apart), or to a 2950
// whose ports of the default VLAN lead to such routers and hosts, which take
// the update in the switch's port order, each handing on what it took before
// the next hears it (a switch with an address floods it nowhere), or through
// a frame-relay switch to the router at the circuit's far end, each step of
// the way refusing it as its frames meet it (FloodReplay::frameWay), or
// over frame relay straight to another router, a cable once the frames have
// their DLCI (FloodReplay::framedStraight; without one the port sends
// nothing, with the exchange's text). A frame-relay port with sub-interfaces, at either end, sends as its first
// (its DLCI, its sender record, no auto-summary: the port has no address of
// its own) and hears by any of them; where none has its address the far port
// refuses the update as a bare one does. A passive
// port empties the update on its way out, which a troubleshooting text
// records; RIP hears on a passive port all the same. A port no statement
// covers sends nothing; a neighbour whose RIP does not run on the arrival port
// only ages its table. The ways a half-typed lab refuses an update are
// recorded with the exchange's texts and events: a far port without its
// address or mask, or shut down (on a switch too); serial framings that differ or a CHAP
// challenge nobody answers (nothing leaves); a clocking far end without its
// clock rate (the update leaves, nothing arrives). A host drops the update.
// `debug ip rip` writes the sender's lines as each port's copy leaves and each
// receiver's of what it heard. An update that lists nothing sends nothing. A
// neighbour's other routing processes take the update after RIP, each with
// its own dead-route scan, once RIP's own hand-on has run its course. EIGRP
// hands on every refresh RIP stamped there, out of the ports it covers, as a
// RIP update with its own sender records, whatever RIP's timer tells; IGRP
// alike, but what its own timer tells; OSPF alike, but only to routers that
// run OSPF, so one without such a neighbour sends nothing; into a switch,
// one copy for each such router there, each flooded to every device, the
// routers there running OSPF alone or nothing and only scanning their
// tables (a copy merges no records behind a switch). The copy to an
// OSPF peer (by cable, or along a frame-relay switch's PVC) carries the
// router's link-state database filtered for it: a peer that runs OSPF alone
// hears nothing of its routes, and each of its processes scans its table and
// merges the database; one that runs RIP too takes it in as any RIP update,
// the database riding on with what it hands on, merged wherever OSPF runs.
// Every merge must add nothing (a border router, virtual links, area ranges,
// areas taken differently, sub-interfaces on the PVC or a way that refuses
// the copy are left to the exchange). A neighbour's EIGRP summary addresses
// take back nothing of their own keys. An OSPF peer that runs IS-IS, or
// EIGRP or IGRP without RIP, a switch whose routers would take a hand-on, one EIGRP
// would summarise (a summary address on its port covering a route from
// outside the port's major network), and what IS-IS would pass on of such a
// refresh are left to the exchange, as are other VLANs, switches beyond a
// switch and sub-interfaces beside a port's own address or its EIGRP summary
// addresses. Anything else, and every update that would change a table,
// runs the exchange.
class RipRefresh : public FloodReplay, public FloodSwitch<RipRefresh> {
public:
    // The update of `process` at its periodic tick, after its own dead-route
    // scan; false, with nothing changed, where the exchange must run.
    static bool refresh(RipProtocol& process);

    RipRefresh() = delete;

private:
    struct Walk;
};

}  // namespace kv
