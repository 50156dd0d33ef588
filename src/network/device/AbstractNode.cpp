/*
 * Implements what devices have in common: telnet bookkeeping, ownership of the running settings
 * and ports, the host table, and reports to the network and to listeners. A telnet connection is
 * two records, a session on the device it starts from and a user on the device it reaches, each
 * holding the other's id; exit, disconnect and destruction use those ids to remove both halves.
 * Settings and ports point back to their device, so they must be re-pointed when they move to
 * another one. The device may belong to no network, so the network pointer is tested before each
 * use.
 */
#include "network/device/AbstractNode.h"

#include "network/port/Connection.h"
#include "network/device/Debugger.h"
#include "network/Network.h"
#include "network/NetworkResources.h"
#include "network/port/NodeInterface.h"
#include "network/port/NodePorts.h"
#include "network/port/SubInterface.h"
#include "network/device/TelnetSession.h"
#include "util/Clock.h"

#include <stdexcept>

namespace kv {

// Config receives this while the device is still being built, so a virtual call made through it at
// that point does not reach an override in a derived class.
AbstractNode::AbstractNode(const QString& type)
    : runningPorts_(std::make_unique<NodePorts>()),
      runningConfigs_(std::make_unique<Config>(this)),
      telnetSessions_(std::make_unique<TelnetSessions>()),
      telnetUsers_(std::make_unique<TelnetUsers>()),
      type_(type)
{
    runningConfigs_->setHostsTable({});
}

AbstractNode::AbstractNode(const QString& type, const QString& id) : AbstractNode(type)
{
    id_ = id;
}

AbstractNode::AbstractNode(const QString& type, QPoint point, QSize size) : AbstractNode(type)
{
    point_ = point;
    dimension_ = size;
}

AbstractNode::~AbstractNode()
{
    // The sessions and vty users on other devices that point at this one go
    // with it, so no table is left holding a device that no longer exists.
    for (const auto& session : telnetSessions_->getSessions()) {
        // A session from the device to itself needs no removal, as both of its tables are
        // destroyed with it.
        if (auto* far = dynamic_cast<AbstractNode*>(session->getNode()); far && far != this)
            far->getTelnetUsers().remove(session->getUserId());
    }
    for (const auto& user : telnetUsers_->getUsers()) {
        if (auto* from = dynamic_cast<AbstractNode*>(user->getNode()); from && from != this)
            from->getTelnetSessions().remove(user->getSessionId());
    }
    // Ports go first (they unhook their cables), while the store is still there.
    runningPorts_.reset();
}

QString AbstractNode::toString() const
{
    QString text = type_.trimmed();
    if (id_)
        text += QLatin1Char(' ') + *id_ + QStringLiteral("changed=") + (changed_ ? QStringLiteral("true")
                                                                                 : QStringLiteral("false"));
    return text;
}

// The text is built once and reused until setId clears nameValid_. A missing id shows as "null".
QString AbstractNode::getName() const
{
    if (!nameValid_) {
        name_ = type_.trimmed() + QLatin1Char(' ') + id_.value_or(QStringLiteral("null"));
        nameValid_ = true;
    }
    return name_;
}

// Devices match by id and trimmed type, not by identity. Without an id a device equals nothing,
// not even itself.
bool AbstractNode::equals(const Node* other) const
{
    return other && id_ && other->getId() && *id_ == *other->getId()
        && type_.trimmed() == other->getType().trimmed();
}

// ---- telnet ----

void AbstractNode::startTelnetSession(const Address& destination, const Address& source, Node* remote)
{
    // A remote that is no AbstractNode has no user table to fill, so no record is made and no
    // event is sent.
    auto* far = dynamic_cast<AbstractNode*>(remote);
    if (!far)
        return;
    // The user's id is needed before the user exists, because the session stores it, and the user
    // then stores the session's id. With session 1 here and user 2 there, session 1 holds 2 and
    // user 2 holds 1.
    const int userId = far->getTelnetUsers().getLastId();
    auto session = std::make_shared<TelnetSession>(telnetSessions_->getLastId(), destination, QString(),
                                                   remote, userId);
    session->setNodeToken(remote->getLifetimeToken());
    const int sessionId = session->getId();
    telnetSessions_->add(session);
    telnetSessions_->makeActive(sessionId);
    auto user = std::make_shared<TelnetUser>(userId, source, this, sessionId);
    user->setLine(QStringLiteral("vty"));
    user->setNodeToken(lifetime_);
    far->getTelnetUsers().add(user);
    far->getTelnetUsers().makeActive(userId);
    const TelnetEvent event(TelnetEvent::TELNET, this, remote, -1);
    // The loop runs over a copy of the list, so a listener may add or remove listeners while being
    // called. One removed during the round is still called, so it must not be destroyed before the
    // round ends.
    for (TelnetEventListener* listener : QList<TelnetEventListener*>(telnetListeners_))
        listener->telnet(event);
}

Node* AbstractNode::telnet(const Address& address, const QString& hostName)
{
    // The records are named afterwards: startTelnetSession leaves the new session and its user
    // active on their two devices, which is how they are found here. If nothing was reached, no
    // record is touched.
    Node* reached = telnet(address);
    if (reached) {
        if (auto session = telnetSessions_->getActiveSession()) {
            session->setHostName(hostName);
            if (auto* far = dynamic_cast<AbstractNode*>(session->getNode())) {
                if (auto user = far->getTelnetUsers().getActiveUser())
                    user->setHostName(hostName);
            }
        }
    }
    return reached;
}

void AbstractNode::switchTelnetSession(int n)
{
    auto session = telnetSessions_->getSession(n);
    if (!session)
        return;
    // The far user is made active as well, so both ends agree on the current connection. A session
    // whose device is absent still becomes active here, but no event follows.
    telnetSessions_->makeActive(n);
    if (auto* far = dynamic_cast<AbstractNode*>(session->getNode()))
        far->getTelnetUsers().makeActive(session->getUserId());
    if (!session->getNode())
        return;
    const TelnetEvent event(TelnetEvent::SWITCH, this, session->getNode(), n);
    for (TelnetEventListener* listener : QList<TelnetEventListener*>(telnetListeners_))
        listener->switchSession(event);
}

// Runs on the device that was reached and ends its active user, whereas disconnectTelnetSession
// runs on the device the session started from.
void AbstractNode::exitTelnetSession()
{
    auto user = telnetUsers_->getActiveUser();
    if (!user)
        return;
    if (auto* from = dynamic_cast<AbstractNode*>(user->getNode()))
        from->getTelnetSessions().remove(user->getSessionId());
    telnetUsers_->remove(user->getId());
    const TelnetEvent event(TelnetEvent::EXIT, this);
    for (TelnetEventListener* listener : QList<TelnetEventListener*>(telnetListeners_))
        listener->exit(event);
}

void AbstractNode::disconnectTelnetSession(int n)
{
    // Only positive session numbers can be disconnected.
    if (n <= 0)
        return;
    auto session = telnetSessions_->getSession(n);
    if (!session)
        return;
    // The far user goes first, found through the id in the session. The local session is removed
    // even when its device is absent; only the event is then left out.
    if (auto* far = dynamic_cast<AbstractNode*>(session->getNode()))
        far->getTelnetUsers().remove(session->getUserId());
    telnetSessions_->remove(n);
    if (!session->getNode())
        return;
    const TelnetEvent event(TelnetEvent::DISCONNECT, this, session->getNode(), n);
    for (TelnetEventListener* listener : QList<TelnetEventListener*>(telnetListeners_))
        listener->disconnect(event);
}

void AbstractNode::addTelnetListener(TelnetEventListener* listener)
{
    // Refusing duplicates means that a listener hears each event once.
    if (listener && !telnetListeners_.contains(listener))
        telnetListeners_.append(listener);
}

void AbstractNode::removeTelnetListener(TelnetEventListener* listener)
{
    // Null asks for a full reset: the code below drops all telnet listeners and replaces both
    // telnet tables with empty ones, sending no event.
    if (listener) {
        telnetListeners_.removeOne(listener);
        return;
    }
    telnetListeners_.clear();
    telnetSessions_ = std::make_unique<TelnetSessions>();
    telnetUsers_ = std::make_unique<TelnetUsers>();
}

// ---- ports and settings ----

NodeInterface* AbstractNode::getInterface(QPoint point) const
{
    // Where port areas overlap, the first in list order wins.
    for (NodeInterface* port : runningPorts_->getList()) {
        if (port->wasToggled(point))
            return port;
    }
    return nullptr;
}

QList<NodeInterface*> AbstractNode::getConnectedInterfaces() const
{
    QList<NodeInterface*> list;
    list.reserve(runningPorts_->getList().size());  // one allocation: asked for every packet a device passes on
    for (NodeInterface* port : runningPorts_->getList()) {
        // A cable is enough to count; whether the port is up is not asked.
        if (port->getConnection())
            list << port;
    }
    return list;
}

// The part before the first dot names the parent port: "Ethernet0.1" belongs to "Ethernet0", while
// the sub-interface keeps the full name. The parent port takes ownership, so the returned pointer
// must not be deleted.
SubInterface* AbstractNode::getOrCreateSubInterface(const QString& name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0)
        throw std::invalid_argument(("Not a sub-interface name: " + name).toStdString());
    NodeInterface* parent = getInterface(name.left(dot));
    if (!parent)
        throw std::invalid_argument(("No port for sub-interface " + name).toStdString());
    if (SubInterface* existing = parent->getSubInterface(name))
        return existing;
    return parent->addSubInterface(std::make_unique<SubInterface>(name, parent));
}

