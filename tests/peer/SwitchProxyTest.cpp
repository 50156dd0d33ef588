// The stand-ins for a far switch behind a connector device: unlinked, linked
// within this program and linked to another program.

#include "network/link/SwitchProxies.h"

#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "peer/testkit/LinkedNetworks.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

using kvtest::LinkedNetworks;

namespace {

// The proxy's INFO line for a router count over the peer link. Tests look for it both ways: it
// must be absent for an unlinked or same-program connector and must appear once per call across
// programs.
const QString kRemoteLine = QStringLiteral("getNumberOfConnectedRouters called for a remote network");

// One row per proxy class, so the same checks run on all of them. hasCdpTimer is true on the rows
// whose proxy may also be a Switch2950 and so has a CDP timer to look at.
struct ProxyKind {
    const char* type;
    std::function<std::unique_ptr<kv::Switch>(kv::Confluo*)> make;
    bool hasCdpTimer;
};

const ProxyKind kKinds[] = {
    {"1900 Switch", [](kv::Confluo* c) { return std::make_unique<kv::Switch1900Proxy>(c); }, false},
    {"2950 Switch", [](kv::Confluo* c) { return std::make_unique<kv::Switch2950Proxy>(c); }, true},
    {"3550 Switch", [](kv::Confluo* c) { return std::make_unique<kv::Switch3550Proxy>(c); }, true},
};

// Bob's side: connector F0/0 - 2950 F0/1; host 10.0.0.2 on F0/2; a router's
// F0/0 (10.0.0.254) on F0/3. Alice's side: a host on her connector's F0/0.
struct FarSwitch : LinkedNetworks {
    // Builds and cables both sides but leaves the connectors unlinked. Each test picks the kind of
    // link afterwards, because the connectors must be cabled first.
    FarSwitch()
    {
        sb = &add2950(beta);
        hb = &addHost(beta, "10.0.0.2");
        rb = &add<kv::Router2600>(beta);
        ha = &addHost(alpha, "10.0.0.1");
        port(*rb, "F0/0")->getIPConfig().setIPAddress(addr("10.0.0.254"), addr("255.255.255.0"));
        port(*rb, "F0/0")->setShutdown(false);
        // F0/1 is the port that faces Alice. Linked within this program, it is what her
        // connector's getLocal() returns.
        cable(*sb, "F0/1", *cb, "F0/0");
        cable(*hb, "E0/0", *sb, "F0/2");
        cable(*rb, "F0/0", *sb, "F0/3");
        cable(*ha, "E0/0", *ca, "F0/0");
        // The switch's own address, distinct from the host's and the router's, so that a test can
        // tell whose configuration getIPConfig() brought back.
        sb->getIPConfig().setIPAddress(addr("10.0.0.100"), addr("255.255.255.0"));
    }
    // The port Alice's host is plugged into, passed as the asking port. It belongs to her
    // connector, not to the far switch.
    kv::NodeInterface* asking() const { return ca->getInterface(QStringLiteral("F0/0")); }
    kv::Switch2950* sb = nullptr;
    kv::Host* hb = nullptr;
    kv::Router2600* rb = nullptr;
    kv::Host* ha = nullptr;
};

}  // namespace

TEST(SwitchProxyTest, AFreshProxyHasNoPortsSettingsOrRunningTimer)
{
    // Installed before the proxies are built, so that a timer started by a constructor would land
    // on this clock.
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    kv::Confluo confluo;
    for (const ProxyKind& kind : kKinds) {
        SCOPED_TRACE(kind.type);
        auto proxy = kind.make(&confluo);
        EXPECT_EQ(proxy->getType(), QString::fromLatin1(kind.type));
        EXPECT_TRUE(proxy->isSwitch());
        EXPECT_TRUE(proxy->getInterfaces().isEmpty());
        EXPECT_EQ(proxy->getRunningPorts()->size(), 0);
        EXPECT_EQ(proxy->getRunningConfig()->getInt(kv::Node::CDP_TIMER), -99);
        EXPECT_FALSE(proxy->getRunningConfig()->getBoolean(kv::Node::IS_CDP_RUNNING));
        EXPECT_FALSE(proxy->getRunningConfig()->getString(kv::Node::VTP_DOMAIN));
        EXPECT_FALSE(proxy->getMACAddress());
        // The 1900 row says false, so it would fail here if its proxy ever became a Switch2950.
        if (auto* s2950 = dynamic_cast<kv::Switch2950*>(proxy.get())) {
            EXPECT_TRUE(kind.hasCdpTimer);
            EXPECT_FALSE(s2950->isCdpTimerRunning());
            EXPECT_EQ(s2950->getStartupConfig(), nullptr);
        }
    }
    // Read after the loop, so it covers the three kinds together: nothing is left due on the
    // clock.
    EXPECT_EQ(clock.nextDueTime(), -1);
    // The clock is a local of this test, so the global pointer to it has to be cleared before it
    // goes out of scope.
    kv::Scheduler::setInstance(nullptr);
}

