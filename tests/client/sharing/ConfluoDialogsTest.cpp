/*
 * Drives the registration, sign-in and add-contact dialogs as a user would, by filling fields and
 * clicking OK, then checks the message shown, the fields afterwards and what reaches the
 * callbacks. The dialogs take their server work as function objects, so most tests pass lambdas
 * that count, record, throw or wait. A refused input opens a modal box from inside the click, so
 * recordNextMessage has to be armed before the click and Shown is read after it. Accepted input is
 * worked on after the click returns, so those tests wait with waitFor. Settings and language
 * filters are shared by the whole process, which is why SetUp sets them again for each test.
 */
#include "client/sharing/AddContactDialog.h"
#include "client/sharing/ConfluoInfoDialog.h"
#include "client/sharing/SignInDialog.h"

#include "ClientTestKit.h"
#include "peer/XMPPException.h"
#include "util/ConfluoResources.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using namespace kv;
using VE = ConfluoInfoDialog::ValidationException;

// Looks the wording up by its key, so that the expectations follow the resource texts instead of
// repeating them. A few tests still compare with literal English where the exact wording is the
// point.
QString text(const char* key)
{
    return ConfluoResources::getInstance().get(QLatin1String(key));
}

// What recordNextMessage found. The field seen stays false when no box came, which tells that case
// apart from a box with an empty title or message.
struct Shown {
    QString title;
    QString message;
    bool seen = false;
};

// Answers the next message box (a modal window with a message) with OK and
// records what it said; it may come after a worker, so it is polled for.
void recordNextMessage(Shown& shown, int tries = 500)
{
    // The timer has to be started before the click that opens the box: the box runs its own event
    // loop, and only a timer that is already pending can fire in there and press OK. The lambda
    // keeps a reference to shown, so the caller's object must live until a box is answered or the
    // tries run out.
    QTimer::singleShot(10, [&shown, tries] {
        QWidget* d = QApplication::activeModalWidget();
        // A modal window without a label named "message" is one of the dialogs under test and not
        // a message box, so the poll goes on past it.
        auto* label = d ? d->findChild<QLabel*>(QStringLiteral("message")) : nullptr;
        if (!label || !d->isVisible()) {
            // Each further try comes 10 ms after the last, so the default of 500 gives a box about
            // five seconds to appear. After that the poll ends quietly and seen stays false.
            if (tries > 0)
                recordNextMessage(shown, tries - 1);
            return;
        }
        // The texts are copied before OK is clicked, because the click closes the box and its
        // label may be gone afterwards.
        shown.seen = true;
        shown.title = d->windowTitle();
        shown.message = label->text();
        QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
    });
}

// The per-user settings file of the feature as it is on disk.
QString savedFile()
{
    // Reads the file anew at each call, so a test sees what was really written and not what the
    // settings object holds in memory. A file that cannot be opened counts as empty.
    const ConfluoResources& settings = ConfluoResources::getInstance();
    QFile file(settings.getSavedPropFileName());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The label of a message box holds HTML, so an expected plain text goes through the same
// conversion before the two are compared.
QString asShown(const QString& message)
{
    return PXDialog::messageHtml(message, false);
}

// Runs the event loop until `done` or about five seconds.
bool waitFor(const std::function<bool()>& done)
{
    // The result tells whether the condition was met in time; callers wrap it in ASSERT_TRUE where
    // the checks after it depend on the finished work.
    return kvtest::waitFor(done, 5000);
}

class ConfluoDialogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ConfluoResources& settings = ConfluoResources::getInstance();
        settings.add(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO, QStringLiteral("false"), false);
        settings.add(ConfluoResources::CONFLUO_DOMAIN, QStringLiteral("confluo.test"), false);
        ConfluoInfoDialog::setLanguageFilter([](const QString& t) { return t.contains(QStringLiteral("rude")); });
        AddContactDialog::setLanguageFilter([](const QString& t) { return t.contains(QStringLiteral("rude")); });
    }
    void TearDown() override
    {
        // The filters are static and would outlive the test, so they are set back to empty
        // functions here.
        ConfluoInfoDialog::setLanguageFilter({});
        AddContactDialog::setLanguageFilter({});
    }
};

