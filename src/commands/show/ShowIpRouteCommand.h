#pragma once

#include "commands/show/ShowCommandBase.h"
#include "network/addr/Address.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace kv {

class IPRoute;
class Router;

// show ip route [rip | igrp | eigrp [AS] | connected | ...]: the code legend,
// the gateway of last resort and the routing table grouped under classful
// networks. A fourth word selects a filter by its beginning; any other fourth
// word shows the whole table. The filter of a run lives in the shared instance
// and is set afresh by every run.
class ShowIPRouteCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIPRouteCommand);

    static constexpr QLatin1String RIP{"RIP"};
    static constexpr QLatin1String IGRP{"IGRP"};
    static constexpr QLatin1String EIGRP{"EIGRP"};
    static constexpr QLatin1String CONNECTED{"CONNECTED"};

    // The whole text for the router with the filter of the last run set.
    QString text(Router& router) const;

private:
    struct Group {
        QString network;
        QList<std::shared_ptr<IPRoute>> routes;
    };
    struct Ungrouped {
        std::shared_ptr<IPRoute> route;
        QString network;
    };

    void readFilter(const QStringList& args);
    QString createNetLines(Router& router) const;
    QString buildNetLines(Router& router, const QList<Group>& nets) const;
    QString buildNonNetLines(Router& router, const QList<Ungrouped>& nonNets) const;
    QString buildNetLine(Router& router, const IPRoute& route, const QString& suffix,
                         bool variablySubnetted) const;
    static QString buildGatewayLine(const std::optional<Address>& gateway, bool defaultSeen);
    static QString getOspfAreaType(Router& router, const IPRoute& route, bool borderRouter);
    static QString getIsisLevel(const Router& router, const IPRoute& route);
    bool hides(const IPRoute& route) const;

    std::optional<QString> protocol_;
    int id_ = 0;
    // Whether the router of the run is an OSPF area border router: asked once
    // per run, not once per OSPF route.
    mutable bool borderRouter_ = false;
};

}  // namespace kv
