// A converged RIP router's periodic update, taken without the exchange, leaves
// exactly what the exchange leaves: every table entry with its metric, sender,
// ports and time stamp, the sender records, the errors and troubleshooting
// texts and the packet events, period by period, through a student's session
// (a network added, a router cabled in out of step, a port shut long enough
// for its routes to die and opened again). Each session runs twice from the
// same description, once with the shortcut off.
#include "network/device/DebugListener.h"
#include "network/device/Host.h"
#include "network/port/SerialInterface.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/FloodFixture.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipRefresh.h"
#include "network/switch/Switch2950.h"

#include <algorithm>
#include <map>
#include <random>

using kvtest::ip;

namespace {

// What one test network is made of; the same description builds the same network.
struct Description : kvtest::FloodLayout {
    QList<int> rip;          // the routers that run RIP
    int version = 2;
    bool autoSummary = true;
    QList<int> version1;     // routers left at version 1 in a version 2 network
    QList<std::pair<int, const char*>> passive;  // ports passive for RIP
    QList<int> ospf;         // routers that run OSPF on every port too (RIP or not)
    QList<int> idleOspf;     // routers whose `router ospf 1` has no statement yet
    // Routers that run EIGRP 1 too (RIP or not), on every network or only the links'.
    QList<std::pair<int, bool>> eigrp;
    QList<int> igrp;         // routers that run IGRP 10 on the links too
    QList<std::tuple<int, const char*, const char*>> summaries;  // EIGRP 1 summary addresses: router, port, "address mask"
    // Cabled ports still without their address, as while a lab is typed: the
    // mask kept or not.
    QList<std::tuple<int, const char*, bool>> bare;
    // Frame-relay ports whose sub-interfaces are still without their address.
    QList<std::pair<int, const char*>> bareSubs;
    QList<int> hosts;        // routers with a host cabled to F0/1 (none of `lans`)
    QList<int> linkless;     // routers whose RIP lacks the links' network statement
    QList<std::pair<int, int>> debugged;  // router, and 1: `debug ip rip`, 2: its events, 3: both
    QList<int> twice;        // routers with a second statement in 10.0.0.0 (10.1.0.0)
    // Routers with a static default (to the far end of their S0/0) that they originate.
    QList<int> originating;
    // Serial links half typed: the clocking end without its clock rate; PPP
    // at the first end only, or at both with CHAP on the first and no users.
    QList<std::pair<int, const char*>> unclocked;
    QList<std::tuple<int, const char*, int, const char*, bool>> ppp;
    // Routers whose F0/0 meet at a 2950, with a host on it where `host`; the
    // switch addressed where `managed`; the host cabled and not yet
    // addressed, or its port shut, as a lab is typed.
    struct Switched {
        QList<int> routers;
        bool host = false;
        bool managed = false;
        bool bareHost = false;
        bool hostShut = false;
    };
    QList<Switched> switched;
};

struct DebugLines : kv::DebugListener {
    QStringList lines;
    void actionPerformed(const void*, const QString& text) override { lines << text; }
};

class RipRefreshTest : public kvtest::FloodTest {
protected:
    void TearDown() override
    {
        kv::RipRefresh::setEnabled(true);
        FloodTest::TearDown();
    }

    static kv::RipProtocol& process(kv::Router& r) { return *dynamic_cast<kv::RipProtocol*>(r.getRipProtocol()); }

    // RIP on every major network the router has a port in, as a student types it.
    static void runRip(kv::Router2600& r, int version, bool autoSummary, bool links = true)
    {
        kv::IPProtocol& rip = process(r);
        for (kv::NodeInterface* p : r.getInterfaces()) {
            const auto& address = p->getIPConfig().getIPAddress();
            if (!address)
                continue;
            const kv::Address network = *address->getClassfulAddress();
            if (!links && network == ip("10.0.0.0"))
                continue;
            rip.addNetworkStatement(network.toString(), {network, std::nullopt, 0});
        }
        r.getRunningConfig()->putBoolean(version == 1 ? kv::Node::IS_RIP_RUNNING : kv::Node::IS_RIP2_RUNNING, true);
        if (!autoSummary)
            r.setAutoSummary(false);
        rip.timerStart();
    }

