// Routing protocols over long stretches of simulated time, with the packet
// monitor attached as the program attaches its window, hidden and (the runs
// named ...MonitorShown) shown: a ring of 100
// routers (R1-R50 RIP, R51-R100 OSPF area 0, R50 and R100 running both), a
// 10 x 10 grid all running OSPF, and the same ring running BGP between ten
// autonomous systems of ten routers each, over one and 24 simulated hours (one
// hour only with --smoke, the CI run). The same grid running RIP version 2, and
// a 10 x 10 torus running IS-IS, run one hour of periodic updates on the
// converged network, and outside --smoke again (the runs named ...Exchange)
// with every periodic update through the whole exchange, as before their
// shortcut, for reference. Each run reports simulated seconds per
// CPU second, resident memory (anonymous pages; the code pages a run reads in
// are reported whole, apart) and heap in use per router, timer events fired,
// packet events seen, and how many routers hold an IS-IS or BGP process (none
// outside the BGP and IS-IS runs: with those protocols off, none of their
// timers exists to fire). Set-up (statements and the network-wide refresh a network file's load
// asks for) is counted apart from the run, as setup_cpu_s. A run whose routers
// learned nothing, or whose BGP sessions did not all come up, is an error, and
// the program then exits non-zero. Figures print beside bench/references.txt
// (--references FILE for another). Each run measures in a process of its own,
// so that its resident memory is its own. Outside --smoke, the set-up alone of
// the same ring at 400 and 1,000 routers shows how set-up grows, and one OSPF
// network statement typed on the converged grid reports its CPU time as
// statement_cpu_s.
// RoutingRingShows runs the ring with the routing shows of a student's
// consoles on every router every 600 simulated seconds and reports their share
// of CPU; ShowIpRoute180Routes times one show ip route on a 180-route table.

#include "commands/OutputData.h"
#include "commands/CommandFactory.h"
#include "modes/ModeContext.h"
#include "modes/ModeFactory.h"
#include "network/Network.h"
#include "network/device/Config.h"
#include "network/packet/PacketEvent.h"
#include "network/packet/PacketMonitor.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/IsisFlood.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "network/routing/RipRefresh.h"
#include "parser/Parser.h"
#include "util/SystemProperties.h"
#include "util/Scheduler.h"

#include "BenchCable.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QCryptographicHash>

#include <malloc.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using kv::Address;
using kv::Router2600;

Address ip(const QString& text)
{
    return Address(text);
}

// Resident memory of the process, in bytes: the anonymous pages (heap, stacks,
// the network's data) apart from the pages read in from files (the program's
// and its libraries' code), which a run touches once whatever its size.
struct Resident {
    long anonymous = 0;
    long files = 0;
};

Resident residentBytes()
{
    Resident r;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        long* into = line.rfind("RssAnon:", 0) == 0 ? &r.anonymous
            : line.rfind("RssShmem:", 0) == 0       ? &r.anonymous
            : line.rfind("RssFile:", 0) == 0        ? &r.files
                                                    : nullptr;
        if (into)
            *into += std::strtol(line.c_str() + line.find(':') + 1, nullptr, 10) * 1024;
    }
    return r;
}

struct PacketCounter : kv::PacketListener {
    qint64 events = 0;
    void update(const kv::PacketEvent&) override { ++events; }
};

// Whether the packet monitor of a run is shown (collecting every row, as its
// window does) or hidden. Set before a run's process is forked.
bool monitorShown = false;
// Whether the periodic updates of converged RIP and IS-IS routers run the
// whole exchange, as they did before their shortcut: the reference beside it.
bool periodicExchange = false;

void cable(kv::Node& a, const char* pa, kv::Node& b, const char* pb)
{
    kv::bench::cable(a, QString::fromLatin1(pa), b, QString::fromLatin1(pb), 64000);
}

void up(kv::Node& d, const char* name, const QString& address)
{
    kv::NodeInterface* p = d.getInterface(QString::fromLatin1(name));
    p->getIPConfig().setIPAddress(ip(address), ip(QStringLiteral("255.255.255.0")));
    p->setShutdown(false);
    d.notifyNetworkChanged(p);
}

