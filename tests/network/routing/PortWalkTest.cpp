// The whole-network port walk that leaves OSPF routes to the OSPF refresh
// after it (or EIGRP's or RIP's to theirs, where that protocol alone runs)
// leaves exactly what the walk that drops them leaves: every table
// entry with its sender, ports and time stamp, the inactive tables, the sender
// records, the link-state databases and the packet events. Each case builds
// one network twice from the same description, once with the sparing off.
#include "network/device/Config.h"
#include "network/routing/DistanceVectorFlood.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/FloodFixture.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/OspfFlood.h"
#include "network/routing/OspfProtocol.h"

#include <optional>
#include <random>

using kvtest::ip;

namespace {

struct Description : kvtest::FloodLayout {
    QMap<int, QString> ospf;      // router: its one "network wildcard" statement, area 0
    QList<int> rip;               // routers that also run RIP on 10.0.0.0
    // Routers with a static route whose next hop is out of reach, to the LAN
    // of the router given (OSPF learns it), or to a network nothing learns.
    QList<std::pair<int, std::optional<int>>> unreachable;
    int toggled = 0;              // the router whose OSPF is stopped and started again
    // Instead of OSPF: the routers that run EIGRP 1 or RIP version 2 alone, on
    // 10.0.0.0 and 172.16.0.0; the toggled router's process is the one stopped.
    std::optional<kv::RoutingProtocol> dv;
    QList<int> dvRouters;
};

class PortWalkTest : public kvtest::FloodTest {
protected:
    void TearDown() override
    {
        kv::Network::setWalkSparingEnabled(true);
        kv::OspfFlood::setEnabled(true);
        kv::DistanceVectorFlood::setEnabled(true);
        FloodTest::TearDown();
    }

    void build(const Description& d)
    {
        beginBuild(d);
        addStubs(d);
        for (const auto& [i, lan] : d.unreachable)
            routers[i]->addRoute(ip(qPrintable(lan ? QStringLiteral("172.16.%1.0").arg(*lan) : QStringLiteral("172.31.0.0"))),
                                 ip("255.255.255.0"), ip("10.199.0.9"));
        for (auto it = d.ospf.cbegin(); it != d.ospf.cend(); ++it) {
            auto process = std::make_unique<kv::OspfProtocol>(routers[it.key()], 1);
            const QStringList parts = it.value().split(QLatin1Char(' '));
            const kv::OspfNetwork n{kv::Address(parts[0]), kv::Address(parts[1]), 0};
            process->addNetworkStatement(n.getKey(), {n.networkNumber, n.wildcardMask, n.areaNumber});
            routers[it.key()]->addOspfProtocol(std::move(process));
            routers[it.key()]->getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
        }
        for (int i : d.rip) {
            routers[i]->setRipRunning(true);
            routers[i]->getRipProtocol()->addNetworkStatement(QStringLiteral("10.0.0.0"), {ip("10.0.0.0"), std::nullopt, 0});
        }
        for (int i : d.dvRouters)
            runDistanceVector(d, *routers[i], true);
        endBuild(d);
        network->startOspfElectionProcess();
    }

    // Starts or stops the router's EIGRP or RIP as `router eigrp` and `no router eigrp` do.
    static void runDistanceVector(const Description& d, kv::Router2600& r, bool on)
    {
        const bool eigrp = *d.dv == kv::RoutingProtocol::Eigrp;
        if (!on) {
            eigrp ? r.setEigrpRunning(false) : r.setRip2Running(false);
            return;
        }
        kv::IPProtocol* process = r.getRipProtocol();
        if (eigrp) {
            r.addEigrpProtocol(std::make_unique<kv::EigrpProtocol>(&r, 1));
            process = r.findEigrpProtocol(1);
        }
        for (const char* network : {"10.0.0.0", "172.16.0.0"})
            process->addNetworkStatement(QString::fromLatin1(network), {ip(network), std::nullopt, 0});
        eigrp ? r.setEigrpRunning(true) : r.setRip2Running(true);
    }

