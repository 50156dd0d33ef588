/*
 * Restarts a simulated router or switch: shows a boot transcript, then loads the startup
 * configuration or the factory defaults. The console runs reload several times over one dialogue,
 * and the stored state tells the runs apart: state 1 waits for the answer about saving, state 2
 * for the end of the boot questions, and any other value means a newly typed line. The dialogue
 * restarts the device only in the state 2 run. On routers reload can also start or cancel a timer.
 * Reset goes straight to the boot transcript and restarts on its second run, with neither a save
 * question nor a confirmation.
 */
#include "commands/exec/ReloadCommands.h"

#include "commands/CommandHelper.h"
#include "modes/ModeConstants.h"
#include "network/Network.h"
#include "network/device/Config.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"
#include "commands/show/ShowConfigCommands.h"

#include <stdexcept>

namespace kv {

namespace {

// Compared as a whole value in restart: a startup configuration holding exactly this register is
// ignored, and every other value lets it load.
constexpr int kIgnoreStartup = 0x2142;

// The whole transcript is part of the prompt, so the boot text and the question come out as one
// step. Any line answers it and runs the command again; that run restarts the device whatever the
// answer was.
std::shared_ptr<InputSequence> bootQuestion(const QString& transcript)
{
    return std::make_shared<InputSequence>(
        QStringList{transcript + QStringLiteral("\nWould you like to enter the initial configuration dialog? [yes/no]: ")},
        QStringList{QString(InputSequence::ANY)}, InputSequence::EXECUTE_CMD, InputSequence::DISPLAY_MSG,
        QStringLiteral("\n"), QString(QLatin1String("")));
}

// The router's software start after the image is decompressed.
QString routerSoftwareStart(bool resetCopy)
{
    // Both forms carry five delay marks; the reset copy differs only in the spaces between them.
    const QString iomemDelays = resetCopy ? QStringLiteral("$D$ $D$ $D$ $D$ $D$") : QStringLiteral("$D$$D$$D$$D$$D$");
    return QStringLiteral(
               "\n"
               "smart init is sizing iomem\n"
               "  ID            MEMORY_REQ         TYPE\n"
               "00036F          0X00103980 C2600 Dual Fast Ethernet\n"
               "                0X000F3BB0 public buffer pools\n"
               "                0X00211000 public particle pools\n"
               "TOTAL:          0X00408530\n"
               "\n"
               "If any of the above Memory Requirements are\n"
               "\"UNKNOWN\", you may be using an unsupported\n"
               "configuration or there is a software problem and\n"
               "system operation may be compromised.\n"
               "Rounded IOMEM up to: 5Mb.\n"
               "Using 15 percent iomem. [5Mb/32Mb]")
        + iomemDelays
        + QStringLiteral(
               "\n"
               "\n"
               "              Restricted Rights Legend\n"
               "\n"
               "Use, duplication, or disclosure by the Government is\n"
               "subject to restrictions as set forth in subparagraph\n"
               "(c) of the Commercial Computer Software - Restricted\n"
               "Rights clause at FAR sec. 52.227-19 and subparagraph\n"
               "(c) (1) (ii) of the Rights in Technical Data and Computer\n"
               "Software clause at DFARS sec. 252.227-7013.\n"
               "\n"
               "Router Operating Software\n"
               "C2600 Software (c2600-bin-mz.122-13.t1.bin), Release 12.2\n"
               "Compiled Sat 04-Jan-03 05:48 by simulator\n"
               "Image text-base: 0x80008098, data-base: 0x8133F7D8\n"
               "\n"
               "2600 processor (revision 0x200) with 26624K/6144K bytes of memory.\n"
               "Processor board ID 0000000001\n"
               "Bridging software.\n"
               "2 FastEthernet/IEEE 802.3 interface(s)\n"
               "2 Serial(sync/async) network interface(s)\n"
               "32K bytes of non-volatile configuration memory.\n"
               "16384K bytes of processor board System flash (Read/Write)\n"
               "\n");
}

// routerLoadingTranscript cuts this text off by its length, so it has to stay the last piece of
// routerBootTranscript.
const QString kConfigurationDialog = QStringLiteral("\n         --- System Configuration Dialog ---\n\n");

// Whether the router holds a configuration of its own in NVRAM: one saved
// that is not what every router holds fresh from the box.
bool loadsStartupConfiguration(Node& device)
{
    auto* router = device.isRouter() ? dynamic_cast<Router*>(&device) : nullptr;
    Config* startup = router ? router->getStartupConfig() : nullptr;
    if (!startup || startup->getBoolean(QString(Node::IS_CONFIG_ERASED)))
        return false;
    const ShowStartupConfigCommand show;
    // A newly built Router2600 supplies the factory listing, and any difference from it counts as
    // an own configuration. A saved configuration that lists the same as the factory one still
    // leads to the setup dialog.
    Router2600 factory;
    return show.listing(device) != show.listing(factory);
}

}  // namespace

// Only the first line changes with the clock, through now. resetCopy is passed on to
// routerSoftwareStart and affects nothing else.
QString ReloadCommand::routerBootTranscript(bool resetCopy)
{
    return QStringLiteral("\n*") + now(datePattern) + QStringLiteral(": %SYS-5-RELOAD: Reload requested by console.\n")
        + QStringLiteral("System Bootstrap, Version 3.2, RELEASE SOFTWARE\n"
                         "Copyright (c) 2000 by Plexavian Systems, Inc.\n"
                         "C2600 platform with 32768 Kbytes of main memory$D$\n"
                         "program load complete, entry point: 0x80008000, size: 0x6a6558$D$$D$$D$$D$\n")
        + QStringLiteral("Self decompressing the image : ") + buildDelays(49, QStringLiteral("#")) + QStringLiteral("\n")
        + buildDelays(73, QStringLiteral("#")) + QStringLiteral("[OK]\n") + routerSoftwareStart(resetCopy)
        + kConfigurationDialog;
}

// The same start without the dialog heading, for a router that loads its own configuration.
// Deriving it from the full transcript keeps the two texts alike; text added after the heading
// would make the cut fall in the wrong place.
QString ReloadCommand::routerLoadingTranscript()
{
    const QString dialogTranscript = routerBootTranscript(false);
    return dialogTranscript.left(dialogTranscript.size() - kConfigurationDialog.size());
}

// Fixed text apart from the delays: unlike the router's, its time stamps do not follow the clock.
QString ReloadCommand::switchBootTranscript()
{
    return QStringLiteral("00:03:30: Bootstrap Emulator called with code 45\n"
                          "00:03:30: %SYS-5-RELOAD: Reload requested$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$$D$\n"
                          "Switch Boot Loader, Version 3.2, RELEASE SOFTWARE\n"
                          "Compiled Mon 22-Jul-02 18:57 by simulator\n"
                          "2950 switch starting...\n"
                          "Base ethernet MAC Address: 02:00:00:00:29:50\n"
                          "Xmodem file system is available.\n"
                          "Initializing Flash...\n"
                          "flashfs[0]: 19 files, 2 directories\n"
                          "flashfs[0]: 0 orphaned files, 0 orphaned directories\n"
                          "flashfs[0]: Total bytes: 7741440\n"
                          "flashfs[0]: Bytes used: 4510720\n"
                          "flashfs[0]: Bytes available: 3230720\n"
                          "flashfs[0]: flashfs fsck took 6 seconds.\n"
                          "...done Initializing Flash.\n"
                          "Boot Sector Filesystem (bs:) installed, fsid: 3\n"
                          "Setting console baud rate to 9600...\n"
                          "Loading \"flash:c2950-image.bin\"...")
        + buildDelays(30, QStringLiteral("#")) + QStringLiteral("\n") + buildDelays(80, QStringLiteral("#"))
        + QStringLiteral("\n") + buildDelays(32, QStringLiteral("#")) + QStringLiteral("\n\n")
        + QStringLiteral("File \"flash:c2950-image.bin\" uncompressed and installed, entry point: 0x80010000\n"
                         "executing...\n"
                         "\n"
                         "              Restricted Rights Legend\n"
                         "\n"
                         "Use, duplication, or disclosure by the Government is\n"
                         "subject to restrictions as set forth in subparagraph\n"
                         "(c) of the Commercial Computer Software - Restricted\n"
                         "Rights clause at FAR sec. 52.227-19 and subparagraph\n"
                         "(c) (1) (ii) of the Rights in Technical Data and Computer\n"
                         "Software clause at DFARS sec. 252.227-7013.\n"
                         "\n"
                         "Switch Operating Software\n"
                         "C2950 Software (c2950-image.bin), Release 12.1\n"
                         "Compiled Tue 04-Mar-03 02:14 by simulator\n"
                         "Image text-base: 0x80010000, data-base: 0x80568000\n"
                         "\n"
                         "Initializing flashfs...\n"
                         "flashfs[1]: 19 files, 2 directories")
        + buildDelays(10, QString())
        + QStringLiteral("\n"
                         "flashfs[1]: Total bytes: 7741440\n"
                         "flashfs[1]: flashfs fsck took 1 seconds.\n"
                         "...done Initializing flashfs.\n"
                         "POST: System Board Test : Passed\n"
                         "POST: Ethernet Controller Test : Passed\n"
                         "ASIC Initialization Passed\n"
                         "\n"
                         "POST: FRONT-END LOOPBACK TEST : Passed\n"
                         "WS-C2950-12 processor (revision C0) with 21004K bytes of memory.\n"
                         "Processor board ID 0000000002\n"
                         "Last reset from system-reset\n"
                         "Running Standard Image\n"
                         "12 FastEthernet/IEEE 802.3 interface(s)\n"
                         "\n"
                         "32K bytes of flash-simulated non-volatile configuration memory.\n"
                         "Base ethernet MAC Address: 02:00:00:00:29:50\n"
                         "Model number: WS-C2950-12\n"
                         "\n"
                         "\n"
                         "         --- System Configuration Dialog ---\n"
                         "\n");
}

// Only the listed words are accepted and anything else repeats the question, so process sees a
// clear yes or no.
std::shared_ptr<InputSequenceList> ReloadCommand::createSaveISL(const QString& commandWord)
{
    auto step = std::make_shared<InputSequence>(
        QStringList{QStringLiteral("System configuration has been modified. Save? [yes/no]: ")},
        QStringList{QStringLiteral("yes,ye,y,no,n")}, InputSequence::EXECUTE_CMD, InputSequence::REPEAT,
        QStringLiteral("% Please answer 'yes' or 'no'\n"), QStringLiteral(" \n"));
    return std::make_shared<InputSequenceList>(step, QStringList{commandWord});
}

std::shared_ptr<InputSequenceList> ReloadCommand::createBootISL(const QString& commandWord, bool router,
                                                               bool loadsStartup)
{
    // This step takes Return alone and moves on with NEXT, without running the command; other
    // input leaves the dialogue. The state 2 already stored is then ignored, because dialogue
    // starts fresh for a line that is not an accepted answer.
    auto confirm = std::make_shared<InputSequence>(
        QStringList{QStringLiteral("Proceed with reload? [confirm] ")}, QStringList{QString(InputSequence::ENTER)},
        InputSequence::NEXT, InputSequence::EXIT, QStringLiteral("\n"), QStringLiteral(" \n"), true, false, true);
    auto list = std::make_shared<InputSequenceList>(confirm, QStringList{commandWord});
    // A router with a configuration of its own loads it: no dialog to offer,
    // the start waits for Return alone.
    if (router && loadsStartup)
        list->add(1, std::make_shared<InputSequence>(
                         QStringList{routerLoadingTranscript() + QStringLiteral("\nPress RETURN to get started!\n")},
                         QStringList{QString(InputSequence::ANY)}, InputSequence::EXECUTE_CMD,
                         InputSequence::DISPLAY_MSG, QStringLiteral("\n"), QString(QLatin1String(""))));
    else
        list->add(1, bootQuestion(router ? routerBootTranscript(false) : switchBootTranscript()));
    return list;
}

// One step without a confirmation, so the answer to the boot question leads directly to the
// restart.
std::shared_ptr<InputSequenceList> ReloadCommand::createResetISL()
{
    return std::make_shared<InputSequenceList>(bootQuestion(routerBootTranscript(true)),
                                               QStringList{QStringLiteral("reset")});
}

std::unique_ptr<OutputData> ReloadCommand::execute(Node* node, const QStringList& args, ModeContext& context)
{
    // A null node fails both casts and gives empty output, so process can rely on a device that
    // matches its router flag.
    if (anyRouter(node))
        return process(*node, args, context, true);
    if (switch2950(node))
        return process(*node, args, context, false);
    return empty();
}

namespace {

// The restart itself: the startup configuration, or the factory defaults
// when the register says to ignore it.
template <class Device>
void restart(Device& device)
{
    // The register is read from the startup configuration, not the running one. Without a startup
    // configuration there is no register to obey, and copyStartRun is called.
    Config* startup = device.getStartupConfig();
    if (startup && startup->getInt(QString(Node::CONFIG_REGISTER)) == kIgnoreStartup)
        device.eraseConfig(true);
    else
        device.copyStartRun();
}

template <class Device>
void saveKeepingRegister(Device& device)
{
    Config* startup = device.getStartupConfig();
    // The register is noted before copyRunStart, since that call may replace it, and put back
    // afterwards. With 0x2142 in the startup configuration the save keeps 0x2142, so the next
    // restart still ignores what was saved. Where no register was there before, this function adds
    // none.
    const bool hasRegister = startup && startup->contains(QString(Node::CONFIG_REGISTER));
    const int reg = startup ? startup->getInt(QString(Node::CONFIG_REGISTER)) : 0;
    // Has to come before the copy: an erased mark copied along would make
    // loadsStartupConfiguration treat the saved configuration as absent.
    device.getRunningConfig()->putBoolean(QString(Node::IS_CONFIG_ERASED), false);
    device.copyRunStart();
    // The startup configuration is fetched again because the copy may have created or replaced the
    // object.
    if (hasRegister && device.getStartupConfig())
        device.getStartupConfig()->putInt(QString(Node::CONFIG_REGISTER), reg);
    // With the flag down, the next reload skips the save question unless something changes in
    // between.
    device.setChanged(false);
}

}  // namespace

// A changed device takes three runs: the typed line stores 1 and asks about saving, the answer
// stores 2 and starts the boot questions, and the last answer restarts. An unchanged one stores 2
// at once and needs two.
std::unique_ptr<OutputData> ReloadCommand::process(Node& node, const QStringList& args, ModeContext& context, bool router)
{
    const QString word = args.value(0, QStringLiteral("reload"));
    Dialogue d = dialogue<Dialogue>(context);
    auto* r = router ? anyRouter(&node) : nullptr;
    auto* s = router ? nullptr : switch2950(&node);

    if (d.state == 1) {
        // A no skips only the save; the reload goes on either way.
        if (isYes(trimmedAnswer(context.getAnswer()))) {
            if (r)
                saveKeepingRegister(*r);
            else
                saveKeepingRegister(*s);
        }
        keepDialogue(context, Dialogue{2});
        // Evaluated after the save, so a configuration stored a moment ago already counts: a
        // router that was fresh until then can get the plain start instead of the setup dialog.
        return steps(createBootISL(word, router, r && loadsStartupConfiguration(node)));
    }
    if (d.state == 2) {
        endDialogue(context);
        if (r) {
            restart(*r);
            // Asked for only after the restart, once the router's configuration has been reset,
            // and skipped for a router outside any network.
            if (Network* network = r->getNetwork())
                network->requestRouterUpdates();
        } else {
            restart(*s);
        }
        context.change(ModeConstants::MODE_CHANGE_EXIT);
        return empty();
    }

    if (r && args.size() > 1) {
        // Only the first letter counts, in either case: "in" and "I" schedule, "cancel" and "c"
        // cancel. Any other second word falls through to an ordinary reload, and on a switch extra
        // words are not looked at.
        const QString second = wordAt(args, 1).toUpper();
        if (second.startsWith(QLatin1Char('I')) || second.startsWith(QLatin1Char('C'))) {
            if (node.getModel() != NodeModel::Router2600)
                throw std::invalid_argument("reload scheduling needs a 2600 router");
            if (second.startsWith(QLatin1Char('I'))) {
                // The number is the third entry, so "reload in 5" starts a timer of 5 minutes and
                // returns without opening a dialogue.
                const int minutes = getInt(args, 2);
                r->startReloadTimer(minutes);
                // Announces the minutes the timer runs.
                return text(QStringLiteral("Reload scheduled in ") + QString::number(minutes) + QStringLiteral(" minutes\n"));
            }
            if (!r->isReloadScheduled())
                return text(QStringLiteral("%No reload is scheduled.\n"));
            r->stopReloadTimer();
            return text(QStringLiteral("\n \n***\n*** --- SHUTDOWN ABORTED ---\n***\n \n"));
        }
    }
    const bool changed = r ? r->hasChanged() : s->hasChanged();
    if (changed) {
        keepDialogue(context, Dialogue{1});
        return steps(createSaveISL(word));
    }
    keepDialogue(context, Dialogue{2});
    return steps(createBootISL(word, router, r && loadsStartupConfiguration(node)));
}

std::unique_ptr<OutputData> ResetCommand::execute(Node* node, const QStringList&, ModeContext& context)
{
    RouterModel* router = anyRouter(node);
    if (!router)
        return empty();
    // The first run stores 1 and shows the transcript; the run with the answer finds it and goes
    // on to the restart. Typing reset again without an answer starts over, because dialogue then
    // returns a fresh state.
    if (dialogue<Dialogue>(context).state != 1) {
        keepDialogue(context, Dialogue{1});
        return steps(ReloadCommand::createResetISL());
    }
    endDialogue(context);
    // Follows the same register rule as reload: 0x2142 leads to eraseConfig, anything else to
    // copyStartRun.
    restart(*router);
    context.change(ModeConstants::MODE_CHANGE_EXIT);
    return empty();
}

}  // namespace kv