// Each row breaks one rule or several at once. Where several are broken, the expected message also
// fixes the order in which the dialog checks them, so reordering the checks in the dialog can fail
// a row even if each rule still holds.
TEST_F(ConfluoDialogsTest, RegistrationRulesGiveMessageTitleFieldResetAndFocus)
{
    // The fields reason and field hold the constants of the dialog's ValidationException. The
    // reason selects the expected box title, and the field selects the line edit that must hold
    // fieldAfter and have the focus.
    struct Row {
        QString name, email, password, password2;
        QString message;
        int reason;
        int field;
        QString fieldAfter;  // the text the broken field holds afterwards
    };
    const QString ok10 = QStringLiteral("abcdefghij");
    const QString mail = QStringLiteral("a@b.com");
    const QString nameChar = text("regDlgErrorNameChar");
    // The longest address that passes: 46 letters and the 4 characters of "@b.c" make 50. The row
    // for a too long address puts one more letter in front and gets 51.
    const QString mail50 = QString(46, QLatin1Char('m')) + QStringLiteral("@b.c");
    ASSERT_EQ(mail50.size(), 50);
    // A name with a forbidden character or word, or with bad language, is replaced by one blank,
    // while a name that is only too long stays for editing. "MyAdMinx" and "glocalx" are plain
    // letters and still get the character message. "rudeandlongername" has 17 characters, over the
    // limit of 15, and gets the language message, so language is checked before length. The
    // password rows with "abc" and with 11 characters also differ from the repetition, yet the
    // length is reported first. "abcdefghiJ" differs from the password only in the case of its
    // last letter.
    const Row rows[] = {
        {QStringLiteral(" "), mail, ok10, ok10, text("regDlgErrorNameReq"), VE::REASON_REQ, VE::NAME, QStringLiteral(" ")},
        {QStringLiteral("two words"), mail, ok10, ok10, nameChar, VE::REASON_CHAR, VE::NAME, QStringLiteral(" ")},
        {QStringLiteral("MyAdMinx"), mail, ok10, ok10, nameChar, VE::REASON_CHAR, VE::NAME, QStringLiteral(" ")},
        {QStringLiteral("glocalx"), mail, ok10, ok10, nameChar, VE::REASON_CHAR, VE::NAME, QStringLiteral(" ")},
        {QStringLiteral("rudeandlongername"), mail, ok10, ok10,
         ConfluoResources::getInstance().getFormattedString(QStringLiteral("regDlgErrorLanguage"),
                                                            QVariant(text("regDlgLblName"))),
         VE::REASON_LANGUAGE, VE::NAME, QStringLiteral(" ")},
        {QStringLiteral("abcdefghijklmnop"), mail, ok10, ok10, text("regDlgErrorNameLong"), VE::REASON_LONG, VE::NAME,
         QStringLiteral("abcdefghijklmnop")},
        {QStringLiteral("alice"), QStringLiteral(" "), ok10, ok10, text("regDlgErrorEmailReq"), VE::REASON_REQ,
         VE::EMAIL, QStringLiteral(" ")},
        {QStringLiteral("alice"), QStringLiteral("a@b@c"), ok10, ok10, text("regDlgErrorEmailInvalid"),
         VE::REASON_INVALID, VE::EMAIL, QStringLiteral("a@b@c")},
        {QStringLiteral("alice"), QStringLiteral("@b.com"), ok10, ok10, text("regDlgErrorEmailInvalid"),
         VE::REASON_INVALID, VE::EMAIL, QStringLiteral("@b.com")},
        {QStringLiteral("alice"), QStringLiteral("rude@b.com"), ok10, ok10,
         ConfluoResources::getInstance().getFormattedString(QStringLiteral("regDlgErrorLanguage"),
                                                            QVariant(text("regDlgLblEmail"))),
         VE::REASON_LANGUAGE, VE::EMAIL, QStringLiteral(" ")},
        {QStringLiteral("alice"), QStringLiteral("m") + mail50, ok10, ok10, text("regDlgErrorEmailLong"),
         VE::REASON_LONG, VE::EMAIL, QStringLiteral("m") + mail50},
        {QStringLiteral("alice"), mail, QString(), ok10, text("regDlgErrorPasswordReq"), VE::REASON_REQ, VE::PASSWORD,
         QString()},
        {QStringLiteral("alice"), mail, QStringLiteral("abc"), ok10, text("regDlgErrorPasswordShort"), VE::REASON_SHORT,
         VE::PASSWORD, QStringLiteral("abc")},
        {QStringLiteral("alice"), mail, ok10 + QStringLiteral("k"), ok10, text("regDlgErrorPasswordLong"),
         VE::REASON_LONG, VE::PASSWORD, ok10 + QStringLiteral("k")},
        {QStringLiteral("alice"), mail, ok10, QString(), text("regDlgErrorPassword2NotEqual"), VE::REASON_NOT_EQUAL,
         VE::PASSWORD2, QString()},
        {QStringLiteral("alice"), mail, ok10, QStringLiteral("abcdefghiJ"), text("regDlgErrorPassword2NotEqual"),
         VE::REASON_NOT_EQUAL, VE::PASSWORD2, QStringLiteral("abcdefghiJ")},
    };
    for (const Row& r : rows) {
        int calls = 0;
        // A new dialog for each row, so that a field reset or a focus left by one row cannot
        // influence the next. The callback only counts, and it must not be reached while a rule is
        // broken.
        ConfluoInfoDialog dialog(nullptr, [&calls](const QString&, const QString&, const QString&) { ++calls; });
        dialog.show();
        dialog.nameField()->setText(r.name);
        dialog.emailField()->setText(r.email);
        dialog.passwordField()->setText(r.password);
        dialog.password2Field()->setText(r.password2);
        Shown shown;
        recordNextMessage(shown);
        // Returns only after the message box has been answered, since the box is modal and opens
        // within the click. That is why shown can be checked at once, without waiting.
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
        ASSERT_TRUE(shown.seen) << r.name.toStdString();
        EXPECT_EQ(shown.title, ConfluoInfoDialog::titleFor(r.reason)) << r.message.toStdString();
        EXPECT_EQ(shown.message, asShown(r.message)) << r.message.toStdString();
        // The field constant of the row is used as an index here, so this order has to match the
        // values of NAME, EMAIL, PASSWORD and PASSWORD2.
        QLineEdit* fields[] = {dialog.nameField(), dialog.emailField(), dialog.passwordField(), dialog.password2Field()};
        EXPECT_EQ(fields[r.field]->text(), r.fieldAfter) << r.message.toStdString();
        EXPECT_EQ(dialog.focusWidget(), fields[r.field]) << r.message.toStdString();
        EXPECT_EQ(calls, 0);
        // A broken rule leaves the dialog open for another attempt.
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.isConfluoAccountCreated());
    }
    // Reason 0 gets the general title. The next check compares the literal text because its two
    // trailing blanks are part of the resource and are easily lost in an edit.
    EXPECT_EQ(ConfluoInfoDialog::titleFor(0), QStringLiteral("Error"));
    EXPECT_EQ(text("regDlgErrorPassword2NotEqual"), QStringLiteral("The Passwords are not equal.  "));
}

