/*
 * Extends the colon-joined key of a typed router command with a part for each argument, in line,
 * named standard and extended access list, and DHCP pool modes. Each class hands RouterModeParser
 * an argument list, a parser map and its special keys, then overrides rewrite, which picks a
 * handler by the plain key. A handler starts from the key, checks the words by position, counting
 * from 0, and appends a fixed part such as ":number" plus the word's mark. Keys without a branch
 * of their own go to rewriteModeChange. The classes add no fields, so a result depends on the
 * arguments passed in and on what the base holds.
 */
#include "parser/router/RouterSubModeParsers.h"

namespace kv {

namespace {

// Each of the four ports is listed twice because the port may be typed against the interface name
// or after a space: "interface serial0/1.5" corresponds to "interface:serial0/1.number" and
// "interface serial 0/1.5" to "interface:serial:0/1.number". A port added here reaches all four
// parsers, since naclKeys and the line and DHCP lists include this one.
QStringList subInterfaceKeys()
{
    return {QStringLiteral("interface:fastethernet0/0.number"), QStringLiteral("interface:fastethernet:0/0.number"),
            QStringLiteral("interface:fastethernet0/1.number"), QStringLiteral("interface:fastethernet:0/1.number"),
            QStringLiteral("interface:serial0/0.number"),       QStringLiteral("interface:serial:0/0.number"),
            QStringLiteral("interface:serial0/1.number"),       QStringLiteral("interface:serial:0/1.number")};
}

// Base list for both named access list modes. It is returned by value, so each defaultSpecialKeys
// can append its own keys without affecting the other.
QStringList naclKeys()
{
    QStringList keys{QStringLiteral("router:eigrp"), QStringLiteral("router:igrp")};
    keys << subInterfaceKeys() << QStringLiteral("router:ospf") << QStringLiteral("interface:loopback:number")
         << QStringLiteral("interface:loopbacknumber") << QStringLiteral("ip:access-list:standard")
         << QStringLiteral("no:ip:access-list:standard");
    return keys;
}

}  // namespace

// --- line --------------------------------------------------------------------------

const QStringList& Router2600LineParser::defaultSpecialKeys()
{
    // The lambda runs once, on the first call, and the static keeps the finished list, so the
    // returned reference stays valid after the call and every line parser shares one list.
    static const QStringList keys = [] {
        QStringList k{QStringLiteral("password"), QStringLiteral("exec-timeout"), QStringLiteral("access-class"),
                      QStringLiteral("no:access-class")};
        k << subInterfaceKeys() << QStringLiteral("router:igrp") << QStringLiteral("router:eigrp")
          << QStringLiteral("router:ospf") << QStringLiteral("interface:loopback:number")
          << QStringLiteral("interface:loopbacknumber") << QStringLiteral("ip:access-list:standard")
          << QStringLiteral("no:ip:access-list:standard") << QStringLiteral("router:bgp")
          << QStringLiteral("ip:dhcp:pool") << QStringLiteral("no:ip:dhcp:pool");
        return k;
    }();
    return keys;
}

// These arguments are evaluated before the base object exists, so defaultSpecialKeys has to be
// static and must not come to depend on members.
Router2600LineParser::Router2600LineParser()
    : RouterModeParser(loadArgumentList(QStringLiteral("Router2600LineArgList.txt")),
                       loadParserMap(QStringLiteral("Router2600LineMap.txt")), defaultSpecialKeys())
{
}

// The list passed in replaces the defaults: nothing from defaultSpecialKeys is merged in, so a
// caller who wants those keys too must include them.
Router2600LineParser::Router2600LineParser(const QString& argListResource, const QString& mapResource,
                                           QStringList specialKeys)
    : RouterModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

QString Router2600LineParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    // The choice is made on plain, but the handlers extend key, so anything key carries beyond
    // plain is kept in the result.
    if (plain == QStringLiteral("exec-timeout"))
        return handleExecTimeout(key, words);
    if (plain == QStringLiteral("access-class") || plain == QStringLiteral("no:access-class"))
        return handleAccessClass(key, words);
    // "password" has no branch above, so it takes this path together with the interface, router
    // and ip keys.
    return rewriteModeChange(key, plain, words);
}

