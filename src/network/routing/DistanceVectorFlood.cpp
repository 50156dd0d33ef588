#include "network/routing/DistanceVectorFlood.h"

#include "network/Network.h"
#include "network/NetworkResources.h"
#include "network/addr/IPConfig.h"
#include "network/device/Config.h"
#include "network/packet/Packet.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router.h"
#include "network/switch/SpanningTreeProtocol.h"
#include "network/switch/Switch.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "network/routing/RoutingClock.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

namespace {
using Held = FloodReplay::Held;
using Event = FloodReplay::Event;
using Events = FloodReplay::Events;

// Each delivery takes one from the update's time to live, and one that runs
// out is refused; the replay declines a chain that deep.
constexpr int kMaxDepth = Packet::DEFAULT_TTL;

// What a router holds for one destination while the replay runs.
struct Slot {
    int metric = 0;
    std::uint32_t origin = 0;  // the table route first advertised
    std::int32_t edge = -1;    // learned: the update's way in
    std::uint16_t kind = 0;    // learned: the RIP version or the EIGRP AS it came in
    std::uint8_t distance = 0;
    Held held = Held::None;
    bool made = false;  // an auto-summary its router entered as it sent one
    // A table route that is a summary (another protocol's), which travels on
    // unsummarised, as an auto-summary does; left as it was when the entry is learned.
    bool summary = false;
    // RIP: the update ports (bits by IPProtocol::UPDATE_PORTS) a table route
    // of another protocol goes through, which RIP does not advertise it out of.
    std::uint8_t via = 0;
    // The routers that passed the route in from another protocol, which never
    // take it back: -1 for none; a member's index for that router alone, the
    // one that advertises it; past the members, a set of `passedIn` (the
    // table route's own routers and its advertiser).
    std::int32_t redist = -1;
};

// The part of a Slot an arriving route is judged by, kept apart so the
// judging, which most arrivals end at, reads a sixth of the memory. A metric
// past what a uint16 holds is held as its largest value: only arrivals below
// the hop limit are judged, and each is judged alike against either.
struct Hot {
    std::uint16_t metric = 0;
    std::uint8_t distance = 0;
    Held held = Held::None;
};
static_assert(sizeof(Hot) == 4);
static_assert(Router::MAX_HOP_COUNT < 0xFFFF);
// Hot::metric of a route held under another key than its own (at distance 0,
// which every update yields to): one arriving there runs the exchange.
constexpr std::uint16_t kMisKeyed = 0xFFFF;

// One route of an update in flight.
struct Item {
    std::uint32_t key;
    std::uint32_t origin;
    int metric;
    bool summary;  // an auto-summary, which travels on unsummarised
    // A RIP router's own advertisement: the ports (bits by
    // IPProtocol::UPDATE_PORTS) it holds the route through, which the route
    // does not go out of.
    std::uint8_t heldOn;
    // The RIP version or the EIGRP or IGRP AS it carries: a router of two
    // IGRP processes hands on routes of either AS.
    std::uint16_t kind;
    std::int32_t redist;  // as Slot::redist
};
static_assert(sizeof(Item) == 20);

// An update port of a router of the protocol, cabled to a router or a host.
// A dead edge ends at a port shut down: the update arrives there and is
// refused, which the sender's network records.
struct Edge {
    int from;
    NodeInterface* port;
    int to;  // a router of the protocol; -1: a host or a router without routing, which keeps nothing
    NodeInterface* far;
    int portClass;  // the class of the port's address: 1 to 3 for A to C, 0 for none of them, -1 unaddressed
    // An update refused: at the far end (the port shut or unaddressed: it
    // arrives there first), or as it leaves an unaddressed port; the reasons
    // go to the sender's network.
    bool dead;
    bool refusedAtSend = false;
    // Refused before it leaves the port (its framing and the far end's
    // differ): no packet event, and the reasons even for an empty update.
    bool refusedBeforeSend = false;
    QStringList refusal{};
    // To a switch: the range of `flood` the switch floods the update on to,
    // in its order.
    bool switched = false;
    std::uint32_t floodBegin = 0;
    std::uint32_t floodEnd = 0;
    // Passive for the sender's process: the port empties the update as it
    // leaves (EIGRP still sends the empty update, which goes no further).
    bool passiveOut = false;
    // EIGRP: the far router's port is passive for a process of the sender's
    // AS, which empties the update as it arrives: it goes no further.
    bool passiveIn = false;
    // A router of two IGRP processes: the port is passive for its second
    // (the update leaves without that AS's routes), and the far router's
    // second process takes its AS's routes by the far port (its AS, or 0),
    // whose sender it records once it heard one (`heard2`).
    bool passive2 = false;
    std::uint16_t takes2 = 0;
    bool heard2 = false;
    // The notes already recorded, by Note: the network keeps each text once.
    std::uint8_t noted = 0;
    // The port's and the far port's bits by IPProtocol::UPDATE_PORTS (0: none of them).
    std::uint8_t bit = 0;
    std::uint8_t farBit = 0;
    // To a router of another protocol: its processes that take the update in
    // turn and age their table (an index of `scans`), or -1.
    int scan = -1;
    // The far router's port is one no statement of its process covers: the
    // update's routes go unheard there, and its processes only age their table.
    bool unheard = false;
    // The process beside the protocol that hands updates on by this edge
    // (its sender record, its Null0), or null for the sender's own.
    IPProtocol* process = nullptr;
    // OSPF's hand-on by a port where no copy leaves: it auto-summarises
    // there all the same, and sends nothing.
    bool silent = false;
    // A way the replay does not follow: an update sent by it gives the
    // network to the exchange, before anything is written.
    bool abandons = false;
    // OSPF's copy, refused on its way: its router keeps the texts as its
    // errors, the last refusal standing, not as the network's texts.
    bool routerErrors = false;
};

// One port a switch floods an update on to: to a host, which keeps nothing,
// or to a router, by `leg`, an edge from the sender's port to the router's
// that no router sends on itself.
struct Hop {
    NodeInterface* out;  // the switch's port
    NodeInterface* far;
    int leg;  // an index of the edges, or -1 for a host
    int way = -1;  // the leg's way, made before the first update
};

// What a delivery reads of its edge, kept apart from the edges in the order
// of their senders: a flood reads little else, 32 bytes an edge.
struct Way {
    NodeInterface* port;
    NodeInterface* far;
    std::int32_t edge;
    std::int32_t to;      // as Edge::to
    std::uint8_t step;    // the time to live it takes: two across a switch
    bool special;         // passive at either end, or refused: its Edge tells how
    bool summarises;      // it may carry an auto-summary of a route of its sender's
    bool judges;          // its far router takes in routes of the update's kind by it
    bool heard;           // a route came in by it: its sender is recorded
    std::uint8_t hands;   // the far router's handMode, where it judges
    std::uint16_t kind;   // the far router's, as Member::kind, where it judges
};
static_assert(sizeof(Way) <= 32);

// The largest buffers of a refresh, kept for the next one (UI thread only;
// one per thread all the same): fresh memory costs more to fill than memory
// used before. Kept only up to a bound.
struct Spare {
    std::vector<Slot> entries;
    std::vector<Hot> hot;
    std::vector<std::uint8_t> flags;
};
thread_local Spare spare;
constexpr std::size_t kSpareEntries = std::size_t(1) << 20;  // 24 MiB of entries

// Makes `held` a vector of n values made by T(), in the spare's memory where that is larger.
template <class T>
void takeSpare(std::vector<T>& held, std::vector<T>& kept, std::size_t n)
{
    if (kept.capacity() > held.capacity())
        held.swap(kept);
    held.clear();
    held.resize(n);
}

template <class T>
void keepSpare(std::vector<T>& held, std::vector<T>& kept)
{
    if (held.capacity() > kept.capacity() && held.capacity() <= kSpareEntries)
        kept.swap(held);
}

// What an edge leaves in the troubleshooting texts, in the order the exchange meets them.
enum Note : std::uint8_t { REFUSED = 1, PASSIVE_OUT = 2, PASSIVE_IN = 4 };

int classOf(const Address& a)
{
    return a.isClassA() ? 1 : a.isClassB() ? 2 : a.isClassC() ? 3 : 0;
}

// The network and mask an auto-summary of a route to `destination` carries.
std::pair<Address, Address> summaryOf(const Address& destination)
{
    const Address network = destination.getClassfulAddress().value_or(destination);
    const int c = classOf(destination);
    return {network, c == 1 ? Address::CLASSA_MASK : c == 2 ? Address::CLASSB_MASK : c == 3 ? Address::CLASSC_MASK
                                                                                        : Address::ZERO_ADDRESS};
}
}  // namespace

struct DistanceVectorFlood::State : FloodReplay::Steps {
    // A router's second IGRP process, which takes each update after the
    // first and hands on what it finds held as it came, and advertises after
    // it; or its second EIGRP process, which takes only its own AS's updates
    // and hands them on by its own ports (`edges2`), and advertises after the first.
    struct SecondProcess {
        IPProtocol* process = nullptr;
        int kind = 0;
        bool takes = false;
        std::vector<Address> statements;  // classful
        QStringList loopbacks;
        std::vector<std::uint32_t> loopKeys;
        std::size_t hander = 0;  // its place among its router's Hand::handers
        bool debugged = false;   // its debug lines are read
    };
    struct Member {
        Router* router = nullptr;
        IPProtocol* process = nullptr;
        int kind = 0;             // the RIP version or the EIGRP AS its routes carry
        bool takes = false;       // it has statements, so takes routes of its kind
        bool timerTells = false;  // RIP: its timer advertises what its statements cover
        bool summarises = false;  // auto-summary of EIGRP or RIP version 2
        bool boundary[4] = {};    // a cabled port addressed in class A, B or C
        bool null0 = false;       // it summarised, which makes its Null0 port
        std::vector<Address> statements;  // the classful networks of its statements
        std::vector<Address> majors;      // the classful networks its ports are addressed in
        std::vector<int> edges;
        std::vector<int> senders;
        // Its processes of another protocol, each handed the update after this one's.
        std::vector<IPProtocol*> others;
        // RIP beside OSPF or IS-IS, which hand on with link-state records of
        // their own what RIP hears: taken only where RIP hears nothing.
        bool linkStateBeside = false;
        // Its table's entries as admission read them, the protocol's own marked stale.
        Placing placed;
        // IGRP: the keys of the loopbacks' routes its statements cover, each
        // advertised as its classful network (`loopKeys`: their places in `keys`).
        QStringList loopbacks;
        std::vector<std::uint32_t> loopKeys;
        // IGRP: its default networks, whose routes go out flagged as candidates.
        QStringList defaults;
        // IGRP or EIGRP: a second process, of a higher AS.
        std::optional<SecondProcess> second;
        std::vector<int> senders2;  // as `senders`, for the second process
        std::vector<int> edges2;    // EIGRP: the second process's
        bool null0Second = false;   // EIGRP: as `null0`, for the second process
    };
    // RIP and EIGRP or IGRP on one router: the other's processes that hand
    // on what an arriving update leaves, each out of the ports it covers
    // (`edges`, made into `ways`). With `first` (an EIGRP router's RIP) the
    // one is handed the update first, installs it as EIGRP would and hands on
    // what it took, and EIGRP finds nothing left; otherwise each EIGRP or
    // IGRP process after RIP hands on every route RIP then holds as it arrived.
    // With `before` (an IGRP router's RIP and EIGRP) the first hander takes
    // the update as with `first`, then each further hander and IGRP itself
    // hands on what it finds held as it came.
    struct Hand {
        std::vector<IPProtocol*> handers;
        std::vector<std::vector<int>> edges;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> ways;
        bool first = false;
        bool before = false;
        // Beside IGRP: the place of its own (first) process among the
        // handers, in the order the router hands an update on.
        std::size_t ownAt = 0;
        // Per hander: the classful networks its own timer advertises, whose routes it does not hand on.
        std::vector<std::vector<Address>> told;
        // The handers whose auto-summaries made their Null0 port.
        std::vector<IPProtocol*> null0s;
    };
    // A router that runs only other protocols, whose processes an update reaches.
    struct Scan {
        Router* router = nullptr;
        std::vector<IPProtocol*> processes;
        bool scanned = false;
        bool reached = false;  // an edge ends there
    };
    // The buffers of one depth of the recursion.
    struct Level {
        std::vector<Item> sent;
        std::vector<Item> accepted;
        std::vector<Item> passed;  // what a port passive for one of two IGRP processes lets through
    };
    // What the replay reads of each destination.
    struct Key {
        Address destination = Address::ZERO_ADDRESS;
        std::optional<Address> classful;
        int cls = 0;
        bool zero = false;
        std::uint32_t summary = 0;  // the key of its auto-summary
    };
    // DEFAULT_OUT: RIP's default-information originate advertises the
    // router's table default route (a static default) with every statement.
    enum : std::uint8_t { COVERED = 1, OWN_MAJOR = 2, OWN_SUMMARY = 4, DEFAULT_OUT = 8 };
    // An EIGRP summary address of a sending port.
    struct ManualSummary {
        Address address;
        Address mask;
        int as;
        std::uint32_t key;
        std::uint32_t origin;
    };

    State(Network& n, RoutingProtocol p) : network(n), protocol(p) {}
    ~State() override
    {
        keepSpare(entries, spare.entries);
        keepSpare(hot, spare.hot);
        keepSpare(flags, spare.flags);
    }

