#pragma once

#include <QString>
#include <QWidget>

class QTabWidget;

namespace kv {

class ChatRoomWindow;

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

}  // namespace kv
