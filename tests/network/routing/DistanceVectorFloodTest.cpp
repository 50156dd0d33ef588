// A network-wide RIP, EIGRP or IGRP refresh run as the compact replay leaves exactly
// what the update exchange leaves: every table entry with its metric, sender,
// ports and time stamp, the sender records, the troubleshooting texts and the
// packet events, after loading, over simulated time, and after a port is
// readdressed, shut and opened again. Each case builds one network twice from
// the same description, once with the replay off.
#include "network/device/DebugListener.h"
#include "network/device/Host.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/routing/DistanceVectorFlood.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/FloodFixture.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "network/routing/RoutingClock.h"
#include "network/switch/Switch2950.h"

#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <tuple>

using kvtest::ip;

namespace {

// What one test network is made of; the same description builds the same network.
struct Description : kvtest::FloodLayout {
    kv::RoutingProtocol protocol = kv::RoutingProtocol::Rip;
    // The routers of the protocol: RIP's version (1 or 2), or the EIGRP or IGRP AS.
    QMap<int, int> runs;
    QList<int> hosts;          // routers whose F0/1 meets a host on 192.168.<100 + router>.0/24
    QList<int> hostShut;       // ... whose host's port is shut
    QList<int> noAutoSummary;  // routers with auto-summary off
    QList<int> wideStatements; // routers with statements for 172.16, 172.30, their loopback's and host's networks too
    QList<int> noStatements;   // routers of the protocol left without statements
    QList<int> twice;          // ... with a second statement in 10.0.0.0 (10.1.0.0)
    QList<int> lanOnly;        // ... whose one statement is 172.16.0.0: no link port is covered, as while a lab is typed
    QList<int> ospf;           // routers that run OSPF over every network, beside the protocol or instead
    QList<int> ospfBare;       // of those, routers whose OSPF process has no statement yet
    QList<int> otherDv;        // ... that run the other of RIP (version 2) and EIGRP (AS 10) so
    // ... whose other protocol covers their LANs (172.20.0.0 and 192.168.<100 + router>.0) too, or only them
    QList<int> otherDvWide;
    QList<int> otherDvLanOnly;
    QList<std::pair<int, const char*>> otherPassive;  // ports typed passive for the other protocol's process
    // EIGRP routers with RIP's flags as a loaded file may leave them: 1, a
    // flag without a RIP process; 2, both versions' flags set.
    QMap<int, int> ripFlags;
    QList<int> igrp;           // ... that run IGRP 10 (odd routers) or 30 over 10.0.0.0
    // ... that run EIGRP 40 beside: 0, over 10.0.0.0; 1, over their LANs
    // (172.20.0.0 and 192.168.<100 + router>.0) only; 2, over both
    QMap<int, int> eigrpBeside;
    // IGRP routers with a second IGRP process of this AS over 10.0.0.0 and
    // 192.168.<100 + router>.0, and ports passive for it
    QMap<int, int> secondIgrp;
    QList<std::pair<int, const char*>> passiveSecond;
    // EIGRP routers with a second EIGRP process of this AS over 10.0.0.0 and
    // 192.168.<100 + router>.0, or (`secondEigrpLanOnly`) over their LANs
    // (172.20.0.0 and 192.168.<100 + router>.0) only; passiveSecond applies.
    QMap<int, int> secondEigrp;
    QList<int> secondEigrpLanOnly;
    QList<int> isis;           // ... that run IS-IS (a NET, no port enabled)
    QList<std::pair<int, int>> extraEigrp;  // router, AS: an EIGRP process left without statements
    // Routers whose F0/1 meets a 2950 with this many hosts behind it on
    // 192.168.<100 + router>.0/24; negative: the switch's port to the last host is shut.
    QMap<int, int> switched;
    QList<int> managedSwitch;  // ... whose switch has a management address
    // ... whose switch's last host is cabled and not yet addressed, as a lab
    // is typed; whose first host's own port is shut.
    QList<int> switchedBareHost;
    QList<int> switchedHostShut;
    QList<std::pair<int, const char*>> bare;      // cabled ports left without an address
    QList<std::pair<int, const char*>> maskless;  // ... or without a mask
    QList<std::pair<int, const char*>> passive;   // ports typed passive for their router's process
    // Routers whose F0/1 meets one shared 2950 on 172.20.0.0/24 (.1 + router),
    // in the order of the switch's ports, each covered by a statement; then
    // this many hosts on the switch.
    QList<int> segment;
    int segmentHosts = 0;
    bool segmentBareHost = false;  // the last of them not yet addressed
    QList<int> segmentUncovered;  // ... whose statements leave the segment out
    QList<int> segmentShut;       // ... whose switch port is shut
    // Routers on a stick: F0/1 to a 2950's trunk, sub-interfaces F0/1.10 and
    // F0/1.20 on 172.<40 + router>.<vlan>.1/24, a host in each VLAN; with
    // `stickVlan1Host` another host in VLAN 1 too.
    QList<int> sticks;
    QList<int> stickVlan1Host;
    QList<int> defaultOriginate;  // RIP routers with default-information originate
    QList<std::pair<int, QString>> staticDefaults;  // router, next hop of a static default route
    // RIP routers whose debug output a console reads: `debug ip rip`, or with `events` too.
    QList<int> debugRip;
    QList<int> debugEvents;
    // IGRP routers whose debug output a console reads: `debug ip igrp events`, `transactions`, or both (3).
    QMap<int, int> debugIgrp;
    QList<std::pair<int, QString>> defaultNetworks;  // router, network: `ip default-network`
    // Another protocol's summary a router's table holds (an area range's): router, address, mask.
    QList<std::tuple<int, const char*, const char*>> tableSummaries;
    // EIGRP summary addresses: router, port, AS, "address mask".
    QList<std::tuple<int, const char*, int, const char*>> summaryAddresses;
    // Secondary addresses: router, port, address, mask.
    QList<std::tuple<int, const char*, QString, const char*>> secondaries;
    // Routers whose table holds, as an older file loads it, a static route to
    // 10.9.0.0/16 out of a port the router lacks under the key "10.9.0.0
    // 255.255.0.0 S0/9"; with `misKeyedTwice` its own key holds one too.
    QList<int> misKeyed;
    QList<int> misKeyedTwice;
    // router, AS, statement: a further EIGRP process whose statement covers no port
    QList<std::tuple<int, int, const char*>> quietEigrp;
};

// What a console that asked for a router's debug output has shown.
struct DebugText : kv::DebugListener {
    QString text;
    void actionPerformed(const void*, const QString& line) override { text += line; }
};

class DistanceVectorFloodTest : public kvtest::FloodTest {
protected:
    void TearDown() override
    {
        kv::DistanceVectorFlood::setEnabled(true);
        FloodTest::TearDown();
    }