    bool admit() override;
    int routers() const override { return int(members.size()); }
    void prepare() override;
    bool admitRouters();
    // IGRP's routers: each runs one IGRP process and nothing else.
    bool admitIgrpRouters();
    // The classes of network a router borders on and the major networks of
    // its ports' addresses, sub-interfaces' included.
    void notePorts(Member& member, Router& router);
    // Which RIP routers' debug output the replay writes; false where it cannot.
    bool admitDebugged();
    // The debug lines of a router's own update as it leaves by the edge's
    // port, and of an update as it arrives at the edge's far router.
    // (`second`: by the router's second IGRP process.)
    void debugSent(int from, const Edge& edge, const std::vector<Item>& sent, bool second = false);
    void debugReceived(const Edge& edge, const std::vector<Item>& items);
    // The debug lines of this refresh, in the exchange's order: written as
    // it commits, so that a replay given up on the way leaves none behind
    // for the exchange to write again.
    struct PendingDebug {
        IPProtocol* process;
        NodeInterface* port;
        RouteList routes;
        bool sent;
    };
    std::vector<PendingDebug> pendingDebug;
    bool admitEdges();
    bool admitSwitch(NodeInterface* arrival, Edge& edge);
    // What a router's port `far` does with an update arriving from `toward`,
    // the port at the cable's other end: false where the replay cannot take it.
    bool admitFarRouter(Edge& edge, const NodeInterface* toward, bool subInterfaces = false);
    bool admitsSubInterfaces(NodeInterface* port) const;
    bool admitFrame(int from, NodeInterface* port, IPProtocol* process, std::vector<int>& into);
    bool admitOspfCopies(int from, IPProtocol* ospf, std::vector<int>& into);
    // The copies OSPF sends into the switch at `far`, as edges into `into`:
    // how many, or none where the replay does not take them.
    std::optional<int> admitOspfSwitch(int from, IPProtocol* ospf, NodeInterface* port, NodeInterface* far,
                                       std::vector<int>& into);
    static bool ospfPeerQuiet(Router& router, Router& peer, NodeInterface* far);
    // Whether every OSPF router holds the same link-state records in every
    // area, none a border router nor of a stub area (a converged network),
    // and one without a statement yet holds every record too: an OSPF
    // copy's database, riding on with what a peer's RIP hands on, then
    // merges nothing wherever it arrives. Asked once per admission.
    bool ospfSettled();
    std::optional<bool> settled;
    // plainCable but for what a serial link itself refuses.
    static bool plainButSerial(NodeInterface* port, NodeInterface* far);
    // Whether OSPF's copy out of `port` goes along a frame-relay switch's PVC
    // towards `far` and is refused on the way or by `far` (framedTo takes
    // the way that carries it there).
    static bool framedAway(NodeInterface* port, NodeInterface* far);
    static bool framedTo(NodeInterface* port, NodeInterface* far);
    // Appends the far end's refusal of a shut port.
    static void refuseShut(Edge& edge);
    // Whether an EIGRP update of AS `as` arriving at `far` is emptied there.
    static bool passiveFor(NodeInterface* far, int as);
    // What a passive port empties of the updates the edge's process sends by it.
    void notePassive(Edge& edge, const Member& member) const;
    // Records what the edge leaves in the troubleshooting texts, once.
    void note(int edge, Note what);
    bool collectRoutes();
    // The routes a refresh drops everywhere before the exchange starts.
    bool stale(const IPRoute& route) const { return route.getAdministrativeDistance() == distance; }
    // Whether the dead-route scan an update sets off would drop a route the refresh leaves.
    bool agesOutBeyondStale(const RoutingTable& table, qint64 now) const;
    bool seed(int member) override;
    // Router m's advertisement by its first process, or by its second IGRP process.
    bool seedAs(int m, bool second);
    // A second IGRP process's advertisement is under way: its debug lines are its own.
    bool secondSeed = false;
    // Router `from` sends `items` by the ways `range` holds (its own: wayRange).
    bool send(int from, const NodeInterface* receivedOn, const std::vector<Item>& items, int depth,
              std::pair<std::uint32_t, std::uint32_t> range);
    bool deliver(Way& way, const std::vector<Item>& items, int depth);
    // Whether delivering `items` by the way would change nothing, so that it
    // is passed over: its receiver heard by it before (its sender recorded,
    // its table aged), writes no debug lines, and keeps every route it holds
    // over what arrives, none of it a route RIP or IGRP would hand on heard
    // again. Most deliveries of a large network's flood are so.
    bool idleAt(const Way& way, const std::vector<Item>& items) const
    {
        if (!way.heard || way.hands >= HANDS_AFTER || (!debugged.empty() && debugged[std::size_t(way.to)]))
            return false;
        for (const Item& item : items) {
            if (item.metric >= Router::MAX_HOP_COUNT)
                continue;
            const int metric = item.metric + 1;
            const Hot& held = hot[judged(std::size_t(way.to), item.key)];
            if (!keeps(held, distance, metric) || held.metric == kMisKeyed)
                return false;
            if (refreshes && held.held == Held::Learned && held.distance == distance && held.metric == metric
                && farOf[std::size_t(entries[place(std::size_t(way.to), item.key)].edge)] == way.far)
                return false;
        }
        return true;
    }
    // Beside: processes beside the protocol at way.to hand on after it (HANDS_AFTER).
    template <bool Beside>
    bool deliverAs(Way& way, const std::vector<Item>& items, int depth);
    [[gnu::noinline]] bool deliverBeside(Way& way, const std::vector<Item>& items, int depth)
    {
        return deliverAs<true>(way, items, depth);
    }
    // RIP at way.to, having taken `items`, hands on what it took (its
    // level's `accepted`), then the processes beside it hand on what they
    // find; kept out of deliver, whose every run is spared its code.
    [[gnu::noinline]] bool handOnAfter(const Way& way, const std::vector<Item>& items, int depth);
    // What the edge's port, passive for one or both of its router's IGRP
    // processes, lets through of `sent` (into `passed`, or null for nothing).
    [[gnu::noinline]] const std::vector<Item>* passAs(int from, int e, const std::vector<Item>& sent, std::vector<Item>& passed);
    // The switch at the end of `edge` floods the update on, port by port:
    // hosts keep nothing, each router takes it in turn and hands on what it took.
    bool floodSwitch(const Edge& edge, const std::vector<Item>& items, int depth);
    std::uint32_t summaryOrigin(std::uint32_t key);
    // Whether a route under the key lies in a classful network of `told`.
    bool toldBy(const std::vector<Address>& told, std::uint32_t key) const
    {
        return !told.empty() && keyInfo[key].classful
            && std::find(told.begin(), told.end(), *keyInfo[key].classful) != told.end();
    }
    // Reads the ports' EIGRP summary addresses, each numbered by `number`.
    template <class Number>
    void collectManualSummaries(const Number& number, std::vector<int>& summaryKeys, std::vector<int>& ownKeys);
    // The port's summary addresses replace the routes they cover in the
    // update it sends, and the sender holds each it sent.
    void summarise(int from, int edge, std::vector<Item>& sent);
    void hold(std::size_t m, std::size_t k, const Slot& slot)
    {
        entries[place(m, k)] = slot;
        hot[judged(m, k)] = Hot{std::uint16_t(std::min(slot.metric, 0xFFFF)), slot.distance, slot.held};
    }
    void commit() override;
    // Router m's entry for key k in `entries` and `flags` (member-major).
    std::size_t place(std::size_t m, std::size_t k) const { return m * std::size_t(keys.size()) + k; }
    // ... in `hot`, key-major: a flood of a few routes at a time judges their
    // entries at neighbouring routers, which lie close together so.
    std::size_t judged(std::size_t m, std::size_t k) const { return k * members.size() + m; }
    // The process beside the protocol that sends by edge e, or null for the
    // sender's own; read per route written, so from a table of their own,
    // empty where no process beside hands updates on.
    IPProtocol* edgeProcess(int e) const { return edgeProcesses.empty() ? nullptr : edgeProcesses[std::size_t(e)]; }
    std::vector<IPProtocol*> edgeProcesses;
    // Whether the far router's processes look at what the edge brings: one
    // covering the far port takes routes of its own kind (IGRP's routers of
    // two processes, any kind, sorted on the way in); an EIGRP update
    // carries its sender's AS alone.
    bool judgedBy(const Edge& edge) const
    {
        if (edge.to < 0)
            return false;
        const Member& to = members[std::size_t(edge.to)];
        if (multiKind && !igrp) {
            const int kind = sendKind(edge);
            return (!edge.unheard && to.takes && to.kind == kind) || edge.takes2 == kind;
        }
        return (!edge.unheard && to.takes && (multiKind || to.kind == members[std::size_t(edge.from)].kind)) || edge.takes2;
    }
    // Whether `process` is an EIGRP router's second process.
    bool eigrpSecond(const Member& member, const IPProtocol* process) const
    {
        return !igrp && process && member.second && member.second->process == process;
    }
    // The AS (or RIP version) the edge's updates carry: its sending process's.
    int sendKind(const Edge& edge) const
    {
        const Member& sender = members[std::size_t(edge.from)];
        return eigrpSecond(sender, edge.process) ? sender.second->kind : sender.kind;
    }

    Network& network;
    RoutingProtocol protocol;
    bool rip = false;
    bool igrp = false;
    // A router runs two IGRP or EIGRP processes: an update may carry routes
    // of either AS, each judged by the receiver's process of its own
    // (Edge::takes2); EIGRP's carry one AS each, their sender's.
    bool multiKind = false;
    // RIP and IGRP: split horizon on their own updates, an empty update not
    // sent, and a route heard again through the same port handed on.
    bool refreshes = false;
    // Per member: whether its IGRP process writes debug lines as it sends; empty where none does.
    std::vector<std::uint8_t> igrpDebugged;
    // IGRP: per key, the classful route a loopback's route under it goes out as, or -1.
    std::vector<std::int64_t> loopOrigins;
    // IGRP's loopbacks: their keys in `keys`, and the route each goes out as.
    bool placeLoopbacks();
    std::uint32_t loopOrigin(std::uint32_t key, bool candidate);
    // The route `origin` goes out as where its network is a default network: flagged a candidate.
    std::uint32_t candidateOrigin(std::uint32_t origin);
    std::vector<std::int64_t> loopCandidates;
    std::map<std::uint32_t, std::uint32_t> candidates;
    int distance = 0;
    std::vector<Member> members;
    std::vector<Hand> hands;
    // Per member: its processes beside the protocol that hand updates on, an index of `hands`, or -1.
    std::vector<int> handOf;
    QHash<const Node*, int> memberOf;
    // Hosts and routers without the protocol: an index of `scans`, or -1.
    QHash<const Node*, int> bystanders;
    std::vector<Scan> scans;
    std::vector<Edge> edges;
    // The edges' ways, each member's together (`wayRange`), made before the first update.
    std::vector<Way> ways;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wayRange;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wayRange2;  // EIGRP: the second process's
    // Per member: the ways it hands a received update on by (its own, or its first hander's).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> onward;
    // Per member: an update reached it, so it aged its table at this instant.
    std::vector<std::uint8_t> reached;
    // Per member: whether processes beside the protocol hand updates on, first or after it (Hand).
    // HANDS_BY_AS: none, but the update may carry routes of two IGRP AS,
    // sorted on the way in (multiKind); kept off the usual delivery's path.
    enum : std::uint8_t { HANDS_NONE, HANDS_FIRST, HANDS_AFTER, HANDS_BEFORE, HANDS_BY_AS };
    std::vector<std::uint8_t> handMode;
    std::vector<Hop> flood;
    QStringList keys;
    // Per key: its rank among every key the tables hold, stale ones included,
    // as each member's `placed` ranks its entries; `ranked` lists them all.
    std::vector<std::uint32_t> keyRank;
    QStringList ranked;
    std::vector<Key> keyInfo;
    std::vector<Slot> entries;  // by place()
    std::vector<Hot> hot;       // by place(): each entry's metric, distance and holding, as in `entries`
    // Per edge, apart: the port it arrives by, which a RIP or IGRP route
    // heard again is compared by (the edges lie far apart, each a line).
    std::vector<const NodeInterface*> farOf;
    std::vector<std::uint8_t> flags;  // by place(): COVERED, OWN_MAJOR
    // Some router holds a summary address of its own (OWN_SUMMARY): without
    // one, an arrival other than a summary is judged without its flags,
    // which lie a cache line apart from its entry's hot part.
    bool anyOwnSummary = false;
    std::vector<std::shared_ptr<IPRoute>> origins;
    std::vector<std::int64_t> summaries;  // per key: the origin of its auto-summary, or -1
    std::vector<Level> levels;
    // Per depth: what a process beside the protocol hands on (apart: the levels are read on every delivery).
    std::vector<std::vector<Item>> handedAt;
    bool recording = false;
    Events events;
    // The edges' notes, in the order the exchange meets them.
    std::vector<std::pair<int, Note>> notes;
    // Per member: the edge of the last refused copy whose texts are its
    // router's errors (routerErrors), or -1; empty where none was refused.
    std::vector<int> routerErrorOf;
    // EIGRP summary addresses: edge e's are manual[manualAt[e]] up to
    // manual[manualAt[e + 1]]; manualAt is empty where no port has any.
    std::vector<ManualSummary> manual;
    std::vector<std::uint32_t> manualAt;
    // Per key: the origin of the summary address it is, or -1.
    std::vector<std::int64_t> manualOrigins;
    // Per member: where its ownKeys start (the keys of its own summaries, by `found`'s number).
    std::vector<std::uint32_t> ownAt;
    // The summaries the senders hold, (member, an index of `manual`), in the order held.
    std::vector<std::pair<int, std::uint32_t>> heldSummaries;
    // Per member: whether its RIP process has debug listeners; empty where none has.
    std::vector<std::uint8_t> debugged;
    // The classful networks of further EIGRP processes' statements, which
    // cover no port of their router (see quietProcess): no key may lie in them.
    std::vector<Address> quietStatements;
    bool quietProcess(const Router& router, const IPProtocol& process);

    // Table routes already passed in from another protocol: each set of the
    // members that passed one in, with those that mark the table route's copy
    // as they advertise it (`added`, in that order: its advertiser, or the
    // routers of two IGRP processes that passed it on under another AS in
    // turn), numbered once; Slot::redist names set i as members.size() + i.
    struct PassedIn {
        std::vector<int> added;
        std::vector<int> by;  // ascending
    };
    std::vector<PassedIn> passedIn;
    std::map<std::pair<std::vector<int>, std::vector<int>>, std::int32_t> passedInIds;
    // The id of the set a route of member m's table goes out with: the
    // routers it holds, m added.
    std::int32_t passIn(int m, const IPRoute& route);
    // The id of the set a route that went out with `redist` goes out with
    // once member m passes it on under its other IGRP AS.
    std::int32_t passOnIn(std::int32_t redist, int m);
    std::int32_t numberPassedIn(std::vector<int> added, std::vector<int> by);
    bool passedInBy(std::int32_t redist, int member) const
    {
        if (std::size_t(redist) < members.size())
            return false;
        const std::vector<int>& by = passedIn[std::size_t(redist) - members.size()].by;
        return std::binary_search(by.cbegin(), by.cend(), member);
    }
    // The routers that mark the copy of the table route a learned entry with `redist` holds.
    template <class Each>
    void eachAdder(std::int32_t redist, const Each& each) const
    {
        if (std::size_t(redist) < members.size())
            each(int(redist));
        else
            for (int m : passedIn[std::size_t(redist) - members.size()].added)
                each(m);
    }
};

// ---- what the replay takes ----

namespace {

// The port's bit by IPProtocol::UPDATE_PORTS (0: none of them).
std::uint8_t updatePortBit(const NodeInterface* port)
{
    const qsizetype at = IPProtocol::UPDATE_PORTS.indexOf(port->getName());
    return std::uint8_t(at >= 0 && port->getNode() && port->getNode()->getInterface(port->getName()) == port ? 1u << at : 0u);
}

}  // namespace

bool DistanceVectorFlood::State::admit()
{
    if (protocol != RoutingProtocol::Rip && protocol != RoutingProtocol::Eigrp && protocol != RoutingProtocol::Igrp)
        return false;
    rip = protocol == RoutingProtocol::Rip;
    igrp = protocol == RoutingProtocol::Igrp;
    refreshes = rip || igrp;
    distance = rip ? IPRoute::RIP_DEFAULT_AD : igrp ? IPRoute::IGRP_DEFAULT_AD : IPRoute::EIGRP_DEFAULT_AD;
    return (igrp ? admitIgrpRouters() : admitRouters()) && admitEdges() && collectRoutes() && (!igrp || placeLoopbacks());
}

