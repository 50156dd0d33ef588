// The EXEC commands through the command interface, for the device models whose
// consoles have no grammar here, and for what a console transcript cannot show
// (stored values, timers, two sessions side by side).

#include "commands/CommandRegistry.h"
#include "commands/OutputData.h"
#include "commands/exec/ClearCommands.h"
#include "commands/exec/ClockSetCommand.h"
#include "commands/exec/PingCommands.h"
#include "commands/exec/ReloadCommands.h"
#include "commands/exec/SaveEraseCommands.h"
#include "commands/exec/TelnetCommands.h"
#include "commands/exec/TerminalCommands.h"
#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "modes/ModeFactory.h"
#include "network/Network.h"
#include "network/addr/MacAddress.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "parser/ParserException.h"
#include "util/Clock.h"
#include "util/Scheduler.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// Splits at each single space and keeps empty parts, so a doubled space in a test line would yield
// an empty word and shift the positions of the words after it.
QStringList words(const char* line) { return QString::fromLatin1(line).split(QLatin1Char(' ')); }

// A network of one device and a session in one of its modes.
class ExecCommandsTest : public ::testing::Test {
protected:
    // Makes the manual scheduler the process-wide one, so timers started by a command move only
    // when a test calls clock_.advance.
    void SetUp() override { Scheduler::setInstance(&clock_); }
    void TearDown() override
    {
        // Both settings are global and would leak into the next test. The pinned clock is
        // released, and the scheduler pointer is cleared before clock_ is destroyed together with
        // the fixture.
        Clock::pin(nullptr);
        Scheduler::setInstance(nullptr);
    }

    // The network takes ownership of the new device. The returned reference is good for as long as
    // network_ holds it, and the static_cast is valid because the object was just made as exactly
    // this type.
    template <class Device>
    Device& add()
    {
        return *static_cast<Device*>(network_.add(std::make_unique<Device>()));
    }
    // Each call gives a context of its own over a mode taken from the shared factory. Two contexts
    // on one device therefore act as two consoles, with separate answers, modes and histories.
    static ModeContext session(int mode) { return ModeContext(ModeFactory::getInstance().getMode(mode)); }
    // Runs a line as the console runs the line an accepted answer brings back.
    static std::unique_ptr<OutputData> answer(PlexavianCommand& c, Node& n, const char* line, ModeContext& ctx,
                                              const QString& text)
    {
        // The command receives the same line a second time. The flag and the text in the context
        // are what tell it that this round carries an answer and is not a newly typed line.
        ctx.setAnswerAccepted(true);
        ctx.setAnswer(text);
        auto out = c.execute(&n, words(line), ctx);
        // Cleared again, so that a later plain execute on the same context counts as a new line
        // and not as one more answer.
        ctx.setAnswerAccepted(false);
        ctx.setAnswer(std::nullopt);
        return out;
    }

    // Declared ahead of network_, hence destroyed after the devices whose timers it may hold.
    ManualScheduler clock_;
    Network network_;
};

