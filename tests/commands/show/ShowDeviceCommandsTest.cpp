// The address and device status shows: the ARP table derived from the cabling,
// the host table, the 1900's management settings, and the version, flash,
// clock, history, terminal, users and sessions texts.

#include "PlexavianException.h"
#include "commands/show/ShowAddressCommands.h"
#include "commands/show/ShowCdpCommands.h"
#include "commands/show/ShowStatusCommands.h"
#include "commands/show/ShowSwitchingCommands.h"
#include "commands/show/ShowTestKit.h"
#include "modes/ModeContext.h"
#include "modes/ModeFactory.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/port/EthernetInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "network/testkit/ModelNetworkTest.h"
#include "util/Clock.h"
#include "util/Random.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;
using kvtest::lines;
using kvtest::runShow;

const QDateTime kStart(QDate(2026, 1, 5), QTime(9, 0));

class ShowDeviceTest : public kvtest::ModelNetworkTest {
protected:
    ShowDeviceTest() : ModelNetworkTest(QStringLiteral("device")) { }
    void SetUp() override
    {
        ModelNetworkTest::SetUp();
        RandomSource::setInstance(&random);
        Clock::pin([this] { return kStart.addMSecs(clock.now()); });
    }
    void TearDown() override
    {
        Clock::pin(nullptr);
        RandomSource::setInstance(nullptr);
        ModelNetworkTest::TearDown();
    }
    static void address(Node& node, const char* port, const char* ip)
    {
        node.getInterface(QLatin1String(port))
            ->getIPConfig()
            .setIPAddress(Address(QLatin1String(ip)), Address(QStringLiteral("255.255.255.0")));
    }

    SeededRandom random {7};
};

TEST_F(ShowDeviceTest, ArpTableFromTheCablingWithMadeUpAges)
{
    auto& router = add(std::make_unique<Router2600>());
    auto& host = add(std::make_unique<Host>());
    address(router, "F0/0", "10.0.0.1");
    address(host, "E0/0", "10.0.0.2");
    cable(router, "F0/0", host, "E0/0");
    router.getOrCreateSubInterface(QStringLiteral("F0/0.10"))
        ->getIPConfig()
        .setIPAddress(Address(QStringLiteral("10.0.10.1")), Address(QStringLiteral("255.255.255.0")));
    const QString routerMac
        = dynamic_cast<EthernetInterface*>(router.getInterface(QStringLiteral("F0/0")))->getMacAddress();
    const QString hostMac
        = dynamic_cast<EthernetInterface*>(host.getInterface(QStringLiteral("E0/0")))->getMacAddress();

    QSet<QString> ages;
    for (int run = 0; run < 8; ++run) {
        const QStringList out = lines(runShow<ShowArpCommand>(router, QStringLiteral("show arp")));
        ASSERT_EQ(out.size(), 5);
        EXPECT_EQ(out.at(0), QStringLiteral("Protocol  Address          Age (min)  Hardware Addr   Type   Interface"));
        EXPECT_EQ(out.at(1),
            QStringLiteral("Internet  10.0.0.1                -   ") + routerMac
                + QStringLiteral("  ARPA   FastEthernet0/0"));
        const QString remote = out.at(2);
        EXPECT_TRUE(remote.startsWith(QLatin1String("Internet  10.0.0.2         ")));
        EXPECT_TRUE(remote.endsWith(QStringLiteral("   ") + hostMac + QStringLiteral("  ARPA   FastEthernet0/0")));
        const QString age = remote.mid(27, 8);
        const int minutes = age.trimmed().toInt();
        EXPECT_TRUE(minutes >= 0 && minutes <= 58) << age.toStdString();
        EXPECT_EQ(age, QString(minutes < 10 ? 7 : 6, QLatin1Char(' ')) + QString::number(minutes))
            << "the age column ends under the local rows' -";
        ages << age;
        EXPECT_EQ(out.at(3),
            QStringLiteral("Internet  10.0.10.1               -   ") + routerMac
                + QStringLiteral("  ARPA   FastEthernet0/0.10"));
    }
    EXPECT_GT(ages.size(), 1) << "a new age at every run";

    auto& sw = add(std::make_unique<Switch2950>());
    auto& h1 = add(std::make_unique<Host>());
    auto& h2 = add(std::make_unique<Host>());
    address(h1, "E0/0", "10.1.0.1");
    address(h2, "E0/0", "10.1.0.2");
    cable(sw, "F0/1", h1, "E0/0");
    cable(sw, "F0/2", h2, "E0/0");
    // A second switch cabled twice makes a loop that the walk must leave.
    auto& loop = add(std::make_unique<Switch2950>());
    cable(sw, "F0/5", loop, "F0/5");
    cable(sw, "F0/6", loop, "F0/6");
    const QStringList out = lines(runShow<ShowArpCommand>(sw, QStringLiteral("show ip arp")));
    ASSERT_EQ(out.size(), 4);
    EXPECT_TRUE(
        out.at(1).startsWith(QLatin1String("Internet  10.1.0.1 ")) && out.at(1).endsWith(QLatin1String("Vlan1")));
    EXPECT_TRUE(
        out.at(2).startsWith(QLatin1String("Internet  10.1.0.2 ")) && out.at(2).endsWith(QLatin1String("Vlan1")));
}

