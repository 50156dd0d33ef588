// Types random keys into a real router, 2950 switch or 1900 switch console of
// one edition (the edition is fixed per process, so each edition is its own
// target), with simulated time running while the console prints, and now and
// then on: no key may crash the console or escape it as an exception.
//
// Input: the first byte picks the device; then each byte is one key. Bytes
// below 0x80 type that character (control characters are Ctrl with a letter);
// 0x80 to 0xBF are the special keys below; 0xC0 and up type a whole command
// word from the list below, so that deeper modes are reached.
#include "console/Console.h"
#include "console/ConsoleController.h"
#include "console/ConsoleView.h"
#include "network/Network.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "util/Scheduler.h"
#include "util/SystemProperties.h"

#include <QCoreApplication>

#include <log4cxx/logger.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

#ifndef KV_FUZZ_EDITION
// Must be a string literal, because setUp() hands it to QStringLiteral.
#define KV_FUZZ_EDITION "brevo"
#endif

namespace {

using kv::KeyEvent;

// Entries that end in a line break run at once; those without one, such as "show " or "?", leave
// the line open for the next bytes. The position of an entry is part of the input format, so
// inserting or reordering words changes what a saved input types.
const char* const kWords[] = {
    "enable\n", "disable\n", "configure terminal\n", "end\n", "exit\n", "logout\n",
    "interface fastethernet0/0\n", "interface serial0/0\n", "interface fastethernet0/1\n",
    "interface vlan 1\n", "interface ethernet0/1\n", "interface loopback 0\n",
    "router rip\n", "router ospf 1\n", "router igrp 1\n", "router eigrp 1\n", "router bgp 1\n",
    "router isis\n", "line console 0\n", "line vty 0 4\n", "ip dhcp pool p\n",
    "access-list 1 permit any\n", "ip access-list extended x\n", "ip address 10.0.0.1 255.0.0.0\n",
    "no shutdown\n", "hostname R\n", "vlan database\n", "vlan 2\n", "show ", "no ", "ip ", "?",
    "password x\n", "login\n", "enable secret x\n", "enable password x\n", "banner motd #hi#\n",
    "ping 10.0.0.2\n", "telnet 10.0.0.2\n", "reload\n", "copy running-config startup-config\n",
    "debug ip rip\n", "undebug all\n", "show running-config\n", "show ip route\n", "terminal length 0\n",
    "clock set 10:00:00 1 jan 2005\n", "write memory\n", "erase startup-config\n", "k", "x\n", "y\n",
    "network 10.0.0.0\n", "encapsulation frame-relay\n", "clock rate 64000\n", "switchport mode trunk\n",
    "description d\n", "exec-timeout 0 0\n", "no ip address\n", "resume\n", "disconnect\n",
    "show version\n", "show interfaces\n",
};
// There are 63 words for the 64 byte values from 0xC0: 0xFE types the last one and 0xFF wraps
// round to the first. A list longer than 64 would have words that no byte reaches.
constexpr int kWordCount = static_cast<int>(sizeof(kWords) / sizeof(kWords[0]));

// Builds the whole console afresh for one input and takes it down again, so that no device or
// screen state is carried from one input to the next.
struct Rig {
    kv::ManualScheduler clock;
    std::unique_ptr<kv::Network> network;
    std::unique_ptr<kv::HeadlessConsoleView> view;
    std::unique_ptr<kv::Console> console;

