/*
 * Builds the text of a router's routing table, optionally limited to one protocol. A run first
 * turns the typed words into a filter, then walks a copy of the table once to find the default
 * gateway and sort the routes into classful groups. The groups print first, each under a subnet
 * heading, then the routes that belong to none. Each stage appends to one shared QString, and the
 * line builder reports whether it wrote anything, so that its caller knows whether to end the
 * line. The filter and the border-router flag live in the command object and must be set before
 * lines are built.
 */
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
#include "util/UtilHelper.h"

#include <QHash>

#include <algorithm>
#include <charconv>
#include <unordered_map>
#include <vector>

#include <set>
#include <stdexcept>

namespace kv {

namespace {

using routingshow::firstPort;
using routingshow::firstPortDisplayName;

// Inside the class the member text(Router&) hides this function, which is why the members call it
// as kv::text.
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
        // The route of a port's secondary subnet goes by that subnet's mask.
        const IPConfig& second = port->getSecondaryIPConfig();
        if (second.getIPAddress() && second.getSubnetMask() && *second.getSubnetMask() == route.getDestinationSubnet()
            && Address::getNetwork(*second.getIPAddress(), second.getSubnetMask()) == route.getDestinationNetwork())
            return route.getDestinationSubnet();
        if (const auto& mask = port->getIPConfig().getSubnetMask())
            return *mask;
    }
    return route.getDestinationSubnet();
}

// A literal appended as UTF-16 text, with no Latin-1 widening on the way.
template <std::size_t N>
void put(QString& out, const char16_t (&literal)[N])
{
    // N counts the literal's closing zero, so N - 1 characters are appended.
    out.append(reinterpret_cast<const QChar*>(literal), qsizetype(N - 1));
}

// Dotted-quad text of an address in a buffer of its own, for building lines in
// place (the same text as Address::toString()).
class AddressText {
public:
    explicit AddressText(const Address& address)
    {
        const int octets[4] = {address.getOct1(), address.getOct2(), address.getOct3(), address.getOct4()};
        // The longest int, with its sign, takes 11 characters. Four of those and three dots make
        // 47, so neither this buffer nor the 48 places of text_ can overflow.
        char digits[12];
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                text_[size_++] = u'.';
            // to_chars writes no closing zero; the returned pointer is the only mark of where the
            // digits end.
            const char* end = std::to_chars(digits, digits + sizeof digits, octets[i]).ptr;
            for (const char* c = digits; c != end; ++c)
                text_[size_++] = char16_t(*c);
        }
    }
    // The view points into this object, so the object must outlive it. A temporary made in a
    // call's argument list lasts until that call returns, which is enough for appendVia and
    // append.
    QStringView view() const { return QStringView(text_, size_); }

private:
    char16_t text_[48];
    qsizetype size_ = 0;
};

void appendNumber(QString& out, qint64 value)
{
    // A qint64 needs at most 20 characters with its sign, so 24 cannot overflow.
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    char16_t text[24];
    qsizetype size = 0;
    for (const char* c = digits; c != end; ++c)
        text[size++] = char16_t(*c);
    out.append(reinterpret_cast<const QChar*>(text), size);
}

void appendAddress(QString& out, const Address& address) { out.append(AddressText(address).view()); }

// The sender's address; none without a sender or address (as senderText()).
std::optional<Address> senderAddress(const IPRoute& route)
{
    const auto& sender = route.getSender();
    return sender ? sender->getIPAddress() : std::nullopt;
}

// hh:mm:ss in a buffer of its own; an absent age is the empty text.
class AgeText {
public:
    AgeText() = default;
    // The length is fixed at eight, the width of hh:mm:ss, and formatElapsedTime fills the buffer
    // in place. A default-made object keeps length 0 and so reads as empty.
    explicit AgeText(qint64 milliseconds) : size_(8) { UtilHelper::formatElapsedTime(milliseconds, text_); }
    QStringView view() const { return QStringView(text_, size_); }

private:
    char16_t text_[8] = {};
    qsizetype size_ = 0;
};

