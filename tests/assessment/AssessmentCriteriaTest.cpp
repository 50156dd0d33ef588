/*
 * Checks the assessment template from the inside out: single criteria items, the map that holds
 * lists of them under text keys, the parser for those keys, and the error texts built from them.
 * The helpers item() and templateOf() make the objects, and each test builds its own. Keys tie the
 * parts together: one such as Router 2600A_S0/0 names a device type, its id and a port, and the
 * listings, lookups and error messages take it apart again. Clones are tested by changing the copy
 * and then looking at the source.
 */
#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentUtility.h"
#include "assessment/AssessmentValueException.h"
#include "network/device/Host.h"
#include "network/link/Confluo.h"
#include "network/packet/AccessList.h"
#include "network/port/EthernetInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/IPRoute.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kv {
namespace {

using C = AssessmentCriteria;
using Item = AssessmentCriteriaItem;

// Makes an assessable item at index 0 with a fixed label, so a test varies just the data type and
// the key. The label has a group prefix and a colon, which the display label and toString() checks
// rely on.
std::shared_ptr<Item> item(int dataType, const QString& key = QStringLiteral("Router 2600A"))
{
    return std::make_shared<Item>(true, QStringLiteral("Router 2600 Config: Hostname"), key, 0, dataType);
}

// Whether an item starts out removeable follows from its data type: list and boolean items do not,
// the other six types tried here do. All eight start out randomizeable.
TEST(AssessmentItemTest, ChoiceAndYesNoItemsAreNotRemoveable)
{
    for (int type : {C::DATA_TYPE_NONE, C::DATA_TYPE_STRING, C::DATA_TYPE_LIST, C::DATA_TYPE_DEFAULT_ROUTE,
                     C::DATA_TYPE_BOOLEAN, C::DATA_TYPE_PASSWORD, C::DATA_TYPE_LONG, C::DATA_TYPE_ACL}) {
        const bool choice = type == C::DATA_TYPE_LIST || type == C::DATA_TYPE_BOOLEAN;
        EXPECT_EQ(item(type)->isRemoveable(), !choice) << type;
        EXPECT_TRUE(item(type)->isRandomizeable());
    }
    // The short constructor takes the key first and the label second, and gives a heading with no
    // index of its own. It still gets a data type, which is string.
    const Item group(QStringLiteral("Network"), QStringLiteral("Network"));
    EXPECT_EQ(group.getIdx(), Item::NO_INDEX);
    EXPECT_EQ(group.getDataType(), C::DATA_TYPE_STRING);
    EXPECT_EQ(group.getMinValue(), -1);
    EXPECT_EQ(group.getPossibleValuesType(), Item::NONE_VALUE_TYPE);
}

// The display label is the part after the colon, blank included. Code that joins it to a device
// name has to expect that leading blank. A label with no colon comes back whole.
TEST(AssessmentItemTest, DisplayLabelKeepsTheBlankAfterTheColon)
{
    EXPECT_EQ(item(C::DATA_TYPE_STRING)->getDisplayLabel(), QStringLiteral(" Hostname"));
    EXPECT_EQ(Item(QStringLiteral("Network"), QStringLiteral("Network")).getDisplayLabel(), QStringLiteral("Network"));
    // A null label has to stay null. Comparing with an empty string would not show this, because
    // Qt treats null and empty strings as equal.
    EXPECT_TRUE(Item(QStringLiteral("k"), QString()).getDisplayLabel().isNull());
    // The data type is printed as its number, so this text also ties DATA_TYPE_STRING to 2.
    EXPECT_EQ(item(C::DATA_TYPE_STRING)->toString(),
              QStringLiteral("AssessmentCriteriaItem [ key=Router 2600A, label=Router 2600 Config: Hostname, idx=0, "
                             "assessable=true, hasChildren=false, dataType=2 ]"));
}

// The one-argument setter does not look at what the map holds: clock rates are recorded as a
// yes/no list all the same. To record another kind, pass it with the map.
TEST(AssessmentItemTest, SettingAListAloneRecordsTheYesNoCode)
{
    auto it = item(C::DATA_TYPE_LIST);
    it->setPossibleValues(C::buildClockRateValueMap());
    EXPECT_EQ(it->getPossibleValuesType(), Item::YES_NO_VALUE_TYPE);
    // An empty map counts as having no choices, even though a list kind is recorded with it.
    it->setPossibleValues(Item::CLOCK_RATE_VALUE_TYPE, PossibleValues{});
    EXPECT_FALSE(it->hasPossibleValues());
}

// A clone does not take over the source's own choices. It gets the standard list for the recorded
// kind, so the single entry X gives way to the four router ports. The flags and the value come
// along, the old value does not.
TEST(AssessmentItemTest, CloneTakesTheStandardListAndCopiesValuesByType)
{
    auto custom = item(C::DATA_TYPE_LIST);
    custom->setPossibleValues(Item::INTERFACE_VALUE_TYPE, PossibleValues{{QStringLiteral("X"), QStringLiteral("x")}});
    custom->setRandom(true);
    // List items start as not removeable, so only a copied flag, not one worked out again from the
    // type, can make the clone say true.
    custom->setRemoveable(true);
    custom->resetValue(PortDuplexMode::getFullMode());
    custom->setOldValue(QStringLiteral("old"));
    const auto copy = custom->clone();
    EXPECT_EQ(copy->getPossibleValues()->keys(),
              QStringList({QStringLiteral("F0/0"), QStringLiteral("F0/1"), QStringLiteral("S0/0"),
                           QStringLiteral("S0/1")}));
    EXPECT_EQ(copy->getPossibleValuesType(), Item::INTERFACE_VALUE_TYPE);
    EXPECT_TRUE(copy->isRandom());
    EXPECT_TRUE(copy->isRemoveable());
    // Compared by address: the clone's value points to the same shared duplex mode object.
    EXPECT_EQ(copy->getValue().as<const PortDuplexMode*>(), &PortDuplexMode::getFullMode());
    EXPECT_TRUE(copy->getOldValue().isNone());

    // One row: the item's data type, the value put in, and the value the clone should hold.
    struct Case {
        int dataType;
        AssessmentValue value;
        AssessmentValue expected;
    };
    const Address a(QStringLiteral("10.0.0.1")), m(QStringLiteral("255.0.0.0"));
    // The item's data type picks the copy rule, not the type of the value. A string item turns the
    // integer 42 into the text 42, and a list item drops a 64-bit 5 and ends with no value. An
    // absent address inside a pair must survive. The casts matter because they fix the width of
    // the integer being stored.
    const std::vector<Case> cases{
        {C::DATA_TYPE_STRING, static_cast<qint32>(42), QStringLiteral("42")},
        {C::DATA_TYPE_STRING, QStringLiteral("R1"), QStringLiteral("R1")},
        {C::DATA_TYPE_LIST, static_cast<qint64>(5), {}},
        {C::DATA_TYPE_BOOLEAN, true, true},
        {C::DATA_TYPE_PASSWORD, Password(QStringLiteral("cisco")), Password(QStringLiteral("cisco"))},
        {C::DATA_TYPE_IP_MASK, AssessmentValue::List{a, m}, AssessmentValue::List{a, m}},
        {C::DATA_TYPE_LONG, static_cast<qint64>(7), static_cast<qint64>(7)},
        {C::DATA_TYPE_ADDRESS, a, a},
        {C::DATA_TYPE_LIST_LONG, AssessmentValue::List{QStringLiteral("S0/0"), static_cast<qint64>(3)},
         AssessmentValue::List{QStringLiteral("S0/0"), static_cast<qint64>(3)}},
        {C::DATA_TYPE_NAT_ADDR_ADDR, AssessmentValue::List{a, m}, AssessmentValue::List{a, m}},
        {C::DATA_TYPE_ADDRESS_LONG, AssessmentValue::List{a, static_cast<qint64>(1)},
         AssessmentValue::List{a, static_cast<qint64>(1)}},
        {C::DATA_TYPE_NET,
         AssessmentValue::List{AssessmentValue::AddressArray{a, std::nullopt}, AssessmentValue::AddressArray{m, a}},
         AssessmentValue::List{AssessmentValue::AddressArray{a, std::nullopt}, AssessmentValue::AddressArray{m, a}}},
        {C::DATA_TYPE_BGP_NETWORK, BgpNetwork(a, m), BgpNetwork(a, m)},
    };
    for (const Case& c : cases) {
        // A new source for each row, so no value is left from the row before.
        auto source = item(c.dataType);
        source->resetValue(c.value);
        EXPECT_EQ(source->clone()->getValue(), c.expected) << c.dataType;
    }

    // An access-list entry is copied, not shared with the source.
    auto acl = item(C::DATA_TYPE_ACL);
    auto entry = std::make_shared<AccessListEntry>(true, a, m);
    acl->resetValue(entry);
    const AssessmentValue copiedEntry = acl->clone()->getValue();
    // Has to stop the test on failure, since the next line reads the value as this type.
    ASSERT_TRUE(copiedEntry.is<std::shared_ptr<AccessListEntry>>());
    EXPECT_NE(copiedEntry.as<std::shared_ptr<AccessListEntry>>(), entry);
    // Values holding entries compare by content: the pointers differ, yet the two values are
    // equal.
    EXPECT_EQ(copiedEntry, AssessmentValue(entry));

    auto route = item(C::DATA_TYPE_DEFAULT_ROUTE);
    auto original = std::make_shared<IPRoute>(Address(0, 0, 0, 0), Address(0, 0, 0, 0), a);
    route->resetValue(original);
    const auto& copied = route->clone()->getValue().as<std::shared_ptr<IPRoute>>();
    EXPECT_NE(copied, original);
    EXPECT_EQ(copied->getNextHop(), a);
}

TEST(AssessmentItemTest, CloneCopiesChildrenAndLeavesTheSourceAlone)
{
    auto parent = item(C::DATA_TYPE_NONE);
    // The null child is deliberate: empty slots are part of a child list and must keep their place
    // in the copy, hence the size of 2 below.
    parent->setChildren(AssessmentItems{item(C::DATA_TYPE_STRING, QStringLiteral("Router 2600A_x")), nullptr});
    auto copy = parent->clone();
    ASSERT_TRUE(copy->hasChildren());
    EXPECT_EQ(copy->getChildren()->size(), 2u);
    EXPECT_EQ(copy->getChildren()->at(0)->getKey(), QStringLiteral("Router 2600A_x"));
    // Changing the copy's child and then reading the source's shows that the two lists do not
    // share items.
    copy->getChildren()->at(0)->setAssessable(false);
    EXPECT_TRUE(parent->getChildren()->at(0)->isAssessable());
}

// Builds a template called lab in which each key holds size items, indexed from 0 to size - 1. A
// test that reads or updates a higher index has to ask for a larger size.
C templateOf(std::initializer_list<QString> keys, int size = 3)
{
    C::CriteriaMap map;
    for (const QString& key : keys) {
        AssessmentItems items(static_cast<size_t>(size));
        for (int i = 0; i < size; ++i)
            items[static_cast<size_t>(i)] = std::make_shared<Item>(true, QStringLiteral("L"), key, i);
        map.insert(key, items);
    }
    return C(QStringLiteral("lab"), QStringLiteral("desc"), std::move(map));
}

// What a template contains is worked out from its keys: device type and id first, then a port,
// sub-interface or protocol after an underscore.
TEST(AssessmentTemplateTest, ListingsFollowTheKeys)
{
    // Several keys are here to mislead. Loopback1 stands before Loopback0, F0/10 begins with the
    // text F0/1, and a switch has a RIP key.
    const C t = templateOf({QStringLiteral("Network"), QStringLiteral("Router 2600A"), QStringLiteral("Router 2600B"),
                            QStringLiteral("Router 2600A_S0/0"), QStringLiteral("Router 2600A_Loopback1"),
                            QStringLiteral("Router 2600A_Loopback0"), QStringLiteral("Router 2600A_RIP"),
                            QStringLiteral("Router 2600A_OSPF Process Id 1"), QStringLiteral("Router 2600A_F0/0_10"),
                            QStringLiteral("HostC"), QStringLiteral("Switch 2950D"),
                            QStringLiteral("Switch 2950D_F0/1_5"), QStringLiteral("Switch 2950D_F0/10_7"),
                            QStringLiteral("Switch 2950D_RIP")});
    // Router A occurs in many keys but is listed once, and the Network key adds no device.
    EXPECT_EQ(t.getDevices(C::ROUTER2600), (std::set<QString>{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(t.getDevices(C::HOST), (std::set<QString>{QStringLiteral("C")}));
    const QStringList ports = t.getInterfaces(C::ROUTER2600, QStringLiteral("A"));
    // The loopbacks follow four other entries and come out as 0, 1, although the keys were given
    // the other way round.
    EXPECT_EQ(ports.mid(4), QStringList({QStringLiteral("Loopback0"), QStringLiteral("Loopback1")}));
    EXPECT_TRUE(t.getInterfaces(C::HOST, QStringLiteral("C")).isEmpty());
    // No key mentions this switch, so its 14 ports cannot come from the template's keys.
    EXPECT_EQ(t.getInterfaces(C::SWITCH1900, QStringLiteral("X")).size(), 14);
    // The port name has to match as a whole. Matching by prefix would also return 7, from F0/10_7.
    EXPECT_EQ(t.getSubInterfaces(C::SWITCH2950, QStringLiteral("D"), QStringLiteral("F0/1")),
              QStringList{QStringLiteral("5")});
    // The key Switch 2950D_RIP exists, yet no protocol is listed for this type of switch.
    EXPECT_TRUE(t.getProtocols(C::SWITCH2950, QStringLiteral("D")).isEmpty());
    QStringList protocols = t.getProtocols(C::ROUTER2600, QStringLiteral("A"));
    // Sorted first, so that the check does not depend on the order of the listing.
    protocols.sort();
    EXPECT_EQ(protocols, QStringList({QStringLiteral("OSPF Process Id 1"), QStringLiteral("RIP")}));
    EXPECT_NE(t.getRouter2600Port(QStringLiteral("A"), QStringLiteral("S0/0")), nullptr);
    EXPECT_EQ(t.getRouter2600Port(QStringLiteral("B"), QStringLiteral("S0/0")), nullptr);

    Router2600 router;
    Switch2950 sw;
    // Both calls pass the same id, port and number. The device object supplies the type, so the
    // router finds Router 2600A_F0/0_10 and the switch finds nothing.
    EXPECT_NE(t.getSubinterface(&router, QStringLiteral("A"), QStringLiteral("F0/0"), QStringLiteral("10")), nullptr);
    EXPECT_EQ(t.getSubinterface(&sw, QStringLiteral("A"), QStringLiteral("F0/0"), QStringLiteral("10")), nullptr);
}

TEST(AssessmentTemplateTest, UpdateAndContainsValue)
{
    C t = templateOf({QStringLiteral("Network")}, C::ELEMENT_COUNT_NETWORK);
    t.update(QStringLiteral("Network"), 2, false);
    EXPECT_FALSE(t.getNetwork()->at(2)->isAssessable());
    // Index -1 and an unknown key are passed over in silence, while an index past the end of a
    // known list throws.
    t.update(QStringLiteral("Network"), -1, false);
    t.update(QStringLiteral("Nowhere"), 1, false);
    EXPECT_TRUE(t.getNetwork()->at(1)->isAssessable());
    EXPECT_THROW(t.update(QStringLiteral("Network"), 6, false), std::out_of_range);

    // Asks whether some item has the given assessable flag. Empty slots match neither true nor
    // false, and a null list holds nothing.
    AssessmentItems none(3);
    EXPECT_FALSE(t.containsValue(&none, true));
    EXPECT_FALSE(t.containsValue(&none, false));
    EXPECT_FALSE(t.containsValue(nullptr, false));
    AssessmentItems idle{std::make_shared<Item>(false, QStringLiteral("L"), QStringLiteral("k"), 0)};
    EXPECT_FALSE(t.containsValue(&idle, true));
    EXPECT_TRUE(t.containsValue(&idle, false));
}

TEST(AssessmentTemplateTest, CloneSharesNoItem)
{
    C t = templateOf({QStringLiteral("Network")});
    t.setNoOfRandomChanges(3);
    t.setNoOfRemoveChanges(2);
    auto copy = t.clone();
    EXPECT_EQ(copy->getName(), QStringLiteral("lab"));
    EXPECT_EQ(copy->getDescription(), QStringLiteral("desc"));
    EXPECT_EQ(copy->getNoOfRandomChanges(), 3);
    EXPECT_EQ(copy->getNoOfRemoveChanges(), 2);
    // Switching an item off in the copy must leave the same item in the source switched on.
    copy->update(QStringLiteral("Network"), 0, false);
    EXPECT_TRUE(t.getNetwork()->at(0)->isAssessable());
    // The size is the number of keys, here 1, not the three items stored under that key.
    EXPECT_EQ(t.toString(), QStringLiteral("AssessmentCriteria [ size=1, Network\n ]"));
}

TEST(AssessmentTemplateTest, LabelsTypesAndChoiceLists)
{
    const std::pair<QString, int> counts[] = {
        {C::NETWORK, C::ELEMENT_COUNT_NETWORK},         {C::HOST, C::ELEMENT_COUNT_HOSTS},
        {C::SWITCH1900, C::ELEMENT_COUNT_SWITCHES_1900}, {C::SWITCH2950, C::ELEMENT_COUNT_SWITCHES_2950},
        {C::SWITCH3550, C::ELEMENT_COUNT_SWITCHES_3550}, {C::ROUTER2600, C::ELEMENT_COUNT_ROUTER_2600},
        {C::PORT, C::ELEMENT_COUNT_PORT},               {C::PROTOCOL, C::ELEMENT_COUNT_PROTOCOL}};
    // An item's index is also its position in the label list, so each count constant has to match
    // the length of its list. Adding a label without raising the count fails here.
    for (const auto& [group, count] : counts)
        EXPECT_EQ(C::configLabels().value(group).size(), count) << group.toStdString();
    EXPECT_EQ(C::getLabel(C::PORT, C::PORT_CLOCKRATE), QStringLiteral("Port: Clock Rate"));
    EXPECT_EQ(C::getLabel(C::SWITCH1900, C::SWITCHES_1900_IP_ADDR_SUBMASK_ADDR),
              QStringLiteral("Switch 1900 Config: IP Address/ Subnet Mask"));
    // Two indexes share one label, so a label cannot be turned back into an index.
    EXPECT_EQ(C::getLabel(C::PROTOCOL, C::PROTOCOL_BGP_NETWORK), C::getLabel(C::PROTOCOL, C::PROTOCOL_NETWORKS));
    EXPECT_THROW(C::getLabel(C::PORT, 36), std::out_of_range);
    EXPECT_THROW(C::getLabel(QStringLiteral("Nothing"), 0), std::out_of_range);

    Host host;
    WirelessHost wireless;
    Router2600 router;
    Router3200 router3200;
    Switch1900 s1900;
    Switch2950 s2950;
    Switch3550 s3550;
    Switch4000 s4000;
    EXPECT_EQ(C::getType(&host), C::HOST);
    EXPECT_EQ(C::getType(&router), C::ROUTER2600);
    EXPECT_EQ(C::getType(&s1900), C::SWITCH1900);
    EXPECT_EQ(C::getType(&s2950), C::SWITCH2950);
    EXPECT_EQ(C::getType(&s3550), C::SWITCH3550);
    // These devices have no group in a template and give a null name, as does a null pointer. The
    // list type is spelled out because the pointers are of different classes.
    for (const Node* other : std::initializer_list<const Node*>{&wireless, &router3200, &s4000, nullptr})
        EXPECT_TRUE(C::getType(other).isNull());

    EXPECT_EQ(C::buildClockRateValueMap().size(), 24);
    // The keys run in text order, not by number, which puts 1000000 first.
    EXPECT_EQ(C::buildClockRateValueMap().firstKey(), QStringLiteral("1000000"));
    EXPECT_EQ(C::buildClockRateValueMap().value(QStringLiteral("None")), AssessmentValue(static_cast<qint32>(0)));
    // The key is the text shown to the user and the value is what gets stored, so the two may
    // differ in case.
    EXPECT_EQ(C::buildPortSpeedValueMap().value(QStringLiteral("Auto")), AssessmentValue(QStringLiteral("auto")));
    // 0x2142 is 8192 + 256 + 64 + 2 = 8514.
    EXPECT_EQ(C::buildConfigRegValueMap().value(QStringLiteral("0x2142")), AssessmentValue(static_cast<qint32>(8514)));
    EXPECT_EQ(C::buildIsisLevelValueMap().keys(),
              QStringList({QStringLiteral("level-1"), QStringLiteral("level-1-2"), QStringLiteral("level-2-only")}));
    EXPECT_EQ(C::buildYesNoValueMap().value(QStringLiteral("Yes")), AssessmentValue(true));
    EXPECT_EQ(C::buildYesNoValueMap().value(QStringLiteral("No")), AssessmentValue(false));
}

// Keys come in two shapes. In Router 2600A_S0/0 the id is the last letter of the first field. Keys
// that start with PORT or PROTOCOL carry the device name in the third field and the id in the
// fourth.
TEST(AssessmentKeyTest, DeviceNameIdAndFields)
{
    struct Case {
        QString key;
        QString name;
        QString id;
    };
    const Case cases[] = {
        {QStringLiteral("PORT_F0/0_Router 2600_A"), QStringLiteral("Router 2600"), QStringLiteral("A")},
        {QStringLiteral("HostC"), QStringLiteral("Host"), QStringLiteral("C")},
        {QStringLiteral("Switch 1900B_true_3"), QStringLiteral("Switch 1900"), QStringLiteral("B")},
        {QStringLiteral("Router 2600A_S0/0"), QStringLiteral("Router 2600"), QStringLiteral("A")},
        {QStringLiteral("PROTOCOL_RIP_Router 2600_A"), QStringLiteral("Router 2600"), QStringLiteral("A")},
        {QStringLiteral("Network"), QString(), QString()},
        {QString(), QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AssessmentUtility::getDeviceName(c.key), c.name) << c.key.toStdString();
        EXPECT_EQ(AssessmentUtility::getDeviceId(c.key), c.id) << c.key.toStdString();
        // A separate check, because null and empty strings pass as equal in the comparison above.
        EXPECT_EQ(AssessmentUtility::getDeviceName(c.key).isNull(), c.name.isNull());
    }
    // Too short to name a device: a value error, not an out-of-range read.
    try {
        AssessmentUtility::getDeviceName(QStringLiteral("PORT_F0/1"));
        FAIL();
    } catch (const AssessmentValueException& e) {
        EXPECT_EQ(e.getReason(), AssessmentValueException::Reason::INVALID);
        EXPECT_EQ(e.getKey(), QStringLiteral("PORT_F0/1"));
    }
    // Three fields are enough for the name but not for the id, which would be the fourth.
    EXPECT_THROW(AssessmentUtility::getDeviceId(QStringLiteral("PORT_F0/1_Router 2600")), AssessmentValueException);

    const QStringList seven = QString("a_b_c_d_e_x_y").split('_');
    // Joins the fields from index 4 to the end, for a last part that itself contains underscores:
    // seven fields give e_x_y and five give e. A start past the end gives an empty text.
    EXPECT_EQ(AssessmentUtility::getDelimtedString(seven, 4, 5), QStringLiteral("e_x_y"));
    EXPECT_EQ(AssessmentUtility::getDelimtedString(seven.mid(0, 5), 4, 5), QStringLiteral("e"));
    EXPECT_EQ(AssessmentUtility::getDelimtedString(seven, 9, 5), QString(""));

    const ItemKey host(QStringLiteral("Router 2600A_my_host_name_10.0.0.1__"));
    // Trailing underscores add no fields. What remains is the device, the three pieces of the host
    // name and the address, which makes 5.
    EXPECT_EQ(host.size(), 5);
    // Leaves out one field at each end and joins the rest again, so a name with underscores comes
    // back whole.
    EXPECT_EQ(host.between(1, 1), QStringLiteral("my_host_name"));
    EXPECT_EQ(host.fromEnd(1), QStringLiteral("10.0.0.1"));
    // Fields are counted from 1 here, so 2 is the part after the first underscore.
    EXPECT_EQ(ItemKey(QStringLiteral("a_-12")).number(2), -12);
    // Refused in turn: a trailing letter, a missing field, a plus sign, a number too large for 64
    // bits, and a minus sign with no digits.
    for (const QString& bad : {QStringLiteral("a_1x"), QStringLiteral("a_"), QStringLiteral("a_+1"),
                               QStringLiteral("a_99999999999999999999"), QStringLiteral("a_-")})
        EXPECT_THROW(ItemKey(bad).number(2), AssessmentValueException) << bad.toStdString();
    // Taking one field off each end of a two-field key leaves nothing, which is an error and not
    // an empty text.
    EXPECT_THROW(ItemKey(QStringLiteral("a_b")).between(1, 1), AssessmentValueException);
    // 3000000000 is above 2147483647, the largest 32-bit value.
    EXPECT_THROW(ItemKey(QStringLiteral("a_3000000000")).integer(2), AssessmentValueException);
}

// A message is put together from reason, key and item name unless one was passed in. For INVALID a
// message of blanks counts as none; for ERROR the given text is kept as it stands.
TEST(AssessmentValueErrorTest, MessagesBuiltFromTheFields)
{
    using R = AssessmentValueException::Reason;
    struct Case {
        R reason;
        QString key;
        QString name;
        QString message;
        QString expected;
    };
    // The double blank in the first two texts comes from item names that begin with a blank. A key
    // that names no device yields null null: PORT_F0/1 makes getDeviceName() throw, but building
    // the message must not.
    const Case cases[] = {
        {R::EMPTY, QStringLiteral("Router 2600A"), QStringLiteral(" Hostname"), QString(),
         QStringLiteral("The  Hostname item of the Router 2600 A<br>cannot be blank. Please correct.")},
        {R::INVALID, QStringLiteral("PORT_F0/0_Router 2600_A"), QStringLiteral(" IP Address/Subnet Mask"), QString(),
         QStringLiteral("Invalid format for the  IP Address/Subnet Mask item<br>of Router 2600 A.  Please correct.")},
        {R::ERROR, QStringLiteral("k"), QString(), QStringLiteral(" kept as given "), QStringLiteral(" kept as given ")},
        {R::INVALID, QStringLiteral("k"), QString(), QStringLiteral("Given."), QStringLiteral("Given.")},
        {R::INVALID, QStringLiteral("HostC"), QStringLiteral("x"), QStringLiteral("   "),
         QStringLiteral("Invalid format for the x item<br>of Host C.  Please correct.")},
        {R::ERROR, QStringLiteral("k"), QString(), QStringLiteral("  "), QStringLiteral("  ")},
        {R::EMPTY, QString(), QStringLiteral("x"), QString(),
         QStringLiteral("The x item of the null null<br>cannot be blank. Please correct.")},
        {R::EMPTY, QStringLiteral("PORT_F0/1"), QStringLiteral("x"), QString(),
         QStringLiteral("The x item of the null null<br>cannot be blank. Please correct.")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AssessmentValueException(c.reason, c.key, c.name, c.message).getMessage(), c.expected)
            << c.expected.toStdString();
    EXPECT_TRUE(AssessmentValueException(R::ERROR, QStringLiteral("k"), QString()).getMessage().isNull());

    // Names are matched with their exact case, and a null name is refused like an unknown one.
    EXPECT_EQ(AssessmentValueException::valueOf(QStringLiteral("EMPTY")), R::EMPTY);
    EXPECT_THROW(AssessmentValueException::valueOf(QStringLiteral("Empty")), std::invalid_argument);
    EXPECT_THROW(AssessmentValueException::valueOf(QString()), std::invalid_argument);
    EXPECT_EQ(AssessmentValueException::values().size(), 3u);
}

}  // namespace
}  // namespace kv
