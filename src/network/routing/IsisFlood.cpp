#include "network/routing/IsisFlood.h"

#include "network/Network.h"
#include "network/NetworkResources.h"
#include "network/device/Config.h"
#include "network/device/Node.h"
#include "network/packet/Packet.h"
#include "network/packet/PacketEvent.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RoutingClock.h"
#include "network/switch/Switch.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kv {

namespace {
using Held = FloodReplay::Held;
using Event = FloodReplay::Event;
using Events = FloodReplay::Events;

// Each hop adds one to a route's metric and a route at the hop limit is not
// taken in, so no chain of deliveries runs deeper than this.
constexpr int kMaxDepth = Router::MAX_HOP_COUNT + 3;

// What a router holds for one destination while the replay runs.
struct Slot {
    int metric = 0;
    std::uint32_t origin = 0;  // the table route first advertised
    std::int32_t edge = -1;    // learned: the update's way in
    std::uint8_t distance = 0;
    std::uint8_t level = 0;
    Held held = Held::None;
    bool advertised = false;  // a table route of an IS-IS port, which its router advertises
};

// Whether a held route stays over one arriving, as one number per slot: the
// distance, then the metric (never past the hop limit where it counts, at a
// distance of IS-IS's own); nothing held ranks above every arrival.
constexpr std::uint16_t kNothingHeld = 0xffff;

constexpr std::uint16_t rankOf(std::uint8_t distance, int metric)
{
    return std::uint16_t(distance << 8 | std::clamp(metric, 0, 255));
}

// One route of an update in flight.
struct Item {
    std::uint32_t key;
    std::uint32_t origin;
    int metric;
    int level;
};

// An update port of an IS-IS router towards an IS-IS router, sending once per
// NET of its router. A dead edge is refused on the way, for the reasons the
// sender's errors then record: the update leaves no trace (framings that
// differ, CHAP unanswered), goes out only (no address of its own, a clocking far end without a
// clock rate), or goes out and arrives at a port without an address or shut
// down.
struct Edge {
    enum Reach : std::uint8_t { Nowhere, Out, Arrives };
    int from;
    NodeInterface* port;
    int to;
    NodeInterface* far;
    int adjacency;
    int transmissions;
    bool dead = false;
    Reach reach = Arrives;
    QStringList refusal;
};

using Bits = std::vector<std::uint64_t>;

// Keys passed from table to table share their text: the same text is the
// same key, found without comparing characters.
bool sameText(const QString& a, const QString& b)
{
    return a.constData() == b.constData() && a.size() == b.size();
}

bool sameKey(const QString& a, const QString& b)
{
    return sameText(a, b) || a == b;
}

bool isDefaultRoute(const IPRoute& route)
{
    return route.getDestinationSubnet() == Address::ZERO_ADDRESS && route.getDestinationNetwork() == Address::ZERO_ADDRESS;
}

void set(Bits& bits, int i)
{
    bits[std::size_t(i) / 64] |= std::uint64_t(1) << (i % 64);
}

bool has(const Bits& bits, int i)
{
    return (bits[std::size_t(i) / 64] >> (i % 64)) & 1u;
}

// Whether a route of an update goes to a neighbour adjacent at `adjacency`,
// and at which level (`level`, changed in place).
bool crosses(int& level, int metric, bool isDefault, int adjacency, bool senderL1L2)
{
    if (metric == 0) {
        // The sender's own: its networks at the lowest level the two share,
        // the default route for its area at level 1 only.
        if (level == IsisProtocol::L1 ? !(adjacency & IsisProtocol::ADJ_L1) : adjacency == 0)
            return false;
        if (level != IsisProtocol::L1)
            level = adjacency & IsisProtocol::ADJ_L1 ? IsisProtocol::L1
                : adjacency & IsisProtocol::ADJ_L2   ? IsisProtocol::L2
                                                     : IsisProtocol::UNASSIGNED;
        return true;
    }
    if (level == IsisProtocol::L1) {
        // A level-1-2 router passes level 1 on into level 2, but never the
        // default route that points back into its area.
        if (adjacency & IsisProtocol::ADJ_L1)
            return true;
        if (!(adjacency & IsisProtocol::ADJ_L2) || !senderL1L2 || isDefault)
            return false;
        level = IsisProtocol::L2;
        return true;
    }
    if (level == IsisProtocol::L2)
        return adjacency & IsisProtocol::ADJ_L2;
    return adjacency & IsisProtocol::ADJ_UNLEVELLED;
}

}  // namespace

struct IsisFlood::State : FloodReplay::Steps {
    struct Member {
        Router* router = nullptr;
        IsisProtocol* process = nullptr;
        int level = IsisProtocol::UNASSIGNED;
        // Level 1-2 with a level-2 neighbour in another area: the exit of its
        // area, which it tells its level-1 neighbours by a default route.
        bool exitByPort = false;
        std::vector<int> edges;
        std::vector<int> ownLinks;
        Bits links;
        // Counts the changes to `links`, which only grow: a neighbour that
        // merged them at a count holds all they held then.
        std::uint32_t linksVersion = 0;
        std::vector<int> senders;
        // A RIP, IGRP or EIGRP process beside IS-IS that covers none of the
        // router's ports takes each update first: it installs what improves
        // the table, so IS-IS finds nothing left to hand on, and it sends
        // nothing itself. The router keeps the routes and passes none on.
        bool absorbs = false;
        bool scanned = false;
        // The first of them hands what it took on out of the running ports it
        // covers, in the IS-IS update: to a router without IS-IS, whose
        // processes find nothing they may take and only scan for aged routes;
        // to an IS-IS router (where OSPF hands on, one where OSPF alone runs
        // beside IS-IS as here), as a delivery of its own (`copy`, an edge
        // after every IS-IS one), carrying the database the update came with.
        struct HandOn {
            NodeInterface* port;
            NodeInterface* far;
            int copy = -1;
            // A copy the way refuses (a far port not yet up) takes nothing
            // in: its events are the refusal's, and its reasons become OSPF's
            // router's errors, or (RIP, IGRP and EIGRP record their failures
            // so) the network's troubleshooting texts, once each.
            bool dead = false;
            Edge::Reach reach = Edge::Arrives;
            QStringList refusal;
            bool toNetwork = false;
            bool reported = false;
        };
        std::vector<HandOn> handOn;
        bool copiesToMembers = false;
        // Every port it hands on by, in port order, those where nothing
        // leaves (OSPF's passive ports, a neighbour without OSPF) included:
        // each makes its sender record all the same, but the port the update
        // came in by.
        std::vector<NodeInterface*> handOnPorts;
        std::vector<bool> handedOnBy;
        bool handedOn = false;
    };
    // Per absorbing router, the processes beside IS-IS.
    QHash<const Node*, std::vector<IPProtocol*>> besides;
    // The copies to IS-IS routers, found as their senders are admitted:
    // the sender's member, its hand-on and the router at the far end.
    struct PendingCopy {
        int member;
        std::size_t handOn;
        Router* peer;
    };
    std::vector<PendingCopy> pendingCopies;
    // Per edge, the process its updates come from where not the sender's IS-IS (the copies).
    std::vector<IPProtocol*> edgeProcesses;
    int firstCopy = std::numeric_limits<int>::max();  // the first of the copies among the edges
    // The buffers of one depth of the recursion.
    struct Level {
        std::vector<Item> filtered;
        std::vector<Item> accepted;
        Bits snapshot;
    };

    explicit State(Network& n) : network(n) {}

