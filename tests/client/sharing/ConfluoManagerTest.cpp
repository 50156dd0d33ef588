/*
 * Checks the manager window of the confluo feature: its menus, title, status lines, position and
 * sign-in, and what going offline does to linked networks. The fixture builds each manager on a
 * session that is not connected and on a clock that moves only when a test advances it. Where a
 * sign-in is tried, the settings point at a loopback port that refuses, so the failure path runs
 * without a real server. Message boxes are answered by a poll or a callback that is armed before
 * the action that opens them. Settings outlive a test, so several tests put them back at their
 * end.
 */
#include "client/sharing/ConfluoManager.h"

#include "ClientTestKit.h"
#include "client/shell/ClientFrame.h"
#include "client/sharing/ContactStatus.h"
#include "network/Network.h"
#include "network/link/Confluo.h"
#include "network/port/NodeInterface.h"
#include "peer/ConfluoFacade.h"
#include "peer/InProcessPeerLink.h"
#include "client/widgets/PXDialog.h"
#include "client/sharing/StatusMenuFactory.h"
#include "peer/XMPP.h"
#include "util/ConfluoResources.h"
#include "util/Resources.h"
#include "util/Scheduler.h"

#include <QScreen>

#include <cstdlib>

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <thread>

namespace {

using namespace kv;

QString text(const char* key)
{
    return ConfluoResources::getInstance().get(QLatin1String(key));
}

bool waitFor(const std::function<bool()>& done, int ms = 8000)
{
    return kvtest::waitFor(done, ms);
}

// Owns the clock, the session and the manager under test. The remembered name is emptied before
// the manager is built, because the window title is made from it.
class ConfluoManagerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock is installed before the manager exists, so that its away timer runs on it. The
        // away time of 1000 set below is counted on this clock.
        Scheduler::setInstance(&clock);
        ConfluoResources& settings = ConfluoResources::getInstance();
        settings.add(ConfluoResources::CONFLUO_USERNAME, QString(), false);
        settings.add(QStringLiteral("awayTime"), QStringLiteral("1000"), false);
        session = std::make_unique<XMPP>();
        manager = std::make_unique<ConfluoManager>(session.get());
    }
    void TearDown() override
    {
        // The manager works with a plain pointer to the session, so it has to go first. The clock
        // is uninstalled last, while the member itself still exists.
        manager.reset();
        session.reset();
        Scheduler::setInstance(nullptr);
    }

    ManualScheduler clock;
    std::unique_ptr<XMPP> session;
    std::unique_ptr<ConfluoManager> manager;
};

TEST_F(ConfluoManagerTest, FreshWindowIsSignedOutWithOnlySignInAutoSignInAndCloseEnabled)
{
    EXPECT_EQ(manager->windowTitle(), QStringLiteral("Confluo"));
    EXPECT_FALSE(manager->isVisible());
    struct Row {
        QAction* action;
        bool enabled;
    };
    // The table holds the state of a signed-out window. It is used a second time below, where
    // enabling the menus must turn each entry around except Auto Sign In and Close, so Sign In
    // becomes disabled.
    const Row rows[] = {{manager->signInAction(), true},         {manager->autoSignInAction(), true},
                        {manager->closeAction(), true},          {manager->signOutAction(), false},
                        {manager->contactMenu()->menuAction(), false}, {manager->addContactAction(), false},
                        {manager->removeContactAction(), false}, {manager->statusMenu()->menuAction(), false},
                        {manager->joinChatroomAction(), false}};
    for (const Row& r : rows)
        EXPECT_EQ(r.action->isEnabled(), r.enabled) << r.action->text().toStdString();
    // The menu in the menu bar and the popup menu are built separately and must offer the same
    // statuses in the same order.
    for (QMenu* menu : {manager->statusMenu(), manager->statusPopupMenu()}) {
        QStringList titles;
        for (QAction* item : menu->actions()) {
            titles << item->text();
            EXPECT_FALSE(item->isEnabled());
        }
        EXPECT_EQ(titles, (QStringList{QStringLiteral("Online"), QStringLiteral("Busy"), QStringLiteral("Be Right Back"),
                                       QStringLiteral("Away"), QStringLiteral("Offline")}));
    }
    EXPECT_EQ(manager->statusLabel()->text(), QStringLiteral("Offline"));
    manager->setMenusEnabled(true);
    for (const Row& r : rows) {
        if (r.action != manager->autoSignInAction() && r.action != manager->closeAction()) {
            EXPECT_NE(r.action->isEnabled(), r.enabled) << r.action->text().toStdString();
        }
    }
}

