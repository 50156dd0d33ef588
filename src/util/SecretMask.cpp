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

int SecretMask::firstSecretWord(const QStringList& words, const QStringList& heldSecrets)
{
    static const QStringList keywords{QStringLiteral("password"), QStringLiteral("secret"), QStringLiteral("key"),
                                      QStringLiteral("key-string")};
    const int n = static_cast<int>(words.size());
    for (int i = 0; i < n; ++i) {
        if (heldSecrets.contains(words.at(i)))
            return i;
        if (i + 1 < n && keywords.contains(words.at(i), Qt::CaseInsensitive))
            return i + 1;
    }
    return -1;
}

}  // namespace kv
