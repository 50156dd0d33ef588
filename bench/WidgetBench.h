#pragma once

// The start of a benchmark program that draws real widgets: the offscreen
// platform, the shared options, the widget application over the options the
// benchmark library has not taken, and the logging configuration.
#include "BenchSupport.h"

#include <QApplication>

namespace kv::bench {

struct WidgetBench {
    WidgetBench(int argc, char** argv)
        : options(offscreenOptions(argc, argv)),
          restCount(static_cast<int>(options.rest.size())),
          app(restCount, options.rest.data())
    {
        configureLogging();
    }

    // The end of the program: the runs and their figures beside the references.
    int run(ReferenceReporter::FiguresOf figuresOf)
    {
        return runWithReferences(restCount, options.rest, options.references, options.smoke, std::move(figuresOf));
    }

    Options options;
    int restCount;
    QApplication app;

private:
    // The platform is chosen before the application exists.
    static Options offscreenOptions(int argc, char** argv)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return readOptions(argc, argv, QStringLiteral(KV_BENCH_REFERENCES));
    }
};

}  // namespace kv::bench
