#pragma once

#include "parser/router/RouterModeParser.h"

namespace kv {

// Router user EXEC mode (">").
class Router2600UserParser : public RouterModeParser {
public:
    Router2600UserParser();
    Router2600UserParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
};

// Router privileged EXEC mode ("#").
class Router2600PrivilegedParser : public RouterModeParser {
public:
    Router2600PrivilegedParser();
    Router2600PrivilegedParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
    // show ip route [igrp|rip|eigrp|connected|target]
    virtual QString handleShowIpRoute(const QString& key, const QStringList& words);
    // show ip eigrp topology [all-links|address]
    virtual QString handleShowIpEigrpTopology(const QString& key, const QStringList& words);
    // show access-lists [number|name]
    virtual QString handleShowAccessLists(const QString& key, const QStringList& words);
    // clear ip route * | network [mask]
    virtual QString handleClearIpRoute(const QString& key, const QStringList& words);

private:
    // clock set hh:mm:ss day month year
    QString handleClockSet(const QString& key, const QStringList& words);
};

// ROM monitor ("rommon 1 > "): no value words at all.
class Router2600RomMonitorParser : public RouterModeParser {
public:
    Router2600RomMonitorParser();
    Router2600RomMonitorParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
};

}  // namespace kv
