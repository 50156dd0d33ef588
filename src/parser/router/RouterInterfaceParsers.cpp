/*
 * Checks the value words of commands typed in the router's interface and sub-interface modes and
 * extends the command key with a token for them. The five concrete parsers differ in their tables
 * and special key lists; those lists are put together from shared builders and act as a gate,
 * because rewrite answers an empty string for an unlisted key. RouterPortModeParser picks the
 * handler for the common commands and leaves the remaining listed keys to rewriteModeChange. The
 * serial parser tests its own commands first, then falls back to that shared rewrite.
 */
#include "parser/router/RouterInterfaceParsers.h"

#include "util/Logging.h"

namespace kv {

namespace {

// Used by the frame-relay route handler to trace how it splits a port word.
auto logger = logging::getLogger("Router2600InterfaceS0Parser");

// Holds each of the four ports in two spellings, with the port number joined to the type and apart
// from it. The list is returned by value, so callers append to their own copy.
QStringList subInterfaceKeys()
{
    return {QStringLiteral("interface:fastethernet0/0.number"), QStringLiteral("interface:fastethernet:0/0.number"),
            QStringLiteral("interface:fastethernet0/1.number"), QStringLiteral("interface:fastethernet:0/1.number"),
            QStringLiteral("interface:serial0/0.number"),       QStringLiteral("interface:serial:0/0.number"),
            QStringLiteral("interface:serial0/1.number"),       QStringLiteral("interface:serial:0/1.number")};
}

// The Fast Ethernet list from the sub-interface keys on; the serial list repeats it.
QStringList fastEthernetTail()
{
    // A key added here becomes special in both the Fast Ethernet and the serial mode. If it has
    // value words, it also needs a branch in RouterPortModeParser::rewrite, else it ends up in
    // rewriteModeChange.
    QStringList keys = subInterfaceKeys();
    keys << QStringLiteral("router:igrp") << QStringLiteral("router:eigrp") << QStringLiteral("router:ospf")
         << QStringLiteral("interface:loopback:number") << QStringLiteral("interface:loopbacknumber")
         << QStringLiteral("ip:access-list:standard") << QStringLiteral("no:ip:access-list:standard")
         << QStringLiteral("ip:summary-address:eigrp") << QStringLiteral("no:ip:summary-address:eigrp")
         << QStringLiteral("ip:bandwidth-percent:eigrp") << QStringLiteral("no:ip:bandwidth-percent:eigrp")
         << QStringLiteral("ip:hello-interval:eigrp") << QStringLiteral("no:ip:hello-interval:eigrp")
         << QStringLiteral("ip:hold-time:eigrp") << QStringLiteral("no:ip:hold-time:eigrp")
         << QStringLiteral("router:bgp") << QStringLiteral("isis:priority") << QStringLiteral("no:isis:priority")
         << QStringLiteral("ip:ospf:priority") << QStringLiteral("ip:ospf:authentication-key")
         << QStringLiteral("ip:ospf:cost") << QStringLiteral("ip:ospf:dead-interval")
         << QStringLiteral("ip:ospf:hello-interval") << QStringLiteral("ip:ospf:message-digest-key")
         << QStringLiteral("no:ip:ospf:message-digest") << QStringLiteral("no:ip:ospf:message-digest-key")
         << QStringLiteral("ip:ospf:retransmit-interval") << QStringLiteral("ip:ospf:transmit-delay")
         << QStringLiteral("ip:dhcp:pool") << QStringLiteral("no:ip:dhcp:pool")
         << QStringLiteral("ip:helper-address") << QStringLiteral("no:ip:helper-address");
    return keys;
}

// The sub-interface list from the sub-interface keys on.
QStringList subInterfaceTail()
{
    // The per-interface EIGRP, IS-IS, OSPF and helper-address keys are left out. Their branches
    // exist in the shared rewrite, but with this list the gate stops those commands in
    // sub-interface mode.
    QStringList keys = subInterfaceKeys();
    keys << QStringLiteral("router:igrp") << QStringLiteral("router:eigrp") << QStringLiteral("router:ospf")
         << QStringLiteral("interface:loopback:number") << QStringLiteral("interface:loopbacknumber")
         << QStringLiteral("ip:access-list:standard") << QStringLiteral("no:ip:access-list:standard")
         << QStringLiteral("router:bgp") << QStringLiteral("ip:dhcp:pool") << QStringLiteral("no:ip:dhcp:pool");
    return keys;
}

const QString kIpAddress = QStringLiteral("ip:address");
const QString kDescription = QStringLiteral("description");

}  // namespace

QString RouterPortModeParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    // The gate comes before the branches because one set of branches serves several modes; without
    // it a mode would rewrite commands that its own list does not offer.
    if (!specialKeys_.contains(plain))
        return {};
    if (plain == kIpAddress)
        return handleIpAddress(key, words);
    if (plain == QStringLiteral("ip:access-group"))
        return handleIpAccessGroup(key, words, 2);
    // A leading "no" moves the value words one place to the right, so the negated forms below pass
    // an index one higher than the plain forms.
    if (plain == QStringLiteral("no:ip:access-group"))
        return handleIpAccessGroup(key, words, 3);
    if (plain == QStringLiteral("ip:summary-address:eigrp"))
        return handleIpSummaryAddressEigrp(key, words, 3);
    if (plain == QStringLiteral("no:ip:summary-address:eigrp"))
        return handleIpSummaryAddressEigrp(key, words, 4);
    // Two numbers follow the three fixed words, each with its own range: 1..65535 for the first
    // and 1..999999 for the second.
    if (plain == QStringLiteral("ip:bandwidth-percent:eigrp"))
        return handleNumbersAtEnd(key, words, 3, 1, 65535, 1, 999999);
    if (plain == QStringLiteral("ip:hello-interval:eigrp") || plain == QStringLiteral("ip:hold-time:eigrp"))
        return handleNumbersAtEnd(key, words, 3, 1, 65535, 1, 65535);
    // The negated forms take just the first of the two numbers, now at word 4.
    if (plain == QStringLiteral("no:ip:bandwidth-percent:eigrp") || plain == QStringLiteral("no:ip:hello-interval:eigrp")
        || plain == QStringLiteral("no:ip:hold-time:eigrp"))
        return handleNumberAtEnd(key, words, 4, 1, 65535);
    if (plain == QStringLiteral("isis:priority"))
        return handleIsisPriority(key, words, 2);
    if (plain == QStringLiteral("no:isis:priority"))
        return handleNoIsisPriority(key, words);
    // Kept apart from the other OSPF numbers because 0 is a legal priority and the upper limit is
    // 255, where the others run from 1 to 65535.
    if (plain == QStringLiteral("ip:ospf:priority"))
        return handleNumberAtEnd(key, words, 3, 0, 255);
    if (plain == QStringLiteral("ip:ospf:cost") || plain == QStringLiteral("ip:ospf:dead-interval")
        || plain == QStringLiteral("ip:ospf:hello-interval") || plain == QStringLiteral("ip:ospf:retransmit-interval")
        || plain == QStringLiteral("ip:ospf:transmit-delay"))
        return handleNumberAtEnd(key, words, 3, 1, 65535);
    if (plain == QStringLiteral("ip:ospf:authentication-key"))
        return handleAuthenticationKey(key, words);
    if (plain == QStringLiteral("ip:ospf:message-digest-key"))
        return handleMessageDigestKey(key, words, 3);
    if (plain == QStringLiteral("no:ip:ospf:message-digest") || plain == QStringLiteral("no:ip:ospf:message-digest-key"))
        return handleMessageDigestKey(key, words, 4);
    if (plain == QStringLiteral("ip:helper-address"))
        return handleIpAddressAtEnd(key, words, 2);
    if (plain == QStringLiteral("no:ip:helper-address"))
        return handleIpAddressAtEnd(key, words, 3);
    // The comparison is case-sensitive, so the capital Q has to match the spelling in the
    // sub-interface's special key list.
    if (plain == QStringLiteral("encapsulation:dot1Q") || plain == QStringLiteral("encapsulation:isl"))
        return handleNumberAtEnd(key, words, 2, 1, 1005);
    // Serves the serial sub-interface mode; the serial interface parser catches this key in its
    // own rewrite before it gets here. The limits must stay in step with requireDlci.
    if (plain == QStringLiteral("frame-relay:interface-dlci"))
        return handleNumberAtEnd(key, words, 2, 16, 1007);
    // Listed keys without a branch above end here, among them the router, interface, access-list
    // and DHCP pool commands that appear in the lists.
    return rewriteModeChange(key, plain, words);
}

