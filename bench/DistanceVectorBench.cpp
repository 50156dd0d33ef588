// What a user waits for on a 100-router distance-vector network: the 10 x 10
// grid of CommandBench (S0/0 to the right, F0/0 down, /24 links in 10.0.0.0
// and 11.0.0.0) with every router but R55 running EIGRP 1 or RIP version 2 on
// both networks. On R55: the process and its two statements typed, then the
// process removed; on R22: `shutdown` and `no shutdown` on Serial0/0. Each
// round repeats them; min / median / max CPU time of each line over the rounds,
// and the CPU time of thirty simulated seconds of the converged network's own
// timers (RIP's periodic updates).

#include "network/Network.h"
#include "network/device/Config.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/RipProtocol.h"

#include "BenchCable.h"
#include "BenchConsole.h"
#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using kv::Address;
using kv::Router2600;

using kv::bench::cpuSeconds;
using kv::bench::portUp;
using RouterConsole = kv::bench::TimedRouterConsole;

// Runs one benchmark per protocol, the enum choosing both what the routers run and what is typed.
// For each one, commands builds a new grid under a hand-driven clock, lets it settle, then types
// lines at two consoles. The CPU seconds of each line gather in a map keyed by figure name, which
// becomes counters in milliseconds. At the end figuresOf renames those counters for the report.
// Simulated time moves only when the scheduler is advanced, so the waits between lines are steps
// of that clock.
enum class Protocol { Eigrp, Rip };

// Statements first and one refresh at the end, as a file loads.
void build(kv::Network& network, Protocol protocol)
{
    const int n = 10;
    // Stays set until cables, addresses and routing statements are all in place; it is cleared
    // before the single update request at the end.
    network.setBuildInProgress(true);
    QList<Router2600*> r;
    for (int i = 0; i < n * n; ++i)
        r << static_cast<Router2600*>(network.add(std::make_unique<Router2600>()));
    for (int i = 0; i < n * n; ++i)
        r[i]->getRunningConfig()->put(QString(kv::Node::HOSTNAME), QStringLiteral("R%1").arg(i));
    // Row-major index: R55 is row 5, column 5 and R22 is row 2, column 2, so both are inner
    // routers with four neighbours.
    auto at = [&](int row, int column) { return r[row * n + column]; };
    for (int row = 0; row < n; ++row) {
        for (int column = 0; column < n; ++column) {
            if (column < n - 1) {
                kv::bench::cable(*at(row, column), QStringLiteral("S0/0"), *at(row, column + 1), QStringLiteral("S0/1"), 64000);
                portUp(*at(row, column), QStringLiteral("S0/0"), QStringLiteral("10.%1.%2.1").arg(row).arg(column));
                portUp(*at(row, column + 1), QStringLiteral("S0/1"), QStringLiteral("10.%1.%2.2").arg(row).arg(column));
            }
            if (row < n - 1) {
                kv::bench::cable(*at(row, column), QStringLiteral("F0/0"), *at(row + 1, column), QStringLiteral("F0/1"));
                portUp(*at(row, column), QStringLiteral("F0/0"), QStringLiteral("11.%1.%2.1").arg(row).arg(column));
                portUp(*at(row + 1, column), QStringLiteral("F0/1"), QStringLiteral("11.%1.%2.2").arg(row).arg(column));
            }
        }
    }
    for (int i = 0; i < n * n; ++i) {
        // R55 gets its addresses but no process, because the console types that in later.
        if (i == 55)
            continue;
        kv::Router& router = *r[i];
        if (protocol == Protocol::Eigrp) {
            auto process = std::make_unique<kv::EigrpProtocol>(&router, 1);
            for (const char* net : {"10.0.0.0", "11.0.0.0"})
                process->addNetworkStatement(QString::fromLatin1(net), {Address(QString::fromLatin1(net)), std::nullopt, 0});
            // The statements must be added before this line: the move leaves process empty.
            router.addEigrpProtocol(std::move(process));
            router.getRunningConfig()->putBoolean(kv::Node::IS_EIGRP_RUNNING, true);
        } else {
            kv::IPProtocol* rip = router.getRipProtocol();
            for (const char* net : {"10.0.0.0", "11.0.0.0"})
                rip->addNetworkStatement(QString::fromLatin1(net), {Address(QString::fromLatin1(net)), std::nullopt, 0});
            router.getRunningConfig()->putBoolean(kv::Node::IS_RIP2_RUNNING, true);
            rip->timerStart();
        }
    }
    network.setBuildInProgress(false);
    network.requestRouterUpdates();
}

