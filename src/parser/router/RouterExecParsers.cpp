/*
 * Turns the value words of typed router EXEC and ROM monitor commands into tokens of a command
 * key, refusing words that do not fit. Each parser hands its argument list, command map and
 * special keys to RouterModeParser, and its rewrite picks a handler by the plain key. The handlers
 * defined here return the key as it came when no value word was typed; otherwise they check the
 * words from left to right and append a token and the word's mark. An empty string from rewrite
 * means that no handler took the key. Word indexes count from 0 at the first command word.
 */
#include "parser/router/RouterExecParsers.h"

#include "parser/ParserConstants.h"

namespace kv {

namespace {
const QString kSize = QStringLiteral("terminal:history:size");
const QString kTraceroute = QStringLiteral("traceroute");
// A loopback number may stand apart or be joined: in "show interfaces loopback 5" it is word 3, in
// "show interfaces loopback5" it is part of word 2. The two spellings give different keys, so each
// needs its own index.
const QString kLoopbackApart = QStringLiteral("show:interfaces:loopback:number");
const QString kLoopbackJoined = QStringLiteral("show:interfaces:loopbacknumber");
const QString kShowIpOspf = QStringLiteral("show:ip:ospf");
// This is 2^32 - 1, more than a signed 32-bit int can hold, hence qint64.
constexpr qint64 kMaxProcess = 4294967295LL;
}  // namespace

// --- user EXEC -------------------------------------------------------------------

const QStringList& Router2600UserParser::defaultSpecialKeys()
{
    // Built once, on the first call, and then shared through the returned reference. A key listed
    // here without a branch in rewrite, such as ping or telnet, gets an empty string from it.
    static const QStringList keys = {QStringLiteral("ping"), QStringLiteral("show:ip:route"),
                                     QStringLiteral("telnet"), QStringLiteral("disconnect"),
                                     QStringLiteral("variable"), kSize, kTraceroute, kLoopbackApart,
                                     kLoopbackJoined, kShowIpOspf};
    return keys;
}

Router2600UserParser::Router2600UserParser()
    : RouterModeParser(loadArgumentList(QStringLiteral("Router2600UserArgList.txt")),
                       loadParserMap(QStringLiteral("Router2600UserMap.txt")), defaultSpecialKeys())
{
}

// Keeps the rewrite rules of this class while the caller chooses the tables and the special keys.
// rewrite compares with fixed names and does not consult that list itself.
Router2600UserParser::Router2600UserParser(const QString& argListResource, const QString& mapResource,
                                           QStringList specialKeys)
    : RouterModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

// The comparisons use plain, but the handlers extend key, which may still carry the command
// prefix; handing them plain would lose it.
QString Router2600UserParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    if (plain == kSize)
        return handleTerminalHistorySize(key, words);
    if (plain == kTraceroute)
        return handleTraceroute(key, words);
    if (plain == kLoopbackApart)
        return handleLoopbackNumber(key, words, 3);
    if (plain == kLoopbackJoined)
        return handleLoopbackNumber(key, words, 2);
    // "show ip ospf" is three words, so a process number is word 3, from 1 to kMaxProcess.
    if (plain == kShowIpOspf)
        return handleShowIpOspf(key, words, 3, 1, kMaxProcess);
    return {};
}

// --- privileged EXEC -------------------------------------------------------------

const QStringList& Router2600PrivilegedParser::defaultSpecialKeys()
{
    static const QStringList keys = {
        QStringLiteral("clock:set"),        QStringLiteral("ping"),
        QStringLiteral("show:ip:route"),    kSize,
        kTraceroute,                        QStringLiteral("telnet"),
        QStringLiteral("show:access-lists"), QStringLiteral("disconnect"),
        QStringLiteral("variable"),         kShowIpOspf,
        kLoopbackApart,                     kLoopbackJoined,
        QStringLiteral("clear:ip:route"),   QStringLiteral("show:ip:route"),
        QStringLiteral("reload:interfaces"), QStringLiteral("show:ip:eigrp:topology"),
        QStringLiteral("show:ip:dhcp:binding")};
    return keys;
}

Router2600PrivilegedParser::Router2600PrivilegedParser()
    : RouterModeParser(loadArgumentList(QStringLiteral("Router2600PrivilegedArgList.txt")),
                       loadParserMap(QStringLiteral("Router2600PrivilegedMap.txt")), defaultSpecialKeys())
{
}

