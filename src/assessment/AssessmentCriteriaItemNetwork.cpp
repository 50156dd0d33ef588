// Reading an item's setting from a network: the key names the device, port,
// sub-interface or routing process, the index the setting.

#include "assessment/AssessmentCriteria.h"
#include "assessment/AssessmentCriteriaItem.h"
#include "assessment/AssessmentUtility.h"
#include "assessment/AssessmentValueException.h"
#include "network/Network.h"
#include "network/addr/IPConfig.h"
#include "network/device/AbstractNode.h"
#include "network/addr/NumberFormatError.h"
#include "network/device/Host.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/port/NodeInterface.h"
#include "network/port/SerialInterface.h"
#include "network/port/SubInterface.h"
#include "network/router/Router2600.h"
#include "network/routing/IPProtocol.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"
#include "util/Logging.h"
#include "util/Resources.h"

#include <functional>
#include <memory>
#include <optional>

namespace kv {

namespace {

using C = AssessmentCriteria;
using Value = AssessmentValue;
using Reason = AssessmentValueException::Reason;

const log4cxx::LoggerPtr& logger()
{
    static const log4cxx::LoggerPtr log = logging::getLogger("AssessmentCriteriaItem");
    return log;
}

[[noreturn]] void fail(const ItemKey& key, const QString& what)
{
    throw AssessmentValueException(
        Reason::ERROR, key.text(), QString(), what + QStringLiteral(" for the item key ") + key.text());
}

// The type text under which the network lists a device of the group, or none.
QString typeText(const QString& group)
{
    if (group == C::HOST)
        return QString(Host::DISPLAY_NAME);
    if (group == C::SWITCH1900)
        return QString(Switch1900::DISPLAY_NAME);
    if (group == C::SWITCH2950)
        return QString(Switch2950::DISPLAY_NAME);
    if (group == C::SWITCH3550)
        return QString(Switch3550::DISPLAY_NAME);
    if (group == C::ROUTER2600)
        return QString(Router2600::displayName);
    return QString();
}

// The device of that group and id, or none; one of another class is an error.
template <typename T> T* findDevice(Network* network, const ItemKey& key, const QString& group, const QString& id)
{
    const QString type = typeText(group);
    if (!network || type.isNull())
        return nullptr;
    Node* device = network->getNode(type, id);
    if (!device)
        return nullptr;
    auto* typed = dynamic_cast<T*>(device);
    if (!typed)
        fail(key, device->getName() + QStringLiteral(" is not of the kind the key names"));
    return typed;
}

Address keyAddress(const ItemKey& key, const QString& text)
{
    try {
        return Address(text);
    } catch (const NumberFormatError&) {
        key.invalid();
    }
}

bool keyFlag(const QString& text)
{
    return text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// A host-table entry: address children carry their address last; a name
// item stands for its host name, which may hold "_".
Value hostEntry(const ItemKey& key, int dataType)
{
    if (dataType == C::DATA_TYPE_ADDRESS)
        return keyAddress(key, key.fromEnd(1));
    return key.between(1, 0);
}

Value routerValue(Network* network, const ItemKey& key, int idx, int dataType)
{
    const QString id = AssessmentUtility::getDeviceId(key.text());
    Router2600* router = findDevice<Router2600>(network, key, C::ROUTER2600, id);
    const bool parent = key.size() == 1;
    switch (idx) {
    case C::ROUTER_2600_IPHOSTS:
        return parent ? AssessmentUtility::getValue(router, idx) : hostEntry(key, dataType);
    case C::ROUTER_2600_NAT_POOL:
        if (parent)
            return AssessmentUtility::getValue(router, idx);
        // Start, end, mask, then the pool name, which may hold "_".
        return Value::List {
            key.from(5), keyAddress(key, key.field(2)), keyAddress(key, key.field(3)), keyAddress(key, key.field(4))};
    case C::ROUTER_2600_NAT_IN_SOURCE_STATIC:
        if (parent)
            return AssessmentUtility::getValue(router, idx);
        return Value::List {keyAddress(key, key.field(2)), keyAddress(key, key.field(3))};
    case C::ROUTER_2600_NAT_OUT_SOURCE_STATIC:
        if (parent)
            return AssessmentUtility::getValue(router, idx);
        // The key keeps the translator's order, local then global; the item
        // reads, labels ("Global Local") and writes global first.
        return Value::List {keyAddress(key, key.field(3)), keyAddress(key, key.field(2))};
    case C::ROUTER_2600_NAT_IN_SOURCE_DYNAMIC:
        if (parent)
            return AssessmentUtility::getValue(router, idx);
        if (keyFlag(key.field(2)))
            return Value::List {NetworkAddressTranslator::getPortName(key.field(4)), key.number(3)};
        return Value::List {key.number(3), key.from(4)};
    case C::ROUTER_2600_NAT_IN_DEST_DYNAMIC:
        if (parent)
            return AssessmentUtility::getValue(router, idx);
        return Value::List {key.number(2), key.between(2, 1), keyFlag(key.fromEnd(1))};
    case C::ROUTER_2600_NAT_OUT_SOURCE_DYNAMIC:
        if (parent)
            return AssessmentUtility::getValue(router, idx);
        return Value::List {key.number(2), key.from(3)};
    case C::ROUTER_2600_DEFAULT_ROUTES:
        return AssessmentUtility::getValue(router, idx, parent ? QString() : key.fromEnd(1));
    case C::ROUTER_2600_ACCESS_LISTS:
        if (parent)
            return AssessmentUtility::getValue(router, idx);
        // A list item heads its entries and holds no value of its own.
        if (dataType != C::DATA_TYPE_ACL)
            return {};
        return AssessmentUtility::getValue(router, idx, key.text());
    default:
        return AssessmentUtility::getValue(router, idx);
    }
}

Value portValue(Network* network, const ItemKey& key, int idx)
{
    const bool entry = key.size() > 4;
    if (entry && idx == C::PORT_FRAMEINT_DLCI)
        return key.number(key.size());
    if (entry && idx == C::PORT_FRAME_ROUTE)
        return FrameRelayRoute(key.integer(5), key.integer(6), key.field(7));
    Node* device = findDevice<Node>(network, key, key.field(3), key.field(4));
    if (!device)
        fail(key, QStringLiteral("No device ") + key.field(3) + QLatin1Char(' ') + key.field(4));
    const QString& name = key.field(2);
    if (NodeInterface* port = device->getInterface(name))
        return AssessmentUtility::getValue(port, idx);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    NodeInterface* parentPort = dot > 0 ? device->getInterface(name.left(dot)) : nullptr;
    SubInterface* sub = parentPort ? parentPort->getSubInterface(name) : nullptr;
    if (!sub)
        fail(key, QStringLiteral("No port ") + name + QStringLiteral(" on ") + device->getName());
    return AssessmentUtility::getValue(sub, idx);
}

Value protocolValue(Network* network, const ItemKey& key, int idx, const QString& label)
{
    KV_LOG_INFO(logger(),
        QStringLiteral(" **************GET VALUE IN ACI*****************      key=") + key.text()
            + QStringLiteral(" idx=") + QString::number(idx));
    const QString id = AssessmentUtility::getDeviceId(key.text());
    Router2600* router = findDevice<Router2600>(network, key, C::ROUTER2600, id);
    if (!router)
        fail(key, QStringLiteral("No router ") + id);
    Config& store = *router->getRunningConfig();
    const QString& kind = key.field(2);
    IPProtocol* protocol = nullptr;
    // A process the router lacks is read as a new one that is never stored.
    std::unique_ptr<IPProtocol> transient;
    const auto numbered = [&](IPProtocol* found, RoutingProtocol type) {
        if (found)
            return found;
        const int number = key.integer(5);
        try {
            transient = router->newProcess(type, number);
        } catch (const std::exception&) {
            key.invalid();
        }
        return transient.get();
    };
    if (kind == C::PROTOCOL_RIP)
        protocol = store.getRipProtocol();
    else if (kind == C::PROTOCOL_IGRP)
        protocol = numbered(router->findIgrpProtocol(key.integer(5)), RoutingProtocol::Igrp);
    else if (kind == C::PROTOCOL_EIGRP)
        protocol = numbered(router->findEigrpProtocol(key.integer(5)), RoutingProtocol::Eigrp);
    else if (kind == C::PROTOCOL_OSPF)
        protocol = numbered(router->findOspfProtocol(key.integer(5)), RoutingProtocol::Ospf);
    else if (kind == C::PROTOCOL_ISIS)
        protocol = store.getIsisProtocol();
    else if (kind == C::PROTOCOL_BGP)
        protocol = store.getBgpProtocol();
    // A parent's key ends with its own label ("Protocol: Networks"): it reads
    // the whole setting. A passive-port entry is labelled with its port name,
    // which is its entry.
    QString entry = key.fromEnd(1);
    if (entry == label && label.contains(QLatin1Char(':')))
        entry = QString();
    return AssessmentUtility::getValue(protocol, idx, entry, router);
}

}  // namespace

AssessmentValue AssessmentCriteriaItem::getValue(Network* network) const
{
    if (hasValue())
        return value_;
    return readValue(network);
}

AssessmentValue AssessmentCriteriaItem::readValue(Network* network) const
{
    const ItemKey key(key_);
    if (key_.startsWith(C::HOST)) {
        Host* host = findDevice<Host>(network, key, C::HOST, AssessmentUtility::getDeviceId(key_));
        return AssessmentUtility::getValue(host, idx_);
    }
    if (key_.startsWith(C::SWITCH1900)) {
        Switch1900* device = findDevice<Switch1900>(network, key, C::SWITCH1900, AssessmentUtility::getDeviceId(key_));
        if (idx_ == C::SWITCHES_1900_LEVEL) {
            KV_LOG_INFO(logger(), QStringLiteral("     key=") + key_);
            if (key.size() == 1)
                return AssessmentUtility::getValue(device, idx_);
            const QString& level = key.field(3);
            return AssessmentUtility::getValue(device, idx_,
                level == QLatin1String("0") ? QString(Node::ENABLE_PASSWORD)
                                            : QString(Node::ENABLE_PASSWORD) + QLatin1Char('_') + level);
        }
        return AssessmentUtility::getValue(device, idx_, key.size() == 1 ? QString() : key_);
    }
    if (key_.startsWith(C::SWITCH2950) || key_.startsWith(C::SWITCH3550)) {
        const QString group = key_.startsWith(C::SWITCH2950) ? QString(C::SWITCH2950) : QString(C::SWITCH3550);
        Switch2950* device = group == C::SWITCH3550
            ? findDevice<Switch3550>(network, key, group, AssessmentUtility::getDeviceId(key_))
            : findDevice<Switch2950>(network, key, group, AssessmentUtility::getDeviceId(key_));
        if (key.size() == 1)
            return AssessmentUtility::getValue(device, idx_);
        if (idx_ == C::SWITCHES_2950_IPHOSTS)
            return hostEntry(key, dataType_);
        return AssessmentUtility::getValue(device, idx_, key_);
    }
    if (key_.startsWith(C::ROUTER2600))
        return routerValue(network, key, idx_, dataType_);
    if (key_.startsWith(C::PORT))
        return portValue(network, key, idx_);
    if (key_.startsWith(C::PROTOCOL))
        return protocolValue(network, key, idx_, label_);
    return {};
}

// ---- writing ----

namespace {

// The process a "PROTOCOL" key names, for writing. An IGRP or OSPF process
// the router lacks would take the value and be dropped, so it is refused; a
// missing EIGRP process is added, as the network command adds it.
IPProtocol* writableProtocol(Router2600& router, const ItemKey& key, int idx)
{
    Config& store = *router.getRunningConfig();
    const QString& kind = key.field(2);
    if (kind == C::PROTOCOL_RIP)
        return store.getRipProtocol();
    if (kind == C::PROTOCOL_ISIS)
        return router.getIsisProtocol();
    if (kind == C::PROTOCOL_BGP)
        return store.getBgpProtocol();
    if (kind != C::PROTOCOL_IGRP && kind != C::PROTOCOL_EIGRP && kind != C::PROTOCOL_OSPF)
        return nullptr;
    const int number = key.integer(5);
    if (kind == C::PROTOCOL_EIGRP) {
        if (IPProtocol* found = router.findEigrpProtocol(number))
            return found;
        std::unique_ptr<IPProtocol> process;
        try {
            process = router.newProcess(RoutingProtocol::Eigrp, number);
        } catch (const std::exception&) {
            key.invalid();
        }
        router.addEigrpProtocol(std::move(process));
        return router.findEigrpProtocol(number);
    }
    IPProtocol* found = kind == C::PROTOCOL_IGRP ? router.findIgrpProtocol(number) : router.findOspfProtocol(number);
    if (!found) {
        QString label;
        try {
            label = C::getLabel(QString(C::PROTOCOL), idx);
        } catch (const std::out_of_range&) {
        }
        const qsizetype colon = label.indexOf(QLatin1Char(':'));
        QVariantList arguments {colon < 0 ? label : label.mid(colon + 1), kind, router.getName()};
        throw AssessmentValueException(Reason::INVALID, key.text(), QStringLiteral(""),
            Resources::getInstance().getFormattedString(QStringLiteral("aveProtocol"), arguments));
    }
    return found;
}

void writePort(Network* network, const ItemKey& key, int idx, const AssessmentValue& value)
{
    Node* device = findDevice<Node>(network, key, key.field(3), key.field(4));
    if (!device)
        fail(key, QStringLiteral("No device ") + key.field(3) + QLatin1Char(' ') + key.field(4));
    const QString& name = key.field(2);
    if (name.indexOf(QLatin1Char('.'), 1) > 0) {
        auto* owner = dynamic_cast<AbstractNode*>(device);
        SubInterface* sub = owner ? owner->getOrCreateSubInterface(name) : nullptr;
        if (!sub)
            fail(key, QStringLiteral("No port for ") + name + QStringLiteral(" on ") + device->getName());
        AssessmentUtility::setValue(sub, idx, value, key.text());
        return;
    }
    NodeInterface* port = device->getInterface(name);
    if (!port)
        fail(key, QStringLiteral("No port ") + name + QStringLiteral(" on ") + device->getName());
    AssessmentUtility::setValue(port, idx, value, key.text());
}

// A device's saved configuration, written through the running writers while it
// stands in for the running one. A test network must not keep, there, the
// answer that its running settings no longer hold.
class StartupMirror {
public:
    using Saver = std::function<bool(const std::function<void()>&)>;

