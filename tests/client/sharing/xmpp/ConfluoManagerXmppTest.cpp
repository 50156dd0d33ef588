// The manager window against the test server: sign-in, statuses, contacts.
#include "RawXmppClient.h"
#include "XmppTestKit.h"

#include "ClientTestKit.h"

#include "client/sharing/ConfluoInfoDialog.h"
#include "client/sharing/ConfluoManager.h"
#include "peer/XMPP.h"
#include "support/LogCapture.h"
#include "util/ConfluoResources.h"
#include "util/Scheduler.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <thread>

namespace kvtest {
namespace {

using namespace kv;

// Drives a real manager window and its own XMPP session against the test server and checks the
// labels, menus, contact records and captured log that result. The fixture builds both objects
// anew for each test, and they share a hand-driven clock, so the away time passes only when a test
// advances it. Signing in runs on a worker thread while the test thread waits for the outcome.
// Other accounts act through sessions or a raw client of their own. Most checks on network effects
// poll, since the answer comes back later than the call that caused it.
class ConfluoManagerXmppTest : public XmppTest {
protected:
    // The clock and the settings go in before the manager is built, so they already hold when its
    // constructor runs. The session comes before the manager, which is given a plain pointer to
    // it. Without a server the two pointers stay empty, and the resets in TearDown then do
    // nothing.
    void SetUp() override
    {
        XmppTest::SetUp();
        if (!server_)
            return;
        Scheduler::setInstance(&clock);
        ConfluoResources& r = ConfluoResources::getInstance();
        r.add(QStringLiteral("awayTime"), QStringLiteral("1000"), false);
        r.add(ConfluoResources::CONFLUO_DEBUG, QStringLiteral("true"), false);
        r.add(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO, QStringLiteral("false"), false);
        session = std::make_unique<XMPP>();
        manager = std::make_unique<ConfluoManager>(session.get());
    }
    // Tears down in reverse: the manager goes first because it was given the session's raw
    // pointer, and the scheduler is cleared last of the three because the clock it points to is a
    // member that dies with this fixture.
    void TearDown() override
    {
        manager.reset();
        session.reset();
        Scheduler::setInstance(nullptr);
        ConfluoResources::getInstance().add(ConfluoResources::CONFLUO_DEBUG, QStringLiteral("false"), false);
        XmppTest::TearDown();
    }

    // Signs the manager in as a new user the way the sign-in dialog's worker does.
    QString signIn(const QString& base, const QString& password)
    {
        const QString user = newUser(base, password);
        std::thread worker([this, user, password] { manager->signIn(user, password); });
        // The wait comes before the join. Joining first would block this thread, which owns the
        // widgets, for as long as the sign-in takes. A sign-in that never completes is reported
        // after the join, so the thread is never left joinable.
        const bool done = waitUntil([this] { return manager->getSignedIn(); });
        worker.join();
        EXPECT_TRUE(done);
        return user;
    }

    // Polls rather than looking once, as the wanted text may be logged some time after the action.
    // Clear the log before that action, or an older line can satisfy the check.
    static bool logged(const QString& part)
    {
        return waitUntil([&] { return LogCapture::containsText(part); }, 5000);
    }

