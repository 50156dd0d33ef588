/*
 * Keeps a connector's link to another network in one of two forms: a pointer to a connector in
 * this program, or the account and network name of a remote peer. The port proxies ask getLocal()
 * for a far port in this program and turn to getFacade() when there is none. Each side of a local
 * link holds its own pointer, so dropLocalLink() has to clean up both, also when the destructor
 * runs it. Status changes go through connectionStatusUpdate(), which words the text from the link
 * fields and then tells the listeners, so those fields must be set first.
 */
#include "network/link/Confluo.h"

#include "network/link/PeerLink.h"
#include "network/port/Connection.h"
#include "network/link/InterfaceProxies.h"
#include "network/Network.h"
#include "network/OperationNotSupportedError.h"

namespace kv {

Confluo::Confluo() : AbstractNode(QString(displayName))
{
    buildConfluo();
    listeners_.emplace();
    connectionStatus_ = QString(DEFAULT_CONN_STATUS);
}

// Leaves the listener list and the status text empty. addActionListener() makes the list on
// demand, and connectionStatusUpdate() sets the first text.
Confluo::Confluo(QPoint point, QSize dimension) : AbstractNode(QString(displayName), point, dimension)
{
    buildConfluo();
}

// A removed connector may outlive its network, so only a live link (whose two
// networks are both still there) is touched here.
Confluo::~Confluo()
{
    dropLocalLink();
}

// Called from the constructors, where virtual dispatch does not reach a subclass, so an override
// does not run there. The port names must stay S00 and F00, because getConnectedPort() and the
// typed getters look the ports up by them.
void Confluo::buildConfluo()
{
    auto serial = std::make_unique<SerialInterfaceProxy>(QString(S00), QPoint(172, 44), 28, this);
    serial->setShutdown(false);
    getRunningPorts()->add(std::move(serial));
    auto ethernet = std::make_unique<FastEthernetInterfaceProxy>(QString(F00), QPoint(133, 37), 28, this);
    ethernet->setShutdown(false);
    getRunningPorts()->add(std::move(ethernet));
}

QString Confluo::toString() const
{
    QString text = getType().trimmed() + QStringLiteral(" id=") + getId().value_or(QStringLiteral("null"));
    if (getPoint())
        text += QStringLiteral(" point=%1,%2").arg(getPoint()->x()).arg(getPoint()->y());
    if (getDimension())
        text += QStringLiteral(" size=%1x%2").arg(getDimension()->width()).arg(getDimension()->height());
    QStringList ports;
    for (NodeInterface* port : getInterfaces())
        ports << port->getName();
    return text + QStringLiteral(" ports=[") + ports.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Links this side only; the other connector needs its own call to point back. The pointer is
// stored before the update because the status text takes the network name from it.
void Confluo::setRemoteConfluo(Confluo* other)
{
    otherConfluo_ = other;
    connectionStatusUpdate(other ? CONNECTED_TO_USER : DISCONNECTED);
}

Network* Confluo::dropLocalLink()
{
    Confluo* far = otherConfluo_;
    if (!far)
        return nullptr;
    // Cleared before the far side announces anything, so a listener that calls back finds this
    // side already unlinked, and a second call returns at the check above.
    otherConfluo_ = nullptr;
    // The far connector may not point back here, or may be linked to a third one; that link is
    // then left alone.
    if (far->otherConfluo_ == this)
        far->setRemoteConfluo(nullptr);
    for (NodeInterface* port : far->getInterfaces()) {
        // The qualified call skips virtual dispatch: the Fast Ethernet proxy's own
        // getNetConnection() throws, which would stop the clean-up halfway.
        const std::shared_ptr<NetworkConnection>& link = port->NodeInterface::getNetConnection();
        if (link && (link->getSourceNode() == this || link->getDestinationNode() == this))
            port->setNetworkConnection(nullptr);
    }
    for (Network* network : {getNetwork(), far->getNetwork()}) {
        if (network) {
            network->forgetLinkEndsOf(*this);
            network->forgetLinkEndsOf(*far);
        }
    }
    // This side is going away with its network or on its own: only the far side is told.
    return far->getNetwork();
}

// A local link counts as connected with any status text other than the default, the "Initiating
// connection" one included. For a remote link the text plays no part: both the account and the
// network name must be set.
bool Confluo::isConnected() const
{
    if (otherConfluo_)
        return connectionStatus_ && *connectionStatus_ != QString(DEFAULT_CONN_STATUS);
    return currentRemoteUser_.has_value() && currentRemoteNetwork_.has_value();
}

NodeInterface* Confluo::getConnectedPort() const
{
    const QList<NodeInterface*> cabled = getConnectedInterfaces();
    if (cabled.size() != 1)
        return nullptr;
    NodeInterface* ethernet = getInterface(QString(F00));
    return cabled.first() == ethernet ? ethernet : getInterface(QString(S00));
}

// Goes through the linked connector to the device cabled to it. If a router's port is cabled to
// that connector's S0/0, the result is the router's port, not S0/0. Gives null when the linked
// connector has no cable or has both ports cabled, even though the link itself exists.
NodeInterface* Confluo::getLocal() const
{
    if (!otherConfluo_)
        return nullptr;
    NodeInterface* port = otherConfluo_->getConnectedPort();
    if (!port || !port->getConnection())
        return nullptr;
    return port->getConnection()->getOtherEnd(otherConfluo_);
}

// A facade given to setFacade() beforehand is used as it is; the program's link is made only when
// none is held.
PeerLink& Confluo::getFacade()
{
    if (!facade_)
        facade_ = PeerLink::makeProgramLink();
    return *facade_;
}

// Null when the port is missing or is not a proxy of this type.
SerialInterfaceProxy* Confluo::getSerialPort() const
{
    return dynamic_cast<SerialInterfaceProxy*>(getInterface(QString(S00)));
}

FastEthernetInterfaceProxy* Confluo::getEthernetPort() const
{
    return dynamic_cast<FastEthernetInterfaceProxy*>(getInterface(QString(F00)));
}

// " ann@host " gives "ann", and "@host" gives an empty text. Trimming comes first, so a blank just
// before the "@" stays.
QString Confluo::getUserDisplayName(const QString& account) const
{
    QString text = account.trimmed();
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    return at < 0 ? text : text.left(at);
}

// "lab.pxm" gives "lab". The search is case-sensitive and cuts at the first match, so "lab.PXM"
// stays whole and "a.pxm.b" becomes "a".
QString Confluo::getNetDisplayName(const QString& name)
{
    QString text = name.trimmed();
    const qsizetype i = text.indexOf(QStringLiteral(".pxm"));
    return i < 0 ? text : text.left(i);
}

void Confluo::connectionStatusUpdate(int code)
{
    const QString localName = otherConfluo_ && otherConfluo_->getNetwork()
        ? otherConfluo_->getNetwork()->getDisplayName()
        : QString();
    QString command;
    switch (code) {
    case CONNECTED_TO_USER:
        connectionStatus_ = otherConfluo_ ? QStringLiteral("Linked to local network ") + localName
                                          : QStringLiteral("Linked to a remote user");
        command = QStringLiteral("CONNECTED TO USER");
        break;
    case INITIATE_CONNECT_TO_USER:
        connectionStatus_ = otherConfluo_ ? QStringLiteral("Initiating connection to local network ") + localName
                                          : QStringLiteral("Initiating connection to a remote user");
        command = QStringLiteral("CONNECTING TO USER");
        break;
    case DISCONNECTED:
        connectionStatus_ = QString(DEFAULT_CONN_STATUS);
        command = QStringLiteral("DISCONNECT");
        break;
    // For the account "ann@host" and the network "lab.pxm" the remote text reads "Linked to remote
    // network lab owned by ann". A missing value leaves its place in the text empty.
    case CONNECTED_TO_NETWORK:
        connectionStatus_ = otherConfluo_
            ? QStringLiteral("Linked to local network ") + localName
            : QStringLiteral("Linked to remote network ") + getNetDisplayName(currentRemoteNetwork_.value_or(QString()))
                + QStringLiteral(" owned by ") + getUserDisplayName(currentRemoteUser_.value_or(QString()));
        command = QStringLiteral("CONNECTED TO NETWORK");
        break;
    default:
        return;
    }
    // A connector read from a file may not have made its list yet; nobody to tell then.
    if (!listeners_)
        return;
    // Walks a copy, so a listener may add or remove listeners while being told. One removed during
    // the round is still called in it, and must therefore live until the round ends.
    for (ConfluoStatusListener* listener : QList<ConfluoStatusListener*>(*listeners_))
        listener->statusChanged(*this, 0, command);
}

void Confluo::addActionListener(ConfluoStatusListener* listener)
{
    createListeners();
    listeners_->append(listener);
}

// Takes out one entry, so a listener added twice is still told once per change afterwards. The
// list does not own its listeners: each must be removed before it is destroyed.
void Confluo::removeActionListener(ConfluoStatusListener* listener)
{
    if (listeners_)
        listeners_->removeOne(listener);
}

void Confluo::createListeners()
{
    if (!listeners_)
        listeners_.emplace();
}

Node* Confluo::telnet(const Address&)
{
    throw OperationNotSupportedError(QStringLiteral("telnet"), QStringLiteral("Confluo"));
}

bool Confluo::ping(const Address&)
{
    throw OperationNotSupportedError(QStringLiteral("ping"), QStringLiteral("Confluo"));
}

QString Confluo::getPingSuccessOutput(const QString&, qint64)
{
    throw OperationNotSupportedError(QStringLiteral("getPingSuccessOutput"), QStringLiteral("Confluo"));
}

QString Confluo::getPingFailedOutput(const QString&, qint64)
{
    throw OperationNotSupportedError(QStringLiteral("getPingFailedOutput"), QStringLiteral("Confluo"));
}

QString Confluo::getPingBadAddrOutput(const QString&)
{
    throw OperationNotSupportedError(QStringLiteral("getPingBadAddrOutput"), QStringLiteral("Confluo"));
}

std::unique_ptr<Node> Confluo::copy() const
{
    auto device = std::make_unique<Confluo>();
    // The port copy fails on the Fast Ethernet proxy, so a connector is never pasted.
    copyInto(*device);
    return device;
}

}  // namespace kv
