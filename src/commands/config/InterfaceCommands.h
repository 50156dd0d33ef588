#pragma once

#include "commands/config/ConfigurationCommand.h"

#include <optional>

namespace kv {

class Address;
class Router;

// Selecting a port and setting its address, description and state. The
// interface modes' data is the selected port's short name ("F0/1", "S0/0.5",
// "LOOPBACK/0", "VLAN/10"); every interface command finds its port by it.

KV_CONFIGURATION_COMMAND(DescriptionCommand);

class InterfaceCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.InterfaceCommand"};
    QString toString() const override { return NAME; }
    // A selection that cannot be made (no parent port for a sub-interface, a
    // number that does not convert) changes nothing, the mode included.
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

    // The port named by the words from `argIdx` on, in lower case but for
    // "LOOPBACK": "f0/1", "s0/0.5", "e0/12", "vlan/10", "LOOPBACK/7".
    static QString getInterfaceIndicator(const QStringList& args, int argIdx);
};

class IPAddressCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.IPAddressCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

    // "% NET overlaps with PORT\n" for the first other port of the router in
    // the new pair's network; none when there is none.
    static std::optional<QString> isOverlap(
        const Router& router, const Address& address, const Address& mask, const QString& modeData);

private:
    static void removeIpAddress(Node* node, ModeContext& context);
};

class ShutdownCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ShutdownCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

    // The link and line-protocol lines of a state change, stamped with the time of day.
    QString createOutput(const QString& portName, bool up, bool linkUp, bool protocolChanged) const;
};

class ShutdownVlan1Command : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ShutdownVlan1Command"};
    static const QString SHUTDOWN_MSG;
    static const QString NO_SHUTDOWN_MSG;
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;
};

}  // namespace kv
