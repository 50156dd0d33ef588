/*
 * Feeds typed lines to the parsers of four router sub-modes (line, standard and extended access
 * list, DHCP pool) and checks how they are judged and what help they give. Each test selects an
 * edition, then constructs its parser, runs the shared mode-change lines and adds the lines and
 * help texts of its own mode. An expected result is a command name or one of the words invalid,
 * incomplete, ambiguous and unrecognized; invalid comes with the zero-based column of the error.
 */
#include "GrammarTestSupport.h"

#include "parser/router/RouterSubModeParsers.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

// The ways out that every configuration sub-mode offers.
void modeChangeCases(kv::Parser& p)
{
    // The four tests run these lines, two in each edition, so a line belongs here only if both
    // editions and the four modes agree on it. In router ospf 0 the value starts at column 12 (7
    // for router and its space, 5 for ospf and its space), and 0 lies below the range, which
    // begins at 1.
    expectCases(p, {
        {"end", "EndCommand"},
        {"interface f0/0", "InterfaceCommand"},
        {"interface serial 0/1.7 point-to-point", "InterfaceCommand"},
        {"router eigrp 10", "RouterCommand"},
        {"router ospf 0", "invalid", 12},
        {"line vty 0 4", "LineCommand"},
        {"ip access-list standard LIST", "IpAccessListCommand"},
    });
}

// Help texts that a line typed before "?" must show.
struct HelpCase {
    const char* line;
    const char* text;
};

// The text need only occur somewhere in the answer, so a case can quote one line of a longer help
// list. A failure prints the typed line with the full answer.
void expectHelp(kv::Parser& p, std::initializer_list<HelpCase> cases)
{
    for (const HelpCase& c : cases)
        EXPECT_TRUE(help(p, c.line).contains(QLatin1String(c.text))) << c.line << " -> " << help(p, c.line).toStdString();
}

}  // namespace

TEST(RouterSubModeParsers, LineBrevo)
{
    useEdition("brevo");
    kv::Router2600LineParser p;
    modeChangeCases(p);
    // A caret inside a word marks the first letter that no longer fits: access-class 10 inbound
    // fails at 18, just after the in that starts at 16. A number out of range is marked at its
    // start, as 35792 is at column 13.
    expectCases(p, {
        {"exit", "ExitCommand"},
        {"exec-timeout 35791 2147483", "ExecTimeoutCommand"},
        {"exec-timeout 5", "ExecTimeoutCommand"},
        {"exec-timeout 35792", "invalid", 13},
        {"exec-timeout x", "invalid", 13},
        {"exec-timeout 5 0 1", "invalid", 17},
        {"access-class 10 in", "AccessClassCommand"},
        {"no access-class 10 out", "AccessClassCommand"},
        {"NO access-class 10 out", "AccessClassCommand"},
        {"access-class 200 in", "invalid", 13},
        {"access-class 10 inbound", "invalid", 18},
        {"access-class 10 x", "invalid", 16},
        {"access-class 10 in 5", "invalid", 19},
        {"password", "incomplete"},
        {"password two words", "PasswordCommand"},
        {"login", "LoginCommand"},
        {"e", "ambiguous"},
        {"ex", "invalid", 2},
        {"logging s", "incomplete"},
        {"logging sy", "LoggingSynchronousCommand"},
        {"router rip", "RouterCommand"},
        {"router bgp 1", "invalid", 7},
    });
    expectHelp(p, {
        {"?", "Line configuration commands:"},
        {"access-class", "  <1-199>      IP access list\n  <1300-2699>  IP expanded access list\n  WORD         Access-list name"},
        {"no access-class", "  <1300-2699>  IP expanded access list"},
        {"exec-timeout", "  <0-35791>  Timeout in minutes"},
        {"exec-timeout 5", "  <0-2147483>  Timeout in seconds"},
        {"router igrp", "<1-65535>  Autonomous system number"},
    });
}

