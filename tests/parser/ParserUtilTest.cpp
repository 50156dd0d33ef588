/*
 * Drives kv::ParserUtil, which turns command map files into one HTML page of supported commands.
 * Static label lookups are checked directly. The other tests build map files or pick a folder,
 * call run(), then read the page back from the work folder and compare rows, totals and log lines.
 * Map files, the page and the captured log outlive a single test, so tests clear whatever an
 * earlier one may have left.
 */
#include "parser/ParserUtil.h"

#include "support/LogCapture.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

// Appended to the work folder, this is where a ParserUtil built without a folder argument looks
// first. File names are joined straight on, so the trailing slash is needed.
const QString kMaps = QStringLiteral("/com/plexavian/parser/brevo/map/");

QString page()
{
    return QString::fromLatin1(kvtest::readFile(kvtest::workDir() + QStringLiteral("/supported_commands.html")));
}

TEST(ParserUtilTest, VariantIsChosenByTheFirstArgument)
{
    // The match ignores case but takes the whole word: "programs", an empty text and no argument
    // at all give the website variant.
    for (const char* type : {"program", "Program", "PROGRAM"})
        EXPECT_TRUE(kv::ParserUtil(QString::fromLatin1(type)).isGeneratedForProgram()) << type;
    for (const char* type : {"website", "programs", ""})
        EXPECT_TRUE(kv::ParserUtil(QString::fromLatin1(type)).isGeneratedForWebsite()) << type;
    EXPECT_TRUE(kv::ParserUtil().isGeneratedForWebsite());
}

TEST(ParserUtilTest, LabelsComeFromThePath)
{
    EXPECT_EQ(kv::ParserUtil::getDevice(QStringLiteral("./m/Router2600UserMap.txt")), QStringLiteral("2600 Router"));
    EXPECT_EQ(kv::ParserUtil::getDevice(QStringLiteral("Router2600UserMap.txt")), QStringLiteral("NA"))
        << "a token at the path's first character does not count";
    // "VlanDatabase" must be told apart from plain "Vlan", which has no mode and yields "NA"
    // below.
    EXPECT_EQ(kv::ParserUtil::getMode(QStringLiteral("./m/Switch2950VlanDatabaseMap.txt")), QStringLiteral("Global Config"));
    EXPECT_EQ(kv::ParserUtil::getSubMode(QStringLiteral("./m/Router2600InterfaceS0Map.txt")), QStringLiteral("Serial Interface"));
    EXPECT_EQ(kv::ParserUtil::getMode(QStringLiteral("./m/Switch2950VlanMap.txt")), QStringLiteral("NA"));
    EXPECT_TRUE(kv::ParserUtil::isFilteredCommand(QStringLiteral("Ping Variable")));
    EXPECT_FALSE(kv::ParserUtil::isFilteredCommand(QStringLiteral("show version")));
}

