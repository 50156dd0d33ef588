#pragma once

#include "commands/PlexavianCommand.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

namespace kv {

// Makes commands by their qualified class name through the command registry
// and keeps one instance per name for the whole process, shared by all consoles.
class CommandFactory {
public:
    static CommandFactory& getInstance();

    // The name of the command handed out last, by any console.
    const std::optional<QString>& getLastCommand() const { return lastCmd_; }
    // The cached command of that name; throws CommandNotFoundException
    // ("Command " + name + " not found.") when it cannot be made.
    PlexavianCommand& getCommand(const QString& name);

private:
    CommandFactory() = default;

    QHash<QString, std::shared_ptr<PlexavianCommand>> cache_;
    std::optional<QString> lastCmd_;
};

}  // namespace kv