    // Builds the network as a file loads it, with the shortcut on or off.
    void build(const Description& d, bool shortcut)
    {
        kv::RipRefresh::setEnabled(shortcut);
        beginBuild(d);
        addStubs(d);
        for (qsizetype n = 0; n < d.switched.size(); ++n) {
            const Description::Switched& lan = d.switched[n];
            kv::Node& sw = *network->add(std::make_unique<kv::Switch2950>());
            for (qsizetype k = 0; k < lan.routers.size(); ++k) {
                cable(*routers[lan.routers[k]], "F0/0", sw, qPrintable(QStringLiteral("F0/%1").arg(k + 1)));
                up(*routers[lan.routers[k]], "F0/0", qPrintable(QStringLiteral("10.250.%1.%2").arg(n).arg(k + 1)));
            }
            if (lan.host) {
                kv::Node& host = *network->add(std::make_unique<kv::Host>());
                cable(sw, "F0/9", host, "E0/0");
                if (!lan.bareHost)
                    up(host, "E0/0", qPrintable(QStringLiteral("10.250.%1.100").arg(n)));
                if (lan.hostShut)
                    port(host, "E0/0")->setShutdown(true);
            }
            if (lan.managed)
                sw.getRunningConfig()->getIPConfig().setIPAddress(ip(qPrintable(QStringLiteral("10.250.%1.99").arg(n))),
                                                                ip("255.255.255.0"));
        }
        bared.clear();
        for (const auto& [i, name, keepMask] : d.bare) {
            kv::NodeInterface* p = port(*routers[i], name);
            if (!p->getIPConfig().getIPAddress())
                continue;  // its address went to a sub-interface
            bared.push_back({p, *p->getIPConfig().getIPAddress()});
            p->getIPConfig().setIPAddress(std::nullopt, keepMask ? p->getIPConfig().getSubnetMask() : std::nullopt);
            routers[i]->notifyNetworkChanged(p);
        }
        for (const auto& [i, name] : d.bareSubs) {
            kv::NodeInterface* p = port(*routers[i], name);
            for (kv::SubInterface* sub : p->getSubInterfaces()) {
                sub->getIPConfig().setIPAddress(std::nullopt, std::nullopt);
                routers[i]->notifyNetworkChanged(p, sub);
            }
        }
        for (int i : d.hosts) {
            kv::Node& host = *network->add(std::make_unique<kv::Host>());
            cable(*routers[i], "F0/1", host, "E0/0");
            up(*routers[i], "F0/1", qPrintable(QStringLiteral("192.168.%1.1").arg(100 + i)));
            up(host, "E0/0", qPrintable(QStringLiteral("192.168.%1.10").arg(100 + i)));
        }
        for (int i : d.rip)
            runRip(*routers[i], d.version1.contains(i) ? 1 : d.version, d.autoSummary, !d.linkless.contains(i));
        for (int i : d.twice)
            process(*routers[i]).addNetworkStatement(QStringLiteral("10.1.0.0"), {ip("10.1.0.0"), std::nullopt, 0});
        for (int i : d.originating) {
            const kv::NodeInterface* far = port(*routers[i], "S0/0")->getOtherEnd();
            routers[i]->addRoute(ip("0.0.0.0"), ip("0.0.0.0"), *far->getIPConfig().getIPAddress());
            static_cast<kv::RipProtocol&>(process(*routers[i])).setDefaultInfoOriginate(true);
        }
        for (const auto& [i, name] : d.passive)
            port(*routers[i], name)->setPassive(routers[i]->getRipProtocol(), true);
        for (const auto& [i, name] : d.unclocked)
            dynamic_cast<kv::SerialInterface*>(port(*routers[i], name))->setClockRate(0);
        for (const auto& [a, pa, b, pb, chap] : d.ppp) {
            auto* first = dynamic_cast<kv::SerialInterface*>(port(*routers[a], pa));
            first->setEncapsulationProtocol(QString(kv::SerialInterface::ENCAPSULATION_PPP));
            if (chap) {
                dynamic_cast<kv::SerialInterface*>(port(*routers[b], pb))
                    ->setEncapsulationProtocol(QString(kv::SerialInterface::ENCAPSULATION_PPP));
                first->setUsingChapAuth(true);
            }
        }
        debugLines.clear();
        for (const auto& [i, what] : d.debugged) {
            auto& lines = debugLines[routers[i]];
            lines = std::make_unique<DebugLines>();
            process(*routers[i]).addDebugListener(lines.get());
            if (what & 1)
                process(*routers[i]).setRipDebugRunning(true);
            if (what & 2)
                process(*routers[i]).setEventDebugRunning(true);
        }
        for (const auto& [i, everywhere] : d.eigrp) {
            kv::Router2600& r = *routers[i];
            r.addEigrpProtocol(std::make_unique<kv::EigrpProtocol>(&r, 1));
            r.setEigrpRunning(true);
            kv::IPProtocol& eigrp = *r.findEigrpProtocol(1);
            for (kv::NodeInterface* p : r.getInterfaces())
                if (const auto& address = p->getIPConfig().getIPAddress()) {
                    const kv::Address network = *address->getClassfulAddress();
                    if (everywhere || network == ip("10.0.0.0"))
                        eigrp.addNetworkStatement(network.toString(), {network, std::nullopt, 0});
                }
        }
        for (int i : d.igrp) {
            kv::IgrpProtocol(routers[i], 10).addNetwork(ip("10.0.0.0"));
            routers[i]->setIgrpRunning(true);
        }
        for (const auto& [i, name, text] : d.summaries)
            port(*routers[i], name)->getEigrpSummaryAddresses()[1].insert(QString::fromLatin1(text));
        for (int i : d.ospf) {
            auto ospf = std::make_unique<kv::OspfProtocol>(routers[i], 1);
            const kv::OspfNetwork all{ip("0.0.0.0"), ip("255.255.255.255"), 0};
            ospf->addNetworkStatement(all.getKey(), {all.networkNumber, all.wildcardMask, all.areaNumber});
            routers[i]->addOspfProtocol(std::move(ospf));
            routers[i]->getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
        }
        for (int i : d.idleOspf) {
            routers[i]->addOspfProtocol(std::make_unique<kv::OspfProtocol>(routers[i], 1));
            routers[i]->getRunningConfig()->putBoolean(kv::Node::IS_OSPF_RUNNING, true);
        }
        endBuild(d);
    }

