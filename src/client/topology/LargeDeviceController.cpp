/*
 * Runs an opened back panel from its placement on the canvas to its closing, and turns clicks on
 * it into cable changes. A click is tested against the panel's special areas first and then
 * against the ports, where ConnectionRules decides the step and this code carries it out. A cable
 * takes two such clicks, usually on two panels: the first leaves a pending cable with the canvas,
 * the second completes it. Finished changes go to the canvas as a CablingEdit, which undoCabling
 * can reverse.
 */
#include "client/topology/LargeDeviceController.h"

#include "client/topology/CablingCanvas.h"
#include "client/topology/DeviceBack.h"
#include "client/widgets/PXDialog.h"
#include "client/topology/SerialTypeDialog.h"
#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/link/Confluo.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/topology/BackPanel.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QWidget>

namespace kv {

namespace {

auto logger = logging::getLogger("LargeDeviceController");

QString text(const char* key) { return Resources::getInstance().get(QLatin1String(key)); }

}  // namespace

// Runs the opposite of the recorded change on the model first and on the canvas second. The record
// carries the cable together with its nodes and ports, because a dropped cable no longer knows
// them itself.
void undoCabling(CablingCanvas& canvas, const CablingEdit& edit)
{
    if (edit.kind == CablingEdit::Kind::Added) {
        ConnectionRules::dropCable(edit.ends.cable);
        canvas.removeConnection(edit.ends.cable);
    } else {
        // A connector link that the removal ended stays ended.
        ConnectionRules::restoreCable(edit.ends);
        canvas.addConnection(edit.ends.cable);
    }
    canvas.canvasWidget()->update();
}

DeviceBack* LargeDeviceController::open(Node& device, QWidget* view, CablingCanvas& canvas, std::shared_ptr<CablingCanvas> owned)
{
    QWidget* surface = canvas.canvasWidget();
    auto* panel = new DeviceBack(device, view, surface);
    auto controller = std::make_shared<LargeDeviceController>(*panel, canvas);
    // The handler holds the lasting reference to the controller, so the controller lives as long
    // as the panel keeps its handler. The controller refers to the panel and the canvas without
    // owning them, so no ownership cycle arises.
    panel->setClickHandler([controller, owned](QPoint point) {
        (void)owned;  // kept alive with the panel
        controller->mouseClicked(point);
    });
    int x = 1;
    int y = 0;
    if (view) {
        // A view at x 200 and 60 wide under a panel 400 wide gives 200 + 30 - 200 = 30. The same
        // view at x 20 gives -150, which the move below turns into 1. Without a view the panel
        // goes to (1, 0).
        x = view->x() + view->width() / 2 - panel->width() / 2;
        y = view->y();
        view->hide();
    }
    panel->move(x <= 0 ? 1 : x, y);
    // Above the device views and the cable layer.
    panel->raise();
    panel->show();
    panel->update();
    return panel;
}

// The first area that contains the point wins, so a port lying under the close, address or
// configure area cannot be reached there.
void LargeDeviceController::mouseClicked(QPoint point)
{
    Node& device = largeDevice_.getDevice();
    if (device.getCloseButton().contains(point))
        return closeLargeDevice();
    if (BackPanel::addressArea(device).contains(point)) {
        // The panel stays open behind the address dialog.
        meshdraft_.openHostAddressDialog(device, dialogCorner());
        return;
    }
    if (BackPanel::configureArea(device).contains(point)) {
        // The dialog corner is worked out from the panel's position, so the panel closes only
        // after this call.
        meshdraft_.openConnectorDialog(device, dialogCorner());
        return closeLargeDevice();
    }
    const auto* node = dynamic_cast<const AbstractNode*>(&device);
    // A click beside the ports gives a null port and still goes to the rules. They have to answer
    // Refuse for it, with the refusal filled in, since the three other steps dereference the port.
    NodeInterface* port = node ? node->getInterface(point) : nullptr;
    const std::shared_ptr<Connection> pending = meshdraft_.getPendingConnection();
    const ConnectionRules::Decision decision = ConnectionRules::click(device, port, pending.get());
    switch (decision.step) {
    case ConnectionRules::Step::Refuse: return refuse(*decision.refusal, port);
    case ConnectionRules::Step::Start: return startNewConnection(*port);
    case ConnectionRules::Step::Complete: return completePendingConn(*port);
    case ConnectionRules::Step::OfferRemoval: return removeConnection(*port);
    }
}

void LargeDeviceController::refuse(CableRefusal refusal, const NodeInterface* port)
{
    // Every refusal leaves the panel open.
    const bool cancels = ConnectionRules::cancelsPending(refusal);
    // The refusal decides whether the pending cable goes before or after the message. The two
    // conditions exclude each other, so it is cancelled at most once.
    if (cancels && ConnectionRules::cancelsBeforeMessage(refusal))
        meshdraft_.cancelPendingConn();
    PXDialog::showMessageDialog(meshdraft_.frameWidget(), ConnectionRules::title(refusal),
                                ConnectionRules::isWarning(refusal) ? PXDialog::MESSAGE_WARN : PXDialog::MESSAGE_ERROR,
                                ConnectionRules::message(refusal, port, largeDevice_.getDevice()), PXDialog::OPTION_OK);
    if (cancels && !ConnectionRules::cancelsBeforeMessage(refusal))
        meshdraft_.cancelPendingConn();
}

int LargeDeviceController::showSerialTypeDialog(const NodeInterface& port, bool start)
{
    return SerialTypeDialog::ask(meshdraft_.frameWidget(), port.getName(), start, &largeDevice_);
}

void LargeDeviceController::startNewConnection(NodeInterface& port)
{
    Node& device = largeDevice_.getDevice();
    // The user is asked for a role only when the rules call for it; otherwise the cable starts as
    // DCE.
    const int role = ConnectionRules::asksAtStart(device, port) ? showSerialTypeDialog(port, true) : Connection::DCE;
    meshdraft_.setPendingConnection(ConnectionRules::startCable(device, port, role));
    closeLargeDevice();
    // A half-drawn cable is not an undoable change, and starting one also empties the undo record
    // of the change before it.
    meshdraft_.setUndoEdit(std::nullopt);
}

void LargeDeviceController::completePendingConn(NodeInterface& destination)
{
    const std::shared_ptr<Connection> pending = meshdraft_.getPendingConnection();
    // Stays empty when no question is asked, which lets completeCable tell "not asked" from a
    // chosen role.
    std::optional<int> farRole;
    if (ConnectionRules::asksAtEnd(*pending, destination))
        farRole = showSerialTypeDialog(destination, false);
    try {
        ConnectionRules::completeCable(pending, largeDevice_.getDevice(), destination, farRole);
    } catch (const std::exception& e) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to create new connection: ") + QString::fromUtf8(e.what()));
        // After a failure the pending cable is given up, the panel stays open, and neither the
        // canvas's cables nor the undo record change.
        meshdraft_.cancelPendingConn();
        return;
    }
    meshdraft_.addConnection(pending);
    // The local pointer still holds the cable after the canvas lets go of it as pending. Clearing
    // it here makes the next port click start afresh instead of trying to complete this cable
    // again.
    meshdraft_.setPendingConnection(nullptr);
    meshdraft_.canvasWidget()->update();
    const ConnectionRules::CableEnds ends{pending, pending->getSourceNode(), pending->getSourceInterface(),
                                          pending->getDestinationNode(), pending->getDestinationInterface()};
    closeLargeDevice();
    meshdraft_.setUndoEdit(CablingEdit{CablingEdit::Kind::Added, ends});
}