// Without a process the text is empty, and appendVia then drops it together with its comma.
AgeText ageOf(const IPProtocol* process)
{
    return process ? AgeText(process->getTimeSinceUpdate()) : AgeText();
}

// " [AD/metric] via " and the pieces that follow, those that are missing left out.
void appendVia(QString& out, const IPRoute& route, qint64 metric, std::initializer_list<QStringView> pieces)
{
    put(out, u" [");
    appendNumber(out, route.getAdministrativeDistance());
    out += QLatin1Char('/');
    appendNumber(out, metric);
    put(out, u"] via ");
    bool first = true;
    for (const QStringView piece : pieces) {
        if (piece.isEmpty())
            continue;
        if (!first)
            put(out, u", ");
        out += piece;
        // Cleared only once a piece has been written, so a missing first piece leaves no comma at
        // the front.
        first = false;
    }
}

// The destination and, in a variably subnetted group, its prefix length.
void appendDestination(QString& out, const IPRoute& route, bool variablySubnetted)
{
    appendAddress(out, route.getDestinationNetwork());
    // In a group with a single mask the heading already gives the length, so the line leaves it
    // out.
    if (variablySubnetted) {
        out += QLatin1Char('/');
        appendNumber(out, route.getDestinationSubnet().getShorthand());
    }
}

// Lets Address be a key of the group index. It hashes just the four octets, so equal addresses get
// equal hashes, as unordered_map requires.
struct AddressHash {
    std::size_t operator()(const Address& a) const
    {
        return qHashMulti(0, a.getOct1(), a.getOct2(), a.getOct3(), a.getOct4());
    }
};

}  // namespace

std::unique_ptr<OutputData> ShowIPRouteCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    // Must come before text(), which reads the filter set here. On a node that is not a router the
    // cast gives null and the result is empty text.
    readFilter(args);
    auto* router = dynamic_cast<Router*>(node);
    const QString output = router ? text(*router) : QString(QLatin1String(""));
    // Nothing to show prints no line at all (the console prints a result's whole text).
    return std::make_unique<OutputData>(output);
}

