/*
 * Decides what a click on a port means and carries out the resulting change to the cable and its
 * ports. click judges the device, the port and the pending cable without changing them; the
 * refusal functions then look up text and effect in one table. A cable goes through startCable,
 * then completeCable or cancelCable, and a finished one through dropCable and, to undo that,
 * restoreCable with the ends dropCable returned. No state is kept here: the cable and its ports
 * hold it all, so the caller must carry the pending cable from one call to the next.
 */
#include "network/topology/ConnectionRules.h"

#include "network/device/AbstractNode.h"
#include "network/Network.h"
#include "network/link/Confluo.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/port/SerialInterface.h"
#include "util/Resources.h"

#include <QVariantList>

namespace kv {

namespace {

// One row per refusal: its bundle key, whether it is a warning naming the
// port and device, and what happens to the pending cable.
struct RefusalRow {
    CableRefusal refusal;
    const char* key;
    bool warning;
    bool cancels;
    // Has a meaning only together with cancels: it says when the pending cable goes, not whether.
    bool cancelsFirst;
};

// The NoPort row must stay first, because row falls back to it.
constexpr RefusalRow kRefusals[] = {
    {CableRefusal::NoPort, "portnotrecognized", false, false, false},
    {CableRefusal::ConnectorFull, "kovrel_connConfluoFullPort", false, true, false},
    {CableRefusal::ToItself, "kovrel_connItself", false, true, true},
    {CableRefusal::PortInUse, "kovrel_connFullPort", true, true, true},
    {CableRefusal::SerialToEthernet, "kovrel_connSToE", true, true, false},
    {CableRefusal::EthernetToSerial, "kovrel_connEToS", true, true, false},
};

// A refusal without a row of its own is treated as NoPort, which neither warns nor drops the
// pending cable.
const RefusalRow& row(CableRefusal refusal)
{
    for (const RefusalRow& r : kRefusals) {
        if (r.refusal == refusal)
            return r;
    }
    return kRefusals[0];
}

bool isSerial(const NodeInterface* port) { return dynamic_cast<const SerialInterface*>(port) != nullptr; }
// Fast Ethernet counts as Ethernet.
bool isEthernet(const NodeInterface* port) { return dynamic_cast<const EthernetInterface*>(port) != nullptr; }
bool isConnector(const Node* device) { return device && device->getModel() == NodeModel::Confluo; }

// Two distinct objects may still count as one device if AbstractNode::equals says so. A null
// device matches nothing, so a cable without a source node is not refused as joined to itself.
bool sameDevice(const Node* a, const Node& b)
{
    if (a == &b)
        return true;
    const auto* node = dynamic_cast<const AbstractNode*>(a);
    return node && node->equals(&b);
}

// A port name the device does not have counts as uncabled.
bool cabled(const Node& device, QLatin1String portName)
{
    const NodeInterface* port = device.getInterface(QString(portName));
    return port && port->getConnection();
}

ConnectionRules::Decision refuse(CableRefusal refusal) { return {ConnectionRules::Step::Refuse, refusal}; }

// Refuses just the two mixed pairs. A null start, or a port that is neither serial nor Ethernet,
// passes here, so takesCable has to be asked separately.
std::optional<CableRefusal> kindRefusal(const NodeInterface* start, const NodeInterface* port)
{
    if (isSerial(start) && isEthernet(port))
        return CableRefusal::SerialToEthernet;
    if (isEthernet(start) && isSerial(port))
        return CableRefusal::EthernetToSerial;
    return std::nullopt;
}

}  // namespace

// The order of the tests picks the refusal when several apply. For example, a pending serial cable
// clicked onto a cabled Ethernet port of another device gives PortInUse, not SerialToEthernet.
ConnectionRules::Decision ConnectionRules::click(const Node& device, const NodeInterface* port,
                                                 const Connection* pending)
{
    // The connector device takes one cable: with it made, only that port answers.
    if (isConnector(&device) && (cabled(device, Confluo::F00) || cabled(device, Confluo::S00))) {
        if (!port)
            return refuse(CableRefusal::NoPort);
        if (!port->getConnection())
            return refuse(CableRefusal::ConnectorFull);
    }
    if (!port)
        return refuse(CableRefusal::NoPort);
    // With nothing pending the port alone decides, and the tests below can rely on a pending
    // cable.
    if (!pending)
        return {port->getConnection() ? Step::OfferRemoval : Step::Start, std::nullopt};
    // Comes before the PortInUse test, so a second click on the starting port is reported as
    // ToItself even if that port holds a cable.
    if (sameDevice(pending->getSourceNode(), device))
        return refuse(CableRefusal::ToItself);
    if (port->getConnection())
        return refuse(CableRefusal::PortInUse);
    if (const auto refusal = kindRefusal(pending->getSourceInterface(), port))
        return refuse(*refusal);
    return {Step::Complete, std::nullopt};
}

std::optional<CableRefusal> ConnectionRules::joinRefusal(const Node& from, const NodeInterface& fromPort, const Node& to,
                                                         const NodeInterface& toPort)
{
    if (sameDevice(&from, to))
        return CableRefusal::ToItself;
    return kindRefusal(&fromPort, &toPort);
}

bool ConnectionRules::takesCable(const NodeInterface& port) { return isSerial(&port) || isEthernet(&port); }

const NodeInterface* ConnectionRules::otherCabledConnectorPort(const Node& device, const NodeInterface& port)
{
    if (!isConnector(&device))
        return nullptr;
    // The given port is skipped, so its own cable does not count against it.
    for (QLatin1String name : {Confluo::F00, Confluo::S00}) {
        const NodeInterface* other = device.getInterface(QString(name));
        if (other && other != &port && other->getConnection())
            return other;
    }
    return nullptr;
}

QString ConnectionRules::key(CableRefusal refusal) { return QLatin1String(row(refusal).key); }

bool ConnectionRules::isWarning(CableRefusal refusal) { return row(refusal).warning; }

QString ConnectionRules::title(CableRefusal refusal)
{
    return Resources::getInstance().get(isWarning(refusal) ? QStringLiteral("warningTitle")
                                                           : QStringLiteral("errorTitle"));
}

QString ConnectionRules::message(CableRefusal refusal, const NodeInterface* port, const Node& device)
{
    const Resources& bundle = Resources::getInstance();
    if (!isWarning(refusal))
        return bundle.get(key(refusal));
    // The argument order is fixed by the bundle's text: port name, then device name. A null port
    // gives an empty name.
    return bundle.getFormattedString(key(refusal),
                                     QVariantList{port ? port->getName() : QString(), device.getName()});
}

bool ConnectionRules::cancelsPending(CableRefusal refusal) { return row(refusal).cancels; }

bool ConnectionRules::cancelsBeforeMessage(CableRefusal refusal) { return row(refusal).cancelsFirst; }

bool ConnectionRules::asksAtStart(const Node& device, const NodeInterface& port)
{
    return isSerial(&port) && !isConnector(&device);
}

// Complements asksAtStart: a serial cable begun on the connector was not asked about there, so the
// question falls to this end. One begun on a router was already answered at its start.
bool ConnectionRules::asksAtEnd(const Connection& pending, const NodeInterface& destination)
{
    if (!isSerial(&destination))
        return false;
    const NodeInterface* far = pending.getDestinationInterface();
    const NodeInterface* start = pending.getSourceInterface();
    return (far && isConnector(far->getNode())) || (start && isConnector(start->getNode()));
}

std::shared_ptr<Connection> ConnectionRules::startCable(Node& device, NodeInterface& port, int clockRole)
{
    // asksAtStart has established that the port is a SerialInterface, which the static_cast relies
    // on. In the other cases clockRole is ignored.
    if (asksAtStart(device, port))
        return static_cast<SerialInterface&>(port).createConnection(clockRole, &device);
    return port.createConnection(&device);
}

void ConnectionRules::completeCable(const std::shared_ptr<Connection>& pending, Node& device,
                                    NodeInterface& destination, std::optional<int> farClockRole)
{
    // Runs before the clock flags and the ports are touched, so an exception here leaves them as
    // they were.
    pending->setDestination(&device, &destination);
    auto* start = dynamic_cast<SerialInterface*>(pending->getSourceInterface());
    auto* far = dynamic_cast<SerialInterface*>(&destination);
    // The far end's answer settles both ends: DCE makes the far port the clock side and takes the
    // flag from the start, DTE does the opposite.
    if (far && farClockRole) {
        const bool dce = *farClockRole == Connection::DCE;
        far->setFrameInterfaceType(QString(dce ? SerialInterface::FRAME_INTF_TYPE_DCE
                                               : SerialInterface::FRAME_INTF_TYPE_DTE));
        far->setClockSide(dce);
        if (start)
            start->setClockSide(!dce);
    } else if (far && start) {
        // The end not chosen as DCE is the DTE, so one end always clocks the
        // line and takes a clock rate; a flag left from an earlier cable goes.
        far->setClockSide(!start->hasClock());
    }
    // Must follow the flag changes above, since it records their outcome. With DCE answered for
    // the far end the start has no clock, so the cable stores DESTINATION_HAS_CLOCK.
    if (far && start)
        pending->setClockSide(QString(start->hasClock() ? Connection::INITIATER_HAS_CLOCK
                                                        : Connection::DESTINATION_HAS_CLOCK));
    // Lives until the function returns, so both setConnection calls fall within one batch.
    Network::RefreshBatch batch(device.getNetwork());
    destination.setConnection(pending);
    if (NodeInterface* first = pending->getSourceInterface())
        first->setConnection(pending);
}

void ConnectionRules::cancelCable(const Connection& pending)
{
    // Only the start has to let go, because the far port takes the cable no earlier than
    // completeCable.
    if (NodeInterface* start = pending.getSourceInterface())
        start->removeConnection();
}

ConnectionRules::CableEnds ConnectionRules::dropCable(const std::shared_ptr<Connection>& cable)
{
    // The ends are read before any port lets go; afterwards the cable could no longer name them.
    CableEnds ends{cable, cable->getSourceNode(), cable->getSourceInterface(), cable->getDestinationNode(),
                   cable->getDestinationInterface()};
    Node* device = ends.startDevice ? ends.startDevice : ends.farDevice;
    Network::RefreshBatch batch(device);
    // A port that holds a different cable by now keeps it.
    if (ends.far && ends.far->getConnection() == cable)
        ends.far->removeConnection();
    if (ends.start && ends.start->getConnection() == cable)
        ends.start->removeConnection();
    return ends;
}

void ConnectionRules::restoreCable(const CableEnds& ends)
{
    // The cable gets its four ends back before the ports take it, so it is whole again when
    // setConnection runs. The clock flags are not written here.
    Connection& cable = *ends.cable;
    cable.setSourceNode(ends.startDevice);
    cable.setSourceInterface(ends.start);
    cable.setDestinationNode(ends.farDevice);
    cable.setDestinationInterface(ends.far);
    // Either end's device will do for the batch, so a cable lacking its start device uses the far
    // one.
    Node* device = ends.startDevice ? ends.startDevice : ends.farDevice;
    Network::RefreshBatch batch(device);
    if (ends.far)
        ends.far->setConnection(ends.cable);
    if (ends.start)
        ends.start->setConnection(ends.cable);
}

}  // namespace kv
