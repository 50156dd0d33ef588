// A network-wide IS-IS refresh run as the compact replay leaves exactly what
// the update exchange leaves: every table entry with its level, sender and
// ports, the sender records, the link-state databases, the errors and the
// packet events, after loading, over simulated time, and after a port is
// enabled, shut and opened again. Each case builds one network twice from the
// same description, once with the replay off.
#include "network/packet/PacketEvent.h"
#include "network/port/LoopbackInterface.h"
#include "network/routing/IsisFlood.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/RoutingFixture.h"
#include "network/switch/Switch2950.h"

#include <QFile>
#include <QHash>

#include <random>

using kvtest::ip;

namespace {

struct EventLog : kv::PacketListener {
    QStringList lines;
    void update(const kv::PacketEvent& event) override
    {
        lines << (event.getPacket() ? event.getNodeName() + QLatin1Char(' ') + event.getInterfaceName().value_or(QString())
                          + QLatin1Char(' ') + event.getPacketType() + (event.isTransmit() ? QLatin1String(" tx") : QLatin1String(" rx"))
                                    : event.getNodeName() + QStringLiteral(" mark"));
    }
};

// What one test network is made of; the same description builds the same network.
struct Description {
    struct Link {
        int a;
        const char* pa;
        int b;
        const char* pb;
    };
    struct Isis {
        int level = kv::IsisProtocol::UNASSIGNED;
        QList<int> areas{49};            // one NET each, the same system id; none: one added and removed
        QStringList quiet;               // addressed ports left without IS-IS
    };
    int routers = 0;
    std::vector<Link> links;
    QMap<int, Isis> isis;
    QList<int> loopbacks;               // with IS-IS when the router runs it
    QList<int> lans;                    // routers whose uncabled F0/1 carries a LAN
    QList<std::pair<int, QString>> statics;  // router, next hop
    QList<std::pair<int, const char*>> shutPorts;
    QList<std::pair<int, int>> switched;  // two routers whose F0/0 meet at a switch
    QList<int> rip;                     // routers that run RIP on 10.0.0.0 as well
};

class IsisFloodTest : public kvtest::RoutingTest {
protected:
    void TearDown() override
    {
        kv::IsisFlood::setEnabled(true);
        RoutingTest::TearDown();
        time.reset();
    }

    static kv::IsisProtocol& process(kv::Router& r) { return *dynamic_cast<kv::IsisProtocol*>(r.getIsisProtocol()); }

