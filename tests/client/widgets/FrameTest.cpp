/*
 * Builds real frames and console windows, triggers their menu entries and keys, and checks what
 * reaches the browser opener, the log or the report form. The opener, failure notice, report form
 * and scheduler are static hooks shared by the whole process, so tests that replace one put it
 * back before they end. Windows that use the manual scheduler live in an inner block, so that they
 * are gone before it is removed. Work that finishes later is driven by hand, either by advancing
 * the scheduler or by processing events in a bounded loop.
 */
#include "client/widgets/BrowserLauncher.h"
#include "client/console/ConsoleUI.h"
#include "client/widgets/PXFrame.h"
#include "client/console/TerminalView.h"
#include "client/widgets/UIController.h"
#include "client/widgets/Workers.h"
#include "ClientTestKit.h"
#include "console/ConsoleController.h"
#include "network/Network.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QMenuBar>
#include <QTest>

namespace {

using namespace kv;

// A bare frame with the framework's menus, as a window builds them.
class Frame : public PXFrame {
public:
    // The line edit as central widget gives the F1 checks something that can hold the keyboard
    // focus. Both menus are also kept in members, so that tests can inspect them without searching
    // the menu bar.
    Frame()
    {
        field = new QLineEdit(this);
        setCentralWidget(field);
        consoles = createConsolesMenu();
        menuBar()->addMenu(consoles);
        help = createHelpMenu();
        menuBar()->addMenu(help);
    }
    using PXFrame::consolesSubmenu;
    using PXFrame::enableConsolesMenu;
    QLineEdit* field;
    QMenu* consoles;
    QMenu* help;
};

// Separators become "-", so one list comparison covers the order, the wording and the grouping of
// a menu.
QStringList texts(QMenu* menu)
{
    QStringList t;
    for (QAction* a : menu->actions())
        t << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return t;
}

TEST(PXFrameTest, HelpMenuConsolesMenuAndTheMenuBar)
{
    Frame f;
    f.show();
    // The product name after "About " is taken from the menu itself by skipping those six
    // characters. The row therefore checks only the prefix and that the entry is last.
    EXPECT_EQ(texts(f.help), (QStringList{QStringLiteral("Help"), QStringLiteral("How do I ..."), QStringLiteral("-"),
                                          QStringLiteral("Report a Problem"), QStringLiteral("-"),
                                          QStringLiteral("Update Software"), QStringLiteral("-"),
                                          QStringLiteral("About ") + f.help->actions().last()->text().mid(6)}));
    EXPECT_EQ(f.help->actions().first()->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(texts(f.consoles), (QStringList{QStringLiteral("Host"), QStringLiteral("Router 2600"),
                                              QStringLiteral("Switch 1900"), QStringLiteral("Switch 2950"),
                                              QStringLiteral("Switch 3550")}));
    // No submenu has an entry yet, so the whole menu is disabled.
    Frame::enableConsolesMenu(f.consoles);
    EXPECT_FALSE(f.consoles->isEnabled());
    // Index 1 is "Router 2600" in the list above. One entry there must enable the top menu and
    // that submenu, and leave the other four disabled.
    QAction* item = Frame::consolesSubmenu(f.consoles, 1)->addAction(QStringLiteral("2600 Router A"));
    Frame::enableConsolesMenu(f.consoles);
    QList<bool> on;
    for (int i = 0; i < 5; ++i)
        on << Frame::consolesSubmenu(f.consoles, i)->isEnabled();
    EXPECT_TRUE(f.consoles->isEnabled());
    EXPECT_EQ(on, (QList<bool>{false, true, false, false, false}));
    // Nothing updates the states when an entry goes. They follow only on the next call of
    // enableConsolesMenu.
    Frame::consolesSubmenu(f.consoles, 1)->removeAction(item);
    Frame::enableConsolesMenu(f.consoles);
    EXPECT_FALSE(f.consoles->isEnabled());

    // Both results are compared with the state at the start, so the check does not depend on
    // whether the menu bar was visible at first.
    const bool shown = f.menuBar()->isVisible();
    f.toggleMenuBar();
    EXPECT_NE(f.menuBar()->isVisible(), shown);
    f.toggleMenuBar();
    EXPECT_EQ(f.menuBar()->isVisible(), shown);

    // F1 from a field opens the help page; Shift-F1 does not.
    static QList<QUrl> opened;
    // The list is static so that the opener can reach it without a capture. It therefore outlives
    // one run of the test and has to be emptied first.
    opened.clear();
    BrowserLauncher::setOpener([](const QUrl& u) {
        opened << u;
        return true;
    });
    // The page has to exist before F1 is pressed, because a help page that cannot be found is
    // reported and not opened.
    kvtest::writeFile(kvtest::workDir() + QStringLiteral("/docs/help/Brevo5.htm"), "<html></html>");
    // Shortcuts of a window respond only while it is active, so the frame is activated before the
    // field gets the focus.
    QApplication::setActiveWindow(&f);
    f.field->setFocus();
    QTest::keyClick(f.field, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(opened.isEmpty());
    QTest::keyClick(f.field, Qt::Key_F1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.at(0).toLocalFile().endsWith(QStringLiteral("docs/help/Brevo5.htm")));

    // The update entry opens the built-in update page, logging nothing.
    opened.clear();
    // Emptied here so that the log check below sees only what the update entry writes.
    kvtest::LogCapture::clear();
    QAction* update = nullptr;
    for (QAction* a : f.help->actions())
        if (a->text() == QStringLiteral("Update Software"))
            update = a;
    ASSERT_TRUE(update && update->isEnabled());
    update->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).scheme(), QStringLiteral("https"));
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Unable to open URL")));
    BrowserLauncher::setOpener(nullptr);
}

// The build writes the help, labs and supported-commands pages into the
// program's working folder; the console window's entries open them there,
// wherever the program was started from.
TEST(PXFrameTest, HelpLabsAndSupportedCommandsOpenTheBuiltPages)
{
    const QString working = QStringLiteral(KV_WORKING_DIR);
    ASSERT_TRUE(QDir(working).exists()) << working.toStdString();
    const QString elsewhere = kvtest::workDir() + QStringLiteral("/started-elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // The current folder belongs to the whole process, so it is saved here and restored in each
    // round before the results are checked.
    const QString before = QDir::currentPath();
    // The first round starts in the folder that holds the pages, the second in an empty one. Both
    // must open the same files, which fails if addresses are resolved against the current folder.
    for (const QString& startedIn : {working, elsewhere}) {
        SCOPED_TRACE(startedIn.toStdString());
        QDir::setCurrent(startedIn);
        // Declared outside the inner block, so the clock outlives the window and the network that
        // are created while it is installed.
        ManualScheduler clock;
        Scheduler::setInstance(&clock);
        static QList<QUrl> opened;
        opened.clear();
        BrowserLauncher::setOpener([](const QUrl& u) {
            opened << u;
            return true;
        });
        {
            auto network = kvtest::makeSmallLab();
            ConsoleUI window(network.get(), network->getNodes().value(0));
            window.show();
            QApplication::setActiveWindow(&window);
            window.getConsoleView()->setFocus();
            QTest::keyClick(window.getConsoleView(), Qt::Key_F1);
            QAction* labs = nullptr;
            // The window is asked for no Labs accessor here, so the entry is found by its text
            // among all the actions below the window.
            for (QAction* a : window.findChildren<QAction*>())
                if (a->text() == QStringLiteral("Labs"))
                    labs = a;
            ASSERT_NE(labs, nullptr);
            labs->trigger();
            window.actionSuppCommands()->trigger();
        }
        // By now the inner block has destroyed the window and then the network it points to, so
        // the scheduler can be taken away.
        Scheduler::setInstance(nullptr);
        BrowserLauncher::setOpener(nullptr);
        QDir::setCurrent(before);
        // The rows follow the order of the triggers above: F1, Labs, supported commands. Each
        // pairs a path with a piece of text that the page must contain.
        const char* pages[][2] = {{"docs/help/Brevo5.htm", "<h1>Help</h1>"},
                                  {"docs/labs/Brevo_5_Labs.htm", "<h1>Labs</h1>"},
                                  {"docs/supported_commands.html", "2600 Router"}};
        // The size is asserted first because the loop indexes the list up to 2.
        ASSERT_EQ(opened.size(), 3);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(pages[i][0]);
            // The expected path is canonical, with symbolic links resolved, so the opener must
            // have been given the resolved path too.
            EXPECT_EQ(opened.at(i).toLocalFile(), QDir(working).canonicalPath() + u'/' + QLatin1String(pages[i][0]));
            EXPECT_TRUE(kvtest::readFile(opened.at(i).toLocalFile()).contains(pages[i][1]));
        }
    }
}

// A help page that is not installed anywhere is named to the user.
TEST(PXFrameTest, AMissingHelpPageIsNamed)
{
    static QStringList notices;
    notices.clear();
    // The reason is cut before " (looked in", which keeps the folders that were searched out of
    // the comparison. The flag is written as a suffix so that one string shows all three
    // arguments.
    BrowserLauncher::setFailureNotice([](const QString& address, const QString& reason, bool missing) {
        notices << address + QStringLiteral(" | ") + reason.section(QStringLiteral(" (looked in"), 0, 0)
                + (missing ? QStringLiteral(" | missing") : QString());
    });
    kvtest::LogCapture::clear();
    BrowserLauncher::openURLNoExceptions(QStringLiteral("docs\\help\\NotThere.htm"));
    // A file address is refused for its kind and not for being absent, so its notice carries no
    // missing mark.
    BrowserLauncher::openURLNoExceptions(QStringLiteral("file:///etc/passwd"));
    BrowserLauncher::setFailureNotice({});
    EXPECT_EQ(notices, (QStringList{"docs\\help\\NotThere.htm | the help page docs\\help\\NotThere.htm is not installed | missing",
                                    "file:///etc/passwd | the address is not a web page or a local help page"}));
    EXPECT_TRUE(kvtest::LogCapture::containsText(QStringLiteral("the help page docs\\help\\NotThere.htm is not installed")));
}

TEST(PXFrameTest, ProblemReportBlocksOnlyItsFrameWhileTheFormIsOpen)
{
    {
        // This frame is built while no form is set, and f below only after one is. The two show
        // the report entry disabled and enabled.
        Frame plain;
        EXPECT_FALSE(texts(plain.help).isEmpty());
        for (QAction* a : plain.help->actions()) {
            if (a->text() == QStringLiteral("Report a Problem")) {
                EXPECT_FALSE(a->isEnabled());  // no form yet: shown disabled
            }
        }
    }
    static int formsShown;
    static int runningAtShow;
    formsShown = 0;
    // With -1 as the start value, a form that never opened cannot be mistaken for one that opened
    // with no worker running.
    runningAtShow = -1;
    PXFrame::setReportProblemForm([](PXFrame& owner) {
        ++formsShown;
        auto* pane = GlassPane::mount(&owner, false);
        // Read while the form is being opened. The expected value 1 shows that the frame is still
        // blocked at that moment.
        runningAtShow = pane ? pane->runningWorkers() : 0;
        QDialog form(&owner);
        form.setModal(true);
        auto* ok = new QPushButton(QStringLiteral("OK"), &form);
        ok->setObjectName(QStringLiteral("button_ok"));
        QObject::connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
        // Arranged before exec, which does not return until the dialog has been closed.
        kvtest::answerNextDialog(QStringLiteral("button_ok"));
        form.exec();
    });
    Frame f;
    f.show();
    QAction* report = nullptr;
    for (QAction* a : f.help->actions())
        if (a->text() == QStringLiteral("Report a Problem"))
            report = a;
    ASSERT_TRUE(report && report->isEnabled());
    report->trigger();
    // The call returns at once, with the frame blocked until the form closes.
    GlassPane* pane = GlassPane::mount(&f, false);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->runningWorkers(), 1);
    // The form and the end of the worker both need events to be processed. The limit of 100,000
    // turns makes a form that never closes fail the test instead of hanging it.
    for (int i = 0; i < 100000 && pane->runningWorkers() > 0; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::yieldCurrentThread();
    }
    EXPECT_EQ(formsShown, 1);
    EXPECT_EQ(runningAtShow, 1);
    EXPECT_EQ(pane->runningWorkers(), 0);
    // A second report opens a second form.
    f.openReportProblem();
    // Waiting for the second form as well keeps the loop from ending before that form has opened.
    for (int i = 0; i < 100000 && (formsShown < 2 || pane->runningWorkers() > 0); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::yieldCurrentThread();
    }
    EXPECT_EQ(formsShown, 2);
    EXPECT_EQ(pane->runningWorkers(), 0);
    PXFrame::setReportProblemForm(nullptr);
}

