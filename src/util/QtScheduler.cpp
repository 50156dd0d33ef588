#include "util/QtScheduler.h"

#include <algorithm>

namespace kv {

QtScheduler::QtScheduler()
{
    clock_.start();
    waker_.setSingleShot(true);
    waker_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&waker_, &QTimer::timeout, [this] { wake(); });
}

QtScheduler::~QtScheduler()
{
    waker_.stop();
}

void QtScheduler::wake()
{
    running_ = true;
    runDue(now(), [](qint64) {});
    running_ = false;
    queueChanged();
}

void QtScheduler::queueChanged()
{
    if (running_)
        return;  // wake() re-arms once the batch is done
    const qint64 next = nextDueTime();
    if (next < 0) {
        waker_.stop();
        return;
    }
    waker_.start(static_cast<int>(std::clamp<qint64>(next - now(), 0, 24LL * 3600 * 1000)));
}

}  // namespace kv
