/*
 * Implements two ways to wait for a condition, one that sleeps until it is woken and one that
 * moves a manual clock.
 */
#include "peer/ReplyWaiter.h"

#include "util/Scheduler.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

namespace kv {

bool BlockingReplyWaiter::waitFor(const std::function<bool()>& arrived, qint64 timeoutMs)
{
    QDeadlineTimer deadline(qMax<qint64>(0, timeoutMs));
    QMutexLocker guard(&mutex_);
    // A wake-up may be meant for another request, so the condition is read again each time.
    while (!arrived()) {
        if (deadline.hasExpired() || !condition_.wait(&mutex_, deadline))
            return arrived();
    }
    return true;
}

void BlockingReplyWaiter::wake()
{
    QMutexLocker guard(&mutex_);
    condition_.wakeAll();
}

bool ManualReplyWaiter::waitFor(const std::function<bool()>& arrived, qint64 timeoutMs)
{
    const qint64 deadline = scheduler_.now() + qMax<qint64>(0, timeoutMs);
    auto ready = [&] {
        QMutexLocker guard(&mutex_);
        return arrived();
    };
    while (!ready()) {
        const qint64 next = scheduler_.nextDueTime();
        // From time 1000 with a time-out of 500 and a timer due at 1200, the clock goes to 1200,
        // the condition is read again, and then it goes on to 1500.
        const qint64 until = (next >= 0 && next < deadline) ? next : deadline;
        if (until <= scheduler_.now() && until == deadline)
            return ready();
        scheduler_.advance(until - scheduler_.now());
    }
    return true;
}

}  // namespace kv
