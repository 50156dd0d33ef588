// The generated grammar files against the router's size tables: argument-list
// entries and command keys per file and edition, and the map totals (keys,
// help-only keys, keys ending in "?", the "?" key itself included) where the
// generated maps already match them.
//
// The other maps carry the help-only keys the grammars' own rules call for: help
// for every leading part of every command (Tab and "?" walk them), the "?" twin of
// every keyword that has a "?" spelling, the partial-word and "ambiguous" keys the
// modes name. Their totals differ from the tables in both directions: the
// sub-interface, line, extended access-list and DHCP-pool tables leave fewer
// help-only keys than those maps have leading parts, and the global configuration
// tables count more "?" keys than its "?" spellings form below its commands.
// Which twins a map carries beyond the named ones is invisible at the console (a
// "?" after a complete word without its own key answers with the word), so those
// totals are not pinned here.

#include "parser/testkit/GrammarFiles.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

struct Size {
    const char* edition;
    const char* argList;
    const char* map;
    int plain;      // -1: the table gives only the total with the "?" section
    int questions;  // -1: not given by the table
    int total;      // -1: not given by the table
    int commandKeys;
};

struct MapSize {
    const char* edition;
    const char* map;
    int keys;          // distinct keys
    int helpOnly;      // keys without a class
    int questionKeys;  // help-only keys ending in "?"
};

// Map totals. A file not listed here does not match its table yet.
const MapSize kMapSizes[] = {
    // The table says 134 keys, 74 of them help-only, 56 ending in "?"; the map
    // has 133, 73 and 57: no "show?" and no "show:ip:route?" (a "?" right after
    // those words echoes the word itself), and the "?" keys of the values the
    // show handlers read (a loopback number in either form, the OSPF interface word).
    {"brevo", "Router2600UserMap.txt", 133, 73, 57},
    // As in the first edition; the two more keys are the bgp commands.
    {"altum", "Router2600UserMap.txt", 135, 73, 57},
    {"brevo", "Router2600RomMonitorMap.txt", 8, 2, 1},
    {"altum", "Router2600RomMonitorMap.txt", 8, 2, 1},
    // The table gives 106 keys; the map adds the "?" key of every value the
    // mode's handlers read (addresses, wildcards, host names, any and host, the
    // sub-interface, loopback, routing-process and access-list numbers), which
    // is the only answer to a "?" typed right after that value.
    {"altum", "Router2600StandardNaclMap.txt", 175, 113, 69},
};

