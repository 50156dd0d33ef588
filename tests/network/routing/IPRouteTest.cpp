/*
 * Pins down the rules of a single route: what makes two routes the same, how distance, metric and
 * protocol marks affect each other, when an update time is kept, what a clone carries over, and
 * which routes count as default. Each test builds its routes directly from addresses, with no
 * network around them, and reads the result back through the getters. The fixture puts a manually
 * driven scheduler in place for the length of each test, so time there moves only when a test
 * advances it.
 */
#include "network/routing/IPRoute.h"
#include "network/port/LoopbackInterface.h"
#include "network/OperationNotSupportedError.h"
#include "network/routing/RouteException.h"
#include "network/routing/RoutingClock.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <QDateTime>

using kv::Address;
using kv::IPRoute;

namespace {
Address A(const char* text)
{
    return Address(QString::fromLatin1(text));
}

// The smallest concrete port a route can be given: a name and nothing else. Its clone() yields
// null, so no test may depend on copying one.
struct Port : kv::NodeInterface {
    explicit Port(const QString& n) : kv::NodeInterface(n, {}, {}, 0, nullptr) {}
    std::unique_ptr<kv::NodeInterface> clone() const override { return nullptr; }
};
struct Loopback : kv::LoopbackInterface {
    Loopback() : kv::LoopbackInterface(0, nullptr) {}
};

// The scheduler instance is global and is handed a pointer to this fixture's own clock. TearDown
// clears it before the fixture is destroyed, otherwise the global would be left pointing at a dead
// object.
class IPRouteTest : public ::testing::Test {
protected:
    void SetUp() override { kv::Scheduler::setInstance(&clock); }
    void TearDown() override { kv::Scheduler::setInstance(nullptr); }
    kv::ManualScheduler clock{1000000};
};
}  // namespace

TEST_F(IPRouteTest, KeysAndEqualityLookOnlyAtDestinationAndMask)
{
    IPRoute a(A("192.168.1.0"), A("255.255.255.0"), A("10.0.0.1"));
    IPRoute b(A("192.168.1.0"), A("255.255.255.0"), std::nullopt);
    b.markOspf(3);
    EXPECT_TRUE(a.equals(&b));
    EXPECT_FALSE(a.equals(nullptr));
    EXPECT_EQ(a.getKey(), QStringLiteral("192.168.1.0/24"));
    EXPECT_EQ(a.getKey(), b.getKey());
    EXPECT_EQ(IPRoute(A("0.0.0.0"), A("0.0.0.0"), std::nullopt).getKey(), QStringLiteral("0.0.0.0/0"));
}

TEST_F(IPRouteTest, DistancesMetricsAndSourceMarks)
{
    IPRoute r(A("10.0.0.0"), A("255.0.0.0"), std::nullopt);
    EXPECT_EQ(r.getAdministrativeDistance(), IPRoute::DIRECT_AD);
    struct Case {
        int given;
        // Values outside 0 to 255 are stored as 255 rather than clamped to the nearer end: 256
        // becomes 255, but so does -1, which must not turn into 0, the most preferred distance.
        int stored;
    } distances[] = {{256, 255}, {-1, 255}, {255, 255}, {0, 0}, {90, 90}};
    for (const auto& c : distances) {
        SCOPED_TRACE(c.given);
        r.setAdminDistance(c.given);
        EXPECT_EQ(r.getAdministrativeDistance(), c.stored);
    }
    // A negative metric is stored as 0, so the increment below reaches 1 and not -2.
    r.setMetric(-3);
    EXPECT_EQ(r.getMetric(), 0);
    r.incrementMetric();
    EXPECT_EQ(r.getMetric(), 1);

    r.markRIP2();
    EXPECT_TRUE(r.isRIP2());
    // The marks are exclusive between RIP versions: marking RIP withdraws the RIP2 mark set just
    // before.
    r.markRIP();
    EXPECT_TRUE(r.isRIP());
    EXPECT_FALSE(r.isRIP2());
    r.markEigrp(7);
    EXPECT_TRUE(r.isEigrp());
    EXPECT_EQ(r.getAutonomousSystemNumber(), 7);
    r.markIgrp(8);
    EXPECT_TRUE(r.isIgrp());
    r.markIsis();
    EXPECT_TRUE(r.isIsis());
    r.markBgp();
    EXPECT_TRUE(r.isBgp());
    EXPECT_TRUE(r.isIpProtocol());
    // Distance 0 alone takes the route out of the IP protocols, although BGP was the last mark
    // made.
    r.setAdminDistance(0);
    EXPECT_FALSE(r.isIpProtocol());

    // The same destination with a next hop starts at the static distance, where the route above
    // without one started as direct.
    IPRoute staticRoute(A("10.0.0.0"), A("255.0.0.0"), A("1.1.1.1"));
    EXPECT_EQ(staticRoute.getAdministrativeDistance(), IPRoute::STATIC_AD);
    EXPECT_TRUE(staticRoute.isStatic());
    // The OSPF mark moves the distance to 110 and records the area, but the route stays static, so
    // isStatic() cannot be a plain check for the static distance.
    staticRoute.markOspf(5);
    EXPECT_EQ(staticRoute.getAdministrativeDistance(), 110);
    EXPECT_EQ(staticRoute.getAreaNumber(), 5);
    EXPECT_TRUE(staticRoute.isStatic());
}

