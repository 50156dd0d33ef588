/*
 * Checks the arguments of 1900 switch commands and extends the command key with a part for each,
 * for user, privileged, global configuration and port modes. Every concrete class gets its two
 * constructors from one macro, which loads an argument list and a map named after a common stem
 * and passes on the special keys. Where a class overrides rewrite, it compares the plain key,
 * calls the matching handler with the word index and limits for that command, and returns an empty
 * string for keys it has no branch for. The two port modes share one rewrite and one key list and
 * differ here in the files they load.
 */
#include "parser/switch/Switch1900Parsers.h"

#include "parser/ParserException.h"

namespace kv {

namespace {
// Highest VLAN number for the two show commands. The vlan commands of configuration mode use their
// own limit, 1001, so a change here does not reach them.
constexpr int kMaxVlanIndex = 1005;
}

// stem must be a string literal because it is joined to the file endings at compile time:
// "Switch1900User" gives "Switch1900UserArgList.txt" and "Switch1900UserMap.txt".
// defaultSpecialKeys is looked up in the scope of Class, so a class without its own version picks
// up the inherited one.
#define KV_SWITCH_PARSER_CTORS(Class, Base, stem)                                                              \
    Class::Class()                                                                                             \
        : Base(RouterModeParser::loadArgumentList(QStringLiteral(stem "ArgList.txt")),                         \
               RouterModeParser::loadParserMap(QStringLiteral(stem "Map.txt")), defaultSpecialKeys())          \
    {                                                                                                          \
    }                                                                                                          \
    Class::Class(const QString& argListResource, const QString& mapResource, QStringList specialKeys)          \
        : Base(argListResource, mapResource, std::move(specialKeys))                                           \
    {                                                                                                          \
    }

// --- user EXEC ------------------------------------------------------------------

const QStringList& Switch1900UserParser::defaultSpecialKeys()
{
    static const QStringList keys = {QStringLiteral("ping")};
    return keys;
}

KV_SWITCH_PARSER_CTORS(Switch1900UserParser, QuietModeParser, "Switch1900User")

// --- privileged EXEC ------------------------------------------------------------

const QStringList& Switch1900PrivilegedParser::defaultSpecialKeys()
{
    // "ping" is listed too, but rewrite has no branch for it and returns an empty string.
    static const QStringList keys = {QStringLiteral("show:spantree"), QStringLiteral("ping"),
                                     QStringLiteral("show:vlan")};
    return keys;
}

KV_SWITCH_PARSER_CTORS(Switch1900PrivilegedParser, SwitchModeParser, "Switch1900Privileged")

QString Switch1900PrivilegedParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    if (plain == QStringLiteral("show:vlan"))
        return handleShowVlan(key, words);
    if (plain == QStringLiteral("show:spantree"))
        return handleShowSpantree(key, words);
    return {};
}

QString Switch1900PrivilegedParser::handleShowVlan(const QString& key, const QStringList& words)
{
    // A plain "show vlan" is a complete command and keeps its key. "show vlan 5" becomes
    // "show:vlan:number" plus the mark of the number; 1005 is the last value accepted and a fourth
    // word is rejected.
    if (words.size() < 3)
        return key;
    const Word number = wordAt(words, 2);
    requireNumber(words, 2, number.text, 1, kMaxVlanIndex);
    rejectFrom(words, 3);
    return key + QStringLiteral(":number") + number.mark();
}

QString Switch1900PrivilegedParser::handleShowSpantree(const QString& key, const QStringList& words)
{
    if (words.size() < 3)
        return key;
    const Word number = wordAt(words, 2);
    const qint64 value = convertToLong(number.text);
    // The length and sign are tested before the range, so "show spantree 2000 x" throws here,
    // while "show spantree 2000" or "show spantree 0" reaches the range check and is rejected at
    // word 2.
    if (words.size() > 3 || value < 0)
        throw UnrecognizedCommandException();
    if (value < 1 || value > kMaxVlanIndex)
        reject(words, 2, 0);
    // A number in range ends in ":#" instead of ":number", and without the word's mark, so "show
    // spantree 5" gives "show:spantree:#".
    return key + QStringLiteral(":#");
}

// --- global configuration -------------------------------------------------------

