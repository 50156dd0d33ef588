#pragma once
// What the tests of the compact replays share: a described network built as a
// file loads it, everything the refresh leaves dumped as text, and a student's
// session compared with the replay on and off.
#include "network/device/Host.h"
#include "network/packet/PacketEvent.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/SubInterface.h"
#include "network/routing/RoutingFixture.h"
#include "network/switch/Switch2950.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QHash>

#include <functional>
#include <optional>
#include <random>
#include <vector>

namespace kvtest {

// Every packet event as "device port type direction"; a mark as "device mark".
struct EventLog : kv::PacketListener {
    QStringList lines;
    void update(const kv::PacketEvent& event) override
    {
        lines << (event.getPacket() ? event.getNodeName() + QLatin1Char(' ') + event.getInterfaceName().value_or(QString())
                          + QLatin1Char(' ') + event.getPacketType() + (event.isTransmit() ? QLatin1String(" tx") : QLatin1String(" rx"))
                                    : event.getNodeName() + QStringLiteral(" mark"));
    }
};

// What a refresh over tables that still hold a protocol's routes did with
// them: `own` is one router's table, `copied` another's whose copy the test
// keeps. After the refresh, `same` names the keys of `own` whose route object
// stayed, `shared` those of `copied` still holding the copy's object, and
// `stamped` those of `own` whose time stamp is not the refresh's.
struct RenewalWatch {
    using Table = kv::Config::RoutingTable;
    using Kind = bool (kv::IPRoute::*)() const;
    explicit RenewalWatch(Kind kind) : of(kind) {}
    Kind of;  // the protocol's routes
    QHash<QString, const kv::IPRoute*> ownHeld;
    QHash<QString, const kv::IPRoute*> copyHeld;
    std::optional<Table> copy;
    QString copyText;
    QStringList same, shared, stamped;

