/*
 * Routes incoming messages to a window per sender and decides which are dropped. processPacket()
 * tests the sender, own echoes, blocking and an empty body before it looks for a window, so a
 * message dropped there opens none. A new window is recorded with the contact, where the next
 * message finds it, and in opened_, which openedWindows() prunes to keep the limit.
 */
#include "client/sharing/MessagePacketListener.h"

#include "client/sharing/ChatWindow.h"
#include "client/sharing/ConfluoContacts.h"
#include "client/sharing/HeadlinesWindow.h"
#include "peer/XMPPUser.h"
#include "util/Logging.h"

namespace kv {

namespace {
auto logger = logging::getLogger("MessagePacketListener");

QString typeText(XMPP::ChatMessage::Type type)
{
    switch (type) {
    case XMPP::ChatMessage::Type::Chat:
        return QStringLiteral("chat");
    case XMPP::ChatMessage::Type::Headline:
        return QStringLiteral("headline");
    case XMPP::ChatMessage::Type::Normal:
        break;
    }
    return QStringLiteral("normal");
}
}  // namespace

MessagePacketListener::MessagePacketListener(ConfluoContacts& contacts, XMPP& session)
    : contacts_(contacts), session_(session)
{
}

void MessagePacketListener::install()
{
    // The handler captures this, so the listener must live as long as the session may call it.
    session_.setChatMessageHandler([this](const XMPP::ChatMessage& message) { processPacket(message); });
}

int MessagePacketListener::openedWindows()
{
    // Deleted and hidden windows are dropped first, which makes room for new senders.
    opened_.removeIf([](const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); });
    return int(opened_.size());
}

void MessagePacketListener::processPacket(const XMPP::ChatMessage& message)
{
    KV_LOG_INFO(logger, QStringLiteral("packet id=") + message.id + QStringLiteral(" type=") + typeText(message.type));
    if (message.from.isEmpty())
        return;
    const XMPPUser sender(message.from);
    const QString bare = sender.getIdSansResource();
    const std::shared_ptr<ContactStatus> record = contacts_.getContactStatus(bare);
    const bool fromSelf = record->getUser().compare(session_.getUser(), Qt::CaseInsensitive) == 0;
    // Both conditions must hold: another user's message with this prefix goes on, and so does the
    // user's own with a different id.
    if (message.id.startsWith(QLatin1String("nl:gc:")) && fromSelf) {
        KV_LOG_INFO(logger, QStringLiteral("Is Self and ") + message.id);
        return;
    }
    if (contacts_.isBlocked(bare)) {
        KV_LOG_INFO(logger, QStringLiteral("Blocking user ") + bare);
        return;
    }
    if (message.body.isEmpty())
        return;
    ConversationWindow* window = record->getConversation();
    if (!window) {
        // The limit is for new windows only: with 20 open, a sender who has a window is still
        // served.
        if (openedWindows() >= MAX_OPENED) {
            if (!refusedLogged_.contains(bare)) {
                // Bounds the set however many senders are refused; after the reset an earlier one
                // can be logged again.
                if (refusedLogged_.size() >= 256)
                    refusedLogged_.clear();
                refusedLogged_.insert(bare);
                KV_LOG_WARN(logger, QStringLiteral("Too many message windows are open; not shown: messages from ") + bare);
            }
            return;
        }
        // The type counts only when a window is made; later messages of either kind go to the
        // window the sender has.
        if (message.type == XMPP::ChatMessage::Type::Chat)
            window = new ChatWindow(record, &session_);
        else
            window = new HeadlinesWindow(record, &session_);
        record->setConversation(window);
        opened_.append(window);
    }
    window->receiveMessage(message.subject, message.body,
                           sender.getName().isNull() ? QString() : sender.getResource());
}

}  // namespace kv
