#pragma once

#include "commands/config/ConfigurationCommand.h"

namespace kv {

class PortDuplexMode;

// Ethernet duplex and speed, router-on-a-stick sub-interfaces, fast
// switching, and CDP (global run switch, timers, per-port flag).

KV_CONFIGURATION_COMMAND(SpeedCommand);
KV_CONFIGURATION_COMMAND(EncapsulationDot1QCommand);
KV_CONFIGURATION_COMMAND(EncapsulationIslCommand);
KV_CONFIGURATION_COMMAND(IpRouteCacheCommand);
KV_CONFIGURATION_COMMAND(CdpCommand);

class DuplexCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.DuplexCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

    static const PortDuplexMode& getDuplexMode(const QString& word);
};

}  // namespace kv
