/*
 * Loads built-in text resources and brings their line ends to one form, logging under the caller's
 * logger name.
 */
#include "commands/CommandHelper.h"

#include "util/Logging.h"

#include <QFile>
#include <QRegularExpression>

namespace kv {

std::optional<QString> CommandHelper::getFileAsString(const QString& name)
{
    return readResource(name, className);
}

std::optional<QString> CommandHelper::readResource(const QString& name, const QString& loggerName)
{
    // Names never leave the built-in resource tree.
    const QString path = name.startsWith(QLatin1Char('/')) ? QStringLiteral(":") + name
                                                            : QStringLiteral(":/com/plexavian/commands/") + name;
    QFile file(path);
    // The name tests come first, so a refused name is never opened.
    if (name.isEmpty() || name.contains(QLatin1String("..")) || !file.open(QIODevice::ReadOnly)) {
        KV_LOG_ERROR(logging::getLogger(loggerName.toUtf8().constData()),
                     QStringLiteral("Unable to read file [") + name + QLatin1Char(']'));
        return std::nullopt;
    }
    const QString text = QString::fromUtf8(file.readAll());
    // The two-character end is tried first; otherwise it would count as two breaks.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(lineEnd);
    // "a\r\nb\n" splits into "a", "b" and "", and dropping the tail gives "a\nb\n". An empty
    // resource yields an empty string, not nullopt.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QString result;
    for (const QString& line : lines)
        result += line + QLatin1Char('\n');
    return result;
}

}  // namespace kv
