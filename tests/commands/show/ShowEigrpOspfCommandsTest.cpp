// The EIGRP and OSPF shows on what a console cannot easily reach: words the
// grammar lets through that name nothing, processes that do not run, and
// peers, border routers and routes that lack a piece. A show only reads.

#include "commands/show/ShowEigrpCommands.h"
#include "commands/show/ShowOspfCommands.h"
#include "commands/show/ShowTestKit.h"
#include "network/device/Config.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch2950.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/OspfProtocol.h"
#include "network/testkit/ModelNetworkTest.h"
#include "util/Random.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

namespace {

using namespace kv;
using kvtest::runShow;

// Hands out scripted values and refuses an empty draw range.
class ScriptedRandom : public RandomSource {
public:
    explicit ScriptedRandom(std::deque<int> values) : values_(std::move(values)) {}
    int nextInt(int bound) override
    {
        if (bound <= 0)
            throw std::invalid_argument("empty draw range");
        const int v = values_.empty() ? 0 : values_.front();
        if (!values_.empty())
            values_.pop_front();
        return v % bound;
    }
    std::uint64_t nextBits() override { return 0; }
    double nextDouble() override { return 0; }

private:
    std::deque<int> values_;
};

class ShowEigrpOspfTest : public kvtest::ModelNetworkTest {
protected:
    ShowEigrpOspfTest() : ModelNetworkTest(QStringLiteral("routing shows")) {}

