#pragma once

#include <QObject>
#include <QPoint>

#include <functional>
#include <memory>

class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;

namespace kv {

class DisplayableNode;
class KovrelUndoableEdit;
class Meshdraft;
class TopologyWindow;

// The drop target of one canvas: a palette row dropped on it makes a new
// device of the row's type, its view's top left corner at the drop point, and
// the drop becomes the window's undo edit. Only the palette's own data drops
// anything; other drags are refused.
class KovrelDropTargetAdapter : public QObject {
public:
    explicit KovrelDropTargetAdapter(Meshdraft* canvas);

    // The undo edit of a drop; the undo edits plug in here.
    using DropEditMaker = std::function<std::shared_ptr<KovrelUndoableEdit>(TopologyWindow&, DisplayableNode&, QPoint)>;
    static void setDropEditMaker(DropEditMaker maker);

    void dragEnter(QDragEnterEvent* e);
    void dragOver(QDragMoveEvent* e);
    void dragExit();
    // The dropped view; none, with the drop refused and nothing changed, when the
    // data is not the palette's, names no device, or the canvas refuses the device.
    DisplayableNode* drop(QDropEvent* e);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Meshdraft* meshPanel_;
};

}  // namespace kv
