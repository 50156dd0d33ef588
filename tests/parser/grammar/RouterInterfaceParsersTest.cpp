/*
 * Feeds command lines to the FastEthernet, serial, loopback and subinterface parsers and checks
 * which command each line yields or how it is refused. The tests that use case tables choose an
 * edition, build a parser, run the cases shared by all ports through `commonPortCases`, and then
 * add the lines peculiar to that port and edition. The edition has to be set first, since the same
 * parser class takes different commands under brevo and altum. The last test turns to the listings
 * and completions of the serial mode.
 */
#include "GrammarTestSupport.h"

#include "parser/router/RouterInterfaceParsers.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

// What every port mode accepts alike.
void commonPortCases(kv::Parser& p)
{
    expectCases(p, {
        {"end", "EndCommand"},
        {"exit", "ExitCommand"},
        {"ip address 10.0.0.1 255.0.0.0", "IPAddressCommand"},
        {"ip address 10.0.0.1 255.0.0.0 secondary", "IPAddressCommand"},
        {"ip address 10.0.0.300 255.0.0.0", "invalid", 20},
        {"no ip address", "IPAddressCommand"},
        {"description", "incomplete"},
        {"description uplink to the core", "DescriptionCommand"},
        {"shutdown", "ShutdownCommand"},
        {"no sh", "ShutdownCommand"},
        {"no s", "ambiguous"},
        {"n s", "ambiguous"},
        {"interface f0/1", "InterfaceCommand"},
        {"interface fastethernet0/1.20", "InterfaceCommand"},
        {"interface serial0/0.5 point-to-point", "InterfaceCommand"},
        {"interface s0/0.5 point-to-point", "InterfaceCommand"},
        {"interface serial0/0.5", "unrecognized"},
        {"interface s 0/0", "InterfaceCommand"},
        {"interface loopback 3", "InterfaceCommand"},
        {"line vty 0 4", "LineCommand"},
        {"router rip", "RouterCommand"},
        {"router ospf 0", "invalid", 12},
        {"ip access-list standard 5", "IpAccessListCommand"},
    });
}

}  // namespace

TEST(RouterInterfaceParsers, FastEthernetBrevo)
{
    useEdition("brevo");
    kv::Router2600InterfaceF0Parser p;
    commonPortCases(p);
    // Priority 255 is the upper limit, and 256 is refused at the start of the number. Several
    // lines are refused late because their beginning is a good command: "interface s 0/0.5" fails
    // at 15, on the dot, since "interface s 0/0" is accepted.
    expectCases(p, {
        {"ip access-group 101 in", "IpAccessGroupCommand"},
        {"ip access-group 1300 out", "IpAccessGroupCommand"},
        {"ip access-group NAME in", "IpAccessGroupCommand"},
        {"no ip access-group 5 out", "IpAccessGroupCommand"},
        {"ip nat inside", "IpNatInterfaceCommand"},
        {"ip ospf priority 255", "IpOspfPriorityCommand"},
        {"ip ospf priority 256", "invalid", 17},
        {"ip summary-address eigrp 10 10.0.0.0 255.0.0.0", "IpSummaryAddressCommand"},
        {"cdp enable", "CdpCommand"},
        {"bandwidth 100", "invalid", 10},
        {"line console 0", "invalid", 6},
        {"interface s 0/0.5 point-to-point", "invalid", 15},
        {"ip dhcp pool X", "invalid", 4},
        {"ip ospf cost 10", "invalid", 8},
    });
}

TEST(RouterInterfaceParsers, FastEthernetAltum)
{
    // The same parser class now takes lines that brevo refuses, such as "ip ospf cost 10" and "ip
    // dhcp pool X", so a change to one edition's grammar should be checked against both tests.
    useEdition("altum");
    kv::Router2600InterfaceF0Parser p;
    commonPortCases(p);
    // The pool command exists here only in its positive form: with "no" in front the line fails at
    // 7, the second letter of "dhcp".
    expectCases(p, {
        {"ip ospf cost 10", "IpOspfCostCommand"},
        {"ip ospf message-digest-key 1 md5 0 secret", "IpOspfMD5KeyCommand"},
        {"ip ospf authentication message-digest", "IpOspfAuthenticationCommand"},
        {"ip hello-interval eigrp 10 5", "IpHelloIntervalCommand"},
        {"ip bandwidth-percent eigrp 10 1000000", "invalid", 30},
        {"isis priority 10 level-1", "IsisPriorityCommand"},
        {"ip router isis", "IpRouterIsisCommand"},
        {"ip helper-address 10.0.0.9", "IpHelperAddressCommand"},
        {"keepalive", "KeepaliveCommand"},
        {"ip dhcp pool X", "IpDhcpPoolCommand"},
        {"no ip dhcp pool X", "invalid", 7},
    });
}

