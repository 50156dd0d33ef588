/*
 * Turns a network into an element tree for the first version-4 edition. The base
 * NetworkDocumentWriter does the shared walk under the rules set here and calls back into Writer
 * to place a device, write its configuration and render the settings this dialect treats
 * differently. Writer remembers the current device for its messages and counts connectors, so one
 * object serves one conversion. Devices that do not fit are dropped with a warning, but a network
 * password, or a password setting that would not read back, is refused with an exception.
 */
#include "xml/KV4DOMNetworkConverter.h"

#include "xml/DeviceKinds.h"
#include "xml/NetworkDocumentWriter.h"
#include "xml/XMLException.h"

#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/device/Config.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router.h"
#include "network/switch/Switch2950.h"
#include "util/ApplicationManager.h"
#include "util/Logging.h"


#include <limits>
#include <vector>

namespace kv {

namespace {

auto logger = logging::getLogger("KV4DOMNetworkConverter");

const auto flag = documentFlag;
const auto num = documentNumber;

// The device elements of the dialect, in the order `devices` lists them.
const QStringList& firstEditionElements()
{
    // A device's position here is the slot deviceSlot returns, and the size is the number of slots
    // given to writeDevices. The counters listed in convertToDocument name the same models.
    static const QStringList elements = {QStringLiteral("host"), QStringLiteral("router2600"),
        QStringLiteral("switch1900"), QStringLiteral("switch2950"), QStringLiteral("confluo")};
    return elements;
}

// What a device's configuration element may hold in this dialect.
enum class ConfigKind { Plain, Router, Switch1900, Switch2950 };

ConfigKind configKindOf(const QString& element)
{
    if (element == QLatin1String("router2600"))
        return ConfigKind::Router;
    if (element == QLatin1String("switch1900"))
        return ConfigKind::Switch1900;
    if (element == QLatin1String("switch2950"))
        return ConfigKind::Switch2950;
    // Hosts and the connector end up here: convertConfig then writes their settings and none of
    // the further sections.
    return ConfigKind::Plain;
}

QString deviceName(const Node& device)
{
    // A node without an id gives its type followed by a blank.
    return device.getType() + QLatin1Char(' ') + device.getId().value_or(QString());
}

// The dialect's devices carry no MAC address, and its ports none of the
// IS-IS, OSPF, NAT, port-security, helper or frame-relay map settings, nor a
// fast-ethernet trunk encapsulation, nor an access-list entry's
// destination-host flag, nor the EIGRP timers and OSPF area authentication; a
// process's empty network map is left out. Every cable needs a colour.
WritingRules firstEditionRules()
{
    // Fields not set here keep the defaults of WritingRules, so a field added there takes its
    // default in this dialect too.
    WritingRules rules;
    rules.colourEveryCable = true;
    rules.deviceDimension = true;
    rules.deviceMac = false;
    rules.portRoutingSettings = false;
    rules.subInterfaceIsis = false;
    rules.trunkEncapsulation = false;
    rules.destinationHost = false;
    rules.emptyNetworkMaps = false;
    rules.processDetails = false;
    return rules;
}

// The state of one conversion.
class Writer : public NetworkDocumentWriter {
public:
    Writer() : NetworkDocumentWriter(firstEditionRules()) {}

protected:
    std::unique_ptr<XmlElement> convertToDocument(const Network& n) override;
    qsizetype deviceSlot(Node& node, const DeviceKind* kind, AbstractNode* device) override;
    // The pointer may be null, so the messages that use current_ test it first.
    void enterDevice(const Node* node) override { current_ = node; }
    void writeConfig(XmlElement& e, Config& store, const DeviceKind& kind) override
    {
        convertConfig(e, store, configKindOf(kind.element));
    }
    QString encapsulationOf(const SerialInterface& port) override;
    bool longParm(const QString& key, const ConfigValue& value, qint64 n, QString& type, QString& text) override;
    QString passwordParm(const QString& key, const Password& p) override;
    void unknownParm(const QString& key, const ConfigValue&) override
    {
        // The log gets the key but not the value.
        LOG4CXX_WARN(logger, "Unknown value of key=" << logging::text(key));
    }

private:
    void convertConfig(XmlElement& e, Config& store, ConfigKind kind);
    void convertProtocols(XmlElement& e, Config& store);
    void convertNetworkMap(XmlElement& e, const IPProtocol::NetworkMap& map, bool ospf);