    // Builds the network as a file loads it, with the replay on or off.
    void build(const Description& d, bool replay)
    {
        kv::DistanceVectorFlood::setEnabled(replay);
        beginBuild(d);
        addStubs(d);
        for (int i : d.hosts) {
            kv::Node& host = *network->add(std::make_unique<kv::Host>());
            cable(*routers[i], "F0/1", host, "E0/0");
            up(*routers[i], "F0/1", qPrintable(QStringLiteral("192.168.%1.1").arg(100 + i)));
            up(host, "E0/0", qPrintable(QStringLiteral("192.168.%1.10").arg(100 + i)));
            if (d.hostShut.contains(i))
                port(host, "E0/0")->setShutdown(true);
        }
        for (auto it = d.switched.cbegin(); it != d.switched.cend(); ++it) {
            const int i = it.key();
            kv::Node& sw = *network->add(std::make_unique<kv::Switch2950>());
            cable(*routers[i], "F0/1", sw, "F0/1");
            up(*routers[i], "F0/1", qPrintable(QStringLiteral("192.168.%1.1").arg(100 + i)));
            const int hosts = std::abs(it.value());
            for (int h = 0; h < hosts; ++h) {
                kv::Node& host = *network->add(std::make_unique<kv::Host>());
                const QByteArray swPort = QStringLiteral("F0/%1").arg(2 + h).toLatin1();
                cable(sw, swPort.constData(), host, "E0/0");
                if (!(d.switchedBareHost.contains(i) && h == hosts - 1))
                    up(host, "E0/0", qPrintable(QStringLiteral("192.168.%1.%2").arg(100 + i).arg(10 + h)));
                if (d.switchedHostShut.contains(i) && h == 0)
                    port(host, "E0/0")->setShutdown(true);
                if (it.value() < 0 && h == hosts - 1)
                    port(sw, swPort.constData())->setShutdown(true);
            }
            if (d.managedSwitch.contains(i)) {
                sw.getRunningConfig()->getIPConfig().setIPAddress(ip(qPrintable(QStringLiteral("192.168.%1.2").arg(100 + i))),
                                                                ip("255.255.255.0"));
            }
        }
        if (!d.segment.isEmpty()) {
            kv::Node& sw = *network->add(std::make_unique<kv::Switch2950>());
            int at = 1;
            for (int i : d.segment) {
                const QByteArray swPort = QStringLiteral("F0/%1").arg(at++).toLatin1();
                cable(*routers[i], "F0/1", sw, swPort.constData());
                up(*routers[i], "F0/1", qPrintable(QStringLiteral("172.20.0.%1").arg(1 + i)));
                if (d.segmentShut.contains(i))
                    port(sw, swPort.constData())->setShutdown(true);
            }
            for (int h = 0; h < d.segmentHosts; ++h) {
                kv::Node& host = *network->add(std::make_unique<kv::Host>());
                const QByteArray swPort = QStringLiteral("F0/%1").arg(at++).toLatin1();
                cable(sw, swPort.constData(), host, "E0/0");
                if (!(d.segmentBareHost && h == d.segmentHosts - 1))
                    up(host, "E0/0", qPrintable(QStringLiteral("172.20.0.%1").arg(200 + h)));
            }
        }
        for (int i : d.sticks) {
            auto& sw = layStick(*routers[i], 40 + i);
            if (d.stickVlan1Host.contains(i)) {
                kv::Node& host = *network->add(std::make_unique<kv::Host>());
                cable(host, "E0/0", sw, "F0/4");
                up(host, "E0/0", qPrintable(QStringLiteral("172.%1.1.10").arg(40 + i)));
            }
        }
        for (auto it = d.runs.cbegin(); it != d.runs.cend(); ++it) {
            kv::Router2600& r = *routers[it.key()];
            QList<kv::Address> statements{ip("10.0.0.0")};
            if (d.segment.contains(it.key()) && !d.segmentUncovered.contains(it.key()))
                statements << ip("172.20.0.0");
            if (d.sticks.contains(it.key()))
                statements << ip(qPrintable(QStringLiteral("172.%1.0.0").arg(40 + it.key())));
            if (d.wideStatements.contains(it.key()))
                statements << ip("172.16.0.0") << ip(qPrintable(QStringLiteral("192.168.%1.0").arg(it.key())))
                           << ip(qPrintable(QStringLiteral("192.168.%1.0").arg(100 + it.key()))) << ip("172.30.0.0");
            if (d.twice.contains(it.key()))
                statements << ip("10.1.0.0");
            if (d.noStatements.contains(it.key()))
                statements.clear();
            if (d.lanOnly.contains(it.key()))
                statements = {ip("172.16.0.0")};
            if (d.noAutoSummary.contains(it.key()))
                r.getRunningConfig()->putBoolean(kv::Node::IS_AUTO_SUMMARY, false);
            if (d.protocol == kv::RoutingProtocol::Rip) {
                if (it.value() == 2)
                    r.setRip2Running(true);
                else
                    r.setRipRunning(true);
                for (const kv::Address& s : statements)
                    r.getRipProtocol()->addNetworkStatement(s.toString(), {s, std::nullopt, 0});
            } else if (d.protocol == kv::RoutingProtocol::Igrp) {
                r.addIgrpProtocol(std::make_unique<kv::IgrpProtocol>(&r, it.value()));
                r.setIgrpRunning(true);
                for (const kv::Address& s : statements)
                    r.findIgrpProtocol(it.value())->addNetworkStatement(s.toString(), {s, std::nullopt, 0});
            } else {
                r.addEigrpProtocol(std::make_unique<kv::EigrpProtocol>(&r, it.value()));
                r.setEigrpRunning(true);
                for (const kv::Address& s : statements)
                    r.findEigrpProtocol(it.value())->addNetworkStatement(s.toString(), {s, std::nullopt, 0});
            }
        }
        for (const auto& [i, name] : d.passive) {
            kv::IPProtocol* process = nullptr;
            if (d.protocol == kv::RoutingProtocol::Rip)
                process = r(i).getRipProtocol();
            else if (d.protocol == kv::RoutingProtocol::Igrp && !r(i).getIgrpProtocols().empty())
                process = r(i).getIgrpProtocols().begin()->second.get();
            else if (d.protocol != kv::RoutingProtocol::Igrp && !r(i).getEigrpProtocols().empty())
                process = r(i).getEigrpProtocols().begin()->second.get();
            if (process)
                port(r(i), name)->setPassive(process, true);
        }
        for (int i : d.otherDv) {
            kv::Router2600& other = r(i);
            QList<kv::Address> statements{ip("10.0.0.0")};
            const QList<kv::Address> lans{ip("172.20.0.0"), ip(qPrintable(QStringLiteral("192.168.%1.0").arg(100 + i)))};
            if (d.otherDvWide.contains(i))
                statements << lans;
            if (d.otherDvLanOnly.contains(i))
                statements = lans;
            kv::IPProtocol* process = nullptr;
            if (d.protocol == kv::RoutingProtocol::Rip) {
                other.addEigrpProtocol(std::make_unique<kv::EigrpProtocol>(&other, 10));
                other.setEigrpRunning(true);
                process = other.findEigrpProtocol(10);
            } else {
                other.setRip2Running(true);
                process = other.getRipProtocol();
            }
            for (const kv::Address& s : statements)
                process->addNetworkStatement(s.toString(), {s, std::nullopt, 0});
            for (const auto& [at, name] : d.otherPassive)
                if (at == i)
                    port(other, name)->setPassive(process, true);
        }
        for (auto it = d.eigrpBeside.cbegin(); it != d.eigrpBeside.cend(); ++it) {
            kv::Router2600& other = r(it.key());
            other.addEigrpProtocol(std::make_unique<kv::EigrpProtocol>(&other, 40));
            other.setEigrpRunning(true);
            QList<kv::Address> statements;
            if (it.value() != 1)
                statements << ip("10.0.0.0");
            if (it.value() != 0)
                statements << ip("172.20.0.0") << ip(qPrintable(QStringLiteral("192.168.%1.0").arg(100 + it.key())));
            for (const kv::Address& s : statements)
                other.findEigrpProtocol(40)->addNetworkStatement(s.toString(), {s, std::nullopt, 0});
        }
        for (auto it = d.secondIgrp.cbegin(); it != d.secondIgrp.cend(); ++it) {
            kv::Router2600& other = r(it.key());
            other.addIgrpProtocol(std::make_unique<kv::IgrpProtocol>(&other, it.value()));
            kv::IPProtocol* process = other.findIgrpProtocol(it.value());
            for (const kv::Address& s : {ip("10.0.0.0"), ip(qPrintable(QStringLiteral("192.168.%1.0").arg(100 + it.key())))})
                process->addNetworkStatement(s.toString(), {s, std::nullopt, 0});
            for (const auto& [at, name] : d.passiveSecond)
                if (at == it.key())
                    port(other, name)->setPassive(process, true);
        }
        for (auto it = d.ripFlags.cbegin(); it != d.ripFlags.cend(); ++it) {
            kv::Config& store = *r(it.key()).getRunningConfig();
            store.putBoolean(kv::Node::IS_RIP2_RUNNING, true);
            if (it.value() == 1)
                store.setRipProtocol(nullptr);
            else
                store.putBoolean(kv::Node::IS_RIP_RUNNING, true);
        }
        for (auto it = d.secondEigrp.cbegin(); it != d.secondEigrp.cend(); ++it) {
            kv::Router2600& other = r(it.key());
            other.addEigrpProtocol(std::make_unique<kv::EigrpProtocol>(&other, it.value()));
            other.setEigrpRunning(true);
            kv::IPProtocol* process = other.findEigrpProtocol(it.value());
            const kv::Address lan = ip(qPrintable(QStringLiteral("192.168.%1.0").arg(100 + it.key())));
            for (const kv::Address& s : d.secondEigrpLanOnly.contains(it.key()) ? QList{ip("172.20.0.0"), lan}
                                                                                  : QList{ip("10.0.0.0"), lan})
                process->addNetworkStatement(s.toString(), {s, std::nullopt, 0});
            for (const auto& [at, name] : d.passiveSecond)
                if (at == it.key())
                    port(other, name)->setPassive(process, true);
        }
        for (const auto& [i, as] : d.extraEigrp)
            r(i).addEigrpProtocol(std::make_unique<kv::EigrpProtocol>(&r(i), as));
        for (const auto& [i, as, statement] : d.quietEigrp) {
            r(i).addEigrpProtocol(std::make_unique<kv::EigrpProtocol>(&r(i), as));
            r(i).findEigrpProtocol(as)->addNetworkStatement(QString::fromLatin1(statement), {ip(statement), std::nullopt, 0});
        }
        for (int i : d.igrp) {
            kv::IgrpProtocol(&r(i), i % 2 ? 10 : 30).addNetwork(ip("10.0.0.0"));
            r(i).setIgrpRunning(true);
        }
        for (int i : d.isis) {
            if (auto* process = dynamic_cast<kv::IsisProtocol*>(r(i).getIsisProtocol()))
                process->addNET(kv::Address(0, 0, 0, 49), kv::Address(0, 0, 0, i + 1), kv::Address(0, 0, 0, 0));
            r(i).getRunningConfig()->putBoolean(kv::Node::IS_ISIS_RUNNING, true);
        }
        for (int i : d.ospf) {
            auto process = std::make_unique<kv::OspfProtocol>(&r(i), 1);
            for (const kv::OspfNetwork& n : {kv::OspfNetwork{ip("10.0.0.0"), ip("0.255.255.255"), 0},
                                             kv::OspfNetwork{ip("192.168.0.0"), ip("0.0.255.255"), 0}})
                if (!d.ospfBare.contains(i))
                    process->addNetworkStatement(n.getKey(), {n.networkNumber, n.wildcardMask, n.areaNumber});
            r(i).addOspfProtocol(std::move(process));
            r(i).getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
        }
        debugTexts.clear();
        for (int i : d.debugRip + d.debugEvents) {
            kv::IPProtocol* process = r(i).getRipProtocol();
            if (!process || debugTexts.contains(i))
                continue;
            debugTexts[i] = std::make_unique<DebugText>();
            process->addDebugListener(debugTexts[i].get());
            process->setDebugFacility(kv::DebugFacility::Rip, d.debugRip.contains(i));
            process->setDebugFacility(kv::DebugFacility::RipEvents, d.debugEvents.contains(i));
        }
        // As `debug ip igrp` does, every IGRP process of the router writes to the console.
        for (auto it = d.debugIgrp.cbegin(); it != d.debugIgrp.cend(); ++it) {
            if (r(it.key()).getIgrpProtocols().empty() || debugTexts.contains(it.key()))
                continue;
            debugTexts[it.key()] = std::make_unique<DebugText>();
            for (const auto& [as, held] : r(it.key()).getIgrpProtocols())
                if (auto* process = dynamic_cast<kv::IgrpProtocol*>(held.get())) {
                    process->addDebugListener(debugTexts[it.key()].get());
                    process->setEventDebugRunning(it.value() & 1);
                    process->setTransactionDebugRunning(it.value() & 2);
                }
        }
        for (const auto& [i, net] : d.defaultNetworks)
            r(i).getRunningConfig()->getDefaultNetworks() << net;
        for (int i : d.defaultOriginate)
            if (auto* rip = dynamic_cast<kv::RipProtocol*>(r(i).getRipProtocol()))
                rip->setDefaultInfoOriginate(true);
        for (const auto& [i, hop] : d.staticDefaults)
            r(i).addRoute(ip("0.0.0.0"), ip("0.0.0.0"), ip(qPrintable(hop)));
        for (const auto& [i, address, mask] : d.tableSummaries) {
            auto route = std::make_shared<kv::IPRoute>(ip(address), ip(mask), std::nullopt);
            route->markOspf(0);
            route->setSummary(true);
            r(i).getRoutingTable().insert(route->getKey(), route);
        }
        for (const auto& [i, name, as, text] : d.summaryAddresses)
            port(r(i), name)->getEigrpSummaryAddresses()[as].insert(QString::fromLatin1(text));
        for (const auto& [i, name] : d.bare)
            port(r(i), name)->getIPConfig().setIPAddress(std::nullopt, std::nullopt);
        for (const auto& [i, name] : d.maskless)
            port(r(i), name)->getIPConfig().setSubnetMask(std::nullopt);
        for (int i : d.misKeyed + d.misKeyedTwice) {
            auto route = std::make_shared<kv::IPRoute>(ip("10.9.0.0"), ip("255.255.0.0"), std::nullopt,
                                                       kv::IPRoute::InterfaceMap{{QStringLiteral("S0/9"), nullptr}});
            route->setAdminDistance(1);
            r(i).getRoutingTable().insert(QStringLiteral("10.9.0.0 255.255.0.0 S0/9"), route);
            if (d.misKeyedTwice.contains(i))
                r(i).addRoute(ip("10.9.0.0"), ip("255.255.0.0"), ip("10.0.0.2"));
        }
        for (const auto& [i, name, address, mask] : d.secondaries) {
            kv::NodeInterface* at = port(r(i), name);
            at->getSecondaryIPConfig().setIPAddress(ip(qPrintable(address)), ip(mask));
            r(i).notifyNetworkChanged(at);
        }
        endBuild(d);
        if (!d.ospf.isEmpty())
            network->startOspfElectionProcess();
    }

    kv::Router2600& r(int i) { return *routers[i]; }

    // Tables, sender records, errors, troubleshooting texts and events since the last call.
    QString dump()
    {
        const RouteColumns columns{
            [](const kv::IPRoute& route) {
                return QStringLiteral("as%1%2").arg(route.getAutonomousSystemNumber()).arg(route.isRIP2() ? QStringLiteral(" v2") : QString());
            },
            [this](const kv::IPRoute& route) {
                QString out = (route.isSummary() ? QStringLiteral("summary") : QString())
                    + (route.isCandidateDefault() ? QStringLiteral(" candidate") : QString());
                if (route.hasRedistributors())
                    for (kv::Router2600* router : routers)
                        if (route.isRedistributedBy(router))
                            out += QStringLiteral(" from ") + router->getName();
                return out;
            }};
        const kv::RoutingProtocol protocol = protocol_;
        return FloodTest::dump(columns, [protocol, this](kv::Router2600& router) {
            QString out;
            QList<kv::IPProtocol*> processes;
            if (protocol == kv::RoutingProtocol::Rip)
                processes << router.getRipProtocol();
            else
                for (const auto& [as, process] :
                     protocol == kv::RoutingProtocol::Igrp ? router.getIgrpProtocols() : router.getEigrpProtocols())
                    processes << process.get();
            for (kv::IPProtocol* process : processes)
                if (process)
                    out += QStringLiteral("  senders ") + QStringList(process->getSenders().keys()).join(QLatin1Char(','))
                        + QLatin1Char('\n');
            // What OSPF merged of the databases its peers handed on with RIP's updates.
            if (router.isOspfRunning())
                if (kv::LsaDatabase* db = router.getOspfLsaDb())
                    out += QStringLiteral("  lsdb ") + db->print();
            for (auto it = debugTexts.cbegin(); it != debugTexts.cend(); ++it)
                if (routers[it->first] == &router) {
                    out += QStringLiteral("  debug ") + it->second->text + QLatin1Char('\n');
                    it->second->text.clear();
                }
            return out;
        });
    }

