#pragma once

#include "PlexavianException.h"

namespace kv {

// The grammar names a command class that cannot be made.
class CommandNotFoundException : public PlexavianException {
public:
    explicit CommandNotFoundException(const QString& message) : PlexavianException(message) {}

    QString kindName() const override { return QStringLiteral("CommandNotFoundException"); }
};

}  // namespace kv
