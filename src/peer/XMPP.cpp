/*
 * Runs the peer session over an XMPP server with the gloox library. Each Connection owns one
 * client and one library thread; other threads reach the client by posting tasks, and events
 * travel back through callbacks that mostly queue a call for the UI thread. Connecting, signing in
 * and creating an account run one at a time under operationLock_, while connection_, loggedIn_ and
 * user_ are guarded by lock_. A new connection is stored only once its stream is up, and a
 * connection is taken out under the lock but closed outside it, because closing can wait for the
 * library thread.
 */
#include "peer/XMPP.h"

#include "peer/PeerCodec.h"
#include "peer/ServingReplyWaiter.h"
#include "peer/XMPPException.h"
#include "peer/XMPPUser.h"
#include "util/ApplicationManager.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"
#include "util/UiThread.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gloox/client.h>
#include <gloox/connectionlistener.h>
#include <gloox/connectiontcpclient.h>
#include <gloox/loghandler.h>
#include <gloox/message.h>
#include <gloox/messagehandler.h>
#include <gloox/mucroom.h>
#include <gloox/mucroomhandler.h>
#include <gloox/presence.h>
#include <gloox/presencehandler.h>
#include <gloox/registration.h>
#include <gloox/registrationhandler.h>
#include <gloox/rosteritem.h>
#include <gloox/tag.h>
#include <gloox/rosterlistener.h>
#include <gloox/rostermanager.h>
#include <gloox/subscription.h>
#include <gloox/tlsdefault.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

namespace kv {

namespace {

auto logger = logging::getLogger("XMPP");
// A logger of its own, so that open can raise or reset the level of the protocol lines without
// touching the messages of this class.
auto protocolLogger = logging::getLogger("XMPP.protocol");

// Used when no authorities file is configured.
const QString kSystemAuthorities = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");

std::string utf8(const QString& s) { return s.toStdString(); }
QString qt(const std::string& s) { return QString::fromStdString(s); }

// A message stanza whose id the peer protocol names ("request:...").
class IdMessage : public gloox::Message {
public:
    IdMessage(const gloox::JID& to, const std::string& id, gloox::Message::MessageType type = gloox::Message::Normal,
              const std::string& body = std::string())
        : gloox::Message(type, to, body)
    {
        // Set from a subclass, as the base constructor called here takes only the type, the
        // recipient and the body.
        m_id = id;
    }
};

// The texts are what isTrustedSender compares with, so they must stay as they are. A request still
// pending in the other direction does not change the text: S10nToIn is "to". A contact who was
// asked and has not yet agreed falls to the default, "none".
QString subscriptionText(gloox::SubscriptionType type)
{
    switch (type) {
    case gloox::S10nTo:
    case gloox::S10nToIn:
        return QStringLiteral("to");
    case gloox::S10nFrom:
    case gloox::S10nFromOut:
        return QStringLiteral("from");
    case gloox::S10nBoth:
        return QStringLiteral("both");
    default:
        return QStringLiteral("none");
    }
}

// The text is also used as a key: XMPP::open compares the failure with the text for ConnTlsFailed
// to choose the certificate error code, so that sentence must not be shared with another error.
QString describe(gloox::ConnectionError error)
{
    switch (error) {
    case gloox::ConnAuthenticationFailed:
        return QStringLiteral("The server did not accept the user name or password.");
    case gloox::ConnTlsFailed:
        return QStringLiteral("The server's certificate could not be verified.");
    case gloox::ConnTlsNotAvailable:
        return QStringLiteral("The server does not offer an encrypted connection.");
    case gloox::ConnConnectionRefused:
        return QStringLiteral("The server refused the connection.");
    case gloox::ConnDnsError:
        return QStringLiteral("The server's name could not be resolved.");
    case gloox::ConnNoSupportedAuth:
        return QStringLiteral("The server offers no supported sign-in method.");
    case gloox::ConnStreamError:
    case gloox::ConnStreamVersionError:
    case gloox::ConnParseError:
        return QStringLiteral("The server sent an unexpected answer.");
    case gloox::ConnStreamClosed:
    case gloox::ConnIoError:
        return QStringLiteral("The connection to the server was closed.");
    default:
        return QStringLiteral("The connection to the server failed.");
    }
}

}  // namespace

namespace {

// One joined (or joining) room on the library thread: the library's room and
// the handler that reports it. The room goes first, as it leaves through the
// handler's client.
class RoomHandler : public gloox::MUCRoomHandler {
public:
    std::function<void(const XMPP::RoomPresence&)> onPresence;
    std::function<void(const XMPP::RoomMessage&)> onMessage;
    // The join's outcome, once: a null text when the room took the user.
    std::function<void(const QString& failure)> onJoined;
    // The bare room address in lower case, the same text that keys Connection::rooms; joinRoom
    // sets it before the room can report anything.
    QString room;

    void handleMUCParticipantPresence(gloox::MUCRoom*, const gloox::MUCRoomParticipant participant,
                                      const gloox::Presence& presence) override
    {
        XMPP::RoomPresence p;
        p.room = room;
        // The library may report a participant without a nick address, so the pointer is tested
        // before use.
        p.nick = participant.nick ? qt(participant.nick->resource()) : QString();
        p.available = presence.subtype() != gloox::Presence::Unavailable;
        p.self = (participant.flags & gloox::UserSelf) != 0;
        if (onPresence)
            onPresence(p);
        // The room confirms a join by sending the user's own presence back. It is reported through
        // onPresence first, so the presence is queued for the UI thread before joinRoom returns.
        if (p.self && p.available)
            finishJoin(QString());
    }
    void handleMUCMessage(gloox::MUCRoom*, const gloox::Message& msg, bool priv) override
    {
        // Private messages and those without a body, such as a change of subject, are not passed
        // on.
        if (priv || msg.body().empty() || !onMessage)
            return;
        XMPP::RoomMessage m;
        m.room = room;
        m.nick = qt(msg.from().resource());
        m.body = qt(msg.body());
        // A message with a delivery time stamp was sent earlier and is replayed by the room, so it
        // is marked as history.
        m.history = msg.when() != nullptr;
        onMessage(m);
    }
    bool handleMUCRoomCreation(gloox::MUCRoom* created) override
    {
        // A new room opens to everyone at once.
        created->acknowledgeInstantRoom();
        return true;
    }
    void handleMUCSubject(gloox::MUCRoom*, const std::string&, const std::string&) override {}
    void handleMUCInviteDecline(gloox::MUCRoom*, const gloox::JID&, const std::string&) override {}
    void handleMUCError(gloox::MUCRoom*, gloox::StanzaError error) override
    {
        switch (error) {
        case gloox::StanzaErrorConflict: finishJoin(QStringLiteral("The nickname is taken in this room.")); break;
        case gloox::StanzaErrorNotAuthorized:
        case gloox::StanzaErrorForbidden:
        case gloox::StanzaErrorRegistrationRequired: finishJoin(QStringLiteral("The room does not let you in.")); break;
        default: finishJoin(QStringLiteral("The room could not be joined.")); break;
        }
    }
    void handleMUCInfo(gloox::MUCRoom*, int, const std::string&, const gloox::DataForm*) override {}
    void handleMUCItems(gloox::MUCRoom*, const gloox::Disco::ItemList&) override {}

private:
    // The callback is moved out before it runs, so a later presence of the user or a later error
    // finds it empty and the join is reported once at most. For example, an error that comes after
    // a good join changes nothing.
    void finishJoin(const QString& failure)
    {
        if (auto done = std::exchange(onJoined, nullptr))
            done(failure);
    }
};

// Members are destroyed in reverse order of declaration, so room must stay declared after handler:
// the room holds a pointer to the handler and may still call it while it leaves.
struct RoomEntry {
    RoomHandler handler;
    std::unique_ptr<gloox::MUCRoom> room;
};

// A presence as the user announces it. The library's own presence always
// carries a priority; a priority of 0 or below is left out, so that the
// server applies its default.
gloox::Tag* presenceTag(gloox::Presence::PresenceType kind, int priority, const std::string& status)
{
    auto* tag = new gloox::Tag("presence");
    if (kind == gloox::Presence::Unavailable)
        tag->addAttribute("type", "unavailable");
    static const std::pair<gloox::Presence::PresenceType, const char*> shows[] = {
        {gloox::Presence::Chat, "chat"}, {gloox::Presence::Away, "away"}, {gloox::Presence::XA, "xa"},
        {gloox::Presence::DND, "dnd"}};
    for (const auto& [type, show] : shows) {
        if (type == kind)
            new gloox::Tag(tag, "show", show);
    }
    // Going offline carries no priority, whatever the caller passed.
    if (priority > 0 && kind != gloox::Presence::Unavailable)
        new gloox::Tag(tag, "priority", std::to_string(priority));
    if (!status.empty())
        new gloox::Tag(tag, "status", status);
    return tag;
}

// The library applies every contact-list push it is handed, whoever sent it.
// Only the user's own account and the server may change the contact list:
// a push from another account would make it a trusted peer.
class GuardedClient : public gloox::Client {
public:
    using gloox::Client::Client;