bool DistanceVectorFlood::State::admitRouters()
{
    for (Node* node : network.getNodes()) {
        if (node->getModel() == NodeModel::Confluo)
            return false;
        if (node->isHost()) {
            bystanders.insert(node, -1);
            continue;
        }
        auto* router = node->isRouter() ? dynamic_cast<Router*>(node) : nullptr;
        if (!router)
            continue;  // a device only an edge could reach, which refuses it
        Config* config = router->getRunningConfig();
        if (!config)
            return false;
        const bool igrp = config->getBoolean(Node::IS_IGRP_RUNNING);
        const bool isis = config->getBoolean(Node::IS_ISIS_RUNNING);
        const bool v1 = config->getBoolean(Node::IS_RIP_RUNNING);
        const bool v2 = config->getBoolean(Node::IS_RIP2_RUNNING);
        const bool eigrp = config->getBoolean(Node::IS_EIGRP_RUNNING);
        const Config::ProtocolMap* eigrps = config->findEigrpProtocols();
        // The processes of other protocols an update is handed to after this
        // protocol's, in the order the router hands it: they only age the
        // table, as what they would take the first one took already.
        std::vector<IPProtocol*> others;
        // The other of RIP and EIGRP, which hands updates on (see Hand).
        std::vector<IPProtocol*> handers;
        if (rip ? eigrp : v1 || v2) {
            if (rip) {
                if (eigrps)
                    for (const auto& [as, process] : *eigrps)
                        if (process)
                            handers.push_back(process.get());
            } else if (IPProtocol* process = config->getRipProtocol()) {
                handers.push_back(process);
            }
        }
        others = handers;
        // IGRP's processes take the update after EIGRP's, before OSPF's;
        // beside RIP they hand on RIP's routes as EIGRP does.
        if (const Config::ProtocolMap* igrps = config->findIgrpProtocols(); igrps && igrp)
            for (const auto& [as, process] : *igrps)
                if (process) {
                    others.push_back(process.get());
                    if (rip)
                        handers.push_back(process.get());
                }
        if (const Config::ProtocolMap* ospfs = config->findOspfProtocols(); ospfs && config->getBoolean(Node::IS_OSPF_RUNNING))
            for (const auto& [number, process] : *ospfs)
                if (process) {
                    others.push_back(process.get());
                    // Beside RIP, OSPF hands RIP's routes on to its peers
                    // last, each with its copy of the link-state database
                    // (admitOspfCopies).
                    if (rip)
                        handers.push_back(process.get());
                }
        // The router makes its IS-IS process as an update first reaches it,
        // which the replay does not.
        if (isis && !config->getIsisProtocol())
            return false;
        if (IPProtocol* process = config->getIsisProtocol(); process && isis)
            others.push_back(process);
        const bool runs = rip ? v1 || v2 : eigrp && eigrps && !eigrps->empty();
        if (!runs) {
            // Without the protocol a router keeps nothing an update brings.
            if (others.empty()) {
                bystanders.insert(router, -1);
                continue;
            }
            bystanders.insert(router, int(scans.size()));
            scans.push_back(Scan{router, std::move(others), false, false});
            continue;
        }
        // IS-IS beside RIP hands on the RIP routes RIP took with link-state
        // records of its own, which this does not (admitEdges leaves such a
        // router to the exchange where RIP hears an update; so it does with
        // OSPF where admitOspfCopies cannot take its copies). Beside EIGRP
        // they find nothing left to take: EIGRP's routes do not age.
        const bool linkStateBeside = rip && others.size() > handers.size();
        // RIP handed an EIGRP update first hands it on whatever its version
        // flags; a router left without a RIP process (a loaded file) hands
        // nothing, as one without RIP.
        // An EIGRP summary address of the router refuses its own key in any
        // process's update (ownAt), and summarises what EIGRP hands on of
        // RIP's out of its port, which admitEdges leaves to the exchange.
        Member member;
        member.router = router;
        member.others = std::move(others);
        member.linkStateBeside = linkStateBeside;
        int handIndex = -1;
        if (!handers.empty()) {
            handIndex = int(hands.size());
            Hand& hand = hands.emplace_back();
            hand.first = !rip;
            hand.handers = std::move(handers);
            // An IGRP process whose own timer advertises a network hands none
            // of its routes on (IgrpProtocol::advertisesOnItsTimer; a learned
            // RIP route is no default route, which has a next hop).
            for (IPProtocol* process : hand.handers) {
                std::vector<Address>& told = hand.told.emplace_back();
                if (process->getKind() == RoutingProtocol::Igrp && process->isTimerRunning())
                    for (const auto& statement : process->getNetworks())
                        if (const std::optional<Address> classful = statement.network.getClassfulAddress())
                            told.push_back(*classful);
            }
        }
        if (rip) {
            auto* process = dynamic_cast<RipProtocol*>(config->getRipProtocol());
            if ((v1 && v2) || !process)
                return false;
            member.process = process;
            member.kind = v1 ? 1 : 2;
            member.timerTells = process->isTimerRunning();
        } else {
            // Each process takes only its own AS's updates. A further one
            // without statements, or whose statements cover no port, takes
            // none; one more that covers ports is the router's second (one
            // at most, on a router without RIP and summary addresses); a
            // summary address of a further process would change the first's
            // update. The rest are left to the exchange.
            for (const auto& [as, process] : *eigrps) {
                if (!process)
                    return false;
                if (!member.process) {
                    member.process = process.get();
                    continue;
                }
                if (!process->getNetworks().isEmpty() && !quietProcess(*router, *process)) {
                    if (member.second || handIndex >= 0 || process->getAsNumber() < 1 || process->getAsNumber() > 65535)
                        return false;
                    member.second = SecondProcess{};
                    SecondProcess& second = *member.second;
                    second.process = process.get();
                    second.kind = process->getAsNumber();
                    second.takes = true;
                    for (const auto& statement : process->getNetworks())
                        if (const std::optional<Address> classful = statement.network.getClassfulAddress())
                            second.statements.push_back(*classful);
                    // It ages the table as each update reaches the router.
                    member.others.push_back(process.get());
                    multiKind = true;
                    continue;
                }
                for (NodeInterface* port : router->getInterfaces())
                    if (port && port->getEigrpSummaryAddresses().count(process->getAsNumber()))
                        return false;
                member.others.push_back(process.get());
            }
            member.kind = member.process->getAsNumber();
            if (member.kind < 1 || member.kind > 65535)
                return false;
        }
        member.takes = !member.process->getNetworks().isEmpty();
        member.summarises = router->isAutoSummary() && (!rip || member.kind == 2);
        // An update lists a route once, whichever of its statements cover it.
        for (const auto& statement : member.process->getNetworks())
            if (const std::optional<Address> classful = statement.network.getClassfulAddress())
                member.statements.push_back(*classful);
        notePorts(member, *router);
        memberOf.insert(router, int(members.size()));
        members.push_back(std::move(member));
        handOf.push_back(handIndex);
    }
    return admitDebugged();
}

void DistanceVectorFlood::State::notePorts(Member& member, Router& router)
{
    for (NodeInterface* port : router.getConnectedInterfaces())
        if (const auto& own = port->getIPConfig().getIPAddress())
            member.boundary[classOf(*own)] = true;
    const auto addMajor = [&member](const IPConfig& config) {
        if (config.getIPAddress())
            if (const auto major = config.getIPAddress()->getClassfulAddress())
                member.majors.push_back(*major);
    };
    for (NodeInterface* port : router.getInterfaces()) {
        if (!port)
            continue;
        addMajor(port->getIPConfig());
        for (const SubInterface* sub : port->getSubInterfaces())
            addMajor(sub->getIPConfig());
    }
}

bool DistanceVectorFlood::State::admitIgrpRouters()
{
    for (Node* node : network.getNodes()) {
        if (node->getModel() == NodeModel::Confluo)
            return false;
        if (node->isHost()) {
            bystanders.insert(node, -1);
            continue;
        }
        auto* router = node->isRouter() ? dynamic_cast<Router*>(node) : nullptr;
        if (!router)
            continue;  // a device only an edge could reach, which refuses it
        Config* config = router->getRunningConfig();
        if (!config)
            return false;
        const bool isis = config->getBoolean(Node::IS_ISIS_RUNNING);
        const bool ripRuns = config->getBoolean(Node::IS_RIP_RUNNING) || config->getBoolean(Node::IS_RIP2_RUNNING);
        const bool eigrpRuns = config->getBoolean(Node::IS_EIGRP_RUNNING);
        const bool ospfRuns = config->getBoolean(Node::IS_OSPF_RUNNING);
        const Config::ProtocolMap* igrps = config->findIgrpProtocols();
        const bool runs = config->getBoolean(Node::IS_IGRP_RUNNING) && igrps && !igrps->empty();
        if (!runs) {
            // The processes an update is handed to, in the router's order:
            // none takes an IGRP route, each ages its table.
            std::vector<IPProtocol*> others;
            if (IPProtocol* process = config->getRipProtocol(); process && ripRuns)
                others.push_back(process);
            for (auto [on, processes] : {std::pair{eigrpRuns, config->findEigrpProtocols()},
                                         std::pair{ospfRuns, config->findOspfProtocols()}})
                if (on && processes)
                    for (const auto& [number, process] : *processes)
                        if (process)
                            others.push_back(process.get());
            // The router makes its IS-IS process as an update first reaches it, which the replay does not.
            if (isis && !config->getIsisProtocol())
                return false;
            if (IPProtocol* process = config->getIsisProtocol(); process && isis)
                others.push_back(process);
            if (others.empty()) {
                bystanders.insert(router, -1);
                continue;
            }
            bystanders.insert(router, int(scans.size()));
            scans.push_back(Scan{router, std::move(others), false, false});
            continue;
        }
        // A third IGRP process, and an EIGRP summary address of the router,
        // which refuses what it covers, are left to the exchange.
        if (igrps->size() > 2 || !EigrpProtocol::ownSummaries(*router).isEmpty())
            return false;
        IPProtocol* process = igrps->begin()->second.get();
        if (!process || process->getAsNumber() < 1 || process->getAsNumber() > 65535)
            return false;
        // The classful networks of a process's statements, and the keys of
        // the loopbacks' routes they cover; false for a statement of the
        // default route's network, which would advertise it.
        const auto statementsOf = [this, router](const IPProtocol& p, std::vector<Address>& statements, QStringList& loopbacks) {
            for (const auto& statement : p.getNetworks())
                if (const std::optional<Address> classful = statement.network.getClassfulAddress()) {
                    if (*classful == Address::ZERO_ADDRESS)
                        return false;
                    statements.push_back(*classful);
                }
            const Config::RoutingTable& table = router->getRoutingTable();
            for (auto it = table.cbegin(); it != table.cend(); ++it) {
                const IPRoute* route = it->get();
                if (!route || stale(*route) || !route->getInterfaces() || route->getInterfaces()->isEmpty()
                    || !dynamic_cast<LoopbackInterface*>(route->getInterfaces()->first()))
                    continue;
                const std::optional<Address> classful = route->getDestinationNetwork().getClassfulAddress();
                if (classful && std::find(statements.begin(), statements.end(), *classful) != statements.end())
                    loopbacks << it.key();
            }
            return true;
        };
        // A second process takes each update after the first and hands on
        // what it finds held as it came, as a process beside it does.
        std::optional<SecondProcess> second;
        if (igrps->size() == 2) {
            IPProtocol* next = std::next(igrps->begin())->second.get();
            if (!next || next->getAsNumber() < 1 || next->getAsNumber() > 65535)
                return false;
            second = SecondProcess{};
            second->process = next;
            second->kind = next->getAsNumber();
            second->takes = !next->getNetworks().isEmpty();
            if (!statementsOf(*next, second->statements, second->loopbacks))
                return false;
            second->debugged = !next->getDebugListeners().isEmpty();
        }
        // The router hands an update to RIP, then to each EIGRP process,
        // before IGRP: the first installs what IGRP would and hands it on by
        // its own ports, each after it hands on what it finds held as it
        // came (see Hand). OSPF and IS-IS follow IGRP and age the table.
        std::vector<IPProtocol*> handers;
        // (RIP's timer would also tell a default route it originates, but no
        // IGRP update carries one: no statement covers 0.0.0.0.)
        if (IPProtocol* rip = config->getRipProtocol(); rip && ripRuns)
            handers.push_back(rip);
        if (const Config::ProtocolMap* eigrps = config->findEigrpProtocols(); eigrps && eigrpRuns)
            for (const auto& [as, eigrp] : *eigrps)
                if (eigrp)
                    handers.push_back(eigrp.get());
        // The processes before IGRP's first; the second comes after it.
        const std::size_t ownAt = handers.size();
        if (second) {
            second->hander = handers.size();
            handers.push_back(second->process);
        }
        std::vector<IPProtocol*> others = handers;
        if (const Config::ProtocolMap* ospfs = config->findOspfProtocols(); ospfs && ospfRuns)
            for (const auto& [number, ospf] : *ospfs)
                if (ospf)
                    others.push_back(ospf.get());
        if (isis && !config->getIsisProtocol())
            return false;
        if (IPProtocol* isisProcess = config->getIsisProtocol(); isisProcess && isis)
            others.push_back(isisProcess);
        Member member;
        member.linkStateBeside = others.size() > handers.size();
        member.others = std::move(others);
        int handIndex = -1;
        if (!handers.empty()) {
            handIndex = int(hands.size());
            Hand& hand = hands.emplace_back();
            hand.before = ownAt > 0;
            hand.ownAt = ownAt;
            hand.handers = std::move(handers);
            // RIP's and IGRP's timers tell the routers behind them what their
            // statements cover (RipProtocol and IgrpProtocol::advertisesOnItsTimer).
            for (IPProtocol* hander : hand.handers) {
                std::vector<Address>& told = hand.told.emplace_back();
                if ((dynamic_cast<const RipProtocol*>(hander) || hander->getKind() == RoutingProtocol::Igrp)
                    && hander->isTimerRunning())
                    for (const auto& statement : hander->getNetworks())
                        if (const std::optional<Address> classful = statement.network.getClassfulAddress())
                            told.push_back(*classful);
            }
        }
        member.router = router;
        member.process = process;
        member.kind = process->getAsNumber();
        member.takes = !process->getNetworks().isEmpty();
        member.timerTells = process->isTimerRunning();
        member.defaults = config->getDefaultNetworks();
        if (!statementsOf(*process, member.statements, member.loopbacks))
            return false;
        if (second)
            multiKind = true;
        member.second = std::move(second);
        if (!process->getDebugListeners().isEmpty()) {
            if (igrpDebugged.empty())
                igrpDebugged.assign(members.size(), 0);
            igrpDebugged.push_back(1);
        } else if (!igrpDebugged.empty()) {
            igrpDebugged.push_back(0);
        }
        notePorts(member, *router);
        memberOf.insert(router, int(members.size()));
        members.push_back(std::move(member));
        handOf.push_back(handIndex);
    }
    return true;
}

// A further EIGRP process whose statements cover no port of its router
// sends nothing: it takes each update after the first, as one without
// statements does, and its own advertisement leaves nothing, not even its
// mark, while its networks hold no route (collectRoutes checks every key).
bool DistanceVectorFlood::State::quietProcess(const Router& router, const IPProtocol& process)
{
    for (const NodeInterface* port : router.getInterfaces())
        if (port && process.coversPort(port))
            return false;
    for (const auto& statement : process.getNetworks()) {
        const std::optional<Address> classful = statement.network.getClassfulAddress();
        if (!classful)
            return false;
        quietStatements.push_back(*classful);
    }
    return true;
}

bool DistanceVectorFlood::State::placeLoopbacks()
{
    const auto placeAll = [this](const QStringList& loopbacks, std::vector<std::uint32_t>& placed) {
        for (const QString& key : loopbacks) {
            const auto at = std::lower_bound(keys.cbegin(), keys.cend(), key);
            // Only a class A, B or C network has a classful route to go out as.
            if (at == keys.cend() || *at != key || keyInfo[std::size_t(at - keys.cbegin())].cls == 0)
                return false;
            placed.push_back(std::uint32_t(at - keys.cbegin()));
        }
        return true;
    };
    for (Member& member : members)
        if (!placeAll(member.loopbacks, member.loopKeys) || (member.second && !placeAll(member.second->loopbacks, member.second->loopKeys)))
            return false;
    return true;
}

std::uint32_t DistanceVectorFlood::State::loopOrigin(std::uint32_t key, bool candidate)
{
    std::vector<std::int64_t>& made = candidate ? loopCandidates : loopOrigins;
    if (made.empty())
        made.assign(std::size_t(keys.size()), -1);
    std::int64_t& held = made[key];
    if (held < 0) {
        const Key& info = keyInfo[key];
        held = std::int64_t(origins.size());
        auto route = std::make_shared<IPRoute>(info.destination, summaryOf(info.destination).second, std::nullopt, std::nullopt);
        route->setCandidateDefault(candidate);
        origins.push_back(std::move(route));
    }
    return std::uint32_t(held);
}

std::uint32_t DistanceVectorFlood::State::candidateOrigin(std::uint32_t origin)
{
    const auto [at, added] = candidates.try_emplace(origin, std::uint32_t(origins.size()));
    if (added) {
        auto route = origins[origin]->clone();
        route->setCandidateDefault(true);
        origins.push_back(std::move(route));
    }
    return at->second;
}

bool DistanceVectorFlood::State::admitDebugged()
{
    // Only RIP writes the update's debug lines; a RIP process an EIGRP update
    // reaches hears no RIP route in it and writes none.
    if (!rip)
        return true;
    for (std::size_t m = 0; m < members.size(); ++m) {
        if (members[m].process->getDebugListeners().isEmpty())
            continue;
        if (debugged.empty())
            debugged.assign(members.size(), 0);
        debugged[m] = 1;
    }
    return true;
}

