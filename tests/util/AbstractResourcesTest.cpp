/*
 * Loads the settings bundle through a small subclass and checks how its texts are layered, read as
 * numbers, flags and colours, formatted, and saved. A test first sets up the override files or the
 * default locale it needs, then calls load(), then compares the getters, the captured log and the
 * saved file. Loading a second bundle within one test stands for a restart, so a value found there
 * must have come from disk. The tables pass false as the third argument of add(), which keeps
 * their values in memory and out of the per-user file.
 */
#include "util/AbstractResources.h"

#include "PlexavianException.h"
#include "support/LogCapture.h"
#include "support/TestEnv.h"
#include "util/Clock.h"
#include "util/PropertiesFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A bundle on the built-in UI texts that, unlike the singleton, can be loaded
// several times in one process (a "restart").
class TestBundle : public kv::AbstractResources {
public:
    // Builds the bundle in two steps, because getDefaultLocation() is virtual: during the base
    // constructor a call to it would not reach this class, and location_ would not be set yet. If
    // initialise() throws, the unique_ptr frees the object on the way out.
    static std::unique_ptr<TestBundle> load(const QString& name = QStringLiteral("kv"),
                                            const QString& location = QStringLiteral("com.plexavian.client"))
    {
        // The constructor is private, so std::make_unique could not call it.
        std::unique_ptr<TestBundle> b(new TestBundle(name, location));
        b->initialise();
        return b;
    }
    QString getDefaultLocation() const override { return location_; }

private:
    TestBundle(const QString& name, const QString& location) : AbstractResources(name), location_(location) {}
    QString location_;
};

// The top layer: its entries win over the working folder and the built-in texts, and add() saves
// here.
QString userFile()
{
    return kvtest::homeDir() + QStringLiteral("/.kovrel/kv.properties");
}

// The middle layer: it overrides built-in texts but loses to userFile(), and its entries are not
// copied into the saved file.
QString workFile()
{
    return kvtest::workDir() + QStringLiteral("/kv.properties");
}

}  // namespace

TEST(AbstractResourcesTest, BuiltInTextsWithoutOverrides)
{
    auto bundle = TestBundle::load();
    EXPECT_EQ(bundle->getName(), QStringLiteral("kv"));
    EXPECT_EQ(bundle->get(QStringLiteral("errorTitle")), QStringLiteral("Error"));
    EXPECT_EQ(bundle->getInt(QStringLiteral("tlfWidth")), 700);
    EXPECT_TRUE(bundle->getBoolean(QStringLiteral("openDeviceList")));
    // A missing key reads as a null string, not merely an empty one.
    EXPECT_TRUE(bundle->get(QStringLiteral("showHowTo")).isNull());
    EXPECT_FALSE(bundle->containsKey(QStringLiteral("showHowTo")));
    // The expected text starts at the bracket that closes a count, so the number of built-in texts
    // may change without breaking this check.
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("] kv properties.")));
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Overrode")));
    EXPECT_EQ(bundle->getSavedPropFileName(), userFile());
    // The path is known without any file behind it: loading and reading alone must not create one.
    EXPECT_FALSE(QFile::exists(userFile()));
}

TEST(AbstractResourcesTest, MissingBuiltInBundleFails)
{
    // The built-in texts are the one layer that must exist. Absent override files, as in the test
    // above, are simply passed over.
    EXPECT_THROW(TestBundle::load(QStringLiteral("nosuchbundle")), kv::PlexavianException);
}