    // The check comes before the base class, since that is where the library would apply the
    // change to its contact list and tell the listeners.
    void handleTag(gloox::Tag* tag) override
    {
        if (tag && isForeignRosterPush(*tag)) {
            KV_LOG_WARN(logger, QStringLiteral("Ignored a contact-list change sent by ")
                                    + qt(tag->findAttribute("from")));
            return;
        }
        gloox::Client::handleTag(tag);
    }

private:
    // With the own account "ann@host", a push from "ann@host/desk", from "host" or without a
    // sender passes, while "bob@host" and "host/x" are foreign. Other stanzas than an iq with a
    // roster query are never held back here.
    bool isForeignRosterPush(const gloox::Tag& tag)
    {
        if (tag.name() != "iq" || !tag.hasChild("query", "xmlns", gloox::XMLNS_ROSTER))
            return false;
        const std::string& from = tag.findAttribute("from");
        if (from.empty())
            return false;
        const gloox::JID sender(from);
        const gloox::JID& self = jid();
        // Addresses are compared without regard to case, as the configured name may be written
        // differently from the one the server uses.
        const auto same = [](const std::string& a, const std::string& b) {
            return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
        };
        if (same(sender.bare(), self.bare()))
            return false;
        return !(sender.username().empty() && sender.resource().empty() && same(sender.server(), self.server()));
    }
};

}  // namespace

// One connection to the server with its client-library thread. Every call into
// the library happens on that thread; other threads hand it tasks.
class XMPP::Connection : public std::enable_shared_from_this<XMPP::Connection>,
                         public gloox::ConnectionListener,
                         public gloox::MessageHandler,
                         public gloox::RosterListener,
                         public gloox::PresenceHandler,
                         public gloox::RegistrationHandler,
                         public gloox::LogHandler {
public:
    // What one connection needs, fixed when it is made. The user and registerAccount together
    // choose among three kinds: signed in, registering an account, or connected with no account.
    struct Options {
        QString domain;
        int port = 5222;
        QString caFile;
        bool debug = false;
        QString user;  // none: a connection without sign-in
        QString password;
        QString resource;
        bool registerAccount = false;
        QString email;
        QString roomService;  // CONFLUO_GROUPCHAT_NAME: rooms live under it
    };
    // Starting goes once to Ready or Failed, and Ended follows when the library thread is done.
    // setPhase keeps to this order.
    enum class Phase { Starting, Ready, Failed, Ended };

    // Called on the library thread.
    std::function<void(const PeerMessage&)> onPeerMessage;
    // This callback and the others are assigned before open starts the thread and are left alone
    // afterwards, because the library thread reads them without a lock.
    std::function<void(const QString&)> onSubscriptionRequest;
    std::function<void(const QString&)> onSubscriptionWithdrawn;
    std::function<void(const XMPP::ChatMessage&)> onChatMessage;
    std::function<void(const XMPP::Presence&)> onPresence;
    std::function<void(const QString&)> onRosterPresence;
    // The signed-in stream broke (not a close asked for by the program);
    // onReplaced first when the server ended it for a sign-in of the same
    // account elsewhere.
    std::function<void()> onLost;
    std::function<void()> onReplaced;
    // An account's program of this product is available or not (bare address).
    std::function<void(const QString&, bool available)> onPeerPresence;

    explicit Connection(Options options) : options_(std::move(options))
    {
        // The pipe lets another thread interrupt the poll in run. When it cannot be made both ends
        // are -1, and run polls in short steps instead.
        if (pipe(wake_) != 0)
            wake_[0] = wake_[1] = -1;
    }

    ~Connection() override
    {
        // The library thread holds this object while it runs: when it goes,
        // the thread has ended or is ending (and may be the one running this).
        if (thread_.joinable()) {
            // A thread cannot join itself. This case arises when the last reference to the
            // connection is the one held by its own thread function.
            if (std::this_thread::get_id() == thread_.get_id())
                thread_.detach();
            else
                thread_.join();
        }
        for (int fd : wake_)
            if (fd >= 0)
                ::close(fd);
    }

    // Starts the library thread and waits until the stream is up (signed in, or
    // the account registered, when asked) or failed; the failure text, or a
    // null text. `reached` tells whether the server answered at all.
    QString open(qint64 timeoutMs, bool* reached)
    {
        // The thread function holds a shared pointer to the connection, so the object lives at
        // least as long as run. This needs the connection to be owned by a shared pointer already,
        // as XMPP::open does.
        thread_ = std::thread([self = shared_from_this()] { self->run(); });
        std::unique_lock<std::mutex> guard(stateMutex_);
        const bool done = stateChanged_.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                                 [this] { return phase_ != Phase::Starting; });
        if (reached)
            *reached = reached_;
        // The thread is still running at this point; the caller has to close the connection, which
        // XMPP::open does for each failure.
        if (!done)
            return QStringLiteral("The server did not answer in time.");
        // Read with stateMutex_ still held, the lock under which setPhase writes both the phase
        // and the text.
        return phase_ == Phase::Ready ? QString() : failure_;
    }

    // The only way for another thread to use the client. The task runs later on the library
    // thread, in the order posted, so it must own copies of what it needs. A task posted after the
    // last runTasks of the thread is not run.
    void post(std::function<void(gloox::Client&)> task)
    {
        {
            std::lock_guard<std::mutex> guard(tasksMutex_);
            tasks_.push_back(std::move(task));
        }
        wakeUp();
    }

    // Closes the stream, and from now on nothing is reported to the session.
    // Waits for the library thread to end; one that is still stuck in the
    // network (a server that takes no connection) is left to end on its own,
    // so closing never freezes the caller.
    void close()
    {
        // Set before the stream is closed: onDisconnect and the other callbacks test it, so an end
        // that the program asked for is not reported as a lost connection.
        abandoned_ = true;
        stop_ = true;
        // Nothing to wait for when the thread was not started or has been joined or detached
        // already; on the library thread itself, waiting would never end.
        if (!thread_.joinable() || std::this_thread::get_id() == thread_.get_id())
            return;
        // Even if the loop in run has seen stop_ by now, the runTasks after the loop still takes
        // this task, so the stream is closed in order.
        post([](gloox::Client& client) { client.disconnect(); });
        wakeUp();
        std::unique_lock<std::mutex> guard(stateMutex_);
        if (stateChanged_.wait_for(guard, std::chrono::seconds(3), [this] { return finished_; })) {
            guard.unlock();
            thread_.join();
        } else {
            // The detached thread keeps its own shared pointer, so the connection is freed when
            // run returns at last, not when the session drops its pointer.
            KV_LOG_WARN(logger, "The connection to the server does not close; it is left to end on its own");
            guard.unlock();
            thread_.detach();
        }
    }

    bool isOpen() const { return open_; }

    // A null text means that the account is not in the contact list; subscriptionText gives "none"
    // for one that is listed without a subscription, so the two can be told apart.
    QString subscriptionOf(const QString& bare) const
    {
        std::lock_guard<std::mutex> guard(rosterMutex_);
        return roster_.value(bare.toLower());
    }
    QStringList rosterList() const
    {
        std::lock_guard<std::mutex> guard(rosterMutex_);
        // The keys are bare addresses in lower case, in no particular order, since the copy is a
        // hash.
        return roster_.keys();
    }

private:
    void wakeUp()
    {
        // One byte is enough to end the poll, whatever it holds. run reads up to 64 at a time:
        // after 100 posts, 36 bytes remain and the next poll returns at once.
        if (wake_[1] >= 0) {
            const char c = 1;
            [[maybe_unused]] const ssize_t n = ::write(wake_[1], &c, 1);
        }
    }

    void setPhase(Phase phase, const QString& failure = QString())
    {
        std::lock_guard<std::mutex> guard(stateMutex_);
        // The first outcome stands. When a registration is refused and the stream then breaks, the
        // second Failed is ignored and the text of the refusal is kept.
        if (phase_ != Phase::Starting && phase != Phase::Ended)
            return;
        phase_ = phase;
        // Ended comes without a text, so an open that wakes only after the thread has finished
        // still returns the failure that came before.
        if (!failure.isNull())
            failure_ = failure;
        stateChanged_.notify_all();
    }

