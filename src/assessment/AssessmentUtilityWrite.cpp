// The writing side of the value access: one item's value put into a live
// device, port, sub-interface or routing process.

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentUtility.h"
#include "assessment/AssessmentValueException.h"
#include "network/addr/NumberFormatError.h"
#include "network/device/Host.h"
#include "network/packet/AccessList.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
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
#include "util/Logging.h"
#include "util/Resources.h"
#include "util/SecretMask.h"

#include <functional>
#include <optional>
#include <stdexcept>

namespace kv {

namespace {

using C = AssessmentCriteria;
using Value = AssessmentValue;
using Reason = AssessmentValueException::Reason;

const log4cxx::LoggerPtr& logger()
{
    // Built on the first call and then shared, so no logger is asked for before logging is first
    // used here.
    static const log4cxx::LoggerPtr log = logging::getLogger("AssessmentUtility");
    return log;
}

// The writers' own failures of form; the guards turn them into value errors.
[[noreturn]] void typeError(const char* what)
{
    // The text names the expected form, so "a text" gives "not a text". A device write puts it in
    // the log; port, sub-interface and process writes drop it and raise their own wording instead.
    throw std::invalid_argument(std::string("not ") + what);
}

[[noreturn]] void nullError(const char* what)
{
    // Kept apart from typeError so that the log tells a value that is absent ("no flag") from one
    // of the wrong form ("not a flag").
    throw std::invalid_argument(std::string("no ") + what);
}

// A value of form T that must be there.
template <typename T> const T& required(const Value& v, const char* what, const char* form)
{
    // None is tested before the form, otherwise a missing value would be reported as one of the
    // wrong form.
    if (v.isNone())
        nullError(what);
    if (!v.is<T>())
        typeError(form);
    return v.as<T>();
}

// A value of form T, or none.
template <typename T> std::optional<T> optionalOf(const Value& v, const char* form)
{
    // Here none is a legal answer and comes back as an empty optional, which callers take as
    // "remove" or "leave out". A wrong form is still refused.
    if (v.isNone())
        return std::nullopt;
    if (!v.is<T>())
        typeError(form);
    return v.as<T>();
}

// A shared value of form T, or none; a null pointer is of no form.
template <typename T> std::shared_ptr<T> optionalShared(const Value& v, const char* form)
{
    if (v.isNone())
        return nullptr;
    // None gives a null result, while a held pointer that is itself null is refused. A caller can
    // therefore read a null result as "no value was given".
    const auto* held = v.tryAs<std::shared_ptr<T>>();
    if (!held || !*held)
        typeError(form);
    return *held;
}

const QString& text(const Value& v)
{
    return required<QString>(v, "text", "a text");
}

std::optional<QString> optionalText(const Value& v)
{
    return optionalOf<QString>(v, "a text");
}

bool flag(const Value& v)
{
    return required<bool>(v, "flag", "a flag");
}

qint64 number(const Value& v)
{
    // Both integer widths are accepted and widened to 64 bits, so callers need not know which one
    // the item was read as.
    if (v.isNone())
        nullError("number");
    if (v.is<qint64>())
        return v.as<qint64>();
    if (v.is<qint32>())
        return v.as<qint32>();
    typeError("a number");
}

// A 32-bit setting takes the low 32 bits of a 64-bit value.
int low32(const Value& v)
{
    // The steps through unsigned types keep the low bits and drop the rest without an overflow
    // error: 4294967298 (2^32 + 2) becomes 2, and -1 stays -1. A number too large for 32 bits is
    // thus cut down, not refused.
    return static_cast<int>(static_cast<quint32>(static_cast<quint64>(number(v))));
}

std::optional<Address> optionalAddress(const Value& v)
{
    return optionalOf<Address>(v, "an address");
}

const Address& address(const Value& v)
{
    return required<Address>(v, "address", "an address");
}

const Password& password(const Value& v)
{
    // There is no separate test for none: it would be reported as "not a password". The callers
    // here test for none first.
    if (!v.is<Password>())
        typeError("a password");
    return v.as<Password>();
}

const Value::List& list(const Value& v, size_t size)
{
    if (v.isNone())
        nullError("list");
    const auto* items = v.tryAs<Value::List>();
    // The length must match exactly, and a longer list is refused as well. That is what lets
    // callers index the elements without a range check; the form of each element is still theirs
    // to check.
    if (!items || items->size() != size)
        typeError("a list of the right length");
    return *items;
}

// A value stored in a configuration as it is.
ConfigValue configValue(const Value& v)
{
    // The choice is made at compile time for each form a value can hold. Texts, flags, 64-bit
    // numbers and passwords go in as they are, a 32-bit number goes in as an int, and what is
    // left, such as none, an address or a list, ends in typeError.
    return std::visit(
        [](const auto& held) -> ConfigValue {
            using T = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool> || std::is_same_v<T, qint64>
                          || std::is_same_v<T, Password>)
                return held;
            else if constexpr (std::is_same_v<T, qint32>)
                return static_cast<int>(held);
            else
                typeError("a configuration value");
        },
        v.storage());
}

void putOrRemove(Config& store, QLatin1String key, const Value& v)
{
    // configValue runs before put is entered, so a form that cannot be stored throws while the key
    // still has its old content.
    if (v.isNone())
        store.remove(QString(key));
    else
        store.put(QString(key), configValue(v));
}

void putOrDefault(Config& store, QLatin1String key, const Value& v, bool otherwise)
{
    // None writes the starting flag out explicitly and does not drop the key, so the key is
    // present afterwards in either case.
    if (v.isNone())
        store.putBoolean(QString(key), otherwise);
    else
        store.put(QString(key), configValue(v));
}

// Settings kept under one configuration key: a value is put there; none
// removes the key, or puts back the flag the device starts with.
struct PlainSetting {
    int idx;
    QLatin1String key;
    // Three states: true or false is the flag put back when there is no value, and nullopt means
    // the key is removed. LINE_VTY_LOGIN, for example, returns to true, while ENABLE_SECRET
    // disappears.
    std::optional<bool> initially;
};

// The switches share their indexes; the 1900's enable password (index 4) is
// one per level and is written apart.
const PlainSetting switchSettings[] = {
    {C::SWITCHES_2950_SECRET, Node::ENABLE_SECRET, std::nullopt},
    {C::SWITCHES_2950_VTP_DOMAIN, Node::VTP_DOMAIN, std::nullopt},
    {C::SWITCHES_2950_VTP_PWD, Node::VTP_PASSWORD, std::nullopt},
    {C::SWITCHES_2950_BANNER_LOGIN, Node::BANNER_LOGIN, std::nullopt},
    {C::SWITCHES_2950_BANNER_MOTD, Node::BANNER_MOTD, std::nullopt},
    {C::SWITCHES_2950_VTY_PWD, Node::LINE_VTY_PASSWORD, std::nullopt},
    {C::SWITCHES_2950_CON_PWD, Node::LINE_CON_PASSWORD, std::nullopt},
    {C::SWITCHES_2950_VTY_LOG, Node::LINE_VTY_LOGIN, true},
    {C::SWITCHES_2950_CON_LOG, Node::LINE_CON_LOGIN, false},
    {C::SWITCHES_2950_SERVICEPWD_ENCRYPT, Node::PASSWORD_ENCRYPTION, false},
};

// FRAME_SWITCHING is read as a flag by the clock-rate check in writePort, yet it has no starting
// flag here, so a write without a value removes the key.
const PlainSetting routerSettings[] = {
    {C::ROUTER_2600_SECRET, Node::ENABLE_SECRET, std::nullopt},
    {C::ROUTER_2600_ENABLE_PWD, Node::ENABLE_PASSWORD, std::nullopt},
    {C::ROUTER_2600_BANNER_LOGIN, Node::BANNER_LOGIN, std::nullopt},
    {C::ROUTER_2600_BANNER_MOTD, Node::BANNER_MOTD, std::nullopt},
    {C::ROUTER_2600_VTY_PWD, Node::LINE_VTY_PASSWORD, std::nullopt},
    {C::ROUTER_2600_CON_PWD, Node::LINE_CON_PASSWORD, std::nullopt},
    {C::ROUTER_2600_VTY_LOG, Node::LINE_VTY_LOGIN, true},
    {C::ROUTER_2600_CON_LOG, Node::LINE_CON_LOGIN, false},
    {C::ROUTER_2600_SERVICEPWD_ENCRYPT, Node::PASSWORD_ENCRYPTION, false},
    {C::ROUTER_2600_IP_DOMAIN_LOOKUP, Node::IP_DOMAIN_LOOKUP, true},
    {C::ROUTER_2600_FRAME_RELAY_SWITCHING, Node::FRAME_SWITCHING, std::nullopt},
    {C::ROUTER_2600_IP_CLASSLESS, Node::IS_CLASSLESS, true},
    {C::ROUTER_2600_IP_SUBNETZERO, Node::IS_IP_SUBNETZERO, true},
    {C::ROUTER_2600_IP_HTTP_SERVER, Node::IS_HTTP_SERVER, false},
    {C::ROUTER_2600_AUX_PWD, Node::LINE_AUX_PASSWORD, std::nullopt},
    {C::ROUTER_2600_AUX_LOG, Node::LINE_AUX_LOGIN, false},
};

// True when `idx` is a plain setting of the table, which it then writes.
template <std::size_t N>
bool writePlainSetting(Config& store, const PlainSetting (&settings)[N], int idx, const Value& v)
{
    // The first row with the index wins, so an index must stand in a table once. The tables are
    // short enough for a plain scan.
    for (const PlainSetting& setting : settings) {
        if (setting.idx != idx)
            continue;
        if (setting.initially)
            putOrDefault(store, setting.key, v, *setting.initially);
        else
            putOrRemove(store, setting.key, v);
        // True means "handled", also when the write was a removal. The callers stop on it and do
        // not try the common rows or their own switch.
        return true;
    }
    return false;
}

Address keyAddress(const ItemKey& key, const QString& field)
{
    // An address that cannot be parsed becomes the value error of the whole key, so the message
    // names the item and not just the bad field. invalid() does not return, hence no result after
    // the catch.
    try {
        return Address(field);
    } catch (const NumberFormatError&) {
        key.invalid();
    }
}

// The part of a label after its first colon, leading blank kept.
QString labelPart(const QString& group, int idx)
{
    QString label;
    // An index without a label must not replace the real refusal with an out_of_range, since this
    // runs while an error text is being built. It gives a null text instead.
    try {
        label = C::getLabel(group, idx);
    } catch (const std::out_of_range&) {
        return QString();
    }
    // A label "A: B" gives " B", and one without a colon is used whole. If there are several
    // colons, the cut is at the first one.
    const qsizetype colon = label.indexOf(QLatin1Char(':'));
    return colon < 0 ? label : label.mid(colon + 1);
}

QString formatted(const char* bundleKey, const QStringList& values)
{
    QVariantList arguments;
    // A null text is passed on as an invalid QVariant, while an empty but non-null text stays a
    // text, so the two remain distinct for the formatter. Null texts do arrive here, for instance
    // the device name of a port that has no device.
    for (const QString& v : values)
        arguments.append(v.isNull() ? QVariant() : QVariant(v));
    return Resources::getInstance().getFormattedString(QString::fromLatin1(bundleKey), arguments);
}

// The value as the error line shows it: secrets masked as the command log masks them.
QString logText(const Node& node, int idx, const Value& v)
{
    // This comes before the masking, so a password row without a value is logged as "null" and not
    // as a mask, which would suggest that something had been given.
    if (v.isNone())
        return QStringLiteral("null");
    // A password row masks whatever it was given, a secret typed as text included.
    bool secret = v.is<Password>();
    // The 1900 is tested before the general Switch so that it is judged by its own secret rows. A
    // device that matches no branch, such as a host, has a value masked just when it is held as a
    // Password.
    if (dynamic_cast<const Switch1900*>(&node))
        secret = secret || idx == C::SWITCHES_1900_SECRET || idx == C::SWITCHES_1900_LEVEL
                 || idx == C::SWITCHES_1900_VTP_PWD;
    else if (dynamic_cast<const Switch*>(&node))
        secret = secret || idx == C::SWITCHES_2950_SECRET || idx == C::SWITCHES_2950_ENABLE_PWD
                 || idx == C::SWITCHES_2950_VTP_PWD || idx == C::SWITCHES_2950_VTY_PWD
                 || idx == C::SWITCHES_2950_CON_PWD;
    else if (dynamic_cast<const Router*>(&node))
        secret = secret || idx == C::ROUTER_2600_SECRET || idx == C::ROUTER_2600_ENABLE_PWD
                 || idx == C::ROUTER_2600_VTY_PWD || idx == C::ROUTER_2600_CON_PWD || idx == C::ROUTER_2600_AUX_PWD;
    return secret ? SecretMask::kMask : v.toText();
}

// The setting lives in two places: a flag under `setKey` that tells whether it was configured, and
// the seconds, written through `set`. Without a value the flag goes and the seconds return to
// `otherwise`, so the two must be changed together.
void cdpPair(Config& store, QLatin1String setKey, const Value& v, int otherwise, const std::function<void(int)>& set)
{
    if (v.isNone()) {
        store.remove(QString(setKey));
        set(otherwise);
        return;
    }
    // Both elements are read before the first write. A pair with a good flag and a bad number
    // therefore changes neither the flag nor the seconds.
    const Value::List& pair = list(v, 2);
    const bool on = flag(pair[0]);
    const int seconds = low32(pair[1]);
    store.putBoolean(QString(setKey), on);
    set(seconds);
}

// One address of a host name in the device's host table (router 7, switch 13).
void hostEntry(Config& store, const QString& key, const Value& v)
{
    const ItemKey fields(key);
    const QString name = fields.between(1, 1);
    const Address old = keyAddress(fields, fields.fromEnd(1));
    // Read before the table is touched, so a value that is not an address leaves the host entry as
    // it was.
    const std::optional<Address> added = optionalAddress(v);
    Config::HostsTable& table = store.getHostsTable();
    const auto it = table.find(name);
    // The name must already be in the table, for a removal as well as for a change. This writer
    // does not create host names.
    if (it == table.end())
        nullError("host name in the host table");
    // The work is done on a copy of the address list that is written back at the end. The old
    // address need not be in it, and a replacement goes to the end, so [A, B] with A changed to C
    // becomes [B, C].
    QList<Address> addresses = it.value();
    addresses.removeOne(old);
    if (added)
        addresses.append(*added);
    // A name whose last address is gone leaves the table, so this writer does not leave a host
    // name without addresses behind.
    if (addresses.isEmpty())
        table.erase(it);
    else
        it.value() = addresses;
}

void vlanName(Switch& device, const QString& key, const Value& v)
{
    const ItemKey fields(key);
    const int number = fields.integer(2);
    // The form is checked before the number, so a value that is not a text is refused even for a
    // VLAN the next test would skip.
    const std::optional<QString> name = optionalText(v);
    // VLAN 1 and lower numbers are passed over without an error: the default VLAN can be neither
    // renamed nor removed through this row.
    if (number <= 1)
        return;
    if (!name) {
        device.removeVlan(number);
        return;
    }
    // A rename needs an existing VLAN. A number the switch does not know is refused, not created.
    Vlan* vlan = device.getVlan(number);
    if (!vlan)
        nullError("VLAN of that number");
    vlan->setName(*name);
}

// An address and its mask; none clears both. `check` sees the pair before it is written.
void addressPair(IPConfig& config, const Value& v,
                 const std::function<void(const Address&, const std::optional<Address>&)>& check)
{
    // Clearing skips `check`, so removing an address cannot fail on a rule about addresses or on
    // the kind of device behind the port.
    if (v.isNone()) {
        config.setIPAddress(std::nullopt);
        config.setSubnetMask(std::nullopt);
        return;
    }
    const Value::List& pair = list(v, 2);
    const std::optional<Address> ip = optionalAddress(pair[0]);
    const std::optional<Address> mask = optionalAddress(pair[1]);
    // The address must be there, but a missing mask goes on to `check` as nullopt, and it is up to
    // `check` to refuse it.
    if (!ip)
        nullError("IP address");
    // `check` refuses by throwing. It has to stand before both setters so that a refused pair
    // leaves the old address and the old mask together.
    check(*ip, mask);
    config.setIPAddress(ip);
    config.setSubnetMask(mask);
}

// The rows switches and routers both have, each at its model's own index.
struct CommonRows {
    int hostname;
    int cdpHold;
    int cdpTimer;
    int hosts;
};

const CommonRows switchRows{C::SWITCHES_2950_HOSTNAME, C::SWITCHES_2950_CDPHOLD, C::SWITCHES_2950_CDPTIMER,
                            C::SWITCHES_2950_IPHOSTS};
const CommonRows routerRows{C::ROUTER_2600_HOSTNAME, C::ROUTER_2600_CDPHOLD, C::ROUTER_2600_CDPTIMER,
                            C::ROUTER_2600_IPHOSTS};

// True when `idx` is one of the common rows, which it then writes. Without a
// value the host name goes back to `defaultName`, or is removed when that is null.
template <typename Device>
bool writeCommonRow(Device& device, const CommonRows& rows, const char* defaultName, int idx, const Value& v,
                    const QString& key)
{
    Config& store = *device.getRunningConfig();
    if (idx == rows.hostname) {
        // A null `defaultName` means the model has no host name to fall back on, so the key is
        // removed. Otherwise none writes the default name out like any other name.
        if (v.isNone() && !defaultName)
            store.remove(QString(Node::HOSTNAME));
        else
            store.put(QString(Node::HOSTNAME), v.isNone() ? QString::fromLatin1(defaultName) : text(v));
    } else if (idx == rows.cdpHold) {
        // The lambda holds the device by reference, which is enough because cdpPair calls it
        // before returning. Without a value the hold time goes back to 180 seconds and the timer
        // below to 60.
        cdpPair(store, Node::CDP_HOLDTIME_SET, v, 180, [&device](int s) { device.setCdpHoldtime(s); });
    } else if (idx == rows.cdpTimer) {
        cdpPair(store, Node::CDP_TIMER_SET, v, 60, [&device](int s) { device.setCdpTimer(s); });
    } else if (idx == rows.hosts) {
        hostEntry(store, key, v);
    } else {
        // False tells the caller that nothing was written and that the index belongs to its own
        // rows.
        return false;
    }
    return true;
}

// Replaces the process's statement filed under `entry` with the value's; a
// statement the process lacks is simply added. True when one was added.
template <typename Statement, typename Protocol>
bool replaceStatement(Protocol& protocol, const QString& entry, const Value& v, const char* form,
                      const std::function<Statement(const IPProtocol::NetworkStatement&)>& filed)
{
    // The value's form is settled first, because the old statement is removed before the new one
    // is added and a failure in between would lose it.
    const std::optional<Statement> added = optionalOf<Statement>(v, form);
    const auto it = protocol.getNetworks().constFind(entry);
    // removeNetwork takes a complete statement, not its key, so `filed` rebuilds one from the
    // stored fields. An entry that is not on file is passed over without an error.
    if (it != protocol.getNetworks().cend())
        protocol.removeNetwork(filed(*it));
    if (added)
        protocol.addNetwork(*added);
    return added.has_value();
}

}  // namespace

