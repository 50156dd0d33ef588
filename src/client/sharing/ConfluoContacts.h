#pragma once

#include "client/sharing/ContactStatus.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>

#include <memory>

namespace kv {

// The manager's contact table: every contact the session has heard of, keyed
// by the bare address exactly as given (no case folding), and the users whose
// packets the listeners drop. The manager window owns one; the listeners and
// panels reach it through the window. Contacts are shared: a reader keeps its
// contact alive after a sign-out empties the table.
class ConfluoContacts {
public:
    using ContactPtr = std::shared_ptr<ContactStatus>;

    // The contact stored under `id`, made and stored when there is none. The
    // only place contacts are created.
    ContactPtr getContactStatus(const QString& id);
    // The contact under `id`, or null.
    ContactPtr find(const QString& id) const;
    bool contains(const QString& id) const;
    // A copy of the table.
    QHash<QString, ContactPtr> getContactStatusMap() const;
    // The copy restricted to contacts with a presence.
    QHash<QString, ContactPtr> getOnlineContactStatusMap() const;
    void remove(const QString& id);
    // Empties the table (sign-out).
    void clear();
    int size() const;

    void setBlockedUsers(const QSet<QString>& bareIds);
    QSet<QString> getBlockedUsers() const;
    bool isBlocked(const QString& bareId) const;

private:
    mutable QMutex lock_;
    QHash<QString, ContactPtr> contacts_;  // guarded by lock_
    QSet<QString> blocked_;                // guarded by lock_
};

}  // namespace kv