    void run()
    {
        // A registering connection has a user too, but that account does not exist yet, so it must
        // not try to sign in.
        const bool signIn = !options_.user.isEmpty() && !options_.registerAccount;
        if (signIn) {
            gloox::JID jid(utf8(options_.user + QLatin1Char('@') + options_.domain + QLatin1Char('/') + options_.resource));
            client_ = std::make_unique<GuardedClient>(jid, utf8(options_.password), options_.port);
        } else {
            // Without an address to sign in with, the client only opens the stream to the server.
            client_ = std::make_unique<GuardedClient>(utf8(options_.domain));
            client_->setPort(options_.port);
        }
        // A server without encryption is refused rather than used in clear text; describe has a
        // sentence for that case.
        client_->setTls(gloox::TLSRequired);
        client_->setCompression(false);
        // The library's own TLS object is made before the authorities can be
        // set on the client: this one checks against ours.
        const gloox::StringList authorities{utf8(options_.caFile.isEmpty() ? kSystemAuthorities : options_.caFile)};
        client_->setCACerts(authorities);
        // Made after the client, which it reports to, and owned by the client once
        // setEncryptionImpl has taken it.
        auto* tls = new gloox::TLSDefault(client_.get(), utf8(options_.domain));
        tls->init(gloox::EmptyString, gloox::EmptyString, authorities);
        tls->setCACerts(authorities);
        client_->setEncryptionImpl(tls);
        // The library reports at debug level only when asked, as handleLog gets each line it
        // produces.
        client_->logInstance().registerLogHandler(options_.debug ? gloox::LogLevelDebug : gloox::LogLevelWarning,
                                                  gloox::LogAreaAll, this);
        client_->registerConnectionListener(this);
        client_->registerMessageHandler(this);
        // The client keeps this object as a pattern to read incoming elements with. Without it,
        // findExtension in handleMessage would find no payload in a peer message.
        client_->registerStanzaExtension(new PlexavianPacketExtension());
        // Room invitations are read for their inviter (a room registers the
        // same extension when it is joined; the library keeps one of a kind).
        client_->registerStanzaExtension(new gloox::MUCRoom::MUCUser());
        if (signIn) {
            // With false the library does not use what handleSubscriptionRequest returns; the
            // answer is given later through ackSubscriptionRequest, once the user has decided.
            client_->rosterManager()->registerRosterListener(this, false);
            client_->registerPresenceHandler(this);
        }
        else
            client_->disableRoster();
        // The handler must be in place before the stream is up, because onConnect asks for the
        // registration fields at once.
        if (options_.registerAccount) {
            registration_ = std::make_unique<gloox::Registration>(client_.get());
            registration_->registerRegistrationHandler(this);
        }

        // With false, connect returns once the connection is started and the loop below drives it
        // through recv. abandoned_ is tested as well, since close may have been called while
        // connect was busy.
        if (!client_->connect(false) || abandoned_) {
            setPhase(Phase::Failed, describe(gloox::ConnConnectionRefused));
        } else {
            int fd = -1;
            // The socket is needed to sleep until data arrives. When it cannot be had, fd stays -1
            // and the loop polls in short steps.
            if (auto* tcp = dynamic_cast<gloox::ConnectionTCPClient*>(client_->connectionImpl()))
                fd = tcp->socket();
            while (!stop_) {
                runTasks();
                // Tested again after the tasks: one of them may have disconnected the client, and
                // onDisconnect then sets stop_. recv must not be called for that stream any more.
                if (stop_)
                    break;
                pollfd fds[2] = {{fd, POLLIN, 0}, {wake_[0], POLLIN, 0}};
                // With both descriptors the wait ends on data or on a posted task, and after 500
                // ms at the latest, so stop_ is noticed in any case. If one is missing, nothing
                // could end the wait early, so it lasts 5 ms.
                const int ready = ::poll(fds, 2, fd >= 0 && wake_[0] >= 0 ? 500 : 5);
                if (ready > 0 && (fds[1].revents & POLLIN)) {
                    char buffer[64];
                    // Empties the pipe so that the next poll can sleep again; the content does not
                    // matter.
                    [[maybe_unused]] const ssize_t n = ::read(wake_[0], buffer, sizeof buffer);
                }
                // Called after a time-out as well; 0 means that it takes what is there and does
                // not wait.
                if (client_->recv(0) != gloox::ConnNoError)
                    break;
            }
            // Runs what was posted since the last turn, above all the disconnect that close posts.
            runTasks();
            // The rooms leave through the client, so they go while it exists and before the stream
            // is closed, and on this thread, the only one that uses them.
            rooms.clear();
            // onDisconnect clears open_, so a stream that has ended already is not closed a second
            // time.
            if (open_)
                client_->disconnect();
        }
        open_ = false;
        setPhase(Phase::Ended);
        // Released here because it refers to the client and belongs to this thread.
        registration_.reset();
        {
            // Set under the mutex that close waits with; otherwise close could test the flag, miss
            // the notification and wait out its full time.
            std::lock_guard<std::mutex> guard(stateMutex_);
            finished_ = true;
            stateChanged_.notify_all();
        }
        // The client stays until the connection object goes: its roster copy
        // and log handler are ours to release.
        client_->removeConnectionListener(this);
        client_->removeMessageHandler(this);
        client_->removePresenceHandler(this);
        // After these removals the client, which lives on, no longer calls back into this object.
        client_->logInstance().removeLogHandler(this);
    }

    void runTasks()
    {
        // The queue is swapped out and run without the lock, so a task may post another without
        // blocking; the new one waits for the next turn.
        std::deque<std::function<void(gloox::Client&)>> tasks;
        {
            std::lock_guard<std::mutex> guard(tasksMutex_);
            tasks.swap(tasks_);
        }
        for (auto& task : tasks)
            task(*client_);
    }

    // Reads the item from the library again instead of working out what changed, so the added,
    // updated, subscribed and unsubscribed events can share it. An item the library no longer has
    // is taken out of the copy.
    void refreshRosterItem(const gloox::JID& jid)
    {
        gloox::RosterManager* roster = client_->rosterManager();
        gloox::RosterItem* item = roster ? roster->getRosterItem(jid.bareJID()) : nullptr;
        std::lock_guard<std::mutex> guard(rosterMutex_);
        const QString bare = qt(jid.bare()).toLower();
        if (item)
            roster_.insert(bare, subscriptionText(item->subscription()));
        else
            roster_.remove(bare);
    }

    // Expects the address in lower case, unlike subscriptionOf, which converts it. Any listed
    // contact counts, even with the subscription "none"; that is enough for chats, while peer
    // requests need what isTrustedSender asks for.
    bool inRoster(const QString& bare)
    {
        std::lock_guard<std::mutex> guard(rosterMutex_);
        return roster_.contains(bare);
    }

    // A room's messages are taken from rooms the user is in, or was invited
    // to by a contact (the invitation itself included: only a room that shows
    // its occupants' own addresses names the inviter so); any other room is a
    // stranger, as is an invitation a stranger has a room pass on.
    bool isKnownRoom(const QString& room, const gloox::Message& message)
    {
        if (rooms.count(room) || invitedRooms_.contains(room))
            return true;
        const auto* muc = message.findExtension<gloox::MUCRoom::MUCUser>(gloox::ExtMUCUser);
        // Only an invitation passed on by the room with the inviter's address counts; the address
        // is what is looked up in the contact list.
        if (!muc || muc->operation() != gloox::MUCRoom::OpInviteFrom || !muc->jid())
            return false;
        if (!inRoster(qt(gloox::JID(*muc->jid()).bare()).toLower()))
            return false;
        // Keeps the set bounded. After it is cleared, a room that was only invited to is unknown
        // again until the next invitation, while rooms the user has joined are found in rooms.
        if (invitedRooms_.size() >= 256)
            invitedRooms_.clear();
        invitedRooms_.insert(room);
        return true;
    }

    // An account that is neither the user's own nor in the contact list, nor
    // a room of the user's: its messages are dropped here, before they cost
    // the windows anything, and logged once per account (the set of those
    // logged is bounded).
    bool isStranger(const gloox::Message& message)
    {
        const gloox::JID& from = message.from();
        // An address without a user name is a server's, and its notices are let through.
        if (from.username().empty())
            return false;
        const QString bare = qt(from.bare()).toLower();
        if (bare == qt(client_->jid().bare()).toLower())
            return false;
        // The dot keeps other servers out: with the service "chat", "chat.host" is a room server
        // and "chatter.host" is not. Without a configured service no address is taken for a room.
        const bool room = !options_.roomService.isEmpty()
                          && qt(from.server()).startsWith(options_.roomService + QLatin1Char('.'), Qt::CaseInsensitive);
        // For a room address the contact list itself is not consulted, only the rules for rooms.
        if (room ? isKnownRoom(bare, message) : inRoster(bare))
            return false;
        if (!strangersLogged_.contains(bare)) {
            // After 256 accounts the set starts again, so an account may be logged once more; it
            // is dropped either way.
            if (strangersLogged_.size() >= 256)
                strangersLogged_.clear();
            strangersLogged_.insert(bare);
            KV_LOG_INFO(logger, QStringLiteral("Messages from ") + bare
                                    + QStringLiteral(", who is not in the contact list, are not shown"));
        }
        return true;
    }

