#pragma once

// What every benchmark program shares: its options, the program's logging, the
// recorded reference figures (bench/references.txt) and a reporter that prints
// the library's table, then every figure beside its reference.

#include "util/Logging.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kv::bench {

// The options every benchmark program takes before the library's own:
// --smoke (a tiny run, a check rather than a timing) and --references FILE.
struct Options {
    bool smoke = false;
    QString references;
    std::vector<char*> rest;  // the program name and the library's options
};

inline Options readOptions(int argc, char** argv, const QString& defaultReferences)
{
    Options o;
    o.references = defaultReferences;
    o.rest.push_back(argv[0]);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--smoke") == 0)
            o.smoke = true;
        else if (std::strcmp(argv[i], "--references") == 0 && i + 1 < argc)
            o.references = QString::fromLocal8Bit(argv[++i]);
        else
            o.rest.push_back(argv[i]);
    }
    return o;
}

// Logs as the program does, to files only (log/ under the working folder;
// scripts/bench runs in build/bench-work), so that standard output keeps the tables.
inline void configureLogging()
{
    QFile builtIn(QString::fromLatin1(kv::logging::kConfigResource));
    if (!builtIn.open(QIODevice::ReadOnly) || !kv::logging::configure(QString::fromLatin1(builtIn.readAll())
                                                                       + QStringLiteral("\nlog4j.rootLogger=INFO, R\n")))
        std::fputs("logging could not be configured; nothing is logged\n", stderr);
}

// One figure a run yields: its name (with its unit) and its value.
struct Figure {
    std::string name;
    double value;
};

// A run's CPU (or wall) time per iteration in `unit` (1e3 milliseconds, 1e6 microseconds).
inline double timePerIteration(const benchmark::BenchmarkReporter::Run& run, double unit, bool wall = false)
{
    const double t = wall ? run.GetAdjustedRealTime() : run.GetAdjustedCPUTime();
    return t * unit / benchmark::GetTimeUnitMultiplier(run.time_unit);
}

// A counter a run may set, and the figure's name after the benchmark's (the counter's own by default).
struct Counter {
    const char* key;
    const char* label = nullptr;
};

// The usual figures of a run: its wall time per iteration as "NAME ms", then
// each of `counters` the run set, as "NAME LABEL".
inline std::vector<Figure> millisecondsAndCounters(const benchmark::BenchmarkReporter::Run& run,
                                                   std::initializer_list<Counter> counters)
{
    const std::string name = run.benchmark_name();
    std::vector<Figure> figures{{name + " ms", timePerIteration(run, 1e3, true)}};
    for (const Counter& c : counters) {
        const auto it = run.counters.find(c.key);
        if (it != run.counters.end())
            figures.push_back({name + " " + (c.label ? c.label : c.key), it->second.value});
    }
    return figures;
}

// Lines of "figure name<TAB>value"; blank lines and # comments are skipped.
inline std::map<std::string, double> readReferences(const QString& path)
{
    std::map<std::string, double> refs;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refs;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const int tab = line.lastIndexOf('\t');
        if (tab > 0)
            refs[line.left(tab).trimmed().toStdString()] = line.mid(tab + 1).trimmed().toDouble();
    }
    return refs;
}

class ReferenceReporter : public benchmark::ConsoleReporter {
public:
    using FiguresOf = std::function<std::vector<Figure>(const Run&)>;

    ReferenceReporter(std::map<std::string, double> refs, bool smoke, FiguresOf figuresOf)
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular),
          refs_(std::move(refs)),
          smoke_(smoke),
          figuresOf_(std::move(figuresOf))
    {
    }

    // Whether some run reported an error (a benchmark's own check failed).
    bool failed() const { return failed_; }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred)
                failed_ = true;
            else if (run.run_type == Run::RT_Iteration)
                for (const Figure& f : figuresOf_(run))
                    figures_.push_back(f);
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (smoke_) {
            std::printf("\nsmoke run: %zu figures, not comparable with the references\n", figures_.size());
            return;
        }
        std::printf("\n%-56s %14s %14s %8s\n", "figure", "measured", "reference", "ratio");
        for (const Figure& f : figures_) {
            const auto it = refs_.find(f.name);
            if (it == refs_.end() || it->second <= 0)
                std::printf("%-56s %14.2f %14s %8s\n", f.name.c_str(), f.value, "-", "-");
            else
                std::printf("%-56s %14.2f %14.2f %8.2f\n", f.name.c_str(), f.value, it->second, f.value / it->second);
        }
    }

private:
    std::map<std::string, double> refs_;
    bool smoke_;
    FiguresOf figuresOf_;
    std::vector<Figure> figures_;
    bool failed_ = false;
};

// The end of every benchmark program: the library takes its own options from
// `rest` (a word it does not know ends the program with 2), then the runs
// report their figures beside the references. 1 when a run's own check failed.
inline int runWithReferences(int& restCount, std::vector<char*>& rest, const QString& references, bool smoke,
                             ReferenceReporter::FiguresOf figuresOf)
{
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data()))
        return 2;
    ReferenceReporter reporter(readReferences(references), smoke, std::move(figuresOf));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() ? 1 : 0;
}

// The start and end of a benchmark program: the shared options, the
// application (App) over the options the benchmark library has not taken and
// the logging; then `run` for what main registered in between.
template <class App>
struct Program {
    Program(int argc, char** argv)
        : options(readOptions(argc, argv, QStringLiteral(KV_BENCH_REFERENCES))),
          restCount(static_cast<int>(options.rest.size())),
          app(restCount, options.rest.data())
    {
        configureLogging();
    }

    // The runs and their figures beside the references.
    int run(ReferenceReporter::FiguresOf figuresOf)
    {
        return runWithReferences(restCount, options.rest, options.references, options.smoke, std::move(figuresOf));
    }

    Options options;
    int restCount;
    App app;
};

using CoreBench = Program<QCoreApplication>;

}  // namespace kv::bench