// --- Fast Ethernet interface -------------------------------------------------------

const QStringList& Router2600InterfaceF0Parser::defaultSpecialKeys()
{
    // Built once, on the first call. The access-group keys are named here because fastEthernetTail
    // leaves them out.
    static const QStringList keys = QStringList{kIpAddress, kDescription, QStringLiteral("ip:access-group"),
                                                QStringLiteral("no:ip:access-group")}
        + fastEthernetTail();
    return keys;
}

Router2600InterfaceF0Parser::Router2600InterfaceF0Parser()
    : RouterPortModeParser(loadArgumentList(QStringLiteral("Router2600InterfaceF0ArgList.txt")),
                           loadParserMap(QStringLiteral("Router2600InterfaceF0Map.txt")), defaultSpecialKeys())
{
}

// The special keys given here replace the default list, so they also decide which commands the
// inherited rewrite handles.
Router2600InterfaceF0Parser::Router2600InterfaceF0Parser(const QString& argListResource, const QString& mapResource,
                                                         QStringList specialKeys)
    : RouterPortModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

// --- serial interface ----------------------------------------------------------------

namespace {
// The rates are kept as text because they are compared as typed: "64000" matches and "064000" does
// not. Text is also what the error offset is worked out from.
QStringList clockRates()
{
    return {QStringLiteral("1200"),    QStringLiteral("2400"),    QStringLiteral("4800"),   QStringLiteral("9600"),
            QStringLiteral("14400"),   QStringLiteral("19200"),   QStringLiteral("28800"),  QStringLiteral("32000"),
            QStringLiteral("38400"),   QStringLiteral("56000"),   QStringLiteral("57600"),  QStringLiteral("64000"),
            QStringLiteral("72000"),   QStringLiteral("115200"),  QStringLiteral("125000"), QStringLiteral("128000"),
            QStringLiteral("148000"),  QStringLiteral("500000"),  QStringLiteral("800000"), QStringLiteral("1000000"),
            QStringLiteral("1300000"), QStringLiteral("2000000"), QStringLiteral("4000000")};
}
}  // namespace

