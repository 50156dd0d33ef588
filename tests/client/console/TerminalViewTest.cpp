/*
 * Checks the terminal widget mostly by comparison: the same keys go to a widget and to a headless
 * console, each on its own device, and the two transcripts must be equal. A scope object installs
 * a manual clock, a rig joins device, view and console, and two typing helpers turn one compact
 * key string into Qt events or console key events. Other tests cover what the headless view does
 * not have: caret, colours, scrolling, fonts and repainting. In many tests toPlainText() is
 * compared with text(), as the document on screen must stay equal to the text the console works
 * on.
 */
#include "ClientTestKit.h"
#include "client/console/TerminalView.h"

#include "console/Console.h"
#include "network/addr/Address.h"
#include "network/device/Config.h"
#include "network/device/Password.h"
#include "network/port/NodeInterface.h"
#include "network/port/NodePorts.h"
#include "console/ConsoleController.h"
#include "network/Network.h"
#include "network/device/Host.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QTest>

namespace {

using namespace kv;

// Installs a manual clock for as long as it lives. Declare it before the rigs of a test, so that
// it is destroyed after them and their consoles never outlast the clock.
struct SchedulerScope {
    ManualScheduler scheduler;
    SchedulerScope() { Scheduler::setInstance(&scheduler); }
    ~SchedulerScope() { Scheduler::setInstance(nullptr); }
    // A user waits until the console has printed.
    void settle(ConsoleController* c)
    {
        // Accepts a null controller and gives up after 400 steps, so a timer that keeps running
        // can't hang the test.
        for (int i = 0; i < 400 && c && c->isTimerActive(); ++i)
            scheduler.advance(ConsoleController::DELAY_MS);
    }
};

// One device in its own network with a console on the given view.
struct Rig {
    // Member order matters: device is set from network.add(), so the network must be built first,
    // and destruction runs the other way, from console to view to network. The network owns the
    // device.
    Network network;
    Node* device;
    std::unique_ptr<ConsoleView> view;
    std::unique_ptr<Console> console;