TEST(UIControllerTest, PopupEntriesFollowTheirActions)
{
    Frame f;
    auto* action = new QAction(QStringLiteral("Copy"), &f);
    auto* sub = new QMenu(QStringLiteral("Sub"), &f);
    auto* stray = new QObject(&f);
    // A null item becomes a separator, a menu becomes a submenu entry, and an object that is
    // neither action nor menu is left out, so four items give three entries.
    PXFrameController c({action, nullptr, stray, sub}, &f);
    EXPECT_EQ(texts(c.popup()), (QStringList{QStringLiteral("Copy"), QStringLiteral("-"), QStringLiteral("Sub")}));
    // The action is changed after the popup was built, so the popup has to follow it and not keep
    // the state it started with.
    action->setEnabled(false);
    EXPECT_FALSE(c.popup()->actions().first()->isEnabled());
    c.addMenuBarItem(true);
    EXPECT_EQ(c.popup()->actions().last()->text(), QStringLiteral("Menu Bar"));
    f.show();
    const bool shown = f.menuBar()->isVisible();
    c.popup()->actions().last()->trigger();
    EXPECT_NE(f.menuBar()->isVisible(), shown);
    PXFrameController empty({}, &f);
    EXPECT_TRUE(empty.popup()->actions().isEmpty());
}

