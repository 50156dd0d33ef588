/*
 * Checks address translation first on a bare translator and then inside a small simulated network.
 * The configuration tests define rules and pools and read back the stored strings, the free counts
 * and the order in which addresses are drawn. The packet tests use a fixture with a router, a
 * switch and three hosts: a ping runs to its end inside one call, and the test then looks at the
 * rewritten packet, the translation table, the recorded messages and the debug text. Debug text is
 * delivered by a timer, so the fixture installs a hand-driven scheduler and a fixed time of day,
 * and puts the global settings back afterwards.
 */
#include "network/packet/AccessList.h"
#include "network/device/DebugListener.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/testkit/TestNetwork.h"
#include "support/LogCapture.h"
#include "util/Clock.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <QLocale>

using kv::Address;
using kv::NetworkAddressTranslator;
using kv::Packet;
using kvtest::ip;

namespace {

QString str(const char* s)
{
    return QString::fromLatin1(s);
}

// Drawing changes the range: each address returned is taken until it is released. An exhausted
// range shows up as "none", so running out can be compared like any other result.
std::vector<QString> handOuts(NetworkAddressTranslator::NatPoolAddressRange& range, int n)
{
    std::vector<QString> out;
    for (int i = 0; i < n; ++i) {
        const auto a = range.nextAddress();
        out.push_back(a ? a->toString() : str("none"));
    }
    return out;
}

TEST(NetworkAddressTranslatorConfig, DefinitionsKeepOneEntryPerKeyAndRemovalMatchesTheKeyOnly)
{
    NetworkAddressTranslator nat(nullptr);
    // A reference to the translator's own list, not a copy, so the checks below see each later
    // change without fetching it again. An entry is one string, the access list number and the
    // pool joined by &, with further words for overload.
    QStringList& dynamic = *nat.getInsideSourceTranslations(str("DYNAMIC"));
    nat.defineInsideTranslation(NetworkAddressTranslator::SOURCE, 1, str("A"));
    nat.defineInsideTranslation(NetworkAddressTranslator::SOURCE, 1, str("B"));
    nat.defineInsideTranslation(NetworkAddressTranslator::SOURCE, 2, str("B"));
    EXPECT_EQ(dynamic, (QStringList{str("1&B"), str("2&B")}));

    // Overload and plain pool forms share one key space.
    nat.definePatTranslation(1, str("SERIAL0/0"), true);
    // The overload rule for list 1 took the place of 1&B and went to the end, behind 2&B.
    EXPECT_EQ(dynamic, (QStringList{str("2&B"), str("1&SERIAL0/0&overload&interface")}));
    nat.definePatTranslation(2, str("P"), false);
    EXPECT_EQ(dynamic.last(), str("2&P&overload"));

    nat.defineInsideTranslation(NetworkAddressTranslator::SOURCE, ip("10.0.0.1"), ip("200.0.0.1"));
    nat.defineInsideTranslation(NetworkAddressTranslator::SOURCE, ip("10.0.0.1"), ip("200.0.0.2"));
    EXPECT_EQ(*nat.getInsideSourceTranslations(str("STATIC")), QStringList{str("10.0.0.1&200.0.0.2")});
    // A static rule enters the table as soon as it is defined, before any packet. The key is the
    // inside address; slot 0 holds the global address, here from the second definition, and slot 1
    // stays empty.
    ASSERT_EQ(nat.getStatisticsTranslationMap().size(), 1u);
    EXPECT_EQ(nat.getStatisticsTranslationMap().at(ip("10.0.0.1"))[0], ip("200.0.0.2"));
    EXPECT_FALSE(nat.getStatisticsTranslationMap().at(ip("10.0.0.1"))[1]);

    // Nothing to remove: the table stays.
    nat.removeInsideTranslation(NetworkAddressTranslator::SOURCE, 3, str("X"));
    EXPECT_EQ(nat.getStatisticsTranslationMap().size(), 1u);
    // The pool form removes the overload entry of the same list, whatever pool it names.
    nat.removeInsideTranslation(NetworkAddressTranslator::SOURCE, 2, str("other"));
    EXPECT_EQ(dynamic, QStringList{str("1&SERIAL0/0&overload&interface")});
    EXPECT_TRUE(nat.getStatisticsTranslationMap().empty());
    // Neither the name nor the interface flag agrees with the stored entry; the list number 1 is
    // enough to remove it.
    nat.removePatTranslation(1, str("whatever"), false);
    EXPECT_TRUE(dynamic.isEmpty());

    // Each direction keeps lists of its own, so these rules do not mix with the inside source ones
    // above.
    nat.defineInsideTranslation(NetworkAddressTranslator::DESTINATION, 5, str("D"));
    nat.defineOutsideTranslation(NetworkAddressTranslator::SOURCE, 6, str("O"));
    nat.defineOutsideTranslation(NetworkAddressTranslator::SOURCE, ip("1.1.1.1"), ip("2.2.2.2"));
    EXPECT_EQ(*nat.getInsideDestinationTranslations(str("DYNAMIC")), QStringList{str("5&D")});
    EXPECT_EQ(*nat.getOutsideSourceTranslations(str("DYNAMIC")), QStringList{str("6&O")});
    EXPECT_EQ(*nat.getOutsideSourceTranslations(str("STATIC")), QStringList{str("1.1.1.1&2.2.2.2")});
    // A kind that a direction does not keep gives a null pointer, and so does a kind in the wrong
    // case: "dynamic" is not "DYNAMIC". Callers have to check before dereferencing.
    EXPECT_EQ(nat.getInsideDestinationTranslations(str("STATIC")), nullptr);
    EXPECT_EQ(nat.getInsideSourceTranslations(str("dynamic")), nullptr);
}

TEST(NetworkAddressTranslatorConfig, PoolsHandOutInAddressTextOrderUntilNoneIsFree)
{
    NetworkAddressTranslator nat(nullptr);
    nat.addNatPool(str("TEN"), ip("200.0.0.1"), ip("200.0.0.10"), ip("255.255.255.0"));
    auto& ten = *nat.getNatPoolAddressRange(str("TEN"));
    EXPECT_EQ(ten.getFreeCount(), 10u);
    EXPECT_EQ(handOuts(ten, 3), (std::vector<QString>{str("200.0.0.1"), str("200.0.0.10"), str("200.0.0.2")}));

    nat.addNatPool(str("P"), ip("10.0.0.1"), ip("10.0.0.3"), ip("255.255.255.0"));
    auto& p = *nat.getNatPoolAddressRange(str("P"));
    EXPECT_EQ(handOuts(p, 5), (std::vector<QString>{str("10.0.0.1"), str("10.0.0.2"), str("10.0.0.3"), str("none"),
                                                    str("none")}));
    // The pool is used up at this point, so the next draw can only return what is released here.
    p.releaseAddress(ip("10.0.0.1"));
    p.releaseAddress(ip("10.0.0.9"));  // never handed out: ignored
    EXPECT_EQ(handOuts(p, 1), std::vector<QString>{str("10.0.0.1")});
    EXPECT_TRUE(p.inRange(ip("10.0.0.2")));
    EXPECT_FALSE(p.inRange(ip("10.0.0.4")));

    // The enumeration stops at the end of the start address's subnet.
    nat.addNatPool(str("WIDE"), ip("10.0.0.1"), ip("10.0.1.5"), ip("255.255.255.0"));
    const auto& wide = *nat.getNatPoolAddressRange(str("WIDE"));
    EXPECT_EQ(wide.getFreeCount(), 254u);
    EXPECT_TRUE(wide.inRange(ip("10.0.0.254")));
    EXPECT_FALSE(wide.inRange(ip("10.0.1.1")));

    // Defining the pool again resets its allocation state; removal drops both.
    nat.addNatPool(str("P"), ip("10.0.0.1"), ip("10.0.0.3"), ip("255.255.255.0"));
    EXPECT_EQ(handOuts(*nat.getNatPoolAddressRange(str("P")), 1), std::vector<QString>{str("10.0.0.1")});
    nat.removeNatPool(str("P"));
    EXPECT_FALSE(nat.getNatPool(str("P")));
    EXPECT_EQ(nat.getNatPoolAddressRange(str("P")), nullptr);
}

// The pool as a list of every address, built the way the range is defined:
// the start, then each next host address under the mask up to the end.
std::set<Address> listedPool(const Address& start, const Address& end, const Address& mask)
{
    const auto number = [](const Address& a) {
        return (quint64(a.getOct1()) << 24) | (a.getOct2() << 16) | (a.getOct3() << 8) | a.getOct4();
    };
    std::set<Address> pool{start};
    for (auto next = Address::generateNextHostAddress(start, mask); next && number(*next) <= number(end);
         next = Address::generateNextHostAddress(*next, mask))
        pool.insert(*next);
    return pool;
}

TEST(NetworkAddressTranslatorConfig, PoolRangesHandOutWhatTheListedPoolWould)
{
    struct Case {
        const char* start;
        const char* end;
        const char* mask;
    };
    // The rows cover an end outside the subnet, an end before the start, network and broadcast
    // addresses as limits, a single address, and pools that run across an octet boundary, where
    // text order and numeric order differ most.
    const Case cases[] = {
        {"200.0.0.1", "200.0.0.10", "255.255.255.0"},   {"10.0.0.1", "10.0.1.5", "255.255.255.0"},
        {"10.0.0.250", "10.0.3.7", "255.255.252.0"},    {"10.0.0.5", "10.0.0.2", "255.255.255.0"},
        {"10.0.0.0", "10.0.0.255", "255.255.255.0"},    {"172.16.1.1", "172.16.1.1", "255.255.255.255"},
        {"9.255.255.250", "10.0.0.9", "0.0.0.0"},       {"192.168.0.99", "192.168.1.120", "255.255.254.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " " + c.end + " " + c.mask);
        const std::set<Address> listed = listedPool(ip(c.start), ip(c.end), ip(c.mask));
        // A new translator for each row keeps addresses drawn in one row from being missing in the
        // next.
        NetworkAddressTranslator nat(nullptr);
        nat.addNatPool(str("P"), ip(c.start), ip(c.end), ip(c.mask));
        auto& range = *nat.getNatPoolAddressRange(str("P"));
        EXPECT_EQ(range.getFreeCount(), listed.size());
        for (const Address& a : listed)
            EXPECT_TRUE(range.inRange(a)) << a.toString().toStdString();
        // Every address in text order, then none; then released ones first.
        std::vector<QString> expected;
        // The set iterates in the order of Address, which is the text order the range has to
        // follow.
        for (const Address& a : listed)
            expected.push_back(a.toString());
        expected.push_back(str("none"));
        // One draw more than the pool holds, so that the final "none" is checked as well.
        EXPECT_EQ(handOuts(range, int(listed.size()) + 1), expected);
        // The second address in text order, or the only one when the pool has a single address;
        // stepping further would dereference the end of the set.
        const Address second = *std::next(listed.begin(), listed.size() > 1 ? 1 : 0);
        range.releaseAddress(second);
        EXPECT_EQ(handOuts(range, 1), std::vector<QString>{second.toString()});
    }
}

TEST(NetworkAddressTranslatorConfig, AWholeAddressSpacePoolIsARangeNotAList)
{
    NetworkAddressTranslator nat(nullptr);
    nat.addNatPool(str("ALL"), ip("0.0.0.0"), ip("255.255.255.255"), ip("0.0.0.0"));
    nat.addNatPool(str("A"), ip("10.0.0.1"), ip("10.255.255.254"), ip("255.0.0.0"));
    auto& all = *nat.getNatPoolAddressRange(str("ALL"));
    EXPECT_EQ(all.getFreeCount(), 1ull + 254ull * 65536u * 254u);  // first octets 1 to 254
    EXPECT_EQ(handOuts(all, 4),
              (std::vector<QString>{str("0.0.0.0"), str("1.0.0.1"), str("1.0.0.10"), str("1.0.0.100")}));
    // Lying between start and end is not enough: a first octet of 255 and a last octet of 255 are
    // left out, just as they are missing from the count.
    EXPECT_TRUE(all.inRange(ip("254.255.255.254")));
    EXPECT_FALSE(all.inRange(ip("255.0.0.1")));
    EXPECT_FALSE(all.inRange(ip("10.0.0.255")));
    auto& a = *nat.getNatPoolAddressRange(str("A"));
    EXPECT_EQ(a.getFreeCount(), 65536u * 254u);
    EXPECT_EQ(handOuts(a, 3), (std::vector<QString>{str("10.0.0.1"), str("10.0.0.10"), str("10.0.0.100")}));
    // Three addresses were drawn from this pool just above, yet the copy counts all of them as
    // free.
    EXPECT_EQ(nat.clone()->getNatPoolAddressRange(str("A"))->getFreeCount(), 65536u * 254u);
}

TEST(NetworkAddressTranslatorConfig, CopyKeepsDefinitionsFreesPoolsAndDropsState)
{
    NetworkAddressTranslator nat(nullptr);
    EXPECT_TRUE(nat.isEmpty());
    nat.addNatPool(str("P"), ip("200.0.0.1"), ip("200.0.0.3"), ip("255.255.255.0"));
    nat.getNatPoolAddressRange(str("P"))->nextAddress();
    nat.defineInsideTranslation(NetworkAddressTranslator::SOURCE, 1, str("P"));
    nat.defineInsideTranslation(NetworkAddressTranslator::SOURCE, ip("10.0.0.1"), ip("200.0.0.9"));
    nat.setStatistics(4);
    nat.setDebugRunning(true);

    auto copy = nat.clone();
    EXPECT_EQ(copy->getRouter(), nullptr);
    EXPECT_EQ(*copy->getInsideSourceTranslations(str("DYNAMIC")), QStringList{str("1&P")});
    EXPECT_EQ(*copy->getInsideSourceTranslations(str("STATIC")), QStringList{str("10.0.0.1&200.0.0.9")});
    // The static rule was copied, but the row it had put into the original's table was not.
    EXPECT_TRUE(copy->getStatisticsTranslationMap().empty());
    EXPECT_EQ(copy->getStatistics(), 0);
    EXPECT_FALSE(copy->isDebugRunning());
    EXPECT_EQ(copy->getNatPoolAddressRange(str("P"))->nextAddress(), ip("200.0.0.1"));
    nat.setDebugRunning(false);

    // A counted translation alone keeps the translator from being empty.
    NetworkAddressTranslator counted(nullptr);
    counted.setStatistics(1);
    EXPECT_FALSE(counted.isEmpty());
}

TEST(NetworkAddressTranslatorConfig, PortNamesConvertBothWays)
{
    // The long form expands an abbreviation to capitals and leaves a name that is already long as
    // it was. The short form keeps the first letter in its own case and the numbers, so
    // FastEthernet0/0 becomes F0/0. The name e0/0 passes through both unchanged.
    const struct {
        const char* in;
        const char* longName;
        const char* shortName;
    } cases[] = {
        {"S0/0", "SERIAL0/0", "S0/0"},
        {"f0/1", "FASTETHERNET0/1", "f0/1"},
        {"SERIAL0/1", "SERIAL0/1", "S0/1"},
        {"FastEthernet0/0", "FastEthernet0/0", "F0/0"},
        {"e0/0", "e0/0", "e0/0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(NetworkAddressTranslator::getLongPortName(str(c.in)), str(c.longName));
        EXPECT_EQ(NetworkAddressTranslator::getPortName(str(c.in)), str(c.shortName));
    }
}

TEST(NetworkAddressTranslatorConfig, TheStoreKeepsATranslatorForRoutersOnlyAndCopiesIt)
{
    kvtest::TestNetworkBuilder b;
    auto& router = b.router();
    auto& host = b.host();
    EXPECT_EQ(host.getRunningConfig()->getNat(), nullptr);
    NetworkAddressTranslator* nat = router.getRunningConfig()->getNat();
    ASSERT_NE(nat, nullptr);
    // Asking again returns the same object, so the pointer kept in nat sees the rules the router
    // uses.
    EXPECT_EQ(router.getRunningConfig()->getNat(), nat);
    EXPECT_EQ(nat->getRouter(), &router);
    nat->defineInsideTranslation(NetworkAddressTranslator::SOURCE, 1, str("P"));

    auto copy = router.copy();
    NetworkAddressTranslator* copied = copy->getRunningConfig()->getNat();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, nat);
    // The translator in a copied router must belong to that copy. A translator cloned by itself
    // has no router at all, so the link has to be made while the router is copied.
    EXPECT_EQ(copied->getRouter(), copy.get());
    EXPECT_EQ(*copied->getInsideSourceTranslations(str("DYNAMIC")), QStringList{str("1&P")});
}

// ---- translation on the packet path ----

struct RecordingDebugListener : kv::DebugListener {
    QStringList texts;
    // The sender of the latest text, kept only to compare its identity.
    const void* source = nullptr;
    void actionPerformed(const void* from, const QString& text) override
    {
        source = from;
        texts << text;
    }
};

// Inside hosts A and B behind a switch on the router's F0/0 (inside), an
// outside host on F0/1 (outside).
class NatNetwork : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes before the network is built, so that timers run on the hand-driven clock and fire
        // only when a test advances it.
        kv::Scheduler::setInstance(&clock);
        savedLocale = QLocale();
        // The debug text contains a month name and the test expects "Mar", so the locale is fixed
        // whatever the machine uses.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // The last argument is 45 milliseconds, which the debug lines show as 09:07:02.045.
        kv::Clock::pin([] { return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2, 45)); });

        router = &b.router();
        auto& sw = b.switch2950(3);
        insideA = &b.host();
        insideB = &b.host();
        outside = &b.host();
        // S0/0 gets an address but no cable; the overload test needs only its address.
        b.address(*router, "F0/0", "10.0.0.1", "255.255.255.0")
            .address(*router, "F0/1", "192.168.1.1", "255.255.255.0")
            .address(*router, "S0/0", "200.0.0.250", "255.255.255.0")
            .address(*insideA, "E0/0", "10.0.0.2", "255.255.255.0")
            .address(*insideB, "E0/0", "10.0.0.3", "255.255.255.0")
            .address(*outside, "E0/0", "192.168.1.2", "255.255.255.0");
        b.cable(*router, "F0/0", sw, "F0/1");
        b.cable(sw, "F0/2", *insideA, "E0/0");
        b.cable(sw, "F0/3", *insideB, "E0/0");
        b.cable(*router, "F0/1", *outside, "E0/0");
        // True marks the inside port and false the outside port.
        router->getInterface(str("F0/0"))->setNat(true);
        router->getInterface(str("F0/1"))->setNat(false);
        nat = router->getRunningConfig()->getNat();
        b.network().addPacketListener(&packets);
        b.network().setSleuthixEnabled(true);
    }
    // Scheduler, clock and locale are global and would leak into later tests. The listener and the
    // scheduler are members of the fixture, so they are unhooked here, before their destructors
    // run.
    void TearDown() override
    {
        b.network().removePacketListener(&packets);
        kv::Clock::pin(nullptr);
        QLocale::setDefault(savedLocale);
        kv::Scheduler::setInstance(nullptr);
    }

    // A permits every source.
    void permitAll(int number)
    {
        auto list = std::make_unique<kv::AccessList>(router->getRunningConfig(), number);
        list->addEntry(kv::AccessListEntry(true, std::nullopt));
        router->getRunningConfig()->getAccessLists().push_back(std::move(list));
    }

    // An echo request from the device's own address to `to`, as it left.
    Packet echo(kvtest::TestDevice& from, const char* to)
    {
        Packet request(Packet::ECHO_REQUEST, from.getInterface(str("E0/0"))->getIPConfig().getIPAddress(), ip(to));
        // The packet is passed on by reference and changed on its way, and the reply has been
        // handled too when this call returns. That is why the returned request shows the
        // translated source and the tests can look for the reply at once.
        from.getInterface(str("E0/0"))->transmitPacket(request);
        return request;
    }

    // Gives the source after the router has dealt with the packet: the global address if it was
    // translated, otherwise the host's own.
    std::optional<Address> pingOutside(kvtest::TestDevice& from) { return echo(from, "192.168.1.2").getSource(); }

    int count(const QString& key)
    {
        int n = 0;
        for (const QString& m : b.network().getSleuthixMessages())
            n += m.startsWith(key);
        return n;
    }

    // Declared before the network builder and so destroyed after it.
    kv::ManualScheduler clock;
    QLocale savedLocale;
    kvtest::TestNetworkBuilder b;
    kvtest::RecordingPacketListener packets;
    kvtest::TestDevice* router = nullptr;
    kvtest::TestDevice* insideA = nullptr;
    kvtest::TestDevice* insideB = nullptr;
    kvtest::TestDevice* outside = nullptr;
    NetworkAddressTranslator* nat = nullptr;
};

