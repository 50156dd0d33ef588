#pragma once

#include "network/device/AbstractNode.h"
#include "network/device/Config.h"
#include "network/device/Debugger.h"
#include "network/routing/IPRoute.h"
#include "network/port/NodeInterface.h"
#include "util/Scheduler.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>

#include <memory>
#include <optional>
#include <set>

namespace kv {

class LoopbackInterface;
class NodeInterface;
class Packet;

// The base of the simulated routers: startup state beside the running one,
// routing table and lookup, forwarding, access lists, protocol switches, ping,
// traceroute, telnet and the troubleshooting scan. The routing structures live
// in the running settings store; the router keeps no copies of them.
class Router : public AbstractNode {
public:
    // Records the troubleshooting hints about this router's routes and the
    // network's serial lines (a failed ping runs it).
    void lookForProblems();
    static constexpr int MAX_HOP_COUNT = 15;
    static constexpr int DEFAULT_CDP_TIMER = 60;
    static constexpr int DEFAULT_CDP_HOLDTIME = 180;

    using OspfStubMap = Config::OspfStubMap;
    using RoutingTable = Config::RoutingTable;
    using InterfaceMap = IPRoute::InterfaceMap;

    ~Router() override;

    // ---- device contract ----
    using AbstractNode::notifyNetworkChanged;
    // Rebuilds the port's connected routes and refreshes OSPF, IS-IS and EIGRP.
    void notifyNetworkChanged(NodeInterface* port) override;
    // Moves only that sub-interface's connected route: a port may hold
    // thousands of sub-interfaces, whose routes a sibling's change leaves alone.
    void notifyNetworkChanged(NodeInterface* port, SubInterface* sub) override;
    Node* telnet(const Address& destination) override;
    using AbstractNode::telnet;
    bool ping(const Address& destination) override;
    QString getPingSuccessOutput(const QString& address, qint64 count) override;
    QString getPingFailedOutput(const QString& address, qint64 count) override;
    std::optional<PingText> getPingText(const QString& address, bool success, qint64 count) const override;
    QString getPingBadAddrOutput(const QString& address) override;
    bool isBroadcastable() const override { return true; }
    // Routes, delivers or hands over one packet; true when it went on.
    bool broadcastPacket(Packet& packet, const QList<NodeInterface*>& ports) override;
    const AccessListCheck* getAccessList(const QString& id) const override;
    // The vty check of a telnet request to this router: true lets it through.
    bool checkAccessList(const Packet& packet) const override;
    bool hasOspfArea(qint64 area) const override;
    // Hands a hello to the first process with an area-0 statement.
    void receiveOspfHello(Packet& packet) override;
    void startOspfElectionProcess() override;
    void clearErrors() override;
    void requestProtocolUpdate(int protocol) override;
    // The two halves of a network-wide refresh: forget the protocol's routes, then advertise.
    void removeProtocolRoutes(RoutingProtocol protocol) override;
    void broadcastProtocolNetworks(RoutingProtocol protocol) override;
    // The network-wide BGP request: every neighbour not up retries.
    void restartBgpSessions() override;
    // Listeners hear the change first; then the running IS-IS process reacts to it.
    using AbstractNode::firePropertyChange;
    void firePropertyChange(const void* source, const QString& name, const ConfigValue& oldValue,
                            const ConfigValue& newValue) override;

    // ---- ping, traceroute, telnet, TCP ----
    virtual QString traceRoute(const Address& destination, const QString& hostName = QString());
    virtual Node* tcp(const Address& destination);

