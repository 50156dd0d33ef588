/*
 * Translates between PeerMessage and the XML payload element that peers exchange. On the way out,
 * toExtension fills an extension from a message's fields, isWritable checks that XML can hold its
 * text, and tag() parses the output of toXML into a gloox tag. On the way in, newInstance calls
 * parseExtension, which checks the limits before the recursive readers run, and toMessage turns
 * the result back into fields. Bad input is thrown by refuse(); newInstance turns it into a
 * malformed extension, which toMessage logs and drops. decode() reads plain text the same way but
 * lets the exception reach its caller.
 */
#include "peer/PeerCodec.h"

#include "network/addr/NumberFormatError.h"
#include "network/packet/PacketXmlReader.h"
#include "peer/ConfluoFacade.h"
#include "util/Logging.h"

#include <gloox/parser.h>
#include <gloox/taghandler.h>

#include <limits>
#include <utility>
#include <vector>

namespace kv {

static auto logger = kv::logging::getLogger("PeerCodec");

const QString PlexavianPacketExtension::ELEMENT_NAME = QStringLiteral("plexavian");
const QString PlexavianPacketExtension::NAMESPACE = QStringLiteral("plexavian:kovrel");

namespace {

// Written for an unset value in the "to" and "from" attributes and inside kvIpConfig. readIpConfig
// turns it back into an unset value; the comparison is exact, so "NULL" does not match.
const QString kNull = QStringLiteral("null");

// Names of the message fields that are the element's own children.
const QString kDestNetwork = QStringLiteral("destNetwork");
const QString kDestConfluo = QStringLiteral("destConfluo");
const QString kRequestNetwork = QStringLiteral("requestNetwork");
const QString kRequestConfluo = QStringLiteral("requestConfluo");
const QString kPort = QStringLiteral("connectedInterfaceName");
const QString kNetwork = QStringLiteral("network");
const QString kIpc = QStringLiteral("ipc");
const QString kPacket = QStringLiteral("kovrelPacket");
const QString kResult = QStringLiteral("result");
const QString kAddress = QStringLiteral("address");

// Names that toMessage refuses to take from a peer's "kvfield" children. A field that gets a child
// element of its own must be added here too, or an extra field of the same name would be let
// through.
const QStringList& ownFields()
{
    static const QStringList names{kDestNetwork, kDestConfluo, kRequestNetwork, kRequestConfluo, kPort,
                                   kNetwork,     kIpc,         kPacket,         kResult,         kAddress};
    return names;
}

// The one request that carries no payload.
const QString kAvailableNetworks = QStringLiteral("request:available-networks");

// Works in one pass over the input, so the ampersands it adds are not escaped again: a<b&c becomes
// a&lt;b&amp;c. Both kinds of quote are replaced because the result is also placed inside
// attribute values.
QString escaped(const QString& value)
{
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        case '"': out += QStringLiteral("&quot;"); break;
        case '\'': out += QStringLiteral("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}

// Whether XML 1.0 can carry the text (no control characters, no lone surrogates).
bool carriable(const QString& text)
{
    // Walks UTF-16 units. Escaping cannot help with these characters, so they must be found before
    // writing. Tab, line feed and carriage return pass; 0x1F does not.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x20 && c != 0x9 && c != 0xA && c != 0xD)
            return false;
        if (c == 0xFFFE || c == 0xFFFF)
            return false;
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= text.size() || !QChar::isLowSurrogate(text.at(i + 1).unicode()))
                return false;
            // Steps over the low half of a valid pair, which the next round would otherwise reject
            // as a lone surrogate. D83D DE00 passes as one character; DE00 on its own fails.
            ++i;
        } else if (QChar::isLowSurrogate(c)) {
            return false;
        }
    }
    return true;
}

QString orNull(const std::optional<QString>& v)
{
    return v ? *v : kNull;
}

QString addressOrNull(const std::optional<Address>& a)
{
    return a ? a->toString() : kNull;
}

// Escapes the text but not the name, so callers pass literal names and unescaped text. Text that
// is already escaped would be escaped twice.
QString element(const QString& name, const QString& text)
{
    return QLatin1Char('<') + name + QLatin1Char('>') + escaped(text) + QStringLiteral("</") + name
        + QLatin1Char('>');
}

// Writes the three children even when a part is unset, with "null" as the text.
QString ipConfigXml(const IPConfig& ipc)
{
    return QStringLiteral("<kvIpConfig>") + element(QStringLiteral("address"), addressOrNull(ipc.getIPAddress()))
        + element(QStringLiteral("mask"), addressOrNull(ipc.getSubnetMask()))
        + element(QStringLiteral("gateway"), addressOrNull(ipc.getDefaultGateway())) + QStringLiteral("</kvIpConfig>");
}

// Form used by toString only: address, mask and gateway joined by slashes, with "null" for an
// unset part. A missing configuration gives a single "null".
QString ipConfigText(const std::optional<IPConfig>& ipc)
{
    if (!ipc)
        return kNull;
    return addressOrNull(ipc->getIPAddress()) + QLatin1Char('/') + addressOrNull(ipc->getSubnetMask())
        + QLatin1Char('/') + addressOrNull(ipc->getDefaultGateway());
}

// ---- reading ----

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// Being noreturn, it lets functions such as addressOf end in a call to it without a return value.
[[noreturn]] void refuse(const QString& why)
{
    throw PeerPayloadException(why);
}

// Limits first, without recursion: the readers below recurse only as deep as this allows.
void checkLimits(const gloox::Tag& root)
{
    // The explicit stack keeps a deeply nested element from using up the call stack. The root
    // counts as depth 1, so with MAX_DEPTH at 32 an element at level 32 passes and its child is
    // refused.
    std::vector<std::pair<const gloox::Tag*, int>> stack{{&root, 1}};
    int elements = 0;
    qsizetype text = 0;
    while (!stack.empty()) {
        const auto [tag, depth] = stack.back();
        stack.pop_back();
        if (depth > PlexavianPacketProvider::MAX_DEPTH)
            refuse(QStringLiteral("nested deeper than %1 elements").arg(PlexavianPacketProvider::MAX_DEPTH));
        if (++elements > PlexavianPacketProvider::MAX_ELEMENTS)
            refuse(QStringLiteral("more than %1 elements").arg(PlexavianPacketProvider::MAX_ELEMENTS));
        // Adds up std::string sizes, so the sum is in bytes. The total is tested after every
        // element, and the walk stops at the first one that goes past the limit.
        text += qsizetype(tag->cdata().size());
        for (const gloox::Tag::Attribute* a : tag->attributes())
            text += qsizetype(a->value().size());
        if (text > PlexavianPacketProvider::MAX_TEXT)
            refuse(QStringLiteral("more than %1 characters of text").arg(PlexavianPacketProvider::MAX_TEXT));
        for (const gloox::Tag* child : tag->children())
            stack.emplace_back(child, depth + 1);
    }
}

// Keeps an absent attribute apart from an empty one. findAttribute alone would give an empty
// string for both.
std::optional<QString> attribute(const gloox::Tag& tag, const char* name)
{
    if (!tag.hasAttribute(name))
        return std::nullopt;
    return qs(tag.findAttribute(name));
}

// The text of an element that holds text only.
QString textOf(const gloox::Tag& tag)
{
    // Nested elements are refused rather than ignored, so a value is not taken from only part of
    // the content.
    if (!tag.children().empty())
        refuse(QStringLiteral("element \"%1\" holds elements where text belongs").arg(qs(tag.name())));
    return qs(tag.cdata());
}

// Turns the address parser's error into the payload exception that callers of parseExtension
// expect. The quoted text is cut to 64 characters because it comes from the peer and the reason
// goes to the log.
Address addressOf(const QString& text, const char* what)
{
    try {
        return Address(text);
    } catch (const NumberFormatError&) {
        refuse(QStringLiteral("%1 is no address: %2").arg(QLatin1String(what), text.left(64)));
    }
}

qint64 numberOf(const QString& text, const char* what)
{
    // Surrounding blanks are allowed, but empty text is not a number. Callers rely on that: they
    // pass an empty string for a missing attribute, and it is refused here.
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    if (!ok)
        refuse(QStringLiteral("%1 is no whole number: %2").arg(QLatin1String(what), text.left(64)));
    return value;
}

int intOf(const QString& text, const char* what)
{
    const qint64 value = numberOf(text, what);
    // The range is tested on the 64-bit value before narrowing. 2147483648 reads well as qint64
    // but is refused here instead of wrapping to a negative int.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        refuse(QStringLiteral("%1 is out of range: %2").arg(QLatin1String(what), text.left(64)));
    return int(value);
}

std::optional<IPConfig> readIpConfig(const gloox::Tag& tag)
{
    std::optional<QString> address, mask, gateway;
    for (const gloox::Tag* child : tag.children()) {
        const std::string& name = child->name();
        if (name == "address")
            address = textOf(*child);
        else if (name == "mask")
            mask = textOf(*child);
        else if (name == "gateway")
            gateway = textOf(*child);
    }
    // Address and mask are both required; if one is missing or "null" the whole configuration
    // counts as unset. This comes before addressOf, which would otherwise be asked to read the
    // word "null". Text that is neither "null" nor an address refuses the payload.
    if (!address || !mask || *address == kNull || *mask == kNull)
        return std::nullopt;
    // Starts without a gateway, which is optional and is filled in below only when the peer sent a
    // real one.
    IPConfig config(addressOf(*address, "address"), addressOf(*mask, "mask"), nullptr);
    if (gateway && *gateway != kNull)
        config.setDefaultGateway(addressOf(*gateway, "gateway"));
    return config;
}

PeerOspfProcess readOspf(const gloox::Tag& tag)
{
    PeerOspfProcess process;
    // A process without an id, or with one that is not an int, refuses the whole payload, since
    // the id is the key that readRouter uses to find duplicates.
    process.processId = intOf(attribute(tag, "id").value_or(QString()), "process id");
    for (const gloox::Tag* nets : tag.findChildren("nets")) {
        for (const gloox::Tag* net : nets->findChildren("net")) {
            // An entry that lacks one of these attributes is skipped, while one whose attribute is
            // present but unreadable refuses the payload.
            const auto addr = attribute(*net, "addr");
            const auto mask = attribute(*net, "mask");
            const auto area = attribute(*net, "area");
            if (!addr || !mask || !area)
                continue;
            PeerOspfNetwork network{addressOf(*addr, "network"), addressOf(*mask, "wildcard mask"),
                                    numberOf(*area, "area")};
            // The process holds one network per number and mask.
            bool replaced = false;
            // A later entry overwrites the earlier one in its place, so the order of first
            // appearance stays. The same number and mask sent with area 0 and then area 5 leaves
            // one network in area 5.
            for (PeerOspfNetwork& known : process.networks) {
                if (known.networkNumber == network.networkNumber && known.wildcardMask == network.wildcardMask) {
                    known = network;
                    replaced = true;
                }
            }
            if (!replaced)
                process.networks << network;
        }
    }
    return process;
}

PeerRouter readRouter(const gloox::Tag& tag)
{
    PeerRouter router;
    for (const gloox::Tag* ospfs : tag.findChildren("ospfs")) {
        for (const gloox::Tag* ospf : ospfs->findChildren("ospf")) {
            PeerOspfProcess process = readOspf(*ospf);
            bool replaced = false;
            // A repeated process id replaces the whole earlier process; the networks of the two
            // are not merged.
            for (PeerOspfProcess& known : router.processes) {
                if (known.processId == process.processId) {
                    known = process;
                    replaced = true;
                }
            }
            if (!replaced)
                router.processes << process;
        }
    }
    for (const gloox::Tag* stubs : tag.findChildren("stubs")) {
        for (const gloox::Tag* stub : stubs->findChildren("stub")) {
            // The area is required and must be a number. The text counts as set only when it is
            // "true" in any letter case; other text gives false. A repeated area keeps its last
            // flag.
            const qint64 area = numberOf(attribute(*stub, "areaNo").value_or(QString()), "stub area");
            router.stubs.insert(area, textOf(*stub).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
        }
    }
    return router;
}

// State shared by the recursive calls of readChildren. Items are gathered in a list here, because
// they may sit at different depths, and parseExtension stores them once the walk is over.
struct Reading {
    PlexavianPacketExtension& extension;
    QStringList list;
};

// Children in document order; elements that no reader expects are passed over
// and their children read, as a reader of the plain event stream would.
void readChildren(const gloox::Tag& parent, Reading& r)
{
    // When an element is repeated, the last one wins, except that items and differently named
    // fields add up. The "list" wrapper has no branch of its own: it reaches the final else, and
    // its items are found one level down.
    PlexavianPacketExtension& e = r.extension;
    for (const gloox::Tag* child : parent.children()) {
        const std::string& name = child->name();
        if (name == "to") {
            e.setDestNetwork(attribute(*child, "network"));
            e.setDestConfluo(attribute(*child, "confluo"));
        } else if (name == "from") {
            e.setRequestNetwork(attribute(*child, "network"));
            e.setRequestConfluo(attribute(*child, "confluo"));
        } else if (name == "item") {
            r.list << textOf(*child);
        } else if (name == "connectedInterface") {
            e.setConnectedInterfaceName(textOf(*child));
        } else if (name == "kovrelnetwork") {
            e.setNetwork(textOf(*child));
        } else if (name == "kvIpConfig") {
            e.setIpc(readIpConfig(*child));
        } else if (name == "kovrelpacket") {
            try {
                // The element is turned back into text so that packets from the wire go through
                // the same reader as the packet field in toExtension.
                e.setKovrelPacket(PacketXmlReader::read(qs(child->xml())));
            } catch (const PacketFormatException& error) {
                refuse(QStringLiteral("packet: ") + error.getMessage());
            }
        } else if (name == "result") {
            e.setResult(textOf(*child));
        } else if (name == "kvaddress") {
            e.setAddress(addressOf(textOf(*child), "kvaddress"));
        } else if (name == "routerList") {
            QList<PeerRouter> routers;
            for (const gloox::Tag* router : child->findChildren("router"))
                routers << readRouter(*router);
            // Set even when no router was found, so an empty "routerList" reads as an empty list
            // and not as unset.
            e.setRouterList(routers);
        } else if (name == "kvserial") {
            bool ok = false;
            // Read as unsigned, because numberOf would refuse serials above 9223372036854775807.
            const quint64 serial = textOf(*child).toULongLong(&ok);
            if (!ok)
                refuse(QStringLiteral("serial is no whole number"));
            e.setSerial(serial);
        } else if (name == "kvfield") {
            const auto field = attribute(*child, "name");
            if (!field || field->isEmpty())
                refuse(QStringLiteral("field without a name"));
            e.setExtraField(*field, textOf(*child));
        } else {
            // The depth of this recursion is bounded by checkLimits, which must have run on the
            // root first.
            readChildren(*child, r);
        }
    }
}

class OneTag : public gloox::TagHandler {
public:
    void handleTag(gloox::Tag* tag) override
    {
        // The parser keeps the tag it hands over, so a copy is taken. A second top-level element
        // is only noted, and parseTag then rejects the input.
        if (!tag_)
            tag_.reset(tag->clone());
        else
            extra_ = true;
    }
    std::unique_ptr<gloox::Tag> tag_;
    bool extra_ = false;
};

}  // namespace

// ---- extension ----

PlexavianPacketExtension::PlexavianPacketExtension() : gloox::StanzaExtension(EXTENSION_TYPE)
{
    // The base class flag that malformed() clears again.
    m_valid = true;
}

// All four values count as set, even empty ones, so an empty string is written as an empty
// attribute and not as "null".
PlexavianPacketExtension::PlexavianPacketExtension(const QString& destNetwork, const QString& destConfluo,
                                                   const QString& requestNetwork, const QString& requestConfluo)
    : PlexavianPacketExtension()
{
    destNetwork_ = destNetwork;
    destConfluo_ = destConfluo;
    requestNetwork_ = requestNetwork;
    requestConfluo_ = requestConfluo;
}

// Swaps the two ends: the request's "from" pair becomes the reply's "to" pair and the other way
// round. Values that were unset stay unset, and a null request gives a reply with no names.
PlexavianPacketExtension PlexavianPacketExtension::createResponsePacket(const PlexavianPacketExtension* request)
{
    PlexavianPacketExtension reply;
    if (request) {
        reply.destNetwork_ = request->requestNetwork_;
        reply.destConfluo_ = request->requestConfluo_;
        reply.requestNetwork_ = request->destNetwork_;
        reply.requestConfluo_ = request->destConfluo_;
    }
    return reply;
}

// Carries only the reason. tag() gives nothing for it, and toMessage drops it.
PlexavianPacketExtension PlexavianPacketExtension::malformed(const QString& reason)
{
    PlexavianPacketExtension e;
    e.m_valid = false;
    e.malformed_ = true;
    e.malformedReason_ = reason;
    return e;
}

const std::string& PlexavianPacketExtension::filterString() const
{
    // Static because the function returns a reference. The path repeats the element name and
    // namespace as literals, so it must change together with NAMESPACE and the checks in
    // parseExtension.
    static const std::string filter = "/message/plexavian[@xmlns='plexavian:kovrel']";
    return filter;
}

// A refused element still gives an object, so that toMessage can tell "malformed" from "no
// payload" and log the reason. The caller owns the returned pointer.
gloox::StanzaExtension* PlexavianPacketExtension::newInstance(const gloox::Tag* tag) const
{
    if (!tag)
        return nullptr;
    // Nothing may escape into the library's reading thread.
    try {
        return new PlexavianPacketExtension(PlexavianPacketProvider::parseExtension(*tag));
    } catch (const std::exception& error) {
        KV_LOG_WARN(logger, QStringLiteral("dropped a malformed peer payload: ") + QString::fromUtf8(error.what()));
        return new PlexavianPacketExtension(malformed(QString::fromUtf8(error.what())));
    } catch (...) {
        KV_LOG_WARN(logger, "dropped a malformed peer payload");
        return new PlexavianPacketExtension(malformed(QStringLiteral("unreadable")));
    }
}

gloox::Tag* PlexavianPacketExtension::tag() const
{
    if (malformed_ || !isWritable())
        return nullptr;
    // Goes through text so that toXML is the only writer of the format. release() passes ownership
    // to the caller, and the result is null if the text does not parse.
    return PeerCodec::parseTag(toXML().toStdString()).release();
}

bool PlexavianPacketExtension::isWritable() const
{
    const std::optional<QString>* texts[] = {&destNetwork_, &destConfluo_, &requestNetwork_, &requestConfluo_,
                                             &connectedInterfaceName_, &network_, &result_};
    for (const auto* text : texts) {
        if (*text && !carriable(**text))
            return false;
    }
    if (list_) {
        for (const QString& item : *list_) {
            if (!carriable(item))
                return false;
        }
    }
    for (auto it = extraFields_.begin(); it != extraFields_.end(); ++it) {
        if (!carriable(it.key()) || !carriable(it.value()))
            return false;
    }
    // The packet is judged by its full XML, which covers whatever text it holds.
    return !kovrelPacket_ || carriable(kovrelPacket_->toXml());
}

QString PlexavianPacketExtension::toXML() const
{
    // "to" and "from" are written in every case; the other children appear only when set. Text
    // values pass through escaped(), directly or by way of element().
    QString out = QStringLiteral("<plexavian xmlns=\"") + NAMESPACE + QStringLiteral("\">");
    out += QStringLiteral("<to network=\"") + escaped(orNull(destNetwork_)) + QStringLiteral("\" confluo=\"")
        + escaped(orNull(destConfluo_)) + QStringLiteral("\" />");
    out += QStringLiteral("<from network=\"") + escaped(orNull(requestNetwork_)) + QStringLiteral("\" confluo=\"")
        + escaped(orNull(requestConfluo_)) + QStringLiteral("\" />");
    if (connectedInterfaceName_)
        out += element(QStringLiteral("connectedInterface"), *connectedInterfaceName_);
    if (network_)
        out += element(QStringLiteral("kovrelnetwork"), *network_);
    // An empty list is left out just like an unset one. parseExtension stores an empty list for
    // both, so the difference does not survive the trip.
    if (list_ && !list_->isEmpty()) {
        out += QStringLiteral("<list>");
        for (const QString& item : *list_)
            out += element(QStringLiteral("item"), item);
        out += QStringLiteral("</list>");
    }
    if (ipc_)
        out += ipConfigXml(*ipc_);
    if (kovrelPacket_)
        out += kovrelPacket_->toXml();
    if (result_)
        out += element(QStringLiteral("result"), *result_);
    if (address_)
        out += element(QStringLiteral("kvaddress"), address_->toString());
    out += routerToXml();
    if (serial_)
        out += element(QStringLiteral("kvserial"), QString::number(*serial_));
    // The map iterates in key order, so the same fields give the same text whatever order they
    // were set in.
    for (auto it = extraFields_.begin(); it != extraFields_.end(); ++it)
        out += QStringLiteral("<kvfield name=\"") + escaped(it.key()) + QStringLiteral("\">") + escaped(it.value())
            + QStringLiteral("</kvfield>");
    return out + QStringLiteral("</plexavian>");
}

QString PlexavianPacketExtension::routerToXml() const
{
    if (!routerList_ || routerList_->isEmpty())
        return QString();
    QString out = QStringLiteral("<routerList>");
    for (const PeerRouter& router : *routerList_) {
        // A router without processes is not written, so the list read back can be shorter. If none
        // qualifies, an empty "routerList" still goes out.
        if (router.processes.isEmpty())
            continue;
        out += QStringLiteral("<router><ospfs>");
        for (const PeerOspfProcess& process : router.processes) {
            out += QStringLiteral("<ospf id=\"") + QString::number(process.processId) + QStringLiteral("\">");
            if (!process.networks.isEmpty()) {
                out += QStringLiteral("<nets>");
                for (const PeerOspfNetwork& net : process.networks)
                    out += QStringLiteral("<net addr=\"") + net.networkNumber.toString() + QStringLiteral("\" mask=\"")
                        + net.wildcardMask.toString() + QStringLiteral("\" area=\"") + QString::number(net.area)
                        + QStringLiteral("\" />");
                out += QStringLiteral("</nets>");
            }
            out += QStringLiteral("</ospf>");
        }
        out += QStringLiteral("</ospfs>");
        if (!router.stubs.isEmpty()) {
            out += QStringLiteral("<stubs>");
            for (auto it = router.stubs.begin(); it != router.stubs.end(); ++it)
                out += QStringLiteral("<stub areaNo=\"") + QString::number(it.key()) + QStringLiteral("\">")
                    + (it.value() ? QStringLiteral("true") : QStringLiteral("false")) + QStringLiteral("</stub>");
            out += QStringLiteral("</stubs>");
        }
        out += QStringLiteral("</router>");
    }
    return out + QStringLiteral("</routerList>");
}

QString PlexavianPacketExtension::toString() const
{
    // Leaves out the network text, the routers, the serial and the extra fields. An unset list and
    // an empty one both print as NULL.
    QString out = QStringLiteral("[ PlexavianPacketExtension =  destNetwork=") + orNull(destNetwork_)
        + QStringLiteral(", destConfluo=") + orNull(destConfluo_) + QStringLiteral(", requestNetwork=")
        + orNull(requestNetwork_) + QStringLiteral(", requestConfluo=") + orNull(requestConfluo_);
    if (list_ && !list_->isEmpty()) {
        out += QStringLiteral(", list=( ");
        for (const QString& item : *list_)
            out += item + QLatin1Char(' ');
        out += QLatin1Char(')');
    } else {
        out += QStringLiteral(", list=NULL");
    }
    // The packet's own text form masks its secrets.
    out += QStringLiteral(", connectedInterfaceName=") + orNull(connectedInterfaceName_)
        + QStringLiteral(", ipconfig=") + ipConfigText(ipc_) + QStringLiteral(", kovrelPacket=")
        + (kovrelPacket_ ? kovrelPacket_->toString() : kNull) + QStringLiteral(", result=") + orNull(result_)
        + QStringLiteral(", address=") + addressOrNull(address_);
    return out + QStringLiteral(" ]");
}

// ---- provider ----

PlexavianPacketExtension PlexavianPacketProvider::parseExtension(const gloox::Tag& element)
{
    // Checked here as well as in the filter, because decode() arrives with whatever element its
    // text held.
    if (element.name() != "plexavian" || element.xmlns() != PlexavianPacketExtension::NAMESPACE.toStdString())
        refuse(QStringLiteral("not the plexavian element"));
    checkLimits(element);
    PlexavianPacketExtension extension;
    Reading reading{extension, {}};
    readChildren(element, reading);
    extension.setList(reading.list);
    return extension;
}

// ---- messages ----

namespace PeerCodec {

std::unique_ptr<gloox::Tag> parseTag(const std::string& xml)
{
    OneTag handler;
    gloox::Parser parser(&handler);
    // feed() takes a non-const reference, so it is given a copy.
    std::string data = xml;
    // feed() returns -1 on success and the position of the error otherwise. Text that stops before
    // the root is closed may raise no error but leaves tag_ empty, which is why that is tested
    // too.
    if (parser.feed(data) >= 0 || !handler.tag_ || handler.extra_)
        return nullptr;
    return std::move(handler.tag_);
}

PlexavianPacketExtension decode(const QByteArray& xml)
{
    // The same bound a whole element can reach once parsed, checked before parsing.
    if (xml.size() > 2 * PlexavianPacketProvider::MAX_TEXT)
        refuse(QStringLiteral("payload too large"));
    const std::unique_ptr<gloox::Tag> tag = parseTag(xml.toStdString());
    if (!tag)
        refuse(QStringLiteral("not one well-formed element"));
    return PlexavianPacketProvider::parseExtension(*tag);
}

const QString PACKED_NETWORK = QStringLiteral("networkPacked");

namespace {
// The packed text of a network, read back; none when it is not one.
std::optional<QString> unpacked(const QString& packed)
{
    // With this option a bad character gives an empty array, which the size test below turns into
    // none. The same test makes sure the four length bytes can be read.
    const QByteArray deflated = QByteArray::fromBase64(packed.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (deflated.size() < 4)
        return std::nullopt;
    // The length the packer wrote ahead of the data: nothing past the bound is made.
    const quint32 length = (quint32(quint8(deflated[0])) << 24) | (quint32(quint8(deflated[1])) << 16)
                           | (quint32(quint8(deflated[2])) << 8) | quint32(quint8(deflated[3]));
    // The length is big-endian: bytes 00 01 00 00 announce 65536. With the bound at 64 MiB, 04 00
    // 00 00 is the largest length accepted.
    if (length == 0 || length > quint32(MAX_UNPACKED))
        return std::nullopt;
    const QByteArray text = qUncompress(deflated);
    if (text.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(text);
}
}  // namespace

std::optional<PlexavianPacketExtension> toExtension(const PeerMessage& message)
{
    PlexavianPacketExtension e;
    for (auto it = message.fields.begin(); it != message.fields.end(); ++it) {
        const QString& name = it.key();
        const QString& value = it.value();
        if (name == kDestNetwork) {
            e.setDestNetwork(value);
        } else if (name == kDestConfluo) {
            e.setDestConfluo(value);
        } else if (name == kRequestNetwork) {
            e.setRequestNetwork(value);
        } else if (name == kRequestConfluo) {
            e.setRequestConfluo(value);
        } else if (name == kPort) {
            e.setConnectedInterfaceName(value);
        } else if (name == kNetwork && value.size() > PACK_FROM) {
            // This branch must come before the plain one for the same name. A text of exactly
            // 16384 characters still travels plain; 16385 is packed. qCompress puts the length in
            // front of the data that unpacked() reads, and Base64 keeps the result within
            // characters XML can carry.
            e.setExtraField(PACKED_NETWORK, QString::fromLatin1(qCompress(value.toUtf8(), 9).toBase64()));
        } else if (name == kNetwork) {
            e.setNetwork(value);
        } else if (name == kResult) {
            e.setResult(value);
        } else if (name == kAddress) {
            // A value that cannot be read stops the whole message; it is not sent with the field
            // missing.
            try {
                e.setAddress(Address(value));
            } catch (const NumberFormatError&) {
                KV_LOG_WARN(logger, QStringLiteral("not sent: the address does not read: ") + value.left(64));
                return std::nullopt;
            }
        } else if (name == kIpc) {
            // Unset values travel as "null"; a configuration without address or mask reads back as none.
            e.setIpc(peerfields::toIPConfig(value));
        } else if (name == kPacket) {
            try {
                e.setKovrelPacket(PacketXmlReader::read(value));
            } catch (const PacketFormatException& error) {
                KV_LOG_WARN(logger, QStringLiteral("not sent: the packet does not read: ") + error.getMessage());
                return std::nullopt;
            }
        } else {
            e.setExtraField(name, value);
        }
    }
    e.setList(message.list);
    // Zero stands for "no serial" in a message, so it is not written, and toMessage gives zero
    // back when the element has none.
    if (message.serial != 0)
        e.setSerial(message.serial);
    // Tested once everything is set, so the sender learns of the problem here and not through a
    // null from tag().
    if (!e.isWritable()) {
        KV_LOG_WARN(logger, QStringLiteral("not sent: a value of ") + message.id
                                + QStringLiteral(" holds characters that XML cannot carry"));
        return std::nullopt;
    }
    return e;
}

std::optional<PeerMessage> toMessage(const QString& id, const QString& from, const QString& to,
                                     const PlexavianPacketExtension* extension)
{
    PeerMessage message;
    message.id = id;
    message.from = from;
    message.to = to;
    if (!extension) {
        if (id == kAvailableNetworks)
            return message;
        KV_LOG_WARN(logger, QStringLiteral("dropped ") + id + QStringLiteral(" from ") + from
                                + QStringLiteral(": it carries no payload"));
        return std::nullopt;
    }
    if (extension->isMalformed()) {
        KV_LOG_WARN(logger, QStringLiteral("dropped ") + id + QStringLiteral(" from ") + from + QStringLiteral(": ")
                                + extension->malformedReason());
        return std::nullopt;
    }
    // Pairs each text field with its value so that unset ones are skipped: they are absent from
    // the message, not empty.
    const std::pair<const QString*, const std::optional<QString>*> texts[] = {
        {&kDestNetwork, &extension->getDestNetwork()},
        {&kDestConfluo, &extension->getDestConfluo()},
        {&kRequestNetwork, &extension->getRequestNetwork()},
        {&kRequestConfluo, &extension->getRequestConfluo()},
        {&kPort, &extension->getConnectedInterfaceName()},
        {&kNetwork, &extension->getNetwork()},
        {&kResult, &extension->getResult()},
    };
    for (const auto& text : texts) {
        if (*text.second)
            message.set(*text.first, **text.second);
    }
    if (extension->getAddress())
        message.set(kAddress, extension->getAddress()->toString());
    if (extension->getIpc())
        message.set(kIpc, peerfields::fromIPConfig(*extension->getIpc()));
    if (extension->getKovrelPacket())
        message.set(kPacket, extension->getKovrelPacket()->toXml());
    const QMap<QString, QString>& extra = extension->getExtraFields();
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        // An extra field never stands in for one of the element's own.
        if (!ownFields().contains(it.key()) && it.key() != PACKED_NETWORK)
            message.set(it.key(), it.value());
    }
    // Must follow the copying of the element's own fields, since a plain network takes precedence
    // and the packed one is then not even unpacked.
    if (extra.contains(PACKED_NETWORK) && !message.has(kNetwork)) {
        const std::optional<QString> network = unpacked(extra.value(PACKED_NETWORK));
        if (!network) {
            KV_LOG_WARN(logger, QStringLiteral("dropped ") + id + QStringLiteral(" from ") + from
                                    + QStringLiteral(": its network does not unpack"));
            return std::nullopt;
        }
        message.set(kNetwork, *network);
    }
    message.list = extension->getList();
    message.serial = extension->getSerial().value_or(0);
    return message;
}

}  // namespace PeerCodec

}  // namespace kv