// The counterpart of the rule table: values right at the limits must pass. The dialog is never
// shown and validateFields is called directly, because passing means that it throws nothing and so
// no box has to be answered.
TEST_F(ConfluoDialogsTest, RegistrationEdgesPass)
{
    // 15-character and Japanese names, a 50-character address, 4- and 10-character passwords with blanks.
    struct Row {
        QString name, email, password;
    };
    // The name of the first row has exactly 15 characters, and its password " ab " reaches the
    // minimum of 4 only because its blanks count. In the second row the blanks around name and
    // address are tolerated, and the password has the maximum of 10.
    const Row rows[] = {
        {QStringLiteral("abcdefghijklmno"), QString(46, QLatin1Char('m')) + QStringLiteral("@b.c"), QStringLiteral(" ab ")},
        {QStringLiteral("  \u5c71\u7530_7 "), QStringLiteral(" x.y@z.org "), QStringLiteral("0123456789")},
    };
    for (const Row& r : rows) {
        ConfluoInfoDialog dialog(nullptr, [](const QString&, const QString&, const QString&) {});
        dialog.nameField()->setText(r.name);
        dialog.emailField()->setText(r.email);
        dialog.passwordField()->setText(r.password);
        dialog.password2Field()->setText(r.password);
        EXPECT_NO_THROW(dialog.validateFields()) << r.name.toStdString();
    }
    // Covers the shapes that are refused: no at sign, nothing after it, two of them, a blank
    // inside, two dots in a row and a leading dot. An empty address is refused as well, while dots
    // and a plus sign before the at sign are accepted.
    for (const char* bad : {"plain", "a@", "a@@b", "a b@c.d", "a@b..c", ".a@b.c"})
        EXPECT_FALSE(ConfluoInfoDialog::isValidEmailAddress(QLatin1String(bad))) << bad;
    EXPECT_FALSE(ConfluoInfoDialog::isValidEmailAddress(QString()));
    EXPECT_TRUE(ConfluoInfoDialog::isValidEmailAddress(QStringLiteral("first.last+tag@mail.example.org")));
}

