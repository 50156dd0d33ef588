/*
 * Builds an assessment template from small labs and checks which items it makes, how their keys
 * and labels are spelled, and what they read back. A template is a set of named groups (the
 * network, a device, a port, a routing process), and each group is a list in which a setting has a
 * fixed place that stays empty when no item was made for it. Each test configures its devices
 * first and calls `build` afterwards, because the expectations describe the state of the network
 * at that moment. Most checks compare the filled places of a group with an expected list; the last
 * test walks the whole template and reads each item from the network it was built from.
 */
#include "AssessmentLab.h"

#include "assessment/AssessmentCriteria.h"
#include "network/link/Confluo.h"
#include "network/link/SwitchProxies.h"
#include "network/packet/AccessList.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodePorts.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"

#include <QSet>

#include <functional>

namespace kvtest {
namespace {

using C = kv::AssessmentCriteria;
using Item = kv::AssessmentCriteriaItem;

// The helpers that inspect a template are static and take it as an argument, so they depend on
// nothing but what they are given. Only `build` uses the fixture's network.
class AssessmentTemplateBuildTest : public AssessmentLab {
protected:
    // The template is built from whatever the network holds at this call. A setting changed
    // afterwards needs another `build` if it is to show up as an item.
    std::unique_ptr<C> build() { return std::make_unique<C>(network.get()); }

