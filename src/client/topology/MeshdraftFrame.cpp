#include "client/topology/MeshdraftFrame.h"
#include "client/topology/MeshEditing.h"

#include "client/topology/DisplayableNode.h"
#include "client/topology/NetworkWindows.h"
#include "client/widgets/Helpers.h"
#include "client/topology/KovrelDropTargetAdapter.h"
#include "client/widgets/PXDialog.h"
#include "client/widgets/UIController.h"
#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>

namespace kv {

namespace {

auto logger = logging::getLogger("MeshdraftFrame");

MeshdraftFrame::AddDeviceEditMaker& addDeviceEditMaker()
{
    static MeshdraftFrame::AddDeviceEditMaker maker;
    return maker;
}

// Connects the window's Edit actions to its editing; once per window.
void connectEditActions(MeshdraftFrame& frame)
{
    MeshEditing& editing = MeshEditing::of(frame);
    MeshEditActions& a = editing.actions();
    const std::pair<PXAction*, void (MeshEditActions::*)()> bindings[] = {
        {frame.actionCut_, &MeshEditActions::cut},       {frame.actionCopy_, &MeshEditActions::copy},
        {frame.actionPaste_, &MeshEditActions::paste},   {frame.actionDelete_, &MeshEditActions::deleteSelection},
        {frame.actionClear_, &MeshEditActions::clear},   {frame.actionUndo_, &MeshEditActions::undo},
    };
    for (const auto& [action, run] : bindings) {
        if (action)
            QObject::connect(action, &QAction::triggered, &editing, [&a, run = run] { (a.*run)(); });
    }
    // Paste and Clear are always enabled; Undo follows the undo record.
    for (PXAction* always : {frame.actionPaste_, frame.actionClear_}) {
        if (always)
            always->setEnabled(true);
    }
}

}  // namespace

// Opens one device's console while the window's input is blocked; the
// console window itself is made on the UI thread.
class MeshdraftFrame::OpenConsoleWorker : public BlockingBackgroundWorker {
public:
    OpenConsoleWorker(MeshdraftFrame* frame, DisplayableNode* view)
        : BlockingBackgroundWorker(frame), frame_(frame), view_(view)
    {
    }

protected:
    // The console is made on the UI thread. The worker does not wait for it,
    // so a window closed meanwhile never waits for its worker either.
    void doNonUILogic() override
    {
        QMetaObject::invokeMethod(
            qApp,
            [frame = frame_, view = view_] {
                if (frame && !frame->closed_ && view && frame->getMeshdraft()->getDispNodes().contains(view.data()))
                    frame->getMeshdraft()->openConsole(*view);
            },
            Qt::QueuedConnection);
    }
    void doUIUpdateLogic() override {}

private:
    QPointer<MeshdraftFrame> frame_;
    QPointer<DisplayableNode> view_;
};

void MeshdraftFrame::setAddDeviceEditMaker(AddDeviceEditMaker maker) { addDeviceEditMaker() = std::move(maker); }

MeshdraftFrame::MeshdraftFrame(NetworkWindows* launcher, std::unique_ptr<Network> network) : mainFrame_(launcher)
{
    resize(DEFAULT_WIDTH, DEFAULT_HEIGHT);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize s = screen->size();
        move((s.width() - std::min(DEFAULT_WIDTH, s.width())) / 2, (s.height() - std::min(DEFAULT_HEIGHT, s.height())) / 2);
    }
    const bool readOnly = network && network->isReadOnly();
    // The canvas is the window's only once it shows the network (the canvas then sizes nothing).
    auto* canvas = new Meshdraft(this);
    canvas->add(std::move(network));
    meshdraftPanel_ = canvas;
    if (readOnly) {
        buildReadOnlyMenuBar();
    } else {
        followingChildren_ = true;
        createActions();
        buildMenuBar();
        controller_ = std::make_unique<PXFrameController>(buildPopupMenuContents(), this);
        meshdraftPanel_->setPopupHandler([this](QPoint at) { controller_->showPopup(at); });
        meshdraftPanel_->addSelectionListener(this);
        // A palette row dropped on the canvas makes its device there.
        new KovrelDropTargetAdapter(meshdraftPanel_);
    }
    scrollPane_ = new QScrollArea(this);
    scrollPane_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollPane_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scrollPane_->setWidgetResizable(false);
    scrollPane_->setWidget(meshdraftPanel_);
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("meshdraftToolbar"));
    toolbar_->setMovable(false);
    addToolBar(Qt::TopToolBarArea, toolbar_);
    setCentralWidget(scrollPane_);
    if (readOnly) {
        toolbar_->hide();
    } else {
        addButtons(toolbar_);
        manageToolbar();
        enableControls();
        registerKeyboardActions();
        connectEditActions(*this);
    }
    resetTitle();
    show();
}