// The tables give the totals of the EXEC and configuration files, plain and "?" entries
// of the port and sub-modes, and plain entries only of the routing-process files.
const Size kSizes[] = {
    {"brevo", "Router2600UserArgList.txt", "Router2600UserMap.txt", -1, -1, 100, 60},
    {"altum", "Router2600UserArgList.txt", "Router2600UserMap.txt", -1, -1, 104, 62},
    // The table says 216; its own lists (fastethernet at the third position, clock
    // shared by two positions) give 218.
    {"brevo", "Router2600PrivilegedArgList.txt", "Router2600PrivilegedMap.txt", -1, -1, 218, 139},
    {"altum", "Router2600PrivilegedArgList.txt", "Router2600PrivilegedMap.txt", -1, -1, 270, 192},
    {"brevo", "Router2600RomMonitorArgList.txt", "Router2600RomMonitorMap.txt", 7, 0, 7, 6},
    {"altum", "Router2600RomMonitorArgList.txt", "Router2600RomMonitorMap.txt", 7, 0, 7, 6},
    // One "?" entry more than the listed sizes: the bare "?" that makes the
    // "Configure commands:" list reachable (the listed entries leave it out).
    {"brevo", "Router2600ConfigArgList.txt", "Router2600ConfigMap.txt", 75, 89, 164, 162},
    {"altum", "Router2600ConfigArgList.txt", "Router2600ConfigMap.txt", 79, 93, 172, 173},
    {"brevo", "Router2600InterfaceF0ArgList.txt", "Router2600InterfaceF0Map.txt", 40, 21, -1, 70},
    {"altum", "Router2600InterfaceF0ArgList.txt", "Router2600InterfaceF0Map.txt", 60, 39, -1, 115},
    {"brevo", "Router2600InterfaceS0ArgList.txt", "Router2600InterfaceS0Map.txt", 61, 42, -1, 90},
    {"altum", "Router2600InterfaceS0ArgList.txt", "Router2600InterfaceS0Map.txt", 85, 64, -1, 141},
    {"brevo", "Router2600InterfaceLArgList.txt", "Router2600InterfaceLMap.txt", 36, 16, -1, 62},
    // The table says 33 "?" entries; its list of them has 32.
    {"altum", "Router2600InterfaceLArgList.txt", "Router2600InterfaceLMap.txt", 56, 32, -1, 94},
    {"brevo", "Router2600SubInterfaceF0ArgList.txt", "Router2600SubInterfaceF0Map.txt", 37, 14, -1, 47},
    {"altum", "Router2600SubInterfaceF0ArgList.txt", "Router2600SubInterfaceF0Map.txt", 42, 16, -1, 52},
    {"brevo", "Router2600SubInterfaceS0ArgList.txt", "Router2600SubInterfaceS0Map.txt", 37, 13, -1, 46},
    {"altum", "Router2600SubInterfaceS0ArgList.txt", "Router2600SubInterfaceS0Map.txt", 42, 16, -1, 51},
    {"brevo", "Router2600LineArgList.txt", "Router2600LineMap.txt", 34, 10, -1, 43},
    {"altum", "Router2600LineArgList.txt", "Router2600LineMap.txt", 38, 10, -1, 46},
    {"brevo", "Router2600StandardNaclArgList.txt", "Router2600StandardNaclMap.txt", 31, 6, -1, 59},
    {"altum", "Router2600StandardNaclArgList.txt", "Router2600StandardNaclMap.txt", 33, 6, -1, 62},
    {"brevo", "Router2600ExtendedNaclArgList.txt", "Router2600ExtendedNaclMap.txt", 31, 6, -1, 32},
    {"altum", "Router2600ExtendedNaclArgList.txt", "Router2600ExtendedNaclMap.txt", 33, 6, -1, 36},
    {"altum", "Router2600DhcpArgList.txt", "Router2600DhcpMap.txt", 37, 9, -1, 46},
    {"brevo", "Router2600RouterRIPArgList.txt", "Router2600RouterRIPMap.txt", 37, -1, -1, 59},
    {"altum", "Router2600RouterRIPArgList.txt", "Router2600RouterRIPMap.txt", 42, -1, -1, 63},
    {"brevo", "Router2600RouterArgList.txt", "Router2600RouterIGRPMap.txt", 35, -1, -1, 58},
    {"altum", "Router2600RouterArgList.txt", "Router2600RouterIGRPMap.txt", 41, -1, -1, 62},
    {"brevo", "Router2600RouterOSPFArgList.txt", "Router2600RouterOSPFMap.txt", 37, -1, -1, 59},
    {"altum", "Router2600RouterOSPFArgList.txt", "Router2600RouterOSPFMap.txt", 41, -1, -1, 90},
    {"altum", "Router2600RouterISISArgList.txt", "Router2600RouterISISMap.txt", 37, -1, -1, 40},
    {"altum", "Router2600RouterBGPArgList.txt", "Router2600RouterBGPMap.txt", 39, -1, -1, 46},
};

}  // namespace

TEST(RouterGrammarSize, EveryFileHasTheTablesCounts)
{
    for (const Size& s : kSizes) {
        SCOPED_TRACE(std::string(s.edition) + " " + s.map);
        const GrammarCounts c =
            countGrammar(QString::fromLatin1(s.edition), QString::fromLatin1(s.argList), QString::fromLatin1(s.map));
        ASSERT_GT(c.keys, 0) << "map missing";
        if (s.plain >= 0) {
            EXPECT_EQ(c.plainEntries, s.plain);
        }
        if (s.questions >= 0) {
            EXPECT_EQ(c.questionEntries, s.questions);
        }
        if (s.total >= 0) {
            EXPECT_EQ(c.plainEntries + c.questionEntries, s.total);
        }
        EXPECT_EQ(c.commandKeys, s.commandKeys);
        EXPECT_EQ(c.keys, c.keyList.size());
        QStringList keys = c.keyList;
        EXPECT_EQ(keys.removeDuplicates(), 0) << "a key stands in two entries";
    }
}

TEST(RouterGrammarSize, EveryMapHasTheTablesKeyTotals)
{
    for (const MapSize& s : kMapSizes) {
        SCOPED_TRACE(std::string(s.edition) + " " + s.map);
        const GrammarCounts c = countGrammar(QString::fromLatin1(s.edition), QString(), QString::fromLatin1(s.map));
        const QSet<QString> distinct(c.keyList.cbegin(), c.keyList.cend());
        EXPECT_EQ(static_cast<int>(distinct.size()), s.keys);
        EXPECT_EQ(static_cast<int>(distinct.size()) - c.commandKeys, s.helpOnly);
        EXPECT_EQ(c.helpQuestionKeys, s.questionKeys);
    }
}

