/*
 * Turns routes and routing processes into the text pieces the routing shows print. Port names go
 * through the router's table of long names, and missing data is caught here, so callers can join
 * the results without checks of their own.
 */
#include "commands/show/RoutingShowText.h"

#include "network/addr/IPConfig.h"
#include "network/device/Config.h"
#include "network/router/Router.h"
#include "network/router/Router2600.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/IPRoute.h"
#include "util/UtilHelper.h"

namespace kv::routingshow {

QString portDisplayName(const QString& shortName)
{
    if (const auto name = Router2600::getInterfaceDisplayName(shortName))
        return *name;
    // For "S0/0.1" the whole name has no long form, so "S0/0" is looked up and ".1" is put back:
    // Serial0/0.1. A dot in first place leaves no parent name to look up.
    const qsizetype dot = shortName.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        if (const auto parent = Router2600::getInterfaceDisplayName(shortName.left(dot)))
            return *parent + shortName.mid(dot);
    }
    return shortName;
}

std::optional<QString> firstPortName(const IPRoute& route)
{
    // Both checks are needed, as firstKey must not be called on an empty map.
    const auto& ports = route.getInterfaces();
    if (!ports || ports->isEmpty())
        return std::nullopt;
    return ports->firstKey();
}

NodeInterface* firstPort(const IPRoute& route)
{
    const auto& ports = route.getInterfaces();
    return ports && !ports->isEmpty() ? ports->first() : nullptr;
}

QString firstPortDisplayName(const IPRoute& route)
{
    const auto name = firstPortName(route);
    return name ? portDisplayName(*name) : QString(QLatin1String(""));
}

QString senderText(const IPRoute& route)
{
    const auto& sender = route.getSender();
    if (!sender || !sender->getIPAddress())
        return QString(QLatin1String(""));
    return sender->getIPAddress()->toString();
}

QString age(qint64 milliseconds)
{
    return UtilHelper::formatElapsedTime(milliseconds);
}

QString processAge(const IPProtocol* process)
{
    return age(process ? process->getTimeSinceUpdate() : 0);
}

IPProtocol* ripProcess(const Router& router)
{
    return router.getRipProtocol();
}

IPProtocol* igrpProcess(const Router& router, int as)
{
    return router.findIgrpProtocol(as);
}

IPProtocol* eigrpProcess(const Router& router, int as)
{
    return router.findEigrpProtocol(as);
}

IPProtocol* isisProcess(const Router& router)
{
    // Unlike the other processes, this one is reached through the running config, which may be
    // absent.
    const Config* store = router.getRunningConfig();
    return store ? store->getIsisProtocol() : nullptr;
}

}  // namespace kv::routingshow