    // ---- startup state ----
    virtual void copyRunStart();
    // Replaces the running pair with the saved one (a reload runs only what was saved).
    virtual void copyStartRun();
    // Applies the saved configuration on top of the running one: what the saved
    // one names is set, the rest of what runs stays (the copy command).
    void mergeStartRun();
    Config* getStartupConfig() const { return startupConfigs_.get(); }
    QStringList heldSecrets() const override;
    NodePorts* getStartupPorts() const { return startupPorts_.get(); }
    // Runs `work` with the startup pair standing in for the running one, so
    // that what writes running settings writes the saved ones; false, and
    // nothing run, without a startup pair.
    bool withStartupAsRunning(const std::function<void()>& work) { return runOn(startupConfigs_, startupPorts_, work); }
    QStringList& getErrors();
    // The list holds each text once.
    void addError(const QString& text);
    // Replaces the list by the texts (each once): the reasons of the last failed send.
    void setErrors(const QStringList& texts);
    void addChapUser(const QString& user, const QString& password);
    bool authenticateChapUser(const QString& user, const std::optional<QString>& password) const;
    // The CHAP users, the host name or a port's CHAP switch changed: each PPP
    // link of the router looks again at whether its two ends authenticate.
    void chapSettingsChanged();

    // ---- routing table ----
    RoutingTable& getRoutingTable() { return getRunningConfig()->getRoutingTable(); }
    RoutingTable& getInactiveRoutesTable() { return getRunningConfig()->getInactiveRoutesTable(); }
    // Static route; false when the next hop is one of the router's own addresses.
    bool addRoute(const Address& destination, const Address& mask, const Address& nextHop);
    // Route through the given ports (connected and loopback routes); always true.
    bool addRoute(const Address& destination, const Address& mask, const InterfaceMap& interfaces);
    bool removeRoute(const Address& destination, const Address& mask, const Address& nextHop);
    // Whether a port's subnet holds the next hop and the cable's far port is not shut down.
    bool isNextHopReachable(const Address& nextHop) const;
    // Typed static routes follow their next hops: into the routing table when
    // reachable, out of it (waiting as inactive) when not.
    void refreshStaticRoutes();
    bool removeRoute(const Address& destination, const Address& mask, const LoopbackInterface* loopback);
    void removeRIPRoutes();
    void removeOspfRoutes();
    void removeIsisRoutes();
    void removeIGRPRoutes();
    void removeEIGRPRoutes();
    bool isStaticRunning();
    bool isDefaultRunning();
    void addDefaultNetwork(const Address& network);
    void removeDefaultNetwork(const Address& network);
    bool hasDefaultNetwork(const Address& network) const;

    // ---- route lookup ----
    using AbstractNode::getInterface;
    // The exit port for the packet; `from` is the arrival port or none.
    NodeInterface* getInterface(Packet& packet, NodeInterface* from);
    bool exitIsActive(NodeInterface* port);

    // ---- access lists ----
    std::vector<std::unique_ptr<AccessList>>& getAccessLists() { return getRunningConfig()->getAccessLists(); }
    AccessList* getAccessListById(const QString& id) const;
    AccessList* getAccessList(int number) const { return getAccessListById(QString::number(number)); }
    AccessList* createAccessList(int number);
    AccessList* createAccessList(const QString& name, int type);
    void removeAccessList(const QString& id);
    void removeAccessList(int number) { removeAccessList(QString::number(number)); }

