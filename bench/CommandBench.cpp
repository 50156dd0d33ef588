// What a user waits for on large networks: each typed command that changes
// routing, at a router console of the converged network, with the packet
// monitor window attached as the program attaches it to every open network,
// once shown and once hidden; then the load of the same network from its file
// beside xmllint's check of that file. CPU time of each line, the window's
// event-loop turn after it included, and beside it the line's wall time on
// the UI thread, which is what a user waits for (goals: 50 ms a command at
// 100 routers, 100 ms at 400; a 100-router load within 500 ms and 5 x xmllint).
//   ospf           the 10 x 10 grid (S0/0 to the right, F0/0 down), every
//                  router in area 0 but R55, whose ports are addressed and
//                  which has no process yet
//   ospf_switch    the same with a 2950 between R44's F0/0 and R54's F0/1
//   ospf_areas     the same with the last two rows in area 1 (row 7 the borders)
//   ospf_joined    the grid with every router in area 0, and a new router
//                  cabled to R9's free S0/0
//   ospf_400       the 20 x 20 grid, as ospf
//   eigrp, rip, igrp   the 10 x 10 grid running EIGRP 1, RIP or IGRP 1 on
//                  10.0.0.0 and 11.0.0.0, R55 without the protocol
//   isis_torus_60, isis_torus_100   a 6 x 10 and a 10 x 10 torus (the grid's
//                  edges cabled round) running IS-IS on every port
//   isis_ospf_border   the 10 x 10 grid (no torus) running IS-IS on every
//                  port, R99 a border that runs OSPF beside it on its free
//                  S0/0, cabled to R100, which runs OSPF alone: a
//                  redistribution lab's two domains
//   ospf_25, eigrp_25, rip_25   5 x 5 grids as ospf, eigrp and rip (R12 the
//                  fresh router, R6 the converged one): the growth to 100
//   eigrp_400, rip_400   the 20 x 20 grid, as eigrp and rip
//   ospf_passive, eigrp_passive   the grid as ospf and eigrp, with a switch's
//                  LAN on R99's F0/0, typed passive before the lines
//   ospf_lan_hosts, rip_lan_hosts   the grid as ospf and rip with the switch
//                  of ospf_switch and that LAN's, each holding two hosts, the
//                  second cabled and not yet addressed, as a lab stands while
//                  it is typed
//   ospf_nat, rip_nat   the grid as ospf and rip, R99 a border translating
//                  that LAN (inside) to its Serial0/1 (outside), typed before
//   ospf_eigrp     the grid with OSPF left of the middle column (column 5),
//                  EIGRP right of it and both on it (R53 the fresh router)
//   eigrp_two_as   the grid with EIGRP 1 left of the middle column, EIGRP 2
//                  right of it and both on it, as a lab joins two AS
//   ospf_ring_100  100 routers in a ring of serial cables under OSPF
//   eigrp_tree_100 100 routers in a binary tree under EIGRP (the left child
//                  on its parent's F0/0, the right one on its S0/0)
// window/ospf and window/eigrp type the converged and fresh routers' lines into
// the real windows: the topology window showing the whole grid and the console
// window it opens, the packet monitor shown or hidden, with the paints of the
// canvas and of the console's text per line (count, pixels, the widgets' own
// drawing time).
// Every shape: `shutdown` and `no shutdown` on R22's Serial0/0, and `clear ip
// route *` at R22. Each measured line also reports the longest timer turn in
// the simulated wait after it ("later turn": the timers due at one instant,
// which the program fires in one event-loop turn). The fresh router (R55, the joined router, R0 in a torus,
// whose F0/1 is addressed but not yet in IS-IS) configures and removes its protocol. Each command is
// typed several times (min / median / max). Simulated time passes between the
// lines, as a user types. typed_buildup types a whole 10 x 10 grid lab (OSPF,
// EIGRP or RIP version 2) at its consoles, router by router (cables laid
// first), with the monitor shown: the worst line, the lines over 50 ms, the
// worst timer turn between lines, and the sum of every line, in CPU and in
// wall time, and the routes the first router learned once it converged;
// isis_torus types the 10 x 10 IS-IS torus so, each port put into IS-IS as it
// is addressed, then net and is-type; ospf_eigrp types the grid with OSPF
// left of the middle column, EIGRP right of it and both on it;
// isis_torus_process_first types the torus with each router's process, net and
// is-type before its ports; rip_to_ospf types the RIP lab, then moves it to
// OSPF router by router (`router ospf 1` and its statements, RIP left
// running), as a class does; ospf_400, eigrp_400 and rip_400 type the
// 20 x 20 grid labs (the lines over 100 ms counted too: the goal there).

#include "client/console/ConsoleUI.h"
#include "client/console/TerminalView.h"
#include "client/monitor/TraceletFrame.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFrame.h"
#include "network/device/AbstractNode.h"
#include "network/Network.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/switch/Switch2950.h"
#include "util/Scheduler.h"
#include "util/SystemProperties.h"
#include "xml/NetworkDocumentParser.h"
#include "xml/NetworkFormat.h"

#include "BenchCable.h"
#include "BenchConsole.h"
#include "BenchXmllint.h"
#include "WidgetBench.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kv::Address;
using kv::Router2600;
using kv::bench::ManualClock;

using kv::bench::cpuSeconds;
using kv::bench::wallSeconds;
using kv::bench::portUp;

// Each line is timed to the window's next event-loop turn (the monitor's new rows).
struct RouterConsole : kv::bench::TimedRouterConsole {
    explicit RouterConsole(kv::Node* router) : TimedRouterConsole(router)
    {
        settle = [] { QCoreApplication::processEvents(); };
    }
};

Address ip(const QString& text) { return Address(text); }

enum class Protocol { Ospf, Eigrp, Rip, Isis, Igrp };
enum class Variant { Plain, Switch, Areas, Joined, Torus, Passive, Nat, Redistribution, TwoAs, Ring, Tree, Framed, LanHosts, IsisBorder };

