/*
 * Builds real MeshdraftFrame windows on a Network, drives them with key strokes, clicks and
 * triggered actions, and checks the menus, toolbar, popup and canvas actions that result. The
 * fixture puts a manual scheduler in place before a test creates its window, and takes window,
 * palette and scheduler down in that order afterwards. Actions are mostly found by object name and
 * menus by title, and whole lists or x-and-dot strings are compared, so order and position count
 * as well as content. The scheduler, the palette, the Resources settings and the tool openers are
 * shared by the whole process, so what a test changes there reaches the next one.
 */
#include "client/topology/DeviceList.h"
#include "client/topology/DisplayableDocument.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/widgets/PXFrame.h"
#include "network/Network.h"
#include "network/device/Node.h"
#include "util/Resources.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace kv;

class MeshdraftMenusTest : public ::testing::Test {
protected:
    // The window is not created here but on request by the test, so it is built with the manual
    // scheduler already installed.
    void SetUp() override { Scheduler::setInstance(&scheduler_); }
    void TearDown() override
    {
        // The window goes first, while the scheduler it was built under is still installed.
        window_.reset();
        DeviceList::closeWindow();
        // Most tests never run an event loop, so objects handed to deleteLater would linger.
        // Flushing them here destroys them before the scheduler is withdrawn.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The scheduler is a member of the fixture and dies with it, so the global pointer must be
        // cleared or it would dangle into the next test.
        Scheduler::setInstance(nullptr);
    }
    MeshdraftFrame* window()
    {
        // The new frame is fully constructed before the assignment destroys an old one, so a
        // second call briefly has two windows alive and leaves earlier raw pointers dangling. The
        // fixture keeps ownership; callers only borrow the pointer.
        window_ = std::make_unique<MeshdraftFrame>(nullptr, std::make_unique<Network>(QStringLiteral("lab 1")));
        return window_.get();
    }
    // The window active and the canvas holding the focus.
    MeshdraftFrame* focusedWindow()
    {
        // Qt matches window-wide shortcuts only for the active window, so strokes sent by key()
        // need this variant rather than window().
        MeshdraftFrame* w = window();
        QApplication::setActiveWindow(w);
        w->getMeshdraft()->setFocus();
        return w;
    }
    // The texts of a menu's entries, "-" for a separator.
    static QStringList entries(const QMenu* menu)
    {
        QStringList texts;
        for (const QAction* a : menu->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }
    static QMenu* submenu(const QMenu* menu, const QString& title)
    {
        for (QAction* a : menu->actions()) {
            // Asking for menu() first skips a plain entry that has the same text, and the first
            // match wins. Without a match the result is null, which callers assert on before using
            // the menu.
            if (a->menu() && a->text() == title)
                return a->menu();
        }
        return nullptr;
    }
    static QMenu* barMenu(MeshdraftFrame* w, const QString& title)
    {
        for (QAction* a : w->menuBar()->actions()) {
            if (a->menu() && a->text() == title)
                return a->menu();
        }
        return nullptr;
    }
    // Sends press and release with the modifiers split out of the combination. Sent to the canvas,
    // the stroke can trigger a shortcut of the surrounding window as well as one of the canvas
    // itself.
    static void key(QWidget* w, QKeyCombination k) { QTest::keyClick(w, k.key(), k.keyboardModifiers()); }

    // Declared before the window on purpose: members are destroyed in reverse order, so the
    // scheduler outlives the window even without the reset in TearDown.
    ManualScheduler scheduler_;
    std::unique_ptr<MeshdraftFrame> window_;
};

TEST_F(MeshdraftMenusTest, EachKeyStrokeTriggersItsAction)
{
    MeshdraftFrame* w = focusedWindow();
    QStringList fired;
    // The search is recursive, so actions owned by menus or other children of the frame are
    // covered too.
    for (QAction* a : w->findChildren<QAction*>()) {
        if (a->shortcut().isEmpty() || a->objectName() == QLatin1String("helptopics"))
            continue;
        // Only the key routing is under test here, not what the actions do.
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        // A disabled action ignores its shortcut, and a fresh window has several disabled, such as
        // Undo and Cut.
        a->setEnabled(true);
        // Records names in firing order. If two actions claimed one stroke, Qt would report it as
        // ambiguous and trigger neither, so the name would be missing from the list.
        QObject::connect(a, &QAction::triggered, [&fired, a] { fired << a->objectName(); });
    }
    const std::pair<QKeyCombination, const char*> rows[] = {
        {Qt::CTRL | Qt::Key_N, "menu_new"},
        {Qt::CTRL | Qt::Key_O, "menu_open"},
        {Qt::CTRL | Qt::Key_S, "menu_save"},
        {Qt::CTRL | Qt::Key_P, "print"},
        {Qt::CTRL | Qt::Key_Z, "editUndo"},
        {Qt::CTRL | Qt::Key_X, "editCut"},
        {Qt::CTRL | Qt::Key_C, "editCopy"},
        {Qt::CTRL | Qt::Key_V, "editPaste"},
        {QKeyCombination(Qt::Key_Delete), "editDelete"},
        {Qt::ALT | Qt::Key_F, "kovrel_addAttachment"},
        {Qt::ALT | Qt::Key_H, "kovrel_addHost"},
        {Qt::ALT | Qt::Key_N, "kovrel_addConfluo"},
        {Qt::ALT | Qt::Key_R, "kovrel_addRouter2600"},
        {Qt::ALT | Qt::Key_S, "kovrel_addSwitch1900"},
        {Qt::ALT | Qt::Key_T, "kovrel_addSwitch2950"},
        {Qt::ALT | Qt::Key_U, "kovrel_addSwitch3550"},
        {Qt::CTRL | Qt::Key_D, "kovrel_devlist"},
        {Qt::CTRL | Qt::Key_A, "examora"},
        {Qt::CTRL | Qt::Key_F, "cfgvault"},
        {Qt::CTRL | Qt::Key_M, "confluoManager"},
        {Qt::CTRL | Qt::Key_T, "traceletMonitor"},
    };
    QStringList expected;
    for (const auto& [stroke, action] : rows) {
        key(w->getMeshdraft(), stroke);
        expected << QLatin1String(action);
    }
    // Comparing the whole list catches a stroke that fires nothing, fires twice or fires the wrong
    // action, since any of these changes or shifts the entries.
    EXPECT_EQ(fired, expected);

    // The canvas binds these, in this order; the others are the menu bar's accelerators only.
    QStringList bound;
    // Fourteen of the 21 strokes above belong to the canvas. The other seven, for example Ctrl+N
    // and Alt+F, fired as well although they were sent to the canvas.
    for (QAction* a : w->getMeshdraft()->actions())
        bound << a->objectName();
    EXPECT_EQ(bound,
        QStringList({"menu_open", "menu_save", "print", "editUndo", "editCut", "editCopy", "editPaste", "editDelete",
            "kovrel_addHost", "kovrel_addRouter2600", "kovrel_addSwitch1900", "kovrel_addSwitch2950",
            "kovrel_addSwitch3550", "kovrel_addConfluo"}));
}

TEST_F(MeshdraftMenusTest, ActionsOfLaterPartsAreShownDisabled)
{
    MeshdraftFrame* w = focusedWindow();
    // Of the windows still to come (assessment, sharing), shown but disabled;
    // the file actions, the palette, attaching and inserting work.
    QString states;
    for (const char* name : {"menu_new", "menu_open", "menu_save", "examora", "confluoManager", "kovrel_addAttachment",
             "kovrel_devlist", "kovrel_addHost", "kovrel_addConfluo", "kovrel_addRouter2600", "kovrel_addSwitch1900",
             "kovrel_addSwitch2950", "kovrel_addSwitch3550"}) {
        QAction* a = w->findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        states += a->isEnabled() ? QLatin1Char('x') : QLatin1Char('.');
    }
    // One character per name in the order of the loop: the dots in places four and five are
    // examora and confluoManager, which have no opener installed in this test.
    EXPECT_EQ(states, QStringLiteral("xxx..xxxxxxxx"));
    // A disabled action's stroke does nothing; its button is disabled too.
    key(w->getMeshdraft(), Qt::CTRL | Qt::Key_A);
    EXPECT_FALSE(w->findChild<QToolButton*>(QStringLiteral("examora"))->isEnabled());
    EXPECT_TRUE(w->findChild<QToolButton*>(QStringLiteral("file"))->isEnabled());
    EXPECT_TRUE(w->getMeshdraft()->getDispNodes().isEmpty());

    // Alt+S inserts a 1900 switch, Alt+T a 2950; the canvas keeps the focus for the next stroke.
    key(w->getMeshdraft(), Qt::ALT | Qt::Key_S);
    key(w->getMeshdraft(), Qt::ALT | Qt::Key_T);
    QStringList made;
    for (Node* device : w->getMeshdraft()->getNetwork()->getNodes())
        made << device->getName();
    // Both names end in A, so the letter is not counted on across different switch models.
    EXPECT_EQ(made, QStringList({"1900 Switch A", "2950 Switch A"}));
    // Ctrl+D shows the palette; a toolbar button runs its action.
    key(w->getMeshdraft(), Qt::CTRL | Qt::Key_D);
    ASSERT_NE(DeviceList::getSingleton(), nullptr);
    EXPECT_TRUE(DeviceList::getSingleton()->isVisible());
    QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("host")), Qt::LeftButton);
    // The two switches inserted by keyboard plus the host from the button make three.
    EXPECT_EQ(w->getMeshdraft()->getNetwork()->getNodes().size(), 3);
}

