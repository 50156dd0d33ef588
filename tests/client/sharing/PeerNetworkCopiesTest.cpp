// The windows side of a link: the peer's copy opens read-only in a window of
// its own, and unlinking closes that window, never the user's own network of
// the same name.
#include "client/shell/ClientFrame.h"
#include "client/sharing/PeerNetworkCopies.h"
#include "client/topology/DisplayableNode.h"
#include "client/topology/Meshdraft.h"
#include "client/topology/MeshdraftFrame.h"
#include "network/Network.h"
#include "network/link/Confluo.h"
#include "network/link/LinkConnectionException.h"
#include "network/port/NodeInterface.h"
#include "peer/ConfluoFacade.h"
#include "peer/testkit/LinkedNetworks.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMenuBar>

using namespace kv;

TEST(PeerNetworkCopiesTest, TheCopyOpensReadOnlyAndUnlinkingClosesItOnly)
{
    ManualScheduler scheduler;
    Scheduler::setInstance(&scheduler);
    installPeerNetworkCopies();
    const ConfluoFacade::NetworkCopies& copies = ConfluoFacade::getNetworkCopies();
    ClientFrame* launcher = ClientFrame::getClientFrame();
    auto own = std::make_unique<Network>(QStringLiteral("beta.pxm"));
    Network* ownNetwork = own.get();
    launcher->openMeshdraft(std::move(own));

    Network peers(QStringLiteral("beta.pxm"));
    peers.add(std::make_unique<Confluo>());
    peers.setPassword(QStringLiteral("s3cret"));
    const std::optional<QString> text = copies.toText(peers);
    peers.removeAllNodes();
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->contains(QLatin1String("password")));

    EXPECT_FALSE(copies.openCopy(QStringLiteral("<network"), QStringLiteral("bob@lab/ALTUM1.0")));
    ASSERT_TRUE(copies.openCopy(*text, QStringLiteral("bob@lab/ALTUM1.0")));
    const QList<Network*> shown = launcher->getDisplayedNetworks();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.at(1)->isReadOnly());
    auto* copyConnector = dynamic_cast<Confluo*>(shown.at(1)->getConfluo());
    ASSERT_NE(copyConnector, nullptr);
    EXPECT_EQ(copyConnector->getCurrentRemoteUser(), std::optional<QString>(QStringLiteral("bob")));

    // This program's connector linked to bob's beta.pxm; unlinking closes the copy only.
    Network local(QStringLiteral("alpha.pxm"));
    auto& connector = static_cast<Confluo&>(*local.add(std::make_unique<Confluo>()));
    connector.setCurrentRemoteNetwork(QStringLiteral("beta.pxm"));
    connector.setCurrentRemoteUser(QStringLiteral("bob@lab"));
    connector.connectionStatusUpdate(Confluo::CONNECTED_TO_NETWORK);
    ConfluoFacade::disconnect(connector);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(launcher->getDisplayedNetworks(), QList<Network*>{ownNetwork});
    EXPECT_FALSE(connector.isConnected());

    local.removeAllNodes();
    launcher->releaseWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete ClientFrame::getExistingClientFrame();
    ConfluoFacade::setNetworkCopies({});
    Scheduler::setInstance(nullptr);
}

