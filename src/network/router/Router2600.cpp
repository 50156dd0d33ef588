/*
 * Builds the shared router model with its four ports and factory defaults, keeps its CDP and
 * reload timers, and acts as DHCP server and relay. Construction fills ports and running
 * configuration before the CDP timer is made, since the timer's period comes from that
 * configuration. A DHCP request enters through processDhcpRequest, is answered from a matching
 * pool or binding, or else is marked with relay data and sent out of the other connected ports.
 * The answer is written into the packet itself, so callers look there for the offer. The relaying
 * and the serving router run this same code and share the packet keys defined below.
 */
#include "network/router/Router2600.h"
#include "network/router/DhcpAddressSearch.h"
#include "network/device/DhcpPoolEntry.h"
#include "network/port/SubInterface.h"

#include "network/routing/RipProtocol.h"

#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/routing/LsaDatabase.h"
#include "network/Network.h"
#include "network/port/NodePorts.h"
#include "network/addr/NumberFormatError.h"
#include "network/packet/Packet.h"
#include "network/routing/RouteException.h"
#include "network/port/SerialInterface.h"
#include "util/Clock.h"

namespace kv {

RouterModel::RouterModel(NodeModel model, const QString& type) : Router(type), model_(model)
{
    // Runs inside the constructor, so a virtual call made from buildModel reaches the version of
    // RouterModel or its bases, not an override in a more derived class.
    buildModel();
}

RouterModel::RouterModel(NodeModel model, const QString& type, QPoint point, QSize size)
    : Router(type, point, size), model_(model)
{
    buildModel();
}

RouterModel::~RouterModel() = default;

void RouterModel::buildModel()
{
    // Ports come first, then the defaults, and copyRunStart last, so that it works on a router
    // that is already filled in. The CDP timer follows because its period and the isCdpRunning
    // test depend on the configuration.
    buildPorts(*getRunningPorts());
    loadDefaultProperties(*getRunningConfig());
    copyRunStart();
    // The period is read once; a later change of the setting keeps it.
    cdpPacketTimer_ = std::make_unique<Timer>(getCdpTimer() * 1000, [this] { sendCdpUpdates(); });
    if (isCdpRunning())
        cdpTimerStart();
}

// Gives the router its four fixed ports. Each is shut down before it is added, so a new router
// carries no traffic until a port is enabled.
void RouterModel::buildPorts(NodePorts& ports)
{
    auto serial = [this](const char* name, QPoint point, int offset) {
        auto port = std::make_unique<SerialInterface>(QString::fromLatin1(name), point, offset, this);
        port->setShutdown(true);
        return port;
    };
    auto fast = [this](const char* name, QPoint point, int offset) {
        auto port = std::make_unique<FastEthernetInterface>(QString::fromLatin1(name), point, offset, this);
        port->setShutdown(true);
        return port;
    };
    ports.add(serial("S0/1", QPoint(79, 9), 21));
    ports.add(serial("S0/0", QPoint(242, 9), 61));
    ports.add(fast("F0/1", QPoint(120, 46), 28));
    ports.add(fast("F0/0", QPoint(209, 46), 50));
}

// Writes the factory values over whatever the store holds under these keys and leaves other keys
// alone. It serves new routers, factory settings and erased configurations alike, so a changed
// default takes effect in all three.
void RouterModel::loadDefaultProperties(Config& store)
{
    store.put(Node::CLOCK, ConfigValue(Clock::currentDateTime()));
    store.put(Node::HOSTNAME, QStringLiteral("Router"));
    store.putBoolean(Node::LINE_AUX_LOGIN, false);
    store.putBoolean(Node::LINE_CON_LOGIN, false);
    store.putBoolean(Node::LINE_VTY_LOGIN, true);
    // 8450 is 0x2102 in hexadecimal.
    store.putInt(Node::CONFIG_REGISTER, 8450);
    store.putBoolean(Node::PASSWORD_ENCRYPTION, false);
    putProtocolDefaults(store);
    // eraseConfig sets this flag to true for an erased startup configuration, and must do so after
    // this method has run.
    store.putBoolean(Node::IS_CONFIG_ERASED, false);
    store.putBoolean(Node::IS_IP_SUBNETZERO, true);
}

void RouterModel::putFactorySettings(Config& store)
{
    // The base settings go in first, so that the values of this model win where both write the
    // same key.
    Router::putFactorySettings(store);
    loadDefaultProperties(store);
}

QString RouterModel::toString() const
{
    QString text = getType() + QStringLiteral(" id=") + getId().value_or(QStringLiteral("null"));
    if (getPoint())
        text += QStringLiteral(" point=%1,%2").arg(getPoint()->x()).arg(getPoint()->y());
    if (getDimension())
        text += QStringLiteral(" size=%1x%2").arg(getDimension()->width()).arg(getDimension()->height());
    text += QStringLiteral("\nrunning=") + getRunningConfig()->toString();
    if (getStartupConfig())
        text += QStringLiteral("\nstartup=") + getStartupConfig()->toString();
    auto& table = getRunningConfig()->getRoutingTable();
    text += QStringLiteral("\nroutingTable size=%1 empty=%2").arg(table.size()).arg(table.isEmpty() ? "true" : "false");
    // A table entry may hold a null route; it is printed as empty text between the quotes instead
    // of being dereferenced.
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        text += QStringLiteral("\n  ") + it.key() + QStringLiteral("/'") + (*it ? (*it)->toString() : QString())
            + QLatin1Char('\'');
    for (NodeInterface* port : getInterfaces())
        text += QStringLiteral("\nport ") + port->getName();
    return text;
}

// Replaces the running or the startup configuration with a new one holding only defaults, then
// erases and shuts down the ports that belong to it. The new store is complete before it is handed
// over, so the router never holds a half-filled one.
void RouterModel::eraseConfig(bool running)
{
    auto store = std::make_unique<Config>(this);
    resetRoutingState(*store);
    loadDefaultProperties(*store);
    // Only the startup side is marked as erased. The flag goes in after loadDefaultProperties,
    // which would otherwise set it back to false.
    if (!running)
        store->putBoolean(Node::IS_CONFIG_ERASED, true);
    if (running)
        setRunningConfigs(std::move(store));
    else
        setStartupConfig(std::move(store));
    // Either set of ports may be absent, in which case only the configuration is replaced.
    NodePorts* ports = running ? getRunningPorts() : getStartupPorts();
    if (ports) {
        for (NodeInterface* port : ports->getList()) {
            port->eraseConfig();
            port->setShutdown(true);
        }
    }
    notifyNetworkChanged();
}

QString RouterModel::getShowProtocolOutput() const
{
    QString text = QStringLiteral("Global values:\n  Internet protocol routing is enabled\n");
    for (NodeInterface* port : getInterfaces()) {
        // A port without a display name, for which the lookup gives no value, is listed under its
        // raw name.
        text += Router2600::getInterfaceDisplayName(port->getName()).value_or(port->getName()) + QStringLiteral(" is ");
        text += port->isShutDown() ? QStringLiteral("administratively down, line protocol is ")
                                   : QStringLiteral("up, line protocol is ");
        // The line protocol reads as up only when a connection is attached as well; without one
        // the port reads down whatever isLineProtocolUp says.
        text += port->getConnection() && port->isLineProtocolUp() ? QStringLiteral("up") : QStringLiteral("down");
        text += QLatin1Char('\n');
        const IPConfig& cfg = port->getIPConfig();
        // The address line needs both address and mask, since the number after the slash is taken
        // from the mask.
        if (cfg.getIPAddress() && cfg.getSubnetMask())
            text += QStringLiteral("  Internet address is ") + cfg.getIPAddress()->toString() + QLatin1Char('/')
                + QString::number(cfg.getSubnetMask()->getShorthand()) + QLatin1Char('\n');
    }
    return text;
}

// Stops everything that runs by itself, including a scheduled reload and debugging. pauseTimers is
// the milder form that resumeTimers can undo.
void RouterModel::stopTimers()
{
    cdpTimerStop();
    stopReloadTimer();
    turnDebuggingOff(nullptr);
    stopProtocolTimers();
}

// Leaves a scheduled reload running and debugging as it is; only the CDP and protocol timers stop.
void RouterModel::pauseTimers()
{
    cdpTimerStop();
    stopProtocolTimers();
}

void RouterModel::resumeTimers()
{
    // CDP may have been switched off during the pause, so its timer comes back only if the
    // configuration still has it running.
    if (isCdpRunning())
        cdpTimerStart();
    restartProtocolTimers();
}

void RouterModel::clearRoutingTable(const std::optional<Address>& network, const std::optional<Address>& mask)
{
    // Works in two passes: the matching keys are collected first and removed afterwards, because
    // removing entries during the walk would disturb the iterator.
    RoutingTable& table = getRoutingTable();
    // Only a full clear refreshes the RIP database, and it does so while the learned routes are
    // still in the table.
    if (!network && !mask)
        if (auto* rip = dynamic_cast<RipProtocol*>(getRipProtocol()))
            rip->updateDatabase(table);
    QStringList keys;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const auto& route = *it;
        // Connected routes have distance 0 and are kept; null entries are passed over as well.
        if (!route || route->getAdministrativeDistance() <= 0)
            continue;
        // A typed static route is configuration, not a learned route: the
        // table is all that holds it, so clearing it would drop the `ip route`
        // line from the running configuration and the saved file.
        if (RoutingTable::typedStatic(route.get()))
            continue;
        if (network
            && (route->getDestinationNetwork() != *network || !mask || route->getDestinationSubnet() != *mask))
            continue;
        keys << it.key();
    }
    for (const QString& key : keys)
        table.remove(key);
    // The requests come after the removal, so that the protocols can fill the table again from a
    // cleared state.
    if (getNetwork() && isEigrpRunning())
        getNetwork()->requestEigrpUpdates();
    if (getNetwork() && isOspfRunning())
        getNetwork()->requestOspfUpdates();
}

