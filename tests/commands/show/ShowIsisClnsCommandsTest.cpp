// The IS-IS and CLNS shows on what a console cannot easily reach: scripted
// hold-time draws, neighbours without a system id, uncabled IS-IS ports and
// processes without a level. A show only reads, but for its one hint.

#include "commands/show/ShowIsisCommands.h"
#include "commands/show/ShowTestKit.h"
#include "network/device/Config.h"
#include "network/router/Router2600.h"
#include "network/routing/IsisProtocol.h"
#include "network/switch/Switch2950.h"
#include "network/testkit/ModelNetworkTest.h"
#include "util/Random.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using namespace kv;
using kvtest::runShow;

// Hands out scripted bit patterns.
class ScriptedBits : public RandomSource {
public:
    // The values are handed out from front to back, one for each call of nextBits.
    explicit ScriptedBits(std::deque<std::uint64_t> values) : values_(std::move(values)) {}
    int nextInt(int) override { return 0; }
    // Once the script has run out, further draws give 0 instead of failing, so a test needs to
    // script just the draws it cares about.
    std::uint64_t nextBits() override
    {
        // The value is copied before the pop, because pop_front destroys the element that front
        // refers to.
        const std::uint64_t v = values_.empty() ? 0 : values_.front();
        if (!values_.empty())
            values_.pop_front();
        return v;
    }
    double nextDouble() override { return 0; }

private:
    std::deque<std::uint64_t> values_;
};

// Builds routers with IS-IS state set by hand and compares the text of the IS-IS and CLNS shows.
// The helpers each set one part (address, process, enabled port, database entry), so a test can
// leave any of them out and see what the show does without it.
class ShowIsisClnsTest : public kvtest::ModelNetworkTest {
protected:
    ShowIsisClnsTest() : ModelNetworkTest(QStringLiteral("isis shows")) {}
    void TearDown() override
    {
        // The installed generator is a local object of the test and is gone by now, so the static
        // pointer to it must not stay behind for the next test.
        RandomSource::setInstance(nullptr);
        ModelNetworkTest::TearDown();
    }

    Router2600& router(const char* hostName)
    {
        auto& r = add(std::make_unique<Router2600>());
        // Tests with several routers give each one its own host name here.
        r.getRunningConfig()->put(QString(Node::HOSTNAME), QString(QLatin1String(hostName)));
        return r;
    }
    static NodeInterface& port(Node& node, const char* name) { return *node.getInterface(QLatin1String(name)); }
    static void address(Node& node, const char* name, const char* ip)
    {
        port(node, name).getIPConfig().setIPAddress(Address(QLatin1String(ip)), Address(QStringLiteral("255.255.255.0")));
        // The ports of a new router are administratively down, as the port list in
        // ClnsViewsWithoutIsisPorts shows, so an address alone would not bring one up.
        port(node, name).setShutdown(false);
    }
    // Casting to a reference throws std::bad_cast if the router holds another type, which fails
    // the test at this point and not later.
    static IsisProtocol& isis(Router& r) { return dynamic_cast<IsisProtocol&>(*r.getIsisProtocol()); }
    // IS-IS running at the level, CLNS on, with a NET of area 49 when `id` is not 0.
    static IsisProtocol& runIsis(Router& r, int id, int level)
    {
        IsisProtocol& p = isis(r);
        // Id 0 leaves the process running without a NET and so without a system id. Id 1 gives the
        // system id 0000.0000.0001.
        if (id)
            p.addNET(Address(QStringLiteral("0.0.0.49")), Address(QStringLiteral("0.0.0.") + QString::number(id)),
                     Address(QStringLiteral("0.0.0.0")));
        p.setLevel(level, false);
        // The CLNS shows answer "% CLNS is not enabled" on a router where this was not done,
        // whatever else is configured.
        r.getRunningConfig()->putBoolean(Node::IS_CLNS_ENABLED, true);
        r.setIsisRunning(true);
        return p;
    }
    static void enable(Node& node, const char* name) { port(node, name).setIsisEnabled(true, false); }
    // The port as the LSP database of `db` holds it.
    static void learn(IsisProtocol& db, Node& node, const char* name, const char* ip)
    {
        db.getLsaDb().insert(QLatin1String(ip) + QStringLiteral("/49"), &port(node, name));
    }
};