TEST_F(ShowDeviceTest, HostTableAndManagementSettings)
{
    auto& router = add(std::make_unique<Router2600>());
    const QString heading = QStringLiteral("Default domain is not set\nName/address lookup uses domain service\n"
                                           "Name servers are 255.255.255.255\n \n"
                                           "Host                     Flags      Age Type   Address(es)\n");
    EXPECT_EQ(runShow<ShowHostsCommand>(router, QStringLiteral("show hosts")), heading);
    QList<Address> five;
    for (int i = 1; i <= 5; ++i)
        five << Address(10, 0, 0, i);
    router.addHost(QStringLiteral("far"), five);
    router.addHost(QStringLiteral("a-host-name-of-26-letters"), {Address(10, 9, 9, 9)});
    EXPECT_EQ(runShow<ShowHostsCommand>(router, QStringLiteral("show hosts")),
        heading
            + QStringLiteral("a-host-name-of-26-letters(perm, OK)  0   IP    10.9.9.9  \n"
                             "far                      (perm, OK)  0   IP    10.0.0.1  10.0.0.2  \n")
            + QString(47, QLatin1Char(' ')) + QStringLiteral("10.0.0.3  10.0.0.4  \n") + QString(47, QLatin1Char(' '))
            + QStringLiteral("10.0.0.5  \n"));

    auto& old = add(std::make_unique<Switch1900>());
    EXPECT_EQ(lines(runShow<ShowIpCommand>(old, QStringLiteral("show ip"))).mid(0, 4),
        (QStringList {
            "IP Address: 0.0.0.0", "Subnet Mask: 0.0.0.0", "Default Gateway: 0.0.0.0", "Management VLAN:  1"}));
    old.getIPConfig().setIPAddress(Address(QStringLiteral("10.1.1.9")), Address(QStringLiteral("255.255.0.0")));
    EXPECT_EQ(lines(runShow<ShowIpCommand>(old, QStringLiteral("show ip"))).mid(0, 2),
        (QStringList {"IP Address: 10.1.1.9", "Subnet Mask: 255.255.0.0"}));
    EXPECT_EQ(runShow<ShowIpCommand>(router, QStringLiteral("show ip")), QString());
}

