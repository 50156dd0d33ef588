// The switching shows over real switch models: VLAN listings and their sort,
// VTP status after a revision crossed a trunk, the MAC table's filters and
// type words, port security after a violation, and the spanning tree once the
// BPDUs of a double link have settled.

#include "commands/show/ShowSwitchingCommands.h"
#include "commands/show/ShowTestKit.h"
#include "network/device/Config.h"
#include "network/port/EthernetInterface.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "network/testkit/ModelNetworkTest.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;

// Shared ground for the tests below. Each one adds switches, changes their models directly instead
// of typing configuration lines, then runs a show command and compares its output by line index.
// Those indexes count the heading lines too, so a change to a heading shifts every check behind
// it.
class ShowSwitchingTest : public kvtest::ModelNetworkTest {
protected:
    ShowSwitchingTest() : ModelNetworkTest(QStringLiteral("switching")) { }

    // Builds a new command object for each call, but the mode context is the one static privileged
    // context that runShow takes by default, so it is shared by all calls. The line is split at
    // single blanks, so a doubled blank would hand the command an empty word.
    template <class C> QString run(Node& node, const QString& line) { return kvtest::runShow<C>(node, line); }
    // Sets the VLAN number on the ports only and adds nothing to the switch's VLAN list. Names
    // must belong to Ethernet ports of this switch, because the cast gives null for another kind
    // of interface and the result is used at once.
    static void putPorts(Node& sw, const QStringList& names, int vlan)
    {
        for (const QString& name : names)
            dynamic_cast<EthernetInterface*>(sw.getInterface(name))->setVlanId(vlan);
    }
    // Text that ends in a newline gives one empty last element. That is why expected lists end in
    // an empty string and why size() - 2 is the last written line.
    static QStringList lines(const QString& text) { return kvtest::lines(text); }
};

TEST_F(ShowSwitchingTest, VlanListing2950SortsTheListAndWrapsPortsAfterFour)
{
    auto& sw = add(std::make_unique<Switch2950>());
    // The name is 33 characters, one more than its column holds, so the row must show 32. VLAN 20
    // is also added before 10, so ascending output can only come from sorting.
    sw.addVlan(20, QString(33, QLatin1Char('n')));
    sw.addVlan(10, QStringLiteral("Sales"));
    sw.addVlan(1, std::nullopt);  // as show spanning-tree leaves it: not listed twice
    // Five ports are one more than a row holds: Fa0/5 moves to a continuation line. With Fa0/12 in
    // VLAN 20, VLAN 1 keeps Fa0/6 to Fa0/11, which wrap as four and two.
    putPorts(sw, {"F0/1", "F0/2", "F0/3", "F0/4", "F0/5"}, 10);
    putPorts(sw, {"F0/12"}, 20);

    const QStringList out = lines(run<ShowVlanCommand>(sw, QStringLiteral("show vlan")));
    const QStringList expected {"1    default                          active    Fa0/6, Fa0/7, Fa0/8, Fa0/9",
        "                                                Fa0/10, Fa0/11",
        "10   Sales                            active    Fa0/1, Fa0/2, Fa0/3, Fa0/4",
        "                                                Fa0/5",
        "20   " + QString(32, QLatin1Char('n')) + " active    Fa0/12", "1002 fddi-default                     active"};
    // Skips the two heading lines. The six lines are two for VLAN 1, two for VLAN 10 and one each
    // for 20 and 1002. A continuation line is padded with 48 blanks, the width of number, name and
    // status, so that the ports stay aligned.
    EXPECT_EQ(out.mid(2, 6), expected);
    // Rows of the second table, one per VLAN whatever its port count. The long number is 100000
    // plus the VLAN number: 10 gives 100010 and 1002 gives 101002.
    EXPECT_EQ(out.mid(14, 4),
        (QStringList {"1    enet  100001     1500  -      -      -        -    -        0      0",
            "10   enet  100010     1500  -      -      -        -    -        0      0",
            "20   enet  100020     1500  -      -      -        -    -        0      0",
            "1002 fddi  101002     1500  -      -      -        -    -        0      0"}));
    EXPECT_EQ(out.mid(out.size() - 2), (QStringList {" ", ""})) << "a blank line ends the text";
    QList<int> order;
    for (const Vlan& v : sw.getVlans())
        order << v.getId();
    // The list was filled as 20, 10, 1, so running the show reorders the switch's own list and not
    // a copy. VLAN 1002 is printed above but is not in this list.
    EXPECT_EQ(order, (QList<int> {1, 10, 20})) << "the switch keeps the sorted order";
}

