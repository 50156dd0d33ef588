// The topology window's file actions (New, Open, Save) and its close
// questions; opening and saving themselves are LoadNetworkUI and SaveNetworkUI.
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFiles.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/topology/NetworkWindows.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "client/widgets/Workers.h"
#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/link/Confluo.h"
#include "network/port/NodeInterface.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace kv {

namespace {

bool isLinked(const Network& network)
{
    const auto* confluo = dynamic_cast<const Confluo*>(network.getConfluo());
    return confluo && confluo->isConnected();
}

// Asks the launcher for a window on a new network, then brings it forward.
class NewWindowWorker : public BlockingBackgroundWorker {
public:
    NewWindowWorker(MeshdraftFrame* owner, NetworkWindows* launcher)
        : BlockingBackgroundWorker(owner), launcher_(launcher), launcherWindow_(launcher ? launcher->launcherWindow() : nullptr)
    {
    }

protected:
    void doNonUILogic() override
    {
        if (launcherWindow_)
            made_ = launcher_->openMeshdraft();
    }
    void doUIUpdateLogic() override
    {
        if (!made_ || !launcherWindow_ || !launcher_->getDisplayedNetworks().contains(made_->getMeshdraft()->getNetwork()))
            return;
        // Queued: the finishing step hands the focus back to this worker's window.
        QPointer<MeshdraftFrame> made(made_);
        QTimer::singleShot(0, made, [made] {
            if (made)
                made->getOnTop();
        });
    }

private:
    NetworkWindows* launcher_;
    QPointer<QWidget> launcherWindow_;  // null once the launcher has gone
    MeshdraftFrame* made_ = nullptr;
};

// The template warning: true only for OK.
bool templatesMayGo(MeshdraftFrame& window)
{
    if (window.getMeshdraft()->getNetwork()->getAssessmentCriteria().isEmpty())
        return true;
    return PXDialog::showConfirmDialog(&window, uiText(QStringLiteral("save")), PXDialog::MESSAGE_QUESTION,
                                       uiText(QStringLiteral("kovrel_removeAssessCriteria")),
                                       PXDialog::OPTION_OK_CANCEL)
        == PXDialog::BUTTON_OK;
}

}  // namespace

void MeshdraftFrame::connectFileActions()
{
    connect(actionNew_, &QAction::triggered, this, [this] {
        startFileWorker(std::make_unique<NewWindowWorker>(this, mainFrame_ ? mainFrame_ : NetworkWindows::get()));
    });
    connect(actionLoad_, &QAction::triggered, this, [this] {
        if (!askToSaveChanges())
            return;
        LoadNetworkUI::showDialog(this);
        // The undo record belongs to the network shown before.
        setUndoEdit(nullptr);
    });
    connect(actionSave_, &QAction::triggered, this, [this] { saveNetwork(); });
}

void MeshdraftFrame::startFileWorker(std::unique_ptr<BlockingBackgroundWorker> worker)
{
    std::erase_if(fileWorkers_, [](const auto& w) { return w->isFinished(); });
    fileWorkers_.push_back(std::move(worker));
    fileWorkers_.back()->start();
}

bool MeshdraftFrame::isFileWorkRunning() const
{
    return std::any_of(fileWorkers_.begin(), fileWorkers_.end(), [](const auto& w) { return !w->isFinished(); });
}

bool MeshdraftFrame::saveNetwork()
{
    if (!templatesMayGo(*this))
        return false;
    if (!SaveNetworkUI::showDialog(this))
        return false;
    meshdraftPanel_->changesSaved();
    return true;
}

// Continue (true) or cancel. The user's work is dropped only after an explicit
// No: a save that did not happen cancels, and so does the close box.
static bool saveQuestion(MeshdraftFrame& window)
{
    const int answer = PXDialog::showConfirmDialog(&window, uiText(QStringLiteral("save")), PXDialog::MESSAGE_QUESTION,
                                                   uiText(QStringLiteral("kovrel_closeConfirm")),
                                                   PXDialog::OPTION_YES_NO_CANCEL);
    if (answer == PXDialog::BUTTON_YES)
        return window.saveNetwork();
    return answer == PXDialog::BUTTON_NO;
}

bool MeshdraftFrame::askToSaveChanges() { return !meshdraftPanel_->hasNetworkChanged() || saveQuestion(*this); }

bool MeshdraftFrame::askCloseQuestions()
{
    if (isLinked(*meshdraftPanel_->getNetwork())) {
        // Only Yes closes the link; the close box keeps it, as No does.
        if (PXDialog::showConfirmDialog(this, uiText(QStringLiteral("warningTitle")), PXDialog::MESSAGE_QUESTION,
                                        uiText(QStringLiteral("warnconntonet")), PXDialog::OPTION_YES_NO)
            != PXDialog::BUTTON_YES)
            return false;
    }
    return askToSaveChanges();
}

}  // namespace kv
