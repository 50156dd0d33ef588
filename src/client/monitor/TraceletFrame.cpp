/*
 * Shows captured packets as a table that grows while the window is open, with a colour legend, and
 * saves or prints it. Events go into the packet monitor, which holds the rows; the table model
 * learns of appends through a hook and catches up in a queued call, so the view may lag behind the
 * monitor for a moment. Showing the window turns collecting on; hiding it turns collecting off and
 * empties the table. Printing reads the monitor's rows and the live column widths, and one page
 * layout serves both the page count and the drawing.
 */
#include "client/monitor/TraceletFrame.h"

#include "client/widgets/Helpers.h"
#include "client/widgets/PXDialog.h"
#include "client/monitor/SaveTracelet.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

auto logger = logging::getLogger("TraceletFrame");

// The one outline colour: the printed header's frame and a disabled legend square.
const QColor kOutline(0x80, 0x80, 0x80);

QColor toQColor(Color c) { return QColor(c.red, c.green, c.blue); }

// A legend square: a filled square of three quarters of its size, an eighth in
// from its top-left corner, in the outline colour while it is disabled.
class SquareIcon : public QWidget {
public:
    SquareIcon(const QColor& color, int width, int height, QWidget* parent) : QWidget(parent), clr_(color)
    {
        setFixedSize(width, height);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // Integer arithmetic: a 12 by 12 widget gets a 9 by 9 square at (1, 1).
        p.fillRect(width() / 8, height() / 8, width() * 3 / 4, height() * 3 / 4, isEnabled() ? clr_ : kOutline);
    }

private:
    QColor clr_;
};

// The Interface column shows a received packet's prefix and a short port name whole.
constexpr QLatin1String kInterfaceSample{"IN     - F0/0  "};

// Lays its items out in rows, each row centred, starting a new row where the
// width runs out: the legend wraps instead of widening the window.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent) : QLayout(parent) {}
    ~FlowLayout() override
    {
        // takeAt() returns null once the list is empty, which ends the loop. Only the layout items
        // are deleted here; the widgets belong to their parent widget.
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }
    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    // value() gives null for an index out of range, which is how a QLayout tells its callers that
    // there are no more items.
    QLayoutItem* itemAt(int index) const override { return items_.value(index); }
    QLayoutItem* takeAt(int index) override
    {
        return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // A dry run of the same arrangement that setGeometry() performs, so the promised height and
    // the real one agree.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }
    // Asks for the width that puts all items on one row. A spacing is counted for each item, one
    // more than the row needs, so the row surely fits.
    QSize sizeHint() const override
    {
        int width = 0;
        for (QLayoutItem* item : items_)
            width += item->sizeHint().width() + kSpacing;
        const QMargins m = contentsMargins();
        return QSize(width + m.left() + m.right(), heightForWidth(width + m.left() + m.right()));
    }
    // The largest single item is enough, because the rows can wrap down to one item each. This is
    // what lets the window become narrower than the whole legend.
    QSize minimumSize() const override
    {
        QSize size;
        for (QLayoutItem* item : items_)
            size = size.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return size + QSize(m.left() + m.right(), m.top() + m.bottom());
    }

private:
    static constexpr int kSpacing = 6;

    // Places the items (when `place`) and returns the height used.
    int arrange(const QRect& rect, bool place) const
    {
        const QRect area = rect.marginsRemoved(contentsMargins());
        int y = area.y();
        int i = 0;
        // Each turn first measures a row, from i up to but not including end, and then places it,
        // since centring needs the row's full width. Three items 60 wide in an area of 130: 60,
        // then 126, then 192 is too much, so two items share the first row from x = 2 and the
        // third starts at x = 35.
        while (i < items_.size()) {
            int rowWidth = 0;
            int rowHeight = 0;
            int end = i;
            while (end < items_.size()) {
                const QSize hint = items_.at(end)->sizeHint();
                const int next = rowWidth + (end > i ? kSpacing : 0) + hint.width();
                // The first item of a row is taken even when it is wider than the area; otherwise
                // end would stay at i and the outer loop would never finish.
                if (end > i && next > area.width())
                    break;
                rowWidth = next;
                rowHeight = std::max(rowHeight, hint.height());
                ++end;
            }
            if (place) {
                // A row wider than the area starts at its left edge instead of at a negative
                // offset.
                int x = area.x() + std::max(0, (area.width() - rowWidth) / 2);
                for (int k = i; k < end; ++k) {
                    const QSize hint = items_.at(k)->sizeHint();
                    items_.at(k)->setGeometry(QRect(QPoint(x, y + (rowHeight - hint.height()) / 2), hint));
                    x += hint.width() + kSpacing;
                }
            }
            // Rows are 3 pixels apart, with nothing added below the last one.
            y += rowHeight + (end < items_.size() ? kSpacing / 2 : 0);
            i = end;
        }
        const QMargins m = contentsMargins();
        return y - area.y() + m.top() + m.bottom();
    }

    QList<QLayoutItem*> items_;
};

}  // namespace

