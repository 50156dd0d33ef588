/*
 * Looks a command up by name in a cache and falls back to the registry, keeping what was made for
 * later calls.
 */
#include "commands/CommandFactory.h"

#include "commands/CommandRegistry.h"

namespace kv {

CommandFactory& CommandFactory::getInstance()
{
    // Never destroyed: commands live until the process ends.
    static CommandFactory* factory = new CommandFactory;
    return *factory;
}

PlexavianCommand& CommandFactory::getCommand(const QString& name)
{
    if (const auto cached = cache_.value(name)) {
        lastCmd_ = name;
        return *cached;
    }
    // This throws for an unknown name before lastCmd_ or cache_ has changed.
    std::shared_ptr<PlexavianCommand> made = CommandRegistry::builtIn().make(name);
    lastCmd_ = name;
    cache_.insert(name, made);
    return *made;
}

}  // namespace kv