    bool admit() override { return admitRouters() && collectRoutes(); }
    int routers() const override { return int(members.size()); }
    void prepare() override;
    bool admitRouters();
    bool admitHandOn(Member& member);
    bool admitOspfHandOn(Member& member, OspfProtocol& ospf);
    // The IS-IS routers the copies go to, once every router is a member.
    bool admitCopies();
    static bool handedBesideIsis(Router& router, std::vector<IPProtocol*>& out, bool ospfTakes = false);
    bool admitEdges();
    // What the update meets on its way along the edge, as the exchange checks
    // it; false where the replay leaves the way to the exchange.
    // `to`: the far router's IS-IS process, if it has one.
    static bool wayOf(Edge& edge, IsisProtocol& from, IsisProtocol* to);
    // The same across a frame-relay switch, `edge.far` the PVC's far end: the
    // switch's checks on the way, then the far port's of the packet as the
    // switch's port signed it, and last the DLCI it came on.
    static bool framedWay(Edge& edge, const FrameWay& way, IsisProtocol& from, IsisProtocol* to);
    bool collectRoutes();
    int internLink(const QString& key, NodeInterface* port);
    bool seed(int member) override;
    bool send(int from, const NodeInterface* receivedOn, const std::vector<Item>& items, int depth);
    // `links` is the sender's database as the update left at `version`, null
    // where the receiver holds all of it already.
    // `carried`: the database the update carries on to where the receiver's
    // OSPF hands it (the sender's at `version`), where it does.
    bool deliver(int edge, const std::vector<Item>& items, const Bits* links, std::uint32_t version, int depth,
                 const Bits* carried = nullptr);
    // The process whose sender records an edge's updates carry, where not the sender's IS-IS.
    IPProtocol* edgeProcess(int e) const
    {
        return std::size_t(e) < edgeProcesses.size() ? edgeProcesses[std::size_t(e)] : nullptr;
    }
    void commit() override;
    // Writes a router's learned entries (its entries in `entries`) in key order
    // over its table, which still holds the IS-IS routes the exchange drops
    // before it starts: one under a key that comes back is renewed in place
    // where this table alone holds it (the copy the exchange would enter, so
    // nothing differs), replaced where anything else does, and dropped where
    // nothing comes back.
    template <class Mark, class SenderOf>
    void replaceTable(Config::RoutingTable& table, std::size_t member, const Mark& mark, const SenderOf& senderOf) const;
    // Leaves the database holding exactly the records `links` names, `byKey` giving their key order.
    void replaceRecords(IsisLsaMap& db, const std::vector<int>& byKey, const Bits& links) const;
    // Whether the database holds exactly the records `links` names.
    bool holdsExactly(const IsisLsaMap& db, const std::vector<int>& byKey, const Bits& links) const;

    Network& network;
    std::vector<Member> members;
    QHash<const Node*, int> memberOf;
    std::vector<Edge> edges;
    QStringList keys;
    int defaultKey = -1;  // 0.0.0.0/0, when a level-1-2 router may advertise it
    // Key-major: a key's entries at every router lie together, so the
    // neighbours an update reaches find theirs close to one another.
    std::vector<Slot> entries;
    std::size_t place(std::size_t member, std::size_t key) const { return key * members.size() + member; }
    // Each entry's rank, beside the entries: most deliveries only read it,
    // and a tenth of their size stays in the nearest cache.
    std::vector<std::uint16_t> ranks;
    std::vector<std::shared_ptr<IPRoute>> origins;
    QStringList linkKeys;
    QHash<QString, int> linkIndex;
    std::vector<NodeInterface*> linkPorts;
    std::size_t words = 0;
    // Per edge: one past the newest version of the sender's database the
    // receiver merged through it (0: none), and whether a route came in by it.
    std::vector<std::uint32_t> mergedVersion;
    std::vector<bool> heardBy;
    std::vector<Level> levels;
    // What a delivery reads of its edge, beside the others: the flood walks
    // these millions of times, and the edges' reasons stay out of its way.
    struct Way {
        NodeInterface* port;
        NodeInterface* far;
        int to;
        int adjacency;
        int transmissions;
        bool dead;
        Edge::Reach reach;
        int frame;  // its way through a frame-relay switch in `frames`, or -1
    };
    std::vector<Way> ways;
    // The ways through frame-relay switches, and per edge its own (-1: a cable).
    std::vector<FrameWay> frames;
    std::vector<int> edgeFrames;
    // The packet events of one transmission across a frame-relay switch, as far as it gets.
    void recordFramed(const FrameWay& way, NodeInterface* port);
    // Per member, its edges' range in `ways` (each member's edges are listed together).
    std::vector<std::pair<int, int>> edgeRange;
    bool recording = false;
    Events events;
    // Per member, the reasons of the last update it sent that was refused
    // (IS-IS's or an OSPF copy's): each sender keeps them as its errors.
    std::vector<const QStringList*> lastRefused;
    // The troubleshooting texts of refused copies, in the order refused.
    QStringList messages;
};

// ---- what the replay takes ----

// The processes a router hands an arriving update to besides IS-IS, in its
// order (RIP, then each EIGRP and IGRP process); false where one writes debug
// lines, or is OSPF. Where `ospfTakes`, one OSPF process alone beside IS-IS
// is taken too, as a border router of a redistribution lab runs it: its
// plain install is the others' (no summary in the table would stop it, it
// summarises into no other area), and it hands on as they do.
bool IsisFlood::State::handedBesideIsis(Router& router, std::vector<IPProtocol*>& out, bool ospfTakes)
{
    if (router.isOspfRunning() && !router.getOspfProtocols().empty()) {
        if (!ospfTakes || router.getOspfProtocols().size() != 1 || !ospfQuiet(router)
            || router.isOspfBorderRouter() || router.isInSeveralOspfAreas())
            return false;
        appendDistanceVectorProcesses(router, out);
        IPProtocol* ospf = router.getOspfProtocols().begin()->second.get();
        if (!out.empty() || !dynamic_cast<OspfProtocol*>(ospf) || !ospf->getDebugListeners().isEmpty()
            || ospf->isDebugRunning())
            return false;
        const Config::RoutingTable& table = router.getRoutingTable();
        if (std::any_of(table.cbegin(), table.cend(), [](const auto& route) { return route && route->isSummary(); }))
            return false;
        out.push_back(ospf);
        return true;
    }
    FloodReplay::appendDistanceVectorProcesses(router, out);
    for (IPProtocol* process : out)
        if (!process->getDebugListeners().isEmpty() || process->isDebugRunning())
            return false;
    return true;
}

bool IsisFlood::State::admitRouters()
{
    const qint64 now = RoutingClock::nowMillis();
    for (Node* node : network.getNodes()) {
        if (node->getModel() == NodeModel::Confluo)
            return false;
        auto* router = node->isRouter() ? dynamic_cast<Router*>(node) : nullptr;
        if (!router || !router->isIsisRunning())
            continue;
        Config* config = router->getRunningConfig();
        if (!config)
            return false;
        auto* process = dynamic_cast<IsisProtocol*>(config->getIsisProtocol());
        if (!process)
            return false;
        bool absorbs = false;
        if (FloodReplay::runsAnotherProtocol(*config, Node::IS_ISIS_RUNNING)) {
            std::vector<IPProtocol*> beside;
            if (!handedBesideIsis(*router, beside, true))
                return false;
            // Each scans the table for aged routes as an update arrives.
            if (agesOut(router->getRoutingTable(), now))
                return false;
            absorbs = !beside.empty();
            besides.insert(router, std::move(beside));
        }
        if (const IPProtocol* rip = config->getRipProtocol(); rip && !rip->getDebugListeners().isEmpty())
            return false;
        if (!EigrpProtocol::ownSummaries(*router).isEmpty() || holdsSecondaryAddress(*router))
            return false;
        Member member;
        member.router = router;
        member.process = process;
        member.level = process->actingLevel();
        member.absorbs = absorbs;
        if (absorbs && !admitHandOn(member))
            return false;
        if (member.level == IsisProtocol::L1L2) {
            for (const QString& name : IPProtocol::UPDATE_PORTS) {
                NodeInterface* port = router->getInterface(name);
                if (!(process->adjacencyLevels(port) & IsisProtocol::ADJ_L2))
                    continue;
                // Across a frame-relay switch, the router at the PVC's far end.
                auto* neighbour = dynamic_cast<Router*>(SerialInterface::frameDestination(port)->getNode());
                auto* other = neighbour && neighbour->getRunningConfig()
                    ? dynamic_cast<IsisProtocol*>(neighbour->getRunningConfig()->getIsisProtocol())
                    : nullptr;
                if (other && !process->sharesArea(*other))
                    member.exitByPort = true;
            }
        }
        memberOf.insert(router, int(members.size()));
        members.push_back(std::move(member));
    }
    return admitEdges() && admitCopies();
}

