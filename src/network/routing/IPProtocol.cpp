#include "network/routing/IPProtocol.h"

#include "network/Network.h"
#include "network/device/Config.h"
#include "network/device/DebugListener.h"
#include "network/packet/Packet.h"
#include "network/packet/PacketEvent.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/port/NodeInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/RouteException.h"
#include "network/routing/RoutingClock.h"

#include <QSet>

#include <exception>

namespace kv {

namespace {
// A travelling copy of a port's addresses. IPConfig::clone keeps the owner and
// notifies it, which would rebuild the sender's routes in the middle of a send.
std::shared_ptr<IPConfig> senderCopy(const IPConfig& config)
{
    return std::make_shared<IPConfig>(config.getIPAddress(), config.getSubnetMask(), nullptr);
}
}  // namespace

const QStringList IPProtocol::UPDATE_PORTS = {QStringLiteral("S0/0"), QStringLiteral("S0/1"), QStringLiteral("F0/0"),
                                              QStringLiteral("F0/1")};

IPProtocol::IPProtocol(Router* router, int number)
    : router_(router), number_(number), updateTime_(RoutingClock::nowMillis())
{
}

IPProtocol::~IPProtocol() = default;

// ---- debug output ----

void IPProtocol::updateDebugListeners(const QString& text)
{
    if (text.isEmpty())
        return;
    const QList<DebugListener*> listeners = debugListeners_;
    for (DebugListener* listener : listeners)
        listener->actionPerformed(this, text);
}

void IPProtocol::updateDebugListeners(NodeInterface*, const RouteList&, bool) {}

void IPProtocol::addDebugListener(DebugListener* listener)
{
    if (listener && !debugListeners_.contains(listener))
        debugListeners_ << listener;
}

QString IPProtocol::getTimestamp()
{
    return RoutingClock::timestamp();
}

// ---- validation, expiry, copies ----

bool IPProtocol::RunFlags::read(int index, QLatin1String key) const
{
    if (!values_[index])
        values_[index] = router_ && router_->getRunningConfig()->getBoolean(key);
    return *values_[index];
}

bool IPProtocol::RunFlags::rip() const { return read(0, Node::IS_RIP_RUNNING); }
bool IPProtocol::RunFlags::rip2() const { return read(1, Node::IS_RIP2_RUNNING); }
bool IPProtocol::RunFlags::igrp() const { return read(2, Node::IS_IGRP_RUNNING); }
bool IPProtocol::RunFlags::eigrp() const { return read(3, Node::IS_EIGRP_RUNNING); }
bool IPProtocol::RunFlags::ospf() const { return read(4, Node::IS_OSPF_RUNNING); }
bool IPProtocol::RunFlags::isis() const { return read(5, Node::IS_ISIS_RUNNING); }

bool IPProtocol::RunFlags::ripStatements() const
{
    if (!ripStatements_) {
        const IPProtocol* rip = router_ ? router_->getRipProtocol() : nullptr;
        ripStatements_ = rip && !rip->getNetworks().isEmpty();
    }
    return *ripStatements_;
}

IPProtocol::RunFlags IPProtocol::runFlags() const
{
    return RunFlags(router_);
}

bool IPProtocol::validateRoute(const IPRoute& route, const RunFlags& flags) const
{
    if (!router_)
        return false;
    // A RIP, IGRP or EIGRP process left with no network statement stays
    // configured but takes part in no exchange, as on a router.
    if (route.isRIP())
        return flags.rip() && flags.ripStatements();
    if (route.isRIP2())
        return flags.rip2() && flags.ripStatements();
    if (route.isIgrp()) {
        if (!flags.igrp())
            return false;
        const IPProtocol* process = router_->findIgrpProtocol(route.getAutonomousSystemNumber());
        return process && !process->getNetworks().isEmpty();
    }
    if (route.isEigrp()) {
        if (!flags.eigrp())
            return false;
        const IPProtocol* process = router_->findEigrpProtocol(route.getAutonomousSystemNumber());
        return process && !process->getNetworks().isEmpty();
    }
    if (route.isOspf())
        return flags.ospf();
    if (route.isIsis())
        return flags.isis();
    return true;
}

bool IPProtocol::expires(const IPRoute& route)
{
    return route.isRIP() || route.isRIP2() || route.isIgrp();
}

bool IPProtocol::isDead(const IPRoute& route, qint64 now)
{
    const qint64 limit = route.isIgrp() ? IGRP_ROUTE_LIFETIME : RIP_ROUTE_LIFETIME;
    return expires(route) && now - route.getLastProtocolUpdate().value_or(now) > limit;
}

void IPProtocol::removeDeadRoutes()
{
    if (!router_)
        return;
    Config::RoutingTable& table = router_->getRoutingTable();
    const qint64 now = RoutingClock::nowMillis();
    if (lastDeadScan_ == now)
        return;
    lastDeadScan_ = now;
    // Only RIP's and IGRP's routes age out, and their distances name them.
    if (!table.holdsDistance(IPRoute::RIP_DEFAULT_AD) && !table.holdsDistance(IPRoute::IGRP_DEFAULT_AD))
        return;
    QStringList dead;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const IPRoute* route = it->get();
        if (route && isDead(*route, now))
            dead << it.key();
    }
    for (const QString& key : dead)
        table.remove(key);
}

