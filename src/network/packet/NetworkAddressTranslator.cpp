/*
 * Rewrites packet addresses between a router's inside and outside ports, and keeps the rules,
 * pools and live translations this needs. Rules are texts whose parts are joined by '&'; the first
 * part is the key by which a rule is replaced or removed. natTranslator lets through what ends at
 * the router, tries the static rules, then applies the first dynamic rule, whose global address is
 * a literal, a port's own or one from a pool. Outbound packets fill the translation table, and
 * inbound packets without a static rule search it backwards for the inside host. Each pool range
 * guards its handed-out addresses with its own mutex, while debug lines collect under another
 * until a timer passes them to the listeners.
 */
#include "network/packet/NetworkAddressTranslator.h"

#include "network/packet/AccessList.h"
#include "network/device/DebugListener.h"
#include "network/addr/IPConfig.h"
#include "network/Network.h"
#include "network/NetworkResources.h"
#include "network/device/Node.h"
#include "network/port/NodeInterface.h"
#include "network/addr/NumberFormatError.h"
#include "network/packet/Packet.h"
#include "network/routing/RouteException.h"
#include "util/Clock.h"
#include "util/Logging.h"
#include "util/Scheduler.h"

#include <QLocale>
#include <QMutexLocker>

#include <algorithm>
#include <iterator>

