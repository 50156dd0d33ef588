// Key handling and output on a long console transcript, on the terminal
// widget: a key press on a 20,000-line transcript (200 with --smoke), and
// appending one line of output (which must not copy the whole text). Needs a
// widget application on the offscreen platform.
#include "WidgetBench.h"

#include "client/console/TerminalView.h"
#include "console/Console.h"
#include "console/ConsoleController.h"
#include "network/Network.h"
#include "network/router/Router2600.h"
#include "util/Scheduler.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>

namespace {

using namespace kv;

int transcriptLines = 20000;

struct LongTranscript {
    ManualScheduler scheduler;
    Network network;
    TerminalView view{ConsoleViewKind::Router};
    std::unique_ptr<Console> console;

    LongTranscript()
    {
        Scheduler::setInstance(&scheduler);
        Node* router = network.add(std::make_unique<Router2600>());
        console = std::make_unique<Console>(&view, Console::createController(router));
        view.reinitialize();
        press(Qt::Key_Return, QStringLiteral("\r"));
        QString lines;
        for (int i = 0; i < transcriptLines; ++i)
            lines += QStringLiteral("%1 output line of a long session\n").arg(i);
        view.append(lines);
        view.displayPrompt();
    }
    ~LongTranscript()
    {
        console.reset();
        Scheduler::setInstance(nullptr);
    }
    void press(int key, const QString& text)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(&view, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(&view, &up);
    }
};

void keyPressOnLongTranscript(benchmark::State& state)
{
    LongTranscript t;
    for (auto _ : state) {
        t.press(Qt::Key_A, QStringLiteral("a"));
        t.press(Qt::Key_Backspace, QStringLiteral("\b"));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}

void appendOutputLine(benchmark::State& state)
{
    LongTranscript t;
    for (auto _ : state)
        t.view.append(QStringLiteral("one more line of output\n"));
    state.SetItemsProcessed(state.iterations());
}

// A key press is two (the key and Backspace): the figure is per key.
std::vector<bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    const double perIteration = bench::timePerIteration(run, 1e6);
    const bool keys = run.benchmark_name().rfind("consoleview/key", 0) == 0;
    return {{run.benchmark_name() + " us/" + (keys ? "key" : "line"), keys ? perIteration / 2 : perIteration}};
}

}  // namespace

int main(int argc, char** argv)
{
    bench::WidgetBench program(argc, argv);
    const bench::Options& options = program.options;
    if (options.smoke)
        transcriptLines = 200;
    // A run's name ends in its size.
    const auto named = [](const char* what) { return std::string(what) + "/" + std::to_string(transcriptLines); };
    for (auto* b : {benchmark::RegisterBenchmark(named("consoleview/key_press").c_str(), keyPressOnLongTranscript),
                    benchmark::RegisterBenchmark(named("consoleview/append_line").c_str(), appendOutputLine)}) {
        b->Unit(benchmark::kMicrosecond);
        if (options.smoke)
            b->Iterations(1);
    }
    return program.run(figuresOf);
}
