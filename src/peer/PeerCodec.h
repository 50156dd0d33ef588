#pragma once

#include "network/addr/Address.h"
#include "network/addr/IPConfig.h"
#include "network/packet/Packet.h"
#include "peer/PeerMessage.h"

#include <gloox/stanzaextension.h>
#include <gloox/tag.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

namespace kv {

// The OSPF part of a router's running configuration, as the router list of a
// reply carries it. Plain values: the reader runs on the messaging library's
// thread and builds no device model.
struct PeerOspfNetwork {
    Address networkNumber;
    Address wildcardMask;
    qint64 area = 0;
    bool operator==(const PeerOspfNetwork&) const = default;
};

struct PeerOspfProcess {
    int processId = 0;
    QList<PeerOspfNetwork> networks;
    bool operator==(const PeerOspfProcess&) const = default;
};

struct PeerRouter {
    QList<PeerOspfProcess> processes;
    // Area number to the stub flag, in area order; an empty map writes no "stubs".
    QMap<qint64, bool> stubs;
    bool operator==(const PeerRouter&) const = default;
};

// The payload of every request and reply between two programs: the element
// "plexavian" in the namespace "plexavian:kovrel" of an XMPP message.
//
// Values are escaped when written; the reader takes escaped text and CDATA
// sections alike, so peers that wrap network text in CDATA are still read.
// The reply's serial travels in a child of its own ("kvserial") and fields
// beyond the element's own in "kvfield" children; readers that do not know
// them pass them over, and the message ids stay as they are.
class PlexavianPacketExtension : public gloox::StanzaExtension {
public:
    static constexpr int EXTENSION_TYPE = gloox::ExtUser + 43;
    static const QString ELEMENT_NAME;
    static const QString NAMESPACE;

    PlexavianPacketExtension();
    PlexavianPacketExtension(const QString& destNetwork, const QString& destConfluo, const QString& requestNetwork,
                             const QString& requestConfluo);

    // A reply addressed back to the sender of `request`; no payload is copied.
    static PlexavianPacketExtension createResponsePacket(const PlexavianPacketExtension* request);

    // ---- gloox ----
    const std::string& filterString() const override;
    // Reads an incoming element; a bad one gives an extension that is not
    // valid (`isMalformed`), never an exception into the library.
    gloox::StanzaExtension* newInstance(const gloox::Tag* tag) const override;
    // None when a value holds a character that XML cannot carry.
    gloox::Tag* tag() const override;
    gloox::StanzaExtension* clone() const override { return new PlexavianPacketExtension(*this); }

    bool isMalformed() const { return malformed_; }
    // Why the element was refused (for the log).
    const QString& malformedReason() const { return malformedReason_; }
    static PlexavianPacketExtension malformed(const QString& reason);

    // The element as text: no declaration, no blanks between tags, escaped values.
    QString toXML() const;
    // The "routerList" element, or an empty text for an unset or empty list.
    QString routerToXml() const;
    // One line for the log.
    QString toString() const;
    // False when a value holds a character that XML cannot carry.
    bool isWritable() const;

    const QString& getElementName() const { return ELEMENT_NAME; }
    const QString& getNamespace() const { return NAMESPACE; }

