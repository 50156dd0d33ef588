#include "commands/DeviceSettings.h"

#include "network/Config.h"
#include "network/Node.h"

namespace kv::DeviceSettings {

std::optional<QString> text(const Node* node, const QString& key)
{
    const Config* config = node ? node->getRunningConfig() : nullptr;
    return config ? config->getString(key) : std::nullopt;
}

bool flag(const Node* node, const QString& key, bool absent)
{
    const auto value = text(node, key);
    if (!value)
        return absent;
    return value->trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

std::optional<QString> password(const Node* node, const QString& key)
{
    return text(node, key);
}

}  // namespace kv::DeviceSettings
