/*
 * Builds the device palette and the data that a drag from it carries. The window makes one view
 * per device type, owns these views and lends plain pointers to the table model; the renderer
 * reads them back through the user role and paints them into the rows. A drag turns the row number
 * into a device type text, which a drop target reads from the MIME data. The window is made when
 * first shown and given up on closing, so the next showing builds a new one.
 */
#include "client/topology/DeviceList.h"

#include "client/topology/DisplayableNode.h"
#include "client/topology/NetworkWindows.h"
#include "client/widgets/Helpers.h"
#include "client/topology/NodeFactory.h"
#include "client/widgets/PXAction.h"
#include "util/Resources.h"

#include <QCloseEvent>
#include <QDrag>
#include <QHeaderView>
#include <QPainter>
#include <QVBoxLayout>

namespace kv {

// ---- palette rows ----

namespace {

// Gives a null pixmap when the view is null or is no device view.
QPixmap imageOf(QWidget* view)
{
    auto* node = dynamic_cast<DisplayableNode*>(view);
    return node ? node->getImage() : QPixmap();
}

}  // namespace

// ---- dragged data ----

NewDeviceTransferable::NewDeviceTransferable(const QString& deviceType) : deviceType_(deviceType)
{
    setData(getDataFlavor(), deviceType.toUtf8());
}

QString NewDeviceTransferable::getDataFlavor()
{
    return QStringLiteral("application/x-kovrel-new-device");
}

bool NewDeviceTransferable::isDataFlavorSupported(const QMimeData* data)
{
    return data && data->hasFormat(getDataFlavor());
}

QString NewDeviceTransferable::deviceTypeOf(const QMimeData* data)
{
    if (!isDataFlavorSupported(data))
        return {};
    // Data that is still the palette's own object gives its text directly; data that only has the
    // same format is decoded from its UTF-8 bytes.
    if (const auto* own = dynamic_cast<const NewDeviceTransferable*>(data))
        return own->deviceType_;
    return QString::fromUtf8(data->data(getDataFlavor()));
}

// ---- table model ----

void DeviceTM::addRow(const Row& row)
{
    // The new row's index is the count before the append, and the append must lie between the
    // begin and end calls for attached views to stay in step.
    const int at = getRowCount();
    beginInsertRows({}, at, at);
    rows_.append(row);
    endInsertRows();
}

QVariant DeviceTM::getValueAt(int row, int column) const
{
    // The column is checked against this row's own length, since rows need not be equally long.
    if (row < 0 || row >= rows_.size() || column < 0 || column >= rows_.at(row).size())
        return QStringLiteral("{empty}");
    return rows_.at(row).at(column);
}

QWidget* DeviceTM::viewAt(int row) const
{
    // Beyond the data the cell is a text, which does not convert to an object pointer, so the
    // result is null.
    return qobject_cast<QWidget*>(getValueAt(row, 0).value<QObject*>());
}

QVariant DeviceTM::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::UserRole)
        return getValueAt(index.row(), index.column());
    // A row's tooltip is its view's, as the view would show it on a canvas.
    if (role == Qt::ToolTipRole) {
        QWidget* view = qobject_cast<QWidget*>(getValueAt(index.row(), index.column()).value<QObject*>());
        return view ? QVariant(view->toolTip()) : QVariant();
    }
    if (role == Qt::DisplayRole) {
        const QVariant v = getValueAt(index.row(), index.column());
        // Cells that hold a view show no text. The test is for the exact type QObject*, so a cell
        // has to be stored as that type and not as a QWidget*.
        return v.metaType() == QMetaType::fromType<QObject*>() ? QVariant() : v;
    }
    return {};
}

Qt::ItemFlags DeviceTM::flags(const QModelIndex& index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled : Qt::NoItemFlags;
}

// ---- table ----

void DeviceTbl::ButtonCellRenderer::paint(
    QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    auto* view = qobject_cast<QWidget*>(index.data(Qt::UserRole).value<QObject*>());
    if (!view) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The view draws itself, centred across the cell and at the top of its row.
    painter->save();
    // Moves the origin to where the view's corner belongs: a view 90 wide in a cell 250 wide
    // starts 80 from the left. A view wider than the cell starts at its left edge and not at a
    // negative offset.
    painter->translate(option.rect.left() + qMax(0, (option.rect.width() - view->width()) / 2), option.rect.top());
    // Only the view and its children are drawn; leaving out the window background flag lets the
    // table's own background show.
    view->render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter->restore();
}