TEST_F(ShowDeviceTest, VersionAndFlashByModel)
{
    auto& router = add(std::make_unique<Router2600>());
    auto last = [&](Node& node) {
        const QStringList out = lines(runShow<ShowVersionCommand>(node, QStringLiteral("show version")));
        return out.at(out.size() - 2);
    };
    EXPECT_EQ(last(router), QStringLiteral("Configuration register is 0x2102"));
    router.copyRunStart();
    router.getStartupConfig()->putInt(QString(Node::CONFIG_REGISTER), 0x2142);
    EXPECT_EQ(last(router), QStringLiteral("Configuration register is 0x2102 (will be 0x2142 at next reload)"));
    router.getRunningConfig()->putInt(QString(Node::CONFIG_REGISTER), 15);
    router.getStartupConfig()->putInt(QString(Node::CONFIG_REGISTER), 15);
    EXPECT_EQ(last(router), QStringLiteral("Configuration register is 0xf"));

    auto& s1900 = add(std::make_unique<Switch1900>());
    auto& s2950 = add(std::make_unique<Switch2950>());
    auto& s3550 = add(std::make_unique<Switch3550>());
    auto& s4000 = add(std::make_unique<Switch4000>());
    EXPECT_EQ(last(s1900), QStringLiteral("Base Ethernet Address: 00-30-80-C7-BE-C0"));
    EXPECT_EQ(last(s2950), QStringLiteral("Configuration register is 0xF"));
    EXPECT_EQ(last(s3550), QStringLiteral("Configuration register is 0x10F"));
    EXPECT_EQ(runShow<ShowVersionCommand>(s4000, QStringLiteral("show version")), QString());

    EXPECT_EQ(lines(runShow<ShowFlashCommand>(router, QStringLiteral("show flash"))).at(3),
        QStringLiteral("  1   6973004  c2600-bin-mz.122-13.T1.bin"));
    EXPECT_EQ(runShow<ShowFlashCommand>(s3550, QStringLiteral("dir flash")),
        runShow<ShowFlashCommand>(s2950, QStringLiteral("show flash")));
    EXPECT_EQ(lines(runShow<ShowFlashCommand>(s2950, QStringLiteral("show flash"))).at(1),
        QStringLiteral("Directory of flash:/"));
    EXPECT_EQ(runShow<ShowFlashCommand>(s1900, QStringLiteral("show flash")), QString());
    EXPECT_EQ(runShow<ShowCommand>(s1900, QStringLiteral("show")),
        QStringLiteral("% Type \"show ?\" for a list of subcommands\n"));
}

TEST_F(ShowDeviceTest, ClockRunsOnFromWhatWasSet)
{
    auto& router = add(std::make_unique<Router2600>());
    EXPECT_EQ(runShow<ShowClockCommand>(router, QStringLiteral("show clock")),
        QStringLiteral("09:00:00.000 UTC Mon Jan 05 2026\n"))
        << "a clock never set shows the device's time";
    router.getRunningConfig()->put(QString(Node::CLOCK), ConfigValue(QDateTime(QDate(2027, 7, 1), QTime(10, 0))));
    router.getRunningConfig()->put(QString(Node::CLOCK_SET_TIME), ConfigValue(Clock::currentDateTime()));
    clock.advance(90 * 1000 + 250);
    EXPECT_EQ(runShow<ShowClockCommand>(router, QStringLiteral("show clock")),
        QStringLiteral("10:01:30.250 UTC Thu Jul 01 2027\n"));
}

TEST_F(ShowDeviceTest, HistoryAndTerminalFollowTheSession)
{
    auto& router = add(std::make_unique<Router2600>());
    ModeContext context(ModeFactory::getInstance().getMode(104));
    for (const char* line : {"enable", "sh ver", "show history"})
        context.addToHistory(QLatin1String(line));
    EXPECT_EQ(runShow<ShowHistoryCommand>(router, QStringLiteral("show history"), context),
        QStringLiteral("show history\nsh ver\nenable\n"));
    EXPECT_EQ(context.getPreviousInHistory(), QStringLiteral("enable")) << "the walk rests on the oldest entry";

    auto terminal = [&](Node& node) {
        return lines(runShow<ShowTerminalCommand>(node, QStringLiteral("show terminal"), context));
    };
    EXPECT_EQ(
        terminal(router).mid(19, 2), (QStringList {"Editing is enabled.", "History is enabled, history size is 10."}));
    router.getRunningConfig()->putBoolean(QString(Node::TERMINAL_EDITING), false);
    context.resizeHistory(20);
    EXPECT_EQ(
        terminal(router).mid(19, 2), (QStringList {"Editing is disabled.", "History is enabled, history size is 20."}));
    auto& s2950 = add(std::make_unique<Switch2950>());
    EXPECT_EQ(terminal(s2950).at(19), QStringLiteral("Editing is enabled."));
    auto& s1900 = add(std::make_unique<Switch1900>());
    EXPECT_EQ(terminal(s1900).at(0), QStringLiteral("RS-232 configuration:"));
}

