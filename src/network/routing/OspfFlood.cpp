#include "network/routing/OspfFlood.h"

#include "network/Network.h"
#include "network/NetworkResources.h"
#include "network/device/Config.h"
#include "network/packet/Packet.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RoutingClock.h"
#include "network/switch/Switch.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <map>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kv {

namespace {
// Update chains end at the hop limit long before this; a longer one would
// meet the update packet's time to live, which the replay does not model.
constexpr int kMaxDepth = Packet::DEFAULT_TTL - 2;

// The processes a router hands an arriving update to before OSPF, and IS-IS
// after it, in its order.
std::vector<IPProtocol*> handedProcesses(Router& router);

// The RIP, IGRP or EIGRP process a router hands an arriving update to
// first, if any: it installs the update's routes with its own plain install,
// so that the processes after it, OSPF's among them, find nothing left to
// take, and hands them on out of the ports it covers, in the same packet.
IPProtocol* firstInstaller(Router& router)
{
    for (IPProtocol* process : handedProcesses(router))
        if (process->getKind() != RoutingProtocol::Isis)
            return process;
    return nullptr;
}

// The running update ports, in their order, that the first installer covers:
// where it hands OSPF's updates on.
std::vector<NodeInterface*> handOnPorts(Router& router)
{
    std::vector<NodeInterface*> out;
    if (IPProtocol* process = firstInstaller(router))
        for (const QString& name : IPProtocol::UPDATE_PORTS)
            if (NodeInterface* port = router.getInterface(name); port && port->isRunning() && process->coversPort(port))
                out.push_back(port);
    return out;
}

// What a router is to the replay: none where it cannot take the network,
// null where it runs no OSPF. IS-IS beside OSPF takes an update after OSPF
// and finds nothing left to change. A RIP, IGRP or EIGRP process beside it
// takes an update first, by OSPF's rules, and hands on what it took through
// the ports it covers (see admitHandOn); where it covers none (`router rip`
// before its `network`), the router takes OSPF's updates and hands nothing
// on (`absorbs`).
std::optional<Router*> ospfRouterOf(Node* node, bool& absorbs)
{
    absorbs = false;
    if (node->getModel() == NodeModel::Confluo)
        return std::nullopt;
    auto* router = node->isRouter() ? dynamic_cast<Router*>(node) : nullptr;
    if (!router || !router->isOspfRunning())
        return nullptr;
    if (!router->getRunningConfig())
        return std::nullopt;
    absorbs = firstInstaller(*router) != nullptr;
    // An EIGRP summary address refuses a route OSPF would take.
    if (absorbs && !EigrpProtocol::ownSummaries(*router).isEmpty())
        return std::nullopt;
    return router;
}

std::vector<IPProtocol*> handedProcesses(Router& router)
{
    std::vector<IPProtocol*> out;
    FloodReplay::appendDistanceVectorProcesses(router, out);
    if (router.isIsisRunning())
        if (IPProtocol* isis = router.getIsisProtocol())
            out.push_back(isis);
    return out;
}

// The routes an OSPF refresh drops everywhere before the exchange starts.
bool droppedByRefresh(const IPRoute& route)
{
    return route.isOspf();
}

using Held = FloodReplay::Held;
using Event = FloodReplay::Event;
using Events = FloodReplay::Events;

// What a router holds for one destination while the replay runs.
// Twelve bytes: the replay reads them by the million. A table route's metric
// past the hop limit is held as 255, which every receiver drops alike.
struct Slot {
    std::uint32_t origin = 0;  // the table route first advertised
    std::int32_t edge = -1;    // learned: the update's way in
    std::uint8_t metric = 0;
    std::uint8_t distance = 0;
    std::uint8_t area = 0;     // learned: the area its advertiser's statement marked
    Held held = Held::None;
};

// What an arriving OSPF route with a metric under the hop limit must stay
// under to replace a held one, in a byte: keeps() is `standing <= metric`.
// A table route of a smaller distance stays over any, one of a larger gives
// way to any, as where nothing is held; a learned route holds its metric. A
// table route of OSPF's distance is one the replay drops before it starts.
constexpr std::uint8_t kNothingHeld = 0xFF;
constexpr std::uint8_t tableStanding(std::uint8_t distance)
{
    return distance < IPRoute::OSPF_DEFAULT_AD ? 0 : kNothingHeld;
}
static_assert(Router::MAX_HOP_COUNT < kNothingHeld);

// One route of an update in flight.
struct Item {
    std::uint32_t key;
    std::uint32_t origin;
    int metric;
    std::uint8_t area;  // index into the replay's areas
};

// An update port of an OSPF router with the OSPF router behind it, by cable
// or across a switch. A dead edge ends at a port shut down: the update goes
// out and arrives there, and is refused, which the network's troubleshooting
// texts record. Across a switch the receiver takes no link-state records: it
// finds no router at the far end of its port to have sent them.
// Every update reads its edge: what a plain network needs fits one cache
// line; the refusal texts and the merge versions are kept beside, per edge.
struct alignas(64) Edge {
    int from;
    int to;
    NodeInterface* port;
    NodeInterface* far;
    // The areas both routers have: the records the update carries. None: the
    // update is never sent, though the sender reads its database.
    std::uint64_t commonSet = 0;
    // The areas whose records the update carries (shared, taken alike, not
    // totally stubby at the sender), and those the receiver merges (not
    // totally stubby there either).
    std::uint64_t sentSet = 0;
    std::uint64_t mergeSet = 0;
    std::int8_t arrivalArea = -1;  // the receiver's area of its arrival port
    bool dead = false;
    bool bridged = false;
    // Dead, without an area in common, under the backbone rule, passive,
    // refused or stub-mismatched: send() looks further only then.
    bool unusual = false;
    bool summarises = false;  // the receiver, a border router with an id, summarises what it takes
    // From a router outside area 0 to one in it: the sender's own networks of
    // an area the receiver lacks stay behind.
    bool backboneRule = false;
    // The receiver's port is passive for its process: the update arrives
    // emptied, which the troubleshooting texts record, and leaves nothing.
    bool passive = false;
    // The far end's OSPF check refuses the update (intervals, keys or area
    // authentication that do not fit both): the texts are the replay's
    // `edgeRefusals`, after a shut port's text.
    bool refused = false;
    bool unauthenticated = false;  // refused for authentication: see refuseRoutes
    // The two take the first area they share as stub and not alike: the
    // update goes, without routes.
    bool stubMismatch = false;
    // A sender with a virtual link whose transit area the receiver's first
    // virtual link does not share sends its areas without records.
    bool cleared = false;
    // The receiver's first virtual link ends at the sender: each area it
    // merges is then replaced by the sender's records of it.
    bool replaces = false;
    // The sender's RIP, IGRP or EIGRP process hands an OSPF update on here
    // (see handOn): none of the area rules above apply.
    bool handedOn = false;
    // The area the update goes in (the first both have), and whether a range
    // of the sender's for another area summarises it there.
    std::int8_t transmitArea = -1;
    bool ranged = false;
    // The receiver takes a summary route (one in no several areas, or a
    // border router taking it in area 0).
    bool takesSummaries = true;
};
static_assert(sizeof(Edge) == 64);

// A port a RIP, IGRP or EIGRP process beside OSPF hands OSPF's updates on
// through, to the router at its far end: an OSPF router of the replay that
// takes the update (its edge), one that refuses it, or one of other
// protocols alone, which takes the update, keeps nothing and scans for aged
// routes.
struct HandOnPort {
    NodeInterface* port;
    NodeInterface* far;
    Node* node;
    int edge = -1;
    // Without an edge: what the far end's checks refuse the update with (a
    // port without an address, shut, or whose OSPF check fails), after the
    // text of a port passive for OSPF, which empties it first; the OSPF
    // router there that drops the update's routes for a failed
    // authentication (-1 for none); whether the router scans for aged routes.
    QStringList refused{};
    bool passive = false;
    int peer = -1;
    bool scans = false;
    // The packet events before the refusal: the update sent and received
    // (2), sent alone (1: a clocking far end without its clock rate throws it
    // back), or none (0: a serial link refuses it as it leaves).
    int events = 2;
    // Into a switch of hosts alone: the switch's flood, which they all take.
    int segment = -1;
    // A port passive for OSPF: the statements whose routes leave the update
    // as it leaves (an index into the passive filters; -1 for none).
    int passiveFilter = -1;
};

// What a switch does with an update a router sends into it. The sender
// transmits its update once for each OSPF router the switch reaches (their
// own ports up), and each time the switch floods it out of every other port
// not shut, in the switch's port order, to every device there: an OSPF router
// takes it in, a host takes it and keeps nothing, a router without OSPF drops
// it, a port shut refuses it. A flood nobody took leaves the sender with no
// errors.
struct Segment {
    struct Target {
        NodeInterface* out;  // the switch's port
        Node* node;
        NodeInterface* far;
        int edge;            // the OSPF router's way in, or -1
        bool takes;          // the device takes the update without a fault
        bool shut;
        bool passive = false;  // an OSPF router's passive port: it takes the copy emptied
        int peer = -1;       // the OSPF router there, whose check may refuse the update
        QStringList refused{};
        bool unauthenticated = false;
        // The switches behind the first one the copy crosses to get here:
        // each switch port it enters counts a hop of its life.
        int level = 0;
        // A port of a further switch: the copy goes on into it, and the
        // targets after this one, up to the next of its level, are that
        // switch's flood; shut, the port refuses the copy.
        bool bridge = false;
        // A trunk that carries no VLAN 1: the copy leaves and never arrives.
        bool arrives = true;
    };
    Node* node;
    NodeInterface* in;  // the switch's port the sender's cable ends at
    int transmissions = 0;
    std::vector<int> listeners;  // the OSPF routers taking it in, for the areas they share with the sender
    std::vector<Target> targets;  // in the order of the flood, switch by switch, depth first
    bool taken = false;  // some device on the first switch, or beyond, takes a copy without a fault
    int levels = 0;      // the most switches behind the first that a copy crosses
};

// An update port the replay sends on: a cable to an OSPF router or to a switch.
struct Outlet {
    NodeInterface* port;
    int edge = -1;
    int segment = -1;
};

// The link-state records of one area as the replay holds them: per link id
// (router links and summary links apart), the advertising router, 0 for none.
struct AreaLinks {
    std::vector<std::uint16_t> routerLinks;
    std::vector<std::uint16_t> summaryLinks;
    std::uint32_t version = 0;  // counts the changes
};
// What a sender without records of an area sends.
const AreaLinks kNoLinks;

// The link ids and advertising routers met, kept from one refresh to the
// next beside the records each router was left holding (LinkMirror): a
// database nothing else wrote since is taken from its copy, indices and all,
// not walked and looked up again. Ids only ever join.
struct LinkNames {
    struct Ids {
        std::vector<Address> ids;
        QHash<Address, int> index;
    };
    std::map<qint64, std::array<Ids, 2>> areas;  // per area number: router links, summary links
    std::vector<Address> advertisers;             // from 1
    QHash<Address, std::uint16_t> advertiserIndex;
    std::size_t size = 0;  // ids of every area
};

// A router's records as the last refresh left them, per area of that
// refresh, ascending by number, and as merges changed them since (a merge
// into an area it lacks ends it).
struct LinkMirror final : LsaDatabase::Mirror {
    std::shared_ptr<LinkNames> names;
    std::vector<std::pair<qint64, AreaLinks>> areas;
    bool follow(qint64 area, int type, const Address& linkId, const Address& advRouter) override;
};

// The link-state records an OSPF update carries as it was sent: a process
// beside OSPF hands the update on with the first sender's records, as they
// stood when it sent them.
struct Snapshot {
    std::vector<AreaLinks> links;  // per area of the replay; those of `areas` filled
    std::uint64_t areas = 0;       // the areas the update carries
    bool holds = false;            // the sender held records
    int source = -1;               // the sender, whose records they are as of each version; -1: none sent
};

// A change to a member's records: the id (a summary link's with kSummaryChange
// set) and the version the change made.
struct LinkChange {
    std::uint32_t version;
    std::uint32_t id;
};
constexpr std::uint32_t kSummaryChange = std::uint32_t(1) << 31;

// A merge puts every record the sender holds, replacing one of the same id,
// and notes each id it changes; whether anything changed. Most merges change
// nothing, so a read-only pass looks first.
bool mergeNoting(std::vector<std::uint16_t>& into, const std::vector<std::uint16_t>& from, std::uint32_t flag,
                 std::uint32_t version, std::vector<LinkChange>& log)
{
    if (from.empty())
        return false;
    if (into.size() < from.size())
        into.resize(from.size(), 0);
    std::uint16_t* to = into.data();
    const std::uint16_t* given = from.data();
    const std::size_t n = from.size();
    std::uint16_t differs = 0;
    for (std::size_t i = 0; i < n; ++i)
        differs |= std::uint16_t(given[i] ? given[i] ^ to[i] : 0);
    if (!differs)
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (given[i] && given[i] != to[i]) {
            to[i] = given[i];
            log.push_back(LinkChange{version, std::uint32_t(i) | flag});
        }
    return true;
}

// Whether it changed.
bool put(std::vector<std::uint16_t>& links, int id, std::uint16_t router)
{
    if (links.size() <= std::size_t(id))
        links.resize(std::size_t(id) + 1, 0);
    if (links[std::size_t(id)] == router)
        return false;
    links[std::size_t(id)] = router;
    return true;
}

// The index of a link id among those met.
int intern(LinkNames& names, LinkNames::Ids& ids, const Address& id)
{
    const auto found = ids.index.constFind(id);
    if (found != ids.index.cend())
        return *found;
    const int added = int(ids.ids.size());
    ids.ids.push_back(id);
    ids.index.insert(id, added);
    ++names.size;
    return added;
}

// The index of an advertising router among those met, from 1.
std::uint16_t internAdvertiser(LinkNames& names, const Address& router)
{
    const auto found = names.advertiserIndex.constFind(router);
    if (found != names.advertiserIndex.cend())
        return *found;
    names.advertisers.push_back(router);
    const auto id = std::uint16_t(names.advertisers.size());
    names.advertiserIndex.insert(router, id);
    return id;
}

bool LinkMirror::follow(qint64 area, int type, const Address& linkId, const Address& advRouter)
{
    const auto held = std::lower_bound(areas.begin(), areas.end(), area,
                                       [](const auto& links, qint64 n) { return links.first < n; });
    const auto named = names->areas.find(area);
    if (held == areas.end() || held->first != area || named == names->areas.end()
        || (type != LsaDatabase::RLA && type != LsaDatabase::SLA) || names->advertisers.size() >= 0xFFFE)
        return false;
    const bool summary = type == LsaDatabase::SLA;
    put(summary ? held->second.summaryLinks : held->second.routerLinks, intern(*names, named->second[summary], linkId),
        internAdvertiser(*names, advRouter));
    return true;
}

std::uint16_t at(const std::vector<std::uint16_t>& links, std::size_t id)
{
    return id < links.size() ? links[id] : 0;
}

bool addressedConfig(const IPConfig& config)
{
    return config.getIPAddress() && config.getSubnetMask();
}

// A router on a stick, its port into a switch: it sends as its first
// sub-interface, which must have an address to be recorded as the sender.
bool sendsAsSubInterface(const NodeInterface* port)
{
    const QList<SubInterface*> subs = port->getSubInterfaces();
    return !subs.isEmpty() && addressedConfig(subs.first()->getIPConfig());
}

// Whether a router's port takes an update in: an address and mask on it or
// on one of its sub-interfaces.
bool hears(const NodeInterface* port)
{
    if (addressedConfig(port->getIPConfig()))
        return true;
    for (const SubInterface* sub : port->getSubInterfaces())
        if (sub && addressedConfig(sub->getIPConfig()))
            return true;
    return false;
}

// Whether the update from a serial port crosses its cable and is refused
// only by the far end clocking without its clock rate: the same framing, not
// frame relay, the challenges answered.
bool clocklessFar(NodeInterface* port, NodeInterface* far)
{
    auto* own = static_cast<SerialInterface*>(port);
    auto* theirs = static_cast<SerialInterface*>(far);
    const auto clockless = [](const SerialInterface* p) {
        return p->getConnection() && p->getConnection()->getClockingInterface() == p && p->getClockRate() == 0;
    };
    return clockless(theirs) && !clockless(own)
        && own->getEncapsulationProtocol() == theirs->getEncapsulationProtocol() && !own->isFrameRelay()
        && !theirs->isFrameRelay() && !own->isSwitching() && !theirs->isSwitching() && own->chapAuthenticates()
        && far->getNode() && far->getNode()->getModel() != NodeModel::Confluo;
}
}  // namespace

