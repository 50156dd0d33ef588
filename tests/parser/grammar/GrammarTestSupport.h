#pragma once

#include "parser/Parser.h"

#include <QString>

#include <initializer_list>

namespace kvtest {

// A typed line and what the mode's parser makes of it: a command class (short
// name), or "invalid" (with the caret column), "incomplete", "ambiguous",
// "unrecognized".
struct ParseCase {
    const char* line;
    const char* expect;
    int index = -1;
};

// Selects the edition before the first parser of the process is built.
void useEdition(const char* edition);

// The outcome in the notation of ParseCase.
QString outcome(kv::Parser& parser, const QString& line, int* index = nullptr);

void expectCases(kv::Parser& parser, std::initializer_list<ParseCase> cases);

// The help text for a line typed with "?" (the words before the "?").
QString help(kv::Parser& parser, const QString& line);
// Tab completion of a line; "error" when nothing completes.
QString complete(kv::Parser& parser, const QString& line);

}  // namespace kvtest
