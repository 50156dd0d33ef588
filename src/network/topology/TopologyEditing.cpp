/*
 * Carries out deletion, pasting and their undo on a DeviceBoard, and records what is needed to
 * reverse them. A deletion notes the cables first, then takes ownership of the devices; putting
 * back runs the other way, devices before cables. Cable records refer to devices through lifetime
 * tokens and to ports by name, so they can outlast the port objects and detect a destroyed device.
 * Each operation on a board opens a refresh batch at its start and redraws once at its end.
 */
#include "network/topology/TopologyEditing.h"

#include "network/Network.h"

#include "network/device/Node.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/topology/DeviceBoard.h"

#include <QSet>

namespace kv {

// The token is a weak pointer, so the reference does not prolong the device's life; a null device
// gets an empty token.
DeviceRef::DeviceRef(Node* device) : device_(device), token_(device ? device->getLifetimeToken() : std::weak_ptr<void>())
{
}

bool DeviceRef::alive() const
{
    // The raw address alone cannot tell whether the device exists, so it is handed out only while
    // the token has not expired.
    return device_ && !token_.expired();
}

// ---- cables ----

CableRecord CableRecord::of(const std::shared_ptr<Connection>& cable)
{
    if (!cable)
        return CableRecord();
    // Names are copied out as strings because the port pointers may not outlive the record; a
    // missing port gives an empty name.
    auto portName = [](const NodeInterface* port) { return port ? port->getName() : QString(); };
    return of(cable, cable->getSourceNode(), portName(cable->getSourceInterface()), cable->getDestinationNode(),
              portName(cable->getDestinationInterface()));
}

CableRecord CableRecord::of(const std::shared_ptr<Connection>& cable, Node* source, const QString& sourcePort,
                            Node* destination, const QString& destinationPort)
{
    CableRecord r;
    r.cable_ = cable;
    r.source_ = DeviceRef(source);
    r.sourcePort_ = sourcePort;
    r.destination_ = DeviceRef(destination);
    r.destinationPort_ = destinationPort;
    return r;
}

bool CableRecord::plugIn() const
{
    // Everything that can make this fail is checked before the first change, so a false result
    // leaves cable and ports as they were.
    Node* source = source_.get();
    Node* destination = destination_.get();
    if (!cable_ || !source || !destination)
        return false;
    // By name: a reload replaces a device's port objects.
    NodeInterface* from = source->getInterface(sourcePort_);
    NodeInterface* to = destination->getInterface(destinationPort_);
    if (!from || !to)
        return false;
    // A port already holding this same cable counts as free, so plugging in a cable that is still
    // in place is not refused.
    auto freeFor = [this](const NodeInterface* port) {
        return !port->getConnection() || port->getConnection() == cable_;
    };
    if (!freeFor(from) || !freeFor(to))
        return false;
    // The ends are written anew because a port that dropped the cable made it forget them, and the
    // port objects may be different ones by now.
    cable_->setSourceNode(source);
    cable_->setSourceInterface(from);
    cable_->setDestinationNode(destination);
    cable_->setDestinationInterface(to);
    Network::RefreshBatch batch(source->getNetwork());
    to->setConnection(cable_);
    from->setConnection(cable_);
    return true;
}

void CableRecord::unplug() const
{
    if (!cable_)
        return;
    // Each port only drops this cable, never one plugged in since.
    auto drop = [this](NodeInterface* port) {
        if (port && port->getConnection() == cable_)
            port->removeConnection();
    };
    // The source port is fetched before the first drop, since dropping changes which ends the
    // cable knows.
    NodeInterface* from = cable_->getSourceInterface();
    // The batch needs a device to work from; the destination serves when the cable no longer knows
    // its source.
    Node* device = cable_->getSourceNode() ? cable_->getSourceNode() : cable_->getDestinationNode();
    Network::RefreshBatch batch(device);
    drop(cable_->getDestinationInterface());
    drop(from);
}

// ---- removed devices ----

RemovedDevices RemovedDevices::takeOff(DeviceBoard& board, const QList<Node*>& devices,
                                       const QList<Attachment>& attachments)
{
    RemovedDevices out;
    // One deletion, one refresh per protocol, once every device has gone.
    Network::RefreshBatch batch(&board.getNetwork());
    // Cables are recorded for all devices before any is removed, because a removal cuts them and
    // their ends would be lost. The set keeps a cable between two deleted devices from being
    // recorded twice.
    QSet<const Connection*> seen;
    for (Node* device : devices) {
        if (!device)
            continue;
        for (NodeInterface* port : device->getConnectedInterfaces()) {
            const std::shared_ptr<Connection>& cable = port->getConnection();
            if (cable && !seen.contains(cable.get())) {
                seen.insert(cable.get());
                out.cables_ << CableRecord::of(cable);
            }
        }
    }
    for (Node* device : devices) {
        // Ownership passes from the board to the record here, so the device stays alive and cable
        // records pointing at it remain usable. Its timers rest until putBack.
        if (std::unique_ptr<Node> removed = device ? board.removeDevice(device) : nullptr) {
            removed->pauseTimers();
            out.devices_.push_back(std::move(removed));
        }
    }
    for (const Attachment& attachment : attachments) {
        board.removeAttachment(attachment);
        out.attachments_ << attachment;
    }
    board.redraw();
    return out;
}

QList<const Node*> RemovedDevices::getNodes() const
{
    QList<const Node*> out;
    for (const auto& d : devices_)
        out << d.get();
    return out;
}

QList<std::shared_ptr<Connection>> RemovedDevices::getConnections() const
{
    QList<std::shared_ptr<Connection>> out;
    for (const CableRecord& r : cables_)
        out << r.getConnection();
    return out;
}

QList<Node*> RemovedDevices::putBack(DeviceBoard& board)
{
    QList<Node*> back;
    Network::RefreshBatch batch(&board.getNetwork());
    // A device the board refuses is not moved from, so it can be kept here and returned to the
    // record, which goes on owning it.
    std::vector<std::unique_ptr<Node>> refused;
    for (auto& device : devices_) {
        if (Node* added = board.addDevice(device)) {
            board.getNetwork().countBack(added);
            added->resumeTimers();
            back << added;
        } else {
            refused.push_back(std::move(device));
        }
    }
    devices_ = std::move(refused);
    // Cables wait until the loop over the devices is done, since a cable may join two of them. One
    // that cannot be plugged in, for instance because its port was taken meanwhile, is not shown.
    for (const CableRecord& r : cables_) {
        if (r.plugIn())
            board.showCable(r.getConnection());
    }
    cables_.clear();
    for (const Attachment& attachment : attachments_)
        board.addAttachment(attachment);
    // Cables and attachments are cleared after use, so a second call retries just the refused
    // devices.
    attachments_.clear();
    board.redraw();
    return back;
}

// ---- pasting ----

QList<Node*> pasteDevices(DeviceBoard& board, std::vector<std::unique_ptr<Node>> devices)
{
    QList<Node*> pasted;
    Network::RefreshBatch batch(&board.getNetwork());
    // Refused devices live on until their cables are dropped.
    std::vector<std::unique_ptr<Node>> refused;
    for (auto& device : devices) {
        if (!device)
            continue;
        if (Node* added = board.addDevice(device)) {
            // Copies run no timer of their own; on the board they run what their settings say.
            added->resumeTimers();
            pasted << added;
        } else
            refused.push_back(std::move(device));
    }
    for (Node* device : pasted) {
        for (NodeInterface* port : device->getConnectedInterfaces()) {
            // The shared pointer is copied, not referenced, so the cable stays alive even when the
            // port drops it below.
            const std::shared_ptr<Connection> cable = port->getConnection();
            // The pasted device may sit at either end, so the far device is whichever end it is
            // not. A cable joining two pasted devices is visited from both sides, and the board's
            // table still shows it once.
            Node* far = cable->getSourceNode() == device ? cable->getDestinationNode() : cable->getSourceNode();
            if (far && board.showsDevice(far)) {
                // The copies were cabled before the board gave them their ids.
                cable->renameAfterSource();
                board.showCable(cable);
            } else {
                port->removeConnection();
            }
        }
    }
    board.redraw();
    return pasted;
}

void takeOffAdded(DeviceBoard& board, const QList<DeviceRef>& devices)
{
    Network::RefreshBatch batch(&board.getNetwork());
    for (const DeviceRef& ref : devices) {
        // Being alive is not enough: a device may have left this board and be owned elsewhere,
        // such as by a deletion record. The pointer removeDevice returns is not kept, so the
        // device is destroyed here.
        if (Node* device = ref.get(); device && board.showsDevice(device))
            board.removeDevice(device);
    }
    board.redraw();
}

}  // namespace kv
