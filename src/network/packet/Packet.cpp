#include "network/packet/Packet.h"

#include "network/routing/LsaDatabase.h"
#include "network/device/Node.h"
#include "network/port/NodeInterface.h"
#include "network/router/Router.h"
#include "util/SecretMask.h"

namespace kv {

const QString Packet::ECHO_REQUEST = QStringLiteral("Echo Request");
const QString Packet::ECHO_REPLY = QStringLiteral("Echo Reply");
const QString Packet::TCP_REQUEST = QStringLiteral("TCP Request");
const QString Packet::TCP_REPLY = QStringLiteral("TCP Reply");
const QString Packet::TELNET_REQUEST = QStringLiteral("Telnet Request");
const QString Packet::TELNET_REPLY = QStringLiteral("Telnet Reply");
const QString Packet::TRACE_ROUTES = QStringLiteral("Trace Route");
const QString Packet::RIP_UPDATE = QStringLiteral("RIP Update");
const QString Packet::IGRP_UPDATE = QStringLiteral("IGRP Update");
const QString Packet::EIGRP_UPDATE = QStringLiteral("EIGRP Update");
const QString Packet::OSPF_UPDATE = QStringLiteral("OSPF Update");
const QString Packet::OSPF_LSA_UPDATE = QStringLiteral("OSPF LSA Update");
const QString Packet::OSPF_HELLO = QStringLiteral("OSPF HELLO");
const QString Packet::OSPF_AUTHENTICATION = QStringLiteral("OSPF Authentication");
const QString Packet::OSPF_AUTHENTICATION_AREAS = QStringLiteral("OSPF Authentication Areas");
const QString Packet::ISIS_UPDATE = QStringLiteral("ISIS Update");
const QString Packet::ISIS_LSA_UPDATE = QStringLiteral("ISIS LSA Update");
const QString Packet::VTP_UPDATE = QStringLiteral("VTP Update");
const QString Packet::VTP_UPDATE_REQUEST = QStringLiteral("VTP Update Request");
const QString Packet::DHCP_DISCOVER = QStringLiteral("DHCP Discover");
const QString Packet::DHCP_OFFER = QStringLiteral("DHCP Offer");
const QString Packet::DHCP_RELEASE = QStringLiteral("DHCP Release");
const QString Packet::BDPU_UPDATE = QStringLiteral("BDPU Update");
const QString Packet::DEAD = QStringLiteral("Dead");

namespace {

const QString kNull = QStringLiteral("null");

QString opt(const std::optional<Address>& a)
{
    return a ? a->toString() : kNull;
}

QString esc(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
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

QString element(const QString& name, const QString& content)
{
    return QLatin1Char('<') + name + QLatin1Char('>') + esc(content) + QStringLiteral("</") + name + QLatin1Char('>');
}

QString attrElement(const QString& name, const QString& attr, const QString& value, const QString& content)
{
    return QLatin1Char('<') + name + QLatin1Char(' ') + attr + QStringLiteral("=\"") + esc(value) + QStringLiteral("\">")
        + esc(content) + QStringLiteral("</") + name + QLatin1Char('>');
}

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

QString valueText(const PacketValue& value)
{
    struct Visitor {
        QString operator()(std::monostate) const { return kNull; }
        QString operator()(const QString& s) const { return s; }
        QString operator()(qint64 v) const { return QString::number(v); }
        QString operator()(qint32 v) const { return QString::number(v); }
        QString operator()(const Address& a) const { return a.toString(); }
        QString operator()(const MacAddress& m) const { return m.toString(); }
        QString operator()(const RouteList& routes) const
        {
            QStringList parts;
            for (const auto& r : routes)
                parts << (r ? r->toString() : kNull);
            return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        QString operator()(const std::shared_ptr<LsaDatabase>& db) const { return db ? QStringLiteral("LsaDatabase") : kNull; }
        QString operator()(const OspfNeighborMap& m) const
        {
            QStringList parts;
            for (auto it = m.begin(); it != m.end(); ++it)
                parts << it.key() + QLatin1Char('=') + it.value();
            return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
        }
        QString operator()(const IsisLsaMap& m) const
        {
            QStringList parts;
            for (auto it = m.begin(); it != m.end(); ++it)
                parts << it.key() + QLatin1Char('=') + (it.value() ? it.value()->getName() : kNull);
            return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
        }
        QString operator()(const VlanList& vlans) const
        {
            QStringList parts;
            for (const auto& v : vlans)
                parts << v.toString();
            return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        QString operator()(const OspfAuthList& auths) const
        {
            // Keys are secrets: show only how many entries there are.
            return QStringLiteral("[") + QString::number(auths.size()) + QStringLiteral(" authentication entries]");
        }
        QString operator()(const DhcpOffer& o) const
        {
            return QLatin1Char('[') + opt(o.address) + QStringLiteral(", ") + opt(o.mask) + QStringLiteral(", ")
                + opt(o.defaultRouter) + QStringLiteral(", ") + o.domainName.value_or(kNull) + QLatin1Char(']');
        }
        QString operator()(const AddressSet& s) const
        {
            QStringList parts;
            for (const auto& a : s)
                parts << a.toString();
            return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        QString operator()(const AddressList& l) const
        {
            QStringList parts;
            for (const auto& a : l)
                parts << a.toString();
            return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        QString operator()(Node* n) const { return n ? n->getName() : kNull; }
        QString operator()(const std::any& a) const { return a.has_value() ? QStringLiteral("<object>") : kNull; }
    };
    return std::visit(Visitor{}, value);
}

// Data that hold a password or key (the VTP password, the OSPF authentication
// keys and areas) never reach a text that is shown or logged.
bool isSecretKey(const QString& key)
{
    return key.contains(QLatin1String("password"), Qt::CaseInsensitive)
        || key.contains(QLatin1String("secret"), Qt::CaseInsensitive)
        || key.startsWith(Packet::OSPF_AUTHENTICATION);
}

QString routeXml(const IPRoute& r)
{
    QString out = QStringLiteral("<route>");
    out += element(QStringLiteral("destAddr"), r.getDestinationNetwork().toString());
    out += element(QStringLiteral("destSubnet"), r.getDestinationSubnet().toString());
    if (r.getNextHop())
        out += element(QStringLiteral("nextHop"), r.getNextHop()->toString());
    if (r.getMetric() != 0)
        out += element(QStringLiteral("metric"), QString::number(r.getMetric()));
    if (r.getAdministrativeDistance() != 0)
        out += element(QStringLiteral("adminDist"), QString::number(r.getAdministrativeDistance()));
    if (r.getAreaNumber() != 0)
        out += element(QStringLiteral("areaNo"), QString::number(r.getAreaNumber()));
    if (r.getAutonomousSystemNumber() != 0)
        out += element(QStringLiteral("asNo"), QString::number(r.getAutonomousSystemNumber()));
    if (const auto last = r.getLastProtocolUpdate())
        out += element(QStringLiteral("lastUpdate"), QString::number(*last));
    if (r.isSummary())
        out += element(QStringLiteral("summary"), QStringLiteral("true"));
    if (r.isCandidateDefault())
        out += element(QStringLiteral("candDefault"), QStringLiteral("true"));
    if (r.isRIP2())
        out += element(QStringLiteral("rip2"), QStringLiteral("true"));
    if (const auto& s = r.getSender(); s && (s->getIPAddress() || s->getSubnetMask() || s->getDefaultGateway())) {
        out += QStringLiteral("<kvIpConfig>") + element(QStringLiteral("address"), opt(s->getIPAddress()))
            + element(QStringLiteral("mask"), opt(s->getSubnetMask()))
            + element(QStringLiteral("gateway"), opt(s->getDefaultGateway())) + QStringLiteral("</kvIpConfig>");
    }
    if (!r.getAutonomousSystemsTraversed().isEmpty()) {
        out += QStringLiteral("<astraverses>");
        for (const QString& key : r.getAutonomousSystemsTraversed().keys())
            out += element(QStringLiteral("traverse"), key);
        out += QStringLiteral("</astraverses>");
    }
    return out + QStringLiteral("</route>");
}

QString linksXml(const QString& wrapper, const LsaDatabase::AreaRecord& record, int type)
{
    const auto it = record.find(type);
    if (it == record.end() || it->isEmpty())
        return QString();
    QString out = QLatin1Char('<') + wrapper + QLatin1Char('>');
    for (auto link = it->begin(); link != it->end(); ++link)
        out += QStringLiteral("<link id=\"") + link.key().toString() + QStringLiteral("\" rid=\"")
            + link.value().toString() + QStringLiteral("\"/>");
    return out + QStringLiteral("</") + wrapper + QLatin1Char('>');
}

QString lsaXml(const LsaDatabase& db)
{
    QString out = QStringLiteral("<lsaDb>");
    if (const auto& stubs = db.getOspfStubs(); !stubs.isEmpty()) {
        out += QStringLiteral("<ospfStubs>");
        for (auto it = stubs.begin(); it != stubs.end(); ++it)
            out += attrElement(QStringLiteral("stub"), QStringLiteral("key"), QString::number(it.key()),
                               it.value() ? boolText(*it.value()) : kNull);
        out += QStringLiteral("</ospfStubs>");
    }
    const QList<qint64> areas = db.getAreas();
    if (!areas.isEmpty()) {
        out += QStringLiteral("<linkAreas>");
        for (qint64 area : areas) {
            const auto record = db.getArea(area);
            out += QStringLiteral("<area id=\"") + QString::number(area) + QStringLiteral("\">");
            out += linksXml(QStringLiteral("rlaLinks"), record, LsaDatabase::RLA);
            out += linksXml(QStringLiteral("slaLinks"), record, LsaDatabase::SLA);
            out += QStringLiteral("</area>");
        }
        out += QStringLiteral("</linkAreas>");
    }
    if (db.getDR())
        out += element(QStringLiteral("dr"), db.getDR()->toString());
    if (db.getBDR())
        out += element(QStringLiteral("bdr"), db.getBDR()->toString());
    if (!db.getOspfNeighbors().isEmpty()) {
        out += QStringLiteral("<neighbors>");
        for (auto it = db.getOspfNeighbors().begin(); it != db.getOspfNeighbors().end(); ++it)
            out += attrElement(QStringLiteral("neighbor"), QStringLiteral("rid"), it.key(), it.value());
        out += QStringLiteral("</neighbors>");
    }
    if (!db.getOspfNeighborPriorities().isEmpty()) {
        out += QStringLiteral("<neighborPriorities>");
        for (auto it = db.getOspfNeighborPriorities().begin(); it != db.getOspfNeighborPriorities().end(); ++it)
            out += attrElement(QStringLiteral("priority"), QStringLiteral("rid"), it.key(), QString::number(it.value()));
        out += QStringLiteral("</neighborPriorities>");
    }
    return out + QStringLiteral("</lsaDb>");
}

// The item's type and its content (already XML text), or nothing for a value that
// does not cross.
std::optional<std::pair<QString, QString>> itemFor(const QString& key, const PacketValue& value)
{
    using Item = std::pair<QString, QString>;
    if (const auto* s = std::get_if<QString>(&value))
        return Item{QStringLiteral("string"), esc(*s)};
    if (const auto* l = std::get_if<qint64>(&value))
        return Item{QStringLiteral("long"), QString::number(*l)};
    if (const auto* i = std::get_if<qint32>(&value))
        return Item{QStringLiteral("integer"), QString::number(*i)};
    if (const auto* a = std::get_if<Address>(&value))
        return Item{QStringLiteral("ipaddress"), a->toString()};
    if (const auto* m = std::get_if<MacAddress>(&value))
        return Item{QStringLiteral("macaddress"), m->toString()};

    if (key == QLatin1String("routertable")) {
        const auto* routes = std::get_if<RouteList>(&value);
        if (!routes || routes->isEmpty())
            return std::nullopt;
        QString out = QStringLiteral("<rtable>");
        for (const auto& r : *routes)
            if (r)
                out += routeXml(*r);
        return Item{QStringLiteral("routertable"), out + QStringLiteral("</rtable>")};
    }
    if (key == Packet::OSPF_LSA_UPDATE) {
        const auto* db = std::get_if<std::shared_ptr<LsaDatabase>>(&value);
        if (!db || !*db)
            return std::nullopt;
        return Item{QStringLiteral("ospflsaupdate"), lsaXml(**db)};
    }
    if (key == QLatin1String("OSPF_NEIGHBORS")) {
        const auto* m = std::get_if<OspfNeighborMap>(&value);
        if (!m || m->isEmpty())
            return std::nullopt;
        QString out = QStringLiteral("<neighbors>");
        for (auto it = m->begin(); it != m->end(); ++it)
            out += attrElement(QStringLiteral("neighbor"), QStringLiteral("rid"), it.key(), it.value());
        return Item{QStringLiteral("ospfneighbors"), out + QStringLiteral("</neighbors>")};
    }
    if (key == Packet::ISIS_LSA_UPDATE) {
        const auto* m = std::get_if<IsisLsaMap>(&value);
        if (!m || m->isEmpty())
            return std::nullopt;
        QString out = QStringLiteral("<isislsa>");
        for (auto it = m->begin(); it != m->end(); ++it) {
            // Port names hold a "/" of their own (S0/0), so the area is what follows the last one.
            const int slash = it.key().lastIndexOf(QLatin1Char('/'));
            const QString name = slash < 0 ? it.key() : it.key().left(slash);
            const QString area = slash < 0 ? QString() : it.key().mid(slash + 1);
            out += QStringLiteral("<port key=\"") + esc(name) + QStringLiteral("\" area=\"") + esc(area)
                + QStringLiteral("\" >") + esc(it.value() ? it.value()->getName() : QString()) + QStringLiteral("</port>");
        }
        return Item{QStringLiteral("isislsaupdate"), out + QStringLiteral("</isislsa>")};
    }
    if (key == QLatin1String("vlanList")) {
        const auto* vlans = std::get_if<VlanList>(&value);
        if (!vlans || vlans->isEmpty())
            return std::nullopt;
        QString out = QStringLiteral("<vlans>");
        for (const Vlan& v : *vlans)
            out += attrElement(QStringLiteral("vlan"), QStringLiteral("id"), QString::number(v.getId()), v.getName());
        return Item{QStringLiteral("vlanlist"), out + QStringLiteral("</vlans>")};
    }
    if (key == QLatin1String("TCP Data Packet")) {
        const auto* node = std::get_if<Node*>(&value);
        if (!node || !*node)
            return std::nullopt;
        return Item{QStringLiteral("tcpdata"), attrElement(QStringLiteral("tcpData"), QStringLiteral("id"),
                                                           (*node)->getId().value_or(kNull), (*node)->getName())};
    }
    if (key == Packet::OSPF_AUTHENTICATION) {
        const auto* auths = std::get_if<OspfAuthList>(&value);
        if (!auths || auths->isEmpty())
            return std::nullopt;
        // A plain simple password also stands in the list as a pair, so leaving the
        // one-text entries out keeps the far side's key matching the same.
        QString out = QStringLiteral("<auths>");
        for (const QStringList& pair : *auths)
            if (pair.size() >= 2)
                out += attrElement(QStringLiteral("auth"), QStringLiteral("id"), pair.at(0), pair.at(1));
        return Item{QStringLiteral("ospfauth"), out + QStringLiteral("</auths>")};
    }
    if (key == Packet::DHCP_OFFER) {
        const auto* offer = std::get_if<DhcpOffer>(&value);
        if (!offer)
            return std::nullopt;
        return Item{QStringLiteral("dhcpoffer"),
                    QStringLiteral("<kvIpConfig>") + element(QStringLiteral("address"), opt(offer->address))
                        + element(QStringLiteral("mask"), opt(offer->mask))
                        + element(QStringLiteral("gateway"), opt(offer->defaultRouter)) + QStringLiteral("</kvIpConfig>")};
    }
    if (key == QLatin1String("RELAYS")) {
        const auto* set = std::get_if<AddressSet>(&value);
        if (!set || set->empty())
            return std::nullopt;
        QString out;
        for (const Address& a : *set)
            out += element(QStringLiteral("address"), a.toString());
        return Item{QStringLiteral("relays"), out};
    }
    if (key == Packet::TRACE_ROUTES) {
        // Also while empty: the far side of a link must know the packet is traced.
        const auto* list = std::get_if<AddressList>(&value);
        if (!list)
            return std::nullopt;
        QString out;
        for (const Address& a : *list)
            out += element(QStringLiteral("address"), a.toString());
        return Item{QStringLiteral("traceroutes"), out};
    }
    return std::nullopt;
}

}  // namespace

Packet::Packet(const QString& type, const std::optional<Address>& source, const std::optional<Address>& destination)
    : source_(source), destination_(destination), type_(type)
{
}

Packet::Packet(const QString& type) : type_(type) {}

bool Packet::isRoutingUpdate() const
{
    return type_ == RIP_UPDATE || type_ == IGRP_UPDATE || type_ == EIGRP_UPDATE || type_ == OSPF_UPDATE
        || type_ == ISIS_UPDATE;
}

const PacketValue* Packet::getData(const QString& key) const
{
    const auto it = data_.constFind(key);
    return it == data_.constEnd() ? nullptr : &it.value();
}

PacketValue* Packet::getData(const QString& key)
{
    const auto it = data_.find(key);
    return it == data_.end() ? nullptr : &it.value();
}

void Packet::decrementTTL()
{
    if (timeToLive_ > 0) {
        --timeToLive_;
        return;
    }
    data_.clear();
    type_ = DEAD;
    source_.reset();
    destination_.reset();
}

QString Packet::toString() const
{
    QString out = QStringLiteral("Packet [ source=") + opt(source_) + QStringLiteral(", destination=") + opt(destination_)
        + QStringLiteral(", type=") + type_ + QStringLiteral(", data size=") + QString::number(data_.size())
        + QStringLiteral(", data value=");
    for (auto it = data_.begin(); it != data_.end(); ++it) {
        const QString value = isSecretKey(it.key()) && !std::holds_alternative<std::monostate>(it.value())
            ? SecretMask::kMask
            : valueText(it.value());
        out += QLatin1Char('[') + it.key() + QLatin1Char('=') + value + QStringLiteral("] ");
    }
    return out + QStringLiteral(", timeToLive=") + QString::number(timeToLive_) + QStringLiteral(" ]");
}

QString Packet::toXml() const
{
    QString out = QStringLiteral("<kovrelpacket type=\"") + esc(type_) + QStringLiteral("\" ttl=\"")
        + QString::number(timeToLive_) + QStringLiteral("\" source=\"") + opt(source_)
        + QStringLiteral("\" destination=\"") + opt(destination_) + QStringLiteral("\">");
    QString items;
    for (auto it = data_.begin(); it != data_.end(); ++it) {
        if (std::holds_alternative<std::monostate>(it.value()))
            continue;
        if (const auto item = itemFor(it.key(), it.value()))
            items += QStringLiteral("<item key=\"") + esc(it.key()) + QStringLiteral("\" type=\"") + item->first
                + QStringLiteral("\">") + item->second + QStringLiteral("</item>");
    }
    // The map is written whenever there are data items, even if none of them crosses.
    if (!data_.isEmpty())
        out += QStringLiteral("<map>") + items + QStringLiteral("</map>");
    return out + QStringLiteral(" </kovrelpacket>");
}

}  // namespace kv
