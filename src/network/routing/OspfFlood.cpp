#include "network/routing/OspfFlood.h"

#include "network/Network.h"
#include "network/NetworkResources.h"
#include "network/device/Config.h"
#include "network/packet/Packet.h"
#include "network/packet/PacketEvent.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/OspfProtocol.h"
#include "network/switch/Switch.h"

#include <QHash>
#include <QMap>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace kv {

namespace {
std::atomic<bool> enabled{true};

// Update chains end at the hop limit long before this; a longer one would
// meet the update packet's time to live, which the replay does not model.
constexpr int kMaxDepth = Packet::DEFAULT_TTL - 2;

NodeInterface* farEnd(NodeInterface* port)
{
    const auto& cable = port ? port->getConnection() : nullptr;
    return cable ? cable->getOtherEnd(port->getNode()) : nullptr;
}

bool addressed(const NodeInterface* port)
{
    return port->getIPConfig().getIPAddress() && port->getIPConfig().getSubnetMask();
}

bool authenticates(NodeInterface* port)
{
    return !port->getOspfAuthenticationKeys().empty() || port->getOspfAuthenticationKey();
}

bool runsAnotherProtocol(const Config& config)
{
    for (QLatin1String flag : {Node::IS_RIP_RUNNING, Node::IS_RIP2_RUNNING, Node::IS_IGRP_RUNNING,
                               Node::IS_EIGRP_RUNNING, Node::IS_ISIS_RUNNING})
        if (config.getBoolean(flag))
            return true;
    return false;
}

enum class Held : std::uint8_t { None, Table, Learned };

// What a router holds for one destination while the replay runs.
struct Slot {
    int metric = 0;
    std::uint32_t origin = 0;  // the table route first advertised
    std::int32_t edge = -1;    // learned: the update's way in
    std::uint8_t distance = 0;
    Held held = Held::None;
};

// One route of an update in flight.
struct Item {
    std::uint32_t key;
    std::uint32_t origin;
    int metric;
};

// An update port of an OSPF router with the OSPF router behind it, by cable
// or across a switch. A dead edge ends at a port shut down: the update goes
// out and arrives there, and is refused, which the network's troubleshooting
// texts record. Across a switch the receiver takes no link-state records: it
// finds no router at the far end of its port to have sent them.
struct Edge {
    int from;
    NodeInterface* port;
    int to;
    NodeInterface* far;
    bool dead = false;
    bool bridged = false;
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
    };
    Node* node;
    NodeInterface* in;  // the switch's port the sender's cable ends at
    int transmissions = 0;
    std::vector<Target> targets;
};

// An update port the replay sends on: a cable to an OSPF router or to a switch.
struct Outlet {
    NodeInterface* port;
    int edge = -1;
    int segment = -1;
};

struct LinkRecord {
    int type;
    Address id;
    Address router;
};

struct Event {
    Node* node;
    const NodeInterface* port;  // none: the mark a router's update starts with
    bool transmit;
};

using Bits = std::vector<std::uint64_t>;

bool has(const Bits& bits, int i)
{
    return (bits[std::size_t(i) / 64] >> (i % 64)) & 1u;
}

void set(Bits& bits, int i)
{
    bits[std::size_t(i) / 64] |= std::uint64_t(1) << (i % 64);
}
}  // namespace

struct OspfFlood::State {
    struct Member {
        Router* router = nullptr;
        OspfProtocol* process = nullptr;
        std::vector<Outlet> outlets;
        std::vector<int> ownLinks;
        Bits links;
        Bits initialLinks;
        std::vector<int> senders;
        // None: a process without statements on a switch, which takes in what
        // the switch floods to it and hands it on to no area.
        int statements = 0;
        bool hasTable = false;
        bool touched = false;   // its database was read or written
        bool received = false;  // took in an update, which leaves area 0 in its database
    };

    explicit State(Network& n) : network(n) {}