const QStringList& Router2600InterfaceS0Parser::defaultSpecialKeys()
{
    // Takes the Fast Ethernet tail and adds the clock, bandwidth and frame relay keys. Each serial
    // branch in rewrite below needs its key in this list, or the gate hides it.
    static const QStringList keys =
        QStringList{kIpAddress,
                    kDescription,
                    QStringLiteral("clock:rate"),
                    QStringLiteral("bandwidth"),
                    QStringLiteral("ip:access-group"),
                    QStringLiteral("no:ip:access-group"),
                    QStringLiteral("frame-relay:interface-dlci"),
                    QStringLiteral("frame-relay:route")}
        + fastEthernetTail() + QStringList{QStringLiteral("frame-relay:map:ip"), QStringLiteral("no:frame-relay:map:ip")};
    return keys;
}

// Both constructors must fill clockRateAry_; with an empty list no clock rate would be accepted.
Router2600InterfaceS0Parser::Router2600InterfaceS0Parser()
    : RouterPortModeParser(loadArgumentList(QStringLiteral("Router2600InterfaceS0ArgList.txt")),
                           loadParserMap(QStringLiteral("Router2600InterfaceS0Map.txt")), defaultSpecialKeys()),
      clockRateAry_(clockRates())
{
}

Router2600InterfaceS0Parser::Router2600InterfaceS0Parser(const QString& argListResource, const QString& mapResource,
                                                         QStringList specialKeys)
    : RouterPortModeParser(argListResource, mapResource, std::move(specialKeys)), clockRateAry_(clockRates())
{
}