bool IPProtocol::isBoundaryRouter(const Address& address) const
{
    if (!router_)
        return false;
    for (NodeInterface* port : router_->getConnectedInterfaces()) {
        const auto& own = port->getIPConfig().getIPAddress();
        if (own && own->classEquals(address))
            return true;
    }
    return false;
}

NodeInterface* IPProtocol::getNull0()
{
    if (!null0_) {
        auto config = std::make_shared<IPConfig>();
        config->setIPAddress(Address::ZERO_ADDRESS, Address::ZERO_ADDRESS);
        null0_ = std::make_unique<EthernetInterface>(QStringLiteral("Null0"), QPoint(), 0, router_, config);
    }
    return null0_.get();
}

std::shared_ptr<IPRoute> IPProtocol::cloneRoute(const IPRoute& route, const std::optional<Address>& portAddress)
{
    return cloneRoute(route, portAddress, router_ && router_->isAutoSummary());
}

std::pair<Address, Address> IPProtocol::majorNetwork(const Address& destination)
{
    const std::optional<Address> classful = destination.getClassfulAddress();
    const Address network = classful.value_or(destination);
    Address mask = Address::ZERO_ADDRESS;
    if (destination.isClassA())
        mask = Address::CLASSA_MASK;
    else if (destination.isClassB())
        mask = Address::CLASSB_MASK;
    else if (destination.isClassC())
        mask = Address::CLASSC_MASK;
    return {network, mask};
}

std::optional<std::pair<Address, Address>> IPProtocol::summaryFor(const Address& destination,
                                                                   const std::optional<Address>& portAddress) const
{
    // The default route belongs to no major network: it leaves as it is.
    if (!router_ || destination == Address::ZERO_ADDRESS || !portAddress || destination.classEquals(*portAddress)
        || !isBoundaryRouter(destination))
        return std::nullopt;
    return majorNetwork(destination);
}

std::shared_ptr<IPRoute> IPProtocol::cloneRoute(const IPRoute& route, const std::optional<Address>& portAddress,
                                                bool autoSummary)
{
    const Address& destination = route.getDestinationNetwork();
    if (!autoSummary || route.isSummary() || !(route.isEigrp() || route.isRIP2()) || !summaryFor(destination, portAddress))
        return route.clone();
    auto summary = classfulSummary(destination, route.isEigrp() ? std::optional<int>(route.getAutonomousSystemNumber())
                                                            : std::nullopt);
    Config::RoutingTable& table = router_->getRoutingTable();
    if (!table.contains(summary->getKey()))
        table.insert(summary->getKey(), summary);
    return summary;
}

std::shared_ptr<IPRoute> IPProtocol::classfulSummary(const Address& destination, std::optional<int> eigrpAs)
{
    const auto [network, mask] = majorNetwork(destination);
    NodeInterface* null0 = getNull0();
    auto summary = std::make_shared<IPRoute>(network, mask, std::nullopt, null0->getRouteMap());
    summary->setSummary(true);
    if (eigrpAs)
        summary->markEigrp(*eigrpAs);
    else
        summary->markRIP2();
    summary->setSender(senderCopy(null0->getIPConfig()));
    return summary;
}

// ---- receiving ----

// The entries are few, so a walk with equality tests is cheaper than an ordered look-up.
bool IPProtocol::heldThrough(const IPRoute& route, const NodeInterface* port)
{
    const auto& ports = route.getInterfaces();
    if (!ports)
        return false;
    for (auto it = ports->cbegin(); it != ports->cend(); ++it)
        if (it.value() == port && it.key() == port->getName())
            return true;
    return false;
}

