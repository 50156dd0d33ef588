#pragma once

#include "util/Scheduler.h"

#include <QElapsedTimer>
#include <QTimer>

namespace kv {

// The program's scheduler: real elapsed time, woken by one QTimer on the thread
// that owns it (the UI thread), so every timer action runs there.
class QtScheduler : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;
    qint64 now() const override { return clock_.elapsed(); }

protected:
    void queueChanged() override;

private:
    void wake();

    QElapsedTimer clock_;
    QTimer waker_;
    bool running_ = false;
};

}  // namespace kv