    // The states a student's session passes through: loaded, a minute on, the
    // protocol refreshed over the tables it left, a LAN of R0 addressed, a
    // port of R1 shut and opened again.
    QStringList session(const Description& d, bool replay)
    {
        protocol_ = d.protocol;
        build(d, replay);
        QStringList states{dump()};
        time->advance(60 * 1000);
        states << dump();
        time->advance(1000);
        if (d.protocol == kv::RoutingProtocol::Rip)
            network->requestRIPUpdates();
        else if (d.protocol == kv::RoutingProtocol::Igrp)
            network->requestIgrpUpdates();
        else
            network->requestEigrpUpdates();
        states << dump();
        kv::Router2600& r0 = r(0);
        if (port(r0, "F0/1")->getIPConfig().getIPAddress() == std::nullopt) {
            up(r0, "F0/1", "172.17.0.1");
            states << dump();
        }
        shutAndReopen(*port(r(1), "S0/0"), states, [&] { return dump(); });
        return states;
    }

    // `d` built, then the serial link at router i's S0/0 changed (its
    // clocking end first), the protocol refreshed, and a minute on.
    QStringList changedLinkSession(const Description& d, int i, const kvtest::SerialChange& change, bool replay)
    {
        build(d, replay);
        QStringList states{dump()};
        auto* clocking = dynamic_cast<kv::SerialInterface*>(port(r(i), "S0/0"));
        change(*clocking, *dynamic_cast<kv::SerialInterface*>(clocking->getOtherEnd()));
        states << dump();
        time->advance(1000);
        network->requestUpdates(d.protocol);
        states << dump();
        time->advance(60 * 1000);
        states << dump();
        return states;
    }

    // Whether the replay takes the network as a refresh finds it, its
    // protocol's routes dropped (which ends this network's use).
    bool admitted(kv::RoutingProtocol protocol)
    {
        for (kv::Router2600* router : routers)
            router->removeProtocolRoutes(protocol);
        return kv::DistanceVectorFlood(*network, protocol).admits();
    }
    // ... and carries the refresh through, not giving up on the way.
    bool replayed(const Description& d)
    {
        build(d, true);
        for (kv::Router2600* router : routers)
            router->removeProtocolRoutes(d.protocol);
        return kv::DistanceVectorFlood(*network, d.protocol).run();
    }

    void expectSameBothWays(const Description& d, bool admits)
    {
        compareSessions([&](bool replay) { return session(d, replay); }, "dv-");
        EXPECT_EQ(admitted(d.protocol), admits);
    }

    kv::RoutingProtocol protocol_ = kv::RoutingProtocol::Rip;
    std::map<int, std::unique_ptr<DebugText>> debugTexts;
};

// rows x columns, S0/0 to the right, F0/0 down; every router runs the protocol.
Description grid(int rows, int columns, kv::RoutingProtocol protocol, int kind)
{
    Description d;
    d.protocol = protocol;
    kvtest::addGridLinks(d, rows, columns);
    for (int i = 0; i < d.routers; ++i)
        d.runs[i] = kind;
    return d;
}

// The usual student lab: three routers in a line or a triangle, loopbacks, a
// host on a LAN at each end and two behind a switch in the middle.
Description lab(kv::RoutingProtocol protocol, int kind, bool triangle)
{
    Description d;
    d.protocol = protocol;
    d.routers = 3;
    d.links = {{0, "S0/0", 1, "S0/1"}, {1, "S0/0", 2, "S0/1"}};
    if (triangle)
        d.links.push_back({2, "F0/0", 0, "F0/0"});
    for (int i = 0; i < 3; ++i) {
        d.runs[i] = kind;
        d.noAutoSummary << i;
        d.wideStatements << i;
    }
    d.loopbacks << 0 << 2;
    d.hosts << 0 << 2;
    d.switched[1] = 2;
    return d;
}

// R0 - R1 - R2 - R3 in a line, RIP on the first three, OSPF on the last
// two: R2 hands RIP's routes on to R3 in OSPF's copies.
Description ripOspfLine()
{
    Description line = grid(1, 4, kv::RoutingProtocol::Rip, 1);
    line.runs.remove(3);
    line.ospf << 2 << 3;
    line.lans << 0 << 3;
    line.loopbacks << 1;
    return line;
}

TEST_F(DistanceVectorFloodTest, GridsAndLabsLeaveTheSame)
{
    for (const auto& [protocol, kind] : {std::pair{kv::RoutingProtocol::Rip, 1}, std::pair{kv::RoutingProtocol::Rip, 2},
                                         std::pair{kv::RoutingProtocol::Eigrp, 10}}) {
        SCOPED_TRACE(kind);
        Description plain = grid(3, 4, protocol, kind);
        plain.loopbacks << 5 << 11;
        plain.lans << 3;
        plain.statics.push_back({6, QStringLiteral("10.0.0.2")});
        expectSameBothWays(plain, true);
        expectSameBothWays(lab(protocol, kind, false), true);
        expectSameBothWays(lab(protocol, kind, true), true);
        // Only R0 covers its LAN: RIP hands a route heard again on down the
        // line, since no router's timer there tells it.
        Description line = lab(protocol, kind, false);
        line.wideStatements = {0};
        expectSameBothWays(line, true);
        // Half typed: the middle router's one statement covers none of its
        // links, so what its neighbours send it goes unheard.
        Description typing = grid(3, 3, protocol, kind);
        typing.lanOnly << 4;
        typing.lans << 4;
        expectSameBothWays(typing, true);
    }
}

// Auto-summary is replayed; versions,
// AS numbers and routers without statements or without routing split the grid.
TEST_F(DistanceVectorFloodTest, SummariesVersionsAndGapsLeaveTheSame)
{
    for (kv::RoutingProtocol protocol : {kv::RoutingProtocol::Rip, kv::RoutingProtocol::Eigrp}) {
        const bool eigrp = protocol == kv::RoutingProtocol::Eigrp;
        // Auto-summary on: a LAN's own network leaves as it is, the links'
        // routes leave towards the hosts as 10.0.0.0/8, which enters the table.
        Description summary = lab(protocol, eigrp ? 10 : 2, true);
        summary.noAutoSummary.clear();
        summary.wideStatements = {0};
        expectSameBothWays(summary, true);
        summary.noAutoSummary = {0, 1};
        expectSameBothWays(summary, true);

        Description mixed = grid(3, 3, protocol, eigrp ? 10 : 2);
        mixed.runs[4] = eigrp ? 20 : 1;
        mixed.runs[5] = eigrp ? 20 : 1;
        mixed.runs.remove(7);
        mixed.noStatements << 2;
        mixed.shutPorts.push_back({6, "S0/0"});
        mixed.hosts << 2;
        mixed.hostShut << 2;
        expectSameBothWays(mixed, true);

        // A student midway: one end of a link addressed, another without a mask.
        Description midway = lab(protocol, eigrp ? 10 : 1, true);
        midway.bare.push_back({1, "S0/0"});
        midway.maskless.push_back({0, "F0/0"});
        midway.managedSwitch << 1;
        expectSameBothWays(midway, true);

        // Summaries of the links' network in a table: the one under its
        // classful mask is no news to a router addressed in it, the narrower
        // one is learned.
        Description held = grid(3, 3, protocol, eigrp ? 10 : 2);
        held.tableSummaries = {{0, "10.0.0.0", "255.255.0.0"}, {8, "10.0.0.0", "255.0.0.0"}, {4, "172.16.0.0", "255.255.255.0"}};
        held.noAutoSummary << 8;
        expectSameBothWays(held, true);
    }
}

// A passive port stops the process's updates as they leave, and EIGRP's as
// they arrive too: on a router link at one end or both, on the switch's LAN
// and a host's, on a router without statements, and with auto-summary on.
TEST_F(DistanceVectorFloodTest, PassivePortsLeaveTheSame)
{
    for (const auto& [protocol, kind] : {std::pair{kv::RoutingProtocol::Rip, 1}, std::pair{kv::RoutingProtocol::Rip, 2},
                                         std::pair{kv::RoutingProtocol::Eigrp, 10}}) {
        SCOPED_TRACE(kind);
        Description d = lab(protocol, kind, true);
        d.passive = {{0, "S0/0"}, {1, "F0/1"}, {2, "F0/1"}};
        expectSameBothWays(d, true);
        d.passive = {{1, "S0/0"}, {2, "S0/1"}, {2, "F0/0"}};
        d.noAutoSummary.clear();
        d.bare.push_back({0, "F0/0"});
        expectSameBothWays(d, true);
        Description g = grid(3, 3, protocol, kind);
        g.noStatements << 4;
        g.twice << 0 << 5;
        g.passive = {{4, "S0/0"}, {4, "F0/0"}, {5, "S0/1"}, {1, "F0/0"}};
        expectSameBothWays(g, true);
    }
}

// Routers of other protocols beside the replay's: their routes stand in the
// tables at their own distances, EIGRP passes OSPF's on and puts its own over
// them, and a router of another protocol alone takes the updates in and keeps
// nothing.
TEST_F(DistanceVectorFloodTest, OtherProtocolsBesideLeaveTheSame)
{
    for (const auto& [protocol, kind] : {std::pair{kv::RoutingProtocol::Rip, 2}, std::pair{kv::RoutingProtocol::Eigrp, 10}}) {
        SCOPED_TRACE(kind);
        const bool eigrp = protocol == kv::RoutingProtocol::Eigrp;
        // OSPF left of the middle column, the protocol right of it, both on it.
        Description redistribution = grid(3, 4, protocol, kind);
        redistribution.loopbacks << 0 << 11;
        redistribution.lans << 4;
        for (int row = 0; row < 3; ++row) {
            redistribution.runs.remove(4 * row);
            redistribution.ospf << 4 * row;
            if (eigrp)
                redistribution.ospf << 4 * row + 1;
        }
        expectSameBothWays(redistribution, true);
        // OSPF on the two left columns, EIGRP on the right three in two AS:
        // OSPF carries what the middle column passed in from AS 10 to the
        // AS 20 routers, whose tables hold it passed in when EIGRP
        // advertises it again, marked by both routers.
        if (eigrp) {
            Description passedOn = grid(3, 4, protocol, kind);
            passedOn.loopbacks << 3 << 11;
            for (int row = 0; row < 3; ++row) {
                passedOn.runs.remove(4 * row);
                passedOn.ospf << 4 * row << 4 * row + 1;
            }
            passedOn.runs[5] = passedOn.runs[6] = passedOn.runs[1] = 20;
            expectSameBothWays(passedOn, true);
        }
        // The other distance-vector protocol alone on some routers.
        Description neighbours = grid(3, 3, protocol, kind);
        neighbours.runs.remove(4);
        neighbours.runs.remove(8);
        neighbours.otherDv << 4 << 8;
        neighbours.loopbacks << 8;
        expectSameBothWays(neighbours, true);
    }
    // IGRP and IS-IS alone take the updates in and keep nothing; beside
    // EIGRP they find nothing left to take, nor does a second EIGRP process
    // typed without its statements yet.
    for (const auto& [protocol, kind] : {std::pair{kv::RoutingProtocol::Rip, 1}, std::pair{kv::RoutingProtocol::Eigrp, 10}}) {
        Description alone = grid(3, 3, protocol, kind);
        alone.runs.remove(4);
        alone.runs.remove(2);
        alone.igrp << 4;
        alone.isis << 2;
        alone.loopbacks << 4;
        if (protocol == kv::RoutingProtocol::Eigrp) {
            alone.isis << 0 << 8;
            alone.igrp << 8 << 6;
            alone.extraEigrp << std::pair{3, 50} << std::pair{2, 50};
        }
        expectSameBothWays(alone, true);
    }
    // RIP beside OSPF or IS-IS, typed before its statements cover a link
    // (or with none yet): what arrives goes unheard by RIP, so OSPF and IS-IS
    // take nothing either and only age the table. Once RIP hears updates
    // there, OSPF hands them on to its peer that runs OSPF alone; IS-IS hands
    // them on with its records, and the exchange runs.
    Description ripOspf = grid(3, 3, kv::RoutingProtocol::Rip, 2);
    ripOspf.ospf << 4 << 0;
    ripOspf.isis << 2;
    ripOspf.runs.remove(0);
    ripOspf.lanOnly << 4;
    ripOspf.noStatements << 2;
    ripOspf.hosts << 2;
    expectSameBothWays(ripOspf, true);
    ripOspf.lanOnly.clear();
    expectSameBothWays(ripOspf, true);
    ripOspf.noStatements.clear();
    expectSameBothWays(ripOspf, false);
}

// OSPF beside RIP hands what RIP takes of an update on to each router on its
// ports that runs OSPF, with a copy of its link-state database: one that runs
// OSPF alone hears none of the routes and merges the copy. A link the copy
// would add, a peer that runs RIP too and RIP's auto-summaries across a
// boundary (which OSPF's copies carry) are left to the exchange.
TEST_F(DistanceVectorFloodTest, OspfBesideRipHandsItsRoutesOn)
{
    const auto rip = kv::RoutingProtocol::Rip;
    Description line = ripOspfLine();
    expectSameBothWays(line, true);

    // A link R2 holds and R3 lacks: R3 learns it, by the exchange.
    build(line, true);
    const kv::Address link = ip("10.99.0.1");
    r(2).getOspfLsaDb()->getRouterLinks(0).insert(link, link);
    EXPECT_FALSE(admitted(rip));
    build(line, true);
    r(2).getOspfLsaDb()->getRouterLinks(0).insert(link, link);
    network->requestRIPUpdates();
    EXPECT_TRUE(r(3).getOspfLsaDb()->getRouterLinks(0).contains(link));

    // Along a frame-relay switch's PVC, the copy crosses the switch to R3,
    // or is refused on the way as RIP's own update is, the texts R2's errors.
    using Frame = kvtest::FloodLayout::FrameLink;
    for (int fault = Frame::None; fault < Frame::Faults; ++fault) {
        SCOPED_TRACE(fault);
        Description framed = line;
        framed.frameLinks = {{2, Frame::Fault(fault)}};
        expectSameBothWays(framed, true);
    }
    // R2's OSPF typed without its statements: it holds no area, so no copy leaves.
    Description bare = line;
    bare.ospfBare << 2;
    expectSameBothWays(bare, true);
    // R3's port still shut, or without its address, as a lab being typed
    // has it: each copy is refused where it arrives, the texts R2's errors;
    // with R2's process also without statements, none leaves.
    Description shut = line;
    shut.shutPorts << std::pair{3, "S0/1"};
    expectSameBothWays(shut, true);
    // R2's errors are the copy's refusal, whatever they were before.
    compareSessions(
        [&](bool replay) {
            build(shut, replay);
            r(2).setErrors({});
            network->requestRIPUpdates();
            return QStringList{dump()};
        },
        "rip-ospf-copy-refused-");
    EXPECT_FALSE(r(2).getErrors().isEmpty());
    // R2's port to R3 passive for RIP: each copy is emptied as it leaves,
    // with the port's text, and none goes; over a serial link that refuses
    // it before it leaves, the refusal comes first.
    Description passive = line;
    passive.passive << std::pair{2, "S0/0"};
    expectSameBothWays(passive, true);
    for (const auto& [name, change] : kvtest::serialAndStraightFrameChanges()) {
        SCOPED_TRACE(name);
        compareSessions(
            [&, change = change](bool replay) {
                build(passive, replay);
                auto* serial = dynamic_cast<kv::SerialInterface*>(port(r(2), "S0/0"));
                auto* clocking = dynamic_cast<kv::SerialInterface*>(serial->getConnection()->getClockingInterface());
                change(*clocking, *dynamic_cast<kv::SerialInterface*>(clocking->getOtherEnd()));
                r(2).setErrors({});
                network->requestRIPUpdates();
                return QStringList{dump()};
            },
            "rip-ospf-copy-passive-");
    }
    Description unaddressed = line;
    unaddressed.bare << std::pair{3, "S0/1"};
    expectSameBothWays(unaddressed, true);
    unaddressed.ospfBare << 2;
    expectSameBothWays(unaddressed, true);
    // A peer that runs RIP too: on the link, it takes the copy in as any RIP
    // update; on its LAN alone, it hears nothing of it and only ages its table.
    Description both = line;
    both.runs[3] = 1;
    expectSameBothWays(both, true);
    EXPECT_TRUE(replayed(both));
    both.lanOnly << 3;
    expectSameBothWays(both, true);
    EXPECT_TRUE(replayed(both));
    // A lab moving from RIP to OSPF: every router of a grid runs both, or
    // those of the first two rows, each taking its neighbours' copies as
    // RIP updates.
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        Description moved = grid(3, 3, rip, version);
        for (int i = 0; i < 9; ++i)
            moved.ospf << i;
        expectSameBothWays(moved, true);
        EXPECT_TRUE(replayed(moved));
        Description half = grid(3, 3, rip, version);
        for (int i = 0; i < 6; ++i)
            half.ospf << i;
        half.lans << 8;
        expectSameBothWays(half, true);
        EXPECT_TRUE(replayed(half));
        // ... the middle router with `router ospf` typed and no statement
        // yet: no copy goes to it, but those its RIP takes in hand their
        // records on to it.
        Description typing = half;
        typing.ospfBare << 4;
        expectSameBothWays(typing, true);
    }
    // Into a switch, with R3 and a host behind it: a copy for R3, which
    // scans its table, flooded to both; RIP's own update there too, or
    // (its statements leaving the switch out) OSPF's copy alone.
    Description switched = line;
    switched.segment = {2, 3};
    switched.segmentHosts = 1;
    expectSameBothWays(switched, true);
    switched.segmentUncovered << 2;
    expectSameBothWays(switched, true);
    // A second host there, cabled and not yet addressed, refuses each copy.
    Description typedHost = switched;
    typedHost.segmentHosts = 2;
    typedHost.segmentBareHost = true;
    expectSameBothWays(typedHost, true);
    typedHost.segmentUncovered.clear();
    expectSameBothWays(typedHost, true);
    // R1 on the switch as well, which runs RIP: it would take the routes.
    Description ripOnSwitch = switched;
    ripOnSwitch.segment = {2, 1, 3};
    expectSameBothWays(ripOnSwitch, false);
    // A switch that reaches no other OSPF router: no copy leaves, and the
    // auto-summary OSPF's hand-on makes by that port enters R2's table.
    Description alone = grid(1, 4, rip, 2);
    alone.runs.remove(3);
    alone.ospf << 2 << 3;
    alone.segment = {2};
    alone.segmentUncovered << 2;
    alone.segmentHosts = 2;
    expectSameBothWays(alone, true);
    // RIP's auto-summary of 10.0.0.0 out of R2's host port, which RIP does
    // not cover: OSPF's hand-on there enters it into R2's table, though no
    // copy leaves for the host.
    Description summarised = grid(1, 4, rip, 2);
    summarised.runs.remove(3);
    summarised.ospf << 2 << 3;
    summarised.lans << 0;
    summarised.hosts << 2;
    expectSameBothWays(summarised, true);
}

