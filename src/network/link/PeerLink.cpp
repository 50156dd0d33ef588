#include "network/link/PeerLink.h"

#include "network/device/Node.h"

#include <stdexcept>

namespace kv {

namespace {

// The link of a program that never signed in: every request gives its empty
// result at once, as a peer that does not answer would.
class SilentPeerLink final : public PeerLink {
public:
    std::optional<QString> receivedPacket(Confluo&, Packet&, const QString&) override { return std::nullopt; }
    bool hasAddress(Confluo&, const Address&, const std::optional<Address>&) override { return false; }
    std::optional<IPConfig> getIpConfig(Confluo&, const QString&) override { return std::nullopt; }
    std::optional<IPConfig> getIpConfigSwitch(Confluo&) override { return std::nullopt; }
    std::unique_ptr<Node> getNode(Confluo&) override { return nullptr; }
    bool connectedToAddress(Confluo&, const IPConfig&, const QString&) override { return false; }
    std::optional<ConnectedRouters> getConnectedRouters(Confluo&, int) override { return std::nullopt; }
    std::optional<QString> requestIPUpdates(const QString& requestName, Confluo* confluo) override
    {
        if (requestName.isEmpty() || !confluo)
            throw std::invalid_argument("Parameters cannot be null.");
        return std::nullopt;
    }
    std::optional<std::pair<std::optional<QString>, QString>>
    getConnectedInterfaceName(const QString&, const QString&, const QString&, const QString&, const QString&) override
    {
        return std::nullopt;
    }
    bool connectToRemoteNetwork(Network&, const QString&, const QString&, const QString&, const QString&) override
    {
        return false;
    }
    bool disconnectFromNetwork(Confluo&) override { return false; }
};

PeerLink::Factory& factory()
{
    static PeerLink::Factory f;
    return f;
}

}  // namespace

std::shared_ptr<PeerLink> PeerLink::makeProgramLink()
{
    if (factory())
        return factory()();
    return std::make_shared<SilentPeerLink>();
}

void PeerLink::setFactory(Factory f)
{
    factory() = std::move(f);
}

}  // namespace kv
