/*
 * Checks the arguments of 2950 and 3550 switch commands and extends the command key with a part
 * for each. The configuration side is layered: SwitchFamilyParser keeps the model's highest VLAN
 * number and handles the vlan keys, while the config, port and VLAN interface classes test their
 * own keys first and hand the rest down to it. The model classes at the end add just their files
 * and that limit. The user, privileged and VLAN database parsers stand outside this chain. An
 * empty string comes back when no branch matches.
 */
#include "parser/switch/Switch2950Parsers.h"

namespace kv {

namespace {

// Highest VLAN number per model, handed to the model classes by the macro lines at the end of the
// file.
constexpr int kVlan2950 = 1005;
constexpr int kVlan3550 = 4094;

// Lets the key lists be written as plain literals. The names are read as Latin-1, so keep them to
// ASCII. The list is built anew on each call, which is why the callers keep the result in a
// static.
QStringList keysOf(std::initializer_list<const char*> names)
{
    QStringList keys;
    for (const char* name : names)
        keys << QLatin1String(name);
    return keys;
}

}  // namespace

// --- user and privileged EXEC ---------------------------------------------------

const QStringList& Switch2950UserParser::defaultSpecialKeys()
{
    static const QStringList keys = keysOf({"ping", "telnet", "disconnect", "variable"});
    return keys;
}

Switch2950UserParser::Switch2950UserParser()
    : QuietModeParser(RouterModeParser::loadArgumentList(QStringLiteral("Switch2950UserArgList.txt")),
                      RouterModeParser::loadParserMap(QStringLiteral("Switch2950UserMap.txt")), defaultSpecialKeys())
{
}

Switch2950UserParser::Switch2950UserParser(const QString& argListResource, const QString& mapResource,
                                           QStringList specialKeys)
    : QuietModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

const QStringList& Switch2950PrivilegedParser::defaultSpecialKeys()
{
    // The user mode keys plus two show commands. The shared four are written out in both lists, so
    // a change to one does not carry over to the other.
    static const QStringList keys =
        keysOf({"ping", "telnet", "disconnect", "variable", "show:interfaces:vlan", "show:ip:interface:vlan"});
    return keys;
}

Switch2950PrivilegedParser::Switch2950PrivilegedParser()
    : SwitchModeParser(loadArgumentList(QStringLiteral("Switch2950PrivilegedArgList.txt")),
                       loadParserMap(QStringLiteral("Switch2950PrivilegedMap.txt")), defaultSpecialKeys())
{
}

Switch2950PrivilegedParser::Switch2950PrivilegedParser(const QString& argListResource, const QString& mapResource,
                                                       QStringList specialKeys)
    : SwitchModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

QString Switch2950PrivilegedParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    // The value follows three keywords here and four in the next command, hence the indexes 3 and
    // 4. The limit of 1000 is separate from kVlan2950, so changing that constant leaves these two
    // commands as they are.
    if (plain == QStringLiteral("show:interfaces:vlan"))
        return handleNumberAtEnd(key, words, 3, 1, 1000);
    if (plain == QStringLiteral("show:ip:interface:vlan"))
        return handleNumberAtEnd(key, words, 4, 1, 1000);
    return {};
}

// --- configuration levels -------------------------------------------------------

SwitchFamilyParser::SwitchFamilyParser(ArgumentList argList, ParserMap map, QStringList specialKeys, int maxVlan)
    : SwitchModeParser(std::move(argList), std::move(map), std::move(specialKeys)), maxVlan_(maxVlan)
{
}

// Both constructors take the limit, so a parser built from a caller's own files still applies the
// VLAN range of its model.
SwitchFamilyParser::SwitchFamilyParser(const QString& argListResource, const QString& mapResource,
                                       QStringList specialKeys, int maxVlan)
    : SwitchModeParser(argListResource, mapResource, std::move(specialKeys)), maxVlan_(maxVlan)
{
}

// Last stop for the keys the derived classes do not handle themselves. Their overrides have to end
// with a call to this one; otherwise "vlan" and "no vlan" would lose their range check in that
// mode.
QString SwitchFamilyParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    // The last argument is the index of the word that holds the number. In "interface vlan 5" it
    // is word 2; in "interface vlan5" name and number share word 1.
    if (plain == QStringLiteral("interface:vlan:number"))
        return handleVlanNumber(key, words, 1, maxVlan_, 2);
    if (plain == QStringLiteral("interface:vlannumber"))
        return handleVlanNumber(key, words, 1, maxVlan_, 1);
    // Here the last argument is 1 for "vlan 5" and 2 for "no vlan 5", because "no" moves the
    // number along by one word.
    if (plain == QStringLiteral("vlan"))
        return handleVlan(key, words, 1, maxVlan_, 1);
    if (plain == QStringLiteral("no:vlan"))
        return handleVlan(key, words, 1, maxVlan_, 2);
    return {};
}

