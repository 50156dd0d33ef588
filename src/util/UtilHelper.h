#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class QObject;

namespace kv {

// Small text helpers shared by commands, devices and the console.
class UtilHelper {
public:
    UtilHelper() = default;

    // hh:mm:ss of a duration; whole days are dropped, negative durations read as 0.
    static QString formatElapsedTime(qint64 milliseconds);
    // The same hh:mm:ss written into a caller's buffer, for texts built in place.
    static void formatElapsedTime(qint64 milliseconds, char16_t (&out)[8]);
    // One console delay marker "$D$" per full 250 ms.
    static QString getDelay(int milliseconds);
    // The text followed by blanks up to `width` characters.
    static QString pad(const QString& text, int width);
    // As pad, but a null QString when the text is longer than `width`.
    static QString pad2(const QString& text, int width);
    // words[start..] joined without separator, then trimmed of chars <= U+0020.
    // A start past the last word gives the empty text; a negative start throws
    // std::out_of_range.
    static QString assemble(const QStringList& words, int start);
    // Pieces between runs of blanks, tabs, line feeds, carriage returns and form feeds.
    static QStringList tokenizeStringIntoArray(const QString& text);
    static QStringList tokenizeStringIntoArrayList(const QString& text) { return tokenizeStringIntoArray(text); }
    // A new list with each word lower-cased in the default locale.
    static QStringList toLowerCase(const QStringList& words);
    // Each element must be a text or null (std::invalid_argument otherwise).
    static QStringList convertObjectArrayToStringArray(const QVariantList& values);
    // First character upper-cased in the default locale; the empty text stays empty.
    static QString capitalizeString(const QString& text);
    // Without its last character; the empty text stays empty.
    static QString removeLastCharFromString(const QString& text);
    // Whether the troubleshooting text is in the list already (exact comparison).
    static bool foundSleuthixMessage(const QString& message, const QStringList& messages);

    // Diagnostic texts. C++ has no field reflection: the object form lists the Qt
    // properties that the object's own class declares (not its bases'), in
    // declaration order, as "name=value," each.
    static QString makeParamStringUsingReflection(const QObject* object);
    // "Collection Contents:\n", "i:text\n" per element, then "\n".
    static QString printCollectionNicer(const QVariantList& values);
    // "Array=[a,b,]"; a null element throws std::invalid_argument.
    static QString arrayAsString(const QVariantList& values);
};

}  // namespace kv
