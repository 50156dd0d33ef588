#pragma once

#include "client/sharing/ConversationWindow.h"

namespace kv {

// The chat with one contact: at most one per contact, recorded as the
// contact's conversation. Closing only hides it; the clean-up timer drops it
// ten minutes later unless it is shown again.
class ChatWindow : public ConversationWindow {
public:
    // Not shown by the constructor. `session` is the program's when null.
    explicit ChatWindow(std::shared_ptr<ContactStatus> contact, XMPP* session = nullptr);

    void setVisible(bool visible) override;
    void setOfflineMessage() override;
    void sendMessage() override;
    using ConversationWindow::receiveMessage;
    void receiveMessage(const QString& subject, const QString& body, const QString& resource) override;
    virtual void signedOn();
    virtual void signedOff();

    InputTextArea* input() const { return textArea_; }

    // One conversation entry: the name and "says:" in black, below it the
    // message converted once, in bold and in `colour`.
    static QString chatLine(const QString& sender, const QString& message, const QString& colour);
    // The line shown instead of the user's own when the chat could not go out.
    static QString notSentLine(const QString& message);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appendConversationWindow(const QString& sender, const QString& message, const QString& colour);
    void updateSendButton();

    InputTextArea* textArea_;
    bool offlineMessage_ = false;
};

}  // namespace kv
