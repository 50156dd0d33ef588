#include "network/routing/RipRefresh.h"

#include "network/Network.h"
#include "network/NetworkResources.h"
#include "network/device/Config.h"
#include "network/packet/Packet.h"
#include "network/packet/PacketEvent.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IPRoute.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "network/routing/RoutingClock.h"
#include "network/switch/SpanningTreeProtocol.h"
#include "network/switch/Switch.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace kv {

namespace {
// A route as an update lists it: a table route, or the auto-summary it
// leaves as, with the metric it has there and the router that passed it into
// RIP from another protocol, if any.
struct Entry {
    const IPRoute* route;
    int metric;
    const Router* redistributor;
};

// The summary of one major network at one router, as the neighbours' checks
// read it; made once per refresh.
struct Summary {
    const Router* router;
    IPRoute route;
};

// One step of what the exchange leaves, in its order.
struct Step {
    enum class Kind : std::uint8_t { Mark, Sender, Sent, Transmitted, Passive, Refused, Scan, Record, Stamp, DebugSent, DebugHeard };
    Kind kind;
    Router* router = nullptr;        // Mark
    NodeInterface* port = nullptr;   // Sender, Sent, Transmitted, Passive, DebugSent: the sending port; DebugHeard: the arrival one
    NodeInterface* far = nullptr;    // Sent: where it arrives; Transmitted: where it is refused before it arrives
    IPProtocol* process = nullptr;   // Sender, DebugSent: the sending process; Scan, Record, DebugHeard: a receiving one
    IPRoute* route = nullptr;        // Stamp
    int index = -1;                  // Refused: the walk's texts of it; DebugSent, DebugHeard: its routes; Record: its Sender step
};

// The processes beside RIP a router hands a received update to, in the order
// it hands them (each after RIP's own).
std::vector<IPProtocol*> besideRip(Router& router)
{
    std::vector<IPProtocol*> out;
    const auto all = [&out](const Config::ProtocolMap& map) {
        for (const auto& [number, process] : map)
            if (process)
                out.push_back(process.get());
    };
    if (router.isEigrpRunning())
        all(router.getEigrpProtocols());
    if (router.isIgrpRunning())
        all(router.getIgrpProtocols());
    if (router.isOspfRunning())
        all(router.getOspfProtocols());
    if (router.isIsisRunning())
        if (IPProtocol* isis = router.getIsisProtocol())
            out.push_back(isis);
    return out;
}

// Whether the cable from `port` is laid at both ends, to `far`, and the port
// routes rather than switches.
bool cabledTo(const NodeInterface* port, const NodeInterface* far)
{
    const auto& cable = port->getConnection();
    return cable->getDestinationInterface() && cable->getSourceInterface() && port->getOtherEnd() == far
        && !port->isSwitching();
}

// Whether the sending port's own checks let an update out towards `far`
// (the far end's are the caller's to judge).
bool sendsOn(const NodeInterface* port, const NodeInterface* far)
{
    const IPConfig& config = port->getIPConfig();
    return cabledTo(port, far) && port->getSubInterfaces().isEmpty() && config.getIPAddress() && config.getSubnetMask();
}

// Whether a frame-relay port's sub-interfaces are as the walk has them: none,
// or a router's port without an address of its own (which would auto-summarise
// under another address than the sender record's) and without EIGRP summary
// addresses. Such a port sends as its first sub-interface and takes in what
// arrives by any of them at the port itself.
bool subInterfacesTaken(NodeInterface* port)
{
    return port->getSubInterfaces().isEmpty()
        || (dynamic_cast<const Router*>(port->getNode()) && !port->getIPConfig().getIPAddress()
            && port->getEigrpSummaryAddresses().empty());
}

// Whether a sub-interface of the port has its address and mask: the port hears updates.
bool subInterfaceAddressed(const NodeInterface* port)
{
    for (const SubInterface* sub : port->getSubInterfaces())
        if (sub && sub->getIPConfig().getIPAddress() && sub->getIPConfig().getSubnetMask())
            return true;
    return false;
}

// The record an update sent out of `port` carries: its first sub-interface's, if it has any.
const IPConfig& senderConfig(const NodeInterface* port)
{
    const QList<SubInterface*> subs = port->getSubInterfaces();
    return subs.isEmpty() ? port->getIPConfig() : subs.first()->getIPConfig();
}

// Finds keys in a table in about the order they come: an update lists a
// table's routes in key order, and on a converged network its neighbours hold
// the same keys, most of them the very same text, passed on from router to
// router. The next entry is tried before the table is searched.
class Lookup {
public:
    explicit Lookup(const Config::RoutingTable& table) : table_(table), at_(table.cend()) {}

    Config::RoutingTable::const_iterator find(const QString& key)
    {
        const auto end = table_.cend();
        if (at_ != end) {
            auto next = std::next(at_);
            if (next != end && same(next.key(), key))
                return at_ = next;
            if (same(at_.key(), key))
                return at_;
        }
        at_ = table_.constFind(key);
        return at_;
    }

private:
    static bool same(const QString& a, const QString& b)
    {
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }

