/*
 * Creates a window's actions from tables and places those same objects in menus, popup, toolbar
 * and canvas. The rows name their action by pointer to member, so one static table serves each
 * instance. Actions start disabled, and bind() connects an operation and switches them on. The
 * toolbar must be filled by addButtons() before manageToolbar() has any effect, and both rely on
 * the row order of the button table.
 */
#include "client/MeshdraftControls.h"

#include "client/DeviceList.h"
#include "client/PXFrame.h"
#include "util/Resources.h"

#include <QMenuBar>
#include <QToolBar>

namespace kv {

namespace {

using Field = PXAction* MeshdraftControls::*;

// One action to create: the member that receives it, the key its text is looked up by, and its
// shortcut.
struct ActionRow {
    Field field;
    const char* key;
    QKeyCombination stroke;
};

// A default key combination holds Qt::Key_unknown, so a key sequence made from it would not be
// empty. The constructor compares against this value and passes an empty sequence instead, which
// leaves the action without a shortcut.
const QKeyCombination NONE {};

// Every action of the window with its text key and key stroke; the Insert
// actions carry Alt and one letter.
const ActionRow actionRows[] = {
    {&MeshdraftControls::actionNew, "menu_new", Qt::CTRL | Qt::Key_N},
    {&MeshdraftControls::actionLoad, "menu_open", Qt::CTRL | Qt::Key_O},
    {&MeshdraftControls::actionSave, "menu_save", Qt::CTRL | Qt::Key_S},
    {&MeshdraftControls::actionPrint, "print", Qt::CTRL | Qt::Key_P},
    {&MeshdraftControls::actionClose, "close", NONE},
    {&MeshdraftControls::actionClear, "clear", NONE},
    {&MeshdraftControls::actionUndo, "editUndo", Qt::CTRL | Qt::Key_Z},
    {&MeshdraftControls::actionCut, "editCut", Qt::CTRL | Qt::Key_X},
    {&MeshdraftControls::actionCopy, "editCopy", Qt::CTRL | Qt::Key_C},
    {&MeshdraftControls::actionPaste, "editPaste", Qt::CTRL | Qt::Key_V},
    {&MeshdraftControls::actionDelete, "editDelete", QKeyCombination(Qt::Key_Delete)},
    {&MeshdraftControls::actionAddAttachment, "kovrel_addAttachment", Qt::ALT | Qt::Key_F},
    {&MeshdraftControls::actionAddHost, "kovrel_addHost", Qt::ALT | Qt::Key_H},
    {&MeshdraftControls::actionAddConfluo, "kovrel_addConfluo", Qt::ALT | Qt::Key_N},
    {&MeshdraftControls::actionAddRouter2600, "kovrel_addRouter2600", Qt::ALT | Qt::Key_R},
    {&MeshdraftControls::actionAddSwitch1900, "kovrel_addSwitch1900", Qt::ALT | Qt::Key_S},
    {&MeshdraftControls::actionAddSwitch2950, "kovrel_addSwitch2950", Qt::ALT | Qt::Key_T},
    {&MeshdraftControls::actionAddSwitch3550, "kovrel_addSwitch3550", Qt::ALT | Qt::Key_U},
    {&MeshdraftControls::actionDeviceList, "kovrel_devlist", Qt::CTRL | Qt::Key_D},
    {&MeshdraftControls::actionExamora, "examora", Qt::CTRL | Qt::Key_A},
    {&MeshdraftControls::actionCfgvault, "cfgvault", Qt::CTRL | Qt::Key_F},
    {&MeshdraftControls::actionOptions, "kovrel_options", NONE},
};

// The canvas binds these, in this order; the others work through the menu bar only.
const Field canvasRows[] = {
    &MeshdraftControls::actionLoad,
    &MeshdraftControls::actionSave,
    &MeshdraftControls::actionPrint,
    &MeshdraftControls::actionUndo,
    &MeshdraftControls::actionCut,
    &MeshdraftControls::actionCopy,
    &MeshdraftControls::actionPaste,
    &MeshdraftControls::actionDelete,
    &MeshdraftControls::actionAddHost,
    &MeshdraftControls::actionAddRouter2600,
    &MeshdraftControls::actionAddSwitch1900,
    &MeshdraftControls::actionAddSwitch2950,
    &MeshdraftControls::actionAddSwitch3550,
    &MeshdraftControls::actionAddConfluo,
};

// One toolbar button, tied to an action that already exists; the group decides which toolbar check
// item shows or hides it.
struct ButtonRow {
    const char* image;
    Field field;
    const char* tip;
    // Also the index into toolbarItems_, so the enum's values must stay 0 to 3.
    MeshdraftControls::ToolbarGroup group;
};

// Row positions carry meaning: 0 to 3 are File, 4 is Edit, 5 to 11 are Insert and 12 to 15 are
// Tools. Adding or moving a row means changing the separator positions in addButtons() and
// TOOLBAR_BUTTONS too.
const ButtonRow buttonRows[MeshdraftControls::TOOLBAR_BUTTONS] = {
    {"newkovrel", &MeshdraftControls::actionNew, "toolbar_button_text_new_mesh", MeshdraftControls::FileGroup},
    {"open", &MeshdraftControls::actionLoad, "toolbar_button_text_open", MeshdraftControls::FileGroup},
    {"save", &MeshdraftControls::actionSave, "toolbar_button_text_save", MeshdraftControls::FileGroup},
    {"printer", &MeshdraftControls::actionPrint, "toolbar_button_text_print", MeshdraftControls::FileGroup},
    {"clear", &MeshdraftControls::actionClear, "toolbar_button_text_clear", MeshdraftControls::EditGroup},
    {"file", &MeshdraftControls::actionAddAttachment, "toolbar_button_text_file", MeshdraftControls::InsertGroup},
    {"host", &MeshdraftControls::actionAddHost, "toolbar_button_text_host", MeshdraftControls::InsertGroup},
    {"confluo", &MeshdraftControls::actionAddConfluo, "toolbar_button_text_confluo", MeshdraftControls::InsertGroup},
    {"router2600", &MeshdraftControls::actionAddRouter2600, "toolbar_button_text_2600Router",
        MeshdraftControls::InsertGroup},
    {"switch1900", &MeshdraftControls::actionAddSwitch1900, "toolbar_button_text_1900Switch",
        MeshdraftControls::InsertGroup},
    {"switch2950", &MeshdraftControls::actionAddSwitch2950, "toolbar_button_text_2950Switch",
        MeshdraftControls::InsertGroup},
    {"switch3550", &MeshdraftControls::actionAddSwitch3550, "toolbar_button_text_3550Switch",
        MeshdraftControls::InsertGroup},
    {"examora", &MeshdraftControls::actionExamora, "toolbar_button_text_examora", MeshdraftControls::ToolsGroup},
    {"cfgvault", &MeshdraftControls::actionCfgvault, "toolbar_button_text_cfgvault", MeshdraftControls::ToolsGroup},
    {"confluomgr", &MeshdraftControls::actionConfluo, "toolbar_button_text_confluoman", MeshdraftControls::ToolsGroup},
    {"traceletmon", &MeshdraftControls::actionTraceletMonitor, "toolbar_button_text_traceletmon",
        MeshdraftControls::ToolsGroup},
};

// Rows follow the ToolbarGroup order; each has the text key of the check item and the name of the
// setting that gives its first state.
const char* const toolbarItemRows[4][2] = {{"file", "kvfShowToolbarFile"}, {"edit", "kvfShowToolbarEdit"},
    {"insert", "kvfShowToolbarInsert"}, {"tools", "kvfShowToolbarTools"}};

}  // namespace

MeshdraftControls::MeshdraftControls(PXFrame* window) : window_(window)
{
    for (const ActionRow& row : actionRows) {
        // The window is the parent, so Qt deletes the actions with it and this class never does.
        auto* action = new PXAction(
            QLatin1String(row.key), window, row.stroke == NONE ? QKeySequence() : QKeySequence(row.stroke));
        action->setEnabled(false);
        // Writes through the row's member pointer, which is how a table entry ends up in its named
        // field.
        this->*row.field = action;
    }
    // The window's own factories make these two, so they have no row in the table and must be
    // disabled separately.
    actionConfluo = window->createConfluoManagerAction();
    actionTraceletMonitor = window->createTraceletMonitorAction();
    actionConfluo->setEnabled(false);
    actionTraceletMonitor->setEnabled(false);
    // The palette is one window for the whole program.
    bind(actionDeviceList, [] { DeviceList::showWindow(); });

    // The stored state is set before the signal is connected, so start-up does not call
    // manageToolbar(). The connection holds `this` and ends with the window, so this object has to
    // last as long as the toggles can fire.
    for (int g = 0; g < 4; ++g) {
        auto* item = new PXToggleAction(QLatin1String(toolbarItemRows[g][0]), window);
        item->setChecked(Resources::getInstance().getBoolean(QLatin1String(toolbarItemRows[g][1])));
        QObject::connect(item, &QAction::toggled, window, [this] { manageToolbar(); });
        toolbarItems_[static_cast<size_t>(g)] = item;
    }
}

// Connections add up: binding an action a second time keeps the first operation, and a trigger
// then runs both in binding order.
void MeshdraftControls::bind(PXAction* action, std::function<void()> operation)
{
    QObject::connect(action, &QAction::triggered, window_, [op = std::move(operation)] { op(); });
    // Undo follows the window's undo slot, which starts empty.
    action->setEnabled(action != actionUndo);
}

// Each call makes a new menu, because the menu bar and the popup need one each, but fills it with
// the shared actions, so enabling stays in step between them.
QMenu* MeshdraftControls::makeEditMenu(QWidget* parent)
{
    auto* menu = new QMenu(uiText(QStringLiteral("editMenu")), parent);
    menu->setObjectName(QStringLiteral("editMenu"));
    window_->addMenuItem(menu, actionClear);
    menu->addSeparator();
    window_->addMenuItem(menu, actionUndo);
    menu->addSeparator();
    for (PXAction* a : {actionCut, actionCopy, actionPaste, actionDelete})
        window_->addMenuItem(menu, a);
    return menu;
}

QMenu* MeshdraftControls::makeInsertMenu(QWidget* parent)
{
    auto* menu = new QMenu(uiText(QStringLiteral("kovrel_addMenu")), parent);
    menu->setObjectName(QStringLiteral("kovrel_addMenu"));
    // No entry for a 4000 switch, in either edition.
    for (PXAction* a : {actionAddAttachment, actionAddHost, actionAddConfluo, actionAddRouter2600, actionAddSwitch1900,
             actionAddSwitch2950, actionAddSwitch3550})
        window_->addMenuItem(menu, a);
    return menu;
}

void MeshdraftControls::buildMenuBar(QMenuBar* bar)
{
    bar->addMenu(makeEditMenu(bar));
    bar->addMenu(makeInsertMenu(bar));
    // Accelerators of the menus still to come (File and Tools) work from the whole window.
    for (PXAction* a :
        {actionNew, actionDeviceList, actionExamora, actionCfgvault, actionConfluo, actionTraceletMonitor})
        window_->addAction(a);
}

// Without a consoles menu the list has 20 entries, with the labs entry at index 7; a consoles menu
// goes in at index 8 and makes it 21. The Edit and Insert menus are new on each call and have the
// window as parent.
QList<QObject*> MeshdraftControls::buildPopupMenuContents(QMenu* consolesPopupMenu)
{
    QList<QObject*> items {actionLoad, actionSave, nullptr, actionPrint, nullptr, makeEditMenu(window_), nullptr};
    items << window_->createLabMenu();
    if (consolesPopupMenu)
        items << consolesPopupMenu;
    items << nullptr << makeInsertMenu(window_) << nullptr;
    items << actionDeviceList << actionExamora << actionCfgvault << actionConfluo << actionTraceletMonitor << nullptr
          << actionOptions << nullptr << window_->createHelpMenu();
    return items;
}

void MeshdraftControls::addButtons(QToolBar* toolbar)
{
    toolbar_ = toolbar;
    // Entries left from an earlier toolbar would shift the indexes that manageToolbar() uses to
    // match actions with table rows.
    buttonActions_.clear();
    for (int i = 0; i < TOOLBAR_BUTTONS; ++i) {
        const ButtonRow& row = buttonRows[i];
        // These are the first rows of the Edit, Insert and Tools groups.
        if (i == 4 || i == 5 || i == 12)
            toolbar->addSeparator();
        PXImageButton* button
            = window_->makeToolBarButton(QLatin1String(row.image), this->*row.field, QLatin1String(row.tip));
        // The toolbar's action for the widget carries its visibility.
        buttonActions_.append(toolbar->addWidget(button));
    }
}

// Runs on each toggle of a check item and reads the state of all four, so it does not depend on
// which one changed.
void MeshdraftControls::manageToolbar()
{
    // The check items are connected in the constructor and can change before any toolbar exists.
    if (!toolbar_)
        return;
    bool any = false;
    for (PXToggleAction* item : toolbarItems_)
        any |= item->isChecked();
    if (!any) {
        toolbar_->hide();
        return;
    }
    // An earlier call with no group checked may have hidden the toolbar, so it is shown again
    // before the buttons are set.
    toolbar_->show();
    // Action i belongs to table row i. With just Insert checked, rows 5 to 11 become visible and
    // the other nine are hidden.
    for (int i = 0; i < TOOLBAR_BUTTONS; ++i)
        buttonActions_.at(i)->setVisible(toolbarItems_[buttonRows[i].group]->isChecked());
}

// Turns the member pointers into this instance's actions, keeping the order of the table.
QList<PXAction*> MeshdraftControls::canvasActions() const
{
    QList<PXAction*> actions;
    for (Field f : canvasRows)
        actions << this->*f;
    return actions;
}

// QWidget::addAction() takes no ownership, so the actions remain children of the window.
void MeshdraftControls::registerKeyboardActions(QWidget* canvas)
{
    for (PXAction* a : canvasActions())
        canvas->addAction(a);
}

}  // namespace kv
