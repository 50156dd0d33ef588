#include "util/SecretMask.h"

#include <QRegularExpression>
#include <QStringList>

namespace kv {

const QString SecretMask::kMask = QStringLiteral("*****");

namespace {

// True when `word` is an abbreviation (at least `minLength` letters) of `keyword`.
bool abbreviates(const QString& word, const QString& keyword, int minLength)
{
    return word.size() >= minLength && keyword.startsWith(word, Qt::CaseInsensitive);
}

// Words after which the rest of the line is secret: password and secret (also
// abbreviated), and key, key-string, authentication-key, message-digest-key ...
bool introducesSecret(const QString& word)
{
    if (abbreviates(word, QStringLiteral("password"), 2) || abbreviates(word, QStringLiteral("secret"), 3))
        return true;
    const QString lower = word.toLower();
    return lower == QLatin1String("key") || lower == QLatin1String("key-string") ||
           lower.endsWith(QLatin1String("-key"));
}

}  // namespace

QString SecretMask::mask(const QString& line)
{
    static const QRegularExpression wordRe(QStringLiteral("\\S+"));
    auto it = wordRe.globalMatch(line);
    while (it.hasNext()) {
        const auto m = it.next();
        if (!introducesSecret(m.captured()))
            continue;
        const qsizetype end = m.capturedEnd();
        if (line.mid(end).trimmed().isEmpty())
            return line;
        return line.left(end) + QLatin1Char(' ') + kMask;
    }
    return line;
}

}  // namespace kv
