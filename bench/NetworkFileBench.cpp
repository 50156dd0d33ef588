// Saving and loading a generated network of 1,000 devices (100 with --smoke),
// beside a streaming schema check of the same file by xmllint as the
// reference: our load is meant to stay within twice the reference's time.
// Without xmllint on the path the reference is left out.
#include "BenchSupport.h"

#include "network/Network.h"
#include "network/device/Host.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"
#include "network/port/Connection.h"
#include "util/Scheduler.h"
#include "xml/KV5DOMNetworkBuilder.h"
#include "xml/NetworkDocumentParser.h"
#include "xml/NetworkFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

int devices = 1000;

struct Fixture {
    kv::ManualScheduler clock;
    QTemporaryDir dir;
    QString file;
    QString schema;
    std::unique_ptr<kv::Network> network;

    Fixture()
    {
        kv::Scheduler::setInstance(&clock);
        network = std::make_unique<kv::Network>(QStringLiteral("bench"));
        // Groups of a switch, its router and its hosts, cabled and addressed.
        int made = 0;
        int group = 0;
        while (made < devices) {
            auto* sw = static_cast<kv::Switch2950*>(network->add(std::make_unique<kv::Switch2950>()));
            sw->buildSpanningTree();
            auto* r = network->add(std::make_unique<kv::Router2600>());
            made += 2;
            const QString net = QStringLiteral("10.%1.%2.").arg(group / 250).arg(group % 250);
            cable(*r, "F0/0", *sw, "F0/1");
            r->getInterface(QStringLiteral("F0/0"))->getIPConfig().setIPAddress(
                kv::Address(net + QStringLiteral("1")), kv::Address(QStringLiteral("255.255.255.0")));
            for (int h = 0; h < 8 && made < devices; ++h, ++made) {
                auto* host = network->add(std::make_unique<kv::Host>());
                cable(*host, "E0/0", *sw, QStringLiteral("F0/%1").arg(h + 2).toLatin1().constData());
                host->getInterface(QStringLiteral("E0/0"))->getIPConfig().setIPAddress(
                    kv::Address(net + QString::number(h + 10)), kv::Address(QStringLiteral("255.255.255.0")));
            }
            ++group;
        }
        file = dir.path() + QStringLiteral("/bench.pxm");
        kv::NetworkFile::save(*network, file);
        schema = dir.path() + QStringLiteral("/kv5.xsd");
        QFile::copy(QString::fromLatin1(kv::NetworkDocumentParser::SCHEMA_RESOURCE), schema);
    }

    static void cable(kv::Node& a, const char* pa, kv::Node& b, const char* pb)
    {
        kv::NodeInterface* x = a.getInterface(QString::fromLatin1(pa));
        kv::NodeInterface* y = b.getInterface(QString::fromLatin1(pb));
        auto link = x->createConnection(&a);
        link->setDestination(&b, y);
        x->setConnection(link);
        y->setConnection(link);
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void saveNetwork(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString out = f.dir.path() + QStringLiteral("/saved.pxm");
    for (auto _ : state)
        kv::NetworkFile::save(*f.network, out);
    state.counters["bytes"] = static_cast<double>(QFile(out).size());
}

void loadNetwork(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        auto loaded = kv::NetworkFile::load(f.file);
        benchmark::DoNotOptimize(loaded.get());
        state.PauseTiming();
        loaded->removeAllNodes();
        loaded.reset();
        state.ResumeTiming();
    }
}

// The reference: a streaming schema check of the same file in a process of its own.
void xmllintStreamSchema(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        QProcess xmllint;
        xmllint.setStandardOutputFile(QProcess::nullDevice());
        xmllint.setStandardErrorFile(QProcess::nullDevice());
        xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--stream"),
                                                  QStringLiteral("--schema"), f.schema, f.file});
        if (!xmllint.waitForFinished(-1) || xmllint.exitStatus() != QProcess::NormalExit || xmllint.exitCode() != 0) {
            state.SkipWithError("xmllint is missing or refused the file");
            break;
        }
    }
}

// The load's two halves: reading and checking the XML, and building the network from it.
void parseOnly(benchmark::State& state)
{
    Fixture& f = fixture();
    QFile in(f.file);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(kv::NetworkDocumentParser::parse(bytes).get());
}

void buildOnly(benchmark::State& state)
{
    Fixture& f = fixture();
    QFile in(f.file);
    in.open(QIODevice::ReadOnly);
    const auto root = kv::NetworkDocumentParser::parse(in.readAll());
    for (auto _ : state) {
        auto n = kv::KV5DOMNetworkBuilder::buildNetworkFromDocument(*root);
        state.PauseTiming();
        n->removeAllNodes();
        n.reset();
        state.ResumeTiming();
    }
}

std::vector<kv::bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    return {{run.benchmark_name() + " ms", kv::bench::timePerIteration(run, 1e3, true)}};
}

}  // namespace

int main(int argc, char** argv)
{
    kv::bench::Options options = kv::bench::readOptions(argc, argv, QStringLiteral(KV_BENCH_REFERENCES));
    int restCount = static_cast<int>(options.rest.size());
    QCoreApplication app(restCount, options.rest.data());
    kv::bench::configureLogging();
    if (options.smoke)
        devices = 100;
    // A run's name ends in its size.
    const auto named = [](const char* what) { return std::string(what) + "/" + std::to_string(devices); };
    std::vector<benchmark::internal::Benchmark*> runs{
        benchmark::RegisterBenchmark(named("networkfile/save").c_str(), saveNetwork),
        benchmark::RegisterBenchmark(named("networkfile/load").c_str(), loadNetwork),
        benchmark::RegisterBenchmark(named("networkfile/parse").c_str(), parseOnly),
        benchmark::RegisterBenchmark(named("networkfile/build").c_str(), buildOnly),
    };
    if (!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        runs.push_back(benchmark::RegisterBenchmark(named("networkfile/xmllint_stream_schema").c_str(), xmllintStreamSchema));
    else
        std::puts("xmllint is not installed: its reference run is left out");
    for (auto* b : runs) {
        b->Unit(benchmark::kMillisecond)->UseRealTime();
        if (options.smoke)
            b->Iterations(1);
    }
    benchmark::Initialize(&restCount, options.rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, options.rest.data()))
        return 2;
    kv::bench::ReferenceReporter reporter(kv::bench::readReferences(options.references), options.smoke, figuresOf);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}