// ---- table model ----

TraceletTableModel::TraceletTableModel(PacketMonitor& monitor, QObject* parent)
    : QAbstractTableModel(parent), monitor_(monitor)
{
    // The hook holds this model as a bare pointer, so the monitor must not append through it after
    // the model is gone.
    monitor_.setAppendHook([this] { rowsAppended(); });
}

// shown_ is the number of rows the view has been told of, not the monitor's count. It changes only
// between the begin and end calls of the model, as Qt's views require.
int TraceletTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : shown_; }

int TraceletTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : PacketTableModel::numCols;
}

QVariant TraceletTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shown_)
        return QVariant();
    // The monitor may have dropped old rows that flush() has not yet announced. With 100 drops
    // seen and 103 made, view row 5 is table row 2, and view rows 0 to 2 no longer have a packet
    // and give empty data.
    const PacketTableModel& rows = monitor_.getModel();
    // Rows dropped since the last notice: the view's rows have moved up.
    const int row = index.row() - int(rows.getDroppedRows() - droppedSeen_);
    if (row < 0)
        return QVariant();
    const int column = index.column();
    // Column 3 is drawn as a colour by ColorRenderer, so it gives a colour and a tooltip but no
    // text.
    if (column == 3) {
        if (role == ColorRole)
            return toQColor(rows.getColor(row));
        if (role == Qt::ToolTipRole && !rows.isSeparator(row))
            return PacketTableModel::getType(rows.getColor(row));
        return QVariant();
    }
    if (role == Qt::DisplayRole)
        return rows.getText(row, column);
    return QVariant();
}

QVariant TraceletTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return PacketTableModel::getColumnName(section);
    return QVariant();
}

// Many appends before the event loop runs again cost the view a single flush, because only the
// first one queues the call. Passing this model as the context drops the queued call if the model
// is destroyed first.
void TraceletTableModel::rowsAppended()
{
    if (flushPending_)
        return;
    flushPending_ = true;
    QMetaObject::invokeMethod(this, [this] { flush(); }, Qt::QueuedConnection);
}