namespace kv {

namespace {

// Compared with the third part of a rule. patEntry writes the same word as a literal, so the two
// must change together.
const QString kOverload = QStringLiteral("overload");

QString text(const std::optional<Address>& a)
{
    return a ? a->toString() : QStringLiteral("null");
}

// Turns the parse exception into an empty result, so natTranslator can use the attempt itself to
// tell a literal address from a pool or port name.
std::optional<Address> readAddress(const QString& s)
{
    try {
        return Address(s);
    } catch (const NumberFormatError&) {
        return std::nullopt;
    }
}

QString joined(int number, const QString& rest)
{
    return QString::number(number) + QLatin1Char('&') + rest;
}

QString joined(const Address& a, const Address& b)
{
    return a.toString() + QLatin1Char('&') + b.toString();
}

// The number of parts tells the two forms apart later: "1&poolA&overload" has three and names a
// pool, "1&S0/0&overload&interface" has four and names a port.
QString patEntry(int accessList, const QString& poolOrPort, bool isInterface)
{
    return joined(accessList, poolOrPort)
        + (isInterface ? QStringLiteral("&overload&interface") : QStringLiteral("&overload"));
}

}  // namespace

// ---- pool ranges ----

namespace {

quint32 bitsOf(const Address& a)
{
    return (quint32(a.getOct1()) << 24) | (quint32(a.getOct2()) << 16) | (quint32(a.getOct3()) << 8)
        | quint32(a.getOct4());
}

Address addressOf(quint32 bits)
{
    return Address(int(bits >> 24), int((bits >> 16) & 0xFF), int((bits >> 8) & 0xFF), int(bits & 0xFF));
}

// A usable host address: neither the first nor the last octet is 0 or 255.
bool isHost(quint32 bits)
{
    const quint32 first = bits >> 24;
    const quint32 last = bits & 0xFF;
    return first != 0 && first != 255 && last != 0 && last != 255;
}

// Host addresses in [0, x].
quint64 hostsUpTo(quint32 x)
{
    const quint64 first = x >> 24;
    const quint64 blocks = first >= 1 ? first - 1 : 0;  // the first octets 1 .. first-1
    quint64 count = blocks * 65536u * 254u;
    // First octet 0 has no hosts, and for 255 the blocks above already cover 1..254. The last
    // octet counts at most 254, since 255 is no host and 0 adds none.
    if (first != 0 && first != 255)
        count += quint64((x >> 8) & 0xFFFF) * 254u + std::min<quint64>(x & 0xFF, 254u);
    return count;
}

// The octet values in the order of their decimal texts (0, 1, 10, 100, 101, ...):
// walking the octets in this order walks addresses in text order, since the dot
// sorts before every digit.
const std::array<int, 256>& octetsInTextOrder()
{
    // Built once on first use; the language makes this initialisation thread-safe, which matters
    // because ranges with separate mutexes share the table.
    static const std::array<int, 256> order = [] {
        std::array<int, 256> o{};
        for (int i = 0; i < 256; ++i)
            o[i] = i;
        // Compares the texts, not the numbers, so 10 and 100 come before 2.
        std::sort(o.begin(), o.end(), [](int a, int b) { return QString::number(a) < QString::number(b); });
        return o;
    }();
    return order;
}

}  // namespace

// Fixes the bounds and size once; afterwards only used_ changes. An end below the start, or in
// another subnet, is clamped instead of refused, so a range has at least its start address.
NetworkAddressTranslator::NatPoolAddressRange::NatPoolAddressRange(NetworkAddressTranslator* owner,
                                                                   const Address& start, const Address& end,
                                                                   const Address& mask)
    : start_(start), end_(end), mask_(mask), owner_(owner)
{
    startBits_ = bitsOf(start);
    // The hosts after the start run while they share the start's subnet: up to
    // the last address that differs from the start below the mask's lowest bit.
    const quint32 maskBits = bitsOf(mask);
    const quint32 below = maskBits == 0 ? 0xFFFFFFFFu : ((maskBits & (~maskBits + 1)) - 1);
    lastBits_ = std::max(startBits_, std::min(startBits_ | below, bitsOf(end)));
    size_ = countMembers(startBits_, lastBits_);
}

bool NetworkAddressTranslator::NatPoolAddressRange::isMember(quint32 bits) const
{
    return bits == startBits_ || (bits > startBits_ && bits <= lastBits_ && isHost(bits));
}

quint64 NetworkAddressTranslator::NatPoolAddressRange::countMembers(quint32 low, quint32 high) const
{
    quint64 count = low <= startBits_ && startBits_ <= high ? 1 : 0;
    const quint32 from = std::max(low, startBits_ == 0xFFFFFFFFu ? startBits_ : startBits_ + 1);
    const quint32 to = std::min(high, lastBits_);
    if (from > startBits_ && from <= to)
        count += hostsUpTo(to) - (from == 0 ? 0 : hostsUpTo(from - 1));
    return count;
}

std::optional<quint32> NetworkAddressTranslator::NatPoolAddressRange::leastFree(int level, quint32 prefix) const
{
    const int shift = 24 - 8 * level;
    // All the bits below the octet being chosen, so low and high enclose every address that starts
    // with the prefix and this octet.
    const quint32 span = shift == 0 ? 0u : (1u << shift) - 1u;
    for (const int octet : octetsInTextOrder()) {
        const quint32 low = prefix | (quint32(octet) << shift);
        const quint32 high = low | span;
        if (high < startBits_ || low > lastBits_ || countMembers(low, high) == 0)
            continue;
        if (level == 3) {
            if (isMember(low) && !used_.count(low))
                return low;
            continue;
        }
        // A part whose every address is handed out has nothing to offer.
        const auto usedFrom = used_.lower_bound(low);
        const auto usedTo = used_.upper_bound(high);
        // Comparing the two counts is valid because used_ holds members only: nextAddress inserts
        // what leastFree found and take tests isMember. Without this skip a nearly full pool would
        // be searched address by address.
        if (quint64(std::distance(usedFrom, usedTo)) >= countMembers(low, high))
            continue;
        if (const auto found = leastFree(level + 1, low))
            return found;
    }
    return std::nullopt;
}

// Cannot go below zero as long as used_ holds nothing but members, because size_ counts them all,
// the start included.
quint64 NetworkAddressTranslator::NatPoolAddressRange::getFreeCount() const
{
    QMutexLocker lock(&mutex_);
    return size_ - used_.size();
}

// Shows what nextAddress would hand out, without reserving it; another caller may draw that
// address once the lock is released.
std::optional<Address> NetworkAddressTranslator::NatPoolAddressRange::peekAddress() const
{
    QMutexLocker lock(&mutex_);
    const auto found = leastFree(0, 0);
    return found ? std::optional<Address>(addressOf(*found)) : std::nullopt;
}

// Search and insert happen under one lock, so two callers cannot draw the same address. An empty
// result means every member is in use, and nothing changes.
std::optional<Address> NetworkAddressTranslator::NatPoolAddressRange::nextAddress()
{
    QMutexLocker lock(&mutex_);
    const auto found = leastFree(0, 0);
    if (!found)
        return std::nullopt;
    used_.insert(*found);
    return addressOf(*found);
}

// An empty address, or one that is not handed out, is ignored. The translation table is not
// touched, so a row naming the address stays.
void NetworkAddressTranslator::NatPoolAddressRange::releaseAddress(const std::optional<Address>& address)
{
    QMutexLocker lock(&mutex_);
    if (address)
        used_.erase(bitsOf(*address));
}

// Tells whether the address belongs to the range, whether or not it is handed out.
bool NetworkAddressTranslator::NatPoolAddressRange::inRange(const Address& address) const
{
    QMutexLocker lock(&mutex_);
    const int octets[] = {address.getOct1(), address.getOct2(), address.getOct3(), address.getOct4()};
    // Checked before packing: an octet above 255 would carry into its neighbour in bitsOf and
    // could pass for a different address inside the range.
    for (const int o : octets) {
        if (o < 0 || o > 255)
            return false;
    }
    return isMember(bitsOf(address));
}

// Returns a copy of the handed-out addresses, so the caller can read it after the lock is gone.
// poolAddressFor takes its first element as the shared address of an overloaded pool.
std::set<Address> NetworkAddressTranslator::NatPoolAddressRange::getIneligible() const
{
    QMutexLocker lock(&mutex_);
    std::set<Address> out;
    for (const quint32 bits : used_)
        out.insert(addressOf(bits));
    return out;
}

// ---- configuration ----

NetworkAddressTranslator::NetworkAddressTranslator(Node* router)
    : logger_(logging::getLogger("NetworkAddressTranslator")),
      router_(router),
      timer_(std::make_unique<Timer>(DEBUG_FLUSH_MS, [this] { flush(); }))
{
    // Creates the lists up front, so the getters that look up by kind find them even before any
    // rule is defined.
    insideSourceTranslations_.insert(QString(DYNAMIC), {});
    insideSourceTranslations_.insert(QString(STATIC), {});
    insideDestinationTranslations_.insert(QString(DYNAMIC), {});
    outsideSourceTranslations_.insert(QString(DYNAMIC), {});
    outsideSourceTranslations_.insert(QString(STATIC), {});
}

NetworkAddressTranslator::~NetworkAddressTranslator() = default;

QString NetworkAddressTranslator::keyOf(const QString& entry)
{
    return entry.section(QLatin1Char('&'), 0, 0);
}

// Keeps one rule per key: with "1&poolA" in the list, "1&poolB" replaces it. The new rule goes to
// the end, not to the old position, which matters because natTranslator applies the first dynamic
// rule.
void NetworkAddressTranslator::enter(QStringList& list, const QString& entry)
{
    const QString key = keyOf(entry);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (keyOf(list.at(i)) == key) {
            list.removeAt(i);
            break;
        }
    }
    list.append(entry);
}

