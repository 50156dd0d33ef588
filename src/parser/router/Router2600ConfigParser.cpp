/*
 * Turns the arguments of global configuration commands into command-map keys. rewrite picks a
 * handler by the special key, and the handlers defined here walk the typed words from left to
 * right, adding a segment for each word they accept. When the words run out they return the key
 * built so far, so a half-typed line still yields a key; surplus words go to rejectFrom. Access
 * lists are split in two, because the list number typed first decides whether the standard or the
 * extended grammar applies. The handlers keep no state between calls: the word position and
 * partial key travel as arguments.
 */
#include "parser/router/Router2600ConfigParser.h"

#include "util/Logging.h"

namespace kv {

namespace {
auto logger = logging::getLogger("Router2600ConfigParser");
}

// The list is built on the first call and shared from then on. Interface keys come in pairs, with
// the port joined to the type ("serial0/0") or split off by a colon ("serial:0/0"), to cover both
// ways of typing it. Keys that rewrite has no branch for, such as "hostname", are passed on to
// rewriteModeChange.
const QStringList& Router2600ConfigParser::defaultSpecialKeys()
{
    static const QStringList keys = {
        QStringLiteral("hostname"), QStringLiteral("enable:secret"), QStringLiteral("enable:password"),
        QStringLiteral("ip:route"), QStringLiteral("no:ip:route"), QStringLiteral("router:eigrp"),
        QStringLiteral("no:router:eigrp"), QStringLiteral("router:igrp"), QStringLiteral("no:router:igrp"),
        QStringLiteral("username"), QStringLiteral("interface:fastethernet0/0.number"),
        QStringLiteral("interface:fastethernet:0/0.number"), QStringLiteral("interface:fastethernet0/1.number"),
        QStringLiteral("interface:fastethernet:0/1.number"), QStringLiteral("interface:serial0/0.number"),
        QStringLiteral("interface:serial:0/0.number"), QStringLiteral("interface:serial0/1.number"),
        QStringLiteral("interface:serial:0/1.number"), QStringLiteral("no:access-list"), QStringLiteral("access-list"),
        QStringLiteral("cdp:timer"), QStringLiteral("cdp:holdtime"), QStringLiteral("banner:motd"),
        QStringLiteral("banner:login"), QStringLiteral("ip:host"), QStringLiteral("no:ip:host"),
        QStringLiteral("router:ospf"), QStringLiteral("no:router:ospf"), QStringLiteral("no:username"),
        QStringLiteral("interface:loopback:number"), QStringLiteral("interface:loopbacknumber"),
        QStringLiteral("ip:default-network"), QStringLiteral("no:ip:default-network"),
        QStringLiteral("ip:access-list:standard"), QStringLiteral("no:ip:access-list:standard"),
        QStringLiteral("router:bgp"), QStringLiteral("no:router:bgp"), QStringLiteral("ip:nat:pool"),
        QStringLiteral("no:ip:nat:pool"), QStringLiteral("ip:nat:inside:source:list"),
        QStringLiteral("no:ip:nat:inside:source:list"), QStringLiteral("ip:nat:inside:source:static"),
        QStringLiteral("no:ip:nat:inside:source:static"), QStringLiteral("ip:dhcp:pool"),
        QStringLiteral("no:ip:dhcp:pool"), QStringLiteral("ip:dhcp:excluded-address"),
        QStringLiteral("no:ip:dhcp:excluded-address")};
    return keys;
}

Router2600ConfigParser::Router2600ConfigParser()
    : RouterModeParser(loadArgumentList(QStringLiteral("Router2600ConfigArgList.txt")),
                       loadParserMap(QStringLiteral("Router2600ConfigMap.txt")), defaultSpecialKeys())
{
}

Router2600ConfigParser::Router2600ConfigParser(const QString& argListResource, const QString& mapResource,
                                               QStringList specialKeys)
    : RouterModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

// `plain` only selects the branch, by exact comparison; `key` is what the handlers extend. The
// index passed along is the position of the first argument, so it equals the number of keyword
// words before it: 2 for "ip route", 3 for "no ip route". A new command with a "no" form needs its
// own branch with the index one higher.
QString Router2600ConfigParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    if (plain == QStringLiteral("ip:route"))
        return handleIpRoute(key, words, 2);
    if (plain == QStringLiteral("no:ip:route"))
        return handleIpRoute(key, words, 3);
    // In "no router eigrp 100" the number is word 3, and all four protocols share the range 1 to
    // 65535.
    if (plain == QStringLiteral("no:router:eigrp") || plain == QStringLiteral("no:router:igrp")
        || plain == QStringLiteral("no:router:ospf") || plain == QStringLiteral("no:router:bgp"))
        return handleNumberAtEnd(key, words, 3, 1, 65535);
    if (plain == QStringLiteral("username"))
        return handleUsername(key, words);
    // The range 1 to 199 spans both the standard and the extended lists that handleAccessList
    // accepts.
    if (plain == QStringLiteral("no:access-list"))
        return handleNumberAtEnd(key, words, 2, 1, 199);
    if (plain == QStringLiteral("cdp:holdtime"))
        return handleNumberAtEnd(key, words, 2, 10, 255);
    if (plain == QStringLiteral("cdp:timer"))
        return handleNumberAtEnd(key, words, 2, 5, 254);
    if (plain == QStringLiteral("access-list"))
        return handleAccessList(key, words);
    if (plain == QStringLiteral("ip:host") || plain == QStringLiteral("no:ip:host"))
        return handleIpHost(key, words);
    if (plain == QStringLiteral("ip:default-network"))
        return handleIpAddressAtEnd(key, words, 2);
    if (plain == QStringLiteral("no:ip:default-network"))
        return handleIpAddressAtEnd(key, words, 3);
    if (plain == QStringLiteral("ip:nat:pool"))
        return handleIpNatPool(key, words);
    if (plain == QStringLiteral("ip:nat:inside:source:list"))
        return handleIpNatInsideSourceList(key, words, 5);
    if (plain == QStringLiteral("no:ip:nat:inside:source:list"))
        return handleIpNatInsideSourceList(key, words, 6);
    if (plain == QStringLiteral("ip:nat:inside:source:static"))
        return handleIpNatInsideSourceStatic(key, words, 5);
    if (plain == QStringLiteral("no:ip:nat:inside:source:static"))
        return handleIpNatInsideSourceStatic(key, words, 6);
    // The last argument is the count of addresses: words 3 and 4 here, words 4 and 5 in the "no"
    // form.
    if (plain == QStringLiteral("ip:dhcp:excluded-address"))
        return handleIpAddressesAtEnd(key, words, 3, 2);
    if (plain == QStringLiteral("no:ip:dhcp:excluded-address"))
        return handleIpAddressesAtEnd(key, words, 4, 2);
    return rewriteModeChange(key, plain, words);
}

