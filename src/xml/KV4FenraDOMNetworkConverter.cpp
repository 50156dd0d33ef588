/*
 * Writes a network as a document of the third version-4 edition. The shared NetworkDocumentWriter
 * handles devices and cables and calls back into Writer, which picks each device's slot, chooses
 * the sections of its configuration by model and writes the routing protocols itself. The text
 * naming the current device is the state Writer adds between callbacks. Models outside the edition
 * are left out and a network password is dropped, both with a warning, while a password setting
 * that would not read back raises an exception.
 */
#include "xml/KV4FenraDOMNetworkConverter.h"

#include "xml/DeviceKinds.h"
#include "xml/NetworkDocumentWriter.h"
#include "xml/XMLException.h"

#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/device/Config.h"
#include "network/port/NodeInterface.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "util/ApplicationManager.h"
#include "util/Logging.h"

#include <QSet>

#include <vector>

namespace kv {

namespace {

auto logger = logging::getLogger("KV4FenraDOMNetworkConverter");

const auto flag = documentFlag;
const auto num = documentNumber;

// What each model's configuration may hold in this edition.
struct Sections {
    bool router = false;  // protocols, routes, access lists, address translation, DHCP
    bool switching = false;  // VLANs, management address, address table
    bool hosts = false;  // the host-name table
};

Sections sectionsOf(const QString& element)
{
    // The values follow the declaration order router, switching, hosts; reordering the fields
    // would change what these braces mean without a compile error.
    if (element == QLatin1String("router2600"))
        return {true, false, true};
    if (element == QLatin1String("switch1900"))
        return {false, true, false};
    if (element == QLatin1String("switch2950") || element == QLatin1String("switch3550")
        || element == QLatin1String("switch4000"))
        return {false, true, true};
    // A host has none of the three sections, so only its settings are written.
    return {};
}

// The models this edition holds, by the element that names them.
bool heldByEdition(const QString& element)
{
    // The device table's wirelessHost, router3200 and confluo are absent. A model added here also
    // needs its sections in sectionsOf and its counter in convertToDocument.
    static const QSet<QString> held = {QStringLiteral("host"), QStringLiteral("router2600"),
        QStringLiteral("switch1900"), QStringLiteral("switch2950"), QStringLiteral("switch3550"),
        QStringLiteral("switch4000")};
    return held.contains(element);
}

// The edition leaves out a connector's proxy ports (the connector is not
// written), a fast-ethernet port's trunk encapsulation, a serial port's clock
// flag (the cable's clock side says it) and an access-list entry's
// destination-host flag. Every cable needs a colour.
WritingRules thirdEditionRules()
{
    WritingRules rules;
    rules.colourEveryCable = true;
    rules.proxyPorts = false;
    rules.deviceDimension = true;
    rules.trunkEncapsulation = false;
    // This has to agree with the edition's builder, whose rules take the clocking end from the
    // cable (ClockSide::CableSide).
    rules.serialClockFlag = false;
    rules.destinationHost = false;
    return rules;
}

// The state of one conversion.
class Writer : public NetworkDocumentWriter {
public:
    Writer() : NetworkDocumentWriter(thirdEditionRules()) {}

protected:
    std::unique_ptr<XmlElement> convertToDocument(const Network& n) override;
    qsizetype deviceSlot(Node& node, const DeviceKind* kind, AbstractNode* device) override;
    void enterDevice(const Node* node) override;
    QString passwordParm(const QString& key, const Password& p) override;
    void unknownParm(const QString& key, const ConfigValue& value) override
    {
        LOG4CXX_WARN(logger, "Unknown value - " << logging::text(configValueText(value))
                                                << " key=" << logging::text(key));
    }
    // The edition has no type for a long count.
    bool longParm(const QString& key, const ConfigValue& value, qint64, QString&, QString&) override
    {
        // Reported like an unknown value; returning false then leaves the setting out, with the
        // type and text arguments untouched.
        unknownParm(key, value);
        return false;
    }
    void writeConfig(XmlElement& e, Config& store, const DeviceKind& kind) override
    {
        convertConfig(e, store, sectionsOf(kind.element));
    }

private:
    void convertConfig(XmlElement& e, Config& store, const Sections& sections);
    void convertProtocols(XmlElement& e, Config& store);
    static void convertNetworkMap(XmlElement& e, const IPProtocol::NetworkMap& map);
    static void convertOspfNetworkMap(XmlElement& e, const IPProtocol::NetworkMap& map);

