#pragma once

#include "client/console/TerminalView.h"
#include "client/widgets/PXFrame.h"
#include "client/widgets/UIController.h"

#include <QActionGroup>
#include <QHash>
#include <QList>
#include <QStackedWidget>
#include <QStringList>
#include <QToolBar>

#include <functional>
#include <map>
#include <memory>

class QPagedPaintDevice;
class QPrinter;

namespace kv {

class Console;
class Network;
class Node;
class TerminalView;
class Timer;

// The lines of a printed transcript and their pages. Runs of line breaks
// count as one, so blank lines are not printed.
class ConsolePageable {
public:
    ConsolePageable(const QString& text, double imageableHeightPoints);
    // Lines per page: the page height over the font's point size, less 11
    // lines for the taller line height used in drawing; 0 or less leaves no room.
    int getNumLinesPerPage() const;
    // 0 for an empty transcript; -1 when a page holds no line.
    int getNumberOfPages() const;
    QStringList linesOfPage(int pageIndex) const;
    const QStringList& textLines() const { return textLines_; }
    static constexpr int FONT_POINTS = 10;

private:
    QStringList textLines_;
    double height_;
};

// The console window: one console per device of a network, created when its
// console is first opened; a Consoles menu (and its copy in the terminal's
// popup) switches between them. Only the console shown hears the devices'
// telnet events.
class ConsoleUI : public PXFrame, public TerminalOwner {
public:
    ConsoleUI(Network* network, Node* device, QWidget* parent = nullptr);
    ~ConsoleUI() override;
    const Network* shownNetwork() const override { return network_; }

    // Builds the window for the device, shows it and focuses its terminal.
    static ConsoleUI* startupConsole(Network* network, Node* device);

    // Shows the device's console, creating it on first use; none means the
    // first device of the Consoles menu.
    void showNode(Node* device);
    TerminalView* getConsoleView() const;
    Console* getCurrentConsole() const { return current_; }
    Node* getCurrentDevice() const { return currentDevice_; }
    // The Consoles menu item of each device (the menu bar's and the popup's).
    const QHash<Node*, QAction*>& getConsoleList() const { return menuItems_; }
    const QHash<Node*, QAction*>& getPopupConsoleList() const { return popupItems_; }
    QMenu* consolesMenu() const { return consolesMenu_; }
    QMenu* consolesPopupMenu() const { return consolesPopupMenu_; }

    // Whether devices are named by their host names, as the topology canvas
    // shows them: every Consoles entry and the title follow.
    void setDisplayHostnames(bool show);
    bool getDisplayHostnames() const { return displayHostnames_; }
    // A device whose name may have changed (a host name typed): its entries,
    // and the title while it is shown, take its label.
    void relabel(Node* device);
    // How View > Meshdraft Screen brings the topology window that opened this
    // one to the front; the topology window installs it. Without one the
    // entry stays disabled.
    void setTopologyWindowRaiser(std::function<void()> raise);
    // Told first thing while the window is destroyed, before any of its parts
    // go: whoever holds the window lets go of it there.
    void setClosingNotice(std::function<void()> notice) { closingNotice_ = std::move(notice); }
    // Told each time another device's console becomes the current one, so the
    // canvas can move its console mark there.
    void setCurrentDeviceNotice(std::function<void(Node*)> notice) { currentDeviceNotice_ = std::move(notice); }

    // A device added to or removed from the network.
    void addToConsolesMenu(Node* device);
    void removeFromConsolesMenus(Node* device);
    // A host session that ended closes its own console; the others stay.
    void closeConsoleOf(TerminalView* view) override;

    void showPopup(const QPoint& globalPos) override;
    QMenu* popupMenu() const { return uiController_->popup(); }
    QToolBar* toolBar() const { return toolBar_; }
    const QList<QWidget*>& toolbarButtons() const { return toolbarButtons_; }
    QAction* toolbarToggle(int i) const { return toolbarToggles_.value(i); }

    // ---- actions on the transcript ----
    QAction* actionPrint() const { return actionPrint_; }
    QAction* actionCopy() const { return actionCopy_; }
    QAction* actionPaste() const { return actionPaste_; }
    QAction* actionSleuthix() const { return actionSleuthix_; }
    QAction* actionTraceletMonitor() const { return actionTraceletMonitor_; }
    QAction* actionMeshdraft() const { return actionMeshdraft_; }
    QAction* actionSuppCommands() const { return actionSuppCommands_; }
    // Feeds the text's lines to the current console, one per tick.
    void pasteText(const QString& text) override;
    bool canPaste() const override { return actionPaste_->isEnabled(); }
    QString ownerTitle() const override { return windowTitle(); }
    // Prints the current transcript on the printer; false (after the error
    // dialog) when it fails.
    bool printConsole(QPrinter& printer);
    // The numbered troubleshooting text the hint dialog shows, as it updates the network's list.
    QString sleuthixText();
    int runningPastes() const;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    struct PasteRun;
    struct Entry {
        std::unique_ptr<TerminalView> view;
        std::unique_ptr<Console> console;
    };

    void buildMenuBar();
    void buildToolBar();
    void manageToolbar();
    void toggleToolbar(int group);
    void enableControls();
    Console* createConsole(Node* device);
    void selectConsolesMenuItem(Node* device);
    void relabelEntries();
    // The device's name as the Consoles menus and the title show it.
    QString deviceLabel(const Node* device) const;
    void retitle();
    void paste();
    void copy();
    void print();
    void openSleuthix();
    void tick(PasteRun* run);
    void stopPaste(PasteRun* run);

    Network* network_;
    std::map<Node*, Entry> consoles_;
    Console* current_ = nullptr;
    Node* currentDevice_ = nullptr;
    QStackedWidget* cardPane_ = nullptr;
    QMenu* consolesMenu_ = nullptr;
    QMenu* consolesPopupMenu_ = nullptr;
    QHash<Node*, QAction*> menuItems_;
    QHash<Node*, QAction*> popupItems_;
    QList<Node*> order_;
    QActionGroup* menuGroup_ = nullptr;
    QActionGroup* popupGroup_ = nullptr;
    std::unique_ptr<PXFrameController> uiController_;
    QToolBar* toolBar_ = nullptr;
    QList<QWidget*> toolbarButtons_;
    QList<QAction*> toolbarButtonActions_;
    QList<QAction*> toolbarToggles_;
    QAction* actionPrint_ = nullptr;
    QAction* actionCopy_ = nullptr;
    QAction* actionPaste_ = nullptr;
    QAction* actionSleuthix_ = nullptr;
    QAction* actionTraceletMonitor_ = nullptr;
    QAction* actionMeshdraft_ = nullptr;
    QAction* actionSuppCommands_ = nullptr;
    QAction* actionLabs_ = nullptr;
    std::vector<std::unique_ptr<PasteRun>> pastes_;
    std::function<void()> raiseTopologyWindow_;
    std::function<void()> closingNotice_;
    std::function<void(Node*)> currentDeviceNotice_;
    bool displayHostnames_ = false;
    bool closing_ = false;
};

}  // namespace kv
