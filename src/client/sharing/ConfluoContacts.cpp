/*
 * Keeps contacts and blocked users in two containers behind one mutex, held briefly by each
 * accessor. Readers get copies of the containers, but the contacts in them are the shared objects
 * themselves.
 */
#include "client/sharing/ConfluoContacts.h"

namespace kv {

ConfluoContacts::ContactPtr ConfluoContacts::getContactStatus(const QString& id)
{
    QMutexLocker guard(&lock_);
    // The lookup inserts a null entry when the id is new, filled in before the lock is released.
    // Two threads asking for one id therefore get the same contact.
    ContactPtr& contact = contacts_[id];
    if (!contact)
        contact = std::make_shared<ContactStatus>(id);
    return contact;
}

ConfluoContacts::ContactPtr ConfluoContacts::find(const QString& id) const
{
    QMutexLocker guard(&lock_);
    return contacts_.value(id);
}

bool ConfluoContacts::contains(const QString& id) const
{
    QMutexLocker guard(&lock_);
    return contacts_.contains(id);
}

QHash<QString, ConfluoContacts::ContactPtr> ConfluoContacts::getContactStatusMap() const
{
    QMutexLocker guard(&lock_);
    return contacts_;
}

QHash<QString, ConfluoContacts::ContactPtr> ConfluoContacts::getOnlineContactStatusMap() const
{
    // The copy takes the lock itself. QMutex is not recursive, so holding it here as well would
    // deadlock.
    QHash<QString, ContactPtr> online = getContactStatusMap();
    for (auto it = online.begin(); it != online.end();) {
        if (it.value()->getPresence())
            ++it;
        else
            it = online.erase(it);
    }
    return online;
}

void ConfluoContacts::remove(const QString& id)
{
    QMutexLocker guard(&lock_);
    contacts_.remove(id);
}

void ConfluoContacts::clear()
{
    QMutexLocker guard(&lock_);
    contacts_.clear();
}

int ConfluoContacts::size() const
{
    QMutexLocker guard(&lock_);
    return int(contacts_.size());
}

void ConfluoContacts::setBlockedUsers(const QSet<QString>& bareIds)
{
    QMutexLocker guard(&lock_);
    // Replaces the whole set instead of adding to it; clear() leaves it untouched.
    blocked_ = bareIds;
}

QSet<QString> ConfluoContacts::getBlockedUsers() const
{
    QMutexLocker guard(&lock_);
    return blocked_;
}

bool ConfluoContacts::isBlocked(const QString& bareId) const
{
    QMutexLocker guard(&lock_);
    return blocked_.contains(bareId);
}

}  // namespace kv
