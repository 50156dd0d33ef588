#pragma once

#include "network/port/NodeInterface.h"

#include <QMap>

#include <set>

namespace kv {

// The four duplex settings; only the shared values exist.
class PortDuplexMode {
public:
    static const PortDuplexMode& getAutoMode();
    static const PortDuplexMode& getFullMode();
    static const PortDuplexMode& getFullFlowMode();
    static const PortDuplexMode& getHalfMode();

    bool isHalf() const { return mode_ == 4; }
    bool isFullFlowControl() const { return mode_ == 3; }
    bool isFull() const { return mode_ == 2; }
    bool isAuto() const { return mode_ == 1; }
    int getType() const { return mode_; }
    // "auto", or the display text up to its first blank in lower case.
    QString getShortName() const;
    const QString& getName() const { return name_; }
    int compareTo(const PortDuplexMode& other) const { return mode_ - other.mode_; }
    friend bool operator==(const PortDuplexMode& a, const PortDuplexMode& b) { return a.mode_ == b.mode_; }

private:
    PortDuplexMode(int mode, QString name) : mode_(mode), name_(std::move(name)) {}
    int mode_;
    QString name_;
};

// A 10 Mb Ethernet port: duplex, access VLAN, ARP collection.
class EthernetInterface : public NodeInterface {
public:
    static constexpr QSize ETHERNET_AREA{30, 23};

    EthernetInterface(const QString& name, QPoint point, int xOffset, Node* device);
    // Takes the given configuration and becomes its owner.
    EthernetInterface(const QString& name, QPoint point, int xOffset, Node* device, std::shared_ptr<IPConfig> config);

    std::unique_ptr<NodeInterface> clone() const override;
    void receivePacket(Packet& packet) override;
    void eraseConfig() override;
    // Down while the far end of a direct link (no switch between) is shut.
    bool isLineProtocolUp() const override;
    QString toString() const;

    void setVlanId(int vlan) { vlanId_ = vlan; }
    int getVlanId() const { return vlanId_; }
    void setDuplexMode(const PortDuplexMode& mode) { duplexMode_ = &mode; }
    const PortDuplexMode& getDuplexMode() const { return *duplexMode_; }
    virtual bool isValidDuplexMode(const PortDuplexMode& mode) const { return mode.isHalf() || mode.isFull(); }
    virtual bool isFullDuplex() const { return false; }
    virtual bool isActiveTrunk() const { return false; }
    virtual bool isInactiveTrunk() const { return false; }
    virtual bool isDestActiveTrunk() const { return false; }
    virtual bool isDestInactiveTrunk() const { return false; }
    // A switch port's link carries tagged frames; otherwise the port is an
    // access port of its one VLAN.
    virtual bool isTrunkLink() const { return false; }
    // Whether frames of `vlan` pass this port: a trunk link's allowed VLANs, an
    // access port's own VLAN.
    bool carriesVlan(int vlan) const { return isTrunkLink() ? trunkAllows(vlan) : vlanId_ == vlan; }
    virtual bool trunkAllows(int) const { return true; }
    // The printed MAC address: a host's own; else "00b0." + three digits + last
    // name character + "." + four digits.
    virtual QString getMacAddress() const;
    virtual QMap<QString, NodeInterface*> getLocallyConnectedArps();
    virtual void addConnectedArps(QMap<QString, NodeInterface*>& map);
    virtual void addArps(QMap<QString, NodeInterface*>& map);

protected:
    void copyEthernetSettingsTo(EthernetInterface& target) const;

private:
    const PortDuplexMode* duplexMode_;
    int vlanId_ = 1;
    quint32 identity_;
};

// A Fast Ethernet port: speed, port-fast and trunking.
class FastEthernetInterface : public EthernetInterface {
public:
    static constexpr QLatin1String SPEED_AUTO{"auto"};
    static constexpr QLatin1String TRUNK_ON{"On"};
    static constexpr QLatin1String TRUNK_OFF{"Off"};
    static constexpr QLatin1String TRUNK_DESIRABLE{"Desirable"};
    static constexpr QLatin1String TRUNK_AUTO{"Auto"};
    static constexpr QLatin1String TRUNK_NONEGOTIATE{"Nonegotiate"};
    static constexpr QLatin1String TRUNK_ENCAP_ISL{"ISL"};
    static constexpr QLatin1String TRUNK_ENCAP_8021Q{"802.1q"};
    static constexpr QLatin1String TRUNK_ENCAP_DEFAULT{"DEFAULT"};

    FastEthernetInterface(const QString& name, QPoint point, int xOffset, Node* device);
    // Shares the given configuration (the switch's own) without taking it over.
    FastEthernetInterface(const QString& name, QPoint point, int xOffset, Node* device,
                          std::shared_ptr<IPConfig> config);

    std::unique_ptr<NodeInterface> clone() const override;
    void setShutdown(bool shutdown) override;
    bool isTrunk() const override;
    void eraseConfig() override;
    bool isValidDuplexMode(const PortDuplexMode& mode) const override;
    bool isActiveTrunk() const override;
    bool isInactiveTrunk() const override;
    bool isDestActiveTrunk() const override;
    bool isDestInactiveTrunk() const override;
    // Both ends trunk; but a router does not negotiate, so a switch port given
    // an access VLAN of its own and not forced to trunk stays an access port.
    bool isTrunkLink() const override;
    // Neither end's list excludes the VLAN.
    bool trunkAllows(int vlan) const override;
    QString toString() const;

    void setTrunkMode(const QString& mode);
    const QString& getTrunkMode() const { return trunkMode_; }
    void setTrunkEncapsulation(const std::optional<QString>& encapsulation, bool announce = true);
    // By device model: the stored value on a 3550, "802.1q" on a 2950, "ISL" on a 1900, else none.
    virtual std::optional<QString> getTrunkEncapsulation() const;
    std::optional<QString> getTrunkEncapsulation(const Packet& packet) const;
    void setSpeed(const QString& speed) { speed_ = speed; }
    const QString& getSpeed() const { return speed_; }
    void setPortFast(bool on) { portFast_ = on; }
    bool getPortFast() const { return portFast_; }
    std::set<int>& getExcludedVlans();
    bool excludesVlan(int vlan) const { return excludedVlans_ && excludedVlans_->count(vlan) > 0; }
    virtual void excludeVlan(int vlan) { getExcludedVlans().insert(vlan); }
    virtual void includeVlan(int vlan) { getExcludedVlans().erase(vlan); }
    virtual bool canTransmitTrunk(const Packet& packet);

private:
    QString speed_ = QString(SPEED_AUTO);
    QString trunkMode_ = QString(TRUNK_DESIRABLE);
    std::optional<QString> trunkEncapsulation_ = QString(TRUNK_ENCAP_DEFAULT);
    std::optional<std::set<int>> excludedVlans_;
    bool portFast_ = false;
};

}  // namespace kv