struct OspfFlood::State : FloodReplay::Steps {
    // A record a router writes itself: its own links, a border router's summaries.
    struct Write {
        std::uint8_t area;
        bool summary;
        int id;
        std::uint16_t router = 0;  // the advertising router
    };
    // An update reads its receiver's and its sender's first cache line alone
    // where the network is plain: what every delivery needs comes first.
    struct alignas(64) Member {
        bool touched = false;     // its database was read or written
        // Another process takes its updates first and hands nothing on (its
        // own installs write no summary links); it scans for aged routes.
        bool absorbs = false;
        bool border = false;
        std::uint16_t routerId = 0;  // as a record's advertising router; 0 for none
        bool remerges = false;       // `idle` holds processes: read on every delivery, so here
        std::uint64_t present = 0;  // areas its database holds
        std::vector<Outlet> outlets;
        std::vector<AreaLinks> links;  // per area of the replay
        Router* router = nullptr;
        OspfProtocol* process = nullptr;
        std::vector<std::uint8_t> statementAreas;  // per statement, in the process's order
        std::uint64_t areaSet = 0;
        std::vector<Write> ownLinks;
        std::vector<AreaLinks> initialLinks;  // none when it held no records
        // Its database's stamp where it was read, and again before the commit
        // wrote it: a copy is kept only of what nothing else wrote between.
        std::uint64_t readStamp = 0;
        bool mirrored = false;
        std::uint64_t initiallyPresent = 0;
        // Lazily: per key, the area of the first statement its destination
        // matches (-2 not yet known, -1 none); per area and router link,
        // whether a statement of this router covers the link id (-1 not yet known).
        std::vector<std::int16_t> keyArea;
        std::vector<std::vector<std::int8_t>> covers;
        std::vector<int> senders;
        // While admitting: the table as the replay reads it, in key order.
        struct Entry {
            const QString* key;
            const std::shared_ptr<IPRoute>* route;
            std::uint32_t index;  // into the replay's keys
        };
        std::vector<Entry> view;
        // Every entry of the table where admitting read it, for the commit.
        Placing placed;
        // None: a process without statements on a switch, which takes in what
        // the switch floods to it and hands it on to no area.
        int statements = 0;
        bool hasTable = false;
        bool absorbed = false;  // it took an update in
        // An update it refuses for authentication drops the update's routes
        // it learned, but those of an area it authenticates.
        bool refusesRoutes = false;
        std::uint64_t authenticatedAreas = 0;
        // Per area: taken as a stub area, as an NSSA, totally stubby.
        std::uint64_t stubAreas = 0;
        std::uint64_t nssaAreas = 0;
        std::uint64_t totallyStubAreas = 0;
        std::uint64_t seedAreas = 0;  // areas advertising adds to its database without a record
        // The ports its first RIP, IGRP or EIGRP process hands OSPF's updates
        // on through, before OSPF takes them (none: it absorbs them).
        std::vector<HandOnPort> handOnPorts;
        // Its process's area ranges, in their order, each with its key; the
        // summary route sent for each, per area it goes in (-1 not yet made).
        struct Range {
            Address network;
            Address mask;
            qint64 area;
            std::uint32_t key;
        };
        std::vector<Range> ranges;
        std::vector<std::int32_t> summaryOrigins;
        bool severalAreas = false;  // its statements name more than one area
        // Processes without statements after its own, as `router ospf 2`
        // leaves one before its `network`: each takes every update after it,
        // records its sender, merges its records once more and hands nothing on.
        std::vector<OspfProtocol*> idle;
        // The key of a default route its table holds and its process does not
        // originate (no `default-information originate`): advertising passes it
        // by, though it still reads it for the router's own links. -1 for none.
        std::int64_t withheldDefault = -1;
    };
    // The link ids met in one area, each type apart (in `names`), with what
    // is derived from them.
    struct Area {
        qint64 number = 0;
        LinkNames::Ids* routers = nullptr;
        LinkNames::Ids* summaries = nullptr;
        const Address& routerId(std::size_t id) const { return routers->ids[id]; }
        const Address& summaryId(std::size_t id) const { return summaries->ids[id]; }
        // Lazily, per router link: the keys whose destination is the link id
        // under their own mask, in table order (the first one held names the
        // network a border router summarises); per other area, the summary
        // link of the id itself there (-1 not yet made).
        std::vector<std::vector<std::uint32_t>> networkKeys;
        std::vector<std::uint8_t> networkKeysKnown;
        std::vector<std::vector<int>> ownSummary;
        // Per key: its destination's summary link in this area (-1 not yet made).
        std::vector<int> keySummary;
    };

    explicit State(Network& n) : network(n) {}

    bool admit() override { return admitRouters() && collectRoutes() && collectLinks(); }
    int routers() const override { return int(members.size()); }
    void prepare() override;
    bool admitRouters();
    bool admitIdle();
    bool admitEdges();
    bool admitAreas();
    bool admitSegment(int member, NodeInterface* port, NodeInterface* in, Switch& node);
    std::optional<bool> floodSwitch(Segment& segment, int member, NodeInterface* port, Switch& node,
                                    NodeInterface* arrival, int level, QList<const Node*>& seen);
    bool reachesOspfRouter(Switch& node, NodeInterface* in) const;
    bool admitFramed(int member, NodeInterface* port);
    bool admitRefusingSerial(int member, int to, NodeInterface* port, NodeInterface* far);
    // What a serial cable refuses an update with: its framings or challenge,
    // or frame relay straight to the far router without a DLCI to frame by.
    static std::optional<SerialRefusal> refusalOf(NodeInterface* port, NodeInterface* far);
    void admitUnaddressedSender(int member, int to, NodeInterface* port, NodeInterface* far);
    // Edge e's way through a frame-relay switch, if it takes one.
    const FrameWay* frameWayOf(int e) const
    {
        return std::size_t(e) < edgeFrames.size() && edgeFrames[std::size_t(e)].way.in ? &edgeFrames[std::size_t(e)].way
                                                                                       : nullptr;
    }
    // Whether edge e's receiver merges the update's records: not where its
    // own first DLCI leads to no router.
    bool merges(int e) const { return std::size_t(e) >= edgeFrames.size() || edgeFrames[std::size_t(e)].merges; }
    // The packet events of edge e's update up to where it stops or arrives,
    // and the hops of its life that takes: two through a frame-relay switch.
    int pushEdgeEvents(int e, const Edge& edge)
    {
        const FrameWay* way = frameWayOf(e);
        if (!way) [[likely]] {
            if (recording) {
                events.push_back(Event::sent(edge.port));
                events.push_back(Event::received(edge.far));
            }
            return 1;
        }
        if (recording) {
            const NodeInterface* ends[] = {edge.port, way->in, way->out, edge.far};
            for (int i = 0; i < way->reached; ++i)
                events.push_back((i % 2 ? Event::received : Event::sent)(ends[i]));
        }
        return 2;
    }
    bool collectRoutes();
    bool admitDefault(Member& member, const IPRoute& route, std::size_t key);
    bool collectLinks();
    int areaIndex(qint64 area) const;
    std::uint16_t internRouter(const Address& router);
    int routerLink(int area, const Address& id);
    int summaryLink(int area, const Address& id);
    int keySummary(int area, std::uint32_t key);
    void write(Member& member, const Write& w);
    void summariseInstalled(Member& member, const Edge& edge, std::uint32_t key);
    void mergeLinks(Member& member, const Member& sender, int from, Edge& edge,
                    const std::vector<AreaLinks>* given = nullptr, bool again = false);
    // `from`: the member whose records `given` are (live, or as of their
    // version), or -1 (none).
    void mergeArea(Member& member, std::uint8_t a, const AreaLinks& given, std::uint32_t* merged, int from);
    void replaceLinks(Member& member, std::uint8_t a, const AreaLinks& given, std::uint32_t* merged);
    void summariseHeard(Member& member, const Member& sender, int from, std::size_t to, std::uint8_t a,
                        const AreaLinks& given);
    bool admitRanges();
    const std::vector<Item>& summarised(const Edge& edge, const std::vector<Item>& items, int depth);
    std::uint32_t summaryOriginOf(Member& sender, std::size_t range, int area);
    bool installs(Member& member, const Edge& edge, std::size_t to, const Item& item, std::size_t held);
    int summaryOf(Member& member, int area, const Address& network, qint64 from);
    bool seed(int member) override;
    // Inlined into deliver: a delivery and the sends it sets off are one frame.
    [[gnu::always_inline]] inline bool send(int from, const NodeInterface* receivedOn, const std::vector<Item>& items,
                                            int depth);
    const std::vector<Item>& itemsFor(const Edge& edge, const std::vector<Item>& items, int depth);
    bool deliver(int edge, const std::vector<Item>& items, int depth, bool remerged = false);
    bool deliverRemerging(int edge, const std::vector<Item>& items, int depth);
    bool deliverPlain(int edge, const std::vector<Item>& items, int depth);
    [[gnu::always_inline]] inline bool receivePlain(int edge, const std::vector<Item>& items, int depth);
    bool forwardPlain(int edge, int depth);
    void prepareHops();
    int statementArea(Member& member, std::uint32_t key);
    void refuseRoutes(Member& member, const std::vector<Item>& items);
    void commit() override;
    std::vector<int> sharedRecords() const;
    // An OSPF update handed on by a process beside OSPF.
    bool admitHandOn();
    std::optional<int> handOnSwitch(int m, NodeInterface* port, NodeInterface* in, Switch& node);
    bool handOn(int edge, const std::vector<Item>& received, const std::vector<Item>& taken, int depth);
    const std::vector<Item>& retake(int edge, const std::vector<Item>& received, int depth);
    bool handOnFrom(int member, const NodeInterface* receivedOn, const std::vector<Item>& items, const Snapshot& records,
                    int depth);
    bool deliverHandedOn(int edge, const std::vector<Item>& items, const Snapshot& records, int depth);
    void mergeSnapshot(Member& member, const Snapshot& records, int from);
    // The process whose sender records an edge's updates carry, where not the sender's OSPF process.
    IPProtocol* edgeProcess(int edge) const
    {
        return std::size_t(edge) < handingProcess.size() ? handingProcess[std::size_t(edge)] : nullptr;
    }

    Network& network;
    std::vector<Member> members;
    // Per member: a record was put or merged in, so updates from it carry
    // some. Apart from the members, in a byte each: every delivery reads
    // its sender's, and a member's line lies far from the last one read.
    std::vector<std::uint8_t> holding;
    bool holdsLinks(const Member& member) const { return holding[std::size_t(&member - members.data())] != 0; }
    void holdLinks(Member& member) { holding[std::size_t(&member - members.data())] = 1; }
    // Per member and area, apart for the same reason: its records' version,
    // as its `links` count it; every delivery compares two.
    std::vector<std::uint32_t> linkVersions;
    std::uint32_t versionOf(std::size_t member, std::size_t a) const { return linkVersions[member * areas.size() + a]; }
    // The member's records of area `a` changed.
    void bump(const Member& member, std::size_t a)
    {
        const auto m = std::size_t(&member - members.data());
        linkVersions[m * areas.size() + a] = ++members[m].links[a].version;
    }
    // Per member and area: the ids its records changed at, ascending by the
    // version each change made. A merge along an edge that met both ends
    // before overlays only the ids either end changed since: every other id
    // still holds what the last merge left there. One router's new link then
    // costs each later merge a few ids, not the whole database.
    std::vector<std::vector<LinkChange>> changeLogs;
    std::vector<LinkChange>& changesOf(const Member& member, std::size_t a)
    {
        return changeLogs[std::size_t(&member - members.data()) * areas.size() + a];
    }
    // The version the member's next bump of area `a` makes.
    std::uint32_t nextVersion(const Member& member, std::size_t a) const { return member.links[a].version + 1; }
    bool mergeChanged(Member& member, std::uint8_t a, const AreaLinks& given, std::uint32_t* merged, int from);
    std::vector<std::uint32_t> changedIds;  // scratch of mergeChanged
    // What mergeSnapshot merged last, per receiver, sender and area: both versions.
    std::unordered_map<std::uint64_t, std::array<std::uint32_t, 2>> snapshotMerges;
    QHash<const Node*, int> memberOf;
    std::vector<Edge> edges;
    // Per edge refused by its far end's check (others may lie past the end): the texts.
    std::vector<QStringList> edgeRefusals;
    // Per edge through a frame-relay switch (others may lie past the end): its
    // way, and whether the receiver merges the records it brings; per serial
    // link that refuses what crosses it, where it is refused (`in` its far end).
    struct Framed {
        FrameWay way;
        bool merges = true;
    };
    std::vector<Framed> edgeFrames;
    // Per edge and area, from the first merge: the sender's and the receiver's
    // record versions after the last merge; while both stand, merging again
    // changes nothing.
    std::vector<std::uint32_t> mergedVersions;
    std::vector<Segment> segments;
    QStringList keys;
    // Per key: its rank among every key the tables hold, those of stale routes
    // alone included, as each router's `placed` ranks its entries.
    std::vector<std::uint32_t> keyRank;
    QHash<QString, std::uint32_t> rankOf;
    std::vector<Address> keyNetworks;  // per key: its destination and mask
    std::vector<Address> keyMasks;
    // Key-major: a route passed on from router to router meets one key's
    // entries, close together. place() finds one.
    std::vector<Slot> entries;
    // Beside each entry, what an arriving route must beat, in a byte: a
    // delivery reads this alone for the routes it drops.
    std::vector<std::uint8_t> standing;
    std::size_t place(std::size_t member, std::size_t key) const { return key * stride + member; }
    std::size_t stride = 0;  // the routers, once all are in
    std::vector<std::shared_ptr<IPRoute>> origins;
    // Per origin: -1, or its index in `redistributors`, the routers that passed
    // it from another protocol into OSPF (each never takes a copy back).
    std::vector<std::int32_t> redistribution;
    std::vector<std::vector<int>> redistributors;
    bool redistributedAt(std::uint32_t origin, int member) const
    {
        const std::int32_t set = redistribution[origin];
        return set >= 0 && std::find(redistributors[std::size_t(set)].cbegin(), redistributors[std::size_t(set)].cend(), member)
            != redistributors[std::size_t(set)].cend();
    }
    std::vector<Area> areas;  // every area of a statement, ascending
    std::shared_ptr<LinkNames> names;  // the areas' link ids, the advertising routers
    const std::vector<std::uint32_t>& networkKeysOf(Area& area, std::size_t id);
    int& ownSummaryOf(Area& area, std::size_t id, std::size_t other);
    std::vector<bool> heardOn;  // per edge: whether its receiver lists it among its senders
    // What a delivery over a plain edge reads, apart and small, so that the
    // walk from router to router stays in the first cache level (the edges and
    // routers are read a million times a flood): per edge, its receiver and
    // the receiver's outlets; whether the edge is plain (a cable between two
    // routers that the replay takes as sent, to a receiver that hands on
    // what it takes itself), and whether all the receiver's outlets are too.
    struct Hop {
        std::int32_t from = 0;
        std::int32_t to = 0;
        std::uint32_t first = 0;  // the receiver's outlets in `hopOutlets`
        std::uint32_t last = 0;
        std::uint32_t back = ~std::uint32_t(0);  // the outlet the update came in by, skipped
        bool plain = false;
        bool sendsPlain = false;
        bool remerges = false;  // the receiver's further processes merge the records again
        // A plain hop's one area whose records it carries and the receiver
        // merges, and nothing more (-1: mergeLinks does it); the versions as
        // they last met, kept here, in the line the delivery reads.
        std::int8_t area = -1;
        std::uint32_t merged[2] = {~std::uint32_t(0), ~std::uint32_t(0)};
    };
    std::vector<Hop> hops;
    std::vector<std::int32_t> hopOutlets;  // the edges, by outlet
    // For the packet events, apart again: per edge its two ends, per router the router.
    std::vector<std::pair<const NodeInterface*, const NodeInterface*>> hopPorts;
    std::vector<Router*> hopRouters;
    // Per edge: a plain delivery went over it, whose receiver's database is
    // then touched and holds the edge's merged areas; written back at the commit.
    std::vector<std::uint8_t> plainDelivered;
    std::vector<std::vector<Item>> accepted;
    std::vector<std::vector<Item>> narrowed;
    bool recording = false;
    Events events;
    // The refused updates' reasons, in the order the exchange meets them:
    // each sender keeps the last as its errors.
    std::vector<std::pair<Router*, QStringList>> refusals;
    // What the switches' ports could not deliver, for the troubleshooting texts.
    QStringList messages;
    // Per port a process beside OSPF hands on by that is passive for OSPF:
    // OSPF's statements (NodeInterface::filterPassiveOspf), and the text the
    // emptied routes leave; per depth, what is left to hand on there.
    struct PassiveStatement {
        Address network;
        Address wildcard;
        qint64 area;
    };
    struct PassiveFilter {
        std::vector<PassiveStatement> statements;
        QString text;
    };
    std::vector<PassiveFilter> passiveFilters;
    std::vector<std::vector<Item>> passiveKept;
    int passiveFilterOf(Router& router, NodeInterface* port);
    const std::vector<Item>& passing(const HandOnPort& out, const std::vector<Item>& items, int depth);
    // Routers without OSPF on a switch that hand a flood's copy to their
    // processes, each of which scans for aged routes: per router, those
    // processes; and the routers a copy reached.
    QHash<const Node*, std::vector<IPProtocol*>> handing;
    QList<const Node*> scanned;
    // Per edge a process beside OSPF hands updates on over: that process; null elsewhere.
    std::vector<IPProtocol*> handingProcess;
    // Per depth: the records of the update a process beside OSPF hands on from there.
    std::vector<Snapshot> snapshots;
    bool handsOn = false;  // some router hands OSPF's updates on through a process beside it
    // Area ranges. A sender with a range of another area than the one an
    // update goes in sends a summary route in place of each route the range
    // covers, and the update's routes sorted by destination and mask, one per
    // destination. A router takes a summary route by dropping the OSPF routes
    // it covers, and bars a route whose classful network a summary it holds
    // names.
    bool anyRanges = false;
    std::vector<std::uint8_t> summaryOrigin;  // per origin: a summary route a range made
    std::vector<std::uint32_t> sortRank;      // per key: its rank by destination and mask text
    // Per key: the summary keys naming its classful network; per summary key,
    // the keys its range covers and those of its classful network.
    std::vector<std::vector<std::uint32_t>> classfulSummaries;
    std::vector<std::vector<std::uint32_t>> coveredByRange;
    std::vector<std::vector<std::uint32_t>> coveredByClassful;
    // Per summary key of a major network: the routers with a port in it, which ignore it.
    std::vector<std::vector<int>> ignoredBy;
    std::vector<std::vector<std::pair<std::uint32_t, Item>>> sorting;  // per depth
    std::vector<std::vector<Item>> summarisedItems;                      // per depth
    // Per depth: the sender's records as an update went out, which a further
    // process of the receiver merges once more after the update went on.
    std::vector<std::vector<AreaLinks>> remergeRecords;
    bool anyIdle = false;
};

