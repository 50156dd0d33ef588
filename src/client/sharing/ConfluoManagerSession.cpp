// The manager's side of the user's session: signing in and out, the status
// and the away timer, the contacts, and the sign-in at start-up.
#include "client/sharing/ChatRoomManager.h"
#include "client/sharing/ConfluoManager.h"

#include "client/topology/NetworkWindows.h"
#include "network/Network.h"
#include "network/link/Confluo.h"
#include "client/sharing/ContactsPanel.h"
#include "client/sharing/DialogTracker.h"
#include "client/widgets/PXDialog.h"
#include "client/sharing/SignInDialog.h"
#include "network/link/PeerLink.h"
#include "network/port/NodeInterface.h"
#include "peer/XMPP.h"
#include "peer/XMPPException.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"
#include "util/Resources.h"
#include "util/Scheduler.h"

#include <QApplication>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

namespace kv {

namespace {

const log4cxx::LoggerPtr& logger()
{
    static const log4cxx::LoggerPtr log = logging::getLogger("ConfluoManager");
    return log;
}

QString text(const char* key)
{
    return ConfluoResources::getInstance().get(QLatin1String(key));
}

// Window work handed to the UI thread from any thread, in order.
void postToWindow(std::function<void()> fn)
{
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

QString bareOf(const QString& address)
{
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    return slash < 0 ? address : address.left(slash);
}

}  // namespace

void ConfluoManager::unlinkRemoteConnectors()
{
    NetworkWindows* frame = NetworkWindows::existing();
    if (!frame)
        return;
    for (Network* network : frame->getDisplayedNetworks()) {
        auto* confluo = dynamic_cast<Confluo*>(network->getConfluo());
        // A connector linked inside this program has a local counterpart and stays.
        if (confluo && !confluo->getRemoteConfluo() && confluo->isConnected())
            confluo->getFacade().disconnectFromNetwork(*confluo);
    }
}

void ConfluoManager::signIn()
{
    if (signingIn_ || signedIn_)
        return;
    ConfluoResources& settings = ConfluoResources::getInstance();
    const QString user = settings.get(ConfluoResources::CONFLUO_USERNAME);
    const QString password = settings.rememberedPassword();
    // The manager lives for the run; the worker reaches the window only through the UI thread.
    SignInDialog::open(this, user, password, [this](const QString& id, const QString& pw) { signIn(id, pw); });
}

void ConfluoManager::signIn(const QString& id, const QString& password)
{
    auto alive = alive_;
    postToWindow([this, alive] {
        if (!*alive)
            return;
        signingIn_ = true;
        setCursor(Qt::WaitCursor);
    });
    QString failure;
    try {
        XMPP& s = session();
        if (!s.isConnected())
            s.connect();
        // The login waits for the server too, so it stays off the UI thread;
        // the session's time-out ends every wait.
        s.login(id, password);
    } catch (const XMPPException& e) {
        failure = e.getMessage();
        // What to do about an untrusted server goes under its cause.
        if (e.getCode() == XMPP::XMPP_ERROR_CERTIFICATE)
            failure += QStringLiteral("<br>") + text("unableToSignInCertificate");
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    postToWindow([this, alive, id, password, failure] {
        if (!*alive)
            return;
        signingIn_ = false;
        if (failure.isNull())
            loginSucceeded(id, password);
        else
            signInFailed(failure);
    });
}

void ConfluoManager::signInFailed(const QString& why)
{
    KV_LOG_WARN(logger(), QStringLiteral("Unable to login to XMPP server. ") + why);
    unsetCursor();
    PXDialog::showMessageDialog(this, text("signIn"), PXDialog::MESSAGE_ERROR, signInFailureText(why));
}

QString ConfluoManager::signInFailureText(const QString& cause)
{
    // The cause under the sentence, then which server was tried: the built-in
    // name is a placeholder that a school's confluo.properties replaces, and
    // this is where a user learns it.
    const ConfluoResources& settings = ConfluoResources::getInstance();
    return text("unableToSignIn") + QStringLiteral("<br>") + (cause.isEmpty() ? QString() : cause + QStringLiteral("<br>"))
        + text("unableToSignInServer")
              .replace(QStringLiteral("{0}"), settings.get(ConfluoResources::CONFLUO_DOMAIN))
              .replace(QStringLiteral("{1}"), settings.get(ConfluoResources::CONFLUO_PORT));
}

void ConfluoManager::loginSucceeded(const QString& id, const QString& password)
{
    ConfluoResources& settings = ConfluoResources::getInstance();
    const bool persist = settings.getBoolean(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO);
    settings.add(ConfluoResources::CONFLUO_USERNAME, id, persist);
    settings.setRememberedPassword(password, persist);
    // Each contact of another product is warned of once per sign-in, and an
    // account refused in the last one may ask again.
    mismatchWarned_.clear();
    if (listeners_)
        listeners_->presence().signedIn();
    setTitle();
    const QString me = session().getJID();
    const qsizetype at = me.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        const qsizetype slash = me.indexOf(QLatin1Char('/'));
        const QString resource = slash < 0 ? QStringLiteral("NA") : me.mid(slash + 1);
        getContactStatus(bareOf(me))->addResource(resource, 1, XMPP::PresenceMode::Available,
                                                  QStringLiteral("Available"));
    }
    setStatus(&StatusFactory::getStatus(XMPP::PresenceMode::Available));
    panel_->reloadContacts();
    setMenusEnabled(true);
    unsetCursor();
    signedIn_ = true;
}

void ConfluoManager::signOut()
{
    auto alive = alive_;
    postToWindow([this, alive] {
        if (*alive)
            signOutNow();
    });
}

void ConfluoManager::signOutNow()
{
    signedIn_ = false;
    setStatus(&StatusFactory::getStatus(std::nullopt));
    session().disconnect();
    setMenusEnabled(false);
    contacts_.clear();
    panel_->clearContacts();
}

bool ConfluoManager::setStatus(const Status* status)
{
    if (!status)
        return false;
    if (status->getMode() == XMPP::PresenceMode::Available)
        awayTimer_->restart();
    else
        awayTimer_->stop();
    const bool offline = !status->getMode().has_value();
    XMPP& s = session();
    if (s.isLoggedIn()) {
        // Offline is an unavailable presence: an available one named "Offline"
        // would show the user online to every contact.
        if (offline)
            s.sendMyPresence(XMPP::PresenceType::Unavailable, status->getTitle());
        else
            s.sendMyPresence(XMPP::PresenceType::Available, status->getTitle(), -1, status->getMode());
    }
    currentStatus_ = status;
    showStatus(*status);
    // Offline closes the feature's dialogs (sign-in, add-contact, the questions)
    // and ends the links to contacts' networks.
    if (offline) {
        if (chatRooms_)
            chatRooms_->leaveAll();
        DialogTracker::getInstance().kill();
        unlinkRemoteConnectors();
    }
    presenceModeIcon(status->getMode());
    return true;
}

void ConfluoManager::awayTimerFired()
{
    idleAway_ = true;
    setStatus(&StatusFactory::getStatus(XMPP::PresenceMode::Away));
    awayTimer_->stop();
}

bool ConfluoManager::addContact(const QString& id, const QString& nickname, const QString& group)
{
    try {
        session().addEntry(id, nickname, group);
        return true;
    } catch (const XMPPException& e) {
        KV_LOG_ERROR(logger(), e.getMessage());
        return false;
    }
}

bool ConfluoManager::removeContact(const std::shared_ptr<ContactStatus>& contact)
{
    if (!contact)
        return false;
    KV_LOG_INFO(logger(), contact->toString());
    try {
        // The removed contact no longer sees the user's status: "unsubscribed"
        // (a "subscribed" would grant it again), sent before the entry goes.
        const QString subscription = contact->getSubscriptionStatus();
        if (subscription == QLatin1String("both") || subscription == QLatin1String("from"))
            session().answerSubscription(contact->getUser(), false);
        session().removeEntry(contact->getUser());
    } catch (const XMPPException& e) {
        KV_LOG_ERROR(logger(), e.getMessage());
        return false;
    }
    contact->setRemoved(true);
    panel_->removeContact(contact, text("contactsGroup"));
    contacts_.remove(contact->getUser());
    return true;
}

bool ConfluoManager::subscribeToContact(const std::shared_ptr<ContactStatus>& contact)
{
    try {
        session().subscribeToPresence(contact->getUser());
        return true;
    } catch (const XMPPException& e) {
        KV_LOG_ERROR(logger(), e.getMessage());
        return false;
    }
}

bool ConfluoManager::contactAlreadyAdded(const QString& id)
{
    std::shared_ptr<ContactStatus> contact = getContactStatus(id);
    return session().rosterContains(id) && panel_->isInTree(contact.get());
}

QHash<QString, ConfluoContacts::ContactPtr> ConfluoManager::getContactStatusMap() const
{
    QHash<QString, ConfluoContacts::ContactPtr> all = contacts_.getContactStatusMap();
    all.remove(bareOf(getMyName()));
    return all;
}

QHash<QString, ConfluoContacts::ContactPtr> ConfluoManager::getOnlineContactStatusMap() const
{
    QHash<QString, ConfluoContacts::ContactPtr> online = contacts_.getOnlineContactStatusMap();
    online.remove(bareOf(getMyName()));
    // Only contacts on the list are offered for a link.
    for (auto it = online.begin(); it != online.end();)
        it = session().rosterContains(it.key()) ? std::next(it) : online.erase(it);
    return online;
}

QString ConfluoManager::getMyName() const
{
    return session().getJID();
}

bool ConfluoManager::probeInternet()
{
    QString probe = ConfluoResources::getInstance().get(QStringLiteral("CONFLUO_INTERNET_PROBE"));
    const qsizetype colon = probe.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const QByteArray host = probe.left(colon).toUtf8();
    const QByteArray port = probe.mid(colon + 1).toUtf8();
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found)
        return false;
    bool reached = false;
    for (addrinfo* a = found; a && !reached; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            reached = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof error;
            reached = ::poll(&p, 1, 3000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0
                && error == 0;
        }
        ::close(fd);
    }
    freeaddrinfo(found);
    return reached;
}

bool ConfluoManager::autoSignInAtStartup()
{
    ConfluoResources& settings = ConfluoResources::getInstance();
    const QString user = settings.get(ConfluoResources::CONFLUO_USERNAME).trimmed();
    if (!autoSignIn_ || !settings.getBoolean(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO) || user.isEmpty())
        return false;
    const QString password = settings.rememberedPassword();
    if (password.isEmpty())
        return false;
    if (autoSignInThread_.joinable())
        return false;
    // The same path as the dialog's worker, so the window never waits.
    autoSignInThread_ = std::thread([this, user, password] { signIn(user, password); });
    return true;
}

}  // namespace kv
