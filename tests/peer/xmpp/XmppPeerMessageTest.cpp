// Peer messages between sessions on the test server: a request and its reply,
// a silent peer, replies that do not count, delivery order and thread, and the
// contact-list look-up that decides whom requests are served for.
#include "XmppTestKit.h"

#include "support/LogCapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

using kv::PeerMessage;
using kv::XMPP;

namespace kvtest {
namespace {

class XmppPeerMessageTest : public XmppPairTest {
protected:
    static PeerMessage message(const QString& id, const QString& to)
    {
        PeerMessage m;
        m.id = id;
        m.to = to;
        return m;
    }
};

TEST_F(XmppPeerMessageTest, RequestGetsItsReplyWhileTheWaitingThreadServesPeers)
{
    QThread* servedOn = nullptr;
    QString note;
    bob_->setResponder([&](const PeerMessage& request) -> std::optional<PeerMessage> {
        servedOn = QThread::currentThread();
        note = request.field(QStringLiteral("note"));
        PeerMessage reply;
        reply.id = QStringLiteral("response:has-address");
        reply.set(QStringLiteral("result"), request.field(QStringLiteral("address")) == QLatin1String("10.0.0.1")
                                                ? QStringLiteral("true")
                                                : QStringLiteral("false"));
        return reply;
    });
    PeerMessage request = message(QStringLiteral("request:has-address"), bob_->getUser());
    request.set(QStringLiteral("address"), QStringLiteral("10.0.0.1"));
    // Markup in a value arrives as the text it was.
    request.set(QStringLiteral("note"), QStringLiteral("<a&b>]]>"));
    const auto reply = alice_->request(request, QStringLiteral("response:has-address"), 5000);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(reply->field(QStringLiteral("result")), QStringLiteral("true"));
    EXPECT_EQ(reply->from, bob_->getAddress());
    EXPECT_EQ(note, QStringLiteral("<a&b>]]>"));
    // The peer's request was served on the UI thread, which was waiting for
    // its own request meanwhile.
    EXPECT_EQ(servedOn, QCoreApplication::instance()->thread());

    // Sequential exchanges keep pairing each reply with its request.
    for (int i = 0; i < 5; ++i) {
        PeerMessage again = request;
        again.set(QStringLiteral("address"), QStringLiteral("10.0.0.%1").arg(i));
        const auto r = alice_->request(again, QStringLiteral("response:has-address"), 5000);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->field(QStringLiteral("result")), i == 1 ? QStringLiteral("true") : QStringLiteral("false"));
    }
}

TEST_F(XmppPeerMessageTest, SilentPeerGivesNoReplyAfterTheTimeOut)
{
    QElapsedTimer clock;
    clock.start();
    const auto reply = alice_->request(message(QStringLiteral("request:ip-config"), bob_->getUser()),
                                       QStringLiteral("response:ip-config"), 400);
    EXPECT_FALSE(reply.has_value());
    EXPECT_GE(clock.elapsed(), 390);
    EXPECT_LT(clock.elapsed(), 3000);
}

// A class-sized network (here 600 KB of text, beyond the server's 256 KiB
// stanza limit) reaches the partner whole; a text that even packed stays too
// large is never sent, and the session stays open for the next message.
TEST_F(XmppPeerMessageTest, ALargeNetworkTravelsPackedAndAnUnsendableOneLeavesTheSessionOpen)
{
    QString network = QStringLiteral("<network networkName=\"big\">");
    for (int i = 0; network.size() < 600 * 1024; ++i)
        network += QStringLiteral("<router2600 id=\"%1\"><runningConfig><parm name=\"HOSTNAME\" type=\"string\">R%1"
                                  "</parm></runningConfig><fastEthernet type=\"F0/0\"><ipAddress>10.%2.%3.1"
                                  "</ipAddress></fastEthernet></router2600>")
                       .arg(i)
                       .arg(i / 250)
                       .arg(i % 250);
    network += QStringLiteral("</network>");
    QString received;
    bob_->setResponder([&](const PeerMessage& request) -> std::optional<PeerMessage> {
        received = request.field(QStringLiteral("network"));
        PeerMessage reply;
        reply.id = QStringLiteral("response:network-connect");
        reply.set(QStringLiteral("result"), QStringLiteral("true"));
        reply.set(QStringLiteral("network"), received);  // as large the other way
        return reply;
    });
    PeerMessage request = message(QStringLiteral("request:network-connect"), bob_->getUser());
    request.set(QStringLiteral("network"), network);
    ASSERT_TRUE(alice_->fits(request));
    const auto reply = alice_->request(request, QStringLiteral("response:network-connect"), 10000);
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(received, network);
    EXPECT_EQ(reply->field(QStringLiteral("network")), network);

    // Text that packs badly: refused before it goes, and nothing breaks.
    QString noise;
    quint32 state = 12345;
    for (int i = 0; i < 1200 * 1024; ++i) {
        state = state * 1103515245u + 12345u;
        noise += QChar(u'!' + (state >> 16) % 90);
    }
    PeerMessage tooLarge = request;
    tooLarge.set(QStringLiteral("network"), noise);
    EXPECT_FALSE(alice_->fits(tooLarge));
    received.clear();
    alice_->send(tooLarge);
    waitUntil([] { return false; }, 1000);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(alice_->isConnectedAndLoggedIn());
    EXPECT_TRUE(bob_->isConnectedAndLoggedIn());
    request.set(QStringLiteral("network"), QStringLiteral("<network/>"));
    EXPECT_TRUE(alice_->request(request, QStringLiteral("response:network-connect"), 10000).has_value());
}

// Replies that must not count: from a third user with the right serial, from
// the addressee with a wrong serial or id, and the addressee's right reply,
// which counts.
TEST_F(XmppPeerMessageTest, OnlyTheAddresseesReplyWithItsSerialCounts)
{
    auto carol = signedIn(newUser(QStringLiteral("carol"), QStringLiteral("pc")), QStringLiteral("pc"));
    struct Case {
        const char* name;
        bool fromCarol;
        int serialOffset;
        const char* id;
        bool counts;
    };
    const Case cases[] = {
        {"third user", true, 0, "response:has-address", false},
        {"wrong serial", false, 1, "response:has-address", false},
        {"wrong id", false, 0, "response:ip-config", false},
        {"the addressee", false, 0, "response:has-address", true},
    };
    quint64 serial = 1;  // a session numbers its requests from 1
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XMPP& replier = c.fromCarol ? *carol : *bob_;
        PeerMessage forged = message(QString::fromLatin1(c.id), alice_->getUser());
        forged.serial = serial + quint64(c.serialOffset);
        forged.set(QStringLiteral("result"), QStringLiteral("true"));
        // Sent while the request waits.
        QTimer::singleShot(50, [&replier, forged] { replier.send(forged); });
        const auto reply = alice_->request(message(QStringLiteral("request:has-address"), bob_->getUser()),
                                           QStringLiteral("response:has-address"), c.counts ? 5000 : 600);
        EXPECT_EQ(reply.has_value(), c.counts);
        ++serial;
    }
    EXPECT_TRUE(LogCapture::containsText(QStringLiteral("dropped a reply that no request waits for")));
}

