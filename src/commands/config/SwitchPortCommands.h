#pragma once

#include "commands/config/ConfigurationCommand.h"
#include "network/addr/MacAddress.h"

#include <QMap>

#include <QList>
#include <QPair>

namespace kv {

class FastEthernetInterface;
class Switch;

// switchport access vlan N of a 2950 or 3550 port; the no form gives VLAN 1.
KV_CONFIGURATION_COMMAND(SwitchportAccessVlanCommand);

// switchport mode access | trunk of a 2950 or 3550 port.
class SwitchportModeCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME {"com.plexavian.commands.SwitchportModeCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;
    // The trunk mode the words ask for.
    static QString getMode(const QStringList& args);
};

// switchport trunk allowed vlan except LIST: the listed VLANs leave the
// trunk; a bad list is refused whole.
class SwitchportTrunkAllowedCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME {"com.plexavian.commands.SwitchportTrunkAllowedCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

    // The refusal text of the first character that is no digit, "-" or ","; none when all pass.
    static std::optional<QString> checkForBadChars(const QString& list);
    // The (low, high) pairs of the list, or the refusal text.
    static QList<QPair<int, int>> parseRanges(const QString& list, QString* refusal);
    static void excludeRange(int low, int high, FastEthernetInterface& port);
};

// switchport trunk encapsulation dot1q of a 3550 port.
KV_CONFIGURATION_COMMAND(SwitchportTrunkEncapsulationCommand);
// switchport port-security ... of a 2950 or 3550 port.
KV_CONFIGURATION_COMMAND(SwitchportPortSecurityCommand);
// spanning-tree portfast of a 2950 or 3550 port.
KV_CONFIGURATION_COMMAND(SpanningTreeCommand);

// trunk auto | on | off of a 1900 Fast Ethernet port.
class TrunkCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME {"com.plexavian.commands.TrunkCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;
    static QString getMode(const QStringList& args);
};

// port secure [max-mac-count N] of a 1900 port.
class PortSecureCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME {"com.plexavian.commands.PortSecureCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;
    // The dynamic entries of the table learnt on the named port.
    static int countDynamicEntries(const QMap<QString, MacAddressTableEntry>& table, const QString& port);
};

// vlan-membership static N of a 1900 port.
KV_CONFIGURATION_COMMAND(VlanMembershipCommand);
// spanning-tree vlan N priority P of a 2950 or 3550 switch.
KV_CONFIGURATION_COMMAND(SpanningTreeVlanCommand);

// mac-address-table static (2950, 3550) or permanent (1900) entries.
class MacAddressTableCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME {"com.plexavian.commands.MacAddressTableCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;
    // The named port is cabled to the device that owns the address.
    static bool convertToDynamic(Switch& device, const MacAddress& address, const QString& port);
};

}  // namespace kv
