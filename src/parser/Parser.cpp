#include "parser/Parser.h"

#include "parser/GrammarText.h"
#include "util/SecretMask.h"

#include <QRegularExpression>

namespace kv {

QString Parser::maskForLog(Parser* parser, const QString& line, const QStringList& heldSecrets)
{
    // The console trims the line the same way before it splits.
    const QString core = grammar::trimControl(line);
    static const QRegularExpression blanks(QStringLiteral("[ \\t\\n\\r\\f]+"));
    const QStringList words = core.split(blanks, Qt::SkipEmptyParts);
    const int read = parser ? parser->firstSecretWord(words) : -1;
    const int any = SecretMask::firstSecretWord(words, heldSecrets);
    const int first = read < 0 ? any : (any < 0 ? read : std::min(read, any));
    if (first < 0)
        return line;
    // The core starts at the first character above the blank, so its first match is where it starts.
    const qsizetype start = line.indexOf(core);
    return line.left(start) + SecretMask::mask(line.mid(start), first);
}

}  // namespace kv