void RouterModel::startReloadTimer(int minutes)
{
    // A reload that is already pending keeps its time; a new one can be set only after
    // stopReloadTimer or after the reload has happened.
    if (reloadTimer_ && reloadTimer_->isRunning())
        return;
    // The timer counts in milliseconds, so 5 minutes become 300000.
    reloadTimer_ = std::make_unique<Timer>(minutes * 60000, [this] { reload(); });
    reloadTimer_->start();
}

void RouterModel::stopReloadTimer()
{
    if (reloadTimer_ && reloadTimer_->isRunning())
        reloadTimer_->stop();
}

void RouterModel::reload()
{
    copyStartRun();
    // Stopping the timer makes the reload happen once. It is stopped and not destroyed, because
    // this method can be running inside that timer's own callback.
    if (reloadTimer_)
        reloadTimer_->stop();
}

int RouterModel::getCdpVer2OutputCntr() const
{
    const int n = getRunningConfig()->getInt(Node::CDP_PACKETS_OUTPUT_COUNTER);
    // A counter that was never stored reads as NULL_INT; turning it into 0 lets sendCdpUpdates add
    // 1 to it directly.
    return n == Config::NULL_INT ? 0 : n;
}

int RouterModel::getCdpVer2InputCntr() const
{
    const int n = getRunningConfig()->getInt(Node::CDP_PACKETS_INPUT_COUNTER);
    return n == Config::NULL_INT ? 0 : n;
}

