// The connector dialog between two users on the test server: alice picks bob,
// sees his open network, links her connector to it, a ping crosses the link,
// and the dialog's Disconnect unlinks both sides.
#include "LinkedPairTest.h"
#include "client/sharing/ConfluoConfigUI.h"
#include "client/sharing/ContactStatus.h"
#include "client/widgets/PXAction.h"
#include "network/Network.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/port/EthernetInterface.h"
#include "network/testkit/TestNetwork.h"
#include "peer/ConfluoFacade.h"
#include "util/Scheduler.h"

#include <QComboBox>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace kvtest {
namespace {

// Feeds the dialog alice's network and a bob contact through its static sources, then drives it
// with real button presses on alice's connector. The linking and unlinking requests go to bob's
// session over the test server.
class XmppConnectorDialogTest : public XmppLinkedPairTest {
protected:
    void SetUp() override
    {
        XmppLinkedPairTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        facadeB_->setSharedNetworks([this] { return QList<kv::Network*>{&beta_}; });
        kv::ConfluoConfigUI::setNetworkSource([this] { return QList<kv::Network*>{&alpha_}; });
        kv::ConfluoConfigUI::setContactSource([this] {
            // The contact is built from bob's live session, including its resource, so no contact
            // list has to be loaded first.
            auto bob = std::make_shared<kv::ContactStatus>(bob_->getUser());
            bob->addResource(bob_->getResource(), 5, kv::XMPP::PresenceMode::Available, QString());
            return QHash<QString, kv::ConfluoConfigUI::ContactPtr>{{bob_->getUser(), bob}};
        });
    }
    void TearDown() override
    {
        // The sources are static and their lambdas capture this fixture, so they are emptied
        // before its sessions and networks go.
        kv::ConfluoConfigUI::setNetworkSource({});
        kv::ConfluoConfigUI::setContactSource({});
        XmppLinkedPairTest::TearDown();
    }
    // Opens the dialog modally, lets `act` press its buttons, and waits for it to close.
    void runDialog(const std::function<void(kv::ConfluoConfigUI&)>& act)
    {
        kv::ConfluoConfigUI dialog(nullptr, *ca_);
        // exec() blocks, so the action is queued first and runs inside the dialog's event loop. It
        // has to end with a press that closes the dialog, or exec() does not return.
        QTimer::singleShot(0, [&] { act(dialog); });
        dialog.exec();
    }
};

TEST_F(XmppConnectorDialogTest, AContactsNetworkIsLinkedThroughTheDialogAPingCrossesAndItIsUnlinked)
{
    QStringList offered;
    runDialog([&](kv::ConfluoConfigUI& d) {
        ASSERT_EQ(d.userChoice()->count(), 2);
        d.userChoice()->setCurrentIndex(1);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the
        // signal is sent by hand.
        emit d.userChoice()->activated(1);
        // The rows are read without waiting, so they must be filled in by the time the signal
        // returns. The table shows "beta" for the network named beta.pxm.
        for (int r = 0; r < d.tableModel()->getRowCount(); ++r)
            offered << d.tableModel()->getValueAt(r, 0);
        d.networkTable()->selectRow(0);
        QTest::mouseClick(d.connectButton(), Qt::LeftButton);
    });
    EXPECT_EQ(offered, QStringList{QStringLiteral("beta")});
    ASSERT_TRUE(ca_->isConnected());
    EXPECT_EQ(ca_->getCurrentRemoteNetwork(), QStringLiteral("beta.pxm"));
    // Alice's side is linked when the dialog closes; bob's connector may follow a little later, so
    // it is waited for.
    EXPECT_TRUE(waitUntil([&] { return cb_->isConnected(); }));

    EXPECT_TRUE(hostA_->ping(kv::Address(QStringLiteral("10.0.0.2"))));

    // The same button now disconnects, because the connector is linked when this second dialog
    // opens.
    runDialog([&](kv::ConfluoConfigUI& d) { QTest::mouseClick(d.connectButton(), Qt::LeftButton); });
    EXPECT_FALSE(ca_->isConnected());
    EXPECT_TRUE(waitUntil([&] { return !cb_->isConnected(); }));
}

}  // namespace
}  // namespace kvtest
