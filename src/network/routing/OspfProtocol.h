#pragma once

#include "network/routing/IPProtocol.h"
#include "network/routing/LsaDatabase.h"

#include <set>
#include <utility>

namespace kv {

// One OSPF process of a router: network statements with areas, area ranges,
// virtual links, area authentication, hellos with the DR/BDR election, the
// link-state records it keeps in the router's shared database, and its debug
// text, delivered every 4 s. Routes travel through the base's exchange; each
// OSPF router behind a sending port gets its own filtered copy of an update.
class OspfProtocol : public IPProtocol {
public:
    static const QString DESIGNATED_ROUTER;
    static const QString BACKUP_DESIGNATED_ROUTER;
    static const QString DESIGNATED_ROUTER_OTHER;
    static const QString OSPF_2WAY;
    static const QString OSPF_INIT;
    static const QString WAITING;
    static const QString OSPF_STATE;
    static const QString OSPF_PRIORITY;
    static const QString OSPF_NEIGHBORS;
    static const QString HELLO_SENDING_PORT;
    static const QString HELLO_AREA_NUMBER;
    // A hello of a point-to-point link (a serial port without frame relay),
    // and the port that took one in.
    static const QString HELLO_POINT_TO_POINT;
    static const QString HELLO_RECEIVING_PORT;
    // The sending port's hello and dead intervals, which neighbours share.
    static const QString HELLO_INTERVAL;
    static const QString DEAD_INTERVAL;
    // Set on a hello the receiving port refused: "intervals" or "authentication".
    static const QString HELLO_REFUSED;
    static constexpr int RLA = LsaDatabase::RLA;
    static constexpr int SLA = LsaDatabase::SLA;
    static constexpr int UNASSIGNED = -1;
    static constexpr int DEBUG_ADJ_WAIT_TIMEOUT = 1;
    static constexpr int DEBUG_ADJ_REMOTE_ELECTION = 2;
    static constexpr int DEBUG_ADJ_LOCAL_ELECTION = 3;
    static constexpr int UPDATE_TIME_INTERVAL = 4000;
    // How often the process looks for routes of other sources that came or went.
    static constexpr int REDISTRIBUTION_SCAN_INTERVAL = 5000;

    // (transit area, peer router id) to the peer's router id.
    using VirtualLinkMap = QMap<std::pair<qint64, QString>, Address>;

    // Throws NumberFormatError for a process id outside 1 to 65535. The hello
    // and wait periods come from the ports' intervals now and stay fixed.
    OspfProtocol(Router* router, int processId);

    std::unique_ptr<IPProtocol> clone() const override;
    RoutingProtocol getKind() const override { return RoutingProtocol::Ospf; }
    void setDebugRunning(bool on) override;
    void setDebugFacility(DebugFacility facility, bool on) override;
    // The address forms are not OSPF's: they throw OperationNotSupportedError.
    void addNetwork(const Address& network) override;
    void removeNetwork(const Address& network) override;
    RouteList buildAdvertisedRoutes(const Address& network) override;
    std::optional<Packet> makeNetworksPacket() const override;
    int compareTo(const IPProtocol* other) const override;
    void broadcastNetworks() override;
    using IPProtocol::broadcastNetworks;
    void updateLsaDb(const Packet& packet, NodeInterface* port) override;
    void startHelloTimer() override;
    void startWaitTimer() override;
    void stopHelloTimer() override;
    // Stops the debug delivery and the scan of other sources' routes.
    void timerStop() override;
    QList<OspfNetwork> getOspfNetworks() const override;
    QStringList getAreaAuthentications() const override;
    void checkAreaAuthentication(const RouteList& routes) override;
    void processHelloPacket(const Packet& hello) override;

    // ---- configuration ----
    void addNetwork(const OspfNetwork& statement);
    void removeNetwork(const OspfNetwork& statement);
    void addRange(const OspfNetwork& range);
    void removeRange(const OspfNetwork& range);
    void addVirtualLink(qint64 area, const std::optional<Address>& routerId);
    void removeVirtualLink(qint64 area, const Address& routerId);
    void addAreaAuthentication(qint64 area);
    void removeAreaAuthentication(qint64 area);
    void setDefaultInfoOriginate(bool on);
    bool isDefaultInfoOriginate() const { return defaultInformationOriginateFlag(); }
    bool hasAreaAuthentication(qint64 area) const { return areaAuthentications_.count(area) > 0; }
    const std::set<qint64>& getAreaAuthenticationSet() const { return areaAuthentications_; }
    const VirtualLinkMap& getVirtualLinks() const { return virtualLinks_; }
    const QMap<qint64, OspfNetwork>& getRanges() const { return ranges_; }
    // The statements of one area, under their keys.
    QMap<QString, OspfNetwork> getNetworks(qint64 area) const;
    using IPProtocol::getNetworks;

    // ---- areas ----
    // Area of the first statement the port's address matches; -1 when none.
    qint64 getAreaNumber(NodeInterface* port) const;
    // Transit area of the virtual link whose text key (area, then router id) is `key`; -1 when none.
    qint64 getAreaNumber(const QString& key) const;

    // ---- receiving and sending ----
    void updateLsaDb(const std::shared_ptr<LsaDatabase>& received, NodeInterface* port);
    // Installs one accepted route under the range-summary rules.
    void update(const std::shared_ptr<IPRoute>& route);
    using IPProtocol::update;
    RouteList summarizeRoutes(const RouteList& routes, qint64 area);
    // Sends one update to every OSPF router behind the port, each its own copy.
    void broadcastNetworks(Packet& packet, NodeInterface* sendPort);
    static int lsaType(const IPRoute& route, Router* router);

