/*
 * Runs the evaluator on pairs of small networks and checks the finished reports, the stored
 * session results and the log. A test adds devices to the fixture's master and student networks,
 * makes them differ in a few settings, builds a map from template key to items and hands it to
 * assess(). The order of adding matters, because it decides a device's id and so the key that
 * reaches it. Other tests check the text formatters directly, or let runAssessment() work through
 * a session with several student networks. A recurring rule is that reading a network must not
 * create anything in it.
 */
#include "assessment/AssessmentEvaluator.h"
#include "assessment/AssessmentUtility.h"
#include "assessment/Examora.h"
#include "network/Network.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/packet/AccessList.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodePorts.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IPRoute.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "support/LogCapture.h"
#include "util/Scheduler.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace kv {
namespace {

using C = AssessmentCriteria;
using E = AssessmentEvaluator;
using ItemPtr = std::shared_ptr<AssessmentCriteriaItem>;

Address ip(const char* text)
{
    return Address(QString::fromLatin1(text));
}

// Unlike the data type, which is left at its default here, the index matters: it selects the
// setting to compare, and the label supplies the row's text. The key is a dummy in most tests,
// since the map's key already names the device. Passive-port children are the exception, as their
// key names the port.
ItemPtr item(int idx, const QString& label, const QString& key = QStringLiteral("k"), bool assessable = true)
{
    return std::make_shared<AssessmentCriteriaItem>(assessable, label, key, idx);
}

// Spreads the given items over count slots by their own index and leaves the other slots null, as
// in a real template. With count 6 and indexes 0, 1, 2 and 5, slots 3 and 4 stay empty. Each index
// must be below count, because the write is not range-checked. Of two items with the same index,
// the later one stays.
AssessmentItems items(int count, std::initializer_list<ItemPtr> list)
{
    AssessmentItems out(static_cast<size_t>(count));
    for (const ItemPtr& i : list)
        out[static_cast<size_t>(i->getIdx())] = i;
    return out;
}

// One line per row, so a failure shows the rows as text.
std::string lines(const QStringList& rows)
{
    return rows.join(QLatin1Char('\n')).toStdString();
}

// Marks a missing value as (none), so that it can be told from an empty text and from the
// evaluator's own Not Set.
QString text(const AssessmentValue& v)
{
    return v.isNone() ? QStringLiteral("(none)") : v.toText();
}

// Two networks built side by side, so each master device has its test twin
// under the same id; reports are compared as rows "label | answer | expected | mark".
class AssessmentEvaluatorTest : public testing::Test {
protected:
    // The scheduler and the default locale are global, so both are set before a test adds its
    // first device. A fixed locale keeps number formats in the reports from depending on the
    // machine.
    void SetUp() override
    {
        Scheduler::setInstance(&clock);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    // The networks go first, while the scheduler is still installed. Left to the fixture's
    // destructor, they would be destroyed after the global pointer had been cleared.
    void TearDown() override
    {
        master.reset();
        student.reset();
        QLocale::setDefault(savedLocale);
        Scheduler::setInstance(nullptr);
    }

    // Adds one device of type T to each network and returns the master's first, the student's
    // second. The networks own the devices, so the pointers are good until TearDown(). Calling
    // this in one sequence for both sides is what keeps the ids in step.
    template <typename T> std::pair<T*, T*> both()
    {
        return {
            static_cast<T*>(master->add(std::make_unique<T>())), static_cast<T*>(student->add(std::make_unique<T>()))};
    }
    // For a device the student lacks. Its rows are still produced and still count.
    template <typename T> T* masterOnly() { return static_cast<T*>(master->add(std::make_unique<T>())); }

    // Takes the map by value, so a test can pass the same map again. The template exists just for
    // the duration of the call, and the report is read after it is gone.
    std::shared_ptr<AssessmentReport> assess(C::CriteriaMap map)
    {
        const C criteria(QStringLiteral("Lab"), QString(), std::move(map));
        return evaluator.assess(*master, *student, criteria);
    }
    static QStringList rows(const AssessmentReport& report)
    {
        QStringList out;
        // The mark comes from the report item and not from comparing the two texts. They can
        // differ on a pass, as with one cable against none, or agree on a fail, as with RIP
        // settings on a router that does not run RIP.
        for (const AssessmentReportItem& r : report.getReportItems())
            out << r.getLabel() + QStringLiteral(" | ") + text(r.getTestItem()) + QStringLiteral(" | ")
                    + text(r.getMasterItem()) + (r.isCorrect() ? QStringLiteral(" | pass") : QStringLiteral(" | fail"));
        return out;
    }
    // Uses the evaluator's own lookup, so that names such as LOOP0 are resolved the way it
    // resolves them.
    static NodeInterface* getPortOf(Node* device, const char* name)
    {
        return E::getPort(device, QString::fromLatin1(name));
    }
    // The summary's second line holds the score, in the form 5 out of 12.
    static std::string counts(const AssessmentReport& report) { return report.getSummary()[1].toStdString(); }

    // Declared ahead of the networks so that it is destroyed after them.
    ManualScheduler clock;
    // Initialized with the default locale in force when the fixture is built, before SetUp()
    // replaces it.
    QLocale savedLocale;
    std::unique_ptr<Network> master = std::make_unique<Network>(QStringLiteral("master"));
    std::unique_ptr<Network> student = std::make_unique<Network>(QStringLiteral("student"));
    AssessmentEvaluator evaluator;
};

TEST(AssessmentValueTextTest, FormattersGiveTheReportTexts)
{
    SerialInterface serial(QStringLiteral("S0/0"), {}, 0, nullptr);
    serial.setMaximumSecureAddresses(3);
    // An entry with neither address nor wildcard applies to any source and is printed as any.
    AccessListEntry any(true, std::nullopt, std::nullopt);
    IPRoute route(ip("10.0.0.0"), ip("255.0.0.0"), ip("1.1.1.2"));
    // A route without a next hop, as when it leaves through a port. The missing hop is printed as
    // null.
    IPRoute exitOnly(ip("11.0.0.0"), ip("255.0.0.0"), std::nullopt);
    const std::vector<std::pair<QString, QString>> rows = {
        {E::getYesNo(std::nullopt), "Not Set"},
        {E::getYesNo(true), "Yes"},
        {E::getYesNo(false), "No"},
        {E::getVTPModeMsg(true), "Client"},
        {E::getVTPModeMsg(false), "Server"},
        {E::getRipRunningMsg(true, true), "Version 2"},
        {E::getRipRunningMsg(false, true), "Version 2"},
        {E::getRipRunningMsg(true, false), "Version 1"},
        {E::getRipRunningMsg(false, false), "Not Set"},
        {E::getPortSecureMsg(serial), "No / 3"},
        {E::getPasswordMsg(std::nullopt), "Not Set"},
        {E::getPasswordMsg(Password(QStringLiteral("Cisco"), QStringLiteral("5"), true)), "Cisco"},
        {E::getOspfNetworkMsg(OspfNetwork {ip("10.0.0.0"), ip("0.255.255.255"), 7}), "10.0.0.0 / 0.255.255.255 / 7"},
        {E::getNATInsideSourceStaticMsg(QStringLiteral("10.0.0.1&1.1.1.1")),
            "Local Address: 10.0.0.1   Global Address: 1.1.1.1"},
        {E::getNATInsideSourceStaticMsg(QStringLiteral("10.0.0.1")), "Not Set"},
        {E::getNATInsideSourceDynamicMsg(QStringLiteral("1&pool1")), "Access List: 1 NAT Pool: pool1"},
        {E::getNATInsideSourceDynamicMsg(QStringLiteral("1&serial0/0&interface")), "Access List: 1 Interface: S0/0"},
        {E::getNATInsideSourceDynamicMsg(QStringLiteral("1&FastEthernet0/1&interface")),
            "Access List: 1 Interface: F0/1"},
        {E::getNATInsideSourceDynamicMsg(QStringLiteral("1&Ethernet0&interface")),
            "Access List: 1 Interface: Ethernet0"},
        // One piece has no pool or port to show.
        {E::getNATInsideSourceDynamicMsg(QStringLiteral("1")), "Not Set"},
        {E::getIPAddressSubMaskMsg(ip("10.0.0.1"), ip("255.0.0.0")), "10.0.0.1  /  255.0.0.0"},
        {E::getIPAddressSubMaskMsg(ip("10.0.0.1"), std::nullopt), "Not Set"},
        {E::getFrameRelayRouteInterfaceMsg(102, 201, QStringLiteral("S0/1")), "In:  102  Out:  201  Interface:  S0/1"},
        {E::getEncapsulationVlanMsg(QStringLiteral("dot1Q"), 10), "dot1Q  Vlan 10"},
        {E::getEncapsulationVlanMsg(QStringLiteral("dot1Q"), 0), "Not Set"},
        {E::getEncapsulationVlanMsg(std::nullopt, 10), "Not Set"},
        {E::getDefaultRouteMsg(nullptr), "Not Set"},
        {E::getDefaultRouteMsg(&route), "10.0.0.0/8 / 1.1.1.2"},
        {E::getDefaultRouteMsg(&exitOnly), "11.0.0.0/8 / null"},
        {E::getCdpMsg(true, 30), "Is Set /  Time: 30"},
        {E::getCdpMsg(std::nullopt, -99), "Not Set /  Time: -99"},
        {E::getAccessListEntry(any, true), " permit any"},
        {E::buildLabel(nullptr, QString(), QStringLiteral(" Connections")), " Connections"},
        {E::buildLabel(nullptr, QStringLiteral("F0/0"), QStringLiteral(" Shutdown")), "F0/0     Shutdown"},
        {E::buildLabel(nullptr, QStringLiteral("LOOP3"), QStringLiteral(" Shutdown")), "Loopback 3 Shutdown"},
    };
    for (const auto& [actual, expected] : rows)
        EXPECT_EQ(actual, expected);
}

// Turns a stored value back into its choice text. Both a and c hold x, and the first of them wins.
// A value that is not among the choices gives no result, not an empty text.
TEST(AssessmentValueTextTest, KeyFromValueFindsTheFirstChoice)
{
    const PossibleValues choices {{QStringLiteral("a"), QStringLiteral("x")},
        {QStringLiteral("b"), QStringLiteral("y")}, {QStringLiteral("c"), QStringLiteral("x")}};
    EXPECT_EQ(E::getKeyFromValue(choices, QStringLiteral("x")), QStringLiteral("a"));
    EXPECT_EQ(E::getKeyFromValue(choices, QStringLiteral("y")), QStringLiteral("b"));
    EXPECT_EQ(E::getKeyFromValue(choices, QStringLiteral("z")), std::nullopt);
}

TEST_F(AssessmentEvaluatorTest, NetworkRowsCompareCountersAndCables)
{
    auto [h1, h1t] = both<Host>();
    auto [h2, h2t] = both<Host>();
    (void)h1;
    (void)h2;
    // Only the student cabled the hosts: a master without cables expects none.
    h1t->getE00Interface()->createConnection(h1t)->setDestination(h2t, h2t->getE00Interface());
    const QString n = QStringLiteral("Network Config:");
    C::CriteriaMap map;
    // Four items, three rows: the one for 2600 routers is not assessable, so it adds neither a row
    // nor a point to the total. Slots 3 and 4 are null and are passed over.
    map.insert(QString(C::NETWORK),
        items(6,
            {item(0, n + " Number of Hosts"), item(1, n + " Number of 2600 Routers", "k", false),
                item(2, n + " Number of 1900 Switches"), item(5, n + " Connections")}));
    const auto report = assess(map);
    EXPECT_EQ(lines(rows(*report)),
        lines(QStringList({" Number of Hosts | 2 | 2 | pass", " Number of 1900 Switches | 0 | 0 | pass",
            " Connections | 1 | 0 | pass"})));
    EXPECT_EQ(counts(*report), "3 out of 3");
}

TEST_F(AssessmentEvaluatorTest, RouterRowsAndTheirAnswers)
{
    auto [r, rt] = both<Router2600>();
    // Set on the master alone. The student keeps the name a new router starts with, which is
    // Router.
    r->getRunningConfig()->put(QString(Node::HOSTNAME), QStringLiteral("R1"));
    // Settings given to both sides, so their rows have to pass.
    for (Router2600* each : {r, rt}) {
        each->getRunningConfig()->putPassword(QString(Node::ENABLE_SECRET), Password(QStringLiteral("class")));
        each->getRunningConfig()->putBoolean(QString(Node::CDP_TIMER_SET), true);
        each->getRunningConfig()->putInt(QString(Node::CDP_TIMER), 30);
    }
    // The two passwords differ in case alone, and that is enough to fail.
    rt->getRunningConfig()->putPassword(QString(Node::ENABLE_PASSWORD), Password(QStringLiteral("CISCO")));
    r->getRunningConfig()->putPassword(QString(Node::ENABLE_PASSWORD), Password(QStringLiteral("cisco")));
    // Missing on the student, whose row then shows Not Set together with the default time of 180.
    r->getRunningConfig()->putBoolean(QString(Node::CDP_HOLDTIME_SET), true);
    r->getRunningConfig()->putInt(QString(Node::CDP_HOLDTIME), 90);
    // A host name with several addresses gives one row for each of the master's addresses. The
    // student has one of the two and earns one point of two.
    r->getRunningConfig()->getHostsTable().insert(QStringLiteral("web"), {ip("10.0.0.8"), ip("10.0.0.9")});
    rt->getRunningConfig()->getHostsTable().insert(QStringLiteral("web"), {ip("10.0.0.9")});
    r->getRunningConfig()->putBoolean(QString(Node::IS_IP_SUBNETZERO), true);
    // A flag stored as false reads No, which is a different answer from the Yes expected.
    rt->getRunningConfig()->putBoolean(QString(Node::IS_IP_SUBNETZERO), false);
    // These routes go into the table of inactive routes, which the evaluator has to read as well:
    // no port in this test is up to make them active.
    r->getRunningConfig()->getInactiveRoutesTable().insert(
        QStringLiteral("10.0.0.0/8"), std::make_shared<IPRoute>(ip("10.0.0.0"), ip("255.0.0.0"), ip("1.1.1.2")));
    // A route through an exit port alone: two absent next hops are equal.
    for (Router2600* each : {r, rt})
        each->getRunningConfig()->getInactiveRoutesTable().insert(
            QStringLiteral("11.0.0.0/8"), std::make_shared<IPRoute>(ip("11.0.0.0"), ip("255.0.0.0"), std::nullopt));
    // Two entries on the master, of which the student has the second. Each of the master's entries
    // is marked by itself.
    AccessList* acl = r->createAccessList(10);
    acl->addEntry(AccessListEntry(true, ip("10.0.0.0"), ip("0.255.255.255")));
    acl->addEntry(AccessListEntry(false, std::nullopt, std::nullopt));
    rt->createAccessList(10)->addEntry(AccessListEntry(false, std::nullopt, std::nullopt));

    const QString g = QStringLiteral("Router 2600 Config:");
    C::CriteriaMap map;
    // Nine of the ten items are assessable. IP hosts, routes and access lists give two rows each,
    // which makes 12.
    map.insert(QStringLiteral("Router 2600A"),
        items(29,
            {item(0, g + " Hostname"), item(1, g + " Enable Secret"), item(2, g + " Enable Password"),
                item(3, g + " CDP Holdtime"), item(4, g + " CDP Timer"), item(7, g + " IP Hosts"),
                item(16, g + " IP Subnet Zero"), item(17, g + " HTTP Server", "k", false), item(24, g + " Routes"),
                item(25, g + " Access Lists")}));
    const auto report = assess(map);
    EXPECT_EQ(lines(rows(*report)),
        lines(QStringList({
            "2600 Router A  Hostname | Router | R1 | fail",
            "2600 Router A  Enable Secret | class | class | pass",
            "2600 Router A  Enable Password | CISCO | cisco | fail",
            "2600 Router A  CDP Holdtime | Not Set /  Time: 180 | Is Set /  Time: 90 | fail",
            "2600 Router A  CDP Timer | Is Set /  Time: 30 | Is Set /  Time: 30 | pass",
            "2600 Router A  IP Hosts web | Not Set | 10.0.0.8 | fail",
            "2600 Router A  IP Hosts web | 10.0.0.9 | 10.0.0.9 | pass",
            "2600 Router A  IP Subnet Zero | No | Yes | fail",
            "2600 Router A  Routes | Not Set | 10.0.0.0/8 / 1.1.1.2 | fail",
            "2600 Router A  Routes | 11.0.0.0/8 / null | 11.0.0.0/8 / null | pass",
            "2600 Router A  Access Lists  10 | Not In Network |  permit 10.0.0.0 0.255.255.255 | fail",
            "2600 Router A  Access Lists  10 |  deny   any |  deny   any | pass",
        })));
    // The five are the enable secret, the CDP timer, the second web address, the route without a
    // next hop, and the deny entry.
    EXPECT_EQ(counts(*report), "5 out of 12");
}

// Access lists stop at the first entry that matches, so the order of the student's entries counts
// as much as their presence. The student has all of the master's entries in both lists and still
// ends with no points.
TEST_F(AssessmentEvaluatorTest, APermitAfterTheMastersLastEntryCostsAPointTheListEarned)
{
    auto [r, rt] = both<Router2600>();
    const auto entry = [](bool permit, const char* address, const char* wildcard) {
        return AccessListEntry(permit, ip(address), ip(wildcard));
    };
    const AccessListEntry permitAny(true, std::nullopt, std::nullopt);
    // Its only entry taken by an added deny: the list earned nothing to lose.
    r->createAccessList(10)->addEntry(entry(true, "10.0.0.0", "0.255.255.255"));
    // The added deny matches the same addresses as the permit behind it, so that permit is not
    // reached and the master's one entry is marked wrong.
    AccessList* taken = rt->createAccessList(10);
    for (const AccessListEntry& e :
        {entry(false, "10.0.0.0", "0.255.255.255"), entry(true, "10.0.0.0", "0.255.255.255"), permitAny})
        taken->addEntry(e);
    // The permit moved first takes the host the deny refused; its own packets
    // still reach it. The trailing permit any takes the one point it earned.
    AccessList* ours = r->createAccessList(11);
    ours->addEntry(entry(false, "10.1.1.1", "0.0.0.0"));
    ours->addEntry(entry(true, "10.1.0.0", "0.0.255.255"));
    AccessList* theirs = rt->createAccessList(11);
    theirs->addEntry(entry(true, "10.1.0.0", "0.0.255.255"));
    theirs->addEntry(entry(false, "10.1.1.1", "0.0.0.0"));
    theirs->addEntry(permitAny);
    C::CriteriaMap map;
    map.insert(
        QStringLiteral("Router 2600A"), items(29, {item(25, QStringLiteral("Router 2600 Config: Access Lists"))}));
    const auto report = assess(map);
    // In these rows the answer is the student's entry that meets the master entry's addresses
    // first, not the one at the same position. That is why the moved permit appears twice in list
    // 11, once against the deny and once against itself.
    EXPECT_EQ(lines(rows(*report)),
        lines(QStringList({
            "2600 Router A  Access Lists  10 |  deny   10.0.0.0 0.255.255.255 |  permit 10.0.0.0 0.255.255.255 | fail",
            "2600 Router A  Access Lists  10 |  permit any | Not Set | fail",
            "2600 Router A  Access Lists  11 |  permit 10.1.0.0 0.0.255.255 |  deny   10.1.1.1 0.0.0.0 | fail",
            "2600 Router A  Access Lists  11 |  permit 10.1.0.0 0.0.255.255 |  permit 10.1.0.0 0.0.255.255 | pass",
            "2600 Router A  Access Lists  11 |  permit any | Not Set | fail",
        })));
    // The total counts the master's entries, 1 + 2 = 3. List 10 earns nothing and loses nothing,
    // and list 11 earns 1 and loses it again. The two rows for permit any do not raise the total.
    EXPECT_EQ(counts(*report), "0 out of 3");
}

TEST_F(AssessmentEvaluatorTest, InterfaceRowsAndFrameRelayRoutesNeedAllThreeFields)
{
    auto [r, rt] = both<Router2600>();
    // The lookup returns the general port type, while frame relay settings belong to serial ports.
    // The cast relies on S0/0 being a serial port on this router.
    auto* s = static_cast<SerialInterface*>(r->getInterface(QStringLiteral("S0/0")));
    auto* st = static_cast<SerialInterface*>(rt->getInterface(QStringLiteral("S0/0")));
    r->getInterface(QStringLiteral("F0/0"))->setDescription(QStringLiteral("lan"));
    r->getInterface(QStringLiteral("F0/0"))->getIPConfig().setIPAddress(ip("10.0.0.1"), ip("255.0.0.0"));
    rt->getInterface(QStringLiteral("F0/0"))->getIPConfig().setIPAddress(ip("10.0.0.1"), ip("255.0.0.0"));
    // Route 102 differs only in its outgoing number, 201 against 999, and so counts as missing.
    // Route 103 agrees in all three fields and passes.
    s->addFrameRelayRoute(FrameRelayRoute(102, 201, QStringLiteral("S0/1")));
    s->addFrameRelayRoute(FrameRelayRoute(103, 301, QStringLiteral("S0/1")));
    st->addFrameRelayRoute(FrameRelayRoute(102, 999, QStringLiteral("S0/1")));
    st->addFrameRelayRoute(FrameRelayRoute(103, 301, QStringLiteral("S0/1")));
    s->addDlci(102);
    const QString g = QStringLiteral("Interface Config:");
    C::CriteriaMap map;
    // The description is missing on the student and shows as (none). Neither side touched
    // Shutdown, so both read Yes, the state these ports start in. The clock rate adds no row,
    // which is why three rows come from four items.
    map.insert(QStringLiteral("Router 2600A_F0/0"),
        items(36,
            {item(0, g + " Description"), item(1, g + " Shutdown"), item(12, g + " IP Address"),
                // A serial item on an Ethernet port is skipped with a warning.
                item(25, g + " Clock Rate")}));
    map.insert(
        QStringLiteral("Router 2600A_S0/0"), items(36, {item(28, g + " DLCI"), item(31, g + " Frame Relay Route")}));
    // Emptied right before the run, so that the warning looked for below can only come from it.
    kvtest::LogCapture::clear();
    const auto report = assess(map);
    EXPECT_EQ(lines(rows(*report)),
        lines(QStringList({
            "2600 Router A F0/0     Description | (none) | lan | fail",
            "2600 Router A F0/0     Shutdown | Yes | Yes | pass",
            "2600 Router A F0/0     IP Address | 10.0.0.1  /  255.0.0.0 | 10.0.0.1  /  255.0.0.0 | pass",
            "2600 Router A S0/0     DLCI | Not Set | 102 | fail",
            "2600 Router A S0/0     Frame Relay Route | Not Set | In:  102  Out:  201  Interface:  S0/1 | fail",
            "2600 Router A S0/0     Frame Relay Route | In:  103  Out:  301  Interface:  S0/1 | In:  103  Out:  301  "
            "Interface:  S0/1 | pass",
        })));
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("needs a serial port")));
}

