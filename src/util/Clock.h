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
    // A null function restores the system clock.
    static void pin(std::function<QDateTime()> source);
};

}  // namespace kv
