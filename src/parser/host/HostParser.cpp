/*
 * Supplies the host prompt's grammar and special keys to QuietModeParser and adds no parsing of
 * its own; the default constructor loads the two host resources, while the other forwards its
 * caller's names.
 */
#include "parser/host/HostParser.h"

namespace kv {

const QStringList& HostParser::defaultSpecialKeys()
{
    static const QStringList keys = {QStringLiteral("ping"), QStringLiteral("telnet"), QStringLiteral("tracert")};
    return keys;
}

HostParser::HostParser()
    : QuietModeParser(RouterModeParser::loadArgumentList(QStringLiteral("HostArgList.txt")),
                      RouterModeParser::loadParserMap(QStringLiteral("HostMap.txt")), defaultSpecialKeys())
{
}

HostParser::HostParser(const QString& argListResource, const QString& mapResource, QStringList specialKeys)
    : QuietModeParser(argListResource, mapResource, std::move(specialKeys))
{
}

}  // namespace kv
