/*
 * Simulates an Ethernet switch whose settings (VTP, CDP, VLAN list, management address) live in
 * its running configuration. A frame offered to broadcastPacket is first cut down to the ports the
 * spanning tree leaves open, then to those of its VLAN, and is handed on port by port, with
 * failures turned into troubleshooting hints. VTP packets take a separate path over active trunks,
 * carrying a hop count, and a client adopts the VLAN list they bring when domain, password and
 * revision fit. The router and address walks step from switch to switch through the cables. Since
 * cabling may form loops, walks and forwarding rely on guard flags, visited keys or hop counts to
 * come to an end.
 */
#include "network/switch/Switch.h"

#include "network/link/Confluo.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/Network.h"
#include "network/NetworkResources.h"
#include "network/packet/Packet.h"
#include "network/routing/RouteException.h"
#include "util/Logging.h"

#include <algorithm>

namespace kv {

namespace {

auto logger = logging::getLogger("Switch");

// Decides how far broadcastPacket goes: these types leave by each usable port, while other frames
// stop at the first port that takes them.
bool isUpdate(const QString& type)
{
    static const QStringList updates{Packet::RIP_UPDATE,  Packet::IGRP_UPDATE, Packet::EIGRP_UPDATE,
                                     Packet::OSPF_UPDATE, Packet::OSPF_HELLO,  Packet::ISIS_UPDATE,
                                     Packet::BDPU_UPDATE};
    return updates.contains(type);
}

bool isEcho(const Packet& p)
{
    return p.getType() == Packet::ECHO_REQUEST || p.getType() == Packet::ECHO_REPLY;
}

// A packet without a count reads as 0, so the first switch that forwards it stores 1.
int hopCount(const Packet& p)
{
    const auto* hops = p.getDataAs<qint32>(QString(Broadcastable::HOP_COUNT));
    return hops ? *hops : 0;
}

// An absent entry stays distinct from an empty text. The password check in receiveVtpUpdate needs
// this: no password in the packet equals no password in the configuration.
std::optional<QString> textEntry(const Packet& p, const QLatin1String& key)
{
    if (const auto* s = p.getDataAs<QString>(QString(key)))
        return *s;
    return std::nullopt;
}

// Accepts null, which lets the walks pass on whatever node stands at the far end of a cable.
Switch* asSwitch(Node* node)
{
    return node && node->isSwitch() ? dynamic_cast<Switch*>(node) : nullptr;
}

Confluo* asConfluo(Node* node)
{
    return node && node->getModel() == NodeModel::Confluo ? dynamic_cast<Confluo*>(node) : nullptr;
}

}  // namespace

Switch::Switch(const QString& type) : AbstractNode(type) {}

Switch::Switch(const QString& type, QPoint point, QSize size) : AbstractNode(type, point, size) {}

Switch::~Switch()
{
    // The spanning tree's timer refers to this switch; it goes first.
    spanningTree_.reset();
}

// Puts a new switch into VTP server mode at revision 0 and gives it a fresh MAC address. A second
// call would wipe the VTP domain and password and change the address again.
void Switch::buildSwitch()
{
    Config& store = *getRunningConfig();
    resetVtp(store);
    store.putInt(Node::VTP_REV_NUM, 0);
    store.putInt(Node::CDP_HOLDTIME, DEFAULT_CDP_HOLDTIME);
    store.putInt(Node::CDP_TIMER, DEFAULT_CDP_TIMER);
    setMACAddress(MacAddress::generate());
}

void Switch::turnTimersOff()
{
    KV_LOG_DEBUG(logger, QStringLiteral("turnTimersOff"));
    // The member is tested directly because getSpanningTreeProtocol would create a tree just to
    // stop it.
    if (spanningTree_)
        spanningTree_->stopSendingPackets();
}

void Switch::pauseTimers()
{
    // The running state must be read before the timers stop; afterwards it would read as stopped
    // and resumeTimers would have nothing to restart. For the same reason each pause needs its
    // resume before the next pause.
    treePaused_ = spanningTree_ && spanningTree_->isSendingPackets();
    turnTimersOff();
}

void Switch::resumeTimers()
{
    // Restarts the BPDUs only if the pause found them running, so a tree stopped on purpose stays
    // stopped. The flag is then cleared, which makes a repeated resume harmless to that state.
    if (treePaused_ && spanningTree_ && !spanningTree_->isSendingPackets())
        spanningTree_->startSendingPackets();
    treePaused_ = false;
}

// ---- CDP ----

bool Switch::isCdpRunning() const
{
    return getRunningConfig()->getBoolean(Node::IS_CDP_RUNNING);
}

void Switch::setCdpRunning(bool on)
{
    getRunningConfig()->putBoolean(Node::IS_CDP_RUNNING, on);
}

int Switch::getCdpTimer() const
{
    return getRunningConfig()->getInt(Node::CDP_TIMER);
}

void Switch::setCdpTimer(int seconds)
{
    getRunningConfig()->putInt(Node::CDP_TIMER, seconds);
}

int Switch::getCdpHoldtime() const
{
    return getRunningConfig()->getInt(Node::CDP_HOLDTIME);
}

void Switch::setCdpHoldtime(int seconds)
{
    getRunningConfig()->putInt(Node::CDP_HOLDTIME, seconds);
}

// Built on first use and kept until the switch is destroyed; callers that must not create it test
// spanningTree_ instead.
SpanningTreeProtocol& Switch::getSpanningTreeProtocol()
{
    if (!spanningTree_)
        spanningTree_ = std::make_unique<SpanningTreeProtocol>(this);
    return *spanningTree_;
}

// ---- port helpers ----

QList<NodeInterface*> Switch::getTrunks(const QList<NodeInterface*>& ports) const
{
    QList<NodeInterface*> trunks;
    for (NodeInterface* port : ports) {
        auto* e = dynamic_cast<EthernetInterface*>(port);
        // Both ends have to be trunking. The cast above also drops other kinds of port, which is
        // what lets broadcastPacket use a static_cast on this list.
        if (e && e->isActiveTrunk() && e->isDestActiveTrunk())
            trunks << port;
    }
    return trunks;
}

QList<NodeInterface*> Switch::getNonTrunks(const QList<NodeInterface*>& ports) const
{
    QList<NodeInterface*> result;
    for (NodeInterface* port : ports) {
        auto* fe = dynamic_cast<FastEthernetInterface*>(port);
        // Selects by the configured mode, not by what the link has settled on, so a port may be in
        // this list and in getTrunks at once. broadcastPacket checks for that overlap.
        if (fe
            && (fe->getTrunkMode() == FastEthernetInterface::TRUNK_AUTO
                || fe->getTrunkMode() == FastEthernetInterface::TRUNK_DESIRABLE))
            result << port;
    }
    return result;
}

QList<NodeInterface*> Switch::getPortsForVlan(int vlan, const QList<NodeInterface*>& ports) const
{
    QList<NodeInterface*> result;
    for (NodeInterface* port : ports) {
        auto* e = dynamic_cast<EthernetInterface*>(port);
        if (e && e->getVlanId() == vlan)
            result << port;
    }
    return result;
}

bool Switch::isVlanActive(int vlan) const
{
    // Only a VTP client can refuse a VLAN: one that has learned just VLAN 10 drops frames of VLAN
    // 20, while a server accepts either number. VLAN 1 is accepted in both modes.
    return vlan <= 1 || !isVtpClient() || getVlan(vlan) != nullptr;
}

// Looks one cable away only and returns the first match in port order, or null. A null exclude
// leaves no port out.
NodeInterface* Switch::portForAddress(const Address& address, NodeInterface* exclude) const
{
    for (NodeInterface* port : getConnectedInterfaces()) {
        if (port == exclude)
            continue;
        NodeInterface* far = port->getOtherEnd();
        if (far && far->hasAddress(address))
            return port;
    }
    return nullptr;
}

void Switch::addConnectedArps(QMap<QString, NodeInterface*>& arps, NodeInterface* exclude)
{
    // Cabling may loop (two cables between two switches, a ring): a walk that
    // comes back into a switch it is already inside adds nothing more.
    if (collectingArps_)
        return;
    collectingArps_ = true;
    // The destructor clears the flag on every way out, an exception included; a flag left set
    // would make later calls add nothing.
    const struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{collectingArps_};
    for (NodeInterface* port : getConnectedInterfaces()) {
        if (port == exclude)
            continue;
        if (auto* e = dynamic_cast<EthernetInterface*>(port))
            e->addConnectedArps(arps);
    }
}

void Switch::shareIPConfigWithPorts(const QList<NodeInterface*>& ports)
{
    const std::shared_ptr<IPConfig> shared = getRunningConfig()->getIPConfigPtr();
    // Each port is given the same pointer, so the switch's management address is one object rather
    // than a set of values to keep in step.
    for (NodeInterface* port : ports)
        port->setIPConfig(shared);
    // The configuration refers back to a single port, the last of the list; the test is needed
    // because last() may not be called on an empty list.
    if (!ports.isEmpty())
        shared->setPort(ports.last());
    if (getNetwork())
        getNetwork()->addressesMoved(this);
}

// ---- troubleshooting ----

QString Switch::bundleText(const QString& key, const QVariantList& arguments)
{
    auto& bundle = NetworkResources::getInstance();
    // Text without arguments skips the formatting step and is taken from the bundle as it stands.
    return arguments.isEmpty() ? bundle.get(key) : bundle.getFormattedString(key, arguments);
}

void Switch::addHint(const QString& key, const QVariantList& arguments)
{
    if (getNetwork())
        getNetwork()->addSleuthixMessage(bundleText(key, arguments));
}

void Switch::addRouteErrors(const QStringList& errors)
{
    if (getNetwork())
        getNetwork()->addMultipleSleuthixMessages(errors);
}

void Switch::addNoTrunkMessages(const QList<NodeInterface*>& ports)
{
    QStringList hints;
    for (NodeInterface* port : ports) {
        auto* e = dynamic_cast<EthernetInterface*>(port);
        if (!e)
            continue;
        // The near and far ends are tested separately, so a cable with trunking off at both ends
        // yields two hints, each naming its own port and device.
        if (e->isInactiveTrunk())
            hints << bundleText(QStringLiteral("trunkNotOn"), {e->getName(), getName()});
        if (e->isDestInactiveTrunk()) {
            NodeInterface* far = e->getOtherEnd();
            hints << bundleText(QStringLiteral("trunkNotOn"),
                                {far->getName(), far->getNode() ? far->getNode()->getName() : QString()});
        }
    }
    addRouteErrors(hints);
}

// ---- forwarding ----

bool Switch::subnetOk(NodeInterface* port, const std::optional<Address>& destination)
{
    // Without both an address and a mask the switch has no subnet to compare, so the port passes
    // whatever the destination is. Once both are set, a frame without a destination fails.
    Config* store = getRunningConfig();
    if (!store->hasIPConfig() || !store->getIPConfig().getIPAddress() || !store->getIPConfig().getSubnetMask())
        return true;
    if (!destination)
        return false;
    // The switch's ports share its management configuration, so the port
    // already carries the switch's address and mask.
    const Address mask = *store->getIPConfig().getSubnetMask();
    const std::optional<Address> found = getDestinationSubnet(port, *destination, mask);
    return found && *found == mask;
}

bool Switch::broadcastPacket(Packet& p, const QList<NodeInterface*>& offered)
{
    // A link the spanning tree blocks at either end carries no frames.
    const QList<NodeInterface*> ports = getSpanningTreeProtocol().forwardingPorts(p, offered);
    const bool echo = isEcho(p);
    // While an echo request is in flight, its reply may come back through this same switch.
    // Dropping the remembered request lets the reply be tracked in its turn.
    if (echo && currentPacket_ && currentPacket_->getType() != p.getType())
        currentPacket_ = nullptr;
    // Compares the object's address, not its contents: the very echo being sent has come round a
    // loop, and sending it again would not end.
    if (currentPacket_ == &p)
        return false;
    const bool update = isUpdate(p.getType());

    // Each VLAN, VLAN 1 too, is a broadcast domain of its own: a frame leaves
    // by the access ports of its VLAN and the trunks that carry it. Spanning-tree
    // frames are the switch's own and leave by every port.
    std::optional<int> vlan;
    QList<NodeInterface*> candidates = ports;
    if (const auto* id = p.getDataAs<qint32>(QString(VLAN_ID))) {
        vlan = *id;
        if (!isVlanActive(*id))
            return false;
        // A marked frame starts with the access ports of its VLAN; trunks wait for the later step,
        // where their allowed VLANs and encapsulation are checked.
        candidates.clear();
        for (NodeInterface* port : ports) {
            const auto* e = dynamic_cast<const EthernetInterface*>(port);
            if (e && !e->isTrunkLink() && e->getVlanId() == *id)
                candidates << port;
        }
        const int hops = hopCount(p);
        // Ends the journey of a marked frame that keeps circling. The count travels in the packet,
        // and the raised value is stored before any port sends it: a frame arriving with 2 leaves
        // with 3.
        if (hops >= MAX_VLAN_HOPS)
            return false;
        p.setData(QString(HOP_COUNT), qint32(hops + 1));
    } else if (p.getType() != Packet::BDPU_UPDATE) {
        // A frame without a mark counts as VLAN 1. Ports that are not Ethernet have no VLAN to
        // check and stay in the list.
        candidates.clear();
        for (NodeInterface* port : ports) {
            const auto* e = dynamic_cast<const EthernetInterface*>(port);
            if (!e || e->carriesVlan(1))
                candidates << port;
        }
    }

    auto transmit = [&](NodeInterface* port) {
        // A routing failure becomes hints and a false result, so the loops below can go on to
        // another port. Other exceptions are not caught here.
        try {
            port->transmitPacket(p);
            return true;
        } catch (const RouteException& e) {
            addRouteErrors(e.getErrors());
            return false;
        }
    };

    bool sent = false;
    for (NodeInterface* port : candidates) {
        if (port->isShutDown() || !port->getConnection() || !subnetOk(port, p.getDestination()))
            continue;
        // Filled in only when a port is about to send, from the switch's own address; a source
        // already present is kept.
        if (!p.getSource())
            p.setSource(getIPConfig().getIPAddress());
        // Remembered just for the duration of the transmit call, since a looped echo returns
        // inside that call. It is cleared before the result is looked at, so a failed port does
        // not block the next one.
        if (!currentPacket_ && echo)
            currentPacket_ = &p;
        const bool ok = transmit(port);
        currentPacket_ = nullptr;
        if (!ok)
            continue;
        // An ordinary frame is done with the first port that delivers it; an update goes on to the
        // remaining ports.
        if (!update)
            return true;
        sent = true;
    }
    // An unmarked frame has had all its ports by now. A marked one continues to the trunks only if
    // no access port took it.
    if (sent || !vlan)
        return sent;

    const QList<NodeInterface*> trunks = getTrunks(ports);
    // With no working trunk, the hints name the ends where trunking is off, the likely reason the
    // VLAN cannot be reached.
    if (trunks.isEmpty())
        addNoTrunkMessages(ports);
    for (NodeInterface* trunk : trunks) {
        auto* link = static_cast<EthernetInterface*>(trunk);
        if (!link->isTrunkLink() || !link->trunkAllows(*vlan))
            continue;
        auto* fe = dynamic_cast<FastEthernetInterface*>(trunk);
        // Unlike the access ports, the trunks do not stop at the first success: each one that
        // allows the VLAN is tried, and one success is enough for a true result.
        if (fe && fe->canTransmitTrunk(p)) {
            if (transmit(trunk))
                sent = true;
        } else {
            addHint(QStringLiteral("encapsdontmatch"));
        }
    }

    // Ports that could become trunks; the trunks just tried are not tried twice.
    // Untrunked, such a port carries its access VLAN only.
    for (NodeInterface* port : getNonTrunks(ports)) {
        if (port->isShutDown() || !port->getConnection() || trunks.contains(port)
            || static_cast<EthernetInterface*>(port)->getVlanId() != *vlan)
            continue;
        if (!p.getSource())
            p.setSource(getIPConfig().getIPAddress());
        if (transmit(port))
            sent = true;
        if (!update)
            break;
    }

    if (p.getDestination()) {
        // Explains a destination cabled directly to a port of another VLAN; the result is not
        // affected. For a frame of VLAN 10, a destination on a VLAN 1 port gives noVlanMem and one
        // on a VLAN 20 port gives differentVlan. A frame of VLAN 1 gives neither.
        if (auto* to = dynamic_cast<EthernetInterface*>(portForAddress(*p.getDestination(), nullptr))) {
            if (to->getVlanId() == 1 && *vlan > 1)
                addHint(QStringLiteral("noVlanMem"), {to->getName(), getName()});
            else if (to->getVlanId() > 1 && *vlan > 1 && to->getVlanId() != *vlan)
                addHint(QStringLiteral("differentVlan"));
        }
    }
    return sent;
}

void Switch::processBDPUUpdate(Packet&, NodeInterface&)
{
    // Neither the BPDU's contents nor its port is read: its arrival is just the occasion to rerun
    // the election if something has changed.
    getSpanningTreeProtocol().ensureCurrent();
}

// ---- ping ----

bool Switch::ping(const Address& destination)
{
    const IPConfig& own = getIPConfig();
    if (!own.getIPAddress()) {
        addHint(QStringLiteral("noswitchipadd"));
        return false;
    }
    if (*own.getIPAddress() == destination) {
        addHint(QStringLiteral("noswitchselfping"), {toString()});
        return false;
    }
    // Remembered rather than returned at once, so that a switch lacking both a mask and a cable
    // reports both problems in one ping.
    const bool noMask = !own.getSubnetMask();
    if (noMask)
        addHint(QStringLiteral("nosubmask"));
    const QList<NodeInterface*> connected = getConnectedInterfaces();
    if (connected.isEmpty()) {
        addHint(QStringLiteral("noconnect"));
        return false;
    }
    if (noMask)
        return false;
    Packet request(Packet::ECHO_REQUEST, own.getIPAddress(), destination);
    if (broadcastPacket(request, connected))
        return true;
    addHint(QStringLiteral("addressnotfound"), {destination.toString()});
    return false;
}

QString Switch::getPingSuccessOutput(const QString& address, qint64 count)
{
    return PingText::routerStyle(address, true, count).whole(count);
}

QString Switch::getPingFailedOutput(const QString& address, qint64 count)
{
    return PingText::routerStyle(address, false, count).whole(count);
}

std::optional<PingText> Switch::getPingText(const QString& address, bool success, qint64 count) const
{
    return PingText::routerStyle(address, success, count);
}

QString Switch::getPingBadAddrOutput(const QString& address)
{
    auto& bundle = NetworkResources::getInstance();
    addHint(QStringLiteral("invalidaddress"));
    return QStringLiteral("Translating ") + address + QStringLiteral("\n\n") + bundle.get(QStringLiteral("termpingsession"))
        + QStringLiteral("\n\n") + bundle.get(QStringLiteral("unrecoghostoradd")) + QStringLiteral("\n");
}

// ---- router walks ----

void Switch::collectRouters(NodeInterface* from, QList<Address>* addresses, QList<Node*>* devices)
{
    // The walk has come back into a switch it is still inside, so this branch ends without adding
    // anything.
    if (allreadyCalledCheck_)
        return;
    allreadyCalledCheck_ = true;
    for (NodeInterface* port : getConnectedInterfaces()) {
        // On the inner calls from is this switch's own port towards the caller, and skipping it
        // keeps the walk from turning straight back. Ports are matched by name.
        if (from && port->getName() == from->getName())
            continue;
        // A failure on one port is logged and the walk goes on, which also ensures that the flag
        // is cleared at the end.
        try {
            NodeInterface* far = port->getConnection()->getOtherEnd(this);
            Node* device = far ? far->getNode() : nullptr;
            if (!device)
                continue;
            if (device->isRouter()) {
                if (far->isShutDown())
                    continue;
                if (devices)
                    *devices << device;
                // A router without an address still counts as a device but has nothing to add
                // here, so the two lists can differ in length.
                if (addresses && far->getIPConfig().getIPAddress())
                    *addresses << *far->getIPConfig().getIPAddress();
            } else if (Switch* next = asSwitch(device)) {
                next->collectRouters(far, addresses, devices);
            }
        } catch (const std::exception& e) {
            KV_LOG_WARN(logger, QStringLiteral("router walk skipped a port: ") + QString::fromUtf8(e.what()));
        }
    }
    allreadyCalledCheck_ = false;
}

std::optional<QList<Address>> Switch::getConnectedRouters(NodeInterface* from)
{
    QList<Address> addresses;
    collectRouters(from, &addresses, nullptr);
    // An empty result is reported as no value, so a list that is returned holds at least one
    // address.
    if (addresses.isEmpty())
        return std::nullopt;
    return addresses;
}

std::optional<QList<Node*>> Switch::getConnectedRouters2(NodeInterface* from)
{
    QList<Node*> devices;
    collectRouters(from, nullptr, &devices);
    if (devices.isEmpty())
        return std::nullopt;
    return devices;
}

int Switch::getNumberOfConnectedRouters(NodeInterface* from)
{
    // Re-entry through a loop counts as zero, which keeps the sum finite. Shut router ports are
    // left out, as in collectRouters.
    if (alreadyCalled_)
        return 0;
    alreadyCalled_ = true;
    int count = 0;
    for (NodeInterface* port : getConnectedInterfaces()) {
        if (from && port->getName() == from->getName())
            continue;
        NodeInterface* far = port->getConnection()->getOtherEnd(this);
        Node* device = far ? far->getNode() : nullptr;
        if (!device)
            continue;
        if (device->isRouter()) {
            if (!far->isShutDown())
                ++count;
        } else if (Switch* next = asSwitch(device)) {
            count += next->getNumberOfConnectedRouters(far);
        }
    }
    alreadyCalled_ = false;
    return count;
}

// The network's name is part of the key because a walk can cross into another network where a
// device has the same name: S1 in networks A and B gives A/S1 and B/S1.
QString Switch::walkKey(const Node& device)
{
    const Network* network = device.getNetwork();
    return network ? network->getName() + QLatin1Char('/') + device.getName() : device.getName();
}

// Marks both connectors of a link as one step. With only the near one marked, the walk could cross
// back from the other side.
void Switch::markLinkCrossed(Confluo& connector, QMap<QString, Node*>& visited)
{
    visited.insert(walkKey(connector), &connector);
    if (Confluo* far = connector.getRemoteConfluo())
        visited.insert(walkKey(*far), far);
}

// Searches depth first, with one visited map shared by all the inner calls; the outermost caller
// may pass null and gets a local one. True does not prove that the address was found: a reachable
// router, or a neighbouring switch with a VLAN list, is also taken as a way to it.
bool Switch::isConnectedToAddress(const Address& address, const std::optional<Address>& mask, NodeInterface* from,
                                  QMap<QString, Node*>* visited)
{
    QMap<QString, Node*> local;
    if (!visited)
        visited = &local;
    const QString key = walkKey(*this);
    if (visited->contains(key))
        return false;
    visited->insert(key, this);
    // A walk that reaches this switch through the linked connector arrives by
    // this switch's port cabled to the far connector.
    if (from && from->getNode() != this) {
        // Here from belongs to the connector, so its name says nothing about this switch's ports.
        // It is replaced by the port cabled to that connector, which the loop below can then skip.
        if (auto* connector = asConfluo(from->getNode())) {
            markLinkCrossed(*connector, *visited);
            if (NodeInterface* arrival = connector->getLocal(); arrival && arrival->getNode() == this)
                from = arrival;
        }
    }
    bool result = false;
    for (NodeInterface* port : getConnectedInterfaces()) {
        if (from && port->getName() == from->getName())
            continue;
        NodeInterface* far = port->getConnection()->getOtherEnd(this);
        Node* device = far ? far->getNode() : nullptr;
        if (!device)
            continue;
        // Behind a connector stands the device cabled to the far connector.
        if (auto* connector = asConfluo(device)) {
            if (visited->contains(walkKey(*connector)))
                continue;
            markLinkCrossed(*connector, *visited);
            // From here device is the node beyond the link while far is still the connector's
            // port. The inner call receives that port and translates it as above.
            device = far->getNode(true);
            if (!device)
                continue;
        }
        Switch* next = asSwitch(device);
        if (next && next->isConnectedToAddress(address, mask, far, visited))
            result = true;
        // With a mask the far port is asked about address and mask together, otherwise about the
        // address alone.
        if (mask ? far->hasAddress(address, *mask) : far->hasAddress(address))
            return true;
        if (device->isRouter())
            return true;
        if (next && !next->getVlans().isEmpty())
            return true;
    }
    return result;
}

// ---- VTP ----

bool Switch::isVtpClient() const
{
    return getRunningConfig()->getBoolean(Node::VTP_CLIENT);
}

// Only the mode changes: the VLAN list and revision learned as a client are kept.
void Switch::becomeVtpServer()
{
    if (isVtpClient())
        getRunningConfig()->putBoolean(Node::VTP_CLIENT, false);
}

void Switch::becomeVtpClient()
{
    // Repeating the command must not throw away a list already learned.
    if (isVtpClient())
        return;
    Config& store = *getRunningConfig();
    store.putBoolean(Node::VTP_CLIENT, true);
    // The revision goes to 0 before the request, because receiveVtpUpdate takes only a higher one.
    // Left at 7, it would refuse a server at revision 5. With the list emptied, only VLAN 1 is
    // active until an update arrives.
    store.putInt(Node::VTP_REV_NUM, 0);
    store.setVlans({});
    requestVtpUpdate();
}

void Switch::setVtpDomain(const std::optional<QString>& domain)
{
    setVtpSetting(Node::VTP_DOMAIN, domain);
}

void Switch::setVtpPassword(const std::optional<QString>& password)
{
    setVtpSetting(Node::VTP_PASSWORD, password);
}

// A changed domain or password: a client asks afresh from revision 0, a server
// tells its neighbours.
void Switch::setVtpSetting(const QString& key, const std::optional<QString>& value)
{
    Config& store = *getRunningConfig();
    // No value removes the entry instead of storing an empty text, so the packets built later
    // leave it out.
    if (value)
        store.put(key, *value);
    else
        store.remove(key);
    if (isVtpClient()) {
        store.putInt(Node::VTP_REV_NUM, 0);
        requestVtpUpdate();
    } else {
        notifyOfVtpUpdate();
    }
}

std::optional<QString> Switch::getVtpDomain() const
{
    return getRunningConfig()->getString(Node::VTP_DOMAIN);
}

// A client names the sender of the last update it accepted; a server names itself by its own
// address, or nothing if it has none.
std::optional<QString> Switch::getVtpUpdater() const
{
    if (isVtpClient())
        return getRunningConfig()->getString(Node::VTP_LAST_UPDATER);
    const auto& address = getIPConfig().getIPAddress();
    return address ? std::optional<QString>(address->toString()) : std::nullopt;
}

int Switch::getVtpRevNumber() const
{
    return getRunningConfig()->getInt(Node::VTP_REV_NUM);
}

// Works on the store it is given and leaves the revision and VLAN list alone; buildSwitch sets the
// revision itself.
void Switch::resetVtp(Config& store)
{
    store.putBoolean(Node::VTP_CLIENT, false);
    store.remove(Node::VTP_DOMAIN);
    store.remove(Node::VTP_PASSWORD);
}

Packet Switch::makeVtpUpdateRequestPacket() const
{
    Packet p(Packet::VTP_UPDATE_REQUEST, std::nullopt, std::nullopt);
    if (auto domain = getVtpDomain())
        p.setData(QString(Broadcastable::VTP_DOMAIN), *domain);
    if (auto password = getRunningConfig()->getString(Node::VTP_PASSWORD))
        p.setData(QString(Broadcastable::VTP_PASSWORD), *password);
    p.setData(QString(HOP_COUNT), qint32(0));
    return p;
}

// Carries the complete VLAN list with the domain, password and revision that a receiver compares
// before adopting it. Settings that are not set are left out.
Packet Switch::makeVtpUpdatePacket() const
{
    Packet p(Packet::VTP_UPDATE, getIPConfig().getIPAddress(), std::nullopt);
    p.setData(QString(VLAN_LIST), VlanList(getVlans()));
    if (auto domain = getVtpDomain())
        p.setData(QString(Broadcastable::VTP_DOMAIN), *domain);
    if (auto password = getRunningConfig()->getString(Node::VTP_PASSWORD))
        p.setData(QString(Broadcastable::VTP_PASSWORD), *password);
    p.setData(QString(Broadcastable::VTP_REV_NUM), qint32(getVtpRevNumber()));
    p.setData(QString(VTP_SERVER_NAME), getName());
    p.setData(QString(HOP_COUNT), qint32(0));
    return p;
}

void Switch::requestVtpUpdate()
{
    // A server answers only a request that names its own domain, so without one there is nothing
    // worth sending.
    if (!isVtpClient() || !getVtpDomain())
        return;
    Packet request = makeVtpUpdateRequestPacket();
    broadcastVtpPacket(request, getTrunks(getInterfaces()));
}

void Switch::notifyOfVtpUpdate()
{
    if (isVtpClient())
        return;
    // The update carries the whole VLAN list: it is made only when some trunk
    // can carry it (a switch being read from a file has no cable yet).
    const QList<NodeInterface*> ports = getConnectedInterfaces();
    const bool anyTrunk = std::any_of(ports.cbegin(), ports.cend(), [](NodeInterface* port) {
        auto* fe = dynamic_cast<FastEthernetInterface*>(port);
        return fe && fe->isRunning() && fe->isActiveTrunk();
    });
    if (!anyTrunk)
        return;
    Packet update = makeVtpUpdatePacket();
    broadcastVtpPacket(update, ports);
}

void Switch::broadcastVtpPacket(Packet& p, const QList<NodeInterface*>& ports)
{
    for (NodeInterface* port : ports) {
        auto* fe = dynamic_cast<FastEthernetInterface*>(port);
        if (!fe || !fe->isRunning() || !fe->isActiveTrunk())
            continue;
        // A trunk that fails is logged and the others still get the packet.
        try {
            fe->transmitPacket(p);
        } catch (const RouteException& e) {
            KV_LOG_ERROR(logger, QStringLiteral("Error broadcasting VTP update: ") + QString::fromUtf8(e.what()));
        }
    }
}

void Switch::receiveVtpUpdateRequest(Packet& p, const QList<NodeInterface*>& ports)
{
    const auto domain = textEntry(p, Broadcastable::VTP_DOMAIN);
    const auto mine = getVtpDomain();
    // A server of the same domain ends the request's journey by announcing to all its active
    // trunks, not just to the asker. The password is not compared here; the receiving client does
    // that.
    if (isVtpServer() && domain && mine && *domain == *mine) {
        notifyOfVtpUpdate();
        return;
    }
    const int hops = hopCount(p);
    if (hops < MAX_VTP_HOPS) {
        p.setData(QString(HOP_COUNT), qint32(hops + 1));
        broadcastVtpPacket(p, ports);
    }
}

void Switch::receiveVtpUpdate(Packet& p, const QList<NodeInterface*>& ports)
{
    const auto domain = textEntry(p, Broadcastable::VTP_DOMAIN);
    const auto mine = getVtpDomain();
    const QString server = textEntry(p, VTP_SERVER_NAME).value_or(QString());
    // These hints only explain why an update may have no effect; the decision is taken separately
    // below.
    if (isVtpClient()) {
        if (domain && mine && *domain != *mine)
            addHint(QStringLiteral("vtpDomainsDifferent"), {server, getName()});
        else if (!domain || !mine)
            addHint(QStringLiteral("vtpDomainsNotSetup"), {server, getName()});
    } else {
        addHint(QStringLiteral("vtpClientNotSetup"), {getName()});
    }

    const auto* revision = p.getDataAs<qint32>(QString(Broadcastable::VTP_REV_NUM));
    const auto* vlans = p.getDataAs<VlanList>(QString(VLAN_LIST));
    // All conditions must hold together. The revision must be strictly higher: a client at 3 takes
    // 4 but ignores another copy of 3, so an update arriving twice by different trunks is applied
    // once.
    if (isVtpClient() && domain && mine && *domain == *mine
        && textEntry(p, Broadcastable::VTP_PASSWORD) == getRunningConfig()->getString(Node::VTP_PASSWORD) && revision && vlans
        && *revision > getVtpRevNumber()) {
        Config& store = *getRunningConfig();
        store.putInt(Node::VTP_REV_NUM, *revision);
        store.setVlans(*vlans);
        store.put(Node::VTP_LAST_UPDATER, p.getSource() ? p.getSource()->toString()
                                                        : getType() + getId().value_or(QString()));
    }

    // The packet is passed on whether or not it was adopted, so servers and switches of other
    // domains still relay it. The hop limit is therefore what stops it in a ring.
    const int hops = hopCount(p);
    if (hops < MAX_VTP_HOPS) {
        p.setData(QString(HOP_COUNT), qint32(hops + 1));
        broadcastVtpPacket(p, ports);
    }
}

void Switch::receiveVtpUpdate(Packet& p, NodeInterface& port)
{
    QList<NodeInterface*> others = getTrunks(getInterfaces());
    // The arrival port is left out so the packet is not sent straight back to its sender.
    others.removeAll(&port);
    receiveVtpUpdate(p, others);
}

void Switch::receiveVtpUpdateRequest(Packet& p, NodeInterface& port)
{
    QList<NodeInterface*> others = getTrunks(getInterfaces());
    others.removeAll(&port);
    receiveVtpUpdateRequest(p, others);
}

// A trunk that has just come up may reach a neighbour for the first time, so a client asks for the
// list and a server offers it.
void Switch::trunkSettingsChanged()
{
    if (isVtpClient())
        requestVtpUpdate();
    else
        notifyOfVtpUpdate();
}

// ---- VLAN list ----

Vlan* Switch::getVlan(int id) const
{
    // The pointer leads into the list itself and holds only until a VLAN is added or removed.
    for (Vlan& vlan : getVlans()) {
        if (vlan.getId() == id)
            return &vlan;
    }
    return nullptr;
}

void Switch::addVlan(int id, const std::optional<QString>& name)
{
    // Every switch added, built or loaded passes here for VLAN 1: a trace, not news.
    KV_LOG_DEBUG(logger, getName() + QStringLiteral("  ") + (isVtpClient() ? QStringLiteral("true") : QStringLiteral("false"))
                            + QStringLiteral("  id=") + QString::number(id) + QStringLiteral("  name=")
                            + name.value_or(QStringLiteral("null")));
    // A client's list comes from its server, so a local change is ignored.
    if (isVtpClient())
        return;
    // An existing number is renamed instead of added twice, and the revision rises in either case.
    if (Vlan* existing = getVlan(id))
        existing->setName(name);
    else
        getVlans().append(Vlan(id, name));
    // Must precede the announcement, which reads the revision for its packet: going from 4 to 5 is
    // what makes clients at 4 accept the new list.
    getRunningConfig()->putInt(Node::VTP_REV_NUM, getVtpRevNumber() + 1);
    notifyOfVtpUpdate();
    getSpanningTreeProtocol().addData(id);
}

void Switch::removeVlan(int id)
{
    KV_LOG_INFO(logger, getName() + QStringLiteral("  ") + (isVtpClient() ? QStringLiteral("true") : QStringLiteral("false"))
                            + QStringLiteral("  id=") + QString::number(id));
    if (isVtpClient())
        return;
    QList<Vlan>& vlans = getVlans();
    for (qsizetype i = 0; i < vlans.size(); ++i) {
        if (vlans[i].getId() == id) {
            vlans.removeAt(i);
            // addVlan keeps numbers unique, so one match is enough, and the indexes have shifted
            // after the removal.
            break;
        }
    }
    getSpanningTreeProtocol().removeData(id);
}

VlanDatabase& Switch::getVlanDatabase()
{
    if (!vlanDatabase_)
        vlanDatabase_ = std::make_unique<VlanDatabase>(this);
    return *vlanDatabase_;
}

}  // namespace kv