    QString dump()
    {
        const RouteColumns columns{
            [](const kv::IPRoute& route) { return QStringLiteral("a%1").arg(route.getAreaNumber()); },
            [](const kv::IPRoute& route) { return route.isSummary() ? QStringLiteral("summary ") : QString(); }};
        return FloodTest::dump(columns, [](kv::Router2600& r) {
            QString out;
            const kv::Config::RoutingTable& inactive = r.getInactiveRoutesTable();
            for (auto it = inactive.cbegin(); it != inactive.cend(); ++it)
                out += QStringLiteral("  inactive %1 via %2 d%3\n")
                           .arg(it.key(), (*it)->getNextHop() ? (*it)->getNextHop()->toString() : QStringLiteral("-"))
                           .arg((*it)->getAdministrativeDistance());
            QList<kv::IPProtocol*> processes;
            for (const auto& [number, process] : r.getRunningConfig()->getOspfProtocols())
                processes << process.get();
            for (const auto& [as, process] : r.getEigrpProtocols())
                processes << process.get();
            if (r.isRIPRunning() || r.isRIP2Running())
                processes << r.getRipProtocol();
            for (kv::IPProtocol* process : processes)
                out += QStringLiteral("  senders ") + QStringList(process->getSenders().keys()).join(QLatin1Char(','))
                    + QLatin1Char('\n');
            if (const kv::LsaDatabase* db = r.getRunningConfig()->findOspfLsaDatabase())
                out += db->print();
            return out;
        });
    }

    // Loaded; a minute on; `clear ip route *`; OSPF (or the distance-vector
    // protocol) stopped at one router and started again, a minute on each time.
    QStringList session(const Description& d, bool sparing)
    {
        kv::Network::setWalkSparingEnabled(sparing);
        build(d);
        QStringList states{dump()};
        time->advance(60 * 1000);
        states << dump();
        network->requestRouterUpdates();
        states << dump();
        kv::Router2600& toggled = *routers[d.toggled];
        d.dv ? runDistanceVector(d, toggled, false) : toggled.setOspfRunning(false);
        states << dump();
        time->advance(60 * 1000);
        d.dv ? runDistanceVector(d, toggled, true) : toggled.setOspfRunning(true);
        states << dump();
        time->advance(60 * 1000);
        states << dump();
        return states;
    }

    void expectSameBothWays(const Description& d)
    {
        compareSessions([&](bool sparing) { return session(d, sparing); }, "walk");
    }