// The title is made when the window is built, so a new manager is created after each change of the
// name. The name " kim " keeps its blanks, which gives two blanks after the hyphen: one from the
// separator and one from the name. A name of blanks only counts as none.
TEST_F(ConfluoManagerTest, TitleShowsTheRememberedNameUntrimmed)
{
    ConfluoResources::getInstance().add(ConfluoResources::CONFLUO_USERNAME, QStringLiteral(" kim "), false);
    ConfluoManager named(session.get());
    EXPECT_EQ(named.windowTitle(), QStringLiteral("Confluo -  kim "));
    ConfluoResources::getInstance().add(ConfluoResources::CONFLUO_USERNAME, QStringLiteral("  "), false);
    ConfluoManager blank(session.get());
    EXPECT_EQ(blank.windowTitle(), QStringLiteral("Confluo"));
}

TEST_F(ConfluoManagerTest, EveryStatusLineFollowsTheStatusAndOnlineGoesAwayAfterTheAwayTime)
{
    // A second status line next to the one in the window itself. It has no parent, so the test
    // owns it and deletes it further down.
    QWidget* second = manager->createMyStatusPanel(nullptr);
    auto* secondLabel = second->findChild<QLabel*>(QStringLiteral("statusLabel"));
    QLabel* first = manager->centralWidget()->findChild<QLabel*>(QStringLiteral("statusLabel"));
    ASSERT_NE(first, secondLabel);
    // A null status is refused, and the method reports this by returning false.
    EXPECT_FALSE(manager->setStatus(nullptr));
    manager->setStatus(&StatusFactory::getStatus(XMPP::PresenceMode::DoNotDisturb));
    EXPECT_EQ(first->text(), QStringLiteral("Busy"));
    EXPECT_EQ(secondLabel->text(), QStringLiteral("Busy"));
    // The away timer belongs to Online alone; a user who chose Busy is not moved to Away.
    EXPECT_FALSE(manager->getAwayTimer().isRunning());

    manager->setStatus(&StatusFactory::getStatus(XMPP::PresenceMode::Available));
    EXPECT_TRUE(manager->getAwayTimer().isRunning());
    // One step short of the away time of 1000 the status must still be Online, and the next step
    // reaches it.
    clock.advance(999);
    EXPECT_EQ(first->text(), QStringLiteral("Online"));
    clock.advance(1);
    EXPECT_EQ(first->text(), QStringLiteral("Away"));
    EXPECT_EQ(secondLabel->text(), QStringLiteral("Away"));
    EXPECT_FALSE(manager->getAwayTimer().isRunning());
    // The status changes after this run with the second label gone, so the manager must no longer
    // touch it.
    delete second;
    // Choosing the current status again changes nothing; choosing another applies it.
    StatusMenuFactory::changeStatus(manager.get(), StatusFactory::getStatus(XMPP::PresenceMode::Away));
    // Setting Away again would not start the timer either, but going back to Online has to start
    // it anew after it ran out once.
    EXPECT_FALSE(manager->getAwayTimer().isRunning());
    StatusMenuFactory::changeStatus(manager.get(), StatusFactory::getStatus(XMPP::PresenceMode::Available));
    EXPECT_TRUE(manager->getAwayTimer().isRunning());
}

TEST_F(ConfluoManagerTest, StatusComboShowsFourRowsAndHandsOfflineToTheManager)
{
    // The box has five entries and shows four at a time, so Offline, at index 4, has to be
    // scrolled to.
    QComboBox* box = StatusMenuFactory::getComboBox(manager.get());
    EXPECT_EQ(box->count(), 5);
    EXPECT_EQ(box->maxVisibleItems(), 4);
    EXPECT_EQ(box->currentText(), QStringLiteral("Online"));
    manager->setStatus(&StatusFactory::getStatus(XMPP::PresenceMode::Available));
    // Qt sends this signal only when the user picks an entry, not when the index is set by code,
    // so the test emits it itself.
    emit box->activated(4);
    // A status without a presence mode is Offline. Comparing addresses works because the factory
    // hands out the same object for the same mode.
    EXPECT_EQ(manager->getStatus(), &StatusFactory::getStatus(std::nullopt));
    delete box;
}

