/*
 * Builds the text of the OSPF shows: process summary, interfaces, neighbours, link-state database,
 * border routers and virtual links. Each execute casts its node to Router, gathers text from the
 * helpers above it and returns through output(); a node that is no router gets empty or blank
 * text. The interface and neighbour views start from coveringStatement, which ties a port to a
 * process and its area, and reach the other side of a cable through farEnd. The state is read from
 * the router at the time of the call, while many timers, checksums and counters are fixed text.
 * The LSA database belongs to the router, not to a process, and may be null, so it is tested
 * before use.
 */
#include "commands/show/ShowOspfCommands.h"

#include "commands/CommandHelper.h"
#include "commands/show/RoutingShowText.h"
#include "commands/show/ShowText.h"
#include "modes/ModeContext.h"
#include "network/Network.h"
#include "network/addr/Address.h"
#include "network/packet/Packet.h"
#include "network/port/Connection.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/SerialInterface.h"
#include "network/port/NodePorts.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/OspfProtocol.h"
#include "network/switch/Switch.h"

namespace kv {

namespace {

// All the commands here return through this helper, so the line cleanup applies equally to full
// listings and to the near-empty answers for a node without OSPF.
std::unique_ptr<OutputData> output(const QString& text)
{
    return std::make_unique<OutputData>(showtext::dropEmptyLines(text));
}

const QLatin1Char NL('\n');

QString routerIdText(const Router& router)
{
    // A router may have no id yet; the text is then empty and the surrounding line is still
    // printed with a gap in its place.
    const auto id = router.getRouterId();
    return id ? id->toString() : QString(QLatin1String(""));
}

QString displayName(const NodeInterface& port)
{
    return routingshow::portDisplayName(port.getName());
}

// The router's OSPF processes, ascending by process number.
QList<OspfProtocol*> ospfProcesses(Router& router)
{
    // The pointers are borrowed: the router's own collection keeps ownership, so the list is good
    // only while the router's processes stay unchanged. Entries that are not OspfProtocol are
    // skipped, so callers need no null test on the elements.
    QList<OspfProtocol*> out;
    for (const auto& [id, p] : router.getOspfProtocols())
        if (auto* ospf = dynamic_cast<OspfProtocol*>(p.get()))
            out << ospf;
    return out;
}

// The first statement, over the processes and their statements in order,
// whose network and wildcard cover the port's address.
struct Covering {
    // Borrowed from the router. It is null only in a default-built value; coveringStatement sets
    // it in whatever it returns.
    OspfProtocol* process = nullptr;
    OspfNetwork statement;
};
std::optional<Covering> coveringStatement(Router& router, const NodeInterface& port)
{
    const auto& address = port.getIPConfig().getIPAddress();
    if (!address)
        return std::nullopt;
    for (OspfProtocol* process : ospfProcesses(router))
        for (const OspfNetwork& statement : process->getOspfNetworks())
            if (address->matches(statement.getNetworkNumber(), statement.getWildcardMask()))
                return Covering{process, statement};
    return std::nullopt;
}

// The far port of the port's cable, or across a frame-relay switch the port at
// the PVC's far end; none without either.
NodeInterface* farEnd(const Router&, const NodeInterface& port)
{
    // The cable is tested first, so a port without one has no far end, whatever its frame-relay
    // settings say.
    if (!port.getConnection())
        return nullptr;
    return SerialInterface::frameDestination(&port);
}

// A serial port that does not run frame relay joins exactly two routers: OSPF
// elects no designated router there.
bool pointToPoint(const NodeInterface& port)
{
    // A port that is not serial fails the cast and gives false, as does a serial port running
    // frame relay.
    const auto* serial = dynamic_cast<const SerialInterface*>(&port);
    return serial && !serial->isFrameRelay();
}

QString orEmpty(const std::optional<QString>& text)
{
    return text ? *text : QString(QLatin1String(""));
}

}  // namespace

// ---- show ip ospf ----

namespace {

// Mixes two scopes: the area counts and the border router line describe the whole router, while
// the area blocks below them cover only areas in which this process has network statements. The
// header can therefore count more areas than there are blocks.
QString ospfSummary(Router& router, OspfProtocol& process)
{
    // With no area list the router counts as having zero areas and no area block follows.
    const auto areas = router.getOspfAreas().value_or(QList<qint64>());
    int stub = 0;
    int nssa = 0;
    const auto& stubs = router.getOspfStubs();
    // An entry goes to exactly one of the two counters. Whatever is in neither is reported as
    // normal: 4 areas with 1 stub and 1 nssa give 2 normal. The subtraction relies on the entries
    // being areas from the router's list.
    for (auto it = stubs.cbegin(); it != stubs.cend(); ++it)
        ++(it.value() ? stub : nssa);
    const qsizetype all = areas.size();
    QString text = QStringLiteral("Routing Process \"ospf ") + QString::number(process.getProcessId())
        + QStringLiteral("\" with ID ") + routerIdText(router) + NL;
    text += QStringLiteral(" Supports only single TOS(TOS0) routes\n");
    if (router.isOspfBorderRouter())
        text += QStringLiteral("\n It is an area border router\n");
    text += QStringLiteral(" SPF schedule delay 5 secs, Hold time between two SPFs 10 secs\n"
                           " Minimum LSA interval 5 secs. Minimum LSA arrival 1 secs\n"
                           " Number of external LSA 0. Checksum Sum 0x0\n"
                           " Number of DCbitless external LSA 0\n"
                           " Number of DoNotAge external LSA 0\n");
    text += QStringLiteral(" Number of areas in this router is ") + QString::number(all) + QStringLiteral(". ")
        + QString::number(all - stub - nssa) + QStringLiteral(" normal ") + QString::number(stub)
        + QStringLiteral(" stub ") + QString::number(nssa) + QStringLiteral(" nssa\n");
    text += QStringLiteral(" External flood list length 0\n");
    const LsaDatabase* database = router.getOspfLsaDb();
    for (const qint64 area : areas) {
        // An area that belongs to another process of the same router is passed over here and
        // appears in that process's own summary.
        if (process.getNetworks(area).isEmpty())
            continue;
        // Counts only running ports that this process itself places in the area; a port that is
        // down, or that another process covers, does not add to it.
        int ports = 0;
        for (NodeInterface* port : router.getInterfaces())
            if (port->isRunning() && process.getAreaNumber(port) == area)
                ++ports;
        QString stubText;
        // The entry nests two levels. No outer value means a normal area and no extra line; an
        // outer value with nothing inside means NSSA; an inner true means a plain stub area, and
        // an inner false a stub area without summary LSAs. Testing the inner level before reading
        // it is what keeps the last dereference valid.
        if (const auto entry = router.getOspfStubArea(area))
            stubText = !*entry  ? QStringLiteral("\n        It is a NSSA area")
                : **entry       ? QStringLiteral("\n        It is a stub area")
                                : QStringLiteral("\n        It is a stub area, no summary LSA in this area");
        text += QStringLiteral("    Area ")
            + (area == 0 ? QStringLiteral("BACKBONE(0) (Inactive)") : QString::number(area)) + NL;
        text += QStringLiteral("        Number of interfaces in this area is ") + QString::number(ports) + stubText + NL;
        text += QStringLiteral("        Area has no authentication\n"
                               "        SPF algorithm executed 7 times\n"
                               "        Area ranges are\n");
        // Without a database the count is 0 and the rest of the block is still printed.
        const qsizetype links = database ? database->linksInArea(area).size() : 0;
        text += QStringLiteral("        Number of LSA ") + QString::number(links)
            + QStringLiteral(". Checksum Sum 0x2E2A0\n");
        text += QStringLiteral("        Number of DCbitless LSA 0\n"
                               "        Number of indication LSA 0\n"
                               "        Number of DoNotAge LSA 0\n"
                               "        Flood list length 0\n");
    }
    return text;
}

}  // namespace

// A fourth word selects one process; without it the summaries of all processes are joined in
// ascending order, which gives empty text when there are none.
std::unique_ptr<OutputData> ShowIpOspfCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    QString text;
    if (!router)
        return output(text);
    if (args.size() > 3) {
        const QString& word = wordAt(args, 3);
        bool ok = false;
        // A leading zero switches to octal: "10" asks for process 10, "010" for process 8. "08" is
        // not valid octal, so ok stays false, no process is looked up and the message below
        // repeats the word as typed. A number that parses but names no process is echoed in
        // decimal, so "010" is reported as 8.
        const int number = word.toInt(&ok, word.startsWith(QLatin1Char('0')) ? 8 : 10);
        auto* process = ok ? dynamic_cast<OspfProtocol*>(router->findOspfProtocol(number)) : nullptr;
        if (process)
            text = ospfSummary(*router, *process);
        else
            text = QStringLiteral("%OSPF: No router process ") + (ok ? QString::number(number) : word);
    } else {
        for (OspfProtocol* process : ospfProcesses(*router))
            text += ospfSummary(*router, *process);
    }
    return output(text);
}

