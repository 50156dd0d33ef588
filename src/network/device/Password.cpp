/*
 * Defines the text shared by encrypted passwords and a debug line that gives only the level and
 * the flag.
 */
#include "network/device/Password.h"

namespace kv {

const QString Password::ENCRYPTED_STRING = QStringLiteral("$1$Qz9k$Lm3PwXr8TnB5hYc2VdJs0e");

QString Password::toString() const
{
    return QStringLiteral("Password [level=%1, encrypted=%2]")
        .arg(level_ ? *level_ : QStringLiteral("none"), encrypted_ ? QStringLiteral("true") : QStringLiteral("false"));
}

}  // namespace kv
