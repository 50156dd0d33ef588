#pragma once

#include "network/addr/Address.h"
#include "network/addr/IPConfig.h"
#include "network/addr/MacAddress.h"
#include "network/port/SubInterface.h"

#include <QList>
#include <QMap>
#include <QVariant>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace kv {

class Confluo;
class Connection;
class IPProtocol;
enum class RoutingProtocol;
struct OspfNetwork;
class NetworkConnection;
class Node;
class NodePorts;
class Packet;

// The base of every port: identity, settings, sub-interfaces, the cable and
// the synchronous transmit and receive path. Owned by its device.
class NodeInterface {
public:
    static constexpr int DEFAULT_KEEPALIVE_INTERVAL = 10;
    static constexpr int NO_KEEPALIVE_INTERVAL = -1;
    static inline int DEFAULT_MAX_SECURE_ADDRESSES = 132;
    static constexpr int DEFAULT_OSPF_COST = 64;
    static constexpr int DEFAULT_OSPF_HELLO_INTERVAL = 10;
    static constexpr int DEFAULT_OSPF_DEAD_INTERVAL = 40;
    static constexpr int DEFAULT_OSPF_RETRANSMIT_INTERVAL = 5;
    static constexpr int DEFAULT_OSPF_TRANSMIT_DELAY = 1;
    static constexpr int NO_OSPF_AUTHENTICATION = 1;
    static constexpr int SIMPLE_OSPF_AUTHENTICATION = 2;
    static constexpr int MESSAGE_DIGEST_OSPF_AUTHENTICATION = 3;
    static constexpr QLatin1String ISIS_ENABLED{"NodeInterface.ISIS_ENABLED"};
    // The text of a blocking spanning-tree port; it has no bundle key.
    static constexpr QLatin1String STP_BLOCKING_TEXT{"An interface is in the Spanning Tree Protocol BLOCKING state."};

    NodeInterface(const QString& name, QPoint point, QSize dimension, int xOffset, Node* device);
    virtual ~NodeInterface();
    NodeInterface(const NodeInterface&) = delete;
    NodeInterface& operator=(const NodeInterface&) = delete;

    // A port of the same kind with the same settings (cloneCommonConfigs), no cable.
    virtual std::unique_ptr<NodeInterface> clone() const = 0;

    // Identity and picture.
    const QString& getName() const { return intName_; }
    // {name: this port}, the port map of a route through this port alone. Routes
    // hold copies of it, which share one map per port rather than one per route.
    const QMap<QString, NodeInterface*>& getRouteMap() const;
    const std::optional<QString>& getDescription() const { return description_; }
    virtual void setDescription(const std::optional<QString>& description);
    QPoint getPoint() const { return point_; }
    QSize getDimension() const { return dimension_; }
    int getPositionInNode() const { return interfaceXOffset_; }
    bool wasToggled(QPoint p) const { return QRect(point_, dimension_).contains(p); }
    Node* getNode() const { return thisNode_; }
    // Remote port proxies answer with the device across the remote link.
    virtual Node* getNode(bool) const { return thisNode_; }
    void setNode(Node* device) { thisNode_ = device; }
    // Number after the first "/" of the name; 0 without one.
    virtual int getNameInteger() const;

    // Addresses.
    // Remote port proxies answer with the far port's configuration.
    virtual IPConfig& getIPConfig() { return *ipConfig_; }
    virtual const IPConfig& getIPConfig() const { return *ipConfig_; }
    // Switch models share their management configuration with their ports.
    void setIPConfig(std::shared_ptr<IPConfig> config) { ipConfig_ = std::move(config); }
    IPConfig& getSecondaryIPConfig() { return *secondaryIPConfig_; }
    const IPConfig& getSecondaryIPConfig() const { return *secondaryIPConfig_; }
    virtual bool hasAddress(const Address& address) const;
    // Address and mask; a connector's port answers for the far port.
    virtual bool hasAddress(const Address& address, const Address& mask) const;
    virtual bool isIpEnabled() const;
    virtual bool isDirectConnect() const;

    // Sub-interfaces, in name order.
    virtual QList<SubInterface*> getSubInterfaces() const;
    bool hasSubInterfaces() const { return !subInterfaces_.empty(); }
    virtual SubInterface* getSubInterface(const QString& name) const;
    virtual SubInterface* getSubInterface(int vlan) const;
    // Keeps the first of two with one name; returns the held one.
    virtual SubInterface* addSubInterface(std::unique_ptr<SubInterface> subInterface);

