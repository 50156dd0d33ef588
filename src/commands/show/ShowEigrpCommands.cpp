/*
 * Produces the EIGRP show texts from the router's processes and its routing table; there is no
 * separate neighbour or topology store. Each execute checks that the node is a router running
 * EIGRP, picks the processes with processesFor, filters the table with routesTaken for each
 * autonomous system, and then follows a route's port across its cable to name what lies at the far
 * end. Many of the printed figures are constants or random draws, so they must not be read as
 * measured state.
 */
#include "commands/show/ShowEigrpCommands.h"

#include "commands/CommandHelper.h"
#include "commands/show/RoutingShowText.h"
#include "commands/show/ShowText.h"
#include "network/addr/Address.h"
#include "network/addr/NumberFormatError.h"
#include "network/port/Connection.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "network/router/Router2600.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IPRoute.h"
#include "network/switch/Switch.h"
#include "util/Random.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

namespace kv {

namespace {

std::unique_ptr<OutputData> output(const QString& text)
{
    return std::make_unique<OutputData>(showtext::dropEmptyLines(text));
}

// The processes a show covers: all of them, ascending by number, or the one
// that a numeric word at `index` names (none when that one does not run). A
// lookup never creates a process.
QList<IPProtocol*> processesFor(Router& router, const QStringList& args, int index)
{
    QList<IPProtocol*> out;
    // With "show ip eigrp neighbors 100" the word at index 4 is "100". A number without a running
    // process returns an empty list, while a word that is no number falls through to all
    // processes. Passing an empty list with index 0 also selects all.
    if (index < args.size()) {
        bool ok = false;
        const int as = wordAt(args, index).toInt(&ok, 10);
        if (ok) {
            if (IPProtocol* p = routingshow::eigrpProcess(router, as))
                out << p;
            return out;
        }
    }
    for (const auto& [number, p] : router.getEigrpProtocols())
        if (p)
            out << p.get();
    // Sorted here so the output order does not depend on how the router's container orders its
    // entries.
    std::stable_sort(out.begin(), out.end(),
                     [](const IPProtocol* a, const IPProtocol* b) { return a->getAsNumber() < b->getAsNumber(); });
    return out;
}

// Selects the filter in routesTaken, as the three views accept different routes from the same
// table.
enum class Taken { Neighbors, Topology, Events };

// The routes of the table that a show lists for one autonomous system, in table order.
RouteList routesTaken(Router& router, int as, Taken which)
{
    RouteList out;
    for (const auto& route : router.getRoutingTable()) {
        if (!route)
            continue;
        // Both parts matter: a router may run several processes, and a route learned by another
        // autonomous system must not appear under this one.
        const bool ofProcess = route->isEigrp() && route->getAutonomousSystemNumber() == as;
        bool take = false;
        switch (which) {
        // Routes with metric 0 are accepted whatever their protocol, because a neighbour is found
        // through the port of a route, and that port may carry no learned route yet. Summaries of
        // the process are left out here but kept for the topology.
        case Taken::Neighbors: take = (ofProcess && !route->isSummary()) || route->getMetric() == 0; break;
        case Taken::Topology: take = ofProcess || route->getMetric() == 0; break;
        case Taken::Events: take = ofProcess; break;
        }
        if (take)
            out << route;
    }
    return out;
}

QString displayName(const QString& portName)
{
    return routingshow::portDisplayName(portName);
}

// A port or sender without an address prints as the zero address, so callers need no test of their
// own.
QString addressText(const std::optional<Address>& a)
{
    return a ? a->toString() : Address::ZERO_ADDRESS.toString();
}

QString addressText(const NodeInterface& port)
{
    return addressText(port.getIPConfig().getIPAddress());
}

// Only routers that run the process's autonomous system are its neighbours.
bool runsEigrp(const Node* device, int as)
{
    // A null device or a switch makes the cast null and therefore counts as not running the
    // process.
    const auto* r = dynamic_cast<const Router*>(device);
    return r && r->isEigrpRunning() && r->findEigrpProtocol(as);
}

// A port passive for the process sends no hellos: no neighbour forms over it.
bool passiveFor(const NodeInterface* port, int as)
{
    // The process is looked up on the port's own router, not on the router being shown. The same
    // call therefore works for either end of a cable, each judged by its own passive settings.
    const auto* r = port ? dynamic_cast<const Router*>(port->getNode()) : nullptr;
    IPProtocol* process = r ? r->findEigrpProtocol(as) : nullptr;
    return process && port->isPassive(process);
}

// The neighbour a learned route names and the port that reaches it. A router
// cabled directly is named with its own port, as the table shows it; behind a
// switch, the route's sender and this router's port.
struct Neighbour {
    QString address;
    QString interface;
};
Neighbour neighbourOf(const IPRoute& route, NodeInterface& port, NodeInterface& far)
{
    // The order decides the case: a router at the far end is named directly, and anything else is
    // taken as a device in between, for which the route's sender supplies the address.
    if (far.getNode() && far.getNode()->isRouter())
        return {addressText(far), displayName(far.getName())};
    const auto& sender = route.getSender();
    return {addressText(sender ? sender->getIPAddress() : std::nullopt), displayName(port.getName())};
}

// The far port of the port's cable; none without a cable or far end.
NodeInterface* farEnd(Router& router, NodeInterface* port)
{
    if (!port || !port->getConnection())
        return nullptr;
    return port->getConnection()->getOtherEnd(&router);
}

// Keeps the time and drops the date, so 3661001 milliseconds give "01:01:01.001" and updates from
// different days cannot be told apart by their text.
QString timeOfDay(qint64 millis)
{
    // The routing clock's zone, as the debug time stamps have it.
    return QDateTime::fromMSecsSinceEpoch(millis, QTimeZone::utc()).toString(QStringLiteral("HH:mm:ss.zzz"));
}

}  // namespace

// ---- neighbors ----

std::unique_ptr<OutputData> ShowIpEigrpNeighborsCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    QString text;
    if (router && router->isEigrpRunning()) {
        for (IPProtocol* process : processesFor(*router, args, 4)) {
            const int as = process->getAsNumber();
            text += QStringLiteral("IP-EIGRP neighbors for process ") + QString::number(as) + QLatin1Char('\n');
            // Collected per process so that duplicates can be dropped before the text is joined.
            QStringList lines;
            bool header = false;
            for (const auto& route : routesTaken(*router, as, Taken::Neighbors)) {
                // The heading is written at the first accepted route, before its port is examined.
                // A process whose routes lead to no neighbour therefore still shows the heading,
                // and one without accepted routes shows just its title.
                if (!header) {
                    text += QStringLiteral("H   Address                 Interface      Hold Uptime   SRTT   RTO  Q  Seq Type\n"
                                           "                                           (sec)         (ms)       cnt Num\n");
                    header = true;
                }
                const auto& ports = route->getInterfaces();
                if (!ports || ports->isEmpty())
                    continue;
                const QString portKey = ports->lastKey();
                NodeInterface* far = farEnd(*router, ports->value(portKey));
                // Tests this router's own port; the far port's passive setting is tested
                // separately below, because either end being passive prevents the neighbour.
                if (!far || passiveFor(ports->value(portKey), as))
                    continue;
                const QString uptime = routingshow::processAge(process);
                QList<Address> neighbours;
                auto* sw = dynamic_cast<Switch*>(far->getNode());
                // Behind a switch there may be several routers. The switch gives addresses and
                // devices as two separate lists, so an address is accepted when some device that
                // runs this autonomous system owns it on a port that is not passive.
                if (sw) {
                    const auto addresses = sw->getConnectedRouters(far);
                    const auto devices = sw->getConnectedRouters2(far);
                    for (const Address& a : addresses.value_or(QList<Address>())) {
                        for (Node* device : devices.value_or(QList<Node*>())) {
                            if (!runsEigrp(device, as))
                                continue;
                            const QList<NodeInterface*> theirs = device->getInterfaces();
                            if (std::any_of(theirs.cbegin(), theirs.cend(), [&a, as](const NodeInterface* p) {
                                    return p && p->getIPConfig().getIPAddress() == a && !passiveFor(p, as);
                                })) {
                                neighbours << a;
                                // Leaves the device loop once an owner is found, so an address is
                                // added once for this route even if a later device has it too.
                                break;
                            }
                        }
                    }
                } else if (const auto& a = far->getIPConfig().getIPAddress();
                           a && runsEigrp(far->getNode(), as) && !passiveFor(far, as)) {
                    // On a direct cable the far port is the single candidate, and it needs an
                    // address, the same autonomous system and a port that is not passive.
                    neighbours << *a;
                }
                for (const Address& a : neighbours) {
                    // Address, port and uptime vary; the hold time 12, SRTT 20, RTO 200, queue
                    // count 0 and sequence number 1 are fixed, and the H column is 0 on each line.
                    const QString line = QStringLiteral("0   ") + a.padAddress() + QString(9, QLatin1Char(' ')) + portKey
                        + QString(13, QLatin1Char(' ')) + QStringLiteral("12 ") + uptime
                        + QStringLiteral("   20   200  0  1\n");
                    // Several routes can leave through the same port and would otherwise list the
                    // same neighbour again.
                    if (!lines.contains(line))
                        lines << line;
                }
            }
            text += lines.join(QString());
        }
    }
    return output(text);
}