struct Shape {
    const char* name;
    int rows;
    int columns;
    Protocol protocol;
    Variant variant;
    // The router that starts without the protocol, and the converged one whose port is shut.
    int fresh = 55;
    int converged = 22;
};

const Shape kShapes[] = {
    {"ospf", 10, 10, Protocol::Ospf, Variant::Plain},
    {"ospf_switch", 10, 10, Protocol::Ospf, Variant::Switch},
    {"ospf_areas", 10, 10, Protocol::Ospf, Variant::Areas},
    {"ospf_joined", 10, 10, Protocol::Ospf, Variant::Joined},
    {"eigrp", 10, 10, Protocol::Eigrp, Variant::Plain},
    {"rip", 10, 10, Protocol::Rip, Variant::Plain},
    {"igrp", 10, 10, Protocol::Igrp, Variant::Plain},
    {"isis_torus_60", 6, 10, Protocol::Isis, Variant::Torus},
    {"isis_torus_100", 10, 10, Protocol::Isis, Variant::Torus},
    // The grid under IS-IS, its last router a border running OSPF towards a router of OSPF alone.
    {"isis_ospf_border", 10, 10, Protocol::Isis, Variant::IsisBorder},
    {"ospf_400", 20, 20, Protocol::Ospf, Variant::Plain},
    {"eigrp_400", 20, 20, Protocol::Eigrp, Variant::Plain},
    {"rip_400", 20, 20, Protocol::Rip, Variant::Plain},
    {"ospf_passive", 10, 10, Protocol::Ospf, Variant::Passive},
    {"eigrp_passive", 10, 10, Protocol::Eigrp, Variant::Passive},
    {"ospf_lan_hosts", 10, 10, Protocol::Ospf, Variant::LanHosts},
    {"rip_lan_hosts", 10, 10, Protocol::Rip, Variant::LanHosts},
    {"ospf_nat", 10, 10, Protocol::Ospf, Variant::Nat},
    {"rip_nat", 10, 10, Protocol::Rip, Variant::Nat},
    // The fresh router on the OSPF side.
    {"ospf_eigrp", 10, 10, Protocol::Ospf, Variant::Redistribution, 53},
    {"eigrp_two_as", 10, 10, Protocol::Eigrp, Variant::TwoAs},
    // Every serial link frame relay straight between its two routers.
    {"eigrp_framed", 10, 10, Protocol::Eigrp, Variant::Framed},
    {"ospf_ring_100", 10, 10, Protocol::Ospf, Variant::Ring},
    {"eigrp_tree_100", 10, 10, Protocol::Eigrp, Variant::Tree},
    // A quarter of the size, for the growth from 25 routers to 100.
    {"ospf_25", 5, 5, Protocol::Ospf, Variant::Plain, 12, 6},
    {"eigrp_25", 5, 5, Protocol::Eigrp, Variant::Plain, 12, 6},
    {"rip_25", 5, 5, Protocol::Rip, Variant::Plain, 12, 6},
};

void runOspf(kv::Router& r, const QList<std::pair<QString, qint64>>& statements)
{
    auto process = std::make_unique<kv::OspfProtocol>(&r, 1);
    for (const auto& [text, area] : statements) {
        const QStringList words = text.split(QLatin1Char(' '));
        const kv::OspfNetwork n{ip(words[0]), ip(words[1]), area};
        process->addNetworkStatement(n.getKey(), {n.networkNumber, n.wildcardMask, n.areaNumber});
    }
    r.addOspfProtocol(std::move(process));
    r.getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
}

// EIGRP (AS 1 unless given) or RIP on the two classful networks of the grid, as a file sets them.
void runDistanceVector(kv::Router& r, Protocol protocol, int as = 1)
{
    kv::IPProtocol* process = nullptr;
    if (protocol == Protocol::Eigrp) {
        r.addEigrpProtocol(r.newProcess(kv::RoutingProtocol::Eigrp, as));
        process = r.getEigrpProtocols().at(as).get();
        r.getRunningConfig()->putBoolean(kv::Node::IS_EIGRP_RUNNING, true);
    } else if (protocol == Protocol::Igrp) {
        r.addIgrpProtocol(r.newProcess(kv::RoutingProtocol::Igrp, 1));
        process = r.getIgrpProtocols().at(1).get();
        r.getRunningConfig()->putBoolean(kv::Node::IS_IGRP_RUNNING, true);
    } else {
        process = r.getRipProtocol();
        r.getRunningConfig()->putBoolean(kv::Node::IS_RIP_RUNNING, true);
    }
    for (const char* network : {"10.0.0.0", "11.0.0.0"})
        process->addNetworkStatement(QString::fromLatin1(network), {ip(QString::fromLatin1(network)), std::nullopt, 0});
    if (protocol == Protocol::Rip)
        process->timerStart();
}

// Two hosts on the switch's ports from `first` on: the first addressed, the
// second cabled and not yet addressed.
void addHosts(kv::Network& network, kv::Node& sw, int first, const QString& address)
{
    for (int h = 0; h < 2; ++h) {
        kv::Node& host = *network.add(std::make_unique<kv::Host>());
        kv::bench::cable(sw, QStringLiteral("F0/%1").arg(first + h), host, QStringLiteral("E0/0"));
        if (h == 0)
            portUp(host, QStringLiteral("E0/0"), address);
    }
}

