#include "client/widgets/ColorCanvas.h"

#include "ClientTestKit.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXAction.h"

#include <gtest/gtest.h>

#include <QSlider>
#include <QSpinBox>

namespace {

using namespace kv;

TEST(ColorCanvasTest, SetColorSelectsItsSwatch)
{
    ColorCanvas canvas;
    EXPECT_EQ(canvas.defaultButton(), nullptr);
    const std::pair<ColorCanvas::Color, int> rows[] = {
        {QColor(0x00FF00), 8}, {QColor(0x123456), 18}, {std::nullopt, -1}, {QColor(0xFFFFFF), 0}};
    for (const auto& [color, swatch] : rows) {
        canvas.setColor(color);
        EXPECT_EQ(canvas.selectedSwatch(), swatch);
        EXPECT_EQ(canvas.getColor(), color);
    }
}

TEST(ColorCanvasTest, ButtonsAreImagesLeftOfTheOtherSwatch)
{
    ColorCanvas canvas(QColor(Qt::red), QColor(0x336699));
    canvas.show();
    ASSERT_NE(canvas.defaultButton(), nullptr);
    // Left to right: default, other, the other swatch.
    const QList<QWidget*> row{canvas.defaultButton(), canvas.otherButton(),
                              canvas.findChildren<ColorCanvas::Swatch*>().last()};
    for (QWidget* w : row)
        ASSERT_NE(w, nullptr);
    EXPECT_LT(row.at(0)->x(), row.at(1)->x());
    EXPECT_LT(row.at(1)->x(), row.at(2)->x());
    for (QAbstractButton* b : {canvas.defaultButton(), canvas.otherButton()}) {
        EXPECT_NE(dynamic_cast<PXImageButton*>(b), nullptr) << b->objectName().toStdString();
        EXPECT_FALSE(b->icon().isNull());
    }
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [](QWidget* d) {
        auto* ok = d->findChild<QAbstractButton*>(QStringLiteral("button_ok"));
        ASSERT_NE(ok, nullptr);
        EXPECT_NE(dynamic_cast<PXImageButton*>(ok), nullptr);
    });
    QTest::mouseClick(canvas.otherButton(), Qt::LeftButton);
}

TEST(ColorCanvasTest, LabelsReadOnEveryBackground)
{
    struct Row {
        QColor preferred, background, shown;
    };
    const Row rows[] = {
        {Qt::white, QColor(0x000066), Qt::white},       // the default canvas
        {Qt::white, Qt::white, Qt::black},              // chosen white
        {Qt::white, QColor(255, 255, 204), Qt::black},  // a pale swatch
        {QColor(0, 255, 0), Qt::white, Qt::black},      // address labels on white
        {QColor(0, 255, 0), Qt::black, QColor(0, 255, 0)},
        {Qt::red, QColor(0x000066), Qt::red},           // a cable's colour that reads stays
    };
    for (const Row& r : rows)
        EXPECT_EQ(legibleColour(r.preferred, r.background).name(), r.shown.name()) << r.background.name().toStdString();
}

TEST(ColorCanvasTest, ClicksNotifyChangesOnlyAndTheCloseBoxReturnsTheShownColour)
{
    ColorCanvas canvas(QColor(Qt::red), QColor(0x336699));
    ASSERT_NE(canvas.defaultButton(), nullptr);
    QList<std::pair<ColorCanvas::Color, ColorCanvas::Color>> heard;
    canvas.addColorListener([&](const auto& o, const auto& n) { heard.append({o, n}); });
    canvas.clickSwatch(2);
    canvas.clickSwatch(2);  // already chosen: nothing to tell
    EXPECT_EQ(heard.size(), 1);
    EXPECT_EQ(heard.at(0).second, QColor(0x0000FF));

    // The dialog opens at the colour in use. No cancel: the close box returns
    // the colour shown, here after moving green to 10.
    QColor opened;
    kvtest::answerNextDialog(QString(), [&](QWidget* d) {
        opened = QColor(d->findChild<QSpinBox*>(QStringLiteral("field0"))->value(),
                        d->findChild<QSpinBox*>(QStringLiteral("field1"))->value(),
                        d->findChild<QSpinBox*>(QStringLiteral("field2"))->value());
        d->findChild<QSlider*>(QStringLiteral("slider1"))->setValue(10);
    });
    QTest::mouseClick(canvas.otherButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QColor(0x0000FF));
    EXPECT_EQ(canvas.getColor(), QColor(0, 10, 255));
    EXPECT_EQ(canvas.selectedSwatch(), 18);
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard.at(1).first, QColor(0x0000FF));
    // Closed at once, or OK untouched: nothing changes and nobody hears of it.
    for (const QString& button : {QString(), QStringLiteral("button_ok")}) {
        kvtest::answerNextDialog(button);
        QTest::mouseClick(canvas.otherButton(), Qt::LeftButton);
        EXPECT_EQ(canvas.getColor(), QColor(0, 10, 255));
        EXPECT_EQ(canvas.selectedSwatch(), 18);
        EXPECT_EQ(heard.size(), 2);
    }

    // OK after moving the red slider to 200 chooses that colour.
    int spinner = -1;
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
        d->findChild<QSlider*>(QStringLiteral("slider0"))->setValue(200);
        spinner = d->findChild<QSpinBox*>(QStringLiteral("field0"))->value();
    });
    QTest::mouseClick(canvas.otherButton(), Qt::LeftButton);
    EXPECT_EQ(spinner, 200);
    EXPECT_EQ(canvas.getColor(), QColor(200, 10, 255));
    EXPECT_EQ(canvas.selectedSwatch(), 18);
    EXPECT_EQ(heard.size(), 3);

    QTest::mouseClick(canvas.defaultButton(), Qt::LeftButton);
    EXPECT_EQ(canvas.getColor(), QColor(0x336699));
}

