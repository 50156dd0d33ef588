/*
 * Turns the typed words of RIP, IGRP, EIGRP, OSPF, IS-IS and BGP configuration lines into the keys
 * under which their grammar maps hold commands and help. Each constructor hands the grammar and a
 * list of special keys to the base, and the base's handleSpecialKey calls rewrite, which picks a
 * handler by the plain key or falls back to rewriteModeChange. The handlers here walk the words
 * from left to right, check each one and append its kind, such as ":number" or ":ipa", instead of
 * its value. They return the key built so far when the words run out, so the map decides whether a
 * shortened line is valid, and they refuse surplus words.
 */
#include "parser/router/RouterRoutingParsers.h"

#include "parser/ParserException.h"
#include "util/Logging.h"

namespace kv {

namespace {

auto logger = logging::getLogger("Router2600RouterBGPParser");

// These eight spellings are the same as in the two interface lists of rewriteModeChange. Keep them
// in step: a spelling found only here would be rewritten to null and end as an unrecognized
// command.
QStringList subInterfaceKeys()
{
    return {QStringLiteral("interface:fastethernet0/0.number"), QStringLiteral("interface:fastethernet:0/0.number"),
            QStringLiteral("interface:fastethernet0/1.number"), QStringLiteral("interface:fastethernet:0/1.number"),
            QStringLiteral("interface:serial0/0.number"),       QStringLiteral("interface:serial:0/0.number"),
            QStringLiteral("interface:serial0/1.number"),       QStringLiteral("interface:serial:0/1.number")};
}

// network, no:network, router:eigrp, router:igrp, the sub-interface keys, router:ospf and the loopback keys.
QStringList ripHead()
{
    QStringList keys{QStringLiteral("network"), QStringLiteral("no:network"), QStringLiteral("router:eigrp"),
                     QStringLiteral("router:igrp")};
    keys << subInterfaceKeys() << QStringLiteral("router:ospf") << QStringLiteral("interface:loopback:number")
         << QStringLiteral("interface:loopbacknumber");
    return keys;
}

// The key lists copy these strings when defaultSpecialKeys first runs. Don't call it while another
// source file's static objects are being initialized, since these may not be constructed yet.
const QString kAccessList = QStringLiteral("ip:access-list:standard");
const QString kNoAccessList = QStringLiteral("no:ip:access-list:standard");
const QString kBgp = QStringLiteral("router:bgp");
const QString kDhcp = QStringLiteral("ip:dhcp:pool");
const QString kNoDhcp = QStringLiteral("no:ip:dhcp:pool");

}  // namespace

// Appends the full keyword even when the word is abbreviated, so the map needs a single spelling:
// "met?" checked against "metric" adds ":metric?". The caller must have made sure that the word
// exists.
void RouterProcessModeParser::appendKeyword(QString& key, const QStringList& words, int index,
                                            const QString& keyword) const
{
    const Word word = wordAt(words, index);
    requirePrefix(words, index, word.text, keyword);
    key += u':' + keyword + word.mark();
}

// --- RIP -----------------------------------------------------------------------------

const QStringList& Router2600RouterRIPParser::defaultSpecialKeys()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList keys =
        ripHead() + QStringList{kAccessList, kNoAccessList, kBgp, QStringLiteral("redistribute:eigrp"), kDhcp, kNoDhcp};
    return keys;
}

// The two loaders are static, which lets them run here before the base object exists.
Router2600RouterRIPParser::Router2600RouterRIPParser()
    : RouterProcessModeParser(loadArgumentList(QStringLiteral("Router2600RouterRIPArgList.txt")),
                              loadParserMap(QStringLiteral("Router2600RouterRIPMap.txt")), defaultSpecialKeys())
{
}

// The given list takes the place of the default one, but rewrite still knows just its own keys. An
// extra key in the list also needs a branch there, or it is rewritten to null.
Router2600RouterRIPParser::Router2600RouterRIPParser(const QString& argListResource, const QString& mapResource,
                                                     QStringList specialKeys)
    : RouterProcessModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

