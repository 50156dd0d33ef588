/*
 * Copies a group of devices together with the cables that run between them, and can repeat that
 * from the held copies. Both the constructor and read build two parallel lists, originals and
 * copies, and give them to copyConnectionsFrom once all devices are copied. That step finds the
 * inner cables through getConnections and rebuilds each one by list position and port name. A
 * device or cable that fails with a standard exception there is logged and left out, so the result
 * can be smaller than the request.
 */
#include "network/topology/NetworkSegment.h"

#include "network/device/AbstractNode.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "util/Logging.h"

#include <QSet>

namespace kv {

namespace {

log4cxx::LoggerPtr logger()
{
    static log4cxx::LoggerPtr l = logging::getLogger("kv.network.topology.NetworkSegment");
    return l;
}

std::unique_ptr<Node> copyAt(const Node& source, const std::optional<QPoint>& point,
                             const std::optional<QSize>& size)
{
    std::unique_ptr<Node> copy;
    try {
        copy = source.copy();
    } catch (const std::exception& e) {
        // A model that cannot be copied stays out of the segment; the rest is copied.
        LOG4CXX_ERROR(logger(), "Unable to copy device " << source.getName().toStdString() << ": " << e.what());
        return nullptr;
    }
    // The location is set on the copy from the caller's values, so a segment keeps where the view
    // stood even if the source stores something else.
    if (auto* placed = dynamic_cast<AbstractNode*>(copy.get())) {
        placed->setPoint(point);
        placed->setDimension(size);
    }
    return copy;
}

}  // namespace

NetworkSegment::NetworkSegment(const QList<SegmentSource>& sources)
{
    // Position i in both lists must mean the same device, so a skipped source enters neither. If
    // the second of three sources fails, the third stands at index 1 in both.
    QList<const Node*> copied;
    QList<Node*> copies;
    for (const SegmentSource& source : sources) {
        if (!source.device)
            continue;
        std::unique_ptr<Node> copy = copyAt(*source.device, source.point, source.size);
        if (!copy)
            continue;
        // The held copies are patterns on the clipboard: their timers keep still.
        copy->pauseTimers();
        copied << source.device;
        // The raw pointer is taken before the move and stays valid, since moving a unique_ptr does
        // not move the device.
        copies << copy.get();
        nodes_.push_back(std::move(copy));
    }
    copyConnectionsFrom(copied, copies);
}

QList<const Node*> NetworkSegment::getNodes() const
{
    QList<const Node*> out;
    for (const auto& n : nodes_)
        out << n.get();
    return out;
}

std::vector<std::unique_ptr<Node>> NetworkSegment::read() const
{
    std::vector<std::unique_ptr<Node>> out;
    // The held copies now play the part of the originals, so the new cables join the fresh devices
    // and leave the held ones as they are.
    QList<const Node*> held;
    QList<Node*> copies;
    for (const auto& n : nodes_) {
        const auto* placed = dynamic_cast<const AbstractNode*>(n.get());
        std::unique_ptr<Node> copy = placed ? copyAt(*n, placed->getPoint(), placed->getDimension()) : n->copy();
        if (!copy)
            continue;
        held << n.get();
        copies << copy.get();
        out.push_back(std::move(copy));
    }
    copyConnectionsFrom(held, copies);
    return out;
}

QList<std::shared_ptr<Connection>> NetworkSegment::getConnections(const QList<const Node*>& devices)
{
    const QSet<const Node*> among(devices.cbegin(), devices.cend());
    QList<std::shared_ptr<Connection>> out;
    QSet<const Connection*> seen;
    for (const Node* device : devices) {
        for (NodeInterface* port : device->getConnectedInterfaces()) {
            const std::shared_ptr<Connection>& cable = port->getConnection();
            // A cable with a missing end, or one leading to a device outside the list, is left out
            // here.
            if (!cable || !among.contains(cable->getSourceNode()) || !among.contains(cable->getDestinationNode()))
                continue;
            // A cable between two listed devices is met twice, once from the port at each end.
            if (!seen.contains(cable.get())) {
                seen.insert(cable.get());
                out << cable;
            }
        }
    }
    return out;
}

void NetworkSegment::copyConnectionsFrom(const QList<const Node*>& sources, const QList<Node*>& copies)
{
    for (const std::shared_ptr<Connection>& cable : getConnections(sources)) {
        NodeInterface* from = nullptr;
        try {
            // Positions translate originals into copies: with sources A, B, C, a cable from A to C
            // gives 0 and 2, so it joins the first and third copies.
            const qsizetype s = sources.indexOf(cable->getSourceNode());
            const qsizetype d = sources.indexOf(cable->getDestinationNode());
            // The exceptions thrown in this block lead to the catch below, which ends the work on
            // this cable and lets the loop go on.
            if (s < 0 || d < 0 || s >= copies.size() || d >= copies.size())
                throw std::logic_error("no copy of the cable's devices");
            Node* sourceCopy = copies.at(s);
            Node* destinationCopy = copies.at(d);
            if (!cable->getSourceInterface() || !cable->getDestinationInterface())
                throw std::logic_error("the cable has lost an end");
            from = sourceCopy->getInterface(cable->getSourceInterface()->getName());
            NodeInterface* to = destinationCopy->getInterface(cable->getDestinationInterface()->getName());
            if (!from || !to)
                throw std::logic_error("no port of that name on the copy");
            // The plain form: a copied serial cable has no clock side.
            const std::shared_ptr<Connection> copy = from->createConnection(sourceCopy);
            copy->setDestination(destinationCopy, to);
            from->setConnection(copy);
            to->setConnection(copy);
        } catch (const std::exception& e) {
            // A failure may leave a pending cable on the source port; clearing it keeps a
            // half-made cable off the copy.
            if (from && from->getConnection() && from->getConnection()->isPending())
                from->setConnection(nullptr);
            LOG4CXX_ERROR(logger(), "Unable to copy connection: " << e.what());
        }
    }
}

}  // namespace kv