    QString dump()
    {
        const RouteColumns columns{[](const kv::IPRoute& route) { return route.isRIP2() ? QStringLiteral("v2") : QString(); },
                                   [](const kv::IPRoute& route) { return route.isSummary() ? QStringLiteral("summary") : QString(); }};
        return FloodTest::dump(columns, [this](kv::Router2600& r) {
            QString out = QStringLiteral("  senders ") + QStringList(process(r).getSenders().keys()).join(QLatin1Char(','))
                + QLatin1Char('\n');
            // What OSPF merged of the databases its peers handed on with RIP's refreshes.
            if (r.isOspfRunning())
                if (kv::LsaDatabase* db = r.getOspfLsaDb())
                    out += QStringLiteral("  lsdb ") + db->print();
            if (const auto it = debugLines.find(&r); it != debugLines.end()) {
                out += QStringLiteral("  debug ") + it->second->lines.join(QLatin1Char('|')) + QLatin1Char('\n');
                it->second->lines.clear();
            }
            return out;
        });
    }

    void periods(QStringList& states, int count)
    {
        for (int i = 0; i < count; ++i) {
            time->advance(kv::RipProtocol::UPDATE_TIME_INTERVAL);
            states << dump();
        }
    }

    // Loaded and converged; a network added at R1; a router cabled to R0 and
    // R2 between two periods, whose timer runs out of step with the others;
    // a port of R2 shut until its routes die, then opened again.
    QStringList session(const Description& d, bool shortcut)
    {
        build(d, shortcut);
        QStringList states{dump()};
        periods(states, 3);
        up(*routers[1], "F0/1", "172.18.0.1");
        process(*routers[1]).addNetwork(ip("172.18.0.0"));
        states << dump();
        periods(states, 2);
        kv::Router2600& fresh = cableInOutOfStep();
        runRip(fresh, d.version, d.autoSummary);
        process(fresh).addNetwork(ip("10.0.0.0"));
        states << dump();
        periods(states, 3);
        kv::NodeInterface* shut = port(*routers[2], "S0/1");
        shut->setShutdown(true);
        states << dump();
        periods(states, 7);
        shut->setShutdown(false);
        states << dump();
        periods(states, 4);
        // The first bare port gets its address, and its network statement.
        if (!bared.empty()) {
            auto [p, address] = bared.front();
            p->getIPConfig().setIPAddress(address, ip("255.255.255.0"));
            p->getNode()->notifyNetworkChanged(p);
            auto& r = *dynamic_cast<kv::Router2600*>(p->getNode());
            if (r.getRipProtocol())
                process(r).addNetwork(*address.getClassfulAddress());
            states << dump();
            periods(states, 2);
        }
        return states;
    }

    void expectSame(const Description& d, const char* prefix)
    {
        compareSessions([&](bool shortcut) { return session(d, shortcut); }, prefix);
    }

    std::vector<std::pair<kv::NodeInterface*, kv::Address>> bared;  // the bare ports, with the address they lack
    std::map<const kv::Router*, std::unique_ptr<DebugLines>> debugLines;
};

// rows x columns, S0/0 to the right, F0/0 down; every router runs RIP.
Description grid(int rows, int columns)
{
    Description d;
    kvtest::addGridLinks(d, rows, columns);
    for (int i = 0; i < d.routers; ++i)
        d.rip << i;
    return d;
}

// Three routers in a row, or in a triangle: R0 S0/0 - R1 S0/1, R1 S0/0 - R2 S0/1,
// and R2 F0/0 - R0 F0/0.
Description small(bool triangle)
{
    Description d;
    d.routers = 3;
    d.links = {{0, "S0/0", 1, "S0/1"}, {1, "S0/0", 2, "S0/1"}};
    if (triangle)
        d.links.push_back({2, "F0/0", 0, "F0/0"});
    d.rip = {0, 1, 2};
    d.lans << 0 << 2;
    return d;
}

TEST_F(RipRefreshTest, PeriodicUpdatesOfSmallLabsLeaveTheSame)
{
    for (const bool triangle : {false, true}) {
        for (const int version : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "triangle " << triangle << " version " << version);
            Description d = small(triangle);
            d.version = version;
            expectSame(d, "rip-small-");
        }
    }
}

// A grid with LANs, loopbacks and a static route, summarised at the major
// network borders and not; a router at version 1 among version 2 ones, and
// a router without RIP in the middle.
TEST_F(RipRefreshTest, PeriodicUpdatesOfAGridLeaveTheSame)
{
    Description mesh = grid(3, 3);
    mesh.lans << 4 << 8;
    mesh.loopbacks << 3;
    mesh.statics.push_back({6, QStringLiteral("10.0.0.2")});
    expectSame(mesh, "rip-grid-");
    mesh.autoSummary = false;
    expectSame(mesh, "rip-grid-nosummary-");

    Description mixed = grid(3, 3);
    mixed.lans << 5;
    mixed.version1 << 7;
    mixed.rip.removeAll(4);
    expectSame(mixed, "rip-grid-mixed-");
}

