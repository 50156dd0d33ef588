/*
 * Trims, splits and reads text, and converts decimal numbers, for the code that loads grammar
 * files. readResourceLines checks the name, opens the file under Qt's ":" resource prefix and
 * hands the decoded text to splitLines. Reading failures throw, while parseDecimal reports bad
 * text by an empty optional. The functions share no state.
 */
#include "parser/GrammarText.h"

#include "PlexavianException.h"

#include <QFile>

#include <limits>

namespace kv::grammar {

QString trimControl(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every control character goes, but a no-break space (code 160) stays, unlike with
    // QString::trimmed.
    while (begin < end && text.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

QStringList splitNonEmpty(const QString& text, QChar separator)
{
    return text.split(separator, Qt::SkipEmptyParts);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\n' || c == u'\r') {
            lines.append(text.mid(start, i - start));
            // CR LF counts as one line end; without the skip, "a\r\nb" would yield an empty line
            // between "a" and "b".
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

QStringList readResourceLines(const QString& resourceName)
{
    // Grammar files are program resources only; a name never reaches the file system.
    if (!resourceName.startsWith(u'/'))
        throw PlexavianException(QStringLiteral("not a resource path: ") + resourceName);
    QFile file(u':' + resourceName);
    if (!file.open(QIODevice::ReadOnly))
        throw PlexavianException(QStringLiteral("resource not found: ") + resourceName);
    const QByteArray bytes = file.readAll();
    // readAll reports no failure itself, so a broken read would otherwise pass for a shorter file.
    if (file.error() != QFileDevice::NoError)
        throw PlexavianException(QStringLiteral("read error: ") + file.errorString());
    return splitLines(QString::fromLocal8Bit(bytes));
}

std::optional<qint64> parseDecimal(const QString& text, bool allowPlus, qint64 min, qint64 max)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (n > 0 && (text.at(0) == u'-' || (allowPlus && text.at(0) == u'+'))) {
        negative = text.at(0) == u'-';
        i = 1;
    }
    if (i >= n)
        return std::nullopt;
    // Accumulate negatively so the most negative value still fits.
    const qint64 limit = std::numeric_limits<qint64>::min();
    qint64 value = 0;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (!c.isDigit())
            return std::nullopt;
        const int digit = c.digitValue();
        // Tests before multiplying: at -922337203685477580 a further digit 8 just fits, a 9 is
        // refused.
        if (value < (limit + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (!negative) {
        // The most negative value has no positive counterpart in 64 bits.
        if (value == limit)
            return std::nullopt;
        value = -value;
    }
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

}  // namespace kv::grammar