// The word count drives the early returns: each one hands back the key for the part typed so far.
// "username bob password x" adds ":var:password:var"; the name and the password text are free
// text, so neither is checked or copied into the key.
QString Router2600ConfigParser::handleUsername(const QString& key, const QStringList& words)
{
    if (words.size() < 2)
        return key;
    QString result = key + QStringLiteral(":var") + wordAt(words, 1).mark();
    if (words.size() == 2)
        return result;
    // In any letter case, as every other keyword.
    const Word password = wordAt(words, 2);
    requirePrefix(words, 2, password.text.toLower(), QStringLiteral("password"));
    result += QStringLiteral(":password") + password.mark();
    if (words.size() == 3)
        return result;
    result += QStringLiteral(":var") + wordAt(words, 3).mark();
    rejectFrom(words, 4);
    return result;
}

// Positions are fixed: name at 3, start and end addresses at 4 and 5, the netmask keyword at 6 and
// the mask at 7. Each size check must come before the word it guards is read, and a ninth word is
// refused.
QString Router2600ConfigParser::handleIpNatPool(const QString& key, const QStringList& words)
{
    if (words.size() < 4)
        return key;
    QString result = key + QStringLiteral(":var") + wordAt(words, 3).mark();
    if (words.size() == 4)
        return result;
    result += requireAddress(words, 4);
    if (words.size() == 5)
        return result;
    result += requireAddress(words, 5);
    if (words.size() == 6)
        return result;
    const Word netmask = wordAt(words, 6);
    requirePrefix(words, 6, netmask.text.toLower(), QStringLiteral("netmask"));
    result += QStringLiteral(":netmask") + netmask.mark();
    if (words.size() == 7)
        return result;
    result += requireAddress(words, 7);
    rejectFrom(words, 8);
    return result;
}

