// What a generated test network holds after the template was applied: its
// saved configuration keeps no replaced answer, a removed setting has no live
// effect left, and each marked item changes once.

#include "AssessmentLab.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentFileFormat.h"
#include "assessment/AssessmentValueException.h"
#include "assessment/Examora.h"
#include "network/device/Password.h"
#include "network/packet/AccessList.h"
#include "network/port/Connection.h"
#include "network/routing/IPRoute.h"
#include "network/routing/RipProtocol.h"
#include "network/switch/Switch2950.h"

namespace kvtest {
namespace {

using C = kv::AssessmentCriteria;
using Item = kv::AssessmentCriteriaItem;
using Value = kv::AssessmentValue;
using kv::Examora;

const QString kRoute = QStringLiteral("192.168.2.0/24");

// A router as an instructor saves it: a host name, an enable secret, a LAN
// address, a static route both stored and live, a RIP statement and an access
// list with an access group, then "copy running-config startup-config".
class TestNetworkSettingsTest : public AssessmentLab {
protected:
    // The order matters: copyRunStart saves only what has been set by then, and the criteria are
    // taken last. A test that changes the router or adds a node afterwards has to call getCriteria
    // again.
    void SetUp() override
    {
        AssessmentLab::SetUp();
        kv::installAssessmentFileFormat();
        network->setName(QStringLiteral("lab1.pxm"));
        router = &add<kv::Router2600>();
        run(*router).put(QString(kv::Node::HOSTNAME), QStringLiteral("Gate"));
        run(*router).put(QString(kv::Node::ENABLE_SECRET),
                         kv::ConfigValue(kv::Password(QStringLiteral("Fern9"), std::nullopt, false)));
        kv::NodeInterface* lan = port(*router, "F0/0");
        lan->getIPConfig().setIPAddress(ip("192.168.1.1"), ip("255.255.255.0"));
        lan->setShutdown(false);
        // The access group refers to list 5 by its number as text; the list itself is created
        // further down, before the configuration is saved.
        lan->setIpInAccessList(QStringLiteral("5"));
        // The next hop on the LAN, cabled and on, so the route is in reach.
        auto& next = add<kv::Host>();
        kv::NodeInterface* far = next.getE00Interface();
        far->getIPConfig().setIPAddress(ip("192.168.1.2"), ip("255.255.255.0"));
        far->setShutdown(false);
        std::shared_ptr<kv::Connection> cable = lan->createConnection(router);
        cable->setDestination(&next, far);
        lan->setConnection(cable);
        far->setConnection(cable);
        // Typed before its next hop was in reach, then gone live: in both tables.
        const auto route = std::make_shared<kv::IPRoute>(ip("192.168.2.0"), ip("255.255.255.0"),
                                                         std::optional<kv::Address>(ip("192.168.1.2")));
        // The route is put into both tables by hand, and the live one gets its own clone, so a
        // test can tell whether a removal reached each table.
        router->getInactiveRoutesTable().insert(kRoute, route);
        router->getRoutingTable().insert(kRoute, route->clone());
        router->setRipRunning(true);
        router->getRipProtocol()->addNetwork(ip("192.168.1.0"));
        kv::AccessList* list = router->createAccessList(5);
        list->addEntry(kv::AccessListEntry(true, ip("192.168.1.0"), ip("0.0.0.255")));
        router->copyRunStart();
        // The deleter does nothing because the fixture's network already owns the object; an
        // ordinary shared_ptr would delete it a second time. In return, master does not keep the
        // network alive.
        master = std::shared_ptr<kv::Network>(network.get(), [](kv::Network*) {});
        session.setNetwork(master);
        full = session.getCriteria(Examora::DEFAULT_CRITERIA_NAME());
    }
    void TearDown() override
    {
        // The session is emptied while the network still exists, since the master pointer it was
        // given owns nothing. Only then does the base class tear down.
        session.clear();
        session.setGeneratedNetwork(nullptr);
        AssessmentLab::TearDown();
    }