    // ConnectionListener
    void onConnect() override
    {
        reached_ = true;
        // Set before the phase, so that a caller woken in open already sees the connection as
        // open.
        open_ = true;
        // For a new account, an open stream is only half the way: Ready follows in
        // handleRegistrationResult.
        if (options_.registerAccount)
            registration_->fetchRegistrationFields();
        else
            setPhase(Phase::Ready);
    }
    void onDisconnect(gloox::ConnectionError error) override
    {
        // Reads and clears in one step, so a second call for the same stream sees false and does
        // not report the loss again.
        const bool wasOpen = open_.exchange(false);
        {
            std::lock_guard<std::mutex> guard(stateMutex_);
            // Only a stream that was signed in counts as lost. One that breaks during opening is
            // reported to the caller of open as a failure text. The callbacks run here with
            // stateMutex_ held, so they may set flags or queue calls but must not open or close
            // this connection.
            if (wasOpen && phase_ == Phase::Ready && !abandoned_ && !options_.registerAccount && onLost) {
                // The account signed in from another place: the server ends this stream.
                if (error == gloox::ConnStreamError && client_->streamError() == gloox::StreamErrorConflict) {
                    KV_LOG_WARN(logger, QStringLiteral("The account ") + options_.user
                                            + QStringLiteral(" signed in from another place; this session has ended"));
                    if (onReplaced)
                        onReplaced();
                }
                // Comes after onReplaced, so that the handler of the loss can ask
                // lostToASignInElsewhere and get the right answer.
                onLost();
            }
        }
        // A refused connection or an unknown name means that no server was met; another error
        // implies one. open turns this into the error code.
        if (error != gloox::ConnConnectionRefused && error != gloox::ConnDnsError)
            reached_ = true;
        // After a refused certificate the library may give a different reason for the end, so the
        // flag decides which text is used.
        setPhase(Phase::Failed, certificateRefused_ ? describe(gloox::ConnTlsFailed) : describe(error));
        stop_ = true;
    }
    bool onTLSConnect(const gloox::CertInfo& info) override
    {
        reached_ = true;
        // CertOk is the only accepted status: a certificate with any problem bit set makes this
        // return false, and the library then ends the connection.
        if (info.status == gloox::CertOk)
            return true;
        certificateRefused_ = true;
        KV_LOG_WARN(logger, QStringLiteral("The server's certificate is not accepted (status %1, issuer %2)")
                                .arg(info.status)
                                .arg(qt(info.issuer)));
        return false;
    }

    // MessageHandler: the peer protocol's messages; chats come with the manager.
    void handleMessage(const gloox::Message& message, gloox::MessageSession*) override
    {
        const QString id = qt(message.id());
        // The prefix of the stanza id is what separates the two kinds of traffic, so a chat must
        // not be given an id that begins with "request:" or "response:".
        if (!id.startsWith(QLatin1String("request:")) && !id.startsWith(QLatin1String("response:"))) {
            handleChatMessage(message, id);
            return;
        }
        const auto* ext = message.findExtension<PlexavianPacketExtension>(PlexavianPacketExtension::EXTENSION_TYPE);
        const auto peer = PeerCodec::toMessage(id, qt(message.from().full()), qt(message.to().full()), ext);
        // No answer is sent for a payload that cannot be read; the requester's wait runs to its
        // time-out.
        if (!peer) {
            KV_LOG_WARN(logger, QStringLiteral("Dropped a malformed peer message ") + id + QStringLiteral(" from ")
                                    + qt(message.from().full()));
            return;
        }
        if (onPeerMessage && !abandoned_)
            onPeerMessage(*peer);
    }

    // Chat, headline and normal messages with a sender and a body; group-chat
    // and error messages are not the conversation windows'.
    void handleChatMessage(const gloox::Message& message, const QString& id)
    {
        XMPP::ChatMessage chat;
        switch (message.subtype()) {
        case gloox::Message::Chat:
            chat.type = XMPP::ChatMessage::Type::Chat;
            break;
        case gloox::Message::Headline:
            chat.type = XMPP::ChatMessage::Type::Headline;
            break;
        case gloox::Message::Normal:
            chat.type = XMPP::ChatMessage::Type::Normal;
            break;
        default:
            return;
        }
        // Chat-state notices, for example, come without a body and end here.
        if (!message.from() || message.body().empty())
            return;
        // Tested before anything is copied or queued, so a stranger's message does not reach the
        // UI thread.
        if (isStranger(message))
            return;
        chat.id = id;
        chat.from = qt(message.from().full());
        const std::string& subject = message.subject();
        // The subject stays null when there is none.
        if (!subject.empty())
            chat.subject = qt(subject);
        chat.body = qt(message.body());
        if (onChatMessage && !abandoned_)
            onChatMessage(chat);
    }

    // RosterListener: a copy of the contact list for other threads.
    void handleItemAdded(const gloox::JID& jid) override { refreshRosterItem(jid); }
    void handleItemSubscribed(const gloox::JID& jid) override { refreshRosterItem(jid); }
    // Takes the entry out directly: refreshRosterItem would still find the item and put it back.
    void handleItemRemoved(const gloox::JID& jid) override
    {
        // The library still holds the item while it tells of the removal.
        std::lock_guard<std::mutex> guard(rosterMutex_);
        roster_.remove(qt(jid.bare()).toLower());
    }
    void handleItemUpdated(const gloox::JID& jid) override { refreshRosterItem(jid); }
    void handleItemUnsubscribed(const gloox::JID& jid) override { refreshRosterItem(jid); }
    // The whole list came anew, so the copy is rebuilt under one lock and other threads see either
    // the old or the new list. Keys are in lower case, as the lookups expect.
    void handleRoster(const gloox::Roster& roster) override
    {
        std::lock_guard<std::mutex> guard(rosterMutex_);
        roster_.clear();
        for (const auto& entry : roster)
            roster_.insert(qt(entry.second->jidJID().bare()).toLower(), subscriptionText(entry.second->subscription()));
    }
    void handleRosterPresence(const gloox::RosterItem& item, const std::string& resource,
                              gloox::Presence::PresenceType, const std::string&) override
    {
        // Reports one program of a contact, such as "bob@host/desk", not the contact as a whole.
        if (onRosterPresence && !abandoned_)
            onRosterPresence(qt(item.jidJID().bare()) + QLatin1Char('/') + qt(resource));
    }

    // PresenceHandler: every available and unavailable presence, as it came.
    void handlePresence(const gloox::Presence& presence) override
    {
        // Another account's program of this product has gone: its link ends,
        // and what waits for it stops waiting now.
        const bool probeOrError = presence.subtype() == gloox::Presence::Probe
                                  || presence.subtype() == gloox::Presence::Error
                                  || presence.subtype() == gloox::Presence::Invalid;
        // The resource must be equal to ours, which holds the product and the version: with "P1"
        // as our own, "bob@host/P1" counts and "bob@host/P2" does not. The user's own account is
        // left out, since its other programs are no peers. This comes before the test of
        // onPresence, so that it works without a presence handler.
        if (onPeerPresence && !abandoned_ && !probeOrError && qt(presence.from().resource()) == options_.resource
            && qt(presence.from().bare()).compare(qt(client_->jid().bare()), Qt::CaseInsensitive) != 0)
            onPeerPresence(qt(presence.from().bare()), presence.subtype() != gloox::Presence::Unavailable);
        if (!onPresence || abandoned_)
            return;
        XMPP::Presence p;
        p.from = qt(presence.from().full());
        p.status = qt(presence.status());
        p.priority = presence.priority();
        switch (presence.subtype()) {
        case gloox::Presence::Available: p.mode = XMPP::PresenceMode::Available; break;
        case gloox::Presence::Chat: p.mode = XMPP::PresenceMode::Chat; break;
        case gloox::Presence::Away: p.mode = XMPP::PresenceMode::Away; break;
        case gloox::Presence::DND: p.mode = XMPP::PresenceMode::DoNotDisturb; break;
        case gloox::Presence::XA: p.mode = XMPP::PresenceMode::ExtendedAway; break;
        // For an account that went offline only the type is set; the mode keeps its default.
        case gloox::Presence::Unavailable: p.type = XMPP::PresenceType::Unavailable; break;
        default: return;  // probes and errors
        }
        onPresence(p);
    }
    void handleSelfPresence(const gloox::RosterItem&, const std::string&, gloox::Presence::PresenceType,
                            const std::string&) override
    {
    }
    bool handleSubscriptionRequest(const gloox::JID& jid, const std::string&) override
    {
        if (onSubscriptionRequest && !abandoned_)
            onSubscriptionRequest(qt(jid.bare()));
        return false;  // answered by the program (answerSubscription)
    }
    // An account that takes its request back (or stops seeing the user's status).
    bool handleUnsubscriptionRequest(const gloox::JID& jid, const std::string&) override
    {
        if (onSubscriptionWithdrawn && !abandoned_)
            onSubscriptionWithdrawn(qt(jid.bare()));
        return false;
    }
    void handleNonrosterPresence(const gloox::Presence&) override {}
    void handleRosterError(const gloox::IQ&) override { KV_LOG_WARN(logger, "The server refused a contact-list change"); }

