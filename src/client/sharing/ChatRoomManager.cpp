/*
 * Keeps the open chat rooms as tab pages of one top-level frame and runs the join that fills it.
 * ChatRoomUI::join looks for an open tab by room name first; without one it builds a panel, starts
 * its join and adds it as a tab only after the join succeeds. From then on the tab widget is the
 * record of open rooms: lookups, counting and leaving all walk its pages. Removing a room leaves
 * it first and then schedules the panel's deletion.
 */
#include "client/sharing/ChatRoomManager.h"

#include "client/sharing/ChatRoomWindow.h"
#include "client/sharing/DialogTracker.h"
#include "client/widgets/Helpers.h"
#include "client/widgets/PXDialog.h"
#include "peer/XMPP.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QTabWidget>

namespace kv {

namespace {

auto logger = logging::getLogger("ChatRoomManager");
// The join logs as the room panel does.
auto joinLogger = logging::getLogger("ChatRoomWindow");

QString text(const char* key) { return ConfluoResources::getInstance().get(QLatin1String(key)); }

}  // namespace

ChatRoomManager::ChatRoomManager(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setTitle(text("chatRoomManagerTitle"));
    setWindowIcon(QIcon(DeviceImageRetriever::getInstance().findImage(QStringLiteral("plexavian24.gif"))));
    DialogTracker::getInstance().addDialog(this, true, false);
    resize(630, 450);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(1, 0, 0, 2);
    tabPane_ = new QTabWidget();
    tabPane_->setTabPosition(QTabWidget::South);
    tabPane_->setDocumentMode(true);
    layout->addWidget(tabPane_, 0, 0);
    connect(tabPane_, &QTabWidget::currentChanged, this, [this] { selectionChanged(); });
    // The offset is half of the 630 by 450 size set above. On a screen area of 1920 by 1040 at (0,
    // 0) the centre is (959, 519), so the frame lands at (644, 294).
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - QPoint(315, 225));
}

ChatRoomManager::~ChatRoomManager()
{
    // The panels leave their rooms before they go.
    for (int i = tabPane_->count() - 1; i >= 0; --i)
        if (auto* room = dynamic_cast<ChatRoomWindow*>(tabPane_->widget(i)))
            room->leave();
}

void ChatRoomManager::setTitle(const QString& t) { setWindowTitle(text("chatRoomManagerTitle") + QStringLiteral(" - ") + t); }

void ChatRoomManager::addRoom(ChatRoomWindow* room)
{
    // The tab widget takes ownership here; until now the panel had no parent.
    tabPane_->addTab(room, room->getRoomName());
    tabPane_->setCurrentWidget(room);
    setTitle(room->getRoomName());
}

void ChatRoomManager::removeRoom(ChatRoomWindow* room)
{
    // A panel that is not a tab here gives -1, so a repeated call neither leaves the room nor
    // schedules the deletion twice.
    const int index = tabPane_->indexOf(room);
    if (index < 0)
        return;
    // removeTab does not delete the page, so the panel is still there for leave() and has to be
    // deleted explicitly. deleteLater waits for the event loop.
    tabPane_->removeTab(index);
    room->leave();
    room->deleteLater();
    if (auto* selected = dynamic_cast<ChatRoomWindow*>(tabPane_->currentWidget()))
        setTitle(selected->getRoomName());
}

void ChatRoomManager::leaveAll()
{
    // Both branches take out the page at index 0 and the rest move up, so each pass shortens the
    // list and the loop ends.
    while (tabPane_->count() > 0)
        if (auto* room = dynamic_cast<ChatRoomWindow*>(tabPane_->widget(0)))
            removeRoom(room);
        else
            tabPane_->removeTab(0);
}

int ChatRoomManager::roomsOpen() const { return tabPane_->count(); }

bool ChatRoomManager::isRoomOpen(const QString& name) const { return getChatRoomWindow(name) != nullptr; }

ChatRoomWindow* ChatRoomManager::getChatRoomWindow(const QString& name) const
{
    for (int i = 0; i < tabPane_->count(); ++i) {
        auto* room = dynamic_cast<ChatRoomWindow*>(tabPane_->widget(i));
        if (!room)
            continue;
        KV_LOG_INFO(logger, QStringLiteral("window.getChatRoomName()=") + room->getRoomName());
        if (room->getRoomName().toLower() == name.toLower())
            return room;
    }
    return nullptr;
}

void ChatRoomManager::closeEvent(QCloseEvent* event)
{
    leaveAll();
    QWidget::closeEvent(event);
}

void ChatRoomManager::selectionChanged()
{
    if (auto* room = dynamic_cast<ChatRoomWindow*>(tabPane_->currentWidget()))
        setTitle(room->getRoomName());
}

namespace ChatRoomUI {

void join(XMPP& session, std::shared_ptr<ContactStatus> contact, ChatRoomManager& frame,
          std::function<void(ChatRoomWindow*)> opened)
{
    const QString roomName = text("confluoPublicChatRoom");
    if (ChatRoomWindow* open = frame.getChatRoomWindow(roomName)) {
        frame.show();
        frame.raise();
        if (opened)
            opened(open);
        return;
    }
    auto* window = new ChatRoomWindow(std::move(contact), roomName, &session);
    // The join finishes later, and the frame may be destroyed by then. The QPointer turns null in
    // that case, where a plain reference would dangle.
    QPointer<ChatRoomManager> owner(&frame);
    // Shared by the refused and the failed join. The panel is not in a tab yet, so no parent would
    // delete it.
    auto fail = [window, owner, roomName] {
        PXDialog::showMessageDialog(owner.data(), text("chatRoomManagerTitle"), PXDialog::MESSAGE_ERROR,
                                    text("unableToJoinChatRoom").replace(QStringLiteral("{0}"), roomName));
        window->deleteLater();
    };
    if (!session.isConnectedAndLoggedIn()) {
        KV_LOG_ERROR(joinLogger, "Error joining chatroom: not signed in");
        fail();
        return;
    }
    // This returns before the room is open. The callback runs later, and `opened` is called only
    // once the panel is a tab.
    window->startChat([window, owner, fail, opened](const QString& failure) {
        if (!failure.isNull() || !owner) {
            fail();
            return;
        }
        owner->addRoom(window);
        owner->show();
        owner->raise();
        if (opened)
            opened(window);
    });
}

}  // namespace ChatRoomUI

}  // namespace kv