// A passive port empties the update on its way out, with a troubleshooting
// text; a neighbour's other processes take the update after RIP, each with
// its own dead-route scan, where OSPF outranks what RIP brings or RIP does
// not run there.
TEST_F(RipRefreshTest, PassivePortsAndOtherProtocolsLeaveTheSame)
{
    Description passive = grid(3, 3);
    passive.lans << 4;
    passive.passive = {{1, "S0/0"}, {4, "F0/0"}, {6, "S0/0"}};
    expectSame(passive, "rip-passive-");

    // OSPF everywhere outranks RIP; R5 runs OSPF alone.
    Description both = grid(3, 3);
    both.lans << 4;
    for (int i = 0; i < both.routers; ++i)
        both.ospf << i;
    both.rip.removeAll(5);
    both.passive = {{3, "S0/0"}};
    expectSame(both, "rip-ospf-");

    // The shortcut takes them.
    for (const Description* d : {&passive, &both}) {
        build(*d, true);
        time->advance(120 * 1000);
        dump();
        EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[4])));
        EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[d == &passive ? 1 : 3])));
        EXPECT_TRUE(dump().contains(QStringLiteral("can not transmit a routing update because it is passive")));
    }
}

// EIGRP or OSPF beside RIP hands on every refresh RIP stamps, out of the
// ports it covers: RIP's routes of the LANs go on through EIGRP's links; an
// OSPF without an OSPF neighbour sends nothing of them.
TEST_F(RipRefreshTest, EigrpOrOspfBesideRipLeaveTheSame)
{
    for (const bool everywhere : {false, true}) {
        SCOPED_TRACE(everywhere);
        Description d = grid(3, 3);
        d.lans << 0 << 4 << 8;
        d.loopbacks << 2;
        d.eigrp = {{1, everywhere}, {3, everywhere}, {4, false}, {7, everywhere}};
        d.passive = {{4, "S0/0"}};
        expectSame(d, "rip-eigrp-");
        d.version = 1;
        expectSame(d, "rip-eigrp-v1-");
    }

    Description d = grid(2, 3);
    d.lans << 0;
    d.eigrp = {{1, false}, {2, false}};
    build(d, true);
    time->advance(120 * 1000);
    dump();
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[0])));
    // R1 hands R0's LAN on twice: by RIP, then by EIGRP.
    EXPECT_EQ(dump().count(QStringLiteral("2600 Router B mark")), 2);

    // A summary address takes back nothing of its own key, on the port a
    // refresh arrives at, which EIGRP does not hand it on by, or elsewhere;
    // one in the port's own major network summarises nothing there.
    for (const char* name : {"S0/1", "S0/0"}) {
        SCOPED_TRACE(name);
        Description summarised = d;
        summarised.summaries = {{1, name, "172.16.0.0 255.255.0.0"}, {2, "F0/0", "10.0.0.0 255.0.0.0"}};
        expectSame(summarised, "rip-eigrp-summary-");
    }
    Description summarised = d;
    summarised.summaries = {{1, "S0/1", "172.16.0.0 255.255.0.0"}, {2, "F0/0", "10.0.0.0 255.0.0.0"}};
    build(summarised, true);
    time->advance(120 * 1000);
    dump();
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[0])));

    // IGRP beside RIP hands on alike, but what its own timer tells.
    Description igrp = d;
    igrp.igrp = {1, 4};
    igrp.loopbacks << 3;
    expectSame(igrp, "rip-igrp-");
    build(igrp, true);
    time->advance(120 * 1000);
    dump();
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[0])));

    // OSPF alone at R1 and at R5, which RIP reaches only at version 1 and
    // then over R4; R4 runs EIGRP too.
    Description lone = grid(2, 3);
    lone.lans << 0 << 5;
    lone.ospf = {1, 5};
    lone.version1 = {5};
    lone.eigrp = {{4, true}};
    lone.hosts = {1};
    expectSame(lone, "rip-ospf-lone-");
    build(lone, true);
    time->advance(120 * 1000);
    dump();
    for (int i : {0, 3, 4})
        EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[i]))) << i;
}

