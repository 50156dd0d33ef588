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

// show ip route [rip | igrp | eigrp [AS] | connected | static | ospf | isis |
// bgp | ADDRESS [MASK]]: the code legend, the gateway of last resort and the
// routing table grouped under classful networks. A fourth word selects a
// source by its beginning and shows that source's routes alone; an address
// shows the one entry that holds it; any other fourth word shows the whole
// table. The filter of a run lives in the shared instance and is set afresh by
// every run.
class ShowIPRouteCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIPRouteCommand);

    static constexpr QLatin1String RIP{"RIP"};
    static constexpr QLatin1String IGRP{"IGRP"};
    static constexpr QLatin1String EIGRP{"EIGRP"};
    static constexpr QLatin1String CONNECTED{"CONNECTED"};
    static constexpr QLatin1String STATIC{"STATIC"};
    static constexpr QLatin1String OSPF{"OSPF"};
    static constexpr QLatin1String ISIS{"ISIS"};
    static constexpr QLatin1String BGP{"BGP"};

    // The whole text for the router with the filter of the last run set.
    QString text(Router& router) const;

private:
    // Routes are borrowed from the table snapshot of the run.
    struct Group {
        QString network;
        QList<const IPRoute*> routes;
    };
    struct Ungrouped {
        const IPRoute* route;
        std::optional<Address> network;
    };

    void readFilter(const QStringList& args);
    // Each appends its lines to `out`, the one text of the run.
    void createNetLines(Router& router, QString& out) const;
    void buildNetLines(Router& router, const QList<Group>& nets, QString& out) const;
    void buildNonNetLines(Router& router, const QList<Ungrouped>& nonNets, QString& out) const;
    // Appends the route's line (or lines) without the final line break; false
    // when the route shows nothing.
    bool buildNetLine(Router& router, const IPRoute& route, bool connectedSuffix, bool variablySubnetted,
                      QString& out) const;
    static void buildGatewayLine(const std::optional<Address>& gateway, bool defaultSeen, QString& out);
    static QString getOspfAreaType(Router& router, const IPRoute& route, bool borderRouter);
    static QString getIsisLevel(const Router& router, const IPRoute& route);
    bool hides(const IPRoute& route) const;
    // The entry for the address of the run (with its mask: that exact entry).
    QString entryText(Router& router) const;
    // The block of one route as "show ip route ADDRESS" prints it.
    static QString entryBlock(Router& router, const IPRoute& route);

    std::optional<QString> protocol_;
    int id_ = 0;
    std::optional<Address> address_;
    std::optional<Address> mask_;
    // Whether the router of the run is an OSPF area border router: asked once
    // per run, not once per OSPF route.
    mutable bool borderRouter_ = false;
};

}  // namespace kv
