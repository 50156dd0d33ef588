#include "network/routing/BgpProtocol.h"

#include "network/Network.h"
#include "network/OperationNotSupportedError.h"
#include "network/device/Config.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/RoutingClock.h"

namespace kv {

namespace {
// Null when there is no port or no cable, so callers can chain it with other lookups.
NodeInterface* farEnd(NodeInterface* port)
{
    const auto& cable = port ? port->getConnection() : nullptr;
    return cable ? cable->getOtherEnd(port->getNode()) : nullptr;
}

// Null for a missing router, a missing configuration or a router that runs no BGP, which lets
// callers test all three at once.
BgpProtocol* bgpOf(Router* router)
{
    return router && router->getRunningConfig() ? dynamic_cast<BgpProtocol*>(router->getRunningConfig()->getBgpProtocol())
                                                : nullptr;
}

bool carries(const NodeInterface* port)
{
    return port && !port->isShutDown() && port->isLineProtocolUp();
}

QString two(qint64 v)
{
    // Pads to two digits for the clock text, so 7 becomes "07".
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}
}  // namespace

BgpProtocol::BgpProtocol(Router* router, int as) : IPProtocol(router, as), asNumber_(as)
{
    checkProcessNumber(as);
    makeTimer(UPDATE_TIME_INTERVAL, [this] { doUpdate(); });
}

BgpProtocol::~BgpProtocol() = default;

std::unique_ptr<IPProtocol> BgpProtocol::clone() const
{
    auto copy = std::make_unique<BgpProtocol>(getRouter(), asNumber_);
    cloneProtocol(*copy);
    copy->autoSummary_ = autoSummary_;
    copy->synchronization_ = synchronization_;
    copy->aggregates_ = aggregates_;
    for (const auto& [key, peer] : peeringSessions_)
        copy->peeringSessions_.emplace(key, Peer{peer.remoteAs, std::make_unique<BgpProtocol>(nullptr, peer.remoteAs), nullptr});
    return copy;
}

void BgpProtocol::addAggregate(const BgpNetwork& aggregate)
{
    if (!aggregates_.contains(aggregate))
        aggregates_.append(aggregate);
}

void BgpProtocol::removeAggregate(const BgpNetwork& aggregate)
{
    aggregates_.removeAll(aggregate);
}

// A network statement here consists of number and mask, so the forms taking an address alone are
// refused; callers use the BgpNetwork overloads.
void BgpProtocol::addNetwork(const Address&)
{
    throw OperationNotSupportedError(QStringLiteral("Method: addNetwork(Address aNetwork) not applicable."));
}

void BgpProtocol::removeNetwork(const Address&)
{
    throw OperationNotSupportedError(QStringLiteral("Method: removeNetwork(Address aNetwork) not applicable."));
}

RouteList BgpProtocol::buildAdvertisedRoutes(const Address&)
{
    throw OperationNotSupportedError(QStringLiteral("Method: buildAdvertisedRoutes(Address aNetwork) not applicable."));
}

void BgpProtocol::timerStop()
{
    IPProtocol::timerStop();
    for (auto& [key, s] : sessions_)
        s.timer->stop();
    for (auto& [key, peer] : peeringSessions_)
        if (peer.proxy)
            peer.proxy->timerStop();
}

// ---- statements and neighbours ----

void BgpProtocol::addNetwork(const BgpNetwork& network)
{
    addNetworkStatement(network.getKey(), NetworkStatement{network.networkNumber, network.wildcardMask, 0});
    // With a session up the new network is offered at once; otherwise it waits for the exchange
    // that follows the connection.
    if (state_ == ESTABLISHED)
        updateRoutes(nullptr);
}

QList<BgpNetwork> BgpProtocol::getBgpNetworks() const
{
    QList<BgpNetwork> out;
    for (const auto& s : getNetworks())
        out << BgpNetwork(s.network, s.wildcard.value_or(Address::ZERO_ADDRESS));
    return out;
}

void BgpProtocol::removeNetwork(const BgpNetwork& network)
{
    getNetworks().remove(network.getKey());
    // Without an established session the statement is simply dropped, with no withdrawal sent to
    // the neighbours.
    if (state_ != ESTABLISHED)
        return;
    // Built only to get the table key and to tell the neighbours which route goes; it is never
    // installed.
    const IPRoute route(network.networkNumber, network.wildcardMask, std::nullopt);
    bgpRoutingTable_.remove(route.getKey());
    for (const auto& [key, peer] : peeringSessions_) {
        BgpProtocol* q = resolve(peer);
        if (q && q->getRouter() && q->getState() == ESTABLISHED)
            q->updateRoutingTables(route, Address(key), false);
    }
}

void BgpProtocol::addNeighbor(const Address& neighbour, int remoteAs)
{
    retired_.clear();
    const QString key = neighbour.toString();
    // An address that is already present keeps its entry and AS number. To change the AS number,
    // the neighbour has to be removed first.
    if (peeringSessions_.contains(key))
        return;
    auto proxy = std::make_unique<BgpProtocol>(nullptr, remoteAs);
    proxy->initiateConnection(key, remoteAs, getRouter(), CONNECTION_TIME_INTERVAL);
    peeringSessions_.emplace(key, Peer{remoteAs, std::move(proxy), nullptr});
}

void BgpProtocol::removeNeighbor(const Address& neighbour)
{
    retired_.clear();
    // The stand-in goes with its entry, and its session timer with it.
    peeringSessions_.erase(neighbour.toString());
    if (auto it = sessions_.find(neighbour.toString()); it != sessions_.end())
        it->second.timer->stop();
    // The keys are collected before the removal so that the walk over routesLearned_ is not
    // disturbed.
    QStringList gone;
    for (auto it = routesLearned_.cbegin(); it != routesLearned_.cend(); ++it)
        if (*it == neighbour)
            gone << it.key();
    for (const QString& key : gone)
        routesLearned_.remove(key);
}

BgpProtocol* BgpProtocol::resolve(const Peer& peer) const
{
    if (peer.proxy)
        return peer.proxy.get();
    Router* own = getRouter();
    // The pointer is first looked up in the network's router list and only then dereferenced,
    // since the remote router may have been deleted in the meantime.
    if (!peer.remote || !own || !own->getNetwork() || !own->getNetwork()->getRouters().contains(peer.remote))
        return nullptr;
    BgpProtocol* remote = bgpOf(peer.remote);
    return remote && remote->getAsNumber() == peer.remoteAs ? remote : nullptr;
}

void BgpProtocol::fallBack()
{
    // A neighbour whose router or process has gone is looked for again by a new stand-in.
    for (auto& [key, peer] : peeringSessions_) {
        if (!peer.proxy && !resolve(peer)) {
            peer.proxy = std::make_unique<BgpProtocol>(nullptr, peer.remoteAs);
            peer.remote = nullptr;
        }
    }
}

QMap<QString, BgpProtocol*> BgpProtocol::getPeeringSessions()
{
    // After fallBack every entry resolves to a process, so the returned map holds no null
    // pointers.
    fallBack();
    QMap<QString, BgpProtocol*> out;
    for (const auto& [key, peer] : peeringSessions_)
        out.insert(key, resolve(peer));
    return out;
}

QMap<QString, int> BgpProtocol::getNeighborStatements() const
{
    QMap<QString, int> out;
    for (const auto& [key, peer] : peeringSessions_)
        out.insert(key, peer.remoteAs);
    return out;
}

BgpProtocol* BgpProtocol::getNeighbor(const Address& neighbour) const
{
    const auto it = peeringSessions_.find(neighbour.toString());
    return it == peeringSessions_.end() ? nullptr : resolve(it->second);
}

int BgpProtocol::getNeighborAsNumber(const Address& neighbour) const
{
    const BgpProtocol* p = getNeighbor(neighbour);
    return p ? p->getAsNumber() : 0;
}

// ---- sessions ----

void BgpProtocol::initiateConnection(const QString& neighbour, int remoteAs, Router* container, int interval)
{
    IPProtocol::timerStop();
    Session& s = sessions_[neighbour];
    if (s.timer)
        s.timer->stop();
    s.neighbour = neighbour;
    s.remoteAs = remoteAs;
    s.container = container;
    // Each tick takes one step: from IDLE the first leads to ACTIVE, the second to OPEN_SENT and
    // the third to the exchange. The session is looked up again at each tick, so a missing entry
    // does nothing and container and AS number are read fresh.
    s.timer = std::make_unique<Timer>(interval, [this, neighbour] {
        const auto it = sessions_.find(neighbour);
        if (it != sessions_.end())
            connectionStep(neighbour, it->second.container, it->second.remoteAs);
    });
    s.timer->start();
}

bool BgpProtocol::isSessionTimerRunning(const QString& neighbour) const
{
    const auto it = sessions_.find(neighbour);
    return it != sessions_.end() && it->second.timer && it->second.timer->isRunning();
}

void BgpProtocol::retrySessions(int interval)
{
    retired_.clear();
    fallBack();
    for (auto& [key, peer] : peeringSessions_)
        if (peer.proxy)
            peer.proxy->initiateConnection(key, peer.remoteAs, getRouter(), interval);
    if (!isTimerRunning())
        IPProtocol::timerStart();
    // The request follows a change of ports, which takes routes out of the routing
    // table: the sessions that are up exchange their routes again. Without one, own
    // networks stay out of the table until the first exchange.
    if (state_ == ESTABLISHED || !partners(nullptr).isEmpty())
        updateRoutes(nullptr);
}

void BgpProtocol::startSessions()
{
    IPProtocol::timerStart();
    for (auto& [key, peer] : peeringSessions_)
        if (peer.proxy)
            peer.proxy->initiateConnection(key, peer.remoteAs, getRouter(), CONNECTION_TIME_INTERVAL);
}

void BgpProtocol::stopSession(const QString& neighbour)
{
    // The timer is stopped but the entry stays, because connectionStep calls this from inside that
    // timer's callback and erasing would destroy the callback while it runs.
    if (auto it = sessions_.find(neighbour); it != sessions_.end() && it->second.timer)
        it->second.timer->stop();
}

void BgpProtocol::connectionStep(const QString& neighbour, Router* container, int remoteAs)
{
    BgpProtocol* lb = bgpOf(container);
    if (!lb) {
        // The process that made this session is gone.
        stopSession(neighbour);
        return;
    }
    switch (state_) {
    case IDLE:
        setState(ACTIVE);
        return;
    case ACTIVE: {
        BgpProtocol* r = getRemoteBgpProtocol(neighbour, container, remoteAs);
        if (r && lb->isNeighbor(r->getRouter()) && r->isNeighbor(container)) {
            setState(OPEN_SENT);
            r->setState(ESTABLISHED);
            ++msgSentCounter_;
            ++lb->msgRcvdCounter_;
        } else {
            stopSession(neighbour);
        }
        return;
    }
    case OPEN_SENT: {
        // The neighbour is looked up anew, since it may have become unreachable or changed since
        // the previous tick.
        BgpProtocol* r = getRemoteBgpProtocol(neighbour, container, remoteAs);
        if (!r) {
            // The neighbour went away between the steps: back to looking for it.
            setState(ACTIVE);
            stopSession(neighbour);
            return;
        }
        msgSentCounter_ += 2;
        msgRcvdCounter_ += 3;
        lb->msgRcvdCounter_ = r->msgRcvdCounter_ + 2;
        lb->msgSentCounter_ = r->msgSentCounter_ + 3;
        lb->replaceProxy(neighbour, this, r);
        r->updateProxies(container);
        lb->updateRoutes(nullptr);
        r->updateRoutes(nullptr);
        resumeUpdates();
        r->resumeUpdates();
        return;
    }
    default:
        resumeUpdates();
        return;
    }
}

void BgpProtocol::resumeUpdates()
{
    for (auto& [key, s] : sessions_)
        if (s.timer)
            s.timer->stop();
    // A stand-in's table is empty: it counts nothing, so only real processes keep the update timer.
    if (isProxy()) {
        IPProtocol::timerStop();
        return;
    }
    // Stopping first makes the update period begin again from now.
    IPProtocol::timerStop();
    IPProtocol::timerStart();
}

void BgpProtocol::replaceProxy(const QString& neighbour, BgpProtocol* old, BgpProtocol* replacement)
{
    auto found = peeringSessions_.find(neighbour);
    if (found == peeringSessions_.end() || !replacement || !replacement->getRouter())
        return;
    Peer* it = &found->second;
    if (old) {
        replacement->msgRcvdCounter_ = old->msgRcvdCounter_;
        replacement->msgSentCounter_ = old->msgSentCounter_;
    }
    if (it->proxy) {
        it->proxy->IPProtocol::timerStop();
        retired_.push_back(std::move(it->proxy));
    }
    it->remote = replacement->getRouter();
}

// The counterpart of replaceProxy on the remote side: entries of this process that name an address
// of the given router now point to that router, and its process becomes ESTABLISHED.
void BgpProtocol::updateProxies(Router* router)
{
    BgpProtocol* theirs = bgpOf(router);
    if (!theirs)
        return;
    for (auto& [key, peer] : peeringSessions_) {
        if (!portWithAddress(router, Address(key)))
            continue;
        if (peer.proxy) {
            for (auto& [k, s] : peer.proxy->sessions_)
                s.timer->stop();
            retired_.push_back(std::move(peer.proxy));
            peer.remote = router;
            // resolve accepts the remote process only while its AS number equals the stored one,
            // so the entry takes over the actual number.
            peer.remoteAs = theirs->getAsNumber();
        } else if (resolve(peer) != theirs || theirs->getState() == ESTABLISHED) {
            continue;
        }
        // Either the stand-in gave way, or the entry already stood for the router and its
        // process was made again since: the session with that process is up now.
        theirs->setState(ESTABLISHED);
    }
}

// Finds the neighbour by opening a connection to its address from the container. An address that
// cannot be reached, a node that is no router, a router without BGP and a different AS number all
// give null.
BgpProtocol* BgpProtocol::getRemoteBgpProtocol(const QString& neighbour, Router* container, int remoteAs) const
{
    if (!container)
        return nullptr;
    Node* answered = nullptr;
    try {
        answered = container->tcp(Address(neighbour));
    } catch (const std::exception&) {
        return nullptr;
    }
    BgpProtocol* remote = bgpOf(dynamic_cast<Router*>(answered));
    return remote && remote->getAsNumber() == remoteAs ? remote : nullptr;
}

// Compares the main address of each port; addresses of sub-interfaces are not looked at.
NodeInterface* BgpProtocol::portWithAddress(Router* router, const Address& address) const
{
    if (!router)
        return nullptr;
    for (NodeInterface* port : router->getInterfaces()) {
        const auto& own = port ? port->getIPConfig().getIPAddress() : std::nullopt;
        if (own && *own == address)
            return port;
    }
    return nullptr;
}

bool BgpProtocol::isNeighbor(Router* router) const
{
    const BgpProtocol* theirs = bgpOf(router);
    if (!theirs)
        return false;
    for (const auto& [key, peer] : peeringSessions_) {
        const BgpProtocol* p = resolve(peer);
        if (p && p->getAsNumber() == theirs->getAsNumber() && portWithAddress(router, Address(key)))
            return true;
    }
    return false;
}

// ---- routes ----

BgpProtocol::RouteTable BgpProtocol::buildAdvertisedRoutes()
{
    // Turns the network statements into routes and also enters them in the BGP table, replacing an
    // entry with the same key. The AS path starts with this process's own number.
    RouteTable out;
    for (const auto& s : getNetworks()) {
        auto route = std::make_shared<IPRoute>(s.network, s.wildcard.value_or(Address::ZERO_ADDRESS), std::nullopt);
        route->setAutonomousSystemsTraversed({{QString::number(asNumber_), asNumber_}});
        bgpRoutingTable_.insert(route->getKey(), route);
        out.insert(route->getKey(), route);
    }
    return out;
}

QList<BgpProtocol::Partner> BgpProtocol::partners(Router* exclude)
{
    QList<Partner> out;
    Router* own = getRouter();
    if (!own)
        return out;
    fallBack();
    const std::optional<Address> excluded = exclude ? exclude->getRouterId() : std::nullopt;
    for (const auto& [text, peer] : peeringSessions_) {
        BgpProtocol* q = peer.proxy ? nullptr : resolve(peer);
        if (!q || !q->getRouter() || (exclude && q->getRouter()->getRouterId() == excluded))
            continue;
        const Address key(text);
        // The search starts at the neighbour's configured address and follows its cable back,
        // which must end at a port of this router.
        NodeInterface* theirs = portWithAddress(q->getRouter(), key);
        NodeInterface* local = farEnd(theirs);
        // The exchange follows the cable at the neighbour's port; a neighbour elsewhere,
        // or behind a port that is down, gets nothing.
        if (!local || local->getNode() != own || !local->getIPConfig().getIPAddress() || !carries(local)
            || !carries(theirs))
            continue;
        out << Partner{q, key, local, theirs};
    }
    return out;
}

namespace {
// A route is never handed back through the port it was learned on.
bool learnedThrough(const IPRoute& route, const NodeInterface* port)
{
    const auto& ports = route.getInterfaces();
    return ports && !ports->isEmpty() && ports->first() == port;
}
}  // namespace

// Exchanges routes both ways: first takes in what the partners offer, then sends them this table.
// Since the sending comes second, a network just taken from one neighbour is passed on to the
// others in the same call.
void BgpProtocol::updateRoutes(Router* exclude, bool wholeTables)
{
    if (!getRouter())
        return;
    const QList<Partner> partners = this->partners(exclude);
    for (const Partner& p : partners) {
        // Called even when whole tables are wanted, because it enters the partner's own networks
        // in the table that is then copied.
        RouteTable offered = p.process->buildAdvertisedRoutes();
        if (wholeTables)
            offered = p.process->bgpRoutingTable_;
        for (const auto& route : offered)
            if (route && !learnedThrough(*route, p.remotePort))
                updateRoutingTables(*route, *p.local->getIPConfig().getIPAddress(), true);
    }
    // Comes after the intake, so that an own network stands in the table in place of a neighbour's
    // entry with the same key.
    buildAdvertisedRoutes();
    for (const Partner& p : partners) {
        const RouteTable mine = bgpRoutingTable_;
        for (const auto& route : mine)
            if (route && !learnedThrough(*route, p.local))
                p.process->updateRoutingTables(*route, p.key, true);
    }
}

void BgpProtocol::withdrawAll()
{
    // A copy is used because a withdrawal spreads through the neighbours and can come back to this
    // process, which would change the table during the loop.
    const RouteTable mine = bgpRoutingTable_;
    for (const Partner& p : partners(nullptr))
        for (const auto& route : mine)
            if (route && !learnedThrough(*route, p.local))
                p.process->updateRoutingTables(*route, p.key, false);
}

void BgpProtocol::setRoutesLearned(const Address& neighbour, const IPRoute& route)
{
    // One neighbour is kept for each route key; a later entry replaces the earlier one.
    routesLearned_.insert(route.getKey(), neighbour);
}

int BgpProtocol::getRoutesLearned(const Address& neighbour) const
{
    int n = 0;
    for (const Address& a : routesLearned_)
        if (a == neighbour)
            ++n;
    return n;
}

// Called by the sending side on the receiving process. ifAddr is an address of the receiver and
// tells on which of its ports the route arrives; if no port has it, the route is ignored.
void BgpProtocol::updateRoutingTables(const IPRoute& route, const Address& ifAddr, bool add)
{
    NodeInterface* port = portWithAddress(getRouter(), ifAddr);
    if (!port)
        return;
    if (!add) {
        withdraw(route, port);
        return;
    }
    // A route that equals one of the own network statements gets no learned record, so a
    // withdrawal by the neighbour does not touch it.
    bool own = false;
    for (const auto& s : getNetworks())
        if (s.network == route.getDestinationNetwork() && s.wildcard == route.getDestinationSubnet())
            own = true;
    // The record names the neighbour whose copy is held, so each counts what it sent.
    if (takeIn(route, add, port) && !own) {
        if (NodeInterface* far = farEnd(port); far && far->getIPConfig().getIPAddress())
            setRoutesLearned(*far->getIPConfig().getIPAddress(), route);
    }
}

// Enters a neighbour's route in the BGP table and, where allowed, in the routing table. The result
// tells whether this neighbour's copy is now held, even if another source keeps its place in the
// routing table.
bool BgpProtocol::takeIn(const IPRoute& route, bool add, NodeInterface* port)
{
    const QString key = route.getKey();
    const std::shared_ptr<IPRoute> old = bgpRoutingTable_.value(key);
    if (!add)
        return false;
    // The port that first brought a route keeps it: only the same port may renew the entry, and an
    // entry without a port, such as an own network, is not replaced.
    if (old) {
        const auto& ports = old->getInterfaces();
        if (!ports || ports->isEmpty() || ports->first() != port)
            return false;
    }
    // The sender's table shares the route object, so the port, metric and BGP mark are set on a
    // copy.
    auto entry = route.clone();
    entry->markBgp(isExternal(port));
    entry->incrementMetric();
    entry->setInterfaces(port->getRouteMap());
    bgpRoutingTable_.insert(key, entry);
    if ((!old || old->isBgp()) && !synchronization_ && getRouter()) {
        // Another source's route stays where its distance is lower: an
        // internal route never displaces an IGP's, an external one does.
        const std::shared_ptr<IPRoute> held = getRouter()->getRoutingTable().value(key);
        // A held route of distance 110 stays against an entry of 200 and gives way to one of 20.
        // On equal distances the other source keeps its place.
        if (held && !held->isBgp() && held->getAdministrativeDistance() <= entry->getAdministrativeDistance())
            return true;
        // A copy: a port going down takes the routing-table entry out, and must leave the BGP
        // entry with its port, so that the same neighbour can put the route back.
        auto installed = entry->clone();
        installed->setInterfaces(port->getRouteMap());
        getRouter()->getRoutingTable().insert(key, installed);
    }
    return true;
}

bool BgpProtocol::isExternal(NodeInterface* port) const
{
    // The neighbour on that port, by the session this process holds with it,
    // else by the process its router runs.
    NodeInterface* far = farEnd(port);
    // With no far end there is nothing to compare, and the route counts as external, as it does
    // below for a neighbour without a routing process.
    if (!far)
        return true;
    if (const auto& address = far->getIPConfig().getIPAddress()) {
        const auto it = peeringSessions_.find(address->toString());
        if (it != peeringSessions_.end())
            return it->second.remoteAs != getAsNumber();
    }
    auto* neighbour = dynamic_cast<Router*>(far->getNode());
    const IPProtocol* theirs = neighbour ? neighbour->getBgpProtocol() : nullptr;
    return !theirs || theirs->getAsNumber() != getAsNumber();
}

void BgpProtocol::withdraw(const IPRoute& route, NodeInterface* port)
{
    // Only what this neighbour taught us goes: the record, the entry through its port, and that entry's IP route.
    const QString key = route.getKey();
    NodeInterface* far = farEnd(port);
    const auto& from = far ? far->getIPConfig().getIPAddress() : std::nullopt;
    // The record must name the neighbour at the far end of this port. A withdrawal from any other
    // neighbour ends here.
    const auto learned = routesLearned_.constFind(key);
    if (!from || learned == routesLearned_.cend() || !(*learned == *from))
        return;
    // Removed before the neighbours are told. If routers form a loop and the withdrawal returns,
    // it finds no record and stops, which ends the recursion.
    routesLearned_.remove(key);
    const std::shared_ptr<IPRoute> held = bgpRoutingTable_.value(key);
    const auto& ports = held ? held->getInterfaces() : std::nullopt;
    if (!held || !ports || ports->isEmpty() || ports->first() != port)
        return;
    bgpRoutingTable_.remove(key);
    if (!getRouter())
        return;
    // A route from another source, or one through a different port, can stand under the same key
    // and must stay.
    const std::shared_ptr<IPRoute> installed = getRouter()->getRoutingTable().value(key);
    const auto& through = installed ? installed->getInterfaces() : std::nullopt;
    if (installed && installed->isBgp() && through && !through->isEmpty() && through->first() == port)
        getRouter()->getRoutingTable().remove(key);
    // The neighbours that learned it from here forget it too.
    for (const Partner& p : partners(nullptr))
        if (p.local != port)
            p.process->updateRoutingTables(route, p.key, false);
}

// ---- state ----

void BgpProtocol::setState(int state)
{
    state_ = state;
    // Setting ESTABLISHED again restarts the count, so getUpDown measures from the last such call.
    if (state == ESTABLISHED)
        timeInCurrentState_ = RoutingClock::nowMillis();
    else
        timeInCurrentState_.reset();
}

QString BgpProtocol::getUpDown() const
{
    if (state_ != ESTABLISHED || !timeInCurrentState_)
        return QStringLiteral("never");
    // An elapsed time of 3725000 ms gives 1 hour, 2 minutes and 5 seconds, shown as "01:02:05".
    // The hours are taken modulo 24, so 25 hours read "01:00:00".
    const qint64 e = RoutingClock::nowMillis() - *timeInCurrentState_;
    return two((e / 3600000) % 24) + QLatin1Char(':') + two((e % 3600000) / 60000) + QLatin1Char(':')
        + two((e % 3600000 % 60000) / 1000);
}

void BgpProtocol::setSynchronization(bool on)
{
    // Setting the same value again starts no exchange.
    if (synchronization_ == on)
        return;
    synchronization_ = on;
    // The exchange carries all the neighbours hold, so routes they learned while
    // this router kept BGP out of its table come in too.
    if (state_ == ESTABLISHED)
        updateRoutes(getRouter(), true);
}

void BgpProtocol::doUpdate()
{
    retired_.clear();
    fallBack();
    for (const auto& [key, peer] : peeringSessions_) {
        BgpProtocol* q = resolve(peer);
        if (q && q->getState() == ESTABLISHED) {
            ++msgSentCounter_;
            ++q->msgRcvdCounter_;
        }
    }
}

}  // namespace kv
