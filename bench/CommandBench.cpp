// What a user waits for on a 100-router network: each typed command that
// changes routing, at a router console of the converged network, and the
// load of the same network from its file; CPU time each (goals: 50 ms a
// command, 500 ms a load).
//   grid     the 10 x 10 OSPF grid (S0/0 to the right, F0/0 down), every
//            router in area 0 but R55, whose ports are addressed and which
//            has no OSPF process yet
//   switch   the same with a 2950 between R44's F0/0 and R54's F0/1
//   areas    the same with the last two rows in area 1 (row 7 the borders)
//   isis     a 6 x 10 grid of 60 routers running IS-IS on every port
// On R55: `router ospf 1`, its first and a later `network … area 0`, `no
// router ospf 1`; in the IS-IS mesh, on R0's free FastEthernet0/1, an address
// and `ip router isis`; on R22: `shutdown` and `no shutdown` on Serial0/0, an
// address on a new loopback. Simulated time passes between the lines, as a user
// types. typed_buildup types a whole 10 x 10 grid lab at its consoles, router
// by router (cables laid first): the worst line and the sum of every line.

#include "network/Network.h"
#include "network/device/Config.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/switch/Switch2950.h"
#include "util/Scheduler.h"
#include "util/SystemProperties.h"
#include "xml/NetworkFormat.h"
#include "xml/XmlElement.h"

#include "BenchCable.h"
#include "BenchConsole.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace {

using kv::Address;
using kv::Router2600;

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

using kv::bench::ManualClock;

// A router console whose lines are timed from the first key to the end of the answer.
struct RouterConsole : kv::bench::RouterConsole {
    using kv::bench::RouterConsole::RouterConsole;
    // The CPU seconds the line took.
    double type(const QString& line)
    {
        const double start = cpuSeconds();
        kv::bench::RouterConsole::type(line);
        pageAll();
        return cpuSeconds() - start;
    }
};

Address ip(const QString& text)
{
    return Address(text);
}

void up(kv::Node& d, const QString& name, const QString& address)
{
    kv::NodeInterface* p = d.getInterface(name);
    p->getIPConfig().setIPAddress(ip(address), ip(QStringLiteral("255.255.255.0")));
    p->setShutdown(false);
    d.notifyNetworkChanged(p);
}

void ospf(kv::Router& r, const QList<std::pair<QString, qint64>>& statements)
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

enum class Shape { Grid, Switch, Areas, Isis };

// The network of `shape`, statements first and one refresh at the end, as a file loads.
void build(kv::Network& network, Shape shape)
{
    const int rows = shape == Shape::Isis ? 6 : 10;
    const int columns = 10;
    network.setBuildInProgress(true);
    QList<Router2600*> r;
    for (int i = 0; i < rows * columns; ++i)
        r << static_cast<Router2600*>(network.add(std::make_unique<Router2600>()));
    for (int i = 0; i < rows * columns; ++i)
        r[i]->getRunningConfig()->put(QString(kv::Node::HOSTNAME), QStringLiteral("R%1").arg(i));
    auto at = [&](int row, int column) { return r[row * columns + column]; };
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            if (column < columns - 1) {
                kv::bench::cable(*at(row, column), QStringLiteral("S0/0"), *at(row, column + 1), QStringLiteral("S0/1"), 64000);
                up(*at(row, column), QStringLiteral("S0/0"), QStringLiteral("10.%1.%2.1").arg(row).arg(column));
                up(*at(row, column + 1), QStringLiteral("S0/1"), QStringLiteral("10.%1.%2.2").arg(row).arg(column));
            }
            if (row < rows - 1) {
                if (shape == Shape::Switch && row == 4 && column == 4) {
                    auto* sw = network.add(std::make_unique<kv::Switch2950>());
                    kv::bench::cable(*at(row, column), QStringLiteral("F0/0"), *sw, QStringLiteral("F0/1"));
                    kv::bench::cable(*sw, QStringLiteral("F0/2"), *at(row + 1, column), QStringLiteral("F0/1"));
                } else {
                    kv::bench::cable(*at(row, column), QStringLiteral("F0/0"), *at(row + 1, column), QStringLiteral("F0/1"));
                }
                up(*at(row, column), QStringLiteral("F0/0"), QStringLiteral("11.%1.%2.1").arg(row).arg(column));
                up(*at(row + 1, column), QStringLiteral("F0/1"), QStringLiteral("11.%1.%2.2").arg(row).arg(column));
            }
        }
    }
    for (int i = 0; i < rows * columns; ++i) {
        const int row = i / columns;
        if (shape == Shape::Isis) {
            for (kv::NodeInterface* port : r[i]->getInterfaces())
                if (port->getIPConfig().getIPAddress())
                    port->setIsisEnabled(true);
            auto* isis = dynamic_cast<kv::IsisProtocol*>(r[i]->getIsisProtocol());
            isis->addNET(Address(0, 0, 0, 49), Address(0, 0, (i + 1) / 256, (i + 1) % 256), Address(0, 0, 0, 0));
            r[i]->getRunningConfig()->putBoolean(kv::Node::IS_CLNS_ENABLED, true);
            continue;
        }
        if (i == 55)
            continue;
        const QString all = QStringLiteral("0.0.0.0 255.255.255.255");
        if (shape != Shape::Areas || row < 7)
            ospf(*r[i], {{all, 0}});
        else if (row == 7)
            ospf(*r[i], {{QStringLiteral("11.7.%1.0 0.0.0.255").arg(i % columns), 1}, {all, 0}});
        else
            ospf(*r[i], {{all, 1}});
    }
    network.setBuildInProgress(false);
    network.requestRouterUpdates();
    network.startOspfElectionProcess();
}

