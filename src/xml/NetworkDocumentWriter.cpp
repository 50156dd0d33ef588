/*
 * Turns a Network in memory into an XML element tree: the network's root attributes and counters,
 * its devices with their settings and ports, and the cables between them. The convert method is
 * the guarded entry: it refuses a null network and turns any other standard exception into a
 * ConvertNetworkException. Two members tie devices to cables, a set of written nodes and a list of
 * gathered connections, both filled by writeDevices, so writeConnections has to run after it. What
 * differs between document formats comes from the flags in rules_, from arguments such as counter
 * names or a network map writer, and from hooks such as longParm and passwordParm. Optional values
 * are mostly left out when unset, so absence carries meaning in the result.
 */
#include "xml/NetworkDocumentWriter.h"

#include "network/routing/IsisProtocol.h"

#include "xml/DeviceKinds.h"
#include "xml/XMLException.h"

#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/link/InterfaceProxies.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/SerialInterface.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "network/router/Router.h"
#include "network/switch/Switch2950.h"
#include "util/Logging.h"

#include <algorithm>

namespace kv {

// Gives the lower-case words that every boolean in the document is written with, so attributes and
// element texts agree on one spelling.
QString documentFlag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// Takes a 64-bit value so that ints, VLAN ids, area numbers and millisecond dates all pass through
// one function without being cut. QString::number gives plain decimal digits with no grouping and
// does not follow the user's locale.
QString documentNumber(qint64 n)
{
    return QString::number(n);
}

namespace {

// Short local names for the two public converters, held as function pointers. Being in the unnamed
// namespace, they stay private to this source file.
const auto flag = documentFlag;
const auto num = documentNumber;

}  // namespace

// Returns the port's own encapsulation text unchanged. writeSerialAdditions asks here for the text
// it writes, but tests the port's own value to decide whether to write the element at all.
QString NetworkDocumentWriter::encapsulationOf(const SerialInterface& port)
{
    return port.getEncapsulationProtocol();
}

// Builds each device in a list chosen by its slot, then appends the lists in slot order, so
// devices come out grouped whatever their order in the network. With listCount 3 and nodes whose
// slots are 2, 0, 2, the result is the slot 0 device, then the two slot 2 devices in network
// order. Each slot returned by deviceSlot has to be below listCount, since it indexes the vectors
// directly.
void NetworkDocumentWriter::writeDevices(XmlElement& devices, const Network& n, qsizetype listCount)
{
    std::vector<std::vector<std::unique_ptr<XmlElement>>> lists(listCount);
    // Runs parallel to lists: the same slot and position hold the node an element was made from.
    // It is needed later because the cables are gathered from nodes, not from elements.
    std::vector<std::vector<Node*>> order(listCount);
    for (Node* node : n.getNodes()) {
        // Either result may be null here: an unknown type may have no kind, and the cast fails for
        // a node that is not an AbstractNode. Both go to deviceSlot unchecked, and both are
        // dereferenced below, so a slot of zero or more has to imply that neither is null.
        const DeviceKind* kind = deviceKindOfType(node->getType());
        auto* device = dynamic_cast<AbstractNode*>(node);
        const qsizetype slot = deviceSlot(*node, kind, device);
        // A negative slot leaves the device out of the document. It is then also missing from
        // written_, so gatherConnections drops any cable that ends at it.
        if (slot < 0)
            continue;
        auto e = std::make_unique<XmlElement>(kind->element);
        // Names the current device before any of its content is written, so a hook that runs
        // during writeDevice can know which device it is working for. The call with nullptr after
        // the loop ends that state.
        enterDevice(node);
        writeDevice(*e, *device, *kind);
        lists[slot].push_back(std::move(e));
        order[slot].push_back(node);
        // Marks the node as present in the document. This comes after writeDevice, so a device
        // whose writing throws is never marked.
        written_.insert(node);
    }
    // Gathering starts only when all devices are written. Done inside the loop above, a cable from
    // the first device to a later one would fail the written_ test at its first end and be picked
    // up at its second, which would change the order of the cables.
    enterDevice(nullptr);
    // Cables in the order of the written devices, so a file read back and
    // saved again lists them alike.
    for (const auto& nodes : order)
        for (Node* node : nodes)
            gatherConnections(*node);
    // Moves the elements into the parent, slot by slot. The lists hold empty pointers afterwards
    // and are not used again.
    for (auto& list : lists)
        for (auto& e : list)
            devices.append(std::move(e));
}

// A cable is written once, and only when both of its ends are in the file.
void NetworkDocumentWriter::gatherConnections(Node& device)
{
    // A cable between two written devices is met twice, once from each end. The first meeting puts
    // it in seen_ and connections_, and the second stops at the seen_ test, so its place is
    // decided by whichever end was written first.
    for (NodeInterface* port : device.getConnectedInterfaces()) {
        const std::shared_ptr<Connection>& link = port->getConnection();
        // Ports without a cable and cables still pending are passed over. The null test has to
        // come first, since the other two use the link.
        if (!link || link->isPending() || seen_.contains(link.get()))
            continue;
        // Both end nodes must be in the document and both end ports must exist. writeConnections
        // relies on this: it dereferences the nodes and ports of each gathered cable without
        // testing them again.
        if (!written_.contains(link->getSourceNode()) || !written_.contains(link->getDestinationNode())
            || !link->getSourceInterface() || !link->getDestinationInterface())
            continue;
        seen_.insert(link.get());
        // Stores a shared pointer, so the cable stays alive while it waits to be written and the
        // raw address kept in seen_ cannot be reused by another connection.
        connections_.push_back(link);
    }
}

// Writes one device: identity, position, state, running settings and ports, then the startup pair
// for kinds that have one. The running config and running ports are dereferenced without a test,
// so a device reaching this point must have both.
void NetworkDocumentWriter::writeDevice(XmlElement& e, AbstractNode& device, const DeviceKind& kind)
{
    e.setAttribute(QStringLiteral("type"), device.getType());
    e.setAttribute(QStringLiteral("id"), device.getId().value_or(QString()));
    if (rules_.deviceDimension) {
        // A device without a size of its own gets the default size of its kind, so the element
        // always carries a width and a height when the format asks for it.
        const QSize size = device.getDimension().value_or(kind.dimension);
        XmlElement& dimension = e.add(QStringLiteral("dimension"));
        dimension.setAttribute(QStringLiteral("width"), num(size.width()));
        dimension.setAttribute(QStringLiteral("height"), num(size.height()));
    }
    // A device that was never placed is written at 0,0; the document therefore does not tell it
    // apart from one placed at the origin.
    const QPoint p = device.getPoint().value_or(QPoint(0, 0));
    XmlElement& point = e.add(QStringLiteral("point"));
    point.setAttribute(QStringLiteral("x"), num(p.x()));
    point.setAttribute(QStringLiteral("y"), num(p.y()));
    // Always written, and always empty: no ping results are copied from the device.
    e.add(QStringLiteral("pingErrors"));
    e.add(QStringLiteral("changed"), flag(device.hasChanged()));
    if (rules_.deviceMac) {
        // Even when the format has a device MAC address, the element appears only if the device
        // has one.
        if (const auto mac = device.getMACAddress())
            e.add(QStringLiteral("macAddress"), mac->toString());
    }
    writeConfig(e.add(QStringLiteral("runningConfig")), *device.getRunningConfig(), kind);
    writeInterfaces(e.add(QStringLiteral("runningInterfaces")), device.getRunningPorts()->getList());
    // Kinds without startup settings end here. For the rest, the casts below find the startup
    // objects, because the getters are called on Router and Switch2950 rather than on
    // AbstractNode.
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
    // Both halves are needed. If either is null, or the device is neither of the two classes,
    // neither startup element is written, so startupConfig never appears without
    // startupInterfaces.
    if (startup && startupPorts) {
        writeConfig(e.add(QStringLiteral("startupConfig")), *startup, kind);
        writeInterfaces(e.add(QStringLiteral("startupInterfaces")), startupPorts->getList());
    }
}

// ---- document ----

std::unique_ptr<XmlElement> NetworkDocumentWriter::convert(const Network* network, const ConversionLog& log)
{
    // Comes before the null check so that a refused call is traced as well; the text is then
    // "null".
    if (log.traceNetwork) {
        LOG4CXX_DEBUG(log.logger,
                      "network=" << (network ? logging::text(network->toString()) : std::string("null")));
    }
    // Thrown outside the try block, so the null case reaches the caller without passing through
    // the logging handlers below.
    if (!network)
        throw ConvertNetworkException(QStringLiteral("Network object is null"));
    // The handler for ConvertNetworkException stands before the general one, so a refusal raised
    // during conversion keeps its own message and type. In the other order, if that type derives
    // from std::exception, it would be caught as a general failure and wrapped a second time.
    try {
        return convertToDocument(*network);
    } catch (const ConvertNetworkException& e) {
        // A null refusal text means that refusals are not logged here. The exception is passed on
        // either way.
        if (log.refusal)
            LOG4CXX_ERROR(log.logger, log.refusal << logging::text(e.getMessage()));
        // Rethrows the caught object itself, so a more specific derived type is not sliced down to
        // the base.
        throw;
    } catch (const std::exception& e) {
        LOG4CXX_ERROR(log.logger, log.failure << e.what());
        // Callers then have one exception type to handle. An exception whose text is "bad" arrives
        // as "Exception bad", with what() read as UTF-8.
        throw ConvertNetworkException(QStringLiteral("Exception ") + QString::fromUtf8(e.what()));
    }
}

// Makes the root element with its schema reference and the network's name, and hands ownership to
// the caller, who fills in the rest. The xsi prefix used by the second attribute is declared by
// the first.
std::unique_ptr<XmlElement> NetworkDocumentWriter::startDocument(const Network& n, const QString& schema)
{
    auto root = std::make_unique<XmlElement>(QStringLiteral("network"));
    root->setAttribute(QStringLiteral("xmlns:xsi"), QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"));
    root->setAttribute(QStringLiteral("xsi:noNamespaceSchemaLocation"), schema);
    root->setAttribute(QStringLiteral("networkName"), n.getName());
    return root;
}

// Writes the counters named in the list, in the order of the list and not of the table, so each
// format chooses both its set and its sequence. A name that the table lacks writes nothing and
// raises no error.
void NetworkDocumentWriter::writeCounters(XmlElement& root, const Network& n, const QStringList& names, bool onlySet)
{
    struct Counter {
        const char* name;
        // A pointer to a const getter of Network, which lets one loop read any counter. Adding a
        // counter means adding a table row here and its name to the caller's list.
        int (Network::*get)() const;
    };
    static const Counter counters[] = {
        {"hostCounter", &Network::getHostCounter},
        {"router2600Counter", &Network::getRouter2600Counter},
        {"switch1900Counter", &Network::getSwitch1900Counter},
        {"switch2950Counter", &Network::getSwitch2950Counter},
        {"switch3550Counter", &Network::getSwitch3550Counter},
        {"switch4000Counter", &Network::getSwitch4000Counter},
        {"confluoCounter", &Network::getConfluoCounter},
        {"router3200Counter", &Network::getRouter3200Counter},
        {"wirelessHostCounter", &Network::getWirelessHostCounter},
    };
    for (const QString& name : names) {
        for (const Counter& c : counters) {
            if (name != QLatin1String(c.name))
                continue;
            const int value = (n.*c.get)();
            // With onlySet, a zero counter is left out; without it, zero is written. A hostCounter
            // of 0 therefore gives either no element or one with the text 0.
            if (!onlySet || value != 0)
                root.add(name, num(value));
        }
    }
}

// ---- settings ----

void NetworkDocumentWriter::writeManagementAddress(XmlElement& e, Config& store)
{
    // The ipConfig element needs at least one address in it. A config that exists but has no
    // address, mask or gateway leaves no trace in the document.
    if (store.hasIPConfig()) {
        const IPConfig& ip = store.getIPConfig();
        if (ip.getIPAddress() || ip.getSubnetMask() || ip.getDefaultGateway())
            writeIpConfig(e.add(QStringLiteral("ipConfig")), ip);
    }
}

// In the device's port order, and by address on one port: the table is keyed
// by address, and addresses are drawn at random, so key order alone would list
// the same ports in another order on every run. A port the device lacks goes last.
void NetworkDocumentWriter::writeMacAddressTable(XmlElement& e, Config& store)
{
    const Config::MacAddressTable& table = store.getMacAddressTable();
    if (table.isEmpty())
        return;
    // A store that belongs to no node gets an empty port list. Every row then ranks 0 and keeps
    // the table's own order.
    const QList<NodeInterface*> ports = store.getNode() ? store.getNode()->getInterfaces() : QList<NodeInterface*>();
    // Gives a port's index in the device, or the number of ports when the name is not found. With
    // three ports the known ones rank 0 to 2 and a stranger ranks 3, which sorts it behind them
    // all. The search is linear for each row.
    const auto rank = [&ports](const QString& name) {
        const auto at = std::find_if(
            ports.cbegin(), ports.cend(), [&name](const NodeInterface* port) { return port->getName() == name; });
        return at - ports.cbegin();
    };
    // Each row pairs a rank with an iterator into the table rather than a copy of the entry. The
    // table must not change until the loop below is done.
    std::vector<std::pair<qsizetype, Config::MacAddressTable::const_iterator>> rows;
    rows.reserve(static_cast<std::size_t>(table.size()));
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        rows.emplace_back(rank(it->getDestinationPort()), it);
    // The sort has to be stable: it compares ranks alone, so rows of one port keep the order in
    // which the table gave them, which is what puts them in address order.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    XmlElement& list = e.add(QStringLiteral("macAddressTable"));
    for (const auto& row : rows) {
        const auto& it = row.second;
        XmlElement& entry = list.add(QStringLiteral("macAddressTableEntry"));
        entry.add(QStringLiteral("macAddress"), it->getMACAddress().toString());
        entry.add(QStringLiteral("type"), num(it->getType()));
        entry.add(QStringLiteral("vlanId"), num(it->getVlan()));
        entry.add(QStringLiteral("port"), it->getDestinationPort());
        entry.setAttribute(QStringLiteral("key"), it.key());
    }
}

void NetworkDocumentWriter::writeDefaultNetworks(XmlElement& e, Config& store)
{
    // An empty list gives no element at all, so a document does not distinguish a device with no
    // default networks from a missing setting.
    if (!store.getDefaultNetworks().isEmpty()) {
        XmlElement& list = e.add(QStringLiteral("defaultNetworkList"));
        for (const QString& text : store.getDefaultNetworks())
            list.add(QStringLiteral("defaultNetwork"), text);
    }
}

void NetworkDocumentWriter::writeOspfStubs(XmlElement& e, Config& store)
{
    if (!store.getOspfStubs().isEmpty()) {
        XmlElement& map = e.add(QStringLiteral("ospfStubMap"));
        // Each entry is keyed by its area number and has three states, since the value is
        // optional: true, false, or the word null when it was never set. Writing false for the
        // unset case would lose that difference.
        for (auto it = store.getOspfStubs().cbegin(); it != store.getOspfStubs().cend(); ++it) {
            XmlElement& entry = map.add(QStringLiteral("ospfStubEntry"));
            entry.add(QStringLiteral("isSummary"), it.value() ? flag(*it.value()) : QStringLiteral("null"));
            entry.setAttribute(QStringLiteral("key"), num(it.key()));
        }
    }
}

// Writes three independent tables: pools, excluded addresses and bindings. Each has its own
// container, which is left out when the table is empty, and each entry carries its map key as an
// attribute.
void NetworkDocumentWriter::writeDhcp(XmlElement& e, Config& store)
{
    if (!store.getDhcpPools().isEmpty()) {
        XmlElement& map = e.add(QStringLiteral("dhcpPoolsMap"));
        for (auto it = store.getDhcpPools().cbegin(); it != store.getDhcpPools().cend(); ++it) {
            XmlElement& entry = map.add(QStringLiteral("dhcpPoolEntry"));
            const DhcpPoolEntry& pool = it.value();
            // The pool's fields are tested one by one because a pool may be only partly
            // configured. A pool with nothing set still yields an entry with its key, so the name
            // of the pool survives.
            if (pool.getNetworkNumber())
                entry.add(QStringLiteral("networkNumber"), pool.getNetworkNumber()->toString());
            if (pool.getNetworkMask())
                entry.add(QStringLiteral("networkMask"), pool.getNetworkMask()->toString());
            if (pool.getDefaultRouter())
                entry.add(QStringLiteral("defaultRouter"), pool.getDefaultRouter()->toString());
            if (pool.getDnsServer())
                entry.add(QStringLiteral("dnsServer"), pool.getDnsServer()->toString());
            if (pool.getDomainName())
                entry.add(QStringLiteral("domainName"), *pool.getDomainName());
            if (pool.getNetBiosNameServer())
                entry.add(QStringLiteral("netbiosNameServer"), pool.getNetBiosNameServer()->toString());
            entry.setAttribute(QStringLiteral("key"), it.key());
        }
    }
    if (!store.getDhcpExcluded().isEmpty()) {
        XmlElement& map = e.add(QStringLiteral("dhcpExcludedMap"));
        for (auto it = store.getDhcpExcluded().cbegin(); it != store.getDhcpExcluded().cend(); ++it) {
            XmlElement& entry = map.add(QStringLiteral("dhcpExcludedEntry"));
            entry.add(QStringLiteral("ipAddress"), it.value().toString());
            entry.setAttribute(QStringLiteral("key"), it.key());
        }
    }
    if (!store.getDhcpBindings().isEmpty()) {
        XmlElement& map = e.add(QStringLiteral("dhcpBindingsMap"));
        for (auto it = store.getDhcpBindings().cbegin(); it != store.getDhcpBindings().cend(); ++it) {
            XmlElement& entry = map.add(QStringLiteral("dhcpBindingsEntry"));
            entry.add(QStringLiteral("macAddress"), it.value().toString());
            entry.setAttribute(QStringLiteral("key"), it.key());
        }
    }
}

void NetworkDocumentWriter::writeHostsTable(XmlElement& e, Config& store)
{
    if (!store.getHostsTable().isEmpty()) {
        XmlElement& map = e.add(QStringLiteral("ipHostMap"));
        for (auto it = store.getHostsTable().cbegin(); it != store.getHostsTable().cend(); ++it) {
            XmlElement& entry = map.add(QStringLiteral("ipHostEntry"));
            // One host name may have several addresses, which follow each other under one entry in
            // their stored order. A name with an empty address list still gets its entry.
            for (const Address& a : it.value())
                entry.add(QStringLiteral("ipHostAddress"), a.toString());
            entry.setAttribute(QStringLiteral("key"), it.key());
        }
    }
}

void NetworkDocumentWriter::writeVlanNames(XmlElement& e, Config& store)
{
    // Unlike the other tables here, a VLAN has no child elements: its id and name are both
    // attributes.
    if (!store.getVlans().isEmpty()) {
        XmlElement& list = e.add(QStringLiteral("vlans"));
        for (const Vlan& vlan : store.getVlans()) {
            XmlElement& v = list.add(QStringLiteral("vlan"));
            v.setAttribute(QStringLiteral("id"), num(vlan.getId()));
            v.setAttribute(QStringLiteral("name"), vlan.getName());
        }
    }
}

// The settings as `parm` elements; the dialect gives the forms of long
// numbers and passwords, and says what it leaves out.
void NetworkDocumentWriter::writeParms(XmlElement& parent, Config& store)
{
    // Built apart from the parent, because whether anything will be written is known only after
    // the loop: settings may be refused or have an unknown type. An empty parms element is thus
    // never attached.
    auto parms = std::make_unique<XmlElement>(QStringLiteral("parms"));
    for (const QString& key : store.keySet()) {
        const ConfigValue value = store.get(key);
        QString type;
        QString text;
        // The alternatives of the variant are tried in turn, and the matching one sets both the
        // type word and the text. The type word matters to a reader, as the text alone is
        // ambiguous: 5 could be a string, an int or a long.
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
            // The hook fills in type and text itself, so it can choose another form for a long
            // number. A false result drops the setting.
            if (!longParm(key, value, *l, type, text))
                continue;
        } else if (const auto* d = std::get_if<QDateTime>(&value)) {
            type = QStringLiteral("date");
            // A date is stored as milliseconds since the start of 1970 in UTC, so it does not
            // depend on the time zone of the machine. One second past that moment is written as
            // 1000.
            text = num(d->toMSecsSinceEpoch());
        } else if (const auto* p = std::get_if<Password>(&value)) {
            type = QStringLiteral("password");
            text = passwordParm(key, *p);
        } else {
            // The hook is told about a value of no known type, and may react to it. If it returns,
            // the setting is skipped and the loop goes on.
            unknownParm(key, value);
            continue;
        }
        XmlElement& parm = parms->add(QStringLiteral("parm"), text);
        parm.setAttribute(QStringLiteral("name"), key);
        parm.setAttribute(QStringLiteral("type"), type);
    }
    if (parms->hasChildren())
        parent.append(std::move(parms));
}

// The plain form: type long, decimal digits, never refused. The key and the whole value are passed
// for forms that depend on them and are left unnamed here because this one does not.
bool NetworkDocumentWriter::longParm(const QString&, const ConfigValue&, qint64 n, QString& type, QString& text)
{
    type = QStringLiteral("long");
    text = num(n);
    return true;
}

// RIP and the IGRP, EIGRP and OSPF processes; `writeMap` writes a process's
// network statements in the dialect's form.
void NetworkDocumentWriter::writeRipAndProcesses(XmlElement& e, Config& store, const NetworkMapWriter& writeMap)
{
    if (IPProtocol* rip = store.getRipProtocol()) {
        // The default-originate flag is read through RipProtocol, so a protocol object of another
        // class counts as not having it.
        const auto* process = dynamic_cast<const RipProtocol*>(rip);
        const bool originate = process && process->isDefaultInfoOriginate();
        // The rip element needs either a network or the originate flag. A RIP process with neither
        // is not written, even though the object exists.
        if (!rip->getNetworks().isEmpty() || originate) {
            XmlElement& element = e.add(QStringLiteral("rip"));
            // Tested again because the originate flag alone is enough to get here, and then no
            // empty networkMap should appear.
            if (!rip->getNetworks().isEmpty())
                writeMap(element.add(QStringLiteral("networkMap")), rip->getNetworks(), false);
            if (originate)
                element.add(QStringLiteral("defaultInformationOriginate"), QStringLiteral("true"));
        }
    }
    // Describes one process family: its map, held by reference, the names of the container and of
    // the element in it, and the attribute for the process number. This lets a single loop write
    // all three families.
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
        // Filled before it is attached, so a family with no process, or with null ones only,
        // leaves no empty container behind.
        auto container = std::make_unique<XmlElement>(QString::fromLatin1(f.container));
        for (const auto& [number, process] : f.map) {
            if (!process)
                continue;
            XmlElement& p = container->add(QString::fromLatin1(f.element));
            p.setAttribute(QString::fromLatin1(f.number), num(number));
            // The casts pick out what a process of each class adds. They look at the object
            // itself, not at the family it was found in, and give null where the class does not
            // match.
            if (const auto* igrp = dynamic_cast<const IgrpProtocol*>(process.get()))
                p.setAttribute(QStringLiteral("variance"), num(igrp->getVariance()));
            const auto* eigrp = dynamic_cast<const EigrpProtocol*>(process.get());
            if (eigrp)
                p.setAttribute(QStringLiteral("variance"), num(eigrp->getVariance()));
            const auto* ospf = dynamic_cast<const OspfProtocol*>(process.get());
            // Some formats want a networkMap even when it is empty. The last argument tells the
            // map writer whether the process is OSPF, so it can write such statements differently.
            if (rules_.emptyNetworkMaps || !process->getNetworks().isEmpty())
                writeMap(p.add(QStringLiteral("networkMap")), process->getNetworks(), ospf != nullptr);
            if (eigrp && rules_.processDetails) {
                p.add(QStringLiteral("bandwidthPercent"), num(eigrp->getBandwidthPercent()));
                p.add(QStringLiteral("helloInterval"), num(eigrp->getHelloInterval()));
                p.add(QStringLiteral("holdTime"), num(eigrp->getHoldTime()));
            }
            if (ospf) {
                if (ospf->isDefaultInfoOriginate())
                    p.add(QStringLiteral("defaultInformationOriginate"), QStringLiteral("true"));
                // The list is left out when no area has authentication set, and in formats without
                // process details it is not written at all, whatever the process holds.
                if (rules_.processDetails && !ospf->getAreaAuthenticationSet().empty()) {
                    XmlElement& list = p.add(QStringLiteral("areaAuthenticationList"));
                    for (qint64 area : ospf->getAreaAuthenticationSet())
                        list.add(QStringLiteral("areaId"), QString::number(area));
                }
            }
        }
        if (container->hasChildren())
            e.append(std::move(container));
    }
}

