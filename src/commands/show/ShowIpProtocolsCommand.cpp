/*
 * Prints a router's routing processes for show ip protocols and the RIP part of its routing table
 * for show ip rip database. The first command appends a section for each running protocol in a
 * fixed order, RIP, IGRP, EIGRP, OSPF, IS-IS, BGP, with wording that comes partly from numbered
 * resource texts and partly from literals here. The second groups routes under their classful
 * networks in two passes over the routing table. Both build one string and hand it over in an
 * OutputData. Timers and ages come from the process objects, while distances and many other values
 * are constant text.
 */
#include "commands/show/ShowIpProtocolsCommand.h"

#include "commands/show/RoutingShowText.h"
#include "commands/show/ShowText.h"
#include "network/addr/IPConfig.h"
#include "network/device/Config.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/IPRoute.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/OspfProtocol.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <set>

namespace kv {

namespace {

// Text N of the distance-vector block texts.
QString text(int n)
{
    return Resources::getInstance().get(QStringLiteral("shoipriprouteout") + QString::number(n));
}

// Fills one value into text N. Members of the command classes must write kv::text to reach this
// pair, because their own member named text hides the free functions.
QString text(int n, const QString& value)
{
    return Resources::getInstance().getFormattedString(QStringLiteral("shoipriprouteout") + QString::number(n),
                                                       QVariant(value));
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

// Whole seconds left to the process's next periodic update; negative once it is overdue.
QString secondsToNextUpdate(const IPProtocol* process, int intervalSeconds)
{
    // The division drops the fraction: 12900 since the last update counts as 12, which leaves 18
    // of a 30 second interval, and 34000 gives -4. Without a process nothing has elapsed and the
    // full interval is printed.
    const int since = process ? static_cast<int>(process->getTimeSinceUpdate() / 1000) : 0;
    return QString::number(intervalSeconds - since);
}

// Closes the RIP, IGRP, EIGRP and OSPF blocks. The IS-IS and BGP builders end with line breaks of
// their own.
const QString kBlockEnd = QStringLiteral("\n \n");

auto protocolsLogger = logging::getLogger("ShowIPProtocolsCommand");

// The address of the far end of the port's cable; none without a cable, a far
// port or an address there.
std::optional<Address> farAddress(const NodeInterface* port)
{
    const NodeInterface* far = port ? port->getOtherEnd() : nullptr;
    return far ? far->getIPConfig().getIPAddress() : std::nullopt;
}

}  // namespace

// ---- show ip protocols ----

std::unique_ptr<OutputData> ShowIPProtocolsCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    // The cast yields null for a null node as well as for a device that is not a Router, so one
    // test covers both.
    auto* router = dynamic_cast<Router*>(node);
    const QString output = router ? text(*router) : QString(QLatin1String(""));
    // Nothing to show prints no line at all (the console prints a result's whole text).
    return std::make_unique<OutputData>(output);
}

// The order of the tests is the order of the sections on screen. RIP versions 1 and 2 share one
// section, so running both does not print it twice.
QString ShowIPProtocolsCommand::text(Router& router)
{
    QString out;
    if (router.isRIPRunning() || router.isRIP2Running())
        out += buildRipOutput(router);
    if (router.isIgrpRunning())
        out += buildIgrpOutput(router);
    if (router.isEigrpRunning())
        out += buildEigrpOutput(router);
    if (router.isOspfRunning()) {
        // Worked out once for the router, not per process, so its OSPF processes are all printed
        // in the same format.
        const bool redistributing = isOspfRedistributing(router);
        for (const auto& [id, process] : router.getOspfProtocols()) {
            auto* ospf = dynamic_cast<OspfProtocol*>(process.get());
            if (!ospf)
                continue;
            // The opening line and the closing distance of 110 are written here for both formats;
            // ospfFormat1 and ospfFormat2 supply only what lies between.
            out += kv::text(1, quoted(QStringLiteral("ospf ") + QString::number(ospf->getProcessId())));
            out += redistributing ? ospfFormat2(router, *ospf) : ospfFormat1(router, *ospf);
            out += kv::text(14, QStringLiteral("110")) + kBlockEnd;
        }
    }
    if (router.isIsisRunning())
        out += buildIsisOutput(router);
    if (router.isBgpRunning())
        out += buildBgpOutput(router);
    // Tests the text rather than the running flags, so a protocol that is flagged as running but
    // has no process to print also ends in the error message. The message goes to the router, and
    // the returned text stays empty.
    if (out.isEmpty())
        router.setErrorMsg(QStringLiteral("noiproute"));
    return out;
}

// The process may be null, and the method still prints a block: the update timer shows its full
// interval, the port table is not narrowed by network statements, and no networks or sources are
// listed.
QString ShowIPProtocolsCommand::buildRipOutput(Router& router)
{
    IPProtocol* rip = routingshow::ripProcess(router);
    QString out = kv::text(1, quoted(QStringLiteral("rip")));
    out += kv::text(15, QStringLiteral("30")) + QLatin1Char(' ') + secondsToNextUpdate(rip, 30)
        + QStringLiteral(" seconds");
    // A silent route leaves the table at its lifetime, with no hold-down.
    out += kv::text(3, QString::number(IPProtocol::RIP_ROUTE_LIFETIME / 1000)) + kv::text(4) + kv::text(5);
    out += kv::text(6, QStringLiteral("rip"));
    // Version 2 wins when both flags are set. The choice governs the version line and the send and
    // receive columns of the port table, which have to agree.
    const bool version2 = router.isRIP2Running();
    // Text 7 is filled with two values, so it goes through showtext::fill instead of the helper
    // that takes a single value.
    out += showtext::fill(Resources::getInstance().get(QStringLiteral("shoipriprouteout7")),
                          version2 ? QStringList{QStringLiteral("2"), QStringLiteral("version 2")}
                                   : QStringList{QStringLiteral("1"), QStringLiteral("any version")});
    out += kv::text(8);
    for (NodeInterface* port : router.getConnectedInterfaces()) {
        const IPConfig& config = port->getIPConfig();
        // RIP speaks only on the ports its statements cover.
        if (port->isShutDown() || !config.getIPAddress() || !config.getSubnetMask() || (rip && !rip->coversPort(port)))
            continue;
        out += QStringLiteral("\n    ") + showtext::pad(routingshow::portDisplayName(port->getName()), 15)
            + (version2 ? QStringLiteral("       2     2") : QStringLiteral("       1     1 2"));
    }
    out += kv::text(9) + kv::text(10) + kv::text(11);
    if (rip) {
        // RIP's statements are classful: two typed in one network are one network.
        QStringList listed;
        for (const auto& statement : rip->getNetworks()) {
            const auto classful = statement.network.getClassfulAddress();
            const QString network = (classful ? *classful : statement.network).toString();
            if (listed.contains(network))
                continue;
            listed << network;
            out += QStringLiteral("\n    ") + network;
        }
    }
    // The helper takes the text so far and returns it with its section added, so the result is
    // assigned; appending it would print the block twice.
    out = passiveInterfaceStatus(rip, router, out);
    out += kv::text(12) + kv::text(13);
    if (rip)
        out += getRoutingInfoSources(*rip, QStringLiteral("120"));
    out += kv::text(14, QStringLiteral("120")) + kBlockEnd;
    return out;
}

QString ShowIPProtocolsCommand::buildIgrpOutput(Router& router)
{
    QString out;
    // One full block is written per autonomous system, and an empty map entry is passed over.
    for (const auto& [key, process] : router.getIgrpProtocols()) {
        if (!process)
            continue;
        const QString as = QString::number(process->getAsNumber());
        out += kv::text(1, quoted(QStringLiteral("igrp ") + as));
        out += kv::text(15, QStringLiteral("90")) + QLatin1Char(' ')
            + secondsToNextUpdate(routingshow::igrpProcess(router, process->getAsNumber()), 90)
            + QStringLiteral(" seconds");
        // These timers are constants of the display and are not read from the process; only the
        // countdown above them moves.
        out += kv::text(22, QStringLiteral("270")) + QStringLiteral(" 630");
        out += kv::text(4) + kv::text(5) + kv::text(16) + kv::text(17);
        // Three consecutive texts carry the protocol's name as their value, so IGRP and EIGRP
        // share the same resources.
        for (int n : {18, 19, 20})
            out += kv::text(n, QStringLiteral("IGRP"));
        out += kv::text(6, QStringLiteral("igrp ") + as);
        out += kv::text(11);
        // The networks are the map's keys printed as stored, without the reduction to classful
        // networks that the RIP block makes.
        for (const QString& network : process->getNetworks().keys())
            out += QStringLiteral("\n    ") + network;
        out = passiveInterfaceStatus(process.get(), router, out);
        out += kv::text(12) + kv::text(13) + getRoutingInfoSources(*process, QStringLiteral("100"));
        out += kv::text(14, QStringLiteral("100")) + kBlockEnd;
    }
    return out;
}

QString ShowIPProtocolsCommand::buildEigrpOutput(Router& router)
{
    QString out;
    // Built like the IGRP block but without the update countdown, as EIGRP does not send its
    // routes periodically. It prints the summarization texts 9 and 10, which the IGRP block leaves
    // out.
    for (const auto& [key, process] : router.getEigrpProtocols()) {
        if (!process)
            continue;
        const QString as = QString::number(process->getAsNumber());
        out += kv::text(1, quoted(QStringLiteral("eigrp ") + as));
        out += kv::text(4) + kv::text(5) + kv::text(16) + kv::text(17);
        for (int n : {18, 19, 20})
            out += kv::text(n, QStringLiteral("EIGRP"));
        out += kv::text(6, QStringLiteral("eigrp ") + as);
        out += kv::text(9) + kv::text(10) + kv::text(11);
        for (const QString& network : process->getNetworks().keys())
            out += QStringLiteral("\n    ") + network;
        out = passiveInterfaceStatus(process.get(), router, out);
        // The leading space makes 90 as wide as the three-digit distances, which keeps the age
        // column in place.
        out += kv::text(12) + kv::text(13) + getRoutingInfoSources(*process, QStringLiteral(" 90"));
        out += kv::text(21) + kBlockEnd;
    }
    return out;
}

// Decides between the two OSPF formats. One area with anything stored under SLA is enough; a
// router without a link-state database counts as not redistributing.
bool ShowIPProtocolsCommand::isOspfRedistributing(Router& router)
{
    const LsaDatabase* db = router.getOspfLsaDb();
    if (!db)
        return false;
    // Read through a copy of the area record: asking for the live map would create it.
    for (qint64 area : db->getAreas())
        if (!db->getArea(area).value(LsaDatabase::SLA).isEmpty())
            return true;
    return false;
}

QString ShowIPProtocolsCommand::ospfFormat1(Router& router, OspfProtocol& process)
{
    // Collects the areas of all the router's OSPF processes, since the line below counts areas in
    // the router and not in one process. The set removes repeats and later gives the areas in
    // ascending order.
    std::set<qint64> areas;
    for (const auto& [id, other] : router.getOspfProtocols())
        if (other)
            for (const auto& statement : other->getNetworks())
                areas.insert(statement.area);
    int stub = 0;
    int nssa = 0;
    // A flag that holds a value counts as a stub area, an empty one as NSSA.
    for (const auto& flag : router.getOspfStubs())
        ++(flag.has_value() ? stub : nssa);
    const int n = static_cast<int>(areas.size());

    QString out = kv::text(4) + kv::text(5);
    if (const auto id = router.getRouterId())
        out += QStringLiteral("\n  Router ID ") + id->toString();
    // Normal areas are what remains: three areas with one stub and one NSSA print as 3, then 1
    // normal, 1 stub, 1 nssa. The subtraction relies on stub and NSSA entries belonging to areas
    // that were collected above.
    out += QStringLiteral("\n  Number of areas in this router is ") + QString::number(n) + QStringLiteral(". ")
        + QString::number(n - stub - nssa) + QStringLiteral(" normal ") + QString::number(stub)
        + QStringLiteral(" stub ") + QString::number(nssa) + QStringLiteral(" nssa");
    out += kv::text(10) + kv::text(11);
    // With no area there is nothing to loop over, so the block ends with the passive ports and the
    // source headings without rows.
    if (areas.empty()) {
        out = passiveInterfaceStatus(&process, router, out);
        return out + kv::text(12) + kv::text(13);
    }
    const QString age = routingshow::processAge(&process);
    const LsaDatabase* db = router.getOspfLsaDb();
    // Each area prints this process's network statements, then the source headings, then the links
    // the database holds for that area. The headings are inside the loop and repeat per area;
    // without a database they stand alone.
    for (qint64 area : areas) {
        for (const OspfNetwork& statement : process.getNetworks(area))
            out += QStringLiteral("\n    ") + statement.getNetworkNumber().toString() + QLatin1Char(' ')
                + statement.getWildcardMask().toString() + QStringLiteral(" area ")
                + QString::number(statement.getAreaNumber());
        out += kv::text(12) + kv::text(13);
        if (db)
            for (const Address& link : db->linksInArea(area))
                out += QStringLiteral("\n    ") + showtext::pad(link.toString(), 21)
                    + showtext::pad(QStringLiteral("110"), 9) + age;
    }
    return out;
}

// Used when isOspfRedistributing holds. Unlike ospfFormat1 it does not read the network
// statements: the networks are the router's own addresses on directly connected routes, and the
// sources are found by following cables instead of reading the link-state database.
QString ShowIPProtocolsCommand::ospfFormat2(Router& router, OspfProtocol& process)
{
    QString out = QStringLiteral("\n  Sending updates every 0 seconds")
        + QStringLiteral("\n  Invalid after 0 seconds, hold down 0, flushed after 0")
        + QStringLiteral("\n  Outgoing update filter list for all interfaces is")
        + QStringLiteral("\n  Incoming update filter list for all interfaces is");
    out += QStringLiteral("\n  Redistributing: ospf ") + QString::number(process.getProcessId());
    out += QStringLiteral("\n  Routing for Networks:");
    for (const auto& route : router.getRoutingTable()) {
        if (!route || route->getAdministrativeDistance() != IPRoute::DIRECT_AD)
            continue;
        // A connected entry without a port or address has no line.
        const NodeInterface* port = routingshow::firstPort(*route);
        // The conditional produces a temporary optional, and binding it to a const reference keeps
        // it alive for the rest of the iteration. The /32 below fits because this is the port's
        // own address, not its network.
        const auto& address = port ? port->getIPConfig().getIPAddress() : std::nullopt;
        if (address)
            out += QStringLiteral("\n    ") + address->toString() + QStringLiteral("/32");
    }
    out += QStringLiteral("\n  Routing Information Sources:");
    const QString age = routingshow::processAge(&process);
    for (NodeInterface* port : router.getConnectedInterfaces()) {
        // Follows the cable to the far port and asks whether its node is a Router running OSPF.
        // Open ports, hosts and switches drop out at the test below. Two cables to one neighbour
        // give two entries, as nothing merges them.
        const NodeInterface* far = port ? port->getOtherEnd() : nullptr;
        auto* neighbour = far ? dynamic_cast<Router*>(far->getNode()) : nullptr;
        if (!neighbour || !neighbour->isOspfRunning())
            continue;
        // A neighbour without a router id has nothing to name it by: it gets no lines.
        const auto id = neighbour->getRouterId();
        if (!id)
            continue;
        // The heading belongs to the entry, so it repeats for each neighbour and is absent when
        // there is none.
        out += QStringLiteral("\n    Gateway         Distance      Last Update");
        out += QStringLiteral("\n    ") + showtext::pad(id->toString(), 21) + QStringLiteral("110      ") + age;
    }
    return out;
}

// Finishes its lines with a line break, where the RIP, IGRP, EIGRP and OSPF builders start theirs
// with one. Text moved between the two kinds needs its breaks adjusted.
QString ShowIPProtocolsCommand::buildIsisOutput(Router& router)
{
    // Any other port keeps its own name rather than printing as a missing one.
    const auto displayName = [](const QString& name) { return routingshow::portDisplayName(name); };
    IPProtocol* isis = routingshow::isisProcess(router);
    QString out = kv::text(1, quoted(QStringLiteral("isis"))) + QLatin1Char('\n');
    out += QStringLiteral(" Sending updates every 0 seconds\n")
        + QStringLiteral(" Invalid after 0 seconds, hold down 0, flushed after 0\n")
        + QStringLiteral(" Outgoing update filter list for all interfaces is\n")
        + QStringLiteral(" Incoming update filter list for all interfaces is\n")
        + QStringLiteral(" Redistributing: isis\n") + QStringLiteral(" Address Summarization:\n")
        + QStringLiteral("  None\n");
    out += QStringLiteral(" Routing for Networks:\n");
    // A port has to be both enabled for IS-IS and running to be listed; shutting it down takes it
    // off the list without touching its configuration.
    for (NodeInterface* port : router.getInterfaces())
        if (port && port->isIsisEnabled() && port->isRunning())
            out += QStringLiteral("  ") + displayName(port->getName()) + QLatin1Char('\n');
    out += QStringLiteral(" Routing Information Sources:\n");
    out += QStringLiteral("  Gateway         Distance      Last Update\n");
    // Casting a null process gives null again, so a missing process leaves the source headings
    // without rows.
    if (auto* process = dynamic_cast<IsisProtocol*>(isis)) {
        const QString age = routingshow::processAge(process);
        // This database is a list of ports, and the address of a port serves as the gateway. An
        // entry without a port or address still gets its row, whereas the BGP section skips such
        // routes.
        for (const NodeInterface* port : process->getLsaDb()) {
            const auto& address = port ? port->getIPConfig().getIPAddress() : std::nullopt;
            const QString gateway = address ? address->toString() : QString(QLatin1String(""));
            out += showtext::pad(QStringLiteral("  ") + gateway, 21) + showtext::pad(QStringLiteral("115"), 10) + age
                + QLatin1Char('\n');
        }
    }
    out += QStringLiteral(" Distance: (default is 115)\n\n");
    return out;
}

QString ShowIPProtocolsCommand::buildBgpOutput(Router& router)
{
    // Checked before any heading is written, so a running flag without a BgpProtocol object adds
    // no half-finished section.
    auto* bgp = dynamic_cast<BgpProtocol*>(router.getBgpProtocol());
    if (!bgp)
        return QString(QLatin1String(""));
    const auto enabled = [](bool on) { return on ? QStringLiteral("enabled") : QStringLiteral("disabled"); };
    QString out = kv::text(1, quoted(QStringLiteral("bgp ") + QString::number(bgp->getAsNumber()))) + QLatin1Char('\n');
    out += QStringLiteral("  Sending updates every 60 seconds, next due in 0 seconds\n")
        + QStringLiteral("  Outgoing update filter list for all interfaces is\n")
        + QStringLiteral("  Incoming update filter list for all interfaces is\n");
    out += QStringLiteral("  IGP synchronization is ") + enabled(bgp->isSynchronization()) + QLatin1Char('\n');
    out += QStringLiteral("  Automatic route summarization is ") + enabled(bgp->isAutoSummary()) + QLatin1Char('\n');
    out += QStringLiteral("  Neighbor(s):\n")
        + QStringLiteral("    Address          FiltIn FiltOut DistIn DistOut Weight RouteMap\n");
    // The statements, keyed by address text: QMap keeps them in text order.
    for (const QString& neighbour : bgp->getNeighborStatements().keys())
        out += QStringLiteral("    ") + neighbour + QLatin1Char('\n');
    out += QStringLiteral("  Routing for Networks:\n");
    for (const QString& key : bgp->getNetworks().keys()) {
        const QStringList parts = key.split(QLatin1Char('/'));
        int length = 32;
        if (parts.size() == 2) {
            try {
                const int zero = Address::addressToBits(Address(parts[1])).indexOf(QLatin1Char('0'));
                if (zero >= 0)
                    length = zero;
            } catch (const std::exception&) {
            }
        }
        out += QStringLiteral("    ") + parts.value(0) + QLatin1Char('/') + QString::number(length) + QLatin1Char('\n');
    }
    out += QStringLiteral("  Routing Information Sources:\n")
        + QStringLiteral("    Gateway         Distance      Last Update\n");
    const QString age = routingshow::processAge(bgp);
    // Walks BGP's own table, not the router's. The gateway is the address at the far end of the
    // route's first port, so a route without ports has nothing to show and is passed over.
    for (const auto& route : bgp->getRoutingTable()) {
        if (!route || !route->getInterfaces() || route->getInterfaces()->isEmpty())
            continue;
        const NodeInterface* port = route->getInterfaces()->first();
        const auto gateway = farAddress(port);
        // An uncabled port is an ordinary state in a network being edited, so it is logged and
        // that route skipped while the rest are still printed. The port itself can be null here,
        // hence the none in the message.
        if (!gateway) {
            KV_LOG_INFO(protocolsLogger, QStringLiteral("ShowIPProtocols exception -") + QStringLiteral(" port ")
                            + (port ? port->getName() : QStringLiteral("none")) + QStringLiteral(" has no cabled address"));
            continue;
        }
        out += QStringLiteral("    ") + showtext::pad(gateway->toString(), 21) + showtext::pad(QStringLiteral("200"), 9)
            + age + QLatin1Char('\n');
    }
    out += QStringLiteral("  Distance: external 20 internal 200 local 200\n");
    return out;
}

// Returns the text unchanged when no port is passive, so callers can assign the result without a
// check. Only these four port names are examined, and a port the router lacks counts as not
// passive. With S0/0 and F0/1 passive, FastEthernet0/1 is listed before Serial0/0. Supporting
// another port takes a lookup, a place in the combined test and a line in the list.
QString ShowIPProtocolsCommand::passiveInterfaceStatus(IPProtocol* protocol, const Router& router, const QString& text)
{
    // Looked up in one order, listed in another: FastEthernet before Serial.
    const auto passive = [&](const char* name) {
        const NodeInterface* port = router.getInterface(QLatin1String(name));
        return port && port->isPassive(protocol);
    };
    const bool f00 = passive("F0/0");
    const bool s00 = passive("S0/0");
    const bool f01 = passive("F0/1");
    const bool s01 = passive("S0/1");
    if (!f00 && !s00 && !f01 && !s01)
        return text;
    QString out = text + QStringLiteral("\n  Passive Interface(s):");
    if (f00)
        out += QStringLiteral("\n    FastEthernet0/0");
    if (f01)
        out += QStringLiteral("\n    FastEthernet0/1");
    if (s00)
        out += QStringLiteral("\n    Serial0/0");
    if (s01)
        out += QStringLiteral("\n    Serial0/1");
    return out;
}

// The age belongs to the process, so all its senders show the same one. The gap after the address
// is a fixed ten spaces, and callers pass the distance as text already three characters wide.
QString ShowIPProtocolsCommand::getRoutingInfoSources(IPProtocol& protocol, const QString& distance)
{
    const QString age = routingshow::processAge(&protocol);
    QString out;
    for (const Address& source : protocol.getSenders())
        out += QStringLiteral("\n    ") + source.toString() + QString(10, QLatin1Char(' ')) + distance
            + QString(7, QLatin1Char(' ')) + age;
    return out;
}

// ---- show ip rip database ----

std::unique_ptr<OutputData> ShowIpRipDatabaseCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    auto* router = dynamic_cast<Router*>(node);
    return std::make_unique<OutputData>(router ? text(*router) : QString(QLatin1String("")));
}