TEST(AbstractResourcesTest, JapaneseLocaleTakesJapaneseTextsAndEnglishElsewhere)
{
    // The default locale belongs to the whole process, so a test whose result depends on it sets
    // its own before loading.
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    auto bundle = TestBundle::load();
    // The expected word is given as UTF-8 bytes, three for each of its three katakana characters.
    EXPECT_EQ(bundle->get(QStringLiteral("errorTitle")), QString::fromUtf8("\xe3\x82\xa8\xe3\x83\xa9\xe3\x83\xbc"));
    // The choice of language is made key by key, so one bundle can hand out Japanese and English
    // texts side by side.
    EXPECT_EQ(bundle->get(QStringLiteral("plexavianbrevoAppName")), QStringLiteral("Brevo Meshdraft"));
    EXPECT_EQ(bundle->get(QStringLiteral("tlfHeight")), QStringLiteral("400"));
}

TEST(AbstractResourcesTest, PerUserLayerWinsAndOnlyItIsSaved)
{
    // Three entries for three situations: a key of its own, a key the per-user file also sets, and
    // a built-in text to replace.
    kvtest::writeFile(workFile(), "fromWork=w\nboth=work\nerrorTitle=Oops\n");
    kvtest::writeFile(userFile(), "#old comment\nboth=user\nmine=1\n");
    // A saved file begins with the time of saving, so the clock is held still to make that first
    // line predictable.
    kv::Clock::pin([] { return QDateTime(QDate(2008, 3, 4), QTime(14, 5, 9), QTimeZone::utc()); });

    auto bundle = TestBundle::load();
    EXPECT_EQ(bundle->get(QStringLiteral("fromWork")), QStringLiteral("w"));
    EXPECT_EQ(bundle->get(QStringLiteral("errorTitle")), QStringLiteral("Oops"));
    EXPECT_EQ(bundle->get(QStringLiteral("both")), QStringLiteral("user"));
    // The count covers what the layer supplies, including "both", although the per-user file
    // overrides it afterwards.
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("App Overrode [3] kv properties.")));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("User Overrode [2] kv properties.")));

    bundle->add(QStringLiteral("added"), QStringLiteral("v"));
    EXPECT_EQ(bundle->get(QStringLiteral("added")), QStringLiteral("v"));
    const QByteArray saved = kvtest::readFile(userFile());
    // The new date line takes the place of the old comment at the top of the file.
    EXPECT_TRUE(saved.startsWith("#Tue Mar 04 14:05:09 UTC 2008\n"));
    const auto entries = kv::PropertiesFile::parse(saved).entries;
    // The two entries read from the per-user file plus the added one. Neither fromWork nor
    // errorTitle may appear: once copied here, they would hide later changes to the working
    // folder's file.
    QHash<QString, QString> expected{{QStringLiteral("both"), QStringLiteral("user")},
                                     {QStringLiteral("mine"), QStringLiteral("1")},
                                     {QStringLiteral("added"), QStringLiteral("v")}};
    EXPECT_EQ(entries, expected);
    // A failed EXPECT does not end the test, so this line still runs and the fixed time does not
    // reach later tests.
    kv::Clock::pin(nullptr);
}

TEST(AbstractResourcesTest, NonPersistentAddLastsOneRunOnly)
{
    {
        auto bundle = TestBundle::load();
        // The same key is added twice: 900 goes to disk, then 100 replaces it in memory alone. The
        // running bundle reads 100, while the restarted one reads 900 rather than 100 or the
        // built-in 700.
        bundle->add(QStringLiteral("tlfWidth"), QStringLiteral("900"), true);
        bundle->add(QStringLiteral("tlfWidth"), QStringLiteral("100"), false);
        bundle->add(QStringLiteral("runOnly"), QStringLiteral("x"), false);
        EXPECT_EQ(bundle->getInt(QStringLiteral("tlfWidth")), 100);
    }
    auto restarted = TestBundle::load();
    EXPECT_EQ(restarted->getInt(QStringLiteral("tlfWidth")), 900);
    EXPECT_FALSE(restarted->containsKey(QStringLiteral("runOnly")));
}

