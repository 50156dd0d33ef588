/*
 * Runs one OSPF process of a simulated router: it advertises the routing table, filters and
 * summarises each update for the neighbour it goes to, takes in neighbours' routes and link-state
 * records, and exchanges hellos that elect a designated router. An update leaves by way of
 * broadcastNetworks, filterRoutes, filterLinks and transmit, in that order; on arrival its routes
 * go through update and its records through updateLsaDb. The routing table, the link-state
 * database and the OSPF state belong to the router, not to the process. Many configuration changes
 * end by asking the network for a full refresh.
 */
#include "network/routing/OspfProtocol.h"

#include "network/Network.h"
#include "network/OperationNotSupportedError.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router.h"
#include "network/router/Router2600.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/RouteException.h"
#include "network/routing/RoutingClock.h"
#include "network/switch/Switch.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace kv {

// These texts serve twice, as the router's OSPF state and as the value a hello carries under
// OSPF_STATE, so both sides compare them letter for letter.
const QString OspfProtocol::DESIGNATED_ROUTER = QStringLiteral("DR");
const QString OspfProtocol::BACKUP_DESIGNATED_ROUTER = QStringLiteral("BDR");
const QString OspfProtocol::DESIGNATED_ROUTER_OTHER = QStringLiteral("DROTHER");
const QString OspfProtocol::OSPF_2WAY = QStringLiteral("2WAY");
const QString OspfProtocol::OSPF_INIT = QStringLiteral("INIT");
const QString OspfProtocol::WAITING = QStringLiteral("WAITING");
// From here on the texts are keys of a hello's data. Leaving a key out has a meaning too: a hello
// without HELLO_SENDING_PORT writes no receive line to the debug text.
const QString OspfProtocol::OSPF_STATE = QStringLiteral("OSPF_STATE");
const QString OspfProtocol::OSPF_PRIORITY = QStringLiteral("OSPF_PRIORITY");
const QString OspfProtocol::OSPF_NEIGHBORS = QStringLiteral("OSPF_NEIGHBORS");
const QString OspfProtocol::HELLO_SENDING_PORT = QStringLiteral("hello packet send port");
const QString OspfProtocol::HELLO_AREA_NUMBER = QStringLiteral("hello area number");
const QString OspfProtocol::HELLO_POINT_TO_POINT = QStringLiteral("hello point to point");
const QString OspfProtocol::HELLO_RECEIVING_PORT = QStringLiteral("hello receive port");
const QString OspfProtocol::HELLO_INTERVAL = QStringLiteral("OSPF Hello Interval");
const QString OspfProtocol::DEAD_INTERVAL = QStringLiteral("OSPF Dead Interval");
const QString OspfProtocol::HELLO_REFUSED = QStringLiteral("hello refused");

namespace {
// The packet data key of an update's route list; broadcastNetworks, filterRoutes and transmit all
// look it up.
const QString kRouterTable = QStringLiteral("routertable");

// Reads one interval, in seconds, from both Fast Ethernet ports and returns it in milliseconds
// where the two agree: 10 and 10 give 10000, while 10 and 5, a missing port or a missing router
// give the fallback.
int sameOrDefault(Router* router, int (NodeInterface::*get)() const, int fallbackMs)
{
    NodeInterface* f0 = router ? router->getInterface(QStringLiteral("F0/0")) : nullptr;
    NodeInterface* f1 = router ? router->getInterface(QStringLiteral("F0/1")) : nullptr;
    if (f0 && f1 && (f0->*get)() == (f1->*get)()) {
        // The product is made in 64 bits because a large interval would overflow an int. Zero,
        // negative values and anything over a day (86400000 ms) fall back as well.
        const qint64 ms = qint64((f0->*get)()) * 1000;
        if (ms > 0 && ms <= 86400000)
            return int(ms);
    }
    return fallbackMs;
}

// Writes a span of milliseconds as hh:mm:ss, dropping fractions of a second and wrapping the hours
// at 24: 25000 becomes 00:00:25. Division rounds toward zero, so an overdue span shows its sign in
// the field it reaches, -2500 as 00:00:-02.
QString countdown(qint64 r)
{
    auto two = [](qint64 v) {
        const QString digits = QString::number(v < 0 ? -v : v).rightJustified(2, QLatin1Char('0'));
        return v < 0 ? QLatin1Char('-') + digits : digits;
    };
    return two((r / 3600000) % 24) + QLatin1Char(':') + two((r % 3600000) / 60000) + QLatin1Char(':')
        + two((r % 60000) / 1000);
}

// Null both for a null port and for a port on a node that is no router, such as a switch, so
// callers need a single test.
Router* routerAt(NodeInterface* port)
{
    return port ? dynamic_cast<Router*>(port->getNode()) : nullptr;
}

// Where a hello goes: the address with every bit set from the mask's first zero
// bit at or after `start` (the class boundary) on; none when there is no such bit.
std::optional<Address> helloDestination(const Address& address, const Address& mask, int start)
{
    auto octets = [](const Address& a) {
        return std::array<int, 4>{a.getOct1(), a.getOct2(), a.getOct3(), a.getOct4()};
    };
    const auto a = octets(address);
    const auto m = octets(mask);
    // The arithmetic further down packs each octet into eight bits, which holds only for octets
    // from 0 to 255.
    const bool plain = std::all_of(a.begin(), a.end(), [](int o) { return o >= 0 && o <= 255; })
        && std::all_of(m.begin(), m.end(), [](int o) { return o >= 0 && o <= 255; });
    if (!plain) {
        // Octets out of range have bit strings of their own length: take them as they are.
        const qsizetype zero = Address::addressToBits(mask).indexOf(QLatin1Char('0'), start);
        if (zero < 0)
            return std::nullopt;
        return Address::bitsToAddress(Address::addressToBits(address).left(zero) + QString(32 - zero, QLatin1Char('1')));
    }
    const auto word = [](const std::array<int, 4>& o) {
        return (std::uint32_t(o[0]) << 24) | (std::uint32_t(o[1]) << 16) | (std::uint32_t(o[2]) << 8) | std::uint32_t(o[3]);
    };
    const std::uint32_t bits = word(m);
    for (int i = start; i < 32; ++i) {
        if (!(bits & (0x80000000u >> i))) {
            const std::uint32_t r = word(a) | (0xFFFFFFFFu >> i);
            return Address(int(r >> 24), int((r >> 16) & 255), int((r >> 8) & 255), int(r & 255));
        }
    }
    return std::nullopt;
}

// The router an update out of the port reaches: across a frame-relay switch,
// the one at the PVC's far end, as the update's frames travel.
NodeInterface* farEnd(NodeInterface* port)
{
    return SerialInterface::frameDestination(port);
}
}  // namespace

// The timer made by makeTimer serves the debug text alone; hellos, the wait before an election and
// the redistribution scan each have their own. The two intervals must be read before the timers
// that are built from them.
OspfProtocol::OspfProtocol(Router* router, int processId) : IPProtocol(router, processId)
{
    checkProcessNumber(processId);
    makeTimer(UPDATE_TIME_INTERVAL, [this] { flushDebug(); });
    helloInterval_ = sameOrDefault(router, &NodeInterface::getOspfHelloInterval, 10000);
    waitInterval_ = sameOrDefault(router, &NodeInterface::getOspfDeadInterval, 40000);
    helloTimer_ = std::make_unique<Timer>(helloInterval_, [this] { helloAction(); });
    waitTimer_ = std::make_unique<Timer>(waitInterval_, [this] { waitAction(); });
    redistributionTimer_ = std::make_unique<Timer>(REDISTRIBUTION_SCAN_INTERVAL, [this] { scanRedistribution(); });
}

// The copy goes through the constructor, so its timers call the copy and not this object. A
// setting that cloneProtocol does not handle needs its own line here, or the process that
// addNetwork registers would lose it.
std::unique_ptr<IPProtocol> OspfProtocol::clone() const
{
    auto copy = std::make_unique<OspfProtocol>(getRouter(), getProcessId());
    cloneProtocol(*copy);
    // A startup copy keeps every setting of the process; its timers stay off.
    copy->ranges_ = ranges_;
    copy->virtualLinks_ = virtualLinks_;
    copy->areaAuthentications_ = areaAuthentications_;
    return copy;
}

// Processes are ordered by number, and equal numbers give 0; null or a process of another kind
// gives -1.
int OspfProtocol::compareTo(const IPProtocol* other) const
{
    if (!other || other->getKind() != getKind())
        return -1;
    return getProcessId() - other->getProcessId();
}

std::optional<Packet> OspfProtocol::makeNetworksPacket() const
{
    return Packet(Packet::OSPF_UPDATE);
}

// A router without an id goes by the zero address, so the text can still serve as a candidate's
// key in an election.
QString OspfProtocol::ownId() const
{
    const auto id = getRouter() ? getRouter()->getRouterId() : std::nullopt;
    return id ? id->toString() : Address::ZERO_ADDRESS.toString();
}

void OspfProtocol::requestOspfUpdates() const
{
    if (getRouter() && getRouter()->getNetwork())
        getRouter()->getNetwork()->requestOspfUpdates();
}

// ---- configuration ----

void OspfProtocol::addNetwork(const Address&)
{
    // OSPF needs a wildcard and an area with each network, which a bare address cannot give; the
    // overloads taking an OspfNetwork do the work.
    throw OperationNotSupportedError(QStringLiteral("Method: addNetwork(Address aNetwork) not applicable."));
}

void OspfProtocol::removeNetwork(const Address&)
{
    throw OperationNotSupportedError(QStringLiteral("Method: removeNetwork(Address aNetwork) not applicable."));
}

