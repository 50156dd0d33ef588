/*
 * Builds small simulated networks and sends packets through them from one port, then checks what
 * came of it. A transmit runs to its end inside the call, replies included, so its outcome can be
 * read right after it from three places: the reasons in the thrown RouteException, the XMIT and
 * REC events of the recording listener, and the messages the network collects. The fixture gives
 * addresses to a router and a host but lays no cable; a test adds the cabling it needs. Events and
 * messages pile up within a test, so steps that compare whole lists depend on what ran before or
 * clear them first.
 */
#include "network/port/NodeInterface.h"

#include "network/packet/AccessList.h"
#include "network/NetworkResources.h"
#include "network/OperationNotSupportedError.h"
#include "network/testkit/TestNetwork.h"

#include <gtest/gtest.h>

using kv::Packet;
using kv::RouteException;
using kvtest::ip;
using kvtest::TestDevice;
using kvtest::TestNetworkBuilder;

namespace {

// Expected texts come from the same bundle by key, so a change of wording does not break the
// tests. A text with arguments goes through the formatting lookup instead.
QString text(const char* key, const QVariantList& args = {})
{
    auto& bundle = kv::NetworkResources::getInstance();
    return args.isEmpty() ? bundle.get(QString::fromLatin1(key)) : bundle.getFormattedString(QString::fromLatin1(key), args);
}

// One route is enough to make a RIP update non-empty; an update with an empty table is never put
// on the wire.
kv::RouteList someRoutes()
{
    return {std::make_shared<kv::IPRoute>(ip("10.0.0.0"), ip("255.0.0.0"), std::nullopt)};
}

// Runs a transmit and gives back the reasons of its failure ("ok" when it went through).
QStringList transmit(kv::NodeInterface* port, Packet& packet)
{
    // Only RouteException is turned into a list. It may carry no reasons at all, so an empty list
    // still means failure and differs from "ok".
    try {
        port->transmitPacket(packet);
        return {QStringLiteral("ok")};
    } catch (const RouteException& e) {
        return e.getErrors();
    }
}

class PacketPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        router = &b.router();
        host = &b.host();
        b.address(*router, "F0/0", "10.0.0.1", "255.255.255.0").address(*host, "E0/0", "10.0.0.2", "255.255.255.0");
        // The listener is a fixture member, so packets.seen keeps the events of the whole test
        // until the test clears it.
        b.network().addPacketListener(&packets);
    }
    kv::NodeInterface* port(TestDevice& d, const char* name) { return d.getInterface(QString::fromLatin1(name)); }

    TestNetworkBuilder b;
    TestDevice* router = nullptr;
    TestDevice* host = nullptr;
    kvtest::RecordingPacketListener packets;
};

}  // namespace