TEST(AbstractResourcesTest, AwkwardValuesSurviveSaveAndReload)
{
    // Each value strains the properties format in its own way: separators, comment marks and a
    // backslash, blanks at either end, characters outside ASCII, control characters, and no text
    // at all.
    const QString values[] = {
        QStringLiteral("a=b:c#d!e\\f"),
        QStringLiteral(" leading blank"),
        QStringLiteral("trailing blank "),
        QString::fromUtf8("caf\xc3\xa9 \xe3\x82\xa8"),
        QStringLiteral("line\nbreak\ttab"),
        QStringLiteral(""),
    };
    {
        auto bundle = TestBundle::load();
        int i = 0;
        // The keys are awkward too. In "key 0=:" an unescaped blank would end the key after "key",
        // and all six values would then share one entry.
        for (const QString& v : values)
            bundle->add(QStringLiteral("key %1=:").arg(i++), v);
    }
    auto restarted = TestBundle::load();
    // Counting starts again from 0, so each value is looked up under the key it was saved with.
    int i = 0;
    for (const QString& v : values) {
        SCOPED_TRACE(v.toStdString());
        EXPECT_EQ(restarted->get(QStringLiteral("key %1=:").arg(i++)), v);
    }
}

TEST(AbstractResourcesTest, SaveFailureIsLoggedAndValueKeptInMemory)
{
    // A file where the per-user folder should be: neither folder nor file can be made.
    kvtest::writeFile(kvtest::homeDir() + QStringLiteral("/.kovrel"), "not a folder");
    auto bundle = TestBundle::load();
    // The failed save must not surface as an exception: the caller goes on with the value in
    // memory, and the log alone tells of the failure.
    bundle->add(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_EQ(bundle->get(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Unable to save ") + userFile() + QStringLiteral("  ")));
}

// A disk that takes only part of the new settings (here a file-size limit)
// keeps the old file whole and logs why.
TEST(AbstractResourcesTest, SaveOntoAFullDiskKeepsTheOldSettings)
{
    auto bundle = TestBundle::load();
    // Makes the old file large, so a save that emptied or cut it short would show up clearly.
    bundle->add(QStringLiteral("first"), QString(20000, u'a'));
    const QByteArray old = kvtest::readFile(userFile());
    ASSERT_GT(old.size(), 20000);
    // Ensures that the error found below comes from the second save.
    kvtest::LogCapture::clear();
    {
        // The second entry needs over 200 more bytes, but only 100 are allowed, so writing fails
        // near the end of the new content and not at its start. The limit applies to this block
        // alone.
        const kvtest::FileSizeLimit limit(old.size() + 100);
        bundle->add(QStringLiteral("second"), QString(200, u'b'));
    }
    // Compared inside EXPECT_TRUE, so a failure does not print two texts of 20,000 characters.
    EXPECT_TRUE(kvtest::readFile(userFile()) == old);
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("Unable to save ") + userFile()
                                                 + QStringLiteral("  File too large")));
}

TEST(AbstractResourcesTest, MalformedOverrideKeepsItsOtherEntries)
{
    kvtest::writeFile(userFile(), "bad=\\u12\ngood=1\n");
    auto bundle = TestBundle::load();
    EXPECT_EQ(bundle->get(QStringLiteral("good")), QStringLiteral("1"));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("Malformed")));
    bundle->add(QStringLiteral("new"), QStringLiteral("2"));
    const auto entries = kv::PropertiesFile::parse(kvtest::readFile(userFile())).entries;
    EXPECT_EQ(entries.value(QStringLiteral("good")), QStringLiteral("1"));
    // The damaged entry must survive the next save under its key; what value it then has is left
    // open.
    EXPECT_TRUE(entries.contains(QStringLiteral("bad")));
}

