#pragma once

#include "parser/router/RouterModeParser.h"

namespace kv {

// Router line configuration mode.
class Router2600LineParser : public RouterModeParser {
public:
    Router2600LineParser();
    Router2600LineParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
    // exec-timeout MINUTES [SECONDS]
    virtual QString handleExecTimeout(const QString& key, const QStringList& words);
    // [no] access-class LIST in|out
    virtual QString handleAccessClass(const QString& key, const QStringList& words);
};

// Router named standard access-list mode.
class Router2600StandardNaclParser : public RouterModeParser {
public:
    Router2600StandardNaclParser();
    Router2600StandardNaclParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
    // [no] deny|permit SOURCE [WILDCARD], the source at `index`
    virtual QString handleDenyPermit(const QString& key, const QStringList& words, int index);
};

// Router named extended access-list mode: only the ways out of the mode.
class Router2600ExtendedNaclParser : public RouterModeParser {
public:
    Router2600ExtendedNaclParser();
    Router2600ExtendedNaclParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
};

// Router DHCP pool mode (second edition only).
class Router2600DhcpParser : public RouterModeParser {
public:
    Router2600DhcpParser();
    Router2600DhcpParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
};

}  // namespace kv