void TraceletTableModel::flush()
{
    // Cleared before any signal goes out, so an append made from here on queues a new flush and is
    // not lost.
    flushPending_ = false;
    const PacketTableModel& rows = monitor_.getModel();
    // The oldest rows the table dropped leave the view first.
    const std::uint64_t dropped = rows.getDroppedRows() - droppedSeen_;
    // Moved on before the signals below, because views may call data() while handling them, and
    // data() subtracts this value.
    droppedSeen_ = rows.getDroppedRows();
    const int count = rows.getRowCount();
    // Rows can be appended and dropped again without the view ever seeing them: with 10 rows shown
    // and 25 dropped, only 10 can leave the view.
    const int gone = int(std::min<std::uint64_t>(dropped, std::uint64_t(shown_)));
    // A full table that took in as many rows as it dropped keeps its length:
    // its rows moved up in place. Taking a million rows out of the view and
    // putting them back would cost the window its header's bookkeeping of
    // every row, each turn; the selection moves up as a removal would move it.
    if (gone > 0 && count == shown_) {
        // A positive gone means that shown_ is positive too, so the last index is valid. The hook
        // comes after the signal and moves the selection, since without a row removal the view's
        // selection would stay at the old row numbers.
        emit dataChanged(index(0, 0), index(shown_ - 1, PacketTableModel::numCols - 1));
        if (shiftHook_)
            shiftHook_(gone);
        return;
    }
    // Removal and insertion are announced separately. With 980 rows shown, 10 dropped and 1000 in
    // the table, rows 0 to 9 go, 970 are left, and rows 970 to 999 are inserted.
    if (gone > 0) {
        beginRemoveRows(QModelIndex(), 0, gone - 1);
        shown_ -= gone;
        endRemoveRows();
    }
    // Without this return the insertion would be announced with a last row above its first, which
    // Qt does not allow.
    if (count <= shown_)
        return;
    beginInsertRows(QModelIndex(), shown_, count - 1);
    shown_ = count;
    endInsertRows();
}

void TraceletTableModel::removeAllRows()
{
    // The monitor is emptied inside the reset, so the view never asks for rows that have gone.
    // Setting droppedSeen_ to 0 relies on the table's own drop count starting again as well. A
    // flush still queued from before does no harm to the counts, as it reads them afresh.
    beginResetModel();
    monitor_.removeAllRows();
    shown_ = 0;
    droppedSeen_ = 0;
    endResetModel();
}

// ---- colour cells ----

void ColorRenderer::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    const QPalette& palette = view ? view->palette() : option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    QRect swatch = option.rect;
    // A selected row shows its highlight only as a frame around the swatch, 5 pixels at the sides
    // and 2 above and below; the packet's colour itself stays the same.
    if (isBordered_) {
        painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
        swatch.adjust(5, 2, -5, -2);
    }
    painter->fillRect(swatch, index.data(TraceletTableModel::ColorRole).value<QColor>());
}

// ---- window ----

TraceletFrame* TraceletFrame::getInstance()
{
    // Lives until the process ends: networks hold it as their listener.
    static TraceletFrame* frame = new TraceletFrame();
    return frame;
}

TraceletFrame::TraceletFrame() : PXFrame(uiText(QStringLiteral("traceletMonitor")))
{
    const QPixmap icon = getImage(QStringLiteral("tracelet24.png"));
    if (!icon.isNull())
        setWindowIcon(QIcon(icon));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // It only hides: the program's other windows decide when it ends.
    setAttribute(Qt::WA_QuitOnClose, false);
    Resources& r = Resources::getInstance();
    // These are the sizes that setVisible() stores each time the window is hidden.
    resize(r.getInt(QStringLiteral("tlfWidth")), r.getInt(QStringLiteral("tlfHeight")));
    buildMenu();
    auto* content = new QWidget(this);
    content->setAutoFillBackground(true);
    QPalette palette = content->palette();
    palette.setColor(QPalette::Window, applicationSecondaryColor());
    content->setPalette(palette);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildLegendPanel());
    layout->addWidget(buildTable(), 1);
    setCentralWidget(content);
    // Made hidden: nothing to collect until it is shown.
    monitor_.setCollecting(false);
    KV_LOG_DEBUG(logger, "ctor");
}

