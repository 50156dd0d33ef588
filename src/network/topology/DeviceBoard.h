#pragma once

#include "network/Attachment.h"

#include <QList>

#include <memory>
#include <vector>

namespace kv {

class Connection;
class Network;
class Node;

// What the editing operations (insert, delete, paste, undo) ask of the surface
// that shows a network: the topology canvas implements it with its views;
// NetworkBoard is the same over the network alone.
class DeviceBoard {
public:
    virtual ~DeviceBoard() = default;

    virtual Network& getNetwork() = 0;
    // Shows the device and puts it into the network, where a device without an
    // id gets the next id of its model. When the board refuses it (the
    // connector limit) it returns none and `device` stays with the caller.
    virtual Node* addDevice(std::unique_ptr<Node>& device) = 0;
    // Takes the device off the board and out of the network (its cables are
    // cut) and hands it back.
    virtual std::unique_ptr<Node> removeDevice(Node* device) = 0;
    virtual bool showsDevice(const Node* device) const = 0;
    // The cable table: showing a cable twice shows it once.
    virtual void showCable(const std::shared_ptr<Connection>& cable) = 0;
    virtual void hideCable(const std::shared_ptr<Connection>& cable) = 0;
    virtual void addAttachment(const Attachment& attachment) = 0;
    virtual void removeAttachment(const Attachment& attachment) = 0;
    // After a batch of changes.
    virtual void redraw() {}
};

// A board over a bare network: it applies the connector limit (setting
// `confluoDeviceLimit`) and keeps the cable table.
class NetworkBoard : public DeviceBoard {
public:
    explicit NetworkBoard(Network& network) : network_(network) {}

    Network& getNetwork() override { return network_; }
    Node* addDevice(std::unique_ptr<Node>& device) override;
    std::unique_ptr<Node> removeDevice(Node* device) override;
    bool showsDevice(const Node* device) const override;
    void showCable(const std::shared_ptr<Connection>& cable) override;
    void hideCable(const std::shared_ptr<Connection>& cable) override;
    void addAttachment(const Attachment& attachment) override;
    void removeAttachment(const Attachment& attachment) override;

    const QList<std::shared_ptr<Connection>>& getCables() const { return cables_; }

    // Whether the network may take the device: a connector device only while
    // the network holds fewer than the limit allows. Other models are never limited.
    static bool acceptsDevice(const Network& network, const Node& device);

private:
    Network& network_;
    QList<std::shared_ptr<Connection>> cables_;
};

}  // namespace kv
