#pragma once

#include <QString>
#include <QStringList>

namespace kvtest {

// Collects every log event of the process as "LEVEL logger - message" so tests
// can check what a class logged. The test main installs it on the root logger.
class LogCapture {
public:
    static void installGlobal();
    static void clear();
    static QStringList lines();
    // True when some line has this level and contains `text`.
    static bool contains(const QString& level, const QString& text);
    // True when some line of any level contains `text`.
    static bool containsText(const QString& text);
};

}  // namespace kvtest