QString Router2600RouterRIPParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    // The plain form and the "no" form share one handler, as the key already tells them apart and
    // only the position of the values differs.
    if (plain == QStringLiteral("network") || plain == QStringLiteral("no:network"))
        return handleNetwork(key, words);
    if (plain == QStringLiteral("redistribute:eigrp"))
        return handleRedistributeEigrp(key, words);
    return rewriteModeChange(key, plain, words);
}

// The key already covers the first two words, so checking starts at word 2. "redistribute eigrp
// 100 metric 5" appends ":number:metric:number", and stopping after 100 appends just ":number".
QString Router2600RouterRIPParser::handleRedistributeEigrp(const QString& key, const QStringList& words)
{
    QString result = key;
    if (words.size() <= 2)
        return result;
    const Word as = wordAt(words, 2);
    // Called for its check alone; the number itself never enters the key.
    requireNumber(words, 2, as.text, 1, 65535);
    result += QStringLiteral(":number") + as.mark();
    if (words.size() == 3)
        return result;
    appendKeyword(result, words, 3, QStringLiteral("metric"));
    if (words.size() == 4)
        return result;
    const Word metric = wordAt(words, 4);
    // Both ends are allowed, so 0 and 16 pass and 17 is refused at its first character.
    requireNumber(words, 4, metric.text, 0, 16);
    result += QStringLiteral(":number") + metric.mark();
    rejectFrom(words, 5);
    return result;
}

// --- IGRP and EIGRP ------------------------------------------------------------------

const QStringList& Router2600RouterIGRPParser::defaultSpecialKeys()
{
    static const QStringList keys = ripHead()
        + QStringList{QStringLiteral("variance"), QStringLiteral("no:variance"), kAccessList, kNoAccessList, kBgp,
                      kDhcp, kNoDhcp};
    return keys;
}

Router2600RouterIGRPParser::Router2600RouterIGRPParser()
    : RouterProcessModeParser(loadArgumentList(QStringLiteral("Router2600RouterArgList.txt")),
                              loadParserMap(QStringLiteral("Router2600RouterIGRPMap.txt")), defaultSpecialKeys())
{
}

Router2600RouterIGRPParser::Router2600RouterIGRPParser(const QString& argListResource, const QString& mapResource,
                                                       QStringList specialKeys)
    : RouterProcessModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

QString Router2600RouterIGRPParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    if (plain == QStringLiteral("network") || plain == QStringLiteral("no:network"))
        return handleNetwork(key, words);
    // "variance 4" has its number in word 1 and "no variance 4" in word 2, so each form passes its
    // own index. The range is 1 to 128 for both.
    if (plain == QStringLiteral("variance"))
        return handleNumberAtEnd(key, words, 1, 1, 128);
    if (plain == QStringLiteral("no:variance"))
        return handleNumberAtEnd(key, words, 2, 1, 128);
    return rewriteModeChange(key, plain, words);
}

const QStringList& Router2600RouterEIGRPParser::defaultSpecialKeys()
{
    static const QStringList keys = ripHead()
        + QStringList{QStringLiteral("variance"), QStringLiteral("no:variance"), kAccessList, kNoAccessList, kBgp,
                      QStringLiteral("redistribute:rip:metric"), kDhcp, kNoDhcp};
    return keys;
}

// Goes through the protected IGRP constructor to install the EIGRP key list. The public default
// constructor of IGRP would load the same two files but leave out "redistribute:rip:metric".
Router2600RouterEIGRPParser::Router2600RouterEIGRPParser()
    : Router2600RouterIGRPParser(loadArgumentList(QStringLiteral("Router2600RouterArgList.txt")),
                                 loadParserMap(QStringLiteral("Router2600RouterIGRPMap.txt")), defaultSpecialKeys())
{
}

