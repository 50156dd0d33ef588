/*
 * Keeps a contact's resources in locked tables, works out which of them speaks for the contact,
 * and maps its mode to one of five fixed statuses. addResource and removeResource change the
 * tables together under the lock; getPresence and isOnline derive their answer at each call, so no
 * stored result has to be updated when a resource comes or goes. A mode then goes through
 * StatusFactory::getStatus, whose result supplies the title, the shortcut and, through the image
 * cache, the icon.
 */
#include "client/sharing/ContactStatus.h"

#include "client/sharing/ConfluoImageCache.h"
#include "util/ConfluoResources.h"

#include <array>

namespace kv {

namespace {

QString orNull(const QString& text) { return text.isNull() ? QStringLiteral("null") : text; }
QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// A bundle text, or `fallback` when the bundle lacks the key.
QString bundleText(const char* key, const char* fallback)
{
    const QString text = ConfluoResources::getInstance().get(QLatin1String(key));
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

}  // namespace

QIcon presenceModeIcon(PresenceModeOpt mode)
{
    // Goes through the status rather than the mode, so modes that share a status share its icon:
    // chat and xa both give the one for beRightBack.
    return ConfluoImageCache::getImageIcon(StatusFactory::getStatus(mode).getShortcut(), ConfluoImageCache::IMAGE_EXTENSION);
}

QString presenceModeText(PresenceModeOpt mode)
{
    if (!mode)
        return QStringLiteral("null");
    switch (*mode) {
    case XMPP::PresenceMode::Available: return QStringLiteral("available");
    case XMPP::PresenceMode::Chat: return QStringLiteral("chat");
    case XMPP::PresenceMode::Away: return QStringLiteral("away");
    case XMPP::PresenceMode::ExtendedAway: return QStringLiteral("xa");
    case XMPP::PresenceMode::DoNotDisturb: return QStringLiteral("dnd");
    }
    return QStringLiteral("null");
}

// ---- ContactStatus ----

ContactStatus::ContactStatus(const QString& contactId) : contactId_(contactId) {}

int ContactStatus::size() const
{
    QMutexLocker guard(&lock_);
    return int(order_.size());
}

QStringList ContactStatus::resources() const
{
    QMutexLocker guard(&lock_);
    // Returns a copy taken under the lock, so the caller can walk it while resources come and go.
    return order_;
}

std::optional<int> ContactStatus::priority(const QString& resource) const
{
    QMutexLocker guard(&lock_);
    const auto it = priorities_.constFind(resource);
    if (it == priorities_.constEnd())
        return std::nullopt;
    return *it;
}

void ContactStatus::setVersionInfo(const QString& info) { versionInfo_ = info; }
void ContactStatus::setTempGroup(const QString& group) { tempGroup_ = group; }
void ContactStatus::setSubscriptionStatus(const QString& status) { subscriptionStatus_ = status; }
void ContactStatus::setRemoved(bool removed) { removed_ = removed; }
void ContactStatus::setHasSignedOn(bool signedOn) { hasSignedOn_ = signedOn; }
void ContactStatus::setConversation(ConversationWindow* window) { conversation_ = window; }

void ContactStatus::removeResource(const QString& resource)
{
    QMutexLocker guard(&lock_);
    // The removal from priorities_ doubles as the membership test: an unknown name returns here
    // before the other tables are touched.
    if (!priorities_.remove(resource))
        return;
    order_.removeOne(resource);
    presenceMap_.remove(resource);
    statusMessages_.remove(resource);
}

bool ContactStatus::isSubscribed() const { return isOnline(); }
bool ContactStatus::isRemoved() const { return removed_; }
// A contact is online when its highest resource has a mode. Having resources is not enough, as one
// with priority -99 or lower is never chosen.
bool ContactStatus::isOnline() const { return getPresence().has_value(); }
QString ContactStatus::getVersionInfo() const { return versionInfo_; }
QString ContactStatus::getUser() const { return contactId_; }
QString ContactStatus::getTempGroup() const { return tempGroup_; }
QString ContactStatus::getSubscriptionStatus() const { return subscriptionStatus_; }
QString ContactStatus::getStatusMessage(const QString&) const { return QStringLiteral(""); }

PresenceModeOpt ContactStatus::getPresence(const QString& resource) const
{
    QMutexLocker guard(&lock_);
    return presenceMap_.value(resource, std::nullopt);
}

PresenceModeOpt ContactStatus::getPresence() const
{
    QMutexLocker guard(&lock_);
    // Calls highestLocked because QMutex is not recursive by default: getHighestResource would
    // lock again and deadlock. Holding the lock once also keeps the chosen name and its mode
    // consistent.
    const QString highest = highestLocked();
    if (highest.isNull())
        return std::nullopt;
    return presenceMap_.value(highest, std::nullopt);
}

QString ContactStatus::getName() const { return contactName_; }

QString ContactStatus::getHighestResource() const
{
    QMutexLocker guard(&lock_);
    return highestLocked();
}

// The caller must hold lock_. With home 5, work 5 and phone 1 added in that order, home raises
// best to 5, work is not above it, phone is below it, and home is returned.
QString ContactStatus::highestLocked() const
{
    QString choice;
    int best = -99;
    for (const QString& name : order_) {
        const auto it = priorities_.constFind(name);
        if (it == priorities_.constEnd())
            continue;
        if (*it > best) {
            best = *it;
            choice = name;
        }
    }
    return choice;
}

bool ContactStatus::getHasSignedOn() const { return hasSignedOn_; }

QString ContactStatus::getGroup() const { return bundleText("contactsGroup", "Contacts"); }

ConversationWindow* ContactStatus::getConversation() const { return conversation_; }

void ContactStatus::addResource(const QString& resource, int priority, PresenceModeOpt mode, const QString& status)
{
    QMutexLocker guard(&lock_);
    // Tested before the insert below makes the name known. A repeated resource thus keeps its
    // place in order_, and with it its precedence among equal priorities.
    if (!priorities_.contains(resource))
        order_.append(resource);
    priorities_.insert(resource, priority);
    presenceMap_.insert(resource, mode);
    statusMessages_.insert(resource, status.isNull() ? QStringLiteral("") : status);
}

QString ContactStatus::toString() const
{
    QString text = QStringLiteral("ContactStatus [ contactId=") + orNull(contactId_) + QStringLiteral(", contactName=")
                   + orNull(contactName_) + QStringLiteral(", tempGroup=") + orNull(tempGroup_)
                   + QStringLiteral(", removed=") + flag(removed_) + QStringLiteral(", subscriptionStatus=")
                   + orNull(subscriptionStatus_) + QStringLiteral(", presenceMap=(");
    // Guards only the resource tables; the fields above are read without it.
    QMutexLocker guard(&lock_);
    for (const QString& name : order_)
        text += QLatin1Char(' ') + name + QLatin1Char('=') + presenceModeText(presenceMap_.value(name, std::nullopt));
    return text + QStringLiteral(") ]");
}

// ---- Status ----

Status::Status(const QString& title, const QString& shortcut, PresenceModeOpt mode)
    : title_(title), shortcut_(shortcut), mode_(mode)
{
}

QString Status::toString() const
{
    return QStringLiteral("Status [ title=") + orNull(title_) + QStringLiteral(", shortcut=") + orNull(shortcut_)
           + QStringLiteral(", mode=") + presenceModeText(mode_) + QStringLiteral(" ]");
}

bool Status::equals(const Status& other) const
{
    return title_ == other.title_ && shortcut_ == other.shortcut_ && mode_ == other.mode_;
}

// Follows the mode, not this object's shortcut, so changing the shortcut alone leaves the icon as
// it was.
QIcon Status::getImageIcon() const { return presenceModeIcon(mode_); }

// ---- StatusFactory ----

// Built once, never changed: any thread may read it without a lock.
struct StatusFactory::Table {
    // Menu order: online, busy, beRightBack, away, offline.
    std::array<Status, 5> statuses{
        Status(bundleText("online", "Online"), QStringLiteral("online"), XMPP::PresenceMode::Available),
        Status(bundleText("busy", "Busy"), QStringLiteral("busy"), XMPP::PresenceMode::DoNotDisturb),
        Status(bundleText("beRightBack", "Be Right Back"), QStringLiteral("beRightBack"),
               XMPP::PresenceMode::ExtendedAway),
        Status(bundleText("away", "Away"), QStringLiteral("away"), XMPP::PresenceMode::Away),
        Status(bundleText("offline", "Offline"), QStringLiteral("offline"), std::nullopt),
    };
};

const StatusFactory::Table& StatusFactory::table()
{
    // A function-local static is initialised once even when threads race to it. The titles are
    // read from the bundle at that moment and then stay fixed, and references to the statuses hold
    // until the program ends.
    static const Table instance;
    return instance;
}

const Status& StatusFactory::getStatus(PresenceModeOpt mode)
{
    // The indexes below rely on the order of the statuses in Table, so a change to the menu order
    // has to be carried over to them.
    const auto& s = table().statuses;
    // The lookup order: offline, away, busy, online, beRightBack (also the fallback).
    for (const Status* candidate : {&s[4], &s[3], &s[1], &s[0], &s[2]}) {
        if (candidate->getMode() == mode)
            return *candidate;
    }
    // Chat, for one, matches no entry and ends here, so there is a status to return for every
    // mode.
    return s[2];
}

const Status* StatusFactory::byShortcut(const QString& shortcut)
{
    for (const Status& status : table().statuses) {
        if (status.getShortcut() == shortcut)
            return &status;
    }
    return nullptr;
}

QList<const Status*> StatusFactory::menuOrder()
{
    // The pointers lead into the static table, so callers must not delete them.
    QList<const Status*> list;
    for (const Status& status : table().statuses)
        list << &status;
    return list;
}

}  // namespace kv
