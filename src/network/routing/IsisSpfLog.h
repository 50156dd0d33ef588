#pragma once

#include <QList>
#include <QString>

namespace kv {

// The SPF runs one IS-IS process recorded, per level, oldest first. Entries are
// only appended; levels other than 1 and 2 are dropped.
class IsisSpfLog {
public:
    static constexpr int TRG_PERIODIC = 1;
    static constexpr int TRG_NEWLVL = 2;
    static constexpr int TRG_DELADJ = 3;
    static constexpr int TRG_NEWADJ = 4;
    static constexpr int TRG_TLVCONTENT = 5;
    static constexpr int TRG_NEWLSP = 6;
    static constexpr int TRG_NEWSYSID = 7;

    class LogEntry {
    public:
        LogEntry(qint64 time, int duration, int nodes, int count, const QString& lsp, const QList<int>& triggers)
            : time_(time), duration_(duration), nodes_(nodes), count_(count), lsp_(lsp), triggers_(triggers)
        {
        }
        // Each trigger's word followed by one blank.
        QString getTriggersAsString() const;
        const QList<int>& getTriggers() const { return triggers_; }
        qint64 getTime() const { return time_; }
        int getNodes() const { return nodes_; }
        const QString& getLsp() const { return lsp_; }
        int getDuration() const { return duration_; }
        int getCount() const { return count_; }

    private:
        qint64 time_;
        int duration_;
        int nodes_;
        int count_;
        QString lsp_;
        QList<int> triggers_;
    };

    // Stamped with the simulated clock.
    void log(int level, int duration, int nodes, int count, const QString& lsp, const QList<int>& triggers);
    void log(int level, int duration, int nodes, int count, const QString& lsp, int trigger)
    {
        log(level, duration, nodes, count, lsp, QList<int>{trigger});
    }
    // The table body of one level, ages measured against one reading of the clock.
    QString dump(int level) const;
    const QList<LogEntry>& getLog(int level) const;

private:
    QList<LogEntry> level1Log_;
    QList<LogEntry> level2Log_;
};

}  // namespace kv
