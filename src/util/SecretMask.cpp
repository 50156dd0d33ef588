#include "util/SecretMask.h"

#include <QRegularExpression>

namespace kv {

const QString SecretMask::kMask = QStringLiteral("*****");

QString SecretMask::mask(const QString& line, int firstSecretWord)
{
    if (firstSecretWord < 0)
        return line;
    static const QRegularExpression wordRe(QStringLiteral("[^ \\t\\n\\r\\f]+"));
    auto it = wordRe.globalMatch(line);
    for (int i = 0; it.hasNext(); ++i) {
        const auto m = it.next();
        if (i == firstSecretWord)
            return line.left(m.capturedStart()) + kMask;
    }
    return line;
}

namespace {

const QStringList& secretKeywords()
{
    static const QStringList keywords{QStringLiteral("password"), QStringLiteral("secret"), QStringLiteral("key"),
                                      QStringLiteral("key-string")};
    return keywords;
}

// `word` is `keyword` cut to at least `least` characters, in any letter case.
bool shortFormOf(const QString& word, QLatin1String keyword, int least)
{
    return word.size() >= least && word.size() <= keyword.size()
        && keyword.startsWith(word, Qt::CaseInsensitive);
}

// On a "vtp domain NAME ..." line (each keyword shortened as the switches
// accept), the index of the first word after a short form of a secret
// keyword; -1 when none.
int vtpDomainSecret(const QStringList& words)
{
    const int n = static_cast<int>(words.size());
    if (n < 5 || !shortFormOf(words.at(0), QLatin1String("vtp"), 2) || !shortFormOf(words.at(1), QLatin1String("domain"), 1))
        return -1;
    for (int i = 3; i + 1 < n; ++i) {
        for (const QString& keyword : secretKeywords()) {
            if (words.at(i).size() <= keyword.size() && keyword.startsWith(words.at(i), Qt::CaseInsensitive))
                return i + 1;
        }
    }
    return -1;
}

}  // namespace

int SecretMask::firstSecretWord(const QStringList& words, const QStringList& heldSecrets)
{
    const int n = static_cast<int>(words.size());
    const int vtp = vtpDomainSecret(words);
    for (int i = 0; i < n; ++i) {
        if (i == vtp || heldSecrets.contains(words.at(i), Qt::CaseInsensitive))
            return i;
        if (i + 1 < n && secretKeywords().contains(words.at(i), Qt::CaseInsensitive))
            return i + 1;
    }
    return -1;
}

QStringList SecretMask::unkeptSecrets(const QStringList& words)
{
    const int first = vtpDomainSecret(words);
    return first < 0 ? QStringList() : words.mid(first);
}

}  // namespace kv
