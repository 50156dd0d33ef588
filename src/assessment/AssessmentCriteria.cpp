/*
 * Holds assessment items in groups found by composed text keys, and answers which devices, ports
 * and protocols those keys name. A key is a device type's constant followed directly by the
 * device's id; a port, subinterface or protocol comes after a delimiter. The lookups build such a
 * key and fetch one group, while the listing methods scan the keys and cut ids, numbers or
 * protocols back out, so both sides depend on the same layout. The remaining helpers read no
 * instance state: they supply labels, device types and the choices that pair a shown text with a
 * stored value.
 */
#include "assessment/AssessmentCriteria.h"

#include "network/device/Host.h"
#include "network/port/EthernetInterface.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router2600.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <stdexcept>

namespace kv {

namespace {

const log4cxx::LoggerPtr& logger()
{
    // A function-local static is created on first use, so logging does not depend on the order in
    // which globals of different source files are initialised.
    static const log4cxx::LoggerPtr log = logging::getLogger("AssessmentCriteria");
    return log;
}

// Builds choices whose shown text is also the stored value. The texts are read as Latin-1, so
// characters outside that set cannot be passed here.
PossibleValues sameTexts(std::initializer_list<const char*> texts)
{
    PossibleValues values;
    for (const char* text : texts)
        values.insert(QString::fromLatin1(text), QString::fromLatin1(text));
    return values;
}

}  // namespace

AssessmentCriteria::AssessmentCriteria(const QString& name, const QString& description, CriteriaMap criteriaMap)
    : AssessmentCriteriaBase(name), description_(description), criteriaMap_(std::move(criteriaMap))
{
}

// Lists the keys only, not the items. One group named X gives "AssessmentCriteria [ size=1, X", a
// line break, then " ]". The keys come in the map's own iteration order.
QString AssessmentCriteria::toString() const
{
    QString text = QStringLiteral("AssessmentCriteria [ size=") + QString::number(criteriaMap_.size())
        + QStringLiteral(", ");
    for (auto it = criteriaMap_.cbegin(); it != criteriaMap_.cend(); ++it)
        text += it.key() + QLatin1Char('\n');
    return text + QStringLiteral(" ]");
}

// Deep copy: every item is cloned, so changing whether an item is assessable in the copy leaves
// this object's items as they were.
std::shared_ptr<AssessmentCriteria> AssessmentCriteria::clone() const
{
    CriteriaMap copy;
    copy.reserve(criteriaMap_.size());
    for (auto it = criteriaMap_.cbegin(); it != criteriaMap_.cend(); ++it) {
        // Sized up front with empty slots, because an item's position in its group is its
        // identity: update() addresses items by index. An empty slot therefore stays empty at the
        // same index instead of being dropped.
        AssessmentItems items(it.value().size());
        for (size_t i = 0; i < items.size(); ++i) {
            if (it.value()[i])
                items[i] = it.value()[i]->clone();
        }
        copy.insert(it.key(), std::move(items));
    }
    auto result = std::make_shared<AssessmentCriteria>(getName(), description_, std::move(copy));
    // The two change counts are not constructor arguments, so they have to be carried over
    // separately.
    result->setNoOfRandomChanges(noOfRandomChanges_);
    result->setNoOfRemoveChanges(noOfRemoveChanges_);
    return result;
}

// Sets the assessable flag of one item. A negative index or an unknown key is ignored silently,
// but an index past the end of a known group, or one that hits an empty slot, throws
// std::out_of_range.
void AssessmentCriteria::update(const QString& key, int index, bool assessable)
{
    KV_LOG_INFO(logger(), key + QLatin1Char(' ') + QString::number(index) + QLatin1Char(' ')
                              + (assessable ? QStringLiteral("true") : QStringLiteral("false")));
    // Rejected before the cast to size_t below, which would turn -1 into a huge positive number.
    if (index < 0)
        return;
    const auto it = criteriaMap_.constFind(key);
    if (it == criteriaMap_.cend())
        return;
    // Logged only once the group has been found, which tells a request that reached a group from
    // one that was ignored.
    KV_LOG_INFO(logger(), QStringLiteral("***"));
    if (static_cast<size_t>(index) >= it.value().size() || !it.value()[static_cast<size_t>(index)])
        throw std::out_of_range("no assessment item at that place of the group");
    // The item is changed through its pointer, so the const lookup above is enough and the map
    // itself is not modified.
    it.value()[static_cast<size_t>(index)]->setAssessable(assessable);
}

// Returns a pointer into the map, or null for an unknown key. The caller does not own it and must
// not keep it past a change to the map or the end of this object.
const AssessmentItems* AssessmentCriteria::getValues(const QString& key) const
{
    const auto it = criteriaMap_.constFind(key);
    return it == criteriaMap_.cend() ? nullptr : &it.value();
}

// The key is type, id, delimiter, port: for id A and port F0/0 it is ROUTER2600, "A", DELIM and
// "F0/0" joined. The result is null when no such group exists, as it is for the switch lookups
// below.
const AssessmentItems* AssessmentCriteria::getRouter2600Port(const QString& id, const QString& port) const
{
    return getValues(ROUTER2600 + id + DELIM + port);
}

const AssessmentItems* AssessmentCriteria::getSwitch1900Port(const QString& id, const QString& port) const
{
    return getValues(SWITCH1900 + id + DELIM + port);
}

const AssessmentItems* AssessmentCriteria::getSwitch2950Port(const QString& id, const QString& port) const
{
    return getValues(SWITCH2950 + id + DELIM + port);
}

const AssessmentItems* AssessmentCriteria::getSwitch3550Port(const QString& id, const QString& port) const
{
    return getValues(SWITCH3550 + id + DELIM + port);
}

// Takes the type from the device's class instead of from the method called, then adds the
// subinterface number as a third part of the key. A null device, or one of another class such as a
// host, gives null.
const AssessmentItems* AssessmentCriteria::getSubinterface(const Node* device, const QString& id,
                                                           const QString& port, const QString& number) const
{
    QString group;
    // A dynamic_cast also succeeds for classes derived from its target, so a derived class has to
    // be tested ahead of its base. Keep the 3550 test before the 2950 one, here and in the type
    // lookups further down.
    if (dynamic_cast<const Router2600*>(device))
        group = ROUTER2600;
    else if (dynamic_cast<const Switch3550*>(device))
        group = SWITCH3550;
    else if (dynamic_cast<const Switch2950*>(device))
        group = SWITCH2950;
    else if (dynamic_cast<const Switch1900*>(device))
        group = SWITCH1900;
    else
        return nullptr;
    // The port's own group has the same key without the last delimiter and number, which is what
    // getSubInterfaces() relies on to list the numbers.
    return getValues(group + id + DELIM + port + DELIM + number);
}

// Collects the ids of the devices of one type. The set removes duplicates and sorts the ids as
// text, so "10" comes before "2".
std::set<QString> AssessmentCriteria::getDevices(const QString& groupName) const
{
    std::set<QString> ids;
    for (auto it = criteriaMap_.cbegin(); it != criteriaMap_.cend(); ++it) {
        // A key without a delimiter is the device's own group; those with one belong to its ports
        // or protocols. An id must therefore not contain the delimiter itself, or its device would
        // be missing from the result.
        if (it.key().startsWith(groupName) && !it.key().contains(DELIM))
            ids.insert(it.key().mid(groupName.size()));
    }
    return ids;
}

// Names the ports of a device by its type. The physical ports are fixed lists, given whether or
// not the criteria hold a group for them; only a router's loopbacks are read from the keys. An
// unknown type gives an empty list.
QStringList AssessmentCriteria::getInterfaces(const QString& groupName, const QString& id) const
{
    QStringList names;
    // Both bounds are included: "F0/" from 1 to 10 yields F0/1 up to F0/10.
    const auto numbered = [&names](const char* prefix, int from, int to) {
        for (int n = from; n <= to; ++n)
            names << QString::fromLatin1(prefix) + QString::number(n);
    };
    if (groupName == SWITCH1900) {
        numbered("E0/", 1, 12);
        // The two fast ports continue the numbering with a gap after E0/12, so they are added by
        // name, for 14 ports in total.
        names << QStringLiteral("F0/26") << QStringLiteral("F0/27");
    } else if (groupName == SWITCH2950) {
        numbered("F0/", 1, 12);
    } else if (groupName == SWITCH3550) {
        numbered("F0/", 1, 10);
    } else if (groupName == ROUTER2600) {
        names << QStringLiteral("S0/0") << QStringLiteral("S0/1") << QStringLiteral("F0/0") << QStringLiteral("F0/1");
        // The scan returns bare numbers, so the loopback prefix is put back to get a name that
        // works as the port part of a key.
        for (const QString& number : getLoopbackInterfaces(groupName + id))
            names << LOOPBACK + number;
    }
    return names;
}

// Takes the type and id already joined, without a trailing delimiter, and returns what follows the
// loopback prefix in each matching key.
std::set<QString> AssessmentCriteria::getLoopbackInterfaces(const QString& deviceKey) const
{
    // The delimiter after the device key keeps id 1 from also matching the keys of id 10.
    const QString prefix = deviceKey + DELIM + LOOPBACK;
    std::set<QString> numbers;
    for (auto it = criteriaMap_.cbegin(); it != criteriaMap_.cend(); ++it) {
        if (it.key().startsWith(prefix))
            numbers.insert(it.key().mid(prefix.size()));
    }
    return numbers;
}

// Returns what follows the port and its delimiter in each matching key. The order is that of the
// map's iteration, so a caller that needs sorted numbers must sort them.
QStringList AssessmentCriteria::getSubInterfaces(const QString& groupName, const QString& id,
                                                 const QString& port) const
{
    // The closing delimiter leaves out the port's own group, which ends at the port name, and
    // keeps F0/1 from picking up the subinterfaces of F0/10.
    const QString prefix = groupName + id + DELIM + port + DELIM;
    QStringList numbers;
    for (auto it = criteriaMap_.cbegin(); it != criteriaMap_.cend(); ++it) {
        // The loopback test looks at the whole key, not just at the part after the prefix.
        if (it.key().startsWith(prefix) && !it.key().contains(LOOPBACK))
            numbers << it.key().mid(prefix.size());
    }
    return numbers;
}

// Finds the routing protocols a router has groups for. Other device types give an empty list. Each
// matching key adds one entry, in the map's iteration order.
QStringList AssessmentCriteria::getProtocols(const QString& groupName, const QString& id) const
{
    KV_LOG_INFO(logger(), QStringLiteral("name id=") + groupName + id);
    QStringList protocols;
    if (groupName != ROUTER2600)
        return protocols;
    const QString prefix = groupName + id + DELIM;
    static const QLatin1String kinds[] = {PROTOCOL_RIP, PROTOCOL_IGRP, PROTOCOL_EIGRP,
                                          PROTOCOL_OSPF, PROTOCOL_ISIS, PROTOCOL_BGP};
    for (auto it = criteriaMap_.cbegin(); it != criteriaMap_.cend(); ++it) {
        const QString& key = it.key();
        if (!key.startsWith(prefix))
            continue;
        // A view of the part after the device, so that testing it against each protocol name
        // copies no text.
        const QStringView rest = QStringView(key).mid(prefix.size());
        for (const QLatin1String& kind : kinds) {
            if (rest.startsWith(kind)) {
                // Takes the whole field between the first and second delimiter, not just the
                // matched name, so anything that follows the name inside that field is kept.
                // Counting fields this way again needs an id free of delimiters.
                protocols << key.section(DELIM, 1, 1);
                // One match is enough; going on could add the same key twice if one name were the
                // start of another.
                break;
            }
        }
    }
    return protocols;
}

// Tells whether a group has an item at all, or with assessableOnly one that is marked assessable.
// It accepts null, so the result of a lookup can be passed straight in.
bool AssessmentCriteria::containsValue(const AssessmentItems* items, bool assessableOnly) const
{
    if (!items)
        return false;
    for (const auto& item : *items) {
        // Empty slots are skipped, so a group made up only of empty slots counts as having no
        // value.
        if (item && (!assessableOnly || item->isAssessable()))
            return true;
    }
    return false;
}

// The labels of each group, where a label's position is the index getLabel() takes. Inserting or
// moving an entry shifts the labels of all that follow it in its group, so new ones belong at the
// end.
const QHash<QString, QStringList>& AssessmentCriteria::configLabels()
{
    // Built once, on the first call, and shared by reference afterwards. The 3550 list repeats the
    // 19 entries of the 2950 in the same order and adds IP Routing at index 19. In the PROTOCOL
    // list the text "Protocol: Networks" stands at both 0 and 8, so a label cannot be mapped back
    // to a single index.
    static const QHash<QString, QStringList> labels{
        {QStringLiteral("Network"),
         {QStringLiteral("Network Config: Number of Hosts"),
          QStringLiteral("Network Config: Number of 2600 Routers"),
          QStringLiteral("Network Config: Number of 1900 Switches"),
          QStringLiteral("Network Config: Number of 2950 Switches"),
          QStringLiteral("Network Config: Number of 3550 Switches"),
          QStringLiteral("Network Config: Connections")}},
        {QStringLiteral("Host"),
         {QStringLiteral("Host Config: IP Address"),
          QStringLiteral("Host Config: Subnet Mask"),
          QStringLiteral("Host Config: Default Gateway"),
          QStringLiteral("Host Config: Obtain IP Address")}},
        {QStringLiteral("Switch 1900"),
         {QStringLiteral("Switch 1900 Config: Hostname"),
          QStringLiteral("Switch 1900 Config: IP Address/ Subnet Mask"),
          QStringLiteral("Switch 1900 Config: IP Default-Gateway"),
          QStringLiteral("Switch 1900 Config: Enable Secret Password"),
          QStringLiteral("Switch 1900 Config: Enable Level Password"),
          QStringLiteral("Switch 1900 Config: CDP Holdtime"),
          QStringLiteral("Switch 1900 Config: CDP Timer"),
          QStringLiteral("Switch 1900 Config: VLAN"),
          QStringLiteral("Switch 1900 Config: VTP Domain"),
          QStringLiteral("Switch 1900 Config: VTP Password"),
          QStringLiteral("Switch 1900 Config: VTP Operating Mode")}},
        {QStringLiteral("Switch 2950"),
         {QStringLiteral("Switch 2950 Config: Hostname"),
          QStringLiteral("Switch 2950 Config: IP Address/Subnet Mask"),
          QStringLiteral("Switch 2950 Config: IP Default-Gateway"),
          QStringLiteral("Switch 2950 Config: Enable Secret Password"),
          QStringLiteral("Switch 2950 Config: Enable Password"),
          QStringLiteral("Switch 2950 Config: CDP Holdtime"),
          QStringLiteral("Switch 2950 Config: CDP Timer"),
          QStringLiteral("Switch 2950 Config: VLAN"),
          QStringLiteral("Switch 2950 Config: VTP Domain"),
          QStringLiteral("Switch 2950 Config: VTP Password"),
          QStringLiteral("Switch 2950 Config: VTP Operating Mode"),
          QStringLiteral("Switch 2950 Config: Banner Login"),
          QStringLiteral("Switch 2950 Config: Banner MOTD"),
          QStringLiteral("Switch 2950 Config: IP Hosts"),
          QStringLiteral("Switch 2950 Config: Line VTY Password"),
          QStringLiteral("Switch 2950 Config: Line Console Password"),
          QStringLiteral("Switch 2950 Config: Line VTY Login"),
          QStringLiteral("Switch 2950 Config: Line Console Login"),
          QStringLiteral("Switch 2950 Config: Service Password-Encryption")}},
        {QStringLiteral("Switch 3550"),
         {QStringLiteral("Switch 3550 Config: Hostname"),
          QStringLiteral("Switch 3550 Config: IP Address/Subnet Mask"),
          QStringLiteral("Switch 3550 Config: IP Default-Gateway"),
          QStringLiteral("Switch 3550 Config: Enable Secret Password"),
          QStringLiteral("Switch 3550 Config: Enable Password"),
          QStringLiteral("Switch 3550 Config: CDP Holdtime"),
          QStringLiteral("Switch 3550 Config: CDP Timer"),
          QStringLiteral("Switch 3550 Config: VLAN"),
          QStringLiteral("Switch 3550 Config: VTP Domain"),
          QStringLiteral("Switch 3550 Config: VTP Password"),
          QStringLiteral("Switch 3550 Config: VTP Operating Mode"),
          QStringLiteral("Switch 3550 Config: Banner Login"),
          QStringLiteral("Switch 3550 Config: Banner MOTD"),
          QStringLiteral("Switch 3550 Config: IP Hosts"),
          QStringLiteral("Switch 3550 Config: Line VTY Password"),
          QStringLiteral("Switch 3550 Config: Line Console Password"),
          QStringLiteral("Switch 3550 Config: Line VTY Login"),
          QStringLiteral("Switch 3550 Config: Line Console Login"),
          QStringLiteral("Switch 3550 Config: Service Password-Encryption"),
          QStringLiteral("Switch 3550 Config: IP Routing")}},
        {QStringLiteral("Router 2600"),
         {QStringLiteral("Router 2600 Config: Hostname"),
          QStringLiteral("Router 2600 Config: Enable Secret Password"),
          QStringLiteral("Router 2600 Config: Enable Level Password"),
          QStringLiteral("Router 2600 Config: CDP Holdtime"),
          QStringLiteral("Router 2600 Config: CDP Timer"),
          QStringLiteral("Router 2600 Config: Banner Login"),
          QStringLiteral("Router 2600 Config: Banner MOTD"),
          QStringLiteral("Router 2600 Config: IP Hosts"),
          QStringLiteral("Router 2600 Config: Line VTY Password"),
          QStringLiteral("Router 2600 Config: Line Console Password"),
          QStringLiteral("Router 2600 Config: Line VTY Login"),
          QStringLiteral("Router 2600 Config: Line Console Login"),
          QStringLiteral("Router 2600 Config: Service Password-Encryption"),
          QStringLiteral("Router 2600 Config: IP Domain-Lookup"),
          QStringLiteral("Router 2600 Config: Frame Relay Switching"),
          QStringLiteral("Router 2600 Config: IP Classless"),
          QStringLiteral("Router 2600 Config: IP Subnet Zero"),
          QStringLiteral("Router 2600 Config: IP HTTP Server"),
          QStringLiteral("Router 2600 Config: NAT Pool"),
          QStringLiteral("Router 2600 Config: NAT Inside Source Static"),
          QStringLiteral("Router 2600 Config: NAT Inside Source Dynamic"),
          QStringLiteral("Router 2600 Config: NAT Inside Destination Dynamic"),
          QStringLiteral("Router 2600 Config: NAT Outside Source Static"),
          QStringLiteral("Router 2600 Config: NAT Outside Source Dynamic"),
          QStringLiteral("Router 2600 Config: Default and Static Routes"),
          QStringLiteral("Router 2600 Config: Access Control Lists"),
          QStringLiteral("Router 2600 Config: Line AUX Password"),
          QStringLiteral("Router 2600 Config: Line AUX Login"),
          QStringLiteral("Router 2600 Config: Config-Register")}},
        {QStringLiteral("PORT"),
         {QStringLiteral("Port: Description"),
          QStringLiteral("Port: Shutdown"),
          QStringLiteral("Port: Vlan-Membership"),
          QStringLiteral("Port: Duplex Mode"),
          QStringLiteral("Port: CDP Enable"),
          QStringLiteral("Port: Port Secure / Max-Mac-Count"),
          QStringLiteral("Port: Trunk Mode"),
          QStringLiteral("Port: Switchport Access"),
          QStringLiteral("Port: Switchport Trunk Encapsulation"),
          QStringLiteral("Port: Switchport Port-Security Mac-Address Sticky"),
          QStringLiteral("Port: Speed"),
          QStringLiteral("Port: Spanning-tree Portfast"),
          QStringLiteral("Port: IP Address/Subnet Mask"),
          QStringLiteral("Port: Secondary IP Address/Subnet Mask"),
          QStringLiteral("Port: NAT Inside/Outside"),
          QStringLiteral("Port: IP Helper Addresses"),
          QStringLiteral("Port: IP OSPF Authentication"),
          QStringLiteral("Port: IP OSPF Cost"),
          QStringLiteral("Port: IP OSPF Priority"),
          QStringLiteral("Port: IP Route Cache Fast"),
          QStringLiteral("Port: IP Route Cache Flow Fast"),
          QStringLiteral("Port: IP Route Cache Same Interface Fast"),
          QStringLiteral("Port: IP Access Group In"),
          QStringLiteral("Port: IP Access Group Out"),
          QStringLiteral("Port: Bandwidth"),
          QStringLiteral("Port: Clock Rate"),
          QStringLiteral("Port: Encapsulation"),
          QStringLiteral("Port: PPP Authentication Chap"),
          QStringLiteral("Port: Frame Relay Interface DLCIs"),
          QStringLiteral("Port: Frame Relay Interface Type"),
          QStringLiteral("Port: Frame Relay LMI Type"),
          QStringLiteral("Port: Frame Relay Routes"),
          QStringLiteral("Port: Encapsulation / Vlan Id"),
          QStringLiteral("Port: ISIS Enabled"),
          QStringLiteral("Port: ISIS Priority Level 1"),
          QStringLiteral("Port: ISIS Priority Level 2")}},
        {QStringLiteral("PROTOCOL"),
         {QStringLiteral("Protocol: Networks"),
          QStringLiteral("Protocol: Default-Information Originate"),
          QStringLiteral("Protocol: Passive-Interfaces"),
          QStringLiteral("Protocol: Variance"),
          QStringLiteral("Protocol: Network"),
          QStringLiteral("Protocol: ISIS Net"),
          QStringLiteral("Protocol: ISIS Level"),
          QStringLiteral("Protocol: Synchronization"),
          QStringLiteral("Protocol: Networks"),
          QStringLiteral("Protocol: Neighbors"),
          QStringLiteral("Protocol: Bandwidth Percent"),
          QStringLiteral("Protocol: Hello Interval"),
          QStringLiteral("Protocol: Hold Time"),
          QStringLiteral("Protocol: Version")}},    };
    return labels;
}

// For the group "Network", index 5 gives "Network Config: Connections", while 6 throws
// std::out_of_range, as do a negative index and an unknown group.
QString AssessmentCriteria::getLabel(const QString& groupName, int idx)
{
    // Both calls return the same static table, which is what makes comparing their iterators
    // valid.
    const auto it = configLabels().constFind(groupName);
    if (it == configLabels().cend() || idx < 0 || idx >= it.value().size())
        throw std::out_of_range("no assessment label at that place");
    return it.value().at(idx);
}

// Gives the constant that starts the device's keys, so the result can serve as the group name in
// the listing methods. A null or unrecognised device gives an empty string, because a dynamic_cast
// of null yields null.
QString AssessmentCriteria::getType(const Node* device)
{
    if (dynamic_cast<const Host*>(device))
        return HOST;
    if (dynamic_cast<const Router2600*>(device))
        return ROUTER2600;
    if (dynamic_cast<const Switch1900*>(device))
        return SWITCH1900;
    if (dynamic_cast<const Switch3550*>(device))
        return SWITCH3550;
    if (dynamic_cast<const Switch2950*>(device))
        return SWITCH2950;
    return QString();
}

// Like getType() but for the device a port belongs to, and without the host case: a port on a host
// gives an empty string, as does a null port.
QString AssessmentCriteria::getNodeType(const NodeInterface* port)
{
    const Node* device = port ? port->getNode() : nullptr;
    if (dynamic_cast<const Router2600*>(device))
        return ROUTER2600;
    if (dynamic_cast<const Switch3550*>(device))
        return SWITCH3550;
    if (dynamic_cast<const Switch2950*>(device))
        return SWITCH2950;
    if (dynamic_cast<const Switch1900*>(device))
        return SWITCH1900;
    return QString();
}

// The shown texts come from the resources, the stored values are plain booleans; compare the
// value, since the text depends on the resource.
PossibleValues AssessmentCriteria::buildYesNoValueMap()
{
    PossibleValues values;
    values.insert(Resources::getInstance().get(QStringLiteral("acNoTxt")), false);
    values.insert(Resources::getInstance().get(QStringLiteral("acYesTxt")), true);
    return values;
}

// The shown text is the rate in digits and the stored value is the same number as a 32-bit
// integer: "64000" gives 64000.
PossibleValues AssessmentCriteria::buildClockRateValueMap()
{
    // Listed in text order, not by size, which is why 1000000 precedes 115200 and 9600 comes last.
    static const int rates[] = {1000000, 115200, 1200,  125000, 128000, 1300000, 14400, 148000,
                                19200,   2000000, 2400, 28800,  32000,  38400,   4000000, 4800,
                                500000,  56000,   57600, 64000, 72000,  800000,  9600};
    PossibleValues values;
    for (int rate : rates)
        values.insert(QString::number(rate), static_cast<qint32>(rate));
    // Zero stands for no clock rate and cannot clash with an entry of the table, as none of them
    // is 0.
    values.insert(QStringLiteral("None"), static_cast<qint32>(0));
    return values;
}

// The four physical ports that getInterfaces() names for a router; loopbacks are not offered.
PossibleValues AssessmentCriteria::buildInterfaceValueMap()
{
    return sameTexts({"F0/0", "F0/1", "S0/0", "S0/1"});
}

// The stored values are the modes PortDuplexMode hands out, not their texts.
PossibleValues AssessmentCriteria::buildPortDuplexValueMap()
{
    PossibleValues values;
    values.insert(QStringLiteral("Auto"), PortDuplexMode::getAutoMode());
    values.insert(QStringLiteral("Full"), PortDuplexMode::getFullMode());
    values.insert(QStringLiteral("Half"), PortDuplexMode::getHalfMode());
    return values;
}

PossibleValues AssessmentCriteria::buildTrunkModeValueMap()
{
    return sameTexts({"Auto", "Desirable", "Off", "On"});
}

// Port choices, with a DEFAULT entry that the subinterface choices further down leave out.
PossibleValues AssessmentCriteria::buildSwitchportEncapsulationValueMap()
{
    return sameTexts({"802.1q", "DEFAULT", "ISL"});
}

PossibleValues AssessmentCriteria::buildPortSpeedValueMap()
{
    PossibleValues values = sameTexts({"10", "100"});
    // Shown with a capital but stored in lower case, so it cannot go through sameTexts() like the
    // two numeric speeds.
    values.insert(QStringLiteral("Auto"), QStringLiteral("auto"));
    return values;
}

// The stored texts are lower case and differ from the shown ones: "Frame IETF" is stored as
// "frame-relay ietf". Code that compares values must use the stored form.
PossibleValues AssessmentCriteria::buildSerialEncapsulationValueMap()
{
    PossibleValues values;
    values.insert(QStringLiteral("Frame"), QStringLiteral("frame-relay"));
    values.insert(QStringLiteral("Frame IETF"), QStringLiteral("frame-relay ietf"));
    values.insert(QStringLiteral("HDLC"), QStringLiteral("hdlc"));
    values.insert(QStringLiteral("PPP"), QStringLiteral("ppp"));
    return values;
}

PossibleValues AssessmentCriteria::buildDteDceValueMap()
{
    PossibleValues values;
    values.insert(QStringLiteral("DCE"), QStringLiteral("dce"));
    values.insert(QStringLiteral("DTE"), QStringLiteral("dte"));
    return values;
}

PossibleValues AssessmentCriteria::buildPortFrameLmiValueMap()
{
    return sameTexts({"ANSI", "CISCO", "Q933A"});
}

// The stored flag answers whether the mode is client, so Server is false. There is no entry for a
// further mode.
PossibleValues AssessmentCriteria::buildVtpClientServerValueMap()
{
    PossibleValues values;
    values.insert(QStringLiteral("Client"), true);
    values.insert(QStringLiteral("Server"), false);
    return values;
}

// Only the serial ports of the router's list, without the two F0 ports.
PossibleValues AssessmentCriteria::buildFrameRelayInterfaceValueMap()
{
    return sameTexts({"S0/0", "S0/1"});
}

// Pairs each register text with its number: 0x2142 is 8192 + 256 + 64 + 2 = 8514. A text and its
// number are written separately, so they must be changed together.
PossibleValues AssessmentCriteria::buildConfigRegValueMap()
{
    PossibleValues values;
    // This text has a leading zero that "0x102" and "0x142" lack; a lookup by text has to use
    // exactly these spellings.
    values.insert(QStringLiteral("0x0101"), static_cast<qint32>(257));
    values.insert(QStringLiteral("0x102"), static_cast<qint32>(258));
    values.insert(QStringLiteral("0x142"), static_cast<qint32>(322));
    values.insert(QStringLiteral("0x2102"), static_cast<qint32>(8450));
    values.insert(QStringLiteral("0x2142"), static_cast<qint32>(8514));
    return values;
}

PossibleValues AssessmentCriteria::buildSubIntSwitchportEncapsulationValueMap()
{
    return sameTexts({"802.1q", "ISL"});
}

// The numbers do not follow the order of the entries: level-1 is 1, level-2-only is 2, and
// level-1-2 is 3, the sum of the other two.
PossibleValues AssessmentCriteria::buildIsisLevelValueMap()
{
    PossibleValues values;
    values.insert(QStringLiteral("level-1"), static_cast<qint32>(1));
    values.insert(QStringLiteral("level-1-2"), static_cast<qint32>(3));
    values.insert(QStringLiteral("level-2-only"), static_cast<qint32>(2));
    return values;
}

}  // namespace kv
