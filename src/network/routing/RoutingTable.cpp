#include "network/routing/RoutingTable.h"

#include <algorithm>

namespace kv {

bool RoutingTable::typedStatic(const IPRoute* route)
{
    return route && route->getNextHop() && route->getAdministrativeDistance() == IPRoute::STATIC_AD;
}

bool RoutingTable::connectedRoute(const IPRoute* route)
{
    return route->getAdministrativeDistance() == IPRoute::DIRECT_AD && !route->getNextHop();
}

void RoutingTable::index(const QString& key, const IPRoute* route) const
{
    if (!route)
        return;
    if (const auto& ports = route->getInterfaces()) {
        ByPort& byPort = byPortOf(route);
        for (auto it = ports->cbegin(); it != ports->cend(); ++it)
            byPort[it.key()].insert(key);
    }
    if (typedStatic(route))
        typedStatic_.insert(key);
}

void RoutingTable::unindex(const QString& key, const IPRoute* route) const
{
    // A route that left the connected ones in place is still under them.
    typedStatic_.remove(key);
    if (!route || !route->getInterfaces())
        return;
    const auto& ports = *route->getInterfaces();
    for (ByPort* byPort : {&connectedByPort_, &otherByPort_}) {
        for (auto it = ports.cbegin(); it != ports.cend(); ++it) {
            const auto held = byPort->find(it.key());
            if (held == byPort->end())
                continue;
            held->remove(key);
            if (held->isEmpty())
                byPort->erase(held);
        }
    }
}

bool RoutingTable::maintained() const
{
    // A stale index is dropped, not kept up: routes changing in place come
    // with a protocol's exchange, which replaces many routes at once.
    if (indexed_ && indexedAt_ != IPRoute::inPlaceGrowth()) {
        indexed_ = false;
        connectedByPort_.clear();
        otherByPort_.clear();
        typedStatic_.clear();
    }
    return indexed_;
}

bool RoutingTable::indexReady() const
{
    const quint64 now = IPRoute::inPlaceGrowth();
    if (indexed_ && indexedAt_ == now)
        return true;
    // A walk of a table of a few hundred routes costs less than keeping an index up.
    if (size() < kIndexedFrom || !asked_ || askedAt_ != now) {
        asked_ = true;
        askedAt_ = now;
        indexed_ = false;
        connectedByPort_.clear();
        otherByPort_.clear();
        typedStatic_.clear();
        return false;
    }
    connectedByPort_.clear();
    otherByPort_.clear();
    typedStatic_.clear();
    for (auto it = cbegin(); it != cend(); ++it)
        index(it.key(), it.value().get());
    indexed_ = true;
    indexedAt_ = now;
    return true;
}

RoutingTable::iterator RoutingTable::insert(const QString& key, const std::shared_ptr<IPRoute>& route)
{
    if (maintained()) {
        if (const auto old = constFind(key); old != cend()) {
            unindex(key, old.value().get());
            uncount(old.value().get());
        }
        index(key, route.get());
    }
    count(route.get());
    keepUnspared(key, route.get());
    return Base::insert(key, route);
}

RoutingTable::iterator RoutingTable::insert(const_iterator hint, const QString& key,
                                            const std::shared_ptr<IPRoute>& route)
{
    if (maintained()) {
        if (const auto old = constFind(key); old != cend()) {
            unindex(key, old.value().get());
            uncount(old.value().get());
        }
        index(key, route.get());
    }
    count(route.get());
    keepUnspared(key, route.get());
    return Base::insert(hint, key, route);
}

qsizetype RoutingTable::remove(const QString& key)
{
    const bool indexed = maintained();
    if (indexed || counting()) {
        const auto old = constFind(key);
        if (old == cend())
            return 0;
        if (indexed)
            unindex(key, old.value().get());
        uncount(old.value().get());
    }
    return Base::remove(key);
}

std::shared_ptr<IPRoute> RoutingTable::take(const QString& key)
{
    std::shared_ptr<IPRoute> route = Base::take(key);
    if (maintained())
        unindex(key, route.get());
    uncount(route.get());
    return route;
}

RoutingTable::iterator RoutingTable::erase(const_iterator it)
{
    if (maintained())
        unindex(it.key(), it.value().get());
    uncount(it.value().get());
    return Base::erase(it);
}

void RoutingTable::clear()
{
    Base::clear();
    connectedByPort_.clear();
    otherByPort_.clear();
    typedStatic_.clear();
    indexed_ = false;
    unspared_ = Unspared();
    census_ = Census();
    counted_ = true;
    countedAt_ = IPRoute::heldDistanceChanges();
}

void RoutingTable::pick(ByPort& from, const QString& portName, std::vector<const_iterator>& entries) const
{
    const auto held = from.find(portName);
    if (held == from.end())
        return;
    // Keys of routes that lost the port in place, or left the table, go here.
    for (auto it = held->begin(); it != held->end();) {
        const auto entry = constFind(*it);
        const IPRoute* route = entry == cend() ? nullptr : entry.value().get();
        if (route && route->getInterfaces() && route->getInterfaces()->contains(portName)) {
            entries.push_back(entry);
            ++it;
        } else {
            it = held->erase(it);
        }
    }
    if (held->isEmpty())
        from.erase(held);
}

std::vector<RoutingTable::const_iterator> RoutingTable::entriesThrough(const QString& portName, bool connected) const
{
    std::vector<const_iterator> entries;
    if (!indexReady()) {
        for (auto it = cbegin(); it != cend(); ++it) {
            const IPRoute* route = it.value().get();
            if (route && route->getInterfaces() && route->getInterfaces()->contains(portName)
                && (connected || !connectedRoute(route)))
                entries.push_back(it);
        }
        return entries;
    }
    if (connected)
        pick(connectedByPort_, portName, entries);
    pick(otherByPort_, portName, entries);
    std::sort(entries.begin(), entries.end(), [](const const_iterator& a, const const_iterator& b) { return a.key() < b.key(); });
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return entries;
}

QStringList RoutingTable::keysThrough(const QString& portName, bool connected) const
{
    QStringList keys;
    for (const const_iterator& entry : entriesThrough(portName, connected))
        keys << entry.key();
    return keys;
}

void RoutingTable::withdrawPort(const QString& portName, RoutingTable& inactive, std::optional<int> spared)
{
    const auto withdrawn = [spared](const IPRoute& route) {
        return !route.isStatic() && route.getAdministrativeDistance() != spared;
    };
    std::vector<const_iterator> through;
    if (spared) {
        // Most routes are spared: the others, kept apart, cost less than the
        // index, which a table rewritten in place since it was read would
        // first build afresh.
        through = unsparedEntries(*spared);
        std::erase_if(through, [&](const const_iterator& entry) {
            const auto& ports = entry.value()->getInterfaces();
            return !ports || !ports->contains(portName);
        });
    } else {
        through = entriesThrough(portName);
        std::erase_if(through, [&](const const_iterator& entry) { return !withdrawn(*entry.value()); });
    }
    // The ports change first, in key order, and the keys go after: no change
    // of a route's ports looks at the table.
    std::vector<const_iterator> emptied;
    bool ownKeys = true;
    for (const const_iterator& entry : through) {
        IPRoute& route = *entry.value();
        IPRoute::InterfaceMap map;
        if (route.getInterfaces()->size() > 1) {
            map = *route.getInterfaces();
            map.remove(portName);
        }
        route.setInterfaces(map);
        if (!map.isEmpty())
            continue;
        emptied.push_back(entry);
        ownKeys = ownKeys && entry.key() == route.getKey();
    }
    // With every entry under its route's own key, each goes where it stands,
    // without a search; the entries stay valid while others go unless the
    // table is copied on the first change.
    QStringList keys;
    if (ownKeys && isDetached()) {
        if (!inactive.isEmpty())
            for (const const_iterator& entry : emptied)
                keys << entry.key();
        for (const const_iterator& entry : emptied)
            erase(entry);
        for (const QString& key : keys)
            inactive.remove(key);
        return;
    }
    for (const const_iterator& entry : emptied)
        keys << entry.value()->getKey();
    for (const QString& key : keys) {
        remove(key);
        inactive.remove(key);
    }
}

bool RoutingTable::unspared(const IPRoute* route, int spared)
{
    return route && !route->isStatic() && route->getAdministrativeDistance() != spared;
}

std::vector<RoutingTable::const_iterator> RoutingTable::unsparedEntries(int spared) const
{
    std::vector<const_iterator> entries;
    Unspared& kept = unspared_;
    // Ports gained in place are read at each answer; only a distance or a
    // next hop changed in place can make a route unspared unseen.
    const quint64 distances = IPRoute::heldDistanceChanges();
    if (!kept.kept || kept.spared != spared || kept.distances != distances) {
        kept.keys.clear();
        for (auto it = cbegin(); it != cend(); ++it) {
            const IPRoute* route = it.value().get();
            if (!route)
                continue;
            route->noteHeld();  // its distance changed in place from now on is counted
            if (unspared(route, spared)) {
                kept.keys << it.key();
                entries.push_back(it);
            }
        }
        kept.kept = true;
        kept.spared = spared;
        kept.distances = distances;
        return entries;
    }
    std::sort(kept.keys.begin(), kept.keys.end());
    kept.keys.erase(std::unique(kept.keys.begin(), kept.keys.end()), kept.keys.end());
    // The keys still unspared stay, moved up in place: a walk asks once per
    // port, and a list made anew each time cost more than its few lookups.
    entries.reserve(std::size_t(kept.keys.size()));
    qsizetype still = 0;
    for (qsizetype i = 0; i < kept.keys.size(); ++i) {
        const auto entry = constFind(kept.keys.at(i));
        if (entry == cend() || !unspared(entry.value().get(), spared))
            continue;
        entries.push_back(entry);
        if (still != i)
            kept.keys.swapItemsAt(still, i);
        ++still;
    }
    kept.keys.resize(still);
    return entries;
}

QStringList RoutingTable::typedStaticKeys() const
{
    QStringList keys;
    if (!indexReady()) {
        for (auto it = cbegin(); it != cend(); ++it)
            if (typedStatic(it.value().get()))
                keys << it.key();
        return keys;
    }
    for (auto it = typedStatic_.begin(); it != typedStatic_.end();) {
        if (typedStatic(value(*it).get())) {
            keys << *it;
            ++it;
        } else {
            it = typedStatic_.erase(it);
        }
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// ---- counts by distance ----

int RoutingTable::distanceSlot(int distance)
{
    switch (distance) {
    case IPRoute::DIRECT_AD:
        return 0;
    case IPRoute::STATIC_AD:
        return 1;
    case IPRoute::EIGRP_DEFAULT_AD:
        return 2;
    case IPRoute::IGRP_DEFAULT_AD:
        return 3;
    case IPRoute::OSPF_DEFAULT_AD:
        return 4;
    case IPRoute::ISIS_DEFAULT_AD:
        return 5;
    case IPRoute::RIP_DEFAULT_AD:
        return 6;
    case IPRoute::BGP_DEFAULT_AD:
        return 7;
    case IPRoute::EBGP_AD:
        return 8;
    default:
        return 9;
    }
}

bool RoutingTable::counting() const
{
    if (counted_ && countedAt_ != IPRoute::heldDistanceChanges())
        counted_ = false;
    return counted_;
}

void RoutingTable::count(const IPRoute* route) const
{
    if (!route)
        return;
    // Marked whether counted or not: a distance changed in place after this
    // must reach the counts of any table that counts it later.
    route->noteHeld();
    if (counting())
        census_.add(route, 1);
}

void RoutingTable::uncount(const IPRoute* route) const
{
    // A route leaving had its distance and next hop when it was counted: a
    // distance changed since made the counts stale, and no next hop comes in place.
    if (counting())
        census_.add(route, -1);
}

const RoutingTable::Census& RoutingTable::census() const
{
    if (!counting()) {
        census_ = Census();
        for (auto it = cbegin(); it != cend(); ++it) {
            if (const IPRoute* route = it.value().get()) {
                route->noteHeld();
                census_.add(route, 1);
            }
        }
        counted_ = true;
        countedAt_ = IPRoute::heldDistanceChanges();
    }
    return census_;
}

bool RoutingTable::holdsDistance(int distance) const
{
    return census().byDistance[std::size_t(distanceSlot(distance))] > 0;
}

bool RoutingTable::holdsNextHop() const
{
    return census().withNextHop > 0;
}

bool RoutingTable::holdsOtherDistance(std::initializer_list<int> distances) const
{
    const Census& counts = census();
    std::array<bool, kDistanceCounts> named{};
    for (int distance : distances) {
        const int slot = distanceSlot(distance);
        if (slot == kDistanceCounts - 1)
            return true;  // its count is shared with every other such distance
        named[std::size_t(slot)] = true;
    }
    for (std::size_t slot = 0; slot < named.size(); ++slot)
        if (!named[slot] && counts.byDistance[slot] > 0)
            return true;
    return false;
}

qsizetype RoutingTable::removeDistance(int distance)
{
    const bool current = counting();
    if (current && census_.byDistance[std::size_t(distanceSlot(distance))] == 0)
        return 0;
    // One pass, which counts what stays afresh. Walked in place: a table held
    // elsewhere too is copied only when a route goes.
    Census kept;
    const auto matches = [distance](const std::shared_ptr<IPRoute>& route) {
        return route && route->getAdministrativeDistance() == distance;
    };
    const auto keep = [&](const std::shared_ptr<IPRoute>& route) {
        if (!route)
            return;
        if (!current)
            route->noteHeld();
        kept.add(route.get(), 1);
    };
    auto first = cbegin();
    for (; first != cend() && !matches(first.value()); ++first)
        keep(first.value());
    qsizetype removed = 0;
    if (first != cend()) {
        for (auto it = find(first.key()); it != end();) {
            if (matches(it.value())) {
                it = erase(it);
                ++removed;
            } else {
                keep(it.value());
                ++it;
            }
        }
    }
    census_ = kept;
    counted_ = true;
    countedAt_ = IPRoute::heldDistanceChanges();
    return removed;
}

}  // namespace kv
