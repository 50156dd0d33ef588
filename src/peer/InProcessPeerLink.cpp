/*
 * Passes each message straight to the joined side, or drops it without an error to the sender.
 */
#include "peer/InProcessPeerLink.h"

namespace kv {

InProcessPeerSession::InProcessPeerSession(const QString& user, const QString& resource,
                                           std::unique_ptr<ReplyWaiter> waiter)
    : PeerSession(std::move(waiter)), user_(user), resource_(resource)
{
}

void InProcessPeerSession::transmit(const PeerMessage& message)
{
    // Recorded before the checks, so dropped messages count as sent too.
    sent_ << message.id;
    if (!peer_ || !signedIn_)
        return;
    // Replies still pass, so a silent side gets answers to its own requests.
    if (!message.isReply() && !peer_->answering_)
        return;
    peer_->deliver(message);
}

InProcessPeerLink::InProcessPeerLink(const QString& userA, const QString& userB, const QString& resource,
                                     std::unique_ptr<ReplyWaiter> waiterA, std::unique_ptr<ReplyWaiter> waiterB)
    : a_(userA, resource, std::move(waiterA)), b_(userB, resource, std::move(waiterB))
{
    // Each side keeps a bare pointer into this object, which must therefore stay in place.
    a_.setPeer(&b_);
    b_.setPeer(&a_);
}

}  // namespace kv
