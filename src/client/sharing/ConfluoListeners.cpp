#include "client/sharing/ConfluoListeners.h"

#include "client/sharing/ChatWindow.h"
#include "client/sharing/ContactsPanel.h"
#include "client/sharing/DialogTracker.h"
#include "client/widgets/PXDialog.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"

#include <QPointer>

namespace kv {

namespace {

auto presenceLogger = logging::getLogger("PresencePacketListener");
auto rosterLogger = logging::getLogger("XMPPRosterListener");
auto connectionLogger = logging::getLogger("XMPPConnectionListener");

QString bundleText(const QString& key, const char* fallback)
{
    const QString text = ConfluoResources::getInstance().get(key);
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

QString bareOf(const QString& address) { return address.section(QLatin1Char('/'), 0, 0); }

QString userPart(const QString& address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    return at > 0 ? address.left(at) : QString(QLatin1String(""));
}

// A modal message over `parent`, listed with the feature's dialogs so that
// going Offline closes it (then the answer is none).
int showTracked(QWidget* parent, const QString& title, int messageType, const QString& text, int optionType)
{
    QPointer<PXDialog> dialog = new PXDialog(parent, title, messageType, text, optionType, false);
    DialogTracker::getInstance().addDialog(dialog, true, true);
    dialog->exec();
    if (!dialog)
        return PXDialog::NO_VALUE;
    const int answer = dialog->getValueAsInt();
    DialogTracker::getInstance().removeDialog(dialog);
    return answer;
}

}  // namespace

// ---- PresencePacketListener ----

bool PresencePacketListener::isSelf(const ContactStatus& contact) const
{
    const QString own = session_.getUser();
    return !own.isEmpty() && bareOf(own).compare(contact.getUser(), Qt::CaseInsensitive) == 0;
}

void PresencePacketListener::processPacket(const XMPP::Presence& presence)
{
    if (!session_.isConnected()) {
        KV_LOG_INFO(presenceLogger, "not connected");
        return;
    }
    const QString bare = bareOf(presence.from);
    const qsizetype slash = presence.from.indexOf(QLatin1Char('/'));
    const QString resource = slash < 0 ? QString(QLatin1String("")) : presence.from.mid(slash + 1);
    ConfluoContacts& contacts = host_.getContacts();
    if (contacts.isBlocked(bare)) {
        KV_LOG_INFO(presenceLogger, QStringLiteral("Blocking user ") + bare);
        return;
    }
    const QString groupChat = ConfluoResources::getInstance().get(ConfluoResources::CONFLUO_GROUPCHAT_NAME);
    if (!groupChat.isEmpty() && presence.from.contains(QLatin1Char('@') + groupChat))
        return;
    if (presence.type != XMPP::PresenceType::Available && presence.type != XMPP::PresenceType::Unavailable)
        return;

    const auto contact = contacts.getContactStatus(bare);
    const bool self = isSelf(*contact);
    ContactsPanel* panel = host_.getContactsPanel();
    performPresenceTasks(*contact, presence.type);
    bool available = presence.type == XMPP::PresenceType::Available;
    if (!available) {
        contact->removeResource(resource);
        if (contact->size() > 0) {
            available = true;
        } else {
            contact->setHasSignedOn(false);
            if (panel) {
                // A listed row turns Offline through the roster listener's refresh.
                if (!panel->getShowOfflineContacts())
                    panel->removeContact(contact, contact->getGroup());
            }
        }
    } else {
        contact->addResource(resource, qMax(0, presence.priority), presence.mode.value_or(XMPP::PresenceMode::Available),
                             presence.status);
        if (!self && panel)
            panel->addContact(contact);
    }
    if (available)
        contact->setHasSignedOn(true);
}

void PresencePacketListener::processSubscriptionRequest(const QString& bareAddress)
{
    bool add = true;
    if (session_.rosterContains(bareAddress)) {
        ContactsPanel* panel = host_.getContactsPanel();
        const auto contact = host_.getContacts().getContactStatus(bareAddress);
        if (panel && panel->isInTree(contact.get())) {
            KV_LOG_INFO(presenceLogger, QStringLiteral("contact list contains ") + bareAddress);
            add = false;
        }
    }
    if (!bareAddress.contains(QLatin1Char('@')))
        add = false;
    requestSubscription(bareAddress, add);
}

int PresencePacketListener::ask(const QString& titleKey, const char* titleFallback, const QString& text)
{
    return showTracked(host_.dialogParent(), bundleText(titleKey, titleFallback), PXDialog::MESSAGE_QUESTION, text,
                       PXDialog::OPTION_YES_NO);
}

void PresencePacketListener::requestSubscription(const QString& user, bool add)
{
    const QString name = userPart(user);
    QString question = bundleText(QStringLiteral("requestedPresence"),
                                  "The user {0} has just requested status notification.<br>Do you wish to allow "
                                  "them to see your status online?");
    question.replace(QLatin1String("{0}"), name);
    const int answer = ask(QStringLiteral("subscriptionRequest"), "Subscription Request", question);
    try {
        if (answer != PXDialog::BUTTON_YES) {
            KV_LOG_INFO(presenceLogger, "send an unsubscribe message");
            session_.answerSubscription(user, false);
            return;
        }
        session_.answerSubscription(user, true);
    } catch (const std::exception&) {
        return;
    }
    host_.getContacts().getContactStatus(user)->setRemoved(false);
    if (!add)
        return;
    QString offer = bundleText(QStringLiteral("doAddContact"), "Do you want to add {0} to your contacts?");
    offer.replace(QLatin1String("{0}"), name);
    if (ask(QStringLiteral("addContactDialogTitle"), "Add Contact", offer) == PXDialog::BUTTON_YES)
        host_.openAddContactDialog(name);
}

void PresencePacketListener::performPresenceTasks(ContactStatus& contact, XMPP::PresenceType type)
{
    if (isSelf(contact))
        return;
    // The notes go to a chat window only, before the resources change: the
    // first resource signs on, the last one signs off.
    auto* chat = dynamic_cast<ChatWindow*>(contact.getConversation());
    if (type == XMPP::PresenceType::Available && contact.size() == 0) {
        if (chat)
            chat->signedOn();
    } else if (type == XMPP::PresenceType::Unavailable && contact.size() <= 1 && contact.getHasSignedOn()) {
        if (chat)
            chat->signedOff();
        contact.setHasSignedOn(false);
    }
}

// ---- XMPPRosterListener ----

void XMPPRosterListener::presenceChanged(const QString& user)
{
    const QString bare = bareOf(user);
    const auto contact = host_.getContacts().getContactStatus(bare);
    const QString subscription = session_.getSubscription(bare);
    if (!subscription.isNull())
        contact->setSubscriptionStatus(subscription);
    if (ContactsPanel* panel = host_.getContactsPanel())
        panel->addContact(contact);
}

// ---- XMPPConnectionListener ----

void XMPPConnectionListener::connectionClosedOnError()
{
    const bool internet = host_.isConnectedToInternet();
    const QString text =
        internet ? bundleText(QStringLiteral("connectionClosedError"),
                              "The Confluo server is having problems. All open<br>chat windows and/or open chat rooms "
                              "will be closed.<br>All connected networks will be disconnected. Sorry<br>for the "
                              "inconvenience.")
                 : bundleText(QStringLiteral("connectionClosedNoInternet"),
                              "Your connection to the internet is no longer open. All open<br>chat windows and/or open "
                              "chat rooms will be closed.<br>All connected networks will be disconnected. Sorry<br>for "
                              "the inconvenience.");
    PXDialog::showMessageDialog(host_.dialogParent(), bundleText(QStringLiteral("confluo"), "Confluo"),
                                internet ? PXDialog::MESSAGE_ERROR : PXDialog::MESSAGE_WARN, text, PXDialog::OPTION_OK);
    connectionClosed();
}

void XMPPConnectionListener::connectionClosed()
{
    if (host_.getSignedIn())
        host_.close(false);
}

// ---- ConfluoListeners ----

ConfluoListeners::ConfluoListeners(XMPP& session, ConfluoHost& host)
    : session_(session), presence_(session, host), roster_(session, host), connection_(host)
{
    session.setPresenceHandler([this](const XMPP::Presence& p) { presence_.processPacket(p); });
    session.setSubscriptionRequestHandler([this](const QString& bare) { presence_.processSubscriptionRequest(bare); });
    session.setRosterPresenceHandler([this](const QString& user) { roster_.presenceChanged(user); });
    session.setConnectionLostHandler([this] { connection_.connectionClosedOnError(); });
}

ConfluoListeners::~ConfluoListeners()
{
    session_.setPresenceHandler({});
    session_.setSubscriptionRequestHandler({});
    session_.setRosterPresenceHandler({});
    session_.setConnectionLostHandler({});
}

}  // namespace kv