    const Config::RoutingTable& table_;
    Config::RoutingTable::const_iterator at_;
};
}  // namespace

// Follows one periodic update through the exchange, recording its steps; any
// step that would change a table, or that the walk does not reproduce, ends
// it with nothing changed.
struct RipRefresh::Walk {
    bool v1;  // the update's routes are version 1 ones, taken by version 1 processes
    qint64 now;
    std::vector<Step> steps;
    std::vector<std::unique_ptr<Summary>> summaries;
    std::vector<QStringList> refusals;
    std::vector<RouteList> debugLists;  // the routes debug lines list, as the exchange's copies hold them
    int senders = 0;                    // the Sender steps so far
    // The link-state database an OSPF copy on the way put on the update: the
    // router it came from and the peer it was filtered for (none at first).
    std::pair<Router*, Router*> carried{nullptr, nullptr};

    // The summary the router sends for a major network, if it holds it already:
    // a summary it does not hold yet goes into its table. Its own summary ages
    // as a learned route does, so its dead-route scan may have just dropped it.
    const IPRoute* summaryOf(const Router& router, const Address& network, const Address& mask)
    {
        for (const auto& held : summaries)
            if (held->router == &router && held->route.getDestinationNetwork() == network
                && held->route.getDestinationSubnet() == mask)
                return &held->route;
        auto made = std::make_unique<Summary>(Summary{&router, IPRoute(network, mask, std::nullopt)});
        made->route.setSummary(true);
        made->route.markRIP2();
        const std::shared_ptr<IPRoute> held = router.getRunningConfig()->getRoutingTable().value(made->route.getKey());
        if (!held || RipProtocol::isDead(*held, now))
            return nullptr;
        summaries.push_back(std::move(made));
        return &summaries.back()->route;
    }

    // The router's update out of each running port `process` covers but
    // `receivedOn`: RIP's periodic one (none), with split horizon, or a
    // refresh RIP or a process beside it hands on. It stays a RIP update, so
    // RIP's passive ports empty it whoever sends it.
    bool broadcast(IPProtocol& process, Router& router, const std::vector<Entry>& listed, NodeInterface* receivedOn)
    {
        auto* rip = dynamic_cast<RipProtocol*>(router.getRipProtocol());
        if (!rip)
            return false;
        steps.push_back(Step{Step::Kind::Mark, &router});
        const bool summarises = !v1 && router.isAutoSummary();
        std::vector<Entry> entries;
        for (const QString& name : IPProtocol::UPDATE_PORTS) {
            NodeInterface* port = router.getInterface(name);
            if (!port || !port->isRunning() || port == receivedOn || !process.coversPort(port))
                continue;
            const bool passive = port->isPassive(rip);
            const std::optional<Address>& portAddress = port->getIPConfig().getIPAddress();
            entries.clear();
            for (const Entry& entry : listed) {
                const IPRoute* route = entry.route;
                // Split horizon: nothing learned through the port goes back out of it.
                if (!receivedOn && route->isIpProtocol() && heldThrough(*route, port))
                    continue;
                const auto major = summarises && !route->isSummary()
                    ? rip->summaryFor(route->getDestinationNetwork(), portAddress)
                    : std::nullopt;
                if (!major) {
                    entries.push_back(entry);
                    continue;
                }
                const IPRoute* summary = summaryOf(router, major->first, major->second);
                if (!summary)
                    return false;
                entries.push_back(Entry{summary, 0, nullptr});
            }
            // The router's own update writes its sending lines, a passive port's and an empty one's too.
            if (auto* own = dynamic_cast<RipProtocol*>(&process);
                !receivedOn && own && own->isDebugRunning() && !own->getDebugListeners().isEmpty()) {
                RouteList sent;
                for (const Entry& entry : entries) {
                    auto route = entry.route->clone();
                    route->setMetric(entry.metric);
                    sent << route;
                }
                debugLists.push_back(std::move(sent));
                steps.push_back(Step{Step::Kind::DebugSent, nullptr, port, nullptr, &process, nullptr, int(debugLists.size()) - 1});
            }
            steps.push_back(Step{Step::Kind::Sender, nullptr, port, nullptr, &process});
            ++senders;
            // EIGRP's summary addresses on the port would replace what they
            // cover outside the port's own major network, and enter the
            // table: left to the exchange.
            if (process.getKind() == RoutingProtocol::Eigrp && summarisesAny(router, port, entries))
                return false;
            // OSPF sends what it hands on only to routers that run OSPF, each
            // with its own filtered copy of the link-state database: a port
            // without such a peer sends nothing; one with it, by cable or
            // across a frame-relay switch, is taken (toOspfPeer), and a
            // switch's OSPF routers each get a copy (toOspfSwitch).
            if (process.getKind() == RoutingProtocol::Ospf) {
                NodeInterface* far = SerialInterface::frameDestination(port);
                if (!far || !far->getNode() || port->isPassive(&process))
                    continue;
                if (far->getNode()->isSwitch()) {
                    if (passive || !toOspfSwitch(router, port, far))
                        return false;
                    continue;
                }
                if (auto* peer = dynamic_cast<Router*>(far->getNode());
                    peer && peer->isOspfRunning() && (passive || !toOspfPeer(router, port, far, *peer, entries)))
                    return false;
                continue;
            }
            // A serial port's own checks come first, a passive or an empty
            // update's too: a refusal there sends nothing.
            std::optional<FrameWay> frame;
            if (auto* serial = dynamic_cast<SerialInterface*>(port)) {
                // Frame relay into a switch goes along the PVC; straight to a
                // router, as by cable.
                auto* in = dynamic_cast<SerialInterface*>(farEnd(port));
                if (serial->isFrameRelay() && (!in || in->isSwitching()) && !(frame = frameWay(port)))
                    return false;
                const std::optional<QStringList> refused =
                    frame ? std::optional<QStringList>(frame->reached == 0 ? frame->refusal : QStringList{})
                          : serialRefusal(*serial);
                if (!refused)
                    return false;
                if (!refused->isEmpty()) {
                    refusals.push_back(*refused);
                    steps.push_back(Step{Step::Kind::Refused, nullptr, nullptr, nullptr, nullptr, nullptr, int(refusals.size()) - 1});
                    continue;
                }
            }
            if (passive) {
                // Emptied on its way out, with a troubleshooting text.
                steps.push_back(Step{Step::Kind::Passive, nullptr, port});
                continue;
            }
            if (entries.empty())
                continue;  // nothing leaves the port
            if (!(frame ? acrossFrameSwitch(router, port, *frame, entries) : deliver(router, port, entries)))
                return false;
        }
        return true;
    }

