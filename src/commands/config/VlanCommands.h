#pragma once

#include "commands/config/ConfigurationCommand.h"

namespace kv {

class Switch;

// vlan N [name NAME] and no vlan N: the live VLAN list at once (2950 and 3550
// configuration modes, which go on into the VLAN configuration mode; the
// 1900), or the VLAN database buffer in the VLAN database modes.
class VlanCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME {"com.plexavian.commands.VlanCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

    static int getVlanId(const QStringList& args);
    static std::optional<QString> getVlanName(const QStringList& args);
    static bool vlanExists(Switch& device, int id);
    // 1, or above the model's highest normal number (4094 on a 3550, 1001 otherwise).
    static bool isDefaultVlan(const Switch& device, int id);
    static bool isConfigMode(int modeType);
    QString processVlanDatabaseMode(Switch& device, const QStringList& args) const;
    QString processConfigMode(Switch& device, const QStringList& args, ModeContext& context) const;
    QString process1900ConfigMode(Switch& device, const QStringList& args) const;
};

// name NAME in the VLAN configuration mode.
KV_CONFIGURATION_COMMAND(VlanNameCommand);
// vlan database: enters the mode with an empty buffer.
KV_CONFIGURATION_COMMAND(VlanDatabaseCommand);
// apply: the buffer reaches the VLAN list; a VTP client says it cannot.
KV_CONFIGURATION_COMMAND(ApplyCommand);
// The VTP role, domain and password.
KV_CONFIGURATION_COMMAND(VtpServerCommand);
KV_CONFIGURATION_COMMAND(VtpClientCommand);
KV_CONFIGURATION_COMMAND(VtpDomainCommand);
KV_CONFIGURATION_COMMAND(VtpPasswordCommand);

}  // namespace kv