// RIP and EIGRP on one router: an EIGRP update goes to RIP first, which takes
// it as EIGRP would and hands it on by RIP's ports, EIGRP finding nothing
// left; a RIP update goes on by RIP's ports, then EIGRP hands on by its own
// what RIP holds of it as it came. In the middle of a grid, and on the
// boundary column of a two-protocol lab, the other protocol covering the
// links, the LANs too or only them, with a passive port and auto-summary.
TEST_F(DistanceVectorFloodTest, RipAndEigrpOnOneRouterLeaveTheSame)
{
    for (const auto& [protocol, kind] : {std::pair{kv::RoutingProtocol::Rip, 2}, std::pair{kv::RoutingProtocol::Rip, 1},
                                         std::pair{kv::RoutingProtocol::Eigrp, 10}}) {
        SCOPED_TRACE(kind);
        Description both = grid(3, 3, protocol, kind);
        both.otherDv << 4;
        expectSameBothWays(both, true);
        // An EIGRP router's RIP of both versions' flags (a loaded file) hands on alike.
        if (protocol == kv::RoutingProtocol::Eigrp) {
            both.ripFlags[4] = 2;
            expectSameBothWays(both, true);
        }
        // A line R0 to R4 and R0 to R3: the other protocol on R0 to R3, the
        // protocol on R2 to R4.
        Description boundary;
        boundary.protocol = protocol;
        boundary.routers = 5;
        for (int i = 0; i + 1 < 5; ++i)
            boundary.links.push_back({i, "S0/0", i + 1, "S0/1"});
        boundary.links.push_back({0, "F0/0", 3, "F0/0"});
        for (int i = 2; i < 5; ++i)
            boundary.runs[i] = kind;
        boundary.otherDv << 0 << 1 << 2 << 3;
        boundary.loopbacks << 0 << 4;
        boundary.hosts << 2;
        boundary.switched[3] = 2;
        boundary.otherDvWide << 2;
        boundary.otherDvLanOnly << 3;
        boundary.passive = {{2, "S0/1"}};
        // Passive for the other process too: the update's own protocol decides what a port empties.
        boundary.otherPassive = {{2, "S0/0"}, {1, "S0/0"}};
        expectSameBothWays(boundary, true);
        // An EIGRP summary address of R2's, out of a port its EIGRP does not
        // cover: R2's RIP refuses R3's auto-summary of R4's loopback network,
        // the summary's key.
        if (protocol == kv::RoutingProtocol::Rip) {
            Description summarised = boundary;
            summarised.otherDvWide.clear();
            summarised.otherDvLanOnly << 2;
            summarised.summaryAddresses.push_back({2, "S0/0", 10, "192.168.4.0 255.255.255.0"});
            summarised.wideStatements << 4;
            expectSameBothWays(summarised, true);
        }
        boundary.hosts.clear();
        boundary.switched.clear();
        boundary.segment = {1, 2, 4, 3};
        boundary.segmentHosts = 1;
        boundary.noAutoSummary = {2, 3};
        boundary.passive = {{3, "F0/0"}};
        expectSameBothWays(boundary, true);
    }
    // IGRP beside RIP hands RIP's routes on as EIGRP does, but for the
    // networks its own timer advertises; beside EIGRP too.
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        Description igrp = grid(3, 3, kv::RoutingProtocol::Rip, version);
        igrp.igrp << 4 << 1;
        igrp.otherDv << 1;
        igrp.runs.remove(2);
        igrp.igrp << 2;
        igrp.wideStatements << 4;
        igrp.loopbacks << 4 << 8;
        expectSameBothWays(igrp, true);
    }
}

