#pragma once

#include "network/addr/Address.h"
#include "network/packet/Packet.h"
#include "network/routing/IPRoute.h"
#include "network/routing/OspfNetwork.h"
#include "util/Scheduler.h"

#include <QList>
#include <QMap>
#include <QStringList>
#include <QString>

#include <memory>
#include <vector>
#include <optional>

namespace kv {

class DebugListener;
class NodeInterface;
class Router;

enum class RoutingProtocol { Rip, Igrp, Eigrp, Ospf, Isis, Bgp };

// The debug switches a debug command names. A process without switches of its
// own takes any of them as its one switch.
enum class DebugFacility {
    All,
    Rip,
    RipEvents,
    RipDatabase,
    RipTrigger,
    IgrpEvents,
    IgrpTransactions,
    OspfEvents,
    OspfAdjacency,
    IsisUpdatePackets,
    IsisAdjPackets,
    IsisSpfEvents,
    IsisSpfStatistics,
    IsisSpfTriggers
};

// The base of the routing processes: the owning router, the network statements,
// the routing-information sources, the debug listeners, the periodic timer and
// the Null0 port, and the route exchange the distance-vector protocols share.
//
// Re-entry: sending an update runs the receivers' handling (and their
// forwarding) inside the call, which can reach this process again. Every walk
// over the routing table, the process maps or the listeners that spans a send
// works on a snapshot taken before it.
class IPProtocol {
public:
    static constexpr int RIP = 1;
    static constexpr int IGRP = 2;
    static constexpr int EIGRP = 3;
    static constexpr int OSPF = 4;
    // Age limits of learned routes that are no longer refreshed.
    static constexpr qint64 RIP_ROUTE_LIFETIME = 90000;
    static constexpr qint64 IGRP_ROUTE_LIFETIME = 270000;
    // The ports that carry updates, in sending order.
    static const QStringList UPDATE_PORTS;

    // One network statement; OSPF statements carry a wildcard mask and their area.
    struct NetworkStatement {
        Address network;
        std::optional<Address> wildcard;
        qint64 area = 0;
    };
    using NetworkMap = QMap<QString, NetworkStatement>;
    using SendersMap = QMap<QString, Address>;

    explicit IPProtocol(Router* router = nullptr, int number = 0);
    virtual ~IPProtocol();
    IPProtocol(const IPProtocol&) = delete;
    IPProtocol& operator=(const IPProtocol&) = delete;

    // A copy for the startup store: every setting, no running timer, no listeners.
    virtual std::unique_ptr<IPProtocol> clone() const = 0;
    virtual RoutingProtocol getKind() const = 0;

    Router* getRouter() const { return router_; }
    void setRouter(Router* router) { router_ = router; }
    // The process id (OSPF) or autonomous-system number (IGRP, EIGRP, BGP).
    int getNumber() const { return number_; }
    int getProcessId() const { return number_; }
    int getAsNumber() const { return number_; }
    virtual int getAutonomousSystemNumber() const { return number_; }

    // ---- debug output ----
    // Hands non-empty text to every listener, in the order they registered.
    void updateDebugListeners(const QString& text);
    // The protocol's text about routes sent out of, or received on, a port.
    virtual void updateDebugListeners(NodeInterface* port, const RouteList& routes, bool sending);
    virtual void setDebugRunning(bool on) { debugRunning_ = on; }
    virtual void setDebugFacility(DebugFacility, bool on) { setDebugRunning(on); }
    bool isDebugRunning() const { return debugRunning_; }
    // A listener is held once.
    void addDebugListener(DebugListener* listener);
    void removeDebugListener(DebugListener* listener) { debugListeners_.removeAll(listener); }
    const QList<DebugListener*>& getDebugListeners() const { return debugListeners_; }
    // The debug time stamp "MMM  d HH:mm:ss.SSS" of the simulated clock.
    static QString getTimestamp();

    // ---- route exchange ----
    // Merges routes received on `port` into the owner's table; returns those
    // that changed it and the refreshes of ageing routes, which are the ones
    // forwarded. Never throws.
    virtual RouteList update(const RouteList& routes, NodeInterface* port);
    // Sends routes out of the update ports other than `receivedOn`; a forwarded
    // update goes on as `packet`.
    virtual void broadcastNetworks(const RouteList& routes, NodeInterface* receivedOn, Packet* packet);
    void broadcastNetworks(const RouteList& routes, NodeInterface* receivedOn) { broadcastNetworks(routes, receivedOn, nullptr); }
    // The periodic advertisement of all network statements.
    virtual void broadcastNetworks();
    // The routes one network statement advertises, marked for the protocol.
    virtual RouteList buildAdvertisedRoutes(const Address& network);
    // A new, empty update of this process; none when it has no form of its own.
    virtual std::optional<Packet> makeNetworksPacket() const { return std::nullopt; }

