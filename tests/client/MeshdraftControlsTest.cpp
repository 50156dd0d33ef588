/*
 * Checks a window's actions where a user meets them: by key stroke, in the menu bar, in the popup
 * menu and on the toolbar. Window builds these from one MeshdraftControls, so they share their
 * action objects, and adds a plain focusable widget to take the keys. The tests compare object
 * names, texts and visibility with lists in which the order counts. The device palette and the
 * toolbar settings in Resources outlive a window, so the tests that change them put them back.
 */
#include "client/MeshdraftControls.h"
#include "client/DeviceList.h"
#include "client/PXFrame.h"
#include "client/UIController.h"
#include "util/Resources.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenuBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

using namespace kv;

// A window with a canvas stand-in, a menu bar, a toolbar and a popup built by the controls.
struct Window : PXFrame {
    Window() : controls(this)
    {
        canvas = new QWidget(this);
        canvas->setFocusPolicy(Qt::StrongFocus);
        setCentralWidget(canvas);
        controls.buildMenuBar(menuBar());
        popup = controls.buildPopupMenuContents();
        auto* bar = addToolBar(QStringLiteral("meshdraft"));
        controls.addButtons(bar);
        controls.manageToolbar();
        controls.registerKeyboardActions(canvas);
        resize(800, 600);
    }
    MeshdraftControls controls;
    QWidget* canvas = nullptr;
    // The popup's contents, not yet a menu; a PXFrameController makes the menu from them.
    QList<QObject*> popup;
};

