/*
 * Checks the 2950 switch parsers and, where the two models part, those of the 3550. Shared helpers
 * hold lines that must be answered alike: by both editions in user and privileged mode, and by
 * both models in configuration and port mode. The tests then add lines on which editions or models
 * differ. The remaining modes (VLAN interface, line, VLAN configuration, VLAN database) list their
 * lines directly. Each test selects its edition before it constructs a parser, and the last one
 * covers help and completion in Brevo.
 */
#include "GrammarTestSupport.h"

#include "parser/switch/Switch2950Parsers.h"

#include <gtest/gtest.h>

using namespace kvtest;

namespace {

void userCases(kv::Parser& p)
{
    // A single unknown word is taken as a host to connect to, so sw2 and even configure give
    // TelnetCommand. A second word rules that reading out, and configure terminal is refused at
    // column 0.
    expectCases(p, {
        {"enable", "EnableCommand"},
        {"e", "ambiguous"},
        {"ex", "ExitCommand"},
        {"sw2", "TelnetCommand"},
        {"telnet 10.0.0.1", "TelnetCommand"},
        {"ping", "PingCommand"},
        {"p 10.0.0.1", "PingCommand"},
        {"disc 1", "DisconnectCommand"},
        {"show ip arp", "ShowArpCommand"},
        {"show cdp entry *", "ShowCdpCommand"},
        {"sh vl", "ShowVlanCommand"},
        {"show ip", "incomplete"},
        {"configure", "TelnetCommand"},
        {"configure terminal", "invalid", 0},
    });
}

void privilegedCases(kv::Parser& p)
{
    // configure terminal is a command here, where user mode refuses it. A lone unknown word such
    // as sw1 is still taken as a host name.
    expectCases(p, {
        {"conf t", "ConfigCommand"},
        {"configure terminal", "ConfigCommand"},
        {"conf te", "ConfigCommand"},
        {"d", "ambiguous"},
        {"delete nvram", "DeleteNVRAMCommand"},
        {"delete vtp", "DeleteVTPCommand"},
        {"copy running-config startup-config", "CopyRunStartCommand"},
        {"wr mem", "WriteMemoryCommand"},
        {"vlan database", "VlanDatabaseCommand"},
        {"vl d", "VlanDatabaseCommand"},
        {"terminal no editing", "TerminalEditingCommand"},
        {"show interfaces f0/12", "ShowInterfaceCommand"},
        {"show interfaces fastethernet 0/1", "ShowInterfaceCommand"},
        {"show ip interface brief", "ShowIpInterfaceBriefCommand"},
        {"show vtp status", "ShowVtpCommand"},
        {"show cdp entry * protocol", "ShowCdpCommand"},
        {"sw1", "TelnetCommand"},
        {"show terminal", "ShowTerminalCommand"},
    });
}

}  // namespace

TEST(Switch2950UserParser, BrevoLines)
{
    useEdition("brevo");
    kv::Switch2950UserParser p;
    userCases(p);
}

TEST(Switch2950UserParser, AltumLines)
{
    useEdition("altum");
    kv::Switch2950UserParser p;
    userCases(p);
}

TEST(Switch2950PrivilegedParser, BrevoLines)
{
    useEdition("brevo");
    kv::Switch2950PrivilegedParser p;
    privilegedCases(p);
    // Altum accepts dir flash and VLAN interfaces under show interfaces. Here vlan is refused at
    // its first letter, column 16, and dir at its third, column 2.
    expectCases(p, {{"show interfaces vlan 1", "invalid", 16}, {"dir flash", "invalid", 2}});
}

TEST(Switch2950PrivilegedParser, AltumLines)
{
    useEdition("altum");
    kv::Switch2950PrivilegedParser p;
    privilegedCases(p);
    // The VLAN number starts at column 21 and may go up to 1000 in this command, while the
    // interface command in configCases takes 1005.
    expectCases(p, {
        {"show interfaces vlan 1000", "ShowInterfaceCommand"},
        {"show interfaces vlan 1001", "invalid", 21},
        {"show ip interface vlan 1", "ShowIpInterfaceCommand"},
        {"show interfaces f0/3 switchport", "ShowInterfaceCommand"},
        {"clear mac-address-table dynamic", "ClearMacAddressTableCommand"},
        {"dir flash", "ShowFlashCommand"},
        {"show spanning-tree", "ShowSpanningTreeCommand"},
        {"show port-security", "ShowPortSecurityCommand"},
    });
}

