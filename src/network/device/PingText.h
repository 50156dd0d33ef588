#pragma once

#include <QString>

namespace kv {

// A router-style ping text in its parts: the head, one mark per echo behind
// its two delay markers, and the statistics for a number of echoes. The
// whole text is head + count echoes + statistics(count); the parts let a run
// of any repeat count be printed echo by echo.
struct PingText {
    QString head;
    QString echo;
    bool success = false;

    // Routers and switches: "!" per echo that came back, "." per one that did
    // not; the head names the `count` echoes sent.
    static PingText routerStyle(const QString& address, bool success, qint64 count);
    QString statistics(qint64 count) const;
    // The statistics of a run broken off after `sent` echoes.
    QString abortedStatistics(qint64 sent) const;
    QString whole(qint64 count) const;
};

}  // namespace kv
