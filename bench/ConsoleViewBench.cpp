// Key handling and output on a long console transcript, on the terminal
// widget: a key press on a 20,000-line transcript, and appending one line of
// output (which must not copy the whole text). Needs a widget application on
// the offscreen platform.
#include "client/TerminalView.h"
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
        for (int i = 0; i < 20000; ++i)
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

void BM_KeyPressOnLongTranscript(benchmark::State& state)
{
    LongTranscript t;
    for (auto _ : state) {
        t.press(Qt::Key_A, QStringLiteral("a"));
        t.press(Qt::Key_Backspace, QStringLiteral("\b"));
    }
    state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_KeyPressOnLongTranscript)->Unit(benchmark::kMicrosecond);

void BM_AppendOutputLine(benchmark::State& state)
{
    LongTranscript t;
    for (auto _ : state)
        t.view.append(QStringLiteral("one more line of output\n"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AppendOutputLine)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