// Statements and switches go in as a network file sets them; the one
// network-wide refresh after the build does the advertising.
void runOspf(kv::Router& r)
{
    auto process = std::make_unique<kv::OspfProtocol>(&r, 1);
    const kv::OspfNetwork all{ip(QStringLiteral("0.0.0.0")), ip(QStringLiteral("255.255.255.255")), 0};
    process->addNetworkStatement(all.getKey(), {all.networkNumber, all.wildcardMask, all.areaNumber});
    r.addOspfProtocol(std::move(process));
    r.getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
}

// RIP on 10.0.0.0 and the first `stubNetworks` of 172.16.0.0, 172.17.0.0, ...
void runRip(kv::Router& r, int stubNetworks)
{
    kv::IPProtocol* rip = r.getRipProtocol();
    QStringList networks{QStringLiteral("10.0.0.0")};
    for (int k = 0; k < stubNetworks; ++k)
        networks << QStringLiteral("172.%1.0.0").arg(16 + k);
    for (const QString& network : networks)
        rip->addNetworkStatement(network, {ip(network), std::nullopt, 0});
    r.getRunningConfig()->putBoolean(kv::Node::IS_RIP_RUNNING, true);
    rip->timerStart();
}

QList<Router2600*> addRouters(kv::Network& network, int count)
{
    QList<Router2600*> routers;
    for (int i = 0; i < count; ++i)
        routers << static_cast<Router2600*>(network.add(std::make_unique<Router2600>()));
    return routers;
}

// R(i) S0/0 -- R(i+1) S0/1 on 10.a.b.0/24 (i = 256 a + b); each router's F0/0
// holds 172.(16 + a).b.0/24. The first half runs RIP, the second half OSPF
// area 0, and the last router of each half both.
template <int N>
void buildRing(kv::Network& network)
{
    const QList<Router2600*> r = addRouters(network, N);
    const auto subnet = [](int i) { return QStringLiteral("%1.%2").arg(i / 256).arg(i % 256); };
    for (int i = 0; i < N; ++i) {
        const int next = (i + 1) % N;
        cable(*r[i], "S0/0", *r[next], "S0/1");
        up(*r[i], "S0/0", QStringLiteral("10.%1.1").arg(subnet(i)));
        up(*r[next], "S0/1", QStringLiteral("10.%1.2").arg(subnet(i)));
        up(*r[i], "F0/0", QStringLiteral("172.%1.%2.1").arg(16 + i / 256).arg(i % 256));
    }
    for (int i = 0; i < N; ++i) {
        if (i < N / 2 || i == N - 1)
            runRip(*r[i], (N - 1) / 256 + 1);
        if (i >= N / 2 - 1)
            runOspf(*r[i]);
    }
}

// An n x n grid, router (row, column): S0/0 to the right neighbour's S0/1,
// F0/0 to the lower one's F0/1; a torus cables the edges round as well.
template <int N>
QList<Router2600*> cableGrid(kv::Network& network, bool torus)
{
    const QList<Router2600*> r = addRouters(network, N * N);
    auto at = [&](int row, int column) { return r[(row % N) * N + column % N]; };
    for (int row = 0; row < N; ++row) {
        for (int column = 0; column < N; ++column) {
            if (column < N - 1 || torus) {
                cable(*at(row, column), "S0/0", *at(row, column + 1), "S0/1");
                up(*at(row, column), "S0/0", QStringLiteral("10.%1.%2.1").arg(row).arg(column));
                up(*at(row, column + 1), "S0/1", QStringLiteral("10.%1.%2.2").arg(row).arg(column));
            }
            if (row < N - 1 || torus) {
                cable(*at(row, column), "F0/0", *at(row + 1, column), "F0/1");
                up(*at(row, column), "F0/0", QStringLiteral("11.%1.%2.1").arg(row).arg(column));
                up(*at(row + 1, column), "F0/1", QStringLiteral("11.%1.%2.2").arg(row).arg(column));
            }
        }
    }
    return r;
}

template <int N>
void buildGrid(kv::Network& network)
{
    for (Router2600* router : cableGrid<N>(network, false))
        runOspf(*router);
}

// The grid running RIP version 2 on 10.0.0.0 and 11.0.0.0.
template <int N>
void buildRipGrid(kv::Network& network)
{
    for (Router2600* router : cableGrid<N>(network, false)) {
        kv::IPProtocol* rip = router->getRipProtocol();
        for (const char* statement : {"10.0.0.0", "11.0.0.0"})
            rip->addNetworkStatement(QString::fromLatin1(statement), {ip(QString::fromLatin1(statement)), std::nullopt, 0});
        router->getRunningConfig()->putBoolean(kv::Node::IS_RIP2_RUNNING, true);
        rip->timerStart();
    }
}