    // OSPF's copy of a RIP refresh to a peer that runs OSPF, by cable or
    // along the PVC of the port's first DLCI through one frame-relay switch,
    // with the router's link-state database filtered for the peer. A peer
    // that runs OSPF alone hears no RIP route on a port no RIP statement
    // covers, so each of its processes only scans its table and merges the
    // database; one that runs RIP too takes the copy as any RIP update, and
    // the database rides on with what it hands on (`carried`). Every merge
    // must add nothing: the peer holds every link of each area the copy
    // carries already, as on a converged network. Border routers (which
    // write summary links as they merge), virtual links, area ranges, the
    // backbone rule that drops routes from a router outside area 0, areas
    // taken differently and sub-interfaces on a PVC are left to the
    // exchange, as are copies the way refuses (the sender's errors go
    // elsewhere there).
    bool toOspfPeer(Router& router, NodeInterface* port, NodeInterface* far, Router& peer, const std::vector<Entry>& entries)
    {
        std::optional<FrameWay> way;
        if (farEnd(port) == far) {
            if (!plainCable(port, far) || far->isShutDown())
                return false;
        } else {
            way = frameWay(port);
            if (!way || way->reached != 4 || !way->wrongDlci.isEmpty() || way->far != far
                || !port->getSubInterfaces().isEmpty() || !far->getSubInterfaces().isEmpty() || !addressed(port)
                || !addressed(far) || far->isShutDown() || far->getSTPState() != 1)
                return false;
            const Config* switching = way->in->getNode()->getRunningConfig();
            if (!switching || way->out->isPassive(switching->getRipProtocol()))
                return false;
        }
        if (&peer == &router || peer.getModel() == NodeModel::Confluo || !peer.getRunningConfig() || peer.isIsisRunning()
            || !peer.getRunningPorts()->getList().contains(far))
            return false;
        const bool alone = !peer.isRIPRunning() && !peer.isRIP2Running() && !peer.isEigrpRunning() && !peer.isIgrpRunning();
        if (IPProtocol* idle = peer.getRipProtocol(); alone && idle && (idle->coversPort(far) || far->isPassive(idle)))
            return false;
        if (!ospfQuiet(router))
            return false;
        const Router::OspfAreaList areas = router.ospfAreaList();
        // The copy's database is made before it looks for an area to go in.
        router.getOspfLsaDb();
        // The copy goes in the first area both have; none, and nothing leaves
        // (the backbone's rule below filters only clones of its routes).
        const auto common = std::find_if(areas.cbegin(), areas.cend(), [&peer](qint64 area) { return peer.hasOspfArea(area); });
        if (common == areas.cend())
            return true;
        if ((peer.hasOspfArea(0) && !router.hasOspfArea(0)) || !router.agreesOnOspfStubArea(peer, *common))
            return false;
        if (way)
            steps.push_back(Step{Step::Kind::Sent, nullptr, port, way->in});
        NodeInterface* sentBy = way ? way->out : port;
        if (!alone) {
            const auto saved = carried;
            carried = {&router, &peer};
            const bool took = takeIn(&peer, sentBy, port, senders - 1, far, entries);
            carried = saved;
            return took;
        }
        if (!ospfMergesNothing(router, peer, peer, far))
            return false;
        steps.push_back(Step{Step::Kind::Sent, nullptr, sentBy, far});
        for (const auto& [number, ospf] : peer.getOspfProtocols())
            if (ospf)
                steps.push_back(Step{Step::Kind::Scan, nullptr, nullptr, nullptr, ospf.get()});
        return true;
    }

