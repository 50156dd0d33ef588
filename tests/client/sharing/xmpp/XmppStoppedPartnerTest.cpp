// A linked partner whose program has stopped answering: a ping from alice's
// host waits for bob's reply, and meanwhile alice's other windows still take
// her clicks. Here bob holds the packet until alice's click lets him go on, so
// the wait ends with the click, not with the time-out.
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

    kv::Network betaAsSeen_{QStringLiteral("beta.pxm")};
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

}  // namespace
}  // namespace kvtest
