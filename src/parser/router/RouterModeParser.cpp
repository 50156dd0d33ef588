/*
 * Runs the special-key handling that the router's mode parsers share. handleSpecialKey takes a key
 * and the typed words, lets the mode's rewrite turn them into a more exact key, and looks that key
 * up in map_. A mode's rewrite can hand the keys that enter another mode to rewriteModeChange,
 * while the word helpers check single words and report a bad one through reject. Grammar resources
 * must be registered before a grammar is read, so the loaders and the path-taking constructor do
 * that first.
 */
#include "parser/router/RouterModeParser.h"

#include "parser/ParserConstants.h"
#include "parser/ParserException.h"
#include "util/Logging.h"

#include <mutex>

#ifdef KV_HAVE_GRAMMARS
// The grammar files live in a static library; registering them once keeps the
// linker from dropping them.
static void kvInitGrammarResources()
{
    // Q_INIT_RESOURCE can't be used inside a namespace, so this wrapper has to stay at global
    // scope.
    Q_INIT_RESOURCE(kvgrammars);
}
#endif

namespace kv {

namespace {

auto logger = logging::getLogger("RouterModeParser");

void ensureGrammarResources()
{
#ifdef KV_HAVE_GRAMMARS
    static std::once_flag once;
    std::call_once(once, [] { kvInitGrammarResources(); });
#endif
}

}  // namespace

void RouterModeParser::registerGrammarResources()
{
    ensureGrammarResources();
}

ArgumentList RouterModeParser::loadArgumentList(const QString& file)
{
    ensureGrammarResources();
    return ArgumentList(ARG_PATH() + file);
}

ParserMap RouterModeParser::loadParserMap(const QString& file)
{
    ensureGrammarResources();
    return ParserMap(MAP_PATH() + file);
}

RouterModeParser::RouterModeParser(ArgumentList argList, ParserMap map, QStringList specialKeys, bool routingStyleLog)
    : PlexavianParser(std::move(argList), std::move(map), std::move(specialKeys)), routingStyleLog_(routingStyleLog)
{
}

// The base receives both paths before this constructor's body runs, so registering in the body
// would be too late. The comma expression registers while the arguments are evaluated, then yields
// argListResource unchanged.
RouterModeParser::RouterModeParser(const QString& argListResource, const QString& mapResource,
                                   QStringList specialKeys, bool routingStyleLog)
    : PlexavianParser((ensureGrammarResources(), argListResource), mapResource, std::move(specialKeys)),
      routingStyleLog_(routingStyleLog)
{
}

QString RouterModeParser::handleSpecialKey(const QString& key, const QStringList& words)
{
    KV_LOG_DEBUG(logger, (routingStyleLog_ ? QStringLiteral("entry key=") : QStringLiteral("start key=")) + key);
    const QString& prefix = ParserConstants::COMMAND_KEY_PREFIX;
    const bool command = key.startsWith(prefix);
    const QString plain = command ? key.mid(prefix.size()) : key;
    const QString newKey = rewrite(key, plain, words);
    KV_LOG_DEBUG(logger, (routingStyleLog_ ? QStringLiteral("after processing key=") : QStringLiteral("end key="))
                             + (newKey.isNull() ? QStringLiteral("null") : newKey));
    // A rewritten key without a map entry ends like a null one, so a rewrite may return a partial
    // key and leave the verdict to the map.
    if (newKey.isNull() || !map_.containsKey(newKey))
        throw UnrecognizedCommandException();
    const QString value = map_.get(newKey);
    // The test is on newKey, so a rewrite must keep the prefix at the front or a command comes
    // back as help text.
    if (newKey.startsWith(prefix))
        return value;
    return u'\n' + value;
}

QString RouterModeParser::rewriteModeChange(const QString& key, const QString& plain, const QStringList& words)
{
    static const QStringList fastEthernet = {
        QStringLiteral("interface:fastethernet0/0.number"), QStringLiteral("interface:fastethernet:0/0.number"),
        QStringLiteral("interface:fastethernet0/1.number"), QStringLiteral("interface:fastethernet:0/1.number")};
    static const QStringList serial = {
        QStringLiteral("interface:serial0/0.number"), QStringLiteral("interface:serial:0/0.number"),
        QStringLiteral("interface:serial0/1.number"), QStringLiteral("interface:serial:0/1.number")};
    static const QStringList routers = {QStringLiteral("router:eigrp"), QStringLiteral("router:igrp"),
                                        QStringLiteral("router:ospf"), QStringLiteral("router:bgp")};
    if (fastEthernet.contains(plain))
        return handleSubInterfaceF(key, words);
    if (serial.contains(plain))
        return handleSubInterfaceS(key, words);
    // In "router ospf 10" the number is word 2.
    if (routers.contains(plain))
        return handleNumberAtEnd(key, words, 2, 1, 65535);
    // "interface loopback 0" has its number in word 2, "interface loopback0" in word 1.
    if (plain == QStringLiteral("interface:loopback:number"))
        return handleLoopbackNumber(key, words, 2);
    if (plain == QStringLiteral("interface:loopbacknumber"))
        return handleLoopbackNumber(key, words, 1);
    if (plain == QStringLiteral("ip:access-list:standard"))
        return handleIpAccessList(key, words, 3);
    if (plain == QStringLiteral("no:ip:access-list:standard"))
        return handleIpAccessList(key, words, 4);
    return {};
}

RouterModeParser::Word RouterModeParser::wordAt(const QStringList& words, int index)
{
    Word word{words.at(index), false};
    // A lone "?" becomes an empty text with help set.
    if (word.text.endsWith(u'?')) {
        word.text.chop(1);
        word.help = true;
    }
    return word;
}

void RouterModeParser::requirePrefix(const QStringList& words, int index, const QString& text,
                                     const QString& keyword) const
{
    // Every string starts with the empty one, so a lone "?" needs the separate test. Case counts:
    // "are" passes for "area", "Are" does not.
    if (text.isEmpty() || !keyword.startsWith(text))
        reject(words, index, getStringErrorIndex(text, keyword));
}

qint64 RouterModeParser::requireNumber(const QStringList& words, int index, const QString& text, qint64 min,
                                       qint64 max) const
{
    const qint64 value = convertToLong(text);
    // This test comes before the range check so that a malformed number is reported at the
    // offending character, while 70000 against a maximum of 65535 is reported at offset 0.
    if (value < 0)
        reject(words, index, getDigitErrorIndex(text));
    if (value < min || value > max)
        reject(words, index, 0);
    return value;
}

QString RouterModeParser::requireAddress(const QStringList& words, int index) const
{
    const Word word = wordAt(words, index);
    if (!isValidIpAddress(word.text))
        reject(words, index, getIpAddressErrorIndex(word.text));
    return QStringLiteral(":ipa") + word.mark();
}

void RouterModeParser::rejectFrom(const QStringList& words, int index) const
{
    if (has(words, index))
        reject(words, index, 0);
}

}  // namespace kv