TEST_F(ConfluoDialogsTest, RegistrationStoresTrimmedNameAndPasswordAsTypedOnlyWhenSaving)
{
    ConfluoResources& settings = ConfluoResources::getInstance();
    // The round without saving comes first, so the name cannot already be in the file from the
    // round that saves it.
    for (bool save : {false, true}) {
        settings.add(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO, save ? QStringLiteral("true") : QStringLiteral("false"),
                     false);
        QString user, password, email;
        // The dialog runs this callback away from the GUI thread, so the captured strings are read
        // only after the wait below has seen the account created.
        ConfluoInfoDialog dialog(nullptr, [&](const QString& u, const QString& p, const QString& e) {
            user = u;
            password = p;
            email = e;
        });
        dialog.show();
        dialog.nameField()->setText(QStringLiteral("  carol "));
        dialog.emailField()->setText(QStringLiteral(" c@d.org "));
        dialog.passwordField()->setText(QStringLiteral(" pw 1 "));
        dialog.password2Field()->setText(QStringLiteral(" pw 1 "));
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
        ASSERT_TRUE(waitFor([&] { return dialog.isConfluoAccountCreated(); })) << save;
        EXPECT_EQ(user, QStringLiteral("carol"));
        EXPECT_EQ(password, QStringLiteral(" pw 1 "));
        EXPECT_EQ(email, QStringLiteral("c@d.org"));
        EXPECT_FALSE(dialog.isVisible());
        // Both values are in the settings object after either round, so the running program can
        // use them even when nothing is saved. Only the contents of the file differ between the
        // rounds.
        EXPECT_EQ(settings.get(ConfluoResources::CONFLUO_USERNAME), QStringLiteral("carol"));
        EXPECT_EQ(settings.rememberedPassword(), QStringLiteral(" pw 1 "));
        // Kept across runs only when saving, and the password never in clear.
        EXPECT_EQ(savedFile().contains(QStringLiteral("CONFLUO_USERNAME=carol")), save) << savedFile().toStdString();
        EXPECT_FALSE(savedFile().contains(QStringLiteral("pw 1"))) << save;
    }
    // The saving round has put these values into the stored settings, so they are cleared with
    // true here, where tests that changed only the running settings pass false.
    settings.add(ConfluoResources::CONFLUO_USERNAME, QString(), true);
    settings.setRememberedPassword(QString(), true);
}

