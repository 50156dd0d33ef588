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

}  // namespace kv