    // OSPF's copies of a RIP refresh into a switch's access port of the
    // default VLAN: one for each router with an area in common that the
    // switch reaches (each time met), each flooded out of the switch's other
    // ports of that VLAN the spanning tree forwards, in port order. A router
    // there merges no link-state records from it (it comes from no router)
    // and, running OSPF alone or nothing, hears none of RIP's routes: its
    // processes only scan their tables; a host drops it. Any other device
    // there, other VLANs and switches beyond are left to the exchange.
    bool toOspfSwitch(Router& router, NodeInterface* port, NodeInterface* in)
    {
        auto* sw = dynamic_cast<Switch*>(in->getNode());
        const std::optional<std::vector<Flooded>> flooded =
            sw && sw->getModel() == NodeModel::Switch2950 && port->getSubInterfaces().isEmpty() && ospfQuiet(router)
            ? floodOf(port, in)
            : std::nullopt;
        if (!flooded)
            return false;
        const int copies = ospfCopiesInto(router, *sw, in);
        if (copies == 0)
            return true;
        // The copy's database is made as the first one leaves.
        router.getOspfLsaDb();
        for (const Flooded& target : *flooded) {
            auto* peer = dynamic_cast<Router*>(target.node);
            if (target.node->isHost())
                continue;
            if (!peer || peer == &router || peer->getModel() == NodeModel::Confluo || !peer->getRunningConfig())
                return false;
            if (refuses(target))
                continue;  // its port refuses the copy before any process sees it
            if (peer->isRIPRunning() || peer->isRIP2Running() || peer->isEigrpRunning() || peer->isIgrpRunning()
                || peer->isIsisRunning() || !peer->getRunningPorts()->getList().contains(target.far))
                return false;
            if (IPProtocol* idle = peer->getRipProtocol(); idle && (idle->coversPort(target.far) || target.far->isPassive(idle)))
                return false;
        }
        for (int c = 0; c < copies; ++c) {
            steps.push_back(Step{Step::Kind::Sent, nullptr, port, in});
            for (const Flooded& target : *flooded) {
                steps.push_back(Step{Step::Kind::Sent, nullptr, target.out, target.far});
                if (target.node->isHost() || refuses(target)) {
                    refuseAt(target);
                    continue;
                }
                auto* peer = dynamic_cast<Router*>(target.node);
                if (peer && peer->isOspfRunning())
                    for (const auto& [number, ospf] : peer->getOspfProtocols())
                        if (ospf)
                            steps.push_back(Step{Step::Kind::Scan, nullptr, nullptr, nullptr, ospf.get()});
            }
        }
        return true;
    }

    // Whether an EIGRP summary address on the port covers a route that
    // leaves by it from outside the port's own major network.
    static bool summarisesAny(const Router& router, NodeInterface* port, const std::vector<Entry>& entries)
    {
        if (port->getEigrpSummaryAddresses().empty())
            return false;
        const auto& own = port->getIPConfig().getIPAddress();
        const std::optional<Address> ownClassful = own ? own->getClassfulAddress() : std::nullopt;
        for (const auto& [summary, as] : EigrpProtocol::summariesOf(router, port))
            for (const Entry& entry : entries) {
                const Address& destination = entry.route->getDestinationNetwork();
                if ((!ownClassful || destination.getClassfulAddress() != ownClassful)
                    && Address::getNetwork(destination, summary.second) == Address::getNetwork(summary.first, summary.second))
                    return true;
            }
        return false;
    }

    // What a serial port refuses to send with, before anything leaves it:
    // framings that differ, a CHAP failure; none, without texts, where it lets
    // the update through to the far end's checks, which deliver() reads.
    static std::optional<QStringList> serialRefusal(SerialInterface& port)
    {
        auto* far = dynamic_cast<SerialInterface*>(farEnd(&port));
        if (!far || far->isSwitching())
            return std::nullopt;
        std::optional<SerialRefusal> refusal = FloodReplay::serialRefusal(&port, far);
        if (!refusal && (port.isFrameRelay() || far->isFrameRelay())) {
            // Framed alike, straight to a router: a cable once the frames have their DLCI.
            if (!framedStraight(&port, far) && !(refusal = framedRefusal(&port, far)))
                return std::nullopt;
        }
        return refusal && refusal->reached == 0 ? refusal->texts : QStringList{};
    }