RouteList OspfProtocol::buildAdvertisedRoutes(const Address&)
{
    throw OperationNotSupportedError(QStringLiteral("Method: buildAdvertisedRoutes(Address aNetwork) not applicable."));
}

void OspfProtocol::addNetwork(const OspfNetwork& statement)
{
    // Takes a statement into the running process and starts what depends on it: the advertisement,
    // a refresh of the network, the redistribution watch and, on a router with area 0, hellos and
    // the wait before an election.
    Router* r = getRouter();
    if (!r)
        return;
    // The registered process is the one that runs; a fresh object registers a copy of itself.
    if (r->findOspfProtocol(getProcessId()) != this) {
        // The clone is registered before the lookup, and the call is repeated on the registered
        // object. There the test above is false, so the recursion ends after one step, and this
        // object stores no statement itself.
        if (!r->hasOspfProtocol(getProcessId()))
            r->addOspfProtocol(clone());
        if (auto* registered = dynamic_cast<OspfProtocol*>(r->findOspfProtocol(getProcessId())))
            registered->addNetwork(statement);
        return;
    }
    addNetworkStatement(statement.getKey(),
                        NetworkStatement{statement.networkNumber, statement.wildcardMask, statement.areaNumber});
    // The running flag must be up before the routes are built, since buildAdvertisedRoutes returns
    // an empty list while OSPF is off. The statement is stored earlier still because the coverage
    // checks read the stored ones.
    r->setOspfRunning(true);
    const RouteList routes = buildAdvertisedRoutes(statement);
    if (!routes.isEmpty())
        broadcastNetworks(routes, nullptr);
    // Where the table holds nothing the process advertises (a lab typed
    // process first: no port addressed yet) and no other protocol runs, the
    // statement covers no port that could send or hear an update: it changes
    // no table, and the port that brings it to life refreshes the network.
    if (!routes.isEmpty() || !r->runsNothingBut(RoutingProtocol::Ospf))
        requestOspfUpdates();
    watchRedistribution();
    // The hellos go out before the timers start: sending one on a shared segment gives a router
    // without a state its WAITING state, and without a state peerInitialization elects nobody.
    if (r->hasOspfArea(0)) {
        sendHellos();
        startHelloTimer();
        startWaitTimer();
    }
}

void OspfProtocol::removeNetwork(const OspfNetwork& statement)
{
    // The key holds network and wildcard but no area, so the statement goes whatever area the
    // argument names. OSPF stays on while the router still reports an area.
    getNetworks().remove(statement.getKey());
    Router* r = getRouter();
    if (r && !r->getOspfAreas())
        r->setOspfRunning(false);
}

void OspfProtocol::addRange(const OspfNetwork& range)
{
    // Ranges are kept by area number, which is how inRange finds the one to apply.
    ranges_.insert(range.areaNumber, range);
    // The range's summary link replaces those of the networks it covers: every
    // database is rebuilt, as for a new stub area.
    if (getRouter() && getRouter()->getNetwork())
        getRouter()->getNetwork()->removeOspfLsas(range.areaNumber);
    requestOspfUpdates();
}

void OspfProtocol::removeRange(const OspfNetwork& range)
{
    ranges_.remove(range.areaNumber);
    if (getRouter() && getRouter()->getNetwork())
        getRouter()->getNetwork()->requestOspfUpdates(range.networkNumber);
}

void OspfProtocol::addVirtualLink(qint64 area, const std::optional<Address>& routerId)
{
    if (!routerId)
        return;
    // The key pairs the area with the text of the router id, so one area can hold several links.
    // filterLinks and updateVirtualLinks read just the first entry in key order.
    virtualLinks_.insert({area, routerId->toString()}, *routerId);
    requestOspfUpdates();
}

void OspfProtocol::removeVirtualLink(qint64 area, const Address& routerId)
{
    virtualLinks_.remove({area, routerId.toString()});
    requestOspfUpdates();
}

void OspfProtocol::addAreaAuthentication(qint64 area)
{
    // The area joins the set before the table is checked: the check drops OSPF routes whose area
    // is not authenticated, and would otherwise drop those of the area being added. What is left
    // is then advertised, the network refreshed and the election started over.
    areaAuthentications_.insert(area);
    if (getRouter())
        checkAreaAuthentication(getRouter()->getRoutingTable().values());
    broadcastNetworks();
    requestOspfUpdates();
    restartElections();
}

void OspfProtocol::removeAreaAuthentication(qint64 area)
{
    areaAuthentications_.erase(area);
    broadcastNetworks();
    requestOspfUpdates();
    restartElections();
}

void OspfProtocol::restartElections() const
{
    // The neighbours that authentication now refuses, or lets in, are found again.
    Router* r = getRouter();
    // A router with OSPF off or without area 0 takes no part in elections, so nothing restarts for
    // it.
    if (r && r->getNetwork() && r->isOspfRunning() && r->hasOspfArea(0))
        r->getNetwork()->startOspfElectionProcess();
}

void OspfProtocol::setDefaultInfoOriginate(bool on)
{
    // The flag decides in buildAdvertisedRoutes whether a default route goes out, and in
    // redistributedRoutes whether its coming and going counts as a change.
    setDefaultInformationOriginateFlag(on);
    requestOspfUpdates();
}

QMap<QString, OspfNetwork> OspfProtocol::getNetworks(qint64 area) const
{
    QMap<QString, OspfNetwork> out;
    const NetworkMap& all = IPProtocol::getNetworks();
    for (auto it = all.cbegin(); it != all.cend(); ++it)
        if (it->area == area)
            out.insert(it.key(), OspfNetwork{it->network, it->wildcard.value_or(Address::ZERO_ADDRESS), it->area});
    return out;
}

QList<OspfNetwork> OspfProtocol::getOspfNetworks() const
{
    return IPProtocol::getOspfNetworks();
}

QStringList OspfProtocol::getAreaAuthentications() const
{
    QStringList out;
    for (qint64 area : areaAuthentications_)
        out << QString::number(area);
    return out;
}

// ---- areas ----

// Both walk the statements in place: they are asked per route of every update.
qint64 OspfProtocol::getAreaNumber(NodeInterface* port) const
{
    // The first statement, in the order the map holds them, that takes in the port's address
    // decides, so a port under overlapping statements still has one area. A null port, one without
    // an address and one that no statement covers give -1, the mark for no area.
    const auto& address = port ? port->getIPConfig().getIPAddress() : std::nullopt;
    if (!address)
        return -1;
    for (const NetworkStatement& n : IPProtocol::getNetworks())
        if (address->matches(n.network, n.wildcard.value_or(Address::ZERO_ADDRESS)))
            return n.area;
    return -1;
}

qint64 OspfProtocol::areaOfAddress(const Address& address) const
{
    // filterRoutes and checkAreaAuthentication ask this for a route's destination network. Again
    // the first matching statement decides, and -1 means that none covers it.
    for (const NetworkStatement& n : IPProtocol::getNetworks())
        if (n.network.matches(address, n.wildcard.value_or(Address::ZERO_ADDRESS)))
            return n.area;
    return -1;
}

qint64 OspfProtocol::getAreaNumber(const QString& key) const
{
    for (auto it = virtualLinks_.cbegin(); it != virtualLinks_.cend(); ++it)
        if (QString::number(it.key().first) + it.key().second == key)
            return it.key().first;
    return -1;
}

// ---- advertisement ----

RouteList OspfProtocol::buildAdvertisedRoutes(const OspfNetwork& statement)
{
    // Builds what one statement advertises: a clone of each table route that may go out, marked
    // for the statement's area, so the table's own entries stay unchanged. As a side effect it
    // records the router's own links in the link-state database, even where the returned list
    // stays empty because the router does not have the statement's area.
    RouteList out;
    Router* r = getRouter();
    if (!r || !r->isOspfRunning())
        return out;
    const QList<qint64> areas = r->getOspfAreas().value_or(QList<qint64>());
    const Config::RoutingTable table = r->getRoutingTable();
    for (const auto& route : table) {
        if (!route || (route->isDefault() && !isDefaultInfoOriginate()))
            continue;
        // A connected network no statement covers stays out: it would need
        // redistribution. What other protocols brought in still goes out.
        if (isUncoveredConnected(*route))
            continue;
        if (areas.contains(statement.areaNumber)) {
            auto copy = route->clone();
            // The advertising router is the next hop of what it announces: a
            // static route's own gateway means nothing to the receivers.
            copy->clearNextHop();
            copy->markOspf(statement.areaNumber);
            // The router is noted as redistributor on a route that another protocol brought in.
            // The test reads the table's route, because the copy already carries the OSPF mark.
            if (route->isIpProtocol() && !route->isOspf())
                copy->addRedistributor(r);
            out << copy;
        }
        // The table's own route goes in rather than the copy, since ownLink recognises a connected
        // network by its direct distance and its ports.
        buildLsaDB(*route, statement.areaNumber);
    }
    return out;
}

