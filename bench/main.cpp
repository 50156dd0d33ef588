// kv_bench [--smoke] [--references FILE] [benchmark options]: runs the
// benchmarks and prints each figure beside its reference (the figure recorded
// in FILE, default bench/references.txt of the source tree).
// --smoke runs every benchmark once at a tiny size: a check that they run, not a measurement.
#include "BenchNetworks.h"
#include "Benchmarks.h"
#include "BenchSupport.h"

#include "util/SystemProperties.h"

#include <QCoreApplication>

#include <clocale>
#include <string>
#include <vector>

namespace {

using namespace kv::bench;

// Picks the figures by the first part of the benchmark's name. Names that match no branch, here
// typed_line, show_running_config and pasted_line, are given in microseconds a line, so a new
// family with another unit needs a branch of its own.
std::vector<Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    std::vector<Figure> out;
    const auto counter = [&run](const char* name) {
        // A missing counter gives -1, so the figure comes out negative, where 0 could pass for a
        // measurement.
        const auto it = run.counters.find(name);
        return it == run.counters.end() ? -1.0 : static_cast<double>(it->second.value);
    };
    const std::string name = run.benchmark_name();
    if (name.rfind("devices/", 0) == 0) {
        // The counters are in bytes and seconds: 2048 bytes print as 2 KB, and 0.00005 s as 50 us.
        out.push_back({name + " KB/device", counter("bytes_per_device") / 1024.0});
        out.push_back({name + " us/device", counter("s_per_device") * 1e6});
    } else if (name.rfind("ping_run/", 0) == 0) {
        out.push_back({name + " KB heap growth", counter("heap_growth") / 1024.0});
        // The library gives the time in the run's own unit, and the multiplier is that unit's
        // count in a second. A time of 250 in milliseconds gives 250 * 1000 / 1000 = 250; the same
        // time held as 250000 microseconds is divided by 1000000 and gives 250 too.
        const double ms = run.GetAdjustedCPUTime() * 1e3 / benchmark::GetTimeUnitMultiplier(run.time_unit);
        out.push_back({name + " ms/run", ms});
    } else if (name.rfind("ring/", 0) == 0 || name.rfind("chain/", 0) == 0) {
        out.push_back({name + " sim-s/cpu-s", counter("sim_s_per_cpu_s")});
    } else if (name.rfind("dhcp_discover/", 0) == 0) {
        out.push_back({name + " us/request", timePerIteration(run, 1e6)});
    } else if (name.rfind("scenario/", 0) == 0) {
        out.push_back({name + " ms/run", timePerIteration(run, 1e3)});
    } else {
        out.push_back({name + " us/line", timePerIteration(run, 1e6)});
    }
    return out;
}