// Matches by key alone, so removing "1&poolB" also removes "1&poolA". A removal drops every live
// translation, not just those of this rule; when nothing matches, the translations stay.
void NetworkAddressTranslator::removeByKey(QStringList& list, const QString& entry)
{
    const QString key = keyOf(entry);
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (keyOf(list.at(i)) == key) {
            list.removeAt(i);
            clearTranslations();
            return;
        }
    }
}

// Overload rules share the dynamic list with plain pool rules, so defining one replaces a pool
// rule for the same access list number, and the other way round.
void NetworkAddressTranslator::definePatTranslation(int accessList, const QString& poolOrPort, bool isInterface)
{
    enter(insideSourceTranslations_[QString(DYNAMIC)], patEntry(accessList, poolOrPort, isInterface));
}

void NetworkAddressTranslator::defineInsideTranslation(int direction, int accessList, const QString& pool)
{
    if (direction == SOURCE)
        enter(insideSourceTranslations_[QString(DYNAMIC)], joined(accessList, pool));
    else if (direction == DESTINATION)
        enter(insideDestinationTranslations_[QString(DYNAMIC)], joined(accessList, pool));
}

void NetworkAddressTranslator::defineInsideTranslation(int direction, const Address& local, const Address& global)
{
    if (direction != SOURCE)
        return;
    enter(insideSourceTranslations_[QString(STATIC)], joined(local, global));
    translationTable_.erase(local);
    // Enters the translation at once, before any packet, so that poolAddressFor sees the global
    // address as held and does not give it to another host.
    translationTable_[local] = TranslationPair{global, std::nullopt};
}

void NetworkAddressTranslator::defineOutsideTranslation(int direction, int accessList, const QString& pool)
{
    if (direction == SOURCE)
        enter(outsideSourceTranslations_[QString(DYNAMIC)], joined(accessList, pool));
}

void NetworkAddressTranslator::defineOutsideTranslation(int direction, const Address& first, const Address& second)
{
    if (direction == SOURCE)
        enter(outsideSourceTranslations_[QString(STATIC)], joined(first, second));
}

void NetworkAddressTranslator::removePatTranslation(int accessList, const QString& poolOrPort, bool isInterface)
{
    removeByKey(insideSourceTranslations_[QString(DYNAMIC)], patEntry(accessList, poolOrPort, isInterface));
}

void NetworkAddressTranslator::removeInsideTranslation(int direction, int accessList, const QString& pool)
{
    if (direction == SOURCE)
        removeByKey(insideSourceTranslations_[QString(DYNAMIC)], joined(accessList, pool));
    else if (direction == DESTINATION)
        removeByKey(insideDestinationTranslations_[QString(DYNAMIC)], joined(accessList, pool));
}

void NetworkAddressTranslator::removeInsideTranslation(int direction, const Address& local, const Address& global)
{
    if (direction == SOURCE)
        removeByKey(insideSourceTranslations_[QString(STATIC)], joined(local, global));
}

void NetworkAddressTranslator::removeOutsideTranslation(int direction, int accessList, const QString& pool)
{
    if (direction == SOURCE)
        removeByKey(outsideSourceTranslations_[QString(DYNAMIC)], joined(accessList, pool));
}

void NetworkAddressTranslator::removeOutsideTranslation(int direction, const Address& first, const Address& second)
{
    if (direction == SOURCE)
        removeByKey(outsideSourceTranslations_[QString(STATIC)], joined(first, second));
}

