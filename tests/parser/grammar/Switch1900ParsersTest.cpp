/*
 * Checks the 1900 switch parsers in user, privileged, configuration and interface mode, the last
 * with one parser for Ethernet and one for Fast Ethernet ports. A helper per mode holds the lines
 * that both editions answer alike. The Brevo and Altum tests select their edition, construct the
 * parser, call the helper and, except in user mode, add lines on which the editions differ.
 * Expected results are command names or error words, with a zero-based column after invalid. The
 * last test covers help texts and word completion in Brevo.
 */
#include "GrammarTestSupport.h"

#include "parser/switch/Switch1900Parsers.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

void userCases(kv::Parser& p)
{
    // Letters that still fit a known word move the error on: in show vlan the v also begins
    // version, so the caret stands on the l, column 6. menu and configure fail at column 0.
    expectCases(p, {
        {"enable", "EnableCommand"},
        {"en", "EnableCommand"},
        {"EN", "EnableCommand"},
        {"e", "ambiguous"},
        {"ex", "ExitCommand"},
        {"ping 10.0.0.1", "PingCommand"},
        {"ping", "incomplete"},
        {"sh cdp ne d", "ShowCdpCommand"},
        {"show ip", "ShowIpCommand"},
        {"show version", "ShowVersionCommand"},
        {"sh te", "ShowTerminalCommand"},
        {"terminal", "incomplete"},
        {"show vlan", "invalid", 6},
        {"menu", "invalid", 0},
        {"configure", "invalid", 0},
    });
}

void privilegedCases(kv::Parser& p)
{
    // The bad VLAN lines show where the caret goes. The argument starts at column 10: 1006 is too
    // large and marked at its start, 12x is marked at the x in column 12, and 5 6 at the surplus
    // word, also column 12. A port is followed digit by digit: in e0/13 the 1 fits and the 3,
    // column 20, does not.
    expectCases(p, {
        {"configure", "ConfigCommand"},
        {"conf t", "ConfigCommand"},
        {"co", "invalid", 2},
        {"d", "ambiguous"},
        {"delete nvram", "DeleteNvramCommand"},
        {"delete vtp", "DeleteVtpCommand"},
        {"di", "DisableCommand"},
        {"show vlan", "ShowVlanCommand"},
        {"show vlan 1005", "ShowVlanCommand"},
        {"show vlan 1006", "invalid", 10},
        {"show vlan 12x", "invalid", 12},
        {"show vlan 5 6", "invalid", 12},
        {"show spantree 5", "unrecognized"},
        {"show spantree 0", "invalid", 14},
        {"show spantree", "incomplete"},
        {"show interfaces e0/5", "ShowInterfaceCommand"},
        {"show interfaces ethernet 0/12", "ShowInterfaceCommand"},
        {"show interfaces f0/26", "ShowInterfaceCommand"},
        {"show interfaces e0/25", "incomplete"},
        {"show interfaces e0/13", "invalid", 20},
        {"show trunk a", "ShowTrunkCommand"},
        {"show trunk", "incomplete"},
        {"show vlan-membership", "ShowVlanMembershipCommand"},
        {"show history", "ShowHistoryCommand"},
        {"sh h", "ShowHistoryCommand"},
        {"show running-config", "ShowRunningConfigCommand"},
        {"menu", "invalid", 0},
    });
}

}  // namespace

TEST(Switch1900UserParser, BrevoLines)
{
    useEdition("brevo");
    kv::Switch1900UserParser p;
    userCases(p);
}

TEST(Switch1900UserParser, AltumLines)
{
    useEdition("altum");
    kv::Switch1900UserParser p;
    userCases(p);
}

TEST(Switch1900PrivilegedParser, BrevoLines)
{
    useEdition("brevo");
    kv::Switch1900PrivilegedParser p;
    privilegedCases(p);
    // Altum accepts these commands, Brevo doesn't. The c of clear still fits configure, so the
    // error falls on the second letter, column 1.
    expectCases(p, {{"clear mac-address-table", "invalid", 1}, {"show mac-address-table", "invalid", 5}});
}

TEST(Switch1900PrivilegedParser, AltumLines)
{
    useEdition("altum");
    kv::Switch1900PrivilegedParser p;
    privilegedCases(p);
    // Several words of one line may be shortened at once: cl m r s gives the same command as clear
    // mac-address-table.
    expectCases(p, {
        {"clear mac-address-table", "ClearMacAddressTableCommand"},
        {"cl m r s", "ClearMacAddressTableCommand"},
        {"show mac-address-table security", "ShowMacAddressTableSecurityCommand"},
        {"show mac-address-table restricted", "incomplete"},
    });
}

