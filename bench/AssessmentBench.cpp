// Lab assessment on a cabled 50-device master: 10 routers in a ring running
// RIP, OSPF and EIGRP, 20 2950 switches with VLANs (two per router) and 20
// hosts (one per switch). Figures: the full template's build, and test-network
// generation with that template, 20 random changes and 5 removals, seeds 1 to
// 100 (1 to 10 with --smoke), each generation timed from the master's copy to
// the last change, and the assessment of each generated network. Our goals:
// 50 ms per template, 150 ms per generation, 20 ms per assessment. Peak
// memory is the process's peak resident size after the runs.
#include "BenchCable.h"
#include "BenchSupport.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentEvaluator.h"
#include "assessment/AssessmentFileFormat.h"
#include "assessment/Examora.h"
#include "network/Network.h"
#include "network/device/Host.h"
#include "network/port/Connection.h"
#include "network/router/Router2600.h"
#include "network/routing/OspfProtocol.h"
#include "network/switch/Switch2950.h"
#include "util/Scheduler.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <memory>
#include <sys/resource.h>

namespace {

// Read once, when main registers the generate and assess runs, so --smoke has to lower it before
// that. Both runs count their seeds from 1 up to this number.
int generations = 100;

kv::Address ip(const QString& text)
{
    return kv::Address(text);
}

using kv::bench::cable;

// Opens the port as well as addressing it. The port name must be one that the device model has.
void address(kv::Node& n, const char* port, const QString& address, const char* mask = "255.255.255.0")
{
    kv::NodeInterface* p = n.getInterface(QString::fromLatin1(port));
    p->getIPConfig().setIPAddress(ip(address), ip(QString::fromLatin1(mask)));
    p->setShutdown(false);
}

void runProtocols(kv::Router2600& r)
{
    kv::IPProtocol* rip = r.getRipProtocol();
    rip->addNetworkStatement(QStringLiteral("10.0.0.0"), {ip(QStringLiteral("10.0.0.0")), std::nullopt, 0});
    r.getRunningConfig()->putBoolean(kv::Node::IS_RIP_RUNNING, true);

    auto ospf = std::make_unique<kv::OspfProtocol>(&r, 1);
    const kv::OspfNetwork all{ip(QStringLiteral("10.0.0.0")), ip(QStringLiteral("0.255.255.255")), 0};
    ospf->addNetworkStatement(all.getKey(), {all.networkNumber, all.wildcardMask, all.areaNumber});
    // The router takes ownership here and leaves `ospf` null, so the network statement has to be
    // added before this line.
    r.addOspfProtocol(std::move(ospf));
    r.getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);

    auto eigrp = r.newProcess(kv::RoutingProtocol::Eigrp, 100);
    eigrp->addNetworkStatement(QStringLiteral("10.0.0.0"), {ip(QStringLiteral("10.0.0.0")), std::nullopt, 0});
    r.addEigrpProtocol(std::move(eigrp));
    r.setEigrpRunning(true);
}

// Device count: 10 routers, each bringing 2 switches and 2 hosts, gives 10 + 10 * 4 = 50. The
// network owns every device; the raw pointers kept here are just for cabling.
std::unique_ptr<kv::Network> buildMaster()
{
    auto network = std::make_unique<kv::Network>(QStringLiteral("bench.pxm"));
    std::vector<kv::Router2600*> routers;
    // All routers exist before the first cable, because each turn of the next loop also configures
    // the following router.
    for (int i = 0; i < 10; ++i)
        routers.push_back(static_cast<kv::Router2600*>(network->add(std::make_unique<kv::Router2600>())));
    for (int i = 0; i < 10; ++i) {
        kv::Router2600& r = *routers[static_cast<std::size_t>(i)];
        // The modulo closes the ring: for i = 9 the next router is (9 + 1) % 10 = 0.
        kv::Router2600& next = *routers[static_cast<std::size_t>((i + 1) % 10)];
        address(r, "S0/0", QStringLiteral("10.255.%1.1").arg(i), "255.255.255.252");
        address(next, "S0/1", QStringLiteral("10.255.%1.2").arg(i), "255.255.255.252");
        cable(r, QStringLiteral("S0/0"), next, QStringLiteral("S0/1"));
        for (int s = 0; s < 2; ++s) {
            auto* sw = static_cast<kv::Switch2950*>(network->add(std::make_unique<kv::Switch2950>()));
            sw->buildSpanningTree();
            // The first switch of a router gets VLANs 10 and 20, the second 11 and 21. The cabled
            // ports F0/1 and F0/2 are not assigned to them here.
            sw->addVlan(10 + s, QStringLiteral("Users%1").arg(s));
            sw->addVlan(20 + s, QStringLiteral("Voice%1").arg(s));
            const char* port = s == 0 ? "F0/0" : "F0/1";
            const QString net = QStringLiteral("10.%1.%2.").arg(i).arg(s);
            address(r, port, net + QStringLiteral("1"));
            cable(r, QString::fromLatin1(port), *sw, QStringLiteral("F0/1"));
            auto* host = static_cast<kv::Host*>(network->add(std::make_unique<kv::Host>()));
            address(*host, "E0/0", net + QStringLiteral("10"));
            cable(*host, QStringLiteral("E0/0"), *sw, QStringLiteral("F0/2"));
        }
        // Router 0 reaches this point before its S0/1 has an address, which it gets in the last
        // turn (i = 9); the others have all four ports addressed by now.
        runProtocols(r);
    }
    return network;
}

