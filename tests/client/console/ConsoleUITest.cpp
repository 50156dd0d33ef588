/*
 * Drives a whole console window over a three-device network and checks what a user would see:
 * menus, toolbar, pastes, printing, hints and closing. The fixture installs a manual clock, builds
 * the network and opens the window on the router; tests then type into the current view or trigger
 * actions. Paced output and pastes move on when a test advances that clock, so a test must advance
 * it before it reads the transcript. Two plain tests, one for page arithmetic and one for Japanese
 * labels, run without the fixture. Settings and the locale are shared by the whole process, so
 * tests that change them put values back at their end.
 */
#include "client/console/ConsoleUI.h"

#include "ClientTestKit.h"
#include "client/widgets/PXDialog.h"
#include "client/console/TerminalView.h"
#include "console/Console.h"
#include "console/ConsoleController.h"
#include "network/Network.h"
#include "network/device/Node.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/Resources.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace kv;

// The built-in network (router, switch, host) in a console window, on a manual clock.
class ConsoleUITest : public ::testing::Test {
protected:
    // The manual clock is installed before the network and the window are built, so that what they
    // schedule waits for advance() instead of real time.
    void SetUp() override
    {
        Scheduler::setInstance(&scheduler_);
        network_ = kvtest::makeSmallLab();
        router_ = network_->getNodes().at(0);
        switch_ = network_->getNodes().at(1);
        host_ = network_->getNodes().at(2);
        window_ = std::make_unique<ConsoleUI>(network_.get(), router_);
        window_->show();
    }
    // The window was given plain pointers to the network and its router, so it goes first. The
    // scheduler instance is cleared last and before the fixture dies, because it points at the
    // member scheduler_.
    void TearDown() override
    {
        window_.reset();
        network_.reset();
        Scheduler::setInstance(nullptr);
    }
    // Asks the window on every call, since the current view changes with the console shown. A
    // pointer kept across a menu trigger could belong to another console.
    TerminalView* view() const { return window_->getConsoleView(); }
    // Steps the clock by one output delay at a time until the controller's timer stops. The limit
    // of 400 steps ends the loop if the timer keeps running; the checks that follow then have to
    // notice it.
    void settle()
    {
        for (int i = 0; i < 400 && view()->getController()->isTimerActive(); ++i)
            scheduler_.advance(ConsoleController::DELAY_MS);
    }
    // Types the line, presses Return and waits for the output. An empty line is a bare Return,
    // which the tests use to leave the start screen; until then a command would not be taken.
    void type(const QString& line)
    {
        QTest::keyClicks(view(), line);
        QTest::keyClick(view(), Qt::Key_Return);
        settle();
    }
    // value() gives null for a device without an entry, and callers use the result unchecked, so
    // the device must still be in the menu.
    QAction* item(Node* n) const { return window_->getConsoleList().value(n); }

    // Declared first and so destroyed last, after the network and window that run on it.
    ManualScheduler scheduler_;
    std::unique_ptr<Network> network_;
    // The three device pointers belong to network_ and are invalid once TearDown has reset it.
    Node* router_ = nullptr;
    Node* switch_ = nullptr;
    Node* host_ = nullptr;
    std::unique_ptr<ConsoleUI> window_;
};

TEST_F(ConsoleUITest, ConsolesMenuSwitchesCardsTitlesAndMarks)
{
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Console for 2600 Router A"));
    // One entry per device, in its kind's submenu; only submenus with entries are enabled.
    QMenu* menu = window_->consolesMenu();
    // Entry i is what submenu i must hold: the host at 0, the router at 1, the switch at 3.
    // Submenus 2 and 4 have no device and so must be disabled.
    const QStringList expected[] = {{QStringLiteral("Host A")}, {QStringLiteral("2600 Router A")}, {}, {QStringLiteral("2950 Switch A")}, {}};
    for (int i = 0; i < 5; ++i) {
        QMenu* sub = menu->actions().at(i)->menu();
        QStringList texts;
        for (QAction* a : sub->actions())
            texts << a->text();
        EXPECT_EQ(texts, expected[i]) << i;
        EXPECT_EQ(sub->isEnabled(), !expected[i].isEmpty()) << i;
    }
    // One trigger has to move the title, the current device and the marks in both the menu bar and
    // the popup menu, which keep separate actions for the same device.
    item(switch_)->trigger();
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("Console for 2950 Switch A"));
    EXPECT_EQ(window_->getCurrentDevice(), switch_);
    EXPECT_TRUE(item(switch_)->isChecked());
    EXPECT_TRUE(window_->getPopupConsoleList().value(switch_)->isChecked());
    EXPECT_FALSE(item(router_)->isChecked());
    EXPECT_TRUE(view()->text().contains(QStringLiteral("switch Con0 is now available")));
    // Back to the router: each console keeps its transcript.
    type(QString());
    // The consoles are left at different prompts, the switch at "switch>" and the router at
    // "Router#", so a transcript or mode shared by the two would fail one of the checks below.
    item(router_)->trigger();
    type(QString());
    type(QStringLiteral("enable"));
    item(switch_)->trigger();
    EXPECT_TRUE(view()->text().endsWith(QStringLiteral("switch>")));
    item(router_)->trigger();
    EXPECT_TRUE(view()->text().endsWith(QStringLiteral("Router#")));
}