MeshdraftFrame::~MeshdraftFrame()
{
    closed_ = true;
    consoleWorkers_.clear();
    fileWorkers_.clear();
    if (meshdraftPanel_) {
        // A window that goes without closing leaves no registry entry on a network about to go with it.
        NetworkWindows::replaceNetwork(meshdraftPanel_->getNetwork(), nullptr);
        meshdraftPanel_->removeSelectionListener(this);
        meshdraftPanel_->setFrame(nullptr);
    }
    followingChildren_ = false;
}

QMenu* MeshdraftFrame::popupMenu() const { return controller_ ? controller_->popup() : nullptr; }

void MeshdraftFrame::setUndoEdit(std::shared_ptr<KovrelUndoableEdit> edit)
{
    undoEdit_ = std::move(edit);
    if (actionUndo_)
        actionUndo_->setEnabled(undoEdit_ != nullptr);
}

bool MeshdraftFrame::setNetwork(std::unique_ptr<Network> network)
{
    const bool shown = meshdraftPanel_->add(std::move(network));
    // An undo record belongs to the network it was made on.
    if (shown)
        setUndoEdit(nullptr);
    resetTitle();
    return shown;
}

const Network* MeshdraftFrame::shownNetwork() const
{
    return meshdraftPanel_ ? meshdraftPanel_->getNetwork() : nullptr;
}

void MeshdraftFrame::resetTitle()
{
    setWindowTitle(Resources::getInstance().getFormattedString(QStringLiteral("kovrel_title"),
                                                               QVariant(meshdraftPanel_->getNetwork()->getDisplayName())));
}

void MeshdraftFrame::openConsole(const Node* device)
{
    getOnTop();
    meshdraftPanel_->openConsole(device);
}

void MeshdraftFrame::changeBackgroundTo(const std::optional<QColor>& colour) { meshdraftPanel_->changeBackgroundTo(colour); }

void MeshdraftFrame::forcedCloseDown()
{
    closed_ = true;
    close();
}

static MeshdraftFrame::CloseQuestion& closeQuestion()
{
    static MeshdraftFrame::CloseQuestion question;
    return question;
}

void MeshdraftFrame::setCloseQuestion(CloseQuestion question) { closeQuestion() = std::move(question); }

bool MeshdraftFrame::prepareToClose() { return closeQuestion() ? closeQuestion()(*this) : askCloseQuestions(); }

void MeshdraftFrame::closeEvent(QCloseEvent* e)
{
    // A file being read or written finishes first.
    if (!closed_ && (isFileWorkRunning() || !prepareToClose())) {
        e->ignore();
        return;
    }
    meshdraftPanel_->prepareForDisposal();
    if (Network* network = meshdraftPanel_->getNetwork()) {
        network->stopAllTimers();
        // The packet monitor among them.
        network->removePacketListener(nullptr);
    }
    if (mainFrame_)
        mainFrame_->windowClosed(this);
    e->accept();
}

// ---- inserting and printing ----

bool MeshdraftFrame::addDispNode(std::unique_ptr<DisplayableNode> view)
{
    if (!view)
        return false;
    const QPoint visible(scrollPane_->horizontalScrollBar()->value(), scrollPane_->verticalScrollBar()->value());
    DisplayableNode* raw = view.get();
    raw->move(visible + QPoint(5, 5));
    if (!meshdraftPanel_->add(raw))
        return false;  // the canvas refused it; nothing changed
    view.release();
    raw->setBounds(QRect(visible + QPoint(5, 5), raw->size()));
    meshdraftPanel_->update();
    setUndoEdit(addDeviceEditMaker() ? addDeviceEditMaker()(*this, *raw) : MeshEditing::addDeviceEdit(*this, *raw));
    return true;
}

void MeshdraftFrame::deleteSelectedNodes()
{
    MeshEditing::of(*this).actions().deleteSelectedNodes();
}

