/*
 * Runs consoles over a small simulated network and follows telnet sessions as they are opened,
 * stacked, suspended, resumed, refused and closed. Lines enter key by key through the view to the
 * controller of the device being shown. Telnet calls on a device raise events, and the Console,
 * registered as a listener, answers them by switching controllers, so it has to be registered
 * before a session is opened. A manual clock runs until idle after each key, which lets tests
 * compare the screen, device and session level at once. The remaining tests use single devices to
 * check controller choice, naming, resuming and the enable password.
 */
#include "console/Console.h"
#include "console/ConsoleController.h"
#include "console/ConsoleView.h"
#include "console/DeviceConsoleControllers.h"
#include "modes/ModeContext.h"
#include "modes/ModeFactory.h"
#include "commands/CommandRegistry.h"
#include "commands/DefaultPlexavianCommand.h"
#include "commands/ModeChangeCommands.h"
#include "network/device/Config.h"
#include "network/device/Password.h"
#include "util/Scheduler.h"
#include "network/testkit/TestNetwork.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;
using kvtest::ip;
using kvtest::TestDevice;

// The telnet command as far as sessions need it: "telnet ADDRESS" opens a
// session, a bare number resumes the open session of that number.
class SessionTelnetCommand : public DefaultPlexavianCommand {
public:
    // The same name under which SetUpTestSuite registers the maker.
    QString toString() const override { return QStringLiteral("com.plexavian.commands.TelnetCommand"); }
    std::unique_ptr<OutputData> execute(Node* node, const QStringList& args, ModeContext&) override
    {
        auto* device = dynamic_cast<TestDevice*>(node);
        if (args.size() == 1) {
            device->switchTelnetSession(args.first().toInt());
            return std::make_unique<OutputData>(QStringLiteral("[Resuming connection ") + args.first()
                                                + QStringLiteral(" ]\n"));
        }
        // A null session means that the connection was not made. On success the device has already
        // raised its event by the time the "Open" text is returned.
        if (!device->telnet(Address(args.at(1))))
            return std::make_unique<OutputData>(QStringLiteral("% Connection refused by remote host\n"));
        return std::make_unique<OutputData>(QStringLiteral("Trying ") + args.at(1) + QStringLiteral(" ... Open\n"));
    }
    using DefaultPlexavianCommand::execute;
};