    bool admit();
    bool admitEdges();
    bool admitSegment(int member, NodeInterface* port, NodeInterface* in, Switch& node);
    bool collectRoutes();
    bool collectLinks();
    int internLink(int type, const Address& id, const Address& router);
    bool seed(int member);
    bool send(int from, const NodeInterface* receivedOn, const std::vector<Item>& items, int depth);
    bool deliver(int edge, const std::vector<Item>& items, int depth);
    void commit();

    Network& network;
    std::vector<Member> members;
    QHash<const Node*, int> memberOf;
    std::vector<Edge> edges;
    std::vector<Segment> segments;
    QStringList keys;
    std::vector<Slot> entries;  // member-major
    std::vector<std::shared_ptr<IPRoute>> origins;
    std::vector<LinkRecord> links;
    QMap<std::pair<int, Address>, int> linkIds;
    std::size_t words = 0;
    std::vector<std::vector<Item>> accepted;
    bool recording = false;
    std::vector<Event> events;
    // The refused updates' reasons, in the order the exchange meets them:
    // each sender keeps the last as its errors.
    std::vector<std::pair<Router*, QStringList>> refusals;
    // What the switches' ports could not deliver, for the troubleshooting texts.
    QStringList messages;
};

// ---- what the replay takes ----

bool OspfFlood::State::admit()
{
    for (Node* node : network.getNodes()) {
        if (node->getModel() == NodeModel::Confluo)
            return false;  // the far network's routers take part in the exchange
        auto* router = node->isRouter() ? dynamic_cast<Router*>(node) : nullptr;
        if (!router || !router->isOspfRunning())
            continue;
        Config* config = router->getRunningConfig();
        if (!config || runsAnotherProtocol(*config) || config->getOspfProtocols().size() != 1)
            return false;
        auto* process = dynamic_cast<OspfProtocol*>(config->getOspfProtocols().begin()->second.get());
        // A process with no statement yet advertises nothing and takes in no
        // update: the exchange passes it by as a router without OSPF.
        if (process && process->getNetworks().isEmpty() && process->getRanges().isEmpty()
            && process->getVirtualLinks().isEmpty() && process->getAreaAuthenticationSet().empty()
            && router->getOspfStubs().isEmpty())
            continue;
        if (!process || process->getNetworks().isEmpty() || !process->getRanges().isEmpty()
            || !process->getVirtualLinks().isEmpty() || !process->getAreaAuthenticationSet().empty()
            || !router->getOspfStubs().isEmpty())
            return false;
        for (const auto& statement : process->getNetworks())
            if (statement.area != 0)
                return false;
        if (const IPProtocol* rip = config->getRipProtocol(); rip && !rip->getDebugListeners().isEmpty())
            return false;
        Member member;
        member.router = router;
        member.process = process;
        member.statements = int(process->getNetworks().size());
        memberOf.insert(router, int(members.size()));
        members.push_back(std::move(member));
    }
    return admitEdges();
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
            NodeInterface* far = farEnd(port);
            Node* node = far ? far->getNode() : nullptr;
            if (!node)
                continue;
            if (node == member.router)
                return false;
            const auto peer = memberOf.constFind(node);
            const bool bridged = dynamic_cast<Switch*>(node) != nullptr;
            if (!bridged && (peer == memberOf.cend() || members[std::size_t(*peer)].statements == 0))
                continue;  // no OSPF router there, or one in no area: the update goes nowhere
            const auto& cable = port->getConnection();
            // Every check a sent and a received update meets must pass.
            if (!cable->getDestinationInterface() || !cable->getSourceInterface() || port->getOtherEnd() != far
                || !port->getSubInterfaces().isEmpty() || !addressed(port) || port->isPassive(member.process)
                || authenticates(port))
                return false;
            if (bridged) {
                member.outlets.push_back(Outlet{port, -1, int(segments.size())});
                if (!admitSegment(i, port, far, static_cast<Switch&>(*node)))
                    return false;
                continue;
            }
            const Member& to = members[std::size_t(*peer)];
            if (!far->getSubInterfaces().isEmpty() || !addressed(far) || far->getSTPState() != 1
                || far->isNatInside() || far->isNatOutside() || far->isPassive(to.process) || authenticates(far))
                return false;
            member.outlets.push_back(Outlet{port, int(edges.size()), -1});
            edges.push_back(Edge{i, port, *peer, far, far->isShutDown()});
        }
    }
    return true;
}