    // RegistrationHandler. A server that offers both forms calls both
    // handlers for one answer: the account is submitted once.
    void handleRegistrationFields(const gloox::JID&, int fields, std::string) override
    {
        if (submitted_)
            return;
        // Set before the account is sent, so that a second call for the same answer does nothing.
        submitted_ = true;
        gloox::RegistrationFields values;
        values.username = utf8(options_.user);
        values.password = utf8(options_.password);
        values.email = utf8(options_.email);
        // The mask tells the library which values to send. The e-mail address goes along only when
        // the server asked for it.
        int wanted = gloox::Registration::FieldUsername | gloox::Registration::FieldPassword;
        if (fields & gloox::Registration::FieldEmail)
            wanted |= gloox::Registration::FieldEmail;
        registration_->createAccount(wanted, values);
    }
    void handleAlreadyRegistered(const gloox::JID&) override
    {
        // The server has been reached by now, so XMPP::open throws with code -1, which
        // createAccount reports as a name already taken.
        setPhase(Phase::Failed, QStringLiteral("The server refused the account."));
    }
    void handleRegistrationResult(const gloox::JID&, gloox::RegistrationResult result) override
    {
        if (result == gloox::RegistrationSuccess)
            setPhase(Phase::Ready);
        else
            setPhase(Phase::Failed, QStringLiteral("The server refused the account."));
    }
    void handleDataForm(const gloox::JID&, const gloox::DataForm&) override {}
    void handleOOB(const gloox::JID&, const gloox::OOB&) override
    {
        setPhase(Phase::Failed, QStringLiteral("The server registers accounts on its web site only."));
    }

    // LogHandler: the library's warnings, and the protocol itself when asked.
    void handleLog(gloox::LogLevel level, gloox::LogArea area, const std::string& message) override
    {
        // Masked before any branch is chosen, so each path below logs the masked text.
        const QString line = XMPP::maskSecrets(qt(message));
        // Protocol lines are recognised by their area before the level is looked at, so they
        // appear only with the debug option on.
        if (area == gloox::LogAreaXmlIncoming || area == gloox::LogAreaXmlOutgoing) {
            if (options_.debug)
                KV_LOG_DEBUG(protocolLogger, (area == gloox::LogAreaXmlIncoming ? "<- " : "-> ") + line);
        } else if (level >= gloox::LogLevelWarning) {
            KV_LOG_WARN(protocolLogger, line);
        } else if (options_.debug) {
            KV_LOG_DEBUG(protocolLogger, line);
        }
    }

    // Constant after construction, so both sides read it without a lock.
    const Options options_;
    std::unique_ptr<gloox::Client> client_;
    std::unique_ptr<gloox::Registration> registration_;
    std::thread thread_;
    int wake_[2] = {-1, -1};
    std::mutex tasksMutex_;
    std::deque<std::function<void(gloox::Client&)>> tasks_;
    // Ends the loop in run; set by close from outside and by onDisconnect on the library thread.
    std::atomic<bool> stop_{false};
    // Tells that the session has let go of this connection. It is separate from stop_, which is
    // also set when the stream breaks by itself and the loss still has to be reported.
    std::atomic<bool> abandoned_{false};
    bool finished_ = false;  // guarded by stateMutex_
    // Written on the library thread and read by isOpen from others, hence atomic.
    std::atomic<bool> open_{false};
    std::atomic<bool> reached_{false};
    bool certificateRefused_ = false;  // library thread only
    bool submitted_ = false;           // library thread only
    std::mutex stateMutex_;
    std::condition_variable stateChanged_;
    Phase phase_ = Phase::Starting;
    QString failure_;
    mutable std::mutex rosterMutex_;
    // A copy for other threads, which must not touch the library's own contact list. The library
    // thread writes it, under rosterMutex_.
    QHash<QString, QString> roster_;  // bare address (lower case) -> subscription
    QSet<QString> strangersLogged_;    // library thread only
    QSet<QString> invitedRooms_;       // rooms a contact invited the user to; library thread only

public:
    // The rooms by lower-case address; library thread only. Declared after
    // the client, so they go before it.
    std::map<QString, std::unique_ptr<RoomEntry>> rooms;
    std::function<void(const XMPP::RoomPresence&)> onRoomPresence;
    std::function<void(const XMPP::RoomMessage&)> onRoomMessage;
};

XMPP::XMPP(std::unique_ptr<ReplyWaiter> waiter)
    : PeerSession(waiter ? std::move(waiter) : std::make_unique<ServingReplyWaiter>()), alive_(std::make_shared<int>(0))
{
    // The resource names the product and version, so peers running the same program can recognise
    // each other by it, as handlePresence does. It is also stored in the shared settings.
    resource_ = ApplicationManager::getProduct() + ApplicationManager::getVersion();
    ConfluoResources::getInstance().add(ConfluoResources::CONFLUO_RESOURCE, resource_);
}

XMPP::~XMPP()
{
    // Goes first: calls still queued for the UI thread, and callbacks from the library thread,
    // test it and then leave this object alone.
    alive_.reset();
    std::shared_ptr<Connection> connection;
    {
        QMutexLocker guard(&lock_);
        connection.swap(connection_);
    }
    // The library thread holds the connection too: without closing it, it
    // would stay signed in after the session is gone, and meet the server's
    // end of the stream while the process exits.
    if (connection)
        connection->close();
}

XMPP& XMPP::instance()
{
    // Made at the first call and not deleted, so its destructor does not run while the process
    // exits; a caller that wants the stream closed must call disconnect.
    static XMPP* session = new XMPP();
    return *session;
}

// Letters and digits of any script and the underscore are allowed. The reserved words are looked
// for anywhere in the name and without regard to case, so "Badminton" is refused because it
// contains "admin". An empty name passes here.
bool XMPP::isValidName(const QString& name)
{
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return false;
    }
    const QString lower = name.toLower();
    return !lower.contains(QLatin1String("admin")) && !lower.contains(QLatin1String("local"));
}

// Turns the program's scale into the protocol's, whose highest value is 127: 128 becomes 127, 5
// stays 5, and 0 or -5 become 0, which presenceTag leaves out. 129 throws.
int XMPP::protocolPriority(int priority)
{
    if (priority > 128)
        throw std::invalid_argument("Priority value " + std::to_string(priority)
                                    + " is not valid. Valid range is -128 through 128.");
    if (priority <= 0)
        return 0;
    return qMin(priority, 127);
}

QString XMPP::maskSecrets(const QString& xml)
{
    // SASL exchanges (PLAIN carries the password itself), registration and
    // password-change forms.
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral("(<auth\\b[^>]*>)([^<]+)(</auth>)")),
        QRegularExpression(QStringLiteral("(<response\\b[^>]*>)([^<]+)(</response>)")),
        QRegularExpression(QStringLiteral("(<password\\b[^>]*>)([^<]+)(</password>)")),
        QRegularExpression(QStringLiteral("(<field\\b[^>]*var=['\"]password['\"][^>]*>\\s*<value>)([^<]+)(</value>)")),
    };
    // The first and third groups keep the tags around the value, and the value becomes five
    // asterisks whatever its length: a password element with "abc" keeps its tags and shows
    // "*****". An element without content does not match and stays as it is.
    QString masked = xml;
    for (const QRegularExpression& pattern : patterns)
        masked.replace(pattern, QStringLiteral("\\1*****\\3"));
    return masked;
}

template <class... Args>
auto XMPP::postingTo(std::function<void(Args...)> XMPP::*handler)
{
    // The returned callback runs on the library thread and only queues a copy of its arguments.
    // The handler is looked up through the member pointer when the queued call runs, so one that
    // is set or replaced after the connection was opened is used from then on, and handlers are
    // read on the UI thread only.
    std::weak_ptr<int> alive = alive_;
    return [this, alive, handler](Args... args) {
        UiThread::post([this, alive, handler, args...] {
            if (!alive.expired() && this->*handler)
                (this->*handler)(args...);
        });
    };
}