// A refresh over tables that still hold the protocol's routes leaves what the
// exchange leaves, time stamps included: a route that comes back is the same
// object where its table alone held it, a fresh one where a copy of the table
// shares it, the copy keeping what it held; a route whose network went (R8's
// LAN shut) is gone.
TEST_F(DistanceVectorFloodTest, ARefreshOverHeldRoutesRenewsThemInPlace)
{
    for (const auto& [routing, kind] : {std::pair{kv::RoutingProtocol::Rip, 2}, std::pair{kv::RoutingProtocol::Eigrp, 10}}) {
        SCOPED_TRACE(kind);
        // A lambda may not capture a structured binding on every compiler the build uses.
        const kv::RoutingProtocol protocol = routing;
        const bool eigrp = protocol == kv::RoutingProtocol::Eigrp;
        Description d = grid(3, 3, protocol, kind);
        d.lans = {8};
        for (int i = 0; i < d.routers; ++i) {
            d.noAutoSummary << i;
            d.wideStatements << i;
        }
        kvtest::RenewalWatch watch{eigrp ? &kv::IPRoute::isEigrp : &kv::IPRoute::isRIP2};
        const auto refresh = [&] { eigrp ? network->requestEigrpUpdates() : network->requestRIPUpdates(); };
        const auto session = [&](bool replay) {
            protocol_ = protocol;
            build(d, replay);
            QStringList states{dump()};
            watch.before(r(0).getRoutingTable(), r(1).getRoutingTable());
            time->advance(5000);
            refresh();
            states << dump() << watch.print(*watch.copy);
            EXPECT_EQ(watch.print(*watch.copy), watch.copyText);
            watch.after(r(0).getRoutingTable(), r(1).getRoutingTable(), kv::RoutingClock::nowMillis());
            time->advance(5000);
            port(r(8), "F0/1")->setShutdown(true);
            refresh();
            states << dump();
            EXPECT_FALSE(r(0).getRoutingTable().contains(QStringLiteral("172.16.8.0/24")));
            return states;
        };
        compareSessions(session, "dv-renew");
        // The replay's session ran last.
        EXPECT_TRUE(kv::DistanceVectorFlood(*network, protocol).admits());
        watch.expectRenewed(QStringLiteral("172.16.8.0/24"));
    }
}

// Routers on one switch take an update in the switch's order, each handing
// on what it took before the next hears it: a LAN among serial links, with a
// router of another protocol, one without routing, a passive port, a shut
// switch port, an unaddressed and an uncovered router port, auto-summary on.
TEST_F(DistanceVectorFloodTest, RoutersOnASwitchLeaveTheSame)
{
    for (const auto& [protocol, kind] : {std::pair{kv::RoutingProtocol::Rip, 1}, std::pair{kv::RoutingProtocol::Rip, 2},
                                         std::pair{kv::RoutingProtocol::Eigrp, 10}}) {
        SCOPED_TRACE(kind);
        // A line of serial links, R0 and R3 joined by F0/0 too.
        Description d;
        d.protocol = protocol;
        d.routers = 6;
        for (int i = 0; i + 1 < 6; ++i)
            d.links.push_back({i, "S0/0", i + 1, "S0/1"});
        d.links.push_back({0, "F0/0", 3, "F0/0"});
        for (int i = 0; i < 6; ++i)
            d.runs[i] = kind;
        d.segment = {4, 0, 2, 5};
        d.segmentHosts = 2;
        d.loopbacks << 1;
        expectSameBothWays(d, true);
        d.runs.remove(2);
        d.ospf << 2;
        d.runs.remove(5);
        d.passive = {{0, "F0/1"}};
        d.segmentShut = {4};
        d.segmentUncovered = {1};
        d.segment << 1 << 3;
        d.bare.push_back({3, "F0/1"});
        expectSameBothWays(d, true);
        d.noAutoSummary = {0, 1, 2, 3, 4, 5};
        d.passive.clear();
        expectSameBothWays(d, true);
        // A host cabled before it is addressed refuses each update with the
        // address's texts, on the shared switch and on a LAN's.
        d.segmentBareHost = true;
        expectSameBothWays(d, true);
        Description typed = lab(protocol, kind, false);
        typed.switchedBareHost = {1};
        expectSameBothWays(typed, true);
        typed.switchedHostShut = {1};
        typed.switched[1] = 1;
        expectSameBothWays(typed, true);
        // Routers on a stick: the update leaves untagged by the trunk and
        // reaches VLAN 1's host alone.
        Description sticks = lab(protocol, kind, false);
        sticks.hosts.clear();
        sticks.switched.clear();
        sticks.sticks = {1, 2};
        sticks.stickVlan1Host = {1};
        sticks.noAutoSummary = {1};
        expectSameBothWays(sticks, true);
        sticks.passive = {{2, "F0/1"}};
        expectSameBothWays(sticks, true);
    }
}

// A secondary address adds a second subnet to its port: the router
// advertises it like the primary one, and still sends each update once, from
// the primary address, which the far end takes whatever the secondary holds.
// As a lab has it: a second LAN subnet, another major network on a link, a
// neighbour link's own subnet on a third router's port.
TEST_F(DistanceVectorFloodTest, SecondaryAddressesLeaveTheSame)
{
    for (const auto& [protocol, kind] : {std::pair{kv::RoutingProtocol::Rip, 1}, std::pair{kv::RoutingProtocol::Rip, 2},
                                         std::pair{kv::RoutingProtocol::Eigrp, 10}}) {
        SCOPED_TRACE(kind);
        Description d = lab(protocol, kind, true);
        d.secondaries.push_back({0, "F0/1", QStringLiteral("192.168.100.129"), "255.255.255.128"});
        d.secondaries.push_back({1, "S0/0", QStringLiteral("172.30.1.1"), "255.255.255.0"});
        expectSameBothWays(d, true);
        Description g = grid(3, 3, protocol, kind);
        g.hosts << 1;
        g.secondaries.push_back({1, "F0/1", QStringLiteral("192.168.101.129"), "255.255.255.128"});
        g.secondaries.push_back({2, "F0/0", QStringLiteral("10.0.0.50"), "255.255.255.0"});
        g.secondaries.push_back({6, "S0/0", QStringLiteral("10.200.0.1"), "255.255.255.0"});
        g.noAutoSummary << 6;
        expectSameBothWays(g, true);
    }
}

// A static route an older file keeps under another key than its own: the
// router advertises it under its own key, and one coming back to it through
// a loop of the mesh is installed beside it, as the exchange has it.
TEST_F(DistanceVectorFloodTest, AStaticRouteUnderAnotherKeyLeavesTheSame)
{
    for (const auto& [protocol, kind] : {std::pair{kv::RoutingProtocol::Rip, 1}, std::pair{kv::RoutingProtocol::Rip, 2},
                                         std::pair{kv::RoutingProtocol::Eigrp, 10}}) {
        SCOPED_TRACE(kind);
        Description line = lab(protocol, kind, false);
        line.misKeyed << 0;
        expectSameBothWays(line, true);
        Description g = grid(3, 3, protocol, kind);
        g.misKeyed << 4;
        expectSameBothWays(g, true);
        // The route comes back round the grid's loop and the replay gives
        // up on the way: the debug lines it had made are the exchange's to write.
        if (protocol == kv::RoutingProtocol::Rip) {
            Description heard = g;
            heard.debugRip << 4 << 1;
            expectSameBothWays(heard, true);
        }
        g.misKeyedTwice << 0;
        expectSameBothWays(g, false);
    }
}

// A second EIGRP process with a statement of a network its router has no
// port in, as a lab has it while typed: it sends nothing, and takes each
// update after the first. One whose network holds a route announces it to
// no port, which the exchange marks.
TEST_F(DistanceVectorFloodTest, ASecondEigrpProcessCoveringNoPortLeavesTheSame)
{
    Description d = lab(kv::RoutingProtocol::Eigrp, 10, true);
    d.quietEigrp.push_back({0, 20, "172.31.0.0"});
    expectSameBothWays(d, true);
    Description g = grid(3, 3, kv::RoutingProtocol::Eigrp, 10);
    g.quietEigrp.push_back({4, 20, "172.31.0.0"});
    g.quietEigrp.push_back({4, 30, "192.168.7.0"});
    g.extraEigrp << std::pair{4, 50};
    expectSameBothWays(g, true);
    g.statics.push_back({4, QStringLiteral("10.0.3.1")});
    g.quietEigrp.push_back({4, 40, "172.30.0.0"});
    expectSameBothWays(g, false);
}

// RIP's default-information originate advertises a router's static default
// route with its statements, whichever networks they cover; a router without
// a default, or without statements, advertises none, and the default learned
// goes no further than any route.
TEST_F(DistanceVectorFloodTest, DefaultInformationOriginateLeavesTheSame)
{
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        Description d = lab(kv::RoutingProtocol::Rip, version, true);
        d.staticDefaults << std::pair{0, QStringLiteral("192.168.100.10")};
        d.defaultOriginate << 0 << 1;
        expectSameBothWays(d, true);
        d.wideStatements = {1};
        d.twice << 0;
        d.staticDefaults << std::pair{2, QStringLiteral("10.0.1.1")};
        d.defaultOriginate << 2;
        d.noAutoSummary.clear();
        expectSameBothWays(d, true);
        Description g = grid(3, 3, kv::RoutingProtocol::Rip, version);
        g.staticDefaults << std::pair{4, QStringLiteral("10.0.3.1")};
        g.defaultOriginate << 4 << 8;
        g.noStatements << 8;
        expectSameBothWays(g, true);
    }
}

// Routers with the same statements share one row of covered keys; a flag
// only one of them holds (default-information originate) stays its own: the
// next router's static default goes nowhere.
TEST_F(DistanceVectorFloodTest, ARowSharedByLikeStatementsKeepsEachRoutersOwnFlags)
{
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        Description d = grid(1, 3, kv::RoutingProtocol::Rip, version);
        d.staticDefaults << std::pair{0, QStringLiteral("10.0.0.2")} << std::pair{1, QStringLiteral("10.0.1.2")};
        d.defaultOriginate << 0;
        expectSameBothWays(d, true);
    }
}

// RIP's debug output lists each update a router sends of its own and each it
// hears, in the order the exchange meets them: on serial links and a switch's
// segment, at a passive port, at a port no statement covers, and with both
// versions in the network.
TEST_F(DistanceVectorFloodTest, DebugOutputLeavesTheSame)
{
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        Description d = lab(kv::RoutingProtocol::Rip, version, true);
        d.debugRip << 0 << 1;
        d.debugEvents << 1 << 2;
        expectSameBothWays(d, true);
        d.passive = {{0, "S0/0"}, {2, "F0/0"}};
        d.noAutoSummary.clear();
        d.wideStatements = {1};
        expectSameBothWays(d, true);
        Description line;
        line.protocol = kv::RoutingProtocol::Rip;
        line.routers = 4;
        line.links = {{0, "S0/0", 1, "S0/1"}, {1, "S0/0", 2, "S0/1"}};
        for (int i = 0; i < 4; ++i)
            line.runs[i] = i == 3 ? 3 - version : version;
        line.segment = {2, 0, 3};
        line.segmentUncovered = {0};
        line.loopbacks << 1 << 3;
        line.debugRip << 0 << 1 << 2 << 3;
        expectSameBothWays(line, true);
    }
    // An update lists each route once: with two statements in one classful
    // network, and with a default route originated beside several statements.
    for (int version : {1, 2}) {
        SCOPED_TRACE(version);
        Description twice = lab(kv::RoutingProtocol::Rip, version, false);
        twice.twice << 1;
        twice.debugRip << 1 << 2;
        expectSameBothWays(twice, true);
        twice.wideStatements = {0};
        twice.staticDefaults << std::pair{0, QStringLiteral("192.168.100.10")};
        twice.defaultOriginate << 0;
        twice.debugRip << 0;
        expectSameBothWays(twice, true);
    }
}