const QStringList& SwitchFamilyConfigParser::defaultSpecialKeys()
{
    // Keys such as "hostname", "banner:motd" and "enable:secret" have no branch in rewrite or in
    // SwitchFamilyParser::rewrite, so the result for them is an empty string.
    static const QStringList keys = keysOf(
        {"enable:password:level:1", "banner:motd", "banner:login", "enable:password:level:15", "hostname",
         "enable:secret", "ip:default-gateway", "vtp:domain", "enable:password", "cdp:timer", "cdp:holdtime", "ip:host",
         "no:ip:host", "mac-address-table:static", "no:mac-address-table:static", "spanning-tree:vlan",
         "no:spanning-tree:vlan", "vlan", "no:vlan"});
    return keys;
}

QString SwitchFamilyConfigParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    if (plain == QStringLiteral("ip:default-gateway"))
        return handleIpDefaultGateway(key, words);
    // These limits belong to this switch family: the 1900 parser accepts a holdtime from 5 and a
    // timer up to 900, whereas here the holdtime starts at 10 and the timer ends at 254.
    if (plain == QStringLiteral("cdp:holdtime"))
        return handleNumberAtEnd(key, words, 2, 10, 255);
    if (plain == QStringLiteral("cdp:timer"))
        return handleNumberAtEnd(key, words, 2, 5, 254);
    // Both forms share one handler and no index is passed, so the handler has to tell them apart
    // from the key or the words.
    if (plain == QStringLiteral("ip:host") || plain == QStringLiteral("no:ip:host"))
        return handleIpHost(key, words);
    if (plain == QStringLiteral("mac-address-table:static"))
        return handleMacAddressTable(key, words, 2);
    if (plain == QStringLiteral("no:mac-address-table:static"))
        return handleMacAddressTable(key, words, 3);
    // index is the position of the VLAN number: two keywords precede it, or three with "no".
    if (plain == QStringLiteral("spanning-tree:vlan"))
        return handleSpanningTree(key, words, 2);
    if (plain == QStringLiteral("no:spanning-tree:vlan"))
        return handleSpanningTree(key, words, 3);
    return SwitchFamilyParser::rewrite(key, plain, words);
}

// The command may stop after any part, and the key then covers what was typed. Marks aside,
// "spanning-tree vlan 10" gives "spanning-tree:vlan:number" and "spanning-tree vlan 10 priority
// 4096" gives "spanning-tree:vlan:number:priority:number".
QString SwitchFamilyConfigParser::handleSpanningTree(const QString& key, const QStringList& words, int index)
{
    if (!has(words, index))
        return key;
    const Word vlan = wordAt(words, index);
    // maxVlan() makes the range depend on the model: VLAN 2000 passes on a 3550, whose limit is
    // 4094, and fails on a 2950, whose limit is 1005.
    requireNumber(words, index, vlan.text, 1, maxVlan());
    QString result = key + QStringLiteral(":number") + vlan.mark();
    if (!has(words, index + 1))
        return result;
    const Word priority = wordAt(words, index + 1);
    // The typed word is lowered before the comparison, so letter case does not matter, and the key
    // gets the full ":priority" whatever form was accepted.
    requirePrefix(words, index + 1, priority.text.toLower(), QStringLiteral("priority"));
    result += QStringLiteral(":priority") + priority.mark();
    if (!has(words, index + 2))
        return result;
    // Words after the priority value are not examined.
    const Word value = wordAt(words, index + 2);
    // 0 is a valid priority, so the lower bound differs from that of the VLAN number above.
    requireNumber(words, index + 2, value.text, 0, 61440);
    return result + QStringLiteral(":number") + value.mark();
}

