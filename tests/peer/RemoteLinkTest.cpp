// Two networks joined through their connector devices: in this program, and
// across two "programs" that talk through an in-process peer link on a manual clock.

#include "peer/ConfluoFacade.h"
#include "util/ConfluoResources.h"
#include "peer/InProcessPeerLink.h"
#include "network/link/Confluo.h"
#include "network/link/InterfaceProxies.h"
#include "network/link/LinkConnectionException.h"
#include "network/OperationNotSupportedError.h"
#include "network/packet/PacketXmlReader.h"
#include "network/routing/RouteException.h"
#include "network/testkit/TestNetwork.h"
#include "support/LogCapture.h"
#include "util/Clock.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

using kvtest::ip;
using kvtest::TestDevice;
using kvtest::TestNetworkBuilder;

namespace {

// A router that records the two halves of each routing-update request.
class CountingRouter : public TestDevice {
public:
    CountingRouter() : TestDevice(kv::NodeModel::Router2600, QStringLiteral("2600 Router"))
    {
        addPort(QStringLiteral("F0/0"));
    }
    // Records the call instead of touching any routes. Routers of both networks can write to one
    // log, so its order shows how the halves interleave across the link.
    void removeProtocolRoutes(kv::RoutingProtocol p) override { *log << tag + QStringLiteral(" forget %1").arg(int(p)); }
    void broadcastProtocolNetworks(kv::RoutingProtocol p) override
    {
        *log << tag + QStringLiteral(" announce %1").arg(int(p));
    }
    // Not owned. It has to be set before the network asks for updates, because both overrides
    // write through it without a check.
    QStringList* log = nullptr;
    QString tag;
};

// The network takes ownership; the reference holds until the connector is removed or its network
// is destroyed. The cast fits because add() hands back the node it was given.
kv::Confluo& addConfluo(kv::Network& network)
{
    return static_cast<kv::Confluo&>(*network.add(std::make_unique<kv::Confluo>()));
}

// Cables a device's port to a connector port; serial cables start at the device (DCE).
void cableToConfluo(kv::Node& device, const char* port, kv::Confluo& confluo, const char* confluoPort)
{
    kv::NodeInterface* p = device.getInterface(QString::fromLatin1(port));
    kv::NodeInterface* c = confluo.getInterface(QString::fromLatin1(confluoPort));
    std::shared_ptr<kv::Connection> cable;
    if (auto* serial = dynamic_cast<kv::SerialInterface*>(p))
        cable = serial->createConnection(kv::Connection::DCE, &device);
    else
        cable = p->createConnection(&device);
    // Both ports share this one cable object: its source was set when it was created, and the
    // connector port becomes its destination here.
    cable->setDestination(&confluo, c);
    p->setConnection(cable);
    c->setConnection(cable);
}

// Two programs, alice's with network "alpha.pxm" and bob's with "beta.pxm", each
// with a connector device and a host cabled to it.
struct Programs {
    // Members are built in this order and destroyed in reverse. The waiters inside link are made
    // from clock, and the facades from the two ends of link, so neither may move below its users.
    kv::ManualScheduler clock;
    kv::InProcessPeerLink link{QStringLiteral("alice@lab"), QStringLiteral("bob@lab"), QStringLiteral("ALTUM1.0"),
                               std::make_unique<kv::ManualReplyWaiter>(clock),
                               std::make_unique<kv::ManualReplyWaiter>(clock)};
    TestNetworkBuilder alice{QStringLiteral("alpha.pxm")};
    TestNetworkBuilder bob{QStringLiteral("beta.pxm")};
    kv::Network bobsNetworkAsSeen{QStringLiteral("beta.pxm")};  // what alice knows of bob's network: its name
    std::shared_ptr<kv::ConfluoFacade> facadeA = std::make_shared<kv::ConfluoFacade>(link.a());
    std::shared_ptr<kv::ConfluoFacade> facadeB = std::make_shared<kv::ConfluoFacade>(link.b());
    kv::Confluo* ca = nullptr;
    kv::Confluo* cb = nullptr;
    TestDevice* ha = nullptr;
    TestDevice* hb = nullptr;
    // Milliseconds of wall time, apart from the manual clock: cached answers age by this value,
    // while waits for replies run on clock. A test can thus age the cache without waiting, and
    // wait without ageing it.
    qint64 wallClock = 1'000'000;