// The two addresses sit at `index` and `index + 1`. With neither typed, the key comes back
// unchanged; anything from `index + 2` on is refused.
QString Router2600ConfigParser::handleIpNatInsideSourceStatic(const QString& key, const QStringList& words, int index)
{
    QString result = key;
    if (has(words, index))
        result += requireAddress(words, index);
    if (has(words, index + 1))
        result += requireAddress(words, index + 1);
    rejectFrom(words, index + 2);
    return result;
}

// Extends `key` in place and does nothing when there is no word at `index`, so callers can call it
// without checking first. The caller must pass the position just after its own last word, since
// this call also refuses what follows "overload".
void Router2600ConfigParser::appendOverload(QString& key, const QStringList& words, int index)
{
    if (!has(words, index))
        return;
    const Word overload = wordAt(words, index);
    requirePrefix(words, index, overload.text.toLower(), QStringLiteral("overload"));
    key += QStringLiteral(":overload") + overload.mark();
    rejectFrom(words, index + 1);
}

// For "ip nat inside source list 7 pool P overload", `index` is 5: word 5 gives ":number", word 6
// ":pool", word 7 ":variable" and word 8 ":overload". The "no" form runs the same steps from index
// 6.
QString Router2600ConfigParser::handleIpNatInsideSourceList(const QString& key, const QStringList& words, int index)
{
    QString result = key;
    if (!has(words, index))
        return result;
    const Word list = wordAt(words, index);
    requireNumber(words, index, list.text.toLower(), 1, 199);
    result += QStringLiteral(":number") + list.mark();
    if (!has(words, index + 1))
        return result;
    const Word target = wordAt(words, index + 1);
    const QString w = target.text.toLower();
    // The first letter settles which keyword the word is held against, "pool" or "interface"; any
    // other letter is rejected at the start of the word.
    if (w.startsWith(u'p')) {
        requirePrefix(words, index + 1, w, QStringLiteral("pool"));
        result += QStringLiteral(":pool") + target.mark();
        if (has(words, index + 2))
            result += QStringLiteral(":variable") + wordAt(words, index + 2).mark();
        appendOverload(result, words, index + 3);
        return result;
    }
    if (!w.startsWith(u'i'))
        reject(words, index + 1, 0);
    requirePrefix(words, index + 1, w, QStringLiteral("interface"));
    result += QStringLiteral(":interface") + target.mark();
    if (!has(words, index + 2))
        return result;
    const Word port = wordAt(words, index + 2);
    const QString t = port.text.toLower();
    // "serial" contains no zero, so a zero in the word means that the port number was typed
    // together with the type. For "s0/1" the zero is at 1, which splits the word into "s" and
    // "0/1"; for a bare "0/0" the type part is empty and its check is skipped.
    const qsizetype zero = t.indexOf(u'0');
    if (zero >= 0) {
        // Port typed in one word (serial0/0, s0/1, or just 0/0).
        const QString type = t.left(zero);
        const QString number = t.mid(zero);
        KV_LOG_WARN(logger, QStringLiteral("s=") + type + QStringLiteral("sp=") + number);
        if (!type.isEmpty())
            requirePrefix(words, index + 2, type, QStringLiteral("serial"));
        // The constants are tested for starting with the typed text, not the reverse, so the
        // unfinished "0" and "0/" pass as well. On a mismatch the length of the type part is added
        // to the offset, because the column counts from the start of the whole word.
        if (!QStringLiteral("0/0").startsWith(number) && !QStringLiteral("0/1").startsWith(number))
            reject(words, index + 2, static_cast<int>(type.size()) + getStringErrorIndex(number, QStringLiteral("0/0")));
        // The joined form gives ":serial0/1" without a colon before the number, whereas the
        // two-word form below gives ":serial:0/1". The overload position differs too: index + 3
        // here, index + 4 there.
        result += QStringLiteral(":serial") + port.text.mid(zero) + port.mark();
        appendOverload(result, words, index + 3);
        return result;
    }
    requirePrefix(words, index + 2, t, QStringLiteral("serial"));
    result += QStringLiteral(":serial") + port.mark();
    if (has(words, index + 3)) {
        const Word number = wordAt(words, index + 3);
        // Every string starts with the empty string, so empty text, as left by a lone "?", would
        // pass the prefix tests; it has to be refused separately. The joined form needs no such
        // test, as its number part begins with the zero that was found.
        if (number.text.isEmpty()
            || (!QStringLiteral("0/0").startsWith(number.text) && !QStringLiteral("0/1").startsWith(number.text)))
            reject(words, index + 3, getStringErrorIndex(number.text, QStringLiteral("0/0")));
        result += u':' + number.text + number.mark();
    }
    appendOverload(result, words, index + 4);
    return result;
}