// ---- what the replay takes ----

bool OspfFlood::State::admitRouters()
{
    // Room for the routers a switch adds as listeners too: members are big to move.
    members.reserve(2 * std::size_t(network.getNodes().size()));
    for (Node* node : network.getNodes()) {
        bool absorbs = false;
        const std::optional<Router*> taken = ospfRouterOf(node, absorbs);
        if (!taken)
            return false;
        Router* router = *taken;
        if (!router)
            continue;
        Config* config = router->getRunningConfig();
        const Config::ProtocolMap& processes = config->getOspfProtocols();
        if (processes.empty() || holdsSecondaryAddress(*router))
            return false;
        const auto bare = [](const OspfProtocol* p) {
            return p && p->getNetworks().isEmpty() && p->getRanges().isEmpty() && p->getVirtualLinks().isEmpty()
                && p->getAreaAuthenticationSet().empty();
        };
        auto* process = dynamic_cast<OspfProtocol*>(processes.begin()->second.get());
        // Further processes only where they have nothing yet: one that runs
        // takes the updates its own way.
        std::vector<OspfProtocol*> idle;
        for (auto it = std::next(processes.begin()); it != processes.end(); ++it) {
            auto* other = dynamic_cast<OspfProtocol*>(it->second.get());
            if (!bare(other))
                return false;
            idle.push_back(other);
        }
        // A process with no statement yet advertises nothing, and OSPF's own
        // updates pass it by (no area is shared with it): it joins only where
        // a process beside OSPF hands it an update (see admitHandOn).
        if (bare(process) && router->getOspfStubs().isEmpty())
            continue;
        // The processes beside OSPF take the update in ways of their own around the further ones.
        if (!idle.empty() && (absorbs || router->isIsisRunning()))
            return false;
        if (!process || process->getNetworks().isEmpty())
            return false;
        if (const IPProtocol* rip = config->getRipProtocol(); rip && !rip->getDebugListeners().isEmpty())
            return false;
        Member member;
        member.router = router;
        member.process = process;
        member.statements = int(process->getNetworks().size());
        member.absorbs = absorbs;
        member.remerges = !idle.empty();
        anyIdle = anyIdle || member.remerges;
        member.idle = std::move(idle);
        memberOf.insert(router, int(members.size()));
        members.push_back(std::move(member));
    }
    if (!admitEdges() || !admitHandOn() || !admitIdle())
        return false;
    // IS-IS takes an update after OSPF has handed it on: where a refusal
    // further on dropped routes OSPF had just taken, IS-IS puts them back,
    // which the replay does not follow.
    for (const Member& member : members)
        if (member.refusesRoutes && member.router->isIsisRunning())
            return false;
    if (!admitAreas())
        return false;
    // A way through a frame-relay switch is one send() follows.
    for (std::size_t e = 0; e < edgeFrames.size(); ++e)
        if (edgeFrames[e].way.in)
            edges[e].unusual = true;
    return true;
}

// A router with further processes without statements: each takes every
// update after the first has handed it on, records its sender and merges its
// records again. Taken where nothing else would make it take or merge
// otherwise: a refusal dropping routes it would take back, a range's summary,
// an update handed on by a process beside OSPF, or its own records handed
// into a switch, which it would merge back.
bool OspfFlood::State::admitIdle()
{
    if (!anyIdle)
        return true;
    for (const Member& member : members) {
        if (!member.remerges)
            continue;
        if (member.refusesRoutes || !member.process->getRanges().isEmpty()
            || std::any_of(member.outlets.cbegin(), member.outlets.cend(), [](const Outlet& o) { return o.segment >= 0; }))
            return false;
    }
    for (const Member& member : members)
        if (!member.process->getRanges().isEmpty())
            return false;
    for (std::size_t e = 0; e < edges.size(); ++e)
        if ((edges[e].handedOn || frameWayOf(int(e))) && members[std::size_t(edges[e].to)].remerges)
            return false;
    return true;
}

int OspfFlood::State::areaIndex(qint64 area) const
{
    const auto it = std::lower_bound(areas.begin(), areas.end(), area,
                                     [](const Area& a, qint64 number) { return a.number < number; });
    return it != areas.end() && it->number == area ? int(it - areas.begin()) : -1;
}

bool OspfFlood::State::admitAreas()
{
    std::vector<qint64> numbers;
    for (const Member& member : members)
        for (const auto& statement : member.process->getNetworks())
            numbers.push_back(statement.area);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    if (numbers.size() > 64)
        return false;
    areas.resize(numbers.size());
    for (std::size_t a = 0; a < numbers.size(); ++a)
        areas[a].number = numbers[a];
    const int backbone = areaIndex(0);
    const auto inArea = [](const Member& m, int area) { return area >= 0 && ((m.areaSet >> area) & 1u); };
    for (Member& member : members) {
        for (const auto& statement : member.process->getNetworks()) {
            const auto area = std::uint8_t(areaIndex(statement.area));
            member.statementAreas.push_back(area);
            member.areaSet |= std::uint64_t(1) << area;
        }
        member.border = member.router->isOspfBorderRouter();
        member.links.resize(areas.size());
        for (qint64 number : member.process->getAreaAuthenticationSet())
            if (const int a = areaIndex(number); a >= 0)
                member.authenticatedAreas |= std::uint64_t(1) << a;
        for (std::size_t a = 0; a < areas.size(); ++a) {
            const auto stub = member.router->getOspfStubArea(areas[a].number);
            if (!stub)
                continue;
            (stub->has_value() ? member.stubAreas : member.nssaAreas) |= std::uint64_t(1) << a;
            if (stub->has_value() && !**stub)
                member.totallyStubAreas |= std::uint64_t(1) << a;
        }
    }
    for (Edge& edge : edges) {
        const Member& from = members[std::size_t(edge.from)];
        const Member& to = members[std::size_t(edge.to)];
        if (edge.handedOn) {
            // A border router summarises what it takes by its arrival port's area, whoever sent it.
            const qint64 arrival = to.border ? to.process->getAreaNumber(edge.far) : -1;
            edge.arrivalArea = std::int8_t(arrival == -1 ? -1 : areaIndex(arrival));
            continue;
        }
        edge.commonSet = from.areaSet & to.areaSet;
        const OspfProtocol::VirtualLinkMap& links = from.process->getVirtualLinks();
        edge.backboneRule = inArea(to, backbone) && !inArea(from, backbone) && links.isEmpty();
        if (!links.isEmpty()) {
            const qint64 mine = links.firstKey().first;
            const auto* theirs = dynamic_cast<OspfProtocol*>(to.router->getOspfProtocolForArea(mine));
            edge.cleared = !theirs || theirs->getVirtualLinks().isEmpty() || theirs->getVirtualLinks().firstKey().first != mine;
        }
        if (!edge.bridged && !to.process->getVirtualLinks().isEmpty()) {
            const Address end = to.process->getVirtualLinks().first();
            for (NodeInterface* p : from.router->getInterfaces())
                if (const auto& address = p->getIPConfig().getIPAddress(); address && *address == end) {
                    edge.replaces = true;
                    break;
                }
        }
        const std::uint64_t unlike = ((from.stubAreas ^ to.stubAreas) | (from.nssaAreas ^ to.nssaAreas)) & edge.commonSet;
        edge.stubMismatch = edge.commonSet && (unlike & (edge.commonSet & (~edge.commonSet + 1)));
        edge.sentSet = edge.commonSet & ~unlike & ~from.totallyStubAreas;
        edge.mergeSet = edge.sentSet & ~to.totallyStubAreas;
        edge.unusual = edge.dead || !edge.commonSet || edge.backboneRule || edge.refused || edge.stubMismatch
            || edge.passive;
        // Only a border router summarises what it takes by its arrival port's area.
        const qint64 arrival = to.border ? to.process->getAreaNumber(edge.far) : -1;
        edge.arrivalArea = std::int8_t(arrival == -1 ? -1 : areaIndex(arrival));
    }
    // Into a switch the sender transmits once for each router there that
    // shares an area with it, each copy filtered for that router: from a
    // router outside area 0 to one in it, the copies would differ, which the
    // replay leaves to the exchange.
    for (int m = 0; m < int(members.size()); ++m) {
        const Member& sender = members[std::size_t(m)];
        for (const Outlet& outlet : sender.outlets) {
            if (outlet.segment < 0)
                continue;
            Segment& segment = segments[std::size_t(outlet.segment)];
            segment.transmissions = 0;
            for (int peer : segment.listeners) {
                const Member& listener = members[std::size_t(peer)];
                if (!(listener.areaSet & sender.areaSet))
                    continue;
                if (inArea(listener, backbone) && !inArea(sender, backbone))
                    return false;
                // Copies without routes for a router that takes the first
                // shared area as stub otherwise: left to the exchange too.
                const std::uint64_t common = listener.areaSet & sender.areaSet;
                const std::uint64_t unlike = (listener.stubAreas ^ sender.stubAreas) | (listener.nssaAreas ^ sender.nssaAreas);
                if (unlike & common & (~common + 1))
                    return false;
                ++segment.transmissions;
            }
        }
    }
    return true;
}

bool OspfFlood::State::admitEdges()
{
    // A switch may add routers that only listen; the members stay in place.
    members.reserve(members.size() + std::size_t(network.getNodes().size()));
    for (int i = 0; i < int(members.size()); ++i) {
        Member& member = members[std::size_t(i)];
        if (member.statements == 0)
            continue;  // it listens, and its process sends to no area
        for (const QString& name : IPProtocol::UPDATE_PORTS) {
            NodeInterface* port = member.router->getInterface(name);
            if (!port || !port->isRunning())
                continue;
            // A passive port sends no update: no neighbour forms there.
            if (port->isPassive(member.process))
                continue;
            NodeInterface* far = farEnd(port);
            Node* node = far ? far->getNode() : nullptr;
            if (!node)
                continue;
            if (node == member.router)
                return false;
            // A frame-relay switch passes the update on to the router at the PVC's far end.
            if (dynamic_cast<SerialInterface*>(far) && far->isSwitching()) {
                if (!admitFramed(i, port))
                    return false;
                continue;
            }
            const auto peer = memberOf.constFind(node);
            const bool bridged = dynamic_cast<Switch*>(node) != nullptr;
            if (!bridged && (peer == memberOf.cend() || members[std::size_t(*peer)].statements == 0))
                continue;  // no OSPF router there, or one in no area: the update goes nowhere
            // A switch that reaches no OSPF router with an area is sent nothing,
            // whatever it holds (VLANs, a trunk to this port's sub-interfaces,
            // hosts): the sender only reads its database for it.
            if (bridged && !reachesOspfRouter(static_cast<Switch&>(*node), far)) {
                member.outlets.push_back(Outlet{port, -1, int(segments.size())});
                segments.push_back(Segment{node, far, 0, {}, {}});
                continue;
            }
            const auto& cable = port->getConnection();
            // Every check a sent and a received update meets must pass; into a
            // switch a router on a stick sends as its first sub-interface.
            const bool stick = bridged && !port->getSubInterfaces().isEmpty();
            const bool cabled = cable->getDestinationInterface() && cable->getSourceInterface() && port->getOtherEnd() == far;
            if (cabled && !bridged && port->getSubInterfaces().isEmpty() && !addressed(port)) {
                // A serial port refuses framings that differ and an unanswered
                // challenge before its address is looked at; a clockless far end
                // is never reached.
                if (dynamic_cast<SerialInterface*>(port) && serialRefuses(port, far) && !framedStraight(port, far)) {
                    const std::optional<SerialRefusal> refusal = refusalOf(port, far);
                    if (!refusal)
                        return false;
                    if (refusal->reached == 0) {
                        if (!admitRefusingSerial(i, *peer, port, far))
                            return false;
                        continue;
                    }
                }
                admitUnaddressedSender(i, *peer, port, far);
                continue;
            }
            // Into a switch, such a port fails alike once for each OSPF router
            // with an area the switch reaches (each time met), as the exchange
            // sends to each; nothing of the switch is looked at.
            if (cabled && bridged && port->getSubInterfaces().isEmpty() && !addressed(port)) {
                if (const std::optional<QList<Node*>> routers = static_cast<Switch&>(*node).getConnectedRouters2(far))
                    for (const Node* router : *routers) {
                        // The sender's own other port on the switch: left to the exchange.
                        if (router == member.router)
                            return false;
                        if (const int listener = memberOf.value(router, -1);
                            listener >= 0 && members[std::size_t(listener)].statements > 0)
                            admitUnaddressedSender(i, listener, port, far);
                    }
                continue;
            }
            if (!cabled || (stick ? !sendsAsSubInterface(port) : !port->getSubInterfaces().isEmpty() || !addressed(port)))
                return false;
            if (bridged) {
                member.outlets.push_back(Outlet{port, -1, int(segments.size())});
                if (!admitSegment(i, port, far, static_cast<Switch&>(*node)))
                    return false;
                continue;
            }
            // A serial link that refuses what crosses it does so with the
            // exchange's texts; frame relay straight to the far router is a
            // cable where it lets the update through.
            if (dynamic_cast<SerialInterface*>(port) && dynamic_cast<SerialInterface*>(far) && serialRefuses(port, far)
                && !framedStraight(port, far)) {
                if (!admitRefusingSerial(i, *peer, port, far))
                    return false;
                continue;
            }
            const Member& to = members[std::size_t(*peer)];
            // A far port without its address and mask, as while a lab is typed,
            // refuses the update before its other checks.
            const bool bare = !addressed(far);
            // A clocking far end without its clock rate refuses what arrives
            // before any other check (see clocklessFar); a serial pair that
            // refuses otherwise (framings that differ) is left to the exchange.
            const bool serialPair = dynamic_cast<SerialInterface*>(port) && dynamic_cast<SerialInterface*>(far);
            const bool unclocked = serialPair && clocklessFar(port, far);
            if (!far->getSubInterfaces().isEmpty() || far->getSTPState() != 1
                || (serialPair && !unclocked && serialRefuses(port, far) && !framedStraight(port, far))
                || (bare && (far->isSwitching() || far->getOtherEnd() != port)))
                return false;
            member.outlets.push_back(Outlet{port, int(edges.size()), -1});
            const int e = int(edges.size());
            Edge& edge = edges.emplace_back(Edge{.from = i, .to = *peer, .port = port, .far = far});
            if (unclocked) {
                // The update leaves and the far end throws it back: the sender's
                // errors, no packet event at the far end, nothing else looked at.
                edgeFrames.resize(std::size_t(e) + 1);
                edgeFrames[std::size_t(e)].way = FrameWay{.in = far, .far = far, .reached = 1,
                                                          .refusal = noClockTexts(*static_cast<SerialInterface*>(far))};
                continue;
            }
            edge.dead = far->isShutDown();
            edge.passive = far->isPassive(to.process);
            QStringList refused = bare ? bareRefusal(port, far) : QStringList();
            if (!refused.isEmpty() && edge.dead) {
                // The shut port's text follows the address's: it goes with the refusal.
                refused << shutText(*far);
                edge.dead = false;
            }
            refused << far->ospfRefusalOf(*port, &edge.unauthenticated);
            if (!refused.isEmpty()) {
                edge.refused = true;
                edgeRefusals.resize(std::size_t(e) + 1);
                edgeRefusals[std::size_t(e)] = std::move(refused);
            }
            // A passive port empties the update before the check refuses it: no routes to drop.
            if (edge.unauthenticated && !edge.passive)
                members[std::size_t(*peer)].refusesRoutes = true;
        }
    }
    return true;
}

// OSPF addresses an update out of a port into a frame-relay switch to the
// router at the far end of the PVC of the port's first DLCI, its own or its
// first sub-interface's (none: it is sent nowhere), and the frames take the
// switch's checks on the way; the receiver takes them at its port as from a
// cable (the sender record its first sub-interface's, where it has any), the packet as the switch's port signed it, and
// merges the records as from the router its own first DLCI reaches, which
// only a border router or one with a virtual link reads further.
bool OspfFlood::State::admitFramed(int m, NodeInterface* port)
{
    NodeInterface* far = SerialInterface::frameDestination(port);
    if (!far || !far->getNode())
        return true;
    const auto peer = memberOf.constFind(far->getNode());
    if (peer == memberOf.cend() || members[std::size_t(*peer)].statements == 0)
        return true;  // no OSPF router there, or one in no area: the update goes nowhere
    std::optional<FrameWay> way = frameWay(port);
    if (!way || way->far != far)
        return false;
    Member& to = members[std::size_t(*peer)];
    if (far->getSTPState() != 1)
        return false;
    // Where the receiver's own first DLCI leads nowhere, it merges nothing.
    NodeInterface* mergedFrom = SerialInterface::frameDestination(far);
    if ((mergedFrom && !dynamic_cast<Router*>(mergedFrom->getNode()))
        || (mergedFrom && mergedFrom != port && (to.router->isOspfBorderRouter() || !to.process->getVirtualLinks().isEmpty())))
        return false;
    Edge edge{.from = m, .to = *peer, .port = port, .far = far};
    QStringList refused;
    if (way->reached == 4) {
        edge.dead = far->isShutDown();
        edge.passive = far->isPassive(to.process);
        // A far port without its address and mask (nor a sub-interface with
        // them), as while a lab is typed, refuses the update before its other
        // checks, as from the switch's port.
        if (!hears(far)) {
            refused = bareRefusal(way->out, far);
            if (refused.isEmpty())
                return false;
            if (edge.dead)
                refused << shutText(*far);
            edge.dead = false;
        }
        refused << far->ospfRefusalOf(*way->out, &edge.unauthenticated);
        if (!edge.dead && refused.isEmpty() && !way->wrongDlci.isEmpty())
            refused << way->wrongDlci;
        if (edge.unauthenticated && !edge.passive)
            to.refusesRoutes = true;
    }
    const int e = int(edges.size());
    members[std::size_t(m)].outlets.push_back(Outlet{port, e, -1});
    edges.push_back(edge);
    if (!refused.isEmpty()) {
        edges.back().refused = true;
        edgeRefusals.resize(std::size_t(e) + 1);
        edgeRefusals[std::size_t(e)] = std::move(refused);
    }
    edgeFrames.resize(std::size_t(e) + 1);
    edgeFrames[std::size_t(e)] = Framed{std::move(*way), mergedFrom != nullptr};
    return true;
}

