/*
 * Pins down the router's exec grammars: user mode, privileged mode and the ROM monitor. For the
 * two exec modes a shared table runs under both editions, then each edition adds the lines that
 * only it accepts or refuses. Help and completion have their own tests and use the brevo edition.
 * Each test sets the edition before it constructs its parser, since the property is shared by the
 * process and keeps the value of the test that ran before.
 */
#include "GrammarTestSupport.h"

#include "parser/router/RouterExecParsers.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

// User mode lines common to both editions. A short form has three possible results: "e" fits
// enable and exit and is ambiguous, "tel" is unique and complete, and "ter" is unique but needs
// more words, so it is incomplete. A single word that matches no command, such as "r2", is taken
// as a host to telnet to.
void commonUserCases(kv::Parser& p)
{
    // That host reading covers only a lone word: "shw ip" has a second word, so it is refused at
    // the first letter that departs from "show", column 2. The history size is accepted up to 256,
    // and 257 is marked at its first digit, 22.
    expectCases(p, {
        {"enable", "EnableCommand"},
        {"en", "EnableCommand"},
        {"e", "ambiguous"},
        {"t", "ambiguous"},
        {"te", "ambiguous"},
        {"tel", "TelnetCommand"},
        {"ter", "incomplete"},
        {"h", "incomplete"},
        {"r2", "TelnetCommand"},
        {"ping 10.0.0.1", "PingCommand"},
        {"ping", "PingCommand"},
        {"sh ip route", "ShowIPRouteCommand"},
        {"sh ip route 10.0.0.0 255.0.0.0", "ShowIPRouteCommand"},
        {"show interfaces f0/1", "ShowInterfaceCommand"},
        {"show interfaces serial 0/0", "ShowInterfaceCommand"},
        {"show interfaces loopback0", "ShowInterfaceCommand"},
        {"show interfaces loopback 7", "ShowInterfaceCommand"},
        {"show controllers f0/0", "ShowInterfaceCommand"},
        {"show cdp entry *", "ShowCdpCommand"},
        {"show ip ospf", "ShowIpOspfCommand"},
        {"show ip ospf interface f0/0", "ShowIpOspfInterfaceCommand"},
        {"terminal history size 256", "TerminalHistorySizeCommand"},
        {"terminal history size 257", "invalid", 22},
        {"traceroute 10.0.0.1", "TraceRouteCommand"},
        {"traceroute ip 10.0.0.1", "TraceRouteCommand"},
        {"tracerou", "incomplete"},
        {"show", "ShowCommand"},
        {"show ip", "incomplete"},
        {"show xyz", "invalid", 5},
        {"shw ip", "invalid", 2},
        {"disconnect r2", "DisconnectCommand"},
        {"show version extra", "invalid", 14},
    });
}

}  // namespace

TEST(RouterUserParser, BrevoLines)
{
    useEdition("brevo");
    kv::Router2600UserParser p;
    commonUserCases(p);
    // "bgp" starts at column 8 and is refused from its first letter.
    expectCases(p, {{"show ip bgp", "invalid", 8}});
}

TEST(RouterUserParser, AltumLines)
{
    useEdition("altum");
    kv::Router2600UserParser p;
    commonUserCases(p);
    expectCases(p, {{"show ip bgp", "ShowIpBgpCommand"}, {"show ip bgp summary", "ShowIpBgpSummaryCommand"}});
}

