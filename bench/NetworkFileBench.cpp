// Saving and loading generated networks beside a streaming schema check of
// the same file by xmllint as the reference: our load and our save are meant
// to stay within twice the reference's time. Two mixes: a host-heavy one of 1,000 devices
// (groups of a switch, its router and eight hosts) and a router-and-switch
// one of 900 (groups of a router, a 2950, a 3550 and one host, the routers
// chained by serial cables); a tenth of each with --smoke. The load and save
// runs report "x_xmllint", their time over the reference's, each paired with a
// reference run; without xmllint on the path the reference is left out.
#include "BenchCable.h"
#include "BenchSupport.h"
#include "BenchXmllint.h"

#include "network/Network.h"
#include "network/device/Host.h"
#include "network/port/Connection.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"
#include "util/Scheduler.h"
#include "xml/KV5DOMNetworkBuilder.h"
#include "xml/NetworkDocumentParser.h"
#include "xml/NetworkFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include <sys/resource.h>
#include <time.h>

namespace {

// A tenth of each mix with --smoke.
int scale = 10;

// Builds both networks in memory, saves each once to a temporary directory, and times saving,
// loading, parsing and building against that one file. main sets the scale from the options and
// registers each kind of run for both mixes; the first run to ask for a fixture then builds both,
// so the scale must be final by then. Save and load go through a shared helper that alternates
// them with the reference and turns the summed times into ratios. Parse and build stand alone, to
// show where a load spends its time.
enum class Mix { Hosts, RoutersAndSwitches };

using kv::bench::cable;

void address(kv::Node& n, const char* port, const QString& ip)
{
    n.getInterface(QString::fromLatin1(port))->getIPConfig().setIPAddress(kv::Address(ip),
                                                                           kv::Address(QStringLiteral("255.255.255.0")));
}

// The network takes ownership and the returned pointer is only borrowed. A Switch3550 passes
// through here too, as its pointer converts to the base type. The spanning tree is built once the
// switch is in the network, before any cable is attached.
kv::Switch2950* addSwitch(kv::Network& network, std::unique_ptr<kv::Switch2950> made)
{
    auto* sw = static_cast<kv::Switch2950*>(network.add(std::move(made)));
    sw->buildSpanningTree();
    return sw;
}

void buildHosts(kv::Network& network)
{
    int made = 0;
    // Every group adds two devices and up to eight hosts, and the inner loop checks the total
    // again so that a last group can stop short. At full scale 100 groups of ten make exactly
    // 1,000.
    for (int group = 0; made < 100 * scale; ++group) {
        auto* sw = addSwitch(network, std::make_unique<kv::Switch2950>());
        auto* r = network.add(std::make_unique<kv::Router2600>());
        made += 2;
        // The group number is split over two octets at 250, so both stay in range: group 99 gives
        // 10.0.99., group 250 would give 10.1.0.
        const QString net = QStringLiteral("10.%1.%2.").arg(group / 250).arg(group % 250);
        cable(*r, QStringLiteral("F0/0"), *sw, QStringLiteral("F0/1"));
        address(*r, "F0/0", net + QStringLiteral("1"));
        for (int h = 0; h < 8 && made < 100 * scale; ++h, ++made) {
            auto* host = network.add(std::make_unique<kv::Host>());
            // Port F0/1 holds the router, so hosts take F0/2 to F0/9, with addresses ending in 10
            // to 17, clear of the router's 1.
            cable(*host, QStringLiteral("E0/0"), *sw, QStringLiteral("F0/%1").arg(h + 2));
            address(*host, "E0/0", net + QString::number(h + 10));
        }
    }
}

void buildRoutersAndSwitches(kv::Network& network)
{
    kv::Node* previous = nullptr;
    // Integer division rounds down: 225 groups at full scale, but 22 with scale 1, which is 88
    // devices. main repeats the expression for the run's name, so change both together.
    for (int group = 0; group < 225 * scale / 10; ++group) {
        auto* r = network.add(std::make_unique<kv::Router2600>());
        auto* access = addSwitch(network, std::make_unique<kv::Switch2950>());
        auto* distribution = addSwitch(network, std::make_unique<kv::Switch3550>());
        auto* host = network.add(std::make_unique<kv::Host>());
        const QString net = QStringLiteral("10.%1.%2.").arg(group / 250).arg(group % 250);
        cable(*r, QStringLiteral("F0/0"), *access, QStringLiteral("F0/1"));
        cable(*r, QStringLiteral("F0/1"), *distribution, QStringLiteral("F0/1"));
        cable(*access, QStringLiteral("F0/12"), *distribution, QStringLiteral("F0/10"));
        cable(*host, QStringLiteral("E0/0"), *access, QStringLiteral("F0/2"));
        address(*r, "F0/0", net + QStringLiteral("1"));
        address(*host, "E0/0", net + QStringLiteral("10"));
        // The VLAN numbers on the access switches repeat after 50 groups (10 to 59), while each
        // distribution switch gets its own, 2000 to 2224 at full scale.
        access->addVlan(10 + group % 50, QStringLiteral("Users"));
        distribution->addVlan(2000 + group, QStringLiteral("Core"));
        // The first group has no router before it, so serial subnets start at 172.16.1. The group
        // number is used as an octet here without splitting, which holds while there are at most
        // 256 groups.
        if (previous) {
            cable(*previous, QStringLiteral("S0/0"), *r, QStringLiteral("S0/1"));
            address(*previous, "S0/0", QStringLiteral("172.16.%1.1").arg(group));
            address(*r, "S0/1", QStringLiteral("172.16.%1.2").arg(group));
        }
        previous = r;
    }
}

// One mix's network with its saved file and its reference check. The directory is declared first
// so that it is removed last, after everything that uses the file.
struct Fixture {
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<kv::Network> network;
    std::unique_ptr<kv::bench::XmllintCheck> xmllint;