    Rig(std::unique_ptr<Node> d, std::unique_ptr<ConsoleView> v) : device(network.add(std::move(d))), view(std::move(v))
    {
        // The cast also accepts types derived from Switch2950. The tree is built before the
        // console starts, so commands find it ready.
        if (auto* family = dynamic_cast<Switch2950*>(device))
            family->buildSpanningTree();
        // A host view shows its banner from construction on, as the terminal widget does.
        if (device->isHost() && dynamic_cast<HeadlessConsoleView*>(view.get()))
            view->reinitialize();
        // The console gets the view as a plain pointer. For a router or switch the start text is
        // written after this line, with the console attached; a host's banner is already there by
        // now.
        console = std::make_unique<Console>(view.get(), Console::createController(device));
        if (!device->isHost())
            view->reinitialize();
    }
    // Ends the console while its view and device still exist, whatever order the members are
    // declared in.
    ~Rig() { console.reset(); }
};

// Keys in a compact form: "\n" Return, "\t" Tab, "^X" Ctrl-X, "%" Ctrl-Shift-6,
// "<" Up, other characters as typed.
// Without `wait` the keys follow each other at once, as a user types on while
// the console still prints.
void typeOnWidget(TerminalView& w, const QString& keys, SchedulerScope& s, bool wait = true)
{
    // Runs by index because "^" takes the next character too: "^U" is Key_A plus 'U' - 'A', 20,
    // which is Key_U. A capital letter must therefore follow every "^" in a key string.
    for (int i = 0; i < keys.size(); ++i) {
        const QChar c = keys.at(i);
        if (c == QLatin1Char('\n'))
            QTest::keyClick(&w, Qt::Key_Return);
        else if (c == QLatin1Char('\t'))
            QTest::keyClick(&w, Qt::Key_Tab);
        else if (c == QLatin1Char('%'))
            QTest::keyClick(&w, Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
        else if (c == QLatin1Char('<'))
            QTest::keyClick(&w, Qt::Key_Up);
        else if (c == QLatin1Char('^'))
            QTest::keyClick(&w, Qt::Key(Qt::Key_A + keys.at(++i).unicode() - 'A'), Qt::ControlModifier);
        else if (c == QLatin1Char(' '))
            QTest::keyClick(&w, Qt::Key_Space, Qt::NoModifier);
        else
            QTest::keyClick(&w, c.toLatin1());
        // The controller is asked for again after each key, so the wait applies to the one the
        // view has at that moment.
        if (wait)
            s.settle(w.getController());
    }
}

// The same keys as the scenario runner sends them to a headless view.
void typeHeadless(ConsoleView& v, const QString& keys, SchedulerScope& s, bool wait = true)
{
    // Sends one keystroke as press, typed character and release. A key without a character, such
    // as Up, skips the middle event, and the typed event carries no key code, so a handler has to
    // tell the two kinds apart.
    auto press = [&](int code, QChar ch, bool ctrl = false, bool shift = false) {
        KeyEvent p{KeyEvent::Kind::Pressed, code, ch, ctrl, shift, false};
        v.processKeyEvent(p);
        if (!ch.isNull()) {
            KeyEvent t{KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, ch, ctrl, shift, false};
            v.processKeyEvent(t);
        }
        KeyEvent r{KeyEvent::Kind::Released, code, ch, ctrl, shift, false};
        v.processKeyEvent(r);
    };
    // A letter or digit goes with its own code, letters as capitals: 'a' is sent as 65 with the
    // character 'a'. Punctuation is sent without a code, because some of those characters have the
    // same numbers as the arrow keys.
    for (int i = 0; i < keys.size(); ++i) {
        const QChar c = keys.at(i);
        if (c == QLatin1Char('\n'))
            press(KeyEvent::VK_ENTER, QLatin1Char('\n'));
        else if (c == QLatin1Char('\t'))
            press(KeyEvent::VK_TAB, c);
        else if (c == QLatin1Char('%'))
            press('6', QChar(0x1E), true, true);
        else if (c == QLatin1Char('<'))
            press(KeyEvent::VK_UP, QChar());
        else if (c == QLatin1Char('^')) {
            // Turns a capital letter into its control character: 'U' is 85 and '@' is 64, so ^U
            // arrives as character 21, together with the code of the letter itself.
            const QChar letter = keys.at(++i);
            press(letter.unicode(), QChar(letter.unicode() - '@'), true);
        } else if (c == QLatin1Char(' '))
            press(KeyEvent::VK_SPACE, c);
        else
            press(c.isLetterOrNumber() ? c.toUpper().unicode() : KeyEvent::VK_UNDEFINED, c);
        if (wait)
            s.settle(v.getController());
    }
}

// A function instead of a lambda or an object, so that make<Router2600> fits the plain function
// pointer in KeyCase. Each call builds a new device.
template <typename D>
std::unique_ptr<Node> make() { return std::make_unique<D>(); }

// Sets the password in the running configuration before a console is opened, so the enable command
// asks for it. The key case types a wrong one first and then this one.
std::unique_ptr<Node> routerWithEnablePassword()
{
    auto r = std::make_unique<Router2600>();
    r->getRunningConfig()->putPassword(Node::ENABLE_PASSWORD, Password(QStringLiteral("s3cret")));
    return r;
}

// One row of the comparison. The name is added to a failure message so that the row can be found.
struct KeyCase {
    const char* name;
    // Makes the device instead of holding one, because every row needs two that share no state,
    // one for the widget and one for the headless console.
    std::unique_ptr<Node> (*device)();
    ConsoleViewKind kind;
    const char* keys;
};

// The widget answers every key exactly as the headless console does.
TEST(TerminalViewTest, AnswersKeysAsTheHeadlessConsole)
{
    // Most router rows begin with a Return that leaves the start screen. "?" acts at once without
    // Return, so in "? q" the blank pages on and q ends the listing. In the Ctrl-U row "show" is
    // wiped, "ena" becomes "xena" after Ctrl-A and "xenable" after Ctrl-E, so a caret in the wrong
    // place changes the echoed command.
    const KeyCase cases[] = {
        {"typing before Return is not shown", make<Router2600>, ConsoleViewKind::Router, "abc\n"},
        {"Return and a command", make<Router2600>, ConsoleViewKind::Router, "\nenable\n"},
        {"blank Return shows a new prompt", make<Router2600>, ConsoleViewKind::Router, "\n\n\n"},
        {"help lists after ?", make<Router2600>, ConsoleViewKind::Router, "\nen?"},
        {"help on an empty line", make<Router2600>, ConsoleViewKind::Router, "\n?"},
        {"Tab completes", make<Router2600>, ConsoleViewKind::Router, "\nena\t\n"},
        {"error caret", make<Router2600>, ConsoleViewKind::Router, "\nenable\nshow runx\n"},
        {"--More-- pages with Space, ends with another key", make<Router2600>, ConsoleViewKind::Router,
         "\nenable\n? q"},
        {"--More-- one line with Return", make<Router2600>, ConsoleViewKind::Router,
         "\nenable\n?\n\n"},
        {"history with Up and Ctrl-P", make<Router2600>, ConsoleViewKind::Router, "\nenable\n<^P"},
        {"Ctrl-U blanks the line, Ctrl-A and Ctrl-E move", make<Router2600>, ConsoleViewKind::Router,
         "\nshow^Uena^Ax^Eble\n"},
        {"Ctrl-Z leaves configuration", make<Router2600>, ConsoleViewKind::Router, "\nen\nconf t\nhostname R9\n^Z"},
        {"Ctrl-Shift-6 X outside a session", make<Router2600>, ConsoleViewKind::Router, "\n%x%y\n"},
        {"hidden enable password, wrong then right", routerWithEnablePassword, ConsoleViewKind::Router,
         "\nenable\nnope\nenable\ns3cret\n"},
        {"2950 switch", make<Switch2950>, ConsoleViewKind::Switch2950, "\nenable\nshow ?"},
        {"1900 switch start menu", make<Switch1900>, ConsoleViewKind::Switch1900, "k\nen\n"},
        {"host starts without Return", make<Host>, ConsoleViewKind::Host, "ipconfig\n"},
    };
    for (const KeyCase& kc : cases) {
        // A new clock for each row, so no timer of an earlier row can fire in this one. Both rigs
        // share it.
        SchedulerScope s;
        Rig widget(kc.device(), std::make_unique<TerminalView>(kc.kind));
        Rig headless(kc.device(), std::make_unique<HeadlessConsoleView>(kc.kind));
        typeOnWidget(*static_cast<TerminalView*>(widget.view.get()), QString::fromLatin1(kc.keys), s);
        typeHeadless(*headless.view, QString::fromLatin1(kc.keys), s);
        // Compared as std::string so that a failure prints readable text with its line breaks.
        EXPECT_EQ(widget.view->text().toStdString(), headless.view->text().toStdString()) << kc.name;
        EXPECT_EQ(static_cast<TerminalView*>(widget.view.get())->toPlainText(), widget.view->text()) << kc.name;
        // The password is typed in one row but must not be echoed in any; the check costs the
        // other rows nothing.
        EXPECT_FALSE(widget.view->text().contains(QStringLiteral("s3cret"))) << kc.name;
    }
}

// Keys typed while the status lines of no shutdown print are kept and run in
// order once they end, in the window as in the headless console.
TEST(TerminalViewTest, KeysTypedDuringPacedOutputRunWhenItEndsAsTheHeadlessConsole)
{
    SchedulerScope s;
    Rig widget(make<Router2600>(), std::make_unique<TerminalView>(ConsoleViewKind::Router));
    Rig headless(make<Router2600>(), std::make_unique<HeadlessConsoleView>(ConsoleViewKind::Router));
    auto* w = static_cast<TerminalView*>(widget.view.get());
    // Run with waiting, so both consoles stand at the interface prompt with nothing left to print.
    const QString setup = QStringLiteral("\nenable\nconfigure terminal\ninterface fastethernet0/0\n");
    const QString ahead = QStringLiteral("no shutdown\ninterface serial 0/0\nip address 10.0.0.1 255.255.255.0\n");
    typeOnWidget(*w, setup, s);
    typeHeadless(*headless.view, setup, s);
    // Without waiting, the clock stands still between keys: "no shutdown" has started its paced
    // output and the next two lines arrive in the middle of it.
    typeOnWidget(*w, ahead, s, false);
    typeHeadless(*headless.view, ahead, s, false);
    // If no output were pending here, the keys would not have been typed ahead and the comparison
    // would prove nothing.
    ASSERT_TRUE(w->getController()->isTimerActive());
    // The clock is common, so this also moves the headless console on; the second call finishes
    // whatever that one still has to print.
    s.settle(w->getController());
    s.settle(headless.view->getController());
    EXPECT_EQ(w->text().toStdString(), headless.view->text().toStdString());
    EXPECT_EQ(w->toPlainText(), w->text());
    EXPECT_TRUE(w->text().endsWith(QStringLiteral("Router(config-if)#interface serial 0/0\n"
                                                  "Router(config-if)#ip address 10.0.0.1 255.255.255.0\n"
                                                  "Router(config-if)#")));
    // The address must be on S0/0 and not on F0/0. Had the kept lines been lost or run in the
    // wrong order, "ip address" would have met F0/0, the interface chosen in the setup.
    for (Rig* rig : {&widget, &headless}) {
        const auto& ip = rig->device->getRunningPorts()->getInterface(QStringLiteral("S0/0"))->getIPConfig();
        ASSERT_TRUE(ip.getIPAddress());
        EXPECT_EQ(ip.getIPAddress()->toString(), QStringLiteral("10.0.0.1"));
        const auto& before = rig->device->getRunningPorts()->getInterface(QStringLiteral("F0/0"))->getIPConfig();
        EXPECT_FALSE(before.getIPAddress());
    }
}

// The widget keeps the same scroll-back as the headless view: the oldest
// lines go, the document stays the text the console reads, typing goes on.
TEST(TerminalViewTest, KeepsABoundedScrollBackAsTheHeadlessConsole)
{
    SchedulerScope s;
    Rig widget(make<Router2600>(), std::make_unique<TerminalView>(ConsoleViewKind::Router));
    Rig headless(make<Router2600>(), std::make_unique<HeadlessConsoleView>(ConsoleViewKind::Router));
    auto* w = static_cast<TerminalView*>(widget.view.get());
    EXPECT_EQ(w->scrollBackLines(), ConsoleView::SCROLL_BACK_LINES);
    // Both views get their keys through processKeyEvent() this time, since the subject is trimming
    // and not the translation of Qt keys.
    for (Rig* rig : {&widget, &headless}) {
        // A small limit makes 2000 added lines overrun it about ten times.
        rig->view->setScrollBackLines(200);
        // Leaves a command half typed before the flood of lines. Trimming must keep the place
        // where it is edited, so that "ble" still completes "disable".
        typeHeadless(*rig->view, QStringLiteral("\nenable\ndisa"), s);
        for (int i = 0; i < 2000; ++i)
            rig->view->appendAsynchronous(QStringLiteral("\ndebug line %1").arg(i));
        typeHeadless(*rig->view, QStringLiteral("ble\n"), s);
    }
    EXPECT_EQ(w->text().toStdString(), headless.view->text().toStdString());
    EXPECT_EQ(w->toPlainText(), w->text());
    // A document has one block more than it has line breaks, hence the 1. The 20 lets the
    // transcript run a little over its limit.
    EXPECT_LE(w->document()->blockCount(), 200 + 20 + 1);
    // With at most 221 blocks left, the oldest kept line is far beyond number 1000.
    EXPECT_FALSE(w->text().contains(QStringLiteral("debug line 1000\n")));
    // The unfinished command was carried along below the last debug line and then ran as a whole.
    EXPECT_TRUE(w->text().endsWith(QStringLiteral("debug line 1999\nRouter#disable\nRouter>")));
}

// The built-in network with addresses, a console on its
// host that follows the telnet sessions as the window's current console does.
struct TelnetRig {
    // As in the other rig, the declaration order destroys the console before the view and the view
    // before the network.
    std::unique_ptr<Network> network = kvtest::makeSmallLab();
    std::unique_ptr<ConsoleView> view;
    std::unique_ptr<Console> console;

    TelnetRig(std::unique_ptr<ConsoleView> v, ManualScheduler& scheduler) : view(std::move(v))
    {
        Node* router = network->getNodes().at(0);
        Node* host = network->getNodes().at(2);
        NodeInterface* r = router->getRunningPorts()->getInterface(QStringLiteral("F0/0"));
        r->getIPConfig().setIPAddress(Address(QStringLiteral("10.0.0.1")), Address(QStringLiteral("255.255.255.0")));
        r->setShutdown(false);
        NodeInterface* h = host->getRunningPorts()->getInterface(QStringLiteral("E0/0"));
        h->getIPConfig().setIPAddress(Address(QStringLiteral("10.0.0.10")), Address(QStringLiteral("255.255.255.0")));
        h->getIPConfig().setDefaultGateway(Address(QStringLiteral("10.0.0.1")));
        h->setShutdown(false);
        // Done before the console exists. Telnet at once would fail, as the switch between the two
        // would not pass traffic yet.
        scheduler.advance(120000);  // the switch's ports reach forwarding
        view->reinitialize();
        console = std::make_unique<Console>(view.get(), Console::createController(host));
        // Registers the console for telnet events on every device, as the session starts on the
        // host and goes on at the router.
        network->registerTelnetEventListenerToAllDevices(console.get());
    }
    ~TelnetRig()
    {
        // The listener is taken off before the console it points to is destroyed; an event in
        // between would reach a dead object.
        network->unregisterTelnetEventListenerFromAllDevices(nullptr);
        console.reset();
    }
};

TEST(TerminalViewTest, TelnetAndCtrlShift6XAsTheHeadlessConsole)
{
    SchedulerScope s;
    // Building the second rig moves the shared clock another 120 seconds, for the first network
    // too. That passes before any key is typed.
    TelnetRig widget(std::make_unique<TerminalView>(ConsoleViewKind::Host), s.scheduler);
    TelnetRig headless(std::make_unique<HeadlessConsoleView>(ConsoleViewKind::Host), s.scheduler);
    // Opens a session, runs a command in it, then uses "%x", the prefix with x, to leave it. The
    // last "%" is followed by Return instead of x, so the prefix is also tested with a key that
    // does not complete it.
    const QString keys = QStringLiteral("telnet 10.0.0.1\nenable\n%x\n%\n");
    typeOnWidget(*static_cast<TerminalView*>(widget.view.get()), keys, s);
    typeHeadless(*headless.view, keys, s);
    EXPECT_EQ(widget.view->text().toStdString(), headless.view->text().toStdString());
    // Two consoles that both failed to start telnet would also be equal, so this makes sure that a
    // connection was tried.
    EXPECT_TRUE(widget.view->text().contains(QStringLiteral("Connecting To 10.0.0.1")));
}

TEST(TerminalViewTest, StartTextsCaretAndColoursPerDevice)
{
    SchedulerScope s;
    Rig router(make<Router2600>(), std::make_unique<TerminalView>(ConsoleViewKind::Router));
    auto* rv = static_cast<TerminalView*>(router.view.get());
    EXPECT_EQ(rv->text(),
              QStringLiteral("\n\n\n\nRouter Con0 is now available\n\n\n\nPress RETURN to get started!\n\n\n\n"));
    // The router's start screen waits for Return and takes no text, whereas the host below can be
    // typed into from the beginning.
    EXPECT_FALSE(rv->isEditable());
    EXPECT_EQ(rv->getInitialSize(), QSize(700, 500));
    EXPECT_EQ(rv->getVerticalScrollBarPolicy(), 20);
    EXPECT_EQ(rv->getHorizontalScrollBarPolicy(), 30);

    // The 1900 opens with a menu instead of a prompt, so its start text ends in the question for a
    // choice.
    Rig sw(make<Switch1900>(), std::make_unique<TerminalView>(ConsoleViewKind::Switch1900));
    EXPECT_TRUE(sw.view->text().endsWith(QStringLiteral("Enter Selection:")));

    Rig host(make<Host>(), std::make_unique<TerminalView>(ConsoleViewKind::Host));
    auto* hv = static_cast<TerminalView*>(host.view.get());
    EXPECT_TRUE(hv->isEditable());
    EXPECT_EQ(hv->text(), QStringLiteral("Microsoft Windows 2000 [Version 5.00.2195]\n(C) Copyright 1985-1999.\n\nC:\\>"));
    // The host window is set apart by white text on black; the caret test relies on this contrast
    // to find the caret.
    EXPECT_EQ(hv->palette().color(QPalette::Base), QColor(Qt::black));
    EXPECT_EQ(hv->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(hv->getInitialSize(), QSize(450, 350));
}

TEST(TerminalViewTest, CaretBlinksAndShowsAgainWhenMoved)
{
    SchedulerScope s;
    Rig host(make<Host>(), std::make_unique<TerminalView>(ConsoleViewKind::Host));
    auto* v = static_cast<TerminalView*>(host.view.get());
    v->resize(450, 350);
    v->show();
    // The caret's place is measured in pixels, which needs a window that is laid out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    EXPECT_EQ(v->getCaretBlinkRate(), TerminalView::CARET_BLINK_RATE);
    // The caret block is the only white in the cell under the caret, on black.
    auto caretPixels = [v] {
        // grab() renders the viewport into an image, so the test does not depend on other windows
        // covering it.
        const QImage img = v->viewport()->grab().toImage();

        QRect cell = v->cursorRect();
        // The block starts at the last pixel row of the cursor's cell and is 9 wide and 3 high, 27
        // pixels. The test asks for more than 20 white ones, which leaves some room for how the
        // edge is drawn.
        const QRect block(cell.x(), cell.y() + cell.height() - 1, 9, 3);
        int white = 0;
        // valid() skips positions outside the image, in case the block reaches past the viewport's
        // edge.
        for (int y = block.top(); y <= block.bottom(); ++y)
            for (int x = block.left(); x <= block.right(); ++x)
                white += img.valid(x, y) && QColor(img.pixel(x, y)).lightness() > 128;
        return white;
    };
    ASSERT_TRUE(v->isCaretBlinkOn());
    EXPECT_GT(caretPixels(), 20);
    // Called by hand instead of waiting for the blink timer; each call flips the phase.
    v->blinkCaret();
    EXPECT_FALSE(v->isCaretBlinkOn());
    EXPECT_EQ(caretPixels(), 0);
    v->blinkCaret();
    EXPECT_GT(caretPixels(), 20);
    // Typing moves the caret, which shows at once even in its off phase.
    v->blinkCaret();
    QTest::keyClick(v, Qt::Key_A);
    EXPECT_TRUE(v->isCaretBlinkOn());
    EXPECT_GT(caretPixels(), 20);
}

TEST(TerminalViewTest, ClicksAndKeysNeverEditTheTranscript)
{
    SchedulerScope s;
    Rig r(make<Router2600>(), std::make_unique<TerminalView>(ConsoleViewKind::Router));
    auto* v = static_cast<TerminalView*>(r.view.get());
    v->resize(700, 500);
    // Leaves "sh" on the live line, which the later steps must keep until Backspace removes it.
    typeOnWidget(*v, QStringLiteral("\nenable\nsh"), s);
    const QString before = v->text();
    // The caret put in the transcript by hand goes back to the live line on the next key.
    v->setCaretPosition(2);
    // This key just brings the caret back: the x itself is not inserted, so the text stays exactly
    // as it was.
    QTest::keyClick(v, 'x');
    EXPECT_EQ(v->text(), before);
    EXPECT_EQ(v->caretPosition(), v->length());
    // A plain click does not move the caret.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(v->caretPosition(), v->length());
    // Backspace stops at the prompt.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(v, Qt::Key_Backspace);
    // Five presses meet two characters. The first two delete "sh", and the other three must leave
    // the prompt alone.
    EXPECT_TRUE(v->text().endsWith(QStringLiteral("\nRouter#")));
    // Ctrl-Shift-6 sets the prefix; a later Shift press clears it.
    QTest::keyClick(v, Qt::Key_6, Qt::ControlModifier | Qt::ShiftModifier);
    // The prefix is kept in the controller until another key uses or clears it. Pressing Shift
    // again counts as such a key.
    EXPECT_TRUE(v->getController()->isCtrlShift6());
    QTest::keyClick(v, Qt::Key_Shift, Qt::ShiftModifier);
    EXPECT_FALSE(v->getController()->isCtrlShift6());
}

}  // namespace

// Every printable character types itself in the window; "%", "&", "'" and "("
// share their numbers with the arrow keys and once moved the caret instead.
TEST(TerminalViewTest, EveryPrintableCharacterTypesItself)
{
    SchedulerScope s;
    Rig r(make<Router2600>(), std::make_unique<TerminalView>(ConsoleViewKind::Router));
    auto* v = static_cast<TerminalView*>(r.view.get());
    // Leaves the start screen, where typed characters would not be shown.
    QTest::keyClick(v, Qt::Key_Return);
    QString printable;
    // From '!' to '~' there are 94 characters, and 93 remain without '?'. The blank is not among
    // them.
    for (char16_t c = u'!'; c <= u'~'; ++c) {
        if (c != u'?')  // asks for help
            printable += QChar(c);
    }
    for (QChar c : printable)
        QTest::keyClick(v, c.toLatin1());
    // Reads the command back from the live line, so a character that moved the caret instead would
    // be missing or would put later ones in the wrong place.
    EXPECT_EQ(v->getCommandText().toStdString(), printable.toStdString());
    EXPECT_EQ(v->toPlainText(), v->text());
}

// Home and End move within the typed command, Page Up and Page Down scroll the
// transcript by a page, and a shrinking window keeps the live line in sight.
TEST(TerminalViewTest, HomeEndPagesAndResizingKeepTheLiveLineInSight)
{
    SchedulerScope s;
    Rig r(make<Router2600>(), std::make_unique<TerminalView>(ConsoleViewKind::Router));
    auto* v = static_cast<TerminalView*>(r.view.get());
    v->resize(700, 500);
    v->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    // Sixty empty lines fill well over a page at this size; the Page Up step below needs at least
    // one whole page above the live line.
    typeOnWidget(*v, QString(60, QLatin1Char('\n')) + QStringLiteral("bc"), s);
    // The whole caret rectangle has to lie inside the viewport; a caret cut off at the edge counts
    // as out of sight.
    auto caretInSight = [v] { return v->viewport()->rect().contains(v->cursorRect()); };
    ASSERT_TRUE(caretInSight());

    // "bc" gets an a in front after Home and a d behind after End, giving "abcd". Home must stop
    // behind the prompt, or the a would land in the wrong place.
    QTest::keyClick(v, Qt::Key_Home);
    QTest::keyClick(v, 'a');
    QTest::keyClick(v, Qt::Key_End);
    QTest::keyClick(v, 'd');
    EXPECT_EQ(v->getCommandText(), QStringLiteral("abcd"));

    QScrollBar* bar = v->verticalScrollBar();
    const int bottom = bar->value();
    QTest::keyClick(v, Qt::Key_PageUp);
    // Exactly one page, and the caret's position in the text does not change: paging moves the
    // view, not the place where typing goes.
    EXPECT_EQ(bar->value(), bottom - bar->pageStep());
    EXPECT_FALSE(caretInSight());
    EXPECT_EQ(v->caretPosition(), v->length());
    QTest::keyClick(v, Qt::Key_PageDown);
    EXPECT_EQ(bar->value(), bottom);
    QTest::keyClick(v, Qt::Key_PageUp);
    // Unlike a caret moved into the transcript by hand, paging costs no key: the e is added to the
    // command and the view jumps back to it.
    QTest::keyClick(v, 'e');
    EXPECT_EQ(v->getCommandText(), QStringLiteral("abcde"));
    EXPECT_TRUE(caretInSight());

    // Less height means fewer visible lines, so the view has to scroll as it shrinks. The second
    // step, to 120, checks that this works repeatedly.
    v->resize(700, 200);
    EXPECT_TRUE(caretInSight());
    v->resize(700, 120);
    EXPECT_TRUE(caretInSight());
    EXPECT_EQ(v->toPlainText(), v->text());
}

// A key repaints the caret's cells and its own line, not the page; and what
// the screen shows after keys, output that scrolls, a blink, a caret moved
// sideways and a page scrolled back is what painting the whole view shows.
TEST(TerminalViewTest, AKeyRepaintsItsLineAndTheScreenMatchesAWholeRepaint)
{
    SchedulerScope s;
    Rig r(make<Router2600>(), std::make_unique<TerminalView>(ConsoleViewKind::Router));
    auto* v = static_cast<TerminalView*>(r.view.get());
    v->resize(700, 500);
    v->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    // Past a page, so that every new line scrolls the view.
    typeOnWidget(*v, QString(40, QLatin1Char('\n')) + QStringLiteral("enable\n"), s);
    // Lets the paints still pending from the setup finish before the meter is attached.
    QCoreApplication::processEvents();
    // The area is computed in 64 bits and serves as the measure for how much one key may repaint.
    const qint64 page = qint64(v->viewport()->width()) * v->viewport()->height();
    kvtest::PaintMeter meter(v);
    // Takes the picture on screen first and the complete repaint second. The other way round, the
    // full paint would cover up stale pixels left by a partial one.
    const auto expectScreenAsWhole = [v](const char* after) {
        QCoreApplication::processEvents();
        const QImage shown = kvtest::onScreen(v);
        EXPECT_FALSE(shown.isNull());
        EXPECT_EQ(shown, kvtest::repaintedWhole(v)) << "after " << after;
    };
    // Each key is measured alone. It must cause a single paint of less than an eighth of the page;
    // two paints or a full repaint would make typing slow in a large window.
    for (const char key : {'s', 'h', 'o'}) {
        meter.reset();
        QTest::keyClick(v, key);
        QCoreApplication::processEvents();
        EXPECT_EQ(meter.paintsOf(v->viewport()), 1);
        EXPECT_LT(meter.pixels(), page / 8) << "key " << key;
    }
    expectScreenAsWhole("keys");
    v->blinkCaret();
    expectScreenAsWhole("a blink");
    // The second blink turns the caret on again, so the next pictures are taken with it visible.
    v->blinkCaret();
    // From the end of "sho" two steps left put the caret behind the s, so Backspace deletes the s
    // and the rest, "ho", has to move left on screen.
    QTest::keyClick(v, Qt::Key_Left);
    QTest::keyClick(v, Qt::Key_Left);
    expectScreenAsWhole("the caret moved left");
    QTest::keyClick(v, Qt::Key_Backspace);
    expectScreenAsWhole("a character deleted before the caret");
    QTest::keyClick(v, Qt::Key_End);
    // Completes the line to "how ?" and adds three Returns. The view is already full, so every new
    // line scrolls it and shifts pixels that were painted earlier.
    typeOnWidget(*v, QStringLiteral("w ?\n\n\n"), s);
    expectScreenAsWhole("output that scrolled");
    QTest::keyClick(v, Qt::Key_PageUp);
    expectScreenAsWhole("a page back");
    // The view jumps from the page above back to the live line, so nearly everything visible
    // changes at once.
    QTest::keyClick(v, 'x');
    expectScreenAsWhole("a key back at the live line");
    typeOnWidget(*v, QString(90, QLatin1Char('y')), s);
    // Makes sure that the line really scrolled sideways; otherwise the two pictures that follow
    // would not test it.
    ASSERT_GT(v->horizontalScrollBar()->value(), 0);
    expectScreenAsWhole("a line wider than the view");
    // Brings the horizontal scroll back to the line's start, the opposite shift to the one made by
    // typing.
    QTest::keyClick(v, Qt::Key_Home);
    expectScreenAsWhole("the caret back at the line's start");
}

// The terminal's 12-point font is 12 pixels, as the window sizes assume: the
// 400 by 300 pane holds a page of 21 lines, and the 700-pixel view 80 columns.
TEST(TerminalViewTest, TheFontFitsThePagesAndColumnsTheWindowIsMadeFor)
{
    SchedulerScope s;
    Rig r(make<Router2600>(), std::make_unique<TerminalView>(ConsoleViewKind::Router));
    auto* v = static_cast<TerminalView*>(r.view.get());
    // QFontInfo describes the font actually in use, while the widget's QFont would only repeat
    // what was requested.
    EXPECT_EQ(QFontInfo(v->font()).pixelSize(), 12);
    // The size hint is the small pane and the initial size used further down is the wide view, so
    // the height is tested on one and the width on the other.
    v->resize(v->sizeHint());
    v->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    const QFontMetrics m(v->font());
    // Whole-number division counts complete lines only. With fewer than MAX_LINES of them, the top
    // of a page would scroll away before it could be read.
    EXPECT_GE(v->viewport()->height() / m.lineSpacing(), ConsoleController::MAX_LINES);
    v->resize(v->getInitialSize());
    // One letter's width is enough to count columns when the font gives every character the same
    // width.
    EXPECT_GE(v->viewport()->width() / m.horizontalAdvance(QLatin1Char('x')), 80);
}
