// Dialogs and questions open wholly inside the screen that holds their owner,
// whatever the size of either, with a long message wrapped and shortened.
#include "client/topology/SerialTypeDialog.h"
#include "client/widgets/PXDialog.h"

#include "ClientTestKit.h"
#include "ScreenKit.h"

#include <QLabel>
#include <QMainWindow>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

using namespace kv;

// The text has the form x,y widthxheight, so QRect(1600, 0, 1024, 768) reads 1600,0 1024x768 in a
// failure message.
std::string rect(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// A child widget's own geometry is relative to its parent, while screen areas are in global
// coordinates, so the corner is mapped before the two are compared. Window decorations are not
// included.
QRect globalRect(const QWidget* w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// Each message of the first test starts with this sentence, which lets the test check that
// shortening keeps the beginning.
const QString kSentence = QStringLiteral("Unable to load file. Please contact technical support.");

// Owners on every screen, in its middle and in its corners.
struct Owner {
    const char* where;
    // Gives the top left corner for a window of the given size in the area. A plain function
    // pointer is enough because the lambdas below capture nothing.
    QPoint (*at)(const QRect& area, QSize size);
};
// In an area of 0,0 1600x1000 a 600x420 owner goes to 499,289 for the middle and to 999,579 for
// the bottom right, since QRect's bottomRight is the last pixel, here 1599,999. The first test
// looks for the word "middle" in these names, so renaming that entry would switch off its centring
// check.
const Owner kOwners[] = {
    {"middle", [](const QRect& a, QSize s) { return a.center() - QPoint(s.width() / 2, s.height() / 2); }},
    {"top left", [](const QRect& a, QSize) { return a.topLeft(); }},
    {"bottom right", [](const QRect& a, QSize s) { return a.bottomRight() - QPoint(s.width(), s.height()); }},
};

// Calls the body with a fresh owner for each pair of screen and position. The owner is destroyed
// at the end of its round, so the body must not keep a reference to it.
template <typename Body>
void forEachOwner(Body body)
{
    for (QScreen* screen : QGuiApplication::screens()) {
        for (const Owner& o : kOwners) {
            QMainWindow owner;
            owner.resize(600, 420);
            owner.move(o.at(screen->availableGeometry(), owner.size()));
            owner.show();
            // A failed assertion returns from this function, so the remaining screens and
            // positions are then not tried.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
            body(owner, *screen, std::string(o.where) + " of " + rect(screen->geometry()));
        }
    }
}

// The frame geometry takes in the title bar and borders, so these have to fit in the area as well
// as the contents.
void expectInside(const QWidget* w, const QRect& area, const std::string& what)
{
    EXPECT_TRUE(area.contains(w->frameGeometry())) << what << ": " << rect(w->frameGeometry()) << " on " << rect(area);
}

TEST(DialogPlacementTest, MessagesOpenWrappedAndShortenedInsideTheOwnersScreen)
{
    // The first layout has two screens side by side, the second starting at x = 1600, so a
    // position computed as if every screen began at 0 would fail. The second is a single 640x480
    // screen, hardly larger than the 600x420 owner. When onScreens returns false, nothing more is
    // checked here.
    if (!kvtest::onScreens({{QRect(0, 0, 1600, 1000), QRect(1600, 0, 1024, 768)}, {QRect(0, 0, 640, 480)}}))
        return;
    const QString reason = QStringLiteral("the cable of Router 2600 1 port S0/0 names the device 2600 Router 7, "
                                          "which the file does not hold, and no device of that model and id");
    struct Row {
        const char* what;
        QString message;
    };
    // The rows are long in different ways: one quoted run of 300,000 characters, 420 characters
    // without a blank to wrap at, 60,000 short words, and 600 forced line breaks that make the
    // text tall instead of wide.
    const Row rows[] = {
        {"damaged file", kSentence + QStringLiteral("<br>") + reason},
        {"quoted port of 300,000 characters",
         kSentence + QStringLiteral("<br>the device Router 2600 1 has no port \"") + QString(300000, u'X')
             + QStringLiteral("\"")},
        {"path without blanks", kSentence + QStringLiteral("<br>") + QStringLiteral("/home/student/").repeated(30)},
        {"300,000 characters of words", kSentence + QStringLiteral("<br>") + QStringLiteral("word ").repeated(60000)},
        {"a line for each of 600 devices", kSentence + QStringLiteral("<br>") + QStringLiteral("Router 2600 1<br>").repeated(600)},
    };
    forEachOwner([&](QMainWindow& owner, QScreen& screen, const std::string& where) {
        const QRect area = screen.availableGeometry();
        for (const Row& r : rows) {
            const std::string what = std::string(r.what) + ", owner at " + where;
            // The answer is arranged first because showMessageDialog returns only after the dialog
            // has closed. The checks run while it is open, and button_ok then ends it.
            kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
                expectInside(d, area, what);
                // Centred over an owner in the screen's middle.
                if (what.find("middle") != std::string::npos) {
                    // Halving odd sizes in whole pixels can shift a centre slightly, so a total
                    // difference of 2 over both axes is accepted.
                    EXPECT_LE((d->frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 2)
                        << what << ": " << rect(d->frameGeometry()) << " over " << rect(owner.frameGeometry());
                }
                auto* ok = d->findChild<QWidget*>(QStringLiteral("button_ok"));
                ASSERT_TRUE(ok) << what;
                EXPECT_TRUE(ok->isVisible() && area.contains(globalRect(ok))) << what << ": OK at " << rect(globalRect(ok));
                auto* label = d->findChild<QLabel*>(QStringLiteral("message"));
                ASSERT_TRUE(label) << what;
                EXPECT_TRUE(label->text().startsWith(QStringLiteral("<html><body>") + kSentence)) << what;
                // The sentence's line lies on the screen.
                const QRect firstLine(label->mapToGlobal(QPoint(0, 0)), QSize(label->width(), label->fontMetrics().height()));
                EXPECT_TRUE(area.contains(firstLine)) << what << ": text at " << rect(firstLine);
                // The label also holds the markup put around the message, so its text may be
                // longer than the limit itself.
                EXPECT_LE(label->text().size(), PXDialog::MESSAGE_LIMIT * 2) << what;
            });
            EXPECT_EQ(PXDialog::showMessageDialog(&owner, QStringLiteral("Error"), PXDialog::MESSAGE_ERROR, r.message),
                      PXDialog::BUTTON_OK)
                << what;
        }
    });
}

TEST(DialogPlacementTest, QuestionsAndPlacedDialogsStayInsideTheOwnersScreen)
{
    if (!kvtest::onScreens({{QRect(0, 0, 1600, 1000), QRect(1600, 0, 1024, 768)}}))
        return;
    forEachOwner([&](QMainWindow& owner, QScreen& screen, const std::string& where) {
        const QRect area = screen.availableGeometry();
        // The DCE/DTE question opens under the back panel, here low in the window.
        auto* panel = new QWidget(&owner);
        // The panel covers y 360 to 410 of the 420 high owner. With the owner at the bottom right,
        // a question placed straight below it would run off the screen.
        panel->setGeometry(20, owner.height() - 60, 300, 50);
        panel->show();
        kvtest::answerNextDialog(QStringLiteral("button_dte"), [&](QWidget* d) {
            expectInside(d, area, "DCE/DTE question, owner at " + where);
            for (const char* name : {"button_dce", "button_dte"})
                EXPECT_TRUE(area.contains(globalRect(d->findChild<QWidget*>(QLatin1String(name))))) << name << where;
        });
        EXPECT_EQ(SerialTypeDialog::ask(&owner, QStringLiteral("S0/0"), true, panel), 2) << where;

        // Any dialog its maker puts past the screen's edge, or makes larger than the screen.
        for (const QSize size : {QSize(400, 300), QSize(3000, 2000)}) {
            // A plain QDialog is used, so the placing has to work without any help from the
            // dialog's class.
            QDialog placed(&owner);
            placed.resize(size);
            // The 400x300 dialog would reach 299 pixels past the right edge and 249 past the
            // bottom. The 3000x2000 one fits on neither screen, so moving it is not enough and it
            // has to shrink.
            placed.move(area.bottomRight() - QPoint(100, 50));
            placed.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&placed));
            expectInside(&placed, area, "placed dialog, owner at " + where);
        }
    });
}

