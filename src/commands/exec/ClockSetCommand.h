#pragma once

#include "commands/exec/ExecCommand.h"

#include <QDateTime>

#include <optional>

namespace kv {

// clock set hh:mm:ss day month year: stores the time the user gave and the
// real time at which it was given; the clock display reads both.
class ClockSetCommand : public ExecCommand {
public:
    static constexpr QLatin1String NAME{"com.plexavian.commands.ClockSetCommand"};
    const QString pattern{QStringLiteral("HH:mm:ss d MMM yyyy")};

    QString toString() const override { return NAME; }
    // Throws InvalidInputException at the word that cannot be read; then
    // nothing is stored.
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;
    using ExecCommand::execute;
    std::unique_ptr<OutputData> createOutput(const QStringList& args, Node* node);

    // The local time the words name, month names in English whatever the
    // host's locale; none with the index of the word that cannot be read.
    static std::optional<QDateTime> parse(const QStringList& args, int* badWord = nullptr);
};

}  // namespace kv
