#pragma once

#include "util/TextError.h"

namespace kv {

// An operation that a class refuses (remote port proxies, loopbacks, the connector device).
class OperationNotSupportedError : public TextError {
public:
    using TextError::TextError;
    // The refusal by name: "Method <operation> not in <class>."
    OperationNotSupportedError(const QString& operation, const QString& className)
        : TextError(QStringLiteral("Method ") + operation + QStringLiteral(" not in ") + className + QStringLiteral("."))
    {
    }
};

}  // namespace kv
