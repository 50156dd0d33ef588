/*
 * Stands in for real devices in tests: a device with scripted packet handling, listeners that
 * write down the events they get, and a builder that assembles both ends of a cabled network.
 * Packets leave through a port's transmitPacket, and a RouteException thrown there means the
 * delivery failed. Flooding, telnet and ping catch that exception, while routing in
 * broadcastPacket lets it travel on to the caller. The builder owns the network until release()
 * hands it over, so devices are referred to by plain references and pointers whose life is that of
 * the network.
 */
#pragma once

// A minimal device model and a network builder for tests: a few lines give a
// network of devices and cables. The device answers the packet-path hooks the
// way the real models do in their simplest form: switches flood, routers send
// a packet out of the port whose subnet holds the destination.

#include "network/device/AbstractNode.h"
#include "network/packet/AccessListCheck.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "network/Network.h"
#include "network/NetworkEvent.h"
#include "network/packet/Packet.h"
#include "network/packet/PacketEvent.h"
#include "network/routing/RouteException.h"
#include "network/port/SerialInterface.h"

#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace kvtest {

// Its counters, flags and access lists are public, so a test sets the answers beforehand and reads
// the counts afterwards without accessors.
class TestDevice : public kv::AbstractNode {
public:
    TestDevice(kv::NodeModel model, const QString& type) : kv::AbstractNode(type), model_(model) {}

    kv::NodeModel getModel() const override { return model_; }

    // Adds a port of the kind its name tells: "F.." Fast Ethernet, "E.." Ethernet,
    // "S.." serial, "LOOPBACK/n" loopback.
    kv::NodeInterface* addPort(const QString& name)
    {
        // The number of ports already present gives both the index and the position. With two
        // ports there, an "F" port lands at x = 80, y = 0 and an "S" port at x = 120, y = 30, each
        // with index 2. A name that matches none of the prefixes becomes an Ethernet port, so no
        // name is refused.
        std::unique_ptr<kv::NodeInterface> port;
        if (name.startsWith(QLatin1String("LOOPBACK")))
            port = std::make_unique<kv::LoopbackInterface>(name, this);
        else if (name.startsWith(QLatin1Char('F')))
            port = std::make_unique<kv::FastEthernetInterface>(name, QPoint(getRunningPorts()->size() * 40, 0),
                                                               getRunningPorts()->size(), this);
        else if (name.startsWith(QLatin1Char('S')))
            port = std::make_unique<kv::SerialInterface>(name, QPoint(getRunningPorts()->size() * 60, 30),
                                                         getRunningPorts()->size(), this);
        else
            port = std::make_unique<kv::EthernetInterface>(name, QPoint(getRunningPorts()->size() * 40, 0),
                                                           getRunningPorts()->size(), this);
        // The pointer is taken before the move, since port is empty once the running ports own the
        // object.
        kv::NodeInterface* raw = port.get();
        getRunningPorts()->add(std::move(port));
        return raw;
    }

    // Routers and switches forward.
    bool isBroadcastable() const override { return isRouter() || isSwitch(); }

    // The result says whether the packet was dealt with. A switch reports true when at least one
    // port took it, a router when one port's subnet holds the destination.
    bool broadcastPacket(kv::Packet& packet, const QList<kv::NodeInterface*>& ports) override
    {
        // Counts calls, not ports: a flood over three ports adds one, and so does a packet for
        // which no subnet is found.
        ++forwarded;
        if (isSwitch()) {
            bool delivered = false;
            for (kv::NodeInterface* port : ports) {
                // The try stands inside the loop, so a port that fails does not keep the packet
                // from the ports after it.
                try {
                    port->transmitPacket(packet);
                    delivered = true;
                } catch (const kv::RouteException& e) {
                    // The flood answers with a bool alone, so the reasons for failed ports are
                    // kept here for the test to read.
                    floodErrors << e.getErrors();
                }
            }
            return delivered;
        }
        // Choosing a port needs a destination, which is dereferenced below; a packet without one
        // is reported as not forwarded.
        if (!packet.getDestination())
            return false;
        for (kv::NodeInterface* port : ports) {
            const auto& cfg = port->getIPConfig();
            // A port without an address or mask has no subnet to compare, and the address is
            // dereferenced in the next step.
            if (!cfg.getIPAddress() || !cfg.getSubnetMask())
                continue;
            if (kv::Address::getNetwork(*packet.getDestination(), cfg.getSubnetMask())
                == kv::Address::getNetwork(*cfg.getIPAddress(), cfg.getSubnetMask())) {
                // A loopback has no cable to send on, so the packet ends here. The echo request is
                // processed when the loopback holds the exact address; other packets to its subnet
                // are absorbed, and the result is still true.
                if (auto* loopback = dynamic_cast<kv::LoopbackInterface*>(port)) {
                    if (loopback->hasAddress(*packet.getDestination()) && packet.getType() == kv::Packet::ECHO_REQUEST)
                        loopback->processEchoRequest(packet);
                    return true;
                }
                // A RouteException from here is not caught, so the sender learns why the path
                // failed further on.
                port->transmitPacket(packet);
                return true;
            }
        }
        // No subnet holds the destination. Neither a routing table nor a default gateway is
        // consulted.
        return false;
    }

