#pragma once

// What the console benchmarks share: a manual clock, and a router console
// driven key by key as a user types into it, timed line by line.

#include "console/Console.h"
#include "console/ConsoleController.h"
#include "console/ConsoleView.h"
#include "network/device/Node.h"
#include "network/port/NodeInterface.h"
#include "network/addr/Address.h"
#include "util/Scheduler.h"

#include <QString>

#include <chrono>
#include <ctime>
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

// The process's CPU seconds so far.
inline double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Seconds of the steady clock: the wall time a user waits.
inline double wallSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A router console whose lines are timed from the first key to the end of the
// answer, every page of it, and what `settle` then does (a window's next
// event-loop turn, where the monitor takes its new rows).
struct TimedRouterConsole : RouterConsole {
    using RouterConsole::RouterConsole;
    void (*settle)() = nullptr;
    // The wall seconds of the last line, on this (the UI) thread.
    double lastWall = 0;
    // The CPU seconds the line took.
    double type(const QString& line)
    {
        const double wall = wallSeconds();
        const double start = cpuSeconds();
        RouterConsole::type(line);
        pageAll();
        if (settle)
            settle();
        const double cpu = cpuSeconds() - start;
        lastWall = wallSeconds() - wall;
        return cpu;
    }
};

// A port addressed in a /24 and opened, as typed at its console.
inline void portUp(Node& d, const QString& name, const QString& address)
{
    NodeInterface* p = d.getInterface(name);
    p->getIPConfig().setIPAddress(Address(address), Address(QStringLiteral("255.255.255.0")));
    p->setShutdown(false);
    d.notifyNetworkChanged(p);
}

}  // namespace kv::bench