bool IPProtocol::isMajorNetworkSummaryOfOwn(const IPRoute& route) const
{
    const Address& destination = route.getDestinationNetwork();
    if (!route.isSummary() || destination.getClassfulAddress() != destination)
        return false;
    const Address& mask = route.getDestinationSubnet();
    if (!(destination.isClassA() ? mask == Address::CLASSA_MASK
              : destination.isClassB() ? mask == Address::CLASSB_MASK
                                       : destination.isClassC() && mask == Address::CLASSC_MASK))
        return false;
    const auto inside = [&destination](const IPConfig& config) {
        return config.getIPAddress() && config.getIPAddress()->getClassfulAddress() == destination;
    };
    for (NodeInterface* port : router_->getInterfaces()) {
        if (!port)
            continue;
        if (inside(port->getIPConfig()))
            return true;
        for (SubInterface* sub : port->getSubInterfaces())
            if (inside(sub->getIPConfig()))
                return true;
    }
    return false;
}

void IPProtocol::recordSender(const std::shared_ptr<IPConfig>& sender)
{
    const Address& address = *sender->getIPAddress();
    const int prefix = sender->getSubnetMask() ? sender->getSubnetMask()->getShorthand() : 0;
    // Updates keep coming from the same few neighbour ports: an address and
    // prefix entered already need no key text built and looked up again.
    for (const RecordedSender& held : recordedSenders_)
        if (held.prefix == prefix && held.address == address)
            return;
    senders_.insert(address.toString() + QLatin1Char('/') + QString::number(prefix), address);
    if (recordedSenders_.size() >= 16)
        recordedSenders_.clear();
    recordedSenders_.push_back(RecordedSender{address, prefix});
}

void IPProtocol::install(const std::shared_ptr<IPRoute>& route)
{
    router_->getRoutingTable().insert(route->getKey(), route);
}

