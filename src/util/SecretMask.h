#pragma once

#include <QString>
#include <QStringList>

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
    // What any line holds secret, whatever a grammar makes of it: the words
    // after a "password", "secret", "key" or "key-string" (any letter case; on a
    // "vtp domain NAME" line also any short form of them, which no grammar lists
    // there), and a word equal to one of `heldSecrets` in any letter case (the
    // password checks ignore case) with those after it. -1 when none.
    static int firstSecretWord(const QStringList& words, const QStringList& heldSecrets);
    // The secret words of a "vtp domain NAME password X" line: no setting keeps
    // them, so the console remembers them to mask them when typed again alone.
    static QStringList unkeptSecrets(const QStringList& words);
};

}  // namespace kv
