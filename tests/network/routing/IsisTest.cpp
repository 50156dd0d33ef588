#include "network/routing/IsisProtocol.h"

#include "PlexavianException.h"
#include "network/NetworkResources.h"
#include "network/OperationNotSupportedError.h"
#include "network/addr/NumberFormatError.h"
#include "network/routing/IsisSpfLog.h"
#include "network/routing/RoutingFixture.h"

using kv::Address;
using kv::IsisProtocol;
using kv::IsisSpfLog;
using kvtest::ip;

namespace {

Address num(int n)
{
    return Address(0, 0, 0, n);
}

Address systemId(const char* net)
{
    return *IsisProtocol::getNetSystemIds(QString::fromLatin1(net))[0];
}

// The text of each debug line after its time stamp.
QStringList bodies(const QString& block)
{
    QStringList out;
    for (const QString& line : block.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        out << line.mid(line.indexOf(QStringLiteral(": ")) + 2);
    return out;
}

class IsisTest : public kvtest::RoutingTest {
protected:
    static IsisProtocol& isis(kv::Router& r) { return *dynamic_cast<IsisProtocol*>(r.getIsisProtocol()); }
    // IS-IS on the named ports, one NET in `area` with system id 0.0.0.`id`, then the level.
    static void runIsis(kv::Router& r, int id, int level, const QStringList& ports, int area = 49)
    {
        for (const QString& name : ports)
            r.getInterface(name)->setIsisEnabled(true);
        isis(r).addNET(num(area), Address(0, 0, 0, id), num(0));
        isis(r).setLevel(level);
    }
    // A (10.0.0.1, stub 192.168.1.0) and B (10.0.0.2, stub 192.168.2.0) on one Ethernet.
    void pair()
    {
        a = &router("A");
        b = &router("B");
        cable(*a, "F0/0", *b, "F0/0");
        up(*a, "F0/0", "10.0.0.1");
        up(*b, "F0/0", "10.0.0.2");
        up(*a, "F0/1", "192.168.1.1");
        up(*b, "F0/1", "192.168.2.1");
    }
    static QStringList errors(kv::Router& r) { return r.getErrors(); }

    kv::Router2600* a = nullptr;
    kv::Router2600* b = nullptr;
};

TEST(IsisNetTest, NetTextsParseAndPrint)
{
    using SystemIds = IsisProtocol::SystemIds;
    EXPECT_EQ(IsisProtocol::formatNET({num(49), num(0)}, SystemIds{ip("0.0.0.1"), std::nullopt}),
              QStringLiteral("49.0000.0000.0001.00"));
    EXPECT_EQ(IsisProtocol::formatNET({num(49), num(0)}, SystemIds{ip("0.0.1.1"), ip("0.0.0.2")}),
              QStringLiteral("49.0000.0002.0257.00"));
    EXPECT_TRUE(IsisProtocol::formatNET({num(7), num(0)}, SystemIds{ip("0.0.0.1"), std::nullopt}).startsWith(QStringLiteral("07.")));
    EXPECT_THROW(IsisProtocol::formatNET({num(7), num(0)}, SystemIds{}), kv::NumberFormatError);
    EXPECT_EQ(systemId("49.0000.0000.0001.00"), ip("0.0.0.1"));
    const auto areaService = IsisProtocol::getNetAreaService(QStringLiteral("49.0000.0000.0001.00"));
    EXPECT_EQ(areaService[0], num(49));
    EXPECT_EQ(areaService[1], num(0));
    for (const char* bad : {"49.0001.1111.2222.3333.00", "49.0001"})
        EXPECT_THROW(IsisProtocol::getNetSystemIds(QString::fromLatin1(bad)), kv::NumberFormatError) << bad;
    for (const char* bad : {"49.0000.0000.0001", "4x.0000.0000.0001.00"})
        EXPECT_THROW(IsisProtocol::getNetAreaService(QString::fromLatin1(bad)), kv::NumberFormatError) << bad;
    IsisProtocol::NetMap nets;
    nets.insert(QStringLiteral("0.0.0.49/0.0.0.0"), {num(49), num(0)});
    nets.insert(QStringLiteral("0.0.0.50/0.0.0.0"), {num(50), num(0)});
    EXPECT_EQ(IsisProtocol::getAreas(nets), QStringList{QStringLiteral("0.0.0.0")});
}

// An address's value is its octets' bits side by side; an octet past a byte
// writes out more of them.
TEST(IsisNetTest, AddressValuesAreTheirOctetsBits)
{
    const struct {
        Address address;
        qint64 value;
    } cases[] = {
        {num(0), 0},
        {num(49), 49},
        {Address(10, 1, 2, 3), 167838211},
        {Address(255, 255, 255, 255), 4294967295},
        {num(300), 300},
        {Address(0, 0, 1, 300), 812},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsisProtocol::valueOf(c.address), c.value) << c.address.toString().toStdString();
}

TEST_F(IsisTest, NetsSystemIdsAndLevels)
{
    auto& r = router("R");
    IsisProtocol& p = isis(r);
    EXPECT_FALSE(p.getSystemIdString());
    EXPECT_THROW(p.addNetwork(ip("10.0.0.0")), kv::OperationNotSupportedError);
    p.addNET(num(49), ip("0.0.0.1"), num(0));
    p.addNET(num(50), ip("0.0.0.1"), num(0));
    EXPECT_EQ(p.getNets().size(), 2);
    EXPECT_EQ(p.getSystemIdString(), QStringLiteral("0000.0000.0001"));
    EXPECT_TRUE(r.isIsisRunning());
    // A refused NET changes nothing.
    try {
        p.addNET(num(51), ip("0.0.0.2"), num(0));
        ADD_FAILURE() << "a different system id was accepted";
    } catch (const kv::PlexavianException& e) {
        EXPECT_EQ(e.getMessage(), QStringLiteral("Attempt to add different system id"));
    }
    EXPECT_EQ(p.getNets().size(), 2);
    EXPECT_FALSE(p.hasAreaId(num(51)));
    EXPECT_EQ(p.getSystemId()[0], ip("0.0.0.1"));

    const QList<std::pair<int, QString>> levels = {{1, "level-1"}, {2, "level-2-only"}, {3, "level-1-2"}, {0, "no levels"}};
    for (const auto& [level, text] : levels) {
        p.setLevel(level);
        EXPECT_EQ(p.getDisplayLevel(), text);
        EXPECT_EQ(p.getShortDisplayLevel(), level == 2 ? QStringLiteral("L2") : QStringLiteral("L1"));
    }
    p.setLevel(2);
    p.setLevel(4);
    p.setLevel(-1);
    EXPECT_EQ(p.getLevel(), 2);

    // Removing the last NET drops the system id and the database but keeps
    // IS-IS on, the level and the ports' settings for the next NET.
    port(r, "F0/0")->setIsisEnabled(true);
    port(r, "F0/0")->setIsisPriorityLevel1(10);
    p.getLsaDb().insert(QStringLiteral("10.0.0.1/49"), port(r, "F0/0"));
    p.removeNET(num(49), num(0));
    EXPECT_EQ(p.getLevel(), 2);
    p.removeNET(num(50), num(0));
    EXPECT_TRUE(p.getNets().isEmpty());
    EXPECT_FALSE(p.getSystemIdString());
    EXPECT_TRUE(p.getLsaDb().isEmpty());
    EXPECT_EQ(p.getLevel(), 2);
    EXPECT_TRUE(port(r, "F0/0")->isIsisEnabled());
    EXPECT_EQ(port(r, "F0/0")->getIsisPriorityLevel1(), 10);
    EXPECT_TRUE(r.isIsisRunning());
    // Leaving router isis resets all of it.
    r.setIsisRunning(false);
    EXPECT_EQ(p.getLevel(), IsisProtocol::UNASSIGNED);
    EXPECT_FALSE(port(r, "F0/0")->isIsisEnabled());
    EXPECT_EQ(port(r, "F0/0")->getIsisPriorityLevel1(), 64);
}

TEST_F(IsisTest, LevelOneRoutersExchangeRoutesAndDatabases)
{
    pair();
    runIsis(*a, 1, 1, {"F0/0", "F0/1"});
    runIsis(*b, 2, 1, {"F0/0", "F0/1"});
    const auto learned = b->getRoutingTable().value(QStringLiteral("192.168.1.0/24"));
    ASSERT_TRUE(learned);
    EXPECT_EQ(learned->getAdministrativeDistance(), 115);
    EXPECT_EQ(learned->getMetric(), 1);
    EXPECT_TRUE(has(*a, "192.168.2.0/24"));
    EXPECT_EQ(isis(*b).getLsaDb().keys(),
              (QStringList{"10.0.0.1/49", "10.0.0.2/49", "192.168.1.1/49", "192.168.2.1/49"}));
    const auto bySystem = isis(*b).getLsaDbBySystemId(1);
    ASSERT_EQ(bySystem.size(), 2u);
    EXPECT_EQ(bySystem.begin()->first, QStringLiteral("0000.0000.0001"));
    EXPECT_EQ(bySystem.begin()->second.getHighestAddress(), QStringLiteral("192.168.1.1"));
    EXPECT_TRUE(isis(*b).getLsaDb(2).isEmpty());
    EXPECT_TRUE(isis(*b).getLsaDb(3).isEmpty());

    // Another area: the sender's own networks stay home, and refreshed tables forget them.
    isis(*b).removeNET(num(49), num(0), false);
    isis(*b).addNET(num(50), ip("0.0.0.2"), num(0));
    EXPECT_FALSE(has(*b, "192.168.1.0/24"));
    EXPECT_FALSE(has(*a, "192.168.2.0/24"));
}

// Level 1 needs a shared area, level 2 does not; routers without levels only
// exchange among themselves, within an area.
TEST(IsisAdjacencyTest, LevelsAndAreasAgree)
{
    constexpr int none = 0, l1 = IsisProtocol::ADJ_L1, l2 = IsisProtocol::ADJ_L2, unlevelled = IsisProtocol::ADJ_UNLEVELLED;
    struct Case {
        int own, other;
        bool shared;
        int expected;
    };
    const Case cases[] = {
        {1, 1, true, l1},        {1, 1, false, none},     {1, 3, true, l1},   {1, 3, false, none},
        {1, 2, true, none},      {1, 0, true, none},      {2, 2, false, l2},  {2, 3, false, l2},
        {2, 1, true, none},      {3, 3, true, l1 | l2},   {3, 3, false, l2},  {3, 1, true, l1},
        {3, 2, true, l2},        {3, 0, true, none},      {0, 0, true, unlevelled}, {0, 0, false, none},
        {0, 3, true, none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsisProtocol::adjacencyLevels(c.own, c.other, c.shared), c.expected)
            << c.own << " with " << c.other << (c.shared ? " sharing an area" : " in another area");
        EXPECT_EQ(IsisProtocol::adjacencyLevels(c.other, c.own, c.shared), c.expected) << "the rule is symmetric";
    }
}

// A level-1 router of area 49 (A) behind a level-1-2 router (B), which has a
// level-2-only neighbour of area 50 (C); LANs behind A and C.
class IsisAreasTest : public IsisTest {
protected:
    void SetUp() override
    {
        IsisTest::SetUp();
        a = &router("A");
        b = &router("B");
        c = &router("C");
        cable(*a, "S0/0", *b, "S0/0");
        cable(*b, "F0/0", *c, "F0/0");
        up(*a, "S0/0", "10.1.1.1");
        up(*b, "S0/0", "10.1.1.2");
        up(*b, "F0/0", "10.2.2.2");
        up(*c, "F0/0", "10.2.2.3");
        up(*a, "F0/1", "192.168.1.1");
        up(*c, "F0/1", "192.168.3.1");
        runIsis(*a, 1, IsisProtocol::L1, {"S0/0", "F0/1"});
        runIsis(*b, 2, IsisProtocol::L1L2, {"S0/0", "F0/0"});
        runIsis(*c, 3, IsisProtocol::L2, {"F0/0", "F0/1"}, 50);
    }
    static int levelOf(kv::Router& r, const char* key)
    {
        const auto route = r.getRoutingTable().value(QString::fromLatin1(key));
        return route && route->isIsis() ? route->getIsisLevel() : -1;
    }

    kv::Router2600* c = nullptr;
};

TEST_F(IsisAreasTest, LevelTwoJoinsTheAreasAndLevelOneLeavesThroughADefaultRoute)
{
    clock.advance(12000);
    // The level-1-2 router holds its area at level 1 and the other area at level 2.
    EXPECT_EQ(levelOf(*b, "192.168.1.0/24"), IsisProtocol::L1);
    EXPECT_EQ(levelOf(*b, "192.168.3.0/24"), IsisProtocol::L2);
    // Level 1 goes on into level 2.
    EXPECT_EQ(levelOf(*c, "192.168.1.0/24"), IsisProtocol::L2);
    EXPECT_EQ(levelOf(*c, "10.1.1.0/24"), IsisProtocol::L2);
    // Level 2 stays out of the area, which leaves through B.
    EXPECT_FALSE(has(*a, "192.168.3.0/24"));
    EXPECT_EQ(levelOf(*a, "0.0.0.0/0"), IsisProtocol::L1);
    EXPECT_EQ(a->getRoutingTable().value(QStringLiteral("0.0.0.0/0"))->getInterfaces()->firstKey(), QStringLiteral("S0/0"));
    EXPECT_FALSE(has(*b, "0.0.0.0/0"));
    EXPECT_FALSE(has(*c, "0.0.0.0/0"));
    // Each counts the adjacency it has on the port.
    EXPECT_EQ(isis(*b).adjacencyLevels(port(*b, "S0/0")), IsisProtocol::ADJ_L1);
    EXPECT_EQ(isis(*b).adjacencyLevels(port(*b, "F0/0")), IsisProtocol::ADJ_L2);
    EXPECT_EQ(isis(*a).adjacencyLevels(port(*a, "S0/0")), IsisProtocol::ADJ_L1);
    EXPECT_EQ(isis(*a).adjacencyLevels(port(*a, "F0/1")), 0);

    // C in area 49 too, at level 1-2: B and C share both levels, the area has
    // no other way out, and routes are held at level 1.
    isis(*c).addNET(num(49), ip("0.0.0.3"), num(0));
    isis(*c).setLevel(IsisProtocol::L1L2);
    clock.advance(12000);
    EXPECT_EQ(isis(*b).adjacencyLevels(port(*b, "F0/0")), IsisProtocol::ADJ_L1 | IsisProtocol::ADJ_L2);
    EXPECT_EQ(levelOf(*b, "192.168.3.0/24"), IsisProtocol::L1);
    EXPECT_EQ(levelOf(*a, "192.168.3.0/24"), IsisProtocol::L1);
    EXPECT_FALSE(has(*a, "0.0.0.0/0"));
}

// Without its NET a router keeps its IS-IS ports; the neighbours lose its
// networks, and a new NET brings them back.
TEST_F(IsisAreasTest, ANewNetBringsBackTheRouterWhoseOnlyNetWentAway)
{
    clock.advance(8000);
    ASSERT_TRUE(has(*b, "192.168.1.0/24"));
    isis(*a).removeNET(num(49), num(0));
    clock.advance(8000);
    EXPECT_FALSE(has(*b, "192.168.1.0/24"));
    EXPECT_FALSE(has(*a, "0.0.0.0/0"));
    EXPECT_TRUE(port(*a, "F0/1")->isIsisEnabled());
    isis(*a).addNET(num(49), ip("0.0.0.1"), num(0));
    clock.advance(8000);
    EXPECT_EQ(levelOf(*b, "192.168.1.0/24"), IsisProtocol::L1);
    EXPECT_TRUE(has(*a, "0.0.0.0/0"));
}

TEST_F(IsisTest, ADatabaseFromAPeerIsTakenWithoutTrust)
{
    auto& r = router("R");
    // The entries' port is a router's that runs no IS-IS.
    kv::NodeInterface* f0 = port(router("S"), "F0/0");
    kv::IsisLsaMap received;
    received.insert(QStringLiteral("10.0.0.1/49"), f0);
    received.insert(QStringLiteral("10.0.0.2"), f0);
    received.insert(QStringLiteral("10.0.0.3/x"), f0);
    received.insert(QStringLiteral("10.0.0.4/49"), nullptr);
    kv::Packet packet(kv::Packet::ISIS_UPDATE);
    packet.setData(kv::Packet::ISIS_LSA_UPDATE, received);
    EXPECT_NO_THROW(isis(r).updateLsaDb(packet, nullptr));
    EXPECT_EQ(isis(r).getLsaDb().keys(), QStringList{QStringLiteral("10.0.0.1/49")});
    // Entries whose port belongs to no IS-IS router select no level.
    EXPECT_TRUE(isis(r).getLsaDb(1).isEmpty());
}

// A merge keeps the records of its own the update lacks and takes the update's
// port for a record both name; where it ends holding exactly the update's
// records it holds the update's map itself, and the update is left as it was.
TEST_F(IsisTest, AMergedDatabaseKeepsItsOwnRecordsAndSharesTheUpdatesWhenAlike)
{
    auto& r = router("R");
    kv::NodeInterface* f0 = port(router("S"), "F0/0");
    kv::NodeInterface* f1 = port(router("S"), "F0/1");
    const QString a = QStringLiteral("10.0.0.1/49"), b = QStringLiteral("10.0.0.2/49"), c = QStringLiteral("10.0.0.3/49");
    struct Case {
        const char* what;
        kv::IsisLsaMap held;
        kv::IsisLsaMap received;
        kv::IsisLsaMap merged;
        bool shared;
    };
    const Case cases[] = {
        {"learns a record", {{a, f0}}, {{a, f0}, {b, f0}}, {{a, f0}, {b, f0}}, true},
        {"keeps its own", {{a, f0}, {c, f1}}, {{a, f0}, {b, f0}}, {{a, f0}, {b, f0}, {c, f1}}, false},
        {"takes the update's port", {{a, f1}}, {{a, f0}}, {{a, f0}}, true},
        {"holds all already", {{a, f0}, {b, f0}}, {{a, f0}, {b, f0}}, {{a, f0}, {b, f0}}, true},
        {"skips a bad record", {}, {{a, f0}, {QStringLiteral("10.0.0.4"), f0}}, {{a, f0}}, false},
        {"skips a record without a port", {{a, f0}}, {{a, f0}, {b, nullptr}}, {{a, f0}}, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        isis(r).getLsaDb() = test.held;
        const kv::IsisLsaMap received = test.received;
        isis(r).updateLsaDb(received);
        EXPECT_EQ(isis(r).getLsaDb(), test.merged);
        EXPECT_EQ(isis(r).getLsaDb().isSharedWith(received), test.shared);
        EXPECT_EQ(received, test.received);
        // Written on, the database leaves the update as it was.
        isis(r).getLsaDb().insert(c, f0);
        EXPECT_EQ(received, test.received);
    }
}

TEST_F(IsisTest, AStartupCopyKeepsItsSettingsAndRunsNothing)
{
    pair();
    runIsis(*a, 1, 1, {"F0/0"});
    isis(*a).setDefaultInfoOriginate(true);
    const auto fired = clock.getFiredCount();
    auto copy = isis(*a).clone();
    auto& c = dynamic_cast<IsisProtocol&>(*copy);
    EXPECT_EQ(c.getNets().keys(), isis(*a).getNets().keys());
    EXPECT_EQ(c.getSystemIdString(), QStringLiteral("0000.0000.0001"));
    EXPECT_EQ(c.getLevel(), 1);
    EXPECT_TRUE(c.isDefaultInfoOriginate());
    c.setUpdatePacketDebugRunning(true);
    c.setLevel(2);
    EXPECT_FALSE(c.isTimerRunning());
    EXPECT_FALSE(c.isSpfLogTimerRunning());
    // The running process heard nothing of the copy.
    EXPECT_EQ(isis(*a).getLevel(), 1);
    copy.reset();
    clock.advance(1);
    EXPECT_EQ(clock.getFiredCount(), fired);

    // Saved and taken back, the copy runs: its timers start and it advertises again.
    a->copyRunStart();
    a->copyStartRun();
    IsisProtocol& back = isis(*a);
    EXPECT_EQ(back.getSystemIdString(), QStringLiteral("0000.0000.0001"));
    EXPECT_TRUE(back.isTimerRunning());
    EXPECT_TRUE(back.isSpfLogTimerRunning());
}

TEST_F(IsisTest, UpdatePacketDebugBetweenLevelOneRouters)
{
    pair();
    runIsis(*a, 1, 1, {"F0/0"});
    runIsis(*b, 2, 1, {"F0/0"});
    kvtest::RecordingListener console;
    isis(*a).addDebugListener(&console);
    isis(*a).setDebugFacility(kv::DebugFacility::IsisUpdatePackets, true);
    EXPECT_TRUE(isis(*a).isUpdatePacketDebugRunning());
    clock.advance(34000);
    ASSERT_EQ(console.received.size(), 1);
    const QString& block = console.received.first();
    EXPECT_TRUE(block.startsWith(QStringLiteral("\n*")));
    EXPECT_FALSE(block.endsWith(QLatin1Char('\n')));
    const QStringList lines = bodies(block);
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[0], QStringLiteral(" ISIS-Update: Sending L1 PSNP on FastEthernet0/0"));
    EXPECT_EQ(lines[1], QStringLiteral(" ISIS-SNP: Rec L1 CSNP from 0000.0000.0002 (FastEthernet0/0)"));
    EXPECT_EQ(lines[6], QStringLiteral(" ISIS-Update: Sending L1 LSP on 0000.0000.0001.00-00, seq E5, ht 1176 on FastEthernet0/0"));
    EXPECT_EQ(lines[12], QStringLiteral(" ISIS-SNP: PSNP entry 0000.0000.0001.00-00, seq E5, ht1189"));
    EXPECT_EQ(lines[14], lines[0]);

    // Another facility keeps running when one stops; debugging off stops all and empties the buffer.
    isis(*a).setSpfStatisticsDebugRunning(true);
    isis(*a).setUpdatePacketDebugRunning(false);
    EXPECT_TRUE(isis(*a).isDebugRunning());
    clock.advance(16000);
    ASSERT_EQ(console.received.size(), 2);
    EXPECT_EQ(bodies(console.received.last()),
              (QStringList{" ISIS-Stats: Compute L1SPT",
                           " ISIS-Stats: Compute L1SPT, Compute time 0.000, 1 nodes, 0 links on SPT, 0 suspends"}));
    isis(*a).setDebugRunning(false);
    EXPECT_FALSE(isis(*a).isSpfStatisticsDebugRunning());
    clock.advance(60000);
    EXPECT_EQ(console.received.size(), 2);
}

TEST_F(IsisTest, ALevelMismatchShortensTheLinesAndIsReportedOnce)
{
    pair();
    runIsis(*a, 1, 1, {"F0/0"});
    runIsis(*b, 2, 2, {"F0/0"});
    const QString mismatch = kv::NetworkResources::getInstance().get(QStringLiteral("isisLevelMismatch"));
    EXPECT_EQ(errors(*a).count(mismatch), 1);
    isis(*a).setLevel(1);
    EXPECT_EQ(errors(*a).count(mismatch), 1);
    isis(*a).updateUpdatePacket();
    isis(*a).updateAdjPacket();
    // No compatible neighbour on any port: no update-packet block, one adjacency line.
    EXPECT_EQ(bodies(isis(*a).getDebugBuffer()), QStringList{QStringLiteral(" ISIS-Adj: Sending serial IIH on FastEthernet0/0")});

    // The far end not enabled: its text once, however often a change meets it.
    port(*b, "F0/0")->setIsisEnabled(false);
    for (bool on : {false, true, false, true})
        port(*a, "F0/0")->setIsisEnabled(on);
    const QString otherEnd = kv::NetworkResources::getInstance().getFormattedString(
        QStringLiteral("isisOtherEndNotEnabled"), QStringLiteral("F0/0 on ") + b->getName());
    EXPECT_EQ(errors(*a).count(otherEnd), 1);
}

TEST_F(IsisTest, SpfLogEntriesOfRunsAndChanges)
{
    pair();
    IsisProtocol& p = isis(*a);
    EXPECT_EQ(p.getSpfLog().getLog(1).size(), 1);
    EXPECT_EQ(p.getSpfLog().getLog(2).size(), 1);
    runIsis(*b, 2, 1, {"F0/0"});
    runIsis(*a, 1, 1, {"F0/0", "F0/1"});
    EXPECT_TRUE(p.isSpfLogTimerRunning());
    // The NET change came at level 0: the log dropped it; the level events log nothing for an empty old level.
    EXPECT_EQ(p.getSpfLog().getLog(1).size(), 1);
    clock.advance(900000);
    ASSERT_EQ(p.getSpfLog().getLog(1).size(), 2);
    EXPECT_EQ(p.getSpfLog().getLog(1).last().getTriggersAsString(), QStringLiteral("PERIODIC "));
    EXPECT_EQ(p.getSpfLog().getLog(1).last().getNodes(), 3);

    // Level 1 to 2: one entry per system id still at level 1 (B), in the level-2 log.
    p.setLevel(2);
    const auto& l2 = p.getSpfLog().getLog(2);
    ASSERT_EQ(l2.size(), 2);
    EXPECT_EQ(l2[1].getLsp(), QStringLiteral("0000.0000.0002.00-00"));
    EXPECT_EQ(l2[1].getTriggersAsString(), QStringLiteral("NEWLVL DELADJ NEWLSP "));
    // A port change with a neighbour logs the neighbour's LSP; a NET change logs NEWSYSID.
    port(*a, "F0/0")->setIsisEnabled(false);
    EXPECT_EQ(l2.last().getLsp(), QStringLiteral("0000.0000.0002.00-00"));
    EXPECT_EQ(l2.last().getTriggersAsString(), QStringLiteral("DELADJ TLVCONTENT "));
    p.addNET(num(50), ip("0.0.0.1"), num(0));
    EXPECT_EQ(l2.last().getTriggersAsString(), QStringLiteral("NEWSYSID "));
    a->setIsisRunning(false);
    EXPECT_FALSE(p.isSpfLogTimerRunning());
}

// The periodic entries over hours: one per 15 minutes at the current level,
// none while IS-IS is off, and one timer only after IS-IS comes back.
TEST_F(IsisTest, TheSpfLogOverHoursOfRunsAndChanges)
{
    pair();
    runIsis(*b, 2, 1, {"F0/0"});
    runIsis(*a, 1, 1, {"F0/0", "F0/1"});
    IsisProtocol& p = isis(*a);
    const int hour = 3600000;
    clock.advance(2 * hour);
    // A second NET keeps the one timer.
    p.addNET(num(50), ip("0.0.0.1"), num(0));
    port(*a, "F0/0")->setIsisEnabled(false);
    a->setIsisRunning(false);
    EXPECT_FALSE(p.isSpfLogTimerRunning());
    clock.advance(3 * hour);
    runIsis(*a, 1, 1, {"F0/0"});
    clock.advance(hour / 2);
    // No LSP: 22 blanks of its column, then the two before the triggers.
    const QString none = QString(24, QLatin1Char(' '));
    QString dump = QStringLiteral("05:30:00       0      0      1") + none + QStringLiteral("PERIODIC \n");
    for (int minutes = 315; minutes >= 210; minutes -= 15)
        dump += QStringLiteral("%1:%2:00       0      3      1")
                    .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                    .arg(minutes % 60, 2, 10, QLatin1Char('0'))
            + none + QStringLiteral("PERIODIC \n");
    // The NET and port events at two hours; back on after clearing, the NET event
    // came at level 0 and was dropped.
    dump += QStringLiteral("03:30:00       0      5      1") + none + QStringLiteral("NEWSYSID \n");
    dump += QStringLiteral("03:30:00       0      3      1  0000.0000.0002.00-00  DELADJ TLVCONTENT \n");
    dump += QStringLiteral("00:15:00       0      2      1") + none + QStringLiteral("PERIODIC \n");
    dump += QStringLiteral("00:00:00       0      2      1") + none + QStringLiteral("PERIODIC \n");
    EXPECT_EQ(p.getSpfLog().dump(1), dump);
    EXPECT_EQ(p.getSpfLog().getLog(2).size(), 1);
}

TEST_F(IsisTest, ChangeEventsWriteTheirDebugLines)
{
    pair();
    runIsis(*b, 2, 1, {"F0/0"});
    runIsis(*a, 1, 1, {});
    IsisProtocol& p = isis(*a);
    p.setSpfTriggersDebugRunning(true);
    p.setSpfEventDebugRunning(true);
    port(*a, "F0/0")->setIsisEnabled(true);
    const QStringList lines = bodies(p.getDebugBuffer());
    EXPECT_EQ(lines.mid(0, 7),
              (QStringList{" ISIS-SPF_TRIG: L1, 0000.0000.0001.00-00 TLV code mismatch (81,2)",
                           " ISIS-SPF_TRIG: L1, 0000.0000.0001.00-00 TLV code mismatch (81,2)",
                           " ISIS-SPF_TRIG: L1, new adjacency",
                           " ISIS-SPF_TRIG: L1, 0000.0000.0001.00-00 TLV contents changed, code 2",
                           " ISIS-SPF_TRIG: L1, 0000.0000.0001.00-00 TLV contents changed, code 2",
                           " ISIS-SPF_TRIG: L1, 0000.0000.0002.00-00 TLV contents changed, code 2",
                           " ISIS-SPF: L1 LSP 1 (0000.0000.0001.00-00) flagged for recalculation from 8054D"}));
    EXPECT_EQ(lines.size(), 9);
}

TEST(IsisSpfLogTest, DumpColumnsAgesAndTriggers)
{
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    IsisSpfLog log;
    log.log(1, 0, 3, 1, QStringLiteral("0000.0000.0002.00-00"), {IsisSpfLog::TRG_DELADJ, IsisSpfLog::TRG_TLVCONTENT});
    log.log(1, 0, 1, 1, QStringLiteral("0123456789012345678901234"), 9);
    log.log(1, 0, 1, 1, QString(), QList<int>{});
    log.log(0, 0, 1, 1, QString(), 1);
    log.log(3, 0, 1, 1, QString(), 1);
    clock.advance(95000);
    EXPECT_EQ(log.dump(1), QStringLiteral("00:01:35       0      3      1  0000.0000.0002.00-00  DELADJ TLVCONTENT \n"
                                          "00:01:35       0      1      10123456789012345678901234  @@@@@@@@@@ \n"
                                          "00:01:35       0      1      1                        \n"));
    EXPECT_TRUE(log.dump(0).isEmpty());
    EXPECT_TRUE(log.dump(3).isEmpty());
    EXPECT_TRUE(log.dump(2).isEmpty());
    // The hours wrap at twelve.
    clock.advance(13 * 3600000LL - 95000);
    EXPECT_TRUE(log.dump(1).startsWith(QStringLiteral("01:00:00")));
    kv::Scheduler::setInstance(nullptr);
}

}  // namespace
