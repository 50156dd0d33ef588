// The CDP shows over real devices: neighbours derived from the cabling, the
// pairs that make no neighbour, the 1900's own layouts, the counters once the
// CDP timer has run, and the per-interface settings.

#include "commands/show/ShowCdpCommands.h"
#include "commands/show/ShowTestKit.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "network/testkit/ModelNetworkTest.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;
using kvtest::lines;
using kvtest::runShow;

// Ends in one newline after the column titles, so a table's rows follow directly. Split into
// lines, the heading fills indexes 0 to 3 (the third is blank) and the first neighbour sits at
// index 4.
const QString kHeading2950
    = QStringLiteral("Capability Codes: R - Router, T - Trans Bridge, B - Source Route Bridge\n"
                     "                  S - Switch, H - Host, I - IGMP, r - Repeater\n\n"
                     "Device ID        Local Intrfce     Holdtme    Capability  Platform  Port ID\n");

// Each test starts with one router and one 2950 joined F0/0 to F0/1, both ends able to talk CDP,
// and adds the further devices and cables it needs.
class ShowCdpTest : public kvtest::ModelNetworkTest {
protected:
    ShowCdpTest() : ModelNetworkTest(QStringLiteral("cdp")) { }
    void SetUp() override
    {
        ModelNetworkTest::SetUp();
        // Router ports start shut down and a shut port yields no neighbour, so without this line
        // the basic cable would give empty tables.
        router.getInterface(QStringLiteral("F0/0"))->setShutdown(false);
        sw.getRunningConfig()->put(QString(Node::HOSTNAME), QStringLiteral("SW1"));
        cable(router, "F0/0", sw, "F0/1");
    }

    // The manual clock goes in before the devices are made, so their timers run on it.
    bool clockInstalled = (Scheduler::setInstance(&clock), true);
    // Members are initialised in declaration order, so clockInstalled has to stay above both
    // devices. The bool exists only for the side effect in its comma expression.
    Router2600& router = add(std::make_unique<Router2600>());
    Switch2950& sw = add(std::make_unique<Switch2950>());
};

TEST_F(ShowCdpTest, NeighbourTablesFromBothEndsOfACable)
{
    EXPECT_EQ(runShow<ShowCdpCommand>(router, QStringLiteral("show cdp neighbors")),
        kHeading2950 + QStringLiteral("SW1              Fas 0/0            170          SI       2950      Fas 0/1\n"));

    // Each sub-interface of the far port adds a row of its own next to the port's row. The
    // expected order is that of text, not of numbers: .10 comes before .2, and the plain port
    // comes last.
    router.getOrCreateSubInterface(QStringLiteral("F0/0.2"));
    router.getOrCreateSubInterface(QStringLiteral("F0/0.10"));
    // With no stored hostname the neighbour is listed under the default name, Router.
    router.getRunningConfig()->remove(QString(Node::HOSTNAME));
    EXPECT_EQ(runShow<ShowCdpCommand>(sw, QStringLiteral("sh cdp ne")),
        kHeading2950
            + QStringLiteral("Router           Fas 0/1            170          R        2621      Fas 0/0.10\n"
                             "Router           Fas 0/1            170          R        2621      Fas 0/0.2\n"
                             "Router           Fas 0/1            170          R        2621      Fas 0/0\n"));
    // The entry form writes one block for each row of the table, so the port and its two
    // sub-interfaces give three blocks. A port without an address shows 0.0.0.0.
    const QString protocol = runShow<ShowCdpCommand>(sw, QStringLiteral("show cdp entry * protocol"));
    EXPECT_EQ(protocol, QStringLiteral("Protocol information for Router:\n  IP address: 0.0.0.0\n").repeated(3));
}