void DistanceVectorFlood::State::debugSent(int from, const Edge& edge, const std::vector<Item>& sent, bool second)
{
    IPProtocol& process = second ? *members[std::size_t(from)].second->process : *members[std::size_t(from)].process;
    if (!process.isDebugRunning())
        return;
    RouteList routes;
    routes.reserve(sent.size());
    for (const Item& item : sent) {
        auto route = origins[item.origin]->clone();
        route->setMetric(item.metric);
        routes << route;
    }
    pendingDebug.push_back(PendingDebug{&process, edge.port, std::move(routes), true});
}

void DistanceVectorFlood::State::debugReceived(const Edge& edge, const std::vector<Item>& items)
{
    // The link's own network is no entry of the update, as the sender's lines show.
    const IPConfig& config = edge.far->getIPConfig();
    const Address link = Address::getNetwork(*config.getIPAddress(), config.getSubnetMask());
    const auto& address = edge.port->getIPConfig();
    const auto sender = std::make_shared<IPConfig>(address.getIPAddress(), address.getSubnetMask(), nullptr);
    RouteList heard;
    for (const Item& item : items) {
        if (item.metric >= Router::MAX_HOP_COUNT || keyInfo[item.key].destination == link)
            continue;
        auto route = origins[item.origin]->clone();
        route->setMetric(item.metric + 1);
        route->setSender(sender);
        heard << route;
    }
    if (!heard.isEmpty())
        pendingDebug.push_back(PendingDebug{members[std::size_t(edge.to)].process, edge.far, std::move(heard), false});
}

bool DistanceVectorFlood::State::admitEdges()
{
    const auto bitOf = [](const NodeInterface* port) {
        const qsizetype at = IPProtocol::UPDATE_PORTS.indexOf(port->getName());
        return std::uint8_t(at >= 0 && port->getNode() && port->getNode()->getInterface(port->getName()) == port ? 1u << at : 0u);
    };
    // The edges of router i's ports that `process` (null: the member's own)
    // sends its updates by, into `into`.
    const auto addEdges = [&](int i, IPProtocol* process, std::vector<int>& into) {
        Member& member = members[std::size_t(i)];
        for (const QString& name : IPProtocol::UPDATE_PORTS) {
            NodeInterface* port = member.router->getInterface(name);
            // A port no statement covers carries none of the process's updates.
            // Beside a second IGRP process the first takes the second's routes
            // even without statements of its own, and hands them on by no port.
            if (!port || !port->isRunning()
                || (process ? !process->coversPort(port)
                            : (member.takes || member.second) && !member.process->coversPort(port)))
                continue;
            NodeInterface* far = farEnd(port);
            if (!far || far->getNode() == member.router)
                return false;
            const auto& cable = port->getConnection();
            // A router on a stick sends its update untagged to its switch,
            // unchecked for an address, as its sub-interfaces' sender; one
            // whose port has an address of its own, whose auto-summaries
            // would carry that record, is left to the exchange.
            const bool stick = !port->getSubInterfaces().isEmpty();
            // A frame-relay switch passes the update on along the PVC.
            if (dynamic_cast<SerialInterface*>(far) && far->isSwitching()) {
                if (!admitFrame(i, port, process, into))
                    return false;
                continue;
            }
            // A serial link that refuses what crosses it does so with the
            // exchange's texts; frame relay straight to the far router is a
            // cable where it lets the update through.
            std::optional<SerialRefusal> refused;
            if (!stick && serialRefuses(port, far) && !framedStraight(port, far)
                && !(refused = serialRefusal(port, far)) && !(refused = framedRefusal(port, far)))
                return false;
            // Every check a sent and a received update meets must pass.
            if (!cable->getDestinationInterface() || !cable->getSourceInterface() || port->getOtherEnd() != far
                || (stick && (!far->getNode()->isSwitch() || port->getIPConfig().getIPAddress())) || port->isSwitching()
                || (stick && serialRefuses(port, far)))
                return false;
            const auto& own = port->getIPConfig().getIPAddress();
            Edge edge{i, port, -1, far, own ? classOf(*own) : -1, false, false, {}};
            edge.process = process;
            notePassive(edge, member);
            edge.bit = bitOf(port);
            edge.farBit = bitOf(far);
            // Refused before it leaves, or where it arrives: after the port's own check below.
            if (refused && (refused->reached == 0 || addressed(port))) {
                edge.dead = true;
                (refused->reached == 0 ? edge.refusedBeforeSend : edge.refusedAtSend) = true;
                edge.refusal = refused->texts;
                into.push_back(int(edges.size()));
                edges.push_back(edge);
                continue;
            }
            if (!stick && !addressed(port)) {
                // It goes out, and goes no further.
                edge.dead = edge.refusedAtSend = true;
                for (bool missing : {!own, !port->getIPConfig().getSubnetMask()})
                    if (missing)
                        edge.refusal << NetworkResources::getInstance().get(QStringLiteral("sleuthixnoinfomsg"));
                into.push_back(int(edges.size()));
                edges.push_back(edge);
                continue;
            }
            if (far->getNode()->isSwitch()) {
                if (!admitSwitch(far, edge))
                    return false;
                // A router behind would learn under the sub-interface's sender
                // record, which the replay does not write.
                if (stick)
                    for (std::uint32_t f = edge.floodBegin; f < edge.floodEnd; ++f)
                        if (flood[f].leg >= 0)
                            return false;
                refuseShut(edge);
                into.push_back(int(edges.size()));
                edges.push_back(edge);
                continue;
            }
            if (!admitFarRouter(edge, port))
                return false;
            into.push_back(int(edges.size()));
            edges.push_back(edge);
        }
        return true;
    };
    for (int i = 0; i < int(members.size()); ++i) {
        Member& member = members[std::size_t(i)];
        if (!addEdges(i, nullptr, member.edges))
            return false;
        if (eigrpSecond(member, member.second ? member.second->process : nullptr)
            && !addEdges(i, member.second->process, member.edges2))
            return false;
        if (handOf[std::size_t(i)] < 0)
            continue;
        Hand& hand = hands[std::size_t(handOf[std::size_t(i)])];
        hand.edges.resize(hand.handers.size());
        for (std::size_t h = 0; h < hand.handers.size(); ++h)
            if (hand.handers[h]->getKind() == RoutingProtocol::Ospf
                    ? !admitOspfCopies(i, hand.handers[h], hand.edges[h])
                    : !addEdges(i, hand.handers[h], hand.edges[h]))
                return false;
    }
    // IS-IS (and OSPF whose copies are not taken) take in only what RIP
    // hears, by the ports RIP covers (IPProtocol::update): where no update
    // arrives at such a port, they take nothing and only age the table.
    for (const Edge& edge : edges) {
        if (rip && edge.process && edge.process->getKind() == RoutingProtocol::Eigrp
            && !EigrpProtocol::summariesOf(*members[std::size_t(edge.from)].router, edge.port).isEmpty())
            return false;
        if (edge.to >= 0 && !edge.dead) {
            const Member& to = members[std::size_t(edge.to)];
            if (to.linkStateBeside && (to.process->coversPort(edge.far) || edge.takes2))
                return false;
        }
    }
    return true;
}

// OSPF beside RIP hands on what RIP took of an update to each router on its
// ports that runs OSPF, in a copy of its own carrying the link-state database
// filtered for that peer, in the first area both hold (OspfProtocol::
// broadcastNetworks). Taken only where each such peer runs OSPF alone, by
// cable: it hears none of the routes, its processes scan their tables (the
// edge's scan) and merge a database that must add nothing. A copy the way
// refuses goes as far as it gets, the refusal the sender's errors (a serial
// link, a PVC, a far port shut or not yet addressed); a port passive for RIP
// empties it as it leaves, with the port's text, and sends nothing. The
// switches, PVCs and peers admitted below aside, a border router, virtual
// links and ranges are left to the exchange.
bool DistanceVectorFlood::State::admitOspfCopies(int from, IPProtocol* ospf, std::vector<int>& into)
{
    Member& member = members[std::size_t(from)];
    Router& router = *member.router;
    for (const QString& name : IPProtocol::UPDATE_PORTS) {
        NodeInterface* port = router.getInterface(name);
        if (!port || !port->isRunning())
            continue;
        const auto& address = port->getIPConfig().getIPAddress();
        const int portClass = address ? classOf(*address) : -1;
        // OSPF summarises RIP's routes by RIP's auto-summary out of every
        // port, whether a copy leaves there or not, each summary entering the
        // router's table under OSPF's records: where none leaves, a silent
        // edge makes them.
        bool summarises = false;
        if (member.summarises && portClass >= 0)
            for (int c = 1; c <= 3; ++c)
                summarises = summarises || (c != portClass && member.boundary[c]);
        const auto silent = [&] {
            if (!summarises)
                return;
            Edge edge{from, port, -1, nullptr, portClass, false, false, {}};
            edge.process = ospf;
            edge.silent = true;
            into.push_back(int(edges.size()));
            edges.push_back(edge);
        };
        NodeInterface* far = SerialInterface::frameDestination(port);
        if (!far || !far->getNode() || port->isPassive(ospf)) {
            silent();
            continue;
        }
        if (far->getNode()->isSwitch()) {
            const std::optional<int> copies = admitOspfSwitch(from, ospf, port, far, into);
            if (!copies)
                return false;
            if (*copies == 0)
                silent();
            continue;
        }
        auto* peer = dynamic_cast<Router*>(far->getNode());
        if (!peer || !peer->isOspfRunning()) {
            silent();
            continue;
        }
        // By cable, or along a frame-relay switch's PVC to the router at its
        // far end; a serial cable that refuses the copy keeps it from there.
        const bool framed = farEnd(port) != far;
        std::optional<SerialRefusal> refused;
        bool cabled = !framed && plainCable(port, far);
        if (!framed && !cabled && plainButSerial(port, far)) {
            cabled = framedStraight(port, far);
            if (!cabled && !(refused = serialRefusal(port, far)) && !(refused = framedRefusal(port, far)))
                return false;
        }
        // A copy that meets its end before a peer takes it, as while a lab is
        // typed: a port passive for RIP empties it as it leaves, once a
        // serial link that refuses it before it leaves has not (the port's
        // text, and nothing goes); by a cable to a port not yet addressed or
        // shut it goes out, arrives and is refused there, its texts the
        // router's errors. Where the two share no area nothing leaves.
        const bool passive = port->isPassive(member.process);
        const bool reaches = cableReaches(port, far) && !serialRefuses(port, far);
        if (!framed && !summarises
            && (passive ? cabled || refused || reaches : !refused && reaches && (far->isShutDown() || !addressed(far)))) {
            const Router::OspfAreaList areas = router.ospfAreaList();
            if (std::none_of(areas.cbegin(), areas.cend(), [peer](qint64 area) { return peer->hasOspfArea(area); })) {
                silent();
                continue;
            }
            Edge edge{from, port, -1, far, portClass, false, false, {}};
            edge.process = ospf;
            if (passive && !(refused && refused->reached == 0)) {
                edge.passiveOut = true;
            } else {
                edge.dead = true;
                edge.refusedBeforeSend = passive;
                edge.refusal = passive ? std::move(refused->texts) : arrivalRefusal(port, far);
                edge.routerErrors = true;
            }
            into.push_back(int(edges.size()));
            edges.push_back(std::move(edge));
            continue;
        }
        // Along a PVC the way may refuse the copy too, as it refuses RIP's update.
        const bool framedRefused = framed && !framedTo(port, far) && framedAway(port, far);
        if ((framed ? !framedTo(port, far) && !framedRefused : !cabled && !refused)
            || (far->isShutDown() && !framedRefused) || port->isPassive(member.process) || !ospfPeerQuiet(router, *peer, far))
            return false;
        // The copy goes in the first area both hold; with none, nothing leaves.
        const Router::OspfAreaList areas = router.ospfAreaList();
        const auto common = std::find_if(areas.cbegin(), areas.cend(), [peer](qint64 area) { return peer->hasOspfArea(area); });
        if (common == areas.cend()) {
            silent();
            continue;
        }
        // The backbone rule filters what goes to a backbone router from outside it.
        if (!router.agreesOnOspfStubArea(*peer, *common) || (peer->hasOspfArea(0) && !router.hasOspfArea(0)))
            return false;
        // Refused before it leaves, or thrown back by a far end clocking
        // without its rate: the router's errors, and nothing arrives.
        if (refused) {
            Edge edge{from, port, -1, far, portClass, false, false, {}};
            edge.process = ospf;
            edge.dead = true;
            (refused->reached == 0 ? edge.refusedBeforeSend : edge.refusedAtSend) = true;
            edge.refusal = std::move(refused->texts);
            edge.routerErrors = true;
            into.push_back(int(edges.size()));
            edges.push_back(std::move(edge));
            continue;
        }
        // Refused on its way along the PVC, or by the far port, alike.
        if (framedRefused) {
            const std::size_t before = into.size();
            if (!admitFrame(from, port, ospf, into) || into.size() != before + 1)
                return false;
            Edge& way = edges[std::size_t(into.back())];
            way.routerErrors = true;
            if (way.switched && way.floodEnd > way.floodBegin) {
                if (way.floodEnd != way.floodBegin + 1 || flood[way.floodBegin].leg < 0)
                    return false;
                Edge& leg = edges[std::size_t(flood[way.floodBegin].leg)];
                if (!leg.dead || leg.passiveIn)
                    return false;
                leg.routerErrors = true;
            } else if (!way.dead) {
                return false;
            }
            continue;
        }
        // A peer whose RIP runs on the far port takes the copy in as any RIP
        // update, the database riding on with what it hands on: by a plain
        // cable, unsummarised, on a settled network (where every merge adds
        // nothing), an edge as RIP's own; elsewhere, should a copy go there,
        // the network is the exchange's.
        if (IPProtocol* rip = peer->getRipProtocol(); rip && (rip->coversPort(far) || far->isPassive(rip))) {
            Edge edge{from, port, -1, far, portClass, false, false, {}};
            edge.process = ospf;
            if (!framed && cabled && !summarises && rip->coversPort(far) && !far->isPassive(rip) && ospfSettled()
                && admitFarRouter(edge, port) && edge.to >= 0 && judgedBy(edge) && !edge.unheard && !edge.dead
                && edge.refusal.isEmpty() && !edge.passiveIn) {
                into.push_back(int(edges.size()));
                edges.push_back(edge);
                continue;
            }
            edge = Edge{from, port, -1, far, portClass, false, false, {}};
            edge.process = ospf;
            edge.abandons = true;
            into.push_back(int(edges.size()));
            edges.push_back(edge);
            continue;
        }
        LsaDatabase* own = router.getOspfLsaDb();
        LsaDatabase* theirs = peer->getOspfLsaDb();
        if (own && theirs)
            for (qint64 area : areas) {
                if (!peer->hasOspfArea(area) || !router.agreesOnOspfStubArea(*peer, area) || theirs->isAreaTotallyStub(area))
                    continue;
                if (!holdsAllLinks(theirs->getArea(area), own->getArea(area)))
                    return false;
            }
        if (framed) {
            // The copy's way through the switch, its events and checks, as
            // an update of the router's own takes it; the far router must
            // take it in without a fault, as by cable.
            const std::size_t before = into.size();
            if (!admitFrame(from, port, ospf, into) || into.size() != before + 1)
                return false;
            const Edge& way = edges[std::size_t(into.back())];
            if (way.dead || !way.refusal.isEmpty() || !way.switched || way.floodEnd != way.floodBegin + 1
                || flood[way.floodBegin].leg < 0)
                return false;
            const Edge& leg = edges[std::size_t(flood[way.floodBegin].leg)];
            if ((leg.to >= 0 ? judgedBy(leg) : leg.scan < 0) || leg.dead || leg.refusedAtSend || !leg.refusal.isEmpty()
                || leg.passiveIn)
                return false;
            continue;
        }
        Edge edge{from, port, -1, far, portClass, false, false, {}};
        edge.process = ospf;
        // A peer that runs RIP too, where its RIP does not run on the far
        // port (the links of OSPF's side of a two-protocol lab), takes
        // nothing of the copy and only ages its table.
        if (!admitFarRouter(edge, port) || (edge.to >= 0 ? judgedBy(edge) : edge.scan < 0) || edge.dead
            || !edge.refusal.isEmpty() || edge.passiveIn)
            return false;
        into.push_back(int(edges.size()));
        edges.push_back(edge);
    }
    return true;
}

