#pragma once

#include "commands/config/ConfigurationCommand.h"

#include <optional>

namespace kv {

// The terminal lines (console, aux, vty) and how users log in on them. The
// line mode's data is the line type: "CON", "AUX" or "VTY".

KV_CONFIGURATION_COMMAND(LineCommand);
KV_CONFIGURATION_COMMAND(PasswordCommand);
KV_CONFIGURATION_COMMAND(ExecTimeoutCommand);
KV_CONFIGURATION_COMMAND(LoggingSynchronousCommand);

class LoginCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.LoginCommand"};
    static const QString CON_ERR_MSG;
    static const QString AUX_ERR_MSG;
    static const QString VTY_ERR_MSG;
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

    // The keys of the session's line type; none outside a line mode.
    static std::optional<QString> getLoginKey(const ModeContext& context);
    static std::optional<QString> getPasswordKey(const ModeContext& context);
};

class AccessClassCommand : public ConfigurationCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.AccessClassCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ConfigurationCommand::execute;

    static std::optional<QString> getConfigKey(const ModeContext& context, bool in);
    static bool isIn(const QStringList& args);
};

}  // namespace kv