    // The lines the receiving RIP process writes of an update: the routes
    // within the hop limit, at their arriving metric, but the link's own network.
    void debugHeard(RipProtocol& to, NodeInterface* port, NodeInterface* far, const std::vector<Entry>& entries)
    {
        // A port heard by its sub-interfaces has no network of its own to leave out.
        const IPConfig& config = far->getIPConfig();
        const std::optional<Address> link = config.getIPAddress()
            ? std::optional<Address>(Address::getNetwork(*config.getIPAddress(), config.getSubnetMask()))
            : std::nullopt;
        const IPConfig& from = senderConfig(port);
        const auto sender = std::make_shared<IPConfig>(from.getIPAddress(), from.getSubnetMask(), nullptr);
        RouteList routes;
        for (const Entry& entry : entries) {
            if (entry.metric >= Router::MAX_HOP_COUNT || (link && entry.route->getDestinationNetwork() == *link))
                continue;
            auto route = entry.route->clone();
            route->setMetric(entry.metric + 1);
            route->setSender(sender);
            routes << route;
        }
        if (routes.isEmpty())
            return;
        debugLists.push_back(std::move(routes));
        steps.push_back(Step{Step::Kind::DebugHeard, nullptr, far, nullptr, &to, nullptr, int(debugLists.size()) - 1});
    }

    // One port's update as the neighbour takes it in.
    bool deliver(Router& router, NodeInterface* port, const std::vector<Entry>& entries)
    {
        // The routes carry the sender record the port's Sender step made;
        // behind a switch, later routers still record it after the first
        // one's onward updates.
        const int sentAs = senders - 1;
        NodeInterface* far = farEnd(port);
        Node* node = far ? far->getNode() : nullptr;
        if (node && node->getModel() == NodeModel::Switch2950)
            return acrossSwitch(router, port, sentAs, far, entries);
        auto* neighbour = node ? dynamic_cast<Router*>(node) : nullptr;
        // A host hears the update and drops it.
        const bool host = node && node->isHost();
        if ((!neighbour && !host) || neighbour == &router
            || (neighbour && (neighbour->getModel() == NodeModel::Confluo || !neighbour->getRunningConfig())))
            return false;
        // A clocking far end without its clock rate refuses what arrives
        // before anything else: the update leaves, and nothing is heard.
        if (auto* serial = dynamic_cast<SerialInterface*>(far);
            serial && serial->getConnection()->getClockingInterface() == serial && serial->getClockRate() == 0) {
            if (!dynamic_cast<SerialInterface*>(port) || !sendsOn(port, far))
                return false;
            steps.push_back(Step{Step::Kind::Transmitted, nullptr, port, far});
            auto& texts = NetworkResources::getInstance();
            refusals.push_back({texts.get(QStringLiteral("noclockrate")),
                                texts.getFormattedString(far->getName() == QLatin1String("S0/0") ? QStringLiteral("noclockrate1")
                                                                                                : QStringLiteral("noclockrate2"),
                                                         QVariantList{node->getName()})});
            steps.push_back(Step{Step::Kind::Refused, nullptr, nullptr, nullptr, nullptr, nullptr, int(refusals.size()) - 1});
            return true;
        }
        if (!cableReaches(port, far))
            return false;
        // A far end without its address or mask, or shut down, refuses the
        // update with troubleshooting texts before any process hears it, as
        // while a lab is being typed. Passive ports the walk handles itself: a
        // passive sending port empties the update, and RIP hears on a passive
        // port all the same.
        if (!addressed(far) || far->isShutDown()) {
            steps.push_back(Step{Step::Kind::Sent, nullptr, port, far});
            refusals.push_back(arrivalRefusal(port, far));
            steps.push_back(Step{Step::Kind::Refused, nullptr, nullptr, nullptr, nullptr, nullptr, int(refusals.size()) - 1});
            return true;
        }
        if (host) {
            steps.push_back(Step{Step::Kind::Sent, nullptr, port, far});
            return true;
        }
        return takeIn(neighbour, port, port, sentAs, far, entries);
    }

    // An update into a switch's access port of the default VLAN: the switch
    // floods it out of its other ports of that VLAN the spanning tree
    // forwards, in port order, each router behind taking it in and handing
    // on what it took before the next hears it, or refusing it at a port shut
    // or without its address (the switch's errors, the troubleshooting
    // texts). Other VLANs and switches beyond are left to the exchange.
    bool acrossSwitch(Router& router, NodeInterface* port, int sentAs, NodeInterface* in, const std::vector<Entry>& entries)
    {
        const std::optional<std::vector<Flooded>> flooded = floodOf(port, in);
        if (!flooded)
            return false;
        steps.push_back(Step{Step::Kind::Sent, nullptr, port, in});
        for (const Flooded& target : *flooded) {
            if (!target.node->isHost()) {
                auto* neighbour = dynamic_cast<Router*>(target.node);
                if (!neighbour || neighbour == &router || neighbour->getModel() == NodeModel::Confluo
                    || !neighbour->getRunningConfig())
                    return false;
                if (!refuses(target)) {
                    if (!takeIn(neighbour, target.out, port, sentAs, target.far, entries))
                        return false;
                    continue;
                }
            }
            // A host drops it; a port shut or without its address refuses it.
            steps.push_back(Step{Step::Kind::Sent, nullptr, target.out, target.far});
            refuseAt(target);
        }
        return true;
    }