// Routers and hosts on one switch, a console on the first device; lines are
// typed key by key as a user types them.
class ConsoleSessionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The built-in registry is shared by the whole process, so one registration serves every
        // test of the suite.
        CommandRegistry::builtIn().registerMaker(QStringLiteral("com.plexavian.commands.TelnetCommand"),
                                                 [] { return std::make_unique<SessionTelnetCommand>(); });
    }

    void SetUp() override
    {
        Scheduler::setInstance(&clock);
        // All three routers share one subnet on this switch, so they reach each other without any
        // routes.
        hub = &b.switch2950(8);
        r1 = &router("R1", "10.0.0.1", "F0/1");
        r2 = &router("R2", "10.0.0.2", "F0/2");
        r3 = &router("R3", "10.0.0.3", "F0/3");
    }

    void TearDown() override
    {
        // A test may end without having opened a console. An open one is unregistered before it is
        // destroyed, since the devices would otherwise keep a pointer to a dead listener.
        if (console)
            b.network().unregisterTelnetEventListenerFromAllDevices(console.get());
        console.reset();
        // Cleared last, so the clock is still in place while the console shuts down.
        Scheduler::setInstance(nullptr);
    }

    TestDevice& router(const char* name, const char* address, const char* hubPort)
    {
        TestDevice& r = b.router();
        b.address(r, "F0/0", address, "255.255.255.0");
        b.cable(r, "F0/0", *hub, hubPort);
        r.getRunningConfig()->put(QStringLiteral("HOSTNAME"), QString::fromLatin1(name));
        // Telnet sessions reach the prompt without a vty login.
        r.getRunningConfig()->putBoolean(QStringLiteral("LINE_VTY_LOGIN"), false);
        return r;
    }

    // Opens the console on the device and starts it with Return.
    void open(TestDevice& device)
    {
        // The other helpers work through v, so this choice directs all later typing and reading to
        // the right kind of view.
        v = device.isHost() ? &hostView : &routerView;
        console = std::make_unique<Console>(v, Console::createController(&device));
        // A session can be opened from any device the console has reached, for instance from R2 on
        // to R3, so listening on the first device alone would not do.
        b.network().registerTelnetEventListenerToAllDevices(console.get());
        v->reinitialize();
        // Only the router kind waits for Return before it shows a prompt; a host has its prompt at
        // once.
        if (!device.isHost())
            press(KeyEvent::VK_ENTER, QLatin1Char('\n'));
        clear();
    }

    // Leaves only the live prompt on the screen.
    void clear()
    {
        v->setText(v->getPromptText());
        v->moveToEndOfLastLine();
    }

    void press(int code, QChar ch, bool ctrl = false, bool shift = false)
    {
        for (auto kind : {KeyEvent::Kind::Pressed, KeyEvent::Kind::Typed, KeyEvent::Kind::Released}) {
            if (kind == KeyEvent::Kind::Typed && ch.isNull())
                continue;
            KeyEvent e{kind, kind == KeyEvent::Kind::Typed ? KeyEvent::VK_UNDEFINED : code, ch, ctrl, shift};
            v->processKeyEvent(e);
        }
        // Finishes the output this key caused before the next key is sent, so typed text does not
        // pile up behind paced output. The limit keeps a run that never goes idle from hanging the
        // test.
        clock.runUntilIdle(60000);
    }

    void type(const QString& line)
    {
        // The key code is the upper-case character, so 'e' is sent as the code of 'E' while the
        // typed event keeps the 'e'. An empty line sends Return alone.
        for (QChar c : line)
            press(c == QLatin1Char(' ') ? KeyEvent::VK_SPACE : c.toUpper().unicode(), c);
        press(KeyEvent::VK_ENTER, QLatin1Char('\n'));
    }

    void suspend()
    {
        // The escape sequence takes two keystrokes: Ctrl-Shift-6, then x.
        press('6', QChar(0x1E), true, true);
        press('X', QLatin1Char('x'));
    }

    Node* currentDevice() const { return console->getController()->getNode(); }
    // Level 0 with id -1 is the console's own session; each telnet hop adds one level.
    int level() const { return console->getControllerMap().getLevel(); }
    int id() const { return console->getControllerMap().getId(); }
    QString lastLine() const { return v->getLastLineOfText(); }

    ManualScheduler clock;
    kvtest::TestNetworkBuilder b;
    TestDevice* hub = nullptr;
    TestDevice* r1 = nullptr;
    TestDevice* r2 = nullptr;
    TestDevice* r3 = nullptr;
    HeadlessConsoleView routerView{ConsoleViewKind::Router};
    HeadlessConsoleView hostView{ConsoleViewKind::Host};
    HeadlessConsoleView* v = &routerView;
    std::unique_ptr<Console> console;
};

