#include "commands/show/ShowIpRouteCommand.h"

#include "commands/CommandHelper.h"
#include "commands/show/RoutingShowText.h"
#include "commands/show/ShowText.h"
#include "network/addr/IPConfig.h"
#include "network/device/Node.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodeInterface.h"
#include "network/port/SubInterface.h"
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
    out.append(reinterpret_cast<const QChar*>(literal), qsizetype(N - 1));
}

// Dotted-quad text of an address in a buffer of its own, for building lines in
// place (the same text as Address::toString()).
class AddressText {
public:
    explicit AddressText(const Address& address)
    {
        const int octets[4] = {address.getOct1(), address.getOct2(), address.getOct3(), address.getOct4()};
        char digits[12];
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                text_[size_++] = u'.';
            const char* end = std::to_chars(digits, digits + sizeof digits, octets[i]).ptr;
            for (const char* c = digits; c != end; ++c)
                text_[size_++] = char16_t(*c);
        }
    }
    QStringView view() const { return QStringView(text_, size_); }

private:
    char16_t text_[48];
    qsizetype size_ = 0;
};

void appendNumber(QString& out, qint64 value)
{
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
    explicit AgeText(qint64 milliseconds) : size_(8) { UtilHelper::formatElapsedTime(milliseconds, text_); }
    QStringView view() const { return QStringView(text_, size_); }

private:
    char16_t text_[8] = {};
    qsizetype size_ = 0;
};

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
        first = false;
    }
}

// The destination and, in a variably subnetted group, its prefix length.
void appendDestination(QString& out, const IPRoute& route, bool variablySubnetted)
{
    appendAddress(out, route.getDestinationNetwork());
    if (variablySubnetted) {
        out += QLatin1Char('/');
        appendNumber(out, route.getDestinationSubnet().getShorthand());
    }
}

// A dotted-quad word as an address; none for any other word.
std::optional<Address> parseAddress(const QString& word)
{
    try {
        return Address(word);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// The name a route's exit shows by: on a port whose addresses sit on its
// sub-interfaces, the sub-interface of the route's own network (connected) or
// of its sender's (learned).
QString exitName(const IPRoute& route, const QString& key, const NodeInterface* port)
{
    if (port && port->hasSubInterfaces()) {
        const auto& sender = route.getSender();
        const std::optional<Address> from = sender ? sender->getIPAddress() : std::nullopt;
        const bool connected = route.getAdministrativeDistance() == IPRoute::DIRECT_AD && !route.getNextHop();
        for (const SubInterface* sub : port->getSubInterfaces()) {
            const IPConfig& config = sub->getIPConfig();
            if (!config.getIPAddress() || !config.getSubnetMask())
                continue;
            const Address network = Address::getNetwork(*config.getIPAddress(), config.getSubnetMask());
            if (connected ? network == route.getDestinationNetwork() && *config.getSubnetMask() == route.getDestinationSubnet()
                          : from && Address::getNetwork(*from, config.getSubnetMask()) == network)
                return routingshow::portDisplayName(sub->getName());
        }
    }
    return routingshow::portDisplayName(key);
}

QString firstExitName(const IPRoute& route)
{
    const auto name = routingshow::firstPortName(route);
    return name ? exitName(route, *name, firstPort(route)) : QString(QLatin1String(""));
}

// A BGP route's next hop: the neighbour at the far end of the route's port
// (the port's own address when the far end has none).
std::optional<Address> bgpNextHop(const IPRoute& route)
{
    const NodeInterface* exit = firstPort(route);
    const NodeInterface* far = exit ? exit->getOtherEnd() : nullptr;
    if (far && far->getIPConfig().getIPAddress())
        return far->getIPConfig().getIPAddress();
    return exit ? exit->getIPConfig().getIPAddress() : std::nullopt;
}

struct AddressHash {
    std::size_t operator()(const Address& a) const
    {
        return qHashMulti(0, a.getOct1(), a.getOct2(), a.getOct3(), a.getOct4());
    }
};

}  // namespace

std::unique_ptr<OutputData> ShowIPRouteCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    readFilter(args);
    auto* router = dynamic_cast<Router*>(node);
    const QString output = !router ? QString(QLatin1String("")) : address_ ? entryText(*router) : text(*router);
    // Nothing to show prints no line at all (the console prints a result's whole text).
    return std::make_unique<OutputData>(output);
}

