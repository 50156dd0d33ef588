#include "network/NetworkResources.h"
#include "network/device/Config.h"
#include "network/packet/PacketEvent.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RoutingFixture.h"

using kvtest::ip;

namespace {

struct CountingListener : kv::PacketListener {
    int events = 0;
    void update(const kv::PacketEvent&) override { ++events; }
};

class RouterUpdatesTest : public kvtest::RoutingTest {
protected:
    // R0 S0/0 - S0/1 R1 S0/0 - S0/1 R2 ..., each with a LAN on F0/0, all OSPF area 0.
    void chain(int count)
    {
        network->setBuildInProgress(true);
        for (int i = 0; i < count; ++i) {
            static const char* names[] = {"R0", "R1", "R2", "R3", "R4", "R5"};
            routers << &router(names[i]);
        }
        for (int i = 0; i < count; ++i) {
            if (i + 1 < count) {
                cable(*routers[i], "S0/0", *routers[i + 1], "S0/1");
                up(*routers[i], "S0/0", qPrintable(QStringLiteral("10.0.%1.1").arg(i)));
                up(*routers[i + 1], "S0/1", qPrintable(QStringLiteral("10.0.%1.2").arg(i)));
            }
            up(*routers[i], "F0/0", qPrintable(QStringLiteral("172.16.%1.1").arg(i)));
            auto process = std::make_unique<kv::OspfProtocol>(routers[i], 1);
            const kv::OspfNetwork all{ip("0.0.0.0"), ip("255.255.255.255"), 0};
            process->addNetworkStatement(all.getKey(), {all.networkNumber, all.wildcardMask, all.areaNumber});
            routers[i]->addOspfProtocol(std::move(process));
            routers[i]->getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
        }
        network->setBuildInProgress(false);
        network->addPacketListener(&packets);
    }
    QList<QStringList> tables() const
    {
        QList<QStringList> out;
        for (kv::Router* r : routers)
            out << table(*r);
        return out;
    }

    QList<kv::Router2600*> routers;
    CountingListener packets;
};

// Every port's change report asks the whole network for OSPF updates; the
// network-wide request runs them once, with the result of running them all.
TEST_F(RouterUpdatesTest, AllRouterUpdatesFloodOspfOnceForAllPortReports)
{
    chain(5);
    network->requestOspfUpdates();
    const int oneFlood = packets.events;
    const QList<QStringList> flooded = tables();
    ASSERT_GT(oneFlood, 0);
    EXPECT_EQ(flooded[0].size(), 9);  // four links and five LANs
    EXPECT_TRUE(flooded[0].contains(QStringLiteral("172.16.4.0/24 4 110")));

    packets.events = 0;
    network->requestRouterUpdates();
    // The closing request alone: one flood, not one per port, nor a held one besides.
    EXPECT_EQ(packets.events, oneFlood);
    EXPECT_EQ(tables(), flooded);

    // A port changed on its own still refreshes at once.
    packets.events = 0;
    routers[2]->notifyNetworkChanged(port(*routers[2], "F0/0"));
    EXPECT_EQ(packets.events, oneFlood);
    EXPECT_EQ(tables(), flooded);
    network->removePacketListener(&packets);
}

}  // namespace

// The network-wide request checks every reported port for an address another
// device holds too (one device may hold an address on two of its ports).
TEST_F(RouterUpdatesTest, AllRouterUpdatesReportAddressesHeldByTwoDevices)
{
    network->setBuildInProgress(true);
    kv::Router2600& r0 = router("R0");
    kv::Router2600& r1 = router("R1");
    kv::Router2600& r2 = router("R2");
    cable(r0, "S0/0", r1, "S0/1");
    up(r0, "S0/0", "10.0.0.1");
    up(r1, "S0/1", "10.0.0.1");
    cable(r1, "S0/0", r2, "S0/1");
    up(r1, "S0/0", "10.0.1.1");
    up(r2, "S0/1", "10.0.1.2");
    cable(r2, "F0/0", r0, "F0/0");
    up(r2, "F0/0", "10.0.2.1", "255.255.255.0");
    up(r0, "F0/0", "10.0.2.2", "255.255.255.0");
    up(r2, "F0/1", "10.0.1.2", "255.255.255.0");
    network->setBuildInProgress(false);
    network->clearSleuthixMessages();
    network->requestRouterUpdates();
    const auto duplicate = [](const kv::Node& device) {
        return kv::NetworkResources::getInstance().getFormattedString(QStringLiteral("multipaddr"), device.getName());
    };
    EXPECT_EQ(network->getSleuthixMessages(), (QStringList{duplicate(r0), duplicate(r1)}));
}

// A learned OSPF route through a port (as a network file stores it) goes when
// the request reports that port, in whichever router's table it is.
TEST_F(RouterUpdatesTest, AllRouterUpdatesDropClasslessRoutesThroughReportedPorts)
{
    chain(2);
    kv::NodeInterface* r0Serial = routers[0]->getInterface(QStringLiteral("S0/0"));
    auto learned = std::make_shared<kv::IPRoute>(ip("192.168.5.0"), ip("255.255.255.0"), std::nullopt,
                                                 kv::IPRoute::InterfaceMap{{r0Serial->getName(), r0Serial}});
    learned->setAdminDistance(110);
    routers[1]->getRunningConfig()->getRoutingTable().insert(QStringLiteral("192.168.5.0/24"), learned);
    network->requestRouterUpdates();
    EXPECT_FALSE(routers[1]->getRunningConfig()->getRoutingTable().contains(QStringLiteral("192.168.5.0/24")));
}