TEST_F(MeshdraftMenusTest, EditAndInsertMenusAndThePopupShareTheActions)
{
    MeshdraftFrame* w = window();
    QMenu* edit = barMenu(w, QStringLiteral("Edit"));
    QMenu* insert = barMenu(w, QStringLiteral("Insert"));
    ASSERT_TRUE(edit && insert);
    EXPECT_EQ(entries(edit), QStringList({"Clear", "-", "Undo", "-", "Cut", "Copy", "Paste", "Delete"}));
    // No 4000-switch entry in either edition.
    EXPECT_EQ(entries(insert),
        QStringList({"File", "Host", "Confluo", "Router 2600", "Switch 1900", "Switch 2950", "Switch 3550"}));
    QMenu* popupEdit = submenu(w->popupMenu(), QStringLiteral("Edit"));
    QMenu* popupInsert = submenu(w->popupMenu(), QStringLiteral("Insert"));
    ASSERT_TRUE(popupEdit && popupInsert);
    // Equal length is checked first because the loop below walks both menus by the same index.
    EXPECT_EQ(popupEdit->actions().size(), edit->actions().size());
    for (int i = 0; i < edit->actions().size(); ++i) {
        // Separators are left out of the identity check; the other entries must be the very same
        // QAction objects, so that enabling or disabling one shows in both menus.
        if (!edit->actions().at(i)->isSeparator()) {
            EXPECT_EQ(popupEdit->actions().at(i), edit->actions().at(i)) << i;
        }
    }
    // This menu has no separators, so the two lists of action pointers can be compared directly.
    EXPECT_EQ(popupInsert->actions(), insert->actions());
    // A fresh window: Undo, Cut, Copy and Delete disabled in every place that shows them.
    for (const char* name : {"editUndo", "editCut", "editCopy", "editDelete"})
        EXPECT_FALSE(w->findChild<QAction*>(QLatin1String(name))->isEnabled()) << name;
    // The Insert actions carry Alt and one letter.
    for (QAction* a : insert->actions())
        EXPECT_EQ(a->shortcut()[0].keyboardModifiers(), Qt::AltModifier) << qPrintable(a->text());
}

