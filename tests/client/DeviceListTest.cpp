/*
 * Checks the device palette: the order, size and drag type of its rows, the life of its single
 * window, its table model and its drag data. The palette is one shared instance behind static
 * calls, so the tests that show it begin with freshPalette(), which destroys an old window before
 * it opens a new one, and end by closing it. The edition is process-wide too, kept in system
 * properties, and ScopedEdition puts it back. What a row carries is read from the drag object it
 * makes; no drag is run.
 */
#include "client/DeviceList.h"

#include "util/ApplicationManager.h"
#include "util/SystemProperties.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QTest>

namespace {

using namespace kv;

// Runs the test in an edition and gives the process its own edition back after it.
class ScopedEdition {
public:
    ScopedEdition()
        : company_(SystemProperties::get(QStringLiteral("kv.company"))),
          product_(SystemProperties::get(QStringLiteral("kv.product")))
    {
    }
    // Runs after a failed ASSERT too, since that returns from the test body. The reset follows
    // both properties, as in set(), so it happens with the restored values in place.
    ~ScopedEdition()
    {
        restore(QStringLiteral("kv.company"), company_);
        restore(QStringLiteral("kv.product"), product_);
        ApplicationManager::resetForTesting();
    }
    void set(const char* product)
    {
        SystemProperties::set(QStringLiteral("kv.company"), QStringLiteral("plexavian"));
        SystemProperties::set(QStringLiteral("kv.product"), QString::fromLatin1(product));
        ApplicationManager::resetForTesting();
    }

private:
    // A null value stands for a property that was not set, so the key is removed and not left
    // behind with an empty text.
    static void restore(const QString& key, const QString& value)
    {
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
    DeviceList::closeWindow();
    // Sends the pending deferred deletes by hand, as no event loop runs here; the closed window is
    // gone before the next one is made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DeviceList::showWindow();
    return DeviceList::getSingleton();
}

QString draggedType(DeviceList* palette, int row)
{
    // The drag is not executed, so Qt does not delete it; the unique_ptr does.
    std::unique_ptr<QDrag> drag(palette->getTable()->makeDrag(row));
    return drag ? NewDeviceTransferable::deviceTypeOf(drag->mimeData()) : QString();
}

TEST(DeviceListTest, RowsFollowTheEditionsOrderAndDragTheirType)
{
    // The same six types in two orders: brevo5.0 starts with Host, altum5.0 ends with it.
    const std::pair<const char*, QStringList> editions[] = {
        {"brevo5.0", {"Host", "2600 Router", "1900 Switch", "2950 Switch", "3550 Switch", "Confluo"}},
        {"altum5.0", {"1900 Switch", "2950 Switch", "3550 Switch", "2600 Router", "Confluo", "Host"}},
    };
    ScopedEdition edition;
    for (const auto& [product, order] : editions) {
        // Set before the palette is built, because the order is expected to follow the edition in
        // force at that time.
        edition.set(product);
        DeviceList* palette = freshPalette();
        ASSERT_NE(palette, nullptr);
        QStringList dragged;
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
    // Starts at 10, the height the size hint has beyond its rows: rows of 60 and 70 would give
    // 140.
    int total = 10;
    for (int row = 0; row < palette->getModel()->getRowCount(); ++row) {
        std::unique_ptr<QDrag> drag(table->makeDrag(row));
        ASSERT_TRUE(drag);
        // The drag shows the row's picture, held at its top left corner.
        EXPECT_EQ(drag->pixmap().size(), DeviceList::currentDragImage().size());
        EXPECT_EQ(drag->hotSpot(), QPoint(0, 0));
        // The static image must be this row's after makeDrag(row). A picture 40 high asks for a
        // row of 70.
        EXPECT_EQ(table->rowHeight(row), DeviceList::currentDragImage().height() + 30) << row;
        total += table->rowHeight(row);
    }
    EXPECT_EQ(table->sizeHint().height(), total);
    EXPECT_GE(palette->width(), DeviceList::MIN_WIDTH);
    EXPECT_EQ(palette->minimumSize(), palette->maximumSize());  // not resizable
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("Device List"));
    DeviceList::closeWindow();
}

TEST(DeviceListTest, OneWindowUntilClosedThenANewOne)
{
    DeviceList* first = freshPalette();
    DeviceList::showWindow();
    EXPECT_EQ(DeviceList::getSingleton(), first);
    EXPECT_TRUE(first->isVisible());
    first->close();
    // The singleton is empty at once, while the window object waits for its deferred delete; after
    // the next line `first` must not be used.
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
    EXPECT_EQ(model.getColumnCount(), 0);
    model.addRow({QStringLiteral("a")});
    EXPECT_EQ(model.getRowCount(), 1);
    EXPECT_EQ(model.getColumnCount(), 1);
    EXPECT_EQ(model.getValueAt(0, 0).toString(), QStringLiteral("a"));
    // One row past the end, one column past the end, and a negative row.
    for (auto [row, column] : {std::pair {1, 0}, std::pair {0, 1}, std::pair {-1, 0}})
        EXPECT_EQ(model.getValueAt(row, column).toString(), QStringLiteral("{empty}"));
    EXPECT_FALSE(model.flags(model.index(0, 0)) & Qt::ItemIsEditable);
}

TEST(DeviceListTest, OnlyThePalettesOwnDataCarriesADeviceType)
{
    NewDeviceTransferable own(QStringLiteral("Host"));
    EXPECT_EQ(own.getTransferDataFlavors(), QStringList {NewDeviceTransferable::getDataFlavor()});
    EXPECT_EQ(NewDeviceTransferable::deviceTypeOf(&own), QStringLiteral("Host"));
    QMimeData text;
    text.setText(QStringLiteral("Host"));
    EXPECT_FALSE(NewDeviceTransferable::isDataFlavorSupported(&text));
    EXPECT_TRUE(NewDeviceTransferable::deviceTypeOf(&text).isNull());
    EXPECT_FALSE(NewDeviceTransferable::isDataFlavorSupported(nullptr));
}

}  // namespace
