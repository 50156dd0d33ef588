#pragma once

#include "commands/exec/ExecCommand.h"

namespace kv {

// terminal [no] editing / monitor: flags of the device, seen by every session on it.
class TerminalFlagCommand : public ExecCommand {
public:
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    // Throws PlexavianException without a text.
    QVariant execute(const QVariant& argument) override;
    using ExecCommand::execute;

protected:
    explicit TerminalFlagCommand(QLatin1String key) : key_(key) {}

private:
    QLatin1String key_;
};

class TerminalEditingCommand : public TerminalFlagCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.TerminalEditingCommand"};
    TerminalEditingCommand();
    QString toString() const override { return NAME; }
};

class TerminalMonitorCommand : public TerminalFlagCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.TerminalMonitorCommand"};
    TerminalMonitorCommand();
    QString toString() const override { return NAME; }
};

// terminal history size n: both histories of this session.
class TerminalHistorySizeCommand : public ExecCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.TerminalHistorySizeCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    QVariant execute(const QVariant& argument) override;
    using ExecCommand::execute;
};

}  // namespace kv
