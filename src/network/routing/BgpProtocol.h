#pragma once

#include "network/routing/IPProtocol.h"

#include <QMap>

#include <map>
#include <memory>
#include <vector>

namespace kv {

// A BGP network statement: an OSPF statement whose wildcard field holds the mask, in area 0.
struct BgpNetwork : OspfNetwork {
    BgpNetwork(const Address& network, const Address& mask) : OspfNetwork{network, mask, 0} {}
    const Address& getMask() const { return wildcardMask; }
};

// The BGP process of one router. Neighbours find each other by a simulated TCP
// lookup; a session comes up in three steps on a timer, and then each side
// copies the other's networks into its BGP table. Learned routes enter the IP
// routing table at distance 200 only while synchronization is off. There are
// no BGP packets: the 60 s update timer only counts messages.
//
// A neighbour statement first holds a stand-in process (no router, the remote
// AS) whose timer drives the session; once the session is up the entry stands
// for the neighbour router's own process, looked up through that router each
// time, so a neighbour that goes away is never dereferenced.
class BgpProtocol : public IPProtocol {
public:
    static constexpr int ESTABLISHED = 0;
    static constexpr int ACTIVE = 1;
    static constexpr int OPEN_SENT = 2;
    static constexpr int IDLE = -1;
    static constexpr int CONNECTION_TIME_INTERVAL = 4000;
    static constexpr int UPDATE_TIME_INTERVAL = 60000;
    // The step of a session started by a network-wide update request.
    static constexpr int RETRY_TIME_INTERVAL = 1000;

    using RouteTable = QMap<QString, std::shared_ptr<IPRoute>>;

    // Throws NumberFormatError for an AS number outside 1 to 65535.
    BgpProtocol(Router* router, int as);
    ~BgpProtocol() override;

    // A startup copy: statements, neighbours with their remote AS, and both
    // flags; tables, counters and state start fresh and no timer runs.
    std::unique_ptr<IPProtocol> clone() const override;
    RoutingProtocol getKind() const override { return RoutingProtocol::Bgp; }
    // The address forms are not BGP's: they throw OperationNotSupportedError.
    void addNetwork(const Address& network) override;
    void removeNetwork(const Address& network) override;
    RouteList buildAdvertisedRoutes(const Address& network) override;
    void timerStop() override;

    // ---- statements and neighbours ----
    void addNetwork(const BgpNetwork& network);
    // Withdraws the statement; neighbours that learned it from this router forget it.
    void removeNetwork(const BgpNetwork& network);
    QList<BgpNetwork> getBgpNetworks() const;
    // A key already present changes nothing, whatever the remote AS.
    void addNeighbor(const Address& neighbour, int remoteAs);
    // Drops the statement, its learned-route records and its session timer.
    void removeNeighbor(const Address& neighbour);
    // Neighbour key to the process its entry stands for (a stand-in or the remote's own).
    QMap<QString, BgpProtocol*> getPeeringSessions();
    BgpProtocol* getNeighbor(const Address& neighbour) const;
    int getNeighborAsNumber(const Address& neighbour) const;
    // The neighbour statements with their remote AS, in key order.
    QMap<QString, int> getNeighborStatements() const;

    // ---- sessions ----
    // Runs the session steps for `neighbour` on this process every `interval` ms.
    void initiateConnection(const QString& neighbour, int remoteAs, Router* container, int interval);
    // The network-wide request: every neighbour whose session is not up retries on its own
    // timer, and the sessions that are up exchange their routes again.
    void retrySessions(int interval = RETRY_TIME_INTERVAL);
    // The startup copy taken into service: the update timer and the sessions start.
    void startSessions();
    bool isSessionTimerRunning(const QString& neighbour) const;
    // The process of the router answering at `neighbour` with AS `remoteAs`, or none.
    BgpProtocol* getRemoteBgpProtocol(const QString& neighbour, Router* container, int remoteAs) const;
    bool isNeighbor(Router* router) const;
    // The exchange with every neighbour whose session is up; `wholeTables` pulls all
    // they hold, not only their own networks.
    void updateRoutes(Router* exclude, bool wholeTables = false);
    // The process is going: its neighbours forget what they learned from it.
    void withdrawAll();

