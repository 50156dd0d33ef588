#include "peer/PeerSession.h"

#include "util/Logging.h"

#include <QMutexLocker>

namespace kv {

static auto logger = kv::logging::getLogger("PeerSession");

PeerSession::PeerSession(std::unique_ptr<ReplyWaiter> waiter) : waiter_(std::move(waiter))
{
    if (!waiter_)
        waiter_ = std::make_unique<BlockingReplyWaiter>();
}

PeerSession::~PeerSession() = default;

void PeerSession::send(PeerMessage message)
{
    message.from = getAddress();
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
        pending_.insert(serial, Pending{replyId, message.to, std::nullopt});
    }
    message.serial = serial;
    message.from = getAddress();
    // Registered before sending: a peer in this program answers within transmit.
    transmit(message);
    waiter_->waitFor([&] { return pending_.value(serial).reply.has_value(); }, timeoutMs);
    QMutexLocker guard(&waiter_->lock());
    std::optional<PeerMessage> reply = pending_.take(serial).reply;
    return reply;
}

// The sender's bare address must be the addressee's; an addressee named
// without a domain is compared by user name.
static bool isFromRecipient(const QString& from, const QString& recipient)
{
    if (recipient.isEmpty())
        return true;
    const QString bare = from.section(QLatin1Char('/'), 0, 0);
    const QString wanted = recipient.section(QLatin1Char('/'), 0, 0);
    if (wanted.contains(QLatin1Char('@')))
        return bare.compare(wanted, Qt::CaseInsensitive) == 0;
    return bare.section(QLatin1Char('@'), 0, 0).compare(wanted, Qt::CaseInsensitive) == 0;
}

void PeerSession::deliver(const PeerMessage& message)
{
    if (message.isReply()) {
        {
            QMutexLocker guard(&waiter_->lock());
            auto it = pending_.find(message.serial);
            if (it == pending_.end() || it->replyId != message.id || it->reply) {
                KV_LOG_DEBUG(logger, QStringLiteral("dropped unexpected reply ") + message.id);
                return;
            }
            if (!isFromRecipient(message.from, it->recipient)) {
                KV_LOG_WARN(logger, QStringLiteral("dropped reply ") + message.id + QStringLiteral(" from ")
                                        + message.from + QStringLiteral(", not the request's addressee"));
                return;
            }
            it->reply = message;
        }
        waiter_->wake();
        return;
    }
    if (!responder_)
        return;
    std::optional<PeerMessage> reply = responder_(message);
    if (!reply)
        return;
    reply->serial = message.serial;
    const qsizetype slash = message.from.indexOf(QLatin1Char('/'));
    reply->to = slash < 0 ? message.from : message.from.left(slash);
    reply->from = getAddress();
    transmit(*reply);
}

}  // namespace kv