// The network of `shape`, statements first and one refresh at the end, as a file loads.
void build(kv::Network& network, const Shape& shape, int rows, int columns)
{
    const bool torus = shape.variant == Variant::Torus;
    network.setBuildInProgress(true);
    QList<Router2600*> r;
    for (int i = 0; i < rows * columns; ++i)
        r << static_cast<Router2600*>(network.add(std::make_unique<Router2600>()));
    for (int i = 0; i < rows * columns; ++i)
        r[i]->getRunningConfig()->put(QString(kv::Node::HOSTNAME), QStringLiteral("R%1").arg(i));
    auto at = [&](int row, int column) { return r[(row % rows) * columns + column % columns]; };
    const int n = rows * columns;
    const auto link = [&](int from, const char* fromPort, int to, const char* toPort, int net, int number) {
        const bool serial = fromPort[0] == 'S';
        kv::bench::cable(*r[from], QString::fromLatin1(fromPort), *r[to], QString::fromLatin1(toPort), serial ? 64000 : 0);
        const QString prefix = QStringLiteral("%1.%2.%3.").arg(net).arg(number / 256).arg(number % 256);
        portUp(*r[from], QString::fromLatin1(fromPort), prefix + QLatin1Char('1'));
        portUp(*r[to], QString::fromLatin1(toPort), prefix + QLatin1Char('2'));
    };
    if (shape.variant == Variant::Ring) {
        for (int i = 0; i < n; ++i)
            link(i, "S0/0", (i + 1) % n, "S0/1", 10, i);
    } else if (shape.variant == Variant::Tree) {
        // A binary tree: the left child on its parent's F0/0, the right one on its S0/0.
        for (int child = 1; child < n; ++child) {
            const int parent = (child - 1) / 2;
            if (child % 2)
                link(parent, "F0/0", child, "F0/1", 11, parent);
            else
                link(parent, "S0/0", child, "S0/1", 10, parent);
        }
    }
    for (int row = 0; row < rows && shape.variant != Variant::Ring && shape.variant != Variant::Tree; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (column < columns - 1 || torus) {
                kv::bench::cable(*at(row, column), QStringLiteral("S0/0"), *at(row, column + 1), QStringLiteral("S0/1"), 64000);
                portUp(*at(row, column), QStringLiteral("S0/0"), QStringLiteral("10.%1.%2.1").arg(row).arg(column));
                portUp(*at(row, column + 1), QStringLiteral("S0/1"), QStringLiteral("10.%1.%2.2").arg(row).arg(column));
                if (shape.variant == Variant::Framed)
                    for (auto [router, port, dlci] : {std::tuple{at(row, column), "S0/0", 102}, std::tuple{at(row, column + 1), "S0/1", 201}}) {
                        auto* serial = static_cast<kv::SerialInterface*>(router->getInterface(QString::fromLatin1(port)));
                        serial->setEncapsulationProtocol(QString(kv::SerialInterface::ENCAPSULATION_FRAME));
                        serial->addDlci(dlci);
                    }
            }
            if (row < rows - 1 || torus) {
                if ((shape.variant == Variant::Switch || shape.variant == Variant::LanHosts) && row == 4 && column == 4) {
                    auto* sw = network.add(std::make_unique<kv::Switch2950>());
                    kv::bench::cable(*at(row, column), QStringLiteral("F0/0"), *sw, QStringLiteral("F0/1"));
                    kv::bench::cable(*sw, QStringLiteral("F0/2"), *at(row + 1, column), QStringLiteral("F0/1"));
                    if (shape.variant == Variant::LanHosts)
                        addHosts(network, *sw, 3, QStringLiteral("11.4.4.10"));
                } else {
                    kv::bench::cable(*at(row, column), QStringLiteral("F0/0"), *at(row + 1, column), QStringLiteral("F0/1"));
                }
                portUp(*at(row, column), QStringLiteral("F0/0"), QStringLiteral("11.%1.%2.1").arg(row).arg(column));
                portUp(*at(row + 1, column), QStringLiteral("F0/1"), QStringLiteral("11.%1.%2.2").arg(row).arg(column));
            }
        }
    }
    for (int i = 0; i < rows * columns; ++i) {
        const int row = i / columns;
        if (shape.protocol == Protocol::Isis) {
            // R0's F0/1 is the fresh router's new port: addressed, not yet in IS-IS.
            for (kv::NodeInterface* port : r[i]->getInterfaces())
                if (port->getIPConfig().getIPAddress() && !(i == 0 && port->getName() == QLatin1String("F0/1")))
                    port->setIsisEnabled(true);
            auto* isis = dynamic_cast<kv::IsisProtocol*>(r[i]->getIsisProtocol());
            isis->addNET(Address(0, 0, 0, 49), Address(0, 0, (i + 1) / 256, (i + 1) % 256), Address(0, 0, 0, 0));
            r[i]->getRunningConfig()->putBoolean(kv::Node::IS_CLNS_ENABLED, true);
            continue;
        }
        if (i == shape.fresh && shape.variant != Variant::Joined)
            continue;
        const QString all = QStringLiteral("0.0.0.0 255.255.255.255");
        if (shape.variant == Variant::Redistribution) {
            // OSPF left of the middle column, EIGRP right of it, both on it.
            const int column = i % columns;
            if (column <= columns / 2)
                runOspf(*r[i], {{all, 0}});
            if (column >= columns / 2)
                runDistanceVector(*r[i], Protocol::Eigrp);
            continue;
        }
        if (shape.variant == Variant::TwoAs) {
            // EIGRP 1 left of the middle column, EIGRP 2 right of it, both on it.
            const int column = i % columns;
            if (column <= columns / 2)
                runDistanceVector(*r[i], Protocol::Eigrp, 1);
            if (column >= columns / 2)
                runDistanceVector(*r[i], Protocol::Eigrp, 2);
            continue;
        }
        if (shape.protocol != Protocol::Ospf) {
            runDistanceVector(*r[i], shape.protocol);
            continue;
        }
        if (shape.variant != Variant::Areas || row < 7)
            runOspf(*r[i], {{all, 0}});
        else if (row == 7)
            runOspf(*r[i], {{QStringLiteral("11.7.%1.0 0.0.0.255").arg(i % columns), 1}, {all, 0}});
        else
            runOspf(*r[i], {{all, 1}});
    }
    if (shape.variant == Variant::Passive || shape.variant == Variant::Nat || shape.variant == Variant::LanHosts) {
        // A LAN on the last router's free F0/0, within the protocols' networks; made passive or
        // translated when typed.
        auto* lan = network.add(std::make_unique<kv::Switch2950>());
        kv::bench::cable(*r[n - 1], QStringLiteral("F0/0"), *lan, QStringLiteral("F0/1"));
        portUp(*r[n - 1], QStringLiteral("F0/0"), QStringLiteral("11.200.0.1"));
        if (shape.variant == Variant::LanHosts)
            addHosts(network, *lan, 2, QStringLiteral("11.200.0.10"));
    }
    if (shape.variant == Variant::IsisBorder) {
        auto* peer = static_cast<Router2600*>(network.add(std::make_unique<Router2600>()));
        peer->getRunningConfig()->put(QString(kv::Node::HOSTNAME), QStringLiteral("R%1").arg(n));
        kv::bench::cable(*r[n - 1], QStringLiteral("S0/0"), *peer, QStringLiteral("S0/1"), 64000);
        portUp(*r[n - 1], QStringLiteral("S0/0"), QStringLiteral("12.0.0.1"));
        portUp(*peer, QStringLiteral("S0/1"), QStringLiteral("12.0.0.2"));
        for (kv::Router* ospf : {static_cast<kv::Router*>(r[n - 1]), static_cast<kv::Router*>(peer)})
            runOspf(*ospf, {{QStringLiteral("12.0.0.0 0.255.255.255"), 0}});
    }
    if (shape.variant == Variant::Joined) {
        auto* joined = static_cast<Router2600*>(network.add(std::make_unique<Router2600>()));
        joined->getRunningConfig()->put(QString(kv::Node::HOSTNAME), QStringLiteral("R%1").arg(rows * columns));
        kv::bench::cable(*at(0, columns - 1), QStringLiteral("S0/0"), *joined, QStringLiteral("S0/1"), 64000);
        portUp(*at(0, columns - 1), QStringLiteral("S0/0"), QStringLiteral("12.0.0.1"));
        portUp(*joined, QStringLiteral("S0/1"), QStringLiteral("12.0.0.2"));
    }
    network.setBuildInProgress(false);
    network.requestRouterUpdates();
    network.startOspfElectionProcess();
}

