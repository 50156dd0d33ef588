#pragma once

#include <QColor>

#include <memory>
#include <optional>

class QWidget;

namespace kv {

class BlockingBackgroundWorker;
class DisplayableNode;
class KovrelUndoableEdit;
class Meshdraft;
class Network;
class NetworkWindows;

// The topology window as its canvas and the window's parts (editing, the
// drop target, opening and saving, Preferences) see it: they reach the
// window through this and never include it, and the window includes them.
class TopologyWindow {
public:
    virtual ~TopologyWindow() = default;

    virtual QWidget& widget() = 0;
    virtual Meshdraft* getMeshdraft() const = 0;
    virtual NetworkWindows* launcher() const = 0;
    virtual void getOnTop() = 0;
    virtual void resetTitle() = 0;

    // The canvas took a view or let one go; the consoles menus follow.
    virtual void viewAdded(QWidget* child) = 0;
    virtual void viewRemoved(QWidget* child) = 0;
    virtual void relabelConsoleEntries(DisplayableNode& view) = 0;

    // The one undo record.
    virtual void setUndoEdit(std::shared_ptr<KovrelUndoableEdit> edit) = 0;
    virtual const std::shared_ptr<KovrelUndoableEdit>& getUndoEdit() const = 0;

    // Shows another network; false when the canvas kept the old one.
    virtual bool setNetwork(std::unique_ptr<Network> network) = 0;
    // Runs a file worker owned by the window; the window does not close while one runs.
    virtual void startFileWorker(std::unique_ptr<BlockingBackgroundWorker> worker) = 0;
    virtual bool saveNetwork() = 0;
    virtual void changeBackgroundTo(const std::optional<QColor>& colour) = 0;
};

}  // namespace kv
