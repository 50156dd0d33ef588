/*
 * Loads a mode's grammar through RouterModeParser's static loaders and answers special keys from
 * the resulting map. handleSpecialKey calls the virtual rewrite, looks the new key up in map_ and
 * throws when either step yields null, so a derived mode only has to supply rewrite.
 */
#include "parser/device/GrammarModeParser.h"

#include "parser/ParserException.h"
#include "parser/router/RouterModeParser.h"
#include "util/Logging.h"

namespace kv {

namespace {
auto logger = logging::getLogger("GrammarModeParser");
}

GrammarModeParser::GrammarModeParser(const QString& argListFile, const QString& mapFile, QStringList specialKeys,
                                     bool answersNothing)
    : PlexavianParser(RouterModeParser::loadArgumentList(argListFile), RouterModeParser::loadParserMap(mapFile),
                      std::move(specialKeys)),
      answersNothing_(answersNothing)
{
}

QString GrammarModeParser::rewrite(const QString&, const QStringList&) { return QString(); }

QString GrammarModeParser::handleSpecialKey(const QString& key, const QStringList& words)
{
    if (answersNothing_)
        return QString();
    KV_LOG_DEBUG(logger, QStringLiteral("start key=") + key);
    const QString newKey = rewrite(key, words);
    KV_LOG_DEBUG(logger, QStringLiteral("end key=") + (newKey.isNull() ? QStringLiteral("null") : newKey));
    // A null rewrite skips the lookup and ends in the same exception as a null map value. An empty
    // but non-null value still counts as an answer.
    const QString value = newKey.isNull() ? QString() : map_.get(newKey);
    if (value.isNull())
        throw UnrecognizedCommandException();
    return newKey.startsWith(QLatin1String("CMD")) ? value : QStringLiteral("\n") + value;
}


}  // namespace kv