// Opens one of three kinds of connection. signIn signs the user in; without it, an email that is
// not null registers the account, and a null email gives a connection with no account. It returns
// with the new connection stored or throws and leaves the stored one in place; setting loggedIn_
// and user_ is left to login.
void XMPP::open(bool signIn, const QString& user, const QString& password, const QString& email)
{
    ConfluoResources& r = ConfluoResources::getInstance();
    Connection::Options options;
    options.domain = r.get(ConfluoResources::CONFLUO_DOMAIN);
    options.port = r.getInt(ConfluoResources::CONFLUO_PORT);
    options.caFile = r.get(ConfluoResources::CONFLUO_CA_FILE);
    options.debug = r.getBoolean(ConfluoResources::CONFLUO_DEBUG);
    // The protocol lines are logged at debug level, below the configured
    // default: the switch is what makes them appear (off: the default again).
    protocolLogger->setLevel(options.debug ? log4cxx::Level::getDebug() : log4cxx::LevelPtr());
    options.resource = resource_;
    // The user is passed on only for signing in or registering, as an empty user is what makes the
    // connection do neither.
    options.user = signIn || !email.isNull() ? user : QString();
    options.password = password;
    options.registerAccount = !signIn && !email.isNull();
    options.email = email;
    options.roomService = r.get(ConfluoResources::CONFLUO_GROUPCHAT_NAME);
    // Said before connecting: the library would only report an untrusted server.
    if (!options.caFile.isEmpty() && !QFileInfo(options.caFile).isFile())
        throw XMPPException(QStringLiteral("CONFLUO_CA_FILE names no file: ") + options.caFile);
    qint64 timeout = r.getLong(ConfluoResources::CONFLUO_CONNECT_TIMEOUT);
    // A time-out of zero or less in the settings counts as not set and becomes 15 seconds.
    if (timeout <= 0)
        timeout = 15000;

    auto connection = std::make_shared<Connection>(options);
    std::weak_ptr<int> alive = alive_;
    // Runs on the library thread and goes to receive directly, which decides whether the message
    // can be handled at once or has to go to the UI thread.
    connection->onPeerMessage = [this, alive](const PeerMessage& message) {
        if (!alive.expired())
            receive(message);
    };
    // The same queue as the peer messages, so the order of arrival holds.
    connection->onChatMessage = postingTo(&XMPP::chatHandler_);
    connection->onSubscriptionRequest = postingTo(&XMPP::subscriptionHandler_);
    connection->onSubscriptionWithdrawn = postingTo(&XMPP::withdrawnHandler_);
    connection->onPresence = postingTo(&XMPP::presenceHandler_);
    connection->onRosterPresence = postingTo(&XMPP::rosterPresenceHandler_);
    connection->onRoomPresence = postingTo(&XMPP::roomPresenceHandler_);
    connection->onRoomMessage = postingTo(&XMPP::roomMessageHandler_);
    // Cleared for the new connection, so a replacement of the previous session is not mistaken for
    // one of this session.
    replacedElsewhere_ = false;
    connection->onReplaced = [this, alive] {
        if (!alive.expired())
            replacedElsewhere_ = true;
    };
    connection->onLost = postingTo(&XMPP::connectionLostHandler_);
    // Not queued for the UI thread: a request may be waiting there, and peerGone has to end that
    // wait now. Both calls may come from any thread.
    connection->onPeerPresence = [this, alive](const QString& account, bool available) {
        if (alive.expired())
            return;
        if (available)
            peerAvailable(account);
        else
            peerGone(account);
    };
    bool reached = false;
    const QString failure = connection->open(timeout, &reached);
    if (!failure.isNull()) {
        // Also stops a thread that is still trying after the time-out, so a late success cannot
        // leave a second sign-in behind.
        connection->close();
        const bool certificate = failure == describe(gloox::ConnTlsFailed);
        // Three codes for the callers: a refused certificate has its own, -1 means that the server
        // was met but the request failed, and 0 that it was not met. createAccount depends on the
        // difference.
        throw XMPPException(failure, certificate ? XMPP_ERROR_CERTIFICATE : reached ? -1 : 0);
    }
    std::shared_ptr<Connection> replaced;
    {
        QMutexLocker guard(&lock_);
        replaced = std::exchange(connection_, connection);
    }
    // A lost connection it replaces is closed outside the lock.
    if (replaced)
        replaced->close();
}

// Clears the connection, the sign-in state and the user in one step under the lock, so no other
// thread sees a user without a connection. The caller gets the connection, which may be null, and
// has to close it after the lock is released.
std::shared_ptr<XMPP::Connection> XMPP::takeConnection()
{
    QMutexLocker guard(&lock_);
    std::shared_ptr<Connection> connection;
    connection.swap(connection_);
    loggedIn_ = false;
    user_.clear();
    return connection;
}

void XMPP::connect()
{
    QMutexLocker operation(&operationLock_);
    // A second call keeps the open connection, whether it is signed in or not.
    if (isConnected()) {
        KV_LOG_INFO(logger, "Already connected to server ... ");
        return;
    }
    try {
        open(false, QString(), QString(), QString());
    } catch (const XMPPException& e) {
        KV_LOG_INFO(logger, QStringLiteral("Problem connecting to  server ... ") + e.getMessage());
        // Callers of connect see only two kinds of failure: a refused certificate, or code 0 for
        // the rest.
        throw XMPPException(e.getMessage(), e.getCode() == XMPP_ERROR_CERTIFICATE ? e.getCode() : 0);
    }
    KV_LOG_INFO(logger, "Connected to server ...");
}

void XMPP::login(const QString& user, const QString& password)
{
    // Accepts a full address as well: "ann@host" signs in as "ann" at the configured domain.
    const QString name = user.section(QLatin1Char('@'), 0, 0);
    const QString detail = QStringLiteral("name='") + name + QStringLiteral("' resource='") + resource_
                           + QLatin1Char('\'');
    QMutexLocker operation(&operationLock_);
    if (isConnectedAndLoggedIn()) {
        KV_LOG_INFO(logger, "Already logged into server ...");
        return;
    }
    // The library signs in while it opens the stream: a connection opened
    // without sign-in, or one that was lost, gives way to a new one.
    if (std::shared_ptr<Connection> old = takeConnection())
        old->close();
    KV_LOG_INFO(logger, QStringLiteral("Attempting to login to server ... ") + detail);
    try {
        open(true, name, password, QString());
    } catch (const XMPPException& e) {
        KV_LOG_INFO(logger, QStringLiteral("Problem logging into to server ... ") + detail + QLatin1Char(' ')
                                + e.getMessage());
        throw XMPPException(e.getMessage(), e.getCode() == XMPP_ERROR_CERTIFICATE ? e.getCode() : 0);
    }
    {
        // open has stored the connection already, but until this block has run the session does
        // not count as signed in, so transmit and the contact-list queries treat it as offline.
        // Both values change under one lock.
        QMutexLocker guard(&lock_);
        loggedIn_ = true;
        user_ = getJID(name, false);
    }
    KV_LOG_INFO(logger, "Logged into server ...");
}

// Registers on a connection of its own, then signs in once with the new account as a trial, and
// ends disconnected in either case. A failed trial is only logged, as the account exists by then.
// The caller has to call login to use the account.
void XMPP::createAccount(const QString& user, const QString& password, const QString& email)
{
    const QString detail = QStringLiteral("name='") + user + QStringLiteral("' resource='") + resource_
                           + QLatin1Char('\'');
    QMutexLocker operation(&operationLock_);
    if (std::shared_ptr<Connection> old = takeConnection())
        old->close();
    KV_LOG_INFO(logger, QStringLiteral("Attempting to create an account for ") + user);
    try {
        // A null email would make open connect without registering, so it is replaced by one that
        // is not null.
        open(false, user, password, email.isNull() ? QStringLiteral("") : email);
    } catch (const XMPPException& e) {
        if (e.getCode() == 0 || e.getCode() == XMPP_ERROR_CERTIFICATE) {
            // The server was not reached or not trusted: that failure is the caller's to see.
            KV_LOG_INFO(logger, QStringLiteral("Problem connecting to  server ... ") + e.getMessage());
            throw XMPPException(e.getMessage(), e.getCode());
        }
        KV_LOG_ERROR(logger, QStringLiteral("problem creating account for ") + user + QStringLiteral(": ")
                                 + e.getMessage());
        throw XMPPException(QStringLiteral("Username already taken"), XMPP_ERROR_USER_EXISTS);
    }
    KV_LOG_INFO(logger, QStringLiteral("Successfully created an account for ") + user);
    // The registering stream is not signed in, so the trial below needs a new connection.
    if (std::shared_ptr<Connection> registration = takeConnection())
        registration->close();
    KV_LOG_INFO(logger, QStringLiteral("Attempting to login to account ") + detail);
    try {
        open(true, user, password, QString());
    } catch (const XMPPException& e) {
        KV_LOG_ERROR(logger, QStringLiteral("problem logging into server ") + detail + QStringLiteral(": ")
                                 + e.getMessage());
    }
    // disconnect takes lock_ and not operationLock_, so it can be called while this method still
    // holds the latter.
    disconnect();
}

// Does nothing when there is no connection and returns true in either case.
bool XMPP::disconnect()
{
    if (isConnected())
        KV_LOG_INFO(logger, "Disconnecting from server ...");
    // Closed outside the lock: the library thread ends before this returns.
    if (std::shared_ptr<Connection> connection = takeConnection())
        connection->close();
    return true;
}

bool XMPP::isConnected() const
{
    QMutexLocker guard(&lock_);
    return connection_ && connection_->isOpen();
}

bool XMPP::isLoggedIn() const
{
    QMutexLocker guard(&lock_);
    return loggedIn_;
}

bool XMPP::isConnectedAndLoggedIn() const
{
    // isConnected takes lock_ a second time on the same thread, so lock_ has to be a recursive
    // mutex. Holding it over both tests keeps the answer consistent.
    QMutexLocker guard(&lock_);
    return isConnected() && loggedIn_;
}

// Returns a shared pointer, so the connection stays valid for the caller even if another thread
// disconnects right after. It is null when not signed in, for callers that then do nothing or
// return false.
std::shared_ptr<XMPP::Connection> XMPP::signedInConnection() const
{
    QMutexLocker guard(&lock_);
    return isConnectedAndLoggedIn() ? connection_ : nullptr;
}

