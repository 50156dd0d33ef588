/*
 * Builds assessment rows from criteria items and checks what their editors show, when a row counts
 * as changed or in error, and what a row writes back to its item. The path is the same in nearly
 * every test: an item is filled with a value, the AssessmentTreeNode constructor turns it into
 * editors, and shown() flattens those editors into tagged strings that can be compared with an
 * expected list. An item is shared with the row, and one item can serve several rows in turn, so a
 * test that wants another opening state changes the item first and then builds a new row over it.
 * Where a row opens a dialog, the answer has to be armed before the call that opens it.
 */
#include "client/assessment/AccessListDialog.h"
#include "client/assessment/AssessmentEditorSupport.h"
#include "client/assessment/AssessmentTreeNode.h"
#include "client/widgets/PXAction.h"
#include "ClientTestKit.h"
#include "network/routing/IPRoute.h"
#include "network/routing/IsisProtocol.h"
#include "TemplateEditorTestKit.h"
#include "support/ManualClockTest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace kv {
namespace {

using C = AssessmentCriteria;
using Value = AssessmentValue;
using kvtest::addr;

// The limits default to -1 and -1, which the tables below pass for items that have no range. The
// value is set after construction through resetValue(), so an empty Value() takes the same path
// and yields an item with nothing to show.
std::shared_ptr<AssessmentCriteriaItem> item(int dataType, const Value& value, qint64 min = -1, qint64 max = -1,
                                             const QString& key = QStringLiteral("Router 2600A"))
{
    auto made = std::make_shared<AssessmentCriteriaItem>(true, QStringLiteral("Router 2600 Config: Thing"), key, 3,
                                                         dataType, min, max);
    made->resetValue(value);
    return made;
}

// What a row's editors show, left to right: texts of fields, spinner numbers, drop-down choices.
QStringList shown(const AssessmentTreeNode& node)
{
    // The order goes by kind of editor: fields, spinners, drop-down, flag, label. A value list of
    // 7 and "key" therefore comes out as "f:key", "n:7", although the number stands first in the
    // value. Expected lists have to follow this order.
    QStringList out;
    // A getter gives null where the row lacks that editor, and the entry is left out. An editor
    // too many or too few thus changes the length of the list and fails the comparison.
    for (QLineEdit* f : {node.getTextField(), node.getTextField2(), node.getTextField3(), node.getTextField4()})
        if (f)
            out << QStringLiteral("f:") + f->text();
    // The cast to qint64 avoids QString::number(double), which keeps six significant digits by
    // default and would write 4294967295 as 4.29497e+09. It also drops any fraction.
    for (QDoubleSpinBox* s : {node.getSpinner(), node.getSpinner2()})
        if (s)
            out << QStringLiteral("n:") + QString::number(qint64(s->value()));
    if (node.getComboBox())
        out << QStringLiteral("c:") + node.getComboBox()->currentText();
    if (node.getBooleanComboBox())
        out << QStringLiteral("b:") + node.getBooleanComboBox()->currentText();
    if (node.getLabel())
        out << QStringLiteral("l:") + node.getLabel()->text();
    return out;
}

// An IS-IS network entity title as the item reads it: area and service, then the system ids.
Value netValue(const QString& net)
{
    // The first two elements of both results are read by index, so a net passed here must yield at
    // least two addresses for the area and two for the system ids.
    const auto area = IsisProtocol::getNetAreaService(net);
    const auto ids = IsisProtocol::getNetSystemIds(net);
    return Value(Value::List{Value::AddressArray{area[0], area[1]}, Value::AddressArray{ids[0], ids[1]}});
}

class AssessmentTreeNodeTest : public kvtest::ManualClockTest {};

// Each case becomes an item, then a row, then one string joined with bars. The list of expected
// entries names the complete set of editors for that data type, so adding an editor to a type
// means changing its case here.
TEST_F(AssessmentTreeNodeTest, EachDataTypeGetsItsEditors)
{
    // The key is what the drop-down shows and the value is what the item stores: an item holding
    // "S0/1" has to come up as "Serial 0/1".
    PossibleValues ports;
    ports.insert(QStringLiteral("Serial 0/1"), Value(QStringLiteral("S0/1")));
    ports.insert(QStringLiteral("Serial 0/0"), Value(QStringLiteral("S0/0")));
    // The title as the IS-IS process writes it.
    const QString netText = IsisProtocol::formatNET(IsisProtocol::getNetAreaService(QStringLiteral("49.0001.0000.0000.0001.00")),
                                                    IsisProtocol::getNetSystemIds(QStringLiteral("49.0001.0000.0000.0001.00")));
    struct Case {
        const char* name;
        int dataType;
        Value value;
        qint64 min;
        qint64 max;
        // Stays empty for types without a drop-down, and the item is then left without a call to
        // setPossibleValues().
        std::optional<PossibleValues> possible;
        QStringList expected;
    };
    // Numbers come in two widths on purpose of coverage: the plain number is a qint32, the others
    // are qint64, and the spinner must read both. The OSPF case has an upper limit of 4294967295,
    // which is beyond a signed 32-bit integer, so the limits travel as qint64.
    const Case cases[] = {
        {"text", C::DATA_TYPE_STRING, Value(QStringLiteral("R1")), -1, -1, {}, {QStringLiteral("f:R1")}},
        {"route", C::DATA_TYPE_DEFAULT_ROUTE,
         Value(std::make_shared<IPRoute>(addr("0.0.0.0"), addr("0.0.0.0"), addr("10.0.0.2"))), -1, -1, {},
         {QStringLiteral("f:0.0.0.0"), QStringLiteral("f:0.0.0.0"), QStringLiteral("f:10.0.0.2")}},
        {"flag", C::DATA_TYPE_BOOLEAN, Value(true), -1, -1, {}, {QStringLiteral("b:True")}},
        {"password", C::DATA_TYPE_PASSWORD, Value(Password(QStringLiteral("0822455D0A16"), std::nullopt, true)), -1, -1,
         {}, {QStringLiteral("f:0822455D0A16")}},
        {"number and flag", C::DATA_TYPE_LONG_BOOL, Value(Value::List{false, qint64(180)}), 10, 255, {},
         {QStringLiteral("n:180"), QStringLiteral("b:False")}},
        {"address and mask", C::DATA_TYPE_IP_MASK, Value(Value::List{addr("10.0.0.1"), addr("255.0.0.0")}), -1, -1, {},
         {QStringLiteral("f:10.0.0.1"), QStringLiteral("f:255.0.0.0")}},
        {"number and text", C::DATA_TYPE_LONG_STRING, Value(Value::List{qint64(7), QStringLiteral("key")}), 1, 255, {},
         {QStringLiteral("f:key"), QStringLiteral("n:7")}},
        {"number", C::DATA_TYPE_LONG, Value(qint32(12)), 1, 128, {}, {QStringLiteral("n:12")}},
        {"number of an item without limits", C::DATA_TYPE_LONG_STRING, Value(Value::List{qint64(7), QStringLiteral("pool")}),
         -1, -1, {}, {QStringLiteral("f:pool"), QStringLiteral("n:7")}},
        {"address", C::DATA_TYPE_ADDRESS, Value(addr("10.0.0.9")), -1, -1, {}, {QStringLiteral("f:10.0.0.9")}},
        {"ospf", C::DATA_TYPE_OSPF_NETWORK, Value(OspfNetwork{addr("10.0.0.0"), addr("0.0.0.255"), 3}), 0, 4294967295LL,
         {}, {QStringLiteral("f:10.0.0.0"), QStringLiteral("f:0.0.0.255"), QStringLiteral("n:3")}},
        {"frame relay", C::DATA_TYPE_FRAME_RELAY_ROUTE, Value(FrameRelayRoute(100, 200, QStringLiteral("S0/1"))), 16,
         1007, ports, {QStringLiteral("n:100"), QStringLiteral("n:200"), QStringLiteral("c:Serial 0/1")}},
        {"choice and number", C::DATA_TYPE_LIST_LONG, Value(Value::List{QStringLiteral("S0/0"), qint64(20)}), 1, 1005,
         ports, {QStringLiteral("n:20"), QStringLiteral("c:Serial 0/0")}},
        {"nat pool", C::DATA_TYPE_NAT_POOL,
         Value(Value::List{QStringLiteral("pool"), addr("1.1.1.1"), addr("1.1.1.10"), addr("255.255.255.0")}), -1, -1,
         {},
         {QStringLiteral("f:pool"), QStringLiteral("f:1.1.1.1"), QStringLiteral("f:1.1.1.10"),
          QStringLiteral("f:255.255.255.0")}},
        {"bgp", C::DATA_TYPE_BGP_NETWORK, Value(BgpNetwork(addr("10.0.0.0"), addr("255.0.0.0"))), -1, -1, {},
         {QStringLiteral("f:10.0.0.0"), QStringLiteral("f:255.0.0.0")}},
        {"address and number", C::DATA_TYPE_ADDRESS_LONG, Value(Value::List{addr("10.0.0.2"), qint64(65001)}), 1,
         65535, {}, {QStringLiteral("f:10.0.0.2"), QStringLiteral("n:65001")}},
        {"net", C::DATA_TYPE_NET,
         netValue(QStringLiteral("49.0001.0000.0000.0001.00")),
         -1, -1, {}, {QStringLiteral("f:") + netText}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = item(c.dataType, c.value, c.min, c.max);
        // The choices have to be on the item before the row is built, because the drop-down is
        // read straight after construction.
        if (c.possible)
            made->setPossibleValues(*c.possible);
        AssessmentTreeNode node(nullptr, made, nullptr, false);
        // Compared as std::string because gtest prints that as readable text, while it has no
        // printer of its own for QString.
        EXPECT_EQ(shown(node).join(QLatin1Char('|')).toStdString(), c.expected.join(QLatin1Char('|')).toStdString());
        // The item held a value: the row opens marked as changed, not in error.
        EXPECT_TRUE(node.isModified());
        EXPECT_FALSE(node.isError());
    }
}

// Each case holds a value that its editors cannot stand for: out of range, not among the choices,
// or with a part missing. The row must open in error and still show something, so that the user
// sees what is there.
TEST_F(AssessmentTreeNodeTest, ValuesOutsideWhatTheEditorsShowOpenTheRowInError)
{
    PossibleValues duplex;
    duplex.insert(QStringLiteral("auto"), Value(qint32(0)));
    duplex.insert(QStringLiteral("full"), Value(qint32(1)));
    struct Case {
        const char* name;
        std::shared_ptr<AssessmentCriteriaItem> made;
        QString firstShown;
    };
    // The choices hold 0 and 1 and the item holds 7. No entry matches, so the drop-down has no
    // current text and shown() gives a bare "c:".
    auto inList = item(C::DATA_TYPE_LIST, Value(qint32(7)));
    inList->setPossibleValues(duplex);
    // The missing route is a typed null pointer inside a Value, whereas the last case has an empty
    // Value; both show "null". The mask case has one address where two are expected, and the one
    // present is still shown. Limits of 5 and 2 admit no number at all, so even 3, which lies
    // between them, is an error.
    const Case cases[] = {
        // Shown as they are, not clamped: saving the row must not write another number.
        {"number above the maximum", item(C::DATA_TYPE_LONG, Value(qint64(300)), 1, 255), QStringLiteral("n:300")},
        {"number below the minimum", item(C::DATA_TYPE_LONG, Value(qint64(0)), 1, 255), QStringLiteral("n:0")},
        {"limits the wrong way round", item(C::DATA_TYPE_LONG, Value(qint64(3)), 5, 2), QStringLiteral("n:3")},
        {"choice not in the list", inList, QStringLiteral("c:")},
        {"route missing", item(C::DATA_TYPE_DEFAULT_ROUTE, Value(std::shared_ptr<IPRoute>())), QStringLiteral("f:null")},
        {"list part missing", item(C::DATA_TYPE_IP_MASK, Value(Value::List{addr("10.0.0.1")})),
         QStringLiteral("f:10.0.0.1")},
        {"no entry", item(C::DATA_TYPE_ACL, Value(), -1, -1, QStringLiteral("Router 2600A_1_1_x")),
         QStringLiteral("l:null")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AssessmentTreeNode node(nullptr, c.made, nullptr, false);
        EXPECT_TRUE(node.isError());
        // Stops the test here, since first() on an empty list is undefined behaviour.
        ASSERT_FALSE(shown(node).isEmpty());
        EXPECT_EQ(shown(node).first().toStdString(), c.firstShown.toStdString());
    }
}

// The label takes what follows the colon with its leading blank, so "Router 2600 Config: Hostname"
// gives " Hostname", while the tool tip keeps the full title. A title without a colon is shown
// whole.
TEST_F(AssessmentTreeNodeTest, LabelsShowAfterTheColonAsPlainText)
{
    auto made = std::make_shared<AssessmentCriteriaItem>(true, QStringLiteral("Router 2600 Config: Hostname"),
                                                         QStringLiteral("Router 2600A"), 0, C::DATA_TYPE_STRING);
    AssessmentTreeNode node(nullptr, made);
    EXPECT_EQ(node.getNameLabel()->text(), QStringLiteral(" Hostname"));
    EXPECT_EQ(node.getNameLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(node.getNameLabel()->toolTip().contains(QStringLiteral("Router 2600 Config: Hostname")));
    EXPECT_TRUE(node.getSelectCheckBox()->isChecked());

    // A host name that looks like markup stays text.
    auto marked = std::make_shared<AssessmentCriteriaItem>(QStringLiteral("Router 2600A"),
                                                           QStringLiteral("<b>R1</b> & co"));
    AssessmentTreeNode markedNode(nullptr, marked);
    EXPECT_EQ(markedNode.getNameLabel()->text(), QStringLiteral("<b>R1</b> & co"));
    EXPECT_EQ(markedNode.getNameLabel()->textFormat(), Qt::PlainText);
    // The label is set to plain text and needs no escaping. A tool tip has no such setting and Qt
    // guesses the format from the content, so markup characters must be escaped there: "&" becomes
    // "&amp;" and "<" becomes "&lt;".
    EXPECT_TRUE(markedNode.getNameLabel()->toolTip().contains(QStringLiteral("&lt;b&gt;R1&lt;/b&gt; &amp; co")));
}

// Two kinds of row are without editors: one whose item is built from a name and label alone, and
// one whose item has children.
TEST_F(AssessmentTreeNodeTest, GroupRowsShowNoEditors)
{
    auto structural = std::make_shared<AssessmentCriteriaItem>(QStringLiteral("Router 2600A"), QStringLiteral("R"));
    AssessmentTreeNode group(nullptr, structural, nullptr, false);
    EXPECT_TRUE(shown(group).isEmpty());
    EXPECT_EQ(group.getRandomCheckBox(), nullptr);
    auto parent = item(C::DATA_TYPE_STRING, Value());
    // A text item would normally get a field. Having children takes precedence over the data type,
    // so the parent shows none.
    parent->setChildren(AssessmentItems{item(C::DATA_TYPE_LONG, Value(qint64(2)), 1, 5)});
    AssessmentTreeNode withChildren(nullptr, parent, nullptr, false);
    EXPECT_TRUE(shown(withChildren).isEmpty());
    EXPECT_FALSE(withChildren.getSelectCheckBox()->isVisible());
}

// One item passes through four rows. The flags on the item are set back between the steps, because
// each new row opens in the state the item has at that moment.
TEST_F(AssessmentTreeNodeTest, RandomDropsTheChangedValueAndRemoveDisablesTheEditors)
{
    // The session and the criteria get a raw pointer to the lab. Declared first, the lab is
    // destroyed last and outlives both.
    auto lab = kvtest::makeMasterLab();
    kvtest::EditorSession session(lab.get());
    C criteria(lab.get());
    auto hostname = (*criteria.getValues(QStringLiteral("Router 2600A")))[C::ROUTER_2600_HOSTNAME];
    // The item is given a value and then made random. Building the row drops the value: hasValue()
    // turns false, the field shows "R1" instead of "changed", and the row does not count as
    // modified.
    hostname->resetValue(Value(QStringLiteral("changed")));
    hostname->setRandom(true);
    AssessmentTreeNode random(nullptr, hostname, &session, false);
    EXPECT_FALSE(hostname->hasValue());
    EXPECT_EQ(random.getTextField()->text(), QStringLiteral("R1"));
    EXPECT_FALSE(random.isModified());
    EXPECT_TRUE(random.getRandomCheckBox()->isChecked());

    hostname->setRandom(false);
    // The check boxes write through to the item at once, without a save: ticking Remove makes
    // isRemove() true and disables the text field and the Random box, and unticking enables both
    // again.
    AssessmentTreeNode row(nullptr, hostname, &session, false);
    row.getRemoveCheckBox()->setChecked(true);
    EXPECT_TRUE(hostname->isRemove());
    EXPECT_FALSE(row.getTextField()->isEnabled());
    EXPECT_FALSE(row.getRandomCheckBox()->isEnabled());
    row.getRemoveCheckBox()->setChecked(false);
    EXPECT_TRUE(row.getTextField()->isEnabled());
    EXPECT_TRUE(row.getRandomCheckBox()->isEnabled());
    row.getRandomCheckBox()->setChecked(true);
    EXPECT_TRUE(hostname->isRandom());

    hostname->setRandom(false);
    // The same state reached from the item's side: the row opens with its field disabled, but the
    // Remove box stays enabled, or the removal could not be taken back.
    hostname->setRemove(true);
    AssessmentTreeNode removed(nullptr, hostname, &session, false);
    EXPECT_FALSE(removed.getTextField()->isEnabled());
    EXPECT_TRUE(removed.getRemoveCheckBox()->isEnabled());

    // Typing marks the row; the item keeps its value until the dialog reads it.
    hostname->setRemove(false);
    AssessmentTreeNode typed(nullptr, hostname, &session, false);
    EXPECT_FALSE(typed.isModified());
    QTest::keyClicks(typed.getTextField(), QStringLiteral("x"));
    EXPECT_TRUE(typed.isModified());
    EXPECT_FALSE(hostname->hasValue());
    typed.setError();
    EXPECT_TRUE(typed.isError());
    // Clearing the modified mark clears the error mark with it, so code that needs both must set
    // the error after this call.
    typed.setModified(false);
    EXPECT_FALSE(typed.isError());
}

// Names, values and value texts each sort differently here. By name the order is a-two, b-one,
// c-ten; by value as text it is 1, 10, 2; by value as number it is 1, 2, 10, and the last is the
// one expected.
TEST_F(AssessmentTreeNodeTest, ChoicesAreOrderedByValueAndFlagsByPlace)
{
    PossibleValues values;
    values.insert(QStringLiteral("a-two"), Value(qint32(2)));
    values.insert(QStringLiteral("b-one"), Value(qint32(1)));
    values.insert(QStringLiteral("c-ten"), Value(qint32(10)));
    auto list = item(C::DATA_TYPE_LIST, Value(qint32(2)));
    list->setPossibleValues(values);
    AssessmentTreeNode node(nullptr, list, nullptr, false);
    QStringList names;
    for (int i = 0; i < node.getComboBox()->count(); ++i)
        names << node.getComboBox()->itemText(i);
    EXPECT_EQ(names, QStringList({QStringLiteral("b-one"), QStringLiteral("a-two"), QStringLiteral("c-ten")}));
    EXPECT_EQ(node.getComboBox()->currentText(), QStringLiteral("a-two"));
    // The selected entry carries the stored value and not just its label, so a reader of the row
    // gets the number 2 back for "a-two".
    EXPECT_EQ(node.selectedComboItem()->getValue(), Value(qint32(2)));

    // With No for false and Yes for true, false sits at index 0 and true at index 1, so an item
    // holding true opens on index 1.
    PossibleValues yesNo;
    yesNo.insert(QStringLiteral("No"), Value(false));
    yesNo.insert(QStringLiteral("Yes"), Value(true));
    auto flag = item(C::DATA_TYPE_BOOLEAN, Value(true));
    flag->setPossibleValues(yesNo);
    AssessmentTreeNode flagNode(nullptr, flag, nullptr, false);
    EXPECT_EQ(flagNode.getBooleanComboBox()->itemText(0), QStringLiteral("No"));
    EXPECT_EQ(flagNode.getBooleanComboBox()->currentIndex(), 1);

    // The "NA" field of a type without editors is shown only.
    AssessmentTreeNode na(nullptr, item(C::DATA_TYPE_NAT_ADDR_ADDR, Value(QStringLiteral("x"))), nullptr, false);
    EXPECT_EQ(na.getTextField(), nullptr);
}

// Follows one entry through two edits: the first is accepted and changes the label, the second is
// cancelled and leaves it alone.
TEST_F(AssessmentTreeNodeTest, AccessListEditsStartFromTheBuiltEntry)
{
    auto entry = std::make_shared<AccessListEntry>(true, addr("10.0.0.0"), addr("0.0.0.255"));
    auto acl = item(C::DATA_TYPE_ACL, Value(), -1, -1, QStringLiteral("Router 2600A_1_1_true"));
    acl->resetValue(Value(entry));
    AssessmentTreeNode node(nullptr, acl, nullptr, false);
    EXPECT_EQ(node.getLabel()->text(), QStringLiteral(" permit 10.0.0.0 0.0.0.255"));
    // A row built over a value opens as modified. The mark is cleared here so that the later check
    // shows that the edit itself set it.
    node.setModified(false);

    QString opened;
    // Armed first, because editAccessListEntry() returns after the dialog has closed. The handler
    // reads the text before it changes the field, so "opened" is the state in which the dialog
    // came up.
    kvtest::answerNextDialog(QStringLiteral("button_ok"), [&opened](QWidget* d) {
        auto* dialog = static_cast<AccessListDialog*>(d);
        opened = dialog->getAccessListString();
        dialog->sourceAddressField()->setText(QStringLiteral("172.16.0.0"));
    });
    node.editAccessListEntry();
    EXPECT_EQ(opened, QStringLiteral("permit  10.0.0.0 0.0.0.255 "));
    EXPECT_EQ(node.getLabel()->text(), QStringLiteral(" permit 172.16.0.0 0.0.0.255"));
    EXPECT_TRUE(node.isModified());
    ASSERT_TRUE(node.getDataObject().has_value());

    // The second edit opens the entry the row was built with; Cancel keeps the last accepted one.
    kvtest::answerNextDialog(QStringLiteral("button_cancel"), [&opened](QWidget* d) {
        opened = static_cast<AccessListDialog*>(d)->getAccessListString();
    });
    node.editAccessListEntry();
    EXPECT_EQ(opened, QStringLiteral("permit  10.0.0.0 0.0.0.255 "));
    EXPECT_EQ(node.getLabel()->text(), QStringLiteral(" permit 172.16.0.0 0.0.0.255"));
}

}  // namespace
}  // namespace kv
