#pragma once

#include "network/routing/FloodReplay.h"

namespace kv {

// A network-wide OSPF refresh (every router drops its OSPF routes; then each,
// in the network's order, advertises its table), computed in compact form
// over the tables read without their OSPF routes, and written at the end in
// their place: a route that comes back is renewed where it stands.
//
// The update exchange it stands for delivers depth first: a router takes in
// an update and at once hands on what improved its table, so a route is
// improved many times before it settles, and which of two equal paths wins,
// and which routers a link-state record reaches, follow from that order. This
// replays the same deliveries in the same order over small integers, then
// leaves what the exchange leaves: the same routes (equal paths decided
// alike, each marked for the area of the statement that first advertised
// it), sender records, link-state records and packet events.
//
// Areas as the exchange treats them: an update goes only between routers
// with an area in common and carries the sender's records of every such
// area, each merged over the receiver's (a record of the same id replaced,
// so summary links of several border routers end as the last merge leaves
// them); a router outside area 0 holds back its own networks of an area the
// receiving area-0 router lacks; a border router records a summary link in
// each other area (but a totally stubby one) for every route it takes through
// a port of one area, and for every router link of an update that a
// statement of the sender covers. Two routers that take the first area they
// share as stub or NSSA and not alike send each other updates without
// routes; an update carries no records of an area its two ends take unlike,
// or of one totally stubby at the sender, and the receiver merges none of
// an area totally stubby there. A sender with a virtual link holds back none
// of its networks, and sends its areas without records to a receiver whose
// first virtual link has another transit area; a receiver whose first
// virtual link ends at the sender takes each area it merges as the sender
// sent it, losing what it held there besides. A sender with a range of
// another area than the update's sends a summary route (toward its Null0) in
// place of each route the range covers, and the update's routes sorted by
// destination and mask, one of each; a router in several areas takes a
// summary only as a border router from area 0 and never one of its own
// ranges, dropping the OSPF routes the range covers, a router in one area
// drops those of the summary's classful network, and a summary held bars a
// route of the classful network it names; a major network's summary goes
// unheard by a router with a port in it; a border router's summary links name
// the range that covers a network.
//
// It takes only networks whose exchange it reproduces exactly: one OSPF
// process on each router that runs OSPF (a process without statements, which
// the exchange passes by, counts as none; further processes without
// statements after it, as `router ospf 2` leaves one before its `network`,
// take each update after it, record its sender and merge the update's records
// once more after it went on, on a router that hands nothing into a switch,
// refuses no update for authentication, takes nothing a process beside OSPF
// hands on and runs nothing beside OSPF, with no area ranges about), RIP,
// IGRP or EIGRP beside it as
// the exchange has them (the first of them takes each OSPF update the router
// receives before OSPF, installs its routes with its own plain install, so
// that OSPF finds nothing left to take or hand on, and hands what it took on
// out of the ports it covers, in the same packet: with its own sender
// records, the link-state records the update carried as their sender held
// them when it sent them, no area filtering, and its failures for the
// troubleshooting texts; OSPF then takes again what a refusal in that flood
// dropped, merges the records and hands on what it took itself; the
// replay takes it where each such port is a cable to a router, one of the
// replay (a border router there summarises as from any neighbour) or one of
// other protocols alone that only scans for aged routes, or to a host,
// which keeps nothing, whose port has an address or none at all (refused,
// as while a lab is typed; a host's port shut refuses it too), or a LAN
// switch of hosts alone, one of which takes it (sent once, the switch
// flooding it to each host, a shut one or one without its address refusing
// it), or a serial
// link that refuses what crosses it (a far end clocking without its rate,
// framings that differ, CHAP unanswered), no port of it
// is passive for OSPF, no update reaches it across a switch where it hands
// on to an OSPF router (the update carries the sender's whole database
// there) and no router has a virtual link; one covering none of its ports leaves the router
// taking OSPF's updates and handing nothing on; one covering ports beside a
// process without statements, as `router ospf` typed on a RIP router has
// it, takes what a neighbour's process hands it, merges the records it
// carried (none where it arrived across a switch) and hands it on in turn,
// OSPF's own updates passing it by), IS-IS beside it (it takes
// an update after OSPF and finds nothing to change, but on a router whose
// routes a refusal may drop, where it puts them back), area ranges only
// where no table holds a route of OSPF's distance or over it (a summary takes
// a key's route out and may put none in, which IS-IS on a router would put
// back), and into a switch only where no range summarises a copy, cables
// router to router or to switches of the 2950 family, and
// nothing on a path that filters an update (sub-interfaces on a cable
// between routers, a summary or a route aged out at this instant in a table;
// RIP's and IGRP's routes still alive are table routes like any other). A
// default route in a table (a next hop, or out of a loopback) goes out only
// where its process originates one (`default-information originate`), and is
// taken where OSPF alone carries it: no range, and no
// process beside OSPF on any router, which would treat it by rules of its own.
// A serial far end that clocks the cable without its clock rate (`clock rate`
// not yet typed) throws the update back before anything looks at it: the
// sender keeps the texts as its errors, and no packet event is left there.
// A router's own port without its address or mask (as while a lab is
// typed) sends the update out and no further: the sender keeps the port's
// texts as its errors, a serial port's refusal of framings that differ or an
// unanswered challenge coming first. A port shut at the far end refuses the
// update there, and so do one without its address or mask (the sender's own
// port into a switch must have both) and one whose check finds other hello or dead intervals, or keys
// or area authentication that do not fit: the replay records the refusal as
// the exchange does (the address's texts first, then the shut port's, then
// the check's), and
// one for authentication drops the routes the receiver learned under the
// update's keys (but those of an area it authenticates); a receiver that
// would lose a table route so, one of a distance over OSPF's that an OSPF
// route had replaced, runs the exchange. A route of another protocol in a
// table (BGP beside OSPF) goes out marked as its router's, which never takes
// a copy back. A port passive for the process sends no update; one arriving
// there, by cable or across a switch, comes in emptied and leaves a
// troubleshooting text alone, before the port's checks refuse it, so that a
// refusal for authentication there drops nothing (a process without
// statements has nothing to be passive for and takes it whole).
// A switch that reaches no OSPF router with an area is sent nothing, whatever
// it holds (VLANs, a trunk to the sender's sub-interfaces, hosts): the sender
// only reads its database for it.
// On switches it takes routers and hosts alone, one port each, addressed (a
// router's or host's port without its address or mask refuses the copy with
// the address's texts, then the shut port's, then a router's OSPF checks), in
// the default VLAN (a router on a stick, its port's sub-interfaces on a trunk,
// sends as its first sub-interface and takes the untagged copies there), and further switches cabled by access ports or trunks
// (loops the spanning tree breaks): the sender transmits once per OSPF router
// the switches reach that shares an area with it, each switch floods each copy
// by the ports the tree forwards that carry VLAN 1, in its port order, to every
// device there and into each further switch depth first (a trunk that excludes
// VLAN 1 drops it unheard, each switch port it enters counts a hop of its
// life), and a receiving router takes the routes
// but no link-state records (no router at its port's far end), one whose
// process has no statement too (it hands them on to no area), a router of
// other protocols alone takes the copy and its processes scan for aged
// routes, one of none drops it; ports shut at
// a switch or at a device, and a switch whose address lets no update
// through, are reproduced.
// Through a frame-relay switch (a router running no routing, switching by
// its frame-relay routes) an update goes, as OSPF addresses it, to the
// router at the far end of the PVC of the sending port's first DLCI (its own
// or its first sub-interface's; none: it is sent nowhere), with the switch's
// two ports' events, a hop of its life more, and the checks the frames meet
// on the way in their order (framings, a clocking end without its clock
// rate, the switch's DCE type, routes and ports shut; the far router's own
// checks of the packet as the switch's port signed it, then the DLCI it
// came on), each refusal the sender's errors; the receiver merges the
// records as from the router its own first DLCI reaches (none where that
// leads nowhere, and only a border router or one with a virtual link reads
// which). Ports with sub-interfaces send as their first and take in what
// arrives at the port. A serial link that refuses what crosses it (framings
// that differ, CHAP unanswered, a far end clocking without its clock rate)
// refuses the update before it leaves or where it arrives, as the exchange
// does. Frame relay on a cable straight between two routers carries it as
// any cable once the sending port and the cable's first end have a DLCI to
// frame by; without one the update is refused before it leaves. A router
// outside area 0 sending into a switch with one in area 0 (copies filtered
// apart), a second frame-relay switch on a PVC, and anything else run the
// exchange.
class OspfFlood : public FloodReplay, public FloodSwitch<OspfFlood> {
public:
    explicit OspfFlood(Network& network);

private:
    struct State;
};

}  // namespace kv
