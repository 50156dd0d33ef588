#pragma once

#include <QDateTime>

#include <functional>

namespace kv {

// The one place the model reads wall-clock time (for texts that show real time,
// such as a device clock or a file's date line). Tests pin it.
class Clock {
public:
    static QDateTime currentDateTime();
    static qint64 currentTimeMillis() { return currentDateTime().toMSecsSinceEpoch(); }
    // A null function restores the system clock.
    static void pin(std::function<QDateTime()> source);
};

}  // namespace kv
