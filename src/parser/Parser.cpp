#include "parser/Parser.h"

#include "parser/GrammarText.h"
#include "util/SecretMask.h"

#include <QRegularExpression>

namespace kv {

QString Parser::maskForLog(Parser* parser, const QString& line)
{
    if (!parser)
        return line;
    // The console trims the line the same way before it splits.
    const QString core = grammar::trimControl(line);
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\n\\r\\f]+"));
    const QStringList words = core.split(blanks, Qt::SkipEmptyParts);
    const int first = parser->firstSecretWord(words);
    if (first < 0)
        return line;
    // The core starts at the first character above the blank, so its first match is where it starts.
    const qsizetype start = line.indexOf(core);
    return line.left(start) + SecretMask::mask(line.mid(start), first);
}

}  // namespace kv
