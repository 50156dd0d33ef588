#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

namespace kv {

// The key/value properties-file form of the settings files: ISO 8859-1 bytes,
// "\uXXXX" escapes, continuation lines, "#"/"!" comments.
class PropertiesFile {
public:
    struct Result {
        QHash<QString, QString> entries;
        // Problems that did not stop the read (a malformed \u escape is kept as
        // plain text so that no other entry of the file is lost).
        QStringList warnings;
    };

    // Parses text that is already decoded (each char one ISO 8859-1 byte or a
    // wider char from a resource). A key that occurs twice keeps its last value.
    static Result parse(const QString& text);
    static Result parse(const QByteArray& latin1) { return parse(QString::fromLatin1(latin1)); }

    // The whole file text: a "#<date>" comment line, then one escaped
    // key=value line per entry, each ended by "\n". Only ASCII comes out.
    static QByteArray write(const QHash<QString, QString>& entries, const QDateTime& when);

    // The date comment line's text without "#", as in "Tue Mar 04 14:05:09 CET 2008".
    static QString dateLine(const QDateTime& when);

    static QString escape(const QString& text, bool isKey);
};

}  // namespace kv
