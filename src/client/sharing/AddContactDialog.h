#pragma once

#include "client/widgets/PXDialog.h"

#include <functional>

namespace kv {

// Adds a user of the messaging server to the contact list: the user name is
// checked, refused when already on the list, and the roster entry is made in
// the contacts group (which asks the contact for a presence subscription) by a
// task posted to the UI thread, so the dialog stays visible until it ran.
class AddContactDialog : public PXDialog {
public:
    // What the dialog asks of the contact list; each is given the full address.
    struct Roster {
        std::function<bool(const QString& address)> alreadyAdded;
        // Makes the roster entry; false when the server could not be asked.
        std::function<bool(const QString& address, const QString& nickname, const QString& group)> add;
        // After the add task ran: `added` false when the entry was refused.
        std::function<void(const QString& address, bool added)> finished;
    };

    // `contactId` fills the field when not blank (a requester's name).
    AddContactDialog(QWidget* owner, const QString& contactId, Roster roster);

    // Builds the dialog, shows it modally and returns when it has closed.
    static void open(QWidget* owner, const QString& contactId, Roster roster);
    // Replaces the word check of contact names (the word filter when none).
    static void setLanguageFilter(std::function<bool(const QString&)> filter);

    QLineEdit* contactIdField() const { return contactIdField_; }
    // The full address of a contact id: the trimmed id, "@" and CONFLUO_DOMAIN.
    static QString addressOf(const QString& id);

    void addContact();

private:
    bool validateFields();
    void runAddTask(const QString& address);

    QLineEdit* contactIdField_ = nullptr;
    Roster roster_;
    bool adding_ = false;
};

}  // namespace kv
