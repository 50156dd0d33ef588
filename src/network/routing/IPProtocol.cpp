#include "network/routing/IPProtocol.h"

#include "network/device/Config.h"
#include "network/port/Connection.h"
#include "network/Network.h"
#include "network/port/NodeInterface.h"
#include "network/packet/Packet.h"
#include "network/routing/RouteException.h"
#include "network/router/Router.h"
#include "util/Clock.h"

namespace kv {

namespace {
const QString& updateTypeOf(RoutingProtocol kind)
{
    switch (kind) {
    case RoutingProtocol::Igrp:
        return Packet::IGRP_UPDATE;
    case RoutingProtocol::Eigrp:
        return Packet::EIGRP_UPDATE;
    case RoutingProtocol::Ospf:
        return Packet::OSPF_UPDATE;
    case RoutingProtocol::Isis:
        return Packet::ISIS_UPDATE;
    case RoutingProtocol::Rip:
    case RoutingProtocol::Bgp:
        break;
    }
    return Packet::RIP_UPDATE;
}
}  // namespace

IPProtocol::IPProtocol(Router* router, int number) : router_(router), number_(number), updateTime_(Clock::currentTimeMillis())
{
}

void IPProtocol::cloneProtocol(IPProtocol& target) const
{
    target.networks_ = networks_;
    target.updateTime_ = updateTime_;
    target.debugRunning_ = false;
}

bool IPProtocol::validateRoute(const IPRoute& route) const
{
    Config* store = router_ ? router_->getRunningConfig() : nullptr;
    if (!store)
        return false;
    if (route.isRIP())
        return store->getBoolean(Node::IS_RIP_RUNNING);
    if (route.isRIP2())
        return store->getBoolean(Node::IS_RIP2_RUNNING);
    if (route.isIgrp())
        return store->getBoolean(Node::IS_IGRP_RUNNING) && router_->igrpASExists(route.getAutonomousSystemNumber());
    if (route.isEigrp())
        return store->getBoolean(Node::IS_EIGRP_RUNNING) && router_->eigrpASExists(route.getAutonomousSystemNumber());
    if (route.isOspf())
        return store->getBoolean(Node::IS_OSPF_RUNNING);
    if (route.isIsis())
        return store->getBoolean(Node::IS_ISIS_RUNNING);
    return true;
}

RouteList IPProtocol::update(const RouteList& routes, NodeInterface* from)
{
    RouteList taken;
    if (!from || !router_)
        return taken;
    Config::RoutingTable& table = router_->getRoutingTable();
    for (const auto& route : routes) {
        if (!route || !validateRoute(*route))
            continue;
        taken << route;
        const QString key = route->getKey();
        const auto existing = table.constFind(key);
        if (existing != table.cend() && *existing) {
            const IPRoute& held = **existing;
            if (route->getAdministrativeDistance() > held.getAdministrativeDistance())
                continue;
            if (route->getAdministrativeDistance() == held.getAdministrativeDistance()
                && held.getMetric() <= route->getMetric())
                continue;
            table.remove(key);
        }
        auto installed = route->clone();
        installed->setInterfaces(IPRoute::InterfaceMap{{from->getName(), from}});
        table.insert(key, installed);
    }
    return taken;
}

void IPProtocol::broadcastNetworks(const RouteList& routes, NodeInterface* from, Packet* packet)
{
    if (!router_)
        return;
    for (const char* name : {"F0/0", "F0/1", "S0/0", "S0/1"}) {
        NodeInterface* port = router_->getInterface(QString::fromLatin1(name));
        if (!port || !port->isRunning() || port == from)
            continue;
        RouteList outgoing;
        auto sender = std::make_shared<IPConfig>(port->getIPConfig().clone());
        if (port->hasSubInterfaces())
            sender = std::make_shared<IPConfig>(port->getSubInterfaces().first()->getIPConfig().clone());
        for (const auto& route : routes) {
            if (!route || !validateRoute(*route))
                continue;
            auto copy = route->clone();
            copy->setSender(sender);
            outgoing << copy;
        }
        Packet own(updateTypeOf(getKind()));
        Packet& sent = packet ? *packet : own;
        sent.setData(QStringLiteral("routertable"), outgoing);
        try {
            port->transmitPacket(sent);
        } catch (const RouteException& e) {
            if (router_->getNetwork())
                router_->getNetwork()->addMultipleSleuthixMessages(e.getErrors());
        }
    }
}

void IPProtocol::broadcastNetworks()
{
    const RouteList routes = buildAdvertisedRoutes();
    if (!routes.isEmpty())
        broadcastNetworks(routes, nullptr, nullptr);
}

void IPProtocol::timerStart()
{
    updateTime_ = Clock::currentTimeMillis();
    timerRunning_ = true;
}

void IPProtocol::timerStop()
{
    timerRunning_ = false;
}

void IPProtocol::addNetwork(const Address& network)
{
    networks_.insert(network.toString(), NetworkStatement{network, std::nullopt, 0});
}

void IPProtocol::removeNetwork(const Address& network)
{
    networks_.remove(network.toString());
}

void IPProtocol::clearNetworks()
{
    networks_.clear();
}

QList<OspfNetwork> IPProtocol::getOspfNetworks() const
{
    QList<OspfNetwork> out;
    if (getKind() != RoutingProtocol::Ospf)
        return out;
    for (const auto& statement : networks_)
        out << OspfNetwork{statement.network, statement.wildcard.value_or(Address(0, 0, 0, 0)), statement.area};
    return out;
}

std::unique_ptr<IPProtocol> RoutingProcess::clone() const
{
    auto copy = std::make_unique<RoutingProcess>(kind_, getRouter(), getNumber());
    cloneProtocol(*copy);
    return copy;
}

}  // namespace kv