// ---- show ip ospf interface ----

namespace {

// Expects a port that the statement covers; the caller gets both from coveringStatement. The text
// grows in three stages: address, network type and timers for any port, then hello and flood lines
// if the port is not shut down, then neighbours if it has a cable.
QString interfaceBlock(Router& router, NodeInterface& port, OspfProtocol& process, const OspfNetwork& statement)
{
    // This one flag drives the network type, the state text and the designated router lines
    // together, so they cannot contradict each other. It takes both area 0 and a port that is not
    // point-to-point.
    const bool broadcast = statement.getAreaNumber() == 0 && !pointToPoint(port);
    const LsaDatabase* database = router.getOspfLsaDb();
    // The trailing comma is part of the printed state. The broadcast case replaces the whole
    // string, priority included.
    QString state = QStringLiteral("POINT_TO_POINT,");
    QString designated;
    if (broadcast) {
        state = orEmpty(router.getOspfState()) + QStringLiteral(", Priority ")
            + QString::number(port.getOspfPriority().value_or(1));
        // Both ids come from the router's database, and the same address serves as router id and
        // interface address in the line. A missing database reads like a segment with nobody
        // elected.
        const auto dr = database ? database->getDR() : std::nullopt;
        const auto bdr = database ? database->getBDR() : std::nullopt;
        designated += dr ? QStringLiteral("  Designated Router (ID) ") + dr->toString()
                + QStringLiteral(" , Interface address ") + dr->toString() + NL
                         : QStringLiteral("  No designated router on this network\n");
        designated += bdr ? QStringLiteral("  Backup Designated router (ID) ") + bdr->toString()
                + QStringLiteral(" , Interface address ") + bdr->toString() + NL
                          : QStringLiteral("  No backup designated router on this network\n");
    }
    const IPConfig& config = port.getIPConfig();
    const bool loopback = dynamic_cast<LoopbackInterface*>(&port) != nullptr;
    // The order of the tests matters: a loopback needs no cable, so it is settled before the cable
    // test, which would otherwise report it down. Only a cabled port is asked for its line
    // protocol.
    const QString lineState = loopback             ? QStringLiteral("up")
        : !port.getConnection()                    ? QStringLiteral("down")
        : port.isLineProtocolUp()                  ? QStringLiteral("up")
                                                   : QStringLiteral("down");
    QString text = displayName(port) + QStringLiteral(" is ")
        + (port.isShutDown() ? QStringLiteral("down") : QStringLiteral("up"))
        + QStringLiteral(", line protocol is ") + lineState + NL;
    text += QStringLiteral("  Internet Address ")
        + (config.getIPAddress() ? config.getIPAddress()->toString() : QStringLiteral("0.0.0.0")) + QLatin1Char('/')
        + QString::number(config.getSubnetMask() ? config.getSubnetMask()->getShorthand() : 0)
        + QStringLiteral(", Area ") + QString::number(statement.getAreaNumber()) + NL;
    text += QStringLiteral("  Process ID ") + QString::number(process.getProcessId()) + QStringLiteral(", Router ID ")
        + routerIdText(router) + QStringLiteral(", Network Type ")
        + (broadcast ? QStringLiteral("BROADCAST") : QStringLiteral("POINT_TO_POINT")) + QStringLiteral(", Cost: ")
        + QString::number(port.getOspfCost()) + NL;
    text += QStringLiteral("  Transmit Delay is ") + QString::number(port.getOspfTransmitDelay())
        + QStringLiteral(" sec, State ") + state + NL + designated;
    // Wait repeats the dead interval, because OSPF waits that long before it elects a designated
    // router. A dead interval of 40 shows as Dead 40, Wait 40.
    text += QStringLiteral("  Timer intervals configured, Hello ") + QString::number(port.getOspfHelloInterval())
        + QStringLiteral(", Dead ") + QString::number(port.getOspfDeadInterval()) + QStringLiteral(", Wait ")
        + QString::number(port.getOspfDeadInterval()) + QStringLiteral(", Retransmit ")
        + QString::number(port.getOspfRetransmitInterval()) + NL;
    // A port that is shut down sends no hellos and has no neighbours, so its block ends with the
    // configured timers.
    if (port.isShutDown())
        return text;
    // Only a port in the backbone takes its countdown from the process; for other areas the figure
    // is fixed.
    text += process.getAreaNumber(&port) == 0 ? QStringLiteral("    Hello due in ") + process.getHelloDue() + NL
                                              : QStringLiteral("    Hello due in 00:00:06\n");
    // The remaining wait means something only before the election, so the line disappears once the
    // router's state is no longer WAITING.
    if (broadcast && router.getOspfState() == OspfProtocol::WAITING)
        text += QStringLiteral("    Wait time before Designated router selection ") + process.getWaitTime() + NL;
    text += QStringLiteral("  Index 1/1, flood queue length 0\n"
                           "  Next 0x0(0)/0x0(0)\n"
                           "  Last flood scan length is 0, maximum is 0\n"
                           "  Last flood scan time is 0 msec, maximum is 0 msec\n");
    if (port.getConnection()) {
        const QString none = QStringLiteral("  Neighbor Count is 0, Adjacent neighbor count is 0\n");
        // Serial ports and the rest find neighbours in different ways. A serial port looks at the
        // far router directly and shows one neighbour or none; other ports take the list from the
        // LSA database.
        if (dynamic_cast<SerialInterface*>(&port)) {
            NodeInterface* far = farEnd(router, port);
            auto* peer = far ? dynamic_cast<Router*>(far->getNode()) : nullptr;
            // All the conditions must hold for a count of 1: a far port on a router, OSPF running
            // there, and port settings that allow an adjacency. Testing peer first also keeps far
            // from being dereferenced when it is null.
            if (peer && peer->isOspfRunning() && port.formsOspfAdjacency(*far))
                text += QStringLiteral("  Neighbor Count is 1, Adjacent neighbor count is 1\n"
                                       "    Adjacent with neighbor ")
                    + routerIdText(*peer) + NL;
            else
                text += none;
        } else {
            const auto neighbours = database ? database->getOspfNeighbors() : QMap<QString, QString>();
            // A passive port sends no hellos and so has no neighbours to report, even when the
            // database lists some.
            if (neighbours.isEmpty() || port.isPassiveForOspf()) {
                text += none;
            } else {
                const QString n = QString::number(neighbours.size());
                text += QStringLiteral("  Neighbor Count is ") + n + QStringLiteral(", Adjacent neighbor count is ") + n
                    + NL;
                for (auto it = neighbours.cbegin(); it != neighbours.cend(); ++it) {
                    const QString role = it.value() == OspfProtocol::DESIGNATED_ROUTER ? QStringLiteral("(Designated Router)")
                        : it.value() == OspfProtocol::BACKUP_DESIGNATED_ROUTER ? QStringLiteral("(Backup Designated Router)")
                                                                                 : QStringLiteral("(Other Designated Router)");
                    text += QStringLiteral("    Adjacent with neighbor ") + it.key() + role + NL;
                }
            }
        }
    }
    text += QStringLiteral("  Suppress hello for 0 neighbor(s)\n");
    return text;
}

}  // namespace

