#include "network/packet/Packet.h"
#include "network/packet/PacketEvent.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RoutingFixture.h"

using kvtest::ip;

namespace {

struct HelloRecorder : kv::PacketListener {
    QStringList destinations;
    void update(const kv::PacketEvent& event) override
    {
        const kv::Packet* p = event.getPacket();
        if (p && p->getType() == kv::Packet::OSPF_HELLO && event.isTransmit())
            destinations << (p->getDestination() ? p->getDestination()->toString() : QStringLiteral("none"));
    }
};

class OspfHelloTest : public kvtest::RoutingTest {};

// A hello goes to the port's address with every bit set from the mask's first
// zero bit past the class boundary; a port whose mask has no such bit sends none.
// The port has no cable: the hello is still announced, and nothing is raised.
TEST_F(OspfHelloTest, HelloDestinationFollowsTheMaskPastTheClassBoundary)
{
    struct Case {
        const char* address;
        const char* mask;
        const char* destination;
    };
    const Case cases[] = {
        {"10.0.0.1", "255.255.255.0", "10.0.0.255"},
        {"10.1.2.3", "255.0.0.0", "10.255.255.255"},
        {"10.1.1.1", "255.255.0.0", "10.1.255.255"},
        {"172.16.5.1", "255.255.0.0", "172.16.255.255"},
        {"172.16.5.1", "255.255.255.128", "172.16.5.127"},
        {"192.168.1.1", "255.255.255.252", "192.168.1.3"},
        {"192.168.1.1", "255.255.0.0", "192.168.1.255"},
        {"10.0.0.1", "255.255.255.255", nullptr},
    };
    for (const Case& c : cases) {
        network = std::make_unique<kv::Network>();
        HelloRecorder hellos;
        network->addPacketListener(&hellos);
        auto& r = router("R");
        up(r, "F0/0", c.address, c.mask);
        auto process = std::make_unique<kv::OspfProtocol>(&r, 1);
        process->addNetworkStatement(QStringLiteral("all"), {ip("0.0.0.0"), ip("255.255.255.255"), 0});
        auto* ospf = process.get();
        r.addOspfProtocol(std::move(process));
        r.getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
        EXPECT_NO_THROW(ospf->sendHelloPacket(port(r, "F0/0"))) << c.address << ' ' << c.mask;
        EXPECT_EQ(hellos.destinations, c.destination ? QStringList{QString::fromLatin1(c.destination)} : QStringList())
            << c.address << ' ' << c.mask;
        network->removePacketListener(&hellos);
    }
}

}  // namespace