void ShowIPRouteCommand::readFilter(const QStringList& args)
{
    protocol_.reset();
    id_ = 0;
    address_.reset();
    mask_.reset();
    if (args.size() < 4)
        return;
    const QString word = wordAt(args, 3).toLower();
    if (const std::optional<Address> address = parseAddress(word)) {
        address_ = address;
        if (args.size() >= 5)
            mask_ = parseAddress(wordAt(args, 4));
        return;
    }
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
    } else if (word.startsWith(QLatin1Char('s'))) {
        protocol_ = QString(STATIC);
    } else if (word.startsWith(QLatin1Char('o'))) {
        protocol_ = QString(OSPF);
    } else if (word.startsWith(QLatin1String("is"))) {
        protocol_ = QString(ISIS);
    } else if (word.startsWith(QLatin1Char('b'))) {
        protocol_ = QString(BGP);
    }
}

QString ShowIPRouteCommand::text(Router& router) const
{
    borderRouter_ = router.isOspfBorderRouter();
    QString out;
    // The legend, then about a line's width for every route.
    out.reserve(1024 + router.getRoutingTable().size() * 80);
    if (!protocol_) {
        for (const char* key : {"shoiprouteout1", "shoiprouteout2", "shoiprouteout3", "shoiprouteout4",
                                "shoiprouteout5", "shoiprouteout6"})
            out += kv::text(key);
    }
    createNetLines(router, out);
    return out;
}

void ShowIPRouteCommand::createNetLines(Router& router, QString& out) const
{
    // A snapshot: the lines are built from the table as it stands now.
    const Router::RoutingTable table = router.getRoutingTable();
    if (table.isEmpty())
        router.setErrorMsg(QStringLiteral("nodirectconnect"));

    QList<Group> nets;
    QList<Ungrouped> nonNets;
    nonNets.reserve(table.size());
    // Position of each group in nets, so a large table groups in one pass.
    std::unordered_map<Address, qsizetype, AddressHash> groupIndex;
    groupIndex.reserve(std::size_t(table.size()));
    const auto groupOf = [&](const std::optional<Address>& network) -> Group* {
        if (!network)
            return nullptr;
        const auto it = groupIndex.find(*network);
        return it == groupIndex.end() ? nullptr : &nets[it->second];
    };

    bool defaultSeen = false;
    std::optional<Address> gateway;
    // Without a default route a learned candidate default stands for the
    // gateway of last resort: the first one met, as the lookup takes it.
    const IPRoute* candidate = nullptr;
    for (const auto& entry : table) {
        const IPRoute* route = entry.get();
        if (!route)
            continue;
        if (!candidate && route->isCandidateDefault() && !isZeroRoute(*route) && senderAddress(*route))
            candidate = route;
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
        const bool subnetted = route->getDestinationNetwork().isSubnetted(groupingMask(*route));
        Group* group = groupOf(network);
        if (!group && subnetted && network) {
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

    if (!protocol_) {
        if (candidate && !(defaultSeen && gateway))
            out += Resources::getInstance().getFormattedString(
                QStringLiteral("shoiprouteout9"),
                QVariantList{QVariant(senderAddress(*candidate)->toString()),
                             QVariant(candidate->getDestinationNetwork().toString())});
        else
            buildGatewayLine(gateway, defaultSeen, out);
    }
    buildNetLines(router, nets, out);
    buildNonNetLines(router, ungrouped, out);
}

void ShowIPRouteCommand::buildGatewayLine(const std::optional<Address>& gateway, bool defaultSeen, QString& out)
{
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
        // A filtered display leaves out the groups it shows no route of.
        if (protocol_ && std::all_of(group.routes.cbegin(), group.routes.cend(),
                                     [this](const IPRoute* route) { return hides(*route); }))
            continue;
        for (const IPRoute* route : group.routes) {
            const Address& mask = route->getDestinationSubnet();
            if (std::find(masks.begin(), masks.end(), mask) == masks.end())
                masks.push_back(mask);
        }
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
            if (buildNetLine(router, *route, false, variably, out))
                out += QLatin1Char('\n');
        }
    }
}

void ShowIPRouteCommand::buildNonNetLines(Router& router, const QList<Ungrouped>& nonNets, QString& out) const
{
    for (const Ungrouped& entry : nonNets) {
        if (buildNetLine(router, *entry.route, true, false, out))
            out += QLatin1Char('\n');
    }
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
    if (*protocol_ == STATIC)
        return route.isIpProtocol() || !(route.isDefault() || route.isStatic());
    if (*protocol_ == OSPF)
        return !route.isOspf();
    if (*protocol_ == ISIS)
        return !route.isIsis();
    if (*protocol_ == BGP)
        return !route.isBgp();
    return false;
}