    // The remainder makes every first byte valid: 5 % 3 is 2, which takes the default branch and
    // gives a 1900 switch.
    explicit Rig(int which)
    {
        kv::Scheduler::setInstance(&clock);
        network = std::make_unique<kv::Network>();
        kv::Node* device = nullptr;
        kv::ConsoleViewKind kind = kv::ConsoleViewKind::Router;
        switch (which % 3) {
        case 0: device = network->add(std::make_unique<kv::Router2600>()); break;
        case 1:
            device = network->add(std::make_unique<kv::Switch2950>());
            static_cast<kv::Switch2950*>(device)->buildSpanningTree();
            kind = kv::ConsoleViewKind::Switch2950;
            break;
        default:
            device = network->add(std::make_unique<kv::Switch1900>());
            kind = kv::ConsoleViewKind::Switch1900;
            break;
        }
        // A second router to telnet and ping to.
        network->add(std::make_unique<kv::Router2600>());
        // The console receives the bare pointer of the view, so the view is made first.
        view = std::make_unique<kv::HeadlessConsoleView>(kind);
        console = std::make_unique<kv::Console>(view.get(), kv::Console::createController(device));
        view->reinitialize();
        // Comes after both devices are in the network, so that the call covers the second router
        // as well.
        network->registerTelnetEventListenerToAllDevices(console.get());
    }
    ~Rig()
    {
        // The order is the reverse of the construction: the listener is withdrawn while the
        // console still exists, the console goes before its view and device, and the global clock
        // pointer is cleared last, before the clock member itself ends.
        network->unregisterTelnetEventListenerFromAllDevices(console.get());
        console.reset();
        view.reset();
        network.reset();
        kv::Scheduler::setInstance(nullptr);
    }