TEST(RouterSubModeParsers, StandardAccessListAltum)
{
    useEdition("altum");
    kv::Router2600StandardNaclParser p;
    modeChangeCases(p);
    expectCases(p, {
        {"deny 10.0.0.0 0.0.0.255", "DenyCommand"},
        {"deny host 10.1.1.1", "DenyCommand"},
        {"deny host pc1", "DenyCommand"},
        {"deny any", "DenyCommand"},
        {"deny pc1", "DenyCommand"},
        {"deny pc1 0.0.0.255", "DenyCommand"},
        {"deny 10.0.0.300", "DenyCommand"},
        {"no deny pc1 0.0.0.255", "unrecognized"},
        {"permit any", "PermitCommand"},
        {"no permit host 10.1.1.1", "PermitCommand"},
        {"permit any 10.0.0.1", "invalid", 11},
        {"deny 10.0.0.0 host", "invalid", 14},
        {"deny host 10.1.1.1 0.0.0.0", "invalid", 19},
        {"ip access-list s 10", "invalid", 17},
        {"ip access-list st 10", "IpAccessListCommand"},
        {"no router r", "RouterCommand"},
        {"router bgp 1", "invalid", 11},
        {"ip dhcp pool P", "IpDhcpPoolCommand"},
    });
    const char* address =
        "  Hostname or A.B.C.D  Address to match\n  any                  Any source host\n"
        "  host                 A single host address";
    expectHelp(p, {
        {"?", "Standard Access List configuration commands:"},
        {"deny", address},
        {"no permit", address},
        {"router ospf", "<1-65535>  Process ID"},
    });
}

TEST(RouterSubModeParsers, ExtendedAccessListBrevo)
{
    useEdition("brevo");
    kv::Router2600ExtendedNaclParser p;
    modeChangeCases(p);
    // Protocols are numbers from 0 to 255 in this mode's help, and tcp is refused at its first
    // letter, column 7. router rip is incomplete here although its no form is a command, so it
    // can't join the shared lines.
    expectCases(p, {
        {"exit", "ExitCommand"},
        {"deny", "incomplete"},
        {"deny ip any any", "invalid", 9},
        {"permit tcp any any", "invalid", 7},
        {"router rip", "incomplete"},
        {"no router rip", "RouterCommand"},
        {"no router r", "RouterCommand"},
        {"ip access-list s 10", "invalid", 17},
        {"ip access-list st 10", "IpAccessListCommand"},
    });
    expectHelp(p, {
        {"?", "Ext Access List configuration commands:"},
        {"deny", "  <0-255>  An IP protocol number"},
        {"no permit", "  <0-255>  An IP protocol number"},
    });
}

TEST(RouterSubModeParsers, DhcpPoolAltum)
{
    useEdition("altum");
    kv::Router2600DhcpParser p;
    modeChangeCases(p);
    // An address cut short is marked at the end of the line: 10.0.0 starts at column 15 and has
    // six characters, so the caret lands at 21.
    expectCases(p, {
        {"network 10.0.0.0 255.0.0.0", "NetworkCommand"},
        {"network 10.0.0.0", "NetworkCommand"},
        {"network 10.0.0.0 /8", "invalid", 17},
        {"default-router 10.0.0.1", "DefaultRouterCommand"},
        {"default-router 10.0.0", "invalid", 21},
        {"dns-server 10.0.0.2", "DnsServerCommand"},
        {"netbios-name-server 10.0.0.3", "NetbiosNameServerCommand"},
        {"domain-name example.com", "DomainNameCommand"},
        {"no domain-name", "DomainNameCommand"},
        {"no domain-name x", "unrecognized"},
        {"no ip access-list standard 10", "invalid", 6},
        {"e", "ambiguous"},
        {"router bgp 5", "RouterCommand"},
    });
    expectHelp(p, {
        {"?", "DHCP pool configuration commands:"},
        {"network", "  A.B.C.D  Network number in dotted-decimal notation"},
        {"network 10.0.0.0", "  /nn or A.B.C.D  Network mask or prefix length"},
        {"router bgp", "<1-65535>  Autonomous system number"},
    });
}