// Lines the console refused, with its answer: a benchmark of refused lines measures nothing.
QStringList refused;

void checkAnswer(const RouterConsole& console)
{
    const QString all = console.view.transcript();
    const qsizetype mark = all.lastIndexOf(QStringLiteral("% "));
    if (mark >= 0 && mark > all.size() - 200)
        refused << all.mid(mark - 100).trimmed();
}

// One line of a sequence; measured when it has a figure name.
struct Line {
    const char* text;
    const char* figure = nullptr;
    qint64 waitAfterMs = 2000;
};

// The fresh router's lines: its protocol configured, then removed again.
std::vector<Line> freshLines(const Shape& shape)
{
    switch (shape.protocol) {
    case Protocol::Isis:
        return {{"interface FastEthernet0/1"}, {"ip router isis", "ip router isis", 60000},
                {"no ip router isis", "no ip router isis", 60000}, {"exit"}};
    case Protocol::Eigrp:
        return {{"router eigrp 1", "router eigrp 1"}, {"network 10.0.0.0", "first network", 60000},
                {"network 11.0.0.0", "later network", 60000}, {"exit"},
                {"no router eigrp 1", "no router eigrp 1", 60000}};
    case Protocol::Igrp:
        return {{"router igrp 1", "router igrp 1"}, {"network 10.0.0.0", "first network", 60000},
                {"network 11.0.0.0", "later network", 60000}, {"exit"},
                {"no router igrp 1", "no router igrp 1", 60000}};
    case Protocol::Rip:
        return {{"router rip", "router rip"}, {"version 2", "version 2", 60000},
                {"network 10.0.0.0", "first network", 60000}, {"network 11.0.0.0", "later network", 60000},
                {"exit"}, {"no router rip", "no router rip", 60000}};
    case Protocol::Ospf:
        break;
    }
    if (shape.variant == Variant::Joined)
        return {{"router ospf 1", "router ospf 1"},
                {"network 0.0.0.0 255.255.255.255 area 0", "network", 60000},
                {"exit"}, {"no router ospf 1", "no router ospf 1", 60000}};
    return {{"router ospf 1", "router ospf 1"}, {"network 10.0.0.0 0.255.255.255 area 0", "first network", 60000},
            {"network 11.0.0.0 0.255.255.255 area 0", "later network", 60000}, {"exit"},
            {"no router ospf 1", "no router ospf 1", 60000}};
}

// A figure's samples over the repeats: CPU seconds, wall seconds on the UI
// thread, or plain counts (a detail: only its median is reported, as for a
// detail given in wall seconds).
// What a shape's lab types before it is measured, router by router: the
// passive LAN port, or the border's translated ports and its rule.
std::vector<std::pair<int, QStringList>> setupLines(const Shape& shape, int rows, int columns)
{
    std::vector<std::pair<int, QStringList>> out;
    const QStringList start{QStringLiteral("enable"), QStringLiteral("configure terminal")};
    if (shape.variant == Variant::Passive)
        out.push_back({rows * columns - 1, start + QStringList{shape.protocol == Protocol::Eigrp ? QStringLiteral("router eigrp 1")
                                                                                             : QStringLiteral("router ospf 1"),
                                                          QStringLiteral("passive-interface FastEthernet0/0"),
                                                          QStringLiteral("end")}});
    if (shape.variant == Variant::Nat)
        out.push_back({rows * columns - 1,
                       start + QStringList{QStringLiteral("interface FastEthernet0/0"), QStringLiteral("ip nat inside"),
                                           QStringLiteral("interface Serial0/1"), QStringLiteral("ip nat outside"),
                                           QStringLiteral("exit"), QStringLiteral("access-list 1 permit 11.200.0.0 0.0.0.255"),
                                           QStringLiteral("ip nat inside source list 1 interface serial0/1 overload"),
                                           QStringLiteral("end")}});
    return out;
}

struct Spread {
    std::vector<double> samples;
    std::vector<double> wall;
    std::vector<double> counts;
    bool detail = false;
    void add(double cpu) { samples.push_back(cpu); }
    void addWall(double s) { wall.push_back(s); }
    void addDetail(double s)
    {
        detail = true;
        wall.push_back(s);
    }
    void addCount(double n)
    {
        detail = true;
        counts.push_back(n);
    }
};

