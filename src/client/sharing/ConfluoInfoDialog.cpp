/*
 * Asks for a name, an email address and a password and creates an account from them. OK validates
 * the fields on the UI thread, then hands copies of them to a background worker. The worker's
 * outcome is posted back to registered(), which stores the sign-in data and accepts, lets the user
 * try another name, or rejects. While worker_ is set, a second OK and closing the window are both
 * ignored.
 */
#include "client/sharing/ConfluoInfoDialog.h"

#include "client/sharing/ConfluoDialogParts.h"
#include "client/widgets/Helpers.h"
#include "client/sharing/LanguageFilter.h"
#include "client/widgets/Workers.h"
#include "peer/XMPP.h"
#include "peer/XMPPException.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

const log4cxx::LoggerPtr& logger()
{
    static const log4cxx::LoggerPtr log = logging::getLogger("ConfluoInfoDialog");
    return log;
}

// Shared by all dialogs; while it is empty, languageFilter() falls back to the built-in
// LanguageFilter.
std::function<bool(const QString&)>& filterSlot()
{
    static std::function<bool(const QString&)> filter;
    return filter;
}

using VE = ConfluoInfoDialog::ValidationException;

}  // namespace

// Creates the account off the UI thread; the outcome comes back to the dialog.
class ConfluoInfoDialog::Registration : public BlockingBackgroundWorker {
public:
    Registration(ConfluoInfoDialog* dialog, CreateAccountFn create, QString user, QString password, QString email)
        : BlockingBackgroundWorker(dialog),
          dialog_(dialog),
          create_(std::move(create)),
          user_(std::move(user)),
          password_(std::move(password)),
          email_(std::move(email))
    {
    }

protected:
    // Runs off the UI thread, so it works on its own copies and touches no widget. Failures are
    // caught here and kept as flag and code for doUIUpdateLogic().
    void doNonUILogic() override
    {
        try {
            // A function given to the dialog takes the place of the real account service.
            if (create_)
                create_(user_, password_, email_);
            else
                XMPP::instance().createAccount(user_, password_, email_);
        } catch (const XMPPException& e) {
            failed_ = true;
            code_ = e.getCode();
            KV_LOG_WARN(logger(), QStringLiteral("Account not created: ") + e.getMessage());
        } catch (const std::exception& e) {
            // code_ stays 0 here, as it does on success, which is why a separate failed_ flag is
            // needed.
            failed_ = true;
            KV_LOG_WARN(logger(), QStringLiteral("Account not created: ") + QString::fromUtf8(e.what()));
        }
        password_.fill(QLatin1Char(' '));
    }
    void doUIUpdateLogic() override
    {
        // After the worker has given the focus back, so the outcome decides it.
        QPointer<ConfluoInfoDialog> dialog = dialog_;
        // Copied into locals because the posted call runs later and must not depend on this
        // worker. The QPointer turns null if the dialog has gone by then.
        const int code = code_;
        const bool failed = failed_;
        QTimer::singleShot(0, dialog, [dialog, code, failed] {
            if (dialog)
                dialog->registered(code, failed);
        });
    }

private:
    QPointer<ConfluoInfoDialog> dialog_;
    CreateAccountFn create_;
    QString user_, password_, email_;
    bool failed_ = false;
    int code_ = 0;
};

