// The topology window on a large drawing: building the window (views, cable
// table, menus) on 500 devices and 700 cables (20 and 28 with --smoke), and
// one drag step of a switch with its cables, painted. Budgets: the build under
// 2 s, a drag step under 16 ms (one frame). Attaching a 100 MB file (1 MB with
// --smoke): the longest time the window's thread does not get to its events,
// through the window's path and, to compare, with the file read on that
// thread. Needs a widget application on the offscreen platform.
#include "BenchCable.h"
#include "WidgetBench.h"

#include "client/topology/DisplayableDocument.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFrame.h"
#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/device/Host.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"
#include "util/FileHelper.h"
#include "util/Scheduler.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>

namespace {

using namespace kv;

// Lowered by main for --smoke. The time budgets below are tested only when this is 500, so a smoke
// run is not judged by them.
int devices = 500;

using kv::bench::cable;

// A fifth routers, three tenths switches, half hosts; hosts and routers cabled
// to switches, switches in a ring, routers paired by serial cables: 1.4 cables
// a device.
std::unique_ptr<Network> largeLab(int count, int& cables)
{
    auto network = std::make_unique<Network>(QStringLiteral("large"));
    QList<Node*> routers, switches, hosts;
    for (int i = 0; i < count; ++i) {
        // Of every ten devices the first two are routers, the next three switches and the last
        // five hosts. Index 2 is thus the first switch, which dragStep relies on.
        const int kind = i % 10;
        Node* n = kind < 2   ? network->add(std::make_unique<Router2600>())
                  : kind < 5 ? network->add(std::make_unique<Switch2950>())
                             : network->add(std::make_unique<Host>());
        (kind < 2 ? routers : kind < 5 ? switches : hosts).append(n);
        // A grid of 25 columns, 58 pixels apart: device 37 is in column 12 of row 1, at (716, 78).
        // The remainder applies to the row's offset, so row 19, at 1102, wraps to 2 and is drawn
        // at y = 22.
        static_cast<AbstractNode*>(n)->setPoint(QPoint(20 + (i % 25) * 58, 20 + (i / 25) * 58 % 1100));
    }
    // For 500 devices: 250 host cables, 200 from routers to switches, 150 in the ring and 100
    // serial ones make 700. For 20 it is 10 + 8 + 6 + 4 = 28.
    cables = 0;
    // Ports F0/1 and F0/2 of every switch are kept for the ring, so the other cables start at
    // F0/3. With 500 devices a switch takes at most four of these, up to F0/6.
    QList<int> nextPort(switches.size(), 3);
    auto toSwitch = [&](Node* n, const QString& port, int s) {
        // Wraps the index so that callers can pass a running number. The list of switches must not
        // be empty, or this divides by zero.
        s %= switches.size();
        cable(*n, port, *switches[s], QStringLiteral("F0/%1").arg(nextPort[s]++));
        ++cables;
    };
    for (int i = 0; i < hosts.size(); ++i)
        toSwitch(hosts[i], QStringLiteral("E0/0"), i);
    for (int i = 0; i < routers.size(); ++i) {
        toSwitch(routers[i], QStringLiteral("F0/0"), i);
        toSwitch(routers[i], QStringLiteral("F0/1"), i + 1);
    }
    for (int i = 0; i < switches.size(); ++i) {
        cable(*switches[i], QStringLiteral("F0/1"), *switches[(i + 1) % switches.size()], QStringLiteral("F0/2"));
        ++cables;
    }
    // Routers are taken two at a time with two serial cables a pair; with an odd number the last
    // one gets none.
    for (int i = 0; i + 1 < routers.size(); i += 2) {
        cable(*routers[i], QStringLiteral("S0/0"), *routers[i + 1], QStringLiteral("S0/0"));
        cable(*routers[i], QStringLiteral("S0/1"), *routers[i + 1], QStringLiteral("S0/1"));
        cables += 2;
    }
    return network;
}

void buildWindow(benchmark::State& state)
{
    ManualScheduler scheduler;
    Scheduler::setInstance(&scheduler);
    int cables = 0;
    double worst = 0;
    for (auto _ : state) {
        // Making the network is off the clock; only the window over it is timed.
        state.PauseTiming();
        auto network = largeLab(devices, cables);
        state.ResumeTiming();
        // A stopwatch of its own, because the library reports a mean over the iterations while the
        // budget applies to the slowest one.
        const auto t0 = std::chrono::steady_clock::now();
        // Made on the heap so that it can be deleted while the timing is paused.
        auto* window = new MeshdraftFrame(nullptr, std::move(network));
        QCoreApplication::processEvents();
        worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        delete window;
        state.ResumeTiming();
    }
    state.counters["cables"] = cables;
    if (devices == 500 && worst > 2.0)
        state.SkipWithError("the window took more than 2 s to build");
    Scheduler::setInstance(nullptr);
}

void dragStep(benchmark::State& state)
{
    ManualScheduler scheduler;
    Scheduler::setInstance(&scheduler);
    int cables = 0;
    MeshdraftFrame window(nullptr, largeLab(devices, cables));
    QCoreApplication::processEvents();
    Meshdraft* canvas = window.getMeshdraft();
    // Needs the views to be in the order in which the devices were added. With 500 devices this
    // switch has two hosts, one router and two ring cables, so five cables move with it.
    DisplayableNode* sw = canvas->getDispNodes().value(2);  // a switch with hosts, routers and the ring
    const QPoint grip(-sw->getXOffset(), -sw->getYOffset());
    int step = 0;
    double worst = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        // Alternates between two opposite offsets, so the switch stays near its place however many
        // iterations the library chooses.
        const QPoint delta = (step++ % 2) ? QPoint(-20, -20) : QPoint(20, 20);
        canvas->dragView(*sw, grip + delta, false);
        // Processing the events inside the measured span is what brings the painting into the
        // step's time.
        QCoreApplication::processEvents();
        worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    state.counters["cables_moved"] = double(sw->getNode()->getConnectedInterfaces().size());
    if (devices == 500 && worst > 0.016)
        state.SkipWithError("a drag step took more than 16 ms");
    Scheduler::setInstance(nullptr);
}

// Also lowered by main for --smoke; the 100 ms limit is tested only at 100.
int attachMegabytes = 100;

// range(0): 0 reads on the window's worker (the Insert > File path), 1 reads on
// the window's thread first (for comparison).
void attachLargeFile(benchmark::State& state)
{
    ManualScheduler scheduler;
    Scheduler::setInstance(&scheduler);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.bin"));
    {
        // The inner block closes the file, and so flushes it, before anything reads it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the file to attach");
            return;
        }
        const QByteArray megabyte(1024 * 1024, 'x');
        for (int i = 0; i < attachMegabytes; ++i)
            file.write(megabyte);
    }
    double worst = 0;
    for (auto _ : state) {
        // A new window for each iteration starts with no documents, which the wait below depends
        // on.
        MeshdraftFrame window(nullptr, std::make_unique<Network>(QStringLiteral("attach")));
        QCoreApplication::processEvents();
        // Started after the window's first events, so that opening it does not count as a stall.
        const bench::StallMeter stall;
        if (state.range(0) == 0) {
            window.attachFileAt(path);
        } else {
            const Attachment attachment(QStringLiteral("large.bin"), FileHelper::readFileBytes(path));
            window.getMeshdraft()->getNetwork()->addAttachment(attachment);
            window.addDispDocument(std::make_unique<DisplayableDocument>(attachment));
        }
        // On the worker's path this keeps events running until the document appears. On the other
        // path the document is already there and the loop is skipped; the meter still sees the
        // blocking read, as it counts the gap up to the moment it is asked.
        while (window.getMeshdraft()->getDispDocuments().isEmpty())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        worst = std::max(worst, stall.longest());
    }
    state.counters["stall_ms"] = worst * 1e3;
    // Only the window's own path is held to the limit; reading on its thread is there for
    // comparison.
    if (attachMegabytes == 100 && state.range(0) == 0 && worst > 0.1)
        state.SkipWithError("attaching held up the window for more than 100 ms");
    Scheduler::setInstance(nullptr);
}

