#pragma once

#include "commands/DefaultPlexavianCommand.h"

#include <optional>

namespace kv {

class NodeInterface;

// show controllers [PORT]: the fixed controller dump of a router's Fast Ethernet
// and serial ports, with the serial cable's clocking end.
class ShowControllersCommand : public DefaultPlexavianCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ShowControllersCommand"};
    QString toString() const override { return NAME; }
    QVariant execute(const QVariant& argument) override;
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    static std::optional<QString> getInterfaceIndicator(const QStringList& args);
    QString getOutputStringFor(NodeInterface& port) const;
};

// show protocols: the router's global routing line and each port's state and address.
class ShowProtocolsCommand : public DefaultPlexavianCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ShowProtocolsCommand"};
    QString toString() const override { return NAME; }
    QVariant execute(const QVariant& argument) override;
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
};

}  // namespace kv