// A serial link whose framings differ, whose CHAP goes unanswered or whose
// far end clocks without its clock rate: the update is refused before it
// leaves, or after, where it meets the far end, the reasons the sender's.
std::optional<FloodReplay::SerialRefusal> OspfFlood::State::refusalOf(NodeInterface* port, NodeInterface* far)
{
    std::optional<SerialRefusal> refusal = serialRefusal(port, far);
    return refusal ? refusal : framedRefusal(port, far);
}

bool OspfFlood::State::admitRefusingSerial(int m, int to, NodeInterface* port, NodeInterface* far)
{
    std::optional<SerialRefusal> refusal = refusalOf(port, far);
    if (!refusal)
        return false;
    const int e = int(edges.size());
    members[std::size_t(m)].outlets.push_back(Outlet{port, e, -1});
    edges.push_back(Edge{.from = m, .to = to, .port = port, .far = far});
    FrameWay way;
    way.in = far;
    way.reached = refusal->reached;
    way.refusal = std::move(refusal->texts);
    edgeFrames.resize(std::size_t(e) + 1);
    edgeFrames[std::size_t(e)] = Framed{std::move(way), true};
    return true;
}

// A port without its address or mask, as while a lab is typed, sends the
// update out and no further: the sender keeps the port's texts as its
// errors, and nothing of the far end is looked at.
void OspfFlood::State::admitUnaddressedSender(int m, int to, NodeInterface* port, NodeInterface* far)
{
    const int e = int(edges.size());
    members[std::size_t(m)].outlets.push_back(Outlet{port, e, -1});
    edges.push_back(Edge{.from = m, .to = to, .port = port, .far = far});
    QStringList missing;
    for (bool without : {!port->getIPConfig().getIPAddress(), !port->getIPConfig().getSubnetMask()})
        if (without)
            missing << NetworkResources::getInstance().get(QStringLiteral("sleuthixnoinfomsg"));
    edgeFrames.resize(std::size_t(e) + 1);
    edgeFrames[std::size_t(e)].way = FrameWay{.in = far, .far = far, .reached = 1, .refusal = std::move(missing)};
}

// A RIP, IGRP or EIGRP process beside OSPF takes each update the router
// receives first, installs its routes with its own plain install (OSPF then
// finds nothing left to take but what a refusal in the flood dropped) and
// hands what it took on out of every running port it covers but the arrival
// port, in the same packet: with its own sender records, the first sender's
// link-state records as they stood when sent, no area filtering, and its
// failures for the troubleshooting texts. The replay takes such a router
// where each of those ports is a cable to a router: an OSPF router of the
// replay (by an edge of its own where its port is addressed; one whose
// process has no statement yet joins as a listener), or one of other
// protocols alone, which keeps nothing and scans for aged routes, or a host
// (by cable, or on a LAN switch of hosts alone); a far port
// without an address or mask refuses the update. A port passive for OSPF
// leaves out what OSPF's statements cover as the update leaves (passing).
// No update may reach the router across a switch where it hands on to an
// OSPF router, and no router have a virtual link.
bool OspfFlood::State::admitHandOn()
{
    // A far port without an address or mask, as a lab being typed has it,
    // refuses the update with these texts; any other check fails alike.
    const auto bareCable = [](NodeInterface* port, NodeInterface* far) {
        const auto& cable = port->getConnection();
        return cable->getDestinationInterface() && cable->getSourceInterface() && port->getOtherEnd() == far
            && port->getSubInterfaces().isEmpty() && addressed(port) && !port->isSwitching()
            && !serialRefuses(port, far) && far->getSubInterfaces().isEmpty() && !far->getIPConfig().getIPAddress()
            && !far->getIPConfig().getSubnetMask() && far->getSTPState() == 1 && !far->isSwitching();
    };
    // A listener this walk adds hands on in turn, as `router ospf` typed on
    // a RIP router has it: the walk goes on over those it adds.
    for (int b = 0; b < int(members.size()); ++b) {
        if (!members[std::size_t(b)].absorbs)
            continue;
        Router* self = members[std::size_t(b)].router;
        for (NodeInterface* port : handOnPorts(*self)) {
            // A port passive for OSPF filters what leaves it by OSPF's statements.
            const int filter = passiveFilterOf(*self, port);
            const auto handOnBy = [&](HandOnPort out) {
                out.passiveFilter = filter;
                members[std::size_t(b)].handOnPorts.push_back(std::move(out));
            };
            NodeInterface* far = farEnd(port);
            Node* node = far ? far->getNode() : nullptr;
            auto* router = node && node->isRouter() ? dynamic_cast<Router*>(node) : nullptr;
            // A host on a LAN the process covers takes the update and keeps
            // nothing; its port refuses it as a router's port without OSPF does.
            if (node && node->isHost() && far->getConnection() == port->getConnection()) {
                const bool plain = plainCable(port, far);
                if (!plain && !bareCable(port, far))
                    return false;
                HandOnPort out{port, far, node};
                auto& bundle = NetworkResources::getInstance();
                if (!plain)
                    out.refused << bundle.get(QStringLiteral("notsamesub")) << bundle.get(QStringLiteral("missingipadd"));
                if (far->isShutDown())
                    out.refused << shutText(*far);
                handOnBy(std::move(out));
                continue;
            }
            // A LAN switch with hosts: the process beside OSPF sends the update
            // into it once, and the switch floods it to every host, each of
            // which keeps nothing. Taken where all of them are hosts on one
            // switch, one of them taking it (a shut port or one without its
            // address refuses it).
            if (node && node->isSwitch() && far->getConnection() == port->getConnection()) {
                std::optional<int> segment = handOnSwitch(b, port, far, static_cast<Switch&>(*node));
                if (!segment)
                    return false;
                HandOnPort out{port, far, node};
                out.segment = *segment;
                handOnBy(std::move(out));
                continue;
            }
            // A cable half laid (while it is being connected) is no cable yet.
            if (!router || router == self || !router->getRunningConfig() || far->getConnection() != port->getConnection())
                return false;
            const bool plain = plainCable(port, far);
            if (!plain && !bareCable(port, far)) {
                // A serial link that refuses what crosses it, as a lab being
                // typed has it, does so with the exchange's texts, before the
                // far end looks at anything.
                const std::optional<SerialRefusal> thrown = serialRefuses(port, far) ? serialRefusal(port, far) : std::nullopt;
                if (!thrown)
                    return false;
                HandOnPort out{port, far, router};
                out.refused = thrown->texts;
                out.events = thrown->reached;
                handOnBy(std::move(out));
                continue;
            }
            int peer = memberOf.value(router, -1);
            const Config::ProtocolMap* ospf = router->getRunningConfig()->findOspfProtocols();
            if (peer < 0 && router->isOspfRunning()) {
                // A process without statements (any other the network's check
                // refused): it takes the update in and hands it on to no area,
                // but the process beside it hands it on through its own ports.
                auto* process = ospf && ospf->size() == 1 ? dynamic_cast<OspfProtocol*>(ospf->begin()->second.get()) : nullptr;
                if (!process || !process->getNetworks().isEmpty())
                    return false;
                Member listener;
                listener.router = router;
                listener.process = process;
                listener.absorbs = firstInstaller(*router) != nullptr;
                peer = int(members.size());
                memberOf.insert(router, peer);
                members.push_back(std::move(listener));
            } else if (peer < 0 && ((ospf && !ospf->empty()) || router->isIsisRunning())) {
                return false;
            }
            HandOnPort out{port, far, router};
            Member* to = peer >= 0 ? &members[std::size_t(peer)] : nullptr;
            // A process without statements has no networks to be passive for.
            const bool passive = to && to->statements > 0 && far->isPassive(to->process);
            bool unauthenticated = false;
            QStringList refused = to ? far->ospfRefusalOf(*port, &unauthenticated) : QStringList();
            // A passive port empties the update before the check refuses it: no routes to drop.
            if (unauthenticated && !passive)
                to->refusesRoutes = true;
            if (to && plain) {
                out.edge = int(edges.size());
                Edge& edge = edges.emplace_back(Edge{.from = b, .to = peer, .port = port, .far = far});
                edge.handedOn = true;
                edge.dead = far->isShutDown();
                edge.passive = passive;
                edge.unauthenticated = unauthenticated;
                if (!refused.isEmpty()) {
                    edge.refused = true;
                    edgeRefusals.resize(std::size_t(out.edge) + 1);
                    edgeRefusals[std::size_t(out.edge)] = std::move(refused);
                }
            } else {
                auto& bundle = NetworkResources::getInstance();
                if (!plain)
                    out.refused << bundle.get(QStringLiteral("notsamesub")) << bundle.get(QStringLiteral("missingipadd"));
                if (far->isShutDown())
                    out.refused << shutText(*far);
                out.refused << refused;
                out.passive = passive;
                out.peer = unauthenticated && !passive ? peer : -1;
                std::vector<IPProtocol*> processes = to ? std::vector<IPProtocol*>() : handedProcesses(*router);
                out.scans = !processes.empty();
                if (out.scans)
                    handing.insert(router, std::move(processes));
            }
            handOnBy(std::move(out));
        }
        handsOn = handsOn || !members[std::size_t(b)].handOnPorts.empty();
    }
    if (!handsOn)
        return true;
    for (const Member& member : members)
        if (member.process && !member.process->getVirtualLinks().isEmpty())
            return false;
    // Across a switch an update carries the sender's whole database, which
    // the hand-on carries on: where it reaches an OSPF router, left to the
    // exchange. A router of other protocols alone merges none of it.
    for (const Edge& edge : edges)
        if (edge.bridged)
            for (const HandOnPort& out : members[std::size_t(edge.to)].handOnPorts)
                if (out.edge >= 0)
                    return false;
    handingProcess.assign(edges.size(), nullptr);
    for (const Member& member : members)
        for (const HandOnPort& out : member.handOnPorts)
            if (out.edge >= 0)
                handingProcess[std::size_t(out.edge)] = firstInstaller(*member.router);
    return true;
}

// The segment a process beside OSPF floods a handed-on update into, where
// the switch at `in` leads to hosts alone, one of them taking it (the others
// refuse it where their port is shut or has no address yet).
std::optional<int> OspfFlood::State::handOnSwitch(int m, NodeInterface* port, NodeInterface* in, Switch& node)
{
    const auto* entry = dynamic_cast<const EthernetInterface*>(in);
    const auto& cable = in->getConnection();
    if (!entry || !entry->carriesVlan(1) || in->getSTPState() != 1 || in->isShutDown()
        || !in->getSubInterfaces().isEmpty() || !port->getSubInterfaces().isEmpty() || !addressed(port) || !cable
        || !cable->getDestinationInterface() || !cable->getSourceInterface() || in->getOtherEnd() != port)
        return std::nullopt;
    Segment segment{&node, in, 1, {}, {}};
    QList<const Node*> seen{members[std::size_t(m)].router};
    const std::size_t before = members.size();
    const std::optional<bool> sent = floodSwitch(segment, m, port, node, in, 0, seen);
    if (!sent || !*sent || members.size() != before || segment.levels != 0)
        return std::nullopt;
    for (const Segment::Target& target : segment.targets)
        if (target.bridge || !target.node->isHost() || !target.arrives)
            return std::nullopt;
    segment.taken = true;
    segments.push_back(std::move(segment));
    return int(segments.size()) - 1;
}

// Whether an update into the switch at `in` is transmitted at all: the sender
// transmits once for each router there with an area of its own.
bool OspfFlood::State::reachesOspfRouter(Switch& node, NodeInterface* in) const
{
    const std::optional<QList<Node*>> routers = node.getConnectedRouters2(in);
    if (!routers)
        return false;
    for (const Node* router : *routers) {
        const auto peer = memberOf.constFind(router);
        if (peer != memberOf.cend() && members[std::size_t(*peer)].statements > 0)
            return true;
    }
    return false;
}

// A switch of the 2950 family the sender's cable reaches in VLAN 1, and the
// flood the exchange runs from there (an update carries no VLAN mark, so it
// leaves by the ports that carry VLAN 1 and the spanning tree forwards): each
// copy crosses further switches depth first, in their port order, to the
// routers and hosts there, one port each (one without its address or mask
// refuses each copy). Any other device, a loop the tree leaves open, a switch
// port into another VLAN's flood, or a device that would treat the update
// otherwise (another protocol), leaves the network to the exchange.
bool OspfFlood::State::admitSegment(int m, NodeInterface* port, NodeInterface* in, Switch& node)
{
    const auto* entry = dynamic_cast<const EthernetInterface*>(in);
    const auto& cable = in->getConnection();
    if (!entry || !entry->carriesVlan(1) || in->getSTPState() != 1 || !in->getSubInterfaces().isEmpty() || !cable
        || !cable->getDestinationInterface() || !cable->getSourceInterface() || in->getOtherEnd() != port)
        return false;
    Segment segment{&node, in, 0, {}, {}};
    // The sender transmits once for each OSPF router with an area that the
    // switches reach, as the exchange finds them (each time met).
    if (const std::optional<QList<Node*>> routers = node.getConnectedRouters2(in))
        for (const Node* router : *routers)
            if (const int peer = memberOf.value(router, -1); peer >= 0 && members[std::size_t(peer)].statements > 0)
                segment.listeners.push_back(peer);
    QList<const Node*> seen{members[std::size_t(m)].router};
    const std::optional<bool> sent = floodSwitch(segment, m, port, node, in, 0, seen);
    if (!sent)
        return false;
    segment.taken = *sent;
    segments.push_back(std::move(segment));
    return true;
}

// One switch's flood of a copy that came in at `arrival`, `level` switches
// behind the first: its targets appended in order; whether some device took
// the copy without a fault (none: outside the replay).
std::optional<bool> OspfFlood::State::floodSwitch(Segment& segment, int m, NodeInterface* port, Switch& node,
                                                  NodeInterface* arrival, int level, QList<const Node*>& seen)
{
    if ((node.getModel() != NodeModel::Switch2950 && node.getModel() != NodeModel::Switch3550) || seen.contains(&node))
        return std::nullopt;
    seen << &node;
    segment.levels = std::max(segment.levels, level);
    // With an address and mask the switch passes an update, which names no
    // destination, out of no port; an address alone marks the update's source.
    const IPConfig& own = node.getIPConfig();
    const bool floods = !(node.getRunningConfig()->hasIPConfig() && own.getIPAddress() && own.getSubnetMask());
    if (floods && own.getIPAddress())
        return std::nullopt;
    QList<NodeInterface*> offered = node.getConnectedInterfaces();
    offered.removeAll(arrival);
    const QList<NodeInterface*> open = node.getSpanningTreeProtocol().forwardingPorts(Packet(Packet::OSPF_UPDATE), offered);
    bool sent = false;
    for (NodeInterface* out : open) {
        const auto* outEthernet = dynamic_cast<const EthernetInterface*>(out);
        if (!outEthernet)
            return std::nullopt;
        if (!outEthernet->carriesVlan(1) || !floods || out->isShutDown())
            continue;
        const auto& cable = out->getConnection();
        NodeInterface* far = out->getOtherEnd();
        Node* device = far ? far->getNode() : nullptr;
        if (!out->getSubInterfaces().isEmpty() || !cable || !cable->getDestinationInterface()
            || !cable->getSourceInterface() || !device || far->getOtherEnd() != out)
            return std::nullopt;
        const auto* ethernet = dynamic_cast<const EthernetInterface*>(far);
        if (!ethernet || far->getSTPState() != 1 || (!device->isRouter() && !far->getSubInterfaces().isEmpty()))
            return std::nullopt;
        if (auto* next = device->isSwitch() ? dynamic_cast<Switch*>(device) : nullptr) {
            Segment::Target hop{out, device, far, -1, false, far->isShutDown()};
            hop.level = level;
            hop.bridge = true;
            // A trunk drops a frame of a VLAN it does not carry before the port hears it.
            if (ethernet->isTrunkLink()) {
                if (!ethernet->trunkAllows(1)) {
                    hop.arrives = false;
                    hop.shut = false;
                    segment.targets.push_back(hop);
                    continue;
                }
            } else if (ethernet->getVlanId() != 1) {
                return std::nullopt;  // the copy goes on in another VLAN's flood
            }
            segment.targets.push_back(hop);
            if (hop.shut)
                continue;
            const std::optional<bool> beyond = floodSwitch(segment, m, port, *next, far, level + 1, seen);
            if (!beyond)
                return std::nullopt;
            sent = sent || *beyond;
            continue;
        }
        auto* router = device->isRouter() ? dynamic_cast<Router*>(device) : nullptr;
        const bool host = device->isHost();
        // A router on a stick takes the untagged copy at its port as any router.
        // A router's or host's port without its address or mask (a lab being
        // typed) refuses the copy with the address's texts first.
        const bool heard = router ? hears(far) : addressed(far);
        const QStringList bare = !heard && far->getSubInterfaces().isEmpty() ? bareRefusal(out, far) : QStringList();
        if ((!router && !host) || seen.contains(device) || ethernet->getVlanId() != 1 || !(heard || !bare.isEmpty()))
            return std::nullopt;
        seen << device;
        // The shut port's text follows the address's: it goes with the refusal.
        const bool shut = far->isShutDown() && bare.isEmpty();
        QStringList refused = bare;
        if (!bare.isEmpty() && far->isShutDown())
            refused << shutText(*far);
        if (host) {
            // A host keeps nothing of a copy it takes.
            Segment::Target target{out, device, far, -1, refused.isEmpty(), shut};
            target.refused = std::move(refused);
            target.level = level;
            sent = sent || (target.takes && !shut);
            segment.targets.push_back(std::move(target));
            continue;
        }
        int peer = memberOf.value(router, -1);
        if (peer < 0 && router->isOspfRunning()) {
            // A process without statements (any other the network's check
            // refused): it takes the flood in like any OSPF router.
            Config* config = router->getRunningConfig();
            auto* process = config->getOspfProtocols().size() == 1
                ? dynamic_cast<OspfProtocol*>(config->getOspfProtocols().begin()->second.get())
                : nullptr;
            if (!process || !process->getNetworks().isEmpty())
                return std::nullopt;
            // One that would hand the flood on through a process beside OSPF: left to the exchange.
            if (!handOnPorts(*router).empty())
                return std::nullopt;
            Member listener;
            listener.router = router;
            listener.process = process;
            for (IPProtocol* other : handedProcesses(*router))
                listener.absorbs = listener.absorbs || other->getKind() != RoutingProtocol::Isis;
            peer = int(members.size());
            memberOf.insert(router, peer);
            members.push_back(std::move(listener));
        }
        // A router of another protocol takes the update without a fault.
        bool hands = false;
        if (peer < 0 && runsAnotherProtocol(*router->getRunningConfig(), Node::IS_OSPF_RUNNING)) {
            std::vector<IPProtocol*> processes = handedProcesses(*router);
            hands = !processes.empty();
            if (hands)
                handing.insert(router, std::move(processes));
        }
        // A process without statements has no networks to be passive for: it takes the flood whole.
        const bool passive = peer >= 0 && members[std::size_t(peer)].statements > 0
            && far->isPassive(members[std::size_t(peer)].process);
        bool unauthenticated = false;
        if (peer >= 0)
            refused << far->ospfRefusalOf(*port, &unauthenticated);
        // A passive port empties the copy before the check refuses it: no routes to drop.
        if (unauthenticated && !passive)
            members[std::size_t(peer)].refusesRoutes = true;
        const bool takes = (peer >= 0 || hands) && !shut && refused.isEmpty();
        int edge = -1;
        if (takes && peer >= 0 && !passive) {
            edge = int(edges.size());
            edges.push_back(Edge{.from = m, .to = peer, .port = port, .far = far, .bridged = true});
        }
        Segment::Target target{out, router, far, edge, takes, shut, passive, peer, std::move(refused), unauthenticated};
        target.level = level;
        segment.targets.push_back(std::move(target));
        sent = sent || takes;
    }
    return sent;
}

