/*
 * Checks the value validators that PlexavianParser offers to its commands, called directly on a
 * parser with empty grammar. Addresses, MAC addresses, network titles and times go through one
 * table that pairs each validity check with its error-position method. Months, digits, number
 * conversion, bounds, line lengths and dates are checked one by one. Error positions are
 * zero-based offsets into the text, and several of them equal its length when the input simply
 * ends too early.
 */
#include "parser/PlexavianParser.h"
#include "parser/ParserException.h"

#include <gtest/gtest.h>

namespace {

// A parser without grammar: the value checks need none.
struct Checks : kv::PlexavianParser {
    // Empty arguments, map and list are enough because the tests never hand this parser a command
    // line.
    Checks() : PlexavianParser(kv::ArgumentList(), kv::ParserMap(), {}) {}
    // With no grammar there is no special key to resolve, so the handler can only refuse.
    QString handleSpecialKey(const QString&, const QStringList&) override { throw kv::UnrecognizedCommandException(); }
};

TEST(ValidatorTest, PatternValidatorsAndTheirErrorPositions)
{
    // Being const, the object accepts const members only, so these checks cannot depend on
    // changing the parser.
    const Checks p;
    enum Kind { Ip, Mac, Net, Time };
    struct Case {
        Kind kind;
        const char* value;
        bool valid;
        int errorIndex;  // checked when not valid and >= 0
    } cases[] = {
        {Ip, "0.0.0.0", true, -1},           {Ip, "255.255.255.255", true, -1},
        {Ip, "010.001.199.000", true, -1},   {Ip, "256.1.1.1", false, 2},
        {Ip, "01.1.1.1", false, -1},         {Ip, "1.2.3", false, 5},
        {Ip, "1.2.3.4.5", false, 7},         {Ip, "1..2.3", false, -1},
        {Ip, " 1.2.3.4", false, 0},          {Ip, "1.2.3.256", false, 8},
        {Ip, "1a.2.3.4", false, 1},          {Ip, "01.2.3.4", false, 7},
        {Mac, "0050.0fA2.bc10", true, -1},   {Mac, "050.0fA2.bc10", false, -1},
        {Mac, "0050.0fA2.bc1g", false, 13},  {Mac, "0050-0fA2-bc10", false, 5},
        {Mac, "0a1b.2c3d.4e5z", false, 13},  {Mac, "0a1b.2c3d.4e5f.1", false, 14},
        {Mac, "0a1b2.2c3d.4e5f", false, 5},  {Mac, "0a1.2c3d.4e5f", false, 13},
        {Net, "49.0001.0000.0000.01", true, -1},
        {Net, "49.0001.0000.0000.01.01", false, 20},
        {Net, "49.0001.0000.0000.0000.01", false, 20},
        {Net, "49.000A.0000.0000.01", false, 6},
        {Time, "00:00:00", true, -1},        {Time, "23:59:59", true, -1},
        {Time, "24:00:00", false, 1},        {Time, "9:05:00", false, 0},
        {Time, "12:60:00", false, 3},        {Time, "12:00", false, 6},
        {Time, "25:00:00", false, 1},        {Time, "12:30:75", false, 6},
        {Time, "12:30", false, 6},           {Time, "12:30:45:10", false, 5},
        {Time, "1x:00:00", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QString v = QString::fromLatin1(c.value);
        bool valid = false;
        int index = 0;
        switch (c.kind) {
        // Both methods run for valid values too, but the position counts only after a failed
        // check.
        case Ip: valid = p.isValidIpAddress(v); index = p.getIpAddressErrorIndex(v); break;
        case Mac: valid = p.isValidMacAddress(v); index = p.getMacAddressErrorIndex(v); break;
        case Net: valid = p.isValidNetworkEntityTitle(v); index = p.getNetworkEntityTitleErrorIndex(v); break;
        case Time: valid = p.isValidTime(v); index = p.getTimeErrorIndex(v); break;
        }
        EXPECT_EQ(valid, c.valid);
        if (!c.valid && c.errorIndex >= 0) {
            EXPECT_EQ(index, c.errorIndex);
        }
    }
}

TEST(ValidatorTest, MonthsDigitsPrefixesAndNumbers)
{
    const Checks p;
    // Three matching letters decide, in either case, and what follows is ignored: "mayday" passes
    // as May and "janx" as January. Two letters are too few.
    for (const char* month : {"Feb", "FEBRUARY", "sept", "mayday", "Jan", "janx"})
        EXPECT_TRUE(p.isValidMonth(QString::fromLatin1(month))) << month;
    for (const char* month : {"fe", "fbr", "13", "ja", "jna"})
        EXPECT_FALSE(p.isValidMonth(QString::fromLatin1(month))) << month;
    EXPECT_FALSE(p.isValidMonth(QString()));
    EXPECT_EQ(p.getMonthErrorIndex(QString()), 0);
    EXPECT_EQ(p.getMonthErrorIndex(QStringLiteral("jaz")), 2);
    EXPECT_EQ(p.getMonthErrorIndex(QStringLiteral("xyz")), 0);
    EXPECT_EQ(p.getMonthErrorIndex(QStringLiteral("xecember")), 6);

    EXPECT_EQ(p.getDigitErrorIndex(QStringLiteral("12a4")), 2);
    // With digits throughout, the result is the text's length, so a caller has to compare it with
    // the length to recognise success. Empty text gives 0 by the same rule.
    EXPECT_EQ(p.getDigitErrorIndex(QStringLiteral("123")), 3);
    EXPECT_EQ(p.getDigitErrorIndex(QString()), 0);
    // Finds the first digit, here right after the six letters of "serial"; -1 means there is none.
    EXPECT_EQ(p.getNumberIndex(QStringLiteral("serial0")), 6);
    EXPECT_EQ(p.getNumberIndex(QStringLiteral("loopback")), -1);
    // The texts first differ at index 4, "l" against "x", and swapping the arguments changes
    // nothing.
    EXPECT_EQ(p.getStringErrorIndex(QStringLiteral("level-1"), QStringLiteral("levex")), 4);
    EXPECT_EQ(p.getStringErrorIndex(QStringLiteral("levex"), QStringLiteral("level-1")), 4);

    struct Number {
        const char* text;
        // -1 marks a failed conversion, so a typed -1 would look the same. A leading minus is
        // accepted, a plus or a blank is not. 2147483648 is one above the int range: convertToInt
        // fails while convertToLong still returns it.
        qint64 asInt;
        qint64 asLong;
    } numbers[] = {
        {"12a", -1, -1}, {"-7", -7, -7}, {"+5", -1, -1}, {"", -1, -1}, {" 5", -1, -1},
        {"2147483647", 2147483647, 2147483647}, {"2147483648", -1, 2147483648LL},
        {"99999999999", -1, 99999999999LL}, {"99999999999999999999", -1, -1},
    };
    for (const Number& n : numbers) {
        SCOPED_TRACE(n.text);
        EXPECT_EQ(p.convertToInt(QString::fromLatin1(n.text)), n.asInt);
        EXPECT_EQ(p.convertToLong(QString::fromLatin1(n.text)), n.asLong);
    }
    // Both bounds are inclusive; the value to test comes last.
    EXPECT_TRUE(p.withinIntBounds(1, 5, 5));
    EXPECT_FALSE(p.withinIntBounds(1, 5, 6));
    EXPECT_TRUE(p.withinLongBounds(0, 4294967295LL, 4294967295LL));

    const QStringList route{QStringLiteral("show"), QStringLiteral("ip"), QStringLiteral("route")};
    // Counts the words before the index, each with one space: "show " is 5 and "ip " is 3, so
    // "route" starts at column 8.
    EXPECT_EQ(p.getCommandLineLength(route, 2), 8);
    EXPECT_EQ(p.getCommandLineLength(route, 0), 0);
    // An invalid QVariant is written as the word "null" and keeps its place among the items.
    EXPECT_EQ(p.convertArrayToString(QVariantList{QStringLiteral("a"), QVariant(), 3}), QStringLiteral("a null 3"));
    EXPECT_EQ(p.convertArrayToString(QStringList()), QString());
}

TEST(ValidatorTest, DatesReadLenientlyFromTheStart)
{
    const Checks p;
    // The day may exceed its month, as 31 February does, and text after a complete match is
    // ignored. Input that does not fit the pattern from its first character fails, as does empty
    // input.
    EXPECT_TRUE(p.isValidDate(QStringLiteral("dd/MM/yyyy"), QStringLiteral("31/02/2005")));
    EXPECT_TRUE(p.isValidDate(QStringLiteral("HH:mm:ss"), QStringLiteral("12:30:00 trailing")));
    EXPECT_FALSE(p.isValidDate(QStringLiteral("dd/MM/yyyy"), QStringLiteral("tomorrow")));
    EXPECT_FALSE(p.isValidDate(QStringLiteral("dd/MM/yyyy"), QString()));
}

}  // namespace