    // ---- statements ----
    virtual void addNetwork(const Address& network);
    virtual void removeNetwork(const Address& network);
    virtual void clearNetworks();
    void setNetworks(const NetworkMap& networks) { networks_ = networks; }
    NetworkMap& getNetworks() { return networks_; }
    const NetworkMap& getNetworks() const { return networks_; }
    void addNetworkStatement(const QString& key, const NetworkStatement& statement) { networks_.insert(key, statement); }
    SendersMap& getSenders() { return senders_; }

    // ---- timer ----
    virtual void timerStart();
    virtual void timerStop();
    bool isTimerRunning() const { return timer_ && timer_->isRunning(); }
    // Milliseconds since the epoch of the simulated clock; none when cleared (EIGRP).
    void setUpdateTime(const std::optional<qint64>& millis) { updateTime_ = millis; }
    const std::optional<qint64>& getUpdateTime() const { return updateTime_; }
    // Now minus the last update; 0 when there is none.
    qint64 getTimeSinceUpdate() const;

    // 0 for a process of exactly the same kind, else -1 (IGRP, EIGRP and OSPF refine it).
    virtual int compareTo(const IPProtocol* other) const;

    // Whether the process runs on the port: for RIP, IGRP and EIGRP, a
    // statement covers the classful network of the port's address (or of one
    // of its sub-interfaces'); the other protocols decide it their own way.
    bool coversPort(const NodeInterface* port) const;
    // RIP, IGRP and EIGRP: whether a route of the router's table lies in the
    // classful network of a statement, so that the statements advertise it.
    bool coversTableRoute() const;
    // Whether the route is of this process's own protocol (and number).
    bool isOwnProtocols(const IPRoute& route) const;

    // Whether a passive port still lets this protocol's updates out, or in.
    virtual bool canPassiveTransmit() const { return false; }
    virtual bool canPassiveReceive() const { return false; }

    // ---- what OSPF and IS-IS refine; other processes ignore them ----
    // Takes over the link-state data an update carries.
    virtual void updateLsaDb(const Packet&, NodeInterface*) {}
    virtual void startHelloTimer() {}
    virtual void startWaitTimer() {}
    virtual void stopHelloTimer() {}
    virtual void stopWaitTimer() {}
    virtual void clear() { clearNetworks(); }
    // OSPF: the network statements, in the process's order.
    virtual QList<OspfNetwork> getOspfNetworks() const;
    // OSPF: the areas with authentication, as decimal texts.
    virtual QStringList getAreaAuthentications() const { return {}; }
    // OSPF: drops installed routes whose area lacks authentication.
    virtual void checkAreaAuthentication(const RouteList&) {}
    // IS-IS: empties the process's link-state database.
    virtual void clearLinkStateDatabase() {}
    // OSPF: handles one received hello.
    virtual void processHelloPacket(const Packet&) {}

protected:
    // Copies statements and the debug switch into `target` (whose timer stays off).
    void cloneProtocol(IPProtocol& target) const;
    // After a distance-vector statement change: the statement's routes go out
    // at once, then the network refreshes the protocol.
    void announceStatement(const Address& network);
    // IGRP and EIGRP take statements only as the router's registered process of
    // their number; any other object registers a copy of itself (once) and hands
    // the statement on. True when it was handed on.
    bool handToRegisteredProcess(const Address& network);
    // The owner's protocol switches, each read at most once for a whole update.
    class RunFlags {
    public:
        explicit RunFlags(const Router* router) : router_(router) {}
        bool rip() const;
        bool rip2() const;
        bool igrp() const;
        bool eigrp() const;
        bool ospf() const;
        bool isis() const;
        // Whether the RIP process has a network statement.
        bool ripStatements() const;