    Router2600& router(const char* hostName)
    {
        auto& r = add(std::make_unique<Router2600>());
        r.getRunningConfig()->put(QString(Node::HOSTNAME), QString(QLatin1String(hostName)));
        return r;
    }
    // Addresses the port and brings it up.
    static void address(Node& node, const char* port, const char* ip, const char* mask = "255.255.255.0")
    {
        NodeInterface* p = node.getInterface(QLatin1String(port));
        p->getIPConfig().setIPAddress(Address(QLatin1String(ip)), Address(QLatin1String(mask)));
        p->setShutdown(false);
    }
    static void ospf(Router& r, int process, const char* network, const char* wildcard, qint64 area)
    {
        OspfProtocol(&r, process)
            .addNetwork(OspfNetwork{Address(QLatin1String(network)), Address(QLatin1String(wildcard)), area});
        r.setOspfRunning(true);
    }
    static EigrpProtocol& eigrp(Router& r, int as)
    {
        r.addEigrpProtocol(std::make_unique<EigrpProtocol>(&r, as));
        r.setEigrpRunning(true);
        return dynamic_cast<EigrpProtocol&>(*r.findEigrpProtocol(as));
    }
    // An EIGRP route of the process through the port, from the sender (none: no sender).
    static void eigrpRoute(Router& r, int as, const char* network, const char* port, const char* sender)
    {
        auto route = std::make_shared<IPRoute>(Address(QLatin1String(network)), Address(QStringLiteral("255.255.255.0")),
                                               std::nullopt,
                                               IPRoute::InterfaceMap{{QLatin1String(port), r.getInterface(QLatin1String(port))}});
        route->markEigrp(as);
        route->setMetric(2);
        if (sender) {
            auto config = std::make_shared<IPConfig>();
            config->setIPAddress(Address(QLatin1String(sender)));
            route->setSender(config);
        }
        r.getRoutingTable().insert(route->getKey(), route);
    }
};

TEST_F(ShowEigrpOspfTest, EigrpWordsThatNameNoProcessCreateNone)
{
    auto& r1 = router("R1");
    eigrp(r1, 10);
    // A number that does not run shows nothing and starts nothing; a word that
    // is no number means every process.
    EXPECT_EQ(runShow<ShowIpEigrpNeighborsCommand>(r1, QStringLiteral("show ip eigrp neighbors 99")), QString());
    EXPECT_EQ(runShow<ShowIpEigrpEventsCommand>(r1, QStringLiteral("show ip eigrp events 99")), QString());
    EXPECT_EQ(runShow<ShowIpEigrpNeighborsCommand>(r1, QStringLiteral("show ip eigrp neighbors x")),
              QStringLiteral("IP-EIGRP neighbors for process 10\n"));
    EXPECT_EQ(r1.getEigrpProtocols().size(), 1u);
    EXPECT_FALSE(r1.eigrpASExists(99));
}

TEST_F(ShowEigrpOspfTest, EigrpNeighborsBehindASwitchListedOnceEach)
{
    auto& r1 = router("R1");
    auto& r2 = router("R2");
    auto& r3 = router("R3");
    auto& r4 = router("R4");
    auto& s1 = add(std::make_unique<Switch2950>());
    cable(r1, "F0/0", s1, "F0/1");
    cable(r2, "F0/0", s1, "F0/2");
    cable(r3, "F0/0", s1, "F0/3");
    cable(r4, "F0/0", s1, "F0/4");
    address(r1, "F0/0", "10.0.0.1");
    address(r2, "F0/0", "10.0.0.2");
    address(r3, "F0/0", "10.0.0.3");
    address(r4, "F0/0", "10.0.0.4");
    eigrp(r1, 10);
    // R4 runs another autonomous system only: no neighbour of process 10.
    eigrp(r2, 10);
    eigrp(r3, 10);
    eigrp(r4, 20);
    // Two routes through the same port, and a summary of the process that adds nothing.
    eigrpRoute(r1, 10, "10.8.0.0", "F0/0", "10.0.0.2");
    eigrpRoute(r1, 10, "10.9.0.0", "F0/0", "10.0.0.3");
    eigrpRoute(r1, 10, "10.7.0.0", "S0/0", "10.0.0.9");
    r1.getRoutingTable().value(QStringLiteral("10.7.0.0/24"))->setSummary(true);
    EXPECT_EQ(runShow<ShowIpEigrpNeighborsCommand>(r1, QStringLiteral("show ip eigrp neighbors")),
              QStringLiteral("IP-EIGRP neighbors for process 10\n"
                             "H   Address                 Interface      Hold Uptime   SRTT   RTO  Q  Seq Type\n"
                             "                                           (sec)         (ms)       cnt Num\n"
                             "0   10.0.0.2                F0/0             12 00:00:00   20   200  0  1\n"
                             "0   10.0.0.3                F0/0             12 00:00:00   20   200  0  1\n"));
}

TEST_F(ShowEigrpOspfTest, EigrpTopologyWordThatIsNoAddressIsNotInTheTable)
{
    auto& r1 = router("R1");
    eigrp(r1, 10);
    eigrpRoute(r1, 10, "10.9.0.0", "S0/0", "10.1.0.2");
    for (const char* word : {"10.1.300.0", "10.9", "x", "10.9.0.1"})
        EXPECT_EQ(runShow<ShowIpEigrpTopologyCommand>(r1, QStringLiteral("show ip eigrp topology ") + QLatin1String(word)),
                  QStringLiteral("% Route not in topology table\n"))
            << word;
}

TEST_F(ShowEigrpOspfTest, EigrpTrafficUnderThreeHellosReceivesNone)
{
    auto& r1 = router("R1");
    eigrp(r1, 10);
    ScriptedRandom random({2, 3, 4, 5, 6});
    RandomSource::setInstance(&random);
    const QString text = runShow<ShowIpEigrpTrafficCommand>(r1, QStringLiteral("show ip eigrp traffic"));
    RandomSource::setInstance(nullptr);
    EXPECT_TRUE(text.contains(QStringLiteral("\n  Hellos sent/received: 2/0\n  Updates sent/received: 3/4\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\n  Acks sent/received: 5/6\n"))) << text.toStdString();
}

TEST_F(ShowEigrpOspfTest, EigrpEventOfARouteWithoutSenderIsLeftOut)
{
    auto& r1 = router("R1");
    eigrp(r1, 10);
    eigrpRoute(r1, 10, "10.9.0.0", "S0/0", nullptr);
    EXPECT_EQ(runShow<ShowIpEigrpEventsCommand>(r1, QStringLiteral("show ip eigrp events")),
              QStringLiteral("Event information for AS 10:\n  Event log is empty.\n"));
}

TEST_F(ShowEigrpOspfTest, OspfProcessWordsAreAnsweredNeverMade)
{
    auto& r1 = router("R1");
    address(r1, "F0/0", "10.0.0.1");
    ospf(r1, 8, "10.0.0.0", "0.0.0.255", 0);
    struct Row {
        const char* word;
        const char* answer;  // none: the process block
    };
    for (const Row& row : {Row{"010", nullptr}, Row{"8", nullptr}, Row{"08", "%OSPF: No router process 08\n"},
                           Row{"0", "%OSPF: No router process 0\n"}, Row{"9", "%OSPF: No router process 9\n"},
                           Row{"4294967295", "%OSPF: No router process 4294967295\n"}}) {
        const QString text = runShow<ShowIpOspfCommand>(r1, QStringLiteral("show ip ospf ") + QLatin1String(row.word));
        if (row.answer)
            EXPECT_EQ(text, QLatin1String(row.answer)) << row.word;
        else
            EXPECT_TRUE(text.startsWith(QStringLiteral("Routing Process \"ospf 8\" with ID 10.0.0.1\n"))) << row.word;
    }
    EXPECT_EQ(r1.getOspfProtocols().size(), 1u);
}

TEST_F(ShowEigrpOspfTest, OspfInterfaceWordWithoutSlashListsEveryPortAndNoStateIsEmpty)
{
    auto& r1 = router("R1");
    address(r1, "F0/0", "10.0.0.1");
    address(r1, "F0/1", "10.0.1.1");
    ospf(r1, 1, "10.0.0.0", "0.0.255.255", 0);
    r1.setOspfState(std::nullopt);
    const QString all = runShow<ShowIpOspfInterfaceCommand>(r1, QStringLiteral("show ip ospf interface"));
    EXPECT_EQ(runShow<ShowIpOspfInterfaceCommand>(r1, QStringLiteral("show ip ospf interface fastethernet")), all);
    EXPECT_TRUE(all.contains(QStringLiteral("FastEthernet0/0 is up, line protocol is down\n"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("FastEthernet0/1 is up, line protocol is down\n"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("  Transmit Delay is 1 sec, State , Priority 1\n"))) << all.toStdString();
    const QString one = runShow<ShowIpOspfInterfaceCommand>(r1, QStringLiteral("show ip ospf interface f0/1"));
    EXPECT_TRUE(one.startsWith(QStringLiteral("FastEthernet0/1 is up"))) << one.toStdString();
    EXPECT_FALSE(one.contains(QStringLiteral("FastEthernet0/0"))) << one.toStdString();
}

TEST_F(ShowEigrpOspfTest, OspfNeighborWithoutAPortInTheAreaIsLeftOut)
{
    auto& r1 = router("R1");
    auto& r2 = router("R2");
    cable(r1, "F0/0", r2, "F0/0");
    address(r1, "F0/0", "10.0.0.1");
    address(r2, "F0/0", "10.0.0.2");
    address(r2, "F0/1", "10.0.1.2");
    ospf(r1, 1, "10.0.0.0", "0.0.0.255", 0);
    // R2 has area 0 only on a port without a cable.
    ospf(r2, 1, "10.0.1.0", "0.0.0.255", 0);
    EXPECT_EQ(runShow<ShowIpOspfNeighborCommand>(r1, QStringLiteral("show ip ospf neighbor")),
              QStringLiteral("Neighbor ID     Pri   State           Dead Time   Address         Interface\n"));
}

TEST_F(ShowEigrpOspfTest, OspfBorderRouterWithoutRouteOrPortIsLeftOut)
{
    auto& r1 = router("R1");
    auto& r5 = router("R5");
    address(r1, "F0/0", "10.0.0.1");
    address(r5, "F0/0", "10.5.0.1");
    address(r5, "F0/1", "10.6.0.1");
    ospf(r1, 1, "10.0.0.0", "0.0.0.255", 0);
    ospf(r5, 1, "10.5.0.0", "0.0.0.255", 0);
    ospf(r5, 1, "10.6.0.0", "0.0.0.255", 1);
    ASSERT_EQ(network.getABRs(&r1).size(), 1);
    EXPECT_EQ(runShow<ShowIpOspfBorderRoutersCommand>(r1, QStringLiteral("show ip ospf border-routers")),
              QStringLiteral(" \nOSPF Process 1 internal Routing Table\n \n"
                             "Codes: i - Intra-area route, I - Inter-area route\n \n"));
}

TEST_F(ShowEigrpOspfTest, OspfDatabaseReadsTheLinksWithoutCreatingAreas)
{
    auto& r1 = router("R1");
    address(r1, "F0/0", "10.0.0.1");
    ospf(r1, 1, "10.0.0.0", "0.0.0.255", 0);
    ospf(r1, 1, "10.7.0.0", "0.0.0.255", 7);
    const QList<qint64> before = r1.getOspfLsaDb()->getAreas();
    const QString text = runShow<ShowIpOspfDatabaseCommand>(r1, QStringLiteral("show ip ospf database"));
    EXPECT_TRUE(text.contains(QStringLiteral("                Router Link States (Area 7)\n"))) << text.toStdString();
    EXPECT_EQ(r1.getOspfLsaDb()->getAreas(), before);
}

TEST_F(ShowEigrpOspfTest, OspfVirtualLinksOfEveryProcessAscendingInPrivilegedMode)
{
    auto& r1 = router("R1");
    auto& r2 = router("R2");
    cable(r1, "F0/0", r2, "F0/0");
    address(r1, "F0/0", "10.0.0.1");
    address(r2, "F0/0", "10.0.0.2");
    ospf(r1, 2, "10.0.0.0", "0.0.0.255", 1);
    ospf(r1, 1, "10.0.0.0", "0.0.0.255", 1);
    const Address peer(QStringLiteral("10.0.0.2"));
    dynamic_cast<OspfProtocol*>(r1.findOspfProtocol(2))->addVirtualLink(2, peer);
    dynamic_cast<OspfProtocol*>(r1.findOspfProtocol(1))->addVirtualLink(1, peer);
    // No route leads to 9.9.9.9: that link is left out.
    dynamic_cast<OspfProtocol*>(r1.findOspfProtocol(1))->addVirtualLink(1, Address(QStringLiteral("9.9.9.9")));
    auto block = [](const char* area) {
        return QStringLiteral("Virtual Link OSPF_VL0 to router 10.0.0.2 is up\n"
                              " Run as demand circuit\n"
                              " DoNotAge LSA allowed.\n"
                              " Transit area ")
            + QLatin1String(area)
            + QStringLiteral(", via interface FastEthernet0/0, Cost of using 64\n"
                             " Transmit Delay is 1 sec, State POINT_TO_POINT,\n"
                             " Timer intervals configured, Hello 10, Dead 40, Wait 40, Retransmit 5\n"
                             "  Hello due in 00:00:01\n"
                             "  Adjacency State FULL (Hello suppressed)\n"
                             " \n");
    };
    EXPECT_EQ(runShow<ShowIpOspfVirtualLinksCommand>(r1, QStringLiteral("show ip ospf virtual-links")),
              block("1") + block("2"));
    EXPECT_EQ(r1.getOspfProtocols().size(), 2u);
}

}  // namespace
