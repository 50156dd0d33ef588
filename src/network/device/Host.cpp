/*
 * Implements the end devices of the simulated network: one Ethernet port, ping, traceroute, telnet
 * and a DHCP client. Ping and telnet first check the host's own settings, then send a packet
 * through the port; a RouteException means it did not arrive, and results come back in the data of
 * the same packet object. Failures reach the user as messages recorded in the network. The DHCP
 * client keeps its state as flags in the running configuration and repeats a failed search on a
 * timer until an address is found or automatic addressing is switched off.
 */
#include "network/device/Host.h"

#include "network/port/Connection.h"
#include "network/port/EthernetInterface.h"
#include "network/Network.h"
#include "network/NetworkResources.h"
#include "network/packet/Packet.h"
#include "network/routing/RouteException.h"
#include "network/switch/Switch.h"
#include "util/Scheduler.h"
#include "util/UtilHelper.h"

namespace kv {

namespace {

QString bundle(const QString& key)
{
    return NetworkResources::getInstance().get(key);
}

QString bundle(const QString& key, const QVariantList& arguments)
{
    return NetworkResources::getInstance().getFormattedString(key, arguments);
}

const QString kGatewayKey = QStringLiteral("defaultgateway");

}  // namespace

EndHost::EndHost(const QString& type) : AbstractNode(type)
{
    buildHost();
}

EndHost::EndHost(const QString& type, QPoint point, QSize size) : AbstractNode(type, point, size)
{
    buildHost();
}

EndHost::~EndHost() = default;

// Shared by both constructors. The port is set up before it is moved into the port list, since the
// local pointer is empty afterwards; the other methods rely on this port being there.
void EndHost::buildHost()
{
    auto port = std::make_unique<EthernetInterface>(QString(E00), QPoint(132, 36), 15, this);
    port->setVlanId(1);
    port->setDuplexMode(PortDuplexMode::getHalfMode());
    getRunningPorts()->add(std::move(port));
    setMACAddress(MacAddress::generate());
    Config& store = *getRunningConfig();
    store.putBoolean(Node::OBTAIN_IP_ADDRESS_AUTO, false);
    store.putBoolean(Node::IS_DHCP_SEARCH_RUNNING, false);
    store.remove(Node::DHCP_DOMAIN_NAME);
}

// The host's address settings live in its single port, so a change made through this reference is
// a change to the port, even though the method is const.
IPConfig& EndHost::ipConfig() const
{
    return getE00Interface()->getIPConfig();
}

// An empty list is ignored, so callers can pass their reasons without checking them. A host that
// is in no network drops the messages.
void EndHost::record(const QStringList& texts)
{
    if (getNetwork() && !texts.isEmpty())
        getNetwork()->addMultipleSleuthixMessages(texts);
}

QString EndHost::toString() const
{
    auto point = [](const std::optional<QPoint>& p) {
        return p ? QStringLiteral("(%1,%2)").arg(p->x()).arg(p->y()) : QStringLiteral("null");
    };
    auto size = [](const std::optional<QSize>& s) {
        return s ? QStringLiteral("(%1x%2)").arg(s->width()).arg(s->height()) : QStringLiteral("null");
    };
    QStringList ports;
    for (NodeInterface* port : getInterfaces())
        ports << port->getName() + QLatin1Char(' ') + port->getIPConfig().toString();
    return getType() + QStringLiteral(" [ type=") + getType() + QStringLiteral(", id=")
        + getId().value_or(QStringLiteral("null")) + QStringLiteral(", point=") + point(getPoint())
        + QStringLiteral(", dimension=") + size(getDimension()) + QStringLiteral(", runningConfig=")
        + getRunningConfig()->toString() + QStringLiteral(", runningPorts=") + ports.join(QStringLiteral(", "))
        + QStringLiteral(" ]");
}

// ---- reachability ----

QStringList EndHost::configuredForComm(const Address& destination) const
{
    const IPConfig& own = ipConfig();
    if (!own.getIPAddress())
        return {bundle(QStringLiteral("musthaveipadd"))};
    QStringList reasons;
    const auto& address = *own.getIPAddress();
    const auto& mask = own.getSubnetMask();
    const auto& gateway = own.getDefaultGateway();
    if (checksDefaultGateway() && mask && gateway
        && Address::getNetwork(*gateway, mask) != Address::getNetwork(address, mask))
        reasons << bundle(QStringLiteral("hostBadDefaultGateway"), {getId().value_or(QString())});

    NodeInterface* port = getE00Interface();
    const std::shared_ptr<Connection>& connection = port->getConnection();
    const bool remote = mask && Address::getNetwork(address, mask) != Address::getNetwork(destination, mask);
    const bool holds = connection && connection->isContainsAddress(destination);
    const QString notFound = bundle(QStringLiteral("addressnotfound"), {destination.toString()});
    // A remote destination needs a gateway unless it sits on the direct link. If the link leads to
    // a switch, that switch must also be able to reach the gateway; behind another device the
    // packet itself has to find out.
    if (remote && !holds) {
        if (!gateway) {
            reasons << notFound;
        } else if (connection) {
            NodeInterface* far = connection->getOtherEnd(this);
            Node* farDevice = far ? far->getNode() : nullptr;
            if (farDevice && farDevice->isSwitch() && !farDevice->isConnectedToAddress(*gateway, mask, far))
                reasons << notFound;
        }
    } else if (connection && mask) {
        // For a destination in the own network or on the direct link, the subnet mask found there
        // must equal this host's mask, otherwise it is reported as not found.
        const std::optional<Address> found = getDestinationSubnet(port, destination, mask);
        if (!found || *found != *mask)
            reasons << notFound;
    }
    if (!mask)
        reasons << bundle(QStringLiteral("nosubmask"));
    if (!connection)
        reasons << bundle(QStringLiteral("noconnect"));
    return reasons;
}

void EndHost::handleRouteException(const Address& destination, const QStringList& reasons)
{
    // An exception without reasons still has to tell the user something, so the general message
    // for the destination stands in.
    if (reasons.isEmpty())
        record({bundle(QStringLiteral("addressnotfound"), {destination.toString()})});
    else
        record(reasons);
}

// ---- ping ----

bool EndHost::ping(const Address& destination)
{
    const IPConfig& own = ipConfig();
    // Cleared first, so that the output of this ping cannot show a TTL left by an earlier one.
    replyTtl_.reset();
    // The own address answers without a packet, so this succeeds even when the port has no
    // connection.
    if (own.getIPAddress() && *own.getIPAddress() == destination)
        return true;
    const QStringList reasons = configuredForComm(destination);
    record(reasons);
    if (!reasons.isEmpty())
        return false;
    Packet request(Packet::ECHO_REQUEST, own.getIPAddress(), destination);
    request.setIpTtl(Packet::HOST_INITIAL_IP_TTL);
    if (own.getDefaultGateway())
        request.setData(kGatewayKey, *own.getDefaultGateway());
    try {
        // Returning without an exception is the sign of success; no reply is inspected here.
        getE00Interface()->transmitPacket(request);
        return true;
    } catch (const RouteException& e) {
        handleRouteException(destination, e.getErrors());
        return false;
    }
}

QString EndHost::getPingSuccessOutput(const QString& address, qint64 count)
{
    QString out = QStringLiteral("\n") + bundle(QStringLiteral("hostpinging"), {address}) + QStringLiteral("\n\n");
    // Falls back to the host's initial TTL when no reply TTL is stored. A count of zero or less
    // prints just the heading and the statistics.
    const int ttl = replyTtl_.value_or(Packet::HOST_INITIAL_IP_TTL);
    for (qint64 i = 0; i < count; ++i)
        out += QStringLiteral("$D$$D$") + bundle(QStringLiteral("goodhostpingreply"), {address, ttl})
            + QStringLiteral("\n");
    return out
        + bundle(QStringLiteral("goodhostpingstats"), {address, QString::number(count), QString::number(count)})
        + QStringLiteral("\n");
}

QString EndHost::getPingFailedOutput(const QString& address, qint64 count)
{
    QString out = QStringLiteral("\n") + bundle(QStringLiteral("hostpinging"), {address}) + QStringLiteral("\n\n");
    for (qint64 i = 0; i < count; ++i)
        out += QStringLiteral("$D$$D$") + bundle(QStringLiteral("badhostpingreply")) + QStringLiteral("\n");
    return out + bundle(QStringLiteral("badhostpingstats"), {address, QString::number(count), QString::number(count)})
        + QStringLiteral("\n");
}

// Does two things: it records the message in the network and returns the line for the console,
// with blanks around the typed address removed.
QString EndHost::getPingBadAddrOutput(const QString& address)
{
    record({bundle(QStringLiteral("invalidaddress"))});
    return bundle(QStringLiteral("unknownhost")) + QLatin1Char(' ') + address.trimmed() + QStringLiteral("\n");
}

// ---- traceroute ----

QString EndHost::traceRoute(const Address& destination, const std::optional<QString>& name)
{
    const QString header = name ? QStringLiteral("Tracing route to ") + *name + QStringLiteral(" [")
                                      + destination.toString() + QStringLiteral("]\nover a maximum of 30 hops:\n \n")
                                : UtilHelper::getDelay(4000) + QStringLiteral("Tracing route to ")
                                      + destination.toString() + QStringLiteral(" over a maximum of 30 hops\n \n");
    Packet request(Packet::ECHO_REQUEST, ipConfig().getIPAddress(), destination);
    // The probe leaves as a ping does: a layer-3 switch routes by the gateway.
    if (ipConfig().getDefaultGateway())
        request.setData(kGatewayKey, *ipConfig().getDefaultGateway());
    // The list is put in empty before sending so that hops can be added on the way. The request is
    // declared outside the try block, so the hops gathered before a failure can still be read.
    request.setData(Packet::TRACE_ROUTES, AddressList{});
    auto hops = [&request] {
        const auto* list = request.getDataAs<AddressList>(Packet::TRACE_ROUTES);
        return list ? *list : AddressList{};
    };
    try {
        getE00Interface()->transmitPacket(request);
    } catch (const RouteException&) {
        const AddressList recorded = hops();
        // Pads the row number to three characters, "  9" and " 10", so the columns stay aligned.
        auto tag = [](int i) { return (i < 10 ? QStringLiteral("  ") : QStringLiteral(" ")) + QString::number(i); };
        QString out = header;
        int i = 1;
        for (const Address& hop : recorded) {
            out += UtilHelper::getDelay(250) + tag(i) + QStringLiteral("     12 ms    14 ms   12 ms ") + hop.toString()
                + QStringLiteral("\n");
            ++i;
        }
        // The star rows fill up to row 30: after two recorded hops, i is 3 and rows 3 to 30
        // follow. With 30 hops or more, i is already past 30 and one star row is still printed.
        const int last = std::max(30, i);
        for (; i <= last; ++i)
            out += tag(i) + QStringLiteral(" *") + UtilHelper::getDelay(200) + QStringLiteral("  *")
                + UtilHelper::getDelay(200) + UtilHelper::getDelay(200) + QStringLiteral("  *\n");
        return out + QStringLiteral("\nTrace complete.\n \n");
    }
    const QString timing = QStringLiteral("   12 ms    14 ms    12 ms   ") + UtilHelper::getDelay(4000);
    QString out = QStringLiteral("\n") + header;
    const AddressList recorded = hops();
    int i = 1;
    for (const Address& hop : recorded)
        out += QStringLiteral("  ") + QString::number(i++) + timing + hop.toString() + QStringLiteral("\n");
    // The hops do not count the destination, so it gets the next number: two hops take rows 1 and
    // 2 and the destination row 3.
    out += QStringLiteral("  ") + QString::number(i) + timing + destination.toString() + QStringLiteral("\n");
    return out + QStringLiteral("\nTrace complete.\n \n");
}

// ---- telnet ----

Node* EndHost::telnet(const Address& destination)
{
    const IPConfig& own = ipConfig();
    if (own.getIPAddress() && *own.getIPAddress() == destination)
        return nullptr;
    if (!configuredForComm(destination).isEmpty())
        return nullptr;
    Packet request(Packet::TELNET_REQUEST, own.getIPAddress(), destination);
    if (own.getDefaultGateway())
        request.setData(kGatewayKey, *own.getDefaultGateway());
    try {
        getE00Interface()->transmitPacket(request);
    } catch (const RouteException& e) {
        handleRouteException(destination, e.getErrors());
        return nullptr;
    }
    // The packet data holds a pointer to the device, so both the entry and the pointer in it can
    // be missing; either case is reported as address not found.
    auto* const* reached = request.getDataAs<Node*>(QStringLiteral("Telnet Data Packet"));
    if (!reached || !*reached) {
        handleRouteException(destination, {});
        return nullptr;
    }
    if ((*reached)->isHost()) {
        record({bundle(QStringLiteral("nohosttel"))});
        return nullptr;
    }
    // The fallback is evaluated even when the packet has a source, so the own address must exist;
    // the empty result of configuredForComm above guarantees that.
    startTelnetSession(destination, request.getSource().value_or(*own.getIPAddress()), *reached);
    return *reached;
}

// ---- DHCP client ----

void EndHost::lookForDhcpServer(bool obtain)
{
    IPConfig& own = ipConfig();
    NodeInterface* port = getE00Interface();
    const QString macText = getMACAddress() ? getMACAddress()->toString() : QString();
    if (!obtain) {
        // The release goes out before the settings are cleared, as it carries the current address
        // as its source.
        Packet release(Packet::DHCP_RELEASE, own.getIPAddress(), Address::BROADCAST_ADDRESS);
        if (getMACAddress())
            release.setData(Packet::DHCP_RELEASE, *getMACAddress());
        try {
            port->transmitPacket(release);
        } catch (const RouteException&) {
            // A release that reaches no server changes nothing there.
        }
        own.setIPAddress(std::nullopt, std::nullopt);
        own.setDefaultGateway(std::nullopt);
        setDhcpDomainName(std::nullopt);
        return;
    }
    own.setIPAddress(Address::ZERO_ADDRESS, Address::ZERO_ADDRESS);
    Packet discover(Packet::DHCP_DISCOVER, Address::ZERO_ADDRESS, Address::BROADCAST_ADDRESS);
    if (getMACAddress())
        discover.setData(Packet::DHCP_DISCOVER, *getMACAddress());
    try {
        port->transmitPacket(discover);
        // The answer is read from the request itself, since the offer is stored in the data of the
        // packet that was sent.
        if (const auto* offer = discover.getDataAs<DhcpOffer>(Packet::DHCP_OFFER)) {
            own.setIPAddress(offer->address, offer->mask);
            own.setDefaultGateway(offer->defaultRouter);
            setDhcpDomainName(offer->domainName);
        } else {
            own.setIPAddress(std::nullopt, std::nullopt);
        }
    } catch (const RouteException&) {
        own.setIPAddress(std::nullopt, std::nullopt);
        own.setDefaultGateway(std::nullopt);
        setDhcpDomainName(std::nullopt);
    }
    // Runs for each failed try, so the timer's repeated searches record the message again.
    if (!own.getIPAddress())
        record({bundle(QStringLiteral("dhcpservernotfound"))});
}

void EndHost::setObtainIpAddressAuto(bool obtain)
{
    // Setting the same value again must not send another release or discover packet.
    if (getRunningConfig()->getBoolean(Node::OBTAIN_IP_ADDRESS_AUTO) == obtain)
        return;
    getRunningConfig()->putBoolean(Node::OBTAIN_IP_ADDRESS_AUTO, obtain);
    // The first search runs at once; the timer is started just when it brought no address.
    lookForDhcpServer(obtain);
    if (obtain && !ipConfig().getIPAddress())
        startDhcpSearchTimer();
    else if (!obtain)
        turnTimersOff();
}

void EndHost::startDhcpSearchTimer()
{
    if (!timer_) {
        // The timer is created once and used again. Its action may call turnTimersOff, because
        // that stops the timer without destroying the action being run.
        timer_ = std::make_unique<Timer>(DHCP_SEARCH_PERIOD_MS, [this] {
            lookForDhcpServer(true);
            if (ipConfig().getIPAddress())
                turnTimersOff();
        });
        timer_->setInitialDelay(DHCP_SEARCH_PERIOD_MS);
        timer_->setRepeats(true);
    }
    if (!timer_->isRunning())
        timer_->start();
    getRunningConfig()->putBoolean(Node::IS_DHCP_SEARCH_RUNNING, true);
}

// Leaves the search flag set, and that is how resumeTimers knows whether to start again.
// turnTimersOff clears the flag and so ends the search for good.
void EndHost::pauseTimers()
{
    if (timer_)
        timer_->stop();
}

void EndHost::resumeTimers()
{
    if (isDhcpSearchRunning())
        startDhcpSearchTimer();
}

void EndHost::turnTimersOff()
{
    if (timer_)
        timer_->stop();
    getRunningConfig()->putBoolean(Node::IS_DHCP_SEARCH_RUNNING, false);
}

bool EndHost::isObtainIpAddressAuto() const
{
    return getRunningConfig()->getBoolean(Node::OBTAIN_IP_ADDRESS_AUTO);
}

bool EndHost::isDhcpSearchRunning() const
{
    return getRunningConfig()->getBoolean(Node::IS_DHCP_SEARCH_RUNNING);
}

// No name removes the key instead of storing an empty text, the same state that buildHost starts
// with.
void EndHost::setDhcpDomainName(const std::optional<QString>& name)
{
    if (name)
        getRunningConfig()->put(Node::DHCP_DOMAIN_NAME, *name);
    else
        getRunningConfig()->remove(Node::DHCP_DOMAIN_NAME);
}

std::optional<QString> EndHost::getDhcpDomainName() const
{
    return getRunningConfig()->getString(Node::DHCP_DOMAIN_NAME);
}

// ---- models ----

Host::Host() : EndHost(QString(DISPLAY_NAME)) {}

Host::Host(QPoint point, QSize size) : EndHost(QString(DISPLAY_NAME), point, size) {}

// The constructor has already given the new host its port and default settings when copyInto
// receives it.
std::unique_ptr<Node> Host::copy() const
{
    auto device = std::make_unique<Host>();
    copyInto(*device);
    return device;
}

WirelessHost::WirelessHost() : EndHost(QString(DISPLAY_NAME)) {}

WirelessHost::WirelessHost(QPoint point, QSize size) : EndHost(QString(DISPLAY_NAME), point, size) {}

std::unique_ptr<Node> WirelessHost::copy() const
{
    auto device = std::make_unique<WirelessHost>();
    copyInto(*device);
    return device;
}

}  // namespace kv
