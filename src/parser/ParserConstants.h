#pragma once

#include <QString>

namespace kv::ParserConstants {

// Help text that marks a key as an abbreviation several keywords share.
inline const QString AMBIGUOUS = QStringLiteral("ambiguous");
// Prefix of map keys whose value is a command class name.
inline const QString COMMAND_KEY_PREFIX = QStringLiteral("CMD");
// Separates a key from its command class on a key line.
inline const QString COMMAND_SEPARATOR = QStringLiteral("$");
// First character of a comment line.
inline const QString COMMENT = QStringLiteral("!");
// Key suffix for a free word after a special keyword.
inline const QString VARIABLE = QStringLiteral(":variable");

// The platform line separator, from the "line.separator" property when the
// starting executable set it; read once.
const QString& LS();

}  // namespace kv::ParserConstants
