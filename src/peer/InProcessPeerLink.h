#pragma once

#include "peer/PeerSession.h"

#include <QStringList>

#include <optional>

namespace kv {

// One side of two programs joined inside this process: what it sends is
// delivered to the other side at once, on the calling thread, so a request's
// reply is there before the send returns. For tests and the headless runner,
// which link two networks without a messaging server.
class InProcessPeerSession : public PeerSession {
public:
    InProcessPeerSession(const QString& user, const QString& resource, std::unique_ptr<ReplyWaiter> waiter);

    bool isConnectedAndLoggedIn() const override { return signedIn_ && peer_; }
    QString getUser() const override { return user_; }
    QString getResource() const override { return resource_; }

    void setPeer(InProcessPeerSession* peer) { peer_ = peer; }
    void setSignedIn(bool on) { signedIn_ = on; }
    // Product code and version, as another edition's program would send them.
    void setResource(const QString& resource) { resource_ = resource; }
    // A side that does not answer takes no request in (a peer gone silent).
    void setAnswering(bool on) { answering_ = on; }
    // The accounts whose requests this side serves; none serves everyone.
    void setContacts(std::optional<QStringList> contacts) { contacts_ = std::move(contacts); }
    // As a server's stanza limit: a message whose network text is longer does not fit.
    void setLargestNetwork(qsizetype characters) { largestNetwork_ = characters; }
    bool fits(const PeerMessage& message) const override
    {
        return message.field(QStringLiteral("network")).size() <= largestNetwork_;
    }
    bool isTrustedSender(const QString& bareId) const override { return !contacts_ || contacts_->contains(bareId); }
    bool isAnswering() const { return answering_; }
    // The ids of every message this side sent, in order.
    const QStringList& sentIds() const { return sent_; }
    int countSent(const QString& id) const { return int(sent_.count(id)); }
    void clearSent() { sent_.clear(); }

protected:
    void transmit(const PeerMessage& message) override;

private:
    qsizetype largestNetwork_ = std::numeric_limits<qsizetype>::max();
    QString user_;
    QString resource_;
    InProcessPeerSession* peer_ = nullptr;
    bool signedIn_ = true;
    bool answering_ = true;
    std::optional<QStringList> contacts_;
    QStringList sent_;
};

// Two sides joined to each other.
class InProcessPeerLink {
public:
    InProcessPeerLink(const QString& userA, const QString& userB, const QString& resource,
                      std::unique_ptr<ReplyWaiter> waiterA, std::unique_ptr<ReplyWaiter> waiterB);
    InProcessPeerSession& a() { return a_; }
    InProcessPeerSession& b() { return b_; }

private:
    InProcessPeerSession a_;
    InProcessPeerSession b_;
};

}  // namespace kv