QString AssessmentUtility::longPortName(const QString& name)
{
    // The names the router's own listings give its ports.
    return Router2600::getInterfaceDisplayName(name).value_or(QString());
}

void AssessmentUtility::validateIpSub(const QString& key, const QString& label, Node* node, const Address& ip,
                                      const std::optional<Address>& mask, const QString& portName)
{
    // This lambda throws on each call, so the code after a failed test can rely on the test having
    // passed, although the compiler is not told so.
    const auto error = [&key](const char* message) {
        throw AssessmentValueException(Reason::ERROR, key, QStringLiteral(""), QString::fromLatin1(message));
    };
    const auto networkOf = [](const Address& address, const std::optional<Address>& m) {
        if (!m)
            return address;
        const QString bits = Address::addressToBits(address);
        const QString maskBits = Address::addressToBits(*m);
        QString out(32, QLatin1Char('0'));
        for (int i = 0; i < 32; ++i) {
            if (maskBits.at(i) == QLatin1Char('1'))
                out[i] = bits.at(i);
        }
        return Address::bitsToAddress(out);
    };
    const Address network = networkOf(ip, mask);
    // This test also catches a missing mask: networkOf then returns the address unchanged and the
    // two are equal. The `*mask` below relies on it, so the test must stay ahead of that line. A
    // mask of all ones ends here for the same reason.
    if (ip.equals(network))
        error("IP address is a network address");
    const QString maskBits = Address::addressToBits(*mask);
    // The class of the address gives the number of leading bits that belong to the network in any
    // case. An address outside classes A, B and C counts from bit 0.
    const int prefix = ip.isClassA() ? 8 : ip.isClassB() ? 16 : ip.isClassC() ? 24 : 0;
    const qsizetype position = maskBits.indexOf(QLatin1Char('0'), prefix);
    // A mask without a host bit after the class prefix names no broadcast address.
    if (position < 0)
        error("Not a valid subnet mask");
    const QString broadcast = Address::addressToBits(ip).left(position) + QString(32 - position, QLatin1Char('1'));
    if (ip.equals(Address::bitsToAddress(broadcast)))
        error("IP address is a broadcast address");
    // In a proper mask no one follows a zero, so the text "01" gives away a broken one such as
    // 255.0.255.0. The all-zero mask holds no "01" and needs its own test.
    if (mask->equals(Address::ZERO_ADDRESS) || maskBits.contains(QLatin1String("01")))
        error("Not a valid subnet mask");
    // The rules above hold for any device. The search for a clash applies to routers alone, so a
    // switch address or a port without a device is finished here.
    auto* router = dynamic_cast<Router*>(node);
    if (!router)
        return;
    for (NodeInterface* port : router->getInterfaces()) {
        if (!port)
            continue;
        const IPConfig& config = port->getIPConfig();
        // A port without both an address and a mask holds no network and cannot clash.
        if (!config.getIPAddress() || !config.getSubnetMask())
            continue;
        if (!networkOf(*config.getIPAddress(), config.getSubnetMask()).equals(network) || port->getName() == portName)
            continue;
        // A clash is INVALID and carries the label, unlike the ERROR refusals above, and its text
        // names both ports in their long form.
        throw AssessmentValueException(Reason::INVALID, key, label,
            formatted("aveIpAddress",
                {network.toString(), longPortName(portName), router->getName(), longPortName(port->getName())}));
    }
}