TEST(RouterUserParser, HelpAndCompletion)
{
    useEdition("brevo");
    kv::Router2600UserParser p;
    EXPECT_TRUE(help(p, "?").contains(QStringLiteral("Exec commands:")));
    EXPECT_TRUE(help(p, "show").contains(QStringLiteral("interfaces")));
    // Unlike parsing and completion, help doesn't fail on an ambiguous word: it lists the
    // candidates.
    EXPECT_TRUE(help(p, "e?").contains(QStringLiteral("enable  exit")));
    EXPECT_TRUE(help(p, "terminal history size").contains(QStringLiteral("<0-256>")));
    // "word?" names the word being typed; "word ?" lists what may follow it.
    EXPECT_EQ(help(p, "terminal history size?").trimmed(), QStringLiteral("size"));
    // A typed value is described by its allowed range, not echoed back.
    EXPECT_EQ(help(p, "terminal history size 10?").trimmed(), QStringLiteral("<0-256>"));
    EXPECT_EQ(help(p, "show ip ospf?").trimmed(), QStringLiteral("ospf"));
    EXPECT_TRUE(help(p, "show ip ospf").contains(QStringLiteral("interface       Interface information")));
    EXPECT_EQ(help(p, "traceroute 10.0.0.1?").trimmed(), QStringLiteral("WORD"));
    EXPECT_EQ(complete(p, "sh"), QStringLiteral("show "));
    EXPECT_EQ(complete(p, "show ver"), QStringLiteral("show version "));
    // "e" fits both enable and exit, so completion can't choose and the parser's exception becomes
    // "error".
    EXPECT_EQ(complete(p, "e"), QStringLiteral("error"));
}

namespace {

// Privileged mode lines common to both editions. There are more commands than in user mode, so
// more short forms collide: "co" fits configure and copy, and a longer "conf" is needed. Not every
// shared beginning is ambiguous, though: "show i" must give the interface command even though
// "show ip" lines exist.
void commonPrivilegedCases(kv::Parser& p)
{
    expectCases(p, {
        {"c", "ambiguous"},
        {"co", "ambiguous"},
        {"d", "ambiguous"},
        {"dis", "ambiguous"},
        {"e", "ambiguous"},
        {"t", "ambiguous"},
        {"te", "ambiguous"},
        {"tel", "TelnetCommand"},
        {"ter", "incomplete"},
        {"conf t", "ConfigCommand"},
        {"copy run start", "CopyRunStartCommand"},
        {"wr", "WriteMemoryCommand"},
        {"r2", "TelnetCommand"},
        {"ping 10.0.0.1", "PingCommand"},
        {"terminal history size 256", "TerminalHistorySizeCommand"},
        {"terminal history size 257", "invalid", 22},
        {"show ip ospf 1", "ShowIpOspfCommand"},
        {"show ip ospf 1 neighbor", "invalid", 15},
        {"show ip route", "ShowIPRouteCommand"},
        {"show ip route i", "ShowIPRouteCommand"},
        {"show ip route ig", "ShowIPRouteCommand"},
        {"show ip route 10.0.0.0 x", "invalid", 23},
        {"show ip route igrp x", "invalid", 19},
        {"show access-lists 2699", "ShowAccessListCommand"},
        {"show access-lists 2700", "ShowAccessListCommand"},
        {"show access-lists NAME extra", "invalid", 23},
        {"show access", "ambiguous"},
        {"show s", "ambiguous"},
        {"show t", "ShowTerminalCommand"},
        {"show i", "ShowInterfaceCommand"},
        {"show interfaces s0/1", "ShowInterfaceCommand"},
        {"clock set 10:00:00 1 jan 2005", "ClockSetCommand"},
        {"clock set 10:00:00 31 feb 2005", "ClockSetCommand"},
        {"clock set 24:00:00 1 jan 2005", "invalid", 11},
        {"clock set 10:00:00 1 jan 1992", "invalid", 25},
        {"clock set 10:00:00 32 jan 2005", "invalid", 19},
        {"clock set 10:00:00 1x jan 2005", "invalid", 20},
        {"clock set 10:00:00 1 jxn 2005", "invalid", 22},
        {"clock set 10:00:00 1 jan 2005 x", "invalid", 30},
        {"clock s 10:00:00 1 jan 2005", "invalid", 8},
        {"clear ip route *", "ClearIpRouteCommand"},
        {"clear ip route * 1", "invalid", 17},
        {"clear ip route 10.0.0.0 255.0.0.0", "ClearIpRouteCommand"},
        {"clear ip route 10.0.0.0 255.0.0.0 x", "invalid", 34},
        {"clear ip route 10.0.0.300", "invalid", 24},
        {"reload in 10", "ReloadCommand"},
        {"reload in 9999", "ReloadCommand"},
        {"reload in 10000", "invalid", 10},
        {"tracerou", "incomplete"},
        {"debug ip rip", "DebugIpRipCommand"},
        {"no debug all", "UndebugAllCommand"},
        {"u all", "UndebugAllCommand"},
        {"show cdp entry * protocol", "ShowCdpCommand"},
        {"show ip nat trans", "ShowIpNatTranslationsCommand"},
        {"show ip eigrp topology", "ShowIpEigrpTopologyCommand"},
        {"show ip eigrp topology 10.0.0.0 x", "invalid", 32},
    });
}

}  // namespace