    static QString print(const Table& table)
    {
        QString out;
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            out += it.key() + QLatin1Char(' ') + (*it)->toString() + QLatin1Char('\n');
        return out;
    }
    QHash<QString, const kv::IPRoute*> held(const Table& table) const
    {
        QHash<QString, const kv::IPRoute*> routes;
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            if (((**it).*of)())
                routes.insert(it.key(), it->get());
        return routes;
    }
    void before(const Table& own, const Table& copied)
    {
        ownHeld = held(own);
        copy.emplace(copied);
        copyHeld = held(*copy);
        copyText = print(*copy);
        same.clear();
        shared.clear();
        stamped.clear();
    }
    void after(const Table& own, const Table& copied, qint64 now)
    {
        for (auto it = own.cbegin(); it != own.cend(); ++it) {
            if (!((**it).*of)())
                continue;
            if (ownHeld.value(it.key()) == it->get())
                same << it.key();
            if ((*it)->getLastProtocolUpdate() != now)
                stamped << it.key();
        }
        for (auto it = copied.cbegin(); it != copied.cend(); ++it)
            if (((**it).*of)() && copyHeld.value(it.key()) == it->get())
                shared << it.key();
    }
    // Renewed in place where the table alone held a route, replaced where
    // the copy shares it, every time stamp the refresh's, the copy unchanged.
    void expectRenewed(const QString& goneKey) const
    {
        EXPECT_TRUE(ownHeld.contains(goneKey));
        QStringList keys = ownHeld.keys();
        keys.sort();
        EXPECT_EQ(same, keys);
        EXPECT_EQ(stamped, QStringList());
        EXPECT_FALSE(copyHeld.isEmpty());
        EXPECT_EQ(shared, QStringList());
        EXPECT_EQ(print(*copy), copyText);
    }
};

// The parts of a test network every replay's tests describe alike; the same
// description builds the same network.
struct FloodLayout {
    struct Link {
        int a;
        const char* pa;
        int b;
        const char* pb;
    };
    int routers = 0;
    std::vector<Link> links;
    QList<int> loopbacks;
    QList<int> lans;                    // routers whose uncabled F0/1 carries a LAN
    QList<std::pair<int, QString>> statics;  // router, next hop
    QList<std::pair<int, const char*>> shutPorts;
    // Ports typed `ip nat inside` or `ip nat outside`, as a border router's are.
    struct NatPort {
        int router;
        const char* port;
        bool inside;
    };
    std::vector<NatPort> natPorts;
    // A serial link (by index) laid through a frame-relay switch of its own
    // instead, the n-th of them a router "FS<n>": a's port to its S0/0, its
    // S0/1 to b's, one PVC between them, DLCI 100 + n at a and 200 + n at b.
    // `fault` leaves one step of a lab being typed undone or wrong.
    struct FrameLink {
        enum Fault {
            None,
            NotDce,          // S0/0 without `frame-relay intf-type dce`
            NoRoute,         // S0/0 without its `frame-relay route`
            SwitchPortShut,  // S0/1 shut
            WrongDlci,       // b's DLCI not the PVC's
            Ietf,            // every port framed the IETF's way
            FarClocks,       // b's end the clocking one
            FarWithoutDlci,  // b's end the clocking one, without a DLCI
            SwitchClockless, // S0/1 clocking without its clock rate
            Faults
        };
        int link;
        Fault fault = None;
        // The address and DLCI on a point-to-point sub-interface of a's or
        // b's port ("S0/0.<dlci>") in place of the port's own.
        bool subAtA = false;
        bool subAtB = false;
    };
    std::vector<FrameLink> frameLinks;
    // Serial links (by index) that refuse what crosses them: 0 the clocking
    // end without its clock rate, 1 PPP at one end, 2 PPP with CHAP unanswered.
    QList<std::pair<int, int>> refusingLinks;
    // Serial links (by index) framed for frame relay straight between their
    // routers, each as the entry of straightFrameChanges() it names.
    QList<std::pair<int, int>> straightFrames;
    const FrameLink* frameLinkOf(int link) const
    {
        for (const FrameLink& frame : frameLinks)
            if (frame.link == link)
                return &frame;
        return nullptr;
    }
};

// What a lab leaves a serial link with while it is typed, done to the link's
// clocking end and the other: a clocking end without its clock rate (both
// ends too), framings that differ, CHAP whose passwords do not answer, and
// CHAP whose do, which lets the update through.
using SerialChange = std::function<void(kv::SerialInterface& clocking, kv::SerialInterface& other)>;
inline std::vector<std::pair<const char*, SerialChange>> serialLinkChanges()
{
    const auto ppp = [](kv::SerialInterface& a, kv::SerialInterface& b) {
        a.setEncapsulationProtocol(QStringLiteral("ppp"));
        b.setEncapsulationProtocol(QStringLiteral("ppp"));
    };
    return {
        {"clockless", [](kv::SerialInterface& a, kv::SerialInterface&) { a.setClockRate(0); }},
        {"both ends clockless",
         [](kv::SerialInterface& a, kv::SerialInterface& b) {
             a.setClockRate(0);
             b.setClockRate(0);
         }},
        {"ppp at one end", [](kv::SerialInterface& a, kv::SerialInterface&) { a.setEncapsulationProtocol(QStringLiteral("ppp")); }},
        {"ietf at the other",
         [](kv::SerialInterface&, kv::SerialInterface& b) { b.setEncapsulationProtocol(QStringLiteral("frame-relay ietf")); }},
        {"chap unanswered",
         [ppp](kv::SerialInterface& a, kv::SerialInterface& b) {
             ppp(a, b);
             a.setUsingChapAuth(true);
             a.notifyNetworkChanged();
         }},
        {"chap answered",
         [ppp](kv::SerialInterface& a, kv::SerialInterface& b) {
             ppp(a, b);
             for (kv::SerialInterface* end : {&a, &b}) {
                 const kv::SerialInterface* far = end == &a ? &b : &a;
                 end->getNode()->getRunningConfig()->put(
                     QString(kv::Node::CHAP_USER_PWD)
                         + far->getNode()->getRunningConfig()->getString(kv::Node::HOSTNAME).value_or(QString()),
                     QStringLiteral("Lab2026"));
             }
             a.setUsingChapAuth(true);
             a.notifyNetworkChanged();
         }},
    };
}

// Frame relay typed at both ends of a serial cable straight between two
// routers, no switch on it, done to the cable's clocking (and first) end and
// the other: with a DLCI at each end it carries an update as any cable
// does; a port without one refuses to send, and so does every port of a
// cable whose first end has none; the IETF's framing needs none.
inline std::vector<std::pair<const char*, SerialChange>> straightFrameChanges()
{
    const auto framed = [](kv::SerialInterface& a, kv::SerialInterface& b, int dlciA, int dlciB,
                           const char* encapsulation = "frame-relay") {
        for (auto [end, dlci] : {std::pair{&a, dlciA}, std::pair{&b, dlciB}}) {
            end->setEncapsulationProtocol(QString::fromLatin1(encapsulation));
            if (dlci)
                end->addDlci(dlci);
        }
    };
    return {
        {"frame relay, a DLCI at each end", [framed](kv::SerialInterface& a, kv::SerialInterface& b) { framed(a, b, 102, 201); }},
        {"frame relay, the first end without a DLCI",
         [framed](kv::SerialInterface& a, kv::SerialInterface& b) { framed(a, b, 0, 201); }},
        {"frame relay, the other end without a DLCI",
         [framed](kv::SerialInterface& a, kv::SerialInterface& b) { framed(a, b, 102, 0); }},
        {"frame relay without DLCIs", [framed](kv::SerialInterface& a, kv::SerialInterface& b) { framed(a, b, 0, 0); }},
        {"the IETF's frame relay without DLCIs",
         [framed](kv::SerialInterface& a, kv::SerialInterface& b) { framed(a, b, 0, 0, "frame-relay ietf"); }},
        {"frame relay, the clocking end without its rate",
         [framed](kv::SerialInterface& a, kv::SerialInterface& b) {
             framed(a, b, 102, 201);
             a.setClockRate(0);
         }},
    };
}

// Both lists above, one after the other.
inline std::vector<std::pair<const char*, SerialChange>> serialAndStraightFrameChanges()
{
    auto changes = serialLinkChanges();
    for (auto& change : straightFrameChanges())
        changes.push_back(std::move(change));
    return changes;
}

// A few serial links, not through a frame-relay switch, that refuse what crosses them.
inline void addRefusingLinks(FloodLayout& d, std::mt19937& random)
{
    for (int l = 0; l < int(d.links.size()); ++l)
        if (d.links[std::size_t(l)].pa[0] == 'S' && !d.frameLinkOf(l) && random() % 8u == 0)
            d.refusingLinks << std::pair{l, int(random() % 3u)};
}

// A few cabled ports typed for address translation, inside or outside;
// routing updates cross them as any other port.
inline void addNatPorts(FloodLayout& d, std::mt19937& random)
{
    for (const auto& link : d.links) {
        if (random() % 6u != 0)
            continue;
        const bool atA = random() % 2u == 0;
        const bool inside = random() % 2u == 0;
        d.natPorts.push_back({atA ? link.a : link.b, atA ? link.pa : link.pb, inside});
    }
}

// A few serial links, neither through a frame-relay switch nor refusing
// otherwise, framed for frame relay straight between their routers; drawn
// by a generator of their own, so that the rest of a mesh stays as it was.
inline void addStraightFrames(FloodLayout& d)
{
    std::mt19937 random(unsigned(d.routers * 229 + int(d.links.size()) * 13 + 7));
    const auto refusing = [&d](int l) {
        return std::any_of(d.refusingLinks.cbegin(), d.refusingLinks.cend(), [l](const auto& r) { return r.first == l; });
    };
    const auto changes = unsigned(straightFrameChanges().size());
    for (int l = 0; l < int(d.links.size()); ++l)
        if (d.links[std::size_t(l)].pa[0] == 'S' && !d.frameLinkOf(l) && !refusing(l) && random() % 6u == 0)
            d.straightFrames << std::pair{l, int(random() % changes)};
}

// Some serial links laid through frame-relay switches, a few with a fault.
inline void addFrameLinks(FloodLayout& d, std::mt19937& random)
{
    for (int l = 0; l < int(d.links.size()); ++l) {
        if (d.links[std::size_t(l)].pa[0] != 'S' || random() % 3u != 0)
            continue;
        const unsigned roll = random() % 16u;
        const auto fault = roll < 8 ? FloodLayout::FrameLink::None
                                    : FloodLayout::FrameLink::Fault(1 + roll % (FloodLayout::FrameLink::Faults - 1));
        d.frameLinks.push_back({l, fault, random() % 3u == 0, random() % 3u == 0});
    }
}

// rows x columns, S0/0 to the right, F0/0 down.
inline void addGridLinks(FloodLayout& d, int rows, int columns)
{
    d.routers = rows * columns;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int here = row * columns + column;
            if (column + 1 < columns)
                d.links.push_back({here, "S0/0", here + 1, "S0/1"});
            if (row + 1 < rows)
                d.links.push_back({here, "F0/0", here + columns, "F0/1"});
        }
    }
}