// The generator is scripted, which makes the hold time the one part of the row that changes from
// case to case.
TEST_F(ShowIsisClnsTest, HoldTimeIsThreeDigitsOfANonNegativeDraw)
{
    auto& r1 = router("R1");
    IsisProtocol& p = runIsis(r1, 1, IsisProtocol::L1);
    address(r1, "S0/0", "10.0.0.1");
    learn(p, r1, "S0/0", "10.0.0.1");
    // The low 32 bits of the last draw are the most negative 32-bit number.
    const struct {
        // The draw is 64 bits wide. 0xFFFFFFFF80000000 has the low half 0x80000000, or -2147483648
        // as a signed number, whose positive counterpart does not fit in 32 bits; its row starts
        // with 0.
        std::uint64_t bits;
        const char* hold;
    } cases[] = {{7, "751"}, {42, "423"}, {123, "123"}, {123456, "123"}, {0xFFFFFFFF80000000u, "051"},
                 {0x7FFFFFFFu, "214"}};
    // Long draws keep their first three digits: 123456 gives 123 and 2147483647 gives 214. Short
    // ones are filled up on the right to three digits: 7 gives 751 and 42 gives 423.
    for (const auto& c : cases) {
        ScriptedBits random({c.bits});
        // A new generator is installed in each round, because the one of the round before has gone
        // out of scope. The show must therefore run inside the loop body.
        RandomSource::setInstance(&random);
        // With "l1" as the last word just the Level-1 block is printed. The draw is streamed into
        // the failure message, to tell which case went wrong.
        EXPECT_EQ(runShow<ShowIsisDatabaseCommand>(r1, QStringLiteral("show isis database l1")),
                  QStringLiteral("IS-IS Level-1 Link State Database\n"
                                 "LSPID                 LSP Seq Num  LSP Checksum  LSP Holdtime      ATT/P/OL\n"
                                 "0000.0000.0001.00-00* 0x0000000B   0x344C        ")
                      + QLatin1String(c.hold) + QStringLiteral("               0/0/0\n"))
            << c.bits;
    }
}

// R1 has two cabled neighbours, and neither may count: R2 runs IS-IS but has no NET, and the other
// is a switch.
TEST_F(ShowIsisClnsTest, NeighbourWithoutSystemIdIsNeitherRowNorLine)
{
    auto& r1 = router("R1");
    auto& r2 = router("R2");
    auto& s1 = add(std::make_unique<Switch2950>());
    cable(r1, "S0/0", r2, "S0/0");
    cable(r1, "F0/0", s1, "F0/1");
    address(r1, "S0/0", "10.0.0.1");
    address(r1, "F0/0", "10.1.0.1");
    address(r2, "S0/0", "10.0.0.2");
    IsisProtocol& p = runIsis(r1, 1, IsisProtocol::L1);
    // Everything but the NET is in place on R2: same level, cabled, addressed and enabled. A
    // missing row can thus be put down to the missing system id.
    runIsis(r2, 0, IsisProtocol::L1);
    enable(r1, "S0/0");
    enable(r2, "S0/0");
    learn(p, r1, "S0/0", "10.0.0.1");
    // F0/0 is in the database though IS-IS was not enabled on it, so the detail view has two
    // networks to list and a second cable to follow.
    learn(p, r1, "F0/0", "10.1.0.1");

    // R2 has no NET and the switch is no router: no neighbour row at all.
    EXPECT_EQ(runShow<ShowClnsIsNeighborsCommand>(r1, QStringLiteral("show clns is-neighbors")),
              QStringLiteral("System Id      Interface   State  Type Priority  Circuit Id         Format\n"));
    const QString detail = runShow<ShowIsisDatabaseCommand>(r1, QStringLiteral("show isis database detail l1"));
    // The detail view names neighbours on " IS " lines. Its own networks and the ES line must
    // remain although there are no neighbours, which the next check covers.
    EXPECT_FALSE(detail.contains(QStringLiteral(" IS "))) << detail.toStdString();
    EXPECT_TRUE(detail.contains(QStringLiteral("  IP Address:  10.1.0.1\n"
                                               "  Metric: 10 IP 10.0.0.0 255.255.255.0\n"
                                               "  Metric: 10 IP 10.1.0.0 255.255.255.0\n"
                                               "  Metric: 0  ES 0000.0000.0001\n")))
        << detail.toStdString();
    // The circuit ID is R1's own; R2, without a NET, is no adjacency.
    const QString clns = runShow<ShowClnsInterfaceCommand>(r1, QStringLiteral("show clns interface"));
    // R2 is left out of the count too, so the adjacencies stay at 0 on a port that is cabled and
    // enabled at both ends.
    EXPECT_TRUE(clns.contains(QStringLiteral("    Level-1 Metric: 10, Priority: 64, Circuit ID: 0000.0000.0001.00\n"
                                             "    Number of active level-1 adjacencies: 0\n"
                                             "    Next IS-IS Hello in 2 seconds\n")))
        << clns.toStdString();
}