    // Tries just the first connected port that has an address: each path after the address check
    // returns, so a failure there does not move on to the next port as it does in ping.
    kv::Node* telnet(const kv::Address& address) override
    {
        for (kv::NodeInterface* port : getConnectedInterfaces()) {
            if (!port->getIPConfig().getIPAddress())
                continue;
            kv::Packet request(kv::Packet::TELNET_REQUEST, port->getIPConfig().getIPAddress(), address);
            try {
                port->transmitPacket(request);
            } catch (const kv::RouteException& e) {
                if (getNetwork())
                    getNetwork()->addMultipleSleuthixMessages(e.getErrors());
                return nullptr;
            }
            // The answering device is read back from the request itself, so the exchange must be
            // over when transmitPacket returns. Both levels are checked: data that is absent and
            // data that holds a null device.
            auto* const* answered = request.getDataAs<kv::Node*>(QStringLiteral("Telnet Data Packet"));
            if (!answered || !*answered)
                return nullptr;
            // The session is opened only after an answer, with the sending port's address as the
            // local side.
            startTelnetSession(address, *port->getIPConfig().getIPAddress(), *answered);
            return *answered;
        }
        return nullptr;
    }

    // Success means that transmitPacket returned without throwing; no reply is inspected. Errors
    // from a failed port go to the network even if a later port succeeds, so a true result can
    // come with messages.
    bool ping(const kv::Address& address) override
    {
        for (kv::NodeInterface* port : getConnectedInterfaces()) {
            kv::Packet request(kv::Packet::ECHO_REQUEST, port->getIPConfig().getIPAddress(), address);
            try {
                port->transmitPacket(request);
                return true;
            } catch (const kv::RouteException& e) {
                if (getNetwork())
                    getNetwork()->addMultipleSleuthixMessages(e.getErrors());
            }
        }
        return false;
    }

    QString getPingSuccessOutput(const QString& d, qint64) override { return QStringLiteral("ok ") + d; }
    QString getPingFailedOutput(const QString& d, qint64) override { return QStringLiteral("failed ") + d; }
    QString getPingBadAddrOutput(const QString& d) override { return QStringLiteral("bad ") + d; }
    QRect getCloseButton() const override { return QRect(0, 0, 10, 10); }

    std::unique_ptr<kv::Node> copy() const override
    {
        // The constructor gets the model and type, and copyInto fills in what the base class
        // holds. The fields declared in this class, such as accessLists, vtyAllows and the
        // counters, start at their defaults in the copy.
        auto device = std::make_unique<TestDevice>(model_, getType());
        copyInto(*device);
        return device;
    }

    const kv::AccessListCheck* getAccessList(const QString& name) const override
    {
        // A list placed in accessLists by the test comes before one of the same name in the
        // running configuration. An entry that holds null also hides it, and null is returned.
        const auto it = accessLists.find(name);
        if (it != accessLists.end())
            return it->second.get();
        return getRunningConfig()->getAccessList(name);
    }
    // The packet is ignored; the test decides the answer through vtyAllows.
    bool checkAccessList(const kv::Packet&) const override { return vtyAllows; }
    void receiveOspfHello(kv::Packet&) override { ++hellos; }
    // Area 0 is the one area this device can belong to, and ospfArea0 switches it on.
    bool hasOspfArea(qint64 area) const override { return area == 0 && ospfArea0; }
    void processBDPUUpdate(kv::Packet&, kv::NodeInterface&) override { ++bpdus; }
    void stopSpanningTree() override { ++spanningTreeStops; }