// For actions whose caller must learn that nothing was sent, such as changes to the contact list.
std::shared_ptr<XMPP::Connection> XMPP::requireSignedInConnection() const
{
    std::shared_ptr<Connection> connection = signedInConnection();
    if (!connection)
        throw XMPPException(QStringLiteral("Not Connected to server"), XMPP_ERROR_NOT_CONNECTED);
    return connection;
}

// With the domain "host" and the resource "P1", "ann" gives "ann@host" or "ann@host/P1". The name
// is used as given, so it must not contain a domain already.
QString XMPP::getJID(const QString& name, bool resource) const
{
    QString jid = name + QLatin1Char('@') + ConfluoResources::getInstance().get(ConfluoResources::CONFLUO_DOMAIN);
    if (resource)
        jid += QLatin1Char('/') + resource_;
    return jid;
}

// Built from the configured user name, not from the account signed in now; getUser gives that one.
QString XMPP::getJID() const
{
    return getJID(ConfluoResources::getInstance().get(ConfluoResources::CONFLUO_USERNAME), true);
}

// Empty text when nobody is signed in, as takeConnection clears it.
QString XMPP::getUser() const
{
    QMutexLocker guard(&lock_);
    return user_;
}

QString XMPP::getResource() const { return resource_; }

// A name without a domain is completed with the configured one. Lower case makes the result match
// the keys of the contact-list copy.
QString XMPP::bareAddress(const QString& user) const
{
    const QString bare = XMPPUser::bare(user);
    return (bare.contains(QLatin1Char('@')) ? bare : getJID(bare, false)).toLower();
}

void XMPP::sendMyPresence(std::optional<PresenceType> type, const QString& status, int priority,
                          std::optional<PresenceMode> mode)
{
    // A missing type is treated like a missing connection: the call is logged and nothing is sent.
    const std::shared_ptr<Connection> connection = type ? signedInConnection() : nullptr;
    if (!connection) {
        auto name = [](auto value) { return value ? QString::number(int(*value)) : QStringLiteral("null"); };
        KV_LOG_INFO(logger, QStringLiteral("Unable to send presence type=") + name(type) + QStringLiteral(" status=")
                                + (status.isNull() ? QStringLiteral("null") : status) + QStringLiteral(" priority=")
                                + QString::number(priority) + QStringLiteral(" mode=") + name(mode));
        return;
    }
    // Throws for a priority above 128 before anything is queued. When not signed in the method has
    // returned by now, so the priority is not checked then.
    const int sent = protocolPriority(priority);
    gloox::Presence::PresenceType kind = gloox::Presence::Available;
    // Unavailable comes first, so a mode passed along with it is ignored.
    if (*type == PresenceType::Unavailable) {
        kind = gloox::Presence::Unavailable;
    } else if (*type != PresenceType::Available) {
        static const gloox::Subscription::S10nType kinds[] = {gloox::Subscription::Subscribe,
                                                              gloox::Subscription::Subscribed,
                                                              gloox::Subscription::Unsubscribe,
                                                              gloox::Subscription::Unsubscribed};
        // The index is the distance from Subscribe, so the table must list the kinds in the order
        // of the PresenceType values from Subscribe on.
        const auto s10n = kinds[int(*type) - int(PresenceType::Subscribe)];
        connection->post([s10n](gloox::Client& client) { client.send(gloox::Subscription(s10n, gloox::JID())); });
        return;
    } else if (mode) {
        static const gloox::Presence::PresenceType modes[] = {gloox::Presence::Available, gloox::Presence::Chat,
                                                              gloox::Presence::Away, gloox::Presence::XA,
                                                              gloox::Presence::DND};
        // The table is indexed by the value of the mode, so a change in the order of PresenceMode
        // needs the same change here.
        kind = modes[int(*mode)];
    }
    // Converted before posting, so the task owns its text and does not depend on the caller's.
    const std::string text = utf8(status);
    connection->post([kind, sent, text](gloox::Client& client) { client.send(presenceTag(kind, sent, text)); });
}

// Sends the request alone, without a nickname or group; addEntry also puts the contact into the
// list. Throws when not signed in.
void XMPP::subscribeToPresence(const QString& user)
{
    const std::shared_ptr<Connection> connection = requireSignedInConnection();
    const gloox::JID jid(utf8(bareAddress(user)));
    connection->post([jid](gloox::Client& client) { client.send(gloox::Subscription(gloox::Subscription::Subscribe, jid)); });
}

void XMPP::addEntry(const QString& user, const QString& nickname, const QString& group)
{
    const std::shared_ptr<Connection> connection = requireSignedInConnection();
    const gloox::JID jid(utf8(bareAddress(user)));
    const std::string nick = utf8(nickname);
    const gloox::StringList groups{utf8(group)};
    // The call returns once the task is queued. The server's answer comes later through the roster
    // callbacks of the connection, so getSubscription may not know the contact yet.
    connection->post([jid, nick, groups](gloox::Client& client) {
        if (client.rosterManager())
            client.rosterManager()->subscribe(jid, nick, groups);
    });
    KV_LOG_INFO(logger, QStringLiteral("Successfully added entry to the roster - ") + user);
}

void XMPP::removeEntry(const QString& user)
{
    const std::shared_ptr<Connection> connection = requireSignedInConnection();
    const gloox::JID jid(utf8(bareAddress(user)));
    // Whether the contact exists is tested on the library thread, where the library's own list can
    // be read; removing an unknown contact sends nothing.
    connection->post([jid](gloox::Client& client) {
        if (client.rosterManager() && client.rosterManager()->getRosterItem(jid))
            client.rosterManager()->remove(jid);
    });
    KV_LOG_INFO(logger, QStringLiteral("Successfully removed entry from the roster - ") + user);
}

// Gives the answer that handleSubscriptionRequest left open. Unlike the contact-list changes it
// does not throw when the session is offline; the call then has no effect.
void XMPP::answerSubscription(const QString& user, bool allow)
{
    const std::shared_ptr<Connection> connection = signedInConnection();
    if (!connection)
        return;
    const gloox::JID jid(utf8(bareAddress(user)));
    connection->post([jid, allow](gloox::Client& client) {
        if (client.rosterManager())
            client.rosterManager()->ackSubscriptionRequest(jid, allow);
    });
}

// Like the other handlers here, this one is read on the UI thread and without a lock, so it should
// be set there too.
void XMPP::setSubscriptionRequestHandler(std::function<void(const QString&)> handler)
{
    subscriptionHandler_ = std::move(handler);
}

void XMPP::setSubscriptionWithdrawnHandler(std::function<void(const QString&)> handler)
{
    withdrawnHandler_ = std::move(handler);
}

void XMPP::setPresenceHandler(std::function<void(const Presence&)> handler) { presenceHandler_ = std::move(handler); }

void XMPP::setRosterPresenceHandler(std::function<void(const QString&)> handler)
{
    rosterPresenceHandler_ = std::move(handler);
}

void XMPP::setConnectionLostHandler(std::function<void()> handler) { connectionLostHandler_ = std::move(handler); }

// True from the moment the server ended the stream for another sign-in until open starts the next
// connection.
bool XMPP::lostToASignInElsewhere() const { return replacedElsewhere_; }

// A contact with the subscription "none" is contained as well; only a null text means that it is
// not listed.
bool XMPP::rosterContains(const QString& user) const { return !getSubscription(user).isNull(); }

// Takes the list's own mutex inside lock_. The library thread holds that mutex only while it
// touches the copy and does not ask for lock_ meanwhile, so the two cannot block each other. The
// result is null while not signed in.
QString XMPP::getSubscription(const QString& user) const
{
    QMutexLocker guard(&lock_);
    if (!connection_ || !loggedIn_)
        return {};
    return connection_->subscriptionOf(bareAddress(user));
}

QStringList XMPP::getRosterList() const
{
    QMutexLocker guard(&lock_);
    if (!connection_ || !loggedIn_)
        return {};
    return connection_->rosterList();
}

bool XMPP::isTrustedSender(const QString& bareId) const
{
    // Having approved a contact's status request ("from") is not enough: the
    // user must have added the contact.
    const QString subscription = getSubscription(bareId);
    // "to" and "both" mean that the user sees the contact's status. "from", "none" and the null
    // text of an unknown account or an offline session all give false.
    return subscription == QLatin1String("to") || subscription == QLatin1String("both");
}

namespace {
// Measures the payload element as it is written out, with its escapes, so text with many special
// characters counts for more than its length. The message stanza around it is not included.
qsizetype payloadBytes(const PlexavianPacketExtension& payload)
{
    const std::unique_ptr<gloox::Tag> tag(payload.tag());
    return tag ? qsizetype(tag->xml().size()) : 0;
}
}  // namespace

// Tells about the size only: a message that cannot be turned into a payload gives true here, and
// transmit then refuses it with its own warning.
bool XMPP::fits(const PeerMessage& message) const
{
    const auto payload = PeerCodec::toExtension(message);
    return !payload || payloadBytes(*payload) <= MAX_PAYLOAD_BYTES;
}

