#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "util/ThreadOwner.h"

#include <typeinfo>

namespace kv {

// The sharing feature's open windows and dialogs, so that going Offline can
// close them all and a dialog can leave the list when it closes. UI thread only.
class DialogTracker {
public:
    static DialogTracker& getInstance();

    virtual ~DialogTracker() = default;

    // Removes every listing of `dialog` (the same object), hides it and
    // disposes of it (deleted later); an unlisted window changes nothing.
    virtual void removeDialog(QWidget* dialog);
    // Closes and disposes of every killable window, in list order.
    virtual void kill();
    // Brings the first listed window of the type to the front: true; false
    // when none is listed.
    template <typename T>
    bool containsDialog()
    {
        return containsDialog(typeid(T));
    }
    virtual bool containsDialog(const std::type_info& type);
    // Lists the window; `killable`: kill() closes it; `removeOnClose`: its
    // close box takes it out of the list.
    virtual void addDialog(QWidget* dialog, bool killable, bool removeOnClose);
    virtual void addDialog(QWidget* dialog);

    int count() const { return int(list_.size()); }
    bool isListed(const QWidget* dialog) const;

private:
    class CloseWatcher;
    void forget(QObject* gone);

    ThreadOwner owner_;
    QList<QPointer<QWidget>> list_;
    QHash<const QWidget*, QString> killDialogs_;
};

}  // namespace kv
