#pragma once

#include "network/addr/Address.h"
#include "network/addr/IPConfig.h"

#include <QList>
#include <QMap>
#include <QSharedData>
#include <QString>

#include <atomic>
#include <memory>
#include <optional>

namespace kv {

class NodeInterface;
class Router;

// One entry of a router's routing table. The route's source is encoded in its
// administrative distance (plus a flag for RIP version 2), so marking a route for
// a protocol and giving it that protocol's distance are one step.
class IPRoute {
public:
    using InterfaceMap = QMap<QString, NodeInterface*>;
    using SendersMap = QMap<QString, int>;

    static constexpr int DIRECT_AD = 0;
    static constexpr int STATIC_AD = 1;
    // External BGP; internal BGP keeps BGP_DEFAULT_AD.
    static constexpr int EBGP_AD = 20;
    static constexpr int EIGRP_DEFAULT_AD = 90;
    static constexpr int IGRP_DEFAULT_AD = 100;
    static constexpr int OSPF_DEFAULT_AD = 110;
    static constexpr int ISIS_DEFAULT_AD = 115;
    static constexpr int RIP_DEFAULT_AD = 120;
    static constexpr int BGP_DEFAULT_AD = 200;
    static constexpr int MAX_AD = 255;

    IPRoute(const Address& destination, const Address& mask, const std::optional<Address>& nextHop);
    IPRoute(const Address& destination, const Address& mask, const std::optional<Address>& nextHop,
            const std::optional<InterfaceMap>& interfaces);

    QString toString() const;
    // A new entry: copied addresses and values, the same sender object, no ports,
    // a fresh time stamp, and the traversed-AS map rebuilt from its values.
    std::shared_ptr<IPRoute> clone() const;
    // Makes a route held by one table alone what `origin.clone()` would be
    // once given this sender and these ports, but for the distance, which
    // stays for the caller to mark: a refresh whose routes come back as they
    // were spares the new entry, and writes only what differs. Only the
    // caller can know that nothing else holds this route.
    void renewAsCloneOf(const IPRoute& origin, const std::shared_ptr<IPConfig>& sender, const InterfaceMap& interfaces);

    void setSummary(bool summary) { isSummary_ = summary; }
    void setSender(const std::shared_ptr<IPConfig>& sender) { sender_ = sender; }
    // An advertised copy leads through its sender, never through the next hop
    // of the advertising router's own route.
    void clearNextHop()
    {
        noteNextHopLeaving(std::nullopt);
        nextHopAddress_.reset();
    }
    void setMetric(int metric) { metric_ = metric < 0 ? 0 : metric; }
    // Kept only for routes of RIP, EIGRP, IGRP, OSPF and IS-IS.
    void setLastProtocolUpdate(qint64 millis);
    void setInterfaces(const std::optional<InterfaceMap>& interfaces);
    void setCandidateDefault(bool candidate) { candidateDefault_ = candidate; }
    void setAutonomousSystemsTraversed(const SendersMap& senders) { senders_ = senders; }
    void setAdminDistance(int distance);
    // Counts the changes that may put a route already held in a table under a
    // port name it did not have, take it from the connected routes or make it
    // a typed static route: a table's index of those (RoutingTable) is read
    // again after one. Any thread.
    static quint64 inPlaceGrowth() { return growth_.load(std::memory_order_relaxed); }
    // Counts the distance changes of routes that a table holds or once held,
    // and their next hops cleared (either may end a route's being static): a
    // table's count of routes by distance (RoutingTable) is taken again
    // after one. A fresh copy being marked for a protocol is no such change.
    // Any thread.
    static quint64 heldDistanceChanges() { return heldDistanceChanges_.load(std::memory_order_relaxed); }
    // Set by a table that takes the route in; never cleared.
    void noteHeld() const { held_ = true; }

    void markRIP2() { setDistance(RIP_DEFAULT_AD); rip2_ = true; bgp_ = false; }
    void markRIP() { setDistance(RIP_DEFAULT_AD); rip2_ = false; bgp_ = false; }
    void markOspf(qint64 area) { setDistance(OSPF_DEFAULT_AD); areaNumber_ = area; bgp_ = false; }
    void markIsis() { setDistance(ISIS_DEFAULT_AD); bgp_ = false; }
    void markIgrp(int as) { setDistance(IGRP_DEFAULT_AD); autonomousSystem_ = as; bgp_ = false; }
    void markEigrp(int as) { setDistance(EIGRP_DEFAULT_AD); autonomousSystem_ = as; bgp_ = false; }
    // A BGP route learned from a neighbour in another autonomous system
    // (external, distance 20) or in the same one (internal, distance 200).
    // BGP is a mark of its own: the two distances share it.
    void markBgp(bool external = false) { setDistance(external ? EBGP_AD : BGP_DEFAULT_AD); bgp_ = true; }
    // A router that passed this route from another protocol into the one it now
    // travels in. Such a router never takes the copy back: it would point the
    // route away from where it came from.
    void addRedistributor(const Router* router);
    bool isRedistributedBy(const Router* router) const
    {
        return redistributors_ && redistributors_->routers.contains(router);
    }
    bool hasRedistributors() const { return redistributors_ && !redistributors_->routers.isEmpty(); }