// The torus running IS-IS on every port, one area.
template <int N>
void buildIsisTorus(kv::Network& network)
{
    const QList<Router2600*> r = cableGrid<N>(network, true);
    for (int i = 0; i < r.size(); ++i) {
        for (kv::NodeInterface* port : r[i]->getInterfaces())
            if (port->getIPConfig().getIPAddress())
                port->setIsisEnabled(true);
        auto* isis = dynamic_cast<kv::IsisProtocol*>(r[i]->getIsisProtocol());
        isis->addNET(Address(0, 0, 0, 49), Address(0, 0, (i + 1) / 256, (i + 1) % 256), Address(0, 0, 0, 0));
        r[i]->getRunningConfig()->putBoolean(kv::Node::IS_CLNS_ENABLED, true);
    }
}

// The RIP/OSPF ring's cabling with BGP alone: router i is in AS i / 10 + 1,
// names both ring neighbours and announces its 172.16.i.0/24, synchronization off.
void buildBgpRing(kv::Network& network)
{
    const QList<Router2600*> r = addRouters(network, 100);
    for (int i = 0; i < 100; ++i) {
        const int next = (i + 1) % 100;
        cable(*r[i], "S0/0", *r[next], "S0/1");
        up(*r[i], "S0/0", QStringLiteral("10.0.%1.1").arg(i));
        up(*r[next], "S0/1", QStringLiteral("10.0.%1.2").arg(i));
        up(*r[i], "F0/0", QStringLiteral("172.16.%1.1").arg(i));
    }
    auto as = [](int i) { return i / 10 + 1; };
    for (int i = 0; i < 100; ++i)
        r[i]->createBgpProtocol(as(i));
    for (int i = 0; i < 100; ++i) {
        const int next = (i + 1) % 100;
        const int previous = (i + 99) % 100;
        auto* bgp = dynamic_cast<kv::BgpProtocol*>(r[i]->getBgpProtocol());
        bgp->setSynchronization(false);
        bgp->addNetwork(kv::BgpNetwork(ip(QStringLiteral("172.16.%1.0").arg(i)), ip(QStringLiteral("255.255.255.0"))));
        bgp->addNeighbor(ip(QStringLiteral("10.0.%1.2").arg(i)), as(next));
        bgp->addNeighbor(ip(QStringLiteral("10.0.%1.1").arg(previous)), as(previous));
    }
}

int isisOrBgpProcesses(const kv::Network& network)
{
    int n = 0;
    for (kv::Node* node : network.getNodes())
        if (node->getRunningConfig() && (node->getRunningConfig()->getIsisProtocol() || node->getRunningConfig()->getBgpProtocol()))
            ++n;
    return n;
}

int establishedBgp(const kv::Network& network)
{
    int n = 0;
    for (kv::Node* node : network.getNodes())
        if (auto* bgp = node->getRunningConfig() ? dynamic_cast<kv::BgpProtocol*>(node->getRunningConfig()->getBgpProtocol()) : nullptr)
            n += bgp->getState() == kv::BgpProtocol::ESTABLISHED ? 1 : 0;
    return n;
}

// Routers whose table holds no route learned from another router.
int routersThatLearnedNothing(const kv::Network& network)
{
    int n = 0;
    for (kv::Node* node : network.getNodes()) {
        kv::Config* config = node->getRunningConfig();
        if (!config)
            continue;
        bool learned = false;
        for (const auto& route : config->getRoutingTable())
            learned = learned || (route && route->getAdministrativeDistance() != kv::IPRoute::DIRECT_AD);
        n += learned ? 0 : 1;
    }
    return n;
}

std::size_t heapInUse()
{
    return mallinfo2().uordblks;
}

// What one run measures.
struct Measured {
    double simPerCpu = 0;
    double rssPerRouter = 0;
    double codeResident = 0;
    double heapPerRouter = 0;
    double fired = 0;
    double packetsRun = 0;
    double packetsSetup = 0;
    double isisBgp = 0;
    double established = 0;
    double setupCpu = 0;
    double statementCpu = -1;
    int learnedNothing = 0;
    int bgpRouters = 0;
};

