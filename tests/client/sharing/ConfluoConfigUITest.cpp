/*
 * Drives the dialog that links a Confluo connector to one in another network, either in this
 * program or at a contact's. The fixture supplies two linked peers and sets the dialog's static
 * sources of networks and contacts; each test opens the dialog, selects a row, clicks its one
 * button and then looks at both connectors. That button connects or disconnects depending on the
 * selected row and the present link, and its icon group tells which. Links are checked from both
 * ends, since each side keeps its own record.
 */
#include "client/sharing/ConfluoConfigUI.h"

#include "ClientTestKit.h"
#include "client/sharing/ConfluoManager.h"
#include "client/widgets/PXAction.h"
#include "util/Scheduler.h"
#include "peer/testkit/LinkedNetworks.h"

#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QScopeGuard>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using kv::ConfluoConfigUI;
using kvtest::LinkedNetworks;

// Alice's alpha.pxm and bob's beta.pxm, a host cabled to each connector, and
// the dialog's sources pointing at them. `locals` are alice's open networks.
struct ConnectorDialog : ::testing::Test, LinkedNetworks {
    // The sources capture the fixture and read these members when the dialog asks, so a test may
    // change them after SetUp and the next dialog sees the new lists.
    QList<kv::Network*> locals;
    QHash<QString, ConfluoConfigUI::ContactPtr> online;
    kv::Host* ha = nullptr;
    kv::Host* hb = nullptr;

    void SetUp() override
    {
        ha = &addHost(alpha, "10.0.0.1");
        hb = &addHost(beta, "10.0.0.2");
        // Both connectors are cabled on F0/0, so their port types match and a link between them is
        // allowed.
        cable(*ha, "E0/0", *ca, "F0/0");
        cable(*hb, "E0/0", *cb, "F0/0");
        // What bob's program answers when it is asked for the networks he shares.
        facadeB->setSharedNetworks([this] { return QList<kv::Network*>{&beta}; });
        locals = {&alpha, &beta};
        ConfluoConfigUI::setNetworkSource([this] { return locals; });
        ConfluoConfigUI::setContactSource([this] { return online; });
    }
    void TearDown() override
    {
        // The sources are static and hold `this`, so they are emptied before the fixture is
        // destroyed.
        ConfluoConfigUI::setNetworkSource({});
        ConfluoConfigUI::setContactSource({});
    }
    void bobOnline()
    {
        auto bob = std::make_shared<kv::ContactStatus>(QStringLiteral("bob@lab"));
        // Gives bob an available resource, which makes his entry read Online.
        bob->addResource(QStringLiteral("ALTUM1.0"), 5, kv::XMPP::PresenceMode::Available, QString());
        online.insert(QStringLiteral("bob@lab"), bob);
    }
    static QStringList rows(const ConfluoConfigUI& d)
    {
        QStringList names;
        for (int r = 0; r < d.tableModel()->getRowCount(); ++r)
            names << d.tableModel()->getValueAt(r, 0);
        return names;
    }
    static std::optional<int> selected(const ConfluoConfigUI& d)
    {
        // Empty when no row is selected, which keeps that case apart from row 0.
        const QModelIndexList list = d.networkTable()->selectionModel()->selectedRows();
        return list.isEmpty() ? std::nullopt : std::optional<int>(list.first().row());
    }
    // Opens the dialog modally, lets `act` press its buttons, and waits for it to close.
    void runDialog(const std::function<void(ConfluoConfigUI&)>& act)
    {
        // exec() blocks, so `act` runs from a timer inside the dialog's loop. It has to end with a
        // click that closes the dialog, or exec() does not return. Capturing by reference is fine,
        // as the dialog outlives the loop.
        ConfluoConfigUI dialog(nullptr, *ca);
        QTimer::singleShot(0, [&] { act(dialog); });
        dialog.exec();
    }
};

