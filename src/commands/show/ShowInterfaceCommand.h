#pragma once

#include "commands/DefaultPlexavianCommand.h"

#include <optional>

namespace kv {

class NodeInterface;
class SubInterface;

// show interfaces [PORT] [switchport]: each port in its model's canned layout,
// with names, states, addresses and settings taken from the simulated port.
// Counters and timers are fixed text. Reads only.
class ShowInterfaceCommand : public DefaultPlexavianCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ShowInterfaceCommand"};
    QString toString() const override { return NAME; }
    QVariant execute(const QVariant& argument) override;
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;

    // The port short name the words after "show interfaces" designate, or none.
    static std::optional<QString> getInterfaceIndicator(const QStringList& args);
    QString getOutputStringFor(NodeInterface& port) const;
    QString getOutputStringFor(NodeInterface& port, const SubInterface& sub) const;
    QString createOutputText(Node& device) const;
    // Throws InvalidInputException for a VLAN the switch does not know.
    static QString createVlanOutput(Node& device, const QStringList& args);
    static QString createSwitchportOutput(NodeInterface& port);

    static QString getAdminState(const NodeInterface& port);
    static QString getLineState(const NodeInterface& port);

private:
    QString fill(const QString& templateName, const QStringList& values) const;
};

}  // namespace kv
