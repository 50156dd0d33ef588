#pragma once

#include "network/port/EthernetInterface.h"
#include "network/port/SerialInterface.h"

#include <memory>
#include <optional>

namespace kv {

class Confluo;

// What both port proxies of a connector device share: the far side's answers.
// A local device cabled to the connector is in effect cabled to the far port;
// the proxy calls that port directly when its network is open in this program,
// and asks the peer program otherwise. The far port's configuration is cached
// for CONFLUO_CACHE_TIME milliseconds.
class RemotePortLink {
public:
    RemotePortLink(Confluo* confluo, QString portName) : confluo_(confluo), portName_(std::move(portName)) {}

    // Throws RouteException when the far side does not take the packet.
    void receivePacket(Packet& packet);
    // Without a mask the far port's plain address test.
    bool hasAddress(const Address& address, const std::optional<Address>& mask = std::nullopt) const;
    // With `remote` false the connector; else the far device, which may be none
    // when the peer did not answer.
    Node* getNode(bool remote) const;
    // The far port's configuration; `none` is what the proxy hands out when the
    // peer gave none (it reads as a configuration without values).
    IPConfig& getIPConfig(IPConfig& none) const;
    // Whether the last peer question about the configuration got an answer.
    bool hasFetchedIPConfig() const { return tempIpc_.has_value(); }
    qint64 getIpcTimestamp() const { return ipcTs_; }

private:
    Confluo* confluo_;
    QString portName_;
    mutable qint64 ipcTs_ = -1;
    mutable std::optional<IPConfig> tempIpc_;
    mutable std::unique_ptr<Node> remoteNode_;
    mutable IPConfig unlinked_;
};

// The connector device's Fast Ethernet port "F0/0". It refuses the port
// operations that make no sense for a port whose far end is another network.
class FastEthernetInterfaceProxy : public FastEthernetInterface {
public:
    FastEthernetInterfaceProxy(const QString& name, QPoint point, int xOffset, Confluo* confluo);

    Confluo* getConfluo() const { return confluo_; }
    const RemotePortLink& link() const { return link_; }

    void receivePacket(Packet& packet) override;
    bool hasAddress(const Address& address) const override;
    bool hasAddress(const Address& address, const Address& mask) const override;
    QList<SubInterface*> getSubInterfaces() const override { return {}; }
    Node* getNode(bool remote) const override { return link_.getNode(remote); }
    IPConfig& getIPConfig() override { return link_.getIPConfig(none_); }
    const IPConfig& getIPConfig() const override { return link_.getIPConfig(none_); }

    std::unique_ptr<NodeInterface> clone() const override;
    void setDescription(const std::optional<QString>& description) override;
    void removeNetworkConnection() override;
    bool isRunning() const override;
    bool isPassive(IPProtocol* protocol) const override;
    bool isLineProtocolUp() const override;
    bool isIsisEnabled() const override;
    bool isIpEnabled() const override;
    bool isDirectConnect() const override;
    bool isConnectedToAddress(const Address& address, const std::optional<Address>& mask,
                              NodeInterface* origin) override;
    SubInterface* getSubInterface(const QString& name) const override;
    SubInterface* getSubInterface(int vlan) const override;
    const std::shared_ptr<NetworkConnection>& getNetConnection() const override;
    int getNameInteger() const override;
    void eraseConfig() override;
    std::shared_ptr<NetworkConnection> createNetworkConnection(Node* connector) override;
    SubInterface* addSubInterface(std::unique_ptr<SubInterface> subInterface) override;
    bool isValidDuplexMode(const PortDuplexMode& mode) const override;
    bool isInactiveTrunk() const override;
    bool isFullDuplex() const override;
    bool isDestInactiveTrunk() const override;
    bool isDestActiveTrunk() const override;
    bool isActiveTrunk() const override;
    QString getMacAddress() const override;
    QMap<QString, NodeInterface*> getLocallyConnectedArps() override;
    void addConnectedArps(QMap<QString, NodeInterface*>& map) override;
    void addArps(QMap<QString, NodeInterface*>& map) override;
    void includeVlan(int vlan) override;
    using FastEthernetInterface::getTrunkEncapsulation;
    std::optional<QString> getTrunkEncapsulation() const override;
    void excludeVlan(int vlan) override;
    bool canTransmitTrunk(const Packet& packet) override;

private:
    Confluo* confluo_;
    RemotePortLink link_;
    mutable IPConfig none_;
};

// The connector device's serial port "S0/0". Only IS-IS and the reachability
// walk are refused; every serial setting works as on any serial port.
class SerialInterfaceProxy : public SerialInterface {
public:
    SerialInterfaceProxy(const QString& name, QPoint point, int xOffset, Confluo* confluo);

    Confluo* getConfluo() const { return confluo_; }
    const RemotePortLink& link() const { return link_; }

    void receivePacket(Packet& packet) override;
    bool hasAddress(const Address& address) const override;
    bool hasAddress(const Address& address, const Address& mask) const override;
    // Never shows sub-interfaces; one added is not kept.
    QList<SubInterface*> getSubInterfaces() const override { return {}; }
    SubInterface* addSubInterface(std::unique_ptr<SubInterface> subInterface) override;
    Node* getNode(bool remote) const override { return link_.getNode(remote); }
    IPConfig& getIPConfig() override { return link_.getIPConfig(none_); }
    const IPConfig& getIPConfig() const override { return link_.getIPConfig(none_); }

    bool isIsisEnabled() const override;
    bool isConnectedToAddress(const Address& address, const std::optional<Address>& mask,
                              NodeInterface* origin) override;

private:
    Confluo* confluo_;
    RemotePortLink link_;
    mutable IPConfig none_;
    std::unique_ptr<SubInterface> discarded_;
};

}  // namespace kv