namespace {

void configCases(kv::Parser& p)
{
    // Addresses are checked digit by digit: this one starts at column 11, 25 still fits its last
    // part, and the 6 at column 20 makes 256, past 255. Ports go the same way: in ethernet 0/25
    // the 2 fits and the 5, column 22, fails. en is incomplete rather than ambiguous, although
    // help lists both enable and end for it.
    expectCases(p, {
        {"e", "ambiguous"},
        {"en", "incomplete"},
        {"end", "incomplete"},
        {"ex", "ExitCommand"},
        {"banner", "incomplete"},
        {"banner motd", "incomplete"},
        {"banner motd #hi#", "invalid", 13},
        {"hostname sw1", "HostnameCommand"},
        {"no hostname", "HostnameCommand"},
        {"ip address 10.0.0.2 255.0.0.0", "IPAddressCommand"},
        {"ip address 10.0.0.256 255.0.0.0", "invalid", 20},
        {"ip default-gateway 10.0.0.1", "DefaultGatewayCommand"},
        {"enable password level 15 letmein", "EnablePasswordCommand"},
        {"enable secret class", "EnableSecretCommand"},
        {"vlan 1", "invalid", 5},
        {"vlan 1001 name Sales", "VlanCommand"},
        {"vlan 10 nam Sales", "VlanCommand"},
        {"vlan 10 label Sales", "invalid", 8},
        {"vlan 10", "VlanCommand"},
        {"cdp timer 4", "invalid", 10},
        {"cdp timer 901", "invalid", 10},
        {"cdp timer 900", "CdpCommand"},
        {"cdp holdtime 255", "CdpCommand"},
        {"cdp holdtime 256", "invalid", 13},
        {"interface e0/5", "InterfaceCommand"},
        {"int ethernet 0/12", "InterfaceCommand"},
        {"interface fastethernet0/27", "InterfaceCommand"},
        {"interface ethernet 0/25", "invalid", 22},
        {"interface e0/13", "invalid", 14},
        {"vtp server", "VtpServerCommand"},
        {"vtp domain lab", "VtpDomainCommand"},
    });
}

}  // namespace

TEST(Switch1900ConfigParser, BrevoLines)
{
    useEdition("brevo");
    kv::Switch1900ConfigParser p;
    configCases(p);
    // Altum answers these forms with commands. Here unrecognized carries no column, while invalid
    // says how far the line was understood.
    expectCases(p, {
        {"no vlan 10", "unrecognized"},
        {"ip http server", "invalid", 4},
        {"mac-address-table permanent 0000.0c12.3456 e0/12", "invalid", 0},
    });
}

TEST(Switch1900ConfigParser, AltumLines)
{
    useEdition("altum");
    kv::Switch1900ConfigParser p;
    configCases(p);
    // The interface argument starts at column 43. Unlike in the interface command, a bad port is
    // marked where its number starts: 44 for e0/13, and 45 for e 0/13 because of the space.
    // fastethernet is refused as a type, at column 43.
    expectCases(p, {
        {"no vlan 10", "VlanCommand"},
        {"no vlan 1", "invalid", 8},
        {"ip http server", "IpHttpServerCommand"},
        {"mac-address-table permanent 0000.0c12.3456 ethernet0/12", "MacAddressTableCommand"},
        {"mac-address-table permanent 0000.0c12.3456 e 0/12", "MacAddressTableCommand"},
        {"no mac-address-table permanent 0000.0c12.3456 e0/1", "MacAddressTableCommand"},
        {"mac-address-table permanent 0000.0c12.3456 e0/13", "invalid", 44},
        {"mac-address-table permanent 0000.0c12.3456 e 0/13", "invalid", 45},
        {"mac-address-table permanent 0000.0c12.3456 fastethernet0/26", "invalid", 43},
        {"mac-address-table permanent 0000.0c12.345g e0/1", "invalid", 41},
        {"mac-address-table permanent 0000.0c12.3456 e0/1 extra", "invalid", 48},
        {"mac-address-table permanent 0000.0c12.3456", "unrecognized"},
    });
}

namespace {

void interfaceCases(kv::Parser& p)
{
    // Both port types must take these lines in both editions. The count after max-mac-count starts
    // at column 26 and runs from 1 to 132, so 0 and 133 both fail there. A description is a single
    // word; in uplink port the second word is refused at its start, column 19.
    expectCases(p, {
        {"d", "ambiguous"},
        {"description uplink", "DescriptionCommand"},
        {"description uplink port", "invalid", 19},
        {"duplex full", "DuplexCommand"},
        {"e", "ExitCommand"},
        {"shutdown", "ShutdownCommand"},
        {"no shutdown", "ShutdownCommand"},
        {"port secure", "PortSecureCommand"},
        {"port secure max-mac-count 132", "PortSecureCommand"},
        {"port secure max-mac-count 133", "invalid", 26},
        {"port secure max-mac-count 0", "invalid", 26},
        {"vlan-membership static 5", "VlanMembershipCommand"},
        {"vlan-membership static 1006", "invalid", 23},
        {"vlan-membership static 5 6", "invalid", 25},
        {"cdp enable", "CdpCommand"},
        {"interface e0/1", "InterfaceCommand"},
        {"interface f 0/26", "InterfaceCommand"},
    });
}

}  // namespace

