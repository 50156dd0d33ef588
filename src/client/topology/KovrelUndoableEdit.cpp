/*
 * Reverses one change to a topology through the board it was made on. Added devices are held by
 * reference and looked up at each call, deleted ones are kept inside the edit, and cables are held
 * as records that know how to plug and unplug. The base class derives the first device and the
 * cables from getDispNodes(), so a subclass that overrides only that list gets both.
 */
#include "client/topology/KovrelUndoableEdit.h"

#include "network/device/Node.h"
#include "network/port/Connection.h"
#include "network/port/NodeInterface.h"
#include "network/topology/DeviceBoard.h"

#include <QSet>

namespace kv {

QList<Node*> KovrelUndoableEdit::getDispNodes() const
{
    return {};
}

Node* KovrelUndoableEdit::getDispNode() const
{
    const QList<Node*> devices = getDispNodes();
    return devices.isEmpty() ? nullptr : devices.first();
}

QList<std::shared_ptr<Connection>> KovrelUndoableEdit::getConnections() const
{
    QList<std::shared_ptr<Connection>> out;
    // A cable between two of the edit's devices turns up at a port of each, so the set keeps it
    // from being listed twice: two devices joined by one cable give two ports but one entry.
    QSet<const Connection*> seen;
    for (const Node* device : getDispNodes()) {
        for (NodeInterface* port : device->getConnectedInterfaces()) {
            const std::shared_ptr<Connection>& cable = port->getConnection();
            if (cable && !seen.contains(cable.get())) {
                seen.insert(cable.get());
                out << cable;
            }
        }
    }
    return out;
}

// ---- added devices ----

AddedDevicesEdit::AddedDevicesEdit(DeviceBoard& board, const QList<Node*>& devices) : KovrelUndoableEdit(board)
{
    for (Node* device : devices)
        devices_ << DeviceRef(device);
}

QList<Node*> AddedDevicesEdit::getDispNodes() const
{
    QList<Node*> out;
    for (const DeviceRef& ref : devices_) {
        // A device that is gone is left out, so the list can be shorter than devices_, or empty.
        if (Node* device = ref.get())
            out << device;
    }
    return out;
}

void AddedDevicesEdit::undoChange()
{
    takeOffAdded(board_, devices_);
}

// ---- deleted devices ----

DeleteDevicesEdit::DeleteDevicesEdit(DeviceBoard& board, RemovedDevices removed)
    : KovrelUndoableEdit(board), removed_(std::move(removed))
{
}

QList<Node*> DeleteDevicesEdit::getDispNodes() const
{
    QList<Node*> out;
    for (const Node* device : removed_.getNodes())
        out << const_cast<Node*>(device);
    return out;
}

void DeleteDevicesEdit::undoChange()
{
    removed_.putBack(board_);
}

// ---- cables ----

AddConnectionEdit::AddConnectionEdit(DeviceBoard& board, const std::shared_ptr<Connection>& cable)
    : KovrelUndoableEdit(board), record_(CableRecord::of(cable))
{
}

void AddConnectionEdit::undoChange()
{
    // The cable leaves the canvas before it is unplugged, while it still knows the ports at both
    // ends.
    board_.hideCable(record_.getConnection());
    record_.unplug();
    board_.redraw();
}

void RemoveConnectionEdit::undoChange()
{
    // Plugging in can fail; the cable then stays off the canvas, so no line is drawn for a cable
    // that is not connected.
    if (record_.plugIn())
        board_.showCable(record_.getConnection());
    board_.redraw();
}

}  // namespace kv
