/*
 * Carries out the Edit commands of a topology window, reaching the selection, the board and the
 * undo slot only through MeshEditHost. Commands that change devices build an edit object and put
 * it in the host's single slot, replacing the one before. Undo takes that edit out and runs it, so
 * there is no redo and no second step back.
 */
#include "client/topology/MeshEditActions.h"

#include "client/topology/KovrelUndoableEdit.h"
#include "client/topology/NetworkTransferable.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/port/NodeInterface.h"
#include "network/topology/DeviceBoard.h"
#include "network/topology/TopologyEditing.h"
#include "network/topology/UndoSlot.h"
#include "util/Logging.h"

namespace kv {

namespace {

log4cxx::LoggerPtr logger()
{
    static log4cxx::LoggerPtr l = logging::getLogger("kv.client.MeshEditActions");
    return l;
}

bool confirmed(QWidget* owner, const char* titleKey, const char* textKey)
{
    return PXDialog::showConfirmDialog(owner, uiText(QString::fromLatin1(titleKey)), PXDialog::MESSAGE_QUESTION,
                                       uiText(QString::fromLatin1(textKey)), PXDialog::OPTION_YES_NO)
        == PXDialog::BUTTON_YES;
}

}  // namespace

void MeshEditActions::copySelectedNodes()
{
    MeshClipboardOwner::setContents(std::make_unique<NetworkTransferable>(host_.selectedDevices()));
}

void MeshEditActions::deleteSelectedNodes()
{
    // Both lists are read before the selection is cleared, since they come from it. The selection
    // is cleared before the devices come off, so that it does not go on naming views that are
    // destroyed with the removal.
    const QList<Node*> devices = host_.selectedDevices();
    const QList<Attachment> attachments = host_.selectedAttachments();
    host_.clearSelection();
    RemovedDevices removed = RemovedDevices::takeOff(host_.board(), devices, attachments);
    host_.setUndoEdit(std::make_shared<DeleteDevicesEdit>(host_.board(), std::move(removed)));
}

void MeshEditActions::cut()
{
    // The copy has to come first, because the deletion empties the selection it reads. The
    // deletion then sets the undo edit, so undoing a cut brings the devices back but leaves the
    // clipboard as it is.
    copySelectedNodes();
    deleteSelectedNodes();
}

void MeshEditActions::copy()
{
    copySelectedNodes();
    // Unlike copySelectedNodes(), the Copy command empties the undo slot.
    host_.setUndoEdit(nullptr);
}

void MeshEditActions::paste()
{
    // Without a network segment on the clipboard, paste only logs and leaves the undo slot alone.
    const NetworkTransferable* content = NetworkTransferable::onClipboard();
    if (!content) {
        LOG4CXX_ERROR(logger(), "Unable to paste: the clipboard holds no " << NetworkTransferable::FLAVOR_NAME.data());
        return;
    }
    auto devices = content->getTransferData(NetworkTransferable::getDataFlavor());
    const QList<Node*> pasted = pasteDevices(host_.board(), std::move(*devices));
    host_.setUndoEdit(std::make_shared<PasteEdit>(host_.board(), pasted));
}

void MeshEditActions::deleteSelection()
{
    if (confirmed(host_.dialogOwner(), "delSelectedDevsTitle", "delSelectedDevs"))
        deleteSelectedNodes();
}

void MeshEditActions::clear()
{
    // The canvas is asked to clear only after a Yes, and it can still decline; in both cases the
    // network keeps its name and its changed state.
    if (confirmed(host_.dialogOwner(), "kovrel_clearConfirmTitle", "kovrel_clearConfirm") && host_.clearCanvas()) {
        Network& network = host_.board().getNetwork();
        network.setName(host_.nextDefaultNetworkName());
        host_.resetTitle();
        network.setSleuthixEnabled(true);
        host_.changesSaved();
    }
    // This runs on each path, so a declined question empties the undo slot too.
    host_.setUndoEdit(nullptr);
}

void MeshEditActions::undo()
{
    // Out of the window first: the slot is empty afterwards in any case.
    const std::shared_ptr<KovrelUndoableEdit> edit = host_.getUndoEdit();
    host_.setUndoEdit(nullptr);
    // The local pointer keeps the edit alive while it runs, although the window's slot has already
    // let go of it.
    UndoSlot::undoOnce(edit.get());
}

}  // namespace kv
