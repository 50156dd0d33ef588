/*
 * Checks, code by code, that ModeFactory hands out the right mode object with the right parser.
 * One table holds for each code the expected classes, the type the mode should report and, where
 * there is one, a sample line with the command it should become. The test sets the product edition
 * first, then asks the factory for each mode, compares the classes of the live objects with the
 * table and sends the sample line through commandOf(). The classes show which parser was attached,
 * while the sample line shows that this parser works with its grammar.
 */
#include "modes/Mode.h"
#include "modes/ModeFactory.h"
#include "modes/RouterModes.h"
#include "modes/SwitchModes.h"
#include "parser/ParserException.h"
#include "parser/host/HostParser.h"
#include "parser/switch/Switch1900Parsers.h"
#include "parser/switch/Switch2950Parsers.h"
#include "parser/router/Router2600ConfigParser.h"
#include "parser/router/RouterExecParsers.h"
#include "parser/router/RouterInterfaceParsers.h"
#include "parser/router/RouterRoutingParsers.h"
#include "parser/router/RouterSubModeParsers.h"
#include "util/SystemProperties.h"

#include <gtest/gtest.h>

#include <typeindex>

namespace {

using namespace kv;

// One mode code: the classes the factory makes for it, the type it reports,
// and a line that only the mode's own parser turns into that command (the
// plain grammar lookup refuses every one of them: they pass the parser's own
// rewriting of a special key, or a value range of the model's own). A mode
// without a grammar in the edition has no line.
struct Row {
    // The number handed to ModeFactory::getMode(). It need not be the number the mode itself
    // reports.
    int code;
    // The exact class expected of the mode object, kept as a value so that one table can list
    // unrelated classes.
    std::type_index mode;
    std::type_index parser;
    // Equal to the code except in the rows from 4202 to 4512, which use the 3550 mode classes and
    // report their numbers: 4202 reports 3202 and 4216 reports 3216. The last of them, 4512,
    // reports 31024 and not 3512, since 3512 belongs to another mode of the 3550.
    int reports;
    // Null when the mode has no grammar in the edition under test; the command is then null too
    // and the parsing step is skipped.
    const char* line;
    // The bare class name of the command, without the dotted prefix that commandOf() cuts off.
    const char* command;
};

// A type_info cannot be copied into a table row; type_index wraps a reference to it in a value
// that can.
template <class T>
std::type_index type()
{
    return std::type_index(typeid(T));
}

// Splits the line into words as the parser expects them and keeps what follows the last dot of the
// answer: a result such as a.b.PingCommand becomes PingCommand, and one without a dot stays whole.
// A parser error comes back as text starting with "error:", so a refused line shows up as a failed
// comparison that names the kind of error, and the remaining rows still run.
QString commandOf(Parser& parser, const char* line)
{
    try {
        return parser.parseSyntax(QString::fromLatin1(line).split(u' ', Qt::SkipEmptyParts)).section(u'.', -1);
    } catch (const ParserException& e) {
        return QStringLiteral("error:") + e.kindName();
    }
}

TEST(ModeFactoryTest, EveryCodeGetsItsModeAndItsOwnParser)
{
    // The second edition carries every router grammar.
    SystemProperties::set(QStringLiteral("kv.product"), QStringLiteral("altum"));
    // The parser column shows what the switch families share. The 3550 rows take the 2950 parsers
    // for the user, privileged and VLAN database modes and their own for the others; the rows from
    // 4202 on take 2950 parsers throughout. The sample lines follow suit: "interface vlan 4094"
    // goes to the 3550 configuration parser, but "interface vlan 1" to the 2950 one used for 4208.
    // Several lines, such as "router ospf 1" for 11768, are global commands typed in a submode,
    // which that submode's parser has to accept as well.
    const Row rows[] = {
        {102, type<Router2600UserMode>(), type<Router2600UserParser>(), 102, "terminal history size 5",
         "TerminalHistorySizeCommand"},
        {104, type<Router2600PrivilegedMode>(), type<Router2600PrivilegedParser>(), 104,
         "clock set 10:00:00 1 jan 2005", "ClockSetCommand"},
        {108, type<Router2600ConfigMode>(), type<Router2600ConfigParser>(), 108, "ip route 10.0.0.0 255.0.0.0 10.1.1.2",
         "IPRouteCommand"},
        {116, type<Router2600InterfaceF0Mode>(), type<Router2600InterfaceF0Parser>(), 116,
         "ip address 10.1.1.1 255.255.255.0", "IPAddressCommand"},
        {132, type<Router2600InterfaceS0Mode>(), type<Router2600InterfaceS0Parser>(), 132, "clock rate 64000",
         "ClockRateCommand"},
        {164, type<Router2600SubInterfaceF0Mode>(), type<Router2600SubInterfaceF0Parser>(), 164,
         "ip address 10.1.2.1 255.255.255.0", "IPAddressCommand"},
        {228, type<Router2600SubInterfaceS0Mode>(), type<Router2600SubInterfaceS0Parser>(), 228,
         "frame-relay interface-dlci 100", "FrameInterfaceDlciCommand"},
        {1128, type<Router2600LineMode>(), type<Router2600LineParser>(), 1128, "exec-timeout 5 0", "ExecTimeoutCommand"},
        {1256, type<Router2600RouterRIPMode>(), type<Router2600RouterRIPParser>(), 1256, "network 10.0.0.0",
         "NetworkCommand"},
        {1512, type<Router2600RouterIGRPMode>(), type<Router2600RouterIGRPParser>(), 1512, "variance 2",
         "VarianceCommand"},
        {11024, type<Router2600RouterEIGRPMode>(), type<Router2600RouterEIGRPParser>(), 11024,
         "redistribute rip metric 1 1 1 1 1", "RedistributeRipCommand"},
        {11048, type<Router2600RouterOSPFMode>(), type<Router2600RouterOSPFParser>(), 11048,
         "network 10.0.0.0 0.0.0.255 area 0", "NetworkCommand"},
        {11096, type<Router2600RomMonitorMode>(), type<Router2600RomMonitorParser>(), 11096, "confreg 0x2142",
         "ConfigRegisterCommand"},
        {11192, type<Router2600InterfaceLMode>(), type<Router2600InterfaceLParser>(), 11192,
         "ip address 10.9.9.9 255.255.255.255", "IPAddressCommand"},
        {11384, type<Router2600StandardNaclMode>(), type<Router2600StandardNaclParser>(), 11384,
         "permit 10.0.0.0 0.0.0.255", "PermitCommand"},
        {11768, type<Router2600ExtendedNaclMode>(), type<Router2600ExtendedNaclParser>(), 11768, "router ospf 1",
         "RouterCommand"},
        {12002, type<Router2600RouterISISMode>(), type<Router2600RouterISISParser>(), 12002,
         "net 49.0001.0000.0001.00", "NetCommand"},
        {12004, type<Router2600RouterBGPMode>(), type<Router2600RouterBGPParser>(), 12004,
         "neighbor 10.0.0.2 remote-as 2", "NeighborCommand"},
        {12008, type<Router2600DhcpMode>(), type<Router2600DhcpParser>(), 12008, "default-router 10.0.0.1",
         "DefaultRouterCommand"},
        {202, type<Switch1900UserMode>(), type<Switch1900UserParser>(), 202, "ping 10.0.0.1", "PingCommand"},
        {204, type<Switch1900PrivilegedMode>(), type<Switch1900PrivilegedParser>(), 204, "show vlan 1005", "ShowVlanCommand"},
        {208, type<Switch1900ConfigMode>(), type<Switch1900ConfigParser>(), 208, "ip address 10.0.0.2 255.0.0.0", "IPAddressCommand"},
        {216, type<Switch1900InterfaceE0Mode>(), type<Switch1900InterfaceE0Parser>(), 216, "vlan-membership static 5", "VlanMembershipCommand"},
        {232, type<Switch1900InterfaceF0Mode>(), type<Switch1900InterfaceF0Parser>(), 232, "vlan-membership static 5", "VlanMembershipCommand"},
        {2202, type<Switch2950UserMode>(), type<Switch2950UserParser>(), 2202, "telnet 10.0.0.1", "TelnetCommand"},
        {2204, type<Switch2950PrivilegedMode>(), type<Switch2950PrivilegedParser>(), 2204, "show interfaces fastethernet 0/1", "ShowInterfaceCommand"},
        {2208, type<Switch2950ConfigMode>(), type<Switch2950ConfigParser>(), 2208, "interface vlan 1", "InterfaceCommand"},
        {2216, type<Switch2950LineMode>(), type<Switch2950LineParser>(), 2216, "interface vlan 1", "InterfaceCommand"},
        {2232, type<Switch2950InterfaceF0Mode>(), type<Switch2950InterfaceF0Parser>(), 2232, "switchport access vlan 1005", "SwitchportAccessVlanCommand"},
        {2264, type<Switch2950InterfaceVlanMode>(), type<Switch2950InterfaceVlanParser>(), 2264, "ip address 10.0.0.2 255.0.0.0", "IPAddressCommand"},
        {2512, type<Switch2950VlanDatabaseMode>(), type<Switch2950VlanDatabaseParser>(), 2512, "vlan 10 name Sales", "VlanCommand"},
        // Only the first edition has this mode's grammar.
        {21024, type<Switch2950ConfigVlanMode>(), type<Switch2950ConfigVlanParser>(), 21024, nullptr, nullptr},
        {3202, type<Switch3550UserMode>(), type<Switch2950UserParser>(), 3202, "telnet 10.0.0.1", "TelnetCommand"},
        {3204, type<Switch3550PrivilegedMode>(), type<Switch2950PrivilegedParser>(), 3204, "show interfaces fastethernet 0/1", "ShowInterfaceCommand"},
        {3208, type<Switch3550ConfigMode>(), type<Switch3550ConfigParser>(), 3208, "interface vlan 4094", "InterfaceCommand"},
        {3216, type<Switch3550LineMode>(), type<Switch3550LineParser>(), 3216, "interface vlan 4094", "InterfaceCommand"},
        {3232, type<Switch3550InterfaceF0Mode>(), type<Switch3550InterfaceF0Parser>(), 3232, "interface vlan 4094", "InterfaceCommand"},
        {3264, type<Switch3550InterfaceVlanMode>(), type<Switch3550InterfaceVlanParser>(), 3264, "ip address 10.0.0.2 255.0.0.0", "IPAddressCommand"},
        {3512, type<Switch3550ConfigVlanMode>(), type<Switch3550ConfigVlanParser>(), 3512, "vlan 2000", "VlanCommand"},
        {31024, type<Switch3550VlanDatabaseMode>(), type<Switch2950VlanDatabaseParser>(), 31024, "vlan 10 name Sales", "VlanCommand"},
        {4202, type<Switch3550UserMode>(), type<Switch2950UserParser>(), 3202, "telnet 10.0.0.1", "TelnetCommand"},
        {4204, type<Switch3550PrivilegedMode>(), type<Switch2950PrivilegedParser>(), 3204, "show interfaces fastethernet 0/1", "ShowInterfaceCommand"},
        {4208, type<Switch3550ConfigMode>(), type<Switch2950ConfigParser>(), 3208, "interface vlan 1", "InterfaceCommand"},
        {4216, type<Switch3550LineMode>(), type<Switch2950LineParser>(), 3216, "interface vlan 1", "InterfaceCommand"},
        {4232, type<Switch3550InterfaceF0Mode>(), type<Switch2950InterfaceF0Parser>(), 3232, "switchport access vlan 1005", "SwitchportAccessVlanCommand"},
        {4264, type<Switch3550InterfaceVlanMode>(), type<Switch2950InterfaceVlanParser>(), 3264, "ip address 10.0.0.2 255.0.0.0", "IPAddressCommand"},
        {4512, type<Switch3550VlanDatabaseMode>(), type<Switch2950VlanDatabaseParser>(), 31024, "vlan 10 name Sales", "VlanCommand"},
        {302, type<HostMode>(), type<HostParser>(), 302, "ping 10.0.0.1", "PingCommand"},
    };
    // Adding or removing a row means changing this number too, so a mode cannot drop out of the
    // table unnoticed.
    ASSERT_EQ(std::size(rows), 48u);
    ModeFactory& factory = ModeFactory::getInstance();
    for (const Row& row : rows) {
        // Adds the code to each failure message, since all the rows share the same checks.
        SCOPED_TRACE(row.code);
        Mode* mode = factory.getMode(row.code);
        // Has to come before typeid below, which throws std::bad_typeid when given a dereferenced
        // null pointer. Being fatal, it also ends the whole test and not just this row.
        ASSERT_NE(mode, nullptr);
        // typeid of the dereferenced pointer gives the class of the object itself, so a class
        // derived from the expected one fails too. Comparing the names lets a failure print both
        // of them.
        EXPECT_STREQ(typeid(*mode).name(), row.mode.name());
        ASSERT_NE(mode->getParser(), nullptr);
        // Bound to a reference first, because typeid evaluates its operand for a polymorphic class
        // and would otherwise contain the getParser() call.
        const Parser& parser = *mode->getParser();
        EXPECT_STREQ(typeid(parser).name(), row.parser.name());
        EXPECT_EQ(mode->getType(), row.reports);
        // For 21024, the one row without a line, the checks of class and reported type above still
        // apply.
        if (row.line) {
            // The conversion to std::string makes this a comparison of the text; two char pointers
            // would be compared by address.
            EXPECT_EQ(commandOf(*mode->getParser(), row.line).toStdString(), row.command) << row.line;
        }
    }
}

}  // namespace
