// The switch and host consoles through the view a user types into: the 1900's
// menu and its K choice, the host prompt, and the refusal of a mode that the
// running edition has no grammar for.

#include "console/Console.h"
#include "console/ConsoleController.h"
#include "console/ConsoleView.h"
#include "commands/CommandRegistry.h"
#include "commands/DefaultPlexavianCommand.h"
#include "modes/ModeConstants.h"
#include "modes/ModeContext.h"
#include "network/testkit/TestNetwork.h"
#include "util/Resources.h"
#include "util/Scheduler.h"
#include "util/SystemProperties.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;
using kvtest::TestDevice;

// The VLAN command as far as the mode change goes: it enters VLAN configuration.
class EnterVlanCommand : public DefaultPlexavianCommand {
public:
    // The same string is the name enterVlan registers the maker under.
    QString toString() const override { return QStringLiteral("com.plexavian.commands.VlanCommand"); }
    std::unique_ptr<OutputData> execute(Node*, const QStringList& args, ModeContext& context) override
    {
        // The constant names the change and not the resulting mode: the same call ends in the 2950
        // mode on a 2950 and in the 3550 mode on a 3550.
        context.change(ModeConstants::MODE_CHANGE_CONFIG_VLAN);
        // QStringList::value gives an empty string when there is no second argument, so a short
        // list does no harm.
        context.setModeData(args.value(1));
        // With empty output, the screen shows just the echoed line and the new prompt, which the
        // exact comparison in the Altum test relies on.
        return std::make_unique<OutputData>(QString());
    }
    using DefaultPlexavianCommand::execute;
};

// Holds one device with its view and console on a manual clock, and hands out the printed text
// piece by piece. The declaration order matters: members are destroyed in reverse, so the console
// goes before the view and device whose addresses it was given, and the clock goes last.
class Screen {
public:
    Screen(NodeModel model, const char* type, ConsoleViewKind kind) : device_(model, QString::fromLatin1(type)), view_(kind)
    {
        // Installed before the controller is created, so that timed work of the console lands on
        // this clock.
        Scheduler::setInstance(&clock_);
        console_ = std::make_unique<Console>(&view_, Console::createController(&device_));
        // A host console starts as soon as it has its controller.
        if (kind != ConsoleViewKind::Host)
            view_.reinitialize();
    }
    // Runs before the members are destroyed, so the global pointer is gone before the clock it
    // refers to.
    ~Screen() { Scheduler::setInstance(nullptr); }

    void press(int code, QChar ch)
    {
        // One key press becomes up to three events in keyboard order; the typed one carries the
        // character and no key code.
        for (auto kind : {KeyEvent::Kind::Pressed, KeyEvent::Kind::Typed, KeyEvent::Kind::Released}) {
            // A key without a character, such as an arrow, has nothing to type.
            if (kind == KeyEvent::Kind::Typed && ch.isNull())
                continue;
            KeyEvent e{kind, kind == KeyEvent::Kind::Typed ? KeyEvent::VK_UNDEFINED : code, ch, false, false};
            view_.processKeyEvent(e);
        }
        // Lets the printing that the key started run out, so that take() sees finished output and
        // the next key meets a waiting console.
        clock_.runUntilIdle(60000);
    }
    void type(const QString& line)
    {
        // Letters are sent with the code of their capital: 'e' goes out as 69 with the character
        // 'e', while '/' keeps its own 47.
        for (QChar c : line)
            press(c == QLatin1Char(' ') ? KeyEvent::VK_SPACE : c.toUpper().unicode(), c);
        press(KeyEvent::VK_ENTER, QLatin1Char('\n'));
    }
    // The text printed since the last call.
    QString take()
    {
        // Works by length: with 100 characters seen and 120 on the screen, it returns the last 20
        // and remembers 120. This holds as long as the text only grows between calls; with nothing
        // new, mid() gives an empty string.
        const QString all = view_.text();
        const QString fresh = all.mid(seen_);
        seen_ = static_cast<int>(all.size());
        return fresh;
    }
    int modeType() const { return console_->getController()->getModeContext().getModeType(); }

private:
    ManualScheduler clock_;
    TestDevice device_;
    HeadlessConsoleView view_;
    std::unique_ptr<Console> console_;
    int seen_ = 0;
};

}  // namespace