// ---- topology ----

std::unique_ptr<OutputData> ShowIpEigrpTopologyCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    QString text;
    if (!router || !router->isEigrpRunning())
        return output(text);

    if (args.size() == 5 && !wordAt(args, 4).toUpper().startsWith(QLatin1Char('A'))) {
        // The entry view: a word that is no address matches no route.
        std::optional<Address> wanted;
        try {
            wanted = Address(wordAt(args, 4));
        } catch (const NumberFormatError&) {
        }
        QString found;
        if (wanted) {
            // Processes are searched in ascending number and the first route whose network matches
            // wins. The mask is not compared, so of two routes to the same network with different
            // masks the earlier one in the table is shown.
            for (IPProtocol* process : processesFor(*router, {}, 0)) {
                for (const auto& route : routesTaken(*router, process->getAsNumber(), Taken::Topology)) {
                    if (route->getDestinationNetwork() == *wanted) {
                        found = route->getKey();
                        break;
                    }
                }
                if (!found.isEmpty())
                    break;
            }
        }
        const auto route = found.isEmpty() ? nullptr : router->getRoutingTable().value(found);
        // Covers a malformed address, an unknown network and a key without a table entry with the
        // same message.
        if (!route)
            return output(QStringLiteral("% Route not in topology table\n"));
        const auto& ports = route->getInterfaces();
        NodeInterface* port = ports && !ports->isEmpty() ? ports->first() : nullptr;
        const bool loopback = dynamic_cast<LoopbackInterface*>(port) != nullptr;
        // A loopback, or a route without a cabled port, has no neighbour to name.
        QString nextHop = QStringLiteral("0.0.0.0");
        QString interface = QStringLiteral("Null0");
        if (NodeInterface* far = loopback ? nullptr : farEnd(*router, port)) {
            const Neighbour n = neighbourOf(*route, *port, *far);
            nextHop = n.address;
            interface = n.interface;
        } else if (port && !loopback) {
            interface = displayName(port->getName());
        }
        text += QStringLiteral("IP-EIGRP topology entry for ") + found + QLatin1Char('\n');
        text += QStringLiteral("  State is Passive, Query origin flag is 1, 1 Successor(s), FD is 2169856\n");
        text += QStringLiteral("  Routing Descriptor Blocks:\n");
        text += QStringLiteral("  ") + nextHop + QStringLiteral(" (") + interface + QStringLiteral("), from ") + nextHop
            + QStringLiteral(", Send flag is 0x0\n");
        text += QStringLiteral("      Composite metric is (2169856/0), Route is Internal\n"
                               "      Vector metric:\n"
                               "        Minimum bandwidth is 1544 Kbit\n"
                               "        Total delay is 20000 microseconds\n"
                               "        Reliability is 255/255\n"
                               "        Load is 1/255\n"
                               "        Minimum MTU is 1500\n"
                               "        Hop count is 0\n");
        return output(text);
    }

    std::optional<Address> routerId;
    // The first port that reports a direct connection supplies the ID and ends the search, even if
    // it has no address; the zero address is then printed.
    for (NodeInterface* port : router->getInterfaces()) {
        if (port->isDirectConnect()) {
            routerId = port->getIPConfig().getIPAddress();
            break;
        }
    }
    const QString id = addressText(routerId);
    for (IPProtocol* process : processesFor(*router, {}, 0)) {
        const int as = process->getAsNumber();
        const RouteList routes = routesTaken(*router, as, Taken::Topology);
        text += QStringLiteral("IP-EIGRP Topology Table for AS(") + QString::number(as) + QStringLiteral(")/ID(") + id
            + QStringLiteral(")\n");
        // The legend appears when routes were accepted, so an idle process shows its title line
        // alone.
        if (!routes.isEmpty())
            text += QStringLiteral("\nCodes: P - Passive, A - Active, U - Update, Q - Query, R - Reply,\n"
                                   "       r - reply Status, s - sia Status\n\n");
        for (const auto& route : routes) {
            const auto& ports = route->getInterfaces();
            if (!ports || ports->isEmpty())
                continue;
            // Written before the port is examined, so a route over a loopback or an uncabled port
            // still gets its "P" line and merely lacks the "via" line.
            text += QStringLiteral("P ") + route->getDestinationNetwork().toString() + QLatin1Char('/')
                + QString::number(route->getDestinationSubnet().getShorthand())
                + QStringLiteral(", 1 successors, FD is 2172416\n");
            NodeInterface* port = ports->first();
            if (dynamic_cast<LoopbackInterface*>(port))
                continue;
            NodeInterface* far = farEnd(*router, port);
            if (!far)
                continue;
            // A learned route names its neighbour. Routes accepted for their metric of 0 without
            // being EIGRP are shown as connected, with this router's own port.
            if (route->isEigrp()) {
                const Neighbour n = neighbourOf(*route, *port, *far);
                text += QStringLiteral("         via ") + n.address + QStringLiteral(" (2172416/28160), ") + n.interface
                    + QLatin1Char('\n');
            } else {
                text += QStringLiteral("         via Connected, ") + displayName(port->getName()) + QLatin1Char('\n');
            }
        }
    }
    return output(text);
}