// Only static and default routes are kept: the others are learnt again.
void NetworkDocumentWriter::writeIsisNetworkMap(XmlElement& isis, const IsisProtocol& process)
{
    // The networkMap element is added even if the process has no nets. Each net is one map entry
    // under its own key, and its value holds two parts by position: index 0 is written as areaId
    // and index 1 as serviceId.
    XmlElement& map = isis.add(QStringLiteral("networkMap"));
    const IsisProtocol::NetMap& nets = process.getNets();
    for (auto it = nets.cbegin(); it != nets.cend(); ++it) {
        XmlElement& entry = map.add(QStringLiteral("map"));
        entry.setAttribute(QStringLiteral("key"), it.key());
        entry.add(QStringLiteral("areaId"), (*it)[0].toString());
        entry.add(QStringLiteral("serviceId"), (*it)[1].toString());
    }
}

void NetworkDocumentWriter::writeRouterTables(XmlElement& e, Config& store, const log4cxx::LoggerPtr& logger)
{
    if (!store.getRoutingTable().isEmpty()) {
        // Built detached because a table that is not empty may still hold no route worth writing.
        // With only learnt routes in it, writeRoutingTable returns false and no routingTable
        // element is attached.
        auto table = std::make_unique<XmlElement>(QStringLiteral("routingTable"));
        if (writeRoutingTable(*table, store.getRoutingTable())) {
            LOG4CXX_INFO(logger, "has child nodes");
            e.append(std::move(table));
        }
    }
    // Here the result is not consulted: the element is attached first, so it may end up empty when
    // the table holds no static or default route.
    if (!store.getInactiveRoutesTable().isEmpty())
        writeRoutingTable(e.add(QStringLiteral("inactiveRoutingTable")), store.getInactiveRoutesTable());
    if (!store.getAccessLists().empty())
        writeAccessLists(e.add(QStringLiteral("accessLists")), store.getAccessLists());
}