    // Members are destroyed in reverse order of declaration, so the manager would still go before
    // the session and the session before the clock if TearDown had not emptied the pointers.
    ManualScheduler clock;
    std::unique_ptr<XMPP> session;
    std::unique_ptr<ConfluoManager> manager;
};

TEST_F(ConfluoManagerXmppTest, SignInShowsTheUserOnlineWithItsOwnResource)
{
    LogCapture::clear();
    const QString user = signIn(QStringLiteral("nora"), QStringLiteral("pw-nora"));
    EXPECT_EQ(manager->windowTitle(), QStringLiteral("Confluo - ") + user);
    EXPECT_EQ(manager->statusLabel()->text(), QStringLiteral("Online"));
    EXPECT_FALSE(manager->signInAction()->isEnabled());
    EXPECT_TRUE(manager->signOutAction()->isEnabled());
    EXPECT_TRUE(logged(QStringLiteral("<status>Online</status>")));
    const QString me = session->getJID();
    // Cuts the resource off the full address: "nora@localhost/X" becomes "nora@localhost". With no
    // slash, indexOf gives -1 and left(-1) returns the entire string.
    auto own = manager->getContactStatus(me.left(me.indexOf(QLatin1Char('/'))));
    ASSERT_EQ(own->resources().size(), 1);
    EXPECT_EQ(own->resources().first(), session->getResource());
    // Its priority is 1 until the server reflects the user's own presence (no priority) back.
    EXPECT_TRUE(own->priority(session->getResource()).has_value());
    EXPECT_EQ(own->getPresence(session->getResource()), XMPP::PresenceMode::Available);
    // The user's own record can be fetched by address, as above, yet must not appear in the
    // contact map.
    EXPECT_FALSE(manager->getContactStatusMap().contains(me.left(me.indexOf(QLatin1Char('/')))));
    // The connector dialog offers the online contacts: never the user.
    EXPECT_FALSE(manager->getOnlineContactStatusMap().contains(me.left(me.indexOf(QLatin1Char('/')))));

    // Signing out returns to the signed-out menus; the title keeps the name.
    manager->signOut();
    ASSERT_TRUE(waitUntil([this] { return !session->isConnected(); }));
    EXPECT_TRUE(manager->signInAction()->isEnabled());
    EXPECT_EQ(manager->windowTitle(), QStringLiteral("Confluo - ") + user);
}

TEST_F(ConfluoManagerXmppTest, AShortAwayTimeGivesAwayAndOfflineIsUnavailableWhileStillSignedIn)
{
    signIn(QStringLiteral("omar"), QStringLiteral("pw-omar"));
    LogCapture::clear();
    // Exactly the awayTime set in SetUp, so the idle limit is reached without any real waiting.
    // The log was cleared after signing in, so the stanza found below belongs to this change and
    // not to the first presence.
    clock.advance(1000);
    EXPECT_EQ(manager->statusLabel()->text(), QStringLiteral("Away"));
    EXPECT_TRUE(logged(QStringLiteral("<show>away</show>")));
    EXPECT_TRUE(LogCapture::containsText(QStringLiteral("<status>Away</status>")));

    LogCapture::clear();
    manager->setStatus(&StatusFactory::getStatus(std::nullopt));
    // Accepts either quote style around the attribute. Only the first form is waited for; if the
    // log used double quotes, that wait would run out in full before the second form is looked up.
    EXPECT_TRUE(logged(QStringLiteral("type='unavailable'")) || LogCapture::containsText(QStringLiteral("type=\"unavailable\"")));
    EXPECT_TRUE(manager->getSignedIn());
    EXPECT_TRUE(session->isLoggedIn());
    EXPECT_TRUE(manager->addContactAction()->isEnabled());
}

TEST_F(ConfluoManagerXmppTest, AddingAContactMakesTheRosterItemAndAsksForTheSubscription)
{
    signIn(QStringLiteral("pia"), QStringLiteral("pw-pia"));
    const QString quinn = newUser(QStringLiteral("quinn"), QStringLiteral("pw-quinn"));
    auto other = signedIn(quinn, QStringLiteral("pw-quinn"));
    QString askedBy;
    // Set before the contact is added, so the request cannot arrive while nothing records who sent
    // it.
    other->setSubscriptionRequestHandler([&askedBy](const QString& from) { askedBy = from; });
    const QString address = session->bareAddress(quinn);
    EXPECT_FALSE(manager->contactAlreadyAdded(address));
    ASSERT_TRUE(manager->addContact(address, address, QStringLiteral("Contacts")));
    // The roster item and the request reaching the other account are separate results of one call
    // and may arrive in either order, so each has its own wait.
    EXPECT_TRUE(waitUntil([&] { return session->rosterContains(address); }));
    EXPECT_TRUE(waitUntil([&] { return askedBy == session->bareAddress(session->getUser()); }));
    EXPECT_TRUE(manager->contactAlreadyAdded(address));
}

TEST_F(ConfluoManagerXmppTest, RemovingAContactThatSeesTheUserAnswersUnsubscribed)
{
    signIn(QStringLiteral("rosa"), QStringLiteral("pw-rosa"));
    const QString sam = newUser(QStringLiteral("sam"), QStringLiteral("pw-sam"));
    auto other = signedIn(sam, QStringLiteral("pw-sam"));
    befriend(*session, *other);
    const QString address = session->bareAddress(sam);
    auto contact = manager->getContactStatus(address);
    // The record is given the session's subscription by hand, and the assertion below makes sure
    // that the removal starts from "both", the case in which the contact sees the user.
    contact->setSubscriptionStatus(session->getSubscription(address));
    ASSERT_EQ(contact->getSubscriptionStatus(), QStringLiteral("both"));
    // Drops what befriending logged, so that only stanzas sent by the removal are judged.
    LogCapture::clear();
    ASSERT_TRUE(manager->removeContact(contact));
    EXPECT_TRUE(contact->isRemoved());
    EXPECT_FALSE(manager->getContactStatusMap().contains(address));
    EXPECT_TRUE(logged(QStringLiteral("unsubscribed")));
    // The quote directly before the word matters: type='unsubscribed' does not contain
    // type='subscribed', so the expected answer cannot trip this check.
    EXPECT_FALSE(LogCapture::containsText(QStringLiteral("type='subscribed'")));
    EXPECT_TRUE(waitUntil([&] { return !session->rosterContains(address); }));
}

TEST_F(ConfluoManagerXmppTest, ASubscriptionAnsweredNoLeavesTheAskerWithoutTheUsersStatus)
{
    const QString user = signIn(QStringLiteral("uma"), QStringLiteral("pw-uma"));
    const QString vic = newUser(QStringLiteral("vic"), QStringLiteral("pw-vic"));
    auto other = signedIn(vic, QStringLiteral("pw-vic"));
    QString question;
    other->addEntry(session->getUser(), QStringLiteral("u"), QStringLiteral("Contacts"));
    // The question opens once the request has stood a moment: wait for it
    // on the clock, then answer it.
    ASSERT_TRUE(waitUntil([] {
        const QWidget* d = QApplication::activeModalWidget();
        return d && d->isVisible();
    }));
    answerNextDialog(QStringLiteral("button_no"), [&](QWidget* d) { question = d->windowTitle(); });
    ASSERT_TRUE(waitUntil([&] { return !question.isEmpty(); }));
    EXPECT_EQ(question, QStringLiteral("Subscription Request"));
    // The condition is never true, so this is a plain pause that lets a wrongly granted
    // subscription arrive before the next line looks for it. Its result is meant to be ignored.
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(other->getSubscription(session->getUser()), QStringLiteral("none"));
    (void)user;
}

// The connector dialog offers online contacts of the contact list only: not a
// stranger whose presence came, nor an online record left without a list entry.
TEST_F(ConfluoManagerXmppTest, OnlyContactsOfTheListAreOfferedForALink)
{
    signIn(QStringLiteral("xena"), QStringLiteral("pw-xena"));
    const QString mallory = newUser(QStringLiteral("mallory"), QStringLiteral("pm"));
    RawXmppClient stranger(mallory, QStringLiteral("pm"), QStringLiteral("raw"), server_->port());
    ASSERT_TRUE(stranger.signIn());
    stranger.send(presenceStanza(session->getAddress(), QString(), QStringLiteral("hi")), 300);
    // Waits for an exchange with the server after the presence was sent, so the check at the end
    // does not pass merely because the presence was still on its way.
    ASSERT_TRUE(stranger.roundTrip());
    const QString ghost = session->bareAddress(QStringLiteral("ghost"));
    // Makes an online record for an address that was never added to the contact list. Being online
    // alone must not be enough to be offered.
    manager->getContactStatus(ghost)->addResource(session->getResource(), 0, XMPP::PresenceMode::Available,
                                                  QStringLiteral("Online"));
    waitUntil([] { return false; }, 500);
    const auto online = manager->getOnlineContactStatusMap();
    EXPECT_FALSE(online.contains(session->bareAddress(mallory)));
    EXPECT_FALSE(online.contains(ghost));
}

// A failed sign-in says under its sentence why it failed, and for a
// certificate what to do; the line naming the server and port stays last.
TEST_F(ConfluoManagerXmppTest, AFailedSignInShowsItsCause)
{
    ConfluoResources& r = ConfluoResources::getInstance();
    const QString user = newUser(QStringLiteral("wes"), QStringLiteral("pw-wes"));
    // The port and authority file are read before the loop overwrites them, because each case
    // changes all three connection settings and the end of the test puts them back.
    const QString closedPort = QString::number(portNobodyListensOn());
    const QString port = r.get(ConfluoResources::CONFLUO_PORT);
    const QString caFile = r.get(ConfluoResources::CONFLUO_CA_FILE);
    struct Case {
        const char* what;
        QString password, domain, port, caFile;
        QStringList cause;  // the lines between the sentence and the server line
    };
    // Each row departs from a working sign-in in one respect, so the cause shown can be due to
    // that alone.
    const QList<Case> cases = {
        {"wrong password", QStringLiteral("nope"), QStringLiteral("localhost"), port, caFile,
         {QStringLiteral("The server did not accept the user name or password.")}},
        {"untrusted certificate", QStringLiteral("pw-wes"), QStringLiteral("localhost"), port,
         QString(),
         {QStringLiteral("The server's certificate could not be verified."),
          QStringLiteral("Ask whoever runs the server for the certificate of the authority that signed it, and name "
                         "that file in CONFLUO_CA_FILE in confluo.properties.")}},
        {"no such authority file", QStringLiteral("pw-wes"), QStringLiteral("localhost"), port,
         QStringLiteral("/nonexistent/ca.pem"),
         {QStringLiteral("CONFLUO_CA_FILE names no file: /nonexistent/ca.pem")}},
        {"refused port", QStringLiteral("pw-wes"), QStringLiteral("localhost"), closedPort, caFile,
         {QStringLiteral("The server refused the connection.")}},
        {"unknown host", QStringLiteral("pw-wes"), QStringLiteral("no-such-host.invalid"), port, caFile,
         {QStringLiteral("The server's name could not be resolved.")}},
    };
    for (const Case& c : cases) {
        r.add(ConfluoResources::CONFLUO_DOMAIN, c.domain, false);
        r.add(ConfluoResources::CONFLUO_PORT, c.port, false);
        r.add(ConfluoResources::CONFLUO_CA_FILE, c.caFile, false);
        QStringList shown;
        // Armed before the worker starts, so the dialog cannot open unseen. The message is split
        // at its line breaks: for a wrong password that gives three parts, the sentence, one cause
        // and the server line; for an untrusted certificate it gives four.
        answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* d) {
            for (const QLabel* label : d->findChildren<QLabel*>())
                if (label->text().contains(QLatin1String("Unable")))
                    shown = label->text().split(QStringLiteral("<br>"));
        }, 100000000);
        std::thread worker([&] { manager->signIn(user, c.password); });
        const bool answered = waitUntil([&] { return !shown.isEmpty(); }, 20000);
        // Joined before the assertion, which returns from the test on failure; destroying a thread
        // that is still joinable would end the whole program. The worker also uses this loop's
        // variables by reference.
        worker.join();
        ASSERT_TRUE(answered) << c.what;
        const QStringList expected = QStringList{QStringLiteral("<html><body>Unable to sign-in to Confluo.")} + c.cause
            + QStringList{QStringLiteral("Server tried: ") + c.domain + QStringLiteral(", port ") + c.port
                          + QStringLiteral(" (CONFLUO_DOMAIN and CONFLUO_PORT in confluo.properties).</body></html>")};
        // Joined into single strings so that a failure prints both messages in readable form, with
        // the case's name beside them.
        EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(), expected.join(QLatin1Char('|')).toStdString()) << c.what;
        EXPECT_FALSE(manager->getSignedIn());
    }
    r.add(ConfluoResources::CONFLUO_DOMAIN, QStringLiteral("localhost"), false);
    r.add(ConfluoResources::CONFLUO_PORT, port, false);
    r.add(ConfluoResources::CONFLUO_CA_FILE, caFile, false);
}

