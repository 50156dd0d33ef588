#pragma once

#include "parser/router/RouterModeParser.h"

namespace kv {

// Shared frame of the routing-process modes: their log lines and the
// mode-changing keys.
class RouterProcessModeParser : public RouterModeParser {
protected:
    RouterProcessModeParser(ArgumentList argList, ParserMap map, QStringList specialKeys)
        : RouterModeParser(std::move(argList), std::move(map), std::move(specialKeys), true)
    {
    }
    RouterProcessModeParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys)
        : RouterModeParser(argListResource, mapResource, std::move(specialKeys), true)
    {
    }
    // Index of the first value word: one further right after the no-word,
    // matched in any letter case as the argument list matches it.
    static int valueIndex(const QStringList& words)
    {
        return words.value(0).compare(QLatin1String("no"), Qt::CaseInsensitive) == 0 ? 2 : 1;
    }
    // A keyword word compared as typed; appends ":keyword" (+ "?").
    void appendKeyword(QString& key, const QStringList& words, int index, const QString& keyword) const;
};

// RIP.
class Router2600RouterRIPParser : public RouterProcessModeParser {
public:
    Router2600RouterRIPParser();
    Router2600RouterRIPParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
    // redistribute eigrp AS [metric M]
    virtual QString handleRedistributeEigrp(const QString& key, const QStringList& words);
};

// IGRP; shares its files with EIGRP.
class Router2600RouterIGRPParser : public RouterProcessModeParser {
public:
    Router2600RouterIGRPParser();
    Router2600RouterIGRPParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    // The EIGRP mode reads the same files with its own special keys.
    Router2600RouterIGRPParser(ArgumentList argList, ParserMap map, QStringList specialKeys)
        : RouterProcessModeParser(std::move(argList), std::move(map), std::move(specialKeys))
    {
    }
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
};

// EIGRP: the IGRP grammar plus the checked RIP redistribution.
class Router2600RouterEIGRPParser : public Router2600RouterIGRPParser {
public:
    Router2600RouterEIGRPParser();
    Router2600RouterEIGRPParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
};

// OSPF.
class Router2600RouterOSPFParser : public RouterProcessModeParser {
public:
    Router2600RouterOSPFParser();
    Router2600RouterOSPFParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
    // [no] network ADDRESS WILDCARD area ID
    virtual QString handleNetworkOspf(const QString& key, const QStringList& words);
    // [no] area ID range|stub|nssa|virtual-link|authentication ...
    virtual QString handleArea(const QString& key, const QStringList& words);

private:
    // An area ID (number or address) at `index`, appended to `key`.
    void appendAreaId(QString& key, const QStringList& words, int index) const;
};

// IS-IS (second edition only).
class Router2600RouterISISParser : public RouterProcessModeParser {
public:
    Router2600RouterISISParser();
    Router2600RouterISISParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
    // [no] net NET
    virtual QString handleNet(const QString& key, const QStringList& words);
};

// BGP (second edition only).
class Router2600RouterBGPParser : public RouterProcessModeParser {
public:
    Router2600RouterBGPParser();
    Router2600RouterBGPParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
    // [no] network ADDRESS mask MASK
    QString handleNetwork(const QString& key, const QStringList& words) override;
    // [no] neighbor ADDRESS remote-as AS
    virtual QString handleNeighbor(const QString& key, const QStringList& words);
    // [no] aggregate-address ADDRESS MASK
    virtual QString handleAggregateAddress(const QString& key, const QStringList& words);
};

}  // namespace kv