TEST_F(ShowCdpTest, PairsThatMakeNoNeighbour)
{
    // Each extra cable on the switch fails for a single reason: the far end is a host, the far
    // port is shut down, or the far port has CDP turned off.
    auto& host = add(std::make_unique<Host>());
    auto& other = add(std::make_unique<Switch2950>());
    auto& peer = add(std::make_unique<Router2600>());
    cable(sw, "F0/2", host, "E0/0");
    cable(sw, "F0/3", router, "F0/1");  // the router's F0/1 is still shut down
    cable(sw, "F0/4", other, "F0/4");
    other.getInterface(QStringLiteral("F0/4"))->setCdpEnabled(false);
    cable(router, "S0/0", peer, "S0/0");
    // Both serial ends are brought up so that the encapsulation is the one thing left that can
    // keep the pair apart.
    for (Node* r : {static_cast<Node*>(&router), static_cast<Node*>(&peer)})
        r->getInterface(QStringLiteral("S0/0"))->setShutdown(false);
    dynamic_cast<SerialInterface*>(peer.getInterface(QStringLiteral("S0/0")))
        ->setEncapsulationProtocol(QStringLiteral("ppp"));

    // Six means one neighbour: four heading lines, one row, and the empty string that follows the
    // last newline. A second neighbour would make it seven.
    EXPECT_EQ(lines(runShow<ShowCdpCommand>(sw, QStringLiteral("show cdp neighbors"))).size(), 6) << "the router alone";
    EXPECT_EQ(lines(runShow<ShowCdpCommand>(router, QStringLiteral("show cdp neighbors"))).size(), 6)
        << "ppp against hdlc makes no neighbour";
    // Only the encapsulation changes here, which shows that the mismatch alone hid the peer. The
    // serial row then takes index 4, the first place after the heading.
    dynamic_cast<SerialInterface*>(peer.getInterface(QStringLiteral("S0/0")))
        ->setEncapsulationProtocol(QStringLiteral("hdlc"));
    EXPECT_EQ(lines(runShow<ShowCdpCommand>(router, QStringLiteral("show cdp neighbors"))).at(4),
        QStringLiteral("Router           Ser 0/0            170          R        2621      Ser 0/0"));

    // Turning CDP off for the whole device replaces the output of every form in the loop with one
    // message, although the cables and neighbours are still in place.
    sw.getRunningConfig()->putBoolean(QString(Node::IS_CDP_RUNNING), false);
    for (const char* line : {"show cdp", "show cdp neighbors", "show cdp entry *", "show cdp traffic"})
        EXPECT_EQ(runShow<ShowCdpCommand>(sw, QLatin1String(line)), QStringLiteral("% CDP is not enabled\n")) << line;
    // CDP is still off at this point, so an unknown keyword gives empty output rather than the
    // message about CDP not being enabled.
    EXPECT_EQ(runShow<ShowCdpCommand>(sw, QStringLiteral("show cdp xyz")), QString());
}

TEST_F(ShowCdpTest, DetailedBlockAndTheNineteenHundredsLayouts)
{
    router.getInterface(QStringLiteral("F0/0"))
        ->getIPConfig()
        .setIPAddress(Address(QStringLiteral("10.0.0.1")), Address(QStringLiteral("255.0.0.0")));
    // Only the first eight lines are compared exactly. The detailed block gives a hold time of 146
    // where the table gives 170, though the clock has not moved between them.
    const QString block = runShow<ShowCdpCommand>(sw, QStringLiteral("show cdp entry *"));
    EXPECT_EQ(lines(block).mid(0, 8),
        (QStringList {"-------------------------", "Device ID: Router", "Entry address(es):", "  IP Address: 10.0.0.1",
            "Platform: cisco 2621,  Capabilities: Router",
            "Interface: FastEthernet0/1,  Port ID (outgoing port): FastEthernet0/0", "Holdtime : 146 sec", ""}));
    // The two spellings must give identical text, so a change to the detailed layout has to reach
    // both.
    EXPECT_EQ(block, runShow<ShowCdpCommand>(sw, QStringLiteral("show cdp neighbors detail")));
    EXPECT_TRUE(block.contains(QLatin1String("IOS (tm) C2600 Software (C2600-BIN-M), Version 12.2(13)T1")));

    auto& old = add(std::make_unique<Switch1900>());
    // The 1900 becomes the switch's second neighbour, so its row is looked up at index 5, after
    // the router's.
    cable(old, "E0/3", sw, "F0/6");
    EXPECT_EQ(lines(runShow<ShowCdpCommand>(sw, QStringLiteral("show cdp neighbors"))).at(5),
        QStringLiteral("Switch           Fas 0/6            170          S        1900      6"));
    // The 1900's table cuts long values to fit: the platform stops after 15 characters and the
    // remote port after 10. The detailed form below prints both in full.
    EXPECT_EQ(runShow<ShowCdpCommand>(old, QStringLiteral("show cdp neighbors")),
        QStringLiteral("Capability Codes: R - Router, T - Trans Bridge, B - Source Route Bridge\n"
                       "                  S - Switch, P - Repeater,     H - Host, I - IGMP\n"
                       "Device ID    IP Addr         Local Port  Capability Platform        Remote Port\n"
                       "SW1          0.0.0.0         Et0/3       SI         cisco WS-C2950- FastEthern\n"));
    EXPECT_EQ(runShow<ShowCdpCommand>(old, QStringLiteral("show cdp neighbors detail")),
        QStringLiteral("Device ID: SW1\nPlatform : cisco WS-C2950-12\nCapabilities: Switch IGMP\n"
                       "Remote Interface : FastEthernet0/6\nLocal Interface : Ethernet0/3\n"
                       "Advertised version: 2\nHalf Duplex\nProtocol Hello: OUI 0x00000C, Prot Id: 0x0112\n"
                       "value:00000000FFFFFFFF0101050000000000000000308C7BEC0FF\n\n"));
    // The same command has two layouts: the 1900 starts its lines at the margin and names the CDP
    // version, while the router indents them and ends with a line on CDPv2 advertisements.
    EXPECT_EQ(runShow<ShowCdpCommand>(old, QStringLiteral("show cdp")),
        QStringLiteral("Global CDP information:\nCDP version: 2\nSending CDP packets every 60 seconds\n"
                       "Sending a holdtime value of 180 seconds\n"));
    EXPECT_EQ(runShow<ShowCdpCommand>(router, QStringLiteral("show cdp")),
        QStringLiteral("Global CDP information:\n        Sending CDP packets every 60 seconds\n"
                       "        Sending a holdtime value of 180 seconds\n"
                       "        Sending CDPv2 advertisements is enabled\n"));
}

