/*
 * Carries the questions that a network asks of a partner's network across a link, and answers the
 * same questions when the partner asks them. On the asking side a method tests the link and the
 * session, fills a message and waits in ask, which keeps the network on a shared list meanwhile.
 * On the answering side serve gives the session two handlers; processReceivedMessage checks the
 * sender, finds the connector by network name and works on the port across from it. The installed
 * session, the warnings and the copy functions are shared by the whole program.
 */
#include "peer/ConfluoFacade.h"

#include "util/ConfluoResources.h"
#include "peer/PeerCodec.h"
#include "peer/PeerSession.h"
#include "network/device/Config.h"
#include "network/link/Confluo.h"
#include "network/port/Connection.h"
#include "network/Network.h"
#include "network/port/NodeInterface.h"
#include "network/addr/NumberFormatError.h"
#include "network/packet/Packet.h"
#include "network/packet/PacketXmlReader.h"
#include "network/routing/RouteException.h"
#include "network/port/SerialInterface.h"
#include "network/link/SwitchProxies.h"
#include "util/Logging.h"

#include <QMutex>
#include <QMutexLocker>

#include <stdexcept>

namespace kv {

static auto logger = kv::logging::getLogger("ConfluoFacade");

namespace {

// Until the messaging session is installed nobody is signed in.
class SilentSession : public PeerSession {
public:
    bool isConnectedAndLoggedIn() const override { return false; }
    QString getUser() const override { return QString(); }
    QString getResource() const override { return QString(); }

protected:
    // With nobody signed in there is no server to carry the message, so it is dropped.
    void transmit(const PeerMessage&) override {}
};

// Null means that no session is installed, and programSession then gives the silent one. The
// pointer is not owned here: whoever installs a session keeps it alive, or sets null before it
// goes.
PeerSession* installedSession = nullptr;

// Built on the first call and kept to the end of the program, so a reference taken from
// programSession stays good.
PeerSession& silentSession()
{
    static SilentSession session;
    return session;
}

// The local stand-in for a far device until the device models provide their own:
// it answers its model and type, and nothing else.
class RemoteDevice : public Node {
public:
    RemoteDevice(const QString& type, NodeModel model) : type_(type), model_(model), config_(this) {}
    std::optional<QString> getId() const override { return std::nullopt; }
    QString getName() const override { return type_; }
    Network* getNetwork() const override { return nullptr; }
    Config* getRunningConfig() const override { return &config_; }
    NodeModel getModel() const override { return model_; }
    QString getType() const override { return type_; }

private:
    QString type_;
    NodeModel model_;
    // Mutable because getRunningConfig is const but hands out a pointer through which the config
    // can be changed.
    mutable Config config_;
};

// The device factory that a new facade starts with. It goes by the exact type name that the peer
// sent, and a name it does not know gives null, which getNode passes on and getConnectedRouters
// leaves out of its list. A further device type needs its entry here before this factory can stand
// in for it.
std::unique_ptr<Node> standInFor(const QString& type, Confluo& confluo)
{
    // A far switch is stood in for by a proxy that asks the real one through the link.
    if (type == QLatin1String(Switch1900::DISPLAY_NAME))
        return std::make_unique<Switch1900Proxy>(&confluo);
    if (type == QLatin1String(Switch2950::DISPLAY_NAME))
        return std::make_unique<Switch2950Proxy>(&confluo);
    if (type == QLatin1String(Switch3550::DISPLAY_NAME))
        return std::make_unique<Switch3550Proxy>(&confluo);
    static const QMap<QString, NodeModel> models{
        {QStringLiteral("Host"), NodeModel::Host},
        {QStringLiteral("2600 Router"), NodeModel::Router2600},
    };
    const auto it = models.constFind(type);
    if (it == models.cend())
        return nullptr;
    return std::make_unique<RemoteDevice>(type, *it);
}

// Both ends of a link go by this test: receivedPacket sends an update without waiting, and
// processReceivedMessage gives no reply to one. If two programs disagree on a type, either the
// asker waits for a reply that does not come, or a reply arrives that nobody waits for.
bool isRoutingUpdate(const QString& type)
{
    return type == Packet::RIP_UPDATE || type == Packet::EIGRP_UPDATE || type == Packet::OSPF_UPDATE
        || type == Packet::IGRP_UPDATE;
}

// A missing address is written as the word "null", so that the three parts of an IP config stay
// three when the text is split at its blanks. addressFrom reads the word back.
QString addressText(const std::optional<Address>& a)
{
    return a ? a->toString() : QStringLiteral("null");
}

// The inverse of addressText; empty text counts as no address too. A NumberFormatError from
// Address is let through, and toIPConfig catches it.
std::optional<Address> addressFrom(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String("null"))
        return std::nullopt;
    return Address(text);
}

// Cuts at the first slash: "user/R1" gives "user", and an address without a slash comes back
// whole. The answering side stores its partner in this form and compares senders by it, so the
// resource plays no part there.
QString bareAccount(const QString& address)
{
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    return slash < 0 ? address : address.left(slash);
}

// "user/R1" gives "R1", and "user/a/b" gives "a/b", as only the first slash divides. Without a
// slash the result is a null string.
QString resourceOf(const QString& address)
{
    const qsizetype slash = address.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : address.mid(slash + 1);
}

// These field names are the agreement between two programs: the asking methods set and read them,
// and processReceivedMessage does the reverse on the other side. Renaming one cuts this program
// off from partners that still use the old name.
const QString kResult = QStringLiteral("result");
const QString kPort = QStringLiteral("connectedInterfaceName");
const QString kPacket = QStringLiteral("kovrelPacket");
const QString kIpc = QStringLiteral("ipc");
const QString kAddress = QStringLiteral("address");
const QString kMask = QStringLiteral("mask");
const QString kDestNetwork = QStringLiteral("destNetwork");
const QString kDestConfluo = QStringLiteral("destConfluo");
const QString kRequestNetwork = QStringLiteral("requestNetwork");
const QString kRequestConfluo = QStringLiteral("requestConfluo");
const QString kNetwork = QStringLiteral("network");
// The packet-received reply's optional field: the hops that a traced packet
// passed on the far side, as addresses separated by blanks. A program that
// does not know it ignores it.
const QString kTraceHops = QStringLiteral("traceHops");

// One slot for all facades, built on first use. It is empty until a warning is set, so callers
// test it before the call.
ConfluoFacade::MismatchWarning& mismatchWarning()
{
    static ConfluoFacade::MismatchWarning warning;
    return warning;
}

// A link is refused when the peer runs another product or version.
bool refusedAsMismatch(const QString& peerAddress, const QString& ownResource)
{
    // The resource is compared whole, so "R1" and "R2" do not link. The test is made on both
    // sides: on the request in processReceivedMessage and on the reply in connectToRemoteNetwork.
    const QString peerResource = resourceOf(peerAddress);
    if (peerResource == ownResource)
        return false;
    KV_LOG_WARN(logger, QStringLiteral("refused a link with ") + peerAddress
                            + QStringLiteral(": it runs another product or version"));
    // Calling an empty std::function throws, hence the test. The arguments go in the order own
    // resource, peer's resource, account.
    if (mismatchWarning())
        mismatchWarning()(ownResource, peerResource, peerAddress.section(QLatin1Char('/'), 0, 0));
    return true;
}

ConfluoFacade::TooLargeWarning& tooLargeWarning()
{
    static ConfluoFacade::TooLargeWarning warning;
    return warning;
}

// `tell`: through the installed warning; the side that asked for the link
// hears of it from the refused link itself.
void warnTooLarge(const QString& peerAddress, bool own, bool tell)
{
    // `own` says whose network is too large: true for this program's, false for the partner's. The
    // log gets its line in both cases, also when `tell` is false.
    const QString account = peerAddress.section(QLatin1Char('/'), 0, 0);
    KV_LOG_ERROR(logger, (own ? QStringLiteral("this program's network is") : QStringLiteral("the network of ") + account
                                                                           + QStringLiteral(" is"))
                             + QStringLiteral(" too large to travel through the server; not linked with ") + account);
    if (tell && tooLargeWarning())
        tooLargeWarning()(account, own);
}

// The refusal is a field of its own beside the result and travels both ways: in the request when
// the asker's network is too large, in the reply when the partner's is.
bool refusedAsTooLarge(const PeerMessage& message)
{
    return message.field(QLatin1String(ConfluoFacade::REFUSAL)) == QLatin1String(ConfluoFacade::TOO_LARGE);
}

// The functions that write a network as text and that open, read and close the copy of a partner's
// network. Each may be empty, and the callers test for that, so a link can also be made without
// copies.
ConfluoFacade::NetworkCopies& networkCopies()
{
    static ConfluoFacade::NetworkCopies copies;
    return copies;
}

const char* const kNotConverted = "Crap, the network didn't convert into XML";

}  // namespace