// Starts with all running ports and narrows to one if the arguments name a port. Ports that no
// network statement covers add nothing, so a router without OSPF yields empty text.
std::unique_ptr<OutputData> ShowIpOspfInterfaceCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    QString text;
    if (!router)
        return output(text);
    QList<NodeInterface*> ports = router->getRunningPorts()->getList();
    // The port may be typed as one word ("fastethernet0/1") or as two ("fastethernet 0/1"); both
    // end up as the short name F0/1. The fifth word gives the kind by its first letter, f or s.
    // With another letter the filter is not applied and all ports are listed.
    if (args.size() >= 5) {
        const QString word = wordAt(args, 4).toLower().trimmed();
        const QString kind = word.startsWith(QLatin1Char('f')) ? QStringLiteral("F")
            : word.startsWith(QLatin1Char('s'))                 ? QStringLiteral("S")
                                                                : QString();
        QString rest;
        if (args.size() == 5) {
            // A word without "/" names no port; the listing covers every port then.
            const qsizetype slash = word.indexOf(QLatin1Char('/'));
            // Keeps the character before the slash and what follows it. In "fastethernet0/1" the
            // slash is at index 13, so the cut starts at 12 and leaves "0/1".
            if (slash >= 1)
                rest = word.mid(slash - 1);
        } else {
            rest = wordAt(args, 5);
        }
        if (!kind.isEmpty() && !rest.isEmpty()) {
            NodeInterface* port = router->getRunningPorts()->getInterface(kind + rest);
            // A well-formed name that matches no running port empties the list, so the answer is
            // empty and does not fall back to all ports.
            ports = port ? QList<NodeInterface*>{port} : QList<NodeInterface*>();
        }
    }
    for (NodeInterface* port : ports) {
        if (const auto covering = coveringStatement(*router, *port))
            text += interfaceBlock(*router, *port, *covering->process, covering->statement);
    }
    return output(text);
}