// The first switch and the first host both get id A, so ids are counted separately for these two
// types and the template key needs the type as well.
TEST_F(AssessmentEvaluatorTest, SwitchAndHostRows)
{
    auto [s, st] = both<Switch2950>();
    auto [h, ht] = both<Host>();
    s->addVlan(10, QStringLiteral("Staff"));
    s->addVlan(20, QStringLiteral("Lab"));
    // Differs from the master in case alone, which fails VLAN 10. VLAN 20 is the same on both
    // sides.
    st->addVlan(10, QStringLiteral("staff"));
    st->addVlan(20, QStringLiteral("Lab"));
    s->getRunningConfig()->put(QString(Node::VTP_DOMAIN), QStringLiteral("corp"));
    st->getRunningConfig()->put(QString(Node::VTP_DOMAIN), QStringLiteral("corp"));
    s->getRunningConfig()->put(QString(Node::BANNER_MOTD), QStringLiteral("hi"));
    // Set on the master alone. The student's missing gateway is printed as null.
    s->getIPConfig().setDefaultGateway(ip("10.0.0.1"));
    // Different addresses under the same mask. A host has separate rows for the two, so it can
    // still earn the point for the mask, whereas a router port shows both in one row.
    h->getE00Interface()->getIPConfig().setIPAddress(ip("10.0.0.5"), ip("255.0.0.0"));
    ht->getE00Interface()->getIPConfig().setIPAddress(ip("10.0.0.6"), ip("255.0.0.0"));
    const QString g = QStringLiteral("Switch 2950 Config:");
    const QString hg = QStringLiteral("Host Config:");
    C::CriteriaMap map;
    map.insert(QStringLiteral("Switch 2950A"),
        items(19,
            {item(2, g + " Default Gateway"), item(7, g + " VLAN"), item(8, g + " VTP Domain"),
                item(10, g + " VTP Mode"), item(12, g + " Banner MOTD")}));
    map.insert(QStringLiteral("HostA"),
        items(4,
            {item(0, hg + " IP Address"), item(1, hg + " Subnet Mask"), item(2, hg + " Default Gateway"),
                item(3, hg + " Obtain IP")}));
    const auto report = assess(map);
    EXPECT_EQ(lines(rows(*report)),
        lines(QStringList({
            // The switch's gateway row follows its banners.
            "2950 Switch A  VLAN 10 | staff | Staff | fail",
            "2950 Switch A  VLAN 20 | Lab | Lab | pass",
            "2950 Switch A  VTP Domain | corp | corp | pass",
            "2950 Switch A  VTP Mode | Server | Server | pass",
            "2950 Switch A  Banner MOTD | (none) | hi | fail",
            "2950 Switch A  Default Gateway | null | 10.0.0.1 | fail",
            "Host A  IP Address | 10.0.0.6 | 10.0.0.5 | fail",
            "Host A  Subnet Mask | 255.0.0.0 | 255.0.0.0 | pass",
            // Neither has a gateway: the master's missing value is "Not Set".
            "Host A  Default Gateway | null | Not Set | pass",
            "Host A  Obtain IP | No | No | pass",
        })));
}

