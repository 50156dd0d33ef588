#include "commands/show/ShowIpRouteCommand.h"

#include "commands/CommandHelper.h"
#include "commands/show/RoutingShowText.h"
#include "commands/show/ShowText.h"
#include "network/addr/IPConfig.h"
#include "network/device/Node.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/IPRoute.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/RoutingClock.h"
#include "util/Resources.h"

#include <QHash>

#include <set>
#include <stdexcept>

namespace kv {

namespace {

using routingshow::age;
using routingshow::firstPort;
using routingshow::firstPortDisplayName;
using routingshow::senderText;

QString text(const char* key)
{
    return Resources::getInstance().get(QLatin1String(key));
}

bool isZeroRoute(const IPRoute& route)
{
    return route.getDestinationNetwork() == Address::ZERO_ADDRESS && route.getDestinationSubnet() == Address::ZERO_ADDRESS;
}

// The mask that places a route in a classful group: an EIGRP or static route's
// own mask, else the mask of its first port (the route's own when that has none).
Address groupingMask(const IPRoute& route)
{
    if (route.isEigrp() || route.isStatic())
        return route.getDestinationSubnet();
    if (const NodeInterface* port = firstPort(route)) {
        if (const auto& mask = port->getIPConfig().getSubnetMask())
            return *mask;
    }
    return route.getDestinationSubnet();
}

// The classful network of the destination; empty for one of no class, which
// then never joins a group.
QString classfulText(const IPRoute& route)
{
    const auto network = route.getDestinationNetwork().getClassfulAddress();
    return network ? network->toString() : QString(QLatin1String(""));
}

// The line's head, " [AD/metric] via " and the pieces that follow, those that
// are missing left out.
QString via(QString out, const IPRoute& route, const QString& metric, std::initializer_list<QString> pieces)
{
    out.reserve(out.size() + 64);
    out += QStringLiteral(" [");
    out += QString::number(route.getAdministrativeDistance());
    out += QLatin1Char('/');
    out += metric;
    out += QStringLiteral("] via ");
    bool first = true;
    for (const QString& piece : pieces) {
        if (piece.isEmpty())
            continue;
        if (!first)
            out += QStringLiteral(", ");
        out += piece;
        first = false;
    }
    return out;
}

QString ageOf(const IPProtocol* process)
{
    return process ? routingshow::processAge(process) : QString(QLatin1String(""));
}

}  // namespace

std::unique_ptr<OutputData> ShowIPRouteCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    readFilter(args);
    auto* router = dynamic_cast<Router*>(node);
    const QString output = router ? text(*router) : QString(QLatin1String(""));
    // Nothing to show prints no line at all (the console prints a result's whole text).
    return std::make_unique<OutputData>(output);
}

void ShowIPRouteCommand::readFilter(const QStringList& args)
{
    protocol_.reset();
    id_ = 0;
    if (args.size() < 4)
        return;
    const QString word = wordAt(args, 3).toLower();
    if (word.startsWith(QLatin1Char('r'))) {
        protocol_ = QString(RIP);
    } else if (word.startsWith(QLatin1String("ig"))) {
        protocol_ = QString(IGRP);
    } else if (word.startsWith(QLatin1Char('e'))) {
        protocol_ = QString(EIGRP);
        if (args.size() >= 5) {
            // A word that is no number names no system: every EIGRP route shows.
            try {
                id_ = getInt(args, 4);
            } catch (const std::invalid_argument&) {
                id_ = 0;
            }
        }
    } else if (word.startsWith(QLatin1Char('c'))) {
        protocol_ = QString(CONNECTED);
    }
}

QString ShowIPRouteCommand::text(Router& router) const
{
    borderRouter_ = router.isOspfBorderRouter();
    QString legend;
    if (!protocol_) {
        for (const char* key : {"shoiprouteout1", "shoiprouteout2", "shoiprouteout3", "shoiprouteout4",
                                "shoiprouteout5", "shoiprouteout6"})
            legend += kv::text(key);
    }
    return legend + createNetLines(router);
}

