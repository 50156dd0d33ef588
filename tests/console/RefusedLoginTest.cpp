/*
 * Answers the password prompt of a 1900 switch wrongly until the login is given up, then checks
 * that the console is back where it began. The test sets the password, opens the session with K,
 * and sends each answer through typeLine and key as the press, type and release events of a
 * keyboard. The controller's state and the transcript then show how the session ended.
 */
#include "console/Console.h"
#include "console/ConsoleController.h"
#include "console/ConsoleView.h"
#include "network/device/Config.h"
#include "network/device/Password.h"
#include "network/switch/Switch1900.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;

void key(ConsoleView& view, KeyEvent::Kind kind, int code, QChar ch)
{
    KeyEvent e{kind, code, ch, false, false, false};
    view.processKeyEvent(e);
}

void typeLine(ConsoleView& view, const QString& text)
{
    for (QChar c : text) {
        const int code = c.toUpper().unicode();
        key(view, KeyEvent::Kind::Pressed, code, c);
        key(view, KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, c);
        key(view, KeyEvent::Kind::Released, code, c);
    }
    key(view, KeyEvent::Kind::Pressed, KeyEvent::VK_ENTER, QLatin1Char('\n'));
    key(view, KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, QLatin1Char('\n'));
    key(view, KeyEvent::Kind::Released, KeyEvent::VK_ENTER, QLatin1Char('\n'));
}

// The last refusal of a login ends the session, back at the start screen,
// whatever the commands of the mode the session was to start in.
TEST(RefusedLoginTest, TheFourthRefusalOnA1900EndsTheSession)
{
    ManualScheduler clock;
    Scheduler::setInstance(&clock);
    Switch1900 sw;
    // The password has to be in place before K is pressed, so that opening the command line asks
    // for it.
    sw.getRunningConfig()->putPassword(QStringLiteral("ENABLE_PASSWORD_1"), Password(QStringLiteral("orchid")));
    HeadlessConsoleView view(ConsoleViewKind::Switch1900);
    Console console(&view, Console::createController(&sw));
    view.reinitialize();
    key(view, KeyEvent::Kind::Pressed, 'K', QLatin1Char('k'));
    key(view, KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, QLatin1Char('k'));
    key(view, KeyEvent::Kind::Released, 'K', QLatin1Char('k'));
    // The session counts as initialized while the password is still being asked, so a false after
    // the loop comes from the answers.
    ASSERT_TRUE(console.getController()->isInitialized());
    for (const char* answer : {"one", "two", "three", "four"})
        typeLine(view, QString::fromLatin1(answer));
    EXPECT_FALSE(console.getController()->isInitialized());
    EXPECT_FALSE(console.getController()->hasInputSequenceList());
    const QString screen = view.transcript();
    EXPECT_TRUE(screen.contains(QStringLiteral("WARNING:  Too many failed logon attempts.\n\n")));
    EXPECT_TRUE(screen.endsWith(view.getInitMessage())) << screen.right(200).toStdString();
    // Looks for an answer that was run as a command instead of being checked as a password.
    EXPECT_FALSE(screen.contains(QStringLiteral("% Invalid input")));
    Scheduler::setInstance(nullptr);
}

}  // namespace