    // State.
    virtual void setShutdown(bool shutdown);
    bool isShutDown() const { return shutdown_; }
    bool isCdpEnabled() const { return cdpEnabled_; }
    void setCdpEnabled(bool on) { cdpEnabled_ = on; }
    // Simulated time (ms) at which CDP was last turned off on the port, for the
    // neighbours' holdtime; none when unknown (never on since the port was made).
    std::optional<qint64> getCdpOffSince() const { return cdpOffSince_; }
    void setCdpOffSince(std::optional<qint64> ms) { cdpOffSince_ = ms; }
    int getKeepalive() const { return keepalive_; }
    void setKeepalive(int seconds) { keepalive_ = seconds; }
    int getSTPState() const { return stpState_; }
    void setSTPState(int state) { stpState_ = state; }
    virtual bool isSwitching() const;
    virtual bool isTrunk() const { return false; }
    virtual bool isLineProtocolUp() const { return true; }
    // The line protocol as every show prints it and its change messages tell:
    // down while the port or the far end is shut or no cable is in.
    virtual bool isLineProtocolShownUp() const;
    virtual bool isRunning() const;

    // OSPF and IS-IS port settings.
    const std::optional<int>& getOspfPriority() const { return ospfPriority_; }
    void setOspfPriority(const std::optional<int>& priority, bool notify = true);
    int getOspfHelloInterval() const { return ospfHelloInterval_; }
    void setOspfHelloInterval(int s) { ospfHelloInterval_ = s; }
    int getOspfDeadInterval() const { return ospfDeadInterval_; }
    void setOspfDeadInterval(int s) { ospfDeadInterval_ = s; }
    int getOspfRetransmitInterval() const { return ospfRetransmitInterval_; }
    void setOspfRetransmitInterval(int s) { ospfRetransmitInterval_ = s; }
    int getOspfTransmitDelay() const { return ospfTransmitDelay_; }
    void setOspfTransmitDelay(int s) { ospfTransmitDelay_ = s; }
    int getOspfCost() const { return ospfCost_; }
    void setOspfCost(int cost) { ospfCost_ = cost; }
    // Key id to [authentication type as decimal text, key]. Changed only through
    // the setters below, which tell the port list holding the port.
    const std::map<int, QStringList>& getOspfAuthenticationKeys() const { return ospfAuthenticationKeys_; }
    void setOspfAuthenticationKey(const QString& key, int type);
    void setOspfMD5Key(int id, int type, const QString& key);
    // An entry as a file stores it, unchecked.
    void setOspfAuthenticationEntry(int id, const QStringList& entry);
    void removeOspfAuthenticationKey(int id);
    std::optional<QStringList> getOspfMD5Key(int id) const;
    std::optional<QString> getOspfAuthenticationKey() const;
    int getOspfAuthentication() const;
    virtual bool isIsisEnabled() const { return isisEnabled_; }
    void setIsisEnabled(bool on, bool notify = true);
    int getIsisPriorityLevel1() const { return isisPriorityLevel1_; }
    int getIsisPriorityLevel2() const { return isisPriorityLevel2_; }
    void setIsisPriorityLevel1(int p, bool notify = true);
    void setIsisPriorityLevel2(int p, bool notify = true);

    // A passive routing process by its kind and number. The port keeps keys,
    // not the processes: removing a process, or copying the port into another
    // configuration, leaves nothing dangling, and a copy names the same process
    // of the configuration it lands in.
    using PassiveProcess = std::pair<RoutingProtocol, int>;
    void setPassive(IPProtocol* protocol, bool passive);
    virtual bool isPassive(IPProtocol* protocol) const;
    // A process that goes takes its passive-interface statements with it.
    void forgetPassive(RoutingProtocol kind, int number) { passiveProtocols_.erase({kind, number}); }
    const std::set<PassiveProcess>& getPassiveProtocols() const { return passiveProtocols_; }
    // Passive for one of the router's OSPF processes: the port sends no hellos
    // or updates and takes none in.
    bool isPassiveForOspf() const;
    // Whether OSPF forms an adjacency between this port and `peer`, the port at
    // the far end: neither passive, the same hello and dead intervals, and
    // authentication that fits both ways.
    bool formsOspfAdjacency(const NodeInterface& peer) const;
    // What this port's check refuses an OSPF update out of `sender` with, as
    // it would arrive now, leaving the table alone: the failure text, empty
    // where it takes the update; `authentication` set where the keys or the
    // area authentication failed (the receiver then drops the update's routes).
    QStringList ospfRefusalOf(const NodeInterface& sender, bool* authentication) const;

