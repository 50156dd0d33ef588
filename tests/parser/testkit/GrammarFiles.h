#pragma once

#include <QString>
#include <QStringList>

namespace kvtest {

// Counts of one generated grammar file pair, read straight from the resources.
struct GrammarCounts {
    int plainEntries = 0;     // argument-list entries before the "?" section
    int questionEntries = 0;  // entries of the "?" section
    int keys = 0;             // map keys, each key of a "K:" line counted
    int commandKeys = 0;      // keys with a class
    int helpQuestionKeys = 0; // keys without a class ending in "?" ("?" itself included)
    int topHelpLines = 0;     // lines of the "?" key's list, its heading included
    QStringList classes;      // class names in file order, repeats included
    QStringList keyList;
};

// "brevo" or "altum"; the names are the files' own ("Router2600UserArgList.txt").
GrammarCounts countGrammar(const QString& edition, const QString& argList, const QString& map);
QStringList mapFiles(const QString& edition);

}  // namespace kvtest
