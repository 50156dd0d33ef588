/*
 * Runs long operations on threads of their own and brings the outcome back through the application
 * object's event queue. Both worker kinds share a flag with the closure they post, so a closure
 * delivered after its worker was destroyed does nothing. The blocking kind also raises a pane over
 * its owner's window, which filters input until its count of runs is back at zero.
 */
#include "client/widgets/Workers.h"

#include "PlexavianException.h"
#include "util/Logging.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QThread>

#include <cstdio>
#include <exception>

namespace kv {

namespace {

// Returns at once, so a worker's thread can end before its UI step has run.
void postToUi(std::function<void()> fn)
{
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

// Held through both look-up and creation in mount, so two calls cannot each miss the pane and make
// one.
std::mutex mountMutex;

auto logger = logging::getLogger("BackgroundWorker");

// A failure's kind, then ": " and its message where it has one.
QString describe(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const PlexavianException& e) {
        return QString::fromLatin1(typeid(e).name()) + QStringLiteral(": ") + e.getMessage();
    } catch (const std::exception& e) {
        return QString::fromLatin1(typeid(e).name()) + QStringLiteral(": ") + QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

}  // namespace

void runOnUiThread(const std::function<void()>& fn)
{
    // A blocking queued call to the caller's own thread would deadlock, so there, or without an
    // application object, fn runs directly.
    if (!qApp || QThread::currentThread() == qApp->thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(qApp, fn, Qt::BlockingQueuedConnection);
}

// ---- plain worker ----

BackgroundWorker::~BackgroundWorker()
{
    *alive_ = false;
    // Destroying a joinable std::thread terminates the program. The closure may already be queued
    // by now; it then finds the flag cleared.
    if (thread_.joinable())
        thread_.join();
}

void BackgroundWorker::start()
{
    std::lock_guard lock(mutex_);
    if (started_ || interrupted_)
        return;
    started_ = true;
    // This copy keeps the flag readable after the worker is gone.
    auto alive = alive_;
    thread_ = std::thread([this, alive] {
        QString failure;
        try {
            std::any v = construct();
            // Only the store is guarded, so getValue does not wait for the whole of construct.
            std::lock_guard inner(mutex_);
            value_ = std::move(v);
        } catch (...) {
            // A failure must not end the program: the value stays as it was and
            // the failure step runs instead of `finished`.
            failure = describe(std::current_exception());
            KV_LOG_ERROR(logger, QStringLiteral("BackgroundWorker error ") + failure);
        }
        postToUi([this, alive, failure] {
            if (!*alive)
                return;
            // Null means success: describe gives a non-null text on each of its paths.
            if (failure.isNull())
                finished();
            else
                failed(failure);
        });
    });
}

void BackgroundWorker::interrupt()
{
    std::lock_guard lock(mutex_);
    interrupted_ = true;
}

std::any BackgroundWorker::get()
{
    // Called from construct, a join would wait for its own thread; get then returns the value as
    // it stands.
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
    return getValue();
}

std::any BackgroundWorker::getValue() const
{
    std::lock_guard lock(mutex_);
    return value_;
}

// ---- glass pane ----

GlassPane::GlassPane(QWidget* window) : QWidget(window), window_(window)
{
    setObjectName(QStringLiteral("glassPane"));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

GlassPane* GlassPane::mount(QWidget* component, bool create)
{
    std::lock_guard lock(mountMutex);
    QWidget* window = component ? component->window() : nullptr;
    if (!window || !window->isWindow())
        return nullptr;
    // GlassPane declares no Q_OBJECT, so dynamic_cast does the type test.
    for (QObject* child : window->children()) {
        if (auto* pane = dynamic_cast<GlassPane*>(child))
            return pane;
    }
    return create ? new GlassPane(window) : nullptr;
}

void GlassPane::block()
{
    // With two workers the count goes 0, 1, 2, and only the first raises the pane.
    if (running_++ > 0)
        return;
    setGeometry(window_->rect());
    raise();
    window_->setCursor(Qt::WaitCursor);
    qApp->installEventFilter(this);
    show();
    setFocus();
}

void GlassPane::unblock()
{
    // From 2 to 1 the pane stays up, from 1 to 0 it comes down. A call at 0 is ignored, so the
    // count never turns negative.
    if (running_ == 0 || --running_ > 0)
        return;
    qApp->removeEventFilter(this);
    hide();
    window_->unsetCursor();
}

bool GlassPane::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel: {
        // The filter sits on the application and sees events for other windows too, hence the
        // window test.
        auto* w = qobject_cast<QWidget*>(watched);
        // The window's own events pass; those of the components inside it do not.
        if (w && w != window_ && w->window() == window_) {
            event->accept();
            return true;
        }
        return false;
    }
    default: return false;
    }
}

// ---- blocking worker ----

BlockingBackgroundWorker::~BlockingBackgroundWorker()
{
    *alive_ = false;
    if (thread_.joinable())
        thread_.join();
    // Still set only when finished has not run; this gives back that run's count.
    if (pane_)
        pane_->unblock();
}

void BlockingBackgroundWorker::start()
{
    if (started_ || interrupted_)
        return;
    started_ = true;
    pane_ = GlassPane::mount(owner_, true);
    if (pane_)
        pane_->block();
    auto alive = alive_;
    thread_ = std::thread([this, alive] {
        try {
            doNonUILogic();
        } catch (...) {
            // The subclass reports its own failures through doUIUpdateLogic.
        }
        postToUi([this, alive] {
            if (*alive)
                finished();
        });
    });
}

void BlockingBackgroundWorker::interrupt() { interrupted_ = true; }

void BlockingBackgroundWorker::finished()
{
    if (pane_) {
        // Clearing pane_ after this keeps the destructor from lowering the count a second time.
        pane_->unblock();
        pane_ = nullptr;
    }
    try {
        doUIUpdateLogic();
    } catch (...) {
        // Raised inside the event loop it would end the program.
        std::printf("BackgroundWorker error%s\n", describe(std::current_exception()).toUtf8().constData());
        std::fflush(stdout);
    }
    // Set even when the UI step raised, so startWorker can drop this worker on its next call.
    finished_ = true;
    if (owner_)
        owner_->setFocus();
}

}  // namespace kv