void RouterModel::setCdpVer2OutputCntr(int count)
{
    getRunningConfig()->putInt(Node::CDP_PACKETS_OUTPUT_COUNTER, count);
}

void RouterModel::setCdpVer2InputCntr(int count)
{
    getRunningConfig()->putInt(Node::CDP_PACKETS_INPUT_COUNTER, count);
}

void RouterModel::cdpTimerStart()
{
    // Starting a running timer again is avoided, so repeated calls do not shift the next CDP tick.
    if (cdpPacketTimer_ && !cdpPacketTimer_->isRunning())
        cdpPacketTimer_->start();
}

void RouterModel::cdpTimerStop()
{
    if (cdpPacketTimer_ && cdpPacketTimer_->isRunning())
        cdpPacketTimer_->stop();
}

void RouterModel::sendCdpUpdates()
{
    for (NodeInterface* port : getConnectedInterfaces()) {
        // Checked again for each port, so that CDP being switched off during the round ends it at
        // once.
        if (!isCdpRunning())
            return;
        if (!port->isCdpEnabled())
            continue;
        // getConnection is used without a check, so getConnectedInterfaces has to list only ports
        // that have a connection. The far end may still be null; only advertisements that reach a
        // port are counted.
        if (NodeInterface* far = port->getConnection()->getOtherEnd(this)) {
            far->receiveCdpPacket();
            setCdpVer2OutputCntr(getCdpVer2OutputCntr() + 1);
        }
    }
}

