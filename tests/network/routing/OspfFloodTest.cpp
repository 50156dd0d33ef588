// A network-wide OSPF refresh run as the compact replay leaves exactly what
// the update exchange leaves: every table entry with its sender and ports,
// the sender records, the link-state databases and the packet events, after
// loading, over simulated time, and after a typed statement. Each case builds
// one network twice from the same description, once with the replay off.
#include "network/device/Host.h"
#include "network/routing/FloodFixture.h"
#include "network/routing/IsisProtocol.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/OspfFlood.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RoutingClock.h"
#include "network/switch/Switch2950.h"

#include <optional>
#include <random>

using kvtest::ip;

namespace {

// What one test network is made of; the same description builds the same network.
struct Description : kvtest::FloodLayout {
    QMap<int, QStringList> statements;  // router: "network wildcard [area]" texts, area 0 unless given
    QMap<int, qint64> otherAreas;       // router: an extra statement in this area
    QList<std::pair<int, const char*>> passive;  // ports made passive for the router's process
    // router: "rip", "eigrp" or "igrp" on 10.0.0.0 (with a RIP route aged
    // out, held from before the load; "rip idle", "eigrp idle" on a network
    // none of its ports is in; "rip eleven", "eigrp eleven", "igrp eleven" on
    // 11.0.0.0, the links of `elevenLinks`), or "isis" on every addressed
    // port, beside OSPF or alone.
    QMap<int, QString> otherProtocol;
    QList<int> elevenLinks;  // links (by index) addressed in 11.0.0.0 instead of 10.0.0.0
    QList<std::pair<int, const char*>> bare;  // cabled ports left without an address, as while a lab is typed
    // router, kind: a host on its F0/1, their LAN 192.168.<100 + router>.0 in
    // the statements of the process beside OSPF; 0 addressed, 1 the host
    // without its address, 2 the host's port shut.
    QList<std::pair<int, int>> hosts;
    // Routers on a stick: F0/1's sub-interfaces for VLANs 10 and 20 on a
    // switch's trunk, a host in each VLAN.
    QList<int> sticks;
    QList<std::pair<int, bool>> bgp;  // router, external: a BGP route to 172.31.0.0/24 through its first cabled port, after the load
    // router, protocol ("rip", "rip2", "igrp"): a route to 172.28.<router>.0/24
    // through its first cabled port, learned just after the load.
    QList<std::pair<int, const char*>> learned;
    // router, kind: a route to 0.0.0.0/0 after the load, by the far address of
    // its first cable (0), the same with `default-information originate` (1),
    // or out of that port alone (2).
    QList<std::pair<int, int>> defaults;
    // A 2950 with these router ports on its F0/1, F0/2, … in turn, one subnet.
    struct Bridge {
        std::vector<std::pair<int, const char*>> ports{};
        QList<int> shut{};       // the switch's own ports shut, by number
        int vlan2 = 0;           // a switch port put in VLAN 2, by number
        bool addressed = false;  // the switch has a management address and mask
        int hosts = 0;           // hosts on the switch's next ports, addressed
        bool unaddressedHost = false;
        bool hostShut = false;   // the first host's own port shut
        bool l3 = false;         // a 3550, routing, in place of the 2950
        // Cables to earlier bridges' switches, switch to switch, each on the
        // next free port at both ends; trunks there, and the first one's
        // port at this switch shut.
        QList<int> uplinks{};
        bool trunks = false;
        bool uplinkShut = false;
        bool trunksWithoutVlan1 = false;  // the trunks' far ends exclude VLAN 1
        // Of `ports`, by index, routers on a stick: the port unaddressed, its
        // sub-interfaces for VLANs 10 and 20 addressed, the switch's port a trunk.
        QList<int> sticks{};
    };
    std::vector<Bridge> bridges;
    // Per router port: a simple key ("ip ospf authentication-key"), message
    // digest keys by id, hello and dead intervals.
    struct PortKeys {
        int router;
        const char* port;
        QString simple{};
        QMap<int, QString> digests{};
        int hello = kv::NodeInterface::DEFAULT_OSPF_HELLO_INTERVAL;
        int dead = kv::NodeInterface::DEFAULT_OSPF_DEAD_INTERVAL;
    };
    std::vector<PortKeys> portKeys;
    QMap<int, QList<qint64>> areaAuthentication;  // router: "area N authentication"
    // router: area to "stub" (true), "stub no-summary" (false) or "nssa" (none).
    QMap<int, QMap<qint64, std::optional<bool>>> stubs;
    // router: "area N virtual-link" to the router id of another router (by index).
    QList<std::tuple<int, qint64, int>> virtualLinks;
    // router, area, "network mask": "area N range".
    QList<std::tuple<int, qint64, QString>> ranges;
    // router, process number: a further process without statements.
    QList<std::pair<int, int>> bareProcesses;
    // Serial links (by index) whose clocking end has no clock rate, as a lab typed without `clock rate`.
    QList<int> unclocked;
};

class OspfFloodTest : public kvtest::FloodTest {
protected:
    void TearDown() override
    {
        kv::OspfFlood::setEnabled(true);
        FloodTest::TearDown();
    }

    // Builds the network as a file loads it, with the replay on or off.
    void build(const Description& d, bool replay)
    {
        kv::OspfFlood::setEnabled(replay);
        beginBuild(d);
        for (int i : d.elevenLinks) {
            const auto& link = d.links[std::size_t(i)];
            up(*routers[link.a], link.pa, qPrintable(QStringLiteral("11.%1.0.1").arg(i)));
            up(*routers[link.b], link.pb, qPrintable(QStringLiteral("11.%1.0.2").arg(i)));
        }
        std::vector<kv::Switch2950*> switches;
        std::vector<int> nextPort;  // per switch, its first port without a cable
        for (std::size_t b = 0; b < d.bridges.size(); ++b) {
            const Description::Bridge& bridge = d.bridges[b];
            auto& sw = static_cast<kv::Switch2950&>(
                *network->add(bridge.l3 ? std::unique_ptr<kv::Node>(std::make_unique<kv::Switch3550>())
                                        : std::unique_ptr<kv::Node>(std::make_unique<kv::Switch2950>())));
            // The spanning tree elects by address: both builds elect alike.
            sw.setMACAddress(kv::MacAddress(0x00b0, 0x1000, int(b) + 1));
            switches.push_back(&sw);
            nextPort.push_back(int(bridge.ports.size()) + bridge.hosts + (bridge.unaddressedHost ? 1 : 0) + 1);
            if (bridge.l3)
                static_cast<kv::Switch3550&>(sw).setIpRouting(true);
            for (std::size_t k = 0; k < bridge.ports.size(); ++k) {
                const auto& [r, name] = bridge.ports[k];
                const QByteArray switchPort = QStringLiteral("F0/%1").arg(k + 1).toLatin1();
                cable(*routers[r], name, sw, switchPort.constData());
                if (!bridge.sticks.contains(int(k))) {
                    up(*routers[r], name, qPrintable(QStringLiteral("10.250.%1.%2").arg(b).arg(k + 1)));
                    continue;
                }
                dynamic_cast<kv::FastEthernetInterface*>(port(sw, switchPort.constData()))
                    ->setTrunkMode(QString(kv::FastEthernetInterface::TRUNK_ON));
                kv::NodeInterface* stick = port(*routers[r], name);
                stick->setShutdown(false);
                for (int vlan : {10, 20}) {
                    kv::SubInterface* sub = routers[r]->getOrCreateSubInterface(QStringLiteral("%1.%2").arg(QLatin1String(name)).arg(vlan));
                    sub->setVlanId(vlan);
                    sub->getIPConfig().setIPAddress(ip(qPrintable(QStringLiteral("172.%1.%2.1").arg(20 + r).arg(vlan))),
                                                    ip("255.255.255.0"));
                    routers[r]->notifyNetworkChanged(stick, sub);
                }
            }
            for (int h = 0; h < bridge.hosts + (bridge.unaddressedHost ? 1 : 0); ++h) {
                kv::Node& host = *network->add(std::make_unique<kv::Host>());
                const QByteArray switchPort = QStringLiteral("F0/%1").arg(bridge.ports.size() + std::size_t(h) + 1).toLatin1();
                cable(host, "E0/0", sw, switchPort.constData());
                if (h < bridge.hosts)
                    up(host, "E0/0", qPrintable(QStringLiteral("10.250.%1.%2").arg(b).arg(100 + h)));
                if (h == 0 && bridge.hostShut)
                    port(host, "E0/0")->setShutdown(true);
            }
            for (int k : bridge.shut)
                port(sw, qPrintable(QStringLiteral("F0/%1").arg(k)))->setShutdown(true);
            if (bridge.vlan2)
                dynamic_cast<kv::EthernetInterface*>(port(sw, qPrintable(QStringLiteral("F0/%1").arg(bridge.vlan2))))->setVlanId(2);
            if (bridge.addressed)
                sw.getIPConfig().setIPAddress(ip(qPrintable(QStringLiteral("10.250.%1.200").arg(b))), ip("255.255.255.0"));
        }
        for (std::size_t b = 0; b < d.bridges.size(); ++b) {
            const Description::Bridge& bridge = d.bridges[b];
            for (int up : bridge.uplinks) {
                const QByteArray here = QStringLiteral("F0/%1").arg(nextPort[b]++).toLatin1();
                const QByteArray there = QStringLiteral("F0/%1").arg(nextPort[std::size_t(up)]++).toLatin1();
                cable(*switches[b], here.constData(), *switches[std::size_t(up)], there.constData());
                if (bridge.trunks)
                    for (auto [sw, name] : {std::pair{switches[b], here}, std::pair{switches[std::size_t(up)], there}})
                        dynamic_cast<kv::FastEthernetInterface*>(port(*sw, name.constData()))
                            ->setTrunkMode(QString(kv::FastEthernetInterface::TRUNK_ON));
                if (bridge.trunksWithoutVlan1)
                    dynamic_cast<kv::FastEthernetInterface*>(port(*switches[std::size_t(up)], there.constData()))->excludeVlan(1);
                if (bridge.uplinkShut && up == bridge.uplinks.front())
                    port(*switches[b], here.constData())->setShutdown(true);
            }
        }
        for (const auto& [r, kind] : d.hosts) {
            kv::Node& host = *network->add(std::make_unique<kv::Host>());
            cable(*routers[r], "F0/1", host, "E0/0");
            up(*routers[r], "F0/1", qPrintable(QStringLiteral("192.168.%1.1").arg(100 + r)));
            if (kind != 1)
                up(host, "E0/0", qPrintable(QStringLiteral("192.168.%1.10").arg(100 + r)));
            if (kind == 2)
                port(host, "E0/0")->setShutdown(true);
        }
        for (const auto& [r, name] : d.bare) {
            kv::NodeInterface* p = port(*routers[r], name);
            p->getIPConfig().setIPAddress(std::nullopt, std::nullopt);
            routers[r]->notifyNetworkChanged(p);
        }
        addStubs(d);
        for (int i : d.unclocked) {
            const auto& link = d.links[std::size_t(i)];
            if (auto* serial = dynamic_cast<kv::SerialInterface*>(port(*routers[link.a], link.pa)))
                dynamic_cast<kv::SerialInterface*>(serial->getConnection()->getClockingInterface())->setClockRate(0);
        }
        for (int r : d.sticks)
            layStick(*routers[r], 20 + r);
        for (const Description::PortKeys& keys : d.portKeys) {
            kv::NodeInterface* p = port(*routers[keys.router], keys.port);
            if (!keys.simple.isEmpty())
                p->setOspfAuthenticationEntry(0, QStringList{QStringLiteral("0"), keys.simple});
            for (auto it = keys.digests.cbegin(); it != keys.digests.cend(); ++it)
                p->setOspfAuthenticationEntry(it.key(), QStringList{QStringLiteral("0"), *it});
            p->setOspfHelloInterval(keys.hello);
            p->setOspfDeadInterval(keys.dead);
        }
        for (auto it = d.stubs.cbegin(); it != d.stubs.cend(); ++it)
            for (auto area = it->cbegin(); area != it->cend(); ++area)
                routers[it.key()]->getOspfStubs().insert(area.key(), *area);
        for (auto it = d.statements.cbegin(); it != d.statements.cend(); ++it) {
            auto process = std::make_unique<kv::OspfProtocol>(routers[it.key()], 1);
            for (qint64 area : d.areaAuthentication.value(it.key()))
                process->addAreaAuthentication(area);
            for (const QString& text : *it) {
                const QStringList parts = text.split(QLatin1Char(' '));
                const kv::OspfNetwork n{kv::Address(parts[0]), kv::Address(parts[1]), parts.size() > 2 ? parts[2].toLongLong() : 0};
                process->addNetworkStatement(n.getKey(), {n.networkNumber, n.wildcardMask, n.areaNumber});
            }
            if (d.otherAreas.contains(it.key())) {
                const kv::OspfNetwork n{ip("192.168.0.0"), ip("0.0.255.255"), d.otherAreas.value(it.key())};
                process->addNetworkStatement(n.getKey(), {n.networkNumber, n.wildcardMask, n.areaNumber});
            }
            for (const auto& [r, area, text] : d.ranges)
                if (r == it.key()) {
                    const QStringList parts = text.split(QLatin1Char(' '));
                    process->addRange(kv::OspfNetwork{kv::Address(parts[0]), kv::Address(parts[1]), area});
                }
            routers[it.key()]->addOspfProtocol(std::move(process));
            routers[it.key()]->getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
        }
        for (const auto& [r, number] : d.bareProcesses)
            if (d.statements.contains(r))
                routers[r]->addOspfProtocol(std::make_unique<kv::OspfProtocol>(routers[r], number));
        for (const auto& [r, name] : d.passive)
            port(*routers[r], name)->setPassive(routers[r]->findOspfProtocol(1), true);
        for (auto it = d.otherProtocol.cbegin(); it != d.otherProtocol.cend(); ++it)
            runOther(*routers[it.key()], *it, it.key(),
                     std::any_of(d.hosts.cbegin(), d.hosts.cend(), [&](const auto& h) { return h.first == it.key(); }));
        endBuild(d);
        for (const auto& [r, area, peer] : d.virtualLinks)
            if (auto* process = dynamic_cast<kv::OspfProtocol*>(routers[r]->findOspfProtocol(1)))
                process->addVirtualLink(area, routers[peer]->getRouterId());
        network->startOspfElectionProcess();
        // The load's refresh drops other protocols' routes: these come after, with a refresh of their own.
        for (const auto& [r, external] : d.bgp) {
            const auto link = std::find_if(d.links.cbegin(), d.links.cend(), [r = r](const auto& l) { return l.a == r || l.b == r; });
            if (link == d.links.cend())
                continue;
            auto route = std::make_shared<kv::IPRoute>(ip("172.31.0.0"), ip("255.255.255.0"), std::nullopt,
                                                       port(*routers[r], link->a == r ? link->pa : link->pb)->getRouteMap());
            route->markBgp(external);
            routers[r]->getRoutingTable().insert(route->getKey(), route);
        }
        // A RIP route the next scan finds aged out.
        for (auto it = d.otherProtocol.cbegin(); it != d.otherProtocol.cend(); ++it) {
            if (*it == QLatin1String("isis") || d.statements.contains(it.key()))
                continue;
            auto aged = std::make_shared<kv::IPRoute>(ip("172.29.0.0"), ip("255.255.255.0"), std::nullopt,
                                                      routers[it.key()]->getInterfaces().first()->getRouteMap());
            aged->markRIP();
            aged->setLastProtocolUpdate(kv::RoutingClock::nowMillis() - 200000);
            routers[it.key()]->getRoutingTable().insert(aged->getKey(), aged);
        }
        for (const auto& [r, protocol] : d.learned) {
            const auto link = std::find_if(d.links.cbegin(), d.links.cend(), [r = r](const auto& l) { return l.a == r || l.b == r; });
            if (link == d.links.cend())
                continue;
            auto route = std::make_shared<kv::IPRoute>(ip(qPrintable(QStringLiteral("172.28.%1.0").arg(r))), ip("255.255.255.0"),
                                                       std::nullopt, port(*routers[r], link->a == r ? link->pa : link->pb)->getRouteMap());
            const QByteArray kind(protocol);
            if (kind == "igrp")
                route->markIgrp(1);
            else if (kind == "rip2")
                route->markRIP2();
            else
                route->markRIP();
            route->setMetric(1);
            route->setLastProtocolUpdate(kv::RoutingClock::nowMillis());
            routers[r]->getRoutingTable().insert(route->getKey(), route);
        }
        for (const auto& [r, kind] : d.defaults) {
            const auto link = std::find_if(d.links.cbegin(), d.links.cend(), [r = r](const auto& l) { return l.a == r || l.b == r; });
            if (link == d.links.cend())
                continue;
            const int i = int(link - d.links.cbegin());
            const QString far = QStringLiteral("10.%1.%2.%3").arg(i / 200).arg(i % 200).arg(link->a == r ? 2 : 1);
            if (kind == 2)
                routers[r]->addRoute(ip("0.0.0.0"), ip("0.0.0.0"), port(*routers[r], link->a == r ? link->pa : link->pb)->getRouteMap());
            else
                routers[r]->addRoute(ip("0.0.0.0"), ip("0.0.0.0"), ip(qPrintable(far)));
            if (auto* process = dynamic_cast<kv::OspfProtocol*>(routers[r]->findOspfProtocol(1)); process && kind == 1)
                process->setDefaultInfoOriginate(true);
        }
        if (!d.bgp.isEmpty() || !d.learned.isEmpty() || !d.defaults.isEmpty())
            network->requestOspfUpdates();
    }

