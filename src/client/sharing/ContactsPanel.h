#pragma once

#include "client/sharing/ContactStatus.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include "util/ThreadOwner.h"

#include <functional>
#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace kv {

class ContactRenderer;
class ContactsPopupMenu;

// The manager's contact tree: one node per group, under it one row per
// contact, both in code-unit order (upper case first; the default group last).
// The tree belongs to the UI thread: addContact, removeContact and
// reloadContacts only post their work there, in posting order.
class ContactsPanel : public QWidget {
public:
    using ContactPtr = std::shared_ptr<ContactStatus>;
    // The manager's contact list in roster order (its reloadContacts).
    using ContactSource = std::function<QList<ContactPtr>()>;

    explicit ContactsPanel(QWidget* parent = nullptr);
    ~ContactsPanel() override;

    void setContactSource(ContactSource source) { source_ = std::move(source); }

    // Posted to the UI thread.
    virtual void setShowOfflineContacts(bool show);
    virtual void removeContact(const ContactPtr& contact, const QString& group);
    virtual void reloadContacts();
    virtual void addContact(const ContactPtr& contact);

    // UI thread.
    virtual bool isInTree(const ContactStatus* contact) const;
    // Opens or raises the selected contact's chat window.
    virtual void initiateConversation();
    // The contact menu the popup gesture opens on a contact (not owned).
    void setPopupMenu(ContactsPopupMenu* menu);
    QTreeWidget* getTree() const { return tree_; }
    virtual bool getShowOfflineContacts() const { return showOfflineContacts_; }
    virtual ContactPtr getSelectedContact() const { return selected_; }
    virtual void clearContacts();
    virtual QTreeWidgetItem* checkGroup(const QString& group);
    virtual void checkAddEntry(const ContactPtr& contact);

    // The rows as listed, top to bottom: group names, and contacts indented by
    // two blanks with their ids (tests and benchmarks).
    QStringList listing() const;
    // Repaints asked for single rows so far (a presence changes one row).
    int contactCount() const { return int(rows_.size()); }
    int rowUpdates() const { return rowUpdates_; }
    int rowUpdates(const ContactStatus* contact) const { return rowUpdatesOf_.value(contact); }

private:
    int getGroupIndex(const QString& group);
    int getContactIndex(const QString& group, const ContactStatus& contact);
    void removeContactNode(QTreeWidgetItem* groupNode, QTreeWidgetItem* contactNode);
    void refreshRow(QTreeWidgetItem* item);
    QTreeWidgetItem* groupNodeOf(const QString& group) const;
    static QString groupKey(const QString& group);
    static QString contactKey(const ContactStatus& contact);
    void post(std::function<void(ContactsPanel&)> task);

    ThreadOwner owner_;
    QTreeWidget* tree_ = nullptr;
    QPointer<ContactsPopupMenu> popupMenu_;
    ContactRenderer* renderer_ = nullptr;
    // Group key -> the sorted contact keys of that group.
    QMap<QString, QStringList> contactsGroups_;
    // The contact rows by contact, and what keeps the contacts alive.
    QHash<const ContactStatus*, QTreeWidgetItem*> rows_;
    QHash<const ContactStatus*, ContactPtr> owners_;
    ContactPtr selected_;
    bool showOfflineContacts_ = true;
    ContactSource source_;
    int rowUpdates_ = 0;
    QHash<const ContactStatus*, int> rowUpdatesOf_;
    std::shared_ptr<int> alive_;
};

}  // namespace kv