// Built the way a network file loads: statements first, one refresh at the end.
void load(kv::Network& network, void (*build)(kv::Network&))
{
    network.setBuildInProgress(true);
    build(network);
    network.setBuildInProgress(false);
    network.requestRouterUpdates();
    network.startOspfElectionProcess();
}

template <void (*Build)(kv::Network&)>
Measured measure(qint64 hours)
{
    Measured m;
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    kv::RipRefresh::setEnabled(!periodicExchange);
    kv::IsisFlood::setEnabled(!periodicExchange);
    {
        const Resident before = residentBytes();
        const std::size_t heapBefore = heapInUse();
        const std::clock_t built = std::clock();
        kv::Network network;
        // The monitor is attached as the program attaches its window; the
        // events are counted only while it is shown, as only then are any made.
        kv::PacketMonitor monitor;
        monitor.setCollecting(monitorShown);
        network.addPacketListener(&monitor);
        PacketCounter counter;
        if (monitorShown)
            network.addPacketListener(&counter);
        load(network, Build);
        m.packetsSetup = double(counter.events);
        const std::clock_t start = std::clock();
        m.setupCpu = double(start - built) / CLOCKS_PER_SEC;
        clock.advance(hours * 3600 * 1000);
        const double cpu = double(std::clock() - start) / CLOCKS_PER_SEC;
        const double routers = double(network.getNodes().size());
        m.simPerCpu = double(hours * 3600) / (cpu > 0 ? cpu : 1e-9);
        // Per router: what the network's data holds. The code a run first
        // touches is the same megabytes for one router as for a thousand, so it
        // is reported whole, apart.
        const Resident after = residentBytes();
        m.rssPerRouter = double(after.anonymous - before.anonymous) / routers;
        m.codeResident = double(after.files - before.files);
        m.heapPerRouter = (double(heapInUse()) - double(heapBefore)) / routers;
        m.learnedNothing = routersThatLearnedNothing(network);
        m.fired = double(clock.getFiredCount());
        m.packetsRun = double(counter.events) - m.packetsSetup;
        m.isisBgp = isisOrBgpProcesses(network);
        m.established = establishedBgp(network);
        for (kv::Node* node : network.getNodes())
            m.bgpRouters += node->getRunningConfig() && node->getRunningConfig()->getBgpProtocol() ? 1 : 0;
        network.removePacketListener(nullptr);
        network.removeAllNodes();
    }
    kv::Scheduler::setInstance(nullptr);
    return m;
}

// One OSPF network statement typed on router (0, 0) of the converged 10 x 10
// grid, through the calls the router-configuration command makes; `minutes`
// of simulated time pass first.
Measured measureStatement(qint64 minutes)
{
    Measured m;
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    {
        kv::Network network;
        load(network, buildGrid<10>);
        clock.advance(minutes * 60 * 1000);
        auto* router = static_cast<kv::Router*>(network.getNodes().first());
        auto* process = dynamic_cast<kv::OspfProtocol*>(router->findOspfProtocol(1));
        const std::clock_t start = std::clock();
        process->addNetwork(kv::OspfNetwork{ip(QStringLiteral("10.0.0.0")), ip(QStringLiteral("0.255.255.255")), 0});
        router->setOspfRunning(true);
        router->notifyNetworkChanged();
        m.statementCpu = double(std::clock() - start) / CLOCKS_PER_SEC;
        m.learnedNothing = routersThatLearnedNothing(network);
        network.removeAllNodes();
    }
    kv::Scheduler::setInstance(nullptr);
    return m;
}

