#pragma once

#include "peer/XMPP.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace kv {

class ConfluoContacts;

// Takes the session's chat, headline and normal messages to the sender's
// conversation window, on the UI thread: the window the sender has, or a new
// chat window (chat) or headlines window (headline, normal) recorded as the
// sender's. Messages of blocked users, and the user's own "nl:gc:" echoes,
// are dropped. However messages come, the windows they open stay few: past
// MAX_OPENED open at once, a sender without a window is not shown (logged
// once a sender) until one closes.
class MessagePacketListener {
public:
    static constexpr int MAX_OPENED = 20;

    MessagePacketListener(ConfluoContacts& contacts, XMPP& session);

    // Installs the listener as the session's chat-message handler.
    void install();
    void processPacket(const XMPP::ChatMessage& message);

    // The windows messages opened that are still open.
    int openedWindows();

private:
    ConfluoContacts& contacts_;
    XMPP& session_;
    QList<QPointer<QWidget>> opened_;
    QSet<QString> refusedLogged_;
};

}  // namespace kv