    Programs()
    {
        kv::Clock::pin([this] { return QDateTime::fromMSecsSinceEpoch(wallClock); });
        // Each side knows its own network by exact name and answers null for any other, as a
        // program would for a network it has not opened.
        facadeA->setNetworkLookup([this](const QString& n) { return n == alice.network().getName() ? &alice.network() : nullptr; });
        facadeB->setNetworkLookup([this](const QString& n) { return n == bob.network().getName() ? &bob.network() : nullptr; });
        // From here on both ends answer requests. The lookups are set first because requests name
        // the network they are meant for.
        facadeA->serve();
        facadeB->serve();
        ca = &addConfluo(alice.network());
        cb = &addConfluo(bob.network());
        // Ties each connector to its end of the in-process link. Without this it would talk
        // through the program session that the installed factory supplies.
        ca->setFacade(facadeA);
        cb->setFacade(facadeB);
        ha = &alice.host();
        hb = &bob.host();
        alice.address(*ha, "E0/0", "10.0.0.1", "255.255.255.0");
        bob.address(*hb, "E0/0", "10.0.0.2", "255.255.255.0");
    }
    ~Programs()
    {
        // The pinned function reads wallClock through this object, so it must be taken out before
        // the object goes.
        kv::Clock::pin(nullptr);
        // The settings are shared by the whole process. A test that set the cache time to 0 would
        // otherwise pass that on to the tests after it.
        kv::ConfluoResources::getInstance().add(QString(kv::ConfluoResources::CONFLUO_CACHE_TIME),
                                                QStringLiteral("5000"), false);
    }
    // Kept out of the constructor so that tests of failed links can choose their own cabling. Both
    // connectors use F0/0 here, so the port types match.
    void cableHosts()
    {
        cableToConfluo(*ha, "E0/0", *ca, "F0/0");
        cableToConfluo(*hb, "E0/0", *cb, "F0/0");
    }
    void linkUp()
    {
        cableHosts();
        alice.network().connect(QStringLiteral("bob@lab"), bobsNetworkAsSeen);
        // Linking sends messages of its own. Clearing them lets tests count from zero what they
        // cause themselves.
        link.a().clearSent();
        link.b().clearSent();
    }
};

// Programs is also used without the fixture, where a test needs a new pair for every case.
struct TwoPrograms : ::testing::Test, Programs {};

}  // namespace

