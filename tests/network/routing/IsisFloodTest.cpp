// A network-wide IS-IS refresh run as the compact replay leaves exactly what
// the update exchange leaves: every table entry with its level, sender and
// ports, the sender records, the link-state databases, the errors and the
// packet events, after loading, over simulated time, and after a port is
// enabled, shut and opened again. Each case builds one network twice from the
// same description, once with the replay off.
#include "network/routing/EigrpProtocol.h"
#include "network/routing/FloodFixture.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/IsisFlood.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RoutingClock.h"
#include "network/device/DebugListener.h"
#include "network/device/Host.h"
#include "network/port/SerialInterface.h"
#include "network/switch/Switch2950.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <random>

using kvtest::ip;

namespace {

// What one test network is made of; the same description builds the same network.
struct Description : kvtest::FloodLayout {
    struct Isis {
        int level = kv::IsisProtocol::UNASSIGNED;
        QList<int> areas{49};            // one NET each, the same system id; none: one added and removed
        QStringList quiet;               // addressed ports left without IS-IS
    };
    QMap<int, Isis> isis;  // the loopbacks run IS-IS where their router does
    QList<std::pair<int, int>> switched;  // two routers whose F0/0 meet at a switch
    // Routers whose F0/1 meet at a switch (a 3550 where `l3`) with a host on it.
    struct SwitchLan {
        QList<int> routers;
        bool l3 = false;
    };
    QList<SwitchLan> switchLans;
    QList<int> rip;                     // routers that run RIP on 10.0.0.0 as well
    // Routers that run another protocol beside IS-IS, on one statement (none: typed before its `network`).
    struct Beside {
        kv::RoutingProtocol protocol = kv::RoutingProtocol::Rip;
        QString statement;  // or several, between commas
    };
    QMap<int, QList<Beside>> beside;
    QList<std::pair<int, const char*>> ospfPassive;  // ports passive for the OSPF process beside
    QList<std::pair<int, const char*>> besidePassive;  // ports passive for the first RIP, EIGRP or IGRP process beside
    QList<std::pair<int, int>> eleven;  // the links between these routers in 11.0.0.0, not 10.0.0.0
    // Half-typed ports: up without an address, a clocking end without a clock
    // rate, PPP framing at one end only.
    QList<std::pair<int, const char*>> bare;
    QList<std::pair<int, const char*>> unclocked;
    QList<std::pair<int, const char*>> ppp;
    QList<int> debugged;  // routers with IS-IS debugging on and a listener
    QList<int> idle;      // routers with a NET and no port in IS-IS yet
    QList<int> stopped;   // routers whose IS-IS stops running, its process kept
};

struct DebugLines : kv::DebugListener {
    QStringList lines;
    void actionPerformed(const void*, const QString& text) override { lines << text; }
};

class IsisFloodTest : public kvtest::FloodTest {
protected:
    void TearDown() override
    {
        kv::IsisFlood::setEnabled(true);
        FloodTest::TearDown();
    }

    static kv::IsisProtocol& process(kv::Router& r) { return *dynamic_cast<kv::IsisProtocol*>(r.getIsisProtocol()); }

    // Builds the network as a file loads it, with the replay on or off.
    void build(const Description& d, bool replay)
    {
        kv::IsisFlood::setEnabled(replay);
        beginBuild(d);
        for (qsizetype n = 0; n < qsizetype(d.links.size()); ++n) {
            const auto& link = d.links[std::size_t(n)];
            if (!d.eleven.contains(std::pair{link.a, link.b}) && !d.eleven.contains(std::pair{link.b, link.a}))
                continue;
            up(*routers[link.a], link.pa, qPrintable(QStringLiteral("11.%1.0.1").arg(n)));
            up(*routers[link.b], link.pb, qPrintable(QStringLiteral("11.%1.0.2").arg(n)));
        }
        for (const auto& [a, b] : d.switched) {
            kv::Node& sw = *network->add(std::make_unique<kv::Switch2950>());
            cable(*routers[a], "F0/0", sw, "F0/1");
            cable(sw, "F0/2", *routers[b], "F0/0");
            up(*routers[a], "F0/0", qPrintable(QStringLiteral("10.250.%1.1").arg(a)));
            up(*routers[b], "F0/0", qPrintable(QStringLiteral("10.250.%1.2").arg(a)));
        }
        for (qsizetype n = 0; n < d.switchLans.size(); ++n) {
            const Description::SwitchLan& lan = d.switchLans[n];
            kv::Node& sw = *network->add(lan.l3 ? std::unique_ptr<kv::Node>(std::make_unique<kv::Switch3550>())
                                                : std::make_unique<kv::Switch2950>());
            for (qsizetype k = 0; k < lan.routers.size(); ++k) {
                kv::Router2600& r = *routers[lan.routers[k]];
                cable(r, "F0/1", sw, qPrintable(QStringLiteral("F0/%1").arg(k + 1)));
                up(r, "F0/1", qPrintable(QStringLiteral("10.251.%1.%2").arg(n).arg(k + 1)));
            }
            kv::Node& host = *network->add(std::make_unique<kv::Host>());
            cable(sw, "F0/9", host, "E0/0");
            up(host, "E0/0", qPrintable(QStringLiteral("10.251.%1.100").arg(n)));
        }
        addStubs(d);
        for (auto it = d.isis.cbegin(); it != d.isis.cend(); ++it) {
            kv::Router2600& r = *routers[it.key()];
            for (kv::NodeInterface* p : r.getInterfaces())
                if (p->getIPConfig().getIPAddress() && !it->quiet.contains(p->getName()) && !d.idle.contains(it.key()))
                    p->setIsisEnabled(true);
            for (int area : it->areas)
                process(r).addNET(kv::Address(0, 0, 0, area), kv::Address(0, 0, 0, it.key() + 1), kv::Address(0, 0, 0, 0));
            if (it->areas.isEmpty()) {
                process(r).addNET(kv::Address(0, 0, 0, 49), kv::Address(0, 0, 0, it.key() + 1), kv::Address(0, 0, 0, 0));
                process(r).removeNET(kv::Address(0, 0, 0, 49), kv::Address(0, 0, 0, 0));
            }
            process(r).setLevel(it->level);
            r.getRunningConfig()->putBoolean(kv::Node::IS_CLNS_ENABLED, true);
        }
        for (const auto& [i, name] : d.bare) {
            port(*routers[i], name)->getIPConfig().setIPAddress(std::nullopt, std::nullopt);
            routers[i]->notifyNetworkChanged(port(*routers[i], name));
        }
        for (const auto& [i, name] : d.unclocked)
            dynamic_cast<kv::SerialInterface*>(port(*routers[i], name))->setClockRate(0);
        for (const auto& [i, name] : d.ppp)
            dynamic_cast<kv::SerialInterface*>(port(*routers[i], name))
                ->setEncapsulationProtocol(QString(kv::SerialInterface::ENCAPSULATION_PPP));
        for (int i : d.rip) {
            routers[i]->getRipProtocol()->addNetworkStatement(QStringLiteral("10.0.0.0"), {ip("10.0.0.0"), std::nullopt, 0});
            routers[i]->getRunningConfig()->putBoolean(kv::Node::IS_RIP_RUNNING, true);
        }
        for (auto it = d.beside.cbegin(); it != d.beside.cend(); ++it)
            for (const Description::Beside& other : *it)
                runBeside(*routers[it.key()], other);
        for (const auto& [i, name] : d.ospfPassive)
            port(*routers[i], name)->setPassive(routers[i]->getOspfProtocols().begin()->second.get(), true);
        for (const auto& [i, name] : d.besidePassive) {
            kv::Router2600& r = *routers[i];
            const kv::RoutingProtocol first = d.beside.value(i).front().protocol;
            port(r, name)->setPassive(first == kv::RoutingProtocol::Rip     ? r.getRipProtocol()
                                      : first == kv::RoutingProtocol::Eigrp ? r.findEigrpProtocol(10)
                                                                            : r.findIgrpProtocol(20),
                                      true);
        }
        debugLines.clear();
        for (int i : d.debugged) {
            auto& lines = debugLines[routers[i]];
            lines = std::make_unique<DebugLines>();
            process(*routers[i]).addDebugListener(lines.get());
            process(*routers[i]).setUpdatePacketDebugRunning(true);
            process(*routers[i]).setSpfEventDebugRunning(true);
        }
        endBuild(d);
        for (int i : d.stopped)
            routers[i]->getRunningConfig()->putBoolean(kv::Node::IS_ISIS_RUNNING, false);
    }