TEST_F(ShowIsisClnsTest, NeighbourRowsByLevelAndPriority)
{
    auto& r1 = router("R1");
    auto& r2 = router("R2");
    cable(r1, "S0/0", r2, "S0/0");
    address(r1, "S0/0", "10.0.0.1");
    IsisProtocol& p = runIsis(r1, 1, IsisProtocol::L1L2);
    // R1 runs both levels, so the level of the far router decides the type shown in the row.
    IsisProtocol& far = runIsis(r2, 2, IsisProtocol::L2);
    // The priority is set for level 2 alone. The row shows 100 while R2 is at level 2 and the
    // default 64 once it moves to level 1.
    port(r2, "S0/0").setIsisPriorityLevel2(100, false);
    // The database holds just R1's own port; the row is about R2, which sits at the other end of
    // that port's cable.
    learn(p, r1, "S0/0", "10.0.0.1");
    // Type and priority are passed with their padding, since the columns are compared blank by
    // blank.
    const auto row = [](const char* type, const char* priority) {
        return QStringLiteral("0000.0000.0002 Se0/0       Up     ") + QLatin1String(type) + QLatin1String(priority)
            + QStringLiteral("00             Phase V\n");
    };
    EXPECT_EQ(runShow<ShowClnsIsNeighborsCommand>(r1, QStringLiteral("show clns is-neighbors")),
              QStringLiteral("System Id      Interface   State  Type Priority  Circuit Id         Format\n")
                  + row("L2   ", "100       "));
    // The same neighbour is asked about again after its level changed, so the show has to read the
    // level at each run. The header was checked before, and endsWith looks at the row alone.
    far.setLevel(IsisProtocol::L1, false);
    EXPECT_TRUE(runShow<ShowClnsIsNeighborsCommand>(r1, QStringLiteral("show clns is-neighbors"))
                    .endsWith(row("L1   ", "64        ")));
}