    void send(KeyEvent::Kind kind, int code, QChar ch, bool ctrl = false, bool shift = false)
    {
        KeyEvent e{kind, code, ch, ctrl, shift, false};
        view->processKeyEvent(e);
        // Checked after every single event, not only after a whole key. A caret equal to the
        // length is valid, as it stands behind the last character; anything outside that range
        // aborts, which the fuzzer reports as a crash.
        const int caret = view->caretPosition();
        if (caret < 0 || caret > view->length())
            std::abort();
    }
    void press(int code, QChar ch, bool ctrl = false, bool shift = false)
    {
        send(KeyEvent::Kind::Pressed, code, ch, ctrl, shift);
        // A null character marks a key that types nothing, such as an arrow, so only its press and
        // release are sent.
        if (!ch.isNull())
            send(KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, ch, ctrl, shift);
        send(KeyEvent::Kind::Released, code, ch, ctrl, shift);
    }
    // Picks the key code that goes with a character: 'a' is sent with 65 and '6' with 54, while a
    // sign such as '?' has no code and is known by its character alone.
    void typeChar(QChar c)
    {
        if (c == QLatin1Char('\n'))
            press(KeyEvent::VK_ENTER, c);
        else if (c == QLatin1Char('\t'))
            press(KeyEvent::VK_TAB, c);
        else if (c == QLatin1Char(' '))
            press(KeyEvent::VK_SPACE, c);
        else
            press(c.isLetterOrNumber() ? c.toUpper().unicode() : KeyEvent::VK_UNDEFINED, c);
    }
    // Time runs while the console prints, as for a user who waits; a bounded wait.
    void settle()
    {
        // Jumps from one due time to the next instead of ticking: at 100 with work due at 130, the
        // clock advances by 30. The limit of 2000 jumps ends the wait for output that keeps
        // coming.
        for (int i = 0; i < 2000; ++i) {
            // Fetched again on every round, since the work that ran in the last advance may have
            // changed the view's controller.
            const kv::ConsoleController* c = view->getController();
            // The qualified name calls the base class function even if the controller's own class
            // overrides it.
            if (!c || !c->ConsoleController::isTimerActive())
                return;
            const qint64 next = clock.nextDueTime();
            // A negative due time means that nothing is scheduled, so waiting longer would change
            // nothing.
            if (next < 0)
                return;
            clock.advance(next - clock.now());
        }
    }
    void special(int index)
    {
        // The first 26 are Ctrl with a letter: index 2 sends key 'C' with character 3.
        if (index < 26) {
            press('A' + index, QChar(index + 1), true);
            return;
        }
        switch (index) {
        case 26: press(KeyEvent::VK_BACK_SPACE, QChar(8)); break;
        case 27: press(KeyEvent::VK_DELETE, QChar(0x7f)); break;
        // Delete carries the character 0x7f, so unlike the arrows below it also sends a typed
        // event.
        case 28: press(KeyEvent::VK_LEFT, QChar()); break;
        case 29: press(KeyEvent::VK_RIGHT, QChar()); break;
        case 30: press(KeyEvent::VK_UP, QChar()); break;
        case 31: press(KeyEvent::VK_DOWN, QChar()); break;
        case 32: press(KeyEvent::VK_CANCEL, QChar(), true); break;
        case 33: press('6', QChar(0x1e), true, true); break;
        case 34:
        case 35: {
            // The letter is typed while Escape is still held down, so its events fall between the
            // press and the release; Escape itself sends no typed event.
            send(KeyEvent::Kind::Pressed, KeyEvent::VK_ESCAPE, QChar(0x1b));
            typeChar(QLatin1Char(index == 34 ? 'b' : 'f'));
            send(KeyEvent::Kind::Released, KeyEvent::VK_ESCAPE, QChar(0x1b));
            break;
        }
        case 36: press(KeyEvent::VK_INSERT, QChar(), false, true); break;
        // No key at all: one second passes, or a minute in the next case, even when the console is
        // not printing.
        case 37: clock.advance(1000); break;
        case 38: clock.advance(60000); break;
        // Takes the indices 39 to 63, so bytes 0xA7 to 0xBF all press Enter.
        default: press(KeyEvent::VK_ENTER, QLatin1Char('\n')); break;
        }
    }
};

void setUp()
{
    // The initializer of a local static runs once, so later inputs in the same process skip it.
    static bool done = [] {
        // QCoreApplication keeps referring to argc and argv for its whole life, so they are
        // static; the application is never deleted and lasts as long as the process.
        static int argc = 1;
        static char name[] = "kv_console_keys_fuzz";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
        log4cxx::Logger::getRootLogger()->setLevel(log4cxx::Level::getOff());
        kv::SystemProperties::set(QStringLiteral("kv.company"), QStringLiteral("plexavian"));
        kv::SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral(KV_FUZZ_EDITION));
        kv::SystemProperties::set(QStringLiteral("kv.version"), QStringLiteral("5.0"));
        return true;
    }();
    static_cast<void>(done);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An empty input has no byte to pick a device, and the upper limit keeps a single run short.
    if (size < 1 || size > 512)
        return 0;
    // The edition must be set before the Rig creates a console.
    setUp();
    Rig c(data[0]);
    for (std::size_t i = 1; i < size; ++i) {
        const std::uint8_t b = data[i];
        if (b < 0x80) {
            // Line break and tab stay ordinary characters, so that they arrive as the Enter and
            // Tab keys. For the others the remainder keeps the index within the Ctrl letters: 0x1b
            // is 27 and gives index 1, Ctrl with B.
            if (b < 0x20 && b != '\n' && b != '\t')
                c.special(b % 26);
            else
                c.typeChar(QChar(b));
        } else if (b < 0xC0) {
            c.special(b - 0x80);
        } else {
            // 0xDC is index 28 and types "show ". Its characters follow each other without any
            // time passing between them.
            for (const char* p = kWords[(b - 0xC0) % kWordCount]; *p; ++p)
                c.typeChar(QLatin1Char(*p));
        }
        // Time runs once per input byte, so a whole command word is typed before its output is
        // printed.
        c.settle();
    }
    // KV_FUZZ_SHOW=1 prints the screen, to see how far an input gets.
    static const bool show = qEnvironmentVariableIsSet("KV_FUZZ_SHOW");
    // Only the presence of the variable counts, so any value turns the output on.
    if (show)
        std::fputs(qPrintable(c.view->transcript() + QLatin1Char('\n')), stdout);
    return 0;
}
