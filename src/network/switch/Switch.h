#pragma once

#include "network/device/AbstractNode.h"
#include "network/port/NodeInterface.h"
#include "network/packet/Broadcastable.h"
#include "network/switch/SpanningTreeProtocol.h"
#include "network/switch/Vlan.h"
#include "network/switch/VlanDatabase.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Confluo;

class EthernetInterface;
class FastEthernetInterface;

// Where a switch model's port sits on its face plate; the models list theirs in tables.
struct SwitchPortSpec {
    const char* name;
    int x;
    int y;
    int offset;
};

// The base of every switch model: no routing table; every packet that enters
// a port is forwarded by broadcastPacket, VLAN and trunk aware, within the
// same call chain. It also runs VTP over its trunks and owns the spanning tree.
class Switch : public AbstractNode, public Broadcastable {
public:
    static constexpr int MAX_VLAN_HOPS = 16;
    static constexpr int MAX_VTP_HOPS = 16;

    ~Switch() override;

    bool isBroadcastable() const override { return true; }
    void stopTimers() override { turnTimersOff(); }
    void pauseTimers() override;
    void resumeTimers() override;
    void stopSpanningTree() override { getSpanningTreeProtocol().stopSendingPackets(); }
    virtual void turnTimersOff();

    // CDP settings of the running store.
    bool isCdpRunning() const override;
    void setCdpRunning(bool on) override;
    int getCdpTimer() const override;
    void setCdpTimer(int seconds) override;
    int getCdpHoldtime() const override;
    void setCdpHoldtime(int seconds) override;

    // The management configuration; a remote proxy answers for the far switch.
    virtual IPConfig& getIPConfig() const { return getRunningConfig()->getIPConfig(); }
    // Created with this switch on first request; lives as long as the switch.
    SpanningTreeProtocol& getSpanningTreeProtocol();

    // Port helpers.
    QList<NodeInterface*> getTrunks(const QList<NodeInterface*>& ports) const;
    QList<NodeInterface*> getNonTrunks(const QList<NodeInterface*>& ports) const;
    QList<NodeInterface*> getPortsForVlan(int vlan, const QList<NodeInterface*>& ports) const;
    // Whether this switch forwards frames of `vlan` at all: a VTP client
    // carries none of a VLAN it has not learned.
    bool isVlanActive(int vlan) const;
    void addConnectedArps(QMap<QString, NodeInterface*>& arps, NodeInterface* exclude) override;

    void processBDPUUpdate(Packet& bpdu, NodeInterface& port) override;
    bool broadcastPacket(Packet& packet, const QList<NodeInterface*>& ports) override;

    bool ping(const Address& destination) override;
    QString getPingSuccessOutput(const QString& address, qint64 count) override;
    QString getPingFailedOutput(const QString& address, qint64 count) override;
    std::optional<PingText> getPingText(const QString& address, bool success, qint64 count) const override;
    QString getPingBadAddrOutput(const QString& address) override;

    // Router walks; each ends on loops of links.
    virtual std::optional<QList<Address>> getConnectedRouters(NodeInterface* from);
    virtual std::optional<QList<Node*>> getConnectedRouters2(NodeInterface* from);
    int getNumberOfConnectedRouters(NodeInterface* from) override;
    // The walk goes on across a linked connector device into the far network,
    // once: `visited` also records the connectors it has crossed.
    virtual bool isConnectedToAddress(const Address& address, const std::optional<Address>& mask,
                                      NodeInterface* from, QMap<QString, Node*>* visited);
    // The key of a device in a walk's `visited` map: its name, qualified by its
    // network, since two linked networks may hold devices of the same name.
    static QString walkKey(const Node& device);
    // Records in `visited` that a walk has crossed the link of `connector`, so
    // that it does not cross back from either end.
    static void markLinkCrossed(Confluo& connector, QMap<QString, Node*>& visited);
    bool isConnectedToAddress(const Address& address, const std::optional<Address>& mask,
                              NodeInterface* from) override
    {
        return isConnectedToAddress(address, mask, from, nullptr);
    }

    // VTP.
    bool isVtpClient() const;
    bool isVtpServer() const { return !isVtpClient(); }
    void becomeVtpServer();
    void becomeVtpClient();
    void setVtpDomain(const std::optional<QString>& domain);
    void setVtpPassword(const std::optional<QString>& password);
    std::optional<QString> getVtpDomain() const;
    std::optional<QString> getVtpUpdater() const;
    int getVtpRevNumber() const;
    static void resetVtp(Config& store);
    void receiveVtpUpdateRequest(Packet& packet, const QList<NodeInterface*>& ports);
    void receiveVtpUpdate(Packet& packet, const QList<NodeInterface*>& ports);
    void receiveVtpUpdate(Packet& packet, NodeInterface& port) override;
    void receiveVtpUpdateRequest(Packet& packet, NodeInterface& port) override;
    void trunkSettingsChanged() override;
    Packet makeVtpUpdateRequestPacket() const;
    Packet makeVtpUpdatePacket() const;

    // VLAN list.
    QList<Vlan>& getVlans() const { return getRunningConfig()->getVlans(); }
    Vlan* getVlan(int id) const;
    void addVlan(int id, const std::optional<QString>& name);
    void removeVlan(int id);
    void applyVlans() { getVlanDatabase().applyVlans(); }
    VlanDatabase& getVlanDatabase();

protected:
    explicit Switch(const QString& type);
    Switch(const QString& type, QPoint point, QSize size);

    // The models call their own buildSwitch from their constructors; every
    // override calls this one first.
    virtual void buildSwitch();
    void requestVtpUpdate();
    void notifyOfVtpUpdate();
    void broadcastVtpPacket(Packet& packet, const QList<NodeInterface*>& ports);
    NodeInterface* portForAddress(const Address& address, NodeInterface* exclude) const;
    // Gives every port the store's management configuration, shared.
    void shareIPConfigWithPorts(const QList<NodeInterface*>& ports);
    static QString bundleText(const QString& key, const QVariantList& arguments = {});
    void addHint(const QString& key, const QVariantList& arguments = {});

private:
    void setVtpSetting(const QString& key, const std::optional<QString>& value);
    bool subnetOk(NodeInterface* port, const std::optional<Address>& destination);
    void addNoTrunkMessages(const QList<NodeInterface*>& ports);
    void collectRouters(NodeInterface* from, QList<Address>* addresses, QList<Node*>* devices);
    void addRouteErrors(const QStringList& errors);

    bool alreadyCalled_ = false;
    bool collectingArps_ = false;
    bool allreadyCalledCheck_ = false;
    Packet* currentPacket_ = nullptr;
    std::unique_ptr<VlanDatabase> vlanDatabase_;
    std::unique_ptr<SpanningTreeProtocol> spanningTree_;
    bool treePaused_ = false;  // the spanning tree sent packets when the switch was paused
};

}  // namespace kv