TEST_F(ConfluoDialogsTest, RegistrationFailuresNameTakenAndServerUnavailable)
{
    // Code 601 means that the name is taken: the dialog stays open with the name reset, so that
    // another can be typed. The codes 600 and 0 stand for other failures, which are all reported
    // as the service being unavailable and close the dialog.
    for (int code : {601, 600, 0}) {
        ConfluoInfoDialog dialog(nullptr, [code](const QString&, const QString&, const QString&) {
            throw XMPPException(QStringLiteral("refused"), code);
        });
        dialog.show();
        dialog.nameField()->setText(QStringLiteral("dave"));
        dialog.emailField()->setText(QStringLiteral("d@e.org"));
        dialog.passwordField()->setText(QStringLiteral("secret"));
        dialog.password2Field()->setText(QStringLiteral("secret"));
        Shown shown;
        recordNextMessage(shown);
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
        // seen turns true before the box is even closed, so the end of the registration is awaited
        // as well. Only then have the name field, the focus and the visibility reached the state
        // checked below.
        ASSERT_TRUE(waitFor([&] { return shown.seen && !dialog.isRegistering(); })) << code;
        EXPECT_EQ(shown.title, text("confluoError"));
        EXPECT_FALSE(dialog.isConfluoAccountCreated());
        if (code == 601) {
            EXPECT_EQ(shown.message, asShown(QStringLiteral("The Username dave is already in use.")));
            EXPECT_EQ(dialog.nameField()->text(), QStringLiteral(" "));
            EXPECT_EQ(dialog.focusWidget(), dialog.nameField());
            EXPECT_TRUE(dialog.isVisible());
        } else {
            EXPECT_EQ(shown.message, asShown(text("confluoUnavailable")));
            EXPECT_FALSE(dialog.isVisible());
        }
    }
}

TEST_F(ConfluoDialogsTest, RegistrationNeverBlocksTheWindowWhileTheServerIsAsked)
{
    // Declared before the dialog and so destroyed after it, because the callback keeps reading it
    // through a reference until it is set.
    std::atomic<bool> release{false};
    ConfluoInfoDialog dialog(nullptr, [&release](const QString&, const QString&, const QString&) {
        while (!release)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    });
    dialog.show();
    dialog.nameField()->setText(QStringLiteral("erin"));
    dialog.emailField()->setText(QStringLiteral("e@f.org"));
    dialog.passwordField()->setText(QStringLiteral("secret"));
    dialog.password2Field()->setText(QStringLiteral("secret"));
    QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
    // The click returned while the account is still being made; the event loop runs.
    EXPECT_TRUE(dialog.isRegistering());
    // Lets the event loop run while the callback is still held up. The close that follows must be
    // refused, since the registration has not ended.
    QTest::qWait(50);
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    release = true;
    // The wait also makes sure that the callback has left its loop before the test's variables go
    // out of scope.
    ASSERT_TRUE(waitFor([&] { return dialog.isConfluoAccountCreated(); }));
    ConfluoResources::getInstance().add(ConfluoResources::CONFLUO_USERNAME, QString(), false);
    ConfluoResources::getInstance().setRememberedPassword(QString(), false);
}