TEST(RouterPrivilegedParser, BrevoLines)
{
    useEdition("brevo");
    kv::Router2600PrivilegedParser p;
    commonPrivilegedCases(p);
    // An unknown word after a valid command has two results here: some lines are unrecognized as a
    // whole, without a caret, and others are invalid at a column. The column is compared only for
    // the invalid ones.
    expectCases(p, {
        {"show ip ospf neighbor detail", "unrecognized"},
        {"show ip route c", "unrecognized"},
        {"show ip eigrp topology all-links", "unrecognized"},
        {"debug ip bgp", "invalid", 9},
        // This edition's map has no narrower forms: the extra word is refused.
        {"show ip route 10.0.0.0 255.0.0.0", "invalid", 23},
    });
}

// Altum accepts the lines that the brevo test refuses, and also takes arguments that narrow a show
// command.
TEST(RouterPrivilegedParser, AltumLines)
{
    useEdition("altum");
    kv::Router2600PrivilegedParser p;
    commonPrivilegedCases(p);
    // A value that stops too early is marked just past its end: the mask "255.0" starts at 23 and
    // has 5 characters, so 28, and the address "10.0.0" starts at 21 and has 6, so 27. One that is
    // too large is marked at its start: 65535 passes as a process number, while 65536 is refused
    // at 20. "ax" fails at its second letter, 24, because "a" still fits all-links.
    expectCases(p, {
        {"show ip ospf neighbor detail", "ShowIpOspfNeighborCommand"},
        {"show ip route c", "ShowIPRouteCommand"},
        {"show ip eigrp topology all-links", "ShowIpEigrpTopologyCommand"},
        {"show ip eigrp topology al", "ShowIpEigrpTopologyCommand"},
        {"show ip eigrp topology ax", "invalid", 24},
        {"show ip eigrp topology 10.0.0.0", "ShowIpEigrpTopologyCommand"},
        {"debug ip bgp", "DebugIpBgpCommand"},
        {"debug eigrp packets", "DebugEigrpPacketsCommand"},
        {"show isis database detail level-1", "ShowIsisDatabaseCommand"},
        {"show ip proto", "ShowIPProtocolsCommand"},
        {"show ip dhcp binding", "ShowIpDhcpBindingCommand"},
        {"debug ppp negotiation", "DebugPppCommand"},
        // The narrower forms that the commands read.
        {"show ip route eigrp 100", "ShowIPRouteCommand"},
        {"show ip route ei 65535", "ShowIPRouteCommand"},
        {"show ip route eigrp 65536", "invalid", 20},
        {"show ip route eigrp 100 5", "invalid", 24},
        {"show ip route 10.0.0.0 255.0.0.0", "ShowIPRouteCommand"},
        {"show ip route 10.0.0.0 255.0", "invalid", 28},
        {"show ip route rip 5", "invalid", 18},
        {"show ip dhcp binding 10.0.0.2", "ShowIpDhcpBindingCommand"},
        {"show ip dhcp binding 10.0.0", "invalid", 27},
        {"show ip dhcp binding 10.0.0.2 x", "invalid", 30},
    });
    // The brevo help test asserts that this entry is absent there, so both must change together if
    // the command moves between editions.
    EXPECT_TRUE(help(p, "show ip ospf").contains(QStringLiteral("border-routers  Border and Boundary Router Information")));
}