    explicit Fixture(Mix mix)
    {
        network = std::make_unique<kv::Network>(QStringLiteral("bench"));
        if (mix == Mix::Hosts)
            buildHosts(*network);
        else
            buildRoutersAndSwitches(*network);
        file = dir.path() + QStringLiteral("/bench.pxm");
        // The file must be on disk before the check is made over it, and it is also the input of
        // the load, parse and build runs.
        kv::NetworkFile::save(*network, file);
        xmllint = std::make_unique<kv::bench::XmllintCheck>(dir.path(), file);
    }

    bool runXmllint() const { return xmllint->run(); }
};

kv::ManualScheduler& clock()
{
    static kv::ManualScheduler scheduler;
    return scheduler;
}

Fixture& fixture(Mix mix)
{
    // The scheduler goes in before either network is built. Being constructed before the two
    // statics, it is also destroyed after them at exit.
    kv::Scheduler::setInstance(&clock());
    static Fixture hosts(Mix::Hosts);
    static Fixture routers(Mix::RoutersAndSwitches);
    return mix == Mix::Hosts ? hosts : routers;
}

// CPU time of the calling thread alone, so work handed to another thread would not be counted. 2 s
// and 500,000,000 ns give 2.5e9.
double threadCpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

double childrenCpuNs() { return kv::bench::XmllintCheck::childrenCpuSeconds() * 1e9; }

// Runs `ours` against a reference run of xmllint at the same moment, each
// iteration, so that the ratio holds on a busy machine; the CPU-time ratio is
// steadier still (goal: within 2 x). `after` tidies up outside the timing.
void pairedWithXmllint(benchmark::State& state, const Fixture& f, const std::function<void()>& ours,
                       const std::function<void()>& after = {})
{
    double oursWall = 0, oursCpu = 0, reference = 0, referenceCpu = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double cpu = threadCpuNs();
        ours();
        oursCpu += threadCpuNs() - cpu;
        oursWall += static_cast<double>(timer.nsecsElapsed());
        // The tidying and the reference run stay out of the benchmark's own reported time; they
        // are measured only by the timer and the CPU readings here.
        state.PauseTiming();
        if (after)
            after();
        // The children's CPU time is a running total, so the reading before the run is subtracted
        // from the one after it.
        const double childCpu = childrenCpuNs();
        timer.restart();
        if (f.runXmllint()) {
            reference += static_cast<double>(timer.nsecsElapsed());
            referenceCpu += childrenCpuNs() - childCpu;
        }
        state.ResumeTiming();
    }
    // The counters are ratios of sums over all iterations: 30 ms of ours against 20 ms of
    // reference gives 1.5. If no reference run succeeded the sums are zero, and the counters are
    // left out rather than divided by zero.
    if (reference > 0 && referenceCpu > 0) {
        state.counters["x_xmllint"] = oursWall / reference;
        state.counters["x_xmllint_cpu"] = oursCpu / referenceCpu;
    }
}

