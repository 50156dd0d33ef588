// Pairing replies with their requests, and whom requests are served from.

#include "peer/PeerSession.h"

#include "support/LogCapture.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Alice's program; what it sends is recorded, and tests play the far side.
class ScriptedSession : public kv::PeerSession {
public:
    // The base class waits for replies through a ManualReplyWaiter on the test's clock, so a
    // waiting request moves that clock forward instead of blocking the test.
    explicit ScriptedSession(kv::ManualScheduler& clock)
        : kv::PeerSession(std::make_unique<kv::ManualReplyWaiter>(clock))
    {
    }
    bool isConnectedAndLoggedIn() const override { return true; }
    QString getUser() const override { return QStringLiteral("alice@lab"); }
    QString getResource() const override { return QStringLiteral("ALTUM1.0"); }
    // An exact match on the bare id, without the resource. With only bob@lab in the set, a request
    // from mallory@lab is refused.
    bool isTrustedSender(const QString& bareId) const override { return contacts.contains(bareId); }

    QSet<QString> contacts{QStringLiteral("bob@lab")};
    std::vector<kv::PeerMessage> sent;
    std::function<void(const kv::PeerMessage&)> onSend;

protected:
    void transmit(const kv::PeerMessage& message) override
    {
        // Recorded before onSend runs, so a callback that looks at sent already finds this message
        // there.
        sent.push_back(message);
        if (onSend)
            onSend(message);
    }
};

kv::PeerMessage replyTo(const kv::PeerMessage& request)
{
    kv::PeerMessage reply;
    reply.id = QStringLiteral("response:node");
    reply.from = QStringLiteral("bob@lab/ALTUM1.0");
    reply.to = request.from;
    reply.serial = request.serial;
    reply.set(QStringLiteral("result"), QStringLiteral("Host"));
    return reply;
}

}  // namespace

// Each refused case starts from the good reply of replyTo() and either spoils one field or delays
// it, so a failure points to a single check.
TEST(PeerSessionTest, AReplyCountsOnlyFromTheRecipientWithItsSerialAndInTime)
{
    struct Case {
        const char* what;
        std::function<void(kv::PeerMessage&)> change;
        // In milliseconds on the manual clock: 100 lies inside the 1000 ms limit of the request,
        // 1500 beyond it.
        int delayMs;
        bool accepted;
    };
    const Case cases[] = {
        {"from the recipient", [](kv::PeerMessage&) {}, 100, true},
        {"account in other letter case", [](kv::PeerMessage& r) { r.from = QStringLiteral("Bob@Lab/ALTUM1.0"); }, 100, true},
        {"forged by a third user", [](kv::PeerMessage& r) { r.from = QStringLiteral("mallory@lab/ALTUM1.0"); }, 100, false},
        {"to another resource of ours", [](kv::PeerMessage& r) { r.to = QStringLiteral("alice@lab/OTHER2.0"); }, 100, false},
        {"to another account", [](kv::PeerMessage& r) { r.to = QStringLiteral("carol@lab/ALTUM1.0"); }, 100, false},
        {"wrong serial", [](kv::PeerMessage& r) { ++r.serial; }, 100, false},
        {"other reply id", [](kv::PeerMessage& r) { r.id = QStringLiteral("response:has-address"); }, 100, false},
        {"late", [](kv::PeerMessage&) {}, 1500, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kv::ManualScheduler clock;
        ScriptedSession alice(clock);
        // Keeps the timers alive after onSend returns. Declared after alice and the clock, so it
        // is destroyed before them; the timer callbacks hold a reference to alice.
        std::vector<std::unique_ptr<kv::Timer>> later;
        alice.onSend = [&](const kv::PeerMessage& request) {
            kv::PeerMessage reply = replyTo(request);
            c.change(reply);
            // The reply is delivered from a timer and not inside transmit(), so it arrives while
            // request() is waiting. It is captured by copy because the local one is gone by then.
            auto timer = std::make_unique<kv::Timer>(c.delayMs, [&alice, reply] { alice.deliver(reply); }, &clock);
            // A repeating timer would deliver the same reply again whenever the clock advances.
            timer->setRepeats(false);
            timer->start();
            later.push_back(std::move(timer));
        };
        kv::PeerMessage request;
        request.id = QStringLiteral("request:node");
        request.to = QStringLiteral("bob@lab");
        const auto reply = alice.request(request, QStringLiteral("response:node"), 1000);
        EXPECT_EQ(reply.has_value(), c.accepted);
        // An accepted reply ends the wait at 100. A refused one must not cut it short, so the wait
        // runs on to the full 1000.
        EXPECT_EQ(clock.now(), c.accepted ? 100 : 1000);
        // Whatever was refused or came late satisfies no later request either.
        alice.onSend = nullptr;
        // In the late case the clock stands at 1000 and the timer is due at 1500. Advancing to
        // 2000 delivers that reply while no request is waiting.
        clock.advance(1000);
        EXPECT_FALSE(alice.request(request, QStringLiteral("response:node"), 1000));
    }
}

TEST(PeerSessionTest, RequestsAreServedOnlyFromContacts)
{
    kv::ManualScheduler clock;
    ScriptedSession alice(clock);
    int served = 0;
    // The message returned here is what the session sends back; the checks on sent below look at
    // it.
    alice.setResponder([&](const kv::PeerMessage& request) {
        ++served;
        return std::optional<kv::PeerMessage>(replyTo(request));
    });
    kv::PeerMessage request;
    request.id = QStringLiteral("request:node");
    request.to = QStringLiteral("alice@lab/ALTUM1.0");
    request.serial = 7;

    kvtest::LogCapture::clear();
    request.from = QStringLiteral("mallory@lab/ALTUM1.0");
    alice.deliver(request);
    EXPECT_EQ(served, 0);
    EXPECT_TRUE(alice.sent.empty());
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("request:node from mallory@lab/ALTUM1.0: not a contact")))
        << kvtest::LogCapture::lines().join(QLatin1Char('\n')).toStdString();

    request.from = QStringLiteral("bob@lab/ALTUM1.0");
    alice.deliver(request);
    EXPECT_EQ(served, 1);
    // An assertion and not an expectation, because the lines below index the first element.
    ASSERT_EQ(alice.sent.size(), 1u);
    // Back to the asking program, resource and all, with the request's serial.
    EXPECT_EQ(alice.sent[0].to, QStringLiteral("bob@lab/ALTUM1.0"));
    EXPECT_EQ(alice.sent[0].serial, 7u);
}
