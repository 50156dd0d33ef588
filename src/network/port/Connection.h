#pragma once

#include "util/Color.h"

#include <QString>

#include <optional>

namespace kv {

class Node;
class NodeInterface;

// A cable between two ports. Both ports hold the same object; it refers to
// the devices and ports it joins without owning them.
class Connection {
public:
    static constexpr int DCE = 1;
    static constexpr int DTE = 2;
    static constexpr QLatin1String INITIATER_HAS_CLOCK{"source"};
    static constexpr QLatin1String DESTINATION_HAS_CLOCK{"destination"};
    static constexpr Color GREEN{0, 255, 0};
    static constexpr Color RED{255, 0, 0};
    static constexpr Color WHITE{255, 255, 255};

    // A pending cable started at `port` of `device`.
    Connection(Node* device, NodeInterface* port);
    // For a serial port: DCE makes the port the clock side. Throws
    // std::invalid_argument for a port that is not serial.
    Connection(int clockRole, Node* device, NodeInterface* port);
    virtual ~Connection() = default;

    void setSourceInterface(NodeInterface* port) { initiatingInterface_ = port; }
    void setDestinationInterface(NodeInterface* port) { destinationInterface_ = port; }
    // Re-plugging one end into a replacement port of the same device (reload).
    void setSourceNode(Node* device) { initiatingNode_ = device; }
    void setDestinationNode(Node* device) { destinationNode_ = device; }
    // Completes the cable. Throws std::logic_error "This connection already
    // exists" for a cable that would end where it started.
    virtual void setDestination(Node* device, NodeInterface* port);
    // Names the cable again after its initiating end as it stands now, as
    // starting it there would: for a cable made before its device had its id.
    void renameAfterSource();
    void setColor(const std::optional<Color>& color) { color_ = color; }
    void setClockSide(const std::optional<QString>& side) { clockSide_ = side; }
    bool isSerial() const;
    bool isPending() const { return destinationNode_ == nullptr; }
    bool isInactiveTrunk() const;
    bool isContainsAddress(const class Address& address) const;
    bool isActiveTrunk() const;
    Node* getSourceNode() const { return initiatingNode_; }
    NodeInterface* getSourceInterface() const { return initiatingInterface_; }
    // The far port as seen from `device` (by identity), or none.
    NodeInterface* getOtherEnd(const Node* device) const;
    const QString& getName() const { return name_; }
    // Direction-independent name: both ends, the one whose device sorts first first.
    QString getIdentifier() const;
    Node* getDestinationNode() const { return destinationNode_; }
    NodeInterface* getDestinationInterface() const { return destinationInterface_; }
    const std::optional<Color>& getColor() const { return color_; }
    // The serial end that supplies the clock, or none.
    NodeInterface* getClockingInterface() const;
    const std::optional<QString>& getClockSide() const { return clockSide_; }
    QString toString() const;

    // The port is going away: the cable stops referring to it.
    void forget(const NodeInterface* port);

    static bool areTrunkModesCompatible(const QString& first, const QString& second);

protected:
    void storeDestination(Node* device, NodeInterface* port)
    {
        destinationNode_ = device;
        destinationInterface_ = port;
    }

private:
    bool isCrossover() const;
    static void updateMacAddressTables(Node* mac, Node* switchNode, NodeInterface* port);

    NodeInterface* initiatingInterface_;
    Node* initiatingNode_;
    Node* destinationNode_ = nullptr;
    NodeInterface* destinationInterface_ = nullptr;
    QString name_;
    std::optional<Color> color_;
    std::optional<QString> clockSide_;
};

// The link from a connector device's port to a port of another network: it
// only records the far end.
class NetworkConnection : public Connection {
public:
    NetworkConnection(Node* connector, NodeInterface* port) : Connection(connector, port) {}
    void setDestination(Node* device, NodeInterface* port) override { storeDestination(device, port); }
};

}  // namespace kv