// Lets `ms` of simulated time pass as the program's clock does: the timers
// due at one instant fire in one event-loop turn, and the window then takes
// what they changed. Returns the CPU seconds of the longest such turn: work a
// line leaves for later (a delayed refresh) holds the window then.
double wait(ManualClock& clock, qint64 ms)
{
    kv::ManualScheduler& scheduler = clock.scheduler;
    const qint64 end = scheduler.now() + ms;
    double worst = 0;
    while (scheduler.hasPendingTimers() && scheduler.nextDueTime() <= end) {
        const double start = cpuSeconds();
        scheduler.advance(std::max<qint64>(0, scheduler.nextDueTime() - scheduler.now()));
        QCoreApplication::processEvents();
        worst = std::max(worst, cpuSeconds() - start);
    }
    scheduler.advance(std::max<qint64>(0, end - scheduler.now()));
    return worst;
}

void typeAll(RouterConsole& console, const std::vector<Line>& lines, ManualClock& clock,
             std::map<std::string, Spread>& figures)
{
    for (const Line& line : lines) {
        const double cpu = console.type(QString::fromLatin1(line.text));
        checkAnswer(console);
        const double later = wait(clock, line.waitAfterMs);
        if (line.figure) {
            figures[line.figure].add(cpu);
            figures[line.figure].addWall(console.lastWall);
            figures[std::string(line.figure) + " later turn"].add(later);
        }
    }
}

// Counters NAME_min, _median and _max: "_ms" for CPU milliseconds, "_wallms"
// for wall milliseconds, no suffix for counts.
// The shape's set-up lines, typed and left to converge; not measured.
void typeSetup(kv::Network& network, const Shape& shape, int rows, int columns, ManualClock& clock)
{
    const auto lines = setupLines(shape, rows, columns);
    for (const auto& [router, typed] : lines) {
        RouterConsole console(network.getNodes().at(router));
        for (const QString& line : typed) {
            console.type(line);
            checkAnswer(console);
            wait(clock, 2000);
        }
    }
    if (!lines.empty())
        wait(clock, 120 * 1000);
}

void setCounters(benchmark::State& state, std::map<std::string, Spread>& figures)
{
    for (auto& [name, spread] : figures) {
        std::string key = name;
        for (char& c : key)
            c = c == ' ' ? '_' : c;
        const auto put = [&](std::vector<double>& s, const char* unit, double scale) {
            if (s.empty())
                return;
            std::sort(s.begin(), s.end());
            state.counters[key + "_median" + unit] = s[s.size() / 2] * scale;
            if (spread.detail)
                return;
            state.counters[key + "_min" + unit] = s.front() * scale;
            state.counters[key + "_max" + unit] = s.back() * scale;
        };
        put(spread.samples, "_ms", 1000.0);
        put(spread.wall, "_wallms", 1000.0);
        put(spread.counts, "", 1.0);
    }
}

bool smoke = false;

// The window attached to `network` as the program attaches it, shown (and so
// emptied) or hidden.
void attachMonitor(kv::Network& network, bool shown)
{
    kv::TraceletFrame* monitor = kv::TraceletFrame::getInstance();
    // Shown and hidden once: the window starts empty and as the user left it.
    monitor->setVisible(true);
    if (!shown)
        monitor->setVisible(false);
    network.addPacketListener(monitor);
}

// The commands on the converged network, each typed `repeats` times; then the file's load.
void commands(benchmark::State& state, const Shape* shapeOf, bool shown)
{
    const Shape& shape = *shapeOf;
    const int rows = smoke ? std::min(shape.rows, 4) : shape.rows;
    const int columns = smoke ? std::min(shape.columns, 4) : shape.columns;
    const int repeats = smoke ? 1 : 5;
    std::map<std::string, Spread> figures;
    refused.clear();
    for (auto _ : state) {
        ManualClock clock;
        auto network = std::make_unique<kv::Network>(QStringLiteral("bench.pxm"));
        attachMonitor(*network, shown);
        build(*network, shape, rows, columns);
        clock.scheduler.advance(120 * 1000);
        QCoreApplication::processEvents();
        typeSetup(*network, shape, rows, columns, clock);
        const int freshIndex = shape.variant == Variant::Joined ? rows * columns
            : shape.protocol == Protocol::Isis || smoke ? 0 : shape.fresh;
        kv::Node* fresh = network->getNodes().at(freshIndex);
        kv::Node* converged = network->getNodes().at(smoke ? 1 : shape.converged);
        {
            RouterConsole console(fresh);
            typeAll(console, {{"enable"}, {"configure terminal"}}, clock, figures);
            if (shape.variant == Variant::Joined)
                typeAll(console, {{"interface Serial0/1"}, {"no shutdown"}, {"exit"}}, clock, figures);
            for (int i = 0; i < repeats; ++i)
                typeAll(console, freshLines(shape), clock, figures);
        }
        {
            RouterConsole console(converged);
            typeAll(console, {{"enable"}, {"configure terminal"}, {"interface Serial0/0"}}, clock, figures);
            for (int i = 0; i < repeats; ++i)
                typeAll(console, {{"shutdown", "shutdown", 60000}, {"no shutdown", "no shutdown", 60000}}, clock,
                        figures);
            typeAll(console, {{"end"}}, clock, figures);
            for (int i = 0; i < repeats; ++i)
                typeAll(console, {{"clear ip route *", "clear ip route *", 60000}}, clock, figures);
        }
        // The converged network's file, opened as the window opens one: read,
        // then followed by the monitor; beside xmllint's check of the same file.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bench.pxm"));
        kv::NetworkFile::save(*network, file);
        network.reset();
        const kv::bench::XmllintCheck xmllint(dir.path(), file);
        double ours = 0;
        double reference = 0;
        for (int i = 0; i < repeats; ++i) {
            const double start = cpuSeconds();
            std::unique_ptr<kv::Network> loaded = kv::NetworkFile::load(file);
            loaded->addPacketListener(kv::TraceletFrame::getInstance());
            QCoreApplication::processEvents();
            const double took = cpuSeconds() - start;
            figures["file load"].add(took);
            ours += took;
            loaded.reset();
            reference += xmllint.cpuSeconds();
        }
        if (reference > 0)
            state.counters["load_x_xmllint"] = ours / reference;
    }
    if (!refused.isEmpty())
        state.SkipWithError(("a line was refused: " + refused.first().toStdString()).c_str());
    setCounters(state, figures);
}