QString ShowIPRouteCommand::entryText(Router& router) const
{
    const Router::RoutingTable table = router.getRoutingTable();
    const IPRoute* found = nullptr;
    for (const auto& entry : table) {
        const IPRoute* route = entry.get();
        if (!route)
            continue;
        if (mask_) {
            if (route->getDestinationSubnet() == *mask_
                && route->getDestinationNetwork() == Address::getNetwork(*address_, *mask_))
                found = route;
            continue;
        }
        // The longest prefix that holds the address; the default route only
        // when it is asked for by its own address.
        const Address& mask = route->getDestinationSubnet();
        if (mask == Address::ZERO_ADDRESS && *address_ != Address::ZERO_ADDRESS)
            continue;
        if (Address::getNetwork(*address_, mask) == route->getDestinationNetwork()
            && (!found || found->getDestinationSubnet().getShorthand() < mask.getShorthand()))
            found = route;
    }
    if (found)
        return entryBlock(router, *found);
    // A router that knows other subnets of the major network says so.
    const std::optional<Address> major = address_->getClassfulAddress();
    for (const auto& entry : table)
        if (entry && major && entry->getDestinationSubnet() != Address::ZERO_ADDRESS
            && entry->getDestinationNetwork().getClassfulAddress() == major)
            return QStringLiteral("% Subnet not in table\n");
    return QStringLiteral("% Network not in table\n");
}

QString ShowIPRouteCommand::entryBlock(Router& router, const IPRoute& route)
{
    const Address& destination = route.getDestinationNetwork();
    const Address& mask = route.getDestinationSubnet();
    QString out = QStringLiteral("Routing entry for ") + destination.toString() + QLatin1Char('/')
        + QString::number(mask.getShorthand());
    const int classfulLength = destination.isClassA() ? 8 : destination.isClassB() ? 16 : destination.isClassC() ? 24 : 0;
    if (mask.getShorthand() < classfulLength || isZeroRoute(route))
        out += QStringLiteral(", supernet");
    out += QLatin1Char('\n');

    // The source's name, the metric the table shows and the age it shows.
    QString source;
    qint64 metric = route.getMetric();
    AgeText age;
    const int as = route.getAutonomousSystemNumber();
    if (route.isRIP() || route.isRIP2()) {
        source = QStringLiteral("rip");
        age = ageOf(routingshow::ripProcess(router));
    } else if (route.isEigrp()) {
        source = QStringLiteral("eigrp ") + QString::number(as);
        metric = 2172416;
        age = ageOf(routingshow::eigrpProcess(router, as));
    } else if (route.isIgrp()) {
        source = QStringLiteral("igrp ") + QString::number(as);
        metric = 160250;
        age = ageOf(routingshow::igrpProcess(router, as));
    } else if (route.isOspf()) {
        const IPProtocol* ospf = router.getOspfProtocolForArea(route.getAreaNumber());
        source = QStringLiteral("ospf");
        if (ospf)
            source += QLatin1Char(' ') + QString::number(ospf->getProcessId());
        metric = 74;
        if (const auto last = route.getLastProtocolUpdate())
            age = AgeText(RoutingClock::nowMillis() - *last);
    } else if (route.isIsis()) {
        source = QStringLiteral("isis");
        metric = 20;
    } else if (route.isBgp()) {
        source = QStringLiteral("bgp");
        if (const IPProtocol* bgp = router.getBgpProtocol())
            source += QLatin1Char(' ') + QString::number(bgp->getAsNumber());
        metric = 0;
    } else if (route.isDefault() || route.isStatic()) {
        source = QStringLiteral("static");
    } else {
        source = QStringLiteral("connected");
    }
    const bool learned = route.isIpProtocol();
    out += QStringLiteral("  Known via \"") + source + QStringLiteral("\", distance ")
        + QString::number(route.getAdministrativeDistance()) + QStringLiteral(", metric ") + QString::number(metric);
    if (source == QLatin1String("connected"))
        out += QStringLiteral(" (connected, via interface)");
    if (route.isOspf())
        out += getOspfAreaType(router, route, router.isOspfBorderRouter()).contains(QLatin1String("IA"))
            ? QStringLiteral(", type inter area")
            : QStringLiteral(", type intra area");
    if ((route.isEigrp() && !route.isSummary()) || (route.isBgp() && route.getAdministrativeDistance() != IPRoute::EBGP_AD))
        out += QStringLiteral(", type internal");
    else if (route.isBgp())
        out += QStringLiteral(", type external");
    if (route.isCandidateDefault() || (isZeroRoute(route) && route.isDefault()))
        out += QStringLiteral(", candidate default path");
    out += QLatin1Char('\n');
    if (route.isRIP() || route.isRIP2() || route.isEigrp() || route.isIgrp())
        out += QStringLiteral("  Redistributing via ") + source + QLatin1Char('\n');

    const QString port = firstExitName(route);
    const std::optional<Address> sender = senderAddress(route);
    const QString ago = age.view().isEmpty() ? QString() : QStringLiteral(", ") + age.view().toString() + QStringLiteral(" ago");
    if (learned && sender && !route.isSummary())
        out += QStringLiteral("  Last update from ") + sender->toString() + QStringLiteral(" on ") + port + ago
            + QLatin1Char('\n');
    out += QStringLiteral("  Routing Descriptor Blocks:\n");
    if (route.isSummary() && !route.isOspf()) {
        out += QStringLiteral("  * directly connected, via Null0\n");
    } else if (learned && sender) {
        out += QStringLiteral("  * ") + sender->toString() + QStringLiteral(", from ") + sender->toString() + ago
            + QStringLiteral(", via ") + port + QLatin1Char('\n');
    } else if (const auto& hop = route.getNextHop()) {
        out += QStringLiteral("  * ") + hop->toString() + QLatin1Char('\n');
    } else if (route.isBgp() && bgpNextHop(route)) {
        const QString hopText = bgpNextHop(route)->toString();
        out += QStringLiteral("  * ") + hopText + QStringLiteral(", from ") + hopText + QStringLiteral(", via ") + port
            + QLatin1Char('\n');
    } else {
        out += QStringLiteral("  * directly connected, via ") + port + QLatin1Char('\n');
    }
    out += QStringLiteral("      Route metric is ") + QString::number(metric)
        + QStringLiteral(", traffic share count is 1\n");
    return out;
}