TEST_F(ConfluoManagerXmppTest, NoPasswordInAnyLogOrFileAfterRegisteringSigningInAndRemembering)
{
    ConfluoResources& settings = ConfluoResources::getInstance();
    settings.add(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO, QStringLiteral("true"), false);
    LogCapture::clear();
    const QString secret = QStringLiteral("Zq7#sec");
    // Registration through the dialog, on the program's session.
    ConfluoInfoDialog registration(nullptr);
    registration.show();
    // The dialog registers the account itself, so the name must be new to the server. The last
    // five digits of the millisecond clock are added: 1700000012345 gives "tess12345". The digits
    // repeat after 100 seconds.
    registration.nameField()->setText(QStringLiteral("tess") + QString::number(QDateTime::currentMSecsSinceEpoch() % 100000));
    registration.emailField()->setText(QStringLiteral("t@example.org"));
    registration.passwordField()->setText(secret);
    registration.password2Field()->setText(secret);
    registration.okButtonClicked();
    // Ends on success or as soon as registering stops, so a refusal does not use up the whole
    // limit. The next assertion tells the two apart.
    ASSERT_TRUE(waitUntil([&] { return registration.isConfluoAccountCreated() || !registration.isRegistering(); }, 20000));
    ASSERT_TRUE(registration.isConfluoAccountCreated());
    const QString user = settings.get(ConfluoResources::CONFLUO_USERNAME);
    // Signing in remembers it (saved).
    std::thread worker([&] { manager->signIn(user, secret); });
    // An expectation and not an assertion, so that a failure still reaches the join below.
    EXPECT_TRUE(waitUntil([this] { return manager->getSignedIn(); }));
    worker.join();
    // Shows that the password really was remembered; otherwise finding it in no log or file would
    // prove nothing.
    EXPECT_EQ(settings.rememberedPassword(), secret);

    for (const QString& line : LogCapture::lines())
        EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    // Hidden files are included, as settings are often kept in them. Files that cannot be opened
    // are skipped, and the count makes sure that the search read at least one.
    QDirIterator files(QDir::homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int read = 0;
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        ++read;
        EXPECT_FALSE(file.readAll().contains(secret.toUtf8())) << file.fileName().toStdString();
    }
    EXPECT_GT(read, 0);
    EXPECT_TRUE(QFile(settings.getSavedPropFileName()).exists());
    // Registration used the program-wide session, which is not the fixture's, so TearDown would
    // not disconnect it.
    XMPP::instance().disconnect();
    settings.add(ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO, QStringLiteral("false"), true);
    settings.setRememberedPassword(QString(), true);
}

}  // namespace
}  // namespace kvtest