TEST_F(AssessmentEvaluatorTest, AMissingDeviceAnswersNotInNetworkAndCounts)
{
    // With no twin on the student's side, each row has to answer Not In Network and count as
    // wrong. The items are not dropped, or a student could raise the score by leaving a device
    // out.
    auto* s = masterOnly<Switch1900>();
    s->addVlan(5, QStringLiteral("ops"));
    // The level is part of the setting's name. One template item therefore gives two rows, with
    // the plain setting shown as level 0 and this one as level 15.
    s->getRunningConfig()->putPassword(QStringLiteral("ENABLE_PASSWORD_15"), Password(QStringLiteral("top")));
    s->getRunningConfig()->putPassword(QString(Node::ENABLE_PASSWORD), Password(QStringLiteral("low")));
    const QString g = QStringLiteral("Switch 1900 Config:");
    C::CriteriaMap map;
    map.insert(QStringLiteral("Switch 1900A"),
        items(11, {item(0, g + " Hostname"), item(4, g + " Enable Password"), item(7, g + " VLAN")}));
    // A port of the missing switch gets its own row as well, against the master's real port state.
    map.insert(QStringLiteral("Switch 1900A_E0/1"), items(36, {item(1, QStringLiteral("Interface Config: Shutdown"))}));
    const auto report = assess(map);
    EXPECT_EQ(lines(rows(*report)),
        lines(QStringList({
            "1900 Switch A  Hostname | Not In Network | Not Set | fail",
            "1900 Switch A  Enable Password  Level 0 | Not In Network | low | fail",
            "1900 Switch A  Enable Password  Level 15 | Not In Network | top | fail",
            "1900 Switch A  VLAN 5 | Not In Network | ops | fail",
            "1900 Switch A E0/1     Shutdown | Not In Network | No | fail",
        })));
    // Hostname, two passwords, one VLAN and one port make 5.
    EXPECT_EQ(counts(*report), "0 out of 5");
}