const QStringList& Switch1900ConfigParser::defaultSpecialKeys()
{
    // Several keys, such as "hostname" and "enable:secret", have no branch in rewrite, which
    // returns an empty string for them.
    static const QStringList keys = {
        QStringLiteral("ip:address"),          QStringLiteral("enable:password:level:1"),
        QStringLiteral("enable:password:level:15"), QStringLiteral("hostname"),
        QStringLiteral("enable:secret"),       QStringLiteral("ip:default-gateway"),
        QStringLiteral("vlan"),                QStringLiteral("vtp:domain"),
        QStringLiteral("vtp:password"),        QStringLiteral("cdp:timer"),
        QStringLiteral("cdp:holdtime"),        QStringLiteral("mac-address-table:permanent"),
        QStringLiteral("no:mac-address-table:permanent"), QStringLiteral("no:vlan")};
    return keys;
}

KV_SWITCH_PARSER_CTORS(Switch1900ConfigParser, SwitchModeParser, "Switch1900Config")

QString Switch1900ConfigParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    if (plain == QStringLiteral("ip:address"))
        return handleIpAddress(key, words);
    if (plain == QStringLiteral("ip:default-gateway"))
        return handleIpDefaultGateway(key, words);
    // VLAN numbers run from 2 to 1001 in both forms, so VLAN 1 can be neither set up nor removed
    // this way. Change the two pairs of limits together.
    if (plain == QStringLiteral("vlan"))
        return handleVlan(key, words, 2, 1001);
    if (plain == QStringLiteral("no:vlan"))
        return handleNumberAtEnd(key, words, 2, 2, 1001);
    // The first number is the index of the value word, followed by the lowest and highest value:
    // "cdp holdtime 255" has its value at word 2 and passes, 256 does not.
    if (plain == QStringLiteral("cdp:holdtime"))
        return handleNumberAtEnd(key, words, 2, 5, 255);
    if (plain == QStringLiteral("cdp:timer"))
        return handleNumberAtEnd(key, words, 2, 5, 900);
    // The MAC address follows two keywords, hence word 2, or word 3 after a leading "no".
    if (plain == QStringLiteral("mac-address-table:permanent"))
        return handleMacAddressTable(key, words, 2);
    if (plain == QStringLiteral("no:mac-address-table:permanent"))
        return handleMacAddressTable(key, words, 3);
    return {};
}

QString Switch1900ConfigParser::handleMacAddressTable(const QString& key, const QStringList& words, int index)
{
    if (!has(words, index))
        return key;
    QString result = key + requireMacAddress(words, index);
    // The port is optional: without it the key ends after the MAC address part. With it, the port
    // must be an Ethernet port from 1 to 12.
    if (has(words, index + 1))
        result += portPart(words, index + 1, QStringLiteral("ethernet"), 1, 12);
    return result;
}

// --- port modes -----------------------------------------------------------------

const QStringList& Switch1900InterfaceParser::defaultSpecialKeys()
{
    static const QStringList keys = {QStringLiteral("description"), QStringLiteral("vlan-membership:static"),
                                     QStringLiteral("port:secure:max-mac-count"),
                                     QStringLiteral("no:port:secure:max-mac-count"),
                                     QStringLiteral("no:vlan-membership")};
    return keys;
}

QString Switch1900InterfaceParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    if (plain == QStringLiteral("description"))
        return handleDescriptionSwitch(key, words);
    if (plain == QStringLiteral("vlan-membership:static"))
        return handleVlanMembershipStatic(key, words);
    // Three keywords stand before the count, four with "no", which gives the indexes 3 and 4. The
    // range of 1 to 132 is the same for both.
    if (plain == QStringLiteral("port:secure:max-mac-count"))
        return handleNumberAtEnd(key, words, 3, 1, 132);
    if (plain == QStringLiteral("no:port:secure:max-mac-count"))
        return handleNumberAtEnd(key, words, 4, 1, 132);
    return {};
}

// Neither class defines defaultSpecialKeys, so the macro picks up the one in
// Switch1900InterfaceParser. That class has no constructors of its own either; it inherits those
// of SwitchModeParser, which is what lets both constructor forms of the macro compile.
KV_SWITCH_PARSER_CTORS(Switch1900InterfaceE0Parser, Switch1900InterfaceParser, "Switch1900InterfaceE0")
KV_SWITCH_PARSER_CTORS(Switch1900InterfaceF0Parser, Switch1900InterfaceParser, "Switch1900InterfaceF0")

#undef KV_SWITCH_PARSER_CTORS

}  // namespace kv