void AbstractNode::translateAddresses(NodeInterface& port, Packet& packet)
{
    // Only a router with settings and a translator goes on to translate; otherwise the packet is
    // left as it is.
    if (!isRouter() || !runningConfigs_)
        return;
    if (NetworkAddressTranslator* nat = runningConfigs_->getNat())
        nat->natTranslator(port, packet);
}

void AbstractNode::setRunningConfigs(std::unique_ptr<Config> config)
{
    runningConfigs_ = std::move(config);
    // Settings cloned from another device must refer to this one from now on. Null is accepted and
    // leaves the device without settings.
    if (runningConfigs_)
        runningConfigs_->setNode(this);
}

// Runs work with the given settings and ports in the running place, so code that knows only the
// running ones can act on a stored pair. What work changes ends up in the caller's pair. If either
// is null, work is not run and the result is false.
bool AbstractNode::runOn(std::unique_ptr<Config>& config, std::unique_ptr<NodePorts>& ports,
                         const std::function<void()>& work)
{
    if (!config || !ports)
        return false;
    struct Exchange {
        AbstractNode& node;
        std::unique_ptr<Config>& config;
        std::unique_ptr<NodePorts>& ports;
        // Swaps the pointers directly, not through the setters, so the network is not told that
        // addresses moved. While work runs, the caller's two variables hold the live settings and
        // ports.
        void swap()
        {
            std::swap(node.runningConfigs_, config);
            std::swap(node.runningPorts_, ports);
        }
        // Swapping back in the destructor restores the live pair even when work throws.
        ~Exchange() { swap(); }
    } exchange{*this, config, ports};
    exchange.swap();
    work();
    return true;
}