// ---- show ip ospf neighbor ----

namespace {

// Both ports hold addresses of one network under the local port's mask.
bool sameSubnet(const NodeInterface& peerPort, const NodeInterface& localPort)
{
    const IPConfig& local = localPort.getIPConfig();
    const auto& a = peerPort.getIPConfig().getIPAddress();
    const auto& b = local.getIPAddress();
    return a && b && Address::getNetwork(*a, local.getSubnetMask()) == Address::getNetwork(*b, local.getSubnetMask());
}

// Renders a neighbour that the caller has already accepted; nothing is checked here. Priority and
// address come from the peer's port, the interface name from the local one.
QString neighborText(bool detail, Router& peer, NodeInterface& peerPort, NodeInterface& localPort, qint64 area)
{
    const QString priority = QString::number(peerPort.getOspfPriority().value_or(1));
    // A point-to-point link has no designated router: the neighbour takes no role there.
    const QString state = pointToPoint(localPort) ? QStringLiteral("  -") : peer.getOspfState().value_or(QStringLiteral("  -"));
    const QString id = routerIdText(peer);
    const auto& a = peerPort.getIPConfig().getIPAddress();
    const QString address = a ? a->toString() : QString(QLatin1String(""));
    const QString interface = displayName(localPort);
    // The widths line up with the header in execute: the id fills 16 columns, then priority 5 and
    // the leading space of " FULL/" put the state at column 22, under "State". Six characters plus
    // 11 lead to column 38, where "Dead Time" begins. A change to either side needs the same
    // change in the other.
    if (!detail)
        return showtext::pad(id, 16) + showtext::pad(priority, 5) + QStringLiteral(" FULL/") + showtext::pad(state, 11)
            + QStringLiteral("00:00:36    ") + showtext::pad(address, 16) + interface + NL;
    return QStringLiteral("Neighbor ") + id + QStringLiteral(", interface address ") + address + NL
        + QStringLiteral(" In the area ") + QString::number(area) + QStringLiteral(" via interface ") + interface + NL
        + QStringLiteral(" Neighbor priority is ") + priority
        + QStringLiteral(", State is FULL, 6 state changes\n"
                         " DR is 0.0.0.0 BDR is 0.0.0.0\n"
                         " Options 2\n"
                         " Dead timer due in 00:00:39\n"
                         " Index 1/1, retransmission queue length 0, number of retransmission 1\n"
                         " First 0x0(0)/0x0(0) Next 0x0(0)/0x0(0)\n"
                         " Last retransmission scan length is 1, maximum is 1\n"
                         " Last retransmission scan time is 0 msec, maximum is 0 msec\n");
}

}  // namespace

