#pragma once

#include "peer/PeerMessage.h"
#include "peer/ReplyWaiter.h"

#include <QMap>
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

    // Sends without waiting for a reply.
    void send(PeerMessage message);
    // Sends and waits for the reply named `replyId` for at most `timeoutMs`;
    // none when none came in time (a silent peer is no error).
    std::optional<PeerMessage> request(PeerMessage message, const QString& replyId, qint64 timeoutMs);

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
    };
    std::unique_ptr<ReplyWaiter> waiter_;
    Responder responder_;
    QMap<quint64, Pending> pending_;  // guarded by waiter_->lock()
    quint64 nextSerial_ = 1;          // guarded by waiter_->lock()
};

}  // namespace kv
