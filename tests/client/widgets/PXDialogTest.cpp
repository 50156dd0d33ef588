/*
 * Opens the message, input and password dialogs, answers them with simulated button presses and
 * keys, and checks what comes back; the last test does the same for the addresses a browser
 * launcher passes on. The static show functions return the answer itself, so a test has to arrange
 * that answer with kvtest::answerNextDialog before it calls one of them. Tests that need the
 * dialog object build a PXDialog, show it and send it keys, then read its answer code, where -99
 * stands for no answer yet. The launcher is watched by putting a recording function in place of
 * its opener.
 */
#include "client/widgets/PXDialog.h"

#include "ClientTestKit.h"
#include "client/widgets/BrowserLauncher.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTest>

namespace {

using namespace kv;

// Gives the button names in the order findChildren returns them, without the seven characters of
// the "button_" prefix, so "button_ok" becomes "ok". Callers compare the result as a list, so a
// changed button order fails as well as a missing button.
QStringList buttonsShown(QWidget* dialog)
{
    QStringList names;
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        if (w->objectName().startsWith(QStringLiteral("button_")))
            names << w->objectName().mid(7);
    }
    return names;
}

TEST(PXDialogTest, OptionTypesGiveTheirButtonsAndEachButtonItsCode)
{
    struct Row {
        int option;
        QStringList buttons;
        QList<int> codes;
    };
    // The plain option values 0 and 20 expect the same lone ok button and code 64 as OPTION_OK. In
    // a row, codes.at(i) belongs to buttons.at(i), so both lists need the same length.
    const Row rows[] = {
        {PXDialog::OPTION_OK, {QStringLiteral("ok")}, {64}},
        {PXDialog::OPTION_OK_CANCEL, {QStringLiteral("ok"), QStringLiteral("cancel")}, {64, 2}},
        {PXDialog::OPTION_YES_NO, {QStringLiteral("yes"), QStringLiteral("no")}, {128, 32}},
        {PXDialog::OPTION_YES_NO_CANCEL, {QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("cancel")}, {128, 32, 2}},
        {0, {QStringLiteral("ok")}, {64}},
        {20, {QStringLiteral("ok")}, {64}},
    };
    for (const Row& r : rows) {
        // A dialog takes one answer, so it is opened anew for each button: OPTION_YES_NO_CANCEL
        // runs three times and expects 128, 32 and 2.
        for (int i = 0; i < r.buttons.size(); ++i) {
            // Filled by the callback while showConfirmDialog runs. It starts empty in each round,
            // so names from an earlier dialog cannot make the check pass.
            QStringList shown;
            kvtest::answerNextDialog(QStringLiteral("button_") + r.buttons.at(i),
                                     [&](QWidget* d) { shown = buttonsShown(d); });
            const int code = PXDialog::showConfirmDialog(nullptr, QStringLiteral("t"), PXDialog::MESSAGE_QUESTION,
                                                         QStringLiteral("m"), r.option);
            EXPECT_EQ(code, r.codes.at(i)) << r.option;
            EXPECT_EQ(shown, r.buttons) << r.option;
        }
    }
    // The close box records no button.
    kvtest::answerNextDialog(QString());
    EXPECT_EQ(PXDialog::showConfirmDialog(nullptr, QStringLiteral("t"), PXDialog::MESSAGE_WARN, QStringLiteral("m")), -99);
    // Number 3 yields the text "NA", while message type 0 below yields an empty name. QString
    // equality treats null and empty alike, so either would pass there.
    EXPECT_EQ(PXDialog::getButtonImageName(4), QStringLiteral("clear"));
    EXPECT_EQ(PXDialog::getButtonImageName(3), QStringLiteral("NA"));
    EXPECT_EQ(PXDialog::getMessageTypeImageName(9), QStringLiteral("info.gif"));
    EXPECT_EQ(PXDialog::getMessageTypeImageName(0), QString());
}

