#include "RawXmppClient.h"
#include "XmppTestKit.h"

#include "ClientTestKit.h"
#include "client/sharing/ConfluoListeners.h"
#include "client/sharing/ContactRenderer.h"
#include "client/sharing/ContactsPanel.h"
#include "client/widgets/PXDialog.h"

#include "support/LogCapture.h"

#include <QElapsedTimer>
#include <QLabel>

namespace kvtest {
namespace {

using namespace kv;

// The manager's part the listeners use, over a real panel.
class Host : public ConfluoHost {
public:
    ConfluoContacts& getContacts() override { return contacts; }
    ContactsPanel* getContactsPanel() override { return &panel; }
    bool getSignedIn() const override { return signedIn; }
    void close(bool) override { ++closes; }
    bool isConnectedToInternet() override { return true; }
    QWidget* dialogParent() override { return manager; }
    void openAddContactDialog(const QString& id) override { addOffers << id; }

    ConfluoContacts contacts;
    ContactsPanel panel;
    QWidget* manager = nullptr;
    bool signedIn = true;
    int closes = 0;
    QStringList addOffers;
};

class ConfluoPresenceTest : public XmppTest {};

// The subscription questions shown now.
QList<PXDialog*> openQuestions()
{
    QList<PXDialog*> open;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<PXDialog*>(w); d && d->isVisible()
                                                  && d->windowTitle() == QLatin1String("Subscription Request"))
            open << d;
    return open;
}

// Counts the questions open at once while the event loop runs, and answers
// No to any that stay open longer than `patienceMs` (so a run that stacks
// them still ends).
class QuestionWatch {
public:
    explicit QuestionWatch(int patienceMs = 100000)
    {
        QObject::connect(&tick_, &QTimer::timeout, [this, patienceMs] {
            const QList<PXDialog*> open = openQuestions();
            most = qMax(most, int(open.size()));
            if (clock_.elapsed() > patienceMs)
                for (PXDialog* d : open)
                    d->close();
        });
        clock_.start();
        tick_.start(5);
    }
    int most = 0;

private:
    QTimer tick_;
    QElapsedTimer clock_;
};

QString rowText(Host& host, const QString& id)
{
    const auto contact = host.contacts.find(id);
    return contact ? ContactRenderer::contactRow(*contact, false).text : QString();
}

TEST_F(ConfluoPresenceTest, PresencesReachTheTreeAndAnUpdateChangesOneRow)
{
    const QString amyName = newUser(QStringLiteral("amy"), QStringLiteral("pw-amy"));
    const QString bobName = newUser(QStringLiteral("bob"), QStringLiteral("pw-bob"));
    const QString carolName = newUser(QStringLiteral("carol"), QStringLiteral("pw-carol"));
    auto amy = signedIn(amyName, QStringLiteral("pw-amy"));
    auto bob = signedIn(bobName, QStringLiteral("pw-bob"));
    auto carol = signedIn(carolName, QStringLiteral("pw-carol"));
    befriend(*amy, *bob);
    befriend(*carol, *bob);

    Host host;
    ConfluoListeners listeners(*bob, host);
    amy->sendMyPresence(XMPP::PresenceType::Available, QStringLiteral("Online"), 0, XMPP::PresenceMode::Available);
    carol->sendMyPresence(XMPP::PresenceType::Available, QStringLiteral("Busy"), 0, XMPP::PresenceMode::DoNotDisturb);
    const QString amyId = amy->getUser();
    const QString carolId = carol->getUser();
    ASSERT_TRUE(waitUntil([&] {
        return rowText(host, amyId) == amyName + QStringLiteral("(Online)")
               && rowText(host, carolId) == carolName + QStringLiteral("(Busy)");
    })) << rowText(host, amyId).toStdString();
    EXPECT_EQ(host.panel.listing(), (QStringList{QStringLiteral("Contacts"), QStringLiteral("  ") + amyId,
                                                 QStringLiteral("  ") + carolId}));
    EXPECT_EQ(host.contacts.find(amyId)->getSubscriptionStatus(), QStringLiteral("both"));
    EXPECT_TRUE(host.contacts.find(amyId)->getHasSignedOn());
    // Bob's own presence updates his record but never lists him.
    EXPECT_FALSE(host.panel.listing().join(QLatin1Char('|')).contains(bob->getUser()));

    const int carolUpdates = host.panel.rowUpdates(host.contacts.find(carolId).get());
    const int amyUpdates = host.panel.rowUpdates(host.contacts.find(amyId).get());
    amy->sendMyPresence(XMPP::PresenceType::Available, QStringLiteral("Away"), 0, XMPP::PresenceMode::Away);
    ASSERT_TRUE(waitUntil([&] { return rowText(host, amyId) == amyName + QStringLiteral("(Away)"); }));
    waitUntil([] { return false; }, 200);
    EXPECT_GT(host.panel.rowUpdates(host.contacts.find(amyId).get()), amyUpdates);
    EXPECT_EQ(host.panel.rowUpdates(host.contacts.find(carolId).get()), carolUpdates);
    EXPECT_EQ(host.panel.listing().size(), 3);

    // Signing off leaves the row, repainted Offline (offline contacts are listed).
    const int beforeOff = host.panel.rowUpdates(host.contacts.find(amyId).get());
    amy->disconnect();
    ASSERT_TRUE(waitUntil([&] { return rowText(host, amyId) == amyName + QStringLiteral("(Offline)"); }));
    ASSERT_TRUE(waitUntil([&] { return host.panel.rowUpdates(host.contacts.find(amyId).get()) > beforeOff; }));
    EXPECT_EQ(host.panel.listing().size(), 3);
    EXPECT_FALSE(host.contacts.find(amyId)->getHasSignedOn());
}

TEST_F(ConfluoPresenceTest, SubscriptionRequestAnsweredYesOffersToAdd)
{
    const QString amyName = newUser(QStringLiteral("amy"), QStringLiteral("pw-amy"));
    const QString bobName = newUser(QStringLiteral("bob"), QStringLiteral("pw-bob"));
    auto amy = signedIn(amyName, QStringLiteral("pw-amy"));
    auto bob = signedIn(bobName, QStringLiteral("pw-bob"));
    Host host;
    ConfluoListeners listeners(*bob, host);
    QString question, offer;
    // The question opens once the request has stood a moment.
    amy->addEntry(bob->getUser(), QStringLiteral("b"), QStringLiteral("Contacts"));
    ASSERT_TRUE(waitUntil([] { return !openQuestions().isEmpty(); }));
    answerNextDialog(
        QStringLiteral("button_yes"),
        [&](QWidget* dialog) {
            question = dialog->windowTitle();
            // The offer to add the contact follows the Yes.
            answerNextDialog(QStringLiteral("button_no"), [&](QWidget* next) { offer = next->windowTitle(); }, 100000);
        },
        100000);
    ASSERT_TRUE(waitUntil([&] { return !offer.isEmpty(); }));
    EXPECT_EQ(question, QStringLiteral("Subscription Request"));
    EXPECT_EQ(offer, QStringLiteral("Add Contact"));
    ASSERT_TRUE(waitUntil([&] { return amy->getSubscription(bob->getUser()) == QLatin1String("to"); }));
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(host.addOffers.isEmpty());  // the offer was answered No
}

// Any account may send requests: sent and taken back over and over they open
// nothing, sent again and again they make one question, and from several
// accounts the questions come one at a time, each after the last is answered.
TEST_F(ConfluoPresenceTest, SubscriptionRequestFloodsAskOneQuestionAtATime)
{
    const QString bobName = newUser(QStringLiteral("bob"), QStringLiteral("pw-bob"));
    const QString malloryName = newUser(QStringLiteral("mallory"), QStringLiteral("pm"));
    const QString otherName = newUser(QStringLiteral("oscar"), QStringLiteral("po"));
    auto bob = signedIn(bobName, QStringLiteral("pw-bob"));
    Host host;
    ConfluoListeners listeners(*bob, host);
    RawXmppClient mallory(malloryName, QStringLiteral("pm"), QStringLiteral("raw"), server_->port());
    RawXmppClient oscar(otherName, QStringLiteral("po"), QStringLiteral("raw"), server_->port());
    ASSERT_TRUE(mallory.signIn());
    ASSERT_TRUE(oscar.signIn());
    const QString to = bob->getUser();
    QuestionWatch watch(8000);

    // Asked and taken back 300 times, then not again: no question stays.
    for (int i = 0; i < 300; ++i) {
        mallory.send(presenceStanza(to, QStringLiteral("subscribe")), 0);
        mallory.send(presenceStanza(to, QStringLiteral("unsubscribe")), 0);
    }
    ASSERT_TRUE(mallory.roundTrip());
    waitUntil([] { return false; }, 1500);
    EXPECT_LE(watch.most, 1);
    EXPECT_TRUE(openQuestions().isEmpty());

    // Asked five times by one account and once by another: two questions, one after the other.
    for (int i = 0; i < 5; ++i)
        mallory.send(presenceStanza(to, QStringLiteral("subscribe")), 0);
    oscar.send(presenceStanza(to, QStringLiteral("subscribe")), 300);
    QStringList asked;
    auto answerNo = [&] {
        const QList<PXDialog*> open = openQuestions();
        if (open.size() != 1)
            return false;
        QStringList texts;
        for (const QLabel* label : open.first()->findChildren<QLabel*>())
            texts << label->text();
        asked << texts.join(QLatin1Char(' '));
        QTest::mouseClick(open.first()->findChild<QWidget*>(QStringLiteral("button_no")), Qt::LeftButton);
        return true;
    };
    ASSERT_TRUE(waitUntil(answerNo));
    ASSERT_TRUE(waitUntil(answerNo));
    waitUntil([] { return false; }, 1000);
    EXPECT_TRUE(openQuestions().isEmpty());
    EXPECT_LE(watch.most, 1);
    // The server may pass the two accounts' requests on in either order.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.filter(malloryName).size(), 1) << asked.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(asked.filter(otherName).size(), 1) << asked.join(QLatin1Char('|')).toStdString();
}

// One contact request a second from an account the user turned down keeps
// nobody from working: the question holds the manager window alone, and an
// account answered No is refused at once for the rest of the signing-in.
TEST_F(ConfluoPresenceTest, AnAccountAnsweredNoIsNotAskedAgainAndTheQuestionHoldsOnlyTheManager)
{
    const QString bobName = newUser(QStringLiteral("bob"), QStringLiteral("pw-bob"));
    const QString malloryName = newUser(QStringLiteral("mallory"), QStringLiteral("pm"));
    auto bob = signedIn(bobName, QStringLiteral("pw-bob"));
    QWidget manager;
    QWidget topology;
    manager.show();
    topology.show();
    Host host;
    host.manager = &manager;
    ConfluoListeners listeners(*bob, host);
    RawXmppClient mallory(malloryName, QStringLiteral("pm"), QStringLiteral("raw"), server_->port());
    ASSERT_TRUE(mallory.signIn());
    const QString to = bob->getUser();
    kvtest::LogCapture::clear();

    mallory.send(presenceStanza(to, QStringLiteral("subscribe")), 0);
    ASSERT_TRUE(waitUntil([] { return openQuestions().size() == 1; }));
    PXDialog* question = openQuestions().first();
    EXPECT_EQ(question->windowModality(), Qt::WindowModal);
    EXPECT_EQ(question->parentWidget(), &manager);
    QTest::mouseClick(question->findChild<QWidget*>(QStringLiteral("button_no")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return openQuestions().isEmpty(); }));

