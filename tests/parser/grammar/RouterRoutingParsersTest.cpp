/*
 * Runs command lines through the parsers of the RIP, IGRP, EIGRP, OSPF, IS-IS and BGP modes and
 * checks the resulting command or the kind and place of the error. Each case test chooses the
 * edition before it builds a parser, then applies `processCases`, adds `altumProcessCases` where
 * the mode takes those lines, and finishes with the mode's own table. Commands whose words are
 * read by handlers get many near misses, because there the offset shows which word or letter was
 * refused. The last two tests cover help and completion for the same modes.
 */
#include "GrammarTestSupport.h"

#include "parser/router/RouterRoutingParsers.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

void processCases(kv::Parser& p)
{
    // These lines leave or switch modes and must work from every routing mode in both editions, so
    // a case belongs here only if that holds. Process numbers are refused at their first digit: 0
    // at offset 12 and 65536 at 13, just past the 16-bit limit.
    expectCases(p, {
        {"router ospf 0", "invalid", 12},
        {"router eigrp 65536", "invalid", 13},
        {"router ospf 1", "RouterCommand"},
        {"router rip", "RouterCommand"},
        {"exit", "ExitCommand"},
        {"end", "EndCommand"},
        {"interface s0/0", "InterfaceCommand"},
        {"line console 0", "LineCommand"},
        {"interface loopback 5", "InterfaceCommand"},
        {"interface serial0/0.1 point-to-point", "InterfaceCommand"},
        {"interface serial0/0.1", "unrecognized"},
        {"ip access-list standard 5", "IpAccessListCommand"},
        {"no ip access-list standard orchid", "IpAccessListCommand"},
    });
}

// What the second edition adds to every routing-process mode.
void altumProcessCases(kv::Parser& p)
{
    // The IS-IS test does not call this helper. AS numbers end at 65535, so 65536 is marked at 11,
    // where the number starts.
    expectCases(p, {
        {"router bgp 65535", "RouterCommand"},
        {"router bgp 65536", "invalid", 11},
        {"ip dhcp pool orchid", "IpDhcpPoolCommand"},
    });
}

}  // namespace

TEST(RouterRoutingParsers, RipBothEditions)
{
    useEdition("altum");
    kv::Router2600RouterRIPParser p;
    processCases(p);
    altumProcessCases(p);
    // Offsets count from 0. In "redistribute eigrp 10 metric 17" the metric starts at 29 and is
    // refused there, being above 16. The word "metric" may be cut to "m", but a wrong second
    // letter fails at 23 and a capital "M" at 22, so it is compared as typed, while "No" at the
    // start of a line is accepted. "n" and "ne" stay ambiguous because both "neighbor" and
    // "network" begin that way.
    expectCases(p, {
        {"network 10.0.0.0", "NetworkCommand"},
        {"network 10.0.0.256", "invalid", 17},
        {"network 10.0.0.0 255.0.0.0", "invalid", 17},
        {"no network 10.0.0.0", "NetworkCommand"},
        {"No network 10.0.0.0", "NetworkCommand"},
        {"no network 10.0.0.0 x", "invalid", 20},
        {"version 2", "RipVersionCommand"},
        {"version 3", "invalid", 8},
        {"passive-interface fastethernet 0/0", "PassiveInterfaceCommand"},
        {"passive-interface f0/0", "PassiveInterfaceCommand"},
        {"no passive-interface default", "PassiveInterfaceCommand"},
        {"default-information originate", "DefaultInformationOriginateCommand"},
        {"redistribute eigrp 10 m 3", "RedistributeEigrpCommand"},
        {"redistribute eigrp 10 metric 17", "invalid", 29},
        {"redistribute eigrp 10 metric 3 4", "invalid", 31},
        {"redistribute eigrp 0", "invalid", 19},
        {"redistribute eigrp 1x", "invalid", 20},
        {"redistribute eigrp 10 mx 3", "invalid", 23},
        {"redistribute eigrp 10 M 3", "invalid", 22},
        {"redistribute eigrp 10", "unrecognized"},
        {"router isis", "RouterCommand"},
        {"n", "ambiguous"},
        {"ne", "ambiguous"},
        {"no router rip", "RouterCommand"},
    });
}