// Where a process is missing on the student's side, the evaluator compares with default values and
// must not create the process to get them. Items the master left at their defaults therefore pass,
// while networks, the passive port and the default information fail.
TEST_F(AssessmentEvaluatorTest, AssessingChangesNoNetworkAndAMissingProcessReadsAsItsDefaults)
{
    auto [r, rt] = both<Router2600>();
    auto eigrp = std::make_unique<EigrpProtocol>(r, 10);
    eigrp->addNetworkStatement(QStringLiteral("10.0.0.0"), {ip("10.0.0.0"), std::nullopt, 0});
    // Taken before ownership moves to the router, because the passive setting below has to name
    // this very process.
    IPProtocol* process = eigrp.get();
    r->addEigrpProtocol(std::move(eigrp));
    r->getInterface(QStringLiteral("S0/0"))->setPassive(process, true);
    auto ospf = std::make_unique<OspfProtocol>(r, 1);
    ospf->setDefaultInfoOriginate(true);
    r->addOspfProtocol(std::move(ospf));
    // Asking the master's config for its translator creates one. The evaluator has to use
    // findNat() on the student instead, which the null check further down confirms.
    r->getRunningConfig()->getNat()->addNatPool(QStringLiteral("p"), ip("1.1.1.1"), ip("1.1.1.9"), ip("255.255.255.0"));

    const QString p = QStringLiteral("PROTOCOL Config:");
    // Builds the passive-port item, a parent with one child for each port. The port is read from
    // the end of the child's key, such as PROTOCOL_EIGRP_Router 2600_A_10_S0/0, and each child
    // becomes a row of its own.
    const auto passive = [](const QString& prefix) {
        auto parent = item(C::PROTOCOL_PASSIVE_PORTS, QStringLiteral("PROTOCOL Config: Passive Interfaces"));
        AssessmentItems ports;
        for (const char* name : {"S0/0", "F0/0"})
            ports.push_back(item(C::PROTOCOL_PASSIVE_PORTS, QStringLiteral("x: p"), prefix + QLatin1String(name)));
        parent->setChildren(ports);
        return parent;
    };
    C::CriteriaMap map;
    map.insert(QStringLiteral("Router 2600A_EIGRP AS 10"),
        items(14,
            {item(0, p + " Networks"), passive(QStringLiteral("PROTOCOL_EIGRP_Router 2600_A_10_")),
                item(3, p + " Variance"), item(10, p + " Bandwidth Percent"), item(11, p + " Hello"),
                item(12, p + " Hold")}));
    map.insert(QStringLiteral("Router 2600A_OSPF Process Id 1"), items(14, {item(1, p + " Default Information")}));
    map.insert(QStringLiteral("Router 2600A"), items(29, {item(18, QStringLiteral("Router 2600 Config: NAT Pool"))}));
    const auto report = assess(map);
    // Variance 1, bandwidth 50, hello 60 and hold 180 are default values on both sides, so they
    // pass although the student has no EIGRP process.
    EXPECT_EQ(lines(rows(*report)),
        lines(QStringList({
            "2600 Router A  NAT Pool | Not In Network | p 1.1.1.1 1.1.1.9 255.255.255.0 | fail",
            "2600 Router A EIGRP AS 10     Networks | Not Set | 10.0.0.0 | fail",
            "2600 Router A EIGRP AS 10     Variance | 1 | 1 | pass",
            "2600 Router A EIGRP AS 10    Passive-Interface S0/0 | No | Yes | fail",
            "2600 Router A EIGRP AS 10    Passive-Interface F0/0 | No | No | pass",
            "2600 Router A EIGRP AS 10     Bandwidth Percent | 50 | 50 | pass",
            "2600 Router A EIGRP AS 10     Hello | 60 | 60 | pass",
            "2600 Router A EIGRP AS 10     Hold | 180 | 180 | pass",
            "2600 Router A OSPF Process Id 1     Default Information | No | Yes | fail",
        })));
    // Nothing was made in the test router: no process, no address translator.
    EXPECT_EQ(rt->findEigrpProtocol(10), nullptr);
    EXPECT_EQ(rt->findOspfProtocol(1), nullptr);
    EXPECT_EQ(rt->getRunningConfig()->findNat(), nullptr);
    // Nor does assessing change what the test network's file would hold.
    const QByteArray before = Examora::masterText(*student);
    // A repeated run on the same networks: the text saved from the student must come out the same
    // before and after it.
    assess(map);
    EXPECT_EQ(Examora::masterText(*student), before);
}

