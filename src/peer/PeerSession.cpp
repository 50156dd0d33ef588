/*
 * Pairs outgoing requests with the replies that come back, and passes incoming requests to the
 * responder. request files an entry under a fresh serial, transmits and waits; deliver, possibly
 * on another thread, fills that entry and wakes the waiter. The entries, the serial counter and
 * the set of silent accounts are shared between threads under the waiter's own lock, the same one
 * that is held while the wait condition is read. That lock is released before transmit, wake or a
 * handler runs, since these can come back into this class or take the lock again.
 */
#include "peer/PeerSession.h"

#include "util/Logging.h"
#include "util/UiThread.h"

#include <QMutexLocker>

namespace kv {

static auto logger = kv::logging::getLogger("PeerSession");

namespace {

// Cuts at the first slash: "ann@host/desk" gives "ann@host", and a text without a slash comes back
// unchanged.
QString bareAccount(const QString& address)
{
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    return slash < 0 ? address : address.left(slash);
}

bool sameAccount(const QString& a, const QString& b)
{
    return bareAccount(a).compare(bareAccount(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

PeerSession::PeerSession(std::unique_ptr<ReplyWaiter> waiter) : waiter_(std::move(waiter))
{
    if (!waiter_)
        waiter_ = std::make_unique<BlockingReplyWaiter>();
}

PeerSession::~PeerSession() = default;

void PeerSession::send(PeerMessage message)
{
    message.from = getAddress();
    // Serials start at 1, so 0 can mean that the caller chose none; a serial the caller did set is
    // kept.
    if (message.serial == 0) {
        QMutexLocker guard(&waiter_->lock());
        message.serial = nextSerial_++;
    }
    transmit(message);
}

std::optional<PeerMessage> PeerSession::request(PeerMessage message, const QString& replyId, qint64 timeoutMs)
{
    quint64 serial;
    {
        QMutexLocker guard(&waiter_->lock());
        serial = nextSerial_++;
        pending_.insert(serial, Pending{replyId, bareAccount(message.to), std::nullopt});
    }
    message.serial = serial;
    message.from = getAddress();
    const QString account = bareAccount(message.to).toLower();
    // Registered before sending: a peer in this program answers within transmit.
    transmit(message);
    // Read after the sending: if the peer answered within transmit, deliver has already taken it
    // off the set.
    bool silent;
    {
        QMutexLocker guard(&waiter_->lock());
        silent = silent_.contains(account);
    }
    if (silent) {
        KV_LOG_INFO(logger, message.to + QStringLiteral(" has not answered since its last request went unanswered: ")
                                + message.id + QStringLiteral(" is not waited for"));
    } else {
        waiter_->waitFor([&] {
            const Pending& p = pending_[serial];
            return p.reply.has_value() || p.gone;
        }, timeoutMs);
    }
    const bool cut = !silent && waiter_->lastWaitCutShort();
    QMutexLocker guard(&waiter_->lock());
    // Taking the entry out closes the request: a reply that comes later finds no such serial and
    // deliver drops it.
    const Pending done = pending_.take(serial);
    // Only a wait that the user ended marks the peer silent here; a plain time-out does not.
    if (!done.reply && cut)
        silent_.insert(account);
    return done.reply;
}

bool PeerSession::isSilent(const QString& account) const
{
    QMutexLocker guard(&waiter_->lock());
    return silent_.contains(bareAccount(account).toLower());
}

void PeerSession::peerGone(const QString& account)
{
    const QString gone = bareAccount(account);
    {
        QMutexLocker guard(&waiter_->lock());
        // Nothing is waited for from it until it is back.
        silent_.insert(gone.toLower());
        for (Pending& p : pending_)
            if (sameAccount(p.recipient, gone))
                p.gone = true;
    }
    // Called after the lock is released, as BlockingReplyWaiter::wake takes the same mutex, which
    // is not recursive.
    waiter_->wake();
    const std::weak_ptr<int> alive = alive_;
    UiThread::post([this, alive, gone] {
        if (!alive.expired() && peerGoneHandler_)
            peerGoneHandler_(gone);
    });
}

void PeerSession::peerAvailable(const QString& account)
{
    QMutexLocker guard(&waiter_->lock());
    silent_.remove(bareAccount(account).toLower());
}

void PeerSession::deliver(const PeerMessage& message)
{
    {
        // Heard from again: its requests are waited for once more.
        QMutexLocker guard(&waiter_->lock());
        silent_.remove(bareAccount(message.from).toLower());
    }
    if (message.isReply()) {
        // A reply meant for another resource of this account is that program's.
        const qsizetype slash = message.to.indexOf(QLatin1Char('/'));
        // With the own account "ann@host" and the resource "P1", "ANN@host" and "ann@host/P1" are
        // accepted and "ann@host/P2" is not; only the account is compared without regard to case.
        const bool forUs = message.to.isEmpty()
            || (sameAccount(message.to, getUser()) && (slash < 0 || message.to.mid(slash + 1) == getResource()));
        {
            QMutexLocker guard(&waiter_->lock());
            auto it = pending_.find(message.serial);
            // A second reply to the same serial is dropped too: the first one stays.
            if (!forUs || it == pending_.end() || it->replyId != message.id || it->reply
                || !sameAccount(message.from, it->recipient)) {
                KV_LOG_WARN(logger, QStringLiteral("dropped a reply that no request waits for: ") + message.id
                                        + QStringLiteral(" from ") + message.from);
                return;
            }
            it->reply = message;
        }
        waiter_->wake();
        return;
    }
    if (!isTrustedSender(bareAccount(message.from))) {
        KV_LOG_WARN(logger, QStringLiteral("dropped ") + message.id + QStringLiteral(" from ") + message.from
                                + QStringLiteral(": not a contact"));
        return;
    }
    if (!responder_)
        return;
    std::optional<PeerMessage> reply = responder_(message);
    if (!reply)
        return;
    reply->serial = message.serial;
    // Back to the sender's program, resource and all.
    reply->to = message.from;
    reply->from = getAddress();
    transmit(*reply);
}

}  // namespace kv