// The list number becomes a range segment instead of a plain number: 10 gives ":number1-99" and
// 150 gives ":number100-199". That segment is read again further down to choose the grammar, so
// its spelling must match the test there. Zero and values above 199 are rejected at the first
// character.
QString Router2600ConfigParser::handleAccessList(const QString& key, const QStringList& words)
{
    QString result = key;
    if (has(words, 1)) {
        const Word number = wordAt(words, 1);
        const qint64 value = convertToLong(number.text);
        if (value < 0)
            reject(words, 1, getDigitErrorIndex(number.text));
        if (value >= 1 && value <= 99)
            result += QStringLiteral(":number1-99");
        else if (value >= 100 && value <= 199)
            result += QStringLiteral(":number100-199");
        else
            reject(words, 1, 0);
        result += number.mark();
    }
    if (has(words, 2)) {
        const Word action = wordAt(words, 2);
        const QString w = action.text.toLower();
        if (w.startsWith(u'p')) {
            requirePrefix(words, 2, w, QStringLiteral("permit"));
            result += QStringLiteral(":permit");
        } else if (w.startsWith(u'd')) {
            requirePrefix(words, 2, w, QStringLiteral("deny"));
            result += QStringLiteral(":deny");
        } else {
            reject(words, 2, 0);
        }
        result += action.mark();
    }
    // This test comes after the action word, so both kinds of list share the permit and deny
    // handling. With only "access-list 101 permit" typed, the extended handler returns the key as
    // it is.
    if (result.contains(QStringLiteral("number100-199")))
        return handleExtendedAccessList(result, words);
    if (words.size() <= 3)
        return result;
    const Word source = wordAt(words, 3);
    const QString w = source.text.toLower();
    const bool permit = result.contains(QStringLiteral(":permit"));
    if (permit && w.startsWith(u'a')) {
        requirePrefix(words, 3, w, QStringLiteral("any"));
        result += QStringLiteral(":any") + source.mark();
        rejectFrom(words, 4);
        return result;
    }
    // "host A" and "A W" both fill words 3 and 4, so a single optional address check at word 4
    // serves either form and word 5 is the first one refused.
    if (w.startsWith(u'h')) {
        requirePrefix(words, 3, w, QStringLiteral("host"));
        result += QStringLiteral(":host") + source.mark();
    } else {
        result += requireAddress(words, 3);
    }
    if (has(words, 4))
        result += requireAddress(words, 4);
    rejectFrom(words, 5);
    return result;
}

