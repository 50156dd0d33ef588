/*
 * Turns the XML text of one packet into a Packet in two stages. parse() bounds the input and lets
 * Xerces drive TreeBuilder, which builds a tree of XElement; read() then walks that tree from the
 * root and passes each item to readItem(), which picks a reader by the item's type. The readers
 * check names, stray text and missing attributes as they go and give up through fail(), so a
 * malformed packet ends in PacketFormatException rather than a half-filled Packet. The tree
 * belongs to read() and must outlive the references that onlyChild() and leafText() return.
 */
#include "network/packet/PacketXmlReader.h"

#include "network/SaxGuards.h"
#include "network/routing/LsaDatabase.h"
#include "network/addr/NumberFormatError.h"
#include "util/Logging.h"

#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

namespace kv {

namespace {

static auto logger = logging::getLogger("PacketXmlReader");

namespace x = xercesc;

// Marked noreturn so that functions with a result, such as readFlag() and the catch branches
// below, can end in it without a return statement.
[[noreturn]] void fail(const QString& message)
{
    throw PacketFormatException(QStringLiteral("Invalid packet XML: ") + message);
}

// The parsed document, small enough to walk with checks at every step.
struct XElement {
    QString name;
    QMap<QString, QString> attributes;
    // Character data directly inside the element, joined over its pieces: <a>x<b/>y</a> gives "xy"
    // for a, and nothing of b.
    QString text;
    std::vector<std::unique_ptr<XElement>> children;

    // Keeps an absent attribute (nullopt) apart from one that is present but empty.
    std::optional<QString> attr(const QString& key) const
    {
        const auto it = attributes.constFind(key);
        return it == attributes.constEnd() ? std::nullopt : std::optional<QString>(*it);
    }
    // Checks presence only: an empty value passes, and refusing it is left to the reader that
    // converts it.
    QString requiredAttr(const QString& key) const
    {
        const auto value = attr(key);
        if (!value)
            fail(QStringLiteral("element <") + name + QStringLiteral("> lacks the attribute ") + key);
        return *value;
    }
    void expectName(const QString& expected) const
    {
        if (name != expected)
            fail(QStringLiteral("expected <") + expected + QStringLiteral("> but found <") + name + QStringLiteral(">"));
    }
    void expectNoChildren() const
    {
        if (!children.empty())
            fail(QStringLiteral("unexpected element <") + children.front()->name + QStringLiteral("> in <") + name
                 + QStringLiteral(">"));
    }
    // Character data between child elements must be blank.
    void expectNoText() const
    {
        if (!text.trimmed().isEmpty())
            fail(QStringLiteral("unexpected text in <") + name + QStringLiteral(">"));
    }
};

// Builds the tree from the parser's events. Ownership runs from root down through the children;
// stack_ merely points at the elements still open, outermost first. The pointers stay valid while
// siblings are added, because a growing vector moves the unique_ptrs and not the elements they
// hold.
class TreeBuilder : public GuardedSaxHandler {
public:
    std::unique_ptr<XElement> root;

    void startElement(const XMLCh*, const XMLCh*, const XMLCh* qname, const x::Attributes& attrs) override
    {
        // The stack holds the ancestors of the new element, so a document exactly MAX_DEPTH levels
        // deep passes and one level more does not. The bound also limits the recursion when the
        // tree is destroyed, since each element destroys its own children.
        if (static_cast<int>(stack_.size()) >= PacketXmlReader::MAX_DEPTH)
            stop("elements nested too deeply");
        // Counts elements over the whole document and is not lowered when one closes, so it bounds
        // the tree's total size where the depth check cannot: a flat list of siblings is never
        // deep.
        if (++count_ > PacketXmlReader::MAX_ELEMENTS)
            stop("too many elements");
        auto element = std::make_unique<XElement>();
        element->name = fromXml(qname);
        for (XMLSize_t i = 0; i < attrs.getLength(); ++i)
            element->attributes.insert(fromXml(attrs.getQName(i)), fromXml(attrs.getValue(i)));
        // Taken before the move below, which leaves element null.
        XElement* raw = element.get();
        // With nothing open this is the document element; well-formed XML has just one, so root is
        // not overwritten.
        if (stack_.empty()) {
            root = std::move(element);
        } else {
            stack_.back()->children.push_back(std::move(element));
        }
        stack_.push_back(raw);
    }
    void endElement(const XMLCh*, const XMLCh*, const XMLCh*) override { stack_.pop_back(); }
    void characters(const XMLCh* chars, const XMLSize_t length) override
    {
        // The parser may deliver one run of text in several calls, hence the append. Without the
        // check, text outside the document element would reach back() of an empty vector.
        if (!stack_.empty())
            stack_.back()->text += fromXml(chars, length);
    }

