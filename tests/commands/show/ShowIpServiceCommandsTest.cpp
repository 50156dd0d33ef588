// The IP-service and frame-relay shows on model routers: what the console
// scenarios cannot reach (translator states no command makes, the hint the
// access-list shows record, the DHCP address form, dates at a month's end,
// a frame-relay switch's far side).

#include "commands/show/ShowIpServiceCommands.h"
#include "commands/show/ShowFrameRelayCommands.h"
#include "commands/show/ShowTestKit.h"
#include "network/addr/MacAddress.h"
#include "network/device/Config.h"
#include "network/packet/AccessList.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/testkit/ModelNetworkTest.h"
#include "util/Clock.h"

#include <gtest/gtest.h>

namespace {

using namespace kv;
using kvtest::addr;
using kvtest::runShow;

// Builds routers in a model network, puts NAT rules, access lists, DHCP bindings or frame-relay
// DLCIs straight into their state, then runs one show command through runShow and compares its
// text. Most comparisons take the whole output, so spacing, order and spelling of the expected
// strings all count. The helpers reach into the running router, and a test may change that state
// between two shows to see the output follow it.
class ShowIpServiceTest : public kvtest::ModelNetworkTest {
protected:
    ShowIpServiceTest() : ModelNetworkTest(QStringLiteral("services")) { }
    void TearDown() override
    {
        // The clock is pinned through a static call, so a pin left by one test would still hold in
        // the next. It is dropped even for tests that set none.
        Clock::pin(nullptr);
        ModelNetworkTest::TearDown();
    }
    // Every call adds a further router to the network. A test keeps the returned reference, since
    // a second call would not give the same router back.
    Router2600& router() { return add(std::make_unique<Router2600>()); }
    static NetworkAddressTranslator& nat(Router2600& r) { return *r.getRunningConfig()->getNat(); }
    static SerialInterface& serial(Node& r, const char* name)
    {
        // The name must be that of a serial port: the cast gives null for any other kind of
        // interface.
        return *dynamic_cast<SerialInterface*>(r.getInterface(QLatin1String(name)));
    }
};

TEST_F(ShowIpServiceTest, NatStatisticsCountRulesListPortsAndRestartTheHitCount)
{
    Router2600& r = router();
    NetworkAddressTranslator& t = nat(r);
    // Two address pairs make the "2 static" of the total. The access-list rules below name a list
    // and a pool instead and count as dynamic.
    t.defineInsideTranslation(NetworkAddressTranslator::SOURCE, addr("10.1.1.10"), addr("171.69.233.209"));
    t.defineInsideTranslation(NetworkAddressTranslator::SOURCE, addr("10.1.1.11"), addr("171.69.233.210"));
    t.defineInsideTranslation(NetworkAddressTranslator::SOURCE, 1, QStringLiteral("mypool"));
    // Listed under its own title, not counted.
    t.defineInsideTranslation(NetworkAddressTranslator::DESTINATION, 2, QStringLiteral("servers"));
    // The dynamic count is 3: list 1 inside, list 3 outside and the bare "4" appended next. With
    // the two static pairs that gives the expected total of 5.
    t.defineOutsideTranslation(NetworkAddressTranslator::SOURCE, 3, QStringLiteral("far"));
    // A rule without its pool field shows that field empty; one without any "&" as well.
    t.getOutsideSourceTranslations(QString(NetworkAddressTranslator::DYNAMIC))->append(QStringLiteral("4"));
    // The flag is false for an outside interface and true for an inside one. Serial0/1 is marked
    // before Serial0/0, yet the show lists Serial0/0 first, so the order of marking does not reach
    // the output.
    r.getInterface(QStringLiteral("S0/1"))->setNat(false);
    r.getInterface(QStringLiteral("F0/0"))->setNat(true);
    r.getInterface(QStringLiteral("S0/0"))->setNat(false);
    t.setStatistics(12);

    // The expected text is cut in two around the "Hits" line, the one line that differs between
    // the two runs below.
    const QString head = QStringLiteral("Total active translations: 5 (2 static, 3 dynamic; 0 extended)\n"
                                        "Outside interfaces:\n Serial0/0\n Serial0/1\n"
                                        "Inside interfaces:\n FastEthernet0/0\n");
    const QString rules = QStringLiteral("Expired translations: 0\nDynamic mappings:\n"
                                         "-- Inside Source\naccess list 1 pool mypool refcount 0\n"
                                         "-- Inside Destination\naccess list 2 pool servers refcount 0\n"
                                         "-- Oustide Source\naccess list 3 pool far refcount 0\n"
                                         "access list 4 pool  refcount 0\n");
    EXPECT_EQ(runShow<ShowIpNatStatisticsCommand>(r, QStringLiteral("show ip nat statistics")),
        head + QStringLiteral("Hits: 12 Misses: 0\n") + rules);
    // Showing the statistics sets the hit count back: the first run prints the 12 set above, the
    // second prints 0, and the rules and interfaces stay as they were.
    EXPECT_EQ(runShow<ShowIpNatStatisticsCommand>(r, QStringLiteral("show ip nat statistics")),
        head + QStringLiteral("Hits: 0 Misses: 0\n") + rules);
}

TEST_F(ShowIpServiceTest, NatTranslationsTakeTheHeaderOfTheFirstEntry)
{
    Router2600& r = router();
    // With neither a translation nor a static rule there is no output at all, not even the column
    // header.
    EXPECT_EQ(runShow<ShowIpNatTranslationsCommand>(r, QStringLiteral("show ip nat translations")), QString());
    // The key is the inside local address; the value holds the inside global address and then the
    // outside one. This single entry gives two tcp rows, with ports 11001 and 11002 on the inside
    // and 23 on the outside.
    nat(r).getStatisticsTranslationMap()[addr("10.0.0.2")] = {addr("200.0.0.1"), addr("172.16.0.9")};
    nat(r).defineInsideTranslation(NetworkAddressTranslator::SOURCE, addr("10.0.0.7"), addr("200.0.0.7"));
    // The tcp rows come first and the header fits them: its first address column is 22 characters
    // wide, as theirs is, while the static row below uses 19. A header chosen by the static row
    // would not line up this way.
    EXPECT_EQ(runShow<ShowIpNatTranslationsCommand>(r, QStringLiteral("show ip nat trans")),
        QStringLiteral("Pro Inside global         Inside local          Outside local        Outside global\n"
                       "tcp 200.0.0.1:11001       10.0.0.2:11001        172.16.0.9:23        172.16.0.9:23   \n"
                       "tcp 200.0.0.1:11002       10.0.0.2:11002        172.16.0.9:23        172.16.0.9:23   \n"
                       "--- 200.0.0.7          10.0.0.7           ---                ---\n"));
}

TEST_F(ShowIpServiceTest, AccessListsNoneRecordTheHintAndAnUnknownIdShowsNothing)
{
    Router2600& r = router();
    const QString none;
    // The two kinds of result are kept apart: the command's text is empty, and the hint goes to
    // the message list of the network.
    EXPECT_EQ(runShow<ShowAccessListCommand>(r, QStringLiteral("show access-lists")), none);
    EXPECT_EQ(network.getSleuthixMessages(), QStringList {QStringLiteral("No access lists to display.\n")});
    // Without clearing, the first command's hint would still be in the list, and the next check
    // could not tell what the second command recorded.
    network.clearSleuthixMessages();
    EXPECT_EQ(runShow<ShowIpAccessListCommand>(r, QStringLiteral("show ip access-lists")), none);
    EXPECT_EQ(network.getSleuthixMessages(), QStringList {QStringLiteral("No access lists to display.\n")});
    network.clearSleuthixMessages();

    // An entry without an address stands for any source, which is why list 10 prints "deny   any"
    // below.
    r.createAccessList(10)->addEntry(AccessListEntry(false, std::nullopt));
    // List 10 exists now, so asking for list 5 gives neither text nor hint. The hint belongs to a
    // router with no lists, not to an id that finds nothing.
    EXPECT_EQ(runShow<ShowAccessListCommand>(r, QStringLiteral("show access-lists 5")), none);
    EXPECT_TRUE(network.getSleuthixMessages().isEmpty());
    EXPECT_EQ(runShow<ShowAccessListCommand>(r, QStringLiteral("sh access 10")),
        QStringLiteral("Standard IP access list 10\n    deny   any\n"));
}

// The two commands print the same blocks in opposite order: "show access-lists" puts the standard
// list before the extended one, "show ip access-lists" the other way round.
TEST_F(ShowIpServiceTest, AccessListOrderAndEntryForms)
{
    Router2600& r = router();
    AccessList* block = r.createAccessList(QStringLiteral("BLOCK"), AccessList::STANDARD);
    block->addEntry(AccessListEntry(true, addr("10.1.1.0"), addr("0.0.0.255")));
    // The number alone decides the kind here: 101 becomes an extended list, as 10 becomes a
    // standard one in the test above. The named list has to be told its kind.
    AccessList* ext = r.createAccessList(101);
    // Keeps each entry beside the line it must print, so a new form needs just one more row and
    // its flags.
    struct Row {
        AccessListEntry entry;
        const char* line;
    };
    // The addresses come in the order source, source wildcard, destination, destination wildcard.
    // Each may be left out with nullopt.
    auto entry = [](bool permit, const char* protocol, std::optional<Address> s, std::optional<Address> sw,
                     std::optional<Address> d, std::optional<Address> dw) {
        return AccessListEntry(permit, QLatin1String(protocol), s, sw, d, dw);
    };
    const Address zero = Address::ZERO_ADDRESS;
    const Address all = addr("255.255.255.255");
    std::vector<Row> rows = {
        {entry(true, "tcp", zero, all, addr("192.168.1.0"), addr("0.0.0.255")),
            "    permit tcp any 192.168.1.0 0.0.0.255 eq www"},
        {entry(true, "ip", addr("10.1.1.5"), addr("0.0.0.255"), std::nullopt, zero),
            "    permit ip 10.1.1.0 0.0.0.255 any"},
        {entry(true, "icmp", zero, all, zero, all), "    permit icmp any any echo-reply"},
        {entry(false, "udp", zero, all, addr("10.0.0.1"), zero), "    deny udp any host 10.0.0.1"},
        {entry(false, "ip", zero, zero, zero, zero), "    deny ip any any host"},
        {entry(false, "TCP", addr("10.0.0.9"), zero, zero, all), "    deny TCP host 10.0.0.9 any established"},
    };
    // Port, echo-reply, host and established are set after construction, since the constructor
    // used here takes none of them. The indexes follow the order of the rows, so a row put in the
    // middle shifts them.
    rows[0].entry.setPort(QStringLiteral("80"));
    rows[2].entry.setEchoReply(true);
    rows[3].entry.setIsDestinationHost(true);
    rows[3].entry.setPort(QStringLiteral("53"));
    // Row 4 has zero for both addresses and both wildcards, so the host flags decide its text:
    // without the source flag it prints "any", with the destination flag "any host".
    rows[4].entry.setIsHost(false);
    rows[4].entry.setIsDestinationHost(true);
    rows[5].entry.setIsHost(true);
    rows[5].entry.setEstablished(true);
    QString extended = QStringLiteral("Extended IP access list 101\n");
    for (const Row& row : rows) {
        // The entry goes in after its flags are set, and its line is added to the expected text in
        // the same step, so entries and lines keep the same order.
        ext->getEntries().append(row.entry);
        extended += QLatin1String(row.line) + QLatin1Char('\n');
    }
    const QString standard
        = QStringLiteral("Standard IP access list BLOCK\n    permit 10.1.1.0, wildcard bits 0.0.0.255\n");
    EXPECT_EQ(runShow<ShowAccessListCommand>(r, QStringLiteral("show access-lists")), standard + extended);
    EXPECT_EQ(runShow<ShowIpAccessListCommand>(r, QStringLiteral("show ip access-lists")), extended + standard);
}

TEST_F(ShowIpServiceTest, DhcpBindingsInTextOrderAndOneAddressByItsText)
{
    Router2600& r = router();
    // The last day of a month: the leases end on the first of the next.
    Clock::pin([] { return QDateTime(QDate(2026, 1, 31), QTime(15, 4)); });
    // Without bindings the header still appears, unlike the NAT translations, which print nothing
    // when empty.
    const QString header = QStringLiteral("IP address       Hardware address        Lease expiration        Type\n");
    EXPECT_EQ(runShow<ShowIpDhcpBindingCommand>(r, QStringLiteral("show ip dhcp binding")), header);
    // The reference matters: inserting into a copy would leave the router's own bindings empty.
    auto& bindings = r.getRunningConfig()->getDhcpBindings();
    bindings.insert(QStringLiteral("10.0.0.2"), MacAddress(QStringLiteral("0001.0002.0003")));
    bindings.insert(QStringLiteral("10.0.0.10"), MacAddress(QStringLiteral("00aa.00bb.00cc")));
    const QString ten = QStringLiteral("10.0.0.10        00aa.00bb.00cc          Feb 01 2026 3:04 PM     Automatic\n");
    const QString two = QStringLiteral("10.0.0.2         0001.0002.0003          Feb 01 2026 3:04 PM     Automatic\n");
    EXPECT_EQ(runShow<ShowIpDhcpBindingCommand>(r, QStringLiteral("show ip dhcp binding")), header + ten + two);
    EXPECT_EQ(runShow<ShowIpDhcpBindingCommand>(r, QStringLiteral("show ip dhcp binding 10.0.0.2")), header + two);
    EXPECT_EQ(runShow<ShowIpDhcpBindingCommand>(r, QStringLiteral("show ip dhcp binding 10.0.0.9")),
        QStringLiteral("% Adddress 10.0.0.9 is not in the database.\n"));
    EXPECT_EQ(runShow<ShowIpDhcpBindingCommand>(r, QStringLiteral("show ip dhcp binding 10.0.0.02")),
        QStringLiteral("% Adddress 10.0.0.02 is not in the database.\n"));
}

// One router is asked throughout while the state around it changes: first an ordinary router in
// the middle, then a frame-relay switch, then a far router with an address.
TEST_F(ShowIpServiceTest, FrameMapAddressFromTheSwitchOrTheMapAndSubInterfaceDlcis)
{
    Router2600& r1 = router();
    Router2600& fs = router();
    Router2600& r2 = router();
    cable(r1, "S0/0", fs, "S0/0");
    cable(fs, "S0/1", r2, "S0/0");
    SerialInterface& port = serial(r1, "S0/0");
    port.setEncapsulationProtocol(QString(SerialInterface::ENCAPSULATION_FRAME_IETF));
    // DLCI 120 goes in before 102 and gets no map entry. It is therefore missing from the map
    // show, but it does appear in the PVC show, after 102.
    port.addDlci(120);
    port.addDlci(102);
    port.addFrameRelayMapEntry(addr("10.9.9.9"), 102);
    port.addFrameRelayMapEntry(addr("10.1.1.7"), 102);
    // DLCI 0 means that none is set, so S0/0.2 appears in neither the map nor the PVC output.
    r1.getOrCreateSubInterface(QStringLiteral("S0/0.2"))->setDlci(0);
    r1.getOrCreateSubInterface(QStringLiteral("S0/0.3"))->setDlci(300);
    const QString subLine = QStringLiteral("Serial0/0.3 (up): point-to-point dlci, dlci 300(0x66,0x1860), broadcast\n"
                                           "          status defined, active\n");
    // The caller passes the address with its trailing blank, or an empty text when no address is
    // known, because the blank disappears together with the address.
    auto own = [&](const char* address) {
        return QStringLiteral("Serial0/0 (up):ip ") + QLatin1String(address)
            + QStringLiteral("dlci 102(0x66,0x1860), broadcast\n          status defined, active\n");
    };
    // No switch on the cable: the least address of the map, the same on every run.
    EXPECT_EQ(runShow<ShowFrameMapCommand>(r1, QStringLiteral("show frame-relay map")), own("10.1.1.7 ") + subLine);

    // With switching on, the address is taken from the router beyond the switch. The map is no
    // longer used as a fallback: as long as that router has no address, the field stays empty.
    fs.getRunningConfig()->putBoolean(QString(Node::FRAME_SWITCHING), true);
    // The router behind the switch has no address yet.
    EXPECT_EQ(runShow<ShowFrameMapCommand>(r1, QStringLiteral("show frame-relay map")), own("") + subLine);
    r2.getInterface(QStringLiteral("S0/0"))->getIPConfig().setIPAddress(addr("10.1.1.2"), addr("255.255.255.0"));
    EXPECT_EQ(runShow<ShowFrameMapCommand>(r1, QStringLiteral("show frame-relay map")), own("10.1.1.2 ") + subLine);

    // The sub-interface without a DLCI is no PVC either; the IETF port has no LMI view.
    const QStringList pvc = kvtest::lines(runShow<ShowFramePvcCommand>(r1, QStringLiteral("show frame-relay pvc")));
    // The filter keeps the heading line of each PVC and leaves the counters out of the comparison.
    // The DLCIs come in rising order, with the one of the sub-interface last.
    EXPECT_EQ(pvc.filter(QStringLiteral("DLCI = ")),
        (QStringList {"DLCI = 102 , DLCI USAGE = LOCAL , PVC STATUS = ACTIVE , INTERFACE = Serial0/0",
            "DLCI = 120 , DLCI USAGE = LOCAL , PVC STATUS = ACTIVE , INTERFACE = Serial0/0",
            "DLCI = 300 , DLCI USAGE = LOCAL , PVC STATUS = ACTIVE , INTERFACE = Serial0/0.3"}));
    EXPECT_EQ(runShow<ShowFrameLmiCommand>(r1, QStringLiteral("show frame-relay lmi")), QStringLiteral(" \n"));
}

}  // namespace
