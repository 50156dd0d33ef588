#include "peer/ServingReplyWaiter.h"

#include "util/ConfluoResources.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <limits>
#include <memory>
#include <vector>

namespace kv {

namespace {
bool onUiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

ServingReplyWaiter::InputRule& inputRule()
{
    static ServingReplyWaiter::InputRule rule;
    return rule;
}

bool held(QObject* target)
{
    return !inputRule() || inputRule()(target);
}

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return true;
    default:
        return false;
    }
}

// A press of a key or a button, as against a move or a release.
bool isPress(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
           || type == QEvent::TouchBegin || type == QEvent::TabletPress;
}

bool cutShort = false;  // the user acted on a held window: every wait ends now
bool pressHeld = false;  // a press came before the patience ran out: the wait ends when it does
thread_local bool lastCut = false;  // how the calling thread's last wait ended
QElapsedTimer sinceOutermost;

// How long a wait may hold a window that the user acts on: a peer that
// answers at all answers well within it.
qint64 patienceMs()
{
    return qMax<qint64>(0, ConfluoResources::getInstance().getLong(ConfluoResources::CONFLUO_MESSAGE_SHORT_TIMEOUT));
}

// Installed on the application while the outermost wait lasts. Input reaches
// a window first, so it is held there, before any widget sees it.
class InputGuard : public QObject {
public:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (isInput(type)) {
            if (!target->isWindowType() || !held(target))
                return false;
            held_.push_back({QPointer<QObject>(target), std::unique_ptr<QEvent>(event->clone())});
            // A window never waits long on a peer: once the wait has lasted
            // longer than a live peer needs, the user's press ends it (the
            // request counts as unanswered) and the press is then replayed.
            if (isPress(type) && !cutShort) {
                if (sinceOutermost.elapsed() > patienceMs())
                    cutShort = true;
                else
                    pressHeld = true;  // held no longer than the patience
            }
            return true;
        }
        if (type == QEvent::ShortcutOverride && held(target)) {
            // Taken as a key, so no shortcut acts now: the key is held with the rest.
            event->accept();
            return true;
        }
        if (type == QEvent::Close && target->isWidgetType() && held(target)) {
            event->ignore();
            if (!closes_.contains(target))
                closes_.append(QPointer<QObject>(target));
            return true;
        }
        return false;
    }

    // Hands the held input back to the event loop, in the order it came.
    void release()
    {
        for (auto& [target, event] : held_)
            if (target)
                QCoreApplication::postEvent(target, event.release());
        held_.clear();
        for (const QPointer<QObject>& target : closes_)
            if (target)
                QMetaObject::invokeMethod(target, "close", Qt::QueuedConnection);
        closes_.clear();
    }

private:
    struct Held {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
    };
    std::vector<Held> held_;
    QList<QPointer<QObject>> closes_;
};

int depth = 0;  // waits under way on the UI thread
InputGuard* guard = nullptr;

// Counts one wait on the UI thread; the outermost installs the guard and
// releases what it held.
class WaitScope {
public:
    WaitScope()
    {
        if (depth++ == 0) {
            sinceOutermost.start();
            guard = new InputGuard;
            QCoreApplication::instance()->installEventFilter(guard);
        }
    }
    ~WaitScope()
    {
        if (--depth == 0) {
            cutShort = false;
            pressHeld = false;
            QCoreApplication::instance()->removeEventFilter(guard);
            guard->release();
            delete guard;
            guard = nullptr;
        }
    }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};
}  // namespace

void ServingReplyWaiter::setInputRule(InputRule rule)
{
    inputRule() = std::move(rule);
}

bool ServingReplyWaiter::waiting()
{
    return depth > 0;
}

bool ServingReplyWaiter::waitFor(const std::function<bool()>& arrived, qint64 timeoutMs)
{
    auto ready = [&] {
        QMutexLocker guard(&mutex_);
        return arrived();
    };
    lastCut = false;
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
    const WaitScope scope;
    while (!ready()) {
        // A press held earlier ends the wait once the patience has run out.
        if (pressHeld && !cutShort && sinceOutermost.elapsed() > patienceMs())
            cutShort = true;
        if (deadline.hasExpired() || cutShort) {
            const bool arrivedNow = ready();
            lastCut = cutShort && !arrivedNow;
            return arrivedNow;
        }
        qint64 sleep = deadline.remainingTime() + 1;
        if (pressHeld)
            sleep = qMin(sleep, qMax<qint64>(1, patienceMs() - sinceOutermost.elapsed() + 1));
        timer.start(int(qMin<qint64>(sleep, std::numeric_limits<int>::max())));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

bool ServingReplyWaiter::lastWaitCutShort() const
{
    return lastCut;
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