bool IsisFlood::State::admitCopies()
{
    firstCopy = int(edges.size());
    for (const PendingCopy& pending : pendingCopies) {
        const auto to = memberOf.constFind(pending.peer);
        if (to == memberOf.cend())
            return false;
        Member& from = members[std::size_t(pending.member)];
        // OSPF's copy goes to a router where OSPF alone runs beside IS-IS;
        // the others' to one where IS-IS runs alone or beside RIP, IGRP or
        // EIGRP, which take it in first as they take an IS-IS update.
        const bool ospfCopy = dynamic_cast<OspfProtocol*>(besides.value(from.router).front()) != nullptr;
        const std::vector<IPProtocol*> theirs = besides.value(pending.peer);
        const bool ospfThere = !theirs.empty() && dynamic_cast<OspfProtocol*>(theirs.front());
        if (ospfCopy ? !members[std::size_t(*to)].absorbs || !ospfThere : ospfThere)
            return false;
        Member::HandOn& handOn = from.handOn[pending.handOn];
        handOn.copy = int(edges.size());
        edges.push_back(Edge{pending.member, handOn.port, *to, handOn.far, 0, 1, false, Edge::Arrives, {}});
        edgeProcesses.resize(edges.size(), nullptr);
        edgeProcesses.back() = besides.value(from.router).front();
        from.copiesToMembers = true;
    }
    for (Member& member : members)
        member.handedOnBy.assign(member.handOnPorts.size(), false);
    return true;
}

bool IsisFlood::State::admitHandOn(Member& member)
{
    IPProtocol* installer = besides.value(member.router).front();
    if (auto* ospf = dynamic_cast<OspfProtocol*>(installer))
        return admitOspfHandOn(member, *ospf);
    for (const QString& name : IPProtocol::UPDATE_PORTS) {
        NodeInterface* port = member.router->getInterface(name);
        if (!port || !port->isRunning() || !installer->coversPort(port))
            continue;
        NodeInterface* far = farEnd(port);
        auto* neighbour = far ? dynamic_cast<Router*>(far->getNode()) : nullptr;
        if (!neighbour || neighbour == member.router || !neighbour->getRunningConfig()
            || neighbour->getModel() == NodeModel::Confluo)
            return false;
        auto* theirs = dynamic_cast<IsisProtocol*>(neighbour->getRunningConfig()->getIsisProtocol());
        // The copy is the IS-IS update itself with what this process took in
        // it, so only IS-IS's passive ports stop it (the way's checks): IS-IS
        // there takes it as its own, whether or not the two are adjacent, and
        // merges the records the update came with. The neighbour is a member,
        // judged as one (admitCopies).
        Edge edge{-1, port, -1, far, 0, 1, false, Edge::Arrives, {}};
        if ((neighbour->isIsisRunning() && !theirs) || !wayOf(edge, *member.process, theirs))
            return false;
        // Refused on the way (a far port not yet up): nothing arrives there.
        if (edge.dead) {
            member.handOn.push_back({port, far, -1, true, edge.reach, std::move(edge.refusal), true});
            member.handOnPorts.push_back(port);
            continue;
        }
        if (neighbour->isIsisRunning()) {
            member.handOn.push_back({port, far, -1, false, Edge::Arrives, {}});
            member.handOnPorts.push_back(port);
            pendingCopies.push_back({int(members.size()), member.handOn.size() - 1, neighbour});
            continue;
        }
        // Otherwise only a router that takes nothing of an IS-IS update and passes nothing on.
        std::vector<IPProtocol*> processes;
        if (!handedBesideIsis(*neighbour, processes)
            || agesOut(neighbour->getRoutingTable(), RoutingClock::nowMillis()))
            return false;
        member.handOn.push_back({port, far, -1, false, Edge::Arrives, {}});
        member.handOnPorts.push_back(port);
        if (!besides.contains(neighbour))
            besides.insert(neighbour, std::move(processes));
    }
    return true;
}

// OSPF sends what it took to the OSPF routers at its ports' far ends, each
// copy carrying its database filtered for the peer: a peer that runs OSPF
// alone can take none of IS-IS's routes, scans its table and merges the
// database, which must add nothing; one that runs OSPF alone beside IS-IS
// takes the copy as this router does (admitCopies). Nothing leaves a
// passive port, a port into a switch that reaches no OSPF router, or for a
// neighbour without OSPF or without an area in common.
bool IsisFlood::State::admitOspfHandOn(Member& member, OspfProtocol& ospf)
{
    Router& router = *member.router;
    const qint64 now = RoutingClock::nowMillis();
    for (const QString& name : IPProtocol::UPDATE_PORTS) {
        NodeInterface* port = router.getInterface(name);
        if (!port || !port->isRunning() || !ospf.coversPort(port))
            continue;
        if (!port->getSubInterfaces().isEmpty())
            return false;
        member.handOnPorts.push_back(port);
        NodeInterface* far = farEnd(port);
        if (port->isPassive(&ospf) || !far || !far->getNode())
            continue;
        // Frame relay goes straight to the far router here, as a cable does
        // once its frames have a DLCI (the way's checks below).
        if (SerialInterface::frameDestination(port) != far)
            return false;
        auto* peer = dynamic_cast<Router*>(far->getNode());
        if (!peer) {
            // Into a switch OSPF sends only to the OSPF routers behind it,
            // its whole database with each: a LAN of hosts is sent nothing.
            if (auto* sw = dynamic_cast<Switch*>(far->getNode()))
                if (const std::optional<QList<Node*>> reached = sw->getConnectedRouters2(far))
                    for (const Node* node : *reached)
                        if (const auto* beyond = dynamic_cast<const Router*>(node); beyond && beyond->isOspfRunning())
                            return false;
            continue;
        }
        if (!peer->isOspfRunning())
            continue;
        if (peer == &router || peer->getModel() == NodeModel::Confluo || !peer->getRunningConfig())
            return false;
        // An IS-IS router there is judged as a member: admitCopies takes it
        // only where OSPF alone runs beside its IS-IS.
        const bool isis = peer->isIsisRunning();
        if (!isis
            && (FloodReplay::runsAnotherProtocol(*peer->getRunningConfig(), Node::IS_OSPF_RUNNING)
                || agesOut(peer->getRoutingTable(), now)))
            return false;
        // Without an area in common (a process typed before its statements)
        // nothing goes: the copy's filters work on clones, so the backbone's
        // rule below changes nothing there.
        const Router::OspfAreaList areas = router.ospfAreaList();
        const auto common = std::find_if(areas.cbegin(), areas.cend(), [peer](qint64 area) { return peer->hasOspfArea(area); });
        if (common == areas.cend())
            continue;
        if ((peer->hasOspfArea(0) && !router.hasOspfArea(0)) || !router.agreesOnOspfStubArea(*peer, *common))
            return false;
        auto* theirs = dynamic_cast<IsisProtocol*>(peer->getRunningConfig()->getIsisProtocol());
        Edge edge{-1, port, -1, far, 0, 1, false, Edge::Arrives, {}};
        if (!wayOf(edge, *member.process, theirs))
            return false;
        if (edge.dead) {
            // Refused on the way, as an IS-IS update there would be: the
            // peer neither merges nor scans.
            member.handOn.push_back({port, far, -1, true, edge.reach, std::move(edge.refusal)});
            continue;
        }
        if (!ospfMergesNothing(router, *peer, *peer, far))
            return false;
        member.handOn.push_back({port, far, -1, false, Edge::Arrives, {}});
        if (isis) {
            pendingCopies.push_back({int(members.size()), member.handOn.size() - 1, peer});
            continue;
        }
        if (!besides.contains(peer)) {
            std::vector<IPProtocol*> scanning;
            for (const auto& [number, process] : peer->getOspfProtocols())
                if (process)
                    scanning.push_back(process.get());
            besides.insert(peer, std::move(scanning));
        }
    }
    return true;
}