// Writes the static and default routes of a table and tells whether there was at least one. Both
// the active and the inactive table go through here, so the two have the same route format.
bool NetworkDocumentWriter::writeRoutingTable(XmlElement& e, const Config::RoutingTable& table)
{
    bool wroteAny = false;
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        // Borrowed from the smart pointer in the table, which keeps ownership. A null route is
        // skipped together with the learnt ones.
        const IPRoute* route = it.value().get();
        if (!route || !(route->isStatic() || route->isDefault()))
            continue;
        wroteAny = true;
        XmlElement& r = e.add(QStringLiteral("route"));
        r.setAttribute(QStringLiteral("key"), it.key());
        r.add(QStringLiteral("destinationNetwork"), route->getDestinationNetwork().toString());
        r.add(QStringLiteral("destinationSubnet"), route->getDestinationSubnet().toString());
        // The next hop and the interface list are both optional, because a route may name an
        // address, an outgoing port, or both.
        if (route->getNextHop())
            r.add(QStringLiteral("nextHop"), route->getNextHop()->toString());
        if (route->getInterfaces() && !route->getInterfaces()->isEmpty()) {
            XmlElement& list = r.add(QStringLiteral("interfaces"));
            for (auto p = route->getInterfaces()->cbegin(); p != route->getInterfaces()->cend(); ++p) {
                XmlElement& ref = list.add(QStringLiteral("deviceInterfaceReference"));
                // A port entry may have a null pointer, or a port without a node. The id and type
                // are then empty, but the interface name still comes through, since it is taken
                // from the map's key and not from the port.
                Node* owner = p.value() ? p.value()->getNode() : nullptr;
                ref.setAttribute(QStringLiteral("id"), owner ? owner->getId().value_or(QString()) : QString());
                ref.setAttribute(QStringLiteral("type"), owner ? owner->getType() : QString());
                ref.setAttribute(QStringLiteral("interface"), p.key());
            }
        }
        r.add(QStringLiteral("administrativeDistance"), num(route->getAdministrativeDistance()));
        r.add(QStringLiteral("metric"), num(route->getMetric()));
    }
    return wroteAny;
}

