// Opening and saving a network file through the topology window's own path:
// the read on a blocking worker and its hand-off to the canvas, and the save's
// text made on the UI thread then written by a worker. 500 devices (a ring of
// 250 routers and a chain of 250 switches; 20 with --smoke). Besides the time,
// the longest stretch in which the UI thread handled no event while a file
// loaded, measured by a 5 ms timer: the window repaints at least that often.
#include "BenchNetworks.h"
#include "WidgetBench.h"

#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFiles.h"
#include "client/topology/MeshdraftFrame.h"
#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/port/NodeInterface.h"
#include "util/Scheduler.h"
#include "xml/NetworkFormat.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>

#include <functional>
#include <map>

namespace {

using namespace kv;

int devices = 500;

std::unique_ptr<Network> lab()
{
    auto network = std::make_unique<Network>(QStringLiteral("large"));
    bench::buildRouterRing(*network, devices / 2);
    bench::buildSwitchChain(*network, devices - devices / 2);
    int i = 0;
    for (Node* n : network->getNodes()) {
        static_cast<AbstractNode*>(n)->setPoint(QPoint(20 + (i % 25) * 58, 20 + (i / 25) * 58));
        ++i;
    }
    return network;
}

QString fileIn(const char* name) { return QDir::current().absoluteFilePath(QLatin1String(name)); }

// The longest gap between two ticks of a 5 ms timer while `work` runs, in
// milliseconds: how long the UI thread went without handling an event.
double longestPause(const std::function<void()>& work)
{
    QElapsedTimer sinceTick;
    double longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.nsecsElapsed() / 1e6);
        sinceTick.restart();
    });
    tick.start(5);
    sinceTick.start();
    work();
    return std::max(longest, sinceTick.nsecsElapsed() / 1e6);
}

std::map<std::string, double> worstPause;

void load(benchmark::State& state)
{
    ManualScheduler scheduler;
    Scheduler::setInstance(&scheduler);
    const QString file = fileIn("meshdraft-load.pxm");
    NetworkFile::save(*lab(), file);
    MeshdraftFrame window(nullptr, std::make_unique<Network>(QStringLiteral("empty")));
    QCoreApplication::processEvents();
    double& worst = worstPause["load"];
    for (auto _ : state) {
        bool started = true;
        worst = std::max(worst, longestPause([&] {
            started = LoadNetworkUI::loadFromFile(file, &window).isEmpty();
            while (window.isFileWorkRunning())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }));
        if (!started) {
            state.SkipWithError("the file was not there");
            break;
        }
        QCoreApplication::processEvents();
        if (window.getMeshdraft()->getDispNodes().size() != devices) {
            state.SkipWithError("the network did not open");
            break;
        }
        // The next load replaces a network as large, as opening another file would.
    }
    state.counters["longest_ui_pause_ms"] = worst;
    window.forcedCloseDown();
    QFile::remove(file);
    Scheduler::setInstance(nullptr);
}

void save(benchmark::State& state)
{
    ManualScheduler scheduler;
    Scheduler::setInstance(&scheduler);
    const QString file = fileIn("meshdraft-save.pxm");
    MeshdraftFrame window(nullptr, lab());
    QCoreApplication::processEvents();
    double& worst = worstPause["save"];
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(file);  // no overwrite question
        state.ResumeTiming();
        bool written = false;
        worst = std::max(worst, longestPause([&] { written = SaveNetworkUI::saveToFile(file, &window).written; }));
        if (!written) {
            state.SkipWithError("the file was not written");
            break;
        }
    }
    state.counters["bytes"] = double(QFile(file).size());
    state.counters["longest_ui_pause_ms"] = worst;
    window.forcedCloseDown();
    QFile::remove(file);
    Scheduler::setInstance(nullptr);
}

std::vector<bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    return {{run.benchmark_name() + " ms", bench::timePerIteration(run, 1e3, true)},
            {run.benchmark_name() + " longest_ui_pause_ms", worstPause[run.benchmark_name().rfind("meshdraftfile/load", 0) == 0 ? "load" : "save"]}};
}

}  // namespace

int main(int argc, char** argv)
{
    bench::WidgetBench program(argc, argv);
    const bench::Options& options = program.options;
    if (options.smoke)
        devices = 20;
    const auto named = [](const char* what) { return std::string(what) + "/" + std::to_string(devices); };
    for (auto [name, fn] : {std::pair{"meshdraftfile/load", &load}, std::pair{"meshdraftfile/save", &save}}) {
        auto* b = benchmark::RegisterBenchmark(named(name).c_str(), fn);
        b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(options.smoke ? 1 : 10);
    }
    return program.run(figuresOf);
}
