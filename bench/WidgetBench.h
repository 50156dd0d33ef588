#pragma once

// The start of a benchmark program that draws real widgets: the offscreen
// platform, the shared options, the widget application over the options the
// benchmark library has not taken, the logging configuration, and the windows'
// seams as start-up installs them.
#include "BenchSupport.h"
#include "client/shell/ApplicationEntry.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace kv::bench {

// The platform is chosen before the application exists: a base constructed first.
struct OffscreenPlatform {
    OffscreenPlatform() { qputenv("QT_QPA_PLATFORM", "offscreen"); }
};

struct WidgetBench : private OffscreenPlatform, Program<QApplication> {
    WidgetBench(int argc, char** argv) : Program<QApplication>(argc, argv) { installWindowSeams(); }
};

// The longest pause of the event loop from its making on: a 1 ms timer notes
// the gap between its turns, and `longest()` counts the gap up to now too.
class StallMeter {
public:
    using Clock = std::chrono::steady_clock;
    StallMeter()
    {
        tick_.setInterval(1);
        QObject::connect(&tick_, &QTimer::timeout, [this] {
            const Clock::time_point now = Clock::now();
            stall_ = std::max(stall_, seconds(now - last_));
            last_ = now;
        });
        tick_.start();
    }
    // In seconds.
    double longest() const { return std::max(stall_, seconds(Clock::now() - last_)); }

private:
    static double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }
    QTimer tick_;
    Clock::time_point last_ = Clock::now();
    double stall_ = 0;
};

}  // namespace kv::bench