    std::map<const kv::Router*, std::unique_ptr<DebugLines>> debugLines;

    static void runBeside(kv::Router2600& r, const Description::Beside& other)
    {
        kv::IPProtocol* process = nullptr;
        switch (other.protocol) {
        case kv::RoutingProtocol::Rip:
            r.setRipRunning(true);
            process = r.getRipProtocol();
            break;
        case kv::RoutingProtocol::Eigrp:
            r.addEigrpProtocol(std::make_unique<kv::EigrpProtocol>(&r, 10));
            r.setEigrpRunning(true);
            process = r.findEigrpProtocol(10);
            break;
        case kv::RoutingProtocol::Igrp:
            r.addIgrpProtocol(std::make_unique<kv::IgrpProtocol>(&r, 20));
            r.setIgrpRunning(true);
            process = r.findIgrpProtocol(20);
            break;
        case kv::RoutingProtocol::Ospf: {
            // Each statement a network, its wildcard and its area, between spaces.
            auto ospf = std::make_unique<kv::OspfProtocol>(&r, 1);
            for (const QString& statement : other.statement.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                const QStringList words = statement.split(QLatin1Char(' '));
                const kv::OspfNetwork n{ip(qPrintable(words[0])), ip(qPrintable(words[1])), words[2].toLongLong()};
                ospf->addNetworkStatement(n.getKey(), {n.networkNumber, n.wildcardMask, n.areaNumber});
            }
            r.addOspfProtocol(std::move(ospf));
            r.getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
            return;
        }
        default:
            FAIL() << "no such protocol beside IS-IS";
        }
        for (const QString& statement : other.statement.split(QLatin1Char(','), Qt::SkipEmptyParts))
            process->addNetworkStatement(statement, {ip(qPrintable(statement)), std::nullopt, 0});
    }

    // Tables, sender records, errors, link-state databases and events since the last call.
    QString dump()
    {
        const RouteColumns columns{
            [](const kv::IPRoute& route) { return QStringLiteral("l%1").arg(route.getIsisLevel()); },
            [](const kv::IPRoute& route) { return route.isSummary() ? QStringLiteral("summary") : QString(); }};
        return FloodTest::dump(columns, [this](kv::Router2600& r) {
            QString out;
            if (const auto it = debugLines.find(&r); it != debugLines.end()) {
                out += QStringLiteral("  debug ") + it->second->lines.join(QLatin1Char('|')) + QLatin1Char('\n');
                it->second->lines.clear();
            }
            if (auto* isis = dynamic_cast<kv::IsisProtocol*>(r.getRunningConfig()->getIsisProtocol())) {
                out += QStringLiteral("  senders ") + QStringList(isis->getSenders().keys()).join(QLatin1Char(',')) + QLatin1Char('\n');
                for (auto it = isis->getLsaDb().cbegin(); it != isis->getLsaDb().cend(); ++it)
                    out += QStringLiteral("  lsp %1 %2 %3\n")
                               .arg(it.key(),
                                    it.value()->getNode()->getRunningConfig()->getString(kv::Node::HOSTNAME).value_or(QString()),
                                    it.value()->getName());
            }
            return out;
        });
    }

    // The states a student's session passes through: loaded, a minute on, an
    // addressed port of R0 enabled, a port of R1 shut and opened again.
    QStringList session(const Description& d, bool replay)
    {
        build(d, replay);
        QStringList states{dump()};
        time->advance(60 * 1000);
        states << dump();
        kv::Router2600& r0 = *routers[0];
        if (kv::NodeInterface* lan = port(r0, "F0/1"); lan->getIPConfig().getIPAddress() == std::nullopt) {
            up(r0, "F0/1", "172.17.0.1");
            states << dump();
        }
        port(r0, "F0/1")->setIsisEnabled(true);
        states << dump();
        shutAndReopen(*port(*routers[1], "S0/0"), states, [&] { return dump(); });
        return states;
    }

    // One router loses a learned route, as a table that was cleared: the
    // default route of the first router from `from` on that holds one, or
    // else the first learned route of router `from`.
    void loseALearnedRoute(int from)
    {
        const auto learned = [](const std::shared_ptr<kv::IPRoute>& route) {
            return route && route->isIsis() && route->getAdministrativeDistance() > 0;
        };
        const int n = int(routers.size());
        for (int k = 0; k < n; ++k) {
            kv::Config::RoutingTable& table = routers[(from + k) % n]->getRoutingTable();
            if (learned(table.value(QStringLiteral("0.0.0.0/0")))) {
                table.remove(QStringLiteral("0.0.0.0/0"));
                return;
            }
        }
        kv::Config::RoutingTable& table = routers[from % n]->getRoutingTable();
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            if (learned(*it)) {
                table.remove(it.key());
                return;
            }
    }

