#include "util/Scheduler.h"

#include <algorithm>

namespace kv {

namespace {
Scheduler* installed = nullptr;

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
}

Timer::~Timer()
{
    stop();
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
    return installed ? *installed : builtIn();
}

void Scheduler::setInstance(Scheduler* scheduler)
{
    installed = scheduler;
}

void Scheduler::schedule(Timer* timer, qint64 due)
{
    cancel(timer);
    timer->eventKey_ = ++sequence_;
    timer->eventDue_ = due;
    queue_.emplace(Key{due, timer->eventKey_}, timer);
    queueChanged();
}

void Scheduler::cancel(Timer* timer)
{
    if (timer->eventKey_ == 0)
        return;
    queue_.erase(Key{timer->eventDue_, timer->eventKey_});
    timer->eventKey_ = 0;
    queueChanged();
}

void Scheduler::runDue(qint64 upTo, const std::function<void(qint64)>& setClock)
{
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

}  // namespace kv
