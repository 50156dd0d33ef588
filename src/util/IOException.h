#pragma once

#include <QString>

#include <stdexcept>

namespace kv {

// An input/output failure (a file that is missing, unreadable or too large).
class IOException : public std::runtime_error {
public:
    explicit IOException(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}
    QString getMessage() const { return message_; }

private:
    QString message_;
};

}  // namespace kv
