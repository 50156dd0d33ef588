#include "xml/KV4DOMNetworkConverter.h"

#include "xml/DeviceKinds.h"
#include "xml/XMLException.h"

#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/device/Config.h"
#include "network/link/InterfaceProxies.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "network/switch/Switch2950.h"
#include "util/ApplicationManager.h"
#include "util/Logging.h"

#include <QSet>

#include <limits>
#include <vector>

namespace kv {

namespace {

auto logger = logging::getLogger("KV4DOMNetworkConverter");

QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}
QString num(qint64 n)
{
    return QString::number(n);
}

// The device elements of the dialect, in the order `devices` lists them.
const QStringList& firstEditionElements()
{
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
    return ConfigKind::Plain;
}

QString deviceName(const Node& device)
{
    return device.getType() + QLatin1Char(' ') + device.getId().value_or(QString());
}

// The state of one conversion.
class Writer {
public:
    std::unique_ptr<XmlElement> convertToDocument(const Network& n);

private:
    void convertDevices(XmlElement& devices, const Network& n);
    void convertDevice(XmlElement& e, AbstractNode& device, const DeviceKind& kind);
    void convertConfig(XmlElement& e, Config& store, ConfigKind kind);
    void convertParms(XmlElement& e, Config& store);
    void convertProtocols(XmlElement& e, Config& store);
    void convertNetworkMap(XmlElement& e, const IPProtocol::NetworkMap& map, bool ospf);
    void convertRoutingTable(XmlElement& e, const Config::RoutingTable& table);
    void convertAccessLists(XmlElement& e, const std::vector<std::unique_ptr<AccessList>>& lists);
    void convertInterfaces(XmlElement& e, const QList<NodeInterface*>& ports);
    void convertDeviceInterface(XmlElement& e, NodeInterface& port);
    void convertEthernetAdditions(XmlElement& e, EthernetInterface& port);
    void convertFastEthernetAdditions(XmlElement& e, FastEthernetInterface& port);
    void convertSerialAdditions(XmlElement& e, SerialInterface& port);
    void convertSubInterfaces(XmlElement& e, const QList<SubInterface*>& subs);
    static void convertIpConfig(XmlElement& e, const IPConfig& config);
    void convertConnections(XmlElement& e);
    void gatherConnections(Node& device);

