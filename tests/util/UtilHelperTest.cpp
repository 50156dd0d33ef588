/*
 * Pins the exact results of small text helpers: times, padding, word lists and diagnostic dumps.
 * The functions are static and independent of each other, so the tests need no shared set-up. Much
 * of the value lies in the edges, where similar helpers differ: some return null, some an empty
 * string and some throw. The QObject classes near the end exist to give the property dump
 * something to read.
 */
#include "util/UtilHelper.h"

#include <QLocale>
#include <QObject>

#include <gtest/gtest.h>

#include <stdexcept>

using kv::UtilHelper;

TEST(UtilHelperTest, ElapsedTime)
{
    // Hours wrap at 24: 86400000 ms is a full day and shows as zero, and 25 h 1 min 1 s shows as
    // 01:01:01. Part seconds are dropped, and a negative time counts as zero.
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {
        {0, "00:00:00"},           {999, "00:00:00"},        {3723000, "01:02:03"},
        {86399999, "23:59:59"},    {86400000, "00:00:00"},   {(25 * 3600 + 61) * 1000LL, "01:01:01"},
        {-5000, "00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(UtilHelper::formatElapsedTime(c.ms), QString::fromLatin1(c.text));
    }
}

TEST(UtilHelperTest, DelayMarkers)
{
    // One marker stands for each full 250 ms: 1000 / 250 = 4, while 999 gives 3 and 249 none.
    EXPECT_EQ(UtilHelper::getDelay(1000), QStringLiteral("$D$$D$$D$$D$"));
    EXPECT_EQ(UtilHelper::getDelay(999), QStringLiteral("$D$$D$$D$"));
    EXPECT_EQ(UtilHelper::getDelay(250), QStringLiteral("$D$"));
    for (int ms : {249, 0, -1000})
        EXPECT_TRUE(UtilHelper::getDelay(ms).isEmpty()) << ms;
}

TEST(UtilHelperTest, Padding)
{
    EXPECT_EQ(UtilHelper::pad(QStringLiteral("abc"), 5), QStringLiteral("abc  "));
    EXPECT_EQ(UtilHelper::pad(QStringLiteral("abc"), 2), QStringLiteral("abc"));
    // A text longer than the width is where the two differ: pad returns it unchanged, pad2 returns
    // null. A text of exactly the width is fine for both.
    EXPECT_TRUE(UtilHelper::pad2(QStringLiteral("abc"), 2).isNull());
    EXPECT_EQ(UtilHelper::pad2(QStringLiteral("abc"), 3), QStringLiteral("abc"));
    EXPECT_EQ(UtilHelper::pad2(QStringLiteral("10.0.0.1"), 16), QStringLiteral("10.0.0.1        "));
}

TEST(UtilHelperTest, AssembleAndTokenize)
{
    const QStringList words{"ip", "ospf", "authentication-key", "my", "key"};
    // Joins the words from the given index on with nothing between them, so "my" and "key" become
    // "mykey". Blanks around a word are dropped.
    EXPECT_EQ(UtilHelper::assemble(words, 3), QStringLiteral("mykey"));
    EXPECT_EQ(UtilHelper::assemble(words, 0), QStringLiteral("ipospfauthentication-keymykey"));
    EXPECT_EQ(UtilHelper::assemble(QStringList{"   "}, 0), QString());
    EXPECT_EQ(UtilHelper::assemble(QStringList{" a", "b\t"}, 0), QStringLiteral("ab"));
    // An index equal to the number of words is allowed and gives an empty text; a negative one
    // throws.
    EXPECT_TRUE(UtilHelper::assemble(words, 5).isEmpty());
    EXPECT_THROW(UtilHelper::assemble(words, -1), std::out_of_range);

    EXPECT_EQ(UtilHelper::tokenizeStringIntoArray(QStringLiteral("  show\tip\n")), (QStringList{"show", "ip"}));
    // Runs of white space, line ends and form feeds included, count as one separator, so no empty
    // words appear.
    EXPECT_EQ(UtilHelper::tokenizeStringIntoArray(QStringLiteral("a\r\n\fb  c")), (QStringList{"a", "b", "c"}));
    EXPECT_TRUE(UtilHelper::tokenizeStringIntoArray(QStringLiteral(" \t\n")).isEmpty());
    QStringList list = UtilHelper::tokenizeStringIntoArrayList(QStringLiteral("x y"));
    list.append(QStringLiteral("z"));
    EXPECT_EQ(list.size(), 3);
}

TEST(UtilHelperTest, WordHelpers)
{
    const QStringList words{"SHOW", "Ip"};
    EXPECT_EQ(UtilHelper::toLowerCase(words), (QStringList{"show", "ip"}));
    // The caller's list must stay as it was; the lower-case words come back in a new list.
    EXPECT_EQ(words.first(), QStringLiteral("SHOW"));
    EXPECT_EQ(UtilHelper::capitalizeString(QStringLiteral("router")), QStringLiteral("Router"));
    EXPECT_EQ(UtilHelper::capitalizeString(QString()), QString());
    EXPECT_EQ(UtilHelper::removeLastCharFromString(QStringLiteral("abc")), QStringLiteral("ab"));
    EXPECT_EQ(UtilHelper::removeLastCharFromString(QString()), QString());

    // An invalid QVariant becomes a null string and keeps its place in the list. A number is
    // refused with an exception instead of being turned into text.
    const QStringList converted = UtilHelper::convertObjectArrayToStringArray({QStringLiteral("a"), QVariant()});
    ASSERT_EQ(converted.size(), 2);
    EXPECT_EQ(converted[0], QStringLiteral("a"));
    EXPECT_TRUE(converted[1].isNull());
    EXPECT_THROW(UtilHelper::convertObjectArrayToStringArray({1}), std::invalid_argument);

    const QStringList messages{"Interface shut down.\n", "No connection.\n"};
    EXPECT_TRUE(UtilHelper::foundSleuthixMessage(QStringLiteral("No connection.\n"), messages));
    // The message must match in letter case too.
    EXPECT_FALSE(UtilHelper::foundSleuthixMessage(QStringLiteral("no connection.\n"), messages));
    EXPECT_FALSE(UtilHelper::foundSleuthixMessage(QStringLiteral("x"), {}));
}

namespace {

// Has a property that the dump of a derived object must leave out. As these classes use Q_OBJECT
// inside a .cpp file, the moc output has to be included at the end of it.
class Base : public QObject {
    Q_OBJECT
    Q_PROPERTY(int inherited READ inherited CONSTANT)
public:
    int inherited() const { return 1; }
};

class Sample : public Base {
    Q_OBJECT
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(int count READ count CONSTANT)
    Q_PROPERTY(QString missing READ missing CONSTANT)
public:
    QString name() const { return QStringLiteral("r1"); }
    int count() const { return 3; }
    // A null string, which the dump writes as the word null.
    QString missing() const { return QString(); }
};

// Declares no property of its own; objectName, which it has from QObject, must not appear in the
// dump.
class Empty : public QObject {
    Q_OBJECT
};

}  // namespace

TEST(UtilHelperTest, DiagnosticTexts)
{
    Sample sample;
    // Lists the properties in the order they are declared in Sample, each followed by a comma, the
    // last one too. Base's "inherited" is absent.
    EXPECT_EQ(UtilHelper::makeParamStringUsingReflection(&sample), QStringLiteral("name=r1,count=3,missing=null,"));
    Empty empty;
    EXPECT_EQ(UtilHelper::makeParamStringUsingReflection(&empty), QString());

    // Elements are numbered from 0, a null one is printed as null, and a blank line ends the text
    // even when the collection is empty.
    EXPECT_EQ(UtilHelper::printCollectionNicer({QStringLiteral("a"), QVariant(), 7}),
              QStringLiteral("Collection Contents:\n0:a\n1:null\n2:7\n\n"));
    EXPECT_EQ(UtilHelper::printCollectionNicer({}), QStringLiteral("Collection Contents:\n\n"));

    EXPECT_EQ(UtilHelper::arrayAsString({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("Array=[a,b,]"));
    EXPECT_EQ(UtilHelper::arrayAsString({}), QStringLiteral("Array=[]"));
    // Unlike the collection dump above, this one throws on a null element.
    EXPECT_THROW(UtilHelper::arrayAsString({QVariant()}), std::invalid_argument);
}

#include "UtilHelperTest.moc"