// EIGRP summary addresses replace the routes they cover out of their port,
// of other major networks than the port's, and the sender holds them: on
// serial links, on a switch's segment, two on one port, and one for an AS
// the router does not run.
TEST_F(DistanceVectorFloodTest, SummaryAddressesLeaveTheSame)
{
    Description d = lab(kv::RoutingProtocol::Eigrp, 10, true);
    d.summaryAddresses = {{0, "S0/0", 10, "192.168.0.0 255.255.0.0"}, {1, "F0/1", 10, "10.0.0.0 255.255.0.0"},
                          {2, "S0/1", 10, "192.168.100.0 255.255.252.0"}, {2, "S0/1", 10, "192.168.2.0 255.255.255.0"},
                          {2, "F0/0", 20, "192.168.0.0 255.255.0.0"}};
    expectSameBothWays(d, true);
    d.noAutoSummary.clear();
    d.passive = {{0, "S0/0"}};
    expectSameBothWays(d, true);
    Description segment;
    segment.protocol = kv::RoutingProtocol::Eigrp;
    segment.routers = 4;
    segment.links = {{0, "S0/0", 1, "S0/1"}, {1, "S0/0", 2, "S0/1"}};
    for (int i = 0; i < 4; ++i)
        segment.runs[i] = 10;
    segment.segment = {3, 1, 0};
    segment.loopbacks << 0 << 2 << 3;
    segment.summaryAddresses = {{1, "F0/1", 10, "10.0.0.0 255.255.252.0"}, {3, "F0/1", 10, "192.168.0.0 255.255.252.0"}};
    expectSameBothWays(segment, true);
}

// Random meshes of 3 to 12 routers: RIP in both versions or EIGRP in two AS,
// IGRP and IS-IS alone or beside EIGRP, routes passed in from EIGRP to OSPF
// and held so in EIGRP routers' tables,
// some routers of every kind on one switch with hosts,
// OSPF beside EIGRP or RIP (which it hands RIP's routes on from, its statements
// typed or not yet), other protocols alone, routers without routing or statements or whose statement covers
// no link, LANs, hosts cabled or behind a
// switch, loopbacks, static routes, wide statements, auto-summary on and off,
// ports shut, passive or left without an address or mask.
Description randomMesh(std::mt19937& random)
{
    Description d;
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    kvtest::addRandomLinks(d, random);
    d.protocol = pick(2) ? kv::RoutingProtocol::Rip : kv::RoutingProtocol::Eigrp;
    const bool eigrp = d.protocol == kv::RoutingProtocol::Eigrp;
    const int usual = eigrp ? 10 : 1 + pick(2);
    for (int i = 0; i < d.routers; ++i) {
        // On the shared switch, at a random place among its ports, whatever it runs.
        const bool onSegment = pick(4) == 0;
        if (onSegment) {
            d.segment.insert(pick(int(d.segment.size()) + 1), i);
            if (pick(6) == 0)
                d.segmentUncovered << i;
            if (pick(8) == 0)
                d.segmentShut << i;
        }
        // OSPF beside the protocol, or alone; the other distance-vector protocol alone.
        const int other = pick(10);
        if (other == 0 || (other == 1 && (eigrp || pick(2) == 0))) {
            d.ospf << i;
            if (other == 1 && !eigrp && pick(4) == 0)
                d.ospfBare << i;
        }
        if (other == 0)
            continue;
        if (other == 2) {
            d.otherDv << i;
            if (pick(3) == 0)
                d.otherDvWide << i;
            else if (pick(4) == 0)
                d.otherDvLanOnly << i;
            if (pick(4) == 0)
                d.otherPassive << std::pair{i, pick(2) ? "S0/0" : "F0/0"};
            // Alone, or beside the protocol, which hands on the other's updates.
            if (pick(2) == 0)
                continue;
        }
        // IGRP or IS-IS alone, or beside EIGRP.
        if (other == 3) {
            if (pick(2) == 0)
                d.igrp << i;
            else
                d.isis << i;
            if ((!eigrp && !d.igrp.contains(i)) || pick(2) == 0)
                continue;
        }
        if (pick(7) == 0)
            continue;  // no routing here
        d.runs[i] = pick(6) != 0 ? usual : eigrp ? 20 : 3 - usual;
        if (pick(12) == 0)
            d.noStatements << i;
        if (pick(8) == 0)
            d.twice << i;
        if (pick(8) == 0)
            d.lanOnly << i;
        if (pick(3) == 0)
            d.wideStatements << i;
        if (pick(2) == 0)
            d.noAutoSummary << i;
        const int stub = onSegment ? 4 : pick(6);
        if (stub == 0)
            d.lans << i;
        else if (stub == 1)
            d.hosts << i;
        else if (stub == 2)
            d.switched[i] = pick(4) == 0 ? -2 : pick(3);
        if (stub == 2 && pick(6) == 0)
            d.managedSwitch << i;
        if (stub == 5) {
            d.sticks << i;
            if (pick(2) == 0)
                d.stickVlan1Host << i;
        }
        if (stub == 1 && pick(8) == 0)
            d.hostShut << i;
        if (pick(3) == 0)
            d.loopbacks << i;
        if (eigrp && pick(8) == 0)
            d.extraEigrp << std::pair{i, pick(4) == 0 ? 5 : 50};
        if (eigrp && pick(d.otherDv.contains(i) ? 4 : 12) == 0)
            d.ripFlags[i] = 1 + pick(2);
        // OSPF or IS-IS beside RIP, mostly while RIP covers no link yet.
        if (!eigrp && pick(8) == 0) {
            (pick(2) ? d.ospf : d.isis) << i;
            const int typed = pick(3);
            if (typed == 0)
                d.lanOnly << i;
            else if (typed == 1)
                d.noStatements << i;
        }
    }
    static const std::tuple<const char*, const char*> tableSummaries[] = {
        {"10.0.0.0", "255.255.0.0"}, {"10.0.0.0", "255.0.0.0"}, {"172.16.0.0", "255.255.255.0"}, {"192.168.3.0", "255.255.255.0"}};
    while (pick(3) == 0) {
        const auto& [address, mask] = tableSummaries[pick(int(std::size(tableSummaries)))];
        d.tableSummaries.push_back({pick(d.routers), address, mask});
    }
    d.segmentHosts = pick(3);
    if (!d.links.empty() && pick(2) == 0)
        d.statics << std::pair{d.links.front().a, QStringLiteral("10.0.0.2")};
    // A static default toward a neighbour, advertised where RIP originates it.
    if (!d.links.empty() && pick(2) == 0)
        d.staticDefaults << std::pair{d.links.front().a, QStringLiteral("10.0.0.2")};
    if (!d.links.empty() && pick(5) == 0)
        d.staticDefaults << std::pair{d.links.front().b, QStringLiteral("10.0.0.1")};
    for (int i = 0; i < d.routers; ++i)
        if (pick(3) == 0)
            d.defaultOriginate << i;
    // Consoles reading RIP's debug output on a few routers.
    if (!eigrp && pick(3) == 0)
        for (int i = 0; i < d.routers; ++i) {
            if (pick(3) == 0)
                d.debugRip << i;
            if (pick(5) == 0)
                d.debugEvents << i;
        }
    if (!d.links.empty() && pick(3) == 0)
        d.shutPorts << std::pair{d.links.back().b, d.links.back().pb};
    if (!d.links.empty() && pick(5) == 0)
        d.bare << std::pair{d.links.front().b, d.links.front().pb};
    if (d.links.size() > 1 && pick(6) == 0)
        d.maskless << std::pair{d.links[1].a, d.links[1].pa};
    for (const auto& link : d.links) {
        if (pick(8) == 0)
            d.passive << std::pair{link.a, link.pa};
        if (pick(8) == 0)
            d.passive << std::pair{link.b, link.pb};
    }
    for (int i = 0; i < d.routers; ++i)
        if (pick(6) == 0)
            d.passive << std::pair{i, "F0/1"};
    // Summary addresses on EIGRP ports, some for an AS the router does not run.
    static const char* summaries[] = {"192.168.0.0 255.255.0.0", "192.168.100.0 255.255.252.0", "172.16.0.0 255.255.0.0",
                                      "172.16.0.0 255.255.255.248", "10.0.0.0 255.255.0.0", "10.0.0.0 255.255.252.0",
                                      "10.0.0.0 255.0.0.0", "172.20.0.0 255.255.255.0", "0.0.0.0 0.0.0.0"};
    static const char* ports[] = {"S0/0", "S0/1", "F0/0", "F0/1"};
    if (eigrp)
        for (int i = 0; i < d.routers; ++i)
            while (pick(4) == 0)
                d.summaryAddresses.push_back({i, ports[pick(4)], pick(5) == 0 ? 20 + 10 * pick(2) : usual,
                                              summaries[pick(int(std::size(summaries)))]});
    // Beside RIP, EIGRP's summary addresses refuse their keys in RIP's updates.
    if (!eigrp)
        for (int i : d.otherDv)
            while (pick(3) == 0)
                d.summaryAddresses.push_back({i, ports[pick(4)], 10, summaries[pick(int(std::size(summaries)))]});
    // OSPF beside EIGRP on many routers, some in another AS: OSPF carries
    // routes one passed in from EIGRP to others, whose tables hold them so.
    if (eigrp && pick(4) == 0)
        for (int i = 0; i < d.routers; ++i)
            if (d.runs.contains(i) && !d.ospf.contains(i) && pick(2) == 0) {
                d.ospf << i;
                if (pick(3) == 0)
                    d.runs[i] = 20;
            }
    // Secondary addresses on most meshes, drawn apart so that the rest stays
    // as it was: another subnet of 10.0.0.0, another major network, a second
    // subnet on the LAN port, or a link's own subnet on another port.
    std::mt19937 seconds(unsigned(d.routers * 71 + int(d.links.size())));
    const bool secondaries = seconds() % 3u != 0;
    for (int i = 0; secondaries && i < d.routers; ++i) {
        static const char* ports[] = {"S0/0", "S0/1", "F0/0", "F0/1"};
        switch (seconds() % 8u) {
        case 0: d.secondaries.push_back({i, ports[seconds() % 4u], QStringLiteral("10.%1.0.1").arg(200 + i), "255.255.255.0"}); break;
        case 1: d.secondaries.push_back({i, ports[seconds() % 4u], QStringLiteral("172.30.%1.1").arg(i), "255.255.255.0"}); break;
        case 2: d.secondaries.push_back({i, "F0/1", QStringLiteral("192.168.%1.129").arg(100 + i), "255.255.255.128"}); break;
        case 3: // a link's subnet on another port
            if (!d.links.empty())
                d.secondaries.push_back({i, ports[seconds() % 4u],
                                         QStringLiteral("10.0.%1.%2").arg(seconds() % unsigned(d.links.size())).arg(50 + i),
                                         "255.255.255.0"});
            break;
        default: break;
        }
    }
    if (seconds() % 4u == 0)
        d.misKeyed << int(seconds() % unsigned(d.routers));
    // A second EIGRP process typed with a statement of a network the router
    // has no port in, some holding a route in it.
    if (eigrp && seconds() % 3u == 0)
        d.quietEigrp.push_back({int(seconds() % unsigned(d.routers)), 60, seconds() % 3u ? "172.31.0.0" : "172.16.0.0"});
    // Serial links through frame-relay switches, drawn apart so that the
    // rest of the meshes stays as it was.
    std::mt19937 frames(unsigned(d.routers * 131 + int(d.links.size())));
    if (frames() % 3u == 0)
        kvtest::addFrameLinks(d, frames);
    kvtest::addRefusingLinks(d, frames);
    // Address translation on a few ports, drawn apart as well.
    std::mt19937 nat(unsigned(d.routers * 173 + int(d.links.size()) * 3 + 1));
    kvtest::addNatPorts(d, nat);
    // Frame relay straight between two routers on a few serial links.
    kvtest::addStraightFrames(d);
    // Under RIP, a border router on the shared switch whose OSPF hands RIP's
    // routes on into it, the other routers there running OSPF alone or
    // nothing; drawn apart as well.
    std::mt19937 lan(unsigned(d.routers * 211 + int(d.links.size()) * 7 + 3));
    if (!eigrp && !d.segment.isEmpty() && lan() % 2u == 0) {
        const int border = d.segment[int(lan() % unsigned(d.segment.size()))];
        d.runs[border] = usual;
        if (!d.ospf.contains(border))
            d.ospf << border;
        for (int i : d.segment)
            if (i != border) {
                d.runs.remove(i);
                d.otherDv.removeAll(i);
                if (lan() % 3u != 0 && !d.ospf.contains(i))
                    d.ospf << i;
            }
    }
    // Under EIGRP, a second process of another AS (a lower one too) on a few
    // routers, over the links or the LANs only, some ports passive for it;
    // drawn apart as well.
    std::mt19937 twoAs(unsigned(d.routers * 191 + int(d.links.size()) * 5 + 2));
    for (auto it = d.runs.cbegin(); eigrp && twoAs() % 2u == 0 && it != d.runs.cend(); ++it)
        if (twoAs() % 3u == 0) {
            d.secondEigrp[it.key()] = twoAs() % 3u == 0 ? 7 : it.value() == 10 ? 20 : 10;
            if (twoAs() % 3u == 0)
                d.secondEigrpLanOnly << it.key();
            if (twoAs() % 3u == 0)
                d.passiveSecond << std::pair{it.key(), ports[twoAs() % 4u]};
        }
    // Hosts on the switches cabled and not yet addressed, or shut, as a lab
    // is typed; drawn apart as well.
    std::mt19937 typing(unsigned(d.routers * 223 + int(d.links.size()) * 11 + 4));
    for (auto it = d.switched.cbegin(); it != d.switched.cend(); ++it) {
        if (it.value() != 0 && typing() % 3u == 0)
            d.switchedBareHost << it.key();
        if (it.value() != 0 && typing() % 5u == 0)
            d.switchedHostShut << it.key();
    }
    d.segmentBareHost = d.segmentHosts > 0 && typing() % 3u == 0;
    return d;
}

