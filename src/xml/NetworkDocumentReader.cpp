/*
 * Turns the element tree of a network file into a live Network, refusing contradictory content
 * with an exception that names the device, port or setting at fault. readNetworkDocument makes one
 * Reader per document, and Reader::build walks the root's children in file order: devices first
 * fill nodeIndex_, then cables find their ends through it. Within a device the running settings
 * and ports are read first, then the startup ones, and only then route ports are bound and the
 * held-back router run flags applied. Setters used on the way have side effects, so MAC tables,
 * port security and changed flags are remembered while reading and put back at the end of build.
 * ReadingRules decides how strictly numbers, passwords, distances and clock sides are taken.
 * Elements with no known name are mostly logged or skipped rather than refused.
 */
#include "xml/NetworkDocumentReader.h"

#include "xml/DeviceKinds.h"
#include "xml/TemplateFormat.h"
#include "xml/XMLException.h"

#include "network/Network.h"
#include "network/addr/NumberFormatError.h"
#include "network/device/AbstractNode.h"
#include "network/device/Config.h"
#include "network/device/Host.h"
#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/port/LoopbackInterface.h"
#include "network/port/SerialInterface.h"
#include "network/router/Router.h"
#include "network/routing/BgpProtocol.h"
#include "network/routing/EigrpProtocol.h"
#include "network/routing/IgrpProtocol.h"
#include "network/routing/IsisProtocol.h"
#include "network/routing/OspfProtocol.h"
#include "network/routing/RipProtocol.h"
#include "network/switch/Switch2950.h"
#include "network/topology/ConnectionRules.h"
#include "util/Logging.h"
#include "util/Security.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>