// A switch of the 2950 family with routers and hosts alone on its ports, one
// port each, all in the default VLAN and forwarding: the flood the exchange
// runs there (without a VLAN mark on the update, trunks forward as any port).
// Any other switch or device there, or one that would treat the update
// otherwise (another protocol, a port without an address), leaves the
// network to the exchange.
bool OspfFlood::State::admitSegment(int m, NodeInterface* port, NodeInterface* in, Switch& node)
{
    if (node.getModel() != NodeModel::Switch2950 && node.getModel() != NodeModel::Switch3550)
        return false;
    // With an address and mask the switch passes an update, which names no
    // destination, out of no port; an address alone marks the update's source.
    const IPConfig& own = node.getIPConfig();
    const bool floods = !(node.getRunningConfig()->hasIPConfig() && own.getIPAddress() && own.getSubnetMask());
    if (floods && own.getIPAddress())
        return false;
    const auto switchPort = [&](NodeInterface* p) {
        const auto* ethernet = dynamic_cast<const EthernetInterface*>(p);
        const auto& cable = p->getConnection();
        return ethernet && ethernet->getVlanId() == 1 && p->getSTPState() == 1
            && p->getSubInterfaces().isEmpty() && !p->isNatInside() && !p->isNatOutside() && cable
            && cable->getDestinationInterface() && cable->getSourceInterface();
    };
    if (!switchPort(in) || in->getOtherEnd() != port)
        return false;
    Segment segment{&node, in, 0, {}};
    QList<const Node*> seen{members[std::size_t(m)].router};
    for (NodeInterface* out : node.getConnectedInterfaces()) {
        if (!switchPort(out))
            return false;
        if (out == in)
            continue;
        NodeInterface* far = out->getOtherEnd();
        Node* device = far ? far->getNode() : nullptr;
        auto* router = device && device->isRouter() ? dynamic_cast<Router*>(device) : nullptr;
        const bool host = device && device->isHost();
        const auto* ethernet = dynamic_cast<const EthernetInterface*>(far);
        if ((!router && !host) || seen.contains(device) || !ethernet || ethernet->getVlanId() != 1
            || !far->getSubInterfaces().isEmpty() || !addressed(far) || far->getSTPState() != 1
            || far->isNatInside() || far->isNatOutside() || authenticates(far))
            return false;
        seen << device;
        if (host) {
            if (floods && !out->isShutDown())
                segment.targets.push_back(Segment::Target{out, device, far, -1, true, far->isShutDown()});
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
                return false;
            Member listener;
            listener.router = router;
            listener.process = process;
            peer = int(members.size());
            memberOf.insert(router, peer);
            members.push_back(std::move(listener));
        } else if (peer < 0 && runsAnotherProtocol(*router->getRunningConfig())) {
            return false;
        }
        if (peer >= 0 && far->isPassive(members[std::size_t(peer)].process))
            return false;
        const bool shut = far->isShutDown();
        const bool takes = peer >= 0 && !shut;
        // The sender transmits for the routers with an area in common.
        if (takes && members[std::size_t(peer)].statements > 0)
            ++segment.transmissions;
        if (!floods || out->isShutDown())
            continue;
        int edge = -1;
        if (takes) {
            edge = int(edges.size());
            edges.push_back(Edge{m, port, peer, far, false, true});
        }
        segment.targets.push_back(Segment::Target{out, router, far, edge, takes, shut});
    }
    segments.push_back(std::move(segment));
    return true;
}

