#pragma once

#include "peer/PeerMessage.h"
#include "network/device/Node.h"
#include "network/link/PeerLink.h"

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

// The program side of the peer link: the requests that the network, the port
// proxies and the link dialog send to another user's program, and the responder
// that answers that program's requests about the networks open here.
//
// Every request that waits ends at the sharing bundle's time-out
// (CONFLUO_MESSAGE_SHORT_TIMEOUT, _MED_LONG_TIMEOUT or _TIMEOUT).
// Routing-update requests and routing-update packets are sent without waiting.
class ConfluoFacade final : public PeerLink {
public:
    // Builds the local stand-in for the far device from the type the peer names
    // ("Host", "2600 Router", "2950 Switch", ...); none for an unknown type.
    using DeviceFactory = std::function<std::unique_ptr<Node>(const QString& type, Confluo& confluo)>;
    // The open network of this program with that name, or none.
    using NetworkLookup = std::function<Network*(const QString& name)>;

    static constexpr QLatin1String REQUEST_AVAILABLE_NETWORKS{"request:available-networks"};
    static constexpr QLatin1String RESPONSE_AVAILABLE_NETWORKS{"response:available-networks"};
    static constexpr QLatin1String REQUEST_NETWORK_REFRESH{"request:network-refresh"};
    static constexpr QLatin1String RESPONSE_NETWORK_REFRESH{"response:network-refresh"};
    static constexpr QLatin1String REQUEST_NETWORK_LOAD{"request:network-load"};
    static constexpr QLatin1String RESPONSE_NETWORK_LOAD{"response:network-load"};
    static constexpr QLatin1String REQUEST_NETWORK_UNLOAD{"request:network-unload"};
    static constexpr QLatin1String RESPONSE_NETWORK_UNLOAD{"response:network-unload"};

    // The networks open here that take part in sharing (writable, in window order).
    using SharedNetworks = std::function<QList<Network*>()>;

    // What the program does with whole networks on a link; the windows layer
    // installs it. Without it a link carries no network text.
    struct NetworkCopies {
        // The network as text for a peer, without its password and templates;
        // none when it does not convert.
        std::function<std::optional<QString>(Network& network)> toText;
        // Builds the read-only copy of a peer's network from its text and opens
        // it for the peer `remoteUser`; false when it cannot be built.
        std::function<bool(const QString& text, const QString& remoteUser)> openCopy;
        // Builds the read-only copy of a peer's network from its text for the
        // peer `remoteUser`, without opening it; none when it cannot be built.
        std::function<std::unique_ptr<Network>(const QString& text, const QString& remoteUser)> readCopy;
        // Closes the open copy of the peer's network of that name, if any.
        std::function<void(const QString& name)> closeCopy;
    };
    static void setNetworkCopies(NetworkCopies copies);
    static const NetworkCopies& getNetworkCopies();

    // Tells the user that a peer (the account `peerAccount`) asking for, or
    // answering, a link runs another product or version (resource names); the
    // windows layer installs a modal warning. Without one the refusal is only logged.
    using MismatchWarning =
        std::function<void(const QString& ownResource, const QString& peerResource, const QString& peerAccount)>;
    static void setProductMismatchWarning(MismatchWarning warning);

    // Tells the user that a link was refused because a network is too large to
    // travel through the messaging server: this program's own (`own`) or the
    // peer's (the account `peerAccount`). Without one it is only logged.
    using TooLargeWarning = std::function<void(const QString& peerAccount, bool own)>;
    static void setTooLargeWarning(TooLargeWarning warning);
    // The field a reply or request carries instead of a network too large to send.
    static constexpr const char* REFUSAL = "refusal";
    static constexpr const char* TOO_LARGE = "network-too-large";

    // `session` is not owned and must outlive the facade.
    explicit ConfluoFacade(PeerSession& session);

    // The program's messaging session; until one is installed, a session that
    // is never signed in (every request gives its empty result at once).
    static PeerSession& programSession();
    // Installs the program's session (not owned); null restores the silent one.
    static void setProgramSession(PeerSession* session);

