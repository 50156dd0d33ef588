/*
 * Checks the static ApplicationManager, which derives product names, versions, folders, font and
 * device limits from system properties and stored settings. Product values, the font and the last
 * folder are kept after their first use, so a test sets its inputs, calls resetForTesting() where
 * something was read before, and then reads. Language, sharing user and device limit follow their
 * source on later calls without a reset. Values put into the Resources singletons with false as
 * the third argument are not saved to disk.
 */
#include "util/ApplicationManager.h"

#include "util/Resources.h"
#include "util/ConfluoResources.h"
#include "support/TestEnv.h"
#include "util/SystemProperties.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

using kv::ApplicationManager;
using kv::SystemProperties;

namespace {

// Sets all five properties, so no case inherits one from the case before. The defaults give the
// full version "5.0.2".
void setProduct(const char* company, const char* product, const char* version = "5.0", const char* minor = "2")
{
    SystemProperties::set(QStringLiteral("kv.company"), QString::fromLatin1(company));
    SystemProperties::set(QStringLiteral("kv.product"), QString::fromLatin1(product));
    SystemProperties::set(QStringLiteral("kv.version"), QString::fromLatin1(version));
    SystemProperties::set(QStringLiteral("kv.minorversion"), QString::fromLatin1(minor));
    SystemProperties::set(QStringLiteral("kv.build"), QStringLiteral("17"));
    // Without this, every case of a table after the first would still see the product of the
    // first.
    ApplicationManager::resetForTesting();
}

}  // namespace

TEST(ApplicationManagerTest, MissingOrEmptyProductPropertiesReadAsDefaults)
{
    // An empty property must count as missing, so both passes expect the same answers.
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "empty" : "missing");
        for (const char* name : {"kv.company", "kv.product", "kv.version", "kv.minorversion", "kv.build"}) {
            if (empty)
                SystemProperties::set(QString::fromLatin1(name), QString(QLatin1String("")));
            else
                SystemProperties::remove(QString::fromLatin1(name));
        }
        // The second pass would otherwise repeat the answers kept from the first and prove nothing
        // about empty values.
        ApplicationManager::resetForTesting();
        EXPECT_EQ(ApplicationManager::getCompany(), QStringLiteral("NO COMPANY SUPPLIED"));
        EXPECT_EQ(ApplicationManager::getProduct(), QStringLiteral("NO PRODUCT SUPPLIED"));
        EXPECT_EQ(ApplicationManager::getBuild(), QStringLiteral("NO BUILD SUPPLIED"));
        // Each half falls back on its own before the two are joined with a dot.
        EXPECT_EQ(ApplicationManager::getFullVersion(), QStringLiteral("NO VERSION SUPPLIED.NO MINOR VERSION SUPPLIED"));
        // The fallback texts must not pass for any edition.
        EXPECT_FALSE(ApplicationManager::isBrevo());
        EXPECT_FALSE(ApplicationManager::isAltum());
        EXPECT_FALSE(ApplicationManager::isPlexavian());
    }
}

TEST(ApplicationManagerTest, ValuesAreFixedAtFirstUse)
{
    setProduct("plexavian", "brevo");
    EXPECT_EQ(ApplicationManager::getProduct(), QStringLiteral("brevo"));
    // No reset follows, so the change must stay unseen.
    SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("altum"));
    EXPECT_EQ(ApplicationManager::getProduct(), QStringLiteral("brevo"));
    EXPECT_EQ(ApplicationManager::getBuild(), QStringLiteral("17"));
}

