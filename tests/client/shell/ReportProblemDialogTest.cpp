/*
 * Drives ReportProblemDialog through its own fields, buttons and event loop, checking field
 * validation, the text and attachments of the mail, the handling of a failed send and the list of
 * network files. Sending is asynchronous: a submit that passes the field checks returns while the
 * form is still sending, and the outcome arrives later through the event loop. Tests therefore
 * wait either for a message to answer or for the form to be deleted. The mail sender and file
 * chooser are static hooks, set before the step that uses them. A test that sets no sender takes
 * the default mail path, which reads its settings from Resources.
 */
#include "client/widgets/PXDialog.h"
#include "client/shell/ReportProblemDialog.h"
#include "ClientTestKit.h"
#include "util/ApplicationManager.h"
#include "util/Resources.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>

#include <gtest/gtest.h>

namespace kv {
namespace {

class ReportProblemDialogTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The sender belongs to the class, not to one form, so it would outlive the test. One test
        // installs a lambda holding a reference to a local variable, and that must not be called
        // after the test returns. Tests that need the default path also rely on this reset.
        ReportProblemDialog::setSender(nullptr);
    }

    // A form filled in as a student fills it.
    static QPointer<ReportProblemDialog> filledForm()
    {
        // Made on the heap because the form deletes itself once closed or once its mail is sent.
        // The QPointer turns null at that point, which is what callers wait for after close().
        QPointer<ReportProblemDialog> form = new ReportProblemDialog(nullptr);
        form->show();
        form->descriptionArea()->setPlainText(QStringLiteral("Ping fails."));
        form->nameField()->setText(QStringLiteral("Ann"));
        form->emailField()->setText(QStringLiteral("ann@example.com"));
        return form;
    }

    // Submits, and reads and answers the message that comes once the mail
    // has come back from its worker thread, however long the send took.
    static QString submitAndReadTheAnswer(ReportProblemDialog& form, bool* hiddenMeanwhile = nullptr)
    {
        QString shown;
        // Polling is used instead of answerNextDialog because the message appears only after the
        // send finishes, at no known time. Ticks that find no PXDialog as the active modal window
        // simply leave the timer running.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&shown, &poll] {
            auto* message = dynamic_cast<PXDialog*>(QApplication::activeModalWidget());
            if (!message)
                return;
            // Stopped before the click, so that no further tick can read the labels again or
            // answer a second dialog.
            poll.stop();
            for (QLabel* label : message->findChildren<QLabel*>())
                shown += label->text();
            QTest::mouseClick(message->findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
        });
        poll.start(10);
        form.submitProblemReport();
        // Read straight after the submit returns, before the wait below lets the outcome in. A
        // failed send shows the form again, so a later reading would miss that it had been hidden.
        if (hiddenMeanwhile)
            *hiddenMeanwhile = !form.isVisible();
        // The macro leaves its function with a bare return on failure, which a function returning
        // QString can't contain, hence the void lambda. After a timeout the text comes back empty,
        // so callers have to check it.
        [&] { QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty(), 20000); }();
        return shown;
    }

    // Submits and returns the title and text of the message it shows.
    std::pair<QString, QString> submitExpectingMessage(ReportProblemDialog& form)
    {
        std::pair<QString, QString> shown;
        // Queued before the submit, because a failed field check shows its message modally and the
        // submit doesn't return until that is answered. The lambda can fill the local by reference
        // for the same reason.
        kvtest::answerNextDialog(QStringLiteral("button_ok"), [&shown](QWidget* d) {
            shown.first = d->windowTitle();
            for (QLabel* label : d->findChildren<QLabel*>())
                shown.second += label->text();
        });
        form.submitProblemReport();
        return shown;
    }
};