// Reads the line one word at a time from index on: MAC address, "vlan", VLAN number, "interface",
// port. For "mac-address-table static MAC vlan 5 interface PORT" these are words 2 to 6, and with
// a leading "no" words 3 to 7. The line may end after any of them, and the key then holds the
// parts read so far. The steps must stay in this order because each appends to the key in the
// order in which the words are typed.
QString SwitchFamilyConfigParser::handleMacAddressTable(const QString& key, const QStringList& words, int index)
{
    if (!has(words, index))
        return key;
    QString result = key + requireMacAddress(words, index);
    if (!has(words, index + 1))
        return result;
    const Word vlan = wordAt(words, index + 1);
    requirePrefix(words, index + 1, vlan.text.toLower(), QStringLiteral("vlan"));
    result += QStringLiteral(":vlan") + vlan.mark();
    if (!has(words, index + 2))
        return result;
    const Word number = wordAt(words, index + 2);
    requireNumber(words, index + 2, number.text, 1, maxVlan());
    result += QStringLiteral(":number") + number.mark();
    if (!has(words, index + 3))
        return result;
    const Word interface = wordAt(words, index + 3);
    requirePrefix(words, index + 3, interface.text.toLower(), QStringLiteral("interface"));
    result += QStringLiteral(":interface") + interface.mark();
    if (!has(words, index + 4))
        return result;
    // Ports must be Fast Ethernet ports from 1 to 12, on both models.
    return result + portPart(words, index + 4, QStringLiteral("fastethernet"), 1, 12);
}

const QStringList& SwitchFamilyInterfaceF0Parser::defaultSpecialKeys()
{
    // The trunk key and the "no" forms for mode and access VLAN are listed without a branch in
    // rewrite, so they come back as an empty string from SwitchFamilyParser::rewrite.
    static const QStringList keys = keysOf(
        {"description", "switchport:access:vlan", "switchport:trunk:allowed:vlan:except",
         "switchport:port-security:maximum", "no:switchport:port-security:maximum",
         "no:switchport:port-security:mac-address:sticky", "no:switchport:mode", "no:switchport:access:vlan", "vlan",
         "no:vlan"});
    return keys;
}

QString SwitchFamilyInterfaceF0Parser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    if (plain == QStringLiteral("description"))
        return handleDescription(key, words);
    if (plain == QStringLiteral("switchport:access:vlan"))
        return handleSwitchportAccessVlan(key, words);
    // The "no" form has one more keyword in front, so the count moves from word 3 to word 4; the
    // range of 1 to 132 is the same.
    if (plain == QStringLiteral("switchport:port-security:maximum"))
        return handleNumberAtEnd(key, words, 3, 1, 132);
    if (plain == QStringLiteral("no:switchport:port-security:maximum"))
        return handleNumberAtEnd(key, words, 4, 1, 132);
    if (plain == QStringLiteral("no:switchport:port-security:mac-address:sticky"))
        return handleMacAddressAtEnd(key, words);
    // "vlan" and "no vlan" can also be typed in port mode; this call gives them the same range
    // check as in configuration mode.
    return SwitchFamilyParser::rewrite(key, plain, words);
}

QString SwitchFamilyInterfaceF0Parser::handleSwitchportAccessVlan(const QString& key, const QStringList& words)
{
    // Three keywords come first, so the VLAN number is word 3. Without it the key is returned
    // unchanged, and a word after the number is rejected.
    if (words.size() <= 3)
        return key;
    const Word vlan = wordAt(words, 3);
    requireNumber(words, 3, vlan.text, 1, kVlan2950);
    rejectFrom(words, 4);
    return key + QStringLiteral(":number") + vlan.mark();
}

const QStringList& SwitchFamilyInterfaceVlanParser::defaultSpecialKeys()
{
    // The vlan pair is repeated in each of the SwitchFamily key lists; a new mode of this family
    // that accepts these commands has to list them as well.
    static const QStringList keys = keysOf({"ip:address", "vlan", "no:vlan"});
    return keys;
}

QString SwitchFamilyInterfaceVlanParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    if (plain == QStringLiteral("ip:address"))
        return handleIpAddress(key, words);
    return SwitchFamilyParser::rewrite(key, plain, words);
}

const QStringList& SwitchFamilyLineParser::defaultSpecialKeys()
{
    static const QStringList keys = keysOf({"password", "vlan", "no:vlan"});
    return keys;
}

const QStringList& SwitchFamilyConfigVlanParser::defaultSpecialKeys()
{
    // The line mode keys plus "name".
    static const QStringList keys = keysOf({"password", "vlan", "no:vlan", "name"});
    return keys;
}

