#pragma once

#include "parser/switch/SwitchModeParser.h"

namespace kv {

// 1900 switch user EXEC mode (">"): "ping" takes free text.
class Switch1900UserParser : public QuietModeParser {
public:
    Switch1900UserParser();
    Switch1900UserParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();
};

// 1900 switch privileged EXEC mode ("#").
class Switch1900PrivilegedParser : public SwitchModeParser {
public:
    Switch1900PrivilegedParser();
    Switch1900PrivilegedParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
    // show vlan [1-1005]
    QString handleShowVlan(const QString& key, const QStringList& words);
    // show spantree [1-1005]: the numbered form has no command.
    QString handleShowSpantree(const QString& key, const QStringList& words);
};

// 1900 switch global configuration mode ("(config)#").
class Switch1900ConfigParser : public SwitchModeParser {
public:
    Switch1900ConfigParser();
    Switch1900ConfigParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
    // [no] mac-address-table permanent MAC PORT: Ethernet ports only; the MAC
    // address stands at word `index`.
    QString handleMacAddressTable(const QString& key, const QStringList& words, int index);
};

// The two port modes of the 1900 switch read their own files with the same checks.
class Switch1900InterfaceParser : public SwitchModeParser {
public:
    static const QStringList& defaultSpecialKeys();

protected:
    using SwitchModeParser::SwitchModeParser;
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
};

// Ethernet port mode ("(config-if)#").
class Switch1900InterfaceE0Parser : public Switch1900InterfaceParser {
public:
    Switch1900InterfaceE0Parser();
    Switch1900InterfaceE0Parser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
};

// Fast Ethernet port mode ("(config-if)#"); adds trunk.
class Switch1900InterfaceF0Parser : public Switch1900InterfaceParser {
public:
    Switch1900InterfaceF0Parser();
    Switch1900InterfaceF0Parser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
};

}  // namespace kv