// For each covered port with a far end it collects candidate routers, picks the port each one uses
// towards this router and prints those that can form an adjacency. Without OSPF the answer is a
// bare newline, without the header.
std::unique_ptr<OutputData> ShowIpOspfNeighborCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    if (!router || !router->isOspfRunning())
        return output(QStringLiteral("\n"));
    // The number of words decides, not their content: any fifth word selects the long form, which
    // has no column header and no closing newline.
    const bool detail = args.size() == 5;
    QString text;
    if (!detail)
        text = QStringLiteral("\nNeighbor ID     Pri   State           Dead Time   Address         Interface\n");
    for (NodeInterface* port : router->getRunningPorts()->getList()) {
        const auto covering = coveringStatement(*router, *port);
        NodeInterface* far = covering ? farEnd(*router, *port) : nullptr;
        if (!far)
            continue;
        // Asked of the process, and used from here on as the one area in which both routers have
        // to meet.
        const qint64 area = covering->process->getAreaNumber(port);
        QList<Node*> peers;
        if (far->getNode() && far->getNode()->isRouter()) {
            // A router at the far end is the only candidate. Behind a switch there can be several,
            // so the switch is asked for the routers it reaches; if it returns nothing, the list
            // stays empty and the port adds no line.
            peers << far->getNode();
        } else if (auto* sw = dynamic_cast<Switch*>(far->getNode())) {
            if (const auto routers = sw->getConnectedRouters2(far))
                peers = *routers;
        }
        for (Node* candidate : peers) {
            auto* peer = dynamic_cast<Router*>(candidate);
            // A peer that takes the area otherwise (stub against normal) is no neighbour.
            if (!peer || !router->agreesOnOspfStubArea(*peer, area) || !peer->hasOspfArea(area))
                continue;
            auto* peerProcess = dynamic_cast<OspfProtocol*>(peer->getOspfProtocolForArea(area));
            // The peer's port on this segment, else its first cabled port in the area.
            NodeInterface* peerPort = nullptr;
            NodeInterface* firstInArea = nullptr;
            for (NodeInterface* p : peer->getConnectedInterfaces()) {
                if (!peerProcess || peerProcess->getAreaNumber(p) != area)
                    continue;
                if (!firstInArea)
                    firstInArea = p;
                if (sameSubnet(*p, *port)) {
                    peerPort = p;
                    break;
                }
            }
            if (!peerPort)
                peerPort = firstInArea;
            // A peer with the area on none of its cabled ports has no port to
            // show; one whose port settings do not fit this one's is no neighbour.
            if (peerPort && port->formsOspfAdjacency(*peerPort))
                text += neighborText(detail, *peer, *peerPort, *port, area);
        }
    }
    if (!detail)
        text += NL;
    return output(text);
}