// ---- DHCP server and relay ----

namespace {

// Keys under which a relaying router describes the client's segment inside the packet. The serving
// router reads the same keys in processDhcpDiscover, so both sides must agree on them and on the
// stored types.
const QString RELAYS = QStringLiteral("RELAYS");
const QString RELAY_MASK = QStringLiteral("RELAY_MASK");
const QString RELAY_NET = QStringLiteral("RELAY_NET");
// The relaying router's own addresses on the client's segment, which the
// server must not hand out.
const QString RELAY_ADDRESSES = QStringLiteral("RELAY_ADDRESSES");

quint32 toBits(const Address& a)
{
    return (quint32(a.getOct1() & 0xFF) << 24) | (quint32(a.getOct2() & 0xFF) << 16) | (quint32(a.getOct3() & 0xFF) << 8)
        | quint32(a.getOct4() & 0xFF);
}

Address fromBits(quint32 bits)
{
    return Address(int(bits >> 24), int((bits >> 16) & 0xFF), int((bits >> 8) & 0xFF), int(bits & 0xFF));
}

}  // namespace

void RouterModel::processDhcpRequest(Packet& packet, NodeInterface& port)
{
    // Every type other than a discover is handled as a release, so callers must pass in only these
    // two.
    if (packet.getType() == Packet::DHCP_DISCOVER)
        processDhcpDiscover(packet, port);
    else
        processDhcpRelease(packet, port);
}

// Works out the client's subnet, looks for a pool of that subnet and puts an offer into the
// packet. Without a matching pool the request is passed on through the helper addresses of the
// arrival port, if it has any.
void RouterModel::processDhcpDiscover(Packet& packet, NodeInterface& port)
{
    const MacAddress* mac = packet.getDataAs<MacAddress>(Packet::DHCP_DISCOVER);
    // A request tagged for a VLAN is served the subnet of that VLAN's
    // sub-interface, as a trunk port's addresses live there.
    const IPConfig* served = &port.getIPConfig();
    if (const auto* vlan = packet.getDataAs<qint32>(QStringLiteral("vlan ID"))) {
        // The port's own configuration stays in use when the VLAN has no sub-interface here or
        // that one has no address.
        if (SubInterface* sub = port.getSubInterface(int(*vlan)); sub && sub->getIPConfig().getIPAddress())
            served = &sub->getIPConfig();
    }
    std::optional<Address> mask = served->getSubnetMask();
    std::optional<Address> network;
    if (served->getIPAddress())
        network = Address::getNetwork(*served->getIPAddress(), mask);
    AddressSet relayAddresses;
    // A relayed request arrives on a port outside the client's segment. If its helper list names
    // this router, the mask and network sent by the relay replace those of the arrival port; a
    // missing one leaves the value empty and no pool can match.
    if (const auto* relays = packet.getDataAs<AddressSet>(RELAYS); relays && isNamedBy(*relays)) {
        const Address* relayMask = packet.getDataAs<Address>(RELAY_MASK);
        const Address* relayNet = packet.getDataAs<Address>(RELAY_NET);
        mask = relayMask ? std::optional<Address>(*relayMask) : std::nullopt;
        network = relayNet ? std::optional<Address>(*relayNet) : std::nullopt;
        if (const auto* own = packet.getDataAs<AddressSet>(RELAY_ADDRESSES))
            relayAddresses = *own;
    }
    Config* store = getRunningConfig();
    if (mask && network) {
        for (const DhcpPoolEntry& pool : store->getDhcpPools()) {
            // Network number and mask must both be equal to those of the client, not merely
            // overlap, and a pool without a default router is not used.
            if (!pool.getNetworkMask() || *pool.getNetworkMask() != *mask || !pool.getNetworkNumber()
                || *pool.getNetworkNumber() != *network || !pool.getDefaultRouter())
                continue;
            // The first matching pool decides. When it has no free address the request ends here
            // without an offer and is not relayed.
            const std::optional<Address> address = assignDhcpHostAddress(*network, *mask, pool, relayAddresses);
            if (!address)
                return;
            // A discover without the client's MAC address gets no lease to remember.
            if (!mac)
                return;
            // The lease is stored under the address's text, which is how processDhcpRelease finds
            // it and how assignDhcpHostAddress knows the address is taken.
            store->getDhcpBindings().insert(address->toString(), *mac);
            packet.setData(Packet::DHCP_OFFER, DhcpOffer{address, pool.getNetworkMask(), pool.getDefaultRouter(),
                                                         pool.getDomainName()});
            return;
        }
    }
    if (port.getIpHelperAddresses().empty())
        return;
    packet.setData(RELAYS, AddressSet(port.getIpHelperAddresses()));
    if (port.getIPConfig().getSubnetMask())
        packet.setData(RELAY_MASK, *port.getIPConfig().getSubnetMask());
    if (network && port.getIPConfig().getIPAddress()) {
        const Address relayNet = Address::getNetwork(*port.getIPConfig().getIPAddress(), port.getIPConfig().getSubnetMask());
        packet.setData(RELAY_NET, relayNet);
        packet.setData(RELAY_ADDRESSES, ownAddressesIn(relayNet, *port.getIPConfig().getSubnetMask()));
    }
    relayDhcp(packet, port);
}