namespace {

// Lines the 2950 and 3550 configuration grammars answer alike.
void configCases(kv::Parser& p)
{
    // Accepted VLAN numbers must suit both models, so they stay within 1005, the 2950's maximum.
    // In the static address line a bad port is marked where its number starts, column 58 just
    // after the f, whereas interface f0/13 is marked at the 3, column 14, because 0/1 still fits.
    // The priority 61441 is too large and marked at its start, column 25; after a valid priority a
    // further word is accepted.
    expectCases(p, {
        {"e", "ambiguous"},
        {"en", "incomplete"},
        {"end", "EndCommand"},
        {"hostname sw1", "HostnameCommand"},
        {"banner motd #Welcome#", "BannerCommand"},
        {"enable password level 15 letmein", "EnablePasswordCommand"},
        {"enable secret class", "EnableSecretCommand"},
        {"ip default-gateway 10.0.0.1", "DefaultGatewayCommand"},
        {"ip host r1 10.0.0.1", "IpHostCommand"},
        {"no ip host r1", "IpHostCommand"},
        {"cdp timer 254", "CdpCommand"},
        {"cdp timer 255", "invalid", 10},
        {"cdp holdtime 9", "invalid", 13},
        {"cdp holdtime 10", "CdpCommand"},
        {"interface vlan 1005", "InterfaceCommand"},
        {"interface vlan5", "InterfaceCommand"},
        {"interface f0/12", "InterfaceCommand"},
        {"int fastethernet 0/3", "InterfaceCommand"},
        {"interface f0/13", "invalid", 14},
        {"line vty 0 15", "LineCommand"},
        {"line console 0", "LineCommand"},
        {"spanning-tree vlan 1 priority 4096", "SpanningTreeVlanCommand"},
        {"spanning-tree vlan 1 pri 61441", "invalid", 25},
        {"spanning-tree vlan 1 prio 0 extra", "SpanningTreeVlanCommand"},
        {"spanning-tree vlan 1 level 0", "invalid", 21},
        {"mac-address-table static 0000.0c12.3456 vlan 1 interface fastethernet0/12", "MacAddressTableCommand"},
        {"mac-address-table static 0000.0c12.3456 v 1 int f 0/12", "MacAddressTableCommand"},
        {"mac-address-table static 0000.0c12.3456 vlan 1 interface f0/13", "invalid", 58},
        {"no mac-address-table static 0000.0c12.3456 vlan 1", "MacAddressTableCommand"},
        {"vlan 10", "VlanCommand"},
        {"no vlan 10", "VlanCommand"},
        {"vtp mode server", "VtpServerCommand"},
        {"vtp mo", "ambiguous"},
        {"service password-encryption", "ServicePasswordEncryptionCommand"},
    });
}

}  // namespace

TEST(Switch2950ConfigParser, BothModelsInBrevo)
{
    useEdition("brevo");
    kv::Switch2950ConfigParser c2950;
    kv::Switch3550ConfigParser c3550;
    configCases(c2950);
    configCases(c3550);
    // The 2950 stops at VLAN 1005 and doesn't route. ip routing fails at the second letter of
    // routing, column 4.
    expectCases(c2950, {
        {"interface vlan 1006", "invalid", 15},
        {"interface vlan 4094", "invalid", 15},
        {"vlan 2000", "invalid", 5},
        {"ip routing", "invalid", 4},
    });
    // The upper limit is 4094 on this model. vlan1 written as one word is incomplete, yet vlan 1
    // with a space and vlan2 without one are commands.
    expectCases(c3550, {
        {"interface vlan 4094", "InterfaceCommand"},
        {"interface vlan 4095", "invalid", 15},
        {"interface vlan1", "incomplete"},
        {"interface vlan 1", "InterfaceCommand"},
        {"interface vlan2", "InterfaceCommand"},
        {"vlan 2000", "VlanCommand"},
        {"ip routing", "IpRoutingCommand"},
        {"no ip routing", "IpRoutingCommand"},
    });
}

TEST(Switch2950ConfigParser, BothModelsInAltum)
{
    useEdition("altum");
    kv::Switch2950ConfigParser c2950;
    kv::Switch3550ConfigParser c3550;
    // In this edition both models are held to the shared lines, with none added for either model.
    configCases(c2950);
    configCases(c3550);
}

