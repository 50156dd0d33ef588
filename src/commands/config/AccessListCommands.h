#pragma once

#include "commands/config/ConfigurationCommand.h"

#include <optional>

namespace kv {

class AccessListEntry;
class Address;

// Numbered and named IP access lists of a router and their port bindings.

KV_CONFIGURATION_COMMAND(IpAccessListCommand);
KV_CONFIGURATION_COMMAND(IpAccessGroupCommand);

class AccessListCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.AccessListCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

    static bool isHost(const QString& word) { return word.toUpper().startsWith(QLatin1Char('H')); }
    static bool isAny(const QString& word) { return word.toUpper().startsWith(QLatin1Char('A')); }
    static bool getIsPermit(const QStringList& args);
    // None for "any", else the word as an address.
    static std::optional<Address> getAddress(const QStringList& args, int index);
    // The word after "eq" when that keyword is the second-to-last word.
    static std::optional<QString> getPort(const QStringList& args);
    static AccessListEntry createExtendedEntry(const QStringList& args, bool permit);
};

// permit and deny in the named standard list mode.
class NamedListEntryCommand : public ConfigurationCommand {
public:
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

protected:
    explicit NamedListEntryCommand(bool permit) : permit_(permit) { }

private:
    bool permit_;
};

class PermitCommand : public NamedListEntryCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.PermitCommand"};
    PermitCommand() : NamedListEntryCommand(true) { }
    QString toString() const override { return NAME; }
};

class DenyCommand : public NamedListEntryCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.DenyCommand"};
    DenyCommand() : NamedListEntryCommand(false) { }
    QString toString() const override { return NAME; }
};

}  // namespace kv