TEST(RouterRoutingParsers, IgrpAndEigrpAltum)
{
    useEdition("altum");
    kv::Router2600RouterIGRPParser igrp;
    kv::Router2600RouterEIGRPParser eigrp;
    // The casts give both pointers one type; without them the braced list has no common element
    // type and the loop does not compile.
    for (kv::Parser* p : {static_cast<kv::Parser*>(&igrp), static_cast<kv::Parser*>(&eigrp)}) {
        processCases(*p);
        altumProcessCases(*p);
        // Variance runs from 1 to 128, so 129 and 0 are refused at 9, where the number starts. The
        // "no" form takes no value at all.
        expectCases(*p, {
            {"variance 129", "invalid", 9},
            {"variance 0", "invalid", 9},
            {"variance 2 3", "invalid", 11},
            {"variance 2", "VarianceCommand"},
            {"no variance", "VarianceCommand"},
            {"no variance 2", "unrecognized"},
            {"auto-summary", "AutoSummaryCommand"},
            {"network 10.0.0.0", "NetworkCommand"},
            {"n", "ambiguous"},
            {"router isis", "RouterCommand"},
        });
    }
    // The metric takes exactly five numbers. A first value of 0 is refused at 24, where it starts,
    // and a sixth value at 44.
    expectCases(eigrp, {
        {"redistribute rip metric 1000 100 255 1 1500", "RedistributeRipCommand"},
        {"redistribute rip metric 0 100 255 1 1500", "invalid", 24},
        {"redistribute rip metric 1000 100 255 1 1500 9", "invalid", 44},
    });
    // IGRP refuses the very line that EIGRP accepts, at the first metric number, which is why this
    // case stays outside the shared loop.
    expectCases(igrp, {{"redistribute rip metric 1000 100 255 1 1500", "invalid", 24}});
}

TEST(RouterRoutingParsers, OspfAltum)
{
    useEdition("altum");
    kv::Router2600RouterOSPFParser p;
    processCases(p);
    altumProcessCases(p);
    // An area ID is either a decimal up to 4294967295, the largest 32-bit value, or a dotted
    // address; one more is refused at its first digit. Keywords may be shortened but are compared
    // as typed: "ar" passes, "Area" fails at 27 and "arx" at 29, on its third letter. A surplus
    // word is marked at its own start, as in "area 0 stub x" at 12. A line that simply stops too
    // early, such as "area 0", is "unrecognized" and carries no offset.
    expectCases(p, {
        {"network 10.0.0.0 0.0.0.255 area 0", "NetworkCommand"},
        {"no network 10.0.0.0 0.0.0.255 area 4294967295", "NetworkCommand"},
        {"NO network 10.0.0.0 0.0.0.255 area 4294967295", "NetworkCommand"},
        {"network 10.0.0.0 0.0.0.255 area 0.0.0.0", "NetworkCommand"},
        {"network 10.0.0.0 0.0.0.255 Area 0", "invalid", 27},
        {"network 10.0.0.0 0.0.0.255 arx 0", "invalid", 29},
        {"network 10.0.0.0 0.0.0.255 area -1", "invalid", 32},
        {"network 10.0.0.0 0.0.0.255", "unrecognized"},
        {"network 10.0.0.0 0.0.0.255 ar 1", "NetworkCommand"},
        {"network 10.0.0.0 0.0.0.255 area 4294967296", "invalid", 32},
        {"network 10.0.0.0 0.0.0.255 area 1 x", "invalid", 34},
        {"area 0 stub no-summary", "AreaStubCommand"},
        {"area 0 st no", "AreaStubCommand"},
        {"area 0 q", "invalid", 7},
        {"area 0 Stub", "invalid", 7},
        {"area 0 sx", "invalid", 8},
        {"area 0 stub x", "invalid", 12},
        {"area 0 stub no-summary x", "invalid", 23},
        {"area 0 nssa x", "invalid", 12},
        {"area 0 authentication x", "invalid", 22},
        {"area 0 virtual-link 1.1.1.1 x", "invalid", 28},
        {"area 0 range 1.1.1.1 2.2.2.2 x", "invalid", 29},
        {"area 4294967296 stub", "invalid", 5},
        {"area 0", "unrecognized"},
        {"area 0 range 10.0.0.0", "unrecognized"},
        {"no area 0 nssa", "AreaNssaCommand"},
        {"area 0.0.0.1 stub", "AreaStubCommand"},
        {"no area 0.0.0.1 range 10.0.0.0 255.0.0.0", "AreaRangeCommand"},
        {"area 1 virtual-link 2.2.2.2", "AreaVirtualLinkCommand"},
        {"area 1 authentication", "AreaAuthenticationCommand"},
        {"area 1 nssa", "AreaNssaCommand"},
        {"log-adjacency-changes", "LogAdjacencyChangesCommand"},
        {"default-information originate always", "DefaultInformationOriginateCommand"},
    });
}