TEST_F(ShowSwitchingTest, VlanListing1900WritesRunsAndPortsAB)
{
    auto& sw = add(std::make_unique<Switch1900>());
    sw.addVlan(7, QStringLiteral("a-name-longer-than-sixteen"));
    // F0/26 is written as A and F0/27 as B. Ports 1, 2 and 3 join into a run while 5 stands alone,
    // which gives 1-3,5,A.
    putPorts(sw, {"E0/1", "E0/2", "E0/3", "E0/5", "F0/26"}, 7);
    // Takes all the remaining numbered ports, so VLAN 1 is left with AUI alone. VLAN 9 is never
    // added to the list, so the listing goes from 7 straight to 1002.
    putPorts(sw, {"E0/4", "E0/6", "E0/7", "E0/8", "E0/9", "E0/10", "E0/11", "E0/12", "F0/27"}, 9);

    const QStringList out = lines(run<ShowVlanCommand>(sw, QStringLiteral("show vlan")));
    // The 26-character name is cut to 16. The comma before AUI is written even when no port number
    // precedes it.
    EXPECT_EQ(out.mid(2, 3),
        (QStringList {"1    default          Enabled    ,AUI", "7    a-name-longer-th Enabled    1-3,5,A",
            "1002 fddi-default     Suspended"}));
    EXPECT_EQ(out.at(13), QStringLiteral("7    Ethernet       100007 1500   0      0      0        Unkn 0      0"));

    const struct {
        const char* line;
        QString expected;
    } single[] = {
        {"show vlan 1", "1    default          Enabled    ,AUI\n"},
        {"show vlan 7", "7    a-name-longer-th Enabled    1-3,5,A\n"},
    };
    for (const auto& c : single) {
        SCOPED_TRACE(c.line);
        // The single-VLAN form also has two heading lines, so its row is at index 2. Only that row
        // is compared; section() drops the newline of the expected text and both sides get one
        // back.
        const QString text = run<ShowVlanCommand>(sw, QLatin1String(c.line));
        EXPECT_EQ(
            lines(text).at(2) + QLatin1Char('\n'), c.expected.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n'));
    }
    // The error is the whole output, with no table heading before it.
    EXPECT_EQ(run<ShowVlanCommand>(sw, QStringLiteral("show vlan 1005")), QStringLiteral("Error: Invalid VLAN 1005\n"));
    // A VLAN 1 of the list keeps its own name in the listing; show vlan 1 always says default.
    sw.getVlans().append(Vlan(1, QStringLiteral("mine")));
    EXPECT_EQ(lines(run<ShowVlanCommand>(sw, QStringLiteral("show vlan 1"))).at(2),
        QStringLiteral("1    default          Enabled    ,AUI"));
    // The appended entry brings only a number and a name, yet its row shows AUI too: the port
    // column comes from the VLAN numbers held by the ports.
    EXPECT_EQ(lines(run<ShowVlanCommand>(sw, QStringLiteral("show vlan"))).at(3),
        QStringLiteral("1    mine             Enabled    ,AUI"));

    // Membership reads the number stored on each port, so VLAN 9 shows here although the listing
    // leaves it out. Port n is at index n + 1, and AUI, A and B follow after a blank line.
    const QStringList members = lines(run<ShowVlanMembershipCommand>(sw, QStringLiteral("show vlan-membership")));
    EXPECT_EQ(members.at(2), QStringLiteral("   1        7       Static"));
    EXPECT_EQ(members.at(5), QStringLiteral("   4        9       Static"));
    EXPECT_EQ(members.at(13), QStringLiteral("   12       9       Static"));
    EXPECT_EQ(members.mid(14, 4),
        (QStringList {" ", "   AUI      1       Static", "   A        7       Static", "   B        9       Static"}));
}

TEST_F(ShowSwitchingTest, TrunkStateOfPortsAAndB)
{
    auto& sw = add(std::make_unique<Switch1900>());
    // Only port B is changed, so port A shows the defaults. The encapsulation reads ISL on the
    // trunking port and Unknown on the other. The port letter is accepted in either case.
    dynamic_cast<FastEthernetInterface*>(sw.getInterface(QStringLiteral("F0/27")))->setTrunkMode(QStringLiteral("On"));
    EXPECT_EQ(run<ShowTrunkCommand>(sw, QStringLiteral("show trunk A")),
        QStringLiteral("DISL state: Desirable, Trunking: Off, Encapsulation type: Unknown\n"));
    EXPECT_EQ(run<ShowTrunkCommand>(sw, QStringLiteral("show trunk b")),
        QStringLiteral("DISL state: On, Trunking: On, Encapsulation type: ISL\n"));
}

TEST_F(ShowSwitchingTest, VtpStatusFollowsARevisionAcrossATrunk)
{
    auto& server = add(std::make_unique<Switch2950>());
    auto& client = add(std::make_unique<Switch2950>());
    // This address is set on the server alone, so finding it in the client's status shows that it
    // came over the trunk.
    server.getIPConfig().setIPAddress(Address(QStringLiteral("10.1.1.5")), Address(QStringLiteral("255.0.0.0")));
    client.becomeVtpClient();
    cable(server, "F0/1", client, "F0/1");
    server.setVtpDomain(QStringLiteral("lab"));
    client.setVtpDomain(QStringLiteral("lab"));
    server.addVlan(10, QStringLiteral("Sales"));
    // Gives the scheduled VTP traffic time to reach the client, which was never given VLAN 10
    // itself. Reading the status before this step would be too early.
    clock.advance(1000);

    const QStringList status = lines(run<ShowVtpCommand>(client, QStringLiteral("show vtp status")));
    // Five VLANs exist without any configuration, as the lone 1900 below shows, and the learned
    // VLAN 10 makes six.
    EXPECT_EQ(status.at(3), QStringLiteral("Number of existing VLANs        : 6"));
    EXPECT_EQ(status.at(4), QStringLiteral("VTP Operating Mode              : Client"));
    EXPECT_EQ(status.at(10), QStringLiteral("Configuration last modified by: 10.1.1.5 at 11-29-93 20:39:24"));
    EXPECT_EQ(status.at(11),
        QStringLiteral("Local updater ID is 10.1.1.5 on interface Vl1 (lowest numbered VLAN interface "));
    EXPECT_EQ(status.at(1), QStringLiteral("Configuration Revision          : 4")) << "fixed text";

    const QStringList counters = lines(run<ShowVtpCommand>(server, QStringLiteral("show vtp c")));
    EXPECT_EQ(
        counters.at(counters.size() - 2), QStringLiteral("Fa0/1               1554             1552             0"));

    auto& lone = add(std::make_unique<Switch1900>());
    // This switch has no cable, domain or added VLAN, so it shows the untouched state: five VLANs
    // and an all-zero updater and date.
    const QStringList v1900 = lines(run<ShowVtpCommand>(lone, QStringLiteral("show vtp")));
    EXPECT_EQ(v1900.at(3), QStringLiteral("     Number of existing VLANs: 5"));
    EXPECT_EQ(v1900.at(9), QStringLiteral("     Configuration last modified by: 0.0.0.0 at 00-00-0000 00:00:00"));
    // An unknown word after vtp gives empty output, not an error text.
    EXPECT_EQ(run<ShowVtpCommand>(server, QStringLiteral("show vtp x")), QString());
}

TEST_F(ShowSwitchingTest, MacTableFiltersAndTypeWords)
{
    auto& s2950 = add(std::make_unique<Switch2950>());
    auto& s1900 = add(std::make_unique<Switch1900>());
    for (Node* sw : {static_cast<Node*>(&s2950), static_cast<Node*>(&s1900)}) {
        auto& table = sw->getRunningConfig()->getMacAddressTable();
        // Drops whatever the switch already holds, so that the rows and totals depend on the four
        // entries below alone.
        table.clear();
        auto put = [&](const char* key, int type, const char* port, int vlan) {
            table.insert(QLatin1String(key),
                MacAddressTableEntry(MacAddress(QLatin1String(key)), type, QLatin1String(port), vlan));
        };
        // The addresses go in from highest to lowest, while the shows must list them from lowest
        // to highest.
        put("00b0.0000.0000", MacAddressTableEntry::DYNAMIC, "F0/3", 1000);
        put("00a0.0000.0001", MacAddressTableEntry::DYNAMIC, "E0/5", 1);
        put("0090.0000.0001", MacAddressTableEntry::STATIC, "E0/5", 1);
        // Type 7 is neither DYNAMIC nor STATIC, which brings out the word for an unknown type.
        put("0080.0000.0001", 7, "F0/26", 1);
    }
    // Four rows but a total of 3: one static and two dynamic entries count, and the entry of
    // unknown type is listed without being counted.
    EXPECT_EQ(run<ShowMacAddressTableCommand>(s2950, QStringLiteral("show mac-address-table")),
        QStringLiteral("          Mac Address Table\n------------------------------------------\n\n"
                       "Vlan    Mac Address       Type       Ports\n----    -----------       ----       -----\n"
                       "   1    0080.0000.0001    UNKNOWN    F0/26\n"
                       "   1    0090.0000.0001    STATIC     E0/5\n"
                       "   1    00a0.0000.0001    STATIC     E0/5\n"
                       "1000    00b0.0000.0000    DYNAMIC    F0/3\n"
                       "Total Mac Addresses for this criterion: 3\n"));
    const QStringList statics
        = lines(run<ShowMacAddressTableCommand>(s2950, QStringLiteral("show mac-address-table st")));
    // Skips the five heading lines. The filter goes by the stored type, so both entries put in as
    // DYNAMIC are gone, while the unknown one stays in the rows and out of the total.
    EXPECT_EQ(statics.mid(5),
        (QStringList {"   1    0080.0000.0001    UNKNOWN    F0/26", "   1    0090.0000.0001    STATIC     E0/5",
            "Total Mac Addresses for this criterion: 1", ""}));

    // The same heading is expected for every 1900 case, because its counts cover the whole table
    // and not just the rows the filter lets through.
    const QString heads
        = QStringLiteral("Number of permanent addresses : 1\nNumber of restricted static addresses : 0\n"
                         "Number of dynamic addresses : 2\n\n"
                         "Address           Dest Interface    Type         Source Interface List\n")
        + QString(70, QLatin1Char('-')) + QLatin1Char('\n');
    const struct {
        const char* line;
        QString rows;
    } cases[] = {
        {"show mac-address-table",
            "0080.0000.0001    FastEthernet 0/26 Unknown      All\n0090.0000.0001    Ethernet 0/5      Permanent    "
            "All\n"
            "00a0.0000.0001    Ethernet 0/5      Permanent    All\n00b0.0000.0000    FastEthernet 0/3  Dynamic      "
            "All\n"},
        {"show mac-address-table permanent",
            "0080.0000.0001    FastEthernet 0/26 Unknown      All\n0090.0000.0001    Ethernet 0/5      Permanent    "
            "All\n"},
        {"show mac-address-table restricted static", ""},
    };
    // The unknown entry passes the permanent filter but not the restricted static one, which
    // leaves the heading with no rows.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(run<ShowMacAddressTableCommand>(s1900, QLatin1String(c.line)), heads + c.rows);
    }
    auto& s4000 = add(std::make_unique<Switch4000>());
    EXPECT_EQ(run<ShowMacAddressTableCommand>(s4000, QStringLiteral("show mac-address-table")),
        QStringLiteral("UNKNOWN SWITCH\n"));
}