TEST_F(ConsoleSessionsTest, StacksTelnetSessionsAndExitsOneLevelAtATime)
{
    open(*r1);
    type(QStringLiteral("telnet 10.0.0.2"));
    EXPECT_EQ(currentDevice(), r2);
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(id(), 1);
    // The parent is the id of the session this one was opened from. R2 was reached from the
    // primary session, hence -1; R3, opened from session 1, has parent 1.
    EXPECT_EQ(console->getController()->getParent(), -1);
    EXPECT_TRUE(console->getController()->getModeContext().isTelnet());
    EXPECT_EQ(v->text(), QStringLiteral("R1>telnet 10.0.0.2\nTrying 10.0.0.2 ... Open\nR2>"));

    type(QStringLiteral("telnet 10.0.0.3"));
    EXPECT_EQ(currentDevice(), r3);
    EXPECT_EQ(level(), 2);
    EXPECT_EQ(console->getController()->getParent(), 1);
    EXPECT_EQ(console->getName(true), QStringLiteral("R3"));

    clear();
    // Exit goes back to the parent session on R2, not straight to R1, and both ends forget the
    // connection: R2 its session and R3 its user.
    type(QStringLiteral("exit"));
    EXPECT_EQ(v->text(), QStringLiteral("R3>exit\n\n[Connection to 10.0.0.3 closed by foreign host]\nR2>"));
    EXPECT_EQ(currentDevice(), r2);
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(r2->getTelnetSessions().getSize(), 0);
    EXPECT_EQ(r3->getTelnetUsers().getSize(), 0);

    type(QStringLiteral("exit"));
    EXPECT_EQ(currentDevice(), r1);
    EXPECT_EQ(level(), 0);
    EXPECT_EQ(id(), -1);
    EXPECT_EQ(lastLine(), QStringLiteral("R1>"));
    // The primary session is no telnet session: exit ends the console session.
    type(QStringLiteral("exit"));
    // The controller stays in place but is no longer initialized, as before the first Return.
    EXPECT_FALSE(console->getController()->isInitialized());
}

TEST_F(ConsoleSessionsTest, SuspendedSessionKeepsItsModeAndResumesOnAnEmptyLine)
{
    // The secret makes the enabled state worth checking: it took a password to reach, so a resumed
    // session must not have lost it.
    r2->getRunningConfig()->putPassword(QStringLiteral("ENABLE_SECRET"), Password(QStringLiteral("s3")));
    open(*r1);
    type(QStringLiteral("telnet 10.0.0.2"));
    type(QStringLiteral("enable"));
    type(QStringLiteral("s3"));
    ASSERT_EQ(lastLine(), QStringLiteral("R2#"));

    clear();
    suspend();
    EXPECT_EQ(v->text(), QStringLiteral("R2#\nR1>"));  // the X is swallowed
    EXPECT_EQ(currentDevice(), r1);
    // Suspending leaves the session open on R1, which is what the empty line needs later.
    EXPECT_EQ(r1->getTelnetSessions().getSize(), 1);

    // Not from configuration mode: there an empty line is only a new prompt.
    type(QStringLiteral("enable"));
    type(QStringLiteral("configure terminal"));
    clear();
    type(QString());
    EXPECT_EQ(v->text(), QStringLiteral("R1(config)#\nR1(config)#"));
    EXPECT_EQ(currentDevice(), r1);

    type(QStringLiteral("end"));
    clear();
    // In R1's privileged mode the empty line resumes the session. The screen goes directly to
    // "R2#" with no new login, because the suspended controller kept its mode context.
    type(QString());
    EXPECT_EQ(currentDevice(), r2);
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(v->text(), QStringLiteral("R1#\n[Resuming connection 1 ]\nR2#"));
    EXPECT_EQ(console->getController()->getModeContext().getModeType(), 104);
}

TEST_F(ConsoleSessionsTest, DisconnectDropsOnlyTheSuspendedSession)
{
    open(*r1);
    type(QStringLiteral("telnet 10.0.0.2"));
    // Back on R1, the second telnet starts at level 1 again instead of stacking on the first, so
    // the two sessions are siblings with ids 1 and 2.
    suspend();
    type(QStringLiteral("telnet 10.0.0.3"));
    suspend();
    ASSERT_NE(console->getControllerMap().getController(1, 1), nullptr);
    ASSERT_NE(console->getControllerMap().getController(1, 2), nullptr);

    // Called on the device itself; the console learns of it through the event and drops the
    // controller of session 1, while the screen stays with R1.
    r1->disconnectTelnetSession(1);
    EXPECT_EQ(console->getControllerMap().getController(1, 1), nullptr);
    EXPECT_NE(console->getControllerMap().getController(1, 2), nullptr);
    EXPECT_EQ(currentDevice(), r1);
    EXPECT_EQ(level(), 0);

    // The session left is the active one: an empty line goes back to it.
    type(QString());
    EXPECT_EQ(currentDevice(), r3);
    EXPECT_EQ(id(), 2);
}