// Ends a lease held here, or passes the release on through the helpers if this router holds none
// for that address and client.
void RouterModel::processDhcpRelease(Packet& packet, NodeInterface& port)
{
    const MacAddress* mac = packet.getDataAs<MacAddress>(Packet::DHCP_RELEASE);
    auto& bindings = getRunningConfig()->getDhcpBindings();
    const std::optional<Address>& released = packet.getSource();
    if (mac && released) {
        const auto it = bindings.constFind(released->toString());
        // The binding must belong to the same MAC address, so a client cannot end a lease that
        // another one holds.
        if (it != bindings.cend() && it->equals(*mac)) {
            const auto* relays = packet.getDataAs<AddressSet>(RELAYS);
            // A relayed release meant for another server leaves this router's binding alone and
            // goes no further.
            if (relays && !isNamedBy(*relays))
                return;
            bindings.remove(released->toString());
            return;
        }
    }
    if (port.getIpHelperAddresses().empty())
        return;
    packet.setData(RELAYS, AddressSet(port.getIpHelperAddresses()));
    relayDhcp(packet, port);
}

AddressSet RouterModel::ownAddressesIn(const Address& network, const Address& mask) const
{
    AddressSet out;
    const auto add = [&](const IPConfig& cfg) {
        if (cfg.getIPAddress() && Address::getNetwork(*cfg.getIPAddress(), mask) == network)
            out.insert(*cfg.getIPAddress());
    };
    for (NodeInterface* port : getInterfaces()) {
        add(port->getIPConfig());
        for (SubInterface* sub : port->getSubInterfaces())
            add(sub->getIPConfig());
    }
    return out;
}

bool RouterModel::isNamedBy(const AddressSet& helpers) const
{
    if (const std::optional<Address> routerId = getRouterId(); routerId && helpers.count(*routerId))
        return true;
    const auto named = [&](const IPConfig& cfg) { return cfg.getIPAddress() && helpers.count(*cfg.getIPAddress()); };
    for (NodeInterface* port : getInterfaces()) {
        if (named(port->getIPConfig()))
            return true;
        for (SubInterface* sub : port->getSubInterfaces())
            if (named(sub->getIPConfig()))
                return true;
    }
    return false;
}

void RouterModel::relayDhcp(Packet& packet, NodeInterface& arrival)
{
    // The arrival port is skipped: the request would only come back to the
    // client's segment, where no host takes it. A port that cannot carry the
    // request does not keep the others from trying; the offer, once made, ends it.
    for (NodeInterface* port : getConnectedInterfaces()) {
        if (port == &arrival)
            continue;
        try {
            port->transmitPacket(packet);
        } catch (const RouteException&) {
            continue;
        }
        // The packet object is shared along the whole path, so an offer made by a distant server
        // is visible here as soon as transmitPacket returns.
        if (packet.getData(Packet::DHCP_OFFER))
            return;
    }
}