void BM_SaveNetwork(benchmark::State& state, Mix mix)
{
    Fixture& f = fixture(mix);
    // Saving to a second name keeps the fixture's file, which the other runs read, untouched.
    const QString out = f.dir.path() + QStringLiteral("/saved.pxm");
    pairedWithXmllint(state, f, [&] { kv::NetworkFile::save(*f.network, out); });
    state.counters["bytes"] = static_cast<double>(QFile(out).size());
}

void BM_LoadNetwork(benchmark::State& state, Mix mix)
{
    Fixture& f = fixture(mix);
    std::unique_ptr<kv::Network> loaded;
    pairedWithXmllint(
        state, f,
        [&] {
            loaded = kv::NetworkFile::load(f.file);
            benchmark::DoNotOptimize(loaded.get());
        },
        [&] {
            // Taking the network down here keeps it out of the measured load; otherwise the next
            // assignment would destroy the old network inside the timed part.
            loaded->removeAllNodes();
            loaded.reset();
        });
}

// The two halves of a load, for profiling: the validating parse, and the build.
void BM_ParseOnly(benchmark::State& state, Mix mix)
{
    Fixture& f = fixture(mix);
    QFile in(f.file);
    in.open(QIODevice::ReadOnly);
    // The bytes are read once before the loop, so disk access is not part of the parse figure.
    const QByteArray bytes = in.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(kv::NetworkDocumentParser::parse(bytes).get());
}

void BM_BuildOnly(benchmark::State& state, Mix mix)
{
    Fixture& f = fixture(mix);
    QFile in(f.file);
    in.open(QIODevice::ReadOnly);
    // One parsed document serves all iterations, so building must leave it unchanged for the next
    // one.
    const auto document = kv::NetworkDocumentParser::parse(in.readAll());
    for (auto _ : state) {
        auto n = kv::KV5DOMNetworkBuilder::buildNetworkFromDocument(document->root());
        state.PauseTiming();
        n->removeAllNodes();
        n.reset();
        state.ResumeTiming();
    }
}

// The reference: a streaming schema check of the same file in a process of its own.
void BM_XmllintStreamSchema(benchmark::State& state, Mix mix)
{
    Fixture& f = fixture(mix);
    for (auto _ : state) {
        // A refused file would end the process early and give a time that means nothing, so the
        // run is marked as failed and the loop left.
        if (!f.runXmllint()) {
            state.SkipWithError("xmllint is missing or refused the file");
            break;
        }
    }
}

std::vector<kv::bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    return kv::bench::millisecondsAndCounters(run, {{"x_xmllint"}, {"x_xmllint_cpu"}});
}

}  // namespace

int main(int argc, char** argv)
{
    kv::bench::CoreBench program(argc, argv);
    const kv::bench::Options& options = program.options;
    if (options.smoke)
        scale = 1;
    const bool xmllint = !QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty();
    if (!xmllint)
        std::puts("xmllint is not installed: its reference run is left out");
    using Run = void (*)(benchmark::State&, Mix);
    const std::vector<std::pair<const char*, Run>> kinds{
        {"save", BM_SaveNetwork}, {"load", BM_LoadNetwork}, {"parse", BM_ParseOnly}, {"build", BM_BuildOnly}};
    std::vector<benchmark::internal::Benchmark*> runs;
    // The size in the name is the number of devices built, as in networkfile/save/hosts1000, or
    // routersSwitches88 with --smoke.
    for (const auto& [mix, size, name] : {std::tuple{Mix::Hosts, 100 * scale, "hosts"},
                                          std::tuple{Mix::RoutersAndSwitches, 4 * (225 * scale / 10), "routersSwitches"}}) {
        const std::string suffix = std::string("/") + name + std::to_string(size);
        for (const auto& [kind, run] : kinds)
            runs.push_back(benchmark::RegisterBenchmark(("networkfile/" + std::string(kind) + suffix).c_str(), run, mix));
        if (xmllint)
            runs.push_back(benchmark::RegisterBenchmark(("networkfile/xmllint_stream_schema" + suffix).c_str(),
                                                        BM_XmllintStreamSchema, mix));
    }
    for (auto* b : runs) {
        // Wall time is needed because xmllint works in a process of its own, whose CPU time the
        // benchmark's thread does not show.
        b->Unit(benchmark::kMillisecond)->UseRealTime();
        if (options.smoke)
            b->Iterations(1);
    }
    return program.run(figuresOf);
}