// OSPF beside RIP hands RIP's refreshes on to a router that runs OSPF, by
// cable or across a frame-relay switch: one that runs OSPF alone only scans
// its table and merges the database that came with them, one that runs RIP
// too takes them in as well; a link it lacks there reaches it.
TEST_F(RipRefreshTest, OspfPeersOfRipRoutersLeaveTheSame)
{
    Description d = small(false);
    d.rip = {0, 1};
    d.ospf = {1, 2};
    d.lans << 0 << 2;
    expectSame(d, "rip-ospf-peer-");
    using Frame = kvtest::FloodLayout::FrameLink;
    for (const Frame::Fault fault : {Frame::None, Frame::WrongDlci, Frame::SwitchPortShut, Frame::Ietf}) {
        SCOPED_TRACE(fault);
        Description framed = d;
        framed.frameLinks = {{1, fault}};
        expectSame(framed, "rip-ospf-peer-frame-");
    }
    Description grid23 = grid(2, 3);
    grid23.rip = {0, 1, 3, 4};
    grid23.ospf = {1, 2, 4, 5};
    grid23.lans << 0 << 3 << 5;
    grid23.loopbacks << 2;
    expectSame(grid23, "rip-ospf-peers-");
    // Into a switch with R2 and a host: a copy for each OSPF router there,
    // each flooded to every device; R2 only scans its table.
    Description lan = d;
    lan.switched = {{{1, 2}, true, false}};
    expectSame(lan, "rip-ospf-peer-switch-");

    build(d, true);
    time->advance(120 * 1000);
    dump();
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[0])));
    EXPECT_TRUE(dump().contains(QStringLiteral("2600 Router B S0/0 RIP Update tx\n2600 Router C S0/1 RIP Update rx")));
    Description framed = d;
    framed.frameLinks = {{1, Frame::None}};
    build(framed, true);
    time->advance(120 * 1000);
    dump();
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[0])));
    EXPECT_TRUE(dump().contains(QStringLiteral("2600 Router B S0/0 RIP Update tx\n2600 Router D S0/0 RIP Update rx\n"
                                               "2600 Router D S0/1 RIP Update tx\n2600 Router C S0/1 RIP Update rx")));

    build(lan, true);
    time->advance(120 * 1000);
    dump();
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[0])));
    EXPECT_TRUE(dump().contains(QStringLiteral("2600 Router B F0/0 RIP Update tx\n2950 Switch A F0/1 RIP Update rx")));

    // A link R1 holds and R2 lacks reaches R2 with the next refresh.
    const auto learnsLink = [this] {
        const kv::Address link = ip("10.99.0.1");
        routers[1]->getOspfLsaDb()->getRouterLinks(0).insert(link, link);
        ASSERT_FALSE(routers[2]->getOspfLsaDb()->getRouterLinks(0).contains(link));
        time->advance(kv::RipProtocol::UPDATE_TIME_INTERVAL);
        EXPECT_TRUE(routers[2]->getOspfLsaDb()->getRouterLinks(0).contains(link));
    };
    learnsLink();

    // A peer that runs RIP too takes the copy as a RIP update, and so learns
    // the link; the database rides on with what RIP hands on.
    Description both = d;
    both.rip = {0, 1, 2};
    expectSame(both, "rip-ospf-peer-rip-");
    build(both, true);
    time->advance(120 * 1000);
    dump();
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[0])));
    EXPECT_TRUE(dump().contains(QStringLiteral("2600 Router B S0/0 RIP Update tx\n2600 Router C S0/1 RIP Update rx")));
    learnsLink();

    // R1's `router ospf 1` typed, its statements not yet: it shares no area
    // with R2 in the backbone, and hands R2 nothing.
    Description idle = d;
    idle.ospf = {2};
    idle.idleOspf = {1};
    expectSame(idle, "rip-ospf-idle-");
    build(idle, true);
    time->advance(120 * 1000);
    dump();
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[0])));
}

// A far port without its address (the mask kept or not), or shut down,
// refuses the update with the far end's troubleshooting texts, and nothing is
// heard; given its address, it learns at the next period.
TEST_F(RipRefreshTest, FarPortsWithoutAddressOrShutLeaveTheSame)
{
    Description d = small(true);
    d.bare = {{1, "S0/1", false}, {2, "F0/0", true}};
    d.shutPorts = {{2, "S0/1"}};
    d.lans << 1;
    expectSame(d, "rip-bare-");

    build(d, true);
    time->advance(120 * 1000);
    dump();
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[0])));
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[1])));
    const QString after = dump();
    EXPECT_TRUE(after.contains(QStringLiteral("The hosts are in different subnets")));
    EXPECT_TRUE(after.contains(QStringLiteral("not set up an IP address for the interface")));
    EXPECT_TRUE(after.contains(QStringLiteral("Interface S0/1 is shut down.")));
}

// Serial links half typed refuse alike: a clocking end without its clock
// rate takes nothing of what leaves for it; framings that differ, or a CHAP
// challenge nobody answers, send nothing, passive ports and empty updates too.
TEST_F(RipRefreshTest, HalfTypedSerialLinksLeaveTheSame)
{
    Description d = grid(2, 3);
    d.lans << 0 << 4;
    d.unclocked = {{0, "S0/0"}};
    d.ppp = {{1, "S0/0", 2, "S0/1", false}, {4, "S0/0", 5, "S0/1", true}};
    d.passive = {{5, "S0/1"}};
    expectSame(d, "rip-serial-");

    build(d, true);
    time->advance(120 * 1000);
    dump();
    for (int i : {1, 2, 3, 4, 5})
        EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[i]))) << i;
    const QString after = dump();
    EXPECT_TRUE(after.contains(QStringLiteral("2600 Router B S0/1 RIP Update tx")));
    EXPECT_FALSE(after.contains(QStringLiteral("2600 Router A S0/0 RIP Update rx")));
}

// Frame relay at both ends of a cable straight between two routers: with
// its DLCIs it carries the update as any cable; a port without one, or any
// port of a cable whose first end has none, sends nothing, and a clocking
// end without its rate takes nothing.
TEST_F(RipRefreshTest, FrameRelayStraightBetweenRoutersLeavesTheSame)
{
    const auto changes = kvtest::straightFrameChanges();
    for (int c = 0; c < int(changes.size()); ++c) {
        SCOPED_TRACE(changes[std::size_t(c)].first);
        Description d = grid(2, 3);
        d.lans << 0 << 4;
        d.straightFrames = {{0, c}};
        expectSame(d, "rip-framed-");

        build(d, true);
        time->advance(120 * 1000);
        dump();
        for (int i = 0; i < d.routers; ++i)
            EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[i]))) << i;
    }
}

