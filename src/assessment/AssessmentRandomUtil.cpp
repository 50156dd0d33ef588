/*
 * Makes up a fresh value for an assessment item, steered by the item's data type, key, index and
 * bounds. getRandomValue dispatches on the type: it unpacks the current value with longOf, flagOf,
 * textOf and element, hands the parts to the small draw methods and packs the results in the shape
 * the type calls for. The helpers share one random source, so the order of draws is part of the
 * result: under a fixed seed, adding, dropping or swapping a draw changes the values that follow.
 */
#include "assessment/AssessmentRandomUtil.h"

#include "assessment/AssessmentCriteria.h"
#include "network/packet/AccessList.h"
#include "network/routing/IPRoute.h"
#include "util/Logging.h"
#include "util/Random.h"

#include <cmath>

namespace kv {

namespace {

using C = AssessmentCriteria;
using Value = AssessmentValue;

const log4cxx::LoggerPtr& logger()
{
    static const log4cxx::LoggerPtr log = logging::getLogger("AssessmentRandomUtil");
    return log;
}

// Takes either integer width, since values read from devices come as qint64 or qint32. Other kinds
// give nullopt, which getLong treats as no current value.
std::optional<qint64> longOf(const Value& value)
{
    if (const auto* n = value.tryAs<qint64>())
        return *n;
    if (const auto* n = value.tryAs<qint32>())
        return *n;
    return std::nullopt;
}

std::optional<bool> flagOf(const Value& value)
{
    if (const auto* b = value.tryAs<bool>())
        return *b;
    return std::nullopt;
}

// Reduces none and a null string to the same nullopt, so callers have one test for no current
// text. A value of another kind takes part by its text form.
std::optional<QString> textOf(const Value& value)
{
    if (value.isNone())
        return std::nullopt;
    if (const auto* text = value.tryAs<QString>())
        return text->isNull() ? std::nullopt : std::optional<QString>(*text);
    return value.toText();
}

// Element i of a list value, or none.
const Value& element(const Value& value, std::size_t i)
{
    // The shared none is static because a reference is returned; an element found in the list is a
    // reference into the caller's value and lasts only as long as that value.
    static const Value none;
    const auto* list = value.tryAs<Value::List>();
    return list && list->size() > i ? list->at(i) : none;
}

bool startsWithAny(const QString& key, std::initializer_list<QLatin1String> prefixes)
{
    for (const QLatin1String& prefix : prefixes)
        if (key.startsWith(prefix))
            return true;
    return false;
}

// Standard access lists are type 1, extended 2; the type is the key's third field.
bool isStandardListKey(const QString& key)
{
    const QStringList fields = key.split(C::DELIM);
    bool ok = false;
    const int type = fields.size() > 2 ? fields.at(2).toInt(&ok) : 0;
    if (!ok) {
        // A list name holding "_" shifts the fields; the entry is then made
        // standard, whose form every list accepts as far as its fields go.
        KV_LOG_WARN(logger(), QStringLiteral("No access-list type in the key ") + key);
        return true;
    }
    return type == AccessList::STANDARD;
}

}  // namespace

// Draws from min to max inclusive and repeats until the number differs from current. With min 5,
// max 8 and a draw of 0.6 the span is 4, the offset floor(2.4) = 2 and the result 7.
qint64 AssessmentRandomUtil::getLong(const std::optional<qint64>& current, qint64 min, qint64 max)
{
    // An empty range has nothing to draw from, so the current value stays, or min stands in.
    if (max < min)
        return current.value_or(min);
    if (min == max && current == min)
        return min;
    // The span may exceed the signed range, so it is counted unsigned; both
    // bounds can be drawn.
    const auto span = static_cast<long double>(static_cast<quint64>(max) - static_cast<quint64>(min)) + 1.0L;
    RandomSource& random = RandomSource::getInstance();
    for (int i = 0; i < MAX_DRAWS; ++i) {
        auto offset = static_cast<quint64>(std::floor(static_cast<long double>(random.nextDouble()) * span));
        const quint64 last = static_cast<quint64>(max) - static_cast<quint64>(min);
        // Rounding in the floating-point product can reach the span itself, one past the last
        // offset; without this cap the result would lie outside the range.
        if (offset > last)
            offset = last;
        // Unsigned addition wraps, which lets a negative min work: min -3 and offset 5 give 2.
        const auto v = static_cast<qint64>(static_cast<quint64>(min) + offset);
        if (!current || *current != v)
            return v;
    }
    // Reached only with a current value, because without one the first draw returns.
    return *current;
}

bool AssessmentRandomUtil::getBoolean(const std::optional<bool>& current)
{
    // Without a current flag there is nothing to turn over: a fair draw.
    return current ? !*current : RandomSource::getInstance().nextBoolean();
}

// Draws an entry of choices by index and compares by value, not by key. Without choices, or with
// an empty set, the result is none.
AssessmentValue AssessmentRandomUtil::getListSelection(const std::optional<PossibleValues>& choices,
                                                       const AssessmentValue& current)
{
    if (!choices || choices->isEmpty())
        return {};
    const QStringList keys = choices->keys();
    const int n = static_cast<int>(keys.size());
    KV_LOG_INFO(logger(), QStringLiteral("csv=") + (current.isNone() ? QStringLiteral("null") : current.toText())
                              + QStringLiteral("  keys.length=") + QString::number(n));
    int excluded = 0;
    for (int i = 0; i < n; ++i) {
        KV_LOG_INFO(logger(), QStringLiteral("keys[") + QString::number(i) + QStringLiteral("]=") + keys.at(i));
        if (choices->value(keys.at(i)) == current) {
            excluded = i;
            break;
        }
    }
    // A single entry is returned even when it equals current, since there is no other index to
    // draw.
    if (n == 1)
        return choices->value(keys.at(0));
    RandomSource& random = RandomSource::getInstance();
    // Starting on the excluded index makes the loop run at least once; if each try hits it again,
    // that entry is returned.
    int drawn = excluded;
    for (int i = 0; i < MAX_DRAWS && drawn == excluded; ++i)
        drawn = random.nextInt(n);
    return choices->value(keys.at(drawn));
}

// The word is drawn to differ from the current password's text. The level is carried over, and the
// last argument is the opposite of the current isEncrypted().
Password AssessmentRandomUtil::getPassword(const Password* current)
{
    const QString word = getString(current ? std::optional<QString>(current->getValue()) : std::nullopt);
    if (!current)
        return Password(word);
    return Password(word, current->getLevel(), !current->isEncrypted());
}

// Picks one of three forms: a word from the list, a number from 1 to 198, or one from 1300 to
// 2698. A draw of 0.5 gives 100 in the second form and 1999 in the third.
QString AssessmentRandomUtil::getAccessGroup(const std::optional<QString>& current)
{
    RandomSource& random = RandomSource::getInstance();
    // The form is chosen once, outside the loop, so a retry changes the value but not its form.
    const int kind = random.nextInt(3);
    QString candidate;
    for (int i = 0; i < MAX_DRAWS; ++i) {
        switch (kind) {
        case 0: {
            const QStringList& words = getStrings();
            candidate = words.at(random.nextInt(static_cast<int>(words.size())));
            break;
        }
        case 1:
            candidate = QString::number(1 + static_cast<int>(random.nextDouble() * 198));
            break;
        default:
            candidate = QString::number(1300 + static_cast<int>(random.nextDouble() * 1399));
            break;
        }
        if (!current || candidate != *current)
            return candidate;
    }
    return *current;
}

// Builds an entry from scratch, without regard to a current one. A standard entry has a permit
// flag and at most a source address and mask; an extended one adds protocol, destination and
// options that depend on the protocol.
std::shared_ptr<AccessListEntry> AssessmentRandomUtil::getAccessListEntry(bool standard)
{
    RandomSource& random = RandomSource::getInstance();
    const bool permit = random.nextBoolean();
    if (standard) {
        switch (random.nextInt(3)) {
        case 0:
            return std::make_shared<AccessListEntry>(permit, std::nullopt, std::nullopt);
        case 1:
            return std::make_shared<AccessListEntry>(permit, getAddressArray()[0], std::nullopt);
        default: {
            // Address and mask must come from one call, since another call to getAddressArray
            // would draw a new row.
            const AddressRow& row = getAddressArray();
            return std::make_shared<AccessListEntry>(permit, row[0], row[1]);
        }
        }
    }
    static const char* const kProtocols[] = {"icmp", "ip", "tcp"};
    const QString protocol = QString::fromLatin1(kProtocols[random.nextInt(3)]);
    struct End {
        Address address;
        Address mask;
        bool host = false;
    };
    const auto end = [&random] {
        switch (random.nextInt(3)) {
        case 0:
            return End{Address::ZERO_ADDRESS, Address(255, 255, 255, 255), false};
        case 1:
            return End{getAddressArray()[0], Address::ZERO_ADDRESS, true};
        default: {
            const AddressRow& row = getAddressArray();
            return End{row[0], row[1], false};
        }
        }
    };
    // Two separate statements fix the draw order, source before destination. As arguments of one
    // call the order would be open, and a seed could give different entries.
    const End source = end();
    const End destination = end();
    auto entry = std::make_shared<AccessListEntry>(permit, protocol, source.address, source.mask,
                                                   destination.address, destination.mask);
    entry->setIsHost(source.host);
    entry->setIsDestinationHost(destination.host);
    if (protocol == QLatin1String("icmp")) {
        if (random.nextInt(2) == 0)
            entry->setEchoReply(true);
        else
            entry->setUnreachable(true);
    } else if (protocol == QLatin1String("tcp")) {
        if (random.nextBoolean()) {
            entry->setEstablished(true);
        } else {
            static const char* const kPorts[] = {"ftp", "telnet", "www"};
            entry->setPort(QString::fromLatin1(kPorts[random.nextInt(3)]));
        }
    }
    return entry;
}

AssessmentValue AssessmentRandomUtil::getRandomValue(const AssessmentCriteriaItem& item, const AssessmentValue& current)
{
    const QString& key = item.getKey();
    const int idx = item.getIdx();
    const qint64 min = item.getMinValue();
    const qint64 max = item.getMaxValue();
    switch (item.getDataType()) {
    case C::DATA_TYPE_NONE:
        return {};
    case C::DATA_TYPE_STRING:
        if (key.isNull())
            return getString(textOf(current));
        if (startsWithAny(key, {C::SWITCH1900, C::SWITCH2950, C::SWITCH3550, C::ROUTER2600}))
            return idx == 0 ? Value(getHostname(textOf(current))) : Value();
        if (key.startsWith(C::PORT)) {
            if (idx == C::PORT_DESCRIPTION)
                return getDescription(textOf(current));
            if (idx == C::PORT_ACCESS_GRP_IN || idx == C::PORT_ACCESS_GRP_OUT)
                return getAccessGroup(textOf(current));
            return {};
        }
        return getString(textOf(current));
    case C::DATA_TYPE_LIST:
        return getListSelection(item.getPossibleValues(), current);
    case C::DATA_TYPE_DEFAULT_ROUTE: {
        const AddressRow& row = getAddressArray();
        return std::make_shared<IPRoute>(row[0], row[1], getIpAddress());
    }
    case C::DATA_TYPE_BOOLEAN:
        return getBoolean(flagOf(current));
    case C::DATA_TYPE_PASSWORD:
        return getPassword(current.tryAs<Password>());
    case C::DATA_TYPE_LONG_BOOL:
        // A braced list is evaluated left to right, so the flag is drawn before the number;
        // cdpPair in AssessmentUtility.cpp builds a pair of the same shape.
        return Value::List{getBoolean(flagOf(element(current, 0))), getLong(longOf(element(current, 1)), min, max)};
    case C::DATA_TYPE_IP_MASK: {
        const AddressRow& row = getAddressArray();
        return Value::List{row[0], row[1]};
    }
    case C::DATA_TYPE_LONG_STRING:
        return Value::List{getLong(longOf(element(current, 0)), min, max), getString(textOf(element(current, 1)))};
    case C::DATA_TYPE_LONG:
        return getLong(longOf(current), min, max);
    case C::DATA_TYPE_ADDRESS: {
        // Drawn ahead of the branches, even those that return another address; moving it into them
        // would change the sequence of draws under a seed.
        const Address a = getIpAddress();
        if (key.isNull())
            return a;
        if (key.startsWith(C::HOST)) {
            if (idx == C::HOSTS_SUBMASK_ADDR)
                return getSubnetMask();
            if (idx == C::HOSTS_DEFGATE_ADDR)
                return getDefaultGateway();
            return a;
        }
        if (startsWithAny(key, {C::SWITCH1900, C::SWITCH2950, C::SWITCH3550}))
            return idx == C::SWITCHES_2950_DEFGATE_ADDR ? getDefaultGateway() : a;
        if (startsWithAny(key, {QLatin1String("PROTOCOL_RIP"), QLatin1String("PROTOCOL_IGRP"),
                                QLatin1String("PROTOCOL_EIGRP")}))
            return getNetworkAddress();
        return a;
    }
    case C::DATA_TYPE_OSPF_NETWORK: {
        const auto* network = current.tryAs<OspfNetwork>();
        const qint64 area = getLong(network ? std::optional<qint64>(network->areaNumber) : std::nullopt, min, max);
        const Address number = getNetworkAddress();
        return OspfNetwork{number, getOspfMask(network ? std::optional<Address>(network->wildcardMask) : std::nullopt),
                           area};
    }
    case C::DATA_TYPE_FRAME_RELAY_ROUTE: {
        const auto* route = current.tryAs<FrameRelayRoute>();
        const qint64 incoming = getLong(route ? std::optional<qint64>(route->getIncomingDlci()) : std::nullopt, min, max);
        const qint64 outgoing = getLong(route ? std::optional<qint64>(route->getOutgoingDlci()) : std::nullopt, min, max);
        const Value port = getListSelection(item.getPossibleValues(),
                                            route ? Value(route->getOutgoingPortName()) : Value());
        return FrameRelayRoute(static_cast<qint32>(incoming), static_cast<qint32>(outgoing),
                               port.isNone() ? QString() : port.toText());
    }
    case C::DATA_TYPE_LIST_LONG:
        return Value::List{getListSelection(item.getPossibleValues(), element(current, 0)),
                           getLong(longOf(element(current, 1)), min, max)};
    case C::DATA_TYPE_NAT_POOL: {
        const QString name = getString(QString());
        const AddressRow& row = getStartEndMaskAddressArray();
        return Value::List{name, row[0], row[1], row[2]};
    }
    case C::DATA_TYPE_NAT_ADDR_ADDR: {
        const Address first = getIpAddress();
        return Value::List{first, getIpAddress()};
    }
    case C::DATA_TYPE_ACL:
        return getAccessListEntry(isStandardListKey(key));
    case C::DATA_TYPE_NET: {
        // The bounds 1 to 100 are fixed here, not taken from the item; a draw of 42 gives the text
        // 0000.0000.0000.42. The two arrays have the shape AssessmentUtility::getValue returns for
        // one named IS-IS net.
        const qint64 n = getLong(std::nullopt, 1, 100);
        return Value::List{Value::AddressArray{Address(0, 0, 0, 1), Address::ZERO_ADDRESS},
                           Value::AddressArray{Address(QStringLiteral("0000.0000.0000.") + QString::number(n)),
                                               std::nullopt}};
    }
    case C::DATA_TYPE_BGP_NETWORK: {
        const auto* network = current.tryAs<BgpNetwork>();
        // A local fixes the draw order: function arguments may be evaluated in either order, and
        // both the network number and the mask take a draw.
        const Address number = getNetworkAddress();
        return BgpNetwork(number, getOspfMask(network ? std::optional<Address>(network->wildcardMask) : std::nullopt));
    }
    case C::DATA_TYPE_ADDRESS_LONG: {
        const Address address = getIpAddress();
        return Value::List{address, getLong(longOf(element(current, 1)), min, max)};
    }
    default:
        KV_LOG_ERROR(logger(), QStringLiteral("Unknown data type : ") + QString::number(item.getDataType()));
        return {};
    }
}

}  // namespace kv