bool IsisFlood::State::admitEdges()
{
    for (int i = 0; i < int(members.size()); ++i) {
        Member& member = members[std::size_t(i)];
        const int transmissions = int(member.process->getNets().size());
        for (const QString& name : IPProtocol::UPDATE_PORTS) {
            NodeInterface* port = member.router->getInterface(name);
            if (!port || !port->isRunning())
                continue;
            NodeInterface* far = nullptr;
            std::optional<FrameWay> frame;
            if (!reachedEnd(port, far, frame))
                return false;
            auto* neighbour = far ? dynamic_cast<Router*>(far->getNode()) : nullptr;
            if (!neighbour)
                continue;  // the update goes to routers only
            if (neighbour == member.router)
                return false;
            // Without IS-IS at both ends of the port nothing is sent.
            if (!neighbour->isIsisRunning() || !port->isIsisEnabled() || transmissions == 0)
                continue;
            const auto peer = memberOf.constFind(neighbour);
            if (peer == memberOf.cend())
                return false;
            const Member& to = members[std::size_t(*peer)];
            Edge edge{i, port, *peer, far, member.process->adjacencyLevels(port), transmissions, false, Edge::Arrives, {}};
            if (frame ? !framedWay(edge, *frame, *member.process, to.process) : !wayOf(edge, *member.process, to.process))
                return false;
            if (frame) {
                edgeFrames.resize(edges.size(), -1);
                edgeFrames.push_back(int(frames.size()));
                frames.push_back(std::move(*frame));
            }
            member.edges.push_back(int(edges.size()));
            edges.push_back(std::move(edge));
        }
    }
    return true;
}

bool IsisFlood::State::wayOf(Edge& edge, IsisProtocol& from, IsisProtocol* to)
{
    NodeInterface* port = edge.port;
    NodeInterface* far = edge.far;
    const auto& cable = port->getConnection();
    if (!cable->getDestinationInterface() || !cable->getSourceInterface() || port->getOtherEnd() != far
        || !port->getSubInterfaces().isEmpty() || port->isPassive(&from) || port->isSwitching()
        || !far->getSubInterfaces().isEmpty() || far->getSTPState() != 1 || (to && far->isPassive(to))
        || far->isSwitching())
        return false;
    auto& texts = NetworkResources::getInstance();
    const auto refuse = [&edge](Edge::Reach reach, QStringList reasons) {
        edge.dead = true;
        edge.reach = reach;
        edge.refusal = std::move(reasons);
        return true;
    };
    auto* sa = dynamic_cast<SerialInterface*>(port);
    auto* sb = dynamic_cast<SerialInterface*>(far);
    if (sa || sb) {
        if (!sa || !sb)
            return false;
        if (sa->getEncapsulationProtocol() != sb->getEncapsulationProtocol())
            return refuse(Edge::Nowhere, {texts.getFormattedString(QStringLiteral("encapsdontmatch"),
                                                                   QVariantList{far->getName()})});
        // An unanswered challenge stops the update before it leaves.
        if (!sa->chapAuthenticates())
            return refuse(Edge::Nowhere, {texts.getFormattedString(QStringLiteral("chapfailed"),
                                                                   QVariantList{port->getName()})});
        // Frame relay straight to the far router is a cable once its frames
        // have a DLCI to go on; without one nothing leaves.
        if (sa->isFrameRelay()) {
            std::optional<SerialRefusal> refusal = framedRefusal(port, far);
            if (refusal && refusal->reached == 0)
                return refuse(Edge::Nowhere, std::move(refusal->texts));
            // A clocking far end without its rate is the checks' below.
            if (!refusal && !framedStraight(port, far))
                return false;
        }
    }
    // The sending port's own checks, then the far end's, in the order each looks.
    if (!addressed(port)) {
        QStringList reasons;
        for (bool missing : {!port->getIPConfig().getIPAddress(), !port->getIPConfig().getSubnetMask()})
            if (missing)
                reasons << texts.get(QStringLiteral("sleuthixnoinfomsg"));
        return refuse(Edge::Out, reasons);
    }
    if (sb && sb->getConnection()->getClockingInterface() == sb && sb->getClockRate() == 0)
        return refuse(Edge::Out, noClockTexts(*sb));
    const QStringList reasons = arrivalRefusal(port, far);
    if (!reasons.isEmpty())
        return refuse(Edge::Arrives, reasons);
    return true;
}

bool IsisFlood::State::framedWay(Edge& edge, const FrameWay& way, IsisProtocol& from, IsisProtocol* to)
{
    NodeInterface* port = edge.port;
    NodeInterface* far = edge.far;
    if (!port->getSubInterfaces().isEmpty() || port->isPassive(&from) || !far->getSubInterfaces().isEmpty()
        || far->getSTPState() != 1 || (to && far->isPassive(to)))
        return false;
    QStringList reasons = way.refusal;
    if (way.reached == 4) {
        reasons << arrivalRefusal(way.out, far);
        if (reasons.isEmpty() && !way.wrongDlci.isEmpty())
            reasons << way.wrongDlci;
    }
    if (way.reached < 4 || !reasons.isEmpty()) {
        edge.dead = true;
        edge.refusal = std::move(reasons);
    }
    return true;
}