TEST_F(ConsoleUITest, ABackgroundWorkerOpensAConsoleOnTheUiThread)
{
    // Written by the worker and polled by the UI thread, hence atomic.
    std::atomic<bool> done{false};
    std::thread worker([&] {
        window_->showNode(switch_);
        done = true;
    });
    // The UI thread must process events while the worker runs. If showNode() waits for the UI
    // thread to do the work, joining first would leave both threads waiting for each other.
    for (int i = 0; i < 100000 && !done; ++i)
        QCoreApplication::processEvents();
    worker.join();
    EXPECT_EQ(window_->getCurrentDevice(), switch_);
    // A QObject belongs to the thread that created it unless it is moved, so this shows that the
    // view did not stay with the worker.
    EXPECT_EQ(view()->thread(), qApp->thread());
}

TEST_F(ConsoleUITest, PasteIsOffForHostsAndHostExitClosesOnlyItsConsole)
{
    EXPECT_TRUE(window_->actionPaste()->isEnabled());
    item(host_)->trigger();
    EXPECT_FALSE(window_->actionPaste()->isEnabled());
    EXPECT_TRUE(view()->text().endsWith(QStringLiteral("C:\\>")));
    type(QStringLiteral("exit"));
    // Delivers events that the exit may have queued before the window's state is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(window_->isVisible());
    // An assertion that stops the test, because the steps after it go through the current console.
    ASSERT_NE(window_->getCurrentConsole(), nullptr);
    EXPECT_EQ(window_->getCurrentDevice(), router_);
    // The host's console opens afresh.
    item(host_)->trigger();
    // A single prompt means a new transcript. Had the old one been kept, the prompt in front of
    // the typed "exit" would make a second.
    EXPECT_EQ(view()->text().count(QStringLiteral("C:\\>")), 1);
}

TEST_F(ConsoleUITest, ToolbarGroupsFollowTheirChecksAndAreKept)
{
    struct Row {
        bool file, edit, tools;
        // Whether the bar itself shows: it goes away when the three groups are off together, as in
        // the last row.
        bool bar;
        QList<bool> buttons;
    };
    // The file group owns button 0 (Print), the edit group 1 and 2 (Copy, Paste), the tools group
    // 3 and 4. With just tools checked, the second row, the buttons read false, false, false,
    // true, true.
    const Row rows[] = {{true, true, true, true, {true, true, true, true, true}},
                        {false, false, true, true, {false, false, false, true, true}},
                        {true, false, false, true, {true, false, false, false, false}},
                        {false, false, false, false, {false, false, false, false, false}}};
    for (const Row& row : rows) {
        const bool want[] = {row.file, row.edit, row.tools};
        for (int g = 0; g < 3; ++g) {
            // trigger() flips the check, so it is called just where the state left by the previous
            // row differs from the wanted one.
            if (window_->toolbarToggle(g)->isChecked() != want[g])
                window_->toolbarToggle(g)->trigger();
        }
        QCoreApplication::processEvents();
        EXPECT_EQ(window_->toolBar()->isVisible(), row.bar);
        QList<bool> visible;
        // isVisibleTo() also counts hidden parents below the window, so a button inside a hidden
        // bar answers false even if it is not hidden itself.
        for (QWidget* b : window_->toolbarButtons())
            visible << b->isVisibleTo(window_.get());
        if (row.bar) {
            EXPECT_EQ(visible, row.buttons);
        }
        // The toggle must also reach the stored setting, not just the widgets; the tools group is
        // the one checked.
        EXPECT_EQ(Resources::getInstance().getBoolean(Resources::CON_SHOW_TOOLBAR_TOOLS), row.tools);
    }
    // The last row leaves the three groups off, so one trigger each turns them on again. The
    // settings live in a process-wide object and would otherwise carry over to later tests.
    for (int g = 0; g < 3; ++g)
        window_->toolbarToggle(g)->trigger();
}