// ---- traffic ----

std::unique_ptr<OutputData> ShowIpEigrpTrafficCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    QString text;
    if (router && router->isEigrpRunning()) {
        const auto pattern = getContentsOfFile(QStringLiteral("showIpEigrpTraffic.txt"));
        RandomSource& random = RandomSource::getInstance();
        for (IPProtocol* process : processesFor(*router, args, 4)) {
            // The counters are drawn anew on each call and are not kept, so repeating the command
            // gives other figures. With 300 hellos sent, third is 100 and the received count is
            // 100 plus a draw bounded by 100; with 2 sent, it is 0.
            const int hellosSent = random.nextInt(2000);
            const int third = hellosSent / 3;
            // Under three hellos there is nothing to draw the received part from.
            const int hellosReceived = third + (third > 0 ? random.nextInt(third) : 0);
            const int updatesSent = random.nextInt(12);
            const int updatesReceived = random.nextInt(9);
            const int acksSent = random.nextInt(12);
            const int acksReceived = random.nextInt(9);
            // The values must stay in the order of the pattern's placeholders: process number
            // first, then sent before received for hellos, updates and acknowledgements.
            text += showtext::fill(pattern, {QString::number(process->getAsNumber()), QString::number(hellosSent),
                                             QString::number(hellosReceived), QString::number(updatesSent),
                                             QString::number(updatesReceived), QString::number(acksSent),
                                             QString::number(acksReceived)});
        }
    }
    return output(text);
}

