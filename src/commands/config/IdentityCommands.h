#pragma once

#include "commands/config/ConfigurationCommand.h"

namespace kv {

// Global identity and access secrets: host name, banners, enable password and
// secret, password encryption, CHAP users, configuration register.

KV_CONFIGURATION_COMMAND(HostnameCommand);
KV_CONFIGURATION_COMMAND(EnablePasswordCommand);
KV_CONFIGURATION_COMMAND(EnableSecretCommand);
KV_CONFIGURATION_COMMAND(ServicePasswordEncryptionCommand);
KV_CONFIGURATION_COMMAND(UsernamePasswordCommand);
KV_CONFIGURATION_COMMAND(ConfigRegisterCommand);

// banner motd|login: one line between delimiters, or several lines typed as
// prompt steps. The banner being typed belongs to the console session that
// types it, so two consoles never mix their lines.
class BannerCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.BannerCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

private:
    static std::unique_ptr<OutputData> nextLineStep(bool motd, QChar delimiter, bool first);
};

}  // namespace kv
