#include "commands/DeviceSettings.h"

#include "network/device/Config.h"
#include "network/device/Node.h"

namespace kv::DeviceSettings {

namespace {
ConfigValue valueOf(const Node* node, const QString& key)
{
    const Config* config = node ? node->getRunningConfig() : nullptr;
    return config ? config->get(key) : ConfigValue();
}
}  // namespace

std::optional<QString> text(const Node* node, const QString& key)
{
    // Only a text setting reads as text; the store's typed getters would throw on
    // a value of another kind, and the console must never fail on a setting.
    const ConfigValue value = valueOf(node, key);
    if (const auto* s = std::get_if<QString>(&value))
        return *s;
    if (const auto* p = std::get_if<Password>(&value))
        return p->getValue();
    return std::nullopt;
}

bool flag(const Node* node, const QString& key, bool absent)
{
    const ConfigValue value = valueOf(node, key);
    if (const auto* b = std::get_if<bool>(&value))
        return *b;
    if (const auto* s = std::get_if<QString>(&value))
        return s->trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    return absent;
}

std::optional<QString> password(const Node* node, const QString& key)
{
    const ConfigValue value = valueOf(node, key);
    if (const auto* p = std::get_if<Password>(&value))
        return p->getValueIgnoreEncryption();
    if (const auto* s = std::get_if<QString>(&value))
        return *s;
    return std::nullopt;
}

}  // namespace kv::DeviceSettings