    void expectSameBothWays(const Description& d, bool admitted)
    {
        compareSessions([&](bool replay) { return session(d, replay); }, "isis-");
        EXPECT_EQ(kv::IsisFlood(*network).admits(), admitted);
    }
};

// rows x columns, S0/0 to the right, F0/0 down; every router runs IS-IS on every port.
Description grid(int rows, int columns)
{
    Description d;
    kvtest::addGridLinks(d, rows, columns);
    for (int i = 0; i < d.routers; ++i)
        d.isis[i] = {};
    return d;
}

TEST_F(IsisFloodTest, MeshesLeaveTheSame)
{
    expectSameBothWays(grid(3, 4), true);
    Description lans = grid(4, 4);
    lans.loopbacks << 5 << 15;
    lans.lans << 3;
    lans.statics.push_back({6, QStringLiteral("10.0.0.2")});
    expectSameBothWays(lans, true);
}

// A border router's ports typed for address translation: updates cross
// them as any other port.
TEST_F(IsisFloodTest, TranslatedPortsLeaveTheSame)
{
    Description d = grid(3, 3);
    d.natPorts = {{4, "S0/0", false}, {4, "F0/0", true}, {5, "S0/1", true}};
    expectSameBothWays(d, true);
}

// A torus (the grid's edges cabled round) of every kind of router, with a
// second NET at some: most deliveries there bring a database the receiver
// holds all of already, which it merges or skips alike.
TEST_F(IsisFloodTest, ToriLeaveTheSame)
{
    for (const auto& [rows, columns] : {std::pair{3, 4}, std::pair{4, 4}}) {
        SCOPED_TRACE(rows * columns);
        Description torus = grid(rows, columns);
        for (int row = 0; row < rows; ++row)
            torus.links.push_back({row * columns + columns - 1, "S0/0", row * columns, "S0/1"});
        for (int column = 0; column < columns; ++column)
            torus.links.push_back({(rows - 1) * columns + column, "F0/0", column, "F0/1"});
        torus.loopbacks << 5;
        torus.isis[2].areas = {49, 51};
        torus.isis[7].areas = {49, 51};
        expectSameBothWays(torus, true);
    }
}

// Levels and areas decide what each neighbour hears; a router without IS-IS in
// the middle, a port left out, a port shut at one end, and a second NET that
// sends every update twice.
TEST_F(IsisFloodTest, LevelsAreasAndGapsLeaveTheSame)
{
    Description levels = grid(3, 3);
    levels.isis[1].level = kv::IsisProtocol::L2;
    levels.isis[4].level = kv::IsisProtocol::L1;
    levels.isis[5].level = kv::IsisProtocol::L1;
    levels.isis[5].areas = {50};
    levels.isis[7].areas = {50};
    expectSameBothWays(levels, true);

    Description gaps = grid(3, 3);
    gaps.isis.remove(4);
    gaps.isis[2].quiet << QStringLiteral("F0/0");
    gaps.shutPorts.push_back({6, "S0/0"});
    gaps.isis[8].areas = {49, 51};
    expectSameBothWays(gaps, true);

    // A router that runs IS-IS without a NET sends nothing but hears its
    // neighbours; two routers that meet at a switch exchange nothing there.
    Description quiet = grid(2, 3);
    quiet.isis[1].areas = {};
    quiet.switched.push_back({3, 5});
    quiet.lans << 2;
    expectSameBothWays(quiet, true);
}

// Random meshes of 3 to 12 routers: some without IS-IS (some of those on RIP
// or EIGRP, over links in their own network), levels, two areas, a second
// NET, LANs, loopbacks, static routes, ports left out and shut, and RIP,
// EIGRP or IGRP beside IS-IS on some routers, on no port, the other side's
// links, or more.
Description randomMesh(std::mt19937& random)
{
    Description d;
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    kvtest::addRandomLinks(d, random, [&](int a, int b) {
        if (pick(4) != 0)
            return false;
        d.switched.push_back({a, b});
        return true;
    });
    static const int levels[] = {kv::IsisProtocol::UNASSIGNED, kv::IsisProtocol::UNASSIGNED, kv::IsisProtocol::L1,
                                 kv::IsisProtocol::L2, kv::IsisProtocol::L1L2};
    for (int i = 0; i < d.routers; ++i) {
        if (pick(6) == 0) {
            // No IS-IS here; RIP or EIGRP perhaps, over links in their own network.
            if (pick(2) == 0) {
                // Its LAN, if any, is learned at the boundary under that protocol.
                const bool lan = pick(2) == 0;
                if (lan)
                    d.lans << i;
                d.beside[i] << Description::Beside{pick(2) ? kv::RoutingProtocol::Rip : kv::RoutingProtocol::Eigrp,
                                                   QString::fromLatin1(pick(3) ? "11.0.0.0" : "10.0.0.0")
                                                       + QString::fromLatin1(lan ? ",172.16.0.0" : "")};
            }
            continue;
        }
        Description::Isis isis;
        isis.level = levels[pick(5)];
        isis.areas = {pick(4) == 0 ? 50 : 49};
        if (pick(10) == 0)
            isis.areas << 51;
        else if (pick(15) == 0)
            isis.areas.clear();
        if (pick(8) == 0)
            isis.quiet << QString::fromLatin1(pick(2) ? "S0/0" : "F0/0");
        d.isis[i] = isis;
        if (pick(6) == 0)
            d.debugged << i;
        if (pick(12) == 0)
            d.idle << i;
        else if (pick(15) == 0)
            d.stopped << i;
        if (pick(3) == 0)
            d.lans << i;
        if (pick(3) == 0)
            d.loopbacks << i;
    }
    // Another protocol beside IS-IS, most often on no port yet (typed before
    // its `network`, or on the loopback alone), sometimes on the links or the LAN.
    static const kv::RoutingProtocol others[] = {kv::RoutingProtocol::Rip, kv::RoutingProtocol::Eigrp,
                                                 kv::RoutingProtocol::Igrp};
    static const char* const statements[] = {"", "", "", "192.168.0.0", "192.168.0.0", "172.31.0.0", "172.31.0.0",
                                             "11.0.0.0", "11.0.0.0", "11.0.0.0", "10.0.0.0", "172.16.0.0"};
    for (const auto& link : d.links)
        if ((!d.isis.contains(link.a) || !d.isis.contains(link.b)) && pick(2) == 0)
            d.eleven << std::pair{link.a, link.b};
    for (auto it = d.isis.cbegin(); it != d.isis.cend(); ++it)
        if (pick(4) == 0) {
            d.beside[it.key()] << Description::Beside{others[pick(3)], QString::fromLatin1(statements[pick(12)])};
            if (pick(4) == 0)
                d.beside[it.key()] << Description::Beside{kv::RoutingProtocol::Igrp, QString()};
        }
    if (!d.links.empty() && pick(2) == 0)
        d.statics << std::pair{d.links.front().a, QStringLiteral("10.0.0.2")};
    if (!d.links.empty() && pick(4) == 0)
        d.shutPorts << std::pair{d.links.back().b, d.links.back().pb};
    // A lab typed halfway: a port without its address, a clock rate or the
    // framing of the far end yet.
    if (!d.links.empty() && pick(3) == 0) {
        const auto& link = d.links[std::size_t(pick(int(d.links.size())))];
        d.bare << std::pair{pick(2) ? link.a : link.b, pick(2) ? link.pa : link.pb};
    }
    for (const auto& link : d.links) {
        if (link.pa[0] != 'S')
            continue;
        if (pick(8) == 0)
            d.unclocked << std::pair{link.a, link.pa};
        else if (pick(12) == 0)
            d.ppp << std::pair{pick(2) ? link.a : link.b, pick(2) ? link.pa : link.pb};
    }
    // Serial links through frame-relay switches, and others that refuse what crosses them.
    if (pick(2) == 0)
        kvtest::addFrameLinks(d, random);
    kvtest::addRefusingLinks(d, random);
    // Address translation on a few ports, drawn apart as well.
    std::mt19937 nat(unsigned(d.routers * 173 + int(d.links.size()) * 3 + 1));
    kvtest::addNatPorts(d, nat);
    // Frame relay straight between two routers on a few serial links.
    kvtest::addStraightFrames(d);
    return d;
}

TEST_F(IsisFloodTest, RandomMeshesLeaveTheSame)
{
    std::mt19937 random(20261228);
    int admitted = 0;
    int besideAdmitted = 0;  // with a process beside IS-IS on no port
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const Description d = randomMesh(random);
        const QStringList exchanged = session(d, false);
        const QStringList replayed = session(d, true);
        ASSERT_EQ(replayed, exchanged);
        admitted += kv::IsisFlood(*network).admits() ? 1 : 0;
        besideAdmitted += !d.beside.isEmpty() && kv::IsisFlood(*network).admits() ? 1 : 0;
    }
    // The meshes are built to be what the replay takes: most of them must be.
    EXPECT_GE(admitted, 40);
    EXPECT_GE(besideAdmitted, 20);
}