void NetworkDocumentWriter::writeAccessLists(XmlElement& e, const std::vector<std::unique_ptr<AccessList>>& lists)
{
    for (const auto& list : lists) {
        // Null lists are passed over, so the caller's test that the vector is not empty does not
        // promise that the accessLists element has children.
        if (!list)
            continue;
        XmlElement& l = e.add(QStringLiteral("accessList"));
        l.setAttribute(QStringLiteral("id"), list->getId().value_or(QString()));
        l.setAttribute(QStringLiteral("type"), num(list->getType()));
        // Entries are written in their stored order, which has to be kept: an access list is
        // matched from the top and the first fitting entry decides.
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
            // The flags of an entry are written whether true or false, whereas addresses, masks,
            // protocol and port appear only when set.
            x.add(QStringLiteral("isHost"), flag(entry.isHost()));
            if (entry.getPort())
                x.add(QStringLiteral("port"), *entry.getPort());
            x.add(QStringLiteral("isEchoReply"), flag(entry.isEchoReply()));
            x.add(QStringLiteral("isEstablished"), flag(entry.isEstablished()));
            x.add(QStringLiteral("isUnreachable"), flag(entry.isUnreachable()));
            // Written only when true, and only in formats that know this flag, so its absence
            // stands for false.
            if (rules_.destinationHost && entry.isDestinationHost())
                x.add(QStringLiteral("isDestinationHost"), flag(true));
        }
    }
}