bool OspfProtocol::isUncoveredConnected(const IPRoute& route) const
{
    // Tells whether a connected network has to stay out of the updates. Only a route with the
    // direct distance, no next hop and at least one port is a candidate; the others are not held
    // back here.
    const auto& ports = route.getInterfaces();
    if (route.getAdministrativeDistance() != IPRoute::DIRECT_AD || route.getNextHop() || !ports || ports->isEmpty())
        return false;
    // A statement covers an address where every bit its wildcard does not
    // free is equal (0.0.1.255 takes two /24s).
    const auto bits = [](const Address& a) {
        return (quint32(a.getOct1()) << 24) | (quint32(a.getOct2()) << 16) | (quint32(a.getOct3()) << 8)
            | quint32(a.getOct4());
    };
    const auto covered = [&](const Address& address) {
        for (const NetworkStatement& n : IPProtocol::getNetworks()) {
            const quint32 fixed = ~bits(n.wildcard.value_or(Address::ZERO_ADDRESS));
            if ((bits(address) & fixed) == (bits(n.network) & fixed))
                return true;
        }
        return false;
    };
    // A network another protocol of the router runs on is passed on with
    // that protocol's routes, as this system passes routes between protocols.
    Router* r = getRouter();
    // Asks RIP, EIGRP and IGRP in turn whether they cover the port. A process map can be null, and
    // so can an entry in it, so both are tested before use.
    const auto otherRuns = [r](const NodeInterface* port) {
        if (!r)
            return false;
        if ((r->isRIPRunning() || r->isRIP2Running()) && r->getRipProtocol() && r->getRipProtocol()->coversPort(port))
            return true;
        for (const Config::ProtocolMap* processes :
             {r->getRunningConfig()->findEigrpProtocols(), r->getRunningConfig()->findIgrpProtocols()})
            if (processes)
                for (const auto& [as, process] : *processes)
                    if (process && process->coversPort(port))
                        return true;
        return false;
    };
    // One port that OSPF or another protocol covers is enough to let the network out; the result
    // is true when no port of the route is covered.
    for (NodeInterface* port : *ports) {
        if (getAreaNumber(port) >= 0 || otherRuns(port))
            return false;
        if (const auto& address = port ? port->getIPConfig().getIPAddress() : std::nullopt; address && covered(*address))
            return false;
    }
    return true;
}

std::optional<OspfProtocol::OwnLink> OspfProtocol::ownLink(const IPRoute& route, qint64 area,
                                                          const std::optional<Address>* knownId) const
{
    // Works out how a connected network of this router enters the database for an area, judging by
    // the route's first port. A caller that already holds the router id hands it in through
    // knownId; if that points at an empty optional, there is no id and so no link.
    Router* r = getRouter();
    const auto& ports = route.getInterfaces();
    if (!r || !ports || ports->isEmpty() || route.getAdministrativeDistance() != IPRoute::DIRECT_AD)
        return std::nullopt;
    NodeInterface* port = ports->first();
    const IPConfig& cfg = port ? port->getIPConfig() : IPConfig();
    const std::optional<Address> routerId = knownId ? *knownId : r->getRouterId();
    if (!port || !cfg.getIPAddress() || !routerId)
        return std::nullopt;
    const Address net = Address::getNetwork(*cfg.getIPAddress(), cfg.getSubnetMask());
    // A statement covers the port where it names the port's network, or
    // where its wildcard takes the port's address in (10.0.0.0 0.255.255.255
    // covers 10.1.2.1/24 as well): the port runs OSPF and has its link.
    bool covered = false;
    for (const OspfNetwork& n : getOspfNetworks())
        covered = covered || Address::getNetwork(n.networkNumber, cfg.getSubnetMask()) == net
            || cfg.getIPAddress()->matches(n.networkNumber, n.wildcardMask);
    if (!covered)
        return std::nullopt;
    const qint64 portArea = getAreaNumber(port);
    // The summary id is the port's network, or its bare address where it has no mask, and gives
    // way to the range of the port's own area where that covers it. The last field tells
    // buildLsaDB whether to write a router link or a summary link.
    return OwnLink{*cfg.getIPAddress(), inRange(cfg.getSubnetMask() ? net : *cfg.getIPAddress(), portArea), *routerId,
                   portArea == area};
}

Address OspfProtocol::inRange(const Address& network, qint64 area) const
{
    // A range keeps its mask where a statement keeps its wildcard.
    const auto range = ranges_.constFind(area);
    if (range != ranges_.cend() && Address::getNetwork(network, range->wildcardMask) == range->networkNumber)
        return range->networkNumber;
    return network;
}

void OspfProtocol::buildLsaDB(const IPRoute& route, qint64 area)
{
    Router* r = getRouter();
    LsaDatabase* db = r ? r->getOspfLsaDb() : nullptr;
    const std::optional<OwnLink> link = db ? ownLink(route, area) : std::nullopt;
    if (!link)
        return;
    if (link->inArea) {
        // In area 0 the link is filed under the port's address; in other areas it goes under the
        // router id, so there several ports of one router share an id.
        LsaDatabase::addLink(db->getRouterLinks(area), area == 0 ? link->address : link->routerId, link->routerId);
    } else if (r->isOspfBorderRouter()) {
        LsaDatabase::LinkMap& summaries = db->getSummaryLinks(area);
        const auto held = summaries.constFind(link->summaryId);
        // An entry that already names this router is left as it stands, and a totally stubby area
        // takes no summary link.
        if ((held != summaries.cend() && *held == link->routerId) || db->isAreaTotallyStub(area))
            return;
        LsaDatabase::addLink(summaries, link->summaryId, link->routerId);
    }
}

void OspfProtocol::broadcastNetworks()
{
    // Each statement contributes its own copies of the routes, marked for its area, and all of
    // them leave in one update. With no route at all nothing is sent.
    RouteList all;
    for (const OspfNetwork& statement : getOspfNetworks())
        all << buildAdvertisedRoutes(statement);
    if (!all.isEmpty())
        broadcastNetworks(all, nullptr);
}

std::shared_ptr<LsaDatabase> OspfProtocol::databaseCopy() const
{
    // The packet gets a database of its own, so the router's later changes do not reach an update
    // already on its way. A router without a database, or no router, yields a fresh one instead.
    LsaDatabase* own = getRouter() ? getRouter()->getOspfLsaDb() : nullptr;
    return own ? std::make_shared<LsaDatabase>(*own) : std::make_shared<LsaDatabase>(getRouter());
}

void OspfProtocol::broadcastNetworks(Packet& packet, NodeInterface* sendPort)
{
    // Sends one update out of one port, once for each OSPF router found there: either the router
    // at the far end or those a switch leads to. Each gets a packet filtered for it.
    Router* r = getRouter();
    NodeInterface* far = farEnd(sendPort);
    // A passive port sends no updates: no neighbour forms there.
    if (!r || !far || !far->getNode() || sendPort->isPassive(this))
        return;
    QVarLengthArray<Router*, 4> peers;
    if (auto* peer = dynamic_cast<Router*>(far->getNode())) {
        peers << peer;  // its filtered copy of the database is made per peer
    } else if (auto* sw = dynamic_cast<Switch*>(far->getNode())) {
        // Behind a switch the whole database goes unfiltered.
        packet.setData(Packet::OSPF_LSA_UPDATE, databaseCopy());
        if (const auto found = sw->getConnectedRouters2(far))
            for (Node* node : *found)
                if (auto* peer = dynamic_cast<Router*>(node))
                    peers << peer;
    }
    const Router::OspfAreaList areas = r->ospfAreaList();
    const RouteList* original = packet.getDataAs<RouteList>(kRouterTable);
    const RouteList routes = original ? *original : RouteList();
    for (Router* peer : peers) {
        if (!peer->isOspfRunning())
            continue;
        // Each peer's filters work on a copy of its own.
        Packet copy(packet);
        if (original) {
            // Copying the packet copies shared pointers, not the routes behind them. filterRoutes
            // writes the send port into the routes, so without clones the filtering for one peer
            // would reach the caller's routes and those of the other peers.
            RouteList own;
            own.reserve(routes.size());
            for (const auto& route : routes)
                if (route)
                    own << route->clone();
            copy.setData(kRouterTable, own);
        }
        try {
            // Routes are filtered before transmit summarises them, because the rules look at each
            // single network and its metric. filterLinks gets the far node and not the peer: a
            // switch is no router, so the call returns at once and the whole database set above
            // stays in the packet.
            filterRoutes(copy, peer, sendPort);
            filterLinks(copy, far->getNode());
            for (qint64 area : areas) {
                // The update leaves once, in the first area both routers have; a peer without a
                // common area is sent nothing.
                if (peer->hasOspfArea(area)) {
                    transmit(area, copy, sendPort);
                    break;
                }
            }
        } catch (const RouteException& e) {
            // A refusal met on the way is kept as the sending router's errors, and the loop goes
            // on with the next peer.
            r->setErrors(e.getErrors());
        } catch (const std::exception&) {
            // One peer's failure leaves the others served.
        }
    }
}

void OspfProtocol::filterRoutes(Packet& packet, Router* peer, NodeInterface* sendPort)
{
    auto* routes = packet.getDataAs<RouteList>(kRouterTable);
    Router* r = getRouter();
    if (!routes || !r)
        return;
    // A router outside area 0 and without a virtual link holds back its own networks (metric 0) of
    // an area that a peer in area 0 lacks. With areas 1 and 2 here and 0 and 1 there, a network of
    // area 2 is dropped and one of area 1 goes. A destination that no statement covers (-1) is not
    // held back.
    const bool area0Rule = peer->hasOspfArea(0) && !r->hasOspfArea(0) && virtualLinks_.isEmpty();
    // The update goes in the first area both routers have (as transmit sends
    // it); two routers that take that area differently, one as stub or NSSA
    // and the other not, are no neighbours there and exchange nothing. Stub
    // areas elsewhere on either router do not matter to this exchange.
    bool stubMismatch = false;
    for (qint64 area : r->ospfAreaList()) {
        if (peer->hasOspfArea(area)) {
            stubMismatch = !r->agreesOnOspfStubArea(*peer, area);
            break;
        }
    }
    RouteList kept;
    kept.reserve(routes->size());
    for (const auto& route : *routes) {
        if (!route)
            continue;
        const qint64 a = areaOfAddress(route->getDestinationNetwork());
        bool drop = area0Rule && route->getMetric() == 0 && a != -1 && !peer->hasOspfArea(a);
        if (!drop)
            route->setInterfaces(sendPort->getRouteMap());
        // A mismatch empties the list but does not stop the packet, which still goes out without
        // routes.
        if (stubMismatch)
            drop = true;
        if (!drop)
            kept << route;
    }
    *routes = kept;
}