bool MeshdraftFrame::printNetwork()
{
    QPrinter printer;
    printer.setDocName(windowTitle());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return true;
    return printNetworkOn(printer);
}

bool MeshdraftFrame::printNetworkOn(QPrinter& printer)
{
    printer.setDocName(windowTitle());
    QPainter painter;
    if (!painter.begin(&printer)) {
        KV_LOG_ERROR(logger, QStringLiteral("Unable to print meshdraft: the printer could not start the job"));
        PXDialog::showMessageDialog(this, uiText(QStringLiteral("console_PrintErrTitle")), PXDialog::MESSAGE_ERROR,
                                    uiText(QStringLiteral("console_PrintErrMsg")), PXDialog::OPTION_OK);
        return false;
    }
    meshdraftPanel_->print(painter, 0);
    painter.end();
    return true;
}

// ---- selection and the consoles menus ----

void MeshdraftFrame::enableControls()
{
    const bool any = !meshdraftPanel_->getCurrentSelections().isEmpty();
    for (PXAction* a : {actionCut_, actionCopy_, actionDelete_}) {
        if (a)
            a->setEnabled(any);
    }
    if (consolesMenu_)
        enableConsolesMenu(consolesMenu_);
    if (consolesPopupMenu_)
        enableConsolesMenu(consolesPopupMenu_);
}

void MeshdraftFrame::selectionChanged(Meshdraft&) { enableControls(); }

int MeshdraftFrame::consolesSubmenuOf(const DisplayableNode& view)
{
    switch (view.getNode()->getModel()) {
    case NodeModel::Host:
        return HostMenu;
    case NodeModel::Router2600:
        return Router2600Menu;
    case NodeModel::Switch1900:
        return Switch1900Menu;
    case NodeModel::Switch2950:
        return Switch2950Menu;
    case NodeModel::Switch3550:
        return Switch3550Menu;
    default:
        return -1;
    }
}

void MeshdraftFrame::addToConsoleMenus(DisplayableNode& view)
{
    if (dynamic_cast<DisplayableConfluo*>(&view) || !consolesMenu_ || !consolesPopupMenu_)
        return;
    auto* item = new QAction(view.labelText(), this);
    auto* popupItem = new QAction(view.labelText(), this);
    DisplayableNode* target = &view;
    for (QAction* a : {item, popupItem})
        connect(a, &QAction::triggered, this, [this, target] { openConsoleInBackground(target); });
    consolesMenuItemMap_.insert(&view, item);
    consolesPopupMenuItemMap_.insert(&view, popupItem);
    const int index = consolesSubmenuOf(view);
    if (index >= 0) {
        consolesSubmenu(consolesMenu_, index)->addAction(item);
        consolesSubmenu(consolesPopupMenu_, index)->addAction(popupItem);
    }
    enableControls();
}

void MeshdraftFrame::removeFromConsoleMenus(DisplayableNode& view)
{
    QAction* item = consolesMenuItemMap_.take(&view);
    QAction* popupItem = consolesPopupMenuItemMap_.take(&view);
    delete item;  // leaves its submenu too
    delete popupItem;
    enableControls();
}

void MeshdraftFrame::relabelConsoleEntries(DisplayableNode& view)
{
    if (QAction* item = consolesMenuItemMap_.value(&view))
        item->setText(view.labelText());
    if (QAction* item = consolesPopupMenuItemMap_.value(&view))
        item->setText(view.labelText());
}

void MeshdraftFrame::buildWindowsMenus()
{
    for (DisplayableNode* view : meshdraftPanel_->getDispNodes())
        addToConsoleMenus(*view);
}

void MeshdraftFrame::viewAdded(QWidget* child)
{
    if (auto* view = dynamic_cast<DisplayableNode*>(child); view && followingChildren_)
        addToConsoleMenus(*view);
}

void MeshdraftFrame::viewRemoved(QWidget* child)
{
    if (auto* view = dynamic_cast<DisplayableNode*>(child); view && followingChildren_)
        removeFromConsoleMenus(*view);
}

void MeshdraftFrame::openConsoleInBackground(DisplayableNode* view)
{
    std::erase_if(consoleWorkers_, [](const auto& w) { return !w->getGlassPane() && w->isFinished(); });
    consoleWorkers_.push_back(std::make_unique<OpenConsoleWorker>(this, view));
    consoleWorkers_.back()->start();
}

}  // namespace kv
