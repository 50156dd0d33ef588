#pragma once

// What the console benchmarks share: a manual clock, and a router console
// driven key by key as a user types into it.

#include "console/Console.h"
#include "console/ConsoleController.h"
#include "console/ConsoleView.h"
#include "util/Scheduler.h"

#include <QString>

#include <memory>

namespace kv::bench {

// Every benchmark runs on its own manual clock, as the tests do.
struct ManualClock {
    ManualScheduler scheduler;
    ManualClock() { Scheduler::setInstance(&scheduler); }
    ~ManualClock() { Scheduler::setInstance(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
};

// A router console as a user opens it, past its start screen.
struct RouterConsole {
    HeadlessConsoleView view{ConsoleViewKind::Router};
    std::unique_ptr<Console> console;

    explicit RouterConsole(Node* router)
    {
        console = std::make_unique<Console>(&view, Console::createController(router));
        view.reinitialize();
        press(KeyEvent::VK_ENTER, QLatin1Char('\n'));
    }
    void press(int code, QChar ch)
    {
        KeyEvent pressed{KeyEvent::Kind::Pressed, code, ch, false, false, false};
        view.processKeyEvent(pressed);
        KeyEvent typed{KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, ch, false, false, false};
        view.processKeyEvent(typed);
        KeyEvent released{KeyEvent::Kind::Released, code, ch, false, false, false};
        view.processKeyEvent(released);
    }
    // The line's keys and Enter.
    void type(const QString& line)
    {
        for (QChar c : line)
            press(c.isLetterOrNumber() ? c.toUpper().unicode() : KeyEvent::VK_UNDEFINED, c);
        press(KeyEvent::VK_ENTER, QLatin1Char('\n'));
    }
    // Every page of output the last line left waiting.
    void pageAll()
    {
        ConsoleController* c = view.getController();
        while (c->hasMoreOutputData())
            c->doPageOutput();
    }
};

}  // namespace kv::bench