void OspfProtocol::filterLinks(Packet& packet, Node* far)
{
    auto* peer = dynamic_cast<Router*>(far);
    Router* r = getRouter();
    if (!peer || !r)
        return;
    try {
        // Filtering reads the router's own records and clears only a copy.
        LsaDatabase* own = r->getOspfLsaDb();
        if (!own)
            return;
        std::optional<LsaDatabase> cleared;
        if (!virtualLinks_.isEmpty()) {
            // The first virtual link of each side is compared. Where the transit areas differ, or
            // the peer has no link and theirs stays -1, the records come from a cleared copy, so
            // the update names the shared areas but carries none of their records.
            const qint64 mine = virtualLinks_.firstKey().first;
            qint64 theirs = -1;
            auto* peerProcess = dynamic_cast<OspfProtocol*>(peer->getOspfProtocolForArea(mine));
            if (peerProcess && !peerProcess->getVirtualLinks().isEmpty())
                theirs = peerProcess->getVirtualLinks().firstKey().first;
            if (mine != theirs) {
                cleared.emplace(*own);
                cleared->clear();
            }
        }
        const LsaDatabase& source = cleared ? *cleared : *own;
        // The new database holds just the areas that both routers have and take alike, and it
        // replaces whatever the packet carried under this key.
        auto out = std::make_shared<LsaDatabase>(r);
        for (qint64 area : r->ospfAreaList()) {
            // Routers that take an area differently share none of its links.
            if (!peer->hasOspfArea(area) || !r->agreesOnOspfStubArea(*peer, area))
                continue;
            // An NSSA takes the backbone's summaries as a stub area does.
            out->updateArea(area, source.getArea(area), true);
        }
        packet.setData(Packet::OSPF_LSA_UPDATE, out);
    } catch (const std::exception&) {
        // A filter failure leaves the routes of the packet to go on.
    }
}

void OspfProtocol::transmit(qint64 area, Packet& packet, NodeInterface* sendPort)
{
    // Summarising depends on the area the update leaves in, so it waits until that is settled and
    // is the last change made to the packet here.
    if (const auto* routes = packet.getDataAs<RouteList>(kRouterTable))
        packet.setData(kRouterTable, summarizeRoutes(*routes, area));
    sendPort->transmitPacket(packet);
}

RouteList OspfProtocol::summarizeRoutes(const RouteList& routes, qint64 area)
{
    // A range takes effect in updates that leave in another area than its own; inside its own area
    // the single networks go out as they are.
    QList<OspfNetwork> applicable;
    for (const OspfNetwork& range : ranges_)
        if (range.areaNumber != area)
            applicable << range;
    if (applicable.isEmpty())
        return routes;
    // A route that no range of another area covers goes on as it is; a covered
    // one gives way to its range's summary, which takes the range's mask.
    QMap<QString, std::shared_ptr<IPRoute>> result;
    for (const auto& route : routes) {
        if (!route)
            continue;
        std::shared_ptr<IPRoute> sent = route;
        // The first range that covers the destination ends the search, so a route turns into one
        // summary at most.
        for (const OspfNetwork& range : applicable) {
            if (Address::getNetwork(route->getDestinationNetwork(), range.wildcardMask) != range.networkNumber)
                continue;
            NodeInterface* null0 = getNull0();
            sent = std::make_shared<IPRoute>(range.networkNumber, range.wildcardMask, std::nullopt,
                                             IPRoute::InterfaceMap{{null0->getDescription().value_or(null0->getName()), null0}});
            sent->setSummary(true);
            sent->markOspf(area);
            // It reaches the neighbour from the same port as the route it stands for.
            sent->setSender(route->getSender());
            break;
        }
        result.insert(sent->getDestinationNetwork().toString() + sent->getDestinationSubnet().toString(), sent);
    }
    return result.values();
}

// ---- receiving ----

void OspfProtocol::update(const std::shared_ptr<IPRoute>& route)
{
    // Puts one received route into the table. A summary first clears away the OSPF routes it
    // stands for; a plain route is turned away while a summary for its classful network is held.
    Router* r = getRouter();
    if (!r || !route)
        return;
    Config::RoutingTable& table = r->getRoutingTable();
    const std::optional<Address> classful = route->getDestinationNetwork().getClassfulAddress();
    if (route->isSummary()) {
        // A router in several areas takes a summary only as a border router
        // from the backbone, to pass it on into its other areas; never one of
        // its own ranges, whose networks it reaches inside their area.
        const bool border = r->isInSeveralOspfAreas();
        if (border) {
            const auto& ports = route->getInterfaces();
            if (!r->isOspfBorderRouter() || !ports || ports->isEmpty() || getAreaNumber(ports->first()) != 0)
                return;
            for (const OspfNetwork& range : ranges_)
                if (range.networkNumber == route->getDestinationNetwork() && range.wildcardMask == route->getDestinationSubnet())
                    return;
        }
        // The keys are gathered first and removed afterwards, since removing entries during the
        // walk would upset the iterator. Routes of other protocols, networks at metric 0 and other
        // summaries keep their place.
        QStringList covered;
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            const IPRoute* held = it->get();
            if (!held || !held->isOspf() || held->getMetric() == 0)
                continue;
            // On a border router only what the range covers gives way: its
            // own areas' networks of the same classful network stay.
            const bool inSummary = border
                ? Address::getNetwork(held->getDestinationNetwork(), route->getDestinationSubnet()) == route->getDestinationNetwork()
                : held->getDestinationNetwork().getClassfulAddress() == classful;
            if (inSummary && !held->isSummary())
                covered << it.key();
        }
        for (const QString& key : covered)
            table.remove(key);
        // The insert has to follow the removals: a covered plain route may have the same key, and
        // removing it later would take the new summary out as well.
        table.insert(route->getKey(), route);
        if (border)
            summariseIntoOtherAreas(*route);
        return;
    }
    if (classful) {
        // Keys begin with the destination's text: only that stretch of the table can hold such a summary.
        const QString prefix = classful->toString() + QLatin1Char('/');
        for (auto it = table.lowerBound(prefix); it != table.cend() && it.key().startsWith(prefix); ++it)
            if (*it && (*it)->isSummary() && (*it)->getDestinationNetwork() == *classful)
                return;
    }
    table.insert(route->getKey(), route);
    summariseIntoOtherAreas(*route);
}

void OspfProtocol::summariseIntoOtherAreas(const IPRoute& route)
{
    // Relies on update having made sure that there is a router.
    Router* r = getRouter();
    LsaDatabase* db = r->getOspfLsaDb();
    const auto& ports = route.getInterfaces();
    if (!db || !ports || ports->isEmpty() || !r->isOspfBorderRouter())
        return;
    // A border router announces into each of its other areas what it reaches
    // through a port of one area, as it does for its own ports' networks.
    const qint64 from = getAreaNumber(ports->first());
    const auto routerId = r->getRouterId();
    if (from == -1 || !routerId)
        return;
    const Address net = inRange(route.getDestinationNetwork(), from);
    // A route that came in through area 1 of a router in areas 0, 1 and 2 is written into areas 0
    // and 2, except where one of them is totally stubby. An entry already naming this router is
    // not written again.
    for (qint64 area : r->ospfAreaList()) {
        if (area == from || db->isAreaTotallyStub(area))
            continue;
        LsaDatabase::LinkMap& summaries = db->getSummaryLinks(area);
        const auto held = summaries.constFind(net);
        if (held == summaries.cend() || !(*held == *routerId))
            LsaDatabase::addLink(summaries, net, *routerId);
    }
}

void OspfProtocol::updateLsaDb(const Packet& packet, NodeInterface* port)
{
    const auto* db = packet.getDataAs<std::shared_ptr<LsaDatabase>>(Packet::OSPF_LSA_UPDATE);
    if (db)
        updateLsaDb(*db, port);
}

