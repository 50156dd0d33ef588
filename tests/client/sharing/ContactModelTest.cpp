/*
 * Checks the data behind the contact list: how an optional presence mode becomes a status and an
 * icon, how a contact chooses among its resources, and how the store and the image cache hand out
 * shared objects. An empty mode stands for offline. Contacts are fed through addResource() and
 * removeResource(), and StatusFactory turns the resulting presence into a title and a shortcut,
 * which doubles as the image name. The image cache outlives a single test, so its load counter is
 * compared between two moments and not with a fixed number.
 */
#include "client/sharing/ConfluoContacts.h"
#include "client/sharing/ConfluoImageCache.h"
#include "client/sharing/ContactStatus.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;
using Mode = XMPP::PresenceMode;

TEST(ContactModelTest, ModeToStatusAndIcon)
{
    struct Row {
        PresenceModeOpt mode;
        const char* shortcut;
        const char* title;
    };
    // ExtendedAway and Chat share one status, so a mode cannot be recovered from a shortcut:
    // beRightBack may have come from either.
    const Row rows[] = {
        {std::nullopt, "offline", "Offline"},     {Mode::Available, "online", "Online"},
        {Mode::DoNotDisturb, "busy", "Busy"},     {Mode::Away, "away", "Away"},
        {Mode::ExtendedAway, "beRightBack", "Be Right Back"}, {Mode::Chat, "beRightBack", "Be Right Back"},
    };
    for (const Row& row : rows) {
        const Status& status = StatusFactory::getStatus(row.mode);
        EXPECT_EQ(status.getShortcut(), QLatin1String(row.shortcut)) << presenceModeText(row.mode).toStdString();
        EXPECT_EQ(status.getTitle(), QLatin1String(row.title));
        const QIcon icon = presenceModeIcon(row.mode);
        ASSERT_FALSE(icon.isNull()) << row.shortcut;
        // Equal cache keys mean that both icons share the same cached image. presenceModeIcon()
        // therefore has to go through the cache under the status shortcut; an icon built anew from
        // the same file would get another key.
        EXPECT_EQ(icon.cacheKey(), ConfluoImageCache::getImageIcon(QLatin1String(row.shortcut), QStringLiteral(".png")).cacheKey());
    }
    QStringList order;
    for (const Status* s : StatusFactory::menuOrder())
        order << s->getShortcut();
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("online busy beRightBack away offline"));
}

TEST(ContactModelTest, StatusEqualityAndText)
{
    const Status a(QStringLiteral("Online"), QStringLiteral("online"), Mode::Available);
    const Status b(QStringLiteral("Online"), QStringLiteral("online"), Mode::Available);
    // equals() goes by content and not by address, so two separately built objects match, and so
    // does the factory's own online status.
    EXPECT_TRUE(a.equals(b));
    EXPECT_TRUE(a.equals(StatusFactory::getStatus(Mode::Available)));
    EXPECT_FALSE(a.equals(StatusFactory::getStatus(std::nullopt)));
    EXPECT_EQ(StatusFactory::getStatus(std::nullopt).toString(),
              QStringLiteral("Status [ title=Offline, shortcut=offline, mode=null ]"));
}

TEST(ContactModelTest, HighestResource)
{
    struct Add {
        const char* resource;
        int priority;
    };
    struct Row {
        std::vector<Add> adds;
        std::vector<const char*> removes;
        const char* highest;  // null: none
    };
    // The highest priority wins, and on a tie the resource added first stays: b=3 then a=3 gives
    // b. A priority of -99 is not picked while -98 is. Adding a name again overwrites its
    // priority, so a drops from 1 to -1 and b wins with 0. Removing an unknown name changes
    // nothing.
    const Row rows[] = {
        {{}, {}, nullptr},
        {{{"a", 0}, {"b", 5}}, {}, "b"},
        {{{"a", 0}, {"b", 5}}, {"b"}, "a"},
        {{{"a", 3}, {"b", 3}}, {}, "a"},
        {{{"b", 3}, {"a", 3}}, {}, "b"},
        {{{"a", -99}}, {}, nullptr},
        {{{"a", -98}}, {}, "a"},
        {{{"a", 1}, {"b", 0}, {"a", -1}}, {}, "b"},
        {{{"a", 1}}, {"zzz"}, "a"},
    };
    for (const Row& row : rows) {
        ContactStatus contact(QStringLiteral("amy@example.org"));
        for (const Add& add : row.adds)
            contact.addResource(QLatin1String(add.resource), add.priority, Mode::Available, QString());
        for (const char* name : row.removes)
            contact.removeResource(QLatin1String(name));
        if (row.highest) {
            EXPECT_EQ(contact.getHighestResource(), QLatin1String(row.highest));
            EXPECT_TRUE(contact.isOnline());
        } else {
            // The -99 row ends here too: a resource is stored, yet the contact has no presence,
            // because the presence is that of the highest resource and there is none.
            EXPECT_TRUE(contact.getHighestResource().isNull());
            EXPECT_FALSE(contact.getPresence());
            EXPECT_FALSE(contact.isSubscribed());
        }
    }
}