// First called inside Fixture's constructor, so the scheduler is complete before the fixture is
// and is destroyed after it. Nothing in this program's own code advances it.
kv::ManualScheduler& clock()
{
    static kv::ManualScheduler scheduler;
    return scheduler;
}

// Members are destroyed in reverse order, so the session goes before the master it points to. Keep
// `master` declared first.
struct Fixture {
    std::unique_ptr<kv::Network> master;
    kv::Examora session;
    std::shared_ptr<kv::AssessmentCriteria> full;

    Fixture()
    {
        // Installed before any device is built, so that the devices find the manual clock from the
        // start.
        kv::Scheduler::setInstance(&clock());
        master = buildMaster();
        // The empty deleter lends the master to the session without giving it away: `master` stays
        // the one owner, and a normal shared_ptr would delete the network a second time.
        session.setNetwork(std::shared_ptr<kv::Network>(master.get(), [](kv::Network*) {}));
        full = session.getCriteria(kv::Examora::DEFAULT_CRITERIA_NAME());
        full->setNoOfRandomChanges(20);
        full->setNoOfRemoveChanges(5);
    }
};

// Built on the first call and shared by all benchmarks. Each one calls it ahead of its timing
// loop, which keeps the cost of building the master out of the figures.
Fixture& fixture()
{
    static Fixture f;
    return f;
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, so 204800 becomes 200 MB. It is a high-water mark that
    // never falls, so a later benchmark's figure includes the peaks of earlier ones.
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_TemplateBuild(benchmark::State& state)
{
    Fixture& f = fixture();
    std::size_t groups = 0;
    for (auto _ : state) {
        // The template is also destroyed within the timed body, so the figure covers building and
        // freeing it.
        const kv::AssessmentCriteria criteria(f.master.get());
        groups = static_cast<std::size_t>(criteria.getCriteria().size());
    }
    state.counters["groups"] = static_cast<double>(groups);
}

void BM_Generate(benchmark::State& state)
{
    Fixture& f = fixture();
    // With a fixed iteration count the library runs the loop once, so the seeds are exactly 1 to
    // `generations`.
    std::uint64_t seed = 1;
    int failures = 0;
    for (auto _ : state) {
        QStringList failed;
        std::shared_ptr<kv::Network> test = f.session.generateTestNetwork(*f.full, seed++, &failed);
        if (!test) {
            // An error makes the reporter mark the program as failed, which turns its exit code
            // into 1.
            state.SkipWithError("the master could not be copied");
            break;
        }
        failures += static_cast<int>(failed.size());
        state.PauseTiming();
        // Clears the session's generated network before its nodes are removed, so the session is
        // not left with an emptied one. The whole teardown runs with the timer paused.
        f.session.setGeneratedNetwork(nullptr);
        test->removeAllNodes();
        test.reset();
        state.ResumeTiming();
    }
    // A sum over all generations, not an average; it shows in the library's table but is not among
    // the figures of figuresOf.
    state.counters["failed items"] = failures;
    state.counters["peak MB"] = peakMegabytes();
}

// ---- assessment ----

// Each generated test network (seeds 1 to N, generation untimed) scored
// against the master with the full template. Our goal: 20 ms per assessment.
void BM_Assess(benchmark::State& state)
{
    Fixture& f = fixture();
    std::uint64_t seed = 1;
    double points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::shared_ptr<kv::Network> test = f.session.generateTestNetwork(*f.full, seed++);
        f.session.setGeneratedNetwork(nullptr);
        if (!test) {
            state.SkipWithError("the master could not be copied");
            break;
        }
        state.ResumeTiming();
        // A new evaluator for each network, its construction included in the time. It and the
        // report are freed at the end of the body, after timing resumes.
        kv::AssessmentEvaluator evaluator;
        const std::shared_ptr<kv::AssessmentReport> report = evaluator.assess(*f.master, *test, *f.full);
        benchmark::DoNotOptimize(report);
        state.PauseTiming();
        points = report->getMasterPossible();
        test->removeAllNodes();
        test.reset();
        state.ResumeTiming();
    }
    state.counters["points"] = points;
    state.counters["peak MB"] = peakMegabytes();
}

// The names carry the library's suffixes, as in
// "assessment/generate/50devices/iterations:100/real_time ms", and a reference must match them in
// full. The template run sets no "peak MB" and so yields just its time.
std::vector<kv::bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    return kv::bench::millisecondsAndCounters(run, {{"peak MB"}});
}

}  // namespace

// The application and logging come first, then the file format and the registrations, and last the
// runs. Returns 2 for an unknown option, 1 when a run reported an error, otherwise 0.
int main(int argc, char** argv)
{
    kv::bench::CoreBench program(argc, argv);
    const kv::bench::Options& options = program.options;
    kv::installAssessmentFileFormat();
    if (options.smoke)
        generations = 10;
    benchmark::RegisterBenchmark("assessment/template/50devices", BM_TemplateBuild)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(options.smoke ? 1 : 20);
    benchmark::RegisterBenchmark("assessment/generate/50devices", BM_Generate)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(generations);
    benchmark::RegisterBenchmark("assessment/assess/50devices", BM_Assess)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(generations);
    return program.run(figuresOf);
}