bool ShowIPRouteCommand::buildNetLine(Router& router, const IPRoute& route, bool connectedSuffix,
                                      bool variablySubnetted, QString& out) const
{
    if (hides(route))
        return false;
    const QString port = firstExitName(route);
    const std::optional<Address> sender = senderAddress(route);
    const AddressText senderText = sender ? AddressText(*sender) : AddressText(Address::ZERO_ADDRESS);
    const QStringView from = sender ? senderText.view() : QStringView();

    if (route.isRIP() || route.isRIP2()) {
        if (isZeroRoute(route)) {
            put(out, u"R*  0.0.0.0/0");
        } else {
            put(out, u"R     ");
            appendDestination(out, route, variablySubnetted);
        }
        appendVia(out, route, route.getMetric(), {from, ageOf(routingshow::ripProcess(router)).view(), port});
        return true;
    }
    if (route.isEigrp()) {
        const AgeText ageText = ageOf(routingshow::eigrpProcess(router, route.getAutonomousSystemNumber()));
        put(out, u"D     ");
        appendDestination(out, route, variablySubnetted);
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
        appendVia(out, route, 20, {from, port});
        return true;
    }
    if (route.isBgp()) {
        // The destination stands right-aligned in 16 columns; a longer one stays whole.
        const std::optional<Address> hop = bgpNextHop(route);
        out += QLatin1Char('B');
        out += showtext::padLeft(route.getDestinationNetwork().toString(), 16);
        appendVia(out, route, 0, {hop ? AddressText(*hop).view() : QStringView()});
        return true;
    }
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
    if (!ports || ports->isEmpty())
        return false;
    bool first = true;
    for (auto it = ports->cbegin(); it != ports->cend(); ++it) {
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
                appendNumber(out, groupingMask(route).getShorthand());
            }
        }
        put(out, u" is directly connected, ");
        out += exitName(route, it.key(), it.value());
    }
    return true;
}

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
        foundInBackbone = summaries != backbone.constEnd() && held != summaries->cend() && self && *held == *self;
    }
    if (!foundInBackbone && database)
        type = database->getType(destination);
    // A border router's own summary of a network names a network of one of
    // its areas: only another router's summary makes a route inter-area.
    bool interArea = false;
    if (type == LsaDatabase::SLA) {
        const auto self = router.getRouterId();
        for (qint64 area : database->getAreas()) {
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
    int level = isis ? isis->getLevel() : 0;
    // A level-1-2 router holds routes of both levels: each shows its own.
    if (level == IsisProtocol::L1L2)
        level = route.getIsisLevel();
    const bool zero = isZeroRoute(route);
    if (level == IsisProtocol::L1 || level == IsisProtocol::L2) {
        const QString l = QString::number(level);
        return zero ? QStringLiteral("i*L") + l + QLatin1Char(' ') : QStringLiteral("i L") + l + QStringLiteral("  ");
    }
    return QStringLiteral("i * ") + (zero ? QStringLiteral(" ") : QStringLiteral("  "));
}

}  // namespace kv