Router2600PrivilegedParser::Router2600PrivilegedParser(const QString& argListResource, const QString& mapResource,
                                                       QStringList specialKeys)
    : RouterModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

QString Router2600PrivilegedParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    if (plain == QStringLiteral("clock:set"))
        return handleClockSet(key, words);
    if (plain == kSize)
        return handleTerminalHistorySize(key, words);
    if (plain == kTraceroute)
        return handleTraceroute(key, words);
    if (plain == QStringLiteral("show:access-lists"))
        return handleShowAccessLists(key, words);
    if (plain == kShowIpOspf)
        return handleShowIpOspf(key, words, 3, 1, kMaxProcess);
    if (plain == kLoopbackApart)
        return handleLoopbackNumber(key, words, 3);
    if (plain == kLoopbackJoined)
        return handleLoopbackNumber(key, words, 2);
    if (plain == QStringLiteral("clear:ip:route"))
        return handleClearIpRoute(key, words);
    // User mode lists this key as special too but has no branch for it; the finer split by route
    // source happens in this mode.
    if (plain == QStringLiteral("show:ip:route"))
        return handleShowIpRoute(key, words);
    // The index equals the count of fixed words: "reload" and "interfaces" are words 0 and 1, so
    // the number is word 2.
    if (plain == QStringLiteral("reload:interfaces"))
        return handleNumberAtEnd(key, words, 2, 0, 9999);
    if (plain == QStringLiteral("show:ip:eigrp:topology"))
        return handleShowIpEigrpTopology(key, words);
    if (plain == QStringLiteral("show:ip:dhcp:binding"))
        return handleIpAddressAtEnd(key, words, 4);
    return {};
}

// Classifies word 3 as a routing source or, failing that, as ":var", then accepts a fifth word if
// the command map knows such a command. "show ip route ei 100" gives the key plus ":eigrp:number"
// when the map has that entry; without it the 100 is refused.
QString Router2600PrivilegedParser::handleShowIpRoute(const QString& key, const QStringList& words)
{
    if (words.size() < 4)
        return key;
    const Word word = wordAt(words, 3);
    const QString w = word.text.toLower();
    // An abbreviation counts from a minimum length: "r" and "c" are enough for rip and connected,
    // but a lone "i" or "e" is too short and becomes ":var". The length test also keeps an empty
    // word from matching, since every string starts with the empty string.
    auto leading = [&w](const QString& keyword, int shortest) {
        return w.size() >= shortest && keyword.startsWith(w);
    };
    QString result = key;
    QString kind;
    if (leading(QStringLiteral("igrp"), 2))
        kind = QStringLiteral(":igrp");
    else if (leading(QStringLiteral("rip"), 1))
        kind = QStringLiteral(":rip");
    else if (leading(QStringLiteral("eigrp"), 2))
        kind = QStringLiteral(":eigrp");
    else if (leading(QStringLiteral("connected"), 1))
        kind = QStringLiteral(":connected");
    else
        kind = QStringLiteral(":var");
    // kind stays separate from result because the map lookups below need the token without the
    // mark.
    result += kind + word.mark();
    // An EIGRP word may name its autonomous system, an address its mask, where
    // the edition's map has those commands.
    const QString plain = key.startsWith(ParserConstants::COMMAND_KEY_PREFIX)
        ? key.mid(ParserConstants::COMMAND_KEY_PREFIX.size())
        : key;
    // The prefix was stripped above so that it can be put back exactly once here, whether or not
    // key carried it.
    const auto mapped = [this, &plain, &kind](const QString& tail) {
        return parserMap().containsKey(ParserConstants::COMMAND_KEY_PREFIX + plain + kind + tail);
    };
    if (!word.help && has(words, 4)) {
        const Word next = wordAt(words, 4);
        if (kind == QLatin1String(":eigrp") && mapped(QStringLiteral(":number"))) {
            // An empty word has no number to check, so it skips the range test and still yields
            // the token with its mark.
            if (!next.text.isEmpty())
                requireNumber(words, 4, next.text, 1, 65535);
            result += QStringLiteral(":number") + next.mark();
            rejectFrom(words, 5);
            return result;
        }
        if (kind == QLatin1String(":var") && mapped(QStringLiteral(":ipa"))) {
            result += next.text.isEmpty() ? QStringLiteral(":ipa") + next.mark() : requireAddress(words, 4);
            rejectFrom(words, 5);
            return result;
        }
    }
    // Reached when there is no usable fifth word: after a help word, or when the map lacks the
    // longer command, anything from word 4 on is surplus.
    rejectFrom(words, 4);
    return result;
}