// Random meshes of two domains: IS-IS on most routers, OSPF alone on the
// rest over links of 11.0.0.0, and IS-IS routers cabled to them by such a
// link running OSPF on it as well (one area, 0 or another): the borders of a
// redistribution lab. Some IS-IS routers run OSPF on their IS-IS links too.
// Some OSPF ports are passive, some links half-typed, refusing or frame relay
// straight between their routers, and a border may keep an IGRP process
// beside.
TEST_F(IsisFloodTest, RandomMeshesWithOspfBordersLeaveTheSame)
{
    std::mt19937 random(20261231);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    int borders = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        Description d;
        kvtest::addRandomLinks(d, random);
        const QString area = QString::number(pick(4) == 0 ? 1 : 0);
        const QString eleven = QStringLiteral("11.0.0.0 0.255.255.255 ") + area;
        for (int i = 0; i < d.routers; ++i) {
            if (pick(3) != 0) {
                d.isis[i] = {};
                continue;
            }
            const QString lan = pick(2) ? QStringLiteral(",192.168.0.0 0.0.255.255 ") + area : QString();
            d.beside[i] = {{kv::RoutingProtocol::Ospf, eleven + lan}};
            if (pick(2) == 0)
                d.loopbacks << i;
        }
        for (const auto& link : d.links)
            if (!d.isis.contains(link.a) || !d.isis.contains(link.b))
                d.eleven << std::pair{link.a, link.b};
        // Some IS-IS routers run OSPF over their IS-IS links too, as a lab
        // moving from one to the other has them.
        for (auto it = d.isis.cbegin(); it != d.isis.cend(); ++it)
            if (pick(4) == 0)
                d.beside[it.key()] = {{kv::RoutingProtocol::Ospf, QStringLiteral("10.0.0.0 0.255.255.255 ") + area}};
        for (const auto& link : d.links)
            for (auto [border, peer] : {std::pair{link.a, link.b}, std::pair{link.b, link.a}})
                if (d.isis.contains(border) && !d.isis.contains(peer) && pick(4) != 0) {
                    const QString links = d.beside.contains(border) ? QStringLiteral(",10.0.0.0 0.255.255.255 ") + area : QString();
                    d.beside[border] = {{kv::RoutingProtocol::Ospf, eleven + links}};
                    if (pick(6) == 0)
                        d.beside[border] << Description::Beside{kv::RoutingProtocol::Igrp, QString()};
                    if (pick(4) == 0)
                        d.ospfPassive << std::pair{border, border == link.a ? link.pa : link.pb};
                }
        if (pick(2) == 0)
            d.lans << 0;
        if (!d.links.empty() && pick(3) == 0) {
            const auto& link = d.links[std::size_t(pick(int(d.links.size())))];
            d.bare << std::pair{pick(2) ? link.a : link.b, pick(2) ? link.pa : link.pb};
        }
        // Serial links that refuse what crosses them, and frame relay straight between two routers.
        kvtest::addRefusingLinks(d, random);
        kvtest::addStraightFrames(d);
        const QStringList exchanged = session(d, false);
        const QStringList replayed = session(d, true);
        ASSERT_EQ(replayed, exchanged);
        const bool border = std::any_of(d.isis.keyBegin(), d.isis.keyEnd(), [&d](int i) { return d.beside.contains(i); });
        borders += border && kv::IsisFlood(*network).admits() ? 1 : 0;
    }
    // Many of them must be taken with their borders.
    EXPECT_GE(borders, 12);
}

// The periodic updates of random meshes, converged and as a link goes down and
// comes back, leave what the exchange leaves, whether the shortcut takes them
// or not: area borders whose level-1 neighbours send the default route back,
// routers whose NET was taken away, and each feature of the meshes above; a
// route lost from a table between two periods is brought back by the exchange.
TEST_F(IsisFloodTest, RandomMeshesPeriodicUpdatesLeaveTheSame)
{
    std::mt19937 random(20261230);
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        const Description d = randomMesh(random);
        compareSessions(
            [&](bool replay) {
                build(d, replay);
                QStringList states;
                for (int i = 0; i < 4; ++i) {
                    time->advance(kv::IsisProtocol::UPDATE_TIME_INTERVAL);
                    states << dump();
                    if (i == 1)
                        loseALearnedRoute(round);
                }
                shutAndReopen(*port(*routers[1], "S0/0"), states, [&] { return dump(); });
                return states;
            },
            "isis-periodic-random-");
    }
}

// A refresh over tables and databases that still hold what it drops (no port
// walk dropped them first) leaves what the exchange leaves, time stamps
// included: a route that comes back is the same object where its table alone
// held it, a fresh one where a copy of the table shares it; a copy of a
// database keeps what it held; a route whose network went (R8's LAN shut) is
// gone; and a router that stops running IS-IS drops its routes and database.
TEST_F(IsisFloodTest, ARefreshOverHeldRoutesRenewsThemInPlace)
{
    Description d = grid(3, 3);
    d.lans = {8};
    kvtest::RenewalWatch watch{&kv::IPRoute::isIsis};
    kv::IsisLsaMap database;
    const auto session = [&](bool replay) {
        build(d, replay);
        QStringList states{dump()};
        watch.before(routers[0]->getRoutingTable(), routers[1]->getRoutingTable());
        database = process(*routers[1]).getLsaDb();
        const kv::IsisLsaMap databaseBefore = database;
        // Short of the first periodic update, which refreshes routes in place.
        time->advance(kv::IsisProtocol::UPDATE_TIME_INTERVAL / 4);
        network->requestIsisUpdates();
        states << dump() << watch.print(*watch.copy);
        EXPECT_EQ(watch.print(*watch.copy), watch.copyText);
        EXPECT_EQ(database, databaseBefore);
        watch.after(routers[0]->getRoutingTable(), routers[1]->getRoutingTable(), kv::RoutingClock::nowMillis());
        time->advance(5000);
        port(*routers[8], "F0/1")->setShutdown(true);
        network->requestIsisUpdates();
        states << dump();
        EXPECT_FALSE(routers[0]->getRoutingTable().contains(QStringLiteral("172.16.8.0/24")));
        time->advance(5000);
        routers[4]->getRunningConfig()->putBoolean(kv::Node::IS_ISIS_RUNNING, false);
        network->requestIsisUpdates();
        states << dump();
        EXPECT_TRUE(process(*routers[4]).getLsaDb().isEmpty());
        return states;
    };
    compareSessions(session, "isis-renew-");
    // The replay's session ran last.
    EXPECT_TRUE(kv::IsisFlood(*network).admits());
    watch.expectRenewed(QStringLiteral("172.16.8.0/24"));
    EXPECT_FALSE(database.isEmpty());
}

