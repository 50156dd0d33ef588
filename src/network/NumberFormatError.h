#pragma once

#include <QString>

#include <exception>
#include <string>

namespace kv {

// A text that is no valid decimal or hexadecimal number, IPv4 address or MAC
// address, or a MAC group out of range. The command layer catches it and prints
// its own invalid-input text, so it stands apart from PlexavianException.
class NumberFormatError : public std::exception {
public:
    explicit NumberFormatError(const QString& message) : message_(message), utf8_(message.toStdString()) {}
    QString getMessage() const { return message_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString message_;
    std::string utf8_;
};

}  // namespace kv