TEST_F(ConsoleUITest, ToolbarButtonsShowTheirImagesTipsAndActionState)
{
    QStringList tips;
    for (QWidget* b : window_->toolbarButtons()) {
        tips << b->toolTip();
        // The cast is unchecked: toolbarButtons() has to hold nothing but QToolButton objects.
        EXPECT_FALSE(static_cast<QToolButton*>(b)->icon().isNull()) << b->objectName().toStdString();
    }
    // Fixes the order of the buttons as well as their tips; the indices 2 (Paste) and 4 (Tracelet
    // Monitor) below rely on it.
    EXPECT_EQ(tips, (QStringList{QStringLiteral("Print"), QStringLiteral("Copy"), QStringLiteral("Paste"),
                                 QStringLiteral("Sleuthix"), QStringLiteral("Tracelet Monitor")}));
    // Showing a host must grey the Paste button, and going back to the router must enable it
    // again, while the monitor button stays enabled for the host.
    item(host_)->trigger();
    EXPECT_FALSE(window_->toolbarButtons().at(2)->isEnabled());
    EXPECT_TRUE(window_->toolbarButtons().at(4)->isEnabled());
    item(router_)->trigger();
    EXPECT_TRUE(window_->toolbarButtons().at(2)->isEnabled());
}

TEST_F(ConsoleUITest, MenuItemsThatHaveNoWindowYetAreDisabled)
{
    EXPECT_FALSE(window_->actionMeshdraft()->isEnabled());
    for (QAction* a : {window_->actionPrint(), window_->actionCopy(), window_->actionSleuthix(),
                       window_->actionSuppCommands(), window_->actionTraceletMonitor()})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();
    // The hint dialog test presses this key in the view and depends on the shortcut.
    EXPECT_EQ(window_->actionSleuthix()->shortcut(), QKeySequence(Qt::Key_F2));
}

// The 600 by 405 window shows about 82 columns: a wider line scrolls sideways
// to its last column (the caret stays in sight), and the window keeps its size.
TEST_F(ConsoleUITest, WideLinesScrollSidewaysInTheWindowsOwnSize)
{
    // Viewport size and scroll bar range are settled once the window is laid out and on screen, so
    // nothing is measured before.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    EXPECT_EQ(window_->size(), QSize(600, 405));
    QScrollBar* bar = view()->horizontalScrollBar();
    type(QString());
    type(QStringLiteral("enable"));
    // A listing as wide as the window, then a line a good deal wider.
    type(QStringLiteral("show ip interface brief"));
    // 5 characters and 110 digits make 115; with the 7 of "Router#" the line has 122 columns
    // against about 82 visible. No Return follows, so the caret stays at the end of this line.
    const QString wide = QStringLiteral("ping ") + QString(110, QLatin1Char('9'));
    QTest::keyClicks(view(), wide);
    QCoreApplication::processEvents();
    EXPECT_EQ(window_->size(), QSize(600, 405));
    ASSERT_TRUE(bar->isVisible());
    const QFontMetrics m(view()->font());
    const int lineWidth = m.horizontalAdvance(QStringLiteral("Router#") + wide);
    // The bar's maximum plus the viewport's width is the furthest pixel that scrolling can show,
    // and it has to reach the line's end. Two pixels are allowed for rounding.
    EXPECT_GE(bar->maximum() + view()->viewport()->width() + 2, lineWidth);
    const auto caretInSight = [this] {
        const QRect caret = view()->cursorRect();
        // The caret block, 8 pixels and its outline, after the last character.
        return caret.left() >= 0 && caret.left() + 9 <= view()->viewport()->width();
    };
    EXPECT_TRUE(caretInSight());
    // Scrolled back to the left edge, the caret at the line's end is out of sight.
    bar->setValue(0);
    EXPECT_FALSE(caretInSight());
}