TEST_F(IPRouteTest, BgpIsAMarkOfItsOwnAcrossBothDistances)
{
    IPRoute r(A("10.0.0.0"), A("255.0.0.0"), std::nullopt);
    r.markBgp(true);
    EXPECT_EQ(r.getAdministrativeDistance(), IPRoute::EBGP_AD);
    EXPECT_TRUE(r.isBgp());
    EXPECT_TRUE(r.isIpProtocol());
    EXPECT_TRUE(r.clone()->isBgp());
    // Marking again with false moves the same route from the external distance to the default one
    // without losing the BGP mark.
    r.markBgp(false);
    EXPECT_EQ(r.getAdministrativeDistance(), IPRoute::BGP_DEFAULT_AD);
    EXPECT_TRUE(r.isBgp());
    // Another protocol's mark takes BGP's away.
    r.markRIP();
    EXPECT_FALSE(r.isBgp());
    // A stored or received route carries its distance alone: both of BGP's name it.
    for (int distance : {IPRoute::EBGP_AD, IPRoute::BGP_DEFAULT_AD}) {
        IPRoute stored(A("10.0.0.0"), A("255.0.0.0"), std::nullopt);
        stored.setAdminDistance(distance);
        EXPECT_TRUE(stored.isBgp()) << distance;
    }
    IPRoute other(A("10.0.0.0"), A("255.0.0.0"), std::nullopt);
    other.setAdminDistance(IPRoute::OSPF_DEFAULT_AD);
    EXPECT_FALSE(other.isBgp());
}