TEST(RouterInterfaceParsers, SerialBrevo)
{
    useEdition("brevo");
    kv::Router2600InterfaceS0Parser p;
    commonPortCases(p);
    // A clock rate must be one of a fixed set, and the offset shows how far the typed digits agree
    // with it. The number starts at 11: "64001" fails at 15, its fifth digit, and "6400" also at
    // 15, which is the end of the line, because one more digit is needed. Bandwidth is a range
    // instead, so 0 and 10000001 are both marked at 10, where the number starts, while "12x" is
    // marked at the letter. For a route, port 0/2 is refused at its last digit and a DLCI of 15
    // lies just below the range.
    expectCases(p, {
        {"clock rate 64000", "ClockRateCommand"},
        {"clock rate 300", "invalid", 12},
        {"clock rate 64001", "invalid", 15},
        {"clock rate 6400", "invalid", 15},
        {"clock rate x", "invalid", 11},
        {"clock rate 64000 5", "invalid", 17},
        {"bandwidth 64", "BandwidthCommand"},
        {"bandwidth 0", "invalid", 10},
        {"bandwidth 10000001", "invalid", 10},
        {"bandwidth 12x", "invalid", 12},
        {"encapsulation frame-relay", "EncapsulationCommand"},
        {"encapsulation ppp", "EncapsulationCommand"},
        {"frame-relay interface-dlci 102", "FrameInterfaceDlciCommand"},
        {"frame-relay interface-dlci 15", "invalid", 27},
        {"frame-relay lmi-type ansi", "FrameLmiTypeCommand"},
        {"frame-relay intf-type dce", "FrameIntfTypeCommand"},
        {"frame-relay route 100 interface s0/1 200", "FrameRouteCommand"},
        {"frame-relay route 100 int serial 0/1 200", "FrameRouteCommand"},
        {"frame-relay route 100 interface serial0/2 200", "invalid", 40},
        {"frame-relay route 15 interface s0/1 200", "invalid", 18},
        {"frame-relay route 100 interface serial0/0 200 300", "invalid", 46},
        // Port words match in any case; "interface" is compared as typed.
        {"frame-relay route 100 interface S0/1 200", "FrameRouteCommand"},
        {"frame-relay route 100 interface SERIAL 0/1 200", "FrameRouteCommand"},
        {"frame-relay route 100 interface Serial0/2 200", "invalid", 40},
        {"frame-relay route 100 INTERFACE s0/1 200", "invalid", 22},
        // Shared spellings: the first entry of the argument list wins.
        {"interface f 0/1", "InterfaceCommand"},
        {"encapsulation f", "incomplete"},
        {"no encapsulation p", "EncapsulationCommand"},
        {"no ppp a chap", "PppAuthenticationChapCommand"},
        {"line console 0", "invalid", 6},
        {"ppp authentication chap", "PppAuthenticationChapCommand"},
        {"e", "ambiguous"},
        {"interface s 0/0.5 point-to-point", "unrecognized"},
    });
}

TEST(RouterInterfaceParsers, SerialAltum)
{
    useEdition("altum");
    kv::Router2600InterfaceS0Parser p;
    commonPortCases(p);
    // The options after the DLCI are ordered: "ietf" has to come before "broadcast", so
    // "broadcast" directly after 102 is refused at 32, its first letter. They may be shortened to
    // "i b" and typed in any case. The "no" form stops at the address, while the positive form
    // needs more than the DLCI.
    expectCases(p, {
        {"frame-relay map ip 10.1.1.1 102 ietf broadcast", "FrameRelayMapCommand"},
        {"frame-relay map ip 10.1.1.1 102 i b", "FrameRelayMapCommand"},
        {"frame-relay map ip 10.1.1.1 102 IETF Broadcast", "FrameRelayMapCommand"},
        {"frame-relay map ip 10.1.1.1 102 broadcast", "invalid", 32},
        {"frame-relay map ip 10.1.1.1 102", "unrecognized"},
        {"no frame-relay map ip 10.1.1.1", "FrameRelayMapCommand"},
        {"encapsulation frame-relay ietf", "EncapsulationCommand"},
        {"no bandwidth", "BandwidthCommand"},
    });
}

