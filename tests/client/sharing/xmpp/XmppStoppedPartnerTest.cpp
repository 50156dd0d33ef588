// A linked partner whose program has stopped answering or gone: a ping from
// alice's host waits for bob's reply, and meanwhile alice's other windows
// still take her clicks; her own network's window is never held for long, and
// a partner that has gone ends the link.
#include "LinkedPairTest.h"
#include "QueuedInput.h"
#include "client/sharing/PeerNetworkCopies.h"
#include "client/widgets/PXFrame.h"
#include "network/Network.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/port/EthernetInterface.h"
#include "network/testkit/TestNetwork.h"
#include "peer/ConfluoFacade.h"
#include "peer/ServingReplyWaiter.h"
#include "util/Scheduler.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace kvtest {
namespace {

// The topology window of alice's network, as far as the input rule sees it.
class NetworkWindow : public kv::PXFrame {
public:
    explicit NetworkWindow(const kv::Network* network) : network_(network) { resize(300, 120); }
    const kv::Network* shownNetwork() const override { return network_; }

private:
    const kv::Network* network_;
};

// The same with a button, to see a click reach it once it is replayed.
class NetworkWindowWithButton : public NetworkWindow {
public:
    explicit NetworkWindowWithButton(const kv::Network* network) : NetworkWindow(network)
    {
        button = new QPushButton(QStringLiteral("Device"), this);
        setCentralWidget(button);
    }
    QPushButton* button;
};

class XmppStoppedPartnerTest : public XmppLinkedPairTest {
protected:
    void SetUp() override
    {
        XmppLinkedPairTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        kv::ServingReplyWaiter::setInputRule(kv::inputWaitsForPeer);
    }
    void TearDown() override
    {
        kv::ServingReplyWaiter::setInputRule(nullptr);
        XmppLinkedPairTest::TearDown();
    }

    // Links alpha to beta and checks a ping across; bob's program then takes
    // packet requests in and answers none (the last one is kept in held_).
    void linkAndStopBob()
    {
        alpha_.connect(bob_->getUser(), betaAsSeen_);
        ASSERT_TRUE(ca_->isConnected());
        ASSERT_TRUE(waitUntil([&] { return cb_->isConnected(); }));
        ASSERT_TRUE(hostA_->ping(kv::Address(QStringLiteral("10.0.0.2"))));
        bob_->setResponder([this](const kv::PeerMessage& request) -> std::optional<kv::PeerMessage> {
            if (request.id != QLatin1String(kv::ConfluoFacade::REQUEST_PACKET_RECEIVED) || goOn_)
                return facadeB_->processReceivedMessage(request);
            held_ = request;
            return std::nullopt;
        });
    }
    // A ping from alice's host, and how long it took.
    std::pair<bool, qint64> timedPing()
    {
        QElapsedTimer clock;
        clock.start();
        const bool reached = hostA_->ping(kv::Address(QStringLiteral("10.0.0.2")));
        return {reached, clock.elapsed()};
    }

    kv::Network betaAsSeen_{QStringLiteral("beta.pxm")};
    std::optional<kv::PeerMessage> held_;
    bool goOn_ = false;
};

TEST_F(XmppStoppedPartnerTest, AClickIsHandledWhileAPingWaitsForAStoppedPartner)
{
    alpha_.connect(bob_->getUser(), betaAsSeen_);
    ASSERT_TRUE(ca_->isConnected());
    ASSERT_TRUE(waitUntil([&] { return cb_->isConnected(); }));
    ASSERT_TRUE(hostA_->ping(kv::Address(QStringLiteral("10.0.0.2"))));

    // Bob's program stops: it takes the next packet in and answers nothing,
    // until alice's click below lets it go on.
    std::optional<kv::PeerMessage> held;
    bool goOn = false;
    auto answer = [&](const kv::PeerMessage& request) {
        std::optional<kv::PeerMessage> reply = facadeB_->processReceivedMessage(request);
        ASSERT_TRUE(reply.has_value());
        reply->serial = request.serial;
        reply->to = request.from;
        bob_->send(*reply);
    };
    bob_->setResponder([&](const kv::PeerMessage& request) -> std::optional<kv::PeerMessage> {
        if (request.id != QLatin1String(kv::ConfluoFacade::REQUEST_PACKET_RECEIVED) || goOn)
            return facadeB_->processReceivedMessage(request);
        held = request;
        return std::nullopt;
    });

    NetworkWindow topology(&alpha_);
    QPushButton manager(QStringLiteral("Chat"));
    topology.show();
    manager.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&topology));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&manager));
    bool clickedWhileWaiting = false;
    QObject::connect(&manager, &QPushButton::clicked, [&] {
        clickedWhileWaiting = kv::ConfluoFacade::isAsking(&alpha_);
        goOn = true;
        if (held)
            answer(*held);
    });
    // The user clicks once the packet is held on bob's side.
    QTimer clicker;
    QObject::connect(&clicker, &QTimer::timeout, [&] {
        if (held) {
            clicker.stop();
            kvtest::queueClick(&manager);
        }
    });
    clicker.start(10);
    // Without the click the ping would end at its time-out, unanswered.
    EXPECT_TRUE(hostA_->ping(kv::Address(QStringLiteral("10.0.0.2"))));
    EXPECT_TRUE(clickedWhileWaiting);
    bob_->setResponder({});
}