TEST_F(NatNetwork, StaticTranslationRewritesInsideSourcesAndRepliesComeBack)
{
    nat->defineInsideTranslation(NetworkAddressTranslator::SOURCE, ip("10.0.0.2"), ip("200.0.0.1"));
    nat->setDebugRunning(true);
    RecordingDebugListener console;
    nat->addDebugListener(&console);

    EXPECT_EQ(pingOutside(*insideA), ip("200.0.0.1"));
    // The reply to 200.0.0.1 reached inside host A: the table sent it back to 10.0.0.2.
    EXPECT_TRUE(packets.seen.contains(str("Host A E0/0 REC Echo Reply")));
    // Request and reply count separately, so one answered ping adds two.
    EXPECT_EQ(nat->getStatistics(), 2);
    // Each static rule translates its own inside host only, and the reply to
    // B's global address comes back to B (the debug lines below).
    nat->defineInsideTranslation(NetworkAddressTranslator::SOURCE, ip("10.0.0.3"), ip("200.0.0.2"));
    EXPECT_EQ(pingOutside(*insideB), ip("200.0.0.2"));
    EXPECT_TRUE(packets.seen.contains(str("Host B E0/0 REC Echo Reply")));
    EXPECT_EQ(nat->getStatisticsTranslationMap().at(ip("10.0.0.2"))[0], ip("200.0.0.1"));
    EXPECT_EQ(nat->getStatisticsTranslationMap().at(ip("10.0.0.3"))[0], ip("200.0.0.2"));
    // Messages are recorded only for trouble, and every packet so far found its rule.
    EXPECT_TRUE(b.network().getSleuthixMessages().isEmpty());

    EXPECT_TRUE(console.texts.isEmpty());
    // Debug lines are collected and delivered together 4000 milliseconds after debugging was
    // switched on, not line by line.
    clock.advance(3999);
    EXPECT_TRUE(console.texts.isEmpty());
    clock.advance(1);
    ASSERT_EQ(console.texts.size(), 1);
    EXPECT_EQ(console.source, nat);
    // A request and its reply carry the same number, which rises after the reply; two pings
    // therefore use 1 and 2 and leave the counter at 3. In a reply line the arrow points to the
    // global address and d is the inside host it was sent back to.
    EXPECT_EQ(console.texts.first(),
              str("\nMar  5 09:07:02.045: NAT*: s=10.0.0.2->200.0.0.1, d=192.168.1.2 [1]\n"
                  "Mar  5 09:07:02.045: NAT*: s=192.168.1.2->200.0.0.1, d=10.0.0.2 [1]\n"
                  "Mar  5 09:07:02.045: NAT*: s=10.0.0.3->200.0.0.2, d=192.168.1.2 [2]\n"
                  "Mar  5 09:07:02.045: NAT*: s=192.168.1.2->200.0.0.2, d=10.0.0.3 [2]"));
    EXPECT_EQ(nat->getDebugCounter(), 3);
    EXPECT_TRUE(kvtest::LogCapture::contains(str("DEBUG"), str("TRANSLATE #9B  source=200.0.0.1")));

    // Nothing new: no further delivery.
    clock.advance(8000);
    EXPECT_EQ(console.texts.size(), 1);
    nat->setDebugRunning(false);
}