void AbstractNode::setNodeInPorts(const QList<NodeInterface*>& ports)
{
    for (NodeInterface* port : ports)
        port->setNode(this);
}

void AbstractNode::encryptPasswords(bool on)
{
    runningConfigs_->putBoolean(Node::PASSWORD_ENCRYPTION, on);
    // Turning the option off changes only the flag; nothing here turns encrypted passwords back.
    if (on)
        runningConfigs_->encryptPasswords();
}

void AbstractNode::copyInto(AbstractNode& target) const
{
    auto ports = runningPorts_->clone();
    target.setRunningConfigs(runningConfigs_->clone());
    // The ports must name the target before setRunningPorts, which reports to the network as soon
    // as they are in place.
    target.setNodeInPorts(ports->getList());
    target.setRunningPorts(std::move(ports));
}

// ---- host table ----

void AbstractNode::addHost(const QString& name, const QList<Address>& addresses)
{
    runningConfigs_->getHostsTable().insert(name, addresses);
}

void AbstractNode::removeHost(const QString& name, const QList<Address>& addresses)
{
    auto& table = runningConfigs_->getHostsTable();
    const auto it = table.find(name);
    if (it == table.end())
        return;
    // An empty list means the whole entry, not "remove nothing".
    if (addresses.isEmpty()) {
        table.erase(it);
        return;
    }
    QList<Address> remaining = *it;
    for (const Address& a : addresses)
        remaining.removeOne(a);
    if (remaining.isEmpty())
        table.erase(it);
    else
        *it = remaining;
}

