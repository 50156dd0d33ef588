#pragma once

#include "network/routing/IPRoute.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace kv {

// A router's routing table by route key ("10.0.0.0/8"), in key order. Beside
// the map it keeps, once asked, which keys hold routes through each port name
// (connected routes apart from the others) and which hold typed static routes,
// so that a port's change looks at that port's routes and not at every route
// of a table of thousands. The index may
// hold keys that no longer qualify (a route loses ports in place); each
// answer checks them. What may make a held route qualify in place is counted
// by IPRoute, and the index is read again after it.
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
    // The keys, in key order, of the routes with a next hop and the static distance.
    QStringList typedStaticKeys() const;

private:
    static bool typedStatic(const IPRoute* route);
    static bool connectedRoute(const IPRoute* route);
    void index(const QString& key, const IPRoute* route) const;
    void unindex(const QString& key, const IPRoute* route) const;
    // True with the index current. While routes keep changing in place (a
    // protocol's exchange) an answer walks the table instead; the index is
    // read again at the second question with no such change between.
    bool indexReady() const;
    // True with the index current, to be kept up by a change.
    bool maintained() const;

    using ByPort = QHash<QString, QSet<QString>>;
    void pick(ByPort& from, const QString& portName, QStringList& keys) const;
    ByPort& byPortOf(const IPRoute* route) const { return connectedRoute(route) ? connectedByPort_ : otherByPort_; }
    mutable ByPort connectedByPort_;
    mutable ByPort otherByPort_;
    mutable QSet<QString> typedStatic_;
    mutable bool indexed_ = false;
    mutable quint64 indexedAt_ = 0;
    static constexpr qsizetype kIndexedFrom = 512;
    mutable bool asked_ = false;
    mutable quint64 askedAt_ = 0;
};

}  // namespace kv
