/*
 * Checks the cabling rules against real device models, first as decisions about a click and then
 * as changes to the ports. A cable is begun with startCable, joined with completeCable, and undone
 * with cancelCable while pending or dropCable once joined. Every test gets new devices from the
 * fixture. Within a test the devices are shared, so a cable left on a port changes what later
 * steps see.
 */
#include "network/topology/ConnectionRules.h"

#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/port/Connection.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"
#include "network/testkit/ModelNetworkTest.h"

#include <gtest/gtest.h>

namespace {

using kv::CableRefusal;
using kv::Connection;
using kv::ConnectionRules;
using kv::Node;
using kv::NodeInterface;
using kv::SerialInterface;
using Step = ConnectionRules::Step;

// The network owns the devices; the pointers here are for reaching them and are good until
// TearDown removes the nodes.
class ConnectionRulesTest : public kvtest::ModelNetworkTest {
protected:
    ConnectionRulesTest() : ModelNetworkTest(QStringLiteral("rules")) {}
    void SetUp() override
    {
        // Runs first so that the manual clock is installed before a device is created.
        ModelNetworkTest::SetUp();
        routerA = &add(std::make_unique<kv::Router2600>());
        // Being the second router added matters: the refusal texts below expect it to be called
        // 2600 Router B.
        routerB = &add(std::make_unique<kv::Router2600>());
        switchA = &add(std::make_unique<kv::Switch2950>());
        host = &add(std::make_unique<kv::Host>());
        connector = &add(std::make_unique<kv::Confluo>());
    }
    static NodeInterface* port(Node* device, const char* name)
    {
        // A null name stands for a click that hit no port, and so gives a null port without asking
        // the device.
        return name ? device->getInterface(QString::fromLatin1(name)) : nullptr;
    }
    // A cable made as the back panel makes it.
    std::shared_ptr<Connection> link(Node* a, const char* pa, Node* b, const char* pb, int role = Connection::DTE)
    {
        // The role belongs to the starting port. No answer is passed for the far end, so its side
        // has to follow from that role.
        auto cable = ConnectionRules::startCable(*a, *port(a, pa), role);
        ConnectionRules::completeCable(cable, *b, *port(b, pb), std::nullopt);
        return cable;
    }
    static SerialInterface* serial(Node* device, const char* name)
    {
        // Gives null for a port that is not serial, so call it with serial port names only.
        return dynamic_cast<SerialInterface*>(port(device, name));
    }