RouteList IPProtocol::update(const RouteList& routes, NodeInterface* port)
{
    RouteList accepted;
    if (!port || !router_)
        return accepted;
    const RouteList received = routes;
    try {
        removeDeadRoutes();
        const qint64 now = RoutingClock::nowMillis();
        const RunFlags flags = runFlags();
        const IPConfig* lastSender = nullptr;
        // The port's own map: every route installed through it shares its data
        // until one of them changes its ports.
        const IPRoute::InterfaceMap& arrival = port->getRouteMap();
        const QList<std::pair<Address, Address>> ownSummaries = EigrpProtocol::ownSummaries(*router_);
        const auto isOwnSummary = [&ownSummaries](const IPRoute& route) {
            for (const auto& [address, mask] : ownSummaries)
                if (address == route.getDestinationNetwork() && mask == route.getDestinationSubnet())
                    return true;
            return false;
        };
        // A distance-vector route is heard only on a port its own process runs
        // on; the routes of one update share their protocol, so it is asked once.
        const IPRoute* askedFor = nullptr;
        bool heard = true;
        const auto heardOn = [&](const IPRoute& route) {
            if (!(route.isRIP() || route.isRIP2() || route.isIgrp() || route.isEigrp()))
                return true;
            if (askedFor && askedFor->isRIP2() == route.isRIP2()
                && askedFor->getAdministrativeDistance() == route.getAdministrativeDistance()
                && askedFor->getAutonomousSystemNumber() == route.getAutonomousSystemNumber())
                return heard;
            const int as = route.getAutonomousSystemNumber();
            const IPProtocol* process = route.isRIP() || route.isRIP2() ? router_->getRipProtocol()
                : route.isIgrp()                                      ? router_->findIgrpProtocol(as)
                                                                      : router_->findEigrpProtocol(as);
            askedFor = &route;
            heard = process && process->coversPort(port);
            return heard;
        };
        // Each EIGRP autonomous system is a process of its own: one never takes
        // another's routes, which would leave them unadvertised by their own.
        const bool eigrp = getKind() == RoutingProtocol::Eigrp;
        for (const auto& route : received) {
            // A copy of what this router passed into another protocol never replaces
            // the route it came from: the two routers would point it at each other.
            if (!route || !validateRoute(*route, flags) || isSummaryOf(*route, port) || route->isRedistributedBy(router_)
                || !heardOn(*route) || (eigrp && route->isEigrp() && route->getAutonomousSystemNumber() != getAsNumber()))
                continue;
            // Nor does a summary this router advertises, whichever port it comes back on.
            if (!ownSummaries.isEmpty() && isOwnSummary(*route))
                continue;
            // A major network's summary points at a Null0 inside that network:
            // learned back by one of its own routers it would draw its subnets' traffic away.
            if (isMajorNetworkSummaryOfOwn(*route))
                continue;
            // The routes of one update share their sender: record it once. Only
            // a source of this protocol's own routes is one of its sources.
            if (const auto& sender = route->getSender();
                sender && sender.get() != lastSender && sender->getIPAddress() && isOwnProtocols(*route)) {
                lastSender = sender.get();
                recordSender(sender);
            }
            Config::RoutingTable& table = router_->getRoutingTable();
            const QString key = route->getKey();
            if (const std::shared_ptr<IPRoute> held = table.value(key)) {
                if (route->getAdministrativeDistance() > held->getAdministrativeDistance())
                    continue;
                if (route->getAdministrativeDistance() == held->getAdministrativeDistance()
                    && held->getMetric() <= route->getMetric()) {
                    // The same route heard again through the same port is alive:
                    // without this refresh a stable route would expire and flap.
                    if (held->getMetric() == route->getMetric() && heldThrough(*held, port)) {
                        held->setLastProtocolUpdate(now);
                        // The routers behind this one learned the route through it
                        // and age it too: unless this router's own timer tells
                        // them, the refresh goes on. It follows the learned-from
                        // ports only, a tree in any mesh, since a router
                        // refreshes from one neighbour and at one metric.
                        if (expires(*held) && !advertisesOnItsTimer(*held))
                            accepted << route;
                    }
                    continue;
                }
                table.remove(key);
            }
            auto copy = route->clone();
            copy->setInterfaces(arrival);
            // A neighbour's auto-summary points at its own Null0; here it is an
            // ordinary route through the arrival port. OSPF and IS-IS keep the
            // flag, which their own route handling reads.
            if (!copy->isOspf() && !copy->isIsis())
                copy->setSummary(false);
            install(copy);
            // Besides refreshes, only a route that changed the table goes on: in a
            // meshed network a flood that forwards every valid route multiplies at
            // each router (up to 3^15 copies per route in a grid) before the hop
            // limit ends it.
            if (router_->getRoutingTable().value(key) == copy)
                accepted << route;
        }
        // The receiver's RIP process writes the "received" debug lines, once
        // per update and only for what RIP heard: the routes the sender sent.
        if (getKind() == RoutingProtocol::Rip && !debugListeners_.isEmpty()) {
            // The link's own network is no entry of the update, as the sender's lines show.
            const IPConfig& config = port->getIPConfig();
            const bool addressed = config.getIPAddress().has_value();
            const Address link = addressed ? Address::getNetwork(*config.getIPAddress(), config.getSubnetMask())
                                           : Address::ZERO_ADDRESS;
            RouteList heard;
            for (const auto& route : received)
                if (route && (route->isRIP() || route->isRIP2())
                    && (!addressed || route->getDestinationNetwork() != link))
                    heard << route;
            if (!heard.isEmpty())
                updateDebugListeners(port, heard, false);
        }
    } catch (const std::exception&) {
        // A peer's malformed update must not break the sender's call chain.
    }
    return accepted;
}

// ---- sending ----

void IPProtocol::recordFailure(const QStringList& errors) const
{
    if (router_ && router_->getNetwork() && !errors.isEmpty())
        router_->getNetwork()->addMultipleSleuthixMessages(errors);
}

void IPProtocol::sendUpdate(Packet& packet, NodeInterface* port)
{
    port->transmitPacket(packet);
}

std::shared_ptr<IPConfig> IPProtocol::sharedSender(const IPConfig& config)
{
    // Records no route holds any more go, so that readdressing does not pile them up.
    std::erase_if(sentAs_, [](const std::shared_ptr<IPConfig>& held) { return held.use_count() == 1; });
    for (const auto& held : sentAs_)
        if (held->getIPAddress() == config.getIPAddress() && held->getSubnetMask() == config.getSubnetMask())
            return held;
    sentAs_.push_back(senderCopy(config));
    return sentAs_.back();
}