void OspfProtocol::updateLsaDb(const std::shared_ptr<LsaDatabase>& received, NodeInterface* port)
{
    // Merges a neighbour's records into this router's database area by area, and on a border
    // router derives summary links for its other areas from them. It needs a router at the far end
    // of the port: across a switch there is none, so the records of such an update are not merged.
    Router* r = getRouter();
    NodeInterface* far = farEnd(port);
    Router* peer = routerAt(far);
    LsaDatabase* db = r ? r->getOspfLsaDb() : nullptr;
    if (!received || !peer || !db)
        return;
    try {
        // Only a border router reads its id and areas here; an update is
        // merged by every router it reaches, so the others skip building them.
        const bool border = r->isOspfBorderRouter();
        const auto routerId = border ? r->getRouterId() : std::nullopt;
        const QList<qint64> myAreas = border ? r->getOspfAreas().value_or(QList<qint64>()) : QList<qint64>();
        for (qint64 a : received->getAreas()) {
            const LsaDatabase::AreaRecord record = received->getArea(a);
            if (!db->isAreaTotallyStub(a))
                db->updateArea(a, record, false);
            if (border && routerId) {
                auto* peerProcess = dynamic_cast<OspfProtocol*>(peer->getOspfProtocolForArea(a));
                const LsaDatabase::LinkMap routerLinks = record.value(RLA);
                for (qint64 b : myAreas) {
                    if (b == a)
                        continue;
                    for (auto k = routerLinks.cbegin(); k != routerLinks.cend(); ++k) {
                        std::optional<Address> mask;
                        for (const auto& entry : r->getRoutingTable()) {
                            if (entry
                                && entry->getDestinationNetwork()
                                    == Address::getNetwork(k.key(), entry->getDestinationSubnet())) {
                                mask = entry->getDestinationSubnet();
                                break;
                            }
                        }
                        const Address net = inRange(mask ? Address::getNetwork(k.key(), mask) : k.key(), a);
                        if (!peerProcess)
                            continue;
                        // A statement names a network, seldom the port's own
                        // address; stub and NSSA areas are summarised too.
                        for (const OspfNetwork& n : peerProcess->getOspfNetworks()) {
                            if (!k.key().matches(n.networkNumber, n.wildcardMask))
                                continue;
                            // Reached when a statement of the sender's process takes in the link's
                            // id. One match is enough, so the search ends there whether the entry
                            // is new or already in place.
                            LsaDatabase::LinkMap& summaries = db->getSummaryLinks(b);
                            const auto held = summaries.constFind(net);
                            if (held == summaries.cend() || !(*held == *routerId))
                                LsaDatabase::addLink(summaries, net, *routerId);
                            break;
                        }
                    }
                }
            }
            // This follows the ordinary merge because a virtual link that ends at the sender
            // replaces the area's records as a whole, with what was just merged among them.
            updateVirtualLinks(peer, a, *received);
        }
    } catch (const std::exception&) {
        // A malformed database from a peer ends the merge; the routes went in already.
    }
}

void OspfProtocol::updateVirtualLinks(Router* peer, qint64 area, const LsaDatabase& received)
{
    if (virtualLinks_.isEmpty())
        return;
    // Just the first virtual link counts. Its router id is sought among the peer's port addresses;
    // where one equals it and the peer has the area, the received records take the place of this
    // router's own for that area. Ports without an address are passed over.
    const Address id = virtualLinks_.first();
    for (NodeInterface* port : peer->getInterfaces()) {
        const auto& address = port->getIPConfig().getIPAddress();
        if (!address)
            continue;
        if (*address == id) {
            if (peer->hasOspfArea(area))
                getRouter()->getOspfLsaDb()->updateArea(area, received.getArea(area), true);
            return;
        }
    }
}

void OspfProtocol::checkAreaAuthentication(const RouteList& routes)
{
    Router* r = getRouter();
    if (!r)
        return;
    // Takes out the table's entry under each listed route's key if that entry is an OSPF route and
    // the destination's area has no authentication. An entry of another protocol under the same
    // key stays.
    Config::RoutingTable& table = r->getRoutingTable();
    QStringList drop;
    for (const auto& route : routes) {
        if (!route)
            continue;
        const auto held = table.value(route->getKey());
        if (held && held->isOspf() && !hasAreaAuthentication(areaOfAddress(route->getDestinationNetwork())))
            drop << route->getKey();
    }
    for (const QString& key : drop)
        table.remove(key);
}

int OspfProtocol::lsaType(const IPRoute& route, Router* router)
{
    // A border router reports a network found among area 0's summary links as unassigned, before
    // the database is asked for a type. Without a router or a database the answer is the same.
    LsaDatabase* db = router ? router->getOspfLsaDb() : nullptr;
    if (!db)
        return UNASSIGNED;
    if (router->isOspfBorderRouter() && db->getArea(0).value(SLA).contains(route.getDestinationNetwork()))
        return UNASSIGNED;
    return db->getType(route.getDestinationNetwork());
}

// ---- redistribution ----

std::size_t OspfProtocol::redistributedRoutes() const
{
    Router* r = getRouter();
    // Boils the routes that OSPF carries for other sources down to one number. Each counted route
    // folds its key and distance into the running hash, so one that comes, goes or changes its
    // distance gives, short of a collision, another value. With no such route it stays 0.
    std::size_t seen = 0;
    if (!r)
        return seen;
    const bool defaults = isDefaultInfoOriginate();
    const Config::RoutingTable& table = r->getRoutingTable();
    // Scanned every few seconds on every OSPF router: a table of connected
    // and OSPF routes alone, the usual one, hashes nothing, as its counts tell.
    if (!table.holdsOtherDistance({IPRoute::DIRECT_AD, IPRoute::OSPF_DEFAULT_AD}))
        return seen;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const IPRoute* route = it->get();
        // Connected networks go out with every port change already.
        if (!route || route->isOspf() || route->getAdministrativeDistance() == IPRoute::DIRECT_AD
            || (route->isDefault() && !defaults))
            continue;
        seen = qHashMulti(seen, it.key(), route->getAdministrativeDistance());
    }
    return seen;
}

void OspfProtocol::watchRedistribution()
{
    // Starts the scan on the registered process alone, and a repeated call leaves a running scan
    // as it is. The present routes become the baseline before the timer starts, so the first scan
    // answers to changes and not to what was there already.
    Router* r = getRouter();
    if (!r || redistributionTimer_->isRunning() || r->findOspfProtocol(getProcessId()) != this)
        return;
    redistributed_ = redistributedRoutes();
    redistributionTimer_->start();
}

void OspfProtocol::timerStop()
{
    // The scan runs on a timer of its own, so stopping the process has to stop that one as well.
    IPProtocol::timerStop();
    redistributionTimer_->stop();
}

void OspfProtocol::scanRedistribution()
{
    Router* r = getRouter();
    // A process that was removed or replaced, or whose router no longer runs OSPF, ends its own
    // scan here and forgets the stored value along with it.
    if (!r || !r->isOspfRunning() || r->findOspfProtocol(getProcessId()) != this) {
        redistributionTimer_->stop();
        redistributed_.reset();
        return;
    }
    // The routes OSPF carries for other sources follow them as they come and
    // go: the exchange advertises only on statement, port and switch changes.
    const std::size_t now = redistributedRoutes();
    // The new value is stored in the same step that hands back the old one for comparison, so one
    // change asks for one refresh and the next scan starts from the present state.
    if (std::exchange(redistributed_, now) != now)
        requestOspfUpdates();
}

// ---- hellos and election ----

void OspfProtocol::startHelloTimer()
{
    // The time is noted because getHelloDue counts down from it.
    setUpdateTime(RoutingClock::nowMillis());
    helloTimer_->start();
    watchRedistribution();
}

void OspfProtocol::stopHelloTimer()
{
    helloTimer_->stop();
}

void OspfProtocol::startWaitTimer()
{
    // getWaitTime works out the rest from this start: 15 seconds into a wait of 40000 ms it shows
    // 00:00:25.
    waitTime_ = RoutingClock::nowMillis();
    waitTimer_->start();
}

void OspfProtocol::stopWaitTimer()
{
    waitTimer_->stop();
}

QString OspfProtocol::getHelloDue() const
{
    return countdown(helloInterval_ - getTimeSinceUpdate());
}

QString OspfProtocol::getWaitTime() const
{
    // A process that has not waited yet shows 00:00:00.
    if (!waitTime_)
        return countdown(0);
    return countdown(*waitTime_ + waitInterval_ - RoutingClock::nowMillis());
}

void OspfProtocol::sendHellos()
{
    Router* r = getRouter();
    if (!r)
        return;
    // A missing port does no harm, as sendHelloPacket ignores null. Serial ports take part when
    // they are point to point; one running frame relay is sent no hello.
    sendHelloPacket(r->getInterface(QStringLiteral("F0/0")));
    sendHelloPacket(r->getInterface(QStringLiteral("F0/1")));
    for (const char* name : {"S0/0", "S0/1"}) {
        NodeInterface* port = r->getInterface(QLatin1String(name));
        if (port && isPointToPoint(*port))
            sendHelloPacket(port);
    }
}

bool OspfProtocol::isPointToPoint(const NodeInterface& port)
{
    const auto* serial = dynamic_cast<const SerialInterface*>(&port);
    return serial && !serial->isFrameRelay();
}

bool OspfProtocol::facesOspfNeighbor(NodeInterface* port) const
{
    Router* r = getRouter();
    NodeInterface* far = farEnd(port);
    Node* node = far ? far->getNode() : nullptr;
    // A neighbour has to be another router with area 0. The router itself is left out, so a switch
    // that leads back to it does not count as facing one.
    const auto hears = [r](Node* n) {
        auto* peer = dynamic_cast<Router*>(n);
        return peer && peer != r && peer->hasOspfArea(0);
    };
    if (hears(node))
        return true;
    auto* sw = dynamic_cast<Switch*>(node);
    const auto behind = sw ? sw->getConnectedRouters2(far) : std::nullopt;
    return behind && std::any_of(behind->cbegin(), behind->cend(), hears);
}

NodeInterface* OspfProtocol::electionPort() const
{
    Router* r = getRouter();
    // F0/0 goes before F0/1, and a port qualifies when the process holding area 0 covers it and an
    // OSPF neighbour is found behind it. Null means that neither port does.
    auto* area0 = r ? dynamic_cast<OspfProtocol*>(r->getOspfProtocolForArea(0)) : nullptr;
    if (!area0)
        return nullptr;
    for (const char* name : {"F0/0", "F0/1"}) {
        NodeInterface* port = r->getInterface(QLatin1String(name));
        if (port && area0->getAreaNumber(port) != -1 && facesOspfNeighbor(port))
            return port;
    }
    return nullptr;
}

