#pragma once

#include <QMutex>
#include <QWaitCondition>

#include <functional>

namespace kv {

class ManualScheduler;

// How a request to a peer waits for its reply. The wait always ends: at the
// latest when the time-out has passed.
class ReplyWaiter {
public:
    virtual ~ReplyWaiter() = default;
    // Waits until `arrived` holds or `timeoutMs` has passed; returns `arrived()`.
    // `arrived` is called with the waiter's lock held by the caller's side, so it
    // must only read state guarded by `lock()`.
    virtual bool waitFor(const std::function<bool()>& arrived, qint64 timeoutMs) = 0;
    // Called by the thread that delivered a reply.
    virtual void wake() = 0;
    // Whether the calling thread's last wait was ended early by the user
    // (not by its reply or its time-out).
    virtual bool lastWaitCutShort() const { return false; }
    // Guards what `arrived` reads.
    QMutex& lock() { return mutex_; }

protected:
    QMutex mutex_;
};

// The program's waiter: blocks the calling thread on a condition with a deadline.
class BlockingReplyWaiter : public ReplyWaiter {
public:
    bool waitFor(const std::function<bool()>& arrived, qint64 timeoutMs) override;
    void wake() override;

private:
    QWaitCondition condition_;
};

// A waiter on a manual clock: instead of sleeping it moves the scheduler on,
// firing due timers (a delayed reply, say), until the reply is there or the
// time-out is reached. Tests and the headless runner use it.
class ManualReplyWaiter : public ReplyWaiter {
public:
    explicit ManualReplyWaiter(ManualScheduler& scheduler) : scheduler_(scheduler) {}
    bool waitFor(const std::function<bool()>& arrived, qint64 timeoutMs) override;
    void wake() override {}

private:
    ManualScheduler& scheduler_;
};

}  // namespace kv