TEST_F(ConfluoDialogsTest, SignInChecksFieldsAndHandsOnTrimmedNameAndPasswordAsTyped)
{
    // The callback may run on another thread than the checks: the counter is atomic, and the two
    // strings are guarded by the mutex.
    std::atomic<int> calls{0};
    QString gotId, gotPassword;
    std::mutex m;
    auto record = [&](const QString& id, const QString& password) {
        std::lock_guard<std::mutex> lock(m);
        gotId = id;
        gotPassword = password;
        ++calls;
    };
    struct Row {
        QString id, password, message;
    };
    // A name of blanks only counts as missing. Unlike the registration, this dialog leaves the
    // refused name exactly as typed.
    const Row rows[] = {{QStringLiteral("  "), QStringLiteral("pw"), text("invalidUsername")},
                        {QStringLiteral("frank"), QString(), text("invalidPassword")}};
    for (const Row& r : rows) {
        SignInDialog dialog(nullptr, QString(), QString(), record);
        dialog.show();
        dialog.idField()->setText(r.id);
        dialog.passwordField()->setText(r.password);
        Shown shown;
        recordNextMessage(shown);
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
        ASSERT_TRUE(shown.seen);
        EXPECT_EQ(shown.title, text("signIn"));
        EXPECT_EQ(shown.message, asShown(r.message));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.idField()->text(), r.id);
    }
    EXPECT_EQ(calls, 0);

    // Enter in the password field does what OK does; blanks around the password stay.
    SignInDialog dialog(nullptr, QString(), QString(), record);
    dialog.show();
    dialog.idField()->setText(QStringLiteral("  frank "));
    dialog.passwordField()->setText(QStringLiteral(" p w "));
    QTest::keyClick(dialog.passwordField(), Qt::Key_Return);
    // The dialog is gone as soon as the key press returns, while the sign-in itself follows later
    // and has to be awaited.
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    // The counter is raised inside the same lock as the strings, so once it reads 1 and the lock
    // is taken here, both strings are complete.
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(gotId, QStringLiteral("frank"));
    EXPECT_EQ(gotPassword, QStringLiteral(" p w "));
}

// Enter on the registration link, where focus is after a registration, signs
// in as OK does; it opens no registration.
TEST_F(ConfluoDialogsTest, SignInEnterOnTheRegistrationLinkSignsIn)
{
    std::atomic<int> calls{0};
    SignInDialog dialog(nullptr, QString(), QString(), [&](const QString&, const QString&) { ++calls; });
    dialog.show();
    // Keyboard focus needs a window that is really on screen and active, so the test waits for it
    // to be exposed and activates it before moving the focus to the banner.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.idField()->setText(QStringLiteral("frank"));
    dialog.passwordField()->setText(QStringLiteral("pw"));
    auto* banner = dialog.findChild<QLabel*>(QStringLiteral("banner"));
    ASSERT_NE(banner, nullptr);
    QApplication::setActiveWindow(&dialog);
    banner->setFocus(Qt::TabFocusReason);
    // Tab inside the banner reaches its link, as a click on it leaves it.
    QTest::keyClick(banner, Qt::Key_Tab);
    ASSERT_TRUE(banner->hasFocus());
    bool registrationOpened = false;
    // Watches for a dialog that must not come. If Enter followed the link, the registration would
    // open and this callback would set the flag.
    kvtest::answerNextDialog(QString(), [&](QWidget*) { registrationOpened = true; }, 20);
    QTest::keyClick(banner, Qt::Key_Return);
    EXPECT_FALSE(registrationOpened);
    ASSERT_TRUE(waitFor([&] { return calls == 1; }));
    QTest::qWait(30);
}

