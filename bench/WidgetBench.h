#pragma once

// The start of a benchmark program that draws real widgets: the offscreen
// platform, the shared options, the widget application over the options the
// benchmark library has not taken, and the logging configuration.
#include "BenchSupport.h"

#include <QApplication>

namespace kv::bench {

// The platform is chosen before the application exists: a base constructed first.
struct OffscreenPlatform {
    OffscreenPlatform() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
};

struct WidgetBench : private OffscreenPlatform, Program<QApplication> {
    using Program<QApplication>::Program;
};

}  // namespace kv::bench
