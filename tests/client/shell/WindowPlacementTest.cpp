// Windows open whole on the screen they open on, centred once their size is
// known, on screens of each size.
#include "client/shell/HowToHelpUI.h"
#include "client/shell/ReportProblemDialog.h"
#include "ScreenKit.h"
#include "client/widgets/Helpers.h"

#include <QCoreApplication>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

using namespace kv;

namespace {

std::string rect(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The window lies inside the screen's free area, centred on it across (or at its left edge).
void expectWhole(QWidget* w, bool centredAcross, const char* what)
{
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w)) << what;
    QCoreApplication::processEvents();
    const QRect area = w->screen()->availableGeometry();
    const QRect frame = w->frameGeometry();
    EXPECT_TRUE(area.contains(frame)) << what << ": " << rect(frame) << " on " << rect(area);
    EXPECT_LE(std::abs((area.center().y() - frame.center().y())), 1) << what << ": " << rect(frame);
    if (centredAcross)
        EXPECT_LE(std::abs((area.center().x() - frame.center().x())), 1) << what << ": " << rect(frame);
    else
        EXPECT_EQ(frame.left(), area.left()) << what;
}

}  // namespace

TEST(WindowPlacementTest, WindowsOpenWholeAndCentredOnScreensDownTo1024x768)
{
    if (!kvtest::onScreens({{QRect(0, 0, 1024, 768)}, {QRect(0, 0, 1366, 768)}, {QRect(0, 0, 1600, 1000)}}))
        return;
    QPointer<ReportProblemDialog> form = new ReportProblemDialog(nullptr);
    form->show();
    expectWhole(form, true, "problem report form");
    delete form.data();
    HowToHelpUI::showWindow();
    ASSERT_TRUE(HowToHelpUI::current());
    expectWhole(HowToHelpUI::current(), false, "How do I");
    HowToHelpUI::current()->dispose();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window placed before its first show has no frame yet; it keeps the frame
// the program's other windows have (a window manager gives each the same), so
// its title bar and bottom edge stay on the screen from the start.
TEST(WindowPlacementTest, AWindowNotYetFramedLeavesRoomForTheFrameOfTheOthers)
{
    if (!kvtest::onScreens({{QRect(0, 0, 1024, 768)}}))
        return;
    QWidget launcher;
    launcher.resize(300, 40);
    launcher.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&launcher));
    const QRect outer = launcher.frameGeometry();
    const QRect inner = launcher.geometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                         outer.bottom() - inner.bottom());
    if (frame.isNull())
        GTEST_SKIP() << "this platform draws no frames";
    const QRect area = launcher.screen()->availableGeometry();
    QWidget tall;
    tall.resize(600, area.height() - frame.top() - frame.bottom());
    GUIHelper::center(&tall);
    const QRect framed(tall.pos(), tall.size().grownBy(frame));
    EXPECT_TRUE(area.contains(framed)) << rect(framed) << " on " << rect(area);
}
