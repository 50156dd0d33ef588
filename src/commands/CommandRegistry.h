#pragma once

#include "commands/PlexavianCommand.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace kv {

// Maps the command class names that the command maps hold (such as
// "com.plexavian.commands.EnableCommand") to the makers of those commands. The built-in
// commands are listed in one explicit table in CommandRegistry.cpp.
class CommandRegistry {
public:
    using Maker = std::function<std::unique_ptr<PlexavianCommand>()>;

    // An empty registry.
    CommandRegistry() = default;
    // The process-wide registry, holding the built-in commands.
    static CommandRegistry& builtIn();

    // Adds or replaces the maker of `className`.
    void registerMaker(const QString& className, Maker maker);
    // Whether make() finds a maker: the exact name, else one that differs only in letter case.
    bool contains(const QString& className) const;
    QStringList classNames() const;

    // A new command of that class. Throws CommandNotFoundException with
    // "Command " + className + " not found." when there is no maker, the
    // maker fails or it makes nothing.
    std::unique_ptr<PlexavianCommand> make(const QString& className) const;

private:
    mutable QMutex mutex_;
    QHash<QString, Maker> makers_;
};

}  // namespace kv
