#include "commands/CommandRegistry.h"

#include "commands/CommandNotFoundException.h"
#include "commands/ModeChangeCommands.h"
#include "commands/show/ShowAddressCommands.h"
#include "commands/show/ShowCdpCommands.h"
#include "commands/show/ShowStatusCommands.h"
#include "commands/show/ShowSwitchingCommands.h"

namespace kv {

namespace {
// The built-in commands, one row per class name the grammars use. Rows are
// added here as the command classes land (an explicit table: self-registering
// statics would be dropped by the linker from the static library).
template <class C>
void add(CommandRegistry& registry)
{
    registry.registerMaker(QString(C::NAME), [] { return std::make_unique<C>(); });
}

void registerBuiltInCommands(CommandRegistry& registry)
{
    add<ConfigCommand>(registry);
    add<ControlZCommand>(registry);
    add<DisableCommand>(registry);
    add<EnableCommand>(registry);
    add<EndCommand>(registry);
    add<ExitCommand>(registry);
    add<LogoutCommand>(registry);
    // Status, address, CDP and switching shows.
    add<ShowArpCommand>(registry);
    add<ShowCdpCommand>(registry);
    add<ShowCdpInterfaceCommand>(registry);
    add<ShowClockCommand>(registry);
    add<ShowCommand>(registry);
    add<ShowFlashCommand>(registry);
    add<ShowHistoryCommand>(registry);
    add<ShowHostsCommand>(registry);
    add<ShowIpCommand>(registry);
    add<ShowMacAddressTableCommand>(registry);
    add<ShowMacAddressTableSecurityCommand>(registry);
    add<ShowPortSecurityCommand>(registry);
    add<ShowSessionsCommand>(registry);
    add<ShowSpanningTreeCommand>(registry);
    add<ShowTerminalCommand>(registry);
    add<ShowTrunkCommand>(registry);
    add<ShowUsersCommand>(registry);
    add<ShowVersionCommand>(registry);
    add<ShowVlanCommand>(registry);
    add<ShowVlanMembershipCommand>(registry);
    add<ShowVtpCommand>(registry);
}
}  // namespace

CommandRegistry& CommandRegistry::builtIn()
{
    static CommandRegistry* registry = [] {
        auto* r = new CommandRegistry;
        registerBuiltInCommands(*r);
        return r;
    }();
    return *registry;
}

void CommandRegistry::registerMaker(const QString& className, Maker maker)
{
    QMutexLocker lock(&mutex_);
    makers_.insert(className, std::move(maker));
}

bool CommandRegistry::contains(const QString& className) const
{
    QMutexLocker lock(&mutex_);
    return makers_.contains(className);
}

QStringList CommandRegistry::classNames() const
{
    QMutexLocker lock(&mutex_);
    QStringList names = makers_.keys();
    names.sort();
    return names;
}

std::unique_ptr<PlexavianCommand> CommandRegistry::make(const QString& className) const
{
    Maker maker;
    {
        QMutexLocker lock(&mutex_);
        maker = makers_.value(className);
    }
    const QString message = QStringLiteral("Command ") + className + QStringLiteral(" not found.");
    if (!maker)
        throw CommandNotFoundException(message);
    std::unique_ptr<PlexavianCommand> command;
    try {
        command = maker();
    } catch (...) {
        throw CommandNotFoundException(message);
    }
    if (!command)
        throw CommandNotFoundException(message);
    return command;
}

}  // namespace kv