    void setDeviceFactory(DeviceFactory factory) { deviceFactory_ = std::move(factory); }
    void setNetworkLookup(NetworkLookup lookup) { networkLookup_ = std::move(lookup); }
    void setSharedNetworks(SharedNetworks networks) { sharedNetworks_ = std::move(networks); }

    // The names of the networks that a contact's program offers for linking;
    // empty when not signed in or no reply came.
    QStringList getAvailableNetworks(const QString& remoteUser);
    // A fresh read-only copy of the far network, for the caller to open; none
    // when not linked, not signed in, no reply came or the copy cannot be built.
    std::unique_ptr<Network> refreshNetwork(Confluo& confluo);

    // The requests of PeerLink, over the messaging session.
    std::optional<QString> receivedPacket(Confluo& confluo, Packet& packet, const QString& portName) override;
    bool hasAddress(Confluo& confluo, const Address& address,
                    const std::optional<Address>& mask = std::nullopt) override;
    std::optional<IPConfig> getIpConfig(Confluo& confluo, const QString& portName) override;
    std::optional<IPConfig> getIpConfigSwitch(Confluo& confluo) override;
    std::unique_ptr<Node> getNode(Confluo& confluo) override;
    bool connectedToAddress(Confluo& confluo, const IPConfig& addressAndMask, const QString& portName) override;
    std::optional<ConnectedRouters> getConnectedRouters(Confluo& confluo, int kind) override;
    std::optional<QString> requestIPUpdates(const QString& requestName, Confluo* confluo) override;
    std::optional<std::pair<std::optional<QString>, QString>>
    getConnectedInterfaceName(const QString& remoteUser, const QString& localNetwork, const QString& localConfluo,
                              const QString& remoteNetwork, const QString& remoteConfluo) override;
    QString lastLinkRefusal() const override { return lastLinkRefusal_; }
    bool connectToRemoteNetwork(Network& local, const QString& localConfluoId, const QString& remoteUser,
                                const QString& remoteNetwork, const QString& remoteConfluoId) override;
    bool disconnectFromNetwork(Confluo& confluo) override;
    // The local side of ending a remote link.
    static void disconnect(Confluo& confluo);
    // Whether a request made for this network, or for no one network, waits
    // for its reply now: the network is in the middle of its work.
    static bool isAsking(const Network* network);

    // The responder: answers one request of a peer about the networks open
    // here; none sends no reply.
    std::optional<PeerMessage> processReceivedMessage(const PeerMessage& message);
    // Makes this facade the responder of its session, and the one that ends
    // the links to a peer whose program has gone. It must outlive the session's use.
    void serve();
    // Unlinks every shared network's connector linked to `account`.
    void endLinksWith(const QString& account);

private:
    QString lastLinkRefusal_;  // a bundle key, or empty
    PeerMessage linkRequest(Confluo& confluo, const QString& id) const;
    bool canAsk(const Confluo& confluo) const;
    // Sends a request made for `network` (none: for no one network) and waits for its reply.
    std::optional<PeerMessage> ask(const Network* network, const PeerMessage& request, const QString& replyId,
                                   const QString& timeoutKey, const QString& timeoutText);
    Confluo* servedConfluo(const PeerMessage& message) const;
    void logReply(const PeerMessage& reply) const;
    // The port of the served network across the cable from the connector's named
    // port (the cabled one when no name is given), or none.
    static NodeInterface* portAcross(Confluo& confluo, const QString& portName);

    PeerSession* session_;
    DeviceFactory deviceFactory_;
    NetworkLookup networkLookup_;
    SharedNetworks sharedNetworks_;
};

// Encoding of the values that the messages carry as text.
namespace peerfields {
QString fromIPConfig(const IPConfig& config);
// None for a malformed text.
std::optional<IPConfig> toIPConfig(const QString& text);
}  // namespace peerfields

}  // namespace kv
