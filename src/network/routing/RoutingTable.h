#pragma once

#include "network/routing/IPRoute.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

// A router's routing table by route key ("10.0.0.0/8"), in key order. Beside
// the map it keeps, once asked, which keys hold routes through each port name
// (connected routes apart from the others) and which hold typed static routes,
// so that a port's change looks at that port's routes and not at every route
// of a table of thousands. The index may
// hold keys that no longer qualify (a route loses ports in place); each
// answer checks them. What may make a held route qualify in place is counted
// by IPRoute, and the index is read again after it.
//
// It also counts its routes by administrative distance and those with a next
// hop, so that dropping a protocol's routes from a table without any, or
// looking for typed static routes where no route has a next hop, costs
// nothing. A count may run high (a route replaced under its key, a next hop
// cleared in place) but never low; a distance changed in place on a route some
// table holds (IPRoute counts those) has the counts taken again.
class RoutingTable : public QMap<QString, std::shared_ptr<IPRoute>> {
    using Base = QMap<QString, std::shared_ptr<IPRoute>>;

public:
    using Base::Base;

    iterator insert(const QString& key, const std::shared_ptr<IPRoute>& route);
    // With the place the key goes at or next to, as QMap takes it.
    iterator insert(const_iterator hint, const QString& key, const std::shared_ptr<IPRoute>& route);
    qsizetype remove(const QString& key);
    std::shared_ptr<IPRoute> take(const QString& key);
    iterator erase(const_iterator it);
    void clear();
    // Routes change only through the members above.
    std::shared_ptr<IPRoute> operator[](const QString& key) const { return value(key); }
    std::shared_ptr<IPRoute>& operator[](const QString& key) = delete;
    void swap(RoutingTable& other) = delete;

    // The keys, in key order, of the routes whose ports include `portName`;
    // without `connected`, only of those that are no connected route (the
    // direct distance and no next hop).
    QStringList keysThrough(const QString& portName, bool connected = true) const;
    // The entries keysThrough names, in the same order. They stay valid while
    // other entries go, as long as the table is not copied on a change (isDetached).
    std::vector<const_iterator> entriesThrough(const QString& portName, bool connected = true) const;
    // A port's change: every route through `portName` but the static ones
    // loses the port, and one left with none goes from this table and from
    // `inactive` by its own key (which may name another entry). Only the
    // routes through the port are looked at. Routes of the distance `spared`
    // stay as they are, for a refresh that rewrites them all to come after;
    // the few others are kept by key from one walk of the table to the next
    // route changed in place, so a router's ports cost one walk, not one each.
    void withdrawPort(const QString& portName, RoutingTable& inactive, std::optional<int> spared = std::nullopt);
    // The keys, in key order, of the routes with a next hop and the static distance.
    QStringList typedStaticKeys() const;
    // A route typed with `ip route` to a next hop: configuration, not learned.
    static bool typedStatic(const IPRoute* route);

    // Where a walk in key order last met each entry and its route, two
    // places per entry, kept by that walk for the next one (FloodReplay's
    // WalkAhead): only ever asked for ahead of a walk, never read, so one
    // stale since costs a wasted fetch. A copy of the table starts without.
    std::vector<std::uintptr_t>& walkTrace() const { return walkTrace_.places; }

    // False only when the table holds no route of that administrative distance.
    bool holdsDistance(int distance) const;
    // False only when the table holds no route with a next hop.
    bool holdsNextHop() const;
    // False only when every route the table holds is of one of `distances`.
    bool holdsOtherDistance(std::initializer_list<int> distances) const;
    // Drops every route of that administrative distance; how many went.
    qsizetype removeDistance(int distance);

private:
    static bool connectedRoute(const IPRoute* route);
    void index(const QString& key, const IPRoute* route) const;
    void unindex(const QString& key, const IPRoute* route) const;
    // True with the index current. While routes keep changing in place (a
    // protocol's exchange) an answer walks the table instead; the index is
    // read again at the second question with no such change between.
    bool indexReady() const;
    // True with the index current, to be kept up by a change.
    bool maintained() const;

    // Neither static nor of the distance `spared`: what a spared withdrawal takes.
    static bool unspared(const IPRoute* route, int spared);
    // The entries unspared() takes, in key order, from the keys kept or a walk.
    std::vector<const_iterator> unsparedEntries(int spared) const;
    void keepUnspared(const QString& key, const IPRoute* route) const
    {
        if (!unspared_.kept || !unspared(route, unspared_.spared))
            return;
        // Only an answer prunes the keys: a table no longer walked that way
        // (another protocol's refreshes) lets them go rather than pile up.
        if (unspared_.keys.size() > 2 * size() + 64)
            unspared_ = Unspared();
        else
            unspared_.keys << key;
    }

    using ByPort = QHash<QString, QSet<QString>>;
    void pick(ByPort& from, const QString& portName, std::vector<const_iterator>& entries) const;
    ByPort& byPortOf(const IPRoute* route) const { return connectedRoute(route) ? connectedByPort_ : otherByPort_; }
    mutable ByPort connectedByPort_;
    mutable ByPort otherByPort_;
    mutable QSet<QString> typedStatic_;
    mutable bool indexed_ = false;
    mutable quint64 indexedAt_ = 0;
    static constexpr qsizetype kIndexedFrom = 512;
    mutable bool asked_ = false;
    mutable quint64 askedAt_ = 0;

    // A superset of the keys of unspared routes of one spared distance: an
    // insert adds to it, a departure is found by the next answer, a distance
    // or next hop changed in place (IPRoute counts those) has it walked again.
    struct Unspared {
        bool kept = false;
        int spared = 0;
        quint64 distances = 0;
        QStringList keys;
    };
    mutable Unspared unspared_;

    // The distances the protocols give their routes have a count each; every
    // other distance shares the last.
    static constexpr int kDistanceCounts = 10;
    static int distanceSlot(int distance);
    struct Census {
        std::array<qsizetype, kDistanceCounts> byDistance{};
        qsizetype withNextHop = 0;
        void add(const IPRoute* route, qsizetype by)
        {
            if (!route)
                return;
            byDistance[std::size_t(distanceSlot(route->getAdministrativeDistance()))] += by;
            if (route->getNextHop())
                withNextHop += by;
        }
    };
    // The counts, taken again (a walk) where they are not current.
    const Census& census() const;
    // True with the counts current, to be kept up by a change.
    bool counting() const;
    void count(const IPRoute* route) const;
    void uncount(const IPRoute* route) const;
    mutable Census census_;
    mutable bool counted_ = false;
    mutable quint64 countedAt_ = 0;

    struct WalkTrace {
        std::vector<std::uintptr_t> places;
        WalkTrace() = default;
        WalkTrace(const WalkTrace&) {}
        WalkTrace& operator=(const WalkTrace&)
        {
            places = {};
            return *this;
        }
    };
    mutable WalkTrace walkTrace_;
};

}  // namespace kv