// The tables are read as the exchange finds them: without their OSPF routes,
// which it drops before the first router advertises (and commit replaces).
bool OspfFlood::State::collectRoutes()
{
    const qint64 now = RoutingClock::nowMillis();
    // Admitting changes no table: the entries stay where the view points.
    // Each key met is numbered in the order met, then ranked once all are in.
    // The tables hold mostly the same keys: the key that followed one in the
    // table read last is tried before the search.
    constexpr std::uint32_t none = ~std::uint32_t(0);
    QHash<QString, std::uint32_t> met;
    QStringList metKeys;
    std::vector<bool> heldBeyondStale;
    std::vector<std::uint32_t> after;  // per key met
    std::uint32_t first = none;
    for (Member& member : members) {
        const Config::RoutingTable& table = member.router->getRoutingTable();
        member.placed.reserve(std::size_t(table.size()));
        std::uint32_t previous = none;
        WalkAhead walk(table);
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            walk.step(it);
            std::uint32_t id = previous == none ? first : after[previous];
            if (id == none || !sameText(metKeys[qsizetype(id)], it.key())) {
                const auto found = met.constFind(it.key());
                if (found != met.cend()) {
                    id = *found;
                } else {
                    id = std::uint32_t(metKeys.size());
                    met.insert(it.key(), id);
                    metKeys << it.key();
                    heldBeyondStale.push_back(false);
                    after.push_back(none);
                }
                (previous == none ? first : after[previous]) = id;
            }
            previous = id;
            const bool stale = *it && droppedByRefresh(**it);
            member.placed.push_back(Placed{it, id, stale});
            if (stale)
                continue;
            heldBeyondStale[id] = true;
            member.view.push_back(Member::Entry{&it.key(), &it.value(), id});
        }
        member.hasTable = !member.view.empty();
    }
    // The keys of the ranges' summary routes, which no table may hold yet.
    std::vector<std::vector<std::uint32_t>> rangeKeys(members.size());
    for (std::size_t m = 0; m < members.size(); ++m) {
        for (const OspfNetwork& range : members[m].process->getRanges()) {
            const QString key = IPRoute(range.networkNumber, range.wildcardMask, std::nullopt).getKey();
            const auto found = met.constFind(key);
            std::uint32_t id = found != met.cend() ? *found : std::uint32_t(metKeys.size());
            if (found == met.cend()) {
                met.insert(key, id);
                metKeys << key;
                heldBeyondStale.push_back(false);
                after.push_back(none);
            }
            heldBeyondStale[id] = true;
            rangeKeys[m].push_back(id);
            anyRanges = true;
        }
    }
    std::vector<std::uint32_t> order(std::size_t(metKeys.size()));
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return metKeys[a] < metKeys[b]; });
    // Per key met: its rank, and its index among the keys of routes that stay.
    std::vector<std::uint32_t> rank(order.size());
    std::vector<std::uint32_t> index(order.size(), 0);
    for (std::uint32_t r = 0; r < order.size(); ++r) {
        const std::uint32_t i = order[r];
        rank[i] = r;
        if (!heldBeyondStale[i])
            continue;
        index[i] = std::uint32_t(keys.size());
        keys << metKeys[i];
        keyRank.push_back(r);
    }
    rankOf.reserve(met.size());
    for (auto it = met.cbegin(); it != met.cend(); ++it)
        rankOf.insert(it.key(), rank[*it]);
    for (Member& member : members) {
        for (Placed& placed : member.placed)
            placed.rank = rank[placed.rank];
        for (Member::Entry& held : member.view)
            held.index = index[held.index];
    }
    for (std::size_t m = 0; m < members.size(); ++m) {
        std::size_t r = 0;
        for (const OspfNetwork& range : members[m].process->getRanges())
            members[m].ranges.push_back(
                Member::Range{range.networkNumber, range.wildcardMask, range.areaNumber, index[rangeKeys[m][r++]]});
    }
    stride = members.size();
    entries.assign(stride * std::size_t(keys.size()), Slot());
    standing.assign(entries.size(), kNothingHeld);
    keyNetworks.assign(std::size_t(keys.size()), Address::ZERO_ADDRESS);
    keyMasks.assign(std::size_t(keys.size()), Address::ZERO_ADDRESS);
    std::vector<bool> seen(std::size_t(keys.size()), false);
    for (std::size_t m = 0; m < members.size(); ++m) {
        for (const Member::Entry& held : members[m].view) {
            const QString& key = *held.key;
            const std::shared_ptr<IPRoute>& route = *held.route;
            // These take paths of the exchange the replay leaves out: summary
            // rules, ageing (each receiving process drops the routes aged at
            // this instant first; RIP and IGRP routes still alive are table
            // routes like any other), and an entry under another key than its
            // own (the exchange installs a received copy under the copy's key).
            if (!route || key != route->getKey() || route->isSummary() || agesOut(*route, now))
                return false;
            const auto k = std::size_t(held.index);
            if (route->getDestinationNetwork() == Address::ZERO_ADDRESS
                && route->getDestinationSubnet() == Address::ZERO_ADDRESS && !admitDefault(members[m], *route, k))
                return false;
            // A summary route or a barred one takes a key's route out without
            // putting one in: a table route OSPF's would replace stays there.
            if (anyRanges && route->getAdministrativeDistance() >= IPRoute::OSPF_DEFAULT_AD)
                return false;
            // A border router finds a network by a key's destination and mask:
            // every route under one key must agree on them.
            if (!seen[k]) {
                seen[k] = true;
                keyNetworks[k] = route->getDestinationNetwork();
                keyMasks[k] = route->getDestinationSubnet();
            } else if (keyNetworks[k] != route->getDestinationNetwork() || keyMasks[k] != route->getDestinationSubnet()) {
                return false;
            }
            // A route that OSPF's replaces and a refusal then drops leaves its
            // key empty, which the tables written at the end do not reproduce.
            if (members[m].refusesRoutes && tableStanding(std::uint8_t(route->getAdministrativeDistance())) == kNothingHeld)
                return false;
            Slot& slot = entries[place(m, k)];
            slot.held = Held::Table;
            slot.metric = std::uint8_t(std::min(route->getMetric(), 255));
            slot.distance = std::uint8_t(route->getAdministrativeDistance());
            slot.origin = std::uint32_t(origins.size());
            standing[place(m, k)] = tableStanding(slot.distance);
            if (!route->isIpProtocol() || route->isOspf()) {
                origins.push_back(route);
                redistribution.push_back(-1);
                continue;
            }
            // Another protocol's route goes out in OSPF marked as this
            // router's, beside the marks it came with: what every copy carries.
            auto marked = route->clone();
            marked->addRedistributor(members[m].router);
            std::vector<int> by;
            for (int r = 0; r < int(members.size()); ++r)
                if (marked->isRedistributedBy(members[std::size_t(r)].router))
                    by.push_back(r);
            redistribution.push_back(std::int32_t(redistributors.size()));
            redistributors.push_back(std::move(by));
            origins.push_back(std::move(marked));
        }
    }
    for (const Member& member : members)
        for (const Member::Range& range : member.ranges)
            if (!seen[range.key]) {
                seen[range.key] = true;
                keyNetworks[range.key] = range.network;
                keyMasks[range.key] = range.mask;
            } else if (keyNetworks[range.key] != range.network || keyMasks[range.key] != range.mask) {
                return false;
            }
    return admitRanges();
}

// A route to 0.0.0.0/0 in a table. The exchange advertises a default route
// (a next hop, or out of a loopback) only where the process originates one,
// and any other route to 0.0.0.0/0 as it advertises every route. Taken where
// OSPF alone carries it: a summary or IS-IS or a process beside OSPF would
// treat a default route by rules of their own.
bool OspfFlood::State::admitDefault(Member& member, const IPRoute& route, std::size_t key)
{
    if (anyRanges || member.absorbs || member.router->isIsisRunning())
        return false;
    for (const Member& other : members)
        if (other.absorbs || other.router->isIsisRunning())
            return false;
    if (route.isDefault() && !member.process->isDefaultInfoOriginate())
        member.withheldDefault = std::int64_t(key);
    return true;
}

// What area ranges need: per edge the area an update goes in and whether a
// range summarises it, the keys' order by destination and mask text, and per
// summary key the keys it covers or bars. Into a switch each copy goes in the
// area of its listener: a range that would summarise one leaves the network
// to the exchange, and so does IS-IS on a router.
bool OspfFlood::State::admitRanges()
{
    if (!anyRanges)
        return true;
    // IS-IS takes the update after OSPF and would put in what a summary barred.
    for (Member& member : members) {
        if (member.router->isIsisRunning())
            return false;
        member.severalAreas = std::popcount(member.areaSet) > 1;
    }
    const auto applies = [](const Member& sender, qint64 area) {
        return std::any_of(sender.ranges.cbegin(), sender.ranges.cend(), [area](const Member::Range& r) { return r.area != area; });
    };
    for (Edge& edge : edges) {
        const Member& from = members[std::size_t(edge.from)];
        const Member& to = members[std::size_t(edge.to)];
        if (edge.commonSet)
            edge.transmitArea = std::int8_t(std::countr_zero(edge.commonSet));
        edge.ranged = edge.transmitArea >= 0 && applies(from, areas[std::size_t(edge.transmitArea)].number);
        edge.unusual = edge.unusual || edge.ranged;
        edge.takesSummaries = !to.severalAreas || (to.router->isOspfBorderRouter() && to.process->getAreaNumber(edge.far) == 0);
    }
    for (const Member& sender : members) {
        if (sender.ranges.empty())
            continue;
        for (const Outlet& outlet : sender.outlets) {
            if (outlet.segment < 0)
                continue;
            for (int peer : segments[std::size_t(outlet.segment)].listeners)
                if (const std::uint64_t common = members[std::size_t(peer)].areaSet & sender.areaSet;
                    common && applies(sender, areas[std::size_t(std::countr_zero(common))].number))
                    return false;
        }
    }
    const std::size_t width = std::size_t(keys.size());
    std::vector<std::pair<QString, std::uint32_t>> texts;
    texts.reserve(width);
    for (std::uint32_t k = 0; k < width; ++k)
        texts.emplace_back(keyNetworks[k].toString() + keyMasks[k].toString(), k);
    std::sort(texts.begin(), texts.end());
    sortRank.assign(width, 0);
    for (std::uint32_t r = 0; r < width; ++r)
        sortRank[texts[r].second] = r;
    std::vector<std::uint32_t> summaryKeys;
    for (const Member& member : members)
        for (const Member::Range& range : member.ranges)
            summaryKeys.push_back(range.key);
    std::sort(summaryKeys.begin(), summaryKeys.end());
    summaryKeys.erase(std::unique(summaryKeys.begin(), summaryKeys.end()), summaryKeys.end());
    classfulSummaries.assign(width, {});
    coveredByRange.assign(width, {});
    coveredByClassful.assign(width, {});
    ignoredBy.assign(width, {});
    std::vector<std::optional<Address>> classful(width);
    for (std::size_t k = 0; k < width; ++k)
        classful[k] = keyNetworks[k].getClassfulAddress();
    for (std::uint32_t s : summaryKeys) {
        for (std::uint32_t k = 0; k < width; ++k) {
            if (classful[k] && *classful[k] == keyNetworks[s])
                classfulSummaries[k].push_back(s);
            if (Address::getNetwork(keyNetworks[k], keyMasks[s]) == keyNetworks[s])
                coveredByRange[s].push_back(k);
            if (classful[k] == classful[s])
                coveredByClassful[s].push_back(k);
        }
        IPRoute summary(keyNetworks[s], keyMasks[s], std::nullopt);
        summary.setSummary(true);
        for (int m = 0; m < int(members.size()); ++m)
            if (ownMajorSummary(*members[std::size_t(m)].process, summary))
                ignoredBy[s].push_back(m);
    }
    return true;
}

std::uint16_t OspfFlood::State::internRouter(const Address& router)
{
    return internAdvertiser(*names, router);
}

int OspfFlood::State::routerLink(int a, const Address& id)
{
    return intern(*names, *areas[std::size_t(a)].routers, id);
}

int OspfFlood::State::summaryLink(int a, const Address& id)
{
    return intern(*names, *areas[std::size_t(a)].summaries, id);
}

const std::vector<std::uint32_t>& OspfFlood::State::networkKeysOf(Area& area, std::size_t id)
{
    if (area.networkKeysKnown.size() <= id) {
        area.networkKeysKnown.resize(area.routers->ids.size(), 0);
        area.networkKeys.resize(area.routers->ids.size());
    }
    if (!area.networkKeysKnown[id]) {
        area.networkKeysKnown[id] = 1;
        const Address& link = area.routerId(id);
        for (std::uint32_t k = 0; k < std::uint32_t(keys.size()); ++k)
            if (keyNetworks[k] == Address::getNetwork(link, keyMasks[k]))
                area.networkKeys[id].push_back(k);
    }
    return area.networkKeys[id];
}

int& OspfFlood::State::ownSummaryOf(Area& area, std::size_t id, std::size_t other)
{
    if (area.ownSummary.size() <= id)
        area.ownSummary.resize(area.routers->ids.size());
    if (area.ownSummary[id].empty())
        area.ownSummary[id].assign(areas.size(), -1);
    return area.ownSummary[id][other];
}

int OspfFlood::State::keySummary(int a, std::uint32_t key)
{
    Area& area = areas[std::size_t(a)];
    if (area.keySummary.empty())
        area.keySummary.assign(std::size_t(keys.size()), -1);
    int& held = area.keySummary[key];
    if (held < 0)
        held = summaryLink(a, keyNetworks[key]);
    return held;
}