TEST_F(MeshdraftMenusTest, ToolbarShowsTheCheckedGroupsOnly)
{
    // The settings are switched off before the window is built, so that it starts with no group
    // checked and the bar hidden.
    Resources& r = Resources::getInstance();
    const QLatin1String keys[] = {Resources::KVF_SHOW_TOOLBAR_FILE, Resources::KVF_SHOW_TOOLBAR_EDIT,
        Resources::KVF_SHOW_TOOLBAR_INSERT, Resources::KVF_SHOW_TOOLBAR_TOOLS};
    for (QLatin1String k : keys)
        r.add(k, QStringLiteral("false"), false);
    MeshdraftFrame* w = window();
    QToolBar* bar = w->toolBar();
    EXPECT_FALSE(bar->isVisible());

    QStringList layout;
    // The toolbar's action list includes hidden entries, so the full layout can be read while no
    // group is shown.
    for (QAction* a : bar->actions())
        layout << (a->isSeparator() ? QStringLiteral("-") : bar->widgetForAction(a)->objectName());
    EXPECT_EQ(layout,
        QStringList({"newkovrel", "open", "save", "printer", "-", "clear", "-", "file", "host", "confluo", "router2600",
            "switch1900", "switch2950", "switch3550", "-", "examora", "cfgvault", "confluomgr", "traceletmon"}));

    // The View menu's Insert switch flips its setting and shows that group alone.
    w->cbToolbarInsertItem_->trigger();
    EXPECT_TRUE(r.getBoolean(Resources::KVF_SHOW_TOOLBAR_INSERT));
    EXPECT_TRUE(w->toolbarItem(MeshdraftFrame::ToolbarInsert)->isChecked());
    EXPECT_TRUE(bar->isVisible());
    QString shown;
    for (QAction* a : w->toolbarButtons())
        shown += a->isVisible() ? QLatin1Char('x') : QLatin1Char('.');
    // Sixteen buttons without separators: four for File and one for Edit stay hidden, the seven
    // for Insert show, and the four for Tools stay hidden.
    EXPECT_EQ(shown, QStringLiteral(".....xxxxxxx...."));
    auto* router = w->findChild<QToolButton*>(QStringLiteral("router2600"));
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->toolTip(), QStringLiteral("Insert 2600 Router"));
    // An icon without any sizes yields an invalid QSize from value(0), so a missing image fails
    // the comparison instead of reading past the list.
    EXPECT_EQ(router->icon().availableSizes().value(0), QSize(24, 24));
    // Triggering again unchecks the only visible group, and with none left the bar hides itself.
    w->cbToolbarInsertItem_->trigger();
    EXPECT_FALSE(bar->isVisible());
    // The settings outlive this window, so all four are set to true for whatever runs next.
    for (QLatin1String k : keys)
        r.add(k, QStringLiteral("true"), true);
}