// Defining an existing name again starts with a fresh range in which nothing is handed out, while
// the translation table stays. poolAddressFor marks the addresses still in use again as their
// hosts send. Pointers to the old range become invalid here.
void NetworkAddressTranslator::addNatPool(const QString& name, const Address& start, const Address& end,
                                          const Address& mask)
{
    natPool_.insert(name, PoolAddresses{start, end, mask});
    natPoolAddressRangeMap_[name] = std::make_unique<NatPoolAddressRange>(this, start, end, mask);
}

// Rules naming the pool remain. natTranslator then finds no range for them, records "natnopool"
// and passes the packet unchanged.
void NetworkAddressTranslator::removeNatPool(const QString& name)
{
    natPool_.remove(name);
    natPoolAddressRangeMap_.erase(name);
}

std::optional<NetworkAddressTranslator::PoolAddresses> NetworkAddressTranslator::getNatPool(
    const QString& name) const
{
    const auto it = natPool_.constFind(name);
    if (it == natPool_.cend())
        return std::nullopt;
    return *it;
}

// The pointer is owned by the map and ends with removeNatPool or a new addNatPool of the same
// name. Unlike rangeFor, this does not create a missing range.
NetworkAddressTranslator::NatPoolAddressRange* NetworkAddressTranslator::getNatPoolAddressRange(
    const QString& name) const
{
    const auto it = natPoolAddressRangeMap_.find(name);
    return it == natPoolAddressRangeMap_.end() ? nullptr : it->second.get();
}

// Table and pools must be emptied together: an address left marked in a range without a row in the
// table would be lost to the pool. Static rules go on working, since they are read from the rule
// list.
void NetworkAddressTranslator::clearTranslations()
{
    translationTable_.clear();
    lastOutbound_.reset();
    for (auto& [name, range] : natPoolAddressRangeMap_) {
        if (range)
            range->releaseAll();
    }
}

// Marks an address as handed out when the range did not draw it itself. Repeating it has no
// effect, and an address outside the range is ignored, which keeps used_ to members.
void NetworkAddressTranslator::NatPoolAddressRange::take(const Address& address)
{
    QMutexLocker lock(&mutex_);
    if (isMember(bitsOf(address)))
        used_.insert(bitsOf(address));
}

void NetworkAddressTranslator::NatPoolAddressRange::releaseAll()
{
    QMutexLocker lock(&mutex_);
    used_.clear();
}

// Tells natTranslator whether a packet sent to one of the router's own addresses may be meant for
// an inside host. Live translations, static rules and all dynamic rules are asked, and a pool
// address counts even before it is handed out.
bool NetworkAddressTranslator::givesOut(const Address& address)
{
    for (const auto& [local, pair] : translationTable_)
        if (pair[0] && *pair[0] == address)
            return true;
    if (staticLocalOf(address))
        return true;
    for (const QString& entry : insideSourceTranslations_.value(QString(DYNAMIC))) {
        const QStringList parts = entry.split(QLatin1Char('&'));
        if (parts.size() < 2)
            continue;
        // The overload-on-port form: here the second part is a port, so the port's current address
        // is compared instead of a pool.
        if (parts.size() == 4 && parts.at(2) == kOverload) {
            const NodeInterface* overloaded = router_ ? router_->getInterface(getPortName(parts.at(1))) : nullptr;
            if (overloaded && overloaded->getIPConfig().getIPAddress() == address)
                return true;
        } else if (const NatPoolAddressRange* range = rangeFor(parts.at(1)); range && range->inRange(address)) {
            return true;
        }
    }
    return false;
}

// Checks the pool's definition first, so an unknown name gives null and leaves no empty slot in
// the range map.
NetworkAddressTranslator::NatPoolAddressRange* NetworkAddressTranslator::rangeFor(const QString& pool)
{
    const auto pools = natPool_.constFind(pool);
    if (pools == natPool_.cend())
        return nullptr;
    auto& range = natPoolAddressRangeMap_[pool];
    // A pool map replaced on its own (SetNatPool) gets its allocation state here.
    if (!range)
        range = std::make_unique<NatPoolAddressRange>(this, (*pools)[0], (*pools)[1], (*pools)[2]);
    return range.get();
}

// Points into the live map, or is null for an unknown kind; the lookup by find adds no key.
// Changes made through the pointer bypass enter and removeByKey, so neither the one-rule-per-key
// order nor clearTranslations applies to them.
QStringList* NetworkAddressTranslator::getInsideSourceTranslations(const QString& kind)
{
    const auto it = insideSourceTranslations_.find(kind);
    return it == insideSourceTranslations_.end() ? nullptr : &*it;
}

QStringList* NetworkAddressTranslator::getInsideDestinationTranslations(const QString& kind)
{
    const auto it = insideDestinationTranslations_.find(kind);
    return it == insideDestinationTranslations_.end() ? nullptr : &*it;
}

