#pragma once

#include "commands/CommandHelper.h"
#include "commands/DefaultPlexavianCommand.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace kv {

class NodeInterface;
class SubInterface;

// Base of the configuration commands: the untyped entry is refused, and the
// helpers they share (the session's port, word tests, removals that are
// announced like every other change of the settings store).
class ConfigurationCommand : public DefaultPlexavianCommand {
public:
    // Throws PlexavianException "Do not use".
    QVariant execute(const QVariant& argument) override;
    using DefaultPlexavianCommand::execute;

protected:
    static std::unique_ptr<OutputData> empty();
    static std::unique_ptr<OutputData> text(const QString& message);

    // The first word is a no-word ("no" or "n", any letter case): the word the
    // grammar accepted in front of a no form, however it was typed.
    static bool isNoForm(const QStringList& args) { return !args.isEmpty() && isNo(args.first()); }

    // The running port that the session's interface mode names. Throws
    // std::invalid_argument when the mode names no port of the device, so the
    // console answers "% Incomplete command." and nothing changes.
    static NodeInterface& currentPort(Node* node, const ModeContext& context);
    // The sub-interface that the session's mode names, made when missing.
    // Throws std::invalid_argument without a parent port.
    static SubInterface& currentSubInterface(Node* node, const ModeContext& context);

    // Removes a setting and announces the change, so a removal marks the
    // device changed as a stored value does.
    static void removeSetting(Node* node, const QString& key);
    // Announces a change the device model stores without notice (plain port flags).
    static void announce(Node* node);

    // The password a command's words from `first` on give, as configurations
    // pasted from other devices write them: "0 X" is the clear text X; a
    // number in front of more words is an encryption type, and
    // `hiddenType` (7 for passwords, 5 for secrets) names one this program
    // cannot decode, since every secret here lists as one fixed hash; any
    // other words are the text, joined by single blanks. Either the value or
    // the refusal to show is set.
    struct TypedPassword {
        QString value;
        QString refusal;
    };
    static TypedPassword typedPassword(const QStringList& args, int first, QLatin1String hiddenType,
                                       const QString& clearForm);
};

// Declares a configuration command class named as the grammars name it.
#define KV_CONFIGURATION_COMMAND(ClassName)                                                                            \
    class ClassName : public ConfigurationCommand {                                                                    \
    public:                                                                                                            \
        static constexpr QLatin1String NAME {"com.plexavian.commands." #ClassName};                                    \
        QString toString() const override { return NAME; }                                                             \
        std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;       \
        using ConfigurationCommand::execute;                                                                           \
    }

}  // namespace kv
