// The conversation pane under a long chat: 1,000 lines appended from another
// thread (as the session's thread hands over received lines) onto a pane that
// already holds 5,000. Figures: the burst from the first append until the last
// line is in, its mean insertion, and the slowest of single insertions on the
// long pane (our goal: each under 2 ms). The lines
// must arrive in the order they were appended, or the program fails. And one
// received message of a single long word (250 KB, 10 MB), from its chat line
// to the pane drawn (our goal: under 100 ms whatever its length).
#include "WidgetBench.h"

#include "client/sharing/ChatRoomModel.h"
#include "client/sharing/ChatWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTextDocument>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

namespace {

using namespace kv;

int prefill = 5000;
int burst = 1000;

QString line(int i)
{
    return ChatWindow::chatLine(QStringLiteral("ann"), QStringLiteral("line %1 with _some_ text").arg(i),
                                QStringLiteral("#16569e"));
}

void appendFromAnotherThread(benchmark::State& state)
{
    double total = 0;
    bool inOrder = true;
    for (auto _ : state) {
        state.PauseTiming();
        ConversationArea area;
        area.resize(400, 260);
        area.show();
        for (int i = 0; i < prefill; ++i)
            area.append(line(i));
        QCoreApplication::processEvents();
        state.ResumeTiming();

        QThread* worker = QThread::create([&area] {
            for (int i = 0; i < burst; ++i)
                area.append(line(prefill + i));
        });
        worker->start();
        worker->wait();
        // The insertions wait on this thread's queue; serve them all.
        QElapsedTimer clock;
        clock.start();
        QCoreApplication::sendPostedEvents(&area, QEvent::MetaCall);
        total += clock.nsecsElapsed() / 1e6;
        delete worker;

        state.PauseTiming();
        const QString shown = area.toPlainText();
        qsizetype at = 0;
        for (int i = 0; i < burst && inOrder; ++i) {
            at = shown.indexOf(QStringLiteral("line %1 ").arg(prefill + i), at);
            inOrder = at >= 0;
        }
        state.ResumeTiming();
    }
    if (!inOrder)
        state.SkipWithError("lines out of order");
    state.counters["mean_insert_ms"] = total / (double(burst) * double(state.iterations()));
    state.counters["burst_ms"] = total / double(state.iterations());
}

// One insertion at a time on the 5,000-line pane: the slowest single one.
void slowestSingleInsert(benchmark::State& state)
{
    ConversationArea area;
    area.resize(400, 260);
    area.show();
    for (int i = 0; i < prefill; ++i)
        area.append(line(i));
    QCoreApplication::processEvents();
    // The first insertion lays out the 5,000 lines before it: not timed.
    area.append(line(prefill));
    QCoreApplication::sendPostedEvents(&area, QEvent::MetaCall);
    std::vector<double> times;
    int i = 0;
    for (auto _ : state) {
        area.append(line(prefill + 1 + i++));
        QElapsedTimer clock;
        clock.start();
        QCoreApplication::sendPostedEvents(&area, QEvent::MetaCall);
        times.push_back(clock.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    if (!times.empty()) {
        state.counters["slowest_ms"] = times.back();
        state.counters["p99_ms"] = times[times.size() * 99 / 100];
    }
    if (qEnvironmentVariableIsSet("KV_BENCH_DUMP"))
        for (size_t k = times.size() > 10 ? times.size() - 10 : 0; k < times.size(); ++k)
            std::fprintf(stderr, "%.2f\n", times[k]);
}

// One message whose body is `state.range(0)` times `fill`, its line made by
// `line`: inserted, laid out and drawn. `shown` checks what the pane took.
void oneLongMessage(benchmark::State& state, QChar fill, const std::function<QString(const QString&)>& line,
                    const std::function<bool(const ConversationArea&, qsizetype)>& shown)
{
    const QString body(qsizetype(state.range(0)), fill);
    for (auto _ : state) {
        state.PauseTiming();
        auto* area = new ConversationArea;
        area->resize(400, 260);
        area->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        area->append(line(body));
        QCoreApplication::sendPostedEvents(area, QEvent::MetaCall);
        area->viewport()->repaint();
        benchmark::DoNotOptimize(area->document()->size());
        state.PauseTiming();
        if (!shown(*area, body.size()))
            state.SkipWithError("the message is not shown");
        delete area;
        state.ResumeTiming();
    }
}

// A chat message whose body is a single word.
void oneLongWord(benchmark::State& state)
{
    oneLongMessage(
        state, QLatin1Char('x'),
        [](const QString& body) { return ChatWindow::chatLine(QStringLiteral("ann"), body, QStringLiteral("#16569e")); },
        [](const ConversationArea& area, qsizetype n) {
            return area.document()->characterCount() >= std::min<qsizetype>(n, ConversationArea::SHOWN_LIMIT);
        });
}

// A room message of "<" and no ">": its body cut to the room's tags first.
void oneLongRoomLine(benchmark::State& state)
{
    oneLongMessage(
        state, QLatin1Char('<'),
        [](const QString& body) {
            return ChatRoomModel::roomLine(QStringLiteral("ann"), ChatRoomModel::cutBody(body), QStringLiteral("#16569e"),
                                           QStringLiteral("says:"));
        },
        [](const ConversationArea&, qsizetype) { return true; });
}

std::vector<bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    const std::string name = run.benchmark_name();
    std::vector<bench::Figure> out{{name + " ms", bench::timePerIteration(run, 1e3, true)}};
    for (const char* counter : {"mean_insert_ms", "p99_ms", "slowest_ms"})
        if (const auto it = run.counters.find(counter); it != run.counters.end())
            out.push_back({name + " " + counter, it->second.value});
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::WidgetBench program(argc, argv);
    if (program.options.smoke) {
        prefill = 50;
        burst = 20;
    }
    const std::string size = QStringLiteral("/%1+%2").arg(prefill).arg(burst).toStdString();
    auto* a = benchmark::RegisterBenchmark(("conversation/append_from_thread" + size).c_str(), appendFromAnotherThread);
    a->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(program.options.smoke ? 1 : 3);
    auto* b = benchmark::RegisterBenchmark(("conversation/single_insert" + size).c_str(), slowestSingleInsert);
    b->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(program.options.smoke ? 20 : 1000);
    auto* c = benchmark::RegisterBenchmark("conversation/one_long_word", oneLongWord);
    c->Arg(250 * 1024)->Arg(10 * 1024 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(
        program.options.smoke ? 1 : 5);
    auto* d = benchmark::RegisterBenchmark("conversation/one_long_room_line", oneLongRoomLine);
    d->Arg(250 * 1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(program.options.smoke ? 1 : 5);
    return program.run(figuresOf);
}
