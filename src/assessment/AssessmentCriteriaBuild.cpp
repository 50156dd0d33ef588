// The template builders: from a master network, the groups of items for the
// settings each device, port, sub-interface and routing process really holds.
// An item exists only for a setting that is set or off its factory default;
// no item leaves a builder with a value.

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentUtility.h"
#include "assessment/AssessmentValueException.h"
#include "network/Network.h"
#include "network/device/Host.h"
#include "network/packet/AccessList.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/NodePorts.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "util/Logging.h"

namespace kv {

namespace {

using Item = AssessmentCriteriaItem;
using ItemPtr = std::shared_ptr<AssessmentCriteriaItem>;
using Value = AssessmentValue;
using C = AssessmentCriteria;

// The function-local static is made on first use, so logging works whatever the order in which the
// program's static objects are set up.
const log4cxx::LoggerPtr& logger()
{
    static const log4cxx::LoggerPtr log = logging::getLogger("AssessmentCriteria");
    return log;
}

// A device setting for the template. One the device cannot read (kept in
// another form than it reads) is left out; the log names it.
template <typename Device, typename... Rest> Value readSetting(Device* device, int idx, Rest&&... rest)
{
    // The cast to Node* picks the device overload of getValue, as ports and routing processes are
    // read through the same name. Any further arguments are passed on unchanged, such as the
    // password name of a 1900 enable level.
    try {
        return AssessmentUtility::getValue(static_cast<Node*>(device), idx, std::forward<Rest>(rest)...);
    } catch (const AssessmentValueException& e) {
        KV_LOG_ERROR(logger(), e.getMessage());
        // An empty value answers false to isSet, isTrue and isFalse alike, so a row that rests on
        // one of these makes no item, and the walk goes on with the next setting.
        return {};
    }
}

// What a row of the builders' tables fixes besides group, index and type.
struct Row {
    // Rows without a range leave both limits at -1. The limits are 64-bit because the OSPF network
    // row goes up to 4294967295, beyond a 32-bit int.
    qint64 min = -1;
    qint64 max = -1;
    // Names the list of allowed answers by type; makeItem turns the type into the list itself.
    int choices = Item::NONE_VALUE_TYPE;
};

// Single point through which the builders below make their items. It hands over label, key, index,
// type and range but no value, which keeps the template free of the master's answers.
ItemPtr makeItem(const QString& label, const QString& key, int idx, int dataType, Row row = {})
{
    auto item = std::make_shared<Item>(true, label, key, idx, dataType, row.min, row.max);
    // Yes/no has its own branch and sets its list without a type. Other types go through
    // standardPossibleValues, and a type for which that yields nothing leaves the item without
    // choices.
    if (row.choices == Item::YES_NO_VALUE_TYPE)
        item->setPossibleValues(C::buildYesNoValueMap());
    else if (auto list = Item::standardPossibleValues(row.choices))
        item->setPossibleValues(row.choices, *list);
    return item;
}

// The label comes from the group's table, and getLabel throws std::out_of_range for an index
// without one. Nothing here catches that, so an index lacking a label ends the whole construction.
ItemPtr labelled(const QString& group, const QString& key, int idx, int dataType, Row row = {})
{
    return makeItem(C::getLabel(group, idx), key, idx, dataType, row);
}

// Fixes type and choice list together, so that every boolean made here offers the same yes and no.
ItemPtr yesNo(const QString& group, const QString& key, int idx)
{
    return labelled(group, key, idx, C::DATA_TYPE_BOOLEAN, Row {-1, -1, Item::YES_NO_VALUE_TYPE});
}

// A parent of entries, made only when it has at least one.
ItemPtr parentOf(const QString& label, const QString& key, int idx, const AssessmentItems& children)
{
    // Null stands for "no such setting"; put() skips it and the place in the array stays empty.
    if (children.empty())
        return nullptr;
    // The parent repeats the index of its children, so both belong to the same setting, but its
    // type is a plain string whatever theirs is.
    auto parent = makeItem(label, key, idx, C::DATA_TYPE_STRING);
    parent->setChildren(children);
    return parent;
}

// Tells whether there is a value at all; a flag that is present and false counts as set.
bool isSet(const Value& value)
{
    return !value.isNone();
}

// tryAs gives null for a value of another type, so an empty or non-boolean value is not true.
bool isTrue(const Value& value)
{
    const bool* flag = value.tryAs<bool>();
    return flag && *flag;
}

// Not the opposite of isTrue: an empty value is neither. Rows for settings that are on by default
// need this, as !isTrue would also make an item for a setting that could not be read.
bool isFalse(const Value& value)
{
    const bool* flag = value.tryAs<bool>();
    return flag && !*flag;
}

// A list of two whose first element is a true flag (the CDP settings, port security).
bool flagOfPair(const Value& value)
{
    // The size is tested before at(0) is used; a list of another length counts as flag off.
    const auto* list = value.tryAs<Value::List>();
    return list && list->size() == 2 && isTrue(list->at(0));
}

// A list of two with (any / both) elements present: address and mask.
bool pairSet(const Value& value, bool both)
{
    // For an address without a mask the answer is true with `both` false, and false with `both`
    // true. Devices ask for both halves, router ports and sub-interfaces for either.
    const auto* list = value.tryAs<Value::List>();
    if (!list || list->size() != 2)
        return false;
    return both ? isSet(list->at(0)) && isSet(list->at(1)) : isSet(list->at(0)) || isSet(list->at(1));
}

// Anything that is not a text becomes a null QString, which differs from every default name.
// Callers that compare with != therefore have to consider the empty value as well.
QString text(const Value& value)
{
    const QString* t = value.tryAs<QString>();
    return t ? *t : QString();
}

// Accepts both integer widths, since tryAs matches the exact stored type. Everything else gives 0,
// so an empty value cannot be told from a stored zero.
qint64 number(const Value& value)
{
    if (const auto* n = value.tryAs<qint64>())
        return *n;
    if (const auto* n = value.tryAs<qint32>())
        return *n;
    return 0;
}

// These words become fields of item keys, so their spelling is part of the key format.
QString flagText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// For switch 2950 A with an encrypted secret this gives "Switch 2950A_true". The password text
// itself does not enter the key.
QString passwordKey(const QString& deviceKey, const Value& password)
{
    const auto* p = password.tryAs<Password>();
    return deviceKey + C::DELIM + flagText(p && p->isEncrypted());
}

// A value that is no Password gives null, so callers can pass the result straight to put(). The
// VTY rows also use the null as a sign that no password is set.
ItemPtr passwordItem(const QString& group, const QString& deviceKey, int idx, const Value& value)
{
    return value.is<Password>() ? labelled(group, passwordKey(deviceKey, value), idx, C::DATA_TYPE_PASSWORD) : nullptr;
}

// The word "null" holds the place of a missing address, so the fields after it keep their position
// in the key.
QString nullable(const std::optional<Address>& address)
{
    return address ? address->toString() : QStringLiteral("null");
}

// Same placeholder for texts; a text that is present but empty stays empty and is not turned into
// "null".
QString nullable(const std::optional<QString>& text)
{
    return text ? *text : QStringLiteral("null");
}

// VLAN 1 is left out; the walk ends at the first VLAN without a name.
ItemPtr vlanParent(const QString& group, const QString& deviceKey, int idx, const Value& value)
{
    AssessmentItems children;
    if (const auto* vlans = value.tryAs<Value::Vlans>()) {
        for (const Vlan& vlan : *vlans) {
            // This test comes before the name test, so an unnamed VLAN 1 does not end the walk.
            // With VLANs 1, 10 "sales", 20 without a name and 30 "lab", in that order, one child
            // is made, for 10.
            if (vlan.getId() == 1)
                continue;
            if (vlan.getName().isEmpty())
                break;
            // Number and key both use the id, as in "Switch 2950A_10"; the VLAN's name stays out
            // of the template.
            children.push_back(makeItem(QStringLiteral("Number ") + QString::number(vlan.getId()),
                deviceKey + C::DELIM + QString::number(vlan.getId()), idx, C::DATA_TYPE_STRING));
        }
    }
    return parentOf(C::getLabel(group, idx), deviceKey, idx, children);
}

// One name item per host name, holding one address item per address.
ItemPtr hostsParent(const QString& group, const QString& deviceKey, int idx, const Value& value)
{
    AssessmentItems names;
    if (const auto* table = value.tryAs<Value::Map>()) {
        for (auto it = table->cbegin(); it != table->cend(); ++it) {
            const QString nameKey = deviceKey + C::DELIM + it.key();
            AssessmentItems addresses;
            // Empty slots of the address array are skipped. A name whose value is not an address
            // array still gets its item, just without addresses.
            if (const auto* array = it->tryAs<Value::AddressArray>()) {
                for (const auto& address : *array) {
                    if (address)
                        addresses.push_back(makeItem(QStringLiteral("Address"),
                            nameKey + C::DELIM + address->toString(), idx, C::DATA_TYPE_ADDRESS));
                }
            }
            auto name = makeItem(it.key(), nameKey, idx, C::DATA_TYPE_STRING);
            name->setChildren(addresses);
            names.push_back(name);
        }
    }
    return parentOf(C::getLabel(group, idx), deviceKey, idx, names);
}

// The entry texts of a translation table, split at "&"; entries of fewer than
// two parts are left out.
QList<QStringList> translationParts(const Value& value)
{
    QList<QStringList> entries;
    if (const auto* list = value.tryAs<Value::List>()) {
        for (const Value& entry : *list) {
            // An entry that is not a text becomes an empty string, which splits into one part and
            // so falls out at the size test. This also lets natParent use parts 0 and 1 without a
            // check.
            const QStringList parts = text(entry).split(QLatin1Char('&'));
            if (parts.size() >= 2)
                entries << parts;
        }
    }
    return entries;
}

// Serves the six NAT settings. The pool setting is a map of address arrays and returns early; the
// other five are lists of "&"-joined texts and share the loop below.
ItemPtr natParent(const QString& deviceKey, int idx, const Value& value)
{
    const QString group = C::ROUTER2600;
    const QString label = C::getLabel(group, idx);
    // Appends the fields to the device key in the order given. That order is the key format of
    // each entry kind, so it must not be rearranged to match the label.
    const auto key = [&deviceKey](const QStringList& fields) { return deviceKey + C::DELIM + fields.join(C::DELIM); };
    AssessmentItems children;
    if (idx == C::ROUTER_2600_NAT_POOL) {
        if (const auto* pools = value.tryAs<Value::Map>()) {
            for (auto it = pools->cbegin(); it != pools->cend(); ++it) {
                // A pool needs exactly three slots: start, end and mask. A slot may be empty and
                // then shows as "null", but an array of another length drops the pool.
                const auto* array = it->tryAs<Value::AddressArray>();
                if (!array || array->size() != 3)
                    continue;
                children.push_back(makeItem(QStringLiteral("Name / Start / End / Mask"),
                    key({nullable(array->at(0)), nullable(array->at(1)), nullable(array->at(2)), it.key()}), idx,
                    C::DATA_TYPE_NAT_POOL));
            }
        }
        return parentOf(label, deviceKey, idx, children);
    }
    for (const QStringList& parts : translationParts(value)) {
        const QString& p1 = parts.at(0);
        const QString& p2 = parts.at(1);
        switch (idx) {
        case C::ROUTER_2600_NAT_IN_SOURCE_STATIC:
            // Both addresses are copied from the entry as texts; they are not parsed or checked
            // here.
            children.push_back(
                makeItem(QStringLiteral("Local Address /  Global Address"), key({p1, p2}), idx, C::DATA_TYPE_IP_MASK));
            break;
        case C::ROUTER_2600_NAT_IN_SOURCE_DYNAMIC:
            // "1&pool1" and "1&pool1&overload" both count as access list and pool and give the key
            // end "false_1_pool1". Any other shape, such as a different third part or more than
            // three parts, takes the interface form and starts its fields with "true".
            if (parts.size() == 2 || (parts.size() == 3 && parts.at(2) == QLatin1String("overload")))
                children.push_back(makeItem(QStringLiteral("Access List / NAT Pool"),
                    key({QStringLiteral("false"), p1, p2}), idx, C::DATA_TYPE_LONG_STRING, Row {1, 199}));
            else
                children.push_back(
                    makeItem(QStringLiteral("Interface / Access List"), key({QStringLiteral("true"), p1, p2}), idx,
                        C::DATA_TYPE_LIST_LONG, Row {1, 199, Item::INTERFACE_VALUE_TYPE}));
            break;
        case C::ROUTER_2600_NAT_IN_DEST_DYNAMIC:
            // Here the flag for the interface form comes last in the key, not first as for the
            // inside source, and any part beyond the second is enough to set it.
            if (parts.size() == 2)
                children.push_back(makeItem(QStringLiteral("List Id Pool ID"), key({p1, p2, QStringLiteral("false")}),
                    idx, C::DATA_TYPE_LONG_STRING));
            else
                children.push_back(makeItem(QStringLiteral("List ID Interface"), key({p1, p2, QStringLiteral("true")}),
                    idx, C::DATA_TYPE_LONG_STRING, Row {-1, -1, Item::INTERFACE_VALUE_TYPE}));
            break;
        case C::ROUTER_2600_NAT_OUT_SOURCE_STATIC:
            children.push_back(
                makeItem(QStringLiteral("Global Local"), key({p1, p2}), idx, C::DATA_TYPE_NAT_ADDR_ADDR));
            break;
        case C::ROUTER_2600_NAT_OUT_SOURCE_DYNAMIC:
            children.push_back(
                makeItem(QStringLiteral("List Id Pool ID"), key({p1, p2}), idx, C::DATA_TYPE_LONG_STRING));
            break;
        default:
            break;
        }
    }
    // With no usable entries the result is null, so an empty translation table leaves its place in
    // the router's array empty.
    return parentOf(label, deviceKey, idx, children);
}

ItemPtr routesParent(const QString& deviceKey, const Value& value)
{
    const int idx = C::ROUTER_2600_DEFAULT_ROUTES;
    AssessmentItems children;
    if (const auto* routes = value.tryAs<Value::Map>()) {
        for (const Value& entry : *routes) {
            // tryAs yields a pointer to the shared pointer, so both levels are tested before the
            // route is used. Routes not marked static are passed over, which keeps other entries
            // of the table out of the template.
            const auto* route = entry.tryAs<std::shared_ptr<IPRoute>>();
            if (route && *route && (*route)->isStatic())
                children.push_back(makeItem(QStringLiteral("Net/Sub/Next Hop"),
                    deviceKey + C::DELIM + (*route)->getKey(), idx, C::DATA_TYPE_DEFAULT_ROUTE));
        }
    }
    return parentOf(C::getLabel(C::ROUTER2600, idx), deviceKey, idx, children);
}

// Two levels: a list item per access list (made even without entries), an
// entry item per entry, its key carrying every field of the entry.
ItemPtr accessListsParent(const QString& deviceKey, const Value& value)
{
    const int idx = C::ROUTER_2600_ACCESS_LISTS;
    AssessmentItems lists;
    if (const auto* all = value.tryAs<Value::AccessLists>()) {
        for (const auto& list : *all) {
            if (!list)
                continue;
            // A list without an id is kept and appears as "null" in both its key and its label.
            const QString id = nullable(list->getId());
            // The type number is part of the key, so two lists with the same id but different
            // types get different keys.
            const QString listKey = deviceKey + C::DELIM + id + C::DELIM + QString::number(list->getType());
            AssessmentItems entries;
            for (const AccessListEntry& e : list->getEntries()) {
                // Twelve fields in a fixed order. Missing addresses, protocol or port are written
                // as "null", so a field can be found by position; adding or moving one changes the
                // key of every entry.
                const QStringList fields {flagText(e.isPermit()), nullable(e.getSourceAddress()), nullable(e.getMask()),
                    nullable(e.getDestAddress()), nullable(e.getDestinationMask()), nullable(e.getProtocol()),
                    flagText(e.isHost()), flagText(e.isDestinationHost()), flagText(e.isEstablished()),
                    flagText(e.isEchoReply()), flagText(e.isUnreachable()), nullable(e.getPort())};
                entries.push_back(makeItem(
                    QString(QLatin1String("")), listKey + C::DELIM + fields.join(C::DELIM), idx, C::DATA_TYPE_ACL));
            }
            auto item = makeItem(id + QStringLiteral(" ")
                    + (list->isStandardList() ? QStringLiteral(" (Standard)") : QStringLiteral(" (Extended)")),
                listKey, idx, C::DATA_TYPE_STRING);
            // Set directly rather than through parentOf, which would drop a list that has no
            // entries.
            item->setChildren(entries);
            lists.push_back(item);
        }
    }
    return parentOf(C::getLabel(C::ROUTER2600, idx), deviceKey, idx, lists);
}

// Files an item at the place given by its own index. The index is not checked against the array,
// so the array must have been made with the count of the item's group. A second item with the same
// index replaces the first.
void put(AssessmentItems& items, const ItemPtr& item)
{
    if (item)
        items[static_cast<size_t>(item->getIdx())] = item;
}

// A device without an id gives a null text, and its group key is then just the group name.
QString idOf(const Node& device)
{
    return device.getId().value_or(QString());
}

// Both ends are included: numbered("F0/", 1, 10) gives F0/1 to F0/10. An end below the start gives
// an empty list.
QStringList numbered(const char* prefix, int from, int to)
{
    QStringList names;
    for (int n = from; n <= to; ++n)
        names << QString::fromLatin1(prefix) + QString::number(n);
    return names;
}

}  // namespace

// The template starts without a name, to be given later through setName. The network pointer is
// used during construction and not kept.
AssessmentCriteria::AssessmentCriteria(Network* network) : AssessmentCriteriaBase(QString())
{
    AssessmentItems counts(ELEMENT_COUNT_NETWORK);
    // All six counts are made whatever the network holds, and they share the key "Network", so the
    // index is what tells them apart. Unlike the device items, they are marked as neither
    // randomizable nor removable.
    for (int i = 0; i < ELEMENT_COUNT_NETWORK; ++i) {
        auto item = std::make_shared<Item>(true, getLabel(NETWORK, i), QString(NETWORK), i, DATA_TYPE_NONE);
        item->setRandomizeable(false);
        item->setRemoveable(false);
        counts[static_cast<size_t>(i)] = item;
    }
    // Stored before the null test, so a template made without a network still has its counts
    // group.
    criteriaMap_.insert(NETWORK, counts);
    if (!network)
        return;
    // The device's name is read for the log before any cast, so the node list must not hold null
    // pointers.
    for (Node* device : network->getNodes()) {
        KV_LOG_INFO(logger(), QStringLiteral("####################     NODE ") + device->getName());
        // A 3550 is also a 2950: it must reach only its own builder.
        if (auto* host = dynamic_cast<Host*>(device))
            buildDefaultHost(*host);
        else if (auto* s1900 = dynamic_cast<Switch1900*>(device))
            buildDefault1900Switch(*s1900);
        else if (auto* s3550 = dynamic_cast<Switch3550*>(device))
            buildDefault2950Switch(*s3550, SWITCH3550, ELEMENT_COUNT_SWITCHES_3550, numbered("F0/", 1, 10));
        else if (auto* s2950 = dynamic_cast<Switch2950*>(device))
            buildDefault2950Switch(*s2950, SWITCH2950, ELEMENT_COUNT_SWITCHES_2950, numbered("F0/", 1, 12));
        else if (auto* router = dynamic_cast<Router2600*>(device))
            buildDefault2600Router(*router);
    }
}

void AssessmentCriteria::buildDefaultHost(Host& host)
{
    const QString key = HOST + idOf(host);
    AssessmentItems items(ELEMENT_COUNT_HOSTS);
    // Address, mask and gateway are judged one by one; a host with an address and no gateway gets
    // places 0 and 1 and leaves 2 empty, provided its mask is set.
    for (int idx : {HOSTS_IP_ADDR, HOSTS_SUBMASK_ADDR, HOSTS_DEFGATE_ADDR}) {
        if (isSet(readSetting(&host, idx)))
            put(items, labelled(HOST, key, idx, DATA_TYPE_ADDRESS));
    }
    // Made when the flag is on. When it is off or unreadable the place stays empty.
    if (isTrue(readSetting(&host, HOSTS_OBTAINIP_ADDR)))
        put(items, yesNo(HOST, key, HOSTS_OBTAINIP_ADDR));
    // Stored even when no item was made, so each host is present in the template with an array of
    // four places.
    criteriaMap_.insert(key, items);
}

// `count` does double duty: it sizes the array and decides whether index 19 is considered. `group`
// must match it, because the labels are looked up by group and index.
void AssessmentCriteria::buildDefault2950Switch(
    Switch& device, const QString& group, int count, const QStringList& ports)
{
    const QString key = group + idOf(device);
    // Reads the device again at each call, so a value needed for two decisions is kept in a local
    // below.
    const auto value = [&device](int idx) { return readSetting(&device, idx); };
    AssessmentItems items(static_cast<size_t>(count));
    // The isSet test is needed beside the comparison, since text() of an empty value also differs
    // from "switch". The comparison is case-sensitive.
    const Value hostname = value(SWITCHES_2950_HOSTNAME);
    if (isSet(hostname) && text(hostname) != QLatin1String("switch"))
        put(items, labelled(group, key, SWITCHES_2950_HOSTNAME, DATA_TYPE_STRING));
    // An address without its mask, or a mask without its address, makes no item.
    if (pairSet(value(SWITCHES_2950_IP_ADDR_SUBMASK_ADDR), true))
        put(items, labelled(group, key, SWITCHES_2950_IP_ADDR_SUBMASK_ADDR, DATA_TYPE_IP_MASK));
    if (isSet(value(SWITCHES_2950_DEFGATE_ADDR)))
        put(items, labelled(group, key, SWITCHES_2950_DEFGATE_ADDR, DATA_TYPE_ADDRESS));
    put(items, passwordItem(group, key, SWITCHES_2950_SECRET, value(SWITCHES_2950_SECRET)));
    put(items, passwordItem(group, key, SWITCHES_2950_ENABLE_PWD, value(SWITCHES_2950_ENABLE_PWD)));
    // The CDP rows hang on the flag, the first element of the pair; a changed number with the flag
    // off makes no item.
    if (flagOfPair(value(SWITCHES_2950_CDPHOLD)))
        put(items, labelled(group, key, SWITCHES_2950_CDPHOLD, DATA_TYPE_LONG_BOOL, Row {10, 255}));
    if (flagOfPair(value(SWITCHES_2950_CDPTIMER)))
        put(items, labelled(group, key, SWITCHES_2950_CDPTIMER, DATA_TYPE_LONG_BOOL, Row {5, 254}));
    put(items, vlanParent(group, key, SWITCHES_2950_VLAN, value(SWITCHES_2950_VLAN)));
    // Domain and password are read up front because either of them also calls for the VTP mode
    // item further down.
    const bool domain = isSet(value(SWITCHES_2950_VTP_DOMAIN));
    const bool vtpPassword = isSet(value(SWITCHES_2950_VTP_PWD));
    if (domain)
        put(items, labelled(group, key, SWITCHES_2950_VTP_DOMAIN, DATA_TYPE_STRING));
    if (vtpPassword)
        put(items, labelled(group, key, SWITCHES_2950_VTP_PWD, DATA_TYPE_STRING));
    // The mode item is left out in one case: the running configuration contains the VTP client
    // entry, its flag is not true, and neither domain nor password is set. A domain alone is thus
    // enough to have the mode assessed.
    if (!device.getRunningConfig()->contains(QString(Node::VTP_CLIENT)) || isTrue(value(SWITCHES_2950_VTP_MODE))
        || domain || vtpPassword)
        put(items,
            labelled(group, key, SWITCHES_2950_VTP_MODE, DATA_TYPE_BOOLEAN,
                Row {-1, -1, AssessmentCriteriaItem::VTP_CLIENT_SERVER_VALUE_TYPE}));
    for (int idx : {SWITCHES_2950_BANNER_LOGIN, SWITCHES_2950_BANNER_MOTD}) {
        if (isSet(value(idx)))
            put(items, labelled(group, key, idx, DATA_TYPE_STRING));
    }
    put(items, hostsParent(group, key, SWITCHES_2950_IPHOSTS, value(SWITCHES_2950_IPHOSTS)));
    // Kept in a local because a VTY password also calls for the login item below.
    const ItemPtr vtyPassword = passwordItem(group, key, SWITCHES_2950_VTY_PWD, value(SWITCHES_2950_VTY_PWD));
    put(items, vtyPassword);
    put(items, passwordItem(group, key, SWITCHES_2950_CON_PWD, value(SWITCHES_2950_CON_PWD)));
    // A password with login switched off still gets the login item, so the template covers the
    // flag in either state. The console row has no such link and needs the flag to be on.
    if (isTrue(value(SWITCHES_2950_VTY_LOG)) || vtyPassword)
        put(items, yesNo(group, key, SWITCHES_2950_VTY_LOG));
    for (int idx : {SWITCHES_2950_CON_LOG, SWITCHES_2950_SERVICEPWD_ENCRYPT}) {
        if (isTrue(value(idx)))
            put(items, yesNo(group, key, idx));
    }
    // The length test has to come first. For a 2950 it is 19 > 19, which is false, so the setting
    // is not read and nothing is written past the last place, 18. For a 3550 it is 20 > 19.
    if (count > SWITCHES_3550_IP_ROUTING && isTrue(value(SWITCHES_3550_IP_ROUTING)))
        put(items, yesNo(group, key, SWITCHES_3550_IP_ROUTING));
    // The map receives a copy of the array, so every put() must come before this line; a later one
    // would change just the local array.
    criteriaMap_.insert(key, items);
    addPortGroups(device, key, ports);
}

void AssessmentCriteria::buildDefault1900Switch(Switch1900& device)
{
    const QString group = SWITCH1900;
    const QString key = group + idOf(device);
    const auto value = [&device](int idx) { return readSetting(&device, idx); };
    AssessmentItems items(ELEMENT_COUNT_SWITCHES_1900);
    // Any host name that is set makes the item; no factory name is exempted here as it is for the
    // 2950 and the router.
    if (isSet(value(SWITCHES_1900_HOSTNAME)))
        put(items, labelled(group, key, SWITCHES_1900_HOSTNAME, DATA_TYPE_STRING));
    if (pairSet(value(SWITCHES_1900_IP_ADDR_SUBMASK_ADDR), true))
        put(items, labelled(group, key, SWITCHES_1900_IP_ADDR_SUBMASK_ADDR, DATA_TYPE_IP_MASK));
    if (isSet(value(SWITCHES_1900_DEFGATE_ADDR)))
        put(items, labelled(group, key, SWITCHES_1900_DEFGATE_ADDR, DATA_TYPE_ADDRESS));
    put(items, passwordItem(group, key, SWITCHES_1900_SECRET, value(SWITCHES_1900_SECRET)));
    AssessmentItems levels;
    // Sixteen reads, one per level. Level 0 is stored under the plain setting name, level 5 under
    // that name with "_5" appended.
    for (int level = 0; level <= 15; ++level) {
        const QString name = level == 0 ? QString(Node::ENABLE_PASSWORD)
                                        : QString(Node::ENABLE_PASSWORD) + QLatin1Char('_') + QString::number(level);
        // The name travels as the extra argument of readSetting, because the sixteen levels share
        // one index.
        const Value password = readSetting(&device, SWITCHES_1900_LEVEL, name);
        if (password.is<Password>())
            levels.push_back(makeItem(QStringLiteral("Level ") + QString::number(level),
                passwordKey(key, password) + DELIM + QString::number(level), SWITCHES_1900_LEVEL, DATA_TYPE_PASSWORD));
    }
    // Child keys end in the level, for example "Switch 1900A_true_5" for an encrypted password at
    // level 5. With no password at any level the place stays empty.
    put(items, parentOf(getLabel(group, SWITCHES_1900_LEVEL), key, SWITCHES_1900_LEVEL, levels));
    // The CDP ranges of this model differ from the shared builder's: 5 to 255 against 10 to 255
    // for the hold time, and 5 to 900 against 5 to 254 for the timer.
    if (flagOfPair(value(SWITCHES_1900_CDPHOLD)))
        put(items, labelled(group, key, SWITCHES_1900_CDPHOLD, DATA_TYPE_LONG_BOOL, Row {5, 255}));
    if (flagOfPair(value(SWITCHES_1900_CDPTIMER)))
        put(items, labelled(group, key, SWITCHES_1900_CDPTIMER, DATA_TYPE_LONG_BOOL, Row {5, 900}));
    put(items, vlanParent(group, key, SWITCHES_1900_VLAN, value(SWITCHES_1900_VLAN)));
    const bool domain = isSet(value(SWITCHES_1900_VTP_DOMAIN));
    const bool vtpPassword = isSet(value(SWITCHES_1900_VTP_PWD));
    if (domain)
        put(items, labelled(group, key, SWITCHES_1900_VTP_DOMAIN, DATA_TYPE_STRING));
    if (vtpPassword)
        put(items, labelled(group, key, SWITCHES_1900_VTP_PWD, DATA_TYPE_STRING));
    // Same rule as for the other switches: domain or password brings the mode item with it,
    // whatever the mode itself is.
    if (!device.getRunningConfig()->contains(QString(Node::VTP_CLIENT)) || isTrue(value(SWITCHES_1900_VTP_MODE))
        || domain || vtpPassword)
        put(items,
            labelled(group, key, SWITCHES_1900_VTP_MODE, DATA_TYPE_BOOLEAN,
                Row {-1, -1, AssessmentCriteriaItem::VTP_CLIENT_SERVER_VALUE_TYPE}));
    criteriaMap_.insert(key, items);
    // Twelve Ethernet ports and then the two Fast Ethernet ports, 26 and 27; the numbers between
    // are not asked for.
    QStringList ports = numbered("E0/", 1, 12);
    ports << QStringLiteral("F0/26") << QStringLiteral("F0/27");
    addPortGroups(device, key, ports);
}

void AssessmentCriteria::buildDefault2600Router(Router2600& router)
{
    const QString group = ROUTER2600;
    const QString key = group + idOf(router);
    const auto value = [&router](int idx) { return readSetting(&router, idx); };
    AssessmentItems items(ELEMENT_COUNT_ROUTER_2600);
    // The name exempted here is "Router" with a capital, so a router renamed to "router" does get
    // the item.
    const Value hostname = value(ROUTER_2600_HOSTNAME);
    if (isSet(hostname) && text(hostname) != QLatin1String("Router"))
        put(items, labelled(group, key, ROUTER_2600_HOSTNAME, DATA_TYPE_STRING));
    put(items, passwordItem(group, key, ROUTER_2600_SECRET, value(ROUTER_2600_SECRET)));
    put(items, passwordItem(group, key, ROUTER_2600_ENABLE_PWD, value(ROUTER_2600_ENABLE_PWD)));
    if (flagOfPair(value(ROUTER_2600_CDPHOLD)))
        put(items, labelled(group, key, ROUTER_2600_CDPHOLD, DATA_TYPE_LONG_BOOL, Row {10, 255}));
    if (flagOfPair(value(ROUTER_2600_CDPTIMER)))
        put(items, labelled(group, key, ROUTER_2600_CDPTIMER, DATA_TYPE_LONG_BOOL, Row {5, 254}));
    for (int idx : {ROUTER_2600_BANNER_LOGIN, ROUTER_2600_BANNER_MOTD}) {
        if (isSet(value(idx)))
            put(items, labelled(group, key, idx, DATA_TYPE_STRING));
    }
    put(items, hostsParent(group, key, ROUTER_2600_IPHOSTS, value(ROUTER_2600_IPHOSTS)));
    const ItemPtr vtyPassword = passwordItem(group, key, ROUTER_2600_VTY_PWD, value(ROUTER_2600_VTY_PWD));
    put(items, vtyPassword);
    put(items, passwordItem(group, key, ROUTER_2600_CON_PWD, value(ROUTER_2600_CON_PWD)));
    // As on the switches, a VTY password is enough for the login item, even with login off.
    if (isTrue(value(ROUTER_2600_VTY_LOG)) || vtyPassword)
        put(items, yesNo(group, key, ROUTER_2600_VTY_LOG));
    // Yes/no settings made when they differ from the factory default.
    const std::pair<int, bool> flags[] = {{ROUTER_2600_CON_LOG, true}, {ROUTER_2600_SERVICEPWD_ENCRYPT, true},
        {ROUTER_2600_IP_DOMAIN_LOOKUP, false}, {ROUTER_2600_FRAME_RELAY_SWITCHING, true},
        {ROUTER_2600_IP_CLASSLESS, false}, {ROUTER_2600_IP_SUBNETZERO, false}, {ROUTER_2600_IP_HTTP_SERVER, true}};
    // The second member says which state makes the item: IP domain lookup is listed with false, so
    // it appears when switched off, and the HTTP server with true, so it appears when switched on.
    for (const auto& [idx, madeWhen] : flags) {
        const Value flag = value(idx);
        // Testing for true or false explicitly keeps a flag that could not be read out of the
        // template in both cases.
        if (madeWhen ? isTrue(flag) : isFalse(flag))
            put(items, yesNo(group, key, idx));
    }
    // Protocol groups go straight into the map under their own keys and not into `items`. The two
    // calls write different keys, so the result does not depend on their order.
    buildProtocolGroups(router, key, false);
    // Relies on the NAT indexes being consecutive, 18 to 23; natParent gives null for a setting
    // without entries.
    for (int idx = ROUTER_2600_NAT_POOL; idx <= ROUTER_2600_NAT_OUT_SOURCE_DYNAMIC; ++idx)
        put(items, natParent(key, idx, value(idx)));
    put(items, routesParent(key, value(ROUTER_2600_DEFAULT_ROUTES)));
    put(items, accessListsParent(key, value(ROUTER_2600_ACCESS_LISTS)));
    // The auxiliary line keeps password and login apart: unlike on the VTY lines, a password alone
    // does not bring the login item.
    put(items, passwordItem(group, key, ROUTER_2600_AUX_PWD, value(ROUTER_2600_AUX_PWD)));
    if (isTrue(value(ROUTER_2600_AUX_LOG)))
        put(items, yesNo(group, key, ROUTER_2600_AUX_LOG));
    // 8450 is 0x2102 in hexadecimal, and a register holding it makes no item. Every other value
    // does, with a choice list instead of a numeric range.
    if (number(value(ROUTER_2600_CONFIG_REG)) != 8450)
        put(items,
            labelled(group, key, ROUTER_2600_CONFIG_REG, DATA_TYPE_LIST,
                Row {-1, -1, AssessmentCriteriaItem::CONFIG_REG_VALUE_TYPE}));
    buildProtocolGroups(router, key, true);
    criteriaMap_.insert(key, items);
    addPortGroups(
        router, key, {QStringLiteral("F0/0"), QStringLiteral("F0/1"), QStringLiteral("S0/0"), QStringLiteral("S0/1")});
    // Loopbacks are not in the fixed port list, so they are fetched separately, one group per
    // number. A router without running ports simply gets none.
    if (NodePorts* ports = router.getRunningPorts()) {
        for (LoopbackInterface* loopback : ports->getLoopbackInterfaces())
            criteriaMap_.insert(key + DELIM + LOOPBACK + QString::number(loopback->getId()), setPortConfigs(*loopback));
    }
}

void AssessmentCriteria::addPortGroups(Node& device, const QString& deviceKey, const QStringList& ports)
{
    // setPortConfigs may add sub-interface groups to the same map. As an argument it has finished
    // before insert starts, so the two changes do not overlap.
    for (const QString& name : ports) {
        // Every port of the model's list, cabled or not; a device lacking one has no group for it.
        if (NodeInterface* port = device.getInterface(name))
            criteriaMap_.insert(deviceKey + DELIM + name, setPortConfigs(*port));
    }
}

void AssessmentCriteria::buildProtocolGroups(Router2600& router, const QString& deviceKey, bool linkState)
{
    const QString group = PROTOCOL;
    // Item keys start from these two parts, giving "PROTOCOL_RIP_Router 2600_A" for RIP on router
    // A. Here group name and id are separated, unlike in the group key "Router 2600A_RIP".
    const QString prefix = QString(PROTOCOL) + DELIM;
    const QString suffix = DELIM + QString(ROUTER2600) + DELIM + idOf(router);
    // The labels also become part of the parents' keys, so a new wording in the label table
    // changes those keys too.
    const QString networksLabel = getLabel(group, PROTOCOL_NETWORKS);
    const QString networkLabel = getLabel(group, PROTOCOL_NETWORK);
    // One child per key of the statement map, the key as the child key's last field.
    const auto children
        = [](const Value& map, const QString& label, const QString& keyPrefix, int idx, int dataType, Row row) {
              // A value that is no map gives an empty list, which parentOf turns into no item at
              // all.
              AssessmentItems items;
              if (const auto* entries = map.tryAs<Value::Map>()) {
                  for (auto it = entries->cbegin(); it != entries->cend(); ++it)
                      items.push_back(makeItem(label, keyPrefix + it.key(), idx, dataType, row));
              }
              return items;
          };
    // The router must have a running configuration, as the pointer is used untested. Process
    // values below are read without readSetting, so an exception from such a read is not caught
    // here.
    Config& store = *router.getRunningConfig();
    if (!linkState) {
        AssessmentItems rip(ELEMENT_COUNT_PROTOCOL);
        IPProtocol* process = store.getRipProtocol();
        // Both conditions are needed: a stored process, and one of the two versions running.
        if (process && (router.isRIPRunning() || router.isRIP2Running())) {
            const QString p = prefix + PROTOCOL_RIP + suffix;
            // The key ends in the running version, "_2" if version 2 runs and "_1" otherwise, so
            // version 2 wins should both be on.
            put(rip,
                labelled(group, p + DELIM + (router.isRIP2Running() ? QStringLiteral("2") : QStringLiteral("1")),
                    PROTOCOL_VERSION, DATA_TYPE_LONG, Row {1, 2}));
            put(rip,
                parentOf(networksLabel, p + DELIM + networksLabel, PROTOCOL_NETWORKS,
                    children(AssessmentUtility::getValue(process, PROTOCOL_NETWORKS), networkLabel,
                        p + DELIM + QStringLiteral("Networks") + DELIM, PROTOCOL_NETWORKS, DATA_TYPE_ADDRESS, Row {})));
            // This item and the passive ports are made for any running RIP, whether or not the
            // settings differ from their defaults.
            put(rip, yesNo(group, p, PROTOCOL_DEFAULT_INFO_ORIG));
            put(rip, buildPassivePorts(p));
        }
        // Stored even when RIP is off, as an array of 14 empty places. The numbered protocols
        // below get a group just for the processes that exist.
        criteriaMap_.insert(deviceKey + DELIM + PROTOCOL_RIP, rip);

        // One row per protocol that may run several processes; `joint` is the text between the
        // protocol name and the number in the group key.
        struct Numbered {
            QLatin1String name;
            bool running;
            Config::ProtocolMap* processes;
            QLatin1String joint;
        };
        const Numbered kinds[] = {
            {PROTOCOL_IGRP, router.isIgrpRunning(), &router.getIgrpProtocols(), PROTOCOL_AS},
            {PROTOCOL_EIGRP, router.isEigrpRunning(), &router.getEigrpProtocols(), PROTOCOL_AS},
            {PROTOCOL_OSPF, router.isOspfRunning(), &router.getOspfProtocols(), PROTOCOL_PID},
        };
        for (const Numbered& kind : kinds) {
            // A kind that is not running is skipped as a whole, even if its map still holds
            // processes.
            if (!kind.running)
                continue;
            // The map key `number` hides the helper function of that name within this loop. The
            // number used in the keys comes from the process itself.
            for (const auto& [number, process] : *kind.processes) {
                if (!process)
                    continue;
                const QString n = QString::number(process->getNumber());
                // For IGRP 100 on router A, `p` is "PROTOCOL_IGRP_Router 2600_A" and `pn` is
                // "PROTOCOL_IGRP_Router 2600_A_100".
                const QString p = prefix + kind.name + suffix;
                const QString pn = p + DELIM + n;
                const bool ospf = kind.name == PROTOCOL_OSPF;
                AssessmentItems items(ELEMENT_COUNT_PROTOCOL);
                // OSPF networks have their own type and the range 0 to 4294967295, the full span
                // of an unsigned 32-bit number. IGRP and EIGRP networks are plain addresses
                // without a range.
                put(items,
                    parentOf(networksLabel, p + DELIM + networksLabel, PROTOCOL_NETWORKS,
                        children(AssessmentUtility::getValue(process.get(), PROTOCOL_NETWORKS), networkLabel,
                            pn + DELIM + QStringLiteral("Networks") + DELIM, PROTOCOL_NETWORKS,
                            ospf ? DATA_TYPE_OSPF_NETWORK : DATA_TYPE_ADDRESS, ospf ? Row {0, 4294967295LL} : Row {})));
                // Of these two rows each process gets one: default information for OSPF, variance
                // for IGRP and EIGRP.
                if (ospf) {
                    put(items, yesNo(group, pn, PROTOCOL_DEFAULT_INFO_ORIG));
                } else {
                    put(items, labelled(group, pn, PROTOCOL_VARIANCE, DATA_TYPE_LONG, Row {1, 128}));
                }
                put(items, buildPassivePorts(pn));
                // These three rows belong to EIGRP alone and are made for every running process,
                // whatever values it holds.
                if (kind.name == PROTOCOL_EIGRP) {
                    put(items, labelled(group, pn, PROTOCOL_BANDWIDTH_PERCENT, DATA_TYPE_LONG, Row {1, 100}));
                    put(items, labelled(group, pn, PROTOCOL_HELLO_INTERVAL, DATA_TYPE_LONG, Row {1, 65535}));
                    put(items, labelled(group, pn, PROTOCOL_HOLD_TIME, DATA_TYPE_LONG, Row {1, 65535}));
                }
                criteriaMap_.insert(deviceKey + DELIM + kind.name + kind.joint + n, items);
            }
        }
        // Ends the first half; what follows runs in the second call, with `linkState` true.
        return;
    }

    AssessmentItems isis(ELEMENT_COUNT_PROTOCOL);
    // The store's own process: the router's accessor would make one.
    IPProtocol* isisProcess = store.getIsisProtocol();
    // As for RIP, a stored process is not enough; it must be running too.
    if (isisProcess && router.isIsisRunning()) {
        const QString p = prefix + PROTOCOL_ISIS + suffix;
        const QString netLabel = getLabel(group, PROTOCOL_ISIS_NET);
        put(isis,
            parentOf(netLabel, p + DELIM + netLabel, PROTOCOL_ISIS_NET,
                children(AssessmentUtility::getValue(isisProcess, PROTOCOL_ISIS_NET), netLabel,
                    p + DELIM + QStringLiteral("Networks") + DELIM, PROTOCOL_ISIS_NET, DATA_TYPE_NET, Row {})));
        // Level 0 makes no item, and a value that is not a number also counts as 0 through the
        // helper function.
        if (number(AssessmentUtility::getValue(isisProcess, PROTOCOL_ISIS_LEVEL)) != 0)
            put(isis,
                labelled(group, p, PROTOCOL_ISIS_LEVEL, DATA_TYPE_LIST,
                    Row {-1, -1, AssessmentCriteriaItem::ISIS_LEVEL_VALUE_TYPE}));
    }
    // Stored with or without a process, so a router has an ISIS group even if all its places are
    // empty; the BGP group below follows the same rule.
    criteriaMap_.insert(deviceKey + DELIM + PROTOCOL_ISIS, isis);

    AssessmentItems bgp(ELEMENT_COUNT_PROTOCOL);
    // The stored process alone decides here; there is no separate test for running as there is for
    // ISIS.
    if (IPProtocol* process = store.getBgpProtocol()) {
        const QString p = prefix + PROTOCOL_BGP + suffix;
        const QString neighboursLabel = getLabel(group, PROTOCOL_BGP_NEIGHBOR);
        put(bgp,
            parentOf(getLabel(group, PROTOCOL_BGP_NETWORK), p + DELIM + networksLabel, PROTOCOL_BGP_NETWORK,
                children(AssessmentUtility::getValue(process, PROTOCOL_BGP_NETWORK), networkLabel,
                    p + DELIM + QStringLiteral("Network") + DELIM, PROTOCOL_BGP_NETWORK, DATA_TYPE_BGP_NETWORK,
                    Row {})));
        put(bgp,
            parentOf(neighboursLabel, p + DELIM + neighboursLabel, PROTOCOL_BGP_NEIGHBOR,
                children(AssessmentUtility::getValue(process, PROTOCOL_BGP_NEIGHBOR), QStringLiteral("Neighbor"),
                    p + DELIM + QStringLiteral("Neighbor") + DELIM, PROTOCOL_BGP_NEIGHBOR, DATA_TYPE_ADDRESS_LONG,
                    Row {0, 65535})));
        // Made for any BGP process, without looking at the present synchronization setting.
        put(bgp, yesNo(group, p, PROTOCOL_BGP_SYNCH));
    }
    criteriaMap_.insert(deviceKey + DELIM + PROTOCOL_BGP, bgp);
}

std::shared_ptr<AssessmentCriteriaItem> AssessmentCriteria::buildPassivePorts(const QString& prefix) const
{
    AssessmentItems children;
    // The four ports of the router are listed in full, without asking which of them are passive,
    // so this parent always has children. A child key ends in the port's name, such as "_S0/0".
    for (const char* name : {"S0/0", "S0/1", "F0/0", "F0/1"}) {
        children.push_back(makeItem(QString::fromLatin1(name), prefix + DELIM + QString::fromLatin1(name),
            PROTOCOL_PASSIVE_PORTS, DATA_TYPE_BOOLEAN, Row {-1, -1, Item::YES_NO_VALUE_TYPE}));
    }
    const QString label = getLabel(PROTOCOL, PROTOCOL_PASSIVE_PORTS);
    return parentOf(label, prefix + DELIM + label, PROTOCOL_PASSIVE_PORTS, children);
}

AssessmentItems AssessmentCriteria::setPortConfigs(NodeInterface& port)
{
    // A port without a device gets a null id, and the casts below that look at the device then
    // give null as well.
    Node* device = port.getNode();
    const QString group = getNodeType(&port);
    const QString id = device ? idOf(*device) : QString();
    // Sub-interface groups are stored here, under the port's group key followed by the part
    // getNamePostDot returns. The caller stores the port's own group afterwards.
    for (SubInterface* sub : port.getSubInterfaces()) {
        if (sub)
            criteriaMap_.insert(
                group + id + DELIM + port.getName() + DELIM + sub->getNamePostDot(), setPortConfigs(*sub, group, id));
    }
    AssessmentItems items(ELEMENT_COUNT_PORT);
    // The port comes before the device, as in "PORT_F0/0_Router 2600_A", so an item key is not the
    // group key with something added.
    const QString key = QString(PORT) + DELIM + port.getName() + DELIM + group + DELIM + id;
    const auto value = [&port](int idx) { return AssessmentUtility::getValue(&port, idx); };
    // The kind of device and the kind of port are found out once and then combined below; a cast
    // that does not fit gives null and switches its rows off.
    const bool routerPort = dynamic_cast<Router2600*>(device) != nullptr;
    const bool loopback = dynamic_cast<LoopbackInterface*>(&port) != nullptr;
    auto* ethernet = dynamic_cast<EthernetInterface*>(&port);
    auto* fast = dynamic_cast<FastEthernetInterface*>(&port);
    auto* serial = dynamic_cast<SerialInterface*>(&port);
    const bool on1900 = dynamic_cast<Switch1900*>(device) != nullptr;

    if (isSet(value(PORT_DESCRIPTION)))
        put(items, labelled(PORT, key, PORT_DESCRIPTION, DATA_TYPE_STRING));
    // Made for every port, loopbacks included, whether it is shut down or not, so no array from
    // this method is entirely empty.
    put(items, yesNo(PORT, key, PORT_SHUTDOWN));
    if (routerPort) {
        // Either half is enough here, so an address without a mask still makes an item, unlike the
        // management address of a switch.
        for (int idx : {PORT_IP_ADDR, PORT_SECONDARY_IP_ADDR}) {
            if (pairSet(value(idx), false))
                put(items, labelled(PORT, key, idx, DATA_TYPE_IP_MASK));
        }
        for (int idx : {PORT_ACCESS_GRP_IN, PORT_ACCESS_GRP_OUT}) {
            if (isSet(value(idx)))
                put(items, labelled(PORT, key, idx, DATA_TYPE_STRING));
        }
    }
    // A loopback gets description, shutdown, the two addresses and the access groups. Rows that
    // must not apply to loopbacks belong below this line.
    if (loopback)
        return items;
    // Made when CDP is explicitly off; a value that is missing does not count as off.
    if (isFalse(value(PORT_CDPENABLE)))
        put(items, yesNo(PORT, key, PORT_CDPENABLE));
    // The value is kept in a local because `secureList` points into it. An item is made if the
    // flag is on, or if the flag is off but the maximum number of addresses differs from the
    // default.
    const Value secure = value(PORT_SECURE);
    const auto* secureList = secure.tryAs<Value::List>();
    if (flagOfPair(secure)
        || (secureList && secureList->size() == 2
            && number(secureList->at(1)) != NodeInterface::DEFAULT_MAX_SECURE_ADDRESSES))
        put(items, labelled(PORT, key, PORT_SECURE, DATA_TYPE_LONG_BOOL, Row {1, 132}));
    if (routerPort) {
        // Tests for presence rather than for true, so the item appears whichever of its two states
        // is set.
        if (isSet(value(PORT_NAT_INOUT)))
            put(items, yesNo(PORT, key, PORT_NAT_INOUT));
        if (!port.getIpHelperAddresses().empty())
            put(items, labelled(PORT, key, PORT_HELPER_ADDR, DATA_TYPE_STRING));
        const Value auth = value(PORT_OSPF_AUTH);
        const auto* authList = auth.tryAs<Value::List>();
        // The second element decides: a pair with just the first one set makes no item.
        if (authList && authList->size() == 2 && isSet(authList->at(1)))
            put(items, labelled(PORT, key, PORT_OSPF_AUTH, DATA_TYPE_LONG_STRING, Row {0, 7}));
        if (port.getOspfCost() != NodeInterface::DEFAULT_OSPF_COST)
            put(items, labelled(PORT, key, PORT_OSPF_COST, DATA_TYPE_STRING));
        if (isSet(value(PORT_OSPF_PRIORITY)))
            put(items, labelled(PORT, key, PORT_OSPF_PRIORITY, DATA_TYPE_LONG, Row {0, 255}));
        // The fast and same-interface caches make an item when off, the flow cache when on.
        const std::pair<int, bool> caches[] = {{PORT_IP_ROUTE_CACHE_FAST, false}, {PORT_IP_ROUTE_CACHE_FLOWFAST, true},
            {PORT_IP_ROUTE_CACHE_SAMEINTFAST, false}};
        for (const auto& [idx, madeWhen] : caches) {
            if (madeWhen ? isTrue(value(idx)) : isFalse(value(idx)))
                put(items, yesNo(PORT, key, idx));
        }
    }
    // Covers Ethernet ports other than Fast Ethernet, and all Ethernet ports of a 1900. VLAN 1
    // makes no item; VLAN 20 does.
    if (ethernet && (!fast || on1900) && number(value(PORT_VLAN_MEMBERSHIP)) != 1)
        put(items, labelled(PORT, key, PORT_VLAN_MEMBERSHIP, DATA_TYPE_LONG, Row {1, 1005}));
    if (ethernet) {
        // The duplex type that makes no item depends on the port: 1 for Fast Ethernet and 4 for
        // other Ethernet ports.
        const int standard = fast ? 1 : 4;
        if (ethernet->getDuplexMode().getType() != standard)
            put(items,
                labelled(PORT, key, PORT_DUPLEXMODE, DATA_TYPE_LIST,
                    Row {-1, -1, AssessmentCriteriaItem::PORT_DUPLEX_VALUE_TYPE}));
    }
    if (fast) {
        if (text(value(PORT_TRUNKMODE)) != QLatin1String("Desirable"))
            put(items,
                labelled(PORT, key, PORT_TRUNKMODE, DATA_TYPE_LIST,
                    Row {-1, -1, AssessmentCriteriaItem::TRUNK_MODE_VALUE_TYPE}));
        // Completes the VLAN membership row above: Fast Ethernet ports outside the 1900 are
        // assessed here, so a port gets at most one of the two items.
        if (!on1900 && number(value(PORT_SWITCHPORT_ACCESS)) != 1)
            put(items, labelled(PORT, key, PORT_SWITCHPORT_ACCESS, DATA_TYPE_LONG, Row {1, 1005}));
        const Value encapsulation = value(PORT_SWITCHPORT_ENCAP);
        // Stays null for a router port, and then any encapsulation that is set makes an item. The
        // 3550 is tested before the 2950 because it is also a 2950; swapped, it would be measured
        // against "802.1q" instead of "DEFAULT".
        QString standard;
        if (on1900)
            standard = QStringLiteral("ISL");
        else if (dynamic_cast<Switch3550*>(device))
            standard = QStringLiteral("DEFAULT");
        else if (dynamic_cast<Switch2950*>(device))
            standard = QStringLiteral("802.1q");
        if (isSet(encapsulation) && (standard.isNull() || text(encapsulation) != standard))
            put(items,
                labelled(PORT, key, PORT_SWITCHPORT_ENCAP, DATA_TYPE_LIST,
                    Row {-1, -1, AssessmentCriteriaItem::SWITCHPORT_ENCAPSULATION_VALUE_TYPE}));
        if (isTrue(value(PORT_SWITCHPORT_PORT_SEC_MAC_STICKY)))
            put(items, yesNo(PORT, key, PORT_SWITCHPORT_PORT_SEC_MAC_STICKY));
        if (text(value(PORT_SPEED)) != QLatin1String("auto"))
            put(items,
                labelled(PORT, key, PORT_SPEED, DATA_TYPE_LIST,
                    Row {-1, -1, AssessmentCriteriaItem::PORT_SPEED_VALUE_TYPE}));
        if (isTrue(value(PORT_SPANNINGTREE_PORTFAST)))
            put(items, yesNo(PORT, key, PORT_SPANNINGTREE_PORTFAST));
    }
    if (serial) {
        // A negative bandwidth makes no item, while 0 does, although the range offered for the
        // answer starts at 1.
        if (serial->getBandwidth() >= 0)
            put(items, labelled(PORT, key, PORT_BANDWIDTH, DATA_TYPE_LONG, Row {1, 10000000}));
        // Both are needed: the port must have the clock, and a rate that is not negative.
        if (serial->hasClock() && serial->getClockRate() >= 0)
            put(items,
                labelled(PORT, key, PORT_CLOCKRATE, DATA_TYPE_LIST,
                    Row {-1, -1, AssessmentCriteriaItem::CLOCK_RATE_VALUE_TYPE}));
        // Compared in lower case, whereas the LMI type below is compared with upper-case "CISCO";
        // both comparisons are case-sensitive.
        if (serial->getEncapsulationProtocol() != QLatin1String("hdlc"))
            put(items,
                labelled(PORT, key, PORT_ENCAPSULATION, DATA_TYPE_LIST,
                    Row {-1, -1, AssessmentCriteriaItem::SERIAL_ENCAPSULATION_VALUE_TYPE}));
        if (serial->getUsingChapAuth())
            put(items, yesNo(PORT, key, PORT_PPP_AUTH_CHAP));
        // One child per DLCI with the number at the end of its key. With no DLCI the parent is
        // null and the place stays empty.
        AssessmentItems dlcis;
        for (int dlci : serial->getDlcis())
            dlcis.push_back(makeItem(QStringLiteral("Frame Relay DLCI "), key + DELIM + QString::number(dlci),
                PORT_FRAMEINT_DLCI, DATA_TYPE_LONG, Row {16, 1007}));
        put(items, parentOf(getLabel(PORT, PORT_FRAMEINT_DLCI), key, PORT_FRAMEINT_DLCI, dlcis));
        if (serial->getFrameInterfaceType() != QLatin1String("dte"))
            put(items,
                labelled(PORT, key, PORT_FRAMEINTF_TYPE, DATA_TYPE_LIST,
                    Row {-1, -1, AssessmentCriteriaItem::DTE_DCE_VALUE_TYPE}));
        if (serial->getLmiType() != QLatin1String("CISCO"))
            put(items,
                labelled(PORT, key, PORT_FRAMELMI_TYPE, DATA_TYPE_LIST,
                    Row {-1, -1, AssessmentCriteriaItem::PORT_FRAME_LMI_VALUE_TYPE}));
        AssessmentItems routes;
        // The map key is not used; both DLCIs and the outgoing port come from the route. A route
        // from 102 to 201 through S0/1 gets a key ending in "_102_201_S0/1".
        for (const auto& [dlci, route] : serial->getFrameRelayRoutes())
            routes.push_back(makeItem(QStringLiteral("In DLCI / Out DLCI / Out Interface"),
                key + DELIM + QString::number(route.getIncomingDlci()) + DELIM
                    + QString::number(route.getOutgoingDlci()) + DELIM + route.getOutgoingPortName(),
                PORT_FRAME_ROUTE, DATA_TYPE_FRAME_RELAY_ROUTE,
                Row {16, 1007, AssessmentCriteriaItem::FRAME_RELAY_ROUTE_INTERFACE_VALUE_TYPE}));
        put(items, parentOf(getLabel(PORT, PORT_FRAME_ROUTE), key, PORT_FRAME_ROUTE, routes));
    }
    // The ISIS rows stand outside the router block, so they are tested for switch ports as well.
    if (port.isIsisEnabled())
        put(items, yesNo(PORT, key, PORT_ISIS_ENABLED));
    // 64 is the priority that makes no item, on both levels; the answer may range from 0 to 127.
    if (port.getIsisPriorityLevel1() != 64)
        put(items, labelled(PORT, key, PORT_ISIS_PRIORITYLEVEL1, DATA_TYPE_LONG, Row {0, 127}));
    if (port.getIsisPriorityLevel2() != 64)
        put(items, labelled(PORT, key, PORT_ISIS_PRIORITYLEVEL2, DATA_TYPE_LONG, Row {0, 127}));
    return items;
}

AssessmentItems AssessmentCriteria::setPortConfigs(
    const SubInterface& sub, const QString& group, const QString& id) const
{
    // Has the full port length so that the same indexes and labels apply, though at most three
    // places are filled. There is no shutdown item here, so the array can be entirely empty.
    AssessmentItems items(ELEMENT_COUNT_PORT);
    const QString key = QString(PORT) + DELIM + sub.getName() + DELIM + group + DELIM + id;
    // Removes const for the getValue call, which is meant to read; nothing may be changed through
    // this pointer.
    auto* mutableSub = const_cast<SubInterface*>(&sub);
    if (pairSet(AssessmentUtility::getValue(mutableSub, PORT_IP_ADDR), false))
        put(items, labelled(PORT, key, PORT_IP_ADDR, DATA_TYPE_IP_MASK));
    // DLCI 0 stands for none. The item is filed directly, without a parent, and its key ends in
    // the DLCI.
    if (sub.getDlci() != 0)
        put(items,
            labelled(PORT, key + DELIM + QString::number(sub.getDlci()), PORT_FRAMEINT_DLCI, DATA_TYPE_LONG,
                Row {16, 1007}));
    // The item is left out just for "ISL" together with VLAN 0. "ISL" with VLAN 10 makes one, and
    // so does any other encapsulation with VLAN 0.
    if (!(sub.getTrunkEncapsulation() == QLatin1String("ISL") && sub.getVlanId() == 0))
        put(items,
            labelled(PORT, key, PORT_ENCAPS_VLAN, DATA_TYPE_LIST_LONG,
                Row {1, 1000, AssessmentCriteriaItem::SUBINT_SWITCHPORT_ENCAPSULATION_VALUE_TYPE}));
    return items;
}

}  // namespace kv
