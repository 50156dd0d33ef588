#include "client/sharing/ConfluoManager.h"

#include "client/sharing/AddContactDialog.h"
#include "client/sharing/ChatRoomManager.h"
#include "client/sharing/ChatRoomWindow.h"
#include "client/sharing/ConfluoConfigUI.h"
#include "client/sharing/ConfluoImageCache.h"
#include "client/shell/ClientFrame.h"
#include "client/sharing/ContactsPopupMenu.h"
#include "client/sharing/MessagePacketListener.h"
#include "network/Network.h"
#include "network/link/Confluo.h"
#include "network/link/PeerLink.h"
#include "network/port/NodeInterface.h"
#include "client/sharing/ContactsPanel.h"
#include "client/sharing/DialogTracker.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXDialog.h"
#include "client/widgets/PXFrame.h"
#include "client/sharing/SignInDialog.h"
#include "client/sharing/StatusMenuFactory.h"
#include "peer/XMPP.h"
#include "peer/XMPPException.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"
#include "util/Resources.h"
#include "util/Scheduler.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fcntl.h>

namespace kv {

namespace {

const log4cxx::LoggerPtr& logger()
{
    static const log4cxx::LoggerPtr log = logging::getLogger("ConfluoManager");
    return log;
}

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
        if (popup_)
            popup_->popup(mapToGlobal(event->position().toPoint()));
    }

private:
    QPointer<QMenu> popup_;
};

// Window work handed to the UI thread from any thread, in order.
void postToWindow(std::function<void()> fn)
{
    QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
}

QString bareOf(const QString& address)
{
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    return slash < 0 ? address : address.left(slash);
}

}  // namespace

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

ConfluoManager::~ConfluoManager()
{
    *alive_ = false;
    if (chatRooms_)
        delete chatRooms_.data();
    if (messages_)
        session().setChatMessageHandler({});
    messages_.reset();
    listeners_.reset();
    if (autoSignInThread_.joinable())
        autoSignInThread_.join();
}

namespace {
QPointer<ConfluoManager>& programManager()
{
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
    // The connector dialog offers the contacts that are online now.
    ConfluoConfigUI::setContactSource([] {
        ConfluoManager* manager = existingInstance();
        return manager ? manager->getOnlineContactStatusMap() : QHash<QString, ConfluoContacts::ContactPtr>();
    });
}

void ConfluoManager::joinChatRoom()
{
    // The frame of the rooms is made on first use, hidden until a room opens.
    if (!chatRooms_)
        chatRooms_ = new ChatRoomManager;
    ChatRoomUI::join(session(), getContactStatus(session().getUser()), *chatRooms_);
}

void ConfluoManager::unlinkRemoteConnectors()
{
    ClientFrame* frame = ClientFrame::getExistingClientFrame();
    if (!frame)
        return;
    for (Network* network : frame->getDisplayedNetworks()) {
        auto* confluo = dynamic_cast<Confluo*>(network->getConfluo());
        // A connector linked inside this program has a local counterpart and stays.
        if (confluo && !confluo->getRemoteConfluo() && confluo->isConnected())
            confluo->getFacade().disconnectFromNetwork(*confluo);
    }
}

XMPP& ConfluoManager::session() const
{
    return session_ ? *session_ : XMPP::instance();
}

void ConfluoManager::setTitle()
{
    const QString name = ConfluoResources::getInstance().get(ConfluoResources::CONFLUO_USERNAME);
    setWindowTitle(name.trimmed().isEmpty() ? text("confluo") : text("confluo") + QStringLiteral(" - ") + name);
}

void ConfluoManager::buildMenu()
{
    QMenuBar* bar = menuBar();
    QMenu* first = bar->addMenu(text("confluo"));
    signInAction_ = first->addAction(text("signIn"), this, [this] { signIn(); });
    signInAction_->setObjectName(QStringLiteral("signIn"));
    signOutAction_ = first->addAction(text("signOut"), this, [this] { signOut(); });
    signOutAction_->setObjectName(QStringLiteral("signOut"));
    first->addSeparator();
    autoSignInAction_ = first->addAction(text("autoSignIn"));
    autoSignInAction_->setObjectName(QStringLiteral("autoSignIn"));
    autoSignInAction_->setCheckable(true);
    autoSignInAction_->setChecked(autoSignIn_);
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
    panel_->setContactSource([this] { return reloadContacts(); });
    area->addWidget(panel_, 0, 0);
    grid->addWidget(contactsArea_, 0, 0);
    grid->setRowStretch(0, 1);
    grid->addWidget(createMyStatusPanel(nullptr), 1, 0, Qt::AlignLeft);
    setCentralWidget(content);

    awayTimer_ = std::make_unique<Timer>(ConfluoResources::getInstance().getInt(QStringLiteral("awayTime")),
                                         [this] { awayTimerFired(); });
    awayTimer_->setRepeats(true);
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
    QPointer<ConfluoManager> self(this);
    AddContactDialog::Roster roster;
    roster.alreadyAdded = [self](const QString& a) { return self && self->contactAlreadyAdded(a); };
    roster.add = [self](const QString& a, const QString& n, const QString& g) {
        if (!self)
            return false;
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

QWidget* ConfluoManager::createMyStatusPanel(const Status* status)
{
    const Status& shown = status ? *status : StatusFactory::getStatus(std::nullopt);
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("myStatusPanel"));
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);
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
    statusIcons_.removeAll(nullptr);
    statusIcons_.append(icon);
    label->setText(shown.getTitle());
    icon->setPixmap(shown.getImageIcon().pixmap(16, 16));
    return panel;
}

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
        for (QAction* item : menu->actions())
            item->setEnabled(enabled);
    }
}