// The bundle is read once per process in the locale of that moment; ctest runs
// each test in a process of its own, so this one starts in Japanese.
TEST(ConsoleUIJapaneseTest, TheViewMenuNamesItsEntriesInJapanese)
{
    // Has to come before the first use of Resources in this process, as the bundle keeps the
    // language it was read in.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // One known label shows which language was loaded. In a run where an earlier test has read the
    // bundle, the Japanese checks could not hold, so the test is skipped instead of failing.
    if (Resources::getInstance().get(QStringLiteral("view")) == QStringLiteral("View"))
        GTEST_SKIP() << "the bundle was read in English earlier in this process";
    ManualScheduler scheduler;
    Scheduler::setInstance(&scheduler);
    {
        // The inner block destroys the window and then the network while the scheduler instance is
        // still set.
        auto network = kvtest::makeSmallLab();
        ConsoleUI window(network.get(), network->getNodes().at(0));
        // The labels are written as escapes, so they don't depend on the encoding of the source
        // file; fromUtf8() expects the compiler to store narrow literals as UTF-8.
        EXPECT_EQ(window.actionMeshdraft()->text(), QString::fromUtf8("Meshdraft \u753b\u9762"));
        EXPECT_EQ(window.actionSuppCommands()->text(),
                  QString::fromUtf8("\u30b5\u30dd\u30fc\u30c8\u3055\u308c\u308b\u30b3\u30de\u30f3\u30c9"));
    }
    Scheduler::setInstance(nullptr);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

TEST_F(ConsoleUITest, PastedScriptsGoOneLinePerTick)
{
    // The start screen takes no paste.
    window_->pasteText(QStringLiteral("enable"));
    // Nothing is queued for later either: a paste refused on the start screen does not run after
    // Return.
    EXPECT_EQ(window_->runningPastes(), 0);
    type(QString());
    // The script mixes what an edited file may hold: leading blanks, CR LF line ends, a "!"
    // comment and an empty line. The two commands must arrive without any of it, as the checks for
    // the exact echo, "comment" and '\r' show.
    window_->pasteText(QStringLiteral("  enable\r\n  ! a comment\r\n\r\nshow version\r\n"));
    ASSERT_EQ(window_->runningPastes(), 1);
    QStringList afterTick;
    for (int tick = 0; tick < 5; ++tick) {
        // Advancing by 0 runs what is already due, which is the first pasted line; each later
        // round waits one delay. The other paste tests step the clock the same way.
        scheduler_.advance(tick == 0 ? 0 : ConsoleController::DELAY_MS);
        afterTick << view()->getController()->getModeContext().getPreviousInHistory();
        view()->getController()->getModeContext().getNextInHistory();
    }
    // After five rounds the four pasted lines must be used up and the paste gone from the window's
    // count.
    EXPECT_EQ(window_->runningPastes(), 0);
    const QString text = view()->text();
    EXPECT_TRUE(text.contains(QStringLiteral("Router>enable\nRouter#")));
    EXPECT_FALSE(text.contains(QStringLiteral("comment")));
    EXPECT_TRUE(text.contains(QStringLiteral("Router#show version\n")));
    EXPECT_FALSE(text.contains(QLatin1Char('\r')));
}

TEST_F(ConsoleUITest, APastedScriptLogsNoSecretHoweverAbbreviated)
{
    type(QString());
    // Drops lines logged earlier, so both log checks below speak about this paste alone.
    kvtest::LogCapture::clear();
    // The password appears after shortened commands ("ena sec", "u bob p") and joined to its
    // keyword without a blank, so masking that looks for full keywords followed by a space would
    // let it through.
    window_->pasteText(QStringLiteral("enable\nconf t\nena sec Hunter2x\nu bob p Hunter2x\nenable secretHunter2x\nend\n"));
    for (int tick = 0; tick < 8; ++tick)
        scheduler_.advance(tick == 0 ? 0 : ConsoleController::DELAY_MS);
    EXPECT_TRUE(view()->text().contains(QStringLiteral("Router#")));
    // Proves that the log was captured and the command reached it in masked form. Without this,
    // the check for the missing password would also pass on an empty log.
    EXPECT_TRUE(kvtest::LogCapture::containsText(QStringLiteral("before passing cla to command processor - 'ena sec *****'")));
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Hunter2x")))
        << kvtest::LogCapture::lines().join(u'\n').toStdString();
}

// A word processor's vertical tab, other control characters and non-characters
// are nothing a key types: the console gets the rest, and the device holds a
// password that a network file can store.
TEST_F(ConsoleUITest, APasteFeedsOnlyWhatTheKeysCanType)
{
    type(QString());
    // The literal is split after \x01 because a hex escape takes every hex digit that follows, and
    // the 7 would become part of it. With the unwanted characters dropped, the password reads
    // "Orchid7", and the tab before "end" goes too.
    window_->pasteText(QStringLiteral("enable\nconf t\nusername user1 password Orc\vhid\x01" "7\uFFFE\x7F\u0085\n\tend\n"));
    for (int tick = 0; tick < 6; ++tick)
        scheduler_.advance(tick == 0 ? 0 : ConsoleController::DELAY_MS);
    EXPECT_TRUE(view()->text().contains(QStringLiteral("Router(config)#username user1 password Orchid7\nRouter(config)#end\n")))
        << view()->text().toStdString();
    // Checks what the device stored, since a correct echo on screen would not prove that the
    // password was parsed from the same characters.
    EXPECT_TRUE(router_->heldSecrets().contains(QStringLiteral("Orchid7"))) << router_->heldSecrets().join(u' ').toStdString();
}

TEST_F(ConsoleUITest, APasteStopsAtAQuestion)
{
    type(QString());
    // The reload command asks for an answer. A paste that went on would feed "show version" to
    // that question, so the rest of the script has to be dropped.
    window_->pasteText(QStringLiteral("enable\nreload\nshow version\n"));
    // Six rounds are more than three lines need, so the third line had its chance to be sent.
    for (int tick = 0; tick < 6; ++tick)
        scheduler_.advance(tick == 0 ? 0 : ConsoleController::DELAY_MS);
    EXPECT_EQ(window_->runningPastes(), 0);
    // The question is still open and waits for the user.
    EXPECT_TRUE(view()->getController()->hasInputSequenceList());
    EXPECT_FALSE(view()->text().contains(QStringLiteral("show version")));
}

TEST_F(ConsoleUITest, AKeyTypedAfterAPagedPasteShows)
{
    type(QString());
    window_->pasteText(QStringLiteral("enable\nshow running-config\n"));
    for (int tick = 0; tick < 4; ++tick)
        scheduler_.advance(tick == 0 ? 0 : ConsoleController::DELAY_MS);
    ASSERT_EQ(window_->runningPastes(), 0);
    // The listing has reached its end and the prompt is back, so the keys typed next belong to a
    // new command and not to a pager.
    ASSERT_TRUE(view()->text().contains(QStringLiteral("end\n\nRouter#")));
    type(QStringLiteral("show clock"));
    EXPECT_TRUE(view()->text().contains(QStringLiteral("Router#show clock\n"))) << view()->text().right(200).toStdString();
}

// A middle-click (the primary selection) or a drop is a paste: the lines go to
// the console one per tick, and the screen keeps matching the console.
TEST_F(ConsoleUITest, MiddleClickAndDropPasteThroughTheConsole)
{
    type(QString());
    type(QStringLiteral("enable"));
    // Qt's text widgets pass a primary-selection paste to insertFromMimeData(). Calling it
    // directly tests the same path without needing a system selection.
    auto middleClick = [this](const QString& text) {
        QMimeData selection;
        selection.setText(text);
        view()->insertFromMimeData(&selection);
    };
    // Sends the enter event before the drop, as a real drag does. Both go to the viewport, the
    // child of a scroll area that receives mouse and drag events.
    auto drop = [this](const QString& text) {
        QMimeData dragged;
        dragged.setText(text);
        const auto actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(QPoint(5, 5), actions, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &enter);
        QDropEvent dropped(QPointF(5, 5), actions, &dragged, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view()->viewport(), &dropped);
        // A move would let the drag's source cut what it carried.
        EXPECT_NE(dropped.dropAction(), Qt::MoveAction);
    };
    // Both pastes are handed over before the clock moves, so the second has to wait its turn
    // instead of mixing its line with the first.
    middleClick(QStringLiteral("show clock\n"));
    drop(QStringLiteral("show history\n"));
    for (int tick = 0; tick < 3; ++tick)
        scheduler_.advance(tick == 0 ? 0 : ConsoleController::DELAY_MS);
    // toPlainText() is what the widget displays and text() what the console believes is there.
    // They would differ if Qt inserted the pasted text by itself.
    EXPECT_EQ(view()->toPlainText().toStdString(), view()->text().toStdString());
    EXPECT_TRUE(view()->text().contains(QStringLiteral("Router#show clock\n")));
    EXPECT_TRUE(view()->text().contains(QStringLiteral("Router#show history\n")));
    EXPECT_TRUE(view()->text().endsWith(QStringLiteral("\nRouter#")));

    // A host console takes no paste at all.
    window_->showNode(host_);
    // The transcript must come out of both pastes unchanged, in the console's text and in the
    // widget's document.
    const QString before = view()->text();
    middleClick(QStringLiteral("ipconfig\n"));
    drop(QStringLiteral("ipconfig\n"));
    scheduler_.advance(ConsoleController::DELAY_MS);
    EXPECT_EQ(view()->text().toStdString(), before.toStdString());
    EXPECT_EQ(view()->toPlainText().toStdString(), before.toStdString());
}

TEST_F(ConsoleUITest, APasteAfterDebugOutputStartsOnAPromptLine)
{
    type(QString());
    // The output ends without a line break, leaving the cursor right behind "entries". The paste
    // has to bring a new line and prompt first, or its command would be glued to the debug text.
    view()->appendAsynchronous(QStringLiteral("\n*Mar  1 00:00:30.000: RIP: build update entries"));
    window_->pasteText(QStringLiteral("show clock\n"));
    scheduler_.advance(0);
    EXPECT_TRUE(view()->text().contains(QStringLiteral("RIP: build update entries\nRouter>show clock\n")))
        << view()->text().toStdString();
}

TEST_F(ConsoleUITest, APasteFollowsTheConsoleShown)
{
    // Both consoles are taken past their start screens first, since a start screen refuses a
    // paste.
    item(switch_)->trigger();
    type(QString());
    item(router_)->trigger();
    type(QString());
    window_->pasteText(QStringLiteral("enable\nshow clock\n"));
    // Sends "enable" to the router. The switch is shown before the next round, so "show clock"
    // goes there: the target is chosen for each line as it is sent, not once for the whole paste.
    scheduler_.advance(0);
    item(switch_)->trigger();
    for (int tick = 0; tick < 3; ++tick)
        scheduler_.advance(ConsoleController::DELAY_MS);
    EXPECT_TRUE(view()->text().contains(QStringLiteral("switch>show clock\n")));
    item(router_)->trigger();
    EXPECT_FALSE(view()->text().contains(QStringLiteral("show clock")));
}

TEST_F(ConsoleUITest, CopyPutsTheWholeTranscriptOnTheClipboard)
{
    // Nothing is selected in the view, yet the whole start text is copied, including its blank
    // lines.
    window_->actionCopy()->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("\n\n\n\nRouter Con0 is now available\n\n\n\nPress RETURN to get started!\n\n\n\n"));
}

