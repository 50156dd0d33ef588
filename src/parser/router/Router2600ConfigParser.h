#pragma once

#include "parser/router/RouterModeParser.h"

namespace kv {

// Router global configuration mode ("(config)#").
class Router2600ConfigParser : public RouterModeParser {
public:
    Router2600ConfigParser();
    Router2600ConfigParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys);
    static const QStringList& defaultSpecialKeys();

protected:
    QString rewrite(const QString& key, const QString& plain, const QStringList& words) override;
    // username NAME password TEXT
    virtual QString handleUsername(const QString& key, const QStringList& words);
    // ip nat pool NAME START END netmask MASK
    virtual QString handleIpNatPool(const QString& key, const QStringList& words);
    // ... static LOCAL GLOBAL, `index` at the first address
    virtual QString handleIpNatInsideSourceStatic(const QString& key, const QStringList& words, int index);
    // ... list N pool NAME|interface PORT [overload], `index` at the list number
    virtual QString handleIpNatInsideSourceList(const QString& key, const QStringList& words, int index);
    // access-list N permit|deny ...
    virtual QString handleAccessList(const QString& key, const QStringList& words);

private:
    QString handleExtendedAccessList(const QString& key, const QStringList& words);
    // One source or destination (any | host A | A W); returns the words used.
    int handleAnyHostIpaIpaIpa(QString& key, const QStringList& words, int index);
    // "overload" at `index` when present; words after it are refused.
    void appendOverload(QString& key, const QStringList& words, int index);
};

}  // namespace kv