void ConfluoManager::signIn()
{
    if (signingIn_ || signedIn_)
        return;
    ConfluoResources& settings = ConfluoResources::getInstance();
    const QString user = settings.get(ConfluoResources::CONFLUO_USERNAME);
    const QString password = settings.rememberedPassword();
    // The manager lives for the run; the worker reaches the window only through the UI thread.
    SignInDialog::open(this, user, password, [this](const QString& id, const QString& pw) { signIn(id, pw); });
}

void ConfluoManager::signIn(const QString& id, const QString& password)
{
    auto alive = alive_;
    postToWindow([this, alive] {
        if (!*alive)
            return;
        signingIn_ = true;
        setCursor(Qt::WaitCursor);
    });
    QString failure;
    try {
        XMPP& s = session();
        if (!s.isConnected())
            s.connect();
        // The login waits for the server too, so it stays off the UI thread;
        // the session's time-out ends every wait.
        s.login(id, password);
    } catch (const XMPPException& e) {
        failure = e.getMessage();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    postToWindow([this, alive, id, password, failure] {
        if (!*alive)
            return;
        signingIn_ = false;
        if (failure.isNull())
            loginSucceeded(id, password);
        else
            signInFailed(failure);
    });
}

void ConfluoManager::signInFailed(const QString& why)
{
    KV_LOG_WARN(logger(), QStringLiteral("Unable to login to XMPP server. ") + why);
    unsetCursor();
    PXDialog::showMessageDialog(this, text("signIn"), PXDialog::MESSAGE_ERROR, signInFailureText());
}

QString ConfluoManager::signInFailureText()
{
    // Which server was tried: the built-in name is a placeholder that a
    // school's confluo.properties replaces, and this is where a user learns it.
    const ConfluoResources& settings = ConfluoResources::getInstance();
    return text("unableToSignIn") + QStringLiteral("<br>")
        + text("unableToSignInServer")
              .replace(QStringLiteral("{0}"), settings.get(ConfluoResources::CONFLUO_DOMAIN))
              .replace(QStringLiteral("{1}"), settings.get(ConfluoResources::CONFLUO_PORT));
}

void ConfluoManager::loginSucceeded(const QString& id, const QString& password)
{
    ConfluoResources& settings = ConfluoResources::getInstance();
    const bool persist = settings.getBoolean(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO);
    settings.add(ConfluoResources::CONFLUO_USERNAME, id, persist);
    settings.setRememberedPassword(password, persist);
    setTitle();
    const QString me = session().getJID();
    const qsizetype at = me.indexOf(QLatin1Char('@'));
    if (at >= 0) {
        const qsizetype slash = me.indexOf(QLatin1Char('/'));
        const QString resource = slash < 0 ? QStringLiteral("NA") : me.mid(slash + 1);
        getContactStatus(bareOf(me))->addResource(resource, 1, XMPP::PresenceMode::Available,
                                                  QStringLiteral("Available"));
    }
    setStatus(&StatusFactory::getStatus(XMPP::PresenceMode::Available));
    panel_->reloadContacts();
    setMenusEnabled(true);
    unsetCursor();
    signedIn_ = true;
}

void ConfluoManager::signOut()
{
    auto alive = alive_;
    postToWindow([this, alive] {
        if (*alive)
            signOutNow();
    });
}

void ConfluoManager::signOutNow()
{
    signedIn_ = false;
    setStatus(&StatusFactory::getStatus(std::nullopt));
    session().disconnect();
    setMenusEnabled(false);
    contacts_.clear();
    panel_->clearContacts();
}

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
    event->ignore();
    close(true);
}

