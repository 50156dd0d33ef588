#include "parser/Parser.h"

#include "util/SecretMask.h"

#include <QRegularExpression>

namespace kv {

QString Parser::maskForLog(Parser* parser, const QString& line)
{
    if (!parser)
        return line;
    // The console drops characters at or below the blank at both ends before it splits.
    int start = 0;
    int end = static_cast<int>(line.size());
    while (start < end && line.at(start) <= QLatin1Char(' '))
        ++start;
    while (end > start && line.at(end - 1) <= QLatin1Char(' '))
        --end;
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\n\\r\\f]+"));
    const QStringList words = line.mid(start, end - start).split(blanks, Qt::SkipEmptyParts);
    const int first = parser->firstSecretWord(words);
    if (first < 0)
        return line;
    return line.left(start) + SecretMask::mask(line.mid(start), first);
}

}  // namespace kv
