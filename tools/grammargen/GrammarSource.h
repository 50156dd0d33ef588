#pragma once

// The compact, reviewable grammar source of one command mode and the two
// grammar files generated from it.
//
// Source format (one .kvg file per mode and edition; "#" starts a comment line):
//
//   include <path>            text of another source, path relative to the grammar root
//   @altum <line>             the line counts only in that edition (also @brevo)
//   arglist <File>            output file names, when they differ from <Mode>ArgList.txt
//   map <File>                and <Mode>Map.txt
//   define NAME a|b|c         a named alternation, used in keys as {NAME}
//
//   [args]                    plain argument-list entries, in file order:
//     <spelling> <levels> [?] [?<levels>]
//         spelling: word          only the word itself
//               word(n)       the word and its leading parts down to n characters;
//                             a port word such as serial0/1(1) shortens its name only
//               word(n)+a,b   ... and the extra spellings a, b
//               =a,b,c        exactly these spellings (the key is the first)
//         levels: 1 | 1-3 | 1,3
//         ?        also a "?" twin at the same levels, ?2-3 a twin at other levels
//     !<text>                 copied as a comment line
//   [qargs] [heading]         entries of the "?" section: "?" is appended to every
//                             spelling of <spelling> (a bare "?" stands for itself);
//                             the section's comment line reads "!heading"
//                             (default "SUPPORTED COMMANDS")
//
//   [map]
//     = Class: key, key, ...              command keys; a line ending in "," continues
//     help key, key: text                 one help line ("\n" splits lines, "" is empty)
//     help key, key:                      a help block, up to a line holding only "."
//     ambiguous key, key                  help text "ambiguous"
//     twins key, key                      every longer key below these gets a "?" key
//     nogen key, key                      these keys are never generated as leading parts
//     notwin key, key                     these keys get no generated "?" key
//     section name: key, key              these keys stand in a section "!name" after the
//                                         groups by word count (the list may be empty)
//     twin-depth n                        generated "?" keys only for keys of at most
//                                         n words (written ones stay); a "?" typed
//                                         after a longer complete word still answers
//                                         with the word itself
//     desc key-or-word: text              how a listing shows that word; text with two
//                                         blanks in a row is the whole listing line;
//                                         "-" leaves the word out of listings
//     desc-scope key, key                 the following descs apply below these keys
//                                         only (an empty list ends the scope)
//   Keys may use {a|b} and {NAME}; every choice makes a key of its own.
//
// Generated help: every leading part of a key that has no entry gets one; every key
// whose last word is a keyword with a "?" twin at that position gets a "?" key naming
// the keyword, and every key whose last word is a value (no keyword of the argument
// list) a "?" key showing the value's form; a key without an explicit text lists the
// words that may follow it.

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

namespace kvgen {

struct ArgEntry {
    QStringList spellings;
    QList<int> levels;
    bool comment = false;  // spellings[0] holds the comment text
};

struct MapKey {
    QString key;
    QString commandClass;  // empty for a help-only key
    QStringList help;      // lines
    bool explicitHelp = false;
    bool generated = false;
};

class GrammarError {
public:
    GrammarError(QString where, QString what) : where_(std::move(where)), what_(std::move(what)) {}
    QString text() const { return where_ + QStringLiteral(": ") + what_; }

private:
    QString where_;
    QString what_;
};

class GrammarSource {
public:
    // Reads and expands the source of `mode` for `edition`; throws GrammarError.
    GrammarSource(const QString& grammarRoot, const QString& edition, const QString& file);

    QString argListFile() const { return argListFile_; }
    QString mapFile() const { return mapFile_; }

    // The two generated files, CR LF line ends.
    QByteArray argListText() const;
    QByteArray mapText() const;

private:
    struct Line {
        QString text;
        QString where;
    };
    void readLines(const QString& path, int depth);
    void parse();
    void parseArg(const Line& line, bool questionSection);
    void parseMapLine(int& index);
    QStringList expandKeys(const QString& list, const QString& where) const;
    QStringList spellingsOf(const QString& written, const QString& where) const;
    static QList<int> levelsOf(const QString& text, const QString& where);
    MapKey& entry(const QString& key);
    void addCommand(const QString& key, const QString& cls, const QString& where);
    void generateHelp();
    QStringList listing(const QString& key) const;
    // How a listing below `parent` shows `child`; "-" hides it.
    QString describe(const QString& parent, const QString& child) const;
    bool hasTwin(const QString& keyword, int level) const;
    // How a "?" typed right after a value of `parent` shows that value.
    QString valueForm(const QString& parent, const QString& child) const;

    QString root_;
    QString edition_;
    QString argListFile_;
    QString mapFile_;
    QList<Line> lines_;
    QMap<QString, QString> defines_;
    QList<ArgEntry> plain_;
    QList<ArgEntry> questions_;
    QList<MapKey> keys_;
    QMap<QString, int> index_;
    QMap<QString, QString> descs_;
    QStringList twinPrefixes_;
    QStringList noTwins_;
    QStringList noGenerated_;
    int twinDepth_ = 0;  // 0: no limit
    QString questionHeading_ = QStringLiteral("SUPPORTED COMMANDS");
    struct MapSection {
        QString name;
        QStringList keys;
    };
    QList<MapSection> sections_;
    struct ScopedDesc {
        QStringList scopes;
        QString word;
        QString text;
    };
    QStringList descScope_;
    QList<ScopedDesc> scopedDescs_;
};

}  // namespace kvgen