void LargeDeviceController::removeConnection(NodeInterface& port)
{
    Node& device = largeDevice_.getDevice();
    const QString question = Resources::getInstance().getFormattedString(
        QStringLiteral("kovrel_connDelete"), QVariantList{port.getName(), device.getName()});
    // Anything but Yes stops here, including a dialog closed without an answer. The second
    // question below is looser.
    if (PXDialog::showConfirmDialog(meshdraft_.frameWidget(), text("removeTitle"), PXDialog::MESSAGE_QUESTION,
                                    question, PXDialog::OPTION_YES_NO)
        != PXDialog::BUTTON_YES)
        return;
    Network* network = device.getNetwork();
    const auto* connector = network ? dynamic_cast<const Confluo*>(network->getConfluo()) : nullptr;
    // Any cable of a network whose connector is linked; only an explicit No stops.
    if (connector && connector->isConnected()
        && PXDialog::showConfirmDialog(meshdraft_.frameWidget(), text("warningTitle"), PXDialog::MESSAGE_QUESTION,
                                       text("warnconntonet"), PXDialog::OPTION_YES_NO)
            == PXDialog::BUTTON_NO)
        return;
    // This runs for any device that belongs to a network, also when the connector question was not
    // asked.
    if (network)
        network->disconnect();
    // The cable is read only now, after the questions and the disconnect. If the port has none by
    // then, the panel just closes and the undo record stays as it was.
    const std::shared_ptr<Connection> cable = port.getConnection();
    if (!cable)
        return closeLargeDevice();
    // The returned ends are what undo needs to plug the cable back in, as the cable forgets them
    // when the ports drop it.
    const ConnectionRules::CableEnds ends = ConnectionRules::dropCable(cable);
    meshdraft_.removeConnection(cable);
    closeLargeDevice();
    meshdraft_.setUndoEdit(CablingEdit{CablingEdit::Kind::Removed, ends});
}

// With the window at (100, 50) and the panel at (30, 0) the dialog opens at (142, 50).
QPoint LargeDeviceController::dialogCorner() const
{
    return meshdraft_.frameWidget()->pos() + largeDevice_.pos() + QPoint(12, 0);
}

// Callers go on using this controller after the call, for instance to set the undo record. That
// works because deleteLater() leaves the panel, and with it the handler that holds the controller,
// alive until control is back in the event loop.
void LargeDeviceController::closeLargeDevice()
{
    QWidget* view = largeDevice_.getView();
    largeDevice_.hide();
    // The click that closes the panel is still being delivered to it.
    largeDevice_.deleteLater();
    meshdraft_.backPanelClosed(view);
    meshdraft_.canvasWidget()->update();
}

}  // namespace kv