TEST_F(ConsoleSessionsTest, VtyLineWithoutPasswordRefusesTheLogin)
{
    // SetUp switched the vty login off; without that setting a login is required again, and with
    // no password set it cannot succeed.
    r2->getRunningConfig()->remove(QStringLiteral("LINE_VTY_LOGIN"));
    open(*r1);
    type(QStringLiteral("telnet 10.0.0.2"));
    // The connection is reported open before the login is refused, so the close message follows
    // and R1 is left with no session.
    EXPECT_EQ(v->text(), QStringLiteral("R1>telnet 10.0.0.2\nTrying 10.0.0.2 ... Open\n\nPassword required, but none set\n"
                                          "\n[Connection to 10.0.0.2 closed by foreign host]\nR1>"));
    EXPECT_EQ(currentDevice(), r1);
    EXPECT_EQ(level(), 0);
    EXPECT_EQ(r1->getTelnetSessions().getSize(), 0);

    // With a password the banners and the login come first.
    r2->getRunningConfig()->putPassword(QStringLiteral("LINE_VTY_PASSWORD"), Password(QStringLiteral("vty")));
    r2->getRunningConfig()->put(QStringLiteral("BANNER_MOTD"), QStringLiteral("motd"));
    clear();
    type(QStringLiteral("telnet 10.0.0.2"));
    // The order is fixed: the banner, then the access heading, then the password question.
    EXPECT_EQ(v->text(), QStringLiteral("R1>telnet 10.0.0.2\nTrying 10.0.0.2 ... Open\nmotd\n\n"
                                          "User Access Verification\n\nPassword: "));
    // Typed in capitals against the password "vty": the comparison ignores case.
    type(QStringLiteral("VTY"));
    EXPECT_EQ(lastLine(), QStringLiteral("R2>"));
}

TEST_F(ConsoleSessionsTest, SessionsFromAHostConsoleCannotBeSuspended)
{
    TestDevice& h = b.host();
    b.address(h, "E0/0", "10.0.0.9", "255.255.255.0");
    b.cable(h, "E0/0", *hub, "F0/8");
    open(h);
    // The session is opened on the device directly, not by a typed command, so a key is still
    // needed before the console acts on it.
    ASSERT_NE(h.telnet(ip("10.0.0.2")), nullptr);
    press(KeyEvent::VK_ENTER, QLatin1Char('\n'));  // the rest of the keystroke starts the session
    ASSERT_EQ(currentDevice(), r2);

    // From a host the escape keys change nothing: the console stays on R2 at level 1.
    suspend();
    EXPECT_EQ(currentDevice(), r2);
    EXPECT_EQ(level(), 1);

    clear();
    type(QStringLiteral("exit"));
    // A host announces the end of a session in its own words and returns to its own prompt.
    EXPECT_EQ(v->text(), QStringLiteral("R2>exit\n\n\nConnection to host lost.\nC:\\>"));
    EXPECT_EQ(currentDevice(), &h);
}

TEST_F(ConsoleSessionsTest, IgnoresEventsOfOtherDevicesAndUnknownSessions)
{
    open(*r1);
    // Another console's session: not the device this console shows.
    ASSERT_NE(r2->telnet(ip("10.0.0.3")), nullptr);
    EXPECT_EQ(level(), 0);
    EXPECT_EQ(currentDevice(), r1);
    // A session this console never opened cannot take the v->
    console->switchSession(TelnetEvent(TelnetEvent::SWITCH, r1, r2, 7));
    EXPECT_EQ(level(), 0);
    // With no telnet session to leave, the exit event must keep R1, and the console and its view
    // must still agree on the controller.
    console->exit(TelnetEvent(TelnetEvent::EXIT, r1));
    EXPECT_EQ(currentDevice(), r1);
    EXPECT_EQ(v->getController(), console->getController());
}

