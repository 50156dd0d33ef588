#pragma once

#include <QString>

#include <exception>
#include <string>

namespace kv {

// An operation that a class refuses (remote port proxies, loopbacks, the connector device).
class OperationNotSupportedError : public std::exception {
public:
    explicit OperationNotSupportedError(const QString& message) : message_(message), utf8_(message.toStdString()) {}
    // The refusal by name: "Method <operation> not in <class>."
    OperationNotSupportedError(const QString& operation, const QString& className)
        : OperationNotSupportedError(QStringLiteral("Method ") + operation + QStringLiteral(" not in ") + className
                                     + QStringLiteral("."))
    {
    }
    QString getMessage() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

}  // namespace kv
