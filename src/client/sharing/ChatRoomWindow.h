#pragma once

#include "client/sharing/ChatRoomModel.h"
#include "client/sharing/ConversationWindow.h"

#include <QStringListModel>
#include <QWidget>

#include <memory>
#include <thread>

class QListView;

namespace kv {

class ChatRoomManager;
class ContactStatus;
class XMPP;

// The panel of one joined room: the conversation pane, the entry box and the
// room's participants on the right. It joins on a worker thread (the session
// waits for the room there) and keeps the list from the room's presence.
// Room bodies are markup: the user's line is converted once and that markup
// goes to the room; a received body is cut to the markup our panes show and
// shown as it is, not converted again.
class ChatRoomWindow : public QWidget, public Conversation {
public:
    // Nothing is joined yet. `session` is the program's when null.
    ChatRoomWindow(std::shared_ptr<ContactStatus> contact, const QString& chatRoomName, XMPP* session = nullptr);
    ~ChatRoomWindow() override;

    void setVisible(bool visible) override;
    // Takes the session's room traffic and starts the join; `joined` runs on
    // the UI thread with a null text on success, else the failure.
    void startChat(std::function<void(const QString& failure)> joined);
    void sendMessage() override;
    void receiveMessage(const QString& sender, const QString& body, const QString& third) override;
    void leave();
    void addParticipant(const QString& nickname);
    void removeParticipant(const QString& nickname);

    QString getRoomName() const { return model_.roomName(); }
    QString getFullRoomName() const { return fullRoomName_; }
    std::shared_ptr<ContactStatus> getContact() const { return contact_; }
    const QStringList& participants() const { return model_.participants(); }

    ConversationArea* area() const { return conversationArea_; }
    InputTextArea* input() const { return textArea_; }
    QListView* participantList() const { return participantList_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appendConversationWindow(const QString& sender, const QString& convertedMessage, const QString& colour);
    void refreshList();
    void updateSendButton();

    XMPP& session_;
    std::shared_ptr<ContactStatus> contact_;
    QString fullRoomName_;
    ChatRoomModel model_;
    ConversationArea* conversationArea_;
    InputTextArea* textArea_;
    QListView* participantList_;
    QStringListModel participantModel_;
    bool joined_ = false;
    std::thread joinThread_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kv
