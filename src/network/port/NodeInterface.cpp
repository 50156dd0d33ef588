/*
 * Holds the state and behaviour that the port types share, above all the path of a packet across a
 * cable. A packet enters by transmitPacket or offerPacket, goes through send, and is handed
 * straight to receivePacket of the far port, so forwarding and replies run as nested calls on one
 * stack. Each stage collects reason texts; a refusal comes back as a RouteException, or as a list
 * from send. Routing settings live here too, and their setters ask the network for new updates,
 * while cable and shutdown changes are reported through the node. Without a node or network, these
 * reports are skipped.
 */
#include "network/port/NodeInterface.h"

#include "network/packet/AccessListCheck.h"
#include "network/device/Config.h"
#include "network/port/Connection.h"
#include "network/port/NodePorts.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/Network.h"
#include "network/NetworkResources.h"
#include "network/device/Node.h"
#include "network/packet/Packet.h"
#include "network/packet/PacketEvent.h"
#include "network/routing/RouteException.h"

namespace kv {

NodeInterface::NodeInterface(const QString& name, QPoint point, QSize dimension, int xOffset, Node* device)
    : intName_(name),
      point_(point),
      dimension_(dimension),
      interfaceXOffset_(xOffset),
      thisNode_(device),
      ipConfig_(std::make_shared<IPConfig>(this)),
      secondaryIPConfig_(std::make_shared<IPConfig>(this))
{
}

NodeInterface::~NodeInterface()
{
    // A cable's far end must not keep pointing at a port that is gone.
    if (connection_) {
        // The far port may already hold another cable, so it is cleared only if it still shares
        // this one.
        NodeInterface* far = connection_->getSourceInterface() == this ? connection_->getDestinationInterface()
                                                                        : connection_->getSourceInterface();
        if (far && far != this && far->connection_ == connection_)
            far->connection_.reset();
        // This port's own reference keeps the cable alive up to here, even after the far port has
        // dropped its own.
        connection_->forget(this);
    }
    // A configuration can be shared between ports. Its back pointer is cleared only if it names
    // this port; otherwise the real owner would lose its link.
    if (ipConfig_ && ipConfig_->getPort() == this)
        ipConfig_->setPort(nullptr);
}

void NodeInterface::setDescription(const std::optional<QString>& description)
{
    description_ = description;
    notifyNetworkChanged();
}

// Built on the first call with one entry, this port under its own name, and kept from then on. The
// caller gets a reference into the port, which must not outlive it.
const QMap<QString, NodeInterface*>& NodeInterface::getRouteMap() const
{
    if (routeMap_.isEmpty())
        routeMap_.insert(intName_, const_cast<NodeInterface*>(this));
    return routeMap_;
}

// Reads the digits straight after the first slash: "F0/12" gives 12 and "S0/1.20" gives 1. A name
// without a slash, without digits there, or with a number too large for int gives 0.
int NodeInterface::getNameInteger() const
{
    const qsizetype slash = intName_.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return 0;
    QString digits;
    for (qsizetype i = slash + 1; i < intName_.size() && intName_[i].isDigit(); ++i)
        digits += intName_[i];
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? n : 0;
}

// Compares addresses alone, and does so for a shut port too; iAmDestination is the test that takes
// the shutdown state into account.
bool NodeInterface::hasAddress(const Address& address) const
{
    if (ipConfig_->getIPAddress() && *ipConfig_->getIPAddress() == address)
        return true;
    if (secondaryIPConfig_->getIPAddress() && *secondaryIPConfig_->getIPAddress() == address)
        return true;
    for (const auto& [name, sub] : subInterfaces_) {
        if (sub->getIPConfig().getIPAddress() && *sub->getIPConfig().getIPAddress() == address)
            return true;
    }
    return false;
}

bool NodeInterface::hasAddress(const Address& address, const Address& mask) const
{
    if (ipConfig_->addressEquals(address, mask) || secondaryIPConfig_->addressEquals(address, mask))
        return true;
    for (const auto& [name, sub] : subInterfaces_) {
        if (sub->getIPConfig().addressEquals(address, mask))
            return true;
    }
    return false;
}

// An address on a sub-interface is enough here, unlike in isDirectConnect, which looks at the
// port's own primary address only.
bool NodeInterface::isIpEnabled() const
{
    if (shutdown_)
        return false;
    if (ipConfig_->getIPAddress() && ipConfig_->getSubnetMask())
        return true;
    for (const auto& [name, sub] : subInterfaces_) {
        if (sub->getIPConfig().getIPAddress() && sub->getIPConfig().getSubnetMask())
            return true;
    }
    return false;
}

bool NodeInterface::isDirectConnect() const
{
    return ipConfig_->getIPAddress() && ipConfig_->getSubnetMask() && !shutdown_;
}

QList<SubInterface*> NodeInterface::getSubInterfaces() const
{
    QList<SubInterface*> list;
    for (const auto& [name, sub] : subInterfaces_)
        list << sub.get();
    return list;
}

SubInterface* NodeInterface::getSubInterface(const QString& name) const
{
    const auto it = subInterfaces_.find(name);
    return it == subInterfaces_.end() ? nullptr : it->second.get();
}

// If several sub-interfaces carry the same VLAN, the first one met in the map is returned.
SubInterface* NodeInterface::getSubInterface(int vlan) const
{
    for (const auto& [name, sub] : subInterfaces_) {
        if (sub->getVlanId() == vlan)
            return sub.get();
    }
    return nullptr;
}

// If the name is already taken, the map keeps the old sub-interface and the new one is destroyed.
// The returned pointer is the one held in the map, so callers must go on with it and not with a
// pointer they kept.
SubInterface* NodeInterface::addSubInterface(std::unique_ptr<SubInterface> subInterface)
{
    const QString name = subInterface->getName();
    auto [it, added] = subInterfaces_.emplace(name, std::move(subInterface));
    if (Network* network = thisNode_ ? thisNode_->getNetwork() : nullptr)
        network->addressesMoved(thisNode_);
    return it->second.get();
}

void NodeInterface::setShutdown(bool shutdown)
{
    // Compared before the assignment, so that the far router is told only of a real change, while
    // this port's own report goes out every time.
    const bool changed = shutdown_ != shutdown;
    shutdown_ = shutdown;
    // Both ends' line protocol changes at once: the refresh follows both reports.
    Network::RefreshBatch batch(thisNode_);
    notifyNetworkChanged();
    // A far router's line protocol, and with it its connected route, follows this end's state.
    if (changed)
        if (NodeInterface* far = getOtherEnd(); far && far->getNode() && far->getNode()->isRouter())
            far->notifyNetworkChanged();
}

// Stricter than isLineProtocolUp: it also needs a cable and an open port, and a far end that is
// shut counts as down even on a switch.
bool NodeInterface::isLineProtocolShownUp() const
{
    const NodeInterface* far = getOtherEnd();
    return !shutdown_ && connection_ && !(far && far->isShutDown()) && isLineProtocolUp();
}

bool NodeInterface::isSwitching() const
{
    return thisNode_ && thisNode_->isSwitch();
}

bool NodeInterface::isRunning() const
{
    return connection_ && !shutdown_;
}

// With notify false the value is only stored, for callers that must not set off updates or
// elections. An election additionally needs a router that runs OSPF and has an area 0.
void NodeInterface::setOspfPriority(const std::optional<int>& priority, bool notify)
{
    ospfPriority_ = priority;
    if (!notify || !thisNode_ || !thisNode_->getNetwork())
        return;
    Network* network = thisNode_->getNetwork();
    network->requestOspfUpdates();
    if (thisNode_->isRouter() && thisNode_->getRunningConfig()
        && thisNode_->getRunningConfig()->getBoolean(Node::IS_OSPF_RUNNING) && thisNode_->hasOspfArea(0))
        network->startOspfElectionProcess();
}

// The simple password shares the map with the MD5 keys and takes id 0. getOspfAuthenticationKey
// and getOspfAuthentication rely on that id. An entry is a pair: the type as text, then the key.
void NodeInterface::setOspfAuthenticationKey(const QString& key, int type)
{
    ospfAuthenticationKeys_[0] = QStringList{QString::number(type), key};
    ospfKeysChanged();
    if (thisNode_ && thisNode_->getNetwork())
        thisNode_->getNetwork()->requestOspfUpdates();
}

void NodeInterface::setOspfMD5Key(int id, int type, const QString& key)
{
    ospfAuthenticationKeys_[id] = QStringList{QString::number(type), key};
    ospfKeysChanged();
    if (thisNode_ && thisNode_->getNetwork())
        thisNode_->getNetwork()->requestOspfUpdates();
}

// Takes a ready entry as it is and, unlike the two setters above, asks for no OSPF updates.
void NodeInterface::setOspfAuthenticationEntry(int id, const QStringList& entry)
{
    ospfAuthenticationKeys_[id] = entry;
    ospfKeysChanged();
}

void NodeInterface::removeOspfAuthenticationKey(int id)
{
    const bool held = ospfAuthenticationKeys_.erase(id) > 0;
    ospfKeysChanged();
    // Routes refused for the key come back once it has gone.
    if (held && thisNode_ && thisNode_->getNetwork())
        thisNode_->getNetwork()->requestOspfUpdates();
}

// Tells the holder, if one is set, that the keys differ now. Code that changes
// ospfAuthenticationKeys_ has to call this afterwards, as the setters and cloneCommonConfigs do.
void NodeInterface::ospfKeysChanged()
{
    if (holder_)
        holder_->keysChanged(this);
}

std::optional<QStringList> NodeInterface::getOspfMD5Key(int id) const
{
    const auto it = ospfAuthenticationKeys_.find(id);
    if (it == ospfAuthenticationKeys_.end())
        return std::nullopt;
    return it->second;
}

// An entry shorter than a pair counts as no password, since the key is its second element.
std::optional<QString> NodeInterface::getOspfAuthenticationKey() const
{
    const auto it = ospfAuthenticationKeys_.find(0);
    if (it == ospfAuthenticationKeys_.end() || it->second.size() < 2)
        return std::nullopt;
    return it->second.at(1);
}

// Id 0 alone means simple authentication, other ids alone mean message digest, and no entry means
// none. A mix of id 0 and others has a result of its own.
int NodeInterface::getOspfAuthentication() const
{
    if (ospfAuthenticationKeys_.count(0))
        return ospfAuthenticationKeys_.size() == 1 ? SIMPLE_OSPF_AUTHENTICATION : 5;
    return ospfAuthenticationKeys_.empty() ? NO_OSPF_AUTHENTICATION : MESSAGE_DIGEST_OSPF_AUTHENTICATION;
}

void NodeInterface::setIsisEnabled(bool on, bool notify)
{
    isisEnabled_ = on;
    if (!notify || !thisNode_)
        return;
    if (thisNode_->getNetwork())
        thisNode_->getNetwork()->requestIsisUpdates();
    thisNode_->firePropertyChange(this, ISIS_ENABLED, ConfigValue(!on), ConfigValue(on));
}

void NodeInterface::setIsisPriorityLevel1(int p, bool notify)
{
    isisPriorityLevel1_ = p;
    if (notify && thisNode_ && thisNode_->getNetwork())
        thisNode_->getNetwork()->requestIsisUpdates();
}

void NodeInterface::setIsisPriorityLevel2(int p, bool notify)
{
    isisPriorityLevel2_ = p;
    if (notify && thisNode_ && thisNode_->getNetwork())
        thisNode_->getNetwork()->requestIsisUpdates();
}

void NodeInterface::setPassive(IPProtocol* protocol, bool passive)
{
    if (!protocol)
        return;
    // A process is remembered by protocol kind and autonomous system number, not by its pointer,
    // so the mark holds no reference to an object that may be deleted and can be copied to a
    // clone.
    const PassiveProcess key{protocol->getKind(), protocol->getAutonomousSystemNumber()};
    if (passive)
        passiveProtocols_.insert(key);
    else
        passiveProtocols_.erase(key);
    requestUpdatesFor(protocol);
}

bool NodeInterface::isPassive(IPProtocol* protocol) const
{
    return protocol && passiveProtocols_.count({protocol->getKind(), protocol->getAutonomousSystemNumber()}) > 0;
}

bool NodeInterface::isPassiveForOspf() const
{
    return std::any_of(passiveProtocols_.cbegin(), passiveProtocols_.cend(),
                       [](const PassiveProcess& p) { return p.first == RoutingProtocol::Ospf; });
}

// IS-IS and BGP ask for nothing here. For OSPF on a router with area 0 the elections run as well,
// after the updates were requested.
void NodeInterface::requestUpdatesFor(IPProtocol* protocol)
{
    Network* network = thisNode_ ? thisNode_->getNetwork() : nullptr;
    if (!network || !protocol)
        return;
    // A passive port changes what the distance-vector protocols and OSPF send.
    const RoutingProtocol kind = protocol->getKind();
    if (kind != RoutingProtocol::Isis && kind != RoutingProtocol::Bgp)
        network->requestUpdates(kind);
    // A passive OSPF port drops its neighbours, which the elections then lose.
    if (kind == RoutingProtocol::Ospf && thisNode_->isRouter() && thisNode_->hasOspfArea(0))
        network->startOspfElectionProcess();
}

// While security is on, the dynamic table entries learned on this port join or leave the secure
// set along with the setting. While it is off only the flag changes, and setSecurityEnabled
// catches up later, so the two can be switched on in either order.
void NodeInterface::setSecurityMacAddrSticky(bool on)
{
    if (on == macAddressSticky_)
        return;
    macAddressSticky_ = on;
    if (!securityEnabled_ || !thisNode_ || !thisNode_->getRunningConfig())
        return;
    for (const auto& entry : thisNode_->getRunningConfig()->getMacAddressTable()) {
        if (entry.isDynamic() && entry.getDestinationPort() == intName_) {
            if (on)
                secureMACAddresses_.insert(entry.getKey());
            else
                secureMACAddresses_.erase(entry.getKey());
        }
    }
}

void NodeInterface::setSecurityEnabled(bool on)
{
    if (on == securityEnabled_)
        return;
    securityEnabled_ = on;
    // Switching security off stops here too: the secure addresses collected so far are kept.
    if (!on || !macAddressSticky_ || !thisNode_ || !thisNode_->getRunningConfig())
        return;
    for (const auto& entry : thisNode_->getRunningConfig()->getMacAddressTable()) {
        if (entry.isDynamic() && entry.getDestinationPort() == intName_)
            secureMACAddresses_.insert(entry.getKey());
    }
}

// At the limit a further address is dropped without a report: with a maximum of 1 and one address
// held, a second is not stored.
void NodeInterface::addSecureMACAddress(const MacAddress& mac)
{
    if (static_cast<int>(secureMACAddresses_.size()) < maxSecureAddresses_)
        secureMACAddresses_.insert(mac.toString());
}

// There are three outcomes: the set of this system; an empty set when the port has no summaries
// for a system at all; and no value when only other systems have entries.
std::optional<std::set<QString>> NodeInterface::getEigrpSummaryAddresses(int as) const
{
    const auto it = eigrpSummaryAddresses_.find(as);
    if (it == eigrpSummaryAddresses_.end())
        return eigrpSummaryAddresses_.empty() ? std::optional<std::set<QString>>(std::set<QString>{}) : std::nullopt;
    return it->second;
}

void NodeInterface::addEigrpSummaryAddress(int as, const Address& address, const Address& mask)
{
    // Stored as text with one blank between address and mask. cloneCommonConfigs splits at that
    // blank, so the format must stay the same in all three places.
    eigrpSummaryAddresses_[as].insert(address.toString() + QLatin1Char(' ') + mask.toString());
    notifyNetworkChanged();
}

void NodeInterface::removeEigrpSummaryAddress(int as, const Address& address, const Address& mask)
{
    const auto it = eigrpSummaryAddresses_.find(as);
    if (it == eigrpSummaryAddresses_.end())
        return;
    // The set stays in the map even when it becomes empty, so the system still has an entry
    // afterwards.
    it->second.erase(address.toString() + QLatin1Char(' ') + mask.toString());
    notifyNetworkChanged();
}

// Swaps the cable without notifying the network; setConnection and removeConnection do that
// afterwards. Passing null unplugs the port and leaves unplugged_ as it is, while a real cable
// clears it.
void NodeInterface::replaceConnection(std::shared_ptr<Connection> cable)
{
    // A cable this port no longer holds must not keep pointing at it: the port
    // may go away while the far end still holds that cable.
    if (connection_ && connection_ != cable)
        connection_->forget(this);
    if (cable)
        unplugged_ = false;
    connection_ = std::move(cable);
}

void NodeInterface::setConnection(std::shared_ptr<Connection> cable)
{
    if (Network* network = thisNode_ ? thisNode_->getNetwork() : nullptr)
        network->checkThread("NodeInterface::setConnection");
    replaceConnection(std::move(cable));
    notifyNetworkChanged();
}

// Makes a cable between a device and this port and plugs it in here. In contrast to setConnection,
// the network is not notified.
std::shared_ptr<Connection> NodeInterface::createConnection(Node* device)
{
    replaceConnection(std::make_shared<Connection>(device, this));
    return connection_;
}

NodeInterface* NodeInterface::getOtherEnd() const
{
    return connection_ ? connection_->getOtherEnd(thisNode_) : nullptr;
}

// Runs in a fixed order: secure addresses and the DHCP release first, as both need the far end,
// then the unplugged marks, then the cable itself, and the notification last. With no far end,
// only the last two steps happen.
void NodeInterface::removeConnection()
{
    if (Network* network = thisNode_ ? thisNode_->getNetwork() : nullptr)
        network->checkThread("NodeInterface::removeConnection");
    if (NodeInterface* far = getOtherEnd()) {
        Node* farNode = far->getNode();
        Node* self = thisNode_;
        auto macOf = [](Node* n) { return n ? n->getMACAddress() : std::nullopt; };
        // On a switch, a static table entry for the neighbour goes with a secure address on the
        // port. Once the cable is pulled, that address is taken off, first for this side and then
        // the same way for the far side.
        if (self && self->isSwitch() && farNode && macOf(farNode) && self->getRunningConfig()) {
            const auto& table = self->getRunningConfig()->getMacAddressTable();
            const auto it = table.constFind(macOf(farNode)->toString());
            if (it != table.cend() && it->isStatic())
                secureMACAddresses_.erase(macOf(farNode)->toString());
        }
        if (farNode && farNode->isSwitch() && macOf(self) && farNode->getRunningConfig()) {
            const auto& table = farNode->getRunningConfig()->getMacAddressTable();
            const auto it = table.constFind(macOf(self)->toString());
            if (it != table.cend() && it->isStatic())
                far->secureMACAddresses_.erase(macOf(self)->toString());
        }
        // The release still travels over the cable, so it goes before the cable does.
        auto autoHost = [](Node* n) {
            return n && n->isHost() && n->getRunningConfig()
                && n->getRunningConfig()->getBoolean(Node::OBTAIN_IP_ADDRESS_AUTO);
        };
        // At most one end looks for the server: if both are hosts with automatic addresses, only
        // this one does.
        if (autoHost(self))
            self->lookForDhcpServer(false);
        else if (autoHost(farNode))
            farNode->lookForDhcpServer(false);
        // Only a cable that joined two ports leaves them unplugged, not one given
        // up while it was drawn. The far end is told now: once this end has
        // let go, the cable no longer names it.
        unplugged_ = true;
        far->unplugged_ = true;
    }
    replaceConnection(nullptr);
    notifyNetworkChanged();
}

void NodeInterface::setNetworkConnection(std::shared_ptr<NetworkConnection> link)
{
    netConnection_ = std::move(link);
    notifyNetworkChanged();
}

// Replaces the link without a notification, unlike setNetworkConnection.
std::shared_ptr<NetworkConnection> NodeInterface::createNetworkConnection(Node* connector)
{
    netConnection_ = std::make_shared<NetworkConnection>(connector, this);
    return netConnection_;
}

void NodeInterface::removeNetworkConnection()
{
    netConnection_.reset();
    notifyNetworkChanged();
}

// Starts the search with a fresh visited set, which all the nested calls then share.
bool NodeInterface::isConnectedToAddress(const Address& address, const std::optional<Address>& mask,
                                         NodeInterface* origin)
{
    std::set<const NodeInterface*> visited;
    return connectedTo(address, mask, origin, visited);
}

bool NodeInterface::connectedTo(const Address& address, const std::optional<Address>& mask, NodeInterface* origin,
                                std::set<const NodeInterface*>& visited)
{
    // Each port is searched once at most. Without this, a ring of devices would make the recursion
    // endless.
    if (!visited.insert(this).second)
        return false;
    NodeInterface* far = getOtherEnd();
    if (!far || !far->getNode())
        return false;
    if (!origin)
        origin = far;
    for (NodeInterface* p : far->getNode()->getConnectedInterfaces()) {
        if (p == origin)
            continue;
        const auto& cfg = p->getIPConfig();
        // The masks have to agree as well: both missing, or both present and equal. An address
        // with a mask on one side only is no match.
        if (cfg.getIPAddress() && *cfg.getIPAddress() == address
            && ((!cfg.getSubnetMask() && !mask) || (cfg.getSubnetMask() && mask && *cfg.getSubnetMask() == *mask)))
            return true;
        NodeInterface* o = p->getConnection() ? p->getConnection()->getOtherEnd(thisNode_) : nullptr;
        if (p->connectedTo(address, mask, o, visited))
            return true;
    }
    return false;
}

void NodeInterface::eraseConfig()
{
    description_.reset();
    isisPriorityLevel1_ = 64;
    isisPriorityLevel2_ = 64;
    ospfPriority_.reset();
    shutdown_ = false;
    isisEnabled_ = false;
    // New objects are made instead of emptying the old ones, because a configuration may be shared
    // and its other holders must keep their addresses.
    ipConfig_ = std::make_shared<IPConfig>(this);
    secondaryIPConfig_ = std::make_shared<IPConfig>(this);
    subInterfaces_.clear();
    ipInAccessList_.reset();
    ipOutAccessList_.reset();
    passiveProtocols_.clear();
    fastSwitching_ = true;
    flowFastSwitching_ = false;
    sameInterfaceFastSwitching_ = true;
}

// Copies settings, not the cable: the target keeps its own node, name and connection state. Values
// are assigned directly where a setter would ask the network for updates.
void NodeInterface::cloneCommonConfigs(NodeInterface& target) const
{
    target.shutdown_ = shutdown_;
    target.isisEnabled_ = isisEnabled_;
    target.isisPriorityLevel1_ = isisPriorityLevel1_;
    target.isisPriorityLevel2_ = isisPriorityLevel2_;
    target.ospfPriority_ = ospfPriority_;
    target.natInside_ = natInside_;
    target.ospfHelloInterval_ = ospfHelloInterval_;
    target.ospfDeadInterval_ = ospfDeadInterval_;
    target.ospfRetransmitInterval_ = ospfRetransmitInterval_;
    target.ospfTransmitDelay_ = ospfTransmitDelay_;
    target.ospfCost_ = ospfCost_;
    target.ospfAuthenticationKeys_ = ospfAuthenticationKeys_;
    // The keys were assigned directly, so the target's holder has to be told by hand.
    target.ospfKeysChanged();
    target.description_ = description_;
    // The target gets its own configuration objects whose back pointer names the target; sharing
    // them would let a change on one port show up on the other.
    IPConfig primary = ipConfig_->clone();
    primary.setPort(&target);
    target.ipConfig_ = std::make_shared<IPConfig>(primary);
    IPConfig secondary = secondaryIPConfig_->clone();
    secondary.setPort(&target);
    target.secondaryIPConfig_ = std::make_shared<IPConfig>(secondary);
    // Sub-interfaces are owned by their port, so each one is cloned for the new parent and added
    // under its own name.
    for (const auto& [name, sub] : subInterfaces_)
        target.addSubInterface(sub->clone(&target));
    target.ipInAccessList_ = ipInAccessList_;
    target.ipOutAccessList_ = ipOutAccessList_;
    // Keys only: the copy must not ask the processes for updates mid-copy.
    target.passiveProtocols_ = passiveProtocols_;
    target.fastSwitching_ = fastSwitching_;
    target.flowFastSwitching_ = flowFastSwitching_;
    target.sameInterfaceFastSwitching_ = sameInterfaceFastSwitching_;
    target.ipHelperAddresses_ = ipHelperAddresses_;
    target.cdpEnabled_ = cdpEnabled_;
    target.keepalive_ = keepalive_;
    target.frameRelayMap_ = frameRelayMap_;
    for (const auto& [as, summaries] : eigrpSummaryAddresses_) {
        for (const QString& s : summaries) {
            const QStringList parts = s.split(QLatin1Char(' '));
            if (parts.size() == 2)
                target.addEigrpSummaryAddress(as, Address(parts[0]), Address(parts[1]));
        }
    }
    target.securityEnabled_ = securityEnabled_;
    target.maxSecureAddresses_ = maxSecureAddresses_;
    target.securityViolationCounter_ = securityViolationCounter_;
    target.macAddressSticky_ = macAddressSticky_;
}

void NodeInterface::notifyNetworkChanged()
{
    if (thisNode_ && thisNode_->getNetwork())
        thisNode_->notifyNetworkChanged(this);
}

void NodeInterface::notifySubInterfaceChanged(SubInterface* sub)
{
    if (thisNode_ && thisNode_->getNetwork())
        thisNode_->notifyNetworkChanged(this, sub);
}

// ---- packet path ----

QString NodeInterface::text(const QString& key, const QVariantList& arguments)
{
    // Formatting is applied only when there are arguments; otherwise the text is taken from the
    // resources unformatted.
    auto& bundle = NetworkResources::getInstance();
    return arguments.isEmpty() ? bundle.get(key) : bundle.getFormattedString(key, arguments);
}

void NodeInterface::addTroubleshooting(const QStringList& texts) const
{
    if (thisNode_ && thisNode_->getNetwork())
        thisNode_->getNetwork()->addMultipleSleuthixMessages(texts);
}

void NodeInterface::recordPassiveEvent(const QString& key) const
{
    addTroubleshooting({text(key, {intName_, thisNode_ ? thisNode_->getName() : QString()})});
}

// Records both ends of the current cable. It has to run again for every packet, since the cable
// may have changed since the last one.
void NodeInterface::setContext()
{
    thisInterface_ = this;
    destinationInterface_ = getOtherEnd();
}

namespace {
bool carriesRouteTable(const Packet& p)
{
    return p.getData(QStringLiteral("routertable")) != nullptr;
}

bool emptyRouteTable(const Packet& p)
{
    const auto* routes = p.getDataAs<RouteList>(QStringLiteral("routertable"));
    // Without the item there is nothing to advertise either.
    return !routes || routes->isEmpty();
}

void firePacketEvent(Node* node, const QString& port, Packet& p, bool transmit)
{
    // The event holds a pointer to the packet, which may be a local copy inside send, so a
    // listener must not keep it after the call. The event is built only if somebody listens.
    if (node && node->getNetwork() && node->getNetwork()->hasPacketListeners())
        node->getNetwork()->firePacketUpdate(PacketEvent(node, port, &p, transmit));
}
}  // namespace

// The throwing form of send: the collected reasons become the exception's texts.
void NodeInterface::transmitPacket(Packet& packet)
{
    QStringList failures;
    if (!send(packet, failures))
        throw RouteException(failures);
}

// Reports a port without a cable as false instead of throwing, so a caller trying many ports need
// not catch an exception for each. With a cable it goes through the virtual transmitPacket, and
// failures there still throw.
bool NodeInterface::offerPacket(Packet& packet)
{
    // Without a cable every port type ends in the base send's own failure.
    if (connection_) {
        transmitPacket(packet);
        return true;
    }
    QStringList failures;
    return send(packet, failures);
}

bool NodeInterface::send(Packet& packet, QStringList& failures)
{
    // The sender hands one update to all its ports; each port filters and signs its own copy.
    std::optional<Packet> own;
    if (packet.isRoutingUpdate())
        own.emplace(packet);
    // For a routing update p is the local copy; for other packets it is the caller's own, so
    // changes such as a removed VLAN tag remain visible to the caller.
    Packet& p = own ? *own : packet;
    checkPassive(p, TRANSMIT_MODE);
    // Comes after checkPassive, which empties the table on a passive port. Having nothing to
    // advertise counts as success, and no event is fired.
    if ((p.getType() == Packet::RIP_UPDATE || p.getType() == Packet::IGRP_UPDATE) && emptyRouteTable(p))
        return true;
    firePacketEvent(thisNode_, intName_, p, true);

    QStringList reasons;
    checkAccessList(reasons, p, false);
    if (connection_ && connection_->getDestinationInterface() && connection_->getSourceInterface()) {
        setContext();
        // The address checks apply to a port that routes by itself. A switch port needs no
        // address, and a port with sub-interfaces has its addresses there and needs the VLAN tag
        // to stay on the packet.
        if (!isSwitching() && subInterfaces_.empty()) {
            p.removeData(QStringLiteral("vlan ID"));
            if (!ipConfig_->getIPAddress())
                reasons << (carriesRouteTable(p) ? text(QStringLiteral("sleuthixnoinfomsg"))
                                                 : text(QStringLiteral("noipadd"),
                                                        {p.getDestination() ? p.getDestination()->toString()
                                                                            : QStringLiteral("null")}));
            if (!ipConfig_->getSubnetMask())
                reasons << (carriesRouteTable(p) ? text(QStringLiteral("sleuthixnoinfomsg"))
                                                 : text(QStringLiteral("nosubmask")));
        }
        if (shutdown_)
            reasons << text(QStringLiteral("intshutdown"), {intName_});
    } else {
        reasons << text(QStringLiteral("noconnect"));
    }
    // Signs an OSPF packet with this port's timers, keys and areas; it must come before delivery,
    // because the far port checks these items.
    reasons << checkOspfTransmit(p);
    if (!reasons.isEmpty()) {
        failures = reasons;
        return false;
    }
    // Logged only once all checks have passed, so a refused echo never shows up as sent.
    if (p.getType() == Packet::ECHO_REQUEST || p.getType() == Packet::ECHO_REPLY)
        thisNode_->debugIpPacket(p, *this, true);
    if (!destinationInterface_) {
        failures = QStringList{text(QStringLiteral("noconnect"))};
        return false;
    }
    // Runs the whole remaining journey before it returns. An exception from a later hop passes
    // through here to the sender.
    destinationInterface_->receivePacket(p);
    return true;
}

void NodeInterface::receivePacket(Packet& p)
{
    // A hello to a router is settled here and never reaches the filters, the TTL count or the
    // forwarding below. A shut or passive port, or a router without area 0, drops it silently.
    if (thisNode_ && thisNode_->isRouter() && p.getType() == Packet::OSPF_HELLO) {
        // A passive port hears no hellos; one whose settings do not fit forms
        // no adjacency, and the process only reports the refusal.
        if (!shutdown_ && thisNode_->hasOspfArea(0) && !isPassiveForOspf()) {
            // The adjacency a point-to-point hello forms belongs to the port that heard it.
            p.setData(OspfProtocol::HELLO_RECEIVING_PORT, intName_);
            if (!checkOspfReceive(p).isEmpty())
                p.setData(OspfProtocol::HELLO_REFUSED,
                          ospfIntervalsDiffer(p) ? QStringLiteral("intervals") : QStringLiteral("authentication"));
            thisNode_->receiveOspfHello(p);
        }
        return;
    }
    checkPassive(p, RECEIVE_MODE);
    // EIGRP updates without routes end at the receiver, while send already stops empty RIP and
    // IGRP updates at the sender.
    if (p.getType() == Packet::EIGRP_UPDATE && emptyRouteTable(p))
        return;
    firePacketEvent(thisNode_, intName_, p, false);

    QStringList reasons;
    setContext();
    // Runs before the address translation, so the inbound list judges the addresses as they
    // arrived. A refusal throws from inside.
    checkAccessList(reasons, p, true);
    if ((isNatInside() || isNatOutside()) && thisNode_)
        thisNode_->translateAddresses(*this, p);
    p.decrementTTL();
    // Ends packets that circle in a loop. The expiry is reported to troubleshooting; reasons is
    // still empty here, since a refusing access list has already thrown.
    if (p.getTTL() <= 0) {
        recordPassiveEvent(QStringLiteral("ttlexpired"));
        throw RouteException(reasons);
    }
    // VTP concerns switches, so a router drops it quietly before the address checks could turn it
    // into a failure.
    if ((p.getType() == Packet::VTP_UPDATE || p.getType() == Packet::VTP_UPDATE_REQUEST) && thisNode_
        && thisNode_->isRouter())
        return;
    // A port without a usable address may fail for two reasons at once: a mask that is absent or
    // differs from the far port's, and a missing address. The second is not held against a tagged
    // frame.
    if (!hasAddressOrSwitching()) {
        if (destinationInterface_ && destinationInterface_->getIPConfig().getSubnetMask()
            && !(ipConfig_->getSubnetMask()
                 && *ipConfig_->getSubnetMask() == *destinationInterface_->getIPConfig().getSubnetMask()))
            reasons << text(QStringLiteral("notsamesub"));
        if (!ipConfig_->getIPAddress() && !p.getData(QStringLiteral("vlan ID")))
            reasons << text(QStringLiteral("missingipadd"));
    }
    if (isShutDown())
        reasons << text(QStringLiteral("intshutdown"), {intName_});
    checkForDuplicateAddresses(p, reasons);
    reasons << checkOspfReceive(p);
    // The port's state is its VLAN 1 role; a frame of another VLAN was let
    // through by the sending switch's tree of that VLAN.
    if (stpState_ != 1 && !p.getData(QStringLiteral("vlan ID")))
        reasons << QString(STP_BLOCKING_TEXT);
    // Must stay ahead of the throw below: a 2950 family switch then still handles spanning-tree
    // updates on a blocking port, whose reasons would otherwise end the method first.
    if (p.getType() == Packet::BDPU_UPDATE && thisNode_ && thisNode_->isSwitch2950Family())
        thisNode_->processBDPUUpdate(p, *this);
    if (!reasons.isEmpty())
        throw RouteException(reasons);

    const QString& type = p.getType();
    // Types that match neither this list nor the two VTP types are accepted and go no further.
    if (type == Packet::ECHO_REQUEST || type == Packet::ECHO_REPLY || type == Packet::TELNET_REQUEST
        || type == Packet::TELNET_REPLY || type == Packet::TCP_REQUEST || type == Packet::TCP_REPLY
        || type == Packet::DHCP_DISCOVER || type == Packet::DHCP_RELEASE || type == Packet::RIP_UPDATE
        || type == Packet::IGRP_UPDATE || type == Packet::EIGRP_UPDATE || type == Packet::OSPF_UPDATE
        || type == Packet::OSPF_HELLO || type == Packet::ISIS_UPDATE) {
        processReceivedPacket(p, reasons);
        if (type == Packet::ECHO_REQUEST || type == Packet::ECHO_REPLY)
            thisNode_->debugIpPacket(p, *this, false);
    } else if (type == Packet::VTP_UPDATE) {
        receiveVtpUpdate(p);
    } else if (type == Packet::VTP_UPDATE_REQUEST) {
        receiveVtpRequest(p);
    }
    // Checked a second time because processReceivedPacket can add reasons without throwing.
    if (!reasons.isEmpty())
        throw RouteException(reasons);
}

bool NodeInterface::hasAddressOrSwitching() const
{
    if (ipConfig_->getIPAddress() && ipConfig_->getSubnetMask())
        return true;
    for (const auto& [name, sub] : subInterfaces_) {
        if (sub->getIPConfig().getIPAddress() && sub->getIPConfig().getSubnetMask())
            return true;
    }
    return isSwitching();
}

// Only packets that open an exchange are checked; replies and routing updates pass without the
// search through the network.
void NodeInterface::checkForDuplicateAddresses(const Packet& p, QStringList& reasons) const
{
    const QString& type = p.getType();
    if (type != Packet::ECHO_REQUEST && type != Packet::TELNET_REQUEST && type != Packet::TCP_REQUEST
        && type != Packet::TRACE_ROUTES)
        return;
    Network* network = thisNode_ ? thisNode_->getNetwork() : nullptr;
    if (network && !network->isIpAddrUnique(this, false))
        reasons << text(QStringLiteral("multipaddr"), {ipConfig_->getIPAddress()->toString()});
}

// On a router, the four named ports are asked as well as the receiving one, so a ping to the
// address of S0/0 that comes in by F0/0 is answered at once. A shut port does not answer for its
// addresses.
bool NodeInterface::iAmDestination(const std::optional<Address>& address) const
{
    if (!address)
        return false;
    auto holds = [&](const NodeInterface* port) {
        if (!port || port->shutdown_)
            return false;
        if (port->ipConfig_->getIPAddress() && *port->ipConfig_->getIPAddress() == *address)
            return true;
        if (port->secondaryIPConfig_->getIPAddress() && *port->secondaryIPConfig_->getIPAddress() == *address)
            return true;
        for (const auto& [name, sub] : port->subInterfaces_) {
            if (sub->getIPConfig().getIPAddress() && *sub->getIPConfig().getIPAddress() == *address)
                return true;
        }
        return false;
    };
    if (holds(this))
        return true;
    if (thisNode_ && thisNode_->isRouter()) {
        for (const char* name : {"F0/0", "F0/1", "S0/0", "S0/1"}) {
            if (holds(thisNode_->getInterface(QString::fromLatin1(name))))
                return true;
        }
    }
    return false;
}

// Gives an error only on a switch whose VLAN 1 interface is shut: its own address is then out of
// reach, although it still forwards frames for others.
QStringList NodeInterface::getDestinationErrors() const
{
    if (thisNode_ && thisNode_->isSwitch() && thisNode_->getRunningConfig()
        && thisNode_->getRunningConfig()->getBoolean(Node::IS_INTERFACE_VLAN1_SHUTDOWN))
        return {text(QStringLiteral("vlan1Shutdown"), {thisNode_->getName()})};
    return {};
}

// Decides between answering, serving DHCP and forwarding, in that order. Whatever is left over is
// a failure, except for routing updates, which may end here.
void NodeInterface::processReceivedPacket(Packet& p, QStringList& reasons)
{
    // A switch's own address is its interface in VLAN 1: a frame of another
    // VLAN reaches it only where the switch routes (a VLAN interface).
    const bool otherVlan = thisNode_ && thisNode_->isSwitch() && p.getData(QStringLiteral("vlan ID"));
    if (!otherVlan && iAmDestination(p.getDestination())) {
        // The error text goes to troubleshooting only; the exception itself is thrown without
        // reasons.
        const QStringList errors = getDestinationErrors();
        if (!errors.isEmpty()) {
            addTroubleshooting(errors);
            throw RouteException();
        }
        if (p.getType() == Packet::ECHO_REQUEST) {
            const auto* dlci = p.getDataAs<qint32>(QStringLiteral("dlciNumber"));
            processEchoRequest(p, dlci ? *dlci : 0, reasons);
        } else if (p.getType() == Packet::ECHO_REPLY) {
            if (thisNode_)
                thisNode_->echoReplyReceived(p.getIpTtl());
        } else if (p.getType() == Packet::TELNET_REQUEST) {
            processTelnetRequest(p);
        } else if (p.getType() == Packet::TCP_REQUEST) {
            processTcpRequest(p);
        }
        return;
    }
    // Tested after the destination check, because a discover need not be addressed to this router.
    // Only the 2600 model serves DHCP; elsewhere the request is forwarded like other packets.
    if ((p.getType() == Packet::DHCP_DISCOVER || p.getType() == Packet::DHCP_RELEASE) && thisNode_
        && thisNode_->getModel() == NodeModel::Router2600) {
        thisNode_->processDhcpRequest(p, *this);
        return;
    }
    if (thisNode_ && thisNode_->isBroadcastable()) {
        if (thisNode_->isRouter()) {
            p.forwardedByRouter();
            // The DLCI the frame came with names the PVC it crossed: what the
            // router sends on leaves by each exit's own, or by none.
            p.removeData(QStringLiteral("dlciNumber"));
        }
        QList<NodeInterface*> ports = thisNode_->getConnectedInterfaces();
        // A packet normally does not leave by the port it came in on. The exception is a tagged
        // one on a port with sub-interfaces: routing from VLAN 10 to VLAN 20 over a single cable
        // has to send it back out there.
        if (!(p.getData(QStringLiteral("vlan ID")) && !subInterfaces_.empty()))
            ports.removeAll(this);
        if (!thisNode_->broadcastPacket(p, ports))
            throw RouteException(reasons);
        return;
    }
    if (p.isRoutingUpdate())
        return;
    reasons << text(QStringLiteral("addressnotfound"),
                    {p.getDestination() ? p.getDestination()->toString() : QStringLiteral("null")});
}

// The reply swaps source and destination, so it carries the address that was pinged, even if that
// belongs to another port of the router.
void NodeInterface::processEchoRequest(Packet& request, int dlci, QStringList& reasons)
{
    Packet reply(Packet::ECHO_REPLY, request.getDestination(), request.getSource());
    if (thisNode_ && !thisNode_->isRouter() && !thisNode_->isSwitch())
        reply.setIpTtl(Packet::HOST_INITIAL_IP_TTL);
    if (thisNode_ && thisNode_->isHost()) {
        if (NodeInterface* e00 = thisNode_->getInterface(QStringLiteral("E0/0"));
            e00 && e00->getIPConfig().getDefaultGateway())
            reply.setData(QStringLiteral("defaultgateway"), *e00->getIPConfig().getDefaultGateway());
        // Keeps the reply in the VLAN the request arrived in; without the tag it would be treated
        // as VLAN 1.
        if (const PacketValue* vlan = request.getData(QStringLiteral("vlan ID")))
            reply.setData(QStringLiteral("vlan ID"), *vlan);
        reply.setData(QStringLiteral("hopCount"), qint32(0));
    }
    // Sends the answer back with the circuit number the request carried; 0 stands for a request
    // without one.
    if (dlci > 0)
        reply.setData(QStringLiteral("dlciNumber"), qint32(dlci));
    // A router offers the reply to all its interfaces, since the way back need not be the port the
    // request came by. Other devices answer through this port.
    if (thisNode_ && thisNode_->isRouter()) {
        if (!thisNode_->broadcastPacket(reply, thisNode_->getInterfaces()))
            throw RouteException(reasons);
    } else {
        transmitPacket(reply);
    }
}

void NodeInterface::processTelnetRequest(Packet& request)
{
    // A device already stored in the request takes precedence over this port's node;
    // LoopbackInterface stores its router there.
    Node* answering = thisNode_;
    if (auto* const* stored = request.getDataAs<Node*>(QStringLiteral("Telnet Data Packet")); stored && *stored)
        answering = *stored;
    // A router with an inbound terminal access list that refuses the request returns here, with
    // neither a reply nor an exception.
    if (answering && answering->getRunningConfig()
        && answering->getRunningConfig()->contains(Node::VTY_IN_ACCESS_LIST) && answering->isRouter()
        && !answering->checkAccessList(request))
        return;
    // Written into the request rather than the reply, so the caller that still holds the request
    // can read from it which device answered.
    request.setData(QStringLiteral("Telnet Data Packet"), answering);
    Packet reply(Packet::TELNET_REPLY, std::nullopt, request.getSource());
    transmitPacket(reply);
}

void NodeInterface::processTcpRequest(Packet& request)
{
    Node* answering = thisNode_;
    if (auto* const* stored = request.getDataAs<Node*>(QStringLiteral("TCP Data Packet")); stored && *stored)
        answering = *stored;
    request.setData(QStringLiteral("TCP Data Packet"), answering);
    Packet reply(Packet::TCP_REPLY, std::nullopt, request.getSource());
    transmitPacket(reply);
}

// Throws as soon as the list refuses, so reasons holds nothing new when the method returns
// normally. It applies to routers only, and only to the echo, trace and Telnet types; routing
// updates are never filtered here.
void NodeInterface::checkAccessList(QStringList& reasons, const Packet& p, bool inbound) const
{
    if (!thisNode_ || !thisNode_->isRouter())
        return;
    const std::optional<QString>& name = inbound ? ipInAccessList_ : ipOutAccessList_;
    if (!name)
        return;
    const QString& type = p.getType();
    if (type != Packet::ECHO_REQUEST && type != Packet::ECHO_REPLY && type != Packet::TRACE_ROUTES
        && type != Packet::TELNET_REQUEST && type != Packet::TELNET_REPLY)
        return;
    const AccessListCheck* list = thisNode_->getAccessList(*name);
    // A name for which the router has no list permits everything, the same as having no list set
    // on the port.
    if (!list || list->allow(p))
        return;
    if (list->hasAllDeny())
        reasons << text(QStringLiteral("accessListAllDeny"));
    else if (type == Packet::ECHO_REQUEST && list->isStandardList())
        reasons << text(QStringLiteral("accessListPing"),
                        {p.getSource() ? p.getSource()->toString() : QStringLiteral("null")});
    else
        reasons << text(QStringLiteral("destBlockedByAccList"));
    addTroubleshooting(reasons);
    throw RouteException(reasons);
}

// Counts the packet only on a 2950 family switch or a 2600 router, with CDP enabled both on the
// port and on the device.
void NodeInterface::receiveCdpPacket()
{
    if (!cdpEnabled_ || !thisNode_ || !thisNode_->getRunningConfig())
        return;
    const bool counts = thisNode_->isSwitch2950Family() || thisNode_->getModel() == NodeModel::Router2600;
    if (counts && thisNode_->getRunningConfig()->getBoolean(Node::IS_CDP_RUNNING))
        thisNode_->setCdpVer2InputCntr(thisNode_->getCdpVer2InputCntr() + 1);
}

void NodeInterface::receiveVtpUpdate(Packet& p)
{
    if (thisNode_ && thisNode_->isSwitch())
        thisNode_->receiveVtpUpdate(p, *this);
}

void NodeInterface::receiveVtpRequest(Packet& p)
{
    if (thisNode_ && thisNode_->isSwitch())
        thisNode_->receiveVtpUpdateRequest(p, *this);
}

// ---- passive ports and OSPF authentication ----

void NodeInterface::checkPassive(Packet& p, int direction)
{
    if (!thisNode_ || !thisNode_->isRouter() || !thisNode_->getRunningConfig())
        return;
    Config& config = *thisNode_->getRunningConfig();
    const bool transmit = direction == TRANSMIT_MODE;
    const QString key = transmit ? QStringLiteral("passiveTransmit") : QStringLiteral("passiveReceive");
    // Being passive is not enough: each protocol also says whether it may still transmit or
    // receive on a passive port, so the result can differ by direction.
    auto suppressed = [&](IPProtocol* protocol) {
        return protocol && isPassive(protocol)
            && (transmit ? !protocol->canPassiveTransmit() : !protocol->canPassiveReceive());
    };
    const QString& type = p.getType();
    if (type == Packet::RIP_UPDATE) {
        IPProtocol* rip = config.getRipProtocol();
        if (!suppressed(rip))
            return;
        // The update is rebuilt from the RIP process, or from the old addresses where it yields no
        // packet, and the table is then overwritten with an empty one.
        Packet empty = rip->makeNetworksPacket().value_or(Packet(Packet::RIP_UPDATE, p.getSource(), p.getDestination()));
        empty.setData(QStringLiteral("routertable"), RouteList());
        p = empty;
        recordPassiveEvent(key);
    } else if (type == Packet::IGRP_UPDATE || type == Packet::EIGRP_UPDATE) {
        // Several processes can run side by side, so the numbers of the passive ones are gathered
        // and just their routes are taken out.
        QList<int> numbers;
        for (const auto& [number, protocol] :
             type == Packet::IGRP_UPDATE ? config.getIgrpProtocols() : config.getEigrpProtocols()) {
            if (suppressed(protocol.get()))
                numbers << protocol->getAutonomousSystemNumber();
        }
        filterPassiveIgrp(numbers, p, key);
    } else if (type == Packet::OSPF_UPDATE) {
        QList<OspfNetwork> networks;
        for (const auto& [number, protocol] : config.getOspfProtocols()) {
            if (suppressed(protocol.get()))
                networks << protocol->getOspfNetworks();
        }
        // A passive port forms no adjacency: nothing of a neighbour's update,
        // routes or link-state records, comes in through it.
        if (!transmit && !networks.isEmpty()) {
            const auto* routes = p.getDataAs<RouteList>(QStringLiteral("routertable"));
            // Noted before the items are cleared, so that an update that carried nothing causes no
            // message.
            const bool carried = (routes && !routes->isEmpty()) || p.getData(Packet::OSPF_LSA_UPDATE);
            p.setData(QStringLiteral("routertable"), RouteList());
            p.removeData(Packet::OSPF_LSA_UPDATE);
            if (carried)
                recordPassiveEvent(key);
            return;
        }
        filterPassiveOspf(networks, p, key);
    } else if (type == Packet::ISIS_UPDATE) {
        if (!suppressed(config.getIsisProtocol()))
            return;
        Packet empty(Packet::ISIS_UPDATE);
        empty.setData(QStringLiteral("routertable"), RouteList());
        p = empty;
        recordPassiveEvent(key);
    }
}

void NodeInterface::filterPassiveOspf(const QList<OspfNetwork>& networks, Packet& p, const QString& key) const
{
    if (networks.isEmpty())
        return;
    const auto* routes = p.getDataAs<RouteList>(QStringLiteral("routertable"));
    if (!routes)
        return;
    RouteList kept;
    for (const auto& route : *routes) {
        bool passive = false;
        for (const OspfNetwork& n : networks) {
            if (route && route->getDestinationNetwork().matches(n.networkNumber, n.wildcardMask)
                && route->getAreaNumber() == n.areaNumber) {
                passive = true;
                break;
            }
        }
        if (!passive)
            kept << route;
    }
    // Worked out before setData, because routes points into the packet's own item, which the next
    // line replaces.
    const bool shorter = kept.size() < routes->size();
    p.setData(QStringLiteral("routertable"), kept);
    if (shorter)
        recordPassiveEvent(key);
}

// With the passive number 100, a table with routes of systems 100 and 200 keeps only those of 200.
// Null entries are dropped too, and a table that shrinks is reported.
void NodeInterface::filterPassiveIgrp(const QList<int>& numbers, Packet& p, const QString& key) const
{
    if (numbers.isEmpty())
        return;
    const auto* routes = p.getDataAs<RouteList>(QStringLiteral("routertable"));
    if (!routes)
        return;
    RouteList kept;
    for (const auto& route : *routes) {
        if (route && !numbers.contains(route->getAutonomousSystemNumber()))
            kept << route;
    }
    const bool shorter = kept.size() < routes->size();
    p.setData(QStringLiteral("routertable"), kept);
    if (shorter)
        recordPassiveEvent(key);
}

namespace {
// Joins the area entries of all OSPF processes into one list. authenticationFails only asks
// whether it is empty, so it matters that some area has authentication, not which one.
QStringList routerAreaAuthentications(Config& config)
{
    QStringList all;
    for (const auto& [number, protocol] : config.getOspfProtocols()) {
        if (protocol)
            all << protocol->getAreaAuthentications();
    }
    return all;
}
}  // namespace

namespace {
bool isOspfPacket(const Packet& p)
{
    return p.getType() == Packet::OSPF_UPDATE || p.getType() == Packet::OSPF_HELLO;
}

// Keys that do not fit fail a packet whether or not an area asks for
// authentication; without keys, an area authentication on one side only does.
bool authenticationFails(bool keyMismatch, const QStringList& theirs, const QStringList& mine)
{
    // With fitting keys, an area entry on one side and none on the other still gives true; entries
    // on both sides, or on neither, give false.
    return keyMismatch || theirs.isEmpty() != mine.isEmpty();
}
}  // namespace

// A timer missing from the packet counts as equal; only a value that is present and different is a
// mismatch.
bool NodeInterface::ospfIntervalsDiffer(const Packet& p) const
{
    const auto* hello = p.getDataAs<qint32>(OspfProtocol::HELLO_INTERVAL);
    const auto* dead = p.getDataAs<qint32>(OspfProtocol::DEAD_INTERVAL);
    return (hello && *hello != ospfHelloInterval_) || (dead && *dead != ospfDeadInterval_);
}

QList<QStringList> NodeInterface::ospfAuthList() const
{
    OspfAuthList keys;
    for (const auto& [id, pair] : ospfAuthenticationKeys_)
        keys << pair;
    // The simple password appears twice: above as a pair of type and key, and here as a list with
    // the key alone. ospfKeysMismatch can read either shape.
    if (const std::optional<QString> password = getOspfAuthenticationKey())
        keys << QStringList{*password};
    return keys;
}

// One shared key is enough, and ids and types are not compared. If the packet brings no keys, it
// fits only a port that has none itself.
bool NodeInterface::ospfKeysMismatch(const QList<QStringList>* received) const
{
    if (!received || received->isEmpty())
        return !ospfAuthenticationKeys_.empty();
    for (const QStringList& element : *received) {
        const QString key = element.size() >= 2 ? element.at(1) : element.join(QLatin1Char(','));
        for (const auto& [id, pair] : ospfAuthenticationKeys_) {
            if (pair.size() >= 2 && pair.at(1) == key)
                return false;
        }
    }
    return true;
}

// Asks in advance, without a packet, whether two ports would become neighbours. The keys are
// tested in both directions, as each side has to accept the other. If a node or its configuration
// is missing, only the passive marks and the timers count.
bool NodeInterface::formsOspfAdjacency(const NodeInterface& peer) const
{
    if (isPassiveForOspf() || peer.isPassiveForOspf())
        return false;
    if (ospfHelloInterval_ != peer.ospfHelloInterval_ || ospfDeadInterval_ != peer.ospfDeadInterval_)
        return false;
    Node* far = peer.getNode();
    if (!thisNode_ || !far || !thisNode_->getRunningConfig() || !far->getRunningConfig())
        return true;
    const QStringList mine = routerAreaAuthentications(*thisNode_->getRunningConfig());
    const QStringList theirs = routerAreaAuthentications(*far->getRunningConfig());
    const OspfAuthList sent = peer.ospfAuthList();
    const OspfAuthList back = ospfAuthList();
    return !authenticationFails(ospfKeysMismatch(&sent), theirs, mine)
        && !authenticationFails(peer.ospfKeysMismatch(&back), mine, theirs);
}

// Writes into the packet and refuses nothing: the returned list is empty on every path, so send
// gains no reason from it. Packets that are not OSPF, or do not leave a router, stay untouched.
QStringList NodeInterface::checkOspfTransmit(Packet& p) const
{
    if (!isOspfPacket(p) || !thisNode_ || !thisNode_->isRouter() || !thisNode_->getRunningConfig())
        return {};
    Config& config = *thisNode_->getRunningConfig();
    p.setData(OspfProtocol::HELLO_INTERVAL, qint32(ospfHelloInterval_));
    p.setData(OspfProtocol::DEAD_INTERVAL, qint32(ospfDeadInterval_));
    // A router hands on the update it received: what the last port signed it
    // with goes, and this port's own keys and areas, if any, take its place.
    const OspfAuthList keys = ospfAuthList();
    if (config.getBoolean(Node::IS_OSPF_RUNNING) && !keys.isEmpty())
        p.setData(Packet::OSPF_AUTHENTICATION, keys);
    else
        p.removeData(Packet::OSPF_AUTHENTICATION);
    const QStringList areas = routerAreaAuthentications(config);
    // Wrapped in std::any, so ospfRefusal has to unwrap it as a QStringList again; the two types
    // must change together.
    if (!areas.isEmpty())
        p.setData(Packet::OSPF_AUTHENTICATION_AREAS, std::any(areas));
    else
        p.removeData(Packet::OSPF_AUTHENTICATION_AREAS);
    return {};
}

// Gives the refusal text, or an empty list if the packet is acceptable. The flag is raised only
// for an authentication failure, so that a caller can tell it from differing intervals, which are
// tested first.
QStringList NodeInterface::ospfRefusal(const Packet& p, bool* authentication) const
{
    if (!isOspfPacket(p) || !thisNode_ || !thisNode_->isRouter() || !thisNode_->getRunningConfig())
        return {};
    Config& config = *thisNode_->getRunningConfig();
    if (!config.getBoolean(Node::IS_OSPF_RUNNING))
        return {};

    // Ports whose hello or dead intervals differ form no adjacency.
    if (ospfIntervalsDiffer(p))
        return {text(QStringLiteral("ospfintervalmismatch"), {intName_, thisNode_->getName()})};

    // A packet without the key item hands over a null pointer, which ospfKeysMismatch treats like
    // an empty list.
    const bool mismatch = ospfKeysMismatch(p.getDataAs<OspfAuthList>(Packet::OSPF_AUTHENTICATION));

    QStringList theirs;
    if (const auto* areas = p.getDataAs<std::any>(Packet::OSPF_AUTHENTICATION_AREAS)) {
        if (const auto* list = std::any_cast<QStringList>(areas))
            theirs = *list;
    }
    const QStringList mine = routerAreaAuthentications(config);
    if (!authenticationFails(mismatch, theirs, mine))
        return {};
    if (authentication)
        *authentication = true;
    return {text(QStringLiteral("ospfauthenticationfail"), {intName_, thisNode_->getName()})};
}

// A trial run: an empty update is signed as the sender would sign it and then judged here, without
// being sent and without an event.
QStringList NodeInterface::ospfRefusalOf(const NodeInterface& sender, bool* authentication) const
{
    Packet p(Packet::OSPF_UPDATE);
    sender.checkOspfTransmit(p);
    return ospfRefusal(p, authentication);
}

// Adds a side effect to ospfRefusal: after an authentication failure, each OSPF process gets to
// examine the routes the update carried. Differing intervals return before that.
QStringList NodeInterface::checkOspfReceive(const Packet& p) const
{
    bool authentication = false;
    QStringList refused = ospfRefusal(p, &authentication);
    if (!authentication)
        return refused;
    // The flag is raised only after ospfRefusal found a node and a running configuration, so both
    // exist at this point.
    Config& config = *thisNode_->getRunningConfig();
    const RouteList routes = p.getDataAs<RouteList>(QStringLiteral("routertable"))
        ? *p.getDataAs<RouteList>(QStringLiteral("routertable"))
        : RouteList();
    for (const auto& [number, protocol] : config.getOspfProtocols()) {
        if (protocol)
            protocol->checkAreaAuthentication(routes);
    }
    return refused;
}

}  // namespace kv