// The routing lines a student types at each router of the typed lab (router `index`).
QStringList routingLines(Protocol protocol, int index)
{
    switch (protocol) {
    case Protocol::Isis:
        return {QStringLiteral("router isis"),
                QStringLiteral("net 49.0000.0000.%1.00").arg(index + 1, 4, 10, QLatin1Char('0')),
                QStringLiteral("is-type level-2-only")};
    case Protocol::Eigrp:
        return {QStringLiteral("router eigrp 1"), QStringLiteral("network 10.0.0.0"), QStringLiteral("network 11.0.0.0")};
    case Protocol::Igrp:
        return {QStringLiteral("router igrp 1"), QStringLiteral("network 10.0.0.0"), QStringLiteral("network 11.0.0.0")};
    case Protocol::Rip:
        return {QStringLiteral("router rip"), QStringLiteral("version 2"), QStringLiteral("network 10.0.0.0"),
                QStringLiteral("network 11.0.0.0")};
    case Protocol::Ospf:
        break;
    }
    return {QStringLiteral("router ospf 1"), QStringLiteral("network 10.0.0.0 0.255.255.255 area 0"),
            QStringLiteral("network 11.0.0.0 0.255.255.255 area 0")};
}

// A 10 x 10 grid lab typed at its consoles router by router, cables laid first:
// addresses and no shutdown on each port, then the routing process and its
// statements. IS-IS types a torus (the grid's edges cabled round), each port
// put into IS-IS as it is addressed.
void typedBuildup(benchmark::State& state, Protocol protocol, bool mixed, bool processFirst, bool toOspf)
{
    const bool torus = protocol == Protocol::Isis;
    const int n = int(state.range(0));
    double worst = 0;
    double worstTurn = 0;
    double sum = 0;
    double lines = 0;
    double slow = 0;
    double worstWall = 0;
    double sumWall = 0;
    double slowWall = 0;
    // The goal at 400 routers is 100 ms a line.
    double slower = 0;
    double slowerWall = 0;
    double heap = 0;
    double learned = 0;
    refused.clear();
    for (auto _ : state) {
        ManualClock clock;
        const auto typeAll = [&](RouterConsole& console, const QStringList& typed) {
            for (const QString& line : typed) {
                const double cpu = console.type(line);
                checkAnswer(console);
                worst = std::max(worst, cpu);
                sum += cpu;
                lines += 1;
                slow += cpu > 0.050 ? 1 : 0;
                worstWall = std::max(worstWall, console.lastWall);
                sumWall += console.lastWall;
                slowWall += console.lastWall > 0.050 ? 1 : 0;
                slower += cpu > 0.100 ? 1 : 0;
                slowerWall += console.lastWall > 0.100 ? 1 : 0;
                worstTurn = std::max(worstTurn, wait(clock, 2000));
            }
        };
        kv::Network network(QStringLiteral("bench.pxm"));
        attachMonitor(network, true);
        QList<Router2600*> r;
        for (int i = 0; i < n * n; ++i)
            r << static_cast<Router2600*>(network.add(std::make_unique<Router2600>()));
        auto at = [&](int row, int column) { return r[(row % n) * n + column % n]; };
        for (int row = 0; row < n; ++row) {
            for (int column = 0; column < n; ++column) {
                if (column < n - 1 || torus)
                    kv::bench::cable(*at(row, column), QStringLiteral("S0/0"), *at(row, column + 1), QStringLiteral("S0/1"), 64000);
                if (row < n - 1 || torus)
                    kv::bench::cable(*at(row, column), QStringLiteral("F0/0"), *at(row + 1, column), QStringLiteral("F0/1"));
            }
        }
        for (int row = 0; row < n; ++row) {
            for (int column = 0; column < n; ++column) {
                QStringList typed{QStringLiteral("enable"), QStringLiteral("configure terminal"),
                                  QStringLiteral("hostname R%1").arg(row * n + column)};
                // The process and its statements before any port is addressed.
                if (processFirst)
                    typed << routingLines(protocol, row * n + column) << QStringLiteral("exit");
                const auto port = [&](const char* name, const QString& address) {
                    typed << QStringLiteral("interface %1").arg(QString::fromLatin1(name))
                          << QStringLiteral("ip address %1 255.255.255.0").arg(address);
                    if (torus)
                        typed << QStringLiteral("ip router isis");
                    typed << QStringLiteral("no shutdown") << QStringLiteral("exit");
                };
                if (column < n - 1 || torus)
                    port("Serial0/0", QStringLiteral("10.%1.%2.1").arg(row).arg(column));
                if (column > 0 || torus)
                    port("Serial0/1", QStringLiteral("10.%1.%2.2").arg(row).arg((column + n - 1) % n));
                if (row < n - 1 || torus)
                    port("FastEthernet0/0", QStringLiteral("11.%1.%2.1").arg(row).arg(column));
                if (row > 0 || torus)
                    port("FastEthernet0/1", QStringLiteral("11.%1.%2.2").arg((row + n - 1) % n).arg(column));
                if (processFirst) {
                } else if (!mixed) {
                    typed << routingLines(protocol, row * n + column);
                } else {
                    // OSPF left of the middle column, EIGRP right of it, both on it.
                    if (column <= n / 2)
                        typed << routingLines(Protocol::Ospf, row * n + column);
                    if (column == n / 2)
                        typed << QStringLiteral("exit");
                    if (column >= n / 2)
                        typed << routingLines(Protocol::Eigrp, row * n + column);
                }
                typed << QStringLiteral("end");
                RouterConsole console(at(row, column));
                typeAll(console, typed);
            }
        }
        // The lab moved to OSPF router by router, RIP left running beside it.
        if (toOspf)
            for (int i = 0; i < n * n; ++i) {
                RouterConsole console(r[i]);
                const QStringList typed = QStringList{QStringLiteral("enable"), QStringLiteral("configure terminal")}
                    + routingLines(Protocol::Ospf, i) + QStringList{QStringLiteral("end")};
                typeAll(console, typed);
            }
        // What the session leaves in memory, the monitor's rows included.
        heap = double(mallinfo2().uordblks) / (1024.0 * 1024.0);
        // The lab converged: the first router learned a route to every other link.
        wait(clock, 120 * 1000);
        // Counted in the table: a 400-router listing outgrows the console's scrollback.
        learned = 0;
        for (const auto& route : r[0]->getRoutingTable())
            learned += route && (route->isOspf() || route->isEigrp() || route->isRIP() || route->isRIP2() || route->isIsis());
        network.removeAllNodes();
    }
    if (!refused.isEmpty())
        state.SkipWithError(("a line was refused: " + refused.first().toStdString()).c_str());
    state.counters["heap_MB"] = heap;
    state.counters["learned_routes_at_R0"] = learned;
    state.counters["worst_line_ms"] = worst * 1000.0;
    state.counters["worst_later_turn_ms"] = worstTurn * 1000.0;
    state.counters["sum_s"] = sum;
    state.counters["lines"] = lines;
    state.counters["lines_over_50ms"] = slow;
    state.counters["worst_line_wallms"] = worstWall * 1000.0;
    state.counters["sum_walls"] = sumWall;
    state.counters["lines_over_50ms_wall"] = slowWall;
    state.counters["lines_over_100ms"] = slower;
    state.counters["lines_over_100ms_wall"] = slowerWall;
}

