/*
 * Checks password encryption at two levels. The lower one takes the pass phrase, salt and
 * iteration count as arguments and throws on failure; it is compared with fixed expected bytes.
 * The upper one, encrypt() and decrypt(), works on Base64 text with the pass phrase and salt from
 * the settings, and reports failure by a null string and an ERROR log line. Null and empty results
 * therefore mean different things, and many checks here exist to keep them apart.
 */
#include "util/Security.h"

#include "util/Resources.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <stdexcept>

using kv::Security;

TEST(SecurityTest, MatchesTheIndependentPbeVector)
{
    const QByteArray salt = QByteArray::fromHex("3a915c07e244b81f");
    // The 16 derived bytes are the 8-byte key followed by the 8-byte initialization vector, which
    // is why the expected hex is written in two halves.
    const QByteArray keyIv = Security::deriveKeyAndIv("secret", salt, 19);
    EXPECT_EQ(keyIv.toHex(), QByteArray("8827a2821e5aff62" "9c6a588275359716"));
    const QByteArray cipher = Security::pbeEncrypt("hello", "secret", salt, 19);
    EXPECT_EQ(cipher.toBase64(), QByteArray("jkuqshTbLMs="));
    EXPECT_EQ(Security::pbeDecrypt(cipher, "secret", salt, 19), QByteArray("hello"));
    // A wrong pass phrase shows up as bad padding after decryption. Random data could pass that
    // check by chance, but these inputs are fixed, so the outcome is too.
    EXPECT_THROW(Security::pbeDecrypt(cipher, "secreT", salt, 19), std::runtime_error);
    // The salt is 5 bytes long here instead of 8.
    EXPECT_THROW(Security::deriveKeyAndIv("secret", "short", 19), std::runtime_error);
}

TEST(SecurityTest, RoundTripsEveryText)
{
    const QString texts[] = {
        QString(QLatin1String("")), QStringLiteral("a"), QStringLiteral("orchid12"), QStringLiteral("1234567"),
        QStringLiteral("a longer pass phrase with blanks & symbols <>\"'"), QString::fromUtf8("caf\xc3\xa9 \xe3\x82\xa8\xe3\x83\xa9"),
    };
    for (const QString& t : texts) {
        SCOPED_TRACE(t.toStdString());
        const QString cipher = Security::encrypt(t);
        ASSERT_FALSE(cipher.isNull());
        const QString back = Security::decrypt(cipher);
        // Null would mean that decryption failed, so the empty text has to come back empty but not
        // null. The comparison below cannot see that difference.
        EXPECT_FALSE(back.isNull());
        EXPECT_EQ(back, t);
    }
}

TEST(SecurityTest, CipherTextLengths)
{
    const struct {
        const char* plain;
        int length;
    } cases[] = {{"", 12}, {"1234567", 12}, {"12345678", 24}, {"123456789012345", 24}, {"1234567890123456", 32}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plain);
        const QString cipher = Security::encrypt(QString::fromLatin1(c.plain));
        EXPECT_EQ(cipher.size(), c.length);
        EXPECT_FALSE(cipher.contains(u'\n'));
    }
    // The empty text encrypts to 8 bytes, which is two groups of 3 and 2 left over, so the Base64
    // ends in exactly one '='.
    EXPECT_TRUE(Security::encrypt(QString(QLatin1String(""))).endsWith(QStringLiteral("=")));
    EXPECT_FALSE(Security::encrypt(QString(QLatin1String(""))).endsWith(QStringLiteral("==")));
}

TEST(SecurityTest, NullArguments)
{
    // The two directions treat null differently: decrypting it gives the empty text with no error
    // logged, encrypting it gives null and an error.
    const QString empty = Security::decrypt(QString());
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.isNull());
    EXPECT_TRUE(kvtest::LogCapture::lines().isEmpty() || !kvtest::LogCapture::containsText(QStringLiteral("Unable to decrypt")));

    EXPECT_TRUE(Security::encrypt(QString()).isNull());
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Unable to encrypt due to error: ")));
}

TEST(SecurityTest, EmptyCipherTextIsTheEmptyPassword)
{
    // An unprotected network file passes its absent password as the empty text.
    const QString plain = Security::decrypt(QString(QLatin1String("")));
    EXPECT_FALSE(plain.isNull());
    EXPECT_TRUE(plain.isEmpty());
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Unable to decrypt")));
}

TEST(SecurityTest, DecryptSkipsCharactersOutsideTheAlphabet)
{
    const QString cipher = Security::encrypt(QStringLiteral("router password"));
    QString noisy = cipher;
    noisy.insert(4, QStringLiteral(" \n"));
    noisy.insert(10, QStringLiteral("\t "));
    // The decoder must work without the '=' padding as well as skip the blanks and line break put
    // in above.
    noisy.remove(u'=');
    EXPECT_EQ(Security::decrypt(noisy), QStringLiteral("router password"));
}

TEST(SecurityTest, DecryptFailuresGiveNullAndAreLogged)
{
    const QString valid = Security::encrypt(QStringLiteral("abc"));
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"not a multiple of 8 bytes", QStringLiteral("AAAAAAA=")},
        {"wrong padding", QStringLiteral("AAAAAAAAAAA=")},
        {"byte above 127", valid + QString(QChar(0xe9))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has to log its own error, so a message left by the previous one must not
        // count.
        kvtest::LogCapture::clear();
        EXPECT_TRUE(Security::decrypt(c.text).isNull());
        EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Unable to decrypt due to error: ")));
    }
}

TEST(SecurityTest, PassPhraseAndSaltComeFromTheSettings)
{
    const QString cipher = Security::encrypt(QStringLiteral("abc"));
    kv::Resources& r = kv::Resources::getInstance();
    // The new salt takes effect on the next call, so it is read from the settings each time. Text
    // encrypted under the old salt can then no longer be decrypted.
    r.add(QStringLiteral("cipherSalt"), QStringLiteral("0001020304050607"), false);
    EXPECT_NE(Security::encrypt(QStringLiteral("abc")), cipher);
    EXPECT_TRUE(Security::decrypt(cipher).isNull());

    // A salt that is not hex makes encryption fail, and the log names the setting at fault.
    r.add(QStringLiteral("cipherSalt"), QStringLiteral("not hex"), false);
    EXPECT_TRUE(Security::encrypt(QStringLiteral("abc")).isNull());
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("cipherSalt")));
}