TEST_F(TwoPrograms, LinkingSetsBothConnectorsAndAPacketCrossesThroughTheProxies)
{
    linkUp();
    EXPECT_TRUE(ca->isConnected());
    EXPECT_TRUE(cb->isConnected());
    // The status text shortens the names, "beta.pxm" to beta and "bob@lab" to bob. The remote user
    // and network kept on the connector stay complete.
    EXPECT_EQ(ca->getConnectionStatus(), QStringLiteral("Linked to remote network beta owned by bob"));
    EXPECT_EQ(cb->getCurrentRemoteUser(), QStringLiteral("alice@lab"));
    EXPECT_EQ(cb->getCurrentRemoteNetwork(), QStringLiteral("alpha.pxm"));

    // Both hosts are called Host A in their own network, so the text alone does not tell the sides
    // apart; the listener that saw it does.
    kvtest::RecordingPacketListener seenA, seenB;
    alice.network().addPacketListener(&seenA);
    bob.network().addPacketListener(&seenB);
    kv::Packet echo(kv::Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.2"));
    ha->getInterface(QStringLiteral("E0/0"))->transmitPacket(echo);

    // The request reached bob's host as if over a cable, and its reply came back to alice's.
    EXPECT_TRUE(seenB.seen.contains(QStringLiteral("Host A E0/0 REC Echo Request"))) << seenB.seen.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(seenA.seen.contains(QStringLiteral("Host A E0/0 REC Echo Reply"))) << seenA.seen.join(QLatin1Char('\n')).toStdString();
    // One message each way: the echo request goes out as alice's packet-received request, the echo
    // reply comes back as bob's.
    EXPECT_EQ(link.a().countSent(QStringLiteral("request:packet-received")), 1);
    EXPECT_EQ(link.b().countSent(QStringLiteral("request:packet-received")), 1);
    EXPECT_EQ(clock.now(), 0) << "answered peers never wait";

    // The far side's questions about the near port go through the proxies too.
    kv::NodeInterface* proxy = ca->getInterface(QStringLiteral("F0/0"));
    EXPECT_TRUE(proxy->hasAddress(ip("10.0.0.2")));
    EXPECT_FALSE(proxy->hasAddress(ip("10.0.0.9")));
    ASSERT_NE(proxy->getNode(true), nullptr);
    EXPECT_EQ(proxy->getNode(true)->getType(), QStringLiteral("Host"));
    // With true the port names the device behind the link, with false the connector it sits on.
    EXPECT_EQ(proxy->getNode(false), ca);
    EXPECT_EQ(proxy->getIPConfig().getIPAddress(), ip("10.0.0.2"));
}

TEST_F(TwoPrograms, RoutingUpdatesCrossWithoutWaitingAndAreNotPassedBack)
{
    QStringList log;
    auto ra = std::make_unique<CountingRouter>();
    ra->log = &log;
    ra->tag = QStringLiteral("a");
    auto rb = std::make_unique<CountingRouter>();
    rb->log = &log;
    rb->tag = QStringLiteral("b");
    alice.network().add(std::move(ra));
    bob.network().add(std::move(rb));
    linkUp();
    // Drops whatever the routers logged while linking, so the log below holds the entries of one
    // request.
    log.clear();

    alice.network().requestRIPUpdates();
    const QString rip = QString::number(int(kv::RoutingProtocol::Rip));
    // In device order: alice's connector (added first) hands the request over before her router forgets.
    EXPECT_EQ(log, QStringList({"b forget " + rip, "b announce " + rip, "a forget " + rip, "a announce " + rip}));
    EXPECT_EQ(link.a().sentIds(), QStringList{QStringLiteral("request:rip-updates")});
    EXPECT_TRUE(link.b().sentIds().isEmpty()) << "the linked side never passes the request back";
    EXPECT_EQ(clock.now(), 0);

    // Started on the far side with fromRemote, nothing crosses at all; a silent peer costs no wait.
    log.clear();
    link.a().clearSent();
    // Bob's side falls silent before the BGP request. That request is still sent once and the
    // clock stays at 0, which shows that nobody waits for an answer to it.
    link.b().setAnswering(false);
    // True marks the request as coming from the far side, so the connector keeps it here. The BGP
    // request below leaves the flag out and does cross.
    alice.network().requestRouterUpdates(true);
    alice.network().requestBgpUpdates();
    EXPECT_EQ(link.a().countSent(QStringLiteral("request:router-updates")), 0);
    EXPECT_EQ(link.a().countSent(QStringLiteral("request:bgp-updates")), 1);
    EXPECT_EQ(clock.now(), 0);
}

TEST_F(TwoPrograms, ASilentPeerGivesEmptyResultsAfterItsTimeOut)
{
    linkUp();
    // Silenced after linkUp(), because making the link needs bob's answers.
    link.b().setAnswering(false);
    kv::NodeInterface* proxy = ca->getInterface(QStringLiteral("F0/0"));

    struct Case {
        const char* what;
        std::function<void()> call;
        qint64 waited;
    };
    // The disconnect must stay last, since it ends the link the other rows need. On an unlinked
    // connector getNode(true), for example, returns the connector itself and not null, and nothing
    // would be waited for.
    const Case cases[] = {
        {"ip config none", [&] { EXPECT_FALSE(proxy->getIPConfig().getIPAddress()); }, 15000},
        {"address false", [&] { EXPECT_FALSE(proxy->hasAddress(ip("10.0.0.2"))); }, 15000},
        {"device none", [&] { EXPECT_EQ(proxy->getNode(true), nullptr); }, 15000},
        {"packet refused",
         [&] {
             kv::Packet echo(kv::Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.2"));
             try {
                 proxy->receivePacket(echo);
                 ADD_FAILURE() << "no failure";
             } catch (const kv::RouteException& e) {
                 // The time-out reaches the caller as a RouteException, with the same text that a
                 // proxy without any link gives at once.
                 EXPECT_EQ(e.getErrors(), QStringList{"unable to forward receivePacket() call to remote meshdraft"});
             }
         },
         9000},
        {"routing update sent blind",
         [&] {
             // A routing update is reported as OK without waiting for the far side, while the echo
             // above waits 9000 ms for its delivery to be confirmed.
             kv::Packet update(kv::Packet::RIP_UPDATE, ip("10.0.0.1"), std::nullopt);
             EXPECT_EQ(facadeA->receivedPacket(*ca, update, QStringLiteral("F0/0")), QStringLiteral("OK"));
         },
         0},
        {"disconnect unanswered", [&] { EXPECT_FALSE(facadeA->disconnectFromNetwork(*ca)); }, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock runs on from row to row, so each row is measured by the difference. After the
        // first three rows, for example, it already stands at 45000.
        const qint64 before = clock.now();
        c.call();
        EXPECT_EQ(clock.now() - before, c.waited);
    }
    // The unanswered disconnect still ended the link here.
    EXPECT_FALSE(ca->isConnected());
}

TEST_F(TwoPrograms, FarPortConfigurationIsCachedForTheSettingsTime)
{
    linkUp();
    kv::NodeInterface* proxy = ca->getInterface(QStringLiteral("F0/0"));
    const QString ask = QStringLiteral("request:ip-config");
    // The first call fetches at wall time 1,000,000. The second, 1000 ms later, is answered from
    // the cache, so one request has been sent.
    proxy->getIPConfig();
    wallClock += 1000;
    proxy->getIPConfig();
    EXPECT_EQ(link.a().countSent(ask), 1);
    // The age is now 4999 ms, the last millisecond at which the cached answer still counts.
    wallClock += 3999;
    proxy->getIPConfig();
    EXPECT_EQ(link.a().countSent(ask), 1);
    wallClock += 1;  // exactly 5000 ms after the fetch
    proxy->getIPConfig();
    EXPECT_EQ(link.a().countSent(ask), 2);

    // With a cache time of 0 even an answer fetched in the same millisecond is too old. Both calls
    // ask again, and the count goes from 2 to 4.
    kv::ConfluoResources::getInstance().add(QString(kv::ConfluoResources::CONFLUO_CACHE_TIME), QStringLiteral("0"), false);
    proxy->getIPConfig();
    proxy->getIPConfig();
    EXPECT_EQ(link.a().countSent(ask), 4);

    // An empty answer is never reused.
    kv::ConfluoResources::getInstance().add(QString(kv::ConfluoResources::CONFLUO_CACHE_TIME), QStringLiteral("5000"), false);
    // Makes the last good answer too old, so the next call has to ask the silent peer. Otherwise
    // the cache would answer and hide the time-out.
    wallClock += 5000;
    link.b().setAnswering(false);
    // This is request 5, and it ends empty. The wall clock does not move before the next call, so
    // a cached empty answer would be returned there; request 6 shows that it was not kept.
    EXPECT_FALSE(proxy->getIPConfig().getIPAddress());
    link.b().setAnswering(true);
    EXPECT_EQ(proxy->getIPConfig().getIPAddress(), ip("10.0.0.2"));
    EXPECT_EQ(link.a().countSent(ask), 6);
}

// The key arrives as the message of the exception. The first row cables bob's host alone, so
// alice's side lacks a device; the second cables alice's alone, so bob's side lacks one.
TEST(RemoteLinkTest, LinkingToAnotherProgramFailsWithItsKey)
{
    struct Case {
        const char* expected;
        std::function<void(Programs&)> arrange;
    };
    const Case cases[] = {
        {"nolocalnodes", [](Programs& p) { cableToConfluo(*p.hb, "E0/0", *p.cb, "F0/0"); }},
        {"noremotenodes", [](Programs& p) { cableToConfluo(*p.ha, "E0/0", *p.ca, "F0/0"); }},
        {"noremotenodes",
         [](Programs& p) {
             // Everything is cabled correctly, but bob's program does not answer. The caller gets
             // the same key as for a far connector without a device.
             p.cableHosts();
             p.link.b().setAnswering(false);
         }},
        {"allreadyconn",
         [](Programs& p) {
             // Makes bob's connector look linked to a third user, so alice's attempt finds it
             // taken although she has no link herself.
             p.cableHosts();
             p.cb->setCurrentRemoteUser(QStringLiteral("carol@lab"));
             p.cb->setCurrentRemoteNetwork(QStringLiteral("gamma.pxm"));
         }},
        {"porttypemismatch",
         [](Programs& p) {
             // Alice offers a Fast Ethernet port and bob a serial one; the two kinds cannot be
             // joined.
             cableToConfluo(*p.ha, "E0/0", *p.ca, "F0/0");
             cableToConfluo(p.bob.router(), "S0/0", *p.cb, "S0/0");
         }},
        {"botharesame",
         [](Programs& p) {
             // Both port types are serial, but cableToConfluo() makes each router the DCE end of
             // its cable. The joined line would have DCE on both sides.
             cableToConfluo(p.alice.router(), "S0/0", *p.ca, "S0/0");
             cableToConfluo(p.bob.router(), "S0/0", *p.cb, "S0/0");
         }},
        {"cantcreateremoteconn",
         [](Programs& p) {
             // The cabling is good, and the resource is what differs: bob's end reports BREVO1.0
             // while alice's is ALTUM1.0.
             p.cableHosts();
             p.link.b().setResource(QStringLiteral("BREVO1.0"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // A new pair per case, as the arrangements change connectors and peers. It is destroyed
        // before the next one is built, which matters because each pair pins the one process-wide
        // clock and unpins it when it goes.
        Programs p;
        c.arrange(p);
        try {
            p.alice.network().connect(QStringLiteral("bob@lab"), p.bobsNetworkAsSeen);
            ADD_FAILURE() << "linked";
        } catch (const kv::LinkConnectionException& e) {
            EXPECT_EQ(e.getMessage(), QString::fromLatin1(c.expected));
        }
        EXPECT_FALSE(p.ca->isConnected());
        // The bound leaves room for one 15000 ms time-out. An attempt that went on to wait for a
        // second answer from a silent peer would exceed it.
        EXPECT_LE(p.clock.now(), 15000) << "a silent peer ends the wait at its time-out";
    }
}

TEST(RemoteLinkTest, LinkingInThisProgram)
{
    // Without a connector nothing happens.
    TestNetworkBuilder plain, other;
    // Neither network has a connector. connect() then returns quietly and does not throw, unlike
    // the mismatch below.
    EXPECT_NO_THROW(plain.network().connect(QStringLiteral("x"), other.network()));

    // Serial on one side, Fast Ethernet on the other.
    TestNetworkBuilder a(QStringLiteral("a.pxm")), b(QStringLiteral("b.pxm"));
    kv::Confluo& ca = addConfluo(a.network());
    kv::Confluo& cb = addConfluo(b.network());
    cableToConfluo(a.router(), "S0/0", ca, "S0/0");
    TestDevice& hb = b.host();
    cableToConfluo(hb, "E0/0", cb, "F0/0");
    try {
        a.network().connect(QString(), b.network());
        ADD_FAILURE() << "linked";
    } catch (const kv::LinkConnectionException& e) {
        EXPECT_EQ(e.getMessage(), QStringLiteral("porttypemismatch"));
    }
    // A refused link leaves no half-made state behind: the connector still points to no partner.
    EXPECT_EQ(ca.getRemoteConfluo(), nullptr);
}

TEST(RemoteLinkTest, NetworksInThisProgramPassRequestsAndPacketsDirectly)
{
    TestNetworkBuilder a(QStringLiteral("a.pxm")), b(QStringLiteral("b.pxm"));
    QStringList log;
    auto add = [&](TestNetworkBuilder& n, const char* tag) {
        auto r = std::make_unique<CountingRouter>();
        r->log = &log;
        r->tag = QString::fromLatin1(tag);
        return static_cast<CountingRouter*>(n.network().add(std::move(r)));
    };
    // The order of adding matters for the log below: in network a the router stands before the
    // connector, in b after it.
    add(a, "a");
    kv::Confluo& ca = addConfluo(a.network());
    kv::Confluo& cb = addConfluo(b.network());
    add(b, "b");
    TestDevice& ha = a.host();
    TestDevice& hb = b.host();
    a.address(ha, "E0/0", "10.0.0.1", "255.255.255.0");
    b.address(hb, "E0/0", "10.0.0.2", "255.255.255.0");
    cableToConfluo(ha, "E0/0", ca, "F0/0");
    cableToConfluo(hb, "E0/0", cb, "F0/0");
    a.network().connect(QString(), b.network());
    ASSERT_EQ(ca.getRemoteConfluo(), &cb);
    EXPECT_EQ(ca.getConnectionStatus(), QStringLiteral("Linked to local network b"));
    // Despite its name, getLocal() gives the port of the device in the linked network, here b's
    // host, and not the port cabled to this connector.
    EXPECT_EQ(ca.getLocal(), hb.getInterface(QStringLiteral("E0/0")));
    EXPECT_EQ(a.network().getThisEnd(), ca.getInterface(QStringLiteral("F0/0")));
    // The Fast Ethernet proxy refuses getNetConnection; the port base still holds the link.
    ASSERT_TRUE(a.network().getThisEnd()->NodeInterface::getNetConnection());

    log.clear();
    a.network().requestRIPUpdates();
    const QString rip = QString::number(int(kv::RoutingProtocol::Rip));
    // Forgetting runs over all devices before announcing starts. The connector hands the request
    // over during the first pass, so b forgets and announces in full between the two halves of a.
    EXPECT_EQ(log, QStringList({"a forget " + rip, "b forget " + rip, "b announce " + rip, "a announce " + rip}));
    log.clear();
    // With the flag set the connector does not hand the request on. This is what stops two linked
    // networks from sending an update back and forth.
    a.network().requestRIPUpdates(true);
    EXPECT_EQ(log, QStringList({"a forget " + rip, "a announce " + rip}));

    kvtest::RecordingPacketListener seenB;
    b.network().addPacketListener(&seenB);
    kv::Packet echo(kv::Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.2"));
    ha.getInterface(QStringLiteral("E0/0"))->transmitPacket(echo);
    EXPECT_TRUE(seenB.seen.contains(QStringLiteral("Host A E0/0 REC Echo Request")));
    kv::NodeInterface* proxy = ca.getInterface(QStringLiteral("F0/0"));
    // Inside one program the proxy returns the real device and, below, the very configuration
    // object of its port, not a copy. No messages or cache are involved.
    EXPECT_EQ(proxy->getNode(true), &hb);
    EXPECT_TRUE(proxy->hasAddress(ip("10.0.0.2")));
    EXPECT_EQ(&proxy->getIPConfig(), &hb.getInterface(QStringLiteral("E0/0"))->getIPConfig());

    // The linked network is asked about duplicate addresses, without passing back.
    TestDevice& dup = b.router();
    TestDevice& dupHost = b.host();
    b.cable(dup, "F0/0", dupHost, "E0/0");
    // Gives a router in b the address that a's host already has.
    b.address(dup, "F0/0", "10.0.0.1", "255.255.255.0");
    // Without the flag network b is searched too, and its router also holds 10.0.0.1. With true
    // the search stays inside a, where the address occurs once.
    EXPECT_FALSE(a.network().isIpAddrUnique(ha.getInterface(QStringLiteral("E0/0"))));
    EXPECT_TRUE(a.network().isIpAddrUnique(ha.getInterface(QStringLiteral("E0/0")), true));

    // Called on one network, but it must clear both connectors and the link held by the port.
    a.network().disconnect();
    EXPECT_EQ(ca.getRemoteConfluo(), nullptr);
    EXPECT_EQ(cb.getRemoteConfluo(), nullptr);
    EXPECT_FALSE(a.network().getThisEnd()->NodeInterface::getNetConnection());
    EXPECT_FALSE(ca.isConnected());
}

TEST(RemoteLinkTest, TakingEitherSideAwayUnlinksBothFirst)
{
    // RemoveAndDelete and RemoveAndKeep make the same call and differ in what happens to the
    // returned owner. RemoveAll empties the network, and DeleteNetwork destroys the network object
    // itself.
    enum class Teardown { RemoveAndDelete, RemoveAndKeep, RemoveAll, DeleteNetwork };
    const struct {
        const char* name;
        bool initiator;  // the side that goes is the one whose network linked
        Teardown how;
    } cases[] = {
        {"remove and delete the linking connector", true, Teardown::RemoveAndDelete},
        {"remove and keep the linking connector", true, Teardown::RemoveAndKeep},
        {"remove and delete the linked connector", false, Teardown::RemoveAndDelete},
        {"empty the linking network", true, Teardown::RemoveAll},
        {"empty the linked network", false, Teardown::RemoveAll},
        {"delete the linking network", true, Teardown::DeleteNetwork},
        {"delete the linked network", false, Teardown::DeleteNetwork},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The routers hold a pointer to this log and write to it when a link is taken down. It is
        // declared before the networks so that it outlives them.
        QStringList log;
        TestNetworkBuilder a(QStringLiteral("a.pxm")), b(QStringLiteral("b.pxm"));
        // Index 0 is network a, which calls connect() below and so is the initiator; index 1 is b,
        // the side that gets linked.
        kv::Confluo* connector[2] = {&addConfluo(a.network()), &addConfluo(b.network())};
        TestDevice* host[2] = {&a.host(), &b.host()};
        for (TestNetworkBuilder* n : {&a, &b}) {
            auto r = std::make_unique<CountingRouter>();
            r->log = &log;
            r->tag = n == &a ? QStringLiteral("a") : QStringLiteral("b");
            n->network().add(std::move(r));
        }
        a.address(*host[0], "E0/0", "10.0.0.1", "255.255.255.0");
        b.address(*host[1], "E0/0", "10.0.0.2", "255.255.255.0");
        cableToConfluo(*host[0], "E0/0", *connector[0], "F0/0");
        cableToConfluo(*host[1], "E0/0", *connector[1], "F0/0");
        a.network().connect(QString(), b.network());
        // Shows that the link is set on the far side too, before anything is taken away. Otherwise
        // the null checks below would prove nothing.
        ASSERT_EQ(connector[1]->getRemoteConfluo(), connector[0]);

        TestNetworkBuilder& gone = c.initiator ? a : b;
        TestNetworkBuilder& stays = c.initiator ? b : a;
        kv::Confluo* goneConnector = connector[c.initiator ? 0 : 1];
        kv::Confluo& staysConnector = *connector[c.initiator ? 1 : 0];
        TestDevice& staysHost = *host[c.initiator ? 1 : 0];
        // Filled in the RemoveAndKeep case alone; elsewhere it stays null, which skips the checks
        // on the removed connector.
        std::unique_ptr<kv::Node> kept;
        // Linking may have logged an announcement already. The one looked for below has to come
        // from the teardown.
        log.clear();
        switch (c.how) {
        case Teardown::RemoveAndDelete:
            // The returned owner is dropped, so the connector is destroyed at the end of this
            // statement and goneConnector must not be used afterwards.
            gone.network().remove(goneConnector);
            break;
        case Teardown::RemoveAndKeep:
            kept = gone.network().remove(goneConnector);
            break;
        case Teardown::RemoveAll:
            gone.network().removeAllNodes();
            break;
        case Teardown::DeleteNetwork:
            // release() takes the network out of its builder, and reset() destroys it at once.
            // After this gone.network() must not be touched, which is why the checks on it sit
            // under kept.
            gone.release().reset();
            break;
        }

        // The staying side points at nothing of the other one and learned its routes again.
        const QString tag = &stays == &a ? QStringLiteral("a") : QStringLiteral("b");
        // Routes learned through the link are no longer valid, so unlinking has to start a new RIP
        // round on the side that stays.
        EXPECT_TRUE(log.contains(tag + QStringLiteral(" announce %1").arg(int(kv::RoutingProtocol::Rip))));
        EXPECT_EQ(staysConnector.getRemoteConfluo(), nullptr);
        EXPECT_FALSE(staysConnector.isConnected());
        EXPECT_EQ(staysConnector.getConnectionStatus(), QString(kv::Confluo::DEFAULT_CONN_STATUS));
        // This port belonged to the other network. After a teardown that destroys its device, a
        // value left here would point to freed memory; the same holds for the two ends below.
        EXPECT_EQ(staysConnector.getLocal(), nullptr);
        EXPECT_FALSE(staysConnector.getInterface(QStringLiteral("F0/0"))->NodeInterface::getNetConnection());
        EXPECT_EQ(stays.network().getThisEnd(), nullptr);
        EXPECT_EQ(stays.network().getOtherEnd(), nullptr);
        if (kept) {
            EXPECT_EQ(static_cast<kv::Confluo&>(*kept).getRemoteConfluo(), nullptr);
            EXPECT_EQ(gone.network().getThisEnd(), nullptr);
            EXPECT_EQ(gone.network().getOtherEnd(), nullptr);
        }
        // And goes on working on its own.
        stays.network().requestRIPUpdates();
        kv::Packet echo(kv::Packet::ECHO_REQUEST, staysHost.getInterface(QStringLiteral("E0/0"))->getIPConfig().getIPAddress(),
                        ip(c.initiator ? "10.0.0.1" : "10.0.0.2"));
        EXPECT_THROW(staysHost.getInterface(QStringLiteral("E0/0"))->transmitPacket(echo), kv::RouteException);
    }
}

TEST_F(TwoPrograms, PacketsAreLoggedWithoutTheirPasswordsAndKeys)
{
    linkUp();
    // Cleared after linking, so the searches below see what was logged for this one packet.
    kvtest::LogCapture::clear();
    kv::Packet vtp(kv::Packet::VTP_UPDATE, ip("10.0.0.1"), ip("10.0.0.2"));
    vtp.setData(QStringLiteral("vtpDomain"), QStringLiteral("lab"));
    vtp.setData(QStringLiteral("vtpPassword"), QStringLiteral("vtpS3cret"));
    // Keys sit in a list of id and key pairs, a different type of value from the plain password
    // string. Both kinds have to be masked when a packet is written out.
    vtp.setData(kv::Packet::OSPF_AUTHENTICATION, kv::OspfAuthList{{QStringLiteral("1"), QStringLiteral("md5Key")}});
    ha->getInterface(QStringLiteral("E0/0"))->transmitPacket(vtp);
    // Makes sure the packet was sent and answered. Had it not crossed, the secrets would be
    // missing from the log for the wrong reason.
    EXPECT_EQ(link.b().countSent(QStringLiteral("response:packet-received")), 1) << "the packet crossed";
    // Both facades logged it: the sender's request and the receiver's delivery.
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("[vtpPassword=*****]")));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("INFO"), QStringLiteral("packet=Packet [")));
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("vtpS3cret")));
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("md5Key")));
}