    // Where a switch floods what `port` sends into its port `in`: an access
    // port of the default VLAN (one facing a router may trunk; what arrives
    // untagged there is VLAN 1's) floods it out of the switch's other ports
    // of that VLAN the spanning tree forwards, in port order, each to a
    // device (whose port may refuse it, shut or without its address); a
    // switch with an address floods it nowhere, since a
    // routing update names no destination. None where the walk does not
    // follow it: other VLANs, and switches beyond.
    struct Flooded {
        NodeInterface* out;
        NodeInterface* far;
        Node* node;
    };
    static std::optional<std::vector<Flooded>> floodOf(NodeInterface* port, NodeInterface* in)
    {
        auto* sw = dynamic_cast<Switch*>(in->getNode());
        auto* access = dynamic_cast<EthernetInterface*>(in);
        if (!sw || !access || !dynamic_cast<EthernetInterface*>(port) || !sendsOn(port, in)
            || (access->isTrunkLink() ? !access->trunkAllows(1) : access->getVlanId() > 1) || in->isShutDown()
            || in->getSTPState() != 1 || !sw->getRunningConfig())
            return std::nullopt;
        std::vector<Flooded> flooded;
        Config& store = *sw->getRunningConfig();
        if (store.hasIPConfig() && store.getIPConfig().getIPAddress() && store.getIPConfig().getSubnetMask())
            return flooded;
        QList<NodeInterface*> offered = sw->getConnectedInterfaces();
        offered.removeAll(in);
        const Packet probe(Packet::RIP_UPDATE);
        for (NodeInterface* out : sw->getSpanningTreeProtocol().forwardingPorts(probe, offered)) {
            auto* leg = dynamic_cast<EthernetInterface*>(out);
            if ((leg && !leg->carriesVlan(1)) || out->isShutDown() || !out->getConnection())
                continue;
            NodeInterface* far = out->getOtherEnd();
            auto* arrival = dynamic_cast<EthernetInterface*>(far);
            Node* node = far ? far->getNode() : nullptr;
            if (!leg || !arrival || !node || arrival->getVlanId() > 1 || !far->getSubInterfaces().isEmpty()
                || far->getSTPState() != 1 || far->isSwitching()
                || (far->getIPConfig().getIPAddress() && !far->getIPConfig().getSubnetMask()))
                return std::nullopt;
            flooded.push_back({out, far, node});
        }
        return flooded;
    }

    // Whether a port on the switch refuses what the switch floods to it: shut,
    // or not yet addressed.
    static bool refuses(const Flooded& target) { return !addressed(target.far) || target.far->isShutDown(); }
    // The refusal's texts, if any: the switch's errors, which go to the troubleshooting texts.
    void refuseAt(const Flooded& target)
    {
        if (QStringList refusal = arrivalRefusal(target.out, target.far); !refusal.isEmpty()) {
            refusals.push_back(std::move(refusal));
            steps.push_back(Step{Step::Kind::Refused, nullptr, nullptr, nullptr, nullptr, nullptr, int(refusals.size()) - 1});
        }
    }

    // An update through a frame-relay switch to the router at its circuit's
    // far end, with the refusals of the way as the frames meet them; the far
    // router takes it in as from a cable. A port with sub-interfaces at either
    // end goes unchecked for an address of its own and sends as its first one
    // (frameWay follows that one's DLCI). Sub-interfaces beside the port's own
    // address, and a switch port passive for the switch's own RIP (which
    // would empty the update), are left to the exchange.
    bool acrossFrameSwitch(Router& router, NodeInterface* port, const FrameWay& way, const std::vector<Entry>& entries)
    {
        const int sentAs = senders - 1;
        if (port->getSubInterfaces().isEmpty() ? !sendsOn(port, way.in)
                                               : !subInterfacesTaken(port) || !cabledTo(port, way.in))
            return false;
        const Config* switching = way.in->getNode()->getRunningConfig();
        if (!switching || (way.out && way.out->isPassive(switching->getRipProtocol())))
            return false;
        const auto refuse = [this](QStringList texts) {
            refusals.push_back(std::move(texts));
            steps.push_back(Step{Step::Kind::Refused, nullptr, nullptr, nullptr, nullptr, nullptr, int(refusals.size()) - 1});
            return true;
        };
        if (way.reached == 1) {
            steps.push_back(Step{Step::Kind::Transmitted, nullptr, port, way.in});
            return refuse(way.refusal);
        }
        steps.push_back(Step{Step::Kind::Sent, nullptr, port, way.in});
        if (way.reached == 2)
            return refuse(way.refusal);
        if (way.reached == 3) {
            steps.push_back(Step{Step::Kind::Transmitted, nullptr, way.out, way.far});
            return refuse(way.refusal);
        }
        NodeInterface* far = way.far;
        auto* neighbour = dynamic_cast<Router*>(far->getNode());
        if (!neighbour || neighbour == &router || neighbour->getModel() == NodeModel::Confluo
            || !neighbour->getRunningConfig() || !subInterfacesTaken(far) || far->getSTPState() != 1)
            return false;
        // The far port's own checks, then the circuit's DLCI. A port whose
        // sub-interface has its address hears the update, bare as it is itself.
        const bool hears = addressed(far) || subInterfaceAddressed(far);
        if (!hears || far->isShutDown()) {
            steps.push_back(Step{Step::Kind::Sent, nullptr, way.out, far});
            return refuse(hears ? QStringList{shutText(*far)} : arrivalRefusal(way.out, far));
        }
        if (!way.wrongDlci.isEmpty()) {
            steps.push_back(Step{Step::Kind::Sent, nullptr, way.out, far});
            return refuse({way.wrongDlci});
        }
        return takeIn(neighbour, way.out, port, sentAs, far, entries);
    }