// 3 to 12 routers cabled at random, S0/0 to S0/1 and F0/0 to F0/0, each port
// once; `elsewhere`, where given, may take a pair of F0/0 ports instead.
inline void addRandomLinks(FloodLayout& d, std::mt19937& random, const std::function<bool(int, int)>& elsewhere = {})
{
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    d.routers = 3 + pick(10);
    static const char* serial[] = {"S0/0", "S0/1"};
    std::vector<std::vector<bool>> used(std::size_t(d.routers), std::vector<bool>(3, false));
    for (int tries = 0; tries < d.routers * 3; ++tries) {
        const int a = pick(d.routers);
        const int b = pick(d.routers);
        const int kind = pick(3);  // S0/0-S0/1 pairs, or F0/0 to F0/0
        if (a == b)
            continue;
        if (kind < 2) {
            const int pa = pick(2);
            if (used[std::size_t(a)][std::size_t(pa)] || used[std::size_t(b)][std::size_t(1 - pa)])
                continue;
            used[std::size_t(a)][std::size_t(pa)] = used[std::size_t(b)][std::size_t(1 - pa)] = true;
            d.links.push_back({a, serial[pa], b, serial[1 - pa]});
        } else {
            if (used[std::size_t(a)][2] || used[std::size_t(b)][2])
                continue;
            used[std::size_t(a)][2] = used[std::size_t(b)][2] = true;
            if (!elsewhere || !elsewhere(a, b))
                d.links.push_back({a, "F0/0", b, "F0/0"});
        }
    }
}

