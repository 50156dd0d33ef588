/*
 * Turns values, word lists and durations into text through static functions that keep nothing
 * between calls. The diagnostic printers at the end render their values through valueText, so
 * nulls and booleans look the same in all of them. The two case-changing helpers follow the
 * default locale.
 */
#include "util/UtilHelper.h"

#include "util/Logging.h"

#include <QLocale>
#include <QMetaProperty>
#include <QObject>
#include <QRegularExpression>

#include <stdexcept>

namespace kv {

namespace {

auto logger = logging::getLogger("UtilHelper");

// An invalid variant and a null QString both give "null", while an empty but non-null text gives
// no characters. A type that QVariant cannot turn into text also comes out empty.
QString valueText(const QVariant& v)
{
    if (!v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isNull()))
        return QStringLiteral("null");
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

}  // namespace

QString UtilHelper::formatElapsedTime(qint64 ms)
{
    // The buffer has no terminating zero, so the length of 8 has to be given below.
    char16_t text[8];
    formatElapsedTime(ms, text);
    return QString(reinterpret_cast<const QChar*>(text), 8);
}

void UtilHelper::formatElapsedTime(qint64 ms, char16_t (&out)[8])
{
    if (ms < 0)
        ms = 0;
    // Built in place: every route line of a routing show carries one.
    const int parts[] = {int((ms / 3600000) % 24), int((ms % 3600000) / 60000), int((ms % 60000) / 1000)};
    // Part i fills positions 3*i and 3*i+1 and the colon goes to 3*i+2, so the seconds end at
    // out[7] without one. For example, 90061000 ms is 25 h 1 min 1 s and reads 01:01:01, the full
    // day being dropped.
    for (int i = 0; i < 3; ++i) {
        out[3 * i] = char16_t(u'0' + parts[i] / 10);
        out[3 * i + 1] = char16_t(u'0' + parts[i] % 10);
        if (i < 2)
            out[3 * i + 2] = u':';
    }
}

QString UtilHelper::getDelay(int milliseconds)
{
    // The division drops the remainder: 249 gives the empty text, 250 one marker and 1000 four.
    // Negative delays take the empty branch too.
    return milliseconds < 250 ? QString(QLatin1String("")) : QStringLiteral("$D$").repeated(milliseconds / 250);
}

QString UtilHelper::pad(const QString& text, int width)
{
    if (text.size() >= width)
        return text;
    return text + QString(width - text.size(), u' ');
}

QString UtilHelper::pad2(const QString& text, int width)
{
    if (text.size() > width)
        return QString();
    return pad(text, width);
}

QString UtilHelper::assemble(const QStringList& words, int start)
{
    if (start < 0)
        throw std::out_of_range("assemble: negative start");
    QString joined;
    // A start at or past the end skips the loop. Trimming applies to the joined text, so inner
    // blanks stay: "a", " b ", "c " from 1 joins to " b c " and returns "b c".
    for (qsizetype i = start; i < words.size(); ++i)
        joined += words.at(i);
    qsizetype b = 0;
    qsizetype e = joined.size();
    while (b < e && joined[b].unicode() <= 0x20)
        ++b;
    while (e > b && joined[e - 1].unicode() <= 0x20)
        --e;
    return joined.mid(b, e - b);
}

QStringList UtilHelper::tokenizeStringIntoArray(const QString& text)
{
    // SkipEmptyParts drops the empty pieces that leading or trailing separators would leave, so a
    // blank text gives an empty list.
    static const QRegularExpression separators(QStringLiteral("[ \\t\\n\\r\\f]+"));
    return text.split(separators, Qt::SkipEmptyParts);
}

QStringList UtilHelper::toLowerCase(const QStringList& words)
{
    const QLocale locale;
    QStringList out;
    out.reserve(words.size());
    for (const QString& w : words)
        out.append(locale.toLower(w));
    return out;
}

QStringList UtilHelper::convertObjectArrayToStringArray(const QVariantList& values)
{
    QStringList out;
    out.reserve(values.size());
    for (const QVariant& v : values) {
        if (!v.isValid())
            out.append(QString());
        else if (v.typeId() == QMetaType::QString)
            out.append(v.toString());
        else
            throw std::invalid_argument("convertObjectArrayToStringArray: element is not a text");
    }
    return out;
}

QString UtilHelper::capitalizeString(const QString& text)
{
    if (text.isEmpty())
        return text;
    return QLocale().toUpper(text.left(1)) + text.mid(1);
}

QString UtilHelper::removeLastCharFromString(const QString& text)
{
    return text.isEmpty() ? text : text.left(text.size() - 1);
}

bool UtilHelper::foundSleuthixMessage(const QString& message, const QStringList& messages)
{
    for (const QString& m : messages) {
        if (m == message)
            return true;
    }
    return false;
}

QString UtilHelper::makeParamStringUsingReflection(const QObject* object)
{
    QString out;
    if (!object)
        return out;
    const QMetaObject* meta = object->metaObject();
    // propertyOffset is the index of the first property the class itself declares, which keeps
    // inherited ones out.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isReadable()) {
            KV_LOG_ERROR(logger, QStringLiteral("Unable to read property ") + QString::fromLatin1(property.name())
                                     + QStringLiteral(" of ") + QString::fromLatin1(meta->className()));
            // The walk ends here: the properties collected so far stay in the text, followed by
            // this marker.
            out += QStringLiteral("PROPERTY NOT READABLE in makeParamStringUsingReflection");
            return out;
        }
        out += QString::fromLatin1(property.name()) + u'=' + valueText(property.read(object)) + u',';
    }
    return out;
}

QString UtilHelper::printCollectionNicer(const QVariantList& values)
{
    QString out = QStringLiteral("Collection Contents:\n");
    for (qsizetype i = 0; i < values.size(); ++i)
        out += QString::number(i) + u':' + valueText(values.at(i)) + u'\n';
    return out + u'\n';
}

QString UtilHelper::arrayAsString(const QVariantList& values)
{
    QString out = QStringLiteral("Array=[");
    for (const QVariant& v : values) {
        if (!v.isValid())
            throw std::invalid_argument("arrayAsString: null element");
        out += valueText(v) + u',';
    }
    return out + u']';
}

}  // namespace kv