    // Address translation side: true inside, false outside, none untranslated.
    const std::optional<bool>& getNat() const { return natInside_; }
    void setNat(const std::optional<bool>& inside) { natInside_ = inside; }
    bool isNatInside() const { return natInside_.has_value() && *natInside_; }
    bool isNatOutside() const { return natInside_.has_value() && !*natInside_; }
    // Whether the address is one of the device's own, as a packet it answers itself.
    bool iAmDestination(const std::optional<Address>& address) const;
    const std::optional<QString>& getIpInAccessList() const { return ipInAccessList_; }
    void setIpInAccessList(const std::optional<QString>& name) { ipInAccessList_ = name; }
    const std::optional<QString>& getIpOutAccessList() const { return ipOutAccessList_; }
    void setIpOutAccessList(const std::optional<QString>& name) { ipOutAccessList_ = name; }
    bool isFastSwitching() const { return fastSwitching_; }
    void setFastSwitching(bool on) { fastSwitching_ = on; }
    bool isFlowFastSwitching() const { return flowFastSwitching_; }
    void setFlowFastSwitching(bool on) { flowFastSwitching_ = on; }
    bool isSameInterfaceFastSwitching() const { return sameInterfaceFastSwitching_; }
    void setSameInterfaceFastSwitching(bool on) { sameInterfaceFastSwitching_ = on; }

    // Port security.
    bool isSecurityEnabled() const { return securityEnabled_; }
    void setSecurityEnabled(bool on);
    bool isSecurityMacAddrSticky() const { return macAddressSticky_; }
    void setSecurityMacAddrSticky(bool on);
    int getMaximumSecureAddresses() const { return maxSecureAddresses_; }
    void setMaximumSecureAddresses(int max) { maxSecureAddresses_ = max; }
    int getSecurityViolations() const { return securityViolationCounter_; }
    void setSecurityViolations(int count) { securityViolationCounter_ = count; }
    std::set<QString>& getSecureMACAddresses() { return secureMACAddresses_; }
    void addSecureMACAddress(const MacAddress& mac);
    void removeSecureMACAddress(const MacAddress& mac) { secureMACAddresses_.erase(mac.toString()); }

    std::set<Address>& getIpHelperAddresses() { return ipHelperAddresses_; }
    void addIpHelperAddress(const Address& a) { ipHelperAddresses_.insert(a); }
    void removeIpHelperAddress(const Address& a) { ipHelperAddresses_.erase(a); }
    QHash<QString, int>& getFrameRelayMap() { return frameRelayMap_; }
    void addFrameRelayMapEntry(const Address& a, int dlci) { frameRelayMap_.insert(a.toString(), dlci); }
    void removeFrameRelayMapEntry(const Address& a) { frameRelayMap_.remove(a.toString()); }
    std::map<int, std::set<QString>>& getEigrpSummaryAddresses() { return eigrpSummaryAddresses_; }
    // The set for that AS, or none.
    std::optional<std::set<QString>> getEigrpSummaryAddresses(int as) const;
    void addEigrpSummaryAddress(int as, const Address& address, const Address& mask);
    void removeEigrpSummaryAddress(int as, const Address& address, const Address& mask);

    // Cable and connector link. Both ends of a cable hold the same object.
    const std::shared_ptr<Connection>& getConnection() const { return connection_; }
    void setConnection(std::shared_ptr<Connection> cable);
    std::shared_ptr<Connection> createConnection(Node* device);
    // Forgets the cable (the far port keeps its reference; callers clear both ends).
    virtual void removeConnection();
    // The port's cable to another port was pulled and none plugged in since; a
    // port that never had one is not unplugged.
    bool isUnplugged() const { return unplugged_; }
    virtual const std::shared_ptr<NetworkConnection>& getNetConnection() const { return netConnection_; }
    void setNetworkConnection(std::shared_ptr<NetworkConnection> link);
    virtual std::shared_ptr<NetworkConnection> createNetworkConnection(Node* connector);
    virtual void removeNetworkConnection();
    // The far end of the cable as seen from this port's device, or none.
    NodeInterface* getOtherEnd() const;

    // Whether a port with exactly this address and mask is reachable over
    // cables without passing `origin`. Each port is visited once, so rings end.
    virtual bool isConnectedToAddress(const Address& address, const std::optional<Address>& mask,
                                      NodeInterface* origin);

    // Packet path. Both throw RouteException with the troubleshooting reasons.
    virtual void transmitPacket(Packet& packet);
    virtual void receivePacket(Packet& packet);
    void receiveCdpPacket();
    // transmitPacket for a sender that drops what cannot go out: a port without
    // a cable takes every step of a send and answers false instead of raising.
    // Failures further on still raise.
    bool offerPacket(Packet& packet);

    // Restores the settings that erasing a configuration resets.
    virtual void eraseConfig();
    // Announces a change of this port to its device and network.
    virtual void notifyNetworkChanged();
    // Announces a change of one of this port's sub-interfaces.
    void notifySubInterfaceChanged(SubInterface* sub);

protected:
    // The base send; false with the reasons where transmitPacket raises them.
    bool send(Packet& packet, QStringList& failures);
    virtual void setContext();
    virtual void processReceivedPacket(Packet& packet, QStringList& reasons);
    virtual QStringList getDestinationErrors() const;
    // Passive-interface filtering of a router port's routing updates: may
    // shorten the update's route table or replace the update.
    virtual void checkPassive(Packet& packet, int direction);
    virtual void receiveVtpUpdate(Packet& packet);
    virtual void receiveVtpRequest(Packet& packet);
    void cloneCommonConfigs(NodeInterface& target) const;