    // The indexes of a group's filled places, in order.
    static QList<int> placesOf(const C& t, const QString& group)
    {
        QList<int> filled;
        // A group that does not exist comes back as a null pointer, which differs from a group
        // whose places are all empty. An expected result of `{}` therefore also proves that the
        // group is there.
        const kv::AssessmentItems* items = t.getValues(group);
        EXPECT_NE(items, nullptr) << group.toStdString();
        // `EXPECT_NE` records the failure but does not leave the function, so this check is what
        // keeps the loop from dereferencing null.
        if (!items)
            return filled;
        for (size_t i = 0; i < items->size(); ++i) {
            // The position in the list identifies the setting, so empty places must stay in the
            // list. A group with items at positions 0 and 3 gives `{0, 3}`, not `{0, 1}`.
            if ((*items)[i])
                filled << static_cast<int>(i);
        }
        return filled;
    }
    // The group must exist and the place must be filled, since neither pointer is checked here.
    // Call it for places that the test has already expected through `placesOf`.
    static const Item& at(const C& t, const QString& group, int idx) { return *t.getValues(group)->at(idx); }
    static QStringList childLabels(const Item& item)
    {
        QStringList labels;
        // `value_or` returns its own list by value, and the range-for keeps that list alive for
        // the whole loop. An item without a child list gives an empty result instead of an access
        // to an empty optional.
        for (const auto& child : item.getChildren().value_or(kv::AssessmentItems {}))
            labels << child->getLabel();
        return labels;
    }
    static QStringList childKeys(const Item& item)
    {
        QStringList keys;
        for (const auto& child : item.getChildren().value_or(kv::AssessmentItems {}))
            keys << child->getKey();
        return keys;
    }
    static QStringList groups(const C& t)
    {
        QStringList keys = t.getCriteria().keys();
        // Sorting makes comparisons independent of the order in which the criteria container hands
        // out its keys.
        keys.sort();
        return keys;
    }
};

// These three models are added to the network and still bring no group with them. What is left is
// the network's own group with its six items.
TEST_F(AssessmentTemplateBuildTest, EmptyNetworkAndModelsWithoutItems)
{
    add<kv::Switch4000>();
    add<kv::Router3200>();
    add<kv::WirelessHost>();
    const auto t = build();
    EXPECT_EQ(groups(*t), QStringList {QStringLiteral("Network")});
    const kv::AssessmentItems& counts = *t->getNetwork();
    // This has to be an `ASSERT`, because the loop below indexes places 0 to 5 and must not run on
    // a shorter list.
    ASSERT_EQ(counts.size(), 6u);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(counts[i]->getLabel(), C::getLabel(C::NETWORK, i));
        EXPECT_EQ(counts[i]->getKey(), QStringLiteral("Network"));
        EXPECT_EQ(counts[i]->getIdx(), i);
        EXPECT_EQ(counts[i]->getDataType(), C::DATA_TYPE_NONE);
        EXPECT_TRUE(counts[i]->isAssessable());
        EXPECT_FALSE(counts[i]->isRandomizeable());
        EXPECT_FALSE(counts[i]->isRemoveable());
    }
}

// The proxy is created with a null constructor argument and is still grouped under the key of the
// 2950, so the template goes by the model and not by the exact class.
TEST_F(AssessmentTemplateBuildTest, RemoteProxyCountsAsItsModel)
{
    // The network takes ownership of the proxy, and the reference stays usable for as long as the
    // network keeps the node.
    auto& proxy = static_cast<kv::Switch2950Proxy&>(*network->add(std::make_unique<kv::Switch2950Proxy>(nullptr)));
    const auto t = build();
    const QString key = C::SWITCH2950 + proxy.getId().value();
    ASSERT_NE(t->getSwitch2950(proxy.getId().value()), nullptr);
    // The size counts all places of the group, filled or empty, so it does not tell how many items
    // were made.
    EXPECT_EQ(t->getSwitch2950(proxy.getId().value())->size(), 19u);
    // It has no ports of its own, so no port groups.
    EXPECT_EQ(t->getCriteria().size(), 2);
    // The item is put together by hand instead of being taken from the template, so the read is
    // tried whether or not that place was filled.
    EXPECT_NO_THROW(kv::AssessmentCriteriaItem(true, QStringLiteral("L"), key, C::SWITCHES_2950_IP_ADDR_SUBMASK_ADDR)
                        .getValue(network.get()));
}

// Each row: set up one device, then the filled places of its device group.
TEST_F(AssessmentTemplateBuildTest, DeviceItemsAreMadeWhenSetOrOffTheDefault)
{
    // An untouched device stands next to a configured one for several models. The difference
    // between their expected places shows what the settings below add.
    auto& plainHost = add<kv::Host>();
    auto& host = add<kv::Host>();
    host.setObtainIpAddressAuto(true);
    host.getE00Interface()->getIPConfig().setIPAddress(ip("10.0.0.5"), ip("255.0.0.0"));

    auto& plain2950 = add<kv::Switch2950>();
    auto& s2950 = add<kv::Switch2950>();
    // The write tests read `switch` as the default hostname of this model, so the name here
    // differs from it only by the capital letter.
    run(s2950).put(QString(kv::Node::HOSTNAME), QStringLiteral("Switch"));
    s2950.setVtpDomain(QStringLiteral("lab"));
    run(s2950).putPassword(QString(kv::Node::LINE_VTY_PASSWORD), kv::Password(QStringLiteral("v")));
    run(s2950).putBoolean(kv::Node::LINE_VTY_LOGIN, false);
    run(s2950).putPassword(QString(kv::Node::LINE_CON_PASSWORD), kv::Password(QStringLiteral("c")));
    // The host name is entered without an address. It must still become a child item, one that has
    // no children of its own.
    run(s2950).getHostsTable().insert(QStringLiteral("lonely"), {});
    // A VLAN without a name still counts as set. Its child item is labelled by number, `Number 5`,
    // and its key ends in `_5`.
    s2950.addVlan(5, std::nullopt);
    auto& s3550 = add<kv::Switch3550>();
    s3550.setIpRouting(true);

    auto& s1900 = add<kv::Switch1900>();
    // Level 15 is stored before level 1, while the children are expected as 1 and then 15, so the
    // order of insertion does not decide the order of the items.
    run(s1900).putPassword(QStringLiteral("ENABLE_PASSWORD_15"), kv::Password(QStringLiteral("a")));
    run(s1900).putPassword(QStringLiteral("ENABLE_PASSWORD_1"), kv::Password(QStringLiteral("b")));

    auto& plainRouter = add<kv::Router2600>();
    run(plainRouter).putBoolean(kv::Node::IP_DOMAIN_LOOKUP, true);
    auto& router = add<kv::Router2600>();
    run(router).putBoolean(kv::Node::IP_DOMAIN_LOOKUP, false);
    run(router).putBoolean(kv::Node::IS_CLASSLESS, false);
    // The register goes into the startup configuration, unlike the other settings here, which go
    // into the running one. 8514 is 0x2142 and so differs from 8450 (0x2102), the default that the
    // write tests read back.
    router.getStartupConfig()->putInt(QString(kv::Node::CONFIG_REGISTER), 8514);
    // The list gets no entries. It is still expected as a child of place 25, itself without
    // children.
    router.createAccessList(10);
    kv::NetworkAddressTranslator& nat = *run(router).getNat();
    nat.definePatTranslation(1, QStringLiteral("pool_a"), false);
    // Two translations are appended in their stored form, with fields joined by `&`, to cover what
    // the call above does not. `2&pool_b&overload` must give the key ending `_false_2_pool_b`, and
    // `3&Serial0/0&other` the one ending `_true_3_Serial0/0`.
    run(router).getNat()->getInsideSourceTranslationsMap()[QStringLiteral("DYNAMIC")]
        << QStringLiteral("2&pool_b&overload") << QStringLiteral("3&Serial0/0&other");

    const auto t = build();
    // The untouched host has a group, but none of its places is filled.
    EXPECT_EQ(placesOf(*t, C::HOST + plainHost.getId().value()), QList<int> {});
    EXPECT_EQ(placesOf(*t, C::HOST + host.getId().value()), (QList<int> {0, 1, 3}));
    // Server mode without domain or password: no operating-mode item.
    EXPECT_EQ(placesOf(*t, C::SWITCH2950 + plain2950.getId().value()), (QList<int> {16}));
    EXPECT_EQ(placesOf(*t, C::SWITCH2950 + s2950.getId().value()), (QList<int> {0, 7, 8, 10, 13, 14, 15, 16}));
    EXPECT_EQ(placesOf(*t, C::SWITCH3550 + s3550.getId().value()), (QList<int> {16, 19}));
    EXPECT_EQ(placesOf(*t, C::SWITCH1900 + s1900.getId().value()), (QList<int> {4}));
    EXPECT_EQ(placesOf(*t, C::ROUTER2600 + plainRouter.getId().value()), (QList<int> {10}));
    EXPECT_EQ(placesOf(*t, C::ROUTER2600 + router.getId().value()), (QList<int> {10, 13, 15, 20, 25, 28}));

    const QString s2950Key = C::SWITCH2950 + s2950.getId().value();
    EXPECT_EQ(childLabels(at(*t, s2950Key, 7)), QStringList {QStringLiteral("Number 5")});
    EXPECT_EQ(childKeys(at(*t, s2950Key, 7)), QStringList {s2950Key + QStringLiteral("_5")});
    const Item& lonely = *at(*t, s2950Key, 13).getChildren()->front();
    EXPECT_EQ(lonely.getLabel(), QStringLiteral("lonely"));
    EXPECT_EQ(lonely.getKey(), s2950Key + QStringLiteral("_lonely"));
    EXPECT_FALSE(lonely.hasChildren());
    EXPECT_EQ(at(*t, s2950Key, 14).getKey(), s2950Key + QStringLiteral("_false"));
    // Place 10 is filled here because the switch was given a VTP domain. The untouched 2950 above
    // lacks it.
    EXPECT_EQ(at(*t, s2950Key, 10).getPossibleValuesType(), Item::VTP_CLIENT_SERVER_VALUE_TYPE);

    const QString s1900Key = C::SWITCH1900 + s1900.getId().value();
    EXPECT_EQ(childLabels(at(*t, s1900Key, 4)), (QStringList {QStringLiteral("Level 1"), QStringLiteral("Level 15")}));
    // The key has a field between the device and the level. The write tests put `x` there and
    // still reach the right password, so the level in the last field is the part that counts.
    EXPECT_EQ(childKeys(at(*t, s1900Key, 4)).last(), s1900Key + QStringLiteral("_false_15"));

    const QString routerKey = C::ROUTER2600 + router.getId().value();
    EXPECT_EQ(at(*t, routerKey, 28).getPossibleValuesType(), Item::CONFIG_REG_VALUE_TYPE);
    EXPECT_EQ(childLabels(at(*t, routerKey, 25)), QStringList {QStringLiteral("10  (Standard)")});
    EXPECT_FALSE(at(*t, routerKey, 25).getChildren()->front()->hasChildren());
    EXPECT_EQ(childKeys(at(*t, routerKey, 20)),
        (QStringList {routerKey + QStringLiteral("_false_1_pool_a"), routerKey + QStringLiteral("_false_2_pool_b"),
            routerKey + QStringLiteral("_true_3_Serial0/0")}));
    const auto& dynamic = *at(*t, routerKey, 20).getChildren();
    // The kind of source decides the item type. A translation to a pool is edited as one long
    // string, and one to an interface as a choice of interface plus a number of at most 199.
    EXPECT_EQ(dynamic[1]->getDataType(), C::DATA_TYPE_LONG_STRING);
    EXPECT_EQ(dynamic[2]->getDataType(), C::DATA_TYPE_LIST_LONG);
    EXPECT_EQ(dynamic[2]->getPossibleValuesType(), Item::INTERFACE_VALUE_TYPE);
    EXPECT_EQ(dynamic[2]->getMaxValue(), 199);

    // Every device item: assessable, no value, removeable unless yes/no or a choice.
    for (auto it = t->getCriteria().cbegin(); it != t->getCriteria().cend(); ++it) {
        // Only the items directly in the groups are checked here; their children are not visited.
        for (const auto& item : it.value()) {
            // Network items have to be left out. Their type is neither a list nor a boolean, yet
            // they are not removeable, so they would fail the last check of this loop.
            if (!item || it.key() == C::NETWORK)
                continue;
            EXPECT_TRUE(item->isAssessable()) << item->getKey().toStdString();
            // The template describes settings without prescribing them, so no item carries a value
            // although the lab has the setting.
            EXPECT_FALSE(item->hasValue()) << item->getKey().toStdString();
            const bool choice = item->getDataType() == C::DATA_TYPE_LIST || item->getDataType() == C::DATA_TYPE_BOOLEAN;
            EXPECT_EQ(item->isRemoveable(), !choice) << item->getKey().toStdString();
        }
    }
}

TEST_F(AssessmentTemplateBuildTest, PortAndProtocolGroupsPerModel)
{
    auto& host = add<kv::Host>();
    auto& s1900 = add<kv::Switch1900>();
    auto& s2950 = add<kv::Switch2950>();
    auto& router = add<kv::Router2600>();
    // The loopbacks have to be in place before `build`, since each is expected to get a port group
    // of its own.
    for (qint64 n : {0, 1})
        router.getRunningPorts()->add(std::make_unique<kv::LoopbackInterface>(n, &router));
    const auto t = build();
    const QSet<QString> all(t->getCriteria().keyBegin(), t->getCriteria().keyEnd());
    const auto count = [&all](const QString& prefix) {
        return std::count_if(all.cbegin(), all.cend(), [&](const QString& k) { return k.startsWith(prefix); });
    };
    // The prefix has no delimiter here, so the host's own group is counted. A result of 1 means
    // that the host has no port group at all.
    EXPECT_EQ(count(C::HOST + host.getId().value()), 1);
    // With the delimiter in the prefix, the device's own group does not match and only the groups
    // beneath it are counted.
    EXPECT_EQ(count(C::SWITCH1900 + s1900.getId().value() + C::DELIM), 14);
    EXPECT_EQ(count(C::SWITCH2950 + s2950.getId().value() + C::DELIM), 12);
    const QString r = C::ROUTER2600 + router.getId().value();
    QStringList routerGroups;
    for (const QString& key : all) {
        // The cut removes the device key and one more character, the delimiter. `Router 2600`, the
        // id and `_F0/0` leave `F0/0`.
        if (key.startsWith(r + C::DELIM))
            routerGroups << key.mid(r.size() + 1);
    }
    routerGroups.sort();
    // The RIP, ISIS and BGP groups are there although no routing process was set up. OSPF and
    // EIGRP groups appear only for existing processes, as the routing test shows.
    EXPECT_EQ(routerGroups,
        (QStringList {QStringLiteral("BGP"), QStringLiteral("F0/0"), QStringLiteral("F0/1"), QStringLiteral("ISIS"),
            QStringLiteral("Loopback0"), QStringLiteral("Loopback1"), QStringLiteral("RIP"), QStringLiteral("S0/0"),
            QStringLiteral("S0/1")}));
    for (const char* protocol : {"_RIP", "_ISIS", "_BGP"})
        EXPECT_EQ(placesOf(*t, r + QString::fromLatin1(protocol)), QList<int> {}) << protocol;
    // The list keeps its full length of 14 places even though `placesOf` has just found none of
    // them filled.
    EXPECT_EQ(t->getValues(r + QStringLiteral("_RIP"))->size(), 14u);
}

TEST_F(AssessmentTemplateBuildTest, PortItemsByKindAndModel)
{
    auto& s1900 = add<kv::Switch1900>();
    auto& s2950 = add<kv::Switch2950>();
    auto& s3550 = add<kv::Switch3550>();
    auto& router = add<kv::Router2600>();
    static_cast<kv::EthernetInterface*>(port(s1900, "E0/1"))->setVlanId(5);
    static_cast<kv::EthernetInterface*>(port(s1900, "E0/2"))->setDuplexMode(kv::PortDuplexMode::getFullMode());
    static_cast<kv::EthernetInterface*>(port(s1900, "F0/26"))->setVlanId(5);
    static_cast<kv::EthernetInterface*>(port(s2950, "F0/1"))->setVlanId(5);
    port(s2950, "F0/2")->setMaximumSecureAddresses(10);
    static_cast<kv::FastEthernetInterface*>(port(s3550, "F0/1"))->setTrunkEncapsulation(QStringLiteral("ISL"), false);
    auto* s00 = static_cast<kv::SerialInterface*>(port(router, "S0/0"));
    auto* s01 = static_cast<kv::SerialInterface*>(port(router, "S0/1"));
    // A bandwidth of 0 counts as set, while the -1 on the other serial port is the default and
    // makes no item. The clock side works alike: true makes an item and false does not. That is
    // why `S0/1` keeps only place 1.
    s00->setBandwidth(0);
    s00->setClockSide(true);
    s01->setBandwidth(-1);
    s01->setClockSide(false);
    s00->setDlcis({102, 103});
    kv::NodeInterface* f00 = port(router, "F0/0");
    f00->setOspfCost(10);
    f00->getIPConfig().setIPAddress(ip("10.0.0.1"), ip("255.0.0.0"));
    f00->setCdpEnabled(false);
    // Each of the three sub-interfaces gets exactly one setting, so the place it fills can be
    // traced to that setting. Encapsulation alone and VLAN id alone both fill place 32, and a DLCI
    // fills place 28.
    auto* sub1 = f00->addSubInterface(std::make_unique<kv::SubInterface>(QStringLiteral("F0/0.1"), f00));
    auto* sub2 = f00->addSubInterface(std::make_unique<kv::SubInterface>(QStringLiteral("F0/0.2"), f00));
    auto* sub3 = f00->addSubInterface(std::make_unique<kv::SubInterface>(QStringLiteral("F0/0.3"), f00));
    sub1->setTrunkEncapsulation(QStringLiteral("802.1q"));
    sub2->setVlanId(10);
    sub3->setDlci(300);
    auto loopback = std::make_unique<kv::LoopbackInterface>(qint64(0), &router);
    // The raw pointer is taken before the move, because `loopback` is null once the router's ports
    // own the interface.
    kv::LoopbackInterface* loop = loopback.get();
    router.getRunningPorts()->add(std::move(loopback));
    loop->getIPConfig().setIPAddress(ip("1.1.1.1"), ip("255.255.255.255"));
    loop->setDescription(QStringLiteral("id"));

    const auto t = build();
    struct Case {
        QString group;
        QList<int> filled;
    };
    const QString r = C::ROUTER2600 + router.getId().value();
    // A port without settings fills place 1 only, and a sub-interface does not have even that. The
    // same setting can sit at a different place per model: VLAN 5 fills place 2 on the 1900 and
    // place 7 on the 2950. In a group name the dot of a sub-interface turns into an underscore, so
    // `F0/0.1` is found under `F0/0_1`.
    const Case cases[] = {
        {C::SWITCH1900 + s1900.getId().value() + QStringLiteral("_E0/1"), {1, 2}},
        {C::SWITCH1900 + s1900.getId().value() + QStringLiteral("_E0/2"), {1, 3}},
        {C::SWITCH1900 + s1900.getId().value() + QStringLiteral("_E0/3"), {1}},
        {C::SWITCH1900 + s1900.getId().value() + QStringLiteral("_F0/26"), {1, 2}},
        {C::SWITCH2950 + s2950.getId().value() + QStringLiteral("_F0/1"), {1, 7}},
        {C::SWITCH2950 + s2950.getId().value() + QStringLiteral("_F0/2"), {1, 5}},
        {C::SWITCH2950 + s2950.getId().value() + QStringLiteral("_F0/3"), {1}},
        {C::SWITCH3550 + s3550.getId().value() + QStringLiteral("_F0/1"), {1, 8}},
        {C::SWITCH3550 + s3550.getId().value() + QStringLiteral("_F0/2"), {1}},
        {r + QStringLiteral("_F0/0"), {1, 4, 12, 17}},
        {r + QStringLiteral("_F0/1"), {1}},
        {r + QStringLiteral("_S0/0"), {1, 24, 25, 28}},
        {r + QStringLiteral("_S0/1"), {1}},
        {r + QStringLiteral("_Loopback0"), {0, 1, 12}},
        {r + QStringLiteral("_F0/0_1"), {32}},
        {r + QStringLiteral("_F0/0_2"), {32}},
        {r + QStringLiteral("_F0/0_3"), {28}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(placesOf(*t, c.group), c.filled) << c.group.toStdString();

    EXPECT_EQ(at(*t, r + QStringLiteral("_F0/0"), 17).getDataType(), C::DATA_TYPE_STRING);
    EXPECT_EQ(at(*t, r + QStringLiteral("_F0/0"), 12).getKey(),
        QStringLiteral("PORT_F0/0_Router 2600_") + router.getId().value());
    EXPECT_EQ(at(*t, r + QStringLiteral("_S0/0"), 24).getMaxValue(), 10000000);
    // Both DLCIs carry the same label, so this proves that there are two children but not which is
    // which.
    EXPECT_EQ(childLabels(at(*t, r + QStringLiteral("_S0/0"), 28)),
        (QStringList {QStringLiteral("Frame Relay DLCI "), QStringLiteral("Frame Relay DLCI ")}));
    // The item key keeps the dot that the group name replaces, and adds the DLCI as its last
    // field. Group names and item keys must therefore not be derived from one another.
    EXPECT_EQ(at(*t, r + QStringLiteral("_F0/0_3"), 28).getKey(),
        QStringLiteral("PORT_F0/0.3_Router 2600_") + router.getId().value() + QStringLiteral("_300"));
    EXPECT_EQ(at(*t, r + QStringLiteral("_F0/0_1"), 32).getPossibleValuesType(),
        Item::SUBINT_SWITCHPORT_ENCAPSULATION_VALUE_TYPE);
    // A loopback is spelled in two ways: `Loopback0` in the group name and `LOOPBACK/0` in the
    // item key.
    EXPECT_EQ(at(*t, r + QStringLiteral("_Loopback0"), 0).getKey(),
        QStringLiteral("PORT_LOOPBACK/0_Router 2600_") + router.getId().value());
}

TEST_F(AssessmentTemplateBuildTest, RoutingProtocolGroups)
{
    auto& router = add<kv::Router2600>();
    const QString id = router.getId().value();
    run(router).putBoolean(kv::Node::IS_RIP2_RUNNING, true);
    // Process 1 gets a network statement and process 10 gets none. Place 0 is therefore expected
    // for process 1 only, while places 1 and 2 are filled for both.
    for (int n : {1, 10}) {
        auto ospf = std::make_unique<kv::OspfProtocol>(&router, n);
        if (n == 1) {
            const kv::OspfNetwork s {ip("10.0.0.0"), ip("0.0.0.255"), 0};
            ospf->addNetworkStatement(s.getKey(), {s.networkNumber, s.wildcardMask, 0});
        }
        router.addOspfProtocol(std::move(ospf));
    }
    run(router).putBoolean(kv::Node::IS_OSPF_RUNNING, true);
    router.addEigrpProtocol(std::make_unique<kv::EigrpProtocol>(&router, 100));
    run(router).putBoolean(kv::Node::IS_EIGRP_RUNNING, true);
    // The IS-IS process runs but has nothing configured, so its group is expected to be empty.
    // Running alone makes no item here.
    run(router).setIsisProtocol(std::make_unique<kv::IsisProtocol>(&router));
    run(router).putBoolean(kv::Node::IS_ISIS_RUNNING, true);
    router.createBgpProtocol(65000);
    static_cast<kv::BgpProtocol*>(router.getBgpProtocol())->addNeighbor(ip("10.0.0.2"), 200);

    const auto t = build();
    const QString r = C::ROUTER2600 + id;
    EXPECT_EQ(placesOf(*t, r + QStringLiteral("_RIP")), (QList<int> {1, 2, 13}));
    const Item& version = at(*t, r + QStringLiteral("_RIP"), 13);
    // The version is part of the key: only the flag for RIP 2 was set, and the key ends in `_2`.
    EXPECT_EQ(version.getKey(), QStringLiteral("PROTOCOL_RIP_Router 2600_") + id + QStringLiteral("_2"));
    EXPECT_EQ(version.getMinValue(), 1);
    EXPECT_EQ(version.getMaxValue(), 2);
    EXPECT_EQ(placesOf(*t, r + QStringLiteral("_OSPF Process Id 1")), (QList<int> {0, 1, 2}));
    EXPECT_EQ(placesOf(*t, r + QStringLiteral("_OSPF Process Id 10")), (QList<int> {1, 2}));
    EXPECT_EQ(placesOf(*t, r + QStringLiteral("_EIGRP AS 100")), (QList<int> {2, 3, 10, 11, 12}));
    EXPECT_EQ(placesOf(*t, r + QStringLiteral("_ISIS")), QList<int> {});
    EXPECT_EQ(placesOf(*t, r + QStringLiteral("_BGP")), (QList<int> {7, 9}));
    // The neighbor's key ends with its address. The number 200 given with it is not part of the
    // key, so changing that number does not change which item is meant.
    EXPECT_EQ(childKeys(at(*t, r + QStringLiteral("_BGP"), 9)),
        QStringList {QStringLiteral("PROTOCOL_BGP_Router 2600_") + id + QStringLiteral("_Neighbor_10.0.0.2")});

    const Item& networks = at(*t, r + QStringLiteral("_OSPF Process Id 1"), 0);
    EXPECT_EQ(
        networks.getKey(), QStringLiteral("PROTOCOL_OSPF_Router 2600_") + id + QStringLiteral("_Protocol: Networks"));
    // The process number 1 appears in the key of the statement but not in the key of its parent
    // above. Only the child's key can therefore be traced back to one process.
    EXPECT_EQ(childKeys(networks),
        QStringList {
            QStringLiteral("PROTOCOL_OSPF_Router 2600_") + id + QStringLiteral("_1_Networks_10.0.0.0/0.0.0.255")});
    EXPECT_EQ(networks.getChildren()->front()->getLabel(), QStringLiteral("Protocol: Network"));
    // The limit is 2^32 - 1, which does not fit a 32-bit signed integer, hence the `LL`.
    EXPECT_EQ(networks.getChildren()->front()->getMaxValue(), 4294967295LL);

    const Item& passive = at(*t, r + QStringLiteral("_EIGRP AS 100"), 2);
    const QString pn = QStringLiteral("PROTOCOL_EIGRP_Router 2600_") + id + QStringLiteral("_100");
    EXPECT_EQ(passive.getKey(), pn + QStringLiteral("_Protocol: Passive-Interfaces"));
    // A child is expected for each of the router's four ports, whether passive or not, with the
    // serial ports first. These children are fixed yes/no choices, so they are not removeable.
    EXPECT_EQ(childLabels(passive),
        (QStringList {QStringLiteral("S0/0"), QStringLiteral("S0/1"), QStringLiteral("F0/0"), QStringLiteral("F0/1")}));
    for (const auto& child : *passive.getChildren()) {
        EXPECT_EQ(child->getDataType(), C::DATA_TYPE_BOOLEAN);
        EXPECT_EQ(child->getPossibleValuesType(), Item::YES_NO_VALUE_TYPE);
        EXPECT_FALSE(child->isRemoveable());
    }
    EXPECT_EQ(at(*t, r + QStringLiteral("_EIGRP AS 100"), 3).getKey(), pn);
    // The template reads the processes; it makes none.
    EXPECT_EQ(router.getIgrpProtocols().size(), 0u);
}

// A master lab with one of each model and a bit of everything: every item of
// its template reads its setting back from the network it was built from.
TEST_F(AssessmentTemplateBuildTest, EveryItemReadsFromTheMasterNetwork)
{
    auto& host = add<kv::Host>();
    host.getE00Interface()->getIPConfig().setIPAddress(ip("10.0.0.5"), ip("255.0.0.0"));
    auto& s1900 = add<kv::Switch1900>();
    run(s1900).put(QString(kv::Node::HOSTNAME), QStringLiteral("S19"));
    run(s1900).putPassword(QStringLiteral("ENABLE_PASSWORD_15"), kv::Password(QStringLiteral("a")));
    s1900.addVlan(3, QStringLiteral("ops"));
    auto& s2950 = add<kv::Switch2950>();
    s2950.addVlan(5, QStringLiteral("sales"));
    // Several names in this lab contain an underscore, which is also the separator in item keys.
    // `file_server`, `web_1` and `pool_1` make sure that a key can still be taken apart when a
    // name holds the separator.
    run(s2950).getHostsTable().insert(QStringLiteral("file_server"), {ip("10.0.0.9")});
    s2950.setVtpDomain(QStringLiteral("lab"));
    auto& s3550 = add<kv::Switch3550>();
    s3550.setIpRouting(true);
    auto& router = add<kv::Router2600>();
    run(router).put(QString(kv::Node::HOSTNAME), QStringLiteral("R1"));
    run(router).putPassword(QString(kv::Node::ENABLE_SECRET), kv::Password(QStringLiteral("class")));
    run(router).getHostsTable().insert(QStringLiteral("web_1"), {ip("10.0.0.8"), ip("10.0.0.18")});
    kv::NetworkAddressTranslator& nat = *run(router).getNat();
    nat.addNatPool(QStringLiteral("pool_1"), ip("1.1.1.1"), ip("1.1.1.9"), ip("255.255.255.0"));
    nat.defineInsideTranslation(1, ip("10.0.0.1"), ip("1.1.1.1"));
    nat.definePatTranslation(1, QStringLiteral("pool_1"), false);
    nat.defineOutsideTranslation(1, 7, QStringLiteral("out_pool"));
    router.addRoute(ip("0.0.0.0"), ip("0.0.0.0"), ip("10.0.0.2"));
    kv::AccessList* acl = router.createAccessList(101);
    kv::AccessListEntry entry(true, QStringLiteral("tcp"), ip("10.0.0.0"), ip("0.0.0.255"), std::nullopt, std::nullopt);
    entry.setPort(QStringLiteral("80"));
    acl->addEntry(entry);
    router.createAccessList(QStringLiteral("web_in"), kv::AccessList::STANDARD);
    auto* serial = static_cast<kv::SerialInterface*>(port(router, "S0/0"));
    serial->setEncapsulationProtocol(QStringLiteral("frame-relay"));
    serial->setDlcis({102});
    serial->addFrameRelayRoute(kv::FrameRelayRoute(100, 200, QStringLiteral("S0/1")));
    kv::NodeInterface* f00 = port(router, "F0/0");
    f00->getIPConfig().setIPAddress(ip("10.0.0.1"), ip("255.0.0.0"));
    auto* sub = f00->addSubInterface(std::make_unique<kv::SubInterface>(QStringLiteral("F0/0.10"), f00));
    sub->setVlanId(10);
    sub->setDlci(110);
    router.getRunningPorts()->add(std::make_unique<kv::LoopbackInterface>(qint64(0), &router));
    kv::IPProtocol* rip = router.getRipProtocol();
    // The statement is filed under its bare address, without a mask, unlike the OSPF statement
    // below, whose key joins address and wildcard mask.
    rip->addNetworkStatement(QStringLiteral("10.0.0.0"), {ip("10.0.0.0"), std::nullopt, 0});
    run(router).putBoolean(kv::Node::IS_RIP_RUNNING, true);
    // Whether a port is passive is stored at the port for a given protocol, so the pointer to the
    // RIP process is passed along.
    port(router, "S0/1")->setPassive(rip, true);
    auto ospf = std::make_unique<kv::OspfProtocol>(&router, 1);
    const kv::OspfNetwork statement {ip("10.0.0.0"), ip("0.0.0.255"), 0};
    ospf->addNetworkStatement(statement.getKey(), {statement.networkNumber, statement.wildcardMask, 0});
    router.addOspfProtocol(std::move(ospf));
    run(router).putBoolean(kv::Node::IS_OSPF_RUNNING, true);
    router.addEigrpProtocol(std::make_unique<kv::EigrpProtocol>(&router, 100));
    run(router).putBoolean(kv::Node::IS_EIGRP_RUNNING, true);
    auto isis = std::make_unique<kv::IsisProtocol>(&router);
    isis->addNET(ip("0.0.0.49"), ip("0.0.0.1"), ip("0.0.0.0"));
    isis->setLevel(kv::IsisProtocol::L2, false);
    run(router).setIsisProtocol(std::move(isis));
    run(router).putBoolean(kv::Node::IS_ISIS_RUNNING, true);
    router.createBgpProtocol(65000);
    auto* bgp = static_cast<kv::BgpProtocol*>(router.getBgpProtocol());
    bgp->addNetwork(kv::BgpNetwork(ip("10.0.0.0"), ip("255.0.0.0")));
    bgp->addNeighbor(ip("10.0.0.2"), 200);

    const auto t = build();
    int read = 0;
    // `std::function` gives the lambda a name that it can call, which the recursion into child
    // items needs.
    std::function<void(const kv::AssessmentItems&)> walk = [&](const kv::AssessmentItems& items) {
        for (const auto& item : items) {
            if (!item)
                continue;
            // The networks parent of a numbered process names no process number.
            const bool numberless = item->getKey().startsWith(QLatin1String("PROTOCOL_"))
                && item->getKey().endsWith(QLatin1String("_Protocol: Networks"))
                && !item->getKey().startsWith(QLatin1String("PROTOCOL_RIP"))
                && !item->getKey().startsWith(QLatin1String("PROTOCOL_BGP"));
            // Only the read of the parent is left out. Its children are still walked below,
            // because their keys do name the process.
            if (!numberless) {
                EXPECT_NO_THROW(item->getValue(network.get())) << item->getKey().toStdString();
                ++read;
            }
            if (item->getChildren())
                walk(*item->getChildren());
        }
    };
    for (const auto& items : t->getCriteria())
        walk(items);
    // Without a lower bound the test would also pass on a template with hardly any items, since
    // the loop checks only what it finds.
    EXPECT_GT(read, 120);

    // A few values as the devices hold them.
    const auto value = [&](const QString& group, int idx) { return at(*t, group, idx).getValue(network.get()); };
    const QString r = C::ROUTER2600 + router.getId().value();
    EXPECT_EQ(value(r, C::ROUTER_2600_HOSTNAME), kv::AssessmentValue(QStringLiteral("R1")));
    const Item& pool = *at(*t, r, C::ROUTER_2600_NAT_POOL).getChildren()->front();
    EXPECT_EQ(pool.getValue(network.get()),
        kv::AssessmentValue(
            kv::AssessmentValue::List {QStringLiteral("pool_1"), ip("1.1.1.1"), ip("1.1.1.9"), ip("255.255.255.0")}));
    // The host entry reads as its name, and its children read as the addresses in the order they
    // were given, so the last child is the second address.
    const Item& web = *at(*t, r, C::ROUTER_2600_IPHOSTS).getChildren()->front();
    EXPECT_EQ(web.getValue(network.get()), kv::AssessmentValue(QStringLiteral("web_1")));
    EXPECT_EQ(web.getChildren()->back()->getValue(network.get()), kv::AssessmentValue(ip("10.0.0.18")));
    const Item& aclEntry = *at(*t, r, C::ROUTER_2600_ACCESS_LISTS).getChildren()->front()->getChildren()->front();
    // The entries are compared by their text, because the value holds a shared pointer to an entry
    // and not the local `entry` itself.
    EXPECT_EQ(
        aclEntry.getValue(network.get()).as<std::shared_ptr<kv::AccessListEntry>>()->toString(), entry.toString());
    EXPECT_EQ(value(r + QStringLiteral("_ISIS"), C::PROTOCOL_ISIS_LEVEL), kv::AssessmentValue(qint32(2)));
}

}  // namespace
}  // namespace kvtest
