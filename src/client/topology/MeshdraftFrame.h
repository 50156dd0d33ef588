#pragma once

#include "client/topology/Meshdraft.h"
#include "client/topology/TopologyWindow.h"
#include "client/widgets/PXFrame.h"

#include <QHash>
#include <QToolBar>

#include <memory>
#include <vector>

class QPrinter;
class QScrollArea;

namespace kv {

class BlockingBackgroundWorker;
class NetworkWindows;
class Connection;
class DisplayableDocument;
class DisplayableNode;
class KovrelUndoableEdit;
class Network;
class Node;
class PXFrameController;

// The topology window of one network: the canvas in a scroll pane, the menu
// bar, toolbar and popup menu that share one action object each, the two
// consoles menus with an entry per device view, and the window-level
// operations of the editing actions. A read-only network gets a viewer: a
// View menu with Refresh and nothing else.
class MeshdraftFrame : public PXFrame, public TopologyWindow, public SelectionListener {
public:
    static constexpr int DEFAULT_WIDTH = 800;
    static constexpr int DEFAULT_HEIGHT = 600;

    // Builds the window on the network (which its canvas then owns), titles and shows it.
    MeshdraftFrame(NetworkWindows* launcher, std::unique_ptr<Network> network);
    ~MeshdraftFrame() override;

    // The one undo record; Undo is enabled exactly while there is one.
    void setUndoEdit(std::shared_ptr<KovrelUndoableEdit> edit) override;
    const std::shared_ptr<KovrelUndoableEdit>& getUndoEdit() const override { return undoEdit_; }
    // Shows another network; false when the canvas kept the old one.
    bool setNetwork(std::unique_ptr<Network> network) override;
    const Network* shownNetwork() const override;
    void resetTitle() override;
    void openConsole(const Node* device);
    Meshdraft* getMeshdraft() const override { return meshdraftPanel_; }
    QWidget& widget() override { return *this; }
    void getOnTop() override { PXFrame::getOnTop(); }
    const QHash<DisplayableNode*, QAction*>& getConsoleList() const { return consolesMenuItemMap_; }
    const QHash<DisplayableNode*, QAction*>& getPopupConsoleList() const { return consolesPopupMenuItemMap_; }
    QMenu* consolesMenu() const { return consolesMenu_; }
    QMenu* consolesPopupMenu() const { return consolesPopupMenu_; }
    QMenu* popupMenu() const;
    QScrollArea* scrollPane() const { return scrollPane_; }
    QToolBar* toolBar() const { return toolbar_; }
    NetworkWindows* launcher() const override { return mainFrame_; }
    void changeBackgroundTo(const std::optional<QColor>& colour) override;
    // Closes without asking.
    void forcedCloseDown();
    // Whether the window may close: the question about a linked connector
    // device, then the save question (askToSaveChanges). The close box and
    // the launcher's exit ask it; a question set through setCloseQuestion
    // (tests of the launcher) replaces them.
    bool prepareToClose();
    using CloseQuestion = std::function<bool(MeshdraftFrame&)>;
    static void setCloseQuestion(CloseQuestion question);
    // A fresh read-only copy of the peer's network of that name, or none; the
    // sharing windows install it. Refresh in a read-only window asks it.
    using CopyRefresher = std::function<std::unique_ptr<Network>(const QString& networkName)>;
    static void setCopyRefresher(CopyRefresher refresher);
    // Replaces the read-only copy shown with a fresh one; false when none came.
    bool refreshCopy();
    // ---- files (MeshdraftFiles.cpp) ----
    // Asks to save unsaved changes; false when the user cancelled, or said
    // Yes and the network was not saved after all.
    bool askToSaveChanges();
    // The template warning, then the save dialog; true when the network was written.
    bool saveNetwork() override;
    // Runs a file worker owned by the window; the window does not close while one runs.
    void startFileWorker(std::unique_ptr<BlockingBackgroundWorker> worker) override;
    bool isFileWorkRunning() const;

    // Inserts a view 5 pixels in from the visible area's top-left corner and
    // makes it the undo record; false (and no record) when the canvas refuses it.
    bool addDispNode(std::unique_ptr<DisplayableNode> view);
    // ---- attachments (AttachmentActions.cpp) ----
    // Insert > File: the file the user picks is attached.
    void attachFile();
    // Reads the file on a blocking worker and attaches it, asking before it
    // replaces an attachment of the same name; a failed read changes nothing.
    // Returns at once.
    void attachFileAt(const QString& path);
    // Puts the view 5 pixels in from the visible area's top-left corner and
    // stores that point in its attachment; no undo record.
    bool addDispDocument(std::unique_ptr<DisplayableDocument> view);
    // The file chooser of Insert > File: the path picked, or empty. None
    // restores the file dialog.
    using AttachmentChooser = std::function<QString(QWidget* owner)>;
    static void setAttachmentChooser(AttachmentChooser chooser);

    // Prints the canvas; false when the printing failed (after the error dialog).
    bool printNetwork();
    bool printNetworkOn(QPrinter& printer);
    void enableControls();
    void addToConsoleMenus(DisplayableNode& view);
    void removeFromConsoleMenus(DisplayableNode& view);
    void relabelConsoleEntries(DisplayableNode& view) override;

    // The canvas's children as they come and go.
    void viewAdded(QWidget* child) override;
    void viewRemoved(QWidget* child) override;

    void selectionChanged(Meshdraft& canvas) override;