std::optional<QList<Address>> AbstractNode::resolveHostName(const QString& name)
{
    const auto& table = runningConfigs_->getHostsTable();
    const auto it = table.constFind(name);
    if (it != table.cend())
        return *it;
    // A failed lookup also leaves a message in the network, if there is one.
    if (network_)
        network_->addSleuthixMessage(NetworkResources::getInstance().get(QStringLiteral("noresolution")));
    return std::nullopt;
}

// ---- troubleshooting and announcements ----

void AbstractNode::setErrorMsg(const QString& key)
{
    const QString text = NetworkResources::getInstance().get(key);
    if (network_ && !text.trimmed().isEmpty())
        network_->addSleuthixMessage(text);
}

void AbstractNode::setErrorMsg(const QString& key, const QString& argument)
{
    // A key without a text stops here, before formatting. A text that is present but blank passes
    // this test and is dropped by the one below.
    if (NetworkResources::getInstance().get(key).isNull())
        return;
    const QString text = NetworkResources::getInstance().getFormattedString(key, argument);
    if (network_ && !text.trimmed().isEmpty())
        network_->addSleuthixMessage(text);
}

void AbstractNode::setId(const std::optional<QString>& id)
{
    // Setting the same id again tells nobody.
    if (id_ == id)
        return;
    id_ = id;
    // The cached name is dropped before the network is told, so a getName call made from there
    // gets the new name.
    nameValid_ = false;
    if (network_)
        network_->deviceIdChanged(this);
}

void AbstractNode::setRunningPorts(std::unique_ptr<NodePorts> ports)
{
    // The old ports are destroyed here unless the caller released them, so pointers to them must
    // not be used afterwards. The network is told once the new ones are in place.
    runningPorts_ = std::move(ports);
    if (network_)
        network_->addressesMoved(this);
}

void AbstractNode::notifyNetworkChanged()
{
    if (network_)
        network_->deviceChanged(this);
    changed_ = true;
}

void AbstractNode::notifyNetworkChanged(NodeInterface* port)
{
    if (!port)
        throw std::invalid_argument("Port can not be null.");
    if (network_)
        network_->portChanged(port);
    changed_ = true;
    // A network being read checks no addresses: its cables arrive one by one and
    // each check walks every device. A ping still finds a duplicate address.
    if (network_ && !network_->isBuildInProgress() && !network_->isIpAddrUnique(port, false))
        network_->addSleuthixMessage(
            NetworkResources::getInstance().getFormattedString(QStringLiteral("multipaddr"), getName()));
}

// The source is this object's address as an AbstractNode. A listener that compares it should
// convert its own pointer to that type first, since base classes can lie at different addresses.
void AbstractNode::firePropertyChange(const QString& name, const ConfigValue& oldValue, const ConfigValue& newValue)
{
    firePropertyChange(this, name, oldValue, newValue);
}

void AbstractNode::firePropertyChange(const void* source, const QString& name, const ConfigValue& oldValue,
                                      const ConfigValue& newValue)
{
    if (!source)
        throw std::invalid_argument("Property change without a source.");
    notifyPropertyChangeListeners(PropertyChangeEvent{source, name, oldValue, newValue});
}

void AbstractNode::notifyPropertyChangeListeners(const PropertyChangeEvent& event)
{
    // A copy again, so listeners may come and go during the calls.
    for (PropertyChangeListener* listener : QList<PropertyChangeListener*>(propertyChangeListeners_))
        listener->propertyChange(event);
}

