#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace kv {

class Connection;
class Node;
class NodeInterface;

// Why a click on a back panel's port makes no cable.
enum class CableRefusal {
    NoPort,            // the click hit no port
    ConnectorFull,     // the connector device already has its one cable
    ToItself,          // the pending cable started on this device
    PortInUse,         // the pending cable was clicked onto a cabled port
    SerialToEthernet,  // a serial cable onto an Ethernet port
    EthernetToSerial,  // an Ethernet cable onto a serial port
};

// The cabling rules of the back panel, without widgets: what a click on a
// port does, the refusal texts of the UI bundle, and the model calls that
// start, complete, drop and restore a cable. The topology window and the
// scenario runner's cables make the same model through these calls.
class ConnectionRules {
public:
    enum class Step {
        Refuse,        // show the refusal; maybe drop the pending cable
        Start,         // start a pending cable at the port
        Complete,      // end the pending cable at the port
        OfferRemoval,  // ask whether the port's cable goes
    };

    struct Decision {
        Step step = Step::Refuse;
        std::optional<CableRefusal> refusal;
        bool operator==(const Decision&) const = default;
    };

    // What a click on `port` of `device`'s back panel does while `pending` is
    // held (none: no cable pending). `port` is none when the click hit no port.
    static Decision click(const Node& device, const NodeInterface* port, const Connection* pending);
    // Why no back panel makes a cable from `fromPort` of `from` to `toPort` of
    // `to` (none: one may): it joins a device to itself, or a serial port to an
    // Ethernet one. Whether a port holds a cable already is the caller's to ask.
    // A network file's cables keep the same rules.
    static std::optional<CableRefusal> joinRefusal(const Node& from, const NodeInterface& fromPort, const Node& to,
                                                   const NodeInterface& toPort);

    // Whether any back panel shows the port, so a cable may end there: an
    // Ethernet or a serial port, never a loopback.
    static bool takesCable(const NodeInterface& port);
    // The connector device's other port when it holds a cable already: the
    // device takes one cable, on F0/0 or on S0/0. Null otherwise.
    static const NodeInterface* otherCabledConnectorPort(const Node& device, const NodeInterface& port);

    // ---- refusal texts ----
    static QString key(CableRefusal refusal);
    // A warning names the port and device; the others are errors with the bare text.
    static bool isWarning(CableRefusal refusal);
    // The dialog title: the text of "warningTitle" or "errorTitle".
    static QString title(CableRefusal refusal);
    // The dialog text, formatted with the clicked port's name and the device's name.
    static QString message(CableRefusal refusal, const NodeInterface* port, const Node& device);
    // Whether the refusal drops the pending cable, and whether before its message shows.
    static bool cancelsPending(CableRefusal refusal);
    static bool cancelsBeforeMessage(CableRefusal refusal);

    // ---- the DCE or DTE question ----
    // A serial cable is asked at its start, unless it starts on the connector
    // device; then it is asked at its far end.
    static bool asksAtStart(const Node& device, const NodeInterface& port);
    static bool asksAtEnd(const Connection& pending, const NodeInterface& destination);

    // ---- model changes ----
    // A pending cable at `port`, which then refers to it. `clockRole`
    // (Connection::DCE or DTE) is used where asksAtStart holds.
    static std::shared_ptr<Connection> startCable(Node& device, NodeInterface& port, int clockRole);
    // Ends `pending` at `destination` of `device`; `farClockRole` is the far
    // end's answer where asksAtEnd held. Exactly one end of a serial cable is
    // the clock side afterwards, and the cable records which. Both ports then
    // hold the cable, the far one first. Throws std::exception (for instance
    // "This connection already exists") and changes nothing then.
    static void completeCable(const std::shared_ptr<Connection>& pending, Node& device, NodeInterface& destination,
                              std::optional<int> farClockRole);
    // The pending cable's starting port forgets it.
    static void cancelCable(const Connection& pending);
    // A cable with the ends it joined: dropping a cable makes it forget its
    // ports, so what puts it back keeps them here.
    struct CableEnds {
        std::shared_ptr<Connection> cable;
        Node* startDevice = nullptr;
        NodeInterface* start = nullptr;
        Node* farDevice = nullptr;
        NodeInterface* far = nullptr;
    };
    // Both ports forget the cable, the far one first.
    static CableEnds dropCable(const std::shared_ptr<Connection>& cable);
    // Both ports take the cable again, the far one first.
    static void restoreCable(const CableEnds& ends);
};

}  // namespace kv
