#pragma once

#include <QString>

#include <optional>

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

}  // namespace kv