Router2600RouterEIGRPParser::Router2600RouterEIGRPParser(const QString& argListResource, const QString& mapResource,
                                                         QStringList specialKeys)
    : Router2600RouterIGRPParser(argListResource, mapResource, std::move(specialKeys))
{
}

QString Router2600RouterEIGRPParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    // Tested before delegating, because the IGRP rewrite has no branch for this key and would
    // return null.
    if (plain == QStringLiteral("redistribute:rip:metric"))
        return handleRedistributeRip(key, words);
    return Router2600RouterIGRPParser::rewrite(key, plain, words);
}

// --- OSPF ----------------------------------------------------------------------------

const QStringList& Router2600RouterOSPFParser::defaultSpecialKeys()
{
    static const QStringList keys = ripHead()
        + QStringList{kAccessList, kNoAccessList, QStringLiteral("area"), QStringLiteral("no:area"), kBgp, kDhcp,
                      kNoDhcp};
    return keys;
}

Router2600RouterOSPFParser::Router2600RouterOSPFParser()
    : RouterProcessModeParser(loadArgumentList(QStringLiteral("Router2600RouterOSPFArgList.txt")),
                              loadParserMap(QStringLiteral("Router2600RouterOSPFMap.txt")), defaultSpecialKeys())
{
}

Router2600RouterOSPFParser::Router2600RouterOSPFParser(const QString& argListResource, const QString& mapResource,
                                                       QStringList specialKeys)
    : RouterProcessModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

QString Router2600RouterOSPFParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    if (plain == QStringLiteral("network") || plain == QStringLiteral("no:network"))
        return handleNetworkOspf(key, words);
    if (plain == QStringLiteral("area") || plain == QStringLiteral("no:area"))
        return handleArea(key, words);
    return rewriteModeChange(key, plain, words);
}

void Router2600RouterOSPFParser::appendAreaId(QString& key, const QStringList& words, int index) const
{
    const Word id = wordAt(words, index);
    bool isNumber = false;
    const qint64 value = id.text.toLongLong(&isNumber);
    if (isNumber) {
        // A number outside the range fails at the word's first character.
        if (value < 0 || value > 4294967295LL)
            reject(words, index, 0);
        key += QStringLiteral(":number") + id.mark();
        return;
    }
    // The error index is computed from the text with a "1" added, whereas requireAddress passes
    // the text as typed. Calling that helper here could move the reported position.
    if (!isValidIpAddress(id.text))
        reject(words, index, getIpAddressErrorIndex(id.text + u'1'));
    key += QStringLiteral(":ipa") + id.mark();
}

QString Router2600RouterOSPFParser::handleNetworkOspf(const QString& key, const QStringList& words)
{
    const int i = valueIndex(words);
    QString result = key;
    if (!has(words, i))
        return result;
    result += requireAddress(words, i);
    if (!has(words, i + 1))
        return result;
    // Checked in place instead of through requireAddress because the error index again uses the
    // text with a "1" added.
    const Word wildcard = wordAt(words, i + 1);
    if (!isValidIpAddress(wildcard.text))
        reject(words, i + 1, getIpAddressErrorIndex(wildcard.text + u'1'));
    result += QStringLiteral(":ipa") + wildcard.mark();
    if (!has(words, i + 2))
        return result;
    appendKeyword(result, words, i + 2, QStringLiteral("area"));
    if (!has(words, i + 3))
        return result;
    appendAreaId(result, words, i + 3);
    rejectFrom(words, i + 4);
    return result;
}