void IPProtocol::portBroadcast(NodeInterface* sendPort, NodeInterface* receivedOn, const RouteList& routes,
                               Packet* packet, const RouteList* heldEntries)
{
    if (!sendPort || !sendPort->isRunning() || sendPort == receivedOn)
        return;
    // A distance-vector process speaks only on the ports its statements cover.
    if (!coversPort(sendPort))
        return;
    RouteList outgoing;
    outgoing.reserve(routes.size());
    const std::optional<Address> portAddress = sendPort->getIPConfig().getIPAddress();
    const RunFlags flags = runFlags();
    const bool autoSummary = router_->isAutoSummary();
    for (qsizetype i = 0; i < routes.size(); ++i) {
        const auto& route = routes[i];
        if (!route || !validateRoute(*route, flags))
            continue;
        if (heldEntries) {
            const std::shared_ptr<IPRoute>& held = heldEntries->at(i);
            if (held && held->isIpProtocol() && held->getInterfaces()
                && held->getInterfaces()->value(sendPort->getName()) == sendPort)
                continue;
        }
        outgoing << cloneRoute(*route, portAddress, autoSummary);
    }
    if (debugRunning_ && !receivedOn)
        updateDebugListeners(sendPort, outgoing, true);
    std::shared_ptr<IPConfig> sender;
    const QList<SubInterface*> subs = sendPort->getSubInterfaces();
    if (!subs.isEmpty())
        sender = sharedSender(subs.first()->getIPConfig());
    else
        sender = sharedSender(sendPort->getIPConfig());
    for (const auto& route : outgoing)
        route->setSender(sender);
    std::optional<Packet> own;
    if (!packet)
        own.emplace(makeNetworksPacket().value_or(Packet(Packet::RIP_UPDATE)));
    Packet& sent = packet ? *packet : *own;
    sent.setData(QStringLiteral("routertable"), outgoing);
    try {
        sendUpdate(sent, sendPort);
    } catch (const RouteException& e) {
        recordFailure(e.getErrors());
    } catch (const std::exception&) {
        // One port's failure does not keep the update from the others.
    }
}

void IPProtocol::broadcastNetworks(const RouteList& routes, NodeInterface* receivedOn, Packet* packet)
{
    if (!router_ || routes.isEmpty())
        return;
    const RouteList snapshot = routes;
    if (Network* network = router_->getNetwork())
        network->firePacketUpdate(PacketEvent(router_, std::nullopt, nullptr, true));
    // A learned route told back to the neighbour it came from would keep a
    // vanished network alive between the two, counting up for many minutes.
    RouteList held;
    const bool splitHorizon = !receivedOn && splitsHorizon();
    if (splitHorizon) {
        const Config::RoutingTable& table = router_->getRoutingTable();
        held.reserve(snapshot.size());
        for (const auto& route : snapshot)
            held << (route ? table.value(route->getKey()) : nullptr);
    }
    for (const QString& name : UPDATE_PORTS)
        portBroadcast(router_->getInterface(name), receivedOn, snapshot, packet, splitHorizon ? &held : nullptr);
}

bool IPProtocol::isOwnProtocols(const IPRoute& route) const
{
    switch (getKind()) {
    case RoutingProtocol::Rip: return route.isRIP() || route.isRIP2();
    case RoutingProtocol::Igrp: return route.isIgrp() && route.getAutonomousSystemNumber() == getAsNumber();
    case RoutingProtocol::Eigrp: return route.isEigrp() && route.getAutonomousSystemNumber() == getAsNumber();
    case RoutingProtocol::Ospf: return route.isOspf();
    case RoutingProtocol::Isis: return route.isIsis();
    case RoutingProtocol::Bgp: return route.isBgp();
    }
    return false;
}

bool IPProtocol::coversPort(const NodeInterface* port) const
{
    const RoutingProtocol kind = getKind();
    if (kind != RoutingProtocol::Rip && kind != RoutingProtocol::Igrp && kind != RoutingProtocol::Eigrp)
        return true;
    if (!port)
        return false;
    const auto covers = [this](const IPConfig& config) {
        return config.getIPAddress() && coversClassful(config.getIPAddress()->getClassfulAddress());
    };
    if (covers(port->getIPConfig()))
        return true;
    for (const SubInterface* sub : port->getSubInterfaces())
        if (sub && covers(sub->getIPConfig()))
            return true;
    return false;
}

bool IPProtocol::coveredByStatement(const IPRoute& route) const
{
    return coversClassful(route.getDestinationNetwork().getClassfulAddress());
}

bool IPProtocol::coversClassful(const std::optional<Address>& classful) const
{
    if (!classful)
        return false;
    for (const auto& statement : networks_)
        if (statement.network.getClassfulAddress() == classful)
            return true;
    return false;
}

QList<Address> IPProtocol::statementAddresses() const
{
    QList<Address> out;
    for (const auto& statement : networks_)
        out << statement.network;
    return out;
}

