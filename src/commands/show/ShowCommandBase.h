#pragma once

#include "commands/DefaultPlexavianCommand.h"

namespace kv {

// The members every show command class declares: its registry name and the
// three-argument execute.
#define KV_SHOW_COMMAND_CLASS(Name)                                                                                    \
    static constexpr QLatin1String NAME {"com.plexavian.commands." #Name};                                             \
    QString toString() const override                                                                                  \
    {                                                                                                                  \
        return NAME;                                                                                                   \
    }                                                                                                                  \
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext& context) override;           \
    using DefaultPlexavianCommand::execute

// Refuses the single-argument form, as most show commands do.
class RefusingShowCommand : public DefaultPlexavianCommand {
public:
    // Throws PlexavianException "Do not use".
    QVariant execute(const QVariant& argument) override;
    using DefaultPlexavianCommand::execute;
};

}  // namespace kv