    // Looks up a router item by its position, which is what the ROUTER_2600 constants are used as.
    // A missing key or an index past the end gives null. It reads full at the time of the call, so
    // call it again after full is replaced.
    std::shared_ptr<Item> top(int idx) const
    {
        const kv::AssessmentItems* items = full->getValues(QStringLiteral("Router 2600A"));
        return items && idx < static_cast<int>(items->size()) ? items->at(static_cast<std::size_t>(idx)) : nullptr;
    }
    // The first leaf below the item whose key holds the text.
    static std::shared_ptr<Item> leaf(const std::shared_ptr<Item>& item, const QString& part)
    {
        // Accepting null lets callers pass the result of top() straight in.
        if (!item)
            return nullptr;
        // Only childless items are compared, so a parent whose own key holds the text is never
        // returned; the search goes on depth first into its children.
        if (!item->hasChildren())
            return item->getKey().contains(part) ? item : nullptr;
        for (const auto& child : *item->getChildren()) {
            if (auto found = leaf(child, part))
                return found;
        }
        return nullptr;
    }
    // Runs leaf() over every list of the criteria and returns the first hit, for items whose
    // owning key the test does not want to spell out.
    std::shared_ptr<Item> anywhere(const QString& part) const
    {
        for (auto it = full->getCriteria().cbegin(); it != full->getCriteria().cend(); ++it) {
            for (const auto& item : it.value()) {
                if (auto found = leaf(item, part))
                    return found;
            }
        }
        return nullptr;
    }
    // The item of that index whose key starts with the text.
    std::shared_ptr<Item> item(const QString& start, int idx) const
    {
        // Unlike anywhere(), this compares only the items directly in each list. Both conditions
        // are needed: "PORT_F0/0_" is used for the port's address as well as its access group, and
        // the index tells them apart.
        for (auto it = full->getCriteria().cbegin(); it != full->getCriteria().cend(); ++it) {
            for (const auto& candidate : it.value()) {
                if (candidate && candidate->getIdx() == idx && candidate->getKey().startsWith(start))
                    return candidate;
            }
        }
        return nullptr;
    }
    // The network must hold a 2600 router named A, because the result of the cast is dereferenced
    // at once. Tests therefore assert that the generated network is not null before they come
    // here.
    static kv::Router2600& routerOf(kv::Network& n)
    {
        return *dynamic_cast<kv::Router2600*>(n.getNode(QStringLiteral("2600 Router"), QStringLiteral("A")));
    }