bool OspfFlood::State::collectRoutes()
{
    for (const Member& member : members)
        keys << member.router->getRoutingTable().keys();
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QHash<QString, int> index;
    index.reserve(keys.size());
    for (int k = 0; k < keys.size(); ++k)
        index.insert(keys[k], k);
    entries.assign(members.size() * std::size_t(keys.size()), Slot());
    for (std::size_t m = 0; m < members.size(); ++m) {
        const Config::RoutingTable& table = members[m].router->getRoutingTable();
        members[m].hasTable = !table.isEmpty();
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            const std::shared_ptr<IPRoute>& route = *it;
            // These take paths of the exchange the replay leaves out: summary
            // rules, ageing, the default route's own advertising rule, and an
            // entry under another key than its own (the exchange installs a
            // received copy under the copy's key), and a route of another
            // protocol, whose copies carry the mark of the router passing it on.
            if (!route || it.key() != route->getKey() || route->isSummary() || (route->isIpProtocol() && !route->isOspf())
                || (route->getDestinationNetwork() == Address::ZERO_ADDRESS
                    && route->getDestinationSubnet() == Address::ZERO_ADDRESS))
                return false;
            Slot& slot = entries[m * std::size_t(keys.size()) + std::size_t(index.value(it.key()))];
            slot.held = Held::Table;
            slot.metric = route->getMetric();
            slot.distance = std::uint8_t(route->getAdministrativeDistance());
            slot.origin = std::uint32_t(origins.size());
            origins.push_back(route);
        }
    }
    return true;
}

int OspfFlood::State::internLink(int type, const Address& id, const Address& router)
{
    const auto found = linkIds.constFind({type, id});
    if (found != linkIds.cend())
        return links[std::size_t(*found)].router == router ? *found : -1;
    linkIds.insert({type, id}, int(links.size()));
    links.push_back(LinkRecord{type, id, router});
    return int(links.size()) - 1;
}

bool OspfFlood::State::collectLinks()
{
    // Records are merged by link id, the later one replacing: the order of
    // the merges matters only where two records of one id differ, which the
    // replay leaves to the exchange.
    std::vector<std::vector<int>> held(members.size());
    for (std::size_t m = 0; m < members.size(); ++m) {
        Member& member = members[m];
        if (const LsaDatabase* db = member.router->getRunningConfig()->findOspfLsaDatabase()) {
            const LsaDatabase::AreaRecord area = db->getArea(0);
            for (auto type = area.cbegin(); type != area.cend(); ++type) {
                if (type.key() != LsaDatabase::RLA && type.key() != LsaDatabase::SLA)
                    return false;
                for (auto link = type->cbegin(); link != type->cend(); ++link) {
                    const int id = internLink(type.key(), link.key(), link.value());
                    if (id < 0)
                        return false;
                    held[m].push_back(id);
                }
            }
        }
        // The router's id is the same for each of its routes: looked up once.
        const std::optional<Address> routerId = member.router->getRouterId();
        for (const auto& route : member.router->getRoutingTable()) {
            const auto own = member.process->ownLink(*route, 0, &routerId);
            if (!own || !own->inArea)
                continue;
            const int id = internLink(LsaDatabase::RLA, own->address, own->routerId);
            if (id < 0)
                return false;
            member.ownLinks.push_back(id);
        }
    }
    words = (links.size() + 63) / 64;
    for (std::size_t m = 0; m < members.size(); ++m) {
        Member& member = members[m];
        member.links.assign(words, 0);
        for (int id : held[m])
            set(member.links, id);
        member.initialLinks = member.links;
    }
    return true;
}

// ---- the replay ----

bool OspfFlood::State::seed(int m)
{
    Member& member = members[std::size_t(m)];
    // Advertising reads every table route once per statement, which adds the
    // router's own links to its database first.
    if (member.hasTable && member.statements > 0)
        member.touched = true;
    for (int id : member.ownLinks)
        set(member.links, id);
    std::vector<Item>& items = accepted[0];
    items.clear();
    const std::size_t base = std::size_t(m) * std::size_t(keys.size());
    for (int s = 0; s < member.statements; ++s) {
        for (std::uint32_t k = 0; k < std::uint32_t(keys.size()); ++k) {
            const Slot& slot = entries[base + k];
            if (slot.held != Held::None)
                items.push_back(Item{k, slot.origin, slot.metric});
        }
    }
    return send(m, nullptr, items, 0);
}