TEST_F(ReportProblemDialogTest, ChecksStopAtTheFirstFailure)
{
    struct Case {
        QString description;
        QString name;
        QString email;
        QString title;
        QString message;
        // Indexes the focus array built in the loop below, so the two orders must agree.
        int focus;  // 0 name, 1 email, 2 description
        QString descriptionAfter;
        QString nameAfter;
        QString emailAfter;
    };
    // Each row gets one check further than the row before, except that the last two both stop at
    // the email. A blank field that fails is rewritten as a single space, while fields after it
    // stay untouched: in the first row " \n\t " becomes " " and the name remains empty. An invalid
    // but non-blank address is kept as typed.
    const Case cases[] = {
        {QStringLiteral(" \n\t "), QString(), QString(), QStringLiteral("Required"),
         QStringLiteral("A description of the problem is required."), 2, QStringLiteral(" "), QString(), QString()},
        {QStringLiteral("It broke"), QStringLiteral("  "), QString(), QStringLiteral("Required"),
         QStringLiteral("Your name is required."), 0, QStringLiteral("It broke"), QStringLiteral(" "), QString()},
        {QStringLiteral("It broke"), QStringLiteral("Ann"), QString(), QStringLiteral("Required"),
         QStringLiteral("Your email address is required."), 1, QStringLiteral("It broke"), QStringLiteral("Ann"),
         QStringLiteral(" ")},
        {QStringLiteral("It broke"), QStringLiteral("Ann"), QStringLiteral("ann@"), QStringLiteral("Invalid"),
         QStringLiteral("Your email address is invalid."), 1, QStringLiteral("It broke"), QStringLiteral("Ann"),
         QStringLiteral("ann@")},
    };
    for (const Case& c : cases) {
        ReportProblemDialog form(nullptr);
        form.show();
        form.descriptionArea()->setPlainText(c.description);
        form.nameField()->setText(c.name);
        form.emailField()->setText(c.email);
        const auto [title, message] = submitExpectingMessage(form);
        EXPECT_EQ(title, c.title) << c.message.toStdString();
        EXPECT_TRUE(message.contains(c.message)) << message.toStdString();
        EXPECT_EQ(form.descriptionArea()->toPlainText(), c.descriptionAfter);
        EXPECT_EQ(form.nameField()->text(), c.nameAfter);
        EXPECT_EQ(form.emailField()->text(), c.emailAfter);
        QWidget* focus[] = {form.nameField(), form.emailField(), form.descriptionArea()};
        // hasFocus() needs an active window, which a test run may not get. The form's own
        // focusWidget() still tells which field would receive the keys.
        EXPECT_TRUE(focus[c.focus]->hasFocus() || QApplication::focusWidget() == focus[c.focus]
                    || form.focusWidget() == focus[c.focus])
            << c.message.toStdString();
        EXPECT_FALSE(form.isSending());
    }

    for (const QString& good : {QStringLiteral("ann@example.com"), QStringLiteral("Ann <ann@example.com>")})
        EXPECT_TRUE(ReportProblemDialog::isValidEmailAddress(good)) << good.toStdString();
    for (const QString& bad : {QStringLiteral("ann@"), QStringLiteral("@example.com"), QStringLiteral("a@b@c.com"),
                               QString(), QStringLiteral("ann")})
        EXPECT_FALSE(ReportProblemDialog::isValidEmailAddress(bad)) << bad.toStdString();
}

TEST_F(ReportProblemDialogTest, ReportAndMailCarryWhatWasTyped)
{
    // Empty until the sender runs, so the assertion below can tell a mail never sent from one with
    // wrong contents.
    std::optional<ReportProblemDialog::Mail> mail;
    ReportProblemDialog::setSender([&mail](const ReportProblemDialog::Mail& m) {
        mail = m;
        return MailUtil::Result{true, QString()};
    });
    // The repeated b.pxm and the second addNetworkFiles() call both test duplicates: six paths
    // offered leave two, in the order first seen.
    ReportProblemDialog::setFileChooser([](QWidget*) {
        return QStringList{QStringLiteral("/labs/b.pxm"), QStringLiteral("/labs/a.pxm"), QStringLiteral("/labs/b.pxm")};
    });
    QPointer<ReportProblemDialog> form = new ReportProblemDialog(nullptr);
    form->show();
    form->addNetworkFiles();
    form->addNetworkFiles();
    EXPECT_EQ(form->networkFiles(), QStringList({QStringLiteral("/labs/b.pxm"), QStringLiteral("/labs/a.pxm")}));
    EXPECT_EQ(ApplicationManager::getLastDirectoryUsed(), QStringLiteral("/labs"));
    form->descriptionArea()->setPlainText(QStringLiteral("Ping fails.\nAfter reload."));
    // Outer spaces are typed on purpose, since report and subject carry the fields untrimmed. The
    // two before Ann follow the one after the hyphen, giving three in the expected subject.
    form->nameField()->setText(QStringLiteral("  Ann"));
    form->emailField()->setText(QStringLiteral(" ann@example.com "));
    const QString app = ApplicationManager::getApplicationName();
    EXPECT_EQ(form->buildReport(),
              QStringLiteral("Application Name: ") + app + QStringLiteral("\nVersion: ")
                  + ApplicationManager::getFullVersion() + QStringLiteral("\nBuild Number: ")
                  + ApplicationManager::getBuild()
                  + QStringLiteral("\n\nName:    Ann\nEmail:  ann@example.com \n\nCategory: None\nLab Number: \n"
                                   "Lab Steps: \n\nProblem Description: \nPing fails.\nAfter reload."));
    EXPECT_EQ(form->categoryBox()->count(), 14);

    form->submitProblemReport();
    EXPECT_TRUE(form->isSending());
    // A successful send ends with the form deleting itself, so the null pointer marks completion.
    // The mail is examined only after that.
    QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 10000);
    ASSERT_TRUE(mail);
    EXPECT_EQ(mail->subject, app + QStringLiteral(" Problem Report -   Ann"));
    // Two log files come first, then the two network files in list order.
    ASSERT_EQ(mail->files.size(), 4);
    EXPECT_TRUE(mail->files.at(0).endsWith(QStringLiteral("log/kv.log")));
    EXPECT_TRUE(mail->files.at(1).endsWith(QStringLiteral("log/kvcmds.log")));
    EXPECT_EQ(mail->files.mid(2), QStringList({QStringLiteral("/labs/b.pxm"), QStringLiteral("/labs/a.pxm")}));
}