// Routers on a switch take the update in the switch's port order, each
// handing on what it took before the next hears it; a host there drops it,
// and a switch with an address floods it nowhere.
TEST_F(RipRefreshTest, RoutersOnASwitchLeaveTheSame)
{
    Description d = grid(2, 3);
    d.lans << 0 << 4;
    d.switched = {{{3, 5}, true, false}};
    expectSame(d, "rip-switch-");
    d.switched.front().managed = true;
    expectSame(d, "rip-switch-managed-");

    // R3's refresh of `d` converged is taken: the troubleshooting texts it writes.
    const auto textsOfRefresh = [&] {
        build(d, true);
        time->advance(120 * 1000);
        network->clearSleuthixMessages();
        EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[3])));
        return network->getSleuthixMessages().size();
    };
    // The host cabled and not yet addressed, or shut, refuses each update.
    for (const auto& [bare, shut] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
        d.switched.front() = {{3, 5}, true, false, bare, shut};
        expectSame(d, "rip-switch-host-");
    }
    EXPECT_EQ(textsOfRefresh(), 2);
    // So does R5's port there, shut or not yet addressed (its mask kept or not).
    d.switched.front() = {{3, 5}, true, false};
    for (bool keepMask : {false, true}) {
        d.bare = {{5, "F0/0", keepMask}};
        expectSame(d, "rip-switch-bare-");
    }
    EXPECT_EQ(textsOfRefresh(), 1);
    d.bare.clear();
    d.shutPorts = {{5, "F0/0"}};
    expectSame(d, "rip-switch-shut-");
    d.shutPorts.clear();
    Description three = small(false);
    three.switched = {{{0, 1, 2}, true, false}};
    expectSame(three, "rip-switch-three-");
    build(three, true);
    time->advance(120 * 1000);
    dump();
    for (int i : {0, 1, 2})
        EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[i]))) << i;
    EXPECT_TRUE(dump().contains(QStringLiteral("2950 Switch A F0/1 RIP Update rx")));
}

// A link through a frame-relay switch carries the update to the router at
// the circuit's far end; each step of the switch's lab left undone refuses it
// where the frames meet it, with the exchange's events and texts.
TEST_F(RipRefreshTest, FrameRelaySwitchesLeaveTheSame)
{
    using Frame = kvtest::FloodLayout::FrameLink;
    for (int f = Frame::None; f < Frame::Faults; ++f) {
        SCOPED_TRACE(f);
        Description d = small(true);
        d.frameLinks = {{0, Frame::Fault(f)}};
        expectSame(d, "rip-frame-");
    }
    Description sub = small(true);
    sub.frameLinks = {{0, Frame::None, true, false}};
    expectSame(sub, "rip-frame-sub-");
    // Both of R1's serial links through switches: a refresh of R4's
    // loopback it hands on leaves each on that port's own DLCI.
    Description both = grid(2, 3);
    both.frameLinks = {{0}, {2}};
    both.loopbacks << 4;
    expectSame(both, "rip-frame-both-");
    build(both, true);
    time->advance(120 * 1000);
    dump();
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[4])));

    Description d = small(true);
    d.frameLinks = {{0, Frame::None}};
    build(d, true);
    time->advance(120 * 1000);
    dump();
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[0])));
    EXPECT_TRUE(dump().contains(QStringLiteral("2600 Router D S0/0 RIP Update rx\n2600 Router D S0/1 RIP Update tx\n"
                                               "2600 Router B S0/1 RIP Update rx")));
}

// Point-to-point sub-interfaces at either end of a circuit: the port sends as
// its first, without auto-summary, and takes in what arrives by any of them;
// `debug ip rip` at both ends. One still without its address hears nothing
// and says so; one that sends leaves a record without an address, which no
// neighbour notes.
TEST_F(RipRefreshTest, FrameRelaySubInterfacesLeaveTheSame)
{
    using Frame = kvtest::FloodLayout::FrameLink;
    for (const auto& [atA, atB] : {std::pair{true, false}, {false, true}, {true, true}}) {
        for (const Frame::Fault fault : {Frame::None, Frame::WrongDlci, Frame::SwitchPortShut}) {
            SCOPED_TRACE(testing::Message() << atA << atB << " fault " << fault);
            Description d = small(true);
            d.lans << 1;
            d.frameLinks = {{0, fault, atA, atB}};
            d.debugged = {{0, 3}, {1, 1}};
            expectSame(d, "rip-frame-subs-");
        }
        for (int bare : {0, 1}) {
            SCOPED_TRACE(testing::Message() << atA << atB << " bare " << bare);
            Description d = small(false);
            d.lans << 1;
            d.frameLinks = {{0, Frame::None, atA, atB}};
            d.bareSubs = {{bare, bare == 0 ? "S0/0" : "S0/1"}};
            d.debugged = {{0, 1}, {1, 1}};
            expectSame(d, "rip-frame-subs-bare-");
        }
    }

    Description d = small(true);
    d.lans << 0 << 1;
    d.frameLinks = {{0, Frame::None, true, true}};
    build(d, true);
    time->advance(120 * 1000);
    dump();
    for (int i : {0, 1})
        EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[i]))) << i;
    const QString after = dump();
    EXPECT_TRUE(after.contains(QStringLiteral("2600 Router A S0/0 RIP Update tx\n2600 Router D S0/0 RIP Update rx\n"
                                              "2600 Router D S0/1 RIP Update tx\n2600 Router B S0/1 RIP Update rx")));
    EXPECT_TRUE(after.contains(QStringLiteral("senders 10.0.0.1/24")));
}

