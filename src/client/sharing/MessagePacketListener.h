#pragma once

#include "peer/XMPP.h"

namespace kv {

class ConfluoContacts;

// Takes the session's chat, headline and normal messages to the sender's
// conversation window, on the UI thread: the window the sender has, or a new
// chat window (chat) or headlines window (headline, normal) recorded as the
// sender's. Messages of blocked users, and the user's own "nl:gc:" echoes,
// are dropped.
class MessagePacketListener {
public:
    MessagePacketListener(ConfluoContacts& contacts, XMPP& session);

    // Installs the listener as the session's chat-message handler.
    void install();
    void processPacket(const XMPP::ChatMessage& message);

private:
    ConfluoContacts& contacts_;
    XMPP& session_;
};

}  // namespace kv