    // ---- protocol switches ----
    bool isRIPRunning() const { return flag(Node::IS_RIP_RUNNING); }
    bool isRIP2Running() const { return flag(Node::IS_RIP2_RUNNING); }
    bool isOspfRunning() const { return flag(Node::IS_OSPF_RUNNING); }
    bool isIsisRunning() const { return flag(Node::IS_ISIS_RUNNING); }
    bool isIgrpRunning() const { return flag(Node::IS_IGRP_RUNNING); }
    bool isEigrpRunning() const { return flag(Node::IS_EIGRP_RUNNING); }
    bool isAutoSummary() const { return flag(Node::IS_AUTO_SUMMARY); }
    bool isClassless() const { return flag(Node::IS_CLASSLESS); }
    bool isCdpRunning() const { return flag(Node::IS_CDP_RUNNING); }
    bool isDebugPppTasksRunning() const { return flag(Node::IS_DEBUG_PPP_TASKS_RUNNING); }
    bool isBgpRunning() const { return getBgpProtocol() != nullptr; }
    virtual void setRipRunning(bool on);
    virtual void setRip2Running(bool on);
    virtual void setOspfRunning(bool on);
    virtual void setIsisRunning(bool on);
    virtual void setIgrpRunning(bool on);
    virtual void setEigrpRunning(bool on);
    virtual void setBgpRunning(bool on);
    // No routing protocol but `protocol` runs on the router.
    bool runsNothingBut(RoutingProtocol protocol) const;
    void setClassless(bool on) { getRunningConfig()->putBoolean(Node::IS_CLASSLESS, on); }
    void setDebugPppTasksRunning(bool on) { getRunningConfig()->putBoolean(Node::IS_DEBUG_PPP_TASKS_RUNNING, on); }
    void setCdpTimer(int seconds) { getRunningConfig()->putInt(Node::CDP_TIMER, seconds); }
    void setCdpHoldtime(int seconds) { getRunningConfig()->putInt(Node::CDP_HOLDTIME, seconds); }
    void setCdpRunning(bool on);
    void setAutoSummary(bool on);
    int getCdpTimer() const { return getRunningConfig()->getInt(Node::CDP_TIMER); }
    int getCdpHoldtime() const { return getRunningConfig()->getInt(Node::CDP_HOLDTIME); }
    std::optional<QString> getOspfState() const { return getRunningConfig()->getString(QStringLiteral("OSPF_STATE")); }
    void setOspfState(const std::optional<QString>& state);

    // ---- process registry ----
    IPProtocol* getRipProtocol() const { return getRunningConfig()->getRipProtocol(); }
    // Made for this router on first request.
    IPProtocol* getIsisProtocol() const;
    IPProtocol* getBgpProtocol() const { return getRunningConfig()->getBgpProtocol(); }
    Config::ProtocolMap& getOspfProtocols() { return getRunningConfig()->getOspfProtocols(); }
    Config::ProtocolMap& getIgrpProtocols() { return getRunningConfig()->getIgrpProtocols(); }
    Config::ProtocolMap& getEigrpProtocols() { return getRunningConfig()->getEigrpProtocols(); }
    LsaDatabase* getOspfLsaDb() { return getRunningConfig()->getOspfLsaDatabase(); }
    void createBgpProtocol(int as);
    // Stops and drops the BGP process; its routes leave the routing table with it.
    void removeBgpProtocol();
    void addOspfProtocol(std::unique_ptr<IPProtocol> process);
    void addIgrpProtocol(std::unique_ptr<IPProtocol> process);
    void addEigrpProtocol(std::unique_ptr<IPProtocol> process);
    bool hasOspfProtocol(int id) const;
    bool igrpASExists(int as) const;
    bool eigrpASExists(int as) const;
    // The registered process, or a new one for this router that is not registered.
    std::unique_ptr<IPProtocol> newProcess(RoutingProtocol kind, int number);
    IPProtocol* findOspfProtocol(int id) const;
    IPProtocol* findIgrpProtocol(int as) const;
    IPProtocol* findEigrpProtocol(int as) const;
    // Starts the timers of the protocols that run (a configuration copied in runs none).
    void restartProtocolTimers();
    // Stops every routing process's timers (the network is closing).
    void stopProtocolTimers();
    // The first process with a network statement in the area, or none.
    IPProtocol* getOspfProtocolForArea(qint64 area) const;
    // Distinct areas, ascending; none without any statement.
    std::optional<QList<qint64>> getOspfAreas() const override;
    // The same areas gathered in place, for the OSPF update path that asks per packet.
    using OspfAreaList = QVarLengthArray<qint64, 8>;
    OspfAreaList ospfAreaList() const;
    bool isOspfBorderRouter() const;
    // Whether the OSPF statements name more than one area (getOspfAreas has more than one), without building the list.
    bool isInSeveralOspfAreas() const;
    OspfStubMap& getOspfStubs() { return getRunningConfig()->getOspfStubs(); }
    std::optional<std::optional<bool>> getOspfStubArea(qint64 area) const;
    void addOspfStubArea(qint64 area, const std::optional<bool>& totallyStubby);
    void removeOspfStubArea(qint64 area);
    // Whether both routers take the area alike: neither names it stub or NSSA,
    // both name it stub (with or without summaries, which only the border
    // router's side decides) or both NSSA. Routers that differ here are no
    // neighbours in the area and exchange nothing in it.
    bool agreesOnOspfStubArea(const Router& peer, qint64 area) const;
    std::optional<Address> getRouterId() const;

