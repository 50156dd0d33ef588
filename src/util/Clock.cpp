#include "util/Clock.h"

namespace kv {

namespace {
std::function<QDateTime()>& source()
{
    static std::function<QDateTime()> fn;
    return fn;
}
}  // namespace

QDateTime Clock::currentDateTime()
{
    return source() ? source()() : QDateTime::currentDateTime();
}

qint64 Clock::currentTimeMillis()
{
    return source() ? source()().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch();
}

void Clock::pin(std::function<QDateTime()> fn)
{
    source() = std::move(fn);
}

}  // namespace kv
