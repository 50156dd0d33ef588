/*
 * Holds the bodies of the console, device and simulation benchmarks. Each installs its own manual
 * clock before it builds a network, so simulated time moves just when the code advances it and the
 * clock outlives the devices. Setup and teardown are done before the loop or with the timer
 * paused, leaving the measured step alone in the time. The console benchmarks type at the first
 * router of a ring.
 */
#include "Benchmarks.h"

#include "BenchNetworks.h"

#include "BenchConsole.h"

#include <malloc.h>

namespace kv::bench {

void createDevices(benchmark::State& state, int model, int count)
{
    ManualClock clock;
    const BenchModel& row = benchModels().at(model);
    {
        // Statics that the first device of a model fills are no cost of each device.
        Network warmUp;
        addDevice(warmUp, row);
    }
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto network = std::make_unique<Network>();
        const std::size_t before = heapInUse();
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            addDevice(*network, row);
        state.PauseTiming();
        // Read while the network still holds its devices, with the timer paused; the sum over all
        // iterations is averaged below.
        bytes += static_cast<double>(heapInUse() - before);
        network.reset();
        state.ResumeTiming();
    }
    // Divided by devices here and by iterations in the library: 3 iterations of 50 devices at
    // 300000 bytes each give 900000 / 50 / 3 = 6000.
    state.counters["bytes_per_device"] = benchmark::Counter(bytes / count, benchmark::Counter::kAvgIterations);
    // The rate is devices per second, and the inversion makes it seconds per device: 4 iterations
    // of 50 devices in 2 s are 100 per second, so 0.01.
    state.counters["s_per_device"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

namespace {

void simulate(benchmark::State& state, void (*build)(Network&, int), int count, int seconds)
{
    ManualClock clock;
    for (auto _ : state) {
        state.PauseTiming();
        auto network = std::make_unique<Network>();
        build(*network, count);
        state.ResumeTiming();
        // The scheduler counts in milliseconds, so 60 simulated seconds are 60000. This is the one
        // timed step.
        clock.scheduler.advance(static_cast<qint64>(seconds) * 1000);
        state.PauseTiming();
        network.reset();
        state.ResumeTiming();
    }
    state.counters["sim_s_per_cpu_s"] = benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

void routerRing(benchmark::State& state, int count, int seconds) { simulate(state, buildRouterRing, count, seconds); }

void switchChain(benchmark::State& state, int count, int seconds) { simulate(state, buildSwitchChain, count, seconds); }

void typedLine(benchmark::State& state, int count)
{
    ManualClock clock;
    Network network;
    buildRouterRing(network, count);
    RouterConsole console(network.getNodes().first());
    bool privileged = false;
    for (auto _ : state) {
        // Alternating the two commands makes every line change the mode; repeating "enable" would
        // do so just once.
        console.type(privileged ? QStringLiteral("disable") : QStringLiteral("enable"));
        privileged = !privileged;
    }
}

void showLine(benchmark::State& state, int count)
{
    ManualClock clock;
    Network network;
    buildRouterRing(network, count);
    RouterConsole console(network.getNodes().first());
    console.type(QStringLiteral("enable"));
    ConsoleController* c = console.view.getController();
    for (auto _ : state) {
        console.type(QStringLiteral("show running-config"));
        // The listing pages at --More--; the benchmark takes the whole of it.
        while (c->hasMoreOutputData())
            c->doPageOutput();
    }
}

void pastedLine(benchmark::State& state, int bytes)
{
    ManualClock clock;
    Network network;
    buildRouterRing(network, 2);
    const QString line(bytes, QLatin1Char('a'));
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh console each time, so that history and screen text from earlier pastes do not
        // pile up.
        auto console = std::make_unique<RouterConsole>(network.getNodes().first());
        ConsoleController* c = console->view.getController();
        state.ResumeTiming();
        // What one tick of a paste does with a line.
        console->view.append(line + QLatin1Char('\n'));
        c->getModeContext().addToHistory(line);
        c->execute(line);
        while (c->hasMoreOutputData())
            c->doPageOutput();
        state.PauseTiming();
        console.reset();
        state.ResumeTiming();
    }
}

namespace {

// Heap in use, the large blocks that the allocator maps on their own included.
double heapWithMappedBlocks()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

}  // namespace

void pingRun(benchmark::State& state, long long count)
{
    ManualClock clock;
    Network network;
    buildRouterRing(network, 2);
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto console = std::make_unique<RouterConsole>(network.getNodes().first());
        for (const char* line : {"enable", "ping", "ip", "10.0.0.2"})
            console->type(QString::fromLatin1(line));
        console->type(QString::number(count));
        for (int i = 0; i < 3; ++i)
            console->type(QString());
        // Taken after the setup answers and before the final "n", so the growth covers the ping
        // alone.
        const double before = heapWithMappedBlocks();
        state.ResumeTiming();
        console->type(QStringLiteral("n"));
        // The ping prints as its echoes come back: simulated time runs on
        // until its summary and the prompt again.
        long long steps = 0;
        // The "#" of the privileged prompt marks the end. Each step advances 10 simulated seconds,
        // and the limit stops a ping that never finishes: for 5 echoes, 105 steps run and the
        // 106th check ends the loop as an error.
        while (!console->view.text().endsWith(QLatin1Char('#')) && ++steps <= count + 100)
            clock.scheduler.advance(10000);
        if (steps > count + 100) {
            state.SkipWithError("the ping did not end");
            break;
        }
        state.PauseTiming();
        // Measured before the console is destroyed, since its view still holds the printed output.
        bytes += heapWithMappedBlocks() - before;
        console.reset();
        state.ResumeTiming();
    }
    state.counters["heap_growth"] = benchmark::Counter(bytes, benchmark::Counter::kAvgIterations);
}

}  // namespace kv::bench