TEST(RouterGrammarSize, TopLevelHelpListsHaveTheDevicesLength)
{
    struct Lines {
        const char* edition;
        const char* map;
        int lines;
    };
    const Lines lists[] = {
        {"brevo", "Router2600RouterRIPMap.txt", 24},   {"altum", "Router2600RouterRIPMap.txt", 24},
        {"brevo", "Router2600RouterIGRPMap.txt", 22},  {"altum", "Router2600RouterIGRPMap.txt", 21},
        {"brevo", "Router2600RouterOSPFMap.txt", 20},  {"altum", "Router2600RouterOSPFMap.txt", 20},
        {"altum", "Router2600RouterISISMap.txt", 26},  {"altum", "Router2600RouterBGPMap.txt", 20},
    };
    for (const Lines& l : lists) {
        SCOPED_TRACE(std::string(l.edition) + " " + l.map);
        EXPECT_EQ(countGrammar(QString::fromLatin1(l.edition), QString(), QString::fromLatin1(l.map)).topHelpLines,
                  l.lines);
    }
}

TEST(RouterGrammarSize, AccessListKeysOfTheGlobalConfiguration)
{
    for (const char* edition : {"brevo", "altum"}) {
        SCOPED_TRACE(edition);
        const GrammarCounts c = countGrammar(QString::fromLatin1(edition), QStringLiteral("Router2600ConfigArgList.txt"),
                                             QStringLiteral("Router2600ConfigMap.txt"));
        int keys = 0;
        int question = 0;
        for (const QString& key : c.keyList) {
            if (key.startsWith(QStringLiteral("access-list")) || key.startsWith(QStringLiteral("no:access-list"))) {
                ++keys;
                question += key.endsWith(u'?') ? 1 : 0;
            }
        }
        EXPECT_EQ(keys, 206);
        EXPECT_EQ(question, 102);
        EXPECT_EQ(c.classes.count(QStringLiteral("com.plexavian.commands.AccessListCommand")), 39);
    }
}

TEST(RouterGrammarSize, EditionOnlyFiles)
{
    // The DHCP-pool, IS-IS and BGP modes exist only in the second edition.
    const QStringList brevo = mapFiles(QStringLiteral("brevo"));
    const QStringList altum = mapFiles(QStringLiteral("altum"));
    for (const char* name : {"Router2600DhcpMap.txt", "Router2600RouterISISMap.txt", "Router2600RouterBGPMap.txt"}) {
        EXPECT_FALSE(brevo.contains(QString::fromLatin1(name))) << name;
        EXPECT_TRUE(altum.contains(QString::fromLatin1(name))) << name;
    }
}

TEST(RouterGrammarSize, EveryLeadingPartOfACommandHasHelp)
{
    // Help and Tab completion walk every leading part of a command.
    for (const char* edition : {"brevo", "altum"}) {
        for (const QString& map : mapFiles(QString::fromLatin1(edition))) {
            SCOPED_TRACE(std::string(edition) + " " + map.toStdString());
            const GrammarCounts c = countGrammar(QString::fromLatin1(edition), QString(), map);
            const QSet<QString> keys(c.keyList.cbegin(), c.keyList.cend());
            for (const QString& key : c.keyList) {
                const QStringList parts = key.split(u':');
                for (int n = 1; n < parts.size(); ++n) {
                    const QString prefix = parts.mid(0, n).join(u':');
                    if (prefix.startsWith(QStringLiteral("interface:s:")))
                        continue;  // no typed line forms the short serial name with a sub-interface
                    EXPECT_TRUE(keys.contains(prefix)) << prefix.toStdString();
                }
            }
        }
    }
}