    // A router's take-in at its port `far` of the update `port` sent, which
    // `sentBy` transmitted to it (the same port, or a switch's).
    bool takeIn(Router* neighbour, NodeInterface* sentBy, NodeInterface* port, int sentAs, NodeInterface* far,
                const std::vector<Entry>& entries)
    {
        auto* to = dynamic_cast<RipProtocol*>(neighbour->getRipProtocol());
        if (!to || !neighbour->getRunningPorts()->getList().contains(far))
            return false;
        steps.push_back(Step{Step::Kind::Sent, nullptr, sentBy, far});
        // Every other process the neighbour runs takes the update after RIP:
        // each starts with its own dead-route scan and meets the same routes
        // held as RIP found them, once RIP's own hand-on has run its course.
        // EIGRP, IGRP and OSPF hand on every refresh RIP stamped, out of the
        // ports they cover, whatever RIP's own timer tells (IGRP leaves out
        // what its own timer tells); what IS-IS would pass on is left to the
        // exchange.
        const std::vector<IPProtocol*> others = besideRip(*neighbour);
        bool othersHandOn = false;  // a process beside RIP the walk does not follow
        for (IPProtocol* other : others)
            othersHandOn = othersHandOn || other->getKind() == RoutingProtocol::Isis;
        std::vector<Entry> stamped;
        std::vector<const IPRoute*> stampedAs;  // each stamped entry's table route
        std::vector<Entry> handed;
        const auto othersTake = [&] {
            for (IPProtocol* other : others) {
                // OSPF merges the database an OSPF copy on the way left riding on the update.
                if (other->getKind() == RoutingProtocol::Ospf && carried.first
                    && !ospfMergesNothing(*carried.first, *carried.second, *neighbour, far))
                    return false;
                steps.push_back(Step{Step::Kind::Scan, nullptr, nullptr, nullptr, other});
                if (stamped.empty())
                    continue;
                const std::vector<Entry>* out = &stamped;
                if (other->getKind() == RoutingProtocol::Igrp) {
                    handed.clear();
                    for (std::size_t k = 0; k < stamped.size(); ++k)
                        if (!advertisesOnItsTimer(*other, *stampedAs[k]))
                            handed.push_back(stamped[k]);
                    if (handed.empty())
                        continue;
                    out = &handed;
                }
                if (!broadcast(*other, *neighbour, *out, far))
                    return false;
            }
            return true;
        };
        if (!neighbour->isRIPRunning() && !neighbour->isRIP2Running())
            return othersTake();  // no RIP process hears it
        // The receiver's debug lines list what it heard, taken or not, once
        // RIP has gone through the update.
        const auto heard = [&] {
            if (!to->getDebugListeners().isEmpty())
                debugHeard(*to, port, far, entries);
        };
        // On a port its RIP does not run on, the neighbour ages its table and
        // takes nothing of the update, nor does any process beside RIP.
        if (!to->coversPort(far)) {
            steps.push_back(Step{Step::Kind::Scan, nullptr, nullptr, nullptr, to});
            heard();
            return othersTake();
        }
        // Its EIGRP summary addresses take back nothing of their own keys.
        const QList<std::pair<Address, Address>> ownSummaries = EigrpProtocol::ownSummaries(*neighbour);
        const auto isOwnSummary = [&ownSummaries](const IPRoute& route) {
            for (const auto& [address, mask] : ownSummaries)
                if (address == route.getDestinationNetwork() && mask == route.getDestinationSubnet())
                    return true;
            return false;
        };
        steps.push_back(Step{Step::Kind::Scan, nullptr, nullptr, nullptr, to});
        if (!(v1 ? neighbour->isRIPRunning() : neighbour->isRIP2Running()) || to->getNetworks().isEmpty()) {
            heard();
            return othersTake();
        }
        const Config::RoutingTable& theirs = neighbour->getRoutingTable();
        Lookup lookup(theirs);
        bool carries = false;  // a route reaches the table checks: the sender is recorded
        std::vector<Entry> onward;
        for (const Entry& entry : entries) {
            if (entry.metric >= Router::MAX_HOP_COUNT)
                continue;
            const IPRoute& route = *entry.route;
            if (route.isRedistributedBy(neighbour) || entry.redistributor == neighbour
                || to->isMajorNetworkSummaryOfOwn(route) || (!ownSummaries.isEmpty() && isOwnSummary(route)))
                continue;
            carries = true;
            const auto held = lookup.find(route.getKey());
            // A route the neighbour lacks, or would drop as dead before it looks, goes in.
            if (held == theirs.cend() || !*held || RipProtocol::isDead(**held, now))
                return false;
            IPRoute& kept = **held;
            const int metric = entry.metric + 1;
            if (kept.getAdministrativeDistance() < IPRoute::RIP_DEFAULT_AD)
                continue;
            if (kept.getAdministrativeDistance() > IPRoute::RIP_DEFAULT_AD || kept.getMetric() > metric)
                return false;
            if (kept.getMetric() != metric || !heldThrough(kept, far))
                continue;
            if (othersHandOn)
                return false;
            steps.push_back(Step{Step::Kind::Stamp, nullptr, nullptr, nullptr, nullptr, &kept});
            if (!others.empty()) {
                stamped.push_back(Entry{entry.route, metric, entry.redistributor});
                stampedAs.push_back(&kept);
            }
            // A refresh the neighbour's own timer does not cover travels on.
            if (RipProtocol::expires(kept) && !to->advertisesOnItsTimer(kept))
                onward.push_back(Entry{entry.route, metric, entry.redistributor});
        }
        if (carries)
            steps.push_back(Step{Step::Kind::Record, nullptr, nullptr, nullptr, to, nullptr, sentAs});
        heard();
        return (onward.empty() || broadcast(*to, *neighbour, onward, far)) && othersTake();
    }
};

