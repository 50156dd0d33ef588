#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace kv {

// Reads the text resources beside the command classes (":/com/plexavian/commands/"),
// the output templates of the show commands above all.
class CommandHelper {
public:
    static constexpr QLatin1String className{"com.plexavian.commands.CommandHelper"};

    // Every line followed by one "\n", whatever its line end; none (logged)
    // when the resource cannot be read. A name starting with "/" is taken
    // from the resource root.
    static std::optional<QString> getFileAsString(const QString& name);
    // The same, logged on the given logger name.
    static std::optional<QString> readResource(const QString& name, const QString& loggerName);
};

// The typed word at the index; throws std::out_of_range past the last word, so
// a line the grammar lets through short answers "% Incomplete command.".
inline const QString& wordAt(const QStringList& args, int index)
{
    if (index < 0 || index >= args.size())
        throw std::out_of_range("word index past the typed words");
    return args.at(index);
}

}  // namespace kv
