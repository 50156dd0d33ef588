/*
 * Stores the assessment criteria of a network as XML elements and rebuilds them on load. Two
 * functions handed to TemplateFormat do the work: one walks criteria sets, keyed entries and
 * nested items to write them, the other reads the same tree and adds each finished set to the
 * network. An item's data type decides which value element it may hold, so the type-to-element
 * table, the value reader and the value writer have to agree. Malformed numbers, addresses and
 * missing required parts end the load with an exception, while a value that does not suit its item
 * is logged and left out.
 */
#include "assessment/AssessmentFileFormat.h"

#include "assessment/AssessmentCriteria.h"
#include "xml/TemplateFormat.h"
#include "xml/XMLException.h"

#include "network/Network.h"
#include "network/addr/NumberFormatError.h"
#include "network/routing/IPRoute.h"
#include "network/routing/IsisProtocol.h"
#include "util/Logging.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <limits>

namespace kv {

namespace {

auto logger = logging::getLogger("AssessmentFileFormat");

using C = AssessmentCriteria;

// Malformed input ends the load here. The noreturn mark lets functions such as toAddress end in
// this call without returning a value.
[[noreturn]] void fail(const QString& message)
{
    throw BuildNetworkException(message);
}

QString num(qint64 v)
{
    return QString::number(v);
}

// Short form for the four change flags. The reader's readFlag takes exactly "t" as true, so the
// two must change together.
QString flag(bool on)
{
    return on ? QStringLiteral("t") : QStringLiteral("f");
}

// ---- reading ----

QString attr(const XmlNode& e, const char* name)
{
    // A missing attribute becomes a null string, so callers cannot tell it from an empty one.
    // Where that matters, longAttr asks the node itself.
    return e.attribute(QLatin1String(name)).value_or(QString());
}

// Decimal only, with an optional sign: a template file is anyone's to edit.
qint64 toLong(const QString& text, const QString& where)
{
    // Limits the text to 19 digits, the length of the largest qint64. Longer text, hexadecimal
    // forms and inner spaces are refused before any conversion.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]{1,19}$"));
    const QString t = text.trimmed();
    bool ok = false;
    // A match can still overflow: 9999999999999999999 has 19 digits but exceeds
    // 9223372036854775807, so toLongLong clears ok. Text that does not match leaves ok false as
    // well, and one test covers both cases.
    const qint64 v = decimal.match(t).hasMatch() ? t.toLongLong(&ok, 10) : 0;
    if (!ok)
        fail(where + QStringLiteral(" holds \"") + text + QStringLiteral("\", which is not a number"));
    return v;
}

// The range is tested on the 64-bit value before the cast. 2147483648 passes toLong but fails here
// and does not wrap to a negative number.
int toInt(const QString& text, const QString& where)
{
    const qint64 v = toLong(text, where);
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        fail(where + QStringLiteral(" holds \"") + text + QStringLiteral("\", which is not a 32-bit number"));
    return static_cast<int>(v);
}

// Turns the address parser's error into the load error that other bad input raises, and adds the
// place where the text was found.
Address toAddress(const QString& text, const QString& where)
{
    try {
        return Address(text.trimmed());
    } catch (const NumberFormatError&) {
        fail(where + QStringLiteral(" holds \"") + text + QStringLiteral("\", which is not an address"));
    }
}

// The n-th element of that name below `parent` (from 0), or none.
const XmlNode* nth(const XmlNode& parent, QLatin1String name, int n)
{
    int seen = 0;
    const XmlNode* found = nullptr;
    // Walks depth first in document order, so matches at any level below the parent are counted,
    // not just direct children. It is a std::function because the lambda has to call itself.
    std::function<bool(const XmlNode&)> walk = [&](const XmlNode& e) {
        for (const XmlNode* child : e.children()) {
            // The counter moves only when the name matches, since && stops early otherwise. For n
            // = 1 the first match compares 0 and raises the count to 1, and the second compares 1
            // and is taken.
            if (child->name() == name && seen++ == n) {
                found = child;
                return true;
            }
            if (walk(*child))
                return true;
        }
        return false;
    };
    walk(parent);
    return found;
}

// Only an absent element gives none. One that is present but unreadable ends the load, so a
// caller's default never hides a damaged address.
std::optional<Address> addressIn(const XmlNode& parent, QLatin1String name, int n = 0)
{
    const XmlNode* e = nth(parent, name, n);
    if (!e)
        return std::nullopt;
    return toAddress(e->text(), QStringLiteral("<") + name + QStringLiteral(">"));
}

// For parts without a sensible default: absence ends the load too, and the message names both the
// parent and the missing element.
Address requiredAddressIn(const XmlNode& parent, QLatin1String name, int n = 0)
{
    std::optional<Address> a = addressIn(parent, name, n);
    if (!a)
        fail(QStringLiteral("<") + parent.name() + QStringLiteral("> lacks its <") + name + QStringLiteral(">"));
    return *a;
}

// The default stands in for an absent element only. An empty element is present, holds no number
// and therefore ends the load.
qint64 longIn(const XmlNode& parent, QLatin1String name, qint64 otherwise)
{
    const XmlNode* e = parent.first(name);
    return e ? toLong(e->text(), QStringLiteral("<") + name + QStringLiteral(">")) : otherwise;
}

// Unlike longIn this has no default: a missing attribute ends the load with a message of its own.
qint64 longAttr(const XmlNode& e, const char* name)
{
    const std::optional<QString> v = e.attribute(QLatin1String(name));
    if (!v)
        fail(QStringLiteral("<") + e.name() + QStringLiteral("> lacks its ") + QLatin1String(name));
    return toLong(*v, QStringLiteral("the attribute ") + QLatin1String(name) + QStringLiteral(" of <") + e.name()
                          + QStringLiteral(">"));
}

// The value element each data type is stored as; none for the types the file
// leaves out.
QLatin1String elementOf(int dataType)
{
    // A type added here needs its branch in readValue and its case in writeValue as well. Without
    // an entry here the reader drops the value with a warning, and the writer leaves out an
    // unfitting one without any.
    switch (dataType) {
    case C::DATA_TYPE_STRING: return QLatin1String("aciString");
    case C::DATA_TYPE_BOOLEAN: return QLatin1String("aciBoolean");
    case C::DATA_TYPE_PASSWORD: return QLatin1String("aciPassword");
    case C::DATA_TYPE_LONG: return QLatin1String("aciLong");
    case C::DATA_TYPE_ADDRESS: return QLatin1String("aciAddress");
    case C::DATA_TYPE_LIST: return QLatin1String("aciList");
    case C::DATA_TYPE_IP_MASK: return QLatin1String("aciIpMask");
    case C::DATA_TYPE_DEFAULT_ROUTE: return QLatin1String("aciDefaultRoute");
    case C::DATA_TYPE_OSPF_NETWORK: return QLatin1String("aciOspfNetwork");
    case C::DATA_TYPE_BGP_NETWORK: return QLatin1String("aciBgpNetwork");
    case C::DATA_TYPE_FRAME_RELAY_ROUTE: return QLatin1String("aciFrameRelayRoute");
    case C::DATA_TYPE_LONG_BOOL: return QLatin1String("aciLongBool");
    case C::DATA_TYPE_LONG_STRING: return QLatin1String("aciLongString");
    case C::DATA_TYPE_LIST_LONG: return QLatin1String("aciListLong");
    case C::DATA_TYPE_NAT_POOL: return QLatin1String("aciNatPool");
    case C::DATA_TYPE_NET: return QLatin1String("aciNet");
    case C::DATA_TYPE_ADDRESS_LONG: return QLatin1String("aciAddressLong");
    default: return QLatin1String();
    }
}

// Names an item in log messages, by its label when it has no key.
QString itemName(const AssessmentCriteriaItem& item)
{
    return QStringLiteral("the item ") + (item.getKey().isNull() ? item.getLabel() : item.getKey());
}

// A choice from the item's list; none, with a warning, for a key it lacks.
AssessmentValue choice(const AssessmentCriteriaItem& item, const QString& key)
{
    // An item may have no list at all, in which case no key is accepted. Testing contains first
    // keeps an unknown key from passing as a default value.
    const auto& values = item.getPossibleValues();
    if (values && values->contains(key))
        return values->value(key);
    LOG4CXX_WARN(logger, "The choice \"" << logging::text(key) << "\" of " << logging::text(itemName(item))
                                         << " is not in its list and is left out");
    return {};
}

// Value, level and flag: split from the right, so the value may hold ":".
Password toPassword(const QString& text)
{
    // "a:b:7:true" is cut at the colon before "true" and then at the one before "7", which leaves
    // the value "a:b", the level "7" and a set flag.
    const qsizetype flagAt = text.lastIndexOf(QLatin1Char(':'));
    // A colon at position 0 leaves no room for a level. The guard is needed because lastIndexOf
    // takes a start of -1 as the end of the text and would find the same colon again.
    const qsizetype levelAt = flagAt > 0 ? text.lastIndexOf(QLatin1Char(':'), flagAt - 1) : -1;
    if (levelAt < 0)
        fail(QStringLiteral("<aciPassword> holds no level and flag after its value"));
    const QString level = text.mid(levelAt + 1, flagAt - levelAt - 1);
    // The writer puts "null" where there is no level. That word in any case, or an empty part,
    // reads back as no level.
    const bool absent = level.isEmpty() || level.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0;
    return Password(text.left(levelAt), absent ? std::nullopt : std::optional<QString>(level),
                    text.mid(flagAt + 1).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
}

// The title in the form the IS-IS formatter writes: its readers take other
// forms into values that format to a different title, which would not load.
std::optional<QString> netTitle(const AssessmentValue& value)
{
    // The value must be a list of exactly two address pairs: the area pair first, then the system
    // id pair. A different shape gives no title.
    const auto* list = value.tryAs<AssessmentValue::List>();
    if (!list || list->size() != 2)
        return std::nullopt;
    const auto* area = list->at(0).tryAs<AssessmentValue::AddressArray>();
    const auto* ids = list->at(1).tryAs<AssessmentValue::AddressArray>();
    // Both area addresses must be there because they are dereferenced below. The ids are handed
    // over as optionals and may be absent.
    if (!area || !ids || area->size() != 2 || ids->size() != 2 || !area->at(0) || !area->at(1))
        return std::nullopt;
    try {
        return IsisProtocol::formatNET({*area->at(0), *area->at(1)}, {ids->at(0), ids->at(1)});
    } catch (const NumberFormatError&) {
        return std::nullopt;
    }
}

// Parses a title and accepts it only if formatting the result gives the very same text. What is
// loaded can thus be saved again unchanged; other spellings give none, as does a text that cannot
// be parsed.
std::optional<AssessmentValue> netValue(const QString& text)
{
    try {
        const IsisProtocol::AreaService area = IsisProtocol::getNetAreaService(text);
        const IsisProtocol::SystemIds ids = IsisProtocol::getNetSystemIds(text);
        AssessmentValue value = AssessmentValue::List{AssessmentValue::AddressArray{area[0], area[1]},
                                                      AssessmentValue::AddressArray{ids[0], ids[1]}};
        if (netTitle(value) != text)
            return std::nullopt;
        return value;
    } catch (const NumberFormatError&) {
        return std::nullopt;
    }
}

// Picks the branch by element name; readValueInto has already matched that name to the item's data
// type. An empty result means the value is left out, whereas damaged content ends the load through
// fail.
AssessmentValue readValue(const XmlNode& v, const AssessmentCriteriaItem& item)
{
    const QString& n = v.name();
    const QString where = QStringLiteral("<") + n + QStringLiteral(">");
    // An empty element gives no value, not an empty string.
    if (n == QLatin1String("aciString"))
        return v.text().isEmpty() ? AssessmentValue() : AssessmentValue(v.text());
    // Only "true", in any case and with outer spaces allowed, counts as true. Other text, even an
    // empty one, reads as false and raises no error.
    if (n == QLatin1String("aciBoolean"))
        return v.text().trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    if (n == QLatin1String("aciPassword"))
        return toPassword(v.text());
    if (n == QLatin1String("aciLong"))
        return toLong(v.text(), where);
    if (n == QLatin1String("aciAddress"))
        return toAddress(v.text(), where);
    if (n == QLatin1String("aciList"))
        return choice(item, v.text());
    // The address comes first and the mask second, the order in which writeValue looks for them.
    if (n == QLatin1String("aciIpMask")) {
        return AssessmentValue::List{requiredAddressIn(v, QLatin1String("ipAddress")),
                                     requiredAddressIn(v, QLatin1String("subnetMask"))};
    }
    if (n == QLatin1String("aciDefaultRoute")) {
        // Missing destination parts become the zero address, but a missing next hop stays absent,
        // as the route can exist without one.
        auto route = std::make_shared<IPRoute>(
            addressIn(v, QLatin1String("destinationNetwork")).value_or(Address::ZERO_ADDRESS),
            addressIn(v, QLatin1String("destinationSubnet")).value_or(Address::ZERO_ADDRESS),
            addressIn(v, QLatin1String("nextHop")));
        // The clamp runs on 64 bits before the cast, so a large number ends at the limit and does
        // not wrap. -1 is the lowest distance kept and also the result for a missing element.
        route->setAdminDistance(static_cast<int>(std::clamp<qint64>(
            longIn(v, QLatin1String("administrativeDistance"), -1), -1, IPRoute::MAX_AD)));
        // 4294967297 would become 1 if it were simply cast to a 32-bit int; clamped first, it
        // becomes the largest int. Negative metrics become 0.
        route->setMetric(static_cast<int>(std::clamp<qint64>(longIn(v, QLatin1String("metric"), 0), 0,
                                                             std::numeric_limits<int>::max())));
        return route;
    }
    if (n == QLatin1String("aciOspfNetwork")) {
        return OspfNetwork{requiredAddressIn(v, QLatin1String("networkAddress")),
                           requiredAddressIn(v, QLatin1String("wildcardAddress")),
                           longIn(v, QLatin1String("areaNumber"), 0)};
    }
    if (n == QLatin1String("aciBgpNetwork")) {
        // The result is not kept, because the BGP value is built from the two addresses alone. The
        // call still matters: an area number that is not a number ends the load, as it does for
        // OSPF.
        longIn(v, QLatin1String("areaNumber"), 0);
        return BgpNetwork(requiredAddressIn(v, QLatin1String("networkAddress")),
                          requiredAddressIn(v, QLatin1String("wildcardAddress")));
    }
    if (n == QLatin1String("aciFrameRelayRoute")) {
        const XmlNode* port = v.first(QLatin1String("outgoingPortName"));
        const XmlNode* in = v.first(QLatin1String("incomingDlci"));
        const XmlNode* out = v.first(QLatin1String("outgoingDlci"));
        // All three elements are required, and they are dereferenced right below.
        if (!in || !out || !port)
            fail(where + QStringLiteral(" lacks a DLCI or its port"));
        return FrameRelayRoute(toInt(in->text(), QStringLiteral("<incomingDlci>")),
                               toInt(out->text(), QStringLiteral("<outgoingDlci>")), port->text());
    }
    if (n == QLatin1String("aciLongBool")) {
        // The flag comes first in the list although the long is the stricter part: a missing
        // aciBool reads as false, a missing aciLong ends the load. writeValue expects this same
        // order.
        return AssessmentValue::List{
            attr(v, "aciBool").trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0,
            longAttr(v, "aciLong")};
    }
    // Here the long is the first place of the list, the reverse of aciLongBool.
    if (n == QLatin1String("aciLongString"))
        return AssessmentValue::List{longAttr(v, "aciLong"), attr(v, "aciString")};
    if (n == QLatin1String("aciListLong")) {
        // The choice is resolved first. If the key is not in the item's list, the whole pair is
        // dropped and its long is not even looked at.
        AssessmentValue picked = choice(item, attr(v, "aciString"));
        if (picked.isNone())
            return {};
        return AssessmentValue::List{picked, longAttr(v, "aciLong")};
    }
    if (n == QLatin1String("aciNatPool")) {
        // The three ipAddress elements differ only by position, so their order in the file is part
        // of the value. The result is a list of four: the key and then the addresses in that
        // order.
        return AssessmentValue::List{attr(v, "key"), requiredAddressIn(v, QLatin1String("ipAddress"), 0),
                                     requiredAddressIn(v, QLatin1String("ipAddress"), 1),
                                     requiredAddressIn(v, QLatin1String("ipAddress"), 2)};
    }
    // A title that is not accepted only costs the item its value and a warning, unlike a malformed
    // number, which stops the load.
    if (n == QLatin1String("aciNet")) {
        std::optional<AssessmentValue> net = netValue(v.text());
        if (!net)
            LOG4CXX_WARN(logger, "The NET \"" << logging::text(v.text()) << "\" of " << logging::text(itemName(item))
                                               << " is not one this program writes and is left out");
        return net.value_or(AssessmentValue());
    }
    if (n == QLatin1String("aciAddressLong")) {
        return AssessmentValue::List{toAddress(attr(v, "aciAddress"), QStringLiteral("the attribute aciAddress")),
                                     longAttr(v, "aciLong")};
    }
    // An element name without a branch above yields no value.
    return {};
}

// The item's own aciValue, directly below its aci: a child's value is the child's.
void readValueInto(const XmlNode& aci, AssessmentCriteriaItem& item)
{
    // The loop does not stop at the first match, so if an item has several aciValue elements the
    // last one counts.
    const XmlNode* holder = nullptr;
    for (const XmlNode* c : aci.children())
        if (c->name() == QLatin1String("aciValue"))
            holder = c;
    if (!holder)
        return;
    AssessmentValue value;
    bool held = false;
    // Each fitting element replaces the value read before it, so the last one decides. The held
    // mark is set before the type test and thus also remembers elements that were refused.
    for (const XmlNode* v : holder->children()) {
        held = true;
        if (elementOf(item.getDataType()).isEmpty() || v->name() != elementOf(item.getDataType())) {
            LOG4CXX_WARN(logger, "The value <" << logging::text(v->name()) << "> does not fit "
                                              << logging::text(itemName(item)) << " and is left out");
            continue;
        }
        value = readValue(*v, item);
    }
    // An item whose value was present but could not be used is marked, which keeps it distinct
    // from one that had no value element. An aciValue without child elements leaves the item as it
    // was.
    if (!value.isNone())
        item.resetValue(value);
    else if (held)
        item.setValueLeftOut(true);
}

// ---- writing ----

QString addressText(const AssessmentValue& v)
{
    // Callers must have checked that the value holds an Address, as the cases of writeValue do.
    return v.as<Address>().toString();
}

// Accepts both integer widths a value may hold, so the cases below need no separate 32-bit form.
// The file does not record the width, and readValue returns a qint64.
std::optional<qint64> longOf(const AssessmentValue& v)
{
    if (v.is<qint64>())
        return v.as<qint64>();
    if (v.is<qint32>())
        return v.as<qint32>();
    return std::nullopt;
}

// The key under which the item's list holds the value: the first such key.
std::optional<QString> keyOf(const AssessmentCriteriaItem& item, const AssessmentValue& value)
{
    // The reverse of choice: it searches the list by value because the file stores the key. An
    // item without a list, or a value that is not in it, gives none and the value is not written.
    if (const auto& values = item.getPossibleValues()) {
        for (auto it = values->cbegin(); it != values->cend(); ++it)
            if (it.value() == value)
                return it.key();
    }
    return std::nullopt;
}

// Serves both the OSPF and the BGP case, so a BGP element has an areaNumber too. The key attribute
// is extra information in the file: readValue builds the network from the child elements.
void writeOspf(XmlElement& e, const OspfNetwork& n)
{
    e.setAttribute(QStringLiteral("key"), n.getKey());
    e.add(QStringLiteral("networkAddress"), n.getNetworkNumber().toString());
    e.add(QStringLiteral("wildcardAddress"), n.getWildcardMask().toString());
    e.add(QStringLiteral("areaNumber"), num(n.getAreaNumber()));
}

// Requires the exact size, so once this returns a list the fixed positions read by the callers are
// in range.
const AssessmentValue::List* listOf(const AssessmentValue& v, std::size_t size)
{
    const auto* list = v.tryAs<AssessmentValue::List>();
    return list && list->size() == size ? list : nullptr;
}

// The value element of the item's value; false when the value does not fit
// the item's type or has no form in the file.
bool writeValue(XmlElement& holder, const AssessmentCriteriaItem& item)
{
    // Each case checks the whole value before it adds anything. A false result therefore leaves
    // the holder untouched, and writeItem can drop it without a half-written element reaching the
    // file.
    const AssessmentValue& v = item.getValue();
    switch (item.getDataType()) {
    case C::DATA_TYPE_STRING:
        if (!v.is<QString>())
            return false;
        holder.add(QStringLiteral("aciString"), v.as<QString>());
        return true;
    case C::DATA_TYPE_BOOLEAN:
        if (!v.is<bool>())
            return false;
        holder.add(QStringLiteral("aciBoolean"), v.as<bool>() ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    case C::DATA_TYPE_PASSWORD: {
        if (!v.is<Password>())
            return false;
        const Password& p = v.as<Password>();
        // Gives value, level and flag joined by colons, for example "abc:null:true" for an
        // encrypted "abc" without a level. toPassword splits from the right, so the flag and level
        // must stay last and hold no colon.
        holder.add(QStringLiteral("aciPassword"), p.getValueIgnoreEncryption() + QLatin1Char(':')
                                                      + p.getLevel().value_or(QStringLiteral("null")) + QLatin1Char(':')
                                                      + (p.isEncrypted() ? QStringLiteral("true") : QStringLiteral("false")));
        return true;
    }
    case C::DATA_TYPE_LONG:
        if (!longOf(v))
            return false;
        holder.add(QStringLiteral("aciLong"), num(*longOf(v)));
        return true;
    case C::DATA_TYPE_ADDRESS:
        if (!v.is<Address>())
            return false;
        holder.add(QStringLiteral("aciAddress"), addressText(v));
        return true;
    case C::DATA_TYPE_LIST: {
        // Stores the key and not the value, since choice looks the value up again in the item's
        // list on load.
        const std::optional<QString> key = keyOf(item, v);
        if (!key)
            return false;
        holder.add(QStringLiteral("aciList"), *key);
        return true;
    }
    case C::DATA_TYPE_IP_MASK: {
        const auto* list = listOf(v, 2);
        if (!list || !list->at(0).is<Address>() || !list->at(1).is<Address>())
            return false;
        XmlElement& e = holder.add(QStringLiteral("aciIpMask"));
        e.add(QStringLiteral("ipAddress"), addressText(list->at(0)));
        e.add(QStringLiteral("subnetMask"), addressText(list->at(1)));
        return true;
    }
    case C::DATA_TYPE_DEFAULT_ROUTE: {
        const auto* route = v.tryAs<std::shared_ptr<IPRoute>>();
        // The value can hold the route type and still have a null pointer, so both are tested
        // before the dereference.
        if (!route || !*route)
            return false;
        const IPRoute& r = **route;
        XmlElement& e = holder.add(QStringLiteral("aciDefaultRoute"));
        e.setAttribute(QStringLiteral("key"), r.getKey());
        e.add(QStringLiteral("destinationNetwork"), r.getDestinationNetwork().toString());
        e.add(QStringLiteral("destinationSubnet"), r.getDestinationSubnet().toString());
        // A route without next hop leaves it out, so the file reads back.
        if (r.getNextHop())
            e.add(QStringLiteral("nextHop"), r.getNextHop()->toString());
        e.add(QStringLiteral("administrativeDistance"), num(r.getAdministrativeDistance()));
        e.add(QStringLiteral("metric"), num(r.getMetric()));
        return true;
    }
    case C::DATA_TYPE_OSPF_NETWORK:
        if (!v.is<OspfNetwork>())
            return false;
        writeOspf(holder.add(QStringLiteral("aciOspfNetwork")), v.as<OspfNetwork>());
        return true;
    case C::DATA_TYPE_BGP_NETWORK:
        if (!v.is<BgpNetwork>())
            return false;
        // Writes the same child elements as the OSPF case; only the element name tells the two
        // apart on load.
        writeOspf(holder.add(QStringLiteral("aciBgpNetwork")), v.as<BgpNetwork>());
        return true;
    case C::DATA_TYPE_FRAME_RELAY_ROUTE: {
        if (!v.is<FrameRelayRoute>())
            return false;
        const FrameRelayRoute& r = v.as<FrameRelayRoute>();
        XmlElement& e = holder.add(QStringLiteral("aciFrameRelayRoute"));
        e.add(QStringLiteral("incomingDlci"), num(r.getIncomingDlci()));
        e.add(QStringLiteral("outgoingDlci"), num(r.getOutgoingDlci()));
        e.add(QStringLiteral("outgoingPortName"), r.getOutgoingPortName());
        return true;
    }
    case C::DATA_TYPE_LONG_BOOL: {
        const auto* list = listOf(v, 2);
        if (!list || !list->at(0).is<bool>() || !longOf(list->at(1)))
            return false;
        XmlElement& e = holder.add(QStringLiteral("aciLongBool"));
        // Attributes are read by name, so their order here is free, but the list positions are
        // not: the flag is at 0 and the long at 1.
        e.setAttribute(QStringLiteral("aciLong"), num(*longOf(list->at(1))));
        e.setAttribute(QStringLiteral("aciBool"), list->at(0).as<bool>() ? QStringLiteral("true") : QStringLiteral("false"));
        return true;
    }
    case C::DATA_TYPE_LONG_STRING: {
        const auto* list = listOf(v, 2);
        if (!list || !longOf(list->at(0)) || !list->at(1).is<QString>())
            return false;
        XmlElement& e = holder.add(QStringLiteral("aciLongString"));
        e.setAttribute(QStringLiteral("aciLong"), num(*longOf(list->at(0))));
        e.setAttribute(QStringLiteral("aciString"), list->at(1).as<QString>());
        return true;
    }
    case C::DATA_TYPE_LIST_LONG: {
        const auto* list = listOf(v, 2);
        if (!list || !longOf(list->at(1)))
            return false;
        // As with aciList, the first part must be in the item's list. A value missing there makes
        // the whole pair unwritable, long included.
        const std::optional<QString> key = keyOf(item, list->at(0));
        if (!key)
            return false;
        XmlElement& e = holder.add(QStringLiteral("aciListLong"));
        e.setAttribute(QStringLiteral("aciLong"), num(*longOf(list->at(1))));
        e.setAttribute(QStringLiteral("aciString"), *key);
        return true;
    }
    case C::DATA_TYPE_NAT_POOL: {
        const auto* list = listOf(v, 4);
        // The size test comes first and makes begin() + 1 valid. The other three places must all
        // be addresses, or nothing is written.
        if (!list || !list->at(0).is<QString>()
            || !std::all_of(list->begin() + 1, list->end(), [](const AssessmentValue& a) { return a.is<Address>(); }))
            return false;
        XmlElement& e = holder.add(QStringLiteral("aciNatPool"));
        // Positions 1 to 3 are written in order, because readValue fetches them again as the
        // first, second and third ipAddress.
        for (int i = 1; i < 4; ++i)
            e.add(QStringLiteral("ipAddress"), addressText(list->at(i)));
        e.setAttribute(QStringLiteral("key"), list->at(0).as<QString>());
        return true;
    }
    case C::DATA_TYPE_NET: {
        const std::optional<QString> title = netTitle(v);
        // Reads the fresh title back and compares the result with the original value. A value that
        // would load as something different is refused here, with a warning from writeItem, and is
        // not changed silently.
        if (!title || netValue(*title) != v)
            return false;
        holder.add(QStringLiteral("aciNet"), *title);
        return true;
    }
    case C::DATA_TYPE_ADDRESS_LONG: {
        const auto* list = listOf(v, 2);
        if (!list || !list->at(0).is<Address>() || !longOf(list->at(1)))
            return false;
        XmlElement& e = holder.add(QStringLiteral("aciAddressLong"));
        e.setAttribute(QStringLiteral("aciAddress"), addressText(list->at(0)));
        e.setAttribute(QStringLiteral("aciLong"), num(*longOf(list->at(1))));
        return true;
    }
    default:
        // Access-list and address-pair values are not kept in the file.
        return false;
    }
}

// Writes a null text as the word "null", which keeps it distinct from an empty one. readItem turns
// that word back into a null key.
QString nullText(const QString& text)
{
    return text.isNull() ? QStringLiteral("null") : text;
}

// ---- templates ----

AssessmentItems readEntry(const XmlNode& e)
{
    const QString key = attr(e, "key");
    // The number of child elements sets the number of places, and the i attributes fill them in
    // any order. With three children the valid indices are 0 to 2. An unknown element still
    // counts, so a place that no item claims stays null.
    AssessmentItems items(e.children().size());
    for (const XmlNode* c : e.children()) {
        if (c->name() != QLatin1String("aci")) {
            LOG4CXX_WARN(logger, "Unknown element name - " << logging::text(c->name()));
            continue;
        }
        const int i = toInt(attr(*c, "i"), QStringLiteral("the index i of an item of ") + key);
        // Checked as a signed int before the cast below, where a negative index would become a
        // huge position.
        if (i < 0 || i >= static_cast<int>(items.size()))
            fail(QStringLiteral("the item index ") + num(i) + QStringLiteral(" lies outside the entry ") + key
                 + QStringLiteral(" of ") + num(static_cast<qint64>(items.size())) + QStringLiteral(" places"));
        // An item written as null comes back as a null pointer, so the later rows keep their
        // index.
        items[static_cast<std::size_t>(i)] = AssessmentFileFormat::readItem(*c);
    }
    return items;
}

// A count of changes to make in a test network: 0 to 1000.
int changes(const QString& text, const QString& where)
{
    // Text that is no 32-bit number ends the load in toInt; the narrower range is tested after
    // that.
    const int n = toInt(text, where);
    if (n < 0 || n > 1000)
        fail(where + QStringLiteral(" holds ") + num(n) + QStringLiteral(", outside 0 to 1000"));
    return n;
}

void readCriteria(const XmlNode& e, Network& network)
{
    // Collects all parts in local variables first, so the order of the child elements does not
    // matter. If one of them fails, this set is not added to the network at all.
    const QString name = attr(e, "name");
    QString description;
    int random = 0;
    int remove = 0;
    AssessmentCriteria::CriteriaMap map;
    for (const XmlNode* c : e.children()) {
        const QString& n = c->name();
        if (n == QLatin1String("description"))
            description = c->text().isEmpty() ? QString() : c->text();
        else if (n == QLatin1String("randomChanges"))
            random = changes(c->text(), QStringLiteral("<randomChanges>"));
        else if (n == QLatin1String("removeChanges"))
            remove = changes(c->text(), QStringLiteral("<removeChanges>"));
        else if (n == QLatin1String("map")) {
            for (const XmlNode* entry : c->children()) {
                if (entry->name() == QLatin1String("e"))
                    map.insert(attr(*entry, "key"), readEntry(*entry));
                else
                    LOG4CXX_WARN(logger, "Unknown element name - " << logging::text(entry->name()));
            }
        } else {
            LOG4CXX_WARN(logger, "Unknown element name - " << logging::text(n));
        }
    }
    auto criteria = std::make_shared<AssessmentCriteria>(name, description, std::move(map));
    criteria->setNoOfRandomChanges(random);
    criteria->setNoOfRemoveChanges(remove);
    network.addAssessmentCriteria(criteria);
}

}  // namespace

// Writes everything of an item but its index i, which the caller sets: the position in the entry
// for a top-level item, the child's own index for a nested one.
void AssessmentFileFormat::writeItem(XmlElement& aci, const AssessmentCriteriaItem* item)
{
    // A missing item still gets a full set of attributes so that its place in the entry survives.
    // The dt of "0" is needed because readItem parses the data type before it looks for the "null"
    // mark, and an absent one would end the load.
    if (!item) {
        aci.setAttribute(QStringLiteral("a"), QStringLiteral("null"));
        aci.setAttribute(QStringLiteral("l"), QString(""));
        aci.setAttribute(QStringLiteral("ck"), QString(""));
        aci.setAttribute(QStringLiteral("dt"), QStringLiteral("0"));
        return;
    }
    aci.setAttribute(QStringLiteral("a"), item->isAssessable() ? QStringLiteral("true") : QStringLiteral("false"));
    aci.setAttribute(QStringLiteral("l"), nullText(item->getLabel()));
    aci.setAttribute(QStringLiteral("ck"), nullText(item->getKey()));
    aci.setAttribute(QStringLiteral("dt"), num(item->getDataType()));
    // A negative code or limit stands for "not set" and is left out. The reader turns the missing
    // attribute back into -1.
    if (item->getPossibleValuesType() >= 0)
        aci.setAttribute(QStringLiteral("pdt"), num(item->getPossibleValuesType()));
    if (item->getMinValue() >= 0)
        aci.setAttribute(QStringLiteral("m"), num(item->getMinValue()));
    if (item->getMaxValue() >= 0)
        aci.setAttribute(QStringLiteral("x"), num(item->getMaxValue()));
    aci.setAttribute(QStringLiteral("r"), flag(item->isRandom()));
    aci.setAttribute(QStringLiteral("e"), flag(item->isRemove()));
    aci.setAttribute(QStringLiteral("r2"), flag(item->isRandomizeable()));
    aci.setAttribute(QStringLiteral("e2"), flag(item->isRemoveable()));
    if (item->hasValue()) {
        // The holder is built apart and joined to the item only on success, so a refused value
        // leaves no empty aciValue behind. The warning is kept for types that do have an element;
        // the others are skipped quietly.
        auto holder = std::make_unique<XmlElement>(QStringLiteral("aciValue"));
        if (writeValue(*holder, *item)) {
            aci.append(std::move(holder));
        } else if (!elementOf(item->getDataType()).isEmpty()) {
            LOG4CXX_WARN(logger, "The value " << logging::text(item->getValue().toText()) << " of "
                                              << logging::text(itemName(*item))
                                              << " does not fit its type and is not saved");
        }
    }
    if (item->hasChildren()) {
        XmlElement& children = aci.add(QStringLiteral("aciChildren"));
        // Null children are skipped, unlike null items of an entry, because a child is identified
        // by its own index and not by its place.
        for (const auto& child : *item->getChildren()) {
            if (!child)
                continue;
            XmlElement& c = children.add(QStringLiteral("aci"));
            c.setAttribute(QStringLiteral("i"), num(child->getIdx()));
            writeItem(c, child.get());
        }
    }
}

// Rebuilds one item together with its children by calling itself. The depth grows by one per
// level, and the limit keeps a deeply nested file from exhausting the stack.
std::shared_ptr<AssessmentCriteriaItem> AssessmentFileFormat::readItem(const XmlNode& aci, int depth)
{
    if (depth > MAX_DEPTH)
        fail(QStringLiteral("assessment items are nested deeper than ") + num(MAX_DEPTH));
    // Both numbers are required: an absent attribute reads as empty text, which toInt refuses.
    // This also holds for items marked as null.
    const int idx = toInt(attr(aci, "i"), QStringLiteral("the index i of an item"));
    const int dataType = toInt(attr(aci, "dt"), QStringLiteral("the data type dt of an item"));
    const QString a = attr(aci, "a");
    const QString label = attr(aci, "l");
    QString key = attr(aci, "ck");
    if (key.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        key = QString();
    // A missing or blank attribute gives -1, the "not set" that writeItem leaves out. Other text
    // must be a number, and the second argument names the attribute in the error.
    const auto optionalLong = [&](const char* name, const char* what) -> qint64 {
        const QString text = attr(aci, name);
        return text.trimmed().isEmpty() ? -1 : toLong(text, QString::fromLatin1(what) + QStringLiteral(" of an item"));
    };
    const qint64 minValue = optionalLong("m", "the minimum m");
    const qint64 maxValue = optionalLong("x", "the maximum x");
    const qint64 pdt = optionalLong("pdt", "the list code pdt");
    // Comes after the numbers on purpose or not, the effect is that a null item with a damaged
    // number still ends the load.
    if (a.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0)
        return nullptr;

    auto item = std::make_shared<AssessmentCriteriaItem>(a.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0,
                                                         label, key, idx, dataType, minValue, maxValue);
    // The file holds only the code of a standard list, and the list itself is looked up here. The
    // range is tested on 64 bits, so the cast to int cannot wrap; a code outside it leaves the
    // item without a list. This has to happen before readValueInto, because choice needs the list.
    if (pdt >= AssessmentCriteriaItem::YES_NO_VALUE_TYPE && pdt <= AssessmentCriteriaItem::ISIS_LEVEL_VALUE_TYPE) {
        if (auto values = AssessmentCriteriaItem::standardPossibleValues(static_cast<int>(pdt)))
            item->setPossibleValues(static_cast<int>(pdt), *values);
    }
    // A blank or missing flag keeps what the new item started with. Otherwise only the exact text
    // "t" sets it, so "true" or "T" switches the flag off.
    const auto readFlag = [&](const char* name, void (AssessmentCriteriaItem::*set)(bool)) {
        const QString text = attr(aci, name);
        if (!text.trimmed().isEmpty())
            (item.get()->*set)(text == QLatin1String("t"));
    };
    readFlag("r", &AssessmentCriteriaItem::setRandom);
    readFlag("e", &AssessmentCriteriaItem::setRemove);
    readFlag("r2", &AssessmentCriteriaItem::setRandomizeable);
    readFlag("e2", &AssessmentCriteriaItem::setRemoveable);
    // Runs once the data type and the list of choices are in place, as both decide whether the
    // value is accepted.
    readValueInto(aci, *item);
    for (const XmlNode* c : aci.children()) {
        if (c->name() != QLatin1String("aciChildren"))
            continue;
        AssessmentItems children;
        for (const XmlNode* child : c->children()) {
            if (child->name() != QLatin1String("aci"))
                continue;
            // Null children are not kept, so a position in this vector need not equal the child's
            // index. Each child carries the index it read from i.
            if (auto read = readItem(*child, depth + 1))
                children.push_back(std::move(read));
        }
        item->setChildren(children);
    }
    return item;
}

void AssessmentFileFormat::write(XmlElement& container, const Network& network)
{
    for (const auto& base : network.getAssessmentCriteria()) {
        // The network holds its criteria through a base type, and those of another kind have no
        // form here and are passed over.
        const auto* criteria = dynamic_cast<const AssessmentCriteria*>(base.get());
        if (!criteria)
            continue;
        XmlElement& e = container.add(QStringLiteral("criteria"));
        e.setAttribute(QStringLiteral("name"), criteria->getName());
        // No description is written empty and reads back as none.
        e.add(QStringLiteral("description"), criteria->getDescription().isNull() ? QString("") : criteria->getDescription());
        e.add(QStringLiteral("randomChanges"), num(criteria->getNoOfRandomChanges()));
        e.add(QStringLiteral("removeChanges"), num(criteria->getNoOfRemoveChanges()));
        XmlElement& map = e.add(QStringLiteral("map"));
        QStringList keys = criteria->getCriteria().keys();
        // Sorting gives the same order of entries on each save, whatever order the map returns. It
        // compares plain text, so "R10" comes before "R2".
        std::sort(keys.begin(), keys.end());
        for (const QString& key : keys) {
            XmlElement& entry = map.add(QStringLiteral("e"));
            entry.setAttribute(QStringLiteral("key"), key);
            const AssessmentItems& items = criteria->getCriteria().value(key);
            for (std::size_t i = 0; i < items.size(); ++i) {
                XmlElement& aci = entry.add(QStringLiteral("aci"));
                // The index is the position in the entry, and null items are written as well. The
                // number of elements thus equals the number of places, which readEntry relies on
                // to size its list.
                aci.setAttribute(QStringLiteral("i"), num(static_cast<qint64>(i)));
                writeItem(aci, items[i].get());
            }
        }
    }
}

// Sets are added one after the other, so when a later one fails the earlier ones are already in
// the network. The exception passes through to the caller.
void AssessmentFileFormat::read(const XmlNode& container, Network& network)
{
    for (const XmlNode* c : container.children()) {
        if (c->name() == QLatin1String("criteria"))
            readCriteria(*c, network);
        else
            LOG4CXX_WARN(logger, "Unknown element name - " << logging::text(c->name()));
    }
}

// Registers the pair with TemplateFormat, the reader first and the writer second.
void installAssessmentFileFormat()
{
    TemplateFormat::install(&AssessmentFileFormat::read, &AssessmentFileFormat::write);
}

}  // namespace kv