void OspfProtocol::sendHelloPacket(NodeInterface* port)
{
    Router* r = getRouter();
    // A hello needs area 0 somewhere on the router, and a port that has an address and is not
    // passive for OSPF.
    if (!r || !r->hasOspfArea(0) || !port || !port->getIPConfig().getIPAddress() || port->isPassiveForOspf())
        return;
    auto* area0 = dynamic_cast<OspfProtocol*>(r->getOspfProtocolForArea(0));
    if (!area0)
        return;
    const Address address = *port->getIPConfig().getIPAddress();
    // The area comes from the first statement of the area 0 process that takes in the address, and
    // may be another area than 0. A port that no statement covers sends nothing.
    std::optional<qint64> area;
    for (const OspfNetwork& n : area0->getOspfNetworks()) {
        if (address.matches(n.networkNumber, n.wildcardMask)) {
            area = n.areaNumber;
            break;
        }
    }
    if (!area)
        return;
    const bool pointToPoint = isPointToPoint(*port);
    // A port without a priority of its own counts as 1. A priority of 0 is kept, and
    // peerInitialization then leaves the router out of the election.
    const int priority = port->getOspfPriority().value_or(1);
    // The router elects on the segment its neighbours share: a port that faces
    // none (a host's LAN) leaves the priority of the one that does.
    if (NodeInterface* segment = electionPort(); !pointToPoint && (!segment || segment == port))
        routerPriority_ = priority;
    const int start = address.isClassA() ? 8 : address.isClassB() ? 16 : address.isClassC() ? 24 : 0;
    const auto destination = helloDestination(address, port->getIPConfig().getSubnetMask().value_or(Address(255, 255, 255, 255)), start);
    // A host mask has no broadcast address to send to.
    if (!destination)
        return;
    Packet hello(Packet::OSPF_HELLO, r->getRouterId(), *destination);
    // A point-to-point link elects nobody: its hellos leave the router's state alone.
    if (pointToPoint)
        hello.setData(HELLO_POINT_TO_POINT, qint32(1));
    else if (!r->getOspfState())
        r->setOspfState(WAITING);
    // The state is read after the step above, so the first hello on a shared segment already says
    // WAITING. With no state the text is empty.
    hello.setData(OSPF_STATE, r->getOspfState().value_or(QString()));
    hello.setData(OSPF_PRIORITY, qint32(priority));
    hello.setData(OSPF_NEIGHBORS, OspfNeighborMap(r->getOspfLsaDb()->getOspfNeighbors()));
    // A hello for a stub area leaves out its port and area, and the receiver's event debugging
    // then writes no receive line for it.
    if (!r->getOspfStubs().contains(*area)) {
        hello.setData(HELLO_SENDING_PORT, Router2600::getInterfaceDisplayName(port->getName()).value_or(port->getName()));
        hello.setData(HELLO_AREA_NUMBER, qint64(*area));
    }
    try {
        port->offerPacket(hello);
    } catch (const std::exception&) {
        // A hello that cannot go out is simply lost; the timers go on.
    }
}

bool OspfProtocol::isMyElectionSet() const
{
    const auto state = getRouter() ? getRouter()->getOspfState() : std::nullopt;
    // The election counts as settled once the router holds one of the three roles; WAITING, INIT
    // and 2WAY are steps on the way there.
    return state
        && (*state == DESIGNATED_ROUTER || *state == BACKUP_DESIGNATED_ROUTER || *state == DESIGNATED_ROUTER_OTHER);
}

void OspfProtocol::processHelloPacket(const Packet& hello)
{
    // Handles one hello: a refused one is at most reported, one from a point-to-point link goes
    // its own way, and the rest update the neighbour list, the router's state and the known DR and
    // BDR. Without a source the hello is ignored, for the source is the neighbour's id throughout.
    Router* r = getRouter();
    LsaDatabase* db = r ? r->getOspfLsaDb() : nullptr;
    if (!db || !hello.getSource())
        return;
    const Address src = *hello.getSource();
    const QString srcText = src.toString();
    const QString* state = hello.getDataAs<QString>(OSPF_STATE);
    const QString s = state ? *state : QString();
    // A refused hello has to stop here: it may show in the debug text, but its sender must not
    // become a neighbour.
    if (const QString* refused = hello.getDataAs<QString>(HELLO_REFUSED)) {
        if (eventDebugging_)
            debugBuffer_ += refusedHelloText(hello, *refused, srcText);
        return;
    }
    if (hello.getDataAs<qint32>(HELLO_POINT_TO_POINT)) {
        processPointToPointHello(hello, srcText);
        return;
    }
    const qint32* priority = hello.getDataAs<qint32>(OSPF_PRIORITY);
    const int n = priority ? *priority : 0;
    // This compares the hello with the state stored for the neighbour so far, so it has to run
    // before addOspfNeighbor takes in the new one. The report thus comes with the change to
    // DROTHER and not again with each hello.
    if (s == DESIGNATED_ROUTER_OTHER && adjDebugging_ && db->getOspfNeighborState(srcText) != DESIGNATED_ROUTER_OTHER)
        debugBuffer_ += getDebugAdjOutput(DEBUG_ADJ_REMOTE_ELECTION, srcText);
    const QString* sendPort = hello.getDataAs<QString>(HELLO_SENDING_PORT);
    if (eventDebugging_ && sendPort) {
        const qint64* area = hello.getDataAs<qint64>(HELLO_AREA_NUMBER);
        debugBuffer_ += getTimestamp() + QStringLiteral(": OSPF: Rcv hello from ") + srcText + QStringLiteral(" area ")
            + QString::number(area ? *area : 0) + QStringLiteral(" from ") + *sendPort + QLatin1Char(' ') + srcText
            + QLatin1Char('\n');
        debugBuffer_ += getTimestamp() + QStringLiteral(": OSPF: End of hello processing\n");
    }
    db->addOspfNeighbor(src, s, n);
    // The first neighbour heard ends the wait early: once the wait timer is stopped, the next
    // helloAction may hold the election.
    if (r->getOspfState() == WAITING) {
        r->setOspfState(OSPF_INIT);
        stopWaitTimer();
    }
    // A role that a neighbour announces is taken over while the place is still empty; a DR or BDR
    // already known is not displaced by a hello.
    if (s == DESIGNATED_ROUTER && !db->getDR()) {
        db->setDR(src);
        if (adjDebugging_ && isMyElectionSet())
            debugBuffer_ += getDebugAdjOutput(DEBUG_ADJ_REMOTE_ELECTION, srcText);
    } else if (s == BACKUP_DESIGNATED_ROUTER && !db->getBDR()) {
        db->setBDR(src);
        if (adjDebugging_ && isMyElectionSet())
            debugBuffer_ += getDebugAdjOutput(DEBUG_ADJ_REMOTE_ELECTION, srcText);
    }
    // Finding its own id in the neighbour's list tells the router that it is heard in turn. One
    // hello can take it from WAITING through INIT to 2WAY, since the step to INIT was made above.
    const auto* theirs = hello.getDataAs<OspfNeighborMap>(OSPF_NEIGHBORS);
    if (theirs && theirs->contains(ownId()) && r->getOspfState() == OSPF_INIT)
        r->setOspfState(OSPF_2WAY);
}

QString OspfProtocol::refusedHelloText(const Packet& hello, const QString& why, const QString& src) const
{
    // The text needs the receiving port for its name and its own intervals; if the hello names
    // none, or one the router lacks, the result is empty.
    const QString* name = hello.getDataAs<QString>(HELLO_RECEIVING_PORT);
    NodeInterface* port = name && getRouter() ? getRouter()->getInterface(*name) : nullptr;
    if (!port)
        return QString();
    const QString t = getTimestamp() + QStringLiteral(": ");
    if (why == QLatin1String("authentication"))
        return t + QStringLiteral("OSPF: Rcv pkt from ") + src + QStringLiteral(", ")
            + Router2600::getInterfaceDisplayName(*name).value_or(*name) + QStringLiteral(" : Mismatch Authentication Key\n");
    // R shows what the hello carried and C what the receiving port has: 40 and 10 meeting 120 and
    // 30 here reads Dead R 40 C 120, Hello R 10 C 30. A value the hello lacks shows as 0.
    const auto value = [&hello](const QString& key) {
        const qint32* v = hello.getDataAs<qint32>(key);
        return v ? QString::number(*v) : QStringLiteral("0");
    };
    return t + QStringLiteral("OSPF: Mismatched hello parameters from ") + src + QLatin1Char('\n') + t
        + QStringLiteral("OSPF: Dead R ") + value(DEAD_INTERVAL) + QStringLiteral(" C ")
        + QString::number(port->getOspfDeadInterval()) + QStringLiteral(", Hello R ") + value(HELLO_INTERVAL)
        + QStringLiteral(" C ") + QString::number(port->getOspfHelloInterval()) + QLatin1Char('\n');
}

void OspfProtocol::processPointToPointHello(const Packet& hello, const QString& src)
{
    const QString* sendPort = hello.getDataAs<QString>(HELLO_SENDING_PORT);
    if (eventDebugging_ && sendPort) {
        const qint64* area = hello.getDataAs<qint64>(HELLO_AREA_NUMBER);
        debugBuffer_ += getTimestamp() + QStringLiteral(": OSPF: Rcv hello from ") + src + QStringLiteral(" area ")
            + QString::number(area ? *area : 0) + QStringLiteral(" from ") + *sendPort + QLatin1Char(' ') + src
            + QLatin1Char('\n');
        debugBuffer_ += getTimestamp() + QStringLiteral(": OSPF: End of hello processing\n");
    }
    const QString* received = hello.getDataAs<QString>(HELLO_RECEIVING_PORT);
    const QString port = received ? Router2600::getInterfaceDisplayName(*received).value_or(*received) : QString();
    // The insert stands first so that the pair of port and neighbour is remembered even with
    // debugging off. The adjacency text therefore goes with the first hello of a pair and is not
    // made up for later.
    if (pointToPointNeighbors_.insert({port, src}).second && adjDebugging_)
        debugBuffer_ += pointToPointAdjacencyText(src, port);
}

