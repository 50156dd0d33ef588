/*
 * Models a serial port, whose clocking, framing, CHAP and frame-relay settings decide whether a
 * packet gets across the cable. transmitPacket tests these in that order, puts a DLCI on
 * frame-relay packets and hands them to the base class. On arrival processReceivedPacket either
 * swaps the DLCI and sends the packet on, when the device switches frames, or checks the DLCI and
 * lets the base class process it. isLineProtocolUp applies the clock, framing and CHAP tests too,
 * but answers with a state instead of an exception.
 */
#include "network/port/SerialInterface.h"

#include "network/device/Config.h"
#include "network/port/Connection.h"
#include "network/Network.h"
#include "network/NetworkResources.h"
#include "network/device/Node.h"
#include "network/packet/Packet.h"
#include "network/routing/RouteException.h"
#include "util/Logging.h"

namespace kv {

static auto logger = kv::logging::getLogger("SerialInterface");

SerialInterface::SerialInterface(const QString& name, QPoint point, int xOffset, Node* device)
    : NodeInterface(name, point, SERIAL_AREA, xOffset, device)
{
}

std::unique_ptr<NodeInterface> SerialInterface::clone() const
{
    auto copy = std::make_unique<SerialInterface>(getName(), getPoint(), getPositionInNode(), getNode());
    cloneCommonConfigs(*copy);
    copy->clockRate_ = clockRate_;
    copy->bandwidth_ = bandwidth_;
    // Must run before the CHAP and frame-relay fields are copied: the setter turns CHAP off for
    // anything but PPP and resets the frame-relay fields for any framing outside frame relay.
    copy->setEncapsulationProtocol(encapsulationProtocol_);
    copy->usingChapAuth_ = usingChapAuth_;
    copy->lmiType_ = lmiType_;
    copy->frameInterfaceType_ = frameInterfaceType_;
    copy->dlcis_ = dlcis_;
    for (const auto& [dlci, route] : frameRelayRoutes_)
        copy->addFrameRelayRoute(route.clone());
    return copy;
}

// None without a cable, and also when the far end is not a serial port.
SerialInterface* SerialInterface::farSerial() const
{
    return dynamic_cast<SerialInterface*>(getOtherEnd());
}

// Follows a frame across switches to the port where it ends. With DLCI 100 and a switch route from
// 100 to 200 out of S0/1, the search goes on at the far end of S0/1 with 200. Without a DLCI the
// answer is simply the far end of the cable; a switch that lacks a route or a serial outgoing port
// gives none.
NodeInterface* SerialInterface::frameDestination(const NodeInterface* port)
{
    NodeInterface* far = port ? port->getOtherEnd() : nullptr;
    const auto* own = dynamic_cast<const SerialInterface*>(port);
    const std::optional<int> first = own && own->isFrameRelay() ? own->firstDlci() : std::nullopt;
    if (!first)
        return far;
    // The DLCI the frame leaves with, as transmitPacket stamps it; each switch
    // on the way swaps it for its route's outgoing one. A chain of switches
    // longer than the ports a network can hold would be a loop of routes.
    int dlci = *first;
    for (int hop = 0; hop < 64; ++hop) {
        auto* switching = dynamic_cast<SerialInterface*>(far);
        if (!switching || !switching->isSwitching())
            return far;
        const auto route = switching->getFrameRoute(dlci);
        Node* node = switching->getNode();
        auto* out = route && node ? dynamic_cast<SerialInterface*>(node->getInterface(route->getOutgoingPortName())) : nullptr;
        if (!out)
            return nullptr;
        dlci = route->getOutgoingDlci();
        // An outgoing port without a cable makes this null, and the search then ends with none.
        far = out->getOtherEnd();
    }
    return nullptr;
}

void SerialInterface::setEncapsulationProtocol(const QString& encapsulation)
{
    encapsulationProtocol_ = encapsulation;
    if (encapsulation != ENCAPSULATION_PPP)
        setUsingChapAuth(false);
    if (getConnection()) {
        if (SerialInterface* far = farSerial()) {
            Network::RefreshBatch batch(getNode());
            KV_LOG_DEBUG(logger, QStringLiteral("otherSi -  encapProt=") + far->getEncapsulationProtocol()
                                     + QStringLiteral(" isShutdown=")
                                     + (far->isShutDown() ? QStringLiteral("true") : QStringLiteral("false")));
            if (getNode() && getNode()->getNetwork())
                getNode()->notifyNetworkChanged(this);
            if (far->getNode() && far->getNode()->getNetwork())
                far->getNode()->notifyNetworkChanged(far);
            // A mismatch is reported but not refused, since the two ends are changed one at a
            // time. Going from HDLC to PPP, the first end draws the message and the second one
            // settles it; until then transmitPacket raises.
            if (far->getEncapsulationProtocol() != encapsulationProtocol_) {
                KV_LOG_DEBUG(logger, "EncapsulationProtocols don't match");
                if (getNode() && getNode()->getNetwork())
                    getNode()->getNetwork()->addSleuthixMessage(
                        NetworkResources::getInstance().get(QStringLiteral("encapsdontmatch")));
            }
        }
    }
    // A change of framing keeps the frame-relay settings; leaving frame relay drops them.
    if (!isFrameRelay(encapsulation)) {
        lmiType_ = QString(LMI_CISCO);
        frameInterfaceType_ = QString(FRAME_INTF_TYPE_DTE);
        dlcis_.clear();
        frameRelayRoutes_.clear();
        // Zero stands for no DLCI here: firstDlci and getDlcisAndSubs count only values from 1 up.
        for (SubInterface* sub : getSubInterfaces())
            sub->setDlci(0);
    }
}

// The far end is told as well, because its line protocol depends on this port's clock when this
// port is the clocking side.
void SerialInterface::setClockRate(int rate)
{
    clockRate_ = rate;
    Network::RefreshBatch batch(getNode());
    notifyNetworkChanged();
    if (NodeInterface* far = getOtherEnd())
        far->notifyNetworkChanged();
}

void SerialInterface::addFrameRelayRoute(const FrameRelayRoute& route)
{
    // The lookup also matches outgoing DLCIs, so more than a route with the same incoming number
    // can be replaced. With 100 to 200 held, adding 200 to 300 finds the old route by its outgoing
    // 200 and removes it.
    if (auto existing = getFrameRoute(route.getIncomingDlci()))
        frameRelayRoutes_.erase(existing->getIncomingDlci());
    frameRelayRoutes_.insert_or_assign(route.getIncomingDlci(), route);
}

// An incoming match wins; failing that, the first route by incoming number that has this DLCI as
// its outgoing one. The route comes back unreversed: asked for 200, a route from 100 to 200 still
// gives 200 as its outgoing DLCI.
std::optional<FrameRelayRoute> SerialInterface::getFrameRoute(int dlci) const
{
    const auto it = frameRelayRoutes_.find(dlci);
    if (it != frameRelayRoutes_.end())
        return it->second;
    for (const auto& [in, route] : frameRelayRoutes_) {
        if (route.getOutgoingDlci() == dlci)
            return route;
    }
    return std::nullopt;
}

std::optional<int> SerialInterface::firstDlci() const
{
    // The port's own DLCI, else that of its first point-to-point
    // sub-interface: a routing update sent out of the port leaves on it.
    if (!dlcis_.empty())
        return *dlcis_.begin();
    for (const SubInterface* sub : getSubInterfaces())
        if (sub && sub->getDlci() >= 1)
            return sub->getDlci();
    return std::nullopt;
}

// The value tells which object holds the DLCI, the port or a sub-interface. Sub-interfaces are
// entered second, so one that shares a DLCI with the port takes over the entry.
std::map<int, const void*> SerialInterface::getDlcisAndSubs() const
{
    std::map<int, const void*> map;
    for (int dlci : dlcis_)
        map[dlci] = this;
    for (SubInterface* sub : getSubInterfaces()) {
        if (sub->getDlci() >= 1)
            map[sub->getDlci()] = sub;
    }
    return map;
}

std::shared_ptr<Connection> SerialInterface::createConnection(int type, Node* device)
{
    auto cable = std::make_shared<Connection>(type, device, this);
    NodeInterface::setConnection(cable);
    return cable;
}

// Only the end that the cable names as its clocking side needs a rate, and 0 counts as none. The
// other end may stay at 0 and still run.
bool SerialInterface::isDceWithoutClock() const
{
    return getConnection() && getConnection()->getClockingInterface() == this && clockRate_ == 0;
}

// Looks at this end alone; the state of the far port matters only to isLineProtocolUp.
bool SerialInterface::isRunning() const
{
    return getConnection() && !isShutDown() && !isDceWithoutClock();
}

namespace {

// The name a router answers a challenge with: its host name, "Router" unset.
QString chapName(const Config& config)
{
    return config.getString(Node::HOSTNAME).value_or(QStringLiteral("Router"));
}

// The peer answers the challenger's challenge with its own name and the
// password it holds for the challenger's name; the challenger accepts when
// the password it holds for the peer's name is the same.
bool answersChallenge(const Config& challenger, const Config& peer)
{
    // When R1 challenges R2, the answer is R2's password for R1 and the expected value is R1's
    // password for R2. Both must exist: two missing entries do not count as a match.
    const auto answer = peer.getString(QString(Node::CHAP_USER_PWD) + chapName(challenger));
    const auto expected = challenger.getString(QString(Node::CHAP_USER_PWD) + chapName(peer));
    return answer && expected && *answer == *expected;
}

}  // namespace

// True means that CHAP does not stand in the way, which includes the cases with nothing to check:
// no serial far end, a framing other than PPP, or neither end asking for CHAP. Callers that need a
// serial far end must test for it themselves.
bool SerialInterface::chapAuthenticates() const
{
    const SerialInterface* far = farSerial();
    if (!far || encapsulationProtocol_ != ENCAPSULATION_PPP || (!usingChapAuth_ && !far->usingChapAuth_))
        return true;
    const Config* own = getNode() ? getNode()->getRunningConfig() : nullptr;
    const Config* peer = far->getNode() ? far->getNode()->getRunningConfig() : nullptr;
    // The connector device speaks for a network elsewhere, whose users are not here.
    if (!own || !peer || far->getNode()->getModel() == NodeModel::Confluo
        || getNode()->getModel() == NodeModel::Confluo)
        return true;
    // An end that does not ask for CHAP issues no challenge, so its half of the test passes.
    return (!usingChapAuth_ || answersChallenge(*own, *peer)) && (!far->usingChapAuth_ || answersChallenge(*peer, *own));
}

bool SerialInterface::isLineProtocolUp() const
{
    // An uncabled port is not called down here; isLineProtocolShownUp covers that case.
    if (!getConnection())
        return true;
    const SerialInterface* far = farSerial();
    // Only the far end's shutdown counts here; isRunning reads the port's own.
    if (!far || far->isShutDown() || far->getEncapsulationProtocol() != encapsulationProtocol_)
        return false;
    if (!chapAuthenticates())
        return false;
    // A missing clock at the far end takes the line down, except where the far device is the
    // connector.
    if (far->isDceWithoutClock() && !(far->getNode() && far->getNode()->getModel() == NodeModel::Confluo))
        return false;
    return !isDceWithoutClock();
}

// An IP address makes the port an end point of its own, so it switches no frames even when the
// device has frame switching on.
bool SerialInterface::isSwitching() const
{
    return getNode() && getNode()->getRunningConfig()
        && getNode()->getRunningConfig()->getBoolean(Node::FRAME_SWITCHING) && !getIPConfig().getIPAddress();
}

void SerialInterface::eraseConfig()
{
    NodeInterface::eraseConfig();
    clockRate_ = 0;
    bandwidth_ = -1;
    // Written directly rather than through setEncapsulationProtocol, so the reset itself raises no
    // mismatch message and no notification to the far end.
    encapsulationProtocol_ = QString(ENCAPSULATION_HDLC);
    usingChapAuth_ = false;
    lmiType_ = QString(LMI_CISCO);
    frameInterfaceType_ = QString(FRAME_INTF_TYPE_DTE);
    dlcis_.clear();
    frameRelayRoutes_.clear();
}

// Throws on every path, so callers need no return after it.
void SerialInterface::failNoClock() const
{
    const QString device = getNode() ? getNode()->getName() : QString();
    throw RouteException({text(QStringLiteral("noclockrate")),
                          text(getName() == QLatin1String("S0/0") ? QStringLiteral("noclockrate1")
                                                                  : QStringLiteral("noclockrate2"),
                               {device})});
}

void SerialInterface::transmitPacket(Packet& packet)
{
    // Has to come first, as the checks below dereference the cable. The base class deals with the
    // missing one.
    if (!getConnection())
        return NodeInterface::transmitPacket(packet);
    if (isDceWithoutClock())
        failNoClock();
    // These are the cable's two ends, and this port may be either of them. An end that is not
    // serial gives null, which skips the framing comparison.
    const auto* destination = dynamic_cast<const SerialInterface*>(getConnection()->getDestinationInterface());
    const auto* source = dynamic_cast<const SerialInterface*>(getConnection()->getSourceInterface());
    if (destination && source && source->getEncapsulationProtocol() != destination->getEncapsulationProtocol()) {
        const NodeInterface* far = getOtherEnd();
        throw RouteException({text(QStringLiteral("encapsdontmatch"), {far ? far->getName() : QString()})});
    }
    if (!chapAuthenticates())
        throw RouteException({text(QStringLiteral("chapfailed"), {getName()})});
    if (encapsulationProtocol_ == ENCAPSULATION_FRAME) {
        const QString sourceName = source ? source->getName() : QString();
        if (getDlcisAndSubs().empty() && !isSwitching())
            throw RouteException({text(QStringLiteral("nodlci"), {getName(), sourceName})});
        // When this port is the cable's destination end, the port at the source end needs a DLCI
        // too, or must be switching.
        if (source && source->getDlcisAndSubs().empty() && !source->isSwitching())
            throw RouteException({text(QStringLiteral("nodlci"), {getName(), sourceName})});
    }
    // An IETF-framed port without a DLCI still carries its packets, as it always did.
    if (isFrameRelay() && !packet.getData(QStringLiteral("dlciNumber")))
        if (const std::optional<int> dlci = firstDlci()) {
            // A router hands one routing update to all its ports: the DLCI
            // goes on this port's frames alone.
            if (packet.isRoutingUpdate()) {
                // Were the shared packet stamped instead, the next port would find a DLCI present
                // and skip its own: a port with 200 would send the update with the first port's
                // 100.
                Packet own(packet);
                own.setData(QStringLiteral("dlciNumber"), qint32(*dlci));
                return NodeInterface::transmitPacket(own);
            }
            // A packet that already has a DLCI never gets here, so a switch's outgoing port keeps
            // the number that processReceivedPacket gave it.
            packet.setData(QStringLiteral("dlciNumber"), qint32(*dlci));
        }
    NodeInterface::transmitPacket(packet);
}

void SerialInterface::receivePacket(Packet& packet)
{
    if (!getConnection())
        return;
    // transmitPacket tests only the sender's clock. Testing the receiver's here catches a clocking
    // side without a rate whichever way the packet travels.
    if (isDceWithoutClock())
        failNoClock();
    NodeInterface::receivePacket(packet);
}

void SerialInterface::processReceivedPacket(Packet& packet, QStringList& reasons)
{
    const auto* dlci = packet.getDataAs<qint32>(QStringLiteral("dlciNumber"));
    if (isSwitching() && dlci) {
        // A switch takes frames in only on a port set as DCE; on any other the packet stops here
        // with the reason.
        if (frameInterfaceType_ != FRAME_INTF_TYPE_DCE) {
            reasons << text(QStringLiteral("noframerelaydce"));
            throw RouteException(reasons);
        }
        const auto route = getFrameRoute(*dlci);
        if (!route) {
            reasons << text(QStringLiteral("badFrameSwitching"));
            throw RouteException(reasons);
        }
        // Set before the send, because transmitPacket leaves an existing DLCI alone. A frame that
        // arrives with 100 on a route from 100 to 200 goes out with 200.
        packet.setData(QStringLiteral("dlciNumber"), qint32(route->getOutgoingDlci()));
        NodeInterface* out = getNode() ? getNode()->getInterface(route->getOutgoingPortName()) : nullptr;
        // The cast also fails on null, so a route that names an unknown port ends the same way as
        // one that names a port of another kind.
        if (!dynamic_cast<SerialInterface*>(out)) {
            reasons << text(QStringLiteral("badFrameSwitching"));
            throw RouteException(reasons);
        }
        out->transmitPacket(packet);
        return;
    }
    if (dlci) {
        const SerialInterface* far = farSerial();
        // The far port's DLCIs count too. On a direct cable the sender stamps its own number, say
        // 100, and a receiver that holds only 200 still takes the packet because the far end holds
        // 100.
        if (getDlcisAndSubs().count(*dlci) || (far && far->getDlcisAndSubs().count(*dlci))) {
            NodeInterface::processReceivedPacket(packet, reasons);
            return;
        }
        const QString farName = far && far->getNode() ? far->getNode()->getName() : QString();
        // Unlike the switching failures above, this one does not throw: the packet goes
        // unprocessed and the reason is left in the caller's list.
        reasons << text(QStringLiteral("dlcinotsame"),
                        {(getNode() ? getNode()->getName() : QString()) + QStringLiteral(" and Router ") + farName});
        return;
    }
    NodeInterface::processReceivedPacket(packet, reasons);
}

}  // namespace kv