bool OspfFlood::State::send(int from, const NodeInterface* receivedOn, const std::vector<Item>& items, int depth)
{
    if (items.empty())
        return true;
    Member& sender = members[std::size_t(from)];
    if (recording)
        events.push_back(Event{sender.router, nullptr, true});
    const auto shutText = [](const NodeInterface* port) {
        return NetworkResources::getInstance().getFormattedString(QStringLiteral("intshutdown"),
                                                                  QVariantList{port->getName()});
    };
    for (const Outlet& outlet : sender.outlets) {
        if (outlet.port == receivedOn)
            continue;
        sender.touched = true;
        if (outlet.segment >= 0) {
            const Segment& segment = segments[std::size_t(outlet.segment)];
            for (int t = 0; t < segment.transmissions; ++t) {
                // The switch's port counts a hop of the update's life too.
                if (depth + 2 > kMaxDepth)
                    return false;
                if (recording) {
                    events.push_back(Event{sender.router, outlet.port, true});
                    events.push_back(Event{segment.node, segment.in, false});
                }
                if (segment.in->isShutDown()) {
                    refusals.emplace_back(sender.router, QStringList{shutText(segment.in)});
                    continue;
                }
                bool taken = false;
                for (const Segment::Target& target : segment.targets) {
                    if (recording) {
                        events.push_back(Event{segment.node, target.out, true});
                        events.push_back(Event{target.node, target.far, false});
                    }
                    if (target.shut) {
                        messages << shutText(target.far);
                        continue;
                    }
                    if (!target.takes)
                        continue;
                    taken = true;
                    if (target.edge >= 0 && !deliver(target.edge, items, depth + 2))
                        return false;
                }
                if (!taken)
                    refusals.emplace_back(sender.router, QStringList());
            }
            continue;
        }
        const Edge& edge = edges[std::size_t(outlet.edge)];
        if (recording) {
            events.push_back(Event{sender.router, edge.port, true});
            events.push_back(Event{members[std::size_t(edge.to)].router, edge.far, false});
        }
        if (edge.dead) {
            refusals.emplace_back(sender.router, QStringList{shutText(edge.far)});
            continue;
        }
        if (!deliver(outlet.edge, items, depth + 1))
            return false;
    }
    return true;
}

bool OspfFlood::State::deliver(int e, const std::vector<Item>& items, int depth)
{
    if (depth > kMaxDepth)
        return false;
    const Edge& edge = edges[std::size_t(e)];
    Member& member = members[std::size_t(edge.to)];
    const Member& sender = members[std::size_t(edge.from)];
    // The update carries the sender's link-state records as they stand.
    if (!edge.bridged) {
        for (std::size_t w = 0; w < words; ++w)
            member.links[w] |= sender.links[w];
        member.received = true;
    }
    member.touched = true;
    // Each route arrives one hop further, those at the hop limit not at all;
    // one pass takes in those that improve the table.
    std::vector<Item>& out = accepted[std::size_t(depth)];
    out.clear();
    bool arrived = false;
    const std::size_t base = std::size_t(edge.to) * std::size_t(keys.size());
    for (const Item& sent : items) {
        if (sent.metric >= Router::MAX_HOP_COUNT)
            continue;
        arrived = true;
        const Item item{sent.key, sent.origin, sent.metric + 1};
        Slot& slot = entries[base + item.key];
        if (slot.held != Held::None
            && (IPRoute::OSPF_DEFAULT_AD > slot.distance
                || (IPRoute::OSPF_DEFAULT_AD == slot.distance && slot.metric <= item.metric)))
            continue;
        slot = Slot{item.metric, item.origin, e, IPRoute::OSPF_DEFAULT_AD, Held::Learned};
        out.push_back(item);
    }
    if (arrived && std::find(member.senders.begin(), member.senders.end(), e) == member.senders.end())
        member.senders.push_back(e);
    return send(edge.to, edge.far, out, depth);
}

