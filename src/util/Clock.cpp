/*
 * Reads the time from a pinned source if one is set and from the system clock otherwise; each pin
 * clears the other source before storing its own, so the last pin wins.
 */
#include "util/Clock.h"

namespace kv {

namespace {
// At most one of the two is set.
std::function<qint64()>& millisSource()
{
    // Built on the first call, so even a reading made while other static objects are set up finds
    // it ready.
    static std::function<qint64()> fn;
    return fn;
}
std::function<QDateTime()>& dateSource()
{
    static std::function<QDateTime()> fn;
    return fn;
}
}  // namespace

QDateTime Clock::currentDateTime()
{
    if (millisSource())
        return QDateTime::fromMSecsSinceEpoch(millisSource()());
    return dateSource() ? dateSource()() : QDateTime::currentDateTime();
}

qint64 Clock::currentTimeMillis()
{
    if (millisSource())
        return millisSource()();
    return dateSource() ? dateSource()().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void Clock::pinMillis(std::function<qint64()> fn)
{
    dateSource() = nullptr;
    millisSource() = std::move(fn);
}

void Clock::pin(std::function<QDateTime()> fn)
{
    millisSource() = nullptr;
    dateSource() = std::move(fn);
}

}  // namespace kv