ConfluoInfoDialog::ConfluoInfoDialog(QWidget* owner, CreateAccountFn create)
    : PXDialog(owner, confluo_ui::text(QStringLiteral("regDlgTitle"))), create_(std::move(create))
{
    auto* outer = new QVBoxLayout(mainPanel());
    outer->setContentsMargins(15, 10, 15, 2);

    auto* fields = new QGridLayout;
    auto* bannerPanel = new QLabel;
    bannerPanel->setObjectName(QStringLiteral("regBanner"));
    bannerPanel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bannerPanel->setAutoFillBackground(true);
    QPalette palette = bannerPanel->palette();
    palette.setColor(QPalette::Window, confluo_ui::lookColor("applicationPrimaryColor", 0x0F9106));
    palette.setColor(QPalette::WindowText, applicationSecondaryColor());
    bannerPanel->setPalette(palette);
    bannerPanel->setFont(applicationFont());
    bannerPanel->setTextFormat(Qt::RichText);
    bannerPanel->setText(confluo_ui::text(QStringLiteral("regDlgMessage")));
    bannerPanel->setContentsMargins(5, 5, 5, 5);
    fields->addWidget(bannerPanel, 0, 0, 1, 2);

    nameFld_ = new QLineEdit;
    emailFld_ = new QLineEdit;
    passwordFld_ = new QLineEdit;
    password2Fld_ = new QLineEdit;
    nameFld_->setFixedSize(200, 20);
    emailFld_->setFixedSize(200, 20);
    passwordFld_->setEchoMode(QLineEdit::Password);
    password2Fld_->setEchoMode(QLineEdit::Password);
    // Room for about 15 average characters: at 7 pixels each, 105 pixels.
    const int columns15 = passwordFld_->fontMetrics().averageCharWidth() * 15;
    passwordFld_->setMinimumWidth(columns15);
    password2Fld_->setMinimumWidth(columns15);
    const std::pair<const char*, QLineEdit*> rows[] = {{"regDlgLblName", nameFld_},
                                                       {"regDlgLblEmail", emailFld_},
                                                       {"regDlgLblPassword", passwordFld_},
                                                       {"regDlgLblPassword2", password2Fld_}};
    // Must keep the order of `rows` above. Grid row 0 holds the banner, so fields start at row 1
    // and use names[row - 1].
    const char* names[] = {"nameFld", "emailFld", "passwordFld", "password2Fld"};
    int row = 1;
    for (const auto& entry : rows) {
        entry.second->setObjectName(QLatin1String(names[row - 1]));
        fields->addWidget(confluo_ui::formLabel(confluo_ui::text(QLatin1String(entry.first))), row, 0, Qt::AlignRight);
        fields->addWidget(entry.second, row, 1, Qt::AlignLeft);
        ++row;
    }
    outer->addLayout(fields);
    outer->addSpacing(7);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QAbstractButton* ok = confluo_ui::imageButton("ok");
    connect(ok, &QAbstractButton::clicked, this, [this] { okButtonClicked(); });
    buttons->addWidget(ok);
    buttons->addStretch();
    outer->addLayout(buttons);

    // The fields start with one blank, which validateFields() trims away, so an untouched field
    // still counts as empty.
    nameFld_->setText(QStringLiteral(" "));
    emailFld_->setText(QStringLiteral(" "));
    adjustSize();
    // Done last, when all contents are in place, since the size is frozen at what the layout asks
    // for now.
    setFixedSize(sizeHint());
}

ConfluoInfoDialog::~ConfluoInfoDialog() = default;

void ConfluoInfoDialog::setLanguageFilter(std::function<bool(const QString&)> filter)
{
    filterSlot() = std::move(filter);
}

// True means the text is refused.
bool ConfluoInfoDialog::languageFilter(const QString& text)
{
    const auto& filter = filterSlot();
    return filter ? filter(text) : LanguageFilter::filter(text);
}