bool OspfFlood::State::collectLinks()
{
    // The names the last refresh left, where a router still holds its copy.
    for (const Member& member : members)
        if (const LsaDatabase* db = member.router->getRunningConfig()->findOspfLsaDatabase())
            if (const auto* mirror = dynamic_cast<const LinkMirror*>(db->getMirror())) {
                names = mirror->names;
                break;
            }
    // Ids only join: a lab retyped for hours starts afresh now and then.
    if (!names || names->size > 8 * members.size() + 4096 || names->advertisers.size() > 0x8000)
        names = std::make_shared<LinkNames>();
    for (Area& area : areas) {
        auto& both = names->areas[area.number];
        area.routers = &both[0];
        area.summaries = &both[1];
    }
    holding.assign(members.size(), 0);
    linkVersions.assign(members.size() * areas.size(), 0);
    changeLogs.assign(members.size() * areas.size(), {});
    for (Member& member : members) {
        // The router's id is the same for each of its routes: looked up once.
        // Beside its own links, only a border router writes records as itself.
        const std::optional<Address> routerId = member.areaSet ? member.router->getRouterId() : std::nullopt;
        if (member.border && routerId) {
            member.routerId = internRouter(*routerId);
            for (Edge& edge : edges)
                if (edge.to == int(&member - members.data()))
                    edge.summarises = edge.arrivalArea >= 0 && !member.absorbs;
        }
        // The records held from before; an area no statement names stays as it is.
        if (const LsaDatabase* db = member.router->getRunningConfig()->findOspfLsaDatabase()) {
            member.readStamp = db->getStamp();
            const auto* mirror = dynamic_cast<const LinkMirror*>(db->getMirror());
            if (mirror && mirror->names != names)
                mirror = nullptr;
            for (qint64 number : db->getAreas()) {
                const int a = areaIndex(number);
                if (a < 0)
                    continue;
                member.present |= std::uint64_t(1) << a;
                if (mirror) {
                    const auto copy = std::lower_bound(mirror->areas.begin(), mirror->areas.end(), number,
                                                       [](const auto& held, qint64 n) { return held.first < n; });
                    if (copy != mirror->areas.end() && copy->first == number) {
                        member.links[std::size_t(a)].routerLinks = copy->second.routerLinks;
                        member.links[std::size_t(a)].summaryLinks = copy->second.summaryLinks;
                        continue;
                    }
                }
                const LsaDatabase::AreaRecord area = db->getArea(number);
                for (auto type = area.cbegin(); type != area.cend(); ++type) {
                    if (type.key() != LsaDatabase::RLA && type.key() != LsaDatabase::SLA)
                        return false;
                    const bool summary = type.key() == LsaDatabase::SLA;
                    auto& links = summary ? member.links[std::size_t(a)].summaryLinks : member.links[std::size_t(a)].routerLinks;
                    for (auto link = type->cbegin(); link != type->cend(); ++link)
                        put(links, summary ? summaryLink(a, link.key()) : routerLink(a, link.key()), internRouter(link.value()));
                }
            }
        }
        if (member.present)
            member.initialLinks = member.links;
        member.initiallyPresent = member.present;
        for (const AreaLinks& links : member.links)
            if (!links.routerLinks.empty() || !links.summaryLinks.empty())
                holdLinks(member);
        // What advertising adds first: per area of a statement, a router link
        // for each covered port of that area, a summary link on a border router
        // for one of another area.
        for (std::uint64_t rest = member.areaSet; rest; rest &= rest - 1) {
            const auto a = std::uint8_t(std::countr_zero(rest));
            const qint64 number = areas[a].number;
            for (const Member::Entry& held : member.view) {
                const auto own = member.process->ownLink(**held.route, number, &routerId);
                if (!own)
                    continue;
                const std::uint16_t router = internRouter(own->routerId);
                if (own->inArea)
                    member.ownLinks.push_back(Write{a, false, routerLink(a, number == 0 ? own->address : own->routerId), router});
                else if (member.border && ((member.totallyStubAreas >> a) & 1u))
                    member.seedAreas |= std::uint64_t(1) << a;  // looked up, and nothing written
                else if (member.border)
                    member.ownLinks.push_back(Write{a, true, summaryLink(a, own->summaryId), router});
            }
        }
    }
    for (Member& member : members)
        member.view = {};
    // Advertising routers are held in 16 bits.
    return names->advertisers.size() < 0xFFFF;
}

void OspfFlood::State::write(Member& member, const Write& w)
{
    member.present |= std::uint64_t(1) << w.area;
    holdLinks(member);
    AreaLinks& links = member.links[w.area];
    if (put(w.summary ? links.summaryLinks : links.routerLinks, w.id, w.router)) {
        changesOf(member, w.area)
            .push_back(LinkChange{nextVersion(member, w.area), std::uint32_t(w.id) | (w.summary ? kSummaryChange : 0u)});
        bump(member, w.area);
    }
}

// A border router (with an id) that takes a route through a port of one area
// announces it into each of its other areas.
void OspfFlood::State::summariseInstalled(Member& member, const Edge& edge, std::uint32_t key)
{
    for (std::uint64_t rest = member.areaSet & ~(std::uint64_t(1) << edge.arrivalArea) & ~member.totallyStubAreas; rest;
         rest &= rest - 1) {
        const auto b = std::uint8_t(std::countr_zero(rest));
        const int summary = member.ranges.empty() ? keySummary(b, key)
                                                  : summaryOf(member, b, keyNetworks[key], areas[std::size_t(edge.arrivalArea)].number);
        write(member, Write{b, true, summary, member.routerId});
    }
}

// The summary link a border router with ranges writes into area `b` for a
// network it reaches in area `from`: the range's, where one of that area covers it.
int OspfFlood::State::summaryOf(Member& member, int b, const Address& network, qint64 from)
{
    return summaryLink(b, member.process->inRange(network, from));
}

// The sender's records of every area both have, merged as they stand; a
// border router summarises into its other areas each router link of the
// update that a statement of the sender covers.
// Merged `again` by a further process of the receiver, from the records as
// they went out: that process has no virtual link to replace an area by.
void OspfFlood::State::mergeLinks(Member& member, const Member& sender, int from, Edge& edge,
                                  const std::vector<AreaLinks>* sent, bool again)
{
    holdLinks(member);
    const auto to = std::size_t(&member - members.data());
    // Ascending, as the update's database lists them.
    for (std::uint64_t rest = edge.sentSet; rest; rest &= rest - 1) {
        const auto a = std::uint8_t(std::countr_zero(rest));
        std::uint32_t* merged = &mergedVersions[(std::size_t(&edge - edges.data()) * areas.size() + a) * 2];
        // Most merges find both versions as they last met: only the
        // versions are read, not the records.
        if (((edge.mergeSet >> a) & 1u)) {
            const std::uint32_t givenVersion = edge.cleared ? kNoLinks.version
                                               : sent        ? (*sent)[a].version
                                                             : versionOf(std::size_t(from), a);
            if (merged[0] != givenVersion || merged[1] != versionOf(to, a))
                mergeArea(member, a, edge.cleared ? kNoLinks : sent ? (*sent)[a] : sender.links[a], merged,
                          edge.cleared ? -1 : from);
        }
        const bool replacing = edge.replaces && !again && ((edge.mergeSet >> a) & 1u);
        if (!replacing && (!member.border || !member.routerId))
            continue;
        const AreaLinks& given = edge.cleared ? kNoLinks : sent ? (*sent)[a] : sender.links[a];
        if (member.border && member.routerId)
            summariseHeard(member, sender, from, std::size_t(edge.to), a, given);
        if (replacing)
            replaceLinks(member, a, given, merged);
    }
}

// A border router (with an id) summarises into each of its other areas every
// router link of area `a` the update carried that a statement of the sender
// covers, as the network of the first table entry naming it.
void OspfFlood::State::summariseHeard(Member& member, const Member& sender, int from, std::size_t to, std::uint8_t a,
                                      const AreaLinks& given)
{
    Area& area = areas[a];
    std::vector<std::vector<std::int8_t>>& coversOf = members[std::size_t(from)].covers;
    if (coversOf.empty())
        coversOf.resize(areas.size());
    std::vector<std::int8_t>& covers = coversOf[a];
    if (covers.size() < given.routerLinks.size())
        covers.resize(given.routerLinks.size(), -1);
    for (std::size_t id = 0; id < given.routerLinks.size(); ++id) {
        if (!given.routerLinks[id])
            continue;
        std::int8_t& covered = covers[id];
        if (covered < 0) {
            covered = 0;
            for (const OspfNetwork& n : sender.process->getOspfNetworks())
                if (area.routerId(id).matches(n.networkNumber, n.wildcardMask)) {
                    covered = 1;
                    break;
                }
        }
        if (!covered)
            continue;
        // The network is that of the first table entry naming the link; without one, the id itself.
        std::int64_t key = -1;
        for (std::uint32_t k : networkKeysOf(area, id))
            if (entries[place(to, k)].held != Held::None) {
                key = k;
                break;
            }
        for (std::uint64_t rest = member.areaSet & ~(std::uint64_t(1) << a); rest; rest &= rest - 1) {
            const auto b = std::uint8_t(std::countr_zero(rest));
            int summary;
            if (!member.ranges.empty()) {
                summary = summaryOf(member, b, key >= 0 ? keyNetworks[std::size_t(key)] : area.routerId(id), areas[a].number);
            } else if (key >= 0) {
                summary = keySummary(b, std::uint32_t(key));
            } else {
                int& own = ownSummaryOf(area, id, b);
                if (own < 0)
                    own = summaryLink(b, area.routerId(id));
                summary = own;
            }
            write(member, Write{b, true, summary, member.routerId});
        }
    }
}

// Every record of `given` in the member's of area `a`; `merged` keeps both versions.
void OspfFlood::State::mergeArea(Member& member, std::uint8_t a, const AreaLinks& given, std::uint32_t* merged,
                                 int from)
{
    AreaLinks& held = member.links[a];
    if (!mergeChanged(member, a, given, merged, from)) {
        std::vector<LinkChange>& log = changesOf(member, a);
        const std::uint32_t version = nextVersion(member, a);
        const bool routers = mergeNoting(held.routerLinks, given.routerLinks, 0, version, log);
        if (mergeNoting(held.summaryLinks, given.summaryLinks, kSummaryChange, version, log) || routers)
            bump(member, a);
    }
    merged[0] = given.version;
    merged[1] = held.version;
}

// The merge over the ids either end changed since the edge's last merge,
// where `given` are a member's records (live, or as they stood at their
// version, no older than that merge), that merge is known, and few changed;
// false leaves the whole merge to the caller.
bool OspfFlood::State::mergeChanged(Member& member, std::uint8_t a, const AreaLinks& given, std::uint32_t* merged,
                                    int from)
{
    if (from < 0 || merged[0] == ~std::uint32_t(0) || merged[1] == ~std::uint32_t(0) || merged[0] > given.version)
        return false;
    const auto after = [](const std::vector<LinkChange>& log, std::uint32_t version) {
        return std::partition_point(log.begin(), log.end(),
                                    [version](const LinkChange& c) { return c.version <= version; });
    };
    const std::vector<LinkChange>& theirs = changesOf(members[std::size_t(from)], a);
    std::vector<LinkChange>& ours = changesOf(member, a);
    const auto theirsFrom = after(theirs, merged[0]);
    const auto theirsTo = after(theirs, given.version);
    const auto oursFrom = after(ours, merged[1]);
    const std::size_t count = std::size_t(theirsTo - theirsFrom) + std::size_t(ours.end() - oursFrom);
    if (count * 8 > given.routerLinks.size() + given.summaryLinks.size())
        return false;
    // Copied first: noting a change here grows `ours`.
    changedIds.clear();
    for (auto c = theirsFrom; c != theirsTo; ++c)
        changedIds.push_back(c->id);
    for (auto c = oursFrom; c != ours.end(); ++c)
        changedIds.push_back(c->id);
    AreaLinks& held = member.links[a];
    const std::uint32_t version = nextVersion(member, a);
    bool changed = false;
    for (const std::uint32_t change : changedIds) {
        const bool summary = (change & kSummaryChange) != 0;
        const std::uint32_t id = change & ~kSummaryChange;
        const std::uint16_t router = at(summary ? given.summaryLinks : given.routerLinks, id);
        if (router && put(summary ? held.summaryLinks : held.routerLinks, int(id), router)) {
            ours.push_back(LinkChange{version, change});
            changed = true;
        }
    }
    if (changed)
        bump(member, a);
    return true;
}

// The area's records become the sender's, as they came.
void OspfFlood::State::replaceLinks(Member& member, std::uint8_t a, const AreaLinks& given, std::uint32_t* merged)
{
    AreaLinks& held = member.links[a];
    const auto same = [](const std::vector<std::uint16_t>& a, const std::vector<std::uint16_t>& b) {
        for (std::size_t id = 0, n = std::max(a.size(), b.size()); id < n; ++id)
            if (at(a, id) != at(b, id))
                return false;
        return true;
    };
    if (same(held.routerLinks, given.routerLinks) && same(held.summaryLinks, given.summaryLinks))
        return;
    std::vector<LinkChange>& log = changesOf(member, a);
    const std::uint32_t version = nextVersion(member, a);
    const auto note = [&](const std::vector<std::uint16_t>& was, const std::vector<std::uint16_t>& now, std::uint32_t flag) {
        for (std::size_t id = 0, n = std::max(was.size(), now.size()); id < n; ++id)
            if (at(was, id) != at(now, id))
                log.push_back(LinkChange{version, std::uint32_t(id) | flag});
    };
    note(held.routerLinks, given.routerLinks, 0);
    note(held.summaryLinks, given.summaryLinks, kSummaryChange);
    held.routerLinks = given.routerLinks;
    held.summaryLinks = given.summaryLinks;
    bump(member, a);
    merged[1] = held.version;
}

// ---- the replay ----

