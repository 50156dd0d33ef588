#pragma once

#include "parser/router/RouterModeParser.h"

namespace kv {

// Shared frame of the switch mode parsers that check values: the router
// parsers' loading, rewrite-then-look-up and word checks, plus the port word
// of a switch command line ("ethernet0/5", or "e" followed by "0/5").
class SwitchModeParser : public RouterModeParser {
protected:
    using RouterModeParser::RouterModeParser;

    // The key part for the port at word `index`: the port type must be a
    // leading part of `type`, the number "0/" plus min..max. Typed apart the
    // number is the next word. Words after the port are invalid input. Each
    // part keeps a typed trailing "?".
    QString portPart(const QStringList& words, int index, const QString& type, int min, int max) const;
    // ":macaddress" (plus "?") for a MAC address word, else invalid input at
    // its first bad character.
    QString requireMacAddress(const QStringList& words, int index) const;
};

// The user-mode parsers of the switches and the host: every key after which
// values follow is a free-text key, so a line that reaches handleSpecialKey
// (a value word typed with "?") gets no class and no help, and no error.
class QuietModeParser : public PlexavianParser {
protected:
    QuietModeParser(ArgumentList argList, ParserMap map, QStringList specialKeys);
    QuietModeParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);

    QString handleSpecialKey(const QString& key, const QStringList& words) final;
};

}  // namespace kv