// ---- show ip ospf database ----

std::unique_ptr<OutputData> ShowIpOspfDatabaseCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    if (!router || !router->isOspfRunning())
        return output(QStringLiteral("\n"));
    static const QString header =
        QStringLiteral("Link ID         ADV Router      Age         Seq#       Checksum Link count\n");
    // Only the link id (the map key) and the advertising router (its value) vary; age, sequence
    // number, checksum and link count are the same in every row. An empty map gives no rows.
    auto rows = [](const LsaDatabase::LinkMap& links) {
        QString out;
        for (auto it = links.cbegin(); it != links.cend(); ++it)
            out += showtext::pad(it.key().toString(), 16) + showtext::pad(it.value().toString(), 13)
                + QStringLiteral("    475         0x80000003 0x0030F9 3\n");
        return out;
    };
    const LsaDatabase* database = router->getOspfLsaDb();
    // The areas are the router's, so with several processes the same area tables are repeated
    // under each process heading.
    const auto areas = router->getOspfAreas().value_or(QList<qint64>());
    QString text;
    for (OspfProtocol* process : ospfProcesses(*router)) {
        text += QStringLiteral("\n            OSPF Router with ID (") + routerIdText(*router)
            + QStringLiteral(") (Process ID ") + QString::number(process->getProcessId()) + QStringLiteral(") ");
        for (const qint64 area : areas) {
            // Read without creating the area in the database.
            const LsaDatabase::AreaRecord record = database ? database->getArea(area) : LsaDatabase::AreaRecord();
            const QString name = QString::number(area);
            // The router link table is printed with its header even if it has no rows, whereas the
            // summary table below appears only when it has some.
            text += QStringLiteral("\n \n                Router Link States (Area ") + name + QStringLiteral(")\n \n")
                + header + rows(record.value(LsaDatabase::RLA));
            const LsaDatabase::LinkMap summaries = record.value(LsaDatabase::SLA);
            if (!summaries.isEmpty())
                text += QStringLiteral("\n \n                Summary Net Link States (Area ") + name
                    + QStringLiteral(")\n \n") + header + rows(summaries);
        }
    }
    return output(text + NL);
}