    const Node* current_ = nullptr;
    // Connectors met so far, including those refused for being too many.
    int connectors_ = 0;
};

std::unique_ptr<XmlElement> Writer::convertToDocument(const Network& n)
{
    auto root = startDocument(n, QStringLiteral("brevo4_0.xsd"));
    root->setAttribute(QStringLiteral("userId"), QStringLiteral("0"));
    root->setAttribute(QStringLiteral("buildNumber"), ApplicationManager::getFullVersion());
    // The dialect holds no network password: a protected network is refused
    // rather than written open.
    if (n.isPasswordProtected())
        throw ConvertNetworkException(
            QStringLiteral("the network is protected by a password, which a version-4 file cannot hold"));

    root->add(QStringLiteral("backgroundRGB"), num(n.getBackgroundColorRGB()));
    writeCounters(*root, n,
                  {QStringLiteral("hostCounter"), QStringLiteral("router2600Counter"),
                   QStringLiteral("switch1900Counter"), QStringLiteral("switch2950Counter"),
                   QStringLiteral("confluoCounter")});

    if (!n.getNodes().isEmpty()) {
        // Filled before it is attached, because only then is it known whether a device was
        // written: a network made up of unsupported models gets no `devices` element.
        auto devices = std::make_unique<XmlElement>(QStringLiteral("devices"));
        writeDevices(*devices, n, firstEditionElements().size());
        if (devices->hasChildren())
            root->append(std::move(devices));
    }
    // A file without cables likewise has no `connections` element.
    if (!connections().empty())
        writeConnections(root->add(QStringLiteral("connections")));
    return root;
}

qsizetype Writer::deviceSlot(Node& node, const DeviceKind* kind, AbstractNode* device)
{
    LOG4CXX_INFO(logger,
        "Device type=" << logging::text(node.getType()) << " id=" << logging::text(node.getId().value_or(QString())));
    const QStringList& elements = firstEditionElements();
    // An unknown type has no kind and gets -1, as does a model the dialect lacks, such as
    // router3200. The counter below advances only for a connector, since && stops earlier for
    // other slots: the first two connectors count 1 and 2 and pass, the third counts 3 and is
    // refused.
    const qsizetype slot = kind ? elements.indexOf(kind->element) : -1;
    // The dialect holds at most two connector devices.
    const bool tooMany = slot == elements.indexOf(QStringLiteral("confluo")) && ++connectors_ > 2;
    if (slot < 0 || !device || tooMany) {
        LOG4CXX_WARN(logger,
            "Unable to convert device type '" << logging::text(node.getType()) << "': "
                                              << logging::text(deviceName(node)) << " and its cables are left out");
        return -1;
    }
    return slot;
}

// The dialect knows frame relay without the IETF framing only.
QString Writer::encapsulationOf(const SerialInterface& port)
{
    // Only this copy of the name is changed; the port keeps its IETF framing. Other encapsulations
    // pass through as they are.
    QString encapsulation = port.getEncapsulationProtocol();
    if (encapsulation == QLatin1String("frame-relay ietf")) {
        LOG4CXX_WARN(logger,
            "A version-4 first-edition file holds no IETF framing: "
                << logging::text(current_ ? deviceName(*current_) : QString()) << ' '
                << logging::text(port.getName()) << " is written as frame-relay");
        encapsulation = QStringLiteral("frame-relay");
    }
    return encapsulation;
}

// ---- settings ----

// The dialect has no long setting: one that fits is an int.
bool Writer::longParm(const QString& key, const ConfigValue&, qint64 n, QString& type, QString& text)
{
    // 2147483647 still goes out as an int, while 2147483648 is refused; `type` and `text` then
    // stay untouched.
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        LOG4CXX_WARN(logger,
            "A version-4 file cannot hold the number " << n << " of the setting " << logging::text(key)
                                                       << ": left out");
        return false;
    }
    type = QStringLiteral("int");
    text = num(n);
    return true;
}

// The reader splits the text at every run of ":" and needs all three fields:
// a ":" inside or an empty field would not read back. No level is written
// "null", which the reader takes for none (a typed "enable password X").
QString Writer::passwordParm(const QString& key, const Password& p)
{
    // The fields are text, level and encryption flag, so the text abc without a level starts as
    // "abc:null:". A missing level is accepted but a present, empty one is not, because the two
    // colons around it would count as one separator. The failure names the setting and the device
    // and leaves the secret out.
    const QString secret = p.getValueIgnoreEncryption();
    const QString level = p.getLevel().value_or(QStringLiteral("null"));
    if (secret.isEmpty() || level.isEmpty() || secret.contains(QLatin1Char(':')) || level.contains(QLatin1Char(':')))
        throw ConvertNetworkException(QStringLiteral("the password setting ") + key + QStringLiteral(" of ")
            + (current_ ? deviceName(*current_) : QStringLiteral("the device"))
            + QStringLiteral(" holds \":\" or an empty field, which a version-4 file cannot hold"));
    return secret + QLatin1Char(':') + level + QLatin1Char(':') + flag(p.isEncrypted());
}

void Writer::convertConfig(XmlElement& e, Config& store, ConfigKind kind)
{
    // Settings go first, for all models. The order of the calls is the order of the elements in
    // the file, which the reader checks against its schema, so compare with the schema before
    // moving a section.
    writeParms(e, store);
    if (kind == ConfigKind::Router) {
        // Built apart and attached only if something went in, so a router without protocols gets
        // no empty element. The two route tables and the host map follow the same pattern.
        auto protocols = std::make_unique<XmlElement>(QStringLiteral("protocols"));
        convertProtocols(*protocols, store);
        if (protocols->hasChildren())
            e.append(std::move(protocols));
        {
            auto table = std::make_unique<XmlElement>(QStringLiteral("routingTable"));
            writeRoutingTable(*table, store.getRoutingTable());
            if (table->hasChildren())
                e.append(std::move(table));
        }
        {
            auto table = std::make_unique<XmlElement>(QStringLiteral("inactiveRoutingTable"));
            writeRoutingTable(*table, store.getInactiveRoutesTable());
            if (table->hasChildren())
                e.append(std::move(table));
        }
        if (!store.getAccessLists().empty())
            writeAccessLists(e.add(QStringLiteral("accessLists")), store.getAccessLists());
    }
    if (kind == ConfigKind::Switch1900 || kind == ConfigKind::Switch2950) {
        writeVlanNames(e, store);
        writeManagementAddress(e, store);
    }
    // The 1900 switch has VLAN names and a management address but no host table, hence a different
    // test from the one above.
    if (kind == ConfigKind::Router || kind == ConfigKind::Switch2950) {
        auto map = std::make_unique<XmlElement>(QStringLiteral("ipHostMap"));
        for (auto it = store.getHostsTable().cbegin(); it != store.getHostsTable().cend(); ++it) {
            // A name without addresses is skipped, as its entry would have no children. A name
            // with two addresses gives one entry holding two ipHostAddress elements.
            if (it.value().isEmpty())
                continue;
            XmlElement& entry = map->add(QStringLiteral("ipHostEntry"));
            for (const Address& a : it.value())
                entry.add(QStringLiteral("ipHostAddress"), a.toString());
            entry.setAttribute(QStringLiteral("key"), it.key());
        }
        if (map->hasChildren())
            e.append(std::move(map));
    }
    if (kind == ConfigKind::Router)
        writeDefaultNetworks(e, store);
}

// ---- routing protocols ----

// An OSPF statement is always in the network form, which the dialect requires
// there; the other processes hold plain addresses only.
void Writer::convertNetworkMap(XmlElement& e, const IPProtocol::NetworkMap& map, bool ospf)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        XmlElement& entry = e.add(QStringLiteral("map"));
        const IPProtocol::NetworkStatement& s = it.value();
        if (ospf) {
            entry.add(QStringLiteral("networkAddress"), s.network.toString());
            entry.add(
                QStringLiteral("wildcardAddress"), s.wildcard ? s.wildcard->toString() : QStringLiteral("0.0.0.0"));
            entry.add(QStringLiteral("areaNumber"), num(s.area));
        } else {
            // The dropped mask or area is reported but does not stop the conversion. The entry
            // still gets the statement's own key, so two statements on one network remain two
            // entries.
            if (s.wildcard || s.area != 0)
                LOG4CXX_WARN(logger,
                    "A version-4 first-edition file holds no wildcard mask of the statement "
                        << logging::text(it.key()) << " of "
                        << logging::text(current_ ? deviceName(*current_) : QString())
                        << ": the network alone is written");
            entry.setText(s.network.toString());
        }
        entry.setAttribute(QStringLiteral("key"), it.key());
    }
}

void Writer::convertProtocols(XmlElement& e, Config& store)
{
    // The base class hands each network map back with a flag that tells whether it is OSPF's. The
    // lambda captures `this` because convertNetworkMap names the current device in its warning.
    writeRipAndProcesses(e, store, [this](XmlElement& m, const IPProtocol::NetworkMap& map, bool ospf) {
        convertNetworkMap(m, map, ospf);
    });
}

}  // namespace

std::unique_ptr<XmlElement> KV4DOMNetworkConverter::convertNetwork(const Network* network)
{
    // A new Writer for each call starts with no connectors counted and no current device, which
    // lets conversions overlap.
    return Writer().convert(network, {.logger = logger, .traceNetwork = false, .refusal = "Converting the network "});
}

}  // namespace kv
