#pragma once

#include <QString>

#include <exception>
#include <string>

namespace kv {

// Two networks could not be joined through the connector device; the message
// is a key of the UI text bundle.
class LinkConnectionException : public std::exception {
public:
    LinkConnectionException() = default;
    explicit LinkConnectionException(const QString& key) : key_(key), utf8_(key.toStdString()) {}
    const QString& getMessage() const { return key_; }
    const char* what() const noexcept override { return utf8_.c_str(); }

private:
    QString key_;
    std::string utf8_;
};

}  // namespace kv