// ---- show ip ospf border-routers ----

std::unique_ptr<OutputData> ShowIpOspfBorderRoutersCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    QString text = QStringLiteral("\n \n");
    if (!router)
        return output(text);
    // One row per border router the network lists; a border router without an
    // address that carries its router id, or that this router has no route to,
    // is left out.
    QString rows;
    const Network* network = router->getNetwork();
    // The network may be absent, in which case there are no candidates and the process headings
    // stand alone.
    for (Node* candidate : network ? network->getABRs(router) : QList<Node*>()) {
        auto* abr = dynamic_cast<Router*>(candidate);
        const auto rid = abr ? abr->getRouterId() : std::nullopt;
        if (!rid)
            continue;
        NodeInterface* abrPort = nullptr;
        for (NodeInterface* p : abr->getRunningPorts()->getList()) {
            // Both sides are optionals, but rid is known to hold a value here, so a port without
            // an address cannot match.
            if (p->getIPConfig().getIPAddress() == rid) {
                abrPort = p;
                break;
            }
        }
        const auto abrProcesses = ospfProcesses(*abr);
        if (!abrPort || abrProcesses.isEmpty())
            continue;
        // The longest entry that covers the router id gives the outgoing port.
        std::shared_ptr<IPRoute> best;
        for (const auto& route : router->getRoutingTable()) {
            if (!route || !route->getInterfaces() || route->getInterfaces()->isEmpty())
                continue;
            if (Address::getNetwork(*rid, route->getDestinationSubnet()) != route->getDestinationNetwork())
                continue;
            if (!best || route->getDestinationSubnet().getShorthand() > best->getDestinationSubnet().getShorthand())
                best = route;
        }
        NodeInterface* outPort = best ? best->getInterfaces()->first() : nullptr;
        // The address after "via" is this router's own on the outgoing port, not the next hop's;
        // without one the row is dropped.
        const auto outAddress = outPort ? outPort->getIPConfig().getIPAddress() : std::nullopt;
        if (!outAddress)
            continue;
        // The area is that of the port carrying the router id, as seen by the border router's
        // lowest-numbered process. abrProcesses was checked to be non-empty above, as first()
        // requires.
        rows += QStringLiteral("i ") + rid->toString() + QStringLiteral(" [128] via ") + outAddress->toString()
            + QStringLiteral(", ") + displayName(*outPort) + QStringLiteral(", ABR, Area ")
            + QString::number(abrProcesses.first()->getAreaNumber(abrPort)) + QStringLiteral(", SPF 4\n");
    }
    // The rows do not depend on the process, so they are built once and repeated under each
    // heading.
    for (OspfProtocol* process : ospfProcesses(*router))
        text += QStringLiteral("OSPF Process ") + QString::number(process->getProcessId())
            + QStringLiteral(" internal Routing Table\n \nCodes: i - Intra-area route, I - Inter-area route\n \n") + rows;
    return output(text);
}

// ---- show ip ospf virtual-links ----