// The paints of the topology canvas (its views and cable layer included) and
// of the console's text, counted with the pixels they cover and the time the
// widgets took to draw them.
class PaintMeter : public QObject {
public:
    struct Tally {
        double paints = 0;
        double pixels = 0;
        double seconds = 0;
    };
    QWidget* canvas = nullptr;
    QWidget* terminal = nullptr;
    Tally canvasTally;
    Tally terminalTally;
    void reset() { canvasTally = terminalTally = Tally{}; }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || inside_ || !object->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(object);
        Tally* tally = terminal && widget == terminal              ? &terminalTally
                       : canvas && (widget == canvas || canvas->isAncestorOf(widget)) ? &canvasTally
                                                                                      : nullptr;
        if (!tally)
            return false;
        for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
            tally->pixels += double(r.width()) * r.height();
        tally->paints += 1;
        // Delivered here, once, so that the widget's own drawing is timed.
        inside_ = true;
        const auto start = std::chrono::steady_clock::now();
        QCoreApplication::sendEvent(object, event);
        tally->seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        inside_ = false;
        return true;
    }

private:
    bool inside_ = false;
};

// One key as the window gets it from the keyboard, in an event-loop turn of its own.
void keyInto(QWidget* view, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(view, &release);
    QCoreApplication::processEvents();
}