    // The assessment window, opened by Ctrl+A. Until that window installs its
    // opener the action is shown disabled; windows made afterwards enable it.
    using ExamoraOpener = std::function<void(MeshdraftFrame& owner)>;
    static void setExamoraOpener(ExamoraOpener opener);
    // The configuration overview, opened by Ctrl+F (the monitor family installs it).
    using OverviewOpener = std::function<void(MeshdraftFrame& owner)>;
    static void setOverviewOpener(OverviewOpener opener);

    // Shows the device palette: made on first use, else brought forward.
    void openDeviceList();
    // The toolbar's groups and their check items (the View menu's Toolbars submenu shows them).
    enum ToolbarGroup { ToolbarFile = 0, ToolbarEdit, ToolbarInsert, ToolbarTools };
    static constexpr int TOOLBAR_BUTTONS = 16;
    PXAction* toolbarItem(ToolbarGroup group) const
    {
        return group == ToolbarFile ? cbToolbarFileItem_
            : group == ToolbarEdit  ? cbToolbarEditItem_
            : group == ToolbarInsert ? cbToolbarInsertItem_
                                     : cbToolbarToolsItem_;
    }
    // The toolbar's actions of the 16 buttons, in order; each carries its button's visibility.
    const QList<QAction*>& toolbarButtons() const { return toolbarButtons_; }
    void manageToolbar();

    // Removes the selected device views and their devices, clears the
    // selection and makes the deletion the undo record (MeshEditing).
    void deleteSelectedNodes();

    // The undo record of an insertion, for tests to watch; by default the
    // window's own (MeshEditing).
    using AddDeviceEditMaker = std::function<std::shared_ptr<KovrelUndoableEdit>(MeshdraftFrame&, DisplayableNode&)>;
    static void setAddDeviceEditMaker(AddDeviceEditMaker maker);

    // ---- the window's actions, one object each for every control that shows it ----
    PXAction* actionNew_ = nullptr;
    PXAction* actionLoad_ = nullptr;
    PXAction* actionSave_ = nullptr;
    PXAction* actionPrint_ = nullptr;
    PXAction* actionClose_ = nullptr;
    PXAction* actionClear_ = nullptr;
    PXAction* actionUndo_ = nullptr;
    PXAction* actionCut_ = nullptr;
    PXAction* actionCopy_ = nullptr;
    PXAction* actionPaste_ = nullptr;
    PXAction* actionDelete_ = nullptr;
    PXAction* actionShowAddresses_ = nullptr;
    PXAction* actionShowPorts_ = nullptr;
    PXAction* actionShowHostnames_ = nullptr;
    PXAction* actionShowToolTips_ = nullptr;
    QList<PXAction*> actionLineThicknesses_;
    PXAction* actionAddAttachment_ = nullptr;
    PXAction* actionAddHost_ = nullptr;
    PXAction* actionAddConfluo_ = nullptr;
    PXAction* actionAddRouter2600_ = nullptr;
    PXAction* actionAddSwitch1900_ = nullptr;
    PXAction* actionAddSwitch2950_ = nullptr;
    PXAction* actionAddSwitch3550_ = nullptr;
    PXAction* actionDeviceList_ = nullptr;
    PXAction* actionExamora_ = nullptr;
    PXAction* actionCfgvault_ = nullptr;
    PXAction* actionConfluo_ = nullptr;
    PXAction* actionTraceletMonitor_ = nullptr;
    PXAction* actionOptions_ = nullptr;
    PXAction* actionLabs_ = nullptr;
    // The Toolbars submenu's check items, one per button group.
    PXAction* cbToolbarFileItem_ = nullptr;
    PXAction* cbToolbarEditItem_ = nullptr;
    PXAction* cbToolbarInsertItem_ = nullptr;
    PXAction* cbToolbarToolsItem_ = nullptr;

    // Opens the Preferences dialog; returns when it has been closed.
    void showOptions();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    class OpenConsoleWorker;
    // The menus, toolbar, popup and canvas shortcuts (MeshdraftFrameMenus.cpp).
    void createActions();
    void buildMenuBar();
    void buildReadOnlyMenuBar();
    QList<QObject*> buildPopupMenuContents();
    void addButtons(QToolBar* toolbar);
    void registerKeyboardActions();
    // The view switches and Preferences (OptionsActions.cpp).
    void createViewSwitches();
    QMenu* createToolbarsMenu();
    void toggleToolbarGroup(PXAction* item, const QString& setting);
    void buildWindowsMenus();
    void connectFileActions();
    bool askCloseQuestions();
    void openConsoleInBackground(DisplayableNode* view);
    static int consolesSubmenuOf(const DisplayableNode& view);

    QHash<DisplayableNode*, QAction*> consolesMenuItemMap_;
    QHash<DisplayableNode*, QAction*> consolesPopupMenuItemMap_;
    std::shared_ptr<KovrelUndoableEdit> undoEdit_;
    NetworkWindows* mainFrame_ = nullptr;
    Meshdraft* meshdraftPanel_ = nullptr;
    QScrollArea* scrollPane_ = nullptr;
    QMenu* consolesMenu_ = nullptr;
    QMenu* consolesPopupMenu_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QList<QAction*> toolbarButtons_;
    std::unique_ptr<PXFrameController> controller_;
    std::vector<std::unique_ptr<OpenConsoleWorker>> consoleWorkers_;
    std::vector<std::unique_ptr<BlockingBackgroundWorker>> attachWorkers_;
    std::vector<std::unique_ptr<BlockingBackgroundWorker>> fileWorkers_;
    bool followingChildren_ = false;
    bool closed_ = false;
};

}  // namespace kv