// --- VLAN database --------------------------------------------------------------

const QStringList& Switch2950VlanDatabaseParser::defaultSpecialKeys()
{
    // "vtp:domain" has no branch in rewrite, which returns an empty string for it.
    static const QStringList keys = keysOf({"vlan", "no:vlan", "vtp:domain"});
    return keys;
}

Switch2950VlanDatabaseParser::Switch2950VlanDatabaseParser()
    : SwitchModeParser(loadArgumentList(QStringLiteral("Switch2950VlanDatabaseArgList.txt")),
                       loadParserMap(QStringLiteral("Switch2950VlanDatabaseMap.txt")), defaultSpecialKeys())
{
}

Switch2950VlanDatabaseParser::Switch2950VlanDatabaseParser(const QString& argListResource,
                                                           const QString& mapResource, QStringList specialKeys)
    : SwitchModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

QString Switch2950VlanDatabaseParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    // This class derives from SwitchModeParser directly and has no maxVlan() to ask, so the limit
    // is given as a constant. Both forms accept 1 to 1005 and should be changed together.
    if (plain == QStringLiteral("vlan"))
        return handleVlan(key, words, 1, kVlan2950);
    if (plain == QStringLiteral("no:vlan"))
        return handleNumberAtEnd(key, words, 2, 1, kVlan2950);
    return {};
}

// --- the models' classes --------------------------------------------------------

#define KV_SWITCH_FAMILY_PARSER_IMPL(Class, Base, stem, maxVlan)                                          \
    Class::Class()                                                                                        \
        : Base(loadArgumentList(QStringLiteral(stem "ArgList.txt")), loadParserMap(QStringLiteral(stem "Map.txt")), \
               defaultSpecialKeys(), maxVlan)                                                             \
    {                                                                                                     \
    }                                                                                                     \
    Class::Class(const QString& argListResource, const QString& mapResource, QStringList specialKeys)     \
        : Base(argListResource, mapResource, std::move(specialKeys), maxVlan)                             \
    {                                                                                                     \
    }

// Each line defines both constructors of one model class. The stem is joined to the file endings,
// so "Switch3550Config" loads "Switch3550ConfigArgList.txt" and "Switch3550ConfigMap.txt", and the
// last argument becomes the highest VLAN number. The two classes of a pair share a base and its
// default keys. Take care that stem and limit name the same model: a mismatch would still compile,
// but would pair one model's files with the other's VLAN range.
KV_SWITCH_FAMILY_PARSER_IMPL(Switch2950ConfigParser, SwitchFamilyConfigParser, "Switch2950Config", kVlan2950)
KV_SWITCH_FAMILY_PARSER_IMPL(Switch3550ConfigParser, SwitchFamilyConfigParser, "Switch3550Config", kVlan3550)
KV_SWITCH_FAMILY_PARSER_IMPL(Switch2950InterfaceF0Parser, SwitchFamilyInterfaceF0Parser, "Switch2950InterfaceF0", kVlan2950)
KV_SWITCH_FAMILY_PARSER_IMPL(Switch3550InterfaceF0Parser, SwitchFamilyInterfaceF0Parser, "Switch3550InterfaceF0", kVlan3550)
KV_SWITCH_FAMILY_PARSER_IMPL(Switch2950InterfaceVlanParser, SwitchFamilyInterfaceVlanParser, "Switch2950InterfaceVlan", kVlan2950)
KV_SWITCH_FAMILY_PARSER_IMPL(Switch3550InterfaceVlanParser, SwitchFamilyInterfaceVlanParser, "Switch3550InterfaceVlan", kVlan3550)
KV_SWITCH_FAMILY_PARSER_IMPL(Switch2950LineParser, SwitchFamilyLineParser, "Switch2950Line", kVlan2950)
KV_SWITCH_FAMILY_PARSER_IMPL(Switch3550LineParser, SwitchFamilyLineParser, "Switch3550Line", kVlan3550)
KV_SWITCH_FAMILY_PARSER_IMPL(Switch2950ConfigVlanParser, SwitchFamilyConfigVlanParser, "Switch2950ConfigVlan", kVlan2950)
KV_SWITCH_FAMILY_PARSER_IMPL(Switch3550ConfigVlanParser, SwitchFamilyConfigVlanParser, "Switch3550ConfigVlan", kVlan3550)

#undef KV_SWITCH_FAMILY_PARSER_IMPL

}  // namespace kv
