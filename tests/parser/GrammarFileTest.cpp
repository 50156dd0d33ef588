/*
 * Loads small fixture grammars by resource name and checks what ends up in the argument list and
 * in the key-to-text map. The first test needs no resource and matches typed words against one
 * hand-built argument. The others construct a list or map and then read it back through its
 * accessors. A load that fails does not throw, so those tests look at two effects instead: the
 * entries that were kept, and an ERROR entry in the log capture that carries the resource name.
 */
#include "parser/ArgumentList.h"
#include "parser/ParserConstants.h"
#include "parser/ParserMap.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>

namespace {

// The loaders put the full resource name in their error text, so this prefix is used both to open
// a fixture and to build the expected log message.
const QString kReader = QStringLiteral("/parser/fixture/reader/");

// Reduces a list to its keys in reading order, so one comparison checks content, order and count
// together.
QStringList keysOf(const kv::ArgumentList& list)
{
    QStringList keys;
    for (const kv::Argument& argument : list)
        keys.append(argument.getKey());
    return keys;
}

TEST(ArgumentTest, MatchesOnlyListedSpellingsAtListedPositions)
{
    // Three spellings are accepted, and only at position 1. A prefix is not enough: "s" begins
    // "show" but is not listed, so the table expects it to be refused, just as it refuses "sh" at
    // position 2.
    const kv::Argument show(QStringLiteral("show"), {QStringLiteral("show"), QStringLiteral("sho"), QStringLiteral("sh")},
                            {1});
    struct Case {
        const char* word;
        int level;
        bool accepted;
    } cases[] = {
        {"SH", 1, true}, {"Sho", 1, true}, {"show", 1, true}, {"s", 1, false},
        {"shw", 1, false}, {"sh", 2, false}, {"", 1, false}, {"showx", 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(show.match(QString::fromLatin1(c.word), c.level), c.accepted);
    }
    // The table already covers the empty word; this covers the null string, which Qt keeps as a
    // distinct state.
    EXPECT_FALSE(show.match(QString(), 1));

    // The result counts agreeing leading characters: "shw" and "show" share "sh", so 2. A position
    // outside the levels gives 0 even though the letters agree. The parser tests expect the same
    // number as the error column of "shw ver".
    EXPECT_EQ(show.partialMatch(QStringLiteral("shw"), 1), 2);
    EXPECT_EQ(show.partialMatch(QStringLiteral("xyz"), 1), 0);
    EXPECT_EQ(show.partialMatch(QStringLiteral("shw"), 2), 0);
    EXPECT_EQ(show.partialMatch(QStringLiteral("SHow"), 1), 0) << "partial agreement is case-sensitive";
    EXPECT_EQ(show.toString(), QStringLiteral("Argument [ key=show, args=show,sho,sh, levels=1 ]"));
}

TEST(ArgumentListTest, ReadsFieldsSkipsCommentsAndBlankLines)
{
    const kv::ArgumentList list(kReader + QStringLiteral("RulesArgList.txt"));
    EXPECT_EQ(keysOf(list), (QStringList{QStringLiteral("show"), QStringLiteral("terminal"), QStringLiteral("extra"),
                                         QStringLiteral("double"), QStringLiteral("e?")}));
    const kv::Argument& terminal = list.get(1);
    // Spellings keep their blanks, so "termin " never matches a typed word.
    EXPECT_TRUE(terminal.spellings().contains(QStringLiteral("termin ")));
    EXPECT_FALSE(terminal.match(QStringLiteral("termin"), 1));
    EXPECT_TRUE(terminal.match(QStringLiteral("TERMINA"), 2)) << "a level with a blank before it reads";
    EXPECT_FALSE(terminal.match(QStringLiteral(" ter"), 1)) << "the first character must be the key's";
    EXPECT_EQ(terminal.levels(), (QList<int>{1, 2}));
    EXPECT_EQ(list.get(2).levels(), (QList<int>{2})) << "a third field is ignored";
    EXPECT_EQ(list.get(3).levels(), (QList<int>{3})) << "runs of ':' count as one";
    EXPECT_TRUE(list.get(4).match(QStringLiteral("e?"), 1));
    EXPECT_TRUE(list.toString().startsWith(QStringLiteral("ArgumentList = [ size=5 Argument [ key=show")));
}

TEST(ArgumentListTest, AcceptsEveryLineEnd)
{
    // A line end that was not recognised would join a record to the next one, and a key would then
    // be absent from this list.
    const kv::ArgumentList list(kReader + QStringLiteral("LineEndsArgList.txt"));
    EXPECT_EQ(keysOf(list), (QStringList{QStringLiteral("show"), QStringLiteral("exit"), QStringLiteral("enable")}));
}

TEST(ArgumentListTest, MalformedLineEndsTheReadingAndIsLogged)
{
    // The keys are those read before the bad line: reading stops there, but earlier records stay.
    // A resource that does not exist gives an empty list.
    struct Case {
        const char* file;
        QStringList keys;
    } cases[] = {
        {"StopArgList.txt", {QStringLiteral("show")}},
        {"BadLevelArgList.txt", {QStringLiteral("show")}},
        {"SemicolonArgList.txt", {}},
        {"NoSuchArgList.txt", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString name = kReader + QString::fromLatin1(c.file);
        const kv::ArgumentList list(name);
        EXPECT_EQ(keysOf(list), c.keys);
        // The name differs in each case, so an entry logged for an earlier file cannot satisfy
        // this check. The text ends at the dash, which leaves the reported cause open.
        EXPECT_TRUE(kvtest::LogCapture::contains("ERROR", QStringLiteral("Problem loading the ArgumentList for resource ")
                                                              + name + QStringLiteral(" - ")));
    }
}

TEST(ParserMapTest, StoresHelpAndClassEntriesByTheBlockRules)
{
    // Each stored help line ends with this separator, so the expected texts are built from it
    // instead of a literal newline.
    const QString& ls = kv::ParserConstants::LS();
    const kv::ParserMap map(kReader + QStringLiteral("RulesMap.txt"));
    // Blank lines and comments inside a block are skipped; a "!" after a blank is help text.
    EXPECT_EQ(map.get(QStringLiteral("?")), QStringLiteral("  disable  Turn off privileged commands") + ls
                                                + QStringLiteral("\t\t   router") + ls
                                                + QStringLiteral(" ! not a comment inside a block") + ls);
    // One map serves two lookups: the plain key gives help text, and the same key behind "CMD"
    // gives the class name.
    EXPECT_EQ(map.get(QStringLiteral("CMDdisable")), QStringLiteral("kv.commands.DisableCommand"));
    ASSERT_TRUE(map.containsKey(QStringLiteral("disable")));
    EXPECT_TRUE(map.get(QStringLiteral("disable")).isEmpty());
    // A null QString also counts as empty, so this check is what tells a key stored with empty
    // help from a null result.
    EXPECT_FALSE(map.get(QStringLiteral("disable")).isNull());
    // Two keys on one line share the help; only the "$" item gets a class entry.
    EXPECT_EQ(map.get(QStringLiteral("CMDa")), QStringLiteral("kv.commands.ACommand"));
    EXPECT_EQ(map.get(QStringLiteral("a")), QStringLiteral("first help of a and b") + ls);
    EXPECT_EQ(map.get(QStringLiteral("b")), QStringLiteral("first help of a and b") + ls);
    EXPECT_FALSE(map.containsKey(QStringLiteral("CMDb")));
    // A "$" at the start is part of the key.
    EXPECT_TRUE(map.containsKey(QStringLiteral("$odd")));
    EXPECT_FALSE(map.containsKey(QStringLiteral("CMD")));
    // The whole value must be this one line; help kept from an earlier block of the same key would
    // make it longer.
    EXPECT_EQ(map.get(QStringLiteral("twice")), QStringLiteral("new help") + ls);
    // Help keys are trimmed, class keys are not; class names are trimmed.
    EXPECT_TRUE(map.containsKey(QStringLiteral("no:cdp")));
    EXPECT_EQ(map.get(QStringLiteral("CMDno:cdp\t")), QStringLiteral("kv.commands.NoCdpCommand"));
    EXPECT_FALSE(map.containsKey(QStringLiteral("CMDno:cdp")));
    // Nothing after the end line is stored.
    // The end line opens a block of its own ("F"), stored only because a key line follows it.
    EXPECT_FALSE(map.containsKey(QStringLiteral("after:eof")));
    EXPECT_TRUE(map.containsKey(QStringLiteral("F")));
    EXPECT_FALSE(map.containsKey(QStringLiteral("CMDmissing")));
}

TEST(ParserMapTest, WithoutEndLineTheLastBlockKeepsOnlyItsClassEntry)
{
    const kv::ParserMap map(kReader + QStringLiteral("NoEofMap.txt"));
    EXPECT_TRUE(map.containsKey(QStringLiteral("first")));
    // The class entry is stored as soon as the key line is read, while the help waits until its
    // block is closed. With no end line, the final block therefore leaves "CMDlast" but no "last".
    EXPECT_EQ(map.get(QStringLiteral("CMDlast")), QStringLiteral("kv.commands.LastCommand"));
    EXPECT_FALSE(map.containsKey(QStringLiteral("last")));
}

TEST(ParserMapTest, FailuresLeaveWhatWasStoredAndAreLogged)
{
    // One file exists but breaks the block rules at its start, the other does not exist; both must
    // leave an empty map and a log entry.
    for (const char* file : {"HelpFirstMap.txt", "NoSuchMap.txt"}) {
        SCOPED_TRACE(file);
        const QString name = kReader + QString::fromLatin1(file);
        const kv::ParserMap map(name);
        EXPECT_EQ(map.size(), 0);
        EXPECT_TRUE(kvtest::LogCapture::contains("ERROR", QStringLiteral("Problem loading the ParserMap for resource ")
                                                              + name + QStringLiteral(" - ")));
    }
    // Grammar names are resource paths only, never files on disk.
    const kv::ParserMap outside(QStringLiteral("../../etc/passwd"));
    EXPECT_EQ(outside.size(), 0);
}

}  // namespace
