#pragma once

#include <optional>

#include "parser/BaseParser.h"

namespace kv {

// Base of every mode parser: the edition's grammar folders, and the
// normalisers that mode parsers call from handleSpecialKey to check the words
// after a special key and rewrite the key into the form the command map uses
// (for "router eigrp 100", "CMDrouter:eigrp" becomes "CMDrouter:eigrp:number").
//
// Normalisers take word positions as 0-based indexes into the typed words,
// append one segment per accepted word (with "?" behind it when that word
// was typed with a trailing "?"), return the key as far as built when the
// words run out, and throw InvalidInputException at the column of the first
// bad character otherwise.
class PlexavianParser : public BaseParser {
public:
    // Absolute resource folders of the running edition's argument-list and
    // command-map files ("/com/plexavian/parser/brevo/arglist/", ...),
    // fixed on first use.
    static const QString& ARG_PATH();
    static const QString& MAP_PATH();

protected:
    PlexavianParser(const QString& argListFile, const QString& mapFile, QStringList specialKeys);
    PlexavianParser(ArgumentList argList, ParserMap map, QStringList specialKeys);

    // Interface and VLAN numbers.
    virtual QString handleVlanNumber(const QString& key, const QStringList& words, int min, int max, int index);
    virtual QString handleVlanMembershipStatic(const QString& key, const QStringList& words);
    virtual QString handleVlan(const QString& key, const QStringList& words, int min, int max, int index);
    virtual QString handleVlan(const QString& key, const QStringList& words, int min, int max);
    virtual QString handleTraceroute(const QString& key, const QStringList& words);
    virtual QString handleTerminalHistorySize(const QString& key, const QStringList& words);
    virtual QString handleSubInterfaceS(const QString& key, const QStringList& words);
    virtual QString handleSubInterfaceF(const QString& key, const QStringList& words);
    virtual QString handleShowIpOspf(const QString& key, const QStringList& words, int index, qint64 min, qint64 max);
    virtual QString handleRouterEigrp(const QString& key, const QStringList& words);
    virtual QString handleRedistributeRip(const QString& key, const QStringList& words);
    virtual QString handleNumbersAtEnd(const QString& key, const QStringList& words, int index, int min1, int max1,
                                       int min2, int max2);
    virtual QString handleNumberAtEnd(const QString& key, const QStringList& words, int index, qint64 min, qint64 max);
    virtual QString handleNumberAtEnd(const QString& key, const QStringList& words, int index, int min, int max);
    virtual QString handleNoIsisPriority(const QString& key, const QStringList& words);
    virtual QString handleNetwork(const QString& key, const QStringList& words);
    virtual QString handleMessageDigestKey(const QString& key, const QStringList& words, int index);
    virtual QString handleMacAddressAtEnd(const QString& key, const QStringList& words);
    virtual QString handleLoopbackNumber(const QString& key, const QStringList& words, int index);
    virtual QString handleIsisPriority(const QString& key, const QStringList& words, int index);
    virtual QString handleIpSummaryAddressEigrp(const QString& key, const QStringList& words, int index);
    virtual QString handleIpRoute(const QString& key, const QStringList& words, int index);
    virtual QString handleIpHost(const QString& key, const QStringList& words);
    virtual QString handleIpDefaultGateway(const QString& key, const QStringList& words);
    virtual QString handleIpAddressesAtEnd(const QString& key, const QStringList& words, int index, int count);
    virtual QString handleIpAddressAtEnd(const QString& key, const QStringList& words, int index);
    virtual QString handleIpAddress(const QString& key, const QStringList& words);
    virtual QString handleIpAccessList(const QString& key, const QStringList& words, int index);
    virtual QString handleIpAccessGroup(const QString& key, const QStringList& words, int index);
    virtual QString handleDescriptionSwitch(const QString& key, const QStringList& words);
    virtual QString handleDescription(const QString& key, const QStringList& words);
    virtual QString handleAuthenticationKey(const QString& key, const QStringList& words);

    // Throws InvalidInputException at word `wordIndex`'s column plus `offset`.
    [[noreturn]] void reject(const QStringList& words, int wordIndex, int offset) const;

private:
    static bool isAltum();

    struct Word {
        QString text;  // without a trailing "?"
        bool help = false;
        QString mark() const { return help ? QStringLiteral("?") : QString(); }
    };
    static Word takeWord(const QStringList& words, int index);
    std::optional<QString> checkVlanNumber(const QStringList& words, int min, int max, int index);
    // A number word within [min, max]; rejects a non-number at its first
    // non-digit and an out-of-range value at its first character.
    qint64 checkNumber(const QStringList& words, int index, const QString& text, qint64 min, qint64 max,
                       bool asLong) const;
    // ":ipa" for a valid address word, else rejects at its first bad character.
    QString checkAddress(const QStringList& words, int index) const;
    void rejectExtra(const QStringList& words, int index) const;
    QString appendLevel(const QString& key, const QStringList& words, int index) const;
};

}  // namespace kv