// Counts the page objects in the file's bytes, or gives -1 if the file can't be opened, which
// matches no real count. The look-ahead skips "/Pages", the node that groups pages. It relies on
// page objects being stored uncompressed.
int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // Latin-1 maps each byte to one character, so the binary parts of the file can't upset the
    // search.
    const QByteArray pdf = f.readAll();
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
    return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

TEST(ConsolePageableTest, LinesPerPageAndPageCounts)
{
    struct Row {
        int lines;
        double height;
        int perPage, pages;
    };
    // With 53 lines a page, 54 lines need a second page and 53 do not. No text gives 0 pages but
    // still a valid page size. A height of 100 has no room for a line, marked by -1 in both
    // columns, while 120 holds one line, so 5 lines take 5 pages.
    const Row rows[] = {{54, 648, 53, 2}, {53, 648, 53, 1}, {0, 648, 53, 0}, {5, 100, -1, -1}, {5, 120, 1, 5}};
    for (const Row& r : rows) {
        QString text;
        for (int i = 0; i < r.lines; ++i)
            text += QStringLiteral("line %1\n\n").arg(i);  // blank lines are not printed
        const ConsolePageable p(text, r.height);
        EXPECT_EQ(p.getNumLinesPerPage(), r.perPage) << r.lines << " " << r.height;
        EXPECT_EQ(p.getNumberOfPages(), r.pages) << r.lines << " " << r.height;
    }
}