// Checks the form only: "a@b" passes, since no dot is required in the domain, while "a@b@c" splits
// into three parts and fails.
bool ConfluoInfoDialog::isValidEmailAddress(const QString& text)
{
    if (text.isNull())
        return false;
    const QStringList parts = text.split(QLatin1Char('@'));
    if (parts.size() != 2 || parts.at(0).isEmpty() || parts.at(1).isEmpty())
        return false;
    // Strict RFC 822 address without quoting or comments: dot-atoms of atext on both sides.
    static const QRegularExpression atom(
        QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*$"));
    // Dots may only stand between non-empty pieces, so "a.b" matches and "a..b" or ".a" does not.
    return atom.match(parts.at(0)).hasMatch() && atom.match(parts.at(1)).hasMatch();
}

QString ConfluoInfoDialog::titleFor(int reason)
{
    // Too long and too short share one title; the message tells them apart. An unknown reason gets
    // a fixed English title.
    switch (reason) {
    case VE::REASON_REQ:
        return confluo_ui::text(QStringLiteral("regDlgTitleRequired"));
    case VE::REASON_LONG:
    case VE::REASON_SHORT:
        return confluo_ui::text(QStringLiteral("regDlgTitleSize"));
    case VE::REASON_CHAR:
        return confluo_ui::text(QStringLiteral("regDlgTitleChar"));
    case VE::REASON_NOT_EQUAL:
        return confluo_ui::text(QStringLiteral("regDlgTitleNotEqual"));
    case VE::REASON_INVALID:
        return confluo_ui::text(QStringLiteral("regDlgTitleInvalid"));
    case VE::REASON_LANGUAGE:
        return confluo_ui::text(QStringLiteral("regDlgTitleLanguage"));
    default:
        return QStringLiteral("Error");
    }
}

// Checks name, email, password and confirmation in that order and throws at the first problem, so
// the user sees one message at a time. Returning normally means that all four passed.
void ConfluoInfoDialog::validateFields()
{
    const ConfluoResources& texts = ConfluoResources::getInstance();
    auto fail = [&](QLineEdit* field, const std::optional<QString>& reset, const QString& message, int which,
                    int reason) {
        // No value leaves the user's text in place to be corrected; a value, even an empty one,
        // replaces it. The lambda always throws, so each later check can rely on the earlier ones.
        if (reset)
            field->setText(*reset);
        throw VE(message, which, reason);
    };
    const QString blank = QStringLiteral(" ");
    // Measured and checked without surrounding blanks, the same form okButtonClicked() sends.
    const QString name = nameFld_->text().trimmed();
    if (name.isEmpty())
        fail(nameFld_, blank, texts.get(QStringLiteral("regDlgErrorNameReq")), VE::NAME, VE::REASON_REQ);
    if (!XMPP::isValidName(name))
        fail(nameFld_, blank, texts.get(QStringLiteral("regDlgErrorNameChar")), VE::NAME, VE::REASON_CHAR);
    if (languageFilter(name))
        fail(nameFld_, blank,
             texts.getFormattedString(QStringLiteral("regDlgErrorLanguage"),
                                      QVariant(texts.get(QStringLiteral("regDlgLblName")))),
             VE::NAME, VE::REASON_LANGUAGE);
    // 15 characters pass, 16 fail.
    if (name.size() > 15)
        fail(nameFld_, std::nullopt, texts.get(QStringLiteral("regDlgErrorNameLong")), VE::NAME, VE::REASON_LONG);

    const QString email = emailFld_->text().trimmed();
    if (email.isEmpty())
        fail(emailFld_, blank, texts.get(QStringLiteral("regDlgErrorEmailReq")), VE::EMAIL, VE::REASON_REQ);
    if (!isValidEmailAddress(email))
        fail(emailFld_, std::nullopt, texts.get(QStringLiteral("regDlgErrorEmailInvalid")), VE::EMAIL,
             VE::REASON_INVALID);
    if (languageFilter(email))
        fail(emailFld_, blank,
             texts.getFormattedString(QStringLiteral("regDlgErrorLanguage"),
                                      QVariant(texts.get(QStringLiteral("regDlgLblEmail")))),
             VE::EMAIL, VE::REASON_LANGUAGE);
    // 50 characters pass, 51 fail.
    if (email.size() > 50)
        fail(emailFld_, std::nullopt, texts.get(QStringLiteral("regDlgErrorEmailLong")), VE::EMAIL, VE::REASON_LONG);

    // Not trimmed: blanks are part of the password and count towards its length, which must be 4
    // to 10.
    const QString password = passwordFld_->text();
    if (password.isEmpty())
        fail(passwordFld_, QString(), texts.get(QStringLiteral("regDlgErrorPasswordReq")), VE::PASSWORD,
             VE::REASON_REQ);
    if (password.size() < 4)
        fail(passwordFld_, std::nullopt, texts.get(QStringLiteral("regDlgErrorPasswordShort")), VE::PASSWORD,
             VE::REASON_SHORT);
    if (password.size() > 10)
        fail(passwordFld_, std::nullopt, texts.get(QStringLiteral("regDlgErrorPasswordLong")), VE::PASSWORD,
             VE::REASON_LONG);
    const QString confirmation = password2Fld_->text();
    if (confirmation.isEmpty())
        fail(password2Fld_, QString(), texts.get(QStringLiteral("regDlgErrorPassword2NotEqual")), VE::PASSWORD2,
             VE::REASON_NOT_EQUAL);
    // An exact comparison, so a difference in case or a trailing blank counts as a mismatch.
    if (confirmation != password)
        fail(password2Fld_, std::nullopt, texts.get(QStringLiteral("regDlgErrorPassword2NotEqual")), VE::PASSWORD2,
             VE::REASON_NOT_EQUAL);
}

void ConfluoInfoDialog::okButtonClicked()
{
    // A registration is still running; starting another would replace its worker.
    if (worker_)
        return;
    try {
        validateFields();
    } catch (const VE& e) {
        showMessageDialog(this, titleFor(e.getReason()), MESSAGE_ERROR, e.getMessage());
        // The order must follow the field numbers the exception carries. A number outside 0 to 3
        // moves no focus.
        QLineEdit* const fields[] = {nameFld_, emailFld_, passwordFld_, password2Fld_};
        if (e.getField() >= 0 && e.getField() < 4)
            fields[e.getField()]->setFocus();
        return;
    }
    // The fields are read here, on the UI thread, because the worker may not touch them. Setting
    // worker_ before start() makes the guards here and in closeEvent() hold from the beginning.
    worker_ = std::make_unique<Registration>(this, create_, nameFld_->text().trimmed(), passwordFld_->text(),
                                             emailFld_->text().trimmed());
    worker_->start();
}

void ConfluoInfoDialog::registered(int failureCode, bool failed)
{
    // Clears worker_ so that OK and closing work again, yet keeps the finished worker alive
    // instead of destroying it at this point.
    finishedWorker_ = std::move(worker_);
    const ConfluoResources& texts = ConfluoResources::getInstance();
    if (!failed) {
        // Kept across runs only when the user asked for the sign-in to be saved.
        ConfluoResources& settings = ConfluoResources::getInstance();
        // The name and password are stored in either case; this setting only decides whether they
        // outlast the run.
        const bool persist = settings.getBoolean(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO);
        settings.add(ConfluoResources::CONFLUO_USERNAME, nameFld_->text().trimmed(), persist);
        settings.setRememberedPassword(passwordFld_->text(), persist);
        confluoAccountCreated_ = true;
        hide();
        done(Accepted);
        return;
    }
    // The one failure the user can mend here: the dialog stays open, the name is cleared, and the
    // email and passwords are kept.
    if (failureCode == XMPP::XMPP_ERROR_USER_EXISTS) {
        showMessageDialog(this, texts.get(QStringLiteral("confluoError")), MESSAGE_ERROR,
                          texts.getFormattedString(QStringLiteral("regDlgErrorUserExists"), QVariant(nameFld_->text())));
        nameFld_->setText(QStringLiteral(" "));
        nameFld_->setFocus();
        return;
    }
    // Other failures, including those with code 0, end the dialog once the message has been read.
    showMessageDialog(this, texts.get(QStringLiteral("confluoError")), MESSAGE_ERROR,
                      texts.get(QStringLiteral("confluoUnavailable")));
    done(Rejected);
}

void ConfluoInfoDialog::closeEvent(QCloseEvent* event)
{
    // The account is being made: its outcome decides how the dialog ends.
    if (worker_) {
        // Ignoring the event keeps the window open; registered() clears worker_, after which
        // closing works as usual.
        event->ignore();
        return;
    }
    PXDialog::closeEvent(event);
}

}  // namespace kv