// A component of a fixed preferred size.
struct Sized : QWidget {
    QSize hint;
    explicit Sized(QSize h, QWidget* parent = nullptr) : QWidget(parent), hint(h) {}
    QSize sizeHint() const override { return hint; }
};

TEST(RGBDialogLayoutTest, SmartGridSizesColumnsAndRowsByTheirLargestCell)
{
    QWidget panel;
    auto* grid = new RGBDialog::SmartGridLayout(3, 3, &panel);
    grid->setContentsMargins(3, 4, 5, 6);
    // Row by row; the first column's widths are 40, 55 and 30.
    const int w[9] = {40, 10, 10, 55, 20, 10, 30, 10, 12};
    const int h[9] = {5, 7, 6, 5, 5, 5, 9, 1, 1};
    QList<Sized*> cells;
    for (int i = 0; i < 9; ++i) {
        cells << new Sized(QSize(w[i], h[i]));
        grid->addWidget(cells.last());
    }
    panel.show();  // a hidden component counts as an empty cell
    // Columns 55, 20, 12 and rows 7, 5, 9, with gaps of 2 and the insets.
    EXPECT_EQ(grid->layoutSize(), QSize(3 + 55 + 20 + 12 + 2 * 2 + 5, 4 + 7 + 5 + 9 + 2 * 2 + 6));
    EXPECT_EQ(grid->minimumSize(), grid->sizeHint());
    grid->setGeometry(QRect(0, 0, 200, 100));
    EXPECT_EQ(cells[0]->geometry(), QRect(3, 4, 55, 7));
    EXPECT_EQ(cells[4]->geometry(), QRect(3 + 55 + 2, 4 + 7 + 2, 20, 5));
    EXPECT_EQ(cells[8]->geometry(), QRect(3 + 55 + 2 + 20 + 2, 4 + 7 + 2 + 5 + 2, 12, 9));
    // Right to left: the first column ends at the width less the right inset.
    panel.setLayoutDirection(Qt::RightToLeft);
    grid->setGeometry(QRect(0, 0, 200, 100));
    EXPECT_EQ(cells[0]->geometry(), QRect(200 - 5 - 55, 4, 55, 7));
    EXPECT_EQ(cells[1]->geometry(), QRect(200 - 5 - 55 - 2 - 20, 4, 20, 7));

    // A tenth component is refused: no size, nothing placed.
    auto* extra = new Sized(QSize(9, 9));
    grid->addWidget(extra);
    EXPECT_THROW(grid->layoutSize(), std::out_of_range);
    EXPECT_FALSE(grid->sizeHint().isValid());
    const QRect before = cells[0]->geometry();
    grid->setGeometry(QRect(0, 0, 300, 300));
    EXPECT_EQ(cells[0]->geometry(), before);

    // Empty cells are at least 1 by 1.
    QWidget empty;
    auto* none = new RGBDialog::SmartGridLayout(2, 2, &empty);
    EXPECT_EQ(none->layoutSize(), QSize(1 + 1 + 2, 1 + 1 + 2));
}

TEST(RGBDialogLayoutTest, CenterLayoutCentresTheFirstChildOnly)
{
    QWidget panel;
    auto* center = new RGBDialog::CenterLayout(&panel);
    EXPECT_EQ(center->sizeHint(), QSize(0, 0));
    auto* first = new Sized(QSize(21, 10));
    auto* second = new Sized(QSize(5, 5));
    center->addWidget(first);
    center->addWidget(second);
    center->setContentsMargins(2, 2, 2, 2);
    panel.show();
    EXPECT_EQ(center->sizeHint(), QSize(25, 14));
    const QRect secondBefore = second->geometry();
    struct Case { QSize box; QPoint at; };
    // Offsets round toward zero; a box smaller than the child gives negative ones.
    for (const Case& c : {Case{{100, 50}, {2 + 37, 2 + 18}}, Case{{25, 14}, {2, 2}}, Case{{10, 6}, {2 - 7, 2 - 4}}}) {
        center->setGeometry(QRect(QPoint(0, 0), c.box));
        EXPECT_EQ(first->geometry(), QRect(c.at, QSize(21, 10))) << c.box.width();
    }
    EXPECT_EQ(second->geometry(), secondBefore);
}

}  // namespace
