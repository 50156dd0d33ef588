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
        if (const auto old = constFind(key); old != cend())
            unindex(key, old.value().get());
        index(key, route.get());
    }
    return Base::insert(key, route);
}

RoutingTable::iterator RoutingTable::insert(const_iterator hint, const QString& key,
                                            const std::shared_ptr<IPRoute>& route)
{
    if (maintained()) {
        if (const auto old = constFind(key); old != cend())
            unindex(key, old.value().get());
        index(key, route.get());
    }
    return Base::insert(hint, key, route);
}

qsizetype RoutingTable::remove(const QString& key)
{
    if (maintained()) {
        const auto old = constFind(key);
        if (old == cend())
            return 0;
        unindex(key, old.value().get());
    }
    return Base::remove(key);
}

std::shared_ptr<IPRoute> RoutingTable::take(const QString& key)
{
    std::shared_ptr<IPRoute> route = Base::take(key);
    if (maintained())
        unindex(key, route.get());
    return route;
}

RoutingTable::iterator RoutingTable::erase(const_iterator it)
{
    if (maintained())
        unindex(it.key(), it.value().get());
    return Base::erase(it);
}

void RoutingTable::clear()
{
    Base::clear();
    connectedByPort_.clear();
    otherByPort_.clear();
    typedStatic_.clear();
    indexed_ = false;
}

void RoutingTable::pick(ByPort& from, const QString& portName, QStringList& keys) const
{
    const auto held = from.find(portName);
    if (held == from.end())
        return;
    // Keys of routes that lost the port in place, or left the table, go here.
    for (auto it = held->begin(); it != held->end();) {
        const IPRoute* route = value(*it).get();
        if (route && route->getInterfaces() && route->getInterfaces()->contains(portName)) {
            keys << *it;
            ++it;
        } else {
            it = held->erase(it);
        }
    }
    if (held->isEmpty())
        from.erase(held);
}

QStringList RoutingTable::keysThrough(const QString& portName, bool connected) const
{
    QStringList keys;
    if (!indexReady()) {
        for (auto it = cbegin(); it != cend(); ++it) {
            const IPRoute* route = it.value().get();
            if (route && route->getInterfaces() && route->getInterfaces()->contains(portName)
                && (connected || !connectedRoute(route)))
                keys << it.key();
        }
        return keys;
    }
    if (connected)
        pick(connectedByPort_, portName, keys);
    pick(otherByPort_, portName, keys);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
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

}  // namespace kv