    // Builds the network as a file loads it, with the replay on or off.
    void build(const Description& d, bool replay)
    {
        kv::IsisFlood::setEnabled(replay);
        network.reset();
        time = std::make_unique<kv::ManualScheduler>();
        kv::Scheduler::setInstance(time.get());
        network = std::make_unique<kv::Network>();
        routers.clear();
        network->addPacketListener(&events);
        events.lines.clear();
        network->setBuildInProgress(true);
        for (int i = 0; i < d.routers; ++i)
            routers << &router(qPrintable(QStringLiteral("R%1").arg(i)));
        int subnet = 0;
        for (const auto& link : d.links) {
            cable(*routers[link.a], link.pa, *routers[link.b], link.pb);
            const QString net = QStringLiteral("10.%1.%2.").arg(subnet / 200).arg(subnet % 200);
            ++subnet;
            up(*routers[link.a], link.pa, qPrintable(net + QLatin1Char('1')));
            up(*routers[link.b], link.pb, qPrintable(net + QLatin1Char('2')));
        }
        for (const auto& [a, b] : d.switched) {
            kv::Node& sw = *network->add(std::make_unique<kv::Switch2950>());
            cable(*routers[a], "F0/0", sw, "F0/1");
            cable(sw, "F0/2", *routers[b], "F0/0");
            up(*routers[a], "F0/0", qPrintable(QStringLiteral("10.250.%1.1").arg(a)));
            up(*routers[b], "F0/0", qPrintable(QStringLiteral("10.250.%1.2").arg(a)));
        }
        for (int i : d.lans)
            up(*routers[i], "F0/1", qPrintable(QStringLiteral("172.16.%1.1").arg(i)));
        for (int i : d.loopbacks) {
            auto loop = std::make_unique<kv::LoopbackInterface>(qint64(0), routers[i]);
            kv::LoopbackInterface* lo = loop.get();
            routers[i]->getRunningPorts()->add(std::move(loop));
            lo->getIPConfig().setIPAddress(ip(qPrintable(QStringLiteral("192.168.%1.1").arg(i))), ip("255.255.255.255"));
            routers[i]->notifyNetworkChanged(lo);
        }
        for (const auto& [i, hop] : d.statics)
            routers[i]->addRoute(ip(qPrintable(QStringLiteral("172.30.%1.0").arg(i))), ip("255.255.255.0"), ip(qPrintable(hop)));
        for (auto it = d.isis.cbegin(); it != d.isis.cend(); ++it) {
            kv::Router2600& r = *routers[it.key()];
            for (kv::NodeInterface* p : r.getInterfaces())
                if (p->getIPConfig().getIPAddress() && !it->quiet.contains(p->getName()))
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
        for (int i : d.rip) {
            routers[i]->getRipProtocol()->addNetworkStatement(QStringLiteral("10.0.0.0"), {ip("10.0.0.0"), std::nullopt, 0});
            routers[i]->getRunningConfig()->putBoolean(kv::Node::IS_RIP_RUNNING, true);
        }
        for (const auto& [i, name] : d.shutPorts)
            port(*routers[i], name)->setShutdown(true);
        network->setBuildInProgress(false);
        network->requestRouterUpdates();
    }

    // Tables, sender records, errors, link-state databases and events since the last call.
    QString dump()
    {
        QString out;
        QHash<const kv::IPConfig*, int> senders;
        for (kv::Router2600* r : routers) {
            out += r->getRunningConfig()->getString(kv::Node::HOSTNAME).value_or(QString()) + QLatin1Char('\n');
            for (auto it = r->getRoutingTable().cbegin(); it != r->getRoutingTable().cend(); ++it) {
                const kv::IPRoute& route = **it;
                QStringList ports;
                bool shared = false;
                if (route.getInterfaces()) {
                    ports = route.getInterfaces()->keys();
                    kv::NodeInterface* first = route.getInterfaces()->isEmpty() ? nullptr : route.getInterfaces()->first();
                    shared = first && route.getInterfaces()->isSharedWith(first->getRouteMap());
                }
                const auto& sender = route.getSender();
                if (sender && !senders.contains(sender.get()))
                    senders.insert(sender.get(), int(senders.size()));
                const int senderId = sender ? senders.value(sender.get()) : -1;
                out += QStringLiteral("  %1 m%2 d%3 l%4 via %5 [%6]%7 from %8#%9 %10 t%11\n")
                           .arg(it.key())
                           .arg(route.getMetric())
                           .arg(route.getAdministrativeDistance())
                           .arg(route.getIsisLevel())
                           .arg(route.getNextHop() ? route.getNextHop()->toString() : QStringLiteral("-"))
                           .arg(ports.join(QLatin1Char(',')))
                           .arg(shared ? QStringLiteral(" shared") : QString())
                           .arg(sender && sender->getIPAddress() ? sender->getIPAddress()->toString() : QStringLiteral("-"))
                           .arg(senderId)
                           .arg(route.isSummary() ? QStringLiteral("summary") : QString())
                           .arg(route.getLastProtocolUpdate().value_or(-1));
            }
            out += QStringLiteral("  errors ") + r->getErrors().join(QLatin1Char('|')) + QLatin1Char('\n');
            if (auto* isis = dynamic_cast<kv::IsisProtocol*>(r->getRunningConfig()->getIsisProtocol())) {
                out += QStringLiteral("  senders ") + QStringList(isis->getSenders().keys()).join(QLatin1Char(',')) + QLatin1Char('\n');
                for (auto it = isis->getLsaDb().cbegin(); it != isis->getLsaDb().cend(); ++it)
                    out += QStringLiteral("  lsp %1 %2 %3\n")
                               .arg(it.key(),
                                    it.value()->getNode()->getRunningConfig()->getString(kv::Node::HOSTNAME).value_or(QString()),
                                    it.value()->getName());
            }
        }
        out += network->getSleuthixMessages().join(QLatin1Char('\n')) + QLatin1Char('\n');
        out += events.lines.join(QLatin1Char('\n'));
        events.lines.clear();
        return out;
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
        kv::NodeInterface* s = port(*routers[1], "S0/0");
        s->setShutdown(true);
        states << dump();
        time->advance(30 * 1000);
        s->setShutdown(false);
        states << dump();
        time->advance(60 * 1000);
        states << dump();
        return states;
    }

    void expectSameBothWays(const Description& d, bool admitted)
    {
        const QStringList exchanged = session(d, false);
        const QStringList replayed = session(d, true);
        ASSERT_EQ(replayed.size(), exchanged.size());
        for (qsizetype i = 0; i < exchanged.size(); ++i) {
            EXPECT_EQ(replayed[i], exchanged[i]) << "state " << i;
            if (qEnvironmentVariableIsSet("KV_FLOOD_DUMP") && replayed[i] != exchanged[i]) {
                QFile a(QStringLiteral("/tmp/isis-ex%1.txt").arg(i)), b(QStringLiteral("/tmp/isis-re%1.txt").arg(i));
                a.open(QIODevice::WriteOnly); a.write(exchanged[i].toUtf8());
                b.open(QIODevice::WriteOnly); b.write(replayed[i].toUtf8());
            }
        }
        EXPECT_EQ(kv::IsisFlood(*network).admits(), admitted);
    }

    QList<kv::Router2600*> routers;
    EventLog events;
    std::unique_ptr<kv::ManualScheduler> time;
};

// rows x columns, S0/0 to the right, F0/0 down; every router runs IS-IS on every port.
Description grid(int rows, int columns)
{
    Description d;
    d.routers = rows * columns;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int here = row * columns + column;
            if (column + 1 < columns)
                d.links.push_back({here, "S0/0", here + 1, "S0/1"});
            if (row + 1 < rows)
                d.links.push_back({here, "F0/0", here + columns, "F0/1"});
            d.isis[here] = {};
        }
    }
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

// Random meshes of 3 to 12 routers: some without IS-IS, levels, two areas, a
// second NET, LANs, loopbacks, static routes, ports left out and shut.
Description randomMesh(std::mt19937& random)
{
    Description d;
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    d.routers = 3 + pick(10);
    static const char* serial[] = {"S0/0", "S0/1"};
    std::vector<std::vector<bool>> used(std::size_t(d.routers), std::vector<bool>(3, false));
    for (int tries = 0; tries < d.routers * 3; ++tries) {
        const int a = pick(d.routers);
        const int b = pick(d.routers);
        const int kind = pick(3);  // S0/0-S0/1 pairs, or F0/0 to F0/0
        if (a == b)
            continue;
        if (kind < 2) {
            const int pa = pick(2);
            if (used[std::size_t(a)][std::size_t(pa)] || used[std::size_t(b)][std::size_t(1 - pa)])
                continue;
            used[std::size_t(a)][std::size_t(pa)] = used[std::size_t(b)][std::size_t(1 - pa)] = true;
            d.links.push_back({a, serial[pa], b, serial[1 - pa]});
        } else {
            if (used[std::size_t(a)][2] || used[std::size_t(b)][2])
                continue;
            used[std::size_t(a)][2] = used[std::size_t(b)][2] = true;
            if (pick(4) == 0)
                d.switched.push_back({a, b});
            else
                d.links.push_back({a, "F0/0", b, "F0/0"});
        }
    }
    static const int levels[] = {kv::IsisProtocol::UNASSIGNED, kv::IsisProtocol::UNASSIGNED, kv::IsisProtocol::L1,
                                 kv::IsisProtocol::L2, kv::IsisProtocol::L1L2};
    for (int i = 0; i < d.routers; ++i) {
        if (pick(6) == 0)
            continue;  // no IS-IS here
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
        if (pick(3) == 0)
            d.lans << i;
        if (pick(3) == 0)
            d.loopbacks << i;
    }
    if (!d.links.empty() && pick(2) == 0)
        d.statics << std::pair{d.links.front().a, QStringLiteral("10.0.0.2")};
    if (!d.links.empty() && pick(4) == 0)
        d.shutPorts << std::pair{d.links.back().b, d.links.back().pb};
    return d;
}

TEST_F(IsisFloodTest, RandomMeshesLeaveTheSame)
{
    std::mt19937 random(20261228);
    int admitted = 0;
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(round);
        const Description d = randomMesh(random);
        const QStringList exchanged = session(d, false);
        const QStringList replayed = session(d, true);
        ASSERT_EQ(replayed, exchanged);
        admitted += kv::IsisFlood(*network).admits() ? 1 : 0;
    }
    // The meshes are built to be what the replay takes: most of them must be.
    EXPECT_GE(admitted, 40);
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

// What the replay leaves to the exchange still ends the same, since the
// exchange runs: a router that runs RIP beside IS-IS.
TEST_F(IsisFloodTest, NetworksOutsideTheReplayRunTheExchange)
{
    Description rip = grid(3, 3);
    rip.rip << 4 << 5;
    expectSameBothWays(rip, false);

    build(grid(3, 3), true);
    EXPECT_TRUE(kv::IsisFlood(*network).admits());
    routers[4]->getRunningConfig()->putBoolean(kv::Node::IS_RIP_RUNNING, true);
    EXPECT_FALSE(kv::IsisFlood(*network).admits());
}

}  // namespace
