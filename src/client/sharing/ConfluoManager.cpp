/*
 * Builds the manager window, with its menus, contact panel and status lines, and keeps the one
 * program-wide instance. The constructor reads the stored auto sign-in choice, builds the menus,
 * then the contents, and each step uses what the one before it left behind. Menu actions, the
 * contact popup and the dialogs all come back to the manager's own methods, which work on the
 * session and the contact table. Being signed in or out reaches the menus through setMenusEnabled,
 * and the status reaches the status lines through showStatus. Closing only hides the window and
 * queues a sign-out, so the same instance can be shown again.
 */
#include "client/sharing/ConfluoManager.h"

#include "client/sharing/AddContactDialog.h"
#include "client/sharing/ChatRoomManager.h"
#include "client/sharing/ConfluoImageCache.h"
#include "client/sharing/ContactsPopupMenu.h"
#include "client/sharing/MessagePacketListener.h"
#include "client/sharing/ContactsPanel.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXDialog.h"
#include "client/widgets/PXFrame.h"
#include "client/sharing/StatusMenuFactory.h"
#include "peer/XMPP.h"
#include "util/ConfluoResources.h"
#include "util/Resources.h"
#include "util/Scheduler.h"

#include <QCloseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

namespace kv {

namespace {

QString text(const char* key)
{
    return ConfluoResources::getInstance().get(QLatin1String(key));
}

// The arrow of the status line: a click opens the status popup where it was clicked.
class ArrowLabel : public QLabel {
public:
    explicit ArrowLabel(QMenu* popup) : popup_(popup) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        // The click position is relative to the label, while a popup is placed in screen
        // coordinates. The pointer turns null if the menu is destroyed first, and the click then
        // does nothing.
        if (popup_)
            popup_->popup(mapToGlobal(event->position().toPoint()));
    }

private:
    QPointer<QMenu> popup_;
};

}  // namespace

// autoSignIn_ has to be read before buildMenu, which ticks the menu entry from it. buildMenu has
// to run before initComponents, because the arrow of the status line takes the popup made there.
ConfluoManager::ConfluoManager(XMPP* session, QWidget* parent) : QMainWindow(parent), session_(session)
{
    setObjectName(QStringLiteral("confluoManager"));
    setWindowIcon(QIcon(DeviceImageRetriever::getInstance().findImage(QStringLiteral("plexavian24.gif"))));
    setTitle();
    autoSignIn_ = Resources::getInstance().getBoolean(QStringLiteral("autoSignInConfluo"));
    resize(220, 300);
    buildMenu();
    initComponents();
}

// The lower-case key makes "Ann@host" and "ann@HOST" one account. loginSucceeded empties the set,
// so each new sign-in warns afresh.
bool ConfluoManager::firstProductMismatch(const QString& account)
{
    const QString key = account.toLower();
    if (mismatchWarned_.contains(key))
        return false;
    mismatchWarned_.insert(key);
    return true;
}

void ConfluoManager::showEvent(QShowEvent* event)
{
    // A hidden window gets a show event again each time it reappears; the flag keeps the place the
    // user has since moved it to.
    if (!placed_) {
        placed_ = true;
        if (const QScreen* shown = screen()) {
            const QRect area = shown->availableGeometry();
            // Limiting the size to the screen area keeps the offsets from going negative, which
            // would push the title bar off the screen. A 220 x 300 frame on a 1920 x 1040 area at
            // 0,0 goes to 850,370.
            const QSize outer = frameGeometry().size().boundedTo(area.size());
            move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
        }
    }
    QMainWindow::showEvent(event);
}

// The flag goes false first. Work already queued for the UI thread holds its own share of it, so
// it can still read the flag once the window is gone, and then returns without touching the
// window.
ConfluoManager::~ConfluoManager()
{
    *alive_ = false;
    if (chatRooms_)
        delete chatRooms_.data();
    // The session can outlive this window, so its handler is emptied before the listener object is
    // destroyed.
    if (messages_)
        session().setChatMessageHandler({});
    messages_.reset();
    listeners_.reset();
    // The start-up worker runs signIn on this object, so its members must last until it ends.
    // Destroying a thread that is still joinable would terminate the program. The wait can last as
    // long as the sign-in attempt.
    if (autoSignInThread_.joinable())
        autoSignInThread_.join();
}