TEST_F(ConsoleUITest, PrintsTheTranscriptToPdf)
{
    const QString path = kvtest::workDir() + QStringLiteral("/console.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // 11 inches less two 1-inch margins: 648 points, 53 lines a page.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(72, 72, 72, 72),
                                      QPageLayout::Point));
    type(QString());
    for (int i = 0; i < 25; ++i)
        type(QString());
    // Start text (2 lines) and 26 prompts give 28 printed lines: one page.
    ASSERT_TRUE(window_->printConsole(printer));
    EXPECT_EQ(pdfPages(path), 1);
    // 26 more prompts bring the 28 printed lines to 54, one more than a page holds.
    for (int i = 0; i < 26; ++i)
        type(QString());
    // A new printer writes over the same file with the first one's layout, so the second count is
    // of the new output.
    QPrinter second(QPrinter::HighResolution);
    second.setOutputFormat(QPrinter::PdfFormat);
    second.setOutputFileName(path);
    second.setPageLayout(printer.pageLayout());
    ASSERT_TRUE(window_->printConsole(second));
    EXPECT_EQ(pdfPages(path), 2);
}

TEST_F(ConsoleUITest, APageWithoutRoomForALineGivesThePrintError)
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(kvtest::workDir() + QStringLiteral("/small.pdf"));
    // 110 points less two 10-point margins leave 90, below the 100 for which the page table above
    // already finds no room.
    printer.setPageLayout(QPageLayout(QPageSize(QSizeF(300, 110), QPageSize::Point), QPageLayout::Portrait,
                                      QMarginsF(10, 10, 10, 10), QPageLayout::Point));
    QString title, message;
    // Arranged before printing starts, because a modal dialog holds the call until it is answered.
    // Its texts are copied out while it still exists.
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
        title = d->windowTitle();
        message = d->findChild<QLabel*>(QStringLiteral("message"))->text();
    });
    EXPECT_FALSE(window_->printConsole(printer));
    EXPECT_EQ(title, QStringLiteral("Printer Error"));
    EXPECT_TRUE(message.contains(QStringLiteral("An error occurred during printing. Print job has been aborted.")));
}