TEST(ConsoleTest, PicksTheControllerByTheDeviceModel)
{
    struct Case {
        NodeModel model;
        const char* type;
        bool router, host, s1900, s2950, s3550, s4000;
    };
    // The 3550 and 4000 controllers are also 2950 controllers, so that column is true for three
    // models, but neither of the two is the other.
    const Case cases[] = {
        {NodeModel::Router2600, "2600 Router", true, false, false, false, false, false},
        {NodeModel::Host, "Host", false, true, false, false, false, false},
        {NodeModel::Switch1900, "1900 Switch", false, false, true, false, false, false},
        {NodeModel::Switch2950, "2950 Switch", false, false, false, true, false, false},
        {NodeModel::Switch3550, "3550 Switch", false, false, false, true, true, false},
        {NodeModel::Switch4000, "4000 Switch", false, false, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TestDevice device(c.model, QString::fromLatin1(c.type));
        auto controller = Console::createController(&device);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->getNode(), &device);
        EXPECT_EQ(dynamic_cast<RouterConsoleController*>(controller.get()) != nullptr, c.router);
        EXPECT_EQ(dynamic_cast<HostConsoleController*>(controller.get()) != nullptr, c.host);
        EXPECT_EQ(dynamic_cast<Switch1900ConsoleController*>(controller.get()) != nullptr, c.s1900);
        EXPECT_EQ(dynamic_cast<Switch2950ConsoleController*>(controller.get()) != nullptr, c.s2950);
        EXPECT_EQ(dynamic_cast<Switch3550ConsoleController*>(controller.get()) != nullptr, c.s3550);
        EXPECT_EQ(dynamic_cast<Switch4000ConsoleController*>(controller.get()) != nullptr, c.s4000);
    }
    kvtest::LogCapture::clear();
    // A model without a console gives null and a log message naming the device; a null device
    // gives null as well.
    TestDevice connector(NodeModel::Confluo, QStringLiteral("Confluo"));
    connector.setId(QStringLiteral("A"));
    EXPECT_EQ(Console::createController(&connector), nullptr);
    EXPECT_TRUE(kvtest::LogCapture::containsText(QStringLiteral("Unable to create controller for device Confluo A")));
    EXPECT_EQ(Console::createController(nullptr), nullptr);
}

TEST(ConsoleTest, NamesTheDeviceByHostNameUnlessBlank)
{
    HeadlessConsoleView view(ConsoleViewKind::Router);
    // The spaces around the type are trimmed before the id is added.
    TestDevice router(NodeModel::Router2600, QStringLiteral(" 2600 Router "));
    router.setId(QStringLiteral("B"));
    Console console(&view, Console::createController(&router));
    EXPECT_EQ(console.getName(), QStringLiteral("2600 Router B"));
    // A host name of spaces counts as none, so the name falls back to type and id.
    router.getRunningConfig()->put(QStringLiteral("HOSTNAME"), QStringLiteral("   "));
    EXPECT_EQ(console.getName(true), QStringLiteral("2600 Router B"));
    router.getRunningConfig()->put(QStringLiteral("HOSTNAME"), QStringLiteral("Edge"));
    EXPECT_EQ(console.getName(true), QStringLiteral("Edge"));
    // Passing false ignores the host name even when one is set, and toString() uses that form too.
    EXPECT_EQ(console.getName(false), QStringLiteral("2600 Router B"));
    EXPECT_TRUE(console.toString().startsWith(QStringLiteral("Console [ name=2600 Router B, controllerMap=")));
}

