// Whole paths through real device models: a router on a stick between two VLANs,
// and pings between hosts of two networks joined through their connector devices.

#include "network/Router2600.h"
#include "network/SubInterface.h"
#include "network/testkit/LinkedNetworks.h"
#include "network/testkit/TestNetwork.h"

#include <gtest/gtest.h>

using kvtest::LinkedNetworks;

namespace {

kv::FastEthernetInterface* fast(kv::Node& n, const char* port)
{
    return dynamic_cast<kv::FastEthernetInterface*>(n.getInterface(QString::fromLatin1(port)));
}

void addSubInterface(kv::Router2600& r, const char* name, int vlan, const char* address)
{
    kv::NodeInterface* parent = r.getInterface(QStringLiteral("F0/0"));
    auto sub = std::make_unique<kv::SubInterface>(QString::fromLatin1(name), parent);
    sub->setVlanId(vlan);
    sub->setTrunkEncapsulation(QString(kv::FastEthernetInterface::TRUNK_ENCAP_8021Q));
    sub->getIPConfig().setIPAddress(LinkedNetworks::addr(address), LinkedNetworks::addr("255.255.255.0"));
    parent->addSubInterface(std::move(sub));
}

void refreshRouters(kv::Network& network)
{
    for (kv::Node* d : network.getNodes())
        if (d->isRouter())
            for (kv::NodeInterface* p : d->getInterfaces())
                d->notifyNetworkChanged(p);
}

}  // namespace

// A 2600 whose F0/0 carries VLANs 10 and 20 over a 2950 trunk routes between them.
TEST(EndToEndTest, RouterOnAStickRoutesBetweenTwoVlans)
{
    LinkedNetworks n;
    kv::Network& net = n.alpha;
    auto& r = LinkedNetworks::add<kv::Router2600>(net);
    auto& sw = LinkedNetworks::add2950(net);
    auto& a = LinkedNetworks::addHost(net, "192.168.10.5", "255.255.255.0", "192.168.10.1");
    auto& b = LinkedNetworks::addHost(net, "192.168.20.5", "255.255.255.0", "192.168.20.1");
    auto& sameVlan = LinkedNetworks::addHost(net, "192.168.10.6", "255.255.255.0", "192.168.10.1");
    LinkedNetworks::cable(r, "F0/0", sw, "F0/12");
    LinkedNetworks::cable(a, "E0/0", sw, "F0/1");
    LinkedNetworks::cable(b, "E0/0", sw, "F0/2");
    LinkedNetworks::cable(sameVlan, "E0/0", sw, "F0/3");
    fast(sw, "F0/1")->setVlanId(10);
    fast(sw, "F0/2")->setVlanId(20);
    fast(sw, "F0/3")->setVlanId(10);
    fast(sw, "F0/12")->setTrunkMode(QString(kv::FastEthernetInterface::TRUNK_ON));
    r.getInterface(QStringLiteral("F0/0"))->setShutdown(false);
    addSubInterface(r, "F0/0.10", 10, "192.168.10.1");
    addSubInterface(r, "F0/0.20", 20, "192.168.20.1");
    refreshRouters(net);

    kvtest::RecordingPacketListener seen;
    net.addPacketListener(&seen);
    EXPECT_TRUE(a.ping(LinkedNetworks::addr("192.168.20.5"))) << net.getSleuthixMessages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(seen.seen.contains(b.getName() + QStringLiteral(" E0/0 REC Echo Request")));
    EXPECT_TRUE(b.ping(LinkedNetworks::addr("192.168.10.5")));
    EXPECT_TRUE(a.ping(LinkedNetworks::addr("192.168.10.1")));
    EXPECT_TRUE(a.ping(LinkedNetworks::addr("192.168.10.6")));

    // An address on neither VLAN is not reached.
    EXPECT_FALSE(a.ping(LinkedNetworks::addr("192.168.30.5")));

    // With the router's port shut the VLANs are cut off from each other again.
    r.getInterface(QStringLiteral("F0/0"))->setShutdown(true);
    refreshRouters(net);
    EXPECT_FALSE(a.ping(LinkedNetworks::addr("192.168.20.5")));
    EXPECT_TRUE(a.ping(LinkedNetworks::addr("192.168.10.6")));
}

// Alice's host is cabled straight to her connector; bob's host sits behind a 2950
// cabled to his, so alice's host asks the far switch through its proxy.
TEST(EndToEndTest, HostsOfTwoLinkedNetworksPingEachOther)
{
    for (const bool acrossPrograms : {false, true}) {
        SCOPED_TRACE(acrossPrograms ? "across programs" : "in this program");
        LinkedNetworks n;
        auto& ha = LinkedNetworks::addHost(n.alpha, "10.0.0.1");
        auto& hb = LinkedNetworks::addHost(n.beta, "10.0.0.2");
        auto& sb = LinkedNetworks::add2950(n.beta);
        LinkedNetworks::cable(hb, "E0/0", sb, "F0/1");
        LinkedNetworks::cable(sb, "F0/2", *n.cb, "F0/0");
        LinkedNetworks::cable(ha, "E0/0", *n.ca, "F0/0");
        if (acrossPrograms)
            n.linkAcrossPrograms();
        else
            n.linkInThisProgram();
        ASSERT_TRUE(n.ca->isConnected());

        kvtest::RecordingPacketListener seenB;
        n.beta.addPacketListener(&seenB);
        EXPECT_TRUE(ha.ping(LinkedNetworks::addr("10.0.0.2")))
            << n.alpha.getSleuthixMessages().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(seenB.seen.contains(hb.getName() + QStringLiteral(" E0/0 REC Echo Request")));
        EXPECT_FALSE(ha.ping(LinkedNetworks::addr("10.0.0.9")));
        if (acrossPrograms) {
            EXPECT_GE(n.peers.a().countSent(QStringLiteral("request:connected-to-address")), 1);
            EXPECT_GE(n.peers.a().countSent(QStringLiteral("request:packet-received")), 1);
            EXPECT_EQ(n.clock.now(), 0) << "an answering peer is never waited for";
        }
    }
}

// DHCP: neither the 2600 router nor the 3550 switch serves pools yet, so a lease
// from them cannot be tested end to end; the host's client is tested against a
// stand-in server with the host tests.
