#pragma once

#include "parser/switch/SwitchModeParser.h"

namespace kv {

// The 2950 grammars, which the 3550 and the 4000 share in part. A 3550 twin
// differs from its 2950 parser only in the highest VLAN number it accepts.

// User EXEC mode (">"): ping, telnet and disconnect take free text, a lone
// unknown word is a host to connect to.
class Switch2950UserParser : public QuietModeParser {
public:
    Switch2950UserParser();
    Switch2950UserParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();
};

// Privileged EXEC mode ("#").
class Switch2950PrivilegedParser : public SwitchModeParser {
public:
    Switch2950PrivilegedParser();
    Switch2950PrivilegedParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
};

// What every configuration-level parser of the family rewrites: the VLAN
// number of "interface vlan N" / "interface vlanN" and of "[no] vlan N".
class SwitchFamilyParser : public SwitchModeParser {
protected:
    SwitchFamilyParser(ArgumentList argList, ParserMap map, QStringList specialKeys, int maxVlan);
    SwitchFamilyParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys,
                       int maxVlan);

    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
    int maxVlan() const { return maxVlan_; }

private:
    int maxVlan_;
};

// Global configuration mode ("(config)#").
class SwitchFamilyConfigParser : public SwitchFamilyParser {
public:
    static const QStringList& defaultSpecialKeys();

protected:
    using SwitchFamilyParser::SwitchFamilyParser;
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
    // [no] spanning-tree vlan N priority P; N stands at word `index`.
    QString handleSpanningTree(const QString& key, const QStringList& words, int index);
    // [no] mac-address-table static MAC vlan N interface PORT; MAC at word `index`.
    QString handleMacAddressTable(const QString& key, const QStringList& words, int index);
};

// Fast Ethernet port mode ("(config-if)#").
class SwitchFamilyInterfaceF0Parser : public SwitchFamilyParser {
public:
    static const QStringList& defaultSpecialKeys();

protected:
    using SwitchFamilyParser::SwitchFamilyParser;
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
    // switchport access vlan N: 1 to 1005 on every model.
    QString handleSwitchportAccessVlan(const QString& key, const QStringList& words);
};

// VLAN interface mode ("(config-if)#").
class SwitchFamilyInterfaceVlanParser : public SwitchFamilyParser {
public:
    static const QStringList& defaultSpecialKeys();

protected:
    using SwitchFamilyParser::SwitchFamilyParser;
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
};

// Line mode ("(config-line)#").
class SwitchFamilyLineParser : public SwitchFamilyParser {
public:
    static const QStringList& defaultSpecialKeys();

protected:
    using SwitchFamilyParser::SwitchFamilyParser;
};

// VLAN configuration mode ("(config-vlan)#").
class SwitchFamilyConfigVlanParser : public SwitchFamilyParser {
public:
    static const QStringList& defaultSpecialKeys();

protected:
    using SwitchFamilyParser::SwitchFamilyParser;
};

// VLAN database mode ("(vlan)#"), one grammar for every model.
class Switch2950VlanDatabaseParser : public SwitchModeParser {
public:
    Switch2950VlanDatabaseParser();
    Switch2950VlanDatabaseParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
};

#define KV_SWITCH_FAMILY_PARSER(Class, Base)                                                       \
    class Class : public Base {                                                                    \
    public:                                                                                        \
        Class();                                                                                   \
        Class(const QString& argListResource, const QString& mapResource, QStringList specialKeys); \
    };

KV_SWITCH_FAMILY_PARSER(Switch2950ConfigParser, SwitchFamilyConfigParser)
KV_SWITCH_FAMILY_PARSER(Switch3550ConfigParser, SwitchFamilyConfigParser)
KV_SWITCH_FAMILY_PARSER(Switch2950InterfaceF0Parser, SwitchFamilyInterfaceF0Parser)
KV_SWITCH_FAMILY_PARSER(Switch3550InterfaceF0Parser, SwitchFamilyInterfaceF0Parser)
KV_SWITCH_FAMILY_PARSER(Switch2950InterfaceVlanParser, SwitchFamilyInterfaceVlanParser)
KV_SWITCH_FAMILY_PARSER(Switch3550InterfaceVlanParser, SwitchFamilyInterfaceVlanParser)
KV_SWITCH_FAMILY_PARSER(Switch2950LineParser, SwitchFamilyLineParser)
KV_SWITCH_FAMILY_PARSER(Switch3550LineParser, SwitchFamilyLineParser)
KV_SWITCH_FAMILY_PARSER(Switch2950ConfigVlanParser, SwitchFamilyConfigVlanParser)
KV_SWITCH_FAMILY_PARSER(Switch3550ConfigVlanParser, SwitchFamilyConfigVlanParser)

#undef KV_SWITCH_FAMILY_PARSER

}  // namespace kv
