/*
 * Turns a command-map resource into one hash that holds both help texts and command class names.
 * buildMap walks the lines as blocks: a key line opens a block, the lines below it gather as help,
 * and the next key line or EOF line stores that help under the block's keys.
 */
#include "parser/ParserMap.h"

#include "PlexavianException.h"
#include "parser/GrammarText.h"
#include "parser/ParserConstants.h"
#include "util/Logging.h"

#include <QStringList>

namespace kv {

namespace {
auto logger = logging::getLogger("ParserMap");
}

ParserMap::ParserMap(const QString& resourceName)
{
    try {
        // A virtual call in a constructor runs this class's buildMap, never an override. A missing
        // resource or an early help line throws before the first insert, leaving the map empty.
        buildMap(resourceName);
    } catch (const std::exception& e) {
        KV_LOG_ERROR(logger, QStringLiteral("Problem loading the ParserMap for resource ") + resourceName
                                 + QStringLiteral(" - ") + QString::fromUtf8(e.what()));
    }
}

void ParserMap::buildMap(const QString& resourceName)
{
    const QString& ls = ParserConstants::LS();
    const QStringList lines = grammar::readResourceLines(resourceName);
    bool blockOpen = false;
    QStringList blockKeys;
    QString help = QStringLiteral("");
    for (const QString& line : lines) {
        if (grammar::trimControl(line).isEmpty())
            continue;
        if (line.startsWith(u'!'))
            continue;
        const bool keyLine = line.startsWith(QStringLiteral("K:"));
        if (!keyLine && !line.startsWith(QStringLiteral("EOF"))) {
            if (!blockOpen)
                throw PlexavianException(QStringLiteral("help line before the first key line: '") + line + u'\'');
            help += line + ls;
            continue;
        }
        // Help is stored only when its block closes, so the last block needs the EOF line behind
        // it.
        if (blockOpen) {
            for (const QString& key : blockKeys)
                map_.insert(grammar::trimControl(key), help);
        }
        blockKeys.clear();
        help = QStringLiteral("");
        for (const QString& item : grammar::splitNonEmpty(line.mid(2), u',')) {
            // "a:b$X,a:c" stores "CMDa:b" as X at once; "a:b" and "a:c" both wait for the help
            // text.
            const qsizetype dollar = item.indexOf(ParserConstants::COMMAND_SEPARATOR);
            if (dollar > 0) {
                const QString key = item.left(dollar);
                map_.insert(ParserConstants::COMMAND_KEY_PREFIX + key, grammar::trimControl(item.mid(dollar + 1)));
                blockKeys.append(key);
            } else {
                blockKeys.append(item);
            }
        }
        blockOpen = true;
    }
}

QString ParserMap::toString() const
{
    return QStringLiteral("ParserMap = [ size=") + QString::number(map_.size()) + u' '
        + QStringList(map_.keys()).join(u',') + QStringLiteral(" ]");
}

}  // namespace kv