// The lines typed into the real windows: the topology window showing the whole
// grid and the console window it opens on a router, both shown, the packet
// monitor attached shown or hidden. Each line is timed from its first key to the end
// of the window's turn after Enter (each key has a turn of its own, as typed);
// the paints of both windows are counted per line and per later timer turn.
void windowLines(benchmark::State& state, const Shape* shapeOf, bool shown)
{
    const Shape& shape = *shapeOf;
    const int rows = smoke ? std::min(shape.rows, 4) : shape.rows;
    const int columns = smoke ? std::min(shape.columns, 4) : shape.columns;
    const int repeats = smoke ? 1 : 5;
    std::map<std::string, Spread> figures;
    refused.clear();
    for (auto _ : state) {
        ManualClock clock;
        auto owned = std::make_unique<kv::Network>(QStringLiteral("bench.pxm"));
        kv::Network& network = *owned;
        attachMonitor(network, shown);
        build(network, shape, rows, columns);
        // Laid out as a user lays a lab out: every router in sight in the window's own size.
        for (int i = 0; i < rows * columns; ++i)
            static_cast<kv::AbstractNode*>(network.getNodes().at(i))
                ->setPoint(QPoint(20 + (i % columns) * 74, 20 + (i / columns) * 52));
        clock.scheduler.advance(120 * 1000);
        typeSetup(network, shape, rows, columns, clock);
        auto* frame = new kv::MeshdraftFrame(nullptr, std::move(owned));
        frame->show();
        QCoreApplication::processEvents();
        kv::Meshdraft* canvas = frame->getMeshdraft();
        PaintMeter meter;
        meter.canvas = canvas;
        qApp->installEventFilter(&meter);
        const auto typeLines = [&](kv::Node* router, const std::vector<Line>& lines) {
            canvas->openConsole(router);
            kv::TerminalView* view = canvas->getConsole()->getConsoleView();
            meter.terminal = view->viewport();
            // Past the console's start screen.
            keyInto(view, Qt::Key_Return, QStringLiteral("\r"));
            for (const Line& line : lines) {
                meter.reset();
                const double wall0 = wallSeconds();
                const double cpu0 = cpuSeconds();
                for (const QChar c : QString::fromLatin1(line.text))
                    keyInto(view, c.toUpper().unicode(), QString(c));
                keyInto(view, Qt::Key_Return, QStringLiteral("\r"));
                QCoreApplication::processEvents();
                const double cpu = cpuSeconds() - cpu0;
                const double wall = wallSeconds() - wall0;
                const PaintMeter::Tally canvasLine = meter.canvasTally;
                const PaintMeter::Tally terminalLine = meter.terminalTally;
                const QString all = view->toPlainText();
                const qsizetype mark = all.lastIndexOf(QStringLiteral("% "));
                if (mark >= 0 && mark > all.size() - 200)
                    refused << all.mid(mark - 100).trimmed();
                meter.reset();
                const double later = wait(clock, line.waitAfterMs);
                if (!line.figure)
                    continue;
                const std::string f = line.figure;
                figures[f].add(cpu);
                figures[f].addWall(wall);
                figures[f + " canvas paint"].addDetail(canvasLine.seconds);
                figures[f + " canvas paints"].addCount(canvasLine.paints);
                figures[f + " canvas kpixels"].addCount(canvasLine.pixels / 1e3);
                figures[f + " console paint"].addDetail(terminalLine.seconds);
                figures[f + " console paints"].addCount(terminalLine.paints);
                figures[f + " console kpixels"].addCount(terminalLine.pixels / 1e3);
                figures[f + " later turn"].add(later);
                figures[f + " later canvas paint"].addDetail(meter.canvasTally.seconds);
                figures[f + " later canvas paints"].addCount(meter.canvasTally.paints);
            }
        };
        kv::Node* fresh = network.getNodes().at(smoke ? 0 : shape.fresh);
        std::vector<Line> freshTyped{{"enable"}, {"configure terminal"}};
        for (int i = 0; i < repeats; ++i)
            for (const Line& line : freshLines(shape))
                freshTyped.push_back(line);
        typeLines(fresh, freshTyped);
        kv::Node* converged = network.getNodes().at(smoke ? 1 : shape.converged);
        std::vector<Line> lines{{"enable"}, {"configure terminal"}, {"interface Serial0/0"}};
        for (int i = 0; i < repeats; ++i) {
            lines.push_back({"shutdown", "shutdown", 60000});
            lines.push_back({"no shutdown", "no shutdown", 60000});
        }
        lines.push_back({"end"});
        for (int i = 0; i < repeats; ++i)
            lines.push_back({"clear ip route *", "clear ip route *", 60000});
        typeLines(converged, lines);
        qApp->removeEventFilter(&meter);
        frame->forcedCloseDown();
        delete frame;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    if (!refused.isEmpty())
        state.SkipWithError(("a line was refused: " + refused.first().toStdString()).c_str());
    setCounters(state, figures);
}

std::vector<kv::bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    std::vector<kv::bench::Figure> out;
    std::string name = run.benchmark_name();
    const std::string iterations = "/iterations:1";
    if (name.size() > iterations.size() && name.compare(name.size() - iterations.size(), iterations.size(), iterations) == 0)
        name.resize(name.size() - iterations.size());
    for (const auto& [counter, value] : run.counters) {
        std::string unit;
        std::string what = counter;
        if (counter.size() > 7 && counter.compare(counter.size() - 7, 7, "_wallms") == 0) {
            what = counter.substr(0, counter.size() - 7);
            unit = "wall-ms";
        } else if (counter.size() > 3 && counter.compare(counter.size() - 3, 3, "_ms") == 0) {
            what = counter.substr(0, counter.size() - 3);
            unit = "cpu-ms";
        } else if (counter.size() > 6 && counter.compare(counter.size() - 6, 6, "_walls") == 0) {
            what = counter.substr(0, counter.size() - 6);
            unit = "wall-s";
        } else if (counter.size() > 2 && counter.compare(counter.size() - 2, 2, "_s") == 0) {
            what = counter.substr(0, counter.size() - 2);
            unit = "cpu-s";
        }
        out.push_back({name + " " + what + (unit.empty() ? "" : " " + unit), double(value.value)});
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    kv::bench::WidgetBench program(argc, argv);
    // The second edition's grammar, which holds the IS-IS commands.
    kv::SystemProperties::set(QStringLiteral("kv.company"), QStringLiteral("plexavian"));
    kv::SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("altum"));
    kv::SystemProperties::set(QStringLiteral("kv.version"), QStringLiteral("5.0"));
    smoke = program.options.smoke;
    for (const Shape& shape : kShapes) {
        // The smoke run takes one shape of each protocol, at a tiny size.
        if (smoke && (shape.variant == Variant::Switch || shape.variant == Variant::Areas
                      || shape.variant == Variant::Joined || shape.variant == Variant::Nat
                      || shape.variant == Variant::TwoAs || shape.variant == Variant::Framed
                      || shape.variant == Variant::IsisBorder || shape.rows < 10))
            continue;
        for (const bool shown : {true, false})
            benchmark::RegisterBenchmark((std::string("commands/") + shape.name + (shown ? "/shown" : "/hidden")).c_str(),
                                         commands, &shape, shown)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    }
    // The same lines typed into the real windows, on the EIGRP and OSPF grids.
    for (const Shape& shape : kShapes)
        if (shape.variant == Variant::Plain && shape.rows == 10
            && (shape.protocol == Protocol::Eigrp || shape.protocol == Protocol::Ospf))
            for (const bool shown : {true, false})
                benchmark::RegisterBenchmark((std::string("window/") + shape.name + (shown ? "/shown" : "/hidden")).c_str(),
                                             windowLines, &shape, shown)
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
    for (const auto& [name, protocol] : {std::pair{"ospf", Protocol::Ospf}, std::pair{"eigrp", Protocol::Eigrp},
                                         std::pair{"rip", Protocol::Rip}, std::pair{"isis_torus", Protocol::Isis}})
        benchmark::RegisterBenchmark((std::string("typed_buildup/") + name + "/shown").c_str(), typedBuildup, protocol,
                                     false, false, false)
            ->Arg(smoke ? 3 : 10)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("typed_buildup/ospf_eigrp/shown", typedBuildup, Protocol::Ospf, true, false, false)
        ->Arg(smoke ? 3 : 10)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("typed_buildup/isis_torus_process_first/shown", typedBuildup, Protocol::Isis, false,
                                 true, false)
        ->Arg(smoke ? 3 : 10)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("typed_buildup/rip_to_ospf/shown", typedBuildup, Protocol::Rip, false, false, true)
        ->Arg(smoke ? 3 : 10)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // The same labs at 400 routers, typed as the 10 x 10 ones (minutes each).
    if (!smoke)
        for (const auto& [name, protocol] : {std::pair{"ospf_400", Protocol::Ospf}, std::pair{"eigrp_400", Protocol::Eigrp},
                                             std::pair{"rip_400", Protocol::Rip}})
            benchmark::RegisterBenchmark((std::string("typed_buildup/") + name + "/shown").c_str(), typedBuildup,
                                         protocol, false, false, false)
                ->Arg(20)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    return program.run(figuresOf);
}
