/*
 * Runs the terminal commands: the flag commands store a boolean in the device's running config
 * under their constructor's key, while the history size goes to the session's context alone.
 */
#include "commands/exec/TerminalCommands.h"

#include "PlexavianException.h"
#include "network/device/Config.h"
#include "network/device/Node.h"

namespace kv {

TerminalEditingCommand::TerminalEditingCommand() : TerminalFlagCommand(Node::TERMINAL_EDITING) {}
TerminalMonitorCommand::TerminalMonitorCommand() : TerminalFlagCommand(Node::TERMINAL_MONITOR) {}

std::unique_ptr<OutputData> TerminalFlagCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    // "terminal no editing" stores false; value(1) yields an empty string when that word is
    // absent.
    if (Config* config = node ? node->getRunningConfig() : nullptr)
        config->putBoolean(QString(key_), !isNo(args.value(1)));
    return empty();
}

QVariant TerminalFlagCommand::execute(const QVariant&) { throw PlexavianException(); }

std::unique_ptr<OutputData> TerminalHistorySizeCommand::execute(Node*, const QStringList& args, ModeContext& context)
{
    context.resizeHistory(getInt(args, 3));
    return empty();
}

QVariant TerminalHistorySizeCommand::execute(const QVariant&) { throw PlexavianException(); }

}  // namespace kv