// Writes the translator's pools, its three translation maps, the statistics map and the counter.
// None of the containers depends on content: with nothing configured they are all present and
// empty, and the counter is still written.
void NetworkDocumentWriter::writeNat(XmlElement& e, NetworkAddressTranslator& nat)
{
    XmlElement& pools = e.add(QStringLiteral("natPoolMap"));
    for (auto it = nat.getNatPool().cbegin(); it != nat.getNatPool().cend(); ++it) {
        XmlElement& p = pools.add(QStringLiteral("natPoolEntry"));
        for (const Address& a : it.value())
            p.add(QStringLiteral("ipAddress"), a.toString());
        p.setAttribute(QStringLiteral("key"), it.key());
    }
    // Pairs each element name with its map, so one loop serves all three directions. The pointers
    // refer to maps inside nat and are used only during this call.
    const std::pair<const char*, NetworkAddressTranslator::TranslationMap*> maps[] = {
        {"natInsideSourceTranslationMap", &nat.getInsideSourceTranslationsMap()},
        {"natInsideDestinationTranslationMap", &nat.getInsideDestinationTranslationsMap()},
        {"natOutsideSourceTranslationMap", &nat.getOutsideSourceTranslationsMap()},
    };
    for (const auto& [name, map] : maps) {
        XmlElement& m = e.add(QString::fromLatin1(name));
        for (auto it = map->cbegin(); it != map->cend(); ++it) {
            XmlElement& entry = m.add(QStringLiteral("natTranslationEntry"));
            XmlElement& list = entry.add(QStringLiteral("natTranslationEntryList"));
            for (const QString& text : it.value())
                list.add(QStringLiteral("item"), text);
            entry.setAttribute(QStringLiteral("key"), it.key());
        }
    }
    XmlElement& stats = e.add(QStringLiteral("natStatisticsTranslationMap"));
    for (const auto& [key, pair] : nat.getStatisticsTranslationMap()) {
        XmlElement& entry = stats.add(QStringLiteral("natStatisticsTranslationEntry"));
        // The addresses of a pair are told apart by position, so an empty slot is written as the
        // word null. Leaving it out would make the second address look like the first.
        for (const auto& slot : pair)
            entry.add(QStringLiteral("ipAddress"), slot ? slot->toString() : QStringLiteral("null"));
        entry.setAttribute(QStringLiteral("key"), key.toString());
    }
    e.add(QStringLiteral("natTranslationCounter"), num(nat.getStatistics()));
}

