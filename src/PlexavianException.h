#pragma once

#include <QString>

#include <exception>
#include <memory>
#include <string>

namespace kv {

// Base of the failures the system defines and its callers must handle: parser
// errors, a missing command class, network build, convert and load errors.
class PlexavianException : public std::exception {
public:
    PlexavianException() = default;
    explicit PlexavianException(const QString& message) : message_(message), utf8_(message.toStdString()) {}
    // Wraps a cause (typically std::current_exception()): the message is the
    // cause's kind and message, and the cause is kept.
    explicit PlexavianException(std::exception_ptr cause);
    PlexavianException(const QString& message, std::exception_ptr cause);
    ~PlexavianException() override = default;

    QString getMessage() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }
    // The failure that caused this one, or null.
    std::exception_ptr getCause() const { return cause_; }

    // Name of the failure's kind, as a description shows it.
    virtual QString kindName() const { return QStringLiteral("PlexavianException"); }

private:
    QString message_;
    std::string utf8_;
    std::exception_ptr cause_;
};

}  // namespace kv
