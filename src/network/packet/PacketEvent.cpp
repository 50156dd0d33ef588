#include "network/packet/PacketEvent.h"

#include "network/device/Config.h"
#include "network/Network.h"
#include "network/device/Node.h"
#include "network/packet/Packet.h"
#include "network/port/NodeInterface.h"
#include "util/Clock.h"

namespace kv {

namespace {
const QString kNull = QStringLiteral("null");
}

PacketEvent::PacketEvent(Node* node, const std::optional<QString>& intName, Packet* packet, bool transmit)
    : PacketEvent(node, intName, packet, transmit, Clock::currentTimeMillis())
{
}

PacketEvent::PacketEvent(Node* node, const std::optional<QString>& intName, Packet* packet, bool transmit, qint64 time)
    : intName_(intName), node_(node), time_(time), packet_(packet), transmit_(transmit)
{
}

void PacketListener::updateAll(const std::vector<PortReport>& reports, Packet& packet, qint64 time)
{
    for (const PortReport& r : reports) {
        if (!r.port)
            update(PacketEvent(r.node, std::nullopt, nullptr, true, time));
        else
            update(PacketEvent(r.node, r.port->getName(), &packet, r.transmit, time));
    }
}

QString PacketEvent::getPacketType() const
{
    return packet_ ? packet_->getType() : kNull;
}

QString PacketEvent::getNodeName() const
{
    return node_ ? node_->getName() : kNull;
}

QString PacketEvent::getNetworkName() const
{
    if (!node_)
        return kNull;
    const Network* network = node_->getNetwork();
    if (!network)
        return kNull;
    QString name = network->getName();
    return name.remove(QStringLiteral(".pxm"));
}

QString PacketEvent::getHostname() const
{
    if (!node_)
        return kNull;
    if (const Config* config = node_->getRunningConfig()) {
        const std::optional<QString> hostname = config->getString(QStringLiteral("HOSTNAME"));
        if (hostname && !hostname->trimmed().isEmpty())
            return *hostname;
    }
    return getNodeName();
}

QString PacketEvent::toString() const
{
    const QString sep = QStringLiteral("  ");
    return getNetworkName() + sep + getNodeName() + sep + intName_.value_or(kNull) + sep
        + (transmit_ ? QStringLiteral("XMIT") : QStringLiteral("REC"));
}

}  // namespace kv