// After the area ID, the first letter of the next word selects the option, and appendKeyword then
// checks the whole word. "area 1 s no-s" appends ":number:stub:no-summary". The last word allowed
// depends on the option, so each case has its own rejectFrom.
QString Router2600RouterOSPFParser::handleArea(const QString& key, const QStringList& words)
{
    const int i = valueIndex(words);
    QString result = key;
    if (!has(words, i))
        return result;
    appendAreaId(result, words, i);
    if (!has(words, i + 1))
        return result;
    const QString selector = wordAt(words, i + 1).text;
    // Guards at(0), which must not be called on an empty string. An empty selector becomes zero
    // and lands in the default case.
    const char16_t first = selector.isEmpty() ? u'\0' : selector.at(0).unicode();
    // The five options start with different letters, so one letter is enough to choose. A new
    // option sharing a letter would need a longer comparison.
    switch (first) {
    case u'r':
        appendKeyword(result, words, i + 1, QStringLiteral("range"));
        // Up to two addresses may follow. The second can exist only if the first does, so separate
        // tests are enough.
        if (has(words, i + 2))
            result += requireAddress(words, i + 2);
        if (has(words, i + 3))
            result += requireAddress(words, i + 3);
        rejectFrom(words, i + 4);
        break;
    case u's':
        appendKeyword(result, words, i + 1, QStringLiteral("stub"));
        if (has(words, i + 2))
            appendKeyword(result, words, i + 2, QStringLiteral("no-summary"));
        rejectFrom(words, i + 3);
        break;
    // "no-summary" doesn't clash with this letter, since it is looked for only in the word after
    // "stub".
    case u'n':
        appendKeyword(result, words, i + 1, QStringLiteral("nssa"));
        rejectFrom(words, i + 2);
        break;
    case u'v':
        appendKeyword(result, words, i + 1, QStringLiteral("virtual-link"));
        if (has(words, i + 2))
            result += requireAddress(words, i + 2);
        rejectFrom(words, i + 3);
        break;
    case u'a':
        appendKeyword(result, words, i + 1, QStringLiteral("authentication"));
        rejectFrom(words, i + 2);
        break;
    default:
        reject(words, i + 1, 0);
    }
    return result;
}

// --- IS-IS ---------------------------------------------------------------------------

const QStringList& Router2600RouterISISParser::defaultSpecialKeys()
{
    // ripHead can't be reused because it brings in the network keys, which this mode's rewrite
    // doesn't handle. The lambda runs once, as the initializer of the static list.
    static const QStringList keys = [] {
        QStringList k{QStringLiteral("router:eigrp"), QStringLiteral("router:igrp")};
        k << subInterfaceKeys() << QStringLiteral("router:ospf") << QStringLiteral("net") << QStringLiteral("no:net")
          << kBgp << QStringLiteral("interface:loopback:number") << QStringLiteral("interface:loopbacknumber")
          << kAccessList << kNoAccessList << kDhcp << kNoDhcp;
        return k;
    }();
    return keys;
}

Router2600RouterISISParser::Router2600RouterISISParser()
    : RouterProcessModeParser(loadArgumentList(QStringLiteral("Router2600RouterISISArgList.txt")),
                              loadParserMap(QStringLiteral("Router2600RouterISISMap.txt")), defaultSpecialKeys())
{
}

Router2600RouterISISParser::Router2600RouterISISParser(const QString& argListResource, const QString& mapResource,
                                                       QStringList specialKeys)
    : RouterProcessModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

QString Router2600RouterISISParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    if (plain == QStringLiteral("net") || plain == QStringLiteral("no:net"))
        return handleNet(key, words);
    return rewriteModeChange(key, plain, words);
}

// Without a value the key goes back unchanged. Otherwise the title is checked before surplus
// words, so a line with both errors is reported at the title. A trailing "?" is removed for the
// check and returns as ":net?".
QString Router2600RouterISISParser::handleNet(const QString& key, const QStringList& words)
{
    const int i = valueIndex(words);
    if (!has(words, i))
        return key;
    const Word net = wordAt(words, i);
    if (!isValidNetworkEntityTitle(net.text))
        reject(words, i, getNetworkEntityTitleErrorIndex(net.text));
    rejectFrom(words, i + 1);
    return key + QStringLiteral(":net") + net.mark();
}

// --- BGP -----------------------------------------------------------------------------

