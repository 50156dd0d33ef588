/*
 * Checks what the router modes answer to "?" and Tab, first through live parsers and then against
 * the stored command lists. The first two tests choose an edition, build parsers and compare the
 * strings that `help` and `complete` return, error strings included. The last test needs no
 * parser: it registers the grammar resources, loads one map per edition and mode, and takes the
 * "?" entry apart with `rowsOf` to check length, layout, order and wording. Tables drive the
 * loops, so a further mode or list is covered by adding a row.
 */
#include "parser/testkit/GrammarFiles.h"
#include "GrammarTestSupport.h"

#include "parser/ParserConstants.h"
#include "parser/ParserMap.h"
#include "parser/router/Router2600ConfigParser.h"
#include "parser/router/RouterExecParsers.h"
#include "parser/router/RouterInterfaceParsers.h"
#include "parser/router/RouterModeParser.h"
#include "parser/router/RouterRoutingParsers.h"
#include "parser/router/RouterSubModeParsers.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <memory>

using namespace kvtest;

namespace {

using Make = std::function<std::unique_ptr<kv::Parser>()>;

// Turns a parser type into a factory, so that one table can hold modes of different classes while
// construction waits until the loop reaches the row.
template <typename P>
Make make()
{
    return [] { return std::make_unique<P>(); };
}

struct ModeHelp {
    const char* mode;
    Make parser;
    const char* heading;  // first line of the mode's "?" list
    const char* line;     // typed before "?"
    const char* shows;    // text the help holds
    const char* tab;      // typed before Tab
    const char* completed;
};

}  // namespace