namespace {

void interfaceCases(kv::Parser& p)
{
    // The VLAN argument starts at column 23 and is spoiled in three ways: 2000 is out of range and
    // marked at its start, 5x at the x in column 24, and 5 6 at the surplus word in column 25. e
    // alone means exit here although end is a command too, while configuration mode calls it
    // ambiguous.
    expectCases(p, {
        {"d", "ambiguous"},
        {"description uplink to core", "DescriptionCommand"},
        {"duplex half", "DuplexCommand"},
        {"speed 100", "SpeedCommand"},
        {"switchport access vlan 1005", "SwitchportAccessVlanCommand"},
        {"switchport access vlan 2000", "invalid", 23},
        {"switchport access vlan 5 6", "invalid", 25},
        {"switchport access vlan 5x", "invalid", 24},
        {"switchport mode trunk", "SwitchportModeCommand"},
        {"no switchport mode access", "SwitchportModeCommand"},
        {"switchport port-security maximum 132", "SwitchportPortSecurityCommand"},
        {"switchport port-security maximum 133", "invalid", 33},
        {"no switchport port-security mac-address sticky 0000.0c12.3456", "SwitchportPortSecurityCommand"},
        {"switchport trunk allowed vlan except 5", "SwitchportTrunkAllowedCommand"},
        {"spanning-tree portfast", "SpanningTreeCommand"},
        {"interface f0/2", "InterfaceCommand"},
        {"interface vlan 1", "InterfaceCommand"},
        {"line vty 0 15", "LineCommand"},
        {"end", "EndCommand"},
        {"e", "ExitCommand"},
        {"vlan 5", "VlanCommand"},
    });
}

}  // namespace

TEST(Switch2950InterfaceF0Parser, BothModels)
{
    useEdition("brevo");
    kv::Switch2950InterfaceF0Parser f2950;
    kv::Switch3550InterfaceF0Parser f3550;
    interfaceCases(f2950);
    interfaceCases(f3550);
    // The 2950 refuses encapsulation at its third letter, column 19, and VLAN 4094 at the start of
    // the number; the 3550 takes both lines.
    expectCases(f2950, {{"switchport trunk encapsulation dot1q", "invalid", 19}, {"interface vlan 4094", "invalid", 15}});
    expectCases(f3550, {{"switchport trunk encapsulation dot1q", "SwitchportTrunkEncapsulationCommand"},
                        {"interface vlan 4094", "InterfaceCommand"}});
}

TEST(Switch2950SubModeParsers, VlanInterfaceLineAndVlanConfigurationInBrevo)
{
    useEdition("brevo");
    kv::Switch2950InterfaceVlanParser vlanIf;
    kv::Switch2950LineParser line;
    kv::Switch2950ConfigVlanParser vlan2950;
    kv::Switch3550ConfigVlanParser vlan3550;
    // A mask cut short is marked at the end of the line: 255.0.0 starts at column 20 and has seven
    // characters, so the caret lands at 27.
    expectCases(vlanIf, {
        {"ip address 10.0.0.2 255.0.0.0", "IPAddressCommand"},
        {"ip address 10.0.0.2 255.0.0.0 secondary", "IPAddressCommand"},
        {"ip address 10.0.0.2 255.0.0", "invalid", 27},
        {"shutdown", "ShutdownVlan1Command"},
        {"no shutdown", "ShutdownVlan1Command"},
        {"end", "EndCommand"},
        {"interface f0/1", "InterfaceCommand"},
    });
    // exit needs three letters in this mode, as ex still fits more than one command.
    expectCases(line, {
        {"password letmein", "PasswordCommand"},
        {"login", "LoginCommand"},
        {"e", "ambiguous"},
        {"ex", "ambiguous"},
        {"exi", "ExitCommand"},
        {"end", "EndCommand"},
        {"vlan 5", "VlanCommand"},
    });
    // v is enough for vlan in this mode, while the VLAN database mode calls it ambiguous because
    // vtp begins with it too.
    expectCases(vlan2950, {
        {"name Sales", "VlanNameCommand"},
        {"no name", "VlanNameCommand"},
        {"end", "EndCommand"},
        {"exit", "ExitCommand"},
        {"v 7", "VlanCommand"},
    });
    expectCases(vlan3550, {{"end", "EndCommand"}, {"name Sales", "VlanNameCommand"}, {"vl 7", "VlanCommand"}});
}

// The second edition carries the same 2950 VLAN configuration grammar.
TEST(Switch2950SubModeParsers, VlanConfigurationInAltum)
{
    useEdition("altum");
    kv::Switch2950ConfigVlanParser vlan2950;
    // 1006 is one past the highest VLAN number and is marked at its start, column 5.
    expectCases(vlan2950, {
        {"name Sales", "VlanNameCommand"},
        {"end", "EndCommand"},
        {"exit", "ExitCommand"},
        {"vlan 20", "VlanCommand"},
        {"vlan 1006", "invalid", 5},
    });
}