    static constexpr int TRANSMIT_MODE = 1;
    static constexpr int RECEIVE_MODE = 2;

    // Text of the network bundle, formatted with the arguments.
    static QString text(const QString& key, const QVariantList& arguments = {});
    bool hasAddressOrSwitching() const;
    void checkAccessList(QStringList& reasons, const Packet& packet, bool inbound) const;
    void addTroubleshooting(const QStringList& texts) const;

    NodeInterface* thisInterface_ = nullptr;
    NodeInterface* destinationInterface_ = nullptr;

private:
    void replaceConnection(std::shared_ptr<Connection> cable);
    bool connectedTo(const Address& address, const std::optional<Address>& mask, NodeInterface* origin,
                     std::set<const NodeInterface*>& visited);
    void processEchoRequest(Packet& request, int dlci, QStringList& reasons);
    void processTelnetRequest(Packet& request);
    void processTcpRequest(Packet& request);
    void recordPassiveEvent(const QString& key) const;
    void requestUpdatesFor(IPProtocol* protocol);
    void checkForDuplicateAddresses(const Packet& packet, QStringList& reasons) const;
    void filterPassiveOspf(const QList<OspfNetwork>& networks, Packet& packet, const QString& key) const;
    void filterPassiveIgrp(const QList<int>& numbers, Packet& packet, const QString& key) const;
    // Attaches this port's OSPF keys and the router's area authentications.
    QStringList checkOspfTransmit(Packet& packet) const;
    // The authentication or interval failure, when the update or hello does
    // not fit this port.
    QStringList checkOspfReceive(const Packet& packet) const;
    // checkOspfReceive without the routes an authentication failure drops.
    QStringList ospfRefusal(const Packet& packet, bool* authentication) const;
    // Whether the packet's sender keeps other hello or dead intervals.
    bool ospfIntervalsDiffer(const Packet& packet) const;
    // The key pairs, then the simple password, that an OSPF packet carries.
    QList<QStringList> ospfAuthList() const;
    // Whether received keys fail this port's own.
    bool ospfKeysMismatch(const QList<QStringList>* received) const;
    void ospfKeysChanged();
    friend class NodePorts;

    QString intName_;
    mutable QMap<QString, NodeInterface*> routeMap_;
    std::optional<QString> description_;
    QPoint point_;
    QSize dimension_;
    int interfaceXOffset_;
    Node* thisNode_;
    NodePorts* holder_ = nullptr;  // the port list that owns this port, told of its keys
    std::shared_ptr<Connection> connection_;
    bool unplugged_ = false;
    std::shared_ptr<NetworkConnection> netConnection_;
    std::shared_ptr<IPConfig> ipConfig_;
    std::shared_ptr<IPConfig> secondaryIPConfig_;
    std::map<QString, std::unique_ptr<SubInterface>> subInterfaces_;
    bool shutdown_ = false;
    bool cdpEnabled_ = true;
    std::optional<qint64> cdpOffSince_;
    int keepalive_ = DEFAULT_KEEPALIVE_INTERVAL;
    int stpState_ = 1;
    std::optional<int> ospfPriority_;
    int ospfHelloInterval_ = DEFAULT_OSPF_HELLO_INTERVAL;
    int ospfDeadInterval_ = DEFAULT_OSPF_DEAD_INTERVAL;
    int ospfRetransmitInterval_ = DEFAULT_OSPF_RETRANSMIT_INTERVAL;
    int ospfTransmitDelay_ = DEFAULT_OSPF_TRANSMIT_DELAY;
    int ospfCost_ = DEFAULT_OSPF_COST;
    std::map<int, QStringList> ospfAuthenticationKeys_;
    bool isisEnabled_ = false;
    int isisPriorityLevel1_ = 64;
    int isisPriorityLevel2_ = 64;
    std::set<PassiveProcess> passiveProtocols_;
    std::optional<bool> natInside_;
    std::optional<QString> ipInAccessList_;
    std::optional<QString> ipOutAccessList_;
    bool fastSwitching_ = true;
    bool flowFastSwitching_ = false;
    bool sameInterfaceFastSwitching_ = true;
    bool securityEnabled_ = false;
    int maxSecureAddresses_ = DEFAULT_MAX_SECURE_ADDRESSES;
    int securityViolationCounter_ = 0;
    bool macAddressSticky_ = false;
    std::set<QString> secureMACAddresses_;
    std::set<Address> ipHelperAddresses_;
    QHash<QString, int> frameRelayMap_;
    std::map<int, std::set<QString>> eigrpSummaryAddresses_;
};

}  // namespace kv