QString Router2600InterfaceS0Parser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    // The gate is repeated here because the serial branches run before the base class gets to
    // apply its own.
    if (!specialKeys_.contains(plain))
        return {};
    // Must come before the call to the base class, which has a more general branch for the same
    // key.
    if (plain == QStringLiteral("frame-relay:interface-dlci"))
        return handleFrameRelayInterfaceDlci(key, words);
    if (plain == QStringLiteral("clock:rate"))
        return handleClockRate(key, words);
    if (plain == QStringLiteral("bandwidth"))
        return handleBandwidth(key, words);
    if (plain == QStringLiteral("frame-relay:route"))
        return handleFrameRelayRoute(key, words);
    if (plain == QStringLiteral("frame-relay:map:ip"))
        return handleFrameRelayMapIp(key, words);
    // Removing a mapping needs just the address: "no frame-relay map ip" fills words 0 to 3, so it
    // is word 4.
    if (plain == QStringLiteral("no:frame-relay:map:ip"))
        return handleIpAddressAtEnd(key, words, 4);
    // What is not specific to serial ports, such as addresses and OSPF settings, follows the
    // shared rules.
    return RouterPortModeParser::rewrite(key, plain, words);
}

bool Router2600InterfaceS0Parser::isValidClockRate(const QString& rate) const
{
    return clockRateAry_.contains(rate);
}

// Compares the word with each accepted rate and keeps the largest offset, so the error is placed
// according to the rate that matches furthest. For "9700" that is 9600, the one rate beginning
// with 9. Starting from 0 keeps the result from being negative.
int Router2600InterfaceS0Parser::getClockRateErrorIndex(const QString& rate) const
{
    const QString lower = rate.toLower();
    int best = 0;
    for (const QString& accepted : clockRateAry_)
        best = std::max(best, getStringErrorIndex(lower, accepted));
    return best;
}

// Separates two kinds of error. A negative value means the text is not a number, and the offset
// points at the offending character; a number outside 16..1007, such as 15, is wrong as a whole
// and is reported at offset 0.
void Router2600InterfaceS0Parser::requireDlci(const QStringList& words, int index, const QString& text) const
{
    const int value = convertToInt(text);
    if (value < 0)
        reject(words, index, getDigitErrorIndex(text));
    if (value < 16 || value > 1007)
        reject(words, index, 0);
}

QString Router2600InterfaceS0Parser::handleClockRate(const QString& key, const QStringList& words)
{
    if (!has(words, 2))
        return key;
    const Word rate = wordAt(words, 2);
    // The whole rate has to be typed; unlike keywords, a shortened form such as "640" is refused.
    if (!isValidClockRate(rate.text))
        reject(words, 2, getClockRateErrorIndex(rate.text));
    // Surplus words are refused before the key is returned, so a good rate followed by extra text
    // does not pass.
    rejectFrom(words, 3);
    return key + QStringLiteral(":number") + rate.mark();
}

// Follows the same two-step check as requireDlci, but at word 1 and with the range 1..10000000. A
// typed 0 is a readable number, so it fails the second test and is reported at offset 0.
QString Router2600InterfaceS0Parser::handleBandwidth(const QString& key, const QStringList& words)
{
    if (!has(words, 1))
        return key;
    const Word kbits = wordAt(words, 1);
    const int value = convertToInt(kbits.text);
    if (value < 0)
        reject(words, 1, getDigitErrorIndex(kbits.text));
    if (value < 1 || value > 10000000)
        reject(words, 1, 0);
    rejectFrom(words, 2);
    return key + QStringLiteral(":number") + kbits.mark();
}

QString Router2600InterfaceS0Parser::handleFrameRelayInterfaceDlci(const QString& key, const QStringList& words)
{
    if (words.size() < 3)
        return key;
    const Word dlci = wordAt(words, 2);
    // Running this before requireDlci means that a word that is no number gets its offset from the
    // word as it stands in the list; requireDlci then has the range left to check.
    if (convertToInt(dlci.text) < 0)
        reject(words, 2, getDigitErrorIndex(words.at(2)));
    requireDlci(words, 2, dlci.text);
    rejectFrom(words, 3);
    return key + QStringLiteral(":number") + dlci.mark();
}

QString Router2600InterfaceS0Parser::handleFrameRelayMapIp(const QString& key, const QStringList& words)
{
    if (words.size() <= 3)
        return key;
    QString result = key + requireAddress(words, 3);
    if (words.size() == 4)
        return result;
    const Word dlci = wordAt(words, 4);
    requireDlci(words, 4, dlci.text);
    result += QStringLiteral(":number") + dlci.mark();
    if (words.size() == 5)
        return result;
    // The two closing keywords have fixed places: word 5 is checked against ietf alone and word 6
    // against broadcast alone. Either may be shortened and typed in any letter case.
    const Word ietf = wordAt(words, 5);
    requirePrefix(words, 5, ietf.text.toLower(), QStringLiteral("ietf"));
    result += QStringLiteral(":ietf") + ietf.mark();
    if (words.size() == 6)
        return result;
    const Word broadcast = wordAt(words, 6);
    requirePrefix(words, 6, broadcast.text.toLower(), QStringLiteral("broadcast"));
    result += QStringLiteral(":broadcast") + broadcast.mark();
    rejectFrom(words, 7);
    return result;
}