// Runs one measurement in a child process of its own: a process keeps the pages
// it once touched, so a second run in the same process would seem to need no
// memory at all. False when the child did not report (it crashed or was killed).
template <class Result>
bool inChildProcess(Result (*work)(qint64), qint64 hours, Result& out)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (child == 0) {
        close(fds[0]);
        const Result m = work(hours);
        const bool sent = write(fds[1], &m, sizeof m) == ssize_t(sizeof m);
        _exit(sent ? 0 : 1);
    }
    close(fds[1]);
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&out);
    while (got < sizeof out) {
        const ssize_t n = read(fds[0], bytes + got, sizeof out - got);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == sizeof out && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A run with the packet monitor shown or hidden.
template <Measured (*Work)(qint64)>
void simulateWith(benchmark::State& state, bool shown)
{
    monitorShown = shown;
    Measured m;
    for (auto _ : state) {
        if (!inChildProcess(Work, state.range(0), m)) {
            state.SkipWithError("the run's process failed");
            return;
        }
    }
    // What the run must have reached, so that a smoke run catches a broken exchange.
    if (m.learnedNothing > 0 && m.bgpRouters == 0)
        state.SkipWithError("some router learned no route");
    if (m.established < m.bgpRouters)
        state.SkipWithError("some BGP session did not come up");
    state.counters["sim_s_per_cpu_s"] = m.simPerCpu;
    state.counters["rss_bytes_per_router"] = m.rssPerRouter;
    state.counters["code_rss_bytes"] = m.codeResident;
    state.counters["timers_fired"] = m.fired;
    state.counters["packet_events_run"] = m.packetsRun;
    state.counters["packet_events_setup"] = m.packetsSetup;
    state.counters["isis_bgp_routers"] = m.isisBgp;
    state.counters["bgp_established"] = m.established;
    state.counters["setup_cpu_s"] = m.setupCpu;
    state.counters["heap_bytes_per_router"] = m.heapPerRouter;
    if (m.statementCpu >= 0)
        state.counters["statement_cpu_s"] = m.statementCpu;
}

// The same with the periodic updates through the whole exchange.
template <Measured (*Work)(qint64)>
void simulateExchange(benchmark::State& state, bool shown)
{
    periodicExchange = true;
    simulateWith<Work>(state, shown);
    periodicExchange = false;
}

template <Measured (*Work)(qint64)>
void simulate(benchmark::State& state)
{
    simulateWith<Work>(state, false);
}

// ---- routing shows on the ring ----
// The ring again, with show ip route, show ip protocols and show ip ospf neighbor
// run through the command objects on every router every 600 simulated seconds,
// as a student's consoles would; beside it the same ring without shows, advanced
// in the same steps. The shows read and must change nothing: the run fails when
// the routing tables or link-state databases of the two differ at the end.

constexpr qint64 kShowPeriodMs = 600 * 1000;
// On the RIP/OSPF ring show ip protocols prints the OSPF blocks on the OSPF half.
const char* const kRoutingShows[] = {"show ip route", "show ip protocols", "show ip ospf neighbor"};
// The BGP shows are in the second edition's grammar only.
const char* const kBgpShows[] = {"show ip bgp summary"};

struct ShowsMeasured {
    double simPerCpu = 0;
    double showCpu = 0;
    double totalCpu = 0;
    double showRuns = 0;
    int learnedNothing = 0;
    int established = 0;
    int bgpRouters = 0;
    bool parsed = true;    // every show line named its command class
    char digest[17] = {};  // of the routing tables and link-state databases at the end
};

// Every route of every router (key, metric, distance, next hop, ports, sender)
// and every link-state database (areas, links, neighbours, DR, BDR), sorted, so
// that the text does not hang on the iteration order of a hash.
QByteArray routingStateDigest(const kv::Network& network)
{
    QStringList lines;
    int index = 0;
    for (kv::Node* node : network.getNodes()) {
        auto* router = dynamic_cast<kv::Router*>(node);
        if (!router)
            continue;
        const QString who = QString::number(index++) + QLatin1Char(' ');
        const auto& table = router->getRoutingTable();
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            const kv::IPRoute& route = **it;
            QStringList ports;
            if (route.getInterfaces())
                ports = route.getInterfaces()->keys();
            ports.sort();
            const auto& sender = route.getSender();
            lines << who + QStringLiteral("route %1 %2 %3 %4 %5 %6")
                               .arg(it.key())
                               .arg(route.getMetric())
                               .arg(route.getAdministrativeDistance())
                               .arg(route.getNextHop() ? route.getNextHop()->toString() : QStringLiteral("-"))
                               .arg(ports.join(QLatin1Char(',')))
                               .arg(sender && sender->getIPAddress() ? sender->getIPAddress()->toString()
                                                                     : QStringLiteral("-"));
        }
        if (auto* bgp = dynamic_cast<kv::BgpProtocol*>(router->getBgpProtocol())) {
            lines << who + QStringLiteral("bgp state %1").arg(bgp->getState());
            for (const QString& key : bgp->getRoutingTable().keys())
                lines << who + QStringLiteral("bgp route ") + key;
            const QMap<QString, int> statements = bgp->getNeighborStatements();
            for (auto it = statements.cbegin(); it != statements.cend(); ++it) {
                const kv::BgpProtocol* peer = bgp->getNeighbor(ip(it.key()));
                lines << who + QStringLiteral("bgp neighbor %1 %2 %3 %4")
                                   .arg(it.key())
                                   .arg(it.value())
                                   .arg(peer ? peer->getState() : -2)
                                   .arg(bgp->getRoutesLearned(ip(it.key())));
            }
        }
        const kv::LsaDatabase* db = router->getOspfLsaDb();
        if (!db)
            continue;
        for (qint64 area : db->getAreas()) {
            const kv::LsaDatabase::AreaRecord record = db->getArea(area);
            for (auto type = record.cbegin(); type != record.cend(); ++type)
                for (auto link = type->cbegin(); link != type->cend(); ++link)
                    lines << who + QStringLiteral("lsa %1 %2 %3 %4")
                                       .arg(area)
                                       .arg(type.key())
                                       .arg(link.key().toString(), link.value().toString());
        }
        for (auto n = db->getOspfNeighbors().cbegin(); n != db->getOspfNeighbors().cend(); ++n)
            lines << who + QStringLiteral("neighbor ") + n.key() + QLatin1Char(' ') + n.value();
        lines << who + QStringLiteral("dr ") + (db->getDR() ? db->getDR()->toString() : QStringLiteral("-"))
                + QStringLiteral(" bdr ") + (db->getBDR() ? db->getBDR()->toString() : QStringLiteral("-"));
    }
    lines.sort();
    return QCryptographicHash::hash(lines.join(QLatin1Char('\n')).toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
}

struct ShowSet {
    void (*build)(kv::Network&);
    const char* const* lines;
    std::size_t count;
    bool altum;
};
constexpr ShowSet kRingShows{&buildRing<100>, kRoutingShows, std::size(kRoutingShows), false};
constexpr ShowSet kBgpRingShows{&buildBgpRing, kBgpShows, std::size(kBgpShows), true};

template <bool Shows, const ShowSet& Set>
ShowsMeasured measureRingShows(qint64 hours)
{
    ShowsMeasured m;
    // Each run has a process of its own, so the edition is chosen before any grammar is read.
    if (Set.altum)
        kv::SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("altum"));
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    {
        kv::Network network;
        load(network, Set.build);
        // The console's way from typed words to a command: the privileged
        // mode's parser names the class, the factory hands out its one instance.
        kv::ModeContext session(kv::ModeFactory::getInstance().getMode(104));
        std::vector<std::pair<QStringList, kv::PlexavianCommand*>> shows;
        for (std::size_t i = 0; i < Set.count; ++i) {
            const QStringList words = QString::fromLatin1(Set.lines[i]).split(QLatin1Char(' '));
            const QString name = session.getParser()->parseSyntax(words);
            m.parsed = m.parsed && name.contains(QLatin1String("Show"));
            shows.emplace_back(words, &kv::CommandFactory::getInstance().getCommand(name));
        }
        const std::clock_t start = std::clock();
        std::clock_t inShows = 0;
        std::size_t printed = 0;
        for (qint64 done = 0; done < hours * 3600 * 1000; done += kShowPeriodMs) {
            clock.advance(kShowPeriodMs);
            if (!Shows)
                continue;
            const std::clock_t before = std::clock();
            for (kv::Node* node : network.getNodes()) {
                for (auto& [words, command] : shows) {
                    const std::unique_ptr<kv::OutputData> out = command->execute(node, words, session);
                    printed += out ? std::size_t(out->getOutputData().size()) : 0;
                    ++m.showRuns;
                }
            }
            inShows += std::clock() - before;
        }
        benchmark::DoNotOptimize(printed);
        m.totalCpu = double(std::clock() - start) / CLOCKS_PER_SEC;
        m.showCpu = double(inShows) / CLOCKS_PER_SEC;
        m.simPerCpu = double(hours * 3600) / (m.totalCpu > 0 ? m.totalCpu : 1e-9);
        m.learnedNothing = routersThatLearnedNothing(network);
        m.established = establishedBgp(network);
        for (kv::Node* node : network.getNodes())
            m.bgpRouters += node->getRunningConfig() && node->getRunningConfig()->getBgpProtocol() ? 1 : 0;
        const QByteArray digest = routingStateDigest(network);
        std::memcpy(m.digest, digest.constData(), std::min<std::size_t>(digest.size(), sizeof m.digest - 1));
        network.removeAllNodes();
    }
    kv::Scheduler::setInstance(nullptr);
    return m;
}

