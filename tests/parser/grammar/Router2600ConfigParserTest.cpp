/*
 * Pins down which global configuration lines the router parser accepts, which command class each
 * yields and where the caret falls on a refusal. Two shared tables run under both editions, and
 * each edition then adds the lines on which it differs. The last test covers help and completion.
 * The edition is a process-wide property that nothing here restores, so each test sets its own
 * before it constructs the parser.
 */
#include "GrammarTestSupport.h"

#include "parser/router/Router2600ConfigParser.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

// Lines that both editions must treat alike. Words may be shortened while they stay unique: "e"
// fits several commands and is ambiguous, while "en" settles on one that still needs more words
// and is incomplete. Adding a keyword that shares a beginning with an existing one can therefore
// turn an accepted short form into an ambiguous one.
void commonConfigCases(kv::Parser& p)
{
    // Carets count from 0 over the line. A number out of range is marked at its first digit: in
    // "router eigrp 65536" the number starts at 13. A misspelt keyword is marked at the first
    // wrong letter: "PASZ" starts at 14 and leaves "password" at its fourth letter, so 17. A
    // surplus word is marked at its start: "ip host r2 " takes 11 characters and eight addresses
    // take 8 each with their space, so the ninth address starts at 11 + 64 = 75.
    expectCases(p, {
        {"e", "ambiguous"},
        {"en", "incomplete"},
        {"end", "EndCommand"},
        {"confi", "incomplete"},
        {"hostname R1", "HostnameCommand"},
        {"no ho", "HostnameCommand"},
        {"interface f0/1", "InterfaceCommand"},
        {"interface serial 0/0.5 point-to-point", "InterfaceCommand"},
        {"interface serial0/0.5", "unrecognized"},
        {"interface fastethernet0/0.5", "InterfaceCommand"},
        {"interface loopback0", "InterfaceCommand"},
        {"interface lo0", "InterfaceCommand"},
        {"interface lo 7", "invalid", 13},
        {"router ospf 1", "RouterCommand"},
        {"router ospf", "incomplete"},
        {"router ospf 1 2", "invalid", 14},
        {"router eigrp 65536", "invalid", 13},
        {"ip route 10.0.0.0 255.0.0.0 10.1.1.1", "IPRouteCommand"},
        {"ip route 10.0.0.0 255.0.0.0 loopback 0", "IPRouteCommand"},
        {"ip nat pool P1 200.0.0.1 200.0.0.9 netmask 255.255.255.0", "IpNatPoolCommand"},
        {"ip nat pool P1 200.0.0.1 200.0.0.9 NETMASK 255.255.255.0", "IpNatPoolCommand"},
        {"ip nat pool P1 200.0.0.1 200.0.0.9 prefix-length 24", "invalid", 35},
        {"ip nat pool P1 200.0.0.1 200.0.0.9 netmask 255.255.255.0 x", "invalid", 57},
        {"ip nat pool P1 10.0.0.1", "unrecognized"},
        {"ip nat inside source list 1 interface s0/0 overload", "IpNatCommand"},
        {"ip nat inside source list 1 interface serial 0/1", "IpNatCommand"},
        {"ip nat inside source list 1 interface 0/0", "IpNatCommand"},
        {"ip nat inside source list 1 interface serial0/2", "invalid", 46},
        {"ip nat inside source list 1 interface ethernet0/0", "invalid", 38},
        {"ip nat inside source list 0 pool P1", "invalid", 26},
        {"ip nat inside source list 200 pool P1", "invalid", 26},
        {"ip nat inside source list 1 x", "invalid", 28},
        {"ip nat inside source list 1 pool P1 overload x", "invalid", 45},
        {"ip nat inside source static 10.0.0.1 200.0.0.1", "IpNatCommand"},
        {"ip nat inside source static 10.0.0.1 200.0.0.1 10.0.0.2", "invalid", 47},
        {"no ip nat pool P1", "IpNatPoolCommand"},
        {"line vty 0 4", "LineCommand"},
        {"config-register 0x2142", "ConfigRegisterCommand"},
        {"cdp timer 5", "CdpCommand"},
        {"cdp timer 254", "CdpCommand"},
        {"cdp timer 4", "invalid", 10},
        {"cdp holdtime 9", "invalid", 13},
        {"cdp holdtime 256", "invalid", 13},
        {"username NAME password TEXT", "UsernamePasswordCommand"},
        {"username NAME pass TEXT", "UsernamePasswordCommand"},
        {"username NAME PASSWORD TEXT", "UsernamePasswordCommand"},
        {"username NAME PASZ TEXT", "invalid", 17},
        {"username NAME password TEXT MORE", "invalid", 28},
        {"username NAME", "unrecognized"},
        {"no username NAME", "UsernamePasswordCommand"},
        {"ip access-list standard 99", "IpAccessListCommand"},
        {"ip access-list standard 100", "IpAccessListCommand"},
        {"ip host r2 1.1.1.1 1.1.1.2 1.1.1.3 1.1.1.4 1.1.1.5 1.1.1.6 1.1.1.7 1.1.1.8", "IpHostCommand"},
        {"ip host r2 1.1.1.1 1.1.1.2 1.1.1.3 1.1.1.4 1.1.1.5 1.1.1.6 1.1.1.7 1.1.1.8 1.1.1.9", "invalid", 75},
        {"No ip host r2 1.1.1.1", "IpHostCommand"},
        {"enable secret orchid", "EnableSecretCommand"},
        {"banner motd #hello there#", "BannerCommand"},
        {"service password-encryption", "ServicePasswordEncryptionCommand"},
        {"no ip domain-lookup", "IpDomainLookupCommand"},
    });
}