bool IsisFlood::State::collectRoutes()
{
    const QString defaultRoute = IPRoute(Address::ZERO_ADDRESS, Address::ZERO_ADDRESS, std::nullopt).getKey();
    bool exits = false;
    // The tables are mostly IS-IS routes, which the replay drops: they are
    // walked once, and what stays is read from here after.
    std::vector<std::vector<Config::RoutingTable::const_iterator>> kept(members.size());
    for (std::size_t m = 0; m < members.size(); ++m) {
        const Config::RoutingTable& table = members[m].router->getRoutingTable();
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            if (!(*it && (*it)->isIsis())) {
                keys << it.key();
                kept[m].push_back(it);
            }
        exits = exits || members[m].level == IsisProtocol::L1L2;
    }
    if (exits)
        keys << defaultRoute;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QHash<QString, int> index;
    index.reserve(keys.size());
    for (int k = 0; k < keys.size(); ++k)
        index.insert(keys[k], k);
    if (exits)
        defaultKey = index.value(defaultRoute);
    // The keys of routes an IS-IS route would replace.
    std::vector<int> outranked;
    entries.assign(members.size() * std::size_t(keys.size()), Slot());
    ranks.assign(entries.size(), kNothingHeld);
    for (std::size_t m = 0; m < members.size(); ++m) {
        Member& member = members[m];
        // The IS-IS routes are dropped before the first router advertises.
        for (const auto& it : kept[m]) {
            const std::shared_ptr<IPRoute>& route = *it;
            // These take paths of the exchange the replay leaves out: summary
            // rules, an entry under another key than its own (a received copy
            // goes in under the copy's key), a route of a routing protocol, and
            // one another protocol passed on, which its router refuses back.
            if (!route || it.key() != route->getKey() || route->isSummary())
                return false;
            // A RIP, IGRP, EIGRP or OSPF route stands like a static one where no
            // IS-IS route can come for its key; its own process, beside IS-IS,
            // learned it.
            bool ownOspf = false;
            if (route->isIpProtocol() && !route->isIsis()) {
                ownOspf = route->isOspf() && besides.contains(member.router)
                    && dynamic_cast<const OspfProtocol*>(besides.value(member.router).front());
                if (!(route->isRIP() || route->isRIP2() || route->isIgrp() || route->isEigrp() || ownOspf)
                    || !besides.contains(member.router))
                    return false;
                if (route->getAdministrativeDistance() >= IPRoute::ISIS_DEFAULT_AD)
                    outranked.push_back(index.value(it.key()));
            }
            // A route another member passed into another protocol (an OSPF,
            // RIP, IGRP or EIGRP one, as a border's process beside IS-IS
            // advertises IS-IS's routes) goes out in no IS-IS update, so its
            // marks reach no router that would refuse it back: it stands as
            // any other. Only a connected one IS-IS advertises would carry them.
            if (route->hasRedistributors() && IsisProtocol::advertisedPort(*route))
                for (const Member& other : members)
                    if (route->isRedistributedBy(other.router))
                        return false;
            // A level-1-2 router drops such a route for a default route it then refuses.
            if (exits && it.key() == defaultRoute && route->getAdministrativeDistance() > IPRoute::ISIS_DEFAULT_AD)
                return false;
            const std::size_t at = place(m, std::size_t(index.value(it.key())));
            Slot& slot = entries[at];
            slot.held = Held::Table;
            slot.metric = route->getMetric();
            slot.distance = std::uint8_t(route->getAdministrativeDistance());
            ranks[at] = rankOf(slot.distance, slot.metric);
            slot.level = std::uint8_t(route->getIsisLevel());
            slot.origin = std::uint32_t(origins.size());
            origins.push_back(route);
            NodeInterface* first = IsisProtocol::advertisedPort(*route);
            if (!first)
                continue;
            slot.advertised = true;
            // Advertising enters the port into the router's own database, once per NET.
            const auto& own = first->getIPConfig().getIPAddress();
            if (!own)
                continue;
            for (const IsisProtocol::AreaService& net : member.process->getNets()) {
                const int id = internLink(IsisProtocol::ownLinkKey(*own, net), first);
                if (id < 0)
                    return false;
                member.ownLinks.push_back(id);
            }
        }
    }
    for (int k : outranked) {
        if (exits && k == defaultKey)
            return false;
        for (std::size_t m = 0; m < members.size(); ++m)
            if (entries[place(m, std::size_t(k))].advertised)
                return false;
    }
    // The databases start empty: the refresh clears them before the first router advertises.
    words = (std::size_t(linkKeys.size()) + 63) / 64;
    for (Member& member : members)
        member.links.assign(words, 0);
    return true;
}

int IsisFlood::State::internLink(const QString& key, NodeInterface* port)
{
    const auto found = linkIndex.constFind(key);
    if (found != linkIndex.cend())
        return linkPorts[std::size_t(*found)] == port ? *found : -1;  // two ports of one key: the later merge would win
    linkIndex.insert(key, int(linkKeys.size()));
    linkKeys << key;
    linkPorts.push_back(port);
    return int(linkKeys.size()) - 1;
}

// ---- the replay ----

bool IsisFlood::State::seed(int m)
{
    Member& member = members[std::size_t(m)];
    // Advertising walks the table in key order, entering the router's own
    // ports into its database on the way, and sends what it listed.
    for (int id : member.ownLinks)
        set(member.links, id);
    if (!member.ownLinks.empty())
        ++member.linksVersion;
    std::vector<Item>& items = levels[0].accepted;
    items.clear();
    bool holdsLevel2Route = false;
    for (std::uint32_t k = 0; k < std::uint32_t(keys.size()); ++k) {
        const Slot& slot = entries[place(std::size_t(m), k)];
        if (slot.held == Held::Learned || (slot.held == Held::Table && slot.advertised)) {
            items.push_back(Item{k, slot.origin, slot.metric, slot.level});
            holdsLevel2Route = holdsLevel2Route
                || (slot.distance == IPRoute::ISIS_DEFAULT_AD && slot.level == IsisProtocol::L2);
        }
    }
    if (member.level == IsisProtocol::L1L2 && (holdsLevel2Route || member.exitByPort)) {
        auto exit = std::make_shared<IPRoute>(Address::ZERO_ADDRESS, Address::ZERO_ADDRESS, std::nullopt);
        exit->markIsis();
        exit->setIsisLevel(IsisProtocol::L1);
        items.push_back(Item{std::uint32_t(defaultKey), std::uint32_t(origins.size()), 0, IsisProtocol::L1});
        origins.push_back(std::move(exit));
    }
    return send(m, nullptr, items, 0);
}

bool IsisFlood::State::send(int from, const NodeInterface* receivedOn, const std::vector<Item>& items, int depth)
{
    if (items.empty())
        return true;
    if (depth >= kMaxDepth)
        return false;
    Member& sender = members[std::size_t(from)];
    if (recording)
        events.push_back(Event::marker(sender.router));
    Level& here = levels[std::size_t(depth)];
    // The routes a neighbour gets hang on the adjacency alone, and deeper
    // deliveries use deeper levels: the list is made again only for another one.
    int filteredFor = -1;
    const std::vector<Item>* sent = &items;
    const auto [first, last] = edgeRange[std::size_t(from)];
    for (int e = first; e < last; ++e) {
        const Way& edge = ways[std::size_t(e)];
        if (edge.port == receivedOn)
            continue;
        // Each neighbour gets the routes at the levels the two are adjacent
        // at, and the sender's database as it stands when the update leaves;
        // most often every route as it is, which needs no copy.
        if (edge.adjacency != filteredFor) {
            filteredFor = edge.adjacency;
            here.filtered.clear();
            bool whole = true;
            for (Item item : items) {
                const int level = item.level;
                if (crosses(item.level, item.metric, int(item.key) == defaultKey, edge.adjacency,
                            sender.level == IsisProtocol::L1L2)) {
                    whole = whole && item.level == level;
                    here.filtered.push_back(item);
                } else {
                    whole = false;
                }
            }
            sent = whole ? &items : &here.filtered;
        }
        // A neighbour holding all the database holds needs no copy of it,
        // unless its OSPF hands the update on to IS-IS routers.
        const std::uint32_t version = sender.linksVersion;
        const bool carries = members[std::size_t(edge.to)].copiesToMembers;
        if (mergedVersion[std::size_t(e)] <= version || carries)
            here.snapshot = sender.links;
        for (int t = 0; t < edge.transmissions; ++t) {
            if (recording && edge.frame >= 0) [[unlikely]] {
                recordFramed(frames[std::size_t(edge.frame)], edge.port);
            } else if (recording && edge.reach != Edge::Nowhere) {
                events.push_back(Event::sent(edge.port));
                if (edge.reach == Edge::Arrives)
                    events.push_back(Event::received(edge.far));
            }
            if (edge.dead) {
                lastRefused[std::size_t(from)] = &edges[std::size_t(e)].refusal;
                continue;
            }
            const Bits* links = mergedVersion[std::size_t(e)] <= version ? &here.snapshot : nullptr;
            if (!deliver(e, *sent, links, version, depth + 1, carries ? &here.snapshot : nullptr))
                return false;
        }
    }
    return true;
}