// Level-1-2 routers between two areas: each passes its area's routes on into
// level 2 and gives its level-1 neighbours a default route, which the other
// level-1-2 routers do not take.
TEST_F(IsisFloodTest, AreaBordersLeaveTheSame)
{
    Description border = grid(3, 3);
    border.isis[4].level = kv::IsisProtocol::L1L2;
    border.isis[1].level = kv::IsisProtocol::L1L2;
    border.isis[5].areas = {50};
    border.isis[5].level = kv::IsisProtocol::L2;
    border.isis[8].areas = {50};
    border.isis[8].level = kv::IsisProtocol::L1;
    border.isis[3].level = kv::IsisProtocol::L1;
    border.isis[0].level = kv::IsisProtocol::L1;
    // R7 has no neighbour in the other area, but level-2 routes from R4 when it advertises.
    border.isis[7].level = kv::IsisProtocol::L1L2;
    border.isis[6].level = kv::IsisProtocol::L1;
    expectSameBothWays(border, true);
}

// The 3 x 3 grid with R8 outside IS-IS, its links to R5 and R7 in 11.0.0.0
// and a loopback of its own, R0 with a LAN.
Description boundaryLab()
{
    Description lab = grid(3, 3);
    lab.isis.remove(8);
    lab.eleven = {{5, 8}, {7, 8}};
    lab.lans << 0;
    lab.loopbacks << 8;
    return lab;
}

// A two-protocol lab: R8 runs RIP alone over links in 11.0.0.0, and its
// IS-IS neighbours run RIP or EIGRP there beside IS-IS. Each of them takes
// IS-IS's updates first and hands them on to R8 in the IS-IS update, which R8
// cannot take (it runs no IS-IS): the routes stay at the boundary.
TEST_F(IsisFloodTest, ABoundaryHandsIsisUpdatesToTheOtherSide)
{
    Description lab = boundaryLab();
    lab.beside[8] = {{kv::RoutingProtocol::Rip, QStringLiteral("11.0.0.0,192.168.8.0")}};
    lab.beside[5] = {{kv::RoutingProtocol::Rip, QStringLiteral("11.0.0.0")}};
    lab.beside[7] = {{kv::RoutingProtocol::Eigrp, QStringLiteral("11.0.0.0")}, {kv::RoutingProtocol::Igrp, {}}};
    expectSameBothWays(lab, true);
    EXPECT_TRUE(routers[5]->getRoutingTable().contains(QStringLiteral("172.16.0.0/24")));
    EXPECT_FALSE(routers[8]->getRoutingTable().contains(QStringLiteral("172.16.0.0/24")));
    // R8's loopback stands in R5's table as RIP's, beside the IS-IS routes.
    EXPECT_TRUE(std::any_of(routers[5]->getRoutingTable().cbegin(), routers[5]->getRoutingTable().cend(),
                            [](const auto& route) { return route && route->isRIP(); }));
}

// A redistribution lab's border: R7 runs OSPF beside IS-IS on its link to
// R8, which runs OSPF alone. OSPF takes each IS-IS update first and hands
// what it took on to R8, which can take none of it and merges a database it
// holds already. A passive port, a neighbour without OSPF, a far port
// without its address, a second border and a border's LAN switch are typed
// the other ways.
TEST_F(IsisFloodTest, OspfBesideIsisAtABorderLeavesTheSame)
{
    Description lab = boundaryLab();
    const QString eleven = QStringLiteral("11.0.0.0 0.255.255.255 0");
    lab.beside[8] = {{kv::RoutingProtocol::Ospf, eleven + QStringLiteral(",192.168.8.0 0.0.0.255 0")}};
    lab.beside[7] = {{kv::RoutingProtocol::Ospf, eleven}};
    expectSameBothWays(lab, true);
    // R8's loopback reaches R7 by OSPF, and R0's LAN reaches R8 by OSPF's own updates.
    const auto& table7 = routers[7]->getRoutingTable();
    EXPECT_TRUE(std::any_of(table7.cbegin(), table7.cend(), [](const auto& route) { return route && route->isOspf(); }));
    EXPECT_TRUE(routers[8]->getRoutingTable().contains(QStringLiteral("172.16.0.0/24")));

    Description passive = lab;
    passive.ospfPassive << std::pair{7, "S0/0"};
    expectSameBothWays(passive, true);

    Description withoutOspf = lab;
    withoutOspf.beside.remove(8);
    expectSameBothWays(withoutOspf, true);

    // R8's port typed without its address refuses R7's copy: R7 keeps the
    // refusal as its errors.
    Description refusing = lab;
    refusing.bare << std::pair{8, "S0/1"};
    expectSameBothWays(refusing, true);

    // R2 a border too, its LAN switch of a host in OSPF: nothing goes there.
    // With R0 on that switch running OSPF as well, R2's copy would carry its
    // whole database to R0: the exchange runs.
    Description lan = lab;
    lan.switchLans << Description::SwitchLan{{2}};
    lan.beside[2] = {{kv::RoutingProtocol::Ospf, QStringLiteral("10.251.0.0 0.0.255.255 0")}};
    expectSameBothWays(lan, true);
    Description shared = lan;
    shared.switchLans = {Description::SwitchLan{{2, 0}}};
    shared.beside[0] = {{kv::RoutingProtocol::Ospf, QStringLiteral("10.251.0.0 0.0.255.255 0")}};
    expectSameBothWays(shared, false);

    // A second border, whose OSPF routes the other passed into OSPF stand
    // in its table, out of IS-IS's reach.
    Description twoBorders = lab;
    twoBorders.beside[5] = {{kv::RoutingProtocol::Ospf, eleven}};
    expectSameBothWays(twoBorders, true);
}