void IPProtocol::broadcastNetworks()
{
    // A route two statements cover (both in one classful network, or RIP's
    // originated default beside each) is listed once, by the first.
    const QList<Address> statements = statementAddresses();
    RouteList all;
    if (statements.size() == 1) {
        all = buildAdvertisedRoutes(statements.front());
    } else {
        QSet<QString> listed;
        for (const Address& network : statements) {
            const qsizetype before = all.size();
            for (const auto& route : buildAdvertisedRoutes(network))
                if (route && !listed.contains(route->getKey()))
                    all << route;
            for (qsizetype k = before; k < all.size(); ++k)
                listed.insert(all[k]->getKey());
        }
    }
    if (!all.isEmpty())
        broadcastNetworks(all, nullptr, nullptr);
}

RouteList IPProtocol::buildAdvertisedRoutes(const Address&)
{
    return {};
}

// ---- statements, timer, order ----

void IPProtocol::addNetwork(const Address& network)
{
    networks_.insert(network.toString(), NetworkStatement{network, std::nullopt, 0});
}

void IPProtocol::removeNetwork(const Address& network)
{
    networks_.remove(network.toString());
}

void IPProtocol::announceStatement(const Address& network)
{
    const RouteList routes = buildAdvertisedRoutes(network);
    if (!routes.isEmpty())
        broadcastNetworks(routes, nullptr, nullptr);
    // An EIGRP statement whose network holds no route of the table (a lab
    // typed process first, no port addressed there yet) covers no port that
    // sends or hears: on a router running nothing else it changes no table,
    // and the port that brings it in refreshes EIGRP. (A port's change does
    // not refresh RIP or IGRP, which wait for their timers, so their
    // statements' refreshes stay.)
    const bool idle = routes.isEmpty() && getKind() == RoutingProtocol::Eigrp && router_
        && router_->runsNothingBut(RoutingProtocol::Eigrp);
    if (router_ && router_->getNetwork() && !idle)
        router_->getNetwork()->requestUpdates(getKind(), false);
}

bool IPProtocol::coversTableRoute() const
{
    if (!router_)
        return false;
    for (const auto& route : router_->getRoutingTable())
        if (route && coveredByStatement(*route))
            return true;
    return false;
}

bool IPProtocol::handToRegisteredProcess(const Address& network)
{
    const bool eigrp = getKind() == RoutingProtocol::Eigrp;
    const int as = getAsNumber();
    const auto registered = [&] { return eigrp ? router_->findEigrpProtocol(as) : router_->findIgrpProtocol(as); };
    if (registered() == this)
        return false;
    if (eigrp ? !router_->eigrpASExists(as) : !router_->igrpASExists(as)) {
        if (eigrp)
            router_->addEigrpProtocol(clone());
        else
            router_->addIgrpProtocol(clone());
    }
    if (IPProtocol* process = registered())
        process->addNetwork(network);
    return true;
}

void IPProtocol::clearNetworks()
{
    networks_.clear();
    senders_.clear();
    recordedSenders_.clear();
}

void IPProtocol::makeTimer(int periodMs, Timer::Action action)
{
    timer_ = std::make_unique<Timer>(periodMs, std::move(action));
}

void IPProtocol::timerStart()
{
    updateTime_ = RoutingClock::nowMillis();
    if (timer_)
        timer_->start();
}

void IPProtocol::timerStop()
{
    if (timer_)
        timer_->stop();
}

qint64 IPProtocol::getTimeSinceUpdate() const
{
    return updateTime_ ? RoutingClock::nowMillis() - *updateTime_ : 0;
}

int IPProtocol::compareTo(const IPProtocol* other) const
{
    return other && other->getKind() == getKind() ? 0 : -1;
}

void IPProtocol::cloneProtocol(IPProtocol& target) const
{
    target.networks_ = networks_;
    target.updateTime_ = updateTime_;
    target.defaultInformationOriginate_ = defaultInformationOriginate_;
}

QList<OspfNetwork> IPProtocol::getOspfNetworks() const
{
    QList<OspfNetwork> out;
    if (getKind() != RoutingProtocol::Ospf)
        return out;
    for (const auto& statement : networks_)
        out << OspfNetwork{statement.network, statement.wildcard.value_or(Address::ZERO_ADDRESS), statement.area};
    return out;
}

std::unique_ptr<IPProtocol> RoutingProcess::clone() const
{
    auto copy = std::make_unique<RoutingProcess>(kind_, getRouter(), getNumber());
    cloneProtocol(*copy);
    return copy;
}

}  // namespace kv
