#pragma once

#include <QString>

#include <stdexcept>

namespace kv {

// Base of the failures outside PlexavianException that carry only a text
// (number format, refused operation, input/output).
class TextError : public std::runtime_error {
public:
    explicit TextError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString getMessage() const { return message_; }

private:
    QString message_;
};

}  // namespace kv
