/*
 * Connects the editing code, which knows only boards and hosts, to the real canvas and window.
 * MeshdraftBoard translates between device models and their views, moving ownership of a model
 * into a view when it is added and out again when it is removed. MeshEditing answers the host
 * questions from the window and its canvas, and builds the undo edits. Both are created on demand,
 * one per canvas and one per window, as Qt children found again through of().
 */
#include "client/topology/MeshEditing.h"

#include "client/topology/DisplayableDocument.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/KovrelUndoableEdit.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/TopologyWindow.h"
#include "client/topology/NetworkWindows.h"
#include "client/topology/NodeFactory.h"
#include "client/widgets/PXAction.h"
#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"

#include <QSet>

namespace kv {

// ---- the canvas as a board ----

MeshdraftBoard::MeshdraftBoard(Meshdraft& canvas) : QObject(&canvas), canvas_(canvas) {}

// Looks for the board among the canvas's children and creates it on the first call, so repeated
// calls give the same object. Its parent is the canvas, which deletes it; edits that hold a
// reference to the board therefore must not outlive the canvas.
MeshdraftBoard& MeshdraftBoard::of(Meshdraft& canvas)
{
    for (QObject* child : canvas.children()) {
        if (auto* board = dynamic_cast<MeshdraftBoard*>(child))
            return *board;
    }
    return *new MeshdraftBoard(canvas);
}

Network& MeshdraftBoard::getNetwork()
{
    return *canvas_.getNetwork();
}

// The pointer is taken by reference so that a refused device can be handed back. On success it is
// left empty, and the returned plain pointer refers to a device that its view now owns.
Node* MeshdraftBoard::addDevice(std::unique_ptr<Node>& device)
{
    // A model without a view stays with the caller.
    if (!device || !DisplayableNode::kindOf(device->getModel()))
        return nullptr;
    const auto* placed = dynamic_cast<const AbstractNode*>(device.get());
    // A device without a point, or one that is not an AbstractNode, is placed at (0, 0).
    const QPoint at = placed && placed->getPoint() ? *placed->getPoint() : QPoint();
    Node* raw = device.get();
    std::unique_ptr<DisplayableNode> view = NodeFactory().makeNode(std::move(device));
    if (!view)
        return nullptr;
    // The view stands at the device's point with its own size.
    view->move(at);
    if (!canvas_.add(view.get())) {
        // The view is destroyed on return, so the model is first taken out of it and given back to
        // the caller.
        device = view->takeOwnedNode();
        return nullptr;
    }
    DisplayableNode* shown = view.release();  // the canvas's now
    shown->setBounds(QRect(at, shown->sizeHint()));
    return raw;
}

std::unique_ptr<Node> MeshdraftBoard::removeDevice(Node* device)
{
    DisplayableNode* view = canvas_.getDispNode(device);
    // The view must show this very object. A view found for the device but holding another one is
    // left on the canvas.
    if (!view || view->getNode() != device)
        return nullptr;
    // A cable half drawn from the device would otherwise end at a device that is gone.
    if (const auto& pending = canvas_.getPendingConnection(); pending && pending->getSourceNode() == device)
        canvas_.cancelPendingConn();
    // The canvas gives up the view, the model is moved out of it to the caller, and the empty view
    // is destroyed on return. This is how a deleted device can live on inside its undo edit.
    std::unique_ptr<DisplayableNode> off = canvas_.remove(view);
    return off ? off->takeOwnedNode() : nullptr;
}

bool MeshdraftBoard::showsDevice(const Node* device) const
{
    const DisplayableNode* view = canvas_.getDispNode(device);
    return view && view->getNode() == device;
}

void MeshdraftBoard::showCable(const std::shared_ptr<Connection>& cable)
{
    canvas_.addConnection(cable);
}

void MeshdraftBoard::hideCable(const std::shared_ptr<Connection>& cable)
{
    canvas_.removeConnection(cable.get());
}

// Attachments are matched by full name: one that is already shown gets its view updated in place,
// so adding the same name twice does not put two views on the canvas.
void MeshdraftBoard::addAttachment(const Attachment& attachment)
{
    // Put back with its view where it stood.
    if (DisplayableDocument* shown = canvas_.getDisplayableDocument(attachment.getFullName())) {
        shown->setAttachment(attachment);
        canvas_.storeAttachment(*shown);
        return;
    }
    auto* view = new DisplayableDocument(attachment);
    // An attachment without a stored point goes to (0, 0).
    view->move(attachment.getPoint().value_or(QPoint()));
    canvas_.add(view);
    canvas_.storeAttachment(*view);
}

void MeshdraftBoard::removeAttachment(const Attachment& attachment)
{
    // The view goes with it.
    if (std::unique_ptr<DisplayableDocument> off = canvas_.remove(canvas_.getDisplayableDocument(attachment.getFullName())))
        return;
    // Reached when the canvas gave no view back; the attachment is then removed from the network
    // directly.
    canvas_.getNetwork()->remove(attachment);
}

void MeshdraftBoard::redraw()
{
    canvas_.update();
}

// ---- the window's editing ----

MeshEditing::MeshEditing(TopologyWindow& frame)
    : QObject(&frame.widget()), frame_(frame), board_(MeshdraftBoard::of(*frame.getMeshdraft()))
{
}

// The edit is built on the board from MeshdraftBoard::of, as in the other makers below, so the
// edits of one canvas all work through the same board.
std::shared_ptr<KovrelUndoableEdit> MeshEditing::addDeviceEdit(TopologyWindow& frame, DisplayableNode& view)
{
    return std::make_shared<AddDeviceEdit>(MeshdraftBoard::of(*frame.getMeshdraft()), view.getNode());
}

std::shared_ptr<KovrelUndoableEdit> MeshEditing::dropEdit(Meshdraft& canvas, Node* device, QPoint point)
{
    return std::make_shared<DropEdit>(MeshdraftBoard::of(canvas), device, point);
}

std::shared_ptr<KovrelUndoableEdit> MeshEditing::addConnectionEdit(Meshdraft& canvas,
                                                                   const std::shared_ptr<Connection>& cable)
{
    return std::make_shared<AddConnectionEdit>(MeshdraftBoard::of(canvas), cable);
}

std::shared_ptr<KovrelUndoableEdit> MeshEditing::removeConnectionEdit(Meshdraft& canvas, const CableRecord& record)
{
    return std::make_shared<RemoveConnectionEdit>(MeshdraftBoard::of(canvas), record);
}

// Works like MeshdraftBoard::of, with the window's widget as the parent: the first call creates
// the object, later ones find it, and it is deleted with the widget.
MeshEditing& MeshEditing::of(TopologyWindow& frame)
{
    for (QObject* child : frame.widget().children()) {
        if (auto* editing = dynamic_cast<MeshEditing*>(child))
            return *editing;
    }
    return *new MeshEditing(frame);
}

void MeshEditing::setUndoEdit(std::shared_ptr<KovrelUndoableEdit> edit)
{
    frame_.setUndoEdit(std::move(edit));
}

std::shared_ptr<KovrelUndoableEdit> MeshEditing::getUndoEdit()
{
    return frame_.getUndoEdit();
}

QWidget* MeshEditing::dialogOwner()
{
    return &frame_.widget();
}

QList<Node*> MeshEditing::selectedDevices()
{
    QList<Node*> out;
    // Document views fail the cast and are skipped. The first occurrence fixes the place, so a
    // selection of A, B, A gives A, B.
    for (Displayable* d : frame_.getMeshdraft()->getCurrentSelections()) {
        // A view Shift-clicked twice is in the selection twice; it counts once.
        if (auto* view = dynamic_cast<DisplayableNode*>(d); view && !out.contains(view->getNode()))
            out << view->getNode();
    }
    return out;
}

QList<Attachment> MeshEditing::selectedAttachments()
{
    QList<Attachment> out;
    // Repeats are told apart by full name rather than by view, so two selected views of the same
    // name give one attachment, the first. Device views and documents without an attachment are
    // passed over.
    QSet<QString> seen;
    for (Displayable* d : frame_.getMeshdraft()->getCurrentSelections()) {
        auto* view = dynamic_cast<DisplayableDocument*>(d);
        if (view && view->getAttachment() && !seen.contains(view->getAttachment()->getFullName())) {
            seen.insert(view->getAttachment()->getFullName());
            out << *view->getAttachment();
        }
    }
    return out;
}

void MeshEditing::clearSelection()
{
    frame_.getMeshdraft()->setSelections({});
}

bool MeshEditing::clearCanvas()
{
    // The canvas's answer is passed on unchanged; MeshEditActions::clear renames the network and
    // marks it saved only when it is true.
    return frame_.getMeshdraft()->clearMeshdraft();
}

QString MeshEditing::nextDefaultNetworkName()
{
    // The window's own launcher is preferred and the global one is the fallback. With neither, the
    // result is a null string, which the caller then sets as the network's name.
    NetworkWindows* launcher = frame_.launcher() ? frame_.launcher() : NetworkWindows::get();
    return launcher ? launcher->getNextDefaultNetworkName(true) : QString();
}

void MeshEditing::resetTitle()
{
    frame_.resetTitle();
}

void MeshEditing::changesSaved()
{
    frame_.getMeshdraft()->changesSaved();
}

}  // namespace kv
