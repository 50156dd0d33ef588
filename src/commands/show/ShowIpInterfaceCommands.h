#pragma once

#include "commands/DefaultPlexavianCommand.h"

namespace kv {

class NodeInterface;

// show ip interface [vlan N]: the IP settings block of every router port and
// sub-interface, or of a switch's management interface.
class ShowIpInterfaceCommand : public DefaultPlexavianCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ShowIpInterfaceCommand"};
    QString toString() const override { return NAME; }
    QVariant execute(const QVariant& argument) override;
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    QString text(Node& device, const QStringList& args) const;
    // The fixed lines after a block; only the fast-switching line follows the port.
    static QString trailer(const NodeInterface* port);
};

// show ip interface brief: one row per interface.
class ShowIpInterfaceBriefCommand : public DefaultPlexavianCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ShowIpInterfaceBriefCommand"};
    QString toString() const override { return NAME; }
    QVariant execute(const QVariant& argument) override;
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    QString text(Node& device) const;
};

}  // namespace kv
