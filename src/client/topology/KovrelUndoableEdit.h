#pragma once

#include "network/topology/TopologyEditing.h"
#include "network/topology/UndoSlot.h"

#include <QList>
#include <QPoint>

#include <memory>
#include <optional>

namespace kv {

class Connection;
class DeviceBoard;
class Node;

// The base of the topology editor's undoable edits. An edit refers to the
// devices it added or keeps the ones it removed, and undoes its change through
// the board (the canvas) it was made on, which must outlive it: the window
// holds both.
class KovrelUndoableEdit : public UndoableEdit {
public:
    explicit KovrelUndoableEdit(DeviceBoard& board) : board_(board) {}

    virtual std::optional<QPoint> getPoint() const { return std::nullopt; }
    // The devices the edit is about, those still there.
    virtual QList<Node*> getDispNodes() const;
    Node* getDispNode() const;
    // The held cables; for an edit made without any, the cables on the
    // connected ports of its devices, found afresh.
    virtual QList<std::shared_ptr<Connection>> getConnections() const;
    virtual std::shared_ptr<Connection> getConnection() const { return nullptr; }

protected:
    DeviceBoard& board_;
};

// Devices added one way or another; undo takes them off again.
class AddedDevicesEdit : public KovrelUndoableEdit {
public:
    AddedDevicesEdit(DeviceBoard& board, const QList<Node*>& devices);
    QList<Node*> getDispNodes() const override;

protected:
    void undoChange() override;

private:
    QList<DeviceRef> devices_;
};

// An inserted device (Insert menu, its shortcuts and toolbar buttons).
class AddDeviceEdit : public AddedDevicesEdit {
public:
    AddDeviceEdit(DeviceBoard& board, Node* device) : AddedDevicesEdit(board, {device}) {}
};

// A palette device dropped at `point`.
class DropEdit : public AddedDevicesEdit {
public:
    DropEdit(DeviceBoard& board, Node* device, QPoint point) : AddedDevicesEdit(board, {device}), point_(point) {}
    std::optional<QPoint> getPoint() const override { return point_; }

private:
    QPoint point_;
};

// The devices one Paste added.
class PasteEdit : public AddedDevicesEdit {
public:
    using AddedDevicesEdit::AddedDevicesEdit;
};

// A deletion (Delete, Cut): undo puts the devices back with their cables,
// also those to devices that stayed, and the attachments deleted with them.
class DeleteDevicesEdit : public KovrelUndoableEdit {
public:
    DeleteDevicesEdit(DeviceBoard& board, RemovedDevices removed);
    QList<Node*> getDispNodes() const override;
    QList<std::shared_ptr<Connection>> getConnections() const override { return removed_.getConnections(); }

protected:
    void undoChange() override;

private:
    RemovedDevices removed_;
};

// A cable made on the back panel: undo unplugs it.
class AddConnectionEdit : public KovrelUndoableEdit {
public:
    // Made once the cable is plugged in at both ends.
    AddConnectionEdit(DeviceBoard& board, const std::shared_ptr<Connection>& cable);
    std::shared_ptr<Connection> getConnection() const override { return record_.getConnection(); }
    QList<std::shared_ptr<Connection>> getConnections() const override { return {record_.getConnection()}; }

protected:
    void undoChange() override;

private:
    CableRecord record_;
};

// A cable removed on the back panel: undo plugs it back in. The record must
// be taken (CableRecord::of) before the ports drop the cable, since a port
// that drops a cable makes it forget that end.
class RemoveConnectionEdit : public KovrelUndoableEdit {
public:
    RemoveConnectionEdit(DeviceBoard& board, const CableRecord& record) : KovrelUndoableEdit(board), record_(record) {}
    std::shared_ptr<Connection> getConnection() const override { return record_.getConnection(); }
    QList<std::shared_ptr<Connection>> getConnections() const override { return {record_.getConnection()}; }

protected:
    void undoChange() override;

private:
    CableRecord record_;
};

}  // namespace kv
