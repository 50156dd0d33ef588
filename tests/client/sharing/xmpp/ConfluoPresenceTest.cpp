#include "XmppTestKit.h"

#include "ClientTestKit.h"
#include "client/sharing/ConfluoListeners.h"
#include "client/sharing/ContactRenderer.h"
#include "client/sharing/ContactsPanel.h"
#include "client/widgets/PXDialog.h"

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
    QWidget* dialogParent() override { return nullptr; }
    void openAddContactDialog(const QString& id) override { addOffers << id; }

    ConfluoContacts contacts;
    ContactsPanel panel;
    bool signedIn = true;
    int closes = 0;
    QStringList addOffers;
};

class ConfluoPresenceTest : public XmppTest {};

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
    answerNextDialog(
        QStringLiteral("button_yes"),
        [&](QWidget* dialog) {
            question = dialog->windowTitle();
            // The offer to add the contact follows the Yes.
            answerNextDialog(QStringLiteral("button_no"), [&](QWidget* next) { offer = next->windowTitle(); }, 100000);
        },
        100000);
    amy->addEntry(bob->getUser(), QStringLiteral("b"), QStringLiteral("Contacts"));
    ASSERT_TRUE(waitUntil([&] { return !offer.isEmpty(); }));
    EXPECT_EQ(question, QStringLiteral("Subscription Request"));
    EXPECT_EQ(offer, QStringLiteral("Add Contact"));
    ASSERT_TRUE(waitUntil([&] { return amy->getSubscription(bob->getUser()) == QLatin1String("to"); }));
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(host.addOffers.isEmpty());  // the offer was answered No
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