void IsisFlood::State::recordFramed(const FrameWay& way, NodeInterface* port)
{
    if (way.reached > 0)
        events.push_back(Event::sent(port));
    if (way.reached > 1)
        events.push_back(Event::received(way.in));
    if (way.reached > 2)
        events.push_back(Event::sent(way.out));
    if (way.reached > 3)
        events.push_back(Event::received(way.far));
}

bool IsisFlood::State::deliver(int e, const std::vector<Item>& items, const Bits* links, std::uint32_t version, int depth,
                               const Bits* carried)
{
    if (depth >= kMaxDepth)
        return false;
    const Way& edge = ways[std::size_t(e)];
    Member& member = members[std::size_t(edge.to)];
    Level& here = levels[std::size_t(depth)];
    std::vector<Item>& out = here.accepted;
    out.clear();
    bool heard = false;
    const std::size_t stride = members.size();
    for (Item item : items) {
        // Each route arrives a hop further; those at the hop limit are dropped.
        if (item.metric >= Router::MAX_HOP_COUNT)
            continue;
        heard = true;
        ++item.metric;
        const std::size_t at = std::size_t(item.key) * stride + std::size_t(edge.to);
        const std::uint16_t arriving = rankOf(IPRoute::ISIS_DEFAULT_AD, item.metric);
        if (ranks[at] <= arriving)
            continue;  // the held route stays
        Slot& slot = entries[at];
        // A level-1-2 router reaches other areas itself: another's default
        // route is not for its IS-IS, whose install drops it once the route
        // held under the key is gone (left to the exchange). A process beside
        // IS-IS takes it with its plain install, as any other.
        if (member.level == IsisProtocol::L1L2 && item.level == IsisProtocol::L1 && int(item.key) == defaultKey
            && !member.absorbs) {
            if (slot.held != Held::None)
                return false;
            continue;
        }
        slot = Slot{item.metric, item.origin, e, IPRoute::ISIS_DEFAULT_AD, std::uint8_t(item.level), Held::Learned, false};
        ranks[at] = arriving;
        out.push_back(item);
    }
    if (heard && !heardBy[std::size_t(e)]) {
        heardBy[std::size_t(e)] = true;
        member.senders.push_back(e);
    }
    // What improved the table goes on first; the database is merged after.
    // A copy carries the database of the update it was handed on from.
    const bool copy = e >= firstCopy;
    if (copy)
        links = carried;
    if (member.absorbs) {
        member.scanned = true;
        if (!out.empty()) {
            if (recording)
                events.push_back(Event::marker(member.router));
            if (!member.handOnPorts.empty()) {
                if (!member.handOn.empty() && depth + 1 >= kMaxDepth)
                    return false;
                member.handedOn = true;
                // Nothing goes back out of the port the update came in by.
                for (std::size_t p = 0; p < member.handOnPorts.size(); ++p)
                    if (member.handOnPorts[p] != edge.far)
                        member.handedOnBy[p] = true;
                for (Member::HandOn& handOn : member.handOn) {
                    if (handOn.port == edge.far)
                        continue;
                    if (handOn.dead) [[unlikely]] {
                        if (recording && handOn.reach != Edge::Nowhere) {
                            events.push_back(Event::sent(handOn.port));
                            if (handOn.reach == Edge::Arrives)
                                events.push_back(Event::received(handOn.far));
                        }
                        if (!handOn.toNetwork)
                            lastRefused[std::size_t(edge.to)] = &handOn.refusal;
                        else if (!std::exchange(handOn.reported, true))
                            messages << handOn.refusal;
                        continue;
                    }
                    if (recording) {
                        events.push_back(Event::sent(handOn.port));
                        events.push_back(Event::received(handOn.far));
                    }
                    if (handOn.copy >= 0 && (!carried || !deliver(handOn.copy, out, nullptr, 0, depth + 1, carried)))
                        return false;
                }
            }
        }
    } else if (!out.empty() && !send(edge.to, edge.far, out, depth)) {
        return false;
    }
    // A deeper delivery by the same edge may have merged as much already;
    // a copy's database comes from whichever update it was handed on from.
    std::uint32_t& merged = mergedVersion[std::size_t(e)];
    if (!links || (!copy && merged > version))
        return true;
    std::uint64_t grown = 0;
    for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t fresh = (*links)[w] & ~member.links[w];
        member.links[w] |= fresh;
        grown |= fresh;
    }
    if (grown)
        ++member.linksVersion;
    if (!copy)
        merged = version + 1;
    return true;
}

// ---- writing what the exchange leaves ----

void IsisFlood::State::commit()
{
    const qint64 now = RoutingClock::nowMillis();
    for (const Member& member : members) {
        if (member.scanned)
            for (IPProtocol* process : besides.value(member.router))
                noteAgeScan(*process, now);
        if (!member.handedOn)
            continue;
        IPProtocol* installer = besides.value(member.router).front();
        for (std::size_t p = 0; p < member.handOnPorts.size(); ++p)
            if (member.handedOnBy[p])
                (void)sharedSender(*installer, member.handOnPorts[p]->getIPConfig());
        for (const Member::HandOn& handOn : member.handOn)
            if (handOn.copy < 0 && !handOn.dead)
                for (IPProtocol* process : besides.value(handOn.far->getNode()))
                    noteAgeScan(*process, now);
    }
    // The exchange's copies are marked for IS-IS at the level they travelled at.
    const auto mark = [now](IPRoute& route, const Slot& slot) {
        route.markIsis();
        route.setIsisLevel(slot.level);
        route.setLastProtocolUpdate(now);
    };
    // The records go in in key order, each beside the last: a database of
    // hundreds of records is then written without searching it per record.
    std::vector<int> byKey(std::size_t(linkKeys.size()));
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [this](int a, int b) { return linkKeys[a] < linkKeys[b]; });
    SentAs sentAs(edges.size());
    const auto senderOf = [&](int e) -> const std::shared_ptr<IPConfig>& {
        const Edge& edge = edges[std::size_t(e)];
        IPProtocol* process = edgeProcess(e);
        return sentAs.of(e, process ? *process : *members[std::size_t(edge.from)].process, edge.port);
    };
    // Routers that end with the same records (most of a converged area) share
    // one database, written once: by a hash of the records, those written.
    std::unordered_map<std::uint64_t, std::vector<std::size_t>> written;
    for (std::size_t m = 0; m < members.size(); ++m) {
        Member& member = members[m];
        replaceTable(member.router->getRoutingTable(), m, mark, senderOf);
        for (int e : member.senders)
            recordSender(*member.process, senderOf(e));
        std::uint64_t hash = 0;
        for (std::uint64_t word : member.links)
            hash = (hash ^ word) * 0x100000001b3ull;
        std::vector<std::size_t>& alike = written[hash];
        IsisLsaMap& db = member.process->getLsaDb();
        const auto same = std::find_if(alike.cbegin(), alike.cend(),
                                       [&](std::size_t other) { return members[other].links == member.links; });
        if (same != alike.cend()) {
            db = members[*same].process->getLsaDb();
            continue;
        }
        replaceRecords(db, byKey, member.links);
        alike.push_back(m);
    }
    // The routers outside the replay drop theirs as the exchange has them do.
    for (Node* node : network.getNodes()) {
        if (!node->isRouter() || memberOf.contains(node))
            continue;
        node->removeProtocolRoutes(RoutingProtocol::Isis);
        if (Config* config = node->getRunningConfig())
            if (IPProtocol* isis = config->getIsisProtocol())
                isis->clearLinkStateDatabase();
    }
    for (std::size_t m = 0; m < members.size(); ++m)
        if (const QStringList* reasons = lastRefused[m])
            members[m].router->setErrors(*reasons);
    network.addMultipleSleuthixMessages(messages);
    if (recording) {
        fire(network, events, Packet::ISIS_UPDATE);
        keepEventBuffer(std::move(events));
    }
}

