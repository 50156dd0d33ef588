/*
 * Exercises the contact tree, its row renderer, the dialog registry, the word filter and the
 * lost-connection listener with real widgets. Changes to the panel are posted to the UI thread's
 * queue, so the tests call drain() between a change and a look at listing(), which gives group
 * names and indented contacts from top to bottom. Dialogs are watched through QPointer, which
 * turns null once the deferred deletion has run. The listener is driven through a fake host that
 * records what it is asked to do.
 */
#include "client/sharing/ConfluoListeners.h"
#include "client/sharing/ContactRenderer.h"
#include "client/sharing/ContactsPanel.h"
#include "client/sharing/DialogTracker.h"
#include "client/sharing/LanguageFilter.h"
#include "client/widgets/PXDialog.h"
#include "util/UiThread.h"

#include "ClientTestKit.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QTreeWidget>

namespace {

using namespace kv;
using Mode = XMPP::PresenceMode;
using ContactPtr = std::shared_ptr<ContactStatus>;

// Runs what is queued for the UI thread. Without it listing() would still show the tree as it was
// before the last addContact() or removeContact().
void drain() { UiThread::builtIn().runPending(); }

// Resources are named r0, r1 and so on in list order. The names must differ, because a repeated
// name would replace the earlier resource instead of adding a second one.
ContactPtr contact(const QString& id, std::vector<std::pair<int, PresenceModeOpt>> resources = {})
{
    auto c = std::make_shared<ContactStatus>(id);
    int n = 0;
    for (const auto& r : resources)
        c->addResource(QStringLiteral("r%1").arg(n++), r.first, r.second, QString());
    return c;
}

TEST(ContactsPanelTest, TreeOrder)
{
    struct Row {
        std::vector<std::pair<const char*, const char*>> adds;  // id, temporary group (null: default)
        const char* listing;
    };
    // Contacts are sorted with their case, capitals first, so Bob@x stands before alice@x whatever
    // the order of adding. Groups do not follow the plain alphabet: zz comes before Contacts while
    // zzzz comes after it.
    const Row rows[] = {
        {{{"carol@x", nullptr}, {"Bob@x", nullptr}, {"alice@x", nullptr}}, "Contacts|  Bob@x|  alice@x|  carol@x"},
        {{{"a@x", nullptr}, {"b@x", "Friends"}}, "Friends|  b@x|Contacts|  a@x"},
        {{{"a@x", nullptr}, {"b@x", "zz"}, {"c@x", "zzzz"}}, "zz|  b@x|Contacts|  a@x|zzzz|  c@x"},
        {{{"a@x", "Work"}, {"b@x", "Family"}}, "Family|  b@x|Work|  a@x"},
    };
    for (const Row& row : rows) {
        ContactsPanel panel;
        for (const auto& [id, group] : row.adds) {
            auto c = contact(QLatin1String(id));
            // The temporary group has to be set before addContact() here, as the contact is placed
            // by the group it has when the panel lists it.
            if (group)
                c->setTempGroup(QLatin1String(group));
            panel.addContact(c);
        }
        drain();
        EXPECT_EQ(panel.listing().join(QLatin1Char('|')), QLatin1String(row.listing));
    }
}

TEST(ContactsPanelTest, AddTwiceRemoveByIdAndReAdd)
{
    ContactsPanel panel;
    auto amy = contact(QStringLiteral("amy@x"));
    auto bob = contact(QStringLiteral("bob@x"));
    bob->setTempGroup(QStringLiteral("Friends"));
    panel.addContact(amy);
    // Adding the same contact again must not give a second row; the listing below has amy@x once.
    panel.addContact(amy);
    panel.addContact(bob);
    drain();
    EXPECT_EQ(panel.listing().join(QLatin1Char('|')), QStringLiteral("Friends|  bob@x|Contacts|  amy@x"));
    EXPECT_TRUE(panel.isInTree(amy.get()));
    EXPECT_FALSE(panel.isInTree(bob.get()));  // listed under its temporary group, not getGroup()
    // Removal matches by id: another object with the same id removes the row.
    panel.removeContact(contact(QStringLiteral("amy@x")), QStringLiteral("Contacts"));
    drain();
    EXPECT_EQ(panel.listing().join(QLatin1Char('|')), QStringLiteral("Friends|  bob@x"));
    panel.addContact(amy);
    drain();
    EXPECT_EQ(panel.listing().join(QLatin1Char('|')), QStringLiteral("Friends|  bob@x|Contacts|  amy@x"));
    // The Contacts group disappeared together with its last contact and was made anew by adding
    // amy again. The new group item must come up expanded, or the contact would be hidden inside
    // it.
    EXPECT_TRUE(panel.getTree()->topLevelItem(1)->isExpanded());
    panel.removeContact(amy, QStringLiteral("NoSuchGroup"));
    drain();
    // A group name that does not match leaves the tree alone: two groups and two contacts make
    // four entries.
    EXPECT_EQ(panel.listing().size(), 4);
    panel.clearContacts();
    EXPECT_TRUE(panel.listing().isEmpty());
}

TEST(ContactsPanelTest, OfflineRemovedAndReload)
{
    ContactsPanel panel;
    auto offline = contact(QStringLiteral("off@x"));
    auto online = contact(QStringLiteral("on@x"), {{0, Mode::Available}});
    auto removed = contact(QStringLiteral("gone@x"), {{0, Mode::Available}});
    removed->setRemoved(true);
    // The panel keeps this function and calls it on a reload, so the contacts need no addContact()
    // call. It captures the local pointers by reference and must not be called after they are
    // gone.
    panel.setContactSource([&] { return QList<ContactPtr>{offline, online, removed}; });
    panel.setShowOfflineContacts(false);
    drain();
    EXPECT_EQ(panel.listing().join(QLatin1Char('|')), QStringLiteral("Contacts|  on@x"));
    panel.setShowOfflineContacts(true);
    drain();
    EXPECT_EQ(panel.listing().join(QLatin1Char('|')), QStringLiteral("Contacts|  off@x|  on@x"));
    // Hiding offline contacts again removes nothing already listed.
    panel.setShowOfflineContacts(false);
    drain();
    // One group line and two contacts make three entries. Turning the switch off filters what a
    // reload adds; it does not prune rows that are already there.
    EXPECT_EQ(panel.listing().size(), 3);
}

TEST(ContactsPanelTest, RendererRowsAndTooltips)
{
    struct Row {
        const char* id;
        std::vector<std::pair<int, PresenceModeOpt>> resources;
        bool selected;
        const char* text;
        const char* icon;
        int grey;  // 0: style colour, 1: grey, 2: secondary colour
    };
    // The row text is the part of the id before the @ and the status title in brackets. For amy
    // the resource with priority 5 beats the one with 1, so she is Online and not Away. An id with
    // no @, such as server.x, leaves the name empty.
    const Row rows[] = {
        {"bob@x", {{0, Mode::DoNotDisturb}}, false, "bob(Busy)", "busy", 0},
        {"amy@x", {{1, Mode::Away}, {5, Mode::Available}}, false, "amy(Online)", "online", 0},
        {"cat@x", {}, false, "cat(Offline)", "offline", 1},
        {"cat@x", {}, true, "cat(Offline)", "offline", 2},
        {"dan@x", {{0, Mode::Chat}}, false, "dan(Be Right Back)", "beRightBack", 0},
        {"eve@x", {{0, Mode::ExtendedAway}}, false, "eve(Be Right Back)", "beRightBack", 0},
        {"fay@x", {{0, Mode::Away}}, false, "fay(Away)", "away", 0},
        {"a%b@x", {{0, Mode::Available}}, false, "a%b(Online)", "online", 0},
        {"server.x", {{0, Mode::Available}}, false, "(Online)", "online", 0},
    };
    for (const Row& row : rows) {
        const auto c = contact(QLatin1String(row.id), row.resources);
        const ContactRenderer::Row r = ContactRenderer::contactRow(*c, row.selected);
        EXPECT_EQ(r.text, QLatin1String(row.text)) << row.id;
        EXPECT_EQ(r.iconName, QLatin1String(row.icon)) << row.id;
        EXPECT_FALSE(r.icon.isNull());
        // A colour is present only for the offline rows; an online contact leaves it to the style.
        // For the selected offline row just its presence is checked, because the secondary colour
        // is not a fixed value here.
        EXPECT_EQ(r.color.has_value(), row.grey != 0) << row.id;
        if (row.grey == 1) {
            EXPECT_EQ(*r.color, QColor(128, 128, 128));
        }
    }
    // The tooltip shows a@b@x for the id a%b@x: it turns the % into an @, while the row text above
    // keeps the %. A contact with no version or other details gets an empty inner table.
    EXPECT_EQ(ContactRenderer::toolTipOf(*contact(QStringLiteral("a%b@x"))),
              QStringLiteral("<html><table border='0'><tr><td colspan='2'><b><font size='-1'>a@b@x</font></b>"
                             "<table border='0' cellpadding='1' cellspacing='1'></table></td></tr></table></html>"));
    // Texts from outside are escaped in the document.
    auto odd = contact(QStringLiteral("<i>x</i>@x"));
    odd->setVersionInfo(QStringLiteral("<b>v&1</b>"));
    const QString tip = ContactRenderer::toolTipOf(*odd);
    EXPECT_TRUE(tip.contains(QStringLiteral("&lt;i&gt;x&lt;/i&gt;@x")));
    EXPECT_TRUE(tip.contains(QStringLiteral("<td nowrap><b>Using:</b></td><td nowrap>&lt;b&gt;v&amp;1&lt;/b&gt;</td>")));
    const ContactRenderer::Row group = ContactRenderer::groupRow(QStringLiteral("Contacts"));
    EXPECT_TRUE(group.font.bold());
    EXPECT_TRUE(group.icon.isNull());
    EXPECT_TRUE(group.toolTip.isEmpty());
}

TEST(ContactsPanelTest, RegistryClose)
{
    DialogTracker& tracker = DialogTracker::getInstance();
    // QPointer becomes null when its object is destroyed, which lets the test tell a window that
    // was taken off the list from one that was really deleted.
    QPointer<QDialog> closable = new QDialog;
    QPointer<QDialog> killable = new QDialog;
    QPointer<QDialog> kept = new QDialog;
    QPointer<QDialog> twice = new QDialog;
    tracker.addDialog(closable, true, true);
    tracker.addDialog(killable, true, false);
    tracker.addDialog(kept, false, false);
    // Added twice, the window still needs just one removeDialog() call to leave the list.
    tracker.addDialog(twice);
    tracker.addDialog(twice);
    for (QDialog* d : {closable.data(), killable.data(), kept.data()})
        d->show();
    EXPECT_TRUE(tracker.containsDialog<QDialog>());
    EXPECT_FALSE(tracker.containsDialog<PXDialog>());
    // The close box takes a removeOnClose window out of the list.
    closable->close();
    EXPECT_FALSE(tracker.isListed(closable));
    tracker.removeDialog(twice);
    EXPECT_FALSE(tracker.isListed(twice));
    // A widget the tracker does not know must be left alone. This one lives on the stack, so a
    // deletion by the tracker would destroy it twice.
    QWidget stranger;
    const int before = tracker.count();
    tracker.removeDialog(&stranger);
    EXPECT_EQ(tracker.count(), before);
    // kill() takes the window added with true, false and passes over the one added with false,
    // false, which stays listed and visible.
    tracker.kill();
    EXPECT_FALSE(tracker.isListed(killable));
    EXPECT_TRUE(tracker.isListed(kept));
    EXPECT_TRUE(kept->isVisible());
    // Leaving the list only schedules the deletion. No event loop is running here, so the deferred
    // deletes are delivered by hand before the pointers are checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closable.isNull());
    EXPECT_TRUE(killable.isNull());
    EXPECT_TRUE(twice.isNull());
    // What kill() spares can still be removed by name, and that deletes it too.
    tracker.removeDialog(kept);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept.isNull());
}