TEST(RouterHelp, EveryModeAnswersQuestionMarkAndTab)
{
    useEdition("altum");
    // Each Tab text is an abbreviation that fits one command, and the completed text must end in a
    // space: "shut" becomes "shutdown ". The rom monitor list opens with a command row instead of
    // a title, so its heading is "  alias" with the two leading spaces of a row.
    const ModeHelp modes[] = {
        {"rom monitor", make<kv::Router2600RomMonitorParser>(), "  alias", "confreg", "", "reset", "reset "},
        {"fastethernet", make<kv::Router2600InterfaceF0Parser>(), "Interface configuration commands:", "description",
         "Up to 80 characters describing this interface", "shut", "shutdown "},
        {"loopback", make<kv::Router2600InterfaceLParser>(), "Interface configuration commands:", "ip ospf",
         "cost", "ip add", "ip address "},
        {"fe sub", make<kv::Router2600SubInterfaceF0Parser>(), "Interface configuration commands:",
         "encapsulation dot1Q", "<1-1005>", "encap", "encapsulation "},
        {"serial sub", make<kv::Router2600SubInterfaceS0Parser>(), "Interface configuration commands:",
         "frame-relay interface-dlci", "<16-1007>", "frame", "frame-relay "},
        {"line", make<kv::Router2600LineParser>(), "Line configuration commands:", "exec-timeout",
         "<0-35791>  Timeout in minutes", "logg", "logging "},
        {"std nacl", make<kv::Router2600StandardNaclParser>(), "Standard Access List configuration commands:", "permit",
         "Hostname or A.B.C.D  Address to match", "perm", "permit "},
        {"ext nacl", make<kv::Router2600ExtendedNaclParser>(), "Ext Access List configuration commands:", "permit",
         "<0-255>  An IP protocol number", "den", "deny "},
        {"dhcp", make<kv::Router2600DhcpParser>(), "DHCP pool configuration commands:", "network",
         "Network number in dotted-decimal notation", "dns", "dns-server "},
        {"igrp", make<kv::Router2600RouterIGRPParser>(), "Router configuration commands:", "variance",
         "<1-128>  Metric variance multiplier", "auto", "auto-summary "},
        {"ospf", make<kv::Router2600RouterOSPFParser>(), "Router configuration commands:", "area",
         "OSPF area ID in IP address format", "log", "log-adjacency-changes "},
        {"isis", make<kv::Router2600RouterISISParser>(), "Router configuration commands:", "net",
         "XX.XXXX. ... .XXX.XX  Network entity title (NET)", "is-t", "is-type "},
        {"bgp", make<kv::Router2600RouterBGPParser>(), "Router configuration commands:", "neighbor 10.0.0.1 remote-as",
         "<1-65535>  AS of remote neighbor", "sync", "synchronization "},
    };
    for (const ModeHelp& m : modes) {
        // Puts the mode's name into every failure message below; without it a failed row could not
        // be told from its neighbours.
        SCOPED_TRACE(m.mode);
        const std::unique_ptr<kv::Parser> p = m.parser();
        // `parserMap()` is reached through `BaseParser`, while the factory returns a `Parser`,
        // hence the cast. A null result ends the whole test, because the next line would
        // dereference it; the later checks use EXPECT and let the remaining modes run.
        const auto* base = dynamic_cast<kv::BaseParser*>(p.get());
        ASSERT_NE(base, nullptr);
        EXPECT_TRUE(base->parserMap().get(QStringLiteral("?")).startsWith(QString::fromLatin1(m.heading)));
        // The line is passed without "?", which asks what may follow the finished words: "ip ospf"
        // must list "cost".
        const QString text = help(*p, QString::fromLatin1(m.line));
        // A failed request comes back as text beginning with "error:", so this is checked apart
        // from the wanted wording and the text is printed to show which error it was.
        EXPECT_FALSE(text.startsWith(QStringLiteral("error:"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(m.shows))) << text.toStdString();
        // The left side is a `std::string`, so the comparison with the `const char*` is by content
        // and not by address.
        EXPECT_EQ(complete(*p, QString::fromLatin1(m.tab)).toStdString(), m.completed);
    }
}

TEST(RouterHelp, AmbiguousAndUnknownWordsGetNoHelp)
{
    useEdition("brevo");
    kv::Router2600InterfaceS0Parser serial;
    // A lone "e" fits several serial commands, among them "exit", "end" and "encapsulation", so no
    // single command can be asked for its arguments.
    EXPECT_EQ(help(serial, "e"), QStringLiteral("error:AmbiguousCommandException"));
    EXPECT_EQ(help(serial, "xyz"), QStringLiteral("error:UnrecognizedCommandException"));
    kv::Router2600ConfigParser config;
    // `complete` reports failure as plain "error", without the exception name that `help` adds.
    // Two more letters settle the choice: "ena" leaves "enable" alone.
    EXPECT_EQ(complete(config, "e"), QStringLiteral("error"));
    EXPECT_EQ(complete(config, "ena"), QStringLiteral("enable "));
}

namespace {

// The rows of a listing, word -> description; `column` gets the description column
// of every row (one entry per row).
QMap<QString, QString> rowsOf(const QString& listing, QList<qsizetype>* column = nullptr)
{
    // A row is exactly two spaces, a word, at least one space and a description. A title starts at
    // column 0 and a deeper indented line has a third space where the word should start, so
    // neither matches. In "  LINE  Up to 80 characters" the word is "LINE" and the description
    // starts at offset 8. Being static, the pattern is built once for all calls.
    static const QRegularExpression row(QStringLiteral("^  (\\S+) +(\\S.*)$"));
    QMap<QString, QString> rows;
    for (const QString& line : listing.split(kv::ParserConstants::LS(), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = row.match(line);
        if (!m.hasMatch())
            continue;
        // A repeated word replaces the earlier entry, so the map ends up smaller than the number
        // of rows. The caller uses this to detect duplicates.
        rows.insert(m.captured(1), m.captured(2));
        // The offsets are appended, not reset, so the caller must pass an empty list. A repeated
        // word still adds its own offset.
        if (column)
            column->append(m.capturedStart(2));
    }
    return rows;
}

}  // namespace

// A sub-mode's "?" list is the device's: its length, heading, alphabetical rows in
// one column, every command of the mode's own among them, described as "no ?" does.
TEST(RouterHelp, SubModeCommandListsAreTheDevicesLists)
{
    struct List {
        const char* edition;
        const char* map;
        int lines;  // heading included
        const char* heading;
        const char* commands;  // the mode's own commands that the grammar accepts
    };
    const char* const port = "Interface configuration commands:";
    // Paired rows of the two editions have the same length even where the accepted commands
    // differ: the FastEthernet list has 70 lines in both, but only the altum row also names "isis"
    // and "keepalive". The DHCP map appears for altum alone.
    const List lists[] = {
        {"brevo", "Router2600InterfaceF0Map.txt", 70, port, "bandwidth cdp description exit ip no shutdown"},
        {"altum", "Router2600InterfaceF0Map.txt", 70, port, "bandwidth cdp description exit ip isis keepalive no shutdown"},
        {"brevo", "Router2600InterfaceS0Map.txt", 76, port,
         "bandwidth cdp clock description encapsulation exit frame-relay ip no ppp shutdown"},
        {"altum", "Router2600InterfaceS0Map.txt", 76, port,
         "bandwidth cdp clock description encapsulation exit frame-relay ip isis keepalive no ppp shutdown"},
        {"brevo", "Router2600InterfaceLMap.txt", 31, port, "bandwidth description exit ip no shutdown"},
        {"altum", "Router2600InterfaceLMap.txt", 31, port, "bandwidth description exit ip keepalive no shutdown"},
        {"brevo", "Router2600SubInterfaceF0Map.txt", 29, port, "description encapsulation exit ip no shutdown"},
        {"altum", "Router2600SubInterfaceF0Map.txt", 29, port, "description encapsulation exit ip no shutdown"},
        {"brevo", "Router2600SubInterfaceS0Map.txt", 33, port, "description exit frame-relay ip no shutdown"},
        {"altum", "Router2600SubInterfaceS0Map.txt", 33, port, "description exit frame-relay ip no shutdown"},
        {"brevo", "Router2600LineMap.txt", 74, "Line configuration commands:",
         "access-class exec-timeout exit ip logging login no password"},
        {"altum", "Router2600LineMap.txt", 74, "Line configuration commands:",
         "access-class exec-timeout exit ip logging login no password"},
        {"brevo", "Router2600StandardNaclMap.txt", 7, "Standard Access List configuration commands:",
         "deny exit no permit"},
        {"altum", "Router2600StandardNaclMap.txt", 7, "Standard Access List configuration commands:",
         "deny exit no permit"},
        {"brevo", "Router2600ExtendedNaclMap.txt", 9, "Ext Access List configuration commands:", "exit no"},
        {"altum", "Router2600ExtendedNaclMap.txt", 9, "Ext Access List configuration commands:", "exit no"},
        {"altum", "Router2600DhcpMap.txt", 17, "DHCP pool configuration commands:",
         "default-router dns-server domain-name exit netbios-name-server network no"},
    };
    // The resources are registered before the loop because every map below is read from a resource
    // path.
    kv::RouterModeParser::registerGrammarResources();
    for (const List& l : lists) {
        SCOPED_TRACE(std::string(l.edition) + " " + l.map);
        const QString edition = QString::fromLatin1(l.edition);
        EXPECT_EQ(countGrammar(edition, QString(), QString::fromLatin1(l.map)).topHelpLines, l.lines);
        // The path is put together from the row's edition, so both editions are read in one run
        // without choosing a current one.
        const kv::ParserMap map(QStringLiteral("/com/plexavian/parser/") + edition + QStringLiteral("/map/")
                                + QString::fromLatin1(l.map));
        const QString top = map.get(QStringLiteral("?"));
        EXPECT_TRUE(top.startsWith(QString::fromLatin1(l.heading) + kv::ParserConstants::LS()));
        QList<qsizetype> column;
        const QMap<QString, QString> rows = rowsOf(top, &column);
        // A line that `rowsOf` skips and a word that occurs twice both lower this count. A list of
        // 70 lines must give 69 rows, the heading being the missing one.
        EXPECT_EQ(rows.size(), l.lines - 1) << "every line a row, no word twice";
        // With no rows `all_of` never calls the lambda, so `column.first()` is not evaluated on an
        // empty list.
        EXPECT_TRUE(std::all_of(column.cbegin(), column.cend(), [&column](qsizetype c) { return c == column.first(); }))
            << top.toStdString();
        QStringList written;
        // Splitting at single spaces makes the two leading ones yield empty fields 0 and 1, so
        // field 2 is the command word. `mid(1)` drops the heading first, whose field 2 would be
        // "commands:". The words are collected again here because the map in `rows` sorts its keys
        // and has lost the written order.
        for (const QString& line : top.split(kv::ParserConstants::LS(), Qt::SkipEmptyParts).mid(1))
            written << line.section(u' ', 2, 2);
        QStringList sorted = written;
        // The default sort is case-sensitive, so a capitalised word has to stand before the
        // lower-case ones in the list.
        sorted.sort();
        EXPECT_EQ(written, sorted);
        for (const QString& command : QString::fromLatin1(l.commands).split(u' '))
            EXPECT_TRUE(rows.contains(command)) << command.toStdString();
        const QMap<QString, QString> negated = rowsOf(map.get(QStringLiteral("no")));
        for (auto it = negated.cbegin(); it != negated.cend(); ++it) {
            // Only words found in both lists are compared; a word that is listed under "no" alone
            // is passed over.
            if (rows.contains(it.key())) {
                EXPECT_EQ(rows.value(it.key()).toStdString(), it.value().toStdString()) << it.key().toStdString();
            }
        }
    }
}
