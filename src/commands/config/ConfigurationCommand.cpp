#include "commands/config/ConfigurationCommand.h"

#include "PlexavianException.h"
#include "modes/ModeContext.h"
#include "network/device/AbstractNode.h"
#include "network/device/Config.h"
#include "network/port/NodeInterface.h"

#include <stdexcept>

namespace kv {

QVariant ConfigurationCommand::execute(const QVariant&)
{
    throw PlexavianException(QStringLiteral("Do not use"));
}

std::unique_ptr<OutputData> ConfigurationCommand::empty()
{
    return std::make_unique<OutputData>(QString(QLatin1String("")));
}

std::unique_ptr<OutputData> ConfigurationCommand::text(const QString& message)
{
    return std::make_unique<OutputData>(message);
}

NodeInterface& ConfigurationCommand::currentPort(Node* node, const ModeContext& context)
{
    const auto name = context.getModeDataAsString();
    NodeInterface* port = node && name ? node->getInterface(*name) : nullptr;
    if (!port)
        throw std::invalid_argument("the mode names no port of the device");
    return *port;
}

SubInterface& ConfigurationCommand::currentSubInterface(Node* node, const ModeContext& context)
{
    auto* device = dynamic_cast<AbstractNode*>(node);
    const auto name = context.getModeDataAsString();
    if (!device || !name)
        throw std::invalid_argument("the mode names no sub-interface");
    SubInterface* sub = device->getOrCreateSubInterface(*name);
    if (!sub)
        throw std::invalid_argument("the mode names no sub-interface");
    return *sub;
}

void ConfigurationCommand::removeSetting(Node* node, const QString& key)
{
    Config* config = node ? node->getRunningConfig() : nullptr;
    if (!config || !config->contains(key))
        return;
    config->remove(key);
    node->notifyNetworkChanged();
}

void ConfigurationCommand::announce(Node* node)
{
    if (node)
        node->notifyNetworkChanged();
}

}  // namespace kv