// A template can outlive the settings it was made from. An item whose value the master no longer
// has expects Not Set, and then only a missing answer passes, so the student's login banner fails
// and the missing one is right.
TEST_F(AssessmentEvaluatorTest, AStaleTemplateExpectsNotSetAndSkipsMissingGroupsWithAWarning)
{
    auto [r, rt] = both<Router2600>();
    (void)r;
    rt->getRunningConfig()->put(QString(Node::BANNER_LOGIN), QStringLiteral("welcome"));
    const QString g = QStringLiteral("Router 2600 Config:");
    C::CriteriaMap map;
    // The master has neither banner any more.
    map.insert(QStringLiteral("Router 2600A"), items(29, {item(5, g + " Banner Login"), item(6, g + " Banner MOTD")}));
    kvtest::LogCapture::clear();
    const auto report = assess(map);
    EXPECT_EQ(lines(rows(*report)),
        lines(QStringList({"2600 Router A  Banner Login | welcome | Not Set | fail",
            "2600 Router A  Banner MOTD | (none) | Not Set | pass"})));
    // The template has no group for the router's ports: skipped, said once per port.
    EXPECT_TRUE(
        kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("no group for 2600 Router A F0/0")));
}

// The report has to show both passwords so that the row can be read, while the log must contain
// neither the master's nor the student's.
TEST_F(AssessmentEvaluatorTest, PasswordsReachTheReportNeverTheLog)
{
    auto [r, rt] = both<Router2600>();
    // Two distinctive words, so that a match in the log could hardly come from some other message.
    r->getRunningConfig()->putPassword(QString(Node::LINE_VTY_PASSWORD), Password(QStringLiteral("Sesame42")));
    rt->getRunningConfig()->putPassword(QString(Node::LINE_VTY_PASSWORD), Password(QStringLiteral("Open17")));
    C::CriteriaMap map;
    map.insert(QStringLiteral("Router 2600A"), items(29, {item(8, QStringLiteral("Router 2600 Config: VTY"))}));
    // Cleared here so that the search covers what the assessment itself writes.
    kvtest::LogCapture::clear();
    const auto report = assess(map);
    EXPECT_EQ(lines(rows(*report)), lines(QStringList({"2600 Router A  VTY | Open17 | Sesame42 | fail"})));
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Sesame42")));
    EXPECT_FALSE(kvtest::LogCapture::containsText(QStringLiteral("Open17")));
}

