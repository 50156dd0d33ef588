/*
 * Builds the ordered keyword list from resource lines such as "show,sh:1,2", with spellings before
 * the colon and word positions after it, and answers lookups by scanning in that order. The
 * constructor calls buildList, which hands each line that is neither blank nor starts with "!" to
 * parseLine.
 */
#include "parser/ArgumentList.h"

#include "PlexavianException.h"
#include "parser/GrammarText.h"
#include "util/Logging.h"

namespace kv {

namespace {
auto logger = logging::getLogger("ArgumentList");
}

ArgumentList::ArgumentList(const QString& resourceName)
{
    try {
        // The first malformed line ends the reading: earlier arguments stay, later lines are never
        // reached, and the caller sees only the log entry.
        buildList(resourceName);
    } catch (const std::exception& e) {
        KV_LOG_ERROR(logger, QStringLiteral("Problem loading the ArgumentList for resource ") + resourceName
                                 + QStringLiteral(" - ") + QString::fromUtf8(e.what()));
    }
}

void ArgumentList::buildList(const QString& resourceName)
{
    const QStringList lines = grammar::readResourceLines(resourceName);
    for (const QString& line : lines) {
        if (grammar::trimControl(line).isEmpty())
            continue;
        if (line.startsWith(u'!'))
            continue;
        parseLine(line);
    }
}

void ArgumentList::parseLine(const QString& line)
{
    const QStringList fields = grammar::splitNonEmpty(line, u':');
    if (fields.size() < 2)
        throw PlexavianException(QStringLiteral("no levels in argument line '") + line + u'\'');
    const QStringList spellings = grammar::splitNonEmpty(fields.at(0), u',');
    if (spellings.isEmpty())
        throw PlexavianException(QStringLiteral("no spellings in argument line '") + line + u'\'');
    QList<int> levels;
    for (const QString& item : grammar::splitNonEmpty(fields.at(1), u',')) {
        const auto level = grammar::parseDecimal(grammar::trimControl(item), true, INT_MIN, INT_MAX);
        if (!level)
            throw PlexavianException(QStringLiteral("bad level '") + item + QStringLiteral("' in argument line '")
                                     + line + u'\'');
        levels.append(static_cast<int>(*level));
    }
    // The first spelling doubles as the canonical key, so "show,sh:1" yields the key "show" for
    // either word.
    list_.append(Argument(spellings.first(), spellings, levels));
}

const Argument* ArgumentList::findMatch(const QString& word, int level) const
{
    for (const Argument& argument : list_) {
        if (argument.match(word, level))
            return &argument;
    }
    return nullptr;
}

QString ArgumentList::toString() const
{
    QString text = QStringLiteral("ArgumentList = [ size=") + QString::number(list_.size()) + u' ';
    for (const Argument& argument : list_)
        text += argument.toString();
    return text + QStringLiteral(" ]");
}

}  // namespace kv
