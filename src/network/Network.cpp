#include "network/Network.h"

#include "network/AbstractNode.h"
#include "network/Connection.h"
#include "network/IPProtocol.h"
#include "network/NetworkEvent.h"
#include "network/Node.h"
#include "network/NodeInterface.h"
#include "network/PacketEvent.h"
#include "util/Logging.h"

#include <QMutexLocker>

namespace kv {

static auto logger = kv::logging::getLogger("Network");

Network::Network(const QString& name) : name_(name.isEmpty() ? QString(DEFAULT_NAME) : name) {}

Network::~Network()
{
    // Devices go before the rest; their ports unhook cables to one another.
    nodes_.clear();
    owned_.clear();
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
    if (!device)
        return nullptr;
    Node* raw = device.get();
    if (assignId && !raw->getId()) {
        if (int* counter = counterFor(raw))
            raw->setId(createIdFor(++*counter));
    }
    owned_.push_back(std::move(device));
    nodes_.append(raw);
    raw->setNetwork(this);
    announceDevice(raw, NetworkEvent::DEVICE_ADDED);
    return raw;
}

std::unique_ptr<Node> Network::remove(Node* device)
{
    if (!device)
        return nullptr;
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
    nodes_.removeOne(device);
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
    const QList<Node*> old = nodes_;
    std::vector<std::unique_ptr<Node>> owned = std::move(owned_);
    owned_.clear();
    nodes_.clear();
    for (Node* device : old)
        announceDevice(device, NetworkEvent::DEVICE_REMOVED);
    hostCounter_ = 0;
    router2600Counter_ = 0;
    switch1900Counter_ = 0;
    switch2950Counter_ = 0;
    switch3550Counter_ = 0;
    switch4000Counter_ = 0;
    confluoCounter_ = 0;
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
    QMutexLocker lock(&listenersMutex_);
    if (!listeners_)
        listeners_.emplace();
    listeners_->append(listener);
}

void Network::removeListener(NetworkListener* listener)
{
    QMutexLocker lock(&listenersMutex_);
    if (!listeners_)
        listeners_.emplace();
    listeners_->removeOne(listener);
}

void Network::addPacketListener(PacketListener* listener)
{
    if (!packetListeners_)
        packetListeners_.emplace();
    packetListeners_->append(listener);
}

void Network::removePacketListener(PacketListener* listener)
{
    if (!packetListeners_)
        packetListeners_.emplace();
    if (listener)
        packetListeners_->removeOne(listener);
    else
        packetListeners_->clear();
}

void Network::deviceChanged(Node* device)
{
    announceDevice(device, NetworkEvent::DEVICE_CHANGED);
}

void Network::portChanged(NodeInterface* port)
{
    if (!listeners_)
        return;
    const NetworkEvent event(this, port);
    for (NetworkListener* listener : listenersSnapshot())
        listener->portChanged(event);
}

void Network::firePacketUpdate(const PacketEvent& event)
{
    if (!packetListeners_)
        return;
    for (PacketListener* listener : QList<PacketListener*>(*packetListeners_))
        listener->update(event);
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
    for (Node* device : nodes_)
        device->stopTimers();
    KV_LOG_INFO(logger, QStringLiteral("name=") + name_ + QStringLiteral("  exit"));
}

void Network::startOspfElectionProcess()
{
    KV_LOG_INFO(logger, "entry");
    for (Node* router : getRouters())
        router->startOspfElectionProcess();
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

void Network::requestUpdates(int protocol)
{
    for (Node* router : getRouters())
        router->requestProtocolUpdate(protocol);
}

void Network::requestRIPUpdates()
{
    requestUpdates(static_cast<int>(RoutingProtocol::Rip));
}

void Network::requestOspfUpdates()
{
    requestUpdates(static_cast<int>(RoutingProtocol::Ospf));
}

void Network::requestIgrpUpdates()
{
    requestUpdates(static_cast<int>(RoutingProtocol::Igrp));
}

void Network::requestEigrpUpdates()
{
    requestUpdates(static_cast<int>(RoutingProtocol::Eigrp));
}

void Network::requestIsisUpdates()
{
    requestUpdates(static_cast<int>(RoutingProtocol::Isis));
}

bool Network::isIpAddrUnique(const NodeInterface* port, bool) const
{
    if (!port || !port->getIPConfig().getIPAddress())
        return true;
    const Address address = *port->getIPConfig().getIPAddress();
    // Switch ports share their switch's one configuration; count each object once.
    const IPConfig* own = &port->getIPConfig();
    for (Node* device : nodes_) {
        for (NodeInterface* other : device->getInterfaces()) {
            if (other != port && &other->getIPConfig() != own && other->getIPConfig().getIPAddress()
                && *other->getIPConfig().getIPAddress() == address)
                return false;
            for (SubInterface* sub : other->getSubInterfaces()) {
                if (sub->getIPConfig().getIPAddress() && *sub->getIPConfig().getIPAddress() == address)
                    return false;
            }
        }
    }
    return true;
}

}  // namespace kv
