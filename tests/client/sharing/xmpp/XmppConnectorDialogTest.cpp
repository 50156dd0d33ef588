// The connector dialog between two users on the test server: alice picks bob,
// sees his open network, links her connector to it, a ping crosses the link,
// and the dialog's Disconnect unlinks both sides.
#include "XmppTestKit.h"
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

kv::Host* addHost(kv::Network& network, const char* address)
{
    auto host = std::make_unique<kv::Host>();
    host->getE00Interface()->getIPConfig().setIPAddress(kv::Address(QString::fromLatin1(address)),
                                                       kv::Address(QStringLiteral("255.255.255.0")));
    kv::Host* raw = host.get();
    network.add(std::move(host));
    return raw;
}

kv::Confluo* addConfluo(kv::Network& network)
{
    auto confluo = std::make_unique<kv::Confluo>();
    kv::Confluo* raw = confluo.get();
    network.add(std::move(confluo));
    return raw;
}

class XmppConnectorDialogTest : public XmppPairTest {
protected:
    void SetUp() override
    {
        XmppPairTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        kv::Scheduler::setInstance(&clock_);
        facadeA_ = std::make_shared<kv::ConfluoFacade>(*alice_);
        facadeB_ = std::make_shared<kv::ConfluoFacade>(*bob_);
        facadeA_->setNetworkLookup([this](const QString& n) { return n == alpha_.getName() ? &alpha_ : nullptr; });
        facadeB_->setNetworkLookup([this](const QString& n) { return n == beta_.getName() ? &beta_ : nullptr; });
        facadeB_->setSharedNetworks([this] { return QList<kv::Network*>{&beta_}; });
        facadeA_->serve();
        facadeB_->serve();
        hostA_ = addHost(alpha_, "10.0.0.1");
        kv::Host* hostB = addHost(beta_, "10.0.0.2");
        ca_ = addConfluo(alpha_);
        cb_ = addConfluo(beta_);
        ca_->setFacade(facadeA_);
        cb_->setFacade(facadeB_);
        kvtest::cable(*hostA_, "E0/0", *ca_, "F0/0");
        kvtest::cable(*hostB, "E0/0", *cb_, "F0/0");
        kv::ConfluoConfigUI::setNetworkSource([this] { return QList<kv::Network*>{&alpha_}; });
        kv::ConfluoConfigUI::setContactSource([this] {
            auto bob = std::make_shared<kv::ContactStatus>(bob_->getUser());
            bob->addResource(bob_->getResource(), 5, kv::XMPP::PresenceMode::Available, QString());
            return QHash<QString, kv::ConfluoConfigUI::ContactPtr>{{bob_->getUser(), bob}};
        });
    }
    void TearDown() override
    {
        kv::ConfluoConfigUI::setNetworkSource({});
        kv::ConfluoConfigUI::setContactSource({});
        alpha_.removeAllNodes();
        beta_.removeAllNodes();
        alice_.reset();
        bob_.reset();
        kv::Scheduler::setInstance(nullptr);
        XmppPairTest::TearDown();
    }
    // Opens the dialog modally, lets `act` press its buttons, and waits for it to close.
    void runDialog(const std::function<void(kv::ConfluoConfigUI&)>& act)
    {
        kv::ConfluoConfigUI dialog(nullptr, *ca_);
        QTimer::singleShot(0, [&] { act(dialog); });
        dialog.exec();
    }

    kv::ManualScheduler clock_;
    std::shared_ptr<kv::ConfluoFacade> facadeA_;
    std::shared_ptr<kv::ConfluoFacade> facadeB_;
    kv::Network alpha_{QStringLiteral("alpha.pxm")};
    kv::Network beta_{QStringLiteral("beta.pxm")};
    kv::Host* hostA_ = nullptr;
    kv::Confluo* ca_ = nullptr;
    kv::Confluo* cb_ = nullptr;
};

TEST_F(XmppConnectorDialogTest, AContactsNetworkIsLinkedThroughTheDialogAPingCrossesAndItIsUnlinked)
{
    QStringList offered;
    runDialog([&](kv::ConfluoConfigUI& d) {
        ASSERT_EQ(d.userChoice()->count(), 2);
        d.userChoice()->setCurrentIndex(1);
        emit d.userChoice()->activated(1);
        for (int r = 0; r < d.tableModel()->getRowCount(); ++r)
            offered << d.tableModel()->getValueAt(r, 0);
        d.networkTable()->selectRow(0);
        QTest::mouseClick(d.connectButton(), Qt::LeftButton);
    });
    EXPECT_EQ(offered, QStringList{QStringLiteral("beta")});
    ASSERT_TRUE(ca_->isConnected());
    EXPECT_EQ(ca_->getCurrentRemoteNetwork(), QStringLiteral("beta.pxm"));
    EXPECT_TRUE(waitUntil([&] { return cb_->isConnected(); }));

    EXPECT_TRUE(hostA_->ping(kv::Address(QStringLiteral("10.0.0.2"))));

    runDialog([&](kv::ConfluoConfigUI& d) { QTest::mouseClick(d.connectButton(), Qt::LeftButton); });
    EXPECT_FALSE(ca_->isConnected());
    EXPECT_TRUE(waitUntil([&] { return !cb_->isConnected(); }));
}

}  // namespace
}  // namespace kvtest