// A ping an inside host sends to one of the router's own addresses ends at
// the router: nothing is translated and the reply comes back, the gateway's
// own address and the outside port's alike; a ping through to the outside
// host is still translated.
TEST_F(NatNetwork, APingToTheRouterItselfIsNotTranslated)
{
    nat->defineInsideTranslation(NetworkAddressTranslator::SOURCE, ip("10.0.0.2"), ip("200.0.0.1"));
    for (const char* own : {"10.0.0.1", "192.168.1.1", "200.0.0.250"}) {
        SCOPED_TRACE(own);
        // Forgets the replies of the previous address, which would otherwise satisfy the check
        // below.
        packets.seen.clear();
        EXPECT_EQ(echo(*insideA, own).getSource(), ip("10.0.0.2"));
        EXPECT_TRUE(packets.seen.contains(str("Host A E0/0 REC Echo Reply")));
    }
    EXPECT_EQ(nat->getStatistics(), 0);

    EXPECT_EQ(pingOutside(*insideA), ip("200.0.0.1"));
    EXPECT_EQ(nat->getStatistics(), 2);
}

// From outside too, a ping to an address of the router that no rule gives an
// inside host is the router's own and answered; an address an overload rule
// uses is the inside hosts' and translated as before (no translation holds
// it here, so the ping goes nowhere).
TEST_F(NatNetwork, APingFromOutsideToTheRoutersOwnAddressIsAnswered)
{
    permitAll(1);
    nat->addNatPool(str("P"), ip("200.0.0.1"), ip("200.0.0.3"), ip("255.255.255.0"));
    nat->defineInsideTranslation(NetworkAddressTranslator::SOURCE, 1, str("P"));
    const auto ping = [this](const char* to) {
        packets.seen.clear();
        echo(*outside, to);
        return packets.seen.contains(str("Host C E0/0 REC Echo Reply"));
    };
    for (const char* own : {"192.168.1.1", "10.0.0.1", "200.0.0.250"}) {
        SCOPED_TRACE(own);
        EXPECT_TRUE(ping(own));
    }
    EXPECT_EQ(nat->getStatistics(), 0);

    // This replaces the pool rule of list 1. The address of F0/1 now stands for the inside hosts,
    // and the ping that was answered a moment ago fails.
    nat->definePatTranslation(1, NetworkAddressTranslator::getLongPortName(str("F0/1")), true);
    EXPECT_THROW(ping("192.168.1.1"), kv::RouteException);
    // The failed lookup is counted even though no inside host was found.
    EXPECT_EQ(nat->getStatistics(), 1);
}