TEST(Switch1900ConsoleTest, TheMenuWaitsForKThenTheCommandLineReachesTheModes)
{
    // Each test sets the edition itself, before its console is built, so that it does not depend
    // on which test ran earlier.
    SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("brevo"));
    Screen s(NodeModel::Switch1900, "1900 Switch", ConsoleViewKind::Switch1900);
    const QString start = s.take();
    EXPECT_TRUE(start.endsWith(QStringLiteral("     [M] Menus\n     [K] Command Line\n\nEnter Selection:")));
    // The screen is the six bundle texts joined, the same for every 1900 console of a run.
    QString joined;
    // The bundle keys are numbered from 1 to 6, and the order of joining is the order on the
    // screen.
    for (int i = 1; i <= 6; ++i)
        joined += Resources::getInstance().get(QStringLiteral("consoleSwitchStartup") + QString::number(i));
    EXPECT_EQ(start, joined);
    EXPECT_TRUE(start.startsWith(QStringLiteral("\nCatalyst 1900 Management Console\nCopyright (c) 1993-1999\n"
                                                "All rights reserved.\nEnterprise Edition Software\n")));
    EXPECT_EQ(consoleInitMessage(ConsoleViewKind::Switch1900, nullptr), start);
    // Neither M nor Enter may print anything here; the start screen goes on waiting for K.
    s.press('M', QLatin1Char('m'));
    s.press(KeyEvent::VK_ENTER, QLatin1Char('\n'));
    EXPECT_EQ(s.take(), QString());
    s.press('K', QLatin1Char('k'));
    EXPECT_EQ(s.take(), QStringLiteral("\n\n\n      CLI session with the switch is open.\n"
                                       "      To end the CLI session, enter [Exit].\n\n>"));
    EXPECT_EQ(s.modeType(), ModeConstants::SWITCH_1900_USER_MODE);
    // Line by line: what is typed, what follows it on the screen, the mode after it.
    struct Step {
        // The expected text begins with the echo of the typed line and ends with the next prompt,
        // since take() returns both.
        const char* line;
        const char* screen;
        int mode;
    };
    // The steps form one session, each starting in the mode the one before left: the first "exit"
    // goes from 216 to 208, the second from 208 to 204. So a step can't be moved or removed
    // without checking those after it.
    const Step steps[] = {
        {"e", "e\n% Ambiguous command: \"e\"\n>", 202},
        {"enable", "enable\n#", 204},
        {"menu", "menu\n ^\n% Invalid input detected at '^' marker.\n#", 204},
        {"configure terminal", "configure terminal\nEnter configuration commands, one per line.  End with CNTL/Z\n(config)#",
         208},
        {"en", "en\n% Incomplete command.\n(config)#", 208},
        {"interface e0/5", "interface e0/5\n(config-if)#", 216},
        {"exit", "exit\n(config)#", 208},
        {"exit", "exit\n#", 204},
        {"disable", "disable\n>", 202},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.line);
        s.type(QString::fromLatin1(step.line));
        EXPECT_EQ(s.take(), QString::fromLatin1(step.screen));
        EXPECT_EQ(s.modeType(), step.mode);
    }
}

TEST(HostConsoleTest, ThePromptAnswersEveryLineItCannotRunAsACommandPrompt)
{
    SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("brevo"));
    Screen s(NodeModel::Host, "Host", ConsoleViewKind::Host);
    // The prompt is there although the constructor skipped reinitialize() for a host.
    EXPECT_TRUE(s.take().endsWith(QStringLiteral("C:\\>")));
    EXPECT_EQ(s.modeType(), ModeConstants::HOST_MODE);
    // The second line has an argument, which shows that the refusal quotes the whole line and not
    // just its first word.
    for (const char* line : {"ipconfig", "pin 10.0.0.1"}) {
        SCOPED_TRACE(line);
        s.type(QString::fromLatin1(line));
        EXPECT_EQ(s.take(), QString::fromLatin1(line) + QStringLiteral("\n'") + QString::fromLatin1(line)
                                + QStringLiteral("' is not recognized as an internal or external command,\n"
                                                 "operable program or batch file.\n\nC:\\>"));
    }
}

namespace {

// On a 2950 or 3550 console in global configuration, "vlan 10" with the
// stand-in VLAN command; returns what it printed.
QString enterVlan(NodeModel model, const char* type, int* mode)
{
    CommandRegistry::builtIn().registerMaker(QStringLiteral("com.plexavian.commands.VlanCommand"),
                                             [] { return std::make_unique<EnterVlanCommand>(); });
    // The 3550 is shown in the 2950 kind of view too; only the device model differs.
    Screen s(model, type, ConsoleViewKind::Switch2950);
    // Enter leaves the start screen, so that "enable" is typed at a prompt.
    s.press(KeyEvent::VK_ENTER, QLatin1Char('\n'));
    s.type(QStringLiteral("enable"));
    s.type(QStringLiteral("configure terminal"));
    // Throws away the output so far, so that the returned text starts with the echo of "vlan 10".
    s.take();
    s.type(QStringLiteral("vlan 10"));
    *mode = s.modeType();
    return s.take();
}

}  // namespace

TEST(SwitchConsoleTest, AltumEntersThe2950VlanConfigurationMode)
{
    SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("altum"));
    int mode = 0;
    // The 2950 text is compared in full, the 3550 text below only by its closing prompt.
    EXPECT_EQ(enterVlan(NodeModel::Switch2950, "2950 Switch", &mode), QStringLiteral("vlan 10\n(config-vlan)#"));
    EXPECT_EQ(mode, ModeConstants::SWITCH_2950_CONFIG_VLAN_MODE);
    EXPECT_TRUE(enterVlan(NodeModel::Switch3550, "3550 Switch", &mode).endsWith(QStringLiteral("(config-vlan)#")));
    EXPECT_EQ(mode, ModeConstants::SWITCH_3550_CONFIG_VLAN_MODE);
}

TEST(SwitchConsoleTest, BrevoEntersThe2950VlanConfigurationMode)
{
    SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("brevo"));
    int mode = 0;
    EXPECT_TRUE(enterVlan(NodeModel::Switch2950, "2950 Switch", &mode).endsWith(QStringLiteral("(config-vlan)#")));
    EXPECT_EQ(mode, ModeConstants::SWITCH_2950_CONFIG_VLAN_MODE);
}