// Into a switch OSPF sends its copy once for each router with an area in
// common that the switch reaches (Switch::getConnectedRouters2, each time
// met), every copy flooded to every device on the switch: a router there
// merges no link-state records from it (it comes from no router) and hears
// none of RIP's routes, so it only scans its table. Taken where every router
// on the switch runs no RIP and takes the copy without a fault, and the
// sender has no area ranges or virtual links; none sent leaves the port to
// a silent edge.
std::optional<int> DistanceVectorFlood::State::admitOspfSwitch(int from, IPProtocol* ospf, NodeInterface* port,
                                                               NodeInterface* far, std::vector<int>& into)
{
    Router& router = *members[std::size_t(from)].router;
    if (port->isPassive(members[std::size_t(from)].process) || far->isShutDown() || !port->getSubInterfaces().isEmpty()
        || !ospfQuiet(router))
        return std::nullopt;
    const auto& cable = port->getConnection();
    if (!cable || !cable->getDestinationInterface() || !cable->getSourceInterface() || port->getOtherEnd() != far)
        return std::nullopt;
    const int copies = ospfCopiesInto(router, static_cast<Switch&>(*far->getNode()), far);
    if (copies == 0)
        return 0;
    const auto& own = port->getIPConfig().getIPAddress();
    Edge edge{from, port, -1, far, own ? classOf(*own) : -1, false, false, {}};
    edge.process = ospf;
    if (!admitSwitch(far, edge))
        return std::nullopt;
    for (std::uint32_t f = edge.floodBegin; f < edge.floodEnd; ++f) {
        if (flood[f].leg < 0)
            continue;
        const Edge& leg = edges[std::size_t(flood[f].leg)];
        // A host there shut or not yet addressed refuses the copy as it refuses RIP's own update.
        if (leg.far->getNode()->isHost() && leg.dead)
            continue;
        if (leg.to >= 0 || leg.scan < 0 || leg.dead || leg.refusedAtSend || leg.passiveIn || !leg.refusal.isEmpty())
            return std::nullopt;
    }
    for (int c = 0; c < copies; ++c) {
        into.push_back(int(edges.size()));
        edges.push_back(edge);
    }
    return copies;
}

// Whether OSPF's copy goes out of `port` along a frame-relay switch's PVC
// to `far` and arrives: its first DLCI routed through one switch, whose
// RIP does not empty it, to an addressed port without sub-interfaces that
// takes that DLCI.
bool DistanceVectorFlood::State::framedTo(NodeInterface* port, NodeInterface* far)
{
    const std::optional<FrameWay> way = frameWay(port);
    return way && way->reached == 4 && way->wrongDlci.isEmpty() && addressed(far) && framedAway(port, far);
}

bool DistanceVectorFlood::State::framedAway(NodeInterface* port, NodeInterface* far)
{
    const std::optional<FrameWay> way = frameWay(port);
    if (!way || way->far != far || !port->getSubInterfaces().isEmpty() || !far->getSubInterfaces().isEmpty()
        || !addressed(port) || far->getSTPState() != 1)
        return false;
    const Config* switching = way->in->getNode()->getRunningConfig();
    return switching && !way->out->isPassive(switching->getRipProtocol());
}

bool DistanceVectorFlood::State::plainButSerial(NodeInterface* port, NodeInterface* far)
{
    const auto& cable = port->getConnection();
    return dynamic_cast<SerialInterface*>(port) && dynamic_cast<SerialInterface*>(far) && cable->getDestinationInterface()
        && cable->getSourceInterface() && port->getOtherEnd() == far && port->getSubInterfaces().isEmpty() && addressed(port)
        && !port->isSwitching() && far->getSubInterfaces().isEmpty() && addressed(far) && far->getSTPState() == 1
        && !far->isSwitching();
}

bool DistanceVectorFlood::State::ospfSettled()
{
    if (settled)
        return *settled;
    settled = false;
    std::vector<Router*> routers;
    // `router ospf` without a statement yet: no copy goes to it (no area is
    // shared), but one a RIP process hands on to it still merges there.
    std::vector<Router*> bare;
    std::vector<qint64> areas;
    for (Node* node : network.getNodes()) {
        auto* router = node->isRouter() ? dynamic_cast<Router*>(node) : nullptr;
        if (!router || !router->getRunningConfig() || !router->isOspfRunning())
            continue;
        if (router->isOspfBorderRouter() || !router->getOspfStubs().isEmpty() || !ospfQuiet(*router)
            || !router->getOspfLsaDb())
            return false;
        const Router::OspfAreaList own = router->ospfAreaList();
        (own.isEmpty() ? bare : routers).push_back(router);
        for (qint64 area : own)
            if (std::find(areas.cbegin(), areas.cend(), area) == areas.cend())
                areas.push_back(area);
    }
    for (qint64 area : areas) {
        std::optional<LsaDatabase::AreaRecord> reference;
        for (Router* router : routers) {
            if (!router->hasOspfArea(area))
                return false;
            const LsaDatabase::AreaRecord held = router->getOspfLsaDb()->getArea(area);
            if (!reference)
                reference = held;
            else if (!holdsAllLinks(held, *reference) || !holdsAllLinks(*reference, held))
                return false;
        }
        // Where such a router holds every record already, a merge adds nothing.
        for (Router* router : bare)
            if (!holdsAllLinks(router->getOspfLsaDb()->getArea(area), *reference))
                return false;
    }
    settled = true;
    return true;
}

// Whether a peer of an OSPF copy runs OSPF alone, or beside RIP, as the
// replay takes it: no border router, and no area ranges or virtual links at
// either end.
bool DistanceVectorFlood::State::ospfPeerQuiet(Router& router, Router& peer, NodeInterface* far)
{
    if (&peer == &router || peer.getModel() == NodeModel::Confluo || !peer.getRunningConfig() || peer.isEigrpRunning()
        || peer.isIgrpRunning() || peer.isIsisRunning() || peer.isOspfBorderRouter()
        || !peer.getRunningPorts()->getList().contains(far))
        return false;
    return ospfQuiet(router) && ospfQuiet(peer);
}

// The update goes out on the port's first DLCI into a frame-relay switch,
// which passes it on out of its port for the PVC to the router at the far
// end, as across a switch of one port: each switch port takes a hop of its
// life. On the way it meets the switch's checks, refused where one fails;
// arrived, the far router's, then its DLCI.
bool DistanceVectorFlood::State::admitFrame(int from, NodeInterface* port, IPProtocol* process, std::vector<int>& into)
{
    const std::optional<FrameWay> way = frameWay(port);
    if (!way || !admitsSubInterfaces(port) || (way->far && !admitsSubInterfaces(way->far)))
        return false;
    // RIP's debug lines at either end name the sending port's address and the arrival port's network.
    const auto debugs = [](const NodeInterface* end) {
        const auto* router = end ? dynamic_cast<const Router*>(end->getNode()) : nullptr;
        const IPProtocol* ripProcess = router && router->getRunningConfig() ? router->getRunningConfig()->getRipProtocol() : nullptr;
        return ripProcess && !ripProcess->getDebugListeners().isEmpty();
    };
    if ((!port->getSubInterfaces().isEmpty() || (way->far && !way->far->getSubInterfaces().isEmpty()))
        && (debugs(port) || debugs(way->far)))
        return false;
    const Member& member = members[std::size_t(from)];
    const auto& own = port->getIPConfig().getIPAddress();
    Edge edge{from, port, -1, way->in, own ? classOf(*own) : -1, false, false, {}};
    edge.process = process;
    notePassive(edge, member);
    edge.bit = updatePortBit(port);
    edge.farBit = updatePortBit(way->in);
    if (way->reached == 0) {
        edge.dead = edge.refusedBeforeSend = true;
        edge.refusal = way->refusal;
    } else if (way->reached == 1) {
        // It goes out, and goes no further.
        edge.dead = edge.refusedAtSend = true;
        edge.refusal = way->refusal;
    } else if (way->reached == 2) {
        edge.switched = true;
        edge.floodBegin = edge.floodEnd = std::uint32_t(flood.size());
        edge.dead = true;
        edge.refusal = way->refusal;
    } else {
        edge.switched = true;
        Edge leg{from, port, -1, way->far, edge.portClass, false, false, {}};
        leg.bit = edge.bit;
        leg.farBit = updatePortBit(way->far);
        leg.process = process;
        if (way->reached == 3) {
            // Lost between the switch and the far port: it never arrives.
            leg.dead = leg.refusedAtSend = true;
            leg.refusal = way->refusal;
        } else {
            if (!admitFarRouter(leg, way->out, true))
                return false;
            // Taken in by the far port's checks, the DLCI it came on is looked at last.
            if (!leg.dead && !leg.passiveIn && !way->wrongDlci.isEmpty()) {
                leg.refusal << way->wrongDlci;
                leg.dead = true;
            }
        }
        edge.floodBegin = std::uint32_t(flood.size());
        flood.push_back(Hop{way->out, way->far, int(edges.size())});
        edge.floodEnd = std::uint32_t(flood.size());
        edges.push_back(std::move(leg));
    }
    into.push_back(int(edges.size()));
    edges.push_back(std::move(edge));
    return true;
}

// A frame-relay port with sub-interfaces sends as its first, without the
// port's address (so with no auto-summary), and takes in what arrives by any
// of them at the port itself. One with an address of its own too, or EIGRP
// summary addresses, is left to the exchange.
bool DistanceVectorFlood::State::admitsSubInterfaces(NodeInterface* port) const
{
    return port->getSubInterfaces().isEmpty()
        || (dynamic_cast<const Router*>(port->getNode()) && !port->getIPConfig().getIPAddress()
            && port->getEigrpSummaryAddresses().empty());
}

// Whether a sub-interface of the port has its address and mask: the port takes updates in.
static bool subInterfaceAddressed(const NodeInterface* port)
{
    for (const SubInterface* sub : port->getSubInterfaces())
        if (sub && sub->getIPConfig().getIPAddress() && sub->getIPConfig().getSubnetMask())
            return true;
    return false;
}

bool DistanceVectorFlood::State::admitFarRouter(Edge& edge, const NodeInterface* toward, bool subInterfaces)
{
    NodeInterface* far = edge.far;
    if ((!subInterfaces && !far->getSubInterfaces().isEmpty()) || far->getSTPState() != 1 || far->isSwitching())
        return false;
    const bool hears = addressed(far) || (subInterfaces && subInterfaceAddressed(far));
    // What the far end refuses the update for, in the order it looks.
    if (!hears) {
        const auto& mask = toward->getIPConfig().getSubnetMask();
        if (mask && far->getIPConfig().getSubnetMask() != mask)
            edge.refusal << NetworkResources::getInstance().get(QStringLiteral("notsamesub"));
        if (!far->getIPConfig().getIPAddress())
            edge.refusal << NetworkResources::getInstance().get(QStringLiteral("missingipadd"));
    }
    int to = -1;
    if (const auto peer = memberOf.constFind(far->getNode()); peer != memberOf.cend()) {
        to = *peer;
        const Member& peerMember = members[std::size_t(to)];
        // A port its process does not run on hears the update and takes none
        // of it; so does one without its mask behind a frame-relay switch,
        // which has no mask to refuse it by.
        edge.unheard = peerMember.takes && !peerMember.process->coversPort(far);
        if (peerMember.second && peerMember.second->takes && peerMember.second->process->coversPort(far))
            edge.takes2 = std::uint16_t(peerMember.second->kind);
    } else if (const auto by = bystanders.constFind(far->getNode()); by != bystanders.cend()) {
        edge.scan = *by;
        // Its scan must drop nothing, which the replay does not write.
        if (edge.scan >= 0 && !std::exchange(scans[std::size_t(edge.scan)].reached, true)
            && agesOutBeyondStale(scans[std::size_t(edge.scan)].router->getRoutingTable(), RoutingClock::nowMillis()))
            return false;
    } else {
        return false;
    }
    edge.to = to;
    edge.passiveIn = !refreshes && passiveFor(far, sendKind(edge));
    refuseShut(edge);
    return true;
}

void DistanceVectorFlood::State::notePassive(Edge& edge, const Member& member) const
{
    // The update's type decides what a passive port empties: the protocol's
    // own, and with two IGRP processes either AS's routes. An EIGRP
    // router's second process sends updates of its own AS only.
    const bool second = eigrpSecond(member, edge.process);
    edge.passiveOut = edge.port->isPassive(second ? member.second->process : member.process);
    edge.passive2 = igrp && member.second && edge.port->isPassive(member.second->process);
}

bool DistanceVectorFlood::State::passiveFor(NodeInterface* far, int as)
{
    Node* node = far->getNode();
    if (!node || !node->isRouter() || !node->getRunningConfig())
        return false;
    const Config::ProtocolMap* processes = node->getRunningConfig()->findEigrpProtocols();
    if (!processes)
        return false;
    for (const auto& [number, process] : *processes)
        if (process && process->getAutonomousSystemNumber() == as && far->isPassive(process.get()))
            return true;
    return false;
}

void DistanceVectorFlood::State::note(int e, Note what)
{
    Edge& edge = edges[std::size_t(e)];
    if (what == REFUSED && edge.routerErrors) {
        if (routerErrorOf.empty())
            routerErrorOf.assign(members.size(), -1);
        routerErrorOf[std::size_t(edge.from)] = e;
        return;
    }
    if (edge.noted & what)
        return;
    edge.noted |= what;
    notes.emplace_back(e, what);
}

void DistanceVectorFlood::State::refuseShut(Edge& edge)
{
    if (edge.far->isShutDown())
        edge.refusal << shutText(*edge.far);
    edge.dead = !edge.refusal.isEmpty();
}

bool DistanceVectorFlood::State::admitSwitch(NodeInterface* arrival, Edge& edge)
{
    // A port of another VLAN tags the update, which the flood then follows.
    auto* in = dynamic_cast<EthernetInterface*>(arrival);
    if (!in || in->getVlanId() != 1 || !in->carriesVlan(1) || arrival->getSTPState() != 1
        || !arrival->getSubInterfaces().isEmpty())
        return false;
    Node* device = arrival->getNode();
    edge.switched = true;
    edge.floodBegin = edge.floodEnd = std::uint32_t(flood.size());
    // A switch with a management address floods an update nowhere, since
    // an update is addressed to no subnet.
    Config* store = device->getRunningConfig();
    if (!store)
        return false;
    if (store->hasIPConfig() && store->getIPConfig().getIPAddress() && store->getIPConfig().getSubnetMask())
        return true;
    // The routers behind it are reached by legs, entered after every flood
    // entry of this switch so that the range stays whole.
    std::vector<std::pair<std::size_t, Edge>> legs;
    for (NodeInterface* out : device->getConnectedInterfaces()) {
        if (out == arrival || out->isShutDown())
            continue;
        // The update stays in VLAN 1: a port of another VLAN does not carry
        // it; one the spanning tree blocks is left to the exchange.
        const auto* member = dynamic_cast<const EthernetInterface*>(out);
        if (!member)
            return false;
        if (!member->carriesVlan(1))
            continue;
        if (!SpanningTreeProtocol::forwards(*out, 1))
            return false;
        NodeInterface* far = farEnd(out);
        const auto& cable = out->getConnection();
        if (!far || !cable->getDestinationInterface() || !cable->getSourceInterface() || out->getOtherEnd() != far
            || far->getOtherEnd() != out)
            return false;
        Node* node = far->getNode();
        const bool host = node->isHost();
        if (host && addressed(far) && !far->isShutDown() && far->getSTPState() == 1 && far->getSubInterfaces().isEmpty()) {
            flood.push_back(Hop{out, far, -1});
            continue;
        }
        // A host's port without its address, or shut, refuses the update as
        // a router's port does. A router: the sender's own other port, or a
        // device that passes the update on (another switch), is left to the exchange.
        if (!host && (!node->isRouter() || node == edge.port->getNode()))
            return false;
        Edge leg{edge.from, edge.port, -1, far, edge.portClass, false, false, {}};
        leg.bit = edge.bit;
        leg.process = edge.process;
        const qsizetype at = IPProtocol::UPDATE_PORTS.indexOf(far->getName());
        leg.farBit = std::uint8_t(at >= 0 && node->getInterface(far->getName()) == far ? 1u << at : 0u);
        if (!admitFarRouter(leg, out) || (host && !leg.dead))
            return false;
        legs.emplace_back(flood.size(), std::move(leg));
        flood.push_back(Hop{out, far, -1});
    }
    edge.floodEnd = std::uint32_t(flood.size());
    for (auto& [hop, leg] : legs) {
        flood[hop].leg = int(edges.size());
        edges.push_back(std::move(leg));
    }
    return true;
}