    const Node* current_ = nullptr;
    std::vector<std::shared_ptr<Connection>> connections_;
    QSet<const Connection*> seen_;
    QSet<const Node*> written_;
};

std::unique_ptr<XmlElement> Writer::convertToDocument(const Network& n)
{
    auto root = std::make_unique<XmlElement>(QStringLiteral("network"));
    root->setAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    root->setAttribute(QStringLiteral("xsi:noNamespaceSchemaLocation"), QStringLiteral("brevo4_0.xsd"));
    root->setAttribute(QStringLiteral("networkName"), n.getName());
    root->setAttribute(QStringLiteral("userId"), QStringLiteral("0"));
    root->setAttribute(QStringLiteral("buildNumber"), ApplicationManager::getFullVersion());
    // The dialect holds no network password: a protected network is refused
    // rather than written open.
    if (n.isPasswordProtected())
        throw ConvertNetworkException(
            QStringLiteral("the network is protected by a password, which a version-4 file cannot hold"));

    root->add(QStringLiteral("backgroundRGB"), num(n.getBackgroundColorRGB()));
    root->add(QStringLiteral("hostCounter"), num(n.getHostCounter()));
    root->add(QStringLiteral("router2600Counter"), num(n.getRouter2600Counter()));
    root->add(QStringLiteral("switch1900Counter"), num(n.getSwitch1900Counter()));
    root->add(QStringLiteral("switch2950Counter"), num(n.getSwitch2950Counter()));
    root->add(QStringLiteral("confluoCounter"), num(n.getConfluoCounter()));

    if (!n.getNodes().isEmpty()) {
        auto devices = std::make_unique<XmlElement>(QStringLiteral("devices"));
        convertDevices(*devices, n);
        if (devices->hasChildren())
            root->append(std::move(devices));
    }
    if (!connections_.empty())
        convertConnections(root->add(QStringLiteral("connections")));
    return root;
}

void Writer::convertDevices(XmlElement& devices, const Network& n)
{
    const QStringList& elements = firstEditionElements();
    std::vector<std::vector<std::unique_ptr<XmlElement>>> lists(elements.size());
    std::vector<std::vector<Node*>> order(elements.size());
    int connectors = 0;
    for (Node* node : n.getNodes()) {
        LOG4CXX_INFO(logger,
            "Device type=" << logging::text(node->getType())
                           << " id=" << logging::text(node->getId().value_or(QString())));
        const DeviceKind* kind = deviceKindOfType(node->getType());
        auto* device = dynamic_cast<AbstractNode*>(node);
        const qsizetype slot = kind ? elements.indexOf(kind->element) : -1;
        // The dialect holds at most two connector devices.
        const bool tooMany = slot == elements.indexOf(QStringLiteral("confluo")) && ++connectors > 2;
        if (slot < 0 || !device || tooMany) {
            LOG4CXX_WARN(logger,
                "Unable to convert device type '" << logging::text(node->getType())
                                                  << "': " << logging::text(deviceName(*node))
                                                  << " and its cables are left out");
            continue;
        }
        auto e = std::make_unique<XmlElement>(kind->element);
        current_ = node;
        convertDevice(*e, *device, *kind);
        lists[slot].push_back(std::move(e));
        order[slot].push_back(node);
        written_.insert(node);
    }
    current_ = nullptr;
    for (const auto& nodes : order)
        for (Node* node : nodes)
            gatherConnections(*node);
    for (auto& list : lists)
        for (auto& e : list)
            devices.append(std::move(e));
}

// A cable is written once, and only when both of its ends are in the file.
void Writer::gatherConnections(Node& device)
{
    for (NodeInterface* port : device.getConnectedInterfaces()) {
        const std::shared_ptr<Connection>& link = port->getConnection();
        if (!link || link->isPending() || seen_.contains(link.get()))
            continue;
        if (!written_.contains(link->getSourceNode()) || !written_.contains(link->getDestinationNode())
            || !link->getSourceInterface() || !link->getDestinationInterface())
            continue;
        seen_.insert(link.get());
        connections_.push_back(link);
    }
}

void Writer::convertDevice(XmlElement& e, AbstractNode& device, const DeviceKind& kind)
{
    e.setAttribute(QStringLiteral("type"), device.getType());
    e.setAttribute(QStringLiteral("id"), device.getId().value_or(QString()));
    const QSize size = device.getDimension().value_or(kind.dimension);
    XmlElement& dimension = e.add(QStringLiteral("dimension"));
    dimension.setAttribute(QStringLiteral("width"), num(size.width()));
    dimension.setAttribute(QStringLiteral("height"), num(size.height()));
    const QPoint p = device.getPoint().value_or(QPoint(0, 0));
    XmlElement& point = e.add(QStringLiteral("point"));
    point.setAttribute(QStringLiteral("x"), num(p.x()));
    point.setAttribute(QStringLiteral("y"), num(p.y()));
    e.add(QStringLiteral("pingErrors"));
    e.add(QStringLiteral("changed"), flag(device.hasChanged()));
    const ConfigKind configKind = configKindOf(kind.element);
    convertConfig(e.add(QStringLiteral("runningConfig")), *device.getRunningConfig(), configKind);
    convertInterfaces(e.add(QStringLiteral("runningInterfaces")), device.getRunningPorts()->getList());
    if (!kind.hasStartup)
        return;
    Config* startup = nullptr;
    NodePorts* startupPorts = nullptr;
    if (auto* router = dynamic_cast<Router*>(&device)) {
        startup = router->getStartupConfig();
        startupPorts = router->getStartupPorts();
    } else if (auto* sw = dynamic_cast<Switch2950*>(&device)) {
        startup = sw->getStartupConfig();
        startupPorts = sw->getStartupPorts();
    }
    if (startup && startupPorts) {
        convertConfig(e.add(QStringLiteral("startupConfig")), *startup, configKind);
        convertInterfaces(e.add(QStringLiteral("startupInterfaces")), startupPorts->getList());
    }
}

// ---- settings ----

void Writer::convertParms(XmlElement& parent, Config& store)
{
    auto parms = std::make_unique<XmlElement>(QStringLiteral("parms"));
    for (const QString& key : store.keySet()) {
        const ConfigValue value = store.get(key);
        QString type;
        QString text;
        if (const auto* s = std::get_if<QString>(&value)) {
            type = QStringLiteral("string");
            text = *s;
        } else if (const auto* b = std::get_if<bool>(&value)) {
            type = QStringLiteral("boolean");
            text = flag(*b);
        } else if (const auto* i = std::get_if<int>(&value)) {
            type = QStringLiteral("int");
            text = num(*i);
        } else if (const auto* l = std::get_if<qint64>(&value)) {
            // The dialect has no long setting: one that fits is an int.
            if (*l < std::numeric_limits<int>::min() || *l > std::numeric_limits<int>::max()) {
                LOG4CXX_WARN(logger,
                    "A version-4 file cannot hold the number " << *l << " of the setting " << logging::text(key)
                                                               << ": left out");
                continue;
            }
            type = QStringLiteral("int");
            text = num(*l);
        } else if (const auto* d = std::get_if<QDateTime>(&value)) {
            type = QStringLiteral("date");
            text = num(d->toMSecsSinceEpoch());
        } else if (const auto* p = std::get_if<Password>(&value)) {
            // The reader splits the text at every run of ":" and needs all
            // three fields: a ":" inside or an empty field would not read back.
            const QString secret = p->getValueIgnoreEncryption();
            const QString level = p->getLevel().value_or(QString());
            if (secret.isEmpty() || level.isEmpty() || secret.contains(QLatin1Char(':'))
                || level.contains(QLatin1Char(':'))) {
                throw ConvertNetworkException(QStringLiteral("the password setting ") + key + QStringLiteral(" of ")
                    + (current_ ? deviceName(*current_) : QStringLiteral("the device"))
                    + QStringLiteral(" holds \":\" or an empty field, which a version-4 file cannot hold"));
            }
            type = QStringLiteral("password");
            text = secret + QLatin1Char(':') + level + QLatin1Char(':') + flag(p->isEncrypted());
        } else {
            LOG4CXX_WARN(logger, "Unknown value of key=" << logging::text(key));
            continue;
        }
        XmlElement& parm = parms->add(QStringLiteral("parm"), text);
        parm.setAttribute(QStringLiteral("name"), key);
        parm.setAttribute(QStringLiteral("type"), type);
    }
    if (parms->hasChildren())
        parent.append(std::move(parms));
}

void Writer::convertConfig(XmlElement& e, Config& store, ConfigKind kind)
{
    convertParms(e, store);
    if (kind == ConfigKind::Router) {
        auto protocols = std::make_unique<XmlElement>(QStringLiteral("protocols"));
        convertProtocols(*protocols, store);
        if (protocols->hasChildren())
            e.append(std::move(protocols));
        {
            auto table = std::make_unique<XmlElement>(QStringLiteral("routingTable"));
            convertRoutingTable(*table, store.getRoutingTable());
            if (table->hasChildren())
                e.append(std::move(table));
        }
        {
            auto table = std::make_unique<XmlElement>(QStringLiteral("inactiveRoutingTable"));
            convertRoutingTable(*table, store.getInactiveRoutesTable());
            if (table->hasChildren())
                e.append(std::move(table));
        }
        if (!store.getAccessLists().empty())
            convertAccessLists(e.add(QStringLiteral("accessLists")), store.getAccessLists());
    }
    if (kind == ConfigKind::Switch1900 || kind == ConfigKind::Switch2950) {
        if (!store.getVlans().isEmpty()) {
            XmlElement& list = e.add(QStringLiteral("vlans"));
            for (const Vlan& vlan : store.getVlans()) {
                XmlElement& v = list.add(QStringLiteral("vlan"));
                v.setAttribute(QStringLiteral("id"), num(vlan.getId()));
                v.setAttribute(QStringLiteral("name"), vlan.getName());
            }
        }
        if (store.hasIPConfig()) {
            const IPConfig& ip = store.getIPConfig();
            if (ip.getIPAddress() || ip.getSubnetMask() || ip.getDefaultGateway())
                convertIpConfig(e.add(QStringLiteral("ipConfig")), ip);
        }
    }
    if (kind == ConfigKind::Router || kind == ConfigKind::Switch2950) {
        auto map = std::make_unique<XmlElement>(QStringLiteral("ipHostMap"));
        for (auto it = store.getHostsTable().cbegin(); it != store.getHostsTable().cend(); ++it) {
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
    if (kind == ConfigKind::Router && !store.getDefaultNetworks().isEmpty()) {
        XmlElement& list = e.add(QStringLiteral("defaultNetworkList"));
        for (const QString& text : store.getDefaultNetworks())
            list.add(QStringLiteral("defaultNetwork"), text);
    }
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
    if (IPProtocol* rip = store.getRipProtocol()) {
        const auto* process = dynamic_cast<const RipProtocol*>(rip);
        const bool originate = process && process->isDefaultInfoOriginate();
        if (!rip->getNetworks().isEmpty() || originate) {
            XmlElement& element = e.add(QStringLiteral("rip"));
            if (!rip->getNetworks().isEmpty())
                convertNetworkMap(element.add(QStringLiteral("networkMap")), rip->getNetworks(), false);
            if (originate)
                element.add(QStringLiteral("defaultInformationOriginate"), QStringLiteral("true"));
        }
    }
    struct Family {
        Config::ProtocolMap& map;
        const char* container;
        const char* element;
        const char* number;
    };
    const Family families[] = {
        {store.getIgrpProtocols(), "igrps", "igrp", "adminSys"},
        {store.getEigrpProtocols(), "eigrps", "eigrp", "adminSys"},
        {store.getOspfProtocols(), "ospfs", "ospf", "processId"},
    };
    for (const Family& f : families) {
        auto container = std::make_unique<XmlElement>(QString::fromLatin1(f.container));
        for (const auto& [number, process] : f.map) {
            if (!process)
                continue;
            XmlElement& p = container->add(QString::fromLatin1(f.element));
            p.setAttribute(QString::fromLatin1(f.number), num(number));
            if (const auto* igrp = dynamic_cast<const IgrpProtocol*>(process.get()))
                p.setAttribute(QStringLiteral("variance"), num(igrp->getVariance()));
            if (const auto* eigrp = dynamic_cast<const EigrpProtocol*>(process.get()))
                p.setAttribute(QStringLiteral("variance"), num(eigrp->getVariance()));
            const auto* ospf = dynamic_cast<const OspfProtocol*>(process.get());
            if (!process->getNetworks().isEmpty())
                convertNetworkMap(p.add(QStringLiteral("networkMap")), process->getNetworks(), ospf != nullptr);
            if (ospf && ospf->isDefaultInfoOriginate())
                p.add(QStringLiteral("defaultInformationOriginate"), QStringLiteral("true"));
        }
        if (container->hasChildren())
            e.append(std::move(container));
    }
}

// Static and default routes only: the others are learnt again.
void Writer::convertRoutingTable(XmlElement& e, const Config::RoutingTable& table)
{
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        const IPRoute* route = it.value().get();
        if (!route || !(route->isStatic() || route->isDefault()))
            continue;
        XmlElement& r = e.add(QStringLiteral("route"));
        r.setAttribute(QStringLiteral("key"), it.key());
        r.add(QStringLiteral("destinationNetwork"), route->getDestinationNetwork().toString());
        r.add(QStringLiteral("destinationSubnet"), route->getDestinationSubnet().toString());
        if (route->getNextHop())
            r.add(QStringLiteral("nextHop"), route->getNextHop()->toString());
        if (route->getInterfaces() && !route->getInterfaces()->isEmpty()) {
            XmlElement& list = r.add(QStringLiteral("interfaces"));
            for (auto p = route->getInterfaces()->cbegin(); p != route->getInterfaces()->cend(); ++p) {
                XmlElement& ref = list.add(QStringLiteral("deviceInterfaceReference"));
                Node* owner = p.value() ? p.value()->getNode() : nullptr;
                ref.setAttribute(QStringLiteral("id"), owner ? owner->getId().value_or(QString()) : QString());
                ref.setAttribute(QStringLiteral("type"), owner ? owner->getType() : QString());
                ref.setAttribute(QStringLiteral("interface"), p.key());
            }
        }
        r.add(QStringLiteral("administrativeDistance"), num(route->getAdministrativeDistance()));
        r.add(QStringLiteral("metric"), num(route->getMetric()));
    }
}

void Writer::convertAccessLists(XmlElement& e, const std::vector<std::unique_ptr<AccessList>>& lists)
{
    for (const auto& list : lists) {
        if (!list)
            continue;
        XmlElement& l = e.add(QStringLiteral("accessList"));
        l.setAttribute(QStringLiteral("id"), list->getId().value_or(QString()));
        l.setAttribute(QStringLiteral("type"), num(list->getType()));
        for (const AccessListEntry& entry : list->getEntries()) {
            XmlElement& x = l.add(QStringLiteral("accessListEntry"));
            x.setAttribute(QStringLiteral("isPermit"), flag(entry.isPermit()));
            if (entry.getSourceAddress())
                x.add(QStringLiteral("sourceAddress"), entry.getSourceAddress()->toString());
            if (entry.getDestAddress())
                x.add(QStringLiteral("destinationAddress"), entry.getDestAddress()->toString());
            if (entry.getMask())
                x.add(QStringLiteral("subnetMask"), entry.getMask()->toString());
            if (entry.getDestinationMask())
                x.add(QStringLiteral("destinationSubnetMask"), entry.getDestinationMask()->toString());
            if (entry.getProtocol())
                x.add(QStringLiteral("protocol"), *entry.getProtocol());
            x.add(QStringLiteral("isHost"), flag(entry.isHost()));
            if (entry.getPort())
                x.add(QStringLiteral("port"), *entry.getPort());
            x.add(QStringLiteral("isEchoReply"), flag(entry.isEchoReply()));
            x.add(QStringLiteral("isEstablished"), flag(entry.isEstablished()));
            x.add(QStringLiteral("isUnreachable"), flag(entry.isUnreachable()));
        }
    }
}

// ---- ports ----

void Writer::convertIpConfig(XmlElement& e, const IPConfig& config)
{
    if (config.getIPAddress())
        e.add(QStringLiteral("ipAddress"), config.getIPAddress()->toString());
    if (config.getSubnetMask())
        e.add(QStringLiteral("subnetMask"), config.getSubnetMask()->toString());
    if (config.getDefaultGateway())
        e.add(QStringLiteral("defaultGateway"), config.getDefaultGateway()->toString());
}

void Writer::convertInterfaces(XmlElement& e, const QList<NodeInterface*>& ports)
{
    std::vector<std::unique_ptr<XmlElement>> lists[4];
    for (NodeInterface* port : ports) {
        std::unique_ptr<XmlElement> x;
        int list = 0;
        const bool fastProxy = dynamic_cast<FastEthernetInterfaceProxy*>(port) != nullptr;
        const bool serialProxy = dynamic_cast<SerialInterfaceProxy*>(port) != nullptr;
        if (fastProxy || serialProxy) {
            // A remote proxy keeps nothing of its own: the far port holds it.
            x = std::make_unique<XmlElement>(fastProxy ? QStringLiteral("fastEthernet") : QStringLiteral("serial"));
            x->add(QStringLiteral("primaryIpConfig"));
            x->setAttribute(QStringLiteral("type"), port->getName());
            x->setAttribute(QStringLiteral("shutdown"), flag(port->isShutDown()));
            x->setAttribute(QStringLiteral("cdpEnabled"), flag(port->isCdpEnabled()));
            list = fastProxy ? 1 : 2;
        } else if (auto* fast = dynamic_cast<FastEthernetInterface*>(port)) {
            x = std::make_unique<XmlElement>(QStringLiteral("fastEthernet"));
            convertDeviceInterface(*x, *port);
            convertEthernetAdditions(*x, *fast);
            convertFastEthernetAdditions(*x, *fast);
            list = 1;
        } else if (auto* ethernet = dynamic_cast<EthernetInterface*>(port)) {
            x = std::make_unique<XmlElement>(QStringLiteral("ethernet"));
            convertDeviceInterface(*x, *port);
            convertEthernetAdditions(*x, *ethernet);
            list = 0;
        } else if (auto* serial = dynamic_cast<SerialInterface*>(port)) {
            x = std::make_unique<XmlElement>(QStringLiteral("serial"));
            convertDeviceInterface(*x, *port);
            convertSerialAdditions(*x, *serial);
            list = 2;
        } else if (dynamic_cast<LoopbackInterface*>(port)) {
            x = std::make_unique<XmlElement>(QStringLiteral("loopback"));
            convertDeviceInterface(*x, *port);
            list = 3;
        } else {
            continue;
        }
        lists[list].push_back(std::move(x));
    }
    for (auto& list : lists)
        for (auto& x : list)
            e.append(std::move(x));
}

void Writer::convertDeviceInterface(XmlElement& e, NodeInterface& port)
{
    if (port.getDescription())
        e.add(QStringLiteral("description"), *port.getDescription());
    convertIpConfig(e.add(QStringLiteral("primaryIpConfig")), port.getIPConfig());
    convertIpConfig(e.add(QStringLiteral("secondaryIpConfig")), port.getSecondaryIPConfig());
    if (port.getIpInAccessList() && *port.getIpInAccessList() != QLatin1String("null"))
        e.add(QStringLiteral("ipInAccessList"), *port.getIpInAccessList());
    if (port.getIpOutAccessList() && *port.getIpOutAccessList() != QLatin1String("null"))
        e.add(QStringLiteral("ipOutAccessList"), *port.getIpOutAccessList());
    {
        // In a stable order: the set is unordered.
        QStringList entries;
        for (const auto& [kind, number] : port.getPassiveProtocols()) {
            switch (kind) {
            case RoutingProtocol::Rip:
                entries << QStringLiteral("RIP:1");
                break;
            case RoutingProtocol::Eigrp:
                entries << QStringLiteral("EIGRP:") + num(number);
                break;
            case RoutingProtocol::Igrp:
                entries << QStringLiteral("IGRP:") + num(number);
                break;
            case RoutingProtocol::Ospf:
                entries << QStringLiteral("OSPF:") + num(number);
                break;
            default:
                break;
            }
        }
        entries.sort();
        if (!entries.isEmpty()) {
            XmlElement& set = e.add(QStringLiteral("passiveProtocolSet"));
            for (const QString& entry : entries) {
                XmlElement& x = set.add(QStringLiteral("passiveProtocolEntry"));
                x.setAttribute(QStringLiteral("type"), entry.section(QLatin1Char(':'), 0, 0));
                x.setAttribute(QStringLiteral("id"), entry.section(QLatin1Char(':'), 1));
            }
        }
    }
    e.add(QStringLiteral("fastSwitching"), flag(port.isFastSwitching()));
    e.add(QStringLiteral("flowFastSwitching"), flag(port.isFlowFastSwitching()));
    e.add(QStringLiteral("sameInterfaceFastSwitching"), flag(port.isSameInterfaceFastSwitching()));
    if (!port.getEigrpSummaryAddresses().empty()) {
        XmlElement& map = e.add(QStringLiteral("eigrpSummaryAddressMap"));
        for (const auto& [as, texts] : port.getEigrpSummaryAddresses()) {
            XmlElement& entry = map.add(QStringLiteral("eigrpSummaryAddressEntry"));
            entry.setAttribute(QStringLiteral("key"), num(as));
            XmlElement& list = entry.add(QStringLiteral("eigrpSummaryAddressList"));
            for (const QString& text : texts)
                list.add(QStringLiteral("item"), text);
        }
    }
    e.setAttribute(QStringLiteral("type"), port.getName());
    e.setAttribute(QStringLiteral("shutdown"), flag(port.isShutDown()));
    e.setAttribute(QStringLiteral("cdpEnabled"), flag(port.isCdpEnabled()));
}

void Writer::convertEthernetAdditions(XmlElement& e, EthernetInterface& port)
{
    e.add(QStringLiteral("duplexMode"), num(port.getDuplexMode().getType()));
    if (port.getVlanId() != 1)
        e.add(QStringLiteral("vlanId"), num(port.getVlanId()));
}

void Writer::convertFastEthernetAdditions(XmlElement& e, FastEthernetInterface& port)
{
    if (!port.getSpeed().isEmpty())
        e.add(QStringLiteral("speed"), port.getSpeed());
    if (!port.getTrunkMode().isEmpty())
        e.add(QStringLiteral("trunkMode"), port.getTrunkMode());
    e.add(QStringLiteral("portFast"), flag(port.getPortFast()));
    if (!port.getExcludedVlans().empty()) {
        XmlElement& list = e.add(QStringLiteral("excludedVlans"));
        for (int vlan : port.getExcludedVlans()) {
            XmlElement& v = list.add(QStringLiteral("vlan"));
            v.setAttribute(QStringLiteral("id"), num(vlan));
            v.setAttribute(QStringLiteral("name"), QStringLiteral("NA"));
        }
    }
    if (port.hasSubInterfaces())
        convertSubInterfaces(e.add(QStringLiteral("subInterfaces")), port.getSubInterfaces());
}

void Writer::convertSerialAdditions(XmlElement& e, SerialInterface& port)
{
    if (port.getClockRate() > 0)
        e.add(QStringLiteral("clockRate"), num(port.getClockRate()));
    if (port.getBandwidth() > 0)
        e.add(QStringLiteral("bandwidth"), num(port.getBandwidth()));
    if (!port.getEncapsulationProtocol().isEmpty()) {
        QString encapsulation = port.getEncapsulationProtocol();
        // The dialect knows frame relay without the IETF framing only.
        if (encapsulation == QLatin1String("frame-relay ietf")) {
            LOG4CXX_WARN(logger,
                "A version-4 first-edition file holds no IETF framing: "
                    << logging::text(current_ ? deviceName(*current_) : QString()) << ' '
                    << logging::text(port.getName()) << " is written as frame-relay");
            encapsulation = QStringLiteral("frame-relay");
        }
        e.add(QStringLiteral("encapsulationProtocol"), encapsulation);
    }
    e.add(QStringLiteral("usingChapAuth"), flag(port.getUsingChapAuth()));
    if (!port.getLmiType().isEmpty())
        e.add(QStringLiteral("lmiType"), port.getLmiType());
    if (!port.getFrameInterfaceType().isEmpty())
        e.add(QStringLiteral("frameInterfaceType"), port.getFrameInterfaceType());
    if (!port.getDlcis().empty()) {
        XmlElement& list = e.add(QStringLiteral("dlcis"));
        for (int dlci : port.getDlcis())
            list.add(QStringLiteral("dlci"), num(dlci));
    }
    if (!port.getFrameRelayRoutes().empty()) {
        XmlElement& list = e.add(QStringLiteral("frameRelayRoutes"));
        for (const auto& [in, route] : port.getFrameRelayRoutes()) {
            XmlElement& r = list.add(QStringLiteral("frameRelayRoute"));
            r.add(QStringLiteral("incomingDlci"), num(route.getIncomingDlci()));
            r.add(QStringLiteral("outgoingDlci"), num(route.getOutgoingDlci()));
            r.add(QStringLiteral("outgoingPortName"), route.getOutgoingPortName());
        }
    }
    if (port.hasSubInterfaces())
        convertSubInterfaces(e.add(QStringLiteral("subInterfaces")), port.getSubInterfaces());
    e.add(QStringLiteral("hasClock"), flag(port.hasClock()));
}

void Writer::convertSubInterfaces(XmlElement& e, const QList<SubInterface*>& subs)
{
    for (const SubInterface* sub : subs) {
        XmlElement& s = e.add(QStringLiteral("subInterface"));
        s.setAttribute(QStringLiteral("type"), sub->getName());
        s.setAttribute(QStringLiteral("shutdown"), QStringLiteral("false"));
        convertIpConfig(s.add(QStringLiteral("primaryIpConfig")), sub->getIPConfig());
        s.add(QStringLiteral("vlanId"), num(sub->getVlanId()));
        if (sub->getDlci() > 0)
            s.add(QStringLiteral("dlci"), num(sub->getDlci()));
        s.add(QStringLiteral("trunkEncapsulation"), sub->getTrunkEncapsulation());
    }
}

// ---- connections ----

// The dialect requires one of three colours. A cable of another colour, or
// none, is named by its own kind as a new cable would be coloured: red for a
// serial line, green otherwise (never the colour of the cable written before).
QString colourOf(const Connection& link)
{
    if (const auto& color = link.getColor()) {
        if (*color == Connection::WHITE)
            return QStringLiteral("white");
        if (*color == Connection::RED)
            return QStringLiteral("red");
        if (*color == Connection::GREEN)
            return QStringLiteral("green");
    }
    return dynamic_cast<const SerialInterface*>(link.getSourceInterface()) ? QStringLiteral("red")
                                                                           : QStringLiteral("green");
}

void Writer::convertConnections(XmlElement& e)
{
    for (const auto& link : connections_) {
        XmlElement& c = e.add(QStringLiteral("connection"));
        c.setAttribute(QStringLiteral("name"), link->getName());
        c.setAttribute(QStringLiteral("color"), colourOf(*link));
        if (link->getClockSide())
            c.add(QStringLiteral("clockSide"), *link->getClockSide());
        const auto end = [&c](const char* name, Node* device, NodeInterface* port) {
            XmlElement& ref = c.add(QString::fromLatin1(name));
            ref.setAttribute(QStringLiteral("id"), device->getId().value_or(QString()));
            ref.setAttribute(QStringLiteral("type"), device->getType());
            ref.setAttribute(QStringLiteral("interface"), port->getName());
        };
        end("initiatingDevice", link->getSourceNode(), link->getSourceInterface());
        end("destinationDevice", link->getDestinationNode(), link->getDestinationInterface());
    }
}

}  // namespace

std::unique_ptr<XmlElement> KV4DOMNetworkConverter::convertNetwork(const Network* network)
{
    if (!network)
        throw ConvertNetworkException(QStringLiteral("Network object is null"));
    try {
        Writer writer;
        return writer.convertToDocument(*network);
    } catch (const ConvertNetworkException& e) {
        LOG4CXX_ERROR(logger, "Converting the network " << logging::text(e.getMessage()));
        throw;
    } catch (const std::exception& e) {
        LOG4CXX_ERROR(logger, "Parse exception " << e.what());
        throw ConvertNetworkException(QStringLiteral("Exception ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace kv
