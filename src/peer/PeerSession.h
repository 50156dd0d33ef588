#pragma once

#include "peer/PeerMessage.h"
#include "peer/ReplyWaiter.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kv {

// The messaging session as the remote-network protocol sees it: sends messages
// to other users' programs, pairs replies with the requests that wait for them
// and hands incoming requests to the responder. Subclasses carry the messages
// (the instant-messaging connection, or a link inside this program for tests).
//
// Replies may arrive on another thread than the waiting one; while a request
// waits, incoming requests are still served (they arrive through `deliver`).
class PeerSession {
public:
    // Answers one incoming request; none sends no reply.
    using Responder = std::function<std::optional<PeerMessage>(const PeerMessage&)>;

    explicit PeerSession(std::unique_ptr<ReplyWaiter> waiter = std::make_unique<BlockingReplyWaiter>());
    virtual ~PeerSession();
    PeerSession(const PeerSession&) = delete;
    PeerSession& operator=(const PeerSession&) = delete;

    virtual bool isConnectedAndLoggedIn() const = 0;
    // The own account ("user@domain") and the resource (product code and version).
    virtual QString getUser() const = 0;
    virtual QString getResource() const = 0;
    // The account and resource as a sender address: "user@domain/resource".
    QString getAddress() const { return getUser() + QLatin1Char('/') + getResource(); }
    // Whether requests from this account ("user@domain") are served: only a
    // contact the user added. The messaging session answers from its roster.
    virtual bool isTrustedSender(const QString& /*bareId*/) const { return true; }
    // Whether the message can travel at all: a messaging server refuses a
    // stanza past its size limit and ends the sender's stream for it.
    virtual bool fits(const PeerMessage& /*message*/) const { return true; }

    // Sends without waiting for a reply.
    void send(PeerMessage message);
    // Sends and waits for the reply named `replyId` for at most `timeoutMs`;
    // none when none came in time (a silent peer is no error). A peer whose
    // wait the user cut short (see ServingReplyWaiter), or whose program has
    // gone, is not waited for again (its requests are sent and none is
    // returned at once) until any message of its comes in or it is available again.
    std::optional<PeerMessage> request(PeerMessage message, const QString& replyId, qint64 timeoutMs);

    // The program of `account` ("user@domain") has gone (the server says it
    // is unavailable): the requests that wait for it end at once, unanswered,
    // nothing is waited for from it until it is available again or heard
    // from, and the handler then runs on the UI thread. Callable from any thread.
    void peerGone(const QString& account);
    // The program of `account` is available (again): it is waited for once more.
    void peerAvailable(const QString& account);
    // What the program does when a peer's program has gone (ends its links).
    void setPeerGoneHandler(std::function<void(const QString& account)> handler)
    {
        peerGoneHandler_ = std::move(handler);
    }
    // Whether `account` is not waited for now.
    bool isSilent(const QString& account) const;

    // A message from a peer: a reply goes to the request that waits for it, and
    // only when it comes from that request's recipient, to this resource, with
    // the request's serial and reply id (anything else, a late reply too, is
    // dropped); a request from a trusted sender goes to the responder, whose
    // answer is sent back to the requester with the request's serial.
    void deliver(const PeerMessage& message);
    void setResponder(Responder responder) { responder_ = std::move(responder); }

    ReplyWaiter& waiter() { return *waiter_; }

protected:
    virtual void transmit(const PeerMessage& message) = 0;

private:
    struct Pending {
        QString replyId;
        QString recipient;  // the account asked, without resource
        std::optional<PeerMessage> reply;
        bool gone = false;  // the recipient's program went away meanwhile
    };
    std::unique_ptr<ReplyWaiter> waiter_;
    Responder responder_;
    QMap<quint64, Pending> pending_;  // guarded by waiter_->lock()
    quint64 nextSerial_ = 1;          // guarded by waiter_->lock()
    QSet<QString> silent_;            // accounts (lower case), guarded by waiter_->lock()
    std::function<void(const QString&)> peerGoneHandler_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kv