TEST(Switch1900InterfaceParsers, BrevoLines)
{
    useEdition("brevo");
    kv::Switch1900InterfaceE0Parser e;
    kv::Switch1900InterfaceF0Parser f;
    interfaceCases(e);
    interfaceCases(f);
    // The casts give both pointers the base type, since a braced list in a range-for needs
    // elements of one type.
    for (kv::Parser* p : {static_cast<kv::Parser*>(&e), static_cast<kv::Parser*>(&f)})
        expectCases(*p, {{"no port secure", "invalid", 3}, {"no vlan-membership 5", "unrecognized"}});
    // The Ethernet parser doesn't know trunk, the Fast Ethernet one does. There o fits more than
    // one word and needs a second letter, while a is enough by itself.
    expectCases(e, {{"trunk on", "invalid", 0}});
    expectCases(f, {{"trunk on", "TrunkCommand"}, {"trunk of", "TrunkCommand"}, {"trunk o", "ambiguous"},
                    {"trunk a", "TrunkCommand"}});
}

TEST(Switch1900InterfaceParsers, AltumLines)
{
    useEdition("altum");
    kv::Switch1900InterfaceE0Parser e;
    kv::Switch1900InterfaceF0Parser f;
    interfaceCases(e);
    interfaceCases(f);
    // The no forms that Brevo refuses are commands in this edition. The leading no and its space
    // shift the refused count of 133 from column 26 to 29.
    for (kv::Parser* p : {static_cast<kv::Parser*>(&e), static_cast<kv::Parser*>(&f)})
        expectCases(*p, {{"no port secure", "PortSecureCommand"},
                         {"no port secure max-mac-count 5", "PortSecureCommand"},
                         {"no port secure max-mac-count 133", "invalid", 29},
                         {"no vlan-membership 5", "VlanMembershipCommand"}});
}

TEST(Switch1900Parsers, HelpAndCompletion)
{
    useEdition("brevo");
    kv::Switch1900UserParser user;
    kv::Switch1900PrivilegedParser priv;
    kv::Switch1900ConfigParser config;
    kv::Switch1900InterfaceE0Parser port;
    EXPECT_TRUE(help(user, "?").startsWith(QStringLiteral("\nExec commands:")));
    // trimmed() drops the line breaks around the list but keeps the spacing inside it, so the gap
    // between words counts: one space here, two in the privileged answer to d?.
    EXPECT_EQ(help(user, "e?").trimmed(), QStringLiteral("enable exit"));
    EXPECT_TRUE(help(priv, "?").startsWith(QStringLiteral("\nExec Commands:")));
    // Help lists menu, although typing it in this mode is refused at column 0 in privilegedCases.
    EXPECT_TRUE(help(priv, "?").contains(QStringLiteral("menu")));
    EXPECT_EQ(help(priv, "d?").trimmed(), QStringLiteral("delete  disable"));
    EXPECT_TRUE(help(priv, "show vlan").contains(QStringLiteral("<1-1005>  ISL VLAN index")));
    EXPECT_TRUE(help(config, "?").startsWith(QStringLiteral("\nConfigure commands:")));
    EXPECT_EQ(help(config, "e?").trimmed(), QStringLiteral("ecc  enable  end  exit"));
    EXPECT_EQ(help(config, "en?").trimmed(), QStringLiteral("enable  end"));
    // This range is narrower than the 1-1005 of show vlan: it leaves out 1 and 1002 to 1005, which
    // agrees with configCases refusing vlan 1 and taking vlan 1001.
    EXPECT_TRUE(help(config, "vlan").contains(QStringLiteral("<2-1001>  ISL VLAN index")));
    EXPECT_TRUE(help(config, "cdp timer").contains(QStringLiteral("<5-900>  Rate at which CDP packets are sent (in sec)")));
    EXPECT_TRUE(help(config, "cdp holdtime")
                    .contains(QStringLiteral("<5-255>  Length of time (in sec) that receiver must keep this packet")));
    EXPECT_TRUE(help(port, "?").startsWith(QStringLiteral("\nInterface configuration commands:")));
    EXPECT_EQ(help(port, "d?").trimmed(), QStringLiteral("description duplex"));
    EXPECT_TRUE(help(port, "vlan-membership static").contains(QStringLiteral("<1-1005>  ISL VLAN index")));
    EXPECT_TRUE(help(port, "port secure max-mac-count")
                    .contains(QStringLiteral("<1-132>  Maximum mac address count for this secure port")));
    EXPECT_EQ(complete(user, "en"), QStringLiteral("enable "));
    // Completion returns the whole line with its last word finished and a space added. Earlier
    // words stay as typed, so sh isn't spelled out.
    EXPECT_EQ(complete(priv, "sh spa"), QStringLiteral("sh spantree "));
    EXPECT_EQ(complete(config, "int"), QStringLiteral("interface "));
    EXPECT_EQ(complete(port, "vlan-m"), QStringLiteral("vlan-membership "));
}