QStringList* NetworkAddressTranslator::getOutsideSourceTranslations(const QString& kind)
{
    const auto it = outsideSourceTranslations_.find(kind);
    return it == outsideSourceTranslations_.end() ? nullptr : &*it;
}

// Looks into the lists because the constructor fills the maps with empty ones. The counter is part
// of the test and clearTranslations does not reset it, so a translator that has handled packets
// does not become empty by clearing.
bool NetworkAddressTranslator::isEmpty() const
{
    auto listsEmpty = [](const TranslationMap& map) {
        for (const QStringList& list : map) {
            if (!list.isEmpty())
                return false;
        }
        return true;
    };
    return natPool_.isEmpty() && listsEmpty(insideSourceTranslations_) && listsEmpty(insideDestinationTranslations_)
        && listsEmpty(outsideSourceTranslations_) && translationTable_.empty() && translationCounter_ == 0;
}

// Copies the configuration, not the running state: no router, no translations, no debug listeners,
// and new ranges in which every address is free.
std::unique_ptr<NetworkAddressTranslator> NetworkAddressTranslator::clone() const
{
    auto copy = std::make_unique<NetworkAddressTranslator>(nullptr);
    // Goes through addNatPool because each range keeps a pointer to its owner, which must be the
    // copy.
    for (auto it = natPool_.cbegin(); it != natPool_.cend(); ++it)
        copy->addNatPool(it.key(), (*it)[0], (*it)[1], (*it)[2]);
    copy->insideSourceTranslations_ = insideSourceTranslations_;
    copy->insideDestinationTranslations_ = insideDestinationTranslations_;
    copy->outsideSourceTranslations_ = outsideSourceTranslations_;
    return copy;
}

QString NetworkAddressTranslator::getLongPortName(const QString& name)
{
    static const QMap<QString, QString> longNames{
        {QStringLiteral("S0/0"), QStringLiteral("SERIAL0/0")},
        {QStringLiteral("S0/1"), QStringLiteral("SERIAL0/1")},
        {QStringLiteral("F0/0"), QStringLiteral("FASTETHERNET0/0")},
        {QStringLiteral("F0/1"), QStringLiteral("FASTETHERNET0/1")},
    };
    return longNames.value(name.toUpper(), name);
}

// Case is ignored for the four known names, so "Serial0/0" gives "S0/0"; any other name comes back
// exactly as written. Overload rules may hold either form, hence the conversion before each
// getInterface call.
QString NetworkAddressTranslator::getPortName(const QString& name)
{
    static const QMap<QString, QString> shortNames{
        {QStringLiteral("SERIAL0/0"), QStringLiteral("S0/0")},
        {QStringLiteral("SERIAL0/1"), QStringLiteral("S0/1")},
        {QStringLiteral("FASTETHERNET0/0"), QStringLiteral("F0/0")},
        {QStringLiteral("FASTETHERNET0/1"), QStringLiteral("F0/1")},
    };
    return shortNames.value(name.toUpper(), name);
}

// ---- packets ----

QString NetworkAddressTranslator::routerName() const
{
    return router_ ? router_->getName() : QStringLiteral("null");
}

// Does nothing without a router or network, so a translator made by clone stays silent.
void NetworkAddressTranslator::record(const QString& key, const QVariantList& arguments) const
{
    if (!router_ || !router_->getNetwork())
        return;
    router_->getNetwork()->addMultipleSleuthixMessages(
        {NetworkResources::getInstance().getFormattedString(key, arguments)});
}

// Without a router, or with no list of that number, nothing is permitted. The source address alone
// is compared, even for extended entries.
bool NetworkAddressTranslator::accessListPermits(int number, const std::optional<Address>& source) const
{
    if (!router_)
        return false;
    const AccessListCheck* check = router_->getAccessList(QString::number(number));
    if (!check)
        return false;
    // AccessListCheck offers no access to the entries, and its allow() stops at the first match,
    // which is not the rule used below.
    const auto* list = dynamic_cast<const AccessList*>(check);
    if (!list)
        return false;
    // A matching deny does not end the search: the first matching permit decides.
    for (const AccessListEntry& entry : list->getEntries()) {
        if (entry.matches(source) && entry.isPermit())
            return true;
    }
    return false;
}

