/*
 * Gathers a problem report in a modal form, checks it and mails it with two log files and the
 * chosen network files. Submitting validates the fields, copies the widgets' values into a Mail,
 * hides the form and starts a SendWorker; the worker's result comes back to sent(), which deletes
 * the form or shows it again with the error. The flag sending_ ties these steps together: it
 * blocks a second submit and tells open() whether it may delete the form. The mail sender and the
 * file chooser are replaceable functions shared by all forms.
 */
#include "client/shell/ReportProblemDialog.h"

#include "client/widgets/Helpers.h"
#include "client/widgets/NetworkFileFilter.h"
#include "client/widgets/PXAction.h"
#include "client/widgets/PXDialog.h"
#include "client/widgets/PXFrame.h"
#include "client/widgets/Workers.h"
#include "util/ApplicationManager.h"
#include "util/Logging.h"
#include "util/MailAddress.h"
#include "util/Resources.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringListModel>

namespace kv {

namespace {

const log4cxx::LoggerPtr& logger()
{
    static const log4cxx::LoggerPtr log = logging::getLogger("ReportProblemDialog");
    return log;
}

QString text(const char* key)
{
    return Resources::getInstance().get(QString::fromLatin1(key));
}

// Sends through the mail server the settings name. A setting left empty is
// named, the server first: without a server nothing else matters, and the
// address the user typed is never the one blamed.
MailUtil::Result sendBySettings(const ReportProblemDialog::Mail& mail)
{
    // The order of the rows is the order of the checks, so with several settings empty only the
    // first is reported. The password has no row and may be empty.
    const std::pair<const QString*, const char*> settings[] = {
        {&mail.host, "no mail server is set: the setting rpdMailHost is empty"},
        {&mail.to, "no recipient is set: the setting rpdMailRecipient is empty"},
        {&mail.from, "no sender is set: the setting rpdMailSender is empty"},
    };
    for (const auto& [value, missing] : settings) {
        // A setting of blanks counts as empty. Trimming serves the test only; the value is sent as
        // it stands in the settings.
        if (value->trimmed().isEmpty())
            return MailUtil::Result{false, QString::fromLatin1(missing)};
    }
    return MailUtil::send(mail.host, mail.to, mail.from, mail.password, mail.subject, mail.body, mail.files);
}

// Returned by reference so that setSender() can replace the one stored function, which then serves
// every form.
ReportProblemDialog::Sender& mailSender()
{
    static ReportProblemDialog::Sender send = sendBySettings;
    return send;
}

ReportProblemDialog::FileChooser& fileChooser()
{
    static ReportProblemDialog::FileChooser choose = [](QWidget* owner) {
        QFileDialog dialog(owner, text("rpdAddNetworkTitle2"), ApplicationManager::getLastDirectoryUsed());
        dialog.setFileMode(QFileDialog::ExistingFiles);
        NetworkFileFilter::install(dialog);
        dialog.setLabelText(QFileDialog::Accept, text("rpdAddNetworkTitle2"));
        // Cancelling gives an empty list, which addNetworkFiles() takes as nothing to add.
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    return choose;
}

// Characters up to U+0020 off both ends.
QString trimmedControl(const QString& s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    // For tab, space, "Ann", space, newline (7 characters) start stops at 2 and end at 5, so
    // mid(2, 3) gives "Ann". If nothing but blanks is there, start reaches end, the second loop
    // does not run and the result is empty.
    while (start < end && s.at(start).unicode() <= 32)
        ++start;
    while (end > start && s.at(end - 1).unicode() <= 32)
        --end;
    return s.mid(start, end - start);
}

// The body is read as markup, so a literal "<" or "&" in a resource text has to be escaped there.
QLabel* buildLabel(const QString& body, bool bold)
{
    auto* label = new QLabel(QStringLiteral("<html>") + body + QStringLiteral("</html>"));
    QFont font = applicationFont();
    font.setBold(bold);
    label->setFont(font);
    label->setTextFormat(Qt::RichText);
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

}  // namespace

// Sends on its own thread while the form is hidden; back on the UI thread the
// form goes, or comes back with what was typed when the mail did not go out.
class ReportProblemDialog::SendWorker : public BlockingBackgroundWorker {
public:
    SendWorker(ReportProblemDialog* form, Mail mail) : BlockingBackgroundWorker(form), form_(form), mail_(std::move(mail)) {}

protected:
    // Runs off the UI thread, so it works on the worker's own copy of the mail and touches no
    // widget.
    void doNonUILogic() override { result_ = mailSender()(mail_); }
    void doUIUpdateLogic() override
    {
        // The form is a child of its owner window and may have been destroyed while the mail was
        // under way; the QPointer is then null and the result is dropped.
        if (form_)
            form_->sent(result_);
    }

private:
    QPointer<ReportProblemDialog> form_;
    Mail mail_;
    MailUtil::Result result_;
};

ReportProblemDialog::ReportProblemDialog(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(ApplicationManager::getApplicationName() + QLatin1Char(' ') + text("rpdTitle"));
    setModal(true);
    // The mail settings are read once per form. A retry from the same form therefore uses the same
    // server, addresses and password, even if the settings have changed since.
    server_ = Resources::getInstance().get(QStringLiteral("rpdMailHost"));
    to_ = Resources::getInstance().get(QStringLiteral("rpdMailRecipient"));
    from_ = Resources::getInstance().get(QStringLiteral("rpdMailSender"));
    password_ = Resources::getInstance().get(QStringLiteral("rpdMailPassword"));
    buildDialog();
    GUIHelper::center(this);
}

// Defined here, where SendWorker is a complete type: the unique_ptr member cannot destroy it where
// the header has only the forward declaration.
ReportProblemDialog::~ReportProblemDialog() = default;

void ReportProblemDialog::setSender(Sender send)
{
    // An empty function brings back sending by the settings.
    mailSender() = send ? std::move(send) : Sender(sendBySettings);
}

void ReportProblemDialog::setFileChooser(FileChooser chooser)
{
    // Unlike setSender(), an empty function is ignored and the current chooser stays.
    if (chooser)
        fileChooser() = std::move(chooser);
}

void ReportProblemDialog::open(QWidget* owner)
{
    auto* form = new ReportProblemDialog(owner);
    // exec() returns as soon as the form is hidden, which happens on cancel but also when
    // submitProblemReport() hides it to send. The isSending() test below tells the two cases
    // apart.
    form->exec();
    // A form that is sending stays until its mail has gone (or come back).
    if (!form->isSending())
        form->deleteLater();
}

void ReportProblemDialog::install()
{
    // The form opened from a frame gets that frame as its parent, so it is destroyed with it.
    PXFrame::setReportProblemForm([](PXFrame& owner) { open(&owner); });
}

void ReportProblemDialog::buildDialog()
{
    auto* main = new QWidget(this);
    paintSecondaryBackground(main);
    auto* grid = new QGridLayout(main);
    grid->addWidget(buildTopPanel(), 0, 0);
    grid->addWidget(buildButtonPanel(), 1, 0);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(main);
    // Ties the dialog to the size its contents ask for; the user cannot resize it.
    outer->setSizeConstraint(QLayout::SetFixedSize);
}

QWidget* ReportProblemDialog::buildTopPanel()
{
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    const Qt::Alignment west = Qt::AlignLeft | Qt::AlignVCenter;
    grid->addWidget(buildLabel(text("rpdTopTxt"), false), 0, 0, 1, 2, west);
    categoryCb_ = new QComboBox;
    // The categories are one resource string split at commas, so no category can contain a comma.
    // Blanks around a comma are kept and would appear in the box and in the report.
    categoryCb_->addItems(text("rpdCategories").split(QLatin1Char(',')));
    categoryCb_->setCurrentIndex(0);
    grid->addWidget(buildLabel(text("rpdSelectCategoryTitle"), false), 1, 0, west);
    grid->addWidget(categoryCb_, 1, 1, west);
    // Room for 25 letters "m" in the current font: with an "m" 10 pixels wide, 250 pixels.
    const int columns25 = QFontMetrics(applicationFont()).horizontalAdvance(QLatin1Char('m')) * 25;
    labNumFld_ = new QLineEdit;
    labNumFld_->setMinimumWidth(columns25);
    labStepFld_ = new QLineEdit;
    labStepFld_->setMinimumWidth(columns25);
    grid->addWidget(buildLabel(text("rpdLabNumberTitle"), false), 2, 0, west);
    grid->addWidget(labNumFld_, 2, 1, west);
    grid->addWidget(buildLabel(text("rpdLabStepTitle"), false), 3, 0, west);
    grid->addWidget(labStepFld_, 3, 1, west);
    grid->addWidget(buildLabel(text("rpdDescriptionTitle"), false), 4, 0, 1, 2, west);
    descTa_ = new QPlainTextEdit;
    descTa_->setFont(applicationFont());
    descTa_->setWordWrapMode(QTextOption::WordWrap);
    const QFontMetrics metrics(applicationFont());
    // At least 55 letters "m" wide and six lines high, with 8 pixels to spare. With an "m" of 10
    // pixels and a line spacing of 16 that is 550 by 104.
    descTa_->setMinimumSize(metrics.horizontalAdvance(QLatin1Char('m')) * 55, metrics.lineSpacing() * 6 + 8);
    grid->addWidget(descTa_, 5, 0, 1, 2);
    grid->addWidget(buildLabel(text("rpdAddNetworkTitle"), false), 6, 0, 1, 2, west);
    grid->addWidget(buildAddNetworkPanel(), 7, 0, 1, 2);
    grid->addWidget(buildNameEmailPanel(), 8, 0, 1, 2);
    return panel;
}

QWidget* ReportProblemDialog::buildNameEmailPanel()
{
    auto* panel = new QWidget;
    auto* row = new QGridLayout(panel);
    row->setContentsMargins(5, 5, 5, 5);
    nameFld_ = new QLineEdit;
    emailFld_ = new QLineEdit;
    const int columns25 = QFontMetrics(applicationFont()).horizontalAdvance(QLatin1Char('m')) * 25;
    nameFld_->setMinimumWidth(columns25);
    emailFld_->setMinimumWidth(columns25);
    row->addWidget(buildLabel(text("rpdNameTitle"), true), 0, 0, Qt::AlignLeft);
    row->addWidget(nameFld_, 0, 1, Qt::AlignRight);
    row->addWidget(buildLabel(text("rpdEmailTitle"), true), 0, 2, Qt::AlignLeft);
    row->addWidget(emailFld_, 0, 3, Qt::AlignRight);
    return panel;
}

QWidget* ReportProblemDialog::buildAddNetworkPanel()
{
    auto* panel = new QWidget;
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 3, 5, 3);
    // This model is the only record of the chosen files: adding and removing change it, and
    // submitting reads it.
    fileModel_ = new QStringListModel(this);
    fileList_ = new QListView;
    fileList_->setModel(fileModel_);
    fileList_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Without this a double click would let the user type over a path in the list.
    fileList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fileList_->setFixedSize(450, 65);
    grid->addWidget(fileList_, 0, 0, 1, 2, Qt::AlignLeft);
    auto* buttons = new QWidget;
    auto* flow = new QHBoxLayout(buttons);
    flow->setSpacing(5);
    QAbstractButton* add = languageImageButton(QStringLiteral("add"));
    add->setObjectName(QStringLiteral("addButton"));
    QAbstractButton* remove = languageImageButton(QStringLiteral("remove"));
    remove->setObjectName(QStringLiteral("removeButton"));
    connect(add, &QAbstractButton::clicked, this, [this] { addNetworkFiles(); });
    connect(remove, &QAbstractButton::clicked, this, [this] { removeSelectedFiles(); });
    flow->addWidget(add);
    flow->addWidget(remove);
    grid->addWidget(buttons, 1, 0, 1, 2, Qt::AlignHCenter);
    return panel;
}

QWidget* ReportProblemDialog::buildButtonPanel()
{
    auto* panel = new QWidget;
    auto* flow = new QHBoxLayout(panel);
    flow->setSpacing(5);
    QAbstractButton* submit = languageImageButton(QStringLiteral("submit"));
    submit->setObjectName(QStringLiteral("submitButton"));
    QAbstractButton* cancel = languageImageButton(QStringLiteral("cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(submit, &QAbstractButton::clicked, this, [this] { submitProblemReport(); });
    // reject() hides the form. It is then deleted by open(), or, once a failed send has set
    // WA_DeleteOnClose, by the closing itself.
    connect(cancel, &QAbstractButton::clicked, this, [this] { reject(); });
    flow->addStretch();
    flow->addWidget(submit);
    flow->addWidget(cancel);
    flow->addStretch();
    return panel;
}

bool ReportProblemDialog::isValidEmailAddress(const QString& address)
{
    // A null address is refused before any parsing; the parser must also accept the text as a
    // single address.
    if (address.isNull() || !MailAddress::parseSingle(address))
        return false;
    // Exactly one name and one host must remain. "a@b" gives two pieces and passes, "a" gives one,
    // "a@b@c" gives three, and "@b" has an empty first piece. Empty pieces at the end are dropped
    // first, so for "a@b@" this count alone would not refuse it.
    QStringList pieces = address.split(QLatin1Char('@'));
    while (!pieces.isEmpty() && pieces.constLast().isEmpty())
        pieces.removeLast();
    return pieces.size() == 2 && !pieces.at(0).isEmpty() && !pieces.at(1).isEmpty();
}

// Checks description, name and e-mail in that order and stops at the first failure. The category
// and the lab fields are not checked and may be empty in the report.
void ReportProblemDialog::validateFields()
{
    using V = ValidationException;
    if (trimmedControl(descTa_->toPlainText()).isEmpty()) {
        // A field that fails as empty is reset to a single space, replacing any blanks typed. That
        // space is itself trimmed away by the check, so submitting again fails the same way.
        descTa_->setPlainText(QStringLiteral(" "));
        throw V(text("rpdDescriptionReq"), V::DESC, V::REASON_REQ);
    }
    if (trimmedControl(nameFld_->text()).isEmpty()) {
        nameFld_->setText(QStringLiteral(" "));
        throw V(text("rpdNameReq"), V::NAME, V::REASON_REQ);
    }
    // Trimmed for the checks only: buildReport() writes the field as it was typed.
    const QString email = trimmedControl(emailFld_->text());
    if (email.isEmpty()) {
        emailFld_->setText(QStringLiteral(" "));
        throw V(text("rpdEmailReq"), V::EMAIL, V::REASON_REQ);
    }
    if (!isValidEmailAddress(email))
        throw V(text("rpdEmailInvalid"), V::EMAIL, V::REASON_INVALID);
}

// Reads the widgets directly, so it has to run on the UI thread, before the worker starts.
QString ReportProblemDialog::buildReport() const
{
    const QString nl = QStringLiteral("\n");
    return QStringLiteral("Application Name: ") + ApplicationManager::getApplicationName() + nl
        + QStringLiteral("Version: ") + ApplicationManager::getFullVersion() + nl + QStringLiteral("Build Number: ")
        + ApplicationManager::getBuild() + nl + nl + QStringLiteral("Name:  ") + nameFld_->text() + nl
        + QStringLiteral("Email: ") + emailFld_->text() + nl + nl + QStringLiteral("Category: ")
        + categoryCb_->currentText() + nl + QStringLiteral("Lab Number: ") + labNumFld_->text() + nl
        + QStringLiteral("Lab Steps: ") + labStepFld_->text() + nl + nl + QStringLiteral("Problem Description: ") + nl
        + descTa_->toPlainText();
}

QStringList ReportProblemDialog::networkFiles() const
{
    return fileModel_->stringList();
}

void ReportProblemDialog::addNetworkFiles()
{
    const QStringList chosen = fileChooser()(this);
    if (chosen.isEmpty())
        return;
    // Reached only when something was chosen, so a cancelled chooser leaves the remembered folder
    // alone.
    ApplicationManager::setLastDirectoryUsed(QFileInfo(chosen.first()).absolutePath());
    QStringList files = fileModel_->stringList();
    for (const QString& path : chosen) {
        // Absolute paths make the duplicate test work: choosing x and y when x is already listed
        // adds only y. The test also covers repeats within one choice, since files grows as the
        // loop runs.
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (!files.contains(absolute))
            files << absolute;
    }
    fileModel_->setStringList(files);
}

void ReportProblemDialog::removeSelectedFiles()
{
    QModelIndexList selected = fileList_->selectionModel()->selectedIndexes();
    // Rows go from the bottom up, because each removal shifts the rows below it. With rows 1 and 3
    // selected, removing 1 first would move the other to row 2, and row 3 would then be the wrong
    // one.
    std::sort(selected.begin(), selected.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() > b.row(); });
    for (const QModelIndex& index : selected)
        fileModel_->removeRow(index.row());
}

void ReportProblemDialog::submitProblemReport()
{
    KV_LOG_INFO(logger(), "entry");
    if (sending_)
        return;
    try {
        // Validation comes before anything is hidden or marked as sending, so after a failure the
        // form is still open and ready for another try.
        validateFields();
    } catch (const ValidationException& e) {
        const QString title = e.getReason() == ValidationException::REASON_REQ       ? text("rpdTitleRequired")
                              : e.getReason() == ValidationException::REASON_INVALID ? text("rpdTitleInvalid")
                                                                                     : QStringLiteral("Error");
        PXDialog::showMessageDialog(this, title, PXDialog::MESSAGE_ERROR, e.message());
        // Any field code other than NAME and EMAIL leads to the description.
        QWidget* field = e.getField() == ValidationException::NAME    ? static_cast<QWidget*>(nameFld_)
                         : e.getField() == ValidationException::EMAIL ? static_cast<QWidget*>(emailFld_)
                                                                      : static_cast<QWidget*>(descTa_);
        field->setFocus();
        return;
    }
    // The log files the logging configuration writes, under the working folder.
    QStringList files{QDir::current().absoluteFilePath(QStringLiteral("log/kv.log")),
                      QDir::current().absoluteFilePath(QStringLiteral("log/kvcmds.log"))};
    // The two logs come first, then the user's files in list order.
    files += fileModel_->stringList();
    const QString title = ApplicationManager::getApplicationName() + QLatin1Char(' ') + text("rpdTitle2");
    // Everything the worker needs is copied here on the UI thread. The name goes into the subject
    // as typed, after the application name and title.
    Mail mail{server_, to_, from_, password_, title + QStringLiteral(" - ") + nameFld_->text(), buildReport(), files};
    // Must be true by the time exec() returns in open(), which would otherwise delete the form
    // while its worker runs.
    sending_ = true;
    // Hidden before the mail goes, so the owner is usable at once and a
    // failed send can show the form again without a later hide undoing it.
    hide();
    // On a retry this replaces the worker of the failed attempt, which has already delivered its
    // result through sent().
    worker_ = std::make_unique<SendWorker>(this, std::move(mail));
    worker_->start();
}

void ReportProblemDialog::sent(const MailUtil::Result& result)
{
    // Cleared first, so that a form shown again can be submitted again.
    sending_ = false;
    if (result.sent) {
        // Not deleted at once: this call comes from the worker, which the form owns, so a direct
        // delete would destroy the worker inside its own method.
        deleteLater();
        return;
    }
    // Nothing the user typed is lost: the form comes back with the reason.
    KV_LOG_ERROR(logger(), QStringLiteral("Problem report not sent: ") + result.error);
    // open() has already left this form alone, so from here closing it must delete it. Hiding is
    // not closing, so the form survives another submit.
    setAttribute(Qt::WA_DeleteOnClose);
    // show() does not block as exec() does; the form stays modal through setModal() and is visible
    // behind the message that follows.
    show();
    PXDialog::showMessageDialog(this, QStringLiteral("Error"), PXDialog::MESSAGE_ERROR,
                                Resources::getInstance().getFormattedString(QStringLiteral("rpdSendFailed"),
                                                                            result.error));
}

}  // namespace kv