TEST_F(MeshdraftMenusTest, ClosingTheLastWindowEndsTheProgramWhileThePaletteIsOpen)
{
    MeshdraftFrame* w = window();
    DeviceList::showWindow();
    // Queued so that the close happens inside exec(); the quit must come from a running loop for
    // exec() to return.
    QTimer::singleShot(0, w, [w] { w->close(); });
    // Only a guard: the loop ends at once when the program ends by itself.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(5); });
    guard.start(5000);
    // Zero is the code of a normal quit, while the guard would end the loop with 5, so the result
    // tells the two apart.
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

}  // namespace

namespace {

using namespace kv;

// The File, View, Tools and Help menus of a writable window, and the Tools
// entries of windows still to come: disabled until their opener is installed.
class MeshdraftToolsMenuTest : public MeshdraftMenusTest {
protected:
    void TearDown() override
    {
        // Openers are static and outlive the window. Left installed, they would enable entries
        // that other tests expect disabled, and would keep references to a finished test's local
        // list.
        MeshdraftFrame::setExamoraOpener({});
        PXFrame::setConfluoManagerOpener({});
        // The override replaces the base teardown, so it has to be called explicitly to release
        // the window, palette and scheduler.
        MeshdraftMenusTest::TearDown();
    }
};

TEST_F(MeshdraftToolsMenuTest, FileViewToolsAndHelpMenusInOrder)
{
    MeshdraftFrame* w = window();
    QStringList titles;
    for (QAction* a : w->menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"File", "Edit", "View", "Insert", "Tools", "Help"}));
    const std::pair<const char*, QStringList> rows[] = {
        {"File", {"New...", "-", "Open...", "Save...", "-", "Print...", "-", "Close"}},
        {"View", {"Labs", "Console", "-", "Toolbars", "-", "IP Addresses", "Port Numbers", "Hostnames", "Tooltips",
                  "Line Thickness"}},
        {"Tools", {"Device List", "Examora", "Cfgvault", "Confluo Manager", "Tracelet Monitor", "-", "Preferences"}},
    };
    for (const auto& [title, expected] : rows) {
        QMenu* menu = barMenu(w, QLatin1String(title));
        ASSERT_NE(menu, nullptr) << title;
        EXPECT_EQ(entries(menu), expected) << title;
    }
    EXPECT_EQ(entries(submenu(barMenu(w, QStringLiteral("View")), QStringLiteral("Toolbars"))),
              QStringList({"File", "Edit", "Insert", "Tools"}));
    const QStringList help = entries(barMenu(w, QStringLiteral("Help")));
    ASSERT_FALSE(help.isEmpty());
    // Only the start is compared, which leaves the name after it free.
    EXPECT_TRUE(help.last().startsWith(QStringLiteral("About "))) << qPrintable(help.join(u'|'));
    // The popup's last entry is a Help menu of its own; New and Close are not in the popup.
    const QList<QAction*> popup = w->popupMenu()->actions();
    ASSERT_FALSE(popup.isEmpty());
    ASSERT_NE(popup.last()->menu(), nullptr);
    EXPECT_EQ(popup.last()->text(), QStringLiteral("Help"));
    // Same title but a separate QMenu object from the one in the menu bar.
    EXPECT_NE(popup.last()->menu(), barMenu(w, QStringLiteral("Help")));
    for (const char* name : {"menu_new", "close"})
        EXPECT_FALSE(popup.contains(w->findChild<QAction*>(QLatin1String(name)))) << name;
}

