#include "GrammarTestSupport.h"

#include "parser/router/RouterExecParsers.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

void commonUserCases(kv::Parser& p)
{
    expectCases(p, {
        {"enable", "EnableCommand"},
        {"en", "EnableCommand"},
        {"e", "ambiguous"},
        {"t", "ambiguous"},
        {"te", "ambiguous"},
        {"tel", "TelnetCommand"},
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
    EXPECT_TRUE(help(p, "e?").contains(QStringLiteral("enable  exit")));
    EXPECT_TRUE(help(p, "terminal history size").contains(QStringLiteral("<0-256>")));
    EXPECT_EQ(complete(p, "sh"), QStringLiteral("show "));
    EXPECT_EQ(complete(p, "show ver"), QStringLiteral("show version "));
    EXPECT_EQ(complete(p, "e"), QStringLiteral("error"));
}