QString ShowIPRouteCommand::createNetLines(Router& router) const
{
    // A snapshot: the lines are built from the table as it stands now.
    const Router::RoutingTable table = router.getRoutingTable();
    if (table.isEmpty())
        router.setErrorMsg(QStringLiteral("nodirectconnect"));

    QList<Group> nets;
    QList<Ungrouped> nonNets;
    // Position of each group in nets, so a large table groups in one pass.
    QHash<QString, qsizetype> groupIndex;
    const auto groupOf = [&](const QString& network) -> Group* {
        const auto it = groupIndex.constFind(network);
        return it == groupIndex.constEnd() ? nullptr : &nets[*it];
    };

    bool defaultSeen = false;
    std::optional<Address> gateway;
    for (const auto& route : table) {
        if (!route)
            continue;
        if (!defaultSeen) {
            defaultSeen = route->isDefault();
            gateway = route->getNextHop();
        }
        const QString network = classfulText(*route);
        const bool subnetted = route->getDestinationNetwork().isSubnetted(groupingMask(*route));
        Group* group = network.isEmpty() ? nullptr : groupOf(network);
        if (!group && subnetted && !network.isEmpty()) {
            groupIndex.insert(network, nets.size());
            nets.append(Group{network, {}});
            group = &nets.last();
        }
        if (group)
            group->routes.append(route);
        else
            nonNets.append(Ungrouped{route, network});
    }
    // Routes met before their group existed join it at its end.
    QList<Ungrouped> ungrouped;
    for (const Ungrouped& entry : nonNets) {
        if (Group* group = entry.network.isEmpty() ? nullptr : groupOf(entry.network))
            group->routes.append(entry.route);
        else
            ungrouped.append(entry);
    }

    const QString gatewayText = protocol_ ? QString(QLatin1String("")) : buildGatewayLine(gateway, defaultSeen);
    return gatewayText + buildNetLines(router, nets) + buildNonNetLines(router, ungrouped);
}

QString ShowIPRouteCommand::buildGatewayLine(const std::optional<Address>& gateway, bool defaultSeen)
{
    if (defaultSeen && gateway)
        return Resources::getInstance().getFormattedString(QStringLiteral("shoiprouteout8"), QVariant(gateway->toString()));
    return kv::text("shoiprouteout7");
}

QString ShowIPRouteCommand::buildNetLines(Router& router, const QList<Group>& nets) const
{
    QString out = nets.isEmpty() ? QString(QLatin1String("")) : QStringLiteral("\n");
    qsizetype routes = 0;
    for (const Group& group : nets)
        routes += group.routes.size();
    out.reserve(routes * 80);
    for (const Group& group : nets) {
        std::set<Address> masks;
        for (const auto& route : group.routes)
            masks.insert(route->getDestinationSubnet());
        const QString subnets = QString::number(group.routes.size());
        const bool variably = masks.size() > 1;
        if (variably) {
            int shortest = 32;
            for (const Address& mask : masks)
                shortest = std::min(shortest, mask.getShorthand());
            out += QStringLiteral("    ") + group.network + QLatin1Char('/') + QString::number(shortest)
                + QStringLiteral(" is variably subnetted, ") + subnets + QStringLiteral(" subnets, ")
                + QString::number(masks.size()) + QStringLiteral(" masks\n");
        } else if (!masks.empty()) {
            const QString network = group.network + QLatin1Char('/') + QString::number(masks.begin()->getShorthand());
            if (network != QLatin1String("0.0.0.0/0"))
                out += QStringLiteral("    ") + network + QStringLiteral(" is subnetted, ") + subnets
                    + QStringLiteral(" subnets\n");
        }
        for (const auto& route : group.routes) {
            const QString line = buildNetLine(router, *route, QString(QLatin1String("")), variably);
            if (!line.isEmpty()) {
                out += line;
                out += QLatin1Char('\n');
            }
        }
    }
    return out;
}

QString ShowIPRouteCommand::buildNonNetLines(Router& router, const QList<Ungrouped>& nonNets) const
{
    QString out;
    for (const Ungrouped& entry : nonNets) {
        const IPRoute& route = *entry.route;
        const QString suffix = route.isConnected()
            ? QLatin1Char('/') + QString::number(groupingMask(route).getShorthand())
            : QString(QLatin1String(""));
        const QString line = buildNetLine(router, route, suffix, false);
        if (!line.isEmpty())
            out += line + QLatin1Char('\n');
    }
    return out;
}

bool ShowIPRouteCommand::hides(const IPRoute& route) const
{
    if (!protocol_)
        return false;
    if (*protocol_ == RIP)
        return !route.isRIP() && !route.isRIP2();
    if (*protocol_ == IGRP)
        return !route.isIgrp();
    if (*protocol_ == EIGRP)
        return !route.isEigrp() || (id_ != 0 && route.getAutonomousSystemNumber() != id_);
    if (*protocol_ == CONNECTED)
        return route.getAdministrativeDistance() != IPRoute::DIRECT_AD;
    return false;
}