TEST(DialogPlacementTest, ShortenedKeepsTheStartOfQuotesAndTheFirstLines)
{
    const QString e(QChar(0x2026));
    // These are 90 characters. Their first 64, which are 21 groups of "ab " and one more "a", are
    // the longest quote that the rows expect to stay whole.
    const QString words = QStringLiteral("ab ").repeated(30);
    struct Row {
        QString message;
        QString shown;
    };
    // A longer quote is cut after 64 characters, with the ellipsis inside the closing quotation
    // mark. For whole messages, 700 pairs of "a " come back as 600 pairs, 1200 characters, and an
    // ellipsis. In the last row 1198 characters precede the <br>, which would straddle that
    // length, so the tag is dropped whole and not split.
    const Row rows[] = {
        {QStringLiteral("port \"S0/0\" refused"), QStringLiteral("port \"S0/0\" refused")},
        {QStringLiteral("port \"") + words.left(64) + QStringLiteral("\""), QStringLiteral("port \"") + words.left(64) + QStringLiteral("\"")},
        {QStringLiteral("port \"") + words + QStringLiteral("\" x"), QStringLiteral("port \"") + words.left(64) + e + QStringLiteral("\" x")},
        // A word too long for any screen keeps its start; the markup after it stays.
        {QStringLiteral("<em>") + QString(2000, u'r') + QStringLiteral("</em>"),
         QStringLiteral("<em>") + QString(64, u'r') + e + QStringLiteral("</em>")},
        {QStringLiteral("a ").repeated(700), QStringLiteral("a ").repeated(600) + e},
        {QStringLiteral("a ").repeated(599) + QStringLiteral("<br>c"), QStringLiteral("a ").repeated(599) + e},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PXDialog::shortened(r.message).toStdString(), r.shown.toStdString());
}

}  // namespace