TEST(RouterRoutingParsers, BrevoLacksTheAltumCommands)
{
    useEdition("brevo");
    kv::Router2600RouterOSPFParser ospf;
    processCases(ospf);
    // Removed commands do not all fail alike. "router bgp 1" is "unrecognized" and "router isis"
    // is "incomplete", whereas "ip dhcp pool orchid" is refused at 4, the second letter of "dhcp".
    expectCases(ospf, {
        {"network 10.0.0.0 0.0.0.255 area 0", "NetworkCommand"},
        {"area 0 stub no-summary", "unrecognized"},
        {"router bgp 1", "unrecognized"},
        {"router isis", "incomplete"},
        {"ip dhcp pool orchid", "invalid", 4},
    });
    kv::Router2600RouterRIPParser rip;
    processCases(rip);
    // The offset is 1 because "r" still fits "router" and the "e" after it does not. A command
    // starting with "re" in this mode would move the error further right.
    expectCases(rip, {
        {"redistribute eigrp 10", "invalid", 1},
        {"version 1", "RipVersionCommand"},
    });
    kv::Router2600RouterEIGRPParser eigrp;
    processCases(eigrp);
    // The EIGRP line fails at 1 for the same reason. A variance of 128 is the top of the range
    // that the altum cases exceed with 129.
    expectCases(eigrp, {
        {"redistribute rip metric 1000 100 255 1 1500", "invalid", 1},
        {"variance 128", "VarianceCommand"},
    });
}

TEST(RouterRoutingParsers, IsisAndBgpAltum)
{
    useEdition("altum");
    kv::Router2600RouterISISParser isis;
    processCases(isis);
    // The title must have the grouping of the first line. With one group more,
    // "49.0001.0000.0000.0001.00" has "0001" at 22 where the closing "00" belongs; its two zeros
    // fit and the third digit, at 24, is refused. "extra" is refused at 25, after a complete
    // title. A lone "n" fails at 1, the end of the line, while "ne" is enough for "net".
    expectCases(isis, {
        {"net 49.0001.0000.0001.00", "NetCommand"},
        {"ne 49.0001.0000.0001.00", "NetCommand"},
        {"is-type level-2-only", "IsTypeCommand"},
        {"no net 49.0001.0000.0001.00", "NetCommand"},
        {"net 49.0001.0000.0000.0001.00", "invalid", 24},
        {"net 49.0001.0000.0001.00 extra", "invalid", 25},
        {"is-type level-1", "IsTypeCommand"},
        {"is-type level-1-", "IsTypeCommand"},
        {"no is-type", "IsTypeCommand"},
        {"n", "invalid", 1},
        {"router isis", "incomplete"},
    });
    kv::Router2600RouterBGPParser bgp;
    processCases(bgp);
    altumProcessCases(bgp);
    // "remote-as" can be cut to "remot", five letters, but not to "remo". Beyond that the offset
    // follows the typing: "remote-ax" fails at 26, on its last letter, and an AS of 70000 at 25,
    // the start of the number, since the limit is 65535. Here "network" needs "mask" and an
    // address; the bare network that RIP accepts is "unrecognized".
    expectCases(bgp, {
        {"neighbor 10.0.0.1 remote-as 100", "NeighborCommand"},
        {"no neighbor 10.0.0.1 remot 100", "NeighborCommand"},
        {"neighbor 10.0.0.1 remote-ax 1", "invalid", 26},
        {"neighbor 10.0.0.1 remote-as 0", "invalid", 28},
        {"neighbor 10.0.0.1 remote-as 100 x", "invalid", 32},
        {"neighbor 10.0.0.256 remote-as 100", "invalid", 18},
        {"neighbor 10.0.0.1 remo 1", "unrecognized"},
        {"neighbor 10.0.0.1 remote 70000", "invalid", 25},
        {"network 10.0.0.0 mask 255.0.0.0", "NetworkCommand"},
        {"no network 10.0.0.0 m 255.0.0.0", "NetworkCommand"},
        {"network 10.0.0.0 max 255.0.0.0", "invalid", 19},
        {"network 10.0.0.0 mask 255.0.0.0 x", "invalid", 32},
        {"network 10.0.0.0", "unrecognized"},
        {"aggregate-address 10.0.0.0 255.0.0.0", "AggregateAddressCommand"},
        {"no aggregate-address 10.0.0.0 255.0.0.0", "AggregateAddressCommand"},
        {"aggregate-address 10.0.0.0 255.0.0.0 x", "invalid", 37},
        {"synchronization", "SynchronizationCommand"},
        {"no synchronization", "SynchronizationCommand"},
        {"no auto-summary", "AutoSummaryCommand"},
        {"n", "incomplete"},
        {"ne", "incomplete"},
        {"no router rip", "RouterCommand"},
        {"router isis", "RouterCommand"},
    });
}