namespace {

// One text with what getInt() and getLong() make of it. A rejected text and a missing key both
// give 0, which cannot be told from a stored 0.
struct IntCase {
    const char* text;  // nullptr: key absent
    int asInt;
    qint64 asLong;
};

// getInt() also takes hex after 0x or 0X, even with the sign behind the prefix, while getLong()
// takes decimal alone: "0xFF" gives 255 and 0. Blanks and a plus sign are refused. A value out of
// range gives 0 and is not wrapped: 2147483648 is one too many for getInt() but fine for
// getLong(), and 0xFFFFFFFF does not become -1.
const IntCase kIntCases[] = {
    {"255", 255, 255},
    {"0xFF", 255, 0},
    {"0XfF", 255, 0},
    {"-5", -5, -5},
    {"0x-5", -5, 0},
    {"0x10", 16, 0},
    {"0x", 0, 0},
    {"x1", 0, 0},
    {" 12", 0, 0},
    {"12 ", 0, 0},
    {"+12", 0, 0},
    {"2147483647", 2147483647, 2147483647LL},
    {"-2147483648", -2147483647 - 1, -2147483648LL},
    {"2147483648", 0, 2147483648LL},
    {"0xFFFFFFFF", 0, 0},
    {"9223372036854775807", 0, 9223372036854775807LL},
    {"9223372036854775808", 0, 0},
    {"", 0, 0},
    {"abc", 0, 0},
    {nullptr, 0, 0},
};

}  // namespace

TEST(AbstractResourcesTest, NumberGettersAcceptOnlyTheirForms)
{
    auto bundle = TestBundle::load();
    for (const IntCase& c : kIntCases) {
        SCOPED_TRACE(c.text ? c.text : "(absent)");
        const QString key = QStringLiteral("number");
        if (c.text)
            bundle->add(key, QString::fromUtf8(c.text), false);
        else
            ASSERT_FALSE(bundle->containsKey(QStringLiteral("absentNumber")));
        // All other cases overwrite one key, so the absent case needs a name that is never added.
        const QString k = c.text ? key : QStringLiteral("absentNumber");
        EXPECT_EQ(bundle->getInt(k), c.asInt);
        EXPECT_EQ(bundle->getLong(k), c.asLong);
    }
}

