#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace kv {

class Node;
class NodeInterface;
class Packet;

// One port's report in a run of reports of one packet at one time (a routing
// exchange's replay): a PacketEvent without its copies of names.
struct PortReport {
    Node* node;
    const NodeInterface* port;  // none: a marker, the start of a router's update
    bool transmit;
};

// A port saw a packet: sent (transmit) or taken in. Holds the packet itself, not
// a copy, so a listener that reads it later sees its later state.
class PacketEvent {
public:
    // Port name, device and packet may be absent (the events that mark the start of an exchange).
    PacketEvent(Node* node, const std::optional<QString>& intName, Packet* packet, bool transmit);
    // At a time read once for a whole exchange (milliseconds since the epoch).
    PacketEvent(Node* node, const std::optional<QString>& intName, Packet* packet, bool transmit, qint64 time);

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
    // A run of reports of `packet` at `time`, in order: by default one update each.
    virtual void updateAll(const std::vector<PortReport>& reports, Packet& packet, qint64 time);
    // Whether the listener takes events now. While none does, a network makes
    // none: a monitor that nobody sees costs nothing. May be asked on any thread.
    virtual bool wantsPackets() const { return true; }
};

}  // namespace kv