namespace {
QPointer<ConfluoManager>& programManager()
{
    // The guarded pointer becomes null when the window is deleted, so existingInstance then
    // reports none and getInstance makes a new one.
    static QPointer<ConfluoManager> instance;
    return instance;
}
}  // namespace

ConfluoManager* ConfluoManager::getInstance()
{
    QPointer<ConfluoManager>& instance = programManager();
    if (!instance)
        instance = new ConfluoManager;
    return instance;
}

ConfluoManager* ConfluoManager::existingInstance()
{
    return programManager();
}

void ConfluoManager::showManager()
{
    ConfluoManager* manager = getInstance();
    manager->setVisible(true);
    manager->raise();
    manager->activateWindow();
}

void ConfluoManager::installOpener()
{
    PXFrame::setConfluoManagerOpener([](PXFrame&) { showManager(); });
}

// The guarded pointer also becomes null if the rooms' frame is deleted, and the next join then
// makes another.
void ConfluoManager::joinChatRoom()
{
    // The frame of the rooms is made on first use, hidden until a room opens.
    if (!chatRooms_)
        chatRooms_ = new ChatRoomManager;
    ChatRoomUI::join(session(), getContactStatus(session().getUser()), *chatRooms_);
}

XMPP& ConfluoManager::session() const
{
    return session_ ? *session_ : XMPP::instance();
}

// Trimming only decides whether there is a name: one made of blanks gives the plain title, any
// other is shown as stored. Runs at construction and again after each successful sign-in, when the
// name may have changed.
void ConfluoManager::setTitle()
{
    const QString name = ConfluoResources::getInstance().get(ConfluoResources::CONFLUO_USERNAME);
    setWindowTitle(name.trimmed().isEmpty() ? text("confluo") : text("confluo") + QStringLiteral(" - ") + name);
}

void ConfluoManager::buildMenu()
{
    QMenuBar* bar = menuBar();
    QMenu* first = bar->addMenu(text("confluo"));
    // The overload without arguments opens the dialog; the one that takes an id and password
    // blocks and must not run here on the UI thread.
    signInAction_ = first->addAction(text("signIn"), this, [this] { signIn(); });
    signInAction_->setObjectName(QStringLiteral("signIn"));
    signOutAction_ = first->addAction(text("signOut"), this, [this] { signOut(); });
    signOutAction_->setObjectName(QStringLiteral("signOut"));
    first->addSeparator();
    autoSignInAction_ = first->addAction(text("autoSignIn"));
    autoSignInAction_->setObjectName(QStringLiteral("autoSignIn"));
    autoSignInAction_->setCheckable(true);
    autoSignInAction_->setChecked(autoSignIn_);
    // Connected only after setChecked, so loading the stored choice does not write it straight
    // back.
    connect(autoSignInAction_, &QAction::toggled, this, [this](bool on) {
        autoSignIn_ = on;
        Resources::getInstance().add(QStringLiteral("autoSignInConfluo"),
                                     on ? QStringLiteral("true") : QStringLiteral("false"), true);
    });
    closeAction_ = first->addAction(text("close"), this, [this] { close(true); });
    closeAction_->setObjectName(QStringLiteral("close"));

    QMenu* tools = bar->addMenu(text("tools"));
    contactMenu_ = tools->addMenu(text("contacts"));
    contactMenu_->setObjectName(QStringLiteral("contactMenu"));
    addContactAction_ = contactMenu_->addAction(text("addContact"), this, [this] { openAddContactDialog(QString()); });
    addContactAction_->setObjectName(QStringLiteral("addContact"));
    removeContactAction_ = contactMenu_->addAction(text("removeContact"), this, [this] {
        const QString title = text("removeContact");
        // panel_ is still null while the menu is being built. It is read when the action fires,
        // after initComponents has set it.
        const std::shared_ptr<ContactStatus> selected = panel_->getSelectedContact();
        if (!selected) {
            PXDialog::showMessageDialog(this, title, PXDialog::MESSAGE_INFO, text("selectContactToRemove"));
            return;
        }
        if (PXDialog::showConfirmDialog(this, title, PXDialog::MESSAGE_QUESTION, text("sureRemoveContact"))
            != PXDialog::BUTTON_YES)
            return;
        if (!removeContact(selected))
            PXDialog::showMessageDialog(this, title, PXDialog::MESSAGE_ERROR, text("unableToRemoveContact"));
    });
    removeContactAction_->setObjectName(QStringLiteral("removeContact"));
    statusMenu_ = StatusMenuFactory::getMenu(this, this);
    tools->addMenu(statusMenu_);
    tools->addSeparator();
    // The public chat room comes with the chat windows.
    joinChatroomAction_ = tools->addAction(text("joinConfluoChatroom"));
    joinChatroomAction_->setObjectName(QStringLiteral("joinConfluoChatroom"));
    connect(joinChatroomAction_, &QAction::triggered, this, [this] { joinChatRoom(); });
    statusPopup_ = StatusMenuFactory::getPopup(this, this);
    // Has to come last, since it dereferences every menu and action made above. The window starts
    // in the signed-out state.
    setMenusEnabled(false);
}