// The port is enabled but has no cable. The circuit line is followed at once by the hello line,
// with no metric, priority or adjacency lines in between.
TEST_F(ShowIsisClnsTest, UncabledIsisPortHasNoLevelLines)
{
    auto& r1 = router("R1");
    runIsis(r1, 1, IsisProtocol::L1L2);
    enable(r1, "F0/1");
    const QString text = runShow<ShowClnsInterfaceCommand>(r1, QStringLiteral("show clns interface"));
    EXPECT_TRUE(text.contains(QStringLiteral("    Interface number 0x1, local circuit ID 0x101\n"
                                             "    Next IS-IS LAN Level-1 Hello in 613 milliseconds\n")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Level-1 Metric"))) << text.toStdString();
    // One enabled port is enough to keep the hint away; the next test shows it on a router that
    // has none.
    EXPECT_TRUE(network.getSleuthixMessages().isEmpty());
}

TEST_F(ShowIsisClnsTest, ClnsViewsWithoutIsisPorts)
{
    auto& r1 = router("R1");
    // With CLNS off both shows stop at one line and record nothing, so the hint needs CLNS to be
    // on.
    EXPECT_EQ(runShow<ShowClnsInterfaceCommand>(r1, QStringLiteral("show clns interface")),
              QStringLiteral("% CLNS is not enabled\n"));
    EXPECT_EQ(runShow<ShowClnsProtocolCommand>(r1, QStringLiteral("show clns protocol")),
              QStringLiteral("% CLNS is not enabled\n"));
    EXPECT_TRUE(network.getSleuthixMessages().isEmpty());

    // The process runs with neither a NET nor a level, which gets the shows past the CLNS check
    // and on to their empty forms.
    IsisProtocol& p = runIsis(r1, 0, IsisProtocol::UNASSIGNED);
    // The ports come in the order F0/0, S0/0, F0/1, S0/1, which is not the order of their names.
    EXPECT_EQ(runShow<ShowClnsInterfaceCommand>(r1, QStringLiteral("show clns interface")),
              QStringLiteral("FastEthernet0/0 is administratively down, line protocol is down\n"
                             "  CLNS protocol processing disabled\n"
                             "Serial0/0 is administratively down, line protocol is down\n"
                             "  CLNS protocol processing disabled\n"
                             "FastEthernet0/1 is administratively down, line protocol is down\n"
                             "  CLNS protocol processing disabled\n"
                             "Serial0/1 is administratively down, line protocol is down\n"
                             "  CLNS protocol processing disabled\n"));
    // Comparing the whole list shows that the hint was recorded once, not once for each of the
    // four ports. The name in it comes from getName.
    EXPECT_EQ(network.getSleuthixMessages(), QStringList {QStringLiteral("No interfaces on ") + r1.getName() + QStringLiteral(" have IS-IS enabled.\n")});
    // Without a NET the system id is all zeros, and the area headings stand with nothing under
    // them. An unassigned level is shown as level-1-2.
    EXPECT_EQ(runShow<ShowClnsProtocolCommand>(r1, QStringLiteral("show clns protocol")),
              QStringLiteral("IS-IS Router: <Null Tag>\n"
                             "  System Id: 0000.0000.0000..00  IS-Type: level-1-2\n"
                             "  Manual area address(es):\n"
                             "  Routing for area address(es):\n"
                             "  No interfaces in domain/area.\n"
                             "  Redistributing:\n"
                             "    static\n"
                             "  Distance: 110\n"));
    // No level: no SPF log, although the log holds its first two entries.
    EXPECT_EQ(runShow<ShowIsisSpfLogCommand>(r1, QStringLiteral("show isis spf-log")), QString());
    // The log has an entry for level 1, so the empty output above comes from the missing level and
    // not from an empty log.
    EXPECT_EQ(p.getSpfLog().getLog(1).size(), 1);
}

TEST_F(ShowIsisClnsTest, ProtocolListsAreasAndPortsInItsOrder)
{
    auto& r1 = router("R1");
    IsisProtocol& p = runIsis(r1, 1, IsisProtocol::L2);
    // S0/0 is enabled and stored before F0/1, yet F0/1 is expected first. The ports are listed in
    // the show's own order.
    enable(r1, "S0/0");
    enable(r1, "F0/1");
    // These entries are inserted directly because learn would put area 49 in each key. Area 1
    // occurs in this key alone, so the "01" line must come from the database; 49 is also the area
    // of the NET.
    p.getLsaDb().insert(QStringLiteral("10.0.0.1/1"), &port(r1, "S0/0"));
    p.getLsaDb().insert(QStringLiteral("10.0.1.1/49"), &port(r1, "F0/1"));
    EXPECT_EQ(runShow<ShowClnsProtocolCommand>(r1, QStringLiteral("show clns protocol")),
              QStringLiteral("IS-IS Router: <Null Tag>\n"
                             "  System Id: 0000.0000.0001.00  IS-Type: level-2\n"
                             "  Manual area address(es):\n"
                             "        01\n"
                             "         49\n"
                             "  Routing for area address(es):\n"
                             "        01\n"
                             "         49\n"
                             "  Interfaces supported by IS-IS:\n"
                             "        FastEthernet0/1 - IP\n"
                             "        Serial0/0 - IP\n"
                             "  Redistributing:\n"
                             "    static\n"
                             "  Distance: 110\n"));
}

}  // namespace