// Changes the packet in place and returns the same object. When nothing applies the packet passes
// unchanged; an exhausted pool is reported by a RouteException instead, so callers must be ready
// for it.
Packet& NetworkAddressTranslator::natTranslator(NodeInterface& port, Packet& p)
{
    // Translation applies to what the router passes between inside and
    // outside. What ends at the router itself is left alone: a routing
    // update, what an inside port brings to one of its addresses, and what an
    // outside port brings to one that no translation or rule gives an inside host.
    if (p.isRoutingUpdate())
        return p;
    if (const std::optional<Address>& to = p.getDestination();
        port.iAmDestination(to) && (port.isNatInside() || !givesOut(*to)))
        return p;
    // Copies taken before any change, since the debug lines name the addresses the packet arrived
    // with.
    const std::optional<Address> arrivalSource = p.getSource();
    const std::optional<Address> arrivalDestination = p.getDestination();
    KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #1 origSource=") + text(arrivalSource)
                              + QStringLiteral("  origDest=") + text(arrivalDestination)
                              + QStringLiteral("  packetType=") + p.getType());

    const QStringList& statics = insideSourceTranslations_[QString(STATIC)];
    const QStringList& list = insideSourceTranslations_[QString(DYNAMIC)];
    if (statics.isEmpty() && list.isEmpty()) {
        record(QStringLiteral("natnotranslation"), {routerName()});
        return p;
    }

    // A static rule translates its own inside host only, both ways: the host's
    // source on the way out, the rule's global address back to the host on the
    // way in, whether or not the host sent first.
    bool inside = port.isNatInside();
    // Both flags are cleared once a static rule has handled their direction, so the dynamic part
    // below does not translate the same address again.
    bool outside = port.isNatOutside();
    if (inside) {
        if (const auto global = staticGlobalOf(p.getSource())) {
            KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #8 inside interface  source=") + text(p.getSource()));
            KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #9A  ok to translate  source=") + text(p.getSource())
                                      + QStringLiteral(" natAddress=") + text(global)
                                      + QStringLiteral(" globalIp=null"));
            const std::optional<Address> translated =
                translateAddress(p.getSource(), Way::Outbound, global, std::nullopt);
            buildDebugMessage(arrivalSource, arrivalDestination, translated);
            KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #9B  source=") + text(translated));
            p.setSource(translated);
            inside = false;
        }
    }
    if (outside) {
        if (const auto local = staticLocalOf(p.getDestination())) {
            KV_LOG_DEBUG(logger_,
                         QStringLiteral("TRANSLATE #11A outside translation  destination=") + text(p.getDestination()));
            // The static way in does not go through translateAddress, which otherwise does this
            // counting.
            ++translationCounter_;
            buildDebugMessage(arrivalSource, local, arrivalDestination);
            // The number advances after an inbound line only, so an outbound line carries the same
            // number as the next inbound one.
            ++debugCtr_;
            KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #11B  destination2=") + text(local));
            p.setDestination(local);
            outside = false;
        }
    }
    // Also guards list.first() below, which needs a non-empty list.
    if (list.isEmpty()) {
        // Only static rules: a host without one passes as it is; an address no
        // rule names finds the host that last used it, or nobody.
        if (outside) {
            const std::optional<Address> local =
                translateAddress(p.getDestination(), Way::Inbound, std::nullopt, std::nullopt);
            buildDebugMessage(arrivalSource, local, arrivalDestination);
            ++debugCtr_;
            p.setDestination(local);
        }
        return p;
    }
    if (!inside && !outside)
        return p;

    // Just the first dynamic rule is applied, while givesOut looks at all of them. Since enter
    // appends, redefining the first of several rules puts another in its place.
    const QString entry = list.first();
    KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #2 translations.get(0)=") + entry);
    const QStringList parts = entry.split(QLatin1Char('&'));

    KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #3 static attempt address"));
    // When the second part reads as an address it is used as the global address directly.
    // accessList then stays empty, which further down means that every inside host is permitted.
    std::optional<Address> natAddress = parts.size() > 1 ? readAddress(parts.at(1)) : std::nullopt;
    std::optional<Address> outsideAddress;
    std::optional<int> accessList;
    NatPoolAddressRange* range = nullptr;
    bool overloadPool = false;
    if (!natAddress) {
        KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #4 dynamic   "));
        bool ok = false;
        const int number = parts.first().toInt(&ok);
        // An unreadable number names no list, so nothing is permitted.
        accessList = ok ? number : -1;
        if (parts.size() == 4 && parts.at(2) == kOverload) {
            KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #5 translation.length == 4 && translation[2].equals(overload)"));
            // The port's address is read anew for each packet, so a changed interface address
            // takes effect at once.
            const NodeInterface* overloaded = router_ ? router_->getInterface(getPortName(parts.at(1))) : nullptr;
            natAddress = overloaded ? overloaded->getIPConfig().getIPAddress() : std::nullopt;
            // Without the port or its address there is nothing to translate to.
            if (!natAddress) {
                record(QStringLiteral("natnotranslation"), {routerName()});
                return p;
            }
            // Remembered with the translation as the outside partner. Hosts sharing one global
            // address can be told apart by it when the reply comes.
            outsideAddress = p.getDestination();
        } else {
            KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #6 pool"));
            const QString pool = parts.size() > 1 ? parts.at(1) : QString();
            range = rangeFor(pool);
            if (!range) {
                record(QStringLiteral("natnopool"), {routerName(), pool});
                return p;
            }
            overloadPool = parts.size() == 3 && parts.at(2) == kOverload;
            if (overloadPool)
                outsideAddress = p.getDestination();
        }
    }

    if (inside) {
        KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #8 inside interface  source=") + text(p.getSource()));
        const bool permitted = !accessList || accessListPermits(*accessList, p.getSource());
        // The pool is asked after the access list has agreed, so a refused host uses up no
        // address.
        if (permitted && range) {
            natAddress = poolAddressFor(*range, p.getSource(), overloadPool);
            KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #7 getNatPool(poolName)[0]=") + text(natAddress));
            // Without overload each inside host needs an address of its own: with
            // none free the packet goes no further until a translation is freed.
            if (!natAddress) {
                const QString message = NetworkResources::getInstance().getFormattedString(
                    QStringLiteral("natpoolexhausted"), {routerName(), parts.value(1)});
                // The message goes to the network's log as well as into the exception, and the
                // packet's source is still untranslated at this point.
                if (router_ && router_->getNetwork())
                    router_->getNetwork()->addMultipleSleuthixMessages({message});
                throw RouteException({message});
            }
        }
        // A refused host is not stopped here; its packet goes on with its own source address.
        if (!permitted) {
            KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #10 no translation"));
            record(QStringLiteral("natnoaccesslist"), {routerName()});
        } else {
            KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #9A  ok to translate  source=") + text(p.getSource())
                                      + QStringLiteral(" natAddress=") + text(natAddress)
                                      + QStringLiteral(" globalIp=") + text(outsideAddress));
            const std::optional<Address> translated =
                translateAddress(p.getSource(), Way::Outbound, natAddress, outsideAddress);
            buildDebugMessage(arrivalSource, arrivalDestination, translated);
            KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #9B  source=") + text(translated));
            p.setSource(translated);
        }
    }

    if (outside) {
        const std::optional<Address> destination = p.getDestination();
        KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #11A outside translation  destination=") + text(destination));
        // The way in consults no access list and ignores the rule's global address: the table
        // alone decides. The packet's source is passed along to pick the right host under
        // overload.
        const std::optional<Address> local =
            translateAddress(destination, Way::Inbound, natAddress, outsideAddress, p.getSource());
        buildDebugMessage(arrivalSource, local, arrivalDestination);
        ++debugCtr_;
        KV_LOG_DEBUG(logger_, QStringLiteral("TRANSLATE #11B  destination2=") + text(local));
        // The result is empty when no inside host holds the address, and the packet then has no
        // destination.
        p.setDestination(local);
    }
    return p;
}

