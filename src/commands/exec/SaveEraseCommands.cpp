/*
 * Runs the exec commands that save, merge or erase a configuration, mostly as two calls of one
 * method: the first finds no accepted answer in the context and returns a question, the second
 * finds one and changes the device. For the copy, write and erase commands, SaveCommand::execute
 * picks the router or the switch variant, which the subclass supplies. The write command asks
 * nothing and finishes in one call. The two delete commands bypass that dispatch, check the device
 * themselves and act only on a yes.
 */
#include "commands/exec/SaveEraseCommands.h"

#include "network/Network.h"
#include "network/device/Config.h"
#include "network/port/NodePorts.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"

namespace kv {

namespace {

const QString kBadFilename = QStringLiteral("?Bad filename\n%Error parsing filename (Bad file number)\n");

std::shared_ptr<InputSequenceList> destinationStep(const QString& store, const QStringList& words)
{
    // The accepted answers travel as one comma-separated string, in the same shape as "Y,N" in the
    // VTP question: plain Enter, or the store's own name. For startup-config the prompt reads
    // "Destination filename [startup-config]? ".
    auto step = std::make_shared<InputSequence>(
        QStringList{QStringLiteral("Destination filename [") + store + QStringLiteral("]? ")},
        QStringList{QString(InputSequence::ENTER) + QLatin1Char(',') + store}, InputSequence::EXECUTE_CMD, InputSequence::DISPLAY_MSG,
        kBadFilename, QString(QLatin1String("")));
    return std::make_shared<InputSequenceList>(step, words);
}

// Save, then mark the new startup store as not erased; its change notice sets
// the changed flag again, so the flag is cleared last.
template <class Device>
void save(Device& device)
{
    // The startup store is looked up after the copy, so the mark lands on the store that the copy
    // leaves in place. A device without one skips the mark and still has its changed flag cleared.
    device.copyRunStart();
    if (Config* startup = device.getStartupConfig())
        startup->putBoolean(QString(Node::IS_CONFIG_ERASED), false);
    device.setChanged(false);
}

}  // namespace

// The write command replies with this text too, so an edit here shows in both commands.
const QString CopyRunStartCommand::endStr =
    QStringLiteral("Building configuration...\n$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$[OK]\n");
// For a router whose saved configuration repeats a DLCI of the same port. The figures are fixed
// text, not measurements: 1554 bytes in 1.516 secs gives the 1025 shown, so a change to one number
// means working out the rate again.
const QString CopyStartRunCommand::endStr = QStringLiteral(
    "$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$\n%PVC is already defined\n1554 bytes copied in 1.516 secs (1025 bytes/sec)\n");
// The switch's reply, with fixed figures of its own.
const QString CopyStartRunCommand::endStr2 =
    QStringLiteral("$D$$D$$D$$D$$D$$D$$D$$D$$D$\n1079 bytes copied in 1.088 secs (992 bytes/sec)\n");

std::unique_ptr<OutputData> SaveCommand::execute(Node* node, const QStringList&, ModeContext& context)
{
    std::unique_ptr<OutputData> out;
    if (RouterModel* router = router2600(node))
        out = processRouter(*router, context);
    else if (Switch2950* s = switch2950(node))
        out = processSwitch(*s, context);
    // Still null when the node is neither of the two models, in which case the command answers
    // with empty output instead of a null pointer.
    return out ? std::move(out) : empty();
}

// ---- copy running-config startup-config, write ----

std::shared_ptr<InputSequenceList> CopyRunStartCommand::createISL()
{
    return destinationStep(QStringLiteral("startup-config"),
                           {QStringLiteral("copy"), QStringLiteral("running-config"), QStringLiteral("startup-config")});
}

std::unique_ptr<OutputData> CopyRunStartCommand::processRouter(RouterModel& router, ModeContext& context)
{
    // The first pass leaves here with the question and the router untouched. The save is reached
    // only when the command runs again with the answer accepted.
    if (!context.isAnswerAccepted())
        return steps(createISL());
    save(router);
    return text(endStr);
}

std::unique_ptr<OutputData> CopyRunStartCommand::processSwitch(Switch2950& device, ModeContext& context)
{
    if (!context.isAnswerAccepted())
        return steps(createISL());
    save(device);
    return text(endStr);
}

// The context goes unnamed because there is no answer to wait for: one call saves and reports.
std::unique_ptr<OutputData> WriteMemoryCommand::processRouter(RouterModel& router, ModeContext&)
{
    save(router);
    return text(CopyRunStartCommand::endStr);
}

std::unique_ptr<OutputData> WriteMemoryCommand::processSwitch(Switch2950& device, ModeContext&)
{
    save(device);
    return text(CopyRunStartCommand::endStr);
}

// ---- copy startup-config running-config ----

std::shared_ptr<InputSequenceList> CopyStartRunCommand::createISL()
{
    return destinationStep(QStringLiteral("running-config"),
                           {QStringLiteral("copy"), QStringLiteral("startup-config"), QStringLiteral("running-config")});
}

namespace {

// Whether the saved configuration defines a frame-relay DLCI that the running
// one holds on the same port already: only that line answers "%PVC is already defined".
bool redefinesPvc(RouterModel& router)
{
    // With no saved ports there is nothing to clash with, so the plain reply is chosen.
    const NodePorts* saved = router.getStartupPorts();
    if (!saved)
        return false;
    for (NodeInterface* port : router.getInterfaces()) {
        const auto* running = dynamic_cast<const SerialInterface*>(port);
        // Ports are paired by name. A cast of a null pointer gives null, so a port missing from
        // the saved set is skipped by the same test as one that is not serial.
        const auto* stored = dynamic_cast<const SerialInterface*>(saved->getInterface(port->getName()));
        if (!running || !stored)
            continue;
        // If the saved port lists 102 and 103 and the running port of that name holds 103, then
        // 102 passes and 103 returns true. The same 103 on a differently named port does not
        // count.
        for (int dlci : stored->getDlcis()) {
            if (running->getDlcis().count(dlci))
                return true;
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<OutputData> CopyStartRunCommand::processRouter(RouterModel& router, ModeContext& context)
{
    if (!context.isAnswerAccepted())
        return steps(createISL());
    // Compared before the merge: afterwards the saved DLCIs could no longer be told from those the
    // port already had.
    const bool pvc = redefinesPvc(router);
    router.mergeStartRun();
    // The merged store brings the saved routes; the connected ones and the
    // protocols' follow the ports as they stand now.
    if (Network* network = router.getNetwork())
        network->requestRouterUpdates();
    if (pvc)
        return text(endStr);
    return text(QStringLiteral("$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$\n1554 bytes copied in 1.516 secs (1025 bytes/sec)\n"));
}

std::unique_ptr<OutputData> CopyStartRunCommand::processSwitch(Switch2950& device, ModeContext& context)
{
    if (!context.isAnswerAccepted())
        return steps(createISL());
    device.copyStartRun();
    return text(endStr2);
}

// ---- erase startup-config ----

std::shared_ptr<InputSequenceList> EraseStartCommand::createISL()
{
    // Enter is the only answer listed as consent; the step pairs other input with EXIT, not with
    // an error message as the copy commands do.
    auto step = std::make_shared<InputSequence>(
        QStringList{QStringLiteral("Erasing the nvram filesystem will remove all configuration files!\nContinue? [confirm] ")},
        QStringList{QString(InputSequence::ENTER)}, InputSequence::EXECUTE_CMD, InputSequence::EXIT,
        QString(QLatin1String("")), QStringLiteral(" \n"), true, false, true);
    return std::make_shared<InputSequenceList>(step, QStringList{QStringLiteral("erase"), QStringLiteral("startup-config")});
}

std::unique_ptr<OutputData> EraseStartCommand::processRouter(RouterModel& router, ModeContext& context)
{
    if (!context.isAnswerAccepted())
        return steps(createISL());
    router.eraseConfig(false);
    // The time is read after the erase. The pattern gives a line that starts like "*Mar  1
    // 09:05:07.250: %SYS-7-NV_BLOCK_INIT".
    return text(QStringLiteral("[OK]\nErase of nvram: complete\n*") + now(datePattern)
                + QStringLiteral(": %SYS-7-NV_BLOCK_INIT: Initialized the geometry of nvram\n"));
}

std::unique_ptr<OutputData> EraseStartCommand::processSwitch(Switch2950& device, ModeContext& context)
{
    if (!context.isAnswerAccepted())
        return steps(createISL());
    device.eraseConfig(false);
    return text(QStringLiteral("[OK]\nErase of nvram: complete\n*") + now(datePattern)
                + QStringLiteral(": %SYS-7-NV_BLOCK_INIT: Initialized the geometry of nvram\n"));
}

// ---- delete nvram, delete vtp ----

std::shared_ptr<InputSequenceList> DeleteNvramCommand::createISL()
{
    // The step takes whatever is typed, so telling yes from no is left to execute.
    auto step = std::make_shared<InputSequence>(
        QStringList{QStringLiteral(
            "This command resets the switch with factory defaults.  All system\nparameters will revert to their default "
            "factory settings.  All static\nand dynamic addresses will be removed.\n\nReset system with factory "
            "defaults, [Y]es or [N]o?  ")},
        QStringList{QString(InputSequence::ANY)}, InputSequence::EXECUTE_CMD, InputSequence::EXIT,
        QString(QLatin1String("")), QStringLiteral(" \n"));
    return std::make_shared<InputSequenceList>(step, QStringList{QStringLiteral("delete"), QStringLiteral("nvram")});
}

std::unique_ptr<OutputData> DeleteNvramCommand::execute(Node* node, const QStringList&, ModeContext& context)
{
    // The null test comes first, then the model, then the cast; a node that fails one of them gets
    // empty output and no question.
    auto* device = node && node->getModel() == NodeModel::Switch1900 ? dynamic_cast<Switch1900*>(node) : nullptr;
    if (!device)
        return empty();
    if (!context.isAnswerAccepted())
        return steps(createISL());
    // An accepted answer means only that the step took the input, not that the user agreed.
    // Without this test a typed "n" would reset the switch as well.
    if (isYes(trimmedAnswer(context.getAnswer())))
        device->eraseConfig();
    return empty();
}

std::shared_ptr<InputSequenceList> DeleteVtpCommand::createISL()
{
    // Unlike the nvram question, this one lists Y and N as its answers and pairs other input with
    // a message.
    auto step = std::make_shared<InputSequence>(
        QStringList{QStringLiteral("This command resets the switch with VTP parameters set to factory defaults.\nAll "
                                   "other parameters will be unchanged.\n\nReset system with VTP parameters set to "
                                   "factory defaults, [Y]es or [N]o? ")},
        QStringList{QStringLiteral("Y,N")}, InputSequence::EXECUTE_CMD, InputSequence::DISPLAY_MSG,
        QStringLiteral("\n"), QStringLiteral(" \n"));
    return std::make_shared<InputSequenceList>(step, QStringList{QStringLiteral("delete"), QStringLiteral("vtp")});
}

std::unique_ptr<OutputData> DeleteVtpCommand::execute(Node* node, const QStringList&, ModeContext& context)
{
    if (!node || !node->isSwitch())
        return empty();
    if (!context.isAnswerAccepted())
        return steps(createISL());
    // N is an accepted answer too, so consent is tested here. The reset is handed the running
    // configuration only; the startup store is not passed.
    if (isYes(trimmedAnswer(context.getAnswer())))
        Switch::resetVtp(*node->getRunningConfig());
    return empty();
}

}  // namespace kv
