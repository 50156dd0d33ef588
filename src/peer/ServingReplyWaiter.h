#pragma once

#include "peer/ReplyWaiter.h"

namespace kv {

// The waiter of a session whose peers reach this program over the network.
// On the UI thread it keeps the event loop serving while it waits (apart from
// the user's input), so that requests from peers, which are served on the UI
// thread, are answered meanwhile: two programs asking each other at once both
// get their answers. On any other thread it blocks like BlockingReplyWaiter.
class ServingReplyWaiter : public ReplyWaiter {
public:
    bool waitFor(const std::function<bool()>& arrived, qint64 timeoutMs) override;
    void wake() override;

private:
    BlockingReplyWaiter blocking_;
};

}  // namespace kv
