#pragma once

#include <QString>

namespace kv {

// Masks the secret words of a typed command line before it is logged: from
// the word the parser names as the first secret one (counted as the console
// splits the line, at blanks, tabs and line breaks) everything becomes
// "*****". The words before it stay, so the log still shows what was configured.
class SecretMask {
public:
    static const QString kMask;
    // `firstSecretWord` < 0, or beyond the line's words, leaves the line as typed.
    static QString mask(const QString& line, int firstSecretWord);
};

}  // namespace kv
