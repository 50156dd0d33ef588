/*
 * Turns simulated time into epoch milliseconds, then a UTC date, then text, each built on the one
 * before.
 */
#include "network/routing/RoutingClock.h"

#include "util/Scheduler.h"

#include <QLocale>
#include <QTimeZone>

namespace kv {

namespace {
// 1 March 2002, 00:00:00 UTC: where every simulation's clock starts.
constexpr qint64 kEpochMillis = 1014940800000LL;
}  // namespace

qint64 RoutingClock::nowMillis()
{
    return kEpochMillis + Scheduler::getInstance().now();
}

QDateTime RoutingClock::nowDateTime()
{
    return QDateTime::fromMSecsSinceEpoch(nowMillis(), QTimeZone::utc());
}

QString RoutingClock::timestamp()
{
    // Simulated time 0 gives "Mar  1 00:00:00.000"; the C locale keeps the machine's language out.
    return QLocale::c().toString(nowDateTime(), QStringLiteral("MMM  d HH:mm:ss.zzz"));
}

}  // namespace kv