    void runOther(kv::Router2600& r, const QString& protocol, int number, bool hostLan = false)
    {
        kv::Config& config = *r.getRunningConfig();
        if (protocol == QLatin1String("isis")) {
            auto* isis = dynamic_cast<kv::IsisProtocol*>(r.getIsisProtocol());
            isis->addNET(kv::Address(0, 0, 0, 49), kv::Address(0, 0, 0, number + 1), kv::Address(0, 0, 0, 0));
            config.putBoolean(kv::Node::IS_CLNS_ENABLED, true);
            for (kv::NodeInterface* p : r.getInterfaces())
                if (p->getIPConfig().getIPAddress())
                    p->setIsisEnabled(true);
            return;
        }
        kv::IPProtocol* process = r.getRipProtocol();
        QLatin1String running = kv::Node::IS_RIP_RUNNING;
        if (protocol.startsWith(QLatin1String("eigrp"))) {
            r.addEigrpProtocol(r.newProcess(kv::RoutingProtocol::Eigrp, 1));
            process = r.getEigrpProtocols().at(1).get();
            running = kv::Node::IS_EIGRP_RUNNING;
        } else if (protocol.startsWith(QLatin1String("igrp"))) {
            r.addIgrpProtocol(r.newProcess(kv::RoutingProtocol::Igrp, 1));
            process = r.getIgrpProtocols().at(1).get();
            running = kv::Node::IS_IGRP_RUNNING;
        }
        // "idle": a statement that covers none of the router's ports.
        const QString network = protocol.endsWith(QLatin1String("idle"))   ? QStringLiteral("198.18.0.0")
                              : protocol.endsWith(QLatin1String("eleven")) ? QStringLiteral("11.0.0.0")
                                                                            : QStringLiteral("10.0.0.0");
        process->addNetworkStatement(network, {ip(qPrintable(network)), std::nullopt, 0});
        if (hostLan) {
            const QString lan = QStringLiteral("192.168.%1.0").arg(100 + number);
            process->addNetworkStatement(lan, {ip(qPrintable(lan)), std::nullopt, 0});
        }
        config.putBoolean(running, true);
    }

    // Tables, sender records, errors, link-state databases and events since the last call.
    QString dump()
    {
        const RouteColumns columns{
            [](const kv::IPRoute& route) { return QStringLiteral("a%1").arg(route.getAreaNumber()); },
            [](const kv::IPRoute& route) {
                return (route.isSummary() ? QStringLiteral("summary ") : QString())
                    + (route.isCandidateDefault() ? QStringLiteral("candidate ") : QString());
            }};
        return FloodTest::dump(columns, [](kv::Router2600& r) {
            QString out;
            for (const auto& [number, process] : r.getRunningConfig()->getOspfProtocols()) {
                const kv::IPProtocol::SendersMap& heard = process->getSenders();
                out += QStringLiteral("  senders ") + QStringList(heard.keys()).join(QLatin1Char(',')) + QLatin1Char('\n');
            }
            if (const kv::LsaDatabase* db = r.getRunningConfig()->findOspfLsaDatabase()) {
                QStringList areas;
                for (qint64 a : db->getAreas())
                    areas << QString::number(a);
                out += QStringLiteral("  areas ") + areas.join(QLatin1Char(',')) + QLatin1Char('\n') + db->print();
            }
            return out;
        });
    }

    // The states a student's session passes through: loaded, a minute on,
    // a statement typed on R0, a minute on again; then a cabled port shut (both
    // ends report, each its own refresh) and opened again half a minute later.
    QStringList session(const Description& d, bool replay)
    {
        build(d, replay);
        QStringList states{dump()};
        time->advance(60 * 1000);
        states << dump();
        auto* process = dynamic_cast<kv::OspfProtocol*>(routers[0]->findOspfProtocol(1));
        if (process) {
            process->addNetwork(kv::OspfNetwork{ip("10.0.0.0"), ip("0.255.255.255"), 0});
            states << dump();
            time->advance(60 * 1000);
            states << dump();
        }
        if (!d.links.empty()) {
            const auto& link = d.links[d.links.size() / 2];
            if (kv::NodeInterface* shut = port(*routers[link.a], link.pa); !shut->isShutDown())
                shutAndReopen(*shut, states, [&] { return dump(); });
        }
        return states;
    }

    void expectSameBothWays(const Description& d, bool admitted)
    {
        compareSessions([&](bool replay) { return session(d, replay); }, "");
        EXPECT_EQ(kv::OspfFlood(*network).admits(), admitted);
    }