    // How to run work on the saved configuration of the item's device; none
    // for a device that keeps none (hosts, 1900 switches), one whose saved
    // configuration is erased, and the configuration register, which lives
    // in the saved configuration already.
    static Saver saverOf(Network* network, const QString& key, int idx)
    {
        if (!network || key.startsWith(C::HOST) || key.startsWith(C::SWITCH1900))
            return {};
        if (key.startsWith(C::ROUTER2600) && idx == C::ROUTER_2600_CONFIG_REG)
            return {};
        Node* device = nullptr;
        try {
            const QString group = AssessmentUtility::getDeviceName(key);
            device = network->getNode(typeText(group), AssessmentUtility::getDeviceId(key));
        } catch (const std::exception&) {
            return {};
        }
        const auto saved = [](const Config* store) {
            return store && !store->getBoolean(QString(Node::IS_CONFIG_ERASED));
        };
        if (auto* router = dynamic_cast<Router*>(device); router && saved(router->getStartupConfig()))
            return [router](const std::function<void()>& work) { return router->withStartupAsRunning(work); };
        if (auto* sw = dynamic_cast<Switch2950*>(device); sw && saved(sw->getStartupConfig())) {
            // The saved ports keep a copy of the management address each, and
            // the file stores every one of them: they take the written one.
            static_assert(C::SWITCHES_3550_IP_ADDR_SUBMASK_ADDR == C::SWITCHES_2950_IP_ADDR_SUBMASK_ADDR
                          && C::SWITCHES_3550_DEFGATE_ADDR == C::SWITCHES_2950_DEFGATE_ADDR);
            const bool address = idx == C::SWITCHES_2950_IP_ADDR_SUBMASK_ADDR || idx == C::SWITCHES_2950_DEFGATE_ADDR;
            return [sw, address](const std::function<void()>& work) {
                return sw->withStartupAsRunning([&] {
                    work();
                    if (!address)
                        return;
                    const std::shared_ptr<IPConfig> own = sw->getRunningConfig()->getIPConfigPtr();
                    for (NodeInterface* port : sw->getRunningPorts()->getList())
                        port->setIPConfig(own);
                    if (!sw->getRunningPorts()->getList().isEmpty())
                        own->setPort(sw->getRunningPorts()->getList().last());
                });
            };
        }
        return {};
    }

