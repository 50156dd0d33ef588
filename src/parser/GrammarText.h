#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Text rules shared by the grammar readers and the parsers.
namespace kv::grammar {

// Removes every character of code 32 or lower at both ends.
QString trimControl(const QString& text);

// Splits at `separator`, dropping empty items (runs of separators count as one).
QStringList splitNonEmpty(const QString& text, QChar separator);

// Reads a built-in resource (an absolute path inside the program's resources,
// such as "/parser/brevo/map/X.txt") as lines; a line ends at CR LF, LF or CR.
// Throws PlexavianException when the resource cannot be opened.
QStringList readResourceLines(const QString& resourceName);

// Splits text into lines at CR LF, LF or CR; the line ends are dropped.
QStringList splitLines(const QString& text);

// A decimal integer: an optional sign, then decimal digits only, within
// [min, max]; nothing when the text is anything else.
std::optional<qint64> parseDecimal(const QString& text, bool allowPlus, qint64 min, qint64 max);

}  // namespace kv::grammar