    private:
        bool read(int index, QLatin1String key) const;
        const Router* router_;
        mutable std::optional<bool> values_[6];
        mutable std::optional<bool> ripStatements_;
    };
    RunFlags runFlags() const;
    // Whether the owner's running settings let a route of that source in.
    bool validateRoute(const IPRoute& route) const { return validateRoute(route, runFlags()); }
    bool validateRoute(const IPRoute& route, const RunFlags& flags) const;
    // Drops RIP and IGRP routes older than their limit.
    void removeDeadRoutes();
    // Whether a route ages out without refresh (RIP, RIP version 2, IGRP).
    static bool expires(const IPRoute& route);
    // Whether the dead-route scan at `now` drops the route.
    static bool isDead(const IPRoute& route, qint64 now);
    // Whether the route's ports hold `port` under its name: the same route
    // heard again there only refreshes it.
    static bool heldThrough(const IPRoute& route, const NodeInterface* port);
    // The copy sent out of a port of that address, auto-summarised where due.
    std::shared_ptr<IPRoute> cloneRoute(const IPRoute& route, const std::optional<Address>& portAddress);
    // The same with the router's auto-summary switch read once by the caller.
    std::shared_ptr<IPRoute> cloneRoute(const IPRoute& route, const std::optional<Address>& portAddress, bool autoSummary);
    bool isBoundaryRouter(const Address& address) const;
    // The classful summary, at Null0, that an auto-summarised route to
    // `destination` leaves as: EIGRP's of that AS, else RIP version 2's.
    std::shared_ptr<IPRoute> classfulSummary(const Address& destination, std::optional<int> eigrpAs);
    // The major network and mask an advertised route to `destination` goes out
    // as from a port of that address, where auto-summary summarises it: none
    // for the default route, a port in the same major network, or a network
    // the router has no port in.
    std::optional<std::pair<Address, Address>> summaryFor(const Address& destination,
                                                          const std::optional<Address>& portAddress) const;
    // The major network of `destination`, with its class's mask.
    static std::pair<Address, Address> majorNetwork(const Address& destination);
    // A received auto-summary of a major network one of the owner's ports is addressed in.
    bool isMajorNetworkSummaryOfOwn(const IPRoute& route) const;
    // The target port of summary routes, made on first use.
    NodeInterface* getNull0();
    // Hands one prepared update to one port; OSPF and EIGRP send their own way.
    virtual void sendUpdate(Packet& packet, NodeInterface* port);
    // Installs an accepted copy; OSPF applies its own rules.
    virtual void install(const std::shared_ptr<IPRoute>& route);
    // Whether the process's own advertisements leave out, on each port, the
    // routes it learned through that port (RIP, IGRP).
    virtual bool splitsHorizon() const { return false; }
    // Whether the process's own timer advertises the route from this router
    // anyway (RIP, IGRP): its refreshes then need not be handed on.
    virtual bool advertisesOnItsTimer(const IPRoute&) const { return false; }
    // Whether the route lies in the classful network of one of the statements.
    bool coveredByStatement(const IPRoute& route) const;
    // Whether a statement names that classful network.
    bool coversClassful(const std::optional<Address>& classful) const;
    // EIGRP: a received route that is a summary configured on the port.
    virtual bool isSummaryOf(const IPRoute&, NodeInterface*) const { return false; }
    // Network statements in the map's order, as addresses.
    QList<Address> statementAddresses() const;
    // The process's periodic timer; subclasses make it.
    void makeTimer(int periodMs, Timer::Action action);
    Timer* timer() const { return timer_.get(); }
    void setDefaultInformationOriginateFlag(bool on) { defaultInformationOriginate_ = on; }
    bool defaultInformationOriginateFlag() const { return defaultInformationOriginate_; }
    // Records send failures as the network's troubleshooting texts.
    void recordFailure(const QStringList& errors) const;

private:
    // The compact refreshes enter the senders and share the sender records
    // exactly as the update exchange does.
    friend class FloodReplay;
    // heldEntries: for split horizon, the table's entry for each of routes
    // (null where it has none), looked up once for all ports.
    void portBroadcast(NodeInterface* sendPort, NodeInterface* receivedOn, const RouteList& routes, Packet* packet,
                       const RouteList* heldEntries);
    // A sender record with the config's address and mask: one shared by every
    // update that goes out with them, since routes keep their sender for life.
    std::shared_ptr<IPConfig> sharedSender(const IPConfig& config);
    // Enters a received update's sender into senders_.
    void recordSender(const std::shared_ptr<IPConfig>& sender);

    Router* router_;
    int number_;
    NetworkMap networks_;
    SendersMap senders_;
    QList<DebugListener*> debugListeners_;
    std::optional<qint64> updateTime_;
    std::unique_ptr<Timer> timer_;
    std::unique_ptr<NodeInterface> null0_;
    bool defaultInformationOriginate_ = false;
    bool debugRunning_ = false;
    // Routes only age as time moves: one scan per instant is enough.
    std::optional<qint64> lastDeadScan_;
    std::vector<std::shared_ptr<IPConfig>> sentAs_;
    // Sender addresses and prefixes already entered into senders_.
    struct RecordedSender {
        Address address;
        int prefix = 0;
    };
    std::vector<RecordedSender> recordedSenders_;
};

// The process behind the protocols whose own classes are not here yet (IS-IS,
// BGP): the base behaviour with the passive rules of its kind.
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