    // Sixty random networks from `make`, each compared; every fourth again
    // with the replay off, whose exchange drops the protocol's routes itself.
    template <class Replay>
    void compareRandomNetworks(unsigned seed, Description (*make)(std::mt19937&))
    {
        std::mt19937 random(seed);
        for (int round = 0; round < 60; ++round) {
            SCOPED_TRACE(round);
            const Description d = make(random);
            expectSameBothWays(d);
            if (round % 4 == 0) {
                Replay::setEnabled(false);
                expectSameBothWays(d);
                Replay::setEnabled(true);
            }
        }
    }
};


Description randomNetwork(std::mt19937& random)
{
    Description d;
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    kvtest::addRandomLinks(d, random);
    static const char* statements[] = {"0.0.0.0 255.255.255.255", "10.0.0.0 0.255.255.255", "172.16.0.0 0.0.255.255"};
    for (int i = 0; i < d.routers; ++i) {
        if (pick(6) != 0)
            d.ospf[i] = QString::fromLatin1(statements[pick(3)]);
        if (pick(3) == 0)
            d.lans << i;
        if (pick(4) == 0)
            d.loopbacks << i;
    }
    d.toggled = pick(d.routers);
    if (!d.links.empty() && pick(3) == 0)
        d.statics << std::pair{d.links.front().a, QStringLiteral("10.0.0.2")};
    if (pick(4) == 0)
        d.unreachable << std::pair{pick(d.routers), d.lans.isEmpty() || pick(2) ? std::nullopt : std::optional(d.lans.front())};
    if (!d.links.empty() && pick(4) == 0) {
        const auto& link = d.links[std::size_t(pick(int(d.links.size())))];
        d.shutPorts << std::pair{link.a, link.pa};
    }
    if (pick(5) == 0)
        d.rip << pick(d.routers);
    return d;
}

// The same network under EIGRP or RIP alone: LANs, loopbacks, static routes
// (one out of reach, so waiting), a port shut, a router without the protocol.
Description randomDistanceVectorNetwork(std::mt19937& random)
{
    Description d;
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    kvtest::addRandomLinks(d, random);
    d.dv = pick(2) ? kv::RoutingProtocol::Eigrp : kv::RoutingProtocol::Rip;
    for (int i = 0; i < d.routers; ++i) {
        if (pick(6) != 0)
            d.dvRouters << i;
        if (pick(3) == 0)
            d.lans << i;
        if (pick(4) == 0)
            d.loopbacks << i;
    }
    d.toggled = d.dvRouters.isEmpty() ? 0 : d.dvRouters[pick(int(d.dvRouters.size()))];
    if (!d.links.empty() && pick(3) == 0)
        d.statics << std::pair{d.links.front().a, QStringLiteral("10.0.0.2")};
    if (pick(4) == 0)
        d.unreachable << std::pair{pick(d.routers), d.lans.isEmpty() || pick(2) ? std::nullopt : std::optional(d.lans.front())};
    if (!d.links.empty() && pick(4) == 0) {
        const auto& link = d.links[std::size_t(pick(int(d.links.size())))];
        d.shutPorts << std::pair{link.a, link.pa};
    }
    return d;
}

TEST_F(PortWalkTest, GridLeavesTheSame)
{
    Description d;
    kvtest::addGridLinks(d, 4, 4);
    for (int i = 0; i < d.routers; ++i)
        d.ospf[i] = QStringLiteral("0.0.0.0 255.255.255.255");
    d.lans = {3, 9};
    d.loopbacks = {5};
    d.toggled = 5;
    expectSameBothWays(d);
    // EIGRP or RIP alone over the same grid.
    d.ospf.clear();
    for (kv::RoutingProtocol dv : {kv::RoutingProtocol::Eigrp, kv::RoutingProtocol::Rip}) {
        d.dv = dv;
        d.dvRouters.clear();
        for (int i = 0; i < d.routers; ++i)
            d.dvRouters << i;
        expectSameBothWays(d);
    }
}

// A static route waiting in a router's inactive table, a port shut, and a
// router that runs RIP too: the walk drops OSPF routes as before where it must.
TEST_F(PortWalkTest, InactiveRoutesShutPortsAndSecondProtocolsLeaveTheSame)
{
    Description d;
    kvtest::addGridLinks(d, 3, 3);
    for (int i = 0; i < d.routers; ++i)
        d.ospf[i] = QStringLiteral("0.0.0.0 255.255.255.255");
    d.lans = {8};
    d.unreachable = {{4, 8}, {2, std::nullopt}};
    d.shutPorts = {{1, "F0/0"}};
    d.statics = {{0, QStringLiteral("10.0.0.2")}};
    d.toggled = 4;
    expectSameBothWays(d);
    d.rip = {2};
    expectSameBothWays(d);
}

TEST_F(PortWalkTest, RandomNetworksLeaveTheSame)
{
    compareRandomNetworks<kv::OspfFlood>(20261229, randomNetwork);
}

TEST_F(PortWalkTest, RandomDistanceVectorNetworksLeaveTheSame)
{
    compareRandomNetworks<kv::DistanceVectorFlood>(20261230, randomDistanceVectorNetwork);
}

}  // namespace
