/*
 * Checks the two settings bundles, each reached through a shared getInstance(), against the texts
 * and numbers they must give. The UI bundle is read with its built-in values and then under a
 * Japanese default locale, which has to be set before the bundle is asked for. The sharing bundle
 * is read with its built-in values, then with a properties file in the working directory that
 * overrides one of them, and last through a change that must reach a file under the home
 * directory.
 */
#include "util/Resources.h"
#include "util/ConfluoResources.h"

#include "support/TestEnv.h"

#include <QLocale>

#include <gtest/gtest.h>

using kv::ConfluoResources;
using kv::Resources;

TEST(BundlesTest, UiBundleHoldsTheSharedSettingsWithTheirBuiltInValues)
{
    const Resources& r = Resources::getInstance();
    // Addresses are compared, not contents: both calls must hand out the same object.
    EXPECT_EQ(&r, &Resources::getInstance());
    EXPECT_EQ(r.getName(), QStringLiteral("kv"));
    EXPECT_EQ(r.getDefaultLocation(), QStringLiteral("com.plexavian.client"));
    const struct {
        QLatin1String key;
        const char* value;  // nullptr: no built-in entry
    } cases[] = {
        {Resources::OPEN_DEV_LIST, "true"},        {Resources::SHOW_PORTS, "false"},
        {Resources::SHOW_IPS, "false"},            {Resources::SHOW_HOSTNAMES, "false"},
        {Resources::AUTOSIZE_NETWORK, "true"},     {Resources::ENABLE_TOOLTIPS, "true"},
        {Resources::SHOW_HOW_TO, nullptr},         {Resources::FILE_CHOOSER_DIR, nullptr},
        {Resources::CONN_THICKNESS, nullptr},      {Resources::AUTO_SIGN_IN_CONFLUO, nullptr},
        {Resources::KV_USER_BACKGROUND_COLOR, nullptr},
        {Resources::CON_SHOW_TOOLBAR_FILE, "true"}, {Resources::CON_SHOW_TOOLBAR_EDIT, "true"},
        {Resources::CON_SHOW_TOOLBAR_TOOLS, "true"}, {Resources::KVF_SHOW_TOOLBAR_FILE, "true"},
        {Resources::KVF_SHOW_TOOLBAR_EDIT, "true"}, {Resources::KVF_SHOW_TOOLBAR_INSERT, "true"},
        {Resources::KVF_SHOW_TOOLBAR_TOOLS, "true"}, {Resources::JQF_SHOW_TOOLBAR_FILE, "true"},
        {Resources::JQF_SHOW_TOOLBAR_EDIT, "true"}, {Resources::JQF_REPORT_VIEW_TYPE, "0"},
        {Resources::TLF_WIDTH, "700"},             {Resources::TLF_HEIGHT, "400"},
        {Resources::TLF_ECHO_REQUEST, "true"},     {Resources::TLF_ECHO_REPLY, "true"},
        {Resources::TLF_TELNET_REQUEST, "true"},   {Resources::TLF_TELNET_REPLY, "true"},
        {Resources::TLF_RIP_UPDATE, "true"},       {Resources::TLF_IGRP_UPDATE, "true"},
        {Resources::TLF_EIGRP_UPDATE, "true"},     {Resources::TLF_OSPF_UPDATE, "true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.data());
        // A null value asks containsKey() instead of get(), so a key without an entry is told
        // apart from one whose text is empty.
        if (c.value)
            EXPECT_EQ(r.get(c.key), QString::fromLatin1(c.value));
        else
            EXPECT_FALSE(r.containsKey(c.key));
    }
    // No locale is set in this test, and the English text is expected; the next test reads the
    // same key in Japanese.
    EXPECT_EQ(r.get(QStringLiteral("notAvailable")), QStringLiteral("Not Available"));
}

TEST(BundlesTest, JapaneseUiBundle)
{
    // The default locale is process-wide state, so it is changed before getInstance() is called.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const Resources& r = Resources::getInstance();
    EXPECT_EQ(r.get(QStringLiteral("warningTitle")), QString::fromUtf8("\xe8\xad\xa6\xe5\x91\x8a"));
    EXPECT_EQ(r.get(QStringLiteral("notAvailable")),
              QString::fromUtf8("\xe5\x88\xa9\xe7\x94\xa8\xe3\x81\xa7\xe3\x81\x8d\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93"));
    // This entry stays in Latin letters in the Japanese bundle too, so it would fail the character
    // check of the next test.
    EXPECT_EQ(r.get(QStringLiteral("plexavianaltumAppName")), QStringLiteral("Fenra Meshdraft"));
}

TEST(BundlesTest, EveryJapaneseTextIsTranslated)
{
    // A Japanese entry that merely repeats the English text is a missed translation.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    const Resources& ja = Resources::getInstance();
    for (const char* key : {"errorTitle", "warningTitle", "informationTitle", "unableToRunApp", "notAvailable"}) {
        SCOPED_TRACE(key);
        const QString text = ja.get(QString::fromLatin1(key));
        bool hasJapanese = false;
        // One character from U+3000 up is enough, so a text may mix in Latin letters or digits,
        // which lie below. An empty text leaves the flag false and fails as well.
        for (QChar c : text)
            hasJapanese = hasJapanese || c.unicode() >= 0x3000;
        EXPECT_TRUE(hasJapanese);
    }
}

TEST(BundlesTest, SharingBundleSettings)
{
    const ConfluoResources& c = ConfluoResources::getInstance();
    EXPECT_EQ(c.getName(), QStringLiteral("confluo"));
    EXPECT_EQ(c.getLong(ConfluoResources::CONFLUO_MESSAGE_SHORT_TIMEOUT), 1000);
    EXPECT_EQ(c.getLong(ConfluoResources::CONFLUO_MESSAGE_MED_LONG_TIMEOUT), 9000);
    EXPECT_EQ(c.getLong(ConfluoResources::CONFLUO_MESSAGE_TIMEOUT), 15000);
    EXPECT_EQ(c.getLong(ConfluoResources::CONFLUO_CACHE_TIME), 5000);
    EXPECT_EQ(c.getInt(ConfluoResources::CONFLUO_PORT), 5222);
    // Asks for a null string, which is stricter than an empty one: no user name is built in.
    EXPECT_TRUE(c.get(ConfluoResources::CONFLUO_USERNAME).isNull());
}

TEST(BundlesTest, SharingBundleHonoursTheWorkingDirectoryOverride)
{
    // The file must be there before getInstance() is called below; its 5999 then wins over the
    // built-in 5222.
    kvtest::writeFile(kvtest::workDir() + QStringLiteral("/confluo.properties"), "CONFLUO_PORT=5999\n");
    ConfluoResources& c = ConfluoResources::getInstance();
    EXPECT_EQ(c.getInt(ConfluoResources::CONFLUO_PORT), 5999);
    c.add(ConfluoResources::CONFLUO_USERNAME, QStringLiteral("ann"));
    // No save call comes between, so add() itself must have written the file, and in the home
    // directory, not over the one in the working directory.
    EXPECT_TRUE(kvtest::readFile(kvtest::homeDir() + QStringLiteral("/.kovrel/confluo.properties")).contains("CONFLUO_USERNAME=ann"));
}