namespace peerfields {

// Writes address, mask and gateway in the order in which toIPConfig reads them. A config without a
// gateway ends in "null" and still has three parts.
QString fromIPConfig(const IPConfig& config)
{
    return addressText(config.getIPAddress()) + QLatin1Char(' ') + addressText(config.getSubnetMask())
        + QLatin1Char(' ') + addressText(config.getDefaultGateway());
}

// The text comes from a peer, so its form is not taken for granted. The split keeps empty parts: a
// doubled blank gives four parts, and the text is turned down.
std::optional<IPConfig> toIPConfig(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(' '));
    if (parts.size() != 3)
        return std::nullopt;
    // One part that does not read gives no config at all, not a config with some of its values
    // set.
    try {
        IPConfig config;
        config.setIPAddress(addressFrom(parts.at(0)), addressFrom(parts.at(1)));
        config.setDefaultGateway(addressFrom(parts.at(2)));
        return config;
    } catch (const NumberFormatError&) {
        return std::nullopt;
    }
}

}  // namespace peerfields

// The session is held as a pointer and not owned, so it must outlive the facade.
ConfluoFacade::ConfluoFacade(PeerSession& session) : session_(&session), deviceFactory_(standInFor) {}

PeerSession& ConfluoFacade::programSession()
{
    return installedSession ? *installedSession : silentSession();
}

// Null brings back the silent session. The change shows in the next call of programSession; a
// facade built earlier does not follow it, as it holds its own pointer.
void ConfluoFacade::setProgramSession(PeerSession* session)
{
    installedSession = session;
}

void ConfluoFacade::setTooLargeWarning(TooLargeWarning warning) { tooLargeWarning() = std::move(warning); }

void ConfluoFacade::setProductMismatchWarning(MismatchWarning warning)
{
    mismatchWarning() = std::move(warning);
}

// Replaces the whole set for all facades at once, so a function left empty in `copies` switches
// that step off.
void ConfluoFacade::setNetworkCopies(NetworkCopies copies)
{
    networkCopies() = std::move(copies);
}

// Gives the shared set itself and not a copy, so a later setNetworkCopies shows through the
// reference.
const ConfluoFacade::NetworkCopies& ConfluoFacade::getNetworkCopies()
{
    return networkCopies();
}

// ---- requests ----

bool ConfluoFacade::canAsk(const Confluo& confluo) const
{
    // Both are needed: the linked connector names the partner to write to, and the signed-in
    // session carries the message. A method that has to tell an unlinked connector from a
    // signed-out program tests the two apart, as getIpConfig does.
    return confluo.isConnected() && session_->isConnectedAndLoggedIn();
}

// Fills in what the requests over an existing link have in common: the partner's network and
// connector as the destination, this side's as the origin. The partner sends both pairs back the
// other way round. A value that is missing here is set as a null string, so the field is still
// set.
PeerMessage ConfluoFacade::linkRequest(Confluo& confluo, const QString& id) const
{
    PeerMessage message;
    message.id = id;
    message.to = confluo.getCurrentRemoteUser().value_or(QString());
    message.set(kDestNetwork, confluo.getCurrentRemoteNetwork().value_or(QString()));
    // processReceivedMessage finds the connector by the network name and only sends this field
    // back, so the fixed letter does not select anything there.
    message.set(kDestConfluo, QStringLiteral("A"));
    message.set(kRequestNetwork, confluo.getNetwork() ? confluo.getNetwork()->getName() : QString());
    message.set(kRequestConfluo, confluo.getId().value_or(QString()));
    return message;
}

void ConfluoFacade::logReply(const PeerMessage& reply) const
{
    // A reply that has no extension form is not logged, and the caller goes on with it all the
    // same.
    if (const auto extension = PeerCodec::toExtension(reply))
        KV_LOG_INFO(logger, extension->toString());
}

namespace {
// The networks whose requests wait now, innermost last; none for a request
// made for no network.
QList<const Network*>& asking()
{
    static QList<const Network*> networks;
    return networks;
}
QMutex askingLock;  // a request served on the messaging thread asks from there
}  // namespace