TEST(ParserUtilTest, WritesOneRowPerCommandOfEachSection)
{
    const QString dir = kvtest::workDir() + kMaps;
    // Only "show version" may come out of this file, and just once although its key stands twice.
    // The other lines have no class after "$", no "K:" prefix, a key ending in "?", or a filtered
    // command.
    kvtest::writeFile(dir + QStringLiteral("Router2600UserMap.txt"),
                      "K:?\r\nhelp\r\nK:show:version$kv.commands.ShowVersionCommand\r\n"
                      "K:show:version$kv.commands.ShowVersionCommand\r\nK:ping:variable$kv.commands.PingCommand\r\n"
                      "K:telnet:variable?$kv.commands.X\r\nK:terminal\r\nEOF\r\n");
    // Placeholders become console notation: "ipa" turns into A.B.C.D, "number1-99" into <1-99>,
    // and the ".number" of a sub-interface into the full 32-bit range. A separate word "number"
    // stays as it is, as the built-in "clock rate number" row shows.
    kvtest::writeFile(dir + QStringLiteral("Router2600ConfigMap.txt"),
                      "K:ip:route:ipa:ipa:ipa$kv.commands.IpRouteCommand\r\n"
                      "K:access-list:number1-99:permit$kv.commands.AccessListCommand\r\n"
                      "K:interface:fastethernet0/0.number$kv.commands.SubInterfaceCommand\r\nEOF\r\n");
    kvtest::writeFile(dir + QStringLiteral("Router2600LineMap.txt"), "K:login$kv.commands.LoginCommand\r\nEOF\r\n");
    kvtest::writeFile(dir + QStringLiteral("Switch2950UserMap.txt"), "K:enable$kv.commands.EnableCommand\r\nEOF\r\n");
    kvtest::writeFile(dir + QStringLiteral("HostMap.txt"), "K:ipconfig$kv.commands.IpConfigCommand\r\nEOF\r\n");
    // getMode() gives "NA" for this name, so its command must not reach the page.
    kvtest::writeFile(dir + QStringLiteral("Switch2950VlanMap.txt"), "K:vlan:number$kv.commands.VlanCommand\r\nEOF\r\n");

    kv::ParserUtil tool(QStringLiteral("program"));
    ASSERT_EQ(tool.run(), 0);
    const QString html = page();
    EXPECT_TRUE(html.contains(QStringLiteral("<img src=\"suppcmdstop.gif\"")));
    EXPECT_TRUE(html.endsWith(QStringLiteral("</body></html>\n")));
    // The anchor joins device and mode without a space; the visible heading separates them and
    // adds "Mode". The host is titled by its device name alone.
    EXPECT_TRUE(html.contains(QStringLiteral("<h3><a name=\"2600 RouterUser\">2600 Router User Mode</a></h3>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<h3><a name=\"HostHost\">Host</a></h3>")));
    EXPECT_EQ(html.count(QStringLiteral("<td>show version</td>")), 1);
    EXPECT_TRUE(html.contains(QStringLiteral("<td>ip route A.B.C.D A.B.C.D A.B.C.D</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>access-list <1-99> permit</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>interface fastethernet0/0.<0-4294967295></td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>login</td><td>Global Config</td><td>Line</td><td>2600 Router</td>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<td>ipconfig</td><td>Host</td><td>&nbsp;</td><td>Host</td>")));
    // The 3550 switch's user mode lists the 2950 switch's user commands.
    EXPECT_TRUE(html.contains(QStringLiteral("<td>enable</td><td>User</td><td>&nbsp;</td><td>3550 Switch</td>")));
    EXPECT_FALSE(html.contains(QStringLiteral("ping variable")));
    EXPECT_FALSE(html.contains(QStringLiteral("telnet")));
    EXPECT_FALSE(html.contains(QStringLiteral("<td>terminal</td>")));
    EXPECT_FALSE(html.contains(QStringLiteral("<td>vlan")));
    // Rows: show version, ip route, access-list, interface, login and ipconfig make six, and
    // enable under both 2950 and 3550 makes eight. The unique total takes enable once, hence 7.
    EXPECT_EQ(tool.count(), 8);
    EXPECT_EQ(tool.uniqueCount(), 7);
    // The dash belongs to the message text; it is no minus sign.
    EXPECT_TRUE(kvtest::LogCapture::contains("INFO", QStringLiteral("Command Total -8")));
    EXPECT_TRUE(kvtest::LogCapture::contains("INFO", QStringLiteral("Unique Command Total -7")));
}

TEST(ParserUtilTest, OutsideTheGrammarFolderTheBuiltInMapsAreRead)
{
    // Maps written by an earlier test would be read in place of the built-in ones, so the folder
    // has to go first.
    QDir(kvtest::workDir() + QStringLiteral("/com")).removeRecursively();
    kv::ParserUtil tool(QStringLiteral("program"));
    ASSERT_EQ(tool.run(), 0);
    const QString html = page();
    for (const char* row : {"<td>show version</td><td>User</td><td>&nbsp;</td><td>2600 Router</td>",
                            "<td>clock rate number</td><td>Interface</td><td>Serial Interface</td><td>2600 Router</td>",
                            "<td>network A.B.C.D</td><td>Global Config</td><td>Router RIP</td><td>2600 Router</td>"})
        EXPECT_TRUE(html.contains(QString::fromLatin1(row))) << row;
    // A lower bound leaves room for map changes while still ruling out a run that read just a few
    // files.
    EXPECT_GT(tool.count(), 500);
}

TEST(ParserUtilTest, WithoutTheMapFolderOnlyTheFirstSectionHeadIsWritten)
{
    // The empty first argument selects the website variant, hence the different top image below.
    kv::ParserUtil tool(QString(), kvtest::workDir() + QStringLiteral("/no-maps"));
    ASSERT_EQ(tool.run(), 0);
    const QString html = page();
    EXPECT_TRUE(html.contains(QStringLiteral("Images/bluetop.gif")));
    // The closing tags follow the column heads directly: the failure stops the rows, yet the page
    // is still completed and run() returns 0. The error shows only in the log.
    EXPECT_TRUE(html.contains(QStringLiteral("<th>Device</th></tr></td></tr></table></body></html>")));
    EXPECT_EQ(html.count(QStringLiteral("<h3>")), 1);
    EXPECT_TRUE(kvtest::LogCapture::contains("ERROR", QStringLiteral("Exception processing -")));
}

TEST(ParserUtilTest, UnwritablePageGivesMinusOne)
{
    QFile::remove(kvtest::workDir() + QStringLiteral("/supported_commands.html"));
    // Earlier runs may have logged totals, which would defeat the check that none is logged here.
    kvtest::LogCapture::clear();
    // Writing a file below the page's own path makes that path a folder, so the page cannot be
    // opened for writing. The folder stays behind, so a test that needs the page must not follow
    // in the same work folder.
    kvtest::writeFile(kvtest::workDir() + QStringLiteral("/supported_commands.html/blocker"), "x");
    EXPECT_EQ(kv::ParserUtil().run(), -1);
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Command Total -")));
}

}  // namespace