TEST_F(ConfluoManagerTest, ToolsEntryShowsTheProgramsManager)
{
    // Asking for the existing instance must not create one; showManager does that on first use.
    // The check relies on no earlier test in the process having left an instance behind.
    EXPECT_EQ(ConfluoManager::existingInstance(), nullptr);
    ConfluoManager::showManager();
    ConfluoManager* program = ConfluoManager::existingInstance();
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->isVisible());
    EXPECT_EQ(ConfluoManager::getInstance(), program);
    program->close(true);
    EXPECT_FALSE(program->isVisible());
    // Deleting the window also has to clear the shared pointer, or later callers would be given a
    // dead object.
    delete program;
    EXPECT_EQ(ConfluoManager::existingInstance(), nullptr);
}

// The window opens centred on its screen, at the size it has when shown, and
// stays where the user moves it when shown again.
TEST_F(ConfluoManagerTest, OpensCentredOnItsScreen)
{
    manager->show();
    const QRect area = manager->screen()->availableGeometry();
    const QPoint middle = manager->frameGeometry().center();
    // Two pixels are allowed for rounding when the frame is centred.
    EXPECT_LE(std::abs(middle.x() - area.center().x()), 2) << middle.x() << " " << area.center().x();
    EXPECT_LE(std::abs(middle.y() - area.center().y()), 2) << middle.y() << " " << area.center().y();
    // Centring belongs to the first showing only. If it were repeated, the position set here would
    // be lost at the next show.
    manager->hide();
    manager->move(area.topLeft() + QPoint(10, 10));
    manager->show();
    EXPECT_EQ(manager->pos(), area.topLeft() + QPoint(10, 10));
    manager->close(true);
}

TEST_F(ConfluoManagerTest, ClosingSignedOutAsksNothingAndHides)
{
    manager->show();
    // No answer is armed for a question box, so the close has to go through by itself.
    manager->close(true);
    EXPECT_FALSE(manager->isVisible());
    EXPECT_FALSE(manager->getSignedIn());
}

TEST_F(ConfluoManagerTest, RemoveContactWithoutSelectionOnlyAsksToSelect)
{
    // Remove Contact is disabled while signed out, so the menus are enabled by hand to reach the
    // action without a server.
    manager->setMenusEnabled(true);
    QString message;
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
        message = d->findChild<QLabel*>(QStringLiteral("message"))->text();
        EXPECT_EQ(d->windowTitle(), text("removeContact"));
    });
    // The box opens within this call and is answered there, so the message is already filled in
    // when the call returns.
    manager->removeContactAction()->trigger();
    EXPECT_EQ(message, PXDialog::messageHtml(text("selectContactToRemove"), false));
}