template <const ShowSet& Set>
void simulateRingWithShows(benchmark::State& state)
{
    ShowsMeasured with;
    ShowsMeasured without;
    for (auto _ : state) {
        if (!inChildProcess(&measureRingShows<true, Set>, state.range(0), with)
            || !inChildProcess(&measureRingShows<false, Set>, state.range(0), without)) {
            state.SkipWithError("the run's process failed");
            return;
        }
    }
    if (!with.parsed)
        state.SkipWithError("a show line named no command");
    if (with.established < with.bgpRouters)
        state.SkipWithError("some BGP session did not come up");
    if (with.learnedNothing > 0 && with.bgpRouters == 0)
        state.SkipWithError("some router learned no route");
    if (std::strcmp(with.digest, without.digest) != 0)
        state.SkipWithError("the shows changed the routing tables or link-state databases");
    state.counters["sim_s_per_cpu_s"] = with.simPerCpu;
    state.counters["sim_s_per_cpu_s_without_shows"] = without.simPerCpu;
    state.counters["show_cpu_share"] = with.totalCpu > 0 ? with.showCpu / with.totalCpu : 0;
    state.counters["show_runs"] = with.showRuns;
    state.counters["show_us_per_run"] = with.showRuns > 0 ? with.showCpu * 1e6 / with.showRuns : 0;
}

