/*
 * Keeps one shared list of open windows and disposes of them on request. Both addDialog()
 * overloads append guarded pointers to that list, and a second table marks the killable windows.
 * kill() walks the list and hands the marked ones to removeDialog(), which delists, hides and
 * schedules deletion. A window deleted elsewhere leaves a null entry that kill() sweeps out, while
 * its mark goes through forget().
 */
#include "client/sharing/DialogTracker.h"

#include <QCloseEvent>
#include <QEvent>

namespace kv {

// Takes the watched window out of the list when its close box closes it.
class DialogTracker::CloseWatcher : public QObject {
public:
    CloseWatcher(QWidget* watched, DialogTracker* tracker) : QObject(watched), tracker_(tracker)
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            tracker_->removeDialog(static_cast<QWidget*>(watched));
        // The close goes on to the window, which is still alive for it because removeDialog() only
        // schedules the deletion.
        return false;
    }

private:
    DialogTracker* tracker_;
};

DialogTracker& DialogTracker::getInstance()
{
    static DialogTracker instance;
    return instance;
}

bool DialogTracker::isListed(const QWidget* dialog) const
{
    for (const auto& entry : list_) {
        if (entry.data() == dialog)
            return true;
    }
    return false;
}

void DialogTracker::forget(QObject* gone)
{
    // The window is already being destroyed, so the pointer serves as a key and is not followed. A
    // mark left behind would make a new window at the same address killable.
    killDialogs_.remove(static_cast<QWidget*>(gone));
}

void DialogTracker::removeDialog(QWidget* dialog)
{
    owner_.check("DialogTracker::removeDialog");
    if (!dialog)
        return;
    bool found = false;
    // The index moves on only when nothing was removed: for [A, B, A] and A, the removals at 0 and
    // then 1 leave [B].
    for (qsizetype i = 0; i < list_.size();) {
        if (list_.at(i).data() == dialog) {
            list_.removeAt(i);
            found = true;
        } else {
            ++i;
        }
    }
    if (!found)
        return;
    killDialogs_.remove(dialog);
    dialog->hide();
    dialog->deleteLater();
}

void DialogTracker::kill()
{
    owner_.check("DialogTracker::kill");
    for (qsizetype i = 0; i < list_.size();) {
        QWidget* window = list_.at(i).data();
        if (!window) {
            list_.removeAt(i);
            continue;
        }
        if (!killDialogs_.contains(window)) {
            ++i;
            continue;
        }
        window->hide();
        // This takes the entry out, so the index already stands at the next window.
        removeDialog(window);
    }
}

bool DialogTracker::containsDialog(const std::type_info& type)
{
    for (const auto& entry : list_) {
        QWidget* window = entry.data();
        // Compares the exact dynamic type; a window of a subclass does not match.
        if (window && typeid(*window) == type) {
            window->raise();
            window->activateWindow();
            return true;
        }
    }
    return false;
}

void DialogTracker::addDialog(QWidget* dialog, bool killable, bool removeOnClose)
{
    owner_.check("DialogTracker::addDialog");
    if (!dialog)
        return;
    // The watcher is a child of the dialog and is deleted with it.
    if (removeOnClose)
        new CloseWatcher(dialog, this);
    if (killable) {
        killDialogs_.insert(dialog, QStringLiteral("true"));
        QObject::connect(dialog, &QObject::destroyed, [this](QObject* gone) { forget(gone); });
    }
    list_.append(QPointer<QWidget>(dialog));
}

void DialogTracker::addDialog(QWidget* dialog)
{
    if (dialog)
        list_.append(QPointer<QWidget>(dialog));
}

}  // namespace kv
