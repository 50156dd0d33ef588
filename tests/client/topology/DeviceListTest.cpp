/*
 * Checks the device palette and what becomes of a row dragged from it: row order per edition,
 * sizes and pictures, the single window, the typed drag data, and the drop on a canvas. The
 * palette is one window for the process and takes its rows from the current edition, so tests set
 * the edition first, then close the old window and build a new one. The drop tests send enter,
 * move, leave and drop events straight to the canvas, in the order a toolkit would. A hook records
 * the edit asked for by each drop.
 */
#include "client/shell/ClientFrame.h"
#include "client/topology/DeviceList.h"
#include "ClientTestKit.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/KovrelDropTargetAdapter.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFrame.h"
#include "client/topology/NodeFactory.h"
#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "support/LogCapture.h"
#include "util/Scheduler.h"

#include "util/ApplicationManager.h"
#include "util/SystemProperties.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QLabel>
#include <QTest>

namespace {

using namespace kv;

// Runs the test in an edition and gives the process its own edition back after it.
class ScopedEdition {
public:
    // The values are read as the object is made, so it has to exist before the first set(). A
    // property that is not there is kept as a null string.
    ScopedEdition()
        : company_(SystemProperties::get(QStringLiteral("kv.company"))),
          product_(SystemProperties::get(QStringLiteral("kv.product")))
    {
    }
    // Runs as well when a failed assertion leaves the test early, so the edition does not leak
    // into later tests. Both properties are back before ApplicationManager is reset, the same
    // order as in set().
    ~ScopedEdition()
    {
        restore(QStringLiteral("kv.company"), company_);
        restore(QStringLiteral("kv.product"), product_);
        ApplicationManager::resetForTesting();
    }
    // May be called repeatedly, once per edition: the values to go back to were taken in the
    // constructor and are not touched here. Only the product varies, the company is fixed.
    void set(const char* product)
    {
        SystemProperties::set(QStringLiteral("kv.company"), QStringLiteral("plexavian"));
        SystemProperties::set(QStringLiteral("kv.product"), QString::fromLatin1(product));
        ApplicationManager::resetForTesting();
    }

private:
    static void restore(const QString& key, const QString& value)
    {
        // Null means the property did not exist, so it is removed again. Setting it to an empty
        // text would leave a property behind that was not there before.
        if (value.isNull())
            SystemProperties::remove(key);
        else
            SystemProperties::set(key, value);
    }
    QString company_, product_;
};

// The palette, fresh.
DeviceList* freshPalette()
{
    // Closing leaves the old window to deferred deletion, which is carried out here before the
    // next one is built. The returned pointer is not the caller's to delete and is good until the
    // palette is closed again.
    DeviceList::closeWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeviceList::showWindow();
    return DeviceList::getSingleton();
}

QString draggedType(DeviceList* palette, int row)
{
    // The caller of makeDrag owns the drag. Since it is never executed, no gesture starts. Its
    // MIME data belongs to it, so the type is read before the drag is destroyed. A row without a
    // drag gives a null string.
    std::unique_ptr<QDrag> drag(palette->getTable()->makeDrag(row));
    return drag ? NewDeviceTransferable::deviceTypeOf(drag->mimeData()) : QString();
}

TEST(DeviceListTest, RowsFollowTheEditionsOrderAndDragTheirType)
{
    // Both editions list the same six devices in a different order, so a palette that ignored the
    // edition would fail in one of the two rounds.
    const std::pair<const char*, QStringList> editions[] = {
        {"brevo", {"Host", "2600 Router", "1900 Switch", "2950 Switch", "3550 Switch", "Confluo"}},
        {"altum", {"1900 Switch", "2950 Switch", "3550 Switch", "2600 Router", "Confluo", "Host"}},
    };
    // The launcher, which owns the palette, is built in the process's own edition.
    ClientFrame::getClientFrame();
    ScopedEdition edition;
    for (const auto& [product, order] : editions) {
        edition.set(product);
        DeviceList* palette = freshPalette();
        ASSERT_NE(palette, nullptr);
        QStringList dragged;
        // Collected row by row over the model's own count, so a missing, extra or misplaced row
        // makes the lists differ.
        for (int row = 0; row < palette->getModel()->getRowCount(); ++row)
            dragged << draggedType(palette, row);
        EXPECT_EQ(dragged, order) << product;
    }
    DeviceList::closeWindow();
}

TEST(DeviceListTest, RowsAreTheirImagePlusThirtyAndTheWindowAtLeast250Wide)
{
    DeviceList* palette = freshPalette();
    DeviceTbl* table = palette->getTable();
    // The table's preferred height is the sum of its rows plus 10, so the sum starts there.
    int total = 10;
    for (int row = 0; row < palette->getModel()->getRowCount(); ++row) {
        // Making the drag also puts the row's picture into currentDragImage(), so the comparisons
        // below have to follow it within the same round. A picture 50 high, for example, needs a
        // row of 80.
        std::unique_ptr<QDrag> drag(table->makeDrag(row));
        ASSERT_TRUE(drag);
        // The drag shows the row's picture, held at its top left corner.
        EXPECT_EQ(drag->pixmap().size(), DeviceList::currentDragImage().size());
        EXPECT_EQ(drag->hotSpot(), QPoint(0, 0));
        EXPECT_EQ(table->rowHeight(row), DeviceList::currentDragImage().height() + 30) << row;
        total += table->rowHeight(row);
    }
    EXPECT_EQ(table->sizeHint().height(), total);
    EXPECT_GE(palette->width(), DeviceList::MIN_WIDTH);
    EXPECT_EQ(palette->minimumSize(), palette->maximumSize());  // not resizable
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("Device List"));
    const QModelIndex first = palette->getModel()->index(0, 0);
    EXPECT_EQ(first.data(Qt::ToolTipRole).toString(), QStringLiteral(" Drag and Drop Device onto Meshdraft"));
    DeviceList::closeWindow();
}