TEST(RouterInterfaceParsers, LoopbackBothEditions)
{
    useEdition("brevo");
    kv::Router2600InterfaceLParser p;
    commonPortCases(p);
    // "ip" commands are taken one by one per port: "ip nat inside", good on FastEthernet in this
    // edition, fails here at 3, the first letter of "nat".
    expectCases(p, {
        {"ip access-group 1 in", "IpAccessGroupCommand"},
        {"ip route-cache", "IpRouteCacheCommand"},
        {"ip nat inside", "invalid", 3},
        {"bandwidth 100", "invalid", 10},
        {"line aux 0", "invalid", 6},
        {"interface s 0/0.5 point-to-point", "invalid", 15},
    });
}

TEST(RouterInterfaceParsers, SubInterfaces)
{
    useEdition("altum");
    kv::Router2600SubInterfaceF0Parser f;
    commonPortCases(f);
    // The word "dot1Q" matches in either case, and 1006 is one above the upper limit of 1005. "is"
    // is enough to select the ISL form, but with "i" alone the number is refused at 16, so the
    // shorter word is taken as one that allows no number. An error at 0, as for "cdp enable",
    // means that no command of the mode begins with that letter.
    expectCases(f, {
        {"encapsulation dot1Q 10", "EncapsulationDot1QCommand"},
        {"encapsulation dot1q 1006", "invalid", 20},
        {"encapsulation is 10", "EncapsulationIslCommand"},
        {"encapsulation i 10", "invalid", 16},
        {"line console 0", "LineCommand"},
        {"line aux 0", "LineCommand"},
        {"cdp enable", "invalid", 0},
        {"ip router isis", "IpRouterIsisCommand"},
        {"bandwidth 100", "invalid", 10},
        {"interface s 0/0.5 point-to-point", "invalid", 15},
    });
    kv::Router2600SubInterfaceS0Parser s;
    commonPortCases(s);
    // The DLCI range is 16 to 1007, tested at its lowest value and one past its highest. Unlike
    // the FastEthernet subinterface, this mode reports the spaced "s 0/0.5" form as "unrecognized"
    // and not at an offset.
    expectCases(s, {
        {"frame-relay interface-dlci 16", "FrameInterfaceDlciCommand"},
        {"frame-relay interface-dlci 1008", "invalid", 27},
        {"interface s 0/0.5 point-to-point", "unrecognized"},
        {"cdp enable", "invalid", 0},
        {"bandwidth 100", "invalid", 10},
    });
}

TEST(RouterInterfaceParsers, HelpAndCompletion)
{
    useEdition("brevo");
    kv::Router2600InterfaceS0Parser p;
    EXPECT_TRUE(p.parserMap().get(QStringLiteral("?")).startsWith(QStringLiteral("Interface configuration commands:")));
    // The help shows a range from 300 up, yet the parser takes only listed rates: "clock rate 300"
    // is refused in the serial cases above. Both the heading and the closing row are compared with
    // their exact spacing.
    const QString rates = help(p, "clock rate");
    EXPECT_TRUE(rates.contains(QStringLiteral("        Speed (bits per second)")));
    EXPECT_TRUE(rates.contains(QStringLiteral("  <300-4000000>    Choose clockrate from list above")));
    EXPECT_TRUE(help(p, "bandwidth").contains(QStringLiteral("<1-10000000>  Bandwidth in kilobits")));
    // A line that ends in "?" asks about the word still being typed, so after "serial0/" the port
    // numbers are offered.
    EXPECT_TRUE(help(p, "frame-relay route 100 interface serial0/?").contains(QStringLiteral("<0-1>")));
    // The port counts as one argument whether or not a space splits it; in both spellings the next
    // thing offered is the outgoing DLCI.
    for (const char* port : {"serial0/0", "serial 0/1"}) {
        EXPECT_TRUE(help(p, QStringLiteral("frame-relay route 100 interface %1").arg(QLatin1String(port)))
                        .contains(QStringLiteral("<16-1007>  Outgoing DLCI")))
            << port;
    }
    EXPECT_TRUE(help(p, "description").contains(QStringLiteral("  LINE  Up to 80 characters describing this interface")));
    // Help offers a single word here, although running "no s" is "ambiguous" in the shared cases,
    // so listing and parsing have to be checked separately. Trimming removes the padding around
    // the word.
    EXPECT_EQ(help(p, "no s?").trimmed(), QStringLiteral("shutdown"));
    EXPECT_EQ(complete(p, "encap"), QStringLiteral("encapsulation "));
    // Completion works on the last word and returns the whole line: "encapsulation hd" comes back
    // with its first word kept.
    EXPECT_EQ(complete(p, "encapsulation hd"), QStringLiteral("encapsulation hdlc "));
}
