#include "network/packet/PacketEvent.h"

#include "network/device/Config.h"
#include "network/Network.h"
#include "network/device/Node.h"
#include "network/packet/Packet.h"
#include "util/Clock.h"

namespace kv {

namespace {
const QString kNull = QStringLiteral("null");
}

PacketEvent::PacketEvent(Node* node, const std::optional<QString>& intName, Packet* packet, bool transmit)
    : intName_(intName), node_(node), time_(Clock::currentTimeMillis()), packet_(packet), transmit_(transmit)
{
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
