#pragma once

#include "client/sharing/ConfluoContacts.h"
#include "client/sharing/ConfluoListeners.h"
#include "client/sharing/ContactStatus.h"
#include "client/sharing/StatusMenuFactory.h"

#include <QMainWindow>
#include <QSet>
#include <QPointer>

#include <memory>
#include <thread>

class QAction;
class QLabel;
class QMenu;

namespace kv {

class ChatRoomManager;
class MessagePacketListener;
class Timer;
class XMPP;

// The one window of the sharing feature: the contact list, the user's status
// line and the menus that sign in and out, set the status and manage contacts.
// It owns the session-level state (signed in, current status, the contact
// table, the away timer). Connecting and signing in run on a worker; the
// window is only ever changed on the UI thread. The window itself (menus,
// panels, closing) is ConfluoManager.cpp; the session's side (sign-in and out,
// status, contacts, the sign-in at start-up) is ConfluoManagerSession.cpp.
class ConfluoManager : public QMainWindow, public ConfluoHost, public StatusOwner {
public:
    // `session`: the messaging session (the program's when null).
    explicit ConfluoManager(XMPP* session = nullptr, QWidget* parent = nullptr);
    ~ConfluoManager() override;

    // The program's manager, made hidden on first use (UI thread).
    static ConfluoManager* getInstance();
    // The program's manager when one was made, else null (the program's end deletes it).
    static ConfluoManager* existingInstance();
    // True the first time since the sign-in that a contact (bare account) of
    // another product is to be warned of; false for every later time.
    bool firstProductMismatch(const QString& account);
    // Shows the program's manager in front (the topology window's Tools entry, Ctrl+M).
    static void showManager();
    // Makes the Tools entry of every application frame open the manager.
    static void installOpener();
    // Unlinks the connectors of the open networks that are linked to a
    // contact's network (Offline).
    static void unlinkRemoteConnectors();

    // Opens the sign-in dialog filled with the remembered sign-in.
    void signIn();
    // Connects and signs in; blocks, so call it from a worker. The outcome is
    // shown on the UI thread.
    void signIn(const QString& id, const QString& password);
    // Signs out on the UI thread; callable from any thread.
    void signOut();
    // Hides the window and signs out; `warn` asks first while signed in.
    void close(bool warn) override;
    // Applies a status; false only for none.
    bool setStatus(const Status* status) override;
    const Status* getStatus() const override { return currentStatus_; }
    QObject* statusObject() override { return this; }
    bool getSignedIn() const override { return signedIn_; }
    void setMenusEnabled(bool enabled);

    // Roster changes; false when the session refused.
    bool addContact(const QString& id, const QString& nickname, const QString& group);
    bool removeContact(const std::shared_ptr<ContactStatus>& contact);
    bool subscribeToContact(const std::shared_ptr<ContactStatus>& contact);
    bool contactAlreadyAdded(const QString& id);
    // Tools > Join Confluo Chatroom: opens the public room in the rooms' frame.
    void joinChatRoom();
    // Whether the probe address (CONFLUO_INTERNET_PROBE, host:port) takes a
    // connection within a few seconds. Blocks its caller.
    static bool probeInternet();
    bool isConnectedToInternet() override { return probeInternet(); }

    // What the session's listeners reach.
    ConfluoContacts& getContacts() override { return contacts_; }
    ContactsPanel* getContactsPanel() override { return panel_; }
    QWidget* dialogParent() override { return this; }
    void openAddContactDialog(const QString& contactId) override;
    // The contacts of the session's roster, in roster order, with their subscriptions.
    QList<ConfluoContacts::ContactPtr> reloadContacts();

    ConfluoContacts& contacts() { return contacts_; }
    std::shared_ptr<ContactStatus> getContactStatus(const QString& id) { return contacts_.getContactStatus(id); }
    // The table without the user's own entry.
    QHash<QString, ConfluoContacts::ContactPtr> getContactStatusMap() const;
    // "Unable to sign-in to Confluo.", the failure's cause under it (when
    // known), then the server and port it tried.
    static QString signInFailureText(const QString& cause = QString());
    // The contacts online now, without the user's own entry.
    QHash<QString, ConfluoContacts::ContactPtr> getOnlineContactStatusMap() const;
    QString getMyName() const;
    Timer& getAwayTimer() { return *awayTimer_; }
    QLabel* statusLabel() const { return statusLabel_; }
    QMenu* statusMenu() const { return statusMenu_; }
    QMenu* statusPopupMenu() const { return statusPopup_; }
    QMenu* contactMenu() const { return contactMenu_; }
    QAction* signInAction() const { return signInAction_; }
    QAction* signOutAction() const { return signOutAction_; }
    QAction* autoSignInAction() const { return autoSignInAction_; }
    QAction* closeAction() const { return closeAction_; }
    QAction* addContactAction() const { return addContactAction_; }
    QAction* removeContactAction() const { return removeContactAction_; }
    QAction* joinChatroomAction() const { return joinChatroomAction_; }
    // The widget where the contact tree goes.
    QWidget* contactsArea() const { return contactsArea_; }
    // A status line for a status (none: Offline); its label follows every status change.
    QWidget* createMyStatusPanel(const Status* status);

    // At start-up: signs in with the stored sign-in when the user chose Auto
    // Sign In and saved the sign-in information; otherwise nothing.
    bool autoSignInAtStartup();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The first showing centres the window, its size known by then, on its screen.
    void showEvent(QShowEvent* event) override;

private:
    void buildMenu();
    void initComponents();
    void setTitle();
    void loginSucceeded(const QString& id, const QString& password);
    void signInFailed(const QString& why);
    void signOutNow();
    void awayTimerFired();
    void showStatus(const Status& status);
    XMPP& session() const;

    XMPP* session_;
    ConfluoContacts contacts_;
    std::unique_ptr<Timer> awayTimer_;
    const Status* currentStatus_ = nullptr;
    ContactsPanel* panel_ = nullptr;
    std::unique_ptr<ConfluoListeners> listeners_;
    std::unique_ptr<MessagePacketListener> messages_;
    QPointer<ChatRoomManager> chatRooms_;
    QWidget* contactsArea_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QList<QPointer<QLabel>> statusLabels_;
    QList<QPointer<QLabel>> statusIcons_;
    QAction* signInAction_ = nullptr;
    QAction* signOutAction_ = nullptr;
    QAction* autoSignInAction_ = nullptr;
    QAction* closeAction_ = nullptr;
    QAction* addContactAction_ = nullptr;
    QAction* removeContactAction_ = nullptr;
    QAction* joinChatroomAction_ = nullptr;
    QMenu* contactMenu_ = nullptr;
    QMenu* statusMenu_ = nullptr;
    QMenu* statusPopup_ = nullptr;
    bool idleAway_ = false;
    bool signedIn_ = false;
    bool signingIn_ = false;
    bool autoSignIn_ = false;
    bool placed_ = false;
    QSet<QString> mismatchWarned_;  // accounts, in lower case
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::thread autoSignInThread_;
};

}  // namespace kv