TEST_F(TwoPrograms, AMalformedPacketFromThePeerIsRejected)
{
    linkUp();
    kvtest::RecordingPacketListener seenB;
    bob.network().addPacketListener(&seenB);
    kvtest::LogCapture::clear();
    // Built by hand and passed straight to bob's facade, past the link and its waiters, so the
    // text of the packet can be anything.
    kv::PeerMessage request;
    request.id = QStringLiteral("request:packet-received");
    request.from = QStringLiteral("alice@lab/ALTUM1.0");
    request.set(QStringLiteral("destNetwork"), QStringLiteral("beta.pxm"));
    request.set(QStringLiteral("connectedInterfaceName"), QStringLiteral("F0/0"));
    // The text declares an entity in a document type, uses it in an attribute, and leaves its tag
    // unclosed, so no packet can be read from it.
    request.set(QStringLiteral("kovrelPacket"), QStringLiteral("<!DOCTYPE x [<!ENTITY e \"boom\">]><kovrelpacket type=\"&e;\""));
    const auto reply = facadeB->processReceivedMessage(request);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->id, QStringLiteral("response:packet-received"));
    // The reply comes back without a result, which is different from no reply: the linked user
    // learns of the failure, while the unlinked one below gets no message.
    EXPECT_FALSE(reply->has(QStringLiteral("result"))) << "the requester reads no result as not delivered";
    EXPECT_TRUE(seenB.seen.isEmpty());
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("rejected a malformed packet from alice@lab")));

    // A well-formed packet from a user the connector is not linked to is dropped unanswered.
    kv::Packet echo(kv::Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.2"));
    // Now the packet is readable, so the changed sender is the reason left for dropping it.
    request.set(QStringLiteral("kovrelPacket"), echo.toXml());
    request.from = QStringLiteral("mallory@lab/ALTUM1.0");
    EXPECT_FALSE(facadeB->processReceivedMessage(request));
    EXPECT_TRUE(seenB.seen.isEmpty());
    EXPECT_TRUE(kvtest::LogCapture::contains(
        QStringLiteral("WARN"), QStringLiteral("dropped request:packet-received from mallory@lab/ALTUM1.0: the connector is not linked to that user")));
}