// A lab moving from OSPF to IS-IS, or the other way: OSPF beside IS-IS on
// routers of the IS-IS grid, over the same links. OSPF takes each IS-IS
// update first and hands what it took on to the OSPF routers beyond, IS-IS
// among them, whose own OSPF takes it first in turn; the copy carries the
// IS-IS database of the update it came from. Two neighbours, a line of
// three, the whole grid, a passive port, and copies refused on the way.
TEST_F(IsisFloodTest, OspfBesideIsisOnItsLinksLeavesTheSame)
{
    const QString all = QStringLiteral("10.0.0.0 0.255.255.255 0");
    const auto withOspf = [&](QList<int> routers) {
        Description d = grid(3, 3);
        d.lans << 0;
        for (int i : routers)
            d.beside[i] = {{kv::RoutingProtocol::Ospf, all}};
        return d;
    };
    expectSameBothWays(withOspf({4, 5}), true);
    expectSameBothWays(withOspf({3, 4, 5}), true);
    expectSameBothWays(withOspf({0, 1, 2, 3, 4, 5, 6, 7, 8}), true);
    Description passive = withOspf({3, 4, 5});
    passive.ospfPassive << std::pair{4, "S0/0"};
    expectSameBothWays(passive, true);
    // A lab being typed: the copy refused where it arrives (a port without
    // its address, one shut) or before it leaves (a sending port without
    // its address), IS-IS's own updates there refused alike; with R3's own
    // update refused at R6's shut port too, its errors end as whichever
    // refusal came last, the copy's or IS-IS's.
    using Ports = QList<std::pair<int, const char*>>;
    const std::vector<std::pair<Ports, Ports>> typing{  // ports without their address, ports shut
        {{{4, "S0/1"}}, {}},
        {{{4, "S0/1"}}, {{6, "F0/1"}}},
        {{}, {{5, "S0/1"}}},
        {{{3, "S0/0"}}, {}},
    };
    for (const auto& [bare, shut] : typing) {
        Description half = withOspf({3, 4, 5});
        half.bare = bare;
        half.shutPorts = shut;
        expectSameBothWays(half, true);
    }
    // R5's `router ospf 1` typed before its statements, beside R4's in the
    // backbone: the two share no area, and R5 hands R4 nothing.
    Description idle = withOspf({3, 4});
    idle.beside[5] = {{kv::RoutingProtocol::Ospf, QString()}};
    expectSameBothWays(idle, true);
}

// Serial links through a frame-relay switch, each way a PVC being typed
// stops the update (the switch's checks, the far port's, the DLCI), beside a
// sound PVC, and serial links that refuse what crosses them.
TEST_F(IsisFloodTest, FrameRelayAndRefusingSerialsLeaveTheSame)
{
    using Frame = kvtest::FloodLayout::FrameLink;
    for (int fault = 0; fault < Frame::Faults; ++fault) {
        SCOPED_TRACE(fault);
        Description framed = grid(3, 3);
        framed.frameLinks = {{0, Frame::Fault(fault)}, {10, Frame::None}};
        framed.refusingLinks = {{5, fault % 3}, {11, (fault + 1) % 3}};
        framed.bare = {{fault % 2 ? 1 : 0, fault % 2 ? "S0/1" : "S0/0"}};
        expectSameBothWays(framed, true);
    }
    // Frame relay straight between two routers, each way it is typed.
    const auto straightChanges = kvtest::straightFrameChanges();
    const int changes = int(straightChanges.size());
    for (int c = 0; c < changes; ++c) {
        SCOPED_TRACE(straightChanges[std::size_t(c)].first);
        Description straight = grid(3, 3);
        straight.straightFrames = {{5, c}, {11, (c + 1) % changes}};
        expectSameBothWays(straight, true);
    }
    // A PVC ending on a sub-interface is left to the exchange.
    for (const bool atA : {false, true}) {
        Description sub = grid(3, 3);
        sub.frameLinks = {{7, Frame::None, atA, !atA}};
        expectSameBothWays(sub, false);
    }
}

// The periodic updates of a converged network refresh what the neighbours hold
// without running the exchange; period by period they leave what it leaves:
// with a new network between two periods, a router cabled on and configured,
// a port shut and opened again.
TEST_F(IsisFloodTest, PeriodicUpdatesLeaveTheSame)
{
    const auto periods = [&](QStringList& states, int count) {
        for (int i = 0; i < count; ++i) {
            time->advance(kv::IsisProtocol::UPDATE_TIME_INTERVAL);
            states << dump();
        }
    };
    const auto session = [&](const Description& d, bool replay) {
        build(d, replay);
        QStringList states{dump()};
        periods(states, 3);
        up(*routers[5], "F0/1", "172.18.0.1");
        port(*routers[5], "F0/1")->setIsisEnabled(true);
        periods(states, 2);
        // The router cabled in out of step gets a NET, and R0 a second path
        // of the same cost to R2.
        kv::Router2600& fresh = cableInOutOfStep();
        for (auto [r, name] : {std::pair{routers[0], "S0/1"}, {&fresh, "S0/0"}, {&fresh, "S0/1"}, {routers[2], "S0/0"}})
            port(*r, name)->setIsisEnabled(true);
        process(fresh).addNET(kv::Address(0, 0, 0, 49), kv::Address(0, 0, 0, 99), kv::Address(0, 0, 0, 0));
        fresh.getRunningConfig()->putBoolean(kv::Node::IS_CLNS_ENABLED, true);
        states << dump();
        periods(states, 3);
        port(*routers[2], "F0/0")->setShutdown(true);
        states << dump();
        periods(states, 3);
        port(*routers[2], "F0/0")->setShutdown(false);
        periods(states, 3);
        return states;
    };
    Description mesh = grid(3, 3);
    mesh.loopbacks << 4;
    mesh.isis[8].areas = {49, 51};
    compareSessions([&](bool replay) { return session(mesh, replay); }, "isis-periodic-");

    Description borders = grid(3, 3);
    borders.isis[1].level = kv::IsisProtocol::L1L2;
    borders.isis[2].areas = {50};
    borders.isis[2].level = kv::IsisProtocol::L2;
    borders.isis[0].level = kv::IsisProtocol::L1;
    compareSessions([&](bool replay) { return session(borders, replay); }, "isis-periodic-borders-");
    // Converged, R0 sends the exit's default route back to it, which the exit
    // refuses; R3, whose NET was taken away, lists its update and sends it nowhere.
    borders.isis[3].areas = {};
    compareSessions([&](bool replay) { return session(borders, replay); }, "isis-periodic-borders-");
    build(borders, true);
    time->advance(60 * 1000);
    ASSERT_TRUE(routers[0]->getRoutingTable().contains(QStringLiteral("0.0.0.0/0")));
    ASSERT_FALSE(routers[1]->getRoutingTable().contains(QStringLiteral("0.0.0.0/0")));
    dump();
    for (int i : {0, 3})
        EXPECT_TRUE(kv::IsisFlood::refresh(process(*routers[i]))) << i;
    const QString sent = dump();
    EXPECT_TRUE(sent.contains(QStringLiteral("2600 Router A S0/0 ISIS Update tx")));
    EXPECT_TRUE(sent.contains(QStringLiteral("2600 Router D mark")));
    EXPECT_FALSE(sent.contains(QStringLiteral("2600 Router D S0/0 ISIS Update tx")));

    Description typing = grid(3, 3);
    typing.bare = {{4, "S0/0"}};
    typing.unclocked = {{6, "S0/0"}};
    typing.ppp = {{1, "S0/0"}};
    compareSessions([&](bool replay) { return session(typing, replay); }, "isis-periodic-typing-");

    // Debugging on, a router typed process first with no port in IS-IS yet,
    // and one whose IS-IS was stopped: each periodic update goes as before.
    Description typed = grid(3, 3);
    typed.debugged = {4, 8};
    typed.idle = {2};
    typed.stopped = {6};
    compareSessions([&](bool replay) { return session(typed, replay); }, "isis-periodic-typed-");
    build(typed, true);
    time->advance(60 * 1000);
    dump();
    for (int i : {2, 4, 6, 8})
        EXPECT_TRUE(kv::IsisFlood::refresh(process(*routers[i]))) << i;
    EXPECT_TRUE(dump().contains(QStringLiteral("2600 Router E mark")));
    time->advance(30 * 1000);
    EXPECT_FALSE(debugLines[routers[4]]->lines.isEmpty());

    // Two protocols: IGRP beside IS-IS at R4 on no port, RIP and EIGRP at R5
    // and R7 towards R8, which runs RIP alone, and EIGRP at R1 on every link.
    Description mixed = grid(3, 3);
    mixed.isis.remove(8);
    mixed.eleven = {{5, 8}, {7, 8}};
    mixed.beside[8] = {{kv::RoutingProtocol::Rip, QStringLiteral("11.0.0.0")}};
    mixed.beside[5] = {{kv::RoutingProtocol::Rip, QStringLiteral("11.0.0.0")}};
    mixed.beside[7] = {{kv::RoutingProtocol::Eigrp, QStringLiteral("11.0.0.0")}};
    mixed.beside[4] = {{kv::RoutingProtocol::Igrp, {}}};
    mixed.beside[1] = {{kv::RoutingProtocol::Eigrp, QStringLiteral("10.0.0.0")}};
    compareSessions([&](bool replay) { return session(mixed, replay); }, "isis-periodic-mixed-");

    // Frame relay, each way a PVC being typed stops the update, beside a
    // sound PVC, one with a sub-interface and a serial link that refuses.
    using Frame = kvtest::FloodLayout::FrameLink;
    for (int fault = 0; fault < Frame::Faults; ++fault) {
        SCOPED_TRACE(fault);
        Description framed = grid(3, 3);
        framed.frameLinks = {{0, Frame::Fault(fault)}, {10, Frame::None}, {7, Frame::None, fault % 2 == 0, fault % 2 == 1}};
        framed.refusingLinks = {{5, fault % 3}};
        compareSessions([&](bool replay) { return session(framed, replay); }, "isis-periodic-frame-");
    }
    // Frame relay straight between two routers, with its DLCIs and without.
    for (const auto& [first, second] : {std::pair{0, 2}, std::pair{4, 5}}) {
        Description straight = grid(3, 3);
        straight.straightFrames = {{5, first}, {11, second}};
        compareSessions([&](bool replay) { return session(straight, replay); }, "isis-periodic-straight-");
    }
    // Converged, the update across a sound PVC, a refusing link and frame
    // relay straight to a router, with a DLCI or without, is the shortcut's.
    Description framed = grid(3, 3);
    framed.frameLinks = {{0, Frame::None}, {2, Frame::SwitchPortShut}};
    framed.refusingLinks = {{5, 2}};
    framed.straightFrames = {{11, 0}, {10, 2}};
    build(framed, true);
    time->advance(60 * 1000);
    for (int i : {0, 1, 3, 6, 7})
        EXPECT_TRUE(kv::IsisFlood::refresh(process(*routers[i]))) << i;
}