const char* shapeName(Shape s)
{
    switch (s) {
    case Shape::Grid:
        return "grid";
    case Shape::Switch:
        return "switch";
    case Shape::Areas:
        return "areas";
    case Shape::Isis:
        return "isis";
    }
    return "";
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

// The commands on the converged network, each measured once; then the file's load.
void commands(benchmark::State& state, Shape shape)
{
    std::map<std::string, double> figures;
    for (auto _ : state) {
        ManualClock clock;
        auto network = std::make_unique<kv::Network>();
        build(*network, shape);
        clock.scheduler.advance(120 * 1000);
        const bool isis = shape == Shape::Isis;
        kv::Node* fresh = network->getNodes().at(isis ? 0 : 55);
        kv::Node* converged = network->getNodes().at(22);
        const std::vector<Line> onFresh = isis
            ? std::vector<Line>{{"enable"}, {"configure terminal"}, {"interface FastEthernet0/1"},
                                {"ip address 192.168.0.1 255.255.255.0", "lan ip address"}, {"no shutdown"},
                                {"ip router isis", "ip router isis", 60000}}
            : std::vector<Line>{{"enable"}, {"configure terminal"}, {"router ospf 1", "router ospf 1"},
                                {"network 10.0.0.0 0.255.255.255 area 0", "first network", 60000},
                                {"network 11.0.0.0 0.255.255.255 area 0", "later network", 60000},
                                {"exit"}, {"no router ospf 1", "no router ospf 1", 60000}};
        const std::vector<Line> onConverged{{"enable"}, {"configure terminal"}, {"interface Serial0/0"},
                                            {"shutdown", "shutdown", 60000}, {"no shutdown", "no shutdown", 60000},
                                            {"interface Loopback1"},
                                            {"ip address 192.168.22.1 255.255.255.0", "loopback ip address", 60000}};
        for (const auto& [device, lines] : {std::pair{fresh, &onFresh}, std::pair{converged, &onConverged}}) {
            RouterConsole console(device);
            for (const Line& line : *lines) {
                const double cpu = console.type(QString::fromLatin1(line.text));
                checkAnswer(console);
                if (line.figure)
                    figures[line.figure] = std::max(figures[line.figure], cpu);
                clock.scheduler.advance(line.waitAfterMs);
            }
        }
        // Five simulated minutes of the network's own timers after the commands:
        // what the running lab costs between typed lines.
        const double idle = cpuSeconds();
        clock.scheduler.advance(5 * 60 * 1000);
        figures["five simulated minutes"] = std::max(figures["five simulated minutes"], cpuSeconds() - idle);
        // The converged network's file, read back as the window opens it.
        const QByteArray text = kv::XMLHelper::documentToBytes(*kv::NetworkDirector::convertNetwork(network.get()));
        network.reset();
        const double start = cpuSeconds();
        std::unique_ptr<kv::Network> loaded = kv::NetworkDirector::buildNetwork(text);
        figures["file load"] = std::max(figures["file load"], cpuSeconds() - start);
        if (!loaded)
            state.SkipWithError("the file did not load");
    }
    if (!refused.isEmpty())
        state.SkipWithError(("a line was refused: " + refused.first().toStdString()).c_str());
    for (const auto& [name, cpu] : figures) {
        std::string key = name;
        for (char& c : key)
            c = c == ' ' ? '_' : c;
        state.counters[key + "_ms"] = cpu * 1000.0;
    }
}

// A 10 x 10 grid lab typed at its consoles router by router, cables laid first:
// addresses and no shutdown on each port, then `router ospf 1` and its statement.
void typedBuildup(benchmark::State& state)
{
    const int n = int(state.range(0));
    double worst = 0;
    double sum = 0;
    double lines = 0;
    for (auto _ : state) {
        ManualClock clock;
        kv::Network network;
        QList<Router2600*> r;
        for (int i = 0; i < n * n; ++i)
            r << static_cast<Router2600*>(network.add(std::make_unique<Router2600>()));
        auto at = [&](int row, int column) { return r[row * n + column]; };
        for (int row = 0; row < n; ++row) {
            for (int column = 0; column < n; ++column) {
                if (column < n - 1)
                    kv::bench::cable(*at(row, column), QStringLiteral("S0/0"), *at(row, column + 1), QStringLiteral("S0/1"), 64000);
                if (row < n - 1)
                    kv::bench::cable(*at(row, column), QStringLiteral("F0/0"), *at(row + 1, column), QStringLiteral("F0/1"));
            }
        }
        for (int row = 0; row < n; ++row) {
            for (int column = 0; column < n; ++column) {
                QStringList typed{QStringLiteral("enable"), QStringLiteral("configure terminal"),
                                  QStringLiteral("hostname R%1").arg(row * n + column)};
                const auto port = [&](const char* name, const QString& address) {
                    typed << QStringLiteral("interface %1").arg(QString::fromLatin1(name))
                          << QStringLiteral("ip address %1 255.255.255.0").arg(address) << QStringLiteral("no shutdown")
                          << QStringLiteral("exit");
                };
                if (column < n - 1)
                    port("Serial0/0", QStringLiteral("10.%1.%2.1").arg(row).arg(column));
                if (column > 0)
                    port("Serial0/1", QStringLiteral("10.%1.%2.2").arg(row).arg(column - 1));
                if (row < n - 1)
                    port("FastEthernet0/0", QStringLiteral("11.%1.%2.1").arg(row).arg(column));
                if (row > 0)
                    port("FastEthernet0/1", QStringLiteral("11.%1.%2.2").arg(row - 1).arg(column));
                typed << QStringLiteral("router ospf 1") << QStringLiteral("network 10.0.0.0 0.255.255.255 area 0")
                      << QStringLiteral("network 11.0.0.0 0.255.255.255 area 0") << QStringLiteral("end");
                RouterConsole console(at(row, column));
                for (const QString& line : typed) {
                    const double cpu = console.type(line);
                    checkAnswer(console);
                    worst = std::max(worst, cpu);
                    sum += cpu;
                    lines += 1;
                    clock.scheduler.advance(2000);
                }
            }
        }
        network.removeAllNodes();
    }
    if (!refused.isEmpty())
        state.SkipWithError(("a line was refused: " + refused.first().toStdString()).c_str());
    state.counters["worst_line_ms"] = worst * 1000.0;
    state.counters["sum_s"] = sum;
    state.counters["lines"] = lines;
}

std::vector<kv::bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    std::vector<kv::bench::Figure> out;
    const std::string name = run.benchmark_name();
    for (const auto& [counter, value] : run.counters) {
        std::string unit = counter;
        std::string what = counter;
        if (counter.size() > 3 && counter.compare(counter.size() - 3, 3, "_ms") == 0) {
            what = counter.substr(0, counter.size() - 3);
            unit = "cpu-ms";
        } else if (counter.size() > 2 && counter.compare(counter.size() - 2, 2, "_s") == 0) {
            what = counter.substr(0, counter.size() - 2);
            unit = "cpu-s";
        } else {
            unit = "";
        }
        out.push_back({name + " " + what + (unit.empty() ? "" : " " + unit), double(value.value)});
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    kv::bench::CoreBench program(argc, argv);
    // The second edition's grammar, which holds the IS-IS commands.
    kv::SystemProperties::set(QStringLiteral("kv.company"), QStringLiteral("plexavian"));
    kv::SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("altum"));
    kv::SystemProperties::set(QStringLiteral("kv.version"), QStringLiteral("5.0"));
    const bool smoke = program.options.smoke;
    // The smoke run types the build-up of a small grid only.
    for (Shape s : {Shape::Grid, Shape::Switch, Shape::Areas, Shape::Isis})
        if (!smoke)
            benchmark::RegisterBenchmark((std::string("commands/") + shapeName(s)).c_str(), commands, s)
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("typed_buildup", typedBuildup)
        ->Arg(smoke ? 3 : 10)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return program.run(figuresOf);
}
