#pragma once

#include <QString>
#include <QStringList>

namespace kv {

class Node;

// What the console asks the parser of the current mode about a typed line.
// Every operation raises a ParserException subclass for input it cannot serve.
class Parser {
public:
    virtual ~Parser() = default;

    // The command class name that the words map to.
    virtual QString parseSyntax(const QStringList& words) = 0;
    // The help text to print for the words; `device` may be null.
    virtual QString parseHelp(const QStringList& words, const Node* device) = 0;
    // The completed line; on success the last word is replaced by the completed keyword.
    virtual QString parseCommandComplete(QStringList& words) = 0;
    // The position of the first word that may hold a password, secret or key,
    // as the grammar reads the words (abbreviations included); -1 when none
    // does. Never raises: rejected lines are logged too.
    virtual int firstSecretWord(const QStringList& words)
    {
        (void)words;
        return -1;
    }

    // The only form in which a typed line reaches a log: the line as typed up
    // to the first word that may hold a secret, then a mask. A word may hold a
    // secret as the parser reads the line, or as SecretMask reads any line
    // (after a secret keyword, or equal to one of `heldSecrets`, the device's
    // own). Words are counted as the console splits the trimmed line; a null
    // parser reads nothing.
    static QString maskForLog(Parser* parser, const QString& line, const QStringList& heldSecrets = {});

    // The grammar keywords that the first `count` words stand for, each word
    // matched at its own position, abbreviations and any letter case resolved;
    // the list stops at the first word that is no keyword. Never raises.
    virtual QStringList leadingKeywords(const QStringList& words, int count)
    {
        (void)words;
        (void)count;
        return {};
    }
};

}  // namespace kv