TEST_F(MeshdraftToolsMenuTest, LaterToolWindowsOpenThroughTheirOpenerOnceInstalled)
{
    struct Row {
        const char* action;
        QKeyCombination stroke;
    };
    const Row rows[] = {{"examora", Qt::CTRL | Qt::Key_A}, {"confluoManager", Qt::CTRL | Qt::Key_M}};
    {
        // Without an opener: shown, disabled, and the stroke does nothing.
        MeshdraftFrame* w = focusedWindow();
        for (const Row& row : rows) {
            EXPECT_FALSE(w->findChild<QAction*>(QLatin1String(row.action))->isEnabled()) << row.action;
            key(w->getMeshdraft(), row.stroke);
        }
        // The first window is gone before the openers are installed, so the checks below concern a
        // window built with them in place.
        window_.reset();
    }
    QStringList opened;
    // The opener receives the window whose action ran; its title is recorded to prove that the
    // right owner was passed.
    MeshdraftFrame::setExamoraOpener([&opened](MeshdraftFrame& owner) { opened << "examora:" + owner.windowTitle(); });
    PXFrame::setConfluoManagerOpener([&opened](PXFrame& owner) { opened << "manager:" + owner.windowTitle(); });
    MeshdraftFrame* w = focusedWindow();
    for (const Row& row : rows) {
        EXPECT_TRUE(w->findChild<QAction*>(QLatin1String(row.action))->isEnabled()) << row.action;
        key(w->getMeshdraft(), row.stroke);
    }
    // The toolbar buttons run the same actions.
    QTest::mouseClick(w->findChild<QToolButton*>(QStringLiteral("examora")), Qt::LeftButton);
    const QString title = w->windowTitle();
    // Two strokes in row order, then the toolbar click, which adds the second examora entry.
    EXPECT_EQ(opened, QStringList({"examora:" + title, "manager:" + title, "examora:" + title}));
}