bool RipRefresh::refresh(RipProtocol& process)
{
    Router* router = process.getRouter();
    Network* network = router ? router->getNetwork() : nullptr;
    if (!isEnabled() || !network || router->getModel() == NodeModel::Confluo || router->getRipProtocol() != &process
        || !process.ripRunning())
        return false;

    // What the update lists, statement by statement, in table order, a route
    // an earlier statement listed not again; a route of another protocol goes
    // out as passed into RIP by this router.
    std::vector<Entry> listed;
    const QList<Address> statements = process.statementAddresses();
    const Config::RoutingTable& table = router->getRoutingTable();
    std::vector<bool> taken(statements.size() > 1 ? std::size_t(table.size()) : 0);
    for (const Address& statement : statements) {
        const std::optional<Address> classful = statement.getClassfulAddress();
        std::size_t at = 0;
        for (auto it = table.cbegin(); it != table.cend(); ++it, ++at) {
            const auto& route = *it;
            if (!route || !process.advertises(*route, classful) || (!taken.empty() && taken[at]))
                continue;
            if (!taken.empty())
                taken[at] = true;
            listed.push_back(Entry{route.get(), route->getMetric(),
                                   route->isIpProtocol() && !route->isRIP() && !route->isRIP2() ? router : nullptr});
        }
    }
    // Nothing listed, nothing is sent (a statement whose network has no port up yet).
    if (listed.empty())
        return true;

    Walk walk{router->isRIPRunning(), RoutingClock::nowMillis(), {}, {}, {}, {}};
    if (!walk.broadcast(process, *router, listed, nullptr))
        return false;

    // What the exchange leaves, in its order.
    const bool recording = network->hasPacketListeners();
    Packet update(Packet::RIP_UPDATE);
    std::vector<std::shared_ptr<IPConfig>> sentAs;  // each Sender step's record
    for (const Step& step : walk.steps) {
        switch (step.kind) {
        case Step::Kind::Mark:
            network->firePacketUpdate(PacketEvent(step.router, std::nullopt, nullptr, true));
            break;
        case Step::Kind::Sender: sentAs.push_back(sharedSender(*step.process, senderConfig(step.port))); break;
        case Step::Kind::Sent:
            if (recording) {
                network->firePacketUpdate(PacketEvent(step.port->getNode(), step.port->getName(), &update, true));
                network->firePacketUpdate(PacketEvent(step.far->getNode(), step.far->getName(), &update, false));
            }
            break;
        case Step::Kind::Transmitted:
            if (recording)
                network->firePacketUpdate(PacketEvent(step.port->getNode(), step.port->getName(), &update, true));
            break;
        case Step::Kind::Passive:
            network->addMultipleSleuthixMessages({NetworkResources::getInstance().getFormattedString(
                QStringLiteral("passiveTransmit"), QVariantList{step.port->getName(), step.port->getNode()->getName()})});
            break;
        case Step::Kind::Refused: network->addMultipleSleuthixMessages(walk.refusals[std::size_t(step.index)]); break;
        case Step::Kind::DebugSent:
        case Step::Kind::DebugHeard:
            step.process->updateDebugListeners(step.port, walk.debugLists[std::size_t(step.index)],
                                               step.kind == Step::Kind::DebugSent);
            break;
        case Step::Kind::Scan: scanForDeadRoutes(*step.process); break;
        case Step::Kind::Record:
            // A sub-interface without its address leaves a record nobody notes.
            if (const auto& sender = sentAs[std::size_t(step.index)]; sender->getIPAddress())
                recordSender(*step.process, sender);
            break;
        case Step::Kind::Stamp: step.route->setLastProtocolUpdate(walk.now); break;
        }
    }
    return true;
}

}  // namespace kv