TEST(PasteLogTest, APastedScriptsDebugLineMasksSecrets)
{
    ManualScheduler scheduler;
    Scheduler::setInstance(&scheduler);
    {
        auto network = kvtest::makeSmallLab();
        ConsoleUI window(network.get(), network->getNodes().at(0));
        QTest::keyClick(window.getConsoleView(), Qt::Key_Return);
        // Emptied after the first Return, so that only lines logged from the paste onwards are
        // searched.
        kvtest::LogCapture::clear();
        window.pasteText(QStringLiteral("enable\nconfigure terminal\nenable secret Hidden1\nenable password 7 Hidden2\n"
                                        "username bob password Hidden3"));
        // The first turn advances by 0 and the next seven by DELAY_MS each, which gives the five
        // pasted lines more turns than there are lines.
        for (int i = 0; i < 8; ++i)
            scheduler.advance(i == 0 ? 0 : ConsoleController::DELAY_MS);
        // The three secrets share the word Hidden, so one search covers the secret, the password
        // with a type number and the user's password.
        EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Hidden")));
        EXPECT_TRUE(kvtest::LogCapture::containsText(QStringLiteral("'enable secret *****'")));
        // An ordinary command must appear unmasked. This also shows that the paste was logged at
        // all, without which the first check would pass on an empty log.
        EXPECT_TRUE(kvtest::LogCapture::containsText(QStringLiteral("'configure terminal'")));
    }
    Scheduler::setInstance(nullptr);
}

}  // namespace