    // The device whose configuration is being written, for failure texts.
    QString device_;
};

std::unique_ptr<XmlElement> Writer::convertToDocument(const Network& n)
{
    auto root = startDocument(n, QStringLiteral("kovrel4_0_fenra.xsd"));
    root->setAttribute(QStringLiteral("userId"), QStringLiteral("0"));
    root->setAttribute(QStringLiteral("buildNumber"),
                       ApplicationManager::getVersion() + QLatin1Char('.') + ApplicationManager::getMinorVersion());
    // Here the conversion goes on, whereas the first edition's converter refuses a protected
    // network.
    if (n.isPasswordProtected())
        LOG4CXX_WARN(logger, "The third edition holds no network password: the file is written without one");

    root->add(QStringLiteral("backgroundRGB"), num(n.getBackgroundColorRGB()));
    writeCounters(*root, n,
                  {QStringLiteral("hostCounter"), QStringLiteral("router2600Counter"),
                   QStringLiteral("switch1900Counter"), QStringLiteral("switch2950Counter"),
                   QStringLiteral("switch3550Counter"), QStringLiteral("switch4000Counter")});

    // The slot count is the size of the whole device table because deviceSlot returns the table's
    // index: 9 slots for indexes 0 to 8, of which 1, 3 and 8 stay empty. Both elements are added
    // even when no device or cable goes in.
    writeDevices(root->add(QStringLiteral("devices")), n, qsizetype(deviceKinds().size()));
    writeConnections(root->add(QStringLiteral("connections")));
    return root;
}

qsizetype Writer::deviceSlot(Node& node, const DeviceKind* kind, AbstractNode* device)
{
    // This test has to come first, since the next one reads kind->element.
    if (!kind || !device) {
        LOG4CXX_INFO(logger, "Unable to convert device type '" << logging::text(node.getType()) << "'");
        return -1;
    }
    if (!heldByEdition(kind->element)) {
        LOG4CXX_WARN(logger, "The third edition cannot hold the " << logging::text(node.getType()) << " "
                                                                  << logging::text(node.getName())
                                                                  << ": it is left out with its cables");
        return -1;
    }
    return kind->index;
}

void Writer::enterDevice(const Node* node)
{
    // A null node leaves the previous device's text in place.
    if (!node)
        return;
    // A device named A with the host name lab is reported as "A (lab)"; without a host name, the
    // name stands alone. passwordParm puts this text in its failure message, so it has to be set
    // before the device's settings are written.
    device_ = node->getName();
    if (const auto host = node->getRunningConfig()->getString(QString(Node::HOSTNAME)))
        device_ += QStringLiteral(" (") + *host + QLatin1Char(')');
}

// ---- settings ----

// The edition's reader splits at ":" and drops empty fields, so a text or
// level holding ":" or nothing would come back as another password. Neither
// the value nor its length goes into the message.
QString Writer::passwordParm(const QString& key, const Password& p)
{
    const QString secret = p.getValueIgnoreEncryption();
    // A missing level becomes the word null and is accepted; a level that is present but empty is
    // refused.
    const QString level = p.getLevel().value_or(QStringLiteral("null"));
    if (secret.isEmpty() || secret.contains(QLatin1Char(':')) || level.isEmpty() || level.contains(QLatin1Char(':')))
        throw ConvertNetworkException(QStringLiteral("The password setting ") + key + QStringLiteral(" of ") + device_
                                      + QStringLiteral(" cannot be written in the third edition: it is "
                                                       "empty or holds \":\""));
    // The text abc at level 15 gives "abc:15:" and then the encryption flag. With a text a:b the
    // reader would find four fields instead of three.
    return secret + QLatin1Char(':') + level + QLatin1Char(':') + flag(p.isEncrypted());
}

void Writer::convertConfig(XmlElement& e, Config& store, const Sections& sections)
{
    // Settings are written for all models; what follows depends on the sections. The order of the
    // calls is the order of the elements in the file.
    writeParms(e, store);
    if (sections.router) {
        // Filled apart, so a router with no protocol to write gets no empty `protocols` element.
        auto protocols = std::make_unique<XmlElement>(QStringLiteral("protocols"));
        convertProtocols(*protocols, store);
        if (protocols->hasChildren())
            e.append(std::move(protocols));
        writeRouterTables(e, store, logger);
    }
    if (sections.switching) {
        writeVlanNames(e, store);
        writeManagementAddress(e, store);
        writeMacAddressTable(e, store);
    }
    // The host table comes between the two halves of the router's part, which is why
    // sections.router is tested again below.
    if (sections.hosts)
        writeHostsTable(e, store);
    if (!sections.router)
        return;
    writeDefaultNetworks(e, store);
    writeOspfStubs(e, store);
    // The translator may be absent or hold nothing; in both cases the element is left out.
    if (NetworkAddressTranslator* nat = store.getNat(); nat && !nat->isEmpty())
        writeNat(e.add(QStringLiteral("networkAddressTranslator")), *nat);
    writeDhcp(e, store);
}

// ---- routing protocols ----

// Plain statements: the address as the entry's text.
void Writer::convertNetworkMap(XmlElement& e, const IPProtocol::NetworkMap& map)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        e.add(QStringLiteral("map"), it.value().network.toString()).setAttribute(QStringLiteral("key"), it.key());
}

// Statements with a wildcard mask and an area; the edition requires the mask,
// so a statement without one is written with 0.0.0.0.
void Writer::convertOspfNetworkMap(XmlElement& e, const IPProtocol::NetworkMap& map)
{
    // BGP's networks go through here too, so they get the same three children and the same default
    // mask.
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        XmlElement& entry = e.add(QStringLiteral("map"));
        const IPProtocol::NetworkStatement& s = it.value();
        entry.add(QStringLiteral("networkAddress"), s.network.toString());
        entry.add(QStringLiteral("wildcardAddress"), s.wildcard ? s.wildcard->toString() : QStringLiteral("0.0.0.0"));
        entry.add(QStringLiteral("areaNumber"), num(s.area));
        entry.setAttribute(QStringLiteral("key"), it.key());
    }
}

