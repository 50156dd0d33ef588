#pragma once

#include "client/PXAction.h"

#include <QList>
#include <QMenu>

#include <array>
#include <functional>

class QMenuBar;
class QToolBar;

namespace kv {

class PXFrame;

// The topology window's controls: one action object per entry, shared by the
// menu bar, the toolbar, the popup menu and the canvas's key bindings, so that
// enabling an action enables every control that shows it. An action stays
// disabled until the window binds the operation it runs.
class MeshdraftControls {
public:
    enum ToolbarGroup { FileGroup = 0, EditGroup, InsertGroup, ToolsGroup };
    static constexpr int TOOLBAR_BUTTONS = 16;

    explicit MeshdraftControls(PXFrame* window);

    // Runs `operation` on the action and enables it.
    void bind(PXAction* action, std::function<void()> operation);

    // Adds the Edit and Insert menus to the bar.
    void buildMenuBar(QMenuBar* bar);
    // The popup's entries in order: actions, submenus, and null for a separator.
    // `consolesPopupMenu`, when given, follows the labs entry.
    QList<QObject*> buildPopupMenuContents(QMenu* consolesPopupMenu = nullptr);
    // The 16 image buttons with their three separators.
    void addButtons(QToolBar* toolbar);
    // Shows the button groups whose toolbar item is checked; no group checked hides the toolbar.
    void manageToolbar();
    // Binds the canvas's shortcuts: its key strokes reach these actions while the
    // canvas or a component inside it has the focus.
    void registerKeyboardActions(QWidget* canvas);

    // The actions that the canvas binds, in binding order.
    QList<PXAction*> canvasActions() const;
    // The four toolbar check items, in group order.
    PXToggleAction* toolbarItem(ToolbarGroup group) const { return toolbarItems_[group]; }
    const QList<QAction*>& toolbarButtons() const { return buttonActions_; }
    QToolBar* toolbar() const { return toolbar_; }

    PXAction* actionNew = nullptr;
    PXAction* actionLoad = nullptr;
    PXAction* actionSave = nullptr;
    PXAction* actionPrint = nullptr;
    PXAction* actionClose = nullptr;
    PXAction* actionClear = nullptr;
    PXAction* actionUndo = nullptr;
    PXAction* actionCut = nullptr;
    PXAction* actionCopy = nullptr;
    PXAction* actionPaste = nullptr;
    PXAction* actionDelete = nullptr;
    PXAction* actionAddAttachment = nullptr;
    PXAction* actionAddHost = nullptr;
    PXAction* actionAddConfluo = nullptr;
    PXAction* actionAddRouter2600 = nullptr;
    PXAction* actionAddSwitch1900 = nullptr;
    PXAction* actionAddSwitch2950 = nullptr;
    PXAction* actionAddSwitch3550 = nullptr;
    PXAction* actionDeviceList = nullptr;
    PXAction* actionExamora = nullptr;
    PXAction* actionCfgvault = nullptr;
    PXAction* actionConfluo = nullptr;
    PXAction* actionTraceletMonitor = nullptr;
    PXAction* actionOptions = nullptr;

private:
    QMenu* makeEditMenu(QWidget* parent);
    QMenu* makeInsertMenu(QWidget* parent);

    PXFrame* window_;
    std::array<PXToggleAction*, 4> toolbarItems_ {};
    QToolBar* toolbar_ = nullptr;
    QList<QAction*> buttonActions_;
};

}  // namespace kv