void XMPP::transmit(const PeerMessage& message)
{
    const std::shared_ptr<Connection> connection = signedInConnection();
    if (!connection) {
        KV_LOG_DEBUG(logger, QStringLiteral("Not signed in; not sent: ") + message.id);
        return;
    }
    // A recipient given as a plain name belongs to the configured domain.
    const QString to = message.to.contains(QLatin1Char('@')) ? message.to : getJID(message.to, false);
    const gloox::JID jid(utf8(to));
    const std::string id = utf8(message.id);
    // Built on the calling thread, so a value that cannot be written is found before anything is
    // queued.
    auto payload = PeerCodec::toExtension(message);
    if (!payload) {
        KV_LOG_WARN(logger, QStringLiteral("Not sent, a value cannot be written: ") + message.id);
        return;
    }
    // Past the server's limit the server would end this session: never sent.
    if (const qsizetype bytes = payloadBytes(*payload); bytes > MAX_PAYLOAD_BYTES) {
        KV_LOG_ERROR(logger, QStringLiteral("Not sent, ") + QString::number(bytes)
                                 + QStringLiteral(" bytes are more than the server takes: ") + message.id);
        return;
    }
    // Shared, because the task is kept in a std::function and must be copyable; copying the task
    // then copies a pointer and not the payload.
    auto extension = std::make_shared<PlexavianPacketExtension>(std::move(*payload));
    connection->post([jid, id, extension](gloox::Client& client) {
        IdMessage stanza(jid, id);
        // The stanza takes over the extension added to it and deletes it, so it gets a copy of its
        // own.
        stanza.addExtension(new PlexavianPacketExtension(*extension));
        client.send(stanza);
    });
}

void XMPP::setChatMessageHandler(std::function<void(const ChatMessage&)> handler) { chatHandler_ = std::move(handler); }

bool XMPP::sendChat(const QString& to, const QString& body, const QString& packetId)
{
    return sendMessage(ChatMessage::Type::Chat, to, body, packetId);
}

// Returns false when not signed in. True means that the message was queued for the library thread,
// not that it has arrived.
bool XMPP::sendMessage(ChatMessage::Type type, const QString& to, const QString& body, const QString& packetId)
{
    const std::shared_ptr<Connection> connection = signedInConnection();
    if (!connection) {
        KV_LOG_INFO(logger, QStringLiteral("Not signed in; chat not sent to ") + to);
        return false;
    }
    const QString address = to.contains(QLatin1Char('@')) ? to : getJID(to, false);
    const gloox::JID jid(utf8(address));
    // The id also steers the receiving side: handleMessage there treats "request:" and "response:"
    // ids as peer messages, so packetId must not begin with either.
    const std::string id = utf8(packetId.isEmpty() ? QStringLiteral("nl:chat") : packetId);
    const std::string text = utf8(body);
    const gloox::Message::MessageType subtype = type == ChatMessage::Type::Chat       ? gloox::Message::Chat
                                              : type == ChatMessage::Type::Headline ? gloox::Message::Headline
                                                                                    : gloox::Message::Normal;
    connection->post([jid, id, text, subtype](gloox::Client& client) {
        IdMessage stanza(jid, id, subtype, text);
        client.send(stanza);
    });
    return true;
}

void XMPP::receive(const PeerMessage& message)
{
    // Replies go straight to the waiting request (possibly on the UI thread,
    // which waits serving its events); everything else is served on the UI
    // thread in order of arrival.
    if (message.isReply()) {
        // Were a reply queued for the UI thread, a request that blocks that thread could not get
        // it before its time-out.
        deliver(message);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    // The message is copied into the call, as the caller's reference ends with this method.
    // deliver then runs the responder on the UI thread.
    UiThread::post([this, alive, message] {
        if (!alive.expired())
            deliver(message);
    });
}

}  // namespace kv

namespace kv {

QString XMPP::roomAddress(const QString& room) const
{
    if (room.contains(QLatin1Char('@')))
        return room.toLower();
    ConfluoResources& r = ConfluoResources::getInstance();
    return (room + QLatin1Char('@') + r.get(ConfluoResources::CONFLUO_GROUPCHAT_NAME) + QLatin1Char('.')
            + r.get(ConfluoResources::CONFLUO_DOMAIN))
        .toLower();
}

// Blocks the caller until the room has answered or the time is up, and throws on failure. It must
// not be called on the library thread: the task it waits for runs there.
void XMPP::joinRoom(const QString& room, const QString& nick, qint64 timeoutMs)
{
    const std::shared_ptr<Connection> connection = signedInConnection();
    if (!connection)
        throw XMPPException(QStringLiteral("Not connected to the server."), XMPP_ERROR_NOT_CONNECTED);
    const gloox::JID jid(utf8(roomAddress(room) + QLatin1Char('/') + nick));
    // An address that the library cannot parse, or an empty nickname, is refused before anything
    // is sent.
    if (!jid || jid.resource().empty())
        throw XMPPException(QStringLiteral("The room could not be joined."));
    // Zero or less selects 4 seconds.
    const qint64 timeout = timeoutMs > 0 ? timeoutMs : 4000;

    // Shared between this call and the callback, so an answer that arrives after the time-out
    // still finds a valid object to write to.
    struct Outcome {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
        QString failure;
    };
    auto outcome = std::make_shared<Outcome>();
    const QString key = qt(jid.bare());
    // A plain pointer is enough, since the tasks and room callbacks run on the library thread,
    // which holds the connection. A shared pointer stored in the handler would make the connection
    // keep itself alive.
    Connection* c = connection.get();
    connection->post([c, jid, key, outcome](gloox::Client& client) {
        auto entry = std::make_unique<RoomEntry>();
        entry->handler.room = key;
        // Passes on to the callback of the connection, which open has set to queue the event for
        // the UI thread.
        entry->handler.onPresence = [c](const RoomPresence& p) {
            if (c->onRoomPresence)
                c->onRoomPresence(p);
        };
        entry->handler.onMessage = [c](const RoomMessage& m) {
            if (c->onRoomMessage)
                c->onRoomMessage(m);
        };
        entry->handler.onJoined = [outcome](const QString& failure) {
            std::lock_guard<std::mutex> guard(outcome->mutex);
            outcome->done = true;
            outcome->failure = failure;
            outcome->changed.notify_all();
        };
        // The room keeps the address of the handler inside the entry. The entry is therefore made
        // on the heap, and only the pointer to it is moved into the map.
        entry->room = std::make_unique<gloox::MUCRoom>(&client, jid, &entry->handler);
        // A room joined again starts anew: the old one leaves first.
        c->rooms.erase(key);
        RoomEntry* joining = entry.get();
        // Filed before join is called, so that the room counts as known to isKnownRoom from its
        // first message on.
        c->rooms[key] = std::move(entry);
        joining->room->join();
    });
    std::unique_lock<std::mutex> guard(outcome->mutex);
    // The flag is tested under the mutex, so an answer that came before the wait began is not
    // missed.
    const bool answered = outcome->changed.wait_for(guard, std::chrono::milliseconds(timeout), [&] { return outcome->done; });
    const QString failure = answered ? outcome->failure : QStringLiteral("The room did not answer in time.");
    // Released first, so that a late answer on the library thread is not held up while the room is
    // being left.
    guard.unlock();
    if (failure.isNull()) {
        KV_LOG_INFO(logger, QStringLiteral("Joined the room ") + key);
        return;
    }
    // Takes the entry out again after a refusal or a time-out; without it, a late answer would
    // leave the user in a room that the caller takes for not joined.
    leaveRoom(key);
    throw XMPPException(failure);
}

// Destroying the entry is what leaves the room. It needs a connection but no sign-in, and a room
// that is not in the map is ignored, so it may be called twice.
void XMPP::leaveRoom(const QString& room)
{
    std::shared_ptr<Connection> connection;
    {
        QMutexLocker guard(&lock_);
        connection = connection_;
    }
    if (!connection)
        return;
    const QString key = roomAddress(room);
    Connection* c = connection.get();
    connection->post([c, key](gloox::Client&) { c->rooms.erase(key); });
}

// True means that the text was queued. Whether the room is joined is known only on the library
// thread; if it is not, the text is dropped there.
bool XMPP::sendRoomMessage(const QString& room, const QString& body)
{
    const std::shared_ptr<Connection> connection = signedInConnection();
    if (!connection)
        return false;
    const QString key = roomAddress(room);
    Connection* c = connection.get();
    const std::string text = utf8(body);
    connection->post([c, key, text](gloox::Client&) {
        // Looked up when the task runs and not before, as the room may have been left or joined
        // anew since the call.
        const auto it = c->rooms.find(key);
        if (it != c->rooms.end())
            it->second->room->send(text);
    });
    return true;
}

void XMPP::setRoomPresenceHandler(std::function<void(const RoomPresence&)> handler)
{
    roomPresenceHandler_ = std::move(handler);
}

void XMPP::setRoomMessageHandler(std::function<void(const RoomMessage&)> handler)
{
    roomMessageHandler_ = std::move(handler);
}

}  // namespace kv