// ---- writing what the exchange leaves ----

void OspfFlood::State::commit()
{
    std::vector<std::shared_ptr<IPConfig>> sentAs(edges.size());
    const auto senderOf = [&](int e) -> const std::shared_ptr<IPConfig>& {
        std::shared_ptr<IPConfig>& held = sentAs[std::size_t(e)];
        if (!held) {
            const Edge& edge = edges[std::size_t(e)];
            IPProtocol& process = *members[std::size_t(edge.from)].process;
            held = process.sharedSender(edge.port->getIPConfig());
        }
        return held;
    };
    const std::size_t width = std::size_t(keys.size());
    for (std::size_t m = 0; m < members.size(); ++m) {
        Member& member = members[m];
        Config::RoutingTable& table = member.router->getRoutingTable();
        // The keys come in the table's order: each entry goes in just before
        // the place after the last one, most often without a search.
        Config::RoutingTable::const_iterator next = table.cend();
        for (std::size_t k = 0; k < width; ++k) {
            const Slot& slot = entries[m * width + k];
            if (slot.held != Held::Learned)
                continue;
            const Edge& edge = edges[std::size_t(slot.edge)];
            // What the exchange's copies leave: the advertised table route
            // marked for area 0, its metric counted up on the way, the last
            // sender's record and the arrival port's map.
            auto route = origins[slot.origin]->clone();
            route->markOspf(0);
            route->setMetric(slot.metric);
            route->setSender(senderOf(slot.edge));
            route->setInterfaces(edge.far->getRouteMap());
            next = std::next(table.insert(next, keys[qsizetype(k)], std::move(route)));
        }
        for (int e : member.senders)
            static_cast<IPProtocol&>(*member.process).recordSender(senderOf(e));
        if (!member.touched)
            continue;
        LsaDatabase* db = member.router->getOspfLsaDb();
        if (!db)
            continue;
        if (!member.ownLinks.empty())
            db->getRouterLinks(0);
        if (member.received) {
            db->getRouterLinks(0);
            db->getSummaryLinks(0);
        }
        for (std::size_t id = 0; id < links.size(); ++id) {
            if (!has(member.links, int(id)) || has(member.initialLinks, int(id)))
                continue;
            const LinkRecord& link = links[id];
            LsaDatabase::addLink(link.type == LsaDatabase::RLA ? db->getRouterLinks(0) : db->getSummaryLinks(0),
                                 link.id, link.router);
        }
    }
    for (const auto& [router, reasons] : refusals)
        router->setErrors(reasons);
    network.addMultipleSleuthixMessages(messages);
    if (!recording)
        return;
    Packet update(Packet::OSPF_UPDATE);
    for (const Event& event : events) {
        if (!event.port)
            network.firePacketUpdate(PacketEvent(event.node, std::nullopt, nullptr, true));
        else
            network.firePacketUpdate(PacketEvent(event.node, event.port->getName(), &update, event.transmit));
    }
}

// ---- entry ----

OspfFlood::OspfFlood(Network& network) : state_(std::make_unique<State>(network)) {}

OspfFlood::~OspfFlood() = default;

bool OspfFlood::admits()
{
    if (!admitted_) {
        State& s = *state_;
        admitted_ = isEnabled() && s.admit() && s.collectRoutes() && s.collectLinks();
    }
    return *admitted_;
}

bool OspfFlood::run()
{
    if (!admits())
        return false;
    State& s = *state_;
    s.accepted.resize(std::size_t(kMaxDepth) + 2);
    s.recording = s.network.hasPacketListeners();
    for (int m = 0; m < int(s.members.size()); ++m)
        if (!s.seed(m))
            return false;
    s.commit();
    return true;
}

void OspfFlood::setEnabled(bool on)
{
    enabled = on;
}

bool OspfFlood::isEnabled()
{
    return enabled;
}

}  // namespace kv
