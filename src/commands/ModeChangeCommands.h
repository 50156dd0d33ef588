#pragma once

#include "commands/DefaultPlexavianCommand.h"

namespace kv {

// The commands that move a session between modes. Each asks the session's
// mode context for a change by its code; the current mode decides where the
// session goes.

// The plain family: one change code, the empty result.
class ModeChangeCommand : public DefaultPlexavianCommand {
public:
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using DefaultPlexavianCommand::execute;

protected:
    explicit ModeChangeCommand(int code) : code_(code) {}

private:
    int code_;
};

class DisableCommand : public ModeChangeCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.DisableCommand"};
    DisableCommand();
    QString toString() const override { return NAME; }
};

class EndCommand : public ModeChangeCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.EndCommand"};
    EndCommand();
    QString toString() const override { return NAME; }
};

class LogoutCommand : public ModeChangeCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.LogoutCommand"};
    LogoutCommand();
    QString toString() const override { return NAME; }
};

class ControlZCommand : public ModeChangeCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ControlZCommand"};
    ControlZCommand();
    QString toString() const override { return NAME; }
};

// enable: asks for the enable secret or password when one is set.
class EnableCommand : public DefaultPlexavianCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.EnableCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using DefaultPlexavianCommand::execute;

private:
    static std::unique_ptr<OutputData> createSecretInputSequenceList(ModeContext& context, const QString& secret);
    static std::unique_ptr<OutputData> createPasswordInputSequenceList(ModeContext& context, const QString& password);
};

// configure [terminal]: on a router "configure" alone asks where from.
class ConfigCommand : public DefaultPlexavianCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ConfigCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using DefaultPlexavianCommand::execute;

    const QString configStr{QStringLiteral("Enter configuration commands, one per line.  End with CNTL/Z\n")};

private:
    static std::shared_ptr<InputSequenceList> createInputSequenceList();
};

// exit: one level up, or the end of the EXEC session.
class ExitCommand : public DefaultPlexavianCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ExitCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using DefaultPlexavianCommand::execute;
};

}  // namespace kv