template <class Mark, class SenderOf>
void IsisFlood::State::replaceTable(Config::RoutingTable& table, std::size_t member, const Mark& mark,
                                    const SenderOf& senderOf) const
{
    const std::size_t width = std::size_t(keys.size());
    bool learned = false;
    for (std::size_t k = 0; k < width && !learned; ++k)
        learned = entries[place(member, k)].held == Held::Learned;
    // A table with nothing to change is not detached from its copies.
    if (!learned && std::none_of(table.cbegin(), table.cend(), [](const auto& route) { return route && route->isIsis(); }))
        return;
    const auto dropStale = [&](auto it) { return *it && (*it)->isIsis() ? table.erase(it) : std::next(it); };
    auto it = table.begin();
    for (std::size_t k = 0; k < width; ++k) {
        const Slot& slot = entries[place(member, k)];
        if (slot.held != Held::Learned)
            continue;
        const QString& key = keys[qsizetype(k)];
        // The entry written last time shares the key's text: found by its
        // place before its characters are compared.
        const auto sameText = [&] { return it.key().constData() == key.constData() && it.key().size() == key.size(); };
        while (it != table.end() && !sameText() && it.key() < key)
            it = dropStale(it);
        const IPRoute& origin = *origins[slot.origin];
        const auto& sender = senderOf(slot.edge);
        const auto& ports = edges[std::size_t(slot.edge)].far->getRouteMap();
        // The table is detached: begin() above made it its own.
        if (it != table.end() && (sameText() || it.key() == key) && *it && (*it)->isIsis()
            && renewInPlace(*it, origin, slot, mark, sender, ports)) {
            ++it;
            continue;
        }
        it = std::next(table.insert(it, key, learnedCopy(origin, slot, mark, sender, ports)));
    }
    while (it != table.end())
        it = dropStale(it);
}

bool IsisFlood::State::holdsExactly(const IsisLsaMap& db, const std::vector<int>& byKey, const Bits& links) const
{
    auto it = db.cbegin();
    for (int id : byKey) {
        if (!has(links, id))
            continue;
        if (it == db.cend() || !sameKey(it.key(), linkKeys[id]) || it.value() != linkPorts[std::size_t(id)])
            return false;
        ++it;
    }
    return it == db.cend();
}

void IsisFlood::State::replaceRecords(IsisLsaMap& db, const std::vector<int>& byKey, const Bits& links) const
{
    // A database shared with another (or none yet) is kept where it holds
    // the records already, else written afresh; one of its own is walked
    // beside the records once: most are held already.
    if (!db.isDetached()) {
        if (holdsExactly(db, byKey, links))
            return;
        db.clear();
        auto next = db.cbegin();
        for (int id : byKey)
            if (has(links, id))
                next = std::next(db.insert(next, linkKeys[id], linkPorts[std::size_t(id)]));
        return;
    }
    auto it = db.begin();
    for (int id : byKey) {
        if (!has(links, id))
            continue;
        const QString& key = linkKeys[id];
        // Most often the record held there already, under the same text (one
        // per key): found by the text's place, else by its characters.
        const auto heldHere = [&] {
            return (it.key().constData() == key.constData() && it.key().size() == key.size()) || it.key() == key;
        };
        while (it != db.end() && !heldHere() && it.key() < key)
            it = db.erase(it);
        if (it != db.end() && heldHere()) {
            it.value() = linkPorts[std::size_t(id)];
            ++it;
        } else {
            it = std::next(db.insert(it, key, linkPorts[std::size_t(id)]));
        }
    }
    while (it != db.end())
        it = db.erase(it);
}

void IsisFlood::State::prepare()
{
    levels.resize(std::size_t(kMaxDepth) + 1);
    ways.reserve(edges.size());
    edgeFrames.resize(edges.size(), -1);
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const Edge& edge = edges[e];
        ways.push_back(Way{edge.port, edge.far, edge.to, edge.adjacency, edge.transmissions, edge.dead, edge.reach,
                           edgeFrames[e]});
    }
    edgeRange.assign(members.size(), {0, 0});
    for (std::size_t m = 0; m < members.size(); ++m) {
        const std::vector<int>& own = members[m].edges;
        if (!own.empty())
            edgeRange[m] = {own.front(), own.back() + 1};
    }
    mergedVersion.assign(edges.size(), 0);
    heardBy.assign(edges.size(), false);
    lastRefused.assign(members.size(), nullptr);
    recording = network.hasPacketListeners();
    if (recording)
        events = eventBuffer();
}

// ---- a periodic update that changes no table ----

// The port an update out of `port` reaches: across a frame-relay switch, the
// PVC's far end, with the way in `frame`. False where the way does not end there.
bool IsisFlood::reachedEnd(NodeInterface* port, NodeInterface*& far, std::optional<FrameWay>& frame)
{
    far = farEnd(port);
    if (far && far != SerialInterface::frameDestination(port)) {
        frame = frameWay(port);
        if (!frame || frame->far != SerialInterface::frameDestination(port))
            return false;
        far = frame->far;
    }
    return true;
}