QString OspfProtocol::pointToPointAdjacencyText(const QString& neighbor, const QString& port) const
{
    // The higher router id leads the database exchange.
    const auto octets = [](const QString& id) {
        const Address a(id);
        return std::array<int, 4>{a.getOct1(), a.getOct2(), a.getOct3(), a.getOct4()};
    };
    bool master = false;
    try {
        master = octets(neighbor) < octets(ownId());
    } catch (const std::exception&) {
        // A neighbour id that is no address leads nothing.
    }
    // The whole exchange is written in one go and not followed packet by packet. The time,
    // neighbour, port, process number and leading role are filled in; the sequence numbers and
    // lengths are fixed.
    const QString t = getTimestamp() + QStringLiteral(": ");
    const QString on = QStringLiteral(" on ") + port;
    QString out;
    out += t + QStringLiteral("OSPF: 2 Way Communication to ") + neighbor + on + QStringLiteral(", state 2WAY\n");
    out += t + QStringLiteral("OSPF: Send DBD to ") + neighbor + on + QStringLiteral(" seq 0x1AB0 opt 0x52 flag 0x7 len 32\n");
    out += t + QStringLiteral("OSPF: Rcv DBD from ") + neighbor + on
        + QStringLiteral(" seq 0x156F opt 0x52 flag 0x7 len 32  mtu 1500 state EXSTART\n");
    out += t + (master ? QStringLiteral("OSPF: NBR Negotiation Done. We are the MASTER\n")
                       : QStringLiteral("OSPF: NBR Negotiation Done. We are the SLAVE\n"));
    out += t + QStringLiteral("OSPF: Exchange Done with ") + neighbor + on + QLatin1Char('\n');
    out += t + QStringLiteral("OSPF: Synchronized with ") + neighbor + on + QStringLiteral(", state FULL\n");
    out += t + QStringLiteral("%OSPF-5-ADJCHG: Process ") + QString::number(getProcessId()) + QStringLiteral(", Nbr ")
        + neighbor + on + QStringLiteral(" from LOADING to FULL, Loading Done\n");
    return out;
}

std::optional<Address> OspfProtocol::electRouter(const QString& role, QMap<QString, int>& candidates)
{
    if (candidates.isEmpty())
        return std::nullopt;
    int highest = 0;
    for (int p : candidates)
        highest = std::max(highest, p);
    // At equal priority the highest router id wins, compared as a number
    // (10.0.0.1 over 9.9.9.9), octet by octet.
    const auto octets = [](const QString& id) {
        const Address a(id);
        return std::array<int, 4>{a.getOct1(), a.getOct2(), a.getOct3(), a.getOct4()};
    };
    QString winner;
    std::array<int, 4> best{};
    for (auto it = candidates.cbegin(); it != candidates.cend(); ++it) {
        if (it.value() != highest)
            continue;
        const std::array<int, 4> id = octets(it.key());
        if (winner.isNull() || best < id) {
            winner = it.key();
            best = id;
        }
    }
    if (winner.isNull())
        return std::nullopt;
    candidates.remove(winner);
    const Address address(winner);
    // Just this router's own role is set; a neighbour that wins learns nothing from this call.
    if (winner == ownId())
        getRouter()->setOspfState(role);
    return address;
}

void OspfProtocol::peerInitialization()
{
    Router* r = getRouter();
    LsaDatabase* db = r ? r->getOspfLsaDb() : nullptr;
    // Holds the election, once: it is skipped while the router has no state and after it has taken
    // a role, so the calls from later hello ticks change nothing.
    if (!db || !r->getOspfState() || isMyElectionSet())
        return;
    // Priority 0 makes the router DROTHER without comparing it with anyone.
    if (routerPriority_ == 0) {
        r->setOspfState(DESIGNATED_ROUTER_OTHER);
        return;
    }
    // Nobody was heard during the wait, so the router becomes DR on its own and no BDR is set.
    if (db->getOspfNeighbors().isEmpty() && r->getOspfState() == WAITING) {
        r->setOspfState(DESIGNATED_ROUTER);
        db->setDR(r->getRouterId());
        if (adjDebugging_)
            debugBuffer_ += getDebugAdjOutput(DEBUG_ADJ_WAIT_TIMEOUT, QString());
        return;
    }
    QMap<QString, int> candidates;
    candidates.insert(ownId(), routerPriority_);
    QString knownDr;
    QString knownBdr;
    const auto neighbors = db->getOspfNeighbors();
    // Neighbours that already hold a role are not candidates, so a DR or BDR among them keeps its
    // place whatever the priorities. The others stand with the priority stored for them, or 0
    // where there is none.
    for (auto it = neighbors.cbegin(); it != neighbors.cend(); ++it) {
        if (*it == DESIGNATED_ROUTER)
            knownDr = it.key();
        else if (*it == BACKUP_DESIGNATED_ROUTER)
            knownBdr = it.key();
        if (*it == DESIGNATED_ROUTER || *it == BACKUP_DESIGNATED_ROUTER || *it == DESIGNATED_ROUTER_OTHER)
            continue;
        candidates.insert(it.key(), db->getOspfNeighborPriority(it.key()).value_or(0));
    }
    bool local = false;
    try {
        // The DR comes before the BDR because electRouter removes its winner from the candidates;
        // in the other order the strongest router would end as BDR. Where a neighbour already
        // fills one place, just the open one is elected.
        if (!knownDr.isEmpty()) {
            db->setDR(Address(knownDr));
        } else {
            db->setDR(electRouter(DESIGNATED_ROUTER, candidates));
            local = true;
        }
        if (!knownBdr.isEmpty()) {
            db->setBDR(Address(knownBdr));
        } else {
            db->setBDR(electRouter(BACKUP_DESIGNATED_ROUTER, candidates));
            local = true;
        }
    } catch (const std::exception&) {
        // A neighbour id that is no address (a peer's bad hello) elects nobody.
    }
    // electRouter has changed the state if this router won, so a state still on the way here means
    // that it won neither role.
    const auto state = r->getOspfState();
    if (state == WAITING || state == OSPF_INIT || state == OSPF_2WAY) {
        r->setOspfState(DESIGNATED_ROUTER_OTHER);
        local = true;
    }
    if (adjDebugging_ && local)
        debugBuffer_ += getDebugAdjOutput(DEBUG_ADJ_LOCAL_ELECTION, QString());
    // The outcome is announced at once and does not wait for the next hello tick.
    sendHellos();
}

void OspfProtocol::helloAction()
{
    // While the wait timer runs, hellos go out without an election, which gives neighbours time to
    // be heard.
    if (!isWaitTimerRunning())
        peerInitialization();
    sendHellos();
    setUpdateTime(RoutingClock::nowMillis());
}

void OspfProtocol::waitAction()
{
    // The wait timer is still active while its own action runs, so helloAction would not elect
    // yet; the election is called directly, and the timer is then stopped so that it does not fire
    // again.
    peerInitialization();
    stopWaitTimer();
}

// ---- debug ----

void OspfProtocol::setDebugRunning(bool on)
{
    // Switching off clears both kinds and the buffer, so no old text turns up when debugging is
    // switched on again.
    if (!on) {
        eventDebugging_ = adjDebugging_ = false;
        debugBuffer_.clear();
    }
    IPProtocol::setDebugRunning(on);
    timerStart();
}

void OspfProtocol::setDebugFacility(DebugFacility facility, bool on)
{
    // A facility that is neither events nor adjacency acts on debugging as a whole.
    if (facility == DebugFacility::OspfEvents)
        setEventDebugRunning(on);
    else if (facility == DebugFacility::OspfAdjacency)
        setAdjDebugRunning(on);
    else
        setDebugRunning(on);
}

void OspfProtocol::setEventDebugRunning(bool on)
{
    eventDebugging_ = on;
    checkDebuggingStatus();
}

void OspfProtocol::setAdjDebugRunning(bool on)
{
    adjDebugging_ = on;
    checkDebuggingStatus();
}

void OspfProtocol::checkDebuggingStatus()
{
    // Debugging stays on while either kind is wanted, so switching one off does not silence the
    // other. Passing true leaves both flags as they are.
    setDebugRunning(eventDebugging_ || adjDebugging_);
}

void OspfProtocol::flushDebug()
{
    Router* r = getRouter();
    if (r && r->isOspfRunning() && !debugBuffer_.isEmpty()) {
        // The text gets a line break in front and loses its last one, along with anything after
        // it.
        const qsizetype last = debugBuffer_.lastIndexOf(QLatin1Char('\n'));
        const QString text = QStringLiteral("\n") + (last >= 0 ? debugBuffer_.left(last) : QString());
        // The buffer is emptied before the listeners are called, so lines added during the call
        // wait for the next flush.
        debugBuffer_.clear();
        updateDebugListeners(text);
    } else {
        // Text gathered while OSPF is off is dropped, so it does not come out once OSPF runs
        // again.
        debugBuffer_.clear();
    }
    setUpdateTime(RoutingClock::nowMillis());
}