TEST_F(ShowSwitchingTest, PortSecurityAfterAViolation)
{
    auto& sw = add(std::make_unique<Switch2950>());
    const QString heading
        = QStringLiteral("Secure Port      MaxSecureAddr  CurrentAddr  SecurityViolation  Security Action\n"
                         "                    (Count)        (Count)      (Count)\n")
        + QString(79, QLatin1Char('-')) + QLatin1Char('\n');
    const QString tail = QString(79, QLatin1Char('-')) + QLatin1Char('\n');
    // No port has security enabled yet, so no row stands between the heading and the closing rule.
    EXPECT_EQ(run<ShowPortSecurityCommand>(sw, QStringLiteral("show port-security")),
        heading + tail + QStringLiteral("Total Addresses in System : 0\nMax Addresses limit in System : 1024\n"));

    NodeInterface* port = sw.getInterface(QStringLiteral("F0/3"));
    port->setSecurityEnabled(true);
    port->setMaximumSecureAddresses(1);
    port->addSecureMACAddress(MacAddress(QStringLiteral("0000.0c12.3456")));
    // Raises the counter by hand; no frame is sent, so this checks how a violation is shown and
    // not how one is detected. The Shutdown action in the row is the default, as the test never
    // sets one.
    port->setSecurityViolations(port->getSecurityViolations() + 1);
    EXPECT_EQ(run<ShowPortSecurityCommand>(sw, QStringLiteral("show port-security")),
        heading + QStringLiteral("Fa0/3                1              1            1                 Shutdown\n") + tail
            + QStringLiteral("Total Addresses in System : 1\nMax Addresses limit in System : 1024\n"));

    auto& s1900 = add(std::make_unique<Switch1900>());
    // Only the switch is turned on, no limit is set: the row then shows 132, where ports with
    // security disabled show N/A.
    s1900.getInterface(QStringLiteral("E0/2"))->setSecurityEnabled(true);
    const QStringList rows = lines(run<ShowMacAddressTableSecurityCommand>(s1900, QStringLiteral("show m s")));
    EXPECT_EQ(rows.at(4), QStringLiteral("Ethernet 0/1      Disabled                  N/A                   No"));
    EXPECT_EQ(rows.at(5), QStringLiteral("Ethernet 0/2      Enabled                   132                   No"));
    EXPECT_EQ(rows.at(17), QStringLiteral("FastEthernet 0/27 Disabled                  N/A                   No"));
    // Four heading lines, fourteen port lines from index 4 to 17 and the empty piece after the
    // last newline.
    EXPECT_EQ(rows.size(), 19);
}

