#include "peer/ServingReplyWaiter.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <limits>

namespace kv {

namespace {
bool onUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
}  // namespace

bool ServingReplyWaiter::waitFor(const std::function<bool()>& arrived, qint64 timeoutMs)
{
    auto ready = [&] {
        QMutexLocker guard(&mutex_);
        return arrived();
    };
    if (!onUiThread()) {
        // The blocking waiter has its own lock: the condition is read under ours.
        return blocking_.waitFor(ready, timeoutMs);
    }
    QDeadlineTimer deadline(qMax<qint64>(0, timeoutMs));
    // Wakes the loop at the deadline when nothing else does; set anew each
    // turn, as a timer may fire a little before the deadline.
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    while (!ready()) {
        if (deadline.hasExpired())
            return ready();
        timer.start(int(qMin<qint64>(deadline.remainingTime() + 1, std::numeric_limits<int>::max())));
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void ServingReplyWaiter::wake()
{
    blocking_.wake();
    if (const QCoreApplication* app = QCoreApplication::instance()) {
        if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread()))
            dispatcher->wakeUp();
    }
}

}  // namespace kv