// What a sender with a range of another area than the update's sends: a
// summary route in place of each route a range covers (the first range, in
// the process's order), the routes sorted by destination and mask, and of
// those alike the last.
const std::vector<Item>& OspfFlood::State::summarised(const Edge& edge, const std::vector<Item>& items, int depth)
{
    Member& sender = members[std::size_t(edge.from)];
    const qint64 area = areas[std::size_t(edge.transmitArea)].number;
    auto& sort = sorting[std::size_t(depth)];
    sort.clear();
    for (const Item& item : items) {
        Item sent = item;
        for (std::size_t r = 0; r < sender.ranges.size(); ++r) {
            const Member::Range& range = sender.ranges[r];
            if (range.area == area || Address::getNetwork(keyNetworks[item.key], range.mask) != range.network)
                continue;
            sent = Item{range.key, summaryOriginOf(sender, r, edge.transmitArea), 0, std::uint8_t(edge.transmitArea)};
            break;
        }
        sort.emplace_back(sortRank[sent.key], sent);
    }
    std::stable_sort(sort.begin(), sort.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    auto& out = summarisedItems[std::size_t(depth)];
    out.clear();
    for (std::size_t i = 0; i < sort.size(); ++i)
        if (i + 1 == sort.size() || sort[i + 1].first != sort[i].first)
            out.push_back(sort[i].second);
    return out;
}

// The summary route a sender's range `r` sends in area `area`, made as the
// exchange makes it (toward the sender's Null0) the first time it goes.
std::uint32_t OspfFlood::State::summaryOriginOf(Member& sender, std::size_t r, int area)
{
    if (sender.summaryOrigins.empty())
        sender.summaryOrigins.assign(sender.ranges.size() * areas.size(), -1);
    std::int32_t& held = sender.summaryOrigins[r * areas.size() + std::size_t(area)];
    if (held < 0) {
        NodeInterface* null0 = null0Of(*sender.process);
        const Member::Range& range = sender.ranges[r];
        auto route = std::make_shared<IPRoute>(range.network, range.mask, std::nullopt,
                                               IPRoute::InterfaceMap{{null0->getDescription().value_or(null0->getName()), null0}});
        route->setSummary(true);
        route->markOspf(areas[std::size_t(area)].number);
        held = std::int32_t(origins.size());
        origins.push_back(std::move(route));
        redistribution.push_back(-1);
        summaryOrigin.push_back(1);
    }
    return std::uint32_t(held);
}

// Whether OSPF's install puts in a route that beat the one held, which the
// exchange has taken out already: a summary route, taken, first drops the OSPF
// routes it covers (its range's on a router of several areas, its classful
// network's on others); a route whose classful network a held summary names
// is barred. A process beside OSPF that takes the update first installs it plainly.
bool OspfFlood::State::installs(Member& member, const Edge& edge, std::size_t to, const Item& item, std::size_t held)
{
    // Another process that takes the update first installs it as it comes.
    if (member.absorbs)
        return true;
    const auto drop = [this](std::size_t at) {
        entries[at] = Slot();
        standing[at] = kNothingHeld;
    };
    if (!summaryOrigin[item.origin]) {
        for (std::uint32_t s : classfulSummaries[item.key]) {
            const Slot& summary = entries[place(to, s)];
            if (s != item.key && summary.held == Held::Learned && summaryOrigin[summary.origin]) {
                drop(held);
                return false;
            }
        }
        return true;
    }
    // A router of several areas takes one only as a border router from area 0, never one of its own ranges.
    if (!edge.takesSummaries
        || (member.severalAreas && std::any_of(member.ranges.cbegin(), member.ranges.cend(),
                                               [&](const Member::Range& r) { return r.key == item.key; }))) {
        drop(held);
        return false;
    }
    for (std::uint32_t k : member.severalAreas ? coveredByRange[item.key] : coveredByClassful[item.key]) {
        const std::size_t at = place(to, k);
        if (entries[at].held == Held::Learned && !summaryOrigin[entries[at].origin])
            drop(at);
    }
    return true;
}

bool OspfFlood::State::seed(int m)
{
    Member& member = members[std::size_t(m)];
    // Advertising reads every table route once per statement, which adds the
    // router's own links to its database first.
    if (member.hasTable && member.statements > 0)
        member.touched = true;
    for (const Write& w : member.ownLinks)
        write(member, w);
    member.present |= member.seedAreas;
    std::vector<Item>& items = accepted[0];
    items.clear();
    // Each statement advertises the table again, marked for its area.
    // A connected network no statement covers stays at home, as in the exchange.
    for (std::uint8_t area : member.statementAreas) {
        for (std::uint32_t k = 0; k < std::uint32_t(keys.size()); ++k) {
            const Slot& slot = entries[place(std::size_t(m), k)];
            if (slot.held != Held::None
                && !(slot.held == Held::Table && slot.distance == IPRoute::DIRECT_AD && member.process
                     && member.process->isUncoveredConnected(*origins[slot.origin]))
                && !(slot.held == Held::Table && std::int64_t(k) == member.withheldDefault))
                items.push_back(Item{k, slot.origin, slot.metric, area});
        }
    }
    return send(m, nullptr, items, 0);
}

// What goes out over one edge: from a router outside area 0 to one in it, the
// sender's own networks (metric 0) of an area the receiver lacks stay behind.
const std::vector<Item>& OspfFlood::State::itemsFor(const Edge& edge, const std::vector<Item>& items, int depth)
{
    if (!edge.backboneRule)
        return items;
    Member& sender = members[std::size_t(edge.from)];
    const Member& receiver = members[std::size_t(edge.to)];
    std::vector<Item>& out = narrowed[std::size_t(depth)];
    out.clear();
    for (const Item& item : items) {
        if (item.metric == 0) {
            if (sender.keyArea.empty())
                sender.keyArea.assign(std::size_t(keys.size()), -2);
            std::int16_t& area = sender.keyArea[item.key];
            if (area == -2) {
                area = -1;
                for (const auto& n : sender.process->getNetworks())
                    if (n.network.matches(keyNetworks[item.key], n.wildcard.value_or(Address::ZERO_ADDRESS))) {
                        area = std::int16_t(areaIndex(n.area));
                        break;
                    }
            }
            if (area >= 0 && !((receiver.areaSet >> area) & 1u))
                continue;
        }
        out.push_back(item);
    }
    return out;
}

bool OspfFlood::State::send(int from, const NodeInterface* receivedOn, const std::vector<Item>& items, int depth)
{
    if (items.empty())
        return true;
    Member& sender = members[std::size_t(from)];
    if (recording)
        events.push_back(Event::marker(sender.router));
    // A passive port empties the update before anything else looks at it.
    const auto passiveText = [](const NodeInterface* port, const Node* node) {
        return NetworkResources::getInstance().getFormattedString(QStringLiteral("passiveReceive"),
                                                                  QVariantList{port->getName(), node->getName()});
    };
    for (const Outlet& outlet : sender.outlets) {
        if (outlet.port == receivedOn)
            continue;
        sender.touched = true;
        if (outlet.segment >= 0) {
            const Segment& segment = segments[std::size_t(outlet.segment)];
            for (int t = 0; t < segment.transmissions; ++t) {
                // Each switch port the copy enters counts a hop of its life too.
                if (depth + 2 + segment.levels > kMaxDepth)
                    return false;
                if (recording) {
                    events.push_back(Event::sent(outlet.port));
                    events.push_back(Event::received(segment.in));
                }
                if (segment.in->isShutDown()) {
                    refusals.emplace_back(sender.router, QStringList{shutText(*segment.in)});
                    continue;
                }
                for (const Segment::Target& target : segment.targets) {
                    if (recording) {
                        events.push_back(Event::sent(target.out));
                        if (target.arrives)
                            events.push_back(Event::received(target.far));
                    }
                    // Into a further switch, whose flood the next targets are.
                    if (target.bridge) {
                        if (target.shut)
                            messages << shutText(*target.far);
                        continue;
                    }
                    // The passive port empties the copy first, then the port's checks refuse it.
                    if (target.passive)
                        messages << passiveText(target.far, target.node);
                    if (target.shut || !target.refused.isEmpty()) {
                        if (target.shut)
                            messages << shutText(*target.far);
                        messages << target.refused;
                        if (target.unauthenticated && !target.passive)
                            refuseRoutes(members[std::size_t(target.peer)], items);
                        continue;
                    }
                    if (!target.takes)
                        continue;
                    if (target.edge < 0 && !handing.isEmpty() && handing.contains(target.node) && !scanned.contains(target.node))
                        scanned << target.node;
                    if (target.edge >= 0 && !deliver(target.edge, items, depth + 2 + target.level))
                        return false;
                }
                if (!segment.taken)
                    refusals.emplace_back(sender.router, QStringList());
            }
            continue;
        }
        const Edge& edge = edges[std::size_t(outlet.edge)];
        // Without an area in common the update is prepared and never sent.
        if (edge.unusual && !edge.commonSet)
            continue;
        const int step = pushEdgeEvents(outlet.edge, edge);
        if (edge.unusual) {
            // Refused on the way through a frame-relay switch: it never arrives.
            if (const FrameWay* way = frameWayOf(outlet.edge); way && way->reached < 4) [[unlikely]] {
                refusals.emplace_back(sender.router, way->refusal);
                continue;
            }
            // A passive port empties the update before the port's checks refuse
            // it: an authentication failure then finds no routes to drop.
            if (edge.passive) {
                if (depth + step > kMaxDepth)
                    return false;
                messages << passiveText(edge.far, members[std::size_t(edge.to)].router);
            }
            if (edge.dead || edge.refused) {
                QStringList reasons = edge.dead ? QStringList{shutText(*edge.far)} : QStringList();
                if (edge.refused)
                    reasons << edgeRefusals[std::size_t(outlet.edge)];
                refusals.emplace_back(sender.router, std::move(reasons));
                if (edge.unauthenticated && !edge.stubMismatch && !edge.passive) {
                    const std::vector<Item>& sent = edge.backboneRule ? itemsFor(edge, items, depth) : items;
                    refuseRoutes(members[std::size_t(edge.to)], edge.ranged ? summarised(edge, sent, depth) : sent);
                }
                continue;
            }
            if (edge.passive)
                continue;
            static const std::vector<Item> none;
            const std::vector<Item>& filtered = edge.stubMismatch ? none : edge.backboneRule ? itemsFor(edge, items, depth) : items;
            const std::vector<Item>& sent = edge.ranged && !edge.stubMismatch ? summarised(edge, filtered, depth) : filtered;
            if (!deliver(outlet.edge, sent, depth + step))
                return false;
            continue;
        }
        if (!deliver(outlet.edge, items, depth + 1))
            return false;
    }
    return true;
}

bool OspfFlood::State::deliver(int e, const std::vector<Item>& items, int depth, bool remerged)
{
    if (hops[std::size_t(e)].plain)
        return deliverPlain(e, items, depth);
    if (hops[std::size_t(e)].remerges && !remerged) [[unlikely]]
        return deliverRemerging(e, items, depth);
    if (depth > kMaxDepth)
        return false;
    Edge& edge = edges[std::size_t(e)];
    Member& member = members[std::size_t(edge.to)];
    const Member& sender = members[std::size_t(edge.from)];
    // Each route arrives a hop further; those at the hop limit are dropped.
    std::vector<Item>& out = accepted[std::size_t(depth)];
    out.clear();
    bool heard = false;
    const bool summarises = edge.summarises;
    const bool redistributed = !redistributors.empty();
    const bool ranged = anyRanges;
    const auto to = std::size_t(edge.to);
    for (const Item& item : items) {
        if (item.metric >= Router::MAX_HOP_COUNT)
            continue;
        if (redistributed && redistributedAt(item.origin, edge.to)) [[unlikely]]
            continue;
        // A summary of a major network the receiver has a port in goes unheard.
        if (ranged && summaryOrigin[item.origin] && !ignoredBy[item.key].empty()
            && std::find(ignoredBy[item.key].cbegin(), ignoredBy[item.key].cend(), edge.to) != ignoredBy[item.key].cend())
            [[unlikely]]
            continue;
        heard = true;
        const int metric = item.metric + 1;
        const std::size_t held = place(to, item.key);
        if (standing[held] <= metric)
            continue;  // kept: see kNothingHeld
        if (ranged && !installs(member, edge, to, item, held)) [[unlikely]]
            continue;
        standing[held] = std::uint8_t(metric);
        entries[held] = Slot{item.origin, e, std::uint8_t(metric), IPRoute::OSPF_DEFAULT_AD, item.area, Held::Learned};
        out.push_back(Item{item.key, item.origin, metric, item.area});
        if (summarises) [[unlikely]]
            summariseInstalled(member, edge, item.key);
    }
    member.touched = true;
    if (heard && !heardOn[std::size_t(e)]) {
        heardOn[std::size_t(e)] = true;
        member.senders.push_back(e);
    }
    // `absorbs` lies in the line every delivery reads; the ports do not.
    if (member.absorbs && !member.handOnPorts.empty()) [[unlikely]]
        return handOn(e, items, out, depth);
    // The routes go in first; then the update's link-state records, which
    // across a switch the receiver does not take: it finds no router at the
    // far end of its port to have sent them.
    if (!edge.bridged && merges(e)) {
        member.present |= edge.mergeSet;
        if (holdsLinks(sender) || edge.replaces)
            mergeLinks(member, sender, edge.from, edge);
    }
    if (member.absorbs) [[unlikely]] {
        // The other process sends what it took out of no port.
        member.absorbed = true;
        if (recording && !out.empty())
            events.push_back(Event::marker(member.router));
        return true;
    }
    return send(edge.to, edge.far, out, depth);
}

// deliver() to a receiver with further processes: each merges the update's
// records once more, as they came, after the update went on.
bool OspfFlood::State::deliverRemerging(int e, const std::vector<Item>& items, int depth)
{
    if (depth > kMaxDepth)
        return false;
    Edge& edge = edges[std::size_t(e)];
    Member& member = members[std::size_t(edge.to)];
    const Member& sender = members[std::size_t(edge.from)];
    const bool records = holdsLinks(sender) || edge.replaces;
    if (records)
        remergeRecords[std::size_t(depth)] = sender.links;
    if (!deliver(e, items, depth, true))
        return false;
    if (records)
        for (std::size_t i = 0; i < member.idle.size(); ++i)
            mergeLinks(member, sender, edge.from, edge, &remergeRecords[std::size_t(depth)], true);
    return true;
}

// deliver() and the send it ends with, over a plain edge: the same steps in
// the same order, read from the hops. What it leaves on the receiver's
// database (touched, the merged areas) waits in plainDelivered.
bool OspfFlood::State::deliverPlain(int e, const std::vector<Item>& items, int depth)
{
    if (depth > kMaxDepth)
        return false;
    return !receivePlain(e, items, depth) || forwardPlain(e, depth);
}

// The taking in: whether anything was taken, to hand on from accepted[depth].
bool OspfFlood::State::receivePlain(int e, const std::vector<Item>& items, int depth)
{
    Hop& hop = hops[std::size_t(e)];
    const auto to = std::size_t(hop.to);
    std::vector<Item>& out = accepted[std::size_t(depth)];
    out.clear();
    bool heard = false;
    const bool redistributed = !redistributors.empty();
    for (const Item& item : items) {
        if (item.metric >= Router::MAX_HOP_COUNT)
            continue;
        if (redistributed && redistributedAt(item.origin, hop.to)) [[unlikely]]
            continue;
        heard = true;
        const int metric = item.metric + 1;
        const std::size_t held = place(to, item.key);
        if (standing[held] <= metric)
            continue;  // kept: see kNothingHeld
        standing[held] = std::uint8_t(metric);
        entries[held] = Slot{item.origin, e, std::uint8_t(metric), IPRoute::OSPF_DEFAULT_AD, item.area, Held::Learned};
        out.push_back(Item{item.key, item.origin, metric, item.area});
    }
    plainDelivered[std::size_t(e)] = 1;
    if (heard && !heardOn[std::size_t(e)]) [[unlikely]] {
        heardOn[std::size_t(e)] = true;
        members[to].senders.push_back(e);
    }
    // The routes go in first; then the update's link-state records.
    if (holding[std::size_t(hop.from)]) [[unlikely]] {
        if (hop.area >= 0) {
            holding[to] = 1;
            const auto a = std::uint8_t(hop.area);
            const auto from = std::size_t(hop.from);
            if (hop.merged[0] != versionOf(from, a) || hop.merged[1] != versionOf(to, a))
                mergeArea(members[to], a, members[from].links[a], hop.merged, int(from));
        } else {
            Edge& edge = edges[std::size_t(e)];
            mergeLinks(members[to], members[std::size_t(edge.from)], edge.from, edge);
        }
    }
    return !out.empty();
}

// The handing on of what edge e's receiver took, from accepted[depth]. The
// next plain edges take it in here, and only what they take goes a level
// deeper: most deliveries take nothing.
bool OspfFlood::State::forwardPlain(int e, int depth)
{
    const Hop& hop = hops[std::size_t(e)];
    const std::vector<Item>& out = accepted[std::size_t(depth)];
    if (!hop.sendsPlain) [[unlikely]]
        return send(hop.to, edges[std::size_t(e)].far, out, depth);
    if (recording)
        events.push_back(Event::marker(hopRouters[std::size_t(hop.to)]));
    for (std::uint32_t o = hop.first; o < hop.last; ++o) {
        if (o == hop.back)
            continue;
        const std::int32_t next = hopOutlets[o];
        if (recording) {
            const auto& [port, far] = hopPorts[std::size_t(next)];
            events.push_back(Event::sent(port), Event::received(far));
        }
        if (!hops[std::size_t(next)].plain) {
            if (!deliver(next, out, depth + 1))
                return false;
            continue;
        }
        if (depth + 1 > kMaxDepth)
            return false;
        if (receivePlain(next, out, depth + 1) && !forwardPlain(next, depth + 1))
            return false;
    }
    return true;
}

// The hops of the edges, once the network is admitted.
void OspfFlood::State::prepareHops()
{
    hops.assign(edges.size(), Hop());
    hopOutlets.clear();
    hopPorts.clear();
    for (const Edge& edge : edges)
        hopPorts.emplace_back(edge.port, edge.far);
    hopRouters.clear();
    for (const Member& member : members)
        hopRouters.push_back(member.router);
    plainDelivered.assign(edges.size(), 0);
    std::vector<std::uint32_t> first(members.size() + 1, 0);
    std::vector<bool> sendsPlain(members.size(), true);
    for (std::size_t m = 0; m < members.size(); ++m) {
        first[m] = std::uint32_t(hopOutlets.size());
        for (const Outlet& outlet : members[m].outlets) {
            const bool plain = outlet.segment < 0 && !edges[std::size_t(outlet.edge)].unusual;
            sendsPlain[m] = sendsPlain[m] && plain;
            hopOutlets.push_back(outlet.edge);
        }
    }
    first[members.size()] = std::uint32_t(hopOutlets.size());
    for (std::size_t e = 0; e < edges.size(); ++e) {
        const Edge& edge = edges[e];
        const auto to = std::size_t(edge.to);
        const Member& receiver = members[to];
        Hop& hop = hops[e];
        hop.from = edge.from;
        hop.to = edge.to;
        hop.first = first[to];
        hop.last = first[to + 1];
        for (std::size_t o = 0; o < receiver.outlets.size(); ++o)
            if (receiver.outlets[o].port == edge.far) {
                hop.back = first[to] + std::uint32_t(o);
                break;
            }
        // Area ranges summarise what a sender sends and change what a receiver
        // installs: a network with any takes the full path throughout.
        hop.sendsPlain = sendsPlain[to] && !anyRanges;
        hop.plain = !edge.unusual && !edge.bridged && !edge.summarises && !edge.replaces && !receiver.absorbs
                    && receiver.handOnPorts.empty() && !receiver.remerges && !anyRanges;
        hop.remerges = receiver.remerges && !edge.bridged && merges(int(e));
        if (hop.plain && std::popcount(edge.sentSet) == 1 && (edge.mergeSet & edge.sentSet) && !edge.cleared
            && !(receiver.border && receiver.routerId))
            hop.area = std::int8_t(std::countr_zero(edge.sentSet));
    }
}

// A router whose process beside OSPF hands an OSPF update on: that process
// took the routes in (`items`, what changed its table) and sends them on at
// once, with the records the update carried as its sender held them; only
// then does OSPF merge those records, finding no route left to take.
bool OspfFlood::State::handOn(int e, const std::vector<Item>& received, const std::vector<Item>& items, int depth)
{
    const Edge& edge = edges[std::size_t(e)];
    Member& member = members[std::size_t(edge.to)];
    const Member& sender = members[std::size_t(edge.from)];
    Snapshot& records = snapshots[std::size_t(depth)];
    records.areas = edge.sentSet;
    records.holds = holdsLinks(sender);
    records.source = edge.cleared ? -1 : edge.from;
    if (records.links.size() < areas.size())
        records.links.resize(areas.size());
    if (records.holds)
        for (std::uint64_t rest = edge.sentSet; rest; rest &= rest - 1) {
            const auto a = std::size_t(std::countr_zero(rest));
            const AreaLinks& given = edge.cleared ? kNoLinks : sender.links[a];
            records.links[a].routerLinks = given.routerLinks;
            records.links[a].summaryLinks = given.summaryLinks;
            records.links[a].version = given.version;
        }
    member.absorbed = true;
    if (!handOnFrom(edge.to, edge.far, items, records, depth))
        return false;
    const std::vector<Item>& again = retake(e, received, depth);
    // As in deliver(): across a switch the receiver finds no router at the
    // far end of its port to have sent the records, and merges none.
    if (!edge.bridged && merges(e)) {
        member.present |= edge.mergeSet;
        if (records.holds || edge.replaces)
            mergeLinks(member, sender, edge.from, edges[std::size_t(e)], &records.links);
    }
    return send(edge.to, edge.far, again, depth);
}

// OSPF takes the update after the process beside it has handed it on: it
// finds its routes installed, but those a refusal in that flood dropped
// again, which it installs by its own rules and then hands on itself.
const std::vector<Item>& OspfFlood::State::retake(int e, const std::vector<Item>& received, int depth)
{
    const Edge& edge = edges[std::size_t(e)];
    Member& member = members[std::size_t(edge.to)];
    std::vector<Item>& out = accepted[std::size_t(depth)];
    out.clear();
    if (!member.refusesRoutes)
        return out;
    const bool summarises = member.border && member.routerId && edge.arrivalArea >= 0;
    const auto to = std::size_t(edge.to);
    for (const Item& item : received) {
        if (item.metric >= Router::MAX_HOP_COUNT || (!redistributors.empty() && redistributedAt(item.origin, edge.to)))
            continue;
        const int metric = item.metric + 1;
        const std::size_t held = place(to, item.key);
        if (standing[held] <= metric)
            continue;
        standing[held] = std::uint8_t(metric);
        entries[held] = Slot{item.origin, e, std::uint8_t(metric), IPRoute::OSPF_DEFAULT_AD, item.area, Held::Learned};
        out.push_back(Item{item.key, item.origin, metric, item.area});
        if (summarises)
            summariseInstalled(member, edge, item.key);
    }
    return out;
}

// The statements of the router's OSPF processes a port is passive for, whose
// routes leave the update the process beside OSPF hands on there; -1 where
// none (a process without statements has nothing to be passive for).
int OspfFlood::State::passiveFilterOf(Router& router, NodeInterface* port)
{
    PassiveFilter filter;
    for (const auto& [number, process] : router.getOspfProtocols()) {
        if (!process || !port->isPassive(process.get()) || process->canPassiveTransmit())
            continue;
        for (const OspfNetwork& statement : process->getOspfNetworks())
            filter.statements.push_back({statement.networkNumber, statement.wildcardMask, statement.areaNumber});
    }
    if (filter.statements.empty())
        return -1;
    filter.text = NetworkResources::getInstance().getFormattedString(QStringLiteral("passiveTransmit"),
                                                                     QVariantList{port->getName(), router.getName()});
    passiveFilters.push_back(std::move(filter));
    return int(passiveFilters.size()) - 1;
}

// What the process beside OSPF hands on by `out`, a port passive for OSPF:
// the routes it keeps, the text noted where it empties any.
const std::vector<Item>& OspfFlood::State::passing(const HandOnPort& out, const std::vector<Item>& items, int depth)
{
    const PassiveFilter& filter = passiveFilters[std::size_t(out.passiveFilter)];
    std::vector<Item>& kept = passiveKept[std::size_t(depth)];
    kept.clear();
    for (const Item& item : items) {
        const Address& destination = keyNetworks[item.key];
        if (std::none_of(filter.statements.cbegin(), filter.statements.cend(), [&](const PassiveStatement& statement) {
                return statement.area == areas[item.area].number && destination.matches(statement.network, statement.wildcard);
            }))
            kept.push_back(item);
    }
    if (kept.size() < items.size())
        messages << filter.text;
    return kept;
}

// The process beside OSPF sends what it took out of each port it covers but
// the one it came in by; a failure there goes to the troubleshooting texts.
bool OspfFlood::State::handOnFrom(int m, const NodeInterface* receivedOn, const std::vector<Item>& items,
                                  const Snapshot& records, int depth)
{
    if (items.empty())
        return true;
    Member& member = members[std::size_t(m)];
    if (recording)
        events.push_back(Event::marker(member.router));
    for (const HandOnPort& out : member.handOnPorts) {
        if (out.port == receivedOn)
            continue;
        if (depth + 1 > kMaxDepth)
            return false;
        // A serial link that refuses it as it leaves does so before the port's
        // passive filter looks at it.
        const std::vector<Item>& sent = out.passiveFilter >= 0 && out.events > 0 ? passing(out, items, depth) : items;
        if (recording && out.events > 0)
            events.push_back(Event::sent(out.port));
        if (recording && out.events > 1)
            events.push_back(Event::received(out.far));
        if (out.segment >= 0) {
            // The switch took a hop of its life; each host keeps nothing.
            if (depth + 2 > kMaxDepth)
                return false;
            for (const Segment::Target& target : segments[std::size_t(out.segment)].targets) {
                if (recording) {
                    events.push_back(Event::sent(target.out));
                    events.push_back(Event::received(target.far));
                }
                if (target.shut)
                    messages << shutText(*target.far);
                messages << target.refused;
            }
            continue;
        }
        if (out.edge >= 0) {
            if (!deliverHandedOn(out.edge, sent, records, depth + 1))
                return false;
            continue;
        }
        if (out.passive)
            messages << NetworkResources::getInstance().getFormattedString(
                QStringLiteral("passiveReceive"), QVariantList{out.far->getName(), out.node->getName()});
        if (!out.refused.isEmpty()) {
            messages << out.refused;
            if (out.peer >= 0)
                refuseRoutes(members[std::size_t(out.peer)], sent);
            continue;
        }
        if (out.scans && !scanned.contains(out.node))
            scanned << out.node;
    }
    return true;
}

// An OSPF router taking an update a process beside OSPF handed on: the port's
// checks as for any OSPF update, then the routes by OSPF's rules, the records
// as they came, and OSPF hands on what it took as it does any update.
bool OspfFlood::State::deliverHandedOn(int e, const std::vector<Item>& items, const Snapshot& records, int depth)
{
    if (depth > kMaxDepth)
        return false;
    const Edge& edge = edges[std::size_t(e)];
    Member& member = members[std::size_t(edge.to)];
    if (edge.passive)
        messages << NetworkResources::getInstance().getFormattedString(
            QStringLiteral("passiveReceive"), QVariantList{edge.far->getName(), member.router->getName()});
    if (edge.dead || edge.refused) {
        if (edge.dead)
            messages << shutText(*edge.far);
        if (edge.refused)
            messages << edgeRefusals[std::size_t(e)];
        if (edge.unauthenticated && !edge.passive)
            refuseRoutes(member, items);
        return true;
    }
    if (edge.passive)
        return true;
    std::vector<Item>& out = accepted[std::size_t(depth)];
    out.clear();
    bool heard = false;
    const bool redistributed = !redistributors.empty();
    const auto to = std::size_t(edge.to);
    for (const Item& item : items) {
        if (item.metric >= Router::MAX_HOP_COUNT)
            continue;
        if (redistributed && redistributedAt(item.origin, edge.to))
            continue;
        heard = true;
        const int metric = item.metric + 1;
        const std::size_t held = place(to, item.key);
        if (standing[held] <= metric)
            continue;
        standing[held] = std::uint8_t(metric);
        entries[held] = Slot{item.origin, e, std::uint8_t(metric), IPRoute::OSPF_DEFAULT_AD, item.area, Held::Learned};
        out.push_back(Item{item.key, item.origin, metric, item.area});
        if (edge.summarises)
            summariseInstalled(member, edge, item.key);
    }
    member.touched = true;
    if (heard && !heardOn[std::size_t(e)]) {
        heardOn[std::size_t(e)] = true;
        member.senders.push_back(e);
    }
    if (!member.handOnPorts.empty()) {
        member.absorbed = true;
        if (!handOnFrom(edge.to, edge.far, out, records, depth))
            return false;
        const std::vector<Item>& again = retake(e, items, depth);
        mergeSnapshot(member, records, edge.from);
        return send(edge.to, edge.far, again, depth);
    }
    mergeSnapshot(member, records, edge.from);
    if (member.absorbs) {
        member.absorbed = true;
        if (recording && !out.empty())
            events.push_back(Event::marker(member.router));
        return true;
    }
    return send(edge.to, edge.far, out, depth);
}

// The receiver merges every area the update carries but one it takes as
// totally stubby; a border router summarises the router links of each area
// that its neighbour `from`, the router handing the update on, has, as of
// any update it hears.
void OspfFlood::State::mergeSnapshot(Member& member, const Snapshot& records, int from)
{
    const std::uint64_t merged = records.areas & ~member.totallyStubAreas;
    member.present |= merged;
    if (!records.holds)
        return;
    holdLinks(member);
    const Member& peer = members[std::size_t(from)];
    const bool summarises = member.border && member.routerId;
    for (std::uint64_t rest = records.areas; rest; rest &= rest - 1) {
        const auto a = std::uint8_t(std::countr_zero(rest));
        const AreaLinks& given = records.links[a];
        if ((merged >> a) & 1u) {
            // Per receiver, sender and area, as for an edge: a merge met
            // before with neither side changed since is skipped.
            const std::size_t to = std::size_t(&member - members.data());
            std::array<std::uint32_t, 2> none{~std::uint32_t(0), ~std::uint32_t(0)};
            std::uint32_t* versions = none.data();
            if (records.source >= 0)
                versions = snapshotMerges
                               .try_emplace((std::uint64_t(to) * members.size() + std::uint64_t(records.source)) * areas.size() + a,
                                            none)
                               .first->second.data();
            if (versions[0] != given.version || versions[1] != versionOf(to, a) || records.source < 0)
                mergeArea(member, a, given, versions, records.source);
        }
        if (summarises && ((peer.areaSet >> a) & 1u))
            summariseHeard(member, peer, from, std::size_t(&member - members.data()), a, given);
    }
}

// The area of the first statement of the router's that matches the key's
// destination, as an index into the areas; -1 for none.
int OspfFlood::State::statementArea(Member& member, std::uint32_t key)
{
    if (member.keyArea.empty())
        member.keyArea.assign(std::size_t(keys.size()), -2);
    std::int16_t& area = member.keyArea[key];
    if (area == -2) {
        area = -1;
        for (const auto& n : member.process->getNetworks())
            if (n.network.matches(keyNetworks[key], n.wildcard.value_or(Address::ZERO_ADDRESS))) {
                area = std::int16_t(areaIndex(n.area));
                break;
            }
    }
    return area;
}

// An update refused for authentication: the receiver drops the OSPF routes it
// holds under the update's keys, but those whose destination lies in an area
// it authenticates.
void OspfFlood::State::refuseRoutes(Member& member, const std::vector<Item>& items)
{
    const auto to = std::size_t(&member - members.data());
    for (const Item& item : items) {
        const std::size_t held = place(to, item.key);
        if (entries[held].held != Held::Learned)
            continue;
        const int area = statementArea(member, item.key);
        if (area >= 0 && ((member.authenticatedAreas >> area) & 1u))
            continue;
        entries[held] = Slot();
        standing[held] = kNothingHeld;
    }
}

// ---- writing what the exchange leaves ----

// Per member and area, the member before it whose records of the area it
// takes as they are (-1: it writes its own). Routers left holding the same
// records share one map of them: a converged network keeps one copy, a
// change writes it once, and the exchange's merge of one router's records
// into another's (as hellos carry them) finds the two shared and compares
// nothing. Only databases that hold what the replay read take part.
std::vector<int> OspfFlood::State::sharedRecords() const
{
    std::vector<int> from(members.size() * areas.size(), -1);
    const auto trimmed = [](const std::vector<std::uint16_t>& links) {
        std::size_t n = links.size();
        while (n && !links[n - 1])
            --n;
        return std::u16string_view(reinterpret_cast<const char16_t*>(links.data()), n);
    };
    std::vector<std::unordered_multimap<std::size_t, int>> seen(areas.size());
    for (std::size_t m = 0; m < members.size(); ++m) {
        const Member& member = members[m];
        if (!member.mirrored)
            continue;
        for (std::uint64_t rest = member.present; rest; rest &= rest - 1) {
            const auto a = std::size_t(std::countr_zero(rest));
            const std::u16string_view routers = trimmed(member.links[a].routerLinks);
            const std::u16string_view summaries = trimmed(member.links[a].summaryLinks);
            const std::size_t hash = std::hash<std::u16string_view>()(routers) * 31 + std::hash<std::u16string_view>()(summaries);
            const auto [first, last] = seen[a].equal_range(hash);
            for (auto it = first; it != last; ++it) {
                const AreaLinks& theirs = members[std::size_t(it->second)].links[a];
                if (trimmed(theirs.routerLinks) == routers && trimmed(theirs.summaryLinks) == summaries) {
                    from[m * areas.size() + a] = it->second;
                    break;
                }
            }
            if (from[m * areas.size() + a] < 0)
                seen[a].emplace(hash, int(m));
        }
    }
    return from;
}

void OspfFlood::State::commit()
{
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (!plainDelivered[e])
            continue;
        Member& receiver = members[std::size_t(edges[e].to)];
        receiver.touched = true;
        receiver.present |= edges[e].mergeSet;
    }
    // The exchange's copies are marked for their advertiser's area, which is
    // their next hop.
    const auto mark = [this](IPRoute& route, const Slot& slot) {
        route.clearNextHop();
        route.markOspf(areas[slot.area].number);
    };
    const auto rankOfKey = [this](const QString& key) { return rankOf.value(key); };
    // A database nothing else wrote since it was read holds what the replay
    // read: it is written by the logs, shared and copied.
    for (Member& member : members) {
        const LsaDatabase* held = member.router->getRunningConfig()->findOspfLsaDatabase();
        member.mirrored = member.touched && (held ? held->getStamp() == member.readStamp : member.readStamp == 0);
    }
    const std::vector<int> shareFrom = sharedRecords();
    replaceTables(*this, mark, [this, &shareFrom](Member& member) {
        for (OspfProtocol* idle : member.idle)
            for (int e : member.senders) {
                const Edge& edge = edges[std::size_t(e)];
                const QList<SubInterface*> subs = edge.port->getSubInterfaces();
                recordSender(*idle, sharedSender(sendingProcess(*this, e),
                                                 subs.isEmpty() ? edge.port->getIPConfig() : subs.first()->getIPConfig()));
            }
        if (!member.touched)
            return;
        LsaDatabase* db = member.router->getOspfLsaDb();
        if (!db)
            return;
        const std::size_t m = std::size_t(&member - members.data());
        for (std::size_t a = 0; a < areas.size(); ++a) {
            if (!((member.present >> a) & 1u) || shareFrom[m * areas.size() + a] >= 0)
                continue;
            const qint64 number = areas[a].number;
            if (!((member.initiallyPresent >> a) & 1u))
                db->getRouterLinks(number);
            const AreaLinks& now = member.links[a];
            const AreaLinks& before = member.initialLinks.empty() ? kNoLinks : member.initialLinks[a];
            // Only an id the area's log names can differ from what was read
            // (only an area a virtual link's far end replaced loses records).
            LsaDatabase::LinkMap* written[2] = {nullptr, nullptr};
            for (const LinkChange& change : changesOf(member, a)) {
                const bool summary = (change.id & kSummaryChange) != 0;
                const std::size_t id = change.id & ~kSummaryChange;
                const std::uint16_t router = at(summary ? now.summaryLinks : now.routerLinks, id);
                if (router == at(summary ? before.summaryLinks : before.routerLinks, id))
                    continue;
                LsaDatabase::LinkMap*& links = written[summary];
                if (!links)
                    links = summary ? &db->getSummaryLinks(number) : &db->getRouterLinks(number);
                const Address& linkId = summary ? areas[a].summaryId(id) : areas[a].routerId(id);
                if (router)
                    LsaDatabase::addLink(*links, linkId, names->advertisers[router - 1u]);
                else
                    links->remove(linkId);
            }
        }
    }, rankOfKey, droppedByRefresh);
    // The routers that hold what one before them holds take its map.
    for (std::size_t m = 0; m < members.size(); ++m)
        for (std::size_t a = 0; a < areas.size(); ++a)
            if (const int from = shareFrom[m * areas.size() + a]; from >= 0)
                members[m].router->getOspfLsaDb()->shareArea(
                    areas[a].number, *members[std::size_t(from)].router->getRunningConfig()->findOspfLsaDatabase());
    // Each database's copy for the next refresh: what it holds now.
    for (Member& member : members) {
        const LsaDatabase* db = member.router->getRunningConfig()->findOspfLsaDatabase();
        if (!db || !(member.touched ? member.mirrored : db->getStamp() == member.readStamp))
            continue;
        auto mirror = std::make_shared<LinkMirror>();
        mirror->names = names;
        const std::uint64_t held = member.touched ? member.present : member.initiallyPresent;
        for (std::uint64_t rest = held; rest; rest &= rest - 1) {
            const auto a = std::size_t(std::countr_zero(rest));
            const AreaLinks& links = member.touched             ? member.links[a]
                                     : member.initialLinks.empty() ? kNoLinks
                                                                   : member.initialLinks[a];
            mirror->areas.emplace_back(areas[a].number, AreaLinks{links.routerLinks, links.summaryLinks});
        }
        db->setMirror(std::move(mirror));
    }
    // The routers outside the replay drop theirs as the exchange has them do.
    for (Node* node : network.getNodes())
        if (node->isRouter() && !memberOf.contains(node))
            node->removeProtocolRoutes(RoutingProtocol::Ospf);
    for (const Node* router : scanned)
        for (IPProtocol* process : handing.value(router))
            scanForDeadRoutes(*process);
    for (Member& member : members)
        if (member.absorbed)
            for (IPProtocol* process : handedProcesses(*member.router))
                scanForDeadRoutes(*process);
    for (const auto& [router, reasons] : refusals)
        router->setErrors(reasons);
    network.addMultipleSleuthixMessages(messages);
    if (recording) {
        fire(network, events, Packet::OSPF_UPDATE);
        keepEventBuffer(std::move(events));
    }
}

void OspfFlood::State::prepare()
{
    accepted.resize(std::size_t(kMaxDepth) + 2);
    passiveKept.resize(std::size_t(kMaxDepth) + 2);
    narrowed.resize(std::size_t(kMaxDepth) + 2);
    if (anyRanges) {
        sorting.resize(std::size_t(kMaxDepth) + 2);
        summarisedItems.resize(std::size_t(kMaxDepth) + 2);
        summaryOrigin.assign(origins.size(), 0);
    }
    heardOn.assign(edges.size(), false);
    prepareHops();
    if (handsOn)
        snapshots.resize(std::size_t(kMaxDepth) + 2);
    if (anyIdle)
        remergeRecords.resize(std::size_t(kMaxDepth) + 2);
    mergedVersions.assign(2 * edges.size() * areas.size(), ~std::uint32_t(0));
    recording = network.hasPacketListeners();
    if (recording)
        events = eventBuffer();
}

// ---- entry ----

OspfFlood::OspfFlood(Network& network) : FloodReplay(std::make_unique<State>(network), isEnabled) {}

}  // namespace kv
