#pragma once

#include <QString>
#include <QStringList>

namespace kv {

// Whether typed text holds a word of the program's list of inappropriate
// words (com/plexavian/client/confluo/language.properties, keys l0, l1, ...).
// The list is read once; any thread may ask.
class LanguageFilter {
public:
    // True when the text holds a list word as an exact substring (no case
    // folding, no word boundaries); false for a null or blank text.
    static bool filter(const QString& text);
    // The words, in key order. Throws std::runtime_error when the list is
    // missing or has a gap in its keys (a packaging error).
    static const QStringList& words();
    // Reads a list in the file's form; throws std::runtime_error on a gap.
    static QStringList parseList(const QByteArray& file);
};

}  // namespace kv
