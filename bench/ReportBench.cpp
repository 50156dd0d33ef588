// The report viewer's pages for a large assessment: 100 reports of 300 items
// each (one in three incorrect). Figures: writing the six pages into the
// reports folder (our goal: under 1 s), and loading the largest page, view 0
// with images, into the report view, beside parsing that page into a
// document with no view (the parser's share of the load); and opening the
// viewer over those reports, as a user does: the longest time the window's
// thread went without its events (goal: under 100 ms) and the time until the
// first report shows (goal: under 1 s), the page parted report by report
// (parted:1) beside the whole page laid out at once (parted:0, as before).
// Needs a widget application on the offscreen platform.
#include "WidgetBench.h"

#include "client/assessment/AssessmentReportDialog.h"
#include "client/assessment/AssessmentReportPage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextBrowser>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <chrono>
#include <limits>

namespace {

using namespace kv;

int reports = 100;
int items = 300;

QList<AssessmentReport> makeReports()
{
    QList<AssessmentReport> list;
    for (int r = 0; r < reports; ++r) {
        AssessmentReportItems compared;
        for (int i = 0; i < items; ++i) {
            const bool correct = i % 3 != 0;
            compared.append(AssessmentReportItem(QStringLiteral("R%1:Router%1 F0/%2 IP Address").arg(r).arg(i),
                                                 AssessmentValue(QStringLiteral("10.%1.%2.%3").arg(r).arg(i / 250).arg(correct ? 1 : 9)),
                                                 AssessmentValue(QStringLiteral("10.%1.%2.1").arg(r).arg(i / 250)), correct));
        }
        list.append(AssessmentReport(QStringLiteral("lab"), QStringLiteral("lab_test%1").arg(r), QStringLiteral("Full Network"),
                                     items, items * 2 / 3, compared));
    }
    return list;
}

QString folder()
{
    return QDir::currentPath() + QStringLiteral("/report-bench");
}

void writePages(benchmark::State& state)
{
    const AssessmentReportPage page(makeReports(), AssessmentReportPage::currentDate());
    for (auto _ : state)
        page.writeAll(folder());
    state.counters["MB"] = double(QFileInfo(folder() + QStringLiteral("/Both_WI.html")).size()) / 1e6;
}

void loadLargestPage(benchmark::State& state)
{
    const AssessmentReportPage page(makeReports(), AssessmentReportPage::currentDate());
    const AssessmentReportPage::Locations at = page.writeAll(folder());
    for (auto _ : state) {
        QTextBrowser view;
        view.resize(770, 472);
        view.setSource(at.both, QTextDocument::HtmlResource);
        benchmark::DoNotOptimize(view.document()->blockCount());
    }
}

// The page's HTML parsed into a document with no view: the parsing share of the load.
void parseLargestPage(benchmark::State& state)
{
    const AssessmentReportPage page(makeReports(), AssessmentReportPage::currentDate());
    const QString html = page.buildPage(AssessmentReportPage::VIEW_BOTH, true);
    for (auto _ : state) {
        QTextDocument document;
        document.setHtml(html);
        benchmark::DoNotOptimize(document.blockCount());
    }
}

void openViewer(benchmark::State& state)
{
    const QList<AssessmentReport> list = makeReports();
    const qsizetype usual = AssessmentReportDialog::partedFrom();
    if (state.range(0) == 0)
        AssessmentReportDialog::setPartedFrom(std::numeric_limits<qsizetype>::max());
    using Clock = std::chrono::steady_clock;
    double worst = 0;
    double first = 0;
    for (auto _ : state) {
        const bench::StallMeter stall;
        const Clock::time_point opened = Clock::now();
        AssessmentReportDialog viewer(nullptr, list);
        viewer.show();
        QCoreApplication::processEvents();
        while (viewer.reportsShown() < 1)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        first = std::max(first, std::chrono::duration<double>(Clock::now() - opened).count());
        while (viewer.reportsShown() < list.size())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::processEvents();
        worst = std::max(worst, stall.longest());
        viewer.waitForPages();
    }
    AssessmentReportDialog::setPartedFrom(usual);
    state.counters["stall_ms"] = worst * 1e3;
    state.counters["first_ms"] = first * 1e3;
}

std::vector<bench::Figure> figuresOf(const benchmark::BenchmarkReporter::Run& run)
{
    if (run.benchmark_name().rfind("report/open_viewer", 0) == 0) {
        std::vector<bench::Figure> figures;
        for (const char* counter : {"stall_ms", "first_ms"}) {
            const auto it = run.counters.find(counter);
            figures.push_back({run.benchmark_name() + ' ' + counter, it == run.counters.end() ? 0.0 : double(it->second)});
        }
        return figures;
    }
    return bench::millisecondsAndCounters(run, {{"MB", "MB/page"}});
}

}  // namespace

int main(int argc, char** argv)
{
    bench::WidgetBench program(argc, argv);
    const bench::Options& options = program.options;
    if (options.smoke) {
        reports = 3;
        items = 20;
    }
    const std::string size = QStringLiteral("/%1x%2").arg(reports).arg(items).toStdString();
    for (auto* b : {benchmark::RegisterBenchmark(("report/write_six_pages" + size).c_str(), writePages),
                    benchmark::RegisterBenchmark(("report/load_largest_page" + size).c_str(), loadLargestPage),
                    benchmark::RegisterBenchmark(("report/parse_largest_page" + size).c_str(), parseLargestPage)}) {
        b->Unit(benchmark::kMillisecond)->UseRealTime();
        if (options.smoke)
            b->Iterations(1);
        else
            b->Iterations(5);
    }
    // The whole page takes tens of seconds: once; the parted one three times.
    for (const int parted : {1, 0}) {
        benchmark::RegisterBenchmark(("report/open_viewer" + size).c_str(), openViewer)
            ->ArgName("parted")
            ->Arg(parted)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime()
            ->Iterations(options.smoke || parted == 0 ? 1 : 3);
    }
    return program.run(figuresOf);
}