QString ShowIpRipDatabaseCommand::text(Router& router)
{
    // Either version is enough. Without RIP the routing table is not searched, even if it holds
    // connected networks.
    if (!router.isRIPRunning() && !router.isRIP2Running())
        return QString(QLatin1String(""));
    QString out;
    for (const QString& network : getSummaryNets(router)) {
        const QString entries = buildSummary(network, router);
        // A major network RIP holds nothing of has no summary line.
        if (entries.isEmpty())
            continue;
        const Address address(network);
        const Address& mask = address.isClassA() ? Address::CLASSA_MASK
            : address.isClassB()                 ? Address::CLASSB_MASK
                                                 : Address::CLASSC_MASK;
        out += network + QLatin1Char('/') + QString::number(mask.getShorthand()) + QStringLiteral("    auto-summary\n");
        out += entries;
    }
    return out;
}

QStringList ShowIpRipDatabaseCommand::getSummaryNets(Router& router)
{
    // Dotted-quad texts in character order, as the router lists them.
    QStringList nets;
    for (const auto& route : router.getRoutingTable()) {
        if (!route)
            continue;
        if (const auto classful = route->getDestinationNetwork().getClassfulAddress()) {
            const QString text = classful->toString();
            if (!nets.contains(text))
                nets << text;
        }
    }
    nets.sort();
    return nets;
}