TEST_F(ShowDeviceTest, UsersAndSessionsOfTheTelnetTables)
{
    auto& router = add(std::make_unique<Router2600>());
    EXPECT_EQ(
        runShow<ShowUsersCommand>(router, QStringLiteral("show users")), QStringLiteral("% No connections open\n"));
    EXPECT_EQ(runShow<ShowSessionsCommand>(router, QStringLiteral("show sessions")),
        QStringLiteral("% No connections open\n"));

    auto user = std::make_shared<TelnetUser>(1, Address(10, 0, 0, 9), nullptr, 1);
    user->setActive(true);
    router.getTelnetUsers().add(user);
    clock.advance((25 * 3600 + 2 * 60 + 3) * 1000LL);
    const QString users = QStringLiteral("    Line       User       Host(s)             Idle       Location\n"
                                         "   0 con 0                idle                00:00:00 \n"
                                         "*  2 vty 0                idle                01:02:03 10.0.0.9\n"
                                         "\n  Interface    User               Mode        Idle     Peer Address\n\n");
    EXPECT_EQ(runShow<ShowUsersCommand>(router, QStringLiteral("show users")), users);
    EXPECT_EQ(router.getTelnetUsers().getSize(), 2) << "the console entry stays";
    EXPECT_EQ(router.getTelnetUsers().getLastId(), 2) << "and takes no telnet number";
    EXPECT_EQ(runShow<ShowUsersCommand>(router, QStringLiteral("show users")), users);

    auto session = std::make_shared<TelnetSession>(1, Address(10, 0, 0, 2), QStringLiteral("R2"), nullptr, 1);
    session->setActive(true);
    router.getTelnetSessions().add(session);
    router.getTelnetSessions().add(std::make_shared<TelnetSession>(3, Address(10, 0, 0, 3), QString(), nullptr, 2));
    EXPECT_EQ(runShow<ShowSessionsCommand>(router, QStringLiteral("show sessions")),
        QStringLiteral("Conn Host                Address             Byte  Idle Conn Name\n"
                       "*  1 R2                  10.0.0.2               0     0 R2             \n"
                       "   3 10.0.0.3            10.0.0.3               0     0 10.0.0.3       \n\n"));
    EXPECT_EQ(ShowSessionsCommand::getDisplayNumber(99, 1), QStringLiteral("100"));
}

// Most shows refuse the single-argument form; the MAC table, port-security and
// spanning-tree shows keep the base's empty answer.
TEST(ShowCommandsSingleArgumentTest, RefusedOrEmpty)
{
    std::vector<std::unique_ptr<DefaultPlexavianCommand>> refusing;
    refusing.push_back(std::make_unique<ShowVlanCommand>());
    refusing.push_back(std::make_unique<ShowVtpCommand>());
    refusing.push_back(std::make_unique<ShowCdpCommand>());
    refusing.push_back(std::make_unique<ShowCdpInterfaceCommand>());
    refusing.push_back(std::make_unique<ShowArpCommand>());
    refusing.push_back(std::make_unique<ShowUsersCommand>());
    for (const auto& command : refusing) {
        SCOPED_TRACE(command->toString().toStdString());
        try {
            command->execute(QVariant(1));
            ADD_FAILURE() << "accepted";
        } catch (const PlexavianException& e) {
            EXPECT_EQ(e.getMessage(), QStringLiteral("Do not use"));
        }
    }
    ShowMacAddressTableCommand table;
    ShowPortSecurityCommand security;
    ShowSpanningTreeCommand tree;
    for (DefaultPlexavianCommand* command : {static_cast<DefaultPlexavianCommand*>(&table),
             static_cast<DefaultPlexavianCommand*>(&security), static_cast<DefaultPlexavianCommand*>(&tree)})
        EXPECT_FALSE(command->execute(QVariant(1)).isValid()) << command->toString().toStdString();
}

}  // namespace
