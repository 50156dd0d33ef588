/*
 * Carries the back panel's cabling work over to one topology canvas and its window. The installed
 * opener makes one adapter per opening, bound to the clicked view and its canvas. Cable calls go
 * on to the canvas, which holds the pending cable, while undo edits go to the window. The adapter
 * keeps plain references, so the view and canvas must outlive it.
 */
#include "client/topology/MeshdraftCabling.h"

#include "client/topology/DeviceBack.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/HostConfigUI.h"
#include "client/topology/LargeDeviceController.h"
#include "client/topology/MeshEditing.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/TopologyWindow.h"
#include "client/widgets/PXFrame.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/port/NodeInterface.h"
#include "network/topology/TopologyEditing.h"

namespace kv {

void MeshdraftCabling::install()
{
    // The shared pointer goes along with the reference because the local one ends with this
    // lambda; with no other holder the reference would dangle.
    DisplayableNode::setBackPanelOpener([](DisplayableNode& view, Meshdraft& canvas) -> QWidget* {
        auto cabling = std::make_shared<MeshdraftCabling>(view, canvas);
        return LargeDeviceController::open(*view.getNode(), &view, *cabling, cabling);
    });
}

QWidget* MeshdraftCabling::canvasWidget() { return &meshdraft_; }

QWidget* MeshdraftCabling::frameWidget()
{
    // A canvas without a topology window falls back to its top-level widget, which is the canvas
    // itself when it has no parent, so dialogs still get an owner.
    if (TopologyWindow* frame = meshdraft_.getFrame())
        return &frame->widget();
    return meshdraft_.window();
}

std::shared_ptr<Connection> MeshdraftCabling::getPendingConnection() const
{
    return meshdraft_.getPendingConnection();
}

void MeshdraftCabling::setPendingConnection(std::shared_ptr<Connection> cable)
{
    meshdraft_.setPendingConnection(std::move(cable));
}

void MeshdraftCabling::cancelPendingConn() { meshdraft_.cancelPendingConn(); }

void MeshdraftCabling::addConnection(const std::shared_ptr<Connection>& cable) { meshdraft_.addConnection(cable); }

void MeshdraftCabling::removeConnection(const std::shared_ptr<Connection>& cable)
{
    meshdraft_.removeConnection(cable.get());
}

void MeshdraftCabling::setUndoEdit(std::optional<CablingEdit> edit)
{
    TopologyWindow* frame = meshdraft_.getFrame();
    // Without a window the edit is dropped; the cable change itself stands.
    if (!frame)
        return;
    if (!edit)
        return frame->setUndoEdit(nullptr);
    const ConnectionRules::CableEnds& ends = edit->ends;
    // Every kind but Added is recorded as a removal. A missing port gives an empty name: a cable
    // with only its start plugged into "eth0" is recorded with "eth0" and "".
    if (edit->kind == CablingEdit::Kind::Added)
        return frame->setUndoEdit(MeshEditing::addConnectionEdit(meshdraft_, ends.cable));
    // The ends as they were before the ports dropped the cable.
    frame->setUndoEdit(MeshEditing::removeConnectionEdit(
        meshdraft_, CableRecord::of(ends.cable, ends.startDevice, ends.start ? ends.start->getName() : QString(),
                                    ends.farDevice, ends.far ? ends.far->getName() : QString())));
}

// The widget is ignored, since this adapter serves just one view.
void MeshdraftCabling::backPanelClosed(QWidget*) { view_.backPanelClosed(); }

void MeshdraftCabling::openHostAddressDialog(Node& host, QPoint topLeft)
{
    // Devices other than end hosts open nothing.
    if (auto* endHost = dynamic_cast<EndHost*>(&host))
        HostConfigUI::open(*endHost, frameWidget(), topLeft);
}

void MeshdraftCabling::openConnectorDialog(Node& connector, QPoint topLeft)
{
    if (auto* confluo = dynamic_cast<Confluo*>(&connector))
        Meshdraft::openConnectorDialog(*confluo, frameWidget(), topLeft);
}

}  // namespace kv
