/*
 * Checks text against a word list that is loaded on first need. filter() sets blank text aside,
 * then searches with words(), which parses the embedded file through parseList() and keeps the
 * result for the rest of the run.
 */
#include "client/sharing/LanguageFilter.h"

#include "util/PropertiesFile.h"

#include <QFile>

#include <stdexcept>

namespace kv {

QStringList LanguageFilter::parseList(const QByteArray& file)
{
    const auto entries = PropertiesFile::parse(file).entries;
    QStringList list;
    list.reserve(entries.size());
    // The number of entries sets which keys must exist, so a stray key fails too: l0, l1 and one
    // other name make three entries, and the missing l2 throws.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const auto it = entries.constFind(QStringLiteral("l%1").arg(i));
        if (it == entries.constEnd())
            throw std::runtime_error("The word list lacks key l" + std::to_string(i));
        list << *it;
    }
    return list;
}

const QStringList& LanguageFilter::words()
{
    // If loading throws, nothing is kept and the next call tries again.
    static const QStringList list = [] {
        QFile file(QStringLiteral(":/com/plexavian/client/confluo/language.properties"));
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error("The word list com/plexavian/client/confluo/language.properties is missing");
        return parseList(file.readAll());
    }();
    return list;
}

bool LanguageFilter::filter(const QString& text)
{
    if (text.isNull())
        return false;
    // The trimming only detects blank text; the search below runs on the whole text.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start).unicode() <= 0x20)
        ++start;
    while (end > start && text.at(end - 1).unicode() <= 0x20)
        --end;
    if (start == end)
        return false;
    for (const QString& word : words()) {
        if (text.contains(word, Qt::CaseSensitive))
            return true;
    }
    return false;
}

}  // namespace kv
