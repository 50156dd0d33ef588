/*
 * Drives the colour canvas through its swatches, its default button and the modal dialog behind
 * its other button, and checks the colour, the selected swatch and the listener calls. An answer
 * is queued before the click that opens a dialog, because that click does not return until the
 * dialog closes.
 */
#include "client/ColorCanvas.h"

#include "ClientTestKit.h"

#include <gtest/gtest.h>

#include <QSlider>
#include <QSpinBox>

namespace {

using namespace kv;

TEST(ColorCanvasTest, SetColorSelectsItsSwatch)
{
    ColorCanvas canvas;
    EXPECT_EQ(canvas.defaultButton(), nullptr);
    // A colour without a swatch of its own, such as 0x123456, selects 18, and no colour at all
    // gives -1.
    const std::pair<ColorCanvas::Color, int> rows[] = {
        {QColor(0x00FF00), 8}, {QColor(0x123456), 18}, {std::nullopt, -1}, {QColor(0xFFFFFF), 0}};
    for (const auto& [color, swatch] : rows) {
        canvas.setColor(color);
        EXPECT_EQ(canvas.selectedSwatch(), swatch);
        EXPECT_EQ(canvas.getColor(), color);
    }
}

TEST(ColorCanvasTest, ClicksNotifyChangesOnlyAndTheCloseBoxCancels)
{
    ColorCanvas canvas(QColor(Qt::red), QColor(0x336699));
    ASSERT_NE(canvas.defaultButton(), nullptr);
    QList<std::pair<ColorCanvas::Color, ColorCanvas::Color>> heard;
    canvas.addColorListener([&](const auto& o, const auto& n) { heard.append({o, n}); });
    canvas.clickSwatch(2);
    canvas.clickSwatch(2);  // already chosen: nothing to tell
    EXPECT_EQ(heard.size(), 1);
    EXPECT_EQ(heard.at(0).second, QColor(0x0000FF));

    // The dialog's close box changes nothing.
    kvtest::answerNextDialog(QString());
    QTest::mouseClick(canvas.otherButton(), Qt::LeftButton);
    EXPECT_EQ(canvas.getColor(), QColor(0x0000FF));
    EXPECT_EQ(heard.size(), 1);

    // OK after moving the red slider to 200 chooses that colour.
    int spinner = -1;
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
        d->findChild<QSlider*>(QStringLiteral("slider0"))->setValue(200);
        spinner = d->findChild<QSpinBox*>(QStringLiteral("field0"))->value();
    });
    QTest::mouseClick(canvas.otherButton(), Qt::LeftButton);
    EXPECT_EQ(spinner, 200);
    // Only slider0 was moved, so green and blue are expected to stand at 255 in the dialog, not at
    // the canvas's current 0 and 255.
    EXPECT_EQ(canvas.getColor(), QColor(200, 255, 255));
    EXPECT_EQ(canvas.selectedSwatch(), 18);
    EXPECT_EQ(heard.size(), 2);

    QTest::mouseClick(canvas.defaultButton(), Qt::LeftButton);
    EXPECT_EQ(canvas.getColor(), QColor(0x336699));
}

}  // namespace
