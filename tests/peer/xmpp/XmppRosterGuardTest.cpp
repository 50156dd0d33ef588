// A contact-list push decides whom the program serves, so only the user's own
// account (or the server) may send one: a forged push from any other account
// on the server is ignored and logged, and that account stays untrusted.
#include "RawXmppClient.h"

#include <gloox/tag.h>
#include "XmppTestKit.h"

#include "support/LogCapture.h"

using kv::PeerMessage;
using kv::XMPP;

namespace kvtest {
namespace {

class XmppRosterGuardTest : public XmppTest {};

TEST_F(XmppRosterGuardTest, ForgedPushFromAnotherAccountMakesNoContactAndNoRequestIsServed)
{
    const QString anna = newUser(QStringLiteral("anna"), QStringLiteral("pa"));
    const QString mallory = newUser(QStringLiteral("mallory"), QStringLiteral("pm"));
    auto session = signedIn(anna, QStringLiteral("pa"));
    ASSERT_TRUE(session->isLoggedIn());
    int served = 0;
    session->setResponder([&](const PeerMessage& request) -> std::optional<PeerMessage> {
        ++served;
        PeerMessage reply;
        reply.id = QString(request.id).replace(QStringLiteral("request:"), QStringLiteral("response:"));
        return reply;
    });
    LogCapture::clear();

    RawXmppClient attacker(mallory, QStringLiteral("pm"), QStringLiteral("raw"), server_->port());
    ASSERT_TRUE(attacker.signIn());
    const QString malloryBare = session->getJID(mallory, false);
    attacker.send(rosterPush(session->getJID(anna, true), malloryBare, QStringLiteral("push1")));
    waitUntil([] { return false; }, 500);

    EXPECT_TRUE(session->getSubscription(malloryBare).isNull());
    EXPECT_FALSE(session->isTrustedSender(malloryBare));
    EXPECT_TRUE(LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("Ignored a contact-list change sent by ")
                                                                 + attacker.fullAddress()));