// The edges of a device picture that something other than its dark outline
// reaches, as "bottom" or "top,left": such a picture is cut.
std::string cutEdges(const QPixmap& picture)
{
    // Converted to one known format, so that each pixel has its own alpha value whatever the
    // pixmap's depth.
    const QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
    // A pixel counts when it is more than a quarter opaque and lighter than a dark outline. Opaque
    // grey 200 counts; opaque grey 60 is below the limit of 80 and is taken as outline; a
    // transparent pixel does not count at all.
    auto filled = [&](int x, int y) {
        const QColor c = image.pixelColor(x, y);
        return c.alpha() > 0x40 && qGray(c.rgb()) > 0x50;
    };
    bool top = false, bottom = false, left = false, right = false;
    // Only the border pixels are looked at, the top and bottom rows here and the outer columns in
    // the next loop. A corner belongs to both, so a filled one reports two edges.
    for (int x = 0; x < image.width(); ++x) {
        top = top || filled(x, 0);
        bottom = bottom || filled(x, image.height() - 1);
    }
    for (int y = 0; y < image.height(); ++y) {
        left = left || filled(0, y);
        right = right || filled(image.width() - 1, y);
    }
    QStringList cut;
    // The edges are named in this fixed order. A whole picture gives an empty text, which is what
    // the tests compare with.
    for (const auto& [edge, name] : {std::pair{top, "top"}, {bottom, "bottom"}, {left, "left"}, {right, "right"}})
        if (edge)
            cut << QLatin1String(name);
    return cut.join(QLatin1Char(',')).toStdString();
}

// Every row shows its label and picture whole, the last row too, in both
// editions: the row holds the whole view, the table shows every row, and no
// picture is cut at its own edges.
TEST(DeviceListTest, EveryRowShowsItsPictureWhole)
{
    ClientFrame::getClientFrame();
    ScopedEdition edition;
    for (const char* product : {"brevo", "altum"}) {
        edition.set(product);
        DeviceList* palette = freshPalette();
        ASSERT_NE(palette, nullptr);
        DeviceTbl* table = palette->getTable();
        // Lets the pending layout and resize events of the new window take effect before positions
        // are read.
        QCoreApplication::processEvents();
        // This rectangle and visualRect() both use the viewport's coordinates, so they can be
        // compared directly.
        const QRect shown = table->viewport()->rect();
        for (int row = 0; row < palette->getModel()->getRowCount(); ++row) {
            auto* view = dynamic_cast<DisplayableNode*>(palette->getModel()->viewAt(row));
            ASSERT_TRUE(view) << product << " row " << row;
            const QRect cell = table->visualRect(palette->getModel()->index(row, 0));
            const std::string where = product + std::string(" ") + view->text().toStdString();
            EXPECT_GE(cell.height(), view->height()) << where;
            // Takes the cell's corner and width but the view's height, and asks that all of it
            // lies in the visible part. A row that can be seen only by scrolling fails.
            EXPECT_TRUE(shown.contains(QRect(cell.topLeft(), QSize(cell.width(), view->height())))) << where;
            EXPECT_EQ(cutEdges(view->getImage()), "") << where;
        }
    }
    DeviceList::closeWindow();
}