// ---- ports ----

void NetworkDocumentWriter::writeIpConfig(XmlElement& e, const IPConfig& config)
{
    if (config.getIPAddress())
        e.add(QStringLiteral("ipAddress"), config.getIPAddress()->toString());
    if (config.getSubnetMask())
        e.add(QStringLiteral("subnetMask"), config.getSubnetMask()->toString());
    if (config.getDefaultGateway())
        e.add(QStringLiteral("defaultGateway"), config.getDefaultGateway()->toString());
}

// Sorts the ports by kind into four lists and appends these in a fixed order: ethernet,
// fastEthernet, serial, loopback. Ports given as serial, loopback, fastEthernet come out as
// fastEthernet, serial, loopback, and ports of one kind keep their relative order.
void NetworkDocumentWriter::writeInterfaces(XmlElement& e, const QList<NodeInterface*>& ports)
{
    std::vector<std::unique_ptr<XmlElement>> lists[4];
    for (NodeInterface* port : ports) {
        std::unique_ptr<XmlElement> x;
        int list = 0;
        // Proxies are tested before the ordinary classes, so a port that is a proxy takes this
        // branch whatever other class it may also be.
        const bool fastProxy = dynamic_cast<FastEthernetInterfaceProxy*>(port) != nullptr;
        const bool serialProxy = dynamic_cast<SerialInterfaceProxy*>(port) != nullptr;
        if (fastProxy || serialProxy) {
            if (!rules_.proxyPorts)
                continue;
            // A remote proxy keeps nothing of its own: the far port holds it.
            x = std::make_unique<XmlElement>(fastProxy ? QStringLiteral("fastEthernet") : QStringLiteral("serial"));
            x->add(QStringLiteral("primaryIpConfig"));
            x->setAttribute(QStringLiteral("type"), port->getName());
            x->setAttribute(QStringLiteral("shutdown"), flag(port->isShutDown()));
            x->setAttribute(QStringLiteral("cdpEnabled"), flag(port->isCdpEnabled()));
            // The index picks the list, and with it the place in the output: 0 ethernet, 1
            // fastEthernet, 2 serial, 3 loopback.
            list = fastProxy ? 1 : 2;
        } else if (auto* fast = dynamic_cast<FastEthernetInterface*>(port)) {
            x = std::make_unique<XmlElement>(QStringLiteral("fastEthernet"));
            writeDeviceInterface(*x, *port);
            writeEthernetAdditions(*x, *fast);
            writeFastEthernetAdditions(*x, *fast);
            list = 1;
        } else if (auto* ethernet = dynamic_cast<EthernetInterface*>(port)) {
            // Reached only after the FastEthernetInterface test has failed. That class is also an
            // EthernetInterface, so with the tests swapped every fast port would be written as
            // plain ethernet and lose its speed, trunk and subinterface data.
            x = std::make_unique<XmlElement>(QStringLiteral("ethernet"));
            writeDeviceInterface(*x, *port);
            writeEthernetAdditions(*x, *ethernet);
            list = 0;
        } else if (auto* serial = dynamic_cast<SerialInterface*>(port)) {
            x = std::make_unique<XmlElement>(QStringLiteral("serial"));
            writeDeviceInterface(*x, *port);
            writeSerialAdditions(*x, *serial);
            list = 2;
        } else if (dynamic_cast<LoopbackInterface*>(port)) {
            x = std::make_unique<XmlElement>(QStringLiteral("loopback"));
            writeDeviceInterface(*x, *port);
            list = 3;
        } else {
            // A port of any other class is left out without a message. A new port class needs a
            // branch above to be saved.
            continue;
        }
        lists[list].push_back(std::move(x));
    }
    for (auto& list : lists)
        for (auto& x : list)
            e.append(std::move(x));
}