class FloodTest : public RoutingTest {
protected:
    void TearDown() override
    {
        RoutingTest::TearDown();
        time.reset();
    }

    // A port shut, half a minute on, opened again and a minute on, as a student
    // tries a link: the states `dump` reads after each change and at the end.
    template <class Dump>
    void shutAndReopen(kv::NodeInterface& port, QStringList& states, Dump dump)
    {
        port.setShutdown(true);
        states << dump();
        time->advance(30 * 1000);
        port.setShutdown(false);
        states << dump();
        time->advance(60 * 1000);
        states << dump();
    }

    // A fresh network, listened to and loading, with the routers and their cables.
    void beginBuild(const FloodLayout& d)
    {
        network.reset();
        // Both builds start at the same moment, so their time stamps compare.
        time = std::make_unique<kv::ManualScheduler>();
        kv::Scheduler::setInstance(time.get());
        network = std::make_unique<kv::Network>();
        routers.clear();
        network->addPacketListener(&events);
        events.lines.clear();
        network->setBuildInProgress(true);
        for (int i = 0; i < d.routers; ++i)
            routers << &router(qPrintable(QStringLiteral("R%1").arg(i)));
        frameSwitches.clear();
        int subnet = 0;
        for (const auto& link : d.links) {
            if (const FloodLayout::FrameLink* frame = d.frameLinkOf(subnet))
                layFrameRelay(*frame, link);
            else
                cable(*routers[link.a], link.pa, *routers[link.b], link.pb);
            const QString net = QStringLiteral("10.%1.%2.").arg(subnet / 200).arg(subnet % 200);
            ++subnet;
            up(*routers[link.a], link.pa, qPrintable(net + QLatin1Char('1')));
            up(*routers[link.b], link.pb, qPrintable(net + QLatin1Char('2')));
            if (const FloodLayout::FrameLink* frame = d.frameLinkOf(subnet - 1)) {
                if (frame->subAtA)
                    moveToSubInterface(*routers[link.a], link.pa);
                if (frame->subAtB)
                    moveToSubInterface(*routers[link.b], link.pb);
            }
        }
    }