TEST(SwitchProxyTest, AnUnlinkedOrMissingConnectorGivesTheEmptyAnswersWithoutAsking)
{
    // Neither link function is called, so the connector has a cabled host but no far side.
    LinkedNetworks n;
    kv::Host& h = LinkedNetworks::addHost(n.alpha, "10.0.0.1");
    LinkedNetworks::cable(h, "E0/0", *n.ca, "F0/0");
    kvtest::LogCapture::clear();
    for (const ProxyKind& kind : kKinds) {
        // Both cases must give the same empty answers. The cast gives the braced list a single
        // element type, without which the loop does not compile.
        for (kv::Confluo* confluo : {n.ca, static_cast<kv::Confluo*>(nullptr)}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(kind.type), confluo ? "unlinked" : "none").toStdString());
            auto proxy = kind.make(confluo);
            kv::NodeInterface* from = n.ca->getInterface(QStringLiteral("F0/0"));
            EXPECT_FALSE(proxy->isConnectedToAddress(LinkedNetworks::addr("10.0.0.2"), LinkedNetworks::addr("255.255.255.0"), from));
            EXPECT_EQ(proxy->getNumberOfConnectedRouters(from), 0);
            EXPECT_FALSE(proxy->getConnectedRouters(from));
            EXPECT_FALSE(proxy->getConnectedRouters2(from));
            kv::IPConfig& config = proxy->getIPConfig();
            EXPECT_FALSE(config.getIPAddress());
            EXPECT_FALSE(config.getSubnetMask());
            EXPECT_FALSE(config.getDefaultGateway());
            // The empty configuration still names a port: the connector's F0/0 when there is a
            // connector, null when there is none.
            EXPECT_EQ(config.getPort(), confluo ? from : nullptr);
        }
    }
    // Shows that the answers were made locally; a request to the other program would have left an
    // id here.
    EXPECT_TRUE(n.peers.a().sentIds().isEmpty());
    EXPECT_FALSE(kvtest::LogCapture::containsText(kRemoteLine));
}