namespace {

bool hasVirtualLinks(Router& router)
{
    for (OspfProtocol* process : ospfProcesses(router))
        if (!process->getVirtualLinks().isEmpty())
            return true;
    return false;
}

// The router relays between a neighbour with virtual links and another
// neighbour in the backbone.
bool isRelay(Router& router)
{
    // The two roles must fall to different neighbours. A single neighbour that has virtual links
    // and is also in area 0 fills both, and the result is false. relay keeps the first match,
    // backbone the last.
    Router* relay = nullptr;
    Router* backbone = nullptr;
    for (NodeInterface* port : router.getConnectedInterfaces()) {
        NodeInterface* far = farEnd(router, *port);
        auto* peer = far ? dynamic_cast<Router*>(far->getNode()) : nullptr;
        if (!peer)
            continue;
        if (!relay && hasVirtualLinks(*peer))
            relay = peer;
        if (peer->hasOspfArea(0))
            backbone = peer;
    }
    return relay && backbone && relay != backbone;
}

}  // namespace

std::unique_ptr<OutputData> ShowIpOspfVirtualLinksCommand::execute(Node* node, const QStringList&, ModeContext& context)
{
    auto* router = dynamic_cast<Router*>(node);
    QString text;
    if (!router)
        return output(text);
    // A process number in the session's mode data names the process; without
    // one (privileged mode) every process is shown, ascending.
    QList<OspfProtocol*> processes;
    const QVariant& data = context.getModeData();
    // Mode data can hold other types, so only a stored integer is taken as a process number. If
    // that number matches no OSPF process the list stays empty, and so does the output.
    if (data.typeId() == QMetaType::Int || data.typeId() == QMetaType::LongLong) {
        if (auto* p = dynamic_cast<OspfProtocol*>(router->findOspfProtocol(data.toInt())))
            processes << p;
    } else {
        processes = ospfProcesses(*router);
    }
    // Depends on the router's neighbours and not on a link, so it is worked out once before the
    // loops.
    const bool relay = isRelay(*router);
    for (OspfProtocol* process : processes) {
        const auto& links = process->getVirtualLinks();
        if (links.isEmpty()) {
            text += QStringLiteral("\n \n");
            continue;
        }
        // The key's first part is the transit area and the value is the address of the router at
        // the other end.
        for (auto it = links.cbegin(); it != links.cend(); ++it) {
            const Address& peer = it.value();
            // The packet is not sent from here. It exists so that the router's own forwarding
            // lookup can name the port that traffic to the peer would leave by.
            Packet probe(QStringLiteral("OSPF LSA Update"), router->getRouterId(), peer);
            // A peer without a route has no port to show: the link is left out.
            NodeInterface* via = router->getInterface(probe, nullptr);
            if (!via)
                continue;
            text += QStringLiteral("Virtual Link OSPF_VL0 to router ") + peer.toString()
                + QStringLiteral(" is up\n Run as demand circuit\n DoNotAge LSA allowed.\n");
            text += QStringLiteral(" Transit area ") + QString::number(it.key().first) + QStringLiteral(", via interface ")
                + displayName(*via) + QStringLiteral(", Cost of using 64\n");
            text += QStringLiteral(" Transmit Delay is 1 sec, State POINT_TO_POINT,\n"
                                   " Timer intervals configured, Hello 10, Dead 40, Wait 40, Retransmit 5\n"
                                   "  Hello due in 00:00:01\n");
            // A relaying router adds the retransmission lines; otherwise the adjacency line closes
            // the block. Both forms end with a line holding one space.
            text += relay ? QStringLiteral("  Adjacency State FULL (Hello suppressed)\n"
                                           "  Index 2/3, retransmission queue length 0, number of retransmission 1\n"
                                           "  First 0x0(0)/0x0(0) Next 0x0(0)/0x0(0)\n"
                                           "  Last retransmission scan length is 1, maximum is 1\n"
                                           "  Last retransmission scan time is 0 msec, maximum is 0 msec\n \n")
                          : QStringLiteral("  Adjacency State FULL (Hello suppressed)\n \n");
        }
    }
    return output(text);
}

}  // namespace kv
