#pragma once

#include "peer/PeerSession.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

namespace kv {

// The program's messaging session over XMPP: connects to the sharing server
// (CONFLUO_DOMAIN, CONFLUO_PORT) with TLS required and the server's certificate
// checked against CONFLUO_CA_FILE (the system's authorities when empty), signs
// in, registers accounts, keeps a copy of the contact list, and carries the
// peer protocol's messages.
//
// Threads: the client library runs on a thread of its own, and every call into
// it is made there. Of what arrives, a peer reply goes straight to the request
// that waits for it; every other peer message is handed to the UI thread in
// order of arrival (UiThread::post), where `deliver` serves it. When the
// server says another account's program of this product is unavailable, what
// waits for that program ends at once (PeerSession::peerGone). The blocking
// operations (connect, login, createAccount) wait for the server up to
// CONFLUO_CONNECT_TIMEOUT; call them from a worker where a window must not wait.
//
// Passwords appear in no log line and in no failure text; the protocol log
// (CONFLUO_DEBUG) masks SASL and registration secrets.
class XMPP : public PeerSession {
public:
    static constexpr int XMPP_ERROR_NOT_CONNECTED = 600;
    static constexpr int XMPP_ERROR_USER_EXISTS = 601;
    static constexpr int XMPP_ERROR_USER_DOES_NOT_EXIST = 602;
    // The server's certificate is not signed by a trusted authority.
    static constexpr int XMPP_ERROR_CERTIFICATE = 603;

    enum class PresenceType { Available, Unavailable, Subscribe, Subscribed, Unsubscribe, Unsubscribed };
    enum class PresenceMode { Available, Chat, Away, ExtendedAway, DoNotDisturb };
    // An available or unavailable presence as it arrived.
    struct Presence {
        QString from;  // the sender's full address
        PresenceType type = PresenceType::Available;
        std::optional<PresenceMode> mode;  // none for unavailable
        QString status;
        int priority = 0;
    };

    // Stores the resource (CONFLUO_RESOURCE: product code and version). The
    // program has one session (instance()); tests make more. Without a waiter,
    // requests wait with a ServingReplyWaiter.
    explicit XMPP(std::unique_ptr<ReplyWaiter> waiter = nullptr);
    ~XMPP() override;

    static XMPP& instance();
    // Letters, digits (any script) and "_" only, and neither "admin" nor
    // "local" in any letter case.
    static bool isValidName(const QString& name);
    // The priority as it goes out: none (0) for 0 and below, the protocol's
    // maximum 127 for 128. Throws std::invalid_argument above 128.
    static int protocolPriority(int priority);
    // A protocol log line with SASL data and registration passwords masked.
    static QString maskSecrets(const QString& xml);

    // Opens a connection without signing in. Throws XMPPException.
    void connect();
    // Signs in as `user` (the name before "@"). Throws XMPPException.
    void login(const QString& user, const QString& password);
    // Registers an account in-band, signs in once to check it and disconnects.
    // Throws XMPPException 601 when the server refuses the account.
    void createAccount(const QString& user, const QString& password, const QString& email);
    // Closes the connection; always true.
    bool disconnect();

    bool isConnected() const;
    bool isLoggedIn() const;
    bool isConnectedAndLoggedIn() const override;

    // name@CONFLUO_DOMAIN, with "/" and the resource when `resource`.
    QString getJID(const QString& name, bool resource) const;
    // The signed-in user's full address, from CONFLUO_USERNAME.
    QString getJID() const;
    QString getUser() const override;
    QString getResource() const override;

    void sendMyPresence(std::optional<PresenceType> type, const QString& status, int priority,
                        std::optional<PresenceMode> mode);
    void sendMyPresence(std::optional<PresenceType> type, const QString& status)
    {
        sendMyPresence(type, status, -1, std::nullopt);
    }
    // Asks `user` (an address, or a name under the domain) for status
    // notification. Throws XMPPException 600 when not signed in.
    void subscribeToPresence(const QString& user);
    // Adds `user` to the contact list and asks for status notification.
    void addEntry(const QString& user, const QString& nickname, const QString& group);
    void removeEntry(const QString& user);
    // Answers a contact's request for status notification.
    void answerSubscription(const QString& user, bool allow);
    // Called on the UI thread for every request for status notification.
    void setSubscriptionRequestHandler(std::function<void(const QString& bareAddress)> handler);
    // Called on the UI thread, in order with the requests, when an account
    // sends unsubscribe: a request it made is taken back.
    void setSubscriptionWithdrawnHandler(std::function<void(const QString& bareAddress)> handler);
    // Called on the UI thread, in order of arrival with the peer messages and
    // requests: every available and unavailable presence of a signed-in
    // session; a contact-list member's presence change (its full address),
    // after the contact list has taken it; the signed-in connection's loss
    // (not a close the program asked for).
    void setPresenceHandler(std::function<void(const Presence&)> handler);
    void setRosterPresenceHandler(std::function<void(const QString& fullAddress)> handler);
    void setConnectionLostHandler(std::function<void()> handler);
    // Whether the last loss was the server's ending this session because the
    // same account signed in from another place.
    bool lostToASignInElsewhere() const;