TEST(RemotePortProxyTest, UnlinkedProxiesAnswerForThemselves)
{
    TestNetworkBuilder n;
    kv::Confluo& c = addConfluo(n.network());
    auto* fe = c.getEthernetPort();
    auto* serial = c.getSerialPort();
    ASSERT_TRUE(fe && serial);
    EXPECT_EQ(c.getInterfaces().first(), serial);
    EXPECT_FALSE(fe->isShutDown());
    EXPECT_FALSE(c.isConnected());
    EXPECT_EQ(c.getConnectedPort(), nullptr);
    EXPECT_EQ(c.getLocal(), nullptr);
    EXPECT_EQ(c.getConnectionStatus(), QStringLiteral("Not linked to any network"));

    // The casts give both ports one common type, which the braced list needs for the loop.
    for (kv::NodeInterface* proxy : {static_cast<kv::NodeInterface*>(fe), static_cast<kv::NodeInterface*>(serial)}) {
        SCOPED_TRACE(proxy->getName().toStdString());
        EXPECT_FALSE(proxy->getIPConfig().getIPAddress());
        EXPECT_FALSE(proxy->hasAddress(ip("10.0.0.1")));
        // Without a link there is no far device, so even getNode(true) answers with the connector.
        // Once linked it gives the device on the other side.
        EXPECT_EQ(proxy->getNode(true), &c);
        kv::Packet echo(kv::Packet::ECHO_REQUEST, ip("10.0.0.1"), ip("10.0.0.2"));
        try {
            proxy->receivePacket(echo);
            ADD_FAILURE() << "delivered";
        } catch (const kv::RouteException& e) {
            // The refusal comes at once and reads the same as for a silent peer, so callers need
            // not tell the two apart.
            EXPECT_EQ(e.getErrors(), QStringList{"unable to forward receivePacket() call to remote meshdraft"});
        }
    }

    // The serial port drops the sub-interface without a word and its list stays empty. The Fast
    // Ethernet port refuses the same call with an exception, as the table below shows.
    serial->addSubInterface(std::make_unique<kv::SubInterface>(QStringLiteral("S0/0.1"), serial));
    EXPECT_TRUE(serial->getSubInterfaces().isEmpty());

    struct Refusal {
        std::function<void()> call;
        const char* text;
    };
    // The numbers in the getSubInterface texts tell its overloads apart: 1 takes a number, 2 takes
    // a name. Copying the connector fails with the text of its Fast Ethernet port, which refuses
    // to be cloned.
    const Refusal refusals[] = {
        {[&] { fe->isIsisEnabled(); }, "Method isIsisEnabled not in FastEthernetInterfaceProxy."},
        {[&] { serial->isIsisEnabled(); }, "Method isIsisEnabled not in SerialInterfaceProxy."},
        {[&] { fe->isRunning(); }, "Method isRunning not in FastEthernetInterfaceProxy."},
        {[&] { fe->getSubInterface(QStringLiteral("F0/0.1")); }, "Method getSubInterface 2 not in FastEthernetInterfaceProxy."},
        {[&] { fe->getSubInterface(1); }, "Method getSubInterface 1 not in FastEthernetInterfaceProxy."},
        {[&] { fe->addSubInterface(std::make_unique<kv::SubInterface>(QStringLiteral("F0/0.1"), fe)); },
         "Method addSubInterface not in FastEthernetInterfaceProxy."},
        {[&] { serial->isConnectedToAddress(ip("10.0.0.1"), std::nullopt, nullptr); },
         "Method isConnectedToAddress not in SerialInterfaceProxy."},
        {[&] { c.ping(ip("10.0.0.1")); }, "Method ping not in Confluo."},
        {[&] { c.copy(); }, "Method clone not in FastEthernetInterfaceProxy."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.text);
        try {
            r.call();
            ADD_FAILURE() << "answered";
        } catch (const kv::OperationNotSupportedError& e) {
            EXPECT_EQ(e.getMessage(), QString::fromLatin1(r.text));
        }
    }
    EXPECT_THROW(c.getFacade().requestIPUpdates(QString(), &c), std::invalid_argument);
    // Two calls give the same object, so the facade is not made anew each time.
    EXPECT_EQ(&c.getFacade(), &c.getFacade());
}

