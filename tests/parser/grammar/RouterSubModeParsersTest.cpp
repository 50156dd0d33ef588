#include "GrammarTestSupport.h"

#include "parser/router/RouterSubModeParsers.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

// The ways out that every configuration sub-mode offers.
void modeChangeCases(kv::Parser& p)
{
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

}  // namespace

TEST(RouterSubModeParsers, LineBrevo)
{
    useEdition("brevo");
    kv::Router2600LineParser p;
    modeChangeCases(p);
    expectCases(p, {
        {"exit", "ExitCommand"},
        {"exec-timeout 35791 2147483", "ExecTimeoutCommand"},
        {"exec-timeout 5", "ExecTimeoutCommand"},
        {"exec-timeout 35792", "invalid", 13},
        {"exec-timeout x", "invalid", 13},
        {"exec-timeout 5 0 1", "invalid", 17},
        {"access-class 10 in", "AccessClassCommand"},
        {"no access-class 10 out", "AccessClassCommand"},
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
}

TEST(RouterSubModeParsers, ExtendedAccessListBrevo)
{
    useEdition("brevo");
    kv::Router2600ExtendedNaclParser p;
    modeChangeCases(p);
    expectCases(p, {
        {"exit", "ExitCommand"},
        {"deny", "incomplete"},
        {"deny ip any any", "invalid", 9},
        {"permit tcp any any", "invalid", 7},
        {"router rip", "incomplete"},
        {"no router rip", "RouterCommand"},
    });
    EXPECT_TRUE(help(p, "deny").contains(QStringLiteral("An IP protocol number")));
}

TEST(RouterSubModeParsers, DhcpPoolAltum)
{
    useEdition("altum");
    kv::Router2600DhcpParser p;
    modeChangeCases(p);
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
}
