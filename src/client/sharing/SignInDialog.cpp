/*
 * Shows the sign-in form and passes the entered name and password to the caller's function on a
 * background worker. open() lists the dialog with DialogTracker and runs it modally. OK or Return
 * leads to signIn(), which validates, starts a SignInWorker with copies of the input and closes
 * the dialog without waiting for the outcome. The workers are kept in a list apart from the
 * dialog, which may be gone before they end. The banner link opens registration, and a new account
 * fills the fields.
 */
#include "client/sharing/SignInDialog.h"

#include "client/sharing/ConfluoDialogParts.h"
#include "client/sharing/ConfluoInfoDialog.h"
#include "client/sharing/DialogTracker.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/Workers.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QVBoxLayout>

#include <list>

namespace kv {

namespace {

const log4cxx::LoggerPtr& logger()
{
    static const log4cxx::LoggerPtr log = logging::getLogger("SignInDialog");
    return log;
}

// The sign-in outlives its dialog: it runs on a thread of its own with its
// own copies of the name and password.
class SignInWorker : public BackgroundWorker {
public:
    SignInWorker(SignInDialog::SignInFn fn, QString id, QString password)
        : fn_(std::move(fn)), id_(std::move(id)), password_(std::move(password))
    {
    }
    // Tells signIn() that the worker can be dropped; it is set after a failure too, so it says
    // nothing about success.
    bool done = false;

protected:
    std::any construct() override
    {
        KV_LOG_DEBUG(logger(), "entry");
        // An empty function is allowed: the worker then does nothing and still finishes.
        if (fn_)
            fn_(id_, password_);
        return {};
    }
    void finished() override
    {
        KV_LOG_DEBUG(logger(), "entry");
        done = true;
    }
    // Without this a failed worker would stay in the list for the rest of the run.
    void failed(const QString&) override { done = true; }

private:
    SignInDialog::SignInFn fn_;
    QString id_;
    QString password_;
};

// Workers of the run, dropped once their UI step ran (UI thread only).
std::list<std::unique_ptr<SignInWorker>>& workers()
{
    // A finished worker stays here until the next sign-in clears it out.
    static std::list<std::unique_ptr<SignInWorker>> running;
    return running;
}

QString hex(const QColor& color)
{
    // The colour 0x0F9106 gives "#0F9106", a form the banner's style accepts.
    return color.name(QColor::HexRgb).toUpper();
}

}  // namespace

SignInDialog::SignInDialog(QWidget* owner, const QString& id, const QString& password, SignInFn signIn)
    : PXDialog(owner, confluo_ui::text(QStringLiteral("signIn"))), signIn_(std::move(signIn))
{
    ConfluoResources& settings = ConfluoResources::getInstance();
    auto* grid = new QVBoxLayout(mainPanel());
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    // Row 0: the banner with the registration link.
    auto* bannerPanel = new QWidget;
    bannerPanel->setObjectName(QStringLiteral("bannerPanel"));
    bannerPanel->setAutoFillBackground(true);
    QPalette bannerPalette = bannerPanel->palette();
    bannerPalette.setColor(QPalette::Window, confluo_ui::lookColor("applicationPrimaryColor", 0x0F9106));
    bannerPanel->setPalette(bannerPalette);
    auto* bannerRow = new QHBoxLayout(bannerPanel);
    bannerRow->setContentsMargins(5, 5, 5, 5);
    banner_ = new QLabel(bannerHtml());
    banner_->setObjectName(QStringLiteral("banner"));
    banner_->setTextFormat(Qt::RichText);
    banner_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    KV_LOG_DEBUG(logger(), banner_->text());
    // The link's target is ignored: the banner has a single link, so its activation can only mean
    // registration.
    connect(banner_, &QLabel::linkActivated, this, [this](const QString&) { openRegistration(); });
    // The label would take Return on the focused link as a click on it; eventFilter() gets the key
    // first and signs in instead.
    banner_->installEventFilter(this);
    bannerRow->addStretch();
    bannerRow->addWidget(banner_);
    bannerRow->addStretch();
    grid->addSpacing(10);
    auto* bannerWrap = new QHBoxLayout;
    bannerWrap->setContentsMargins(15, 0, 15, 0);
    bannerWrap->addWidget(bannerPanel);
    grid->addLayout(bannerWrap);

    // Row 1: the two fields.
    auto* inputs = new QGridLayout;
    inputs->setContentsMargins(15, 10, 15, 0);
    idField_ = new QLineEdit;
    idField_->setObjectName(QStringLiteral("idField"));
    passwordField_ = new QLineEdit;
    passwordField_->setObjectName(QStringLiteral("passwordField"));
    passwordField_->setEchoMode(QLineEdit::Password);
    // Room for about 25 characters, the same for both fields so that they line up: an average
    // width of 7 pixels gives 175.
    const int columns = idField_->fontMetrics().averageCharWidth() * 25;
    idField_->setMinimumWidth(columns);
    passwordField_->setMinimumWidth(columns);
    const std::pair<const char*, QLineEdit*> rows[] = {{"username", idField_}, {"password", passwordField_}};
    int row = 0;
    for (const auto& entry : rows) {
        QLabel* label = confluo_ui::formLabel(confluo_ui::text(QLatin1String(entry.first)));
        inputs->addWidget(label, row, 0, Qt::AlignRight);
        inputs->addWidget(entry.second, row, 1, Qt::AlignLeft);
        ++row;
    }
    grid->addLayout(inputs);

    // Row 2: remember the sign-in.
    saveInfo_ = new QCheckBox(confluo_ui::text(QStringLiteral("saveInfo")));
    saveInfo_->setObjectName(QStringLiteral("saveInfo"));
    QPalette boxPalette = saveInfo_->palette();
    boxPalette.setColor(QPalette::WindowText, applicationSecondaryColor());
    saveInfo_->setPalette(boxPalette);
    const bool saved = settings.getBoolean(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO);
    // Set before the signal is connected, so that showing the stored choice does not write it
    // back.
    saveInfo_->setChecked(saved);
    // A change is stored at once and stays even if the dialog is then cancelled.
    connect(saveInfo_, &QCheckBox::toggled, this, [](bool on) {
        ConfluoResources::getInstance().add(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO,
                                            on ? QStringLiteral("true") : QStringLiteral("false"), true);
    });
    auto* boxRow = new QHBoxLayout;
    boxRow->setContentsMargins(15, 10, 15, 10);
    boxRow->addWidget(saveInfo_);
    boxRow->addStretch();
    grid->addLayout(boxRow);

    // Row 3: OK and Cancel.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(15, 0, 15, 10);
    buttons->addStretch();
    QAbstractButton* ok = confluo_ui::imageButton("ok");
    QAbstractButton* cancel = confluo_ui::imageButton("cancel");
    // The constructor's parameter signIn hides the method of that name, hence this->.
    connect(ok, &QAbstractButton::clicked, this, [this] { this->signIn(); });
    connect(cancel, &QAbstractButton::clicked, this, [this] { close(); });
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    grid->addLayout(buttons);

    // The name and password passed in are used only when the stored choice is to remember them.
    // Blank ones are skipped; others go in untrimmed.
    if (saved) {
        if (!id.trimmed().isEmpty())
            idField_->setText(id);
        if (!password.trimmed().isEmpty())
            passwordField_->setText(password);
    }
    adjustSize();
    // Must follow the last row, because the size is fixed from the content present at this point.
    setFixedSize(sizeHint());
}

void SignInDialog::open(QWidget* owner, const QString& id, const QString& password, SignInFn signIn)
{
    // Listed with the feature's dialogs, which going Offline closes; the list disposes of it.
    QPointer<SignInDialog> dialog = new SignInDialog(owner, id, password, std::move(signIn));
    // The two flags let kill() dispose of the dialog and let its close event delist it. Either can
    // happen while exec() runs, so the pointer is a QPointer.
    DialogTracker::getInstance().addDialog(dialog, true, true);
    dialog->exec();
    // Covers a dialog that ended without being delisted. One that was delisted but is not yet
    // deleted is unlisted now, so the call changes nothing.
    if (dialog)
        DialogTracker::getInstance().removeDialog(dialog);
}

QString SignInDialog::bannerHtml()
{
    const Resources& look = Resources::getInstance();
    const QString color = hex(applicationSecondaryColor());
    // Three pixels below the application's font size: 14 gives 11.
    const int size = look.getInt(QStringLiteral("applicationFontSize")) - 3;
    // The font name and the texts are escaped, since a quote or "<" in them would break the
    // markup. The link repeats the colour, as it would otherwise be drawn in the palette's link
    // colour.
    return QStringLiteral("<html><body style=\"font-family: ") + look.get(QStringLiteral("applicationFont")).toHtmlEscaped()
        + QStringLiteral("; font-size: ") + QString::number(size) + QStringLiteral("px; color: ") + color
        + QStringLiteral("\">") + confluo_ui::text(QStringLiteral("signInNotRegistered")).toHtmlEscaped()
        + QStringLiteral("<a href=\"test\" style=\"color: ") + color + QStringLiteral("\">")
        + confluo_ui::text(QStringLiteral("signInClickHere")).toHtmlEscaped() + QStringLiteral("</a>")
        + confluo_ui::text(QStringLiteral("signInNotRegisteredEnd")).toHtmlEscaped()
        + QStringLiteral("</body></html>");
}

void SignInDialog::openRegistration()
{
    ConfluoInfoDialog registration(nullptr);
    registration.exec();
    // Leaving registration without a new account keeps what the user had typed.
    if (!registration.isConfluoAccountCreated())
        return;
    ConfluoResources& settings = ConfluoResources::getInstance();
    // Both fields are overwritten from the settings, whatever the state of the check box.
    idField_->setText(settings.get(ConfluoResources::CONFLUO_USERNAME));
    passwordField_->setText(settings.rememberedPassword());
    // The filled form is the next thing the user acts on.
    passwordField_->setFocus();
}

bool SignInDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The label sees a key before the dialog's keyPressEvent() does, so Return must be caught
    // here. Returning true keeps the link from opening as well; other keys go on as usual.
    if (watched == banner_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            signIn();
            return true;
        }
    }
    return PXDialog::eventFilter(watched, event);
}

