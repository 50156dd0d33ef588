#pragma once

#include <QDateTime>

#include <functional>

namespace kv {

// The one place the model reads wall-clock time (for texts that show real time,
// such as a device clock or a file's date line). Tests pin it.
class Clock {
public:
    // Local date and time: looks the time zone up, so only for texts that show it.
    static QDateTime currentDateTime();
    // Milliseconds since 1970-01-01 UTC, without any time-zone lookup: cheap
    // enough for every packet event and route.
    static qint64 currentTimeMillis();
    // Pins the clock to milliseconds since the epoch; local dates are made from
    // them only when asked for, so a pinned clock stays as cheap as the real one.
    static void pinMillis(std::function<qint64()> source);
    // Pins the clock to a date of a given zone (a test's fixed date line); each
    // reading builds the date. A null function (of either pin) restores the system clock.
    static void pin(std::function<QDateTime()> source);
};

}  // namespace kv
