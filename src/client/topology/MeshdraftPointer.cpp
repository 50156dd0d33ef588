// The canvas under the pointer: selecting, the popup trigger, double clicks,
// and the drag steps of device and document views.
#include "client/topology/Meshdraft.h"

#include "client/topology/ConnectionPanel.h"
#include "client/topology/DisplayableDocument.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/TopologyWindow.h"
#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/link/Confluo.h"
#include "network/port/NodeInterface.h"
#include "network/topology/TopologyGeometry.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QScrollArea>

namespace kv {

// Asks topology::dragCorner for the view's new top-left corner. Without one it returns false and
// changes nothing.
bool Meshdraft::dragDocument(DisplayableDocument& view, QPoint pointer)
{
    // Document views move in a read-only network too.
    const std::optional<QPoint> corner =
        topology::dragCorner(view.pos(), pointer, QPoint(view.getXOffset(), view.getYOffset()), view.size(), size());
    if (!corner)
        return false;
    // The old rectangle is read before the move because both places need repainting. A 40x20 view
    // dragged from (10,10) to (100,10) damages those two rectangles, not the strip between them.
    const QRect before = view.geometry();
    view.setLocation(*corner);
    storeAttachment(view);
    scrollToVisible(view.geometry());
    lastDamage_ = QRegion(before) + QRegion(view.geometry());
    update(lastDamage_);
    // The window's undo record stays.
    return true;
}

void Meshdraft::mousePressEvent(QMouseEvent* e)
{
    // Other buttons and a shift press keep the selection, so a popup opened by the right button
    // still finds it.
    if (e->button() == Qt::LeftButton && !(e->modifiers() & Qt::ShiftModifier))
        setSelections({});
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(e);
}

void Meshdraft::contextMenuEvent(QContextMenuEvent* e)
{
    if (popupHandler_)
        popupHandler_(e->globalPos());
}

void Meshdraft::viewPressed(Displayable& view, QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    // Any button takes the focus, but only the left one changes the selection.
    if (event->button() != Qt::LeftButton)
        return;
    if (event->modifiers() & Qt::ShiftModifier) {
        // The list is extended directly, so the view's mark and the listeners are updated by hand.
        currentSelections_.append(&view);
        view.setNodeSelected(true);
        notifySelectionListeners();
    } else {
        setSelections({&view});
    }
}

void Meshdraft::viewDoubleClicked(DisplayableNode& view)
{
    // Handled before the read-only test, so the connector dialog opens in a read-only network too.
    if (auto* confluo = dynamic_cast<DisplayableConfluo*>(&view)) {
        const QPoint beside = mapToGlobal(view.geometry().topRight());
        openConnectorDialog(*confluo->getConfluo(), getFrame() ? &getFrame()->widget() : window(), beside);
        return;
    }
    Network* network = view.getNode()->getNetwork();
    if (network && network->isReadOnly())
        return;
    openConsole(view);
}

QRegion Meshdraft::damageOf(const DisplayableNode& view) const
{
    // With a margin of 12, a 40x30 view at (100,100) damages 64x54 pixels from (88,88).
    const int margin = connPanel_->labelMargin();
    QRegion region(view.geometry().adjusted(-margin, -margin, margin, margin));
    for (NodeInterface* port : view.getNode()->getConnectedInterfaces()) {
        // A connection that has no entry in connections_ adds nothing to the region.
        auto it = connections_.constFind(port->getConnection().get());
        if (it != connections_.constEnd())
            region += it->bounds().adjusted(-margin, -margin, margin, margin);
    }
    return region;
}

bool Meshdraft::dragView(DisplayableNode& view, QPoint pointer, bool rightButton)
{
    Network* network = view.getNode()->getNetwork();
    if (network && network->isReadOnly())
        return false;
    const std::optional<QPoint> corner =
        topology::dragCorner(view.pos(), pointer, QPoint(view.getXOffset(), view.getYOffset()), view.size(), size());
    if (!corner) {
        // A right-button drag that yields no corner opens the device's back instead of moving it.
        if (rightButton)
            view.openDeviceBack();
        return false;
    }
    // Must run before setLocation. The second damageOf reads the connection bounds again, so it
    // comes after updateNodeConnections.
    const QRegion before = damageOf(view);
    view.setLocation(*corner);
    scrollToVisible(view.geometry());
    updateNodeConnections(view);
    lastDamage_ = before + damageOf(view);
    update(lastDamage_);
    nodeWasMoved();
    if (meshFrame_)
        meshFrame_->setUndoEdit(nullptr);
    return true;
}

void Meshdraft::scrollToVisible(const QRect& bounds)
{
    // Only the nearest enclosing scroll area scrolls; without one nothing happens.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* area = qobject_cast<QScrollArea*>(w)) {
            // Half the size as margin around the centre keeps the whole rectangle in sight: 40x20
            // gives margins of 20 and 10.
            area->ensureVisible(bounds.center().x(), bounds.center().y(), bounds.width() / 2, bounds.height() / 2);
            return;
        }
    }
}

}  // namespace kv