TEST_F(XmppPeerMessageTest, PeerMessagesAreServedOnTheUiThreadInArrivalOrder)
{
    QList<int> order;
    bool allOnUiThread = true;
    alice_->setResponder([&](const PeerMessage& m) -> std::optional<PeerMessage> {
        allOnUiThread = allOnUiThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        order << m.field(QStringLiteral("n")).toInt();
        return std::nullopt;
    });
    QList<int> expected;
    for (int i = 0; i < 100; ++i) {
        PeerMessage update = message(QStringLiteral("request:routing-update"), alice_->getUser());
        update.set(QStringLiteral("n"), QString::number(i));
        bob_->send(update);
        expected << i;
    }
    ASSERT_TRUE(waitUntil([&] { return order.size() == expected.size(); }));
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(allOnUiThread);
}

TEST_F(XmppPeerMessageTest, RequestFromAThirdUserIsNotServed)
{
    auto carol = signedIn(newUser(QStringLiteral("carol"), QStringLiteral("pc")), QStringLiteral("pc"));
    int served = 0;
    bob_->setResponder([&](const PeerMessage&) -> std::optional<PeerMessage> {
        ++served;
        PeerMessage reply;
        reply.id = QStringLiteral("response:has-address");
        reply.set(QStringLiteral("result"), QStringLiteral("true"));
        return reply;
    });
    const auto refused = carol->request(message(QStringLiteral("request:has-address"), bob_->getUser()),
                                        QStringLiteral("response:has-address"), 600);
    EXPECT_FALSE(refused.has_value());
    EXPECT_EQ(served, 0);
    // The same request from a contact is served.
    const auto answered = alice_->request(message(QStringLiteral("request:has-address"), bob_->getUser()),
                                          QStringLiteral("response:has-address"), 5000);
    EXPECT_TRUE(answered.has_value());
    EXPECT_EQ(served, 1);
}

TEST_F(XmppPeerMessageTest, OnlyContactsTheUserAddedAreTrusted)
{
    auto carol = signedIn(newUser(QStringLiteral("carol"), QStringLiteral("pc")), QStringLiteral("pc"));
    EXPECT_TRUE(alice_->isTrustedSender(bob_->getUser()));
    EXPECT_TRUE(bob_->isTrustedSender(alice_->getUser()));
    EXPECT_EQ(alice_->getSubscription(bob_->getUser()), QStringLiteral("both"));
    // Not in the contact list.
    EXPECT_FALSE(alice_->isTrustedSender(carol->getUser()));
    EXPECT_TRUE(alice_->getSubscription(carol->getUser()).isNull());

    // Carol adds alice and alice allows it: carol sees alice ("to"), alice
    // only lets carol see her ("from"), which is not enough to serve carol.
    alice_->setSubscriptionRequestHandler([this](const QString& from) { alice_->answerSubscription(from, true); });
    carol->addEntry(alice_->getUser(), QStringLiteral("alice"), QStringLiteral("Contacts"));
    ASSERT_TRUE(waitUntil([&] { return carol->getSubscription(alice_->getUser()) == QLatin1String("to"); }));
    ASSERT_TRUE(waitUntil([&] { return alice_->getSubscription(carol->getUser()) == QLatin1String("from"); }));
    EXPECT_TRUE(carol->isTrustedSender(alice_->getUser()));
    EXPECT_FALSE(alice_->isTrustedSender(carol->getUser()));
    // Letter case of the address does not matter.
    EXPECT_TRUE(carol->isTrustedSender(alice_->getUser().toUpper()));
}

}  // namespace
}  // namespace kvtest
