#pragma once

#include <QString>

#include <optional>

namespace kv {

// A device's configuration store. So far only the text getter packet events use.
class Config {
public:
    virtual ~Config() = default;
    // The stored text, or none when the key is absent.
    virtual std::optional<QString> getString(const QString& key) const = 0;
};

}  // namespace kv
