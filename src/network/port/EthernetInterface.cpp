/*
 * Models cabled ports: the four shared duplex settings, a plain Ethernet port with one access
 * VLAN, and a Fast Ethernet port that adds speed, port-fast and trunking. An arriving frame has
 * its VLAN tag settled here first, by trunk or access rules, and only then goes to the base
 * class's receive path. Whether a link trunks depends on both ends, so the trunk queries reach
 * through the cable to the far port and read its mode and excluded VLANs. ARP collection also
 * crosses the cable, with one map passed by reference from port to port and filled in place.
 */
#include "network/port/EthernetInterface.h"

#include "network/device/Config.h"
#include "network/port/Connection.h"
#include "network/Network.h"
#include "network/device/Node.h"
#include "network/packet/Packet.h"
#include "network/routing/RouteException.h"

#include <atomic>

namespace kv {

// The mode is a function-local static, built on the first call and kept until the program ends.
// Ports store only its address, so the pointer in duplexMode_ stays valid for as long as a port
// lives.
const PortDuplexMode& PortDuplexMode::getAutoMode()
{
    static const PortDuplexMode mode(1, QStringLiteral("Auto-negotiate"));
    return mode;
}

const PortDuplexMode& PortDuplexMode::getFullMode()
{
    static const PortDuplexMode mode(2, QStringLiteral("Full duplex"));
    return mode;
}

const PortDuplexMode& PortDuplexMode::getFullFlowMode()
{
    static const PortDuplexMode mode(3, QStringLiteral("Full duplex-flow control"));
    return mode;
}

const PortDuplexMode& PortDuplexMode::getHalfMode()
{
    static const PortDuplexMode mode(4, QStringLiteral("Half duplex"));
    return mode;
}

// "Full duplex" and "Full duplex-flow control" both give "full", so the short name cannot tell
// those two apart. Auto needs its own branch because its display text has no blank and would come
// out whole as "auto-negotiate".
QString PortDuplexMode::getShortName() const
{
    if (isAuto())
        return QStringLiteral("auto");
    return name_.section(QLatin1Char(' '), 0, 0).toLower();
}

namespace {
// Identity numbers of the printed MAC addresses: eight hexadecimal digits, one per port object.
std::atomic<quint32> nextPortIdentity{0x1a2b0000};

QString opt(const std::optional<QString>& s)
{
    return s.value_or(QStringLiteral("null"));
}
}  // namespace

// Taking the identity is one atomic step, so two ports built at the same time still get different
// numbers.
EthernetInterface::EthernetInterface(const QString& name, QPoint point, int xOffset, Node* device)
    : NodeInterface(name, point, ETHERNET_AREA, xOffset, device),
      duplexMode_(&PortDuplexMode::getHalfMode()),
      identity_(nextPortIdentity++)
{
}

EthernetInterface::EthernetInterface(const QString& name, QPoint point, int xOffset, Node* device,
                                     std::shared_ptr<IPConfig> config)
    : EthernetInterface(name, point, xOffset, device)
{
    // The back pointer has to be set before the move on the next line, which leaves config empty.
    config->setPort(this);
    setIPConfig(std::move(config));
}

// The identity number is left out on purpose of this list: a clone draws its own in the
// constructor and so prints a different MAC address on a router or switch.
void EthernetInterface::copyEthernetSettingsTo(EthernetInterface& target) const
{
    target.duplexMode_ = duplexMode_;
    target.vlanId_ = vlanId_;
}

std::unique_ptr<NodeInterface> EthernetInterface::clone() const
{
    auto copy = std::make_unique<EthernetInterface>(getName(), getPoint(), getPositionInNode(), getNode());
    cloneCommonConfigs(*copy);
    copyEthernetSettingsTo(*copy);
    return copy;
}

// Settles the "vlan ID" item before the base class sees the frame, because the base uses its
// presence for the spanning-tree check, for destination matching and for choosing exit ports.
void EthernetInterface::receivePacket(Packet& packet)
{
    // A frame entering a switch by a trunk keeps its VLAN (none is VLAN 1); by
    // an access port it takes that port's VLAN, VLAN 1 included.
    const bool onSwitch = getNode() && getNode()->isSwitch();
    if (onSwitch && isTrunkLink()) {
        const auto* vlan = packet.getDataAs<qint32>(QStringLiteral("vlan ID"));
        const bool control = packet.getType() == Packet::BDPU_UPDATE || packet.getType() == Packet::VTP_UPDATE
            || packet.getType() == Packet::VTP_UPDATE_REQUEST;
        // An untagged frame is tested as VLAN 1. Spanning-tree and VTP frames skip the test, so
        // excluding a VLAN never cuts off the control traffic. The exception carries no text.
        if (!control && !trunkAllows(vlan ? *vlan : 1))
            throw RouteException(QStringList{});
    } else if (vlanId_ > 1) {
        // This branch does not ask for a switch: a port of another device with an access VLAN
        // above 1 tags its incoming frames too.
        packet.setData(QStringLiteral("vlan ID"), qint32(vlanId_));
    } else if (onSwitch) {
        // VLAN 1 is expressed by having no tag, so a tag left from an earlier hop must go or the
        // frame would count as one of another VLAN.
        packet.removeData(QStringLiteral("vlan ID"));
    }
    NodeInterface::receivePacket(packet);
}

// Only a shut far port on a device that is not a switch brings the protocol down. A missing cable,
// a far port without a node and a shut switch port all give true here; isLineProtocolShownUp tests
// the cable and the far shutdown itself.
bool EthernetInterface::isLineProtocolUp() const
{
    const NodeInterface* far = getOtherEnd();
    return !(far && far->isShutDown() && far->getNode() && !far->getNode()->isSwitch());
}

void EthernetInterface::eraseConfig()
{
    NodeInterface::eraseConfig();
    vlanId_ = 1;
    duplexMode_ = &PortDuplexMode::getHalfMode();
}

QString EthernetInterface::toString() const
{
    auto point = [](QPoint p) { return QStringLiteral("(%1,%2)").arg(p.x()).arg(p.y()); };
    return QStringLiteral("EthernetInterface [ name=") + getName() + QStringLiteral(", description=")
        + opt(getDescription()) + QStringLiteral(", point=") + point(getPoint()) + QStringLiteral(", dimension=")
        + QStringLiteral("(%1x%2)").arg(getDimension().width()).arg(getDimension().height())
        + QStringLiteral(", shutdown=") + (isShutDown() ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(", positionInNode=") + QString::number(getPositionInNode()) + QStringLiteral(", connection=")
        + (getConnection() ? getConnection()->toString() : QStringLiteral("null")) + QStringLiteral(", ipConfig=")
        + getIPConfig().toString() + QStringLiteral(", secondaryIpConfig=") + getSecondaryIPConfig().toString()
        + QStringLiteral(" ]");
}

// For a router or switch port with identity 1a2b0000 and name "E0/1", the parts are "1a2", "1" and
// "0000", which gives "00b0.1a21.0000". A host without a MAC address of its own falls through to
// the same form.
QString EthernetInterface::getMacAddress() const
{
    // A host has one port, and its one MAC address is the one the switches
    // learn and the DHCP server binds.
    if (const Node* node = getNode(); node && !node->isRouter() && !node->isSwitch())
        if (const auto mac = node->getMACAddress())
            return mac->toString();
    const QString hex = QString::number(identity_, 16);
    const QString& name = getName();
    return QStringLiteral("00b0.") + hex.left(3) + (name.isEmpty() ? QString() : name.right(1)) + QLatin1Char('.')
        + hex.right(4);
}

QMap<QString, NodeInterface*> EthernetInterface::getLocallyConnectedArps()
{
    QMap<QString, NodeInterface*> map;
    addConnectedArps(map);
    return map;
}

// The far side is followed only while this port's address is not yet in the map, which keeps the
// walk from crossing the same link again once the address is recorded. A port without an address
// is looked up under the text "null".
void EthernetInterface::addConnectedArps(QMap<QString, NodeInterface*>& map)
{
    if (getConnection()) {
        const QString key = getIPConfig().getIPAddress() ? getIPConfig().getIPAddress()->toString()
                                                         : QStringLiteral("null");
        if (!map.contains(key)) {
            if (auto* far = dynamic_cast<EthernetInterface*>(getOtherEnd()))
                far->addArps(map);
        }
    }
    // Inserted after the far side was collected, so this port replaces an entry the walk made for
    // the same address.
    if (getIPConfig().getIPAddress())
        map.insert(getIPConfig().getIPAddress()->toString(), this);
}

// Called on the port at which the walk arrives. A switch gets the map together with this port, so
// that the walk can go on through it; other devices contribute just this port's address.
void EthernetInterface::addArps(QMap<QString, NodeInterface*>& map)
{
    if (getNode() && getNode()->isSwitch())
        getNode()->addConnectedArps(map, this);
    if (getIPConfig().getIPAddress())
        map.insert(getIPConfig().getIPAddress()->toString(), this);
}

// ---- Fast Ethernet ----

FastEthernetInterface::FastEthernetInterface(const QString& name, QPoint point, int xOffset, Node* device)
    : EthernetInterface(name, point, xOffset, device)
{
    setDuplexMode(PortDuplexMode::getAutoMode());
    setSpeed(QString(SPEED_AUTO));
    setTrunkMode(QString(TRUNK_DESIRABLE));
    trunkEncapsulation_ = QString(TRUNK_ENCAP_DEFAULT);
}

// Unlike the plain Ethernet constructor, this one does not call setPort on the configuration,
// since the object is shared. The base destructor clears the back pointer only where it names the
// dying port.
FastEthernetInterface::FastEthernetInterface(const QString& name, QPoint point, int xOffset, Node* device,
                                             std::shared_ptr<IPConfig> config)
    : FastEthernetInterface(name, point, xOffset, device)
{
    setIPConfig(std::move(config));
    setTrunkMode(QString(TRUNK_DESIRABLE));
    trunkEncapsulation_ = QString(TRUNK_ENCAP_DEFAULT);
}

std::unique_ptr<NodeInterface> FastEthernetInterface::clone() const
{
    auto copy = std::make_unique<FastEthernetInterface>(getName(), getPoint(), getPositionInNode(), getNode());
    cloneCommonConfigs(*copy);
    copyEthernetSettingsTo(*copy);
    copy->speed_ = speed_;
    copy->setTrunkMode(trunkMode_);
    copy->portFast_ = portFast_;
    // The set is copied by value, so later changes to the excluded VLANs of one port leave the
    // other alone.
    if (excludedVlans_)
        copy->excludedVlans_ = *excludedVlans_;
    return copy;
}

// The state is stored first, so an election started here already sees it. Only a router running
// OSPF with an area 0 starts one, and the argument is true when the port comes up.
void FastEthernetInterface::setShutdown(bool shutdown)
{
    NodeInterface::setShutdown(shutdown);
    Node* node = getNode();
    if (node && node->isRouter() && node->getNetwork() && node->getRunningConfig()
        && node->getRunningConfig()->getBoolean(Node::IS_OSPF_RUNNING) && node->hasOspfArea(0))
        node->getNetwork()->startOspfElectionProcess(!shutdown);
}

// Tells whether the kind of device can trunk at all; the configured mode and the cable play no
// part.
bool FastEthernetInterface::isTrunk() const
{
    return getNode() && (getNode()->isSwitch() || getNode()->isRouter());
}

void FastEthernetInterface::eraseConfig()
{
    EthernetInterface::eraseConfig();
    portFast_ = false;
    // Must follow the base erase, which sets half duplex, while a Fast Ethernet port starts out as
    // auto.
    setDuplexMode(PortDuplexMode::getAutoMode());
    setSpeed(QString(SPEED_AUTO));
    setTrunkMode(QString(TRUNK_DESIRABLE));
    excludedVlans_.reset();
}

bool FastEthernetInterface::isValidDuplexMode(const PortDuplexMode& mode) const
{
    return !(mode.isFullFlowControl() && getNode() && getNode()->isSwitch2950Family());
}

bool FastEthernetInterface::isActiveTrunk() const
{
    if (trunkMode_ == TRUNK_OFF || !getConnection() || isShutDown())
        return false;
    return getConnection()->isActiveTrunk();
}

// Not the opposite of isActiveTrunk: without a cable, or while shut, both are false.
bool FastEthernetInterface::isInactiveTrunk() const
{
    return getConnection() && !isShutDown() && trunkMode_ == TRUNK_OFF;
}

bool FastEthernetInterface::isDestActiveTrunk() const
{
    const auto* far = dynamic_cast<const EthernetInterface*>(getOtherEnd());
    return far && far->isActiveTrunk();
}

// For a switch port in VLAN 5 facing a router, mode "Desirable" leaves it an access port, while
// "On" makes it a trunk. In VLAN 1 either mode trunks.
bool FastEthernetInterface::isTrunkLink() const
{
    if (!isActiveTrunk() || !isDestActiveTrunk())
        return false;
    const NodeInterface* far = getOtherEnd();
    if (far && far->getNode() && far->getNode()->isRouter())
        return trunkMode_ == TRUNK_ON || getVlanId() == 1;
    return true;
}

bool FastEthernetInterface::trunkAllows(int vlan) const
{
    if (excludesVlan(vlan))
        return false;
    const auto* far = dynamic_cast<const FastEthernetInterface*>(getOtherEnd());
    return !(far && far->excludesVlan(vlan));
}

bool FastEthernetInterface::isDestInactiveTrunk() const
{
    const auto* far = dynamic_cast<const EthernetInterface*>(getOtherEnd());
    return far && far->isInactiveTrunk();
}

QString FastEthernetInterface::toString() const
{
    return QStringLiteral("FastEthernetInterface [ connection=")
        + (getConnection() ? getConnection()->toString() : QStringLiteral("null"));
}

void FastEthernetInterface::setTrunkMode(const QString& mode)
{
    trunkMode_ = mode;
    if (getNode() && getNode()->isSwitch())
        getNode()->trunkSettingsChanged();
}

// With announce false, whatever is given gets stored and the switch is not told. Otherwise only
// "DEFAULT" and "802.1q" are taken, and other values are ignored without an error.
void FastEthernetInterface::setTrunkEncapsulation(const std::optional<QString>& encapsulation, bool announce)
{
    if (encapsulation && encapsulation == trunkEncapsulation_)
        return;
    if (!announce) {
        trunkEncapsulation_ = encapsulation;
        return;
    }
    if (encapsulation != QString(TRUNK_ENCAP_DEFAULT) && encapsulation != QString(TRUNK_ENCAP_8021Q))
        return;
    trunkEncapsulation_ = encapsulation;
    if (getNode() && getNode()->isSwitch())
        getNode()->trunkSettingsChanged();
}

std::optional<QString> FastEthernetInterface::getTrunkEncapsulation() const
{
    switch (getNode() ? getNode()->getModel() : NodeModel::Other) {
    case NodeModel::Switch3550:
        return trunkEncapsulation_;
    case NodeModel::Switch2950:
        return QString(TRUNK_ENCAP_8021Q);
    case NodeModel::Switch1900:
        return QString(TRUNK_ENCAP_ISL);
    default:
        return std::nullopt;
    }
}

// The device's own encapsulation wins. Where the model gives none, as on a router, the
// sub-interface serving the frame's VLAN decides; an untagged frame then has no encapsulation.
std::optional<QString> FastEthernetInterface::getTrunkEncapsulation(const Packet& packet) const
{
    if (auto own = getTrunkEncapsulation())
        return own;
    if (const auto* vlan = packet.getDataAs<qint32>(QStringLiteral("vlan ID"))) {
        if (SubInterface* sub = getSubInterface(static_cast<int>(*vlan)))
            return sub->getTrunkEncapsulation();
    }
    return std::nullopt;
}

// Creates the set on first use. An empty set excludes nothing, so it behaves like having none.
std::set<int>& FastEthernetInterface::getExcludedVlans()
{
    if (!excludedVlans_)
        excludedVlans_.emplace();
    return *excludedVlans_;
}

bool FastEthernetInterface::canTransmitTrunk(const Packet& packet)
{
    // Refreshes destinationInterface_, which may still name the far port of an earlier cable.
    setContext();
    const auto* far = dynamic_cast<const FastEthernetInterface*>(destinationInterface_);
    if (!far)
        return false;
    // Both ends must give an encapsulation for this very packet and the two must agree apart from
    // letter case, so "ISL" against "802.1q" is refused.
    const auto own = getTrunkEncapsulation(packet);
    if (!own)
        return false;
    const auto other = far->getTrunkEncapsulation(packet);
    return other && own->compare(*other, Qt::CaseInsensitive) == 0;
}

}  // namespace kv
