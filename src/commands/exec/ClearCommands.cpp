/*
 * Runs the clear commands, which reset tables and counters at once. Clearing routes or MAC
 * addresses also starts a timer whose callback later asks for router updates or puts entries back.
 * The command owns each such timer in a Run inside its list, because the callback reaches the Run
 * through a raw pointer after execute has returned. A lifetime token from the device tells the
 * callback whether the device pointer may still be used.
 */
#include "commands/exec/ClearCommands.h"

#include "commands/CommandHelper.h"
#include "network/Network.h"
#include "network/addr/MacAddress.h"
#include "network/device/Config.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/router/Router2600.h"
#include "parser/ParserException.h"
#include "util/Scheduler.h"

namespace kv {

// Defined here because the header only declares Timer, and destroying the unique_ptr needs the
// complete type.
ClearCommand::Run::~Run() = default;

void ClearCommand::keep(std::unique_ptr<Run> run)
{
    // Finished runs are freed here instead of in their own callback, which would destroy the timer
    // while it is running. Start a timer before handing its run over, or the next sweep takes it
    // for finished.
    runs_.remove_if([](const std::unique_ptr<Run>& r) { return !r->timer || !r->timer->isRunning(); });
    runs_.push_back(std::move(run));
}

std::unique_ptr<OutputData> ClearIpRouteCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    RouterModel* router = router2600(node);
    if (!router)
        return empty();
    // The star clears the whole table, which two empty optionals stand for; otherwise words 3 and
    // 4 are the address and mask.
    if (args.value(3) == QLatin1String("*"))
        router->clearRoutingTable(std::nullopt, std::nullopt);
    else
        router->clearRoutingTable(Address(args.value(3)), Address(args.value(4)));
    auto run = std::make_unique<Run>();
    run->deviceAlive = router->getLifetimeToken();
    // Stays valid after the move into the list, since only the owning pointer moves and the Run
    // keeps its place in memory.
    Run* self = run.get();
    run->timer = std::make_unique<Timer>(REFRESH_DELAY_MS, [self, router] {
        self->timer->stop();
        // The device may go during the delay, so the token is tested before the router pointer is
        // touched.
        if (self->deviceAlive.expired())
            return;
        if (Network* network = router->getNetwork())
            network->requestRouterUpdates();
    });
    run->timer->setInitialDelay(REFRESH_DELAY_MS);
    run->timer->setRepeats(false);
    run->timer->start();
    keep(std::move(run));
    return empty();
}

std::unique_ptr<OutputData> ClearMacAddressTableCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    // Checked before the node, so an incomplete line throws even on a device that is not a switch.
    if (args.size() != 3 || !wordAt(args, 2).toUpper().startsWith(QLatin1Char('D')))
        throw IncompleteCommandException();
    if (!node || !node->isSwitch())
        return empty();
    Config::MacAddressTable& table = node->getRunningConfig()->getMacAddressTable();
    // Shared with the callback, which keeps the saved entries after execute returns.
    auto store = std::make_shared<Config::MacAddressTable>();
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it->getType() == MacAddressTableEntry::DYNAMIC)
            store->insert(it.key(), *it);
    }
    // Removal waits until the copying loop is over, so the table does not change under its
    // iterator. Entries of other types stay.
    for (const QString& key : store->keys())
        table.remove(key);
    if (store->isEmpty())
        return empty();
    auto run = std::make_unique<Run>();
    run->deviceAlive = node->getLifetimeToken();
    Run* self = run.get();
    run->timer = std::make_unique<Timer>(RESTORE_PERIOD_MS, [self, node, store] {
        // With three saved entries, one returns after 3, 6 and 9 seconds, and the third tick stops
        // the timer.
        if (self->deviceAlive.expired() || store->isEmpty()) {
            self->timer->stop();
            return;
        }
        const auto first = store->begin();
        node->getRunningConfig()->getMacAddressTable().insert(first.key(), first.value());
        store->erase(first);
        if (store->isEmpty())
            self->timer->stop();
    });
    run->timer->setInitialDelay(RESTORE_PERIOD_MS);
    run->timer->start();
    keep(std::move(run));
    return empty();
}

std::unique_ptr<OutputData> ClearCdpCountersCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    if (RouterModel* router = router2600(node)) {
        router->clearCdpVer2InputCntr();
        router->clearCdpVer2OutputCntr();
    }
    return empty();
}

std::unique_ptr<OutputData> ClearIpNatStatisticsCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    if (RouterModel* router = router2600(node)) {
        // A router without a translator has nothing to reset, and the command ends quietly.
        if (NetworkAddressTranslator* nat = router->getRunningConfig()->getNat())
            nat->clearStatistics();
    }
    return empty();
}

std::unique_ptr<OutputData> ClearIpNatTranslationsCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    if (RouterModel* router = router2600(node)) {
        if (NetworkAddressTranslator* nat = router->getRunningConfig()->getNat())
            nat->clearTranslations();
    }
    return empty();
}

}  // namespace kv
