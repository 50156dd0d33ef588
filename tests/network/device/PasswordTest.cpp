/*
 * Checks that encryption only changes what getValue() shows: the fixed text appears while the flag
 * is on, and comparisons go on using the value given.
 */
#include "network/device/Password.h"

#include <gtest/gtest.h>

namespace {

using kv::Password;

TEST(PasswordTest, EncryptedPasswordShowsTheFixedTextButStillAcceptsItsValue)
{
    Password p(QStringLiteral("orchid"), QStringLiteral("15"), true);
    EXPECT_EQ(p.getValue(), QStringLiteral("$1$Qz9k$Lm3PwXr8TnB5hYc2VdJs0e"));
    EXPECT_EQ(p.getValueIgnoreEncryption(), QStringLiteral("orchid"));
    EXPECT_TRUE(p.equals(QStringLiteral("orchid")));
    EXPECT_FALSE(p.equals(QStringLiteral("Orchid")));
    EXPECT_FALSE(p.toString().contains(QStringLiteral("orchid")));
    EXPECT_TRUE(p.toString().contains(QStringLiteral("15")));
}

TEST(PasswordTest, EqualityIgnoresLevelAndFlagAndNullIsNeverEqual)
{
    const Password a(QStringLiteral("x"), QStringLiteral("1"), true);
    const Password b(QStringLiteral("x"));
    EXPECT_TRUE(a.equals(b));
    EXPECT_TRUE(a == b);
    // The cast selects the overload that takes a pointer, where null must compare as unequal.
    EXPECT_FALSE(a.equals(static_cast<const Password*>(nullptr)));
    EXPECT_FALSE(a.equals(Password(QStringLiteral("y"))));
}

TEST(PasswordTest, CopyOfAnEncryptedPasswordKeepsThePlainValue)
{
    const Password original(QStringLiteral("secret"), std::nullopt, true);
    Password copy(original);
    EXPECT_TRUE(copy.isEncrypted());
    EXPECT_EQ(copy.getValue(), Password::ENCRYPTED_STRING);
    // Clearing the flag brings back the clear value, so the copy holds that value and not the
    // fixed text. The original keeps its own flag.
    copy.setEncrypted(false);
    EXPECT_EQ(copy.getValue(), QStringLiteral("secret"));
    EXPECT_TRUE(original.isEncrypted());
}

}  // namespace
