#pragma once

#include "parser/ArgumentList.h"
#include "parser/Parser.h"
#include "parser/ParserMap.h"

#include <QStringList>
#include <QVariantList>

namespace kv {

// The shared parse engine of every mode: builds a key from the typed words by
// matching them against the argument list in file order, hands values after
// special keys to the mode's handleSpecialKey, and offers the value checks
// and error columns that the modes use.
class BaseParser : public Parser {
public:
    BaseParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    BaseParser(ArgumentList argumentList, ParserMap parserMap, QStringList specialKeys);
    ~BaseParser() override = default;

    virtual bool withinLongBounds(qint64 min, qint64 max, qint64 value) const;
    virtual bool withinIntBounds(int min, int max, int value) const;
    // Always throws InvalidInputException for the word at `index`, at the
    // first character that no keyword valid at that position continues.
    [[noreturn]] virtual void partialMatch(const QStringList& words, int index) const;

    QString parseSyntax(const QStringList& words) override;
    QString parseHelp(const QStringList& words, const Node* device) override;
    QString parseCommandComplete(QStringList& words) override;
    // The word after the first keyword of the grammar that names a password,
    // secret or key ("password", "secret", "...-password", "...-key", "key",
    // "key-string"), each word matched at its own position. On a line the
    // grammar refuses, the words after the refused one count as secret too:
    // they may follow a keyword mistyped or typed in the wrong mode.
    int firstSecretWord(const QStringList& words) override;
    QStringList leadingKeywords(const QStringList& words, int count) override;

    virtual bool isValidTime(const QString& value) const;
    virtual bool isValidNetworkEntityTitle(const QString& value) const;
    // A null value is refused.
    virtual bool isValidMonth(const QString& value) const;
    virtual bool isValidMacAddress(const QString& value) const;
    virtual bool isValidIpAddress(const QString& value) const;
    // Lenient read of `text` from its start under a d/M/y/H/m/s pattern.
    virtual bool isValidDate(const QString& pattern, const QString& text) const;

    virtual int getTimeErrorIndex(const QString& value) const;
    virtual int getStringErrorIndex(const QString& a, const QString& b) const;
    virtual int getNumberIndex(const QString& value) const;
    virtual int getNetworkEntityTitleErrorIndex(const QString& value) const;
    // 0 for a null value.
    virtual int getMonthErrorIndex(const QString& value) const;
    virtual int getMacAddressErrorIndex(const QString& value) const;
    virtual int getIpAddressErrorIndex(const QString& value) const;
    virtual int getDigitErrorIndex(const QString& value) const;
    // Column of word number `count` in the words joined by single blanks.
    virtual int getCommandLineLength(const QStringList& words, int count) const;
    // -1 for anything that is not a decimal number of the type.
    virtual qint64 convertToLong(const QString& text) const;
    virtual int convertToInt(const QString& text) const;
    // Text forms joined by single blanks; "null" for a null element.
    virtual QString convertArrayToString(const QVariantList& values) const;
    QString convertArrayToString(const QStringList& values) const;

    // Whether a keyword of the grammar names a password, secret or key.
    static bool namesSecret(const QString& keyword);

    const ArgumentList& argumentList() const { return argList_; }
    const ParserMap& parserMap() const { return map_; }
    const QStringList& getSpecialKeys() const { return specialKeys_; }

protected:
    // Rewrites a special key and the value words behind it into a map key and
    // looks it up: a "CMD" key returns the class name, a plain key "\n" + help.
    virtual QString handleSpecialKey(const QString& key, const QStringList& words) = 0;

    // Open telnet sessions of the device, for the help of "disconnect".
    virtual int telnetSessionCount(const Node* device) const;

    ArgumentList argList_;
    ParserMap map_;
    QStringList specialKeys_;

private:
    // A typed word that matched no keyword, as a debug line may show it: it may
    // be a secret typed in place of its keyword, so never as typed.
    static QString loggable(const QString& word);
    bool isSpecialKey(const QString& key) const;
    QString handleVariableHelpOutput(const QString& key, const QString& help, const Node* device) const;
    QString buildSpecialSubIntKey(const QString& word, const QString& key) const;
    static QString variableSuffix(const QString& nextWord);

    QStringList monthAry_;
};

}  // namespace kv