    using AbstractNode::getDestinationSubnet;
    using AbstractNode::telnet;
    using AbstractNode::startTelnetSession;

    std::map<QString, std::unique_ptr<kv::AccessListCheck>> accessLists;
    bool ospfArea0 = false;
    bool vtyAllows = true;
    int hellos = 0;
    int bpdus = 0;
    int forwarded = 0;
    int spanningTreeStops = 0;
    QStringList floodErrors;

private:
    kv::NodeModel model_;
};

// An access list that allows or refuses everything.
struct FixedAccessList : kv::AccessListCheck {
    // The three answers are independent, so a list can refuse a packet while hasAllDeny() reports
    // false.
    FixedAccessList(bool allows, bool allDeny, bool standard) : allows_(allows), allDeny_(allDeny), standard_(standard)
    {
    }
    bool allow(const kv::Packet&) const override { return allows_; }
    bool hasAllDeny() const override { return allDeny_; }
    bool isStandardList() const override { return standard_; }
    bool allows_, allDeny_, standard_;
};

// Keeps the device and port as plain pointers. Compare them with known objects, and do not follow
// them after the device has been removed.
struct RecordingNetworkListener : kv::NetworkListener {
    struct Seen {
        int type;
        kv::Node* device;
        kv::NodeInterface* port;
    };
    std::vector<Seen> events;
    // Borrowed, and may be shared: two listeners tagged "a" and "b" that point to one list show in
    // which order they were called. Left null, no order is kept.
    QStringList* order = nullptr;
    QString tag;
    void record(const kv::NetworkEvent& e)
    {
        events.push_back({e.getType(), e.getDevice(), e.getPort()});
        if (order)
            *order << tag;
    }
    void portChanged(const kv::NetworkEvent& e) override { record(e); }
    void networkChanged(const kv::NetworkEvent& e) override { record(e); }
    void deviceEvent(const kv::NetworkEvent& e) override { record(e); }
    int count(int type) const
    {
        // Each comparison adds 1 or 0, so recorded types 4, 7, 4 give count(4) = 2.
        int n = 0;
        for (const auto& s : events)
            n += s.type == type;
        return n;
    }
};

struct RecordingPacketListener : kv::PacketListener {
    QStringList seen;  // "<device> <port> XMIT|REC <type>"
    void update(const kv::PacketEvent& e) override
    {
        // An event without an interface name gets "-" in its place, so the port position in the
        // text is never left out.
        seen << e.getNodeName() + QLatin1Char(' ') + e.getInterfaceName().value_or(QStringLiteral("-"))
                + (e.isTransmit() ? QStringLiteral(" XMIT ") : QStringLiteral(" REC ")) + e.getPacketType();
    }
};

struct RecordingPropertyListener : kv::PropertyChangeListener {
    std::vector<kv::PropertyChangeEvent> events;
    void propertyChange(const kv::PropertyChangeEvent& e) override { events.push_back(e); }
};

// The two lists grow together, so entry i of both belongs to the same event. The callback that was
// called is not kept, just the type the event carries.
struct RecordingTelnetListener : kv::TelnetEventListener {
    QList<int> types;
    QList<int> sessions;
    void telnet(const kv::TelnetEvent& e) override { note(e); }
    void switchSession(const kv::TelnetEvent& e) override { note(e); }
    void exit(const kv::TelnetEvent& e) override { note(e); }
    void disconnect(const kv::TelnetEvent& e) override { note(e); }
    void note(const kv::TelnetEvent& e)
    {
        types << e.getType();
        sessions << e.getSession();
    }
};

inline kv::Address ip(const char* text)
{
    return kv::Address(QString::fromLatin1(text));
}