// The result is a mask, not a network address, and none means that the destination is not reached
// through this port. The cases run from the port itself to whatever is at the other end of its
// cable, and the first that fits decides.
std::optional<Address> AbstractNode::getDestinationSubnet(NodeInterface* port, const Address& destination,
                                                          const std::optional<Address>& mask) const
{
    if (!port)
        return std::nullopt;
    const IPConfig& own = port->getIPConfig();
    if (own.getIPAddress() && *own.getIPAddress() == destination && own.getSubnetMask() && mask
        && *own.getSubnetMask() == *mask)
        return own.getSubnetMask();
    if (!port->getConnection())
        return std::nullopt;
    NodeInterface* far = port->getConnection()->getOtherEnd(this);
    if (!far)
        return std::nullopt;
    Node* farDevice = far->getNode(true);
    // Behind a switch the far port's own mask is not consulted. The requested mask is confirmed if
    // the switch's own configuration has the same one, or if the switch finds the destination
    // among its connections; otherwise there is none.
    if (farDevice && farDevice->isSwitch()) {
        Config* store = farDevice->getRunningConfig();
        if (store && store->hasIPConfig() && store->getIPConfig().getSubnetMask() && mask
            && *store->getIPConfig().getSubnetMask() == *mask)
            return mask;
        if (farDevice->isConnectedToAddress(destination, own.getSubnetMask(), far))
            return mask;
        return std::nullopt;
    }
    if (far->isSwitching())
        return mask;
    const IPConfig& farConfig = far->getIPConfig();
    if (farConfig.getIPAddress() && farConfig.getSubnetMask())
        return farConfig.getSubnetMask();
    // Reached only when the far port lacks an address or a mask. If it is divided into
    // sub-interfaces, this port's mask stands in.
    if (far->hasSubInterfaces())
        return own.getSubnetMask();
    return farConfig.getSubnetMask();
}

void AbstractNode::debugIpPacket(const Packet& packet, NodeInterface& port, bool sending)
{
    // No debugger exists until getIpPacketDebugger is first called, so until then a packet costs
    // just this test.
    if (ipPacketDebugger_)
        ipPacketDebugger_->append(packet, port, sending);
}

IpPacketDebugger& AbstractNode::getIpPacketDebugger()
{
    if (!ipPacketDebugger_)
        ipPacketDebugger_ = std::make_unique<IpPacketDebugger>(this);
    return *ipPacketDebugger_;
}

namespace {

// A template because the ports come either as a plain list or as what getKeyedPorts returns. Null
// settings add nothing, and the ports are still searched.
template <typename Ports>
QStringList secretsOf(const Config* settings, const Ports& ports)
{
    QStringList held = settings ? settings->secrets() : QStringList();
    for (const NodeInterface* port : ports) {
        // Each entry is [authentication type, key].
        for (const auto& [id, entry] : port->getOspfAuthenticationKeys()) {
            // An entry with a type but no key is skipped.
            if (entry.size() > 1)
                held << entry.at(1);
        }
    }
    return held;
}

}  // namespace

bool Node::hasHiddenCharacter(const QString& name)
{
    for (const QChar c : name) {
        // A tab (control) or a zero-width joiner (format) counts as hidden; an ordinary space does
        // not. An empty name gives false.
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format || c.isNonCharacter())
            return true;
    }
    return false;
}

QStringList Node::heldSecrets() const
{
    // The port store is preferred because it can name its keyed ports; a device without one has
    // its whole interface list searched.
    if (const NodePorts* ports = getRunningPorts())
        return secretsIn(getRunningConfig(), ports);
    return secretsIn(getRunningConfig(), getInterfaces());
}

QStringList Node::secretsIn(const Config* settings, const QList<NodeInterface*>& ports)
{
    return secretsOf(settings, ports);
}

QStringList Node::secretsIn(const Config* settings, const NodePorts* ports)
{
    // Without ports, the secrets of the settings are still returned.
    return ports ? secretsOf(settings, ports->getKeyedPorts()) : secretsOf(settings, QList<NodeInterface*>());
}

// Counts sessions started from this device, not users logged in to it.
int AbstractNode::getTelnetSessionCount() const
{
    return telnetSessions_->getSize();
}

}  // namespace kv