TEST_F(NatNetwork, PoolTranslationGivesEachHostItsOwnAddressUntilThePoolRunsOut)
{
    permitAll(1);
    // Start and end are equal, so a single host can use up the pool.
    nat->addNatPool(str("P"), ip("200.0.0.1"), ip("200.0.0.1"), ip("255.255.255.0"));
    nat->defineInsideTranslation(NetworkAddressTranslator::SOURCE, 1, str("P"));

    EXPECT_EQ(pingOutside(*insideA), ip("200.0.0.1"));
    EXPECT_TRUE(packets.seen.contains(str("Host A E0/0 REC Echo Reply")));
    // A keeps its address; B finds none free and its request goes no further.
    EXPECT_EQ(pingOutside(*insideA), ip("200.0.0.1"));
    packets.seen.clear();
    EXPECT_THROW(pingOutside(*insideB), kv::RouteException);
    EXPECT_FALSE(packets.seen.contains(str("Host C E0/0 REC Echo Request")));
    EXPECT_FALSE(packets.seen.contains(str("Host B E0/0 REC Echo Reply")));
    EXPECT_EQ(count(str("Router: 2600 Router A has no free address left in NAT pool P")), 1);
    // Only A has a row; the failed attempt of B left none behind.
    ASSERT_EQ(nat->getStatisticsTranslationMap().size(), 1u);

    // Freed, the address serves B.
    nat->clearTranslations();
    EXPECT_EQ(pingOutside(*insideB), ip("200.0.0.1"));
    EXPECT_TRUE(packets.seen.contains(str("Host B E0/0 REC Echo Reply")));
    // B now holds the only address, so it really came from the pool and not from a leftover row.
    EXPECT_EQ(nat->getNatPoolAddressRange(str("P"))->getFreeCount(), 0u);
}