void TraceletFrame::buildMenu()
{
    saveAction_ = new PXAction(QStringLiteral("save"), this, QKeySequence(Qt::CTRL | Qt::Key_S));
    printAction_ = new PXAction(QStringLiteral("print"), this, QKeySequence(Qt::CTRL | Qt::Key_P));
    closeAction_ = new PXAction(QStringLiteral("close"), this);
    clearAction_ = new PXAction(QStringLiteral("clearScreen"), this);
    connect(saveAction_, &QAction::triggered, this, [this] { save(); });
    connect(printAction_, &QAction::triggered, this, [this] { printWithDialog(); });
    connect(closeAction_, &QAction::triggered, this, [this] { setVisible(false); });
    connect(clearAction_, &QAction::triggered, this, [this] { clearScreen(); });

    QMenu* file = menuBar()->addMenu(uiText(QStringLiteral("file")));
    addMenuItem(file, saveAction_);
    file->addSeparator();
    addMenuItem(file, printAction_);
    file->addSeparator();
    addMenuItem(file, closeAction_);

    QMenu* view = menuBar()->addMenu(uiText(QStringLiteral("view")));
    Resources& r = Resources::getInstance();
    for (std::size_t i = 0; i < monitoredTypes().size(); ++i) {
        const MonitoredType& type = monitoredTypes()[i];
        auto* toggle = new PXToggleAction(type.textKey, this);
        const bool on = r.getBoolean(type.settingKey);
        monitor_.setMonitored(i, on);
        // setChecked() does not emit triggered, so setting the initial mark does not run
        // toggleType() or write the setting again.
        toggle->setChecked(on);
        // The action flips the flag itself; the check mark then follows the flag.
        connect(toggle, &QAction::triggered, this, [this, i] { toggleType(i); });
        view->addAction(toggle);
        typeToggles_[i] = toggle;
    }
    view->addSeparator();
    addMenuItem(view, clearAction_);
}

void TraceletFrame::toggleType(std::size_t index)
{
    // The monitor's flag decides, not the check mark, so the two cannot drift apart. The new value
    // goes under the same key that buildMenu() reads at start.
    const bool on = !monitor_.isMonitored(index);
    monitor_.setMonitored(index, on);
    typeToggles_[index]->setChecked(on);
    Resources::getInstance().add(monitoredTypes()[index].settingKey, on ? QStringLiteral("true") : QStringLiteral("false"),
                                 true);
}

QWidget* TraceletFrame::buildLegendPanel()
{
    legendPanel_ = new QWidget(this);
    legendPanel_->setObjectName(QStringLiteral("legend"));
    auto* rows = new FlowLayout(legendPanel_);
    // The legend and the View menu run over the same list, so both show the types in the same
    // order.
    for (const MonitoredType& type : monitoredTypes()) {
        // A square and its text stay together on one row.
        auto* entry = new QWidget(legendPanel_);
        auto* pair = new QHBoxLayout(entry);
        pair->setContentsMargins(0, 0, 0, 0);
        pair->addWidget(new SquareIcon(toQColor(type.color), 12, 12, entry));
        pair->addWidget(new QLabel(uiText(type.textKey), entry));
        rows->addWidget(entry);
    }
    return legendPanel_;
}

