#pragma once

// The start of a benchmark program that draws real widgets: the offscreen
// platform, the shared options, the widget application over the options the
// benchmark library has not taken, the logging configuration, and the windows'
// seams as start-up installs them.
#include "BenchSupport.h"
#include "client/shell/ApplicationEntry.h"

#include <QApplication>

namespace kv::bench {

// The platform is chosen before the application exists: a base constructed first.
struct OffscreenPlatform {
    OffscreenPlatform() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
};

struct WidgetBench : private OffscreenPlatform, Program<QApplication> {
    WidgetBench(int argc, char** argv) : Program<QApplication>(argc, argv) { installWindowSeams(); }
};

}  // namespace kv::bench