// A host hears the update and drops it; a neighbour whose RIP does not run
// on the arrival port only ages its table, and so do its other processes.
TEST_F(RipRefreshTest, HostsAndUncoveredPortsLeaveTheSame)
{
    Description d = small(true);
    d.lans = {0};
    d.hosts = {1, 2};
    d.linkless = {2};
    d.ospf = {2};
    expectSame(d, "rip-hosts-");

    build(d, true);
    time->advance(120 * 1000);
    dump();
    for (int i : {0, 1})
        EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[i])));
    EXPECT_TRUE(dump().contains(QStringLiteral("Host A E0/0 RIP Update rx")));
}

// A border router's ports typed for address translation, inside and
// outside: the periodic updates cross them as any other port.
TEST_F(RipRefreshTest, TranslatedPortsLeaveTheSame)
{
    Description d = grid(3, 3);
    d.lans << 4;
    d.natPorts = {{4, "S0/0", false}, {4, "F0/0", true}, {4, "F0/1", true}, {5, "S0/1", true}};
    expectSame(d, "rip-nat-");

    build(d, true);
    time->advance(120 * 1000);
    dump();
    for (int i : {1, 3, 4, 5, 7})
        EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[i])));
}

// `debug ip rip` writes the sending router's lines and each receiver's, its
// events their counts, period by period as the exchange does.
TEST_F(RipRefreshTest, DebugLinesLeaveTheSame)
{
    Description d = grid(2, 3);
    d.lans << 0 << 5;
    d.passive = {{1, "S0/0"}};
    d.debugged = {{1, 1}, {2, 2}, {4, 3}};
    expectSame(d, "rip-debug-");
    // Each route listed once: a second statement in one classful network, a
    // default originated beside several statements.
    Description twice = d;
    twice.twice << 1 << 4;
    twice.originating << 1;
    expectSame(twice, "rip-debug-twice-");

    build(d, true);
    time->advance(120 * 1000);
    dump();
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[1])));
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[5])));
    time->advance(kv::RipProtocol::UPDATE_TIME_INTERVAL);
    const QString lines = dump();
    EXPECT_TRUE(lines.contains(QStringLiteral("RIP: sending v2 update to 224.0.0.9 via")));
    EXPECT_TRUE(lines.contains(QStringLiteral("RIP: received v2 update from")));
    EXPECT_TRUE(lines.contains(QStringLiteral("RIP: Update contains")));
}