TEST_F(ShowSwitchingTest, SpanningTreeOfADoubleLinkOnceTheBpdusSettled)
{
    auto& a = add(std::make_unique<Switch2950>());
    auto& b = add(std::make_unique<Switch2950>());
    a.buildSpanningTree();
    b.buildSpanningTree();
    cable(a, "F0/1", b, "F0/1");
    cable(a, "F0/2", b, "F0/2");
    // Two BPDU periods let both switches hear each other and agree on a root before anything is
    // read.
    clock.advance(2 * SpanningTreeProtocol::BPDU_PERIOD_MS);
    // Both switches have priority 32768, so the lower MAC address decides the root. The test works
    // out which one won instead of relying on the order in which the switches were added.
    const bool aIsRoot = a.getSpanningTreeProtocol().switchMac().compareTo(b.getSpanningTreeProtocol().switchMac()) < 0;
    Switch2950& root = aIsRoot ? a : b;
    Switch2950& other = aIsRoot ? b : a;
    const QString rootMac = root.getSpanningTreeProtocol().switchMac().toString();
    const QString ownMac = other.getSpanningTreeProtocol().switchMac().toString();

    // The root forwards on both cables; the other switch keeps the first and
    // blocks the second, each port a row.
    const QString row1 = QStringLiteral("Fa0/1            128.1          19 FWD          0 32768 ");
    const QString row2 = QStringLiteral("Fa0/2            128.2          19 FWD          0 32768 ");
    const QString blocked2 = QStringLiteral("Fa0/2            128.2          19 BLK          0 32768 ");
    const QStringList onRoot = lines(run<ShowSpanningTreeCommand>(root, QStringLiteral("show spanning-tree")));
    EXPECT_EQ(onRoot.at(1), QStringLiteral("VLAN0001"));
    EXPECT_EQ(onRoot.at(3), QStringLiteral("\t Root ID    Priority    32768"));
    EXPECT_EQ(onRoot.at(6), QStringLiteral("             Port        2 (FastEthernet0/2)"));
    // Compares everything from index 16 to the end, so it also proves that the ports without a
    // cable get no row.
    EXPECT_EQ(onRoot.mid(16),
        (QStringList {row1 + rootMac + QStringLiteral(" 128.18"), row2 + rootMac + QStringLiteral(" 128.18"), QString()}));

    const QStringList onOther = lines(run<ShowSpanningTreeCommand>(other, QStringLiteral("show spanning-tree")));
    EXPECT_EQ(onOther.at(4), QStringLiteral("             Address     ") + rootMac);
    EXPECT_EQ(onOther.at(6), QStringLiteral("             Port        1 (FastEthernet0/1)"));
    EXPECT_EQ(onOther.at(10), QStringLiteral("             Address     ") + ownMac);
    // The forwarding port's row names the root's MAC address, while the blocked port's row carries
    // this switch's own.
    EXPECT_EQ(onOther.mid(16),
        (QStringList {
            row1 + rootMac + QStringLiteral(" 128.18"), blocked2 + ownMac + QStringLiteral(" 128.3"), QString()}));
    EXPECT_NE(other.getVlan(1), nullptr) << "the show puts VLAN 1 into the list";
    // Must run after the spanning-tree show: VLAN 1, now in the list, is counted on top of the
    // five that exist anyway.
    EXPECT_EQ(lines(run<ShowVtpCommand>(other, QStringLiteral("show vtp status"))).at(3),
        QStringLiteral("Number of existing VLANs        : 6"));
}

TEST_F(ShowSwitchingTest, SpanningTreeOfALoneSwitchHasNoPort)
{
    auto& sw = add(std::make_unique<Switch2950>());
    sw.buildSpanningTree();
    sw.addVlan(10, QStringLiteral("Sales"));
    const QStringList out = lines(run<ShowSpanningTreeCommand>(sw, QStringLiteral("show spanning-tree")));
    EXPECT_EQ(out.at(1), QStringLiteral("VLAN0001"));
    // With no cable there is no port to name, so -1 stands in the port texts, and the VLAN still
    // gets one row.
    EXPECT_EQ(out.at(6), QStringLiteral("             Port        -1 (FastEthernet0/-1)"));
    EXPECT_TRUE(out.at(16).startsWith(QLatin1String("Fa0/-1           128.-1         19 FWD")));
    // VLAN 10's section follows directly after that single row and is headed by its name, whereas
    // VLAN 1 is headed VLAN0001.
    EXPECT_EQ(out.at(17), QStringLiteral("Sales"));
}

}  // namespace