// The texts of a menu's entries, "-" for a separator.
QStringList entries(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Looks the menu up by its object name, not by the title it shows.
QMenu* barMenu(Window& w, const char* name)
{
    return w.menuBar()->findChild<QMenu*>(QLatin1String(name));
}

TEST(MeshdraftControlsTest, EachKeyStrokeTriggersItsAction)
{
    Window w;
    w.show();
    // Qt matches a window's shortcuts against the active window, so the window is activated and
    // its canvas focused before keys are sent.
    QApplication::setActiveWindow(&w);
    w.canvas->setFocus();
    QStringList fired;
    const auto all = w.findChildren<PXAction*>();
    for (PXAction* a : all) {
        // Actions without a key cannot be reached by this test, and helptopics is left out of both
        // the recording and the rows below.
        if (a->shortcut().isEmpty() || a->objectName() == QLatin1String("helptopics"))
            continue;
        // A disabled action ignores its shortcut, and many start disabled until an operation is
        // bound to them.
        a->setEnabled(true);
        // This connection comes on top of what the action already does, which is why Ctrl+D also
        // opens the palette.
        QObject::connect(a, &QAction::triggered, [&fired, a] { fired << a->objectName(); });
    }
    struct Row {
        QKeyCombination key;
        const char* action;
    };
    const Row rows[] = {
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
    for (const Row& r : rows) {
        QTest::keyClick(w.canvas, r.key.key(), r.key.keyboardModifiers());
        expected << QLatin1String(r.action);
    }
    // Equal lists mean that each stroke fired its one action, in order. A key shared by two
    // enabled actions would be ambiguous to Qt and trigger neither, leaving a gap here.
    EXPECT_EQ(fired, expected);
    // Ctrl+D opened the palette.
    EXPECT_NE(DeviceList::getSingleton(), nullptr);
    DeviceList::closeWindow();

    // The canvas binds these, in this order; New, the tool windows and File insertion are menu accelerators only.
    QStringList bound;
    for (QAction* a : w.canvas->actions())
        bound << a->objectName();
    EXPECT_EQ(bound,
        QStringList({"menu_open", "menu_save", "print", "editUndo", "editCut", "editCopy", "editPaste", "editDelete",
            "kovrel_addHost", "kovrel_addRouter2600", "kovrel_addSwitch1900", "kovrel_addSwitch2950",
            "kovrel_addSwitch3550", "kovrel_addConfluo"}));
}

TEST(MeshdraftControlsTest, ActionsWithoutTheirOperationStayDisabledAndSilent)
{
    Window w;
    w.show();
    QApplication::setActiveWindow(&w);
    w.canvas->setFocus();
    QStringList enabled;
    for (PXAction* a : w.findChildren<PXAction*>()) {
        if (a->isEnabled() && !a->isCheckable() && !a->objectName().isEmpty())
            enabled << a->objectName();
    }
    // Sorted, because the order in which findChildren() returns the actions is not what is tested.
    enabled.sort();
    EXPECT_EQ(enabled, QStringList({"console_labs", "helptopics", "helpupdate", "kovrel_devlist"}));

    int runs = 0;
    // bind() gives an action its operation. The two weights tell the callers apart: a run of Add
    // Host adds 1, a run of Undo would add 100.
    w.controls.bind(w.controls.actionAddHost, [&runs] { ++runs; });
    w.controls.bind(w.controls.actionUndo, [&runs] { runs += 100; });
    EXPECT_TRUE(w.controls.actionAddHost->isEnabled());
    EXPECT_FALSE(w.controls.actionUndo->isEnabled());  // until the window holds an edit
    // Of the four strokes only Alt+H runs something: Ctrl+Z has an operation but is disabled,
    // Ctrl+S and Alt+F have none. The sum is therefore 1.
    for (QKeyCombination k : {Qt::CTRL | Qt::Key_Z, Qt::CTRL | Qt::Key_S, Qt::ALT | Qt::Key_H, Qt::ALT | Qt::Key_F})
        QTest::keyClick(w.canvas, k.key(), k.keyboardModifiers());
    EXPECT_EQ(runs, 1);

    // A button shares its action's state.
    auto* host = w.findChild<QToolButton*>(QStringLiteral("host"));
    auto* file = w.findChild<QToolButton*>(QStringLiteral("file"));
    ASSERT_TRUE(host && file);
    EXPECT_TRUE(host->isEnabled());
    EXPECT_FALSE(file->isEnabled());
    // The click goes through the same action as Alt+H and takes the count from 1 to 2.
    QTest::mouseClick(host, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
}

TEST(MeshdraftControlsTest, EditAndInsertMenusAndThePopupShareTheActions)
{
    Window w;
    QStringList titles;
    for (QAction* a : w.menuBar()->actions())
        titles << a->text();
    EXPECT_EQ(titles, QStringList({"Edit", "Insert"}));
    EXPECT_EQ(
        entries(barMenu(w, "editMenu")), QStringList({"Clear", "-", "Undo", "-", "Cut", "Copy", "Paste", "Delete"}));
    const QStringList insert {"File", "Host", "Confluo", "Router 2600", "Switch 1900", "Switch 2950", "Switch 3550"};
    EXPECT_EQ(entries(barMenu(w, "kovrel_addMenu")), insert);

    PXFrameController controller(w.popup, &w);
    QStringList popup = entries(controller.popup());
    // Separators are actions as well and count in the index: Edit is at 5 and Insert at 9, the
    // positions used below. An entry added before them moves both.
    EXPECT_EQ(popup,
        QStringList({"Open...", "Save...", "-", "Print...", "-", "Edit", "-", "Labs", "-", "Insert", "-", "Device List",
            "Examora", "Cfgvault", "Confluo Manager", "Tracelet Monitor", "-", "Preferences", "-", "Help"}));
    // The popup's submenus hold the very actions of the menu bar.
    QMenu* popupInsert = controller.popup()->actions().at(9)->menu();
    ASSERT_NE(popupInsert, nullptr);
    EXPECT_EQ(entries(popupInsert), insert);
    // Compares pointers, not texts: both menus hold the same QAction objects, so a change of state
    // shows in both.
    EXPECT_EQ(popupInsert->actions(), barMenu(w, "kovrel_addMenu")->actions());
    QMenu* popupEdit = controller.popup()->actions().at(5)->menu();
    ASSERT_NE(popupEdit, nullptr);
    // Index 2 is Undo, after Clear and a separator.
    EXPECT_EQ(popupEdit->actions().at(2), w.controls.actionUndo);
    EXPECT_FALSE(popupEdit->actions().at(2)->isEnabled());
}

TEST(MeshdraftControlsTest, ToolbarShowsTheCheckedGroupsOnly)
{
    // The settings are shared by the whole process, so the end of the test sets the four keys to
    // true again.
    Resources& r = Resources::getInstance();
    const QStringList keys {"kvfShowToolbarFile", "kvfShowToolbarEdit", "kvfShowToolbarInsert", "kvfShowToolbarTools"};
    for (const QString& k : keys)
        r.add(k, QStringLiteral("false"), false);
    {
        // Built after the settings are false and destroyed at the end of this block, before they
        // are written again.
        Window w;
        w.show();
        QToolBar* bar = w.controls.toolbar();
        EXPECT_FALSE(bar->isVisible());

        QStringList layout;
        // A toolbar wraps its widgets in actions, so the button names come from widgetForAction().
        // Hidden groups are still listed, as the layout does not change with the settings.
        for (QAction* a : bar->actions())
            layout << (a->isSeparator() ? QStringLiteral("-") : bar->widgetForAction(a)->objectName());
        EXPECT_EQ(layout,
            QStringList({"newkovrel", "open", "save", "printer", "-", "clear", "-", "file", "host", "confluo",
                "router2600", "switch1900", "switch2950", "switch3550", "-", "examora", "cfgvault", "confluomgr",
                "traceletmon"}));

        w.controls.toolbarItem(MeshdraftControls::InsertGroup)->setChecked(true);
        EXPECT_TRUE(bar->isVisible());
        QString shown;
        for (QAction* a : w.controls.toolbarButtons())
            shown += a->isVisible() ? QLatin1Char('x') : QLatin1Char('.');
        // One mark per button, without separators: five hidden from newkovrel to clear, seven
        // shown from file to switch3550, four hidden from examora to traceletmon.
        EXPECT_EQ(shown, QStringLiteral(".....xxxxxxx...."));
        auto* router = w.findChild<QToolButton*>(QStringLiteral("router2600"));
        ASSERT_NE(router, nullptr);
        EXPECT_EQ(router->toolTip(), QStringLiteral("Insert 2600 Router"));
        EXPECT_EQ(router->icon().availableSizes().value(0), QSize(24, 24));
    }
    for (const QString& k : keys)
        r.add(k, QStringLiteral("true"), false);
}

}  // namespace