TEST_F(ReportProblemDialogTest, AFailedSendBringsTheFormBackWithItsText)
{
    ReportProblemDialog::setSender([](const ReportProblemDialog::Mail&) {
        return MailUtil::Result{false, QStringLiteral("Login denied <535>")};
    });
    QPointer<ReportProblemDialog> form = filledForm();
    bool hidden = false;
    const QString shown = submitAndReadTheAnswer(*form, &hidden);
    EXPECT_TRUE(hidden);
    // The server's words stay text, never markup.
    EXPECT_TRUE(shown.contains(QStringLiteral("Login denied &lt;535&gt;"))) << shown.toStdString();
    ASSERT_FALSE(form.isNull());
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isSending());
    EXPECT_EQ(form->descriptionArea()->toPlainText(), QStringLiteral("Ping fails."));
    // After a failure the form stays open for another try, so the test has to close it and wait
    // for its deletion.
    form->close();
    QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 5000);
}

// Without a mail server (the default), the message names the missing
// setting, the server first, and never the address the student typed.
TEST_F(ReportProblemDialogTest, AnEmptyMailSettingIsNamedServerFirst)
{
    struct Row {
        const char *host, *to, *from, *named;
    };
    // The first missing setting in the order host, recipient, sender is the one named. With a host
    // given, the third row moves on to the recipient, and the fourth, having both, to the sender.
    const Row rows[] = {
        {"", "", "", "rpdMailHost"},
        {"", "help@example.com", "kv@example.com", "rpdMailHost"},
        {"127.0.0.1:1", "", "", "rpdMailRecipient"},
        {"127.0.0.1:1", "help@example.com", "", "rpdMailSender"},
    };
    Resources& bundle = Resources::getInstance();
    for (const Row& r : rows) {
        bundle.add(QStringLiteral("rpdMailHost"), QLatin1String(r.host), false);
        bundle.add(QStringLiteral("rpdMailRecipient"), QLatin1String(r.to), false);
        bundle.add(QStringLiteral("rpdMailSender"), QLatin1String(r.from), false);
        QPointer<ReportProblemDialog> form = filledForm();
        const QString shown = submitAndReadTheAnswer(*form);
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_TRUE(shown.contains(QLatin1String(r.named))) << r.host << " / " << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("ann@example.com"))) << shown.toStdString();
        ASSERT_FALSE(form.isNull());
        form->close();
        QTRY_VERIFY_WITH_TIMEOUT(form.isNull(), 5000);
    }
    // Resources is one shared instance, so values added for the rows would otherwise carry over
    // into later tests.
    for (const char* key : {"rpdMailHost", "rpdMailRecipient", "rpdMailSender"})
        bundle.add(QLatin1String(key), QString(), false);
}

TEST_F(ReportProblemDialogTest, RemoveTakesTheSelectedFiles)
{
    ReportProblemDialog::setFileChooser([](QWidget*) {
        return QStringList{QStringLiteral("/n/a.pxm"), QStringLiteral("/n/b.pxm"), QStringLiteral("/n/c.pxm")};
    });
    ReportProblemDialog form(nullptr);
    form.addNetworkFiles();
    // With nothing selected the call leaves all three files in place.
    form.removeSelectedFiles();
    EXPECT_EQ(form.networkFiles().size(), 3);
    auto* selection = form.fileList()->selectionModel();
    // Rows 0 and 2 are chosen with a gap between them, because removing a.pxm first shifts c.pxm
    // from row 2 to row 1. A removal that kept using the old indexes would not leave just b.pxm.
    selection->select(form.fileList()->model()->index(0, 0), QItemSelectionModel::Select);
    selection->select(form.fileList()->model()->index(2, 0), QItemSelectionModel::Select);
    form.removeSelectedFiles();
    EXPECT_EQ(form.networkFiles(), QStringList{QStringLiteral("/n/b.pxm")});
    // An empty list stands for a chooser that was cancelled: neither the files nor the last
    // directory used may change.
    ReportProblemDialog::setFileChooser([](QWidget*) { return QStringList(); });
    const QString before = ApplicationManager::getLastDirectoryUsed();
    form.addNetworkFiles();
    EXPECT_EQ(form.networkFiles(), QStringList{QStringLiteral("/n/b.pxm")});
    EXPECT_EQ(ApplicationManager::getLastDirectoryUsed(), before);
}

}  // namespace
}  // namespace kv
