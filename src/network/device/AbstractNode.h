#pragma once

#include "network/device/Config.h"
#include "network/device/Node.h"
#include "network/port/NodePorts.h"
#include "network/device/TelnetSession.h"

#include <QList>
#include <QPoint>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

namespace kv {

class IpPacketDebugger;
class NodeInterface;
class SubInterface;

// The base of every device: identity, canvas geometry, running ports and
// settings, telnet tables, listeners and change announcements. It owns its
// ports, its settings store and both telnet tables; network and listeners are
// referenced (listeners must unregister before they go away).
class AbstractNode : public Node {
public:
    ~AbstractNode() override;
    AbstractNode(const AbstractNode&) = delete;
    AbstractNode& operator=(const AbstractNode&) = delete;

    // Trimmed type; with an id, " " + id + "changed=" + flag.
    virtual QString toString() const;

    // Telnet.
    Node* telnet(const Address& address) override = 0;
    Node* telnet(const Address& address, const QString& hostName);
    void switchTelnetSession(int session);
    void exitTelnetSession();
    void disconnectTelnetSession(int session);
    void addTelnetListener(TelnetEventListener* listener);
    // With no listener: removes all and forgets every session and vty user.
    void removeTelnetListener(TelnetEventListener* listener);
    TelnetUsers& getTelnetUsers() { return *telnetUsers_; }
    TelnetSessions& getTelnetSessions() { return *telnetSessions_; }
    const TelnetSessions& getTelnetSessions() const { return *telnetSessions_; }
    int getTelnetSessionCount() const override;

    // Identity and geometry.
    QString getType() const override { return type_; }
    std::optional<QString> getId() const override { return id_; }
    // Tells the network it is in, which keeps an index of its devices' ids.
    void setId(const std::optional<QString>& id) override;
    QString getName() const override;
    // The name follows the type and id whatever is set here (as it always has).
    void setName(const QString& name)
    {
        name_ = name;
        nameValid_ = false;
    }
    Network* getNetwork() const override { return network_; }
    void setNetwork(Network* network) override { network_ = network; }
    const std::optional<QPoint>& getPoint() const { return point_; }
    void setPoint(const std::optional<QPoint>& point) { point_ = point; }
    const std::optional<QSize>& getDimension() const { return dimension_; }
    void setDimension(const std::optional<QSize>& size) { dimension_ = size; }
    std::optional<MacAddress> getMACAddress() const override { return macAddress_; }
    std::weak_ptr<void> getLifetimeToken() const override { return lifetime_; }
    // The generator of this device's IP packet debug output, made on first request.
    IpPacketDebugger& getIpPacketDebugger();
    // Packets reach the debugger only once someone asked for it.
    void debugIpPacket(const Packet& packet, NodeInterface& port, bool sending) override;
    void setMACAddress(const std::optional<MacAddress>& mac) { macAddress_ = mac; }
    bool hasChanged() const { return changed_; }
    void setChanged(bool changed) { changed_ = changed; }
    // Offsets of this device's cable ends in its view.
    virtual QPoint getConnectionDisplayOffsets() const { return QPoint(5, 29); }
    // Same trimmed type and the same present id.
    bool equals(const Node* other) const;

    // Ports and settings.
    Config* getRunningConfig() const override { return runningConfigs_.get(); }
    NodePorts* getRunningPorts() const override { return runningPorts_.get(); }
    QList<NodeInterface*> getInterfaces() const override { return runningPorts_->getList(); }
    NodeInterface* getInterface(const QString& name) const override { return runningPorts_->getInterface(name); }
    // The first port whose picture area holds the point.
    NodeInterface* getInterface(QPoint point) const;
    QList<NodeInterface*> getConnectedInterfaces() const override;
    // "F0/0.10": the parent port's sub-interface of that name, made when missing.
    // Throws std::invalid_argument without a "." or an existing parent port.
    SubInterface* getOrCreateSubInterface(const QString& name);
    bool isHttpServer() const { return runningConfigs_->getBoolean(Node::IS_HTTP_SERVER); }
    void setHttpServer(bool on) { runningConfigs_->putBoolean(Node::IS_HTTP_SERVER, on); }
    void encryptPasswords(bool on);
    // A router's translator (from its running store) rewrites the packet.
    void translateAddresses(NodeInterface& port, Packet& packet) override;
    virtual void eraseConfig(bool) {}

