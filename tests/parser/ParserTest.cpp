/*
 * Runs typed lines through the whole parser with a fixture grammar and checks its three entry
 * points: parseSyntax, which gives a class name, parseHelp, which gives help text, and
 * parseCommandComplete, which rewrites the last word. Failures arrive as exceptions, so run turns
 * each call into a Result that tables can compare with an expected outcome, text and column. Most
 * tests share one parser; those that change its session count build their own.
 */
#include "FixtureParser.h"
#include "network/testkit/TestNetwork.h"

#include "parser/ParserConstants.h"
#include "parser/ParserException.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

namespace {

using kvtest::FixtureParser;

// Text means that the call returned; the other values stand for one exception type each.
enum class Outcome { Text, Invalid, Incomplete, Ambiguous, Unrecognized };

// Gives readable names, so that a mismatch prints the two outcomes as words instead of enum
// numbers.
const char* name(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Text: return "text";
    case Outcome::Invalid: return "InvalidInputException";
    case Outcome::Incomplete: return "IncompleteCommandException";
    case Outcome::Ambiguous: return "AmbiguousCommandException";
    case Outcome::Unrecognized: return "UnrecognizedCommandException";
    }
    return "?";
}

struct Result {
    Outcome outcome = Outcome::Text;
    QString text;
    // Stays -1 unless an InvalidInputException was caught, the one case that records a column.
    int index = -1;
};

// An empty line gives an empty list, not a list with one empty word; the rows with "" rely on
// this.
QStringList words(const char* line)
{
    return QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts);
}

// Turns exceptions into values, so a table can go on after a failing row. The four handled types
// are siblings, so their order does not matter. Anything else passes through and fails the test.
template <typename F>
Result run(F&& call)
{
    Result result;
    try {
        result.text = call();
    } catch (const kv::InvalidInputException& e) {
        result = {Outcome::Invalid, QString(), e.getIndexOfError()};
    } catch (const kv::IncompleteCommandException&) {
        // Setting the outcome is enough, because the assignment to text never took place when the
        // call threw.
        result.outcome = Outcome::Incomplete;
    } catch (const kv::AmbiguousCommandException&) {
        result.outcome = Outcome::Ambiguous;
    } catch (const kv::UnrecognizedCommandException&) {
        result.outcome = Outcome::Unrecognized;
    }
    return result;
}

class ParserTest : public ::testing::Test {
protected:
    // The function-local static is built on first use, so the grammar is loaded once for the tests
    // that share it. Do not change the shared parser's state, since later tests would see it.
    static FixtureParser& parser()
    {
        static FixtureParser instance;
        return instance;
    }
    const QString& ls = kv::ParserConstants::LS();
};

TEST_F(ParserTest, FixtureGrammarLoads)
{
    // A failed load is logged and leaves an empty grammar instead of throwing. This check makes
    // that visible here, before it shows up as odd outcomes in the other tests.
    EXPECT_GT(parser().argumentList().size(), 30);
    EXPECT_TRUE(parser().parserMap().containsKey(QStringLiteral("CMDshow:version")));
}