TEST(ApplicationManagerTest, EditionTestsAndNames)
{
    // The edition tests ignore case and accept a longer product such as "brevoLite", but the name
    // lookup is exact. The prefix "plexavianbrevo" leads to a built-in name, whereas
    // "PLEXAVIANBREVO" finds none. The version is appended even to the not-found text.
    const struct {
        const char* company;
        const char* product;
        bool brevo, altum, plexavian;
        const char* name;
    } cases[] = {
        {"plexavian", "brevo", true, false, true, "Brevo Meshdraft 5.0"},
        {"plexavian", "altum", false, true, true, "Fenra Meshdraft 5.0"},
        {"PLEXAVIAN", "BREVO", true, false, true, "APP NAME NOT FOUND 5.0"},
        {"other", "brevoLite", true, false, false, "APP NAME NOT FOUND 5.0"},
        {"plexavian", "medius", false, false, true, "APP NAME NOT FOUND 5.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        setProduct(c.company, c.product);
        EXPECT_EQ(ApplicationManager::isBrevo(), c.brevo);
        EXPECT_EQ(ApplicationManager::isAltum(), c.altum);
        EXPECT_EQ(ApplicationManager::isPlexavian(), c.plexavian);
        // Company and product are joined without a separator and keep their case.
        EXPECT_EQ(ApplicationManager::getPrefix(), QString::fromLatin1(c.company) + QString::fromLatin1(c.product));
        EXPECT_EQ(ApplicationManager::getFullVersion(), QStringLiteral("5.0.2"));
        EXPECT_EQ(ApplicationManager::getApplicationName(), QString::fromLatin1(c.name));
    }
}

TEST(ApplicationManagerTest, ApplicationNameOfAResourceCode)
{
    // This overload looks at the code alone, not at the running product. Case is ignored but the
    // version counts: "ALTUM5.0" is known and "altum5.1" is not. Its names are separate from those
    // above, where product altum reads "Fenra Meshdraft 5.0", and its not-found text carries no
    // version.
    const struct {
        const char* code;
        const char* title;
    } cases[] = {
        {"brevo5.0", "Brevo Meshdraft 5.0"}, {"ALTUM5.0", "Altum Meshdraft 5.0"}, {"kovrel4.1", "Meshdraft 4.1"},
        {"altum5.1", "APP NAME NOT FOUND"},  {"", "APP NAME NOT FOUND"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ApplicationManager::getApplicationName(QString::fromLatin1(c.code)), QString::fromLatin1(c.title));
    }
    EXPECT_EQ(ApplicationManager::getApplicationName(QString()), QStringLiteral("APP NAME NOT FOUND"));
}

TEST(ApplicationManagerTest, LanguageOfTheButtonImages)
{
    // Of these locales Japanese alone has its own images; German and the C locale fall back to
    // "en".
    const struct {
        QLocale locale;
        const char* language;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "en"},
        {QLocale(QLocale::Japanese, QLocale::Japan), "ja"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "en"},
        {QLocale::c(), "en"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // No reset is needed between cases, since the language follows the current default locale.
        QLocale::setDefault(c.locale);
        EXPECT_EQ(ApplicationManager::getLanguage(), QString::fromLatin1(c.language));
    }
}

TEST(ApplicationManagerTest, FontFromTheSettingsIsKept)
{
    const kv::FontSpec font = ApplicationManager::getFont();
    EXPECT_EQ(font, (kv::FontSpec{QStringLiteral("MS Sans Serif"), kv::FontSpec::Plain, 12}));
    // The font was built by the call above, so the new size of 20 stays unseen and 12 is kept.
    kv::Resources::getInstance().add(QStringLiteral("applicationFontSize"), QStringLiteral("20"), false);
    EXPECT_EQ(ApplicationManager::getFont().pointSize, 12);
}

TEST(ApplicationManagerTest, FontStyleOutsideTheKnownOnesIsPlain)
{
    kv::Resources& r = kv::Resources::getInstance();
    // Both settings must be in place before the first getFont(), which fixes the result. The
    // unknown style 7 affects the style alone; the font name is still taken.
    r.add(QStringLiteral("applicationFontStyle"), QStringLiteral("7"), false);
    r.add(QStringLiteral("applicationFont"), QStringLiteral("DejaVu Sans"), false);
    EXPECT_EQ(ApplicationManager::getFont(), (kv::FontSpec{QStringLiteral("DejaVu Sans"), kv::FontSpec::Plain, 12}));
    r.add(QStringLiteral("applicationFontStyle"), QStringLiteral("3"), false);
    // Drops the kept font but leaves the Resources values alone, so the style 3 added just before
    // is what the next call reads.
    ApplicationManager::resetForTesting();
    EXPECT_EQ(ApplicationManager::getFont().style, kv::FontSpec::BoldItalic);
}

TEST(ApplicationManagerTest, PerUserPaths)
{
    const QString home = kvtest::homeDir();
    EXPECT_EQ(ApplicationManager::getUserDataDirectoryName(), QStringLiteral(".kovrel"));
    EXPECT_EQ(ApplicationManager::getUserDataDirectoryPath(), home + QStringLiteral("/.kovrel"));
    EXPECT_EQ(ApplicationManager::getAttachmentsPath(), home + QStringLiteral("/.kovrel/attachments"));
    EXPECT_EQ(ApplicationManager::getAssessmentReportsPath(), home + QStringLiteral("/.kovrel/reports"));
    // The settings file is saved in this same folder, so the two classes must agree on the path.
    EXPECT_EQ(ApplicationManager::getUserDataDirectoryPath(), kv::Resources::getInstance().getSavedPropFileDir());
}

TEST(ApplicationManagerTest, EmptyStoredFolderGivesTheWorkingDirectory)
{
    // Written before anything in this test touches the settings, so that it is there when they are
    // loaded. The key exists but has no value, which must count as no folder.
    kvtest::writeFile(kvtest::homeDir() + QStringLiteral("/.kovrel/kv.properties"), "fileChooserDir=\n");
    EXPECT_EQ(ApplicationManager::getLastDirectoryUsed(), QDir::currentPath());
}

TEST(ApplicationManagerTest, LastFolderIsKeptAndStored)
{
    EXPECT_EQ(ApplicationManager::getLastDirectoryUsed(), QDir::currentPath());
    ApplicationManager::setLastDirectoryUsed(QStringLiteral("sub/dir"));
    // The running program gets the path back as it was given, relative, while the stored form
    // below is absolute and so does not depend on where the next run starts.
    EXPECT_EQ(ApplicationManager::getLastDirectoryUsed(), QStringLiteral("sub/dir"));
    const QString stored = QDir::currentPath() + QStringLiteral("/sub/dir");
    EXPECT_EQ(kv::Resources::getInstance().get(kv::Resources::FILE_CHOOSER_DIR), stored);
    // The properties format escapes a colon in a value, so the expected text has to do the same
    // for paths that contain one.
    EXPECT_TRUE(kvtest::readFile(kvtest::homeDir() + QStringLiteral("/.kovrel/kv.properties"))
                    .contains(QByteArray("fileChooserDir=") + stored.toUtf8().replace(":", "\\:")));
    // Forgets the folder held in memory; the next read has to take the stored one, now in its
    // absolute form.
    ApplicationManager::resetForTesting();
    EXPECT_EQ(ApplicationManager::getLastDirectoryUsed(), stored);
}

TEST(ApplicationManagerTest, SharingUserOrNotAvailable)
{
    EXPECT_EQ(ApplicationManager::getUser(), QStringLiteral("Not Available"));
    // An empty name is still a name: "Not Available" is meant for a missing entry. No reset is
    // needed between these reads.
    kv::ConfluoResources::getInstance().add(kv::ConfluoResources::CONFLUO_USERNAME, QString(QLatin1String("")), false);
    EXPECT_EQ(ApplicationManager::getUser(), QString(QLatin1String("")));
    kv::ConfluoResources::getInstance().add(kv::ConfluoResources::CONFLUO_USERNAME, QStringLiteral("bob"), false);
    EXPECT_EQ(ApplicationManager::getUser(), QStringLiteral("bob"));
}

TEST(ApplicationManagerTest, ConnectorDeviceLimit)
{
    // The limit starts at 1. With a flag and a count, the limit is met once the count reaches it,
    // so 1 is enough; with the flag false, even 5 does not meet it.
    EXPECT_FALSE(ApplicationManager::isDeviceLimitMet(true, 0));
    EXPECT_TRUE(ApplicationManager::isDeviceLimitMet(true, 1));
    EXPECT_FALSE(ApplicationManager::isDeviceLimitMet(false, 5));
    // With a count alone, the limit is met only when the count exceeds it: 2 is over 1, but 1 is
    // not.
    EXPECT_TRUE(ApplicationManager::isDeviceLimitMet(2));
    EXPECT_FALSE(ApplicationManager::isDeviceLimitMet(1));
    // Read anew on every call.
    kv::Resources::getInstance().add(QStringLiteral("confluoDeviceLimit"), QStringLiteral("2"), false);
    // With the limit now 2, both answers change: a count of 1 no longer reaches it, and 2 no
    // longer exceeds it.
    EXPECT_FALSE(ApplicationManager::isDeviceLimitMet(true, 1));
    EXPECT_FALSE(ApplicationManager::isDeviceLimitMet(2));
}
