// While a request to a peer waits on the UI thread, the user's input reaches
// every window that the waiting work cannot be disturbed through; the windows
// of the network in the middle of the request hold theirs (keys typed ahead)
// and put off a close until the wait ends.
#include "client/sharing/PeerNetworkCopies.h"
#include "client/widgets/PXFrame.h"
#include "network/Network.h"
#include "network/addr/Address.h"
#include "network/link/Confluo.h"
#include "peer/ConfluoFacade.h"
#include "peer/PeerSession.h"
#include "peer/ServingReplyWaiter.h"
#include "util/Scheduler.h"

#include "ClientTestKit.h"
#include "QueuedInput.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace kv;

namespace {

// A window that shows a network, as the topology window and a console do.
class NetworkWindow : public PXFrame {
public:
    explicit NetworkWindow(const Network* network) : network_(network)
    {
        edit = new QLineEdit(this);
        setCentralWidget(edit);
        resize(300, 120);
    }
    const Network* shownNetwork() const override { return network_; }
    QLineEdit* edit;

private:
    const Network* network_;
};

// A peer that takes every request in and answers only when the test says so.
class HeldPeer : public PeerSession {
public:
    HeldPeer() : PeerSession(std::make_unique<ServingReplyWaiter>()) { }
    bool isConnectedAndLoggedIn() const override { return true; }
    QString getUser() const override { return QStringLiteral("anna@lab"); }
    QString getResource() const override { return QStringLiteral("ALTUM1.0"); }
    void answer()
    {
        PeerMessage reply;
        reply.id = QStringLiteral("response:has-address");
        reply.serial = asked.serial;
        reply.from = QStringLiteral("ben@lab/ALTUM1.0");
        reply.to = getAddress();
        reply.set(QStringLiteral("result"), QStringLiteral("true"));
        deliver(reply);
    }
    PeerMessage asked;

protected:
    void transmit(const PeerMessage& message) override { asked = message; }
};

void showAndWait(QWidget& w)
{
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
}

}  // namespace

// A click on a window outside the waiting work is handled while the request
// waits (here it brings the reply); the linked network's window holds the keys
// typed at it and its close until the wait is over, then has both.
TEST(PeerWaitInputTest, AClickElsewhereIsHandledDuringTheWaitAndTheWaitingNetworksWindowTypesAhead)
{
    installPeerNetworkCopies();
    ManualScheduler clock;
    Scheduler::setInstance(&clock);
    Network linked(QStringLiteral("linked.pxm"));
    Network other(QStringLiteral("other.pxm"));
    auto owned = std::make_unique<Confluo>();
    Confluo& confluo = *owned;
    linked.add(std::move(owned));
    confluo.setCurrentRemoteUser(QStringLiteral("ben@lab"));
    confluo.setCurrentRemoteNetwork(QStringLiteral("far.pxm"));
    ASSERT_TRUE(confluo.isConnected());
    HeldPeer peer;
    ConfluoFacade facade(peer);

    NetworkWindow waiting(&linked);
    NetworkWindow elsewhere(&other);
    QPushButton manager(QStringLiteral("Answer"));
    showAndWait(waiting);
    showAndWait(elsewhere);
    showAndWait(manager);
    waiting.edit->setFocus();
    QApplication::setActiveWindow(&waiting);
    QApplication::processEvents();

    bool clicked = false;
    QObject::connect(&manager, &QPushButton::clicked, [&] {
        clicked = true;
        // What the wait saw of the windows, then the reply that ends it.
        EXPECT_TRUE(waiting.edit->text().isEmpty());
        EXPECT_TRUE(waiting.isVisible());
        peer.answer();
    });
    // The user types at the linked network's window, closes it, then clicks
    // elsewhere, all while the request waits.
    QTimer::singleShot(0, [&] {
        kvtest::queueKeys(waiting.edit, QStringLiteral("ab"));
        waiting.close();
        kvtest::queueClick(elsewhere.edit);
        kvtest::queueClick(&manager);
    });
    EXPECT_TRUE(facade.hasAddress(confluo, Address(QStringLiteral("10.0.0.1"))));
    EXPECT_TRUE(clicked);

    // Once it is over, the held keys arrive in order and the close is done.
    QTest::qWait(50);
    QApplication::processEvents();
    EXPECT_EQ(waiting.edit->text(), QStringLiteral("ab"));
    EXPECT_FALSE(waiting.isVisible());
    EXPECT_FALSE(ConfluoFacade::isAsking(&linked));
    ServingReplyWaiter::setInputRule(nullptr);
    linked.removeAllNodes();
    Scheduler::setInstance(nullptr);
}