TEST(AbstractResourcesTest, BooleanGetter)
{
    auto bundle = TestBundle::load();
    // Case does not matter, but the word must match exactly: a trailing blank already makes it
    // false, and so do "yes" and "1".
    const struct {
        const char* text;
        bool expected;
    } cases[] = {{"TRUE", true}, {"True", true}, {"true", true}, {"yes", false}, {"1", false}, {"", false}, {"true ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bundle->add(QStringLiteral("flag"), QString::fromUtf8(c.text), false);
        EXPECT_EQ(bundle->getBoolean(QStringLiteral("flag")), c.expected);
    }
    EXPECT_FALSE(bundle->getBoolean(QStringLiteral("absentFlag")));
}

TEST(AbstractResourcesTest, ColorsReadBackWhatRgbToHexWrites)
{
    auto bundle = TestBundle::load();
    // Two digits are red, two are green and the rest is blue. "0F91066" therefore ends in 066,
    // which is 102, while "0F91100" ends in 100, which is 256 and too large. "F910" leaves nothing
    // for blue, and "-10000" starts with a negative red.
    const struct {
        const char* text;
        bool valid;
        int r, g, b;
    } cases[] = {
        {"0F9106", true, 15, 145, 6},   {"0f9106", true, 15, 145, 6}, {"0F91066", true, 15, 145, 102},
        {"F910", false, 0, 0, 0},       {"GG0000", false, 0, 0, 0},   {"0F91100", false, 0, 0, 0},
        {"-10000", false, 0, 0, 0},     {"00000", true, 0, 0, 0},     {"ffffff", true, 255, 255, 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        bundle->add(QStringLiteral("color"), QString::fromUtf8(c.text), false);
        const auto color = bundle->getColor(QStringLiteral("color"));
        // Stops the test on a mismatch, because the next check dereferences the optional.
        ASSERT_EQ(color.has_value(), c.valid);
        if (c.valid) {
            EXPECT_EQ(*color, (kv::Color{c.r, c.g, c.b}));
        }
    }
    EXPECT_FALSE(bundle->getColor(QStringLiteral("absentColor")).has_value());

    EXPECT_EQ(bundle->rgbToHex(0x000000FF), QStringLiteral("0000ff"));
    // The top byte is dropped, and short values are padded with zeros to six digits.
    EXPECT_EQ(bundle->rgbToHex(int(0xFF123456)), QStringLiteral("123456"));
    EXPECT_EQ(bundle->rgbToHex(0x0F9106), QStringLiteral("0f9106"));
    EXPECT_EQ(bundle->rgbToHex(0), QStringLiteral("000000"));
    // These values have a zero top byte; any other would be lost in the text and could not come
    // back.
    for (int value : {0, 0x0F9106, 0xABCDEF, 0x7F0001}) {
        bundle->add(QStringLiteral("color"), bundle->rgbToHex(value), false);
        EXPECT_EQ(bundle->getColor(QStringLiteral("color"))->rgb(), std::uint32_t(value));
    }
}

TEST(AbstractResourcesTest, FormattedStrings)
{
    // Fixes the grouping and decimal marks that the expected numbers below rely on.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    auto bundle = TestBundle::load();
    // A placeholder without an argument stays as written, and so do braces that hold no plain
    // number. Quotes protect what they enclose and a doubled quote gives one: "'{0}' is {0}" with
    // v becomes "{0} is v".
    const struct {
        const char* pattern;
        QVariantList args;
        const char* expected;
    } cases[] = {
        {"{0} and {1}", {QStringLiteral("a")}, "a and {1}"},
        {"{1}{0}{1}", {QStringLiteral("x"), QStringLiteral("y")}, "yxy"},
        {"n={0}", {12345678}, "n=12,345,678"},
        {"n={0}", {qint64(-1234)}, "n=-1,234"},
        {"d={0}", {1234.5}, "d=1,234.5"},
        {"null={0}", {QVariant()}, "null=null"},
        {"'{0}' is {0}", {QStringLiteral("v")}, "{0} is v"},
        {"it''s {0}", {QStringLiteral("v")}, "it's v"},
        {"'it''s' {0}", {QStringLiteral("v")}, "it's v"},
        {"{x} { 0} {", {QStringLiteral("v")}, "{x} { 0} {"},
        {"line<br>{0}", {true}, "line<br>true"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        bundle->add(QStringLiteral("pattern"), QString::fromUtf8(c.pattern), false);
        EXPECT_EQ(bundle->getFormattedString(QStringLiteral("pattern"), c.args), QString::fromUtf8(c.expected));
    }
    bundle->add(QStringLiteral("pattern"), QStringLiteral("one {0}"), false);
    // A single value works like a list of one.
    EXPECT_EQ(bundle->getFormattedString(QStringLiteral("pattern"), QVariant(7)), QStringLiteral("one 7"));
    // A key the bundle lacks shows as the key itself instead of failing the caller.
    EXPECT_EQ(bundle->getFormattedString(QStringLiteral("noSuchKey"), QVariantList{1}), QStringLiteral("noSuchKey"));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("No text for key noSuchKey")));
    // A null key gives an empty string that is not null.
    const QString nullKey = bundle->getFormattedString(QString(), QVariantList{1});
    EXPECT_TRUE(nullKey.isEmpty());
    EXPECT_FALSE(nullKey.isNull());
}

TEST(AbstractResourcesTest, FormattedNumbersFollowTheDefaultLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto bundle = TestBundle::load();
    bundle->add(QStringLiteral("pattern"), QStringLiteral("{0}"), false);
    // Same number rule as above, with the dots of the German locale.
    EXPECT_EQ(bundle->getFormattedString(QStringLiteral("pattern"), QVariant(1234567)), QStringLiteral("1.234.567"));
}