// Columns come from the agreement with the nearest keyword. "shw" agrees with "show" for two
// letters and gives 2; in "show ipx" the second word starts at 5 and agrees for two, which gives
// 7. "e" fits both enable and exit and is ambiguous. A single unknown word such as "myhost" is
// taken as a host to connect to. A line that normalises to a key without a class entry, such as
// "ip access-group 200 in", is unrecognized.
TEST_F(ParserTest, TypedLinesGiveClassNamesOrTypedErrors)
{
    struct Case {
        const char* line;
        Outcome outcome;
        const char* className;  // for Text
        int index;              // for Invalid
    } cases[] = {
        {"sh ver", Outcome::Text, "kv.commands.ShowVersionCommand", -1},
        {"SHOW VERSION", Outcome::Text, "kv.commands.ShowVersionCommand", -1},
        {"sh ip ro", Outcome::Text, "kv.commands.ShowIpRouteCommand", -1},
        {"shw ver", Outcome::Invalid, nullptr, 2},
        {"show ipx", Outcome::Invalid, nullptr, 7},
        {"s ver", Outcome::Invalid, nullptr, 1},
        {"exit now", Outcome::Invalid, nullptr, 5},
        {"e", Outcome::Ambiguous, nullptr, -1},
        {"terminal", Outcome::Incomplete, nullptr, -1},
        {"", Outcome::Incomplete, nullptr, -1},
        // "r" at position 1 is claimed by router, the earlier line, not by reload.
        {"r", Outcome::Incomplete, nullptr, -1},
        {"re", Outcome::Text, "kv.commands.ReloadCommand", -1},
        {"myhost", Outcome::Text, "kv.commands.TelnetCommand", -1},
        {"ping 10.1.1.1", Outcome::Text, "kv.commands.PingCommand", -1},
        {"ping 10.1.1.1 words after the target", Outcome::Text, "kv.commands.PingCommand", -1},
        {"telnet host2 x", Outcome::Text, "kv.commands.TelnetCommand", -1},
        {"router eigrp 100", Outcome::Text, "kv.commands.RouterEigrpCommand", -1},
        {"no router eigrp 100", Outcome::Text, "kv.commands.NoRouterEigrpCommand", -1},
        {"router eigrp 70000", Outcome::Invalid, nullptr, 13},
        {"router eigrp 1x", Outcome::Invalid, nullptr, 14},
        {"router eigrp 100 5", Outcome::Invalid, nullptr, 17},
        {"router eigrp", Outcome::Incomplete, nullptr, -1},
        {"terminal history size 0", Outcome::Text, "kv.commands.TerminalHistorySizeCommand", -1},
        {"terminal history size 10 20", Outcome::Invalid, nullptr, 25},
        {"interface s0/0.1", Outcome::Text, "kv.commands.SubInterfaceCommand", -1},
        {"interface serial 0/0.1", Outcome::Text, "kv.commands.SubInterfaceCommand", -1},
        {"interface serial0/0.1 point", Outcome::Text, "kv.commands.SubInterfaceCommand", -1},
        {"interface serial 0/0.1 p2p", Outcome::Invalid, nullptr, 24},
        {"interface fastethernet0/0.4294967296", Outcome::Invalid, nullptr, 10},
        {"interface fa0/1.7", Outcome::Invalid, nullptr, 12},
        {"interface loopback0", Outcome::Text, "kv.commands.InterfaceLoopbackCommand", -1},
        {"interface loopback 0", Outcome::Text, "kv.commands.InterfaceLoopbackCommand", -1},
        {"interface loopback 2147483648", Outcome::Invalid, nullptr, 19},
        {"interface vlan5", Outcome::Text, "kv.commands.InterfaceVlanCommand", -1},
        {"interface vlan1006", Outcome::Invalid, nullptr, 14},
        {"interface vlan5x", Outcome::Invalid, nullptr, 15},
        {"interface vlan 5 6", Outcome::Invalid, nullptr, 17},
        {"ip route 10.0.0.0 255.0.0.0 10.1.1.2", Outcome::Text, "kv.commands.IpRouteCommand", -1},
        {"ip route 10.0.0.0 255.0.0.0 lo0", Outcome::Text, "kv.commands.IpRouteCommand", -1},
        {"ip route 10.0.0.0 255.0.0.0 lox0", Outcome::Invalid, nullptr, 30},
        {"ip route 10.0.0.256 255.0.0.0 10.1.1.2", Outcome::Invalid, nullptr, 18},
        {"ip address 10.1.1.1 255.255.255.0 sec", Outcome::Text, "kv.commands.IpAddressCommand", -1},
        {"ip address 10.1.1.1 255.255.255.0 primary", Outcome::Invalid, nullptr, 34},
        {"ip access-group 101 in", Outcome::Text, "kv.commands.IpAccessGroupCommand", -1},
        {"no ip access-group in", Outcome::Text, "kv.commands.NoIpAccessGroupCommand", -1},
        {"ip access-group 10 inx", Outcome::Invalid, nullptr, 21},
        {"ip access-group 200 in", Outcome::Unrecognized, nullptr, -1},
        {"cdp holdtime 9", Outcome::Invalid, nullptr, 13},
        {"cdp holdtime 255", Outcome::Text, "kv.commands.CdpHoldtimeCommand", -1},
        {"description uplink to the core", Outcome::Text, "kv.commands.DescriptionCommand", -1},
        {"vlan 10", Outcome::Text, "kv.commands.VlanCommand", -1},
        {"traceroute 10.0.0.1", Outcome::Text, "kv.commands.TracerouteCommand", -1},
        {"traceroute ip 10.0.0.1", Outcome::Text, "kv.commands.TracerouteCommand", -1},
        {"traceroute i 10.0.0.1", Outcome::Invalid, nullptr, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Result r = run([&] { return parser().parseSyntax(words(c.line)); });
        EXPECT_STREQ(name(r.outcome), name(c.outcome));
        // The class name is null in the rows that expect an error, so it is compared just for
        // lines that should succeed.
        if (c.outcome == Outcome::Text) {
            EXPECT_EQ(r.text, QString::fromLatin1(c.className));
        }
        if (c.outcome == Outcome::Invalid) {
            EXPECT_EQ(r.index, c.index);
        }
    }
}

TEST_F(ParserTest, HelpFramesTheMapTextOrEchoesTheKeyword)
{
    // The expected help is read from the loaded map, so these rows check the separators around the
    // text and not its wording.
    const auto help = [](const char* key) { return parser().parserMap().get(QString::fromLatin1(key)); };
    // A question mark joined to a word lists the keywords that fit it. One match is followed by
    // one separator, several by two ("e?"), and no match gives a lone separator. Without the
    // question mark, an unknown word is an error instead. Values are still checked in help, so
    // "router eigrp 70000?" is invalid.
    struct Case {
        const char* line;
        Outcome outcome;
        QString text;
    } cases[] = {
        {"?", Outcome::Text, ls + help("?") + ls},
        {"e?", Outcome::Text, ls + QStringLiteral("enable  exit") + ls + ls},
        {"sh?", Outcome::Text, ls + QStringLiteral("show") + ls},
        {"show ip rout?", Outcome::Text, ls + QStringLiteral("route") + ls},
        {"zz?", Outcome::Text, ls},
        {"show", Outcome::Text, ls + help("show") + ls},
        {"telnet host2?", Outcome::Text, ls + QStringLiteral("  <cr>") + ls + ls},
        {"telnet host2", Outcome::Text, ls + ls},
        {"disconnect", Outcome::Text, ls + QStringLiteral("  <0-0>  The number of an active network connection") + ls + ls},
        {"router eigrp 100?", Outcome::Text, QStringLiteral("\n  <cr>") + ls},
        {"interface fastethernet0/0.", Outcome::Text,
         QStringLiteral("\n  <0-4294967295>  FastEthernet interface number") + ls + u'\n'},
        {"e", Outcome::Ambiguous, QString()},
        {"xyz", Outcome::Unrecognized, QString()},
        {"show version now", Outcome::Unrecognized, QString()},
        {"terminal history", Outcome::Text, ls + help("terminal:history") + ls},
        {"router eigrp 70000?", Outcome::Invalid, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Result r = run([&] { return parser().parseHelp(words(c.line), nullptr); });
        EXPECT_STREQ(name(r.outcome), name(c.outcome));
        // Checked for errors too: a call that threw leaves the text empty, and the error rows
        // expect exactly that.
        EXPECT_EQ(r.text, c.text);
    }
}

TEST_F(ParserTest, DisconnectHelpListsTheOpenSessions)
{
    // Uses its own parser because the session count is changed, and the shared one must keep its
    // value for the other rows.
    FixtureParser withSessions;
    withSessions.sessions = 2;
    const QString text = withSessions.parseHelp({QStringLiteral("disc")}, nullptr);
    EXPECT_EQ(text, ls + QStringLiteral("<1-2> The number of an active network connection") + ls
                        + QStringLiteral("WORD   The name of an active network connection") + ls
                        + QStringLiteral("<cr>") + ls + ls);
}

TEST_F(ParserTest, DisconnectHelpCountsTheDevicesOwnSessions)
{
    // This local hides the fixture's parser() function, so the calls below go to an instance with
    // its own session setting.
    FixtureParser parser;
    // With -1 the count is taken from the device passed to parseHelp instead of a fixed number.
    parser.sessions = -1;
    kvtest::TestDevice router(kv::NodeModel::Router2600, QStringLiteral("2600 Router"));
    const kv::Address far(QStringLiteral("10.0.0.2"));
    // Three sessions are added, which is where the 3 in the expected "<1-3>" comes from.
    for (int i = 0; i < 3; ++i)
        router.getTelnetSessions().add(std::make_shared<kv::TelnetSession>(i + 1, far, QString(), nullptr, 1));
    EXPECT_TRUE(parser.parseHelp({QStringLiteral("disc")}, &router).startsWith(ls + QStringLiteral("<1-3> ")));
    // Without a device there is nothing to count, and the help falls back to the text for no
    // sessions.
    EXPECT_EQ(parser.parseHelp({QStringLiteral("disc")}, nullptr),
              ls + QStringLiteral("  <0-0>  The number of an active network connection") + ls + ls);
}

TEST_F(ParserTest, CompletionReplacesOnlyTheLastWord)
{
    // Earlier words stay as typed: "sh ver" becomes "sh version " and not "show version ". A word
    // that fits several keywords, such as "e", is reported here as unrecognized, whereas
    // parseSyntax calls it ambiguous.
    struct Case {
        const char* line;
        Outcome outcome;
        const char* text;
    } cases[] = {
        {"sh", Outcome::Text, "show "},
        {"sh ver", Outcome::Text, "sh version "},
        {"sh ip ro", Outcome::Text, "sh ip route "},
        {"e", Outcome::Unrecognized, nullptr},
        {"ping 10.1.1.1", Outcome::Unrecognized, nullptr},
        {"", Outcome::Unrecognized, nullptr},
        {"xyz", Outcome::Unrecognized, nullptr},
        {"sh ver extra", Outcome::Unrecognized, nullptr},
        {"reload", Outcome::Text, "reload "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The call changes the list it is given, so each row works on its own copy and keeps a
        // second one for comparison.
        QStringList typed = words(c.line);
        const QStringList before = typed;
        const Result r = run([&] { return parser().parseCommandComplete(typed); });
        EXPECT_STREQ(name(r.outcome), name(c.outcome));
        if (c.outcome == Outcome::Text) {
            EXPECT_EQ(r.text, QString::fromLatin1(c.text));
            // The list and the returned text must agree: the text is the changed words joined by
            // blanks, plus one blank so that typing can go on.
            EXPECT_EQ(typed.join(u' ') + u' ', r.text);
        } else {
            EXPECT_EQ(typed, before) << "a failed completion leaves the words alone";
        }
    }
}

TEST_F(ParserTest, GrammarThatFailedToLoadRejectsTheFirstWordAtColumnZero)
{
    // Both resource names lead nowhere, yet construction must succeed and leave an empty grammar.
    struct Empty : kv::PlexavianParser {
        Empty() : PlexavianParser(QStringLiteral("/parser/none/ArgList.txt"), QStringLiteral("/parser/none/Map.txt"), {}) {}
        QString handleSpecialKey(const QString&, const QStringList&) override { throw kv::UnrecognizedCommandException(); }
    } empty;
    const Result r = run([&] { return empty.parseSyntax({QStringLiteral("show")}); });
    EXPECT_EQ(r.outcome, Outcome::Invalid);
    // With no keywords to agree with, no leading characters match, so the error stands at the very
    // start. The fixture grammar would read a single unknown word as a host name instead.
    EXPECT_EQ(r.index, 0);
}

TEST_F(ParserTest, VeryLongLinesGetTypedErrorsQuickly)
{
    // One huge word tests the cost per character, while the lists of a thousand words built below
    // test the cost per word.
    const QString longWord(10000, u'x');
    QStringList thousandShows;
    QStringList longDescription{QStringLiteral("description")};
    for (int i = 0; i < 1000; ++i) {
        thousandShows.append(QStringLiteral("show"));
        longDescription.append(QStringLiteral("word%1").arg(i));
    }
    // Started after the inputs are built, so that mainly parsing is measured.
    QElapsedTimer elapsed;
    elapsed.start();
    // Repeating the round makes a slow scan add up to far more than the noise of a single run.
    for (int round = 0; round < 20; ++round) {
        Result r = run([&] { return parser().parseSyntax({QStringLiteral("show"), longWord}); });
        EXPECT_EQ(r.outcome, Outcome::Invalid);
        // The long word starts at column 5, after "show" and a blank, and its first x agrees with
        // no keyword.
        EXPECT_EQ(r.index, 5);
        r = run([&] { return parser().parseSyntax({longWord}); });
        EXPECT_EQ(r.outcome, Outcome::Text) << "one unknown word is a host name";
        r = run([&] { return parser().parseSyntax({QStringLiteral("interface"), longWord}); });
        EXPECT_EQ(r.outcome, Outcome::Invalid);
        r = run([&] { return parser().parseSyntax(thousandShows); });
        EXPECT_EQ(r.outcome, Outcome::Invalid);
        EXPECT_EQ(r.index, 6) << "the s agrees with serial at position 2";
        r = run([&] { return parser().parseSyntax(longDescription); });
        EXPECT_EQ(r.text, QStringLiteral("kv.commands.DescriptionCommand"));
        r = run([&] { return parser().parseHelp(thousandShows, nullptr); });
        EXPECT_EQ(r.outcome, Outcome::Unrecognized);
        // Completion may change its argument, so it gets a copy and the long line stays intact for
        // the next round.
        QStringList copy = thousandShows;
        r = run([&] { return parser().parseCommandComplete(copy); });
        EXPECT_EQ(r.outcome, Outcome::Unrecognized);
    }
    // Generous: the work is linear and takes milliseconds; a quadratic or
    // worse scan of these lines would take far longer.
    EXPECT_LT(elapsed.elapsed(), 5000);
}

}  // namespace
