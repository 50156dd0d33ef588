#include "util/Scheduler.h"

#include <algorithm>

namespace kv {

namespace {
Scheduler* installed = nullptr;
thread_local Scheduler* scoped = nullptr;

ManualScheduler& builtIn()
{
    static ManualScheduler scheduler;
    return scheduler;
}
}  // namespace

Timer::Timer(int delayMs, Action action, Scheduler* scheduler)
    : scheduler_(scheduler ? scheduler : &Scheduler::getInstance()),
      action_(std::move(action)),
      delay_(delayMs),
      initialDelay_(delayMs)
{
    scheduler_->owner_.check("Timer::Timer");
    tracked_ = scheduler_->timerMade(*this);
}

Timer::~Timer()
{
    stop();
    if (tracked_)
        scheduler_->timerGone(*this);
}

void Timer::start()
{
    if (running_)
        return;
    running_ = true;
    scheduler_->schedule(this, scheduler_->now() + std::max(0, initialDelay_));
}

void Timer::stop()
{
    if (!running_)
        return;
    running_ = false;
    scheduler_->cancel(this);
}

void Timer::restart()
{
    stop();
    start();
}

Scheduler::~Scheduler()
{
    for (auto& [key, timer] : queue_) {
        timer->running_ = false;
        timer->eventKey_ = 0;
    }
    if (installed == this)
        installed = nullptr;
}

qint64 Scheduler::nextDueTime() const
{
    return queue_.empty() ? -1 : queue_.begin()->first.first;
}

Scheduler& Scheduler::getInstance()
{
    if (scoped)
        return *scoped;
    return installed ? *installed : builtIn();
}

void Scheduler::setInstance(Scheduler* scheduler)
{
    installed = scheduler;
}

void Scheduler::schedule(Timer* timer, qint64 due)
{
    owner_.check("Scheduler::schedule");
    cancel(timer);
    timer->eventKey_ = ++sequence_;
    timer->eventDue_ = due;
    queue_.emplace(Key{due, timer->eventKey_}, timer);
    queueChanged();
}

void Scheduler::cancel(Timer* timer)
{
    owner_.check("Scheduler::cancel");
    if (timer->eventKey_ == 0)
        return;
    queue_.erase(Key{timer->eventDue_, timer->eventKey_});
    timer->eventKey_ = 0;
    queueChanged();
}

void Scheduler::runDue(qint64 upTo, const std::function<void(qint64)>& setClock)
{
    owner_.check("Scheduler::runDue");
    while (!queue_.empty() && queue_.begin()->first.first <= upTo) {
        auto it = queue_.begin();
        const qint64 due = it->first.first;
        Timer* timer = it->second;
        queue_.erase(it);
        timer->eventKey_ = 0;
        ++fired_;
        setClock(due);
        if (timer->repeats_) {
            // Next period counts from this firing's due time; a zero period would
            // spin within one instant, so it is at least one millisecond.
            schedule(timer, due + std::max(1, timer->delay_));
        } else {
            timer->running_ = false;
        }
        // Copy: the action may replace itself or delete the timer.
        Timer::Action action = timer->action_;
        if (action)
            action();
    }
    queueChanged();
}

void Scheduler::handOver(Scheduler& target, const std::vector<Timer*>& timers)
{
    owner_.check("Scheduler::handOver");
    target.owner_.check("Scheduler::handOver");
    // Sequence order is start order; the due times keep their distance from now.
    struct Pending {
        std::uint64_t sequence;
        Timer* timer;
        qint64 ahead;
    };
    std::vector<Pending> pending;
    pending.reserve(queue_.size());
    for (const auto& [key, timer] : queue_) {
        pending.push_back({key.second, timer, key.first - now()});
        timer->eventKey_ = 0;
    }
    queue_.clear();
    std::sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) { return a.sequence < b.sequence; });
    for (Timer* timer : timers) {
        timer->scheduler_ = &target;
        timer->tracked_ = target.timerMade(*timer);
    }
    for (const Pending& p : pending)
        target.schedule(p.timer, target.now() + std::max<qint64>(0, p.ahead));
}

void ManualScheduler::advance(qint64 ms)
{
    const qint64 target = now_ + std::max<qint64>(0, ms);
    runDue(target, [this](qint64 t) { now_ = std::max(now_, t); });
    now_ = target;
}

bool ManualScheduler::runUntilIdle(qint64 limitMs)
{
    const qint64 limit = now_ + limitMs;
    while (hasPendingTimers()) {
        const qint64 next = nextDueTime();
        if (next > limit) {
            now_ = limit;
            return false;
        }
        advance(std::max<qint64>(0, next - now_));
    }
    return true;
}

ScopedScheduler::ScopedScheduler(Scheduler& scheduler) : previous_(scoped)
{
    scoped = &scheduler;
}

ScopedScheduler::~ScopedScheduler()
{
    scoped = previous_;
}

DetachedScheduler::~DetachedScheduler()
{
    // Timers that outlive the scheduler must not report back to it.
    for (Timer* timer : timers_)
        timer->tracked_ = false;
}

bool DetachedScheduler::timerMade(Timer& timer)
{
    timers_.insert(&timer);
    return true;
}

void DetachedScheduler::timerGone(Timer& timer)
{
    timers_.erase(&timer);
}

void DetachedScheduler::transferTo(Scheduler& target)
{
    const std::vector<Timer*> timers(timers_.begin(), timers_.end());
    timers_.clear();
    handOver(target, timers);
}

}  // namespace kv