    // Asked again (taken back and asked anew, as the server passes on only a
    // new request), once a second and in a burst: no question, one log line.
    QuestionWatch watch;
    auto askAgain = [&](int runMs) {
        mallory.send(presenceStanza(to, QStringLiteral("unsubscribe")), 0);
        mallory.send(presenceStanza(to, QStringLiteral("subscribe")), runMs);
    };
    for (int i = 0; i < 3; ++i)
        askAgain(1000);
    for (int i = 0; i < 50; ++i)
        askAgain(0);
    ASSERT_TRUE(mallory.roundTrip());
    waitUntil([] { return false; }, 1000);
    EXPECT_EQ(watch.most, 0);
    EXPECT_TRUE(listeners.presence().waitingQuestions().isEmpty());
    EXPECT_EQ(kvtest::LogCapture::lines().filter(QStringLiteral("refused, as answered before: ") + malloryName).size(), 1)
        << kvtest::LogCapture::lines().filter(malloryName).join(u'\n').toStdString();

    // A new signing-in may ask again.
    listeners.presence().signedIn();
    askAgain(0);
    ASSERT_TRUE(waitUntil([] { return openQuestions().size() == 1; }));
    openQuestions().first()->close();
    ASSERT_TRUE(waitUntil([] { return openQuestions().isEmpty(); }));
}