    StartupMirror(Saver saver, const std::function<Value()>& read) : saver_(std::move(saver))
    {
        try {
            running_ = read();
            known_ = true;
        } catch (const std::exception&) {
            // A setting that cannot be read is left alone in the saved configuration.
        }
    }

    void apply(const std::function<Value()>& read, const std::function<void()>& write) const
    {
        if (!known_)
            return;
        try {
            saver_([&] {
                if (read() == running_)
                    write();
            });
        } catch (const std::exception& e) {
            KV_LOG_WARN(logger(), QStringLiteral("The saved configuration keeps a setting it cannot take: ")
                                      + QString::fromUtf8(e.what()));
        }
    }

private:
    Saver saver_;
    Value running_;
    bool known_ = false;
};

}  // namespace

void AssessmentCriteriaItem::writeRunning(Network* network, const AssessmentValue& value) const
{
    const ItemKey key(key_);
    const QString id = AssessmentUtility::getDeviceId(key_);
    // A key naming no device of the network (a hand-edited template) is a
    // failure, not a write of nothing: the copy would keep the master's value.
    const auto device = [&]<typename T>(T* found, QLatin1String group) {
        if (!found)
            fail(key, QStringLiteral("No device ") + group + id);
        return found;
    };
    if (key_.startsWith(C::HOST)) {
        AssessmentUtility::setValue(device(findDevice<Host>(network, key, C::HOST, id), C::HOST), idx_, value, QString());
    } else if (key_.startsWith(C::SWITCH1900)) {
        AssessmentUtility::setValue(
            device(findDevice<Switch1900>(network, key, C::SWITCH1900, id), C::SWITCH1900), idx_, value, key_);
    } else if (key_.startsWith(C::SWITCH2950)) {
        AssessmentUtility::setValue(
            device(findDevice<Switch2950>(network, key, C::SWITCH2950, id), C::SWITCH2950), idx_, value, key_);
    } else if (key_.startsWith(C::SWITCH3550)) {
        AssessmentUtility::setValue(
            device(findDevice<Switch3550>(network, key, C::SWITCH3550, id), C::SWITCH3550), idx_, value, key_);
    } else if (key_.startsWith(C::ROUTER2600)) {
        Router2600* router = device(findDevice<Router2600>(network, key, C::ROUTER2600, id), C::ROUTER2600);
        AssessmentUtility::setValue(
            router, idx_, value, idx_ == C::ROUTER_2600_DEFAULT_ROUTES ? key.fromEnd(1) : key_);
    } else if (key_.startsWith(C::PORT)) {
        writePort(network, key, idx_, value);
    } else if (key_.startsWith(C::PROTOCOL)) {
        Router2600* router = findDevice<Router2600>(network, key, C::ROUTER2600, id);
        KV_LOG_INFO(logger(), QStringLiteral("       ACI.setValue()     key=") + key_);
        if (!router)
            fail(key, QStringLiteral("No router ") + id);
        IPProtocol* protocol = writableProtocol(*router, key, idx_);
        AssessmentUtility::setValue(protocol, idx_, key.fromEnd(1), value, router);
    } else {
        fail(key, QStringLiteral("No group of devices"));
    }
}

namespace {

// A saved port has no cable, so the clocking check of the running write
// cannot pass there; the running port has passed it already.
void writeSavedClockRate(Network* network, const ItemKey& key, const AssessmentValue& value)
{
    Node* device = findDevice<Node>(network, key, key.field(3), key.field(4));
    auto* serial = device ? dynamic_cast<SerialInterface*>(device->getInterface(key.field(2))) : nullptr;
    if (!serial)
        fail(key, QStringLiteral("No serial port ") + key.field(2));
    qint64 rate = 0;
    if (const auto* wide = value.tryAs<qint64>())
        rate = *wide;
    else if (const auto* narrow = value.tryAs<qint32>())
        rate = *narrow;
    serial->setClockRate(static_cast<int>(static_cast<quint32>(static_cast<quint64>(rate))));
}

}  // namespace

void AssessmentCriteriaItem::setValue(Network* network, const AssessmentValue& value)
{
    // The saved configuration is read before the running one changes: it
    // takes the value only where it holds what the running one held.
    std::optional<StartupMirror> mirror;
    if (StartupMirror::Saver saver = StartupMirror::saverOf(network, key_, idx_))
        mirror.emplace(std::move(saver), [&] { return readValue(network); });
    writeRunning(network, value);
    // Kept only once written: a refused value leaves the item as it was.
    value_ = value;
    if (!mirror)
        return;
    if (key_.startsWith(C::PORT) && idx_ == C::PORT_CLOCKRATE)
        mirror->apply([&] { return readValue(network); }, [&] { writeSavedClockRate(network, ItemKey(key_), value); });
    else
        mirror->apply([&] { return readValue(network); }, [&] { writeRunning(network, value); });
}

void AssessmentCriteriaItem::setValue(Network* network)
{
    if (!hasValue() || children_)
        return;
    setValue(network, value_);
}

}  // namespace kv
