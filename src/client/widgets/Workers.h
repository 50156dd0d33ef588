#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>

#include <any>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace kv {

// Runs `fn` on the UI thread and waits for it; called on the UI thread it runs
// at once. A worker thread reaches windows only through this.
void runOnUiThread(const std::function<void()>& fn);

// A long operation on a thread of its own; `finished` runs on the UI thread
// after `construct` returned, `failed` after it raised. A worker runs at most once.
class BackgroundWorker {
public:
    BackgroundWorker() = default;
    virtual ~BackgroundWorker();
    BackgroundWorker(const BackgroundWorker&) = delete;
    BackgroundWorker& operator=(const BackgroundWorker&) = delete;

    void start();
    // Before start: the worker never runs. While running: the result still counts.
    void interrupt();
    // Waits for the thread and returns the value; empty when never started.
    std::any get();
    std::any getValue() const;

protected:
    virtual std::any construct() = 0;
    virtual void finished() {}
    // Runs on the UI thread instead of `finished` when `construct` raised; the
    // failure is already logged. `what` is its kind and message.
    virtual void failed(const QString& what) { (void)what; }

private:
    mutable std::mutex mutex_;
    std::any value_;
    std::thread thread_;
    bool started_ = false;
    bool interrupted_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The transparent layer over a window that takes its mouse and key input while
// blocking workers run. It counts the runs: the window is unblocked only when
// the last of them has ended.
class GlassPane : public QWidget {
public:
    // The pane of the window around `component`, made when `create` allows it.
    static GlassPane* mount(QWidget* component, bool create);
    void block();
    void unblock();
    int runningWorkers() const { return running_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit GlassPane(QWidget* window);
    QPointer<QWidget> window_;
    int running_ = 0;
};

// A long operation that blocks the input of its owner's window while it runs;
// `doUIUpdateLogic` shows the outcome on the UI thread, then the owner gets the focus.
class BlockingBackgroundWorker {
public:
    explicit BlockingBackgroundWorker(QWidget* owner) : owner_(owner) {}
    virtual ~BlockingBackgroundWorker();
    BlockingBackgroundWorker(const BlockingBackgroundWorker&) = delete;
    BlockingBackgroundWorker& operator=(const BlockingBackgroundWorker&) = delete;

    // Call on the UI thread.
    void start();
    void interrupt();
    GlassPane* getGlassPane() const { return pane_; }
    QWidget* getAComponent() const { return owner_; }
    // True once the UI step has run.
    bool isFinished() const { return finished_; }

protected:
    virtual void doNonUILogic() = 0;
    virtual void doUIUpdateLogic() = 0;

private:
    void finished();
    QPointer<QWidget> owner_;
    QPointer<GlassPane> pane_;
    std::thread thread_;
    bool started_ = false;
    bool interrupted_ = false;
    bool finished_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace kv