    const std::optional<QStringList>& getList() const { return list_; }
    void setList(const std::optional<QStringList>& v) { list_ = v; }
    const std::optional<QList<PeerRouter>>& getRouterList() const { return routerList_; }
    void setRouterList(const std::optional<QList<PeerRouter>>& v) { routerList_ = v; }
    const std::optional<QString>& getDestNetwork() const { return destNetwork_; }
    void setDestNetwork(const std::optional<QString>& v) { destNetwork_ = v; }
    const std::optional<QString>& getDestConfluo() const { return destConfluo_; }
    void setDestConfluo(const std::optional<QString>& v) { destConfluo_ = v; }
    const std::optional<QString>& getRequestNetwork() const { return requestNetwork_; }
    void setRequestNetwork(const std::optional<QString>& v) { requestNetwork_ = v; }
    const std::optional<QString>& getRequestConfluo() const { return requestConfluo_; }
    void setRequestConfluo(const std::optional<QString>& v) { requestConfluo_ = v; }
    const std::optional<QString>& getConnectedInterfaceName() const { return connectedInterfaceName_; }
    void setConnectedInterfaceName(const std::optional<QString>& v) { connectedInterfaceName_ = v; }
    const std::optional<QString>& getNetwork() const { return network_; }
    void setNetwork(const std::optional<QString>& v) { network_ = v; }
    const std::optional<IPConfig>& getIpc() const { return ipc_; }
    void setIpc(const std::optional<IPConfig>& v) { ipc_ = v; }
    const std::optional<Packet>& getKovrelPacket() const { return kovrelPacket_; }
    void setKovrelPacket(const std::optional<Packet>& v) { kovrelPacket_ = v; }
    const std::optional<QString>& getResult() const { return result_; }
    void setResult(const std::optional<QString>& v) { result_ = v; }
    const std::optional<Address>& getAddress() const { return address_; }
    void setAddress(const std::optional<Address>& v) { address_ = v; }

    const std::optional<quint64>& getSerial() const { return serial_; }
    void setSerial(const std::optional<quint64>& v) { serial_ = v; }
    const QMap<QString, QString>& getExtraFields() const { return extraFields_; }
    void setExtraField(const QString& name, const QString& value) { extraFields_.insert(name, value); }

private:
    std::optional<QStringList> list_;
    std::optional<QList<PeerRouter>> routerList_;
    std::optional<QString> destNetwork_;
    std::optional<QString> destConfluo_;
    std::optional<QString> requestNetwork_;
    std::optional<QString> requestConfluo_;
    std::optional<QString> connectedInterfaceName_;
    std::optional<QString> network_;
    std::optional<IPConfig> ipc_;
    std::optional<Packet> kovrelPacket_;
    std::optional<QString> result_;
    std::optional<Address> address_;
    std::optional<quint64> serial_;
    QMap<QString, QString> extraFields_;
    bool malformed_ = false;
    QString malformedReason_;
};

// Reads the "plexavian" element that the messaging library has parsed. The
// element comes from another user's program: it is read within fixed limits
// of size and nesting, and anything malformed is refused with
// PeerPayloadException, never half-read.
class PlexavianPacketProvider {
public:
    static constexpr int MAX_DEPTH = 32;
    static constexpr int MAX_ELEMENTS = 100000;
    // Characters of text and attribute values together (a whole network's text fits).
    static constexpr qsizetype MAX_TEXT = 8 * 1024 * 1024;

    static PlexavianPacketExtension parseExtension(const gloox::Tag& element);
};

class PeerPayloadException : public std::runtime_error {
public:
    explicit PeerPayloadException(const QString& what) : std::runtime_error(what.toStdString()) {}
};

// Between the protocol's messages and the payload element.
//
// A network's text longer than PACK_FROM characters travels packed (deflated,
// then Base64) in the extra field PACKED_NETWORK instead of the element's own
// "network", so that a class-sized network fits the server's stanza limit; it
// is read back into "network". A packed text that does not unpack, or that
// would unpack past MAX_UNPACKED bytes, drops the message with its reason.
namespace PeerCodec {
inline constexpr int PACK_FROM = 16 * 1024;
inline constexpr qsizetype MAX_UNPACKED = 64 * 1024 * 1024;
extern const QString PACKED_NETWORK;
// The payload element of a message; none when a value cannot be written.
std::optional<PlexavianPacketExtension> toExtension(const PeerMessage& message);
// The message of an incoming element. `extension` is null when the message
// carried none; a missing or malformed payload gives none (the stanza is dropped),
// except for the one request that carries no payload.
std::optional<PeerMessage> toMessage(const QString& id, const QString& from, const QString& to,
                                     const PlexavianPacketExtension* extension);
// Reads one element from text through the messaging library's parser; throws
// PeerPayloadException for text that is not one readable element.
PlexavianPacketExtension decode(const QByteArray& xml);
// The element's text as the messaging library parses it, or none.
std::unique_ptr<gloox::Tag> parseTag(const std::string& xml);
}  // namespace PeerCodec

}  // namespace kv