QString OspfProtocol::getDebugAdjOutput(int kind, const QString& name) const
{
    // Writes a ready-made transcript for one of three election events. Times, sequence numbers and
    // lengths are fixed, while the router id, DR, BDR and neighbours are filled in. A kind it does
    // not know gives an empty text.
    LsaDatabase* db = getRouter() ? getRouter()->getOspfLsaDb() : nullptr;
    const QString rid = ownId();
    const QString dr = db && db->getDR() ? db->getDR()->toString() : QStringLiteral("null");
    const QString bdr = db && db->getBDR() ? db->getBDR()->toString() : QStringLiteral("null");
    const QString nl = QStringLiteral("\n");
    QString out;
    if (kind == DEBUG_ADJ_WAIT_TIMEOUT) {
        out += QStringLiteral("4d06h: OSPF: end of Wait on interface FastEthernet0\n");
        out += QStringLiteral("4d06h: OSPF: DR/BDR election on FastEthernet0\n");
        out += QStringLiteral("4d06h: OSPF: Elect BDR ") + rid + nl;
        out += QStringLiteral("4d06h: OSPF: Elect DR ") + rid + nl;
        out += QStringLiteral("4d06h: OSPF: Elect BDR 0.0.0.0\n");
        out += QStringLiteral("4d06h: OSPF: Elect DR ") + rid + nl;
        out += QStringLiteral("4d06h:        DR: ") + rid + QStringLiteral(" (Id)   BDR: none\n");
        out += QStringLiteral("4d06h: OSPF: No full nbrs to build Net Lsa for interface FastEthernet0\n");
    } else if (kind == DEBUG_ADJ_REMOTE_ELECTION) {
        // The name is the neighbour whose hello caused the event. DR and BDR are read from the
        // database, which is why processHelloPacket stores a newly announced one before it asks
        // for this text.
        const QString on = QStringLiteral(" on FastEthernet0");
        out += QStringLiteral("4d06h: OSPF: 2 Way Communication to ") + name + on + QStringLiteral(", state 2WAY\n");
        out += QStringLiteral("4d06h: OSPF: Neighbor change Event on interface FastEthernet0\n");
        out += QStringLiteral("4d06h: OSPF: DR/BDR election on FastEthernet0\n");
        out += QStringLiteral("4d06h: OSPF: Elect BDR  ") + bdr + nl;
        out += QStringLiteral("4d06h: OSPF: Elect DR  ") + dr + nl;
        out += QStringLiteral("4d06h:        DR: ") + dr + QStringLiteral(" (Id)   BDR: ") + bdr + QStringLiteral(" (Id)\n");
        out += QStringLiteral("4d06h: OSPF: Send DBD to ") + name + on + QStringLiteral(" seq 0x156F opt 0x42 flag 0x7 len 32\n");
        out += QStringLiteral("4d06h: OSPF: Rcv DBD from ") + name + on
            + QStringLiteral(" seq 0x1AB0 opt 0x42 flag 0x7 len 32  mtu 1500 state EXSTART\n");
        out += QStringLiteral("4d06h: OSPF: NBR Negotiation Done. We are the SLAVE\n");
        out += QStringLiteral("4d06h: OSPF: Send DBD to ") + name + on + QStringLiteral(" seq 0x1AB0 opt 0x42 flag 0x2 len 52\n");
        out += QStringLiteral("4d06h: OSPF: Rcv DBD from ") + name + on
            + QStringLiteral(" seq 0x1AB1 opt 0x42 flag 0x3 len 52  mtu 1500 state EXCHANGE\n");
        out += QStringLiteral("4d06h: OSPF: Send DBD to ") + name + on + QStringLiteral(" seq 0x1AB1 opt 0x42 flag 0x0 len 32\n");
        out += QStringLiteral("4d06h: OSPF: Database request to ") + name + nl;
        out += QStringLiteral("4d06h: OSPF: sent LS REQ packet to ") + name + QStringLiteral(", length 12\n");
        out += QStringLiteral("4d06h: OSPF: Rcv DBD from ") + name + on
            + QStringLiteral(" seq 0x1AB2 opt 0x42 flag 0x1 len 32  mtu 1500 state EXCHANGE\n");
        out += QStringLiteral("4d06h: OSPF: Exchange Done with ") + name + on + nl;
        out += QStringLiteral("4d06h: OSPF: Send DBD to ") + name + on + QStringLiteral(" seq 0x1AB2 opt 0x42 flag 0x0 len 32\n");
        out += QStringLiteral("4d06h: OSPF: Synchronized with ") + name + on + QStringLiteral(", state FULL\n");
        out += QStringLiteral("4d06h: %OSPF-5-ADJCHG: Process 1, Nbr ") + name + on
            + QStringLiteral(" from LOADING to FULL, Loading Done\n");
        out += QStringLiteral("4d06h: OSPF: Build router LSA for area 0, router ID ") + rid + QStringLiteral(", seq 0x80000002\n");
        out += QStringLiteral("4d06h: OSPF: Build network LSA for FastEthernet0, router ID ") + rid + nl;
    } else if (kind == DEBUG_ADJ_LOCAL_ELECTION) {
        // The neighbours are walked once for each stage, so the lines come grouped by stage, as if
        // the exchanges ran side by side. Without neighbours the loops add nothing and the
        // election lines remain.
        const QStringList neighbors = db ? db->getOspfNeighbors().keys() : QStringList();
        const QString on = QStringLiteral(" on FastEthernet0");
        out += QStringLiteral("01:18:35: OSPF: Interface FastEthernet0 going Up\n");
        out += QStringLiteral("01:18:36: OSPF: Build router LSA for area 0, router ID ") + rid + QStringLiteral(", seq 0x80000001\n");
        for (const QString& v : neighbors)
            out += QStringLiteral("01:18:36: OSPF: 2 Way Communication to ") + v + on + QStringLiteral(", state 2WAY\n");
        out += QStringLiteral("01:18:41: OSPF: Backup seen Event before WAIT timer on FastEthernet0\n");
        out += QStringLiteral("01:18:41: OSPF: DR/BDR election on FastEthernet0\n");
        out += QStringLiteral("01:18:41: OSPF: Elect BDR ") + bdr + nl;
        out += QStringLiteral("01:18:41: OSPF: Elect DR ") + dr + nl;
        out += QStringLiteral("01:18:41:        DR: ") + dr + QStringLiteral(" (Id)   BDR: ") + bdr + QStringLiteral(" (Id)\n");
        for (const QString& v : neighbors)
            out += QStringLiteral("01:18:41: OSPF: Send DBD to ") + v + on + QStringLiteral(" seq 0xA15 opt 0x42 flag 0x7 len 32\n");
        for (const QString& v : neighbors) {
            out += QStringLiteral("01:18:45: OSPF: Rcv DBD from ") + v + on
                + QStringLiteral(" seq 0x236E opt 0x42 flag 0x7 len 32  mtu 1500 state EXSTART\n");
            out += QStringLiteral("01:18:45: OSPF: First DBD and we are not SLAVE\n");
        }
        for (const QString& v : neighbors) {
            out += QStringLiteral("01:18:46: OSPF: Retransmitting DBD to ") + v + on + nl;
            out += QStringLiteral("01:18:46: OSPF: Up DBD Retransmit cnt to 1 for ") + v + on + nl;
            out += QStringLiteral("01:18:46: OSPF: Send DBD to ") + v + on + QStringLiteral(" seq 0xA15 opt 0x42 flag 0x7 len 32\n");
        }
        for (const QString& v : neighbors) {
            out += QStringLiteral("01:18:46: OSPF: Rcv DBD from ") + v + on
                + QStringLiteral(" seq 0xA15 opt 0x42 flag 0x2 len 92  mtu 1500 state EXSTART\n");
            out += QStringLiteral("01:18:46: OSPF: NBR Negotiation Done. We are the MASTER\n");
            out += QStringLiteral("01:18:46: OSPF: Send DBD to ") + v + on + QStringLiteral(" seq 0xA16 opt 0x42 flag 0x3 len 52\n");
            out += QStringLiteral("01:18:46: OSPF: Database request to ") + v + nl;
            out += QStringLiteral("01:18:46: OSPF: sent LS REQ packet to ") + v + QStringLiteral(", length 36\n");
        }
        for (const QString& v : neighbors) {
            out += QStringLiteral("01:18:46: OSPF: Rcv DBD from ") + v + on
                + QStringLiteral(" seq 0xA16 opt 0x42 flag 0x0 len 32  mtu 1500 state EXCHANGE\n");
            out += QStringLiteral("01:18:46: OSPF: Send DBD to ") + v + QStringLiteral(" on Ethernet0 seq 0xA17 opt 0x42 flag 0x1 len 32\n");
        }
        for (const QString& v : neighbors) {
            out += QStringLiteral("01:18:46: OSPF: Rcv DBD from ") + v + on
                + QStringLiteral(" seq 0xA17 opt 0x42 flag 0x0 len 32  mtu 1500 state EXCHANGE\n");
            out += QStringLiteral("01:18:46: OSPF: Exchange Done with ") + v + on + nl;
            out += QStringLiteral("01:18:46: OSPF: Synchronized with ") + v + on + QStringLiteral(", state FULL\n");
            out += QStringLiteral("01:18:46: %OSPF-5-ADJCHG: Process 1, Nbr ") + v + on
                + QStringLiteral(" from LOADING to FULL, Loading Done\n");
        }
        out += QStringLiteral("01:18:47: OSPF: Build router LSA for area 0, router ID ") + rid + QStringLiteral(", seq 0x80000002\n");
    }
    return out;
}

}  // namespace kv
