#pragma once

#include "network/switch/Switch.h"

#include <QRect>

#include <memory>

namespace kv {

class Timer;

// The 2950 access switch: twelve Fast Ethernet ports, a startup store beside
// the running one, a CDP advertisement timer and telnet from the switch.
class Switch2950 : public Switch {
public:
    static constexpr QLatin1String DISPLAY_NAME{"2950 Switch"};
    static constexpr int CLOSE_X = 7, CLOSE_Y = 33, CLOSE_WIDTH = 46, CLOSE_HEIGHT = 20;

    Switch2950();
    Switch2950(QPoint point, QSize size);
    ~Switch2950() override;

    NodeModel getModel() const override { return NodeModel::Switch2950; }

    // CDP version-2 counters; never written reads as 0.
    void setCdpVer2OutputCntr(int n);
    void setCdpVer2InputCntr(int n) override;
    int getCdpVer2OutputCntr() const;
    int getCdpVer2InputCntr() const override;
    void clearCdpVer2OutputCntr() { setCdpVer2OutputCntr(0); }
    void clearCdpVer2InputCntr() { setCdpVer2InputCntr(0); }
    void cdpTimerStart();
    void cdpTimerStop();
    bool isCdpTimerRunning() const;
    // Spanning tree and the CDP timer.
    void turnTimersOff() override;
    void resumeTimers() override;
    int getCdpTimerPeriod() const;

    NodePorts* getStartupPorts() const { return startupPorts_.get(); }
    Config* getStartupConfig() const { return startupConfigs_.get(); }
    QStringList heldSecrets() const override;
    // As the router's: `work` sees the startup pair as the running one.
    bool withStartupAsRunning(const std::function<void()>& work) { return runOn(startupConfigs_, startupPorts_, work); }
    void copyStartRun();
    void copyRunStart();

    using AbstractNode::eraseConfig;
    void eraseConfig(bool running) override;
    Node* telnet(const Address& target) override;
    QRect getCloseButton() const override { return QRect(CLOSE_X, CLOSE_Y, CLOSE_WIDTH, CLOSE_HEIGHT); }
    std::unique_ptr<Node> copy() const override;

    // What the topology editor and the file readers do once the switch is in a
    // network: the spanning tree's records are built and its BPDUs start.
    void buildSpanningTree();

protected:
    // For the models built on this one: the caller builds the switch itself
    // (its own buildSwitch) and then calls createCdpTimer.
    struct Unbuilt {};
    Switch2950(const QString& type, Unbuilt);
    Switch2950(const QString& type, QPoint point, QSize size, Unbuilt);

    void buildSwitch() override;
    void createCdpTimer();
    static void loadDefaultProperties(Config& store);
    // Copies the stores and port sets of this switch into a freshly built one.
    void copyStateInto(Switch2950& target) const;
    void addPort(const QString& name, QPoint point, int xOffset);

private:
    void sendCdpUpdates();

    std::unique_ptr<Timer> cdpPacketTimer_;
    std::unique_ptr<NodePorts> startupPorts_;
    std::unique_ptr<Config> startupConfigs_;
};

// The 3550 multilayer switch: ten ports and, with IP routing on, routing
// between its VLAN interfaces before the ordinary forwarding.
class Switch3550 : public Switch2950 {
public:
    static constexpr QLatin1String DISPLAY_NAME{"3550 Switch"};

    Switch3550();
    Switch3550(QPoint point, QSize size);

    NodeModel getModel() const override { return NodeModel::Switch3550; }
    void setIpRouting(bool on);
    bool isIpRouting() const;

    QPoint getConnectionDisplayOffsets() const override { return QPoint(5, 36); }
    QRect getCloseButton() const override { return QRect(5, 33, 46, 20); }
    std::unique_ptr<Node> copy() const override;
    bool broadcastPacket(Packet& packet, const QList<NodeInterface*>& ports) override;
    using Switch::isConnectedToAddress;
    // Its own VLAN interface addresses count as reachable through it.
    bool isConnectedToAddress(const Address& address, const std::optional<Address>& mask, NodeInterface* from,
                              QMap<QString, Node*>* visited) override;

    // The VLAN interfaces that hold an address, in VLAN-list order; Vlan1's is
    // the management configuration.
    struct VlanInterface {
        int vlan;
        const IPConfig* config;
    };
    QList<VlanInterface> getVlanInterfaces() const;

protected:
    // For a model built on this one that builds itself (or nothing) after.
    explicit Switch3550(Unbuilt);

    void buildSwitch() override;

private:
    // The switch's answer to a packet for one of its VLAN interfaces, which
    // came in `vlan`.
    bool answer(const Packet& request, int vlan);
};

}  // namespace kv
