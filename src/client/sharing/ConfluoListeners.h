#pragma once

#include "client/sharing/ConfluoContacts.h"
#include "peer/XMPP.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>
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
//
// The questions are asked one at a time and never from inside another one
// (no nested event loop): any account may send requests, as many as it likes.
// An account has at most one question waiting; a request taken back before
// its question is answered leaves none; a question opens only once its
// request has stood for SETTLE_MS, so a request sent and taken back over and
// over opens nothing. At most MAX_WAITING accounts wait; the server hands the
// others' requests back at the next sign-in. An account answered No is not
// asked again in that signing-in: its later requests are refused at once.
// The question is modal over the manager window only, so the user goes on
// working in every other window and answers when they choose.
class PresencePacketListener {
public:
    static constexpr int SETTLE_MS = 400;
    static constexpr int MAX_WAITING = 64;

    PresencePacketListener(XMPP& session, ConfluoHost& host);
    ~PresencePacketListener();
    PresencePacketListener(const PresencePacketListener&) = delete;
    PresencePacketListener& operator=(const PresencePacketListener&) = delete;

    void processPacket(const XMPP::Presence& presence);
    void processSubscriptionRequest(const QString& bareAddress);
    // The account took its request back.
    void processSubscriptionWithdrawn(const QString& bareAddress);
    // Queues the question whether `user` may see the user's status; the
    // answer goes to the server. `add` offers to add `user` as a contact
    // after a Yes.
    void requestSubscription(const QString& user, bool add);
    // The accounts whose questions wait, the one being asked first.
    QStringList waitingQuestions() const;
    // A new signing-in: the accounts answered No may be asked again.
    void signedIn();
    // The signed-on and signed-off notes of the contact's chat window, run
    // before the presence changes the contact's resources.
    void performPresenceTasks(ContactStatus& contact, XMPP::PresenceType type);

private:
    struct Waiting {
        QString user;
        bool add = false;
        qint64 since = 0;  // when the request came, on the settle clock
    };
    bool isSelf(const ContactStatus& contact) const;
    // Opens the next question whose request has settled, unless one is open.
    void askNext();
    // Shows a question without waiting for it; `answered` runs once it closes.
    void ask(const QString& titleKey, const char* titleFallback, const QString& text,
             std::function<void(int answer)> answered);
    void answer(const QString& user, bool add, int answer);
    void finishQuestion();

    XMPP& session_;
    ConfluoHost& host_;
    QList<Waiting> waiting_;     // not yet asked, in order of arrival
    QString asking_;             // the account whose question is open
    bool askingSubscription_ = false;  // the open one is the subscription question itself
    QPointer<QWidget> open_;
    QSet<QString> declined_;     // answered No in this signing-in
    QSet<QString> refusedLogged_;  // of those, the ones whose refusal was logged
    QTimer settle_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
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
    XMPPConnectionListener(XMPP& session, ConfluoHost& host) : session_(session), host_(host) {}
    void connectionClosedOnError();
    void connectionClosed();

private:
    XMPP& session_;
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