    // A chat, headline or normal message with a body, as the conversation
    // windows take it; `from` is the sender's full address.
    struct ChatMessage {
        enum class Type { Chat, Headline, Normal };
        Type type = Type::Chat;
        QString id;
        QString from;
        QString subject;  // null when the message has none
        QString body;
    };
    // Called on the UI thread for every such message, in order of arrival
    // (after the peer messages that came before it), from the server, a room,
    // the user's own account or a contact in the contact list: a stranger's
    // messages are dropped on arrival.
    void setChatMessageHandler(std::function<void(const ChatMessage& message)> handler);
    // Sends a chat message to `to` (an address, or a name under the domain)
    // with the packet id "nl:chat" unless one is given. False, nothing sent,
    // when not signed in.
    bool sendChat(const QString& to, const QString& body, const QString& packetId = QString());
    // The same for any of the three types (the program sends chats; headlines
    // come from the server or other clients).
    bool sendMessage(ChatMessage::Type type, const QString& to, const QString& body, const QString& packetId);

    // Group chat. A room is named by its address, or by a name under
    // CONFLUO_GROUPCHAT_NAME.CONFLUO_DOMAIN.
    struct RoomPresence {
        QString room;  // the room's address
        QString nick;
        bool available = true;
        bool self = false;  // the user's own presence in the room
    };
    struct RoomMessage {
        QString room;
        QString nick;  // the sender's nickname (the user's own for the echo)
        QString body;
        bool history = false;  // sent before the user joined
    };
    QString roomAddress(const QString& room) const;
    // Enters the room as `nick` and waits, up to `timeoutMs`, for the room to
    // take the user; call it from a worker where a window must not wait.
    // Throws XMPPException when not signed in, refused (no such room service,
    // the nickname taken) or unanswered.
    void joinRoom(const QString& room, const QString& nick, qint64 timeoutMs = 4000);
    void leaveRoom(const QString& room);
    // False, nothing sent, when not signed in.
    bool sendRoomMessage(const QString& room, const QString& body);
    // Called on the UI thread, in order of arrival with the other messages:
    // every participant's presence in a joined room (the user's own last on
    // joining), and every room message with a body.
    void setRoomPresenceHandler(std::function<void(const RoomPresence&)> handler);
    void setRoomMessageHandler(std::function<void(const RoomMessage&)> handler);

    bool rosterContains(const QString& user) const;
    // The contact's subscription, "none", "to", "from" or "both"; null when
    // not in the contact list.
    QString getSubscription(const QString& user) const;
    QStringList getRosterList() const;
    // A contact the user added and sees (subscription "to" or "both").
    bool isTrustedSender(const QString& bareId) const override;

    // The address as the contact list keys it: a bare name gets the domain.
    QString bareAddress(const QString& user) const;

protected:
    void transmit(const PeerMessage& message) override;

public:
    // The largest payload sent: the servers' default stanza limit is 256 KiB,
    // the message around the payload included.
    static constexpr qsizetype MAX_PAYLOAD_BYTES = 224 * 1024;
    bool fits(const PeerMessage& message) const override;

protected:

private:
    class Connection;
    // Opens a connection and waits for the server; on success it becomes the
    // session's. Throws XMPPException (code 0: the server was not reached).
    void open(bool signIn, const QString& user, const QString& password, const QString& email);
    // The connection, no longer the session's; the session is signed out.
    std::shared_ptr<Connection> takeConnection();
    // The connection while it is open and signed in, else null.
    std::shared_ptr<Connection> signedInConnection() const;
    // The same, or throws XMPPException (XMPP_ERROR_NOT_CONNECTED).
    std::shared_ptr<Connection> requireSignedInConnection() const;
    void receive(const PeerMessage& message);
    // A callback for the library thread that posts each call to the UI thread,
    // where the handler then set runs if the session still lives.
    template <class... Args>
    auto postingTo(std::function<void(Args...)> XMPP::*handler);

    // Serialises connecting, signing in and registering, which wait for the
    // server; lock_ guards the state and is never held while waiting, so the
    // UI thread and the library thread read it at once.
    QMutex operationLock_;
    mutable QRecursiveMutex lock_;
    std::shared_ptr<Connection> connection_;  // guarded by lock_
    bool loggedIn_ = false;                    // guarded by lock_
    QString user_;                             // the signed-in bare address, guarded by lock_
    QString resource_;
    std::function<void(const QString&)> subscriptionHandler_;
    std::function<void(const QString&)> withdrawnHandler_;
    std::function<void(const ChatMessage&)> chatHandler_;
    std::function<void(const Presence&)> presenceHandler_;
    std::function<void(const QString&)> rosterPresenceHandler_;
    std::function<void()> connectionLostHandler_;
    std::atomic<bool> replacedElsewhere_{false};
    std::function<void(const RoomPresence&)> roomPresenceHandler_;
    std::function<void(const RoomMessage&)> roomMessageHandler_;
    std::shared_ptr<int> alive_;
};

}  // namespace kv