TEST(PXDialogTest, InputDialogsTrimAndRefuse)
{
    struct Row {
        int option;
        const char* button;
        const char* typed;
        std::optional<QString> result;
    };
    // Accepting an empty field gives an optional that holds an empty string, whereas cancel, no
    // and closing without a button give nullopt even though text was typed. Trimming removes the
    // outer blanks and keeps the inner one: "  my net  " becomes "my net".
    const Row rows[] = {
        {PXDialog::OPTION_OK_CANCEL, "button_ok", "  my net  ", QStringLiteral("my net")},
        {PXDialog::OPTION_OK_CANCEL, "button_ok", "", QString(QLatin1String(""))},
        {PXDialog::OPTION_OK_CANCEL, "button_cancel", "x", std::nullopt},
        {PXDialog::OPTION_YES_NO, "button_yes", "y", QStringLiteral("y")},
        {PXDialog::OPTION_YES_NO, "button_no", "y", std::nullopt},
        {PXDialog::OPTION_OK_CANCEL, "", "x", std::nullopt},
    };
    for (const Row& r : rows) {
        // The empty button name in the last row closes the dialog without pressing a button. The
        // text has to be in the field before the answer is given, so it is typed in the callback.
        kvtest::answerNextDialog(QLatin1String(r.button), [&](QWidget* d) {
            QTest::keyClicks(d->findChild<QLineEdit*>(QStringLiteral("input")), QString::fromLatin1(r.typed));
        });
        const auto got = PXDialog::showInputDialog(nullptr, QStringLiteral("t"), PXDialog::MESSAGE_QUESTION,
                                                   QStringLiteral("Name:"), r.option);
        EXPECT_EQ(got, r.result) << r.button << " '" << r.typed << "'";
    }
}

TEST(PXDialogTest, PasswordsAreMaskedAndMessagesEscaped)
{
    // Starts as Normal so that the check for Password fails if the callback never runs. The mode
    // is read inside the callback because showPasswordDialog hands back just the text.
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
        auto* field = d->findChild<QLineEdit*>(QStringLiteral("input"));
        mode = field->echoMode();
        QTest::keyClicks(field, QStringLiteral("s3cret"));
    });
    EXPECT_EQ(PXDialog::showPasswordDialog(nullptr, QStringLiteral("t"), PXDialog::MESSAGE_QUESTION,
                                           QStringLiteral("Password:")),
              QStringLiteral("s3cret"));
    EXPECT_EQ(mode, QLineEdit::Password);

    // A name from outside stays text; the caller's line breaks stay line breaks.
    EXPECT_EQ(PXDialog::messageHtml(QStringLiteral("Save <b>a&b</b>?<br>Yes\nno"), false),
              QStringLiteral("<html><body>Save &lt;b&gt;a&amp;b&lt;/b&gt;?<br>Yes\nno</body></html>"));
    // With the flag set, a line break and a non-breaking space follow the message; with false, as
    // above, nothing is added.
    EXPECT_EQ(PXDialog::messageHtml(QStringLiteral("x"), true), QStringLiteral("<html><body>x<br>&nbsp;</body></html>"));
}

TEST(PXDialogTest, EnterInTheFieldAnswersWithTheFirstButton)
{
    struct Row {
        int option;
        int answer;
    };
    // The rows are temporaries in a braced list, which the range-based for keeps alive until the
    // loop ends, so the reference stays valid.
    for (const Row& r : {Row{PXDialog::OPTION_OK_CANCEL, PXDialog::BUTTON_OK}, Row{PXDialog::OPTION_YES_NO, PXDialog::BUTTON_YES}}) {
        // Built directly instead of through a show function, so the object is still there to be
        // asked for its answer and text after it has hidden itself.
        PXDialog prompt(nullptr, QStringLiteral("t"), PXDialog::MESSAGE_INFO, QStringLiteral("Password:"), r.option,
                        true, true);
        prompt.show();
        QTest::keyClicks(prompt.inputField(), QStringLiteral("s3cret"));
        // Return in the field both records an answer and hides the dialog: BUTTON_OK for OK and
        // Cancel, BUTTON_YES for Yes and No. On a focused button the same key does nothing, as
        // QuestionsAnswerFromTheKeyboard checks.
        QTest::keyClick(prompt.inputField(), Qt::Key_Return);
        EXPECT_EQ(prompt.getValueAsInt(), r.answer) << r.option;
        EXPECT_EQ(prompt.getInputValue(), QStringLiteral("s3cret"));
        EXPECT_FALSE(prompt.isVisible());
    }
}