// The shortcut takes a converged router's update and leaves any update that
// would change a table to the exchange, untouched.
TEST_F(IsisFloodTest, PeriodicShortcutTakesOnlyWhatChangesNoTable)
{
    build(grid(3, 3), true);
    time->advance(60 * 1000);
    dump();
    EXPECT_TRUE(kv::IsisFlood::refresh(process(*routers[4])));
    const QString refreshed = dump();
    EXPECT_TRUE(refreshed.contains(QStringLiteral("2600 Router E mark\n2600 Router E S0/0 ISIS Update tx\n"
                                                  "2600 Router F S0/1 ISIS Update rx")));

    // R1 has lost what it learned, as a table that was cleared.
    QStringList learned;
    for (auto it = routers[1]->getRoutingTable().cbegin(); it != routers[1]->getRoutingTable().cend(); ++it)
        if ((*it)->isIsis())
            learned << it.key();
    ASSERT_FALSE(learned.isEmpty());
    for (const QString& key : learned)
        routers[1]->getRoutingTable().remove(key);
    const QString before = dump();
    EXPECT_FALSE(kv::IsisFlood::refresh(process(*routers[4])));
    EXPECT_EQ(dump(), before);

    kv::IsisFlood::setEnabled(false);
    EXPECT_FALSE(kv::IsisFlood::refresh(process(*routers[1])));
}

// IS-IS routers and a host on one switch LAN, a 2950 or a 3550: the routers
// send nothing across the switch, and advertise the LAN to their other
// neighbours.
TEST_F(IsisFloodTest, SwitchLansLeaveTheSame)
{
    for (const bool l3 : {false, true}) {
        SCOPED_TRACE(l3);
        Description lan = grid(3, 3);
        lan.switchLans.push_back({{0, 1, 2}, l3});
        lan.isis[2].level = kv::IsisProtocol::L2;
        expectSameBothWays(lan, true);
    }
}

// A lab typed halfway: neighbours whose ports have no address yet, are shut,
// wait for a clock rate or speak another framing refuse the update, each for
// its own reasons, which the sender's errors keep.
TEST_F(IsisFloodTest, HalfTypedPortsRefuseAlike)
{
    Description typing = grid(3, 3);
    typing.bare = {{1, "F0/0"}, {5, "S0/1"}};
    typing.shutPorts.push_back({4, "F0/0"});
    typing.bare << std::pair{4, "F0/0"};
    typing.unclocked = {{6, "S0/0"}};
    typing.ppp = {{1, "S0/0"}, {7, "S0/0"}};
    expectSameBothWays(typing, true);
}

// A RIP, EIGRP or IGRP process beside IS-IS that covers no port yet (typed
// before its `network`, or on a loopback alone) takes each update first with
// its plain install and sends nothing: its router keeps the routes, passes
// none on, and its neighbours learn what lies beyond it only by other ways.
TEST_F(IsisFloodTest, AProcessBesideOnNoPortKeepsWhatArrives)
{
    Description beside = grid(3, 3);
    beside.loopbacks << 1 << 4;
    beside.lans << 2;
    beside.isis[5].level = kv::IsisProtocol::L1;
    beside.beside[4] = {{kv::RoutingProtocol::Rip, {}}};
    beside.beside[1] = {{kv::RoutingProtocol::Eigrp, QStringLiteral("192.168.0.0")}};
    beside.beside[5] = {{kv::RoutingProtocol::Igrp, QStringLiteral("172.31.0.0")}, {kv::RoutingProtocol::Rip, {}}};
    expectSameBothWays(beside, true);
    // R2's LAN reaches R4 past R1 and R5, and R4 keeps it, but R3 hears of it only by R0 and R6.
    EXPECT_TRUE(routers[4]->getRoutingTable().contains(QStringLiteral("172.16.2.0/24")));

    // At an area border such a process installs the default route a
    // level-1-2 router refuses: the replay leaves that flood to the exchange.
    Description border = grid(3, 3);
    border.isis[4].level = kv::IsisProtocol::L1L2;
    border.isis[5].areas = {50};
    border.beside[4] = {{kv::RoutingProtocol::Rip, {}}};
    border.beside[1] = {{kv::RoutingProtocol::Eigrp, {}}};
    expectSameBothWays(border, true);
}