// Numbered lists, where the number decides the grammar of the rest: 1 and 99 take the standard
// form with a source only, and 100 takes the extended form with a protocol, source and
// destination. 0 and 200 are refused at the number's first digit, column 12, but "1x" is refused
// at the stray letter, column 13.
void accessListCases(kv::Parser& p)
{
    expectCases(p, {
        {"access-list 1 permit any", "AccessListCommand"},
        {"access-list 1 permit any 10.0.0.1", "invalid", 25},
        {"access-list 1 deny any", "invalid", 19},
        {"access-list 1 deny host 10.0.0.1", "AccessListCommand"},
        {"access-list 1 permit 10.0.0.0 0.0.0.255", "AccessListCommand"},
        {"access-list 1 permit 10.0.0.0", "unrecognized"},
        {"access-list 1 perm any", "AccessListCommand"},
        {"access-list 1 allow any", "invalid", 14},
        {"access-list 0 permit any", "invalid", 12},
        {"access-list 200 permit any", "invalid", 12},
        {"access-list 1x permit any", "invalid", 13},
        {"access-list 99 permit any", "AccessListCommand"},
        {"access-list 100 permit ip any any", "AccessListCommand"},
        {"access-list 100 permit i any any", "invalid", 23},
        {"access-list 100 permit udp any any", "invalid", 23},
        {"access-list 100 permit ip 10.0.0.0 any", "invalid", 35},
        {"access-list 100 deny ip 10.0.0.0 0.255.255.255 any", "AccessListCommand"},
        {"access-list 100 permit tcp any any established", "AccessListCommand"},
        {"access-list 100 permit icmp any any e", "invalid", 37},
        {"access-list 100 permit tcp any host 10.0.0.1 eq www", "AccessListCommand"},
        {"access-list 100 permit tcp any host 10.0.0.1 eq 80", "unrecognized"},
        {"access-list 100 deny tcp any host 10.0.0.1 eq 23", "AccessListCommand"},
        {"access-list 100 deny tcp any host 10.0.0.1 eq 65536", "invalid", 46},
        {"access-list 100 permit tcp any host 10.0.0.1 eq www x", "invalid", 52},
        {"access-list 100 permit ip any any x", "invalid", 34},
        {"no access-list 10", "AccessListCommand"},
        {"no access-list 200", "invalid", 15},
    });
}

}  // namespace

TEST(RouterConfigParser, BrevoLines)
{
    useEdition("brevo");
    kv::Router2600ConfigParser p;
    commonConfigCases(p);
    accessListCases(p);
    // Here the carets fall on the second letter, not the first: "bgp" starts at 7 and is marked at
    // 8, "dhcp" starts at 3 and is marked at 4.
    expectCases(p, {
        {"router bgp 100", "invalid", 8},
        {"ip dhcp pool P", "invalid", 4},
    });
}

TEST(RouterConfigParser, AltumLines)
{
    useEdition("altum");
    kv::Router2600ConfigParser p;
    commonConfigCases(p);
    accessListCases(p);
    // BGP and IS-IS are accepted without a number, unlike "router ospf", which is incomplete
    // without one in the shared table.
    expectCases(p, {
        {"router bgp", "RouterCommand"},
        {"router bgp 100", "RouterCommand"},
        {"router isis", "RouterCommand"},
        {"ip dhcp pool LAN", "IpDhcpPoolCommand"},
        {"ip dhcp excluded-address 10.0.0.1 10.0.0.9", "IpDhcpExcludedAddressCommand"},
    });
}

TEST(RouterConfigParser, HelpAndCompletion)
{
    useEdition("brevo");
    kv::Router2600ConfigParser p;
    // The map itself holds the heading of the mode's general help under the key "?".
    EXPECT_TRUE(p.parserMap().get(QStringLiteral("?")).startsWith(QStringLiteral("Configure commands:")));
    EXPECT_TRUE(help(p, "e?").contains(QStringLiteral("enable  end  endnode  exception  exit")));
    // "en?" is the same partly typed word as "e?".
    EXPECT_EQ(help(p, "en?"), help(p, "e?"));
    // Without a "?" on the last word, help lists what may come next; with one, as in the following
    // check, it describes the word being typed.
    EXPECT_TRUE(help(p, "ip nat inside source list 1").contains(QStringLiteral("pool       Name pool of global addresses")));
    EXPECT_TRUE(help(p, "ip nat inside source list 1?").contains(QStringLiteral("<1-199>  WORD")));
    EXPECT_TRUE(help(p, "access-list 1 permit").contains(QStringLiteral("A single host address")));
    EXPECT_TRUE(help(p, "access-list 100 permit tcp any 10.0.0.0 0.0.0.255 eq 23?").contains(QStringLiteral("<0-65535>")));
    // Completion returns the whole line with the last word filled in and a trailing space, ready
    // for the next word.
    EXPECT_EQ(complete(p, "hostn"), QStringLiteral("hostname "));
    EXPECT_EQ(complete(p, "ip clas"), QStringLiteral("ip classless "));
}