TEST(PXDialogTest, AnOverLongNameKeepsItsStartAndTheSentenceItsEnd)
{
    const QString ellipsis(QChar(0x2026));
    const QString end = QStringLiteral(" of 2950 Switch B, which it does not have");
    struct Row {
        QString name, shown;
    };
    // A cut word keeps its first 64 characters plus one ellipsis character, so 300000 letters
    // become 65 characters. Quotes around the word are not counted, which makes the second result
    // 67 long. The path is 14 characters ten times, 140 in all, and stays whole although it is
    // longer than 64.
    const Row rows[] = {
        {QString(300000, u'Q'), QString(64, u'Q') + ellipsis},
        {u'"' + QString(300000, u'Q') + u'"', u'"' + QString(64, u'Q') + ellipsis + u'"'},
        // A path of ordinary length stays whole.
        {QStringLiteral("/home/student/").repeated(10), QStringLiteral("/home/student/").repeated(10)},
    };
    for (const Row& r : rows) {
        // The text on both sides of the name must come through unchanged, so shortening has to
        // work on the long word and not on the message as a whole.
        const QString shown = PXDialog::shortened(QStringLiteral("Unable to open: a cable names the port ") + r.name + end);
        EXPECT_EQ(shown, QStringLiteral("Unable to open: a cable names the port ") + r.shown + end);
    }
    // Markup ends a word: the break and what follows it stay.
    EXPECT_EQ(PXDialog::shortened(QString(300, u'a') + QStringLiteral("<br>next")), QString(64, u'a') + ellipsis + QStringLiteral("<br>next"));
}

