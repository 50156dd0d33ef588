#pragma once

#include "parser/PlexavianParser.h"

namespace kv {

// A mode parser that loads its mode's two grammar files of the running
// edition and looks rewritten keys up. Switch and host parsers are built on
// it: a special key that reaches handleSpecialKey without a rewrite of its
// own is an unrecognized command.
class GrammarModeParser : public PlexavianParser {
public:
    GrammarModeParser(const QString& argListFile, const QString& mapFile, QStringList specialKeys,
                      bool answersNothing = false);

protected:
    QString handleSpecialKey(const QString& key, const QStringList& words) override;
    // The mode's own rewrite of a special key; null when it has none.
    virtual QString rewrite(const QString& key, const QStringList& words);

private:
    // The user-mode parsers of switches and the host give no answer at all.
    bool answersNothing_;
};

#define KV_GRAMMAR_MODE_PARSER(ClassName)                                                     \
    class ClassName : public GrammarModeParser {                                              \
    public:                                                                                   \
        ClassName();                                                                          \
        ClassName(const QString& argListResource, const QString& mapResource, QStringList specialKeys); \
    };

// Switch and host mode parsers; their value checks arrive with their grammars.
KV_GRAMMAR_MODE_PARSER(Switch1900UserParser)
KV_GRAMMAR_MODE_PARSER(Switch1900PrivilegedParser)
KV_GRAMMAR_MODE_PARSER(Switch1900ConfigParser)
KV_GRAMMAR_MODE_PARSER(Switch1900InterfaceE0Parser)
KV_GRAMMAR_MODE_PARSER(Switch1900InterfaceF0Parser)
KV_GRAMMAR_MODE_PARSER(Switch2950UserParser)
KV_GRAMMAR_MODE_PARSER(Switch2950PrivilegedParser)
KV_GRAMMAR_MODE_PARSER(Switch2950ConfigParser)
KV_GRAMMAR_MODE_PARSER(Switch2950LineParser)
KV_GRAMMAR_MODE_PARSER(Switch2950InterfaceF0Parser)
KV_GRAMMAR_MODE_PARSER(Switch2950InterfaceVlanParser)
KV_GRAMMAR_MODE_PARSER(Switch2950VlanDatabaseParser)
KV_GRAMMAR_MODE_PARSER(Switch2950ConfigVlanParser)
KV_GRAMMAR_MODE_PARSER(Switch3550ConfigParser)
KV_GRAMMAR_MODE_PARSER(Switch3550LineParser)
KV_GRAMMAR_MODE_PARSER(Switch3550InterfaceF0Parser)
KV_GRAMMAR_MODE_PARSER(Switch3550InterfaceVlanParser)
KV_GRAMMAR_MODE_PARSER(Switch3550ConfigVlanParser)
KV_GRAMMAR_MODE_PARSER(HostParser)

#undef KV_GRAMMAR_MODE_PARSER

}  // namespace kv
