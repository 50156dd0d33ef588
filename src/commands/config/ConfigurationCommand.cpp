/*
 * Supplies the shared steps of the configuration commands: wrapping result texts, reading typed
 * passwords, finding the port or sub-interface the session's mode names, and announcing changes.
 * The two lookups return references and throw std::invalid_argument when nothing fits, so a
 * command that calls them first stops before it changes anything.
 */
#include "commands/config/ConfigurationCommand.h"

#include "PlexavianException.h"
#include "modes/ModeContext.h"
#include "network/device/AbstractNode.h"
#include "network/device/Config.h"
#include "network/port/NodeInterface.h"

#include <QRegularExpression>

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

ConfigurationCommand::TypedPassword ConfigurationCommand::typedPassword(const QStringList& args, int first,
                                                                    QLatin1String hiddenType,
                                                                    const QString& clearForm)
{
    const QStringList words = args.mid(first);
    if (words.isEmpty())
        throw std::invalid_argument("no password");
    // A single word is the password even when it is a number: "7" alone gives the value "7", and
    // only with more words after it is it read as a type.
    if (words.size() == 1)
        return {words.first(), QString()};
    const QString& type = words.first();
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    // "my pass" has no number in front and is kept whole. "0 my pass" passes this test and loses
    // its first word below, which gives "my pass" as well.
    if (!number.match(type).hasMatch())
        return {words.join(QLatin1Char(' ')), QString()};
    if (type == QLatin1String("0"))
        return {words.mid(1).join(QLatin1Char(' ')), QString()};
    // The text after a type word is another device's encrypted form, never the password itself.
    if (type == hiddenType)
        return {QString(), QStringLiteral("% An encrypted password (type ") + type
                               + QStringLiteral(") cannot be decoded here: type the password itself, as ") + clearForm
                               + QLatin1Char('\n')};
    return {QString(),
            QStringLiteral("% Invalid encryption type ") + type + QStringLiteral(": type the password itself, as ")
                + clearForm + QLatin1Char('\n')};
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
    // A null node and a node that is no AbstractNode both give null here and share the throw
    // below.
    auto* device = dynamic_cast<AbstractNode*>(node);
    const auto name = context.getModeDataAsString();
    if (!device || !name)
        throw std::invalid_argument("the mode names no sub-interface");
    // This lookup can itself change the device, since a missing sub-interface is made even if the
    // caller then sets nothing on it.
    SubInterface* sub = device->getOrCreateSubInterface(*name);
    if (!sub)
        throw std::invalid_argument("the mode names no sub-interface");
    return *sub;
}

void ConfigurationCommand::removeSetting(Node* node, const QString& key)
{
    Config* config = node ? node->getRunningConfig() : nullptr;
    // Removing a setting that is not there returns without a notice, so a repeated no form does
    // not mark the device as changed.
    if (!config || !config->contains(key))
        return;
    config->remove(key);
    node->notifyNetworkChanged();
}

// To be called after the change is stored, so that whoever reacts to the notice finds the new
// state. A null node is ignored.
void ConfigurationCommand::announce(Node* node)
{
    if (node)
        node->notifyNetworkChanged();
}

}  // namespace kv
