#pragma once

#include "commands/exec/ExecCommand.h"

namespace kv {

class RouterModel;
class Switch2950;

// The commands that move a configuration between the running and the startup
// store or put a store back to factory defaults. The confirmations keep the
// accepted answer in the session's context and nothing in the command.
class SaveCommand : public ExecCommand {
public:
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ExecCommand::execute;

protected:
    virtual std::unique_ptr<OutputData> processRouter(RouterModel& router, ModeContext& context) = 0;
    virtual std::unique_ptr<OutputData> processSwitch(Switch2950& device, ModeContext& context) = 0;
};

// copy running-config startup-config
class CopyRunStartCommand : public SaveCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.CopyRunStartCommand"};
    static const QString endStr;
    QString toString() const override { return NAME; }
    static std::shared_ptr<InputSequenceList> createISL();

protected:
    std::unique_ptr<OutputData> processRouter(RouterModel& router, ModeContext& context) override;
    std::unique_ptr<OutputData> processSwitch(Switch2950& device, ModeContext& context) override;
};

// write, write memory: saves at once.
class WriteMemoryCommand : public SaveCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.WriteMemoryCommand"};
    QString toString() const override { return NAME; }

protected:
    std::unique_ptr<OutputData> processRouter(RouterModel& router, ModeContext& context) override;
    std::unique_ptr<OutputData> processSwitch(Switch2950& device, ModeContext& context) override;
};

// copy startup-config running-config
class CopyStartRunCommand : public SaveCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.CopyStartRunCommand"};
    static const QString endStr;
    static const QString endStr2;
    QString toString() const override { return NAME; }
    static std::shared_ptr<InputSequenceList> createISL();

protected:
    std::unique_ptr<OutputData> processRouter(RouterModel& router, ModeContext& context) override;
    std::unique_ptr<OutputData> processSwitch(Switch2950& device, ModeContext& context) override;
};

// erase startup-config
class EraseStartCommand : public SaveCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.EraseStartCommand"};
    static constexpr QLatin1String datePattern{"MMM  d HH:mm:ss.SSS"};
    QString toString() const override { return NAME; }
    static std::shared_ptr<InputSequenceList> createISL();

protected:
    std::unique_ptr<OutputData> processRouter(RouterModel& router, ModeContext& context) override;
    std::unique_ptr<OutputData> processSwitch(Switch2950& device, ModeContext& context) override;
};

// delete nvram: a 1900 switch back to factory defaults.
class DeleteNvramCommand : public ExecCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.DeleteNvramCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ExecCommand::execute;
    static std::shared_ptr<InputSequenceList> createISL();
};

// delete vtp: a switch's VTP settings back to factory defaults.
class DeleteVtpCommand : public ExecCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.DeleteVtpCommand"};
    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ExecCommand::execute;
    static std::shared_ptr<InputSequenceList> createISL();
};

}  // namespace kv