QString ShowIPRouteCommand::buildNetLine(Router& router, const IPRoute& route, const QString& suffix,
                                         bool variablySubnetted) const
{
    if (hides(route))
        return QString(QLatin1String(""));
    const QString d = route.getDestinationNetwork().toString();
    const QString p = variablySubnetted
        ? QLatin1Char('/') + QString::number(route.getDestinationSubnet().getShorthand())
        : QString(QLatin1String(""));
    const auto metric = [&route] { return QString::number(route.getMetric()); };
    const QString port = firstPortDisplayName(route);

    if (route.isRIP() || route.isRIP2()) {
        const QString head = isZeroRoute(route) ? QStringLiteral("R*  0.0.0.0/0") : QStringLiteral("R     ") + d + p;
        return via(head, route, metric(), {senderText(route), ageOf(routingshow::ripProcess(router)), port});
    }
    if (route.isEigrp()) {
        const QString ageText = ageOf(routingshow::eigrpProcess(router, route.getAutonomousSystemNumber()));
        if (route.isSummary()) {
            QStringList pieces{ageText, QStringLiteral("Null0")};
            pieces.removeAll(QString(QLatin1String("")));
            return QStringLiteral("D     ") + d + p + QStringLiteral(" is a summary, ") + pieces.join(QStringLiteral(", "));
        }
        return via(QStringLiteral("D     ") + d + p, route, QStringLiteral("2172416"),
                   {senderText(route), ageText, port});
    }
    if (route.isIgrp()) {
        const QString code = route.isCandidateDefault() ? QStringLiteral("I*    ") : QStringLiteral("I     ");
        const QString ageText = ageOf(routingshow::igrpProcess(router, route.getAutonomousSystemNumber()));
        return via(code + d + p, route, QStringLiteral("160250"), {senderText(route), ageText, port});
    }
    if (route.isOspf()) {
        const auto last = route.getLastProtocolUpdate();
        const QString ageText = last ? age(RoutingClock::nowMillis() - *last) : QString(QLatin1String(""));
        return via(getOspfAreaType(router, route, borderRouter_) + d + p, route, QStringLiteral("74"),
                   {senderText(route), ageText, port});
    }
    if (route.isIsis()) {
        const QString destination = isZeroRoute(route) ? QStringLiteral("0.0.0.0/0") : d + p;
        return via(getIsisLevel(router, route) + destination, route, QStringLiteral("20"), {senderText(route), port});
    }
    if (route.isBgp()) {
        // The destination stands right-aligned in 16 columns; a longer one stays whole.
        const NodeInterface* exit = firstPort(route);
        const std::optional<Address> own = exit ? exit->getIPConfig().getIPAddress() : std::optional<Address>();
        return via(QStringLiteral("B") + showtext::padLeft(d, 16), route, QStringLiteral("0"),
                                                                    {own ? own->toString() : QString()});
    }
    if (route.isDefault()) {
        const NodeInterface* exit = firstPort(route);
        if (!route.getNextHop() && dynamic_cast<const LoopbackInterface*>(exit))
            return QStringLiteral("S*  ") + d + p + QStringLiteral("/0 is directly connected, ") + port;
        const auto& hop = route.getNextHop();
        return via(QStringLiteral("S*  ") + d + p, route, metric(), {hop ? hop->toString() : QString()});
    }
    if (route.isStatic())
        return via(QStringLiteral("S     ") + d + p, route, metric(), {route.getNextHop()->toString()});

    // Connected: one line per outgoing port.
    const auto& ports = route.getInterfaces();
    if (!ports)
        return QString(QLatin1String(""));
    const QString tail = variablySubnetted ? p : suffix;
    QStringList lines;
    for (auto it = ports->cbegin(); it != ports->cend(); ++it)
        lines << QStringLiteral("C     ") + d + tail + QStringLiteral(" is directly connected, ")
                + routingshow::portDisplayName(it.key());
    return lines.join(QLatin1Char('\n'));
}

QString ShowIPRouteCommand::getOspfAreaType(Router& router, const IPRoute& route, bool borderRouter)
{
    const Address& destination = route.getDestinationNetwork();
    int type = -1;
    bool foundInBackbone = false;
    LsaDatabase* database = router.getOspfLsaDb();
    if (database && borderRouter) {
        const LsaDatabase::AreaRecord backbone = database->getArea(0);
        const auto summaries = backbone.constFind(LsaDatabase::SLA);
        foundInBackbone = summaries != backbone.constEnd() && summaries->contains(destination);
    }
    if (!foundInBackbone && database)
        type = database->getType(destination);
    const bool interArea = type == LsaDatabase::SLA;
    if (isZeroRoute(route))
        return interArea ? QStringLiteral("O IA*  ") : QStringLiteral("O*    ");
    return interArea ? QStringLiteral("O IA   ") : QStringLiteral("O     ");
}

QString ShowIPRouteCommand::getIsisLevel(const Router& router, const IPRoute& route)
{
    const auto* isis = dynamic_cast<const IsisProtocol*>(routingshow::isisProcess(router));
    const int level = isis ? isis->getLevel() : 0;
    const bool zero = isZeroRoute(route);
    QString levelText;
    if (level == 1)
        levelText = zero ? QStringLiteral("L1*") : QStringLiteral("L1");
    else if (level == 2)
        levelText = zero ? QStringLiteral("L2*") : QStringLiteral("L2");
    else
        levelText = QStringLiteral("* ");
    return QStringLiteral("i ") + levelText + (zero ? QStringLiteral(" ") : QStringLiteral("  "));
}

}  // namespace kv
