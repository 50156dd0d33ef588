#pragma once

#include "network/routing/FloodReplay.h"

namespace kv {

enum class RoutingProtocol;

// A network-wide RIP, EIGRP or IGRP refresh (every router drops the protocol's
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
// where its distance is lower. One already passed in from another protocol
// (an OSPF route a router passed in from EIGRP) goes out marked by its own
// routers and this one, none of which takes it back. Another protocol's
// summary in a table travels on unsummarised, as an auto-summary does. OSPF,
// IGRP and IS-IS may run beside EIGRP (their processes take each update after
// EIGRP and only age the table), and a router may run OSPF, IGRP, IS-IS or the
// other of RIP and EIGRP instead of the protocol: its processes take the
// updates in, keep nothing and age the table. So does a further EIGRP process
// typed after the first, without statements or with statements covering none
// of its router's ports. A port no statement of its
// router covers sends nothing, and what arrives there goes unheard: the
// router only ages its table, as while a lab is typed.
//
// RIP and EIGRP on one router hand on each other's updates, as the router
// hands every update to each of its processes in turn, RIP first. An EIGRP
// update goes to RIP, which installs it as EIGRP would and hands what it took
// on at once by the ports RIP covers, in the same packet (its sender record,
// its Null0 for an auto-summary, no summary address); EIGRP then finds
// nothing left. A RIP update goes on by RIP's ports as ever; then each EIGRP
// process, and each IGRP process, hands on by the ports it covers every route
// of the update that RIP now holds as it came, through that port (heard
// again: a RIP route ages), as the table stands once RIP's own hand-on has
// run its course; IGRP leaves out the networks its own timer advertises.
//
// Routers on a switch take an update in the order of the switch's ports in
// the default VLAN (ports of other VLANs do not carry it), each handing on
// what it took before the next one hears it. A router on a stick (its port
// without an address of its own, sub-interfaces on it) sends its update
// untagged to its switch, where hosts alone hear it.
//
// EIGRP summary addresses are replayed: out of their port, in the updates of
// their own AS's process, they replace the
// routes of other major networks they cover, following the rest in key
// order; the sender holds each it sent, pointing at Null0 (unless a route of
// no routing protocol or a summary holds its key), and no router takes one
// of its own back. RIP's default-information originate is replayed: the
// router advertises its table's default route (a static default) with its
// statements. So is RIP's debug output: each router listened to lists its
// own update as each port's copy leaves and every update it hears, into its
// process's buffer in the exchange's order, once the replay commits (one
// given up on the way leaves the lines to the exchange alone).
//
// A secondary address adds a second subnet to its port, whose connected
// route goes out with the rest; the port still sends one update, from its
// primary address (the sender record, auto-summary and whether a statement
// covers the port all go by that address), and an addressed far end takes
// it whichever of the two subnets its address is on.
//
// A static route a loaded file keeps under another key than its own (its
// exit port's name added) goes out under its own key; should one come back
// to its router, which the exchange would install beside it, the replay
// gives the network to the exchange before it writes anything.
//
// Through a frame-relay switch (a router running no routing) an update goes
// as across a switch of one port, along the PVC of the sending port's first
// DLCI (its own or its first sub-interface's) to the router at its far end,
// meeting the checks the frames meet on the way in their order (framings, a
// clocking end without its clock rate, the switch's DCE type, routes and
// ports shut; the far router's own, then the DLCI it came on), each refusal
// a troubleshooting text. A port with sub-interfaces (and no address of its
// own) sends as its first, without auto-summary, and takes in what arrives
// at the port. A serial link that refuses what crosses it (framings that
// differ, CHAP unanswered, a far end clocking without its clock rate) refuses
// the update before it leaves, even an empty one, or where it arrives. Frame
// relay on a cable straight between two routers, no switch on it, carries it
// as any cable, once the sending port and the cable's first end have a DLCI
// to frame by (the IETF's framing needs none); without, it refuses the update
// before it leaves.
//
// It takes only networks whose exchange it reproduces exactly: a router of
// the protocol runs RIP in one version, or one EIGRP process with statements
// (a further one only of a higher AS, with no summary address of its own,
// and without statements or with statements that cover no port of its
// router and whose networks no table holds a route in: it sends nothing;
// or one more whose statements cover ports, on a router without RIP: each
// process takes only its own AS's updates, hands them on by its own ports
// and advertises in turn, summarised by its own AS's summary addresses, the
// other AS's routes it covers going out passed in by the router), beside
// which RIP may run under either version's flag
// or both (or have no process, a loaded file's, and hand nothing on); IS-IS
// beside RIP only where no update arrives at a port RIP covers (it takes in
// only what RIP hears, and hands that on with link-state records of its
// own; elsewhere it takes nothing and ages the table); OSPF beside RIP where
// each router it would hand RIP's routes on to runs OSPF alone or beside a
// RIP that does not run on the far port, by cable or along a frame-relay
// switch's PVC that carries it to them, and would learn nothing
// from the copy's link-state database (the copy goes out and is received,
// the peer's processes scanning their tables; a router without such a peer,
// or holding no area yet, sends nothing; one whose RIP runs on the far port
// takes the copy in as any RIP update where a plain cable carries it
// unsummarised and every OSPF router holds the same link-state records (the
// database riding on with what it hands on then adds nothing anywhere),
// and gives the refresh to the exchange elsewhere should a copy go there; a serial cable, or a
// PVC's way or far port, that refuses the copy refuses it as it refuses
// RIP's update, the texts its router's errors, the last refusal standing),
// or into a switch where
// each router runs no RIP (one copy for each OSPF router there with an area
// in common, each flooded to every device, merging no records), no
// area range, virtual link, border router at the peer or backbone peer of a
// router outside the backbone (OSPF's hand-on enters RIP's auto-summaries
// into its router's table by every port, a copy leaving there or not); and
// on a RIP router beside EIGRP no summary address on a port EIGRP hands RIP's
// routes on by (it would summarise them; elsewhere it only refuses its own
// key in RIP's updates); nothing else
// filters or changes an update (access lists, sub-interfaces other than a
// lone router on a stick's or a frame-relay port's (those with EIGRP summary
// addresses or RIP's debug lines, which name the port's address, too),
// a blocked port, sub-interfaces on frame relay straight between two
// routers or a second frame-relay switch on a PVC); a
// dead-route scan an update sets off would drop nothing; a route under
// another key than its own is a static one, its own key free in its table
// and next to the other in key order; and the update ports are addressed and cabled to
// addressed routers or hosts, or to a switch whose other ports lead to them.
// A port shut at the far end refuses the update there, and so does a
// router's or a host's port on a switch without its address (a lab being
// typed), which the replay records as the exchange does.
//
// IGRP is replayed as RIP is (split horizon on its own updates, a route
// heard again through the same port handed on unless its timer advertises
// it, an empty update not sent), never auto-summarised; a loopback's route
// its statements cover goes out as its classful network, and a route to one
// of the router's default networks goes out flagged a candidate; a passive port
// empties the update as it leaves, noted only where it held routes, and the
// process's debug lines are written as each port's copy leaves. RIP and
// EIGRP beside IGRP take its update before it, as the router hands it on:
// the first of them installs it as IGRP would and hands it on by its own
// ports in the same packet (its sender record; passive ports still judged by
// IGRP's processes, the update's own), then each after it, IGRP itself
// among them, hands on by its ports what it finds held as it came, RIP and
// IGRP leaving out the networks their timers advertise. A second IGRP
// process (of either AS order) takes each update after the first in the
// same way and advertises after it, a route learned under the other AS going
// out marked as passed in by the router (and by each router that passed it
// on so before, as AS follow AS along a line); an update then carries routes of
// both AS, each taken only by a receiver's process of its own AS, and a port
// passive for one process leaves out only that AS's routes. OSPF or IS-IS
// beside IGRP only where no update arrives at a port IGRP covers, as beside
// RIP. It takes a network whose IGRP routers each run one or two IGRP
// processes (each writing its own debug lines) and hold no EIGRP summary
// address, the other conditions as above.
// Anything else runs the exchange.
class DistanceVectorFlood : public FloodReplay, public FloodSwitch<DistanceVectorFlood> {
public:
    // RIP, EIGRP or IGRP; any other protocol is never admitted.
    DistanceVectorFlood(Network& network, RoutingProtocol protocol);

private:
    struct State;
};

}  // namespace kv