    // Points at the master's router, which the network owns; the router of a generated network is
    // fetched with routerOf().
    kv::Router2600* router = nullptr;
    std::shared_ptr<kv::Network> master;
    // Tests mark items in this tree with setRandom or setRemove and then hand it to the session,
    // which applies the marks to a generated network.
    std::shared_ptr<C> full;
    Examora session;
};

TEST_F(TestNetworkSettingsTest, TheSavedConfigurationKeepsNoReplacedOrRemovedAnswer)
{
    top(C::ROUTER_2600_HOSTNAME)->setRandom(true);
    top(C::ROUTER_2600_SECRET)->setRemove(true);
    const auto route = leaf(top(C::ROUTER_2600_DEFAULT_ROUTES), kRoute);
    ASSERT_NE(route, nullptr);
    route->setRemove(true);
    const auto generated = session.generateTestNetwork(*full, 7);
    ASSERT_NE(generated, nullptr);
    kv::Router2600& copy = routerOf(*generated);
    const kv::Config& saved = *copy.getStartupConfig();
    EXPECT_NE(saved.getString(QString(kv::Node::HOSTNAME)), QStringLiteral("Gate"));
    // Being different from "Gate" is not enough: the saved and the running name must agree, so one
    // drawn name has to reach both.
    EXPECT_EQ(saved.getString(QString(kv::Node::HOSTNAME)), run(copy).getString(QString(kv::Node::HOSTNAME)));
    EXPECT_FALSE(saved.contains(QString(kv::Node::ENABLE_SECRET)));
    // The saved configuration has its own pair of route tables, so the route has to be gone from
    // each of them.
    EXPECT_FALSE(copy.getStartupConfig()->getInactiveRoutesTable().contains(kRoute));
    EXPECT_FALSE(copy.getStartupConfig()->getRoutingTable().contains(kRoute));
    EXPECT_EQ(copy.getStartupPorts()->getInterface(QStringLiteral("F0/0"))->getIPConfig().getIPAddress(),
              ip("192.168.1.1"))
        << "what the template left alone stays saved";
    // Searching the whole file text also finds an answer left in a place that the checks above do
    // not look at.
    const QByteArray file = Examora::masterText(*generated);
    EXPECT_FALSE(file.contains("Gate"));
    EXPECT_FALSE(file.contains("Fern9"));
    // A reload brings back the test network's settings, not the master's.
    copy.copyStartRun();
    EXPECT_NE(run(copy).getString(QString(kv::Node::HOSTNAME)), QStringLiteral("Gate"));
    EXPECT_FALSE(run(copy).contains(QString(kv::Node::ENABLE_SECRET)));
    // The master keeps its own.
    EXPECT_EQ(router->getStartupConfig()->getString(QString(kv::Node::HOSTNAME)), QStringLiteral("Gate"));
}

TEST_F(TestNetworkSettingsTest, ASwitchsSavedPortsKeepNoManagementAddressOfTheMaster)
{
    auto& sw = add<kv::Switch2950>();
    sw.getIPConfig().setIPAddress(ip("192.168.1.20"), ip("255.255.255.0"));
    sw.getIPConfig().setDefaultGateway(ip("192.168.1.254"));
    // As "copy running-config startup-config" saves it.
    sw.copyRunStart();
    sw.getStartupConfig()->putBoolean(QString(kv::Node::IS_CONFIG_ERASED), false);
    full = session.getCriteria(Examora::DEFAULT_CRITERIA_NAME());
    item(QStringLiteral("Switch 2950A"), C::SWITCHES_2950_IP_ADDR_SUBMASK_ADDR)->setRandom(true);
    item(QStringLiteral("Switch 2950A"), C::SWITCHES_2950_DEFGATE_ADDR)->setRemove(true);
    const auto generated = session.generateTestNetwork(*full, 7);
    ASSERT_NE(generated, nullptr);
    const QByteArray file = Examora::masterText(*generated);
    EXPECT_FALSE(file.contains("192.168.1.20<"));
    EXPECT_FALSE(file.contains("192.168.1.254"));
    auto& copy = *dynamic_cast<kv::Switch2950*>(generated->getNode(QString(kv::Switch2950::DISPLAY_NAME), QStringLiteral("A")));
    // The management address is expected on every saved port, so one port left with the old
    // address fails here, and the message names it.
    for (kv::NodeInterface* saved : copy.getStartupPorts()->getList())
        EXPECT_EQ(saved->getIPConfig().getIPAddress(), copy.getIPConfig().getIPAddress()) << saved->getName().toStdString();
    // A reload shows the drawn address.
    copy.copyStartRun();
    EXPECT_NE(copy.getIPConfig().getIPAddress(), ip("192.168.1.20"));
    EXPECT_FALSE(copy.getIPConfig().getDefaultGateway());
}

// The running name is "Later" and the saved one "Gate". Removing the item turns the running name
// into "Router", but since the saved name differed from the running answer, it is left as it was.
TEST_F(TestNetworkSettingsTest, ASettingSavedOtherwiseThanItRunsIsLeftInTheSavedConfiguration)
{
    // Changed after saving: the saved name is not the answer, and stays.
    run(*router).put(QString(kv::Node::HOSTNAME), QStringLiteral("Later"));
    full = session.getCriteria(Examora::DEFAULT_CRITERIA_NAME());
    top(C::ROUTER_2600_HOSTNAME)->setRemove(true);
    const auto generated = session.generateTestNetwork(*full, 7);
    ASSERT_NE(generated, nullptr);
    kv::Router2600& copy = routerOf(*generated);
    EXPECT_EQ(run(copy).getString(QString(kv::Node::HOSTNAME)), QStringLiteral("Router"));
    EXPECT_EQ(copy.getStartupConfig()->getString(QString(kv::Node::HOSTNAME)), QStringLiteral("Gate"));
}

TEST_F(TestNetworkSettingsTest, ARemovedSettingLeavesNoLiveEffect)
{
    leaf(top(C::ROUTER_2600_DEFAULT_ROUTES), kRoute)->setRemove(true);
    const auto group = item(QStringLiteral("PORT_F0/0_"), C::PORT_ACCESS_GRP_IN);
    const auto rip = anywhere(QStringLiteral("PROTOCOL_RIP"));
    ASSERT_NE(group, nullptr);
    ASSERT_NE(rip, nullptr);
    group->setRemove(true);
    rip->setRemove(true);
    const auto generated = session.generateTestNetwork(*full, 7);
    ASSERT_NE(generated, nullptr);
    kv::Router2600& copy = routerOf(*generated);
    EXPECT_FALSE(copy.getInactiveRoutesTable().contains(kRoute));
    EXPECT_FALSE(copy.getRoutingTable().contains(kRoute)) << "a removed route must not go on forwarding";
    EXPECT_FALSE(copy.getInterface(QStringLiteral("F0/0"))->getIpInAccessList());
    EXPECT_TRUE(copy.getRipProtocol()->getNetworks().isEmpty());

    // An address is removed apart: its connected route goes with it.
    full = session.getCriteria(Examora::DEFAULT_CRITERIA_NAME());
    const auto lanAddress = item(QStringLiteral("PORT_F0/0_"), C::PORT_IP_ADDR);
    ASSERT_NE(lanAddress, nullptr);
    lanAddress->setRemove(true);
    const auto other = session.generateTestNetwork(*full, 7);
    ASSERT_NE(other, nullptr);
    kv::Router2600& second = routerOf(*other);
    EXPECT_FALSE(second.getInterface(QStringLiteral("F0/0"))->getIPConfig().getIPAddress());
    EXPECT_FALSE(second.getRoutingTable().contains(QStringLiteral("192.168.1.0/24")));
}

TEST_F(TestNetworkSettingsTest, AWrittenRouteGoesLiveWhenItsNextHopIsInReach)
{
    const auto route = leaf(top(C::ROUTER_2600_DEFAULT_ROUTES), kRoute);
    const auto generated = session.createGeneratedNetwork();
    ASSERT_NE(generated, nullptr);
    kv::Router2600& copy = routerOf(*generated);
    const auto moved = std::make_shared<kv::IPRoute>(ip("192.168.3.0"), ip("255.255.255.0"),
                                                     std::optional<kv::Address>(ip("192.168.1.2")));
    route->setValue(generated.get(), Value(moved));
    EXPECT_FALSE(copy.getRoutingTable().contains(kRoute));
    EXPECT_TRUE(copy.getInactiveRoutesTable().contains(QStringLiteral("192.168.3.0/24")));
    EXPECT_TRUE(copy.getRoutingTable().contains(QStringLiteral("192.168.3.0/24")));
}

TEST_F(TestNetworkSettingsTest, AMarkedYesNoItemChangesOnceWhenTheEditorWroteItBeforeTheAutomaticChanges)
{
    router->setHttpServer(true);
    full = session.getCriteria(Examora::DEFAULT_CRITERIA_NAME());
    // Despite its name, the variable holds the HTTP server item, switched on just above.
    const auto classless = top(C::ROUTER_2600_IP_HTTP_SERVER);
    ASSERT_NE(classless, nullptr);
    const auto generated = session.createGeneratedNetwork();
    ASSERT_NE(generated, nullptr);
    const Value before = classless->getValue(generated.get());
    ASSERT_TRUE(before.is<bool>());
    // As the value editor saves: the marked item is written first...
    classless->setRandom(true);
    // If the value was true, this writes false. Were the automatic pass to flip it again, it would
    // be back at true and the last check would fail.
    classless->setValue(generated.get(), Value(!before.as<bool>()));
    classless->clearValue();
    // ...then Create Test makes the automatic changes.
    full->setNoOfRandomChanges(3);
    session.updateValues(generated.get(), *full, true);
    EXPECT_EQ(classless->getValue(generated.get()), Value(!before.as<bool>()));
}

TEST_F(TestNetworkSettingsTest, RemovingTheLastEntryOfAListThatIsGoneCountsAsDone)
{
    const auto entry = leaf(top(C::ROUTER_2600_ACCESS_LISTS), QStringLiteral("_5_"));
    ASSERT_NE(entry, nullptr);
    const auto generated = session.createGeneratedNetwork();
    ASSERT_NE(generated, nullptr);
    // An empty Value means removal. The first call takes the only entry and with it list 5; the
    // second finds no list and must still pass without throwing.
    entry->setValue(generated.get(), Value());
    EXPECT_EQ(routerOf(*generated).getAccessList(5), nullptr) << "the last entry takes its list along";
    EXPECT_NO_THROW(entry->setValue(generated.get(), Value()));
    // Adding to a list that is not there is still refused.
    const auto added = std::make_shared<kv::AccessListEntry>(true, ip("10.0.0.0"), ip("0.0.0.255"));
    EXPECT_THROW(entry->setValue(generated.get(), Value(added)), kv::AssessmentValueException);
}

}  // namespace
}  // namespace kvtest