    void warning(const x::SAXParseException&) override {}
    // Errors the parser could recover from end the parse just as fatal ones do; warnings alone are
    // ignored.
    void error(const x::SAXParseException& e) override { throw e; }
    void fatalError(const x::SAXParseException& e) override { throw e; }

private:
    std::vector<XElement*> stack_;
    int count_ = 0;
};

// Gives the root of the parsed tree, never null: read() dereferences it without a check. The size
// is tested first, so oversized input is neither searched nor parsed.
std::unique_ptr<XElement> parse(const QByteArray& bytes)
{
    if (bytes.size() > PacketXmlReader::MAX_INPUT_BYTES)
        fail(QStringLiteral("the text is larger than ") + QString::number(PacketXmlReader::MAX_INPUT_BYTES) + QStringLiteral(" bytes"));
    // The search runs over the raw bytes ahead of the parser, so these words are refused even
    // inside a comment or a CDATA section.
    if (bytes.contains("<!DOCTYPE") || bytes.contains("<!ENTITY"))
        fail(QStringLiteral("a DOCTYPE is not allowed"));
    // Xerces has to be initialised before its factory may create a reader.
    initXerces();

    std::unique_ptr<x::SAX2XMLReader> reader(x::XMLReaderFactory::createXMLReader());
    // The tree uses qualified names, so namespace processing is not needed; a prefix stays part of
    // the name and makes expectName() fail. Validation and schemas are off because the readers
    // below check the structure themselves.
    reader->setFeature(x::XMLUni::fgSAX2CoreNameSpaces, false);
    reader->setFeature(x::XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(x::XMLUni::fgXercesSchema, false);
    // Together with the next feature this keeps the parser from loading anything beyond the bytes
    // given: no external DTD, and no default lookup of external entities.
    reader->setFeature(x::XMLUni::fgXercesLoadExternalDTD, false);
    reader->setFeature(x::XMLUni::fgXercesDisableDefaultEntityResolution, true);
    TreeBuilder builder;
    if (const auto failure = guardedParse(*reader, builder, bytes, "packet")) {
        if (failure->located)
            fail(QStringLiteral("line ") + QString::number(failure->line) + QStringLiteral(", column ")
                 + QString::number(failure->column) + QStringLiteral(": ") + failure->text);
        fail(failure->text);
    }
    if (!builder.root)
        fail(QStringLiteral("no root element"));
    // The move must be spelled out: root is a member of a local object, so the return would
    // otherwise try to copy a unique_ptr.
    return std::move(builder.root);
}

// Number and address content: blanks around the value are tolerated.
int readInt(const QString& text)
{
    // One leading plus is dropped before parseDecimalInt() sees the text, so " +12 " is read as
    // "12". The error message quotes the text as it came, blanks included.
    try {
        QString t = text.trimmed();
        if (t.startsWith(QLatin1Char('+')))
            t.remove(0, 1);
        return parseDecimalInt(t);
    } catch (const NumberFormatError&) {
        fail(QStringLiteral("not an integer: \"") + text + QStringLiteral("\""));
    }
}

// Unlike readInt() this leaves the sign to Qt. Empty text, trailing characters and values outside
// 64 bits all clear ok; with the base fixed at 10, "0x10" is refused too.
qint64 readLong(const QString& text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok, 10);
    if (!ok)
        fail(QStringLiteral("not a long integer: \"") + text + QStringLiteral("\""));
    return value;
}

// Translates the NumberFormatError of Address into the packet error, so that callers of read() see
// one kind of exception for bad content.
Address readAddress(const QString& text)
{
    try {
        return Address(text.trimmed());
    } catch (const NumberFormatError&) {
        fail(QStringLiteral("not an IP address: \"") + text + QStringLiteral("\""));
    }
}

// The text null or a blank value is no address.
std::optional<Address> readOptionalAddress(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("null"))
        return std::nullopt;
    return readAddress(t);
}

// The words are matched in lower case only: " true " passes, "True" and "1" do not.
bool readFlag(const QString& text)
{
    const QString t = text.trimmed();
    if (t == QLatin1String("true"))
        return true;
    if (t == QLatin1String("false"))
        return false;
    fail(QStringLiteral("not true or false: \"") + text + QStringLiteral("\""));
}

// For wrapper elements around a single child. The count is checked before front() is used, and the
// result refers into the tree, not to a copy.
const XElement& onlyChild(const XElement& e, const QString& name)
{
    e.expectNoText();
    if (e.children.size() != 1)
        fail(QStringLiteral("<") + e.name + QStringLiteral("> must hold exactly one <") + name + QStringLiteral(">"));
    e.children.front()->expectName(name);
    return *e.children.front();
}

// Returns the text untrimmed, because string values must keep their blanks; the number, address
// and flag readers trim for themselves. An empty element gives the empty text.
const QString& leafText(const XElement& e)
{
    e.expectNoChildren();
    return e.text;
}

// The three parts are optional and may come in any order. One that is missing leaves the new
// IPConfig's own value alone, and of a repeated one the last counts.
std::shared_ptr<IPConfig> readIpConfig(const XElement& e)
{
    e.expectNoText();
    auto config = std::make_shared<IPConfig>();
    for (const auto& c : e.children) {
        if (c->name == QLatin1String("address"))
            config->setIPAddress(readOptionalAddress(leafText(*c)));
        else if (c->name == QLatin1String("mask"))
            config->setSubnetMask(readOptionalAddress(leafText(*c)));
        else if (c->name == QLatin1String("gateway"))
            config->setDefaultGateway(readOptionalAddress(leafText(*c)));
        else
            fail(QStringLiteral("unexpected element <") + c->name + QStringLiteral("> in <kvIpConfig>"));
    }
    return config;
}

// Collects the fields in locals first, since the children may come in any order while IPRoute
// needs its destination and mask when it is constructed. A repeated field overwrites the earlier
// one, and an unknown element is an error.
std::shared_ptr<IPRoute> readRoute(const XElement& e)
{
    e.expectName(QStringLiteral("route"));
    e.expectNoText();
    std::optional<Address> dest, mask, nextHop;
    std::optional<qint64> lastUpdate;
    int metric = 0, adminDist = 0, asNo = 0;
    qint64 areaNo = 0;
    bool summary = false, candDefault = false, rip2 = false;
    std::shared_ptr<IPConfig> sender;
    IPRoute::SendersMap traversed;
    for (const auto& c : e.children) {
        const QString& n = c->name;
        if (n == QLatin1String("destAddr"))
            dest = readAddress(leafText(*c));
        else if (n == QLatin1String("destSubnet"))
            mask = readAddress(leafText(*c));
        else if (n == QLatin1String("nextHop"))
            nextHop = readAddress(leafText(*c));
        else if (n == QLatin1String("metric"))
            metric = readInt(leafText(*c));
        else if (n == QLatin1String("adminDist"))
            adminDist = readInt(leafText(*c));
        else if (n == QLatin1String("areaNo"))
            areaNo = readLong(leafText(*c));
        else if (n == QLatin1String("asNo"))
            asNo = readInt(leafText(*c));
        else if (n == QLatin1String("lastUpdate"))
            lastUpdate = readLong(leafText(*c));
        else if (n == QLatin1String("summary"))
            summary = readFlag(leafText(*c));
        else if (n == QLatin1String("candDefault"))
            candDefault = readFlag(leafText(*c));
        else if (n == QLatin1String("rip2"))
            rip2 = readFlag(leafText(*c));
        else if (n == QLatin1String("kvIpConfig"))
            sender = readIpConfig(*c);
        else if (n == QLatin1String("astraverses")) {
            c->expectNoText();
            for (const auto& t : c->children) {
                t->expectName(QStringLiteral("traverse"));
                // The element's text serves twice: <traverse>65001</traverse> becomes the key
                // "65001" with the value 65001.
                const QString key = leafText(*t);
                traversed.insert(key, readInt(key));
            }
        } else {
            fail(QStringLiteral("unexpected element <") + n + QStringLiteral("> in <route>"));
        }
    }
    // The next hop is not demanded here: a route without one is built with an empty optional. A
    // missing kvIpConfig likewise leaves the sender null.
    if (!dest || !mask)
        fail(QStringLiteral("a route lacks its destination or mask"));
    auto route = std::make_shared<IPRoute>(*dest, *mask, nextHop);
    // Absent numbers were 0 on the writing side.
    route->setAdminDistance(adminDist);
    route->setRip2(rip2);
    route->setMetric(metric);
    route->setAreaNumber(areaNo);
    route->setAutonomousSystemNumber(asNo);
    route->setSummary(summary);
    route->setCandidateDefault(candDefault);
    route->setSender(sender);
    route->setAutonomousSystemsTraversed(traversed);
    // Kept optional rather than defaulting to 0, so a route without this element keeps the time
    // its constructor gave it.
    if (lastUpdate)
        route->setLastProtocolUpdate(*lastUpdate);
    return route;
}

// Adds to the map it is given instead of returning one, so the same code fills the router links
// and the summary links of an area.
void readLinks(const XElement& e, LsaDatabase::LinkMap& links)
{
    e.expectNoText();
    for (const auto& link : e.children) {
        link->expectName(QStringLiteral("link"));
        link->expectNoChildren();
        LsaDatabase::addLink(links, readAddress(link->requiredAttr(QStringLiteral("id"))),
                             readAddress(link->requiredAttr(QStringLiteral("rid"))));
    }
}

// Fills a fresh database section by section, in whatever order the sections come; a section that
// is absent leaves its part as constructed.
std::shared_ptr<LsaDatabase> readLsaDb(const XElement& e)
{
    auto db = std::make_shared<LsaDatabase>();
    e.expectNoText();
    for (const auto& c : e.children) {
        const QString& n = c->name;
        if (n == QLatin1String("ospfStubs")) {
            c->expectNoText();
            for (const auto& stub : c->children) {
                stub->expectName(QStringLiteral("stub"));
                const qint64 area = readLong(stub->requiredAttr(QStringLiteral("key")));
                // A stub has three states: "null" or blank records the area without a value,
                // "true" and "false" record that flag, and anything else fails in readFlag().
                const QString value = leafText(*stub).trimmed();
                db->getCarriedStubs().insert(area, value == QLatin1String("null") || value.isEmpty()
                                                       ? std::nullopt
                                                       : std::optional<bool>(readFlag(value)));
            }
        } else if (n == QLatin1String("linkAreas")) {
            c->expectNoText();
            for (const auto& area : c->children) {
                area->expectName(QStringLiteral("area"));
                area->expectNoText();
                const qint64 id = readLong(area->requiredAttr(QStringLiteral("id")));
                // Creates the area even when it came without links.
                db->getRouterLinks(id);
                for (const auto& links : area->children) {
                    if (links->name == QLatin1String("rlaLinks"))
                        readLinks(*links, db->getRouterLinks(id));
                    else if (links->name == QLatin1String("slaLinks"))
                        readLinks(*links, db->getSummaryLinks(id));
                    else
                        fail(QStringLiteral("unexpected element <") + links->name + QStringLiteral("> in <area>"));
                }
            }
        } else if (n == QLatin1String("dr")) {
            // "null" or blank text passes an empty optional here, and for bdr below, instead of
            // failing.
            db->setDR(readOptionalAddress(leafText(*c)));
        } else if (n == QLatin1String("bdr")) {
            db->setBDR(readOptionalAddress(leafText(*c)));
        } else if (n == QLatin1String("neighbors")) {
            c->expectNoText();
            for (const auto& nb : c->children) {
                nb->expectName(QStringLiteral("neighbor"));
                // The text is stored as it stands, blanks included, and rid is not parsed as an
                // address.
                db->getOspfNeighbors().insert(nb->requiredAttr(QStringLiteral("rid")), leafText(*nb));
            }
        } else if (n == QLatin1String("neighborPriorities")) {
            c->expectNoText();
            for (const auto& p : c->children) {
                p->expectName(QStringLiteral("priority"));
                db->getOspfNeighborPriorities().insert(p->requiredAttr(QStringLiteral("rid")), readInt(leafText(*p)));
            }
        } else {
            fail(QStringLiteral("unexpected element <") + n + QStringLiteral("> in <lsaDb>"));
        }
    }
    return db;
}

// Appends in document order, which the traceroutes item relies on to keep its sequence; an item
// without children gives an empty list.
AddressList readAddressElements(const XElement& item)
{
    item.expectNoText();
    AddressList list;
    for (const auto& c : item.children) {
        c->expectName(QStringLiteral("address"));
        list << readAddress(leafText(*c));
    }
    return list;
}

// The value of one item, or nothing for a value that does not cross.
std::optional<PacketValue> readItem(const XElement& item, const QString& type)
{
    // The text is taken exactly as written; the other simple types go through readers that trim
    // it.
    if (type == QLatin1String("string"))
        return PacketValue(leafText(item));
    // The cast and the 64-bit result of readLong() below keep integer and long items apart as
    // different value types.
    if (type == QLatin1String("integer"))
        return PacketValue(static_cast<qint32>(readInt(leafText(item))));
    if (type == QLatin1String("long"))
        return PacketValue(readLong(leafText(item)));
    if (type == QLatin1String("ipaddress"))
        return PacketValue(readAddress(leafText(item)));
    if (type == QLatin1String("macaddress")) {
        try {
            return PacketValue(MacAddress(leafText(item).trimmed()));
        } catch (const NumberFormatError&) {
            fail(QStringLiteral("not a MAC address: \"") + item.text + QStringLiteral("\""));
        }
    }
    if (type == QLatin1String("routertable")) {
        // The loop can use the result of onlyChild() directly because it refers to an element of
        // the tree, which outlives the loop. A table without routes counts as no value, so its key
        // is not set in the packet.
        RouteList routes;
        for (const auto& r : onlyChild(item, QStringLiteral("rtable")).children)
            routes << readRoute(*r);
        onlyChild(item, QStringLiteral("rtable")).expectNoText();
        if (routes.isEmpty())
            return std::nullopt;
        return PacketValue(routes);
    }
    if (type == QLatin1String("ospflsaupdate"))
        return PacketValue(readLsaDb(onlyChild(item, QStringLiteral("lsaDb"))));
    if (type == QLatin1String("ospfneighbors")) {
        const XElement& list = onlyChild(item, QStringLiteral("neighbors"));
        list.expectNoText();
        // Unlike an empty route table, an empty neighbour list is still stored as a value.
        OspfNeighborMap map;
        for (const auto& nb : list.children) {
            nb->expectName(QStringLiteral("neighbor"));
            map.insert(nb->requiredAttr(QStringLiteral("rid")), leafText(*nb));
        }
        return PacketValue(map);
    }
    if (type == QLatin1String("isislsaupdate")) {
        const XElement& list = onlyChild(item, QStringLiteral("isislsa"));
        list.expectNoText();
        IsisLsaMap map;
        for (const auto& port : list.children) {
            port->expectName(QStringLiteral("port"));
            port->expectNoChildren();
            // Port and area are folded into one key: key="p1" with area="2" becomes "p1/2". The
            // mapped value is null, so code that takes such a map from a received packet must work
            // from the keys alone.
            map.insert(port->requiredAttr(QStringLiteral("key")) + QLatin1Char('/')
                           + port->requiredAttr(QStringLiteral("area")),
                       nullptr);
        }
        return PacketValue(map);
    }
    if (type == QLatin1String("vlanlist")) {
        const XElement& list = onlyChild(item, QStringLiteral("vlans"));
        list.expectNoText();
        VlanList vlans;
        for (const auto& v : list.children) {
            v->expectName(QStringLiteral("vlan"));
            vlans << Vlan(readInt(v->requiredAttr(QStringLiteral("id"))), leafText(*v));
        }
        return PacketValue(vlans);
    }
    if (type == QLatin1String("tcpdata")) {
        // The answering device stays on its own side.
        onlyChild(item, QStringLiteral("tcpData")).expectNoChildren();
        return std::nullopt;
    }
    if (type == QLatin1String("ospfauth")) {
        const XElement& list = onlyChild(item, QStringLiteral("auths"));
        list.expectNoText();
        OspfAuthList auths;
        for (const auto& a : list.children) {
            a->expectName(QStringLiteral("auth"));
            // Each entry is a list of exactly two texts, the id first and the element's text
            // second.
            auths << QStringList{a->requiredAttr(QStringLiteral("id")), leafText(*a)};
        }
        return PacketValue(auths);
    }
    if (type == QLatin1String("dhcpoffer")) {
        const auto config = readIpConfig(onlyChild(item, QStringLiteral("kvIpConfig")));
        // The last field stays empty because kvIpConfig has no element that could supply it.
        return PacketValue(DhcpOffer{config->getIPAddress(), config->getSubnetMask(), config->getDefaultGateway(),
                                     std::nullopt});
    }
    if (type == QLatin1String("relays")) {
        const AddressList list = readAddressElements(item);
        return PacketValue(AddressSet(list.begin(), list.end()));
    }
    if (type == QLatin1String("traceroutes"))
        return PacketValue(readAddressElements(item));
    // A type this program does not know is left out, as the form allows.
    KV_LOG_DEBUG(logger, QStringLiteral("Skipping packet item of unknown type ") + type.left(40));
    // Without a value read() skips the key and goes on, so one unknown item does not cost the rest
    // of the packet. Its content is not examined.
    return std::nullopt;
}

// Names the types that read() allows once per packet. The simple ones (string, integer, long,
// ipaddress, macaddress) are absent because many keys may share them. A new structured type needs
// an entry here as well as its branch in readItem().
bool isStructuredType(const QString& type)
{
    static const QSet<QString> types{
        QStringLiteral("routertable"), QStringLiteral("ospflsaupdate"), QStringLiteral("ospfneighbors"),
        QStringLiteral("isislsaupdate"), QStringLiteral("vlanlist"),     QStringLiteral("tcpdata"),
        QStringLiteral("ospfauth"),    QStringLiteral("dhcpoffer"),     QStringLiteral("relays"),
        QStringLiteral("traceroutes")};
    return types.contains(type);
}

}  // namespace

