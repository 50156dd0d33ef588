// Saving and loading a generated network of 1,000 devices, beside a streaming
// schema check of the same file by xmllint as the reference: our load is meant
// to stay within twice the reference's time.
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
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <log4cxx/logger.h>

#include <memory>

namespace {

constexpr int kDevices = 1000;

struct Fixture {
    kv::ManualScheduler clock;
    QTemporaryDir dir;
    QString file;
    QString schema;
    std::unique_ptr<kv::Network> network;

    Fixture()
    {
        kv::Scheduler::setInstance(&clock);
        log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getOff());
        network = std::make_unique<kv::Network>(QStringLiteral("bench"));
        // Groups of a switch, its router and its hosts, cabled and addressed.
        int made = 0;
        int group = 0;
        while (made < kDevices) {
            auto* sw = static_cast<kv::Switch2950*>(network->add(std::make_unique<kv::Switch2950>()));
            sw->buildSpanningTree();
            auto* r = network->add(std::make_unique<kv::Router2600>());
            made += 2;
            const QString net = QStringLiteral("10.%1.%2.").arg(group / 250).arg(group % 250);
            cable(*r, "F0/0", *sw, "F0/1");
            r->getInterface(QStringLiteral("F0/0"))->getIPConfig().setIPAddress(
                kv::Address(net + QStringLiteral("1")), kv::Address(QStringLiteral("255.255.255.0")));
            for (int h = 0; h < 8 && made < kDevices; ++h, ++made) {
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

void BM_SaveNetwork1000(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString out = f.dir.path() + QStringLiteral("/saved.pxm");
    for (auto _ : state)
        kv::NetworkFile::save(*f.network, out);
    state.counters["bytes"] = static_cast<double>(QFile(out).size());
}

void BM_LoadNetwork1000(benchmark::State& state)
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
void BM_XmllintStreamSchema1000(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const int rc = QProcess::execute(QStringLiteral("xmllint"),
                                         {QStringLiteral("--noout"), QStringLiteral("--stream"),
                                          QStringLiteral("--schema"), f.schema, f.file});
        if (rc != 0) {
            state.SkipWithError("xmllint is missing or refused the file");
            break;
        }
    }
}

BENCHMARK(BM_SaveNetwork1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadNetwork1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XmllintStreamSchema1000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
void BM_ParseOnly(benchmark::State& state)
{
    Fixture& f = fixture();
    QFile in(f.file);
    in.open(QIODevice::ReadOnly);
    const QByteArray bytes = in.readAll();
    for (auto _ : state)
        benchmark::DoNotOptimize(kv::NetworkDocumentParser::parse(bytes).get());
}
BENCHMARK(BM_ParseOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_BuildOnly(benchmark::State& state)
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
BENCHMARK(BM_BuildOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
