/*
 * Names the integers and prompt texts by which modes, commands and consoles refer to command
 * modes. A type code given to a controller's constructor sets its starting mode,
 * ModeAdapter::switchTo looks up a mode by such a code, and the controllers compare the current
 * mode with these codes to choose a path. Both sets of codes are plain ints, so the compiler
 * cannot notice a change code passed where a type code is expected.
 */
#pragma once

#include <QLatin1String>

namespace kv {

// Mode type codes (which mode a session is in), mode change codes (which
// transition a command asks for) and the prompt suffixes. Type codes and
// change codes are separate sets of numbers.
struct ModeConstants {
    // Router modes.
    static constexpr int ROUTER_USER_MODE = 102;
    // RouterConsoleController tests for this code when a pending reload should hold back the
    // timer, and uses it with the user code to resume a Telnet session.
    static constexpr int ROUTER_PRIV_MODE = 104;
    static constexpr int ROUTER_CONFIG_MODE = 108;
    static constexpr int ROUTER_INTERFACE_F_MODE = 116;
    static constexpr int ROUTER_INTERFACE_S_MODE = 132;
    static constexpr int ROUTER_SUB_INTERFACE_F_MODE = 164;
    // The codes of one device do not form a range of their own: 228 is a router mode, yet 202 to
    // 216 belong to the 1900 switch. Test for equality, not with less-than or greater-than.
    static constexpr int ROUTER_SUB_INTERFACE_S_MODE = 228;
    static constexpr int ROUTER_CONFIG_LINE_MODE = 1128;
    static constexpr int ROUTER_CONFIG_ROUTER_RIP_MODE = 1256;
    static constexpr int ROUTER_CONFIG_ROUTER_IGRP_MODE = 1512;
    static constexpr int ROUTER_CONFIG_ROUTER_EIGRP_MODE = 11024;
    static constexpr int ROUTER_CONFIG_ROUTER_OSPF_MODE = 11048;
    // In this mode RouterConsoleController parses and runs the line itself instead of passing it
    // to the base class.
    static constexpr int ROUTER_ROM_MONITOR_MODE = 11096;
    static constexpr int ROUTER_INTERFACE_L_MODE = 11192;
    static constexpr int ROUTER_STANDARD_NACL_MODE = 11384;
    static constexpr int ROUTER_EXTENDED_NACL_MODE = 11768;
    static constexpr int ROUTER_CONFIG_ROUTER_ISIS_MODE = 12002;
    static constexpr int ROUTER_CONFIG_ROUTER_BGP_MODE = 12004;
    static constexpr int ROUTER_CONFIG_DHCP_MODE = 12008;
    // 1900 switch.
    static constexpr int SWITCH_1900_USER_MODE = 202;
    static constexpr int SWITCH_1900_PRIV_MODE = 204;
    static constexpr int SWITCH_1900_CONFIG_MODE = 208;
    static constexpr int SWITCH_1900_INTERFACE_E0_MODE = 216;
    static constexpr int SWITCH_1900_INTERFACE_F0_MODE = 232;
    // 2950 switch.
    static constexpr int SWITCH_2950_USER_MODE = 2202;
    static constexpr int SWITCH_2950_PRIV_MODE = 2204;
    static constexpr int SWITCH_2950_CONFIG_MODE = 2208;
    static constexpr int SWITCH_2950_CONFIG_LINE_MODE = 2216;
    static constexpr int SWITCH_2950_INTERFACE_F0_MODE = 2232;
    static constexpr int SWITCH_2950_INTERFACE_VLAN_MODE = 2264;
    static constexpr int SWITCH_2950_VLAN_DATABASE_MODE = 2512;
    static constexpr int SWITCH_2950_CONFIG_VLAN_MODE = 21024;
    // 3550 switch.
    static constexpr int SWITCH_3550_USER_MODE = 3202;
    // Switch3550ConsoleController passes this code and the user code to the shared 2950
    // controller, so a blank line is checked against the 3550's own modes.
    static constexpr int SWITCH_3550_PRIV_MODE = 3204;
    static constexpr int SWITCH_3550_CONFIG_MODE = 3208;
    static constexpr int SWITCH_3550_CONFIG_LINE_MODE = 3216;
    static constexpr int SWITCH_3550_INTERFACE_F0_MODE = 3232;
    static constexpr int SWITCH_3550_INTERFACE_VLAN_MODE = 3264;
    static constexpr int SWITCH_3550_CONFIG_VLAN_MODE = 3512;
    static constexpr int SWITCH_3550_VLAN_DATABASE_MODE = 31024;
    // 4000 switch (3550 mode classes).
    static constexpr int SWITCH_4000_USER_MODE = 4202;
    static constexpr int SWITCH_4000_PRIV_MODE = 4204;
    static constexpr int SWITCH_4000_CONFIG_MODE = 4208;
    static constexpr int SWITCH_4000_CONFIG_LINE_MODE = 4216;
    static constexpr int SWITCH_4000_INTERFACE_F0_MODE = 4232;
    static constexpr int SWITCH_4000_INTERFACE_VLAN_MODE = 4264;
    // Unlike the 2950 and the 3550, this group has no config-vlan code, so the families cannot be
    // mapped onto each other one to one.
    static constexpr int SWITCH_4000_VLAN_DATABASE_MODE = 4512;
    // Host.
    static constexpr int HOST_MODE = 302;

