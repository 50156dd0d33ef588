/*
 * Implements the 2950 switch and the 3550 built on it, which can also route between its VLANs.
 * Both keep a running store and port set beside a startup pair, and the copy and erase methods
 * move clones between them while keeping ports, cables and the shared management address
 * consistent. Construction runs in a fixed order: ports, defaults, startup snapshot, spanning tree
 * and last the CDP timer, which reads its settings from the finished store. Packets for the 3550
 * pass through its broadcastPacket, which answers them, moves them to another VLAN or leaves them
 * to the base switch.
 */
#include "network/switch/Switch2950.h"

#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/Network.h"
#include "network/packet/Packet.h"
#include "network/routing/RouteException.h"
#include "util/Clock.h"
#include "util/Scheduler.h"

#include <QDateTime>

namespace kv {

namespace {

using PortSpec = SwitchPortSpec;

constexpr PortSpec k2950Ports[] = {
    {"F0/1", 66, 27, 13},   {"F0/2", 98, 27, 18},   {"F0/3", 130, 27, 23},  {"F0/4", 163, 27, 28},
    {"F0/5", 195, 27, 33},  {"F0/6", 228, 27, 38},  {"F0/7", 260, 27, 43},  {"F0/8", 293, 27, 48},
    {"F0/9", 325, 27, 53},  {"F0/10", 357, 27, 58}, {"F0/11", 389, 27, 63}, {"F0/12", 421, 27, 68},
};

constexpr PortSpec k3550Ports[] = {
    {"F0/1", 66, 24, 7},   {"F0/2", 98, 24, 17},  {"F0/3", 130, 24, 27}, {"F0/4", 163, 24, 37},
    {"F0/5", 195, 24, 47}, {"F0/6", 228, 24, 57}, {"F0/7", 260, 24, 67}, {"F0/8", 293, 24, 78},
    {"F0/9", 325, 24, 89}, {"F0/10", 357, 24, 100},
};

std::optional<Address> networkOf(const Address& address, const std::optional<Address>& mask)
{
    return Address::getNetwork(address, mask);
}

}  // namespace

// ---- 2950 ----

Switch2950::Switch2950() : Switch(QString(DISPLAY_NAME))
{
    // Must come before createCdpTimer, which reads the period and the CDP switch from the running
    // store that this call fills.
    buildSwitch();
    createCdpTimer();
}

Switch2950::Switch2950(QPoint point, QSize size) : Switch(QString(DISPLAY_NAME), point, size)
{
    buildSwitch();
    createCdpTimer();
}

// Builds nothing, for the 3550's sake. The public constructors would run this class's buildSwitch,
// since a virtual call during construction does not reach the derived override, and a 3550 would
// get twelve 2950 ports besides its own ten.
Switch2950::Switch2950(const QString& type, Unbuilt) : Switch(type) {}

Switch2950::Switch2950(const QString& type, QPoint point, QSize size, Unbuilt) : Switch(type, point, size) {}

Switch2950::~Switch2950() = default;

void Switch2950::addPort(const QString& name, QPoint point, int xOffset)
{
    // The port is fully set up before the move below, after which `port` is empty and the port set
    // owns it.
    auto port = std::make_unique<FastEthernetInterface>(name, point, xOffset, this,
                                                        getRunningConfig()->getIPConfigPtr());
    port->setTrunkMode(QString(FastEthernetInterface::TRUNK_DESIRABLE));
    port->setTrunkEncapsulation(QString(FastEthernetInterface::TRUNK_ENCAP_DEFAULT), false);
    getRunningPorts()->add(std::move(port));
}

void Switch2950::buildSwitch()
{
    Switch::buildSwitch();
    for (const PortSpec& spec : k2950Ports)
        addPort(QString::fromLatin1(spec.name), QPoint(spec.x, spec.y), spec.offset);
    loadDefaultProperties(*getRunningConfig());
    // The snapshot is taken after ports and defaults are in, so a reload straight after
    // construction brings back the factory state.
    copyRunStart();
    getSpanningTreeProtocol().startSendingPackets();
}

// Writes to the store it is given, not to the running one, so eraseConfig can prepare a store
// before installing it as running or startup.
void Switch2950::loadDefaultProperties(Config& store)
{
    store.put(Node::CLOCK, ConfigValue(Clock::currentDateTime()));
    store.put(Node::HOSTNAME, QStringLiteral("switch"));
    store.putBoolean(Node::PASSWORD_ENCRYPTION, false);
    store.putBoolean(Node::IS_CONFIG_ERASED, true);
    store.putBoolean(Node::IS_CDP_RUNNING, true);
    store.putBoolean(Node::IP_DOMAIN_LOOKUP, true);
    store.putBoolean(Node::LINE_AUX_LOGIN, false);
    store.putBoolean(Node::LINE_CON_LOGIN, false);
    store.putBoolean(Node::LINE_VTY_LOGIN, true);
    store.putBoolean(Node::IS_INTERFACE_VLAN1_SHUTDOWN, false);
}

void Switch2950::createCdpTimer()
{
    // The store counts in seconds, the timer in milliseconds: 60 becomes 60000. A period of zero
    // or less falls back to DEFAULT_CDP_TIMER.
    const int period = getCdpTimer() > 0 ? getCdpTimer() * 1000 : DEFAULT_CDP_TIMER * 1000;
    cdpPacketTimer_ = std::make_unique<Timer>(period, [this] { sendCdpUpdates(); });
    // The first round goes out one whole period after the start, not at once.
    cdpPacketTimer_->setInitialDelay(period);
    cdpPacketTimer_->setRepeats(true);
    if (isCdpRunning())
        cdpTimerStart();
}

void Switch2950::cdpTimerStart()
{
    // Starting only a stopped timer keeps a repeated call from disturbing the countdown under way.
    if (cdpPacketTimer_ && !cdpPacketTimer_->isRunning())
        cdpPacketTimer_->start();
}

void Switch2950::turnTimersOff()
{
    Switch::turnTimersOff();
    cdpTimerStop();
}

void Switch2950::resumeTimers()
{
    Switch::resumeTimers();
    // Resuming must not turn CDP on for a switch whose configuration has it off.
    if (isCdpRunning())
        cdpTimerStart();
}

void Switch2950::cdpTimerStop()
{
    if (cdpPacketTimer_ && cdpPacketTimer_->isRunning())
        cdpPacketTimer_->stop();
}

bool Switch2950::isCdpTimerRunning() const
{
    return cdpPacketTimer_ && cdpPacketTimer_->isRunning();
}

int Switch2950::getCdpTimerPeriod() const
{
    return cdpPacketTimer_ ? cdpPacketTimer_->getDelay() : 0;
}

void Switch2950::sendCdpUpdates()
{
    for (NodeInterface* port : getConnectedInterfaces()) {
        // Asked again for each port, so CDP being turned off in the middle of a round ends it at
        // the next port.
        if (!isCdpRunning())
            return;
        if (!port->isCdpEnabled())
            continue;
        if (NodeInterface* far = port->getConnection()->getOtherEnd(this))
            far->receiveCdpPacket();
        // Counts per sending port, not per round: three connected ports, one of them with CDP
        // disabled, raise the counter by 2.
        setCdpVer2OutputCntr(getCdpVer2OutputCntr() + 1);
    }
}

void Switch2950::setCdpVer2OutputCntr(int n)
{
    getRunningConfig()->putInt(Node::CDP_PACKETS_OUTPUT_COUNTER, n);
}

void Switch2950::setCdpVer2InputCntr(int n)
{
    getRunningConfig()->putInt(Node::CDP_PACKETS_INPUT_COUNTER, n);
}

int Switch2950::getCdpVer2OutputCntr() const
{
    const int n = getRunningConfig()->getInt(Node::CDP_PACKETS_OUTPUT_COUNTER);
    // A counter that was never written reads as NULL_INT; turning it into 0 makes the first
    // increment give 1.
    return n == Config::NULL_INT ? 0 : n;
}

int Switch2950::getCdpVer2InputCntr() const
{
    const int n = getRunningConfig()->getInt(Node::CDP_PACKETS_INPUT_COUNTER);
    return n == Config::NULL_INT ? 0 : n;
}

QStringList Switch2950::heldSecrets() const
{
    // The startup pair can hold passwords that the running store no longer has, so both are
    // gathered.
    QStringList held = AbstractNode::heldSecrets();
    held += secretsIn(startupConfigs_.get(), startupPorts_.get());
    return held;
}

void Switch2950::copyRunStart()
{
    // Clones keep the two sides apart: later changes to the running store or ports do not reach
    // the startup pair until this is called again.
    startupConfigs_ = getRunningConfig()->clone();
    startupPorts_ = getRunningPorts()->clone();
    setChanged(false);
}

// Reloads the running side from clones of the startup pair and moves each plugged cable to the new
// port of the same name. The startup pair itself stays as it was, so this can be repeated.
void Switch2950::copyStartRun()
{
    // Without a complete startup pair nothing is touched, so the switch never ends up with a new
    // store and old ports.
    if (!startupConfigs_ || !startupPorts_)
        return;
    setRunningConfigs(startupConfigs_->clone());
    // These pointers belong to the old port set, which is why all cables are moved before
    // setRunningPorts replaces it at the end.
    const QList<NodeInterface*> connected = getConnectedInterfaces();
    std::unique_ptr<NodePorts> ports = startupPorts_->clone();
    setNodeInPorts(ports->getList());
    shareIPConfigWithPorts(ports->getList());
    const QString self = getType() + getId().value_or(QString());
    for (NodeInterface* old : connected) {
        std::shared_ptr<Connection> link = old->getConnection();
        NodeInterface* fresh = ports->getInterface(old->getName());
        if (!link || !fresh)
            continue;
        // Comparing the device alone would not do: a cable may join two ports of this switch, and
        // then only the interface pointer tells which end is to be replaced.
        auto same = [&](Node* n) { return n && n->getType() + n->getId().value_or(QString()) == self; };
        if (same(link->getSourceNode()) && link->getSourceInterface() == old)
            link->setSourceInterface(fresh);
        else if (same(link->getDestinationNode()) && link->getDestinationInterface() == old)
            link->setDestinationInterface(fresh);
        else
            continue;
        // The link's end already names the new port; this sets the opposite direction, so port and
        // cable refer to each other.
        fresh->setConnection(link);
        // The old port lets go of the cable so that its end goes with the new port.
        old->setConnection(nullptr);
    }
    setRunningPorts(std::move(ports));
    setChanged(false);
}

// Prepares a fresh store with defaults, no VLANs and VTP revision 0, then installs it as the
// running or the startup store, as `running` says, and erases the ports of that same side.
void Switch2950::eraseConfig(bool running)
{
    auto store = std::make_unique<Config>(this);
    store->getIPConfig();
    store->setVlans({});
    loadDefaultProperties(*store);
    if (!running)
        store->putBoolean(Node::IS_CONFIG_ERASED, true);
    store->putInt(Node::VTP_REV_NUM, 0);
    NodePorts* ports = nullptr;
    if (running) {
        setRunningConfigs(std::move(store));
        ports = getRunningPorts();
    } else {
        startupConfigs_ = std::move(store);
        ports = startupPorts_.get();
    }
    // Outside the branch above, so erasing the running side resets the VTP settings of the startup
    // store too.
    if (startupConfigs_)
        resetVtp(*startupConfigs_);
    // Null when the startup side is erased and there is no startup port set.
    if (ports) {
        for (NodeInterface* port : ports->getList())
            port->eraseConfig();
    }
    // The running ports keep the switch's one management configuration, so an
    // address given after the erase is still every port's address.
    if (running)
        shareIPConfigWithPorts(getRunningPorts()->getList());
    notifyNetworkChanged();
}

// Checks what the switch itself needs, then sends a request packet through broadcastPacket and
// reads the device that answered out of that same packet. Returns null, with at least one hint
// added, whenever no session is started.
Node* Switch2950::telnet(const Address& target)
{
    const IPConfig& own = getIPConfig();
    if (!own.getIPAddress()) {
        addHint(QStringLiteral("noswitchipadd"));
        return nullptr;
    }
    // From here on problems are collected instead of returning at the first, so a switch with
    // neither mask nor cable gives both hints in one attempt.
    bool failed = false;
    if (!own.getSubnetMask()) {
        addHint(QStringLiteral("nosubmask"));
        failed = true;
    }
    if (getConnectedInterfaces().isEmpty()) {
        addHint(QStringLiteral("noconnect"));
        failed = true;
    }
    if (*own.getIPAddress() == target) {
        addHint(QStringLiteral("noselftelnet"));
        failed = true;
    }
    if (failed)
        return nullptr;
    Packet request(Packet::TELNET_REQUEST, std::nullopt, target);
    if (!broadcastPacket(request, getRunningPorts()->getList())) {
        addHint(QStringLiteral("addressnotfound"), {target.toString()});
        return nullptr;
    }
    // Delivery alone is not enough: the session needs the device itself, which the far end leaves
    // in the request.
    auto* const* reached = request.getDataAs<Node*>(QString(TELNET_DATA_PACKET));
    if (!reached || !*reached) {
        addHint(QStringLiteral("addressnotfound"), {target.toString()});
        return nullptr;
    }
    if ((*reached)->isHost()) {
        addHint(QStringLiteral("nohosttel"));
        return nullptr;
    }
    // The source is empty when the request is made; if it still is after the trip, the switch's
    // own address stands in.
    startTelnetSession(target, request.getSource().value_or(*own.getIPAddress()), *reached);
    return *reached;
}

// Gives the target clones of both stores and both port sets, then points them at the target, since
// a clone would otherwise still refer to this switch. The running store goes first because
// shareIPConfigWithPorts takes the management configuration from it.
void Switch2950::copyStateInto(Switch2950& target) const
{
    target.setRunningConfigs(getRunningConfig()->clone());
    std::unique_ptr<NodePorts> ports = getRunningPorts()->clone();
    target.setNodeInPorts(ports->getList());
    target.setRunningPorts(std::move(ports));
    target.shareIPConfigWithPorts(target.getRunningPorts()->getList());
    target.startupConfigs_ = startupConfigs_ ? startupConfigs_->clone() : nullptr;
    target.startupPorts_ = startupPorts_ ? startupPorts_->clone() : nullptr;
    if (target.startupConfigs_)
        target.startupConfigs_->setNode(&target);
    if (target.startupPorts_)
        target.setNodeInPorts(target.startupPorts_->getList());
}

std::unique_ptr<Node> Switch2950::copy() const
{
    auto device = std::make_unique<Switch2950>();
    copyStateInto(*device);
    return device;
}

void Switch2950::buildSpanningTree()
{
    SpanningTreeProtocol& tree = getSpanningTreeProtocol();
    // Sending stops while the data is rebuilt, so no packet goes out from a half-built tree. It
    // starts again afterwards even if it was stopped before the call.
    tree.stopSendingPackets();
    tree.buildData();
    tree.startSendingPackets();
}

// ---- 3550 ----

Switch3550::Switch3550() : Switch2950(QString(DISPLAY_NAME), Unbuilt{})
{
    buildSwitch();
    createCdpTimer();
}

Switch3550::Switch3550(QPoint point, QSize size) : Switch2950(QString(DISPLAY_NAME), point, size, Unbuilt{})
{
    buildSwitch();
    createCdpTimer();
}

Switch3550::Switch3550(Unbuilt) : Switch2950(QString(DISPLAY_NAME), Unbuilt{}) {}

void Switch3550::buildSwitch()
{
    // Calls the base Switch directly, skipping the 2950's version, which would add its twelve
    // ports as well.
    Switch::buildSwitch();
    for (const PortSpec& spec : k3550Ports)
        addPort(QString::fromLatin1(spec.name), QPoint(spec.x, spec.y), spec.offset);
    loadDefaultProperties(*getRunningConfig());
    // Written before copyRunStart so that the startup store records it too.
    getRunningConfig()->putBoolean(Node::IS_IP_ROUTING, false);
    copyRunStart();
    getSpanningTreeProtocol().startSendingPackets();
}

void Switch3550::setIpRouting(bool on)
{
    getRunningConfig()->putBoolean(Node::IS_IP_ROUTING, on);
}

bool Switch3550::isIpRouting() const
{
    return getRunningConfig()->getBoolean(Node::IS_IP_ROUTING);
}

std::unique_ptr<Node> Switch3550::copy() const
{
    auto device = std::make_unique<Switch3550>();
    copyStateInto(*device);
    return device;
}

// Lists the VLANs that have an IP address, so callers may dereference getIPAddress unchecked. If
// VLAN 1 is not listed but the management address is set, VLAN 10 has an address and VLAN 20 has
// none, the result is 1 and 10. The entries point into the running store and are good only while
// its VLAN list stays unchanged.
QList<Switch3550::VlanInterface> Switch3550::getVlanInterfaces() const
{
    // Interface Vlan1 is the management configuration.
    QList<VlanInterface> interfaces;
    const IPConfig& management = getIPConfig();
    bool vlan1Listed = false;
    for (const Vlan& vlan : getVlans()) {
        const IPConfig* config = vlan.getIpConfig();
        if (vlan.getId() == 1) {
            vlan1Listed = true;
            if (!config)
                config = &management;
        }
        if (config && config->getIPAddress())
            interfaces.append({vlan.getId(), config});
    }
    if (!vlan1Listed && management.getIPAddress())
        interfaces.prepend({1, &management});
    return interfaces;
}

// Decides in order: a packet without a destination is switched, one for an own interface is
// answered, and with routing on, one for another VLAN's subnet is retagged and sent on. Everything
// else is forwarded by the base switch in the VLAN it came in.
bool Switch3550::broadcastPacket(Packet& p, const QList<NodeInterface*>& ports)
{
    if (!p.getDestination())
        return Switch::broadcastPacket(p, ports);
    const auto* id = p.getDataAs<qint32>(QString(VLAN_ID));
    // A packet without a VLAN id counts as VLAN 1; the retagging further down keeps to the same
    // convention.
    const int packetVlan = id ? *id : 1;
    const QList<VlanInterface> interfaces = getVlanInterfaces();
    const Address& destination = *p.getDestination();

    const VlanInterface* arrival = nullptr;
    for (const VlanInterface& own : interfaces) {
        if (own.vlan == packetVlan) {
            arrival = &own;
            break;
        }
    }
    // A packet for one of its VLAN interfaces ends here, as at a router's port:
    // from that VLAN always, from another VLAN of an interface when the switch routes.
    for (const VlanInterface& own : interfaces) {
        // Example: a packet from VLAN 10 for the address of VLAN 20 is answered only if routing is
        // on and VLAN 10 has an interface here as well.
        if (*own.config->getIPAddress() == destination && (own.vlan == packetVlan || (isIpRouting() && arrival)))
            return answer(p, packetVlan);
    }
    if (!isIpRouting())
        return Switch::broadcastPacket(p, ports);

    // The first VLAN interface whose subnet holds the destination decides the
    // VLAN the packet leaves in. It is routed there when it came in a VLAN the
    // switch has an interface in, unless its sender named another gateway.
    const auto* gateway = p.getDataAs<Address>(QString(DEFAULT_GATEWAY));
    bool gatewayIsOwn = false;
    for (const VlanInterface& own : interfaces) {
        if (gateway && *own.config->getIPAddress() == *gateway)
            gatewayIsOwn = true;
    }
    for (const VlanInterface& to : interfaces) {
        const auto& mask = to.config->getSubnetMask();
        if (networkOf(*to.config->getIPAddress(), mask) != networkOf(destination, mask))
            continue;
        // With a gateway named, only its being one of this switch's own addresses counts. Without
        // one, an arrival interface is required. So when `arrival` is null and the packet is
        // routed, `gateway` is set, which the hop entry below relies on.
        const bool routed = gateway ? gatewayIsOwn : arrival != nullptr;
        // Leaves the loop, not just this interface: the first matching subnet is final, and the
        // packet is then switched unrouted.
        if (to.vlan == packetVlan || !routed)
            break;
        // VLAN 1 is expressed by having no id, so a packet going from VLAN 10 to VLAN 1 must lose
        // its old one or it would stay in 10.
        if (to.vlan > 1)
            p.setData(QString(VLAN_ID), qint32(to.vlan));
        else
            p.removeData(QString(VLAN_ID));
        p.forwardedByRouter();
        // Routing between its VLANs makes the switch a hop, named by the
        // interface the packet came in by.
        if (auto* hops = p.getDataAs<AddressList>(Packet::TRACE_ROUTES))
            hops->append(arrival ? *arrival->config->getIPAddress() : *gateway);
        // Routed, it is a new frame: it may leave by the trunk it came in by, and
        // the switches it crossed on its way in take it again. What the far end
        // writes into it (a trace's hops, the answering device) comes back.
        Packet frame(p);
        const bool sent = Switch::broadcastPacket(frame, getConnectedInterfaces());
        p = frame;
        return sent;
    }
    return Switch::broadcastPacket(p, ports);
}

// Handles a packet addressed to one of the switch's own interfaces. An echo reply has reached its
// goal, which is success; an echo request is answered with a new packet; any other type is refused
// with false.
bool Switch3550::answer(const Packet& request, int vlan)
{
    if (request.getType() == Packet::ECHO_REPLY)
        return true;
    if (request.getType() != Packet::ECHO_REQUEST || !request.getSource())
        return false;
    Packet reply(Packet::ECHO_REPLY, request.getDestination(), request.getSource());
    // The reply leaves in the VLAN the request came in, not in that of the interface addressed, so
    // it goes back the way the request came.
    if (vlan > 1)
        reply.setData(QString(VLAN_ID), qint32(vlan));
    reply.setData(QString(HOP_COUNT), qint32(0));
    // Goes through this class's broadcastPacket again. That ends even if the reply is for an own
    // address, because an echo reply is not answered.
    return broadcastPacket(reply, getConnectedInterfaces());
}

bool Switch3550::isConnectedToAddress(const Address& address, const std::optional<Address>& mask,
                                      NodeInterface* from, QMap<QString, Node*>* visited)
{
    // An exact match on a VLAN interface's address settles the question before the walk begins. It
    // does not depend on whether IP routing is on, and `mask` plays no part in it.
    for (const Vlan& vlan : getVlans()) {
        const IPConfig* iface = vlan.getIpConfig();
        if (iface && iface->getIPAddress() && *iface->getIPAddress() == address)
            return true;
    }
    return Switch::isConnectedToAddress(address, mask, from, visited);
}

}  // namespace kv
