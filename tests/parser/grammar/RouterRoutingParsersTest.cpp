#include "GrammarTestSupport.h"

#include "parser/router/RouterRoutingParsers.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

void processCases(kv::Parser& p)
{
    expectCases(p, {
        {"router ospf 0", "invalid", 12},
        {"router eigrp 65536", "invalid", 13},
        {"router ospf 1", "RouterCommand"},
        {"router rip", "RouterCommand"},
        {"exit", "ExitCommand"},
        {"end", "EndCommand"},
        {"interface s0/0", "InterfaceCommand"},
        {"line console 0", "LineCommand"},
    });
}

}  // namespace

TEST(RouterRoutingParsers, RipBothEditions)
{
    useEdition("altum");
    kv::Router2600RouterRIPParser p;
    processCases(p);
    expectCases(p, {
        {"network 10.0.0.0", "NetworkCommand"},
        {"network 10.0.0.256", "invalid", 17},
        {"network 10.0.0.0 255.0.0.0", "invalid", 17},
        {"no network 10.0.0.0", "NetworkCommand"},
        {"version 2", "RipVersionCommand"},
        {"version 3", "invalid", 8},
        {"passive-interface fastethernet 0/0", "PassiveInterfaceCommand"},
        {"passive-interface f0/0", "PassiveInterfaceCommand"},
        {"no passive-interface default", "PassiveInterfaceCommand"},
        {"default-information originate", "DefaultInformationOriginateCommand"},
        {"redistribute eigrp 10 m 3", "RedistributeEigrpCommand"},
        {"redistribute eigrp 10 metric 17", "invalid", 29},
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
    for (kv::Parser* p : {static_cast<kv::Parser*>(&igrp), static_cast<kv::Parser*>(&eigrp)}) {
        processCases(*p);
        expectCases(*p, {
            {"variance 129", "invalid", 9},
            {"variance 2", "VarianceCommand"},
            {"no variance", "VarianceCommand"},
            {"no variance 2", "unrecognized"},
            {"auto-summary", "AutoSummaryCommand"},
            {"network 10.0.0.0", "NetworkCommand"},
        });
    }
    expectCases(eigrp, {{"redistribute rip metric 1000 100 255 1 1500", "RedistributeRipCommand"}});
    expectCases(igrp, {{"redistribute rip metric 1000 100 255 1 1500", "invalid", 24}});
}

TEST(RouterRoutingParsers, OspfAltum)
{
    useEdition("altum");
    kv::Router2600RouterOSPFParser p;
    processCases(p);
    expectCases(p, {
        {"network 10.0.0.0 0.0.0.255 area 0", "NetworkCommand"},
        {"network 10.0.0.0 0.0.0.255 area 0.0.0.0", "NetworkCommand"},
        {"network 10.0.0.0 0.0.0.255 ar 1", "NetworkCommand"},
        {"network 10.0.0.0 0.0.0.255 area 4294967296", "invalid", 32},
        {"network 10.0.0.0 0.0.0.255 area 1 x", "invalid", 34},
        {"area 0 stub no-summary", "AreaStubCommand"},
        {"area 0 st no", "AreaStubCommand"},
        {"area 0 q", "invalid", 7},
        {"no area 0.0.0.1 range 10.0.0.0 255.0.0.0", "AreaRangeCommand"},
        {"area 1 virtual-link 2.2.2.2", "AreaVirtualLinkCommand"},
        {"area 1 authentication", "AreaAuthenticationCommand"},
        {"area 1 nssa", "AreaNssaCommand"},
        {"log-adjacency-changes", "LogAdjacencyChangesCommand"},
        {"default-information originate always", "DefaultInformationOriginateCommand"},
    });
}

TEST(RouterRoutingParsers, OspfBrevo)
{
    useEdition("brevo");
    kv::Router2600RouterOSPFParser p;
    processCases(p);
    expectCases(p, {
        {"network 10.0.0.0 0.0.0.255 area 0", "NetworkCommand"},
        {"area 0 stub no-summary", "unrecognized"},
        {"router bgp 1", "unrecognized"},
    });
}

TEST(RouterRoutingParsers, IsisAndBgpAltum)
{
    useEdition("altum");
    kv::Router2600RouterISISParser isis;
    processCases(isis);
    expectCases(isis, {
        {"net 49.0001.0000.0001.00", "NetCommand"},
        {"ne 49.0001.0000.0001.00", "NetCommand"},
        {"net 49.0001.0000.0001.00 extra", "invalid", 25},
        {"is-type level-2-only", "IsTypeCommand"},
        {"n", "invalid", 1},
        {"router isis", "incomplete"},
    });
    kv::Router2600RouterBGPParser bgp;
    processCases(bgp);
    expectCases(bgp, {
        {"neighbor 10.0.0.1 remote-as 100", "NeighborCommand"},
        {"neighbor 10.0.0.1 remo 1", "unrecognized"},
        {"neighbor 10.0.0.1 remote 70000", "invalid", 25},
        {"network 10.0.0.0 mask 255.0.0.0", "NetworkCommand"},
        {"network 10.0.0.0", "unrecognized"},
        {"aggregate-address 10.0.0.0 255.0.0.0", "AggregateAddressCommand"},
        {"synchronization", "SynchronizationCommand"},
        {"n", "incomplete"},
        {"router isis", "RouterCommand"},
    });
}

TEST(RouterRoutingParsers, HelpAndCompletion)
{
    useEdition("brevo");
    kv::Router2600RouterRIPParser p;
    EXPECT_TRUE(p.parserMap().get(QStringLiteral("?")).startsWith(QStringLiteral("Router configuration commands:")));
    EXPECT_TRUE(help(p, "n?").contains(QStringLiteral("neighbor  network  no")));
    EXPECT_TRUE(help(p, "version").contains(QStringLiteral("<1-2>")));
    EXPECT_TRUE(help(p, "passive-interface fastethernet0/?").contains(QStringLiteral("<0-1>")));
    EXPECT_EQ(complete(p, "passive-i"), QStringLiteral("passive-interface "));
    EXPECT_EQ(complete(p, "n"), QStringLiteral("error"));
}
