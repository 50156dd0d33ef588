#pragma once

#include "commands/exec/ExecCommand.h"

namespace kv {

class Node;

// reload: offers to save a changed configuration, asks for confirmation,
// shows the model's boot transcript and the initial-configuration question,
// then starts the running configuration from the startup one (or from the
// factory defaults when the configuration register says so) and drops the
// session to user mode. A 2600 router also schedules and cancels reloads.
class ReloadCommand : public ExecCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ReloadCommand"};
    static constexpr QLatin1String datePattern{"MMM  d HH:mm:ss.SSS"};
    // Where this session's dialogue stands.
    struct Dialogue {
        int state = -1;  // -1 idle, 1 the save question, 2 confirmation and boot
    };

    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ExecCommand::execute;

    static std::shared_ptr<InputSequenceList> createSaveISL(const QString& commandWord);
    // The confirmation, then the boot transcript with the question; the
    // confirmation alone when the router loads a configuration of its own.
    static std::shared_ptr<InputSequenceList> createBootISL(const QString& commandWord, bool router,
                                                            bool loadsStartup = false);
    // The boot transcript and the question alone (ROM monitor reset).
    static std::shared_ptr<InputSequenceList> createResetISL();
    static QString routerBootTranscript(bool resetCopy);
    // The boot transcript of a router that loads its saved configuration.
    static QString routerLoadingTranscript();
    static QString switchBootTranscript();

private:
    std::unique_ptr<OutputData> process(Node& node, const QStringList& args, ModeContext& context, bool router);
};

// reset (ROM monitor): the router's restart without save or confirmation.
class ResetCommand : public ExecCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ResetCommand"};
    struct Dialogue {
        int state = -1;  // -1 idle, 1 the boot question
    };

    QString toString() const override { return NAME; }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ExecCommand::execute;
};

}  // namespace kv

Q_DECLARE_METATYPE(kv::ReloadCommand::Dialogue)
Q_DECLARE_METATYPE(kv::ResetCommand::Dialogue)