    bool isSummary() const { return isSummary_; }
    // A next hop, or a route that ip route sent out of a port (a loopback): it
    // carries the static distance, which no connected route has.
    bool isStatic() const { return nextHopAddress_.has_value() || adminDistance_ == STATIC_AD; }
    bool isRIP2() const { return adminDistance_ == RIP_DEFAULT_AD && rip2_; }
    bool isRIP() const { return adminDistance_ == RIP_DEFAULT_AD && !rip2_; }
    bool isOspf() const { return adminDistance_ == OSPF_DEFAULT_AD; }
    bool isIsis() const { return adminDistance_ == ISIS_DEFAULT_AD; }
    bool isIpProtocol() const;
    bool isIgrp() const { return adminDistance_ == IGRP_DEFAULT_AD; }
    bool isEigrp() const { return adminDistance_ == EIGRP_DEFAULT_AD; }
    bool isDefault() const;
    bool isConnected() const { return routerInterfaces_ && !routerInterfaces_->isEmpty(); }
    bool isCandidateDefault() const { return candidateDefault_; }
    bool isBgp() const { return bgp_; }
    // Whether a distance is one of BGP's: a stored route of that distance is BGP's.
    static bool isBgpDistance(int distance) { return distance == EBGP_AD || distance == BGP_DEFAULT_AD; }
    void incrementMetric() { ++metric_; }

    const std::shared_ptr<IPConfig>& getSender() const { return sender_; }
    const std::optional<Address>& getNextHop() const { return nextHopAddress_; }
    int getMetric() const { return metric_; }
    // None for connected, static and BGP routes.
    std::optional<qint64> getLastProtocolUpdate() const;
    // Destination text, "/", prefix length: 10.0.0.0/8. The text lives as long
    // as the route: copy it before removing the route's last holder.
    const QString& getKey() const;
    const std::optional<InterfaceMap>& getInterfaces() const { return routerInterfaces_; }
    const Address& getDestinationSubnet() const { return destinationSubnetMask_; }
    const Address& getDestinationNetwork() const { return destinationNetwork_; }
    const SendersMap& getAutonomousSystemsTraversed() const { return senders_; }
    int getAutonomousSystemNumber() const { return autonomousSystem_; }
    qint64 getAreaNumber() const { return areaNumber_; }
    int getAdministrativeDistance() const { return adminDistance_; }
    // Same destination and mask; nothing else is compared.
    bool equals(const IPRoute* other) const;

    // The raw setters the readers of stored or received routes need.
    void setAutonomousSystemNumber(int as) { autonomousSystem_ = as; }
    void setAreaNumber(qint64 area) { areaNumber_ = area; }
    void setRip2(bool rip2) { rip2_ = rip2; }
    // The IS-IS level (1 or 2) the route is held and passed on at; 0 for a
    // route of no IS-IS level (a router's own network, routers without levels).
    void setIsisLevel(int level) { isisLevel_ = static_cast<quint8>(level); }
    int getIsisLevel() const { return isisLevel_; }

private:
    bool keepsProtocolTime() const;
    // What clone() copies beyond what the constructor sets and the distance:
    // the values, then the map of autonomous systems.
    void copyCloneScalars(const IPRoute& from);
    void copyCloneSenders(const IPRoute& from);
    void noteNextHopLeaving(const std::optional<Address>& next)
    {
        if (held_ && nextHopAddress_ && !next)
            heldDistanceChanges_.fetch_add(1, std::memory_order_relaxed);
    }
    void setDistance(int distance)
    {
        if ((adminDistance_ == DIRECT_AD && distance != DIRECT_AD) || (distance == STATIC_AD && adminDistance_ != STATIC_AD))
            growth_.fetch_add(1, std::memory_order_relaxed);
        if (held_ && distance != adminDistance_)
            heldDistanceChanges_.fetch_add(1, std::memory_order_relaxed);
        adminDistance_ = distance;
    }
    static inline std::atomic<quint64> growth_{0};
    static inline std::atomic<quint64> heldDistanceChanges_{0};

    // Eight-byte members first, then four-byte ones, then flags: no padding
    // between them, which a table of thousands of routes feels.
    std::optional<InterfaceMap> routerInterfaces_;
    qint64 lastUpdate_;
    qint64 areaNumber_ = 0;
    std::shared_ptr<IPConfig> sender_;
    SendersMap senders_;
    // Shared by every copy and never changed once made: one pointer, null for
    // almost every route, so the tables of large networks stay small.
    struct Redistributors : QSharedData {
        QList<const Router*> routers;
    };
    QExplicitlySharedDataPointer<const Redistributors> redistributors_;
    // Destination and mask never change, so the key is made once.
    mutable QString key_;
    Address destinationNetwork_;
    Address destinationSubnetMask_;
    std::optional<Address> nextHopAddress_;
    int adminDistance_;
    int metric_ = 0;
    int autonomousSystem_ = 0;
    bool rip2_ : 1 = false;
    bool isSummary_ : 1 = false;
    bool candidateDefault_ : 1 = false;
    bool bgp_ : 1 = false;
    mutable bool held_ : 1 = false;
    quint8 isisLevel_ = 0;
};

using RouteList = QList<std::shared_ptr<IPRoute>>;

}  // namespace kv
