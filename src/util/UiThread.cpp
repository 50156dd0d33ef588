/*
 * Passes each posted task to the installed poster, or to a built-in queue while none is installed.
 * QueuedPoster keeps tasks in a deque under a mutex until runPending drains it on the caller's
 * thread; QtPoster leaves them to Qt's event loop instead.
 */
#include "util/UiThread.h"

#include <QMetaObject>

#include <atomic>
#include <chrono>

namespace kv {

namespace {
std::atomic<UiThread::Poster*> installed{nullptr};
}  // namespace

QueuedPoster& UiThread::builtIn()
{
    static QueuedPoster poster;
    return poster;
}

void UiThread::post(Task task)
{
    Poster* poster = installed.load();
    (poster ? *poster : builtIn()).post(std::move(task));
}

void UiThread::setPoster(Poster* poster)
{
    installed.store(poster);
}

void QueuedPoster::post(UiThread::Task task)
{
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    arrived_.notify_all();
}

int QueuedPoster::runPending()
{
    int ran = 0;
    for (;;) {
        UiThread::Task task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty())
                return ran;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // Runs outside the lock, so a task may itself post without deadlocking on mutex_. An empty
        // function is skipped but still counted.
        if (task)
            task();
        ++ran;
    }
}

bool QueuedPoster::waitForTask(int timeoutMs)
{
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return !tasks_.empty(); });
}

void QtPoster::post(UiThread::Task task)
{
    QMetaObject::invokeMethod(&context_, std::move(task), Qt::QueuedConnection);
}

}  // namespace kv