    // Mode change codes.
    static constexpr int MODE_CHANGE_ENABLE = 10;
    static constexpr int MODE_CHANGE_ROUTER_IGRP = 11;
    static constexpr int MODE_CHANGE_END = 20;
    static constexpr int MODE_CHANGE_ROUTER_EIGRP = 22;
    static constexpr int MODE_CHANGE_EXIT = 30;
    static constexpr int MODE_CHANGE_ROUTER_OSPF = 33;
    static constexpr int MODE_CHANGE_DISABLE = 40;
    static constexpr int MODE_CHANGE_INTERFACE_E = 44;
    static constexpr int MODE_CHANGE_LOGOUT = 50;
    static constexpr int MODE_CHANGE_INTERFACE_F = 55;
    static constexpr int MODE_CHANGE_CTRLZ = 60;
    static constexpr int MODE_CHANGE_INTERFACE_S = 66;
    // Change codes name no device: this one code stands beside five configuration type codes (108,
    // 208, 2208, 3208 and 4208).
    static constexpr int MODE_CHANGE_CONFIG = 70;
    static constexpr int MODE_CHANGE_INTERFACE_V = 77;
    static constexpr int MODE_CHANGE_CONFIG_LINE = 80;
    static constexpr int MODE_CHANGE_INTERFACE_L = 88;
    static constexpr int MODE_CHANGE_ROUTER_RIP = 90;
    static constexpr int MODE_CHANGE_SUB_INTERFACE_F = 99;
    static constexpr int MODE_CHANGE_SUB_INTERFACE_S = 111;
    // The change codes differ from each other and from the type codes; 222, for example, falls
    // between the types 216 and 232. A new code should keep both properties.
    static constexpr int MODE_CHANGE_VLAN_DATABASE = 222;
    static constexpr int MODE_CHANGE_ROM_MONITOR = 333;
    static constexpr int MODE_CHANGE_STANDARD_NACL = 444;
    static constexpr int MODE_CHANGE_EXTENDED_NACL = 555;
    static constexpr int MODE_CHANGE_ROUTER_ISIS = 666;
    static constexpr int MODE_CHANGE_ROUTER_BGP = 777;
    static constexpr int MODE_CHANGE_DHCP = 888;
    static constexpr int MODE_CHANGE_CONFIG_VLAN = 999;

    // Prompt suffixes shown after the device's host name.
    static constexpr QLatin1String PROMPT_USER_MODE{">"};
    static constexpr QLatin1String PROMPT_PRIV_MODE{"#"};
    static constexpr QLatin1String PROMPT_CONFIG_MODE{"(config)#"};
    // A prompt does not identify a mode. There is one interface text here, but the router alone
    // has the interface types 116, 132 and 11192, so code that needs the mode should use its type.
    static constexpr QLatin1String PROMPT_CONFIG_INT_MODE{"(config-if)#"};
    static constexpr QLatin1String PROMPT_CONFIG_SUB_INT_MODE{"(config-subif)#"};
    static constexpr QLatin1String PROMPT_CONFIG_LINE_MODE{"(config-line)#"};
    static constexpr QLatin1String PROMPT_CONFIG_ROUTER_MODE{"(config-router)#"};
    static constexpr QLatin1String PROMPT_CONFIG_STANDARD_NACL_MODE{"(config-std-nacl)#"};
    static constexpr QLatin1String PROMPT_CONFIG_EXTENDED_NACL_MODE{"(config-ext-nacl)#"};
    static constexpr QLatin1String PROMPT_CONFIG_DHCP_MODE{"(dhcp-config)#"};
    static constexpr QLatin1String PROMPT_CONFIG_VLAN_MODE{"(config-vlan)#"};
    static constexpr QLatin1String PROMPT_VLAN_DATABASE_MODE{"(vlan)#"};
    // The number is part of a constant text and does not count up with the lines entered. The
    // blank at the end belongs to the prompt.
    static constexpr QLatin1String PROMPT_ROM_MONITOR_MODE{"rommon 1 > "};
    // The doubled backslash is an escape for one character, so the text is four characters long.
    static constexpr QLatin1String PROMPT_HOST{"C:\\>"};
};

}  // namespace kv