// ---- devices ----

void AssessmentUtility::setValue(Node* node, int idx, const AssessmentValue& value, const QString& key)
{
    if (!node)
        return;
    try {
        writeDevice(*node, idx, value, key);
    } catch (const std::exception& e) {
        // The cause is kept in the log alone, because the exception thrown next carries just the
        // setting and the device name. The value passes through logText so that passwords do not
        // reach the log in plain form.
        KV_LOG_ERROR(logger(), logText(*node, idx, value) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        throw AssessmentValueException(Reason::INVALID, key, QStringLiteral(""),
            formatted("aveNode", {labelPart(C::getType(node), idx), node->getName()}));
    }
}

void AssessmentUtility::writeDevice(Node& node, int idx, const AssessmentValue& value, const QString& key)
{
    if (auto* host = dynamic_cast<Host*>(&node)) {
        if (idx == C::HOSTS_OBTAINIP_ADDR) {
            // None removes the key and so leaves the host without a stated choice, which is not
            // the same as storing false.
            if (value.isNone())
                host->getRunningConfig()->remove(QString(Node::OBTAIN_IP_ADDRESS_AUTO));
            else
                host->setObtainIpAddressAuto(flag(value));
            return;
        }
        // The three address rows are taken as one index range. The last branch below, the gateway,
        // takes whatever is left of that range, so a new index inside it would be written as a
        // gateway.
        if (idx < C::HOSTS_IP_ADDR || idx > C::HOSTS_DEFGATE_ADDR)
            return;
        // Read before the port is looked up and before any setter runs. None is legal and clears
        // the one address that the index names.
        const std::optional<Address> a = optionalAddress(value);
        NodeInterface* port = host->getE00Interface();
        if (!port)
            nullError("host port");
        IPConfig& config = port->getIPConfig();
        if (idx == C::HOSTS_IP_ADDR)
            config.setIPAddress(a);
        else if (idx == C::HOSTS_SUBMASK_ADDR)
            config.setSubnetMask(a);
        else
            config.setDefaultGateway(a);
        return;
    }
    auto* device = dynamic_cast<Switch*>(&node);
    const bool is1900 = dynamic_cast<Switch1900*>(&node) != nullptr;
    const bool is3550 = dynamic_cast<Switch3550*>(&node) != nullptr;
    // A switch that is neither a 1900 nor a 2950 skips this block, so its settings stay as they
    // are.
    if (device && (is1900 || dynamic_cast<Switch2950*>(&node))) {
        const int last = is1900 ? C::SWITCHES_1900_VTP_MODE : is3550 ? C::SWITCHES_3550_IP_ROUTING
                                                                   : C::SWITCHES_2950_SERVICEPWD_ENCRYPT;
        // The switch tables are shared between the models, so this bound is what keeps a row
        // beyond the model's own last one from being written to it.
        if (idx < 0 || idx > last)
            return;
        Config& store = *device->getRunningConfig();
        const QString group = C::getType(device);
        // The form each row takes, checked before anything is written.
        const bool takesText = idx == 0 || idx == 7 || idx == 8 || ((is1900 || is3550) && idx == 9)
                               || (is3550 && (idx == 11 || idx == 12));
        const bool takesPassword = (is1900 && (idx == 3 || idx == 4)) || (is3550 && (idx == 3 || idx == 4 || idx == 14 || idx == 15));
        // Called for its check alone; the result is dropped. Without it the plain settings would
        // store a number or flag in a text row, because configValue accepts those forms too.
        if (!value.isNone() && takesText)
            text(value);
        // The same kind of check for the password rows: a secret given as ordinary text is refused
        // before anything is stored.
        if (!value.isNone() && takesPassword)
            password(value);
        // Without a value the 1900 drops its host name; the others go back to "switch".
        if (writePlainSetting(store, switchSettings, idx, value)
            || writeCommonRow(*device, switchRows, is1900 ? nullptr : "switch", idx, value, key))
            return;
        // Reached just for rows that neither shared table took.
        switch (idx) {
        case C::SWITCHES_2950_IP_ADDR_SUBMASK_ADDR:
            // The switch's address belongs to no port, so an empty port name is passed. It would
            // matter in the clash search, which is for routers.
            addressPair(device->getIPConfig(), value, [&](const Address& ip, const std::optional<Address>& mask) {
                validateIpSub(key, C::getLabel(group, C::SWITCHES_2950_IP_ADDR_SUBMASK_ADDR), device, ip, mask,
                              QString());
            });
            return;
        case C::SWITCHES_2950_DEFGATE_ADDR:
            device->getIPConfig().setDefaultGateway(optionalAddress(value));
            return;
        case C::SWITCHES_2950_ENABLE_PWD: {
            if (!is1900) {
                putOrRemove(store, Node::ENABLE_PASSWORD, value);
                return;
            }
            // The 1900 keeps one enable password per privilege level, the key's last field.
            const ItemKey fields(key);
            // Level "0" uses the bare key; any other level is added to it, so level "15" is stored
            // under the ENABLE_PASSWORD key followed by "_15". The level is used as text and is
            // not checked to be a number.
            const QString& level = fields.fromEnd(1);
            const QString name = level == QLatin1String("0") ? QString(Node::ENABLE_PASSWORD)
                                                             : QString(Node::ENABLE_PASSWORD) + QLatin1Char('_') + level;
            if (value.isNone())
                store.remove(name);
            else
                store.put(name, ConfigValue(password(value)));
            return;
        }
        case C::SWITCHES_2950_VLAN:
            vlanName(*device, key, value);
            return;
        case C::SWITCHES_2950_VTP_MODE:
            store.putBoolean(QString(Node::VTP_CLIENT), value.isNone() ? false : flag(value));
            return;
        case C::SWITCHES_3550_IP_ROUTING:
            // The unchecked cast below relies on `last` above: this index must get through for a
            // 3550 alone. Keep the two in step when rows are added.
            if (value.isNone())
                store.remove(QString(Node::IS_IP_ROUTING));
            else
                static_cast<Switch3550*>(device)->setIpRouting(flag(value));
            return;
        default:
            return;
        }
    }
    if (auto* router = dynamic_cast<Router2600*>(&node))
        writeRouter(*router, idx, value, key);
}

void AssessmentUtility::writeRouter(Router2600& router, int idx, const AssessmentValue& value, const QString& key)
{
    Config& store = *router.getRunningConfig();
    // Plain rows first, then the common ones, then the switch below. An index written by an
    // earlier step does not reach a later one.
    if (writePlainSetting(store, routerSettings, idx, value)
        || writeCommonRow(router, routerRows, "Router", idx, value, key))
        return;
    switch (idx) {
    case C::ROUTER_2600_NAT_POOL: {
        const ItemKey fields(key);
        // The pool name begins at field 5 and runs to the end, so it may hold "_" itself.
        const QString name = fields.from(5);
        std::optional<std::array<Address, 3>> pool;
        QString newName;
        if (!value.isNone()) {
            // All four parts are read into locals before the old pool is touched. A bad address in
            // the last part therefore leaves the old pool in place.
            const Value::List& parts = list(value, 4);
            newName = parts[0].isNone() ? QStringLiteral("null") : parts[0].toText();
            pool = std::array<Address, 3>{address(parts[1]), address(parts[2]), address(parts[3])};
        }
        NetworkAddressTranslator& nat = *store.getNat();
        // The old pool goes before the new one is added. When just the addresses change, both have
        // the same name, and the other order would remove the pool just written.
        nat.removeNatPool(name);
        if (pool)
            nat.addNatPool(newName, (*pool)[0], (*pool)[1], (*pool)[2]);
        return;
    }
    case C::ROUTER_2600_NAT_IN_SOURCE_STATIC: {
        const ItemKey fields(key);
        // The key names the old pair, local address first, and the value names the new one in the
        // same order. Both are parsed completely before the translator is changed.
        const Address local = keyAddress(fields, fields.field(2));
        const Address global = keyAddress(fields, fields.field(3));
        std::optional<std::pair<Address, Address>> pair;
        if (!value.isNone()) {
            const Value::List& parts = list(value, 2);
            pair.emplace(address(parts[0]), address(parts[1]));
        }
        NetworkAddressTranslator& nat = *store.getNat();
        // Removal comes first so that writing the same pair again ends with the pair present.
        nat.removeInsideTranslation(NetworkAddressTranslator::SOURCE, local, global);
        if (pair)
            nat.defineInsideTranslation(NetworkAddressTranslator::SOURCE, pair->first, pair->second);
        return;
    }
    case C::ROUTER_2600_NAT_IN_SOURCE_DYNAMIC: {
        const ItemKey fields(key);
        // Field 2 tells how the rule gives out addresses: "true", in any letter case, for a port,
        // anything else for a pool.
        const bool viaPort = fields.field(2).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
        const int oldList = fields.integer(3);
        // A port name is a single field, but a pool name may hold "_" and so takes the rest of the
        // key: "K_false_1_my_pool" gives list 1 and target "my_pool".
        const QString oldTarget = viaPort ? fields.field(4) : fields.from(4);
        std::optional<std::pair<int, QString>> rule;
        if (!value.isNone()) {
            const Value::List& parts = list(value, 2);
            // The two kinds order their pair differently: a port rule is port then list, a pool
            // rule is list then pool. The port name is also put in its long form before it is
            // stored.
            if (viaPort)
                rule.emplace(low32(parts[1]), NetworkAddressTranslator::getLongPortName(parts[0].toText()));
            else
                rule.emplace(low32(parts[0]), optionalText(parts[1]).value_or(QString()));
        }
        NetworkAddressTranslator& nat = *store.getNat();
        // The key leaves out a pool rule's "overload"; the rule written in its
        // place keeps it.
        const QStringList* rules = nat.getInsideSourceTranslations(QString(NetworkAddressTranslator::DYNAMIC));
        const bool overload = !viaPort && rules
            && rules->contains(QString::number(oldList) + QLatin1Char('&') + oldTarget + QStringLiteral("&overload"));
        nat.getStatisticsTranslationMap().clear();
        if (viaPort)
            nat.removePatTranslation(oldList, oldTarget, true);
        else
            nat.removeInsideTranslation(NetworkAddressTranslator::SOURCE, oldList, oldTarget);
        // A pool rule with overload goes through definePatTranslation just as a port rule does;
        // the last argument tells the two apart.
        if (rule && (viaPort || overload))
            nat.definePatTranslation(rule->first, rule->second, viaPort);
        else if (rule)
            nat.defineInsideTranslation(NetworkAddressTranslator::SOURCE, rule->first, rule->second);
        return;
    }
    case C::ROUTER_2600_NAT_IN_DEST_DYNAMIC: {
        const Value::List& parts = list(value, 3);
        const int accessList = low32(parts[0]);
        const QString target = optionalText(parts[1]).value_or(QString());
        // The third element chooses between the two forms of rule: true writes a port translation
        // towards the target, false a destination translation.
        if (flag(parts[2]))
            store.getNat()->definePatTranslation(accessList, target, true);
        else
            store.getNat()->defineInsideTranslation(NetworkAddressTranslator::DESTINATION, accessList, target);
        return;
    }
    case C::ROUTER_2600_NAT_OUT_SOURCE_STATIC: {
        // The item reads the pair as labelled, global then local; the
        // translator keeps local first.
        const Value::List& parts = list(value, 2);
        const Address global = address(parts[0]);
        const Address local = address(parts[1]);
        store.getNat()->defineOutsideTranslation(NetworkAddressTranslator::SOURCE, local, global);
        return;
    }
    case C::ROUTER_2600_NAT_OUT_SOURCE_DYNAMIC: {
        const Value::List& parts = list(value, 2);
        const int accessList = low32(parts[0]);
        store.getNat()->defineOutsideTranslation(
            NetworkAddressTranslator::SOURCE, accessList, optionalText(parts[1]).value_or(QString()));
        return;
    }
    case C::ROUTER_2600_DEFAULT_ROUTES: {
        // A null key is refused, because without one there is no telling which route to take out
        // of the tables.
        if (key.isNull())
            nullError("route key");
        std::shared_ptr<IPRoute> route;
        // The route is cloned so that the routing tables get an object of their own, and later
        // changes to the live route do not reach back into the value.
        if (const std::shared_ptr<IPRoute> held = optionalShared<IPRoute>(value, "a route"))
            route = held->clone();
        Config::RoutingTable& table = store.getInactiveRoutesTable();
        table.remove(key);
        // The typed route goes from both tables, as with "no ip route": one
        // typed with its next hop in reach lives in the routing table only,
        // and a route the settings no longer hold must not go on forwarding.
        Config::RoutingTable& active = store.getRoutingTable();
        // An active route under the same key is removed just when it is static: it has a next hop
        // and the static administrative distance, or it is a static route out of a loopback. A
        // route learned from a routing process under that key stays.
        if (const std::shared_ptr<IPRoute> live = active.value(key); live
            && ((live->getNextHop() && live->getAdministrativeDistance() == IPRoute::STATIC_AD)
                || Config::isLoopbackStaticRoute(live.get()))) {
            active.remove(key);
        }
        if (route && Config::isLoopbackStaticRoute(route.get())) {
            // Out of this router's loopback of the same name, as the route command enters it.
            const QString portName = route->getInterfaces()->firstKey();
            // The value's route may refer to another router's port, so just the port name is taken
            // from it and the port itself is looked up on this router.
            auto* loopback = dynamic_cast<LoopbackInterface*>(router.getInterface(portName));
            if (!loopback)
                nullError("loopback port of the route");
            router.addRoute(route->getDestinationNetwork(), route->getDestinationSubnet(),
                IPRoute::InterfaceMap {{loopback->getName(), loopback}});
            // The distance is set on the entry as the table now holds it. This is also what lets a
            // later write recognise the route as static.
            if (const std::shared_ptr<IPRoute> added = active.value(route->getKey()))
                added->setAdminDistance(IPRoute::STATIC_AD);
        } else if (route) {
            // Filed under the new route's own key, which may differ from `key`. That is why the
            // old entry was removed separately above.
            table.insert(route->getKey(), route);
        }
        // A written route goes live once its next hop is in reach.
        router.refreshStaticRoutes();
        // Called last, when both tables are settled, and also after a pure removal, since a lost
        // route changes the network just as a new one does.
        router.notifyNetworkChanged();
        return;
    }
    case C::ROUTER_2600_ACCESS_LISTS: {
        const ItemKey fields(key);
        // The list id may be a name holding "_"; the list type and the entry's
        // twelve fields close the key.
        const QString id = fields.between(1, 13);
        // The value and the key's old entry are both parsed before the list is looked up, so a
        // malformed item is refused even where the list is gone.
        const std::shared_ptr<AccessListEntry> added = optionalShared<AccessListEntry>(value, "an access-list entry");
        const std::shared_ptr<AccessListEntry> old = buildAcListEntry(key);
        AccessList* accessList = router.getAccessListById(id);
        // A removal that finds the list gone has nothing left to do.
        if (!accessList && !added)
            return;
        // An entry can be added to an existing list but does not create one.
        if (!accessList)
            nullError("access list of that id");
        // A changed entry keeps its place: the list is scored in its order.
        QList<AccessListEntry>& entries = accessList->getEntries();
        // The old entry is found by comparing its content. If it is not there, `at` is -1 and a
        // new entry goes to the end of the list.
        const qsizetype at = entries.indexOf(*old);
        if (at >= 0)
            entries.removeAt(at);
        // The duplicate test runs after the removal, so an unchanged entry can go back in. In [A,
        // B, C], changing B to D gives [A, D, C], while changing B to C gives [A, C], because C is
        // already listed. A removal that empties the list drops the list as well.
        if (added && !accessList->contains(*added))
            entries.insert(at >= 0 ? at : entries.size(), *added);
        else if (!added && entries.isEmpty())
            router.removeAccessList(id);
        return;
    }
    case C::ROUTER_2600_CONFIG_REG: {
        // 8450 is 0x2102 in the hexadecimal form in which this register is usually written.
        const int reg = value.isNone() ? 8450 : low32(value);
        // The register is kept in the startup configuration, not in the running one that the other
        // rows use, so a router without a startup configuration refuses the write.
        Config* startup = router.getStartupConfig();
        if (!startup)
            nullError("startup configuration");
        startup->putInt(QString(Node::CONFIG_REGISTER), reg);
        return;
    }
    default:
        return;
    }
}

// ---- ports and sub-interfaces ----

namespace {

template <typename T> T& portAs(NodeInterface& port, const char* kind)
{
    // A port of the wrong kind fails as a form error, which setValue turns into the port's value
    // error.
    auto* typed = dynamic_cast<T*>(&port);
    if (!typed)
        typeError(kind);
    return *typed;
}

// The port's device for an address write: a router or none.
Node* addressDevice(NodeInterface* port)
{
    Node* device = port ? port->getNode() : nullptr;
    // A port of a device that is not a router is refused. A port without a device passes as null
    // and just skips the search for a clash. Since this runs inside the address check, clearing an
    // address does not come here.
    if (device && !dynamic_cast<Router*>(device))
        typeError("a router's port");
    return device;
}

int countDynamicEntries(const Config::MacAddressTable& table, const QString& portName)
{
    int count = 0;
    for (const MacAddressTableEntry& entry : table) {
        // Entries are matched by port name, and just the dynamic ones count: those are the
        // addresses learned on the port, against which a new maximum is measured.
        if (entry.isDynamic() && entry.getDestinationPort() == portName)
            ++count;
    }
    return count;
}

}  // namespace

void AssessmentUtility::setValue(NodeInterface* port, int idx, const AssessmentValue& value, const QString& key)
{
    // Indexes outside the port table are ignored, not refused, as is a missing port.
    if (!port || idx < 0 || idx >= C::ELEMENT_COUNT_PORT)
        return;
    try {
        writePort(*port, idx, value, key);
    } catch (const AssessmentValueException&) {
        throw;
    } catch (const std::exception&) {
        Node* device = port->getNode();
        throw AssessmentValueException(Reason::INVALID, key, QStringLiteral(""),
            formatted("avePort", {labelPart(QString(C::PORT), idx), port->getName(),
                                     device ? device->getName() : QString()}));
    }
}

void AssessmentUtility::writePort(NodeInterface& port, int idx, const AssessmentValue& value, const QString& key)
{
    // The casts are wrapped in lambdas so that a row checks the kind of port when it needs it.
    // Casting up front would refuse a description on a serial port for not being Ethernet.
    const auto ethernet = [&port]() -> EthernetInterface& { return portAs<EthernetInterface>(port, "an Ethernet port"); };
    const auto fast = [&port]() -> FastEthernetInterface& {
        return portAs<FastEthernetInterface>(port, "a Fast Ethernet port");
    };
    const auto serial = [&port]() -> SerialInterface& { return portAs<SerialInterface>(port, "a serial port"); };
    switch (idx) {
    case C::PORT_DESCRIPTION:
        port.setDescription(optionalText(value));
        return;
    case C::PORT_SHUTDOWN:
        port.setShutdown(value.isNone() ? false : flag(value));
        return;
    case C::PORT_VLAN_MEMBERSHIP:
        ethernet().setVlanId(value.isNone() ? 1 : low32(value));
        return;
    case C::PORT_DUPLEXMODE: {
        // The cast comes before the test for none, so a port of the wrong kind is refused even
        // when there is nothing to write. The trunk mode and speed rows do the same.
        EthernetInterface& e = ethernet();
        if (value.isNone())
            return;
        // The value holds a pointer to a duplex mode, so the pointer itself must be checked too
        // before it is followed.
        const auto* mode = value.tryAs<const PortDuplexMode*>();
        if (!mode || !*mode)
            typeError("a duplex mode");
        e.setDuplexMode(**mode);
        return;
    }
    case C::PORT_CDPENABLE:
        port.setCdpEnabled(value.isNone() ? true : flag(value));
        return;
    case C::PORT_SECURE: {
        // Without a value all three parts of port security go back together: off, not sticky, and
        // the default maximum.
        if (value.isNone()) {
            port.setSecurityEnabled(false);
            port.setSecurityMacAddrSticky(false);
            port.setMaximumSecureAddresses(NodeInterface::DEFAULT_MAX_SECURE_ADDRESSES);
            return;
        }
        const Value::List& pair = list(value, 2);
        const bool on = flag(pair[0]);
        const int maximum = low32(pair[1]);
        port.setSecurityEnabled(on);
        port.setSecurityMacAddrSticky(on);
        Node* device = port.getNode();
        // Without a device or a running configuration no learned addresses are known, and the
        // count is 0.
        const int learned = device && device->getRunningConfig()
            ? countDynamicEntries(device->getRunningConfig()->getMacAddressTable(), port.getName())
            : 0;
        // The maximum may equal the number of learned addresses but not fall below it: with three
        // learned, 3 is accepted and 2 is refused.
        if (maximum < learned) {
            throw AssessmentValueException(Reason::INVALID, key, QStringLiteral(""),
                QStringLiteral("Address table size cannot be smaller than current number of addresses."));
        }
        port.setMaximumSecureAddresses(maximum);
        return;
    }
    case C::PORT_TRUNKMODE: {
        FastEthernetInterface& f = fast();
        if (!value.isNone())
            f.setTrunkMode(text(value));
        return;
    }
    case C::PORT_SWITCHPORT_ACCESS:
        fast().setVlanId(value.isNone() ? 1 : low32(value));
        return;
    case C::PORT_SWITCHPORT_ENCAP:
        fast().setTrunkEncapsulation(
            value.isNone() ? QString(FastEthernetInterface::TRUNK_ENCAP_DEFAULT) : text(value), false);
        return;
    case C::PORT_SWITCHPORT_PORT_SEC_MAC_STICKY:
        fast().setSecurityMacAddrSticky(value.isNone() ? false : flag(value));
        return;
    case C::PORT_SPEED: {
        FastEthernetInterface& f = fast();
        if (!value.isNone())
            f.setSpeed(text(value));
        return;
    }
    case C::PORT_SPANNINGTREE_PORTFAST:
        fast().setPortFast(flag(value));
        return;
    case C::PORT_IP_ADDR:
    case C::PORT_SECONDARY_IP_ADDR: {
        // Both address rows share the code. The index picks the configuration to write and the
        // label used in a refusal.
        IPConfig& config = idx == C::PORT_IP_ADDR ? port.getIPConfig() : port.getSecondaryIPConfig();
        addressPair(config, value, [&](const Address& ip, const std::optional<Address>& mask) {
            validateIpSub(key, C::getLabel(QString(C::PORT), idx), addressDevice(&port), ip, mask, port.getName());
        });
        return;
    }
    case C::PORT_NAT_INOUT:
        // The NAT mark has three states: true, false and unset. None must therefore become an
        // empty optional and not false.
        port.setNat(value.isNone() ? std::optional<bool>() : std::optional<bool>(flag(value)));
        return;
    case C::PORT_OSPF_AUTH: {
        // The pair is type then key, while the setter takes the key first. A missing key is passed
        // as a null text.
        const Value::List& pair = list(value, 2);
        const int type = low32(pair[0]);
        port.setOspfAuthenticationKey(optionalText(pair[1]).value_or(QString()), type);
        return;
    }
    case C::PORT_OSPF_PRIORITY:
        port.setOspfPriority(value.isNone() ? std::optional<int>() : std::optional<int>(low32(value)));
        return;
    case C::PORT_IP_ROUTE_CACHE_FAST:
        port.setFastSwitching(value.isNone() ? true : flag(value));
        return;
    case C::PORT_IP_ROUTE_CACHE_FLOWFAST:
        port.setFlowFastSwitching(value.isNone() ? false : flag(value));
        return;
    case C::PORT_IP_ROUTE_CACHE_SAMEINTFAST:
        port.setSameInterfaceFastSwitching(value.isNone() ? true : flag(value));
        return;
    case C::PORT_ACCESS_GRP_IN:
        port.setIpInAccessList(optionalText(value));
        return;
    case C::PORT_ACCESS_GRP_OUT:
        port.setIpOutAccessList(optionalText(value));
        return;
    case C::PORT_BANDWIDTH:
        // -1 stands for "no bandwidth configured".
        serial().setBandwidth(value.isNone() ? -1 : low32(value));
        return;
    case C::PORT_CLOCKRATE: {
        SerialInterface& s = serial();
        const std::shared_ptr<Connection>& cable = port.getConnection();
        Node* device = port.getNode();
        // A clock rate is accepted in two cases: this port is the clocking end of its cable, or
        // the device switches frame relay and the port is of type "dce". The test also applies
        // when the rate is being cleared.
        const bool clocking = cable && cable->getClockingInterface() == &port;
        const bool frameSwitching = device && device->getRunningConfig()
            && device->getRunningConfig()->getBoolean(Node::FRAME_SWITCHING)
            && s.getFrameInterfaceType() == QLatin1String("dce");
        if (!clocking && !frameSwitching) {
            throw AssessmentValueException(Reason::INVALID, key, QStringLiteral(""),
                QStringLiteral("Neither clocking or frame relay is set-up for this interface."));
        }
        // Without a value the rate becomes 0.
        const int rate = value.isNone() ? 0 : low32(value);
        s.setClockRate(rate);
        return;
    }
    case C::PORT_ENCAPSULATION:
        serial().setEncapsulationProtocol(value.isNone() ? QStringLiteral("hdlc") : text(value));
        return;
    case C::PORT_PPP_AUTH_CHAP:
        serial().setUsingChapAuth(value.isNone() ? false : flag(value));
        return;
    case C::PORT_FRAMEINT_DLCI: {
        SerialInterface& s = serial();
        // The old DLCI is the key's last field. It and the new number are both read before the old
        // one is erased, so a malformed number changes nothing.
        const int old = ItemKey(key).integer(ItemKey(key).size());
        const std::optional<int> added = value.isNone() ? std::optional<int>() : std::optional<int>(low32(value));
        // Erasing before adding means that writing the same DLCI again leaves it in place; erasing
        // one that is not there does nothing.
        s.getDlcis().erase(old);
        if (added)
            s.addDlci(*added);
        return;
    }
    case C::PORT_FRAMEINTF_TYPE:
        serial().setFrameInterfaceType(value.isNone() ? QStringLiteral("dte") : text(value));
        return;
    case C::PORT_FRAMELMI_TYPE:
        serial().setLmiType(value.isNone() ? QStringLiteral("CISCO") : text(value));
        return;
    case C::PORT_FRAME_ROUTE: {
        SerialInterface& s = serial();
        const ItemKey fields(key);
        const int incoming = fields.integer(5);
        // This call and the next are made for their checks alone: field 6 must be a number and
        // field 7 must exist, or the key is refused before any route is changed. The incoming DLCI
        // is enough to find the old route.
        fields.integer(6);
        fields.field(7);
        const std::optional<FrameRelayRoute> added = optionalOf<FrameRelayRoute>(value, "a frame-relay route");
        // The set is copied, changed and handed back through the setter, and the new route is then
        // added through the port's own method.
        SerialInterface::RouteSet routes = s.getFrameRelayRoutes();
        routes.erase(incoming);
        s.setFrameRelayRoutes(std::move(routes));
        if (added)
            s.addFrameRelayRoute(*added);
        return;
    }
    case C::PORT_ISIS_ENABLED:
        port.setIsisEnabled(flag(value), false);
        return;
    case C::PORT_ISIS_PRIORITYLEVEL1:
        // 64 is the usual IS-IS default priority, put back here and for level 2 below when there
        // is no value.
        port.setIsisPriorityLevel1(value.isNone() ? 64 : low32(value), false);
        return;
    case C::PORT_ISIS_PRIORITYLEVEL2:
        port.setIsisPriorityLevel2(value.isNone() ? 64 : low32(value), false);
        return;
    default:
        // Helper addresses, OSPF cost and the sub-interface encapsulation write nothing.
        return;
    }
}

void AssessmentUtility::setValue(SubInterface* sub, int idx, const AssessmentValue& value, const QString& key)
{
    if (!sub)
        return;
    try {
        switch (idx) {
        case C::PORT_IP_ADDR:
            // The device is found through the parent port, but the sub-interface's own name is
            // passed, so that in the search for a clash it is the one skipped and not its parent.
            addressPair(sub->getIPConfig(), value, [&](const Address& ip, const std::optional<Address>& mask) {
                validateIpSub(key, C::configLabels().value(QString(C::PORT)).value(C::PORT_IP_ADDR),
                              addressDevice(sub->getParent()), ip, mask, sub->getName());
            });
            return;
        case C::PORT_FRAMEINT_DLCI:
            // A DLCI of 0 means that none is set.
            sub->setDlci(value.isNone() ? 0 : low32(value));
            return;
        case C::PORT_ENCAPS_VLAN: {
            if (value.isNone()) {
                // Without a value the encapsulation goes back to "ISL" and the VLAN number to 0,
                // together.
                sub->setTrunkEncapsulation(QStringLiteral("ISL"));
                sub->setVlanId(0);
                return;
            }
            const Value::List& pair = list(value, 2);
            // Both elements are read into locals first, so a bad VLAN number does not leave a new
            // encapsulation with the old VLAN.
            const QString encapsulation = text(pair[0]);
            const int vlan = low32(pair[1]);
            sub->setTrunkEncapsulation(encapsulation);
            sub->setVlanId(vlan);
            return;
        }
        default:
            return;
        }
    } catch (const AssessmentValueException&) {
        throw;
    } catch (const std::exception&) {
        NodeInterface* parent = sub->getParent();
        // The parent or its device may be missing. The refusal must still be built then, with a
        // null device name.
        Node* device = parent ? parent->getNode() : nullptr;
        throw AssessmentValueException(Reason::INVALID, key, QStringLiteral(""),
            formatted("aveSubPort", {labelPart(QString(C::PORT), idx), sub->getName(),
                                        device ? device->getName() : QString()}));
    }
}

// ---- routing processes ----

namespace {

QString protocolLabel(const IPProtocol& protocol)
{
    // The null result at the end is more than a missing label: setValue uses it to recognise a
    // kind of process it has no rows for. A new kind of process must be added here before any of
    // its rows can be written.
    if (dynamic_cast<const RipProtocol*>(&protocol))
        return QString(C::PROTOCOL_RIP);
    if (dynamic_cast<const IgrpProtocol*>(&protocol))
        return QString(C::PROTOCOL_IGRP);
    if (dynamic_cast<const EigrpProtocol*>(&protocol))
        return QString(C::PROTOCOL_EIGRP);
    if (dynamic_cast<const OspfProtocol*>(&protocol))
        return QString(C::PROTOCOL_OSPF);
    if (dynamic_cast<const IsisProtocol*>(&protocol))
        return QString(C::PROTOCOL_ISIS);
    if (dynamic_cast<const BgpProtocol*>(&protocol))
        return QString(C::PROTOCOL_BGP);
    return QString();
}

Address entryAddress(const QString& entry)
{
    // A null entry gets its own refusal, so that it is not mistaken for an address that cannot be
    // parsed.
    if (entry.isNull())
        nullError("entry");
    return Address(entry);
}

}  // namespace

QString AssessmentUtility::protocolError(const IPProtocol& protocol, int idx, Node* router)
{
    return formatted("aveProtocol", {labelPart(QString(C::PROTOCOL), idx), protocolLabel(protocol),
                                        router ? router->getName() : QString()});
}

void AssessmentUtility::setValue(IPProtocol* protocol, int idx, const QString& entry, const AssessmentValue& value,
                                 Node* node)
{
    Router* router = nullptr;
    // The kind of device is checked before the process is looked at, so a node that is not a
    // router is refused even when the process is missing.
    if (node) {
        router = dynamic_cast<Router*>(node);
        if (!router)
            throw AssessmentValueException(Reason::INVALID, entry, QStringLiteral(""),
                                           node->getName() + QStringLiteral(" is not a router"));
    }
    if (!protocol || protocolLabel(*protocol).isNull())
        return;
    try {
        writeProtocol(*protocol, router, idx, entry, value);
    } catch (const AssessmentValueException&) {
        throw;
    } catch (const std::exception&) {
        throw AssessmentValueException(Reason::INVALID, entry, QStringLiteral(""),
                                       protocolError(*protocol, idx, router));
    }
}

void AssessmentUtility::setPassivePorts(const QString& name, Router* router, IPProtocol* protocol, bool passive)
{
    static const QStringList ports{QStringLiteral("S0/0"), QStringLiteral("S0/1"), QStringLiteral("F0/0"),
                                   QStringLiteral("F0/1")};
    // Just these four port names can be made passive here; any other name is passed over without
    // an error.
    if (!ports.contains(name))
        return;
    // A listed name without a router is refused in the same way as a port the router does not
    // have.
    NodeInterface* port = router ? router->getInterface(name) : nullptr;
    if (!port)
        nullError("router port of that name");
    // The mark is set for this one process, so the port's state for other processes is a separate
    // matter.
    port->setPassive(protocol, passive);
}

void AssessmentUtility::writeProtocol(IPProtocol& protocol, Router* router, int idx, const QString& entry,
                                      const AssessmentValue& value)
{
    // Tells the router that its networks changed. It is called after the statements are in place,
    // and without a router it does nothing.
    const auto announce = [router]() {
        if (router)
            router->notifyNetworkChanged();
    };
    // These casts serve as tests of the process kind. Each block below asks for both a kind and an
    // index, and a combination that no block takes falls through to the end and writes nothing.
    auto* rip = dynamic_cast<RipProtocol*>(&protocol);
    auto* igrp = dynamic_cast<IgrpProtocol*>(&protocol);
    auto* eigrp = dynamic_cast<EigrpProtocol*>(&protocol);
    auto* ospf = dynamic_cast<OspfProtocol*>(&protocol);
    auto* isis = dynamic_cast<IsisProtocol*>(&protocol);
    auto* bgp = dynamic_cast<BgpProtocol*>(&protocol);
    const bool distanceVector = rip || igrp || eigrp;

    if (idx == C::PROTOCOL_NETWORKS && distanceVector) {
        // The value and the entry are both parsed before the old network is removed, so a refusal
        // of either leaves the process as it was.
        const std::optional<Address> added = optionalAddress(value);
        const Address old = entryAddress(entry);
        protocol.removeNetwork(old);
        // RIP is started just when neither version runs, so adding a network does not switch a
        // version 2 process back to version 1. A removal does not stop a process, even when its
        // last network goes.
        if (added) {
            // As the network command: the protocol runs once it has a statement.
            if (router && rip && !router->isRIPRunning() && !router->isRIP2Running())
                router->setRipRunning(true);
            else if (router && igrp)
                router->setIgrpRunning(true);
            else if (router && eigrp)
                router->setEigrpRunning(true);
            protocol.addNetwork(*added);
        }
        announce();
        return;
    }
    // IS-IS and BGP are left out, so a passive-port row for them writes nothing.
    if (idx == C::PROTOCOL_PASSIVE_PORTS && (distanceVector || ospf)) {
        setPassivePorts(entry, router, &protocol, flag(value));
        return;
    }
    if (rip && idx == C::PROTOCOL_DEFAULT_INFO_ORIG) {
        rip->setDefaultInfoOriginate(flag(value));
        return;
    }
    if (rip && idx == C::PROTOCOL_VERSION) {
        // Anything but 2 counts as version 1, none included. The full 64-bit number is compared:
        // 4294967298, which low32 would cut to 2, is not taken as version 2.
        const bool two = !value.isNone() && number(value) == 2;
        if (!router)
            nullError("router");
        // The version is kept as two flags that must be opposites, so both are written each time.
        // As one of them is set to true, writing a version also marks RIP as running.
        Config& store = *router->getRunningConfig();
        store.putBoolean(QString(Node::IS_RIP_RUNNING), !two);
        store.putBoolean(QString(Node::IS_RIP2_RUNNING), two);
        return;
    }
    if ((igrp || eigrp) && idx == C::PROTOCOL_VARIANCE) {
        // A variance of 1 is the usual default and means that just routes of the best metric share
        // the load.
        const int variance = value.isNone() ? 1 : low32(value);
        if (igrp)
            igrp->setVariance(variance);
        else
            eigrp->setVariance(variance);
        return;
    }
    if (eigrp && idx == C::PROTOCOL_BANDWIDTH_PERCENT) {
        // 50 per cent is the usual EIGRP share of a link's bandwidth.
        eigrp->setBandwidthPercent(value.isNone() ? 50 : low32(value));
        return;
    }
    if (eigrp && idx == C::PROTOCOL_HELLO_INTERVAL) {
        // Without a value the hello interval becomes 60 and the hold time below 180, three times
        // as long, so a neighbour is not given up after one lost hello.
        eigrp->setHelloInterval(value.isNone() ? 60 : low32(value));
        return;
    }
    if (eigrp && idx == C::PROTOCOL_HOLD_TIME) {
        eigrp->setHoldTime(value.isNone() ? 180 : low32(value));
        return;
    }
    if (ospf && idx == C::PROTOCOL_NETWORKS) {
        const bool added = replaceStatement<OspfNetwork>(*ospf, entry, value, "an OSPF network", [](const auto& filed) {
            return OspfNetwork{filed.network, filed.wildcard.value_or(Address::ZERO_ADDRESS), filed.area};
        });
        // As with the other protocols, the process is started when a network is added and is not
        // stopped when one is removed.
        if (added && router)
            router->setOspfRunning(true);
        announce();
        return;
    }
    if (ospf && idx == C::PROTOCOL_DEFAULT_INFO_ORIG) {
        ospf->setDefaultInfoOriginate(flag(value));
        return;
    }
    if (isis && idx == C::PROTOCOL_ISIS_NET) {
        // The entry is the area, a slash and the selector. In "A/B/C" the area is A and the
        // selector B, and anything after a second slash is ignored.
        const qsizetype slash = entry.indexOf(QLatin1Char('/'));
        if (entry.isNull() || slash < 0)
            nullError("area and selector");
        const Address area(entry.left(slash));
        const Address selector(entry.mid(slash + 1).section(QLatin1Char('/'), 0, 0));
        // Taken before any title is removed, because the comparison below needs the system id the
        // process has now.
        const IsisProtocol::SystemIds current = isis->getSystemId();
        if (value.isNone()) {
            isis->removeNET(area, selector, false);
            return;
        }
        const Value::List& pair = list(value, 2);
        const auto* areaService = pair[0].tryAs<Value::AddressArray>();
        const auto* systemIds = pair[1].tryAs<Value::AddressArray>();
        // The value is two arrays of two addresses. Both parts of the first and the first part of
        // the second must be set; the second system id part may be missing and decides below which
        // addNET is used.
        if (!areaService || !systemIds || areaService->size() != 2 || systemIds->size() != 2 || !(*areaService)[0]
            || !(*areaService)[1] || !(*systemIds)[0])
            typeError("a network-entity title");
        KV_LOG_INFO(logger(),
            QStringLiteral("sysIdAry[0]=") + (current[0] ? current[0]->toString() : QStringLiteral("null"))
                + QStringLiteral("  newSysIdAry[0]=") + (*systemIds)[0]->toString());
        // IS-IS expects all titles of one router to share a system id, so a different one is
        // refused. A process that has none yet takes whatever id comes. The test stands before
        // removeNET so that a refusal keeps the old title.
        if (current[0] && !current[0]->equals((*systemIds)[0])) {
            throw AssessmentValueException(
                Reason::INVALID, entry, QStringLiteral(""), QStringLiteral("The system id cannot be changed."));
        }
        isis->removeNET(area, selector, false);
        // The two forms of addNET differ in the optional second part of the system id, which goes
        // between the first part and the selector.
        if ((*systemIds)[1])
            isis->addNET(*(*areaService)[0], *(*systemIds)[0], *(*systemIds)[1], *(*areaService)[1]);
        else
            isis->addNET(*(*areaService)[0], *(*systemIds)[0], *(*areaService)[1]);
        return;
    }
    if (isis && idx == C::PROTOCOL_ISIS_LEVEL) {
        // Without a value the level becomes 0.
        const int level = value.isNone() ? 0 : low32(value);
        isis->setLevel(level);
        KV_LOG_INFO(logger(), QStringLiteral("set ISIS level ") + QString::number(level));
        return;
    }
    if (bgp && idx == C::PROTOCOL_BGP_SYNCH) {
        bgp->setSynchronization(flag(value));
        return;
    }
    if (bgp && idx == C::PROTOCOL_BGP_NETWORK) {
        // The result is not needed: unlike the OSPF row, this one sets no running flag on the
        // router.
        replaceStatement<BgpNetwork>(*bgp, entry, value, "a BGP network", [](const auto& filed) {
            return BgpNetwork(filed.network, filed.wildcard.value_or(Address::ZERO_ADDRESS));
        });
        announce();
        return;
    }
    if (bgp && idx == C::PROTOCOL_BGP_NEIGHBOR) {
        std::optional<std::pair<Address, int>> added;
        // The new neighbour is read completely before the old one is removed. Entry and value may
        // name the same address, so the removal must also come before the addition.
        if (!value.isNone()) {
            const Value::List& pair = list(value, 2);
            added.emplace(address(pair[0]), low32(pair[1]));
        }
        bgp->removeNeighbor(entryAddress(entry));
        if (added)
            bgp->addNeighbor(added->first, added->second);
        announce();
        return;
    }
}

}  // namespace kv