// Writes what all ordinary port kinds share; the kind's own additions follow from the caller.
// Settings tied to routing and port security are under one rule, so a format without them gets a
// much shorter element.
void NetworkDocumentWriter::writeDeviceInterface(XmlElement& e, NodeInterface& port)
{
    if (port.getDescription())
        e.add(QStringLiteral("description"), *port.getDescription());
    writeIpConfig(e.add(QStringLiteral("primaryIpConfig")), port.getIPConfig());
    writeIpConfig(e.add(QStringLiteral("secondaryIpConfig")), port.getSecondaryIPConfig());
    // An access list name can be missing in two ways, as an unset optional or as the literal word
    // null. Both are treated as no list.
    if (port.getIpInAccessList() && *port.getIpInAccessList() != QLatin1String("null"))
        e.add(QStringLiteral("ipInAccessList"), *port.getIpInAccessList());
    if (port.getIpOutAccessList() && *port.getIpOutAccessList() != QLatin1String("null"))
        e.add(QStringLiteral("ipOutAccessList"), *port.getIpOutAccessList());
    {
        // In a stable order: the set is unordered.
        QStringList entries;
        // Each pair becomes one text of the form NAME:number, which can be sorted and is split
        // again below. RIP has no process number, so it is given a fixed 1. Kinds outside these
        // four are not written.
        for (const auto& [kind, number] : port.getPassiveProtocols()) {
            switch (kind) {
            case RoutingProtocol::Rip: entries << QStringLiteral("RIP:1"); break;
            case RoutingProtocol::Eigrp: entries << QStringLiteral("EIGRP:") + num(number); break;
            case RoutingProtocol::Igrp: entries << QStringLiteral("IGRP:") + num(number); break;
            case RoutingProtocol::Ospf: entries << QStringLiteral("OSPF:") + num(number); break;
            default: break;
            }
        }
        // The order is that of text, not of numbers: EIGRP:10 comes before EIGRP:9. That is enough
        // here, since the aim is the same order each time.
        entries.sort();
        if (!entries.isEmpty()) {
            XmlElement& set = e.add(QStringLiteral("passiveProtocolSet"));
            for (const QString& entry : entries) {
                XmlElement& x = set.add(QStringLiteral("passiveProtocolEntry"));
                // Cuts the text at its first colon: EIGRP:10 gives the type EIGRP and the id 10.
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
        // Summary addresses are grouped by their number, which becomes the entry's key, with the
        // texts of that group as items below it.
        for (const auto& [as, texts] : port.getEigrpSummaryAddresses()) {
            XmlElement& entry = map.add(QStringLiteral("eigrpSummaryAddressEntry"));
            entry.setAttribute(QStringLiteral("key"), num(as));
            XmlElement& list = entry.add(QStringLiteral("eigrpSummaryAddressList"));
            for (const QString& text : texts)
                list.add(QStringLiteral("item"), text);
        }
    }
    if (rules_.portRoutingSettings) {
        e.add(QStringLiteral("isisPriorityLevel1"), num(port.getIsisPriorityLevel1()));
        e.add(QStringLiteral("isisPriorityLevel2"), num(port.getIsisPriorityLevel2()));
        // Both this and natInside are optional values. For natInside an absent element means that
        // NAT is not set on the port, which differs from a written false.
        if (port.getOspfPriority())
            e.add(QStringLiteral("ospfPriority"), num(*port.getOspfPriority()));
        if (port.getNat())
            e.add(QStringLiteral("natInside"), flag(*port.getNat()));
        // From here to ospfCost, a value equal to its default is left out. A reader must therefore
        // supply the same defaults, and changing one of these constants changes what a document
        // without the element means.
        if (port.getOspfHelloInterval() != NodeInterface::DEFAULT_OSPF_HELLO_INTERVAL)
            e.add(QStringLiteral("ospfHelloInterval"), num(port.getOspfHelloInterval()));
        if (port.getOspfDeadInterval() != NodeInterface::DEFAULT_OSPF_DEAD_INTERVAL)
            e.add(QStringLiteral("ospfDeadInterval"), num(port.getOspfDeadInterval()));
        if (port.getOspfRetransmitInterval() != NodeInterface::DEFAULT_OSPF_RETRANSMIT_INTERVAL)
            e.add(QStringLiteral("ospfRetransmitInterval"), num(port.getOspfRetransmitInterval()));
        if (port.getOspfTransmitDelay() != NodeInterface::DEFAULT_OSPF_TRANSMIT_DELAY)
            e.add(QStringLiteral("ospfTransmitDelay"), num(port.getOspfTransmitDelay()));
        if (port.getOspfCost() != NodeInterface::DEFAULT_OSPF_COST)
            e.add(QStringLiteral("ospfCost"), num(port.getOspfCost()));
        if (!port.getOspfAuthenticationKeys().empty()) {
            XmlElement& map = e.add(QStringLiteral("ospfAuthenticationKeyMap"));
            for (const auto& [id, pair] : port.getOspfAuthenticationKeys()) {
                XmlElement& entry = map.add(QStringLiteral("ospfAuthenticationKeyEntry"));
                // The value call gives an empty string for a missing position, so a pair that is
                // too short yields an empty element instead of reading past its end.
                entry.add(QStringLiteral("ospfEncryptionLevel"), pair.value(0));
                entry.add(QStringLiteral("ospfPassword"), pair.value(1));
                entry.setAttribute(QStringLiteral("key"), num(id));
            }
        }
        e.add(QStringLiteral("securityEnabled"), flag(port.isSecurityEnabled()));
        e.add(QStringLiteral("maxSecureAddresses"), num(port.getMaximumSecureAddresses()));
        e.add(QStringLiteral("securityViolationCounter"), num(port.getSecurityViolations()));
        e.add(QStringLiteral("macAddressSticky"), flag(port.isSecurityMacAddrSticky()));
        if (!port.getSecureMACAddresses().empty()) {
            XmlElement& set = e.add(QStringLiteral("secureMacAddresses"));
            for (const QString& mac : port.getSecureMACAddresses())
                set.add(QStringLiteral("macAddress"), mac);
        }
        e.add(QStringLiteral("keepalive"), num(port.getKeepalive()));
        if (!port.getIpHelperAddresses().empty()) {
            XmlElement& map = e.add(QStringLiteral("ipHelperAddresses"));
            // The address is the text of the map element. The key attribute is the same for every
            // entry and carries no information.
            for (const Address& a : port.getIpHelperAddresses())
                map.add(QStringLiteral("map"), a.toString()).setAttribute(QStringLiteral("key"), QStringLiteral("NA"));
        }
        if (!port.getFrameRelayMap().isEmpty()) {
            XmlElement& map = e.add(QStringLiteral("frameRelayMap"));
            QStringList keys = port.getFrameRelayMap().keys();
            keys.sort();
            for (const QString& key : keys) {
                XmlElement& entry = map.add(QStringLiteral("frameRelayMapEntry"));
                // The lookup uses the key exactly as stored, while the attribute below it is
                // written in the form that Address gives. Looking up with the converted text could
                // miss the entry.
                entry.add(QStringLiteral("dlci"), num(port.getFrameRelayMap().value(key)));
                entry.setAttribute(QStringLiteral("key"), Address(key).toString());
            }
        }
    }
    e.setAttribute(QStringLiteral("type"), port.getName());
    e.setAttribute(QStringLiteral("shutdown"), flag(port.isShutDown()));
    e.setAttribute(QStringLiteral("cdpEnabled"), flag(port.isCdpEnabled()));
    if (rules_.portRoutingSettings)
        e.setAttribute(QStringLiteral("isisEnabled"), flag(port.isIsisEnabled()));
}

void NetworkDocumentWriter::writeEthernetAdditions(XmlElement& e, EthernetInterface& port)
{
    e.add(QStringLiteral("duplexMode"), num(port.getDuplexMode().getType()));
    // VLAN 1 is the default and is left out, so a missing vlanId has to be read as 1.
    if (port.getVlanId() != 1)
        e.add(QStringLiteral("vlanId"), num(port.getVlanId()));
}

void NetworkDocumentWriter::writeFastEthernetAdditions(XmlElement& e, FastEthernetInterface& port)
{
    if (!port.getSpeed().isEmpty())
        e.add(QStringLiteral("speed"), port.getSpeed());
    if (!port.getTrunkMode().isEmpty())
        e.add(QStringLiteral("trunkMode"), port.getTrunkMode());
    // The subject is gated twice: the format has to know this element, and the port has to have a
    // value.
    if (rules_.trunkEncapsulation) {
        if (const auto encapsulation = port.getTrunkEncapsulation())
            e.add(QStringLiteral("trunkEncapsulation"), *encapsulation);
    }
    e.add(QStringLiteral("portFast"), flag(port.getPortFast()));
    if (!port.getExcludedVlans().empty()) {
        XmlElement& list = e.add(QStringLiteral("excludedVlans"));
        for (int vlan : port.getExcludedVlans()) {
            XmlElement& v = list.add(QStringLiteral("vlan"));
            v.setAttribute(QStringLiteral("id"), num(vlan));
            // Only the ids of excluded VLANs are held here, so the name attribute gets a fixed
            // filler that keeps the element in the same shape as in the VLAN list.
            v.setAttribute(QStringLiteral("name"), QStringLiteral("NA"));
        }
    }
    if (port.hasSubInterfaces())
        writeSubInterfaces(e.add(QStringLiteral("subInterfaces")), port.getSubInterfaces());
}

void NetworkDocumentWriter::writeSerialAdditions(XmlElement& e, SerialInterface& port)
{
    // Zero or less counts as not set for both the clock rate and the bandwidth, and no element is
    // written.
    if (port.getClockRate() > 0)
        e.add(QStringLiteral("clockRate"), num(port.getClockRate()));
    if (port.getBandwidth() > 0)
        e.add(QStringLiteral("bandwidth"), num(port.getBandwidth()));
    if (!port.getEncapsulationProtocol().isEmpty())
        e.add(QStringLiteral("encapsulationProtocol"), encapsulationOf(port));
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
        // The map's key is not used: the incoming DLCI is taken from the route itself, which
        // carries all three fields.
        for (const auto& [in, route] : port.getFrameRelayRoutes()) {
            XmlElement& r = list.add(QStringLiteral("frameRelayRoute"));
            r.add(QStringLiteral("incomingDlci"), num(route.getIncomingDlci()));
            r.add(QStringLiteral("outgoingDlci"), num(route.getOutgoingDlci()));
            r.add(QStringLiteral("outgoingPortName"), route.getOutgoingPortName());
        }
    }
    if (port.hasSubInterfaces())
        writeSubInterfaces(e.add(QStringLiteral("subInterfaces")), port.getSubInterfaces());
    // Formats with this flag record the clock on the port. For the others, writeConnections works
    // out the side from the two ports and records it on the cable, so the information is kept in
    // one place or the other.
    if (rules_.serialClockFlag)
        e.add(QStringLiteral("hasClock"), flag(port.hasClock()));
}

void NetworkDocumentWriter::writeSubInterfaces(XmlElement& e, const QList<SubInterface*>& subs)
{
    // Subinterfaces get a reduced form. The shutdown and isisEnabled attributes are constants and
    // are not read from the object, while the address, VLAN and encapsulation are its own.
    for (const SubInterface* sub : subs) {
        XmlElement& s = e.add(QStringLiteral("subInterface"));
        s.setAttribute(QStringLiteral("type"), sub->getName());
        s.setAttribute(QStringLiteral("shutdown"), QStringLiteral("false"));
        if (rules_.subInterfaceIsis)
            s.setAttribute(QStringLiteral("isisEnabled"), QStringLiteral("false"));
        writeIpConfig(s.add(QStringLiteral("primaryIpConfig")), sub->getIPConfig());
        s.add(QStringLiteral("vlanId"), num(sub->getVlanId()));
        // A DLCI of zero or less means none is assigned, and the element is left out.
        if (sub->getDlci() > 0)
            s.add(QStringLiteral("dlci"), num(sub->getDlci()));
        s.add(QStringLiteral("trunkEncapsulation"), sub->getTrunkEncapsulation());
    }
}

// ---- connections ----

namespace {

// A cable's named colour; otherwise, when every cable needs one, the colour a
// new cable of its kind gets (never the colour of the cable written before).
QString colourOf(const Connection& link, bool everyCable)
{
    // A colour that is set but is none of these three falls through and is handled like an unset
    // one.
    if (const auto& color = link.getColor()) {
        if (*color == Connection::WHITE)
            return QStringLiteral("white");
        if (*color == Connection::RED)
            return QStringLiteral("red");
        if (*color == Connection::GREEN)
            return QStringLiteral("green");
    }
    // Returns a null string, which the caller tests with isNull to leave out the attribute. A
    // serial cable without a named colour thus gets no colour here, and red when every cable needs
    // one.
    if (!everyCable)
        return {};
    return link.isSerial() ? QStringLiteral("red") : QStringLiteral("green");
}

// Finds the clock side for formats that do not write the flag on the port. It needs a serial port
// at both ends; if both claim the clock, the source end wins because it is tested first.
std::optional<QString> clockSideFromPorts(const Connection& link)
{
    const auto* from = dynamic_cast<const SerialInterface*>(link.getSourceInterface());
    const auto* to = dynamic_cast<const SerialInterface*>(link.getDestinationInterface());
    if (from && to) {
        if (from->hasClock())
            return QString(Connection::INITIATER_HAS_CLOCK);
        if (to->hasClock())
            return QString(Connection::DESTINATION_HAS_CLOCK);
    }
    // The cable's own record is the fallback when an end is not serial or neither port has the
    // clock. It may be empty, and then no clockSide is written.
    return link.getClockSide();
}

}  // namespace

// Writes the cables collected by gatherConnections, in that order, so it yields nothing if it is
// called before writeDevices.
void NetworkDocumentWriter::writeConnections(XmlElement& e)
{
    for (const auto& link : connections_) {
        XmlElement& c = e.add(QStringLiteral("connection"));
        c.setAttribute(QStringLiteral("name"), link->getName());
        const QString colour = colourOf(*link, rules_.colourEveryCable);
        if (!colour.isNull())
            c.setAttribute(QStringLiteral("color"), colour);
        // Where the ports carry the clock flag, the cable's own record is written as it stands.
        // Otherwise the ports decide first.
        if (const auto side = rules_.serialClockFlag ? link->getClockSide() : clockSideFromPorts(*link))
            c.add(QStringLiteral("clockSide"), *side);
        // Writes one end as a reference by device id, device type and port name. A device without
        // an id gets an empty one. The pointers are used untested because gatherConnections has
        // already turned away cables that lack a node or a port.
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

}  // namespace kv