TEST(SwitchProxyTest, WithinThisProgramEveryAnswerIsTheFarSwitchsOwn)
{
    FarSwitch n;
    n.linkInThisProgram();
    // In one program the connector knows the real far port, and the proxy's answers are compared
    // with what the switch says when asked from that port.
    ASSERT_EQ(n.ca->getLocal(), n.port(*n.sb, "F0/1"));
    kvtest::LogCapture::clear();
    kv::Switch2950Proxy proxy(n.ca);
    kv::NodeInterface* facing = n.port(*n.sb, "F0/1");
    const kv::Address mask = LinkedNetworks::addr("255.255.255.0");
    // A host's address, the router's, and one from another subnet. The expected value is the
    // switch's own answer, so the test fixes agreement between the two and not a particular
    // result.
    for (const char* address : {"10.0.0.2", "10.0.0.254", "192.168.1.1"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(proxy.isConnectedToAddress(LinkedNetworks::addr(address), mask, n.asking()),
                  n.sb->isConnectedToAddress(LinkedNetworks::addr(address), mask, facing));
    }
    // Of the two devices behind the switch only the router on F0/3 counts; the host on F0/2 does
    // not.
    EXPECT_EQ(proxy.getNumberOfConnectedRouters(n.asking()), 1);
    EXPECT_EQ(proxy.getConnectedRouters(n.asking()), n.sb->getConnectedRouters(facing));
    EXPECT_EQ(proxy.getConnectedRouters(n.asking()), QList<kv::Address>{LinkedNetworks::addr("10.0.0.254")});
    EXPECT_EQ(proxy.getConnectedRouters2(n.asking()), QList<kv::Node*>{n.rb});
    // Compares addresses: the proxy hands out the far switch's own configuration object, so a
    // change made through it reaches the switch.
    EXPECT_EQ(&proxy.getIPConfig(), &n.sb->getIPConfig());

    // The asking port belongs to this network: a far port of the same name is not left out.
    kv::Switch2950& local = LinkedNetworks::add2950(n.alpha);
    // The far router also sits on a port called F0/3. Were the asking port left out by name, the
    // count below would be 0 instead of 1.
    kv::NodeInterface* sameName = local.getInterface(QStringLiteral("F0/3"));
    EXPECT_EQ(proxy.getNumberOfConnectedRouters(sameName), 1);
    EXPECT_EQ(proxy.getConnectedRouters2(sameName), QList<kv::Node*>{n.rb});
    EXPECT_FALSE(kvtest::LogCapture::containsText(kRemoteLine));
    EXPECT_TRUE(n.peers.a().sentIds().isEmpty());

    // A far device that is no switch gives the empty answers.
    n.alpha.disconnect();
    kv::Host& lone = LinkedNetworks::addHost(n.beta, "10.0.0.3");
    // The old cable is taken off at both ends before the connector's F0/0 gets its new one.
    n.port(*n.sb, "F0/1")->removeConnection();
    n.cb->getInterface(QStringLiteral("F0/0"))->removeConnection();
    LinkedNetworks::cable(lone, "E0/0", *n.cb, "F0/0");
    // The proxy from the start of the test is used again, so its answers must follow the current
    // link and not a far device remembered from construction.
    n.linkInThisProgram();
    EXPECT_FALSE(proxy.isConnectedToAddress(LinkedNetworks::addr("10.0.0.3"), mask, n.asking()));
    EXPECT_EQ(proxy.getNumberOfConnectedRouters(n.asking()), 0);
    EXPECT_FALSE(proxy.getConnectedRouters(n.asking()));
    EXPECT_FALSE(proxy.getIPConfig().getIPAddress());
}

TEST(SwitchProxyTest, AcrossProgramsTheFarSwitchAnswersThroughThePeerLink)
{
    FarSwitch n;
    n.linkAcrossPrograms();
    ASSERT_TRUE(n.ca->isConnected());
    // No far port exists in this program, which is how this link differs from the one in the test
    // above.
    ASSERT_EQ(n.ca->getLocal(), nullptr);

    // The peer link stands a proxy in for the far switch.
    kv::Node* far = n.asking()->getNode(true);
    ASSERT_NE(far, nullptr);
    EXPECT_NE(dynamic_cast<kv::Switch2950Proxy*>(far), nullptr);
    auto& proxy = static_cast<kv::Switch2950Proxy&>(*far);
    EXPECT_EQ(proxy.getConfluo(), n.ca);
    // Drops whatever was sent while the proxy was being obtained, so that the count below starts
    // at zero.
    n.peers.a().clearSent();

    const kv::Address mask = LinkedNetworks::addr("255.255.255.0");
    EXPECT_TRUE(proxy.isConnectedToAddress(LinkedNetworks::addr("10.0.0.2"), mask, n.asking()));
    EXPECT_EQ(n.peers.a().countSent(QStringLiteral("request:connected-to-address")), 1);
    EXPECT_EQ(proxy.getConnectedRouters(n.asking()), QList<kv::Address>{LinkedNetworks::addr("10.0.0.254")});
    // These are devices on Alice's side that describe Bob's router, so they are checked by kind
    // and type and not against n.rb.
    const auto routers = proxy.getConnectedRouters2(n.asking());
    ASSERT_TRUE(routers);
    ASSERT_EQ(routers->size(), 1);
    EXPECT_TRUE(routers->first()->isRouter());
    EXPECT_EQ(routers->first()->getType(), QStringLiteral("2600 Router"));
    EXPECT_EQ(proxy.getIPConfig().getIPAddress(), LinkedNetworks::addr("10.0.0.100"));
    EXPECT_EQ(proxy.getIPConfig().getSubnetMask(), mask);

    // The router count is not asked for, and each call says so.
    n.peers.a().clearSent();
    kvtest::LogCapture::clear();
    // Zero although a router is there: the count is answered without a request. The second call
    // shows that the log line comes again and is not written just once.
    EXPECT_EQ(proxy.getNumberOfConnectedRouters(n.asking()), 0);
    EXPECT_EQ(proxy.getNumberOfConnectedRouters(n.asking()), 0);
    EXPECT_TRUE(n.peers.a().sentIds().isEmpty());
    int lines = 0;
    // Adds 1 for a line that has both the text and the INFO level, and 0 otherwise.
    for (const QString& line : kvtest::LogCapture::lines())
        lines += line.contains(kRemoteLine) && line.startsWith(QLatin1String("INFO"));
    EXPECT_EQ(lines, 2);

    // Without routers behind it the far switch gives no lists.
    n.port(*n.rb, "F0/0")->removeConnection();
    n.port(*n.sb, "F0/3")->removeConnection();
    // No value at all, which is different from a list of length zero.
    EXPECT_FALSE(proxy.getConnectedRouters(n.asking()));
    EXPECT_FALSE(proxy.getConnectedRouters2(n.asking()));
}

TEST(SwitchProxyTest, ASilentFarProgramGivesEmptyAnswersAfterTheTimeOut)
{
    FarSwitch n;
    n.linkAcrossPrograms();
    // Made by hand as a 3550 although the far switch is a 2950; the time-out does not depend on
    // the model matching.
    kv::Switch3550Proxy proxy(n.ca);
    // Silenced after linking, since setting up the link may itself need answers.
    n.peers.b().setAnswering(false);
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"address", [&] { EXPECT_FALSE(proxy.isConnectedToAddress(LinkedNetworks::addr("10.0.0.2"), LinkedNetworks::addr("255.255.255.0"), n.asking())); }},
        {"routers", [&] { EXPECT_FALSE(proxy.getConnectedRouters(n.asking())); }},
        {"router devices", [&] { EXPECT_FALSE(proxy.getConnectedRouters2(n.asking())); }},
        {"ip config", [&] { EXPECT_FALSE(proxy.getIPConfig().getIPAddress()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = n.clock.now();
        c.call();
        // Time passes on the manual clock, not in real life. A call begun at 30000 must end at
        // 45000, and the fourth waits as long as the first, so an earlier silence is not
        // remembered.
        EXPECT_EQ(n.clock.now() - before, 15000);
    }
}

TEST(SwitchProxyTest, ThePeerLinkMakesAProxyOfTheFarSwitchsModel)
{
    struct Case {
        const char* type;
        // The functions in the table spell out their reference return type, because a deduced one
        // would be a value and not the switch in the network.
        std::function<kv::Switch&(kv::Network&)> add;
        // The port cabled to the connector; the 1900 row uses an Ethernet port, E0/1, where the
        // others use F0/1.
        const char* port;
        std::function<bool(kv::Node*)> isProxy;
    };
    const Case cases[] = {
        {"1900 Switch", [](kv::Network& net) -> kv::Switch& { return LinkedNetworks::add<kv::Switch1900>(net); }, "E0/1",
         [](kv::Node* d) { return dynamic_cast<kv::Switch1900Proxy*>(d) != nullptr; }},
        {"2950 Switch", [](kv::Network& net) -> kv::Switch& { return LinkedNetworks::add2950(net); }, "F0/1",
         [](kv::Node* d) { return dynamic_cast<kv::Switch2950Proxy*>(d) != nullptr; }},
        {"3550 Switch", [](kv::Network& net) -> kv::Switch& { return LinkedNetworks::add<kv::Switch3550>(net); }, "F0/1",
         [](kv::Node* d) { return dynamic_cast<kv::Switch3550Proxy*>(d) != nullptr; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Fresh networks for each row, so no switch or link from the row before can answer.
        LinkedNetworks n;
        kv::Switch& sw = c.add(n.beta);
        kv::Host& h = LinkedNetworks::addHost(n.alpha, "10.0.0.1");
        LinkedNetworks::cable(sw, c.port, *n.cb, "F0/0");
        LinkedNetworks::cable(h, "E0/0", *n.ca, "F0/0");
        n.linkAcrossPrograms();
        kv::Node* far = n.ca->getInterface(QStringLiteral("F0/0"))->getNode(true);
        ASSERT_NE(far, nullptr);
        EXPECT_EQ(far->getType(), QString::fromLatin1(c.type));
        EXPECT_TRUE(c.isProxy(far));
        EXPECT_TRUE(far->getInterfaces().isEmpty());
    }
}