    // Host table (ip host).
    void addHost(const QString& name, const QList<Address>& addresses);
    void removeHost(const QString& name, const QList<Address>& addresses);
    // The entry, or none (then "noresolution" goes on the troubleshooting list).
    std::optional<QList<Address>> resolveHostName(const QString& name);

    // Troubleshooting and change announcements.
    void setErrorMsg(const QString& key) override;
    void setErrorMsg(const QString& key, const QString& argument);
    void notifyNetworkChanged() override;
    // Throws std::invalid_argument for a missing port.
    void notifyNetworkChanged(NodeInterface* port) override;
    void addPropertyChangeListener(PropertyChangeListener* listener) { propertyChangeListeners_.append(listener); }
    void removePropertyChangeListener(PropertyChangeListener* listener)
    {
        propertyChangeListeners_.removeOne(listener);
    }
    void firePropertyChange(const QString& name, const ConfigValue& oldValue, const ConfigValue& newValue) override;
    // Throws std::invalid_argument without a source.
    void firePropertyChange(const void* source, const QString& name, const ConfigValue& oldValue,
                            const ConfigValue& newValue) override;

    // The device contract of the models.
    bool ping(const Address& address) override = 0;
    QString getPingSuccessOutput(const QString& destination, qint64 n) override = 0;
    QString getPingFailedOutput(const QString& destination, qint64 n) override = 0;
    QString getPingBadAddrOutput(const QString& destination) override = 0;
    QRect getCloseButton() const override = 0;
    std::unique_ptr<Node> copy() const override = 0;

    // Simulated time (ms) at which CDP was last switched off on the device, for
    // its neighbours' holdtime; none when unknown.
    std::optional<qint64> getCdpOffSince() const { return cdpOffSince_; }
    void setCdpOffSince(std::optional<qint64> ms) { cdpOffSince_ = ms; }

protected:
    explicit AbstractNode(const QString& type);
    AbstractNode(const QString& type, const QString& id);
    AbstractNode(const QString& type, QPoint point, QSize size);

    void startTelnetSession(const Address& destination, const Address& source, Node* remote);
    void setRunningPorts(std::unique_ptr<NodePorts> ports);
    void setRunningConfigs(std::unique_ptr<Config> config);
    void setNodeInPorts(const QList<NodeInterface*>& ports);
    void setNodeInPorts() { setNodeInPorts(runningPorts_->getList()); }
    // Runs `work` with the given store and ports standing in for the running
    // ones (swapped in place: nothing is told, nothing rebound), and swaps them
    // back even when `work` throws. False, and nothing run, without both.
    bool runOn(std::unique_ptr<Config>& config, std::unique_ptr<NodePorts>& ports, const std::function<void()>& work);
    void notifyPropertyChangeListeners(const PropertyChangeEvent& event);
    // The mask under which a destination counts as reachable across the port's link.
    std::optional<Address> getDestinationSubnet(NodeInterface* port, const Address& destination,
                                                 const std::optional<Address>& mask) const;
    // Copies this device's ports and running store into a fresh device of the model.
    void copyInto(AbstractNode& target) const;

private:
    std::optional<QSize> dimension_;
    std::optional<qint64> cdpOffSince_;
    QList<TelnetEventListener*> telnetListeners_;
    QList<PropertyChangeListener*> propertyChangeListeners_;
    std::unique_ptr<NodePorts> runningPorts_;
    std::unique_ptr<Config> runningConfigs_;
    std::unique_ptr<TelnetSessions> telnetSessions_;
    std::unique_ptr<TelnetUsers> telnetUsers_;
    std::unique_ptr<IpPacketDebugger> ipPacketDebugger_;
    Network* network_ = nullptr;
    std::optional<QPoint> point_;
    std::optional<QString> id_;
    mutable QString name_;
    // Whether name_ holds the type and id: made again only after the id changed,
    // since every packet event names its device.
    mutable bool nameValid_ = false;
    QString type_;
    std::optional<MacAddress> macAddress_;
    bool changed_ = false;
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace kv
