#pragma once

#include <QAbstractTableModel>
#include <QDialog>
#include <QMimeData>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>

#include <memory>
#include <vector>

class QDrag;

namespace kv {

// The dragged data of a palette row: the device type text under the palette's
// own MIME type. Every drop that reads it makes a new device.
class NewDeviceTransferable : public QMimeData {
public:
    explicit NewDeviceTransferable(const QString& deviceType);
    // The palette's MIME type ("New Device" data); the payload is the type text in UTF-8.
    static QString getDataFlavor();
    QStringList getTransferDataFlavors() const { return {getDataFlavor()}; }
    static bool isDataFlavorSupported(const QMimeData* data);
    // The device type text that `data` carries; a null string when it carries none.
    static QString deviceTypeOf(const QMimeData* data);
    QString getDeviceType() const { return deviceType_; }

private:
    QString deviceType_;
};

// The palette's table model: rows of cells, the palette's single column holding
// a device view that serves as a picture.
class DeviceTM : public QAbstractTableModel {
public:
    using Row = QList<QVariant>;
    explicit DeviceTM(QObject* parent = nullptr) : QAbstractTableModel(parent) { rows_.reserve(10); }

    void addRow(const Row& row);
    int getRowCount() const { return static_cast<int>(rows_.size()); }
    int getColumnCount() const { return rows_.isEmpty() ? 0 : static_cast<int>(rows_.first().size()); }
    // The cell, or the text "{empty}" beyond the data.
    QVariant getValueAt(int row, int column) const;
    // The view of a row's first cell; none beyond the data.
    QWidget* viewAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : getRowCount(); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : getColumnCount(); }
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDragActions() const override { return Qt::CopyAction | Qt::MoveAction; }

private:
    QList<Row> rows_;
};

// The palette's table: one device view per row, drawn by the view itself; a
// drag from a row carries that row's device type.
class DeviceTbl : public QTableView {
public:
    // Draws a cell by rendering the view that the cell holds.
    class ButtonCellRenderer : public QStyledItemDelegate {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;
        void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    };

    DeviceTbl(DeviceTM* model, QWidget* parent = nullptr);
    QAbstractItemDelegate* getCellRenderer(int row, int column) const;
    QMetaType getColumnClass(int column) const;
    bool isStartDragOk();
    // The drag of a row, not started: its picture at offset (0, 0) and its data.
    // Sets DeviceList::currentDragImage to that picture.
    QDrag* makeDrag(int row);

    void setPreferredSize(QSize size) { preferred_ = size; }
    QSize sizeHint() const override { return preferred_.isValid() ? preferred_ : QTableView::sizeHint(); }

protected:
    void startDrag(Qt::DropActions supportedActions) override;

private:
    DeviceTM* model_;
    ButtonCellRenderer renderer_;
    QSize preferred_;
};

// The device palette: one window for the whole program, listing the edition's
// device models in the edition's order; its rows are dragged onto a canvas.
class DeviceList : public QDialog {
public:
    static constexpr int MIN_WIDTH = 250;
    static constexpr int ROW_EXTRA = 30;

    static void showWindow();
    static void closeWindow();
    // The palette while it exists; none before the first showWindow and after disposal.
    static DeviceList* getSingleton() { return singleton_; }
    // The picture of the device being dragged, for the drop target's feedback.
    static QPixmap& currentDragImage();

    void dispose();
    DeviceTbl* getTable() const { return table_; }
    DeviceTM* getModel() const { return model_; }
    ~DeviceList() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    DeviceList();
    static DeviceList* singleton_;
    DeviceTM* model_;
    DeviceTbl* table_;
    std::vector<std::unique_ptr<QWidget>> views_;
};

}  // namespace kv
