#pragma once

#include "parser/PlexavianParser.h"

#include <QString>
#include <QStringList>

namespace kv {

// Shared frame of the router's mode parsers: loading the edition's two grammar
// files, the rewrite-then-look-up steps of handleSpecialKey, and the special
// keys by which every configuration-level mode enters another configuration
// mode (sub-interfaces, routing processes, loopbacks, named access lists).
class RouterModeParser : public PlexavianParser {
public:
    // The edition's argument list and map of that file name; never fails (a
    // missing file leaves the grammar empty and is logged).
    static ArgumentList loadArgumentList(const QString& file);
    static ParserMap loadParserMap(const QString& file);
    // Makes the generated grammar resources readable; idempotent.
    static void registerGrammarResources();

protected:
    RouterModeParser(ArgumentList argList, ParserMap map, QStringList specialKeys, bool routingStyleLog = false);
    RouterModeParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys,
                     bool routingStyleLog = false);

    // Looks the rewritten key up: the class name for a "CMD" key, else "\n" + help.
    QString handleSpecialKey(const QString& key, const QStringList& words) final;

    // The mode's own rewrite of a special key (compared without its "CMD"
    // prefix, which `key` still carries); a null string when the key is not
    // one this mode rewrites.
    virtual QString rewrite(const QString& key, const QString& plain, const QStringList& words) = 0;

    // The rewrites of the mode-changing keys shared by the configuration-level
    // modes; null when `plain` is none of them.
    QString rewriteModeChange(const QString& key, const QString& plain, const QStringList& words);

    // A typed word without its trailing "?"; `help` tells whether it had one.
    struct Word {
        QString text;
        bool help = false;
        QString mark() const { return help ? QStringLiteral("?") : QString(); }
    };
    static Word wordAt(const QStringList& words, int index);
    static bool has(const QStringList& words, int index) { return index >= 0 && index < words.size(); }

    // `text` must be a leading part of `keyword`; else invalid input at that word
    // plus the length of their common start.
    void requirePrefix(const QStringList& words, int index, const QString& text, const QString& keyword) const;
    // A decimal number within [min, max]: not a number fails at its first
    // non-digit, out of range at the word's start.
    qint64 requireNumber(const QStringList& words, int index, const QString& text, qint64 min, qint64 max) const;
    // ":ipa" (plus "?") for a valid address word, else invalid input at its first bad character.
    QString requireAddress(const QStringList& words, int index) const;
    // Invalid input at word `index` when the line has it.
    void rejectFrom(const QStringList& words, int index) const;

private:
    bool routingStyleLog_;
};

}  // namespace kv
