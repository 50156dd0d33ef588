/*
 * Picks the line end that ParserMap puts after help lines: the configured property first, else CR
 * LF on Windows and LF elsewhere.
 */
#include "parser/ParserConstants.h"

#include "util/SystemProperties.h"

namespace kv::ParserConstants {

const QString& LS()
{
    static const QString separator = [] {
        const QString configured = SystemProperties::get(QStringLiteral("line.separator"));
        if (!configured.isNull())
            return configured;
#ifdef Q_OS_WIN
        return QStringLiteral("\r\n");
#else
        return QStringLiteral("\n");
#endif
    }();
    return separator;
}

}  // namespace kv::ParserConstants
