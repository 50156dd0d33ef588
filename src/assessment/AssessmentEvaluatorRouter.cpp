// The checks of routers, their protocols and of every device's ports.
#include "assessment/AssessmentEvaluator.h"

#include "assessment/AccessListPackets.h"
#include "assessment/AssessmentUtility.h"
#include "network/device/Config.h"
#include "network/packet/AccessList.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodePorts.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IPRoute.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "network/switch/Switch2950.h"
#include "util/Logging.h"

#include <algorithm>

namespace kv {

namespace {

using C = AssessmentCriteria;
using Value = AssessmentValue;

// The logger is a function-local static, so it is made on first use and not during static
// initialisation, and C++ guarantees that this happens once even with several threads.
const log4cxx::LoggerPtr& logger()
{
    static const log4cxx::LoggerPtr log = logging::getLogger("AssessmentEvaluator");
    return log;
}

QString notSet()
{
    return QString(AssessmentEvaluator::NOT_SET);
}

// A process of the store's map by number, without making the map.
IPProtocol* process(const Config::ProtocolMap* map, int number)
{
    // The find...Protocols() accessors may return null, and callers pass their result straight in,
    // so a null map simply means that no such process exists.
    if (!map)
        return nullptr;
    // The search compares each process's own number instead of trusting the map key. Empty entries
    // are skipped and the first match wins.
    for (const auto& [key, p] : *map) {
        if (p && p->getNumber() == number)
            return p.get();
    }
    return nullptr;
}

// A RIP, IGRP or EIGRP process's networks, each once, as the running
// configuration lists and the protocol runs them: a statement typed with a
// host address stands for its classful network.
QList<Address> networkAddresses(const IPProtocol* protocol)
{
    QList<Address> out;
    // A null protocol gives an empty list, so a test router that lacks the process can be passed
    // in without a check by the caller.
    if (protocol) {
        for (const IPProtocol::NetworkStatement& s : protocol->getNetworks()) {
            const Address network = s.network.getClassfulAddress().value_or(s.network);
            if (!out.contains(network))
                out << network;
        }
    }
    return out;
}

// This is a plain function because the `statements` lambda in checkProtocols takes a function
// pointer to turn each entry into text.
QString addressText(const Address& a)
{
    return a.toString();
}

// Unlike networkAddresses, this keeps each statement as typed, neither rounding to a classful
// network nor dropping duplicates, because the wildcard and area belong to the entry. The BGP
// check uses the same list for its networks.
QList<OspfNetwork> ospfNetworks(const IPProtocol* protocol)
{
    QList<OspfNetwork> out;
    if (protocol) {
        // A statement without a wildcard gets ZERO_ADDRESS on either side, so two statements that
        // both lack one still agree on it.
        for (const IPProtocol::NetworkStatement& s : protocol->getNetworks())
            out << OspfNetwork {s.network, s.wildcard.value_or(Address::ZERO_ADDRESS), s.area};
    }
    return out;
}

// Returns a copy of the translations that one criteria index refers to. The index is used twice:
// the two static indices select the kind, and then the index selects the table, with inside source
// as the fallback for any index not named. A missing translator or a null list both give an empty
// result.
QStringList translationsOf(NetworkAddressTranslator* nat, int idx)
{
    if (!nat)
        return {};
    const bool isStatic = idx == C::ROUTER_2600_NAT_IN_SOURCE_STATIC || idx == C::ROUTER_2600_NAT_OUT_SOURCE_STATIC;
    const QString kind = isStatic ? QStringLiteral("STATIC") : QStringLiteral("DYNAMIC");
    QStringList* list = nullptr;
    if (idx == C::ROUTER_2600_NAT_IN_DEST_DYNAMIC)
        list = nat->getInsideDestinationTranslations(kind);
    else if (idx == C::ROUTER_2600_NAT_OUT_SOURCE_STATIC || idx == C::ROUTER_2600_NAT_OUT_SOURCE_DYNAMIC)
        list = nat->getOutsideSourceTranslations(kind);
    else
        list = nat->getInsideSourceTranslations(kind);
    return list ? *list : QStringList();
}

// Takes a null device, so an absent test router looks here like a router without NAT. Callers that
// must tell the two apart test the router pointer themselves. The result can be null.
NetworkAddressTranslator* natOf(Node* device)
{
    return device ? device->getRunningConfig()->findNat() : nullptr;
}

// Numeric settings arrive as 32-bit or 64-bit integers, so both types are tried, and anything else
// is shown as "null". This is text for the report only; the match is decided on the untouched
// value.
QString decimal(const Value& v)
{
    if (const qint64* n = v.tryAs<qint64>())
        return QString::number(*n);
    if (const qint32* n = v.tryAs<qint32>())
        return QString::number(*n);
    return QStringLiteral("null");
}

// dynamic_cast of a null pointer gives null, so a missing process falls through both tests and
// reads as false, as does a protocol that is neither RIP nor OSPF.
bool defaultOrigin(const IPProtocol* p)
{
    if (const auto* rip = dynamic_cast<const RipProtocol*>(p))
        return rip->isDefaultInfoOriginate();
    if (const auto* ospf = dynamic_cast<const OspfProtocol*>(p))
        return ospf->isDefaultInfoOriginate();
    return false;
}

}  // namespace

void AssessmentEvaluator::checkRouter2600Configs(
    Router2600& master, Router2600* test, const AssessmentCriteria& criteria)
{
    const QString id = master.getId().value_or(QString());
    // Only the device-wide settings depend on this group. The protocol and port checks further
    // down run without it, since they look up groups of their own.
    if (const AssessmentItems* items = group(criteria.getRouter2600(id), master.getName())) {
        using N = Node;
        checkHostName(at(items, C::ROUTER_2600_HOSTNAME), master, test);
        checkPassword(at(items, C::ROUTER_2600_SECRET), master, test, QString(N::ENABLE_SECRET));
        checkPassword(at(items, C::ROUTER_2600_ENABLE_PWD), master, test, QString(N::ENABLE_PASSWORD));
        checkCdpTimes(items, C::ROUTER_2600_CDPHOLD, C::ROUTER_2600_CDPTIMER, master, test);
        checkBanner(at(items, C::ROUTER_2600_BANNER_LOGIN), master, test, QString(N::BANNER_LOGIN));
        checkBanner(at(items, C::ROUTER_2600_BANNER_MOTD), master, test, QString(N::BANNER_MOTD));
        checkIpHosts(at(items, C::ROUTER_2600_IPHOSTS), master, test);
        checkPassword(at(items, C::ROUTER_2600_VTY_PWD), master, test, QString(N::LINE_VTY_PASSWORD));
        checkPassword(at(items, C::ROUTER_2600_CON_PWD), master, test, QString(N::LINE_CON_PASSWORD));
        checkPassword(at(items, C::ROUTER_2600_AUX_PWD), master, test, QString(N::LINE_AUX_PASSWORD));
        checkFlag(at(items, C::ROUTER_2600_VTY_LOG), master, test, QString(N::LINE_VTY_LOGIN));
        checkFlag(at(items, C::ROUTER_2600_CON_LOG), master, test, QString(N::LINE_CON_LOGIN));
        checkFlag(at(items, C::ROUTER_2600_AUX_LOG), master, test, QString(N::LINE_AUX_LOGIN));
        checkFlag(at(items, C::ROUTER_2600_SERVICEPWD_ENCRYPT), master, test, QString(N::PASSWORD_ENCRYPTION));
        checkFlag(at(items, C::ROUTER_2600_IP_DOMAIN_LOOKUP), master, test, QString(N::IP_DOMAIN_LOOKUP));
        checkFlag(at(items, C::ROUTER_2600_FRAME_RELAY_SWITCHING), master, test, QString(N::FRAME_SWITCHING));
        checkFlag(at(items, C::ROUTER_2600_IP_CLASSLESS), master, test, QString(N::IS_CLASSLESS));
        checkFlag(at(items, C::ROUTER_2600_IP_SUBNETZERO), master, test, QString(N::IS_IP_SUBNETZERO));
        checkFlag(at(items, C::ROUTER_2600_IP_HTTP_SERVER), master, test, QString(N::IS_HTTP_SERVER));
        // NAT covers several positions of the group, so it is given the whole group instead of a
        // single item.
        checkNat(items, master, test);
        checkStaticRoutes(at(items, C::ROUTER_2600_DEFAULT_ROUTES), master, test);
        checkAccessLists(at(items, C::ROUTER_2600_ACCESS_LISTS), master, test);
        // The register that counts is the one the router starts with.
        standard(at(items, C::ROUTER_2600_CONFIG_REG), master, test, [](Node& device) {
            // The cast holds because both routers given to this method are of type Router2600. A
            // router that has no startup configuration reads as NULL_INT.
            const Config* startup = static_cast<Router2600&>(device).getStartupConfig();
            const qint32 reg = startup ? startup->getInt(QString(Node::CONFIG_REGISTER)) : Config::NULL_INT;
            const std::optional<QString> choice = getKeyFromValue(C::buildConfigRegValueMap(), reg);
            // The first member is the text to show, the second the value to compare. A register
            // outside the map has no text, but its number is still compared, so two different
            // unlisted registers do not pass as equal.
            return Side {choice ? Value(*choice) : Value(), reg};
        });
    }
    checkProtocols(master, test, criteria);
    // The four names are fixed, and checkInterface returns at once for a port the master does not
    // have, so the list may name more ports than a given router has.
    for (const QString& port :
        {QStringLiteral("F0/0"), QStringLiteral("F0/1"), QStringLiteral("S0/0"), QStringLiteral("S0/1")})
        checkInterface(port, criteria.getRouter2600Port(id, port), master, test, criteria);
    // Loopbacks have no fixed set of names, so they are taken from the master. One that exists
    // only on the test router is never looked at.
    if (NodePorts* ports = master.getRunningPorts()) {
        for (LoopbackInterface* loopback : ports->getLoopbackInterfaces()) {
            const QString n = QString::number(loopback->getId());
            // The port goes by two names here: "LOOP" plus the number finds the interface, while
            // C::LOOPBACK plus the number finds its criteria. Loopback 3 is therefore looked up on
            // the device as LOOP3.
            checkInterface(QStringLiteral("LOOP") + n, criteria.getRouter2600Port(id, QString(C::LOOPBACK) + n), master,
                test, criteria);
        }
    }
}

// Scores NAT at three levels of detail: a result per address pool, a result per inside source
// translation, and a single all-or-nothing point for each remaining table. The walk follows the
// master's entries, so additional ones on the test router cost nothing.
void AssessmentEvaluator::checkNat(const AssessmentItems* items, Router2600& master, Router2600* test)
{
    NetworkAddressTranslator* ours = natOf(&master);
    NetworkAddressTranslator* theirs = natOf(test);

    // The item alone is not enough: a master without a translator has no pools to walk, and `ours`
    // is dereferenced below.
    if (const ItemPtr item = at(items, C::ROUTER_2600_NAT_POOL); assessed(item) && ours) {
        const QString label = buildLabel(&master, QString(), item->getDisplayLabel());
        const auto& pools = ours->getNatPool();
        for (auto it = pools.cbegin(); it != pools.cend(); ++it) {
            const auto& a = it.value();
            const QString expected = it.key() + QLatin1Char(' ') + a[0].toString() + QLatin1Char(' ') + a[1].toString()
                + QLatin1Char(' ') + a[2].toString();
            // An absent router, a router without NAT and a translator without a pool of this name
            // all end as an empty optional, so they are reported alike.
            const std::optional<NetworkAddressTranslator::PoolAddresses> pool
                = theirs ? theirs->getNatPool(it.key()) : std::nullopt;
            if (!pool) {
                notInNetwork(label, expected);
                continue;
            }
            const auto& b = *pool;
            const QString answer = it.key() + QLatin1Char(' ') + b[0].toString() + QStringLiteral("  ")
                + b[1].toString() + QStringLiteral("  ") + b[2].toString();
            // The verdict rests on the three addresses and not on the two texts, which do not use
            // the same spacing.
            point(label, answer, expected, a[0] == b[0] && a[1] == b[1] && a[2] == b[2]);
        }
    }

    for (int idx : {C::ROUTER_2600_NAT_IN_SOURCE_STATIC, C::ROUTER_2600_NAT_IN_SOURCE_DYNAMIC}) {
        const ItemPtr item = at(items, idx);
        if (!assessed(item))
            continue;
        const QString label = buildLabel(&master, QString(), item->getDisplayLabel());
        // This is empty when the test router is absent or has no NAT, so nothing in it can match
        // by accident.
        const QStringList have = translationsOf(theirs, idx);
        for (const QString& translation : translationsOf(ours, idx)) {
            // The message is for the report. The match below uses the stored string, so a
            // translation counts only when the two strings are identical.
            const QString shown = idx == C::ROUTER_2600_NAT_IN_SOURCE_STATIC
                ? getNATInsideSourceStaticMsg(translation)
                : getNATInsideSourceDynamicMsg(translation);
            if (!test || !have.contains(translation))
                notInNetwork(label, shown);
            else
                point(label, shown, shown, true);
        }
    }

    // Describes a table that is scored as a whole. `isStatic` decides whether its two fields are
    // labelled as addresses or as list and pool, and `kind` is the wording for the passed report.
    struct Whole {
        int idx;
        bool isStatic;
        const char* kind;
    };
    const Whole wholes[] = {{C::ROUTER_2600_NAT_IN_DEST_DYNAMIC, false, "inside destination dynamic"},
        {C::ROUTER_2600_NAT_OUT_SOURCE_STATIC, true, "outside source static"},
        {C::ROUTER_2600_NAT_OUT_SOURCE_DYNAMIC, false, "outside source dynamic"}};
    for (const Whole& whole : wholes) {
        const ItemPtr item = at(items, whole.idx);
        if (!assessed(item))
            continue;
        // The point joins the master's total before any translation is read, so an empty table
        // still carries a point, which is then earned because nothing can be missing.
        ++masterMatches_;
        const QString label = item->getLabel() + QStringLiteral(" for ") + master.getName();
        const QStringList have = translationsOf(theirs, whole.idx);
        bool missing = false;
        for (const QString& translation : translationsOf(ours, whole.idx)) {
            // A stored translation keeps its fields apart with '&'. A dynamic "1&POOL" is shown as
            // "list id: 1 pool id: POOL". value() returns an empty string for an absent field,
            // whereas indexing past the end would be invalid.
            const QStringList f = translation.split(QLatin1Char('&'));
            const QString entry = whole.isStatic
                ? QStringLiteral("global address: ") + f.value(0) + QStringLiteral(" local address: ") + f.value(1)
                : QStringLiteral("list id: ") + f.value(0) + QStringLiteral(" pool id: ") + f.value(1);
            if (!test) {
                addErrorReportItem(label, QStringLiteral(" not in network"), entry);
                missing = true;
            } else if (!have.contains(translation)) {
                addErrorReportItem(label, QStringLiteral(" NAT translation not in user"), entry);
                missing = true;
            }
        }
        // One gap loses the whole point. With three master translations of which the test has two,
        // the master total has risen by one, the user total stays put, and one error line names
        // the missing entry.
        if (!missing) {
            ++userMatches_;
            addPassedReportItem(label,
                QStringLiteral("test has all NAT ") + QLatin1String(whole.kind)
                    + QStringLiteral(" translations as master"),
                QStringLiteral("N/A"));
        }
    }
}

// Pairs the routes of both routers by their map key and then compares targets. A route with the
// right key but another next hop is shown as the answer given, and fails. Routes only the test
// router has are not examined.
void AssessmentEvaluator::checkStaticRoutes(const ItemPtr& item, Router2600& master, Router2600* test)
{
    if (!assessed(item))
        return;
    const QString label = buildLabel(&master, QString(), item->getDisplayLabel());
    const QMap<QString, std::shared_ptr<IPRoute>> routes = master.getRunningConfig()->getTypedStaticRoutes();
    const QMap<QString, std::shared_ptr<IPRoute>> theirs
        = test ? test->getRunningConfig()->getTypedStaticRoutes() : QMap<QString, std::shared_ptr<IPRoute>>();
    for (auto it = routes.cbegin(); it != routes.cend(); ++it) {
        if (!*it)
            continue;
        const QString expected = getDefaultRouteMsg(it->get());
        if (!test) {
            notInNetwork(master.getName(), expected);
            continue;
        }
        // `route` ends up null both when the key is missing and when the entry under it is empty.
        // getDefaultRouteMsg is handed that null below, so it has to go on accepting one.
        const auto found = theirs.constFind(it.key());
        const IPRoute* route = found == theirs.cend() ? nullptr : found->get();
        // The next hop, or the loopback a route was typed with, must agree.
        point(label, getDefaultRouteMsg(route), expected, route && getRouteTarget(*route) == getRouteTarget(**it));
    }
}

// Compares access lists by the packets their entries decide, not by position or wording. For each
// master list a first pass judges the master's entries one by one, and a second pass takes points
// back for permits the test list adds. Both passes rely on the first matching entry deciding, so
// they must walk entries in list order.
void AssessmentEvaluator::checkAccessLists(const ItemPtr& item, Router2600& master, Router2600* test)
{
    if (!assessed(item))
        return;
    for (const auto& list : master.getRunningConfig()->getAccessLists()) {
        if (!list)
            continue;
        const QString listId = list->getId().value_or(QString());
        const QString label = buildLabel(&master, QString(), item->getDisplayLabel() + QStringLiteral("  ") + listId);
        // Null when the router is absent or has no list with this id. Every master entry is then
        // reported as missing, and neither the lookup nor the second pass finds anything to work
        // on.
        const AccessList* theirList = test ? test->getRunningConfig()->getAccessList(listId) : nullptr;
        const bool standard = list->isStandardList();
        const QList<AccessListEntry>& ours = list->getEntries();
        // This is a list of its own and not a reference, because the fallback is a temporary.
        // `taker` points into it further down, so it must not be changed while the entries are
        // judged.
        const QList<AccessListEntry> theirs = theirList ? theirList->getEntries() : QList<AccessListEntry>();
        const AccessListPackets packets(standard, ours, theirs);
        // The student's entry that is this one: the same packets, the same answer.
        const auto find = [&](const AccessListEntry& entry) -> qsizetype {
            // The lowest matching index is returned. With duplicates that is the copy that takes
            // effect, and the one with the fewest entries in front of it.
            for (qsizetype j = 0; j < theirs.size(); ++j) {
                // same() may have no answer; only then does the entries' own equality decide.
                if (packets.same(theirs[j], entry).value_or(theirs[j] == entry))
                    return j;
            }
            return -1;
        };
        // Counts what this list earned, which is the limit for the deduction at the end.
        int passed = 0;
        // The packets the master's entries so far decide.
        PacketSet decided;
        for (const AccessListEntry& entry : ours) {
            const QString shown = getAccessListEntry(entry, standard);
            const PacketSet matched = packets.of(entry);
            const PacketSet own = matched.minus(decided);
            // This must come before the `continue` below. An entry the test list lacks still
            // decides its packets in the master's list, and later entries must not claim them.
            decided.add(matched);
            const qsizetype at = theirList ? find(entry) : -1;
            if (at < 0) {
                notInNetwork(label, shown);
                continue;
            }
            // The first match decides: the entry is right when every packet
            // it decides in the master's list still reaches it. What the
            // master's earlier entries took cannot reach it there either.
            const AccessListEntry* taker = nullptr;
            // Take a master with "deny A, permit any" and a test list with the two swapped. For
            // "deny A" the match is at index 1, and "permit any" at index 0 takes A's packets, so
            // the entry fails. "permit any" is found at index 0 with nothing before it, so it
            // passes. The swap costs one point, not two.
            for (qsizetype j = 0; j < at && !taker; ++j) {
                const PacketSet before = packets.of(theirs[j]);
                // An overflowed set cannot show that two entries are disjoint, so it counts as a
                // conflict here. In the second pass it works the other way round: an overflowed
                // set costs nothing.
                if (own.overflowed() || before.overflowed() || own.intersects(before))
                    taker = &theirs[j];
            }
            if (taker) {
                // The answer shown is the entry that got to the packets first, which tells the
                // student what stands in the way.
                point(label, getAccessListEntry(*taker, standard), shown, false);
            } else {
                point(label, shown, shown, true);
                ++passed;
            }
        }
        // An entry after the master's last one that lets through packets the
        // master's list refuses, none of its entries matching them, changes
        // what the list does: it costs one of the points the list earned.
        // Where the master's last entry is missing, that entry's point is the
        // cost already.
        const qsizetype last = theirList && !ours.isEmpty() ? find(ours.last()) : -1;
        // Collects what the test list's entries have matched so far, as `decided` does for the
        // master.
        PacketSet reached;
        int costs = 0;
        // Only entries after `last` can cost a point, yet the walk starts at the first one,
        // because `reached` must already hold what the earlier entries took. With `last` at -1 the
        // loop does not run at all.
        for (qsizetype j = 0; last >= 0 && j < theirs.size(); ++j) {
            const PacketSet matched = packets.of(theirs[j]);
            const PacketSet refused = matched.minus(reached).minus(decided);
            reached.add(matched);
            if (j <= last || !theirs[j].isPermit() || refused.isEmpty() || refused.overflowed())
                continue;
            addErrorReportItem(label, getAccessListEntry(theirs[j], standard), notSet());
            ++costs;
        }
        // The deduction is capped at what the list earned. With two entries passed and three
        // costly additions, two points go, so the list drops to zero and points earned elsewhere
        // are untouched.
        userMatches_ -= std::min(costs, passed);
    }
}

// ---- routing protocols ----

void AssessmentEvaluator::checkPassivePorts(const ItemPtr& parent, Router2600& master, Router2600* test,
    IPProtocol* masterProtocol, IPProtocol* testProtocol, const QString& part)
{
    // The item is only a parent; each of its children stands for one port. Without children there
    // is nothing to check.
    if (!assessed(parent) || !parent->getChildren())
        return;
    for (const ItemPtr& child : *parent->getChildren()) {
        if (!child)
            continue;
        // The criteria carry no separate port name, so it is read from the child's key.
        const QString portName = ItemKey(child->getKey()).fromEnd(1);
        const QString label = buildLabel(&master, part, QStringLiteral("Passive-Interface ") + portName);
        const NodeInterface* ours = master.getInterface(portName);
        // A port the master itself lacks counts as not passive, and the test router is held to
        // that.
        const QString expected = getYesNo(ours && ours->isPassive(masterProtocol));
        if (!test) {
            notInNetwork(label, expected);
            continue;
        }
        // A process the test router lacks is passive nowhere.
        const NodeInterface* theirs = test->getInterface(portName);
        const QString answer = getYesNo(testProtocol && theirs && theirs->isPassive(testProtocol));
        // Both texts come from getYesNo on a plain bool, so comparing them compares the two flags.
        point(label, answer, expected, answer == expected);
    }
}

// Handles the protocols block by block, driven by what the master has and what the criteria ask
// for. The lambdas at the top hold the scoring so that the blocks only gather values. In each
// block `part` serves twice, as the end of the criteria key and as the part name in the report
// label, so changing it affects both.
void AssessmentEvaluator::checkProtocols(Router2600& master, Router2600* test, const AssessmentCriteria& criteria)
{
    const QString deviceKey = QString(C::ROUTER2600) + master.getId().value_or(QString());
    const Config& ours = *master.getRunningConfig();
    // Null exactly when there is no test router. The blocks below test it before asking for a
    // protocol of the other side.
    const Config* theirs = test ? test->getRunningConfig() : nullptr;
    // Looks a group up under the device key, the delimiter and the protocol part. A group that
    // containsValue turns down is returned as null, so one test is enough for a caller to skip the
    // protocol.
    const auto arrayOf = [&](const QString& part) -> const AssessmentItems* {
        const AssessmentItems* items = criteria.getValues(deviceKey + C::DELIM + part);
        return criteria.containsValue(items, false) ? items : nullptr;
    };
    // Points on a list of the master's entries: passed with the text twice, else "Not Set".
    const auto entries = [&](const ItemPtr& item, const QString& part, const QStringList& shown,
                             const std::function<bool(int)>& found, const QString& missing) {
        if (!assessed(item))
            return;
        const QString label = buildLabel(&master, part, item->getDisplayLabel());
        // `found` is called only when a test router exists, so the callbacks need not check for
        // one. They receive the index into `shown`, which must therefore run parallel to whatever
        // list they search.
        for (int i = 0; i < shown.size(); ++i) {
            if (!test)
                notInNetwork(label, shown[i]);
            else if (found(i))
                point(label, shown[i], shown[i], true);
            else
                point(label, missing, shown[i], false);
        }
    };
    // Points on a process's network statements, each shown by `text`; a test
    // side that does not count (RIP not running) has none of them.
    const auto statements = [&]<typename S>(const ItemPtr& item, const QString& part, const QList<S>& wanted,
                                            const QList<S>& have, QString (*text)(const S&), bool counts) {
        QStringList shown;
        for (const S& n : wanted)
            shown << text(n);
        // `wanted` and `shown` have the same order and length, so index i names the same network
        // in both. With `counts` false every network fails, even one that the test side has
        // configured.
        entries(item, part, shown, [&](int i) { return counts && have.contains(wanted[i]); }, notSet());
    };
    const auto number = [&](const ItemPtr& item, const QString& part, qint64 expected, qint64 answer) {
        // The label is built before the item is checked, hence the guard for a null item. The
        // reader tells the two sides apart by the device's address, since both values were fetched
        // beforehand.
        standard(item, master, test, buildLabel(&master, part, item ? item->getDisplayLabel() : QString()),
            [&](Node& device) {
                const qint64 n = &device == &master ? expected : answer;
                return Side {QString::number(n), n};
            });
    };
    const auto flag = [&](const ItemPtr& item, const QString& label, bool expected, bool answer, bool counts) {
        standard(item, master, test, label, [&](Node& device) {
            const bool mine = &device == &master;
            const bool on = mine ? expected : answer;
            // A test side that does not count (RIP not running) never matches.
            return Side {getYesNo(on), mine || counts ? Value(on) : Value(QStringLiteral("not running"))};
        });
    };

    // RIP
    if (const AssessmentItems* items = arrayOf(QString(C::PROTOCOL_RIP))) {
        IPProtocol* mine = ours.getRipProtocol();
        IPProtocol* other = theirs ? theirs->getRipProtocol() : nullptr;
        const QString part = QString(C::PROTOCOL_RIP);
        // The state is asked of the router, for either version, and is not inferred from `other`.
        // While it is false the network and default-origin points fail even where the configured
        // values agree.
        const bool running = test && (test->isRIPRunning() || test->isRIP2Running());
        const ItemPtr version = at(items, C::PROTOCOL_VERSION);
        standard(version, master, test, buildLabel(&master, part, version ? version->getDisplayLabel() : QString()),
            [](Node& device) {
                auto& r = static_cast<Router2600&>(device);
                const QString t = getRipRunningMsg(r.isRIPRunning() || r.isRIP2Running(), r.isRIP2Running());
                // The message is both shown and compared, so whether RIP runs and which version
                // runs are settled by a single text.
                return Side {t, t};
            });
        statements(at(items, C::PROTOCOL_NETWORKS), part, networkAddresses(mine), networkAddresses(other), addressText,
            running);
        const ItemPtr origin = at(items, C::PROTOCOL_DEFAULT_INFO_ORIG);
        flag(origin, buildLabel(&master, part, origin ? origin->getDisplayLabel() : QString()), defaultOrigin(mine),
            defaultOrigin(other), running);
        checkPassivePorts(at(items, C::PROTOCOL_PASSIVE_PORTS), master, test, mine, other, part);
    }

    // IGRP and EIGRP: a process the test router lacks is compared as a new one.
    for (const bool eigrp : {false, true}) {
        // Both maps may be null, which leaves nothing to check for that protocol. The loop runs
        // once for each of the two because they share everything except the three timing and
        // bandwidth settings below.
        const Config::ProtocolMap* map = eigrp ? ours.findEigrpProtocols() : ours.findIgrpProtocols();
        if (!map)
            continue;
        for (const auto& entry : *map) {
            IPProtocol* mine = entry.second.get();
            if (!mine)
                continue;
            const QString part = QString(eigrp ? C::PROTOCOL_EIGRP : C::PROTOCOL_IGRP) + C::PROTOCOL_AS
                + QString::number(mine->getNumber());
            const AssessmentItems* items = arrayOf(part);
            if (!items)
                continue;
            // The test's process must have the same number. One that runs under another autonomous
            // system number is not considered, and `other` is then null.
            IPProtocol* other = theirs
                ? process(eigrp ? theirs->findEigrpProtocols() : theirs->findIgrpProtocols(), mine->getNumber())
                : nullptr;
            statements(at(items, C::PROTOCOL_NETWORKS), part, networkAddresses(mine), networkAddresses(other),
                addressText, true);
            // The getter belongs to two different classes, so the casts choose between them. A
            // missing process reads as 1: it matches a master whose variance is 1 and fails
            // against a master with 2.
            const auto variance = [](IPProtocol* p) -> qint64 {
                if (auto* e = dynamic_cast<EigrpProtocol*>(p))
                    return e->getVariance();
                if (auto* g = dynamic_cast<IgrpProtocol*>(p))
                    return g->getVariance();
                return 1;
            };
            number(at(items, C::PROTOCOL_VARIANCE), part, variance(mine), variance(other));
            checkPassivePorts(at(items, C::PROTOCOL_PASSIVE_PORTS), master, test, mine, other, part);
            if (eigrp) {
                auto* e = dynamic_cast<EigrpProtocol*>(mine);
                auto* t = dynamic_cast<EigrpProtocol*>(other);
                // Where the test lacks the process, the protocol's defaults are compared, so a
                // master left at its default still yields the point. The zero on the master's side
                // applies only if its process is not an EIGRP object. The next two settings work
                // the same way.
                number(at(items, C::PROTOCOL_BANDWIDTH_PERCENT), part, e ? e->getBandwidthPercent() : 0,
                    t ? t->getBandwidthPercent() : EigrpProtocol::DEFAULT_BANDWIDTH_PERCENT);
                number(at(items, C::PROTOCOL_HELLO_INTERVAL), part, e ? e->getHelloInterval() : 0,
                    t ? t->getHelloInterval() : EigrpProtocol::DEFAULT_HELLO_INTERVAL);
                number(at(items, C::PROTOCOL_HOLD_TIME), part, e ? e->getHoldTime() : 0,
                    t ? t->getHoldTime() : EigrpProtocol::DEFAULT_HOLD_TIME);
            }
        }
    }

    // OSPF
    if (const Config::ProtocolMap* map = ours.findOspfProtocols()) {
        for (const auto& entry : *map) {
            IPProtocol* mine = entry.second.get();
            if (!mine)
                continue;
            // A process is identified in the criteria by its process id, so two OSPF processes on
            // one router have separate groups.
            const QString part = QString(C::PROTOCOL_OSPF) + C::PROTOCOL_PID + QString::number(mine->getNumber());
            const AssessmentItems* items = arrayOf(part);
            if (!items)
                continue;
            IPProtocol* other = theirs ? process(theirs->findOspfProtocols(), mine->getNumber()) : nullptr;
            statements(at(items, C::PROTOCOL_NETWORKS), part, ospfNetworks(mine), ospfNetworks(other),
                getOspfNetworkMsg, true);
            const ItemPtr origin = at(items, C::PROTOCOL_DEFAULT_INFO_ORIG);
            // OSPF passes true for `counts`, so only the flag itself is compared. A missing
            // process reads as false and therefore matches a master that does not originate a
            // default route.
            flag(origin, buildLabel(&master, part, origin ? origin->getDisplayLabel() : QString()), defaultOrigin(mine),
                defaultOrigin(other), true);
            checkPassivePorts(at(items, C::PROTOCOL_PASSIVE_PORTS), master, test, mine, other, part);
        }
    }

    // IS-IS: the stores' own processes; a router that never ran it has no NETs and level 0.
    if (const AssessmentItems* items = arrayOf(QString(C::PROTOCOL_ISIS))) {
        const auto* mine = dynamic_cast<const IsisProtocol*>(ours.getIsisProtocol());
        const auto* other = theirs ? dynamic_cast<const IsisProtocol*>(theirs->getIsisProtocol()) : nullptr;
        const QString part = QString(C::PROTOCOL_ISIS);
        // Only the NET check needs the master's process. The level below is compared even without
        // it, with 0 for a side that has none.
        if (mine) {
            const IsisProtocol::NetMap& nets = mine->getNets();
            // `keys` is searched in the test's map while `shown` goes into the report. Both must
            // gain exactly one element per NET, or the index used below would point at the wrong
            // entry.
            QStringList keys;
            QStringList shown;
            for (auto it = nets.cbegin(); it != nets.cend(); ++it) {
                keys << it.key();
                // Formatting can throw. The raw key is shown in that case, so the NET keeps its
                // place in the list and its point.
                try {
                    shown << IsisProtocol::formatNET(it.value(), mine->getSystemId());
                } catch (const std::exception&) {
                    shown << it.key();
                }
            }
            entries(
                at(items, C::PROTOCOL_ISIS_NET), part, shown,
                [&](int i) {
                    LOG4CXX_INFO(logger(), "looking for " << logging::text(keys[i]));
                    // Only the key is looked up. The formatted text, which also depends on the
                    // system id, has no say in the match.
                    return other && other->getNets().contains(keys[i]);
                },
                notSet());
        }
        standard(at(items, C::PROTOCOL_ISIS_LEVEL), master, test, [&](Node& device) {
            const IsisProtocol* p = &device == &master ? mine : other;
            const qint32 level = p ? p->getLevel() : 0;
            const std::optional<QString> choice = getKeyFromValue(C::buildIsisLevelValueMap(), level);
            // A level missing from the map has no text, but the number is still what gets
            // compared.
            return Side {choice ? Value(*choice) : Value(), level};
        });
    }

    // BGP
    if (const AssessmentItems* items = arrayOf(QString(C::PROTOCOL_BGP))) {
        const auto* mine = dynamic_cast<const BgpProtocol*>(ours.getBgpProtocol());
        const auto* other = theirs ? dynamic_cast<const BgpProtocol*>(theirs->getBgpProtocol()) : nullptr;
        const QString part = QString(C::PROTOCOL_BGP);
        // The lambdas below dereference `mine` without a check, so they must stay inside this
        // block.
        if (mine) {
            const ItemPtr networksItem = at(items, C::PROTOCOL_BGP_NETWORK);
            const QList<OspfNetwork> wanted = ospfNetworks(mine);
            const QList<OspfNetwork> have = ospfNetworks(other);
            QStringList shown;
            for (const OspfNetwork& n : wanted)
                shown << n.getNetworkNumber().toString();
            // A router that is present but runs no BGP is told apart here: each network fails with
            // "is NULL" as the answer. An absent router takes the other branch, where `entries`
            // reports it as not in the network.
            if (test && !other)
                entries(
                    networksItem, part, shown, [](int) { return false; }, QStringLiteral("is NULL"));
            else
                entries(
                    networksItem, part, shown,
                    [&](int i) {
                        // Network number and wildcard settle the match. The area that ospfNetworks
                        // also carries is left out, as BGP has no areas.
                        for (const OspfNetwork& n : have) {
                            if (n.getNetworkNumber() == wanted[i].getNetworkNumber()
                                && n.getWildcardMask() == wanted[i].getWildcardMask())
                                return true;
                        }
                        return false;
                    },
                    notSet());
            if (const ItemPtr item = at(items, C::PROTOCOL_BGP_NEIGHBOR); assessed(item)) {
                const QString label = buildLabel(&master, part, item->getDisplayLabel());
                // The map goes from neighbor to remote AS number, so each neighbor is judged once.
                const QMap<QString, int> sessions = mine->getNeighborStatements();
                const QMap<QString, int> theirSessions = other ? other->getNeighborStatements() : QMap<QString, int>();
                for (auto it = sessions.cbegin(); it != sessions.cend(); ++it) {
                    const QString shownText = it.key() + QStringLiteral(" remote-as ") + QString::number(it.value());
                    if (!test) {
                        notInNetwork(label, it.key());
                        continue;
                    }
                    const auto found = theirSessions.constFind(it.key());
                    if (found == theirSessions.cend())
                        point(label, notSet(), shownText, false);
                    else if (*found != it.value())
                        point(label, QStringLiteral("Bad remote-as ") + QString::number(*found), shownText, false);
                    else
                        point(label, shownText, shownText, true);
                }
            }
            standard(at(items, C::PROTOCOL_BGP_SYNCH), master, test, [&](Node& device) {
                if (&device == &master)
                    return Side {getYesNo(mine->isSynchronization()), mine->isSynchronization()};
                // The compared value is a string here and a bool on the master's side, so a router
                // without BGP fails whichever way the master is set.
                if (!other)
                    return Side {QString(QLatin1String("")), QStringLiteral("no BGP")};
                return Side {getYesNo(other->isSynchronization()), other->isSynchronization()};
            });
        }
    }
}

// ---- ports ----

void AssessmentEvaluator::checkInterface(const QString& portName, const AssessmentItems* portItems, Node& master,
    Node* test, const AssessmentCriteria& criteria)
{
    // The master's port defines what is expected, so without it there is nothing to compare.
    NodeInterface* ours = getPort(&master, portName);
    if (!ours)
        return;
    // A port without a group of its own may still have sub-interface groups.
    if (!group(portItems, master.getName() + QLatin1Char(' ') + portName))
        portItems = nullptr;
    // Null both when the test device is absent and when it lacks this port; the checks below
    // report the two cases in the same way.
    NodeInterface* theirs = getPort(test, portName);
    // The kinds are taken from the master's port alone. A test port of another kind is dealt with
    // later, by the catch in `raw` and by the casts of `theirs`.
    const bool ethernet = dynamic_cast<EthernetInterface*>(ours) != nullptr;
    const bool fast = dynamic_cast<FastEthernetInterface*>(ours) != nullptr;
    const bool serial = dynamic_cast<SerialInterface*>(ours) != nullptr;
    const bool on3550 = dynamic_cast<Switch3550*>(&master) != nullptr;

    // One port point: text and compared value of each side; a master without
    // the setting expects "Not Set" and passes only when the test lacks it too.
    const auto portPoint
        = [&](const ItemPtr& item, const QString& label, const std::function<Side(NodeInterface&)>& read) {
              // The master is read first, because the expected text is needed even when the test
              // has no such port.
              const Side expected = read(*ours);
              const Value expectedText = expected.value.isNone() ? Value(notSet()) : expected.text;
              if (!theirs) {
                  notInNetwork(label, expectedText);
                  return;
              }
              const Side answer = read(*theirs);
              point(label, answer.text, expectedText, answer.value == expected.value);
              (void)item;
          };
    // The same reader serves both sides. If the master's own port has no such setting, its value
    // is none as well, and portPoint then expects "Not Set".
    const auto raw = [](NodeInterface& port, int idx) -> Value {
        try {
            return AssessmentUtility::getValue(&port, idx);
        } catch (const std::exception&) {
            // The test port is of another kind: it has no such setting.
            return {};
        }
    };
    // Turns a stored value back into the label offered for it. A none value, a missing list and an
    // unlisted value all give no text, which affects the report but not the comparison.
    const auto choice = [](const std::optional<PossibleValues>& values, const Value& v) -> Value {
        if (!values || v.isNone())
            return {};
        const std::optional<QString> key = getKeyFromValue(*values, v);
        return key ? Value(*key) : Value();
    };
    // A point on the setting as the port reads it, shown through `text`.
    const auto readPoint
        = [&](const ItemPtr& item, const QString& label, int idx, const std::function<Value(const Value&)>& text) {
              portPoint(item, label, [&](NodeInterface& p) {
                  const Value v = raw(p, idx);
                  return Side {text(v), v};
              });
          };

    // A null group gives zero positions, so control goes straight to the sub-interfaces. Otherwise
    // the position in the group is itself the setting's constant, which is why the switches work
    // on `idx`.
    const int positions = portItems ? static_cast<int>(portItems->size()) : 0;
    for (int idx = 0; idx < positions; ++idx) {
        const ItemPtr item = at(portItems, idx);
        if (!assessed(item))
            continue;
        const QString label = buildLabel(&master, portName, item->getDisplayLabel());
        // A Fast Ethernet or serial setting on a port of another kind is skipped with a warning.
        const auto ofKind = [&](bool fits, const char* kind) {
            if (!fits)
                LOG4CXX_WARN(
                    logger(), "The item " << logging::text(item->getKey()) << " needs " << kind << " port; skipped");
            return fits;
        };
        // This first switch only filters by port kind, and the second one does the checks.
        // `continue` moves on to the next setting, while `break` merely leaves the switch and lets
        // the setting through.
        switch (idx) {
        // These are not checked on the port itself. The VLAN encapsulation is picked up in the
        // sub-interface loop at the end.
        case C::PORT_HELPER_ADDR:
        case C::PORT_OSPF_AUTH:
        case C::PORT_OSPF_COST:
        case C::PORT_ENCAPS_VLAN:
            continue;
        // These are passed over silently on a port that is not Ethernet, unlike the groups below
        // that log a warning through `ofKind`.
        case C::PORT_VLAN_MEMBERSHIP:
        case C::PORT_DUPLEXMODE:
            if (!ethernet)
                continue;
            break;
        // Needs both a Fast Ethernet port and a master that is a Switch3550; on other switches the
        // setting is ignored.
        case C::PORT_SWITCHPORT_ENCAP:
            if (!fast || !on3550)
                continue;
            break;
        case C::PORT_TRUNKMODE:
        case C::PORT_SWITCHPORT_ACCESS:
        case C::PORT_SWITCHPORT_PORT_SEC_MAC_STICKY:
        case C::PORT_SPEED:
        case C::PORT_SPANNINGTREE_PORTFAST:
            if (!ofKind(fast, "a Fast Ethernet"))
                continue;
            break;
        // The DLCI and frame route cases below static_cast the master's port to SerialInterface.
        // They rely on this filter, so neither index may be taken out of it.
        case C::PORT_BANDWIDTH:
        case C::PORT_CLOCKRATE:
        case C::PORT_ENCAPSULATION:
        case C::PORT_PPP_AUTH_CHAP:
        case C::PORT_FRAMEINT_DLCI:
        case C::PORT_FRAMEINTF_TYPE:
        case C::PORT_FRAMELMI_TYPE:
        case C::PORT_FRAME_ROUTE:
            if (!ofKind(serial, "a serial"))
                continue;
            break;
        default:
            break;
        }

        switch (idx) {
        case C::PORT_DESCRIPTION:
        case C::PORT_ACCESS_GRP_IN:
        case C::PORT_ACCESS_GRP_OUT:
        case C::PORT_SWITCHPORT_ENCAP:
            readPoint(item, label, idx, [](const Value& v) { return v; });
            break;
        case C::PORT_SHUTDOWN:
        case C::PORT_CDPENABLE:
        case C::PORT_SWITCHPORT_PORT_SEC_MAC_STICKY:
        case C::PORT_SPANNINGTREE_PORTFAST:
        case C::PORT_IP_ROUTE_CACHE_FAST:
        case C::PORT_IP_ROUTE_CACHE_FLOWFAST:
        case C::PORT_IP_ROUTE_CACHE_SAMEINTFAST:
        case C::PORT_PPP_AUTH_CHAP:
        case C::PORT_ISIS_ENABLED:
        case C::PORT_NAT_INOUT:
            readPoint(item, label, idx, [](const Value& v) -> Value {
                // A value that is not a bool, including none, reaches getYesNo as an empty
                // optional, so "not set" stays distinct from "no".
                const bool* b = v.tryAs<bool>();
                return getYesNo(b ? std::optional<bool>(*b) : std::nullopt);
            });
            break;
        case C::PORT_VLAN_MEMBERSHIP:
        case C::PORT_SWITCHPORT_ACCESS:
        case C::PORT_CLOCKRATE:
        case C::PORT_ISIS_PRIORITYLEVEL1:
        case C::PORT_ISIS_PRIORITYLEVEL2:
        case C::PORT_OSPF_PRIORITY:
            readPoint(item, label, idx, [](const Value& v) -> Value { return decimal(v); });
            break;
        case C::PORT_BANDWIDTH:
            readPoint(item, label, idx, [](const Value& v) -> Value {
                const qint64* n = v.tryAs<qint64>();
                // A negative bandwidth is shown as "Not Set". The comparison still uses the
                // number, so two sides with the same negative value agree.
                return n && *n >= 0 ? QString::number(*n) : notSet();
            });
            break;
        case C::PORT_DUPLEXMODE:
        case C::PORT_TRUNKMODE:
        case C::PORT_SPEED:
            // The labels for these settings come from the item's own list of choices, while the
            // serial settings below use fixed maps.
            readPoint(item, label, idx, [&](const Value& v) { return choice(item->getPossibleValues(), v); });
            break;
        case C::PORT_ENCAPSULATION:
        case C::PORT_FRAMEINTF_TYPE:
        case C::PORT_FRAMELMI_TYPE: {
            // The lambda holds this by reference. That works because readPoint calls it before
            // returning and does not store it.
            const PossibleValues values = idx == C::PORT_ENCAPSULATION ? C::buildSerialEncapsulationValueMap()
                : idx == C::PORT_FRAMEINTF_TYPE                        ? C::buildDteDceValueMap()
                                                                       : C::buildPortFrameLmiValueMap();
            readPoint(item, label, idx, [&](const Value& v) { return choice(values, v); });
            break;
        }
        case C::PORT_SECURE:
            // The text describes the port's security as a whole, while the verdict rests on the
            // raw value for this index.
            portPoint(item, label, [&](NodeInterface& p) { return Side {getPortSecureMsg(p), raw(p, idx)}; });
            break;
        case C::PORT_IP_ADDR:
        case C::PORT_SECONDARY_IP_ADDR:
            // Primary and secondary address differ only in which configuration is shown; `raw`
            // receives the index and reads the matching one for the comparison.
            portPoint(item, label, [&](NodeInterface& p) {
                const IPConfig& c = idx == C::PORT_IP_ADDR ? p.getIPConfig() : p.getSecondaryIPConfig();
                return Side {getIPAddressSubMaskMsg(c.getIPAddress(), c.getSubnetMask()), raw(p, idx)};
            });
            break;
        case C::PORT_FRAMEINT_DLCI: {
            // Null for a missing port as well as for one that is not serial. The loop keeps these
            // apart: the former is not in the network, the latter shows "Not Set".
            const auto* theirSerial = dynamic_cast<SerialInterface*>(theirs);
            // Each DLCI of the master gives its own result, so a port without any gives none, and
            // additional ones on the test port are not examined.
            for (int dlci : static_cast<SerialInterface*>(ours)->getDlcis()) {
                const QString shown = QString::number(dlci);
                if (!theirs)
                    notInNetwork(label, shown);
                else if (theirSerial && theirSerial->getDlcis().count(dlci))
                    point(label, shown, shown, true);
                else
                    point(label, notSet(), shown, false);
            }
            break;
        }
        case C::PORT_FRAME_ROUTE: {
            const auto* theirSerial = dynamic_cast<SerialInterface*>(theirs);
            for (const auto& entry : static_cast<SerialInterface*>(ours)->getFrameRelayRoutes()) {
                const FrameRelayRoute& route = entry.second;
                const QString shown = getFrameRelayRouteInterfaceMsg(
                    route.getIncomingDlci(), route.getOutgoingDlci(), route.getOutgoingPortName());
                if (!theirs) {
                    notInNetwork(label, shown);
                    continue;
                }
                // Routes are filed by incoming DLCI; all three fields must agree.
                bool same = false;
                if (theirSerial) {
                    // If the master sends DLCI 102 to 201 through S0/1, a test route from 102 to
                    // 201 through S0/0 is found here but fails on the port name.
                    const auto found = theirSerial->getFrameRelayRoutes().find(route.getIncomingDlci());
                    same = found != theirSerial->getFrameRelayRoutes().end()
                        && found->second.getOutgoingDlci() == route.getOutgoingDlci()
                        && found->second.getOutgoingPortName() == route.getOutgoingPortName();
                }
                point(label, same ? shown : notSet(), shown, same);
            }
            break;
        }
        default:
            break;
        }
    }

    // Sub-interfaces, in name order.
    const QString id = master.getId().value_or(QString());
    // This runs even when the port has no group, since each sub-interface is judged by a group of
    // its own.
    for (SubInterface* sub : ours->getSubInterfaces()) {
        if (!sub)
            continue;
        // For S0/0.1 this is "1". The criteria are looked up by this number and the parent's name,
        // while the test's sub-interface is found by its full name.
        const QString number = sub->getNamePostDot();
        const AssessmentItems* items = criteria.getSubinterface(&master, id, ours->getName(), number);
        if (!group(items, master.getName() + QLatin1Char(' ') + sub->getName()))
            continue;
        // Null when either the port or the sub-interface is missing on the test side, and both are
        // reported as not in the network.
        SubInterface* other = theirs ? theirs->getSubInterface(sub->getName()) : nullptr;
        const QString part = portName + QLatin1Char('.') + number;
        // Of all port settings only these three are compared on a sub-interface; other positions
        // in its group have no effect.
        for (int idx : {C::PORT_IP_ADDR, C::PORT_FRAMEINT_DLCI, C::PORT_ENCAPS_VLAN}) {
            const ItemPtr item = at(items, idx);
            if (!assessed(item))
                continue;
            const QString label = buildLabel(&master, part, item->getDisplayLabel());
            // Builds the text for the setting being checked. The last return serves the VLAN
            // encapsulation, so adding an index to the loop above also needs a branch here.
            const auto shown = [idx](SubInterface& s) -> QString {
                if (idx == C::PORT_IP_ADDR)
                    return getIPAddressSubMaskMsg(s.getIPConfig().getIPAddress(), s.getIPConfig().getSubnetMask());
                if (idx == C::PORT_FRAMEINT_DLCI)
                    return QString::number(s.getDlci());
                return getEncapsulationVlanMsg(s.getTrunkEncapsulation(), s.getVlanId());
            };
            if (!other) {
                notInNetwork(label, shown(*sub));
                continue;
            }
            // The texts are for display, and the values decide. Both sides are sub-interfaces, so
            // getValue is called directly and not through `raw`, which exists for ports of
            // differing kinds.
            point(label, shown(*other), shown(*sub),
                AssessmentUtility::getValue(other, idx) == AssessmentUtility::getValue(sub, idx));
        }
    }
}

}  // namespace kv
