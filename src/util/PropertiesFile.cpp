#include "util/PropertiesFile.h"

#include <QLocale>

namespace kv {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\f';
}

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// Collects the logical lines: comments and blank lines dropped, continuation
// lines joined (the backslash and the continuation's leading blanks removed).
QStringList logicalLines(const QString& text)
{
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Start of a natural line: skip leading blanks.
        while (i < n && isBlank(text[i]))
            ++i;
        if (i >= n)
            break;
        if (isLineEnd(text[i])) {
            ++i;
            continue;
        }
        if (text[i] == u'#' || text[i] == u'!') {
            while (i < n && !isLineEnd(text[i]))
                ++i;
            continue;
        }
        QString line;
        for (;;) {
            const qsizetype start = i;
            while (i < n && !isLineEnd(text[i]))
                ++i;
            QStringView part = QStringView(text).mid(start, i - start);
            qsizetype slashes = 0;
            while (slashes < part.size() && part[part.size() - 1 - slashes] == u'\\')
                ++slashes;
            const bool continues = (slashes % 2) == 1;
            if (continues)
                part.chop(1);
            line += part;
            // Consume the terminator (\r, \n or \r\n).
            if (i < n && text[i] == u'\r') {
                ++i;
                if (i < n && text[i] == u'\n')
                    ++i;
            } else if (i < n && text[i] == u'\n') {
                ++i;
            }
            if (!continues || i >= n)
                break;
            while (i < n && isBlank(text[i]))
                ++i;
        }
        lines.append(line);
    }
    return lines;
}

QString unescape(QStringView s, QStringList& warnings)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c != u'\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const QChar e = s[++i];
        switch (e.unicode()) {
        case 't': out += u'\t'; break;
        case 'n': out += u'\n'; break;
        case 'r': out += u'\r'; break;
        case 'f': out += u'\f'; break;
        case 'u': {
            int value = 0;
            bool good = i + 4 < s.size();
            for (int k = 1; good && k <= 4; ++k) {
                const int h = hexValue(s[i + k]);
                if (h < 0)
                    good = false;
                else
                    value = value * 16 + h;
            }
            if (good) {
                out += QChar(char16_t(value));
                i += 4;
            } else {
                warnings.append(QStringLiteral("Malformed \\uxxxx encoding."));
                out += u'u';
            }
            break;
        }
        default: out += e; break;
        }
    }
    return out;
}

}  // namespace

PropertiesFile::Result PropertiesFile::parse(const QString& text)
{
    Result result;
    for (const QString& line : logicalLines(text)) {
        const qsizetype n = line.size();
        qsizetype keyEnd = 0;
        bool backslash = false;
        while (keyEnd < n) {
            const QChar c = line[keyEnd];
            if (!backslash && (c == u'=' || c == u':' || isBlank(c)))
                break;
            backslash = (c == u'\\') ? !backslash : false;
            ++keyEnd;
        }
        qsizetype v = keyEnd;
        bool separatorSeen = false;
        while (v < n) {
            const QChar c = line[v];
            if (isBlank(c)) {
                ++v;
            } else if (!separatorSeen && (c == u'=' || c == u':')) {
                separatorSeen = true;
                ++v;
            } else {
                break;
            }
        }
        const QString key = unescape(QStringView(line).left(keyEnd), result.warnings);
        const QString value = unescape(QStringView(line).mid(v), result.warnings);
        result.entries.insert(key, value);
    }
    return result;
}

QString PropertiesFile::escape(const QString& text, bool isKey)
{
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        switch (c) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case '\t': out += QStringLiteral("\\t"); break;
        case '\n': out += QStringLiteral("\\n"); break;
        case '\r': out += QStringLiteral("\\r"); break;
        case '\f': out += QStringLiteral("\\f"); break;
        case '=':
        case ':':
        case '#':
        case '!':
            out += u'\\';
            out += QChar(c);
            break;
        case ' ':
            if (isKey || i == 0)
                out += u'\\';
            out += u' ';
            break;
        default:
            if (c < 0x20 || c > 0x7e)
                out += QStringLiteral("\\u") + QStringLiteral("%1").arg(int(c), 4, 16, QLatin1Char('0')).toUpper();
            else
                out += QChar(c);
        }
    }
    return out;
}

QString PropertiesFile::dateLine(const QDateTime& when)
{
    const QLocale c = QLocale::c();
    QString zone = when.timeZoneAbbreviation();
    if (zone.isEmpty())
        zone = QStringLiteral("UTC");
    return c.toString(when, QStringLiteral("ddd MMM dd HH:mm:ss")) + u' ' + zone + u' '
        + QString::number(when.date().year());
}

QByteArray PropertiesFile::write(const QHash<QString, QString>& entries, const QDateTime& when)
{
    QString text = u'#' + dateLine(when) + u'\n';
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it)
        text += escape(it.key(), true) + u'=' + escape(it.value(), false) + u'\n';
    return text.toLatin1();
}

}  // namespace kv
