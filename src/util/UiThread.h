#pragma once

#include <QObject>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace kv {

// Hands work to the UI thread, which owns the network model and the
// scheduler. A worker that built a network, and the messaging client's
// callbacks, reach the model only through post: any thread may post, and the
// tasks run on the UI thread one at a time, in the order they were posted.
class UiThread {
public:
    using Task = std::function<void()>;

    class Poster {
    public:
        virtual ~Poster() = default;
        virtual void post(Task task) = 0;
    };

    static void post(Task task);
    // Installs `poster` (not owned), on the UI thread before other threads
    // post; null restores the built-in QueuedPoster.
    static void setPoster(Poster* poster);
    // The built-in poster, which serves until another is installed.
    static class QueuedPoster& builtIn();
};

// Keeps posted tasks until the thread that drains it runs them: tests and the
// scenario runner, which drive time by hand.
class QueuedPoster : public UiThread::Poster {
public:
    void post(UiThread::Task task) override;
    // Runs the tasks posted so far, and those they post, on the calling
    // thread; returns how many ran.
    int runPending();
    // Waits up to `timeoutMs` of real time until a task is queued (a worker's
    // hand-over); true when one is.
    bool waitForTask(int timeoutMs);

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::deque<UiThread::Task> tasks_;
};

// The program's poster: a queued call into the event loop of the thread that
// made it (the UI thread), which runs posted events in the order they came.
class QtPoster : public UiThread::Poster {
public:
    void post(UiThread::Task task) override;

private:
    QObject context_;
};

}  // namespace kv