// The switch families resume from their own user and privileged modes, the
// 4000 too although its modes report the 3550's codes.
TEST(SwitchConsoleTest, ResumesTheActiveSessionFromTheExecModesOnly)
{
    struct Case {
        NodeModel model;
        const char* type;
    };
    const Case cases[] = {{NodeModel::Switch2950, "2950 Switch"},
                          {NodeModel::Switch3550, "3550 Switch"},
                          {NodeModel::Switch4000, "4000 Switch"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        TestDevice sw(c.model, QString::fromLatin1(c.type));
        TestDevice far(NodeModel::Router2600, QStringLiteral("2600 Router"));
        HeadlessConsoleView view(ConsoleViewKind::Switch2950);
        auto controller = Console::createController(&sw);
        controller->setConsoleView(&view);
        view.setController(controller.get());
        EXPECT_FALSE(controller->handleBlankCommandLine());  // no session open
        // Puts an open session on the device without any network between the two, enough for the
        // blank line to have something to resume.
        sw.startTelnetSession(ip("10.0.0.2"), ip("10.0.0.1"), &far);
        EXPECT_TRUE(controller->handleBlankCommandLine());
        controller->getModeContext().change(10);
        // The remainder drops the family digit, so 2204 and 3204 both give 204 and one check
        // serves all three switches.
        ASSERT_EQ(controller->getModeContext().getModeType() % 1000, 204);
        EXPECT_TRUE(controller->handleBlankCommandLine());
        controller->getModeContext().change(70);
        ASSERT_EQ(controller->getModeContext().getModeType() % 1000, 208);
        // In configuration mode the blank line is not taken as a resume, though the session is
        // still open.
        EXPECT_FALSE(controller->handleBlankCommandLine());
    }
}

TEST(EnableCommandTest, TheDeviceModelDecidesWhichPasswordGuardsPrivilegedMode)
{
    struct Case {
        NodeModel model;
        int startMode;
        bool asks;
    };
    // All four devices hold the same secret, yet the 4000 does not ask for it. Its mode reports
    // the 3550's code, so the mode cannot be what decides; the answer has to come from the node's
    // model.
    const Case cases[] = {
        {NodeModel::Switch3550, 3202, true},
        {NodeModel::Switch4000, 4202, false},
        {NodeModel::Switch2950, 2202, true},
        {NodeModel::Router2600, 102, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.startMode);
        TestDevice device(c.model, QStringLiteral("device"));
        device.getRunningConfig()->putPassword(QStringLiteral("ENABLE_SECRET"), Password(QStringLiteral("x")));
        ModeContext context(ModeFactory::getInstance().getMode(c.startMode));
        EnableCommand enable;
        auto out = enable.execute(&device, {QStringLiteral("enable")}, context);
        ASSERT_NE(out, nullptr);
        // Where a password is needed the command returns a question and leaves the mode alone;
        // otherwise it changes the mode itself.
        EXPECT_EQ(out->hasInputSequenceList(), c.asks);
        EXPECT_EQ(context.getModeType() % 1000 == 204, !c.asks);
    }
}

TEST_F(ConsoleSessionsTest, EveryCommandStartsWithAnEmptyTroubleshootingList)
{
    open(*r1);
    // Planted before the command runs, so an empty list afterwards shows that running a command
    // clears what earlier ones left.
    b.network().addSleuthixMessage(QStringLiteral("stale"));
    type(QStringLiteral("enable"));
    EXPECT_TRUE(b.network().getSleuthixMessages().isEmpty());
    // A rejected line runs no command and leaves the list alone.
    b.network().addSleuthixMessage(QStringLiteral("kept"));
    type(QStringLiteral("show xyzzy"));
    EXPECT_EQ(b.network().getSleuthixMessages(), QStringList{QStringLiteral("kept")});
}

}  // namespace