    // A frame-relay switch between the link's two serial ports, as FrameLink has it.
    void layFrameRelay(const FloodLayout::FrameLink& frame, const FloodLayout::Link& link)
    {
        using Fault = FloodLayout::FrameLink::Fault;
        const int n = int(frameSwitches.size());
        kv::Router2600& fs = router(qPrintable(QStringLiteral("FS%1").arg(n)));
        frameSwitches << &fs;
        fs.getRunningConfig()->putBoolean(kv::Node::FRAME_SWITCHING, true);
        kv::Router2600& a = *routers[link.a];
        kv::Router2600& b = *routers[link.b];
        cable(fs, "S0/0", a, link.pa);
        if (frame.fault == Fault::FarClocks || frame.fault == Fault::FarWithoutDlci)
            cable(b, link.pb, fs, "S0/1");
        else
            cable(fs, "S0/1", b, link.pb);
        const auto serial = [](kv::Node& node, const char* name) { return dynamic_cast<kv::SerialInterface*>(port(node, name)); };
        const QString framing = frame.fault == Fault::Ietf ? QString(kv::SerialInterface::ENCAPSULATION_FRAME_IETF)
                                                           : QString(kv::SerialInterface::ENCAPSULATION_FRAME);
        for (kv::SerialInterface* p : {serial(fs, "S0/0"), serial(fs, "S0/1"), serial(a, link.pa), serial(b, link.pb)})
            p->setEncapsulationProtocol(framing);
        kv::SerialInterface* in = serial(fs, "S0/0");
        kv::SerialInterface* out = serial(fs, "S0/1");
        if (frame.fault != Fault::NotDce)
            in->setFrameInterfaceType(QString(kv::SerialInterface::FRAME_INTF_TYPE_DCE));
        out->setFrameInterfaceType(QString(kv::SerialInterface::FRAME_INTF_TYPE_DCE));
        if (frame.fault != Fault::NoRoute)
            in->addFrameRelayRoute(kv::FrameRelayRoute(100 + n, 200 + n, QStringLiteral("S0/1")));
        out->addFrameRelayRoute(kv::FrameRelayRoute(200 + n, 100 + n, QStringLiteral("S0/0")));
        in->setShutdown(false);
        out->setShutdown(frame.fault == Fault::SwitchPortShut);
        if (frame.fault == Fault::SwitchClockless)
            out->setClockRate(0);
        serial(a, link.pa)->addDlci(100 + n);
        if (frame.fault != Fault::FarWithoutDlci)
            serial(b, link.pb)->addDlci(frame.fault == Fault::WrongDlci ? 300 + n : 200 + n);
    }

    // The port's address and DLCI onto a point-to-point sub-interface named for the DLCI.
    static void moveToSubInterface(kv::Router2600& r, const char* name)
    {
        auto* serial = dynamic_cast<kv::SerialInterface*>(port(r, name));
        const auto dlcis = serial->getDlcis();
        if (dlcis.empty())
            return;
        const int dlci = *dlcis.begin();
        kv::SubInterface* sub = r.getOrCreateSubInterface(QStringLiteral("%1.%2").arg(QLatin1String(name)).arg(dlci));
        sub->getIPConfig().setIPAddress(serial->getIPConfig().getIPAddress(), serial->getIPConfig().getSubnetMask());
        sub->setDlci(dlci);
        serial->getIPConfig().setIPAddress(std::nullopt, std::nullopt);
        serial->setDlcis({});
        r.notifyNetworkChanged(serial, sub);
    }

    // The LANs, loopbacks and static routes.
    void addStubs(const FloodLayout& d)
    {
        for (int i : d.lans)
            up(*routers[i], "F0/1", qPrintable(QStringLiteral("172.16.%1.1").arg(i)));
        for (int i : d.loopbacks) {
            auto loop = std::make_unique<kv::LoopbackInterface>(qint64(0), routers[i]);
            kv::LoopbackInterface* lo = loop.get();
            routers[i]->getRunningPorts()->add(std::move(loop));
            lo->getIPConfig().setIPAddress(ip(qPrintable(QStringLiteral("192.168.%1.1").arg(i))), ip("255.255.255.255"));
            routers[i]->notifyNetworkChanged(lo);
        }
        for (const auto& [i, hop] : d.statics)
            routers[i]->addRoute(ip(qPrintable(QStringLiteral("172.30.%1.0").arg(i))), ip("255.255.255.0"), ip(qPrintable(hop)));
    }