TEST_F(PacketPathTest, EchoTravelsThereAndBackWithEvents)
{
    b.cable(*router, "F0/0", *host, "E0/0");
    Packet request(Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.2"));
    EXPECT_EQ(transmit(port(*router, "F0/0"), request), QStringList{"ok"});
    // The order shows the nesting: the host's reply is sent and received before the router's
    // transmit of the request returns.
    EXPECT_EQ(packets.seen, (QStringList{"2600 Router A F0/0 XMIT Echo Request", "Host A E0/0 REC Echo Request",
                                         "Host A E0/0 XMIT Echo Reply", "2600 Router A F0/0 REC Echo Reply"}));
    // A new packet starts at 32 and one cable takes one away. The count changes in the caller's
    // own packet, because transmit works on a reference.
    EXPECT_EQ(request.getTTL(), 31);
    EXPECT_TRUE(b.network().getSleuthixMessages().isEmpty());
}

TEST_F(PacketPathTest, TransmitChecksOfTheSendingPort)
{
    // No cable: the event is reported first, then the failure.
    Packet lonely(Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.9"));
    EXPECT_EQ(transmit(port(*router, "F0/1"), lonely), QStringList{text("noconnect")});
    EXPECT_EQ(packets.seen, QStringList{"2600 Router A F0/1 XMIT Echo Request"});

    TestDevice& other = b.router();
    b.cable(*router, "F0/1", other, "F0/1");
    // With the cable in place, the "noconnect" failure no longer hides the checks that follow it.
    port(*router, "F0/1")->setShutdown(true);
    // Neither the packet nor F0/1 has an address, so three reasons are gathered in a fixed order
    // instead of stopping at the first.
    Packet echo(Packet::ECHO_REQUEST, std::nullopt, ip("10.0.0.9"));
    EXPECT_EQ(transmit(port(*router, "F0/1"), echo),
              (QStringList{text("noipadd", {"10.0.0.9"}), text("nosubmask"), text("intshutdown", {"F0/1"})}));

    // For a RIP update the missing address and the missing mask give the same text, which is why
    // it is expected twice.
    Packet update(Packet::RIP_UPDATE, std::nullopt, kv::Address::BROADCAST_ADDRESS);
    update.setData(QStringLiteral("routertable"), someRoutes());
    EXPECT_EQ(transmit(port(*router, "F0/1"), update),
              (QStringList{text("sleuthixnoinfomsg"), text("sleuthixnoinfomsg"), text("intshutdown", {"F0/1"})}));

    // An empty RIP update is not sent at all.
    packets.seen.clear();
    // The port is still shut down and without an address, yet the result is "ok": the test for an
    // empty table comes before both the event and the port checks.
    Packet empty(Packet::RIP_UPDATE, std::nullopt, kv::Address::BROADCAST_ADDRESS);
    empty.setData(QStringLiteral("routertable"), kv::RouteList{});
    EXPECT_EQ(transmit(port(*router, "F0/1"), empty), QStringList{"ok"});
    EXPECT_TRUE(packets.seen.isEmpty());
}

TEST_F(PacketPathTest, OutboundAccessListsRefuseAndRecord)
{
    b.cable(*router, "F0/0", *host, "E0/0");
    port(*router, "F0/0")->setIpOutAccessList(QStringLiteral("10"));
    // The reason depends on the list and the packet type. A list that denies everything has its
    // own text, a standard list names the source address for an echo but not for Telnet, and the
    // last case passes although both flags are set.
    const struct {
        bool allDeny;
        bool standard;
        const char* type;
        QString expected;
    } cases[] = {
        {false, false, "Echo Request", text("destBlockedByAccList")},
        {true, false, "Echo Request", text("accessListAllDeny")},
        {false, true, "Echo Request", text("accessListPing", {"10.0.0.1"})},
        {false, true, "Telnet Request", text("destBlockedByAccList")},
        {true, true, "TCP Request", QStringLiteral("ok")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The port only holds the name "10"; replacing the list under that name changes the rule
        // without touching the port.
        router->accessLists[QStringLiteral("10")] = std::make_unique<kvtest::FixedAccessList>(false, c.allDeny, c.standard);
        b.network().clearSleuthixMessages();
        packets.seen.clear();
        Packet p(QString::fromLatin1(c.type), ip("10.0.0.1"), ip("10.0.0.2"));
        EXPECT_EQ(transmit(port(*router, "F0/0"), p), QStringList{c.expected});
        // The XMIT event is reported even when the list refuses the packet.
        EXPECT_TRUE(packets.seen.first().contains(QStringLiteral("XMIT")));
        if (c.expected != QLatin1String("ok")) {
            // A refusal is both thrown and recorded in the network, with the same text.
            EXPECT_EQ(b.network().getSleuthixMessages(), QStringList{c.expected});
        }
    }
}

TEST_F(PacketPathTest, InboundStandardListOfTheStore)
{
    TestDevice& far = b.router();
    b.address(far, "F0/0", "10.0.0.3", "255.255.255.0");
    b.cable(*router, "F0/0", far, "F0/0");
    // This list lives in the running config, which takes ownership by the move, so it is fetched
    // again by name when an entry is added later.
    auto list = std::make_unique<kv::AccessList>(far.getRunningConfig(), 1);
    list->addEntry(kv::AccessListEntry(false, ip("10.0.0.1")));
    far.getRunningConfig()->getAccessLists().push_back(std::move(list));
    port(far, "F0/0")->setIpInAccessList(QStringLiteral("1"));
    Packet echo(Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.3"));
    EXPECT_EQ(transmit(port(*router, "F0/0"), echo), QStringList{text("accessListAllDeny")});
    far.getRunningConfig()->getAccessList(QStringLiteral("1"))->addEntry(kv::AccessListEntry(true, std::nullopt));
    Packet again(Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.3"));
    EXPECT_EQ(transmit(port(*router, "F0/0"), again), QStringList{text("accessListPing", {"10.0.0.1"})});
    // The inbound list is applied after the receive event, so a refused packet still shows as REC.
    EXPECT_EQ(packets.seen.last(), QStringLiteral("2600 Router B F0/0 REC Echo Request"));
}

TEST_F(PacketPathTest, ReceiveSideRules)
{
    TestDevice& far = b.router();
    b.address(far, "F0/0", "10.0.0.3", "255.255.255.0");
    b.cable(*router, "F0/0", far, "F0/0");

    // An OSPF hello ends at a router's area-0 process, without a receive event.
    far.ospfArea0 = true;
    Packet hello(Packet::OSPF_HELLO, ip("10.0.0.1"), ip("224.0.0.5"));
    EXPECT_EQ(transmit(port(*router, "F0/0"), hello), QStringList{"ok"});
    EXPECT_EQ(far.hellos, 1);
    EXPECT_EQ(packets.seen, QStringList{"2600 Router A F0/0 XMIT OSPF HELLO"});

    // A VTP update at a router is dropped after its receive event.
    packets.seen.clear();
    Packet vtp(Packet::VTP_UPDATE, ip("10.0.0.1"), ip("10.0.0.3"));
    EXPECT_EQ(transmit(port(*router, "F0/0"), vtp), QStringList{"ok"});
    EXPECT_EQ(packets.seen.size(), 2);

    // A packet whose time to live runs out ends with "ttlexpired" on the list.
    Packet dying(Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.3"));
    // One is not enough for this trip. The exception carries no reasons, and the text is found
    // only in the network's messages.
    dying.setTTL(1);
    EXPECT_EQ(transmit(port(*router, "F0/0"), dying), QStringList{});
    // Comparing the whole list also shows that the hello and the VTP update left no message.
    EXPECT_EQ(b.network().getSleuthixMessages(), QStringList{text("ttlexpired")});

    // A receiving port without address on a foreign subnet.
    port(far, "F0/0")->getIPConfig().setIPAddress(std::nullopt, ip("255.255.0.0"));
    Packet lost(Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.3"));
    EXPECT_EQ(transmit(port(*router, "F0/0"), lost), (QStringList{text("notsamesub"), text("missingipadd")}));
}

TEST_F(PacketPathTest, HostsAnswerOnlyWhatIsTheirs)
{
    b.cable(*router, "F0/0", *host, "E0/0");
    // A host takes a broadcast routing update without an error, but an echo for an address it does
    // not hold is refused with that address in the text.
    Packet update(Packet::RIP_UPDATE, ip("10.0.0.1"), kv::Address::BROADCAST_ADDRESS);
    update.setData(QStringLiteral("routertable"), someRoutes());
    EXPECT_EQ(transmit(port(*router, "F0/0"), update), QStringList{"ok"});
    Packet stray(Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.77"));
    EXPECT_EQ(transmit(port(*router, "F0/0"), stray), QStringList{text("addressnotfound", {"10.0.0.77"})});
}

TEST_F(PacketPathTest, TelnetAnswerIsWrittenIntoTheRequest)
{
    TestDevice& far = b.router();
    b.address(far, "F0/0", "10.0.0.3", "255.255.255.0");
    b.cable(*router, "F0/0", far, "F0/0");
    Packet request(Packet::TELNET_REQUEST, ip("10.0.0.1"), ip("10.0.0.3"));
    EXPECT_EQ(transmit(port(*router, "F0/0"), request), QStringList{"ok"});
    // The answer is a pointer to the device reached, stored in the caller's request. The assertion
    // guards the dereference after it.
    ASSERT_NE(request.getDataAs<kv::Node*>(QStringLiteral("Telnet Data Packet")), nullptr);
    EXPECT_EQ(*request.getDataAs<kv::Node*>(QStringLiteral("Telnet Data Packet")), &far);

    // A refusal by the VTY list is silent: the transmit is "ok" and no message is left. Callers
    // can tell it only from the missing item.
    far.getRunningConfig()->putInt(kv::Node::VTY_IN_ACCESS_LIST, 5);
    far.vtyAllows = false;
    Packet refused(Packet::TELNET_REQUEST, ip("10.0.0.1"), ip("10.0.0.3"));
    EXPECT_EQ(transmit(port(*router, "F0/0"), refused), QStringList{"ok"});
    EXPECT_EQ(refused.getData(QStringLiteral("Telnet Data Packet")), nullptr);
    EXPECT_TRUE(b.network().getSleuthixMessages().isEmpty());
}

TEST_F(PacketPathTest, SwitchPortsBlockButStillPassBpdus)
{
    TestDevice& sw = b.switch2950();
    b.cable(*router, "F0/0", sw, "F0/1");
    kv::NodeInterface* blocked = port(sw, "F0/1");
    // State 2 makes the port block. The switch still counts the BPDU, although the sender gets the
    // blocking text.
    blocked->setSTPState(2);
    Packet bpdu(Packet::BDPU_UPDATE, ip("10.0.0.1"), ip("10.0.0.2"));
    EXPECT_EQ(transmit(port(*router, "F0/0"), bpdu), QStringList{kv::NodeInterface::STP_BLOCKING_TEXT});
    EXPECT_EQ(sw.bpdus, 1);

    // A switch that is the destination but has VLAN 1 shut down.
    blocked->setSTPState(1);
    blocked->getIPConfig().setIPAddress(ip("10.0.0.5"), ip("255.255.255.0"));
    sw.getRunningConfig()->putBoolean(kv::Node::IS_INTERFACE_VLAN1_SHUTDOWN, true);
    Packet echo(Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.5"));
    EXPECT_EQ(transmit(port(*router, "F0/0"), echo), QStringList{});
    EXPECT_TRUE(b.network().getSleuthixMessages().contains(text("vlan1Shutdown", {"2950 Switch A"})));
}

// Switches cabled in a ring flood a packet round and round; its time to live ends the chain.
TEST_F(PacketPathTest, ASwitchRingEndsWithTheTimeToLive)
{
    TestDevice& s1 = b.switch2950();
    TestDevice& s2 = b.switch2950();
    TestDevice& s3 = b.switch2950();
    b.cable(*host, "E0/0", s1, "F0/1");
    b.cable(s1, "F0/2", s2, "F0/1");
    b.cable(s2, "F0/2", s3, "F0/1");
    b.cable(s3, "F0/2", s1, "F0/3");
    Packet echo(Packet::ECHO_REQUEST, ip("10.0.0.2"), ip("10.0.0.99"));
    transmit(port(*host, "E0/0"), echo);
    EXPECT_TRUE(b.network().getSleuthixMessages().contains(text("ttlexpired")));
    // More than one forward by the first switch proves that the packet came round again; the upper
    // bound on events shows that the flooding stayed limited.
    EXPECT_GT(s1.forwarded, 1);
    EXPECT_LT(packets.seen.size(), 100000);
}

// The cable walk remembers the ports it asked, so a ring of routers ends.
TEST_F(PacketPathTest, ReachabilityWalkEndsInARing)
{
    TestDevice& r2 = b.router();
    TestDevice& r3 = b.router();
    b.cable(*router, "S0/0", r2, "S0/0");
    b.cable(r2, "S0/1", r3, "S0/0");
    b.cable(r3, "S0/1", *router, "S0/1");
    b.address(r3, "F0/0", "192.168.3.1", "255.255.255.0");
    b.cable(r3, "F0/0", *host, "E0/0");
    kv::NodeInterface* start = port(*router, "S0/0");
    EXPECT_FALSE(start->isConnectedToAddress(ip("172.16.0.1"), ip("255.255.0.0"), nullptr));
    // The far end of the asking port's own cable is where the walk starts, not a match.
    EXPECT_FALSE(port(r3, "F0/0")->isConnectedToAddress(ip("10.0.0.2"), ip("255.255.255.0"), nullptr));
    // The address sits on the third router's F0/0, two cables away from the asking port by way of
    // the second router.
    EXPECT_TRUE(start->isConnectedToAddress(ip("192.168.3.1"), ip("255.255.255.0"), nullptr));
}

TEST_F(PacketPathTest, LoopbacksHandTheirPacketsToTheRouter)
{
    auto* loopback = dynamic_cast<kv::LoopbackInterface*>(router->addPort(QStringLiteral("LOOPBACK/0")));
    loopback->getIPConfig().setIPAddress(ip("1.1.1.1"), ip("255.255.255.255"));
    b.cable(*router, "F0/0", *host, "E0/0");
    Packet request(Packet::ECHO_REQUEST, ip("10.0.0.2"), ip("1.1.1.1"));
    // The request is handed over directly, so the first event is the router sending the reply from
    // F0/0; the loopback reports none.
    loopback->processEchoRequest(request);
    EXPECT_EQ(packets.seen.first(), QStringLiteral("2600 Router A F0/0 XMIT Echo Reply"));

    Packet nowhere(Packet::ECHO_REQUEST, ip("1.1.1.1"), ip("172.16.0.1"));
    // A loopback has no cable, yet the reason is not "noconnect": the router looks for the
    // destination and fails to find it.
    EXPECT_EQ(transmit(loopback, nowhere), QStringList{text("addressnotfound", {"172.16.0.1"})});
    EXPECT_THROW(loopback->receivePacket(nowhere), kv::OperationNotSupportedError);
    loopback->processTelnetRequest(nowhere);
    EXPECT_EQ(*nowhere.getDataAs<kv::Node*>(QStringLiteral("Telnet Data Packet")), router);
}