TEST_F(ConnectorDialog, AnUnlinkedDeviceListsTheOtherLinkableNetworksSortedWithoutCase)
{
    // The names mix upper and lower case on purpose: an order by character code would put Gamma
    // before beta.
    kv::Network gamma(QStringLiteral("Gamma.pxm")), alphaCap(QStringLiteral("Alpha")), none(QStringLiteral("aaa"));
    kv::Network readOnly(QStringLiteral("Able"));
    add<kv::Confluo>(gamma);
    add<kv::Confluo>(alphaCap);
    add<kv::Confluo>(readOnly);
    readOnly.setReadOnly(true);
    // Given out of order, so that the sorted rows cannot be a matter of luck. Alpha and alpha.pxm
    // differ, and only the latter is the device's own network.
    locals = {&gamma, &alpha, &beta, &none, &readOnly, &alphaCap};

    ConfluoConfigUI d(nullptr, *ca);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Configure Confluo A"));
    EXPECT_EQ(d.userChoice()->count(), 1);
    EXPECT_EQ(d.userChoice()->currentText(), QStringLiteral("<Local>"));
    // The device's own network, one without a connector and a read-only one are left out.
    EXPECT_EQ(rows(d), QStringList({"Alpha", "beta", "Gamma"}));
    EXPECT_EQ(d.tableModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Network Name"));
    EXPECT_FALSE(selected(d));
    EXPECT_FALSE(d.connectButton()->isEnabled());
    // The primary icon group stands for connecting and the secondary one for disconnecting. An
    // unlinked device shows the primary group even while the button is disabled.
    EXPECT_TRUE(d.connectButton()->isPrimaryIconGroup());
    EXPECT_EQ(d.linkStatusLabel()->text(), QStringLiteral(" Not linked to any network"));

    d.networkTable()->selectRow(1);
    EXPECT_TRUE(d.connectButton()->isEnabled());
    EXPECT_TRUE(d.connectButton()->isPrimaryIconGroup());
    gamma.removeAllNodes();
    alphaCap.removeAllNodes();
    readOnly.removeAllNodes();
}

TEST_F(ConnectorDialog, ConnectLinksInThisProgramAndTheNextOpeningOffersDisconnect)
{
    runDialog([](ConfluoConfigUI& d) {
        // Alpha is the device's own network and is left out, so row 0 is beta.
        d.networkTable()->selectRow(0);
        QTest::mouseClick(d.connectButton(), Qt::LeftButton);
    });
    ASSERT_EQ(ca->getRemoteConfluo(), cb);
    EXPECT_EQ(cb->getRemoteConfluo(), ca);

    bool disconnectShown = false;
    runDialog([&](ConfluoConfigUI& d) {
        EXPECT_EQ(d.userChoice()->currentIndex(), 0);
        // The new dialog finds the existing link and selects its network by itself, which is what
        // turns the button into disconnect.
        EXPECT_EQ(selected(d), 0);
        disconnectShown = d.connectButton()->isEnabled() && d.connectButton()->isSecondaryIconGroup();
        // No question before unlinking.
        QTest::mouseClick(d.connectButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(disconnectShown);
    EXPECT_EQ(ca->getRemoteConfluo(), nullptr);
    EXPECT_EQ(cb->getRemoteConfluo(), nullptr);
}

TEST_F(ConnectorDialog, ConnectingElsewhereWhileLinkedAsksFirstAndNoKeepsTheLink)
{
    kv::Network other(QStringLiteral("other.pxm"));
    add<kv::Confluo>(other);
    locals = {&alpha, &beta, &other};
    linkInThisProgram();
    ASSERT_EQ(ca->getRemoteConfluo(), cb);

    // No has to come first: it leaves the link in place, so the second round has something to ask
    // about. After Yes the device is linked to `other`, and a further round would not start from
    // the same state.
    for (const char* answer : {"button_no", "button_yes"}) {
        QString title, text;
        runDialog([&](ConfluoConfigUI& d) {
            // Rows are sorted, beta then other. Choosing a row other than the linked one makes the
            // button connect again.
            d.networkTable()->selectRow(1);  // other
            EXPECT_TRUE(d.connectButton()->isPrimaryIconGroup());
            // Queued before the click, which does not return until the question has been answered.
            kvtest::answerNextDialog(QString::fromLatin1(answer), [&](QWidget* w) {
                title = w->windowTitle();
                text = w->findChild<QLabel*>(QStringLiteral("message"))->text();
            });
            QTest::mouseClick(d.connectButton(), Qt::LeftButton);
        });
        EXPECT_EQ(title, QStringLiteral("Warning"));
        EXPECT_TRUE(text.contains(QStringLiteral("This Confluo device is connected to a remote network.<br>Please "
                                                 "confirm that you want to close the connection.")));
    }
    // No left the link; Yes moved it.
    EXPECT_EQ(cb->getRemoteConfluo(), nullptr);
    EXPECT_EQ(ca->getRemoteConfluo(), other.getConfluo());
    // Alice's connector outlives this local network, so the link is undone before `other` is
    // destroyed.
    other.disconnect();
    other.removeAllNodes();
}

TEST_F(ConnectorDialog, ALinkingFailureShowsItsTextAndLeavesTheDeviceUnlinked)
{
    // beta's connector cabled on its serial port: the port types differ.
    kv::Network serial(QStringLiteral("serial.pxm"));
    auto& cs = add<kv::Confluo>(serial);
    auto& router = add<kv::Router2600>(serial);
    // The connector uses S0/0 here, while alice's is cabled on F0/0. The network is still offered,
    // so the mismatch shows up only when linking is tried.
    cable(router, "S0/0", cs, "S0/0");
    locals = {&alpha, &serial};
    QString title, text;
    runDialog([&](ConfluoConfigUI& d) {
        d.networkTable()->selectRow(0);
        kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* w) {
            title = w->windowTitle();
            text = w->findChild<QLabel*>(QStringLiteral("message"))->text();
        });
        QTest::mouseClick(d.connectButton(), Qt::LeftButton);
    });
    EXPECT_EQ(title, QStringLiteral("Error"));
    EXPECT_TRUE(text.contains(QStringLiteral("The port types on each end do not match."))) << text.toStdString();
    EXPECT_FALSE(ca->isConnected());
    serial.removeAllNodes();
}

TEST_F(ConnectorDialog, AContactsNetworkIsLinkedAPingCrossesAndItIsUnlinked)
{
    bobOnline();
    // While bob's program is asked for its networks, the window shows it is busy.
    std::optional<Qt::CursorShape> cursorWhileAsked;
    facadeB->setSharedNetworks([&] {
        // Records Arrow when no override cursor is set, so an empty value can only mean that bob's
        // program was not asked at all.
        cursorWhileAsked = QApplication::overrideCursor() ? std::optional(QApplication::overrideCursor()->shape())
                                                          : std::optional<Qt::CursorShape>(Qt::ArrowCursor);
        return QList<kv::Network*>{&beta};
    });
    runDialog([&](ConfluoConfigUI& d) {
        ASSERT_EQ(d.userChoice()->count(), 2);
        EXPECT_EQ(d.userChoice()->itemText(1), QStringLiteral("bob(Online)"));
        d.userChoice()->setCurrentIndex(1);
        // setCurrentIndex() does not emit activated(), which Qt sends for a user's choice only, so
        // the test emits it itself to make the dialog fetch the contact's networks.
        emit d.userChoice()->activated(1);
        // Asked of bob's program: his one network, nothing selected yet.
        EXPECT_EQ(rows(d), QStringList{QStringLiteral("beta")});
        EXPECT_FALSE(d.connectButton()->isEnabled());
        d.networkTable()->selectRow(0);
        QTest::mouseClick(d.connectButton(), Qt::LeftButton);
    });
    EXPECT_EQ(cursorWhileAsked, Qt::WaitCursor);
    // The wait cursor has been taken off again; a leftover one would stay over the whole
    // application.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ASSERT_TRUE(ca->isConnected());
    EXPECT_EQ(ca->getCurrentRemoteUser(), QStringLiteral("bob@lab"));
    EXPECT_EQ(ca->getCurrentRemoteNetwork(), QStringLiteral("beta.pxm"));
    EXPECT_EQ(cb->getCurrentRemoteUser(), QStringLiteral("alice@lab"));

    kv::Packet echo(kv::Packet::ECHO_REQUEST, addr("10.0.0.1"), addr("10.0.0.2"));
    // The count is cumulative, so only the difference caused by this one ping is checked.
    const int before = peers.a().countSent(QStringLiteral("request:packet-received"));
    ha->getInterface(QStringLiteral("E0/0"))->transmitPacket(echo);
    // One message carries the request from alice to bob, and one from bob carries the reply back.
    EXPECT_EQ(peers.a().countSent(QStringLiteral("request:packet-received")), before + 1);
    EXPECT_EQ(peers.b().countSent(QStringLiteral("request:packet-received")), 1) << "the reply came back";

    bool preset = false;
    runDialog([&](ConfluoConfigUI& d) {
        // Read inside the dialog and checked after it has closed. Entry 1 is bob, as entry 0 is
        // <Local>.
        preset = d.userChoice()->currentIndex() == 1 && selected(d) == 0 && d.connectButton()->isSecondaryIconGroup();
        QTest::mouseClick(d.connectButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(preset);
    EXPECT_FALSE(ca->isConnected());
    EXPECT_FALSE(cb->isConnected());
}

TEST_F(ConnectorDialog, ALinkToAUserTheListsDoNotOfferCanStillBeUndone)
{
    // Linked to bob, who is no contact online: neither he nor his network is listed.
    linkAcrossPrograms();
    ASSERT_TRUE(ca->isConnected());
    bool offered = false;
    runDialog([&](ConfluoConfigUI& d) {
        // With no row selected the button would normally be disabled. An existing link keeps it
        // enabled as disconnect, or the user would have no way to end the link from here.
        offered = !selected(d) && d.connectButton()->isEnabled() && d.connectButton()->isSecondaryIconGroup();
        QTest::mouseClick(d.connectButton(), Qt::LeftButton);
    });
    EXPECT_TRUE(offered);
    EXPECT_FALSE(ca->isConnected());
    EXPECT_FALSE(cb->isConnected());
}

TEST(ConnectorDialogEntries, AContactEntryReadsItsNameAndStatus)
{
    struct Case {
        const char* user;
        const char* title;
        const char* text;
    };
    // The name is what stands before the @. Without an @, or with nothing before it, the name is
    // empty and only the status in brackets remains.
    for (const Case& c : {Case{"alice@lab", "Online", "alice(Online)"}, Case{"alice", "Online", "(Online)"},
                          Case{"@lab", "Busy", "(Busy)"}}) {
        const ConfluoConfigUI::DisplayableContactStatus entry{QString::fromLatin1(c.user), QString::fromLatin1(c.title), {}};
        EXPECT_EQ(entry.text(), QString::fromLatin1(c.text)) << c.user;
    }
    EXPECT_EQ(ConfluoConfigUI::bareAddress(QStringLiteral("bob@lab/ALTUM1.0")), QStringLiteral("bob@lab"));
    // The address is cut at the slash; here that is the first character, so nothing is left.
    EXPECT_EQ(ConfluoConfigUI::bareAddress(QStringLiteral("/x")), QString());
    EXPECT_EQ(ConfluoConfigUI::bareAddress(QStringLiteral("bob@lab")), QStringLiteral("bob@lab"));
}

}  // namespace

namespace {

// Compares the number of labels that read Offline before and after the ConfluoManager exists: the
// status under My Status depends on the manager, while other labels may contain the word in both
// cases.
TEST(ConfluoConfigUIStatusTest, TheDialogShowsTheUsersOwnStatusOnceTheManagerExists)
{
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    kv::Network alpha(QStringLiteral("alpha.pxm"));
    // The network owns the connector; the plain pointer is valid until removeAllNodes().
    auto* confluo = static_cast<kv::Confluo*>(alpha.add(std::make_unique<kv::Confluo>()));
    kv::ConfluoConfigUI::setNetworkSource([] { return QList<kv::Network*>{}; });
    const auto statusLabels = [](const QWidget& w) {
        int n = 0;
        for (const QLabel* label : w.findChildren<QLabel*>())
            n += label->text().contains(QStringLiteral("Offline")) ? 1 : 0;
        return n;
    };
    int withoutManager = 0;
    {
        // Opened and closed before the manager is created, so its count serves as the baseline.
        kv::ConfluoConfigUI dialog(nullptr, *confluo);
        withoutManager = statusLabels(dialog);
    }
    {
        // If an earlier test already made a manager, the baseline includes the status line and the
        // count cannot grow, so the comparison below is passed over.
        const bool hadManager = kv::ConfluoManager::existingInstance() != nullptr;
        // The manager made here goes again, so that later tests of the process start without one.
        const auto dropManager = qScopeGuard([hadManager] {
            if (!hadManager)
                delete kv::ConfluoManager::existingInstance();
        });
        ASSERT_TRUE(kv::ConfluoManager::getInstance());
        {
            kv::ConfluoConfigUI dialog(nullptr, *confluo);
            EXPECT_TRUE(hadManager || statusLabels(dialog) > withoutManager) << "the own status line under My Status";
            EXPECT_GE(statusLabels(dialog), 1);
        }
    }
    kv::ConfluoConfigUI::setNetworkSource({});
    alpha.removeAllNodes();
    // Taken out last, after the dialogs, the manager and the nodes are gone, because `clock` is
    // local to the test.
    kv::Scheduler::setInstance(nullptr);
}

}  // namespace