// ---- events ----

std::unique_ptr<OutputData> ShowIpEigrpEventsCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    QString text;
    if (!router || !router->isEigrpRunning())
        return output(text);
    bool first = true;
    for (IPProtocol* process : processesFor(*router, args, 4)) {
        if (!first)
            text += QLatin1Char('\n');
        first = false;
        const int as = process->getAsNumber();
        text += QStringLiteral("Event information for AS ") + QString::number(as) + QStringLiteral(":\n");
        // A route without an update time or a sender has no events to tell.
        RouteList routes;
        // This filter is a precondition for the code below, where the sort reads the update time
        // and the event lines read the sender's address without testing them again.
        for (const auto& route : routesTaken(*router, as, Taken::Events))
            if (route->getLastProtocolUpdate() && route->getSender() && route->getSender()->getIPAddress())
                routes << route;
        // Oldest update first; the stable sort keeps table order among routes updated in the same
        // millisecond.
        std::stable_sort(routes.begin(), routes.end(), [](const auto& a, const auto& b) {
            return *a->getLastProtocolUpdate() < *b->getLastProtocolUpdate();
        });
        if (routes.isEmpty()) {
            text += QStringLiteral("  Event log is empty.\n");
            continue;
        }
        // Numbering restarts for each process. The lambda captures the counter by reference and
        // raises it with each line it writes.
        int number = 1;
        auto event = [&](const QString& line) {
            text += showtext::pad(QString::number(number++), 5) + line + QLatin1Char('\n');
        };
        // The sort has put the earliest update first, so this opening event never carries a later
        // time than the ones that follow.
        event(timeOfDay(*routes.first()->getLastProtocolUpdate()) + QStringLiteral(" Change queue emptied, entries: 1"));
        // Each route adds ten events that share its update time, so two routes give 21 numbered
        // lines including the opening one. Network, sender and time come from the route; the
        // metrics are fixed text.
        for (const auto& route : routes) {
            const QString at = timeOfDay(*route->getLastProtocolUpdate()) + QLatin1Char(' ');
            const QString n = route->getDestinationNetwork().toString() + QLatin1Char('/')
                + QString::number(route->getDestinationSubnet().getShorthand());
            const QString h = route->getSender()->getIPAddress()->toString();
            event(at + QStringLiteral("Metric set: ") + n + QStringLiteral(" 2707456"));
            event(at + QStringLiteral("Update reason, delay: new if 4294967295"));
            event(at + QStringLiteral("Update sent, RD: ") + n + QStringLiteral(" 4294967295"));
            event(at + QStringLiteral("Update reason, delay: metric chg 4294967295"));
            event(at + QStringLiteral("Update sent, RD: ") + n + QStringLiteral(" 4294967295"));
            event(at + QStringLiteral("Route install: ") + n + QLatin1Char(' ') + h);
            event(at + QStringLiteral("Find FS: ") + n + QStringLiteral(" 4294967295"));
            event(at + QStringLiteral("Rcv update met/succmet: 2707456 2195456"));
            event(at + QStringLiteral("Rcv update dest/nh: ") + n + QLatin1Char(' ') + h);
            event(at + QStringLiteral("Metric set: ") + n + QStringLiteral(" 4294967295"));
        }
    }
    return output(text);
}

}  // namespace kv
