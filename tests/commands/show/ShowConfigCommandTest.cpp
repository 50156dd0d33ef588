/*
 * Pins the exact text of the configuration listings, including leading and trailing newlines,
 * because the pieces are joined into one listing and a stray newline would show. Most tests fill a
 * bare Config, or a few ports of a device, and call one static builder of ShowConfigCommand on it.
 * The last two run the complete running and startup commands over real devices. There the running
 * settings and the saved ones are separate stores, so the order of changing, saving and erasing
 * decides what each command prints.
 */
#include "commands/show/ShowConfigCommand.h"
#include "commands/show/ShowConfigCommands.h"
#include "network/device/Config.h"
#include "network/device/Password.h"
#include "network/packet/AccessList.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodePorts.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/IPRoute.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "network/testkit/ModelNetworkTest.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using kv::Address;
using kv::Config;
using kv::Node;
using kv::Password;
using kv::ShowConfigCommand;
using kvtest::ip;

namespace {

class ShowConfigTest : public kvtest::ModelNetworkTest {
protected:
    ShowConfigTest() : ModelNetworkTest(QStringLiteral("show.pxm")) {}
    // Every call adds another router to the network, so a test calls it once and keeps the
    // reference.
    kv::Router2600& router() { return add(std::make_unique<kv::Router2600>()); }
    // The lines of a listing, as the console shows them.
    static QStringList lines(const QString& text)
    {
        // Empty lines are dropped, so positions in the result count only lines with text. Nothing
        // is trimmed, and a line holding just "! " keeps its blank.
        QStringList out;
        for (const QString& line : text.split(QLatin1Char('\n')))
            if (!line.isEmpty())
                out << line;
        return out;
    }
};

TEST_F(ShowConfigTest, PasswordAndCdpLinesFollowWhatIsStored)
{
    Config s;
    // With nothing stored, the plain builders return a "!" placeholder while those ending in 2
    // return an empty string. Callers of the two kinds can't be swapped without changing the
    // listing.
    EXPECT_EQ(ShowConfigCommand::getEnableSecret(s), "!");
    EXPECT_EQ(ShowConfigCommand::getEnableSecret2(s), "");
    EXPECT_EQ(ShowConfigCommand::getEnablePassword(s, 0), "!");
    EXPECT_EQ(ShowConfigCommand::getEnablePassword2(s, 15), "");
    s.put(QStringLiteral("ENABLE_SECRET"), kv::ConfigValue(Password(QStringLiteral("x"), QStringLiteral("5"), true)));
    // The level is part of the key, so each level is stored and looked up separately.
    s.put(QStringLiteral("ENABLE_PASSWORD_15"), kv::ConfigValue(Password(QStringLiteral("secret15"))));
    s.put(QStringLiteral("ENABLE_PASSWORD_1"), kv::ConfigValue(Password(QStringLiteral("one"))));
    EXPECT_EQ(ShowConfigCommand::getEnableSecret(s), "enable secret 5 $1$Qz9k$Lm3PwXr8TnB5hYc2VdJs0e");
    // The password is printed in upper case and in quotes. This variant ends its line with a
    // newline; getEnablePassword leaves it off.
    EXPECT_EQ(ShowConfigCommand::getEnablePassword2(s, 15), "enable password level 15 \"SECRET15\"\n");
    EXPECT_EQ(ShowConfigCommand::getEnablePassword(s, 1), "enable password level 1 \"ONE\"");
    // Storing levels 1 and 15 has no effect on level 0, which still gives the placeholder.
    EXPECT_EQ(ShowConfigCommand::getEnablePassword(s, 0), "!");

    Config cdp;
    // The 1900 form always fills two lines here, with "!" standing in for a setting that isn't
    // there.
    EXPECT_EQ(ShowConfigCommand::getCdpData1900(cdp), "!\n!");
    // The flag and the timer value are separate keys, and the timer line needs the value as well
    // as the flag.
    cdp.putInt(QStringLiteral("CDP_TIMER_SET"), 1);
    EXPECT_EQ(ShowConfigCommand::getCdpData(cdp), "") << "a set flag without a timer value prints nothing";
    cdp.putInt(QStringLiteral("CDP_TIMER"), 30);
    cdp.putBoolean(QStringLiteral("IS_CDP_RUNNING"), false);
    EXPECT_EQ(ShowConfigCommand::getCdpData(cdp), "cdp timer 30\nno cdp run\n");
    // The timer goes in the second of the two lines. Unlike getCdpData, this form doesn't mention
    // that CDP is off.
    EXPECT_EQ(ShowConfigCommand::getCdpData1900(cdp), "!\ncdp timer 30");
}

// A port stores the VLANs it excludes, while the listing names those it allows, so the builder
// prints the complement within 1 to 1005.
TEST_F(ShowConfigTest, TrunkAllowedListsAreTheRangesBetweenTheExcludedVlans)
{
    auto& sw = add(std::make_unique<kv::Switch2950>());
    auto* port = dynamic_cast<kv::FastEthernetInterface*>(sw.getInterface(QStringLiteral("F0/1")));
    // The cast gives null if the port is of another type; stopping here keeps the loop from
    // dereferencing it.
    ASSERT_TRUE(port);
    // Excluding 2 and 3 leaves 1 on its own and 4 to 1005, printed as "1,4-1005". With nothing
    // excluded there is no line at all.
    const struct {
        std::set<int> excluded;
        const char* line;
    } cases[] = {
        {{}, ""},
        {{2, 3}, "\n  switchport trunk allowed vlan 1,4-1005"},
        {{1}, "\n  switchport trunk allowed vlan 2-1005"},
        {{5, 1005}, "\n  switchport trunk allowed vlan 1-4,6-1004"},
    };
    for (const auto& c : cases) {
        // The getter returns a reference to the port's own set, so each assignment replaces the
        // previous case completely.
        port->getExcludedVlans() = c.excluded;
        EXPECT_EQ(ShowConfigCommand::getTrunkExceptions(*port), c.line);
    }
    // Leaves only VLAN 1005. A last range of one VLAN is written with both ends, as 1005-1005,
    // whereas a lone VLAN 1 at the start is written as a single number.
    std::set<int> all;
    for (int v = 1; v <= 1004; ++v)
        all.insert(v);
    port->getExcludedVlans() = all;
    EXPECT_EQ(ShowConfigCommand::getTrunkExceptions(*port), "\n  switchport trunk allowed vlan 1005-1005");
    // With all 1005 excluded, the command words and their trailing blank remain with no range
    // after them, which differs from the empty text for an empty set.
    all.insert(1005);
    port->getExcludedVlans() = all;
    EXPECT_EQ(ShowConfigCommand::getTrunkExceptions(*port), "\n  switchport trunk allowed vlan ");
}

TEST_F(ShowConfigTest, RouterPortSectionKeepsItsLineOrder)
{
    auto& r = router();
    kv::NodeInterface* f0 = r.getInterface(QStringLiteral("F0/0"));
    // Set before the primary address on purpose of order: the listing must still put the primary
    // first, whatever the order of the calls.
    f0->getSecondaryIPConfig().setIPAddress(ip("10.2.2.1"), ip("255.255.255.0"));
    f0->getIPConfig().setIPAddress(ip("10.1.1.1"), ip("255.255.255.0"));
    // A key of type 0 is printed without its type, as "md5 k0"; type 7 is printed with it, as "md5
    // 7 k7".
    f0->setOspfMD5Key(1, 0, QStringLiteral("k0"));
    f0->setOspfMD5Key(2, 7, QStringLiteral("k7"));
    f0->setShutdown(false);
    EXPECT_EQ(ShowConfigCommand::getInterfaceData(r, *r.getRunningPorts(), QStringLiteral("F0/0")),
              "\n  ip address 10.1.1.1 255.255.255.0"
              "\n  ip address 10.2.2.1 255.255.255.0 secondary"
              "\n  no ip directed-broadcast"
              "\n  ip ospf message-digest-key 1 md5 k0"
              "\n  ip ospf message-digest-key 2 md5 7 k7");

    // This port is never brought up, which is why its section contains a shutdown line, placed
    // after the encapsulation.
    auto* s0 = dynamic_cast<kv::SerialInterface*>(r.getInterface(QStringLiteral("S0/0")));
    s0->setEncapsulationProtocol(QStringLiteral("frame-relay"));
    auto sub = std::make_unique<kv::SubInterface>(QStringLiteral("S0/0.2"), s0);
    // Has to come before the move below, which leaves sub empty.
    sub->setDlci(102);
    s0->addSubInterface(std::move(sub));
    const QString serial = ShowConfigCommand::getInterfaceData(r, *r.getRunningPorts(), QStringLiteral("S0/0"));
    EXPECT_TRUE(serial.contains("\n  encapsulation frame-relay\n  shutdown")) << serial.toStdString();
    // The sub-interface's section is part of its parent's text, after a "!" separator, so one call
    // for S0/0 returns both.
    EXPECT_TRUE(serial.endsWith("\n!\ninterface Serial0/0.2 point-to-point\n  frame-relay interface-dlci 102"))
        << serial.toStdString();
}

TEST_F(ShowConfigTest, AccessListEntriesInBothForms)
{
    using kv::AccessListEntry;
    // An absent address is printed as "any".
    const std::optional<Address> none;
    // The standard flag picks the short form, with one address, or the extended one, with
    // protocol, source and destination. "deny" is followed by three blanks so that it takes the
    // same width as "permit" and its one. An all-ones wildcard also turns into "any".
    const struct {
        AccessListEntry entry;
        bool standard;
        const char* text;
    } cases[] = {
        {AccessListEntry(true, ip("10.0.0.0"), ip("0.255.255.255")), true, " permit 10.0.0.0 0.255.255.255"},
        {AccessListEntry(false, none), true, " deny   any"},
        {AccessListEntry(true, ip("0.0.0.0"), ip("255.255.255.255")), true, " permit any"},
        {AccessListEntry(true, QStringLiteral("tcp"), none, none, ip("10.1.1.1"), ip("0.0.0.0")), false,
         " permit tcp any 10.1.1.1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShowConfigCommand::buildAccessListEntry(c.entry, c.standard), c.text);

    AccessListEntry web(true, QStringLiteral("tcp"), none, none, ip("10.1.1.1"), none);
    // The flag puts the word "host" before the address, so no wildcard is needed.
    web.setIsDestinationHost(true);
    web.setPort(QStringLiteral("80"));
    EXPECT_EQ(ShowConfigCommand::buildAccessListEntry(web, false), " permit tcp any host 10.1.1.1 eq www");
    web.setPort(QStringLiteral("telnet"));
    EXPECT_EQ(ShowConfigCommand::buildAccessListEntry(web, false), " permit tcp any host 10.1.1.1 eq telnet");
    AccessListEntry echo(true, QStringLiteral("icmp"), none, none, none, none);
    echo.setEchoReply(true);
    echo.setIsHost(true);
    EXPECT_EQ(ShowConfigCommand::buildAccessListEntry(echo, false), " permit icmp any host any echo-reply");

    Config s;
    // A list made with a number repeats "access-list 10" on each entry.
    auto ten = std::make_unique<kv::AccessList>(&s, 10);
    ten->addEntry(AccessListEntry(true, ip("10.0.0.0"), ip("0.255.255.255")));
    ten->addEntry(AccessListEntry(false, none));
    s.getAccessLists().push_back(std::move(ten));
    // Built from a string, so it counts as a named list even though its name is all digits. It
    // gets one header line, bare entries and a closing "!".
    auto named = std::make_unique<kv::AccessList>(&s, QStringLiteral("200"), kv::AccessList::STANDARD);
    named->addEntry(AccessListEntry(true, none));
    s.getAccessLists().push_back(std::move(named));
    EXPECT_EQ(ShowConfigCommand::getAccessLists(s), "\naccess-list 10 permit 10.0.0.0 0.255.255.255"
                                                    "\naccess-list 10 deny   any"
                                                    "\nip access-list standard 200\n permit any\n!\n");
}

TEST_F(ShowConfigTest, RipNetworksAreClassfulAndWrittenOnce)
{
    Config s;
    s.putBoolean(QStringLiteral("IS_RIP_RUN"), true);
    s.setRipProtocol(std::make_unique<kv::RoutingProcess>(kv::RoutingProtocol::Rip, nullptr));
    for (const char* n : {"10.1.1.0", "10.2.0.0", "172.16.5.0", "192.168.1.77"})
        s.getRipProtocol()->addNetworkStatement(QString::fromLatin1(n), {ip(n), std::nullopt, 0});
    kv::NodePorts ports;
    EXPECT_EQ(ShowConfigCommand::getNetworkRoutes(s, ports),
              "router rip\n network 10.0.0.0\n network 172.16.0.0\n network 192.168.1.0\n!\n");
}

TEST_F(ShowConfigTest, DhcpRangeOfOneAddressAndLoopbackRoutes)
{
    Config s;
    s.getDhcpExcluded().insert(QStringLiteral("10.0.0.1"), ip("10.0.0.1"));
    s.getDhcpExcluded().insert(QStringLiteral("10.0.0.5"), ip("10.0.0.9"));
    EXPECT_EQ(ShowConfigCommand::getDhcp(s),
              "ip dhcp excluded-address 10.0.0.1\nip dhcp excluded-address 10.0.0.5 10.0.0.9");

    auto& r = router();
    // The router's ports take ownership on the next line; the raw pointer stays usable afterwards
    // for the name and the exit map.
    auto* loop = new kv::LoopbackInterface(0, &r);
    r.getRunningPorts()->add(std::unique_ptr<kv::NodeInterface>(loop));
    kv::IPRoute::InterfaceMap exits{{loop->getName(), loop}};
    auto route = std::make_shared<kv::IPRoute>(ip("10.9.0.0"), ip("255.255.0.0"), ip("0.0.0.0"), exits);
    r.getRunningConfig()->getRoutingTable().insert(route->getKey(), route);
    EXPECT_EQ(ShowConfigCommand::getRouteTable(*r.getRunningConfig()), "\nip route 10.9.0.0 255.255.0.0 Loopback0");
}

TEST_F(ShowConfigTest, StartupListingShowsTheSavedStoreOnly)
{
    auto& r = router();
    kv::ShowStartupConfigCommand startup;
    kv::ShowRunningConfigCommand running;
    // Both changes go to the running settings and are not saved, so the startup listing has to
    // keep the old hostname and HTTP line.
    r.getRunningConfig()->put(QString(Node::HOSTNAME), QStringLiteral("Edge"));
    r.getRunningConfig()->putBoolean(QString(Node::IS_HTTP_SERVER), true);
    const QStringList run = lines(running.listing(r));
    const QStringList start = lines(startup.listing(r));
    EXPECT_EQ(run.first(), "Building configuration...");
    EXPECT_TRUE(run.contains("hostname Edge"));
    EXPECT_TRUE(run.contains("ip http server"));
    EXPECT_EQ(start.first(), "Using 672 out of 29688 bytes");
    EXPECT_TRUE(start.contains("hostname Router"));
    EXPECT_TRUE(start.contains("no ip http server")) << "an unsaved change never shows in the startup listing";
    // Cutting both listings at the version line removes their different openings. What remains
    // must match line for line once the two unsaved changes are applied to the startup copy.
    EXPECT_EQ(run.mid(run.indexOf("version 12.2")), start.mid(start.indexOf("version 12.2")).replaceInStrings(
                                                         "hostname Router", "hostname Edge")
                                                         .replaceInStrings("no ip http server", "ip http server"));

    r.eraseConfig(false);
    // The text for a missing startup configuration depends on the device: the router and the 2950
    // each have their own message, and the 1900 prints nothing.
    EXPECT_EQ(startup.listing(r), "startup-config is not present\n");
    auto& sw = add(std::make_unique<kv::Switch2950>());
    sw.eraseConfig(false);
    EXPECT_EQ(startup.listing(sw), "%% Non-volatile configuration memory is not present\n");
    auto& s1900 = add(std::make_unique<kv::Switch1900>());
    EXPECT_EQ(startup.listing(s1900), "");
}

TEST_F(ShowConfigTest, SwitchListingsOfFactorySettings)
{
    kv::ShowRunningConfigCommand running;
    kv::ShowStartupConfigCommand startup;
    auto& sw = add(std::make_unique<kv::Switch2950>());
    const QStringList run = lines(running.listing(sw));
    // The expression has to match a whole line, hence the ".*" for a name the test doesn't fix.
    const int host = run.indexOf(QRegularExpression("hostname .*"));
    // A missing hostname gives -1, and the slice below would then quietly start at the top of the
    // listing.
    ASSERT_GE(host, 0);
    EXPECT_EQ(run.mid(host + 1, 5), (QStringList{"!", "!", "ip subnet-zero", "!", "!"}));
    EXPECT_EQ(run.count("interface FastEthernet0/12"), 1);
    EXPECT_EQ(run.last(), "end");
    EXPECT_EQ(startup.listing(sw), "%% Non-volatile configuration memory is not present\n")
        << "a new switch has saved nothing";
    // A new 2950's settings carry the erased flag; saving them clears it.
    sw.getRunningConfig()->putBoolean(QString(Node::IS_CONFIG_ERASED), false);
    // Copies the running settings as they stand, so the flag must be cleared first or the saved
    // store would carry it too.
    sw.copyRunStart();
    const QStringList start = lines(startup.listing(sw));
    const int startHost = start.indexOf(QRegularExpression("hostname .*"));
    // The saved listing has its own separators: a "!!" line stands before "ip subnet-zero", where
    // the running listing has "!" lines on both sides.
    EXPECT_EQ(start.mid(startHost + 1, 5), (QStringList{"!", "!", "!!", "ip subnet-zero", "!"}));
    EXPECT_TRUE(start.contains("line vty 5 15"));

    auto& s1900 = add(std::make_unique<kv::Switch1900>());
    const QStringList l1900 = lines(running.listing(s1900));
    EXPECT_EQ(l1900.first(), "Building configuration...");
    // The 1900 writes a blank between the port type and its number, unlike the 2950's
    // "FastEthernet0/12".
    EXPECT_TRUE(l1900.contains("interface Ethernet 0/25"));
    EXPECT_TRUE(l1900.contains("! ")) << "the line after the enable lines keeps its blank";
    EXPECT_EQ(l1900.last(), "end");
}

}  // namespace