// With marks left aside, "exec-timeout 10 30" gives "exec-timeout:number:number", "exec-timeout
// 10" gives "exec-timeout:number", and the bare command returns its key unchanged.
QString Router2600LineParser::handleExecTimeout(const QString& key, const QStringList& words)
{
    QString result = key;
    if (!has(words, 1))
        return result;
    const Word minutes = wordAt(words, 1);
    const int m = convertToInt(minutes.text);
    // Both ends are inclusive: 0 and 35791 pass, 35792 is rejected.
    if (m < 0 || m > 35791)
        reject(words, 1, 0);
    result += QStringLiteral(":number") + minutes.mark();
    // The seconds are read when there are exactly three words. A longer line skips this check and
    // is left to rejectFrom below, so in "exec-timeout 10 x 5" the surplus word at index 3 is
    // dealt with, not the "x".
    if (words.size() == 3) {
        const Word seconds = wordAt(words, 2);
        const int s = convertToInt(seconds.text);
        if (s < 0 || s > 2147483)
            reject(words, 2, 0);
        result += QStringLiteral(":number") + seconds.mark();
    }
    rejectFrom(words, 3);
    return result;
}

QString Router2600LineParser::handleAccessClass(const QString& key, const QStringList& words)
{
    // The no-word is matched in any letter case, as the argument list matches it.
    const QString first = words.value(0).toLower();
    // p is the index of the list number. In "access-class 10 in" it is word 1; a leading "no" or
    // "n" shifts everything by one, so in "no access-class 10 in" it is word 2 and the direction
    // is word 3.
    const int p = (first == QStringLiteral("no") || first == QStringLiteral("n")) ? 2 : 1;
    QString result = key;
    if (has(words, p)) {
        const Word list = wordAt(words, p);
        const int value = convertToInt(list.text);
        // The order of the two checks matters: a negative result is reported at the position
        // getDigitErrorIndex finds in the text, while a number outside 1 to 199, such as 0 or 200,
        // is reported at position 0. The second test alone would catch both but lose that
        // position.
        if (value < 0)
            reject(words, p, getDigitErrorIndex(list.text));
        if (value < 1 || value > 199)
            reject(words, p, 0);
        result += QStringLiteral(":number") + list.mark();
    }
    if (has(words, p + 1)) {
        const Word direction = wordAt(words, p + 1);
        const QString w = direction.text.toLower();
        // The first letter picks the candidate and requirePrefix then checks the whole word
        // against it. The key receives the fixed ":in" or ":out", not the typed text, so an
        // accepted short form leads to the same key as the full word.
        if (w.startsWith(u'i')) {
            requirePrefix(words, p + 1, w, QStringLiteral("in"));
            result += QStringLiteral(":in");
        } else if (w.startsWith(u'o')) {
            requirePrefix(words, p + 1, w, QStringLiteral("out"));
            result += QStringLiteral(":out");
        } else {
            reject(words, p + 1, 0);
        }
        result += direction.mark();
    }
    rejectFrom(words, p + 2);
    return result;
}

// --- named standard access list ----------------------------------------------------

const QStringList& Router2600StandardNaclParser::defaultSpecialKeys()
{
    // The deny and permit keys here must match the ones rewrite compares with, including their
    // "no:" forms.
    static const QStringList keys = naclKeys()
        + QStringList{QStringLiteral("deny"), QStringLiteral("no:deny"), QStringLiteral("permit"),
                      QStringLiteral("no:permit"), QStringLiteral("ip:dhcp:pool"), QStringLiteral("no:ip:dhcp:pool")};
    return keys;
}

// Both named access list parsers pass true as a fourth argument, in both of their constructors,
// whereas the line and DHCP parsers pass three arguments. Keep the two constructors of a class
// alike, or its behaviour would depend on how it was built.
Router2600StandardNaclParser::Router2600StandardNaclParser()
    : RouterModeParser(loadArgumentList(QStringLiteral("Router2600StandardNaclArgList.txt")),
                       loadParserMap(QStringLiteral("Router2600StandardNaclMap.txt")), defaultSpecialKeys(), true)
{
}

Router2600StandardNaclParser::Router2600StandardNaclParser(const QString& argListResource, const QString& mapResource,
                                                           QStringList specialKeys)
    : RouterModeParser(argListResource, mapResource, std::move(specialKeys), true)
{
}

QString Router2600StandardNaclParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    // The last argument is the index of the source word: 1 after "deny" or "permit", 2 when "no"
    // stands in front.
    if (plain == QStringLiteral("deny") || plain == QStringLiteral("permit"))
        return handleDenyPermit(key, words, 1);
    if (plain == QStringLiteral("no:deny") || plain == QStringLiteral("no:permit"))
        return handleDenyPermit(key, words, 2);
    return rewriteModeChange(key, plain, words);
}

