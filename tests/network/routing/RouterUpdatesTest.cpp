#include "network/NetworkResources.h"
#include "network/device/Config.h"
#include "network/packet/PacketEvent.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RoutingFixture.h"

#include <algorithm>
#include <functional>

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

// OSPF started at a router floods the network once, with the tables of the
// refresh before.
TEST_F(RouterUpdatesTest, StartingOspfAtARouterFloodsTheNetworkOnce)
{
    chain(5);
    network->requestOspfUpdates();
    const int oneFlood = packets.events;
    const QList<QStringList> flooded = tables();
    ASSERT_GT(oneFlood, 0);
    routers[4]->setOspfRunning(false);
    packets.events = 0;
    routers[4]->setOspfRunning(true);
    EXPECT_EQ(packets.events, oneFlood);
    EXPECT_EQ(tables(), flooded);
    network->removePacketListener(&packets);
}

// The first statement of an EIGRP or IGRP process starts it and floods the
// network once, as a later statement does, not once for the start and again
// for the statement.
TEST_F(RouterUpdatesTest, TheFirstDistanceVectorNetworkFloodsTheNetworkOnce)
{
    struct Kind {
        const char* name;
        std::function<void(kv::Router*, const char*)> add;
        std::function<void(kv::Network&)> refresh;
        int distance;
    };
    const Kind kinds[] = {
        {"EIGRP", [](kv::Router* r, const char* s) { kv::EigrpProtocol(r, 1).addNetwork(ip(s)); },
         [](kv::Network& n) { n.requestEigrpUpdates(); }, 90},
        {"IGRP", [](kv::Router* r, const char* s) { kv::IgrpProtocol(r, 1).addNetwork(ip(s)); },
         [](kv::Network& n) { n.requestIgrpUpdates(); }, 100},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        network = std::make_unique<kv::Network>();
        routers.clear();
        network->setBuildInProgress(true);
        for (const char* name : {"R0", "R1", "R2"})
            routers << &router(name);
        for (int i = 0; i < 3; ++i) {
            if (i + 1 < 3) {
                cable(*routers[i], "S0/0", *routers[i + 1], "S0/1");
                up(*routers[i], "S0/0", qPrintable(QStringLiteral("10.0.%1.1").arg(i)));
                up(*routers[i + 1], "S0/1", qPrintable(QStringLiteral("10.0.%1.2").arg(i)));
            }
            up(*routers[i], "F0/0", qPrintable(QStringLiteral("172.16.%1.1").arg(i)));
        }
        for (int i = 0; i < 2; ++i)
            for (const char* statement : {"10.0.0.0", "172.16.0.0"})
                kind.add(routers[i], statement);
        network->setBuildInProgress(false);
        network->requestRouterUpdates();
        network->addPacketListener(&packets);

        packets.events = 0;
        kind.add(routers[2], "10.0.0.0");
        const int first = packets.events;
        const QList<QStringList> started = tables();
        const QString learned = QStringLiteral("10.0.0.0/24 1 %1").arg(kind.distance);
        EXPECT_TRUE(started[2].contains(learned)) << started[2].join(QLatin1Char('|')).toStdString();
        packets.events = 0;
        kind.refresh(*network);
        EXPECT_EQ(first, packets.events);
        EXPECT_EQ(tables(), started);

        // A later statement still announces itself and refreshes once.
        packets.events = 0;
        kind.add(routers[2], "172.16.0.0");
        EXPECT_GT(packets.events, 0);
        const QStringList far = tables()[0];
        EXPECT_TRUE(std::any_of(far.cbegin(), far.cend(),
                                [](const QString& line) { return line.startsWith(QLatin1String("172.16.2.0/24 ")); }))
            << far.join(QLatin1Char('|')).toStdString();
        network->removePacketListener(&packets);
    }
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

// A port's change drops the classless routes through it from its own router's
// table alone: every route any router holds, active or waiting, runs through
// that router's own ports. A triangle of OSPF and EIGRP routers keeps that, and
// holds no classless route through a port that is down or uncabled, across
// cabling, addressing, shutdown and no shutdown.
TEST_F(RouterUpdatesTest, RoutesRunThroughTheirOwnRoutersPortsOnly)
{
    network->setBuildInProgress(true);
    kv::Router2600& r0 = router("R0");
    kv::Router2600& r1 = router("R1");
    kv::Router2600& r2 = router("R2");
    routers = {&r0, &r1, &r2};
    cable(r0, "S0/0", r1, "S0/1");
    up(r0, "S0/0", "10.0.1.1");
    up(r1, "S0/1", "10.0.1.2");
    cable(r1, "S0/0", r2, "S0/1");
    up(r1, "S0/0", "10.0.2.1");
    up(r2, "S0/1", "10.0.2.2");
    for (int i = 0; i < 3; ++i)
        up(*routers[i], "F0/1", qPrintable(QStringLiteral("172.16.%1.1").arg(i)));
    for (kv::Router2600* r : {&r0, &r1}) {
        auto process = std::make_unique<kv::OspfProtocol>(r, 1);
        const kv::OspfNetwork all{ip("0.0.0.0"), ip("255.255.255.255"), 0};
        process->addNetworkStatement(all.getKey(), {all.networkNumber, all.wildcardMask, all.areaNumber});
        r->addOspfProtocol(std::move(process));
        r->getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
    }
    network->setBuildInProgress(false);
    network->requestRouterUpdates();
    for (kv::Router2600* r : {&r1, &r2}) {
        kv::EigrpProtocol(r, 10).addNetwork(ip("10.0.0.0"));
        r->findEigrpProtocol(10)->addNetwork(ip("172.16.0.0"));
        r->setEigrpRunning(true);
    }

    const auto shut = [](kv::Node& d, const char* name, bool down) {
        port(d, name)->setShutdown(down);
        d.notifyNetworkChanged(port(d, name));
    };
    const auto uncable = [](kv::Node& d, const char* name) {
        port(d, name)->removeConnection();
        d.notifyNetworkChanged(port(d, name));
    };
    struct Step {
        const char* what;
        std::function<void()> run;
    };
    const Step steps[] = {
        {"converged", [] {}},
        {"third side cabled", [&] {
             cable(r2, "F0/0", r0, "F0/0");
             up(r2, "F0/0", "10.0.3.1");
             up(r0, "F0/0", "10.0.3.2");
         }},
        {"R0 S0/0 shut", [&] { shut(r0, "S0/0", true); }},
        {"R1 S0/0 shut", [&] { shut(r1, "S0/0", true); }},
        {"R0 S0/0 up again", [&] { shut(r0, "S0/0", false); }},
        {"R2 F0/0 readdressed", [&] { up(r2, "F0/0", "10.0.4.1"); up(r0, "F0/0", "10.0.4.2"); }},
        {"R1 S0/0 up again", [&] { shut(r1, "S0/0", false); }},
        {"third side uncabled", [&] { uncable(r2, "F0/0"); }},
        {"R1 F0/1 shut", [&] { shut(r1, "F0/1", true); }},
    };
    int seen = 0;
    for (const Step& step : steps) {
        step.run();
        clock.advance(60 * 1000);
        int classless = 0;
        for (kv::Router2600* r : routers) {
            for (const auto* held : {&r->getRoutingTable(), &r->getInactiveRoutesTable()}) {
                for (const auto& route : *held) {
                    const QString where = QString::fromLatin1(step.what) + QLatin1Char(' ')
                        + r->getRunningConfig()->getString(kv::Node::HOSTNAME).value_or(QString()) + QLatin1Char(' ')
                        + route->getKey();
                    if (!route->getInterfaces())
                        continue;
                    for (kv::NodeInterface* through : *route->getInterfaces())
                        EXPECT_EQ(through ? through->getNode() : nullptr, r) << qPrintable(where);
                    const int distance = route->getAdministrativeDistance();
                    kv::NodeInterface* first = route->getInterfaces()->isEmpty() ? nullptr : route->getInterfaces()->first();
                    if ((distance == 90 || distance == 110) && first && first->getName() != QLatin1String("Null0")) {
                        EXPECT_TRUE(!first->isShutDown() && first->getConnection()) << qPrintable(where);
                        ++classless;
                    }
                }
            }
        }
        seen += classless;
    }
    EXPECT_GT(seen, 20);  // the checks above had routes to look at
}
