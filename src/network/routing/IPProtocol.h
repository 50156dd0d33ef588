#pragma once

#include "network/addr/Address.h"
#include "network/routing/IPRoute.h"
#include "network/packet/Packet.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <QString>

#include <memory>
#include <optional>

namespace kv {

class DebugListener;
class NodeInterface;
class Router;

enum class RoutingProtocol { Rip, Igrp, Eigrp, Ospf, Isis, Bgp };

// One OSPF network statement: the networks matching the number under the
// wildcard mask belong to the area.
struct OspfNetwork {
    Address networkNumber;
    Address wildcardMask;
    qint64 areaNumber = 0;
    const Address& getNetworkNumber() const { return networkNumber; }
};

// The base of the routing-protocol processes: the owning router, the network
// statements, the periodic timer switch, debug listeners and the exchange of
// received routes. The protocols themselves extend it; what a router needs of
// a process that a protocol does not refine has a neutral default here.
class IPProtocol {
public:
    // One network statement; OSPF statements carry their area.
    struct NetworkStatement {
        Address network;
        std::optional<Address> wildcard;
        qint64 area = 0;
    };
    using NetworkMap = QMap<QString, NetworkStatement>;

    explicit IPProtocol(Router* router = nullptr, int number = 0);
    virtual ~IPProtocol() = default;

    virtual std::unique_ptr<IPProtocol> clone() const = 0;
    virtual RoutingProtocol getKind() const = 0;

    Router* getRouter() const { return router_; }
    void setRouter(Router* router) { router_ = router; }
    // The process id (OSPF) or autonomous-system number (IGRP, EIGRP, BGP).
    int getNumber() const { return number_; }
    int getProcessId() const { return number_; }
    int getAsNumber() const { return number_; }

    // Merges received routes into the owner's routing table; returns those taken.
    virtual RouteList update(const RouteList& routes, NodeInterface* from);
    // Sends routes out of the router's running ports other than `from`.
    virtual void broadcastNetworks(const RouteList& routes, NodeInterface* from, Packet* packet);
    void broadcastNetworks(const RouteList& routes, NodeInterface* from) { broadcastNetworks(routes, from, nullptr); }
    // The periodic advertisement of all network statements.
    virtual void broadcastNetworks();
    // The routes to advertise for the statements (the protocols build them).
    virtual RouteList buildAdvertisedRoutes() const { return {}; }

    virtual void timerStart();
    virtual void timerStop();
    bool isTimerRunning() const { return timerRunning_; }

    // One statement of a RIP, IGRP or EIGRP process, under its dotted text;
    // the protocols refine what a statement starts.
    virtual void addNetwork(const Address& network);
    virtual void removeNetwork(const Address& network);
    virtual void clearNetworks();
    NetworkMap& getNetworks() { return networks_; }
    const NetworkMap& getNetworks() const { return networks_; }
    void addNetworkStatement(const QString& key, const NetworkStatement& statement) { networks_.insert(key, statement); }

    virtual void setDebugRunning(bool on) { debugRunning_ = on; }
    bool isDebugRunning() const { return debugRunning_; }
    void addDebugListener(DebugListener* listener) { debugListeners_.insert(listener); }
    void removeDebugListener(DebugListener* listener) { debugListeners_.remove(listener); }
    const QSet<DebugListener*>& getDebugListeners() const { return debugListeners_; }

    // Milliseconds since the epoch, none when cleared (EIGRP).
    void setUpdateTime(const std::optional<qint64>& millis) { updateTime_ = millis; }
    const std::optional<qint64>& getUpdateTime() const { return updateTime_; }

    // OSPF and IS-IS refine these; other processes ignore them.
    // Takes over the link-state data an update carries.
    virtual void updateLsaDb(const Packet&, NodeInterface*) {}
    virtual void startHelloTimer() {}
    virtual void startWaitTimer() {}
    virtual void stopHelloTimer() {}
    virtual void clear() { clearNetworks(); }

    // Whether a passive port still lets this protocol's updates out, or in.
    virtual bool canPassiveTransmit() const { return false; }
    virtual bool canPassiveReceive() const { return false; }
    // A new update of this process carrying its networks; none when it has no form of its own.
    virtual std::optional<Packet> makeNetworksPacket() const { return std::nullopt; }
    // IGRP and EIGRP: the process's autonomous-system number.
    virtual int getAutonomousSystemNumber() const { return number_; }
    // OSPF: the network statements, in the process's order.
    virtual QList<OspfNetwork> getOspfNetworks() const;
    // OSPF: the area authentication entries of the process.
    virtual QStringList getAreaAuthentications() const { return {}; }
    // OSPF: reacts to the routes of an update that failed the authentication check.
    virtual void checkAreaAuthentication(const RouteList&) {}
    // Empties the process's link-state database (IS-IS); others have none.
    virtual void clearLinkStateDatabase() {}

protected:
    // Copies the shared state (statements, number, update time) into `target`.
    void cloneProtocol(IPProtocol& target) const;
    // Whether the owner's running settings let a route of that source in.
    bool validateRoute(const IPRoute& route) const;

private:
    Router* router_;
    int number_;
    NetworkMap networks_;
    QSet<DebugListener*> debugListeners_;
    std::optional<qint64> updateTime_;
    bool debugRunning_ = false;
    bool timerRunning_ = false;
};

// A routing process of one protocol with the base behaviour only; the router
// keeps these until the protocol's own class replaces it.
class RoutingProcess : public IPProtocol {
public:
    RoutingProcess(RoutingProtocol kind, Router* router, int number = 0) : IPProtocol(router, number), kind_(kind) {}
    std::unique_ptr<IPProtocol> clone() const override;
    RoutingProtocol getKind() const override { return kind_; }
    bool canPassiveTransmit() const override { return kind_ == RoutingProtocol::Eigrp; }
    bool canPassiveReceive() const override { return kind_ == RoutingProtocol::Rip || kind_ == RoutingProtocol::Igrp; }

private:
    RoutingProtocol kind_;
};

}  // namespace kv