TEST_F(ConfluoManagerTest, SignInToAnUnreachableServerReportsItWithoutFreezingTheWindow)
{
    ConfluoResources& settings = ConfluoResources::getInstance();
    settings.add(ConfluoResources::CONFLUO_DOMAIN, QStringLiteral("127.0.0.1"), false);
    settings.add(ConfluoResources::CONFLUO_PORT, QStringLiteral("1"), false);
    QString title, message;
    // signIn is called on a thread of its own because it may block, while this thread runs the
    // event loop in which the box is shown and answered.
    std::thread worker([this] { manager->signIn(QStringLiteral("lee"), QStringLiteral("pw")); });
    bool answered = false;
    // Looks for the box every 10 ms and starts itself again until it has answered one. It refers
    // to itself and to the variables around it, so all of them must live until then.
    std::function<void()> poll = [&] {
        QWidget* d = QApplication::activeModalWidget();
        if (d && d->findChild<QLabel*>(QStringLiteral("message"))) {
            title = d->windowTitle();
            message = d->findChild<QLabel*>(QStringLiteral("message"))->text();
            answered = true;
            QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
            return;
        }
        QTimer::singleShot(10, poll);
    };
    QTimer::singleShot(10, poll);
    EXPECT_TRUE(waitFor([&] { return answered; }));
    // Joined only after the box was answered: waiting here earlier would stop the event loop that
    // the box needs.
    worker.join();
    EXPECT_EQ(title, text("signIn"));
    // The expected text is the general message with two lines put in before the closing body tag:
    // the reason, and the server that was tried with the names of the settings that choose it.
    EXPECT_EQ(message, PXDialog::messageHtml(text("unableToSignIn"), false).replace(
                           QStringLiteral("</body>"), QStringLiteral("<br>The server refused the connection."
                                                                     "<br>Server tried: 127.0.0.1, port 1 (CONFLUO_DOMAIN and "
                                                                     "CONFLUO_PORT in confluo.properties).</body>")));
    EXPECT_FALSE(manager->getSignedIn());
    EXPECT_TRUE(manager->signInAction()->isEnabled());
    settings.add(ConfluoResources::CONFLUO_DOMAIN, QStringLiteral("confluo.plexavian.com"), false);
    settings.add(ConfluoResources::CONFLUO_PORT, QStringLiteral("5222"), false);
}

TEST_F(ConfluoManagerTest, InternetProbeUsesItsSetting)
{
    ConfluoResources& settings = ConfluoResources::getInstance();
    // The setting is written as host and port with a colon between them. A port that refuses and a
    // value not in that form both count as no internet, without an error.
    settings.add(QStringLiteral("CONFLUO_INTERNET_PROBE"), QStringLiteral("127.0.0.1:1"), false);
    EXPECT_FALSE(ConfluoManager::probeInternet());
    settings.add(QStringLiteral("CONFLUO_INTERNET_PROBE"), QStringLiteral("nonsense"), false);
    EXPECT_FALSE(ConfluoManager::probeInternet());
}

TEST_F(ConfluoManagerTest, StartUpSignsInOnlyWithAStoredSignInTheUserChose)
{
    // A stored name and password alone are not enough: the first check expects no sign-in because
    // the user has not switched on Auto Sign In. That switch is kept in the general Resources,
    // apart from the settings of the feature.
    ConfluoResources& settings = ConfluoResources::getInstance();
    settings.add(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO, QStringLiteral("true"), false);
    settings.add(ConfluoResources::CONFLUO_USERNAME, QStringLiteral("mia"), false);
    settings.setRememberedPassword(QStringLiteral("pw"), false);
    // Auto Sign In is off.
    EXPECT_FALSE(manager->autoSignInAtStartup());
    // Chosen: it signs in with the stored sign-in on a thread of its own (here
    // the server cannot be reached, so the failure is reported).
    Resources::getInstance().add(QStringLiteral("autoSignInConfluo"), QStringLiteral("true"), false);
    settings.add(ConfluoResources::CONFLUO_DOMAIN, QStringLiteral("127.0.0.1"), false);
    settings.add(ConfluoResources::CONFLUO_PORT, QStringLiteral("1"), false);
    {
        ConfluoManager chosen(session.get());
        bool reported = false;
        std::function<void()> poll = [&] {
            QWidget* d = QApplication::activeModalWidget();
            if (d && d->findChild<QLabel*>(QStringLiteral("message"))) {
                reported = d->findChild<QLabel*>(QStringLiteral("message"))->text()
                           == PXDialog::messageHtml(ConfluoManager::signInFailureText(QStringLiteral(
                                                        "The server refused the connection.")),
                                                    false);
                QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("button_ok")), Qt::LeftButton);
                return;
            }
            QTimer::singleShot(10, poll);
        };
        QTimer::singleShot(10, poll);
        // The call returns true as soon as the attempt has been started. Its failure arrives
        // later, through the event loop, and is awaited on the next line.
        EXPECT_TRUE(chosen.autoSignInAtStartup());
        EXPECT_TRUE(waitFor([&] { return reported; }));
        // Without a saved sign-in nothing happens.
        settings.add(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO, QStringLiteral("false"), false);
        // Auto Sign In is still on and the name is still set, so it is the missing permission to
        // save that makes this one return false.
        ConfluoManager unsaved(session.get());
        EXPECT_FALSE(unsaved.autoSignInAtStartup());
    }
    Resources::getInstance().add(QStringLiteral("autoSignInConfluo"), QStringLiteral("false"), false);
    settings.add(ConfluoResources::CONFLUO_DOMAIN, QStringLiteral("confluo.plexavian.com"), false);
    settings.add(ConfluoResources::CONFLUO_PORT, QStringLiteral("5222"), false);
    settings.add(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO, QStringLiteral("false"), false);
    settings.setRememberedPassword(QString(), false);
}

}  // namespace

