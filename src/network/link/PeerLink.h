#pragma once

#include "network/addr/Address.h"
#include "network/addr/IPConfig.h"

#include <QLatin1String>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

class Confluo;
class Network;
class Node;
class Packet;

// What the network model asks of the peer link of its connector devices: the
// requests sent to another user's program. The program side (the messaging
// session, the responder) lives in a higher layer and is installed at start-up
// through setFactory, as the scheduler is; until then every connector device
// gets a link that is never signed in.
//
// Every request that waits ends at the sharing bundle's time-out and then gives
// the empty result that each operation names; a silent peer is no error.
class PeerLink {
public:
    static constexpr QLatin1String REQUEST_CONNECTED_INTERFACE{"request:connected-interface"};
    static constexpr QLatin1String RESPONSE_CONNECTED_INTERFACE{"response:connected-interface"};
    static constexpr QLatin1String REQUEST_NETWORK_CONNECT{"request:network-connect"};
    static constexpr QLatin1String RESPONSE_NETWORK_CONNECT{"response:network-connect"};
    static constexpr QLatin1String REQUEST_NETWORK_DISCONNECT{"request:network-disconnect"};
    static constexpr QLatin1String RESPONSE_NETWORK_DISCONNECT{"response:network-disconnect"};
    static constexpr QLatin1String REQUEST_IP_CONFIG{"request:ip-config"};
    static constexpr QLatin1String RESPONSE_IP_CONFIG{"response:ip-config"};
    static constexpr QLatin1String REQUEST_IP_CONFIG_SWITCH{"request:ip-config-switch"};
    static constexpr QLatin1String RESPONSE_IP_CONFIG_SWITCH{"response:ip-config-switch"};
    static constexpr QLatin1String REQUEST_PACKET_RECEIVED{"request:packet-received"};
    static constexpr QLatin1String RESPONSE_PACKET_RECEIVED{"response:packet-received"};
    static constexpr QLatin1String REQUEST_NODE{"request:node"};
    static constexpr QLatin1String RESPONSE_NODE{"response:node"};
    static constexpr QLatin1String REQUEST_HAS_ADDRESS{"request:has-address"};
    static constexpr QLatin1String RESPONSE_HAS_ADDRESS{"response:has-address"};
    static constexpr QLatin1String REQUEST_CONNECTED_TO_ADDRESS{"request:connected-to-address"};
    static constexpr QLatin1String RESPONSE_CONNECTED_TO_ADDRESS{"response:connected-to-address"};
    static constexpr QLatin1String REQUEST_CONN_ROUTERS1{"request:conn-routers1"};
    static constexpr QLatin1String RESPONSE_CONN_ROUTERS1{"response:conn-routers1"};
    static constexpr QLatin1String REQUEST_CONN_ROUTERS2{"request:conn-routers2"};
    static constexpr QLatin1String RESPONSE_CONN_ROUTERS2{"response:conn-routers2"};
    static constexpr QLatin1String REQUEST_RIP_UPDATES{"request:rip-updates"};
    static constexpr QLatin1String REQUEST_ROUTER_UPDATES{"request:router-updates"};
    static constexpr QLatin1String REQUEST_IGRP_UPDATES{"request:igrp-updates"};
    static constexpr QLatin1String REQUEST_EIGRP_UPDATES{"request:eigrp-updates"};
    static constexpr QLatin1String REQUEST_OSPF_UPDATES{"request:ospf-updates"};
    static constexpr QLatin1String REQUEST_ISIS_UPDATES{"request:isis-updates"};
    static constexpr QLatin1String REQUEST_BGP_UPDATES{"request:bgp-updates"};

    using Factory = std::function<std::shared_ptr<PeerLink>()>;

    virtual ~PeerLink() = default;

    // The link a connector device without one of its own uses.
    static std::shared_ptr<PeerLink> makeProgramLink();
    // Installs the program's link maker; an empty one restores the silent link.
    static void setFactory(Factory factory);

    // Requests. `confluo` is the connector device whose link the request uses.

    // The reply's result ("OK"), "OK" at once for routing updates, none when the
    // connector is not linked, the far side failed to take it, or no reply came.
    // A traced packet gains the hops it passed on the far side.
    virtual std::optional<QString> receivedPacket(Confluo& confluo, Packet& packet, const QString& portName) = 0;
    // With a mask the far port must hold the address with that mask.
    virtual bool hasAddress(Confluo& confluo, const Address& address,
                            const std::optional<Address>& mask = std::nullopt) = 0;
    // Not linked: 0.0.0.0 / 0.0.0.0; none when no reply came.
    virtual std::optional<IPConfig> getIpConfig(Confluo& confluo, const QString& portName) = 0;
    virtual std::optional<IPConfig> getIpConfigSwitch(Confluo& confluo) = 0;
    // A new local object for the far device; none when no reply came.
    virtual std::unique_ptr<Node> getNode(Confluo& confluo) = 0;
    virtual bool connectedToAddress(Confluo& confluo, const IPConfig& addressAndMask, const QString& portName) = 0;
    // The routers that the far switch reaches from its port cabled to the far
    // connector: with kind 1 their port addresses, with kind 2 new local objects
    // for the router devices. None when the far switch found none, no reply came,
    // or the kind is neither.
    struct ConnectedRouters {
        QList<Address> addresses;
        std::vector<std::unique_ptr<Node>> devices;
    };
    virtual std::optional<ConnectedRouters> getConnectedRouters(Confluo& confluo, int kind) = 0;
    // One-way; "OK" once sent, none when not linked or not signed in.
    // Throws std::invalid_argument "Parameters cannot be null." without a name or connector.
    virtual std::optional<QString> requestIPUpdates(const QString& requestName, Confluo* confluo) = 0;
    // The far connector's cabled port ("CONNECTED" when linked already, none
    // without one) and "TRUE"/"FALSE" for the far serial side's clock; none when no reply came.
    virtual std::optional<std::pair<std::optional<QString>, QString>>
    getConnectedInterfaceName(const QString& remoteUser, const QString& localNetwork, const QString& localConfluo,
                              const QString& remoteNetwork, const QString& remoteConfluo) = 0;
    // Why the last connectToRemoteNetwork failed, as a text key of the UI
    // bundle, where more is known than that it failed; empty otherwise.
    virtual QString lastLinkRefusal() const { return QString(); }
    // True when the peer accepted the link; false when it refused, runs another
    // product or version, or did not answer.
    virtual bool connectToRemoteNetwork(Network& local, const QString& localConfluoId, const QString& remoteUser,
                                        const QString& remoteNetwork, const QString& remoteConfluoId) = 0;
    // Ends the link on both sides; true when the peer answered.
    virtual bool disconnectFromNetwork(Confluo& confluo) = 0;
};

}  // namespace kv
