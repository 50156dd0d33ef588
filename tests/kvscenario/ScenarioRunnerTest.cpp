#include "ScenarioRunner.h"

#include "network/addr/Address.h"
#include "network/device/Host.h"
#include "network/port/NodeInterface.h"
#include "support/TestEnv.h"
#include "util/Scheduler.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using kv::scenario::ScenarioError;
using kv::scenario::ScenarioRunner;

namespace {

// The message a scenario is refused with; empty when it runs.
QString refusal(ScenarioRunner& runner, const QStringList& lines)
{
    // Only ScenarioError becomes text; any other exception leaves the helper and fails the test
    // that called it.
    try {
        runner.run(lines);
    } catch (const ScenarioError& e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

TEST(ScenarioRunnerTest, AdvanceTakesOnlySaneSecondsAndNamesTheLine)
{
    // Covers values that are no number, not finite, negative, too large, absent or followed by a
    // second word. 2592000.5 lies just above the largest value accepted below. 9.2e15 seconds
    // would be 9.2e18 milliseconds, still under the signed 64-bit limit of about 9.22e18, so a
    // test for overflow alone would let it through.
    const char* const refused[] = {"nan", "NaN", "inf", "-inf", "-1", "1e300", "9.2e15", "2592000.5", "abc", "",
                                   "1 2"};
    for (const char* value : refused) {
        ScenarioRunner runner;
        const QString why = refusal(runner, {QStringLiteral("# comment"), QStringLiteral("@add router2600 R1"),
                                             QStringLiteral("@advance ") + QLatin1String(value)});
        EXPECT_TRUE(why.startsWith(QStringLiteral("line 3: @advance needs a number of seconds"))) << value << ": "
                                                                                                << qPrintable(why);
    }
    ScenarioRunner runner;
    // Seconds may have a fraction, and the upper limit itself is accepted. The clock counts
    // milliseconds: 0.25 gives 250 and 2592000 gives 2592000000, a sum beyond 32 bits, hence the
    // LL. The sum holds only if the clock stood at 0 before the first line.
    EXPECT_EQ(refusal(runner, {QStringLiteral("@advance 0.25"), QStringLiteral("@advance 2592000")}), QString());
    EXPECT_EQ(kv::Scheduler::getInstance().now(), 250 + 2592000000LL);
}

TEST(ScenarioRunnerTest, TimeMovesOnlyWhileAConsolePrintsOrOnAdvance)
{
    // Routers and 2950 switches keep repeating timers pending at all times.
    ScenarioRunner runner;
    // Adding, cabling, opening a console and asking for help must all leave the clock at 0. Since
    // repeating timers are never used up, a runner that waited for an empty timer queue would not
    // return.
    ASSERT_EQ(refusal(runner, {QStringLiteral("@add router2600 R1"), QStringLiteral("@add switch2950 S1"),
                               QStringLiteral("@link R1 F0/0 S1 F0/1"), QStringLiteral("@console R1"), QString(),
                               QStringLiteral("enable"), QStringLiteral("@keys ?"), QStringLiteral("@keys <space>")}),
              QString());
    EXPECT_EQ(kv::Scheduler::getInstance().now(), 0);
    // The clock must stop exactly at 90 seconds, whatever the timers still pending are due to do
    // later.
    ASSERT_EQ(refusal(runner, {QStringLiteral("@advance 90")}), QString());
    EXPECT_EQ(kv::Scheduler::getInstance().now(), 90000);
}

TEST(ScenarioRunnerTest, IpSetsAHostAsItsAddressDialogDoes)
{
    ScenarioRunner runner;
    // H1 gets a gateway and W1 none, so both the long and the short form of @ip are covered, on a
    // wired and a wireless host.
    ASSERT_EQ(refusal(runner, {QStringLiteral("@add host H1"), QStringLiteral("@add wirelesshost W1"),
                               QStringLiteral("@add router2600 R1"),
                               QStringLiteral("@ip H1 192.168.1.10 255.255.255.0 192.168.1.1"),
                               QStringLiteral("@ip W1 10.0.0.5 255.0.0.0")}),
              QString());
    // Gives address, mask and gateway in that order, with a dash for one that is not set. The cast
    // is unchecked, so the name must be that of a host; a router such as R1 must not be passed.
    const auto config = [&](const char* name) {
        const kv::IPConfig& c = static_cast<kv::EndHost*>(runner.getDevice(QLatin1String(name)))
                                    ->getE00Interface()
                                    ->getIPConfig();
        QStringList values;
        for (const auto& v : {c.getIPAddress(), c.getSubnetMask(), c.getDefaultGateway()})
            values << (v ? v->toString() : QStringLiteral("-"));
        return values.join(QLatin1Char(' '));
    };
    EXPECT_EQ(config("H1"), QStringLiteral("192.168.1.10 255.255.255.0 192.168.1.1"));
    EXPECT_EQ(config("W1"), QStringLiteral("10.0.0.5 255.0.0.0 -"));
    // A refused value names the line and the field, as the dialog names the field.
    const struct {
        // The script line under test, and below it the whole message expected, compared for
        // equality and not just as a part.
        const char* line;
        const char* refusal;
    } rows[] = {
        {"@ip H1 10.0.0 255.0.0.0", "line 6: @ip: the IP address is invalid: 10.0.0"},
        {"@ip H1 10.0.0.1 255.0.0.256", "line 6: @ip: the subnet mask is invalid: 255.0.0.256"},
        {"@ip H1 10.0.0.1 255.0.0.0 x", "line 6: @ip: the default gateway address is invalid: x"},
        {"@ip R1 10.0.0.1 255.0.0.0", "line 6: @ip sets the address of a host; R1 is no host"},
        {"@ip H1 10.0.0.1", "line 6: @ip needs NAME ADDRESS MASK [GATEWAY]"},
        {"@ip H9 10.0.0.1 255.0.0.0", "line 6: no device named H9"},
    };
    for (const auto& row : rows) {
        ScenarioRunner fresh;
        EXPECT_EQ(refusal(fresh, {QStringLiteral("@add host H1"), QStringLiteral("@add router2600 R1"),
                                  QStringLiteral("#"), QStringLiteral("#"), QStringLiteral("#"),
                                  QLatin1String(row.line)}),
                  QLatin1String(row.refusal));
    }
}

TEST(ScenarioRunnerTest, ConsoleOnADeviceWithAConsoleSaysWhichSessionItResumes)
{
    ScenarioRunner runner;
    ASSERT_EQ(refusal(runner, {QStringLiteral("@add router2600 R1"), QStringLiteral("@add host H1"),
                               QStringLiteral("@console R1"), QStringLiteral("@console H1"),
                               QStringLiteral("@console R1")}),
              QString());
    EXPECT_EQ(runner.notes(),
              QStringList{QStringLiteral("line 5: @console R1 resumes the console opened at line 3, in its own session")});
}

}  // namespace

// H1 is set by @ip and H2 by @port with the same values, and the two results are compared with
// each other. R1 then shows what @port does to a router port.
TEST(ScenarioRunnerTest, PortAndIpGiveAHostTheSameAddressAndPortSwitchesOtherPortsOn)
{
    ScenarioRunner runner;
    ASSERT_EQ(refusal(runner, {QStringLiteral("@add host H1"), QStringLiteral("@add host H2"),
                               QStringLiteral("@add router2600 R1"), QStringLiteral("@link H1 E0/0 R1 F0/0"),
                               QStringLiteral("@ip H1 10.0.0.5 255.255.255.0 10.0.0.1"),
                               QStringLiteral("@port H2 E0/0 10.0.0.5 255.255.255.0 10.0.0.1"),
                               QStringLiteral("@port R1 F0/0 10.0.0.1 255.255.255.0")}),
              QString());
    // Looks the port up by name, so it serves routers as well as hosts. The result of the lookup
    // is used at once, so device and port must both exist.
    const auto config = [&](const char* name, const char* port) {
        const kv::NodeInterface* p = runner.getDevice(QLatin1String(name))->getRunningPorts()->getInterface(
            QLatin1String(port));
        const kv::IPConfig& c = p->getIPConfig();
        QStringList values;
        for (const auto& v : {c.getIPAddress(), c.getSubnetMask(), c.getDefaultGateway()})
            values << (v ? v->toString() : QStringLiteral("-"));
        return values.join(QLatin1Char(' '));
    };
    EXPECT_EQ(config("H1", "E0/0"), config("H2", "E0/0"));
    // Giving the address with @port must also take the host off automatic addressing.
    EXPECT_FALSE(static_cast<kv::EndHost*>(runner.getDevice(QStringLiteral("H2")))->isObtainIpAddressAuto());
    EXPECT_EQ(config("R1", "F0/0"), QStringLiteral("10.0.0.1 255.255.255.0 -"));
    // The script types no "no shutdown": @port itself has to switch the port on.
    EXPECT_FALSE(runner.getDevice(QStringLiteral("R1"))->getRunningPorts()->getInterface(QStringLiteral("F0/0"))->isShutDown());
    // @unlink takes the cable from both its ends; a second @unlink has no cable to take.
    ASSERT_EQ(refusal(runner, {QStringLiteral("@unlink R1 F0/0")}), QString());
    // The cable was taken at R1's end, so this looks at the other end.
    EXPECT_EQ(runner.getDevice(QStringLiteral("H1"))->getRunningPorts()->getInterface(QStringLiteral("E0/0"))->getConnection(),
              nullptr);
    EXPECT_EQ(refusal(runner, {QStringLiteral("@unlink H1 E0/0")}),
              QStringLiteral("line 9: @unlink needs a device and a cabled port"));
    ScenarioRunner fresh;
    EXPECT_EQ(refusal(fresh, {QStringLiteral("@add router2600 R1"), QStringLiteral("@port R1 F0/0 10.0.0 255.0.0.0")}),
              QStringLiteral("line 2: @port: the IP address is invalid: 10.0.0"));
}

TEST(ScenarioRunnerTest, AssessMarkTakesOnlyTheMarksTheValuesDialogOffers)
{
    // A passive interface and default-information originate are yes/no
    // items: the values dialog offers no removal for them.
    const QStringList lab{QStringLiteral("@add router2600 R1"), QStringLiteral("@console R1"), QString(),
                          QStringLiteral("enable"), QStringLiteral("configure terminal"),
                          QStringLiteral("hostname Gate"), QStringLiteral("interface serial 0/1"),
                          QStringLiteral("ip address 10.0.0.1 255.255.255.252"), QStringLiteral("exit"),
                          QStringLiteral("router rip"),
                          QStringLiteral("network 10.0.0.0"), QStringLiteral("passive-interface serial 0/1"),
                          QStringLiteral("default-information originate"), QStringLiteral("end")};
    struct Case {
        // The words after @assess-mark: an action, a device and the text an item must hold. S0/1
        // has an IP address in the lab besides being passive, and removal by that name is expected
        // to succeed.
        const char* mark;
        const char* refused;  // empty: generated, every mark applied
    } cases[] = {
        {"remove R1 Default-Information", "@assess-mark: no item of R1 holding Default-Information can be removed"},
        {"remove R1 S0/1", ""},
        {"random R1 Hostname", ""},
        {"remove R1 Hostname", ""},
    };
    for (const Case& c : cases) {
        ScenarioRunner runner;
        QStringList lines = lab;
        // The mark comes before the generation that has to apply it, and both follow the lab
        // within one run.
        lines << QStringLiteral("@assess-mark ") + QLatin1String(c.mark)
              << QStringLiteral("@assess-generate 1 ") + kvtest::workDir() + QStringLiteral("/marked.net");
        const QString why = refusal(runner, lines);
        // The expected text leaves out the line number, so it is searched for within the message;
        // the lab can then grow without changing the cases.
        if (*c.refused) {
            EXPECT_TRUE(why.contains(QLatin1String(c.refused))) << c.mark << ": " << qPrintable(why);
            continue;
        }
        EXPECT_EQ(why.toStdString(), "") << c.mark;
        const QString screens = runner.screens();
        EXPECT_TRUE(screens.contains(QStringLiteral("=== assess-generate 1 "))) << c.mark;
        // A run without a refusal is not proof enough: a mark that could not be applied is looked
        // for in the screens as "not set:".
        EXPECT_FALSE(screens.contains(QStringLiteral("not set:"))) << c.mark << ": " << qPrintable(screens);
    }
}

// Each monitor report holds the table as it stood at its line, even when a
// later line writes the same file again; the streamed screens are the screens.
TEST(ScenarioRunnerTest, AMonitorReportHoldsTheTableAsItStoodAtItsLine)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rows.txt"));
    ScenarioRunner runner;
    QStringList lines{QStringLiteral("@add router2600 R1"), QStringLiteral("@add router2600 R2"),
                      QStringLiteral("@link R1 F0/0 R2 F0/0")};
    // Both routers are set up alike, with addresses ending in 1 and 2. R2 comes last, so its
    // console is the current one and the pings below go from R2 to R1.
    for (const char* r : {"1", "2"})
        lines << QStringLiteral("@console R") + QLatin1String(r) << QString() << QStringLiteral("enable")
              << QStringLiteral("configure terminal") << QStringLiteral("interface FastEthernet0/0")
              << QStringLiteral("ip address 10.0.0.%1 255.255.255.0").arg(QLatin1String(r))
              << QStringLiteral("no shutdown") << QStringLiteral("end");
    lines << QStringLiteral("ping 10.0.0.1") << QStringLiteral("@monitor ") + file << QStringLiteral("ping 10.0.0.1")
          << QStringLiteral("@monitor ") + file;
    ASSERT_EQ(refusal(runner, lines), QString());
    const QString screens = runner.screens();
    const QString header = QStringLiteral("=== monitor ") + file + QStringLiteral(" ===\n");
    const qsizetype first = screens.indexOf(header);
    // Searching from one past the first heading finds the second report, which has the same
    // heading because it names the same file.
    const qsizetype second = screens.indexOf(header, first + 1);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    // Cuts out the lines between one heading and the next, without empty ones. With headings of 30
    // characters at 100 and 400, it takes 270 characters from position 130. A negative end means
    // up to the end of the screens, so nothing else may be printed after the last report.
    const auto rows = [&](qsizetype from, qsizetype to) {
        return screens.mid(from + header.size(), to < 0 ? -1 : to - from - header.size())
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    };
    const QStringList before = rows(first, second);
    const QStringList after = rows(second, -1);
    // The second ping adds a separator and as many rows again.
    EXPECT_FALSE(before.isEmpty());
    // With 4 rows in the first report, the second must have 4 + 1 + 4 = 9. The next check asks
    // that the old rows still lead it, unchanged.
    EXPECT_EQ(after.size(), 2 * before.size() + 1);
    EXPECT_EQ(after.mid(0, before.size()), before);
    QBuffer streamed;
    streamed.open(QIODevice::WriteOnly);
    // The stream is written as UTF-8, so it is decoded before it is compared with the text from
    // screens().
    ASSERT_TRUE(runner.writeScreens(streamed));
    EXPECT_EQ(QString::fromUtf8(streamed.data()), screens);
}
