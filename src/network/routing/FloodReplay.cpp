/*
 * Runs the replay of a routing refresh in fixed steps (admit, prepare, seed each router, commit)
 * and supplies the checks and helpers that concrete replays share. The link checks foretell
 * whether an update would cross a cable or a frame-relay PVC and, if not, which troubleshooting
 * texts it would leave. They test in the order the frames would meet the obstacles, because the
 * first refusal decides the text. Other helpers list a router's processes in the order they take
 * an update, or lead through to members of IPProtocol. Event buffers are handed from one run to
 * the next to save their memory.
 */
#include "network/routing/FloodReplay.h"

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
#include "network/routing/IPProtocol.h"
#include "network/routing/IPRoute.h"
#include "network/routing/OspfProtocol.h"
#include "network/switch/Switch.h"
#include "util/Clock.h"

namespace kv {

FloodReplay::FloodReplay(std::unique_ptr<Steps> steps, bool (*enabled)()) : steps_(std::move(steps)), enabled_(enabled) {}

FloodReplay::~FloodReplay() = default;

// The answer is worked out once and kept, so a change to the network after the first call is not
// noticed by this object. The switch is asked first, and steps_->admit() is not run at all while
// it is off.
bool FloodReplay::admits()
{
    if (!admitted_)
        admitted_ = enabled_() && steps_->admit();
    return *admitted_;
}

// False means that commit has not run, whether the network was not admitted or a router's seed
// gave up. Steps must therefore hold back its results until commit for the caller to be able to
// fall back on the exchange.
bool FloodReplay::run()
{
    if (!admits())
        return false;
    steps_->prepare();
    // Routers are seeded in index order, each seed finishing before the next begins; the first
    // failure ends the run.
    for (int m = 0; m < steps_->routers(); ++m)
        if (!steps_->seed(m))
            return false;
    steps_->commit();
    return true;
}

// Keeps one sender record for each edge, made on first use and shared by later calls, so the
// port's address is read once. The edge must be a valid index into held_, which is not checked
// here.
const std::shared_ptr<IPConfig>& FloodReplay::SentAs::of(int edge, IPProtocol& sender, const NodeInterface* port)
{
    std::shared_ptr<IPConfig>& held = held_[std::size_t(edge)];
    // A port with sub-interfaces sends as its first one, as the exchange has it.
    if (!held) {
        const QList<SubInterface*> subs = port->getSubInterfaces();
        held = sender.sharedSender(subs.isEmpty() ? port->getIPConfig() : subs.first()->getIPConfig());
    }
    return held;
}

// Null stands for a null port as well as for one without a cable.
NodeInterface* FloodReplay::farEnd(NodeInterface* port)
{
    const auto& cable = port ? port->getConnection() : nullptr;
    return cable ? cable->getOtherEnd(port->getNode()) : nullptr;
}

// Both address and mask are needed; a secondary address does not count.
bool FloodReplay::addressed(const NodeInterface* port)
{
    return port->getIPConfig().getIPAddress() && port->getIPConfig().getSubnetMask();
}

// The mask is compared before the address is looked at, and both texts can appear: if the sender
// has a mask and the port has neither address nor mask, "notsamesub" comes first and
// "missingipadd" second. A sender without a mask skips the comparison.
QStringList FloodReplay::bareRefusal(const NodeInterface* sender, const NodeInterface* port)
{
    auto& texts = NetworkResources::getInstance();
    QStringList out;
    const auto& mask = sender->getIPConfig().getSubnetMask();
    if (mask && port->getIPConfig().getSubnetMask() != mask)
        out << texts.get(QStringLiteral("notsamesub"));
    if (!port->getIPConfig().getIPAddress())
        out << texts.get(QStringLiteral("missingipadd"));
    return out;
}

// An empty list means the update is taken in. Masks are compared only when the far port lacks its
// address or mask, so two addressed ports with different masks are not refused here. A port both
// bare and shut gives the address texts first, then the shut one.
QStringList FloodReplay::arrivalRefusal(const NodeInterface* sender, const NodeInterface* far)
{
    QStringList out = addressed(far) ? QStringList() : bareRefusal(sender, far);
    if (far->isShutDown())
        out << shutText(*far);
    return out;
}

QString FloodReplay::shutText(const NodeInterface& port)
{
    return NetworkResources::getInstance().getFormattedString(QStringLiteral("intshutdown"), QVariantList{port.getName()});
}

// Gives a general text, then one naming the port's router; S0/0 has a wording of its own, and
// other ports share the second.
QStringList FloodReplay::noClockTexts(const SerialInterface& port)
{
    auto& texts = NetworkResources::getInstance();
    return {texts.get(QStringLiteral("noclockrate")),
            texts.getFormattedString(port.getName() == QLatin1String("S0/0") ? QStringLiteral("noclockrate1")
                                                                            : QStringLiteral("noclockrate2"),
                                     QVariantList{port.getNode() ? port.getNode()->getName() : QString()})};
}

bool FloodReplay::holdsSecondaryAddress(const Router& router)
{
    for (const NodeInterface* port : router.getInterfaces())
        if (port && port->getSecondaryIPConfig().getIPAddress())
            return true;
    return false;
}

// A router without OSPF processes is quiet too. An entry that is null or no OspfProtocol fails the
// cast and makes the answer false.
bool FloodReplay::ospfQuiet(Router& router)
{
    for (const auto& [number, process] : router.getOspfProtocols()) {
        const auto* ospf = dynamic_cast<const OspfProtocol*>(process.get());
        if (!ospf || !ospf->getVirtualLinks().isEmpty() || !ospf->getRanges().isEmpty())
            return false;
    }
    return true;
}

// True when a copy of the sender's link-state records would add nothing to the receiver's
// database. A border router, or one with virtual links or ranges, is turned down without comparing
// any records.
bool FloodReplay::ospfMergesNothing(Router& from, Router& filteredFor, Router& into, NodeInterface* arrival)
{
    if (into.isOspfBorderRouter() || !ospfQuiet(into))
        return false;
    LsaDatabase* own = from.getOspfLsaDb();
    LsaDatabase* theirs = into.getOspfLsaDb();
    const NodeInterface* credited = SerialInterface::frameDestination(arrival);
    // Without both databases, or when the frame cannot be credited to a router, there is nothing
    // to merge.
    if (!own || !theirs || !credited || !dynamic_cast<const Router*>(credited->getNode()))
        return true;
    for (qint64 area : from.ospfAreaList()) {
        // Areas whose records would not be handed over are left out: those filteredFor does not
        // have, those on which the two disagree about being a stub, and those totally stubby at
        // either end.
        if (!filteredFor.hasOspfArea(area) || !from.agreesOnOspfStubArea(filteredFor, area) || own->isAreaTotallyStub(area)
            || theirs->isAreaTotallyStub(area))
            continue;
        if (!holdsAllLinks(theirs->getArea(area), own->getArea(area)))
            return false;
    }
    return true;
}

// Counts peers, not areas: a router in areas 0 and 1 facing a peer in both still counts one copy
// for it. A switch that reports no reached routers gives 0.
int FloodReplay::ospfCopiesInto(Router& router, Switch& sw, NodeInterface* in)
{
    const Router::OspfAreaList areas = router.ospfAreaList();
    int copies = 0;
    if (const std::optional<QList<Node*>> reached = sw.getConnectedRouters2(in))
        for (const Node* node : *reached) {
            const auto* peer = dynamic_cast<const Router*>(node);
            if (peer && peer->isOspfRunning()
                && std::any_of(areas.cbegin(), areas.cend(), [peer](qint64 area) { return peer->hasOspfArea(area); }))
                ++copies;
        }
    return copies;
}

// Tells whether held already contains every router and summary link of given, with equal contents.
// A record type absent from held fails even if given lacks it as well.
bool FloodReplay::holdsAllLinks(const LsaDatabase::AreaRecord& held, const LsaDatabase::AreaRecord& given)
{
    for (int type : {LsaDatabase::RLA, LsaDatabase::SLA}) {
        const auto into = held.constFind(type);
        if (into == held.cend())
            return false;
        const auto from = given.constFind(type);
        // Maps sharing their storage are equal, which spares the comparison link by link.
        if (from == given.cend() || from->isSharedWith(*into))
            continue;
        // Three links cannot all be among two, so a larger map fails without a lookup.
        if (from->size() > into->size())
            return false;
        for (auto it = from->cbegin(); it != from->cend(); ++it)
            if (const auto at = into->constFind(it.key()); at == into->cend() || !(at.value() == it.value()))
                return false;
    }
    return true;
}

// Two ends that are not serial never refuse, while one serial end facing another kind does. Frame
// relay always counts as refused here; framedStraight judges it separately. Only a is asked about
// CHAP, so the sending port must come first.
bool FloodReplay::serialRefuses(NodeInterface* a, NodeInterface* b)
{
    auto* sa = dynamic_cast<SerialInterface*>(a);
    auto* sb = dynamic_cast<SerialInterface*>(b);
    if (!sa && !sb)
        return false;
    // A clocking end without a clock rate refuses what arrives before anything
    // else; a far end being cabled has no connection of its own yet.
    const bool farWithoutClock = sb && sb->getConnection() && sb->getConnection()->getClockingInterface() == sb
        && sb->getClockRate() == 0;
    return !sa || !sb || sa->getEncapsulationProtocol() != sb->getEncapsulationProtocol() || sa->isFrameRelay()
        || sb->isFrameRelay() || farWithoutClock || !sa->chapAuthenticates();
}

namespace {

// Only the end that clocks the cable can lack a clock rate; an uncabled port or the other end is
// never clockless.
bool clockless(const SerialInterface& port)
{
    return port.getConnection() && port.getConnection()->getClockingInterface() == &port && port.getClockRate() == 0;
}

// Both ends of one whole cable.
bool cabledTogether(const NodeInterface* a, const NodeInterface* b)
{
    // Each end must name the other and both must hold the same cable object, so a cable with one
    // end still unset fails.
    const auto& cable = a->getConnection();
    return cable && cable->getDestinationInterface() && cable->getSourceInterface() && a->getOtherEnd() == b
        && b->getOtherEnd() == a && b->getConnection() == cable;
}

// A router that looks at no update passing through its ports: no routing
// process of any kind runs, none of a kind the ports could be passive for
// is there.
bool routesNothing(Node* node)
{
    // A node that is no router, or a router without a running configuration, does not qualify.
    auto* router = node && node->isRouter() ? dynamic_cast<Router*>(node) : nullptr;
    const Config* config = router ? router->getRunningConfig() : nullptr;
    if (!config)
        return false;
    for (QLatin1String flag : {Node::IS_RIP_RUNNING, Node::IS_RIP2_RUNNING, Node::IS_IGRP_RUNNING,
                               Node::IS_EIGRP_RUNNING, Node::IS_OSPF_RUNNING, Node::IS_ISIS_RUNNING})
        if (config->getBoolean(flag))
            return false;
    const auto none = [](const Config::ProtocolMap* map) { return !map || map->empty(); };
    if (!none(config->findIgrpProtocols()) || !none(config->findEigrpProtocols()) || !none(config->findOspfProtocols()))
        return false;
    // The RIP and IS-IS processes a router keeps from the start.
    for (const NodeInterface* port : router->getInterfaces())
        for (IPProtocol* process : {config->getRipProtocol(), config->getIsisProtocol()})
            if (process && port->isPassive(process))
                return false;
    return true;
}

}  // namespace

// No value means either that nothing refuses or that the pair is not judged here: ends that are
// not serial, not properly cabled or switching. Alike-framed frame relay gets only the CHAP check
// and is left to framedRefusal for the rest. The number is 0 for what the sending end refuses and
// 1 for a far end without its clock rate.
std::optional<FloodReplay::SerialRefusal> FloodReplay::serialRefusal(NodeInterface* port, NodeInterface* far)
{
    auto* own = dynamic_cast<SerialInterface*>(port);
    auto* end = dynamic_cast<SerialInterface*>(far);
    if (!own || !end || !cabledTogether(port, far) || end->isSwitching())
        return std::nullopt;
    auto& texts = NetworkResources::getInstance();
    if (own->getEncapsulationProtocol() != end->getEncapsulationProtocol())
        return SerialRefusal{0, {texts.getFormattedString(QStringLiteral("encapsdontmatch"), QVariantList{far->getName()})}};
    if (!own->chapAuthenticates())
        return SerialRefusal{0, {texts.getFormattedString(QStringLiteral("chapfailed"), QVariantList{port->getName()})}};
    if (own->isFrameRelay() || !clockless(*end))
        return std::nullopt;
    return SerialRefusal{1, noClockTexts(*end)};
}

namespace {

// The two frame-relay ends of a cable straight between routers, framed alike.
std::pair<SerialInterface*, SerialInterface*> straightFrame(NodeInterface* port, NodeInterface* far)
{
    // Both pointers are set or both are null, so callers need to test only the first.
    auto* own = dynamic_cast<SerialInterface*>(port);
    auto* end = dynamic_cast<SerialInterface*>(far);
    if (!own || !end || !own->isFrameRelay() || own->getEncapsulationProtocol() != end->getEncapsulationProtocol()
        || own->isSwitching() || end->isSwitching() || !cabledTogether(port, far))
        return {nullptr, nullptr};
    return {own, end};
}

// SerialInterface::transmitPacket's refusal of a frame without a DLCI to go on.
std::optional<QStringList> noDlci(const SerialInterface& own)
{
    // Only this framing needs a DLCI. The port must be cabled, as its connection is used
    // unchecked; straightFrame has made sure of that for both callers.
    if (own.getEncapsulationProtocol() != SerialInterface::ENCAPSULATION_FRAME)
        return std::nullopt;
    const auto* source = dynamic_cast<const SerialInterface*>(own.getConnection()->getSourceInterface());
    // The port needs a DLCI of its own, and so does the cable's source end if it is a serial port
    // that is not switching. When the port is itself the source, the two conditions are one.
    if (!own.getDlcisAndSubs().empty() && (!source || !source->getDlcisAndSubs().empty() || source->isSwitching()))
        return std::nullopt;
    return QStringList{NetworkResources::getInstance().getFormattedString(
        QStringLiteral("nodlci"), QVariantList{own.getName(), source ? source->getName() : QString()})};
}

}  // namespace

// True exactly where straightFrame accepts the pair and framedRefusal finds nothing; a check added
// to one belongs in the other.
bool FloodReplay::framedStraight(NodeInterface* port, NodeInterface* far)
{
    const auto [own, end] = straightFrame(port, far);
    return own && !noDlci(*own) && !clockless(*end);
}

// No value alone does not mean that the cable carries the update, since a pair that is not
// straight frame relay gets the same answer.
std::optional<FloodReplay::SerialRefusal> FloodReplay::framedRefusal(NodeInterface* port, NodeInterface* far)
{
    const auto [own, end] = straightFrame(port, far);
    if (!own)
        return std::nullopt;
    if (std::optional<QStringList> texts = noDlci(*own))
        return SerialRefusal{0, std::move(*texts)};
    if (clockless(*end))
        return SerialRefusal{1, noClockTexts(*end)};
    return std::nullopt;
}

// Follows the PVC of the port's first DLCI through one switch. There are three outcomes: no value
// when the setup is not one this can follow, a way with a refusal when the update stops somewhere,
// and a way without one when it gets to the far router.
std::optional<FloodReplay::FrameWay> FloodReplay::frameWay(NodeInterface* port)
{
    auto* own = dynamic_cast<SerialInterface*>(port);
    auto* in = dynamic_cast<SerialInterface*>(farEnd(port));
    if (!own || !in || !in->isSwitching() || !own->isFrameRelay() || own->isSwitching() || !cabledTogether(port, in))
        return std::nullopt;
    Node* node = in->getNode();
    if (!routesNothing(node) || !in->getSubInterfaces().isEmpty() || in->getSTPState() != 1)
        return std::nullopt;
    FrameWay way;
    way.in = in;
    // For example, first DLCI 102 with a route to S0/1 and outgoing DLCI 201 makes S0/1 the way
    // out and the port cabled to it the far end.
    const std::optional<int> first = own->firstDlci();
    const auto route = first ? in->getFrameRoute(*first) : std::nullopt;
    auto* out = route ? dynamic_cast<SerialInterface*>(node->getInterface(route->getOutgoingPortName())) : nullptr;
    auto* far = out ? dynamic_cast<SerialInterface*>(out->getOtherEnd()) : nullptr;
    // A missing outgoing port is not given up here: it becomes a refusal further down, once the
    // earlier checks have had their turn.
    if (out) {
        // A second switch on the way, or a far end the update would not reach as a router's port.
        if (!far || !cabledTogether(out, far) || !out->isSwitching() || !out->isFrameRelay() || far->isSwitching()
            || !far->getNode() || !far->getNode()->isRouter() || !out->getSubInterfaces().isEmpty())
            return std::nullopt;
        way.out = out;
        way.far = far;
    }
    auto& texts = NetworkResources::getInstance();
    // The checks in the order the frames meet them.
    const auto stop = [&way](int reached, QStringList refusal) {
        // The number grows from 0 to 3 with how far the frame got: stopped at the sending port,
        // before the switch's port took it, within the switch, or past its outgoing checks.
        way.reached = reached;
        way.refusal = std::move(refusal);
        return std::optional<FrameWay>(way);
    };
    if (own->getEncapsulationProtocol() != in->getEncapsulationProtocol())
        return stop(0, {texts.getFormattedString(QStringLiteral("encapsdontmatch"), QVariantList{in->getName()})});
    if (own->getEncapsulationProtocol() == SerialInterface::ENCAPSULATION_FRAME && own->getDlcisAndSubs().empty()) {
        const NodeInterface* source = port->getConnection()->getSourceInterface();
        return stop(0, {texts.getFormattedString(QStringLiteral("nodlci"), QVariantList{port->getName(), source->getName()})});
    }
    // Without a DLCI the frame is no switching's: the switch would take the update itself.
    if (!first)
        return std::nullopt;
    // A port without its address or mask sends an update out and no further;
    // one with sub-interfaces sends as its first, unchecked.
    if (own->getSubInterfaces().isEmpty() && !addressed(port)) {
        QStringList missing;
        for (bool without : {!port->getIPConfig().getIPAddress(), !port->getIPConfig().getSubnetMask()})
            if (without)
                missing << texts.get(QStringLiteral("sleuthixnoinfomsg"));
        return stop(1, missing);
    }
    if (clockless(*in))
        return stop(1, noClockTexts(*in));
    if (in->isShutDown())
        return stop(2, {shutText(*in)});
    // The switch's incoming port must be the DCE end, which is tested before the route is looked
    // at.
    if (in->getFrameInterfaceType() != SerialInterface::FRAME_INTF_TYPE_DCE)
        return stop(2, {texts.get(QStringLiteral("noframerelaydce"))});
    if (!out)
        return stop(2, {texts.get(QStringLiteral("badFrameSwitching"))});
    if (clockless(*out))
        return stop(2, noClockTexts(*out));
    if (out->getEncapsulationProtocol() != far->getEncapsulationProtocol())
        return stop(2, {texts.getFormattedString(QStringLiteral("encapsdontmatch"), QVariantList{far->getName()})});
    // A switching source end passes, so this refuses only when the far router's port is the
    // cable's source and has no DLCI.
    if (out->getEncapsulationProtocol() == SerialInterface::ENCAPSULATION_FRAME) {
        const auto* source = dynamic_cast<const SerialInterface*>(out->getConnection()->getSourceInterface());
        if (source && source->getDlcisAndSubs().empty() && !source->isSwitching())
            return stop(2, {texts.getFormattedString(QStringLiteral("nodlci"), QVariantList{out->getName(), source->getName()})});
    }
    if (out->isShutDown())
        return stop(3, {shutText(*out)});
    if (clockless(*far))
        return stop(3, noClockTexts(*far));
    const int dlci = route->getOutgoingDlci();
    // This is a note and not a stop: the way stays complete. With outgoing DLCI 201 the text is
    // set only if neither the far port nor the switch's outgoing port lists 201.
    if (!far->getDlcisAndSubs().count(dlci) && !out->getDlcisAndSubs().count(dlci))
        way.wrongDlci = texts.getFormattedString(QStringLiteral("dlcinotsame"),
                                                 QVariantList{far->getNode()->getName() + QStringLiteral(" and Router ")
                                                              + node->getName()});
    return way;
}

// Appends RIP, then EIGRP, then IGRP, with the processes of one protocol in the order of their
// map. That is the turn in which they take an update, so it must not be rearranged. Processes
// whose protocol is not running are left out, and what out already holds stays.
void FloodReplay::appendDistanceVectorProcesses(Router& router, std::vector<IPProtocol*>& out)
{
    if (router.isRIPRunning() || router.isRIP2Running())
        if (IPProtocol* rip = router.getRipProtocol())
            out.push_back(rip);
    for (auto [running, processes] : {std::pair{router.isEigrpRunning(), &router.getEigrpProtocols()},
                                      std::pair{router.isIgrpRunning(), &router.getIgrpProtocols()}})
        if (running)
            for (const auto& [number, process] : *processes)
                if (process)
                    out.push_back(process.get());
}

// The two RIP versions have separate flags, so with one of them as own, the other set counts as
// another protocol.
bool FloodReplay::runsAnotherProtocol(const Config& config, QLatin1String own)
{
    for (QLatin1String flag : {Node::IS_RIP_RUNNING, Node::IS_RIP2_RUNNING, Node::IS_IGRP_RUNNING,
                               Node::IS_EIGRP_RUNNING, Node::IS_OSPF_RUNNING, Node::IS_ISIS_RUNNING})
        if (flag != own && config.getBoolean(flag))
            return true;
    return false;
}

// Has three answers: a router that runs the protocol, a null pointer for a node that plays no part
// in it, and no value for one that rules the replay out. Callers must test the optional before the
// pointer.
std::optional<Router*> FloodReplay::routerOf(Node* node, bool (Router::*running)() const, QLatin1String own)
{
    if (node->getModel() == NodeModel::Confluo)
        return std::nullopt;
    auto* router = node->isRouter() ? dynamic_cast<Router*>(node) : nullptr;
    if (!router || !(router->*running)())
        return nullptr;
    const Config* config = router->getRunningConfig();
    if (!config || runsAnotherProtocol(*config, own))
        return std::nullopt;
    return router;
}

void FloodReplay::recordSender(IPProtocol& process, const std::shared_ptr<IPConfig>& sender)
{
    process.recordSender(sender);
}

std::shared_ptr<IPConfig> FloodReplay::sharedSender(IPProtocol& process, const IPConfig& config)
{
    return process.sharedSender(config);
}

namespace {

// The chunks between runs (UI thread only; one per thread all the same).
thread_local PortReportRun spareEvents;
// 96 chunks of 64 Ki reports, 48 MiB: a 400-router flood's run; a larger run's
// further chunks are let go.
constexpr std::size_t kSpareChunks = 96;

}  // namespace

// Hands the spare chunks to the caller, who passes them back through keepEventBuffer when done so
// that the next run can use them again.
FloodReplay::Events FloodReplay::eventBuffer()
{
    Events events = std::move(spareEvents);
    events.clear();
    return events;
}

// The larger buffer wins: one of 4 chunks is dropped when the spare has 10. A larger one is cut
// down to kSpareChunks before it is kept.
void FloodReplay::keepEventBuffer(Events&& events)
{
    if (events.chunkCount() <= spareEvents.chunkCount())
        return;
    events.clear(kSpareChunks);
    spareEvents = std::move(events);
}

// Only notes the time, as if the process had scanned its table at now; scanForDeadRoutes does the
// actual removal. A process without a router is left unmarked.
void FloodReplay::noteAgeScan(IPProtocol& process, qint64 now)
{
    if (process.router_)
        process.lastDeadScan_ = now;
}

void FloodReplay::scanForDeadRoutes(IPProtocol& process)
{
    process.removeDeadRoutes();
}

bool FloodReplay::advertisesOnItsTimer(const IPProtocol& process, const IPRoute& route)
{
    return process.advertisesOnItsTimer(route);
}

// Changes nothing and stops at the first dead route; empty entries are passed over.
bool FloodReplay::agesOut(const RoutingTable& table, qint64 now)
{
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (*it && IPProtocol::isDead(**it, now))
            return true;
    return false;
}

bool FloodReplay::agesOut(const IPRoute& route, qint64 now)
{
    return IPProtocol::isDead(route, now);
}

void FloodReplay::makeNull0(IPProtocol& process)
{
    process.getNull0();
}

NodeInterface* FloodReplay::null0Of(IPProtocol& process)
{
    return process.getNull0();
}

bool FloodReplay::ownMajorSummary(const IPProtocol& process, const IPRoute& route)
{
    return process.isMajorNetworkSummaryOfOwn(route);
}

// The sender is taken from the port's own configuration, not from a first sub-interface as in
// SentAs::of.
std::shared_ptr<IPRoute> FloodReplay::autoSummary(IPProtocol& process, const Address& destination,
                                                std::optional<int> eigrpAs, const NodeInterface* port)
{
    auto summary = process.classfulSummary(destination, eigrpAs);
    summary->setSender(process.sharedSender(port->getIPConfig()));
    return summary;
}

// Builds the same Null0 route as EigrpProtocol::holdSummary but does not enter it. The caller has
// to decide whether the table has room for it, and the two must be kept alike.
std::shared_ptr<IPRoute> FloodReplay::heldSummary(IPProtocol& process, const Address& address, const Address& mask,
                                                 int as)
{
    auto held = std::make_shared<IPRoute>(address, mask, std::nullopt, process.getNull0()->getRouteMap());
    held->setSummary(true);
    held->markEigrp(as);
    return held;
}

bool FloodReplay::plainCable(NodeInterface* port, NodeInterface* far)
{
    // Every check a sent and a received update meets must pass.
    const auto& cable = port->getConnection();
    // The cable is used without a null test, so the port must be connected. Whether the far port
    // is shut is not looked at here; arrivalRefusal reports that.
    return cable->getDestinationInterface() && cable->getSourceInterface() && port->getOtherEnd() == far
        && port->getSubInterfaces().isEmpty() && addressed(port) && !port->isSwitching() && !serialRefuses(port, far)
        && far->getSubInterfaces().isEmpty() && addressed(far) && far->getSTPState() == 1 && !far->isSwitching();
}

// Looser than plainCable in two ways: the far port may lack its address or mask, and straight
// frame relay that carries frames is accepted. The update then gets to the port, where
// arrivalRefusal may still turn it down.
bool FloodReplay::cableReaches(NodeInterface* port, NodeInterface* far)
{
    const auto& cable = port->getConnection();
    return cable->getDestinationInterface() && cable->getSourceInterface() && port->getOtherEnd() == far
        && port->getSubInterfaces().isEmpty() && addressed(port) && !port->isSwitching()
        && (!serialRefuses(port, far) || framedStraight(port, far))
        && far->getSubInterfaces().isEmpty() && far->getSTPState() == 1 && !far->isSwitching();
}

bool FloodReplay::heldThrough(const IPRoute& route, const NodeInterface* port)
{
    return IPProtocol::heldThrough(route, port);
}

// One packet of the given type and one time serve all the events; without listeners not even the
// packet is made.
void FloodReplay::fire(Network& network, const Events& events, const QString& packetType)
{
    if (!network.hasPacketListeners())
        return;
    Packet update(packetType);
    // The exchange the replay stands for takes no measurable time: one reading of the clock.
    network.firePacketUpdates(events, update, Clock::currentTimeMillis());
}

}  // namespace kv
