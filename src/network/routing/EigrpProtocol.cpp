/*
 * Builds the routes an EIGRP process advertises for a network statement and rewrites each update
 * as it leaves a port, putting the port's summary addresses in place of the routes they cover. The
 * summaries are kept as text on the ports; summariesOf parses them and drops those of processes
 * the router does not run, and the other summary lookups go through it. broadcastNetworks makes
 * the substitution and, while doing so, enters the summary into the router's own table through
 * holdSummary. That entry is later recognised by buildAdvertisedRoutes and left out, so the
 * summary goes out only where it is configured.
 */
#include "network/routing/EigrpProtocol.h"

#include "network/Network.h"
#include "network/device/Config.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/RouteException.h"

namespace kv {

namespace {
// Address and mask must both match, and the summaries of all ports count, so an entry held because
// of one port is recognised whichever port is being served.
bool isOwnSummary(const Router& router, const IPRoute& route)
{
    for (const auto& [address, mask] : EigrpProtocol::ownSummaries(router))
        if (address == route.getDestinationNetwork() && mask == route.getDestinationSubnet())
            return true;
    return false;
}
}  // namespace

EigrpProtocol::EigrpProtocol(Router* router, int as) : IPProtocol(router, as)
{
    checkProcessNumber(as);
}

std::unique_ptr<IPProtocol> EigrpProtocol::clone() const
{
    auto copy = std::make_unique<EigrpProtocol>(getRouter(), getAsNumber());
    cloneProtocol(*copy);
    copy->variance_ = variance_;
    // A startup copy keeps the configured timers and bandwidth too.
    copy->bandwidthPercent_ = bandwidthPercent_;
    copy->helloInterval_ = helloInterval_;
    copy->holdTime_ = holdTime_;
    return copy;
}

// Only the sign of the answer matters: AS 10 against AS 20 gives -10. Process numbers lie within 1
// to 65535, so the subtraction cannot overflow.
int EigrpProtocol::compareTo(const IPProtocol* other) const
{
    if (!other || other->getKind() != getKind())
        return -1;
    return getAsNumber() - other->getAsNumber();
}

std::optional<Packet> EigrpProtocol::makeNetworksPacket() const
{
    return Packet(Packet::EIGRP_UPDATE);
}

RouteList EigrpProtocol::buildAdvertisedRoutes(const Address& network)
{
    RouteList out;
    Router* r = getRouter();
    if (!r || !r->isEigrpRunning())
        return out;
    const std::optional<Address> classful = network.getClassfulAddress();
    if (!classful)
        return out;
    // This copies the table but shares the route objects with it, which is why each route is
    // cloned before it is marked below.
    const Config::RoutingTable table = r->getRoutingTable();
    for (const auto& route : table) {
        if (!route || route->getDestinationNetwork().getClassfulAddress() != classful)
            continue;
        // An own summary leaves only through its port, made afresh from what it covers.
        if (route->isSummary() && isOwnSummary(*r, *route))
            continue;
        auto copy = route->clone();
        copy->markEigrp(getAsNumber());
        // Routes of another protocol or another AS are marked as passed in by this router. For
        // process 10, a RIP route and an EIGRP route of AS 20 get the mark; a route of AS 10 and a
        // static one do not.
        if (route->isIpProtocol() && !(route->isEigrp() && route->getAutonomousSystemNumber() == getAsNumber()))
            copy->addRedistributor(r);
        out << copy;
    }
    return out;
}

void EigrpProtocol::addNetwork(const Address& network)
{
    Router* r = getRouter();
    // If handToRegisteredProcess takes the statement, this object neither records it nor starts
    // EIGRP.
    if (!r || handToRegisteredProcess(network))
        return;
    IPProtocol::addNetwork(network);
    // The first statement starts EIGRP, whose start refreshes the whole
    // network with this statement in it: announcing it as well would flood
    // every update a second time and leave what the first flood left.
    if (r->isEigrpRunning()) {
        announceStatement(network);
        return;
    }
    r->setEigrpRunning(true);
}

// The statement is taken out before the announcement, so whatever the announcement reads from this
// process no longer contains it.
void EigrpProtocol::removeNetwork(const Address& network)
{
    IPProtocol::removeNetwork(network);
    announceStatement(network);
}

QList<std::pair<std::pair<Address, Address>, int>> EigrpProtocol::relevantSummaries(NodeInterface* port) const
{
    const Router* r = getRouter();
    return r ? summariesOf(*r, port) : QList<std::pair<std::pair<Address, Address>, int>>();
}

// The AS numbers are dropped and duplicates are kept: a summary configured on two ports appears
// twice, which makes no difference to a membership test.
QList<std::pair<Address, Address>> EigrpProtocol::ownSummaries(const Router& router)
{
    QList<std::pair<Address, Address>> out;
    for (NodeInterface* port : router.getInterfaces())
        if (port && !port->getEigrpSummaryAddresses().empty())
            for (const auto& [summary, as] : summariesOf(router, port))
                out << summary;
    return out;
}

QList<std::pair<std::pair<Address, Address>, int>> EigrpProtocol::summariesOf(const Router& router, NodeInterface* port)
{
    QList<std::pair<std::pair<Address, Address>, int>> out;
    const Router* r = &router;
    if (!port)
        return out;
    for (const auto& [as, texts] : port->getEigrpSummaryAddresses()) {
        if (!r->findEigrpProtocol(as))
            continue;
        for (const QString& text : texts) {
            const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (parts.size() != 2)
                continue;
            try {
                out.append({{Address(parts.at(0)), Address(parts.at(1))}, as});
            } catch (const std::exception&) {
                // A malformed stored summary summarises nothing.
            }
        }
    }
    return out;
}

// broadcastNetworks calls this once for each covered route; from the second call on, the summary
// already held is found and left as it stands.
void EigrpProtocol::holdSummary(const Address& address, const Address& mask, int as)
{
    // The summary stands in the table pointing at Null0, so traffic for a subnet
    // it covers that does not exist ends here.
    Router* r = getRouter();
    if (!r)
        return;
    NodeInterface* null0 = getNull0();
    auto held = std::make_shared<IPRoute>(address, mask, std::nullopt, null0->getRouteMap());
    Config::RoutingTable& table = r->getRoutingTable();
    // A copy learned before the summary was configured gives way; a connected or
    // static route, or the summary already held, stays.
    if (const std::shared_ptr<IPRoute> old = table.value(held->getKey());
        old && (!old->isIpProtocol() || (old->isSummary() && old->isEigrp())))
        return;
    held->setSummary(true);
    held->markEigrp(as);
    table.insert(held->getKey(), held);
}

// The AS is ignored here, unlike in broadcastNetworks: a summary configured for any process the
// router runs counts.
bool EigrpProtocol::isSummary(const IPRoute& route, NodeInterface* port) const
{
    for (const auto& [summary, as] : relevantSummaries(port)) {
        if (summary.first == route.getDestinationNetwork() && summary.second == route.getDestinationSubnet())
            return true;
    }
    return false;
}

// The route list is rewritten inside the packet itself, so the caller's packet holds this port's
// summarised list afterwards.
void EigrpProtocol::broadcastNetworks(Packet& packet, NodeInterface* port)
{
    if (packet.getType() == Packet::DEAD || !port)
        return;
    if (auto* routes = packet.getDataAs<RouteList>(QStringLiteral("routertable"))) {
        const auto& own = port->getIPConfig().getIPAddress();
        const std::optional<Address> ownClassful = own ? own->getClassfulAddress() : std::nullopt;
        QMap<QString, std::shared_ptr<IPRoute>> summaries;
        QMap<QString, std::shared_ptr<IPRoute>> covered;
        for (const auto& [summary, as] : relevantSummaries(port)) {
            // A summary address belongs to its AS: another process's update
            // leaves the port as it is.
            if (as != getAsNumber())
                continue;
            const Address& a = summary.first;
            const Address& m = summary.second;
            for (const auto& r : *routes) {
                if (!r || (ownClassful && r->getDestinationNetwork().getClassfulAddress() == ownClassful))
                    continue;
                if (Address::getNetwork(r->getDestinationNetwork(), m) != Address::getNetwork(a, m))
                    continue;
                auto s = std::make_shared<IPRoute>(a, m, std::nullopt, r->getInterfaces());
                s->markEigrp(as);
                s->setSender(r->getSender());
                // Covered routes of one summary share its key, so the last of them in the list
                // gives the summary its interfaces and sender.
                summaries.insert(s->getKey(), s);
                holdSummary(a, m, as);
                covered.insert(r->getKey(), r);
            }
        }
        // Uncovered routes keep their order and the summaries follow in key order. With nothing
        // covered the list stays untouched.
        if (!covered.isEmpty()) {
            RouteList kept;
            for (const auto& r : *routes)
                if (!r || !covered.contains(r->getKey()))
                    kept << r;
            for (const auto& s : summaries)
                kept << s;
            *routes = kept;
        }
    }
    // A refusal by the port is recorded rather than passed up, so a caller working through several
    // ports goes on to the next.
    try {
        port->transmitPacket(packet);
    } catch (const RouteException& e) {
        recordFailure(e.getErrors());
    }
}

}  // namespace kv
