#pragma once

#include "network/device/AbstractNode.h"

#include <QRect>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class EthernetInterface;
class Timer;

// What the wired and the wireless end station share: one Ethernet port
// "E0/0" holding the address, mask and gateway, a DHCP client with its
// 5000 ms search timer, and command-prompt style ping, trace and telnet.
// The two stay separate classes: the system tells them apart by model.
class EndHost : public AbstractNode {
public:
    static constexpr QLatin1String E00{"E0/0"};
    static constexpr int DHCP_SEARCH_PERIOD_MS = 5000;

    ~EndHost() override;

    void stopTimers() override { turnTimersOff(); }
    // The DHCP search pauses without forgetting that it runs.
    void pauseTimers() override;
    void resumeTimers() override;
    virtual void turnTimersOff();
    QString traceRoute(const Address& destination, const std::optional<QString>& name);
    void startDhcpSearchTimer();
    void setObtainIpAddressAuto(bool obtain);
    void setDhcpDomainName(const std::optional<QString>& name);
    void lookForDhcpServer(bool obtain) override;
    bool isObtainIpAddressAuto() const;
    bool isDhcpSearchRunning() const;
    virtual QRect getIPConfigArea() const = 0;
    NodeInterface* getE00Interface() const { return getInterface(QString(E00)); }
    std::optional<QString> getDhcpDomainName() const;

    QString toString() const override;
    Node* telnet(const Address& destination) override;
    bool ping(const Address& destination) override;
    QString getPingSuccessOutput(const QString& address, qint64 count) override;
    QString getPingFailedOutput(const QString& address, qint64 count) override;
    QString getPingBadAddrOutput(const QString& address) override;
    void echoReplyReceived(int ttl) override { replyTtl_ = ttl; }
    QRect getCloseButton() const override { return QRect(11, 38, 46, 20); }

protected:
    EndHost(const QString& type);
    EndHost(const QString& type, QPoint point, QSize size);

    // The reasons why the host may not send to the destination; empty when it may.
    QStringList configuredForComm(const Address& destination) const;
    // The wired host refuses a gateway outside its own subnet.
    virtual bool checksDefaultGateway() const = 0;

private:
    void buildHost();
    void handleRouteException(const Address& destination, const QStringList& reasons);
    void record(const QStringList& texts);
    IPConfig& ipConfig() const;

    std::unique_ptr<Timer> timer_;
    // The time to live the last ping's reply arrived with; none for a ping of
    // the host's own address, which never leaves it.
    std::optional<int> replyTtl_;
};

// The wired end station.
class Host : public EndHost {
public:
    static constexpr QLatin1String DISPLAY_NAME{"Host"};

    Host();
    Host(QPoint point, QSize size);

    NodeModel getModel() const override { return NodeModel::Host; }
    QRect getIPConfigArea() const override { return QRect(201, 38, 70, 20); }
    std::unique_ptr<Node> copy() const override;

protected:
    bool checksDefaultGateway() const override { return true; }
};

// The wireless end station: a host of its own kind, not a wired host.
class WirelessHost : public EndHost {
public:
    static constexpr QLatin1String DISPLAY_NAME{"Wireless Host"};

    WirelessHost();
    WirelessHost(QPoint point, QSize size);

    NodeModel getModel() const override { return NodeModel::WirelessHost; }
    QRect getIPConfigArea() const override { return QRect(201, 48, 70, 20); }
    std::unique_ptr<Node> copy() const override;

protected:
    bool checksDefaultGateway() const override { return false; }
};

}  // namespace kv