    // A router on a stick: its F0/1 trunks to a 2950 of its own, sub-interfaces
    // F0/1.10 and F0/1.20 address 172.<octet>.<vlan>.1/24, and a host on each
    // VLAN's access port (F0/2, F0/3) at .10.
    kv::Node& layStick(kv::Router2600& router, int octet)
    {
        auto& sw = *network->add(std::make_unique<kv::Switch2950>());
        cable(router, "F0/1", sw, "F0/1");
        dynamic_cast<kv::FastEthernetInterface*>(port(sw, "F0/1"))->setTrunkMode(QString(kv::FastEthernetInterface::TRUNK_ON));
        kv::NodeInterface* stick = port(router, "F0/1");
        stick->setShutdown(false);
        for (int vlan : {10, 20}) {
            kv::SubInterface* sub = router.getOrCreateSubInterface(QStringLiteral("F0/1.%1").arg(vlan));
            sub->setVlanId(vlan);
            sub->getIPConfig().setIPAddress(ip(qPrintable(QStringLiteral("172.%1.%2.1").arg(octet).arg(vlan))), ip("255.255.255.0"));
            router.notifyNetworkChanged(stick, sub);
            kv::Node& host = *network->add(std::make_unique<kv::Host>());
            const QByteArray access = QStringLiteral("F0/%1").arg(vlan / 10 + 1).toLatin1();
            cable(host, "E0/0", sw, access.constData());
            up(host, "E0/0", qPrintable(QStringLiteral("172.%1.%2.10").arg(octet).arg(vlan)));
            dynamic_cast<kv::EthernetInterface*>(port(sw, access.constData()))->setVlanId(vlan);
        }
        return sw;
    }

    // The serial links made to refuse, the ports shut, and the load ended: the refresh runs.
    void endBuild(const FloodLayout& d)
    {
        const auto framings = straightFrameChanges();
        for (const auto& [l, change] : d.straightFrames) {
            const auto& link = d.links[std::size_t(l)];
            framings[std::size_t(change)].second(*dynamic_cast<kv::SerialInterface*>(port(*routers[link.a], link.pa)),
                                                 *dynamic_cast<kv::SerialInterface*>(port(*routers[link.b], link.pb)));
        }
        for (const auto& [l, kind] : d.refusingLinks) {
            const auto& link = d.links[std::size_t(l)];
            auto* a = dynamic_cast<kv::SerialInterface*>(port(*routers[link.a], link.pa));
            auto* b = dynamic_cast<kv::SerialInterface*>(port(*routers[link.b], link.pb));
            if (kind == 0)
                a->setClockRate(0);
            else
                for (kv::SerialInterface* end : kind == 1 ? std::vector{a} : std::vector{a, b})
                    end->setEncapsulationProtocol(QStringLiteral("ppp"));
            if (kind == 2)
                a->setUsingChapAuth(true);
        }
        for (const auto& nat : d.natPorts)
            port(*routers[nat.router], nat.port)->setNat(nat.inside);
        for (const auto& [i, name] : d.shutPorts)
            port(*routers[i], name)->setShutdown(true);
        network->setBuildInProgress(false);
        network->requestRouterUpdates();
    }

    // Between two periods, a router cabled to R0's S0/1 and R2's S0/0 and
    // addressed: its timer runs out of step with the others, and it gives R0 a
    // second path to R2.
    kv::Router2600& cableInOutOfStep()
    {
        time->advance(1500);
        kv::Router2600& fresh = router("R99");
        routers << &fresh;
        cable(*routers[0], "S0/1", fresh, "S0/0");
        cable(fresh, "S0/1", *routers[2], "S0/0");
        up(*routers[0], "S0/1", "10.99.0.1");
        up(fresh, "S0/0", "10.99.0.2");
        up(fresh, "S0/1", "10.99.1.1");
        up(*routers[2], "S0/0", "10.99.1.2");
        return fresh;
    }

