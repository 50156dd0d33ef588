#pragma once

#include "network/device/AbstractNode.h"

#include <QList>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

namespace kv {

class Confluo;
class FastEthernetInterfaceProxy;
class PeerLink;
class SerialInterfaceProxy;

// Follows the link status of a connector device.
class ConfluoStatusListener {
public:
    virtual ~ConfluoStatusListener() = default;
    // `command`: "CONNECTED TO USER", "CONNECTING TO USER", "DISCONNECT" or "CONNECTED TO NETWORK".
    virtual void statusChanged(Confluo& source, int id, const QString& command) = 0;
};

// The connector device: links this network to another open network, in this
// program (to that network's connector) or in another user's program (through
// the peer link). Its ports "S0/0" and "F0/0" are remote port proxies.
class Confluo : public AbstractNode {
public:
    static constexpr QLatin1String displayName{"Confluo"};
    static constexpr QLatin1String F00{"F0/0"};
    static constexpr QLatin1String S00{"S0/0"};
    static constexpr QRect CLOSE_BUTTON{11, 38, 46, 20};
    static constexpr QRect CONFIGURE_BUTTON{234, 38, 63, 14};
    static constexpr int CONNECTED_TO_USER = 1;
    static constexpr int INITIATE_CONNECT_TO_USER = 2;
    static constexpr int DISCONNECTED = 3;
    static constexpr int CONNECTED_TO_NETWORK = 4;
    static constexpr QLatin1String DEFAULT_CONN_STATUS{"Not linked to any network"};

    Confluo();
    ~Confluo() override;

    NodeModel getModel() const override { return NodeModel::Confluo; }
    QString toString() const override;

    // The local link: the connector of the linked network in this program.
    virtual void setRemoteConfluo(Confluo* other);
    // Ends a link within this program on both sides, without routing requests:
    // the two connectors forget each other, the far connector's ports drop the
    // link they share with this one, and both networks forget the kept ends
    // (`Network::getThisEnd`, `getOtherEnd`) that are ports of either connector.
    // Only the far connector's listeners hear of it (DISCONNECT). Returns the far connector's network, or none without such a link. The
    // destructor runs it, so no other network is left pointing at a connector
    // that is gone.
    Network* dropLocalLink();
    virtual Confluo* getRemoteConfluo() const { return otherConfluo_; }
    // The remote link: the peer's account and network name; setters announce nothing.
    virtual void setCurrentRemoteUser(const std::optional<QString>& user) { currentRemoteUser_ = user; }
    virtual const std::optional<QString>& getCurrentRemoteUser() const { return currentRemoteUser_; }
    virtual void setCurrentRemoteNetwork(const std::optional<QString>& name) { currentRemoteNetwork_ = name; }
    virtual const std::optional<QString>& getCurrentRemoteNetwork() const { return currentRemoteNetwork_; }

    virtual bool isConnected() const;
    // The one cabled port; none when no port or both have a cable.
    virtual NodeInterface* getConnectedPort() const;
    // For a local link, the far network's port that the linked connector is cabled to.
    virtual NodeInterface* getLocal() const;
    // Created on first use, bound to the program's messaging session.
    virtual PeerLink& getFacade();
    // Lets a caller (the peer link of a test, say) bind the connector to a facade.
    void setFacade(std::shared_ptr<PeerLink> facade) { facade_ = std::move(facade); }
    virtual SerialInterfaceProxy* getSerialPort() const;
    virtual FastEthernetInterfaceProxy* getEthernetPort() const;

    const std::optional<QString>& getConnectionStatus() const { return connectionStatus_; }
    // Codes 1 to 4 set the status text and tell the listeners; others are ignored.
    virtual void connectionStatusUpdate(int code);
    // Trimmed, cut before the first "@".
    virtual QString getUserDisplayName(const QString& account) const;
    virtual void addActionListener(ConfluoStatusListener* listener);
    virtual void removeActionListener(ConfluoStatusListener* listener);
    virtual void createListeners();
    virtual QRect getConfigureButton() const { return CONFIGURE_BUTTON; }
    QRect getCloseButton() const override { return CLOSE_BUTTON; }

    // The connector has no IP stack: these are refused.
    Node* telnet(const Address& address) override;
    bool ping(const Address& address) override;
    QString getPingSuccessOutput(const QString& destination, qint64 n) override;
    QString getPingFailedOutput(const QString& destination, qint64 n) override;
    QString getPingBadAddrOutput(const QString& destination) override;
    // Fails: the Fast Ethernet proxy cannot be copied.
    std::unique_ptr<Node> copy() const override;

protected:
    Confluo(QPoint point, QSize dimension);
    virtual void buildConfluo();

private:
    static QString getNetDisplayName(const QString& name);

    std::optional<QList<ConfluoStatusListener*>> listeners_;
    Confluo* otherConfluo_ = nullptr;
    std::shared_ptr<PeerLink> facade_;
    std::optional<QString> connectionStatus_;
    std::optional<QString> currentRemoteUser_;
    std::optional<QString> currentRemoteNetwork_;
};

}  // namespace kv
