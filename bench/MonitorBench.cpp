// The packet monitor: a burst of 100,000 packet events (1,000 with --smoke)
// reaching the Tracelet Monitor's table and drawn, the heap a row takes,
// saving those rows as text, with the most the heap grows while the text is
// written (the export streams its lines), and one scroll step drawn over a
// table of 1,000,000 rows (10,000 with --smoke). Needs a widget application on the
// offscreen platform.
#include "WidgetBench.h"

#include "client/monitor/TraceletFrame.h"
#include "network/Network.h"
#include "network/packet/Packet.h"
#include "network/router/Router2600.h"
#include "util/Scheduler.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTableView>

#include <malloc.h>

#include <algorithm>

namespace {

using namespace kv;

int burstRows = 100000;
int scrollRows = 1000000;

// Heap in use, the large blocks that the allocator maps on their own included.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks) + static_cast<double>(info.hblkhd);
}

struct MonitoredLab {
    ManualScheduler scheduler;
    std::unique_ptr<Network> network;
    Node* routers[2] = {nullptr, nullptr};
    TraceletFrame* frame = TraceletFrame::getInstance();

    MonitoredLab()
    {
        Scheduler::setInstance(&scheduler);
        network = std::make_unique<Network>(QStringLiteral("lab.pxm"));
        for (Node*& r : routers)
            r = network->add(std::make_unique<Router2600>());
        network->addPacketListener(frame);
        frame->resize(700, 400);
        frame->setVisible(true);
    }
    ~MonitoredLab()
    {
        network->removePacketListener(nullptr);
        network.reset();
        Scheduler::setInstance(nullptr);
    }
    // One echo exchange's worth of rows at a time, as ports report them.
    void burst(int rows)
    {
        Packet request(Packet::ECHO_REQUEST);
        Packet reply(Packet::ECHO_REPLY);
        for (int i = 0; i < rows; ++i) {
            const bool out = i % 2 == 0;
            network->firePacketUpdate(
                PacketEvent(routers[(i / 2) % 2], QStringLiteral("F0/0"), i % 4 < 2 ? &request : &reply, out));
        }
    }
};

void burstLands(benchmark::State& state)
{
    MonitoredLab lab;
    double bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        lab.frame->clearScreen();
        QCoreApplication::processEvents();
        const double before = heapInUse();
        state.ResumeTiming();
        lab.burst(burstRows);
        // The view hears of the rows once, then draws the ones in sight.
        QCoreApplication::processEvents();
        lab.frame->table()->viewport()->repaint();
        state.PauseTiming();
        bytes += heapInUse() - before;
        if (lab.frame->tableModel()->rowCount() != burstRows)
            state.SkipWithError("the table did not get every row");
        state.ResumeTiming();
    }
    state.counters["bytes_per_row"] =
        benchmark::Counter(bytes / burstRows, benchmark::Counter::kAvgIterations);
}

// Writes to a file and notes the most the heap grew at any write.
class PeakSink : public QIODevice {
public:
    PeakSink(const QString& path, double base) : file_(path), base_(base) {}
    bool start()
    {
        return file_.open(QIODevice::WriteOnly | QIODevice::Truncate) && open(QIODevice::WriteOnly);
    }
    double peak() const { return peak_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        peak_ = std::max(peak_, heapInUse() - base_);
        return file_.write(data, size);
    }

private:
    QFile file_;
    double base_;
    double peak_ = 0;
};

void saveStreams(benchmark::State& state)
{
    MonitoredLab lab;
    lab.frame->clearScreen();
    lab.burst(burstRows);
    QCoreApplication::processEvents();
    const QString path = QDir::current().filePath(QStringLiteral("tracelets-bench.txt"));
    double peak = 0;
    double size = 0;
    for (auto _ : state) {
        if (lab.frame->getModel().save(path) != PacketTableModel::SaveResult::Saved)
            state.SkipWithError("the save failed");
        state.PauseTiming();
        size = static_cast<double>(QFile(path).size());
        PeakSink sink(path, heapInUse());
        if (!sink.start() || !lab.frame->getModel().write(sink))
            state.SkipWithError("the write failed");
        peak = std::max(peak, sink.peak());
        state.ResumeTiming();
    }
    QFile::remove(path);
    state.counters["peak_heap_growth"] = benchmark::Counter(peak);
    state.counters["file_bytes"] = benchmark::Counter(size);
}

// A page down and back over a million rows: only the rows in sight are drawn.
void scrollStep(benchmark::State& state)
{
    MonitoredLab lab;
    lab.frame->clearScreen();
    lab.burst(scrollRows);
    QCoreApplication::processEvents();
    if (lab.frame->tableModel()->rowCount() != scrollRows)
        state.SkipWithError("the table did not get every row");
    QScrollBar* bar = lab.frame->table()->verticalScrollBar();
    int step = 0;
    for (auto _ : state) {
        // Through the whole table in strides, so no step repeats the last one.
        const int value = static_cast<int>((static_cast<qint64>(step++) * 7919 * bar->pageStep()) % (bar->maximum() + 1));
        bar->setValue(value);
        lab.frame->table()->viewport()->repaint();
    }
}

std::vector<bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    const std::string name = run.benchmark_name();
    std::vector<bench::Figure> out{{name + " ms", bench::timePerIteration(run, 1e3, true)}};
    auto counter = [&](const char* key) {
        const auto it = run.counters.find(key);
        return it == run.counters.end() ? 0.0 : double(it->second);
    };
    if (name.rfind("monitor/burst", 0) == 0)
        out.push_back({name + " B/row", counter("bytes_per_row")});
    else if (name.rfind("monitor/save", 0) == 0)
        out.push_back({name + " peak heap growth KB", counter("peak_heap_growth") / 1024});
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    bench::WidgetBench program(argc, argv);
    const bench::Options& options = program.options;
    if (options.smoke) {
        burstRows = 1000;
        scrollRows = 10000;
    }
    const auto named = [](const char* what) { return std::string(what) + "/" + std::to_string(burstRows); };
    for (auto* b : {benchmark::RegisterBenchmark(named("monitor/burst").c_str(), burstLands),
                    benchmark::RegisterBenchmark(named("monitor/save").c_str(), saveStreams)}) {
        b->Unit(benchmark::kMillisecond)->UseRealTime();
        if (options.smoke)
            b->Iterations(1);
    }
    auto* scroll = benchmark::RegisterBenchmark(("monitor/scroll/" + std::to_string(scrollRows)).c_str(), scrollStep);
    scroll->Unit(benchmark::kMillisecond)->UseRealTime();
    if (options.smoke)
        scroll->Iterations(5);
    return program.run(figuresOf);
}
