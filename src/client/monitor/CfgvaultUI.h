#pragma once

#include "client/widgets/PXFrame.h"
#include "client/widgets/UIController.h"

#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>

class QPainter;
class QPrinter;
class QTreeView;

namespace kv {

class CfgvaultTree;
class NetworkWindows;
class DeviceTreeNode;
class Network;
class Node;

// Where the overview finds the networks shown in topology windows, and the
// window of each (the launcher registry).
class CfgvaultHost {
public:
    virtual ~CfgvaultHost() = default;
    // In no particular order.
    virtual QList<Network*> getDisplayedNetworks() const = 0;
    // Brings the network's topology window forward and opens the device's
    // console there; nothing when the network has no window any more.
    virtual void openConsole(Network* network, Node* device) = 0;
};

// Draws one row of the overview: devices bold, ports in their running or
// stopped colour, everything else black; the row's own icon or none; no
// highlight fill for a selected row; 120 pixels of room after the text.
class NetworkTreeCellRenderer : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int EXTRA_WIDTH = 120;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

// Prints the tree view's open rows over as many pages as they need, at three
// quarters of their screen size. Units are points, as on paper.
class ConfigsPrintable {
public:
    static constexpr double SCALE = 0.75;
    explicit ConfigsPrintable(QTreeView* treePanel) : treePanel_(treePanel) {}

    // Pages for a tree `treeHeight` pixels high on a clip `clipHeight` points
    // high; -1 when the clip has no height, so no page could hold a row.
    static int pageCount(int treeHeight, double clipHeight);
    // The height of all open rows, in pixels.
    int treeHeight() const;
    // 0 when the page exists and was drawn, 1 when there is no such page, -1
    // when the clip has no height.
    int print(QPainter& painter, const QRectF& clip, int pageIndex) const;

private:
    QStyleOptionViewItem rowOption() const;

    QTreeView* treePanel_;
};

// The program-wide configuration overview "Cfgvault": a live, read-only tree
// of every network shown in a topology window, with each device's main
// settings. Passwords show in clear text, on purpose: the overview is the
// instructor's view of the network. Closing the window disposes it.
class CfgvaultUI : public PXFrame {
public:
    // Shows the overview, making it when there is none; an open one is only
    // brought forward and focused.
    static void showCfgvault(CfgvaultHost* mainFrame);
    // The same over the launcher's registry of displayed networks.
    static void showCfgvault(NetworkWindows* launcher);
    // Ctrl+F of every topology window opens the overview over the registry.
    static void install();
    // Called by the launcher registry; each does nothing while no overview is open.
    static void networkOpened(Network* network);
    static void networkClosed(Network* network);
    // A topology window's canvas took another network.
    static void replaceNetwork(Network* oldNetwork, Network* newNetwork);
    // Disposes the open overview (QWidget::close keeps its own name).
    static void closeCfgvault();
    // The open overview, or null.
    static CfgvaultUI* getInstance() { return singleton_; }

    ~CfgvaultUI() override;

    QTreeView* treePanel() const { return treePanel_; }
    CfgvaultTree* tree() const { return tree_; }
    QAction* actionPrint() const { return actionPrint_; }
    QMenu* popupMenu() const { return controller_->popup(); }

    void openConsole(const DeviceTreeNode& node);
    // Prints on `printer` without a dialog; false (after the error is logged and
    // shown) when the job fails.
    bool printNetwork(QPrinter& printer);

private:
    explicit CfgvaultUI(CfgvaultHost* mainFrame);

    // The popup menu of the tree: the print entry; the window has no menu bar.
    class ConfigsController : public UIController {
    public:
        ConfigsController(const QList<QObject*>& items, QWidget* parent) : UIController(items, parent) {}

    protected:
        void toggleMenuBar() override {}
    };

    void buildFrame();
    void expandWholeTree();
    void printWithDialog();
    bool printFailed(const QString& why);

    static inline CfgvaultUI* singleton_ = nullptr;

    CfgvaultHost* mainFrame_;
    CfgvaultTree* tree_ = nullptr;
    QTreeView* treePanel_ = nullptr;
    QAction* actionPrint_ = nullptr;
    std::unique_ptr<ConfigsController> controller_;
};

}  // namespace kv