void ShowIPRouteCommand::readFilter(const QStringList& args)
{
    // Clears what an earlier run of the same object may have left, so that a command without a
    // filter word shows the whole table.
    protocol_.reset();
    id_ = 0;
    if (args.size() < 4)
        return;
    // The word is matched by its first letters in any case, so "r" and "RIP" choose the same
    // filter. IGRP needs two letters, since "i" alone would also fit "isis". A word that matches
    // no branch leaves the filter unset, and the full table prints with its legend.
    const QString word = wordAt(args, 3).toLower();
    if (word.startsWith(QLatin1Char('r'))) {
        protocol_ = QString(RIP);
    } else if (word.startsWith(QLatin1String("ig"))) {
        protocol_ = QString(IGRP);
    } else if (word.startsWith(QLatin1Char('e'))) {
        protocol_ = QString(EIGRP);
        // The system number is optional. While id_ stays 0, hides() compares no numbers and lets
        // the routes of every EIGRP system through.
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
    // Asked once per run and kept for the OSPF lines, which pass it to getOspfAreaType. It has to
    // be set before createNetLines starts.
    borderRouter_ = router.isOspfBorderRouter();
    QString out;
    // The legend, then about a line's width for every route.
    out.reserve(1024 + router.getRoutingTable().size() * 80);
    // The legend, like the gateway line further on, belongs to the unfiltered form only.
    if (!protocol_) {
        for (const char* key : {"shoiprouteout1", "shoiprouteout2", "shoiprouteout3", "shoiprouteout4",
                                "shoiprouteout5", "shoiprouteout6"})
            out += kv::text(key);
    }
    createNetLines(router, out);
    return out;
}

// Works in two passes: the first opens groups and sets aside routes that have none yet, the second
// gives those routes another chance once all groups are known. The groups hold bare pointers taken
// from the table copy, so they may be used only while that copy is in scope.
void ShowIPRouteCommand::createNetLines(Router& router, QString& out) const
{
    // A snapshot: the lines are built from the table as it stands now.
    const Router::RoutingTable table = router.getRoutingTable();
    // Only the hint is recorded here. The code runs on, so an unfiltered command still prints the
    // legend and the line for a missing gateway.
    if (table.isEmpty())
        router.setErrorMsg(QStringLiteral("nodirectconnect"));

    QList<Group> nets;
    QList<Ungrouped> nonNets;
    nonNets.reserve(table.size());
    // Position of each group in nets, so a large table groups in one pass.
    std::unordered_map<Address, qsizetype, AddressHash> groupIndex;
    groupIndex.reserve(std::size_t(table.size()));
    // Returns a pointer into nets, or null for a network that has no class or no group. Appending
    // to nets may move its elements, so such a pointer must not be kept across an append; the
    // positions in groupIndex stay valid.
    const auto groupOf = [&](const std::optional<Address>& network) -> Group* {
        if (!network)
            return nullptr;
        const auto it = groupIndex.find(*network);
        return it == groupIndex.end() ? nullptr : &nets[it->second];
    };

    bool defaultSeen = false;
    std::optional<Address> gateway;
    for (const auto& entry : table) {
        const IPRoute* route = entry.get();
        if (!route)
            continue;
        // Until a default route turns up, gateway is overwritten with the next hop of each route
        // in turn. Its value therefore means nothing unless defaultSeen is true. After the first
        // default route both stay as they are.
        if (!defaultSeen) {
            defaultSeen = route->isDefault();
            gateway = route->getNextHop();
            // A default route a protocol learned leads through its sender.
            if (!defaultSeen && !route->isStatic() && isZeroRoute(*route) && senderAddress(*route)) {
                defaultSeen = true;
                gateway = senderAddress(*route);
            }
        }
        // The classful network of the destination; one of no class never joins a group.
        const std::optional<Address> network = route->getDestinationNetwork().getClassfulAddress();
        // Only a subnetted route can open a group, but once it is open any route of the same
        // classful network joins it.
        const bool subnetted = route->getDestinationNetwork().isSubnetted(groupingMask(*route));
        Group* group = groupOf(network);
        if (!group && subnetted && network) {
            // The size before the append is the position the new group will get, so the index
            // entry has to be made first.
            groupIndex.emplace(*network, nets.size());
            nets.append(Group{network->toString(), {}});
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
        if (Group* group = groupOf(entry.network))
            group->routes.append(entry.route);
        else
            ungrouped.append(entry);
    }

    if (!protocol_)
        buildGatewayLine(gateway, defaultSeen, out);
    buildNetLines(router, nets, out);
    buildNonNetLines(router, ungrouped, out);
}

void ShowIPRouteCommand::buildGatewayLine(const std::optional<Address>& gateway, bool defaultSeen, QString& out)
{
    // Both tests are needed: gateway may hold the next hop of an ordinary route, and a default
    // route out of a port may have no next hop.
    if (defaultSeen && gateway)
        out += Resources::getInstance().getFormattedString(QStringLiteral("shoiprouteout8"), QVariant(gateway->toString()));
    else
        out += kv::text("shoiprouteout7");
}

void ShowIPRouteCommand::buildNetLines(Router& router, const QList<Group>& nets, QString& out) const
{
    if (!nets.isEmpty())
        out += QLatin1Char('\n');
    // The group's distinct masks: a handful at most, so a plain list.
    std::vector<Address> masks;
    for (const Group& group : nets) {
        masks.clear();
        for (const IPRoute* route : group.routes) {
            const Address& mask = route->getDestinationSubnet();
            if (std::find(masks.begin(), masks.end(), mask) == masks.end())
                masks.push_back(mask);
        }
        // Counts the routes' own masks, not the grouping masks that decided whether the group was
        // opened.
        const bool variably = masks.size() > 1;
        if (variably) {
            int shortest = 32;
            for (const Address& mask : masks)
                shortest = std::min(shortest, mask.getShorthand());
            put(out, u"    ");
            out += group.network;
            out += QLatin1Char('/');
            appendNumber(out, shortest);
            put(out, u" is variably subnetted, ");
            appendNumber(out, group.routes.size());
            put(out, u" subnets, ");
            appendNumber(out, qint64(masks.size()));
            put(out, u" masks\n");
        } else if (!masks.empty()) {
            const int length = masks.front().getShorthand();
            if (length != 0 || group.network != QLatin1String("0.0.0.0")) {
                put(out, u"    ");
                out += group.network;
                out += QLatin1Char('/');
                appendNumber(out, length);
                put(out, u" is subnetted, ");
                appendNumber(out, group.routes.size());
                put(out, u" subnets\n");
            }
        }
        for (const IPRoute* route : group.routes) {
            // A hidden route writes nothing and returns false; ending the line regardless would
            // leave a blank line for each one.
            if (buildNetLine(router, *route, false, variably, out))
                out += QLatin1Char('\n');
        }
    }
}

void ShowIPRouteCommand::buildNonNetLines(Router& router, const QList<Ungrouped>& nonNets, QString& out) const
{
    for (const Ungrouped& entry : nonNets) {
        // These routes stand under no heading, so the suffix flag is on to give connected ones
        // their prefix length.
        if (buildNetLine(router, *entry.route, true, false, out))
            out += QLatin1Char('\n');
    }
}

// Applies to single lines only: grouping, headings and the gateway search have already seen the
// whole table. Connected routes are recognised by their administrative distance, the others by
// their protocol.
bool ShowIPRouteCommand::hides(const IPRoute& route) const
{
    if (!protocol_)
        return false;
    if (*protocol_ == RIP)
        return !route.isRIP() && !route.isRIP2();
    if (*protocol_ == IGRP)
        return !route.isIgrp();
    // With id_ 100 a route of system 200 is hidden; with id_ 0 both systems show.
    if (*protocol_ == EIGRP)
        return !route.isEigrp() || (id_ != 0 && route.getAutonomousSystemNumber() != id_);
    if (*protocol_ == CONNECTED)
        return route.getAdministrativeDistance() != IPRoute::DIRECT_AD;
    return false;
}

// Appends one route's text without a final line end and returns true, or appends nothing and
// returns false. The first protocol test that fits decides the form, so the order of the branches
// matters where a route answers to more than one.
bool ShowIPRouteCommand::buildNetLine(Router& router, const IPRoute& route, bool connectedSuffix,
                                      bool variablySubnetted, QString& out) const
{
    if (hides(route))
        return false;
    const QString port = firstPortDisplayName(route);
    const std::optional<Address> sender = senderAddress(route);
    // Holds the characters that "from" points at, so it must stay in scope for the whole method.
    // The zero address only fills the object when there is no sender; "from" is then empty and it
    // is never printed.
    const AddressText senderText = sender ? AddressText(*sender) : AddressText(Address::ZERO_ADDRESS);
    const QStringView from = sender ? senderText.view() : QStringView();

    if (route.isRIP() || route.isRIP2()) {
        if (isZeroRoute(route)) {
            put(out, u"R*  0.0.0.0/0");
        } else {
            put(out, u"R     ");
            appendDestination(out, route, variablySubnetted);
        }
        // The age is the process's, not the route's, so all RIP lines of one run show about the
        // same time.
        appendVia(out, route, route.getMetric(), {from, ageOf(routingshow::ripProcess(router)).view(), port});
        return true;
    }
    if (route.isEigrp()) {
        const AgeText ageText = ageOf(routingshow::eigrpProcess(router, route.getAutonomousSystemNumber()));
        put(out, u"D     ");
        appendDestination(out, route, variablySubnetted);
        // A summary has neither distance, metric nor sender to show, so it returns before
        // appendVia. The age and its comma appear only if the process was found.
        if (route.isSummary()) {
            put(out, u" is a summary, ");
            if (!ageText.view().isEmpty()) {
                out += ageText.view();
                put(out, u", ");
            }
            put(out, u"Null0");
            return true;
        }
        appendVia(out, route, 2172416, {from, ageText.view(), port});
        return true;
    }
    if (route.isIgrp()) {
        if (route.isCandidateDefault())
            put(out, u"I*    ");
        else
            put(out, u"I     ");
        const AgeText ageText = ageOf(routingshow::igrpProcess(router, route.getAutonomousSystemNumber()));
        appendDestination(out, route, variablySubnetted);
        appendVia(out, route, 160250, {from, ageText.view(), port});
        return true;
    }
    if (route.isOspf()) {
        // Unlike the other protocols, OSPF ages each route by its own last update. A route without
        // one gets the empty age and appendVia skips it.
        const auto last = route.getLastProtocolUpdate();
        const AgeText ageText = last ? AgeText(RoutingClock::nowMillis() - *last) : AgeText();
        // An announced default route is an external one of type 2.
        if (isZeroRoute(route)) {
            put(out, u"O*E2  0.0.0.0/0");
        } else {
            out += getOspfAreaType(router, route, borderRouter_);
            appendDestination(out, route, variablySubnetted);
        }
        appendVia(out, route, 74, {from, ageText.view(), port});
        return true;
    }
    if (route.isIsis()) {
        out += getIsisLevel(router, route);
        if (isZeroRoute(route))
            put(out, u"0.0.0.0/0");
        else
            appendDestination(out, route, variablySubnetted);
        // No age is passed: an IS-IS line goes from the sender straight to the port.
        appendVia(out, route, 20, {from, port});
        return true;
    }
    if (route.isBgp()) {
        // The destination stands right-aligned in 16 columns; a longer one stays whole.
        // "via" names the next hop: the neighbour at the far end of the route's port.
        const NodeInterface* exit = firstPort(route);
        const NodeInterface* far = exit ? exit->getOtherEnd() : nullptr;
        // Takes the far port's address if it has one, else the address of the router's own port,
        // else null. The own port's address may itself be empty, hence the double test of hop and
        // *hop below.
        const std::optional<Address>* hop = far && far->getIPConfig().getIPAddress() ? &far->getIPConfig().getIPAddress()
            : exit                                                                 ? &exit->getIPConfig().getIPAddress()
                                                                                   : nullptr;
        out += QLatin1Char('B');
        out += showtext::padLeft(route.getDestinationNetwork().toString(), 16);
        appendVia(out, route, 0, {hop && *hop ? AddressText(**hop).view() : QStringView()});
        return true;
    }
    // Tested before isStatic(), so that a route answering to both is marked S* and not S.
    if (route.isDefault()) {
        const NodeInterface* exit = firstPort(route);
        put(out, u"S*  ");
        appendDestination(out, route, variablySubnetted);
        if (!route.getNextHop() && dynamic_cast<const LoopbackInterface*>(exit)) {
            put(out, u"/0 is directly connected, ");
            out += port;
            return true;
        }
        const auto& hop = route.getNextHop();
        appendVia(out, route, route.getMetric(), {hop ? AddressText(*hop).view() : QStringView()});
        return true;
    }
    if (route.isStatic()) {
        put(out, u"S     ");
        appendDestination(out, route, variablySubnetted);
        // A static route given by port rather than by next hop is worded like a connected one but
        // keeps its S code.
        if (!route.getNextHop() && firstPort(route)) {
            put(out, u" is directly connected, ");
            out += port;
            return true;
        }
        // A route out of a port the router lacks has no next hop to show.
        appendVia(out, route, route.getMetric(), {AddressText(route.getNextHop().value_or(Address::ZERO_ADDRESS)).view()});
        return true;
    }

    // Connected: one line per outgoing port.
    const auto& ports = route.getInterfaces();
    // Nothing has been written yet, so returning false lets the caller skip the line end.
    if (!ports || ports->isEmpty())
        return false;
    bool first = true;
    for (auto it = ports->cbegin(); it != ports->cend(); ++it) {
        // The line end goes between ports only; the caller adds the last one. A route with two
        // ports thus gives two full lines.
        if (!first)
            out += QLatin1Char('\n');
        first = false;
        put(out, u"C     ");
        if (variablySubnetted) {
            appendDestination(out, route, true);
        } else {
            appendAddress(out, route.getDestinationNetwork());
            if (connectedSuffix && route.isConnected()) {
                out += QLatin1Char('/');
                // Uses the grouping mask, so for a route that is neither EIGRP nor static the
                // length comes from its port where that has a mask.
                appendNumber(out, groupingMask(route).getShorthand());
            }
        }
        put(out, u" is directly connected, ");
        out += routingshow::portDisplayName(it.key());
    }
    return true;
}

// Answers with the code and padding that open an OSPF line. The route counts as inter-area only if
// some area holds a summary of its network made by another router; without a database it is always
// plain "O".
QString ShowIPRouteCommand::getOspfAreaType(Router& router, const IPRoute& route, bool borderRouter)
{
    const Address& destination = route.getDestinationNetwork();
    int type = -1;
    bool foundInBackbone = false;
    LsaDatabase* database = router.getOspfLsaDb();
    if (database && borderRouter) {
        // Only the router's own summary into the backbone names a network of
        // one of its areas; another border router's names one it is not in.
        const LsaDatabase::AreaRecord backbone = database->getArea(0);
        const auto summaries = backbone.constFind(LsaDatabase::SLA);
        const auto held = summaries != backbone.constEnd() ? summaries->constFind(destination) : LsaDatabase::LinkMap::const_iterator();
        const auto self = router.getRouterId();
        // held is meaningful only when the backbone has summaries, so that test stands first and
        // keeps a default-made iterator from being compared. The link map gives, for each network,
        // the id that is matched against the router's own.
        foundInBackbone = summaries != backbone.constEnd() && held != summaries->cend() && self && *held == *self;
    }
    // When the router's own backbone summary was found, type stays -1, the search below is skipped
    // and the route is plain "O".
    if (!foundInBackbone && database)
        type = database->getType(destination);
    // A border router's own summary of a network names a network of one of
    // its areas: only another router's summary makes a route inter-area.
    bool interArea = false;
    if (type == LsaDatabase::SLA) {
        const auto self = router.getRouterId();
        for (qint64 area : database->getAreas()) {
            // Kept in a local so that the iterator taken from it stays valid in the lines below.
            const LsaDatabase::LinkMap summaries = database->getArea(area).value(LsaDatabase::SLA);
            const auto it = summaries.constFind(destination);
            interArea = interArea || (it != summaries.cend() && (!self || !(*it == *self)));
        }
    }
    return interArea ? QStringLiteral("O IA   ") : QStringLiteral("O     ");
}

QString ShowIPRouteCommand::getIsisLevel(const Router& router, const IPRoute& route)
{
    const auto* isis = dynamic_cast<const IsisProtocol*>(routingshow::isisProcess(router));
    // Without an IS-IS process the level is 0, which matches neither level and leads to the "i *"
    // form at the end.
    int level = isis ? isis->getLevel() : 0;
    // A level-1-2 router holds routes of both levels: each shows its own.
    if (level == IsisProtocol::L1L2)
        level = route.getIsisLevel();
    const bool zero = isZeroRoute(route);
    // An ordinary route gets "i L", the level and two spaces. A default route moves the star up
    // against the i and ends with a single space.
    if (level == IsisProtocol::L1 || level == IsisProtocol::L2) {
        const QString l = QString::number(level);
        return zero ? QStringLiteral("i*L") + l + QLatin1Char(' ') : QStringLiteral("i L") + l + QStringLiteral("  ");
    }
    return QStringLiteral("i * ") + (zero ? QStringLiteral(" ") : QStringLiteral("  "));
}

}  // namespace kv
