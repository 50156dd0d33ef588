#pragma once

#include "client/sharing/ConfluoContacts.h"
#include "peer/XMPP.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace kv {

class ContactsPanel;

// What the session's listeners need of the manager window.
class ConfluoHost {
public:
    virtual ~ConfluoHost() = default;
    virtual ConfluoContacts& getContacts() = 0;
    virtual ContactsPanel* getContactsPanel() = 0;
    virtual bool getSignedIn() const = 0;
    // Closes the manager; `ask`: with the close warning.
    virtual void close(bool ask) = 0;
    virtual bool isConnectedToInternet() = 0;
    // The window the listeners' questions are shown over.
    virtual QWidget* dialogParent() = 0;
    // Opens the add-contact dialog filled with the user name.
    virtual void openAddContactDialog(const QString& contactId) = 0;
};

// Presences: keeps each contact's resources in the contact store and the
// contact tree current, and asks the user about subscription requests.
class PresencePacketListener {
public:
    PresencePacketListener(XMPP& session, ConfluoHost& host) : session_(session), host_(host) {}

    void processPacket(const XMPP::Presence& presence);
    void processSubscriptionRequest(const QString& bareAddress);
    // Asks whether `user` may see the user's status and answers the server;
    // `add` offers to add `user` as a contact after a Yes.
    void requestSubscription(const QString& user, bool add);
    // The signed-on and signed-off notes of the contact's chat window, run
    // before the presence changes the contact's resources.
    void performPresenceTasks(ContactStatus& contact, XMPP::PresenceType type);

private:
    bool isSelf(const ContactStatus& contact) const;
    int ask(const QString& titleKey, const char* titleFallback, const QString& text);

    XMPP& session_;
    ConfluoHost& host_;
};

// Contact-list members' presence changes: copies the subscription into the
// contact and refreshes its row.
class XMPPRosterListener {
public:
    XMPPRosterListener(XMPP& session, ConfluoHost& host) : session_(session), host_(host) {}
    void rosterModified() {}
    void presenceChanged(const QString& user);

private:
    XMPP& session_;
    ConfluoHost& host_;
};

// A broken connection: tells the user and closes the manager while signed in.
class XMPPConnectionListener {
public:
    explicit XMPPConnectionListener(ConfluoHost& host) : host_(host) {}
    void connectionClosedOnError();
    void connectionClosed();

private:
    ConfluoHost& host_;
};

// The three listeners, attached to the session for the life of this object.
class ConfluoListeners {
public:
    ConfluoListeners(XMPP& session, ConfluoHost& host);
    ~ConfluoListeners();
    ConfluoListeners(const ConfluoListeners&) = delete;
    ConfluoListeners& operator=(const ConfluoListeners&) = delete;

    PresencePacketListener& presence() { return presence_; }
    XMPPRosterListener& roster() { return roster_; }
    XMPPConnectionListener& connection() { return connection_; }

private:
    XMPP& session_;
    PresencePacketListener presence_;
    XMPPRosterListener roster_;
    XMPPConnectionListener connection_;
};

}  // namespace kv