// The same holds for the pictures of the models the palettes do not list.
TEST(DeviceListTest, NoDevicePictureIsCutAtItsEdges)
{
    // Views are made without a palette here, which brings in models that neither edition's list
    // has, such as "4000 Switch".
    const NodeFactory factory;
    for (const char* type : {"Host", "Wireless Host", "1900 Switch", "2950 Switch", "3550 Switch", "4000 Switch",
                             "2600 Router", "3200 Router", "Confluo"}) {
        std::unique_ptr<DisplayableNode> view = factory.makeNode(QString::fromLatin1(type));
        ASSERT_TRUE(view) << type;
        EXPECT_EQ(cutEdges(view->getImage()), "") << type;
    }
}

TEST(DeviceListTest, OneWindowUntilClosedThenANewOne)
{
    DeviceList* first = freshPalette();
    DeviceList::showWindow();
    // A second showWindow() while the palette is open keeps the window that is there.
    EXPECT_EQ(DeviceList::getSingleton(), first);
    EXPECT_TRUE(first->isVisible());
    // Closing takes the palette out of getSingleton() at once, while the object itself goes with
    // the deferred deletion below. `first` must not be used after that.
    first->close();
    EXPECT_EQ(DeviceList::getSingleton(), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeviceList::showWindow();
    ASSERT_NE(DeviceList::getSingleton(), nullptr);
    EXPECT_TRUE(DeviceList::getSingleton()->isVisible());
    DeviceList::closeWindow();
    EXPECT_EQ(DeviceList::getSingleton(), nullptr);
}

TEST(DeviceListTest, ModelHasOneColumnAndAnEmptyTextBeyondItsData)
{
    DeviceTM model;
    // A model without rows has no column either; the first row brings it.
    EXPECT_EQ(model.getColumnCount(), 0);
    model.addRow({QStringLiteral("a")});
    EXPECT_EQ(model.getRowCount(), 1);
    EXPECT_EQ(model.getColumnCount(), 1);
    EXPECT_EQ(model.getValueAt(0, 0).toString(), QStringLiteral("a"));
    // One row past the end, one column past the end and a negative row. Each gives the placeholder
    // text instead of an invalid value.
    for (auto [row, column] : {std::pair {1, 0}, std::pair {0, 1}, std::pair {-1, 0}})
        EXPECT_EQ(model.getValueAt(row, column).toString(), QStringLiteral("{empty}"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST(DeviceListTest, OnlyThePalettesOwnDataCarriesADeviceType)
{
    NewDeviceTransferable own(QStringLiteral("Host"));
    EXPECT_EQ(own.getTransferDataFlavors(), QStringList {NewDeviceTransferable::getDataFlavor()});
    EXPECT_EQ(NewDeviceTransferable::deviceTypeOf(&own), QStringLiteral("Host"));
    // The same word as ordinary text is not taken for a device: the MIME type decides, not the
    // content.
    QMimeData text;
    text.setText(QStringLiteral("Host"));
    EXPECT_FALSE(NewDeviceTransferable::isDataFlavorSupported(&text));
    EXPECT_TRUE(NewDeviceTransferable::deviceTypeOf(&text).isNull());
    // A missing data object is allowed and counts as unsupported.
    EXPECT_FALSE(NewDeviceTransferable::isDataFlavorSupported(nullptr));
}

}  // namespace

// ---- dropping on a canvas ----

namespace {

// A window with an empty network, whose canvas receives hand-made drag events. The edit maker is
// replaced so that edits_ shows which device was dropped where.
class DropTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Scheduler::setInstance(&scheduler_);
        // Records the device's name and the drop point and supplies no edit. The lambda captures
        // the fixture, so TearDown has to take it out.
        KovrelDropTargetAdapter::setDropEditMaker([this](TopologyWindow&, DisplayableNode& view, QPoint at) {
            edits_ << std::pair(view.getNode()->getName(), at);
            return nullptr;
        });
        window_ = std::make_unique<MeshdraftFrame>(nullptr, std::make_unique<Network>(QStringLiteral("lab 1")));
        // Borrowed from window_ and valid until TearDown destroys that window.
        canvas_ = window_->getMeshdraft();
    }
    void TearDown() override
    {
        // The order matters: the hook goes while the fixture still exists, then the window with
        // its canvas, then the palette. Their deferred deletions run before the scheduler is
        // withdrawn.
        KovrelDropTargetAdapter::setDropEditMaker({});
        window_.reset();
        DeviceList::closeWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Scheduler::setInstance(nullptr);
    }
    // What a drag from the palette's row of `type` carries.
    std::unique_ptr<QDrag> paletteDrag(const QString& type)
    {
        // The palette has to be open for its table to be reached. A type's index in deviceTypes()
        // is used as its row, so `type` must be one of that list. The caller owns the drag and
        // keeps it alive while events use its data.
        DeviceList::showWindow();
        return std::unique_ptr<QDrag>(DeviceList::getSingleton()->getTable()->makeDrag(
            static_cast<int>(NodeFactory::deviceTypes().indexOf(type))));
    }
    bool enter(const QMimeData* data, QPoint at)
    {
        // Copy and move are both offered, so the target is free in its choice. The result is
        // whether it accepted the event.
        QDragEnterEvent e(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas_, &e);
        return e.isAccepted();
    }
    bool move(const QMimeData* data, QPoint at)
    {
        QDragMoveEvent e(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas_, &e);
        return e.isAccepted();
    }
    // A drop reaches the canvas only after it accepted the drag's entry, as the toolkit delivers it.
    bool drop(const QMimeData* data, QPoint at)
    {
        QDropEvent e(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas_, &e);
        // Accepting is not enough: the target must also have settled on copy. A drop taken as a
        // move counts as failed.
        return e.isAccepted() && e.dropAction() == Qt::CopyAction;
    }
    // A refused entry ends the attempt and no drop is sent. False can therefore come from either
    // step.
    bool enterAndDrop(const QMimeData* data, QPoint at) { return enter(data, at) && drop(data, at); }
    KovrelDropTargetAdapter* adapter() const
    {
        // The drop target is found among the canvas's direct children by its class; null when
        // there is none.
        for (QObject* child : canvas_->children()) {
            if (auto* a = dynamic_cast<KovrelDropTargetAdapter*>(child))
                return a;
        }
        return nullptr;
    }
    // Counts the devices in the network, not the views on the canvas, which the tests check
    // separately.
    qsizetype devices() const { return canvas_->getNetwork()->getNodes().size(); }

    // Declared before window_, so it is destroyed after it.
    ManualScheduler scheduler_;
    std::unique_ptr<MeshdraftFrame> window_;
    Meshdraft* canvas_ = nullptr;
    QList<std::pair<QString, QPoint>> edits_;
};

}  // namespace

TEST_F(DropTest, APaletteRowDropsItsDeviceAtTheDropPointWithAnEdit)
{
    auto drag = paletteDrag(QStringLiteral("Host"));
    ASSERT_TRUE(drag);
    // The picture follows the pointer over the canvas and goes when the drag leaves.
    EXPECT_TRUE(enter(drag->mimeData(), QPoint(60, 40)));
    EXPECT_EQ(canvas_->getPendingDeviceLoc(), std::optional(QPoint(60, 40)));
    // The picture shown on the canvas is the one the palette put aside when paletteDrag() made
    // this drag.
    EXPECT_EQ(canvas_->getPendingDevice().size(), DeviceList::currentDragImage().size());
    EXPECT_FALSE(canvas_->getPendingDevice().isNull());
    EXPECT_TRUE(move(drag->mimeData(), QPoint(100, 70)));
    EXPECT_EQ(canvas_->getPendingDeviceLoc(), std::optional(QPoint(100, 70)));
    // Leaving ends the drag for the canvas, so the drop below needs a new entry first.
    QDragLeaveEvent leave;
    QApplication::sendEvent(canvas_, &leave);
    EXPECT_EQ(canvas_->getPendingDeviceLoc(), std::nullopt);

    EXPECT_TRUE(enter(drag->mimeData(), QPoint(110, 75)));
    EXPECT_TRUE(drop(drag->mimeData(), QPoint(120, 80)));
    EXPECT_EQ(canvas_->getPendingDeviceLoc(), std::nullopt);
    ASSERT_EQ(canvas_->getDispNodes().size(), 1);
    DisplayableNode* view = canvas_->getDispNodes().first();
    // The drop at (120, 80) differs from the entry at (110, 75), so this shows which point is
    // used. It becomes the view's top left corner, and the view gets its preferred size.
    EXPECT_EQ(view->geometry(), QRect(QPoint(120, 80), view->sizeHint()));
    const auto* device = dynamic_cast<const AbstractNode*>(view->getNode());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->getPoint(), std::optional(QPoint(120, 80)));
    EXPECT_EQ(device->getName(), QStringLiteral("Host A"));
    // Each drop makes a new device and its own edit.
    EXPECT_TRUE(enterAndDrop(paletteDrag(QStringLiteral("2600 Router"))->mimeData(), QPoint(300, 200)));
    // The letter is counted for each type: the router is the second device but is still called
    // "2600 Router A".
    EXPECT_EQ(edits_,
        (QList<std::pair<QString, QPoint>> {
            {QStringLiteral("Host A"), QPoint(120, 80)}, {QStringLiteral("2600 Router A"), QPoint(300, 200)}}));
    EXPECT_EQ(devices(), 2);
}

