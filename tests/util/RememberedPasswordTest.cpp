// The sharing bundle keeps the remembered sign-in password protected: never
// in clear in the per-user file, and a clear value of an earlier installation
// is converted on its first read.
#include "util/ConfluoResources.h"

#include "support/TestEnv.h"

#include <QFile>

#include <gtest/gtest.h>

using kv::ConfluoResources;

namespace {

// Reads the per-user file again on each call, so a test sees what is on disk now and not what the
// instance holds in memory.
QByteArray savedFile() { return kvtest::readFile(kvtest::homeDir() + QStringLiteral("/.kovrel/confluo.properties")); }

// Expects settings in which no password has been stored yet, while the tests below store one in
// the shared instance.
TEST(RememberedPasswordTest, SessionSettingsHaveTheirBuiltInValues)
{
    const ConfluoResources& c = ConfluoResources::getInstance();
    // nullptr stands for a setting with no value, "" for one that is present but empty, as with
    // the CA file.
    const std::pair<QLatin1String, const char*> cases[] = {
        {ConfluoResources::CONFLUO_DOMAIN, "confluo.plexavian.com"},
        {ConfluoResources::CONFLUO_GROUPCHAT_NAME, "conference"},
        {ConfluoResources::CONFLUO_DEBUG, "false"},
        {ConfluoResources::CONFLUO_CA_FILE, ""},
        {ConfluoResources::CONFLUO_CONNECT_TIMEOUT, "15000"},
        {ConfluoResources::CONFLUO_MESSAGE_MEDIUM_TIMEOUT, "4000"},
        {ConfluoResources::CONFLUO_PASSWORD, nullptr},
        {ConfluoResources::CONFLUO_SAVE_SIGN_IN_INFO, nullptr},
    };
    for (const auto& [key, value] : cases) {
        EXPECT_EQ(c.get(key), value ? QString::fromLatin1(value) : QString()) << key.data();
        // QString compares null and empty as equal, so the line above cannot tell a missing
        // setting from an empty one.
        EXPECT_EQ(c.get(key).isNull(), value == nullptr) << key.data();
    }
}

TEST(RememberedPasswordTest, StoredProtectedAndReadBack)
{
    ConfluoResources& r = ConfluoResources::getInstance();
    const QString password = QStringLiteral("S3cret-Päss");
    r.setRememberedPassword(password, true);
    EXPECT_TRUE(r.get(ConfluoResources::CONFLUO_PASSWORD).startsWith(ConfluoResources::PROTECTED_PREFIX));
    EXPECT_TRUE(savedFile().contains("CONFLUO_PASSWORD=protected"));
    // Looks for the ASCII part of the password, which would read the same in the file however the
    // ä were written.
    EXPECT_FALSE(savedFile().contains("S3cret"));
    EXPECT_EQ(r.rememberedPassword(), password);
    // The key beside the settings is the user's alone.
    const QFile key(r.getSavedPropFileDir() + QStringLiteral("/confluo.key"));
    // Masks out the group and other read bits and expects neither to be set, since whoever can
    // read the key could unseal the stored password.
    EXPECT_EQ(key.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // Storing a null password forgets the remembered one.
    r.setRememberedPassword(QString(), true);
    EXPECT_TRUE(r.rememberedPassword().isEmpty());
}

TEST(RememberedPasswordTest, ClearValueOfAnEarlierInstallationIsConvertedOnFirstRead)
{
    ConfluoResources& r = ConfluoResources::getInstance();
    // Plants a value without the protected prefix, as an older file would hold it. The assertion
    // on the next line proves it reached the disk; without that, the later check that it is gone
    // would prove nothing.
    r.add(ConfluoResources::CONFLUO_PASSWORD, QStringLiteral("oldClearPw"), true);
    ASSERT_TRUE(savedFile().contains("oldClearPw"));
    // This read returns the clear value and also rewrites the file in protected form. The second
    // read below then goes through the converted value and has to give the same password.
    EXPECT_EQ(r.rememberedPassword(), QStringLiteral("oldClearPw"));
    EXPECT_FALSE(savedFile().contains("oldClearPw"));
    EXPECT_EQ(r.rememberedPassword(), QStringLiteral("oldClearPw"));
}

TEST(RememberedPasswordTest, ValueThatCannotBeUnsealedIsForgottenNotShown)
{
    ConfluoResources& r = ConfluoResources::getInstance();
    // The prefix marks the value as protected, so it is not taken for an old clear password.
    // Unsealing fails, and the caller gets an empty password instead of the raw text.
    r.add(ConfluoResources::CONFLUO_PASSWORD, ConfluoResources::PROTECTED_PREFIX + QStringLiteral("bm61HXVoBMeeNU=="),
          false);
    EXPECT_TRUE(r.rememberedPassword().isEmpty());
}

}  // namespace