QWidget* TraceletFrame::buildTable()
{
    tableModel_ = new TraceletTableModel(monitor_, this);
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("tracelets"));
    table_->setModel(tableModel_);
    // As a removal of the top rows would: the selected rows move up with their
    // packets and go with them; a current row that went passes to the first
    // row left, which a single selection then selects.
    tableModel_->setShiftHook([this](int rows) {
        // Fetched at each call, and the current index is read before select() changes anything.
        // With 3 rows gone, a selected row 5 becomes row 2, a range from 2 to 6 becomes 0 to 3,
        // and a selected row 1 ends up with its bottom at -2 and is left out.
        QItemSelectionModel* selection = table_->selectionModel();
        const QModelIndex current = selection->currentIndex();
        QItemSelection moved;
        for (const QItemSelectionRange& range : selection->selection()) {
            const int top = std::max(range.top() - rows, 0);
            const int bottom = range.bottom() - rows;
            if (bottom >= top)
                moved.select(tableModel_->index(top, range.left()), tableModel_->index(bottom, range.right()));
        }
        // Has to come before the current index is set: in the first case below the table selects
        // row 0 by itself, and a later ClearAndSelect would wipe that out. An empty selection
        // simply clears the old one.
        selection->select(moved, QItemSelectionModel::ClearAndSelect);
        if (!current.isValid())
            return;
        if (current.row() < rows)
            table_->setCurrentIndex(tableModel_->index(0, current.column()));
        else
            selection->setCurrentIndex(tableModel_->index(current.row() - rows, current.column()),
                                       QItemSelectionModel::NoUpdate);
    });
    table_->setItemDelegateForColumn(3, new ColorRenderer(true, table_));
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setShowGrid(false);
    table_->setWordWrap(false);
    table_->setMinimumSize(1, 1);
    table_->resize(500, 70);
    // Every row is one line high: the view lays out and draws only the rows in sight.
    QHeaderView* rows = table_->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // pageLayout() and paintRows() read this value as the height of a printed row, so a change
    // here also changes how many rows fit on a page.
    rows->setDefaultSectionSize(table_->fontMetrics().height() + 4);
    QHeaderView* header = table_->horizontalHeader();
    header->setSectionsMovable(false);
    header->setFont(applicationFont());
    header->setAutoFillBackground(true);
    QPalette palette = header->palette();
    palette.setColor(QPalette::Button, applicationSecondaryColor());
    palette.setColor(QPalette::Window, applicationSecondaryColor());
    header->setPalette(palette);
    // The last column takes up the spare width, so the printed table is as wide as the window
    // makes it.
    header->setStretchLastSection(true);
    // Room for a port's text, and for the header's title whatever its language.
    table_->setColumnWidth(2, std::max(table_->fontMetrics().horizontalAdvance(kInterfaceSample) + 12,
                                       header->sectionSizeHint(2)));
    QPalette viewport = table_->viewport()->palette();
    viewport.setColor(QPalette::Base, applicationSecondaryColor());
    table_->viewport()->setPalette(viewport);
    return table_;
}

void TraceletFrame::update(const PacketEvent& event) { monitor_.update(event); }

void TraceletFrame::updateAll(const PortReportRun& reports, Packet& packet, qint64 time)
{
    monitor_.updateAll(reports, packet, time);
}

void TraceletFrame::setVisible(bool visible)
{
    if (visible) {
        // Rows are cleared only on the way from hidden to shown; calling this on a window already
        // in sight just brings it forward. The clearing comes before collecting starts, so no new
        // packet is lost to it.
        if (isHidden() && removeAllRows_)
            removeAllRows();
        monitor_.setCollecting(true);
        PXFrame::setVisible(true);
        raise();
        activateWindow();
        setFocus();
        return;
    }
    // The close box and the Close entry both end up here. Collecting stops before the rows go, so
    // the table stays empty while the window is hidden. The widget keeps its size when hidden, so
    // width() and height() are still the user's.
    PXFrame::setVisible(false);
    monitor_.setCollecting(false);
    if (getModel().getRowCount() > 0)
        removeAllRows();
    Resources& r = Resources::getInstance();
    r.add(QStringLiteral("tlfWidth"), QString::number(width()), true);
    r.add(QStringLiteral("tlfHeight"), QString::number(height()), true);
}

void TraceletFrame::closeEvent(QCloseEvent* event)
{
    // The close box only hides: the window goes on collecting.
    event->ignore();
    setVisible(false);
}

void TraceletFrame::removeAllRows() { tableModel_->removeAllRows(); }

void TraceletFrame::clearScreen()
{
    KV_LOG_INFO(logger, "CLEAR");
    removeAllRows();
}

void TraceletFrame::showEmptyMessage()
{
    PXDialog::showMessageDialog(this, uiText(QStringLiteral("empty")), PXDialog::MESSAGE_INFO,
                                uiText(QStringLiteral("traceletTableEmpty")), PXDialog::OPTION_OK);
}

