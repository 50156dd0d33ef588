/*
 * Collects a contact id, checks it and hands the resulting address to the callbacks in roster_.
 * The OK button leads to addContact, which runs validateFields and the duplicate check, then posts
 * runAddTask to the event loop. That task makes the entry, reports the outcome and closes the
 * dialog, which ends the exec call in open. The word check lives in one static slot shared by
 * every dialog, so replacing it affects dialogs that are already built.
 */
#include "client/sharing/AddContactDialog.h"

#include "client/sharing/ConfluoDialogParts.h"
#include "client/sharing/DialogTracker.h"
#include "client/sharing/LanguageFilter.h"
#include "peer/XMPP.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

const log4cxx::LoggerPtr& logger()
{
    static const log4cxx::LoggerPtr log = logging::getLogger("AddContactDialog");
    return log;
}

// An empty function here means that no replacement is set, and validateFields falls back to
// LanguageFilter.
std::function<bool(const QString&)>& filterSlot()
{
    static std::function<bool(const QString&)> filter;
    return filter;
}

}  // namespace

AddContactDialog::AddContactDialog(QWidget* owner, const QString& contactId, Roster roster)
    : PXDialog(owner, confluo_ui::text(QStringLiteral("addContactDialogTitle"))), roster_(std::move(roster))
{
    auto* outer = new QVBoxLayout(mainPanel());
    auto* input = new QHBoxLayout;
    input->setContentsMargins(3, 3, 3, 3);
    contactIdField_ = new QLineEdit;
    contactIdField_->setObjectName(QStringLiteral("contactIdField"));
    contactIdField_->setMinimumWidth(contactIdField_->fontMetrics().averageCharWidth() * 25);
    input->addWidget(confluo_ui::formLabel(confluo_ui::text(QStringLiteral("contactUsername"))), 0, Qt::AlignRight);
    input->addWidget(contactIdField_, 1, Qt::AlignLeft);
    outer->addLayout(input);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QAbstractButton* ok = confluo_ui::imageButton("ok");
    QAbstractButton* cancel = confluo_ui::imageButton("cancel");
    connect(ok, &QAbstractButton::clicked, this, [this] { addContact(); });
    connect(cancel, &QAbstractButton::clicked, this, [this] { close(); });
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch();
    outer->addLayout(buttons);

    // A blank id shows as a single space; since validateFields trims, pressing OK on it still
    // counts as empty.
    contactIdField_->setText(contactId.trimmed().isEmpty() ? QStringLiteral(" ") : contactId);
    adjustSize();
    // The size is fixed last, once the layout holds all its widgets, because the hint is computed
    // from them.
    setFixedSize(sizeHint());
}

void AddContactDialog::open(QWidget* owner, const QString& contactId, Roster roster)
{
    // Listed with the feature's dialogs, which going Offline closes; the list disposes of it.
    QPointer<AddContactDialog> dialog = new AddContactDialog(owner, contactId, std::move(roster));
    DialogTracker::getInstance().addDialog(dialog, true, true);
    dialog->exec();
    // The dialog may have been destroyed while exec ran its event loop; the QPointer is then null
    // and must not be used.
    if (dialog)
        DialogTracker::getInstance().removeDialog(dialog);
}

void AddContactDialog::setLanguageFilter(std::function<bool(const QString&)> filter)
{
    filterSlot() = std::move(filter);
}

// Trims by itself, so " anna " and "anna" give the same address and the duplicate check sees one
// spelling.
QString AddContactDialog::addressOf(const QString& id)
{
    return id.trimmed() + QLatin1Char('@') + ConfluoResources::getInstance().get(ConfluoResources::CONFLUO_DOMAIN);
}

bool AddContactDialog::validateFields()
{
    const ConfluoResources& texts = ConfluoResources::getInstance();
    const QString id = contactIdField_->text().trimmed();
    // The length is taken after trimming: 15 characters pass, 16 are refused.
    if (id.isEmpty() || id.size() > 15) {
        showMessageDialog(this, windowTitle(), MESSAGE_ERROR, texts.get(QStringLiteral("invalidContactIdError")));
        return false;
    }
    if (!XMPP::isValidName(id)) {
        showMessageDialog(this, windowTitle(), MESSAGE_ERROR, texts.get(QStringLiteral("invalidContactIdCharError")));
        return false;
    }
    const auto& filter = filterSlot();
    // True from either check means the name is refused. A replacement filter is asked instead of
    // LanguageFilter, not in addition to it.
    if (filter ? filter(id) : LanguageFilter::filter(id)) {
        showMessageDialog(this, windowTitle(), MESSAGE_WARN,
                          texts.get(QStringLiteral("inappropriateLanguageAddContact")));
        contactIdField_->setText(QStringLiteral(" "));
        return false;
    }
    return true;
}

void AddContactDialog::addContact()
{
    // adding_ is tested first, so a repeated OK shows no validation messages either. It is never
    // reset, since runAddTask closes the dialog on success and failure alike.
    if (adding_ || !validateFields())
        return;
    // The address is read once and captured by value, so editing the field before the task runs
    // does not change what is added.
    const QString address = addressOf(contactIdField_->text());
    if (roster_.alreadyAdded && roster_.alreadyAdded(address)) {
        showMessageDialog(this, windowTitle(), MESSAGE_WARN,
                          ConfluoResources::getInstance().get(QStringLiteral("contactAlreadyAdded")));
        return;
    }
    // The dialog stays up until the task has run; a second OK meanwhile adds nothing.
    adding_ = true;
    QPointer<AddContactDialog> self(this);
    QTimer::singleShot(0, this, [self, address] {
        if (self)
            self->runAddTask(address);
    });
}

void AddContactDialog::runAddTask(const QString& address)
{
    const QString group = ConfluoResources::getInstance().get(QStringLiteral("contactsGroup"));
    // A missing add callback counts as a failure. The address also serves as the nickname.
    const bool added = roster_.add && roster_.add(address, address, group);
    if (!added) {
        KV_LOG_ERROR(logger(), QStringLiteral("Contact not added: ") + address);
        showMessageDialog(parentWidget() ? parentWidget() : this, windowTitle(), MESSAGE_ERROR,
                          ConfluoResources::getInstance().get(QStringLiteral("unableToAddContact")));
    }
    // Called for both outcomes and before close, so the callback runs ahead of open returning to
    // its caller.
    if (roster_.finished)
        roster_.finished(address, added);
    close();
}

}  // namespace kv