    // Random meshes shaped by `shape`, each session compared both ways: how
    // many the replay took, and of those how many had several areas.
    struct Taken {
        int admitted = 0;
        int several = 0;
    };
    void compareRandomMeshes(unsigned seed, int rounds, const std::function<void(Description&, std::mt19937&)>& shape,
                             Taken& taken);
};

// n x n, S0/0 to the right, F0/0 down; every router covers all its ports.
Description grid(int n, const QString& statement)
{
    Description d;
    kvtest::addGridLinks(d, n, n);
    for (int i = 0; i < d.routers; ++i)
        d.statements[i] = QStringList{statement};
    return d;
}

TEST_F(OspfFloodTest, GridsWithAndWithoutRouterLinksLeaveTheSame)
{
    expectSameBothWays(grid(4, QStringLiteral("0.0.0.0 255.255.255.255")), true);
    // This statement covers the ports in the router links: the databases fill.
    expectSameBothWays(grid(4, QStringLiteral("10.0.0.0 0.255.255.255")), true);
    expectSameBothWays(grid(5, QStringLiteral("10.0.0.0 0.255.255.255")), true);
}

// A border router's ports typed for address translation, inside and
// outside: updates cross them as any other port.
TEST_F(OspfFloodTest, TranslatedPortsLeaveTheSame)
{
    Description d = grid(3, QStringLiteral("10.0.0.0 0.255.255.255"));
    d.natPorts = {{4, "S0/0", false}, {4, "F0/0", true}, {5, "S0/1", true}};
    expectSameBothWays(d, true);
}

// A router whose process has no statement yet, as `router ospf 1` leaves it,
// in the middle of a grid and at its corner.
TEST_F(OspfFloodTest, AProcessWithoutStatementsLeavesTheSame)
{
    for (int router : {5, 0}) {
        SCOPED_TRACE(router);
        Description d = grid(4, QStringLiteral("0.0.0.0 255.255.255.255"));
        d.statements[router] = QStringList{};
        expectSameBothWays(d, true);
    }
}

// A port shut at one end of a cable, as `shutdown` leaves it: the far end's
// updates arrive there and are refused. Serial and Ethernet, in the middle of
// the grid and at its edge, and both ends of one cable shut.
TEST_F(OspfFloodTest, APortShutAtOneEndLeavesTheSame)
{
    const std::vector<std::vector<std::pair<int, const char*>>> cases{
        {{4, "S0/1"}}, {{5, "F0/1"}}, {{0, "S0/0"}}, {{4, "S0/0"}, {5, "S0/1"}}, {{1, "F0/0"}, {7, "S0/0"}}};
    for (const auto& ports : cases) {
        SCOPED_TRACE(ports.front().first);
        for (const char* statement : {"10.0.0.0 0.255.255.255", "0.0.0.0 255.255.255.255"}) {
            Description d = grid(3, QString::fromLatin1(statement));
            d.shutPorts = QList<std::pair<int, const char*>>(ports.begin(), ports.end());
            expectSameBothWays(d, true);
        }
    }
}

// A refresh over tables that still hold their OSPF routes (no port walk
// dropped them first) leaves what the exchange leaves, time stamps included:
// a route that comes back is the same object where its table alone held it,
// a fresh one where a copy of the table shares it, the copy keeping what it
// held; a route whose network went (R8's LAN shut) is gone.
TEST_F(OspfFloodTest, ARefreshOverHeldRoutesRenewsThemInPlace)
{
    Description d = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
    d.lans = {8};
    kvtest::RenewalWatch watch{&kv::IPRoute::isOspf};
    const auto session = [&](bool replay) {
        build(d, replay);
        QStringList states{dump()};
        watch.before(routers[0]->getRoutingTable(), routers[1]->getRoutingTable());
        time->advance(5000);
        network->requestOspfUpdates();
        states << dump() << watch.print(*watch.copy);
        EXPECT_EQ(watch.print(*watch.copy), watch.copyText);
        watch.after(routers[0]->getRoutingTable(), routers[1]->getRoutingTable(), kv::RoutingClock::nowMillis());
        time->advance(5000);
        port(*routers[8], "F0/1")->setShutdown(true);
        network->requestOspfUpdates();
        states << dump();
        EXPECT_FALSE(routers[0]->getRoutingTable().contains(QStringLiteral("172.16.8.0/24")));
        return states;
    };
    compareSessions(session, "renew");
    // The replay's session ran last.
    EXPECT_TRUE(kv::OspfFlood(*network).admits());
    watch.expectRenewed(QStringLiteral("172.16.8.0/24"));
}

// The replay keeps a compact copy of each database it wrote and reads that
// copy at the next refresh. A merge in between (as an update's) changes the
// copy too; a database written otherwise (here a record dropped and one put
// in by hand, as a process's own install would) is read again. A wide wildcard: each port's
// link is recorded. Databases the replay leaves alike share their records.
TEST_F(OspfFloodTest, ADatabaseWrittenBetweenRefreshesIsReadAgain)
{
    Description d = grid(3, QStringLiteral("10.0.0.0 0.255.255.255"));
    const auto session = [&](bool replay) {
        build(d, replay);
        time->advance(5000);
        network->requestOspfUpdates();
        QStringList states{dump()};
        // Routers that hold the same records hold one map of them.
        const auto shared = [&](int a, int b) {
            const auto records = [&](int r) { return routers[r]->getOspfLsaDb()->getArea(0).value(kv::LsaDatabase::RLA); };
            return records(a).isSharedWith(records(b));
        };
        EXPECT_EQ(shared(0, 8), replay);
        kv::LsaDatabase::LinkMap& links = routers[4]->getOspfLsaDb()->getRouterLinks(0);
        EXPECT_EQ(links.size(), 24);  // both ends of the twelve cables
        links.remove(links.firstKey());
        kv::LsaDatabase::addLink(links, ip("10.99.0.1"), ip("10.99.0.1"));
        // R2 merges a record it lacks, as from an update: its copy follows.
        kv::LsaDatabase::AreaRecord heard;
        heard[kv::LsaDatabase::RLA].insert(ip("10.98.0.1"), ip("10.98.0.1"));
        routers[2]->getOspfLsaDb()->updateArea(0, heard, false);
        EXPECT_EQ(routers[2]->getOspfLsaDb()->getMirror() != nullptr, replay);
        time->advance(5000);
        port(*routers[8], "F0/1")->setShutdown(true);
        network->requestOspfUpdates();
        states << dump();
        EXPECT_EQ(shared(4, 0), replay);
        return states;
    };
    compareSessions(session, "written");
    EXPECT_TRUE(kv::OspfFlood(*network).admits());
}

// Refreshes over tables with every kind of entry the replay writes around:
// R0 holds R8's LAN by a static route of a larger distance than OSPF's (the
// refresh replaces it) and R6's by one of a smaller (it stays); R1's table is
// shared with a copy (written as a table of its own); R8's LAN goes (its key
// held by OSPF routes alone, dropped everywhere) and comes back (entered
// where nothing stands).
TEST_F(OspfFloodTest, RefreshesAroundEveryKindOfEntryLeaveTheSame)
{
    Description d = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
    d.lans = {6, 8};
    std::optional<kv::Config::RoutingTable> copy;
    const auto session = [&](bool replay) {
        build(d, replay);
        kv::Config::RoutingTable& r0 = routers[0]->getRoutingTable();
        routers[0]->addRoute(ip("172.16.8.0"), ip("255.255.255.0"), ip("10.0.0.2"));
        routers[0]->addRoute(ip("172.16.6.0"), ip("255.255.255.0"), ip("10.0.0.2"));
        r0.value(QStringLiteral("172.16.8.0/24"))->setAdminDistance(130);
        QStringList states{dump()};
        time->advance(5000);
        network->requestOspfUpdates();
        states << dump();
        copy.emplace(routers[1]->getRoutingTable());
        time->advance(5000);
        port(*routers[8], "F0/1")->setShutdown(true);
        network->requestOspfUpdates();
        states << dump();
        time->advance(5000);
        port(*routers[8], "F0/1")->setShutdown(false);
        network->requestOspfUpdates();
        states << dump();
        EXPECT_TRUE(r0.value(QStringLiteral("172.16.8.0/24"))->isOspf());
        EXPECT_EQ(r0.value(QStringLiteral("172.16.6.0/24"))->getAdministrativeDistance(), 1);
        return states;
    };
    compareSessions(session, "kinds");
    EXPECT_TRUE(kv::OspfFlood(*network).admits());
}

// Switches between routers of a grid: between two (in place of a cable), three
// on one switch (the top row's free F0/1, which closes loops with the grid), a
// router without OSPF there, ports shut at the switch and at a router, a
// switch with a management address, which passes no update on. Both
// statements, so that the link-state databases fill in the second.
TEST_F(OspfFloodTest, SwitchSegmentsLeaveTheSame)
{
    using Bridge = Description::Bridge;
    struct Case {
        const char* name;
        std::vector<Bridge> bridges{};
        QList<std::pair<int, const char*>> shutPorts{};
        bool withoutOspf = false;  // adds R9, no OSPF, to the first bridge
        QList<int> idle{};         // routers whose process has no statement
        QList<std::pair<int, const char*>> bare{};  // switch ports of routers left without an address
    };
    const Bridge between{{{4, "F0/0"}, {7, "F0/1"}}};
    const Bridge topRow{{{0, "F0/1"}, {1, "F0/1"}, {2, "F0/1"}}};
    const std::vector<Case> cases{
        {"between two", {between}},
        {"three on one", {topRow}},
        {"two switches", {between, topRow}},
        {"a router without OSPF", {topRow}, {}, true},
        // R1 and R5 take the floods in and hand them on to no area.
        {"a process without statements", {topRow, Bridge{{{2, "F0/0"}, {5, "F0/1"}, {8, "F0/1"}}}}, {}, false, {1, 5}},
        // No router there has an area in common with R1: nothing reaches it.
        {"a process without statements alone", {Bridge{{{0, "F0/1"}, {1, "F0/1"}}}}, {}, false, {1}},
        {"the sender's switch port shut", {Bridge{topRow.ports, {1}}}},
        {"a receiver's switch port shut", {Bridge{topRow.ports, {3}}}},
        {"the only peer's switch port shut", {Bridge{between.ports, {2}}}},
        // R4's cable to R5 refuses first; then the flood nobody takes clears R4's errors.
        {"a flood nobody takes", {Bridge{between.ports, {2}}}, {{5, "S0/1"}}},
        {"a router's port shut", {topRow}, {{1, "F0/1"}}},
        {"an addressed switch", {Bridge{topRow.ports, {}, 0, true}}},
        {"hosts", {Bridge{topRow.ports, {}, 0, false, 2}}},
        {"a 3550 with a host", {Bridge{topRow.ports, {}, 0, false, 1, false, false, true}}},
        {"a host's switch port shut", {Bridge{topRow.ports, {4}, 0, false, 2}}},
        {"a host's own port shut", {Bridge{topRow.ports, {}, 0, false, 2, false, true}}},
        // The host takes the only flood: R4 keeps no errors from its cable to R5.
        {"a host beside the only peer", {Bridge{between.ports, {2}, 0, false, 1}}, {{5, "S0/1"}}},
        // A LAN: one router and its hosts, no update crosses.
        {"a LAN", {Bridge{{{0, "F0/1"}}, {}, 0, false, 2}}},
        // Switch to switch: a copy crosses each in turn, depth first.
        {"two switches in a row", {Bridge{{{0, "F0/1"}, {1, "F0/1"}}}, Bridge{.ports = {{2, "F0/1"}}, .uplinks = {0}}}},
        {"two switches in place of a cable", {Bridge{{{4, "F0/0"}}}, Bridge{.ports = {{7, "F0/1"}}, .uplinks = {0}}}},
        {"a trunk between two", {Bridge{{{0, "F0/1"}, {1, "F0/1"}}}, Bridge{.ports = {{2, "F0/1"}}, .uplinks = {0}, .trunks = true}}},
        // A trunk that excludes VLAN 1 at either end carries no copy: two segments.
        {"a trunk without VLAN 1",
         {Bridge{{{0, "F0/1"}, {1, "F0/1"}}}, Bridge{.ports = {{2, "F0/1"}}, .uplinks = {0}, .trunks = true, .trunksWithoutVlan1 = true}}},
        {"a chain of three, hosts in the middle",
         {Bridge{{{0, "F0/1"}}}, Bridge{.hosts = 1, .uplinks = {0}}, Bridge{.ports = {{2, "F0/1"}}, .uplinks = {1}}}},
        // The spanning tree blocks one of the three cables.
        {"three in a loop",
         {Bridge{{{0, "F0/1"}}}, Bridge{.ports = {{1, "F0/1"}}, .uplinks = {0}}, Bridge{.ports = {{2, "F0/1"}}, .uplinks = {0, 1}}}},
        {"an uplink shut", {Bridge{{{0, "F0/1"}, {1, "F0/1"}}}, Bridge{.ports = {{2, "F0/1"}}, .uplinks = {0}, .uplinkShut = true}}},
        {"an addressed switch beyond", {Bridge{{{0, "F0/1"}, {1, "F0/1"}}},
                                        Bridge{.ports = {{2, "F0/1"}}, .addressed = true, .hosts = 1, .uplinks = {0}}}},
        // A router on a stick sends as its first sub-interface and takes the untagged copies.
        {"a router on a stick among routers", {Bridge{.ports = topRow.ports, .hosts = 1, .sticks = {1}}}},
        // Routers cabled to the switch before their port is addressed, as a lab is typed.
        {"a router without OSPF, its port without an address, shut", {topRow}, {{9, "F0/0"}}, true, {}, {{9, "F0/0"}}},
        {"a router without OSPF, its port without an address", {topRow}, {}, true, {}, {{9, "F0/0"}}},
        {"an OSPF router's port without an address, shut", {topRow}, {{1, "F0/1"}}, false, {}, {{1, "F0/1"}}},
        // It fails once for each OSPF router the switch reaches.
        {"an OSPF router's port without an address", {topRow}, {}, false, {}, {{1, "F0/1"}}},
        {"an OSPF router's port without an address, two switches",
         {Bridge{{{0, "F0/1"}, {1, "F0/1"}}}, Bridge{.ports = {{2, "F0/1"}}, .hosts = 1, .uplinks = {0}}}, {}, false, {},
         {{0, "F0/1"}}},
        {"a process without statements, its port without an address", {topRow}, {}, false, {1}, {{1, "F0/1"}}},
        {"two on sticks, two switches",
         {Bridge{.ports = {{0, "F0/1"}, {1, "F0/1"}}, .sticks = {0}}, Bridge{.ports = {{2, "F0/1"}}, .uplinks = {0}, .trunks = true, .sticks = {0}}}},
        // A host cabled before it is addressed refuses each copy with the address's texts.
        {"a host without an address", {Bridge{.ports = topRow.ports, .hosts = 1, .unaddressedHost = true}}},
        {"a host without an address, its port shut", {Bridge{.ports = topRow.ports, .unaddressedHost = true, .hostShut = true}}},
        {"a LAN of a host without an address", {Bridge{.ports = {{0, "F0/1"}}, .unaddressedHost = true}}},
        {"a host without an address beside the only peer", {Bridge{.ports = between.ports, .shut = {2}, .unaddressedHost = true}}, {{5, "S0/1"}}},
        {"a host without an address beyond a second switch",
         {Bridge{{{0, "F0/1"}, {1, "F0/1"}}}, Bridge{.ports = {{2, "F0/1"}}, .unaddressedHost = true, .uplinks = {0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* statement : {"10.0.0.0 0.255.255.255", "0.0.0.0 255.255.255.255"}) {
            SCOPED_TRACE(statement);
            Description d = grid(3, QString::fromLatin1(statement));
            d.bridges = c.bridges;
            // A switch takes the place of the cable its ports had.
            for (const Bridge& bridge : d.bridges)
                for (const auto& port : bridge.ports)
                    std::erase_if(d.links, [&](const Description::Link& l) {
                        const auto& [r, name] = port;
                        return (l.a == r && QByteArray(l.pa) == name) || (l.b == r && QByteArray(l.pb) == name);
                    });
            d.shutPorts = c.shutPorts;
            d.bare = c.bare;
            for (int r : c.idle)
                d.statements[r] = QStringList{};
            if (c.withoutOspf) {
                d.routers = 10;
                d.bridges.front().ports.push_back({9, "F0/0"});
                d.loopbacks << 9;
            }
            expectSameBothWays(d, true);
        }
    }
}

// Authentication as a lab types it: area authentication on every router or
// all but one, simple and message-digest keys at both ends of a cable, equal
// and not, at one end only, on a port shut as well, and an area authenticated
// on a border router, whose routes of that area a refused update leaves. An
// update a port refuses leaves the sender its text, and the receiver drops
// the update's routes that it had learned by another way.
TEST_F(OspfFloodTest, AuthenticationLeavesTheSame)
{
    using Keys = Description::PortKeys;
    struct Case {
        const char* name;
        QList<int> areaAuthenticated{};  // routers with "area 0 authentication"
        std::vector<Keys> keys{};
        QList<std::pair<int, const char*>> shutPorts{};
    };
    const QList<int> all{0, 1, 2, 3, 4, 5, 6, 7, 8};
    const QList<int> allBut4{0, 1, 2, 3, 5, 6, 7, 8};
    const std::vector<Case> cases{
        {"area authentication everywhere", all},
        {"area authentication but on R4", allBut4},
        {"simple keys that fit", {}, {Keys{4, "S0/0", QStringLiteral("cisco")}, Keys{5, "S0/1", QStringLiteral("cisco")}}},
        {"simple keys that differ", {}, {Keys{4, "S0/0", QStringLiteral("cisco")}, Keys{5, "S0/1", QStringLiteral("ccna")}}},
        {"a simple key at one end", {}, {Keys{1, "F0/0", QStringLiteral("cisco")}}},
        {"digest keys that fit", all,
         {Keys{4, "F0/0", {}, {{1, QStringLiteral("k1")}}}, Keys{7, "F0/1", {}, {{2, QStringLiteral("k1")}}}}},
        {"digest keys that differ", all,
         {Keys{4, "F0/0", {}, {{1, QStringLiteral("k1")}}}, Keys{7, "F0/1", {}, {{1, QStringLiteral("k2")}}}}},
        {"keys that differ on a port shut", {},
         {Keys{4, "S0/0", QStringLiteral("cisco")}, Keys{5, "S0/1", QStringLiteral("ccna")}}, {{5, "S0/1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* statement : {"10.0.0.0 0.255.255.255", "0.0.0.0 255.255.255.255"}) {
            SCOPED_TRACE(statement);
            Description d = grid(3, QString::fromLatin1(statement));
            d.lans = {2, 6};
            for (int r : c.areaAuthenticated)
                d.areaAuthentication[r] = {0};
            d.portKeys = c.keys;
            d.shutPorts = c.shutPorts;
            expectSameBothWays(d, true);
        }
    }
    // R2 borders area 1 and authenticates it alone: what it holds of area 1
    // stays through a refused update.
    Description border = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
    border.loopbacks << 2;
    border.otherAreas[2] = 1;
    border.areaAuthentication[2] = {1};
    expectSameBothWays(border, true);
}

// A router hands on the update it took in over a keyed cable: it goes out
// signed by each port's own keys, so the router past an unkeyed cable takes
// it, and nobody reports a failure.
TEST_F(OspfFloodTest, KeysOnOneCableSignNothingBeyondIt)
{
    Description chain;
    chain.routers = 3;
    chain.links = {{0, "S0/0", 1, "S0/1"}, {1, "S0/0", 2, "S0/1"}};
    chain.lans = {0};
    for (int i = 0; i < 3; ++i)
        chain.statements[i] = QStringList{QStringLiteral("0.0.0.0 255.255.255.255")};
    chain.portKeys = {{0, "S0/0", QStringLiteral("cisco")}, {1, "S0/1", QStringLiteral("cisco")}};
    for (bool replay : {false, true}) {
        SCOPED_TRACE(replay);
        build(chain, replay);
        EXPECT_TRUE(routers[2]->getRoutingTable().contains(QStringLiteral("172.16.0.0/24")));
        for (kv::Router2600* r : routers)
            EXPECT_EQ(r->getErrors(), QStringList()) << r->getName().toStdString();
    }
    expectSameBothWays(chain, true);
}

// Hello and dead intervals typed on ports: equal at both ends (the update
// goes as with the defaults), and unequal, which the far end refuses.
TEST_F(OspfFloodTest, IntervalsLeaveTheSame)
{
    using Keys = Description::PortKeys;
    const std::vector<std::pair<const char*, std::vector<Keys>>> cases{
        {"equal", {Keys{4, "S0/0", {}, {}, 5, 20}, Keys{5, "S0/1", {}, {}, 5, 20}}},
        {"hellos differ", {Keys{4, "S0/0", {}, {}, 5, 40}}},
        {"dead intervals differ", {Keys{1, "F0/0", {}, {}, 10, 30}, Keys{4, "F0/1", {}, {}, 10, 50}}},
        {"intervals and keys differ", {Keys{4, "S0/0", QStringLiteral("a"), {}, 5}, Keys{5, "S0/1", QStringLiteral("b")}}},
    };
    for (const auto& [name, keys] : cases) {
        SCOPED_TRACE(name);
        Description d = grid(3, QStringLiteral("10.0.0.0 0.255.255.255"));
        d.portKeys = keys;
        expectSameBothWays(d, true);
    }
}

// On a switch: one router's port with a key the others lack, with intervals
// of its own, and shut as well; each copy the switch floods to it is refused
// there, with the text in the troubleshooting messages.
TEST_F(OspfFloodTest, RefusalsOnASwitchLeaveTheSame)
{
    using Keys = Description::PortKeys;
    const Description::Bridge topRow{{{0, "F0/1"}, {1, "F0/1"}, {2, "F0/1"}}};
    const std::vector<std::pair<const char*, std::vector<Keys>>> cases{
        {"a key on one", {Keys{1, "F0/1", QStringLiteral("cisco")}}},
        {"keys on all that fit", {Keys{0, "F0/1", QStringLiteral("k")}, Keys{1, "F0/1", QStringLiteral("k")}, Keys{2, "F0/1", QStringLiteral("k")}}},
        {"intervals on one", {Keys{2, "F0/1", {}, {}, 30, 120}}},
    };
    for (const auto& [name, keys] : cases) {
        for (bool shut : {false, true}) {
            SCOPED_TRACE(name);
            SCOPED_TRACE(shut);
            Description d = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
            d.bridges = {topRow};
            d.portKeys = keys;
            if (shut)
                d.shutPorts = {{keys.front().router, keys.front().port}};
            expectSameBothWays(d, true);
        }
    }
    // A router whose process has no statement takes the floods in: refused too.
    Description idle = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
    idle.bridges = {topRow};
    idle.statements[1] = QStringList{};
    idle.portKeys = {Keys{1, "F0/1", QStringLiteral("cisco")}};
    idle.areaAuthentication[0] = {0};
    expectSameBothWays(idle, true);
}

// What the replay does not reproduce on a switch runs the exchange, with the
// same result: a port in another VLAN.
TEST_F(OspfFloodTest, SwitchSegmentsOutsideTheReplayRunTheExchange)
{
    Description vlan = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
    vlan.bridges.push_back({{{0, "F0/1"}, {1, "F0/1"}, {2, "F0/1"}}, {}, 2});
    expectSameBothWays(vlan, false);
}

// Passive ports, as `passive-interface` leaves them: the router sends no
// update there, and one arriving there comes in emptied. On a cable (serial,
// Ethernet, both ends, the far end shut too), on a switch at the sender and at
// a receiver, a LAN port with hosts, and a process without statements on a
// switch, which has nothing to be passive for.
TEST_F(OspfFloodTest, PassivePortsLeaveTheSame)
{
    using Bridge = Description::Bridge;
    struct Case {
        const char* name;
        QList<std::pair<int, const char*>> passive;
        std::vector<Bridge> bridges{};
        QList<std::pair<int, const char*>> shutPorts{};
        QList<int> idle{};
    };
    const Bridge topRow{{{0, "F0/1"}, {1, "F0/1"}, {2, "F0/1"}}, {}, 0, false, 1};
    const std::vector<Case> cases{
        {"serial", {{4, "S0/0"}}},
        {"ethernet", {{1, "F0/0"}}},
        {"both ends", {{4, "S0/0"}, {5, "S0/1"}}},
        {"the far end shut", {{4, "S0/0"}}, {}, {{5, "S0/1"}}},
        {"every port of a corner", {{0, "S0/0"}, {0, "F0/0"}}},
        {"a sender on a switch", {{0, "F0/1"}}, {topRow}},
        {"a receiver on a switch", {{1, "F0/1"}}, {topRow}},
        {"a receiver on a switch, its port shut", {{1, "F0/1"}}, {topRow}, {{1, "F0/1"}}},
        {"a LAN", {{0, "F0/1"}}, {Bridge{{{0, "F0/1"}}, {}, 0, false, 2}}},
        {"a process without statements", {{1, "F0/1"}}, {topRow}, {}, {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* statement : {"10.0.0.0 0.255.255.255", "0.0.0.0 255.255.255.255"}) {
            SCOPED_TRACE(statement);
            Description d = grid(3, QString::fromLatin1(statement));
            d.passive = c.passive;
            d.bridges = c.bridges;
            d.shutPorts = c.shutPorts;
            for (int r : c.idle)
                d.statements[r] = QStringList{};
            expectSameBothWays(d, true);
        }
    }
}

Description gridWithSecondArea(int n, int border, bool all);

// A passive port whose check refuses the update as well: the update comes in
// emptied first, then the check's text goes to the sender, and a refusal for
// keys or area authentication finds no routes to drop. By cable and on a
// switch, with keys, intervals, area authentication, a stub area taken
// unlike and a passive port in a stub area.
TEST_F(OspfFloodTest, PassivePortsThatRefuseLeaveTheSame)
{
    using Keys = Description::PortKeys;
    using Bridge = Description::Bridge;
    struct Case {
        const char* name;
        QList<std::pair<int, const char*>> passive;
        std::vector<Keys> keys{};
        QList<int> areaAuthenticated{};
        std::vector<Bridge> bridges{};
        QList<std::pair<int, const char*>> shutPorts{};
    };
    const Bridge topRow{{{0, "F0/1"}, {1, "F0/1"}, {2, "F0/1"}}, {}, 0, false, 1};
    const std::vector<Case> cases{
        {"keys that differ", {{5, "S0/1"}}, {Keys{4, "S0/0", QStringLiteral("cisco")}, Keys{5, "S0/1", QStringLiteral("ccna")}}},
        {"a key at the sender only", {{4, "F0/1"}}, {Keys{1, "F0/0", QStringLiteral("cisco")}}},
        {"intervals that differ", {{5, "S0/1"}}, {Keys{5, "S0/1", {}, {}, 5, 20}}},
        {"area authentication on the receiver", {{4, "S0/1"}, {4, "F0/0"}}, {}, {4}},
        {"keys that differ, shut too", {{5, "S0/1"}}, {Keys{4, "S0/0", QStringLiteral("a")}, Keys{5, "S0/1", QStringLiteral("b")}},
         {}, {}, {{5, "S0/1"}}},
        {"on a switch, a key", {{1, "F0/1"}}, {Keys{1, "F0/1", QStringLiteral("cisco")}}, {}, {topRow}},
        {"on a switch, a passive sender and a key", {{0, "F0/1"}}, {Keys{2, "F0/1", QStringLiteral("cisco")}}, {}, {topRow}},
        {"on a switch, intervals and area authentication", {{1, "F0/1"}, {2, "F0/1"}}, {Keys{2, "F0/1", {}, {}, 30, 120}},
         {1}, {topRow}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* statement : {"10.0.0.0 0.255.255.255", "0.0.0.0 255.255.255.255"}) {
            SCOPED_TRACE(statement);
            Description d = grid(3, QString::fromLatin1(statement));
            d.passive = c.passive;
            d.portKeys = c.keys;
            for (int r : c.areaAuthenticated)
                d.areaAuthentication[r] = {0};
            d.bridges = c.bridges;
            d.shutPorts = c.shutPorts;
            expectSameBothWays(d, true);
        }
    }
    // The bottom row in area 1, a stub there: R6 takes it as a stub alone (its
    // neighbours send it updates without routes), and R7's port up is passive;
    // then all take it alike, R7's passive port in the stub area.
    for (bool alike : {false, true}) {
        SCOPED_TRACE(alike);
        Description stub = gridWithSecondArea(3, 1, true);
        for (int r : alike ? QList<int>{3, 4, 5, 6, 7, 8} : QList<int>{6})
            stub.stubs[r][1] = std::optional<bool>(true);
        stub.passive = {{7, "S0/0"}, {7, "F0/1"}};
        expectSameBothWays(stub, true);
    }
}

// A neighbour's port without its address, as while a lab is typed: it
// refuses the update with the address's texts, then a shut port's, then its
// OSPF check's, after the text of a passive port, and the sender keeps the
// errors. Shut, as a port is until opened; passive, with keys, intervals or
// area authentication that do not fit as well. Open, its own router sends
// from it without an address: the update goes out and no further, the
// sender keeping the port's texts.
TEST_F(OspfFloodTest, ANeighboursPortWithoutAddressLeavesTheSame)
{
    using Keys = Description::PortKeys;
    struct Case {
        const char* name;
        std::pair<int, const char*> bare;
        bool shut = true;
        QList<std::pair<int, const char*>> passive{};
        std::vector<Keys> keys{};
        QList<int> areaAuthenticated{};
        bool admitted = true;
    };
    const std::vector<Case> cases{
        {"serial, shut", {4, "S0/1"}},
        {"Ethernet, shut", {4, "F0/1"}},
        {"passive", {4, "S0/1"}, true, {{4, "S0/1"}}},
        {"keys that differ", {4, "S0/1"}, true, {}, {Keys{3, "S0/0", QStringLiteral("a")}, Keys{4, "S0/1", QStringLiteral("b")}}},
        {"passive, keys that differ", {4, "F0/1"}, true, {{4, "F0/1"}}, {Keys{4, "F0/1", QStringLiteral("b")}}},
        {"intervals that differ", {4, "S0/1"}, true, {}, {Keys{4, "S0/1", {}, {}, 5, 20}}},
        {"area authentication on the receiver", {4, "F0/0"}, true, {}, {}, {4}},
        {"open, serial", {4, "S0/1"}, false},
        {"open, Ethernet", {4, "F0/1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* statement : {"10.0.0.0 0.255.255.255", "0.0.0.0 255.255.255.255"}) {
            SCOPED_TRACE(statement);
            Description d = grid(3, QString::fromLatin1(statement));
            d.bare = {c.bare};
            if (c.shut)
                d.shutPorts = {c.bare};
            d.passive = c.passive;
            d.portKeys = c.keys;
            for (int r : c.areaAuthenticated)
                d.areaAuthentication[r] = {0};
            d.loopbacks << 0 << 8;
            expectSameBothWays(d, c.admitted);
        }
    }
}

// Routers of other protocols: on a switch without OSPF (RIP, EIGRP, IS-IS),
// where each takes the flood's copies and only scans for aged routes, a RIP
// router taking the flood that would find nobody else; and IS-IS beside OSPF,
// which finds nothing left to change in an OSPF update.
TEST_F(OspfFloodTest, RoutersOfOtherProtocolsLeaveTheSame)
{
    using Bridge = Description::Bridge;
    struct Case {
        const char* name;
        std::vector<Bridge> bridges;
        QMap<int, QString> other;
    };
    const Bridge topRow{{{0, "F0/1"}, {1, "F0/1"}, {2, "F0/1"}, {9, "F0/0"}}};
    const std::vector<Case> cases{
        {"RIP on a switch", {topRow}, {{9, "rip"}}},
        {"EIGRP on a switch", {topRow}, {{9, "eigrp"}}},
        {"IS-IS on a switch", {topRow}, {{9, "isis"}}},
        // R4's only peer there has its switch port shut.
        {"RIP beside the only peer", {Bridge{{{4, "F0/0"}, {7, "F0/1"}, {9, "F0/0"}}, {2}}}, {{9, "rip"}}},
        {"IS-IS beside OSPF", {}, {{0, "isis"}, {4, "isis"}, {5, "isis"}}},
        {"IS-IS beside OSPF on a switch", {topRow}, {{1, "isis"}, {9, "isis"}}},
        // They take what arrives and hand nothing on; R1 and R4 are in the middle of paths.
        {"RIP and EIGRP beside OSPF, on no port", {}, {{1, "rip idle"}, {4, "eigrp idle"}, {8, "isis"}}},
        {"RIP beside OSPF on a switch, on no port", {topRow}, {{1, "rip idle"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Description d = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
        d.routers = 10;
        d.bridges = c.bridges;
        for (const Bridge& bridge : d.bridges)
            for (const auto& port : bridge.ports)
                std::erase_if(d.links, [&](const Description::Link& l) {
                    const auto& [r, name] = port;
                    return (l.a == r && QByteArray(l.pa) == name) || (l.b == r && QByteArray(l.pb) == name);
                });
        d.otherProtocol = c.other;
        d.loopbacks << 9;
        expectSameBothWays(d, true);
    }
}

// A switch that reaches no other OSPF router is sent nothing, whatever it
// holds: routers on a stick, their sub-interfaces on its trunk and a host in
// each VLAN, at a grid's corner and in its middle, and two of them.
TEST_F(OspfFloodTest, RoutersOnAStickLeaveTheSame)
{
    for (const QList<int>& sticks : {QList<int>{0}, QList<int>{4}, QList<int>{2, 6}}) {
        SCOPED_TRACE(sticks.front());
        for (const char* statement : {"172.16.0.0 0.15.255.255", "0.0.0.0 255.255.255.255"}) {
            Description d = grid(3, QString::fromLatin1(statement));
            d.statements[0] << QStringLiteral("10.0.0.0 0.255.255.255");
            d.sticks = sticks;
            expectSameBothWays(d, true);
        }
    }
}

// Random meshes of 3 to 12 routers: some without OSPF, some with LANs,
// loopbacks (router ids), redistributed static routes, several statements.
Description randomMesh(std::mt19937& random)
{
    Description d;
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    kvtest::addRandomLinks(d, random);
    static const char* statements[] = {"0.0.0.0 255.255.255.255", "10.0.0.0 0.255.255.255", "172.16.0.0 0.0.255.255",
                                       "10.0.0.0 0.0.255.255", "192.168.0.0 0.0.255.255"};
    for (int i = 0; i < d.routers; ++i) {
        if (pick(6) == 0)
            continue;  // no OSPF here
        QStringList mine;
        for (int s = 0, n = 1 + pick(3); s < n; ++s)
            mine << QString::fromLatin1(statements[pick(5)]);
        mine.removeDuplicates();
        d.statements[i] = mine;
        if (pick(3) == 0)
            d.lans << i;
        if (pick(3) == 0)
            d.loopbacks << i;
    }
    if (!d.links.empty() && pick(2) == 0)
        d.statics << std::pair{d.links.front().a, QStringLiteral("10.0.0.2")};
    // Address translation on a few ports, drawn apart as well.
    std::mt19937 nat(unsigned(d.routers * 173 + int(d.links.size()) * 3 + 1));
    kvtest::addNatPorts(d, nat);
    return d;
}

// Whether the network has a border router or an OSPF router outside area 0.
bool severalAreas(const QList<kv::Router2600*>& routers)
{
    for (kv::Router2600* r : routers)
        if (r->isOspfBorderRouter() || (r->isOspfRunning() && !r->hasOspfArea(0)))
            return true;
    return false;
}

void OspfFloodTest::compareRandomMeshes(unsigned seed, int rounds,
                                        const std::function<void(Description&, std::mt19937&)>& shape, Taken& taken)
{
    std::mt19937 random(seed);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        Description d = randomMesh(random);
        shape(d, random);
        const QStringList exchanged = session(d, false);
        const QStringList replayed = session(d, true);
        ASSERT_EQ(replayed, exchanged);
        const bool admitted = kv::OspfFlood(*network).admits();
        taken.admitted += admitted ? 1 : 0;
        taken.several += admitted && severalAreas(routers) ? 1 : 0;
    }
}

TEST_F(OspfFloodTest, RandomMeshesLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261228, 60, [](Description&, std::mt19937&) {}, taken);
    // The meshes are built to be what the replay takes: most of them must be.
    EXPECT_GE(taken.admitted, 40);
}

// The subnet of the test network's link `i`, as a statement covering it in `area`.
QString linkStatement(int i, qint64 area)
{
    return QStringLiteral("10.%1.%2.0 0.0.0.255 %3").arg(i / 200).arg(i % 200).arg(area);
}

// The grid with the rows below `border` in area 1: the border routers' port
// down in area 1, the rest in area 0 (`all` the statement for it, else one per port).
Description gridWithSecondArea(int n, int border, bool all)
{
    Description d = grid(n, QStringLiteral("0.0.0.0 255.255.255.255"));
    d.statements.clear();
    for (int i = 0; i < int(d.links.size()); ++i) {
        const auto& link = d.links[std::size_t(i)];
        const int rowA = link.a / n;
        const int rowB = link.b / n;
        for (auto [router, row] : {std::pair{link.a, rowA}, std::pair{link.b, rowB}}) {
            const bool down = rowA == border && rowB == border + 1;
            const qint64 area = row > border || down ? 1 : 0;
            if (!all || down)
                d.statements[router] << linkStatement(i, area);
        }
    }
    if (all)
        for (int i = 0; i < n * n; ++i)
            d.statements[i] << QStringLiteral("0.0.0.0 255.255.255.255 %1").arg(i / n > border ? 1 : 0);
    return d;
}

// Border routers between area 0 and one or two more, a router wholly in area
// 1, an area that reaches area 0 only through area 1, and a router of two
// areas but not area 0 beside one in area 0.
TEST_F(OspfFloodTest, SecondAreasLeaveTheSame)
{
    Description extra = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
    extra.loopbacks << 2;
    extra.otherAreas[2] = 1;
    expectSameBothWays(extra, true);
    for (bool all : {true, false}) {
        SCOPED_TRACE(all);
        expectSameBothWays(gridWithSecondArea(4, 1, all), true);
        Description d = gridWithSecondArea(3, 0, all);
        d.loopbacks << 4 << 7;
        d.lans << 8;
        d.statements[8] << QStringLiteral("172.16.0.0 0.0.255.255 1");
        expectSameBothWays(d, true);
    }

    // R0 (0) - R1 (0, 1) - R2 (1) - R3 (1, 2) - R4 (2), R3 - R5 (0), R1 - R6 (0, 1, 2) - R4.
    Description chain;
    chain.routers = 7;
    chain.links = {{0, "S0/0", 1, "S0/1"}, {1, "S0/0", 2, "S0/1"}, {2, "S0/0", 3, "S0/1"},
                   {3, "S0/0", 4, "S0/1"}, {3, "F0/0", 5, "F0/0"}, {1, "F0/0", 6, "F0/0"}, {6, "S0/0", 4, "F0/0"}};
    const QList<QList<std::pair<int, qint64>>> areasOf{
        {{0, 0}}, {{0, 0}, {1, 1}, {5, 0}}, {{1, 1}, {2, 1}}, {{2, 1}, {3, 2}, {4, 2}}, {{3, 2}}, {{4, 0}}, {{5, 1}, {6, 2}}};
    for (int i = 0; i < 7; ++i)
        for (const auto& [link, area] : areasOf[i])
            chain.statements[i] << linkStatement(link, area);
    chain.statements[6] << QStringLiteral("192.168.0.0 0.0.255.255 0");
    chain.loopbacks << 6 << 3;
    chain.lans << 2 << 4;
    chain.statements[4] << QStringLiteral("172.16.0.0 0.0.255.255 2");
    chain.statements[2] << QStringLiteral("172.16.0.0 0.0.255.255 1");
    expectSameBothWays(chain, true);
    // The same with every router's ports all in its first area.
    for (int i = 0; i < 7; ++i)
        chain.statements[i] << QStringLiteral("0.0.0.0 255.255.255.255 %1").arg(areasOf[i].front().second);
    expectSameBothWays(chain, true);
}

// Area 1 below the top row, taken as a stub area, totally stubby at the
// border routers, as an NSSA; and taken so by some of its routers only, whose
// neighbours then send them updates without routes and keep that area's
// records apart.
TEST_F(OspfFloodTest, StubAreasLeaveTheSame)
{
    using Stub = std::optional<bool>;
    struct Case {
        const char* name;
        Stub kind;
        QList<int> routers;  // those that take area 1 so
    };
    const QList<int> area1{0, 1, 2, 3, 4, 5, 6, 7, 8};  // the top row borders it
    const std::vector<Case> cases{
        {"stub", Stub(true), area1},
        {"totally stubby", Stub(false), area1},
        {"totally stubby at the borders", Stub(false), {0, 1, 2}},
        {"nssa", Stub(), area1},
        {"stub but at R4", Stub(true), {0, 1, 2, 3, 5, 6, 7, 8}},
        {"stub at one border", Stub(true), {1}},
        {"nssa at the bottom row", Stub(), {6, 7, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool all : {true, false}) {
            SCOPED_TRACE(all);
            Description d = gridWithSecondArea(3, 0, all);
            d.loopbacks << 1 << 4;
            d.lans << 8;
            d.statements[8] << QStringLiteral("172.16.0.0 0.0.255.255 1");
            for (int r : c.routers)
                d.stubs[r][1] = c.kind;
            // Stub at the borders alone, the rest totally stubby.
            if (c.routers == QList<int>{0, 1, 2})
                for (int r : {3, 4, 5, 6, 7, 8})
                    d.stubs[r][1] = Stub(true);
            expectSameBothWays(d, true);
        }
    }
    // A border router of a second area it alone has, taken as a stub area.
    Description extra = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
    extra.loopbacks << 2;
    extra.otherAreas[2] = 1;
    extra.stubs[2][1] = Stub(false);
    expectSameBothWays(extra, true);
}

// A second process typed on some routers, `router ospf 2` before its
// `network`: it takes every update after the first, records the sender, and
// merges the update's records once more after the first handed it on. On a
// grid, and on border routers, beside keys that refuse elsewhere.
TEST_F(OspfFloodTest, ASecondProcessWithoutStatementsLeavesTheSame)
{
    const QList<std::pair<int, int>> bare{{4, 2}, {0, 2}, {7, 3}};
    for (const char* statement : {"10.0.0.0 0.255.255.255", "0.0.0.0 255.255.255.255"}) {
        SCOPED_TRACE(statement);
        Description d = grid(3, QString::fromLatin1(statement));
        d.bareProcesses = bare;
        expectSameBothWays(d, true);
    }
    for (bool all : {true, false}) {
        SCOPED_TRACE(all);
        Description d = gridWithSecondArea(3, 0, all);
        d.loopbacks << 1 << 4;
        d.bareProcesses = {{0, 2}, {1, 2}, {2, 2}, {3, 5}, {4, 2}};
        d.portKeys = {{7, "S0/0", QStringLiteral("cisco")}, {8, "S0/1", QStringLiteral("ccna")}};
        expectSameBothWays(d, true);
    }
}

// Area ranges as a lab types them on border routers: of a loopback in area 1
// alone (wide and narrow), of area 1's LANs by their classful network (which
// the routers that take the summary then bar), of area 1's links (whose
// summary takes the covered routes out on the routers it reaches), and of
// area 0 into area 1. Each summary goes into the other areas in place of
// what it covers, the update sorted anew.
TEST_F(OspfFloodTest, AreaRangesLeaveTheSame)
{
    struct Case {
        const char* name;
        QList<std::tuple<int, qint64, QString>> ranges;
    };
    Description extra = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
    extra.loopbacks << 2;
    extra.otherAreas[2] = 1;
    for (const char* range : {"192.168.0.0 255.255.0.0", "192.168.2.0 255.255.255.0"}) {
        SCOPED_TRACE(range);
        Description d = extra;
        d.ranges = {{2, 1, QString::fromLatin1(range)}};
        expectSameBothWays(d, true);
    }
    const std::vector<Case> cases{
        {"the LANs' classful network", {{0, 1, "172.16.0.0 255.255.0.0"}, {1, 1, "172.16.0.0 255.255.0.0"}, {2, 1, "172.16.0.0 255.255.0.0"}}},
        {"the LANs, at one border", {{1, 1, "172.16.6.0 255.255.254.0"}}},
        {"the links", {{1, 1, "10.0.0.0 255.255.0.0"}}},
        {"area 0 into area 1", {{0, 0, "10.0.0.0 255.255.255.0"}, {2, 0, "192.168.0.0 255.255.0.0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool all : {true, false}) {
            SCOPED_TRACE(all);
            Description d = gridWithSecondArea(3, 0, all);
            d.loopbacks << 1 << 4;
            d.lans << 6 << 7 << 8;
            for (int r : {6, 7, 8})
                d.statements[r] << QStringLiteral("172.16.0.0 0.0.255.255 1");
            d.ranges = c.ranges;
            expectSameBothWays(d, true);
        }
    }
}

// Area 2 reaches the backbone only through area 1, mended by a virtual link
// between the two border routers R1 and R2 across area 1: at both ends, at
// one end, with transit areas that differ, and to a router id nobody has.
TEST_F(OspfFloodTest, VirtualLinksLeaveTheSame)
{
    // R0 (0) - R1 (0, 1) - R2 (1, 2) - R3 (2), R1 - R4 (1) - R2.
    Description chain;
    chain.routers = 5;
    chain.links = {{0, "S0/0", 1, "S0/1"}, {1, "S0/0", 2, "S0/1"}, {2, "S0/0", 3, "S0/1"},
                   {1, "F0/0", 4, "F0/0"}, {4, "S0/0", 2, "F0/0"}};
    const QList<QList<std::pair<int, qint64>>> areasOf{
        {{0, 0}}, {{0, 0}, {1, 1}, {3, 1}}, {{1, 1}, {2, 2}, {4, 1}}, {{2, 2}}, {{3, 1}, {4, 1}}};
    for (int i = 0; i < 5; ++i)
        for (const auto& [link, area] : areasOf[i])
            chain.statements[i] << linkStatement(link, area);
    chain.loopbacks << 1 << 2 << 3;
    chain.lans << 0 << 3;
    chain.statements[0] << QStringLiteral("172.16.0.0 0.0.255.255 0");
    chain.statements[3] << QStringLiteral("172.16.0.0 0.0.255.255 2");
    using Link = std::tuple<int, qint64, int>;
    const std::vector<std::pair<const char*, QList<Link>>> cases{
        {"both ends", {{1, 1, 2}, {2, 1, 1}}},
        {"one end", {{2, 1, 1}}},
        {"transit areas differ", {{1, 1, 2}, {2, 2, 1}}},
        {"to nobody", {{1, 1, 0}}},
    };
    for (const auto& [name, links] : cases) {
        SCOPED_TRACE(name);
        Description d = chain;
        d.virtualLinks = links;
        expectSameBothWays(d, true);
    }
}

// Some routers of a random mesh have a virtual link across area 1 or 2 to
// another router's id.
void addVirtualLinks(Description& d, std::mt19937& random)
{
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (auto it = d.statements.cbegin(); it != d.statements.cend(); ++it)
        if (pick(3) == 0)
            d.virtualLinks.push_back({it.key(), qint64(1 + pick(2)), pick(d.routers)});
}

// Some routers of a random mesh take area 1 or 2 as a stub area, totally
// stubby or an NSSA.
void addStubAreas(Description& d, std::mt19937& random)
{
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (auto it = d.statements.cbegin(); it != d.statements.cend(); ++it) {
        if (pick(2) == 0)
            continue;
        const int kind = pick(3);
        d.stubs[it.key()][1 + pick(2)] = kind == 0 ? std::optional<bool>() : std::optional<bool>(kind == 1);
    }
}

// Each OSPF router of a random mesh takes one to three areas of 0, 1 and 2,
// by statements for single ports and by its own statements put in an area.
void spreadAreas(Description& d, std::mt19937& random)
{
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    for (auto it = d.statements.begin(); it != d.statements.end(); ++it) {
        const int router = it.key();
        const qint64 home = pick(3) == 0 ? 0 : pick(3);
        QStringList mine;
        for (int i = 0; i < int(d.links.size()); ++i) {
            const auto& link = d.links[std::size_t(i)];
            if ((link.a == router || link.b == router) && pick(2) == 0)
                mine << linkStatement(i, pick(2) == 0 ? home : pick(3));
        }
        for (const QString& text : *it)
            mine << text + QLatin1Char(' ') + QString::number(pick(3) == 0 ? pick(3) : home);
        *it = mine;
    }
}

// Random meshes of several areas: for single ports, for all ports, for LANs and loopbacks.
TEST_F(OspfFloodTest, RandomMeshesOfSeveralAreasLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261229, 60, spreadAreas, taken);
    EXPECT_GE(taken.admitted, 40);
    EXPECT_GE(taken.several, 30);
}

// One to three switches each joining two to four routers' F0/1 (in place of their LAN).
void addSwitches(Description& d, std::mt19937& random)
{
    QList<int> free;
    for (int i = 0; i < d.routers; ++i)
        free << i;
    std::shuffle(free.begin(), free.end(), random);
    for (int b = 0, n = 1 + int(random() % 3u); b < n && free.size() >= 2; ++b) {
        Description::Bridge bridge;
        for (int k = 0, size = 2 + int(random() % 3u); k < size && !free.isEmpty(); ++k) {
            const int r = free.takeFirst();
            d.lans.removeAll(r);
            bridge.ports.push_back({r, "F0/1"});
        }
        bridge.hosts = int(random() % 3u);
        if (random() % 4u == 0)
            bridge.shut << 1 + int(random() % unsigned(bridge.ports.size() + std::size_t(bridge.hosts)));
        d.bridges.push_back(bridge);
    }
}

// The random meshes again, with switches, now and then a host on one cabled
// and not yet addressed, as a lab is typed.
TEST_F(OspfFloodTest, RandomMeshesWithSwitchesLeaveTheSame)
{
    Taken taken;
    const auto shape = [](Description& d, std::mt19937& random) {
        addSwitches(d, random);
        for (Description::Bridge& bridge : d.bridges)
            bridge.unaddressedHost = random() % 4u == 0;
    };
    compareRandomMeshes(20261229, 40, shape, taken);
    EXPECT_GE(taken.admitted, 30);
}

// Switch-to-switch cables between the mesh's switches: some switches cabled
// to an earlier one, now and then by a trunk, a second cable closing a loop
// the spanning tree breaks, or the cable's port shut; a switch of hosts alone
// between two.
// Segments stay at five routers: the exchange's flood over one grows as a
// power of the routers there.
void addSwitchLinks(Description& d, std::mt19937& random)
{
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    if (d.bridges.size() >= 2 && pick(3) == 0)
        d.bridges.insert(d.bridges.begin() + 1, Description::Bridge{.hosts = 1 + pick(2)});
    std::vector<int> segment(d.bridges.size());  // per bridge, the first bridge of its segment
    std::vector<int> size(d.bridges.size());     // per first bridge, the routers of its segment
    for (std::size_t b = 0; b < d.bridges.size(); ++b) {
        segment[b] = int(b);
        size[b] = int(d.bridges[b].ports.size());
    }
    const auto root = [&](int b) {
        while (segment[std::size_t(b)] != b)
            b = segment[std::size_t(b)];
        return b;
    };
    for (int b = 1; b < int(d.bridges.size()); ++b) {
        Description::Bridge& bridge = d.bridges[std::size_t(b)];
        const int up = pick(b);
        if (pick(4) == 0 || size[std::size_t(root(up))] + size[std::size_t(root(b))] > 5)
            continue;
        size[std::size_t(root(up))] += size[std::size_t(root(b))];
        segment[std::size_t(root(b))] = root(up);
        bridge.uplinks << up;
        // A second cable into the same segment closes a loop.
        if (b >= 2 && pick(4) == 0)
            for (int other = 0; other < b; ++other)
                if (other != up && root(other) == root(b)) {
                    bridge.uplinks << other;
                    break;
                }
        bridge.trunks = pick(3) == 0;
        bridge.uplinkShut = pick(6) == 0;
    }
}

// Now and then a router on a switch made a router on a stick.
void addSticks(Description& d, std::mt19937& random)
{
    for (Description::Bridge& bridge : d.bridges)
        if (bridge.ports.size() >= 2 && random() % 3u == 0)
            bridge.sticks << int(random() % unsigned(bridge.ports.size()));
}

TEST_F(OspfFloodTest, RandomMeshesWithRoutersOnSticksLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261238, 40,
                        [](Description& d, std::mt19937& random) {
                            addSwitches(d, random);
                            addSwitchLinks(d, random);
                            addSticks(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 20);
}

TEST_F(OspfFloodTest, RandomMeshesWithSwitchesCabledTogetherLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261237, 40,
                        [](Description& d, std::mt19937& random) {
                            addSwitches(d, random);
                            addSwitchLinks(d, random);
                            if (random() % 2u == 0)
                                spreadAreas(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 20);
}

// Switches and several areas: a router on a switch takes the flood whatever
// its areas, and its sender transmits for those that share one.
TEST_F(OspfFloodTest, RandomMeshesOfSeveralAreasWithSwitchesLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261230, 40,
                        [](Description& d, std::mt19937& random) {
                            addSwitches(d, random);
                            spreadAreas(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 18);
    EXPECT_GE(taken.several, 15);
}

// One or two ports of the mesh's OSPF routers made passive, cabled or not.
void addPassivePorts(Description& d, std::mt19937& random)
{
    QList<std::pair<int, const char*>> ports;
    for (const auto& link : d.links)
        ports << std::pair{link.a, link.pa} << std::pair{link.b, link.pb};
    for (const Description::Bridge& bridge : d.bridges)
        for (const auto& port : bridge.ports)
            ports << port;
    for (int i : d.lans)
        ports << std::pair{i, "F0/1"};
    ports.removeIf([&](const auto& port) { return !d.statements.contains(port.first); });
    for (int k = 0, n = 1 + int(random() % 2u); k < n && !ports.isEmpty(); ++k) {
        const auto port = ports[qsizetype(random() % unsigned(ports.size()))];
        if (!d.passive.contains(port))
            d.passive << port;
    }
}

// BGP routes to one network on one to three routers, internal or external.
void addBgpRoutes(Description& d, std::mt19937& random)
{
    for (int k = 0, n = 1 + int(random() % 3u); k < n; ++k)
        d.bgp << std::pair{int(random() % unsigned(d.routers)), random() % 2u == 0};
}

// Routes RIP or IGRP learned, alive until the session's second minute ends,
// and default routes: by a next hop, originated or not, or out of a port.
void addTableRoutes(Description& d, std::mt19937& random)
{
    static const char* protocols[] = {"rip", "rip2", "igrp"};
    for (int k = 0, n = int(random() % 3u); k < n; ++k)
        d.learned << std::pair{int(random() % unsigned(d.routers)), protocols[random() % 3u]};
    for (int k = 0, n = int(random() % 3u); k < n; ++k)
        d.defaults << std::pair{int(random() % unsigned(d.routers)), int(random() % 3u)};
}

TEST_F(OspfFloodTest, RandomMeshesWithPassivePortsLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261231, 40, addPassivePorts, taken);
    EXPECT_GE(taken.admitted, 25);
    compareRandomMeshes(20261232, 30,
                        [](Description& d, std::mt19937& random) {
                            addSwitches(d, random);
                            spreadAreas(d, random);
                            addPassivePorts(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 40);
}

// Other protocols on a fifth of the routers: IS-IS, or RIP or EIGRP on no port
// of theirs, beside OSPF; RIP, EIGRP or IS-IS alone.
void addOtherProtocols(Description& d, std::mt19937& random)
{
    static const char* alone[] = {"rip", "eigrp", "isis"};
    for (int i = 0; i < d.routers; ++i) {
        if (random() % 5u != 0)
            continue;
        static const char* beside[] = {"isis", "rip idle", "eigrp idle"};
        d.otherProtocol[i] = QString::fromLatin1(d.statements.contains(i) ? beside[random() % 3u] : alone[random() % 3u]);
    }
}

TEST_F(OspfFloodTest, RandomMeshesWithRoutersOfOtherProtocolsLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261234, 40,
                        [](Description& d, std::mt19937& random) {
                            addSwitches(d, random);
                            addOtherProtocols(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 25);
}

TEST_F(OspfFloodTest, RandomMeshesWithRoutesOfAnotherProtocolLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261233, 40,
                        [](Description& d, std::mt19937& random) {
                            spreadAreas(d, random);
                            addBgpRoutes(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 25);
    compareRandomMeshes(20261241, 40,
                        [](Description& d, std::mt19937& random) {
                            spreadAreas(d, random);
                            addTableRoutes(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 50);
}

// Keys and intervals on some cables' ends, alike or not, and on some switch
// ports; area authentication on some routers, of area 0, 1 or 2.
void addKeys(Description& d, std::mt19937& random)
{
    using Keys = Description::PortKeys;
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    static const char* texts[] = {"k1", "k2"};
    const auto some = [&](int router, const char* port) {
        Keys keys{router, port};
        switch (pick(4)) {
        case 0: keys.simple = QString::fromLatin1(texts[pick(2)]); break;
        case 1: keys.digests[1 + pick(2)] = QString::fromLatin1(texts[pick(2)]); break;
        case 2: keys.hello = 5 + 5 * pick(2); break;
        default: keys.dead = 40 + 10 * pick(2); break;
        }
        return keys;
    };
    for (const auto& link : d.links) {
        const int kind = pick(4);
        if (kind == 0) {
            d.portKeys.push_back(some(link.a, link.pa));
        } else if (kind == 1) {
            Keys keys = some(link.a, link.pa);
            d.portKeys.push_back(keys);
            keys.router = link.b;
            keys.port = link.pb;
            d.portKeys.push_back(pick(3) == 0 ? some(link.b, link.pb) : keys);
        }
    }
    for (const auto& bridge : d.bridges)
        for (const auto& [router, port] : bridge.ports)
            if (pick(4) == 0)
                d.portKeys.push_back(some(router, port));
    for (auto it = d.statements.cbegin(); it != d.statements.cend(); ++it)
        if (pick(4) == 0)
            d.areaAuthentication[it.key()] = {qint64(pick(3) == 0 ? pick(3) : 0)};
}

// The random meshes, with switches and several areas, with keys and intervals.
TEST_F(OspfFloodTest, RandomMeshesWithAuthenticationLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261231, 40, addKeys, taken);
    EXPECT_GE(taken.admitted, 30);
    Taken mixed;
    compareRandomMeshes(20261232, 40,
                        [](Description& d, std::mt19937& random) {
                            addSwitches(d, random);
                            spreadAreas(d, random);
                            addKeys(d, random);
                        },
                        mixed);
    EXPECT_GE(mixed.admitted, 18);
}

// Random meshes of several areas with stub areas, with switches too.
TEST_F(OspfFloodTest, RandomMeshesWithStubAreasLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261233, 40,
                        [](Description& d, std::mt19937& random) {
                            spreadAreas(d, random);
                            addStubAreas(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 25);
    EXPECT_GE(taken.several, 20);
    Taken bridged;
    compareRandomMeshes(20261234, 30,
                        [](Description& d, std::mt19937& random) {
                            addSwitches(d, random);
                            spreadAreas(d, random);
                            addStubAreas(d, random);
                        },
                        bridged);
    EXPECT_GE(bridged.admitted, 10);
}

// Some routers of a random mesh with a range for area 0, 1 or 2: of links,
// LANs or loopbacks, wide or narrow.
void addRanges(Description& d, std::mt19937& random)
{
    static const char* ranges[] = {"10.0.0.0 255.255.0.0", "10.0.0.0 255.255.255.0", "172.16.0.0 255.255.0.0",
                                   "172.16.0.0 255.255.240.0", "192.168.0.0 255.255.0.0", "192.168.1.0 255.255.255.0"};
    for (auto it = d.statements.cbegin(); it != d.statements.cend(); ++it)
        if (random() % 3u == 0)
            d.ranges << std::tuple{it.key(), qint64(random() % 3u), QString::fromLatin1(ranges[random() % 6u])};
}

TEST_F(OspfFloodTest, RandomMeshesWithAreaRangesLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261239, 40,
                        [](Description& d, std::mt19937& random) {
                            spreadAreas(d, random);
                            addRanges(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 25);
    EXPECT_GE(taken.several, 20);
    Taken bridged;
    compareRandomMeshes(20261240, 30,
                        [](Description& d, std::mt19937& random) {
                            addSwitches(d, random);
                            spreadAreas(d, random);
                            addRanges(d, random);
                        },
                        bridged);
    EXPECT_GE(bridged.admitted, 10);
}

// A second process without statements on some OSPF routers.
void addBareProcesses(Description& d, std::mt19937& random)
{
    for (auto it = d.statements.cbegin(); it != d.statements.cend(); ++it)
        if (random() % 4u == 0)
            d.bareProcesses << std::pair{it.key(), 2 + int(random() % 3u)};
}

TEST_F(OspfFloodTest, RandomMeshesWithSecondProcessesLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261243, 40,
                        [](Description& d, std::mt19937& random) {
                            spreadAreas(d, random);
                            addBareProcesses(d, random);
                            if (random() % 2u == 0)
                                addKeys(d, random);
                            if (random() % 3u == 0)
                                addVirtualLinks(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 25);
    EXPECT_GE(taken.several, 20);
}

// Random meshes of several areas with virtual links.
TEST_F(OspfFloodTest, RandomMeshesWithVirtualLinksLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261235, 40,
                        [](Description& d, std::mt19937& random) {
                            spreadAreas(d, random);
                            addVirtualLinks(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 25);
    EXPECT_GE(taken.several, 20);
}

// Whether router i's F0/1 is free for a LAN: no LAN, stick, cable, switch or host there yet.
bool freeLan(const Description& d, int i)
{
    const auto f01 = [i](int r, const char* name) { return r == i && qstrcmp(name, "F0/1") == 0; };
    if (d.lans.contains(i) || d.sticks.contains(i)
        || std::any_of(d.hosts.cbegin(), d.hosts.cend(), [i](const auto& host) { return host.first == i; }))
        return false;
    for (const auto& link : d.links)
        if (f01(link.a, link.pa) || f01(link.b, link.pb))
            return false;
    for (const Description::Bridge& bridge : d.bridges)
        for (const auto& [r, name] : bridge.ports)
            if (f01(r, name))
                return false;
    return true;
}

bool ripOrIgrp(const QString& protocol)
{
    return protocol.startsWith(QLatin1String("rip")) || protocol.startsWith(QLatin1String("igrp"));
}

// Hosts on the LANs of some RIP and IGRP routers beside OSPF, on a free F0/1,
// covered by that process (EIGRP would summarise at the LAN's boundary);
// drawn by a generator of their own, so the rest of each mesh stays as it was.
void addHostLans(Description& d)
{
    std::mt19937 own(unsigned(d.routers) * 7919u + unsigned(d.links.size()));
    for (auto it = d.otherProtocol.cbegin(); it != d.otherProtocol.cend(); ++it)
        if (ripOrIgrp(*it) && own() % 2u == 0 && freeLan(d, it.key()))
            d.hosts << std::pair{it.key(), int(own() % 3u)};
}

// ... and now and then such a LAN behind a switch, with one or two hosts;
// drawn apart as above.
void addSwitchedHostLans(Description& d)
{
    std::mt19937 own(unsigned(d.routers) * 6271u + unsigned(d.links.size()));
    for (auto it = d.otherProtocol.cbegin(); it != d.otherProtocol.cend(); ++it)
        if (ripOrIgrp(*it) && own() % 3u == 0 && freeLan(d, it.key()))
            d.bridges.push_back(Description::Bridge{{{it.key(), "F0/1"}}, {}, 0, false, 1 + int(own() % 2u)});
}

// Now and then a router whose process beside OSPF hands updates on has
// `router ospf` typed but no statement yet, as a lab moving to OSPF has it;
// drawn apart as above.
void addProcessesWithoutStatementsBeside(Description& d)
{
    std::mt19937 own(unsigned(d.routers) * 104729u + unsigned(d.links.size()));
    for (auto it = d.otherProtocol.cbegin(); it != d.otherProtocol.cend(); ++it)
        if (own() % 6u == 0 && d.statements.contains(it.key()) && *it != QLatin1String("isis"))
            d.statements[it.key()].clear();
}

// A RIP, IGRP or EIGRP process beside OSPF on a fifth of the OSPF routers,
// covering their ports in 10.0.0.0 or those in 11.0.0.0 (a third of the
// links), and a router of one of those alone here and there.
void addProcessesHandingOn(Description& d, std::mt19937& random)
{
    for (int i = 0; i < int(d.links.size()); ++i)
        if (random() % 3u == 0)
            d.elevenLinks << i;
    static const char* beside[] = {"eigrp", "eigrp eleven", "rip", "rip eleven", "igrp", "eigrp idle"};
    static const char* alone[] = {"eigrp", "rip", "igrp eleven"};
    for (int i = 0; i < d.routers; ++i) {
        if (random() % 5u != 0)
            continue;
        d.otherProtocol[i] = QString::fromLatin1(d.statements.contains(i) ? beside[random() % 6u] : alone[random() % 3u]);
    }
    // Half typed: a port without its address, a process without its statements
    // (other routers' ports only, as these meshes were drawn).
    if (!d.links.empty() && random() % 2u == 0) {
        const auto& link = d.links[random() % d.links.size()];
        const auto end = random() % 2u ? std::pair{link.a, link.pa} : std::pair{link.b, link.pb};
        if (!d.statements.contains(end.first))
            d.bare << end;
    }
    if (random() % 4u == 0) {
        const int i = int(random() % unsigned(d.routers));
        if (d.statements.contains(i) && !d.otherProtocol.contains(i))
            d.statements[i].clear();
    }
    addHostLans(d);
    addSwitchedHostLans(d);
    addProcessesWithoutStatementsBeside(d);
}

TEST_F(OspfFloodTest, RandomMeshesWithProcessesHandingUpdatesOnLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261237, 40, addProcessesHandingOn, taken);
    EXPECT_GE(taken.admitted, 25);
    // Beside several areas, stub areas, keys and passive ports.
    compareRandomMeshes(20261238, 40,
                        [](Description& d, std::mt19937& random) {
                            spreadAreas(d, random);
                            if (random() % 2u == 0)
                                addStubAreas(d, random);
                            addKeys(d, random);
                            addPassivePorts(d, random);
                            addProcessesHandingOn(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 40);
}

// A serial link or two whose clocking end has no clock rate.
void addUnclockedLinks(Description& d, std::mt19937& random)
{
    for (int n = 1 + int(random() % 2u); n > 0 && !d.links.empty(); --n) {
        const int i = int(random() % d.links.size());
        if (QByteArray(d.links[std::size_t(i)].pa).startsWith('S') && !d.unclocked.contains(i))
            d.unclocked << i;
    }
}

// One or two cabled ports without their address, as while a lab is typed,
// most of them shut as a port is until opened.
void addBarePorts(Description& d, std::mt19937& random)
{
    if (d.links.empty())
        return;
    for (int n = 1 + int(random() % 2u); n > 0; --n) {
        const auto& link = d.links[random() % d.links.size()];
        const auto end = random() % 2u ? std::pair{link.a, link.pa} : std::pair{link.b, link.pb};
        d.bare << end;
        if (random() % 4u != 0)
            d.shutPorts << end;
    }
    // A router's switch port too, now and then; an OSPF router's is shut (it
    // would send into the switch from no address, which runs the exchange).
    if (!d.bridges.empty() && random() % 2u == 0) {
        const Description::Bridge& bridge = d.bridges[random() % d.bridges.size()];
        if (!bridge.ports.empty()) {
            const auto end = bridge.ports[random() % bridge.ports.size()];
            d.bare << end;
            if (random() % 4u != 0 || d.statements.contains(end.first))
                d.shutPorts << end;
        }
    }
}

TEST_F(OspfFloodTest, RandomMeshesWithPortsWithoutAddressLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261239, 60, addBarePorts, taken);
    EXPECT_GE(taken.admitted, 30);
    // Beside several areas, stub areas, keys, passive ports and processes handing updates on.
    compareRandomMeshes(20261240, 40,
                        [](Description& d, std::mt19937& random) {
                            spreadAreas(d, random);
                            if (random() % 2u == 0)
                                addStubAreas(d, random);
                            addKeys(d, random);
                            addPassivePorts(d, random);
                            if (random() % 2u == 0)
                                addProcessesHandingOn(d, random);
                            addBarePorts(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 50);
    // Serial links whose clocking end has no clock rate, beside the bare ports.
    compareRandomMeshes(20261244, 40,
                        [](Description& d, std::mt19937& random) {
                            addUnclockedLinks(d, random);
                            if (random() % 2u == 0)
                                addBarePorts(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 70);
    // Switches, a router's switch port among the bare ones.
    compareRandomMeshes(20261242, 40,
                        [](Description& d, std::mt19937& random) {
                            addSwitches(d, random);
                            addBarePorts(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 100);
}

// Everything at once: switches, several areas, stub areas, virtual links,
// keys and intervals, passive ports, routes of another protocol and routers of
// other protocols or processes beside OSPF handing updates on, each at
// random, so that they meet on one path.
void mixEverything(Description& d, std::mt19937& random)
{
    addSwitches(d, random);
    addSwitchLinks(d, random);
    addSticks(d, random);
    spreadAreas(d, random);
    if (random() % 2u == 0)
        addStubAreas(d, random);
    if (random() % 3u == 0)
        addVirtualLinks(d, random);
    if (random() % 3u == 0)
        addRanges(d, random);
    addKeys(d, random);
    addPassivePorts(d, random);
    if (random() % 2u == 0)
        addBgpRoutes(d, random);
    if (random() % 3u == 0)
        addTableRoutes(d, random);
    if (random() % 2u == 0)
        addOtherProtocols(d, random);
    else if (random() % 2u == 0)
        addProcessesHandingOn(d, random);
    if (random() % 3u == 0)
        addBarePorts(d, random);
    if (random() % 3u == 0)
        addBareProcesses(d, random);
    // Drawn apart, so that the meshes above stay as they were.
    std::mt19937 frames(unsigned(d.routers * 131 + int(d.links.size())));
    if (frames() % 3u == 0)
        addUnclockedLinks(d, frames);
    if (frames() % 3u == 0)
        kvtest::addFrameLinks(d, frames);
    kvtest::addRefusingLinks(d, frames);
    // Frame relay straight between two routers on a few serial links.
    kvtest::addStraightFrames(d);
}

// Links through frame-relay switches among the rest, some with a step
// undone, and frame relay straight between two routers on a few more.
TEST_F(OspfFloodTest, RandomMeshesWithFrameRelayLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261241, 60,
                        [](Description& d, std::mt19937& random) {
                            kvtest::addFrameLinks(d, random);
                            kvtest::addStraightFrames(d);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 40);
    compareRandomMeshes(20261242, 30,
                        [](Description& d, std::mt19937& random) {
                            spreadAreas(d, random);
                            addKeys(d, random);
                            addPassivePorts(d, random);
                            kvtest::addFrameLinks(d, random);
                            kvtest::addRefusingLinks(d, random);
                            if (random() % 3u == 0)
                                addBarePorts(d, random);
                        },
                        taken);
    EXPECT_GE(taken.admitted, 55);
}

TEST_F(OspfFloodTest, RandomMeshesMixingEveryFeatureLeaveTheSame)
{
    Taken taken;
    compareRandomMeshes(20261236, 50, mixEverything, taken);
    EXPECT_GE(taken.admitted, 10);
}

// A RIP, IGRP or EIGRP process beside OSPF hands OSPF's updates on out of
// the ports it covers, with its own sender records and the first sender's
// link-state records: the middle column of a grid between OSPF on the left
// and EIGRP alone on the right, as a redistribution lab has it, two such
// routers side by side, one behind a shut port, one covering some of its
// ports, and RIP and IGRP alike.
TEST_F(OspfFloodTest, ProcessesBesideOspfHandingUpdatesOnLeaveTheSame)
{
    struct Case {
        const char* name;
        QMap<int, QString> other;
        QList<int> ospf{};  // the routers running OSPF; all where empty
        QList<int> eleven{};
        QList<std::pair<int, const char*>> shut{};
        QList<std::pair<int, const char*>> bare{};
        QList<int> withoutStatements{};
        QList<int> borders{};  // routers with a loopback in area 1 besides area 0
        std::vector<Description::PortKeys> keys{};
        std::vector<Description::Bridge> bridges{};
        QList<int> unclocked{};
        QList<std::pair<int, int>> hosts{};
        QList<std::pair<int, const char*>> passive{};  // ports passive for OSPF
        QMap<int, QStringList> statements{};           // OSPF statements other than the grid's
        bool admitted = true;
    };
    // 4 x 4: columns 0-1 OSPF, column 2 both, column 3 EIGRP alone.
    QMap<int, QString> middle;
    QList<int> left;
    for (int row = 0; row < 4; ++row) {
        middle[row * 4 + 2] = QStringLiteral("eigrp");
        middle[row * 4 + 3] = QStringLiteral("eigrp");
        left << row * 4 << row * 4 + 1 << row * 4 + 2;
    }
    const std::vector<Case> cases{
        {"a redistribution lab", middle, left},
        {"two side by side", {{5, "eigrp"}, {6, "eigrp"}}, {}},
        {"behind a shut port", {{5, "eigrp"}, {10, "eigrp"}}, {}, {}, {{6, "S0/1"}, {9, "F0/1"}}},
        {"on some ports", {{5, "eigrp eleven"}, {6, "rip"}}, {}, {4, 5, 10}},
        {"RIP", {{1, "rip"}, {13, "rip"}, {14, "rip"}}, {}},
        {"IGRP", {{6, "igrp"}, {9, "igrp"}}, {}},
        // Neighbours being typed: a port without its address, a process without its statements.
        {"beside a half-typed lab", middle, left, {}, {}, {{3, "S0/1"}, {11, "F0/1"}}, {5}},
        // Border routers taking what EIGRP hands on, one of them handing on too.
        {"beside border routers", {{5, "eigrp"}, {9, "eigrp"}}, {}, {}, {}, {}, {}, {6, 9, 10}},
        // Keys that do not fit: a refusal in the flood EIGRP hands on drops
        // routes it had just installed, which OSPF then takes again and hands on.
        {"refusing for authentication", {{5, "eigrp"}, {9, "eigrp"}}, {}, {}, {}, {}, {}, {6},
         {{5, "S0/0", QStringLiteral("cisco")}, {6, "S0/1", QStringLiteral("ccna")}, {9, "F0/0", QStringLiteral("cisco")}}},
        // R2 hears OSPF across a switch, with R0 and R1, and its EIGRP hands
        // the updates on to R3 alone, which runs EIGRP only.
        {"arriving across a switch", {{2, "eigrp eleven"}, {3, "eigrp eleven"}}, {0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14},
         {4}, {}, {}, {}, {}, {}, {Description::Bridge{{{0, "F0/1"}, {1, "F0/1"}, {2, "F0/1"}}, {}, 0, false, 1}}},
        // ... and where R0 across the switch is R2's only OSPF neighbour: R2
        // takes no records from beyond the switch, handing on or not.
        {"arriving across a switch alone", {{2, "eigrp eleven"}, {3, "eigrp eleven"}}, {0, 2, 4, 5, 8, 9, 10, 12, 13, 14},
         {4}, {}, {}, {}, {}, {}, {Description::Bridge{{{0, "F0/1"}, {2, "F0/1"}}, {}, 0, false, 1}}},
        // R6 hands on to R5, which clocks the link between them without its
        // clock rate, as a lab being typed has it: the update is thrown back.
        {"handing on to a far end clocking without its rate", {{6, "eigrp"}}, {}, {}, {}, {}, {}, {}, {}, {}, {9}},
        // Hosts on LANs the process beside OSPF covers: one addressed, one
        // still without its address, one whose port is shut.
        {"handing on to hosts", {{0, "rip"}, {1, "rip"}, {2, "rip"}}, {}, {}, {}, {}, {}, {}, {}, {}, {},
         {{0, 2}, {1, 0}, {2, 1}}},
        // ... behind a LAN switch: R0's RIP covers the switch's LAN, two
        // hosts on it, R3's the same with one host; OSPF sends nothing there.
        {"handing on to hosts behind a switch", {{0, "rip"}, {1, "rip"}, {3, "rip"}}, {}, {}, {}, {}, {}, {}, {},
         {Description::Bridge{{{0, "F0/1"}}, {}, 0, false, 2}, Description::Bridge{{{3, "F0/1"}}, {}, 0, false, 1}}},
        // ... one host there cabled and not yet addressed, or shut, as a lab is typed.
        {"handing on to hosts behind a switch, one not yet addressed", {{0, "rip"}, {1, "rip"}, {3, "rip"}}, {}, {}, {},
         {}, {}, {}, {},
         {Description::Bridge{.ports = {{0, "F0/1"}}, .hosts = 2, .unaddressedHost = true, .hostShut = true}}},
        // OSPF typed on RIP routers: R1 and R5 have `router ospf 1` without
        // its statements yet, and their RIP takes OSPF's updates in and hands
        // them on, R1's to its host too.
        {"a process without statements beside RIP", {{0, "rip"}, {1, "rip"}, {2, "rip"}, {5, "rip"}}, {}, {}, {}, {},
         {1, 5}, {}, {}, {}, {}, {{1, 0}}},
        // ... R1 and R2 side by side, handing on to each other.
        {"two processes without statements side by side", {{0, "rip"}, {1, "rip"}, {2, "rip"}, {3, "rip"}}, {}, {}, {},
         {}, {1, 2}},
        // ... R6 so among OSPF routers alone, which send it nothing.
        {"a process without statements beside RIP among OSPF routers", {{6, "rip"}}, {}, {}, {}, {}, {6}},
        // `passive-interface` on a port EIGRP hands OSPF's updates on by: the
        // routes OSPF's statements cover leave the update there, with the
        // troubleshooting text. Towards EIGRP alone, towards an OSPF router
        // (whose records still come), for a statement covering only some of
        // the routes, and for a process without statements, which filters
        // nothing.
        {.name = "a passive port towards EIGRP alone", .other = middle, .ospf = left, .passive = {{6, "S0/0"}, {10, "F0/0"}}},
        {.name = "a passive port towards an OSPF router", .other = {{5, "eigrp"}, {6, "eigrp"}}, .passive = {{5, "S0/0"}}},
        {.name = "a passive port of a narrower statement", .other = {{5, "eigrp"}, {6, "eigrp"}}, .passive = {{5, "S0/0"}, {6, "F0/0"}},
         .statements = {{5, {QStringLiteral("10.0.0.0 0.255.255.255")}}}},
        // ... R5's statement in area 1 matching the area 0 loopbacks it hands
        // on, which it keeps: a statement filters only its own area's routes.
        {.name = "a passive port of a statement in another area", .other = {{5, "eigrp"}, {6, "eigrp"}}, .borders = {5},
         .passive = {{5, "S0/0"}}, .statements = {{5, {QStringLiteral("10.0.0.0 0.255.255.255")}}}},
        {.name = "a passive port of a process without statements", .other = {{0, "rip"}, {1, "rip"}, {2, "rip"}, {5, "rip"}},
         .withoutStatements = {1, 5}, .hosts = {{1, 0}}, .passive = {{1, "S0/0"}, {1, "F0/1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Description d = grid(4, QStringLiteral("0.0.0.0 255.255.255.255"));
        if (!c.ospf.isEmpty())
            for (int i = 0; i < d.routers; ++i)
                if (!c.ospf.contains(i))
                    d.statements.remove(i);
        d.otherProtocol = c.other;
        d.elevenLinks = c.eleven;
        d.shutPorts = c.shut;
        d.bare = c.bare;
        d.portKeys = c.keys;
        d.bridges = c.bridges;
        d.unclocked = c.unclocked;
        d.hosts = c.hosts;
        for (int i : c.withoutStatements)
            d.statements[i].clear();
        for (auto it = c.statements.cbegin(); it != c.statements.cend(); ++it)
            d.statements[it.key()] = it.value();
        d.passive = c.passive;
        for (int i : c.borders) {
            d.otherAreas[i] = 1;
            d.loopbacks << i;
        }
        d.loopbacks << 0 << 15;
        d.lans << 3;
        expectSameBothWays(d, c.admitted);
    }
}

// What the replay leaves to the exchange still ends the same, since the
// exchange runs: an area range beside a table route of a distance over
// OSPF's, EIGRP beside OSPF handing updates on into a switch, IS-IS beside
// OSPF where a refusal drops routes or a default route is held, a RIP route
// aged out.
TEST_F(OspfFloodTest, NetworksOutsideTheReplayRunTheExchange)
{
    Description areas = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
    areas.loopbacks << 2;
    areas.otherAreas[2] = 1;
    build(areas, true);
    EXPECT_TRUE(kv::OspfFlood(*network).admits());
    // A static route of a distance over OSPF's beside a range: a summary would
    // take its key out, and the table would keep it.
    dynamic_cast<kv::OspfProtocol*>(routers[2]->findOspfProtocol(1))
        ->addRange(kv::OspfNetwork{ip("192.168.0.0"), ip("255.255.0.0"), 1});
    routers[0]->addRoute(ip("172.30.0.0"), ip("255.255.255.0"), ip("10.0.0.2"));
    routers[0]->getRoutingTable().value(QStringLiteral("172.30.0.0/24"))->setAdminDistance(130);
    EXPECT_FALSE(kv::OspfFlood(*network).admits());

    // A process beside OSPF handing an update on into a router on a switch.
    Description bridged = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
    bridged.routers = 10;
    bridged.statements[9] = QStringList{QStringLiteral("0.0.0.0 255.255.255.255")};
    bridged.bridges = {Description::Bridge{{{8, "F0/0"}, {9, "F0/0"}}}};
    bridged.otherProtocol[9] = QStringLiteral("eigrp");
    expectSameBothWays(bridged, false);

    // IS-IS beside OSPF puts back what a refused update dropped while OSPF handed the update on.
    Description isis = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
    isis.otherProtocol[4] = QStringLiteral("isis");
    isis.portKeys = {{4, "S0/0", QStringLiteral("cisco")}, {5, "S0/1", QStringLiteral("ccna")}};
    expectSameBothWays(isis, false);

    // A default route where IS-IS runs beside OSPF: IS-IS has a default rule of its own.
    Description byDefault = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
    byDefault.otherProtocol[4] = QStringLiteral("isis");
    byDefault.defaults = {{0, 1}};
    expectSameBothWays(byDefault, false);

    // A process without statements before the one with them: it takes the updates first.
    build(grid(3, QStringLiteral("0.0.0.0 255.255.255.255")), true);
    auto* process1 = dynamic_cast<kv::OspfProtocol*>(routers[4]->findOspfProtocol(1));
    auto process9 = std::make_unique<kv::OspfProtocol>(routers[4], 9);
    for (auto it = process1->getNetworks().cbegin(); it != process1->getNetworks().cend(); ++it)
        process9->addNetworkStatement(it.key(), *it);
    process1->getNetworks().clear();
    routers[4]->addOspfProtocol(std::move(process9));
    EXPECT_FALSE(kv::OspfFlood(*network).admits());
    // One after it on a router that refuses an update for its keys takes what
    // the refusal dropped and hands it on its own way.
    Description refusing = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
    refusing.bareProcesses = {{5, 2}};
    refusing.portKeys = {{4, "S0/0", QStringLiteral("cisco")}, {5, "S0/1", QStringLiteral("ccna")}};
    expectSameBothWays(refusing, false);

    // A RIP route aged out at this instant: each receiving process drops it first.
    Description aged = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
    aged.learned = {{4, "rip"}};
    build(aged, true);
    time->advance(kv::IPProtocol::RIP_ROUTE_LIFETIME + 1000);
    EXPECT_FALSE(kv::OspfFlood(*network).admits());
}

// Table routes RIP or IGRP learned, which OSPF passes on marked as its
// router's and replaces where its own arrive, until the session's second
// minute ages them out; and default routes: one by a next hop that the
// router originates (`default-information originate`) or withholds, one out
// of a port, which goes out as any route.
TEST_F(OspfFloodTest, LearnedAndDefaultRoutesInTheTablesLeaveTheSame)
{
    struct Case {
        const char* name;
        QList<std::pair<int, const char*>> learned;
        QList<std::pair<int, int>> defaults;
    };
    const std::vector<Case> cases{
        {"RIP, RIP 2 and IGRP routes", {{0, "rip"}, {4, "rip2"}, {8, "igrp"}, {5, "rip"}}, {}},
        {"a default originated", {}, {{0, 1}}},
        {"a default withheld", {}, {{0, 0}}},
        {"a default out of a port, one withheld beside it", {}, {{8, 2}, {0, 0}}},
        {"two defaults originated and a RIP route", {{2, "rip"}}, {{0, 1}, {8, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Description d = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
        d.learned = c.learned;
        d.defaults = c.defaults;
        d.lans << 8;
        expectSameBothWays(d, true);
    }
}

// Routes of other protocols in the tables, as BGP beside OSPF leaves them: OSPF
// passes each on marked as its router's, and that router never takes a copy
// back, though its own route (internal BGP, distance 200) would give way to
// OSPF's; one of a smaller distance (external BGP) stays where it is held. R0
// and R4 hold the same internal route, each taking the other's copy.
TEST_F(OspfFloodTest, RoutesOfAnotherProtocolLeaveTheSame)
{
    const auto session = [&](bool replay) {
        build(grid(3, QStringLiteral("0.0.0.0 255.255.255.255")), replay);
        const auto hold = [&](int r, const char* destination, const char* via, bool external) {
            auto route = std::make_shared<kv::IPRoute>(ip(destination), ip("255.255.255.0"), std::nullopt,
                                                       port(*routers[r], via)->getRouteMap());
            route->markBgp(external);
            routers[r]->getRoutingTable().insert(route->getKey(), route);
        };
        hold(0, "172.31.0.0", "S0/0", false);
        hold(4, "172.31.0.0", "F0/0", false);
        hold(8, "172.31.8.0", "S0/1", true);
        hold(5, "172.31.8.0", "S0/1", false);
        EXPECT_EQ(kv::OspfFlood(*network).admits(), replay);
        QStringList states;
        for (int i = 0; i < 2; ++i) {
            network->requestOspfUpdates();
            states << dump();
            time->advance(5000);
        }
        port(*routers[4], "S0/0")->setShutdown(true);
        states << dump();
        return states;
    };
    compareSessions(session, "other");
}

}  // namespace

namespace {

// OSPF across frame-relay switches, R - FS - R as a lab cables them: the
// updates follow the PVC of the port's first DLCI through the switch's
// checks. Each case leaves one step of the lab undone or wrong, or the far
// router's port shut, passive or without its address, or puts an end's
// address on a sub-interface.
TEST_F(OspfFloodTest, FrameRelaySwitchesLeaveTheSame)
{
    using Frame = kvtest::FloodLayout::FrameLink;
    struct Case {
        Frame frame;
        QList<std::pair<int, const char*>> shut{};
        QList<std::pair<int, const char*>> passive{};
        QList<std::pair<int, const char*>> bare{};
    };
    std::vector<Case> cases;
    for (int f = Frame::None; f < Frame::Faults; ++f)
        cases.push_back({{5, Frame::Fault(f)}});
    cases.push_back({{5}, {{4, "S0/1"}}});
    cases.push_back({{5}, {}, {{4, "S0/1"}}});
    cases.push_back({{5}, {}, {}, {{4, "S0/1"}}});
    cases.push_back({{5, Frame::WrongDlci}, {{4, "S0/1"}}, {}, {{4, "S0/1"}}});
    // Point-to-point sub-interfaces at either end or both, as a lab with
    // `interface serial 0/0.102 point-to-point` has them.
    cases.push_back({{5, Frame::None, true, false}});
    cases.push_back({{5, Frame::None, false, true}});
    cases.push_back({{5, Frame::None, true, true}});
    cases.push_back({{5, Frame::WrongDlci, true, true}});
    cases.push_back({{5, Frame::None, false, true}, {{4, "S0/1"}}});
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2%3").arg(int(c.frame.fault)).arg(c.frame.subAtA).arg(c.frame.subAtB).toStdString());
        Description d = grid(3, QStringLiteral("10.0.0.0 0.255.255.255"));
        d.frameLinks = {c.frame, {11}};
        d.shutPorts = c.shut;
        d.passive = c.passive;
        d.bare = c.bare;
        d.lans << 2;
        expectSameBothWays(d, true);
    }
}

// A serial cable that refuses what crosses it, as a lab has it while typed
// (the fixture's serial link changes), and frame relay on a cable straight
// between two routers. The update is refused before it leaves or where it
// arrives, with the exchange's texts, or crosses as by any cable; from a
// port not yet addressed, only a refusal before it leaves comes before the
// port's own.
TEST_F(OspfFloodTest, SerialLinksThatRefuseLeaveTheSame)
{
    const auto changes = kvtest::serialAndStraightFrameChanges();
    for (const auto& [name, change] : changes) {
        for (const bool bare : {false, true}) {
            SCOPED_TRACE(name);
            SCOPED_TRACE(bare);
            compareSessions([&, change = change](bool replay) {
                Description d = grid(3, QStringLiteral("0.0.0.0 255.255.255.255"));
                if (bare)
                    d.bare = {{0, "S0/0"}};
                build(d, replay);
                QStringList states{dump()};
                auto* port = dynamic_cast<kv::SerialInterface*>(this->port(*routers[0], "S0/0"));
                auto* clocking = dynamic_cast<kv::SerialInterface*>(port->getConnection()->getClockingInterface());
                change(*clocking, *dynamic_cast<kv::SerialInterface*>(clocking->getOtherEnd()));
                network->requestOspfUpdates();
                states << dump();
                time->advance(60 * 1000);
                states << dump();
                return states;
            }, "clock");
            EXPECT_TRUE(kv::OspfFlood(*network).admits());
        }
    }
}

}  // namespace