TEST(Switch2950VlanDatabaseParser, BrevoLines)
{
    useEdition("brevo");
    kv::Switch2950VlanDatabaseParser p;
    // In Brevo the name after a VLAN number is optional and apply is unknown. In Altum it is the
    // other way round: vlan 10 is unrecognized until a name follows, and apply is a command.
    expectCases(p, {
        {"vlan 10", "VlanCommand"},
        {"vlan 10 name Sales", "VlanCommand"},
        {"vlan 1006", "invalid", 5},
        {"no vlan 10", "VlanCommand"},
        {"n vlan 10", "VlanCommand"},
        {"v", "ambiguous"},
        {"exit", "ExitCommand"},
        {"apply", "invalid", 0},
    });
}

TEST(Switch2950VlanDatabaseParser, AltumLines)
{
    useEdition("altum");
    kv::Switch2950VlanDatabaseParser p;
    // a is ambiguous although apply is a command, so apply needs a longer start.
    expectCases(p, {
        {"vlan 10", "unrecognized"},
        {"vlan 10 name Sales", "VlanCommand"},
        {"apply", "ApplyCommand"},
        {"a", "ambiguous"},
        {"vtp server", "VtpServerCommand"},
        {"vtp client", "VtpClientCommand"},
        {"no vtp client", "VtpClientCommand"},
        {"vtp domain lab", "VtpDomainCommand"},
    });
}

TEST(Switch2950Parsers, HelpAndCompletion)
{
    useEdition("brevo");
    kv::Switch2950UserParser user;
    kv::Switch2950PrivilegedParser priv;
    kv::Switch2950ConfigParser config;
    kv::Switch3550ConfigParser config3550;
    kv::Switch2950InterfaceF0Parser port;
    kv::Switch2950InterfaceVlanParser vlanIf;
    kv::Switch2950LineParser line;
    kv::Switch2950ConfigVlanParser vlanConfig;
    kv::Switch2950VlanDatabaseParser database;
    EXPECT_TRUE(help(user, "?").startsWith(QStringLiteral("\nExec commands:")));
    // The comparison includes the spacing inside the list, as trimmed() removes just the outer
    // white space: one space here, two in the configuration lists below.
    EXPECT_EQ(help(user, "e?").trimmed(), QStringLiteral("enable exit"));
    EXPECT_TRUE(help(priv, "?").startsWith(QStringLiteral("\nExec Commands:")));
    EXPECT_TRUE(help(config, "?").startsWith(QStringLiteral("\nConfigure commands:")));
    EXPECT_EQ(help(config, "e?").trimmed(), QStringLiteral("ecc  enable  end  exit"));
    EXPECT_EQ(help(config, "en?").trimmed(), QStringLiteral("enable  end"));
    // Help and parsing must agree on each model's limit: the 2950 refuses interface vlan 1006, the
    // 3550 refuses 4095.
    EXPECT_TRUE(help(config, "interface vlan").contains(QStringLiteral("<1-1005>  Vlan interface number")));
    EXPECT_TRUE(help(config3550, "interface vlan").contains(QStringLiteral("<1-4094>  Vlan interface number")));
    EXPECT_TRUE(help(config3550, "vlan").contains(QStringLiteral("WORD        ISL VLAN IDs 1-4094")));
    EXPECT_TRUE(help(port, "?").startsWith(QStringLiteral("\nInterface configuration commands:")));
    // The VLAN interface mode answers a bare ? with nothing but white space, so the trimmed text
    // is empty, while the port mode above gives a heading.
    EXPECT_EQ(help(vlanIf, "?").trimmed(), QString());
    EXPECT_TRUE(help(line, "?").startsWith(QStringLiteral("\nLine configuration commands:")));
    EXPECT_TRUE(help(vlanConfig, "?").startsWith(QStringLiteral("\nVLAN configuration commands:")));
    EXPECT_TRUE(help(database, "?").startsWith(QStringLiteral("\nVLAN database editing buffer manipulation commands:")));
    EXPECT_EQ(help(database, "v?").trimmed(), QStringLiteral("vlan  vtp"));
    EXPECT_TRUE(help(database, "vlan").contains(QStringLiteral("<1-1005>  ISL VLAN index")));
    EXPECT_EQ(complete(priv, "conf"), QStringLiteral("configure "));
    EXPECT_EQ(complete(config, "spa"), QStringLiteral("spanning-tree "));
    // Words before the last are returned as typed; the last one is finished and followed by a
    // space, ready for the next word.
    EXPECT_EQ(complete(port, "switchport mo"), QStringLiteral("switchport mode "));
    EXPECT_EQ(complete(line, "pas"), QStringLiteral("password "));
}