// Picks the global address for an inside host: its present one if still in the pool, else the
// shared one under overload, else a new draw. Empty means the pool has nothing left.
std::optional<Address> NetworkAddressTranslator::poolAddressFor(NatPoolAddressRange& range,
                                                                const std::optional<Address>& source, bool overload)
{
    // A host keeps the pool address it was given while its translation stands
    // (also one read from a file, which the pool learns of here).
    if (source) {
        // The range test matters after a pool was redefined: an address outside the new bounds is
        // not kept and the host gets a new one.
        if (const auto it = translationTable_.find(*source);
            it != translationTable_.end() && it->second[0] && range.inRange(*it->second[0])) {
            // Marks the address as used in case the range does not know it yet, so nextAddress
            // cannot give it to a second host.
            range.take(*it->second[0]);
            return it->second[0];
        }
    }
    // Overloaded, every host shares one address of the pool.
    if (overload) {
        // The first host draws an address below; from then on the set is not empty and later hosts
        // get its first element.
        if (const auto shared = range.getIneligible(); !shared.empty())
            return *shared.begin();
    }
    // Global addresses from the whole table, including those of static rules, which a pool may
    // overlap without knowing it.
    std::set<Address> held;
    for (const auto& [local, pair] : translationTable_) {
        if (pair[0])
            held.insert(*pair[0]);
    }
    // Ends because each draw marks one more address as used. In a pool from .10 to .12 where a
    // static rule holds .10, the first draw is passed over and stays marked, and the second
    // returns .11.
    for (;;) {
        const auto drawn = range.nextAddress();
        if (!drawn || overload || !held.count(*drawn))
            return drawn;
    }
}

// Compares texts, so the key must be written just as Address::toString writes it, which joined()
// ensures. Works from the rules, not the table, and so survives clearTranslations.
std::optional<Address> NetworkAddressTranslator::staticGlobalOf(const std::optional<Address>& local) const
{
    if (!local)
        return std::nullopt;
    const QString key = local->toString();
    for (const QString& entry : insideSourceTranslations_.value(QString(STATIC))) {
        if (keyOf(entry) == key)
            return readAddress(entry.section(QLatin1Char('&'), 1, 1));
    }
    return std::nullopt;
}

// The reverse search, by the second part. If two inside hosts were given the same global address,
// the rule earlier in the list wins.
std::optional<Address> NetworkAddressTranslator::staticLocalOf(const std::optional<Address>& global) const
{
    if (!global)
        return std::nullopt;
    // Hides the text() helper within this function.
    const QString text = global->toString();
    for (const QString& entry : insideSourceTranslations_.value(QString(STATIC))) {
        if (entry.section(QLatin1Char('&'), 1, 1) == text)
            return readAddress(keyOf(entry));
    }
    return std::nullopt;
}