// A line without a figure is typed for its effect on the console's mode, and its time is dropped.
struct Line {
    const char* text;
    const char* figure = nullptr;
};

void commands(benchmark::State& state, Protocol protocol)
{
    const int rounds = int(state.range(0));
    std::map<std::string, std::vector<double>> samples;
    for (auto _ : state) {
        // Declared before the network and the consoles, so it is destroyed after them.
        kv::bench::ManualClock clock;
        auto network = std::make_unique<kv::Network>();
        build(*network, protocol);
        clock.scheduler.advance(120 * 1000);
        const bool eigrp = protocol == Protocol::Eigrp;
        // Each list ends by removing the process, so the next round again starts with none on R55.
        const std::vector<Line> onFresh = eigrp
            ? std::vector<Line>{{"router eigrp 1", "router eigrp 1"}, {"network 10.0.0.0", "first network"},
                                {"network 11.0.0.0", "later network"}, {"exit"}, {"no router eigrp 1", "no router"}}
            : std::vector<Line>{{"router rip"}, {"version 2", "version 2"}, {"network 10.0.0.0", "first network"},
                                {"network 11.0.0.0", "later network"}, {"exit"}, {"no router rip", "no router"}};
        const std::vector<Line> onConverged{{"interface Serial0/0"}, {"shutdown", "shutdown"},
                                            {"no shutdown", "no shutdown"}, {"exit"}};
        RouterConsole fresh(network->getNodes().at(55));
        RouterConsole converged(network->getNodes().at(22));
        for (RouterConsole* console : {&fresh, &converged}) {
            console->type(QStringLiteral("enable"));
            console->type(QStringLiteral("configure terminal"));
        }
        for (int round = 0; round < rounds; ++round) {
            for (const auto& [console, lines] : {std::pair{&fresh, &onFresh}, std::pair{&converged, &onConverged}}) {
                for (const Line& line : *lines) {
                    const double cpu = console->type(QString::fromLatin1(line.text));
                    if (line.figure)
                        samples[line.figure].push_back(cpu);
                    // The minute runs after the CPU time was taken, so work done by timers in it
                    // is not charged to the line. Unlabelled lines get their minute too.
                    clock.scheduler.advance(60 * 1000);
                }
            }
            const double idle = cpuSeconds();
            clock.scheduler.advance(30 * 1000);
            samples["thirty simulated seconds"].push_back(cpuSeconds() - idle);
        }
    }
    // An entry exists only once a time was pushed, so front and back are valid. With five rounds
    // the median is index 2; with one round all three figures are equal.
    for (auto& [name, values] : samples) {
        std::sort(values.begin(), values.end());
        std::string key = name;
        std::replace(key.begin(), key.end(), ' ', '_');
        state.counters[key + "_min_ms"] = values.front() * 1000.0;
        state.counters[key + "_median_ms"] = values[values.size() / 2] * 1000.0;
        state.counters[key + "_max_ms"] = values.back() * 1000.0;
    }
}

std::vector<kv::bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    std::vector<kv::bench::Figure> out;
    for (const auto& [counter, value] : run.counters) {
        // Cuts the three characters of "_ms", so "first_network_min_ms" is reported as
        // "first_network_min cpu-ms". Every counter set above ends that way.
        std::string what = counter.substr(0, counter.size() - 3);
        out.push_back({run.benchmark_name() + " " + what + " cpu-ms", double(value.value)});
    }
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    kv::bench::CoreBench program(argc, argv);
    // Reaches commands as state.range(0). Repetition happens in these rounds on one network, hence
    // the single iteration below.
    const int rounds = program.options.smoke ? 1 : 5;
    for (const auto& [name, protocol] : {std::pair{"eigrp", Protocol::Eigrp}, std::pair{"rip", Protocol::Rip}})
        benchmark::RegisterBenchmark((std::string("distance_vector/") + name).c_str(), commands, protocol)
            ->Arg(rounds)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    return program.run(figuresOf);
}