TEST(PXDialogTest, QuestionsAnswerFromTheKeyboard)
{
    // Focus starts on the answer that changes nothing; Return presses nothing;
    // Tab (or Shift+Tab) moves between the answers and Space presses one.
    struct Row {
        int option;
        const char* firstFocus;
        Qt::Key move;
        int answer;
    };
    // Key_unknown marks a row without a move. With Yes, No and Cancel the focus starts on the last
    // button, so a single Tab wraps round to Yes; in the two-button rows Shift+Tab steps back from
    // the second button to the first.
    const Row rows[] = {
        {PXDialog::OPTION_OK, "button_ok", Qt::Key_unknown, PXDialog::BUTTON_OK},
        {PXDialog::OPTION_OK_CANCEL, "button_cancel", Qt::Key_Backtab, PXDialog::BUTTON_OK},
        {PXDialog::OPTION_YES_NO, "button_no", Qt::Key_Backtab, PXDialog::BUTTON_YES},
        {PXDialog::OPTION_YES_NO_CANCEL, "button_cancel", Qt::Key_Tab, PXDialog::BUTTON_YES},
    };
    for (const Row& r : rows) {
        PXDialog question(nullptr, QStringLiteral("t"), PXDialog::MESSAGE_QUESTION, QStringLiteral("Save?"), r.option,
                          false);
        question.show();
        question.activateWindow();
        // A window system may activate a window some time after the request, so the test waits
        // before it looks at the focus and sends keys.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&question));
        // The lines below dereference focusWidget(), so a null has to end the test here.
        ASSERT_NE(question.focusWidget(), nullptr) << r.option;
        EXPECT_EQ(question.focusWidget()->objectName(), QLatin1String(r.firstFocus)) << r.option;
        QTest::keyClick(question.focusWidget(), Qt::Key_Return);
        QTest::keyClick(question.focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_TRUE(question.isVisible()) << r.option;
        EXPECT_EQ(question.getValueAsInt(), -99) << r.option;
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the simulated key
        // carries both.
        if (r.move != Qt::Key_unknown)
            QTest::keyClick(question.focusWidget(), r.move, r.move == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        // focusWidget() is asked again because the move above has changed it; Space must go to the
        // newly focused button.
        QTest::keyClick(question.focusWidget(), Qt::Key_Space);
        EXPECT_EQ(question.getValueAsInt(), r.answer) << r.option;
        EXPECT_FALSE(question.isVisible()) << r.option;
    }
}

TEST(PXDialogTest, OwnerIsTheWindowAroundTheParent)
{
    // Declared before the dialogs so that it is destroyed after them. A QWidget deletes its
    // children, so a dialog on the stack has to go before its parent; the same holds for d and
    // nested.
    QMainWindow frame;
    auto* panel = new QWidget(&frame);
    auto* inner = new QWidget(panel);
    frame.setCentralWidget(panel);
    // The given parent lies two levels below the frame, yet the dialog ends up owned by the frame.
    // A dialog given as parent is a window already and stays the owner, as nested shows.
    PXDialog d(inner, QStringLiteral("t"), PXDialog::MESSAGE_NONE, QStringLiteral("m"), PXDialog::OPTION_OK, false);
    EXPECT_EQ(d.parentWidget(), &frame);
    EXPECT_EQ(d.findChild<QLabel*>(QStringLiteral("messageIcon")), nullptr);
    EXPECT_EQ(d.getValueAsInt(), -99);
    PXDialog nested(&d, QStringLiteral("t"), PXDialog::MESSAGE_ERROR, QStringLiteral("m"), PXDialog::OPTION_OK, false);
    EXPECT_EQ(nested.parentWidget(), &d);
    EXPECT_NE(nested.findChild<QLabel*>(QStringLiteral("messageIcon")), nullptr);
}

TEST(BrowserLauncherTest, OpensOnlyWebAndLocalHelpPages)
{
    // Both files exist, so the refusal of docs/run.sh is due to what it is and not to a missing
    // file. The page missing.htm is not written, which shows that a help page's name alone is not
    // enough.
    kvtest::writeFile(kvtest::workDir() + QStringLiteral("/docs/help/Brevo5.htm"), "<html></html>");
    kvtest::writeFile(kvtest::workDir() + QStringLiteral("/docs/run.sh"), "echo");
    struct Row {
        const char* address;
        bool opened;
    };
    const Row rows[] = {
        {"https://example.org/page?a=1&b=2", true},
        {"http://example.org", true},
        {"docs\\help\\Brevo5.htm", true},
        {"docs/help/Brevo5.htm", true},
        {"docs/run.sh", false},
        {"../../etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:a@b", false},
        {"; rm -rf /", false},
        {"docs/help/missing.htm", false},
    };
    // Static because the opener lambda captures nothing, and a static local can be used without a
    // capture. It is cleared before each row, so its size is 1 or 0 for that address alone.
    static QList<QUrl> opened;
    BrowserLauncher::setOpener([](const QUrl& u) {
        opened << u;
        return true;
    });
    for (const Row& r : rows) {
        opened.clear();
        BrowserLauncher::openURLNoExceptions(QLatin1String(r.address));
        EXPECT_EQ(opened.size(), r.opened ? 1 : 0) << r.address;
    }
    kvtest::LogCapture::clear();
    // A refused address does not throw to the caller; it leaves an ERROR entry that names the
    // address.
    BrowserLauncher::openURLNoExceptions(QStringLiteral("file:///x"));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Unable to open URL[file:///x]: ")));
    // The opener is set through a static call, so the recording lambda would otherwise stay in
    // place for later tests in the same process.
    BrowserLauncher::setOpener(nullptr);
}

}  // namespace
