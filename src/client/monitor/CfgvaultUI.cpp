/*
 * Shows the networks of the open topology windows as one tree in a single window, opens a device's
 * console on double-click and prints the tree. One static pointer holds the open window; it is set
 * on creation and cleared in the destructor, and the static notifications pass through it, so they
 * have no effect while it is null. The tree supplies the model, the view shows it through a
 * delegate, and printing reuses that view and delegate, so paper follows the screen's open rows
 * and looks.
 */
#include "client/monitor/CfgvaultUI.h"

#include "client/topology/MeshdraftFrame.h"
#include "client/topology/NetworkWindows.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "network/overview/CfgvaultTree.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTreeView>

#include <cmath>

namespace kv {

namespace {

auto logger = logging::getLogger("CfgvaultUI");

// The launcher's registry as the overview asks it.
class LauncherRegistry : public CfgvaultHost {
public:
    QList<Network*> getDisplayedNetworks() const override
    {
        NetworkWindows* launcher = NetworkWindows::get();
        return launcher ? launcher->getDisplayedNetworks() : QList<Network*>();
    }
    // The device's console in the window of its network, if any.
    void openConsole(Network* network, Node* device) override
    {
        NetworkWindows* launcher = NetworkWindows::existing();
        // Both lookups can come back null, the launcher or the network's window, and then nothing
        // opens.
        if (MeshdraftFrame* window = launcher ? launcher->getDisplayedNetwork(network) : nullptr)
            window->openConsole(device);
    }
};

}  // namespace

// ---- row renderer ----

void NetworkTreeCellRenderer::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    // The base class fills in text, font and icon from the model, and the lines below override
    // parts of that, so this call has to stay first. The hook runs for painting and for sizeHint()
    // alike, so a bold device name is also measured bold.
    QStyledItemDelegate::initStyleOption(option, index);
    const bool bold = index.data(NetworkTreeModel::BoldRole).toBool();
    option->font.setBold(bold);
    option->fontMetrics = QFontMetrics(option->font);
    // The model's number counts as red, green and blue with full alpha: 0x0000ff gives opaque
    // blue.
    const QColor ink = QColor::fromRgb(QRgb(0xff000000u | index.data(NetworkTreeModel::ColorRole).toUInt()));
    option->palette.setColor(QPalette::Text, ink);
    option->palette.setColor(QPalette::HighlightedText, ink);
    // A selected row gets no highlight fill.
    option->state &= ~QStyle::State_Selected;
    option->backgroundBrush = Qt::NoBrush;
    const QString icon = index.data(NetworkTreeModel::IconRole).toString();
    const QPixmap image = icon.isEmpty() ? QPixmap() : getImage(icon);
    if (image.isNull()) {
        // The decoration flag goes together with the icon, so a row without an image keeps no
        // space for one.
        option->features &= ~QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon();
    } else {
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon(image);
        option->decorationSize = image.size();
    }
}

void NetworkTreeCellRenderer::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

QSize NetworkTreeCellRenderer::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize size = QStyledItemDelegate::sizeHint(option, index);
    // The column is resized to its contents, so this width also decides when the view starts to
    // scroll sideways.
    return {size.width() + EXTRA_WIDTH, size.height()};
}

// ---- printable ----

int ConfigsPrintable::pageCount(int treeHeight, double clipHeight)
{
    // The page as the scaled drawing sees it.
    const double pageHeight = clipHeight / SCALE;
    // The negated test also refuses a NaN height, which a plain "less than 1" would let through.
    if (!(pageHeight >= 1.0))
        return -1;
    // A tree of 1000 pixels on a clip of 600 points: a page holds 600 / 0.75 = 800 tree pixels,
    // 1000 / 800 is 1.25, so two pages. An empty tree gives 0.
    return int(std::ceil(double(treeHeight) / pageHeight));
}

QStyleOptionViewItem ConfigsPrintable::rowOption() const
{
    // Shared by treeHeight() and print(), so that both measure rows alike. initFrom() copies the
    // view's palette and state, but the item option's own font has to be set by hand. Focus is
    // taken out so that the printout does not depend on where the keyboard was.
    QStyleOptionViewItem option;
    option.initFrom(treePanel_);
    option.state &= ~QStyle::State_HasFocus;
    option.font = treePanel_->font();
    option.fontMetrics = QFontMetrics(option.font);
    option.features |= QStyleOptionViewItem::HasDisplay;
    return option;
}

