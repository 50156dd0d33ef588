// Group chat against the test server's room service: joining, the
// participants' presence, room messages and a refused join.
#include "XmppTestKit.h"

#include "peer/XMPPException.h"
#include "util/ConfluoResources.h"

#include <QElapsedTimer>

using kv::ConfluoResources;
using kv::XMPP;
using kv::XMPPException;

namespace kvtest {
namespace {

class XmppRoomTest : public XmppTest {
protected:
    struct Seen {
        QStringList presences;  // "nick+" or "nick-", self marked "*"
        QStringList messages;   // "nick: body"
    };
    static void watch(XMPP& session, Seen& seen)
    {
        session.setRoomPresenceHandler([&seen](const XMPP::RoomPresence& p) {
            seen.presences << p.nick + (p.available ? QStringLiteral("+") : QStringLiteral("-"))
                                  + (p.self ? QStringLiteral("*") : QString());
        });
        session.setRoomMessageHandler([&seen](const XMPP::RoomMessage& m) {
            if (!m.history)
                seen.messages << m.nick + QStringLiteral(": ") + m.body;
        });
    }
};

TEST_F(XmppRoomTest, TwoUsersJoinSeeEachOtherOnceAndGetEachMessageOnce)
{
    const QString ann = newUser(QStringLiteral("ann"), QStringLiteral("pw-ann"));
    const QString ben = newUser(QStringLiteral("ben"), QStringLiteral("pw-ben"));
    auto a = signedIn(ann, QStringLiteral("pw-ann"));
    auto b = signedIn(ben, QStringLiteral("pw-ben"));
    Seen seenA, seenB;
    watch(*a, seenA);
    watch(*b, seenB);
    const QString room = QStringLiteral("lab_") + ann;
    EXPECT_EQ(a->roomAddress(room), room.toLower() + QStringLiteral("@conference.localhost"));

    a->joinRoom(room, QStringLiteral("Ann"));
    b->joinRoom(room, QStringLiteral("Ben"));
    ASSERT_TRUE(waitUntil([&] { return seenA.presences.contains(QStringLiteral("Ben+")); }));
    ASSERT_TRUE(waitUntil([&] { return seenB.presences.contains(QStringLiteral("Ben+*")); }));
    EXPECT_EQ(seenA.presences, (QStringList{QStringLiteral("Ann+*"), QStringLiteral("Ben+")}));
    EXPECT_EQ(seenB.presences, (QStringList{QStringLiteral("Ann+"), QStringLiteral("Ben+*")}));

    EXPECT_TRUE(a->sendRoomMessage(room, QStringLiteral("R1 is cabled")));
    ASSERT_TRUE(waitUntil([&] { return !seenB.messages.isEmpty() && !seenA.messages.isEmpty(); }));
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(seenB.messages, QStringList{QStringLiteral("Ann: R1 is cabled")});
    EXPECT_EQ(seenA.messages, QStringList{QStringLiteral("Ann: R1 is cabled")});  // the room's echo, once

    b->leaveRoom(room);
    ASSERT_TRUE(waitUntil([&] { return seenA.presences.contains(QStringLiteral("Ben-")); }));
}

TEST_F(XmppRoomTest, JoinWithoutTheRoomServiceFailsAtOnce)
{
    const QString ann = newUser(QStringLiteral("ann"), QStringLiteral("pw-ann"));
    auto a = signedIn(ann, QStringLiteral("pw-ann"));
    ConfluoResources& r = ConfluoResources::getInstance();
    const QString service = r.get(ConfluoResources::CONFLUO_GROUPCHAT_NAME);
    r.add(ConfluoResources::CONFLUO_GROUPCHAT_NAME, QStringLiteral("nochat"), false);
    QElapsedTimer timer;
    timer.start();
    EXPECT_THROW(a->joinRoom(QStringLiteral("lab"), QStringLiteral("Ann")), XMPPException);
    EXPECT_LT(timer.elapsed(), 5000);  // the server's refusal, not the time-out
    r.add(ConfluoResources::CONFLUO_GROUPCHAT_NAME, service, false);
    // The session stays usable: the room service itself still takes the user.
    EXPECT_NO_THROW(a->joinRoom(QStringLiteral("lab_") + ann, QStringLiteral("Ann")));
}

TEST_F(XmppRoomTest, JoinWhenSignedOutFails)
{
    XMPP offline;
    EXPECT_THROW(offline.joinRoom(QStringLiteral("lab"), QStringLiteral("Ann")), XMPPException);
    EXPECT_FALSE(offline.sendRoomMessage(QStringLiteral("lab"), QStringLiteral("hi")));
}

// A second sign-in of the same account and resource ends the first stream;
// the first session stays signed in (it was not signed out), but its rooms
// refuse at once instead of waiting on, or claiming to send over, a dead stream.
TEST_F(XmppRoomTest, RoomsRefuseASessionWhoseStreamBroke)
{
    const QString ann = newUser(QStringLiteral("ann"), QStringLiteral("pw-ann"));
    auto first = signedIn(ann, QStringLiteral("pw-ann"));
    const QString room = QStringLiteral("lab_") + ann;
    first->joinRoom(room, QStringLiteral("Ann"));
    auto second = signedIn(ann, QStringLiteral("pw-ann"));
    ASSERT_TRUE(waitUntil([&] { return !first->isConnected(); }));
    ASSERT_TRUE(first->isLoggedIn());

    EXPECT_FALSE(first->sendRoomMessage(room, QStringLiteral("hi")));
    int code = -1;
    try {
        first->joinRoom(room, QStringLiteral("Ann"));
    } catch (const XMPPException& e) {
        code = e.getCode();
    }
    EXPECT_EQ(code, XMPP::XMPP_ERROR_NOT_CONNECTED);
}

}  // namespace
}  // namespace kvtest