DeviceTbl::DeviceTbl(DeviceTM* model, QWidget* parent) : QTableView(parent), model_(model), renderer_(this)
{
    setModel(model);
    setItemDelegateForColumn(0, &renderer_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setShowGrid(false);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
}

QAbstractItemDelegate* DeviceTbl::getCellRenderer(int, int column) const
{
    // The cast is needed because this const method hands out the member as a changeable delegate.
    return column == 0 ? const_cast<ButtonCellRenderer*>(&renderer_) : itemDelegate();
}

// Judged by the first row alone; an empty table reports the type of the "{empty}" text.
QMetaType DeviceTbl::getColumnClass(int column) const
{
    return model_->getValueAt(0, column).metaType();
}

bool DeviceTbl::isStartDragOk()
{
    if (state() == QAbstractItemView::EditingState)
        closePersistentEditor(currentIndex());
    return true;
}

// Returns null for a row without a view, including row -1 when nothing is current, and for a row
// past the type list. Otherwise the drag is a child of the table and owns its MIME data.
QDrag* DeviceTbl::makeDrag(int row)
{
    const QStringList types = NodeFactory::deviceTypes();
    QWidget* view = model_->viewAt(row);
    if (!view || row >= types.size())
        return nullptr;
    DeviceList::currentDragImage() = imageOf(view);
    auto* drag = new QDrag(this);
    drag->setMimeData(new NewDeviceTransferable(types.at(row)));
    drag->setPixmap(DeviceList::currentDragImage());
    drag->setHotSpot(QPoint(0, 0));
    return drag;
}

void DeviceTbl::startDrag(Qt::DropActions)
{
    if (!isStartDragOk())
        return;
    if (QDrag* drag = makeDrag(currentIndex().row()))
        drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
}

// ---- palette window ----

DeviceList* DeviceList::singleton_ = nullptr;
QPixmap& DeviceList::currentDragImage()
{
    // Made on first use: a pixmap needs the application.
    static QPixmap image;
    return image;
}

DeviceList::DeviceList() : QDialog(NetworkWindows::get() ? NetworkWindows::get()->launcherWindow() : nullptr)
{
    setWindowTitle(uiText(QStringLiteral("devlisttitle")));
    setModal(false);
    model_ = new DeviceTM(this);
    int widest = 0;
    std::vector<int> heights;
    const NodeFactory factory;
    for (const QString& type : NodeFactory::deviceTypes()) {
        // Pictures only: these views and their devices belong to no network.
        std::unique_ptr<QWidget> view = factory.makeNode(type.trimmed());
        if (!view)
            continue;
        QPalette p = view->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        view->setPalette(p);
        view->resize(view->sizeHint());
        const QPixmap image = imageOf(view.get());
        widest = qMax(widest, image.width());
        heights.push_back(image.height() + ROW_EXTRA);
        // The model keeps a plain pointer. Moving the owner into the list afterwards does not move
        // the widget, so the pointer stays good while the list holds it.
        model_->addRow({QVariant::fromValue<QObject*>(view.get())});
        views_.push_back(std::move(view));
    }
    table_ = new DeviceTbl(model_, this);
    table_->setObjectName(QStringLiteral("deviceTable"));
    QPalette tp = table_->palette();
    tp.setColor(QPalette::Base, applicationSecondaryColor());
    table_->setPalette(tp);
    // Rows are as high as their image plus 30, and the table as high as all rows plus 10. Images
    // of 80 by 60 and 100 by 40 give rows of 90 and 70, and a table of 116 by 170.
    int total = 10;
    for (int i = 0; i < static_cast<int>(heights.size()); ++i) {
        table_->setRowHeight(i, heights[static_cast<size_t>(i)]);
        total += heights[static_cast<size_t>(i)];
    }
    const QSize preferred(widest + 16, total);
    table_->setPreferredSize(preferred);
    // With both scroll bars off, a smaller table would leave rows out of reach.
    table_->setMinimumSize(preferred);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    adjustSize();
    // Widening comes before the size is fixed, as a fixed size would refuse it, and centring comes
    // last because it needs the final size. The table of 116 above ends in a window 250 wide.
    if (width() < MIN_WIDTH)
        resize(MIN_WIDTH, height());
    setFixedSize(size());
    GUIHelper::center(this);
}

DeviceList::~DeviceList()
{
    // The comparison matters because deletion is deferred: a new palette may already be registered
    // when the old one is destroyed, and it must stay registered.
    if (singleton_ == this)
        singleton_ = nullptr;
}

void DeviceList::showWindow()
{
    if (!singleton_)
        singleton_ = new DeviceList;
    singleton_->show();
    singleton_->raise();
    singleton_->activateWindow();
    singleton_->setFocus();
}

void DeviceList::closeWindow()
{
    if (singleton_)
        singleton_->dispose();
}

// Unregisters first, so a showing before the deferred deletion makes a new window and does not
// revive this one. Deferring also lets an event handler of this window call it.
void DeviceList::dispose()
{
    if (singleton_ == this)
        singleton_ = nullptr;
    hide();
    deleteLater();
}

void DeviceList::closeEvent(QCloseEvent* e)
{
    e->accept();
    dispose();
}

}  // namespace kv