// Follows one session through several runs: which student networks a run picks, when a stored
// report is replaced, and what happens when assessing one of them fails.
TEST_F(AssessmentEvaluatorTest, SessionRunsSkipUnknownNamesAndFailingNetworksAndReplaceReports)
{
    auto [r, rt] = both<Router2600>();
    (void)rt;
    r->getRunningConfig()->put(QString(Node::HOSTNAME), QStringLiteral("R1"));
    Examora session;
    // The session wants shared pointers, but the fixture already owns both networks. The empty
    // deleter keeps them from being deleted twice.
    session.setNetwork(std::shared_ptr<Network>(master.get(), [](Network*) {}));
    session.addTestNetwork(std::shared_ptr<Network>(student.get(), [](Network*) {}));
    // An empty network: the master's router is missing in it, and it serves as the second network
    // of the session.
    auto other = std::make_shared<Network>(QStringLiteral("other"));
    session.addTestNetwork(other);
    C::CriteriaMap map;
    map.insert(QStringLiteral("Router 2600A"), items(29, {item(0, QStringLiteral("Router 2600 Config: Hostname"))}));
    const C criteria(QStringLiteral("Lab"), QString(), map);

    kvtest::LogCapture::clear();
    // The return value lists failures, not reports. An unknown name is logged as a warning and
    // does not count as a failure.
    EXPECT_TRUE(evaluator.runAssessment(session, QStringList {QStringLiteral("nobody")}, criteria).isEmpty());
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("WARN"), QStringLiteral("No test network named nobody")));
    // An empty list of names selects no network, while no list at all, as below, selects all of
    // them.
    EXPECT_TRUE(evaluator.runAssessment(session, QStringList {}, criteria).isEmpty());
    EXPECT_TRUE(session.getReports().isEmpty());

    EXPECT_TRUE(evaluator.runAssessment(session, std::nullopt, criteria).isEmpty());
    ASSERT_EQ(session.getReports().size(), 2);
    // Reports are stored under the names of the master, the student network and the template
    // joined together: master, student, Lab.
    EXPECT_EQ(session.getReport(QStringLiteral("masterstudentLab"))->getSummary()[1], "0 out of 1");
    // Corrects the student's answer between two runs, so a replaced report can be told from the
    // old one by its score.
    student->getNodes().front()->getRunningConfig()->put(QString(Node::HOSTNAME), QStringLiteral("R1"));
    evaluator.runAssessment(session, QStringList {QStringLiteral("student")}, criteria);
    // Still two: the new report took the place of the one with the same name, and the report for
    // the other network was left alone.
    ASSERT_EQ(session.getReports().size(), 2);
    EXPECT_EQ(session.getReport(QStringLiteral("masterstudentLab"))->getSummary()[1], "1 out of 1");

    // A passive-port entry whose key names no port fails that network alone.
    auto broken = item(C::PROTOCOL_PASSIVE_PORTS, QStringLiteral("PROTOCOL Config: Passive"));
    broken->setChildren(AssessmentItems {item(C::PROTOCOL_PASSIVE_PORTS, QStringLiteral("x: p"), QString())});
    // The master has to run RIP, otherwise the group with the unreadable port key would not be
    // reached.
    auto rip = std::make_unique<RipProtocol>(r);
    r->getRunningConfig()->setRipProtocol(std::move(rip));
    // Added after the first template was built from this map, which is not affected. The hostname
    // group is still in it.
    map.insert(QStringLiteral("Router 2600A_RIP"), items(14, {broken}));
    const C brokenCriteria(QStringLiteral("Broken"), QString(), map);
    const QStringList failures = evaluator.runAssessment(session, std::nullopt, brokenCriteria);
    // Each failing network is named; the run went on past the first.
    ASSERT_EQ(failures.size(), 2);
    // The failures start with the network's name and come with other ahead of student, although
    // student was added first.
    EXPECT_TRUE(failures[0].startsWith(QStringLiteral("other: "))) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].startsWith(QStringLiteral("student: "))) << failures[1].toStdString();
    // A network that fails leaves no partial report behind, and the two reports of the earlier
    // template remain.
    EXPECT_EQ(session.getReport(QStringLiteral("masterotherBroken")), nullptr);
    EXPECT_EQ(session.getReports().size(), 2);
    EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("ERROR"), QStringLiteral("could not be assessed")));
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