// The two blocks depend on each other: the click on the box in the first one turns saving on, and
// the dialog of the second one is built under that setting. The second click turns it off again.
TEST_F(ConfluoDialogsTest, SignInFillsRememberedValuesOnlyWhenSavingAndTheBoxStoresAtOnce)
{
    ConfluoResources& settings = ConfluoResources::getInstance();
    {
        // Remembered values are passed in, but with saving off the dialog must ignore them and
        // open with empty fields.
        SignInDialog dialog(nullptr, QStringLiteral("gina"), QStringLiteral("pw"), {});
        EXPECT_TRUE(dialog.idField()->text().isEmpty());
        EXPECT_TRUE(dialog.passwordField()->text().isEmpty());
        EXPECT_FALSE(dialog.saveInfoBox()->isChecked());
        dialog.saveInfoBox()->click();
        EXPECT_TRUE(settings.getBoolean(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO));
    }
    EXPECT_TRUE(savedFile().contains(QStringLiteral("CONFLUO_SAVE_SIGN_IN_INFO=true")));
    {
        // With saving on, the name is filled in as it is, with its blanks, whereas a password made
        // only of blanks is treated as none.
        SignInDialog dialog(nullptr, QStringLiteral(" gina "), QStringLiteral("  "), {});
        EXPECT_EQ(dialog.idField()->text(), QStringLiteral(" gina "));
        EXPECT_TRUE(dialog.passwordField()->text().isEmpty());
        EXPECT_TRUE(dialog.saveInfoBox()->isChecked());
        dialog.saveInfoBox()->click();
    }
    EXPECT_TRUE(savedFile().contains(QStringLiteral("CONFLUO_SAVE_SIGN_IN_INFO=false")));
    // The banner: 9 px text with the default size 12 and a link to registration.
    const QString banner = SignInDialog::bannerHtml();
    EXPECT_TRUE(banner.contains(QStringLiteral("font-size: 9px;"))) << banner.toStdString();
    EXPECT_TRUE(banner.contains(QStringLiteral("<a href=\"test\""))) << banner.toStdString();
    EXPECT_TRUE(banner.contains(QStringLiteral(">click here</a>."))) << banner.toStdString();
}

TEST_F(ConfluoDialogsTest, SignInLinkFillsFieldsAfterARegistration)
{
    ConfluoResources& settings = ConfluoResources::getInstance();
    // The text typed beforehand is the marker: neither of the two attempts below ends in an
    // account, so it must still be there after each.
    SignInDialog dialog(nullptr, QString(), QString(), {});
    dialog.idField()->setText(QStringLiteral("before"));
    // A cancelled registration leaves the fields.
    kvtest::answerNextDialog(QString());
    dialog.openRegistration();
    EXPECT_EQ(dialog.idField()->text(), QStringLiteral("before"));

    // The server cannot be reached: the registration reports it and the fields stay.
    settings.add(ConfluoResources::CONFLUO_DOMAIN, QStringLiteral("127.0.0.1"), false);
    settings.add(ConfluoResources::CONFLUO_PORT, QStringLiteral("1"), false);
    Shown shown;
    // Runs while the registration dialog is open. It fills in valid values, so that the failure
    // comes from the connection and not from a field rule, and arms the message answer before it
    // presses OK.
    kvtest::answerNextDialog(QStringLiteral("none"), [&](QWidget* reg) {
        auto* r = static_cast<ConfluoInfoDialog*>(reg);
        r->nameField()->setText(QStringLiteral("hank"));
        r->emailField()->setText(QStringLiteral("h@i.org"));
        r->passwordField()->setText(QStringLiteral("secret"));
        r->password2Field()->setText(QStringLiteral("secret"));
        recordNextMessage(shown);
        r->okButtonClicked();
    });
    dialog.openRegistration();
    EXPECT_TRUE(shown.seen);
    EXPECT_EQ(shown.message, asShown(text("confluoUnavailable")));
    EXPECT_EQ(dialog.idField()->text(), QStringLiteral("before"));
    settings.add(ConfluoResources::CONFLUO_DOMAIN, QStringLiteral("confluo.test"), false);
    settings.add(ConfluoResources::CONFLUO_PORT, QStringLiteral("5222"), false);
}