// View > Refresh in the copy's window asks bob's program for beta.pxm again
// and shows what it has now.
TEST(PeerNetworkCopiesTest, RefreshShowsTheContactsNetworkAsItIsNow)
{
    kvtest::LinkedNetworks n;
    kv::Host& ha = kvtest::LinkedNetworks::addHost(n.alpha, "10.0.0.1");
    kv::Host& hb = kvtest::LinkedNetworks::addHost(n.beta, "10.0.0.2");
    kvtest::LinkedNetworks::cable(ha, "E0/0", *n.ca, "F0/0");
    kvtest::LinkedNetworks::cable(hb, "E0/0", *n.cb, "F0/0");
    n.linkAcrossPrograms();
    ASSERT_TRUE(n.cb->isConnected());
    installPeerNetworkCopies();
    ClientFrame* launcher = ClientFrame::getClientFrame();
    // Alice's own window holds the connector linked to bob's beta.pxm.
    auto own = std::make_unique<Network>(QStringLiteral("alpha.pxm"));
    auto& connector = static_cast<Confluo&>(*own->add(std::make_unique<Confluo>()));
    connector.setFacade(n.facadeA);
    connector.setCurrentRemoteNetwork(QStringLiteral("beta.pxm"));
    connector.setCurrentRemoteUser(QStringLiteral("bob@lab"));
    connector.connectionStatusUpdate(Confluo::CONNECTED_TO_NETWORK);
    launcher->openMeshdraft(std::move(own));
    const std::optional<QString> text = ConfluoFacade::getNetworkCopies().toText(n.beta);
    ASSERT_TRUE(text);
    ASSERT_TRUE(ConfluoFacade::getNetworkCopies().openCopy(*text, QStringLiteral("bob@lab/ALTUM1.0")));
    Network* copy = launcher->getDisplayedNetworks().at(1);
    ASSERT_TRUE(copy->isReadOnly());
    MeshdraftFrame* window = launcher->getDisplayedNetwork(copy);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getMeshdraft()->getDispNodes().size(), 2);

    kvtest::LinkedNetworks::addHost(n.beta, "10.0.0.3");
    // Bob drags his host down, below where the copy's canvas ended.
    const QSize before = window->getMeshdraft()->size();
    hb.setPoint(QPoint(before.width() + 200, before.height() + 400));
    auto* refresh = window->menuBar()->findChild<QAction*>(QStringLiteral("refresh"));
    ASSERT_NE(refresh, nullptr);
    EXPECT_TRUE(refresh->isEnabled());
    n.peers.a().clearSent();
    refresh->trigger();
    EXPECT_EQ(n.peers.a().countSent(QStringLiteral("request:network-refresh")), 1);
    Network* fresh = window->getMeshdraft()->getNetwork();
    EXPECT_NE(fresh, copy);
    EXPECT_TRUE(fresh->isReadOnly());
    EXPECT_EQ(fresh->getName(), QStringLiteral("beta.pxm"));
    EXPECT_EQ(window->getMeshdraft()->getDispNodes().size(), 3);
    EXPECT_EQ(launcher->getDisplayedNetwork(fresh), window);
    // The canvas covers every device it shows, the moved one too.
    const QRect canvas(QPoint(0, 0), window->getMeshdraft()->size());
    for (DisplayableNode* view : window->getMeshdraft()->getDispNodes())
        EXPECT_TRUE(canvas.contains(view->geometry())) << view->getName().toStdString();

    launcher->releaseWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete ClientFrame::getExistingClientFrame();
    ConfluoFacade::setNetworkCopies({});
    MeshdraftFrame::setCopyRefresher({});
}

// A network too large for the server is never sent: the link is refused with
// the reason, and the student at the other end is told too, whichever
// student's network it was.
TEST(PeerNetworkCopiesTest, ANetworkTooLargeToSendRefusesTheLinkAndBothAreTold)
{
    installPeerNetworkCopies();
    QStringList told;
    ConfluoFacade::setTooLargeWarning([&](const QString& account, bool own) {
        told << account + (own ? QStringLiteral(" own") : QStringLiteral(" partner's"));
    });
    for (const bool bobsTooLarge : {true, false}) {
        kvtest::LinkedNetworks n;
        kv::Host& ha = kvtest::LinkedNetworks::addHost(n.alpha, "10.0.0.1");
        kv::Host& hb = kvtest::LinkedNetworks::addHost(n.beta, "10.0.0.2");
        kvtest::LinkedNetworks::cable(ha, "E0/0", *n.ca, "F0/0");
        kvtest::LinkedNetworks::cable(hb, "E0/0", *n.cb, "F0/0");
        (bobsTooLarge ? n.peers.b() : n.peers.a()).setLargestNetwork(100);
        told.clear();
        QString refusal;
        try {
            n.linkAcrossPrograms();
        } catch (const LinkConnectionException& e) {
            refusal = e.getMessage();
        }
        EXPECT_EQ(refusal, bobsTooLarge ? QStringLiteral("partnerNetworkTooLarge") : QStringLiteral("networkTooLarge"));
        // Told at the end that did not ask: bob, of his own network or of alice's.
        EXPECT_EQ(told, QStringList{bobsTooLarge ? QStringLiteral("alice@lab own") : QStringLiteral("alice@lab partner's")});
        EXPECT_FALSE(n.ca->isConnected());
        EXPECT_FALSE(n.cb->isConnected());
        EXPECT_TRUE(n.peers.a().isConnectedAndLoggedIn());
    }
    ConfluoFacade::setTooLargeWarning({});
    ConfluoFacade::setNetworkCopies({});
}