// Goes through erase, then save, on each device. The Switch4000 is the negative case: it must
// neither ask a question nor print anything.
TEST_F(ExecCommandsTest, SaveAndEraseActOnRoutersAndThe2950FamilyOnly)
{
    auto& router = add<Router2600>();
    auto& s2950 = add<Switch2950>();
    auto& s3550 = add<Switch3550>();
    auto& s4000 = add<Switch4000>();
    // Each device is paired with the privileged mode of its own family, because the session is
    // opened by mode number.
    const std::pair<Node*, int> devices[] = {{&router, ModeConstants::ROUTER_PRIV_MODE},
                                             {&s2950, ModeConstants::SWITCH_2950_PRIV_MODE},
                                             {&s3550, ModeConstants::SWITCH_3550_PRIV_MODE},
                                             {&s4000, ModeConstants::SWITCH_4000_PRIV_MODE}};
    for (auto [node, mode] : devices) {
        SCOPED_TRACE(node->getName().toStdString());
        ModeContext ctx = session(mode);
        EraseStartCommand erase;
        CopyRunStartCommand save;
        const bool acts = node != &s4000;
        // The first round has no answer, so a device that supports the command only returns its
        // question here. Nothing is erased until the answer is given in the next line.
        EXPECT_EQ(erase.execute(node, words("erase startup-config"), ctx)->hasInputSequenceList(), acts);
        answer(erase, *node, "erase startup-config", ctx, QStringLiteral("Enter"));
        // The startup configuration is read through the concrete type. The cast to Switch2950
        // serves the 3550 as well, and the null pointer of the 4000 is never followed, since the
        // loop continues before its first use.
        Config* startup = acts ? (node == &router ? router.getStartupConfig()
                                                  : static_cast<Switch2950*>(node)->getStartupConfig())
                               : nullptr;
        if (!acts) {
            EXPECT_TRUE(save.execute(node, words("copy run start"), ctx)->getOutputData().isEmpty());
            continue;
        }
        // An erase marks the startup configuration with a flag and leaves the device reporting
        // unsaved changes.
        EXPECT_TRUE(startup->getBoolean(QString(Node::IS_CONFIG_ERASED)));
        EXPECT_TRUE(static_cast<AbstractNode*>(node)->hasChanged());
        EXPECT_TRUE(save.execute(node, words("copy run start"), ctx)->hasInputSequenceList());
        const auto saved = answer(save, *node, "copy run start", ctx, QStringLiteral(" "));
        EXPECT_EQ(saved->getOutputData(), CopyRunStartCommand::endStr);
        // Fetched anew after the save, so the checks below hold even if the save puts another
        // Config object in place of the earlier one.
        startup = node == &router ? router.getStartupConfig() : static_cast<Switch2950*>(node)->getStartupConfig();
        // Saving undoes both effects of the erase: the flag is off and the device no longer counts
        // as changed.
        EXPECT_FALSE(startup->getBoolean(QString(Node::IS_CONFIG_ERASED)));
        EXPECT_FALSE(static_cast<AbstractNode*>(node)->hasChanged());
    }
}

// One command object is used on two switch families in turn, so what it does has to depend on the
// node and context passed in, not on anything kept from the previous run.
TEST_F(ExecCommandsTest, DeleteNvramAndVtpOnASwitchAndTheGrammarsOtherSpelling)
{
    auto& s1900 = add<Switch1900>();
    ModeContext ctx = session(ModeConstants::SWITCH_1900_PRIV_MODE);
    // The 2950-family grammars name these classes in capitals.
    auto nvram = CommandRegistry::builtIn().make(QStringLiteral("com.plexavian.commands.DeleteNVRAMCommand"));
    auto vtp = CommandRegistry::builtIn().make(QStringLiteral("com.plexavian.commands.DeleteVTPCommand"));
    // The names are compared to show that the registry maps the capital spelling to these very
    // commands and not to some other entry.
    EXPECT_EQ(nvram->toString(), DeleteNvramCommand::NAME);
    EXPECT_EQ(vtp->toString(), DeleteVtpCommand::NAME);

    // Answers that must leave the configuration alone. A single blank confirms copy run start in
    // the test above, but here it counts as a refusal.
    for (const char* keep : {"n", " ", "no"}) {
        s1900.getRunningConfig()->put(QStringLiteral("HOSTNAME"), QStringLiteral("kept"));
        answer(*nvram, s1900, "delete nvram", ctx, QString::fromLatin1(keep));
        EXPECT_EQ(s1900.getRunningConfig()->getString(QStringLiteral("HOSTNAME")), QStringLiteral("kept")) << keep;
    }
    // The answer is accepted in capitals too. Afterwards HOSTNAME is missing from the running
    // configuration altogether, which getString shows by an empty optional.
    EXPECT_TRUE(answer(*nvram, s1900, "delete nvram", ctx, QStringLiteral("YES"))->getOutputData().isEmpty());
    EXPECT_FALSE(s1900.getRunningConfig()->getString(QStringLiteral("HOSTNAME")).has_value());

    auto& s2950 = add<Switch2950>();
    ModeContext ctx2950 = session(ModeConstants::SWITCH_2950_PRIV_MODE);
    // A 2950 gives no output for this line, although the same command object has just cleared a
    // 1900.
    EXPECT_TRUE(nvram->execute(&s2950, words("delete nvram"), ctx2950)->getOutputData().isEmpty());
    s2950.getRunningConfig()->put(QString(Node::VTP_DOMAIN), QStringLiteral("lab"));
    // A single y is enough, and the domain key is removed rather than set to an empty string.
    answer(*vtp, s2950, "delete vtp", ctx2950, QStringLiteral("y"));
    EXPECT_FALSE(s2950.getRunningConfig()->contains(QString(Node::VTP_DOMAIN)));
}

