// The windows side of a link: the peer's copy opens read-only in a window of
// its own, and unlinking closes that window, never the user's own network of
// the same name.
#include "client/shell/ClientFrame.h"
#include "client/sharing/PeerNetworkCopies.h"
#include "network/Network.h"
#include "network/link/Confluo.h"
#include "network/port/NodeInterface.h"
#include "peer/ConfluoFacade.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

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