QString Router2600PrivilegedParser::handleShowIpEigrpTopology(const QString& key, const QStringList& words)
{
    if (words.size() < 5)
        return key;
    const Word word = wordAt(words, 4);
    const QString w = word.text.toLower();
    QString result = key;
    // The first letter decides the branch, as a dotted address cannot begin with "a". "al" is
    // accepted as all-links, while "ax" is refused as a bad keyword, not as a bad address.
    if (w.startsWith(u'a')) {
        requirePrefix(words, 4, w, QStringLiteral("all-links"));
        result += QStringLiteral(":all-links") + word.mark();
    } else {
        result += requireAddress(words, 4);
    }
    rejectFrom(words, 5);
    return result;
}

QString Router2600PrivilegedParser::handleShowAccessLists(const QString& key, const QStringList& words)
{
    if (words.size() < 3)
        return key;
    const Word word = wordAt(words, 2);
    // The number decides the token, not whether the word is accepted: 10 gives ":number", while
    // 2700 falls outside 1..2699 and is treated like a name, ":var".
    const qint64 number = convertToLong(word.text.toLower());
    QString result = key + ((number >= 1 && number <= 2699) ? QStringLiteral(":number") : QStringLiteral(":var"));
    result += word.mark();
    rejectFrom(words, 3);
    return result;
}

QString Router2600PrivilegedParser::handleClearIpRoute(const QString& key, const QStringList& words)
{
    if (words.size() < 4)
        return key;
    const Word target = wordAt(words, 3);
    // The star stands for the whole table, so nothing may follow it; otherwise word 3 has to be an
    // address.
    if (target.text.startsWith(u'*')) {
        rejectFrom(words, 4);
        return key + QStringLiteral(":*") + target.mark();
    }
    QString result = key + requireAddress(words, 3);
    if (has(words, 4) && !words.at(4).startsWith(u'*'))
        result += requireAddress(words, 4);
    rejectFrom(words, 5);
    return result;
}

// Checks time, day, month and year in that order and returns the key built so far as soon as the
// next word is absent. "clock set 12:30:00 5" ends in ":time:day", the full form in
// ":time:day:month:year".
QString Router2600PrivilegedParser::handleClockSet(const QString& key, const QStringList& words)
{
    if (words.size() < 3)
        return key;
    QString result = key;
    const Word time = wordAt(words, 2);
    if (!isValidTime(time.text))
        reject(words, 2, getTimeErrorIndex(time.text));
    result += QStringLiteral(":time") + time.mark();
    if (!has(words, 3))
        return result;
    const Word day = wordAt(words, 3);
    requireNumber(words, 3, day.text, 1, 31);
    result += QStringLiteral(":day") + day.mark();
    if (!has(words, 4))
        return result;
    const Word month = wordAt(words, 4);
    // Month names match in any letter case. The same lowered text goes to both calls, so the error
    // offset refers to the string that was tested.
    if (!isValidMonth(month.text.toLower()))
        reject(words, 4, getMonthErrorIndex(month.text.toLower()));
    result += QStringLiteral(":month") + month.mark();
    if (!has(words, 5))
        return result;
    const Word year = wordAt(words, 5);
    requireNumber(words, 5, year.text, 1993, 2035);
    result += QStringLiteral(":year") + year.mark();
    rejectFrom(words, 6);
    return result;
}

// --- ROM monitor -----------------------------------------------------------------

const QStringList& Router2600RomMonitorParser::defaultSpecialKeys()
{
    static const QStringList keys;
    return keys;
}

Router2600RomMonitorParser::Router2600RomMonitorParser()
    : RouterModeParser(loadArgumentList(QStringLiteral("Router2600RomMonitorArgList.txt")),
                       loadParserMap(QStringLiteral("Router2600RomMonitorMap.txt")), defaultSpecialKeys())
{
}

Router2600RomMonitorParser::Router2600RomMonitorParser(const QString& argListResource, const QString& mapResource,
                                                       QStringList specialKeys)
    : RouterModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

// Gives the same empty answer that the other two parsers give for a key without a handler, which
// fits the empty special key list above.
QString Router2600RomMonitorParser::rewrite(const QString&, const QString&, const QStringList&)
{
    return {};
}

}  // namespace kv