QString Router2600ConfigParser::handleExtendedAccessList(const QString& key, const QStringList& words)
{
    if (words.size() < 4)
        return key;
    QString result = key;
    const Word protocol = wordAt(words, 3);
    const QString w = protocol.text.toLower();
    // Two letters are needed to tell "icmp" from "ip", so a lone "i" matches neither and is
    // rejected at its first character.
    if (w.startsWith(QStringLiteral("ic"))) {
        requirePrefix(words, 3, w, QStringLiteral("icmp"));
        result += QStringLiteral(":icmp");
    } else if (w.startsWith(QStringLiteral("ip"))) {
        if (w != QStringLiteral("ip"))
            reject(words, 3, 2);
        result += QStringLiteral(":ip");
    } else if (w.startsWith(u't')) {
        requirePrefix(words, 3, w, QStringLiteral("tcp"));
        result += QStringLiteral(":tcp");
    } else {
        reject(words, 3, 0);
    }
    result += protocol.mark();
    int p = 4;
    if (has(words, p))
        p += handleAnyHostIpaIpaIpa(result, words, p);
    if (has(words, p))
        p += handleAnyHostIpaIpaIpa(result, words, p);
    if (has(words, p)) {
        const Word qualifier = wordAt(words, p);
        const QString q = qualifier.text.toLower();
        // Three qualifiers begin with "e", so the second letter decides. The bare "e" test must
        // stay behind the three longer ones, or it would catch them all; it rejects at offset 1,
        // where the word stops matching.
        if (q.startsWith(QStringLiteral("eq"))) {
            if (q != QStringLiteral("eq"))
                reject(words, p, 2);
            result += QStringLiteral(":eq");
        } else if (q.startsWith(QStringLiteral("ec"))) {
            requirePrefix(words, p, q, QStringLiteral("echo-reply"));
            result += QStringLiteral(":echo-reply");
        } else if (q.startsWith(QStringLiteral("es"))) {
            requirePrefix(words, p, q, QStringLiteral("established"));
            result += QStringLiteral(":established");
        } else if (q.startsWith(u'e')) {
            reject(words, p, 1);
        } else if (q.startsWith(u'u')) {
            requirePrefix(words, p, q, QStringLiteral("unreachable"));
            result += QStringLiteral(":unreachable");
        } else {
            reject(words, p, 0);
        }
        result += qualifier.mark();
    }
    // Only "eq" takes a further word, the port, so it also moves the first refused position from p
    // + 1 to p + 2.
    const bool eq = result.contains(QStringLiteral(":eq"));
    if (eq && has(words, p + 1)) {
        const Word port = wordAt(words, p + 1);
        const QString t = port.text.toLower();
        static const QStringList names = {QStringLiteral("ftp"), QStringLiteral("http"), QStringLiteral("telnet"),
                                          QStringLiteral("www")};
        bool named = false;
        // The four names start with different letters, so the first letter commits the word to one
        // name: "t" is held against "telnet" and never tried as a number. Two names sharing an
        // initial would make the later one unreachable.
        for (const QString& name : names) {
            if (t.startsWith(name.at(0))) {
                requirePrefix(words, p + 1, t, name);
                result += u':' + name;
                named = true;
                break;
            }
        }
        if (!named) {
            // A negative result covers text that is not a number; it and values above 65535 are
            // both rejected at the first character.
            const qint64 value = convertToLong(t);
            if (value < 0 || value > 65535)
                reject(words, p + 1, 0);
            result += QStringLiteral(":number");
        }
        result += port.mark();
    }
    rejectFrom(words, eq ? p + 2 : p + 1);
    return result;
}

// Appends to `key` in place, and the return value must be added to the caller's position: 1 for
// "any", 2 for "host A" or an address with its second address. If the line ends after the first
// word of a pair, 1 is returned, so the caller's next has() check finds nothing more to read.
int Router2600ConfigParser::handleAnyHostIpaIpaIpa(QString& key, const QStringList& words, int index)
{
    const Word word = wordAt(words, index);
    const QString w = word.text.toLower();
    if (w.startsWith(u'a')) {
        requirePrefix(words, index, w, QStringLiteral("any"));
        key += QStringLiteral(":any") + word.mark();
        return 1;
    }
    if (w.startsWith(u'h')) {
        requirePrefix(words, index, w, QStringLiteral("host"));
        key += QStringLiteral(":host") + word.mark();
        if (!has(words, index + 1))
            return 1;
        key += requireAddress(words, index + 1);
        return 2;
    }
    key += requireAddress(words, index);
    if (!has(words, index + 1))
        return 1;
    key += requireAddress(words, index + 1);
    return 2;
}

}  // namespace kv