// Random meshes of 3 to 12 routers: some without RIP, some at version 1, LANs
// and loopbacks, hosts, passive ports, ports without their address or shut,
// RIP without the links' statement, `debug ip rip` and its events, serial
// links half typed, routers on switches, frame-relay switches (sub-interfaces
// at either end, some still without their address), OSPF or
// EIGRP beside RIP or alone, OSPF peers of RIP's neighbours.
Description randomMesh(std::mt19937& random)
{
    Description d;
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Some F0/0 pairs meet at a switch, a third router sometimes with them.
    kvtest::addRandomLinks(d, random, [&](int a, int b) {
        if (pick(3) != 0)
            return false;
        d.switched.push_back({{a, b}, pick(3) == 0, pick(6) == 0});
        return true;
    });
    if (!d.switched.isEmpty() && pick(3) == 0)
        for (int i = 0; i < d.routers; ++i) {
            const auto& used = d.switched;
            bool free = std::none_of(d.links.cbegin(), d.links.cend(), [i](const auto& link) {
                return (link.a == i && QLatin1String(link.pa) == QLatin1String("F0/0"))
                    || (link.b == i && QLatin1String(link.pb) == QLatin1String("F0/0"));
            });
            for (const auto& lan : used)
                free = free && !lan.routers.contains(i);
            if (free) {
                d.switched.front().routers << i;
                break;
            }
        }
    d.version = pick(4) == 0 ? 1 : 2;
    d.autoSummary = pick(3) != 0;
    for (int i = 0; i < d.routers; ++i) {
        if (pick(6) != 0)
            d.rip << i;
        else if (pick(2) == 0)
            d.ospf << i;
        if (pick(8) == 0)
            d.ospf << i;
        if (d.version == 2 && pick(10) == 0)
            d.version1 << i;
        if (pick(3) == 0)
            d.lans << i;
        else if (pick(3) == 0)
            d.hosts << i;
        if (pick(10) == 0)
            d.linkless << i;
        if (pick(5) == 0)
            d.debugged.push_back({i, 1 + pick(3)});
        if (pick(4) == 0)
            d.loopbacks << i;
    }
    for (const auto& link : d.links) {
        if (pick(6) == 0)
            d.passive << std::pair{link.a, link.pa};
        if (pick(10) == 0)
            d.passive << std::pair{link.b, link.pb};
        if (pick(8) == 0)
            d.bare.push_back({link.b, link.pb, pick(2) == 0});
        if (pick(12) == 0)
            d.shutPorts.push_back({link.a, link.pa});
        if (link.pa[0] == 'S' && pick(10) == 0)
            d.unclocked.push_back({link.a, link.pa});
        else if (link.pa[0] == 'S' && pick(10) == 0)
            d.ppp.push_back({pick(2) ? link.a : link.b, pick(2) ? link.pa : link.pb, link.b, link.pb, pick(2) == 0});
    }
    // Drawn apart, so that the meshes above stay as they were.
    std::mt19937 frames(unsigned(d.routers * 131 + int(d.links.size())));
    if (frames() % 3u == 0) {
        kvtest::addFrameLinks(d, frames);
        for (const auto& frame : d.frameLinks) {
            const auto& link = d.links[std::size_t(frame.link)];
            if ((frame.subAtA || frame.subAtB) && frames() % 5u == 0)
                d.bareSubs.push_back(frame.subAtA ? std::pair{link.a, link.pa} : std::pair{link.b, link.pb});
        }
    }
    // OSPF beside some RIP routers, and alone on some routers without RIP:
    // the peers OSPF hands RIP's refreshes on to.
    std::mt19937 peers(unsigned(d.routers * 53 + int(d.links.size()) * 11 + 5));
    if (peers() % 3u != 0)
        for (int i = 0; i < d.routers; ++i)
            if (!d.ospf.contains(i) && (!d.rip.contains(i) || peers() % 3u == 0))
                d.ospf << i;
    std::mt19937 beside(unsigned(d.routers * 71 + int(d.links.size()) * 7 + 3));
    if (beside() % 2u == 0) {
        for (int i = 0; i < d.routers; ++i)
            if (beside() % 3u == 0) {
                d.eigrp.push_back({i, beside() % 3u == 0});
                static const char* const texts[] = {"172.16.0.0 255.255.0.0", "10.0.0.0 255.0.0.0", "172.16.0.0 255.255.252.0"};
                for (const auto& link : d.links)
                    if (link.a == i && beside() % 4u == 0)
                        d.summaries.push_back({i, link.pa, texts[beside() % 3u]});
            } else if (beside() % 5u == 0) {
                d.igrp << i;
            }
    }
    // Address translation on a few ports, drawn apart as well.
    std::mt19937 nat(unsigned(d.routers * 173 + int(d.links.size()) * 3 + 1));
    kvtest::addNatPorts(d, nat);
    // Frame relay straight between two routers on a few serial links.
    kvtest::addStraightFrames(d);
    // Hosts and routers' ports on the switches not yet addressed, or shut,
    // drawn apart as well.
    std::mt19937 typing(unsigned(d.routers * 227 + int(d.links.size()) * 13 + 6));
    for (Description::Switched& lan : d.switched) {
        lan.bareHost = lan.host && typing() % 3u == 0;
        lan.hostShut = lan.host && typing() % 4u == 0;
        if (typing() % 5u == 0)
            d.bare.push_back({lan.routers.back(), "F0/0", typing() % 2u == 0});
    }
    return d;
}

TEST_F(RipRefreshTest, RandomMeshesLeaveTheSame)
{
    std::mt19937 random(20261230);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const Description d = randomMesh(random);
        ASSERT_EQ(session(d, true), session(d, false));
    }
}

// The shortcut takes a converged router's update, and leaves untouched to the
// exchange any that would change a table.
TEST_F(RipRefreshTest, ShortcutTakesOnlyWhatChangesNoTable)
{
    Description d = grid(3, 3);
    d.lans << 4;
    build(d, true);
    time->advance(120 * 1000);
    dump();
    EXPECT_TRUE(kv::RipRefresh::refresh(process(*routers[4])));
    EXPECT_TRUE(dump().contains(QStringLiteral("2600 Router E mark\n2600 Router E S0/0 RIP Update tx\n2600 Router F S0/1 RIP Update rx")));

    // R1 has lost what it learned, as a table that was cleared.
    QStringList learned;
    for (auto it = routers[1]->getRoutingTable().cbegin(); it != routers[1]->getRoutingTable().cend(); ++it)
        if ((*it)->isRIP2())
            learned << it.key();
    ASSERT_FALSE(learned.isEmpty());
    for (const QString& key : learned)
        routers[1]->getRoutingTable().remove(key);
    const QString before = dump();
    EXPECT_FALSE(kv::RipRefresh::refresh(process(*routers[4])));
    EXPECT_EQ(dump(), before);

    // A statement whose network has no port up lists nothing, and nothing is sent.
    kv::Router2600& idle = router("R42");
    runRip(idle, 2, true);
    process(idle).addNetwork(ip("172.20.0.0"));
    dump();
    const QString quiet = dump();
    EXPECT_TRUE(kv::RipRefresh::refresh(process(idle)));
    EXPECT_EQ(dump(), quiet);

    kv::RipRefresh::setEnabled(false);
    EXPECT_FALSE(kv::RipRefresh::refresh(process(*routers[0])));
}

}  // namespace