void registerAll(bool smoke)
{
    const std::vector<int> counts = smoke ? std::vector<int>{10} : std::vector<int>{10, 100, 1000};
    // The index m is what createDevices receives, and the name comes from the same entry, so the
    // label and the model agree.
    for (int m = 0; m < static_cast<int>(benchModels().size()); ++m) {
        std::vector<int> sizes = counts;
        // Hosts are cheap: a large network shows whether adding one grows with the network.
        if (!smoke && std::string(benchModels().at(m).name) == "host")
            sizes.push_back(16000);
        for (int n : sizes) {
            const std::string name = std::string("devices/") + benchModels().at(m).name + "/" + std::to_string(n);
            auto* b = benchmark::RegisterBenchmark(name.c_str(), createDevices, m, n);
            b->Unit(benchmark::kMicrosecond);
            if (smoke)
                b->Iterations(1);
        }
    }
    const int devices = smoke ? 10 : 100;
    // A full run simulates a day, 86400 seconds, which makes the names end in "/100/86400s". One
    // iteration is enough for that much simulated time.
    const int seconds = smoke ? 60 : 24 * 60 * 60;
    const std::string size = "/" + std::to_string(devices) + "/" + std::to_string(seconds) + "s";
    // No routing protocol runs on the ring: it measures the routers' idle timers.
    benchmark::RegisterBenchmark(("ring/routers_without_routing" + size).c_str(), routerRing, devices, seconds)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("chain/switch2950" + size).c_str(), switchChain, devices, seconds)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // The pointers are kept so that the smoke loop below can set one iteration; in a full run the
    // library chooses the number for these four.
    auto* typed = benchmark::RegisterBenchmark(("typed_line/routers/" + std::to_string(devices)).c_str(), typedLine,
                                               devices);
    typed->Unit(benchmark::kMicrosecond);
    auto* shown = benchmark::RegisterBenchmark(("show_running_config/routers/" + std::to_string(devices)).c_str(),
                                               showLine, devices);
    shown->Unit(benchmark::kMicrosecond);
    const int bytes = smoke ? 1024 : 1024 * 1024;
    auto* pasted = benchmark::RegisterBenchmark(("pasted_line/" + std::to_string(bytes) + "B").c_str(), pastedLine,
                                                bytes);
    pasted->Unit(benchmark::kMillisecond);
    // The smoke run is ten times longer here than for the ring, because the lab fails unless its
    // ping succeeds, and RIP and OSPF need simulated time to learn the route first.
    const int labSeconds = smoke ? 600 : 24 * 60 * 60;
    auto* lab = benchmark::RegisterBenchmark(("scenario/routing_lab/" + std::to_string(labSeconds) + "s").c_str(),
                                             routingScenario, labSeconds);
    lab->Unit(benchmark::kMillisecond);
    if (smoke) {
        for (auto* b : {typed, shown, pasted, lab})
            b->Iterations(1);
    }
    const char* pools[] = {"pool8_mostly_excluded", "pool6_mostly_excluded", "pool1_all_excluded"};
    // The name and the case passed to dhcpDiscover share the index i, so reordering the names
    // alone would put figures under the wrong label.
    for (int i = 0; i < 3; ++i) {
        auto* b = benchmark::RegisterBenchmark((std::string("dhcp_discover/") + pools[i]).c_str(), dhcpDiscover, i);
        b->Unit(benchmark::kMicrosecond);
        if (smoke)
            b->Iterations(1);
    }
    // Four times the ports should take four times as long, not sixteen.
    for (const bool sub : {false, true}) {
        for (const int n : smoke ? std::vector<int>{50} : std::vector<int>{500, 2000}) {
            // The "scenario/" prefix is what makes figuresOf print these in milliseconds a run.
            const std::string name = std::string("scenario/") + (sub ? "subinterfaces/" : "loopbacks/") + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(), typedPorts, sub, n)->Unit(benchmark::kMillisecond)->Iterations(1);
        }
    }
    const std::vector<long long> echoes = smoke ? std::vector<long long>{5} : std::vector<long long>{5, 100000, 20000000};
    for (long long n : echoes) {
        auto* b = benchmark::RegisterBenchmark(("ping_run/" + std::to_string(n)).c_str(), pingRun, n);
        b->Unit(benchmark::kMillisecond);
        // The run of 20 million echoes is done once; the shorter ones are repeated as often as the
        // library sees fit.
        if (smoke || n > 100000)
            b->Iterations(1);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_ALL, "");
    kv::bench::Options options = kv::bench::readOptions(argc, argv, QStringLiteral(KV_BENCH_REFERENCES));
    const bool smoke = options.smoke;
    const QString& references = options.references;
    // A reference and not a copy, so the application and the benchmark runner work on the same
    // argument list.
    std::vector<char*>& rest = options.rest;
    // QCoreApplication keeps a reference to this count and may lower it when it takes options of
    // its own, so the variable must outlive the application. The value handed on at the end is the
    // count after that.
    int restCount = static_cast<int>(rest.size());
    QCoreApplication app(restCount, rest.data());
    kv::SystemProperties::set(QStringLiteral("kv.company"), QStringLiteral("plexavian"));
    kv::SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("brevo"));
    kv::SystemProperties::set(QStringLiteral("kv.version"), QStringLiteral("5.0"));
    configureLogging();

    // Registration has to come before the run, which knows only the benchmarks registered by then.
    registerAll(smoke);
    return runWithReferences(restCount, rest, references, smoke, figuresOf);
}
