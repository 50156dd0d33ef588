#pragma once

#include "client/sharing/ContactStatus.h"

#include <QMenu>
#include <QMouseEvent>

#include <functional>
#include <memory>

namespace kv {

// The contact tree's menu: open a chat, remove the contact (after a
// question), ask for the contact's presence (only while it is not received).
class ContactsPopupMenu : public QMenu {
public:
    using ContactPtr = std::shared_ptr<ContactStatus>;
    struct Actions {
        std::function<void(const ContactPtr&)> openChat;
        std::function<bool(const ContactPtr&)> removeContact;
        std::function<bool(const ContactPtr&)> subscribeToContact;
    };

    // `owner` parents the question and error boxes (the manager window).
    ContactsPopupMenu(Actions actions, QWidget* owner);

    // Shows the menu at (x, y) of `component` for `contact`.
    virtual void showMenu(QWidget* component, int x, int y, const ContactPtr& contact);
    // The menu made ready for `contact` without showing it.
    void prepare(QWidget* component, const ContactPtr& contact);

    QAction* chatItem() const { return chatItem_; }
    QAction* removeItem() const { return removeItem_; }
    QAction* subscribeItem() const { return subscribeItem_; }
    ContactPtr contact() const { return contact_; }

private:
    void removeContact();
    void subscribeToContact();

    Actions actions_;
    QWidget* owner_;
    QAction* chatItem_;
    QAction* removeItem_;
    QAction* subscribeItem_;
    QAction* infoItem_;  // never added: the entry has no behaviour yet
    ContactPtr contact_;
    QWidget* tree_ = nullptr;
};

// Opens a menu on the platform's popup gesture on the widget it watches.
class PopupListener : public QObject {
public:
    PopupListener(QMenu* menu, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void maybeShowPopup(QWidget* component, QMouseEvent* event);
    QMenu* menu_;
};

}  // namespace kv