TEST_F(NatNetwork, OverloadedPoolHostsShareOneAddressAndRepliesReachTheSender)
{
    permitAll(1);
    nat->addNatPool(str("P"), ip("200.0.0.1"), ip("200.0.0.2"), ip("255.255.255.0"));
    nat->definePatTranslation(1, str("P"), false);

    EXPECT_EQ(pingOutside(*insideA), ip("200.0.0.1"));
    EXPECT_EQ(pingOutside(*insideB), ip("200.0.0.1"));
    EXPECT_TRUE(packets.seen.contains(str("Host B E0/0 REC Echo Reply")));
    // The reply to the shared address goes back to the host that sent last to
    // its sender, whichever host comes first in the table.
    nat->setDebugRunning(true);
    EXPECT_EQ(pingOutside(*insideB), ip("200.0.0.1"));
    EXPECT_TRUE(nat->getDebugBuffer().contains(str("s=192.168.1.2->200.0.0.1, d=10.0.0.3")));
    EXPECT_FALSE(nat->getDebugBuffer().contains(str("d=10.0.0.2")));
    nat->setDebugRunning(false);
    // Two hosts share one address, so one of the two in the pool is still free.
    EXPECT_EQ(nat->getNatPoolAddressRange(str("P"))->getFreeCount(), 1u);
}

