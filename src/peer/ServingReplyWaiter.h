#pragma once

#include "peer/ReplyWaiter.h"

#include <functional>

class QObject;

namespace kv {

// The waiter of a session whose peers reach this program over the network.
// On the UI thread it keeps the event loop serving while it waits (apart from
// the user's input), so that requests from peers, which are served on the UI
// thread, are answered meanwhile: two programs asking each other at once both
// get their answers. On any other thread it blocks like BlockingReplyWaiter.
//
// The user's input is served too, except where it could reach the work that
// waits: input to a window the rule names is held and replayed, in order,
// once no request waits any more (keys typed meanwhile are typed ahead), and
// a close of such a window is put off until then.
//
// Such a window is never held for long: a key or button pressed there once
// the outermost wait has lasted longer than CONFLUO_MESSAGE_SHORT_TIMEOUT
// ends every wait at once, unanswered, and the held input is then replayed.
class ServingReplyWaiter : public ReplyWaiter {
public:
    bool waitFor(const std::function<bool()>& arrived, qint64 timeoutMs) override;
    void wake() override;
    bool lastWaitCutShort() const override;

    // Whether input to `target` (a window, or the object with the keyboard
    // focus) waits; without a rule all input waits.
    using InputRule = std::function<bool(QObject* target)>;
    static void setInputRule(InputRule rule);
    // Whether a request waits on the UI thread now.
    static bool waiting();

private:
    BlockingReplyWaiter blocking_;
};

}  // namespace kv