TEST_F(MeshdraftToolsMenuTest, EditEntriesFollowTheSelection)
{
    MeshdraftFrame* w = window();
    auto states = [w] {
        QString s;
        for (const char* name : {"editCut", "editCopy", "editDelete", "editPaste", "clear", "editUndo"})
            s += w->findChild<QAction*>(QLatin1String(name))->isEnabled() ? QLatin1Char('x') : QLatin1Char('.');
        return s;
    };
    auto consoles = [w] { return w->consolesMenu()->isEnabled() && w->consolesPopupMenu()->isEnabled(); };
    // Columns: Cut, Copy, Delete, Paste, Clear, Undo. An empty network has no consoles to list.
    EXPECT_EQ(states(), QStringLiteral("...xx."));
    EXPECT_FALSE(consoles());
    w->actionAddHost_->trigger();  // the new view is selected, the insertion is the undo record
    EXPECT_EQ(states(), QStringLiteral("xxxxxx"));
    EXPECT_TRUE(consoles());
    // Clearing the selection turns off Cut, Copy and Delete only; Undo stays on because the
    // insertion is still recorded.
    w->getMeshdraft()->setSelections({});
    EXPECT_EQ(states(), QStringLiteral("...xxx"));
    // A document view counts as a selection too; it brings no console.
    w->setUndoEdit(nullptr);
    auto document = std::make_unique<DisplayableDocument>(Attachment(QStringLiteral("notes.txt"), "n"));
    // Must come before the move below, which leaves the local pointer empty.
    w->getMeshdraft()->getNetwork()->addAttachment(*document->getAttachment());
    ASSERT_TRUE(w->addDispDocument(std::move(document)));
    EXPECT_EQ(states(), QStringLiteral("xxxxx."));
    // The single console is that of the host inserted earlier.
    EXPECT_EQ(w->getConsoleList().size(), 1);
}

}  // namespace

namespace {

using namespace kv;

TEST_F(MeshdraftMenusTest, AViewerHasOnlyRefreshAndNoPopupShortcutsOrToolbar)
{
    auto network = std::make_unique<Network>(QStringLiteral("copy"));
    // Set before the frame takes over the network, because the frame decides at construction which
    // menus and actions to create.
    network->setReadOnly(true);
    // Built directly because window() makes a writable network; storing it in the fixture still
    // lets TearDown destroy it.
    window_ = std::make_unique<MeshdraftFrame>(nullptr, std::move(network));
    MeshdraftFrame* w = window_.get();
    ASSERT_EQ(w->menuBar()->actions().size(), 1);
    QMenu* view = w->menuBar()->actions().at(0)->menu();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(entries(view), QStringList({"Refresh"}));
    EXPECT_EQ(w->popupMenu(), nullptr);
    EXPECT_TRUE(w->getMeshdraft()->actions().isEmpty());
    // isVisibleTo asks whether the bar would show along with its window, so a window that is
    // itself hidden cannot make this pass.
    EXPECT_FALSE(w->toolBar()->isVisibleTo(w));
    // In a viewer this action is never created, so code using the pointer must allow for null.
    EXPECT_EQ(w->actionAddAttachment_, nullptr);
}

}  // namespace