TEST_F(DistanceVectorFloodTest, RandomMeshesLeaveTheSame)
{
    std::mt19937 random(20261229);
    int taken = 0;
    for (int round = 0; round < 80; ++round) {
        SCOPED_TRACE(round);
        const Description d = randomMesh(random);
        compareSessions([&](bool replay) { return session(d, replay); }, "dv-");
        if (HasFailure())
            return;
        taken += admitted(d.protocol) ? 1 : 0;
    }
    // The meshes are built to be what the replay takes: most of them must be.
    EXPECT_GE(taken, 50);
}

// IGRP's refresh: the grid and labs as the other protocols have them, two AS
// and a router without statements splitting a grid, passive ports (an update
// emptied as it leaves is not sent), a route heard again handed on down a
// line, loopbacks' networks advertised as classful networks, and consoles
// reading its debug output.
TEST_F(DistanceVectorFloodTest, IgrpLeavesTheSame)
{
    const auto igrp = kv::RoutingProtocol::Igrp;
    Description plain = grid(3, 4, igrp, 10);
    plain.loopbacks << 5 << 11;
    plain.lans << 3;
    plain.statics.push_back({6, QStringLiteral("10.0.0.2")});
    plain.staticDefaults.push_back({2, QStringLiteral("10.0.0.5")});
    expectSameBothWays(plain, true);
    expectSameBothWays(lab(igrp, 10, true), true);
    Description loops = grid(3, 3, igrp, 10);
    loops.loopbacks << 0 << 4 << 8;
    loops.wideStatements << 4 << 8 << 6;
    loops.lans << 8;
    loops.passive = {{4, "S0/0"}};
    loops.debugIgrp = {{4, 3}};
    expectSameBothWays(loops, true);
    // Default networks: a loopback's, a LAN's, a link's and one learned from afar.
    loops.defaultNetworks = {{4, QStringLiteral("192.168.4.0")}, {8, QStringLiteral("172.16.8.0")},
                             {0, QStringLiteral("10.0.0.0")}, {2, QStringLiteral("192.168.8.0")},
                             {6, QStringLiteral("10.0.1.0")}};
    expectSameBothWays(loops, true);
    Description line = lab(igrp, 10, false);
    line.loopbacks.clear();
    line.wideStatements = {0};
    expectSameBothWays(line, true);

    Description mixed = grid(3, 3, igrp, 10);
    mixed.runs[4] = mixed.runs[5] = 20;
    mixed.runs.remove(7);
    mixed.noStatements << 2;
    mixed.hosts << 2;
    mixed.hostShut << 2;
    mixed.passive = {{0, "S0/0"}, {4, "F0/0"}, {1, "F0/1"}};
    mixed.lans << 1;
    mixed.shutPorts.push_back({6, "S0/0"});
    expectSameBothWays(mixed, true);

    Description debugged = lab(igrp, 10, true);
    debugged.debugIgrp = {{0, 1}, {1, 2}, {2, 3}};
    debugged.passive = {{2, "F0/0"}};
    expectSameBothWays(debugged, true);
}

// IGRP beside RIP and EIGRP on one router: the router hands an IGRP update
// to RIP, then to EIGRP, before IGRP. The first installs it and hands it on
// by its own ports; each after it hands on what it finds held as it came,
// IGRP (and RIP, handed it second) leaving out what its own timer tells. In
// a grid's middle, where the other processes cover the links, the LANs too
// or only them, with ports passive for one process or the other; OSPF beside
// IGRP where nothing reaches a port IGRP covers only ages the table.
TEST_F(DistanceVectorFloodTest, IgrpBesideOtherProtocolsLeavesTheSame)
{
    const auto igrp = kv::RoutingProtocol::Igrp;
    Description g = grid(3, 3, igrp, 10);
    g.otherDv << 4 << 2 << 7;
    g.otherDvLanOnly << 7;
    g.otherDvWide << 2;
    g.eigrpBeside = {{4, 0}, {1, 2}, {5, 1}, {7, 0}};
    g.loopbacks << 4 << 8;
    g.wideStatements << 4 << 1;
    g.lans << 0 << 2;
    g.passive = {{1, "S0/0"}};
    g.otherPassive = {{4, "F0/0"}};
    SCOPED_TRACE("grid");
    expectSameBothWays(g, true);
    // R4's RIP originates its static default: no IGRP update carries it.
    Description originating = g;
    originating.staticDefaults << std::pair{4, QStringLiteral("10.0.3.1")};
    originating.defaultOriginate << 4;
    expectSameBothWays(originating, true);
    // Half typed: R4's IGRP covers none of its links yet, OSPF beside it.
    Description typing = g;
    typing.lanOnly << 4;
    typing.wideStatements.removeAll(4);
    typing.ospf << 4;
    expectSameBothWays(typing, true);
    // IGRP on the serial links, EIGRP on the LAN and the triangle's Ethernet link.
    Description lab3 = lab(igrp, 10, true);
    lab3.wideStatements.clear();
    lab3.eigrpBeside = {{0, 2}, {1, 1}, {2, 2}};
    lab3.passive = {{2, "F0/0"}};
    SCOPED_TRACE("lab");
    expectSameBothWays(lab3, true);
    // OSPF beside IGRP, where IGRP hears updates: the exchange runs.
    Description ospf = grid(3, 3, igrp, 10);
    ospf.ospf << 4;
    expectSameBothWays(ospf, false);
}

// A second IGRP process of another AS on one router takes each update after
// the first and hands on what it finds held as it came (unless its own timer
// tells it), and advertises after the first, the other AS's routes marked as
// passed in by the router. As a lab joins two AS at one router, with ports
// passive for one process or the other; in a grid's middle, one of a lower
// AS than the router's first, beside RIP and EIGRP.
TEST_F(DistanceVectorFloodTest, ASecondIgrpProcessLeavesTheSame)
{
    const auto igrp = kv::RoutingProtocol::Igrp;
    Description line = lab(igrp, 10, false);
    line.runs[2] = 20;
    line.secondIgrp[1] = 20;
    expectSameBothWays(line, true);
    line.passive = {{1, "S0/0"}};
    line.passiveSecond = {{1, "S0/1"}, {1, "F0/1"}};
    expectSameBothWays(line, true);
    Description g = grid(3, 3, igrp, 10);
    g.runs[2] = g.runs[5] = g.runs[8] = 20;
    g.secondIgrp = {{1, 20}, {4, 20}, {7, 5}};
    g.loopbacks << 4 << 8;
    g.otherDv << 4;
    g.eigrpBeside = {{7, 2}};
    g.passiveSecond = {{4, "F0/0"}};
    expectSameBothWays(g, true);
    // Three AS in a line, joined at R1 and R3: what R1 passed from AS 10
    // into AS 20, R3 passes on into AS 30, marked by both.
    Description chain = grid(1, 5, igrp, 20);
    chain.runs[0] = 10;
    chain.runs[4] = 30;
    chain.secondIgrp = {{1, 10}, {3, 30}};
    chain.loopbacks << 0 << 4;
    chain.statics.push_back({0, QStringLiteral("10.0.0.2")});
    expectSameBothWays(chain, true);
    // Consoles reading both processes' debug output.
    g.debugIgrp = {{4, 3}, {7, 1}, {1, 2}};
    expectSameBothWays(g, true);
}

// The same meshes under IGRP: what it runs beside is left where the router
// does not run IGRP, as is what only RIP or EIGRP reads.
Description asIgrp(Description d)
{
    d.protocol = kv::RoutingProtocol::Igrp;
    for (auto it = d.runs.begin(); it != d.runs.end(); ++it)
        it.value() = it.value() == 20 || it.value() == 3 - 1 ? 20 : 10;
    // Beside IGRP, drawn apart so that the meshes stay as they are: RIP,
    // OSPF or IS-IS on a few of its routers, EIGRP on others.
    std::mt19937 beside(unsigned(d.routers * 13 + int(d.links.size())));
    const auto alone = [&d](QList<int>& list, std::mt19937* keep) {
        list.removeIf([&d, keep](int i) { return d.runs.contains(i) && !(keep && (*keep)() % 3u == 0); });
    };
    alone(d.ospf, &beside);
    alone(d.isis, &beside);
    alone(d.otherDv, &beside);
    alone(d.igrp, nullptr);
    for (auto it = d.runs.cbegin(); it != d.runs.cend(); ++it)
        if (beside() % 4u == 0)
            d.eigrpBeside[it.key()] = int(beside() % 3u);
    // On half the meshes a second IGRP process on a few of its routers, of
    // a higher AS or a lower one (which then takes each update first), some
    // ports passive for it.
    static const char* ports[] = {"S0/0", "S0/1", "F0/0", "F0/1"};
    d.passiveSecond.clear();
    const bool seconds = beside() % 2u == 0;
    for (auto it = d.runs.cbegin(); seconds && it != d.runs.cend(); ++it)
        if (beside() % 4u == 0) {
            d.secondIgrp[it.key()] = beside() % 3u == 0 ? 5 : it.value() == 10 ? 20 : 10;
            if (beside() % 3u == 0)
                d.passiveSecond << std::pair{it.key(), ports[beside() % 4u]};
        }
    d.extraEigrp.clear();
    d.secondEigrp.clear();
    d.secondEigrpLanOnly.clear();
    d.summaryAddresses.clear();
    // RIP beside IGRP may originate a default route.
    d.defaultOriginate.removeIf([&d](int i) { return !d.otherDv.contains(i); });
    for (int i : d.debugRip + d.debugEvents)
        d.debugIgrp[i] = (d.debugRip.contains(i) ? 2 : 0) | (d.debugEvents.contains(i) ? 1 : 0);
    d.debugRip.clear();
    d.debugEvents.clear();
    // Default networks drawn apart, so that the meshes stay as they are.
    std::mt19937 defaults(unsigned(d.routers * 7 + int(d.links.size())));
    static const char* networks[] = {"10.0.0.0", "10.0.1.0", "172.16.1.0", "192.168.2.0", "192.168.101.0", "172.30.0.0"};
    while (defaults() % 3u == 0)
        d.defaultNetworks.push_back({int(defaults() % unsigned(d.routers)), QString::fromLatin1(networks[defaults() % 6u])});
    return d;
}