void TraceletFrame::save()
{
    // The result of the save can be ignored, because SaveTracelet has already told the user about
    // a failure. An empty table gets a message instead of a chooser.
    if (getModel().getRowCount() > 0)
        SaveTracelet::getInstance().save(*this, getModel());
    else
        showEmptyMessage();
}

// ---- printing ----

int TraceletFrame::PageLayout::rowsOn(int page) const
{
    if (page < 0 || page >= pages)
        return 0;
    // With 95 rows at 40 to a page there are 3 pages: the first two hold 40 each and the last
    // holds 95 - 80 = 15.
    return page + 1 == pages ? rows - rowsPerPage * page : rowsPerPage;
}

QString TraceletFrame::PageLayout::label(int page) { return QStringLiteral("       ") + QString::number(page + 1); }

TraceletFrame::PageLayout TraceletFrame::pageLayout(const QSizeF& page, const QFontMetricsF& font) const
{
    // The window lays out its legend and header even while it is hidden.
    layout()->activate();
    centralWidget()->layout()->activate();
    PageLayout l;
    // One text line is kept free at the bottom for the page number.
    const double height = page.height() - font.height();
    const double width = page.width();
    QHeaderView* header = table_->horizontalHeader();
    for (int c = 0; c < header->count(); ++c)
        l.tableWidth += header->sectionSize(c);
    // A table that is too wide is shrunk to the page, but a narrow one is not enlarged: 700 pixels
    // on 500 points give 0.71, 400 pixels give 1. The test for a positive width avoids dividing by
    // zero.
    l.scale = l.tableWidth >= width && l.tableWidth > 0 ? width / l.tableWidth : 1.0;
    l.headerHeight = header->height() * l.scale;
    // Stays in window pixels, unlike the header and row heights around it; print() applies the
    // scale to it.
    l.legendHeight = legendPanel_->height();
    l.rowHeight = table_->verticalHeader()->defaultSectionSize() * l.scale;
    l.rows = monitor_.getModel().getRowCount();
    // A row height of 0 makes this infinite or NaN instead of stopping the program, and the
    // negated tests below refuse both cases.
    const double rowsRoom = (height - l.headerHeight - l.legendHeight) / l.rowHeight;
    // Not one row below the legend and header, or rows of no height: no page to print.
    if (!(l.rowHeight > 0) || !(rowsRoom >= 1))
        throw PrintError("a page holds no row below the legend and the header");
    // Cutting off the fraction moves a row that would fit only in part to the next page.
    l.rowsPerPage = static_cast<int>(rowsRoom);
    // Rounds up: 95 rows at 40 to a page give (95 + 39) / 40 = 3. No rows give no pages.
    l.pages = (l.rows + l.rowsPerPage - 1) / l.rowsPerPage;
    return l;
}

void TraceletFrame::paintRows(QPainter& g, int first, int count) const
{
    QHeaderView* header = table_->horizontalHeader();
    const int rh = table_->verticalHeader()->defaultSectionSize();
    // Reads the monitor directly and not the view's model, just as pageLayout() counts its rows,
    // so packets that the view has not yet been told of are printed too.
    const PacketTableModel& rows = monitor_.getModel();
    g.save();
    g.setFont(table_->font());
    for (int i = 0; i < count; ++i) {
        const int row = first + i;
        // Counted from the first row of this page, in unscaled window pixels; the caller has
        // already moved and scaled the painter.
        const int y = i * rh;
        for (int c = 0; c < PacketTableModel::numCols; ++c) {
            const QRect cell(header->sectionPosition(c), y, header->sectionSize(c), rh);
            if (c == 3) {
                // The same inset that ColorRenderer uses on screen, so a change to one needs the
                // other to keep the printout alike.
                g.fillRect(cell.adjusted(5, 2, -5, -2), toQColor(rows.getColor(row)));
                continue;
            }
            g.setPen(Qt::black);
            g.drawText(cell.adjusted(3, 0, -3, 0), Qt::AlignLeft | Qt::AlignVCenter, rows.getText(row, c));
        }
    }
    g.restore();
}