// Outbound records the translation and returns natAddress as it is; Inbound searches the table for
// the host behind the address and records nothing. Both ways raise the counter, even when the
// result is empty.
std::optional<Address> NetworkAddressTranslator::translateAddress(const std::optional<Address>& address, Way way,
                                                                  const std::optional<Address>& natAddress,
                                                                  const std::optional<Address>& outside,
                                                                  const std::optional<Address>& replyFrom)
{
    KV_LOG_DEBUG(logger_, QStringLiteral("   ****************************************  outsideIp=") + text(outside));
    ++translationCounter_;
    if (way == Way::Outbound) {
        if (address) {
            // One row per inside host, so a new conversation overwrites the partner of the
            // previous one. A packet without a source still gets natAddress but leaves no row.
            translationTable_[*address] = TranslationPair{natAddress, outside};
            lastOutbound_ = *address;
        }
        return natAddress;
    }
    if (!address)
        return std::nullopt;
    // Inside hosts overloading one global address are told apart by the
    // conversation: the reply from an outside host goes to the inside host
    // that last sent to it, else to any host talking to it, else to the first.
    std::optional<Address> first;
    std::optional<Address> talking;
    for (const auto& [local, pair] : translationTable_) {
        if (!pair[0] || *pair[0] != *address)
            continue;
        if (!first)
            first = local;
        if (replyFrom && pair[1] && *pair[1] == *replyFrom) {
            if (lastOutbound_ && local == *lastOutbound_)
                return local;
            if (!talking)
                talking = local;
        }
    }
    return talking ? talking : first;
}

void NetworkAddressTranslator::buildDebugMessage(const std::optional<Address>& a, const std::optional<Address>& b,
                                                 const std::optional<Address>& c)
{
    const QString line = QLocale().toString(Clock::currentDateTime(), QStringLiteral("MMM  d HH:mm:ss.zzz"))
        + QStringLiteral(": NAT*: s=") + text(a) + QStringLiteral("->") + text(c) + QStringLiteral(", d=") + text(b)
        + QStringLiteral(" [") + QString::number(debugCtr_) + QStringLiteral("]\n");
    QMutexLocker lock(&bufferMutex_);
    // Tested under the lock that setDebugRunning holds, so no line enters the buffer after
    // switching off has cleared it.
    if (debugRunning_)
        debugBuffer_ += line;
}

// ---- debug output ----

void NetworkAddressTranslator::setDebugRunning(bool on)
{
    QMutexLocker lock(&bufferMutex_);
    debugRunning_ = on;
    if (on) {
        timer_->start();
    } else {
        timer_->stop();
        // Lines not yet passed to the listeners are dropped, so that old output does not appear
        // when debugging is switched on again.
        debugBuffer_.clear();
    }
}

// Null and repeated listeners are refused, so each is told once per flush. The list holds plain
// pointers, so a listener must be removed before it is destroyed.
void NetworkAddressTranslator::addDebugListener(DebugListener* listener)
{
    if (listener && !debugListeners_.contains(listener))
        debugListeners_.append(listener);
}

void NetworkAddressTranslator::removeDebugListener(DebugListener* listener)
{
    debugListeners_.removeAll(listener);
}

// Starts the timer without touching debugRunning_. With debugging off the buffer stays empty, and
// flush then returns without telling anyone.
void NetworkAddressTranslator::timerStart()
{
    timer_->start();
}

void NetworkAddressTranslator::timerStop()
{
    timer_->stop();
}

QString NetworkAddressTranslator::getDebugBuffer() const
{
    QMutexLocker lock(&bufferMutex_);
    return debugBuffer_;
}

void NetworkAddressTranslator::updateDebugListeners(const QString& text)
{
    if (text.isEmpty())
        return;
    // A listener may unregister while it is told.
    const QList<DebugListener*> listeners = debugListeners_;
    // The loop runs over the copy, so a listener removed during this round may still be called in
    // it and must live until the round ends.
    for (DebugListener* listener : listeners)
        listener->actionPerformed(this, text);
}

void NetworkAddressTranslator::flush()
{
    QString out;
    {
        QMutexLocker lock(&bufferMutex_);
        if (debugBuffer_.isEmpty())
            return;
        const qsizetype last = debugBuffer_.lastIndexOf(QLatin1Char('\n'));
        // Moves the line break from the end to the front: "a\nb\n" becomes "\na\nb".
        out = QStringLiteral("\n") + (last > 1 ? debugBuffer_.left(last) : QString());
        // Emptied under the same lock as the read, so a line added meanwhile is neither lost nor
        // delivered twice.
        debugBuffer_.clear();
    }
    // Listeners are told outside the lock: a console may switch debugging off in reply.
    updateDebugListeners(out);
}

}  // namespace kv