TEST_F(DistanceVectorFloodTest, RandomIgrpMeshesLeaveTheSame)
{
    std::mt19937 random(20261230);
    int taken = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const Description d = asIgrp(randomMesh(random));
        compareSessions([&](bool replay) { return session(d, replay); }, "dv-");
        if (HasFailure())
            return;
        taken += admitted(d.protocol) ? 1 : 0;
    }
    EXPECT_GE(taken, 20);
}

// RIP of both versions and EIGRP across frame-relay switches, R - FS - R as
// a lab cables them: the update follows the PVC of the port's first DLCI
// through the switch's checks. Each case leaves one step of the lab undone
// or wrong, or the far router's port shut, passive or without its address,
// or puts an end's address on a sub-interface.
TEST_F(DistanceVectorFloodTest, FrameRelaySwitchesLeaveTheSame)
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
    cases.push_back({{5}, {}, {{4, "S0/1"}, {3, "S0/0"}}});
    cases.push_back({{5}, {}, {}, {{4, "S0/1"}}});
    cases.push_back({{5}, {}, {}, {{3, "S0/0"}}});
    cases.push_back({{5, Frame::WrongDlci}, {{4, "S0/1"}}});
    // Point-to-point sub-interfaces at either end or both, as a lab with
    // `interface serial 0/0.102 point-to-point` has them.
    cases.push_back({{5, Frame::None, true, false}});
    cases.push_back({{5, Frame::None, false, true}});
    cases.push_back({{5, Frame::None, true, true}, {}, {{4, "S0/1"}}});
    cases.push_back({{5, Frame::WrongDlci, true, true}});
    cases.push_back({{5, Frame::None, false, true}, {{4, "S0/1"}}});
    for (const auto& [protocol, kind] : {std::pair{kv::RoutingProtocol::Rip, 1}, std::pair{kv::RoutingProtocol::Rip, 2},
                                         std::pair{kv::RoutingProtocol::Eigrp, 10}})
        for (const Case& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3%4")
                             .arg(kind)
                             .arg(int(c.frame.fault))
                             .arg(c.frame.subAtA)
                             .arg(c.frame.subAtB)
                             .toStdString());
            Description d = grid(3, 3, protocol, kind);
            d.frameLinks = {c.frame, {10}};
            d.shutPorts = c.shut;
            d.passive = c.passive;
            d.bare = c.bare;
            d.hosts << 2;
            expectSameBothWays(d, true);
        }
}

// A serial link that refuses what crosses it, as a lab has it while typed
// (the fixture's serial link changes), and frame relay on a cable straight
// between two routers. The update is refused before it leaves or where it
// arrives, with the exchange's texts, or crosses as by any cable.
TEST_F(DistanceVectorFloodTest, SerialLinksThatRefuseLeaveTheSame)
{
    const auto changes = kvtest::serialAndStraightFrameChanges();
    for (const auto& [protocol, kind] : {std::pair{kv::RoutingProtocol::Rip, 2}, std::pair{kv::RoutingProtocol::Eigrp, 10},
                                         std::pair{kv::RoutingProtocol::Igrp, 10}})
        for (const auto& [name, change] : changes) {
            SCOPED_TRACE(name);
            protocol_ = protocol;
            const Description d = grid(3, 3, protocol, kind);
            compareSessions([&, change = change](bool replay) { return changedLinkSession(d, 3, change, replay); }, "dv-");
            EXPECT_TRUE(admitted(protocol));
        }
}

// A border router's ports typed for address translation, inside and
// outside: updates cross them as any other port.
TEST_F(DistanceVectorFloodTest, TranslatedPortsLeaveTheSame)
{
    for (const auto& [protocol, kind] : {std::pair{kv::RoutingProtocol::Rip, 1}, std::pair{kv::RoutingProtocol::Eigrp, 10},
                                         std::pair{kv::RoutingProtocol::Igrp, 10}}) {
        SCOPED_TRACE(int(protocol));
        Description d = grid(3, 3, protocol, kind);
        d.lans << 4;
        d.natPorts = {{4, "S0/0", false}, {4, "F0/0", true}, {4, "F0/1", true}, {5, "S0/1", true}};
        expectSameBothWays(d, true);
    }
}

// Two EIGRP AS meet at a router that runs a process of each: each takes
// only its own AS's updates and hands them on by its own ports, and each
// advertises in turn, the other AS's routes it covers marked as passed in
// by the router. As a lab joins two AS, the second process over the links
// or over its LANs only, ports passive for either; in a grid's middle, one
// of a lower AS than the router's first, and one without statements first;
// three AS in a line.
TEST_F(DistanceVectorFloodTest, ASecondEigrpProcessLeavesTheSame)
{
    const auto eigrp = kv::RoutingProtocol::Eigrp;
    Description line = lab(eigrp, 10, false);
    line.runs[2] = 20;
    line.secondEigrp[1] = 20;
    expectSameBothWays(line, true);
    line.passive = {{1, "S0/0"}};
    line.passiveSecond = {{1, "S0/1"}, {1, "F0/1"}};
    expectSameBothWays(line, true);
    // The second over R1's LAN alone, where no neighbour runs it.
    Description lanOnly = lab(eigrp, 10, true);
    lanOnly.secondEigrp[1] = 20;
    lanOnly.secondEigrpLanOnly << 1;
    lanOnly.noAutoSummary.clear();
    expectSameBothWays(lanOnly, true);
    Description g = grid(3, 3, eigrp, 10);
    g.runs[2] = g.runs[5] = g.runs[8] = 20;
    g.secondEigrp = {{1, 20}, {4, 20}, {7, 5}};
    g.secondEigrpLanOnly << 7;
    g.loopbacks << 4 << 8;
    g.lans << 7;
    g.passiveSecond = {{4, "F0/0"}};
    expectSameBothWays(g, true);
    // Summary addresses of either AS on a router of both, each summarising
    // its own process's updates alone: AS 20's on the ports towards AS 10
    // too, which AS 10's updates leave unsummarised.
    for (Description* d : {&line, &g}) {
        Description summarised = *d;
        summarised.summaryAddresses = {{1, "S0/0", 20, "192.168.0.0 255.255.0.0"},
                                       {1, "S0/1", 20, "192.168.0.0 255.255.0.0"},
                                       {1, "S0/1", 10, "10.0.0.0 255.0.0.0"}};
        if (d == &g)
            summarised.summaryAddresses += {{4, "S0/1", 5, "192.168.0.0 255.255.0.0"},
                                            {4, "F0/1", 20, "10.0.0.0 255.255.0.0"}};
        expectSameBothWays(summarised, true);
    }
    // A process without statements first takes nothing: the second is the router's own.
    Description first = grid(3, 3, eigrp, 10);
    first.extraEigrp << std::pair{4, 5};
    expectSameBothWays(first, true);
    // Three AS in a line, joined at R1 and R3: what R1 passed from AS 10
    // into AS 20, R3 passes on into AS 30, marked by both.
    Description chain = grid(1, 5, eigrp, 20);
    chain.runs[0] = 10;
    chain.runs[4] = 30;
    chain.secondEigrp = {{1, 10}, {3, 30}};
    chain.loopbacks << 0 << 4;
    chain.statics.push_back({0, QStringLiteral("10.0.0.2")});
    expectSameBothWays(chain, true);
}

// OSPF's copy of RIP's routes over a serial link that refuses it, as a
// half-typed lab has it (the fixture's serial link changes, and frame relay
// straight between the two routers): refused before it leaves, or thrown
// back by a far end clocking without its rate, it leaves its texts as the
// router's errors, the last refusal standing, as RIP's own update over the
// link leaves them as the network's.
TEST_F(DistanceVectorFloodTest, OspfCopiesOverRefusingSerialLinksLeaveTheSame)
{
    const auto rip = kv::RoutingProtocol::Rip;
    Description line = ripOspfLine();
    const auto changes = kvtest::serialAndStraightFrameChanges();
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        protocol_ = rip;
        compareSessions([&, change = change](bool replay) { return changedLinkSession(line, 2, change, replay); },
                        "dv-ospf-refused-");
        EXPECT_TRUE(admitted(rip));
    }
}

// What the replay leaves to the exchange still ends the same, since the
// exchange runs: a third EIGRP process with statements, a second beside
// RIP, IS-IS beside RIP, and a third IGRP process keep the replay out.
TEST_F(DistanceVectorFloodTest, NetworksOutsideTheReplayRunTheExchange)
{
    build(grid(3, 3, kv::RoutingProtocol::Eigrp, 10), true);
    for (kv::Router2600* router : routers)
        router->removeProtocolRoutes(kv::RoutingProtocol::Eigrp);
    EXPECT_TRUE(kv::DistanceVectorFlood(*network, kv::RoutingProtocol::Eigrp).admits());
    EXPECT_FALSE(kv::DistanceVectorFlood(*network, kv::RoutingProtocol::Ospf).admits());
    for (int as : {20, 30}) {
        r(4).addEigrpProtocol(std::make_unique<kv::EigrpProtocol>(&r(4), as));
        r(4).findEigrpProtocol(as)->addNetworkStatement(QStringLiteral("10.0.0.0"), {ip("10.0.0.0"), std::nullopt, 0});
    }
    EXPECT_FALSE(kv::DistanceVectorFlood(*network, kv::RoutingProtocol::Eigrp).admits());
    Description beside = grid(3, 3, kv::RoutingProtocol::Eigrp, 10);
    beside.secondEigrp[4] = 20;
    beside.otherDv << 4;
    expectSameBothWays(beside, false);

    build(grid(3, 3, kv::RoutingProtocol::Rip, 1), true);
    for (kv::Router2600* router : routers)
        router->removeProtocolRoutes(kv::RoutingProtocol::Rip);
    EXPECT_TRUE(kv::DistanceVectorFlood(*network, kv::RoutingProtocol::Rip).admits());
    r(4).getIsisProtocol();
    r(4).getRunningConfig()->putBoolean(kv::Node::IS_ISIS_RUNNING, true);
    EXPECT_FALSE(kv::DistanceVectorFlood(*network, kv::RoutingProtocol::Rip).admits());

    // A third IGRP process on one router.
    Description third = grid(3, 3, kv::RoutingProtocol::Igrp, 10);
    third.secondIgrp[4] = 20;
    third.igrp << 4;
    expectSameBothWays(third, false);
}

}  // namespace