bool DistanceVectorFlood::State::agesOutBeyondStale(const RoutingTable& table, qint64 now) const
{
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (*it && !stale(**it) && agesOut(**it, now))
            return true;
    return false;
}

// The tables are read as the exchange finds them: without the protocol's
// routes, which it drops before the first router advertises (and commit
// replaces).
bool DistanceVectorFlood::State::collectRoutes()
{
    // Every key the tables hold, and the auto-summary of each destination
    // that stays, each hashed once: `found` numbers them as they are met, and
    // each table entry keeps its number for the second pass. Only the keys of
    // routes that stay and their summaries are the replay's own.
    QHash<QString, int> found;
    std::vector<std::pair<Address, Address>> destinations;
    std::vector<bool> own;
    std::vector<int> entryKeys;
    const qint64 now = RoutingClock::nowMillis();
    // The tables hold mostly the same keys in the same order, most under one
    // shared text: the key that followed one in the table read last is tried
    // first, by its text's place, then by its characters, before the hash.
    // Admitting changes no table, so the texts stay where they are.
    constexpr int none = -1;
    std::vector<const QString*> textOf;  // per number: a table's text of it
    std::vector<int> after;               // per number
    const auto number = [&](const QString& key) {
        auto it = found.constFind(key);
        if (it == found.cend()) {
            it = found.insert(key, int(destinations.size()));
            destinations.emplace_back(Address::ZERO_ADDRESS, Address::ZERO_ADDRESS);
            own.push_back(false);
            textOf.push_back(nullptr);
            after.push_back(none);
        }
        return *it;
    };
    const auto take = [&](int id, const std::pair<Address, Address>& destination) {
        if (own[std::size_t(id)])
            return false;
        own[std::size_t(id)] = true;
        destinations[std::size_t(id)] = destination;
        return true;
    };
    int first = none;
    // A static route a loaded file keeps under another key than its own
    // (its exit port's name added): the router advertises it under its own
    // key, which its table leaves free, so one coming back there would be
    // installed beside it. The replay holds it at its own key, at a distance
    // no update beats, and gives the network to the exchange should one
    // arrive (kMisKeyed); the two keys must follow each other in the
    // order every table walks, as the update lists it at the other key's place.
    struct MisKey {
        std::size_t member;
        int table;  // the key it stands under
        int own;
    };
    std::vector<MisKey> misKeys;
    const auto misKeyed = [&](const Config::RoutingTable& table, const IPRoute& route, const QString& own) {
        return route.isIpProtocol() || table.contains(own) ? -1 : number(own);
    };
    for (Member& member : members) {
        const Config::RoutingTable& table = member.router->getRoutingTable();
        member.placed.reserve(std::size_t(table.size()));
        int previous = none;
        WalkAhead walk(table);
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            walk.step(it);
            const std::shared_ptr<IPRoute>& route = *it;
            int id = previous == none ? first : after[std::size_t(previous)];
            if (id == none || !textOf[std::size_t(id)] || !sameText(*textOf[std::size_t(id)], it.key())) {
                id = number(it.key());
                if (!textOf[std::size_t(id)])
                    textOf[std::size_t(id)] = &it.key();
                (previous == none ? first : after[std::size_t(previous)]) = id;
            }
            previous = id;
            const bool dropped = route && stale(*route);
            member.placed.push_back(Placed{it, std::uint32_t(id), dropped});
            if (dropped)
                continue;
            // The scan an update sets off must drop nothing, which the replay does not write.
            if (route && agesOut(*route, now))
                return false;
            // These take paths of the exchange the replay leaves out: a route
            // of no routing protocol that yet was passed in from one, and one
            // of this protocol the refresh does not drop.
            if (!route || (route->hasRedistributors() && !route->isIpProtocol())
                || (rip    ? route->isRIP() || route->isRIP2()
                    : igrp ? route->isIgrp()
                           : route->isEigrp()
                               && (route->getAutonomousSystemNumber() == member.kind
                                   || (member.second && route->getAutonomousSystemNumber() == member.second->kind))))
                return false;
            int held = id;
            if (const QString& own = route->getKey(); it.key() != own) [[unlikely]] {
                held = misKeyed(table, *route, own);
                if (held < 0)
                    return false;
                misKeys.push_back({std::size_t(&member - members.data()), id, held});
            }
            entryKeys.push_back(held);
            const Address& destination = route->getDestinationNetwork();
            if (take(held, {destination, route->getDestinationSubnet()}) && classOf(destination) != 0
                && destination != Address::ZERO_ADDRESS) {
                const auto summary = summaryOf(destination);
                take(number(IPRoute(summary.first, summary.second, std::nullopt).getKey()), summary);
            }
        }
    }
    std::vector<int> summaryKeys;
    std::vector<int> ownKeys;
    // IGRP's routers hold no summary address (admitIgrpRouters).
    if (!igrp) {
        const auto ownNumber = [&](const QString& key, const std::pair<Address, Address>& destination) {
            const int id = number(key);
            take(id, destination);
            return id;
        };
        collectManualSummaries(ownNumber, summaryKeys, ownKeys);
    }
    // The keys in their order: each number's rank among them all, and among the replay's own.
    std::vector<int> byKey(destinations.size(), -1);
    std::vector<std::uint32_t> rankOfId(destinations.size());
    {
        std::vector<std::pair<const QString*, int>> sorted;
        sorted.reserve(destinations.size());
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            sorted.emplace_back(&it.key(), it.value());
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
        ranked.reserve(qsizetype(sorted.size()));
        for (std::size_t r = 0; r < sorted.size(); ++r) {
            const auto id = std::size_t(sorted[r].second);
            ranked.push_back(*sorted[r].first);
            rankOfId[id] = std::uint32_t(r);
            if (!own[id])
                continue;
            byKey[id] = int(keys.size());
            keys.push_back(*sorted[r].first);
            keyRank.push_back(std::uint32_t(r));
        }
    }
    for (const MisKey& mis : misKeys)
        if (std::max(rankOfId[std::size_t(mis.table)], rankOfId[std::size_t(mis.own)])
            != std::min(rankOfId[std::size_t(mis.table)], rankOfId[std::size_t(mis.own)]) + 1)
            return false;
    for (Member& member : members)
        for (Placed& placed : member.placed)
            placed.rank = rankOfId[placed.rank];
    const std::size_t width = std::size_t(keys.size());
    keyInfo.assign(width, Key());
    summaries.assign(width, -1);
    // The classful networks the keys lie in, each numbered once: a statement
    // covers a key by its classful network.
    std::vector<Address> majors;
    std::vector<int> majorOf(width, -1);
    // A key can be a router's own major network only where it is a classful
    // network itself, under its classful mask: a summary of the address under
    // another mask is learned by a router addressed in it.
    std::vector<bool> maybeMajor(width, false);
    for (std::size_t n = 0; n < destinations.size(); ++n) {
        if (byKey[n] < 0)
            continue;
        const std::size_t k = std::size_t(byKey[n]);
        Key& info = keyInfo[k];
        info.destination = destinations[n].first;
        info.classful = info.destination.getClassfulAddress();
        info.cls = classOf(info.destination);
        info.zero = info.destination == Address::ZERO_ADDRESS;
        if (info.cls != 0 && !info.zero) {
            const auto summary = summaryOf(info.destination);
            info.summary = std::uint32_t(byKey[std::size_t(found.value(IPRoute(summary.first, summary.second, std::nullopt).getKey()))]);
        }
        if (info.classful) {
            const auto at = std::find(majors.begin(), majors.end(), *info.classful);
            majorOf[k] = int(at - majors.begin());
            if (at == majors.end())
                majors.push_back(*info.classful);
            maybeMajor[k] = *info.classful == info.destination
                && destinations[n].second == summaryOf(info.destination).second;
        }
    }
    for (const Key& info : keyInfo)
        if (info.classful && std::find(quietStatements.begin(), quietStatements.end(), *info.classful) != quietStatements.end())
            return false;
    takeSpare(entries, spare.entries, members.size() * width);
    takeSpare(hot, spare.hot, members.size() * width);
    takeSpare(flags, spare.flags, members.size() * width);
    if (!manual.empty()) {
        manualOrigins.assign(width, -1);
        for (std::size_t i = 0; i < manual.size(); ++i) {
            ManualSummary& summary = manual[i];
            summary.key = std::uint32_t(byKey[std::size_t(summaryKeys[i])]);
            std::int64_t& origin = manualOrigins[summary.key];
            if (origin < 0) {
                origin = std::int64_t(origins.size());
                origins.push_back(std::make_shared<IPRoute>(summary.address, summary.mask, std::nullopt));
            }
            summary.origin = std::uint32_t(origin);
        }
    }
    std::size_t read = 0;
    std::vector<std::uint8_t> covered(majors.size());
    // Routers with the same statements cover the same keys: a row is made
    // once per run of them; only a classful network's own key can be a
    // router's own major network.
    std::vector<std::uint32_t> majorKeys;
    for (std::size_t k = 0; k < width; ++k)
        if (maybeMajor[k])
            majorKeys.push_back(std::uint32_t(k));
    const std::vector<Address>* rowStatements = nullptr;
    // The keys where the last row took a flag of its own router's alone.
    std::vector<std::uint32_t> ownFlagged;
    for (std::size_t m = 0; m < members.size(); ++m) {
        std::optional<std::size_t> defaultOut;
        // The router's update ports, looked up once: a route's own port map is
        // matched against them, not each name against both maps per route.
        // At most eight, the bits of Slot::via.
        std::array<const NodeInterface*, 8> updatePorts{};
        const qsizetype updatePortCount = std::min<qsizetype>(IPProtocol::UPDATE_PORTS.size(), updatePorts.size());
        if (refreshes)
            for (qsizetype b = 0; b < updatePortCount; ++b)
                updatePorts[std::size_t(b)] = members[m].router->getInterface(IPProtocol::UPDATE_PORTS[b]);
        for (const Placed& placed : members[m].placed) {
            if (placed.stale)
                continue;
            const std::shared_ptr<IPRoute>& route = *placed.at;
            const auto k = std::size_t(byKey[std::size_t(entryKeys[read++])]);
            Slot slot;
            slot.held = Held::Table;
            slot.metric = route->getMetric();
            slot.distance = std::uint8_t(std::min(route->getAdministrativeDistance(), 255));
            slot.origin = std::uint32_t(origins.size());
            slot.summary = route->isSummary();
            origins.push_back(route);
            // Another protocol's route: the router passes it in as it advertises it,
            // and RIP leaves it out of the ports it goes through.
            if (route->isIpProtocol()) {
                slot.redist = route->hasRedistributors() ? passIn(int(m), *route) : std::int32_t(m);
                if (refreshes && route->getInterfaces())
                    for (auto at = route->getInterfaces()->cbegin(); at != route->getInterfaces()->cend(); ++at)
                        for (qsizetype b = 0; b < updatePortCount; ++b)
                            if (updatePorts[std::size_t(b)] && at.value() == updatePorts[std::size_t(b)]
                                && at.key() == IPProtocol::UPDATE_PORTS[b])
                                slot.via |= std::uint8_t(1u << b);
            }
            hold(m, k, slot);
            if (rip && route->isDefault() && members[m].takes
                && static_cast<const RipProtocol*>(members[m].process)->isDefaultInfoOriginate())
                defaultOut = k;
        }
        const Member& member = members[m];
        std::uint8_t* row = flags.data() + place(m, 0);
        if (rowStatements && *rowStatements == member.statements) {
            std::copy_n(row - width, width, row);
            for (std::uint32_t k : majorKeys)
                row[k] &= std::uint8_t(~OWN_MAJOR);
            for (std::uint32_t k : ownFlagged)
                row[k] &= std::uint8_t(~(OWN_SUMMARY | DEFAULT_OUT));
        } else {
            for (std::size_t c = 0; c < majors.size(); ++c)
                covered[c] = std::find(member.statements.begin(), member.statements.end(), majors[c]) != member.statements.end();
            for (std::size_t k = 0; k < width; ++k)
                row[k] = majorOf[k] >= 0 && covered[std::size_t(majorOf[k])] ? COVERED : 0;
        }
        rowStatements = &member.statements;
        for (std::uint32_t k : majorKeys)
            if (std::find(member.majors.begin(), member.majors.end(), keyInfo[k].destination) != member.majors.end())
                row[k] |= OWN_MAJOR;
        ownFlagged.clear();
        if (defaultOut) {
            row[*defaultOut] |= DEFAULT_OUT;
            ownFlagged.push_back(std::uint32_t(*defaultOut));
        }
        if (m + 1 < ownAt.size())
            for (std::uint32_t i = ownAt[m]; i < ownAt[m + 1]; ++i) {
                const auto k = std::uint32_t(byKey[std::size_t(ownKeys[i])]);
                row[k] |= OWN_SUMMARY;
                anyOwnSummary = true;
                ownFlagged.push_back(k);
            }
    }
    for (const MisKey& mis : misKeys) {
        const auto k = std::size_t(byKey[std::size_t(mis.own)]);
        hot[judged(mis.member, k)] = Hot{kMisKeyed, 0, Held::Table};
    }
    return true;
}

template <class Number>
void DistanceVectorFlood::State::collectManualSummaries(const Number& number, std::vector<int>& summaryKeys,
                                                       std::vector<int>& ownKeys)
{
    const auto numbered = [&number](const Address& address, const Address& mask) {
        const int n = number(IPRoute(address, mask, std::nullopt).getKey(), {address, mask});
        // A summary travels on as any route, auto-summarised further on.
        if (classOf(address) != 0 && address != Address::ZERO_ADDRESS) {
            const auto major = summaryOf(address);
            number(IPRoute(major.first, major.second, std::nullopt).getKey(), major);
        }
        return n;
    };
    bool any = false;
    for (const Member& member : members)
        for (NodeInterface* port : member.router->getInterfaces())
            any = any || (port && !port->getEigrpSummaryAddresses().empty());
    if (!any)
        return;
    manualAt.reserve(edges.size() + 1);
    for (const Edge& edge : edges) {
        manualAt.push_back(std::uint32_t(manual.size()));
        // Only EIGRP's own sending summarises, each process by its own AS's
        // summaries: RIP hands an EIGRP update on as it is, and sends its own
        // so (a RIP router's own summary addresses only refuse their keys).
        const Member& sender = members[std::size_t(edge.from)];
        if (rip || (edge.process && !eigrpSecond(sender, edge.process)))
            continue;
        for (const auto& [summary, as] : EigrpProtocol::summariesOf(*sender.router, edge.port)) {
            if (as != sendKind(edge))
                continue;
            manual.push_back(ManualSummary{summary.first, summary.second, as, 0, 0});
            summaryKeys.push_back(numbered(summary.first, summary.second));
        }
    }
    manualAt.push_back(std::uint32_t(manual.size()));
    for (const Member& member : members) {
        ownAt.push_back(std::uint32_t(ownKeys.size()));
        for (const auto& [address, mask] : EigrpProtocol::ownSummaries(*member.router))
            ownKeys.push_back(numbered(address, mask));
    }
    ownAt.push_back(std::uint32_t(ownKeys.size()));
}

