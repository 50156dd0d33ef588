/*
 * Reads one setting from a device, port, sub-interface or routing process and returns it as an
 * AssessmentValue, chosen by an item index and, for table-like settings, an entry name. The
 * getValue overloads settle the object's concrete class with dynamic_cast and then switch on the
 * index; local helpers convert the device's own types to value kinds. ItemKey splits the
 * underscore-separated keys and rejects malformed ones. As a rule, none stands for a setting that
 * is unset or does not apply, while an AssessmentValueException reports a wrong object or
 * unreadable text.
 */
#include "assessment/AssessmentUtility.h"

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentValueException.h"
#include "network/addr/NumberFormatError.h"
#include "network/device/Host.h"
#include "network/packet/AccessList.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/port/EthernetInterface.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"

#include <limits>
#include <variant>

namespace kv {

// Empty fields inside the key keep their place, but empty ones at the end are dropped: A__B_ gives
// A, an empty field and B. A null key leaves no fields.
ItemKey::ItemKey(const QString& key) : key_(key)
{
    if (key.isNull())
        return;
    fields_ = key.split(QLatin1Char('_'));
    while (!fields_.isEmpty() && fields_.constLast().isEmpty())
        fields_.removeLast();
}

const QString& ItemKey::field(int n) const
{
    if (!has(n))
        invalid();
    return fields_.at(n - 1);
}

// Accepts an optional minus and 1 to 19 ASCII digits. The characters are checked by hand because
// toLongLong alone would also take forms such as a leading plus; nineteen digits can still exceed
// qint64, which the ok flag catches.
qint64 ItemKey::number(int n) const
{
    const QString& text = field(n);
    int start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    if (text.size() <= start || text.size() - start > 19)
        invalid();
    for (int i = start; i < text.size(); ++i) {
        if (text.at(i) < QLatin1Char('0') || text.at(i) > QLatin1Char('9'))
            invalid();
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        invalid();
    return value;
}

// Narrows number(n); a value outside int throws instead of being cut to its low bits.
int ItemKey::integer(int n) const
{
    const qint64 value = number(n);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        invalid();
    return static_cast<int>(value);
}

// Joins field n and those after it again, so a name that itself holds underscores comes back
// whole: from(2) of A_B_C_D is B_C_D.
QString ItemKey::from(int n) const
{
    if (!has(n))
        invalid();
    return fields_.mid(n - 1).join(QLatin1Char('_'));
}

// Leaves off head fields at the front and tail fields at the back: between(1, 2) of A_B_C_D_E is
// B_C. At least one field must remain, otherwise the key is invalid.
QString ItemKey::between(int head, int tail) const
{
    if (head < 0 || tail < 0 || head + tail >= size())
        invalid();
    return fields_.mid(head, size() - head - tail).join(QLatin1Char('_'));
}

// Counts from the end, with k = 1 for the last field; in a key of five fields, k = 2 is field 4.
const QString& ItemKey::fromEnd(int k) const
{
    return field(size() - k + 1);
}

// The common end of the key checks: the exception carries the whole key, not just the field that
// failed.
void ItemKey::invalid() const
{
    throw AssessmentValueException(AssessmentValueException::Reason::INVALID, key_, QString(),
                                   QStringLiteral("Invalid assessment item key: ") + key_);
}

// None of these names is a prefix of another, so the prefix searches do not depend on their order;
// a new name has to keep to that.
const QStringList& AssessmentUtility::deviceGroupNames()
{
    static const QStringList names{QStringLiteral("Host"), QStringLiteral("Router 2600"),
                                   QStringLiteral("Switch 1900"), QStringLiteral("Switch 2950"),
                                   QStringLiteral("Switch 3550")};
    return names;
}

// A device key starts with the group name itself: Host3_0 gives Host. In keys starting with
// PROTOCOL or PORT the name is the third field: PROTOCOL_RIP_Router 2600_1 gives Router 2600.
// Other keys give a null string, but a PROTOCOL or PORT key without a third field throws.
QString AssessmentUtility::getDeviceName(const QString& key)
{
    if (key.isNull())
        return QString();
    for (const QString& name : deviceGroupNames()) {
        if (key.startsWith(name))
            return name;
    }
    if (key.startsWith(QLatin1String("PROTOCOL")) || key.startsWith(QLatin1String("PORT")))
        return ItemKey(key).field(3);
    return QString();
}

QString AssessmentUtility::getDeviceId(const QString& key)
{
    const QString name = getDeviceName(key);
    if (name.isNull())
        return QString();
    // In a device key the id follows the name within the first field, so Host3_0 gives 3. Both
    // tests are needed: a PORT key can name a listed group too, but does not start with it, and
    // its id is field 4.
    if (deviceGroupNames().contains(name) && key.startsWith(name))
        return ItemKey(key).field(1).mid(name.size());
    return ItemKey(key).field(4);
}

// With more than n fields, those from index from onward are joined again; otherwise only the one
// at that index is taken. For a, b, c, d and from = 2, n = 3 gives c_d and n = 4 gives c. An index
// past the end gives an empty string, not a null one.
QString AssessmentUtility::getDelimtedString(const QStringList& fields, int from, int n)
{
    if (from < 0)
        from = 0;
    if (fields.size() > n)
        return from < fields.size() ? fields.mid(from).join(QLatin1Char('_')) : QString(QLatin1String(""));
    return from < fields.size() ? fields.at(from) : QString(QLatin1String(""));
}

// ---- reading device settings ----

namespace {

using C = AssessmentCriteria;
using Value = AssessmentValue;

// For a request the object cannot answer, such as a missing VLAN or a port of the wrong class;
// Reason::ERROR sets it apart from text that cannot be parsed.
[[noreturn]] void failRead(const QString& message)
{
    throw AssessmentValueException(AssessmentValueException::Reason::ERROR, QString(), QString(), message);
}

[[noreturn]] void invalidText(const QString& text)
{
    throw AssessmentValueException(AssessmentValueException::Reason::INVALID, text, QString(),
                                   QStringLiteral("Not a valid value: ") + text);
}

Value optionalAddress(const std::optional<Address>& address)
{
    return address ? Value(*address) : Value();
}

Value optionalText(const std::optional<QString>& text)
{
    return text ? Value(*text) : Value();
}

// Reads a setting in whatever kind the store holds it. The branch is chosen at compile time for
// each alternative of the variant, and kinds not named here read as none.
Value stored(const Config& store, const QString& key)
{
    return std::visit(
        [](const auto& v) -> Value {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, Password>
                          || std::is_same_v<T, qint64>)
                return v;
            else if constexpr (std::is_same_v<T, int>)
                return static_cast<qint32>(v);
            else
                return {};
        },
        store.get(key));
}

Value textOf(const Config& store, QLatin1String key)
{
    return optionalText(store.getString(QString(key)));
}

// The list has two elements even when both are unset, so the address stays at index 0 and the mask
// at index 1.
Value addressPair(const IPConfig& config)
{
    return Value::List{optionalAddress(config.getIPAddress()), optionalAddress(config.getSubnetMask())};
}

// The flag comes first and the seconds are widened to qint64, the order and number kind that
// getRandomValue also uses for a flag and number pair.
Value cdpPair(const Config& store, QLatin1String setKey, int seconds)
{
    return Value::List{store.getBoolean(setKey), static_cast<qint64>(seconds)};
}

Value hostTable(const Config& store)
{
    Value::Map table;
    for (auto it = store.getHostsTable().cbegin(); it != store.getHostsTable().cend(); ++it) {
        Value::AddressArray addresses;
        for (const Address& address : it.value())
            addresses.push_back(address);
        table.insert(it.key(), addresses);
    }
    return table;
}

Value translations(const QStringList* table)
{
    if (!table)
        return {};
    Value::List texts;
    for (const QString& text : *table)
        texts.push_back(text);
    return texts;
}

// A decimal number read from a device's own text (not a key).
qint64 decimal(const QString& text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    // toLongLong accepts a leading plus and surrounding blanks, so these are refused separately: 5
    // and -5 pass, but +5 and a 5 with a blank before it do not.
    if (!ok || text.trimmed() != text || text.startsWith(QLatin1Char('+')))
        invalidText(text);
    return n;
}

// Serves both switch families through the SWITCHES_2950 indexes, which the 1900 shares up to its
// own last item. The name matters only for VLANs and for the 1900's enable password.
Value switchValue(Switch& device, int idx, const QString& name, bool is1900)
{
    Config& store = *device.getRunningConfig();
    // Each family has its own last item; an index past it reads none, even where the switch below
    // has a case for it.
    const int last = is1900 ? C::SWITCHES_1900_VTP_MODE : C::SWITCHES_2950_SERVICEPWD_ENCRYPT;
    // Handled before the range check, which could otherwise turn this index away. A 3550 arrives
    // here by way of the Switch2950 cast in deviceValue; a switch that is not a 3550 reads none.
    if (idx == C::SWITCHES_3550_IP_ROUTING && !is1900) {
        if (auto* s3550 = dynamic_cast<Switch3550*>(&device))
            return s3550->isIpRouting();
        return {};
    }
    if (idx < 0 || idx > last)
        return {};
    switch (idx) {
    case C::SWITCHES_2950_HOSTNAME:
        return textOf(store, Node::HOSTNAME);
    case C::SWITCHES_2950_IP_ADDR_SUBMASK_ADDR:
        return addressPair(device.getIPConfig());
    case C::SWITCHES_2950_DEFGATE_ADDR:
        return optionalAddress(device.getIPConfig().getDefaultGateway());
    case C::SWITCHES_2950_SECRET:
        return stored(store, QString(Node::ENABLE_SECRET));
    case C::SWITCHES_2950_ENABLE_PWD:
        // The 1900 keeps one enable password per level; the item names the level's key.
        if (is1900)
            return name.isNull() ? Value() : stored(store, name);
        return stored(store, QString(Node::ENABLE_PASSWORD));
    case C::SWITCHES_2950_CDPHOLD:
        return cdpPair(store, Node::CDP_HOLDTIME_SET, device.getCdpHoldtime());
    case C::SWITCHES_2950_CDPTIMER:
        return cdpPair(store, Node::CDP_TIMER_SET, device.getCdpTimer());
    // Without a name the result is the whole VLAN set. With one, the last field of the name is the
    // VLAN number, so a name ending in _12 asks for VLAN 12; a number the switch lacks is an
    // error, not none.
    case C::SWITCHES_2950_VLAN: {
        if (name.isNull())
            return Value::Vlans(device.getVlans());
        const Vlan* vlan = device.getVlan(ItemKey(name).integer(ItemKey(name).size()));
        if (!vlan)
            failRead(QStringLiteral("No VLAN ") + ItemKey(name).fromEnd(1) + QStringLiteral(" on ") + device.getName());
        return vlan->getName();
    }
    case C::SWITCHES_2950_VTP_DOMAIN:
        return textOf(store, Node::VTP_DOMAIN);
    case C::SWITCHES_2950_VTP_PWD:
        return textOf(store, Node::VTP_PASSWORD);
    case C::SWITCHES_2950_VTP_MODE:
        return store.getBoolean(Node::VTP_CLIENT);
    case C::SWITCHES_2950_BANNER_LOGIN:
        return stored(store, QString(Node::BANNER_LOGIN));
    case C::SWITCHES_2950_BANNER_MOTD:
        return stored(store, QString(Node::BANNER_MOTD));
    case C::SWITCHES_2950_IPHOSTS:
        return hostTable(store);
    case C::SWITCHES_2950_VTY_PWD:
        return stored(store, QString(Node::LINE_VTY_PASSWORD));
    case C::SWITCHES_2950_CON_PWD:
        return stored(store, QString(Node::LINE_CON_PASSWORD));
    case C::SWITCHES_2950_VTY_LOG:
        return stored(store, QString(Node::LINE_VTY_LOGIN));
    case C::SWITCHES_2950_CON_LOG:
        return stored(store, QString(Node::LINE_CON_LOGIN));
    case C::SWITCHES_2950_SERVICEPWD_ENCRYPT:
        return store.getBoolean(Node::PASSWORD_ENCRYPTION);
    default:
        return {};
    }
}

Value routerValue(Router2600& router, int idx, const QString& name)
{
    Config& store = *router.getRunningConfig();
    switch (idx) {
    case C::ROUTER_2600_HOSTNAME:
        return textOf(store, Node::HOSTNAME);
    case C::ROUTER_2600_SECRET:
        return stored(store, QString(Node::ENABLE_SECRET));
    case C::ROUTER_2600_ENABLE_PWD:
        return stored(store, QString(Node::ENABLE_PASSWORD));
    case C::ROUTER_2600_CDPHOLD:
        return cdpPair(store, Node::CDP_HOLDTIME_SET, router.getCdpHoldtime());
    case C::ROUTER_2600_CDPTIMER:
        return cdpPair(store, Node::CDP_TIMER_SET, router.getCdpTimer());
    case C::ROUTER_2600_BANNER_LOGIN:
        return stored(store, QString(Node::BANNER_LOGIN));
    case C::ROUTER_2600_BANNER_MOTD:
        return stored(store, QString(Node::BANNER_MOTD));
    case C::ROUTER_2600_IPHOSTS:
        return hostTable(store);
    case C::ROUTER_2600_VTY_PWD:
        return stored(store, QString(Node::LINE_VTY_PASSWORD));
    case C::ROUTER_2600_CON_PWD:
        return stored(store, QString(Node::LINE_CON_PASSWORD));
    case C::ROUTER_2600_VTY_LOG:
        return stored(store, QString(Node::LINE_VTY_LOGIN));
    case C::ROUTER_2600_CON_LOG:
        return stored(store, QString(Node::LINE_CON_LOGIN));
    case C::ROUTER_2600_SERVICEPWD_ENCRYPT:
        return store.getBoolean(Node::PASSWORD_ENCRYPTION);
    case C::ROUTER_2600_IP_DOMAIN_LOOKUP:
        return store.getBoolean(Node::IP_DOMAIN_LOOKUP);
    case C::ROUTER_2600_FRAME_RELAY_SWITCHING:
        return store.getBoolean(Node::FRAME_SWITCHING);
    case C::ROUTER_2600_IP_CLASSLESS:
        return store.getBoolean(Node::IS_CLASSLESS);
    case C::ROUTER_2600_IP_SUBNETZERO:
        return store.getBoolean(Node::IS_IP_SUBNETZERO);
    case C::ROUTER_2600_IP_HTTP_SERVER:
        return store.getBoolean(Node::IS_HTTP_SERVER);
    case C::ROUTER_2600_NAT_POOL: {
        // A router that never translated reads as a fresh translator, without making one.
        NetworkAddressTranslator* nat = store.findNat();
        if (!nat)
            return Value::Map();
        Value::Map pools;
        for (auto it = nat->getNatPool().cbegin(); it != nat->getNatPool().cend(); ++it)
            pools.insert(it.key(), Value::AddressArray{it.value()[0], it.value()[1], it.value()[2]});
        return pools;
    }
    case C::ROUTER_2600_NAT_IN_SOURCE_STATIC:
    case C::ROUTER_2600_NAT_IN_SOURCE_DYNAMIC:
    case C::ROUTER_2600_NAT_IN_DEST_DYNAMIC:
    case C::ROUTER_2600_NAT_OUT_SOURCE_STATIC:
    case C::ROUTER_2600_NAT_OUT_SOURCE_DYNAMIC: {
        NetworkAddressTranslator* nat = store.findNat();
        // No translator at all gives an empty list, whereas a translator without a table of this
        // kind gives none through translations().
        if (!nat)
            return Value::List();
        const QString kind = idx == C::ROUTER_2600_NAT_IN_SOURCE_STATIC || idx == C::ROUTER_2600_NAT_OUT_SOURCE_STATIC
            ? QStringLiteral("STATIC")
            : QStringLiteral("DYNAMIC");
        if (idx == C::ROUTER_2600_NAT_IN_DEST_DYNAMIC)
            return translations(nat->getInsideDestinationTranslations(kind));
        if (idx == C::ROUTER_2600_NAT_OUT_SOURCE_STATIC || idx == C::ROUTER_2600_NAT_OUT_SOURCE_DYNAMIC)
            return translations(nat->getOutsideSourceTranslations(kind));
        return translations(nat->getInsideSourceTranslations(kind));
    }
    case C::ROUTER_2600_DEFAULT_ROUTES: {
        const QMap<QString, std::shared_ptr<IPRoute>> table = store.getTypedStaticRoutes();
        // Routes go out as clones, so the value and the router share no route object. An unknown
        // name and a null entry both read none.
        if (!name.isNull()) {
            const auto it = table.constFind(name);
            return it == table.cend() || !*it ? Value() : Value((*it)->clone());
        }
        Value::Map routes;
        for (auto it = table.cbegin(); it != table.cend(); ++it) {
            if (*it)
                routes.insert(it.key(), (*it)->clone());
        }
        return routes;
    }
    case C::ROUTER_2600_ACCESS_LISTS: {
        Value::AccessLists lists;
        for (const auto& list : store.getAccessLists()) {
            if (!list)
                continue;
            // The clone's parent is cleared because the copy stands outside the router's
            // configuration and may outlive it.
            std::shared_ptr<AccessList> copy = list->clone();
            copy->setParent(nullptr);
            lists.push_back(std::move(copy));
        }
        return lists;
    }
    case C::ROUTER_2600_AUX_PWD:
        return stored(store, QString(Node::LINE_AUX_PASSWORD));
    case C::ROUTER_2600_AUX_LOG:
        return stored(store, QString(Node::LINE_AUX_LOGIN));
    case C::ROUTER_2600_CONFIG_REG: {
        // The one router item taken from the startup configuration; without such a configuration
        // the result is the number Config::NULL_INT, not none.
        const Config* startup = router.getStartupConfig();
        return static_cast<qint32>(startup ? startup->getInt(QString(Node::CONFIG_REGISTER)) : Config::NULL_INT);
    }
    default:
        return {};
    }
}

// Narrows the port to the class that owns the setting. A port of another class throws, unlike an
// unknown index, which reads none. The kind brings its own article for the message, as in: Port
// S0/0 is not an Ethernet port.
template <typename T>
T& portOf(NodeInterface& port, const char* kind)
{
    auto* typed = dynamic_cast<T*>(&port);
    if (!typed)
        failRead(QStringLiteral("Port ") + port.getName() + QStringLiteral(" is not ") + QLatin1String(kind));
    return *typed;
}

// Converts the network statements under their own keys. A missing wildcard becomes the zero
// address; OSPF adds the area, BGP keeps number and wildcard, and the other protocols give the
// plain network number.
Value networksMap(const IPProtocol& protocol, RoutingProtocol kind)
{
    Value::Map map;
    for (auto it = protocol.getNetworks().cbegin(); it != protocol.getNetworks().cend(); ++it) {
        const IPProtocol::NetworkStatement& s = it.value();
        const Address wildcard = s.wildcard.value_or(Address::ZERO_ADDRESS);
        if (kind == RoutingProtocol::Ospf)
            map.insert(it.key(), OspfNetwork{s.network, wildcard, s.area});
        else if (kind == RoutingProtocol::Bgp)
            map.insert(it.key(), BgpNetwork(s.network, wildcard));
        else
            map.insert(it.key(), s.network);
    }
    return map;
}

// The conversion of a single statement must match networksMap, or the same network would read
// differently alone and in the map. An entry that is not configured reads none.
Value networkEntry(const IPProtocol& protocol, RoutingProtocol kind, const QString& entry)
{
    if (entry.isNull())
        return networksMap(protocol, kind);
    const auto it = protocol.getNetworks().constFind(entry);
    if (it == protocol.getNetworks().cend())
        return {};
    const Address wildcard = it->wildcard.value_or(Address::ZERO_ADDRESS);
    if (kind == RoutingProtocol::Ospf)
        return OspfNetwork{it->network, wildcard, it->area};
    if (kind == RoutingProtocol::Bgp)
        return BgpNetwork(it->network, wildcard);
    return it->network;
}

Address entryAddress(const QString& text)
{
    try {
        return Address(text);
    } catch (const NumberFormatError&) {
        invalidText(text);
    }
}

}  // namespace

// Wraps deviceValue with error reporting: a null node reads none, and a setting of the wrong
// variant kind becomes an INVALID exception that names the setting and the node. Other exceptions
// pass through unchanged.
AssessmentValue AssessmentUtility::getValue(Node* node, int idx, const QString& name)
{
    if (!node)
        return {};
    try {
        return deviceValue(*node, idx, name);
    } catch (const std::bad_variant_access&) {
        // A setting kept in another form than the device reads it in.
        QString label;
        // The label lookup can throw as well; the bare index then serves as the label, so the
        // original error still gets reported.
        try {
            label = C::getLabel(C::getType(node), idx);
        } catch (const std::exception&) {
            label = QString::number(idx);
        }
        throw AssessmentValueException(AssessmentValueException::Reason::INVALID, name, label,
                                       QStringLiteral("The setting ") + label + QStringLiteral(" of the ")
                                           + node->getName() + QStringLiteral(" holds a value of the wrong kind."));
    }
}

// Tries the classes in turn, and the first match decides against which set of items idx is read.
// Nodes of other classes read none.
AssessmentValue AssessmentUtility::deviceValue(Node& device, int idx, const QString& name)
{
    Node* node = &device;
    if (auto* host = dynamic_cast<Host*>(node)) {
        // The address items need this port and read none without it; the automatic-address flag
        // belongs to the host and is read either way.
        NodeInterface* port = host->getE00Interface();
        switch (idx) {
        case C::HOSTS_IP_ADDR:
            return port ? optionalAddress(port->getIPConfig().getIPAddress()) : Value();
        case C::HOSTS_SUBMASK_ADDR:
            return port ? optionalAddress(port->getIPConfig().getSubnetMask()) : Value();
        case C::HOSTS_DEFGATE_ADDR:
            return port ? optionalAddress(port->getIPConfig().getDefaultGateway()) : Value();
        case C::HOSTS_OBTAINIP_ADDR:
            return host->isObtainIpAddressAuto();
        default:
            return {};
        }
    }
    if (auto* s1900 = dynamic_cast<Switch1900*>(node))
        return switchValue(*s1900, idx, name, true);
    if (auto* s2950 = dynamic_cast<Switch2950*>(node))
        return switchValue(*s2950, idx, name, false);
    if (auto* router = dynamic_cast<Router2600*>(node)) {
        // A named access-list item is not looked up on the router: the name holds the whole entry
        // as text, and buildAcListEntry takes it apart.
        if (idx == C::ROUTER_2600_ACCESS_LISTS && !name.isNull())
            return std::shared_ptr<AccessListEntry>(buildAcListEntry(name));
        return routerValue(*router, idx, name);
    }
    return {};
}

AssessmentValue AssessmentUtility::getValue(NodeInterface* port, int idx)
{
    if (!port)
        return {};
    switch (idx) {
    case C::PORT_DESCRIPTION:
        return optionalText(port->getDescription());
    case C::PORT_SHUTDOWN:
        return port->isShutDown();
    case C::PORT_VLAN_MEMBERSHIP:
        return static_cast<qint64>(portOf<EthernetInterface>(*port, "an Ethernet port").getVlanId());
    case C::PORT_DUPLEXMODE:
        return portOf<EthernetInterface>(*port, "an Ethernet port").getDuplexMode();
    case C::PORT_CDPENABLE:
        return port->isCdpEnabled();
    case C::PORT_SECURE:
        return Value::List{port->isSecurityEnabled(), static_cast<qint64>(port->getMaximumSecureAddresses())};
    case C::PORT_TRUNKMODE:
        return portOf<FastEthernetInterface>(*port, "a Fast Ethernet port").getTrunkMode();
    case C::PORT_SWITCHPORT_ACCESS:
        return static_cast<qint64>(portOf<FastEthernetInterface>(*port, "a Fast Ethernet port").getVlanId());
    case C::PORT_SWITCHPORT_ENCAP:
        return optionalText(portOf<FastEthernetInterface>(*port, "a Fast Ethernet port").getTrunkEncapsulation());
    case C::PORT_SWITCHPORT_PORT_SEC_MAC_STICKY:
        return portOf<FastEthernetInterface>(*port, "a Fast Ethernet port").isSecurityMacAddrSticky();
    case C::PORT_SPEED:
        return portOf<FastEthernetInterface>(*port, "a Fast Ethernet port").getSpeed();
    case C::PORT_SPANNINGTREE_PORTFAST:
        return portOf<FastEthernetInterface>(*port, "a Fast Ethernet port").getPortFast();
    case C::PORT_IP_ADDR:
        return addressPair(port->getIPConfig());
    case C::PORT_SECONDARY_IP_ADDR:
        return addressPair(port->getSecondaryIPConfig());
    case C::PORT_NAT_INOUT:
        return port->getNat() ? Value(*port->getNat()) : Value();
    case C::PORT_OSPF_AUTH: {
        const auto& keys = port->getOspfAuthenticationKeys();
        // Only the entry under key 0 is read: a number followed by a text, which reads none if
        // missing. An empty list yields a null string from value(0), and decimal() throws on it.
        const auto it = keys.find(0);
        if (it == keys.end())
            return {};
        const QStringList& pair = it->second;
        return Value::List{decimal(pair.value(0)), pair.size() > 1 ? Value(pair.at(1)) : Value()};
    }
    case C::PORT_OSPF_PRIORITY:
        return port->getOspfPriority() ? Value(static_cast<qint64>(*port->getOspfPriority())) : Value();
    case C::PORT_IP_ROUTE_CACHE_FAST:
        return port->isFastSwitching();
    case C::PORT_IP_ROUTE_CACHE_FLOWFAST:
        return port->isFlowFastSwitching();
    case C::PORT_IP_ROUTE_CACHE_SAMEINTFAST:
        return port->isSameInterfaceFastSwitching();
    case C::PORT_ACCESS_GRP_IN:
        return optionalText(port->getIpInAccessList());
    case C::PORT_ACCESS_GRP_OUT:
        return optionalText(port->getIpOutAccessList());
    case C::PORT_BANDWIDTH:
        return static_cast<qint64>(portOf<SerialInterface>(*port, "a serial port").getBandwidth());
    // Returned as qint32, unlike the bandwidth above, which is widened to qint64; code that reads
    // port numbers has to accept both kinds, as longOf in AssessmentRandomUtil.cpp does.
    case C::PORT_CLOCKRATE:
        return static_cast<qint32>(portOf<SerialInterface>(*port, "a serial port").getClockRate());
    case C::PORT_ENCAPSULATION:
        return portOf<SerialInterface>(*port, "a serial port").getEncapsulationProtocol();
    case C::PORT_PPP_AUTH_CHAP:
        return portOf<SerialInterface>(*port, "a serial port").getUsingChapAuth();
    // A serial port can carry several DLCIs and gives a list of qint32, while a sub-interface
    // gives its single DLCI as a plain qint64.
    case C::PORT_FRAMEINT_DLCI: {
        Value::List dlcis;
        for (int dlci : portOf<SerialInterface>(*port, "a serial port").getDlcis())
            dlcis.push_back(static_cast<qint32>(dlci));
        return dlcis;
    }
    case C::PORT_FRAMEINTF_TYPE:
        return portOf<SerialInterface>(*port, "a serial port").getFrameInterfaceType();
    case C::PORT_FRAMELMI_TYPE:
        return portOf<SerialInterface>(*port, "a serial port").getLmiType();
    case C::PORT_FRAME_ROUTE: {
        Value::List routes;
        for (const auto& [dlci, route] : portOf<SerialInterface>(*port, "a serial port").getFrameRelayRoutes())
            routes.push_back(route);
        return routes;
    }
    case C::PORT_ISIS_ENABLED:
        return port->isIsisEnabled();
    case C::PORT_ISIS_PRIORITYLEVEL1:
        return static_cast<qint64>(port->getIsisPriorityLevel1());
    case C::PORT_ISIS_PRIORITYLEVEL2:
        return static_cast<qint64>(port->getIsisPriorityLevel2());
    default:
        // Helper addresses, OSPF cost and the sub-interface encapsulation read none.
        return {};
    }
}

AssessmentValue AssessmentUtility::getValue(SubInterface* sub, int idx)
{
    if (!sub)
        return {};
    switch (idx) {
    case C::PORT_IP_ADDR:
        return addressPair(sub->getIPConfig());
    case C::PORT_FRAMEINT_DLCI:
        return static_cast<qint64>(sub->getDlci());
    case C::PORT_ENCAPS_VLAN:
        return Value::List{sub->getTrunkEncapsulation(), static_cast<qint64>(sub->getVlanId())};
    default:
        return {};
    }
}

// The node is optional: items held by the process itself are read without it, while the RIP
// version and the passive state of a known port need the router.
AssessmentValue AssessmentUtility::getValue(IPProtocol* protocol, int idx, const QString& entry, Node* node)
{
    Router* router = nullptr;
    if (node) {
        // Checked before the null protocol, so a node that is not a router throws even when there
        // is no process to read.
        router = dynamic_cast<Router*>(node);
        if (!router)
            failRead(node->getName() + QStringLiteral(" is not a router"));
    }
    if (!protocol)
        return {};
    const auto needRouter = [router]() -> Router& {
        if (!router)
            failRead(QStringLiteral("No router given for the routing process"));
        return *router;
    };
    if (auto* rip = dynamic_cast<RipProtocol*>(protocol)) {
        switch (idx) {
        case C::PROTOCOL_NETWORKS:
            return networkEntry(*rip, RoutingProtocol::Rip, entry);
        case C::PROTOCOL_DEFAULT_INFO_ORIG:
            return rip->isDefaultInfoOriginate();
        case C::PROTOCOL_PASSIVE_PORTS:
            return getPassivePorts(entry, router, protocol);
        case C::PROTOCOL_VERSION:
            // The router, not the RIP process, tells the version: 2 while isRIP2Running() holds,
            // otherwise 1.
            return static_cast<qint64>(needRouter().isRIP2Running() ? 2 : 1);
        default:
            return {};
        }
    }
    auto* igrp = dynamic_cast<IgrpProtocol*>(protocol);
    auto* eigrp = dynamic_cast<EigrpProtocol*>(protocol);
    // The two classes share networks, passive ports and variance; the remaining items are read
    // from EIGRP only and give none for IGRP. Inside this block at least one pointer is set, which
    // the variance choice relies on.
    if (igrp || eigrp) {
        switch (idx) {
        case C::PROTOCOL_NETWORKS:
            return networkEntry(*protocol, protocol->getKind(), entry);
        case C::PROTOCOL_PASSIVE_PORTS:
            return getPassivePorts(entry, router, protocol);
        case C::PROTOCOL_VARIANCE:
            return static_cast<qint64>(igrp ? igrp->getVariance() : eigrp->getVariance());
        case C::PROTOCOL_BANDWIDTH_PERCENT:
            return eigrp ? Value(static_cast<qint64>(eigrp->getBandwidthPercent())) : Value();
        case C::PROTOCOL_HELLO_INTERVAL:
            return eigrp ? Value(static_cast<qint64>(eigrp->getHelloInterval())) : Value();
        case C::PROTOCOL_HOLD_TIME:
            return eigrp ? Value(static_cast<qint64>(eigrp->getHoldTime())) : Value();
        default:
            return {};
        }
    }
    if (auto* ospf = dynamic_cast<OspfProtocol*>(protocol)) {
        switch (idx) {
        case C::PROTOCOL_NETWORKS:
            return networkEntry(*ospf, RoutingProtocol::Ospf, entry);
        case C::PROTOCOL_DEFAULT_INFO_ORIG:
            return ospf->isDefaultInfoOriginate();
        case C::PROTOCOL_PASSIVE_PORTS:
            return getPassivePorts(entry, router, protocol);
        default:
            return {};
        }
    }
    if (auto* isis = dynamic_cast<IsisProtocol*>(protocol)) {
        if (idx == C::PROTOCOL_ISIS_LEVEL)
            return static_cast<qint32>(isis->getLevel());
        if (idx != C::PROTOCOL_ISIS_NET)
            return {};
        const auto addresses = [](const auto& array) {
            Value::AddressArray out;
            for (const auto& address : array)
                out.push_back(address);
            return out;
        };
        if (entry.isNull()) {
            Value::Map nets;
            for (auto it = isis->getNets().cbegin(); it != isis->getNets().cend(); ++it)
                nets.insert(it.key(), addresses(it.value()));
            return nets;
        }
        // A named net gives a list of two: the net's addresses, or none if it is not configured,
        // and the system id, which is filled in either way.
        const auto it = isis->getNets().constFind(entry);
        return Value::List{it == isis->getNets().cend() ? Value() : Value(addresses(it.value())),
                           addresses(isis->getSystemId())};
    }
    if (auto* bgp = dynamic_cast<BgpProtocol*>(protocol)) {
        switch (idx) {
        case C::PROTOCOL_BGP_SYNCH:
            return bgp->isSynchronization();
        case C::PROTOCOL_BGP_NETWORK:
            return networkEntry(*bgp, RoutingProtocol::Bgp, entry);
        // Without an entry the result maps the neighbours to their AS numbers. With one, the text
        // must parse as an address, and the address and its AS number come back as a pair.
        case C::PROTOCOL_BGP_NEIGHBOR: {
            if (entry.isNull()) {
                Value::Map sessions;
                const QMap<QString, int> statements = bgp->getNeighborStatements();
                for (auto it = statements.cbegin(); it != statements.cend(); ++it)
                    sessions.insert(it.key(), static_cast<qint64>(it.value()));
                return sessions;
            }
            const Address neighbour = entryAddress(entry);
            return Value::List{neighbour, static_cast<qint64>(bgp->getNeighborAsNumber(neighbour))};
        }
        default:
            return {};
        }
    }
    return {};
}

AssessmentValue AssessmentUtility::getPassivePorts(const QString& name, Router* router, IPProtocol* protocol)
{
    static const QStringList ports{QStringLiteral("S0/0"), QStringLiteral("S0/1"), QStringLiteral("F0/0"),
                                   QStringLiteral("F0/1")};
    // A port name outside the list is answered with false before the router is looked at, so it
    // needs no router.
    if (!name.isNull() && !ports.contains(name))
        return false;
    if (!router)
        failRead(QStringLiteral("No router given for the passive interfaces"));
    const auto passive = [&](const QString& portName) {
        // A port the router lacks counts as not passive.
        NodeInterface* port = router->getInterface(portName);
        return port && port->isPassive(protocol);
    };
    if (!name.isNull())
        return passive(name);
    // The flags follow the order of ports: if only F0/0 is passive, the list is false, false,
    // true, false.
    Value::List flags;
    for (const QString& portName : ports)
        flags.push_back(passive(portName));
    return flags;
}

std::shared_ptr<AccessListEntry> AssessmentUtility::buildAcListEntry(const QString& key)
{
    // Device key, list id (a name may hold "_"), list type, then twelve entry
    // fields: the entry is read from the end of the key.
    const ItemKey fields(key);
    if (fields.size() < 15)
        fields.invalid();
    // Here n is the field's place in a key of exactly fifteen fields: field 15 is fromEnd(1) and
    // field 4 is fromEnd(12). A list name with one underscore makes sixteen fields, and
    // fromEnd(12) then lands on the fifth, which is again the permit flag.
    const auto field = [&fields](int n) -> const QString& { return fields.fromEnd(16 - n); };
    const auto isNull = [](const QString& text) { return text.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0; };
    // Text other than true, whatever its case, counts as false and raises no error.
    const auto flag = [&](int n) { return field(n).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; };
    const auto address = [&](int n) -> std::optional<Address> {
        if (isNull(field(n)))
            return std::nullopt;
        try {
            return Address(field(n));
        } catch (const NumberFormatError&) {
            fields.invalid();
        }
    };
    auto entry = std::make_shared<AccessListEntry>(flag(4), address(5), address(6));
    entry->setDestAddress(address(7));
    entry->setDestinationMask(address(8));
    entry->setProtocol(isNull(field(9)) ? std::nullopt : std::optional<QString>(field(9)));
    entry->setIsHost(flag(10));
    entry->setIsDestinationHost(flag(11));
    entry->setEstablished(flag(12));
    entry->setEchoReply(flag(13));
    entry->setUnreachable(flag(14));
    // An absent port has to be written as null: ItemKey drops empty fields at the end, so an empty
    // last field would shift the others by one.
    if (isNull(field(15)))
        return entry;
    // The entry's own setter applies the port-name rules (80 www, t... telnet, ...).
    entry->setPort(field(15));
    return entry;
}

}  // namespace kv