TEST(RemoteLinkTest, AnotherProductIsWarnedOfOnBothSidesAndNothingIsLinked)
{
    struct Warning {
        QString own;
        QString peer;
    };
    QList<Warning> warnings;
    // The handler is shared by all facades and refers to the local list, so it has to be removed
    // before this test returns.
    kv::ConfluoFacade::setProductMismatchWarning(
        [&warnings](const QString& own, const QString& peer, const QString& account) {
            warnings.append({own, peer});
            EXPECT_EQ(account, QStringLiteral("alice@lab"));
        });
    {
        // Bob's program runs another product: it warns and sends no reply, so
        // alice's request ends at its time-out.
        Programs p;
        p.cableHosts();
        // Changes bob's end alone. Seen from his program, own is BREVO1.0, the peer is ALTUM1.0,
        // and the account named is alice@lab.
        p.link.b().setResource(QStringLiteral("BREVO1.0"));
        EXPECT_THROW(p.alice.network().connect(QStringLiteral("bob@lab"), p.bobsNetworkAsSeen),
                     kv::LinkConnectionException);
        // One attempt gives one warning. An assertion, because the next lines read the first
        // element.
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_EQ(warnings[0].own, QStringLiteral("BREVO1.0"));
        EXPECT_EQ(warnings[0].peer, QStringLiteral("ALTUM1.0"));
        EXPECT_FALSE(p.ca->isConnected());
        EXPECT_FALSE(p.cb->isConnected());
    }
    // Done after the inner block, when both programs are gone, so no facade of theirs can still
    // call the handler.
    kv::ConfluoFacade::setProductMismatchWarning(nullptr);
}