    // The peer requests of the attack all go unanswered.
    auto asMallory = signedIn(mallory, QStringLiteral("pm"));
    for (const char* id : {"request:available-networks", "request:connected-interface", "request:network-connect",
                           "request:packet-received"}) {
        PeerMessage request;
        request.id = QString::fromLatin1(id);
        request.to = session->getJID(anna, true);
        const auto reply = asMallory->request(request, QString(request.id).replace(QStringLiteral("request:"),
                                                                                   QStringLiteral("response:")),
                                              600);
        EXPECT_FALSE(reply.has_value()) << id;
    }
    EXPECT_EQ(served, 0);
}

TEST_F(XmppRosterGuardTest, PushFromTheUsersOwnAccountStillChangesTheContactList)
{
    const QString anna = newUser(QStringLiteral("anna"), QStringLiteral("pa"));
    auto session = signedIn(anna, QStringLiteral("pa"));
    ASSERT_TRUE(session->isLoggedIn());
    RawXmppClient otherResource(anna, QStringLiteral("pa"), QStringLiteral("raw"), server_->port());
    ASSERT_TRUE(otherResource.signIn());
    const QString zed = session->getJID(QStringLiteral("zed"), false);
    otherResource.send(rosterPush(session->getJID(anna, true), zed, QStringLiteral("push2")));
    EXPECT_TRUE(waitUntil([&] { return session->getSubscription(zed) == QLatin1String("both"); }, 5000));
}

// A stranger's chats are dropped as they arrive: a flood of them costs the
// windows nothing, and a contact's chat sent after it still arrives.
TEST_F(XmppRosterGuardTest, AStrangersChatFloodIsDroppedOnArrivalAndAContactsChatStillArrives)
{
    const QString anna = newUser(QStringLiteral("anna"), QStringLiteral("pa"));
    const QString amy = newUser(QStringLiteral("amy"), QStringLiteral("py"));
    const QString mallory = newUser(QStringLiteral("mallory"), QStringLiteral("pm"));
    auto session = signedIn(anna, QStringLiteral("pa"));
    auto contact = signedIn(amy, QStringLiteral("py"));
    befriend(*session, *contact);
    QStringList senders;
    session->setChatMessageHandler([&](const XMPP::ChatMessage& m) { senders << m.from.section(QLatin1Char('/'), 0, 0); });
    LogCapture::clear();

    RawXmppClient attacker(mallory, QStringLiteral("pm"), QStringLiteral("raw"), server_->port());
    ASSERT_TRUE(attacker.signIn());
    const QString to = session->getJID(anna, true);
    for (int i = 0; i < 2000; ++i)
        attacker.send(chatStanza(to, QStringLiteral("hi ") + QString::number(i)), 0);
    attacker.send(chatStanza(to, QStringLiteral("last")), 300);
    ASSERT_TRUE(contact->sendChat(to, QStringLiteral("hello from a contact")));
    ASSERT_TRUE(waitUntil([&] { return senders.contains(contact->getUser()); }, 20000));
    EXPECT_EQ(senders, QStringList{contact->getUser()});
    // One line for the whole flood.
    const QString note = QStringLiteral("Messages from ") + session->getJID(mallory, false);
    EXPECT_EQ(LogCapture::lines().filter(note).size(), 1);
}

// A stranger's rooms reach nothing: a room it made invites the user and
// sends a private message, and none of it arrives (one log line for the
// room); a room the user is in still reaches the user.
TEST_F(XmppRosterGuardTest, AStrangersRoomsAndInvitationsAreDroppedAndTheUsersOwnRoomsStillArrive)
{
    const QString anna = newUser(QStringLiteral("anna"), QStringLiteral("pa"));
    const QString amy = newUser(QStringLiteral("amy"), QStringLiteral("py"));
    const QString mallory = newUser(QStringLiteral("mallory"), QStringLiteral("pm"));
    auto session = signedIn(anna, QStringLiteral("pa"));
    auto contact = signedIn(amy, QStringLiteral("py"));
    befriend(*session, *contact);
    QStringList seen;  // the bare sender of each chat, headline or normal message
    session->setChatMessageHandler([&](const XMPP::ChatMessage& m) { seen << m.from.section(QLatin1Char('/'), 0, 0); });
    LogCapture::clear();
    const QString to = session->getJID(anna, false);
    auto enter = [](RawXmppClient& client, const QString& room, const QString& nick) {
        gloox::Tag* join = presenceStanza(room + QLatin1Char('/') + nick, QString());
        new gloox::Tag(join, "x", "xmlns", "http://jabber.org/protocol/muc");
        client.send(join, 300);
    };
    auto invite = [&](RawXmppClient& client, const QString& room) {
        auto* message = new gloox::Tag("message");
        message->addAttribute("to", room.toStdString());
        auto* x = new gloox::Tag(message, "x");
        x->setXmlns("http://jabber.org/protocol/muc#user");
        auto* inv = new gloox::Tag(x, "invite");
        inv->addAttribute("to", to.toStdString());
        new gloox::Tag(inv, "reason", "join me");
        client.send(message, 0);
    };

    RawXmppClient attacker(mallory, QStringLiteral("pm"), QStringLiteral("raw"), server_->port());
    ASSERT_TRUE(attacker.signIn());
    const QString strangersRoom = session->roomAddress(QStringLiteral("trap_") + mallory);
    enter(attacker, strangersRoom, QStringLiteral("m"));
    for (int i = 0; i < 20; ++i)
        invite(attacker, strangersRoom);
    attacker.send(chatStanza(strangersRoom + QStringLiteral("/m"), QStringLiteral("psst")), 0);
    ASSERT_TRUE(attacker.roundTrip());

    // A room the user is in still reaches the user.
    QStringList roomLines;
    session->setRoomMessageHandler([&](const XMPP::RoomMessage& m) { roomLines << m.body; });
    RawXmppClient friendly(amy, QStringLiteral("py"), QStringLiteral("raw2"), server_->port());
    ASSERT_TRUE(friendly.signIn());
    const QString contactsRoom = session->roomAddress(QStringLiteral("lab_") + amy);
    enter(friendly, contactsRoom, QStringLiteral("a"));
    session->joinRoom(contactsRoom, QStringLiteral("Anna"));
    gloox::Tag* line = chatStanza(contactsRoom, QStringLiteral("see you in R1"));
    line->addAttribute("type", "groupchat");
    friendly.send(line, 0);
    ASSERT_TRUE(friendly.roundTrip());
    ASSERT_TRUE(waitUntil([&] { return roomLines.contains(QStringLiteral("see you in R1")); }, 20000));
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(seen, QStringList());
    EXPECT_EQ(LogCapture::lines().filter(QStringLiteral("Messages from ") + strangersRoom).size(), 1);
}

}  // namespace
}  // namespace kvtest