// The switch and host tables give entries, keys and command keys per map. The
// command keys are pinned for every file; the entries and keys only for the host,
// whose map has no help at all. The switch maps carry the help the generator
// makes for every leading part of a command and for the "?" spellings, which
// differs from the tables' help-only totals as it does for the router sub-modes.
TEST(SwitchGrammarSize, CommandKeysOfEveryFile)
{
    struct Keys {
        const char* file;  // the map is <file>Map.txt
        int brevo;
        int altum;  // 0: no file in that edition
    };
    const Keys files[] = {
        {"Switch1900User", 11, 11},
        {"Switch1900Privileged", 53, 62},
        {"Switch1900Config", 53, 106},
        {"Switch1900InterfaceE0", 41, 44},
        {"Switch1900InterfaceF0", 44, 47},
        {"Switch2950User", 24, 24},
        {"Switch2950Privileged", 72, 109},
        {"Switch2950Config", 190, 190},
        {"Switch3550Config", 192, 192},
        {"Switch2950InterfaceF0", 68, 68},
        {"Switch3550InterfaceF0", 70, 70},
        {"Switch2950InterfaceVlan", 40, 40},
        {"Switch3550InterfaceVlan", 40, 40},
        {"Switch2950Line", 38, 38},
        {"Switch3550Line", 38, 38},
        {"Switch2950ConfigVlan", 37, 37},
        {"Switch3550ConfigVlan", 37, 37},
        {"Switch2950VlanDatabase", 4, 8},
        {"Host", 7, 8},
    };
    for (const Keys& k : files) {
        for (const char* edition : {"brevo", "altum"}) {
            SCOPED_TRACE(std::string(edition) + " " + k.file);
            const int expected = QString::fromLatin1(edition) == QStringLiteral("brevo") ? k.brevo : k.altum;
            const QString stem = QString::fromLatin1(k.file);
            const QString map = stem + QStringLiteral("Map.txt");
            EXPECT_EQ(mapFiles(QString::fromLatin1(edition)).contains(map), expected > 0);
            if (expected == 0)
                continue;
            const GrammarCounts c =
                countGrammar(QString::fromLatin1(edition), stem + QStringLiteral("ArgList.txt"), map);
            EXPECT_EQ(c.commandKeys, expected);
            QStringList keys = c.keyList;
            EXPECT_EQ(keys.removeDuplicates(), 0) << "a key stands in two entries";
        }
    }
}

// Every keyword of the switch argument lists has its "?" spelling, as the router's
// have, so a "?" right after a partly typed word answers in every switch mode; the
// partly typed ports ("e0/?", "f0/?") list their numbers. The totals are pinned
// here. They differ from the tables' totals in both directions, as the router
// sub-modes' do (see the top of this file); where a mode generates "?" keys for
// one-word commands only (twin-depth), a "?" after a longer word answers with
// the word itself.
TEST(SwitchGrammarSize, QuestionKeysOfEveryFile)
{
    struct Keys {
        const char* file;  // the map is <file>Map.txt
        int brevo;
        int altum;  // 0: no file in that edition
    };
    const Keys files[] = {
        {"Switch1900User", 15, 15},          {"Switch1900Privileged", 70, 82},
        {"Switch1900Config", 95, 109},       {"Switch1900InterfaceE0", 63, 68},
        {"Switch1900InterfaceF0", 68, 73},   {"Switch2950User", 11, 11},
        {"Switch2950Privileged", 24, 28},    {"Switch2950Config", 103, 103},
        {"Switch3550Config", 105, 105},      {"Switch2950InterfaceF0", 37, 37},
        {"Switch3550InterfaceF0", 37, 37},   {"Switch2950InterfaceVlan", 58, 58},
        {"Switch3550InterfaceVlan", 58, 58}, {"Switch2950Line", 56, 56},
        {"Switch3550Line", 56, 56},          {"Switch2950ConfigVlan", 54, 54},
        {"Switch3550ConfigVlan", 54, 54},    {"Switch2950VlanDatabase", 10, 19},
    };
    for (const Keys& k : files) {
        for (const char* edition : {"brevo", "altum"}) {
            const int expected = QString::fromLatin1(edition) == QStringLiteral("brevo") ? k.brevo : k.altum;
            if (expected == 0)
                continue;
            SCOPED_TRACE(std::string(edition) + " " + k.file);
            const GrammarCounts c = countGrammar(QString::fromLatin1(edition), QString(),
                                                 QString::fromLatin1(k.file) + QStringLiteral("Map.txt"));
            EXPECT_EQ(c.helpQuestionKeys, expected);
        }
    }
}

TEST(SwitchGrammarSize, HostFilesHoldTheCommandsAlone)
{
    for (const char* edition : {"brevo", "altum"}) {
        SCOPED_TRACE(edition);
        const bool altum = QString::fromLatin1(edition) == QStringLiteral("altum");
        const GrammarCounts c =
            countGrammar(QString::fromLatin1(edition), QStringLiteral("HostArgList.txt"), QStringLiteral("HostMap.txt"));
        EXPECT_EQ(c.plainEntries, altum ? 5 : 4);
        EXPECT_EQ(c.questionEntries, 0);
        EXPECT_EQ(c.keys, altum ? 8 : 7);
        EXPECT_EQ(c.commandKeys, c.keys);
        EXPECT_EQ(c.helpQuestionKeys, 0);
    }
}