bool ShowIpRipDatabaseCommand::coveredByRip(const IPRoute& route, const IPProtocol* rip)
{
    const auto classful = route.getDestinationNetwork().getClassfulAddress();
    // Both sides of the comparison below are optionals, and two empty ones compare equal. Leaving
    // here when the route has no classful network keeps it from matching a statement that has none
    // either.
    if (!rip || !classful)
        return false;
    for (const auto& statement : rip->getNetworks())
        if (statement.network.getClassfulAddress() == classful)
            return true;
    return false;
}

// Collects the lines for one classful network, which must be given exactly as getSummaryNets
// writes it because the match is made on text. An empty result tells the caller to leave out the
// summary line too.
QString ShowIpRipDatabaseCommand::buildSummary(const QString& network, Router& router)
{
    const IPProtocol* rip = routingshow::ripProcess(router);
    QString out;
    // The table is keyed by the route key, so it walks in the key's character order.
    for (const auto& route : router.getRoutingTable()) {
        if (!route)
            continue;
        const auto classful = route->getDestinationNetwork().getClassfulAddress();
        if (!classful || classful->toString() != network)
            continue;
        const QString prefix = route->getDestinationNetwork().toString() + QLatin1Char('/')
            + QString::number(route->getDestinationSubnet().getShorthand());
        const QString port = routingshow::firstPortDisplayName(*route);
        // Tested before the RIP flags, so a connected route takes the short form and shows neither
        // metric nor age.
        if (route->getAdministrativeDistance() == IPRoute::DIRECT_AD) {
            // Only the networks RIP's statements cover are RIP's.
            if (!coveredByRip(*route, rip))
                continue;
            out += prefix + QStringLiteral("    directly connected, ") + port + QLatin1Char('\n');
        } else if ((route->isRIP() || route->isRIP2()) && !route->isSummary()) {
            // The list is filtered before it is joined, so a piece that is taken out leaves no
            // stray comma behind. The age is that of the RIP process, not of the single route.
            QStringList pieces{routingshow::senderText(*route), routingshow::processAge(rip), port};
            pieces.removeAll(QString(QLatin1String("")));
            out += prefix + QStringLiteral("\n    [") + QString::number(route->getMetric()) + QStringLiteral("] via ")
                + pieces.join(QStringLiteral(", ")) + QLatin1Char('\n');
        }
        // Static entries, the auto-summaries at Null0 and other protocols' entries have no line of their own here.
    }
    return out;
}

}  // namespace kv