int TraceletFrame::print(QPainter& g, const QRectF& page, int pageIndex)
{
    const QFontMetricsF font(g.font());
    // Worked out again for each page from the painter's font, so a caller that counted the pages
    // beforehand must have used the same font and page size.
    const PageLayout l = pageLayout(page.size(), font);
    if (pageIndex >= l.pages)
        return NO_SUCH_PAGE;
    const double height = page.height() - font.height();
    g.save();
    g.translate(page.topLeft());
    // The baseline lies one descent above the bottom edge, inside the line kept free for the page
    // number.
    g.drawText(QPointF(static_cast<int>(page.width()) / 2 - 35, std::floor(height + font.height() - font.descent())),
               PageLayout::label(pageIndex));
    // An inner save, so that the scale covers only the legend and the header; its restore goes
    // back to points at the page's corner.
    g.save();
    g.scale(l.scale, l.scale);
    // With DrawChildren alone, the widget's own window background is not painted on the paper.
    legendPanel_->render(&g, QPoint(), QRegion(), QWidget::DrawChildren);
    g.translate(0, l.legendHeight);
    table_->horizontalHeader()->render(&g, QPoint(), QRegion(), QWidget::DrawChildren);
    g.restore();
    // The restore undid the earlier move past the legend, so it is made again here, this time in
    // points.
    g.translate(0, l.legendHeight * l.scale);
    g.setPen(kOutline);
    g.drawRect(QRectF(0, 0, std::ceil(l.tableWidth * l.scale - 1), std::floor(l.headerHeight)));
    g.translate(0, l.headerHeight);
    // Set before the next scaling and therefore in points; it ends at the last row of this page,
    // so nothing is drawn below it.
    g.setClipRect(QRectF(0, 0, std::ceil(l.tableWidth * l.scale), std::ceil(l.rowsOn(pageIndex) * l.rowHeight)));
    g.scale(l.scale, l.scale);
    paintRows(g, l.firstRow(pageIndex), l.rowsOn(pageIndex));
    g.restore();
    return PAGE_EXISTS;
}

bool TraceletFrame::printTable(QPrinter& printer)
{
    try {
        // Declared inside the try block, so an exception destroys the painter, and with it ends
        // the painting, before the handler runs.
        QPainter g;
        if (!g.begin(&printer))
            throw PrintError("the printer could not start the job");
        // Page units are points, one per window pixel; the fonts have pixel sizes.
        g.scale(printer.resolution() / 72.0, printer.resolution() / 72.0);
        // This font also sets the height of the page number's line, and both the page count below
        // and print() take it from the painter.
        g.setFont(applicationFont());
        const QRectF page(QPointF(0, 0), printer.pageLayout().paintRect(QPageLayout::Point).size());
        const int pages = pageLayout(page.size(), QFontMetricsF(g.font())).pages;
        for (int p = 0; p < pages; ++p) {
            // begin() has opened the first page already, so a new one is asked for only from the
            // second on.
            if (p > 0 && !printer.newPage())
                throw PrintError("the printer refused a page");
            print(g, page, p);
        }
        g.end();
        return true;
    } catch (const std::exception& e) {
        KV_LOG_ERROR(logger, QStringLiteral("Problem printing table ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TraceletFrame::printWithDialog()
{
    if (getModel().getRowCount() > 0) {
        QPrinter printer;
        QPrintDialog dialog(&printer, this);
        if (dialog.exec() == QDialog::Accepted)
            printTable(printer);
    } else {
        showEmptyMessage();
    }
    // Logged for an empty table and a cancelled dialog as well: the entry marks the command, not a
    // finished job.
    KV_LOG_INFO(logger, "PRINT");
}

}  // namespace kv