// Bob's program goes while alice's ping waits for it: the server says so, the
// wait ends at once and the link ends (the packet-received time-out is 9 s).
TEST_F(XmppStoppedPartnerTest, APartnerWhoseProgramGoesEndsTheWaitAndTheLinkAtOnce)
{
    linkAndStopBob();
    QTimer leaver;
    QObject::connect(&leaver, &QTimer::timeout, [&] {
        if (held_) {
            leaver.stop();
            bob_->setResponder({});
            bob_->disconnect();
        }
    });
    leaver.start(10);
    const auto [reached, ms] = timedPing();
    EXPECT_FALSE(reached);
    EXPECT_LT(ms, 5000);
    EXPECT_TRUE(waitUntil([&] { return !ca_->isConnected(); }, 5000));
    // Unlinked: the next ping does not ask at all.
    EXPECT_LT(timedPing().second, 1000);
}

// Bob's program stops answering. A press on alice's own network window, once
// the wait has lasted longer than a live peer needs, ends it and reaches the
// window; bob is then not waited for again until he is heard from, and then is.
TEST_F(XmppStoppedPartnerTest, APressEndsALongWaitAndAStoppedPartnerIsNotWaitedForUntilHeardFrom)
{
    linkAndStopBob();
    NetworkWindowWithButton topology(&alpha_);
    topology.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&topology));
    int clicks = 0;
    QObject::connect(topology.button, &QPushButton::clicked, [&] { ++clicks; });
    // The press comes once the wait has lasted longer than a live peer needs
    // (CONFLUO_MESSAGE_SHORT_TIMEOUT, 1 s), counted from when bob holds the request.
    held_.reset();
    QElapsedTimer sinceHeld;
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
        if (held_ && !sinceHeld.isValid())
            sinceHeld.start();
        if (sinceHeld.isValid() && sinceHeld.elapsed() > 1300) {
            presser.stop();
            kvtest::queueClick(topology.button);
        }
    });
    presser.start(20);
    const auto [reached, ms] = timedPing();
    EXPECT_FALSE(reached);
    EXPECT_LT(ms, 5000);
    EXPECT_TRUE(waitUntil([&] { return clicks == 1; }, 3000));
    EXPECT_TRUE(ca_->isConnected());

    // Not waited for: the ping fails at once, the link stays.
    held_.reset();
    const auto again = timedPing();
    EXPECT_FALSE(again.first);
    EXPECT_LT(again.second, 1000);
    ASSERT_TRUE(waitUntil([&] { return held_.has_value(); }));

    // Bob goes on: his late answer is dropped, but he is waited for again.
    goOn_ = true;
    std::optional<kv::PeerMessage> late = facadeB_->processReceivedMessage(*held_);
    ASSERT_TRUE(late.has_value());
    late->serial = held_->serial;
    late->to = held_->from;
    bob_->send(*late);
    ASSERT_TRUE(waitUntil([&] { return !alice_->isSilent(bob_->getUser()); }));
    EXPECT_TRUE(hostA_->ping(kv::Address(QStringLiteral("10.0.0.2"))));
    bob_->setResponder({});
}

}  // namespace
}  // namespace kvtest
