#pragma once

#include "network/Attachment.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace kv {

class Connection;
class DeviceBoard;
class Node;

// A device that an edit refers to without owning it; `alive` tells whether
// it still exists.
struct DeviceRef {
    DeviceRef() = default;
    explicit DeviceRef(Node* device);
    Node* get() const { return alive() ? device_ : nullptr; }
    bool alive() const;

private:
    Node* device_ = nullptr;
    std::weak_ptr<void> token_;
};

// A cable with both its ends, taken while it is plugged in: a port that drops
// a cable makes the cable forget that end, so putting it back needs this.
class CableRecord {
public:
    static CableRecord of(const std::shared_ptr<Connection>& cable);
    // The same from ends noted before the ports dropped the cable.
    static CableRecord of(const std::shared_ptr<Connection>& cable, Node* source, const QString& sourcePort,
                          Node* destination, const QString& destinationPort);

    const std::shared_ptr<Connection>& getConnection() const { return cable_; }
    // Plugs the cable back: the destination port, then the initiating port
    // take it. False, and nothing changes, when an end's device is gone or a
    // port holds another cable by now.
    bool plugIn() const;
    // The destination port, then the initiating port drop the cable.
    void unplug() const;

private:
    std::shared_ptr<Connection> cable_;
    DeviceRef source_;
    QString sourcePort_;
    DeviceRef destination_;
    QString destinationPort_;
};

// Devices and attachments taken off a board, kept to be put back: what a
// deletion (Delete, Cut) records.
class RemovedDevices {
public:
    // Records every cable of the devices (each once, cables to devices that
    // stay included), then takes the devices and the attachments off the board.
    static RemovedDevices takeOff(DeviceBoard& board, const QList<Node*>& devices,
                                  const QList<Attachment>& attachments);

    RemovedDevices() = default;
    RemovedDevices(RemovedDevices&&) = default;
    RemovedDevices& operator=(RemovedDevices&&) = default;

    QList<const Node*> getNodes() const;
    QList<std::shared_ptr<Connection>> getConnections() const;
    const QList<Attachment>& getAttachments() const { return attachments_; }
    // Puts the devices back with their ids, then their cables (those to
    // devices that stayed too) and the attachments; redraws the board once.
    // Returns the devices that the board took again.
    QList<Node*> putBack(DeviceBoard& board);

private:
    std::vector<std::unique_ptr<Node>> devices_;
    QList<CableRecord> cables_;
    QList<Attachment> attachments_;
};

// Pastes devices through the board, in order; the devices it takes count as
// pasted, and each gets the next id of its model there. Of a pasted device's
// cables, those whose far device is on the board are shown, named after the
// pasted devices' ids as a drawn cable is; the others (to a device the board
// refused) are dropped from their ports.
QList<Node*> pasteDevices(DeviceBoard& board, std::vector<std::unique_ptr<Node>> devices);

// Takes added devices off the board again (undo of insert, drop and paste);
// devices already gone are passed over.
void takeOffAdded(DeviceBoard& board, const QList<DeviceRef>& devices);

}  // namespace kv
