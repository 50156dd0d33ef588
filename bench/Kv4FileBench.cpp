// Saving and loading a network of 1,000 devices (groups of a 2950 switch, its
// router and eight hosts, the routers chained by serial cables) in each
// version-4 dialect beside the current format, in one run: our goal is each
// dialect within 1.5 times the current format. A save writes, checks the text
// against its schema and replaces the file; a load reads, validates and
// builds. Each dialect run reports "x_current", its time over the current
// format's run of the same kind. A dialect without a writer is left out with a
// message. A tenth of the network with --smoke.
#include "BenchCable.h"
#include "BenchSupport.h"

#include "network/Network.h"
#include "network/device/Host.h"
#include "network/port/Connection.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"
#include "util/Scheduler.h"
#include "xml/NetworkFormat.h"
#include "xml/XMLException.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

using kv::bench::cable;

int scale = 10;

struct Format {
    const char* name;
    int writer;
};
const Format formats[] = {
    {"current", kv::XMLConstants::KV5_DOM_NETWORK_CONVERTER},
    {"third", kv::XMLConstants::KV4_FENRA_DOM_NETWORK_CONVERTER},
    {"first", kv::XMLConstants::KV4_DOM_NETWORK_CONVERTER},
};

void address(kv::Node& n, const QString& port, const QString& ip)
{
    n.getInterface(port)->getIPConfig().setIPAddress(kv::Address(ip), kv::Address(QStringLiteral("255.255.255.0")));
}

std::unique_ptr<kv::Network> buildNetwork()
{
    auto network = std::make_unique<kv::Network>(QStringLiteral("bench"));
    kv::Node* previous = nullptr;
    int made = 0;
    for (int group = 0; made < 100 * scale; ++group) {
        auto* sw = static_cast<kv::Switch2950*>(network->add(std::make_unique<kv::Switch2950>()));
        sw->buildSpanningTree();
        auto* r = network->add(std::make_unique<kv::Router2600>());
        made += 2;
        const QString net = QStringLiteral("10.%1.%2.").arg(group / 250).arg(group % 250);
        cable(*r, QStringLiteral("F0/0"), *sw, QStringLiteral("F0/1"));
        address(*r, QStringLiteral("F0/0"), net + QStringLiteral("1"));
        if (previous) {
            auto* serial = static_cast<kv::SerialInterface*>(previous->getInterface(QStringLiteral("S0/0")));
            auto link = serial->createConnection(kv::Connection::DCE, previous);
            link->setDestination(r, r->getInterface(QStringLiteral("S0/1")));
            serial->setConnection(link);
            r->getInterface(QStringLiteral("S0/1"))->setConnection(link);
            serial->setClockRate(64000);
        }
        previous = r;
        for (int h = 0; h < 8 && made < 100 * scale; ++h, ++made) {
            auto* host = network->add(std::make_unique<kv::Host>());
            cable(*host, QStringLiteral("E0/0"), *sw, QStringLiteral("F0/%1").arg(h + 2));
            address(*host, QStringLiteral("E0/0"), net + QString::number(h + 10));
        }
    }
    return network;
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<kv::Network> network;
    std::map<int, QString> files;  // by writer, the dialects that can be written

    Fixture() : network(buildNetwork())
    {
        for (const Format& f : formats) {
            const QString file = dir.path() + QStringLiteral("/") + QString::fromLatin1(f.name) + QStringLiteral(".pxm");
            try {
                kv::NetworkFile::save(*network, file, f.writer);
                files[f.writer] = file;
            } catch (const kv::ConvertNetworkException& e) {
                std::printf("%s: left out (%s)\n", f.name, e.getMessage().toLocal8Bit().constData());
            }
        }
    }
};

kv::ManualScheduler& clock()
{
    static kv::ManualScheduler scheduler;
    return scheduler;
}

Fixture& fixture()
{
    kv::Scheduler::setInstance(&clock());
    static Fixture f;
    return f;
}

void BM_Save(benchmark::State& state, int writer)
{
    Fixture& f = fixture();
    const QString out = f.dir.path() + QStringLiteral("/saved.pxm");
    for (auto _ : state)
        kv::NetworkFile::save(*f.network, out, writer);
    state.counters["bytes"] = static_cast<double>(QFile(out).size());
}

void BM_Load(benchmark::State& state, int writer)
{
    Fixture& f = fixture();
    const QString file = f.files.at(writer);
    for (auto _ : state) {
        auto loaded = kv::NetworkFile::load(file);
        benchmark::DoNotOptimize(loaded.get());
        state.PauseTiming();
        loaded->removeAllNodes();
        loaded.reset();
        state.ResumeTiming();
    }
}

// The current format's time of each kind, met first in the run.
std::map<std::string, double>& currentTimes()
{
    static std::map<std::string, double> times;
    return times;
}

std::vector<kv::bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    const std::string name = run.benchmark_name();
    const double ms = kv::bench::timePerIteration(run, 1e3, true);
    std::vector<kv::bench::Figure> figures{{name + " ms", ms}};
    // "kv4file/KIND/FORMAT/SIZE/real_time": the ratio to the current format's KIND.
    const auto first = name.find('/');
    const auto second = name.find('/', first + 1);
    const auto third = name.find('/', second + 1);
    const std::string kind = name.substr(first + 1, second - first - 1);
    const std::string format = name.substr(second + 1, third - second - 1);
    if (format == "current")
        currentTimes()[kind] = ms;
    else if (currentTimes().count(kind) && currentTimes()[kind] > 0)
        figures.push_back({name + " x_current", ms / currentTimes()[kind]});
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    kv::bench::Options options = kv::bench::readOptions(argc, argv, QStringLiteral(KV_BENCH_REFERENCES));
    int restCount = static_cast<int>(options.rest.size());
    QCoreApplication app(restCount, options.rest.data());
    kv::bench::configureLogging();
    if (options.smoke)
        scale = 1;
    Fixture& f = fixture();
    const std::string size = std::to_string(100 * scale);
    std::vector<benchmark::internal::Benchmark*> runs;
    for (const char* kind : {"save", "load"}) {
        for (const Format& format : formats) {
            if (!f.files.count(format.writer))
                continue;
            const std::string name = std::string("kv4file/") + kind + "/" + format.name + "/" + size;
            runs.push_back(benchmark::RegisterBenchmark(name.c_str(), kind[0] == 's' ? BM_Save : BM_Load,
                                                        format.writer));
        }
    }
    for (auto* b : runs) {
        b->Unit(benchmark::kMillisecond)->UseRealTime();
        if (options.smoke)
            b->Iterations(1);
    }
    return kv::bench::runWithReferences(restCount, options.rest, options.references, options.smoke, figuresOf);
}
