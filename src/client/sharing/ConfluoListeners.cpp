/*
 * Turns what the messaging session reports into changes of the contact store, the contact tree and
 * the questions put to the user. ConfluoListeners hooks its three listeners into the session's
 * handlers and unhooks them when it goes. A presence is filtered, then noted in the chat window,
 * then stored as a resource of the contact. A subscription request goes through a queue: it waits
 * out the settle time, is asked in a dialog, and the answer comes back later through AnswerWatcher
 * before the next one is opened. A lost connection shows a message and then closes the manager.
 */
#include "client/sharing/ConfluoListeners.h"

#include "client/sharing/ChatWindow.h"
#include "client/sharing/ContactsPanel.h"
#include "client/sharing/DialogTracker.h"
#include "client/widgets/PXDialog.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>

namespace kv {

namespace {

auto presenceLogger = logging::getLogger("PresencePacketListener");
auto rosterLogger = logging::getLogger("XMPPRosterListener");
auto connectionLogger = logging::getLogger("XMPPConnectionListener");

// An empty text from the bundle counts as missing, so the English fallback is shown instead of a
// blank title or question.
QString bundleText(const QString& key, const char* fallback)
{
    const QString text = ConfluoResources::getInstance().get(key);
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// Cuts the resource off: "ann@host/desk" gives "ann@host", and an address without a slash comes
// back whole.
QString bareOf(const QString& address) { return address.section(QLatin1Char('/'), 0, 0); }

QString userPart(const QString& address)
{
    // An address with no "@" (-1) and one that starts with it (0) both give an empty name.
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    return at > 0 ? address.left(at) : QString(QLatin1String(""));
}

// A monotonic clock for the questions' settle time.
qint64 nowMs()
{
    // Started by the first call, so the values mean nothing by themselves; only the difference
    // between two of them does.
    static const QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

// Reports a dialog's answer once, when it hides: by a button, its close box,
// or the feature's dialogs closing (going Offline; then the answer is none).
class AnswerWatcher : public QObject {
public:
    // The dialog is the parent, so the watcher is deleted along with it and needs no other owner.
    AnswerWatcher(PXDialog* dialog, std::function<void(int)> answered)
        : QObject(dialog), dialog_(dialog), answered_(std::move(answered))
    {
        dialog->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == dialog_ && event->type() == QEvent::Hide && answered_) {
            // Read now rather than in the deferred call, because the dialog may be gone by the
            // time that runs.
            const int answer = dialog_->getValueAsInt();
            // Run after the hide, never inside the dialog's own handling.
            QTimer::singleShot(0, [answered = std::move(answered_), answer] { answered(answer); });
            // A moved-from std::function has no defined content; clearing it makes the test above
            // fail on a second hide, so the answer is reported once.
            answered_ = nullptr;
        }
        // The hide is only observed; returning false lets the dialog handle it as usual.
        return false;
    }

private:
    PXDialog* dialog_;
    std::function<void(int)> answered_;
};

}  // namespace

// ---- PresencePacketListener ----

bool PresencePacketListener::isSelf(const ContactStatus& contact) const
{
    // With no user signed in nobody counts as self. Only the session's address is cut to its bare
    // form; the contact's is compared as it stands, ignoring case.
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
    // An address without a slash is kept under the empty resource name.
    const QString resource = slash < 0 ? QString(QLatin1String("")) : presence.from.mid(slash + 1);
    ConfluoContacts& contacts = host_.getContacts();
    if (contacts.isBlocked(bare)) {
        KV_LOG_INFO(presenceLogger, QStringLiteral("Blocking user ") + bare);
        return;
    }
    // The empty check matters: with no name set, the search would be for "@" alone and would drop
    // nearly every presence.
    const QString groupChat = ConfluoResources::getInstance().get(ConfluoResources::CONFLUO_GROUPCHAT_NAME);
    if (!groupChat.isEmpty() && presence.from.contains(QLatin1Char('@') + groupChat))
        return;
    if (presence.type != XMPP::PresenceType::Available && presence.type != XMPP::PresenceType::Unavailable)
        return;
    // Only the contact list's accounts and the user's own are shown: a
    // stranger's presence makes no record and changes nothing the user sees.
    // A record that is there (a contact just removed) still loses its resources.
    const QString own = bareOf(session_.getUser());
    if (bare.compare(own, Qt::CaseInsensitive) != 0 && !session_.rosterContains(bare)
        && (presence.type == XMPP::PresenceType::Available || !contacts.contains(bare))) {
        KV_LOG_DEBUG(presenceLogger, QStringLiteral("presence of an account not in the contact list: ") + bare);
        return;
    }

    const auto contact = contacts.getContactStatus(bare);
    const bool self = isSelf(*contact);
    ContactsPanel* panel = host_.getContactsPanel();
    // Must run before the resources change below, since it tells the first sign-on and the last
    // sign-off by the number of resources still stored.
    performPresenceTasks(*contact, presence.type);
    bool available = presence.type == XMPP::PresenceType::Available;
    if (!available) {
        contact->removeResource(resource);
        // Another resource is still signed on: if "desk" leaves while "phone" stays, the size is 1
        // and the contact remains available.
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
        // A negative priority is stored as 0, and a presence without a mode counts as plainly
        // Available.
        contact->addResource(resource, qMax(0, presence.priority), presence.mode.value_or(XMPP::PresenceMode::Available),
                             presence.status);
        if (!self && panel)
            panel->addContact(contact);
    }
    // Also reached by an Unavailable that left another resource behind. The flag is what later
    // allows the signed-off note.
    if (available)
        contact->setHasSignedOn(true);
}

void PresencePacketListener::processSubscriptionRequest(const QString& bareAddress)
{
    // Decides whether a Yes is followed by the offer to add the contact. Being in the contact list
    // is not enough to drop the offer: the account must also have its row in the tree.
    bool add = true;
    if (session_.rosterContains(bareAddress)) {
        ContactsPanel* panel = host_.getContactsPanel();
        const auto contact = host_.getContacts().getContactStatus(bareAddress);
        if (panel && panel->isInTree(contact.get())) {
            KV_LOG_INFO(presenceLogger, QStringLiteral("contact list contains ") + bareAddress);
            add = false;
        }
    }
    // Without an "@" userPart gives an empty name, so the offer would have nobody to name.
    if (!bareAddress.contains(QLatin1Char('@')))
        add = false;
    requestSubscription(bareAddress, add);
}

PresencePacketListener::PresencePacketListener(XMPP& session, ConfluoHost& host) : session_(session), host_(host)
{
    settle_.setSingleShot(true);
    // The timer is a member, so this connection ends with the listener and the captured pointer
    // cannot outlive it.
    QObject::connect(&settle_, &QTimer::timeout, [this] { askNext(); });
}

PresencePacketListener::~PresencePacketListener()
{
    *alive_ = false;
    // The hide may still report an answer, but that call is deferred; by then alive_ is destroyed,
    // its weak pointer has expired and the answer is dropped.
    if (open_)
        DialogTracker::getInstance().removeDialog(open_);
}

void PresencePacketListener::signedIn()
{
    declined_.clear();
    refusedLogged_.clear();
}

void PresencePacketListener::requestSubscription(const QString& user, bool add)
{
    // asking_ stays set during the add-contact offer too, so a repeated request is ignored until
    // that is closed as well.
    if (asking_ == user)
        return;
    if (declined_.contains(user)) {
        if (!refusedLogged_.contains(user)) {
            refusedLogged_.insert(user);
            KV_LOG_INFO(presenceLogger, QStringLiteral("subscription requests refused, as answered before: ") + user);
        }
        try {
            // Sent for every repeated request, while the log line above is written once per
            // account and sign-in.
            session_.answerSubscription(user, false);
        } catch (const std::exception&) {
            // Signed out meanwhile: the server asks again at the next sign-in.
        }
        return;
    }
    for (const Waiting& w : waiting_)
        if (w.user == user)
            return;
    // The account being asked has already left the list and is not counted: 64 may wait beside it,
    // and a further one is turned away.
    if (waiting_.size() >= MAX_WAITING) {
        KV_LOG_WARN(presenceLogger, QStringLiteral("Too many subscription requests wait; not asked now: ") + user);
        return;
    }
    waiting_.append({user, add, nowMs()});
    askNext();
}

// Covers both places a request can be: still waiting, or open as a question. An add-contact offer
// already on screen stays, because askingSubscription_ is false by then.
void PresencePacketListener::processSubscriptionWithdrawn(const QString& bareAddress)
{
    for (qsizetype i = 0; i < waiting_.size(); ++i) {
        if (waiting_.at(i).user == bareAddress) {
            waiting_.removeAt(i);
            // requestSubscription lets an account in only once, so there is no second entry to
            // look for.
            break;
        }
    }
    // The open question about it has nothing left to answer: it closes unanswered.
    if (asking_ == bareAddress && askingSubscription_ && open_) {
        KV_LOG_INFO(presenceLogger, QStringLiteral("subscription request taken back by ") + bareAddress);
        const QPointer<QWidget> dialog = open_;
        // Both are cleared before the dialog is removed, so the deferred answer finds that open_
        // is no longer its dialog and does nothing. The empty asking_ also lets askNext go on.
        asking_.clear();
        open_ = nullptr;
        DialogTracker::getInstance().removeDialog(dialog);
        askNext();
    }
}

QStringList PresencePacketListener::waitingQuestions() const
{
    QStringList users;
    if (!asking_.isEmpty())
        users << asking_;
    for (const Waiting& w : waiting_)
        users << w.user;
    return users;
}

void PresencePacketListener::askNext()
{
    // A non-empty asking_ is the lock that keeps questions from overlapping; finishQuestion or a
    // withdrawal releases it.
    if (!asking_.isEmpty() || waiting_.isEmpty())
        return;
    // Signed out meanwhile: nothing can be answered; the server asks again.
    if (!session_.isConnectedAndLoggedIn()) {
        waiting_.clear();
        return;
    }
    // The first entry is the oldest, so no other can settle sooner. A request that came at 1000
    // and is looked at at 1150 has 250 ms left.
    const qint64 left = waiting_.first().since + SETTLE_MS - nowMs();
    if (left > 0) {
        // Restarted only if it would fire too late. A timer left over from a withdrawn request may
        // fire early, which is harmless: the time left is worked out again.
        if (!settle_.isActive() || settle_.remainingTime() > left)
            settle_.start(int(left));
        return;
    }
    // Taken off the list before it is shown; from here asking_ stands for it and keeps duplicates
    // out.
    const Waiting next = waiting_.takeFirst();
    asking_ = next.user;
    askingSubscription_ = true;
    QString question = bundleText(QStringLiteral("requestedPresence"),
                                  "The user {0} has just requested status notification.<br>Do you wish to allow "
                                  "them to see your status online?");
    question.replace(QLatin1String("{0}"), userPart(next.user));
    ask(QStringLiteral("subscriptionRequest"), "Subscription Request", question,
        [this, next](int answer) { this->answer(next.user, next.add, answer); });
}

void PresencePacketListener::ask(const QString& titleKey, const char* titleFallback, const QString& text,
                                 std::function<void(int)> answered)
{
    auto* dialog = new PXDialog(host_.dialogParent(), bundleText(titleKey, titleFallback), PXDialog::MESSAGE_QUESTION,
                                text, PXDialog::OPTION_YES_NO, false);
    const QPointer<PXDialog> guard(dialog);
    const std::weak_ptr<bool> alive = alive_;
    // The answer arrives after ask has returned, so everything it needs is captured, and both the
    // listener and the dialog are checked for being still there.
    new AnswerWatcher(dialog, [this, alive, guard, answered = std::move(answered)](int answer) {
        if (alive.expired())
            return;
        if (guard)
            DialogTracker::getInstance().removeDialog(guard);
        // A question closed as taken back is no longer the open one.
        if (!guard || open_ != guard.data())
            return;
        // Cleared before the callback, since that may call ask again for the add-contact offer and
        // set open_ to the new dialog.
        open_ = nullptr;
        answered(answer);
    });
    open_ = dialog;
    DialogTracker::getInstance().addDialog(dialog, true, true);
    // Modal over the manager window only, and shown without a loop of its
    // own: the next request's task runs beside it, never inside it.
    dialog->setWindowModality(Qt::WindowModal);
    dialog->show();
}

void PresencePacketListener::answer(const QString& user, bool add, int answer)
{
    askingSubscription_ = false;
    try {
        // Anything but Yes counts as No, closing the box included. The account is recorded before
        // the refusal is sent, so it stays declined even if sending throws.
        if (answer != PXDialog::BUTTON_YES) {
            KV_LOG_INFO(presenceLogger, "send an unsubscribe message");
            declined_.insert(user);
            session_.answerSubscription(user, false);
            finishQuestion();
            return;
        }
        session_.answerSubscription(user, true);
    } catch (const std::exception&) {
        // The answer could not be sent, so no offer follows, but the queue must still move on.
        finishQuestion();
        return;
    }
    host_.getContacts().getContactStatus(user)->setRemoved(false);
    if (!add) {
        finishQuestion();
        return;
    }
    const QString name = userPart(user);
    QString offer = bundleText(QStringLiteral("doAddContact"), "Do you want to add {0} to your contacts?");
    offer.replace(QLatin1String("{0}"), name);
    // asking_ is still set while the offer is open, so the next question waits for this callback.
    ask(QStringLiteral("addContactDialogTitle"), "Add Contact", offer, [this, name](int added) {
        if (added == PXDialog::BUTTON_YES)
            host_.openAddContactDialog(name);
        finishQuestion();
    });
}

// Each path through answer must end here once; otherwise asking_ would stay set and no further
// question would open.
void PresencePacketListener::finishQuestion()
{
    asking_.clear();
    askNext();
}

void PresencePacketListener::performPresenceTasks(ContactStatus& contact, XMPP::PresenceType type)
{
    if (isSelf(contact))
        return;
    // The notes go to a chat window only, before the resources change: the
    // first resource signs on, the last one signs off.
    auto* chat = dynamic_cast<ChatWindow*>(contact.getConversation());
    // No resource stored yet means this presence brings the first one. The cast gives null when
    // there is no conversation or it is of another kind; then no note is written.
    if (type == XMPP::PresenceType::Available && contact.size() == 0) {
        if (chat)
            chat->signedOn();
    } else if (type == XMPP::PresenceType::Unavailable && contact.size() <= 1 && contact.getHasSignedOn()) {
        if (chat)
            chat->signedOff();
        // Cleared even without a chat window, so a repeated Unavailable writes no second note.
        contact.setHasSignedOn(false);
    }
}

// ---- XMPPRosterListener ----

void XMPPRosterListener::presenceChanged(const QString& user)
{
    const QString bare = bareOf(user);
    const auto contact = host_.getContacts().getContactStatus(bare);
    const QString subscription = session_.getSubscription(bare);
    // A null string leaves the contact's stored subscription alone; an empty one that is not null
    // is copied.
    if (!subscription.isNull())
        contact->setSubscriptionStatus(subscription);
    if (ContactsPanel* panel = host_.getContactsPanel())
        panel->addContact(contact);
}

// ---- XMPPConnectionListener ----

void XMPPConnectionListener::connectionClosedOnError()
{
    // Checked first, because neither the server nor the internet connection is to blame here and
    // the texts below would mislead.
    if (session_.lostToASignInElsewhere()) {
        PXDialog::showMessageDialog(
            host_.dialogParent(), bundleText(QStringLiteral("confluo"), "Confluo"), PXDialog::MESSAGE_WARN,
            bundleText(QStringLiteral("connectionReplaced"),
                       "Your account signed in to Confluo from another place, so this session<br>has ended. All "
                       "open chat windows and/or open chat rooms will be closed.<br>All connected networks will be "
                       "disconnected."),
            PXDialog::OPTION_OK);
        connectionClosed();
        return;
    }
    // Asked once, so that the text and the kind of message agree: an error for server trouble, a
    // warning for a lost internet connection.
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
    // Does nothing when the user is not signed in; false leaves out the close warning.
    if (host_.getSignedIn())
        host_.close(false);
}

// ---- ConfluoListeners ----

ConfluoListeners::ConfluoListeners(XMPP& session, ConfluoHost& host)
    : session_(session), presence_(session, host), roster_(session, host), connection_(session, host)
{
    // The handlers capture this object, so it must stay at its address while attached, and the
    // session must outlive it.
    session.setPresenceHandler([this](const XMPP::Presence& p) { presence_.processPacket(p); });
    session.setSubscriptionRequestHandler([this](const QString& bare) { presence_.processSubscriptionRequest(bare); });
    session.setSubscriptionWithdrawnHandler(
        [this](const QString& bare) { presence_.processSubscriptionWithdrawn(bare); });
    session.setRosterPresenceHandler([this](const QString& user) { roster_.presenceChanged(user); });
    session.setConnectionLostHandler([this] { connection_.connectionClosedOnError(); });
}

ConfluoListeners::~ConfluoListeners()
{
    // Runs before the listeners are destroyed, so the session is left with no handler that points
    // to them.
    session_.setPresenceHandler({});
    session_.setSubscriptionRequestHandler({});
    session_.setSubscriptionWithdrawnHandler({});
    session_.setRosterPresenceHandler({});
    session_.setConnectionLostHandler({});
}

}  // namespace kv
