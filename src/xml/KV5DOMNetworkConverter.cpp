/*
 * Turns a Network into the element tree of a current-version document. The local Writer supplies
 * what is particular to this format (password text, device slots, statement forms, the order of
 * sections), while NetworkDocumentWriter does the shared work and calls back into the overrides.
 * Control runs from convertNetwork through the base's convert to convertToDocument, and from there
 * device by device to convertConfig and convertProtocols. Devices have to be written before
 * connections, because the cables are gathered on the way. Optional sections are mostly left out
 * when they would hold nothing.
 */
#include "xml/KV5DOMNetworkConverter.h"

#include "xml/DeviceKinds.h"
#include "xml/NetworkDocumentWriter.h"
#include "xml/TemplateFormat.h"
#include "xml/XMLException.h"

#include "network/Network.h"
#include "network/device/AbstractNode.h"
#include "network/device/Config.h"
#include "network/port/NodeInterface.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "util/ApplicationManager.h"
#include "util/ConfluoResources.h"
#include "util/Logging.h"
#include "util/Resources.h"
#include "util/Security.h"


#include <vector>

namespace kv {

namespace {

auto logger = logging::getLogger("KV5DOMNetworkConverter");

const auto flag = documentFlag;
const auto num = documentNumber;

// The current format holds every device and setting.
WritingRules currentRules()
{
    return WritingRules{};
}

// The state of one conversion.
class Writer : public NetworkDocumentWriter {
public:
    Writer() : NetworkDocumentWriter(currentRules()) {}

protected:
    std::unique_ptr<XmlElement> convertToDocument(const Network& n) override;
    qsizetype deviceSlot(Node& node, const DeviceKind* kind, AbstractNode* device) override
    {
        // Both the table entry and the device object are needed; without either, the node is
        // logged and gets -1 instead of a slot. A valid index stays below deviceKinds().size(),
        // the slot count that convertToDocument passes to writeDevices.
        if (!kind || !device) {
            LOG4CXX_INFO(logger, "Unable to convert device type '" << logging::text(node.getType()) << "'");
            return -1;
        }
        return kind->index;
    }
    // The device kind is ignored: all kinds take the same path, and convertConfig itself asks
    // whether the node is a router.
    void writeConfig(XmlElement& e, Config& store, const DeviceKind&) override { convertConfig(e, store); }
    // The level may be absent and the text may hold ":": the reader takes
    // the last two parts as level and flag.
    QString passwordParm(const QString&, const Password& p) override
    {
        // The text "a:b" with level 7 becomes "a:b:7:" and the flag. Without a level it becomes
        // "a:b::" and the flag: the empty level keeps its colon, so the last two parts stay in
        // their places.
        return p.getValueIgnoreEncryption() + QLatin1Char(':') + p.getLevel().value_or(QString()) + QLatin1Char(':')
            + flag(p.isEncrypted());
    }
    void unknownParm(const QString& key, const ConfigValue& value) override
    {
        // This only logs: an unknown setting does not end the conversion.
        LOG4CXX_WARN(logger, "Unknown value - " << logging::text(configValueText(value))
                                                << " key=" << logging::text(key));
    }

private:
    void convertApplicationInformation(XmlElement& e);
    void convertConfig(XmlElement& e, Config& store);
    void convertProtocols(XmlElement& e, Config& store);
    void convertNetworkMap(XmlElement& e, const IPProtocol::NetworkMap& map);
    void convertVlans(XmlElement& e, const QList<Vlan>& vlans);
};

std::unique_ptr<XmlElement> Writer::convertToDocument(const Network& n)
{
    auto root = startDocument(n, QStringLiteral("kv5.xsd"));
    if (n.isPasswordProtected()) {
        // getPassword() is dereferenced on the word of isPasswordProtected() alone, so the two
        // must agree. A null result stops the conversion before any device is written, rather than
        // putting a null text in the attribute.
        const QString enciphered = Security::encrypt(*n.getPassword());
        if (enciphered.isNull())
            throw ConvertNetworkException(QStringLiteral("the network password cannot be enciphered"));
        root->setAttribute(QStringLiteral("password"), enciphered);
    }
    // Written only for the disabled state; an enabled network leaves the attribute out.
    if (!n.isSleuthixEnabled())
        root->setAttribute(QStringLiteral("sxEnabled"), QStringLiteral("false"));

    // Children are added in the order of these calls, so moving a call moves its element in the
    // file.
    convertApplicationInformation(root->add(QStringLiteral("applicationInformation")));
    root->add(QStringLiteral("backgroundRGB"), num(n.getBackgroundColorRGB()));
    writeCounters(*root, n,
                  {QStringLiteral("hostCounter"), QStringLiteral("router2600Counter"),
                   QStringLiteral("switch1900Counter"), QStringLiteral("switch2950Counter"),
                   QStringLiteral("switch3550Counter"), QStringLiteral("switch4000Counter"),
                   QStringLiteral("confluoCounter")});
    writeCounters(*root, n, {QStringLiteral("router3200Counter"), QStringLiteral("wirelessHostCounter")}, true);

    if (!n.getNodes().isEmpty()) {
        auto devices = std::make_unique<XmlElement>(QStringLiteral("devices"));
        writeDevices(*devices, n, qsizetype(deviceKinds().size()));
        root->append(std::move(devices));
    }
    // This test must stay after writeDevices: connections() holds the cables met there, and tested
    // earlier it would find none and drop the section.
    if (!connections().empty())
        writeConnections(root->add(QStringLiteral("connections")));
    // Assessment templates are written by the template layer's writer; a
    // network built without it holds none.
    if (!n.isReadOnly() && !n.getAssessmentCriteria().isEmpty()) {
        // The element is added only once a writer is known to exist, so a network with criteria
        // but no template layer leaves no empty element behind.
        if (const TemplateFormat::Writer write = TemplateFormat::writer())
            write(root->add(QStringLiteral("assessmentCriteria")), n);
    }
    // Like the criteria above, attachments are left out of a read-only network.
    if (!n.isReadOnly() && !n.getAttachments().isEmpty()) {
        XmlElement& list = root->add(QStringLiteral("attachments"));
        for (const Attachment& a : n.getAttachments()) {
            XmlElement& e = list.add(QStringLiteral("attachment"));
            e.setAttribute(QStringLiteral("name"), a.getName());
            e.setAttribute(QStringLiteral("type"), a.getExtension());
            e.add(QStringLiteral("attachmentData"), a.getEncodedData());
            // An attachment that was never placed is written at (100, 100), so the point element
            // is always present.
            const QPoint p = a.getPoint().value_or(QPoint(100, 100));
            XmlElement& point = e.add(QStringLiteral("point"));
            point.setAttribute(QStringLiteral("x"), num(p.x()));
            point.setAttribute(QStringLiteral("y"), num(p.y()));
        }
    }
    return root;
}

void Writer::convertApplicationInformation(XmlElement& e)
{
    e.add(QStringLiteral("company"), ApplicationManager::getCompany());
    e.add(QStringLiteral("product"), ApplicationManager::getProduct());
    // Version "5" with minor version "2" gives "5.2".
    e.add(QStringLiteral("version"),
          ApplicationManager::getVersion() + QLatin1Char('.') + ApplicationManager::getMinorVersion());
    e.add(QStringLiteral("build"), ApplicationManager::getBuild());
    // The name is trimmed only for the test: " ann " is written with its blanks, while a name of
    // blanks alone counts as missing. The replacement comes from the resources, and a fixed text
    // stands in if that is empty too, so the element is never empty.
    QString user = ConfluoResources::getInstance().get(QString(ConfluoResources::CONFLUO_USERNAME));
    if (user.trimmed().isEmpty())
        user = Resources::getInstance().get(QStringLiteral("notAvailable"));
    if (user.isEmpty())
        user = QStringLiteral("Not Available");
    e.add(QStringLiteral("user"), user);
}

// ---- settings ----

void Writer::convertConfig(XmlElement& e, Config& store)
{
    writeParms(e, store);
    {
        // Whether a protocol has anything to write is known only after trying, so the element is
        // filled on its own and attached if it gained a child.
        auto protocols = std::make_unique<XmlElement>(QStringLiteral("protocols"));
        convertProtocols(*protocols, store);
        if (protocols->hasChildren())
            e.append(std::move(protocols));
    }
    writeRouterTables(e, store, logger);
    if (!store.getVlans().isEmpty())
        convertVlans(e.add(QStringLiteral("vlans")), store.getVlans());
    writeManagementAddress(e, store);
    writeMacAddressTable(e, store);
    writeHostsTable(e, store);
    writeDefaultNetworks(e, store);
    writeOspfStubs(e, store);
    // A store may have no node, so that is tested before the router question; other devices get no
    // translator section even if their store has one.
    if (store.getNode() && store.getNode()->isRouter()) {
        if (NetworkAddressTranslator* nat = store.getNat(); nat && !nat->isEmpty())
            writeNat(e.add(QStringLiteral("networkAddressTranslator")), *nat);
    }
    writeDhcp(e, store);
    if (store.getNode() && store.getNode()->isRouter()) {
        LsaDatabase* db = store.getOspfLsaDatabase();
        // One designated router, one backup, or one entry in either neighbour table is enough to
        // open the element; a database with none of these is not written.
        if (db && (db->getDR() || db->getBDR() || !db->getOspfNeighbors().isEmpty()
                   || !db->getOspfNeighborPriorities().isEmpty())) {
            XmlElement& d = e.add(QStringLiteral("ospfLsaDatabase"));
            if (db->getDR())
                d.add(QStringLiteral("dr"), db->getDR()->toString());
            if (db->getBDR())
                d.add(QStringLiteral("bdr"), db->getBDR()->toString());
            if (!db->getOspfNeighbors().isEmpty() && !db->getOspfNeighborPriorities().isEmpty()) {
                XmlElement& list = d.add(QStringLiteral("ospfNeighbors"));
                const auto& states = db->getOspfNeighbors();
                for (auto it = states.cbegin(); it != states.cend(); ++it) {
                    XmlElement& n = list.add(QStringLiteral("neighbor"));
                    // The loop follows the state table, and the priority is looked up by the same
                    // key. A neighbour without a priority entry gets the lookup's default value,
                    // so the element is still written.
                    n.add(QStringLiteral("ospfPriority"), num(db->getOspfNeighborPriorities().value(it.key())));
                    n.add(QStringLiteral("ospfState"), it.value());
                    n.setAttribute(QStringLiteral("key"), it.key());
                }
            }
        }
    }
}

// ---- routing protocols ----

// Plain statements are written as address text; a statement with a wildcard
// mask or an area keeps them in the network form.
void Writer::convertNetworkMap(XmlElement& e, const IPProtocol::NetworkMap& map)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        XmlElement& entry = e.add(QStringLiteral("map"));
        const IPProtocol::NetworkStatement& s = it.value();
        if (s.wildcard || s.area != 0) {
            entry.add(QStringLiteral("networkAddress"), s.network.toString());
            if (s.wildcard)
                entry.add(QStringLiteral("wildcardAddress"), s.wildcard->toString());
            entry.add(QStringLiteral("areaNumber"), num(s.area));
        } else {
            entry.setText(s.network.toString());
        }
        entry.setAttribute(QStringLiteral("key"), it.key());
    }
}