    // ---- debug output ----
    virtual void turnDebuggingOff(DebugListener* listener);
    // Through the device contract (leaving an EXEC session): every debug output
    // off, detaching no console.
    void turnDebuggingOff() override { turnDebuggingOff(nullptr); }
    // Forgets a listener that goes away (a closed console) without stopping debug output.
    void detachDebugListener(DebugListener* listener);
    CdpPacketDebugger& getCdpPacketDebugger();
    PppNegotiationDebugger& getPppNegotiationDebugger();

    // The show-protocols text of the model.
    virtual QString getShowProtocolOutput() const = 0;

    // ---- line protocol messages ----
    // The router's consoles, told of each change of a port's line protocol a
    // second after it happens, at whichever end it was caused.
    void addConsoleListener(DebugListener* listener);
    void removeConsoleListener(DebugListener* listener) { consoleListeners_.removeAll(listener); }
    // While alive, a change of the port's line protocol is printed by the
    // command that makes it (shutdown), not told again.
    class OwnLineProtocolMessage {
    public:
        OwnLineProtocolMessage(Router& router, NodeInterface& port) : router_(router)
        {
            router_.ownMessagePort_ = &port;
        }
        ~OwnLineProtocolMessage() { router_.ownMessagePort_ = nullptr; }
        OwnLineProtocolMessage(const OwnLineProtocolMessage&) = delete;
        OwnLineProtocolMessage& operator=(const OwnLineProtocolMessage&) = delete;

    private:
        Router& router_;
    };

protected:
    explicit Router(const QString& type);
    Router(const QString& type, QPoint point, QSize size);
    Router(const QString& id, const QString& type);

