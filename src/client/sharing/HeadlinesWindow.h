#pragma once

#include "client/sharing/ConversationWindow.h"

namespace kv {

// Headline and normal messages from one sender, shown without an entry box.
// The title names the sender; only the server's own announcements carry the
// fixed "Message from ..." title.
class HeadlinesWindow : public ConversationWindow {
public:
    // Builds and shows the window.
    explicit HeadlinesWindow(std::shared_ptr<ContactStatus> sender, XMPP* session = nullptr);

    void sendMessage() override {}
    using ConversationWindow::receiveMessage;
    void receiveMessage(const QString& subject, const QString& body, const QString& resource) override;

    static QString headlineLine(const QString& message, const QString& colour);
    // The title for a sender's address under the server's domain.
    static QString titleFor(const QString& senderId, const QString& domain);
};

}  // namespace kv
