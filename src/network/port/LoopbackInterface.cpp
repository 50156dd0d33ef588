/*
 * Gives a router a port without a cable. Whatever it sends is offered to all of the router's
 * interfaces through broadcastPacket, and its echo reply takes that same path through
 * transmitPacket. Its number comes either from the caller or out of the port's name.
 */
#include "network/port/LoopbackInterface.h"

#include "network/port/Connection.h"
#include "network/device/Node.h"
#include "network/addr/NumberFormatError.h"
#include "network/OperationNotSupportedError.h"
#include "network/packet/Packet.h"
#include "network/routing/RouteException.h"

namespace kv {

namespace {
// "LOOPBACK/12" gives 12, "7" gives 7 and "LOOPBACK/-3" gives -3. "LOOPBACK/" has no digits left
// and throws.
qint64 idFromName(const QString& name)
{
    const qsizetype slash = name.indexOf(QLatin1Char('/'));
    const QString digits = slash < 0 ? name : name.mid(slash + 1);
    const QString body = digits.startsWith(QLatin1Char('-')) ? digits.mid(1) : digits;
    bool ok = !body.isEmpty();
    // Checked by hand because toLongLong is more lenient and would also take blanks around the
    // number or a plus sign.
    for (const QChar c : body)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    // A run of digits too long for 64 bits clears ok in toLongLong, so it ends in the same
    // exception as a letter would.
    const qint64 id = ok ? digits.toLongLong(&ok) : 0;
    if (!ok)
        throw NumberFormatError(QStringLiteral("For input string: \"") + digits + QLatin1Char('"'));
    return id;
}
}  // namespace

LoopbackInterface::LoopbackInterface(qint64 id, Node* device)
    : NodeInterface(QString(LOOPBACK) + QLatin1Char('/') + QString::number(id), QPoint(), QSize(), 0, device), id_(id)
{
}

LoopbackInterface::LoopbackInterface(const QString& name, Node* device)
    : NodeInterface(name, QPoint(), QSize(), 0, device), id_(idFromName(name))
{
}

std::unique_ptr<NodeInterface> LoopbackInterface::clone() const
{
    auto copy = std::make_unique<LoopbackInterface>(id_, getNode());
    cloneCommonConfigs(*copy);
    return copy;
}

// A false result from the router means that no interface could deliver the packet, and it becomes
// an "addressnotfound" failure naming the destination.
void LoopbackInterface::transmitPacket(Packet& packet)
{
    Node* router = getNode();
    if (router && router->broadcastPacket(packet, router->getInterfaces()))
        return;
    throw RouteException({text(QStringLiteral("addressnotfound"),
                               {packet.getDestination() ? packet.getDestination()->toString()
                                                        : QStringLiteral("null")})});
}

void LoopbackInterface::receivePacket(Packet&)
{
    throw OperationNotSupportedError(QStringLiteral("Method: receivePacket(Packet packet) not applicable."));
}

// Leaves the answering router in the request itself, where NodeInterface::processTelnetRequest
// also looks for it; no reply is sent from here.
void LoopbackInterface::processTelnetRequest(Packet& packet)
{
    packet.setData(QStringLiteral("Telnet Data Packet"), getNode());
}

void LoopbackInterface::processEchoRequest(Packet& packet)
{
    // The addresses are swapped: the reply's source is the address that was pinged.
    Packet reply(Packet::ECHO_REPLY, packet.getDestination(), packet.getSource());
    transmitPacket(reply);
}

QString LoopbackInterface::toString() const
{
    return QStringLiteral("LoopbackInterface [ name=") + getName() + QStringLiteral(", description=")
        + getDescription().value_or(QStringLiteral("null")) + QStringLiteral(", point=null, dimension=null")
        + QStringLiteral(", shutdown=") + (isShutDown() ? QStringLiteral("true") : QStringLiteral("false"))
        + QStringLiteral(", positionInNode=0, connection=")
        + (getConnection() ? getConnection()->toString() : QStringLiteral("null")) + QStringLiteral(", ipConfig=")
        + getIPConfig().toString() + QStringLiteral(", secondaryIpConfig=") + getSecondaryIPConfig().toString()
        + QStringLiteral(" ]");
}

}  // namespace kv