void DistanceVectorFlood::State::summarise(int from, int e, std::vector<Item>& sent)
{
    const Edge& edge = edges[std::size_t(e)];
    const auto& own = edge.port->getIPConfig().getIPAddress();
    const std::optional<Address> ownClassful = own ? own->getClassfulAddress() : std::nullopt;
    const std::size_t width = std::size_t(keys.size());
    std::vector<std::uint32_t> covered;
    std::vector<std::uint32_t> made;  // indices of `manual`
    for (std::uint32_t i = manualAt[std::size_t(e)]; i < manualAt[std::size_t(e) + 1]; ++i) {
        const ManualSummary& summary = manual[i];
        const Address network = Address::getNetwork(summary.address, summary.mask);
        for (const Item& item : sent) {
            const Key& info = keyInfo[item.key];
            // A route of the port's own major network goes as it is.
            if (ownClassful && info.classful == ownClassful)
                continue;
            if (Address::getNetwork(info.destination, summary.mask) != network)
                continue;
            covered.push_back(item.key);
            made.push_back(i);
            // The sender holds the summary, unless a route of no routing
            // protocol, or a summary of its own, holds the key already.
            const std::size_t at = std::size_t(from) * width + summary.key;
            if (entries[at].held == Held::Table && entries[at].redist < 0)
                continue;
            Slot held{0, summary.origin, -1, std::uint16_t(summary.as), std::uint8_t(IPRoute::EIGRP_DEFAULT_AD), Held::Table};
            hold(std::size_t(from), summary.key, held);
            heldSummaries.emplace_back(from, i);
        }
    }
    if (covered.empty())
        return;
    std::sort(covered.begin(), covered.end());
    std::vector<Item> kept;
    kept.reserve(sent.size());
    for (const Item& item : sent)
        if (!std::binary_search(covered.begin(), covered.end(), item.key))
            kept.push_back(item);
    // The summaries follow in the order of their keys, each once.
    std::sort(made.begin(), made.end(), [this](std::uint32_t a, std::uint32_t b) { return manual[a].key < manual[b].key; });
    for (std::size_t i = 0; i < made.size(); ++i)
        if (i == 0 || manual[made[i]].key != manual[made[i - 1]].key)
            kept.push_back(Item{manual[made[i]].key, manual[made[i]].origin, 0, false, 0,
                                std::uint16_t(manual[made[i]].as), -1});
    sent = std::move(kept);
}

std::int32_t DistanceVectorFlood::State::passIn(int m, const IPRoute& route)
{
    // Only members judge arrivals: routers outside the replay in the set matter to no delivery.
    std::vector<int> by;
    for (std::size_t r = 0; r < members.size(); ++r)
        if (int(r) == m || route.isRedistributedBy(members[r].router))
            by.push_back(int(r));
    return numberPassedIn({m}, std::move(by));
}

std::int32_t DistanceVectorFlood::State::passOnIn(std::int32_t redist, int m)
{
    std::vector<int> added;
    std::vector<int> by;
    if (std::size_t(redist) < members.size()) {
        added = by = {int(redist)};
    } else {
        added = passedIn[std::size_t(redist) - members.size()].added;
        by = passedIn[std::size_t(redist) - members.size()].by;
    }
    added.push_back(m);
    by.insert(std::lower_bound(by.begin(), by.end(), m), m);
    return numberPassedIn(std::move(added), std::move(by));
}

std::int32_t DistanceVectorFlood::State::numberPassedIn(std::vector<int> added, std::vector<int> by)
{
    const auto [at, fresh] = passedInIds.try_emplace({added, by}, std::int32_t(members.size() + passedIn.size()));
    if (fresh)
        passedIn.push_back(PassedIn{std::move(added), std::move(by)});
    return at->second;
}

// ---- the replay ----

bool DistanceVectorFlood::State::seed(int m)
{
    if (m == 0)
        pendingDebug.clear();
    if (!seedAs(m, false))
        return false;
    // A second IGRP process advertises after the first, by its own ports.
    return !members[std::size_t(m)].second || seedAs(m, true);
}

bool DistanceVectorFlood::State::seedAs(int m, bool second)
{
    const Member& member = members[std::size_t(m)];
    const SecondProcess* other = second ? &*member.second : nullptr;
    const int kind = second ? other->kind : member.kind;
    const std::vector<std::uint32_t>& loopKeys = second ? other->loopKeys : member.loopKeys;
    // Advertising lists the table's routes that the statements cover.
    std::vector<Item>& items = levels[0].accepted;
    items.clear();
    const std::size_t width = std::size_t(keys.size());
    for (std::uint32_t k = 0; k < std::uint32_t(width); ++k) {
        const std::size_t at = place(std::size_t(m), k);
        const Slot& slot = entries[at];
        // Each statement lists the default route again; the copies, in the
        // same packets, repeat what the first does.
        if (slot.held == Held::None
            || !(second ? toldBy(other->statements, k)
                        : (flags[at] & COVERED) || ((flags[at] & DEFAULT_OUT) && slot.held == Held::Table)))
            continue;
        // A summary of its own leaves only through its port, made afresh from
        // what it covers; RIP advertises it as any table route.
        if (!rip && (flags[at] & OWN_SUMMARY) && slot.held == Held::Table
            && (slot.made || slot.summary || (!manualOrigins.empty() && std::int64_t(slot.origin) == manualOrigins[k])))
            continue;
        // A route learned under the other IGRP process's AS goes out marked
        // as passed in by this router too.
        std::int32_t redist = slot.redist;
        if (member.second && slot.held == Held::Learned && slot.kind != kind) [[unlikely]]
            redist = redist < 0 ? m : passOnIn(redist, m);
        // IGRP advertises a loopback's network as its classful network, left
        // out of a port only where the table's entry of that network goes through it.
        if (!loopKeys.empty() && slot.held == Held::Table && std::find(loopKeys.begin(), loopKeys.end(), k) != loopKeys.end())
            [[unlikely]] {
            const std::uint32_t major = keyInfo[k].summary;
            const Slot& there = entries[place(std::size_t(m), major)];
            const std::uint8_t on = there.held == Held::Learned ? edges[std::size_t(there.edge)].farBit
                : there.held == Held::Table                     ? there.via
                                                                : 0;
            const QStringList& defaults = member.defaults;
            items.push_back(Item{major, loopOrigin(major, !defaults.isEmpty() && defaults.contains(keyInfo[major].destination.toString())),
                                 0, false, on, std::uint16_t(kind), -1});
            continue;
        }
        // IGRP flags a route to one of the router's default networks a candidate.
        if (!member.defaults.isEmpty() && member.defaults.contains(keyInfo[k].destination.toString())) [[unlikely]] {
            const std::uint8_t on = slot.held == Held::Learned ? edges[std::size_t(slot.edge)].farBit : slot.via;
            items.push_back(Item{k, candidateOrigin(slot.origin), slot.metric, slot.made || (slot.held == Held::Table && slot.summary),
                                 on, std::uint16_t(kind), redist});
            continue;
        }
        const std::uint8_t on = !refreshes ? 0 : slot.held == Held::Learned ? edges[std::size_t(slot.edge)].farBit : slot.via;
        // A learned entry keeps the summary flag of the table route it replaced, unread.
        const bool summary = slot.made || (slot.held == Held::Table && slot.summary);
        items.push_back(Item{k, slot.origin, slot.metric, summary, on, std::uint16_t(kind), redist});
    }
    if (!second)
        return send(m, nullptr, items, 0, wayRange[std::size_t(m)]);
    secondSeed = true;
    const bool sent = send(m, nullptr, items, 0,
                           igrp ? hands[std::size_t(handOf[std::size_t(m)])].ways[other->hander] : wayRange2[std::size_t(m)]);
    secondSeed = false;
    return sent;
}

std::uint32_t DistanceVectorFlood::State::summaryOrigin(std::uint32_t key)
{
    std::int64_t& held = summaries[key];
    if (held < 0) {
        const Key& info = keyInfo[key];
        held = std::int64_t(origins.size());
        origins.push_back(std::make_shared<IPRoute>(info.destination, summaryOf(info.destination).second, std::nullopt));
    }
    return std::uint32_t(held);
}

bool DistanceVectorFlood::State::send(int from, const NodeInterface* receivedOn, const std::vector<Item>& items, int depth,
                                     std::pair<std::uint32_t, std::uint32_t> range)
{
    if (items.empty())
        return true;
    Member& sender = members[std::size_t(from)];
    if (recording)
        events.push_back(Event::marker(sender.router));
    Level& here = levels[std::size_t(depth)];
    // An update handed on holds no route of the sender's own: where no
    // auto-summary may leave by a port, that neighbour gets it as it is, and
    // deeper deliveries use deeper levels, so it goes without a copy.
    const bool noneHeld = std::none_of(items.begin(), items.end(), [](const Item& item) { return item.heldOn != 0; });
    const auto [begin, end] = range;
    for (std::uint32_t w = begin; w < end; ++w) {
        Way& way = ways[w];
        if (way.port == receivedOn)
            continue;
        const int e = way.edge;
        const bool asItIs = noneHeld && !way.summarises;
        const bool summarising = !manualAt.empty() && manualAt[std::size_t(e)] < manualAt[std::size_t(e) + 1];
        if (!asItIs || summarising) {
            const Edge& edge = edges[std::size_t(e)];
            const auto kind = std::uint16_t(sendKind(edge));
            here.sent.clear();
            for (const Item& item : items) {
                if (item.heldOn & edge.bit)
                    continue;
                const Key& info = keyInfo[item.key];
                // Auto-summary: a route of another class than the port's, of a
                // class the router has a cabled port in, leaves as its classful network.
                if (sender.summarises && !item.summary && !info.zero && info.cls != 0 && edge.portClass >= 0
                    && info.cls != edge.portClass
                    && sender.boundary[info.cls]) {
                    // The summary enters the sender's table unless it holds that key.
                    if (entries[place(std::size_t(from), info.summary)].held == Held::None) {
                        Slot own{0, summaryOrigin(info.summary), e, kind, std::uint8_t(distance), Held::Table};
                        own.made = true;
                        hold(std::size_t(from), info.summary, own);
                    }
                    // The summary points at the sending process's Null0.
                    if (!edge.process) {
                        sender.null0 = true;
                    } else if (eigrpSecond(sender, edge.process)) {
                        sender.null0Second = true;
                    } else if (std::vector<IPProtocol*>& made = hands[std::size_t(handOf[std::size_t(from)])].null0s;
                               std::find(made.begin(), made.end(), edge.process) == made.end()) {
                        made.push_back(edge.process);
                    }
                    here.sent.push_back(Item{info.summary, summaryOrigin(info.summary), 0, true, 0, kind, -1});
                    continue;
                }
                here.sent.push_back(Item{item.key, item.origin, item.metric, item.summary, 0, item.kind, item.redist});
            }
        }
        if (summarising)
            summarise(from, e, here.sent);
        const std::vector<Item>* out = asItIs && !summarising ? &items : &here.sent;
        // Its own update's lines, written as each port's copy is made.
        if (!receivedOn && !debugged.empty() && debugged[std::size_t(from)])
            debugSent(from, edges[std::size_t(e)], *out);
        if (!receivedOn && !secondSeed && !igrpDebugged.empty() && igrpDebugged[std::size_t(from)]) [[unlikely]]
            debugSent(from, edges[std::size_t(e)], *out);
        if (!receivedOn && secondSeed && sender.second->debugged) [[unlikely]]
            debugSent(from, edges[std::size_t(e)], *out, true);
        const Edge* special = way.special ? &edges[std::size_t(e)] : nullptr;
        if (special && special->abandons) [[unlikely]]
            return false;
        if (special && special->silent)
            continue;
        if (special && special->refusedBeforeSend) [[unlikely]] {
            note(e, REFUSED);
            continue;
        }
        bool passiveOut = special && special->passiveOut;
        // A router of two IGRP processes: a port passive for one leaves out
        // only that AS's routes; emptied, the update is not sent.
        if (multiKind && igrp && special && (special->passiveOut || special->passive2)) [[unlikely]] {
            out = passAs(from, e, *out, here.passed);
            if (!out)
                continue;
            passiveOut = false;
        }
        const std::vector<Item>& sent = *out;
        if (passiveOut) {
            // RIP's update is emptied and not sent, whatever it held; EIGRP's
            // loses its routes and goes out empty, refused only as it leaves.
            if (rip) {
                note(e, PASSIVE_OUT);
                continue;
            }
            // IGRP's loses its routes, noted only where it had some, and is not sent.
            if (igrp) {
                if (!sent.empty())
                    note(e, PASSIVE_OUT);
                continue;
            }
            if (!sent.empty())
                note(e, PASSIVE_OUT);
            if (recording)
                events.push_back(Event::sent(way.port));
            if (special->refusedAtSend)
                note(e, REFUSED);
            continue;
        }
        // An empty RIP update is not sent; an empty EIGRP one goes out and is
        // dropped where it arrives.
        if (sent.empty()) {
            if (!refreshes && recording)
                events.push_back(Event::sent(way.port));
            // Refused as it leaves, or as it meets the next port, all the same.
            if (!refreshes && special && special->refusedAtSend)
                note(e, REFUSED);
            continue;
        }
        if (special) [[unlikely]] {
            if (recording)
                events.push_back(Event::sent(way.port));
            // Emptied as it arrives: nothing of it is looked at further, its time to live neither.
            if (special->passiveIn) {
                note(e, PASSIVE_IN);
                continue;
            }
            if (depth + way.step >= kMaxDepth)
                return false;
            if (recording && !special->refusedAtSend)
                events.push_back(Event::received(way.far));
            if (special->dead) {
                note(e, REFUSED);
                continue;
            }
        } else {
            // A replay given up leaves no event behind: both reports go in at once.
            if (depth + way.step >= kMaxDepth)
                return false;
            if (recording)
                events.push_back(Event::sent(way.port), Event::received(way.far));
        }
        // A switch floods it on, port by port.
        if (way.step == 2) {
            if (!floodSwitch(edges[std::size_t(e)], sent, depth))
                return false;
            continue;
        }
        if (!idleAt(way, sent) && !deliver(way, sent, depth + 1))
            return false;
    }
    return true;
}

const std::vector<Item>* DistanceVectorFlood::State::passAs(int from, int e, const std::vector<Item>& sent,
                                                          std::vector<Item>& passed)
{
    const Edge& edge = edges[std::size_t(e)];
    const Member& sender = members[std::size_t(from)];
    const int first = sender.kind;
    const int second = sender.second ? sender.second->kind : 0;
    passed.clear();
    for (const Item& item : sent)
        if (!((edge.passiveOut && item.kind == first) || (edge.passive2 && item.kind == second)))
            passed.push_back(item);
    if (passed.size() < sent.size())
        note(e, PASSIVE_OUT);
    return passed.empty() ? nullptr : &passed;
}

bool DistanceVectorFlood::State::floodSwitch(const Edge& edge, const std::vector<Item>& items, int depth)
{
    for (std::uint32_t f = edge.floodBegin; f < edge.floodEnd; ++f) {
        const Hop& hop = flood[f];
        if (recording)
            events.push_back(Event::sent(hop.out));
        if (hop.leg < 0) {
            if (recording)
                events.push_back(Event::received(hop.far));
            continue;
        }
        const Edge& leg = edges[std::size_t(hop.leg)];
        // Emptied as it arrives: nothing of it is looked at further.
        if (leg.passiveIn) {
            note(hop.leg, PASSIVE_IN);
            continue;
        }
        // Refused before it arrives (a frame-relay switch's port shut).
        if (leg.refusedAtSend) [[unlikely]] {
            note(hop.leg, REFUSED);
            continue;
        }
        if (recording)
            events.push_back(Event::received(leg.far));
        if (leg.dead) {
            note(hop.leg, REFUSED);
            continue;
        }
        // The switch took one from its time to live, the router another.
        if (Way& way = ways[std::size_t(hop.way)]; !idleAt(way, items) && !deliver(way, items, depth + 2))
            return false;
    }
    return true;
}