TEST_F(IPRouteTest, OnlyProtocolRoutesKeepTheirUpdateTime)
{
    struct Case {
        const char* name;
        // Captureless lambdas convert to this plain function pointer, which keeps the table a
        // simple array.
        void (*mark)(IPRoute&);
        bool keeps;
    } cases[] = {
        {"connected", [](IPRoute&) {}, false},
        {"static", [](IPRoute& r) { r.setAdminDistance(1); }, false},
        {"bgp", [](IPRoute& r) { r.markBgp(); }, false},
        {"rip", [](IPRoute& r) { r.markRIP(); }, true},
        {"rip2", [](IPRoute& r) { r.markRIP2(); }, true},
        {"eigrp", [](IPRoute& r) { r.markEigrp(1); }, true},
        {"igrp", [](IPRoute& r) { r.markIgrp(1); }, true},
        {"ospf", [](IPRoute& r) { r.markOspf(0); }, true},
        {"isis", [](IPRoute& r) { r.markIsis(); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IPRoute r(A("10.0.0.0"), A("255.0.0.0"), std::nullopt);
        // The mark goes on before the time is set, so the route already has its kind when 42
        // arrives. Connected, static and BGP routes must then report no time at all, not 0.
        c.mark(r);
        r.setLastProtocolUpdate(42);
        if (c.keeps)
            EXPECT_EQ(r.getLastProtocolUpdate(), 42);
        else
            EXPECT_FALSE(r.getLastProtocolUpdate().has_value());
    }
}

TEST_F(IPRouteTest, CloneDropsPortsAndTakesAFreshTime)
{
    Port serial(QStringLiteral("S0/0"));
    // The map holds a bare pointer to the port, so the port is declared first and outlives the
    // route.
    IPRoute r(A("10.0.0.0"), A("255.0.0.0"), A("1.1.1.1"), IPRoute::InterfaceMap{{QStringLiteral("S0/0"), &serial}});
    r.markEigrp(9);
    r.setMetric(4);
    r.setLastProtocolUpdate(5);
    r.setSummary(true);
    r.setCandidateDefault(true);
    auto sender = std::make_shared<kv::IPConfig>();
    r.setSender(sender);
    // The key deliberately differs from its value's text. The clone builds its keys from the
    // values, so "stale" comes back as "65001".
    r.setAutonomousSystemsTraversed({{QStringLiteral("stale"), 65001}});
    EXPECT_TRUE(r.isConnected());

    clock.advance(1000000);
    const auto copy = r.clone();
    EXPECT_FALSE(copy->isConnected());
    EXPECT_FALSE(copy->getInterfaces().has_value());
    EXPECT_EQ(copy->getLastProtocolUpdate(), kv::RoutingClock::nowMillis());
    EXPECT_EQ(copy->getMetric(), 4);
    EXPECT_EQ(copy->getAdministrativeDistance(), 90);
    EXPECT_EQ(copy->getAutonomousSystemNumber(), 9);
    EXPECT_EQ(copy->getNextHop(), A("1.1.1.1"));
    // Shared pointers compare by address: the clone refers to the very same sender record, not to
    // an equal one.
    EXPECT_EQ(copy->getSender(), sender);
    EXPECT_TRUE(copy->isSummary());
    EXPECT_TRUE(copy->isCandidateDefault());
    EXPECT_EQ(copy->getAutonomousSystemsTraversed(), (IPRoute::SendersMap{{QStringLiteral("65001"), 65001}}));
}

// A BGP table holds each path in every copy of its route: one kept by its
// values' texts, as paths are, is shared rather than rebuilt per copy.
TEST_F(IPRouteTest, CloneSharesAnAsPathKeyedByItsValues)
{
    IPRoute r(A("10.0.0.0"), A("255.0.0.0"), std::nullopt);
    const IPRoute::SendersMap path{{QStringLiteral("65001"), 65001}, {QStringLiteral("7"), 7}};
    r.setAutonomousSystemsTraversed(path);
    const auto copy = r.clone();
    EXPECT_EQ(copy->getAutonomousSystemsTraversed(), path);
    // Equal contents would not prove sharing; this checks that both maps still use one underlying
    // block of data.
    EXPECT_TRUE(copy->getAutonomousSystemsTraversed().isSharedWith(r.getAutonomousSystemsTraversed()));
    // Sharing needs the key to be exactly the value's decimal text. "07" names the number 7 but is
    // not its text, so the clone gets a rebuilt map keyed "7".
    r.setAutonomousSystemsTraversed({{QStringLiteral("07"), 7}});
    EXPECT_EQ(r.clone()->getAutonomousSystemsTraversed(), (IPRoute::SendersMap{{QStringLiteral("7"), 7}}));
}

TEST_F(IPRouteTest, DefaultRouteNeedsANextHopOrALoopback)
{
    Loopback loopback;
    Port serial(QStringLiteral("S0/0"));
    const Address zero = Address::ZERO_ADDRESS;
    EXPECT_TRUE(IPRoute(zero, zero, std::nullopt, IPRoute::InterfaceMap{{QStringLiteral("LOOPBACK/0"), &loopback}}).isDefault());
    EXPECT_FALSE(IPRoute(zero, zero, std::nullopt, IPRoute::InterfaceMap{{QStringLiteral("S0/0"), &serial}}).isDefault());
    EXPECT_FALSE(IPRoute(zero, zero, std::nullopt).isDefault());
    EXPECT_TRUE(IPRoute(zero, zero, A("10.0.0.1")).isDefault());
    // A zero mask and a next hop are not enough: the destination must be zero as well.
    EXPECT_FALSE(IPRoute(A("10.0.0.0"), zero, A("10.0.0.1")).isDefault());
}

TEST_F(IPRouteTest, TextForms)
{
    IPRoute r(A("10.0.0.0"), A("255.0.0.0"), std::nullopt, std::nullopt);
    const QString text = r.toString();
    // The text is checked from both ends because the update time in the middle varies. Absent
    // optionals print as "null".
    EXPECT_TRUE(text.startsWith(QStringLiteral("IPRoute [ destinationNetwork=10.0.0.0, destinationSubnetMask=255.0.0.0, "
                                               "nextHopAddress=null, routerInterfaces=null, adminDistance=0, metric=0, lastUpdate=")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(", autonomousSystem=0, areaNumber=0, sender=null, rip2=false, candidateDefault=false")));

    EXPECT_EQ(kv::OperationNotSupportedError(QStringLiteral("isRunning"), QStringLiteral("FastEthernetInterfaceProxy")).getMessage(),
              QStringLiteral("Method isRunning not in FastEthernetInterfaceProxy."));
    const kv::RouteException error(QStringList{QStringLiteral("ttlexpired\n")});
    // Error texts are kept as given, trailing newline included.
    EXPECT_EQ(error.getErrors(), QStringList{QStringLiteral("ttlexpired\n")});
    EXPECT_TRUE(kv::RouteException().getErrors().isEmpty());
}
