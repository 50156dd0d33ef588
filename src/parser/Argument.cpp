/*
 * Matches a typed word against the spellings of one keyword, but only at the word positions the
 * keyword allows. A full match ignores case, while the partial match that measures a mistyped word
 * does not.
 */
#include "parser/Argument.h"

namespace kv {

Argument::Argument(QString key, QStringList spellings, QList<int> levels)
    : key_(std::move(key)), args_(std::move(spellings)), levels_(std::move(levels))
{
}

QString Argument::toString() const
{
    QStringList levelTexts;
    for (int level : levels_)
        levelTexts.append(QString::number(level));
    return QStringLiteral("Argument [ key=") + key_ + QStringLiteral(", args=") + args_.join(u',')
        + QStringLiteral(", levels=") + levelTexts.join(u',') + QStringLiteral(" ]");
}

bool Argument::inLevel(int level) const
{
    return levels_.contains(level);
}

// A spelling whose first letter differs from the key's can never match, since the key is compared
// first. An empty word or key is refused before at(0) reads it.
bool Argument::match(const QString& word, int level) const
{
    if (word.isEmpty() || !inLevel(level) || key_.isEmpty())
        return false;
    if (word.at(0).toCaseFolded() != key_.at(0).toCaseFolded())
        return false;
    for (const QString& spelling : args_) {
        if (spelling.size() == word.size() && spelling.compare(word, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Case counts here, so BaseParser passes the word in lower case.
int Argument::partialMatch(const QString& typed, int level) const
{
    if (typed.isEmpty() || !inLevel(level))
        return 0;
    int best = 0;
    for (const QString& spelling : args_) {
        const qsizetype n = std::min(typed.size(), spelling.size());
        int count = 0;
        while (count < n && typed.at(count) == spelling.at(count))
            ++count;
        best = std::max(best, count);
    }
    return best;
}

}  // namespace kv
