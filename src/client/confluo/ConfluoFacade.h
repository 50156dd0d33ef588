#pragma once

#include "client/confluo/PeerMessage.h"
#include "network/Address.h"
#include "network/IPConfig.h"
#include "network/Node.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kv {

class Address;
class Confluo;
class Network;
class Node;
class Packet;
class PeerSession;

// The peer link of connector devices: the requests that the network, the port
// proxies and the link dialog send to another user's program, and the responder
// that answers that program's requests about the networks open here.
//
// Every request that waits ends at the sharing bundle's time-out
// (CONFLUO_MESSAGE_SHORT_TIMEOUT, _MED_LONG_TIMEOUT or _TIMEOUT) and then gives
// the empty result that each operation names; a silent peer is no error.
// Routing-update requests and routing-update packets are sent without waiting.
class ConfluoFacade {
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

    // Builds the local stand-in for the far device from the type the peer names
    // ("Host", "2600 Router", "2950 Switch", ...); none for an unknown type.
    using DeviceFactory = std::function<std::unique_ptr<Node>(const QString& type, Confluo& confluo)>;
    // The open network of this program with that name, or none.
    using NetworkLookup = std::function<Network*(const QString& name)>;

    // `session` is not owned and must outlive the facade.
    explicit ConfluoFacade(PeerSession& session);

    // The program's messaging session; until one is installed, a session that
    // is never signed in (every request gives its empty result at once).
    static PeerSession& programSession();
    // Installs the program's session (not owned); null restores the silent one.
    static void setProgramSession(PeerSession* session);

    void setDeviceFactory(DeviceFactory factory) { deviceFactory_ = std::move(factory); }
    void setNetworkLookup(NetworkLookup lookup) { networkLookup_ = std::move(lookup); }

    // Requests. `confluo` is the connector device whose link the request uses.

    // The reply's result ("OK"), "OK" at once for routing updates, none when the
    // connector is not linked, the far side failed to take it, or no reply came.
    std::optional<QString> receivedPacket(Confluo& confluo, const Packet& packet, const QString& portName);
    // With a mask the far port must hold the address with that mask.
    bool hasAddress(Confluo& confluo, const Address& address, const std::optional<Address>& mask = std::nullopt);
    // Not linked: 0.0.0.0 / 0.0.0.0; none when no reply came.
    std::optional<IPConfig> getIpConfig(Confluo& confluo, const QString& portName);
    std::optional<IPConfig> getIpConfigSwitch(Confluo& confluo);
    // A new local object for the far device; none when no reply came.
    std::unique_ptr<Node> getNode(Confluo& confluo);
    bool connectedToAddress(Confluo& confluo, const IPConfig& addressAndMask, const QString& portName);
    // The routers that the far switch reaches from its port cabled to the far
    // connector: with kind 1 their port addresses, with kind 2 new local objects
    // for the router devices. None when the far switch found none, no reply came,
    // or the kind is neither.
    struct ConnectedRouters {
        QList<Address> addresses;
        std::vector<std::unique_ptr<Node>> devices;
    };
    std::optional<ConnectedRouters> getConnectedRouters(Confluo& confluo, int kind);
    // One-way; "OK" once sent, none when not linked or not signed in.
    // Throws std::invalid_argument "Parameters cannot be null." without a name or connector.
    std::optional<QString> requestIPUpdates(const QString& requestName, Confluo* confluo);
    // The far connector's cabled port ("CONNECTED" when linked already, none
    // without one) and "TRUE"/"FALSE" for the far serial side's clock; none when no reply came.
    std::optional<std::pair<std::optional<QString>, QString>>
    getConnectedInterfaceName(const QString& remoteUser, const QString& localNetwork, const QString& localConfluo,
                              const QString& remoteNetwork, const QString& remoteConfluo);
    // True when the peer accepted the link; false when it refused, runs another
    // product or version, or did not answer.
    bool connectToRemoteNetwork(Network& local, const QString& localConfluoId, const QString& remoteUser,
                                const QString& remoteNetwork, const QString& remoteConfluoId);
    // Ends the link on both sides; true when the peer answered.
    bool disconnectFromNetwork(Confluo& confluo);
    // The local side of ending a remote link.
    static void disconnect(Confluo& confluo);

    // The responder: answers one request of a peer about the networks open
    // here; none sends no reply.
    std::optional<PeerMessage> processReceivedMessage(const PeerMessage& message);
    // Makes this facade the responder of its session.
    void serve();

private:
    PeerMessage linkRequest(Confluo& confluo, const QString& id) const;
    bool canAsk(const Confluo& confluo) const;
    std::optional<PeerMessage> ask(const PeerMessage& request, const QString& replyId, const QString& timeoutKey,
                                   const QString& timeoutText);
    Confluo* servedConfluo(const PeerMessage& message) const;
    // The port of the served network across the cable from the connector's named
    // port (the cabled one when no name is given), or none.
    static NodeInterface* portAcross(Confluo& confluo, const QString& portName);

    PeerSession* session_;
    DeviceFactory deviceFactory_;
    NetworkLookup networkLookup_;
};

// Encoding of the values that the messages carry as text.
namespace peerfields {
QString fromIPConfig(const IPConfig& config);
// None for a malformed text.
std::optional<IPConfig> toIPConfig(const QString& text);
}  // namespace peerfields

}  // namespace kv