int ConfigsPrintable::treeHeight() const
{
    const QStyleOptionViewItem option = rowOption();
    int height = 0;
    // indexBelow() steps through the expanded rows in screen order, so the children of a collapsed
    // row add nothing. An empty model gives an invalid first index and a height of 0.
    for (QModelIndex i = treePanel_->model()->index(0, 0); i.isValid(); i = treePanel_->indexBelow(i))
        height += treePanel_->itemDelegate()->sizeHint(option, i).height();
    return height;
}

int ConfigsPrintable::print(QPainter& painter, const QRectF& clip, int pageIndex) const
{
    const int pages = pageCount(treeHeight(), clip.height());
    if (pages < 0)
        return -1;
    if (pageIndex < 0 || pageIndex >= pages)
        return 1;
    const double pageHeight = clip.height() / SCALE;
    painter.save();
    painter.translate(clip.topLeft());
    // Set before the scaling, so the clip is measured in points.
    painter.setClipRect(QRectF(0, 0, clip.width(), clip.height()));
    painter.scale(SCALE, SCALE);
    // Comes after the scaling, so the offset is in tree pixels: with 800-pixel pages, page 1
    // starts at y = 800.
    painter.translate(0, -pageHeight * pageIndex);
    // Every open row, indented by its depth, drawn by the view's own renderer.
    QAbstractItemDelegate* renderer = treePanel_->itemDelegate();
    const int indent = treePanel_->indentation();
    QStyleOptionViewItem option = rowOption();
    int y = 0;
    for (QModelIndex i = treePanel_->model()->index(0, 0); i.isValid(); i = treePanel_->indexBelow(i)) {
        int depth = 1;  // the expand handles of the top rows take one step
        for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
            ++depth;
        const QSize hint = renderer->sizeHint(option, i);
        const QRect row(depth * indent, y, hint.width(), hint.height());
        // A row across a page edge is drawn on both pages and the clip cuts it: with 800-pixel
        // pages, a row from 790 to 809 shows its first ten pixels on page 0 and the rest on page
        // 1.
        if (row.bottom() >= pageHeight * pageIndex && row.top() <= pageHeight * (pageIndex + 1)) {
            option.rect = row;
            renderer->paint(&painter, option, i);
        }
        // Rows left out on this page advance y too, since the place of each later row depends on
        // all rows above it.
        y += hint.height();
    }
    painter.restore();
    return 0;
}

// ---- window ----

void CfgvaultUI::showCfgvault(CfgvaultHost* mainFrame)
{
    if (singleton_) {
        singleton_->raise();
        singleton_->activateWindow();
        singleton_->treePanel_->setFocus();
        return;
    }
    auto* window = new CfgvaultUI(mainFrame);
    singleton_ = window;
    window->show();
}

void CfgvaultUI::showCfgvault(NetworkWindows*)
{
    // The window keeps its host as a bare pointer, so the registry has to outlive it; a static one
    // lasts until the process ends.
    static LauncherRegistry registry;
    showCfgvault(&registry);
}

void CfgvaultUI::install()
{
    MeshdraftFrame::setOverviewOpener([](MeshdraftFrame& owner) { showCfgvault(owner.launcher()); });
}

void CfgvaultUI::networkOpened(Network* network)
{
    if (singleton_)
        singleton_->tree_->networkOpened(network);
}

void CfgvaultUI::networkClosed(Network* network)
{
    if (singleton_)
        singleton_->tree_->networkClosed(network);
}

void CfgvaultUI::replaceNetwork(Network* oldNetwork, Network* newNetwork)
{
    networkClosed(oldNetwork);
    networkOpened(newNetwork);
}

void CfgvaultUI::closeCfgvault()
{
    // With WA_DeleteOnClose set, closing leads to the destructor, which resets singleton_; the
    // next showCfgvault() then builds a new window from the networks displayed at that time.
    if (singleton_)
        singleton_->QWidget::close();
}

CfgvaultUI::CfgvaultUI(CfgvaultHost* mainFrame)
    : PXFrame(Resources::getInstance().get(QStringLiteral("cfgvault_title"))), mainFrame_(mainFrame)
{
    setAttribute(Qt::WA_DeleteOnClose);
    buildFrame();
}

CfgvaultUI::~CfgvaultUI()
{
    if (singleton_ == this)
        singleton_ = nullptr;
    // Deleting the tree stops it listening to its networks; the view lets go first.
    treePanel_->setModel(nullptr);
    // Deleted by hand because the tree is made without a parent, while the view is a child widget
    // and goes with the window.
    delete tree_;
    tree_ = nullptr;
}