TEST(ContactsPanelTest, WordFilter)
{
    ASSERT_EQ(LanguageFilter::words().size(), 60);
    for (const QString& w : LanguageFilter::words())
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[a-z]{3,11}$")).match(w).hasMatch()) << w.toStdString();
    EXPECT_EQ(LanguageFilter::words().at(10), QStringLiteral("crap"));  // the later of the two l10 lines
    struct Row {
        QString text;
        bool flagged;
    };
    // The filter looks for a listed word anywhere in the text, so supermoronic is flagged because
    // it contains moron. It does not fold case: Moron and MORON pass. Null, empty and blank texts
    // are not flagged.
    const Row rows[] = {
        {QString(), false},
        {QStringLiteral(""), false},
        {QStringLiteral(" \t\r\n "), false},
        {QStringLiteral("moron"), true},
        {QStringLiteral("  moron\t"), true},
        {QStringLiteral("supermoronic"), true},
        {QStringLiteral("moron42!"), true},
        {QStringLiteral("Moron"), false},
        {QStringLiteral("MORON"), false},
        {QStringLiteral("student1"), false},
        {QStringLiteral("router"), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(LanguageFilter::filter(row.text), row.flagged) << row.text.toStdString();
    // Entries must be numbered from l0 without a gap. Here l1 is missing, so parsing throws
    // instead of returning a shorter list.
    EXPECT_THROW(LanguageFilter::parseList("l0=abc\r\nl2=def\r\n"), std::runtime_error);
    EXPECT_EQ(LanguageFilter::parseList("l0=abc\r\nl1=def\r\n"), (QStringList{QStringLiteral("abc"), QStringLiteral("def")}));
}

// The manager's part the listeners use, without a window.
class FakeHost : public ConfluoHost {
public:
    ConfluoContacts& getContacts() override { return contacts; }
    ContactsPanel* getContactsPanel() override { return &panel; }
    bool getSignedIn() const override { return signedIn; }
    // Counts the calls and ignores the flag, so a test sees that closing was asked for but not in
    // which way.
    void close(bool) override { ++closes; }
    bool isConnectedToInternet() override { return internet; }
    QWidget* dialogParent() override { return nullptr; }
    void openAddContactDialog(const QString& id) override { addOffers << id; }

    ConfluoContacts contacts;
    ContactsPanel panel;
    bool signedIn = true;
    bool internet = true;
    int closes = 0;
    QStringList addOffers;
};

TEST(ContactsPanelTest, LostConnectionTellsAndClosesWhileSignedIn)
{
    struct Row {
        bool internet, signedIn;
        const char* icon;
        int closes;
    };
    // The two flags act separately. The internet check picks the icon, error.gif while the network
    // is up and warn.gif when it is down; signedIn decides whether the host is closed. The user is
    // told in all three cases.
    const Row rows[] = {{true, true, "error.gif", 1}, {false, true, "warn.gif", 1}, {true, false, "error.gif", 0}};
    for (const Row& row : rows) {
        FakeHost host;
        host.internet = row.internet;
        host.signedIn = row.signedIn;
        XMPP session;  // never signed in: its loss is no sign-in elsewhere
        XMPPConnectionListener listener(session, host);
        QString title, icon;
        // The answer has to be arranged before the listener runs, because the dialog is shown and
        // dismissed inside connectionClosedOnError(); title and icon are read right after that
        // call returns.
        kvtest::answerNextDialog(QStringLiteral("button_ok"), [&](QWidget* dialog) {
            title = dialog->windowTitle();
            // The helper hands over a plain QWidget, and this unchecked cast relies on the
            // listener using a PXDialog for its message.
            icon = PXDialog::getMessageTypeImageName(static_cast<PXDialog*>(dialog)->getMessageType());
        });
        listener.connectionClosedOnError();
        EXPECT_EQ(title, QStringLiteral("Confluo"));
        EXPECT_EQ(icon, QLatin1String(row.icon));
        EXPECT_EQ(host.closes, row.closes);
    }
}

}  // namespace
