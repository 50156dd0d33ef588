/*
 * Turns the drag events of one canvas into a preview image that follows the pointer and, on a
 * drop, into a new device view with its undo edit. An event filter catches the four drag events
 * and hands each to its own handler. A drop first takes the preview away, then builds the view,
 * moves it to the drop point and offers it to the canvas. The window hears of the undo edit only
 * once the canvas has accepted the view.
 */
#include "client/topology/KovrelDropTargetAdapter.h"

#include "client/topology/DeviceList.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/MeshEditing.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/TopologyWindow.h"
#include "client/topology/NodeFactory.h"
#include "util/Logging.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>

namespace kv {

namespace {

auto logger = logging::getLogger("KovrelDropTargetAdapter");

// One maker serves the adapters of all canvases. Being a function-local static, it is built at
// first use, so setDropEditMaker can be called even during static initialisation. While it is
// empty, a drop uses MeshEditing::dropEdit.
KovrelDropTargetAdapter::DropEditMaker& dropEditMaker()
{
    static KovrelDropTargetAdapter::DropEditMaker maker;
    return maker;
}

}  // namespace

void KovrelDropTargetAdapter::setDropEditMaker(DropEditMaker maker)
{
    dropEditMaker() = std::move(maker);
}

KovrelDropTargetAdapter::KovrelDropTargetAdapter(Meshdraft* canvas) : QObject(canvas), meshPanel_(canvas)
{
    canvas->setAcceptDrops(true);
    canvas->installEventFilter(this);
}

bool KovrelDropTargetAdapter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != meshPanel_)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
        dragEnter(static_cast<QDragEnterEvent*>(event));
        // True ends the delivery here, also for a drag the handler refused, so the canvas's own
        // drag handlers do not run for these four events.
        return true;
    case QEvent::DragMove:
        dragOver(static_cast<QDragMoveEvent*>(event));
        return true;
    case QEvent::DragLeave:
        dragExit();
        return true;
    case QEvent::Drop:
        drop(static_cast<QDropEvent*>(event));
        return true;
    default:
        return false;
    }
}

void KovrelDropTargetAdapter::dragEnter(QDragEnterEvent* e)
{
    if (!NewDeviceTransferable::isDataFlavorSupported(e->mimeData())) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    meshPanel_->setPendingDevice(DeviceList::currentDragImage(), e->position().toPoint());
    meshPanel_->update();
}

void KovrelDropTargetAdapter::dragOver(QDragMoveEvent* e)
{
    if (!NewDeviceTransferable::isDataFlavorSupported(e->mimeData())) {
        e->ignore();
        return;
    }
    e->acceptProposedAction();
    meshPanel_->setPendingDevice(DeviceList::currentDragImage(), e->position().toPoint());
    meshPanel_->update();
}

void KovrelDropTargetAdapter::dragExit()
{
    meshPanel_->setPendingDevice(QPixmap(), std::nullopt);
    meshPanel_->update();
}

DisplayableNode* KovrelDropTargetAdapter::drop(QDropEvent* e)
{
    // Qt sends no leave event after a drop, so the preview is cleared here, before any of the
    // early returns.
    dragExit();
    const QString type = NewDeviceTransferable::deviceTypeOf(e->mimeData());
    if (type.isNull()) {
        // Not the palette's data: nothing was dropped, and the drag is told so.
        e->ignore();
        return nullptr;
    }
    std::unique_ptr<DisplayableNode> view = NodeFactory().makeNode(type);
    if (!view) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to drop device: no device type \"%1\"").arg(type));
        e->ignore();
        return nullptr;
    }
    const QPoint at = e->position().toPoint();
    DisplayableNode* raw = view.get();
    raw->move(at);
    // A device the canvas refuses (the connector limit) stops the drop: no device, no undo edit.
    if (!meshPanel_->add(raw)) {
        e->ignore();
        return nullptr;
    }
    // Ownership passes on only after add() has accepted the view; until then each early return
    // destroys it together with its device.
    view.release();
    raw->setBounds(QRect(at, raw->sizeHint()));
    meshPanel_->update();
    // A canvas without a window keeps the new device but records no undo edit.
    if (TopologyWindow* frame = meshPanel_->getFrame())
        frame->setUndoEdit(dropEditMaker() ? dropEditMaker()(*frame, *raw, at)
                                           : MeshEditing::dropEdit(*meshPanel_, raw->getNode(), at));
    e->setDropAction(Qt::CopyAction);
    e->accept();
    return raw;
}

}  // namespace kv
