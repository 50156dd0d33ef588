#pragma once

#include "network/port/NodeInterface.h"

namespace kv {

// A router's loopback port: an address the router answers to, no cable.
// What it sends goes straight to the router's forwarding.
class LoopbackInterface : public NodeInterface {
public:
    static constexpr QLatin1String LOOPBACK{"LOOPBACK"};

    // Named "LOOPBACK/" + id.
    LoopbackInterface(qint64 id, Node* device);
    // Keeps the name; the id is the number after the first "/" (or the whole
    // name). Throws NumberFormatError when that is no decimal number.
    LoopbackInterface(const QString& name, Node* device);

    std::unique_ptr<NodeInterface> clone() const override;
    void transmitPacket(Packet& packet) override;
    // Always refused: nothing reaches a loopback over a cable.
    void receivePacket(Packet& packet) override;
    void processTelnetRequest(Packet& packet);
    void processEchoRequest(Packet& packet);
    // Up while not shut: a loopback needs no cable.
    bool isLineProtocolShownUp() const override { return !isShutDown(); }
    qint64 getId() const { return id_; }
    QString toString() const;

private:
    qint64 id_;
};

}  // namespace kv