    // The slots and settings every router starts with.
    void buildRouter();
    // Empty routing tables and processes, as a new or erased store has them.
    void resetRoutingState(Config& store);
    // The protocol switches of a factory-new router, in one place for the
    // constructor and the model's defaults.
    static void putProtocolDefaults(Config& store);
    // The settings of a factory-new router of this model; a saved value equal to
    // one of these is a line the saved configuration does not hold.
    virtual void putFactorySettings(Config& store);
    // The model's CDP timer.
    virtual void cdpTimerStart() {}
    virtual void cdpTimerStop() {}
    void addInactiveRoute(const Address& destination, const Address& mask, const std::optional<Address>& nextHop,
                          const std::optional<InterfaceMap>& interfaces);
    void addRoute(const Address& destination, const Address& mask, const std::optional<Address>& nextHop,
                  const std::optional<InterfaceMap>& interfaces);
    // Replaces the startup pair (erase of the startup configuration).
    void setStartupConfig(std::unique_ptr<Config> config) { startupConfigs_ = std::move(config); }
    // The running store and ports become copies of the saved ones; the cables
    // stay on the ports of the same names. Starts no process.
    void replaceRunningWithSaved();
    // Copies the other router's startup pair into this one.
    void copyStartupFrom(const Router& source);
    // Route copies carry no ports: gives the routes of `target` the ports of `ports`
    // named as in the same routes of `source`.
    void rebindRoutes(Config& target, const Config& source, const NodePorts& ports) const;
    // The processes of a copied store belong to this router.
    void adoptProcesses(Config& store);

private:
    void switchRip(bool version2, bool on);
    // No OSPF process of the router holds a statement, and no other protocol runs.
    bool startsOspfIdle();
    // Whether starting EIGRP can change a table: another protocol runs, or
    // a statement covers a route of the table.
    bool eigrpStartChangesTables();
    template <typename F>
    void forEachDebugSource(F&& f);
    bool flag(const QString& key) const { return getRunningConfig()->getBoolean(key); }
    bool flag(QLatin1String key) const { return getRunningConfig()->getBoolean(key); }
    static QString routeKey(const Address& destination, const Address& mask);
    // addRoute() under `key`, routeKey(destination, mask) made by the caller already.
    void addRoute(const QString& key, const Address& destination, const Address& mask,
                  const std::optional<Address>& nextHop, const std::optional<InterfaceMap>& interfaces);
    void removeRoute(NodeInterface* port);
    void addConnectedRoute(const Address& network, const Address& mask, NodeInterface* port);
    // Takes the port out of the connected route of `network`, and the route out
    // when no port is left in it.
    void dropConnectedRoute(const Address& network, const Address& mask, NodeInterface* port);
    // The walks a port change makes after its connected routes are in place.
    void portRoutesChanged(NodeInterface* port);
    // `hop`: the address a traceroute probe names this router by, none for the router's own.
    bool routeIpPacket(Packet& packet, NodeInterface* exit, const QList<NodeInterface*>& ports,
                       const std::optional<Address>& hop);
    // The address of the port a packet came in on: its own, else that of the
    // sub-interface of the packet's VLAN, else its first sub-interface's.
    std::optional<Address> arrivalAddress(NodeInterface& arrival, const Packet& packet) const;
    // For a tagged packet offered back to its trunk: the address of the
    // sub-interface of its VLAN.
    std::optional<Address> taggedArrivalAddress(const Packet& packet, const QList<NodeInterface*>& ports) const;
    std::optional<Address> getSubIntIpAddress(NodeInterface* port) const;
    bool ipRoutingUpdate(Packet& packet, NodeInterface* from);
    // One exit port per prefix length, distance and metric that covers a destination.
    struct RouteCandidate {
        int prefix;
        int distance;
        int metric;
        NodeInterface* port;
    };
    using RouteCandidates = QVarLengthArray<RouteCandidate, 8>;
    NodeInterface* pickBestRoute(RouteCandidates& candidates, NodeInterface* from) const;
    NodeInterface* findNextHop(const Address& destination, const IPRoute& route);
    NodeInterface* findDynamicRoute(const Address& destination, const IPRoute& route);
    NodeInterface* findDirectConnect(const Address& destination, const std::optional<Address>& gateway,
                                     const IPRoute& route, Packet& packet);
    NodeInterface* findTarget(const QList<NodeInterface*>& ports, const Address& address) const;
    bool routerRunningIgrpAS(int as) const { return findIgrpProtocol(as) != nullptr; }
    bool routerRunningEigrpAS(int as) const { return findEigrpProtocol(as) != nullptr; }
    void recordList(const QStringList& texts);
    QString bundleText(const QString& key, const QString& argument = QString()) const;

    std::optional<QStringList> errors_;
    // The connected network each sub-interface (by name) put in the table.
    std::map<QString, std::pair<Address, Address>> subInterfaceRoutes_;
    std::unique_ptr<NodePorts> startupPorts_;
    std::unique_ptr<Config> startupConfigs_;
    std::unique_ptr<CdpPacketDebugger> cdpPacketDebugger_;
    std::unique_ptr<PppNegotiationDebugger> pppNegotiationDebugger_;
    // The line protocol last told of on each port (by name), and the ports
    // to look at again when the messages go out: a change undone within the
    // second (a configuration copied in) is no change.
    std::map<QString, bool> lineProtocolSeen_;
    std::set<QString> pendingLinePorts_;
    NodeInterface* ownMessagePort_ = nullptr;
    QList<DebugListener*> consoleListeners_;
    std::unique_ptr<Timer> lineMessageTimer_;
    void watchLineProtocol(NodeInterface* port);
    void flushLineMessages();
};

}  // namespace kv