const QStringList& Router2600RouterBGPParser::defaultSpecialKeys()
{
    static const QStringList keys = [] {
        QStringList k{QStringLiteral("network"), QStringLiteral("no:network"), QStringLiteral("router:eigrp"),
                      QStringLiteral("router:igrp")};
        // A key added here needs a matching branch in rewrite or rewriteModeChange.
        k << subInterfaceKeys() << QStringLiteral("router:ospf") << kBgp << QStringLiteral("no:aggregate-address")
          << QStringLiteral("aggregate-address") << QStringLiteral("neighbor") << QStringLiteral("no:neighbor")
          << QStringLiteral("interface:loopback:number") << QStringLiteral("interface:loopbacknumber") << kAccessList
          << kNoAccessList << kDhcp << kNoDhcp;
        return k;
    }();
    return keys;
}

Router2600RouterBGPParser::Router2600RouterBGPParser()
    : RouterProcessModeParser(loadArgumentList(QStringLiteral("Router2600RouterBGPArgList.txt")),
                              loadParserMap(QStringLiteral("Router2600RouterBGPMap.txt")), defaultSpecialKeys())
{
}

Router2600RouterBGPParser::Router2600RouterBGPParser(const QString& argListResource, const QString& mapResource,
                                                     QStringList specialKeys)
    : RouterProcessModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

QString Router2600RouterBGPParser::rewrite(const QString& key, const QString& plain, const QStringList& words)
{
    // This reaches the override below, which accepts a mask after the address.
    if (plain == QStringLiteral("network") || plain == QStringLiteral("no:network"))
        return handleNetwork(key, words);
    if (plain == QStringLiteral("neighbor") || plain == QStringLiteral("no:neighbor"))
        return handleNeighbor(key, words);
    if (plain == QStringLiteral("aggregate-address") || plain == QStringLiteral("no:aggregate-address"))
        return handleAggregateAddress(key, words);
    return rewriteModeChange(key, plain, words);
}

QString Router2600RouterBGPParser::handleNetwork(const QString& key, const QStringList& words)
{
    const int i = valueIndex(words);
    QString result = key;
    if (!has(words, i))
        return result;
    result += requireAddress(words, i);
    if (!has(words, i + 1))
        return result;
    appendKeyword(result, words, i + 1, QStringLiteral("mask"));
    if (!has(words, i + 2))
        return result;
    result += requireAddress(words, i + 2);
    rejectFrom(words, i + 3);
    return result;
}

QString Router2600RouterBGPParser::handleNeighbor(const QString& key, const QStringList& words)
{
    const int i = valueIndex(words);
    QString result = key;
    if (!has(words, i))
        return result;
    result += requireAddress(words, i);
    if (!has(words, i + 1))
        return result;
    const Word remoteAs = wordAt(words, i + 1);
    // This runs before the length test so that a word that can't be remote-as is reported at its
    // own position. A short but fitting word such as "rem" passes here and then makes the whole
    // command unrecognized.
    requirePrefix(words, i + 1, remoteAs.text, QStringLiteral("remote-as"));
    // Up to "remo" it could still be remove-private-AS.
    if (remoteAs.text.size() < 5)
        throw UnrecognizedCommandException();
    // Adds the full keyword, so "remot", the shortest form accepted, leads to the same map entry
    // as "remote-as".
    result += QStringLiteral(":remote-as") + remoteAs.mark();
    if (!has(words, i + 2))
        return result;
    const Word as = wordAt(words, i + 2);
    requireNumber(words, i + 2, as.text, 1, 65535);
    result += QStringLiteral(":number") + as.mark();
    rejectFrom(words, i + 3);
    return result;
}

QString Router2600RouterBGPParser::handleAggregateAddress(const QString& key, const QStringList& words)
{
    const int i = valueIndex(words);
    KV_LOG_DEBUG(logger, QStringLiteral("idx=") + QString::number(i));
    QString result = key;
    if (has(words, i))
        result += requireAddress(words, i);
    if (has(words, i + 1))
        result += requireAddress(words, i + 1);
    rejectFrom(words, i + 2);
    return result;
}

}  // namespace kv