namespace {

TEST_F(ConfluoManagerTest, OfflineUnlinksTheConnectorsLinkedToContactsNetworksOnly)
{
    // Two programs in this process: alice's connector is linked to bob's network.
    kv::InProcessPeerLink link(QStringLiteral("alice@lab"), QStringLiteral("bob@lab"), QStringLiteral("ALTUM1.0"),
                               std::make_unique<kv::ManualReplyWaiter>(clock),
                               std::make_unique<kv::ManualReplyWaiter>(clock));
    ClientFrame* launcher = ClientFrame::getClientFrame();
    // The network owns the connector that is added to it, and the plain pointer returned is used
    // for the checks. It stays valid after the network is handed to the launcher, until the
    // launcher releases its windows.
    auto remote = std::make_unique<Network>(QStringLiteral("alpha.pxm"));
    auto* linked = static_cast<Confluo*>(remote->add(std::make_unique<Confluo>()));
    linked->setFacade(std::make_shared<ConfluoFacade>(link.a()));
    linked->setCurrentRemoteUser(QStringLiteral("bob@lab"));
    linked->setCurrentRemoteNetwork(QStringLiteral("beta.pxm"));
    // The link is put into its connected state by hand, with a remote user and network set, as if
    // it had been agreed with the other side.
    linked->connectionStatusUpdate(Confluo::CONNECTED_TO_NETWORK);
    launcher->openMeshdraft(std::move(remote));
    // Two networks of this program linked to each other stay linked.
    auto left = std::make_unique<Network>(QStringLiteral("left.pxm"));
    auto right = std::make_unique<Network>(QStringLiteral("right.pxm"));
    auto* l = static_cast<Confluo*>(left->add(std::make_unique<Confluo>()));
    auto* r = static_cast<Confluo*>(right->add(std::make_unique<Confluo>()));
    // These two point straight at each other, without a remote user, so going offline has no
    // contact to part them from.
    l->setRemoteConfluo(r);
    r->setRemoteConfluo(l);
    launcher->openMeshdraft(std::move(left));
    launcher->openMeshdraft(std::move(right));

    manager->setStatus(&StatusFactory::getStatus(XMPP::PresenceMode::Away));
    EXPECT_TRUE(linked->isConnected()) << "only Offline ends the links";
    manager->setStatus(&StatusFactory::getStatus(std::nullopt));
    EXPECT_FALSE(linked->isConnected());
    // The other side is told exactly once, and the local pair checked next is left alone.
    EXPECT_EQ(link.a().countSent(QStringLiteral("request:network-disconnect")), 1);
    EXPECT_EQ(l->getRemoteConfluo(), r);

    // The two refer to each other by plain pointers, so they are parted before the windows and
    // their networks are released.
    l->setRemoteConfluo(nullptr);
    r->setRemoteConfluo(nullptr);
    launcher->releaseWindows();
    // Qt carries out deleteLater only when an event loop gets to it. Sending these events now
    // destroys the windows while the link and the clock they may use still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

namespace {

// The fixture's session has never signed in, so the join must fail and say so in a box. The box
// opens within joinChatRoom, which is why its answer is armed first and the message is checked
// right after.
TEST_F(ConfluoManagerTest, JoinWithoutASessionShowsTheFailedJoinBox)
{
    QString message;
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
        message = d->findChild<QLabel*>(QStringLiteral("message"))->text();
    });
    manager->joinChatRoom();
    EXPECT_TRUE(message.contains(QStringLiteral("Unable to join Public chat room at this"))) << message.toStdString();
}

}  // namespace
