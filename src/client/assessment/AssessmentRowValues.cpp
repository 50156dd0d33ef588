// A template row's value editors: the value they hold, checked as saving checks
// it; the value a random change starts from; and the master's value put back.
#include "client/assessment/AssessmentRowValues.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentValueException.h"
#include "client/assessment/AssessmentEditorSupport.h"
#include "client/assessment/AssessmentTreeNode.h"
#include "commands/show/ShowConfigCommand.h"
#include "network/routing/IPRoute.h"
#include "network/routing/IsisProtocol.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>

namespace kv::assessmentrow {

namespace {

using C = AssessmentCriteria;
using Value = AssessmentValue;
using Reason = AssessmentValueException::Reason;

bool isAddress(const QLineEdit* field)
{
    // A row that lacks this editor counts as having no valid address, so callers need no null
    // check of their own.
    return field && assessmenteditor::isDottedQuad(field->text());
}

Address address(const QLineEdit* field)
{
    // Reads the field without a null check, so it may be called only after isAddress or
    // needAddresses has accepted the same field.
    return Address(field->text());
}

qint64 spinValue(const QDoubleSpinBox* spinner)
{
    // The fraction is dropped, so 12.7 gives 12, and a row without the spinner gives 0.
    return spinner ? qint64(spinner->value()) : 0;
}

bool blank(const QLineEdit* field)
{
    // Spaces alone count as blank. The trimming serves this test only: the value that is stored
    // keeps the text as typed.
    return !field || field->text().trimmed().isEmpty();
}

// A password of the item: its key's second part says encrypted, the third the level.
Password passwordOf(const AssessmentCriteriaItem& item, const QString& secret)
{
    const QStringList parts = item.getKey().split(C::DELIM);
    const bool encrypted = parts.size() > 1 && parts[1] == QLatin1String("true");
    // A key with fewer than three parts leaves the level unset, which is not the same as a third
    // part that is there but empty. Splitting a key such as x, true, 7 at the delimiter gives an
    // encrypted password of level 7, and a key of one part gives an unencrypted one.
    std::optional<QString> level;
    if (parts.size() > 2)
        level = parts[2];
    return Password(secret, level, encrypted);
}

[[noreturn]] void refuse(AssessmentTreeNode& node, Reason reason)
{
    // The row is marked before the throw, so it shows its error wherever the exception is caught.
    // As the function does not return, the checks in editorValue can go straight on to use what
    // they tested.
    node.setError();
    const AssessmentCriteriaItem& item = *node.getAssessmentCriteriaItem();
    throw AssessmentValueException(reason, item.getKey(), item.getDisplayLabel());
}

void needAddresses(AssessmentTreeNode& node, std::initializer_list<const QLineEdit*> fields)
{
    // Stops at the first field that is missing or holds no address. Once this returns, each listed
    // field may be passed to address.
    for (const QLineEdit* field : fields)
        if (!isAddress(field))
            refuse(node, Reason::INVALID);
}

Value choiceValue(const AssessmentTreeNode& node)
{
    // Without a selection the value is none. editorValue refuses that, while randomPattern passes
    // it on.
    const AssessmentTreeNode::ComboItem* entry = node.selectedComboItem();
    return entry ? entry->getValue() : Value();
}

bool flagValue(const AssessmentTreeNode& node)
{
    // Entry 1 of the combo box means true. Entry 0, no selection or no combo box at all means
    // false, and setFlag writes the same two positions.
    return node.getBooleanComboBox() && node.getBooleanComboBox()->currentIndex() == 1;
}

void setField(QLineEdit* field, const QString& value)
{
    if (field)
        field->setText(value);
}

void setSpinner(QDoubleSpinBox* spinner, const std::optional<qint64>& value)
{
    // Without a number the spinner keeps what it shows. Qt also limits a number outside the
    // spinner's range to the nearest bound.
    if (spinner && value)
        spinner->setValue(double(*value));
}

void setFlag(QComboBox* combo, const Value& value)
{
    // A value that is not a bool leaves the selection alone.
    if (combo && value.is<bool>())
        combo->setCurrentIndex(value.as<bool>() ? 1 : 0);
}

}  // namespace

// The network entity title check: five or more dot-separated fields, the
// first and fifth decimal, the middle three an address after "0000.".
bool isNetworkEntityTitle(const QString& net)
{
    const QStringList fields = net.split(QLatin1Char('.'));
    // Has to come before the loop, which reads the fifth field.
    if (fields.size() < 5)
        return false;
    for (int i : {0, 4}) {
        // An empty field needs its own test, as the digit loop would run zero times and let it
        // pass. The digits are compared with 0 to 9 directly, so digits of other scripts are
        // refused.
        if (fields[i].isEmpty())
            return false;
        for (QChar c : fields[i])
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
    }
    // The middle fields are checked by making a four-part address of them: for 49.1.2.3.00 the
    // text tested is 0000.1.2.3.
    return assessmenteditor::isDottedQuad(QStringLiteral("0000.") + fields[1] + QLatin1Char('.') + fields[2]
                                          + QLatin1Char('.') + fields[3]);
}

// Tells the caller that a row has no value to take from its editors. These types have no case in
// editorValue, which would give an empty value for them, so a new data type needs a case there as
// well as in fillEditors.
bool writesNothing(int dataType)
{
    // The editors write every data type the template knows, but for the
    // group rows and the address-pair form, which the values dialog shows only.
    return dataType == C::DATA_TYPE_NONE || dataType == C::DATA_TYPE_NAT_ADDR_ADDR
           || !AssessmentCriteriaItem::isKnownDataType(dataType);
}

// The value the editors hold, checked; a failed check marks the row and throws.
Value editorValue(AssessmentTreeNode& node)
{
    // The node must have a criteria item, since it is used without a test. The text fields may be
    // null, and the helpers above treat a missing one as blank or invalid.
    AssessmentCriteriaItem& item = *node.getAssessmentCriteriaItem();
    QLineEdit* f1 = node.getTextField();
    QLineEdit* f2 = node.getTextField2();
    QLineEdit* f3 = node.getTextField3();
    QLineEdit* f4 = node.getTextField4();
    switch (item.getDataType()) {
    case C::DATA_TYPE_STRING:
        if (blank(f1))
            refuse(node, Reason::EMPTY);
        // Returned as typed, with any spaces around it.
        return f1->text();
    case C::DATA_TYPE_LIST: {
        const Value v = choiceValue(node);
        if (v.isNone())
            refuse(node, Reason::INVALID);
        return v;
    }
    case C::DATA_TYPE_DEFAULT_ROUTE:
        // The check has to come first, because address reads the fields without testing them. The
        // next hop in the third field is required too.
        needAddresses(node, {f1, f2, f3});
        return Value(std::make_shared<IPRoute>(address(f1), address(f2), address(f3)));
    // Cannot be refused, since no selection already reads as false.
    case C::DATA_TYPE_BOOLEAN:
        return flagValue(node);
    case C::DATA_TYPE_PASSWORD:
        if (blank(f1))
            refuse(node, Reason::EMPTY);
        return passwordOf(item, f1->text());
    case C::DATA_TYPE_LONG_BOOL:
        // The order of the list is a contract with fillEditors, which reads the parts by position:
        // here the flag comes first and the number second, while DATA_TYPE_LONG_STRING has the
        // number first and the text second.
        return Value(Value::List{flagValue(node), spinValue(node.getSpinner())});
    case C::DATA_TYPE_IP_MASK:
        needAddresses(node, {f1, f2});
        return Value(Value::List{address(f1), address(f2)});
    case C::DATA_TYPE_LONG_STRING:
        if (blank(f1))
            refuse(node, Reason::EMPTY);
        return Value(Value::List{spinValue(node.getSpinner()), f1->text()});
    case C::DATA_TYPE_LONG:
        return spinValue(node.getSpinner());
    case C::DATA_TYPE_ADDRESS:
        needAddresses(node, {f1});
        return address(f1);
    case C::DATA_TYPE_OSPF_NETWORK:
        needAddresses(node, {f1, f2});
        return OspfNetwork{address(f1), address(f2), spinValue(node.getSpinner())};
    case C::DATA_TYPE_FRAME_RELAY_ROUTE: {
        const Value port = choiceValue(node);
        if (port.isNone())
            refuse(node, Reason::INVALID);
        // The port is held as its text, and fillEditors finds the combo entry again by that same
        // name.
        return FrameRelayRoute(int(spinValue(node.getSpinner())), int(spinValue(node.getSpinner2())), port.toText());
    }
    case C::DATA_TYPE_LIST_LONG: {
        const Value choice = choiceValue(node);
        if (choice.isNone())
            refuse(node, Reason::INVALID);
        return Value(Value::List{choice, spinValue(node.getSpinner())});
    }
    case C::DATA_TYPE_NAT_POOL:
        needAddresses(node, {f2, f3, f4});
        // Here a blank name is refused as INVALID, not as EMPTY like a blank string or password.
        if (blank(f1))
            refuse(node, Reason::INVALID);
        return Value(Value::List{f1->text(), address(f2), address(f3), address(f4)});
    case C::DATA_TYPE_ACL:
        // An entry held by the node, meaning one that was edited, comes before the item's own
        // value. It is copied into a new object, so later edits to the node's entry do not reach
        // the value returned here.
        if (node.getDataObject())
            return Value(std::make_shared<AccessListEntry>(*node.getDataObject()));
        if (item.getValue().isNone())
            refuse(node, Reason::INVALID);
        return item.getValue();
    case C::DATA_TYPE_NET: {
        if (!f1 || !isNetworkEntityTitle(f1->text()))
            refuse(node, Reason::INVALID);
        // The check above covers only the form of the text, and the parser may still reject it.
        // Any standard exception from it becomes a normal refusal; the one refuse throws leaves
        // from the handler and is not caught here again.
        try {
            const auto area = IsisProtocol::getNetAreaService(f1->text());
            const auto ids = IsisProtocol::getNetSystemIds(f1->text());
            return Value(Value::List{Value::AddressArray{area[0], area[1]}, Value::AddressArray{ids[0], ids[1]}});
        } catch (const std::exception&) {
            refuse(node, Reason::INVALID);
        }
    }
    case C::DATA_TYPE_BGP_NETWORK:
        needAddresses(node, {f1, f2});
        return BgpNetwork(address(f1), address(f2));
    case C::DATA_TYPE_ADDRESS_LONG:
        needAddresses(node, {f1});
        return Value(Value::List{address(f1), spinValue(node.getSpinner())});
    default:
        // Types without editors give an empty value instead of an error.
        return Value();
    }
}

// The value a random change starts from: the editors' own where they make one.
Value randomPattern(AssessmentTreeNode& node)
{
    // Unlike editorValue, this neither marks the row nor refuses anything: editors that are blank
    // or half filled still give a starting value. Single addresses, address and mask pairs,
    // routes, access lists, network entity titles and addresses with a number have no case here
    // and give an empty value.
    AssessmentCriteriaItem& item = *node.getAssessmentCriteriaItem();
    QLineEdit* f1 = node.getTextField();
    QLineEdit* f2 = node.getTextField2();
    QLineEdit* f3 = node.getTextField3();
    QLineEdit* f4 = node.getTextField4();
    // Takes the two addresses together or not at all. If the first field holds a good address and
    // the second is blank, both defaults are used, so a typed address is not paired with a default
    // one.
    const auto both = [&](const char* a, const char* b) {
        return std::make_pair(isAddress(f1) && isAddress(f2) ? address(f1) : Address(QString::fromLatin1(a)),
                              isAddress(f1) && isAddress(f2) ? address(f2) : Address(QString::fromLatin1(b)));
    };
    switch (item.getDataType()) {
    case C::DATA_TYPE_STRING:
        return f1 ? Value(f1->text()) : Value();
    case C::DATA_TYPE_LIST:
        return choiceValue(node);
    case C::DATA_TYPE_BOOLEAN:
        return flagValue(node);
    case C::DATA_TYPE_PASSWORD:
        // The encryption and level come from the item's key as in editorValue, but the secret may
        // be empty here.
        return passwordOf(item, f1 ? f1->text() : QString());
    case C::DATA_TYPE_LONG_BOOL:
        return Value(Value::List{flagValue(node), spinValue(node.getSpinner())});
    case C::DATA_TYPE_LONG_STRING:
        return Value(Value::List{spinValue(node.getSpinner()), f1 ? f1->text() : QString()});
    case C::DATA_TYPE_LONG:
        return spinValue(node.getSpinner());
    case C::DATA_TYPE_OSPF_NETWORK: {
        const auto [network, wildcard] = both("1.1.1.1", "0.0.0.0");
        return OspfNetwork{network, wildcard, spinValue(node.getSpinner())};
    }
    case C::DATA_TYPE_FRAME_RELAY_ROUTE:
        return FrameRelayRoute(int(spinValue(node.getSpinner())), int(spinValue(node.getSpinner2())),
                               choiceValue(node).toText());
    case C::DATA_TYPE_LIST_LONG:
        return Value(Value::List{choiceValue(node), spinValue(node.getSpinner())});
    case C::DATA_TYPE_NAT_POOL: {
        const bool typed = isAddress(f2) && isAddress(f3) && isAddress(f4);
        return Value(Value::List{f1 ? f1->text() : QString(), typed ? address(f2) : Address(1, 1, 1, 1),
                                 typed ? address(f3) : Address(1, 1, 1, 10), typed ? address(f4) : Address(0, 0, 0, 0)});
    }
    case C::DATA_TYPE_BGP_NETWORK: {
        const auto [network, mask] = both("1.1.1.1", "0.0.0.0");
        return BgpNetwork(network, mask);
    }
    default:
        return Value();
    }
}

// Puts the master's value back into the row's editors.
void fillEditors(AssessmentTreeNode& node, const Value& value)
{
    using N = AssessmentTreeNode;
    // Takes a list value apart so that its parts can be read by position, in the order editorValue
    // put them in.
    const auto parts = N::elements(value);
    // A position past the end gives an empty value, so a list shorter than expected cannot cause a
    // read outside it.
    const auto part = [&parts](size_t i) { return i < parts.size() ? parts[i] : Value(); };
    switch (node.getAssessmentCriteriaItem()->getDataType()) {
    case C::DATA_TYPE_STRING:
    case C::DATA_TYPE_PASSWORD:
    case C::DATA_TYPE_ADDRESS:
        // For a password only the text is put back, as its encryption and level belong to the
        // item's key and have no editor in the row.
        setField(node.getTextField(), N::partText(value));
        break;
    case C::DATA_TYPE_LIST:
        node.selectComboValue(value);
        break;
    case C::DATA_TYPE_DEFAULT_ROUTE:
        // Two tests are needed: the value must hold a route pointer, and that pointer must not be
        // null. If either fails, the fields stay as they are, and the other typed cases below
        // treat a value of the wrong type in the same way.
        if (const auto* route = value.tryAs<std::shared_ptr<IPRoute>>(); route && *route) {
            setField(node.getTextField(), (*route)->getDestinationNetwork().toString());
            setField(node.getTextField2(), (*route)->getDestinationSubnet().toString());
            // A route may have no next hop, and the field then shows the word null.
            setField(node.getTextField3(),
                     (*route)->getNextHop() ? (*route)->getNextHop()->toString() : QStringLiteral("null"));
        }
        break;
    case C::DATA_TYPE_BOOLEAN:
        setFlag(node.getBooleanComboBox(), value);
        break;
    case C::DATA_TYPE_LONG_BOOL:
        setFlag(node.getBooleanComboBox(), part(0));
        setSpinner(node.getSpinner(), N::number(part(1)));
        break;
    case C::DATA_TYPE_IP_MASK:
        setField(node.getTextField(), N::partText(part(0)));
        setField(node.getTextField2(), N::partText(part(1)));
        break;
    case C::DATA_TYPE_LONG_STRING:
        setSpinner(node.getSpinner(), N::number(part(0)));
        setField(node.getTextField(), N::partText(part(1)));
        break;
    case C::DATA_TYPE_LONG:
        setSpinner(node.getSpinner(), N::number(value));
        break;
    case C::DATA_TYPE_OSPF_NETWORK:
        if (const auto* network = value.tryAs<OspfNetwork>()) {
            setField(node.getTextField(), network->getNetworkNumber().toString());
            setField(node.getTextField2(), network->getWildcardMask().toString());
            setSpinner(node.getSpinner(), network->getAreaNumber());
        }
        break;
    case C::DATA_TYPE_FRAME_RELAY_ROUTE:
        if (const auto* route = value.tryAs<FrameRelayRoute>()) {
            setSpinner(node.getSpinner(), route->getIncomingDlci());
            setSpinner(node.getSpinner2(), route->getOutgoingDlci());
            // The name is wrapped in a value again because the combo box is searched by value.
            node.selectComboValue(Value(route->getOutgoingPortName()));
        }
        break;
    case C::DATA_TYPE_LIST_LONG:
        node.selectComboValue(part(0));
        setSpinner(node.getSpinner(), N::number(part(1)));
        break;
    case C::DATA_TYPE_NAT_POOL:
        setField(node.getTextField(), N::partText(part(0)));
        setField(node.getTextField2(), N::partText(part(1)));
        setField(node.getTextField3(), N::partText(part(2)));
        setField(node.getTextField4(), N::partText(part(3)));
        break;
    case C::DATA_TYPE_ACL:
        // The label is required as well, since it is the only place where the row shows the entry.
        if (const auto* entry = value.tryAs<std::shared_ptr<AccessListEntry>>(); entry && *entry && node.getLabel()) {
            node.getLabel()->setText(ShowConfigCommand::buildAccessListEntry(**entry, node.isStandardAccessList()));
            // Drops the edited entry along with its text. If it stayed, editorValue would go on
            // returning it in place of the item's own value.
            node.setDataObject(std::nullopt);
        }
        break;
    case C::DATA_TYPE_NET: {
        // Held by name: a pointer into a temporary part would dangle.
        const Value areaPart = part(0);
        const Value idsPart = part(1);
        const auto* area = areaPart.tryAs<Value::AddressArray>();
        const auto* ids = idsPart.tryAs<Value::AddressArray>();
        // Both area addresses are tested because they are dereferenced below. The two system ids
        // are passed on as they are, so only their number is checked.
        if (area && ids && area->size() >= 2 && ids->size() >= 2 && (*area)[0] && (*area)[1]) {
            // The text is formatted before setField runs, so if the formatting throws, the field
            // keeps its old content and the other rows can still be filled.
            try {
                setField(node.getTextField(),
                         IsisProtocol::formatNET({*(*area)[0], *(*area)[1]}, {(*ids)[0], (*ids)[1]}));
            } catch (const std::exception&) {
            }
        }
        break;
    }
    case C::DATA_TYPE_BGP_NETWORK:
        if (const auto* network = value.tryAs<BgpNetwork>()) {
            setField(node.getTextField(), network->getNetworkNumber().toString());
            // The second field holds the mask, the same one editorValue hands over as the second
            // argument of BgpNetwork.
            setField(node.getTextField2(), network->getWildcardMask().toString());
        }
        break;
    case C::DATA_TYPE_ADDRESS_LONG:
        setField(node.getTextField(), N::partText(part(0)));
        setSpinner(node.getSpinner(), N::number(part(1)));
        break;
    default:
        // Types without editors have nothing to put back.
        break;
    }
}

}  // namespace kv::assessmentrow
