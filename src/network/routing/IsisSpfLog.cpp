/*
 * Keeps SPF runs in one list per level and renders a list as fixed-width text. A run is stamped
 * from RoutingClock when logged, and dump() subtracts that stamp from the same clock, so ages hold
 * only while both sides read one clock. Nothing here trims the lists, so a dump grows with the
 * runs logged.
 */
#include "network/routing/IsisSpfLog.h"

#include "network/routing/RoutingClock.h"

namespace kv {

namespace {
QString triggerWord(int code)
{
    switch (code) {
    case IsisSpfLog::TRG_PERIODIC:
        return QStringLiteral("PERIODIC");
    case IsisSpfLog::TRG_NEWLVL:
        return QStringLiteral("NEWLVL");
    case IsisSpfLog::TRG_DELADJ:
        return QStringLiteral("DELADJ");
    case IsisSpfLog::TRG_NEWADJ:
        return QStringLiteral("NEWADJ");
    case IsisSpfLog::TRG_TLVCONTENT:
        return QStringLiteral("TLVCONTENT");
    case IsisSpfLog::TRG_NEWLSP:
        return QStringLiteral("NEWLSP");
    case IsisSpfLog::TRG_NEWSYSID:
        return QStringLiteral("NEWSYSID");
    default:
        // An unlisted code still yields a word, so the row prints.
        return QStringLiteral("@@@@@@@@@@");
    }
}

// Right-aligns in `width`; a longer text stays whole.
QString pad(const QString& s, int width)
{
    return s.size() >= width ? s : QString(width - s.size(), QLatin1Char(' ')) + s;
}

QString two(qint64 v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// "hh:mm:ss" on a twelve-hour dial.
QString elapsed(qint64 later, qint64 earlier)
{
    const qint64 e = later - earlier;
    // Whole half-days drop out: 45296000 ms is 12 h 34 min 56 s and prints as "00:34:56".
    return two((e / 3600000) % 12) + QLatin1Char(':') + two((e / 60000) % 60) + QLatin1Char(':') + two((e / 1000) % 60);
}

// getLog() returns a reference, so its empty answer for other levels needs an object that outlives
// the call.
const QList<IsisSpfLog::LogEntry> noEntries;
}  // namespace

QString IsisSpfLog::LogEntry::getTriggersAsString() const
{
    QString out;
    for (int code : triggers_)
        out += triggerWord(code) + QLatin1Char(' ');
    return out;
}

void IsisSpfLog::log(int level, int duration, int nodes, int count, const QString& lsp, const QList<int>& triggers)
{
    const LogEntry entry(RoutingClock::nowMillis(), duration, nodes, count, lsp, triggers);
    if (level == 1)
        level1Log_ << entry;
    else if (level == 2)
        level2Log_ << entry;
}

const QList<IsisSpfLog::LogEntry>& IsisSpfLog::getLog(int level) const
{
    return level == 1 ? level1Log_ : level == 2 ? level2Log_ : noEntries;
}

QString IsisSpfLog::dump(int level) const
{
    const qint64 now = RoutingClock::nowMillis();
    QString out;
    for (const LogEntry& e : getLog(level)) {
        // Pads to 8, 7, 7 and 22 characters; a longer value shifts the rest of its row right.
        out += elapsed(now, e.getTime()) + pad(QString::number(e.getDuration()), 8) + pad(QString::number(e.getNodes()), 7)
            + pad(QString::number(e.getCount()), 7) + pad(e.getLsp(), 22) + QStringLiteral("  ") + e.getTriggersAsString()
            + QLatin1Char('\n');
    }
    return out;
}

}  // namespace kv