void ConfluoManager::initComponents()
{
    auto* content = new QWidget;
    paintSecondaryBackground(content);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(5, 5, 5, 5);
    contactsArea_ = new QWidget;
    contactsArea_->setObjectName(QStringLiteral("contactsArea"));
    contactsArea_->setMinimumSize(220, 300);
    auto* area = new QGridLayout(contactsArea_);
    area->setContentsMargins(0, 0, 0, 0);
    panel_ = new ContactsPanel;
    // The panel asks for its contacts through this callback, so each reload reads the session's
    // current roster.
    panel_->setContactSource([this] { return reloadContacts(); });
    area->addWidget(panel_, 0, 0);
    grid->addWidget(contactsArea_, 0, 0);
    grid->setRowStretch(0, 1);
    grid->addWidget(createMyStatusPanel(nullptr), 1, 0, Qt::AlignLeft);
    setCentralWidget(content);

    awayTimer_ = std::make_unique<Timer>(ConfluoResources::getInstance().getInt(QStringLiteral("awayTime")),
                                         [this] { awayTimerFired(); });
    awayTimer_->setRepeats(true);
    // Made after panel_, because the listeners reach the panel through this object as their host.
    listeners_ = std::make_unique<ConfluoListeners>(session(), *this);
    // Chats, headlines and notices reach the sender's conversation window.
    messages_ = std::make_unique<MessagePacketListener>(contacts_, session());
    messages_->install();
    ContactsPopupMenu::Actions actions;
    // The popup gesture has selected the contact's row.
    actions.openChat = [this](const ContactsPopupMenu::ContactPtr&) { panel_->initiateConversation(); };
    actions.removeContact = [this](const ContactsPopupMenu::ContactPtr& c) { return removeContact(c); };
    actions.subscribeToContact = [this](const ContactsPopupMenu::ContactPtr& c) { return subscribeToContact(c); };
    panel_->setPopupMenu(new ContactsPopupMenu(actions, this));
}

void ConfluoManager::openAddContactDialog(const QString& contactId)
{
    // The dialog's callbacks hold a guarded pointer instead of the window itself. Once the window
    // is gone, the checks and adds answer false and finished does nothing.
    QPointer<ConfluoManager> self(this);
    AddContactDialog::Roster roster;
    roster.alreadyAdded = [self](const QString& a) { return self && self->contactAlreadyAdded(a); };
    roster.add = [self](const QString& a, const QString& n, const QString& g) {
        if (!self)
            return false;
        // The group and the cleared removed flag are set before the request goes out. If the add
        // fails, finished looks up the same contact by its id, empties the group and marks it
        // removed.
        std::shared_ptr<ContactStatus> contact = self->getContactStatus(a);
        contact->setTempGroup(g);
        contact->setRemoved(false);
        return self->addContact(a, n, g);
    };
    roster.finished = [self](const QString& a, bool added) {
        if (!self)
            return;
        std::shared_ptr<ContactStatus> contact = self->getContactStatus(a);
        if (!added) {
            contact->setTempGroup(QString());
            contact->setRemoved(true);
        }
        self->panel_->addContact(contact);
    };
    AddContactDialog::open(this, contactId, roster);
}