// A stranger's presence makes no record and no row; a contact's still does.
TEST_F(ConfluoPresenceTest, AStrangersPresenceChangesNothingTheUserSees)
{
    const QString amyName = newUser(QStringLiteral("amy"), QStringLiteral("pw-amy"));
    const QString bobName = newUser(QStringLiteral("bob"), QStringLiteral("pw-bob"));
    const QString malloryName = newUser(QStringLiteral("mallory"), QStringLiteral("pm"));
    auto amy = signedIn(amyName, QStringLiteral("pw-amy"));
    auto bob = signedIn(bobName, QStringLiteral("pw-bob"));
    befriend(*amy, *bob);
    Host host;
    ConfluoListeners listeners(*bob, host);
    RawXmppClient mallory(malloryName, QStringLiteral("pm"), QStringLiteral("raw"), server_->port());
    ASSERT_TRUE(mallory.signIn());
    mallory.send(presenceStanza(bob->getAddress(), QString(), QStringLiteral("hi")), 300);
    amy->sendMyPresence(XMPP::PresenceType::Available, QStringLiteral("Online"), 0, XMPP::PresenceMode::Available);
    const QString amyId = amy->getUser();
    // The tree takes the row on a later turn of the event loop than the record its presence.
    ASSERT_TRUE(waitUntil([&] {
        return rowText(host, amyId) == amyName + QStringLiteral("(Online)") && host.panel.listing().size() == 2;
    }));
    EXPECT_EQ(host.panel.listing(), (QStringList{QStringLiteral("Contacts"), QStringLiteral("  ") + amyId}));
    const QString malloryId = mallory.fullAddress().section(QLatin1Char('/'), 0, 0);
    EXPECT_FALSE(host.contacts.contains(malloryId));
    // Bob's own record may be online too, by the time his presence comes back.
    QStringList online = host.contacts.getOnlineContactStatusMap().keys();
    online.removeAll(bob->getUser());
    EXPECT_EQ(online, QStringList{amyId});
}

TEST_F(ConfluoPresenceTest, StoppedServerIsReportedAndClosesTheManager)
{
    const QString bobName = newUser(QStringLiteral("bob"), QStringLiteral("pw-bob"));
    auto bob = signedIn(bobName, QStringLiteral("pw-bob"));
    Host host;
    ConfluoListeners listeners(*bob, host);
    QString title;
    int type = -1;
    answerNextDialog(QStringLiteral("button_ok"),
                     [&](QWidget* dialog) {
                         title = dialog->windowTitle();
                         type = static_cast<PXDialog*>(dialog)->getMessageType();
                     },
                     100000);
    server_->stop();
    ASSERT_TRUE(waitUntil([&] { return host.closes == 1; }, 20000));
    EXPECT_EQ(title, QStringLiteral("Confluo"));
    EXPECT_EQ(type, PXDialog::MESSAGE_ERROR);
}

}  // namespace
}  // namespace kvtest