    // What a connected route adds to this router's link-state records for an
    // area when a statement covers its port: a router link when the port lies
    // in that area (keyed by the port's address in area 0, by the router id
    // elsewhere), else, on a border router, a summary link (its area's range
    // when one covers it).
    struct OwnLink {
        Address address;
        Address summaryId;
        Address routerId;
        bool inArea = false;
    };
    // `routerId`: the router's id, where the caller has it at hand for many routes.
    std::optional<OwnLink> ownLink(const IPRoute& route, qint64 area,
                                   const std::optional<Address>* routerId = nullptr) const;
    // The summary link a border router records for a network of the area: the
    // area's range when it covers the network, else the network itself.
    Address inRange(const Address& network, qint64 area) const;

    // ---- hellos and election ----
    // A serial port that does not run frame relay joins exactly two routers:
    // its hellos form an adjacency there and take no part in the election.
    static bool isPointToPoint(const NodeInterface& port);
    void sendHelloPacket(NodeInterface* port);
    // The router's election starts again: the point-to-point adjacencies form anew.
    void forgetPointToPointNeighbors() { pointToPointNeighbors_.clear(); }
    void stopWaitTimer() override;
    bool isHelloTimerRunning() const { return helloTimer_ && helloTimer_->isRunning(); }
    bool isWaitTimerRunning() const { return waitTimer_ && waitTimer_->isRunning(); }
    int getHelloInterval() const { return helloInterval_; }
    int getWaitInterval() const { return waitInterval_; }
    int getRouterPriority() const { return routerPriority_; }
    // "hh:mm:ss" countdowns; the wait countdown reads 00:00:00 before the timer ever ran.
    QString getHelloDue() const;
    QString getWaitTime() const;
    void helloAction();
    void waitAction();

    // ---- redistribution ----
    // Starts watching the routes of other sources the process passes on, from
    // what the table holds now.
    void watchRedistribution();
    // The network refreshes OSPF when those routes changed since the last scan.
    void scanRedistribution();

    // ---- debug ----
    void setEventDebugRunning(bool on);
    void setAdjDebugRunning(bool on);
    bool isEventDebugRunning() const { return eventDebugging_; }
    bool isAdjDebugRunning() const { return adjDebugging_; }
    void checkDebuggingStatus();
    const QString& getDebugBuffer() const { return debugBuffer_; }
    void flushDebug();

protected:
    void sendUpdate(Packet& packet, NodeInterface* port) override { broadcastNetworks(packet, port); }
    void install(const std::shared_ptr<IPRoute>& route) override { update(route); }


private:
    RouteList buildAdvertisedRoutes(const OspfNetwork& statement);
    void buildLsaDB(const IPRoute& route, qint64 area);
    // On a border router: a summary link, in every other area, for a route
    // learned through a port of one area.
    void summariseIntoOtherAreas(const IPRoute& route);
    qint64 areaOfAddress(const Address& address) const;
    void filterRoutes(Packet& packet, Router* peer, NodeInterface* sendPort);
    void filterLinks(Packet& packet, Node* far);
    void transmit(qint64 area, Packet& packet, NodeInterface* sendPort);
    void updateVirtualLinks(Router* peer, qint64 area, const LsaDatabase& received);
    void peerInitialization();
    std::optional<Address> electRouter(const QString& role, QMap<QString, int>& candidates);
    bool isMyElectionSet() const;
    QString getDebugAdjOutput(int kind, const QString& name) const;
    // A hello over a point-to-point link: its debug text, and the adjacency
    // the first one from a neighbour there forms.
    void processPointToPointHello(const Packet& hello, const QString& src);
    // The event text of a hello the receiving port refused.
    QString refusedHelloText(const Packet& hello, const QString& why, const QString& src) const;
    QString pointToPointAdjacencyText(const QString& neighbor, const QString& port) const;
    void sendHellos();
    // Whether an area-0 OSPF router hears hellos out of the port.
    bool facesOspfNeighbor(NodeInterface* port) const;
    // The first hello port that faces such a router: its priority is the one
    // the router elects with. None when no hello port faces one.
    NodeInterface* electionPort() const;
    void requestOspfUpdates() const;
    void restartElections() const;
    // A copy of the router's own database, for a packet.
    std::shared_ptr<LsaDatabase> databaseCopy() const;
    QString ownId() const;
    // The keys and sources of the table's routes of other sources that the
    // process advertises, as one value.
    std::size_t redistributedRoutes() const;

    bool eventDebugging_ = false;
    bool adjDebugging_ = false;
    QMap<qint64, OspfNetwork> ranges_;
    VirtualLinkMap virtualLinks_;
    std::set<qint64> areaAuthentications_;
    QString debugBuffer_;
    // The (receiving port, neighbour id) pairs whose point-to-point adjacency formed.
    std::set<std::pair<QString, QString>> pointToPointNeighbors_;
    int routerPriority_ = 0;
    int helloInterval_ = 10000;
    int waitInterval_ = 40000;
    std::unique_ptr<Timer> helloTimer_;
    std::unique_ptr<Timer> waitTimer_;
    std::unique_ptr<Timer> redistributionTimer_;
    std::optional<qint64> waitTime_;
    // What the last scan saw of the routes of other sources.
    std::optional<std::size_t> redistributed_;
};

}  // namespace kv