TEST_F(DropTest, ADropWithoutThePalettesDataIsRefused)
{
    QMimeData text;
    text.setText(QStringLiteral("Host"));
    EXPECT_FALSE(enter(&text, QPoint(10, 10)));
    EXPECT_EQ(canvas_->getPendingDeviceLoc(), std::nullopt);
    EXPECT_FALSE(move(&text, QPoint(20, 20)));
    EXPECT_FALSE(drop(&text, QPoint(20, 20)));
    // Handed to the drop target all the same, it is refused, not reported done.
    ASSERT_NE(adapter(), nullptr);
    QDropEvent direct(QPointF(20, 20), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(adapter()->drop(&direct), nullptr);
    EXPECT_FALSE(direct.isAccepted());
    // The palette's MIME type naming no device model.
    QMimeData unknown;
    // This data passes as the palette's own by its type, so the refusal has to come from the
    // device name. The drop then logs an error and leaves no device and no edit.
    unknown.setData(NewDeviceTransferable::getDataFlavor(), QByteArrayLiteral("4500 Router"));
    // Emptied first, so the message found afterwards belongs to this drop.
    kvtest::LogCapture::clear();
    EXPECT_FALSE(enterAndDrop(&unknown, QPoint(20, 20)));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Unable to drop device: ")));
    EXPECT_EQ(devices(), 0);
    EXPECT_TRUE(edits_.isEmpty());
}

TEST_F(DropTest, AConnectorTheLimitRefusesStopsTheDropWithoutAnEdit)
{
    // One drag serves both drops, as a drop does not use up its data.
    auto drag = paletteDrag(QStringLiteral("Confluo"));
    EXPECT_TRUE(enterAndDrop(drag->mimeData(), QPoint(40, 40)));
    QString shown;
    // Arranged before the second drop, which brings the message up. The text of each label is
    // collected, so it does not matter which of them holds the sentence.
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
        for (QLabel* l : d->findChildren<QLabel*>())
            shown += l->text();
    });
    // The entry is still accepted; the limit of one is applied at the drop.
    EXPECT_TRUE(enter(drag->mimeData(), QPoint(200, 40)));
    EXPECT_FALSE(drop(drag->mimeData(), QPoint(200, 40)));
    // The dialog may come after the drop has returned, so events are run in steps of 10 ms, up to
    // half a second, until its text is there.
    for (int i = 0; i < 50 && shown.isEmpty(); ++i)
        QTest::qWait(10);
    EXPECT_TRUE(shown.contains(QStringLiteral("Only one Confluo device is allowed per network.")));
    // One device, one edit and one view, all from the first drop: the refused one left nothing
    // behind.
    EXPECT_EQ(devices(), 1);
    EXPECT_EQ(edits_.size(), 1);
    EXPECT_EQ(canvas_->getDispNodes().size(), 1);
}

