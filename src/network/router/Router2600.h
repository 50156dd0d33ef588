#pragma once

#include "network/packet/Packet.h"
#include "network/router/Router.h"
#include "util/Scheduler.h"

#include <QRect>

#include <memory>
#include <optional>

namespace kv {

class DhcpPoolEntry;

// What the 2600 and 3200 models share: two Fast Ethernet and two serial ports,
// factory defaults and the CDP and reload timers.
class RouterModel : public Router {
public:
    static constexpr QLatin1String F00{"F0/0"};
    static constexpr QLatin1String F01{"F0/1"};
    static constexpr QLatin1String S00{"S0/0"};
    static constexpr QLatin1String S01{"S0/1"};
    static constexpr QLatin1String CON{"CON"};
    static constexpr QLatin1String AUX{"AUX"};
    static constexpr QLatin1String VTY{"VTY"};
    static constexpr QRect CLOSE_BUTTON{8, 47, 45, 20};

    ~RouterModel() override;

    NodeModel getModel() const override { return model_; }
    QString toString() const override;
    void eraseConfig(bool running) override;
    QRect getCloseButton() const override { return CLOSE_BUTTON; }
    QString getShowProtocolOutput() const override;
    void stopTimers() override;
    void pauseTimers() override;
    void resumeTimers() override;

    // Removes learned routes: all of them, or those of exactly that network and
    // mask. Connected and typed static routes stay.
    virtual void clearRoutingTable(const std::optional<Address>& network, const std::optional<Address>& mask);

    virtual void startReloadTimer(int minutes);
    virtual void stopReloadTimer();
    virtual bool isReloadScheduled() const { return reloadTimer_ && reloadTimer_->isRunning(); }
    Timer* getReloadTimer() const { return reloadTimer_.get(); }
    Timer* getCdpPacketTimer() const { return cdpPacketTimer_.get(); }

    int getCdpVer2OutputCntr() const;
    int getCdpVer2InputCntr() const override;
    void setCdpVer2OutputCntr(int count);
    void setCdpVer2InputCntr(int count) override;
    void clearCdpVer2OutputCntr() { setCdpVer2OutputCntr(0); }
    void clearCdpVer2InputCntr() { setCdpVer2InputCntr(0); }
    void cdpTimerStart() override;
    void cdpTimerStop() override;

    // DHCP server and relay for a "DHCP Discover" or "DHCP Release" that reached
    // `port`; the answer goes back in the same packet.
    void processDhcpRequest(Packet& packet, NodeInterface& port) override;

    // One CDP tick: every cabled CDP port advertises to its neighbour.
    void sendCdpUpdates();
    // The scheduled reload: startup configuration into service, once.
    void reload();

protected:
    void putFactorySettings(Config& store) override;
    RouterModel(NodeModel model, const QString& type);
    RouterModel(NodeModel model, const QString& type, QPoint point, QSize size);
    // Makes this router a deep copy of `source` (stores and ports).
    void copyFrom(const RouterModel& source);

private:
    void buildModel();
    void buildPorts(NodePorts& ports);
    void loadDefaultProperties(Config& store);
    void processDhcpDiscover(Packet& packet, NodeInterface& port);
    void processDhcpRelease(Packet& packet, NodeInterface& port);
    // Sends the request on towards the helper addresses.
    void relayDhcp(Packet& packet, NodeInterface& arrival);
    // The pool's next address that is neither excluded nor bound, nor the
    // pool's default router, nor held by a port of this router or of the
    // relaying one (`relayAddresses`); none when the pool has no such address.
    std::optional<Address> assignDhcpHostAddress(const Address& networkNumber, const Address& mask,
                                                 const DhcpPoolEntry& pool, const AddressSet& relayAddresses);
    // This router's port and sub-interface addresses that lie in the network.
    AddressSet ownAddressesIn(const Address& network, const Address& mask) const;
    // Whether the helper addresses of a relayed request name this router: its
    // router id or the address of any of its ports or sub-interfaces.
    bool isNamedBy(const AddressSet& helpers) const;

    NodeModel model_;
    std::unique_ptr<Timer> cdpPacketTimer_;
    std::unique_ptr<Timer> reloadTimer_;
};

// The router model users place on the canvas.
class Router2600 final : public RouterModel {
public:
    static constexpr QLatin1String displayName{"2600 Router"};

    Router2600() : RouterModel(NodeModel::Router2600, QString(displayName)) {}
    Router2600(QPoint point, QSize size) : RouterModel(NodeModel::Router2600, QString(displayName), point, size) {}
    std::unique_ptr<Node> copy() const override;

    // "FastEthernet0/0" for "F0/0" and so on; "Loopback" + number for loopbacks.
    static std::optional<QString> getInterfaceDisplayName(const QString& name);
};

// The same router under another type name; never offered on the palette.
class Router3200 final : public RouterModel {
public:
    static constexpr QLatin1String displayName{"3200 Router"};

    Router3200() : RouterModel(NodeModel::Router3200, QString(displayName)) {}
    Router3200(QPoint point, QSize size) : RouterModel(NodeModel::Router3200, QString(displayName), point, size) {}
    std::unique_ptr<Node> copy() const override;
};

}  // namespace kv
