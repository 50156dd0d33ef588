// Whole paths through real device models: a router on a stick between two VLANs,
// and pings between hosts of two networks joined through their connector devices.

#include "network/router/Router2600.h"
#include "network/port/SubInterface.h"
#include "peer/testkit/LinkedNetworks.h"
#include "network/testkit/TestNetwork.h"

#include <QRegularExpression>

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

namespace {

// One side of a link: a host cabled to the connector directly or through a 2950.
kv::Host& addSide(kv::Network& network, kv::Confluo& connector, const char* address, bool throughSwitch)
{
    auto& host = LinkedNetworks::addHost(network, address);
    if (!throughSwitch) {
        LinkedNetworks::cable(host, "E0/0", connector, "F0/0");
        return host;
    }
    auto& sw = LinkedNetworks::add2950(network);
    LinkedNetworks::cable(host, "E0/0", sw, "F0/1");
    LinkedNetworks::cable(sw, "F0/2", connector, "F0/0");
    return host;
}

QString messages(const kv::Network& network)
{
    return network.getSleuthixMessages().join(QLatin1Char('\n'));
}

}  // namespace

// Every direction of a ping between two linked networks, with the hosts cabled
// to the connectors directly or through a switch on either side.
TEST(EndToEndTest, PingsCrossTheLinkInBothDirections)
{
    struct Case {
        const char* name;
        bool acrossPrograms;
        bool switchOnAlpha;
        bool switchOnBeta;
    };
    const Case cases[] = {
        {"in this program, hosts on the connectors", false, false, false},
        {"in this program, switch on alice's side", false, true, false},
        {"in this program, switch on bob's side", false, false, true},
        {"in this program, switches on both sides", false, true, true},
        {"across programs, hosts on the connectors", true, false, false},
        {"across programs, switch on alice's side", true, true, false},
        {"across programs, switch on bob's side", true, false, true},
        {"across programs, switches on both sides", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LinkedNetworks n;
        auto& ha = addSide(n.alpha, *n.ca, "10.0.0.1", c.switchOnAlpha);
        auto& hb = addSide(n.beta, *n.cb, "10.0.0.2", c.switchOnBeta);
        if (c.acrossPrograms)
            n.linkAcrossPrograms();
        else
            n.linkInThisProgram();
        ASSERT_TRUE(n.ca->isConnected());
        // The connectors' ports show the far hosts' addresses; that is no duplicate.
        EXPECT_TRUE(n.alpha.getSleuthixMessages().isEmpty()) << messages(n.alpha).toStdString();
        EXPECT_TRUE(n.beta.getSleuthixMessages().isEmpty()) << messages(n.beta).toStdString();

        kvtest::RecordingPacketListener seenA;
        kvtest::RecordingPacketListener seenB;
        n.alpha.addPacketListener(&seenA);
        n.beta.addPacketListener(&seenB);
        EXPECT_TRUE(ha.ping(LinkedNetworks::addr("10.0.0.2"))) << messages(n.alpha).toStdString();
        EXPECT_TRUE(seenB.seen.contains(hb.getName() + QStringLiteral(" E0/0 REC Echo Request")));
        EXPECT_TRUE(hb.ping(LinkedNetworks::addr("10.0.0.1"))) << messages(n.beta).toStdString();
        EXPECT_TRUE(seenA.seen.contains(ha.getName() + QStringLiteral(" E0/0 REC Echo Request")));
        EXPECT_TRUE(n.alpha.getSleuthixMessages().isEmpty()) << messages(n.alpha).toStdString();
        EXPECT_TRUE(n.beta.getSleuthixMessages().isEmpty()) << messages(n.beta).toStdString();

        // An address on neither side is not found, from either side.
        EXPECT_FALSE(ha.ping(LinkedNetworks::addr("10.0.0.9")));
        EXPECT_FALSE(hb.ping(LinkedNetworks::addr("10.0.0.9")));
        if (c.acrossPrograms) {
            EXPECT_EQ(n.clock.now(), 0) << "an answering peer is never waited for";
        }
    }
}

// Switches of the same name in the two networks (each network names its own
// devices) are two switches to the walk: it goes on into the far one.
TEST(EndToEndTest, SameNamedSwitchesOnBothSidesAreBothWalked)
{
    LinkedNetworks n;
    auto& ha = addSide(n.alpha, *n.ca, "10.0.0.1", true);
    auto& hb = addSide(n.beta, *n.cb, "10.0.0.2", true);
    n.linkInThisProgram();
    kv::Node* sa = LinkedNetworks::port(*n.ca, "F0/0")->getConnection()->getOtherEnd(n.ca)->getNode();
    kv::Node* sb = LinkedNetworks::port(*n.cb, "F0/0")->getConnection()->getOtherEnd(n.cb)->getNode();
    ASSERT_TRUE(sa->isSwitch() && sb->isSwitch());
    ASSERT_EQ(sa->getName(), sb->getName());
    EXPECT_TRUE(sa->isConnectedToAddress(LinkedNetworks::addr("10.0.0.2"), LinkedNetworks::addr("255.255.255.0"),
                                         LinkedNetworks::port(*sa, "F0/1")));
    EXPECT_TRUE(sb->isConnectedToAddress(LinkedNetworks::addr("10.0.0.1"), LinkedNetworks::addr("255.255.255.0"),
                                         LinkedNetworks::port(*sb, "F0/1")));
    EXPECT_TRUE(ha.ping(LinkedNetworks::addr("10.0.0.2")));
    EXPECT_TRUE(hb.ping(LinkedNetworks::addr("10.0.0.1")));
}

// Two switches joined by two links on each side, the link between: a walk for
// an address that is nowhere goes round both rings and across the link once,
// and ends, in one program and across programs.
TEST(EndToEndTest, AWalkAcrossTheLinkEndsOnRings)
{
    for (const bool acrossPrograms : {false, true}) {
        SCOPED_TRACE(acrossPrograms ? "across programs" : "in this program");
        LinkedNetworks n;
        kv::Host* hosts[2] = {};
        kv::Network* networks[2] = {&n.alpha, &n.beta};
        kv::Confluo* connectors[2] = {n.ca, n.cb};
        const char* addresses[2] = {"10.0.0.1", "10.0.0.2"};
        for (int side = 0; side < 2; ++side) {
            auto& s1 = LinkedNetworks::add2950(*networks[side]);
            auto& s2 = LinkedNetworks::add2950(*networks[side]);
            LinkedNetworks::cable(s1, "F0/1", s2, "F0/1");
            LinkedNetworks::cable(s1, "F0/2", s2, "F0/2");
            LinkedNetworks::cable(s1, "F0/3", *connectors[side], "F0/0");
            hosts[side] = &LinkedNetworks::addHost(*networks[side], addresses[side]);
            LinkedNetworks::cable(*hosts[side], "E0/0", s2, "F0/4");
        }
        if (acrossPrograms)
            n.linkAcrossPrograms();
        else
            n.linkInThisProgram();

        EXPECT_FALSE(hosts[0]->ping(LinkedNetworks::addr("10.0.0.9")));
        EXPECT_FALSE(hosts[1]->ping(LinkedNetworks::addr("10.0.0.9")));
        if (acrossPrograms) {
            // Each side asks the other once per walk; the answering side does not ask back.
            EXPECT_LE(n.peers.a().countSent(QStringLiteral("request:connected-to-address")), 1);
            EXPECT_LE(n.peers.b().countSent(QStringLiteral("request:connected-to-address")), 1);
        }
        EXPECT_TRUE(hosts[0]->ping(LinkedNetworks::addr("10.0.0.2"))) << messages(n.alpha).toStdString();
        EXPECT_TRUE(hosts[1]->ping(LinkedNetworks::addr("10.0.0.1"))) << messages(n.beta).toStdString();
    }
}

// The connector's port answers the address-and-mask test for the far port, in
// one program and across programs, and is itself no holder of a duplicate.
TEST(EndToEndTest, ConnectorPortsAnswerTheAddressAndMaskTestForTheFarPort)
{
    struct Probe {
        const char* address;
        const char* mask;
        bool holds;
    };
    const Probe probes[] = {
        {"10.0.0.2", "255.255.255.0", true},
        {"10.0.0.2", "255.255.0.0", false},
        {"10.0.0.9", "255.255.255.0", false},
    };
    for (const bool acrossPrograms : {false, true}) {
        SCOPED_TRACE(acrossPrograms ? "across programs" : "in this program");
        LinkedNetworks n;
        auto& ha = addSide(n.alpha, *n.ca, "10.0.0.1", false);
        addSide(n.beta, *n.cb, "10.0.0.2", false);
        if (acrossPrograms)
            n.linkAcrossPrograms();
        else
            n.linkInThisProgram();
        kv::NodeInterface* proxy = LinkedNetworks::port(*n.ca, "F0/0");
        for (const Probe& p : probes) {
            SCOPED_TRACE(p.mask);
            EXPECT_EQ(proxy->hasAddress(LinkedNetworks::addr(p.address), LinkedNetworks::addr(p.mask)), p.holds);
        }
        EXPECT_TRUE(n.alpha.isIpAddrUnique(proxy));
        EXPECT_TRUE(n.alpha.isIpAddrUnique(LinkedNetworks::port(ha, "E0/0")));
        if (acrossPrograms) {
            EXPECT_EQ(n.peers.a().countSent(QStringLiteral("request:has-address")), 3);
        }
    }
}

namespace {

// A router with an address on a port, switched on.
void up(kv::Router2600& r, const char* port, const char* address)
{
    kv::NodeInterface* p = r.getInterface(QString::fromLatin1(port));
    p->getIPConfig().setIPAddress(LinkedNetworks::addr(address), LinkedNetworks::addr("255.255.255.0"));
    p->setShutdown(false);
}

// The hop addresses of a trace's screen text, in order, the destination last.
QStringList hopsOf(const QString& trace)
{
    static const QRegularExpression address(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$"));
    QStringList hops;
    for (const QString& line : trace.split(QLatin1Char('\n'))) {
        const QStringList words = QString(line).remove(QStringLiteral("$D$")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words[0].toInt() <= 0)
            continue;
        for (const QString& word : words)
            if (address.match(word).hasMatch()) {
                hops << word;
                break;
            }
    }
    return hops;
}

// Host – r1 – connector ~ connector – r2 – host, the routers' ports addressed.
struct TraceLab {
    LinkedNetworks n;
    kv::Host& ha = LinkedNetworks::addHost(n.alpha, "192.168.2.2", "255.255.255.0", "192.168.2.1");
    kv::Router2600& r1 = LinkedNetworks::add<kv::Router2600>(n.alpha);
    kv::Router2600& r2 = LinkedNetworks::add<kv::Router2600>(n.beta);
    kv::Host& hb = LinkedNetworks::addHost(n.beta, "192.168.1.2", "255.255.255.0", "192.168.1.1");

    TraceLab()
    {
        LinkedNetworks::cable(ha, "E0/0", r1, "F0/0");
        LinkedNetworks::cable(r1, "F0/1", *n.ca, "F0/0");
        LinkedNetworks::cable(*n.cb, "F0/0", r2, "F0/1");
        LinkedNetworks::cable(r2, "F0/0", hb, "E0/0");
        up(r1, "F0/0", "192.168.2.1");
        up(r1, "F0/1", "10.0.0.2");
        up(r2, "F0/1", "10.0.0.1");
        up(r2, "F0/0", "192.168.1.1");
    }
};

}  // namespace

// host 192.168.2.2 - r1 (192.168.2.1, 10.0.0.2) - link - r2 (10.0.0.1, 192.168.1.1) -
// host 192.168.1.2, routed statically: a trace lists the far router across the
// link as it does when both networks are in one program, from a host and from
// the router (whose probe crosses the link before any hop is recorded).
TEST(EndToEndTest, TracesAcrossTheLinkListTheFarSidesRouters)
{
    QString traces[2][2];
    for (const bool acrossPrograms : {false, true}) {
        SCOPED_TRACE(acrossPrograms ? "across programs" : "in this program");
        TraceLab lab;
        LinkedNetworks& n = lab.n;
        kv::Host& ha = lab.ha;
        kv::Router2600& r1 = lab.r1;
        kv::Router2600& r2 = lab.r2;
        if (acrossPrograms)
            n.linkAcrossPrograms();
        else
            n.linkInThisProgram();
        ASSERT_TRUE(n.ca->isConnected());
        refreshRouters(n.alpha);
        refreshRouters(n.beta);
        ASSERT_TRUE(r1.addRoute(LinkedNetworks::addr("192.168.1.0"), LinkedNetworks::addr("255.255.255.0"),
                                LinkedNetworks::addr("10.0.0.1")));
        ASSERT_TRUE(r2.addRoute(LinkedNetworks::addr("192.168.2.0"), LinkedNetworks::addr("255.255.255.0"),
                                LinkedNetworks::addr("10.0.0.2")));
        ASSERT_TRUE(ha.ping(LinkedNetworks::addr("192.168.1.2"))) << messages(n.alpha).toStdString();

        const QString fromHost = ha.traceRoute(LinkedNetworks::addr("192.168.1.2"), std::nullopt);
        EXPECT_EQ(hopsOf(fromHost), (QStringList{"192.168.2.1", "10.0.0.1", "192.168.1.2"})) << fromHost.toStdString();
        const QString fromRouter = r1.traceRoute(LinkedNetworks::addr("192.168.1.2"));
        EXPECT_EQ(hopsOf(fromRouter), (QStringList{"10.0.0.1", "192.168.1.2"})) << fromRouter.toStdString();
        traces[acrossPrograms][0] = fromHost;
        traces[acrossPrograms][1] = fromRouter;
    }
    // The screens are the same either way.
    EXPECT_EQ(traces[0][0], traces[1][0]);
    EXPECT_EQ(traces[0][1], traces[1][1]);
}

// A far program that sends no hops (one without the field), or hops that do not
// read, gives the trace as before: the near side's hops and the destination.
TEST(EndToEndTest, ATraceReplyWithoutReadableHopsIsReadAsBefore)
{
    for (const char* hops : {static_cast<const char*>(nullptr), "10.0.0.1 not-an-address"}) {
        SCOPED_TRACE(hops ? hops : "no field");
        TraceLab lab;
        LinkedNetworks& n = lab.n;
        kv::Host& ha = lab.ha;
        kv::Router2600& r1 = lab.r1;
        kv::Router2600& r2 = lab.r2;
        n.linkAcrossPrograms();
        refreshRouters(n.alpha);
        refreshRouters(n.beta);
        r1.addRoute(LinkedNetworks::addr("192.168.1.0"), LinkedNetworks::addr("255.255.255.0"),
            LinkedNetworks::addr("10.0.0.1"));
        r2.addRoute(LinkedNetworks::addr("192.168.2.0"), LinkedNetworks::addr("255.255.255.0"),
            LinkedNetworks::addr("10.0.0.2"));
        n.peers.b().setResponder([&n, hops](const kv::PeerMessage& request) {
            std::optional<kv::PeerMessage> reply = n.facadeB->processReceivedMessage(request);
            if (reply && hops && reply->has(QStringLiteral("traceHops")))
                reply->set(QStringLiteral("traceHops"), QString::fromLatin1(hops));
            else if (reply)
                reply->fields.remove(QStringLiteral("traceHops"));
            return reply;
        });
        const QString trace = ha.traceRoute(LinkedNetworks::addr("192.168.1.2"), std::nullopt);
        EXPECT_EQ(hopsOf(trace), (QStringList {"192.168.2.1", "192.168.1.2"})) << trace.toStdString();
    }
}
