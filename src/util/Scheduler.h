#pragma once

#include "util/ThreadOwner.h"

#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kv {

class Scheduler;

// A repeating or one-shot timer on the scheduler. Every simulation and console
// timer goes through this class so that tests can drive time by hand.
// Semantics follow the classic UI timer: `delay` is the period between firings,
// `initialDelay` the wait before the first one; a non-repeating timer fires once.
class Timer {
public:
    using Action = std::function<void()>;

    // Uses the scheduler getInstance answers when none is given. Made, started
    // and stopped on the thread that owns the scheduler.
    Timer(int delayMs, Action action, Scheduler* scheduler = nullptr);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void start();
    void stop();
    void restart();
    bool isRunning() const { return running_; }

    void setDelay(int ms) { delay_ = ms; }
    int getDelay() const { return delay_; }
    void setInitialDelay(int ms) { initialDelay_ = ms; }
    int getInitialDelay() const { return initialDelay_; }
    void setRepeats(bool repeats) { repeats_ = repeats; }
    bool isRepeats() const { return repeats_; }
    void setAction(Action action) { action_ = std::move(action); }

    Scheduler& scheduler() const { return *scheduler_; }

private:
    friend class Scheduler;
    friend class DetachedScheduler;
    Scheduler* scheduler_;
    Action action_;
    int delay_;
    int initialDelay_;
    bool repeats_ = true;
    bool running_ = false;
    bool tracked_ = false;  // the scheduler keeps a list of its timers (a detached one)
    std::uint64_t eventKey_ = 0;  // sequence number of the pending event, 0 for none
    qint64 eventDue_ = 0;
};

// Orders pending timer events by (due time, sequence) and fires them. Subclasses
// decide where time comes from: the manual clock in tests, a real clock in the program.
class Scheduler {
public:
    virtual ~Scheduler();

    // Current simulated time in milliseconds.
    virtual qint64 now() const = 0;

    bool hasPendingTimers() const { return !queue_.empty(); }
    // How many timer events have fired since the scheduler was made.
    std::uint64_t getFiredCount() const { return fired_; }
    // Due time of the earliest pending event, or -1 when nothing is pending.
    qint64 nextDueTime() const;

    // The process-wide scheduler, or, on a thread inside a ScopedScheduler,
    // that scope's. Until one is installed a manual scheduler serves, so code
    // that starts timers never dereferences null.
    static Scheduler& getInstance();
    // Installs `scheduler` (not owned); null restores the built-in manual one.
    static void setInstance(Scheduler* scheduler);

    // The thread whose timers these are; every entry point checks it.
    const ThreadOwner& owner() const { return owner_; }
    // The calling thread takes the scheduler over (see ThreadOwner::adopt).
    void adoptThread() { owner_.adopt(); }

protected:
    // Fires, in order, every event due at or before `upTo`, including events
    // that firing timers schedule within that window. `setClock` is called with
    // each event's due time just before it fires.
    void runDue(qint64 upTo, const std::function<void(qint64)>& setClock);
    // Called whenever the earliest due time may have changed.
    virtual void queueChanged() {}
    // A timer was made on this scheduler; true when the scheduler keeps a list
    // of its timers and so wants timerGone when it goes.
    virtual bool timerMade(Timer&) { return false; }
    virtual void timerGone(Timer&) {}
    // Rebinds `timers` (all made on this scheduler) to `target`, then schedules
    // this scheduler's pending events there in the order they were scheduled
    // here, each as far ahead of target's time as it was of this one's.
    void handOver(Scheduler& target, const std::vector<Timer*>& timers);

private:
    friend class Timer;
    void schedule(Timer* timer, qint64 due);
    void cancel(Timer* timer);

    using Key = std::pair<qint64, std::uint64_t>;
    ThreadOwner owner_;
    std::map<Key, Timer*> queue_;
    std::uint64_t sequence_ = 0;
    std::uint64_t fired_ = 0;
};

// A clock that moves only when told: tests and the headless scenario runner.
class ManualScheduler : public Scheduler {
public:
    explicit ManualScheduler(qint64 start = 0) : now_(start) {}
    qint64 now() const override { return now_; }
    // Moves time forward by `ms`, firing every due timer in (time, sequence) order.
    void advance(qint64 ms);
    // Fires everything pending up to `limitMs` ahead; returns true when the
    // queue emptied before the limit.
    bool runUntilIdle(qint64 limitMs);

private:
    qint64 now_;
};

// While alive, Scheduler::getInstance() on the constructing thread answers
// `scheduler`; scopes nest. Destroyed on the thread that made it.
class ScopedScheduler {
public:
    explicit ScopedScheduler(Scheduler& scheduler);
    ~ScopedScheduler();
    ScopedScheduler(const ScopedScheduler&) = delete;
    ScopedScheduler& operator=(const ScopedScheduler&) = delete;

private:
    Scheduler* previous_;
};

// The scheduler of a network built away from the UI thread: its clock stands
// at the moment the build was asked for and nothing ever fires. The timers
// made on it wait until transferTo moves them, still in the order they were
// started, to the scheduler of the thread that attaches the network.
class DetachedScheduler : public Scheduler {
public:
    explicit DetachedScheduler(qint64 now) : now_(now) {}
    ~DetachedScheduler() override;
    qint64 now() const override { return now_; }
    // On target's thread, once the building thread is done with every timer
    // here: afterwards they all belong to `target`, and this scheduler is empty.
    void transferTo(Scheduler& target);

protected:
    bool timerMade(Timer& timer) override;
    void timerGone(Timer& timer) override;

private:
    qint64 now_;
    std::unordered_set<Timer*> timers_;
};

}  // namespace kv