bool ConfluoFacade::isAsking(const Network* network)
{
    // A request made for no network counts for every network, because the list cannot tell which
    // one it concerns.
    QMutexLocker guard(&askingLock);
    return asking().contains(network) || asking().contains(nullptr);
}

// The one place where this class waits for a reply. The call blocks in the session and gives
// nothing when no reply came, after logging timeoutText. While it waits, isAsking is true for the
// network, and endLinksWith leaves that network's link alone.
std::optional<PeerMessage> ConfluoFacade::ask(const Network* network, const PeerMessage& request,
    const QString& replyId, const QString& timeoutKey, const QString& timeoutText)
{
    const qint64 timeout = ConfluoResources::getInstance().getLong(timeoutKey);
    // The constructor makes the entry and the destructor takes it out, so it goes on every way
    // out, also when the session throws. The lock is held only while the list changes; held
    // through the wait, it would block isAsking and requests on other threads until the reply
    // came.
    struct Asking {
        const Network* network;
        explicit Asking(const Network* n) : network(n)
        {
            QMutexLocker guard(&askingLock);
            asking().append(network);
        }
        ~Asking()
        {
            QMutexLocker guard(&askingLock);
            // A network can be on the list twice when one request leads to another. Only one entry
            // is taken out, so the outer request stays registered until it ends itself.
            asking().removeOne(network);
        }
        // A copy would run the destructor a second time and take out an entry that belongs to
        // another request.
        Asking(const Asking&) = delete;
        Asking& operator=(const Asking&) = delete;
    } scope(network);
    std::optional<PeerMessage> reply = session_->request(request, replyId, timeout);
    if (!reply)
        KV_LOG_INFO(logger, timeoutText);
    return reply;
}

