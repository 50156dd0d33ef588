/*
 * Models a cable from the moment it is started at one port until its far end is plugged in, and
 * answers questions about the finished link. A constructor records the first end, its name and a
 * colour; setDestination adds the second end, and only then come the crossover colour, the
 * switches' MAC tables and the DHCP lookup. Trunk state, the clocking port and the identifier are
 * worked out from the two ends at each call, so they follow later changes to the ports. Either end
 * may be null, and the methods check for that before using it.
 */
#include "network/port/Connection.h"

#include "network/addr/Address.h"
#include "network/device/Config.h"
#include "network/port/EthernetInterface.h"
#include "network/device/Node.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"

#include <stdexcept>

namespace kv {

namespace {
// A null port gives false here, because dynamic_cast of a null pointer yields null; callers need
// no check of their own.
bool isEthernet(const NodeInterface* port)
{
    return dynamic_cast<const EthernetInterface*>(port) != nullptr;
}
bool isFastEthernet(const NodeInterface* port)
{
    return dynamic_cast<const FastEthernetInterface*>(port) != nullptr;
}
const SerialInterface* asSerial(const NodeInterface* port)
{
    return dynamic_cast<const SerialInterface*>(port);
}
// A cable is named after the end it was started at: type, id, port.
QString nameAt(const Node* device, const NodeInterface* port)
{
    // A missing device, id or port adds an empty piece, so type "Router", id "1" and port "S0"
    // give "Router1S0", while a null port leaves "Router1".
    return (device ? device->getType().trimmed() + device->getId().value_or(QString()) : QString())
        + (port ? port->getName() : QString());
}
QString nodeText(const Node* n)
{
    // Upper-case "NULL" means there is no device, lower-case "null" a device without an id.
    return n ? n->getType() + QLatin1Char(' ') + n->getId().value_or(QStringLiteral("null")) : QStringLiteral("NULL");
}
}  // namespace

// The destination members stay null, which is what makes the cable pending. A port that is neither
// Ethernet nor serial leaves the colour unset.
Connection::Connection(Node* device, NodeInterface* port) : initiatingInterface_(port), initiatingNode_(device)
{
    name_ = nameAt(device, port);
    if (isEthernet(port))
        color_ = GREEN;
    else if (asSerial(port))
        color_ = RED;
}

Connection::Connection(int clockRole, Node* device, NodeInterface* port) : Connection(device, port)
{
    auto* serial = dynamic_cast<SerialInterface*>(port);
    if (!serial)
        throw std::invalid_argument("A clocked cable needs a serial port.");
    // Any role other than DCE clears the port's clock side.
    serial->setClockSide(clockRole == DCE);
}

void Connection::setDestination(Node* device, NodeInterface* port)
{
    const QString destinationName = (device ? device->getType() + device->getId().value_or(QString()) : QString())
        + (port ? port->getName() : QString());
    // The ends are compared by name, not by pointer. The check runs before any member is assigned,
    // so after the throw the cable is still pending.
    if (destinationName == name_)
        throw std::logic_error("This connection already exists");
    destinationNode_ = device;
    destinationInterface_ = port;
    // isCrossover reads destinationNode_, so this must follow the assignments above.
    if (isCrossover())
        color_ = WHITE;
    else if (isFastEthernet(initiatingInterface_) && !isFastEthernet(port))
        color_ = GREEN;
    // Each switch learns the address of the device at the opposite end, on its own port. Between
    // two switches both calls run, and both tables are updated.
    if (destinationNode_ && destinationNode_->isSwitch())
        updateMacAddressTables(initiatingNode_, destinationNode_, destinationInterface_);
    if (initiatingNode_ && initiatingNode_->isSwitch())
        updateMacAddressTables(destinationNode_, initiatingNode_, initiatingInterface_);
    auto autoHost = [](Node* n) {
        return n && n->isHost() && n->getRunningConfig()
            && n->getRunningConfig()->getBoolean(Node::OBTAIN_IP_ADDRESS_AUTO);
    };
    // At most one end starts a lookup, the destination being preferred. It runs last, when both
    // ends are joined and the tables filled.
    if (autoHost(destinationNode_))
        destinationNode_->lookForDhcpServer(true);
    else if (autoHost(initiatingNode_))
        initiatingNode_->lookForDhcpServer(true);
}

// Replacing the source node or port does not touch name_, which setDestination compares against,
// so the name has to be rebuilt explicitly.
void Connection::renameAfterSource()
{
    name_ = nameAt(initiatingNode_, initiatingInterface_);
}

bool Connection::isCrossover() const
{
    if (!isEthernet(initiatingInterface_) || !initiatingNode_ || !destinationNode_)
        return false;
    const Node* a = initiatingNode_;
    const Node* b = destinationNode_;
    return (a->isSwitch() && b->isSwitch()) || (a->isRouter() && b->isRouter()) || (a->isRouter() && b->isHost())
        || (a->isHost() && b->isRouter());
}

void Connection::updateMacAddressTables(Node* macOwner, Node* switchNode, NodeInterface* port)
{
    if (!macOwner || !switchNode || !port || !switchNode->getRunningConfig())
        return;
    const std::optional<MacAddress> mac = macOwner->getMACAddress();
    if (!mac)
        return;
    auto& table = switchNode->getRunningConfig()->getMacAddressTable();
    const QString key = mac->toString();
    const auto it = table.constFind(key);
    // A dynamic entry is replaced, so the address moves to the new port; an entry that is not
    // dynamic is kept.
    if (it == table.cend() || it->isDynamic())
        table.insert(key, MacAddressTableEntry(*mac, MacAddressTableEntry::DYNAMIC, port->getName(), 1));
    if (!port->isSecurityEnabled())
        return;
    auto& secure = port->getSecureMACAddresses();
    if (secure.count(key)) {
        if (switchNode->getModel() == NodeModel::Switch1900 && port->isShutDown())
            port->setShutdown(false);
    } else if (static_cast<int>(secure.size()) != port->getMaximumSecureAddresses()) {
        // With a maximum of 1, the first address is stored here; a different second one finds the
        // set full, shuts the port and adds one violation.
        secure.insert(key);
    } else {
        port->setShutdown(true);
        port->setSecurityViolations(port->getSecurityViolations() + 1);
    }
}

bool Connection::isSerial() const
{
    return asSerial(initiatingInterface_) != nullptr;
}

bool Connection::areTrunkModesCompatible(const QString& first, const QString& second)
{
    auto allows = [](const QString& mode, const QString& other) {
        if (mode == QLatin1String("Off") || other == QLatin1String("Off"))
            return false;
        if (mode == QLatin1String("On"))
            return true;
        if (mode == QLatin1String("Auto"))
            return other == QLatin1String("On") || other == QLatin1String("Desirable");
        if (mode == QLatin1String("Desirable"))
            return other == QLatin1String("On") || other == QLatin1String("Auto") || other == QLatin1String("Desirable");
        // Reached for any mode not named above, such as "Nonegotiate".
        return other == QLatin1String("On") || other == QLatin1String("Nonegotiate");
    };
    // A trunk forms only when each side accepts the other.
    return allows(first, second) && allows(second, first);
}

bool Connection::isActiveTrunk() const
{
    if (!initiatingInterface_ || !destinationInterface_ || !initiatingInterface_->isTrunk()
        || !destinationInterface_->isTrunk())
        return false;
    // A router at either end makes the trunk active without comparing modes.
    if ((initiatingNode_ && initiatingNode_->isRouter()) || (destinationNode_ && destinationNode_->isRouter()))
        return true;
    const auto* a = dynamic_cast<const FastEthernetInterface*>(initiatingInterface_);
    const auto* b = dynamic_cast<const FastEthernetInterface*>(destinationInterface_);
    return a && b && areTrunkModesCompatible(a->getTrunkMode(), b->getTrunkMode());
}

// Not the plain negation of isActiveTrunk: both return false if an end is missing or not trunking,
// or if, with no router, a port is not FastEthernet.
bool Connection::isInactiveTrunk() const
{
    if (!initiatingInterface_ || !destinationInterface_ || !initiatingInterface_->isTrunk()
        || !destinationInterface_->isTrunk())
        return false;
    if ((initiatingNode_ && initiatingNode_->isRouter()) || (destinationNode_ && destinationNode_->isRouter()))
        return false;
    const auto* a = dynamic_cast<const FastEthernetInterface*>(initiatingInterface_);
    const auto* b = dynamic_cast<const FastEthernetInterface*>(destinationInterface_);
    return a && b && !areTrunkModesCompatible(a->getTrunkMode(), b->getTrunkMode());
}

bool Connection::isContainsAddress(const Address& address) const
{
    return (initiatingInterface_ && initiatingInterface_->hasAddress(address))
        || (destinationInterface_ && destinationInterface_->hasAddress(address));
}

NodeInterface* Connection::getOtherEnd(const Node* device) const
{
    // Without this check, a null device would match the null destination of a pending cable and
    // return the initiating port.
    if (!device)
        return nullptr;
    if (device == initiatingNode_)
        return destinationInterface_;
    if (device == destinationNode_)
        return initiatingInterface_;
    return nullptr;
}

QString Connection::getIdentifier() const
{
    auto end = [](const Node* n, const NodeInterface* p) {
        if (!n)
            return QStringLiteral("NULL");
        // A switch appears by name alone, without its port.
        return n->getName() + (n->isSwitch() || !p ? QString() : p->getName());
    };
    const QString a = end(initiatingNode_, initiatingInterface_);
    const QString b = end(destinationNode_, destinationInterface_);
    const QString nameA = initiatingNode_ ? initiatingNode_->getName() : QString();
    const QString nameB = destinationNode_ ? destinationNode_->getName() : QString();
    // Only device names decide the order. Host "A" on port "E0" and switch "B" give "AE0 B"
    // whichever end came first; a missing end sorts as an empty name, so a pending cable from "A"
    // gives "NULL AE0".
    return nameB < nameA ? b + QLatin1Char(' ') + a : a + QLatin1Char(' ') + b;
}

NodeInterface* Connection::getClockingInterface() const
{
    const auto* a = asSerial(initiatingInterface_);
    const auto* b = asSerial(destinationInterface_);
    // If both ends report a clock, the initiating one wins.
    if (a && a->hasClock())
        return initiatingInterface_;
    if (b && b->hasClock())
        return destinationInterface_;
    return nullptr;
}

QString Connection::toString() const
{
    const QString color = color_ ? QString::number(color_->rgb(), 16) : QStringLiteral("NULL");
    return QStringLiteral("Connection [ name=") + name_ + QStringLiteral(", color=") + color
        + QStringLiteral(", clockSide=") + clockSide_.value_or(QStringLiteral("NULL")) + QStringLiteral(", initNode=")
        + nodeText(initiatingNode_) + QStringLiteral(", initInterface=")
        + (initiatingInterface_ ? initiatingInterface_->getName() : QStringLiteral("NULL"))
        + QStringLiteral(", destNode=") + nodeText(destinationNode_) + QStringLiteral(", destInterface=")
        + (destinationInterface_ ? destinationInterface_->getName() : QStringLiteral("NULL")) + QStringLiteral(" ]");
}

void Connection::forget(const NodeInterface* port)
{
    // Port and node are cleared together, so losing the destination makes the cable pending again.
    // The name and colour remain.
    if (initiatingInterface_ == port) {
        initiatingInterface_ = nullptr;
        initiatingNode_ = nullptr;
    }
    if (destinationInterface_ == port) {
        destinationInterface_ = nullptr;
        destinationNode_ = nullptr;
    }
}

}  // namespace kv
