/*
 * Counts entries, keys and classes in the grammar text files held as Qt resources, by scanning
 * their lines and not through the parser. The argument list and the map are read one after the
 * other into one result. Both public functions register the resources before they touch a ":/"
 * path, and both build on the same edition prefix. A file that cannot be opened adds nothing, so
 * its counts stay zero.
 */
#include "parser/testkit/GrammarFiles.h"

#include "parser/router/RouterModeParser.h"

#include <QDir>
#include <QFile>

namespace kvtest {

namespace {
QStringList lines(const QString& path)
{
    kv::RouterModeParser::registerGrammarResources();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Splits on CRLF only: a file with bare LF endings would come back as one line.
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
}
QString base(const QString& edition)
{
    return QStringLiteral(":/com/plexavian/parser/") + edition;
}
}  // namespace

GrammarCounts countGrammar(const QString& edition, const QString& argList, const QString& map)
{
    GrammarCounts c;
    bool questions = false;
    for (const QString& line : lines(base(edition) + QStringLiteral("/arglist/") + argList)) {
        // The RIP file names its "?" section differently.
        if (line == QStringLiteral("!SUPPORTED COMMANDS") || line == QStringLiteral("!HELP COMMANDS"))
            questions = true;
        if (line.trimmed().isEmpty() || line.startsWith(u'!'))
            continue;
        ++(questions ? c.questionEntries : c.plainEntries);
    }
    bool inTopHelp = false;
    for (const QString& line : lines(base(edition) + QStringLiteral("/map/") + map)) {
        if (!line.startsWith(QStringLiteral("K:"))) {
            if (line.startsWith(u'!') || line.isEmpty())
                inTopHelp = false;
            c.topHelpLines += inTopHelp ? 1 : 0;
            continue;
        }
        // Only "?" alone on the line opens the list; the heading below it is then the first line
        // counted.
        inTopHelp = line == QStringLiteral("K:?");
        for (const QString& item : line.mid(2).split(u',', Qt::SkipEmptyParts)) {
            ++c.keys;
            const qsizetype dollar = item.indexOf(u'$');
            // "SHOW$Show" gives key "SHOW" and class "Show"; a leading "$" stays in the key and
            // gives no class.
            c.keyList << (dollar > 0 ? item.left(dollar) : item);
            if (dollar < 0 && item.endsWith(u'?'))
                ++c.helpQuestionKeys;
            if (dollar > 0) {
                ++c.commandKeys;
                c.classes << item.mid(dollar + 1).trimmed();
            }
        }
    }
    return c;
}

QStringList mapFiles(const QString& edition)
{
    kv::RouterModeParser::registerGrammarResources();
    return QDir(base(edition) + QStringLiteral("/map")).entryList(QDir::Files, QDir::Name);
}

}  // namespace kvtest