    Node* routerA = nullptr;
    Node* routerB = nullptr;
    Node* switchA = nullptr;
    Node* host = nullptr;
    Node* connector = nullptr;
};

TEST_F(ConnectionRulesTest, ClickDecisionsFollowTheRulesInOrder)
{
    // Supplies the occupied ports for the table: F0/1 on the second router and F0/12 on the
    // switch.
    link(routerB, "F0/1", switchA, "F0/12");
    struct Row {
        const char* what;
        Node* device;
        const char* port;        // none: the click hit no port
        Node* pendingFrom;       // none: no cable pending
        const char* pendingPort;
        ConnectionRules::Decision expected;
    };
    // Some rows break two rules at once to pin down which comes first. In "own device, cabled
    // port" the clicked F0/1 is on the pending cable's own device and also in use, and ToItself is
    // expected, not PortInUse.
    const Row rows[] = {
        {"no port", routerA, nullptr, nullptr, nullptr, {Step::Refuse, CableRefusal::NoPort}},
        {"no port while pending", routerB, nullptr, routerA, "F0/0", {Step::Refuse, CableRefusal::NoPort}},
        {"open port starts", routerA, "S0/0", nullptr, nullptr, {Step::Start, std::nullopt}},
        {"cabled port offers removal", routerB, "F0/1", nullptr, nullptr, {Step::OfferRemoval, std::nullopt}},
        {"own device", routerA, "F0/1", routerA, "F0/0", {Step::Refuse, CableRefusal::ToItself}},
        {"own device, cabled port", routerB, "F0/1", routerB, "F0/0", {Step::Refuse, CableRefusal::ToItself}},
        {"cabled far port", switchA, "F0/12", routerA, "F0/0", {Step::Refuse, CableRefusal::PortInUse}},
        {"serial onto Fast Ethernet", routerB, "F0/0", routerA, "S0/0", {Step::Refuse, CableRefusal::SerialToEthernet}},
        {"serial onto host Ethernet", host, "E0/0", routerA, "S0/0", {Step::Refuse, CableRefusal::SerialToEthernet}},
        {"switch Ethernet onto serial", routerA, "S0/1", switchA, "F0/1", {Step::Refuse, CableRefusal::EthernetToSerial}},
        {"Ethernet onto Fast Ethernet", routerA, "F0/0", host, "E0/0", {Step::Complete, std::nullopt}},
        {"serial onto serial", routerB, "S0/0", routerA, "S0/1", {Step::Complete, std::nullopt}},
        {"open connector", connector, "S0/0", routerA, "S0/0", {Step::Complete, std::nullopt}},
    };
    for (const Row& r : rows) {
        std::shared_ptr<Connection> pending;
        // The cable is started on the real port, so the rule sees the same state as during a click
        // with a cable in hand. Rows without a starting device pass a null cable.
        if (r.pendingFrom)
            pending = ConnectionRules::startCable(*r.pendingFrom, *port(r.pendingFrom, r.pendingPort), Connection::DCE);
        EXPECT_EQ(ConnectionRules::click(*r.device, port(r.device, r.port), pending.get()), r.expected) << r.what;
        // Frees the starting port for the rows that follow. Without this, routerA's F0/0 would
        // still be taken when "Ethernet onto Fast Ethernet" expects to complete there.
        if (pending)
            ConnectionRules::cancelCable(*pending);
    }
}

TEST_F(ConnectionRulesTest, TheConnectorTakesOneCable)
{
    // Uses the connector's F0/0, so its S0/0 has no cable of its own and can be refused only
    // because the device as a whole is full.
    link(connector, "F0/0", switchA, "F0/3");
    auto pending = ConnectionRules::startCable(*routerA, *port(routerA, "S0/0"), Connection::DCE);
    using D = ConnectionRules::Decision;
    // The parentheses around the expected value keep the comma inside the braces from splitting
    // the macro's arguments.
    EXPECT_EQ(ConnectionRules::click(*connector, port(connector, "S0/0"), pending.get()),
              (D{Step::Refuse, CableRefusal::ConnectorFull}));
    // A click that misses the ports is reported as such even on a full connector, so NoPort comes
    // before ConnectorFull.
    EXPECT_EQ(ConnectionRules::click(*connector, nullptr, pending.get()), (D{Step::Refuse, CableRefusal::NoPort}));
    // Its cabled port goes on to the pending-cable rules, or offers removal.
    EXPECT_EQ(ConnectionRules::click(*connector, port(connector, "F0/0"), pending.get()),
              (D{Step::Refuse, CableRefusal::PortInUse}));
    ConnectionRules::cancelCable(*pending);
    // The limit also holds with no cable pending: a new cable cannot start from the free port of a
    // full connector.
    EXPECT_EQ(ConnectionRules::click(*connector, port(connector, "S0/0"), nullptr),
              (D{Step::Refuse, CableRefusal::ConnectorFull}));
    EXPECT_EQ(ConnectionRules::click(*connector, port(connector, "F0/0"), nullptr), (D{Step::OfferRemoval, std::nullopt}));
}

TEST_F(ConnectionRulesTest, RefusalTextsTitlesAndTheirPendingCable)
{
    // cancels tells whether the refusal ends the pending cable, and cancelsFirst whether that
    // happens before the message is shown.
    struct Row {
        CableRefusal refusal;
        const char* title;
        const char* text;
        bool cancels;
        bool cancelsFirst;
    };
    // NoPort is the one refusal that keeps the cable pending, so the next click can still complete
    // it. Of those that cancel, ToItself and PortInUse do so before the message, the other three
    // after it.
    const Row rows[] = {
        {CableRefusal::NoPort, "Error", "Click an open port to connect or click the close button.", false, false},
        {CableRefusal::ConnectorFull, "Error", "This Confluo device is already connected to a network node.", true,
         false},
        {CableRefusal::ToItself, "Error", "Cannot connect device to itself.", true, true},
        {CableRefusal::PortInUse, "Warning", "Port F0/0 of 2600 Router B is not open.", true, true},
        {CableRefusal::SerialToEthernet, "Warning", "Port F0/0 of device 2600 Router B is not serial.", true, false},
        {CableRefusal::EthernetToSerial, "Warning", "Port F0/0 of device 2600 Router B is not Ethernet.", true, false},
    };
    for (const Row& r : rows) {
        const QString key = ConnectionRules::key(r.refusal);
        EXPECT_EQ(ConnectionRules::title(r.refusal), QLatin1String(r.title)) << key.toStdString();
        // All rows get the same port and device, so the first three texts also show that these are
        // left out where the wording does not need them.
        EXPECT_EQ(ConnectionRules::message(r.refusal, port(routerB, "F0/0"), *routerB), QString::fromUtf8(r.text))
            << key.toStdString();
        EXPECT_EQ(ConnectionRules::cancelsPending(r.refusal), r.cancels) << key.toStdString();
        EXPECT_EQ(ConnectionRules::cancelsBeforeMessage(r.refusal), r.cancelsFirst) << key.toStdString();
    }
}

TEST_F(ConnectionRulesTest, TheDceOrDteQuestionComesOnceAtTheRightEnd)
{
    // The start asks for a serial port on an ordinary device. It does not ask for Ethernet, nor on
    // the connector, where the question waits for the far end.
    EXPECT_TRUE(ConnectionRules::asksAtStart(*routerA, *port(routerA, "S0/0")));
    EXPECT_FALSE(ConnectionRules::asksAtStart(*routerA, *port(routerA, "F0/0")));
    EXPECT_FALSE(ConnectionRules::asksAtStart(*connector, *port(connector, "S0/0")));
    auto fromConnector = ConnectionRules::startCable(*connector, *port(connector, "S0/0"), Connection::DCE);
    // The DCE passed at the start was not a user's answer, so the router's end still has to ask.
    EXPECT_TRUE(ConnectionRules::asksAtEnd(*fromConnector, *port(routerA, "S0/1")));
    ConnectionRules::cancelCable(*fromConnector);
    auto toConnector = ConnectionRules::startCable(*routerA, *port(routerA, "S0/0"), Connection::DCE);
    // A cable that began at a router had its answer there, so neither the connector nor another
    // router asks again.
    EXPECT_FALSE(ConnectionRules::asksAtEnd(*toConnector, *port(connector, "S0/0")));
    EXPECT_FALSE(ConnectionRules::asksAtEnd(*toConnector, *port(routerB, "S0/0")));
    ConnectionRules::cancelCable(*toConnector);
}

TEST_F(ConnectionRulesTest, ExactlyOneSerialEndClocksTheLine)
{
    // DTE at the start makes the far end the DCE, so one side takes a clock rate.
    auto dte = link(routerA, "S0/0", routerB, "S0/0", Connection::DTE);
    // Compares port objects: the line started as DTE, so the clock must come from the port where
    // the cable was completed.
    EXPECT_EQ(dte->getClockingInterface(), port(routerB, "S0/0"));
    EXPECT_FALSE(serial(routerA, "S0/0")->hasClock());
    // The side is named by the cable's direction: "source" is the port it started from,
    // "destination" the one it was completed on.
    EXPECT_EQ(dte->getClockSide(), QStringLiteral("destination"));
    // A flag left on the far port by an earlier cable must not make two DCEs.
    serial(routerB, "S0/1")->setClockSide(true);
    // Starts as DCE while the far port's flag is already set, so completion has to clear that flag
    // for one clock to remain.
    auto dce = link(routerA, "S0/1", routerB, "S0/1", Connection::DCE);
    EXPECT_EQ(dce->getClockingInterface(), port(routerA, "S0/1"));
    EXPECT_FALSE(serial(routerB, "S0/1")->hasClock());
    EXPECT_EQ(dce->getClockSide(), QStringLiteral("source"));
    for (const char* name : {"S0/0", "S0/1"})
        EXPECT_EQ(port(routerA, name)->getConnection(), port(routerB, name)->getConnection()) << name;
    // Ethernet cables record no clock side.
    EXPECT_FALSE(link(routerA, "F0/0", routerB, "F0/0")->getClockSide().has_value());
}

TEST_F(ConnectionRulesTest, TheFarEndOfAConnectorCableTakesTheAnswer)
{
    // Both rounds use the same two ports, which works because the cable is dropped at the end of
    // each round.
    for (int role : {Connection::DCE, Connection::DTE}) {
        auto cable = ConnectionRules::startCable(*connector, *port(connector, "S0/0"), Connection::DCE);
        // The role given here describes the far port and overrides the start. With DTE, the
        // router's port has no clock and the connector's port becomes the clocking one; with DCE
        // it is the other way round.
        ConnectionRules::completeCable(cable, *routerA, *port(routerA, "S0/1"), role);
        SerialInterface* far = serial(routerA, "S0/1");
        EXPECT_EQ(far->getFrameInterfaceType(), QLatin1String(role == Connection::DCE ? "dce" : "dte"));
        EXPECT_EQ(far->hasClock(), role == Connection::DCE);
        EXPECT_EQ(cable->getClockingInterface(),
                  role == Connection::DCE ? static_cast<NodeInterface*>(far) : port(connector, "S0/0"));
        ConnectionRules::dropCable(cable);
    }
}

TEST_F(ConnectionRulesTest, CancelDropAndRestoreTouchBothEnds)
{
    auto pending = ConnectionRules::startCable(*routerA, *port(routerA, "S0/0"), Connection::DCE);
    // The starting port holds the cable as soon as it is started, before there is a far end.
    EXPECT_EQ(port(routerA, "S0/0")->getConnection(), pending);
    ConnectionRules::cancelCable(*pending);
    EXPECT_EQ(port(routerA, "S0/0")->getConnection(), nullptr);
    // Cancelling keeps the clock flag chosen at the start.
    EXPECT_TRUE(serial(routerA, "S0/0")->hasClock());

    auto cable = link(routerA, "F0/0", switchA, "F0/1");
    // The returned ends are what restoreCable needs to put the cable back, so keep them for as
    // long as the removal may be undone.
    const auto ends = ConnectionRules::dropCable(cable);
    EXPECT_EQ(port(routerA, "F0/0")->getConnection(), nullptr);
    EXPECT_EQ(port(switchA, "F0/1")->getConnection(), nullptr);
    ConnectionRules::restoreCable(ends);
    // The same Connection object must return, not a new one like it.
    EXPECT_EQ(port(routerA, "F0/0")->getConnection(), cable);
    EXPECT_EQ(port(switchA, "F0/1")->getConnection(), cable);
    // Asked from both sides, since the far end is the destination for one port and the source for
    // the other.
    EXPECT_EQ(port(routerA, "F0/0")->getOtherEnd(), port(switchA, "F0/1"));
    EXPECT_EQ(port(switchA, "F0/1")->getOtherEnd(), port(routerA, "F0/0"));
}

TEST_F(ConnectionRulesTest, AFailedCompletionChangesNothing)
{
    // Two devices of one type without ids would name the same cable twice.
    auto lone = std::make_unique<kv::Router2600>();
    // Neither router is added to the network, which is what would give them ids.
    auto pending = ConnectionRules::startCable(*lone, *port(lone.get(), "S0/0"), Connection::DTE);
    auto twin = std::make_unique<kv::Router2600>();
    serial(twin.get(), "S0/0")->setClockSide(true);
    EXPECT_THROW(ConnectionRules::completeCable(pending, *twin, *port(twin.get(), "S0/0"), std::nullopt),
                 std::exception);
    // After the throw the far port must hold no cable, and the cable must still be pending, so
    // that it can be cancelled in the usual way.
    EXPECT_EQ(port(twin.get(), "S0/0")->getConnection(), nullptr);
    EXPECT_TRUE(serial(twin.get(), "S0/0")->hasClock());
    EXPECT_TRUE(pending->isPending());
    ConnectionRules::cancelCable(*pending);
}

}  // namespace