// One show ip route on a converged grid router, whose table holds the grid's
// 180 networks (90 serial, 90 Ethernet), through the command object. The router
// is one near the middle: from a corner, the far corner's networks lie beyond
// the 15 hops a route may travel.
void showIpRoute180(benchmark::State& state)
{
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    {
        kv::Network network;
        load(network, buildGrid<10>);
        clock.advance(kShowPeriodMs);
        kv::Node* router = network.getNodes().at(4 * 10 + 4);
        const auto routes = static_cast<kv::Router*>(router)->getRoutingTable().size();
        kv::ModeContext session(kv::ModeFactory::getInstance().getMode(104));
        const QStringList words{QStringLiteral("show"), QStringLiteral("ip"), QStringLiteral("route")};
        kv::PlexavianCommand& command = kv::CommandFactory::getInstance().getCommand(session.getParser()->parseSyntax(words));
        for (auto _ : state) {
            const std::unique_ptr<kv::OutputData> out = command.execute(router, words, session);
            benchmark::DoNotOptimize(out.get());
        }
        if (routes != 180)
            state.SkipWithError(("the grid router holds " + std::to_string(routes) + " routes, not 180").c_str());
        state.counters["routes"] = double(routes);
        network.removeAllNodes();
    }
    kv::Scheduler::setInstance(nullptr);
}

// A ring of `count` routers addressed port by port after it is built, as typed
// addresses arrive: each address is checked against every other one of the
// network. CPU time of the addressing.
void addressRing(benchmark::State& state)
{
    const int count = int(state.range(0));
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    for (auto _ : state) {
        state.PauseTiming();
        kv::Network network;
        const QList<Router2600*> r = addRouters(network, count);
        for (int i = 0; i < count; ++i)
            cable(*r[i], "S0/0", *r[(i + 1) % count], "S0/1");
        state.ResumeTiming();
        const auto subnet = [](int i) { return QStringLiteral("%1.%2").arg(i / 256).arg(i % 256); };
        for (int i = 0; i < count; ++i) {
            up(*r[i], "S0/0", QStringLiteral("10.%1.1").arg(subnet(i)));
            up(*r[(i + 1) % count], "S0/1", QStringLiteral("10.%1.2").arg(subnet(i)));
        }
        state.PauseTiming();
        network.removeAllNodes();
        state.ResumeTiming();
    }
    kv::Scheduler::setInstance(nullptr);
}