    // What a route line shows of the protocol's own (its level, its area), and
    // the flags before its time stamp.
    struct RouteColumns {
        std::function<QString(const kv::IPRoute&)> own;
        std::function<QString(const kv::IPRoute&)> flags;
    };

    // Tables, sender records, errors, what `more` adds per router (link-state
    // databases), the troubleshooting texts and the events since the last call.
    QString dump(const RouteColumns& columns, const std::function<QString(kv::Router2600&)>& more)
    {
        QString out;
        QHash<const kv::IPConfig*, int> senders;
        for (kv::Router2600* r : routers) {
            out += r->getRunningConfig()->getString(kv::Node::HOSTNAME).value_or(QString()) + QLatin1Char('\n');
            for (auto it = r->getRoutingTable().cbegin(); it != r->getRoutingTable().cend(); ++it) {
                const kv::IPRoute& route = **it;
                QStringList ports;
                bool shared = false;
                if (route.getInterfaces()) {
                    ports = route.getInterfaces()->keys();
                    kv::NodeInterface* first = route.getInterfaces()->isEmpty() ? nullptr : route.getInterfaces()->first();
                    shared = first && route.getInterfaces()->isSharedWith(first->getRouteMap());
                }
                const auto& sender = route.getSender();
                if (sender && !senders.contains(sender.get()))
                    senders.insert(sender.get(), int(senders.size()));
                const int senderId = sender ? senders.value(sender.get()) : -1;
                out += QStringLiteral("  %1 m%2 d%3 %4 via %5 [%6]%7 from %8#%9 %10 t%11\n")
                           .arg(it.key())
                           .arg(route.getMetric())
                           .arg(route.getAdministrativeDistance())
                           .arg(columns.own(route))
                           .arg(route.getNextHop() ? route.getNextHop()->toString() : QStringLiteral("-"))
                           .arg(ports.join(QLatin1Char(',')))
                           .arg(shared ? QStringLiteral(" shared") : QString())
                           .arg(sender && sender->getIPAddress() ? sender->getIPAddress()->toString() : QStringLiteral("-"))
                           .arg(senderId)
                           .arg(columns.flags(route))
                           .arg(route.getLastProtocolUpdate().value_or(-1));
            }
            out += QStringLiteral("  errors ") + r->getErrors().join(QLatin1Char('|')) + QLatin1Char('\n');
            out += more(*r);
        }
        out += network->getSleuthixMessages().join(QLatin1Char('\n')) + QLatin1Char('\n');
        out += events.lines.join(QLatin1Char('\n'));
        events.lines.clear();
        return out;
    }

    // The session's states with the replay off, then on, state by state;
    // KV_FLOOD_DUMP writes a differing pair to /tmp/<prefix>ex<i>.txt and re<i>.txt.
    void compareSessions(const std::function<QStringList(bool replay)>& session, const char* prefix)
    {
        const QStringList exchanged = session(false);
        const QStringList replayed = session(true);
        ASSERT_EQ(replayed.size(), exchanged.size());
        for (qsizetype i = 0; i < exchanged.size(); ++i) {
            EXPECT_EQ(replayed[i], exchanged[i]) << "state " << i;
            if (qEnvironmentVariableIsSet("KV_FLOOD_DUMP") && replayed[i] != exchanged[i]) {
                QFile a(QStringLiteral("/tmp/%1ex%2.txt").arg(QLatin1String(prefix)).arg(i));
                QFile b(QStringLiteral("/tmp/%1re%2.txt").arg(QLatin1String(prefix)).arg(i));
                a.open(QIODevice::WriteOnly); a.write(exchanged[i].toUtf8());
                b.open(QIODevice::WriteOnly); b.write(replayed[i].toUtf8());
            }
        }
    }

    QList<kv::Router2600*> routers;
    QList<kv::Router2600*> frameSwitches;  // the frame-relay switches, apart from `routers`
    EventLog events;
    std::unique_ptr<kv::ManualScheduler> time;
};

}  // namespace kvtest
