/*
 * Builds the 1900 and 4000 switches from port tables and supplies the little that sets them apart
 * from the base switch. Each constructor calls buildSwitch, which runs the base step first and
 * then adds the table's ports, handing every port the same pointer to the running store's
 * management configuration. That shared pointer is the rule to keep: erasing or copying a 1900
 * leaves ports and store out of step until shareIPConfigWithPorts ties them together again.
 */
#include "network/switch/Switch1900.h"

#include "network/port/EthernetInterface.h"
#include "network/OperationNotSupportedError.h"

namespace kv {

namespace {

using PortSpec = SwitchPortSpec;

// Columns follow SwitchPortSpec: E0/1 sits at x 65, y 27 with offset 13. buildSwitch adds the
// ports in table order.
constexpr PortSpec k1900Ethernet[] = {
    {"E0/1", 65, 27, 13},   {"E0/2", 98, 27, 18},   {"E0/3", 131, 27, 23},  {"E0/4", 163, 27, 28},
    {"E0/5", 198, 27, 33},  {"E0/6", 230, 27, 38},  {"E0/7", 262, 27, 43},  {"E0/8", 294, 27, 48},
    {"E0/9", 326, 27, 53},  {"E0/10", 358, 27, 58}, {"E0/11", 390, 27, 63}, {"E0/12", 421, 27, 68},
};
constexpr PortSpec k1900Fast[] = {{"F0/26", 488, 27, 130}, {"F0/27", 520, 27, 140}};

constexpr PortSpec k4000Ports[] = {
    {"F0/1", 66, 22, 41},   {"F0/2", 98, 22, 46},   {"F0/3", 130, 22, 51},  {"F0/4", 163, 22, 56},
    {"F0/5", 195, 22, 61},  {"F0/6", 228, 22, 66},  {"F0/7", 260, 22, 71},  {"F0/8", 293, 22, 76},
    {"F0/9", 332, 22, 82},  {"F0/10", 364, 22, 87}, {"F0/11", 396, 22, 92}, {"F0/12", 428, 22, 97},
    {"F0/13", 460, 22, 102}, {"F0/14", 493, 22, 107}, {"F0/15", 525, 22, 112}, {"F0/16", 558, 22, 117},
};

// Both text helpers print an absent value as "null", so toString works on a switch that has no
// place or size yet. A point at 65, 27 gives "(65,27)".
QString text(const std::optional<QPoint>& p)
{
    return p ? QStringLiteral("(%1,%2)").arg(p->x()).arg(p->y()) : QStringLiteral("null");
}

QString text(const std::optional<QSize>& s)
{
    return s ? QStringLiteral("(%1x%2)").arg(s->width()).arg(s->height()) : QStringLiteral("null");
}

}  // namespace

// ---- 1900 ----

Switch1900::Switch1900() : Switch(QString(DISPLAY_NAME))
{
    buildSwitch();
}

Switch1900::Switch1900(QPoint point, QSize size) : Switch(QString(DISPLAY_NAME), point, size)
{
    buildSwitch();
}

// Leaves the port set alone: a virtual call made in this constructor would run this class's
// buildSwitch, not the derived one, and add the 1900's ports to a model that brings its own.
Switch1900::Switch1900(Unbuilt) : Switch(QString(DISPLAY_NAME)) {}

void Switch1900::buildSwitch()
{
    Switch::buildSwitch();
    // Taken once, before the loops, so all fourteen ports hold one object and an address set on it
    // is the address of each.
    const std::shared_ptr<IPConfig> shared = getRunningConfig()->getIPConfigPtr();
    for (const PortSpec& spec : k1900Ethernet)
        getRunningPorts()->add(std::make_unique<EthernetInterface>(QString::fromLatin1(spec.name),
                                                                   QPoint(spec.x, spec.y), spec.offset, this, shared));
    for (const PortSpec& spec : k1900Fast)
        getRunningPorts()->add(std::make_unique<FastEthernetInterface>(
            QString::fromLatin1(spec.name), QPoint(spec.x, spec.y), spec.offset, this, shared));
    getRunningConfig()->putBoolean(Node::IS_CDP_RUNNING, true);
}

void Switch1900::eraseConfig()
{
    // The new store has to be in place before the ports are shared out below; otherwise they would
    // be given the management configuration of the store being dropped.
    setRunningConfigs(std::make_unique<Config>(this));
    for (NodeInterface* port : getInterfaces())
        port->eraseConfig();
    shareIPConfigWithPorts(getInterfaces());
    notifyNetworkChanged();
}

std::unique_ptr<Node> Switch1900::copy() const
{
    // The default constructor has already built the ports, so copyInto receives a complete switch.
    auto device = std::make_unique<Switch1900>();
    copyInto(*device);
    // The copy's ports carry the copy's own management address, as built.
    device->shareIPConfigWithPorts(device->getInterfaces());
    return device;
}

QString Switch1900::toString() const
{
    return QStringLiteral("Switch1900 [ type=") + getType() + QStringLiteral(", id=")
        + getId().value_or(QStringLiteral("null")) + QStringLiteral(", point=") + text(getPoint())
        + QStringLiteral(", dimension=") + text(getDimension()) + QStringLiteral(" ]");
}

// ---- 4000 ----

Switch4000::Switch4000() : Switch(QString(DISPLAY_NAME))
{
    buildSwitch();
}

Switch4000::Switch4000(QPoint point, QSize size) : Switch(QString(DISPLAY_NAME), point, size)
{
    buildSwitch();
}

void Switch4000::buildSwitch()
{
    Switch::buildSwitch();
    const std::shared_ptr<IPConfig> shared = getRunningConfig()->getIPConfigPtr();
    for (const PortSpec& spec : k4000Ports)
        getRunningPorts()->add(std::make_unique<FastEthernetInterface>(
            QString::fromLatin1(spec.name), QPoint(spec.x, spec.y), spec.offset, this, shared));
    // The host name is the one setting written here on top of the base step.
    getRunningConfig()->put(Node::HOSTNAME, QStringLiteral("switch"));
}

Node* Switch4000::telnet(const Address&)
{
    throw OperationNotSupportedError(QStringLiteral("Method telnet() not yet implemented."));
}

std::unique_ptr<Node> Switch4000::copy() const
{
    throw OperationNotSupportedError(QStringLiteral("Method copy() not yet implemented."));
}

}  // namespace kv
