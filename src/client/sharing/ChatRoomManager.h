#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QTabWidget;

namespace kv {

class ChatRoomWindow;
class ContactStatus;
class XMPP;

// The frame holding the open room panels as tabs (tabs at the bottom). The
// title names the selected room; closing the frame leaves every room.
class ChatRoomManager : public QWidget {
public:
    explicit ChatRoomManager(QWidget* parent = nullptr);
    ~ChatRoomManager() override;

    // "Chat Room - " + text.
    void setTitle(const QString& text);
    // Takes the panel as a new selected tab.
    void addRoom(ChatRoomWindow* room);
    // Drops the room's tab and leaves the room; the panel goes.
    void removeRoom(ChatRoomWindow* room);
    void leaveAll();
    int roomsOpen() const;
    // Room names compare ignoring case.
    bool isRoomOpen(const QString& name) const;
    ChatRoomWindow* getChatRoomWindow(const QString& name) const;

    QTabWidget* tabPane() const { return tabPane_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void selectionChanged();

    QTabWidget* tabPane_;
};

namespace ChatRoomUI {
// The manager's Join action: opens the public room for the signed-in user as
// `contact` in `frame`. A room already open there brings the frame to the
// front. On success the panel becomes the frame's selected tab and the frame
// is shown; a failed or impossible join (no session) shows the error box over
// the frame and the panel goes.
void join(XMPP& session, std::shared_ptr<ContactStatus> contact, ChatRoomManager& frame,
          std::function<void(ChatRoomWindow*)> opened = {});
}  // namespace ChatRoomUI

}  // namespace kv
