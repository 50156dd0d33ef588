#pragma once

#include "commands/DefaultPlexavianCommand.h"
#include "modes/ModeContext.h"

#include <QString>

#include <memory>

namespace kv {

class Node;
class RouterModel;
class Switch2950;

// The base of the EXEC commands: the object-only entry is refused, and the
// helpers they share (device dispatch, session dialogues, time stamps).
class ExecCommand : public DefaultPlexavianCommand {
public:
    // Throws PlexavianException("Do not use").
    QVariant execute(const QVariant& argument) override;
    using DefaultPlexavianCommand::execute;

protected:
    static std::unique_ptr<OutputData> text(const QString& s) { return std::make_unique<OutputData>(s); }
    static std::unique_ptr<OutputData> empty() { return text(QString(QLatin1String(""))); }
    static std::unique_ptr<OutputData> steps(std::shared_ptr<InputSequenceList> list)
    {
        return std::make_unique<OutputData>(std::move(list));
    }
    // A 2600 router, or none.
    static RouterModel* router2600(Node* node);
    // A router of either model, or none.
    static RouterModel* anyRouter(Node* node);
    // A 2950 or 3550 switch, or none.
    static Switch2950* switch2950(Node* node);
    // The current time after a date pattern.
    static QString now(const QString& pattern);
    // Tells the packet monitor that a new command starts here.
    static void firePacketBoundary(Node* node);
    // Leading and trailing characters up to U+0020 removed.
    static QString trimmedAnswer(const std::optional<QString>& answer);

    // The dialogue of this session with this command. Only a run that the
    // console starts from this session's accepted answer continues it; any
    // other run starts a fresh one, so an abandoned dialogue never leaks into
    // a later line and no other console can answer it.
    template <class State>
    State dialogue(const ModeContext& context) const
    {
        if (!context.isAnswerAccepted())
            return State{};
        const QVariant held = context.getCommandState(toString());
        return held.canConvert<State>() ? held.value<State>() : State{};
    }
    template <class State>
    void keepDialogue(ModeContext& context, const State& state) const
    {
        context.setCommandState(toString(), QVariant::fromValue(state));
    }
    void endDialogue(ModeContext& context) const { context.setCommandState(toString(), QVariant()); }
    // One step answered by a typed line; any answer is accepted.
    static std::shared_ptr<InputSequence> anyLineStep(const QString& prompt, int successAction = InputSequence::EXECUTE_CMD,
                                                      const QString& initMsg = QString());
};

}  // namespace kv