// Exact comparisons trim the help text first, because it can carry line breaks around the content;
// the other checks look for a fragment.
TEST(RouterPrivilegedParser, HelpAndCompletion)
{
    useEdition("brevo");
    kv::Router2600PrivilegedParser p;
    EXPECT_TRUE(help(p, "?").contains(QStringLiteral("Exec commands:")));
    EXPECT_TRUE(help(p, "reload in").contains(QStringLiteral("Delay before reload (mmm or hhh:mm)")));
    // Each clock field has its own hint, chosen by its position in the line: time, then day, and
    // year last.
    EXPECT_EQ(help(p, "clock set 10:00:00?").trimmed(), QStringLiteral("hh:mm:ss"));
    EXPECT_EQ(help(p, "clock set 10:00:00 1?").trimmed(), QStringLiteral("<1-31>"));
    EXPECT_EQ(help(p, "clock set 10:00:00 1 jan 2005?").trimmed(), QStringLiteral("<1993-2035>"));
    EXPECT_EQ(help(p, "show access-lists 5?").trimmed(), QStringLiteral("<1-2699>  WORD"));
    EXPECT_TRUE(help(p, "c?").contains(QStringLiteral("clear")));
    // A special key's help comes back behind a line break.
    EXPECT_TRUE(help(p, "show ip ospf 1").startsWith(QStringLiteral("\n")));
    EXPECT_TRUE(help(p, "show access-lists 5?").contains(QStringLiteral("<1-2699>")));
    // A name and a number in this position get the same help, since the word may be either.
    EXPECT_EQ(help(p, "show access-lists NAME?").trimmed(), QStringLiteral("<1-2699>  WORD"));
    EXPECT_EQ(help(p, "reload in 10?").trimmed(), QStringLiteral("Delay before reload (mmm or hhh:mm)"));
    EXPECT_TRUE(help(p, "show ip route 10.0.0.0?").contains(QStringLiteral("Hostname or A.B.C.D")));
    EXPECT_EQ(help(p, "terminal history size 10?").trimmed(), QStringLiteral("<0-256>"));
    EXPECT_EQ(help(p, "show ip ospf?").trimmed(), QStringLiteral("ospf"));
    // Border routers and virtual links are Altum commands.
    EXPECT_TRUE(help(p, "show ip ospf").contains(QStringLiteral("neighbor        Neighbor list")));
    EXPECT_FALSE(help(p, "show ip ospf").contains(QStringLiteral("border-routers")));
    EXPECT_EQ(complete(p, "conf"), QStringLiteral("configure "));
    EXPECT_EQ(complete(p, "show run"), QStringLiteral("show running-config "));
    // Configure and copy both begin with "co", so nothing can be completed; "conf" above is long
    // enough.
    EXPECT_EQ(complete(p, "co"), QStringLiteral("error"));
}

// The ROM monitor doesn't take short forms as the exec modes do: "conf" is refused just past its
// last letter, column 4, instead of being treated as the start of confreg.
TEST(RouterRomMonitorParser, Lines)
{
    useEdition("altum");
    kv::Router2600RomMonitorParser p;
    // The register value is checked digit by digit: "0x2143" starts at 8 and agrees with the
    // accepted 0x2142 up to its last digit, so the caret is at 13. A bare "confreg" is incomplete
    // because the value is required.
    expectCases(p, {
        {"confreg 0x2142", "ConfigRegisterCommand"},
        {"confreg 0x102", "ConfigRegisterCommand"},
        {"confreg", "incomplete"},
        {"conf", "invalid", 4},
        {"reset", "ResetCommand"},
        {"confreg 0x2143", "invalid", 13},
    });
    // The key has no help text or class of its own. QString() compares equal to any empty string,
    // so the check holds for a null or an empty entry.
    EXPECT_EQ(p.parserMap().get(QStringLiteral("confreg")), QString());
}