TEST_F(NatNetwork, OverloadOnAPortUsesItsAddressAndRecordsTheDestination)
{
    permitAll(1);
    nat->definePatTranslation(1, NetworkAddressTranslator::getLongPortName(str("S0/0")), true);
    EXPECT_EQ(pingOutside(*insideA), ip("200.0.0.250"));
    EXPECT_EQ(pingOutside(*insideB), ip("200.0.0.250"));
    const auto& table = nat->getStatisticsTranslationMap();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table.at(ip("10.0.0.3"))[0], ip("200.0.0.250"));
    // With overload, slot 1 records where the host sent its packet. Both rows hold the same global
    // address, so slot 0 alone could not tell A from B when a reply comes in.
    EXPECT_EQ(table.at(ip("10.0.0.3"))[1], ip("192.168.1.2"));
}

// A routing update ends at the router that hears it: arriving on an inside
// or an outside port it is not translated and leaves no troubleshooting
// text (it names no source an access list could permit), with the rule
// complete or without one; a host's ping by the same port still is.
TEST_F(NatNetwork, RoutingUpdatesArriveUntranslated)
{
    // Hands a packet with a type but no addresses straight to the port. It is passed by reference,
    // so a source or destination filled in by the translator would show afterwards.
    const auto hear = [this](const QString& type, const char* port) {
        SCOPED_TRACE(qPrintable(type + QLatin1Char(' ') + str(port)));
        Packet update(type);
        try {
            router->getInterface(str(port))->receivePacket(update);
        } catch (const kv::RouteException&) {
            // What the router makes of the bare update is not asked here.
        }
        EXPECT_FALSE(update.getSource());
        EXPECT_FALSE(update.getDestination());
    };
    const QString types[] = {Packet::RIP_UPDATE, Packet::IGRP_UPDATE, Packet::EIGRP_UPDATE, Packet::OSPF_UPDATE,
                             Packet::ISIS_UPDATE};
    // The first round runs before any rule exists, when a ping through the router would leave a
    // message about missing translations.
    for (const QString& type : types)
        hear(type, "F0/0");
    permitAll(1);
    nat->addNatPool(str("P"), ip("200.0.0.1"), ip("200.0.0.1"), ip("255.255.255.0"));
    nat->defineInsideTranslation(NetworkAddressTranslator::SOURCE, 1, str("P"));
    for (const QString& type : types)
        for (const char* port : {"F0/0", "F0/1"})
            hear(type, port);
    EXPECT_EQ(nat->getStatistics(), 0);
    EXPECT_EQ(b.network().getSleuthixMessages(), QStringList());

    EXPECT_EQ(pingOutside(*insideA), ip("200.0.0.1"));
    // The one row belongs to A, so the updates did not enter the table either.
    EXPECT_EQ(nat->getStatisticsTranslationMap().size(), 1u);
}

