#pragma once

#include "client/widgets/PXFrame.h"
#include "network/packet/PacketMonitor.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <array>
#include <functional>
#include <stdexcept>

class QPainter;
class QPrinter;
class QTableView;

namespace kv {

// The table view's side of the monitor's current table. However many rows
// arrive in one turn of the event loop, the view hears of them in one insert
// notice, on the next turn.
class TraceletTableModel : public QAbstractTableModel {
public:
    // Column 3's colour, for the swatch painter.
    static constexpr int ColorRole = Qt::UserRole + 1;

    explicit TraceletTableModel(PacketMonitor& monitor, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // A fresh, empty table in place of the current one.
    void removeAllRows();
    // The insert notice for the rows appended since the last one; the event
    // loop's next turn sends it by itself.
    void flush();
    // Called with the count of rows a full view moved up in place, for the
    // selection to follow them.
    void setShiftHook(std::function<void(int rows)> hook) { shiftHook_ = std::move(hook); }

private:
    void rowsAppended();

    PacketMonitor& monitor_;
    std::function<void(int)> shiftHook_;
    int shown_ = 0;
    // The table's dropped rows the view has let go of: the view's row r is
    // the table's row r - (dropped rows - droppedSeen_).
    std::uint64_t droppedSeen_ = 0;
    bool flushPending_ = false;
};

// The program-wide packet monitor, "Tracelet Monitor": one window, made on
// first use, hidden (never destroyed) when closed, emptied each time it is
// shown again, collecting rows only while shown. Networks carry it as a packet
// listener; events from other threads reach its table on the UI thread in
// the order they arrived (PacketMonitor).
class TraceletFrame : public PXFrame, public PacketListener {
public:
    static constexpr int PAGE_EXISTS = 0;
    static constexpr int NO_SUCH_PAGE = 1;

    // A page that holds no row cannot be printed.
    class PrintError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Where the rows of a printed page go, in page units: the table is scaled
    // down to the page width when it is wider, and every page repeats the
    // legend and the header above its rows.
    struct PageLayout {
        double scale = 1;
        double headerHeight = 0;  // scaled
        double legendHeight = 0;  // window pixels
        double rowHeight = 0;     // scaled
        double tableWidth = 0;    // window pixels
        int rowsPerPage = 0;
        int pages = 0;
        int rows = 0;
        int firstRow(int page) const { return page * rowsPerPage; }
        int rowsOn(int page) const;
        // Seven blanks and the page number, counted from 1.
        static QString label(int page);
    };

    static TraceletFrame* getInstance();

    void update(const PacketEvent& event) override;
    void updateAll(const PortReportRun& reports, Packet& packet, qint64 time) override;
    // Only while shown: a hidden window's rows would never be seen, since
    // showing it again empties it.
    bool wantsPackets() const override { return monitor_.wantsPackets(); }
    // Showing a hidden window empties it first; hiding stores the size and
    // drops the rows, which nobody can see any more.
    void setVisible(bool visible) override;
    PacketTableModel& getModel() { return monitor_.getModel(); }
    // The monitor behind the window (its filters and thread hand-over).
    PacketMonitor& getMonitor() { return monitor_; }

    // The page layout for an imageable area of `page` with the page font's
    // metrics `font`; throws PrintError when not one row fits.
    PageLayout pageLayout(const QSizeF& page, const QFontMetricsF& font) const;
    // Paints page `pageIndex` (from 0) in the imageable area `page`: PAGE_EXISTS,
    // or NO_SUCH_PAGE with nothing painted. Throws PrintError as pageLayout.
    int print(QPainter& g, const QRectF& page, int pageIndex);
    // Prints every page on `printer`; false, and logged, when it failed.
    bool printTable(QPrinter& printer);

    // File > Save, File > Print..., View > Clear Screen.
    void save();
    void printWithDialog();
    void clearScreen();

    QTableView* table() const { return table_; }
    QWidget* legendPanel() const { return legendPanel_; }
    TraceletTableModel* tableModel() const { return tableModel_; }
    QAction* saveAction() const { return saveAction_; }
    QAction* printAction() const { return printAction_; }
    QAction* clearAction() const { return clearAction_; }
    // The eight View check items, in the order of monitoredTypes().
    const std::array<QAction*, 8>& typeToggles() const { return typeToggles_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TraceletFrame();

    void buildMenu();
    QWidget* buildLegendPanel();
    QWidget* buildTable();
    void toggleType(std::size_t index);
    void removeAllRows();
    void showEmptyMessage();
    void paintRows(QPainter& g, int first, int count) const;

    PacketMonitor monitor_;
    TraceletTableModel* tableModel_ = nullptr;
    QTableView* table_ = nullptr;
    QWidget* legendPanel_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* printAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* clearAction_ = nullptr;
    std::array<QAction*, 8> typeToggles_{};
    // Always set: a window shown again starts empty.
    const bool removeAllRows_ = true;
};

// Draws a Type cell as a colour swatch inside a matte border (2 pixels at top
// and bottom, 5 at the sides) in the row's selection or background colour.
class ColorRenderer : public QStyledItemDelegate {
public:
    explicit ColorRenderer(bool isBordered, QObject* parent = nullptr)
        : QStyledItemDelegate(parent), isBordered_(isBordered)
    {
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool isBordered_;
};

}  // namespace kv