void Writer::convertProtocols(XmlElement& e, Config& store)
{
    // RIP is written only when it has a network, whereas an IGRP, EIGRP or OSPF process without
    // one is written with an empty networkMap.
    if (IPProtocol* rip = store.getRipProtocol(); rip && !rip->getNetworks().isEmpty()) {
        const auto* process = dynamic_cast<const RipProtocol*>(rip);
        XmlElement& element = e.add(QStringLiteral("rip"));
        convertNetworkMap(element.add(QStringLiteral("networkMap")), rip->getNetworks());
        element.add(QStringLiteral("defaultInformationOriginate"), flag(process && process->isDefaultInfoOriginate()));
    }
    {
        // The numbered processes share one pattern: the list is filled apart, an entry whose
        // object is null or of another class is skipped, and the list is attached only if a
        // process went in. The map's key becomes the adminSys or processId attribute.
        auto igrps = std::make_unique<XmlElement>(QStringLiteral("igrps"));
        for (const auto& entry : store.getIgrpProtocols()) {
            const auto* igrp = dynamic_cast<const IgrpProtocol*>(entry.second.get());
            if (!igrp)
                continue;
            XmlElement& p = igrps->add(QStringLiteral("igrp"));
            p.setAttribute(QStringLiteral("adminSys"), num(entry.first));
            p.setAttribute(QStringLiteral("eventDebugging"), flag(igrp->isEventDebugRunning()));
            p.setAttribute(QStringLiteral("transactionDebugging"), flag(igrp->isTransactionDebugRunning()));
            p.setAttribute(QStringLiteral("variance"), num(igrp->getVariance()));
            convertNetworkMap(p.add(QStringLiteral("networkMap")), igrp->getNetworks());
        }
        if (igrps->hasChildren())
            e.append(std::move(igrps));
    }
    {
        auto eigrps = std::make_unique<XmlElement>(QStringLiteral("eigrps"));
        for (const auto& entry : store.getEigrpProtocols()) {
            const auto* eigrp = dynamic_cast<const EigrpProtocol*>(entry.second.get());
            if (!eigrp)
                continue;
            XmlElement& p = eigrps->add(QStringLiteral("eigrp"));
            p.setAttribute(QStringLiteral("adminSys"), num(entry.first));
            p.setAttribute(QStringLiteral("variance"), num(eigrp->getVariance()));
            convertNetworkMap(p.add(QStringLiteral("networkMap")), eigrp->getNetworks());
        }
        if (eigrps->hasChildren())
            e.append(std::move(eigrps));
    }
    {
        auto ospfs = std::make_unique<XmlElement>(QStringLiteral("ospfs"));
        for (const auto& entry : store.getOspfProtocols()) {
            const auto* ospf = dynamic_cast<const OspfProtocol*>(entry.second.get());
            if (!ospf)
                continue;
            XmlElement& p = ospfs->add(QStringLiteral("ospf"));
            p.setAttribute(QStringLiteral("processId"), num(entry.first));
            convertOspfNetworkMap(p.add(QStringLiteral("networkMap")), ospf->getNetworks());
            p.add(QStringLiteral("defaultInformationOriginate"), flag(ospf->isDefaultInfoOriginate()));
            // Without authenticated areas the list is left out. The loop variable is 64 bits wide
            // because an OSPF area number can reach 4294967295, beyond a 32-bit int.
            if (!ospf->getAreaAuthenticationSet().empty()) {
                XmlElement& list = p.add(QStringLiteral("areaAuthenticationList"));
                for (qint64 area : ospf->getAreaAuthenticationSet())
                    list.add(QStringLiteral("areaId"), num(area));
            }
        }
        if (ospfs->hasChildren())
            e.append(std::move(ospfs));
    }
    // The cast of a null pointer gives null, so this test also covers a router without an IS-IS
    // process.
    if (const auto* isis = dynamic_cast<const IsisProtocol*>(store.getIsisProtocol())) {
        const IsisProtocol::SystemIds ids = isis->getSystemId();
        // A process is left out when it has no nets, no default origination, a level not above 1
        // and no system id. One of these is enough to write it, so a process at level 2 goes out
        // even without nets.
        if (!isis->getNets().isEmpty() || isis->isDefaultInfoOriginate() || isis->getLevel() > 1 || ids[0] || ids[1]) {
            XmlElement& p = e.add(QStringLiteral("isis"));
            writeIsisNetworkMap(p, *isis);
            p.add(QStringLiteral("defaultInformationOriginate"), flag(isis->isDefaultInfoOriginate()));
            p.add(QStringLiteral("level"), num(isis->getLevel()));
            // The ids are tested separately, so systemId2 can appear without systemId.
            if (ids[0])
                p.add(QStringLiteral("systemId"), ids[0]->toString());
            if (ids[1])
                p.add(QStringLiteral("systemId2"), ids[1]->toString());
        }
    }
    if (auto* bgp = dynamic_cast<BgpProtocol*>(store.getBgpProtocol())) {
        XmlElement& p = e.add(QStringLiteral("bgp"));
        p.setAttribute(QStringLiteral("autonomousSystem"), num(bgp->getAsNumber()));
        p.setAttribute(QStringLiteral("isAutoSummary"), flag(bgp->isAutoSummary()));
        p.setAttribute(QStringLiteral("isSynchronization"), flag(bgp->isSynchronization()));
        // BGP statements take the OSPF form, which keeps their mask, but an empty map is left out
        // here.
        if (!bgp->getNetworks().isEmpty())
            convertOspfNetworkMap(p.add(QStringLiteral("networkMap")), bgp->getNetworks());
        // The configured neighbours: a peering session exists only while the peer answers.
        const QMap<QString, int> neighbours = bgp->getNeighborStatements();
        if (!neighbours.isEmpty()) {
            XmlElement& list = p.add(QStringLiteral("bgpNeighbors"));
            for (auto it = neighbours.cbegin(); it != neighbours.cend(); ++it)
                list.add(QStringLiteral("neighbor"), it.key() + QLatin1Char('/') + num(*it));
        }
        p.add(QStringLiteral("messageReceivedCounter"), num(bgp->getMessagesReceived()));
        p.add(QStringLiteral("messageSentCounter"), num(bgp->getMessagesSent()));
    }
}

}  // namespace

std::unique_ptr<XmlElement> KV4FenraDOMNetworkConverter::convertNetwork(const Network* network)
{
    // A temporary Writer for each call means no device text carries over from one conversion to
    // the next.
    return Writer().convert(network, {.logger = logger, .failure = "Converting the network to xml "});
}

}  // namespace kv