TEST_F(NatNetwork, AccessListDecidesByTheFirstMatchingPermit)
{
    auto list = std::make_unique<kv::AccessList>(router->getRunningConfig(), 1);
    list->addEntry(kv::AccessListEntry(false, ip("10.0.0.2")));
    list->addEntry(kv::AccessListEntry(true, std::nullopt));
    router->getRunningConfig()->getAccessLists().push_back(std::move(list));
    nat->addNatPool(str("P"), ip("200.0.0.1"), ip("200.0.0.3"), ip("255.255.255.0"));
    nat->defineInsideTranslation(NetworkAddressTranslator::SOURCE, 1, str("P"));

    // A matching deny does not end the search; the permit of any source follows.
    EXPECT_EQ(pingOutside(*insideA), ip("200.0.0.1"));
    EXPECT_EQ(count(str("Router: 2600 Router A is NAT enabled but either")), 0);
}

TEST_F(NatNetwork, ProblemsAreRecordedAndThePacketGoesOnUnchanged)
{
    // configure receives the translator of a new network and sets up one incomplete rule set;
    // expected is the first message that must follow.
    struct Case {
        const char* name;
        std::function<void(NetworkAddressTranslator&)> configure;
        const char* expected;
    };
    const Case cases[] = {
        {"no translations", [](NetworkAddressTranslator&) {},
         "Router: 2600 Router A is NAT enabled but has no translations.\n"},
        {"no pool",
         [](NetworkAddressTranslator& n) { n.defineInsideTranslation(NetworkAddressTranslator::SOURCE, 1, str("GONE")); },
         "Router: 2600 Router A is NAT enabled but has no NAT pool named GONE.\n"},
        {"no access list",
         [](NetworkAddressTranslator& n) {
             n.addNatPool(str("P"), ip("200.0.0.1"), ip("200.0.0.3"), ip("255.255.255.0"));
             n.defineInsideTranslation(NetworkAddressTranslator::SOURCE, 7, str("P"));
         },
         "Router: 2600 Router A is NAT enabled but either has no access list or list does not permit the "
         "translation.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages and rules would pile up in the fixture's network, so each case builds its own,
        // with the hosts cabled directly to the router.
        kvtest::TestNetworkBuilder fresh;
        auto& r = fresh.router();
        auto& in = fresh.host();
        auto& out = fresh.host();
        fresh.address(r, "F0/0", "10.0.0.1", "255.255.255.0")
            .address(r, "F0/1", "192.168.1.1", "255.255.255.0")
            .address(in, "E0/0", "10.0.0.2", "255.255.255.0")
            .address(out, "E0/0", "192.168.1.2", "255.255.255.0");
        fresh.cable(r, "F0/0", in, "E0/0");
        fresh.cable(r, "F0/1", out, "E0/0");
        r.getInterface(str("F0/0"))->setNat(true);
        r.getInterface(str("F0/1"))->setNat(false);
        c.configure(*r.getRunningConfig()->getNat());

        // The packet is created here rather than through echo because transmitting may throw, and
        // it has to be examined afterwards in either case.
        Packet request(Packet::ECHO_REQUEST, ip("10.0.0.2"), ip("192.168.1.2"));
        try {
            in.getInterface(str("E0/0"))->transmitPacket(request);
        } catch (const kv::RouteException&) {
            // Without an inside translation the reply has nowhere to go back to.
        }
        EXPECT_EQ(request.getSource(), ip("10.0.0.2"));
        ASSERT_FALSE(fresh.network().getSleuthixMessages().isEmpty());
        // Only the first message is compared; the packet goes on, and later steps may add more.
        EXPECT_EQ(fresh.network().getSleuthixMessages().first(), str(c.expected));
        // The pool exists only in the case without an access list; in the others the pointer is
        // null and the check is skipped.
        if (auto* range = r.getRunningConfig()->getNat()->getNatPoolAddressRange(str("P"))) {
            EXPECT_TRUE(range->getIneligible().empty());  // the drawn address is free again
        }
    }
}

TEST_F(NatNetwork, AnOutsideDestinationWithoutTranslationIsEmptied)
{
    permitAll(1);
    nat->addNatPool(str("P"), ip("200.0.0.1"), ip("200.0.0.3"), ip("255.255.255.0"));
    nat->defineInsideTranslation(NetworkAddressTranslator::SOURCE, 1, str("P"));
    nat->setDebugRunning(true);

    Packet stray(Packet::ECHO_REQUEST, ip("192.168.1.2"), ip("200.0.0.77"));
    EXPECT_THROW(outside->getInterface(str("E0/0"))->transmitPacket(stray), kv::RouteException);
    // The destination is removed rather than left at the unknown address, and the debug line shows
    // it as null.
    EXPECT_FALSE(stray.getDestination());
    EXPECT_EQ(nat->getStatistics(), 1);
    EXPECT_EQ(nat->getDebugCounter(), 2);
    EXPECT_TRUE(nat->getDebugBuffer().contains(str("NAT*: s=192.168.1.2->200.0.0.77, d=null [1]")));
    // The address drawn for the lookup went back to the pool.
    EXPECT_TRUE(nat->getNatPoolAddressRange(str("P"))->getIneligible().empty());

    // Switching off drops what was not shown yet.
    RecordingDebugListener console;
    nat->addDebugListener(&console);
    // The listener was added before this, so its silence shows that the buffered line was dropped
    // and not that nobody was listening. The 8000 milliseconds below cover two delivery intervals.
    nat->setDebugRunning(false);
    EXPECT_TRUE(nat->getDebugBuffer().isEmpty());
    clock.advance(8000);
    EXPECT_TRUE(console.texts.isEmpty());
}

TEST_F(NatNetwork, DebugLinesAreBufferedOnlyWhileOnAndEachListenerHearsOnce)
{
    nat->defineInsideTranslation(NetworkAddressTranslator::SOURCE, ip("10.0.0.2"), ip("200.0.0.1"));
    // Debugging is off, so this ping is translated but leaves no line.
    pingOutside(*insideA);
    EXPECT_TRUE(nat->getDebugBuffer().isEmpty());

    RecordingDebugListener one, two;
    nat->addDebugListener(&one);
    // Adding the same listener again has no effect; it gets one text for each delivery.
    nat->addDebugListener(&one);
    nat->addDebugListener(&two);
    nat->setDebugRunning(true);
    pingOutside(*insideA);
    clock.advance(4000);
    EXPECT_EQ(one.texts.size(), 1);
    EXPECT_EQ(two.texts.size(), 1);
    // From here on only the first listener is called: its count goes to 2 while the other stays at
    // 1.
    nat->removeDebugListener(&two);
    pingOutside(*insideA);
    clock.advance(4000);
    EXPECT_EQ(one.texts.size(), 2);
    EXPECT_EQ(two.texts.size(), 1);
    // A text begins with a line break and has none at its end.
    EXPECT_TRUE(one.texts.last().startsWith(QLatin1Char('\n')));
    EXPECT_FALSE(one.texts.last().endsWith(QLatin1Char('\n')));
    nat->setDebugRunning(false);
}

}  // namespace
