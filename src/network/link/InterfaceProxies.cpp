/*
 * Answers for ports whose far end lies in another network. Both proxies pass packets, address
 * tests and questions about the far device or its configuration to a RemotePortLink. That link
 * first tries Confluo::getLocal(), a direct call within this program, and otherwise asks the peer
 * through the connector's facade. Operations without a meaning across networks end in refuse(),
 * which throws OperationNotSupportedError; the Fast Ethernet proxy refuses far more of them than
 * the serial one.
 */
#include "network/link/InterfaceProxies.h"

#include "network/link/PeerLink.h"
#include "util/ConfluoResources.h"
#include "network/link/Confluo.h"
#include "network/OperationNotSupportedError.h"
#include "network/routing/RouteException.h"
#include "util/Clock.h"

namespace kv {

namespace {

const QString kFastEthernetProxy = QStringLiteral("FastEthernetInterfaceProxy");
const QString kSerialProxy = QStringLiteral("SerialInterfaceProxy");

// Being [[noreturn]], it lets the overrides below have a result type and no return statement.
[[noreturn]] void refuse(const char* operation, const QString& className)
{
    throw OperationNotSupportedError(QString::fromLatin1(operation), className);
}

}  // namespace

// ---- the far side ----

void RemotePortLink::receivePacket(Packet& packet)
{
    // Also null for a local link whose far connector has no cable or two; the packet then goes to
    // the facade like one for a remote peer.
    if (NodeInterface* far = confluo_->getLocal()) {
        far->receivePacket(packet);
        return;
    }
    // Unlike hasAddress(), this does not test isConnected() first: without a link the facade is
    // still asked, and its refusal becomes the exception.
    if (!confluo_->getFacade().receivedPacket(*confluo_, packet, portName_))
        throw RouteException({QStringLiteral("unable to forward receivePacket() call to remote meshdraft")});
}

bool RemotePortLink::hasAddress(const Address& address, const std::optional<Address>& mask) const
{
    // The two overloads are different questions to the far port, so a missing mask selects the
    // plain one instead of being replaced by a default.
    if (NodeInterface* far = confluo_->getLocal())
        return mask ? far->hasAddress(address, *mask) : far->hasAddress(address);
    // Without a link no address can match, and the peer is not asked.
    if (!confluo_->isConnected())
        return false;
    return confluo_->getFacade().hasAddress(*confluo_, address, mask);
}

// The caller gets a borrowed pointer. A device fetched from a peer belongs to this link and lives
// until one of another type replaces it. The peer is asked on each such call.
Node* RemotePortLink::getNode(bool remote) const
{
    if (!remote || !confluo_->isConnected())
        return confluo_;
    if (NodeInterface* far = confluo_->getLocal())
        return far->getNode();
    std::unique_ptr<Node> fetched = confluo_->getFacade().getNode(*confluo_);
    if (!fetched)
        return nullptr;
    // Keep the object a caller may still hold when the far device is of the same model.
    if (!remoteNode_ || remoteNode_->getType() != fetched->getType())
        remoteNode_ = std::move(fetched);
    return remoteNode_.get();
}

// The reference leads to the far port itself, to the cached answer, or to an empty configuration.
// Use it at once: a later call may overwrite or empty the object behind it.
IPConfig& RemotePortLink::getIPConfig(IPConfig& none) const
{
    if (NodeInterface* far = confluo_->getLocal())
        return far->getIPConfig();
    if (!confluo_->isConnected()) {
        // Reset on each call, so values a caller wrote into the empty configuration do not show up
        // in the next answer.
        unlinked_ = IPConfig();
        return unlinked_;
    }
    const qint64 now = Clock::currentTimeMillis();
    const qint64 cacheTime = ConfluoResources::getInstance().getLong(ConfluoResources::CONFLUO_CACHE_TIME);
    // With a cache time of 5000 and an answer stored at 10000, a call at 14999 reuses it and one
    // at 15000 asks again. An empty answer is not reused: tempIpc_ then holds nothing, so the next
    // call asks the peer again.
    if (tempIpc_ && ipcTs_ > 0 && now - ipcTs_ < cacheTime)
        return *tempIpc_;
    tempIpc_ = confluo_->getFacade().getIpConfig(*confluo_, portName_);
    ipcTs_ = now;
    if (tempIpc_)
        return *tempIpc_;
    none = IPConfig();
    return none;
}

// ---- Fast Ethernet proxy ----

FastEthernetInterfaceProxy::FastEthernetInterfaceProxy(const QString& name, QPoint point, int xOffset,
                                                       Confluo* confluo)
    : FastEthernetInterface(name, point, xOffset, confluo), confluo_(confluo), link_(confluo, QString(Confluo::F00))
{
}

// The link was built with Confluo::F00, so the peer is asked about that port whatever name the
// constructor was given.
void FastEthernetInterfaceProxy::receivePacket(Packet& packet)
{
    link_.receivePacket(packet);
}

// Passes no mask, which makes the far port run its own one-argument test.
bool FastEthernetInterfaceProxy::hasAddress(const Address& address) const
{
    return link_.hasAddress(address);
}

bool FastEthernetInterfaceProxy::hasAddress(const Address& address, const Address& mask) const
{
    return link_.hasAddress(address, mask);
}

// This refusal is what makes Confluo::copy() fail.
std::unique_ptr<NodeInterface> FastEthernetInterfaceProxy::clone() const
{
    refuse("clone", kFastEthernetProxy);
}
void FastEthernetInterfaceProxy::setDescription(const std::optional<QString>&)
{
    refuse("setDescription", kFastEthernetProxy);
}
void FastEthernetInterfaceProxy::removeNetworkConnection()
{
    refuse("removeNetworkConnection", kFastEthernetProxy);
}
// Throws instead of answering false, so code that walks a device's ports must not put this
// question to a connector's Fast Ethernet port. The serial proxy keeps the inherited answer.
bool FastEthernetInterfaceProxy::isRunning() const
{
    refuse("isRunning", kFastEthernetProxy);
}
bool FastEthernetInterfaceProxy::isPassive(IPProtocol*) const
{
    refuse("isPassive", kFastEthernetProxy);
}
bool FastEthernetInterfaceProxy::isLineProtocolUp() const
{
    refuse("isLineProtocolUp", kFastEthernetProxy);
}
bool FastEthernetInterfaceProxy::isIsisEnabled() const
{
    refuse("isIsisEnabled", kFastEthernetProxy);
}
bool FastEthernetInterfaceProxy::isIpEnabled() const
{
    refuse("isIpEnabled", kFastEthernetProxy);
}
bool FastEthernetInterfaceProxy::isDirectConnect() const
{
    refuse("isDirectConnect", kFastEthernetProxy);
}
bool FastEthernetInterfaceProxy::isConnectedToAddress(const Address&, const std::optional<Address>&, NodeInterface*)
{
    refuse("isConnectedToAddress", kFastEthernetProxy);
}
// The number in the operation text tells the two overloads apart: 2 is the lookup by name, 1 the
// one by VLAN. getSubInterfaces() does not throw but returns an empty list.
SubInterface* FastEthernetInterfaceProxy::getSubInterface(const QString&) const
{
    refuse("getSubInterface 2", kFastEthernetProxy);
}
SubInterface* FastEthernetInterfaceProxy::getSubInterface(int) const
{
    refuse("getSubInterface 1", kFastEthernetProxy);
}
// Code that needs the cable of this port has to name the base version, as Confluo::dropLocalLink()
// does.
const std::shared_ptr<NetworkConnection>& FastEthernetInterfaceProxy::getNetConnection() const
{
    refuse("getNetConnection", kFastEthernetProxy);
}
int FastEthernetInterfaceProxy::getNameInteger() const
{
    refuse("getNameInteger", kFastEthernetProxy);
}
void FastEthernetInterfaceProxy::eraseConfig()
{
    refuse("eraseConfig", kFastEthernetProxy);
}
std::shared_ptr<NetworkConnection> FastEthernetInterfaceProxy::createNetworkConnection(Node*)
{
    refuse("createNetworkConnection", kFastEthernetProxy);
}
// The argument is taken by value, so a sub-interface moved in is destroyed as the exception
// leaves. The serial proxy accepts one instead.
SubInterface* FastEthernetInterfaceProxy::addSubInterface(std::unique_ptr<SubInterface>)
{
    refuse("addSubInterface", kFastEthernetProxy);
}
bool FastEthernetInterfaceProxy::isValidDuplexMode(const PortDuplexMode&) const
{
    refuse("isValidDuplexMode", kFastEthernetProxy);
}
bool FastEthernetInterfaceProxy::isInactiveTrunk() const
{
    refuse("isInactiveTrunk", kFastEthernetProxy);
}
bool FastEthernetInterfaceProxy::isFullDuplex() const
{
    refuse("isFullDuplex", kFastEthernetProxy);
}
bool FastEthernetInterfaceProxy::isDestInactiveTrunk() const
{
    refuse("isDestInactiveTrunk", kFastEthernetProxy);
}
bool FastEthernetInterfaceProxy::isDestActiveTrunk() const
{
    refuse("isDestActiveTrunk", kFastEthernetProxy);
}
bool FastEthernetInterfaceProxy::isActiveTrunk() const
{
    refuse("isActiveTrunk", kFastEthernetProxy);
}
QString FastEthernetInterfaceProxy::getMacAddress() const
{
    refuse("getMacAddress", kFastEthernetProxy);
}
QMap<QString, NodeInterface*> FastEthernetInterfaceProxy::getLocallyConnectedArps()
{
    refuse("getLocallyConnectedArps", kFastEthernetProxy);
}
void FastEthernetInterfaceProxy::addConnectedArps(QMap<QString, NodeInterface*>&)
{
    refuse("addConnectedArps", kFastEthernetProxy);
}
void FastEthernetInterfaceProxy::addArps(QMap<QString, NodeInterface*>&)
{
    refuse("addArps", kFastEthernetProxy);
}
void FastEthernetInterfaceProxy::includeVlan(int)
{
    refuse("includeVlan", kFastEthernetProxy);
}
// Only the form without arguments is refused; the using-declaration in the class keeps the other
// inherited overloads callable.
std::optional<QString> FastEthernetInterfaceProxy::getTrunkEncapsulation() const
{
    refuse("getTrunkEncapsulation", kFastEthernetProxy);
}
void FastEthernetInterfaceProxy::excludeVlan(int)
{
    refuse("excludeVlan", kFastEthernetProxy);
}
bool FastEthernetInterfaceProxy::canTransmitTrunk(const Packet&)
{
    refuse("canTransmitTrunk", kFastEthernetProxy);
}

// ---- serial proxy ----

SerialInterfaceProxy::SerialInterfaceProxy(const QString& name, QPoint point, int xOffset, Confluo* confluo)
    : SerialInterface(name, point, xOffset, confluo), confluo_(confluo), link_(confluo, QString(Confluo::S00))
{
}

void SerialInterfaceProxy::receivePacket(Packet& packet)
{
    link_.receivePacket(packet);
}

bool SerialInterfaceProxy::hasAddress(const Address& address) const
{
    return link_.hasAddress(address);
}

bool SerialInterfaceProxy::hasAddress(const Address& address, const Address& mask) const
{
    return link_.hasAddress(address, mask);
}

// The returned pointer is valid until the next call, which destroys the sub-interface held before,
// or until the proxy goes. getSubInterfaces() stays empty either way.
SubInterface* SerialInterfaceProxy::addSubInterface(std::unique_ptr<SubInterface> subInterface)
{
    // Accepted and dropped; the caller may still look at what it handed over.
    discarded_ = std::move(subInterface);
    return discarded_.get();
}

bool SerialInterfaceProxy::isIsisEnabled() const
{
    refuse("isIsisEnabled", kSerialProxy);
}

// A reachability walk has to stop before this port, since the call throws and does not report "not
// connected".
bool SerialInterfaceProxy::isConnectedToAddress(const Address&, const std::optional<Address>&, NodeInterface*)
{
    refuse("isConnectedToAddress", kSerialProxy);
}

}  // namespace kv