TEST_F(ShowCdpTest, CountersAfterTheTimerRan)
{
    // Read before the clock moves, so cabling and setup alone must not count any packets.
    const QString zero = runShow<ShowCdpCommand>(router, QStringLiteral("show cdp traffic"));
    EXPECT_EQ(lines(zero).at(1), QStringLiteral("        Total packets output: 0, Input: 0"));
    // Two minutes in milliseconds. With one advertisement every 60 seconds the timer fires twice,
    // hence the output count of 2.
    clock.advance(2 * 60 * 1000);
    const QString out = QString::number(router.getCdpVer2OutputCntr());
    // The input count is taken from the router and not fixed by the test, which checks only that
    // the listing prints the same number.
    const QString in = QString::number(router.getCdpVer2InputCntr());
    EXPECT_EQ(out, QStringLiteral("2")) << "one advertisement a minute out of the one cabled port";
    // The totals equal the version 2 counters, since the version 1 counters stay at zero. Each
    // number therefore appears twice in the expected text.
    EXPECT_EQ(runShow<ShowCdpCommand>(router, QStringLiteral("show cdp traffic")),
        QStringLiteral("CDP counters :\n        Total packets output: ") + out + QStringLiteral(", Input: ") + in
            + QStringLiteral("\n        Hdr syntax: 0, Chksum error: 0, Encaps failed: 0\n"
                             "        No memory: 0, Invalid packet: 0, Fragmented: 0\n"
                             "        CDP version 1 advertisements output: 0, Input: 0\n"
                             "        CDP version 2 advertisements output: ")
            + out + QStringLiteral(", Input: ") + in + QLatin1Char('\n'));
}

TEST_F(ShowCdpTest, InterfaceSettings)
{
    // A port with CDP turned off is left out of the listing altogether, so Serial0/1 is missing
    // from the expected text below.
    router.getInterface(QStringLiteral("S0/1"))->setCdpEnabled(false);
    // The protocol name is stored in lower case and printed in upper case.
    dynamic_cast<SerialInterface*>(router.getInterface(QStringLiteral("S0/0")))
        ->setEncapsulationProtocol(QStringLiteral("frame-relay"));
    const QString rest = QStringLiteral("  Sending CDP packets every 60 seconds\n  Holdtime is 180 seconds\n");
    // Shut-down ports are still listed here, unlike in the neighbour table. The order is F0/0,
    // S0/0, F0/1, so the port types are not grouped.
    EXPECT_EQ(runShow<ShowCdpInterfaceCommand>(router, QStringLiteral("show cdp interface")),
        QStringLiteral("FastEthernet0/0 is up, line protocol is up\n  Encapsulation ARPA\n") + rest
            + QStringLiteral("Serial0/0 is administratively down, line protocol is up\n  Encapsulation FRAME-RELAY\n")
            + rest
            + QStringLiteral("FastEthernet0/1 is administratively down, line protocol is up\n  Encapsulation ARPA\n")
            + rest);
    // Each port takes four lines, so index 4 opens the second port. Twelve ports give 48 lines,
    // plus the empty string after the last newline.
    const QStringList onSwitch = lines(runShow<ShowCdpInterfaceCommand>(sw, QStringLiteral("show cdp interface")));
    EXPECT_EQ(onSwitch.at(0), QStringLiteral("FastEthernet0/1 is up, line protocol is up"));
    EXPECT_EQ(onSwitch.at(4), QStringLiteral("FastEthernet0/2 is down, line protocol is up"));
    EXPECT_EQ(onSwitch.size(), 12 * 4 + 1);
    router.getRunningConfig()->putBoolean(QString(Node::IS_CDP_RUNNING), false);
    EXPECT_EQ(runShow<ShowCdpInterfaceCommand>(router, QStringLiteral("show cdp interface")),
        QStringLiteral("% CDP is not enabled\n"));
}

}  // namespace
