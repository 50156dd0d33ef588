// While a request to a peer waits on the UI thread, the user's input reaches
// every window that the waiting work cannot be disturbed through; the windows
// of the network in the middle of the request hold theirs (keys typed ahead)
// and put off a close until the wait ends.
#include "client/console/ConsoleUI.h"
#include "client/console/TerminalView.h"
#include "client/sharing/PeerNetworkCopies.h"
#include "client/widgets/PXFrame.h"
#include "console/ConsoleController.h"
#include "network/Network.h"
#include "network/addr/Address.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/port/EthernetInterface.h"
#include "peer/ConfluoFacade.h"
#include "peer/InProcessPeerLink.h"
#include "peer/PeerSession.h"
#include "peer/ServingReplyWaiter.h"
#include "util/ConfluoResources.h"
#include "util/Scheduler.h"

#include "ClientTestKit.h"
#include "QueuedInput.h"

#include <QApplication>
#include <QElapsedTimer>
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

// The console of a host whose ping waits on a linked partner that holds the
// packet: the keys typed at it meanwhile are typed ahead, shown after the
// ping's replies at the next prompt, while a click elsewhere lets the partner
// go on.
TEST(PeerWaitInputTest, TheWaitingConsoleTypesItsKeysAhead)
{
    installPeerNetworkCopies();
    ManualScheduler clock;
    Scheduler::setInstance(&clock);
    InProcessPeerLink peers(QStringLiteral("anna@lab"), QStringLiteral("ben@lab"), QStringLiteral("ALTUM1.0"),
        std::make_unique<ServingReplyWaiter>(), std::make_unique<BlockingReplyWaiter>());
    auto facadeA = std::make_shared<ConfluoFacade>(peers.a());
    auto facadeB = std::make_shared<ConfluoFacade>(peers.b());
    Network alpha(QStringLiteral("alpha.pxm"));
    Network beta(QStringLiteral("beta.pxm"));
    Network betaAsSeen(QStringLiteral("beta.pxm"));
    facadeA->setNetworkLookup([&](const QString& n) { return n == alpha.getName() ? &alpha : nullptr; });
    facadeB->setNetworkLookup([&](const QString& n) { return n == beta.getName() ? &beta : nullptr; });
    facadeA->serve();
    facadeB->serve();
    auto addHost = [](Network& network, const char* address) {
        auto host = std::make_unique<Host>();
        host->getE00Interface()->getIPConfig().setIPAddress(
            Address(QString::fromLatin1(address)), Address(QStringLiteral("255.255.255.0")));
        Host* raw = host.get();
        network.add(std::move(host));
        return raw;
    };
    auto addConfluo = [](Network& network) {
        auto confluo = std::make_unique<Confluo>();
        Confluo* raw = confluo.get();
        network.add(std::move(confluo));
        return raw;
    };
    Host* ha = addHost(alpha, "10.0.0.1");
    Host* hb = addHost(beta, "10.0.0.2");
    Confluo* ca = addConfluo(alpha);
    Confluo* cb = addConfluo(beta);
    ca->setFacade(facadeA);
    cb->setFacade(facadeB);
    kvtest::cable(ha, QStringLiteral("E0/0"), ca, QStringLiteral("F0/0"));
    kvtest::cable(hb, QStringLiteral("E0/0"), cb, QStringLiteral("F0/0"));
    alpha.connect(QStringLiteral("ben@lab"), betaAsSeen);
    ASSERT_TRUE(ca->isConnected());

    // Ben's program holds the first packet until anna clicks elsewhere.
    std::optional<PeerMessage> held;
    bool goOn = false;
    peers.b().setResponder([&](const PeerMessage& request) -> std::optional<PeerMessage> {
        if (request.id != QLatin1String(ConfluoFacade::REQUEST_PACKET_RECEIVED) || goOn)
            return facadeB->processReceivedMessage(request);
        held = request;
        return std::nullopt;
    });
    QPushButton manager(QStringLiteral("Chat"));
    showAndWait(manager);
    QObject::connect(&manager, &QPushButton::clicked, [&] {
        goOn = true;
        ASSERT_TRUE(held.has_value());
        std::optional<PeerMessage> reply = facadeB->processReceivedMessage(*held);
        ASSERT_TRUE(reply.has_value());
        reply->serial = held->serial;
        reply->to = held->from;
        peers.b().send(*reply);
    });

    ConsoleUI console(&alpha, ha);
    showAndWait(console);
    TerminalView* view = console.getConsoleView();
    view->setFocus();
    QApplication::setActiveWindow(&console);
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        if (!held)
            return;
        typist.stop();
        kvtest::queueKeys(view, QStringLiteral("ipconfig"));
        kvtest::queueClick(&manager);
    });
    typist.start(5);
    QTest::keyClicks(view, QStringLiteral("ping 10.0.0.2"));
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_TRUE(goOn);
    for (int i = 0; i < 2000 && view->getController()->isTimerActive(); ++i) {
        clock.advance(ConsoleController::DELAY_MS);
        QApplication::processEvents();
    }
    QApplication::processEvents();
    const QString screen = view->toPlainText();
    EXPECT_TRUE(screen.trimmed().endsWith(QStringLiteral("ipconfig"))) << screen.toStdString();
    EXPECT_EQ(screen.count(QStringLiteral("ipconfig")), 1) << screen.toStdString();
    EXPECT_TRUE(screen.contains(QStringLiteral("Reply from 10.0.0.2"))) << screen.toStdString();

    ServingReplyWaiter::setInputRule(nullptr);
    alpha.removeAllNodes();
    beta.removeAllNodes();
    Scheduler::setInstance(nullptr);
}

// A partner that stopped answering: a click in the wait's first moment is held
// no longer than the short time-out, counted from the wait's start, where it
// used to wait for the whole request's time-out.
TEST(PeerWaitInputTest, AnEarlyClickEndsTheWaitOnceTheShortTimeoutHasPassed)
{
    installPeerNetworkCopies();
    ManualScheduler clock;
    Scheduler::setInstance(&clock);
    ConfluoResources& settings = ConfluoResources::getInstance();
    const QString shortTimeout = settings.get(ConfluoResources::CONFLUO_MESSAGE_SHORT_TIMEOUT);
    settings.add(ConfluoResources::CONFLUO_MESSAGE_SHORT_TIMEOUT, QStringLiteral("300"), false);
    Network linked(QStringLiteral("linked.pxm"));
    auto owned = std::make_unique<Confluo>();
    Confluo& confluo = *owned;
    linked.add(std::move(owned));
    confluo.setCurrentRemoteUser(QStringLiteral("ben@lab"));
    confluo.setCurrentRemoteNetwork(QStringLiteral("far.pxm"));
    HeldPeer peer;  // never answers
    ConfluoFacade facade(peer);
    NetworkWindow waiting(&linked);
    showAndWait(waiting);

    QTimer::singleShot(20, [&] { kvtest::queueClick(waiting.edit); });
    QElapsedTimer took;
    took.start();
    EXPECT_FALSE(facade.hasAddress(confluo, Address(QStringLiteral("10.0.0.1"))));
    EXPECT_GE(took.elapsed(), 250);
    EXPECT_LT(took.elapsed(), 3000);

    settings.add(ConfluoResources::CONFLUO_MESSAGE_SHORT_TIMEOUT, shortTimeout, false);
    ServingReplyWaiter::setInputRule(nullptr);
    linked.removeAllNodes();
    Scheduler::setInstance(nullptr);
}