// Converts first, so the size limit in parse() counts UTF-8 bytes and not characters.
Packet PacketXmlReader::read(const QString& xml)
{
    return read(xml.toUtf8());
}

Packet PacketXmlReader::read(const QByteArray& utf8)
{
    const std::unique_ptr<XElement> root = parse(utf8);
    root->expectName(QStringLiteral("kovrelpacket"));
    root->expectNoText();
    // An address that is absent, blank or "null" comes out the same: no address. The type, by
    // contrast, must be present, though its text is not compared with any list here.
    Packet packet(root->requiredAttr(QStringLiteral("type")),
                  readOptionalAddress(root->attr(QStringLiteral("source")).value_or(QString())),
                  readOptionalAddress(root->attr(QStringLiteral("destination")).value_or(QString())));
    // A peer's time to live is bounded as a packet started here is, so every
    // chain stays as short as the local maximum allows.
    packet.setTTL(std::clamp(readInt(root->requiredAttr(QStringLiteral("ttl"))), 0, Packet::DEFAULT_TTL));
    // The map may be missing altogether, which gives a packet without data.
    if (root->children.size() > 1)
        fail(QStringLiteral("more than one element in <kovrelpacket>"));
    if (!root->children.empty()) {
        const XElement& map = *root->children.front();
        map.expectName(QStringLiteral("map"));
        map.expectNoText();
        // Checked before any item is read, so a map that is too long costs no conversion work.
        if (map.children.size() > static_cast<std::size_t>(MAX_ITEMS))
            fail(QStringLiteral("more than ") + QString::number(MAX_ITEMS) + QStringLiteral(" items"));
        QSet<QString> keys;
        QSet<QString> structured;
        for (const auto& item : map.children) {
            item->expectName(QStringLiteral("item"));
            const QString key = item->requiredAttr(QStringLiteral("key"));
            const QString type = item->requiredAttr(QStringLiteral("type"));
            // The data are a map, and each structured item type is written for one key only.
            if (keys.contains(key))
                fail(QStringLiteral("the key \"") + key.left(40) + QStringLiteral("\" occurs twice"));
            // Recorded before the value is read, so a key counts even if its item yields nothing:
            // two items of unknown type under one key are still refused.
            keys.insert(key);
            if (isStructuredType(type)) {
                // For example, two routertable items fail even under different keys, while two
                // string items under different keys are fine.
                if (structured.contains(type))
                    fail(QStringLiteral("more than one item of type ") + type);
                structured.insert(type);
            }
            // An item without a value leaves no trace in the packet, so its key looks the same as
            // one that was never sent.
            if (auto value = readItem(*item, type))
                packet.setData(key, std::move(*value));
        }
    }
    return packet;
}

}  // namespace kv
