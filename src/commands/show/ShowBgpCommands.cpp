/*
 * Builds the text of three BGP reports for the router it is given: the route table, the neighbour
 * summary and the neighbour details. Control goes from an execute method through bgpOf, which
 * finds the router's BGP process, to a text builder that runs only when there is something to
 * list. The two neighbour reports share one path, sessionsReport, which fetches the session map
 * and hands it to the chosen layout. In those two, the state, counters and versions shown per
 * neighbour are read from the peer's process, and much of the remaining text is constant.
 */
#include "commands/show/ShowBgpCommands.h"

#include "commands/show/ShowText.h"
#include "network/addr/IPConfig.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/IPRoute.h"

namespace kv {

namespace {

// A null node, a device that is no router and a router without a BGP process all come out as
// nullptr, because dynamic_cast passes null through. Callers need this one test before they use
// the result.
BgpProtocol* bgpOf(Node* node)
{
    auto* router = dynamic_cast<Router*>(node);
    return router ? dynamic_cast<BgpProtocol*>(router->getBgpProtocol()) : nullptr;
}

// The router may be null, since neighborsText passes on whatever the peer reports as its router.
// That case and a router without an ID both print as 0.0.0.0.
QString routerIdText(const Router* router)
{
    const auto id = router ? router->getRouterId() : std::nullopt;
    return id ? id->toString() : QStringLiteral("0.0.0.0");
}

// The next hop of a learned route: the far end of its port's cable, else (the
// cable is gone) the neighbour it was learned from, so the route keeps its line.
QString learnedNextHop(const BgpProtocol& bgp, const IPRoute& route)
{
    // The interface list must exist and hold at least one entry, as first() may not be called on
    // an empty list. bgpTableText ensures this by calling here only for routes it has not classed
    // as local.
    const NodeInterface* port = route.getInterfaces()->first();
    const NodeInterface* far = port ? port->getOtherEnd() : nullptr;
    // A cable whose far end has no address yet is treated like a missing cable, and the search
    // goes on with the recorded sources.
    if (far && far->getIPConfig().getIPAddress())
        return far->getIPConfig().getIPAddress()->toString();
    if (const auto from = bgp.getLearnedFrom(route.getKey()))
        return from->toString();
    // The next hop stored in the route is the third choice, and the zero address ends the chain,
    // so the caller gets an address to print in every case.
    if (route.getNextHop())
        return route.getNextHop()->toString();
    return Address::ZERO_ADDRESS.toString();
}

// Sorts each route into one of three kinds, tested in this order: local, internal, external. The
// kind fixes the status mark, preference, weight and path, while the network and next hop columns
// are filled in the same way for all three.
QString bgpTableText(Router& router, BgpProtocol& bgp)
{
    QString out = QStringLiteral("BGP table version is ") + QString::number(bgp.getTableVersion())
        + QStringLiteral(", local router ID is ") + routerIdText(&router) + QLatin1Char('\n');
    out += QStringLiteral("Status codes: s suppressed, d damped, h history, * valid, > best, i - internal\n");
    out += QStringLiteral("Origin codes: i - IGP, e - EGP, ? - incomplete\n \n");
    out += QStringLiteral("   Network          Next Hop            Metric LocPrf Weight Path\n");
    // Held as text because the AS numbers in a route's path are string keys and are compared with
    // it below.
    const QString ownAs = QString::number(bgp.getAsNumber());
    const QString blank = QStringLiteral("   ");
    // A copy: the lookups below run the packet path, which may touch the table.
    const BgpProtocol::RouteTable table = bgp.getRoutingTable();
    for (const auto& route : table) {
        if (!route)
            continue;
        const bool local = !route->getInterfaces() || route->getInterfaces()->isEmpty();
        const QString nextHop = local ? Address::ZERO_ADDRESS.toString() : learnedNextHop(bgp, *route);
        // One simulated TCP request per line, the local ones included.
        const BgpProtocol* remote = bgp.getRemoteBgpProtocol(nextHop, &router, bgp.getAsNumber());
        // The lookup is given this router's own AS number. A process that comes back and is
        // attached to a router makes the route internal; anything else makes a learned route
        // external.
        const bool internal = remote && remote->getRouter();
        // The gap is the single character under the last letter of Metric: 3 for the status, 17
        // for the network and 25 for the next hop put it at offset 45. The two fields of 7 then
        // end under LocPrf and Weight, and after one blank the path starts at offset 61, under
        // Path. A change to one width must be matched in the heading.
        QString status, gap, locPrf, weight, path;
        if (local) {
            status = QStringLiteral("*> ");
            gap = QStringLiteral("0");
            locPrf = blank;
            weight = QStringLiteral("32768");
            path = QStringLiteral("i");
        } else if (internal) {
            status = QStringLiteral("*>i");
            gap = QStringLiteral("0");
            locPrf = QStringLiteral("100");
            weight = QStringLiteral("0");
            path = QStringLiteral("i");
        } else {
            status = QStringLiteral("*> ");
            gap = QStringLiteral(" ");
            locPrf = blank;
            weight = QStringLiteral("0");
            // The router's own AS is left out of the path, and the blank after each number
            // separates it from the closing i. With own AS 100 and the keys 100 and 200 the column
            // reads "200 i".
            for (const QString& as : route->getAutonomousSystemsTraversed().keys())
                if (as != ownAs)
                    path += as + QLatin1Char(' ');
            path += QLatin1Char('i');
        }
        out += status + showtext::pad(route->getKey(), 17) + showtext::pad(nextHop, 25) + gap
            + showtext::padLeft(locPrf, 7) + showtext::padLeft(weight, 7) + QLatin1Char(' ') + path + QLatin1Char('\n');
    }
    return out;
}

// Fills the State/PfxRcd column, which holds either a word or a number. A state outside the three
// named ones, Established among them, prints how many routes bgp has learned from the address in
// key, so a peer that supplied three routes shows 3.
QString summaryState(BgpProtocol& bgp, const QString& key, const BgpProtocol& peer)
{
    switch (peer.getState()) {
    case BgpProtocol::IDLE:
        return QStringLiteral("Idle");
    case BgpProtocol::ACTIVE:
        return QStringLiteral("Active");
    case BgpProtocol::OPEN_SENT:
        return QStringLiteral("Open Sent");
    default:
        return QString::number(bgp.getRoutesLearned(Address(key)));
    }
}

QString summaryText(BgpProtocol& bgp, const QMap<QString, BgpProtocol*>& sessions)
{
    // This needs a pass of its own before the rows are written, because the memory lines stand
    // above the table and appear only if at least one peer is established.
    bool anyConnected = false;
    for (const BgpProtocol* peer : sessions)
        anyConnected = anyConnected || (peer && peer->getState() == BgpProtocol::ESTABLISHED);
    QString out = QStringLiteral("BGP table version is 1, main routing table version 1");
    if (anyConnected)
        out += QStringLiteral("\n1 network entries and 1 paths using 121 bytes of memory\n")
            + QStringLiteral("1 BGP path attribute entries using 92 bytes of memory\n")
            + QStringLiteral("BGP activity 1/0 prefixes, 1/0 paths\n") + QStringLiteral("0 prefixes revised.");
    // Ends the line left open above, whether that is the version line or "0 prefixes revised.",
    // and adds the line of one blank. Neither of those strings may therefore end in a newline.
    out += QStringLiteral("\n \n");
    out += QStringLiteral("Neighbor        V    AS MsgRcvd MsgSent   TblVer  InQ OutQ Up/Down  State/PfxRcd\n");
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
        // A statement can map to no process. It gets no row here, so a map holding nothing but
        // such entries prints the headings alone.
        const BgpProtocol* peer = it.value();
        if (!peer)
            continue;
        // The fields line up with the headings: AS ends 6 characters after the version, and each
        // message counter 8 after the field before it. The table version follows a fixed run of
        // blanks instead of being padded, so a number of two or more digits pushes the rest of its
        // row to the right.
        out += showtext::pad(it.key(), 16) + QString::number(peer->getVersion())
            + showtext::padLeft(QString::number(peer->getAsNumber()), 6)
            + showtext::padLeft(QString::number(peer->getMessagesReceived()), 8)
            + showtext::padLeft(QString::number(peer->getMessagesSent()), 8) + QStringLiteral("        ")
            + QString::number(peer->getTableVersion()) + QStringLiteral("    0    0 ")
            + showtext::pad(peer->getUpDown(), 9) + summaryState(bgp, it.key(), *peer) + QLatin1Char('\n');
    }
    return out;
}

// Unlike summaryState, this has a word for Established, as the detail report has no column in
// which a route count could replace it.
QString stateText(int state)
{
    switch (state) {
    case BgpProtocol::IDLE:
        return QStringLiteral("Idle");
    case BgpProtocol::ESTABLISHED:
        return QStringLiteral("Established");
    case BgpProtocol::ACTIVE:
        return QStringLiteral("Active");
    case BgpProtocol::OPEN_SENT:
        return QStringLiteral("Open Sent");
    default:
        return QString(QLatin1String(""));
    }
}

// The address by which the peer names this router; one blank when it names it by none.
QString localAddress(const BgpProtocol& bgp, const BgpProtocol& peer)
{
    // The match is by object identity: the peer's statement must resolve to this very process, so
    // bgp has to be the original object and never a copy. The first matching key wins if several
    // statements lead here.
    for (const QString& key : peer.getNeighborStatements().keys())
        if (peer.getNeighbor(Address(key)) == &bgp)
            return key;
    return QStringLiteral(" ");
}

// Collects each neighbour's block as a list of lines and writes it out at the end of the loop
// round. Whether the peer is established decides the index line, the last-read line, the uptime
// and which closing section follows.
QString neighborsText(const BgpProtocol& bgp, const QMap<QString, BgpProtocol*>& sessions)
{
    QString out;
    for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
        const BgpProtocol* peer = it.value();
        if (!peer)
            continue;
        const bool up = peer->getState() == BgpProtocol::ESTABLISHED;
        QStringList lines;
        // Equal AS numbers on both sides make the link internal: 65001 facing 65001 is internal,
        // 65001 facing 65002 external.
        lines << QStringLiteral("BGP neighbor is ") + it.key() + QStringLiteral(",  remote AS ")
                + QString::number(peer->getAsNumber())
                + (peer->getAsNumber() == bgp.getAsNumber() ? QStringLiteral(", internal link")
                                                            : QStringLiteral(", external link"));
        lines << (up ? QStringLiteral(" Index 3, Offset 0, Mask 0x8") : QStringLiteral(" Index 1, Offset 0, Mask 0x8"));
        lines << QStringLiteral("  BGP version ") + QString::number(peer->getVersion())
                + QStringLiteral(", remote router ID ") + routerIdText(peer->getRouter());
        QString state = QStringLiteral("  BGP state = ") + stateText(peer->getState()) + QStringLiteral(" table version = ")
            + QString::number(peer->getTableVersion());
        if (up)
            state += QStringLiteral(", up for ") + peer->getUpDown();
        lines << state;
        lines << (up ? QStringLiteral("  Last read 00:01:07, hold time is 180, keepalive interval is 60 seconds")
                     : QStringLiteral("  Last read 00:00:05, hold time is 180, keepalive interval is 60 seconds"));
        lines << QStringLiteral("  Minimum time between advertisement runs is 5 seconds");
        lines << QStringLiteral("  Received ") + QString::number(peer->getMessagesReceived())
                + QStringLiteral(" messages, 0 notifications, 0 in queue");
        lines << QStringLiteral("  Sent ") + QString::number(peer->getMessagesSent())
                + QStringLiteral(" messages, 0 notifications, 0 in queue");
        lines << QStringLiteral("  Prefix advertised 0, suppressed 0, withdrawn 0")
              << QStringLiteral("  Connections established 1; dropped 1")
              << QStringLiteral("  Last reset 00:04:13, due to Peer closed the session")
              << QStringLiteral("  0 accepted prefixes consume 0 bytes") << QStringLiteral("  0 history paths consume 0 bytes");
        if (!up) {
            lines << QStringLiteral("  No active TCP connection") << QString(QLatin1String(""));
        } else {
            // Only the two host addresses in this section are looked up. The ports, timers,
            // sequence numbers and byte counts are constant text and read the same for every
            // established peer.
            lines << QStringLiteral("Connection state is ESTAB, I/O status: 1, unread input bytes: 0")
                  << QStringLiteral("Local host: ") + localAddress(bgp, *peer) + QStringLiteral(", Local port: 179")
                  << QStringLiteral("Foreign host: ") + it.key() + QStringLiteral(", Foreign port: 11003")
                  << QStringLiteral(" ")
                  << QStringLiteral("Enqueued packets for retransmit: 0, input: 0  mis-ordered: 0 (0 bytes)")
                  << QStringLiteral(" ") << QStringLiteral("Event Timers (current time is 0x57AAFB078):")
                  << QStringLiteral("Timer          Starts    Wakeups            Next")
                  << QStringLiteral("Retrans             4          0             0x0")
                  << QStringLiteral("TimeWait            0          0             0x0")
                  << QStringLiteral("AckHold             3          2             0x0")
                  << QStringLiteral("SendWnd             0          0             0x0")
                  << QStringLiteral("KeepAlive           0          0             0x0")
                  << QStringLiteral("GiveUp              0          0             0x0")
                  << QStringLiteral("PmtuAger            0          0             0x0")
                  << QStringLiteral("DeadWait            0          0             0x0") << QStringLiteral(" ")
                  << QStringLiteral("iss: 1863363316  snduna: 1863363384  sndnxt: 1863363384     sndwnd:  16317")
                  << QStringLiteral("irs: 1742498783  rcvnxt: 1742498851  rcvwnd:      16317  delrcvwnd:     67")
                  << QStringLiteral(" ") << QStringLiteral("SRTT: 710 ms, RTTO: 4442 ms, RTV: 1511 ms, KRTT: 0 ms")
                  << QStringLiteral("minRTT: 16 ms, maxRTT: 300 ms, ACK hold: 200 ms")
                  << QStringLiteral("Flags: passive open, nagle, gen tcbs") << QStringLiteral(" ")
                  << QStringLiteral("Datagrams (max data segment is 1460 bytes):")
                  << QStringLiteral("Rcvd: 7 (out of order: 0), with data: 3, total data bytes: 67")
                  << QStringLiteral("Sent: 6 (retransmit: 0), with data: 3, total data bytes: 67");
        }
        // The newline is added here, so the entries carry none, and an entry of one blank becomes
        // a separating line.
        for (const QString& line : lines)
            out += line + QLatin1Char('\n');
    }
    return out;
}