bool ConfluoManager::setStatus(const Status* status)
{
    if (!status)
        return false;
    if (status->getMode() == XMPP::PresenceMode::Available)
        awayTimer_->restart();
    else
        awayTimer_->stop();
    const bool offline = !status->getMode().has_value();
    XMPP& s = session();
    if (s.isLoggedIn()) {
        // Offline is an unavailable presence: an available one named "Offline"
        // would show the user online to every contact.
        if (offline)
            s.sendMyPresence(XMPP::PresenceType::Unavailable, status->getTitle());
        else
            s.sendMyPresence(XMPP::PresenceType::Available, status->getTitle(), -1, status->getMode());
    }
    currentStatus_ = status;
    showStatus(*status);
    // Offline closes the feature's dialogs (sign-in, add-contact, the questions)
    // and ends the links to contacts' networks.
    if (offline) {
        if (chatRooms_)
            chatRooms_->leaveAll();
        DialogTracker::getInstance().kill();
        unlinkRemoteConnectors();
    }
    ConfluoImageCache::getImageIcon(status->getMode());
    return true;
}

void ConfluoManager::awayTimerFired()
{
    idleAway_ = true;
    setStatus(&StatusFactory::getStatus(XMPP::PresenceMode::Away));
    awayTimer_->stop();
}

bool ConfluoManager::addContact(const QString& id, const QString& nickname, const QString& group)
{
    try {
        session().addEntry(id, nickname, group);
        return true;
    } catch (const XMPPException& e) {
        KV_LOG_ERROR(logger(), e.getMessage());
        return false;
    }
}

bool ConfluoManager::removeContact(const std::shared_ptr<ContactStatus>& contact)
{
    if (!contact)
        return false;
    KV_LOG_INFO(logger(), contact->toString());
    try {
        // The removed contact no longer sees the user's status: "unsubscribed"
        // (a "subscribed" would grant it again), sent before the entry goes.
        const QString subscription = contact->getSubscriptionStatus();
        if (subscription == QLatin1String("both") || subscription == QLatin1String("from"))
            session().answerSubscription(contact->getUser(), false);
        session().removeEntry(contact->getUser());
    } catch (const XMPPException& e) {
        KV_LOG_ERROR(logger(), e.getMessage());
        return false;
    }
    contact->setRemoved(true);
    panel_->removeContact(contact, text("contactsGroup"));
    contacts_.remove(contact->getUser());
    return true;
}

bool ConfluoManager::subscribeToContact(const std::shared_ptr<ContactStatus>& contact)
{
    try {
        session().subscribeToPresence(contact->getUser());
        return true;
    } catch (const XMPPException& e) {
        KV_LOG_ERROR(logger(), e.getMessage());
        return false;
    }
}

bool ConfluoManager::contactAlreadyAdded(const QString& id)
{
    std::shared_ptr<ContactStatus> contact = getContactStatus(id);
    return session().rosterContains(id) && panel_->isInTree(contact.get());
}

QHash<QString, ConfluoContacts::ContactPtr> ConfluoManager::getContactStatusMap() const
{
    QHash<QString, ConfluoContacts::ContactPtr> all = contacts_.getContactStatusMap();
    all.remove(bareOf(getMyName()));
    return all;
}

QHash<QString, ConfluoContacts::ContactPtr> ConfluoManager::getOnlineContactStatusMap() const
{
    QHash<QString, ConfluoContacts::ContactPtr> online = contacts_.getOnlineContactStatusMap();
    online.remove(bareOf(getMyName()));
    return online;
}

QString ConfluoManager::getMyName() const
{
    return session().getJID();
}

bool ConfluoManager::probeInternet()
{
    QString probe = ConfluoResources::getInstance().get(QStringLiteral("CONFLUO_INTERNET_PROBE"));
    const qsizetype colon = probe.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return false;
    const QByteArray host = probe.left(colon).toUtf8();
    const QByteArray port = probe.mid(colon + 1).toUtf8();
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.constData(), port.constData(), &hints, &found) != 0 || !found)
        return false;
    bool reached = false;
    for (addrinfo* a = found; a && !reached; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
            reached = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int error = 0;
            socklen_t length = sizeof error;
            reached = ::poll(&p, 1, 3000) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0
                && error == 0;
        }
        ::close(fd);
    }
    freeaddrinfo(found);
    return reached;
}

bool ConfluoManager::autoSignInAtStartup()
{
    ConfluoResources& settings = ConfluoResources::getInstance();
    const QString user = settings.get(ConfluoResources::CONFLUO_USERNAME).trimmed();
    if (!autoSignIn_ || !settings.getBoolean(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO) || user.isEmpty())
        return false;
    const QString password = settings.rememberedPassword();
    if (password.isEmpty())
        return false;
    if (autoSignInThread_.joinable())
        return false;
    // The same path as the dialog's worker, so the window never waits.
    autoSignInThread_ = std::thread([this, user, password] { signIn(user, password); });
    return true;
}

}  // namespace kv