std::vector<bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    // rfind with position 0 tests for a prefix. Whole names would not match, since the library
    // appends arguments and settings such as real_time to them.
    const bool build = run.benchmark_name().rfind("topology/window", 0) == 0;
    // Matches both attach benchmarks. Their figure is the longest stall and not the time per
    // iteration, which would mostly show the reading itself.
    if (run.benchmark_name().rfind("topology/attach", 0) == 0) {
        const auto stall = run.counters.find("stall_ms");
        return {{run.benchmark_name() + " stall_ms", stall == run.counters.end() ? 0.0 : double(stall->second)}};
    }
    return {{run.benchmark_name() + (build ? " ms/window" : " us/step"),
             bench::timePerIteration(run, build ? 1e3 : 1e6, true)}};
}

}  // namespace

int main(int argc, char** argv)
{
    bench::WidgetBench program(argc, argv);
    const bench::Options& options = program.options;
    // Must come before the names are made, since they contain the number: "topology/window/500",
    // or "topology/window/20" with --smoke.
    if (options.smoke)
        devices = 20;
    const auto named = [](const char* what) { return std::string(what) + "/" + std::to_string(devices); };
    auto* build = benchmark::RegisterBenchmark(named("topology/window").c_str(), buildWindow);
    build->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(options.smoke ? 1 : 5);
    // Has no fixed number of iterations in a full run, so the library repeats the short step until
    // its timing settles.
    auto* drag = benchmark::RegisterBenchmark(named("topology/drag_step").c_str(), dragStep);
    drag->Unit(benchmark::kMicrosecond)->UseRealTime();
    if (options.smoke)
        drag->Iterations(1);
    if (options.smoke)
        attachMegabytes = 1;
    for (const auto& [name, onUi] : {std::pair<const char*, int>{"topology/attach", 0},
                                     std::pair<const char*, int>{"topology/attach_read_on_ui", 1}}) {
        const std::string label = std::string(name) + "/" + std::to_string(attachMegabytes) + "MB";
        auto* attach = benchmark::RegisterBenchmark(label.c_str(), attachLargeFile);
        // The argument is what attachLargeFile reads as range(0).
        attach->Arg(onUi)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(options.smoke ? 1 : 3);
    }
    return program.run(figuresOf);
}
