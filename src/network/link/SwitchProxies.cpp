#include "network/link/SwitchProxies.h"

#include "network/link/PeerLink.h"
#include "network/link/Confluo.h"
#include "network/port/NodeInterface.h"
#include "util/Logging.h"

namespace kv {

// ---- the shared link ----

bool RemoteSwitchLink::isLinked() const
{
    return confluo_ && confluo_->isConnected();
}

Switch* RemoteSwitchLink::farSwitch() const
{
    NodeInterface* far = confluo_ ? confluo_->getLocal() : nullptr;
    Node* device = far ? far->getNode() : nullptr;
    if (!device || !device->isSwitch())
        return nullptr;
    return dynamic_cast<Switch*>(device);
}

void RemoteSwitchLink::logRemoteCall(const char* operation) const
{
    KV_LOG_INFO(logging::getLogger(className_),
                QString::fromLatin1(operation) + QStringLiteral(" called for a remote network"));
}

// Within this program the far switch is asked from its port that faces the link,
// so that it leaves out that port as it would for a cable.
bool RemoteSwitchLink::isConnectedToAddress(const Address& address, const std::optional<Address>& mask,
                                            NodeInterface* from, QMap<QString, Node*>* visited)
{
    if (!isLinked())
        return false;
    if (confluo_->getLocal()) {
        Switch* far = farSwitch();
        if (!far)
            return false;
        QMap<QString, Node*> local;
        if (!visited)
            visited = &local;
        Switch::markLinkCrossed(*confluo_, *visited);
        return far->isConnectedToAddress(address, mask, confluo_->getLocal(), visited);
    }
    return confluo_->getFacade().connectedToAddress(*confluo_, IPConfig(address, mask, nullptr),
                                                    from ? from->getName() : QString());
}

int RemoteSwitchLink::getNumberOfConnectedRouters(NodeInterface*)
{
    if (!isLinked())
        return 0;
    if (confluo_->getLocal()) {
        Switch* far = farSwitch();
        return far ? far->getNumberOfConnectedRouters(confluo_->getLocal()) : 0;
    }
    logRemoteCall("getNumberOfConnectedRouters");
    return 0;
}

std::optional<QList<Address>> RemoteSwitchLink::getConnectedRouters(NodeInterface*)
{
    if (!isLinked())
        return std::nullopt;
    if (confluo_->getLocal()) {
        Switch* far = farSwitch();
        return far ? far->getConnectedRouters(confluo_->getLocal()) : std::nullopt;
    }
    auto answer = confluo_->getFacade().getConnectedRouters(*confluo_, 1);
    logRemoteCall("getConnectedRouters");
    if (!answer)
        return std::nullopt;
    return answer->addresses;
}

std::optional<QList<Node*>> RemoteSwitchLink::getConnectedRouters2(NodeInterface*)
{
    if (!isLinked())
        return std::nullopt;
    if (confluo_->getLocal()) {
        Switch* far = farSwitch();
        return far ? far->getConnectedRouters2(confluo_->getLocal()) : std::nullopt;
    }
    auto answer = confluo_->getFacade().getConnectedRouters(*confluo_, 2);
    logRemoteCall("getConnectedRouters2");
    if (!answer)
        return std::nullopt;
    remoteRouters_ = std::move(answer->devices);
    QList<Node*> devices;
    for (const auto& device : remoteRouters_)
        devices << device.get();
    return devices;
}

IPConfig& RemoteSwitchLink::getIPConfig() const
{
    if (confluo_ && confluo_->getLocal()) {
        if (Switch* far = farSwitch())
            return far->getIPConfig();
    }
    if (isLinked()) {
        answer_ = confluo_->getFacade().getIpConfigSwitch(*confluo_).value_or(IPConfig());
        return answer_;
    }
    answer_ = IPConfig(confluo_ ? confluo_->getConnectedPort() : nullptr);
    return answer_;
}

// ---- the models ----

Switch1900Proxy::Switch1900Proxy(Confluo* confluo) : RemoteSwitchProxy(confluo, "Switch1900Proxy", Unbuilt{}) {}

Switch2950Proxy::Switch2950Proxy(Confluo* confluo)
    : RemoteSwitchProxy(confluo, "Switch2950Proxy", QString(Switch2950::DISPLAY_NAME), Unbuilt{})
{
    createCdpTimer();
}

Switch3550Proxy::Switch3550Proxy(Confluo* confluo) : RemoteSwitchProxy(confluo, "Switch3550Proxy", Unbuilt{})
{
    createCdpTimer();
}

}  // namespace kv
