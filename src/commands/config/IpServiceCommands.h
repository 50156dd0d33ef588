#pragma once

#include "commands/config/ConfigurationCommand.h"
#include "network/addr/Address.h"

#include <QList>

namespace kv {

// Global IP services and static routing.

KV_CONFIGURATION_COMMAND(IpDomainLookupCommand);
KV_CONFIGURATION_COMMAND(IpHttpServerCommand);
KV_CONFIGURATION_COMMAND(IPClasslessCommand);
KV_CONFIGURATION_COMMAND(IpSubnetZeroCommand);
KV_CONFIGURATION_COMMAND(IpRoutingCommand);
KV_CONFIGURATION_COMMAND(IpDefaultNetworkCommand);
KV_CONFIGURATION_COMMAND(DefaultGatewayCommand);

class IpHostCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.IpHostCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

    // The addresses from word `start` on, each once, in typed order.
    static QList<Address> getAddressArray(const QStringList& args, int start);
};

class IPRouteCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.IPRouteCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

    // "LOOPBACK/" + the loopback number: the digits of the word at `index`
    // when it is the last word (loopback0), else the next word.
    static QString getLoopbackKey(int index, const QStringList& args);
    // Position of the first digit in the word at `index`; 0 without one.
    static int getDigitIndex(int index, const QStringList& args);
};

}  // namespace kv