// Borders whose RIP, EIGRP or IGRP runs over their IS-IS links too, as the
// middle column of a two-protocol lab has them: each hands IS-IS's updates
// on to its IS-IS neighbours as well, borders among them, whose own process
// beside takes the copy first in turn. IS-IS there takes the copy as its own,
// adjacent or not (another area, another level), and merges the records of
// the update it came from.
TEST_F(IsisFloodTest, BordersHandIsisUpdatesOnToIsisNeighbours)
{
    Description lab = boundaryLab();
    lab.beside[8] = {{kv::RoutingProtocol::Rip, QStringLiteral("11.0.0.0,192.168.8.0")}};
    lab.beside[5] = {{kv::RoutingProtocol::Rip, QStringLiteral("10.0.0.0,11.0.0.0")}};
    lab.beside[7] = {{kv::RoutingProtocol::Rip, QStringLiteral("10.0.0.0,11.0.0.0")}};
    lab.beside[4] = {{kv::RoutingProtocol::Rip, QStringLiteral("10.0.0.0")}};
    struct Case {
        const char* what;
        Description d;
        bool runsThrough;  // the replay's from end to end, not only admitted
    };
    std::vector<Case> cases{{"RIP borders side by side", lab, true}};
    const auto variant = [&](const char* what, bool runsThrough, const std::function<void(Description&)>& change) {
        Case c{what, lab, runsThrough};
        change(c.d);
        cases.push_back(std::move(c));
    };
    variant("EIGRP and IGRP, a LAN", true, [](Description& d) {
        d.beside[4] = {{kv::RoutingProtocol::Eigrp, QStringLiteral("10.0.0.0")}};
        d.beside[7] = {{kv::RoutingProtocol::Igrp, QStringLiteral("10.0.0.0,11.0.0.0")}};
        d.lans << 4;
    });
    // Far ports not up yet refuse the copies, an IS-IS router's and a RIP
    // router's: the refusals stand in the troubleshooting texts.
    variant("far ports not up", true, [](Description& d) {
        d.bare << std::pair{8, "F0/1"} << std::pair{2, "F0/0"};
        d.unclocked << std::pair{4, "S0/0"};
    });
    // A border port passive for RIP hands IS-IS's updates on all the same:
    // they travel in IS-IS's packet, which only IS-IS's passive ports stop.
    variant("ports passive for RIP", true,
            [](Description& d) { d.besidePassive << std::pair{5, "F0/1"} << std::pair{7, "S0/0"}; });
    variant("levels and areas", false, [](Description& d) {
        d.isis[1].level = kv::IsisProtocol::L1;
        d.isis[4].level = kv::IsisProtocol::L2;
        d.isis[3].areas = {50};
        d.isis[6].areas = {50};
    });
    // RIP beside IS-IS on two routers of a grid, over every link.
    Description pair = grid(3, 3);
    pair.rip << 4 << 5;
    cases.push_back({"RIP on two routers of a grid", pair, true});
    // EIGRP beside IS-IS on a router's LAN alone.
    Description lan = grid(3, 3);
    lan.lans << 4;
    lan.beside[4] = {{kv::RoutingProtocol::Eigrp, QStringLiteral("172.16.0.0")}};
    cases.push_back({"EIGRP on a LAN alone", lan, false});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectSameBothWays(c.d, true);
        if (c.runsThrough)
            EXPECT_TRUE(kv::IsisFlood(*network).run());
    }

    // A process typed before its statement covers no port and hands nothing on.
    build(grid(3, 3), true);
    EXPECT_TRUE(kv::IsisFlood(*network).admits());
    routers[4]->getRunningConfig()->putBoolean(kv::Node::IS_RIP_RUNNING, true);
    EXPECT_TRUE(kv::IsisFlood(*network).admits());
    routers[4]->getRipProtocol()->addNetworkStatement(QStringLiteral("10.0.0.0"), {ip("10.0.0.0"), std::nullopt, 0});
    EXPECT_TRUE(kv::IsisFlood(*network).admits());
}

// Random meshes where IS-IS runs everywhere but on a few RIP routers over
// links of 11.0.0.0, and RIP, EIGRP or IGRP runs beside IS-IS on many
// routers, over the IS-IS links, those to the RIP routers, or both: borders
// side by side, each handing IS-IS's updates on to the others.
TEST_F(IsisFloodTest, RandomMeshesWithBordersSideBySideLeaveTheSame)
{
    std::mt19937 random(20270101);
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    static const kv::RoutingProtocol others[] = {kv::RoutingProtocol::Rip, kv::RoutingProtocol::Rip,
                                                 kv::RoutingProtocol::Eigrp, kv::RoutingProtocol::Igrp};
    static const char* const statements[] = {"10.0.0.0", "10.0.0.0", "10.0.0.0,11.0.0.0", "11.0.0.0"};
    int ran = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        Description d;
        kvtest::addRandomLinks(d, random);
        static const int levels[] = {kv::IsisProtocol::UNASSIGNED, kv::IsisProtocol::UNASSIGNED, kv::IsisProtocol::L1,
                                     kv::IsisProtocol::L2};
        for (int i = 0; i < d.routers; ++i) {
            if (pick(5) == 0) {
                d.beside[i] = {{kv::RoutingProtocol::Rip, QStringLiteral("11.0.0.0")}};
                continue;
            }
            Description::Isis isis;
            isis.level = levels[pick(4)];
            isis.areas = {pick(4) == 0 ? 50 : 49};
            d.isis[i] = isis;
            if (pick(2) == 0) {
                d.beside[i] = {{others[pick(4)], QString::fromLatin1(statements[pick(4)])}};
                if (pick(3) == 0)
                    d.besidePassive << std::pair{i, pick(2) ? "S0/0" : "F0/1"};
            }
            if (pick(3) == 0)
                d.lans << i;
        }
        for (const auto& link : d.links)
            if (!d.isis.contains(link.a) || !d.isis.contains(link.b))
                d.eleven << std::pair{link.a, link.b};
        if (!d.links.empty() && pick(3) == 0)
            d.shutPorts << std::pair{d.links.back().b, d.links.back().pb};
        // A port not addressed yet, or a clocking end without its rate.
        if (!d.links.empty() && pick(2) == 0) {
            const auto& link = d.links[std::size_t(pick(int(d.links.size())))];
            const bool a = pick(2) != 0;
            const char* name = a ? link.pa : link.pb;
            (name[0] == 'S' && pick(2) ? d.unclocked : d.bare) << std::pair{a ? link.a : link.b, name};
        }
        const QStringList exchanged = session(d, false);
        const QStringList replayed = session(d, true);
        ASSERT_EQ(replayed, exchanged);
        ran += kv::IsisFlood(*network).run() ? 1 : 0;
    }
    // Most are the replay's from end to end.
    EXPECT_GE(ran, 20);
}

}  // namespace
