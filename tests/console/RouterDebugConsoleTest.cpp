#include "console/Console.h"
#include "console/ConsoleView.h"
#include "console/DeviceConsoleControllers.h"
#include "modes/ModeContext.h"
#include "network/port/Connection.h"
#include "network/Network.h"
#include "network/router/Router2600.h"
#include "network/port/SerialInterface.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;

Address ip(const char* text) { return Address(QString::fromLatin1(text)); }

// Two routers on a clocked serial line; a console on the first one.
class RouterDebugConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Scheduler::setInstance(&clock);
        a = static_cast<Router2600*>(network.add(std::make_unique<Router2600>()));
        b = static_cast<Router2600*>(network.add(std::make_unique<Router2600>()));
        auto* sa = static_cast<SerialInterface*>(a->getInterface(QStringLiteral("S0/0")));
        NodeInterface* sb = b->getInterface(QStringLiteral("S0/0"));
        auto link = sa->createConnection(Connection::DCE, a);
        link->setDestination(b, sb);
        sa->setConnection(link);
        sb->setConnection(link);
        sa->setClockRate(64000);
        for (auto [port, address] : {std::pair<NodeInterface*, const char*>{sa, "10.1.1.1"}, {sb, "10.1.1.2"}}) {
            port->getIPConfig().setIPAddress(ip(address), ip("255.255.255.0"));
            port->setShutdown(false);
        }
        console = std::make_unique<Console>(&view, Console::createController(a));
        controller = dynamic_cast<RouterConsoleController*>(console->getController());
        ASSERT_NE(controller, nullptr);
    }
    void TearDown() override
    {
        if (console)
            a->turnDebuggingOff(controller->debugListener());
        console.reset();
        network.removeAllNodes();
        Scheduler::setInstance(nullptr);
    }

    ManualScheduler clock;
    Network network;
    Router2600* a = nullptr;
    Router2600* b = nullptr;
    HeadlessConsoleView view{ConsoleViewKind::Router};
    std::unique_ptr<Console> console;
    RouterConsoleController* controller = nullptr;
};

TEST_F(RouterDebugConsoleTest, TimedDebugOutputReachesTheScreenUntilDebuggingIsTurnedOff)
{
    view.setText(QStringLiteral("Router#"));
    IpPacketDebugger& debug = a->getIpPacketDebugger();
    debug.addDebugListener(controller->debugListener());
    debug.setDebugRunning(true);
    ASSERT_TRUE(a->ping(ip("10.1.1.2")));
    // Nothing reaches the screen before the generator hands its lines on.
    clock.advance(9999);
    EXPECT_EQ(view.text(), QStringLiteral("Router#"));
    clock.advance(4001);
    // The text is appended as it came, after the prompt and without a new one.
    const QString shown = view.text();
    ASSERT_TRUE(shown.startsWith(QStringLiteral("Router#\n")));
    EXPECT_TRUE(shown.contains(QStringLiteral(": IP: s=10.1.1.1 (local), d=10.1.1.2(Serial0/0), len 100, sending")));
    EXPECT_TRUE(shown.contains(QStringLiteral(": IP: s=10.1.1.2 (Serial0/0), d=10.1.1.1, len 100, rcvd 4")));
    EXPECT_FALSE(shown.endsWith(QStringLiteral("Router#")));

    a->turnDebuggingOff(controller->debugListener());
    EXPECT_FALSE(debug.isDebugRunning());
    ASSERT_TRUE(a->ping(ip("10.1.1.2")));
    debug.setDebugRunning(true);  // running again, but this console no longer listens
    ASSERT_TRUE(a->ping(ip("10.1.1.2")));
    clock.advance(28000);
    EXPECT_EQ(view.text(), shown);
}

TEST_F(RouterDebugConsoleTest, ClosingTheConsoleWhileDebugRunsLeavesNoListenerBehind)
{
    IpPacketDebugger& debug = a->getIpPacketDebugger();
    debug.addDebugListener(controller->debugListener());
    debug.setDebugRunning(true);
    ASSERT_TRUE(a->ping(ip("10.1.1.2")));
    console.reset();  // the console goes away with output still pending
    ASSERT_TRUE(a->ping(ip("10.1.1.2")));
    clock.advance(30000);  // delivery must not reach the destroyed console
    EXPECT_TRUE(debug.isDebugRunning());
}

TEST_F(RouterDebugConsoleTest, DebugLinesHandTheListenerToTheCommand)
{
    struct Case {
        const char* line;
        bool handsListener;
    };
    // As the privileged grammar reads the words: any letter case, leading blanks.
    const Case cases[] = {
        {"debug ip packet", true},    {"deb cdp packets", true},     {"no debug all", true},
        {"no deb all", true},         {" debug ip packet", true},    {"Debug ip packet", true},
        {"NO DEBUG IP PACKET", true}, {"No  deb ip packet", true},   {"undebug all", false},
        {"show debugging", false},    {"no ip domain-lookup", false}, {"de ip packet", false},
    };
    controller->execute(QStringLiteral("enable"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        controller->getModeContext().setModeData(QVariant());
        controller->execute(QString::fromLatin1(c.line));
        const QVariant& data = controller->getModeContext().getModeData();
        if (c.handsListener) {
            ASSERT_TRUE(data.canConvert<void*>());
            EXPECT_EQ(static_cast<kv::DebugListener*>(data.value<void*>()),
                      static_cast<kv::DebugListener*>(controller->debugListener()));
        } else {
            EXPECT_FALSE(data.isValid() && data.value<void*>() == controller->debugListener());
        }
    }
}

// Days of debug output, as a student leaves debug ip rip on: the screen keeps
// its scroll-back and lets the oldest lines go, and the live line still works.
TEST_F(RouterDebugConsoleTest, DaysOfDebugOutputKeepABoundedScrollBack)
{
    auto type = [this](const QString& keys) {
        for (QChar c : keys) {
            const bool ret = c == QLatin1Char('\n');
            KeyEvent pressed{KeyEvent::Kind::Pressed, ret ? KeyEvent::VK_ENTER : KeyEvent::VK_UNDEFINED, c};
            view.processKeyEvent(pressed);
            KeyEvent typed{KeyEvent::Kind::Typed, KeyEvent::VK_UNDEFINED, c};
            view.processKeyEvent(typed);
        }
        while (controller->isTimerActive())
            clock.advance(ConsoleController::DELAY_MS);
    };
    view.reinitialize();
    type(QStringLiteral("\nenable\nconfigure terminal\nrouter rip\nnetwork 10.0.0.0\nend\ndebug ip rip\n"));
    const int limit = ConsoleView::SCROLL_BACK_LINES;
    int most = 0;
    for (int hour = 0; hour < 24 * 12; ++hour) {
        clock.advance(3600 * 1000);
        most = qMax(most, static_cast<int>(view.text().count(QLatin1Char('\n'))));
    }
    // Twelve days print about twice the scroll-back: the oldest lines went.
    EXPECT_FALSE(view.text().contains(QStringLiteral("RIP protocol debugging is on")));
    EXPECT_LE(most, limit + limit / 10);
    EXPECT_GE(view.text().count(QLatin1Char('\n')), limit);
    EXPECT_LE(view.text().size(), (limit + limit / 10) * 120);
    // The newest output is on the screen, and a typed command runs after it.
    EXPECT_TRUE(view.text().endsWith(QStringLiteral("RIP: build update entries - supressing null update")));
    type(QStringLiteral("undebug all\n"));
    EXPECT_TRUE(view.text().endsWith(
        QStringLiteral("Router#undebug all\nAll possible debugging has been turned off\nRouter#")));
}

}  // namespace