// The session reports share their refusals and differ only in the layout.
template <typename Layout>
std::unique_ptr<OutputData> sessionsReport(Node* node, Layout layout)
{
    // The layout is called only with an existing process and a session map that is not empty, so
    // the layouts test neither. They still have to skip null peers inside the map.
    BgpProtocol* bgp = bgpOf(node);
    if (!bgp)
        return std::make_unique<OutputData>(QStringLiteral("% BGP not active\n \n"));
    const QMap<QString, BgpProtocol*> sessions = bgp->getPeeringSessions();
    if (sessions.isEmpty())
        return std::make_unique<OutputData>(QStringLiteral(" \n"));
    // The layout is a template parameter because the two functions differ in type: summaryText
    // takes a modifiable process, neighborsText a const one.
    return std::make_unique<OutputData>(layout(*bgp, sessions));
}

}  // namespace

std::unique_ptr<OutputData> ShowIpBgpCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    // The refusal here ends after one newline, while the one in sessionsReport adds a line with a
    // blank, which is why this command does not share that helper.
    BgpProtocol* bgp = bgpOf(node);
    if (!bgp)
        return std::make_unique<OutputData>(QStringLiteral("% BGP not active\n"));
    if (bgp->getRoutingTable().isEmpty())
        return std::make_unique<OutputData>(QStringLiteral(" \n"));
    // The static_cast is valid because bgpOf returns a process only after its own dynamic_cast to
    // Router has succeeded on this node.
    return std::make_unique<OutputData>(bgpTableText(*static_cast<Router*>(node), *bgp));
}

std::unique_ptr<OutputData> ShowIpBgpSummaryCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    return sessionsReport(node, summaryText);
}

std::unique_ptr<OutputData> ShowIpBgpNeighborCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    return sessionsReport(node, neighborsText);
}

}  // namespace kv