void SignInDialog::keyPressEvent(QKeyEvent* event)
{
    // A QLineEdit passes Return on to its parent, so this serves both fields. The key is not
    // handed further, which keeps QDialog from pressing a default button on top.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        signIn();
        return;
    }
    PXDialog::keyPressEvent(event);
}

// Reports one problem at a time, the name first. A name of blanks fails, because signIn() would
// trim it to nothing; a password of blanks passes, because it is sent as typed.
bool SignInDialog::validateFields()
{
    QWidget* parent = parentWidget() ? parentWidget() : this;
    if (idField_->text().trimmed().isEmpty()) {
        showMessageDialog(parent, windowTitle(), MESSAGE_ERROR, confluo_ui::text(QStringLiteral("invalidUsername")));
        return false;
    }
    if (passwordField_->text().isEmpty()) {
        showMessageDialog(parent, windowTitle(), MESSAGE_ERROR, confluo_ui::text(QStringLiteral("invalidPassword")));
        return false;
    }
    return true;
}

void SignInDialog::signIn()
{
    if (!validateFields())
        return;
    // The password goes on exactly as typed: registration keeps blanks in it,
    // so trimming here would lock such an account out.
    auto& pool = workers();
    // Only finished workers go. One still running holds the function, name and password its thread
    // is using, so it must stay.
    pool.remove_if([](const std::unique_ptr<SignInWorker>& w) { return w->done; });
    // The input is copied into the worker here, before the password field is cleared below.
    // signIn_ is copied too and stays usable in the dialog.
    pool.push_back(std::make_unique<SignInWorker>(signIn_, idField_->text().trimmed(), passwordField_->text()));
    pool.back()->start();
    passwordField_->clear();
    // Comes last, since closing lets the tracker delist the dialog and schedule its deletion.
    close();
}

}  // namespace kv
