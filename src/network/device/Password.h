#pragma once

#include <QString>

#include <optional>

namespace kv {

// A password kept in a device's configuration store. Encryption is only shown:
// the plain value stays as typed and an encrypted password displays one fixed
// MD5-crypt text, so which typed text it accepts never changes.
class Password {
public:
    static const QString ENCRYPTED_STRING;

    explicit Password(const QString& value, std::optional<QString> level = std::nullopt, bool encrypted = false)
        : value_(value), level_(std::move(level)), encrypted_(encrypted)
    {
    }

    // What configuration listings show.
    QString getValue() const { return encrypted_ ? ENCRYPTED_STRING : value_; }
    QString getValueIgnoreEncryption() const { return value_; }
    const std::optional<QString>& getLevel() const { return level_; }
    bool isEncrypted() const { return encrypted_; }
    void setEncrypted(bool encrypted) { encrypted_ = encrypted; }

    // Compares plain values only; level and flag play no part.
    bool equals(const QString& typed) const { return value_ == typed; }
    bool equals(const Password& other) const { return value_ == other.value_; }
    bool equals(const Password* other) const { return other && equals(*other); }
    bool operator==(const Password& other) const { return equals(other); }

    // For logs and debugging: never contains the value.
    QString toString() const;

private:
    QString value_;
    std::optional<QString> level_;
    bool encrypted_;
};

}  // namespace kv