QString Router2600StandardNaclParser::handleDenyPermit(const QString& key, const QStringList& words, int index)
{
    QString result = key;
    if (has(words, index)) {
        const Word source = wordAt(words, index);
        const QString w = source.text.toLower();
        // Tested in order: address, keyword, then name. Short forms count as the keyword, so "a",
        // "an" and "any" all mean any, and "h" means host; a host that is really called "h" has to
        // be entered as "host h". A longer word such as "anyone" is no prefix of "any" and is
        // taken as a name.
        if (isValidIpAddress(w)) {
            result += QStringLiteral(":ipa");
        } else if (w.startsWith(u'a') && QStringLiteral("any").startsWith(w)) {
            result += QStringLiteral(":any") + source.mark();
            // "any" is complete by itself, so it returns here and skips the wildcard step below.
            rejectFrom(words, index + 1);
            return result;
        } else if (w.startsWith(u'h') && QStringLiteral("host").startsWith(w)) {
            result += QStringLiteral(":host");
        } else {
            // Anything else names a host, an invalid dotted address included.
            result += QStringLiteral(":var");
        }
        result += source.mark();
    }
    if (has(words, index + 1)) {
        const Word next = wordAt(words, index + 1);
        // The key built so far decides what may follow. After an address or a bare name the second
        // word must be an address; after "host" it may also be a name. A new kind of source has to
        // be fitted into this test.
        if (isValidIpAddress(next.text.toLower()))
            result += QStringLiteral(":ipa") + next.mark();
        else if (result.contains(QStringLiteral(":ipa")) || result.contains(QStringLiteral(":var")))
            reject(words, index + 1, 0);
        else
            result += QStringLiteral(":var") + next.mark();
    }
    rejectFrom(words, index + 2);
    return result;
}

// --- named extended access list ----------------------------------------------------

const QStringList& Router2600ExtendedNaclParser::defaultSpecialKeys()
{
    // Unlike the standard list, this one has no deny or permit keys, and rewrite accordingly has
    // no branch for them.
    static const QStringList keys =
        naclKeys() + QStringList{QStringLiteral("ip:dhcp:pool"), QStringLiteral("no:ip:dhcp:pool")};
    return keys;
}

Router2600ExtendedNaclParser::Router2600ExtendedNaclParser()
    : RouterModeParser(loadArgumentList(QStringLiteral("Router2600ExtendedNaclArgList.txt")),
                       loadParserMap(QStringLiteral("Router2600ExtendedNaclMap.txt")), defaultSpecialKeys(), true)
{
}

Router2600ExtendedNaclParser::Router2600ExtendedNaclParser(const QString& argListResource, const QString& mapResource,
                                                           QStringList specialKeys)
    : RouterModeParser(argListResource, mapResource, std::move(specialKeys), true)
{
}

QString Router2600ExtendedNaclParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    return rewriteModeChange(key, plain, words);
}

// --- DHCP pool -----------------------------------------------------------------------

const QStringList& Router2600DhcpParser::defaultSpecialKeys()
{
    // "domain-name" and "no:domain-name" are listed although rewrite has no branch for them, so
    // they go on to rewriteModeChange with the mode keys.
    static const QStringList keys = [] {
        QStringList k = subInterfaceKeys();
        k << QStringLiteral("router:igrp") << QStringLiteral("router:eigrp") << QStringLiteral("router:ospf")
          << QStringLiteral("interface:loopback:number") << QStringLiteral("interface:loopbacknumber")
          << QStringLiteral("ip:access-list:standard") << QStringLiteral("no:ip:access-list:standard")
          << QStringLiteral("router:bgp") << QStringLiteral("ip:dhcp:pool") << QStringLiteral("no:ip:dhcp:pool")
          << QStringLiteral("domain-name") << QStringLiteral("no:domain-name") << QStringLiteral("network")
          << QStringLiteral("netbios-name-server") << QStringLiteral("dns-server")
          << QStringLiteral("default-router");
        return k;
    }();
    return keys;
}

Router2600DhcpParser::Router2600DhcpParser()
    : RouterModeParser(loadArgumentList(QStringLiteral("Router2600DhcpArgList.txt")),
                       loadParserMap(QStringLiteral("Router2600DhcpMap.txt")), defaultSpecialKeys())
{
}

Router2600DhcpParser::Router2600DhcpParser(const QString& argListResource, const QString& mapResource,
                                           QStringList specialKeys)
    : RouterModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

QString Router2600DhcpParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    // These commands are a single keyword, so the address is expected at word 1.
    if (plain == QStringLiteral("default-router") || plain == QStringLiteral("dns-server")
        || plain == QStringLiteral("netbios-name-server"))
        return handleIpAddressAtEnd(key, words, 1);
    if (plain == QStringLiteral("network"))
        return handleIpAddressesAtEnd(key, words, 1, 2);
    return rewriteModeChange(key, plain, words);
}

}  // namespace kv
