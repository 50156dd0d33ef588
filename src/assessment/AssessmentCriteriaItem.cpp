/*
 * Models one entry in a tree of assessment criteria, pairing a key and label with a data type, an
 * optional value and optional child items. The data type decides which kind of value copyValue
 * will carry over, and the possible-values type decides which standard choice table clone
 * rebuilds. Cloning ties these together: it makes a fresh item, restores its flags, copies the
 * value by type and then recurses into the children, so a whole subtree is duplicated from its
 * root. A value that does not fit its data type is dropped from the copy, and the copy is marked
 * to show it.
 */
#include "assessment/AssessmentCriteriaItem.h"

#include "assessment/AssessmentCriteria.h"
#include "network/packet/AccessList.h"
#include "network/routing/IPRoute.h"

namespace kv {

// The shorter constructors all delegate down to this one, so the rule in its body applies however
// an item is made. It sets only a default: a later setRemoveable call, such as the one in clone,
// overrides it.
AssessmentCriteriaItem::AssessmentCriteriaItem(bool assessable, const QString& label, const QString& key, int idx,
                                               int dataType, qint64 minValue, qint64 maxValue)
    : key_(key),
      label_(label),
      idx_(idx),
      dataType_(dataType),
      minValue_(minValue),
      maxValue_(maxValue),
      assessable_(assessable)
{
    // A choice or yes/no setting is never removed from a test network unless asked again.
    if (dataType == AssessmentCriteria::DATA_TYPE_LIST || dataType == AssessmentCriteria::DATA_TYPE_BOOLEAN)
        setRemoveable(false);
}

// Passes -1 for both bounds when the caller gives no range.
AssessmentCriteriaItem::AssessmentCriteriaItem(bool assessable, const QString& label, const QString& key, int idx,
                                               int dataType)
    : AssessmentCriteriaItem(assessable, label, key, idx, dataType, -1, -1)
{
}

AssessmentCriteriaItem::AssessmentCriteriaItem(bool assessable, const QString& label, const QString& key, int idx)
    : AssessmentCriteriaItem(assessable, label, key, idx, AssessmentCriteria::DATA_TYPE_STRING)
{
}

// Builds an assessable string item that has no index. The key comes first here, while the other
// constructors take the label before the key.
AssessmentCriteriaItem::AssessmentCriteriaItem(const QString& key, const QString& label)
    : AssessmentCriteriaItem(true, label, key, NO_INDEX)
{
}

void AssessmentCriteriaItem::setPossibleValues(int type, const PossibleValues& values)
{
    possibleValuesType_ = type;
    possibleValues_ = values;
}

// Drops everything up to and including the first colon. For "Ports:Fa0:1" the colon is at 5, so
// mid(6) gives "Fa0:1" and later colons survive. A label without a colon is returned whole, and a
// null label stays null.
QString AssessmentCriteriaItem::getDisplayLabel() const
{
    if (label_.isNull())
        return QString();
    const qsizetype colon = label_.indexOf(QLatin1Char(':'));
    return colon < 0 ? label_ : label_.mid(colon + 1);
}

QString AssessmentCriteriaItem::toString() const
{
    const auto flag = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("AssessmentCriteriaItem [ key=") + key_ + QStringLiteral(", label=") + label_
        + QStringLiteral(", idx=") + QString::number(idx_) + QStringLiteral(", assessable=") + flag(assessable_)
        + QStringLiteral(", hasChildren=") + flag(hasChildren()) + QStringLiteral(", dataType=")
        + QString::number(dataType_) + QStringLiteral(" ]");
}

// Builds the choice table for a standard type on each call. An empty optional means the type has
// no standard table, which clone relies on to skip setting one.
std::optional<PossibleValues> AssessmentCriteriaItem::standardPossibleValues(int type)
{
    using C = AssessmentCriteria;
    switch (type) {
    case YES_NO_VALUE_TYPE:
        return C::buildYesNoValueMap();
    case CLOCK_RATE_VALUE_TYPE:
        return C::buildClockRateValueMap();
    case INTERFACE_VALUE_TYPE:
        return C::buildInterfaceValueMap();
    case PORT_DUPLEX_VALUE_TYPE:
        return C::buildPortDuplexValueMap();
    case TRUNK_MODE_VALUE_TYPE:
        return C::buildTrunkModeValueMap();
    case SWITCHPORT_ENCAPSULATION_VALUE_TYPE:
        return C::buildSwitchportEncapsulationValueMap();
    case PORT_SPEED_VALUE_TYPE:
        return C::buildPortSpeedValueMap();
    case SERIAL_ENCAPSULATION_VALUE_TYPE:
        return C::buildSerialEncapsulationValueMap();
    case DTE_DCE_VALUE_TYPE:
        return C::buildDteDceValueMap();
    case PORT_FRAME_LMI_VALUE_TYPE:
        return C::buildPortFrameLmiValueMap();
    case VTP_CLIENT_SERVER_VALUE_TYPE:
        return C::buildVtpClientServerValueMap();
    case FRAME_RELAY_ROUTE_INTERFACE_VALUE_TYPE:
        return C::buildFrameRelayInterfaceValueMap();
    case CONFIG_REG_VALUE_TYPE:
        return C::buildConfigRegValueMap();
    case SUBINT_SWITCHPORT_ENCAPSULATION_VALUE_TYPE:
        return C::buildSubIntSwitchportEncapsulationValueMap();
    case ISIS_LEVEL_VALUE_TYPE:
        return C::buildIsisLevelValueMap();
    default:
        return std::nullopt;
    }
}

namespace {

// Accepts the three forms a choice may take: text, a 32-bit number or a duplex mode. The duplex
// mode is held by pointer, so the copy refers to the same mode object. Anything else gives an
// empty value.
AssessmentValue copyChoice(const AssessmentValue& value)
{
    if (value.is<QString>() || value.is<qint32>() || value.is<const PortDuplexMode*>())
        return value;
    return {};
}

// A copy of a list value when it holds `size` elements.
AssessmentValue copyList(const AssessmentValue& value, size_t size)
{
    // tryAs yields null for a value of another kind, so the pointer must be tested before the size
    // is read.
    const auto* list = value.tryAs<AssessmentValue::List>();
    return list && list->size() == size ? value : AssessmentValue();
}

}  // namespace

// Returns a copy of the value if it has the form its data type requires, and an empty value
// otherwise. Routes and access list entries are held through shared pointers, so they are rebuilt
// as new objects; returning the value itself would leave both items sharing one.
AssessmentValue AssessmentCriteriaItem::copyValue(const AssessmentValue& value, int dataType)
{
    using C = AssessmentCriteria;
    switch (dataType) {
    case C::DATA_TYPE_STRING:
        // Other kinds of value are turned into text here, but an empty value stays empty and does
        // not become an empty string.
        return value.isNone() ? AssessmentValue() : AssessmentValue(value.toText());
    case C::DATA_TYPE_LIST:
        return copyChoice(value);
    case C::DATA_TYPE_DEFAULT_ROUTE:
        // Both tests are needed: the value may be of another kind, or it may hold a null pointer.
        if (const auto* route = value.tryAs<std::shared_ptr<IPRoute>>(); route && *route) {
            return std::make_shared<IPRoute>((*route)->getDestinationNetwork(), (*route)->getDestinationSubnet(),
                                             (*route)->getNextHop());
        }
        return {};
    case C::DATA_TYPE_BOOLEAN:
        return value.is<bool>() ? value : AssessmentValue();
    case C::DATA_TYPE_PASSWORD:
        return value.is<Password>() ? value : AssessmentValue();
    case C::DATA_TYPE_LONG_BOOL:
    case C::DATA_TYPE_IP_MASK:
    case C::DATA_TYPE_LONG_STRING:
        return copyList(value, 2);
    // A 32-bit number is widened, so a qint32 of 7 is copied as a qint64 of 7 and the copy holds
    // one numeric type.
    case C::DATA_TYPE_LONG:
        if (value.is<qint32>())
            return static_cast<qint64>(value.as<qint32>());
        return value.is<qint64>() ? value : AssessmentValue();
    case C::DATA_TYPE_ADDRESS:
        return value.is<Address>() ? value : AssessmentValue();
    case C::DATA_TYPE_OSPF_NETWORK:
        return value.is<OspfNetwork>() ? value : AssessmentValue();
    case C::DATA_TYPE_FRAME_RELAY_ROUTE:
        return value.is<FrameRelayRoute>() ? value : AssessmentValue();
    case C::DATA_TYPE_LIST_LONG:
        // The first element is filtered as a choice and the second is taken as it is. An
        // unsuitable first element becomes empty, yet the list keeps its two positions.
        if (const auto* list = value.tryAs<AssessmentValue::List>(); list && list->size() == 2)
            return AssessmentValue::List{copyChoice(list->at(0)), list->at(1)};
        return {};
    case C::DATA_TYPE_NAT_POOL:
        return copyList(value, 4);
    case C::DATA_TYPE_NET:
        return copyList(value, 2);
    case C::DATA_TYPE_BGP_NETWORK:
        return value.is<BgpNetwork>() ? value : AssessmentValue();
    // A copy keeps every value: the session's copies of a template must
    // still hold what the instructor prescribed.
    case C::DATA_TYPE_NAT_ADDR_ADDR:
    case C::DATA_TYPE_ADDRESS_LONG:
        return copyList(value, 2);
    case C::DATA_TYPE_ACL:
        if (const auto* entry = value.tryAs<std::shared_ptr<AccessListEntry>>(); entry && *entry)
            return std::make_shared<AccessListEntry>(**entry);
        return {};
    default:
        // Group items hold no value.
        return {};
    }
}

// Accepts the same types that copyValue handles, plus DATA_TYPE_NONE, which copyValue leaves to
// its default. A new data type has to be added to both switches.
bool AssessmentCriteriaItem::isKnownDataType(int dataType)
{
    using C = AssessmentCriteria;
    switch (dataType) {
    case C::DATA_TYPE_NONE:
    case C::DATA_TYPE_STRING:
    case C::DATA_TYPE_LIST:
    case C::DATA_TYPE_DEFAULT_ROUTE:
    case C::DATA_TYPE_BOOLEAN:
    case C::DATA_TYPE_PASSWORD:
    case C::DATA_TYPE_LONG_BOOL:
    case C::DATA_TYPE_IP_MASK:
    case C::DATA_TYPE_LONG_STRING:
    case C::DATA_TYPE_LONG:
    case C::DATA_TYPE_ADDRESS:
    case C::DATA_TYPE_OSPF_NETWORK:
    case C::DATA_TYPE_FRAME_RELAY_ROUTE:
    case C::DATA_TYPE_LIST_LONG:
    case C::DATA_TYPE_NAT_POOL:
    case C::DATA_TYPE_NAT_ADDR_ADDR:
    case C::DATA_TYPE_ACL:
    case C::DATA_TYPE_NET:
    case C::DATA_TYPE_BGP_NETWORK:
    case C::DATA_TYPE_ADDRESS_LONG:
        return true;
    default:
        return false;
    }
}

std::shared_ptr<AssessmentCriteriaItem> AssessmentCriteriaItem::clone() const
{
    auto copy = std::make_shared<AssessmentCriteriaItem>(isAssessable(), getLabel(), getKey(), getIdx(),
                                                         getDataType(), getMinValue(), getMaxValue());
    // The table is rebuilt from its type, not copied from this item. Yes/no is tested first
    // because it goes through the setter overload that takes no type.
    if (possibleValuesType_ == YES_NO_VALUE_TYPE)
        copy->setPossibleValues(AssessmentCriteria::buildYesNoValueMap());
    else if (auto standard = standardPossibleValues(possibleValuesType_))
        copy->setPossibleValues(possibleValuesType_, *standard);
    copy->setRandom(random_);
    copy->setRemove(remove_);
    copy->setRandomizeable(randomizeable_);
    // Must follow construction, since the constructor forces this flag to false for list and
    // boolean items.
    copy->setRemoveable(removeable_);
    if (hasValue())
        copy->resetValue(copyValue(value_, dataType_));
    // Runs after the value is copied because it compares the two items. For example, a
    // DATA_TYPE_NET list of three elements fails the size check of two, so the copy is empty and
    // gets marked. A mark already on this item is carried along.
    copy->setValueLeftOut(valueLeftOut_ || (hasValue() && !copy->hasValue()));
    if (hasChildren()) {
        AssessmentItems children;
        children.reserve(children_->size());
        for (const auto& child : *children_) {
            // A null child is kept as null, so the other children hold the same positions in the
            // copy.
            children.push_back(child ? child->clone() : nullptr);
        }
        if (!children.empty())
            copy->setChildren(children);
    }
    return copy;
}

}  // namespace kv