TEST(ContactModelTest, ResourcesReplaceAndTexts)
{
    ContactStatus contact(QStringLiteral("amy@example.org"));
    EXPECT_EQ(StatusFactory::getStatus(contact.getPresence()).getShortcut(), QStringLiteral("offline"));
    contact.setTempGroup(QStringLiteral("Friends"));
    contact.addResource(QStringLiteral("home"), 1, Mode::Away, QStringLiteral("out"));
    // The same name replaces the whole entry, so size() stays 1 while priority, mode and message
    // all take the new values; the old "out" does not survive the empty message.
    contact.addResource(QStringLiteral("home"), 2, Mode::DoNotDisturb, QString());
    EXPECT_EQ(contact.size(), 1);
    EXPECT_EQ(contact.priority(QStringLiteral("home")), 2);
    EXPECT_EQ(contact.getPresence(QStringLiteral("home")), Mode::DoNotDisturb);
    EXPECT_FALSE(contact.getPresence(QStringLiteral("work")));
    EXPECT_EQ(contact.getStatusMessage(QStringLiteral("home")), QStringLiteral(""));
    // The temporary group shows up in toString() but leaves getGroup() at its default.
    EXPECT_EQ(contact.getGroup(), QStringLiteral("Contacts"));
    EXPECT_TRUE(contact.getName().isNull());
    EXPECT_EQ(contact.toString(), QStringLiteral("ContactStatus [ contactId=amy@example.org, contactName=null, "
                                                 "tempGroup=Friends, removed=false, subscriptionStatus=null, "
                                                 "presenceMap=( home=dnd) ]"));
}

TEST(ContactModelTest, StoreKeepsOneContactPerId)
{
    ConfluoContacts store;
    auto a = store.getContactStatus(QStringLiteral("amy@example.org"));
    EXPECT_EQ(store.getContactStatus(QStringLiteral("amy@example.org")), a);
    // Ids are compared with their case, so callers must spell an id the same way each time to
    // reach the same contact.
    EXPECT_NE(store.getContactStatus(QStringLiteral("Amy@example.org")), a);
    a->addResource(QStringLiteral("r"), 0, Mode::Available, QString());
    EXPECT_EQ(store.getOnlineContactStatusMap().keys(), QStringList{QStringLiteral("amy@example.org")});
    store.setBlockedUsers({QStringLiteral("bob@example.org")});
    EXPECT_TRUE(store.isBlocked(QStringLiteral("bob@example.org")));
    store.clear();
    EXPECT_EQ(store.size(), 0);
    // clear() drops the store's hold on its contacts but does not empty them: the shared pointer
    // kept here still has its resource.
    EXPECT_EQ(a->size(), 1);
}

TEST(ContactModelTest, ImagesAreReadOnce)
{
    const QIcon first = ConfluoImageCache::getImageIcon(QStringLiteral("away"), QStringLiteral(".png"));
    // The count is taken after the first request, so it does not matter whether an earlier test
    // had already loaded this image.
    const int loads = ConfluoImageCache::loadCount();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ConfluoImageCache::getImageIcon(QStringLiteral("away"), QStringLiteral(".gif")).cacheKey(),
                  first.cacheKey());
    EXPECT_EQ(ConfluoImageCache::loadCount(), loads);
    // A missing image gives a null icon, and asking a second time gives the same answer as the
    // first.
    EXPECT_TRUE(ConfluoImageCache::getImageIcon(QStringLiteral("noSuchImage"), QStringLiteral(".png")).isNull());
    EXPECT_TRUE(ConfluoImageCache::getImageIcon(QStringLiteral("noSuchImage"), QStringLiteral(".png")).isNull());
}

}  // namespace