// Gathers all blocked addresses as 32-bit numbers and leaves the search to nextFreeAddress. It
// only picks an address; the caller has to record the lease, or the next request could get the
// same one.
std::optional<Address> RouterModel::assignDhcpHostAddress(const Address& networkNumber, const Address& mask,
                                                         const DhcpPoolEntry& pool, const AddressSet& relayAddresses)
{
    Config* store = getRunningConfig();
    std::vector<dhcp::ExcludedRange> excluded;
    excluded.reserve(std::size_t(store->getDhcpExcluded().size()));
    for (auto it = store->getDhcpExcluded().cbegin(); it != store->getDhcpExcluded().cend(); ++it) {
        try {
            // The key is the first address of an excluded range and the value its last. A key that
            // does not parse is skipped, so one bad entry does not stop the assignment.
            excluded.push_back({toBits(Address(it.key())), toBits(*it)});
        } catch (const NumberFormatError&) {
            continue;
        }
    }
    std::vector<quint32> taken;
    // The extra 8 leaves room for the gateway and the port addresses. It is no limit, as the
    // vector grows when there are more.
    taken.reserve(std::size_t(store->getDhcpBindings().size()) + relayAddresses.size() + 8);
    for (auto it = store->getDhcpBindings().cbegin(); it != store->getDhcpBindings().cend(); ++it) {
        // A lease is found by its address's own text; a key in any other
        // spelling never matched an address and blocks none.
        try {
            const Address address(it.key());
            if (address.toString() == it.key())
                taken.push_back(toBits(address));
        } catch (const NumberFormatError&) {
            continue;
        }
    }
    // The clients' gateway and the routers' own addresses on the segment would
    // clash with a host that took them.
    if (pool.getDefaultRouter())
        taken.push_back(toBits(*pool.getDefaultRouter()));
    for (NodeInterface* port : getInterfaces()) {
        if (const auto& address = port->getIPConfig().getIPAddress())
            taken.push_back(toBits(*address));
        for (SubInterface* sub : port->getSubInterfaces()) {
            if (const auto& address = sub->getIPConfig().getIPAddress())
                taken.push_back(toBits(*address));
        }
    }
    for (const Address& address : relayAddresses)
        taken.push_back(toBits(address));
    const std::optional<quint32> free = dhcp::nextFreeAddress(toBits(networkNumber), toBits(mask), excluded, taken);
    return free ? std::optional<Address>(fromBits(*free)) : std::nullopt;
}

void RouterModel::copyFrom(const RouterModel& source)
{
    // The configuration is cloned first, since the later steps work on the new store. The port
    // list is read before the ports are moved into this router, and rebindRoutes runs last of the
    // running parts because it needs the new ports in place.
    setRunningConfigs(source.getRunningConfig()->clone());
    auto ports = source.getRunningPorts()->clone();
    setNodeInPorts(ports->getList());
    setRunningPorts(std::move(ports));
    adoptProcesses(*getRunningConfig());
    rebindRoutes(*getRunningConfig(), *source.getRunningConfig(), *getRunningPorts());
    copyStartupFrom(source);
}

std::unique_ptr<Node> Router2600::copy() const
{
    // The new router has already built its own ports and timers; copyFrom then replaces its
    // stores. The timers are not copied, so a reload pending on the source is not pending on the
    // copy.
    auto router = std::make_unique<Router2600>();
    router->copyFrom(*this);
    return router;
}

std::unique_ptr<Node> Router3200::copy() const
{
    auto router = std::make_unique<Router3200>();
    router->copyFrom(*this);
    return router;
}

std::optional<QString> Router2600::getInterfaceDisplayName(const QString& name)
{
    if (name == QLatin1String("F0/0"))
        return QStringLiteral("FastEthernet0/0");
    if (name == QLatin1String("F0/1"))
        return QStringLiteral("FastEthernet0/1");
    if (name == QLatin1String("S0/0"))
        return QStringLiteral("Serial0/0");
    if (name == QLatin1String("S0/1"))
        return QStringLiteral("Serial0/1");
    // Skips the eight letters and the one character after them, so a name such as "LOOPBACK 3"
    // gives "Loopback3".
    if (name.startsWith(QLatin1String("LOOPBACK")) && name.size() >= 9)
        return QStringLiteral("Loopback") + name.mid(9);
    return std::nullopt;
}

}  // namespace kv
