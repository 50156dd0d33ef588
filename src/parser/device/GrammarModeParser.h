#pragma once

#include "parser/PlexavianParser.h"

namespace kv {

// A mode parser that loads its mode's two grammar files of the running
// edition and looks rewritten keys up: a special key that reaches
// handleSpecialKey without a rewrite of its own is an unrecognized command.
class GrammarModeParser : public PlexavianParser {
public:
    GrammarModeParser(const QString& argListFile, const QString& mapFile, QStringList specialKeys,
                      bool answersNothing = false);

protected:
    QString handleSpecialKey(const QString& key, const QStringList& words) override;
    // The mode's own rewrite of a special key; null when it has none.
    virtual QString rewrite(const QString& key, const QStringList& words);

private:
    // A parser that gives no answer at all for a special key.
    bool answersNothing_;
};


}  // namespace kv