bool DistanceVectorFlood::State::deliver(Way& way, const std::vector<Item>& items, int depth)
{
    // Apart, so that the usual delivery keeps no more than it reads live.
    if (way.hands >= HANDS_AFTER) [[unlikely]]
        return deliverBeside(way, items, depth);
    return deliverAs<false>(way, items, depth);
}

template <bool Beside>
inline bool DistanceVectorFlood::State::deliverAs(Way& way, const std::vector<Item>& items, int depth)
{
    if (way.to < 0) {
        // A host or a router without the protocol keeps nothing; another's processes age their table.
        if (const int scan = edges[std::size_t(way.edge)].scan; scan >= 0)
            scans[std::size_t(scan)].scanned = true;
        return true;
    }
    reached[std::size_t(way.to)] = true;
    // The receiver's RIP lists what it heard, whatever it takes.
    if (!debugged.empty() && debugged[std::size_t(way.to)])
        debugReceived(edges[std::size_t(way.edge)], items);
    // A port no statement covers hears nothing; only routes of its own kind,
    // and only with statements, go in.
    if (!way.judges)
        return true;
    Member& member = members[std::size_t(way.to)];
    Level& here = levels[std::size_t(depth)];
    std::vector<Item>& out = here.accepted;
    out.clear();
    const std::size_t to = std::size_t(way.to);
    const int e = way.edge;
    bool recorded = false;
    bool recorded2 = false;
    // Where another process takes the update before IGRP, its own timer
    // decides what it hands on heard again.
    const std::vector<Address>* firstTold = nullptr;
    if constexpr (Beside)
        if (way.hands == HANDS_BEFORE)
            firstTold = &hands[std::size_t(handOf[to])].told.front();
    for (const Item& arrived : items) {
        if (arrived.metric >= Router::MAX_HOP_COUNT)
            continue;
        // A router that passed it in never takes it back.
        if (arrived.redist >= 0 && (arrived.redist == way.to || passedInBy(arrived.redist, way.to)))
            continue;
        // Only routes of an AS whose process takes them by this port go in.
        if constexpr (Beside)
            if (multiKind && arrived.kind != way.kind && arrived.kind != edges[std::size_t(e)].takes2)
                continue;
        Item item = arrived;
        ++item.metric;
        // A major network's summary is not learned back by a router addressed
        // in it, nor a summary address of its own.
        const std::size_t at = place(to, item.key);
        if ((item.summary || anyOwnSummary)
            && (flags[at] & (item.summary ? OWN_MAJOR | OWN_SUMMARY : OWN_SUMMARY))) [[unlikely]]
            continue;
        // Each process records the senders of its own AS's routes.
        if (Beside && multiKind && item.kind != member.kind) {
            if (!std::exchange(recorded2, true) && !std::exchange(edges[std::size_t(e)].heard2, true))
                member.senders2.push_back(e);
        } else if (!recorded) {
            recorded = true;
            // Each edge's sender once, in the order first heard.
            if (!std::exchange(way.heard, true))
                member.senders.push_back(e);
        }
        Hot& held = hot[judged(to, item.key)];
        if (keeps(held, distance, item.metric)) {
            // A route under another key than its own, whose own key the exchange would fill.
            if (held.metric == kMisKeyed && held.distance == 0) [[unlikely]]
                return false;
            // RIP hands on the same route heard again through the same port,
            // unless its own timer tells the routers behind it; the timer is
            // asked first, from the byte read above, as the port would wait
            // on the entry's far end.
            if (refreshes && held.held == Held::Learned && held.distance == distance && held.metric == item.metric
                && (firstTold ? !toldBy(*firstTold, item.key) : !(member.timerTells && (flags[at] & COVERED)))
                && farOf[std::size_t(entries[at].edge)] == way.far)
                out.push_back(item);
            continue;
        }
        // Written in place: a whole Slot built first and copied waits on its own bytes.
        Slot& slot = entries[at];
        slot.metric = item.metric;
        slot.origin = item.origin;
        slot.edge = e;
        // The usual delivery takes routes of the receiver's own kind alone.
        slot.kind = Beside ? item.kind : way.kind;
        slot.distance = std::uint8_t(distance);
        slot.held = Held::Learned;
        slot.made = false;
        slot.via = 0;
        slot.redist = item.redist;
        held = Hot{std::uint16_t(item.metric), std::uint8_t(distance), Held::Learned};
        out.push_back(item);
    }
    // What improved the table goes on at once, by the router's own ways or
    // by RIP's where its RIP took the EIGRP update first; a tail call, as the
    // flood recurses deep.
    if constexpr (Beside) {
        if (way.hands != HANDS_BY_AS)
            return handOnAfter(way, items, depth);
        // An EIGRP router's second process hands its own AS's update on by its own ports.
        if (!out.empty() && eigrpSecond(member, member.second ? member.second->process : nullptr)
            && out.front().kind == member.second->kind)
            return send(way.to, way.far, out, depth, wayRange2[to]);
    }
    return send(way.to, way.far, out, depth, onward[to]);
}

bool DistanceVectorFlood::State::handOnAfter(const Way& way, const std::vector<Item>& items, int depth)
{
    const std::size_t to = std::size_t(way.to);
    const Hand& hand = hands[std::size_t(handOf[to])];
    // The processes in the router's order, its own at hand.ownAt: the first took the update.
    const std::size_t own = way.hands == HANDS_BEFORE ? hand.ownAt : 0;
    if (!send(way.to, way.far, levels[std::size_t(depth)].accepted, depth, own == 0 ? wayRange[to] : hand.ways.front()))
        return false;
    // Each process after the one that took the update (each EIGRP or IGRP
    // process beside RIP; beside IGRP, the further handers and IGRP itself)
    // then takes it as it arrived and finds each route held as it came,
    // through this port, heard again: the route ages, so it hands that on,
    // as the table stands once the hand-ons before it have run their course.
    const Member& member = members[to];
    const std::uint16_t kind2 = edges[std::size_t(way.edge)].takes2;
    for (std::size_t p = 1; p <= hand.handers.size(); ++p) {
        const bool self = p == own;
        const std::size_t h = p < own ? p : p - 1;
        std::vector<Item>& handed = handedAt[std::size_t(depth)];
        handed.clear();
        for (const Item& arrived : items) {
            if (arrived.metric >= Router::MAX_HOP_COUNT
                || (arrived.redist >= 0 && (arrived.redist == way.to || passedInBy(arrived.redist, way.to))))
                continue;
            if (multiKind && arrived.kind != way.kind && arrived.kind != kind2)
                continue;
            const std::size_t at = place(to, arrived.key);
            if ((arrived.summary && (flags[at] & OWN_MAJOR)) || (flags[at] & OWN_SUMMARY))
                continue;
            if (self ? member.timerTells && (flags[at] & COVERED) : toldBy(hand.told[h], arrived.key))
                continue;
            const Hot& held = hot[judged(to, arrived.key)];
            if (held.held == Held::Learned && held.distance == distance && held.metric == arrived.metric + 1
                && farOf[std::size_t(entries[at].edge)] == way.far) {
                Item item = arrived;
                ++item.metric;
                handed.push_back(item);
            }
        }
        if (!send(way.to, way.far, handed, depth, self ? wayRange[to] : hand.ways[h]))
            return false;
    }
    return true;
}

// ---- writing what the exchange leaves ----

void DistanceVectorFlood::State::commit()
{
    for (PendingDebug& lines : pendingDebug)
        lines.process->updateDebugListeners(lines.port, lines.routes, lines.sent);
    pendingDebug.clear();
    const qint64 now = RoutingClock::nowMillis();
    const bool ripRoutes = rip;
    const auto mark = [now, ripRoutes, this](IPRoute& route, const Slot& slot) {
        // The table route's own routers come with its copy; its advertiser follows them.
        if (slot.redist >= 0)
            eachAdder(slot.redist, [&](int m) { route.addRedistributor(members[std::size_t(m)].router); });
        if (ripRoutes) {
            route.clearNextHop();
            if (slot.kind == 1)
                route.markRIP();
            else
                route.markRIP2();
        } else if (igrp) {
            route.markIgrp(slot.kind);
        } else {
            route.markEigrp(slot.kind);
        }
        route.setSummary(false);
        route.setLastProtocolUpdate(now);
    };
    const std::size_t width = std::size_t(keys.size());
    const auto rankOfKey = [this](const QString& key) {
        return std::uint32_t(std::lower_bound(ranked.cbegin(), ranked.cend(), key) - ranked.cbegin());
    };
    const auto dropped = [this](const IPRoute& route) { return stale(route); };
    std::optional<SentAs> sentAs2;
    replaceTables(*this, mark, [&](Member& member) {
        const int self = int(&member - members.data());
        // A second IGRP process's sender records, of its own AS's routes.
        if (member.second && !member.senders2.empty()) {
            if (!sentAs2)
                sentAs2.emplace(edges.size());
            for (int e : member.senders2)
                recordSender(*member.second->process,
                             sentAs2->of(e, sendingProcess(*this, e), edges[std::size_t(e)].port));
        }
        for (const auto& [holder, i] : heldSummaries)
            if (holder == self) {
                const ManualSummary& summary = manual[i];
                // Each process's summary points at its own Null0.
                IPProtocol& owner = member.second && summary.as == member.second->kind && summary.as != member.kind
                    ? *member.second->process
                    : *member.process;
                member.router->getRoutingTable().insert(keys[qsizetype(summary.key)],
                                                        heldSummary(owner, summary.address, summary.mask, summary.as));
            }
        if (reached[std::size_t(&member - members.data())]) {
            noteAgeScan(*member.process, now);
            for (IPProtocol* other : member.others)
                noteAgeScan(*other, now);
        }
        const int handIndex = handOf[std::size_t(&member - members.data())];
        if (handIndex >= 0)
            for (IPProtocol* process : hands[std::size_t(handIndex)].null0s)
                makeNull0(*process);
        if (!member.null0 && !member.null0Second && (handIndex < 0 || hands[std::size_t(handIndex)].null0s.empty()))
            return;
        if (member.null0)
            makeNull0(*member.process);
        if (member.null0Second)
            makeNull0(*member.second->process);
        auto& table = member.router->getRoutingTable();
        const auto m = std::size_t(&member - members.data());
        for (std::size_t k = 0; k < width; ++k) {
            const Slot& slot = entries[place(m, k)];
            if (slot.made)
                table.insert(keys[qsizetype(k)],
                             autoSummary(sendingProcess(*this, slot.edge), keyInfo[k].destination,
                                         rip ? std::nullopt : std::optional<int>(slot.kind),
                                         edges[std::size_t(slot.edge)].port));
        }
    }, rankOfKey, dropped);
    // The routers outside the replay drop theirs as the exchange has them do.
    for (Node* node : network.getNodes())
        if (node->isRouter() && !memberOf.contains(node))
            node->removeProtocolRoutes(protocol);
    for (const Scan& scan : scans)
        if (scan.scanned)
            for (IPProtocol* process : scan.processes)
                noteAgeScan(*process, now);
    auto& texts = NetworkResources::getInstance();
    for (const auto& [e, what] : notes) {
        const Edge& edge = edges[std::size_t(e)];
        if (what == REFUSED) {
            network.addMultipleSleuthixMessages(edge.refusal);
            continue;
        }
        const NodeInterface* port = what == PASSIVE_OUT ? edge.port : edge.far;
        network.addSleuthixMessage(texts.getFormattedString(
            what == PASSIVE_OUT ? QStringLiteral("passiveTransmit") : QStringLiteral("passiveReceive"),
            QVariantList{port->getName(), port->getNode()->getName()}));
    }
    for (std::size_t m = 0; m < routerErrorOf.size(); ++m)
        if (routerErrorOf[m] >= 0)
            members[m].router->setErrors(edges[std::size_t(routerErrorOf[m])].refusal);
    if (recording) {
        fire(network, events, rip ? Packet::RIP_UPDATE : igrp ? Packet::IGRP_UPDATE : Packet::EIGRP_UPDATE);
        keepEventBuffer(std::move(events));
    }
}

void DistanceVectorFlood::State::prepare()
{
    levels.resize(std::size_t(kMaxDepth) + 1);
    if (!hands.empty())
        handedAt.resize(std::size_t(kMaxDepth) + 1);
    ways.clear();
    ways.reserve(edges.size());
    wayRange.assign(members.size(), {0, 0});
    reached.assign(members.size(), false);
    farOf.clear();
    for (const Edge& edge : edges)
        farOf.push_back(edge.far);
    handMode.assign(members.size(), HANDS_NONE);
    // Read by the ways into each router.
    for (std::size_t m = 0; m < members.size(); ++m)
        if (handOf[m] >= 0)
            handMode[m] = hands[std::size_t(handOf[m])].first ? HANDS_FIRST
                : hands[std::size_t(handOf[m])].before        ? HANDS_BEFORE
                                                               : HANDS_AFTER;
        else if (multiKind && (igrp || members[m].second))
            handMode[m] = HANDS_BY_AS;
    edgeProcesses.clear();
    if (!hands.empty() || multiKind)
        for (const Edge& edge : edges)
            edgeProcesses.push_back(edge.process);
    // Router m's ways of the edges `list`.
    const auto addWays = [this](std::size_t m, const std::vector<int>& list) {
        const Member& sender = members[m];
        const auto begin = std::uint32_t(ways.size());
        for (int e : list) {
            const Edge& edge = edges[std::size_t(e)];
            // An auto-summary leaves by a port of another class than the
            // route's, of a class the router has a cabled port in.
            bool summarises = false;
            if (sender.summarises && edge.portClass >= 0)
                for (int c = 1; c <= 3; ++c)
                    summarises = summarises || (c != edge.portClass && sender.boundary[c]);
            const bool judges = judgedBy(edge);
            ways.push_back(Way{edge.port, edge.far, e, edge.to, std::uint8_t(edge.switched ? 2 : 1),
                               edge.passiveOut || edge.passiveIn || edge.dead || edge.passive2 || edge.silent
                                   || edge.abandons,
                               summarises,
                               judges, false,
                               judges ? handMode[std::size_t(edge.to)] : std::uint8_t(HANDS_NONE),
                               std::uint16_t(judges && !edge.unheard && members[std::size_t(edge.to)].takes
                                                 ? members[std::size_t(edge.to)].kind : 0)});
        }
        return std::pair{begin, std::uint32_t(ways.size())};
    };
    onward.assign(members.size(), {0, 0});
    wayRange2.assign(members.size(), {0, 0});
    for (std::size_t m = 0; m < members.size(); ++m) {
        wayRange[m] = onward[m] = addWays(m, members[m].edges);
        if (!members[m].edges2.empty())
            wayRange2[m] = addWays(m, members[m].edges2);
        if (handOf[m] < 0)
            continue;
        Hand& hand = hands[std::size_t(handOf[m])];
        hand.ways.clear();
        for (const std::vector<int>& list : hand.edges)
            hand.ways.push_back(addWays(m, list));
        if (hand.first)
            onward[m] = hand.ways.front();
    }
    // A switch's legs, to the routers it floods an update on to, are ways of no sender's.
    for (Hop& hop : flood) {
        if (hop.leg < 0)
            continue;
        const Edge& leg = edges[std::size_t(hop.leg)];
        const bool judges = judgedBy(leg);
        hop.way = int(ways.size());
        ways.push_back(Way{leg.port, leg.far, hop.leg, leg.to, 2, leg.passiveOut || leg.passiveIn || leg.dead, false,
                           judges, false, judges ? handMode[std::size_t(leg.to)] : std::uint8_t(HANDS_NONE),
                           std::uint16_t(judges && !leg.unheard && members[std::size_t(leg.to)].takes
                                             ? members[std::size_t(leg.to)].kind : 0)});
    }
    recording = network.hasPacketListeners();
    if (recording)
        events = eventBuffer();
}

// ---- entry ----

DistanceVectorFlood::DistanceVectorFlood(Network& network, RoutingProtocol protocol)
    : FloodReplay(std::make_unique<State>(network, protocol), isEnabled)
{
}

}  // namespace kv