namespace kv {

namespace {

// The one way this file refuses a document. Being noreturn, it lets callers use a pointer right
// after a null check without an else branch, so it must never be changed to return.
[[noreturn]] void fail(const QString& message)
{
    throw BuildNetworkException(message);
}

// Flags and numbers are read in place: a file holds hundreds of thousands.
bool toFlag(const QString& text)
{
    // Only the word true, in any case and with surrounding blanks, gives true. Anything else,
    // including an empty text from a missing attribute or element, reads false and is not an
    // error.
    return QStringView(text).trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The decimal digits of a number, with an optional leading minus and nothing else.
bool isPlainNumber(QStringView text)
{
    // One minus is stripped, so "-5" passes as the digit 5, while "--5" leaves "-5" and fails on
    // its second minus. The size of the number is not judged here: "3000000000" passes and is
    // refused later, when toInt cannot fit it into 32 bits.
    const QStringView digits = text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;
    if (digits.isEmpty())
        return false;
    // Compares with the ASCII digits rather than asking QChar::isDigit, which also accepts the
    // decimal digits of other scripts.
    for (const QChar c : digits)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A missing attribute and an empty one both come back empty. For a flag that means false; for a
// number it means a failure, since intAttr hands the empty text to toInt.
QString attr(const XmlNode& e, const char* name)
{
    return e.attribute(QLatin1String(name)).value_or(QString());
}

// Trims first, so an address may be surrounded by the line breaks and blanks that an indented file
// puts inside an element.
Address addressOf(const QString& text)
{
    return Address(text.trimmed());
}

// Gives none only when the child element is absent. An element that is present but empty still
// goes to the Address constructor as an empty text.
std::optional<Address> addressIn(const XmlNode& parent, const char* name)
{
    const XmlNode* e = parent.first(QLatin1String(name));
    return e ? std::optional<Address>(addressOf(e->text())) : std::nullopt;
}

// A device as the file names it: its type text and its id.
QString deviceLabel(const Node& device)
{
    return device.getType() + QLatin1Char(' ') + device.getId().value_or(QString());
}

// Absent and empty look the same in the result. Callers that must tell them apart, such as those
// reading a domain name or a priority, ask the node for first() themselves.
QString textIn(const XmlNode& parent, const char* name)
{
    const XmlNode* e = parent.first(QLatin1String(name));
    return e ? e->text() : QString();
}

// The settings of a port, one per child element: found through one table
// rather than a comparison per known name.
enum class PortSetting {
    // Also the answer for elements that belong to one kind of port, such as speed or clockRate.
    // buildDeviceInterface passes over these without a warning, because the Additions methods walk
    // the same children again and pick them up.
    Other,
    Description,
    PrimaryIpConfig,
    SecondaryIpConfig,
    IpInAccessList,
    IpOutAccessList,
    PassiveProtocolSet,
    FastSwitching,
    FlowFastSwitching,
    SameInterfaceFastSwitching,
    EigrpSummaryAddressMap,
    IsisPriorityLevel1,
    IsisPriorityLevel2,
    OspfPriority,
    NatInside,
    OspfHelloInterval,
    OspfDeadInterval,
    OspfRetransmitInterval,
    OspfTransmitDelay,
    OspfCost,
    OspfAuthenticationKeyMap,
    SecurityEnabled,
    MaxSecureAddresses,
    SecurityViolationCounter,
    MacAddressSticky,
    SecureMacAddresses,
    Keepalive,
    IpHelperAddresses,
    FrameRelayMap,
};

// Names match exactly, case included. A new port setting needs an enum value, a row in this table
// and a case in buildDeviceInterface; without the row it turns into Other and is dropped without a
// word.
PortSetting portSettingOf(const QString& element)
{
    // Built once, on the first call, and shared by all later ones, since a file asks for it once
    // or twice per port element.
    static const QHash<QString, PortSetting> settings = {
        {QStringLiteral("description"), PortSetting::Description},
        {QStringLiteral("primaryIpConfig"), PortSetting::PrimaryIpConfig},
        {QStringLiteral("secondaryIpConfig"), PortSetting::SecondaryIpConfig},
        {QStringLiteral("ipInAccessList"), PortSetting::IpInAccessList},
        {QStringLiteral("ipOutAccessList"), PortSetting::IpOutAccessList},
        {QStringLiteral("passiveProtocolSet"), PortSetting::PassiveProtocolSet},
        {QStringLiteral("fastSwitching"), PortSetting::FastSwitching},
        {QStringLiteral("flowFastSwitching"), PortSetting::FlowFastSwitching},
        {QStringLiteral("sameInterfaceFastSwitching"), PortSetting::SameInterfaceFastSwitching},
        {QStringLiteral("eigrpSummaryAddressMap"), PortSetting::EigrpSummaryAddressMap},
        {QStringLiteral("isisPriorityLevel1"), PortSetting::IsisPriorityLevel1},
        {QStringLiteral("isisPriorityLevel2"), PortSetting::IsisPriorityLevel2},
        {QStringLiteral("ospfPriority"), PortSetting::OspfPriority},
        {QStringLiteral("natInside"), PortSetting::NatInside},
        {QStringLiteral("ospfHelloInterval"), PortSetting::OspfHelloInterval},
        {QStringLiteral("ospfDeadInterval"), PortSetting::OspfDeadInterval},
        {QStringLiteral("ospfRetransmitInterval"), PortSetting::OspfRetransmitInterval},
        {QStringLiteral("ospfTransmitDelay"), PortSetting::OspfTransmitDelay},
        {QStringLiteral("ospfCost"), PortSetting::OspfCost},
        {QStringLiteral("ospfAuthenticationKeyMap"), PortSetting::OspfAuthenticationKeyMap},
        {QStringLiteral("securityEnabled"), PortSetting::SecurityEnabled},
        {QStringLiteral("maxSecureAddresses"), PortSetting::MaxSecureAddresses},
        {QStringLiteral("securityViolationCounter"), PortSetting::SecurityViolationCounter},
        {QStringLiteral("macAddressSticky"), PortSetting::MacAddressSticky},
        {QStringLiteral("secureMacAddresses"), PortSetting::SecureMacAddresses},
        {QStringLiteral("keepalive"), PortSetting::Keepalive},
        {QStringLiteral("ipHelperAddresses"), PortSetting::IpHelperAddresses},
        {QStringLiteral("frameRelayMap"), PortSetting::FrameRelayMap},
    };
    return settings.value(element, PortSetting::Other);
}

// One build: the network and the router settings held back while a router is read.
class Reader {
public:
    // Keeps a reference to the rules, not a copy, so the ReadingRules object has to outlive the
    // Reader. A Reader serves one document: build hands its network away and the held-back lists
    // are never cleared.
    explicit Reader(const ReadingRules& rules) : rules_(rules), logger(rules.logger) {}
    std::unique_ptr<Network> build(const XmlNode& root);

private:
    // Reports an element and lets reading go on, so a stray element costs a log line instead of
    // the whole file.
    void unknown(const XmlNode& e) const
    {
        LOG4CXX_WARN(logger, "Unknown element name - " << logging::text(e.name()));
    }
    // The text a number is read from, or none when the rules refuse its form.
    std::optional<QStringView> numberText(const QString& text) const
    {
        // The result is a view into the caller's text and holds no characters of its own, so it
        // may be used only while that text lives. Under the Trimmed rule " 42 " is read as 42;
        // under the other rule the blanks make isPlainNumber refuse it.
        if (rules_.numbers == ReadingRules::Numbers::Trimmed)
            return QStringView(text).trimmed();
        return isPlainNumber(text) ? std::optional<QStringView>(text) : std::nullopt;
    }
    // `where` names the element that holds the number.
    qint64 toLong(const QString& text, const QString& where) const
    {
        // Starts false so that a text refused by numberText, which skips the conversion
        // altogether, is reported in the same way as one that does not convert or overflows 64
        // bits.
        bool ok = false;
        const auto number = numberText(text);
        const qint64 v = number ? number->toLongLong(&ok, 10) : 0;
        if (!ok)
            fail(QStringLiteral("<") + where + QStringLiteral("> holds \"") + text
                 + QStringLiteral("\", which is not a number"));
        return v;
    }
    // The 32-bit counterpart of toLong. The conversion itself checks the range, so "2147483648"
    // fails here instead of wrapping to a negative number.
    int toInt(const QString& text, const QString& where) const
    {
        bool ok = false;
        const auto number = numberText(text);
        const int v = number ? number->toInt(&ok, 10) : 0;
        if (!ok)
            fail(QStringLiteral("<") + where + QStringLiteral("> holds \"") + text
                 + QStringLiteral("\", which is not a 32-bit number"));
        return v;
    }
    // These two name the element in a failure, even when the number stood in one of its
    // attributes.
    int intOf(const XmlNode& e) const { return toInt(e.text(), e.name()); }
    int intAttr(const XmlNode& e, const char* name) const { return toInt(attr(e, name), e.name()); }

    void buildApplicationInformation(const XmlNode& e);
    void buildDevices(const XmlNode& e);
    void buildDevice(const XmlNode& e, AbstractNode& device);
    void applyDelayed(Router& router);
    void bindRoutePorts(Config& store, const NodePorts& ports);
    void buildConfig(const XmlNode& e, Config& store, Node* device, bool running);
    // The type and id of the device being read.
    QString readingName_;
    // The device being read is a router or a switch, configured by its console.
    bool consoleDevice_ = false;
    void buildConfigParm(Config& store, const QString& type, const QString& name, const QString& value);
    void putPassword(Config& store, const QString& name, const QString& text, const QString& level, bool flag);
    void takeHostname(Config& store);
    void buildProtocols(const XmlNode& e, Config& store, Router* router);
    void buildProtocol(const XmlNode& e, IPProtocol& process);
    void buildIsisProtocol(const XmlNode& e, IsisProtocol& isis);
    void buildNetworkMap(const XmlNode& e, IPProtocol::NetworkMap& map);
    void buildRoutingTable(const XmlNode& e, Config::RoutingTable& table, Node* device);
    void buildAccessLists(const XmlNode& e, Config& store);
    void buildVlans(const XmlNode& e, QList<Vlan>& vlans);
    void buildNat(const XmlNode& e, NetworkAddressTranslator& nat);
    void buildDeviceInterfaces(const XmlNode& e, NodePorts& ports, Config& settings, Node* device);
    void buildDeviceInterface(const XmlNode& e, NodeInterface& port, Config& settings, Node* device);
    void buildEthernetAdditions(const XmlNode& e, EthernetInterface& port);
    void buildFastEthernetAdditions(const XmlNode& e, FastEthernetInterface& port);
    void buildSerialAdditions(const XmlNode& e, SerialInterface& port);
    void buildSubInterfaces(const XmlNode& e, NodeInterface& port);
    // `setting` names where a device with a console holds the address; the
    // address and mask are then held to what its ip address command takes.
    void buildIpConfig(const XmlNode& e, IPConfig& config, const QString& setting = QString());
    void checkAddress(const std::optional<Address>& address, const std::optional<Address>& mask,
                      const QString& setting) const;
    void buildConnection(const XmlNode& e);
    void buildAttachment(const XmlNode& e);

    // Set by the constructor and read throughout; it belongs to the caller of readNetworkDocument.
    const ReadingRules& rules_;
    log4cxx::LoggerPtr logger;
    // Filled at the start of build and empty again after it. It owns the devices already read, so
    // when reading fails part-way the unfinished network goes away with the Reader.
    std::unique_ptr<Network> network_;
    // Run flags of the router now being read, from setting name to the file's text. buildConfig
    // fills it, applyDelayed uses it, and buildDevices clears it before each device so that no
    // flag reaches the next router.
    QMap<QString, QString> routerDelayedParmMap_;
    // The MAC tables as the file holds them: re-cabling learns addresses
    // again, in another order, so the read tables are put back afterwards.
    std::vector<std::pair<Config*, Config::MacAddressTable>> macTables_;
    // Type text and id to the first device read with them, as the network's
    // own lookup answers, without its walk over every device per cable end.
    QHash<QString, Node*> nodeIndex_;
    // Reading ports and cables marks a device changed; the file's flag is put
    // back once everything is read.
    std::vector<std::pair<AbstractNode*, bool>> changedFlags_;
    // Port security as the file holds it. Switching it on learns sticky
    // addresses from the running MAC table, and a cable learns its far end's
    // address or counts a violation; none of that happens in a file being read.
    struct PortSecurity {
        // Not owned. The port lives in a device held by network_, so this pointer is good only
        // until build gives the network away.
        NodeInterface* port;
        std::set<QString> secure;
        bool shutdown;
        int violations;
    };
    // One entry per port read, running and startup alike, in reading order; build moves the
    // address sets out of it at the end.
    std::vector<PortSecurity> portSecurity_;
};

// The steps after the loop depend on their order: first the tables and port states disturbed by
// cabling are restored, then the changed flags, then the build mark is cleared, and only then are
// router updates requested.
std::unique_ptr<Network> Reader::build(const XmlNode& root)
{
    network_ = std::make_unique<Network>(QString(Network::DEFAULT_NAME));
    // Stays set while devices and cables are put in, and is cleared further down once the restored
    // state stands.
    network_->setBuildInProgress(true);
    network_->setName(attr(root, "networkName"));
    const QString password = attr(root, "password");
    // An empty attribute means the network has no password. A password that deciphers to nothing,
    // or not at all, also leaves the network without one; the second case is logged because null,
    // unlike empty, marks a failure of the decryption.
    if (!password.isEmpty()) {
        const QString plain = Security::decrypt(password);
        if (plain.isNull())
            LOG4CXX_WARN(logger, "The network password cannot be deciphered; the network is loaded without one");
        network_->setPassword(plain.isEmpty() ? std::nullopt : std::optional<QString>(plain));
    }
    const QString sx = attr(root, "sxEnabled");
    LOG4CXX_INFO(logger, "sxe=" << logging::text(sx));
    // An absent or blank attribute leaves the network's own default alone. Passing it through
    // toFlag without this test would turn the setting off instead.
    if (!sx.trimmed().isEmpty())
        network_->setSleuthixEnabled(toFlag(sx));

    // File order is processing order, so the devices element has to stand before connections: a
    // cable looks its ends up in nodeIndex_, which only buildDevices fills, and fails if they are
    // not there yet.
    for (const auto& child : root.children()) {
        const XmlNode& c = *child;
        const QString& n = c.name();
        if (n == QLatin1String("applicationInformation"))
            buildApplicationInformation(c);
        else if (n == QLatin1String("backgroundRGB"))
            network_->setBackgroundColorRGB(intOf(c));
        else if (n == QLatin1String("hostCounter"))
            network_->setHostCounter(intOf(c));
        else if (n == QLatin1String("router2600Counter"))
            network_->setRouter2600Counter(intOf(c));
        else if (n == QLatin1String("switch1900Counter"))
            network_->setSwitch1900Counter(intOf(c));
        else if (n == QLatin1String("switch2950Counter"))
            network_->setSwitch2950Counter(intOf(c));
        else if (n == QLatin1String("switch3550Counter"))
            network_->setSwitch3550Counter(intOf(c));
        else if (n == QLatin1String("switch4000Counter"))
            network_->setSwitch4000Counter(intOf(c));
        else if (n == QLatin1String("confluoCounter"))
            network_->setConfluoCounter(intOf(c));
        else if (n == QLatin1String("router3200Counter"))
            network_->setRouter3200Counter(intOf(c));
        else if (n == QLatin1String("wirelessHostCounter"))
            network_->setWirelessHostCounter(intOf(c));
        else if (n == QLatin1String("devices"))
            buildDevices(c);
        else if (n == QLatin1String("connections")) {
            for (const auto& link : c.children()) {
                if (link->name() == QLatin1String("connection"))
                    buildConnection(*link);
                else
                    unknown(*link);
            }
        } else if (n == QLatin1String("assessmentCriteria")) {
            // The reader of assessment templates is obtained at run time and may be absent. The
            // network then loads without its templates and a warning says so.
            if (const TemplateFormat::Reader read = TemplateFormat::reader())
                read(c, *network_);
            else
                LOG4CXX_WARN(logger, "Assessment templates are not read by this version and are skipped");
        } else if (n == QLatin1String("attachments")) {
            for (const auto& a : c.children()) {
                if (a->name() == QLatin1String("attachment"))
                    buildAttachment(*a);
                else
                    unknown(*a);
            }
        } else {
            unknown(c);
        }
    }
    // Comes after all cables are in place, because connecting them is what changes the tables. The
    // saved copy replaces the whole table, so addresses learned in between do not stay beside the
    // file's own.
    for (auto& [store, table] : macTables_)
        store->setMacAddressTable(std::move(table));
    // Covers what the cables did to each port: learned addresses, counted violations, and a
    // shutdown such a violation may have caused.
    for (PortSecurity& held : portSecurity_) {
        held.port->getSecureMACAddresses() = std::move(held.secure);
        held.port->setSecurityViolations(held.violations);
        // setShutdown is called only on a difference, so a port already in the file's state is not
        // put through a needless change.
        if (held.port->isShutDown() != held.shutdown)
            held.port->setShutdown(held.shutdown);
    }
    // Last of the three restores, so that nothing done to a port above can leave its mark on the
    // flag. A device without a changed element has no entry here and keeps whatever reading left
    // it with.
    for (const auto& [device, changed] : changedFlags_)
        device->setChanged(changed);
    network_->setBuildInProgress(false);
    network_->requestRouterUpdates();
    // network_ is a member, so it is not moved implicitly on return and needs the explicit move.
    return std::move(network_);
}

void Reader::buildApplicationInformation(const XmlNode& e)
{
    const QString user = textIn(e, "user");
    LOG4CXX_INFO(logger, "AppInfo [  company=" << logging::text(textIn(e, "company"))
                                               << " product=" << logging::text(textIn(e, "product"))
                                               << " version=" << logging::text(textIn(e, "version"))
                                               << " build=" << logging::text(textIn(e, "build")) << " user="
                                               << logging::text(user.isEmpty() ? QStringLiteral("not set") : user)
                                               << " ]");
}

// ---- devices ----

void Reader::buildDevices(const XmlNode& e)
{
    // Each device goes through the same stages: make, read the running half, read the startup
    // half, add to the network and index, then start-up work. The start-up work comes last because
    // it needs settings and ports to be complete.
    for (const auto& child : e.children()) {
        // The table of device kinds decides both which class is made and which drawing size it
        // gets. An element it does not know is skipped with all its content, and a cable naming
        // such a device fails later.
        const DeviceKind* kind = deviceKindOfElement(child->name());
        if (!kind) {
            unknown(*child);
            continue;
        }
        std::unique_ptr<AbstractNode> device = kind->make();
        routerDelayedParmMap_.clear();
        // Failures name the device before its id is set.
        readingName_ = device->getType() + QLatin1Char(' ') + attr(*child, "id");
        // Turns on the address checks that mirror the console. Hosts and other devices without one
        // keep whatever address and mask the file gives.
        consoleDevice_ = device->isRouter() || dynamic_cast<Switch*>(device.get()) != nullptr;
        // Reads everything but the startup parts, which it passes over on purpose; the loop below
        // reads those.
        buildDevice(*child, *device);
        auto* router = dynamic_cast<Router*>(device.get());
        auto* sw2950 = dynamic_cast<Switch2950*>(device.get());
        // Only routers and 2950 switches have a startup half to fill. For any other device both
        // pointers are null and its startup elements are ignored.
        for (const auto& part : child->children()) {
            Config* store = router ? router->getStartupConfig() : sw2950 ? sw2950->getStartupConfig() : nullptr;
            NodePorts* ports = router ? router->getStartupPorts() : sw2950 ? sw2950->getStartupPorts() : nullptr;
            if (part->name() == QLatin1String("startupConfig") && store)
                buildConfig(*part, *store, router, false);
            else if (part->name() == QLatin1String("startupInterfaces") && ports && store)
                buildDeviceInterfaces(*part, *ports, *store, device.get());
        }
        device->setDimension(kind->dimension);
        // Taken before the unique_ptr is moved into the network. The object itself does not move,
        // so this pointer and the ones saved in changedFlags_, macTables_ and portSecurity_ stay
        // good.
        AbstractNode* raw = device.get();
        network_->add(std::move(device), false);
        // The line break keeps type and id apart. With a blank as separator, type "a b" with id
        // "c" and type "a" with id "b c" would share one key. buildConnection has to form its key
        // in exactly the same way.
        const QString key = raw->getType() + QLatin1Char('\n') + raw->getId().value_or(QString());
        // A second device of one type and id could never be reached by a cable.
        if (nodeIndex_.contains(key))
            fail(QStringLiteral("the file holds two devices ") + deviceLabel(*raw)
                 + QStringLiteral(": a device's type and id name it alone"));
        nodeIndex_.insert(key, raw);
        // The start-up work a device placed by hand gets from the topology editor.
        if (auto* host = dynamic_cast<EndHost*>(raw)) {
            // The search was under way when the file was written, so its timer has to be started
            // again; the stored flag alone does not make one run.
            if (host->getRunningConfig()->getBoolean(Node::IS_DHCP_SEARCH_RUNNING))
                host->startDhcpSearchTimer();
        } else if (router) {
            // The route tables stand before the ports in the file: a route out of
            // a loopback finds its port by name once the ports are read.
            bindRoutePorts(*router->getRunningConfig(), *router->getRunningPorts());
            // The startup table is bound to the startup ports and the running table to the running
            // ports, so a route never points at a port of the other set.
            bindRoutePorts(*router->getStartupConfig(), *router->getStartupPorts());
            // Switched on only now, when the router's protocols, route tables and ports are all
            // read and its routes know their ports.
            applyDelayed(*router);
        } else if (sw2950) {
            // Needs the switch's ports and settings, so it cannot run before both have been read.
            sw2950->buildSpanningTree();
        }
    }
}

// Completes the routes that buildRoutingTable left with a port name but no port. A route through
// Loopback0, for instance, was stored as that name with a null pointer, because loopback ports are
// created only when the interfaces are read. Ports already found are left alone, and a name still
// unknown stays null.
void Reader::bindRoutePorts(Config& store, const NodePorts& ports)
{
    for (auto* table : {&store.getRoutingTable(), &store.getInactiveRoutesTable()}) {
        for (const auto& route : *table) {
            // A route that leaves through a next hop alone carries no port map and has nothing to
            // bind.
            if (!route || !route->getInterfaces())
                continue;
            // Works on a copy, so the filled-in pointers reach the route only through
            // setInterfaces below.
            IPRoute::InterfaceMap map = *route->getInterfaces();
            for (auto p = map.begin(); p != map.end(); ++p) {
                if (!p.value())
                    p.value() = ports.getInterface(p.key());
            }
            route->setInterfaces(map);
        }
    }
}

// Walks the rules' list and not the saved map, so the flags are applied in the order the rules
// give, whatever order the file had them in. A flag absent from the file is not touched at all.
void Reader::applyDelayed(Router& router)
{
    for (const QString& key : rules_.delayedRunFlags) {
        if (!routerDelayedParmMap_.contains(key))
            continue;
        const bool on = toFlag(routerDelayedParmMap_.value(key));
        // Each name in the rules' list needs a branch here: buildConfig keeps a listed flag out of
        // a router's running settings, so a name without a branch would have no effect.
        if (key == QLatin1String("IS_RIP_RUN"))
            router.setRipRunning(on);
        else if (key == QLatin1String("IS_RIP2_RUN"))
            router.setRip2Running(on);
        else if (key == QLatin1String("IS_IGRP_RUN"))
            router.setIgrpRunning(on);
        else if (key == QLatin1String("IS_EIGRP_RUN"))
            router.setEigrpRunning(on);
        else if (key == QLatin1String("IS_OSPF_RUN"))
            router.setOspfRunning(on);
        else if (key == QLatin1String("IS_ISIS_RUN"))
            router.setIsisRunning(on);
        else if (key == QLatin1String("IS_BGP_RUN"))
            router.setBgpRunning(on);
    }
}

// Handles the parts that every kind of device shares, filling the running settings and ports. The
// elements it skips without a warning are either read by buildDevices afterwards or not kept.
void Reader::buildDevice(const XmlNode& e, AbstractNode& device)
{
    for (const auto& child : e.children()) {
        const XmlNode& c = *child;
        const QString& n = c.name();
        // The changed flag is only noted here, not set, since the interfaces and cables still to
        // come would overwrite it.
        if (n == QLatin1String("point"))
            device.setPoint(QPoint(intAttr(c, "x"), intAttr(c, "y")));
        else if (n == QLatin1String("pingErrors"))
            continue;
        else if (n == QLatin1String("changed"))
            changedFlags_.emplace_back(&device, toFlag(c.text()));
        else if (n == QLatin1String("macAddress"))
            device.setMACAddress(MacAddress(c.text().trimmed()));
        else if (n == QLatin1String("runningConfig"))
            buildConfig(c, *device.getRunningConfig(), &device, true);
        else if (n == QLatin1String("runningInterfaces"))
            buildDeviceInterfaces(c, *device.getRunningPorts(), *device.getRunningConfig(), &device);
        else if (n == QLatin1String("startupConfig") || n == QLatin1String("startupInterfaces")
                 || n == QLatin1String("routingTable"))
            continue;
        else
            unknown(c);
    }
    // The id is set last, so nothing called above may rely on getId; failure texts use
    // readingName_, which buildDevices took from the attribute beforehand.
    device.setId(attr(e, "id"));
}

// ---- settings ----

// A known setting in another form than its device keeps it would fail every
// reader of it, so the file is refused where it says so.
void checkSettingForm(const Config& store, const QString& name, const QString& deviceName)
{
    // No form means the name is not among the known settings, and such a setting may hold any
    // type.
    const std::optional<std::size_t> form = settingForm(name);
    const ConfigValue value = store.get(name);
    // Index 0 is a setting that has no value, which is acceptable: a run flag held back for
    // applyDelayed, for example, has not been put into the store.
    if (!form || value.index() == 0 || value.index() == *form)
        return;
    // Indexed by the position of the alternative inside ConfigValue, so the order must follow that
    // type. The int and long alternatives share a wording but remain different forms to the
    // comparison above.
    static const char* const kinds[] = {"nothing", "a text", "a flag", "a number", "a number", "a date",
                                        "a password", "a value"};
    const auto kind = [](std::size_t index) {
        return QString::fromLatin1(index < std::size(kinds) ? kinds[index] : "a value");
    };
    fail(QStringLiteral("the setting ") + name + QStringLiteral(" of ") + deviceName
         + QStringLiteral(" is ") + kind(value.index()) + QStringLiteral(", where the device keeps ")
         + kind(*form));
}

// A file's host name is held to what the hostname command takes: cut as it
// cuts, refused where it would refuse.
void Reader::takeHostname(Config& store)
{
    // Runs straight after the parameter is stored and corrects the stored value, so every later
    // reader of the host name sees the shortened one.
    const auto name = store.getString(Node::HOSTNAME);
    if (!name)
        return;
    // Tested on the full name before it is cut, so a hidden character beyond the length limit
    // still has the file refused.
    if (Node::hasHiddenCharacter(*name))
        fail(QStringLiteral("the setting HOSTNAME of ") + readingName_
             + QStringLiteral(" holds a control, direction or zero-width character, which no host name may hold"));
    if (name->size() > Node::MAX_HOSTNAME_LENGTH)
        store.put(Node::HOSTNAME, name->left(Node::MAX_HOSTNAME_LENGTH));
}

// Serves both the running and the startup settings. `running` matters only for the run flags:
// those of the startup settings are stored at once, since nothing runs from them. `device` may be
// null, as it is for the startup settings of a switch, and then every router-only part is refused
// or left without ports.
void Reader::buildConfig(const XmlNode& e, Config& store, Node* device, bool running)
{
    auto* router = dynamic_cast<Router*>(device);
    for (const auto& child : e.children()) {
        const XmlNode& c = *child;
        const QString& n = c.name();
        if (n == QLatin1String("parms")) {
            for (const auto& parm : c.children()) {
                if (parm->name() != QLatin1String("parm"))
                    continue;
                const QString name = attr(*parm, "name");
                // Held back by name with its raw text. Storing it now would turn a protocol on
                // before its process, networks and ports have been read.
                if (router && running && rules_.delayedRunFlags.contains(name))
                    routerDelayedParmMap_.insert(name, parm->text());
                else
                    buildConfigParm(store, attr(*parm, "type"), name, parm->text());
                // Looks at what the store holds after the parameter went in, so it judges the type
                // the file declared: a flag setting written with type string is refused here, not
                // at its first use.
                checkSettingForm(store, name, readingName_);
                if (name == Node::HOSTNAME)
                    takeHostname(store);
            }
        } else if (n == QLatin1String("protocols")) {
            // This check is what allows buildProtocols to use the router pointer without testing
            // it at each new process.
            if (!router)
                fail(QStringLiteral("routing protocols in the settings of a device that is not a router"));
            buildProtocols(c, store, router);
        } else if (n == QLatin1String("routingTable")) {
            // The ports are looked up on the device as it stands at this moment; names not found
            // yet are completed by bindRoutePorts.
            buildRoutingTable(c, store.getRoutingTable(), device);
        } else if (n == QLatin1String("inactiveRoutingTable")) {
            buildRoutingTable(c, store.getInactiveRoutesTable(), device);
        } else if (n == QLatin1String("accessLists")) {
            buildAccessLists(c, store);
        } else if (n == QLatin1String("vlans")) {
            buildVlans(c, store.getVlans());
        } else if (n == QLatin1String("ipConfig")) {
            // The non-empty setting text asks buildIpConfig for the address check and also names
            // the place in its failure message.
            buildIpConfig(c, store.getIPConfig(), QStringLiteral("management ipConfig"));
        } else if (n == QLatin1String("macAddressTable")) {
            for (const auto& entry : c.children()) {
                if (entry->name() != QLatin1String("macAddressTableEntry")) {
                    unknown(*entry);
                    continue;
                }
                // A missing type reads as 0 and a missing VLAN as 1, the default VLAN of a switch.
                // An element that is present but not a number fails instead of falling back.
                const XmlNode* type = entry->first(QStringLiteral("type"));
                const XmlNode* vlan = entry->first(QStringLiteral("vlanId"));
                MacAddressTableEntry row(MacAddress(textIn(*entry, "macAddress").trimmed()), type ? intOf(*type) : 0,
                                         textIn(*entry, "port"), vlan ? intOf(*vlan) : 1);
                store.getMacAddressTable().insert(attr(*entry, "key"), row);
            }
            // A copy taken while the table still equals the file's. The live table goes on to
            // change as cables are connected, and build puts this copy back.
            macTables_.emplace_back(&store, store.getMacAddressTable());
        } else if (n == QLatin1String("ipHostTable")) {
            // The simple form gives one address per name; ipHostMap below gives a list. Both fill
            // the same hosts table.
            for (const auto& entry : c.children())
                if (entry->name() == QLatin1String("map"))
                    store.getHostsTable().insert(attr(*entry, "key"), {addressOf(entry->text())});
                else
                    unknown(*entry);
        } else if (n == QLatin1String("ipHostMap")) {
            for (const auto& entry : c.children()) {
                if (entry->name() != QLatin1String("ipHostEntry")) {
                    unknown(*entry);
                    continue;
                }
                // Every address is kept in file order, and an entry without addresses still enters
                // its name with an empty list.
                QList<Address> addresses;
                for (const auto& a : entry->children())
                    if (a->name() == QLatin1String("ipHostAddress"))
                        addresses << addressOf(a->text());
                    else
                        unknown(*a);
                store.getHostsTable().insert(attr(*entry, "key"), addresses);
            }
        } else if (n == QLatin1String("defaultNetworkList")) {
            for (const auto& entry : c.children())
                if (entry->name() == QLatin1String("defaultNetwork"))
                    store.getDefaultNetworks() << entry->text();
                else
                    unknown(*entry);
        } else if (n == QLatin1String("ospfStubMap")) {
            for (const auto& entry : c.children()) {
                if (entry->name() != QLatin1String("ospfStubEntry")) {
                    unknown(*entry);
                    continue;
                }
                // Three outcomes: the text null gives no value, true gives true, and anything else
                // gives false. A missing isSummary element therefore counts as false and not as no
                // value.
                const QString summary = textIn(*entry, "isSummary");
                store.getOspfStubs().insert(toLong(attr(*entry, "key"), entry->name()),
                                            summary == QLatin1String("null") ? std::nullopt
                                                                             : std::optional<bool>(toFlag(summary)));
            }
        } else if (n == QLatin1String("networkAddressTranslator")) {
            // Null for settings without address translation. An empty element is refused there
            // too, because the check comes before its content is looked at.
            NetworkAddressTranslator* nat = store.getNat();
            if (!nat)
                fail(QStringLiteral("address translation in the settings of a device that is not a router"));
            buildNat(c, *nat);
        } else if (n == QLatin1String("dhcpPoolsMap")) {
            for (const auto& entry : c.children()) {
                if (entry->name() != QLatin1String("dhcpPoolEntry")) {
                    unknown(*entry);
                    continue;
                }
                DhcpPoolEntry pool(attr(*entry, "key"));
                const auto number = addressIn(*entry, "networkNumber");
                const auto mask = addressIn(*entry, "networkMask");
                // The network is set only with both halves present; a number without its mask is
                // ignored and the pool is still stored.
                if (number && mask)
                    pool.setNetwork(number, mask);
                pool.setDefaultRouter(addressIn(*entry, "defaultRouter"));
                pool.setDnsServer(addressIn(*entry, "dnsServer"));
                // Set only if the element exists, so a pool without a domain name stays distinct
                // from one whose name is empty.
                if (const XmlNode* d = entry->first(QStringLiteral("domainName")))
                    pool.setDomainName(d->text());
                pool.setNetBiosNameServer(addressIn(*entry, "netbiosNameServer"));
                store.getDhcpPools().insert(pool.getName(), pool);
            }
        } else if (n == QLatin1String("dhcpExcludedMap")) {
            for (const auto& entry : c.children()) {
                if (entry->name() != QLatin1String("dhcpExcludedEntry")) {
                    unknown(*entry);
                    continue;
                }
                // The key goes through Address and back to text, so the map holds the spelling
                // that Address itself produces and lookups by an address's text find it whatever
                // blanks the file had.
                if (const auto a = addressIn(*entry, "ipAddress"))
                    store.getDhcpExcluded().insert(addressOf(attr(*entry, "key")).toString(), *a);
            }
        } else if (n == QLatin1String("dhcpBindingsMap")) {
            for (const auto& entry : c.children()) {
                if (entry->name() != QLatin1String("dhcpBindingsEntry")) {
                    unknown(*entry);
                    continue;
                }
                if (const XmlNode* mac = entry->first(QStringLiteral("macAddress")))
                    store.getDhcpBindings().insert(addressOf(attr(*entry, "key")).toString(),
                                                   MacAddress(mac->text().trimmed()));
            }
        } else if (n == QLatin1String("ospfLsaDatabase")) {
            // Null on settings that carry no OSPF state, which is refused like address translation
            // above.
            LsaDatabase* db = store.getOspfLsaDatabase();
            if (!db)
                fail(QStringLiteral("OSPF state in the settings of a device that is not a router"));
            for (const auto& part : c.children()) {
                if (part->name() == QLatin1String("dr")) {
                    db->setDR(addressOf(part->text()));
                } else if (part->name() == QLatin1String("bdr")) {
                    db->setBDR(addressOf(part->text()));
                } else if (part->name() == QLatin1String("ospfNeighbors")) {
                    for (const auto& nb : part->children()) {
                        if (nb->name() != QLatin1String("neighbor")) {
                            unknown(*nb);
                            continue;
                        }
                        // A missing priority reads as 0, which in OSPF marks a router that never
                        // becomes the designated one.
                        const XmlNode* priority = nb->first(QStringLiteral("ospfPriority"));
                        db->addOspfNeighbor(addressOf(attr(*nb, "key")), textIn(*nb, "ospfState"),
                                            priority ? intOf(*priority) : 0);
                    }
                } else {
                    unknown(*part);
                }
            }
        }
    }
}

// A password entry is text, level and flag joined by ":"; the text itself may
// hold ":", so the level and the flag are taken from the right.
void Reader::buildConfigParm(Config& store, const QString& type, const QString& name, const QString& value)
{
    // The type attribute alone chooses the form in which a value is stored; checkSettingForm
    // compares that form with the expected one afterwards. An unknown type stores nothing and is
    // only logged.
    if (type == QLatin1String("boolean")) {
        store.putBoolean(name, toFlag(value));
    } else if (type == QLatin1String("string")) {
        store.put(name, value);
    } else if (type == QLatin1String("int")) {
        store.putInt(name, toInt(value, QStringLiteral("parm")));
    } else if (type == QLatin1String("long")) {
        store.put(name, ConfigValue(toLong(value, QStringLiteral("parm"))));
    } else if (type == QLatin1String("date")) {
        // The number counts milliseconds since the start of 1970 in UTC, so 86400000 is 2 January
        // 1970, 00:00 UTC.
        store.put(name, ConfigValue(QDateTime::fromMSecsSinceEpoch(toLong(value, QStringLiteral("parm")))));
    } else if (type == QLatin1String("password") && rules_.passwords == ReadingRules::Passwords::Fields) {
        // The value never goes into a failure text or a log line.
        const QStringList fields = value.split(QLatin1Char(':'), Qt::SkipEmptyParts);
        // Empty parts were dropped by the split, so "abc:5:true" gives three fields, while
        // "abc::true" gives two and is refused. That is why this form spells a missing level as
        // the word null.
        if (fields.size() < 3)
            fail(QStringLiteral("the password setting ") + name
                 + QStringLiteral(" of ") + readingName_ + QStringLiteral(" is not of the form text:level:flag"));
        // A password without a level is written with the level "null".
        const QString level = fields[1] == QLatin1String("null") ? QString() : fields[1].trimmed();
        putPassword(store, name, fields[0], level, toFlag(fields[2]));
    } else if (type == QLatin1String("password")) {
        // The level may be empty (none); the text may not, and the flag is "true" or "false".
        const qsizetype last = value.lastIndexOf(QLatin1Char(':'));
        // The search starts left of the last colon. The test for last > 0 is needed because Qt
        // takes a start of -1 as the last character: for a text whose only colon stands first, the
        // search would find that same colon again.
        const qsizetype second = last > 0 ? value.lastIndexOf(QLatin1Char(':'), last - 1) : -1;
        const QString text = second < 0 ? QString() : value.left(second).trimmed();
        const QString flag = value.mid(last + 1).trimmed();
        // The flag must be spelled out as one of the two words here. toFlag alone would quietly
        // read any misspelling as false.
        if (last < 0 || second < 0
            || (flag.compare(QLatin1String("true"), Qt::CaseInsensitive) != 0
                && flag.compare(QLatin1String("false"), Qt::CaseInsensitive) != 0))
            fail(QStringLiteral("the password setting ") + name
                 + QStringLiteral(" of ") + readingName_ + QStringLiteral(" is not of the form text:level:flag"));
        // With "a:b:5:true" the last colon is at 5 and the second at 3, which leaves the text
        // "a:b", the level "5" and the flag true. With "abc::true" the middle part has length 0,
        // so there is no level.
        putPassword(store, name, text, value.mid(second + 1, last - second - 1).trimmed(), toFlag(flag));
    } else {
        LOG4CXX_WARN(logger, "Unknown parameter type - " << logging::text(type));
    }
}

// Every reader holds a password to what the current format can store and read
// again: some text, and no level or one the commands take (a privilege level,
// or the secret's 5).
void Reader::putPassword(Config& store, const QString& name, const QString& text, const QString& level, bool flag)
{
    // A text of blanks alone counts as none. The message names the setting and the device but not
    // the text, so that a password never shows up in a log.
    if (text.trimmed().isEmpty())
        fail(QStringLiteral("the password setting ") + name + QStringLiteral(" of ") + readingName_ + QStringLiteral(" is not of the form text:level:flag"));
    // Compiled once and kept. It takes 0 to 15 without leading zeros, so "7" and "15" match while
    // "16" and "07" do not.
    static const QRegularExpression levelForm(QStringLiteral("^(?:[0-9]|1[0-5])$"));
    if (!level.isEmpty() && !levelForm.match(level).hasMatch())
        fail(QStringLiteral("the password setting ") + name + QStringLiteral(" of ") + readingName_
             + QStringLiteral(" holds a level that is neither empty nor a number from 0 to 15"));
    // An empty level is stored as no level at all, so the Password never carries an empty text as
    // its level.
    store.put(name, ConfigValue(Password(text, level.isEmpty() ? std::nullopt : std::optional<QString>(level), flag)));
}

// ---- routing protocols ----

void Reader::buildProtocols(const XmlNode& e, Config& store, Router* router)
{
    // Called only with a router, as buildConfig ensures. Processes are found in the given store,
    // which may be the running or the startup one, so the two sets stay separate.
    for (const auto& child : e.children()) {
        const XmlNode& c = *child;
        const QString& n = c.name();
        if (n == QLatin1String("rip") || n == QLatin1String("isis")) {
            IPProtocol* p = n == QLatin1String("rip") ? store.getRipProtocol() : store.getIsisProtocol();
            // A router makes its IS-IS process on first use; a file that holds one makes it here.
            if (!p && n == QLatin1String("isis") && router) {
                store.setIsisProtocol(router->newProcess(RoutingProtocol::Isis, 0));
                p = store.getIsisProtocol();
            }
            // For RIP the process has to exist already; unlike IS-IS, it is not made on demand
            // here.
            if (!p)
                fail(QStringLiteral("the router has no ") + n + QStringLiteral(" process to read into"));
            buildProtocol(c, *p);
        } else if (n == QLatin1String("igrps") || n == QLatin1String("eigrps") || n == QLatin1String("ospfs")) {
            for (const auto& pe : c.children()) {
                // Set by exactly one of the branches below or skipped with continue, so none of
                // the three is read without a value.
                RoutingProtocol kind;
                Config::ProtocolMap* map;
                int number;
                if (pe->name() == QLatin1String("igrp")) {
                    kind = RoutingProtocol::Igrp, map = &store.getIgrpProtocols(), number = intAttr(*pe, "adminSys");
                } else if (pe->name() == QLatin1String("eigrp")) {
                    kind = RoutingProtocol::Eigrp, map = &store.getEigrpProtocols(), number = intAttr(*pe, "adminSys");
                } else if (pe->name() == QLatin1String("ospf")) {
                    kind = RoutingProtocol::Ospf, map = &store.getOspfProtocols(), number = intAttr(*pe, "processId");
                } else {
                    unknown(*pe);
                    continue;
                }
                // Tested before the map is touched, because indexing the map with a bad number
                // would leave an empty entry behind.
                if (number < 1 || number > 65535)
                    fail(QStringLiteral("the routing process number ") + QString::number(number)
                         + QStringLiteral(" lies outside 1-65535"));
                // Finds the process or makes it. The entry may be there already, since a port's
                // passive setting also creates processes and the file may repeat a number; the
                // later settings are then added to the same process.
                auto& slot = (*map)[number];
                if (!slot)
                    slot = router->newProcess(kind, number);
                // An absent or empty variance leaves the process at its own default; a present one
                // has to be a number.
                if (const QString variance = pe->attribute(QStringLiteral("variance")).value_or(QString()); !variance.isEmpty()) {
                    const int v = static_cast<int>(toLong(variance, pe->name()));
                    if (auto* igrp = dynamic_cast<IgrpProtocol*>(slot.get()))
                        igrp->setVariance(v);
                    else if (auto* eigrp = dynamic_cast<EigrpProtocol*>(slot.get()))
                        eigrp->setVariance(v);
                }
                buildProtocol(*pe, *slot);
            }
        } else if (n == QLatin1String("bgp")) {
            // Built completely on the side and handed to the settings at the end, replacing any
            // BGP process they held. A failure half-way leaves the settings as they were.
            auto bgp = router->newProcess(RoutingProtocol::Bgp, intAttr(c, "autonomousSystem"));
            // The two flags are compared exactly, unlike with toFlag, so "True" or " true" counts
            // as false here.
            if (auto* process = dynamic_cast<BgpProtocol*>(bgp.get())) {
                // A missing flag reads false, as the format gives it.
                process->setAutoSummary(c.attribute(QStringLiteral("isAutoSummary")).value_or(QString())
                                        == QLatin1String("true"));
                process->setSynchronization(c.attribute(QStringLiteral("isSynchronization")).value_or(QString())
                                            == QLatin1String("true"));
                if (const XmlNode* list = c.first(QStringLiteral("bgpNeighbors"))) {
                    for (const auto& neighbour : list->children()) {
                        const QString text = neighbour->text();
                        const qsizetype slash = text.indexOf(QLatin1Char('/'));
                        if (slash < 0)
                            fail(QStringLiteral("the BGP neighbour \"") + text + QStringLiteral("\" has no \"/\""));
                        process->addNeighbor(addressOf(text.left(slash)),
                                             static_cast<int>(toLong(text.mid(slash + 1), neighbour->name())));
                    }
                }
            }
            buildProtocol(c, *bgp);
            store.setBgpProtocol(std::move(bgp));
        } else {
            unknown(c);
        }
    }
}

void Reader::buildProtocol(const XmlNode& e, IPProtocol& process)
{
    // IS-IS leaves early because its network map has another shape and can be used only together
    // with the system ids.
    if (auto* isis = dynamic_cast<IsisProtocol*>(&process)) {
        buildIsisProtocol(e, *isis);
        return;
    }
    for (const auto& child : e.children()) {
        const QString& n = child->name();
        if (n == QLatin1String("networkMap")) {
            buildNetworkMap(*child, process.getNetworks());
        } else if (n == QLatin1String("areaAuthenticationList")) {
            auto* ospf = dynamic_cast<OspfProtocol*>(&process);
            // The cast result is used further down, so this test has to stay ahead of the loop. An
            // EIGRP or RIP process with such an element refuses the file, even when the list is
            // empty.
            if (process.getKind() != RoutingProtocol::Ospf || !ospf)
                fail(QStringLiteral("area authentication on a process that is not OSPF"));
            for (const auto& area : child->children())
                if (area->name() == QLatin1String("areaId"))
                    ospf->addAreaAuthentication(toLong(area->text(), area->name()));
        } else if (n == QLatin1String("bandwidthPercent") || n == QLatin1String("helloInterval")
                   || n == QLatin1String("holdTime")) {
            auto* eigrp = dynamic_cast<EigrpProtocol*>(&process);
            // One check serves all three EIGRP timers and limits, and the inner choice then picks
            // the setter.
            if (process.getKind() != RoutingProtocol::Eigrp || !eigrp)
                fail(QStringLiteral("<") + n + QStringLiteral("> on a process that is not EIGRP"));
            const int v = static_cast<int>(toLong(child->text(), child->name()));
            if (n == QLatin1String("bandwidthPercent"))
                eigrp->setBandwidthPercent(v);
            else if (n == QLatin1String("helloInterval"))
                eigrp->setHelloInterval(v);
            else
                eigrp->setHoldTime(v);
        } else if (n == QLatin1String("defaultInformationOriginate")) {
            // Also an exact comparison. A process of a kind that has no such setting ignores the
            // element without a failure.
            const bool on = child->text() == QLatin1String("true");
            if (auto* rip = dynamic_cast<RipProtocol*>(&process))
                rip->setDefaultInfoOriginate(on);
            else if (auto* ospf = dynamic_cast<OspfProtocol*>(&process))
                ospf->setDefaultInfoOriginate(on);
            else if (auto* isis = dynamic_cast<IsisProtocol*>(&process))
                isis->setDefaultInfoOriginate(on);
        } else if (n == QLatin1String("level")
                   || n == QLatin1String("messageReceivedCounter") || n == QLatin1String("messageSentCounter")) {
            // Elements that are known but not kept for these protocols; they have their own branch
            // so they do not fill the log as unread.
            continue;
        } else {
            LOG4CXX_INFO(logger, "Not read: " << logging::text(n));
        }
    }
}

void Reader::buildIsisProtocol(const XmlNode& e, IsisProtocol& isis)
{
    // NETs need the system id, which the file gives after them.
    QList<std::pair<Address, Address>> nets;
    IsisProtocol::SystemIds ids;
    for (const auto& child : e.children()) {
        const QString& n = child->name();
        if (n == QLatin1String("networkMap")) {
            // An entry lacking its area or its service part cannot form a title and is left out
            // without a message.
            for (const auto& entry : child->children()) {
                const XmlNode* area = entry->first(QStringLiteral("areaId"));
                const XmlNode* service = entry->first(QStringLiteral("serviceId"));
                if (area && service)
                    nets.append({addressOf(area->text()), addressOf(service->text())});
            }
        } else if (n == QLatin1String("defaultInformationOriginate")) {
            isis.setDefaultInfoOriginate(child->text() == QLatin1String("true"));
        } else if (n == QLatin1String("level")) {
            isis.setLevel(static_cast<int>(toLong(child->text(), child->name())), false);
        } else if (n == QLatin1String("systemId")) {
            ids[0] = addressOf(child->text());
        } else if (n == QLatin1String("systemId2")) {
            ids[1] = addressOf(child->text());
        } else {
            LOG4CXX_INFO(logger, "Not read: " << logging::text(n));
        }
    }
    // Without a system id no title can be composed, so the areas collected above are dropped and
    // the process stays as it was apart from its level and default-information flag.
    if (!ids[0] && !ids[1])
        return;
    // Comes before the titles are added, since each of them is put together with this id.
    isis.setSystemId(ids);
    for (const auto& [area, service] : nets) {
        if (ids[1])
            isis.addNET(area, *ids[0], *ids[1], service);
        else if (ids[0])
            isis.addNET(area, *ids[0], service);
    }
}

// An entry comes in three shapes: an element with networkAddress and an optional wildcard and
// area, a title with areaId that is logged and skipped, or a bare address as its text. IS-IS never
// gets here, as its map is read by buildIsisProtocol.
void Reader::buildNetworkMap(const XmlNode& e, IPProtocol::NetworkMap& map)
{
    for (const auto& entry : e.children()) {
        if (entry->name() != QLatin1String("map")) {
            unknown(*entry);
            continue;
        }
        // An entry without an area number belongs to area 0, and one without a wildcard keeps
        // none, which stays distinct from a wildcard of 0.0.0.0.
        IPProtocol::NetworkStatement s{Address::ZERO_ADDRESS, std::nullopt, 0};
        if (const XmlNode* number = entry->first(QStringLiteral("networkAddress"))) {
            s.network = addressOf(number->text());
            s.wildcard = addressIn(*entry, "wildcardAddress");
            if (const XmlNode* area = entry->first(QStringLiteral("areaNumber")))
                s.area = toLong(area->text(), area->name());
        } else if (entry->first(QStringLiteral("areaId"))) {
            LOG4CXX_WARN(logger, "A network entity title is not kept by this version: " << logging::text(attr(*entry, "key")));
            continue;
        } else {
            // Reached only when neither child element was found, so the entry's own text must be
            // the address.
            s.network = addressOf(entry->text());
        }
        map.insert(attr(*entry, "key"), s);
    }
}

// Reads one table of either settings half. The parts of a route may come in any order, so they are
// collected first and the IPRoute is made once they are all known.
void Reader::buildRoutingTable(const XmlNode& e, Config::RoutingTable& table, Node* device)
{
    for (const auto& r : e.children()) {
        if (r->name() != QLatin1String("route")) {
            LOG4CXX_INFO(logger, "Unknown element name - " << logging::text(r->name()));
            continue;
        }
        std::optional<Address> destination, mask, nextHop;
        IPRoute::InterfaceMap ports;
        // Stands for a distance the file does not give; the rule below may turn it into a valid
        // one.
        int distance = -1;
        int metric = 0;
        for (const auto& c : r->children()) {
            const QString& n = c->name();
            if (n == QLatin1String("destinationNetwork"))
                destination = addressOf(c->text());
            else if (n == QLatin1String("destinationSubnet"))
                mask = addressOf(c->text());
            else if (n == QLatin1String("nextHop"))
                nextHop = addressOf(c->text());
            else if (n == QLatin1String("interfaces")) {
                for (const auto& ref : c->children()) {
                    if (ref->name() != QLatin1String("deviceInterfaceReference")) {
                        unknown(*ref);
                        continue;
                    }
                    const QString name = attr(*ref, "interface");
                    // Keeps the name even when no port answers to it, because bindRoutePorts needs
                    // that name to fill in the pointer later.
                    ports.insert(name, device ? device->getInterface(name) : nullptr);
                }
            } else if (n == QLatin1String("administrativeDistance"))
                distance = intOf(*c);
            else if (n == QLatin1String("metric"))
                metric = intOf(*c);
            else
                unknown(*c);
        }
        auto route = std::make_shared<IPRoute>(destination.value_or(Address::ZERO_ADDRESS),
                                               mask.value_or(Address::ZERO_ADDRESS), nextHop,
                                               ports.isEmpty() ? std::nullopt : std::optional(ports));
        // Under the Bounded rule a distance outside 0 to 255 becomes 255, the least trusted value.
        // That covers 300 as well as the -1 of a missing element; under the other rule both are
        // stored unchanged.
        if (rules_.distances == ReadingRules::Distances::Bounded && (distance < 0 || distance > 255))
            distance = 255;
        route->setAdminDistance(distance);
        route->setMetric(metric);
        table.insert(attr(*r, "key"), route);
    }
}

void Reader::buildAccessLists(const XmlNode& e, Config& store)
{
    for (const auto& l : e.children()) {
        if (l->name() != QLatin1String("accessList")) {
            unknown(*l);
            continue;
        }
        const QString id = attr(*l, "id");
        const QString type = attr(*l, "type");
        std::unique_ptr<AccessList> list;
        // With a type the id may be any text, as for a named list. Without one the id itself has
        // to be a number: "101" is read, while "WEB" refuses the file.
        if (!type.trimmed().isEmpty())
            list = std::make_unique<AccessList>(&store, id, toInt(type, l->name()));
        else
            list = std::make_unique<AccessList>(&store, toInt(id, l->name()));
        for (const auto& x : l->children()) {
            if (x->name() != QLatin1String("accessListEntry")) {
                unknown(*x);
                continue;
            }
            // A missing isPermit reads false, so an entry that does not state its action denies.
            // Addresses and masks that are absent stay unset and do not turn into 0.0.0.0.
            AccessListEntry entry(toFlag(attr(*x, "isPermit")), addressIn(*x, "sourceAddress"));
            entry.setDestAddress(addressIn(*x, "destinationAddress"));
            entry.setMask(addressIn(*x, "subnetMask"));
            entry.setDestinationMask(addressIn(*x, "destinationSubnetMask"));
            // Lower-cased so that TCP and tcp from the file compare equal to each other later on.
            if (const XmlNode* p = x->first(QStringLiteral("protocol")))
                entry.setProtocol(p->text().toLower());
            entry.setIsHost(toFlag(textIn(*x, "isHost")));
            if (const XmlNode* p = x->first(QStringLiteral("port")))
                entry.setPort(p->text());
            entry.setEchoReply(toFlag(textIn(*x, "isEchoReply")));
            entry.setEstablished(toFlag(textIn(*x, "isEstablished")));
            entry.setUnreachable(toFlag(textIn(*x, "isUnreachable")));
            entry.setIsDestinationHost(toFlag(textIn(*x, "isDestinationHost")));
            // Added in file order, and that order carries meaning: an access list is decided by
            // the first entry that matches.
            list->addEntry(entry);
        }
        // The finished list is handed over, in the order of the file, only after all its entries
        // were read.
        store.getAccessLists().push_back(std::move(list));
    }
}

// Fills the VLAN list of one settings half. A VLAN is read and checked completely before the list
// is searched for its id, so a faulty duplicate still refuses the file.
void Reader::buildVlans(const XmlNode& e, QList<Vlan>& vlans)
{
    for (const auto& v : e.children()) {
        if (v->name() != QLatin1String("vlan")) {
            unknown(*v);
            continue;
        }
        Vlan vlan(intAttr(*v, "id"), attr(*v, "name"));
        if (vlan.getId() == 0)
            fail(QStringLiteral("the VLAN list of ") + readingName_
                 + QStringLiteral(" holds VLAN 0, which no vlan command takes"));
        for (const auto& c : v->children()) {
            if (c->name() == QLatin1String("ipConfig")) {
                // Stored for every device but checked only on those with a console, after the same
                // rules as a port's address.
                vlan.setIpConfig(addressIn(*c, "ipAddress"), addressIn(*c, "subnetMask"));
                if (consoleDevice_)
                    checkAddress(addressIn(*c, "ipAddress"), addressIn(*c, "subnetMask"),
                                 QStringLiteral("ipConfig of VLAN ") + QString::number(vlan.getId()));
            } else
                unknown(*c);
        }
        // The list holds each id once and the first one stays: a second VLAN 10 is dropped along
        // with its name and address.
        bool held = false;
        for (const Vlan& existing : vlans)
            held = held || existing.getId() == vlan.getId();
        if (!held)
            vlans.append(vlan);
    }
}

void Reader::buildNat(const XmlNode& e, NetworkAddressTranslator& nat)
{
    for (const auto& c : e.children()) {
        const QString& n = c->name();
        // The three translation maps have the same layout, so they share one reading loop; a null
        // pointer means the element is something else and falls to the branches after it.
        NetworkAddressTranslator::TranslationMap* map = nullptr;
        if (n == QLatin1String("natInsideSourceTranslationMap"))
            map = &nat.getInsideSourceTranslationsMap();
        else if (n == QLatin1String("natInsideDestinationTranslationMap"))
            map = &nat.getInsideDestinationTranslationsMap();
        else if (n == QLatin1String("natOutsideSourceTranslationMap"))
            map = &nat.getOutsideSourceTranslationsMap();
        if (map) {
            for (const auto& entry : c->children()) {
                if (entry->name() != QLatin1String("natTranslationEntry")) {
                    unknown(*entry);
                    continue;
                }
                // Stays empty when the entry has no list, and the key is then inserted with no
                // translations.
                QStringList texts;
                if (const XmlNode* list = entry->first(QStringLiteral("natTranslationEntryList"))) {
                    for (const auto& item : list->children()) {
                        if (item->name() == QLatin1String("item"))
                            texts << item->text();
                        else
                            unknown(*item);
                    }
                }
                map->insert(attr(*entry, "key"), texts);
            }
        } else if (n == QLatin1String("natPoolMap")) {
            for (const auto& entry : c->children()) {
                if (entry->name() != QLatin1String("natPoolEntry")) {
                    unknown(*entry);
                    continue;
                }
                // Addresses count by position: start, end, mask. Any beyond the third are ignored.
                QList<Address> a;
                for (const auto& ip : entry->children())
                    if (ip->name() == QLatin1String("ipAddress"))
                        a << addressOf(ip->text());
                // Has to come before the three index accesses below, which would run past the end
                // of a shorter list.
                if (a.size() < 3)
                    fail(QStringLiteral("the address pool ") + attr(*entry, "key")
                         + QStringLiteral(" needs a start, an end and a mask"));
                nat.addNatPool(attr(*entry, "key"), a[0], a[1], a[2]);
            }
        } else if (n == QLatin1String("natStatisticsTranslationMap")) {
            for (const auto& entry : c->children()) {
                if (entry->name() != QLatin1String("natStatisticsTranslationEntry")) {
                    unknown(*entry);
                    continue;
                }
                NetworkAddressTranslator::TranslationPair pair;
                std::size_t slot = 0;
                for (const auto& ip : entry->children()) {
                    // The size test keeps surplus addresses from being written past the end of the
                    // pair.
                    if (ip->name() != QLatin1String("ipAddress") || slot >= pair.size())
                        continue;
                    const QString t = ip->text().trimmed();
                    pair[slot++] = t.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0
                        ? std::nullopt
                        : std::optional<Address>(addressOf(t));
                }
                nat.getStatisticsTranslationMap()[addressOf(attr(*entry, "key"))] = pair;
            }
        } else if (n == QLatin1String("natTranslationCounter")) {
            nat.setStatistics(toLong(c->text(), c->name()));
        } else {
            unknown(*c);
        }
    }
}

// ---- ports ----

void Reader::buildIpConfig(const XmlNode& e, IPConfig& config, const QString& setting)
{
    // Writes straight into the config of the port or device, leaving untouched what the file does
    // not mention.
    for (const auto& c : e.children()) {
        const QString& n = c->name();
        if (n == QLatin1String("ipAddress"))
            config.setIPAddress(addressOf(c->text()));
        else if (n == QLatin1String("subnetMask"))
            config.setSubnetMask(addressOf(c->text()));
        else if (n == QLatin1String("defaultGateway"))
            config.setDefaultGateway(addressOf(c->text()));
        else
            unknown(*c);
    }
    // Checked after the loop because address and mask may come in either order and are judged
    // together. An empty setting, as for a loopback, switches the check off.
    if (!setting.isEmpty() && consoleDevice_)
        checkAddress(config.getIPAddress(), config.getSubnetMask(), setting);
}

// What the console's ip address command refuses ("Bad mask") a file may not
// hold either: a mask that is not one run of ones, no mask at all, or an
// address that is its subnet's network or broadcast address. An unset address
// (0.0.0.0) and the one-address and two-address subnets are left as they are.
void Reader::checkAddress(const std::optional<Address>& address, const std::optional<Address>& mask,
                          const QString& setting) const
{
    // With either half missing there is no pair to judge.
    if (!address || !mask || *address == Address::ZERO_ADDRESS)
        return;
    const QString where = QStringLiteral("the ") + setting + QStringLiteral(" of ") + readingName_;
    // The address as a row of 0 and 1 characters, highest bit first, so that the tests below can
    // be plain text searches.
    const QString maskBits = Address::addressToBits(*mask);
    if (*mask == Address::ZERO_ADDRESS || maskBits.contains(QLatin1String("01")))
        fail(where + QStringLiteral(" holds the subnet mask ") + mask->toString()
             + QStringLiteral(", which the ip address command refuses"));
    // The position of the first 0 is the prefix length, 24 for 255.255.255.0. A mask of all ones
    // has no 0 and gives -1, which together with 31 is let through, as those subnets have no
    // separate network and broadcast address.
    const int prefix = int(maskBits.indexOf(u'0'));
    if (prefix < 0 || prefix > 30)
        return;
    const QString host = Address::addressToBits(*address).mid(prefix);
    if (!host.contains(u'1') || !host.contains(u'0'))
        fail(where + QStringLiteral(" holds the address ") + address->toString() + u'/' + QString::number(prefix)
             + QStringLiteral(", the ") + (host.contains(u'1') ? QStringLiteral("broadcast") : QStringLiteral("network"))
             + QStringLiteral(" address of its subnet, which the ip address command refuses"));
}

// Called once for the running and once for the startup ports. Physical ports must exist on the
// device as it was made, so the file only configures them; loopbacks exist only through the file
// and are created here.
void Reader::buildDeviceInterfaces(const XmlNode& e, NodePorts& ports, Config& settings, Node* device)
{
    for (const auto& child : e.children()) {
        const XmlNode& c = *child;
        const QString& n = c.name();
        const QString name = attr(c, "type");
        if (n == QLatin1String("loopback")) {
            auto loopback = std::make_unique<LoopbackInterface>(name, device);
            // Taken before the move, because the settings are read only after the port has been
            // accepted. The same name twice makes add refuse, and the file with it.
            NodeInterface* raw = loopback.get();
            if (!ports.add(std::move(loopback)))
                fail(QStringLiteral("the loopback port ") + name + QStringLiteral(" is given twice"));
            buildDeviceInterface(c, *raw, settings, device);
            continue;
        }
        if (n != QLatin1String("ethernet") && n != QLatin1String("fastEthernet") && n != QLatin1String("serial")) {
            unknown(c);
            continue;
        }
        NodeInterface* port = ports.getInterface(name);
        if (!port)
            fail(QStringLiteral("the device ") + readingName_ + QStringLiteral(" has no port \"") + name
                 + QStringLiteral("\""));
        if (n == QLatin1String("serial")) {
            auto* serial = dynamic_cast<SerialInterface*>(port);
            // The element's name and the port's class must agree before the serial settings are
            // applied through the cast pointer.
            if (!serial)
                fail(QStringLiteral("the port ") + name + QStringLiteral(" is not a serial port"));
            buildDeviceInterface(c, *port, settings, device);
            buildSerialAdditions(c, *serial);
        } else {
            auto* ethernet = dynamic_cast<EthernetInterface*>(port);
            auto* fast = dynamic_cast<FastEthernetInterface*>(port);
            // A fastEthernet element requires a fast port, while an ethernet element may describe
            // either kind. Whether the fast settings are read depends on the port's class, not on
            // the element's name.
            if (!ethernet || (n == QLatin1String("fastEthernet") && !fast))
                fail(QStringLiteral("the port ") + name + QStringLiteral(" is not an ") + n + QStringLiteral(" port"));
            // The settings common to all ports go in first, then those of the port's own kind,
            // each pass walking the same children.
            buildDeviceInterface(c, *port, settings, device);
            buildEthernetAdditions(c, *ethernet);
            if (fast)
                buildFastEthernetAdditions(c, *fast);
        }
    }
}

// Reads what all kinds of port share. `settings` must be the store that belongs to the same half
// as the port, running or startup, since passive entries are tied to the processes found in it.
void Reader::buildDeviceInterface(const XmlNode& e, NodeInterface& port, Config& settings, Node* device)
{
    auto* router = dynamic_cast<Router*>(device);
    // Collected here and written to the port after the loop, so switching on security or sticky
    // learning meanwhile cannot mix learned addresses into the file's set.
    std::set<QString> secure;
    for (const auto& child : e.children()) {
        const XmlNode& c = *child;
        switch (portSettingOf(c.name())) {
        case PortSetting::Description:
            port.setDescription(c.text());
            break;
        case PortSetting::PrimaryIpConfig:
        case PortSetting::SecondaryIpConfig: {
            const bool primary = portSettingOf(c.name()) == PortSetting::PrimaryIpConfig;
            // A loopback takes any mask.
            const QString setting = dynamic_cast<LoopbackInterface*>(&port)
                ? QString()
                : c.name() + QStringLiteral(" of port ") + port.getName();
            buildIpConfig(c, primary ? port.getIPConfig() : port.getSecondaryIPConfig(), setting);
            break;
        }
        case PortSetting::IpInAccessList:
            port.setIpInAccessList(c.text());
            break;
        case PortSetting::IpOutAccessList:
            port.setIpOutAccessList(c.text());
            break;
        case PortSetting::PassiveProtocolSet: {
            // Passive interfaces make sense only with a routing process. The continue leaves the
            // switch and goes on with the port's next child element.
            if (!router)
                continue;
            for (const auto& entry : c.children()) {
                if (entry->name() != QLatin1String("passiveProtocolEntry")) {
                    unknown(*entry);
                    continue;
                }
                const QString type = attr(*entry, "type");
                // Read for every type, so even a RIP entry needs a numeric id, although RIP has
                // one process and does not use it.
                const int id = intAttr(*entry, "id");
                IPProtocol* process = nullptr;
                if (type == QLatin1String("RIP")) {
                    process = settings.getRipProtocol();
                } else {
                    RoutingProtocol kind;
                    Config::ProtocolMap* map;
                    if (type == QLatin1String("EIGRP"))
                        kind = RoutingProtocol::Eigrp, map = &settings.getEigrpProtocols();
                    else if (type == QLatin1String("IGRP"))
                        kind = RoutingProtocol::Igrp, map = &settings.getIgrpProtocols();
                    else if (type == QLatin1String("OSPF"))
                        kind = RoutingProtocol::Ospf, map = &settings.getOspfProtocols();
                    else
                        continue;
                    // Keeps bad numbers out of the map in the same way as buildProtocols does.
                    if (id < 1 || id > 65535)
                        fail(QStringLiteral("the routing process number ") + QString::number(id)
                             + QStringLiteral(" lies outside 1-65535"));
                    // The process is made if the settings do not hold it yet, so that the passive
                    // mark has something to refer to.
                    auto& slot = (*map)[id];
                    if (!slot)
                        slot = router->newProcess(kind, id);
                    process = slot.get();
                }
                if (process)
                    port.setPassive(process, true);
            }
            break;
        }
        case PortSetting::FastSwitching:
            port.setFastSwitching(toFlag(c.text()));
            break;
        case PortSetting::FlowFastSwitching:
            port.setFlowFastSwitching(toFlag(c.text()));
            break;
        case PortSetting::SameInterfaceFastSwitching:
            port.setSameInterfaceFastSwitching(toFlag(c.text()));
            break;
        case PortSetting::EigrpSummaryAddressMap: {
            for (const auto& entry : c.children()) {
                if (entry->name() != QLatin1String("eigrpSummaryAddressEntry")) {
                    unknown(*entry);
                    continue;
                }
                const XmlNode* list = entry->first(QStringLiteral("eigrpSummaryAddressList"));
                if (!list)
                    continue;
                // Indexing makes the set for this key on first use, so several entries with one
                // key add to the same set.
                auto& set = port.getEigrpSummaryAddresses()[intAttr(*entry, "key")];
                for (const auto& item : list->children())
                    if (item->name() == QLatin1String("item"))
                        set.insert(item->text());
                    else
                        unknown(*item);
            }
            break;
        }
        case PortSetting::IsisPriorityLevel1:
            port.setIsisPriorityLevel1(intOf(c), false);
            break;
        case PortSetting::IsisPriorityLevel2:
            port.setIsisPriorityLevel2(intOf(c), false);
            break;
        case PortSetting::OspfPriority:
            port.setOspfPriority(intOf(c), false);
            break;
        case PortSetting::NatInside:
            port.setNat(toFlag(c.text()));
            break;
        case PortSetting::OspfHelloInterval:
            port.setOspfHelloInterval(intOf(c));
            break;
        case PortSetting::OspfDeadInterval:
            port.setOspfDeadInterval(intOf(c));
            break;
        case PortSetting::OspfRetransmitInterval:
            port.setOspfRetransmitInterval(intOf(c));
            break;
        case PortSetting::OspfTransmitDelay:
            port.setOspfTransmitDelay(intOf(c));
            break;
        case PortSetting::OspfCost:
            port.setOspfCost(intOf(c));
            break;
        case PortSetting::OspfAuthenticationKeyMap: {
            for (const auto& entry : c.children()) {
                if (entry->name() != QLatin1String("ospfAuthenticationKeyEntry")) {
                    unknown(*entry);
                    continue;
                }
                // The list has a fixed order, level first and password second. A missing element
                // leaves an empty text in its place, so the positions hold.
                port.setOspfAuthenticationEntry(intAttr(*entry, "key"),
                    QStringList{textIn(*entry, "ospfEncryptionLevel"), textIn(*entry, "ospfPassword")});
            }
            break;
        }
        case PortSetting::SecurityEnabled:
            port.setSecurityEnabled(toFlag(c.text()));
            break;
        case PortSetting::MaxSecureAddresses:
            port.setMaximumSecureAddresses(intOf(c));
            break;
        case PortSetting::SecurityViolationCounter:
            port.setSecurityViolations(intOf(c));
            break;
        case PortSetting::MacAddressSticky:
            port.setSecurityMacAddrSticky(toFlag(c.text()));
            break;
        case PortSetting::SecureMacAddresses: {
            // Passed through MacAddress so that two spellings of one address become a single
            // entry.
            for (const auto& mac : c.children())
                if (mac->name() == QLatin1String("macAddress"))
                    secure.insert(MacAddress(mac->text().trimmed()).toString());
                else
                    unknown(*mac);
            break;
        }
        case PortSetting::Keepalive:
            port.setKeepalive(intOf(c));
            break;
        case PortSetting::IpHelperAddresses: {
            for (const auto& m : c.children())
                if (m->name() == QLatin1String("map"))
                    port.getIpHelperAddresses().insert(addressOf(m->text()));
                else
                    unknown(*m);
            break;
        }
        case PortSetting::FrameRelayMap: {
            for (const auto& entry : c.children()) {
                // The table is keyed by the address as Address spells it, with the DLCI as its
                // value; an entry without a DLCI is left out.
                if (entry->name() != QLatin1String("frameRelayMapEntry")) {
                    unknown(*entry);
                    continue;
                }
                if (const XmlNode* dlci = entry->first(QStringLiteral("dlci")))
                    port.getFrameRelayMap().insert(addressOf(attr(*entry, "key")).toString(), intOf(*dlci));
            }
            break;
        }
        case PortSetting::Other:
            break;
        }
    }
    // An attribute of the port element, applied after the child settings. It has to be set before
    // the snapshot below, which records the port's shutdown state for build to restore.
    port.setShutdown(toFlag(attr(e, "shutdown")));
    // Copied here because the next line moves the set away; in the opposite order the port would
    // be left with an empty set.
    port.getSecureMACAddresses() = secure;
    // Records the state as the file gives it, before any cable is connected. The violation count
    // is read back from the port, so a file without a counter keeps the port's own value.
    portSecurity_.push_back({&port, std::move(secure), port.isShutDown(), port.getSecurityViolations()});
    port.setCdpEnabled(toFlag(attr(e, "cdpEnabled")));
    port.setIsisEnabled(toFlag(attr(e, "isisEnabled")), false);
}

void Reader::buildEthernetAdditions(const XmlNode& e, EthernetInterface& port)
{
    for (const auto& c : e.children()) {
        if (c->name() == QLatin1String("duplexMode")) {
            // The file stores the duplex mode as a code from 1 to 4. Any other number is logged
            // and the port keeps the mode it had.
            switch (intOf(*c)) {
            case 1: port.setDuplexMode(PortDuplexMode::getAutoMode()); break;
            case 2: port.setDuplexMode(PortDuplexMode::getFullMode()); break;
            case 3: port.setDuplexMode(PortDuplexMode::getFullFlowMode()); break;
            case 4: port.setDuplexMode(PortDuplexMode::getHalfMode()); break;
            default: LOG4CXX_WARN(logger, "PortDuplexMode int type unknown - " << intOf(*c));
            }
        } else if (c->name() == QLatin1String("vlanId")) {
            // Refused outright and not replaced by a default, in line with the check in
            // buildVlans.
            if (intOf(*c) == 0)
                fail(QStringLiteral("the vlanId of port ") + port.getName() + QStringLiteral(" of ") + readingName_
                     + QStringLiteral(" is VLAN 0, which no switchport command takes"));
            port.setVlanId(intOf(*c));
        }
    }
}

void Reader::buildFastEthernetAdditions(const XmlNode& e, FastEthernetInterface& port)
{
    // Reads only the elements of a fast port. Everything else is skipped in silence, since the two
    // earlier passes over the same children have dealt with it.
    for (const auto& c : e.children()) {
        const QString& n = c->name();
        if (n == QLatin1String("speed"))
            port.setSpeed(c->text());
        else if (n == QLatin1String("trunkMode"))
            port.setTrunkMode(c->text());
        else if (n == QLatin1String("trunkEncapsulation"))
            port.setTrunkEncapsulation(c->text(), false);
        else if (n == QLatin1String("portFast"))
            port.setPortFast(toFlag(c->text()));
        else if (n == QLatin1String("excludedVlans")) {
            // Added to the port's existing set, one id per vlan element; other elements in the
            // list are logged.
            for (const auto& v : c->children())
                if (v->name() == QLatin1String("vlan"))
                    port.getExcludedVlans().insert(intAttr(*v, "id"));
                else
                    unknown(*v);
        } else if (n == QLatin1String("subInterfaces"))
            buildSubInterfaces(*c, port);
    }
}

void Reader::buildSerialAdditions(const XmlNode& e, SerialInterface& port)
{
    // The clock side set by hasClock is provisional: under the CableSide rule buildConnection sets
    // it again from the cable that joins the two ports.
    for (const auto& child : e.children()) {
        const XmlNode& c = *child;
        const QString& n = c.name();
        if (n == QLatin1String("clockRate"))
            port.setClockRate(intOf(c));
        else if (n == QLatin1String("bandwidth"))
            port.setBandwidth(intOf(c));
        else if (n == QLatin1String("encapsulationProtocol"))
            port.setEncapsulationProtocol(c.text());
        else if (n == QLatin1String("usingChapAuth"))
            port.setUsingChapAuth(toFlag(c.text()));
        else if (n == QLatin1String("lmiType"))
            port.setLmiType(c.text());
        else if (n == QLatin1String("frameInterfaceType"))
            port.setFrameInterfaceType(c.text());
        else if (n == QLatin1String("dlcis")) {
            // Gathered first and handed over as a whole, so the file's list replaces the port's
            // and repeated numbers collapse into one.
            std::set<int> dlcis;
            for (const auto& d : c.children())
                if (d->name() == QLatin1String("dlci"))
                    dlcis.insert(intOf(*d));
                else
                    unknown(*d);
            port.setDlcis(std::move(dlcis));
        } else if (n == QLatin1String("frameRelayRoutes")) {
            SerialInterface::RouteSet routes;
            for (const auto& r : c.children()) {
                if (r->name() != QLatin1String("frameRelayRoute")) {
                    unknown(*r);
                    continue;
                }
                const XmlNode* in = r->first(QStringLiteral("incomingDlci"));
                const XmlNode* out = r->first(QStringLiteral("outgoingDlci"));
                // A missing DLCI becomes -1, which is no valid number for a circuit, and the route
                // is still kept.
                const FrameRelayRoute route(in ? intOf(*in) : -1, out ? intOf(*out) : -1,
                                            textIn(*r, "outgoingPortName"));
                // Keyed by the incoming DLCI, so of two routes for the same one the later in the
                // file wins.
                routes.insert_or_assign(route.getIncomingDlci(), route);
            }
            port.setFrameRelayRoutes(std::move(routes));
        } else if (n == QLatin1String("subInterfaces"))
            buildSubInterfaces(c, port);
        else if (n == QLatin1String("hasClock"))
            port.setClockSide(toFlag(c.text()));
    }
}

void Reader::buildSubInterfaces(const XmlNode& e, NodeInterface& port)
{
    for (const auto& s : e.children()) {
        if (s->name() != QLatin1String("subInterface"))
            continue;
        // Created with its parent port and the name from the type attribute; the checks below name
        // it by that.
        auto sub = std::make_unique<SubInterface>(attr(*s, "type"), &port);
        for (const auto& c : s->children()) {
            const QString& n = c->name();
            // The address is held to the same console rules as that of a whole port.
            if (n == QLatin1String("primaryIpConfig"))
                buildIpConfig(*c, sub->getIPConfig(), QStringLiteral("primaryIpConfig of sub-interface ") + sub->getName());
            else if (n == QLatin1String("dlci"))
                sub->setDlci(intOf(*c));
            else if (n == QLatin1String("vlanId"))
                sub->setVlanId(intOf(*c));
            else if (n == QLatin1String("trunkEncapsulation"))
                sub->setTrunkEncapsulation(c->text());
        }
        // Handed to the parent only after its settings are in, so the port never sees a half-read
        // sub-interface.
        port.addSubInterface(std::move(sub));
    }
}

// ---- connections and attachments ----

void Reader::buildConnection(const XmlNode& e)
{
    Node* ends[2] = {nullptr, nullptr};
    NodeInterface* ports[2] = {nullptr, nullptr};
    std::optional<QString> clockSide;
    for (const auto& c : e.children()) {
        const QString& n = c->name();
        // Index 0 is the initiating end and 1 the destination, in both arrays; -1 marks any other
        // element.
        const int which = n == QLatin1String("initiatingDevice") ? 0 : n == QLatin1String("destinationDevice") ? 1 : -1;
        if (n == QLatin1String("clockSide")) {
            // An empty element counts as no clock side, the same as a missing one.
            if (!c->text().isEmpty())
                clockSide = c->text();
        } else if (which >= 0) {
            const QString type = attr(*c, "type");
            const QString id = attr(*c, "id");
            // The key must be built just as in buildDevices. An unknown key gives a null pointer,
            // which is reported below.
            ends[which] = nodeIndex_.value(type + QLatin1Char('\n') + id);
            if (!ends[which])
                fail(QStringLiteral("a cable names the device ") + type + QLatin1Char(' ') + id
                     + QStringLiteral(", which the file does not hold"));
            const QString name = attr(*c, "interface");
            ports[which] = ends[which]->getInterface(name);
            if (!ports[which])
                fail(QStringLiteral("a cable names the port ") + name + QStringLiteral(" of ") + ends[which]->getName()
                     + QStringLiteral(", which it does not have"));
        } else {
            unknown(*c);
        }
    }
    // Testing the devices is enough: an end whose port was not found has failed already, so a
    // device that is set always comes with its port.
    if (!ends[0] || !ends[1])
        fail(QStringLiteral("a cable lacks one of its ends"));
    // Either would drop a cable unseen: a port holds one cable, to another port.
    const QString cable = QStringLiteral("the cable ") + attr(e, "name");
    if (ports[0] == ports[1])
        fail(cable + QStringLiteral(" joins the port ") + ports[0]->getName() + QStringLiteral(" of ")
             + deviceLabel(*ends[0]) + QStringLiteral(" to itself"));
    for (int i = 0; i < 2; ++i) {
        // Set by the last two lines of this method for earlier cables, so the second cable in the
        // file to use a port is the one reported.
        if (ports[i]->getConnection())
            fail(cable + QStringLiteral(" names the port ") + ports[i]->getName() + QStringLiteral(" of ")
                 + deviceLabel(*ends[i]) + QStringLiteral(", which another cable of the file holds"));
        if (!ConnectionRules::takesCable(*ports[i]))
            fail(cable + QStringLiteral(" names the port ") + ports[i]->getName() + QStringLiteral(" of ")
                 + deviceLabel(*ends[i]) + QStringLiteral(", which takes no cable"));
        // Catches connectors that share one physical socket: the port itself may be free while its
        // counterpart already holds the cable.
        if (const NodeInterface* other = ConnectionRules::otherCabledConnectorPort(*ends[i], *ports[i]))
            fail(cable + QStringLiteral(" names the port ") + ports[i]->getName() + QStringLiteral(" of ")
                 + deviceLabel(*ends[i]) + QStringLiteral(", which takes one cable and holds another on ")
                 + other->getName());
    }
    // A cable no back panel makes would run as no real one can.
    if (const auto refusal = ConnectionRules::joinRefusal(*ends[0], *ports[0], *ends[1], *ports[1])) {
        const QString joins = cable + QStringLiteral(" joins the port ") + ports[0]->getName() + QStringLiteral(" of ")
            + deviceLabel(*ends[0]) + QStringLiteral(" to the port ") + ports[1]->getName();
        // Two different ports of one device get this far, since the earlier test caught only a
        // port joined to itself.
        if (*refusal == CableRefusal::ToItself)
            fail(joins + QStringLiteral(" of the same device"));
        const bool serialFirst = *refusal == CableRefusal::SerialToEthernet;
        fail(joins + QStringLiteral(" of ") + deviceLabel(*ends[1]) + QStringLiteral(", ")
             + (serialFirst ? QStringLiteral("a serial port to an Ethernet one")
                            : QStringLiteral("an Ethernet port to a serial one")));
    }
    auto link = std::make_shared<Connection>(ends[0], ports[0]);
    try {
        link->setDestination(ends[1], ports[1]);
    } catch (const std::exception& ex) {
        LOG4CXX_ERROR(logger, "problem with connection.setDestination " << ex.what());
    }
    // Only these three exact words choose a color; any other text, or none, leaves the link
    // without one.
    const QString color = attr(e, "color");
    if (color == QLatin1String("green"))
        link->setColor(Connection::GREEN);
    else if (color == QLatin1String("red"))
        link->setColor(Connection::RED);
    else if (color == QLatin1String("white"))
        link->setColor(Connection::WHITE);
    else
        link->setColor(std::nullopt);
    link->setClockSide(clockSide);
    if (rules_.clockSide == ReadingRules::ClockSide::CableSide) {
        // The clocking end keeps its DCE role and with it the clock rate it was given.
        auto* from = dynamic_cast<SerialInterface*>(ports[0]);
        auto* to = dynamic_cast<SerialInterface*>(ports[1]);
        // Applies only between two serial ports with a clock side given; otherwise the ports keep
        // what their own hasClock elements said.
        if (from && to && clockSide) {
            const bool fromClocks = *clockSide == Connection::INITIATER_HAS_CLOCK;
            const bool toClocks = *clockSide == Connection::DESTINATION_HAS_CLOCK;
            // A text that is neither of the two constants changes nothing. Otherwise exactly one
            // end clocks, so both ports are set together and cannot both claim the role.
            if (fromClocks || toClocks) {
                from->setClockSide(fromClocks);
                to->setClockSide(toClocks);
            }
        }
    }
    // Both ports share the one link. Attaching it can make them learn addresses or count
    // violations, which is why build restores tables and port security after the cables.
    ports[0]->setConnection(link);
    ports[1]->setConnection(link);
}

// Collects the data and position in any order, then builds the attachment and adds it to the
// network.
void Reader::buildAttachment(const XmlNode& e)
{
    QString data;
    std::optional<QPoint> point;
    for (const auto& c : e.children()) {
        if (c->name() == QLatin1String("attachmentData"))
            data = c->text();
        else if (c->name() == QLatin1String("point"))
            point = QPoint(intAttr(*c, "x"), intAttr(*c, "y"));
        else
            unknown(*c);
    }
    // The file keeps name and type apart; "notes" and "txt" become the file name "notes.txt".
    Attachment a = Attachment::fromEncoded(attr(e, "name") + QLatin1Char('.') + attr(e, "type"), data);
    // An attachment without a point is placed at 100, 100.
    a.setPoint(point.value_or(QPoint(100, 100)));
    network_->addAttachment(a);
}

}  // namespace

// Every failure of the kinds caught here is logged and leaves as a BuildNetworkException, so
// callers have one type to handle. They get either a complete network or none: when reading
// throws, the Reader is destroyed with whatever it had built.
std::unique_ptr<Network> readNetworkDocument(const XmlNode& root, const ReadingRules& rules)
{
    const auto& logger = rules.logger;
    try {
        Reader reader(rules);
        return reader.build(root);
    } catch (const PlexavianException& e) {
        LOG4CXX_ERROR(logger, "Parse exception " << logging::text(e.getMessage()));
        throw BuildNetworkException(e.getMessage());
    } catch (const TextError& e) {
        LOG4CXX_ERROR(logger, "Parse exception " << logging::text(e.getMessage()));
        throw BuildNetworkException(QStringLiteral("Exception ") + e.getMessage());
    } catch (const std::exception& e) {
        // The broadest handler has to stay last, because handlers are tried in order and it would
        // take any exception derived from std::exception before a more specific one.
        LOG4CXX_ERROR(logger, "Parse exception " << e.what());
        throw BuildNetworkException(QStringLiteral("Exception ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace kv
