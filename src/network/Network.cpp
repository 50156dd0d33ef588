#include "network/Network.h"

#include "network/DetachedBuild.h"
#include "network/device/AbstractNode.h"
#include "network/link/PeerLink.h"
#include "network/device/Config.h"
#include "network/link/Confluo.h"
#include "network/link/LinkConnectionException.h"
#include "network/port/SerialInterface.h"
#include "network/port/Connection.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/IPRoute.h"
#include "network/routing/DistanceVectorFlood.h"
#include "network/routing/IsisFlood.h"
#include "network/routing/OspfFlood.h"
#include "network/NetworkEvent.h"
#include "network/device/Node.h"
#include "network/port/NodeInterface.h"
#include "network/packet/PacketEvent.h"
#include "network/switch/SpanningTreeProtocol.h"
#include "util/Logging.h"

#include <QMutexLocker>

#include <algorithm>
#include <exception>
#include <optional>
#include <tuple>
#include <stdexcept>
#include <utility>

namespace kv {

static auto logger = kv::logging::getLogger("Network");

namespace {
bool isConnector(const Node* device)
{
    return device->getModel() == NodeModel::Confluo;
}

// The distance of a protocol's routes: one protocol's route keeps another's
// out of a table exactly when its distance is lower.
int distanceOf(RoutingProtocol protocol)
{
    switch (protocol) {
    case RoutingProtocol::Rip:
        return IPRoute::RIP_DEFAULT_AD;
    case RoutingProtocol::Igrp:
        return IPRoute::IGRP_DEFAULT_AD;
    case RoutingProtocol::Eigrp:
        return IPRoute::EIGRP_DEFAULT_AD;
    case RoutingProtocol::Ospf:
        return IPRoute::OSPF_DEFAULT_AD;
    case RoutingProtocol::Isis:
        return IPRoute::ISIS_DEFAULT_AD;
    case RoutingProtocol::Bgp:
        break;
    }
    return IPRoute::BGP_DEFAULT_AD;
}

QList<QLatin1String> runFlagsOf(RoutingProtocol protocol)
{
    switch (protocol) {
    case RoutingProtocol::Rip:
        return {Node::IS_RIP_RUNNING, Node::IS_RIP2_RUNNING};
    case RoutingProtocol::Igrp:
        return {Node::IS_IGRP_RUNNING};
    case RoutingProtocol::Eigrp:
        return {Node::IS_EIGRP_RUNNING};
    case RoutingProtocol::Ospf:
        return {Node::IS_OSPF_RUNNING};
    case RoutingProtocol::Isis:
        return {Node::IS_ISIS_RUNNING};
    case RoutingProtocol::Bgp:
        break;
    }
    return {};
}

bool runs(const Config& config, RoutingProtocol protocol)
{
    for (QLatin1String flag : runFlagsOf(protocol))
        if (config.getBoolean(flag))
            return true;
    return false;
}

// The refreshed protocols by their routes' distance, lowest first: advertised
// again in this order, each route meets only worse ones.
constexpr RoutingProtocol kByDistance[] = {RoutingProtocol::Eigrp, RoutingProtocol::Igrp, RoutingProtocol::Ospf,
                                           RoutingProtocol::Isis, RoutingProtocol::Rip};

// The protocols a router runs whose routes `protocol`'s may have kept out of its table.
QList<RoutingProtocol> outrankedAt(const Config& config, RoutingProtocol protocol)
{
    QList<RoutingProtocol> out;
    for (RoutingProtocol other : kByDistance)
        if (distanceOf(other) > distanceOf(protocol) && runs(config, other))
            out << other;
    return out;
}
}  // namespace

Network::Network(const QString& name) : name_(name.isEmpty() ? QString(DEFAULT_NAME) : name)
{
    if (DetachedBuild* build = DetachedBuild::current())
        detached_ = build->scheduler();
}

Network::~Network()
{
    if (detached_) {
        // Nothing else holds it any more: its devices' timers go with it.
        owner_.adopt();
        detached_->adoptThread();
    }
    owner_.check("Network::~Network");
    dropLocalLinks();
    // Devices go before the rest; their ports unhook cables to one another.
    nodes_.clear();
    owned_.clear();
}

void Network::attach()
{
    if (!detached_)
        return;
    // Inside a build, getInstance answers the build's own scheduler.
    if (DetachedBuild::current())
        throw std::logic_error("Network::attach inside a detached build");
    Scheduler& target = Scheduler::getInstance();
    target.owner().check("Network::attach");
    owner_.adopt();
    detached_->adoptThread();
    detached_->transferTo(target);
    detached_.reset();
}

void Network::setName(const QString& name)
{
    name_ = name;
    if (listeners_) {
        const NetworkEvent event(this);
        for (NetworkListener* listener : listenersSnapshot())
            listener->networkChanged(event);
    }
}

QString Network::getDisplayName() const
{
    QString text = name_.trimmed();
    const qsizetype i = text.indexOf(QStringLiteral(".pxm"));
    return i < 0 ? text : text.left(i);
}

bool Network::equals(const Network* other) const
{
    if (!other)
        return false;
    return other == this || other->name_.trimmed() == name_.trimmed();
}

void Network::setBackgroundColorRGB(int rgb)
{
    backgroundColorRGB_ = rgb;
    if (listeners_) {
        const NetworkEvent event(this);
        for (NetworkListener* listener : listenersSnapshot())
            listener->networkChanged(event);
    }
}

QString Network::createIdFor(int n)
{
    if (n <= 26)
        return QString(QChar(UNICODE_A + n));
    return createIdFor((n - 1) / 26) + (n % 26 == 0 ? QStringLiteral("Z") : QString(QChar(UNICODE_A + n % 26)));
}

int* Network::counterFor(const Node* device)
{
    switch (device->getModel()) {
    case NodeModel::WirelessHost:
        return &wirelessHostCounter_;
    case NodeModel::Host:
        return &hostCounter_;
    case NodeModel::Router3200:
        return &router3200Counter_;
    case NodeModel::Router2600:
        return &router2600Counter_;
    case NodeModel::Switch1900:
        return &switch1900Counter_;
    case NodeModel::Switch4000:
        return &switch4000Counter_;
    case NodeModel::Switch3550:
        return &switch3550Counter_;
    case NodeModel::Switch2950:
        return &switch2950Counter_;
    case NodeModel::Confluo:
        return &confluoCounter_;
    default:
        return nullptr;
    }
}

QString Network::nextFreeId(int& counter)
{
    // Removals lower the counter (and a file may restore a small one), so the
    // next value can name a device that is still here: skip to a free id.
    // Ids are letters: a counter below 0 starts again from A.
    counter = std::max(counter, 0);
    const auto held = idHolders_.constFind(&counter);
    QString id;
    do
        id = createIdFor(++counter);
    while (held != idHolders_.cend() && held->value(id) > 0);
    return id;
}

void Network::indexId(const Node* device)
{
    const int* counter = counterFor(device);
    if (!counter)
        return;
    const QString id = device->getId().value_or(QString());
    indexedIds_.insert(device, id);
    if (!id.isNull())
        ++idHolders_[counter][id];
}

void Network::unindexId(const Node* device)
{
    const auto it = indexedIds_.constFind(device);
    if (it == indexedIds_.cend())
        return;
    if (!it->isNull()) {
        QHash<QString, int>& holders = idHolders_[counterFor(device)];
        if (--holders[*it] <= 0)
            holders.remove(*it);
    }
    indexedIds_.erase(it);
}

void Network::deviceIdChanged(const Node* device)
{
    if (!indexedIds_.contains(device))
        return;
    unindexId(device);
    indexId(device);
}

void Network::announceDevice(Node* device, int type)
{
    if (!listeners_)
        return;
    const NetworkEvent event(this, device, type);
    for (NetworkListener* listener : listenersSnapshot())
        listener->deviceEvent(event);
}

Node* Network::add(std::unique_ptr<Node> device, bool assignId)
{
    owner_.check("Network::add");
    if (!device)
        return nullptr;
    Node* raw = device.get();
    // A device handed back by remove() may still name this network: its id
    // below is indexed once, here.
    raw->setNetwork(nullptr);
    if (assignId && !raw->getId()) {
        if (int* counter = counterFor(raw))
            raw->setId(nextFreeId(*counter));
    }
    indexId(raw);
    owned_.push_back(std::move(device));
    nodes_.append(raw);
    connectors_ += isConnector(raw) ? 1 : 0;
    raw->setNetwork(this);
    members_.insert(raw);
    reindexAddresses(raw);
    announceDevice(raw, NetworkEvent::DEVICE_ADDED);
    return raw;
}

void Network::countBack(const Node* device)
{
    if (int* counter = device ? counterFor(device) : nullptr)
        ++*counter;
}

std::unique_ptr<Node> Network::remove(Node* device)
{
    owner_.check("Network::remove");
    SpanningTreeProtocol::treeChanged();
    if (!device)
        return nullptr;
    // The refreshes its cables' removal asks for run once, without the device.
    RefreshBatch batch(this);
    if (auto* connector = dynamic_cast<Confluo*>(device)) {
        // Whether the caller keeps the connector or not, neither network may
        // point at it afterwards; both learn their routes again, as on disconnect.
        Network* far = connector->dropLocalLink();
        forgetLinkEndsOf(*connector);
        if (far) {
            connector->connectionStatusUpdate(Confluo::DISCONNECTED);
            requestLinkUpdates();
            if (far != this)
                far->requestLinkUpdates();
        }
    }
    auto* abstract = dynamic_cast<AbstractNode*>(device);
    for (NodeInterface* port : device->getConnectedInterfaces()) {
        const std::shared_ptr<Connection> cable = port->getConnection();
        if (!cable)
            continue;
        if (NodeInterface* source = cable->getSourceInterface())
            source->removeConnection();
        if (NodeInterface* destination = cable->getDestinationInterface())
            destination->removeConnection();
        if (!abstract)
            continue;
        QList<int> sessionIds = abstract->getTelnetSessions().getSessions().keys();
        for (int id : sessionIds)
            abstract->disconnectTelnetSession(id);
        const auto users = abstract->getTelnetUsers().getUsers();
        for (const auto& user : users) {
            if (auto* from = dynamic_cast<AbstractNode*>(user->getNode()))
                from->disconnectTelnetSession(user->getSessionId());
        }
    }
    if (nodes_.removeOne(device))
        connectors_ -= isConnector(device) ? 1 : 0;
    unindexId(device);
    members_.remove(device);
    unindexAddresses(device);
    addressesChanged_.remove(device);
    std::unique_ptr<Node> out;
    for (auto it = owned_.begin(); it != owned_.end(); ++it) {
        if (it->get() == device) {
            out = std::move(*it);
            owned_.erase(it);
            break;
        }
    }
    announceDevice(device, NetworkEvent::DEVICE_REMOVED);
    if (int* counter = counterFor(device)) {
        --*counter;
        const NodeModel m = device->getModel();
        if (*counter <= 0 && (m == NodeModel::Switch2950 || m == NodeModel::Switch3550 || m == NodeModel::Switch4000))
            device->stopSpanningTree();
    }
    return out;
}

void Network::removeAllNodes()
{
    owner_.check("Network::removeAllNodes");
    dropLocalLinks();
    const QList<Node*> old = nodes_;
    std::vector<std::unique_ptr<Node>> owned = std::move(owned_);
    owned_.clear();
    nodes_.clear();
    connectors_ = 0;
    indexedIds_.clear();
    idHolders_.clear();
    members_.clear();
    addressHolders_.clear();
    heldAddresses_.clear();
    addressesChanged_.clear();
    for (Node* device : old)
        announceDevice(device, NetworkEvent::DEVICE_REMOVED);
    hostCounter_ = 0;
    router2600Counter_ = 0;
    switch1900Counter_ = 0;
    switch2950Counter_ = 0;
    switch3550Counter_ = 0;
    switch4000Counter_ = 0;
    confluoCounter_ = 0;
    thisEnd_ = nullptr;
    otherEnd_ = nullptr;
    attachments_.clear();
    // `owned` goes out of scope here: the devices are destroyed after everyone has heard.
}

Node* Network::getNode(const std::optional<QString>& type, const std::optional<QString>& id) const
{
    for (Node* device : nodes_) {
        const QString t = device->getType();
        const bool typeMatches = type ? (!t.isNull() && t == *type) : t.isNull();
        if (typeMatches && device->getId() == id)
            return device;
    }
    return nullptr;
}

Node* Network::getConfluo() const
{
    for (Node* device : nodes_) {
        if (device->getModel() == NodeModel::Confluo)
            return device;
    }
    return nullptr;
}

QList<Node*> Network::getRouters() const
{
    QList<Node*> routers;
    for (Node* device : nodes_) {
        if (device->isRouter())
            routers << device;
    }
    return routers;
}

QList<NetworkListener*> Network::listenersSnapshot() const
{
    QMutexLocker lock(&listenersMutex_);
    return listeners_ ? *listeners_ : QList<NetworkListener*>();
}

void Network::addListener(NetworkListener* listener)
{
    owner_.check("Network::addListener");
    QMutexLocker lock(&listenersMutex_);
    if (!listeners_)
        listeners_.emplace();
    listeners_->append(listener);
}

void Network::removeListener(NetworkListener* listener)
{
    owner_.check("Network::removeListener");
    QMutexLocker lock(&listenersMutex_);
    if (!listeners_)
        listeners_.emplace();
    listeners_->removeOne(listener);
}

void Network::addPacketListener(PacketListener* listener)
{
    owner_.check("Network::addPacketListener");
    if (!packetListeners_)
        packetListeners_.emplace();
    packetListeners_->append(listener);
}

void Network::removePacketListener(PacketListener* listener)
{
    owner_.check("Network::removePacketListener");
    if (!packetListeners_)
        packetListeners_.emplace();
    if (listener)
        packetListeners_->removeOne(listener);
    else
        packetListeners_->clear();
}

void Network::deviceChanged(Node* device)
{
    owner_.check("Network::deviceChanged");
    addressesChanged(device);
    announceDevice(device, NetworkEvent::DEVICE_CHANGED);
}

void Network::portChanged(NodeInterface* port)
{
    owner_.check("Network::portChanged");
    // A cable or a port's state may change the switches' tree.
    SpanningTreeProtocol::treeChanged();
    addressesChanged(port->getNode());
    if (!listeners_)
        return;
    const NetworkEvent event(this, port);
    for (NetworkListener* listener : listenersSnapshot())
        listener->portChanged(event);
}

bool Network::hasPacketListeners() const
{
    if (!packetListeners_)
        return false;
    for (const PacketListener* listener : *packetListeners_)
        if (listener->wantsPackets())
            return true;
    return false;
}

void Network::firePacketUpdate(const PacketEvent& event)
{
    owner_.check("Network::firePacketUpdate");
    if (!packetListeners_)
        return;
    // By index: a listener that goes during the call is not called after it.
    for (qsizetype i = 0; i < packetListeners_->size(); ++i)
        if (PacketListener* listener = packetListeners_->at(i); listener->wantsPackets())
            listener->update(event);
}

void Network::firePacketUpdates(const PortReportRun& reports, Packet& packet, qint64 time)
{
    owner_.check("Network::firePacketUpdates");
    if (!packetListeners_)
        return;
    for (qsizetype i = 0; i < packetListeners_->size(); ++i)
        if (PacketListener* listener = packetListeners_->at(i); listener->wantsPackets())
            listener->updateAll(reports, packet, time);
}

void Network::addAttachment(const Attachment& attachment)
{
    attachments_.insert(attachment.getFullName(), attachment);
}

std::optional<Attachment> Network::getAttachment(const QString& fullName) const
{
    const auto it = attachments_.constFind(fullName);
    if (it == attachments_.cend())
        return std::nullopt;
    return *it;
}

void Network::addSleuthixMessage(const QString& text)
{
    if (!sleuthixMsgs_.contains(text))
        sleuthixMsgs_.append(text);
}

void Network::addMultipleSleuthixMessages(const QStringList& texts)
{
    for (const QString& text : texts)
        addSleuthixMessage(text);
}

void Network::clearSleuthixMessages()
{
    sleuthixMsgs_.clear();
    for (Node* router : getRouters())
        router->clearErrors();
}

void Network::stopAllTimers()
{
    owner_.check("Network::stopAllTimers");
    for (Node* device : nodes_)
        device->stopTimers();
    KV_LOG_INFO(logger, QStringLiteral("name=") + name_ + QStringLiteral("  exit"));
}

void Network::startOspfElectionProcess(bool keepElected)
{
    KV_LOG_INFO(logger, "entry");
    for (Node* router : getRouters()) {
        // Designated routers are not pre-empted by a router that comes up later.
        const auto state = keepElected && router->getRunningConfig()
            ? router->getRunningConfig()->getString(QStringLiteral("OSPF_STATE"))
            : std::nullopt;
        if (state && (*state == QLatin1String("DR") || *state == QLatin1String("BDR") || *state == QLatin1String("DROTHER")))
            continue;
        router->startOspfElectionProcess();
    }
}

void Network::registerTelnetEventListenerToAllDevices(TelnetEventListener* listener)
{
    for (Node* device : nodes_) {
        if (auto* abstract = dynamic_cast<AbstractNode*>(device))
            abstract->addTelnetListener(listener);
    }
}

void Network::unregisterTelnetEventListenerFromAllDevices(TelnetEventListener* listener)
{
    for (Node* device : nodes_) {
        if (auto* abstract = dynamic_cast<AbstractNode*>(device))
            abstract->removeTelnetListener(listener);
    }
}

// ---- routing requests across the network and its link ----

namespace {

// Whether a key of `keys` is missing from the table. The keys come in the
// table's own order (outrankingKeys), so one walk along both answers; a list
// out of that order is looked up key by key.
bool missesAny(const Config::RoutingTable& table, const QStringList& keys)
{
    if (!std::is_sorted(keys.cbegin(), keys.cend()))
        return std::any_of(keys.cbegin(), keys.cend(), [&](const QString& key) { return !table.contains(key); });
    auto it = table.cbegin();
    for (const QString& key : keys) {
        while (it != table.cend() && it.key() < key)
            ++it;
        if (it == table.cend() || it.key() != key)
            return true;
    }
    return false;
}

QString requestNameFor(RoutingProtocol protocol)
{
    switch (protocol) {
    case RoutingProtocol::Rip:
        return QString(PeerLink::REQUEST_RIP_UPDATES);
    case RoutingProtocol::Ospf:
        return QString(PeerLink::REQUEST_OSPF_UPDATES);
    case RoutingProtocol::Igrp:
        return QString(PeerLink::REQUEST_IGRP_UPDATES);
    case RoutingProtocol::Eigrp:
        return QString(PeerLink::REQUEST_EIGRP_UPDATES);
    case RoutingProtocol::Isis:
        return QString(PeerLink::REQUEST_ISIS_UPDATES);
    case RoutingProtocol::Bgp:
        return QString(PeerLink::REQUEST_BGP_UPDATES);
    }
    return QString();
}

void logLocal(const char* operation, const Network& network)
{
    KV_LOG_INFO(logger, QString::fromLatin1(operation) + QStringLiteral(": passed to the local network ")
                            + network.getName());
}

void logRemote(const char* operation)
{
    KV_LOG_INFO(logger, QString::fromLatin1(operation) + QStringLiteral(": the linked network is remote"));
}

// A linked connector of this network whose request started here.
Confluo* linkedConnector(Node* device, bool fromRemote)
{
    if (fromRemote || !isConnector(device))
        return nullptr;
    auto* confluo = dynamic_cast<Confluo*>(device);
    return confluo && confluo->isConnected() ? confluo : nullptr;
}

}  // namespace

Network* Network::linkedLocalNetwork(Node* device, bool fromRemote) const
{
    Confluo* confluo = linkedConnector(device, fromRemote);
    if (!confluo || !confluo->getRemoteConfluo())
        return nullptr;
    return confluo->getRemoteConfluo()->getNetwork();
}

void Network::passUpdateRequest(Node* device, RoutingProtocol protocol, bool fromRemote)
{
    Confluo* confluo = linkedConnector(device, fromRemote);
    if (!confluo)
        return;
    if (Confluo* other = confluo->getRemoteConfluo()) {
        Network* linked = other->getNetwork();
        if (!linked)
            return;
        switch (protocol) {
        case RoutingProtocol::Rip:
            linked->requestRIPUpdates(true);
            break;
        case RoutingProtocol::Ospf:
            linked->requestOspfUpdates(true);
            break;
        case RoutingProtocol::Igrp:
            linked->requestIgrpUpdates(true);
            break;
        case RoutingProtocol::Eigrp:
            linked->requestEigrpUpdates(true);
            break;
        case RoutingProtocol::Isis:
            logLocal("requestIsisUpdates", *linked);
            linked->requestIsisUpdates(true);
            break;
        case RoutingProtocol::Bgp:
            logLocal("requestBgpUpdates", *linked);
            linked->requestBgpUpdates(true);
            break;
        }
        return;
    }
    if (protocol == RoutingProtocol::Isis || protocol == RoutingProtocol::Bgp)
        KV_LOG_INFO(logger, QStringLiteral("passing ") + requestNameFor(protocol) + QStringLiteral(" to the remote network"));
    confluo->getFacade().requestIPUpdates(requestNameFor(protocol), confluo);
}

void Network::requestUpdates(RoutingProtocol protocol, bool fromRemote)
{
    owner_.check("Network::requestUpdates");
    // While a file builds the network, the refresh that closes the build
    // stands for every one its devices ask for (each over a partial network).
    if (buildInProgress_ && !fromRemote)
        return;
    // Each refresh drops the protocol's routes everywhere and floods them again,
    // so one refresh after the walk leaves what hundreds inside it would.
    if (walkingPorts_ && !fromRemote) {
        if (!heldRefreshes_.contains(protocol))
            heldRefreshes_ << protocol;
        return;
    }
    if (refreshBatchDepth_ > 0 && !fromRemote) {
        if (!batchedRefreshes_.contains(protocol))
            batchedRefreshes_ << protocol;
        return;
    }
    if (deferredRestores_)
        deferredRestores_->removeAll(protocol);  // this refresh re-learns what they would
    // A router that also runs a protocol this one outranks may lack that
    // protocol's route only because this one's route held the key: the keys
    // dropped there are noted, to find those that nothing takes back.
    QList<std::pair<Node*, QStringList>> dropped;
    const auto noteDropped = [&](Node* device) {
        QStringList keys = outrankingKeys(device, protocol);
        if (!keys.isEmpty())
            dropped.append({device, std::move(keys)});
    };
    // What a batch noted before its changes took routes away counts as dropped here.
    QList<std::pair<Node*, QStringList>> notedInBatch;
    for (auto it = batchNotedRoutes_.begin(); it != batchNotedRoutes_.end();) {
        if (std::get<1>(*it) == protocol) {
            if (members_.contains(std::get<0>(*it)))
                notedInBatch.append({std::get<0>(*it), std::move(std::get<2>(*it))});
            it = batchNotedRoutes_.erase(it);
        } else {
            ++it;
        }
    }
    const QList<Node*> devices = nodes_;
    // The replays read the tables (and IS-IS databases) as if the protocol's
    // routes were gone and replace them as they write their own: most come
    // back as they were, and dropping them first would cost as much as the
    // replay. They take no linked network, whose refresh runs inside this
    // one's first pass.
    std::optional<OspfFlood> ospfFlood;
    std::optional<IsisFlood> isisFlood;
    std::optional<DistanceVectorFlood> dvFlood;
    if (protocol == RoutingProtocol::Ospf)
        ospfFlood.emplace(*this);
    else if (protocol == RoutingProtocol::Isis)
        isisFlood.emplace(*this);
    else if (protocol == RoutingProtocol::Rip || protocol == RoutingProtocol::Eigrp
             || protocol == RoutingProtocol::Igrp)
        dvFlood.emplace(*this, protocol);
    FloodReplay* replacing = ospfFlood ? static_cast<FloodReplay*>(&*ospfFlood)
        : isisFlood                    ? static_cast<FloodReplay*>(&*isisFlood)
        : dvFlood                      ? static_cast<FloodReplay*>(&*dvFlood)
                                       : nullptr;
    bool replaced = false;
    if (replacing && replacing->admits()) {
        for (Node* device : devices)
            if (device->isRouter())
                noteDropped(device);
        replaced = replacing->run();
        if (!replaced)
            dropped.clear();  // run() changed nothing: the pass below starts over
    }
    if (!replaced) {
        // Every router forgets before the first one announces; a linked network in
        // this program runs both of its passes within the first one.
        for (Node* device : devices) {
            if (device->isRouter()) {
                noteDropped(device);
                device->removeProtocolRoutes(protocol);
                if (protocol == RoutingProtocol::Isis && device->getRunningConfig()) {
                    if (IPProtocol* isis = device->getRunningConfig()->getIsisProtocol())
                        isis->clearLinkStateDatabase();
                }
            } else if (isConnector(device)) {
                passUpdateRequest(device, protocol, fromRemote);
            }
        }
        // A replay tried above would not take the network now either: the
        // exchange runs.
        for (Node* device : devices) {
            if (device->isRouter())
                device->broadcastProtocolNetworks(protocol);
        }
    }
    dropped.append(notedInBatch);
    // A route of a protocol this one outranks returns only when that protocol
    // advertises again, which for some never happens by itself.
    QList<RoutingProtocol> restore;
    for (const auto& [device, keys] : dropped) {
        Config* config = device->getRunningConfig();
        if (!config)
            continue;
        if (!missesAny(config->getRoutingTable(), keys))
            continue;
        for (RoutingProtocol other : outrankedAt(*config, protocol))
            if (!restore.contains(other))
                restore << other;
    }
    if (deferredRestores_) {
        for (RoutingProtocol other : restore)
            if (!deferredRestores_->contains(other))
                *deferredRestores_ << other;
        return;
    }
    readvertise(restore, fromRemote);
}

QStringList Network::outrankingKeys(Node* device, RoutingProtocol protocol)
{
    Config* config = device->getRunningConfig();
    if (!config || outrankedAt(*config, protocol).isEmpty())
        return {};
    const Config::RoutingTable& table = config->getRoutingTable();
    if (!table.holdsDistance(distanceOf(protocol)))
        return {};  // no route of the protocol to drop here
    QStringList keys;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (*it && (*it)->getAdministrativeDistance() == distanceOf(protocol))
            keys << it.key();
    return keys;
}

void Network::noteRoutesBeforeChange(Node* router)
{
    if (refreshBatchDepth_ == 0 || !router || batchNotedRouters_.contains(router))
        return;
    batchNotedRouters_.insert(router);
    for (RoutingProtocol protocol : kByDistance) {
        QStringList keys = outrankingKeys(router, protocol);
        if (!keys.isEmpty())
            batchNotedRoutes_.append({router, protocol, std::move(keys)});
    }
}

Network::RefreshBatch::RefreshBatch(Network* network) : network_(network), uncaught_(std::uncaught_exceptions())
{
    if (network_) {
        network_->owner_.check("Network::RefreshBatch");
        ++network_->refreshBatchDepth_;
    }
}

Network::RefreshBatch::RefreshBatch(const Node* node) : RefreshBatch(node ? node->getNetwork() : nullptr) {}

Network::RefreshBatch::~RefreshBatch() noexcept(false)
{
    if (!network_ || --network_->refreshBatchDepth_ > 0)
        return;
    network_->batchNotedRouters_.clear();
    std::exception_ptr failure;
    // The batch is closed now: a refresh asked for while these run runs at once.
    while (!network_->batchedRefreshes_.isEmpty()) {
        const RoutingProtocol protocol = network_->batchedRefreshes_.takeFirst();
        try {
            network_->requestUpdates(protocol);
        } catch (...) {
            KV_LOG_ERROR(logger, QStringLiteral("a held refresh failed"));
            if (!failure)
                failure = std::current_exception();
        }
    }
    network_->batchNotedRoutes_.clear();  // those of protocols no refresh came for
    if (failure && std::uncaught_exceptions() <= uncaught_)
        std::rethrow_exception(failure);
}

void Network::readvertise(const QList<RoutingProtocol>& protocols, bool fromRemote)
{
    // Advertising again drops nothing: a route already held is ignored, one
    // missing is learned and passed on.
    for (RoutingProtocol protocol : kByDistance) {
        if (!protocols.contains(protocol))
            continue;
        const QList<Node*> devices = nodes_;
        for (Node* device : devices) {
            if (device->isRouter())
                device->broadcastProtocolNetworks(protocol);
            else if (isConnector(device))
                passUpdateRequest(device, protocol, fromRemote);  // the far side knows only refreshes
        }
    }
}

void Network::requestRIPUpdates(bool fromRemote)
{
    requestUpdates(RoutingProtocol::Rip, fromRemote);
}

void Network::requestOspfUpdates(bool fromRemote)
{
    requestUpdates(RoutingProtocol::Ospf, fromRemote);
}

void Network::requestIgrpUpdates(bool fromRemote)
{
    requestUpdates(RoutingProtocol::Igrp, fromRemote);
}

void Network::requestEigrpUpdates(bool fromRemote)
{
    requestUpdates(RoutingProtocol::Eigrp, fromRemote);
}

void Network::requestIsisUpdates(bool fromRemote)
{
    requestUpdates(RoutingProtocol::Isis, fromRemote);
}

void Network::requestBgpUpdates(bool fromRemote)
{
    owner_.check("Network::requestBgpUpdates");
    const QList<Node*> devices = nodes_;
    for (Node* device : devices) {
        if (device->isRouter())
            device->restartBgpSessions();
        else if (isConnector(device))
            passUpdateRequest(device, RoutingProtocol::Bgp, fromRemote);
    }
}

void Network::requestRouterUpdates(bool fromRemote)
{
    owner_.check("Network::requestRouterUpdates");
    if (buildInProgress_ && !fromRemote)
        return;
    const QList<Node*> devices = nodes_;
    // A port's change report asks for OSPF, IS-IS and EIGRP refreshes of the
    // whole network; over every port of a large network that is hundreds of
    // network-wide floods. They are left out while the ports are walked: the
    // closing refresh of every protocol below stands for them all.
    const bool outermost = !walkingPorts_;
    walkingPorts_ = true;
    if (outermost)
        noClasslessRoutesInWalk_ = !fromRemote && !mayHoldClasslessRoutes();
    struct EndWalk {
        Network& network;
        bool outermost;
        ~EndWalk()
        {
            if (outermost) {
                network.walkingPorts_ = false;
                network.noClasslessRoutesInWalk_ = false;
                network.walkSparesAt_ = nullptr;
            }
        }
    } endWalk{*this, outermost};
    // Where the OSPF refresh comes first after the walk, the OSPF routes the
    // walk would drop are left to it: its replay renews most in place, where
    // dropping them first costs as much as the replay and makes it write them
    // all afresh. So are EIGRP's or RIP's where that protocol alone runs. A
    // router with an inactive route is walked as before: a route the walk
    // drops takes the inactive one under its key along.
    std::optional<int> spared;
    if (outermost && noClasslessRoutesInWalk_)
        spared = walkMaySpareOspf() ? std::optional<int>(IPRoute::OSPF_DEFAULT_AD) : walkMaySpareDistanceVector();
    walkSparedDistance_ = spared.value_or(0);
    for (Node* device : devices) {
        if (device->isRouter()) {
            Config* running = device->getRunningConfig();
            walkSparesAt_ = spared && running && running->getInactiveRoutesTable().isEmpty() ? device : nullptr;
            for (NodeInterface* port : device->getInterfaces()) {
                const IPConfig& config = port->getIPConfig();
                if (!port->isShutDown() && config.getIPAddress() && config.getSubnetMask())
                    device->notifyNetworkChanged(port);
            }
            walkSparesAt_ = nullptr;
        } else if (Confluo* confluo = linkedConnector(device, fromRemote)) {
            if (Confluo* other = confluo->getRemoteConfluo()) {
                if (Network* linked = other->getNetwork()) {
                    logLocal("requestRouterUpdates", *linked);
                    linked->requestRouterUpdates(true);
                }
            } else {
                KV_LOG_INFO(logger, QStringLiteral("passing request:router-updates to the remote network"));
                confluo->getFacade().requestIPUpdates(QString(PeerLink::REQUEST_ROUTER_UPDATES), confluo);
            }
        }
    }
    // The held refreshes run first, in the order asked, then every protocol's.
    // A protocol refreshed already is not refreshed again while no refresh of
    // a protocol that some router runs has come between: the second would
    // leave exactly what the first did, at the cost of another flood.
    QList<RoutingProtocol> fresh;
    const auto refresh = [&](RoutingProtocol protocol) {
        if (fresh.contains(protocol))
            return;
        requestUpdates(protocol, fromRemote);
        if (refreshReachesOthers(protocol))
            fresh.clear();
        fresh << protocol;
    };
    // A protocol whose routes a later refresh lets back in is advertised again
    // once at the end, unless its own refresh came after and did it.
    const bool outermostRestore = !deferredRestores_;
    struct EndRestores {
        Network& network;
        bool outermost;
        ~EndRestores()
        {
            if (outermost)
                network.deferredRestores_.reset();
        }
    } endRestores{*this, outermostRestore};
    if (outermostRestore)
        deferredRestores_.emplace();
    // The refreshes below are this request's own, in its own order, with the
    // restores after them: a batch around it does not take them.
    const int batchDepth = std::exchange(refreshBatchDepth_, 0);
    struct ResumeBatch {
        Network& network;
        int depth;
        ~ResumeBatch() { network.refreshBatchDepth_ += depth; }
    } resumeBatch{*this, batchDepth};
    if (outermost) {
        walkingPorts_ = false;
        noClasslessRoutesInWalk_ = false;
        for (RoutingProtocol protocol : std::exchange(heldRefreshes_, {}))
            refresh(protocol);
    }
    for (RoutingProtocol protocol : {RoutingProtocol::Rip, RoutingProtocol::Igrp, RoutingProtocol::Eigrp,
                                     RoutingProtocol::Ospf, RoutingProtocol::Isis})
        refresh(protocol);
    if (outermostRestore) {
        const QList<RoutingProtocol> pending = *deferredRestores_;
        deferredRestores_.reset();
        readvertise(pending, fromRemote);
    }
    requestBgpUpdates(fromRemote);
}

void Network::requestUpdatesBut(RoutingProtocol left)
{
    for (RoutingProtocol protocol : {RoutingProtocol::Rip, RoutingProtocol::Igrp, RoutingProtocol::Eigrp,
                                     RoutingProtocol::Ospf, RoutingProtocol::Isis})
        if (protocol != left)
            requestUpdates(protocol);
    requestBgpUpdates();
}

bool Network::refreshReachesOthers(RoutingProtocol protocol) const
{
    if (protocol == RoutingProtocol::Bgp)
        return true;
    for (Node* device : nodes_) {
        if (isConnector(device))
            return true;  // the far network's routers are not known here
        Config* config = device->isRouter() ? device->getRunningConfig() : nullptr;
        if (config && runs(*config, protocol))
            return true;
    }
    return false;
}

void Network::requestOspfUpdates(const Address& rangeNetworkNumber, bool fromRemote)
{
    const QList<Node*> devices = nodes_;
    for (Node* device : devices) {
        if (device->isRouter()) {
            Config* config = device->getRunningConfig();
            if (!config || config->getOspfProtocols().empty())
                continue;
            Config::RoutingTable& table = config->getRoutingTable();
            for (auto it = table.begin(); it != table.end(); ++it) {
                const std::shared_ptr<IPRoute>& route = *it;
                if (route && route->isSummary() && route->getDestinationNetwork() == rangeNetworkNumber) {
                    const QString key = route->getKey();  // the route goes with its entry
                    table.remove(key);
                    break;
                }
            }
        } else if (linkedConnector(device, fromRemote)) {
            if (Network* linked = linkedLocalNetwork(device, fromRemote)) {
                logLocal("requestOspfUpdates", *linked);
                linked->requestOspfUpdates(rangeNetworkNumber, true);
            } else {
                logRemote("requestOspfUpdates");
            }
        }
    }
    requestOspfUpdates(fromRemote);
}

void Network::removeOspfRoutes(bool fromRemote)
{
    const QList<Node*> devices = nodes_;
    for (Node* device : devices) {
        if (device->isRouter()) {
            device->removeProtocolRoutes(RoutingProtocol::Ospf);
        } else if (linkedConnector(device, fromRemote)) {
            if (Network* linked = linkedLocalNetwork(device, fromRemote)) {
                logLocal("removeOspfRoutes", *linked);
                linked->removeOspfRoutes(true);
            } else {
                logRemote("removeOspfRoutes");
            }
        }
    }
}

void Network::removeOspfLsas(qint64 area, bool fromRemote)
{
    const QList<Node*> devices = nodes_;
    for (Node* device : devices) {
        if (device->isRouter()) {
            LsaDatabase* database = device->getRunningConfig() ? device->getRunningConfig()->getOspfLsaDatabase() : nullptr;
            if (!database)
                continue;
            for (qint64 each : database->getAreas())
                database->clear(each);
        } else if (linkedConnector(device, fromRemote)) {
            if (Network* linked = linkedLocalNetwork(device, fromRemote)) {
                logLocal("removeOspfLsas", *linked);
                linked->removeOspfLsas(area, true);
            } else {
                logRemote("removeOspfLsas");
            }
        }
    }
}

namespace {
bool takenWithPort(const IPRoute& route)
{
    const int distance = route.getAdministrativeDistance();
    const auto& ports = route.getInterfaces();
    return (distance == 90 || distance == 110) && ports && !ports->isEmpty();
}
}  // namespace

namespace {
bool keyBefore(const std::pair<Address, Address>& a, const std::pair<Address, Address>& b)
{
    const auto value = [](const Address& x) {
        return std::tuple(x.getOct1(), x.getOct2(), x.getOct3(), x.getOct4());
    };
    return std::pair(value(a.first), value(a.second)) < std::pair(value(b.first), value(b.second));
}
}  // namespace

void Network::addressesChanged(const Node* device)
{
    if (!addressIndexStale_ && device)
        addressesChanged_.insert(device);
}

void Network::reindexChangedAddresses(const Node* asker) const
{
    if (addressesChanged_.isEmpty() || (addressesChanged_.size() == 1 && addressesChanged_.contains(asker)))
        return;
    const bool askerChanged = addressesChanged_.contains(asker);
    const QSet<const Node*> changed = std::exchange(addressesChanged_, {});
    for (const Node* device : changed)
        if (device != asker)
            reindexAddresses(device);
    if (askerChanged)
        addressesChanged_.insert(asker);
}

void Network::reindexAddresses(const Node* device) const
{
    if (addressIndexStale_ || !device)
        return;
    addressesChanged_.remove(device);
    std::vector<AddressKey> now;
    if (members_.contains(device) && !isConnector(device)) {
        const auto hold = [&now](const IPConfig& config) {
            if (config.getIPAddress() && config.getSubnetMask())
                now.emplace_back(*config.getIPAddress(), *config.getSubnetMask());
        };
        for (NodeInterface* port : device->getConnectedInterfaces()) {
            hold(port->getIPConfig());
            for (SubInterface* sub : port->getSubInterfaces())
                hold(sub->getIPConfig());
        }
        std::sort(now.begin(), now.end(), keyBefore);
        now.erase(std::unique(now.begin(), now.end()), now.end());
    }
    const auto held = heldAddresses_.constFind(device);
    if (held == heldAddresses_.cend() ? now.empty() : *held == now)
        return;
    unindexAddresses(device);
    for (const AddressKey& key : now)
        addressHolders_[key].append(device);
    if (!now.empty())
        heldAddresses_.insert(device, std::move(now));
}

void Network::unindexAddresses(const Node* device) const
{
    const auto held = heldAddresses_.constFind(device);
    if (held == heldAddresses_.cend())
        return;
    for (const AddressKey& key : *held) {
        const auto holders = addressHolders_.find(key);
        if (holders == addressHolders_.end())
            continue;
        holders->removeOne(device);
        if (holders->isEmpty())
            addressHolders_.erase(holders);
    }
    heldAddresses_.erase(held);
}

void Network::rebuildAddressIndex() const
{
    addressHolders_.clear();
    heldAddresses_.clear();
    addressesChanged_.clear();
    addressIndexStale_ = false;
    for (Node* device : nodes_)
        reindexAddresses(device);
}

bool Network::walkMaySpareOspf() const
{
    if (!walkSparingOn_)
        return false;
    // Only OSPF refreshes are asked during the walk, and the first comes from
    // an OSPF router's port; no other protocol's refresh or session reads the
    // tables before it.
    bool asksOspf = false;
    for (Node* device : nodes_) {
        if (isConnector(device))
            return false;
        if (!device->isRouter())
            continue;
        Config* config = device->getRunningConfig();
        if (!config)
            return false;
        for (RoutingProtocol other : {RoutingProtocol::Rip, RoutingProtocol::Igrp, RoutingProtocol::Eigrp, RoutingProtocol::Isis})
            if (runs(*config, other))
                return false;
        if (!config->getIgrpProtocols().empty() || !config->getEigrpProtocols().empty() || config->getIsisProtocol()
            || config->getBgpProtocol())
            return false;
        if (!asksOspf && runs(*config, RoutingProtocol::Ospf)) {
            for (NodeInterface* port : device->getInterfaces()) {
                const IPConfig& ip = port->getIPConfig();
                if (!port->isShutDown() && ip.getIPAddress() && ip.getSubnetMask()) {
                    asksOspf = true;
                    break;
                }
            }
        }
    }
    return asksOspf && heldRefreshes_.isEmpty();
}

std::optional<int> Network::walkMaySpareDistanceVector() const
{
    if (!walkSparingOn_ || !heldRefreshes_.isEmpty())
        return std::nullopt;
    // The one protocol's refresh comes first after the walk: EIGRP's, which
    // its routers' ports ask for during the walk, or RIP's, which comes first
    // among every protocol's refreshes after it (its ports ask for none).
    // Nothing else reads the tables before it: no other protocol or session
    // runs, and a router of one protocol runs no process of the other.
    bool eigrp = false;
    bool rip = false;
    bool asksEigrp = false;
    for (Node* device : nodes_) {
        if (isConnector(device))
            return std::nullopt;
        if (!device->isRouter())
            continue;
        Config* config = device->getRunningConfig();
        if (!config)
            return std::nullopt;
        for (RoutingProtocol other : {RoutingProtocol::Igrp, RoutingProtocol::Ospf, RoutingProtocol::Isis})
            if (runs(*config, other))
                return std::nullopt;
        if (!config->getIgrpProtocols().empty() || !config->getOspfProtocols().empty() || config->getIsisProtocol()
            || config->getBgpProtocol())
            return std::nullopt;
        const bool runsEigrp = runs(*config, RoutingProtocol::Eigrp);
        eigrp = eigrp || runsEigrp || !config->getEigrpProtocols().empty();
        rip = rip || runs(*config, RoutingProtocol::Rip);
        if (eigrp && rip)
            return std::nullopt;
        if (!asksEigrp && runsEigrp) {
            for (NodeInterface* port : device->getInterfaces()) {
                const IPConfig& ip = port->getIPConfig();
                if (!port->isShutDown() && ip.getIPAddress() && ip.getSubnetMask()) {
                    asksEigrp = true;
                    break;
                }
            }
        }
    }
    if (eigrp)
        return asksEigrp ? std::optional<int>(IPRoute::EIGRP_DEFAULT_AD) : std::nullopt;
    if (rip)
        return IPRoute::RIP_DEFAULT_AD;
    return std::nullopt;
}

bool Network::mayHoldClasslessRoutes() const
{
    for (Node* device : nodes_) {
        if (isConnector(device))
            return true;
        Config* config = device->isRouter() ? device->getRunningConfig() : nullptr;
        if (!config)
            continue;
        // The table's counts rule out most tables without a walk.
        for (const Config::RoutingTable* table : {&config->getRoutingTable(), &config->getInactiveRoutesTable()})
            if (table->holdsNextHop())
                for (const auto& route : *table)
                    if (route && route->getNextHop() && takenWithPort(*route))
                        return true;
    }
    return false;
}

void Network::removeClasslessRoutesWith(const NodeInterface* port, bool fromRemote)
{
    if (noClasslessRoutesInWalk_ || !port)
        return;
    // A router's tables hold routes through its own ports only (learned routes
    // take the arrival port, stored ones are bound by name to the router's
    // ports), so the port's owner is the one table to look at: a port event
    // costs that router's table, not every table of the network.
    Node* owner = port->getNode();
    Config* config = owner && owner->isRouter() && owner->getNetwork() == this ? owner->getRunningConfig() : nullptr;
    if (config) {
        // Ports are held under their own names, so the routes whose first
        // port is this one are among those through its name.
        Config::RoutingTable& table = config->getRoutingTable();
        if (table.holdsDistance(IPRoute::EIGRP_DEFAULT_AD) || table.holdsDistance(IPRoute::OSPF_DEFAULT_AD)) {
            std::vector<Config::RoutingTable::const_iterator> taken;
            for (const auto& entry : table.entriesThrough(port->getName(), false)) {
                const IPRoute& route = *entry.value();
                if (takenWithPort(route) && route.getInterfaces()->first() == port)
                    taken.push_back(entry);
            }
            // The entries stay valid while others go unless the table is
            // copied on the first change.
            if (table.isDetached()) {
                for (const auto& entry : taken)
                    table.erase(entry);
            } else {
                QStringList keys;
                for (const auto& entry : taken)
                    keys << entry.key();
                for (const QString& key : keys)
                    table.remove(key);
            }
        }
    }
    if (connectors_ == 0)
        return;
    const QList<Node*> devices = nodes_;
    for (Node* device : devices) {
        if (Network* linked = linkedLocalNetwork(device, fromRemote))
            linked->removeClasslessRoutesWith(port, true);
    }
}

// ---- queries ----

bool Network::isIpAddrUnique(const NodeInterface* port, bool fromRemote) const
{
    // A connector's port holds no address of its own: it shows the far port's,
    // whose own network checks it.
    if (!port || (port->getNode() && isConnector(port->getNode())))
        return true;
    const IPConfig& own = port->getIPConfig();
    if (!own.getIPAddress() || !own.getSubnetMask())
        return true;
    const Address& address = *own.getIPAddress();
    const Address& mask = *own.getSubnetMask();
    const Node* ownDevice = port->getNode();
    if (addressIndexStale_)
        rebuildAddressIndex();
    reindexChangedAddresses(ownDevice);
    const AddressKey key{address, mask};
    if (const auto found = addressHolders_.constFind(key); found != addressHolders_.cend()) {
        const QVarLengthArray<const Node*, 2> holders = *found;
        for (const Node* holder : holders) {
            if (holder == ownDevice)
                continue;
            // A holder's record is looked at again before it counts: a port
            // may have lost its cable or address without a word to the network.
            reindexAddresses(holder);
            const auto now = addressHolders_.constFind(key);
            if (now != addressHolders_.cend() && now->contains(holder))
                return false;
        }
    }
    if (connectors_ == 0)
        return true;
    for (Node* device : nodes_) {
        if (!isConnector(device))
            continue;
        if (Network* linked = linkedLocalNetwork(device, fromRemote)) {
            if (!linked->isIpAddrUnique(port, true))
                return false;
        }
    }
    return true;
}

bool Network::haveArea0(bool fromRemote) const
{
    for (Node* device : nodes_) {
        if (device->isRouter()) {
            const Config* config = device->getRunningConfig();
            const auto areas = device->getOspfAreas();
            if (config && config->getBoolean(Node::IS_OSPF_RUNNING) && areas && areas->contains(0))
                return true;
        } else if (linkedConnector(device, fromRemote)) {
            if (Network* linked = linkedLocalNetwork(device, fromRemote)) {
                logLocal("haveArea0", *linked);
                if (linked->haveArea0(true))
                    return true;
            } else {
                logRemote("haveArea0");
            }
        }
    }
    return false;
}

QList<Node*> Network::getRouters(const Address& destination, bool fromRemote) const
{
    QList<Node*> routers;
    for (Node* device : nodes_) {
        if (device->isRouter()) {
            if (!device->getRunningConfig())
                continue;
            for (const std::shared_ptr<IPRoute>& route : device->getRunningConfig()->getRoutingTable()) {
                if (route && route->getDestinationNetwork() == destination)
                    routers << device;
            }
        } else if (linkedConnector(device, fromRemote)) {
            if (Network* linked = linkedLocalNetwork(device, fromRemote)) {
                logLocal("getRouters", *linked);
                routers << linked->getRouters(destination, true);
            } else {
                logRemote("getRouters");
            }
        }
    }
    return routers;
}

Node* Network::getDefaultGateway(const Address& address, const Address& mask, bool fromRemote) const
{
    for (Node* device : nodes_) {
        if (device->isRouter()) {
            for (NodeInterface* port : device->getConnectedInterfaces()) {
                const IPConfig& config = port->getIPConfig();
                if (config.getIPAddress() && config.getSubnetMask() && *config.getIPAddress() == address
                    && *config.getSubnetMask() == mask)
                    return device;
            }
        } else if (linkedConnector(device, fromRemote)) {
            if (Network* linked = linkedLocalNetwork(device, fromRemote)) {
                logLocal("getDefaultGateway", *linked);
                if (Node* router = linked->getDefaultGateway(address, mask, true))
                    return router;
            } else {
                logRemote("getDefaultGateway");
            }
        }
    }
    return nullptr;
}

QList<Node*> Network::getABRs(const Node* router, bool fromRemote) const
{
    QList<Node*> routers;
    for (Node* device : nodes_) {
        if (device->isRouter()) {
            const auto areas = device->getOspfAreas();
            if (device != router && areas && areas->size() > 1)
                routers << device;
        } else if (linkedConnector(device, fromRemote)) {
            if (Network* linked = linkedLocalNetwork(device, fromRemote)) {
                logLocal("getABRs", *linked);
                routers << linked->getABRs(router, true);
            } else {
                logRemote("getABRs");
            }
        }
    }
    return routers;
}

// ---- linking two networks ----

void Network::requestLinkUpdates()
{
    requestRIPUpdates();
    requestIgrpUpdates();
    requestEigrpUpdates();
    requestOspfUpdates();
}

void Network::connect(const QString& remoteUser, Network& remoteNetwork)
{
    owner_.check("Network::connect");
    auto* local = dynamic_cast<Confluo*>(getConfluo());
    if (!local)
        return;
    auto* peer = dynamic_cast<Confluo*>(remoteNetwork.getConfluo());
    thisEnd_ = local->getConnectedPort();

    if (peer) {
        // Linking a network to itself would hand its packets back to itself.
        if (peer == local)
            throw LinkConnectionException(QStringLiteral("cantcreatelocalconn"));
        otherEnd_ = peer->getConnectedPort();
        if (thisEnd_ && otherEnd_ && thisEnd_->getName() != otherEnd_->getName())
            throw LinkConnectionException(QStringLiteral("porttypemismatch"));
        try {
            local->setRemoteConfluo(peer);
            peer->setRemoteConfluo(local);
            if (thisEnd_ && otherEnd_) {
                auto link = std::make_shared<NetworkConnection>(local, thisEnd_);
                link->setDestination(peer, otherEnd_);
                thisEnd_->setNetworkConnection(link);
                otherEnd_->setNetworkConnection(link);
            }
            requestLinkUpdates();
        } catch (const LinkConnectionException&) {
            throw;
        } catch (const std::exception& e) {
            KV_LOG_WARN(logger, QStringLiteral("linking to ") + remoteNetwork.getName() + QStringLiteral(" failed: ")
                                    + QString::fromUtf8(e.what()));
            throw LinkConnectionException(QStringLiteral("cantcreatelocalconn"));
        }
        return;
    }

    if (!thisEnd_)
        throw LinkConnectionException(QStringLiteral("nolocalnodes"));
    const auto answer = local->getFacade().getConnectedInterfaceName(
        remoteUser, name_, local->getName(), remoteNetwork.getName(), QStringLiteral("Confluo A"));
    // A peer that does not answer has shown no cabled port.
    if (!answer || !answer->first)
        throw LinkConnectionException(QStringLiteral("noremotenodes"));
    if (*answer->first == QLatin1String("CONNECTED"))
        throw LinkConnectionException(QStringLiteral("allreadyconn"));
    if (*answer->first != thisEnd_->getName())
        throw LinkConnectionException(QStringLiteral("porttypemismatch"));
    if (thisEnd_->getName() == QLatin1String(Confluo::S00) && thisEnd_->getConnection()) {
        auto* near = dynamic_cast<SerialInterface*>(thisEnd_->getConnection()->getOtherEnd(local));
        if (near && (near->hasClock() ? QStringLiteral("TRUE") : QStringLiteral("FALSE")) == answer->second)
            throw LinkConnectionException(QStringLiteral("botharesame"));
    }
    if (!local->getFacade().connectToRemoteNetwork(*this, local->getId().value_or(QString()), remoteUser,
                                                   remoteNetwork.getName(), QStringLiteral("A"))) {
        const QString why = local->getFacade().lastLinkRefusal();
        throw LinkConnectionException(why.isEmpty() ? QStringLiteral("cantcreateremoteconn") : why);
    }
    local->setCurrentRemoteNetwork(remoteNetwork.getName());
    local->setCurrentRemoteUser(remoteUser);
    local->connectionStatusUpdate(Confluo::CONNECTED_TO_NETWORK);
    requestLinkUpdates();
}

void Network::disconnect()
{
    owner_.check("Network::disconnect");
    auto* c = dynamic_cast<Confluo*>(getConfluo());
    if (!c)
        return;
    if (Confluo* p = c->getRemoteConfluo()) {
        c->setRemoteConfluo(nullptr);
        requestLinkUpdates();
        p->setRemoteConfluo(nullptr);
        if (Network* other = p->getNetwork())
            other->requestLinkUpdates();
        // The kept ends are the connectors' own ports; only touch them while they still are.
        if (thisEnd_ && c->getInterfaces().contains(thisEnd_))
            thisEnd_->setNetworkConnection(nullptr);
        if (otherEnd_ && otherEnd_->getNode() == p && p->getInterfaces().contains(otherEnd_))
            otherEnd_->setNetworkConnection(nullptr);
        return;
    }
    c->getFacade().disconnectFromNetwork(*c);
    requestLinkUpdates();
}

void Network::dropLocalLinks()
{
    const QList<Node*> devices = nodes_;
    for (Node* device : devices) {
        auto* connector = dynamic_cast<Confluo*>(device);
        if (!connector)
            continue;
        Network* far = connector->dropLocalLink();
        if (far && far != this)
            far->requestLinkUpdates();
    }
}

void Network::forgetLinkEndsOf(const Node& connector)
{
    const QList<NodeInterface*> ports = connector.getInterfaces();
    if (thisEnd_ && ports.contains(thisEnd_))
        thisEnd_ = nullptr;
    if (otherEnd_ && ports.contains(otherEnd_))
        otherEnd_ = nullptr;
}

}  // namespace kv