    // ---- state ----
    void setState(int state);
    int getState() const { return state_; }
    QString getUpDown() const;
    int getVersion() const { return 4; }
    int getTableVersion() const { return 0; }
    void setSynchronization(bool on);
    bool isSynchronization() const { return synchronization_; }
    // Aggregate statements (address, mask), each held once, in the order typed.
    void addAggregate(const BgpNetwork& aggregate);
    void removeAggregate(const BgpNetwork& aggregate);
    const QList<BgpNetwork>& getAggregates() const { return aggregates_; }
    void setAutoSummary(bool on) { autoSummary_ = on; }
    bool isAutoSummary() const { return autoSummary_; }
    void setAsNumber(int as) { asNumber_ = as; }
    int getAsNumber() const { return asNumber_; }
    int getAutonomousSystemNumber() const override { return asNumber_; }
    void setMessagesSent(int n) { msgSentCounter_ = n; }
    void setMessagesReceived(int n) { msgRcvdCounter_ = n; }
    int getMessagesSent() const { return msgSentCounter_; }
    int getMessagesReceived() const { return msgRcvdCounter_; }
    RouteTable& getRoutingTable() { return bgpRoutingTable_; }
    void setRoutesLearned(const Address& neighbour, const IPRoute& route);
    int getRoutesLearned(const Address& neighbour) const;
    // The neighbour a table route was learned from; none for an own network.
    std::optional<Address> getLearnedFrom(const QString& routeKey) const
    {
        const auto it = routesLearned_.constFind(routeKey);
        return it == routesLearned_.cend() ? std::nullopt : std::optional<Address>(*it);
    }
    void removeRoute(const IPRoute& route) { bgpRoutingTable_.remove(route.getKey()); }
    // Takes in one route arriving on the port of that address.
    void updateRoutingTables(const IPRoute& route, const Address& ifAddr, bool add);

private:
    struct Peer {
        int remoteAs = 0;
        std::unique_ptr<BgpProtocol> proxy;
        Router* remote = nullptr;  // once the session is up
    };
    struct Session {
        QString neighbour;
        int remoteAs = 0;
        Router* container = nullptr;
        std::unique_ptr<Timer> timer;
    };

    struct Partner {
        BgpProtocol* process;
        Address key;
        NodeInterface* local;       // this router's port on the cable
        NodeInterface* remotePort;  // the neighbour's port named by the key
    };

    QList<Partner> partners(Router* exclude);
    BgpProtocol* resolve(const Peer& peer) const;
    void fallBack();
    bool isProxy() const { return getRouter() == nullptr; }
    void connectionStep(const QString& neighbour, Router* container, int remoteAs);
    void stopSession(const QString& neighbour);
    void resumeUpdates();
    void replaceProxy(const QString& neighbour, BgpProtocol* old, BgpProtocol* replacement);
    void updateProxies(Router* router);
    RouteTable buildAdvertisedRoutes();
    // True when the route now stands in the BGP table through `port`.
    bool takeIn(const IPRoute& route, bool add, NodeInterface* port);
    // Whether the neighbour at the far end of `port` is in another autonomous system.
    bool isExternal(NodeInterface* port) const;
    void withdraw(const IPRoute& route, NodeInterface* port);
    void doUpdate();
    NodeInterface* portWithAddress(Router* router, const Address& address) const;

    int asNumber_;
    bool autoSummary_ = true;
    bool synchronization_ = true;
    QList<BgpNetwork> aggregates_;
    std::map<QString, Peer> peeringSessions_;
    QMap<QString, Address> routesLearned_;
    RouteTable bgpRoutingTable_;
    int msgRcvdCounter_ = 0;
    int msgSentCounter_ = 0;
    std::optional<qint64> timeInCurrentState_;
    int state_ = IDLE;
    // Connection steps, one timer per neighbour; the update timer is the base's.
    std::map<QString, Session> sessions_;
    // Stand-ins replaced while their own step ran, kept until it has returned.
    std::vector<std::unique_ptr<BgpProtocol>> retired_;
};

}  // namespace kv