TEST_F(AssessmentEvaluatorTest, ReadingTranslationsMakesNoTranslator)
{
    auto* r = masterOnly<Router2600>();
    // Relies on the translation indexes being consecutive, with the pool first. An index added
    // inside this range is tested too and has to read as an empty list.
    for (int idx = C::ROUTER_2600_NAT_POOL; idx <= C::ROUTER_2600_NAT_OUT_SOURCE_DYNAMIC; ++idx) {
        const AssessmentValue v = AssessmentUtility::getValue(r, idx);
        // A router that never translated reads as a fresh translator: empty.
        EXPECT_TRUE(idx == C::ROUTER_2600_NAT_POOL ? v == AssessmentValue(AssessmentValue::Map())
                                                   : v == AssessmentValue(AssessmentValue::List()))
            << idx;
    }
    // Reading must go through the lookup that does not create. Otherwise viewing a router's
    // settings would give it a translator.
    EXPECT_EQ(r->getRunningConfig()->findNat(), nullptr);
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// The student's router is present but lacks everything set up here, so this test covers the texts
// for missing parts one level below a missing device.
TEST_F(AssessmentEvaluatorTest, LoopbacksSubInterfacesTranslationsAndProtocolsTheTestRouterLacks)
{
    auto [r, rt] = both<Router2600>();
    (void)rt;
    // The same port has three spellings: LOOP0 for the lookup, Loopback0 in the template key and
    // Loopback 0 in the report.
    r->getRunningPorts()->add(std::make_unique<LoopbackInterface>(qint64(0), r));
    getPortOf(r, "LOOP0")->getIPConfig().setIPAddress(ip("1.1.1.1"), ip("255.255.255.255"));
    NodeInterface* f00 = r->getInterface(QStringLiteral("F0/0"));
    // Ownership goes to the parent port, and the returned pointer is used from then on. The name
    // F0/0.5 corresponds to the key ending in F0/0_5.
    SubInterface* sub = f00->addSubInterface(std::make_unique<SubInterface>(QStringLiteral("F0/0.5"), f00));
    sub->setTrunkEncapsulation(QStringLiteral("dot1Q"));
    // Encapsulation and VLAN share one row, and both are needed: with VLAN 0 it would read Not
    // Set.
    sub->setVlanId(5);
    NetworkAddressTranslator* nat = r->getRunningConfig()->getNat();
    // The first address is shown as the global one and the second as the local one.
    nat->defineOutsideTranslation(NetworkAddressTranslator::SOURCE, ip("9.9.9.9"), ip("10.0.0.9"));
    r->createBgpProtocol(65000);
    auto* bgp = static_cast<BgpProtocol*>(r->getBgpProtocol());
    bgp->addNetwork(BgpNetwork(ip("10.0.0.0"), ip("255.0.0.0")));
    bgp->addNeighbor(ip("2.2.2.2"), 65001);
    const QString p = QStringLiteral("PROTOCOL Config:");
    const QString g = QStringLiteral("Interface Config:");
    C::CriteriaMap map;
    map.insert(QStringLiteral("Router 2600A"),
        items(29,
            {item(21, QStringLiteral("Router 2600 Config: NAT Inside Destination")),
                item(22, QStringLiteral("Router 2600 Config: NAT Outside Static"))}));
    map.insert(QStringLiteral("Router 2600A_Loopback0"), items(36, {item(12, g + " IP Address")}));
    map.insert(QStringLiteral("Router 2600A_F0/0_5"), items(36, {item(32, g + " Encapsulation")}));
    // The rows come out as network, neighbor, synchronization, although synchronization has the
    // lowest index of the three. The evaluator's own order decides, not the template's.
    map.insert(QStringLiteral("Router 2600A_BGP"),
        items(14, {item(8, p + " Network"), item(9, p + " Neighbor"), item(7, p + " Synchronization")}));
    const auto report = assess(map);
    // The answer for a missing part differs by item: is NULL for a BGP network, Not Set for a
    // neighbor, and an empty text for synchronization. Inside destination translations pass
    // because neither router has any.
    EXPECT_EQ(lines(rows(*report)),
        lines(QStringList({
            // The stored label keeps its group prefix; the report shows what follows it.
            " NAT Inside Destination for 2600 Router A | test has all NAT inside "
            "destination dynamic translations as master | N/A | pass",
            " NAT Outside Static for 2600 Router A |  NAT translation not in user | "
            "global address: 9.9.9.9 local address: 10.0.0.9 | fail",
            "2600 Router A BGP     Network | is NULL | 10.0.0.0 | fail",
            "2600 Router A BGP     Neighbor | Not Set | 2.2.2.2 remote-as 65001 | fail",
            "2600 Router A  Synchronization |  | Yes | fail",
            "2600 Router A F0/0.5     Encapsulation | Not In Network | dot1Q  Vlan 5 | fail",
            "2600 Router A Loopback 0 IP Address | Not In Network | 1.1.1.1  /  255.255.255.255 | fail",
        })));
    // The single point is the one for inside destination translations.
    EXPECT_EQ(counts(*report), "1 out of 7");
}

}  // namespace
}  // namespace kv

