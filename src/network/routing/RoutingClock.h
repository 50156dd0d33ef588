#pragma once

#include <QDateTime>
#include <QString>

namespace kv {

// Routing time: the scheduler's simulated milliseconds on a fixed epoch. Route
// ages, update times and debug time stamps all read it, so one scenario gives
// the same routes and the same debug text on every run and every machine.
class RoutingClock {
public:
    // Milliseconds since the Unix epoch: the fixed start plus simulated time.
    static qint64 nowMillis();
    // The same instant as a date and time in UTC.
    static QDateTime nowDateTime();
    // "MMM  d HH:mm:ss.SSS" with English month names.
    static QString timestamp();
};

}  // namespace kv