bool IsisFlood::refresh(IsisProtocol& process)
{
    Router* router = process.getRouter();
    Network* network = router ? router->getNetwork() : nullptr;
    // IS-IS's own debug lines come from its timers, not from its updates.
    if (!isEnabled() || !network || !process.isLive())
        return false;
    // A router without IS-IS running advertises nothing.
    if (!router->isIsisRunning())
        return true;

    // What the update lists, in table order, as the exchange builds it; the
    // default route of a level-1-2 exit has no table route.
    struct Listed {
        const IPRoute* route;
        int metric;
        int level;
        bool isDefault;
    };
    static const QString defaultRoute = IPRoute(Address::ZERO_ADDRESS, Address::ZERO_ADDRESS, std::nullopt).getKey();
    std::vector<Listed> listed;
    std::vector<std::pair<QString, NodeInterface*>> ownLinks;
    bool holdsLevel2Route = false;
    // Whether each listed route is held under its own key: the keys it is
    // looked up by then run in table order, as the neighbours' tables do.
    bool ownKeys = true;
    const Config::RoutingTable& advertising = router->getRoutingTable();
    for (auto it = advertising.cbegin(); it != advertising.cend(); ++it) {
        const std::shared_ptr<IPRoute>& route = *it;
        if (!route)
            continue;
        if (route->getAdministrativeDistance() > 0 && route->isIsis()) {
            holdsLevel2Route = holdsLevel2Route || route->getIsisLevel() == IsisProtocol::L2;
        } else if (NodeInterface* first = IsisProtocol::advertisedPort(*route)) {
            if (const auto& own = first->getIPConfig().getIPAddress())
                for (const IsisProtocol::AreaService& net : process.getNets())
                    ownLinks.emplace_back(IsisProtocol::ownLinkKey(*own, net), first);
        } else {
            continue;
        }
        if (route->isSummary())
            return false;
        ownKeys = ownKeys && sameKey(it.key(), route->getKey());
        listed.push_back(Listed{route.get(), route->getMetric(), route->getIsisLevel(),
                                isDefaultRoute(*route)});
    }
    if (process.isAttached(holdsLevel2Route))
        listed.push_back(Listed{nullptr, 0, IsisProtocol::L1, true});
    // Nothing listed, nothing is sent (as while a lab is typed process first).
    if (listed.empty())
        return true;
    if (routerOf(router, &Router::isIsisRunning, Node::IS_ISIS_RUNNING) != std::optional<Router*>(router))
        return false;
    // Its RIP process would write the "received" lines of what it sends.
    if (const IPProtocol* rip = router->getRunningConfig()->getRipProtocol(); rip && !rip->getDebugListeners().isEmpty())
        return false;

    // Each running update port, and where it reaches an IS-IS router, what the
    // update refreshes there; any route it would take in ends the shortcut.
    struct Port {
        NodeInterface* port = nullptr;
        NodeInterface* far = nullptr;
        IsisProtocol* to = nullptr;
        bool dead = false;
        Edge::Reach reach = Edge::Arrives;
        std::optional<FrameWay> frame;
        QStringList refusal;
        bool carries = false;  // a route reaches the receiver's checks
        std::vector<IPRoute*> refreshed;
    };
    std::vector<Port> ports;
    const bool exit = process.actingLevel() == IsisProtocol::L1L2;
    const qsizetype transmissions = process.getNets().size();
    for (const QString& name : IPProtocol::UPDATE_PORTS) {
        NodeInterface* port = router->getInterface(name);
        if (!port || !port->isRunning())
            continue;
        Port& out = ports.emplace_back();
        out.port = port;
        // A process without a NET lists the update and transmits it nowhere.
        if (transmissions == 0)
            continue;
        NodeInterface* far = nullptr;
        std::optional<FrameWay> frame;
        if (!reachedEnd(port, far, frame))
            return false;
        auto* neighbour = far ? dynamic_cast<Router*>(far->getNode()) : nullptr;
        if (!neighbour || !neighbour->isIsisRunning() || !port->isIsisEnabled())
            continue;  // nothing is sent
        if (neighbour == router
            || routerOf(neighbour, &Router::isIsisRunning, Node::IS_ISIS_RUNNING) != std::optional<Router*>(neighbour))
            return false;
        auto* to = dynamic_cast<IsisProtocol*>(neighbour->getRunningConfig()->getIsisProtocol());
        if (!to || to != neighbour->getIsisProtocol() || !EigrpProtocol::ownSummaries(*neighbour).isEmpty())
            return false;
        Edge way{0, port, 0, far, 0, 0, false, Edge::Arrives, {}};
        if (frame ? !State::framedWay(way, *frame, process, to) : !State::wayOf(way, process, to))
            return false;
        out.frame = std::move(frame);
        out.far = far;
        out.to = to;
        out.dead = way.dead;
        out.reach = way.reach;
        out.refusal = std::move(way.refusal);
        if (out.dead)
            continue;
        const int adjacency = process.adjacencyLevels(port);
        const Config::RoutingTable& table = neighbour->getRoutingTable();
        // The listed routes are found walking the neighbour's table beside
        // them; the default route, listed last, sorts first and is searched for.
        auto cursor = table.cbegin();
        const auto heldUnder = [&](const QString& key) {
            if (!ownKeys)
                return table.constFind(key);
            for (; cursor != table.cend(); ++cursor) {
                // Most often the same key, in another text: told by its characters alone.
                const QString& at = cursor.key();
                const bool same = sameText(at, key)
                    || (at.size() == key.size()
                        && std::memcmp(at.constData(), key.constData(), std::size_t(key.size()) * sizeof(QChar)) == 0);
                const int order = same ? 0 : at.compare(key);
                if (order >= 0)
                    return order == 0 ? cursor : table.cend();
            }
            return table.cend();
        };
        const bool neighbourExits = to->actingLevel() == IsisProtocol::L1L2;
        for (const Listed& item : listed) {
            int level = item.level;
            if (!crosses(level, item.metric, item.isDefault, adjacency, exit) || item.metric >= Router::MAX_HOP_COUNT)
                continue;
            out.carries = true;
            if (item.route && item.route->isRedistributedBy(neighbour))
                return false;
            const auto held = item.route ? heldUnder(item.route->getKey()) : table.constFind(defaultRoute);
            const int metric = item.metric + 1;
            // A level-1-2 neighbour reaches other areas itself and refuses a
            // level-1 default route, as its area's routers send it back.
            if (held == table.cend() && item.isDefault && level == IsisProtocol::L1 && neighbourExits)
                continue;
            if (held == table.cend() || !*held)
                return false;
            IPRoute& kept = **held;
            if (kept.getAdministrativeDistance() < IPRoute::ISIS_DEFAULT_AD)
                continue;
            if (kept.getAdministrativeDistance() > IPRoute::ISIS_DEFAULT_AD || kept.getMetric() > metric)
                return false;
            // The same route heard again through the same port is alive.
            if (kept.getMetric() == metric && heldThrough(kept, far))
                out.refreshed.push_back(&kept);
        }
    }

    // What the exchange leaves, in its order.
    // A database shared with its neighbours' is copied only where this changes it.
    for (const auto& [key, port] : ownLinks)
        if (const auto held = std::as_const(process.lsaDb_).constFind(key);
            held == process.lsaDb_.cend() || held.value() != port)
            process.lsaDb_.insert(key, port);
    network->firePacketUpdate(PacketEvent(router, std::nullopt, nullptr, true));
    Packet update(Packet::ISIS_UPDATE);
    const qint64 now = RoutingClock::nowMillis();
    for (const Port& out : ports) {
        const QList<SubInterface*> subs = out.port->getSubInterfaces();
        const std::shared_ptr<IPConfig> sender =
            sharedSender(process, subs.isEmpty() ? out.port->getIPConfig() : subs.first()->getIPConfig());
        if (!out.to)
            continue;
        // The database goes as the sender holds it when the update leaves.
        const IsisLsaMap database = process.getLsaDb();
        for (qsizetype t = 0; t < transmissions; ++t) {
            if (out.frame) {
                // Sent, taken in by the switch, sent on, taken in by the far router: as far as it got.
                const std::pair<NodeInterface*, bool> hops[] = {
                    {out.port, true}, {out.frame->in, false}, {out.frame->out, true}, {out.far, false}};
                for (int h = 0; h < out.frame->reached; ++h)
                    network->firePacketUpdate(PacketEvent(hops[h].first->getNode(), hops[h].first->getName(), &update, hops[h].second));
            } else {
                if (out.reach != Edge::Nowhere)
                    network->firePacketUpdate(PacketEvent(router, out.port->getName(), &update, true));
                if (out.reach == Edge::Arrives)
                    network->firePacketUpdate(PacketEvent(out.far->getNode(), out.far->getName(), &update, false));
            }
            if (out.dead) {
                router->setErrors(out.refusal);
                continue;
            }
            out.to->removeDeadRoutes();
            if (out.carries)
                recordSender(*out.to, sender);
            for (IPRoute* route : out.refreshed)
                route->setLastProtocolUpdate(now);
            out.to->updateLsaDb(database);
        }
    }
    return true;
}

// ---- entry ----

IsisFlood::IsisFlood(Network& network) : FloodReplay(std::make_unique<State>(network), isEnabled) {}

}  // namespace kv