TEST_F(ConfluoDialogsTest, AddContactRules)
{
    struct Row {
        QString typed;
        QString message;
        QString title;
        QString fieldAfter;
    };
    const QString title = text("addContactDialogTitle");
    // The third column is the same for all rows, since this dialog has one title for its messages.
    // The ID of 16 characters is one too long for a name, "SuperLOCALguy" is refused for the word
    // inside it whatever its case, and only the ID with bad language is replaced by a blank.
    const Row rows[] = {
        {QStringLiteral("   "), text("invalidContactIdError"), title, QStringLiteral("   ")},
        {QStringLiteral("abcdefghijklmnop"), text("invalidContactIdError"), title, QStringLiteral("abcdefghijklmnop")},
        {QStringLiteral("ivan@other.org"), text("invalidContactIdCharError"), title, QStringLiteral("ivan@other.org")},
        {QStringLiteral("SuperLOCALguy"), text("invalidContactIdCharError"), title, QStringLiteral("SuperLOCALguy")},
        {QStringLiteral("rudeguy"), text("inappropriateLanguageAddContact"), title, QStringLiteral(" ")},
        {QStringLiteral("known"), text("contactAlreadyAdded"), title, QStringLiteral("known")},
    };
    for (const Row& r : rows) {
        int adds = 0;
        AddContactDialog::Roster roster;
        // The roster is asked with the full address, so the typed "known" matches only after the
        // domain from SetUp has been added to it.
        roster.alreadyAdded = [](const QString& a) { return a == QStringLiteral("known@confluo.test"); };
        roster.add = [&adds](const QString&, const QString&, const QString&) { return ++adds > 0; };
        AddContactDialog dialog(nullptr, QString(), roster);
        dialog.show();
        // Without a given ID the field opens with a single blank.
        EXPECT_EQ(dialog.contactIdField()->text(), QStringLiteral(" "));
        dialog.contactIdField()->setText(r.typed);
        Shown shown;
        recordNextMessage(shown);
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
        ASSERT_TRUE(shown.seen) << r.typed.toStdString();
        EXPECT_EQ(shown.title, r.title);
        EXPECT_EQ(shown.message, asShown(r.message)) << r.typed.toStdString();
        EXPECT_EQ(dialog.contactIdField()->text(), r.fieldAfter);
        // An accepted contact is added by a posted task and not within the click. The short wait
        // gives such a task the chance to run, so that the count of 0 below means something.
        QTest::qWait(20);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(adds, 0);
    }
    // The character message shows every listed character, the backslash among them, as text.
    EXPECT_TRUE(text("invalidContactIdCharError").endsWith(QStringLiteral("@ \" ' & \\ / : < > , % ! # $ ^ * ( ) ? ; { } [ ] | - = +")));
}

TEST_F(ConfluoDialogsTest, AddContactAddsTheAddressInTheContactsGroupOrReportsTheRefusal)
{
    for (bool accepted : {true, false}) {
        QString address, nickname, group, finishedAddress;
        // Starts as the opposite of the expected result, so the check at the end passes only if
        // the finished callback has really set it.
        bool finishedAdded = !accepted;
        AddContactDialog::Roster roster;
        roster.alreadyAdded = [](const QString&) { return false; };
        roster.add = [&](const QString& a, const QString& n, const QString& g) {
            address = a;
            nickname = n;
            group = g;
            return accepted;
        };
        roster.finished = [&](const QString& a, bool added) {
            finishedAddress = a;
            finishedAdded = added;
        };
        AddContactDialog dialog(nullptr, QStringLiteral(" judy_2 "), roster);
        dialog.show();
        EXPECT_EQ(dialog.contactIdField()->text(), QStringLiteral(" judy_2 "));
        Shown shown;
        // Armed only for the refusal. When the contact is accepted no box may appear, and seen has
        // to stay false.
        if (!accepted)
            recordNextMessage(shown);
        QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
        // Still open until the posted task has run.
        EXPECT_TRUE(dialog.isVisible());
        // The dialog closes in both cases; a refusal is reported in a box first and does not keep
        // it open.
        ASSERT_TRUE(waitFor([&] { return !dialog.isVisible(); }));
        EXPECT_EQ(address, QStringLiteral("judy_2@confluo.test"));
        EXPECT_EQ(nickname, address);
        EXPECT_EQ(group, text("contactsGroup"));
        EXPECT_EQ(finishedAddress, address);
        EXPECT_EQ(finishedAdded, accepted);
        EXPECT_EQ(shown.seen, !accepted);
        if (!accepted) {
            EXPECT_EQ(shown.message, asShown(text("unableToAddContact")));
        }
    }
}

}  // namespace