TEST_F(DropTest, AGestureOnARowDragsThatRowsDevice)
{
    DeviceList::showWindow();
    DeviceList* palette = DeviceList::getSingleton();
    DeviceTbl* table = palette->getTable();
    const int row = static_cast<int>(NodeFactory::deviceTypes().indexOf(QStringLiteral("2600 Router")));
    // The row's centre is known in the viewport's coordinates, but the mouse events go to the
    // window, so the point is mapped to the palette.
    const QPoint start = table->viewport()->mapTo(palette, table->visualRect(table->model()->index(row, 0)).center());
    // Emptied, so that the picture found at the end can only come from this gesture.
    DeviceList::currentDragImage() = QPixmap();
    // Through the palette's window, as the platform delivers a gesture; the drag itself
    // ends at once on the test platform, after it has taken the row's picture.
    QTest::mousePress(palette->windowHandle(), Qt::LeftButton, Qt::NoModifier, start);
    // Two moves, 30 and then 60 pixels from the press, take the pointer far enough for the press
    // to become a drag.
    QTest::mouseMove(palette->windowHandle(), start + QPoint(30, 0));
    QTest::mouseMove(palette->windowHandle(), start + QPoint(60, 0));
    QTest::mouseRelease(palette->windowHandle(), Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 0));
    // Compared as images, pixel by pixel, with a newly made view of the same type; QPixmap has no
    // such comparison.
    EXPECT_EQ(DeviceList::currentDragImage().toImage(),
        NodeFactory().makeNode(QStringLiteral("2600 Router"))->getImage().toImage());
}