namespace kv {
namespace {

// RIP differs from EIGRP in how a missing process is treated: equal settings earn nothing unless
// the student's router really runs RIP.
TEST_F(AssessmentEvaluatorTest, RipIsisAndIpRoutingAgainstADeviceThatNeverRanThem)
{
    auto [r, rt] = both<Router2600>();
    auto [s, st] = both<Switch3550>();
    (void)st;
    // Whether RIP runs, and in which version, is stored as two flags in the config, apart from the
    // process that holds the networks.
    r->getRunningConfig()->putBoolean(QString(Node::IS_RIP_RUNNING), true);
    r->getRunningConfig()->putBoolean(QString(Node::IS_RIP2_RUNNING), true);
    r->getRipProtocol()->addNetworkStatement(QStringLiteral("10.0.0.0"), {ip("10.0.0.0"), std::nullopt, 0});
    // The router hands out a process that can be filled in at once. The config's own getter, used
    // on the student at the end, gives null where none exists.
    auto* isis = static_cast<IsisProtocol*>(r->getIsisProtocol());
    // The three parts are printed as one text, 49.0000.0000.0001.00, where the area loses its
    // leading zeros.
    isis->addNET(ip("0.0.0.49"), ip("0.0.0.1"), ip("0.0.0.0"));
    // Level 2 is reported through the choice list as level-2-only, the text a user would pick.
    isis->setLevel(2, false);
    s->getRunningConfig()->putBoolean(QString(Node::IS_IP_ROUTING), true);
    const QString p = QStringLiteral("PROTOCOL Config:");
    C::CriteriaMap map;
    map.insert(QStringLiteral("Router 2600A_RIP"),
        items(14, {item(13, p + " Version"), item(0, p + " Networks"), item(1, p + " Default Information")}));
    map.insert(QStringLiteral("Router 2600A_ISIS"), items(14, {item(5, p + " NET"), item(6, p + " Level")}));
    // Index 19 is the last slot of a list of 20. The student's switch never had the flag set and
    // reads No.
    map.insert(QStringLiteral("Switch 3550A"), items(20, {item(19, QStringLiteral("Switch 3550 Config: IP Routing"))}));
    const auto report = assess(map);
    EXPECT_EQ(lines(rows(*report)),
        lines(QStringList({
            "2600 Router A RIP     Version | Not Set | Version 2 | fail",
            "2600 Router A RIP     Networks | Not Set | 10.0.0.0 | fail",
            // Both flags are off, but the test router does not run RIP.
            "2600 Router A RIP     Default Information | No | No | fail",
            "2600 Router A ISIS     NET | Not Set | 49.0000.0000.0001.00 | fail",
            // Level 0 has no choice text.
            "2600 Router A  Level | (none) | level-2-only | fail",
            "3550 Switch A  IP Routing | No | Yes | fail",
        })));
    // The run compared two IS-IS items against this router and still must not have left a process
    // in its config.
    EXPECT_EQ(rt->getRunningConfig()->getIsisProtocol(), nullptr);
}

}  // namespace
}  // namespace kv