// The subscription is refreshed on every pass because removeContact later reads it: only "both" or
// "from" makes it send a refusal before the entry is deleted.
QList<ConfluoContacts::ContactPtr> ConfluoManager::reloadContacts()
{
    QList<ConfluoContacts::ContactPtr> list;
    for (const QString& user : session().getRosterList()) {
        ConfluoContacts::ContactPtr contact = getContactStatus(user);
        contact->setSubscriptionStatus(session().getSubscription(user));
        list.append(contact);
    }
    return list;
}

// The panel is returned without a parent, so the caller must put it in a layout or own it. A null
// status shows the one that stands for no presence mode.
QWidget* ConfluoManager::createMyStatusPanel(const Status* status)
{
    const Status& shown = status ? *status : StatusFactory::getStatus(std::nullopt);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("myStatusPanel"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);
    // This label may interpret its text as HTML, hence the escaping; the status label below is set
    // to plain text instead.
    auto* caption = new QLabel(text("myStatus").toHtmlEscaped() + QLatin1Char(':'));
    caption->setFont(applicationFont());
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("statusIcon"));
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("statusLabel"));
    label->setTextFormat(Qt::PlainText);
    auto* arrow = new ArrowLabel(statusPopup_);
    arrow->setObjectName(QStringLiteral("statusArrow"));
    arrow->setPixmap(ConfluoImageCache::getImageIcon(QStringLiteral("downArrow"), QStringLiteral(".gif")).pixmap(12, 12));
    row->addWidget(caption);
    row->addWidget(icon);
    row->addWidget(label);
    row->addWidget(arrow);
    row->addStretch();
    statusLabel_ = label;
    // Every status line follows the status, not only the last one made.
    statusLabels_.removeAll(nullptr);
    statusLabels_.append(label);
    // Icons of deleted status lines have become null pointers and are dropped here, so the list
    // does not grow with every panel made.
    statusIcons_.removeAll(nullptr);
    statusIcons_.append(icon);
    label->setText(shown.getTitle());
    icon->setPixmap(shown.getImageIcon().pixmap(16, 16));
    return panel;
}

// Called by setStatus for every change. A status line deleted since the last one leaves a null
// pointer, which is skipped.
void ConfluoManager::showStatus(const Status& status)
{
    for (const QPointer<QLabel>& label : statusLabels_) {
        if (label)
            label->setText(status.getTitle());
    }
    const QPixmap icon = status.getImageIcon().pixmap(16, 16);
    for (const QPointer<QLabel>& label : statusIcons_) {
        if (label)
            label->setPixmap(icon);
    }
}

// Sign In is enabled exactly when the rest is not. Close and Auto Sign In are left alone, so they
// work in both states.
void ConfluoManager::setMenusEnabled(bool enabled)
{
    signInAction_->setEnabled(!enabled);
    signOutAction_->setEnabled(enabled);
    contactMenu_->setEnabled(enabled);
    contactMenu_->menuAction()->setEnabled(enabled);
    for (QAction* a : {addContactAction_, removeContactAction_, joinChatroomAction_})
        a->setEnabled(enabled);
    for (QMenu* menu : {statusMenu_, statusPopup_}) {
        menu->setEnabled(enabled);
        menu->menuAction()->setEnabled(enabled);
        // Disabling a menu does not disable the actions in it, so each item is switched as well.
        for (QAction* item : menu->actions())
            item->setEnabled(enabled);
    }
}

// The question comes only with `warn` and while signed in; any answer but Yes leaves everything as
// it was. signOut only queues its work, so the window is hidden before the session is
// disconnected, and stopping the timer here keeps it from firing in between.
void ConfluoManager::close(bool warn)
{
    if (warn && signedIn_
        && PXDialog::showConfirmDialog(this, text("signOut"), PXDialog::MESSAGE_WARN, text("closeWarning"))
               != PXDialog::BUTTON_YES)
        return;
    signOut();
    hide();
    awayTimer_->stop();
}

void ConfluoManager::closeEvent(QCloseEvent* event)
{
    // Without this Qt would hide the window itself, even after the user declined the warning.
    // close(true) alone decides.
    event->ignore();
    close(true);
}

}  // namespace kv