void CfgvaultUI::buildFrame()
{
    tree_ = new CfgvaultTree();
    if (mainFrame_)
        tree_->createNetworkNodes(mainFrame_->getDisplayedNetworks());
    treePanel_ = new QTreeView(this);
    treePanel_->setObjectName(QStringLiteral("treePanel"));
    treePanel_->setModel(tree_->model());
    treePanel_->header()->hide();
    treePanel_->setRootIsDecorated(true);
    treePanel_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treePanel_->setItemDelegate(new NetworkTreeCellRenderer(treePanel_));
    treePanel_->setUniformRowHeights(true);
    treePanel_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    treePanel_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    treePanel_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    treePanel_->header()->setStretchLastSection(false);
    setCentralWidget(treePanel_);
    resize(230, 450);
    move(0, 0);

    // The tree was filled before this connection existed, so the first expansion comes from
    // expandWholeTree() below; the signal serves changes made while the window is open.
    connect(tree_, &CfgvaultTree::expandRequested, treePanel_, [this](const QModelIndex& index, bool children) {
        if (!index.isValid())
            return;
        treePanel_->expand(index);
        if (children) {
            for (int r = 0; r < tree_->model()->rowCount(index); ++r)
                treePanel_->expand(tree_->model()->index(r, 0, index));
        }
    });
    connect(treePanel_, &QTreeView::doubleClicked, this, [this](const QModelIndex& index) {
        PXTreeNode* node = tree_->model()->nodeOf(index);
        // The kind has to be tested before the cast, which is valid for device nodes only.
        if (index.isValid() && node->kind() == PXTreeNode::Kind::Device)
            openConsole(*static_cast<DeviceTreeNode*>(node));
    });

    actionPrint_ = new PXAction(QStringLiteral("print"), this, QKeySequence(Qt::CTRL | Qt::Key_P));
    // With this context, and the action added to the tree view, the shortcut works while the tree
    // or one of its child widgets has the focus.
    actionPrint_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    treePanel_->addAction(actionPrint_);
    connect(actionPrint_, &QAction::triggered, this, [this] { printWithDialog(); });
    controller_ = std::make_unique<ConfigsController>(QList<QObject*>{actionPrint_}, this);
    treePanel_->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports this position in viewport coordinates, so the viewport does the
    // mapping, not the view.
    connect(treePanel_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { controller_->showPopup(treePanel_->viewport()->mapToGlobal(at)); });

    expandWholeTree();
}

void CfgvaultUI::expandWholeTree()
{
    treePanel_->expandAll();
}

void CfgvaultUI::openConsole(const DeviceTreeNode& node)
{
    Network* network = node.getNetwork();
    // The network's pointer is looked up among those displayed now before it goes to the host; a
    // network that has lost its window ends here.
    if (!mainFrame_ || !network || !mainFrame_->getDisplayedNetworks().contains(network))
        return;
    mainFrame_->openConsole(network, node.getDevice());
}

void CfgvaultUI::printWithDialog()
{
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printNetwork(printer);
}

bool CfgvaultUI::printFailed(const QString& why)
{
    KV_LOG_ERROR(logger, QStringLiteral("Unable to print cfgvault: ") + why);
    PXDialog::showMessageDialog(this, uiText(QStringLiteral("console_PrintErrTitle")), PXDialog::MESSAGE_ERROR,
                                uiText(QStringLiteral("console_PrintErrMsg")), PXDialog::OPTION_OK);
    return false;
}

bool CfgvaultUI::printNetwork(QPrinter& printer)
{
    printer.setDocName(windowTitle());
    const ConfigsPrintable printable(treePanel_);
    // The page in points, as the printout measures it.
    const QRectF clip = printer.pageLayout().paintRect(QPageLayout::Point);
    const int pages = ConfigsPrintable::pageCount(printable.treeHeight(), clip.height());
    if (pages < 0)
        return printFailed(QStringLiteral("the page has no height"));
    // An empty tree counts as success, and no print job is started for it.
    if (pages == 0)
        return true;
    QPainter painter;
    if (!painter.begin(&printer))
        return printFailed(QStringLiteral("the printer could not start the job"));
    // From device pixels to points; the printable scales from there.
    const double toPoints = printer.resolution() / 72.0;
    // At 600 dots per inch a point is 600 / 72 = 8.33 device pixels.
    painter.scale(toPoints, toPoints);
    for (int i = 0; i < pages; ++i) {
        // begin() has already opened the first page, so newPage() is needed from the second one
        // on.
        if (i > 0 && !printer.newPage()) {
            printer.abort();
            return printFailed(QStringLiteral("the printer refused a page"));
        }
        printable.print(painter, QRectF(0, 0, clip.width(), clip.height()), i);
    }
    painter.end();
    return true;
}

}  // namespace kv
