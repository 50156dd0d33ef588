/*
 * Feeds a headless console view with key events and direct text edits, then compares the text, the
 * command line and the history with what they should hold. The first test wires view, console and
 * router together on a manual clock, so the typed line passes through the controller and its
 * result comes back to the screen. The second edits a view that has no console, so the text
 * changes only by the test's own calls.
 */
#include "console/Console.h"
#include "console/ConsoleController.h"
#include "console/ConsoleView.h"
#include "modes/ModeContext.h"
#include "network/router/Router2600.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;

void send(ConsoleView& view, KeyEvent::Kind kind, int code, QChar ch)
{
    KeyEvent e{kind, code, ch, false, false, false};
    view.processKeyEvent(e);
}

void typeChar(ConsoleView& view, QChar c)
{
    send(view, KeyEvent::Kind::Pressed, c.toUpper().unicode(), c);
    send(view, KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, c);
    send(view, KeyEvent::Kind::Released, c.toUpper().unicode(), c);
}

void enter(ConsoleView& view)
{
    send(view, KeyEvent::Kind::Pressed, KeyEvent::VK_ENTER, QLatin1Char('\n'));
    send(view, KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, QLatin1Char('\n'));
    send(view, KeyEvent::Kind::Released, KeyEvent::VK_ENTER, QLatin1Char('\n'));
}

// A pasted line of a megabyte arrives key by key, like typing; every key
// costs the same whatever the line's length, and the whole line is run.
TEST(LongLineTest, AMegabytePastedLineIsTypedAndRun)
{
    ManualScheduler clock;
    Scheduler::setInstance(&clock);
    Router2600 router;
    HeadlessConsoleView view(ConsoleViewKind::Router);
    Console console(&view, Console::createController(&router));
    view.reinitialize();
    enter(view);
    // Five characters for the word and its blank plus 1,048,576 of x make a line of 1,048,581.
    const QString line = QStringLiteral("show ") + QString(1 << 20, QLatin1Char('x'));
    for (QChar c : line)
        typeChar(view, c);
    EXPECT_EQ(view.getCommandText().size(), line.size());
    enter(view);
    const QString screen = view.text();
    EXPECT_TRUE(screen.contains(QStringLiteral(">") + line + QStringLiteral("\n")));
    EXPECT_TRUE(screen.endsWith(QStringLiteral("% Invalid input detected at '^' marker.\nRouter>")))
        << screen.right(80).toStdString();
    EXPECT_EQ(console.getController()->getModeContext().getPreviousInHistory(), line);
    // The installed clock is a local, so the global pointer is dropped before the clock goes out
    // of scope.
    Scheduler::setInstance(nullptr);
}

// The kept line start agrees with the text after every kind of edit.
TEST(LongLineTest, TheLineStartFollowsEveryEdit)
{
    HeadlessConsoleView view(ConsoleViewKind::Router);
    const auto check = [&view](const char* step) {
        // lastIndexOf gives -1 for text without a break, which makes the expected start 0.
        EXPECT_EQ(view.getIndexOfLastLine(), view.text().lastIndexOf(QLatin1Char('\n')) + 1) << step;
    };
    view.setText(QStringLiteral("one\ntwo"));
    check("set");
    view.insertText(0, QStringLiteral("zero\n"));
    check("insert before the last break");
    view.insertText(view.length(), QStringLiteral(" three\nfour"));
    check("insert a break into the last line");
    // The last line starts at 19 of 23 characters here, so an insert at 21 must leave the start
    // alone.
    view.insertText(view.length() - 2, QStringLiteral("x"));
    check("insert into the last line");
    view.removeText(0, 2);
    check("remove before the last break");
    // The break is at 16 of 22 characters; this takes it and the two characters after it, and the
    // start falls back from 17 to 7.
    view.removeText(view.length() - 6, 3);
    check("remove the last break");
    view.removeText(0, view.length());
    check("remove everything");
    view.insertText(0, QStringLiteral("\n"));
    check("a lone break");
}

}  // namespace