// Handles a line whose length depends on how the port is written. "frame-relay route 102 interface
// serial0/1 201" gives ":number:interface:serial0/1:number" with the outgoing DLCI at word 5; with
// "serial 0/1" it gives ":number:interface:serial:0/1:number" and that DLCI is word 6.
QString Router2600InterfaceS0Parser::handleFrameRelayRoute(const QString& key, const QStringList& words)
{
    QString result = key;
    if (words.size() <= 2)
        return result;
    const Word in = wordAt(words, 2);
    if (convertToInt(in.text) < 0)
        reject(words, 2, getDigitErrorIndex(words.at(2)));
    requireDlci(words, 2, in.text);
    result += QStringLiteral(":number");
    // The mark of the incoming DLCI goes into the key just when that DLCI is the last word; with
    // more words following, the token stays bare.
    if (words.size() == 3)
        return result + in.mark();
    const Word interface = wordAt(words, 3);
    requirePrefix(words, 3, interface.text, QStringLiteral("interface"));
    result += QStringLiteral(":interface") + interface.mark();
    if (words.size() == 4)
        return result;
    // Port words match in any letter case, like the keywords of the argument list.
    const Word port = wordAt(words, 4);
    const QString portText = port.text.toLower();
    // Index of the outgoing DLCI: 5 while the port is a single word, raised to 6 below when its
    // number stands apart.
    int out = 5;
    // Searching for "0/" finds where the number starts, not where the slash is. "serial0/1" splits
    // at 6 into "serial" and "0/1"; a word without "0/" has to be the bare port type.
    const qsizetype slash = portText.indexOf(QStringLiteral("0/"));
    if (slash >= 0) {
        const QString type = portText.left(slash);
        const QString number = portText.mid(slash);
        KV_LOG_DEBUG(logger, QStringLiteral("s=") + type + QStringLiteral("p=") + number);
        // The type may be shortened: "s0/1" passes and still produces ":serial0/1", as the full
        // name is written into the key.
        if (!QStringLiteral("serial").startsWith(type))
            reject(words, 4, getStringErrorIndex(type, QStringLiteral("serial")));
        // The length of the type is added so that the offset counts from the start of the whole
        // word. In "serial0/5" the fault lies inside "0/5", and 6 is added to its position there.
        if (!QStringLiteral("0/0").startsWith(number) && !QStringLiteral("0/1").startsWith(number))
            reject(words, 4, static_cast<int>(type.size()) + getStringErrorIndex(number, QStringLiteral("0/0")));
        result += QStringLiteral(":serial") + number + port.mark();
        if (words.size() == 5)
            return result;
    } else {
        requirePrefix(words, 4, portText, QStringLiteral("serial"));
        result += QStringLiteral(":serial") + port.mark();
        if (words.size() == 5)
            return result;
        const Word number = wordAt(words, 5);
        // The empty test is needed because every string starts with the empty string, so an empty
        // word would otherwise pass as a port number.
        if (number.text.isEmpty()
            || (!QStringLiteral("0/0").startsWith(number.text) && !QStringLiteral("0/1").startsWith(number.text)))
            reject(words, 5, getStringErrorIndex(number.text, QStringLiteral("0/0")));
        // The number becomes a token of its own here, while the joined spelling above keeps it
        // attached to the type; the two forms therefore lead to different keys.
        result += u':' + number.text + number.mark();
        if (words.size() == 6)
            return result;
        out = 6;
    }
    // Both spellings meet again here, with out telling where the last DLCI stands; nothing may
    // follow it.
    const Word dlci = wordAt(words, out);
    if (convertToInt(dlci.text) < 0)
        reject(words, out, getDigitErrorIndex(dlci.text));
    requireDlci(words, out, dlci.text);
    result += QStringLiteral(":number") + dlci.mark();
    rejectFrom(words, out + 1);
    return result;
}