// Hands a packet to the far side and gives the partner's result, or nothing when there is no link,
// no reply or no result in the reply. The caller's packet can change: hops from the far side are
// added to its trace.
std::optional<QString> ConfluoFacade::receivedPacket(Confluo& confluo, Packet& packet, const QString& portName)
{
    KV_LOG_INFO(logger, "entry");
    if (!canAsk(confluo))
        return std::nullopt;
    PeerMessage request = linkRequest(confluo, QString(REQUEST_PACKET_RECEIVED));
    request.set(kPort, portName);
    request.set(kPacket, packet.toXml());
    KV_LOG_INFO(logger, packet.toString());
    // An update is sent and not waited for, so this "OK" says only that it went out, not that the
    // far side took it.
    if (isRoutingUpdate(packet.getType())) {
        session_->send(request);
        return QStringLiteral("OK");
    }
    const auto reply = ask(confluo.getNetwork(), request, QString(RESPONSE_PACKET_RECEIVED),
        ConfluoResources::CONFLUO_MESSAGE_MED_LONG_TIMEOUT,
        QStringLiteral("packet was null, we didn't receive a response:packet-received response"));
    // The hops are taken before the result is looked at, because a traced packet that failed on
    // the far side brings its hops back without a result.
    if (reply && reply->has(kTraceHops)) {
        if (auto* hops = packet.getDataAs<AddressList>(Packet::TRACE_ROUTES)) {
            // Outside input: the hops are taken only when every one reads as an address.
            AddressList passed;
            // The hops are gathered in a list of their own first. If the third of four does not
            // read, the exception skips the append, and the packet keeps just the hops it had.
            try {
                for (const QString& text : reply->field(kTraceHops).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    passed.append(Address(text));
                hops->append(passed);
            } catch (const NumberFormatError&) {
                // The length of this text is up to the peer, so only its first 64 characters go to
                // the log.
                KV_LOG_WARN(logger, QStringLiteral("dropped trace hops from the peer that do not read: ")
                                        + reply->field(kTraceHops).left(64));
            }
        }
    }
    // The partner sets the result only after its port has taken the packet, so a reply without one
    // means that the packet was not delivered.
    if (!reply || !reply->has(kResult))
        return std::nullopt;
    return reply->field(kResult);
}

// Asks whether the port across the link holds the address. No link, no sign-in, no reply and a
// plain "false" all give false here, so false does not prove that the address is free.
bool ConfluoFacade::hasAddress(Confluo& confluo, const Address& address, const std::optional<Address>& mask)
{
    KV_LOG_INFO(logger, "entry");
    if (!canAsk(confluo))
        return false;
    PeerMessage request = linkRequest(confluo, QString(REQUEST_HAS_ADDRESS));
    request.set(kAddress, address.toString());
    // An optional field: a peer that does not know it answers the plain address test.
    if (mask)
        request.set(kMask, mask->toString());
    const auto reply
        = ask(confluo.getNetwork(), request, QString(RESPONSE_HAS_ADDRESS), ConfluoResources::CONFLUO_MESSAGE_TIMEOUT,
            QStringLiteral("packet was null, we didn't receive a response:has-address response"));
    return reply && reply->field(kResult).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// Callers can tell two kinds of failure apart. An unlinked connector gives a config of zero
// addresses without a gateway; a signed-out program, a missing reply or a text that does not read
// gives nothing.
std::optional<IPConfig> ConfluoFacade::getIpConfig(Confluo& confluo, const QString& portName)
{
    KV_LOG_INFO(logger, "entry");
    if (!confluo.isConnected())
        return IPConfig(Address::ZERO_ADDRESS, Address::ZERO_ADDRESS, nullptr);
    if (!session_->isConnectedAndLoggedIn())
        return std::nullopt;
    PeerMessage request = linkRequest(confluo, QString(REQUEST_IP_CONFIG));
    request.set(kPort, portName);
    const auto reply
        = ask(confluo.getNetwork(), request, QString(RESPONSE_IP_CONFIG), ConfluoResources::CONFLUO_MESSAGE_TIMEOUT,
            QStringLiteral("packet was null, we didn't receive a response:ip-config response"));
    if (!reply)
        return std::nullopt;
    return peerfields::toIPConfig(reply->field(kIpc));
}

// Differs from getIpConfig in what the partner reads: the running config of the device at the far
// end, not the config of its port. No port name is sent, so the partner starts from the port that
// its connector is connected by.
std::optional<IPConfig> ConfluoFacade::getIpConfigSwitch(Confluo& confluo)
{
    KV_LOG_INFO(logger, "entry");
    if (!confluo.isConnected())
        return IPConfig(Address::ZERO_ADDRESS, Address::ZERO_ADDRESS, nullptr);
    if (!session_->isConnectedAndLoggedIn())
        return std::nullopt;
    const auto reply = ask(confluo.getNetwork(), linkRequest(confluo, QString(REQUEST_IP_CONFIG_SWITCH)),
        QString(RESPONSE_IP_CONFIG_SWITCH), ConfluoResources::CONFLUO_MESSAGE_TIMEOUT,
        QStringLiteral("packet was null, we didn't receive a response:ip-config-switch response"));
    if (!reply)
        return std::nullopt;
    return peerfields::toIPConfig(reply->field(kIpc));
}

// The partner sends only a type name, and the device factory makes a new local object from it,
// which the caller owns. A name that the factory does not know gives null, just as a missing reply
// does.
std::unique_ptr<Node> ConfluoFacade::getNode(Confluo& confluo)
{
    KV_LOG_INFO(logger, "entry");
    if (!canAsk(confluo))
        return nullptr;
    const auto reply = ask(confluo.getNetwork(), linkRequest(confluo, QString(REQUEST_NODE)), QString(RESPONSE_NODE),
        ConfluoResources::CONFLUO_MESSAGE_TIMEOUT,
        QStringLiteral("packet was null, we didn't receive a response:node response"));
    if (!reply || !deviceFactory_)
        return nullptr;
    return deviceFactory_(reply->field(kResult), confluo);
}

// Asks the switch on the far side whether it reaches the address. The gateway travels along in the
// config, but the answering side goes by address and mask. A far device that is no switch answers
// "false".
bool ConfluoFacade::connectedToAddress(Confluo& confluo, const IPConfig& addressAndMask, const QString& portName)
{
    KV_LOG_INFO(logger, "entry");
    if (!canAsk(confluo))
        return false;
    PeerMessage request = linkRequest(confluo, QString(REQUEST_CONNECTED_TO_ADDRESS));
    request.set(kIpc, peerfields::fromIPConfig(addressAndMask));
    request.set(kPort, portName);
    const auto reply = ask(confluo.getNetwork(), request, QString(RESPONSE_CONNECTED_TO_ADDRESS),
        ConfluoResources::CONFLUO_MESSAGE_TIMEOUT,
        QStringLiteral("packet was null, we didn't receive a response:connected-to-address response"));
    return reply && reply->field(kResult).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// `kind` 1 asks for router addresses and fills `addresses`; 2 asks for the routers' types and
// fills `devices`. The other list stays empty. With another value nothing is sent and nothing
// comes back.
std::optional<ConfluoFacade::ConnectedRouters> ConfluoFacade::getConnectedRouters(Confluo& confluo, int kind)
{
    KV_LOG_INFO(logger, "entry");
    if ((kind != 1 && kind != 2) || !canAsk(confluo))
        return std::nullopt;
    const bool devices = kind == 2;
    const auto reply = ask(confluo.getNetwork(),
        linkRequest(confluo, QString(devices ? REQUEST_CONN_ROUTERS2 : REQUEST_CONN_ROUTERS1)),
        QString(devices ? RESPONSE_CONN_ROUTERS2 : RESPONSE_CONN_ROUTERS1), ConfluoResources::CONFLUO_MESSAGE_TIMEOUT,
        QStringLiteral("packet was null, we didn't receive a response:conn-routers response"));
    // The word "null" is how the partner says that it has no list. An empty result is something
    // else: it gives a ConnectedRouters with nothing in it.
    if (!reply || !reply->has(kResult) || reply->field(kResult) == QLatin1String("null"))
        return std::nullopt;
    // The peer's list is outside input: entries that do not read are left out.
    ConnectedRouters routers;
    for (const QString& item : reply->field(kResult).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (devices) {
            // Here an entry is a type name. The factory gives null for one that it cannot stand in
            // for, and the rest of the list is still read.
            if (std::unique_ptr<Node> device = deviceFactory_ ? deviceFactory_(item, confluo) : nullptr)
                routers.devices.push_back(std::move(device));
            continue;
        }
        try {
            routers.addresses << Address(item);
        } catch (const NumberFormatError&) {
            KV_LOG_WARN(logger, QStringLiteral("left out a router address that does not read: ") + item);
        }
    }
    return routers;
}

// The name becomes the message id, which the update branches at the end of processReceivedMessage
// go by. "OK" means sent, not done, as no reply is waited for. A null name or connector is the
// caller's error and throws, while a missing link just gives nothing.
std::optional<QString> ConfluoFacade::requestIPUpdates(const QString& requestName, Confluo* confluo)
{
    if (requestName.isNull() || !confluo)
        throw std::invalid_argument("Parameters cannot be null.");
    if (!canAsk(*confluo))
        return std::nullopt;
    session_->send(linkRequest(*confluo, requestName));
    return QStringLiteral("OK");
}

// Needs no link, so the caller passes the names that a linked connector would otherwise supply.
// The first value is the far port's name, "CONNECTED" when the far connector already has a link,
// or nothing when the reply names no port. The second is "TRUE" or "FALSE" and tells whether the
// far serial port has a clock.
std::optional<std::pair<std::optional<QString>, QString>>
ConfluoFacade::getConnectedInterfaceName(const QString& remoteUser, const QString& localNetwork,
                                         const QString& localConfluo, const QString& remoteNetwork,
                                         const QString& remoteConfluo)
{
    KV_LOG_INFO(logger, "entry");
    if (!session_->isConnectedAndLoggedIn())
        return std::nullopt;
    PeerMessage request;
    request.id = QString(REQUEST_CONNECTED_INTERFACE);
    request.to = remoteUser;
    request.set(kDestNetwork, remoteNetwork).set(kDestConfluo, remoteConfluo);
    request.set(kRequestNetwork, localNetwork).set(kRequestConfluo, localConfluo);
    // The null network makes isAsking true for every network until this request ends, so no link
    // is taken down by endLinksWith meanwhile.
    const auto reply
        = ask(nullptr, request, QString(RESPONSE_CONNECTED_INTERFACE), ConfluoResources::CONFLUO_MESSAGE_TIMEOUT,
            QStringLiteral("packet was null, we didn't receive a response:connected-interface response."));
    if (!reply)
        return std::nullopt;
    logReply(*reply);
    std::optional<QString> port;
    if (reply->has(kPort))
        port = reply->field(kPort);
    return std::make_pair(port, reply->field(kResult));
}

// Asks a partner to link its network with `local` and, where copy functions are installed, trades
// the two networks as text. True means that the partner accepted and that no copy failed to open.
// The method itself does not set the remote user, the remote network or the status of the local
// connector.
bool ConfluoFacade::connectToRemoteNetwork(Network& local, const QString&, const QString& remoteUser,
                                           const QString& remoteNetwork, const QString&)
{
    KV_LOG_INFO(logger, "entry");
    // Cleared first, so that a reason found afterwards belongs to this attempt. In this method
    // only the two size refusals set one; the other failures return false without a reason.
    lastLinkRefusal_.clear();
    // A network without a connector passes the test below and sends an empty connector name. A
    // connector that has a link does not pass, as it holds one partner at a time.
    auto* own = dynamic_cast<Confluo*>(local.getConfluo());
    if ((own && own->isConnected()) || !session_->isConnectedAndLoggedIn())
        return false;
    PeerMessage request;
    request.id = QString(REQUEST_NETWORK_CONNECT);
    request.to = remoteUser;
    request.set(kDestNetwork, remoteNetwork).set(kDestConfluo, QStringLiteral("A"));
    request.set(kRequestNetwork, local.getName());
    request.set(kRequestConfluo, own ? own->getId().value_or(QString()) : QString());
    const NetworkCopies& copies = networkCopies();
    if (copies.toText) {
        // A network that does not convert is not sent, and nothing is linked.
        const std::optional<QString> text = copies.toText(local);
        if (!text) {
            KV_LOG_ERROR(logger, kNotConverted);
            return false;
        }
        request.set(kNetwork, *text);
        // The message is measured with the network in it, because the two travel as one.
        if (!session_->fits(request)) {
            // Too large for the server: the partner hears of it without the network.
            request.fields.remove(kNetwork);
            request.set(QLatin1String(REFUSAL), QLatin1String(TOO_LARGE));
            // Sent without waiting: the partner answers "false", but this side knows already that
            // no link comes about.
            session_->send(request);
            lastLinkRefusal_ = QStringLiteral("networkTooLarge");
            warnTooLarge(remoteUser, true, false);
            return false;
        }
    }
    const auto reply
        = ask(&local, request, QString(RESPONSE_NETWORK_CONNECT), ConfluoResources::CONFLUO_MESSAGE_TIMEOUT,
            QStringLiteral("packet was null, we didn't receive a response:network-connect response."));
    if (!reply)
        return false;
    // The reply carries the partner's address with its resource, which is tested here. A partner
    // that runs this same code has tested the request already and sends no reply on a mismatch.
    if (refusedAsMismatch(reply->from, session_->getResource()))
        return false;
    if (refusedAsTooLarge(*reply)) {
        lastLinkRefusal_ = QStringLiteral("partnerNetworkTooLarge");
        warnTooLarge(reply->from, false, false);
        return false;
    }
    // A peer that sends its network without a result has accepted as well.
    const bool accepted = reply->has(kResult)
        ? reply->field(kResult).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
        : reply->has(kNetwork);
    logReply(*reply);
    if (!accepted)
        return false;
    // Without openCopy, or when the reply brings no network, the link stands without a copy.
    if (copies.openCopy && reply->has(kNetwork) && !copies.openCopy(reply->field(kNetwork), remoteUser)) {
        // The far side has linked its connector already: undo that there.
        KV_LOG_ERROR(logger, QStringLiteral("the copy of ") + remoteNetwork + QStringLiteral(" from ") + remoteUser
                                 + QStringLiteral(" cannot be built; the link is taken down again"));
        PeerMessage undo;
        undo.id = QString(REQUEST_NETWORK_DISCONNECT);
        undo.to = remoteUser;
        // The undo names the same networks and connectors as the request, so the partner finds the
        // link that it has just made. The network text is taken out, as a disconnect does not read
        // it.
        undo.fields = request.fields;
        undo.fields.remove(kNetwork);
        // The reply is not looked at, because the attempt has failed either way.
        ask(&local, undo, QString(RESPONSE_NETWORK_DISCONNECT), ConfluoResources::CONFLUO_MESSAGE_SHORT_TIMEOUT,
            QStringLiteral("packet was null, we didn't receive a disconnect response:network-disconnect response"));
        return false;
    }
    return true;
}

// An empty list can mean signed out, no reply, or a partner that shares nothing; the caller cannot
// tell these apart.
QStringList ConfluoFacade::getAvailableNetworks(const QString& remoteUser)
{
    if (!session_->isConnectedAndLoggedIn())
        return {};
    PeerMessage request;
    request.id = QString(REQUEST_AVAILABLE_NETWORKS);
    request.to = remoteUser;
    const auto reply = ask(nullptr, request, QString(RESPONSE_AVAILABLE_NETWORKS),
        ConfluoResources::CONFLUO_MESSAGE_TIMEOUT, QStringLiteral("packet was null, we didn't receive a response"));
    if (!reply)
        return {};
    logReply(*reply);
    return reply->list.value_or(QStringList());
}

// Fetches the partner's network as it is now and has a new object built from it, which the caller
// owns. Null covers no link, no reply, a reply without a network and a missing readCopy.
std::unique_ptr<Network> ConfluoFacade::refreshNetwork(Confluo& confluo)
{
    KV_LOG_INFO(logger, "entry");
    if (!canAsk(confluo))
        return nullptr;
    const auto reply = ask(confluo.getNetwork(), linkRequest(confluo, QString(REQUEST_NETWORK_REFRESH)),
        QString(RESPONSE_NETWORK_REFRESH), ConfluoResources::CONFLUO_MESSAGE_TIMEOUT,
        QStringLiteral("packet was null, we didn't receive a response:network-refresh response"));
    const NetworkCopies& copies = networkCopies();
    // No link is being refused here that could tell the user, so the installed warning is called
    // as well.
    if (reply && refusedAsTooLarge(*reply))
        warnTooLarge(reply->from, false, true);
    if (!reply || !reply->has(kNetwork) || !copies.readCopy)
        return nullptr;
    return copies.readCopy(reply->field(kNetwork), confluo.getCurrentRemoteUser().value_or(QString()));
}

// Ends the link here and asks the partner to do the same. The result says whether the partner
// replied, not whether the link is down: without a reply this side is unlinked all the same, and
// the result is false.
bool ConfluoFacade::disconnectFromNetwork(Confluo& confluo)
{
    KV_LOG_INFO(logger, "entry");
    if (!canAsk(confluo)) {
        // Signed out (or the connection is gone): the peer cannot be told, but
        // the link must not outlive the connection here.
        if (confluo.isConnected())
            disconnect(confluo);
        return false;
    }
    // The request goes first, because disconnect clears the remote user and network that
    // linkRequest writes into it.
    const auto reply = ask(confluo.getNetwork(), linkRequest(confluo, QString(REQUEST_NETWORK_DISCONNECT)),
        QString(RESPONSE_NETWORK_DISCONNECT), ConfluoResources::CONFLUO_MESSAGE_SHORT_TIMEOUT,
        QStringLiteral("packet was null, we didn't receive a disconnect response:network-disconnect response"));
    disconnect(confluo);
    return reply.has_value();
}

// The local half of ending a link. It runs after this side has asked for the end, when the partner
// asks for it, and when the partner's program has gone.
void ConfluoFacade::disconnect(Confluo& confluo)
{
    // The copy is closed under the remote network's name, so this has to come before the name is
    // cleared.
    if (const auto remote = confluo.getCurrentRemoteNetwork(); remote && networkCopies().closeCopy)
        networkCopies().closeCopy(*remote);
    confluo.setCurrentRemoteUser(std::nullopt);
    confluo.setCurrentRemoteNetwork(std::nullopt);
    confluo.connectionStatusUpdate(Confluo::DISCONNECTED);
    // Done last, when the connector counts as disconnected, so that the updates start from a
    // network without the link.
    if (Network* network = confluo.getNetwork())
        network->requestRouterUpdates();
}

// ---- responder ----

void ConfluoFacade::serve()
{
    // Both handlers hold `this`, so the facade must live for as long as the session can call them.
    session_->setResponder([this](const PeerMessage& message) { return processReceivedMessage(message); });
    session_->setPeerGoneHandler([this](const QString& account) { endLinksWith(account); });
}

// Unlinks the shared networks whose connector is linked to the given account. Nothing happens when
// no source of shared networks is set.
void ConfluoFacade::endLinksWith(const QString& account)
{
    if (!sharedNetworks_)
        return;
    for (Network* network : sharedNetworks_()) {
        auto* confluo = dynamic_cast<Confluo*>(network->getConfluo());
        // A missing connector, one of another class and one without a link all come out as no
        // remote user and are passed over.
        const auto remote = confluo && confluo->isConnected() ? confluo->getCurrentRemoteUser() : std::nullopt;
        if (!remote || bareAccount(*remote).compare(account, Qt::CaseInsensitive) != 0)
            continue;
        // Its request has ended already; the link ends once that work is over.
        if (isAsking(network)) {
            // The event goes back to the session to be dealt with later. Ending the link now would
            // clear the remote user and close the copy while a request for this network is still
            // under way.
            session_->peerGone(account);
            continue;
        }
        KV_LOG_INFO(logger, QStringLiteral("the program of ") + account + QStringLiteral(" has gone: ")
                                + network->getName() + QStringLiteral(" is unlinked"));
        disconnect(*confluo);
    }
}

// Finds the connector that a request is meant for, by the network name alone. Null when no lookup
// is set, the name is unknown, the network is a copy, or its connector is missing or of another
// class. Most branches of processReceivedMessage then still reply, with "false" or with the field
// left out.
Confluo* ConfluoFacade::servedConfluo(const PeerMessage& message) const
{
    Network* network = networkLookup_ ? networkLookup_(message.field(kDestNetwork)) : nullptr;
    // A read-only network is a copy of a peer's and serves nobody.
    if (network && network->isReadOnly())
        return nullptr;
    return network ? dynamic_cast<Confluo*>(network->getConfluo()) : nullptr;
}

// A request names a port of the connector, but the answer comes from the port at the other end of
// the cable. An empty name takes the port that the connector is connected by. Null means no such
// port or no cable on it, and the callers allow for that.
NodeInterface* ConfluoFacade::portAcross(Confluo& confluo, const QString& portName)
{
    NodeInterface* port = portName.isEmpty() ? confluo.getConnectedPort() : confluo.getInterface(portName);
    if (!port || !port->getConnection())
        return nullptr;
    return port->getConnection()->getOtherEnd(&confluo);
}

// Answers one request from a partner. The order is id, sender, requests that need no connector,
// connector and its link, then one branch for each kind of request. Returning nothing means that
// no reply goes out, and an asker that waits for one runs into its time-out.
std::optional<PeerMessage> ConfluoFacade::processReceivedMessage(const PeerMessage& message)
{
    PeerMessage reply;
    reply.id = message.id;
    // sizeof counts the closing zero, so seven characters are replaced: "request:node" becomes
    // "response:node". For a message that turns out to be no request, the reply is thrown away
    // just below.
    reply.id.replace(0, qsizetype(sizeof("request") - 1), QStringLiteral("response"));
    const QString& id = message.id;
    // Replies belong to the requests that wait for them.
    if (!id.startsWith(QLatin1String("request:")))
        return std::nullopt;
    // The session checks this before handing a request over; a listener that
    // calls in directly gets the same answer.
    if (!session_->isTrustedSender(bareAccount(message.from))) {
        KV_LOG_WARN(logger, QStringLiteral("dropped ") + id + QStringLiteral(" from ") + message.from
                                + QStringLiteral(": not a contact"));
        return std::nullopt;
    }
    // Comes before the search for a connector, because this request names no network. Copies and
    // networks without a connector are left out, as they cannot serve a link.
    if (id == QLatin1String(REQUEST_AVAILABLE_NETWORKS)) {
        QStringList names;
        for (Network* network : sharedNetworks_ ? sharedNetworks_() : QList<Network*>()) {
            if (network && !network->isReadOnly() && network->getConfluo())
                names << network->getName();
        }
        reply.list = names;
        return reply;
    }
    // A peer names the path of a file here: nothing is opened or closed for it.
    if (id == QLatin1String(REQUEST_NETWORK_LOAD) || id == QLatin1String(REQUEST_NETWORK_UNLOAD)) {
        KV_LOG_WARN(logger, QStringLiteral("refused ") + id + QStringLiteral(" from ") + message.from
                                + QStringLiteral(": a peer opens or closes no network files here"));
        reply.set(kResult, QStringLiteral("false"));
        return reply;
    }
    // Addressed back to the sender's network and connector.
    const std::pair<QString, QString> swapped[] = {{kDestNetwork, kRequestNetwork}, {kDestConfluo, kRequestConfluo},
                                                   {kRequestNetwork, kDestNetwork}, {kRequestConfluo, kDestConfluo}};
    // Reads from the message and writes to the reply, so no pair can overwrite what another still
    // needs. A field that the sender left out stays out of the reply.
    for (const auto& names : swapped) {
        if (message.has(names.second))
            reply.set(names.first, message.field(names.second));
    }
    Confluo* confluo = servedConfluo(message);
    // Only the peer that the connector is linked to may use the link; the two
    // requests that set a link up come before there is one.
    const bool opensLink = id == QLatin1String(REQUEST_CONNECTED_INTERFACE) || id == QLatin1String(REQUEST_NETWORK_CONNECT);
    // Without a connector there is no link to guard, and the request goes on to its branch. With
    // one, the sender's account must be the one that the link was made with. The resource is cut
    // off first, because the account was stored without it.
    if (confluo && !opensLink
        && !(confluo->isConnected() && !confluo->getRemoteConfluo()
             && confluo->getCurrentRemoteUser().value_or(QString()).compare(bareAccount(message.from), Qt::CaseInsensitive) == 0)) {
        KV_LOG_WARN(logger, QStringLiteral("dropped ") + id + QStringLiteral(" from ") + message.from
                                + QStringLiteral(": the connector is not linked to that user"));
        return std::nullopt;
    }
    Network* network = confluo ? confluo->getNetwork() : nullptr;

    if (id == QLatin1String(REQUEST_PACKET_RECEIVED)) {
        // What the peer sends is outside input: only the packet form is accepted.
        std::optional<Packet> packet;
        // A malformed packet leaves `packet` empty. The reply then goes back without a result,
        // which receivedPacket takes as not delivered.
        try {
            packet = PacketXmlReader::read(message.field(kPacket));
        } catch (const PacketFormatException& e) {
            KV_LOG_WARN(logger, QStringLiteral("rejected a malformed packet from ") + message.from
                                    + QStringLiteral(": ") + e.getMessage());
        }
        const bool update = packet && isRoutingUpdate(packet->getType());
        if (packet && confluo) {
            KV_LOG_INFO(logger, QStringLiteral("packet=") + packet->toString());
            if (NodeInterface* far = portAcross(*confluo, message.field(kPort))) {
                const auto* sent = packet->getDataAs<AddressList>(Packet::TRACE_ROUTES);
                // The length is noted now because receivePacket works on this same packet and can
                // lengthen the list. With 3 hops before and 5 after, those at index 3 and 4 go
                // back, and the asker adds them to its own list without repeating the first three.
                const qsizetype before = sent ? sent->size() : 0;
                try {
                    far->receivePacket(*packet);
                    reply.set(kResult, QStringLiteral("OK"));
                } catch (const RouteException& e) {
                    // The errors go to the network on this side. No result is set, so the asker
                    // learns only that the packet was not delivered.
                    if (network)
                        network->addMultipleSleuthixMessages(e.getErrors());
                }
                // A traced packet's hops on this side go back, also when it went no further.
                if (const auto* hops = packet->getDataAs<AddressList>(Packet::TRACE_ROUTES); hops && hops->size() > before) {
                    QStringList passed;
                    for (qsizetype i = before; i < hops->size(); ++i)
                        passed << hops->at(i).toString();
                    reply.set(kTraceHops, passed.join(QLatin1Char(' ')));
                }
            }
        }
        // The packet has been handled by now; only the reply is left out, as the sender of an
        // update does not wait for one.
        if (update)
            return std::nullopt;
        return reply;
    }
    if (id == QLatin1String(REQUEST_HAS_ADDRESS)) {
        NodeInterface* far = confluo ? portAcross(*confluo, QString()) : nullptr;
        bool holds = false;
        // Address and mask both come from the peer, and either may fail to read; the answer is
        // then "false".
        try {
            const Address address(message.field(kAddress));
            if (far && message.has(kMask))
                holds = far->hasAddress(address, Address(message.field(kMask)));
            else
                holds = far && far->hasAddress(address);
        } catch (const NumberFormatError&) {
            holds = false;
        }
        reply.set(kResult, holds ? QStringLiteral("true") : QStringLiteral("false"));
        return reply;
    }
    if (id == QLatin1String(REQUEST_IP_CONFIG)) {
        // Without a port across, the reply goes back without the config field, so the asker does
        // not have to wait out its time-out.
        if (NodeInterface* far = confluo ? portAcross(*confluo, message.field(kPort)) : nullptr)
            reply.set(kIpc, peerfields::fromIPConfig(far->getIPConfig()));
        return reply;
    }
    if (id == QLatin1String(REQUEST_IP_CONFIG_SWITCH)) {
        NodeInterface* far = confluo ? portAcross(*confluo, QString()) : nullptr;
        Node* device = far ? far->getNode() : nullptr;
        if (device && device->getRunningConfig())
            reply.set(kIpc, peerfields::fromIPConfig(device->getRunningConfig()->getIPConfig()));
        return reply;
    }
    if (id == QLatin1String(REQUEST_NODE)) {
        NodeInterface* far = confluo ? portAcross(*confluo, QString()) : nullptr;
        // The asker's device factory goes by this text, so it has to match a name known there
        // exactly.
        if (far && far->getNode())
            reply.set(kResult, far->getNode()->getType());
        return reply;
    }
    if (id == QLatin1String(REQUEST_CONNECTED_TO_ADDRESS)) {
        NodeInterface* far = confluo ? portAcross(*confluo, message.field(kPort)) : nullptr;
        const auto asked = peerfields::toIPConfig(message.field(kIpc));
        bool reaches = false;
        // isSwitch is asked before the cast. A missing port or a device that is no switch leaves
        // this null, and the answer stays "false".
        auto* farSwitch = far && far->getNode() && far->getNode()->isSwitch() ? dynamic_cast<Switch*>(far->getNode()) : nullptr;
        if (farSwitch && asked && asked->getIPAddress()) {
            // The asking side has crossed the link already: the walk here does not cross back.
            QMap<QString, Node*> visited;
            Switch::markLinkCrossed(*confluo, visited);
            reaches = farSwitch->isConnectedToAddress(*asked->getIPAddress(), asked->getSubnetMask(), far, &visited);
        }
        reply.set(kResult, reaches ? QStringLiteral("true") : QStringLiteral("false"));
        return reply;
    }
    if (id == QLatin1String(REQUEST_CONN_ROUTERS1) || id == QLatin1String(REQUEST_CONN_ROUTERS2)) {
        NodeInterface* far = confluo ? portAcross(*confluo, QString()) : nullptr;
        Node* device = far ? far->getNode() : nullptr;
        auto* farSwitch = device && device->isSwitch() ? dynamic_cast<Switch*>(device) : nullptr;
        QStringList items;
        // Keeps a switch that found a list with no routers in it apart from having no list: the
        // first gives an empty text, the second the word "null".
        bool found = false;
        if (farSwitch && id == QLatin1String(REQUEST_CONN_ROUTERS1)) {
            if (const auto addresses = farSwitch->getConnectedRouters(far)) {
                found = true;
                for (const Address& a : *addresses)
                    items << a.toString();
            }
        } else if (farSwitch) {
            if (const auto routers = farSwitch->getConnectedRouters2(far)) {
                found = true;
                for (Node* router : *routers)
                    items << router->getType().trimmed();
            }
        }
        reply.set(kResult, found ? items.join(QLatin1Char(',')) : QStringLiteral("null"));
        return reply;
    }
    if (id == QLatin1String(REQUEST_CONNECTED_INTERFACE)) {
        if (confluo) {
            if (confluo->isConnected()) {
                // Stands in place of the port's name and tells the asker that this connector is
                // taken.
                reply.set(kPort, QStringLiteral("CONNECTED"));
            } else if (NodeInterface* port = confluo->getConnectedPort()) {
                reply.set(kPort, port->getName());
            }
            // The clock is looked for across the S00 port, whichever port was named above. With no
            // port, no cable or a port that is not serial the cast gives null, and the answer is
            // "FALSE".
            auto* farSerial = dynamic_cast<SerialInterface*>(portAcross(*confluo, QString(Confluo::S00)));
            reply.set(kResult, farSerial && farSerial->hasClock() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
        }
        return reply;
    }
    if (id == QLatin1String(REQUEST_NETWORK_CONNECT)) {
        // Another product gets the warning and no reply: the requester waits out its time-out.
        if (refusedAsMismatch(message.from, session_->getResource()))
            return std::nullopt;
        // The partner's network was too large to send: nothing is linked, and this user hears why.
        if (refusedAsTooLarge(message)) {
            warnTooLarge(message.from, false, true);
            reply.set(kResult, QStringLiteral("false"));
            return reply;
        }
        // A connector with a link refuses a second one, since a new partner would overwrite the
        // first. From here on `accepted` can only turn false, and while it is true there is a
        // connector to work with.
        bool accepted = confluo && !confluo->isConnected();
        const NetworkCopies& copies = networkCopies();
        if (accepted && copies.toText) {
            // A network that does not convert is not sent, and nothing is linked.
            if (const std::optional<QString> text = copies.toText(*network)) {
                reply.set(kNetwork, *text);
                if (!session_->fits(reply)) {
                    // The refusal takes the place of the network, so the asker gets a small reply
                    // with "false" and the reason in it.
                    reply.fields.remove(kNetwork);
                    reply.set(QLatin1String(REFUSAL), QLatin1String(TOO_LARGE));
                    warnTooLarge(message.from, true, true);
                    accepted = false;
                }
            } else {
                KV_LOG_ERROR(logger, kNotConverted);
                accepted = false;
            }
        }
        // The partner's copy is opened only after this side's own network is ready to go, so a
        // refusal leaves no copy open. A copy that cannot be built is logged, and the link is
        // still made.
        if (accepted && copies.openCopy && message.has(kNetwork) && !copies.openCopy(message.field(kNetwork), message.from))
            KV_LOG_ERROR(logger, QStringLiteral("the copy of ") + message.field(kRequestNetwork) + QStringLiteral(" from ")
                                     + message.from + QStringLiteral(" cannot be built"));
        if (accepted) {
            // Stored without the resource, the form that the link check above and endLinksWith
            // compare by. User, network and status are all set before the reply goes out, so the
            // partner can use the link as soon as it reads "true".
            confluo->setCurrentRemoteUser(bareAccount(message.from));
            confluo->setCurrentRemoteNetwork(message.field(kRequestNetwork));
            confluo->connectionStatusUpdate(Confluo::CONNECTED_TO_NETWORK);
        }
        reply.set(kResult, accepted ? QStringLiteral("true") : QStringLiteral("false"));
        return reply;
    }
    if (id == QLatin1String(REQUEST_NETWORK_REFRESH)) {
        // Only the partner asks (the check above); it gets the network as it is now.
        if (!network)
            return std::nullopt;
        const NetworkCopies& copies = networkCopies();
        // A refresh carries no result field; the asker goes by whether the network is there.
        // Without toText, or when the network does not convert, the reply goes back without it,
        // and refreshNetwork gives null.
        if (copies.toText) {
            if (const std::optional<QString> text = copies.toText(*network)) {
                reply.set(kNetwork, *text);
                if (!session_->fits(reply)) {
                    reply.fields.remove(kNetwork);
                    reply.set(QLatin1String(REFUSAL), QLatin1String(TOO_LARGE));
                    warnTooLarge(message.from, true, true);
                }
            } else {
                KV_LOG_ERROR(logger, kNotConverted);
            }
        }
        return reply;
    }
    if (id == QLatin1String(REQUEST_NETWORK_DISCONNECT)) {
        // The answer is "true" also when there is no connector to unlink, because
        // disconnectFromNetwork takes its own side down whatever the reply says.
        if (confluo)
            disconnect(*confluo);
        reply.set(kResult, QStringLiteral("true"));
        return reply;
    }
    // Routing-update requests: the linked side runs them without passing them back.
    if (network) {
        // requestIPUpdates sends these without waiting, so they all run on to the end, where no
        // reply is given. A request for a network that is not served is passed over without a log
        // line; an unknown id for a served one is logged.
        if (id == QLatin1String(REQUEST_RIP_UPDATES))
            network->requestRIPUpdates(true);
        else if (id == QLatin1String(REQUEST_OSPF_UPDATES))
            network->requestOspfUpdates(true);
        else if (id == QLatin1String(REQUEST_IGRP_UPDATES))
            network->requestIgrpUpdates(true);
        else if (id == QLatin1String(REQUEST_EIGRP_UPDATES))
            network->requestEigrpUpdates(true);
        else if (id == QLatin1String(REQUEST_ISIS_UPDATES))
            network->requestIsisUpdates(true);
        else if (id == QLatin1String(REQUEST_BGP_UPDATES))
            network->requestBgpUpdates(true);
        else if (id == QLatin1String(REQUEST_ROUTER_UPDATES))
            network->requestRouterUpdates(true);
        else
            KV_LOG_WARN(logger, QStringLiteral("ignored an unknown request ") + id + QStringLiteral(" from ") + message.from);
    }
    return std::nullopt;
}

}  // namespace kv