std::vector<kv::bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    const auto counter = [&run](const char* name) {
        const auto it = run.counters.find(name);
        return it == run.counters.end() ? -1.0 : static_cast<double>(it->second.value);
    };
    const std::string name = run.benchmark_name();
    if (run.counters.count("statement_cpu_s"))
        return {{name + " statement cpu-s", counter("statement_cpu_s")}};
    if (name.rfind("AddressRing", 0) == 0)
        return {{name + " cpu-ms", kv::bench::timePerIteration(run, 1e3)}};
    if (name.rfind("ShowIpRoute", 0) == 0)
        return {{name + " us/show", kv::bench::timePerIteration(run, 1e6)}};
    if (name.rfind("RoutingRingShows", 0) == 0 || name.rfind("BgpRingShows", 0) == 0)
        return {{name + " sim-s/cpu-s", counter("sim_s_per_cpu_s")},
                {name + " sim-s/cpu-s without shows", counter("sim_s_per_cpu_s_without_shows")},
                {name + " show cpu share %", counter("show_cpu_share") * 100.0},
                {name + " us/show", counter("show_us_per_run")}};
    return {{name + " sim-s/cpu-s", counter("sim_s_per_cpu_s")},
            {name + " KB/router", counter("rss_bytes_per_router") / 1024.0},
            {name + " heap KB/router", counter("heap_bytes_per_router") / 1024.0},
            {name + " code KB", counter("code_rss_bytes") / 1024.0},
            {name + " timers fired", counter("timers_fired")},
            {name + " setup cpu-s", counter("setup_cpu_s")}};
}

}  // namespace

int main(int argc, char** argv)
{
    kv::bench::Options options = kv::bench::readOptions(argc, argv, QStringLiteral(KV_BENCH_REFERENCES));
    const bool smoke = options.smoke;
    const QString& references = options.references;
    std::vector<char*>& rest = options.rest;
    const std::vector<int> hours = smoke ? std::vector<int>{1} : std::vector<int>{1, 24};
    // Each with the packet monitor attached, hidden (the name alone) and shown.
    for (int h : hours) {
        for (const auto& [name, run] : {std::pair{"RoutingRing100", &simulateWith<measure<buildRing<100>>>},
                                        std::pair{"OspfGrid10x10", &simulateWith<measure<buildGrid<10>>>},
                                        std::pair{"BgpRing100x10AS", &simulateWith<measure<buildBgpRing>>}})
            for (const bool shown : {false, true})
                benchmark::RegisterBenchmark((std::string(name) + (shown ? "MonitorShown" : "")).c_str(), run, shown)
                    ->Arg(h)
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
    }
    // Converged networks whose periodic updates refresh what every neighbour
    // holds: one simulated hour, beside the whole exchange outside --smoke.
    for (const auto& [name, run, exchange] :
         {std::tuple{"RipGrid10x10", &simulateWith<measure<buildRipGrid<10>>>, &simulateExchange<measure<buildRipGrid<10>>>},
          std::tuple{"IsisTorus10x10", &simulateWith<measure<buildIsisTorus<10>>>,
                     &simulateExchange<measure<buildIsisTorus<10>>>}}) {
        for (const bool shown : {false, true}) {
            const std::string shownName = std::string(name) + (shown ? "MonitorShown" : "");
            benchmark::RegisterBenchmark(shownName.c_str(), run, shown)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
            if (!smoke)
                benchmark::RegisterBenchmark((shownName + "Exchange").c_str(), exchange, shown)
                    ->Arg(1)
                    ->Iterations(1)
                    ->Unit(benchmark::kMillisecond);
        }
    }
    // Set-up alone (no simulated time) of larger rings, to show how it grows.
    if (!smoke) {
        for (const auto& [name, run] : {std::pair{"RoutingRing400", &simulate<measure<buildRing<400>>>},
                                        std::pair{"RoutingRing1000", &simulate<measure<buildRing<1000>>>}})
            benchmark::RegisterBenchmark(name, run)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond);
    }
    // Argument: simulated minutes before the statement.
    if (!smoke) {
        benchmark::RegisterBenchmark("OspfGrid10x10Statement", &simulate<measureStatement>)
            ->Arg(2)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    for (int h : hours)
        benchmark::RegisterBenchmark("RoutingRingShows", &simulateRingWithShows<kRingShows>)->Arg(h)->Iterations(1)->Unit(benchmark::kMillisecond);
    for (int h : hours)
        benchmark::RegisterBenchmark("BgpRingShows", &simulateRingWithShows<kBgpRingShows>)->Arg(h)->Iterations(1)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("ShowIpRoute180Routes", &showIpRoute180)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("AddressRing", &addressRing)
        ->Arg(smoke ? 100 : 2000)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    kv::bench::configureLogging();
    int restCount = static_cast<int>(rest.size());
    return kv::bench::runWithReferences(restCount, rest, references, smoke, figuresOf);
}