// --- loopback interface --------------------------------------------------------------

const QStringList& Router2600InterfaceLParser::defaultSpecialKeys()
{
    // The lambda lets the list be put together in steps and still be a const that is initialized
    // once.
    static const QStringList keys = [] {
        QStringList k{kIpAddress, kDescription, QStringLiteral("ip:access-group"), QStringLiteral("no:ip:access-group")};
        // Written out separately instead of using fastEthernetTail, since the per-interface EIGRP
        // and IS-IS keys are absent here. A key added to that tail does not reach this mode by
        // itself.
        k << subInterfaceKeys() << QStringLiteral("router:igrp") << QStringLiteral("router:eigrp")
          << QStringLiteral("router:ospf") << QStringLiteral("interface:loopback:number")
          << QStringLiteral("interface:loopbacknumber") << QStringLiteral("ip:access-list:standard")
          << QStringLiteral("no:ip:access-list:standard") << QStringLiteral("ip:ospf:priority")
          << QStringLiteral("ip:ospf:authentication-key") << QStringLiteral("ip:ospf:cost")
          << QStringLiteral("ip:ospf:dead-interval") << QStringLiteral("ip:ospf:hello-interval")
          << QStringLiteral("ip:ospf:message-digest-key") << QStringLiteral("no:ip:ospf:message-digest")
          << QStringLiteral("no:ip:ospf:message-digest-key") << QStringLiteral("ip:ospf:retransmit-interval")
          << QStringLiteral("ip:ospf:transmit-delay") << QStringLiteral("router:bgp") << QStringLiteral("ip:dhcp:pool")
          << QStringLiteral("no:ip:dhcp:pool") << QStringLiteral("ip:helper-address")
          << QStringLiteral("no:ip:helper-address");
        return k;
    }();
    return keys;
}

Router2600InterfaceLParser::Router2600InterfaceLParser()
    : RouterPortModeParser(loadArgumentList(QStringLiteral("Router2600InterfaceLArgList.txt")),
                           loadParserMap(QStringLiteral("Router2600InterfaceLMap.txt")), defaultSpecialKeys())
{
}

Router2600InterfaceLParser::Router2600InterfaceLParser(const QString& argListResource, const QString& mapResource,
                                                       QStringList specialKeys)
    : RouterPortModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

// --- sub-interfaces --------------------------------------------------------------------

const QStringList& Router2600SubInterfaceF0Parser::defaultSpecialKeys()
{
    // The encapsulation keys are listed for this mode alone, so the gate keeps the shared
    // encapsulation branch from acting in the other four by default.
    static const QStringList keys = QStringList{kIpAddress, kDescription, QStringLiteral("encapsulation:isl"),
                                                QStringLiteral("encapsulation:dot1Q")}
        + subInterfaceTail();
    return keys;
}

Router2600SubInterfaceF0Parser::Router2600SubInterfaceF0Parser()
    : RouterPortModeParser(loadArgumentList(QStringLiteral("Router2600SubInterfaceF0ArgList.txt")),
                           loadParserMap(QStringLiteral("Router2600SubInterfaceF0Map.txt")), defaultSpecialKeys())
{
}

Router2600SubInterfaceF0Parser::Router2600SubInterfaceF0Parser(const QString& argListResource,
                                                               const QString& mapResource, QStringList specialKeys)
    : RouterPortModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

const QStringList& Router2600SubInterfaceS0Parser::defaultSpecialKeys()
{
    // Of the frame relay commands just interface-dlci is listed. It is handled by the shared
    // branch, as this class does not derive from the serial interface parser.
    static const QStringList keys =
        QStringList{kIpAddress, kDescription, QStringLiteral("frame-relay:interface-dlci")} + subInterfaceTail();
    return keys;
}

Router2600SubInterfaceS0Parser::Router2600SubInterfaceS0Parser()
    : RouterPortModeParser(loadArgumentList(QStringLiteral("Router2600SubInterfaceS0ArgList.txt")),
                           loadParserMap(QStringLiteral("Router2600SubInterfaceS0Map.txt")), defaultSpecialKeys())
{
}

Router2600SubInterfaceS0Parser::Router2600SubInterfaceS0Parser(const QString& argListResource,
                                                               const QString& mapResource, QStringList specialKeys)
    : RouterPortModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

}  // namespace kv