// Checks month names, day and hour ranges and the caret position while a foreign locale is the
// default.
TEST_F(ExecCommandsTest, ClockSetStoresWhatItReadsAndRefusesTheRestInAnyLocale)
{
    auto& router = add<Router2600>();
    ModeContext ctx = session(ModeConstants::ROUTER_PRIV_MODE);
    // Two moments are stored. CLOCK holds the time that was typed, while CLOCK_SET_TIME holds the
    // moment of typing, which is this pinned value.
    const QDateTime setAt(QDate(2026, 3, 1), QTime(9, 30));
    Clock::pin([setAt] { return setAt; });
    // A default-constructed QLocale copies the current default, which the last line of the test
    // puts back.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    ClockSetCommand clockSet;
    // An empty stored value means the line must be refused. Only then is caret read, as the index
    // of the character at fault.
    struct Case {
        const char* line;
        std::optional<QDateTime> stored;
        int caret;
    };
    // The carets count characters from zero. In "clock set 08:00:00 1 Maerz 2005" the time starts
    // at 10, the day at 19 and the month at 21, so an unknown month gives 21, a day that February
    // lacks gives 19, and hour 24 gives 10.
    const Case cases[] = {
        {"clock set 13:05:00 21 December 2006", QDateTime(QDate(2006, 12, 21), QTime(13, 5)), 0},
        {"clock set 08:00:00 1 Mar 2005", QDateTime(QDate(2005, 3, 1), QTime(8, 0)), 0},
        {"clock set 08:00:00 1 march 2005", QDateTime(QDate(2005, 3, 1), QTime(8, 0)), 0},
        {"clock set 08:00:00 1 Maerz 2005", std::nullopt, 21},
        {"clock set 08:00:00 31 February 2005", std::nullopt, 19},
        {"clock set 24:00:00 1 March 2005", std::nullopt, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Both keys are removed first, so a value left by an earlier case can neither satisfy nor
        // spoil the checks of this one.
        router.getRunningConfig()->remove(QString(Node::CLOCK));
        router.getRunningConfig()->remove(QString(Node::CLOCK_SET_TIME));
        if (c.stored) {
            EXPECT_TRUE(clockSet.execute(&router, words(c.line), ctx)->getOutputData().isEmpty());
            EXPECT_EQ(router.getRunningConfig()->getDate(QString(Node::CLOCK)), c.stored);
            EXPECT_EQ(router.getRunningConfig()->getDate(QString(Node::CLOCK_SET_TIME)), setAt);
            continue;
        }
        try {
            clockSet.execute(&router, words(c.line), ctx);
            // Records a failure without leaving the test, so the remaining cases still run and the
            // locale is restored.
            ADD_FAILURE() << "accepted";
        } catch (const InvalidInputException& e) {
            EXPECT_EQ(e.getIndexOfError(), c.caret);
        }
        // A refused line must store neither value, not even the moment of setting.
        EXPECT_FALSE(router.getRunningConfig()->contains(QString(Node::CLOCK)));
        EXPECT_FALSE(router.getRunningConfig()->contains(QString(Node::CLOCK_SET_TIME)));
    }
    // The default locale belongs to the whole process, so later tests would otherwise run in
    // German.
    QLocale::setDefault(saved);
}

// Two sessions on one router go through the reload dialogue side by side, while the register value
// decides which configuration the router starts from.
TEST_F(ExecCommandsTest, ReloadDialoguesBelongToTheirSessionAndTheRegisterDecidesTheStart)
{
    auto& router = add<Router2600>();
    ReloadCommand reload;
    ModeContext first = session(ModeConstants::ROUTER_PRIV_MODE);
    ModeContext second = session(ModeConstants::ROUTER_PRIV_MODE);

    EXPECT_EQ(reload.execute(&router, words("reload in 10"), first)->getOutputData(),
              QStringLiteral("Reload scheduled in 10 minutes\n"));
    EXPECT_TRUE(router.isReloadScheduled());
    // Cancelled, so that the timed reload plays no part in the dialogue that follows.
    reload.execute(&router, words("reload cancel"), first);

    // The edit makes the running configuration differ from the saved one, which is what brings up
    // the question about saving.
    router.getRunningConfig()->put(QStringLiteral("HOSTNAME"), QStringLiteral("Edited"));
    router.getStartupConfig()->putInt(QString(Node::CONFIG_REGISTER), 0x2142);
    const auto save = reload.execute(&router, words("reload"), first);
    ASSERT_TRUE(save->hasInputSequenceList());
    EXPECT_EQ(save->getInputSequenceList()->getCurrent()->getLastLine(),
              QStringLiteral("System configuration has been modified. Save? [yes/no]: "));
    // The other session starts its own dialogue; its answer is no answer of the first's.
    const auto other = reload.execute(&router, words("reload"), second);
    EXPECT_EQ(other->getInputSequenceList()->getCurrent()->getLastLine(), save->getInputSequenceList()->getCurrent()->getLastLine());

    // The first yes saves the edit and leads to a further question. The session leaves privileged
    // mode only after that one is answered too.
    const auto boot = answer(reload, router, "reload", first, QStringLiteral("y"));
    ASSERT_TRUE(boot->hasInputSequenceList());
    EXPECT_EQ(router.getStartupConfig()->getString(QStringLiteral("HOSTNAME")), QStringLiteral("Edited"));
    EXPECT_EQ(router.getStartupConfig()->getInt(QString(Node::CONFIG_REGISTER)), 0x2142) << "the save keeps the register";
    answer(reload, router, "reload", first, QStringLiteral("no"));
    EXPECT_EQ(first.getModeType(), ModeConstants::ROUTER_USER_MODE);
    EXPECT_NE(router.getRunningConfig()->getString(QStringLiteral("HOSTNAME")), QStringLiteral("Edited"))
        << "0x2142 starts from the factory defaults";
    // Ignoring the startup configuration at boot does not erase it; the saved name is still there
    // for a start with another register value.
    EXPECT_EQ(router.getStartupConfig()->getString(QStringLiteral("HOSTNAME")), QStringLiteral("Edited"));
    // The reload moves only the session that answered it to user mode. The other one keeps its
    // mode, with its own question still open.
    EXPECT_EQ(second.getModeType(), ModeConstants::ROUTER_PRIV_MODE);
}

// The counterpart on a switch, where the register value lets the saved configuration come back
// after the start.
TEST_F(ExecCommandsTest, SwitchReloadSavesKeepsTheRegisterAndReturnsToUserMode)
{
    auto& s2950 = add<Switch2950>();
    ReloadCommand reload;
    ModeContext ctx = session(ModeConstants::SWITCH_2950_PRIV_MODE);
    s2950.getStartupConfig()->putInt(QString(Node::CONFIG_REGISTER), 0x2102);
    s2950.getRunningConfig()->put(QStringLiteral("HOSTNAME"), QStringLiteral("Edited"));
    ASSERT_TRUE(s2950.hasChanged());
    ASSERT_TRUE(reload.execute(&s2950, words("reload"), ctx)->hasInputSequenceList());
    const auto boot = answer(reload, s2950, "reload", ctx, QStringLiteral("yes"));
    ASSERT_TRUE(boot->hasInputSequenceList());
    // Index 1 is the second entry of the list; its last line carries the whole boot transcript
    // followed by the question.
    InputSequence* question = boot->getInputSequenceList()->get(1);
    ASSERT_NE(question, nullptr);
    const QString transcript = question->getLastLine();
    EXPECT_TRUE(transcript.startsWith(QStringLiteral("00:03:30: Bootstrap Emulator called with code 45")));
    EXPECT_TRUE(transcript.contains(QStringLiteral("\n") + QStringLiteral("$D$#").repeated(80) + QStringLiteral("\n")));
    // The marker pair must occur 30 + 80 + 32 = 142 times in the whole transcript, of which the
    // unbroken line checked above accounts for 80.
    EXPECT_EQ(transcript.count(QStringLiteral("$D$#")), 30 + 80 + 32);
    EXPECT_EQ(s2950.getStartupConfig()->getInt(QString(Node::CONFIG_REGISTER)), 0x2102);
    // The yes saved the edit, so nothing is left unsaved, and the save did not disturb the
    // register.
    EXPECT_FALSE(s2950.hasChanged());
    answer(reload, s2950, "reload", ctx, QStringLiteral("no"));
    EXPECT_EQ(ctx.getModeType(), ModeConstants::SWITCH_2950_USER_MODE);
    // The name survives because it was saved before the start, unlike on the router with 0x2142
    // above.
    EXPECT_EQ(s2950.getRunningConfig()->getString(QStringLiteral("HOSTNAME")), QStringLiteral("Edited"));
}

TEST_F(ExecCommandsTest, HostPingOptionsAndIpconfig)
{
    auto& host = add<Host>();
    ModeContext ctx = session(ModeConstants::HOST_MODE);
    PingCommand ping;
    // Runs one ping line on the host and gives back only its text.
    auto run = [&](const char* line) { return ping.execute(&host, words(line), ctx)->getOutputData(); };
    EXPECT_EQ(run("ping"), PingCommand::HOST_USAGE);
    // The option letter is accepted in either case, and the message names it in lower case.
    EXPECT_EQ(run("ping 10.1.1.1 -N"), QStringLiteral("Value must be supplied for option -n.\n"));
    EXPECT_EQ(run("ping 10.1.1.1 5"), QStringLiteral("Bad parameter 5.\n"));
    EXPECT_EQ(run("ping 10.1.1.1 -x"), QStringLiteral("Bad option -x.\n\n") + PingCommand::HOST_USAGE);
    EXPECT_EQ(run("ping 10.1.1.1 -n 0"),
              QStringLiteral("Bad value for option -n, valid range is from 1 to 4294967295.\n"));
    // 500 is within the announced range, yet the output equals that of 100 echoes, so the count is
    // capped at 100. Without the option it is 4, as the next check shows.
    EXPECT_EQ(run("ping 10.1.1.1 -n 500"), host.getPingFailedOutput(QStringLiteral("10.1.1.1"), 100));
    EXPECT_EQ(run("ping 10.1.1.1"), host.getPingFailedOutput(QStringLiteral("10.1.1.1"), 4));

    // The host is not cabled to anything, so a valid address leads to a failed connection, whereas
    // a name gets the separate answer for unknown hosts.
    TelnetCommand telnet;
    EXPECT_EQ(telnet.execute(&host, words("telnet 10.1.1.1"), ctx)->getOutputData(),
              QStringLiteral("Connecting To 10.1.1.1 ...") + QStringLiteral("$D$").repeated(40)
                  + QStringLiteral("Could not open a connection to host: Connect failed\n \n"));
    EXPECT_EQ(telnet.execute(&host, words("telnet server"), ctx)->getOutputData(), TelnetCommand::unknown);

    IpConfigCommand ipconfig;
    // No address is configured, so each label is printed with nothing after its colon.
    EXPECT_EQ(ipconfig.execute(&host, words("ipconfig"), ctx)->getOutputData(),
              QStringLiteral("\nWindows 2000 IP Configuration\n\nEthernet adapter Local Area Connection:\n \n"
                             "        Connection-specific DNS Suffix  . : \n"
                             "        IP Address. . . . . . . . . . . . : \n"
                             "        Subnet Mask . . . . . . . . . . . : \n"
                             "        Default Gateway . . . . . . . . . : \n \n"));
}

// Shows which settings stay with a session and which are kept on the device.
TEST_F(ExecCommandsTest, SwitchPingAndTerminalHistoryAreSessionMatters)
{
    auto& s2950 = add<Switch2950>();
    PingCommand ping;
    ModeContext user = session(ModeConstants::SWITCH_2950_USER_MODE);
    ModeContext privileged = session(ModeConstants::SWITCH_2950_PRIV_MODE);
    // A bare ping is incomplete in user mode but opens the question dialogue in privileged mode,
    // so the mode of the context decides.
    EXPECT_EQ(ping.execute(&s2950, words("ping"), user)->getOutputData(), QStringLiteral("% Incomplete command.\n"));
    EXPECT_TRUE(ping.execute(&s2950, words("ping"), privileged)->hasInputSequenceList());
    // A line typed anew while the other session waits at its prompt starts afresh.
    EXPECT_EQ(ping.execute(&s2950, words("ping"), user)->getOutputData(), QStringLiteral("% Incomplete command.\n"));

    for (const char* line : {"one", "two", "three"}) {
        user.addToHistory(QString::fromLatin1(line));
        privileged.addToHistory(QString::fromLatin1(line));
    }
    TerminalHistorySizeCommand history;
    // Only the context it was typed in is trimmed, from three lines to one. The other session on
    // the same switch keeps its three.
    history.execute(&s2950, words("terminal history size 1"), user);
    EXPECT_EQ(user.getCurrentHistorySize(), 1);
    EXPECT_EQ(privileged.getCurrentHistorySize(), 3);

    TelnetCommand telnet;
    EXPECT_EQ(telnet.execute(&s2950, words("telnet 10.9.9.9"), user)->getOutputData(),
              QStringLiteral("Trying 10.9.9.9 ...") + QStringLiteral("$D$").repeated(40) + QStringLiteral("\n")
                  + TelnetCommand::CONNECTION_TIMED_OUT);
    DisconnectCommand disconnect;
    // The failed telnet above has left no connection behind that could be closed.
    EXPECT_EQ(disconnect.execute(&s2950, words("disconnect"), user)->getOutputData(),
              QStringLiteral("% No current connection\n"));

    TerminalEditingCommand editing;
    // Unlike the history size, this flag is written to the running configuration of the switch, so
    // it is not tied to the session that typed it.
    editing.execute(&s2950, words("terminal no editing"), privileged);
    EXPECT_FALSE(s2950.getRunningConfig()->getBoolean(QString(Node::TERMINAL_EDITING)));
    editing.execute(&s2950, words("terminal editing"), privileged);
    EXPECT_TRUE(s2950.getRunningConfig()->getBoolean(QString(Node::TERMINAL_EDITING)));
}

// Follows the table size period by period to see the removed entries return.
TEST_F(ExecCommandsTest, ClearedDynamicMacEntriesComeBackOneEveryThreeSeconds)
{
    auto& s2950 = add<Switch2950>();
    ModeContext ctx = session(ModeConstants::SWITCH_2950_PRIV_MODE);
    auto& table = s2950.getRunningConfig()->getMacAddressTable();
    // Emptied first, so that the sizes below count only the four entries inserted here.
    table.clear();
    const QStringList macs{QStringLiteral("0001.0001.0001"), QStringLiteral("0002.0002.0002"),
                           QStringLiteral("0003.0003.0003"), QStringLiteral("0004.0004.0004")};
    // The first entry is static and the other three are dynamic; only the latter may be cleared.
    for (int i = 0; i < macs.size(); ++i)
        table.insert(macs.at(i), MacAddressTableEntry(MacAddress(macs.at(i)),
                                                      i == 0 ? MacAddressTableEntry::STATIC : MacAddressTableEntry::DYNAMIC,
                                                      QStringLiteral("F0/1")));
    ClearMacAddressTableCommand clear;
    // The word static alone is an incomplete command, and the exception comes before any entry is
    // touched.
    EXPECT_THROW(clear.execute(&s2950, words("clear mac-address-table static"), ctx), IncompleteCommandException);
    EXPECT_EQ(table.size(), 4);
    // A single d is accepted as short for dynamic.
    clear.execute(&s2950, words("clear mac-address-table d"), ctx);
    QList<int> sizes{static_cast<int>(table.size())};
    // Four periods for three entries: the size goes from 1 to 2, 3 and 4, and the extra period
    // shows that nothing is added once they are all back.
    for (int i = 0; i < 4; ++i) {
        clock_.advance(ClearMacAddressTableCommand::RESTORE_PERIOD_MS);
        sizes << static_cast<int>(table.size());
    }
    EXPECT_EQ(sizes, (QList<int>{1, 2, 3, 4, 4}));
}

}  // namespace