void Writer::convertProtocols(XmlElement& e, Config& store)
{
    // The shared writer calls back for the network statements, so this format decides their form.
    // The last argument is ignored because both forms are chosen statement by statement.
    writeRipAndProcesses(e, store, [this](XmlElement& m, const IPProtocol::NetworkMap& map, bool) {
        convertNetworkMap(m, map);
    });
    // The cast gives null both for a missing protocol and for an object of another type, so one
    // test covers both.
    if (const auto* isis = dynamic_cast<const IsisProtocol*>(store.getIsisProtocol())) {
        const IsisProtocol::SystemIds ids = isis->getSystemId();
        // A process at level 1 with no nets, no default route origination and no system id is not
        // written. Once any of these is set, the level is written as well, even if it is 1.
        if (!isis->getNets().isEmpty() || isis->isDefaultInfoOriginate() || isis->getLevel() >= 2 || ids[0] || ids[1]) {
            XmlElement& p = e.add(QStringLiteral("isis"));
            writeIsisNetworkMap(p, *isis);
            if (isis->isDefaultInfoOriginate())
                p.add(QStringLiteral("defaultInformationOriginate"), QStringLiteral("true"));
            p.add(QStringLiteral("level"), num(isis->getLevel()));
            if (ids[0])
                p.add(QStringLiteral("systemId"), ids[0]->toString());
            if (ids[1])
                p.add(QStringLiteral("systemId2"), ids[1]->toString());
        }
    }
    // Unlike IS-IS, BGP is written as soon as its object exists, even with no networks, so the
    // autonomous system number is kept.
    if (IPProtocol* bgp = store.getBgpProtocol()) {
        XmlElement& p = e.add(QStringLiteral("bgp"));
        p.setAttribute(QStringLiteral("autonomousSystem"), num(bgp->getAsNumber()));
        if (!bgp->getNetworks().isEmpty())
            convertNetworkMap(p.add(QStringLiteral("networkMap")), bgp->getNetworks());
        // The number and the networks come from the general protocol interface; the two switches
        // and the neighbours need the concrete type and are skipped for any other.
        if (const auto* process = dynamic_cast<const BgpProtocol*>(bgp)) {
            p.setAttribute(QStringLiteral("isAutoSummary"), process->isAutoSummary() ? QStringLiteral("true")
                                                                                     : QStringLiteral("false"));
            p.setAttribute(QStringLiteral("isSynchronization"),
                           process->isSynchronization() ? QStringLiteral("true") : QStringLiteral("false"));
            const QMap<QString, int> neighbours = process->getNeighborStatements();
            if (!neighbours.isEmpty()) {
                XmlElement& list = p.add(QStringLiteral("bgpNeighbors"));
                for (auto it = neighbours.cbegin(); it != neighbours.cend(); ++it)
                    list.add(QStringLiteral("neighbor"), it.key() + QLatin1Char('/') + QString::number(*it));
            }
        }
        // Both counters are fixed zeros, not taken from the running protocol.
        p.add(QStringLiteral("messageReceivedCounter"), QStringLiteral("0"));
        p.add(QStringLiteral("messageSentCounter"), QStringLiteral("0"));
    }
}

void Writer::convertVlans(XmlElement& e, const QList<Vlan>& vlans)
{
    for (const Vlan& vlan : vlans) {
        XmlElement& v = e.add(QStringLiteral("vlan"));
        v.setAttribute(QStringLiteral("id"), num(vlan.getId()));
        v.setAttribute(QStringLiteral("name"), vlan.getName());
        // A VLAN without an address configuration carries only its id and name.
        if (const IPConfig* ip = vlan.getIpConfig())
            writeIpConfig(v.add(QStringLiteral("ipConfig")), *ip);
    }
}

}  // namespace

std::unique_ptr<XmlElement> KV5DOMNetworkConverter::convertNetwork(const Network* network)
{
    // The temporary Writer holds what this conversion gathers and ends with the statement; the
    // caller owns the returned tree.
    return Writer().convert(network, {.logger = logger});
}

}  // namespace kv
