/*
 * Builds the contact menu and runs its entries on the contact it was last prepared for. showMenu
 * goes through prepare, which stores the contact and sets the subscribe entry, and the handlers
 * read that stored contact when an entry is chosen, so prepare has to come first. The work is done
 * by the callbacks in actions_; for removal and subscription a missing callback or a false result
 * ends in an error box. PopupListener is independent of this and opens whatever menu it was given
 * on a right press.
 */
#include "client/sharing/ContactsPopupMenu.h"

#include "client/widgets/PXDialog.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"

namespace kv {

namespace {
auto logger = logging::getLogger("ContactsPopupMenu");
QString text(const char* key) { return ConfluoResources::getInstance().get(QLatin1String(key)); }
}  // namespace

ContactsPopupMenu::ContactsPopupMenu(Actions actions, QWidget* owner)
    : QMenu(owner), actions_(std::move(actions)), owner_(owner)
{
    chatItem_ = addAction(text("openChatDialog"));
    removeItem_ = addAction(text("removeContact"));
    subscribeItem_ = addAction(text("subscribeToStatus"));
    infoItem_ = new QAction(text("getInfo"), this);
    connect(chatItem_, &QAction::triggered, this, [this] {
        if (contact_ && actions_.openChat)
            actions_.openChat(contact_);
    });
    connect(removeItem_, &QAction::triggered, this, [this] { removeContact(); });
    connect(subscribeItem_, &QAction::triggered, this, [this] { subscribeToContact(); });
}

void ContactsPopupMenu::prepare(QWidget* component, const ContactPtr& contact)
{
    contact_ = contact;
    // With a null contact the entry is disabled, and the handlers do nothing.
    subscribeItem_->setEnabled(contact && !contact->isSubscribed());
    tree_ = component;
}

void ContactsPopupMenu::showMenu(QWidget* component, int x, int y, const ContactPtr& contact)
{
    prepare(component, contact);
    adjustSize();
    // Without a component, x and y are taken as screen coordinates.
    popup(component ? component->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
}

void ContactsPopupMenu::removeContact()
{
    if (!contact_)
        return;
    // The local copy keeps the contact the question is about, even if prepare stores another while
    // the box is open.
    const ContactPtr contact = contact_;
    const int answer = PXDialog::showConfirmDialog(owner_, text("removeContact"), PXDialog::MESSAGE_QUESTION,
                                                   text("sureRemoveContact"), PXDialog::OPTION_YES_NO);
    if (answer != PXDialog::BUTTON_YES)
        return;
    if (!actions_.removeContact || !actions_.removeContact(contact))
        PXDialog::showMessageDialog(owner_, text("removeContact"), PXDialog::MESSAGE_ERROR,
                                    text("unableToRemoveContact"), PXDialog::OPTION_OK);
}

void ContactsPopupMenu::subscribeToContact()
{
    if (!contact_)
        return;
    if (!actions_.subscribeToContact || !actions_.subscribeToContact(contact_))
        PXDialog::showMessageDialog(owner_, text("subscribeToContact"), PXDialog::MESSAGE_ERROR,
                                    text("unableToSubscribeToContact"), PXDialog::OPTION_OK);
}

PopupListener::PopupListener(QMenu* menu, QObject* parent) : QObject(parent), menu_(menu) {}

bool PopupListener::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)
        if (auto* widget = qobject_cast<QWidget*>(watched))
            maybeShowPopup(widget, static_cast<QMouseEvent*>(event));
    // The event is passed on, so the watched widget still handles the press that opened the menu.
    return QObject::eventFilter(watched, event);
}

void PopupListener::maybeShowPopup(QWidget* component, QMouseEvent* event)
{
    // The right button is the popup gesture, reported on press here.
    if (event->type() == QEvent::MouseButtonPress && event->button() == Qt::RightButton)
        menu_->popup(component->mapToGlobal(event->position().toPoint()));
}

}  // namespace kv