TEST_F(ConsoleUITest, HintDialogNumbersTheNetworksTexts)
{
    struct Row {
        bool enabled;
        QStringList collected;
        QString shown;
    };
    // With no messages a general text is shown. The second row has a message, but a disabled
    // network shows its own notice instead. The third numbers the messages in the order they were
    // added.
    const Row rows[] = {
        {true, {}, QStringLiteral("1) Either there is no problem at this time, or no information is available.\n\n")},
        {false, {QStringLiteral("x")}, QStringLiteral("1) Sleuthix is not active in a Test network.\n\n")},
        {true, {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}, QStringLiteral("1) a\n2) b\n3) c\n")},
    };
    for (const Row& r : rows) {
        // Messages pile up in the network, so each row starts by emptying the list.
        network_->clearSleuthixMessages();
        network_->setSleuthixEnabled(r.enabled);
        network_->addMultipleSleuthixMessages(r.collected);
        EXPECT_EQ(window_->sleuthixText(), r.shown);
        // What was added stays in the list: the next opening shows the same.
        EXPECT_EQ(window_->sleuthixText(), r.shown);
    }
    // F2 opens the modal dialog; its close box ends it.
    QString shown;
    kvtest::answerNextDialog(QString(), [&](QWidget* d) {
        shown = d->findChild<QPlainTextEdit*>(QStringLiteral("textArea"))->toPlainText();
    });
    // Qt matches a shortcut for the active window, so the window is made active before the key is
    // sent.
    QApplication::setActiveWindow(window_.get());
    QTest::keyClick(view(), Qt::Key_F2);
    // The network still holds a, b and c from the last row, and the dialog must show the same text
    // as sleuthixText().
    EXPECT_EQ(shown, QStringLiteral("1) a\n2) b\n3) c\n"));
}

TEST_F(ConsoleUITest, RemovingDevicesSwitchesAndFinallyCloses)
{
    item(switch_)->trigger();
    window_->removeFromConsolesMenus(switch_);
    // Which device takes over is left open; it just can't be the removed one.
    EXPECT_NE(window_->getCurrentDevice(), switch_);
    EXPECT_FALSE(window_->getConsoleList().contains(switch_));
    window_->removeFromConsolesMenus(host_);
    // With the switch and the host gone, the current device is the router, the last entry.
    // Removing it must close the window and disable the menu.
    window_->removeFromConsolesMenus(window_->getCurrentDevice());
    EXPECT_FALSE(window_->isVisible());
    EXPECT_FALSE(window_->consolesMenu()->isEnabled());
}

}  // namespace