TEST(RouterRoutingParsers, HelpAndCompletion)
{
    useEdition("brevo");
    kv::Router2600RouterRIPParser p;
    EXPECT_TRUE(p.parserMap().get(QStringLiteral("?")).startsWith(QStringLiteral("Router configuration commands:")));
    // The listing puts two spaces between the words, in alphabetical order. The string is matched
    // as a whole, so a new command starting with "n" could break this check.
    EXPECT_TRUE(help(p, "n?").contains(QStringLiteral("neighbor  network  no")));
    EXPECT_TRUE(help(p, "version").contains(QStringLiteral("<1-2>")));
    EXPECT_TRUE(help(p, "passive-interface fastethernet0/?").contains(QStringLiteral("<0-1>")));
    EXPECT_EQ(complete(p, "passive-i"), QStringLiteral("passive-interface "));
    // Completion gives up when several words fit, here the three that the "n?" listing shows.
    EXPECT_EQ(complete(p, "n"), QStringLiteral("error"));
}

TEST(RouterRoutingParsers, HandlersAnswerHelpForTheWordsTheyRead)
{
    useEdition("altum");
    kv::Router2600RouterRIPParser rip;
    kv::Router2600RouterOSPFParser ospf;
    kv::Router2600RouterBGPParser bgp;
    kv::Router2600RouterISISParser isis;
    // The parsers are declared before the table because its rows hold references to them, which
    // also lets four classes share one column without copying. A line ending in "?" asks about the
    // word being typed, and one without it asks what may follow: "remote-as?" answers with the
    // word itself, "remote-as" with the AS range.
    const struct {
        kv::Parser& parser;
        const char* line;  // typed before "?"
        const char* shows;
    } cases[] = {
        {rip, "redistribute eigrp 10 m?", "metric"},
        {rip, "redistribute eigrp 10 metric", "<0-16>"},
        {ospf, "network", "A.B.C.D  Network number"},
        {ospf, "no network 10.0.0.0 0.0.0.255 a?", "area"},
        {ospf, "network 10.0.0.0 0.0.0.255 area", "A.B.C.D         OSPF area ID in IP address format"},
        {ospf, "area", "<0-4294967295>  OSPF area ID as a decimal value"},
        {ospf, "area 0", "stub            Specify a stub area"},
        {ospf, "no area 0.0.0.1 st?", "stub"},
        {ospf, "area 0 stub", "no-summary"},
        {bgp, "network", "A.B.C.D  Network number"},
        {bgp, "network 10.0.0.0 m?", "mask"},
        {bgp, "neighbor 10.0.0.1 remote-as", "<1-65535>  AS of remote neighbor"},
        {bgp, "no neighbor 10.0.0.1 remote-as?", "remote-as"},
        {bgp, "n?", "neighbor  network  no"},
        {isis, "n?", "net  no"},
        {isis, "net", "XX.XXXX. ... .XXX.XX  Network entity title (NET)"},
    };
    // The rows of one mode share a parser, so each help request must leave it able to answer the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const QString text = help(c.parser, QString::fromLatin1(c.line));
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.shows))) << text.toStdString();
    }
    // Up to "remo" the word could still be remove-private-AS.
    EXPECT_EQ(help(bgp, "neighbor 10.0.0.1 remo?"), QStringLiteral("error:UnrecognizedCommandException"));
}
