#pragma once

#include <QString>

#include <optional>

namespace kv {

class Node;
class Packet;

// A port saw a packet: sent (transmit) or taken in. Holds the packet itself, not
// a copy, so a listener that reads it later sees its later state.
class PacketEvent {
public:
    // Port name, device and packet may be absent (the events that mark the start of an exchange).
    PacketEvent(Node* node, const std::optional<QString>& intName, Packet* packet, bool transmit);

    bool isTransmit() const { return transmit_; }
    bool isReceive() const { return !transmit_; }
    qint64 getTime() const { return time_; }
    Packet* getPacket() const { return packet_; }
    QString getPacketType() const;
    Node* getNode() const { return node_; }
    QString getNodeName() const;
    // The network's name without any ".pxm".
    QString getNetworkName() const;
    const std::optional<QString>& getInterfaceName() const { return intName_; }
    // The device's HOSTNAME setting when it is not blank, else its name.
    QString getHostname() const;
    QString toString() const;

private:
    std::optional<QString> intName_;
    Node* node_;
    qint64 time_;
    Packet* packet_;
    bool transmit_;
};

// Follows the packets of a network; called synchronously on the thread that moves the packet.
class PacketListener {
public:
    virtual ~PacketListener() = default;
    virtual void update(const PacketEvent& event) = 0;
};

}  // namespace kv