// A complete cable between two devices' ports, any device models; serial
// cables start at a, the DCE end.
inline std::shared_ptr<kv::Connection> cable(kv::Node& a, const char* portA, kv::Node& b, const char* portB)
{
    // Both names must belong to existing ports of their devices, because the pointers are used
    // below without a check.
    kv::NodeInterface* pa = a.getInterface(QString::fromLatin1(portA));
    kv::NodeInterface* pb = b.getInterface(QString::fromLatin1(portB));
    std::shared_ptr<kv::Connection> link;
    if (auto* serial = dynamic_cast<kv::SerialInterface*>(pa))
        link = serial->createConnection(kv::Connection::DCE, &a);
    else
        link = pa->createConnection(&a);
    // The far end is set before setConnection gives the cable to the ports, and both ports then
    // share one Connection object.
    link->setDestination(&b, pb);
    pa->setConnection(link);
    pb->setConnection(link);
    return link;
}

// Builds a network of test devices and cables:
//   TestNetworkBuilder b;
//   auto& r = b.router(); auto& h = b.host();
//   b.address(r, "F0/0", "10.0.0.1", "255.255.255.0").address(h, "E0/0", "10.0.0.2", "255.255.255.0");
//   b.cable(r, "F0/0", h, "E0/0");
class TestNetworkBuilder {
public:
    explicit TestNetworkBuilder(const QString& name = QStringLiteral("lab.pxm"))
        : network_(std::make_unique<kv::Network>(name))
    {
    }

    // Valid until release(), which leaves network_ null. Device references obtained earlier stay
    // good after that, as long as the released network lives, because the network object itself
    // does not move.
    kv::Network& network() { return *network_; }
    std::unique_ptr<kv::Network> release() { return std::move(network_); }

    TestDevice& device(kv::NodeModel model, const QString& type, const QStringList& ports)
    {
        auto device = std::make_unique<TestDevice>(model, type);
        for (const QString& port : ports)
            device->addPort(port);
        // Clears the changed flag after the ports are in and before the network takes the device.
        device->setChanged(false);
        return static_cast<TestDevice&>(*network_->add(std::move(device)));
    }
    // Adds a device of any model, the real ones included, and hands it back.
    template <class T>
    T& add(std::unique_ptr<T> device)
    {
        // Taken before the move, which empties device; the network owns the object from then on.
        T* raw = device.get();
        network_->add(std::move(device));
        return *raw;
    }
    TestDevice& router()
    {
        return device(kv::NodeModel::Router2600, QStringLiteral("2600 Router"),
                      {QStringLiteral("F0/0"), QStringLiteral("F0/1"), QStringLiteral("S0/0"), QStringLiteral("S0/1")});
    }
    TestDevice& switch2950(int ports = 4)
    {
        // Numbering starts at 1, so the default gives F0/1 to F0/4 with no F0/0, unlike the
        // router's ports. A count of 0 gives a switch without ports.
        QStringList names;
        for (int i = 1; i <= ports; ++i)
            names << QStringLiteral("F0/%1").arg(i);
        TestDevice& sw = device(kv::NodeModel::Switch2950, QStringLiteral("2950 Switch"), names);
        sw.setMACAddress(kv::MacAddress::generate());
        return sw;
    }
    TestDevice& host()
    {
        TestDevice& h = device(kv::NodeModel::Host, QStringLiteral("Host"), {QStringLiteral("E0/0")});
        h.setMACAddress(kv::MacAddress::generate());
        return h;
    }

    // Sets the address and mask but leaves the port's shutdown state alone. Returning the builder
    // allows calls to be chained.
    TestNetworkBuilder& address(TestDevice& device, const char* port, const char* address, const char* mask)
    {
        device.getInterface(QString::fromLatin1(port))->getIPConfig().setIPAddress(ip(address), ip(mask));
        return *this;
    }

    // A complete cable from a's port to b's port; serial cables start at the DCE end.
    std::shared_ptr<kv::Connection> cable(TestDevice& a, const char* portA, TestDevice& b, const char* portB)
    {
        // The qualifier is needed: inside the class, the plain name finds this member and not the
        // free function.
        return kvtest::cable(a, portA, b, portB);
    }

private:
    std::unique_ptr<kv::Network> network_;
};

}  // namespace kvtest
