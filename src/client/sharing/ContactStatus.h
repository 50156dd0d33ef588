#pragma once

#include "peer/XMPP.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMutex>
#include <QString>

#include <optional>

namespace kv {

class ConversationWindow;

// A presence mode as contacts announce it; none for a contact without resources.
using PresenceModeOpt = std::optional<XMPP::PresenceMode>;

// The mode's protocol word ("available", "chat", "away", "xa", "dnd"), or "null".
QString presenceModeText(PresenceModeOpt mode);
// The icon of the status shown for the mode (from the sharing feature's image cache).
QIcon presenceModeIcon(PresenceModeOpt mode);

// The client's record of one contact: each online resource with its priority,
// mode and status text. The presence listener writes it and the windows read
// it; every read and write of the resource tables takes the contact's lock.
class ContactStatus {
public:
    explicit ContactStatus(const QString& contactId);
    virtual ~ContactStatus() = default;
    ContactStatus(const ContactStatus&) = delete;
    ContactStatus& operator=(const ContactStatus&) = delete;

    // The resource table: its size, its names in order of first arrival, and
    // a resource's priority (none when not recorded).
    int size() const;
    QStringList resources() const;
    std::optional<int> priority(const QString& resource) const;

    virtual void setVersionInfo(const QString& info);
    virtual void setTempGroup(const QString& group);
    virtual void setSubscriptionStatus(const QString& status);
    virtual void setRemoved(bool removed);
    virtual void setHasSignedOn(bool signedOn);
    virtual void setConversation(ConversationWindow* window);
    // Removes the resource from all tables; an unknown name changes nothing.
    virtual void removeResource(const QString& resource);
    // Whether presence is being received: the same test as isOnline.
    virtual bool isSubscribed() const;
    virtual bool isRemoved() const;
    virtual bool isOnline() const;
    virtual QString getVersionInfo() const;
    virtual QString getUser() const;
    virtual QString getTempGroup() const;
    virtual QString getSubscriptionStatus() const;
    // The empty text for every resource: status texts are kept, not shown.
    virtual QString getStatusMessage(const QString& resource) const;
    // The mode recorded for the resource, or none.
    virtual PresenceModeOpt getPresence(const QString& resource) const;
    // The mode of the highest resource; none without resources.
    virtual PresenceModeOpt getPresence() const;
    // The display name: never set, so always null; readers fall back to getUser.
    virtual QString getName() const;
    // The resource of strictly highest priority above -99, the first visited on
    // a tie; null when none qualifies.
    virtual QString getHighestResource() const;
    virtual bool getHasSignedOn() const;
    // The feature's one contact group, "Contacts".
    virtual QString getGroup() const;
    virtual ConversationWindow* getConversation() const;
    // Records or replaces the resource in all tables; a null status is stored empty.
    virtual void addResource(const QString& resource, int priority, PresenceModeOpt mode, const QString& status);
    virtual QString toString() const;

private:
    QString highestLocked() const;

    const QString contactId_;
    QString contactName_;
    mutable QMutex lock_;
    // Guarded by lock_: the three tables always hold the same names.
    QList<QString> order_;
    QHash<QString, int> priorities_;
    QHash<QString, PresenceModeOpt> presenceMap_;
    QHash<QString, QString> statusMessages_;
    // Written and read on the UI thread.
    ConversationWindow* conversation_ = nullptr;
    QString tempGroup_;
    QString versionInfo_;
    QString subscriptionStatus_;
    bool removed_ = false;
    bool hasSignedOn_ = false;
};

// One of the five statuses the user picks and contacts are shown in.
class Status {
public:
    Status(const QString& title, const QString& shortcut, PresenceModeOpt mode);
    virtual ~Status() = default;

    virtual QString toString() const;
    virtual bool equals(const Status& other) const;
    virtual void setTitle(const QString& title) { title_ = title; }
    virtual void setShortcut(const QString& shortcut) { shortcut_ = shortcut; }
    virtual void setMode(PresenceModeOpt mode) { mode_ = mode; }
    virtual QString getTitle() const { return title_; }
    virtual QString getShortcut() const { return shortcut_; }
    virtual PresenceModeOpt getMode() const { return mode_; }
    virtual QIcon getImageIcon() const;

    bool operator==(const Status& other) const { return equals(other); }

private:
    QString title_;
    QString shortcut_;
    PresenceModeOpt mode_;
};

// The fixed table of the five statuses, built on first use.
class StatusFactory {
public:
    // The status shown for a mode: none gives Offline, available Online, dnd
    // Busy, away Away, and xa, chat and anything else Be Right Back.
    static const Status& getStatus(PresenceModeOpt mode);
    // The status under its shortcut ("online", "busy", "beRightBack", "away",
    // "offline"); null for another word.
    static const Status* byShortcut(const QString& shortcut);
    // The five in the order of the status menus.
    static QList<const Status*> menuOrder();

private:
    struct Table;
    static const Table& table();
};

}  // namespace kv
