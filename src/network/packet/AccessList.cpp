/*
 * Decides whether a packet passes a list of permit and deny entries, and writes those entries as
 * configuration text. AccessList::allow asks the entries in order, through matches for a standard
 * list and matchesExtended for an extended one, and the first match settles the result.
 * mayShareMatches compares two entries without a packet, by the address bits each one fixes. An
 * absent optional field mostly means that the entry sets no limit there, while an absent wildcard
 * means that the address must match exactly.
 */
#include "network/packet/AccessList.h"

#include "network/device/Config.h"
#include "network/packet/Packet.h"

#include <cstdint>
#include <utility>

namespace kv {

namespace {
QString opt(const std::optional<Address>& a)
{
    // The word null lets toString tell an absent address from 0.0.0.0.
    return a ? a->toString() : QStringLiteral("null");
}
QString flag(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}
// Address::matches with the wildcard, or exact equality without one.
bool addressMatches(const std::optional<Address>& packet, const Address& base, const std::optional<Address>& mask)
{
    if (!packet)
        return false;
    if (mask)
        return packet->matches(base, *mask);
    return *packet == base;
}
}  // namespace

// With the mask left absent, matches takes the source as one exact address.
AccessListEntry::AccessListEntry(bool permit, const std::optional<Address>& source)
    : sourceAddress_(source), isPermit_(permit)
{
}

AccessListEntry::AccessListEntry(bool permit, const std::optional<Address>& source, const std::optional<Address>& mask)
    : sourceAddress_(source), sourceMask_(mask), isPermit_(permit)
{
}

AccessListEntry::AccessListEntry(bool permit, const std::optional<QString>& protocol,
                                 const std::optional<Address>& source, const std::optional<Address>& sourceMask,
                                 const std::optional<Address>& destination,
                                 const std::optional<Address>& destinationMask)
    : sourceAddress_(source),
      sourceMask_(sourceMask),
      destinationAddress_(destination),
      destinationMask_(destinationMask),
      protocol_(protocol),
      isPermit_(permit)
{
}

void AccessListEntry::setProtocol(const std::optional<QString>& protocol)
{
    protocol_ = protocol ? std::optional<QString>(protocol->toLower()) : std::nullopt;
}

// Brings the ways to name a port down to a few words. The exact numbers are tested first, then the
// first letter decides, so the order counts. "80" becomes "www", "HTTP" becomes "http", and "443"
// fits no case and stays as it is.
void AccessListEntry::setPort(const std::optional<QString>& port)
{
    if (!port) {
        port_.reset();
        return;
    }
    const QString p = port->toLower();
    if (p == QLatin1String("80"))
        port_ = QStringLiteral("www");
    else if (p == QLatin1String("23"))
        port_ = QStringLiteral("telnet");
    else if (p.startsWith(QLatin1Char('t')))
        port_ = QStringLiteral("telnet");
    else if (p.startsWith(QLatin1Char('f')))
        port_ = QStringLiteral("ftp");
    else if (p.startsWith(QLatin1Char('h')))
        port_ = QStringLiteral("http");
    else if (p.startsWith(QLatin1Char('w')))
        port_ = QStringLiteral("www");
    else
        port_ = p;
}

bool AccessListEntry::isAnySource() const
{
    return sourceAddress_ && sourceMask_ && *sourceAddress_ == Address::ZERO_ADDRESS
        && *sourceMask_ == Address::BROADCAST_ADDRESS;
}

bool AccessListEntry::isAnyDestination() const
{
    return destinationAddress_ && destinationMask_ && *destinationAddress_ == Address::ZERO_ADDRESS
        && *destinationMask_ == Address::BROADCAST_ADDRESS;
}

// The standard list's test, on the source alone. A packet without an address matches nothing, not
// even an entry without a source, because that check comes first.
bool AccessListEntry::matches(const std::optional<Address>& address) const
{
    if (!address)
        return false;
    if (!sourceAddress_)
        return true;
    const Address mask = sourceMask_.value_or(Address::ZERO_ADDRESS);
    return *address == *sourceAddress_ || address->matches(*sourceAddress_, mask);
}

// Each test can only rule the packet out. An end that is "any" or has no address is skipped, while
// an end with a limit fails a packet that lacks that address.
bool AccessListEntry::matchesExtended(const Packet& packet) const
{
    if (!isAnySource() && sourceAddress_ && !addressMatches(packet.getSource(), *sourceAddress_, sourceMask_))
        return false;
    if (!isAnyDestination() && destinationAddress_
        && !addressMatches(packet.getDestination(), *destinationAddress_, destinationMask_))
        return false;
    // This stands before the protocol tests, so a telnet port limits the packet type whatever the
    // protocol is, or without one.
    if (port_ == QStringLiteral("telnet") && packet.getType() != Packet::TELNET_REQUEST
        && packet.getType() != Packet::TELNET_REPLY)
        return false;
    const bool web = port_ && (*port_ == QLatin1String("80") || port_->toUpper() == QLatin1String("WWW"));
    if (!protocol_)
        return true;
    if (*protocol_ == QLatin1String("tcp")) {
        if (web)
            return false;
        return !established_ || packet.getType() == Packet::ECHO_REPLY;
    }
    return true;
}

bool AccessListEntry::equals(const AccessListEntry& o) const
{
    return isPermit_ == o.isPermit_ && isSourceHost_ == o.isSourceHost_ && isDestHost_ == o.isDestHost_
        && established_ == o.established_ && echoReply_ == o.echoReply_ && unreachable_ == o.unreachable_
        && sourceAddress_ == o.sourceAddress_ && sourceMask_ == o.sourceMask_
        && destinationAddress_ == o.destinationAddress_ && destinationMask_ == o.destinationMask_
        && protocol_ == o.protocol_ && port_ == o.port_;
}

namespace {

// The bits an address and wildcard fix: a value and the mask of the bits that
// count, as Address::matches reads a wildcard; no address, or "any", fixes none.
struct FixedBits {
    std::uint32_t value = 0;
    std::uint32_t care = 0;
};

std::uint32_t bitsOf(const Address& a)
{
    return (static_cast<std::uint32_t>(a.getOct1() & 0xFF) << 24) | (static_cast<std::uint32_t>(a.getOct2() & 0xFF) << 16)
        | (static_cast<std::uint32_t>(a.getOct3() & 0xFF) << 8) | static_cast<std::uint32_t>(a.getOct4() & 0xFF);
}

FixedBits fixedBitsOf(const std::optional<Address>& base, const std::optional<Address>& wildcard, bool any)
{
    // No bits that count means that overlap finds no conflict with anything.
    if (!base || any)
        return {};
    const std::uint32_t care = ~bitsOf(wildcard.value_or(Address::ZERO_ADDRESS));
    return {bitsOf(*base) & care, care};
}

// Some address passes both: they agree on every bit both care about.
bool overlap(const FixedBits& a, const FixedBits& b)
{
    return ((a.value ^ b.value) & a.care & b.care) == 0;
}

}  // namespace

// False means that the addresses, protocols or ports rule out a packet fitting both entries. True
// only means that none of these do: the established, echo-reply and unreachable flags are not
// looked at, so entries differing just there still give true. The order of the two entries makes
// no difference.
bool AccessListEntry::mayShareMatches(const AccessListEntry& o, bool standard) const
{
    if (!overlap(fixedBitsOf(sourceAddress_, sourceMask_, isAnySource()),
                 fixedBitsOf(o.sourceAddress_, o.sourceMask_, o.isAnySource())))
        return false;
    // A standard entry is matched by source alone, so the other fields must not tell two of them
    // apart.
    if (standard)
        return true;
    if (!overlap(fixedBitsOf(destinationAddress_, destinationMask_, isAnyDestination()),
                 fixedBitsOf(o.destinationAddress_, o.destinationMask_, o.isAnyDestination())))
        return false;
    // "ip" covers every protocol; a constructor keeps the protocol's case.
    const auto specific = [](const std::optional<QString>& p) {
        return p && p->compare(QLatin1String("ip"), Qt::CaseInsensitive) != 0;
    };
    // Only two named protocols can conflict. "tcp" against "udp" gives false, while "tcp" against
    // "ip" or against no protocol goes on to the ports.
    if (specific(protocol_) && specific(o.protocol_) && protocol_->compare(*o.protocol_, Qt::CaseInsensitive) != 0)
        return false;
    // Both words name port 80.
    const auto port = [](const std::optional<QString>& p) {
        return p && *p == QLatin1String("http") ? std::optional<QString>(QStringLiteral("www")) : p;
    };
    return !(port_ && o.port_ && port(port_) != port(o.port_));
}

AccessListEntry AccessListEntry::clone() const
{
    AccessListEntry copy = *this;
    // The copy always holds the protocol in lower case, even where a constructor stored it
    // otherwise: "TCP" is copied as "tcp".
    copy.setProtocol(protocol_);
    return copy;
}

namespace {

QString entryEnd(const std::optional<Address>& address, const std::optional<Address>& wildcard, bool host)
{
    if (!address || *address == Address::ZERO_ADDRESS)
        return host ? QStringLiteral("any host") : QStringLiteral("any");
    const Address mask = wildcard.value_or(Address::ZERO_ADDRESS);
    QString out = host ? QStringLiteral("host ") : QString();
    out += Address::convertAddressForWildcard(*address, mask).toString();
    if (!host && mask != Address::ZERO_ADDRESS)
        out += QLatin1Char(' ') + mask.toString();
    return out;
}

}  // namespace

// Without addresses, protocol "tcp" and port "telnet" give "tcp any any eq telnet". An absent
// protocol leaves the text starting with a space.
QString AccessListEntry::extendedText() const
{
    const QString protocol = protocol_.value_or(QString());
    QString text = protocol + QLatin1Char(' ') + entryEnd(sourceAddress_, sourceMask_, isSourceHost_)
        + QLatin1Char(' ') + entryEnd(destinationAddress_, destinationMask_, isDestHost_);
    if (protocol.compare(QLatin1String("tcp"), Qt::CaseInsensitive) == 0
        || protocol.compare(QLatin1String("icmp"), Qt::CaseInsensitive) == 0) {
        // At most one ending is written, and the port goes before the flags: an entry with a port
        // and established set shows only the port.
        if (port_)
            text += QStringLiteral(" eq ") + (*port_ == QLatin1String("80") ? QStringLiteral("www") : *port_);
        else if (established_)
            text += QStringLiteral(" established");
        else if (echoReply_)
            text += QStringLiteral(" echo-reply");
        else if (unreachable_)
            text += QStringLiteral(" unreachable");
    }
    return text;
}

QString AccessListEntry::configText(bool standard) const
{
    static const Address zero = Address(QStringLiteral("0.0.0.0"));
    static const Address all = Address(QStringLiteral("255.255.255.255"));
    // The extra spaces make both words equally wide, so that what follows lines up.
    QString text = isPermit_ ? QStringLiteral(" permit ") : QStringLiteral(" deny   ");
    if (standard) {
        const bool anySource = !sourceAddress_ && !sourceMask_;
        if (anySource || (sourceAddress_ && *sourceAddress_ == zero && sourceMask_ && *sourceMask_ == all))
            return text + QStringLiteral("any");
        text += sourceAddress_ ? sourceAddress_->toString() : QString();
        if (sourceMask_)
            text += QLatin1Char(' ') + sourceMask_->toString();
        return text;
    }
    return text + extendedText();
}

QString AccessListEntry::toString() const
{
    return QStringLiteral("AccessListEntry [ isPermit=") + flag(isPermit_) + QStringLiteral(", protocol=")
        + protocol_.value_or(QStringLiteral("null")) + QStringLiteral(", isSourceHost=") + flag(isSourceHost_)
        + QStringLiteral(", sourceAddress=") + opt(sourceAddress_) + QStringLiteral(", sourceMask=") + opt(sourceMask_)
        + QStringLiteral(", isDestHost=") + flag(isDestHost_) + QStringLiteral(", destinationAddress=")
        + opt(destinationAddress_) + QStringLiteral(", destinationMask=") + opt(destinationMask_)
        + QStringLiteral(", established=") + flag(established_) + QStringLiteral(", echoReply=") + flag(echoReply_)
        + QStringLiteral(", unreachable=") + flag(unreachable_) + QStringLiteral(", port=")
        + port_.value_or(QStringLiteral("null")) + QStringLiteral(", isAnySource()=") + flag(isAnySource())
        + QStringLiteral(", isAnyDestination()=") + flag(isAnyDestination()) + QStringLiteral(" ]");
}

// Any type other than EXTENDED is taken as STANDARD, so type_ holds one of these two.
AccessList::AccessList(Config* parent, const std::optional<QString>& id, int type)
    : parent_(parent), id_(id), type_(type == EXTENDED ? EXTENDED : STANDARD)
{
}

// The number picks the type: 100 to 199 are extended, anything else is standard, so 99 and 200
// both are.
AccessList::AccessList(Config* parent, int number)
    : parent_(parent), id_(QString::number(number)), type_(number > 99 && number < 200 ? EXTENDED : STANDARD)
{
}

// Numbers outside 1 to 199 clear the id. The type stays as it was, even if the new number would
// have given another one in the constructor.
void AccessList::setId(int number)
{
    if (number > 0 && number < 200)
        id_ = QString::number(number);
    else
        id_.reset();
}

void AccessList::addEntry(const AccessListEntry& entry)
{
    // A repeated entry is dropped and the first one keeps its place, which matters because allow
    // reads the entries in order.
    if (!entries_.contains(entry))
        entries_.append(entry);
}

// An empty list gives true, in line with allow, which lets nothing through without a permit entry.
bool AccessList::hasAllDeny() const
{
    for (const AccessListEntry& e : entries_) {
        if (e.isPermit())
            return false;
    }
    return true;
}

bool AccessList::allow(const Packet& packet) const
{
    for (const AccessListEntry& e : entries_) {
        // ICMP entries for echo-reply or unreachable take no part in the decision; the search goes
        // on to the next entry.
        if (e.getProtocol() && e.getProtocol()->compare(QLatin1String("icmp"), Qt::CaseInsensitive) == 0
            && (e.isEchoReply() || e.isUnreachable()))
            continue;
        const bool match = type_ == STANDARD ? e.matches(packet.getSource()) : e.matchesExtended(packet);
        if (match)
            return e.isPermit();
    }
    return false;
}

void AccessList::notifyNetworkChanged()
{
    if (parent_)
        parent_->notifyNetworkChanged();
}

// A missing list compares as greater, so this one goes first.
int AccessList::compareTo(const AccessList* other) const
{
    if (!other)
        return -1;
    bool okA = false;
    bool okB = false;
    const int a = id_ ? id_->toInt(&okA) : 0;
    const int b = other->id_ ? other->id_->toInt(&okB) : 0;
    // Two positive numbers compare by value, so 9 comes before 10, which as text it would not.
    // Their difference cannot overflow, since both are above zero. If either id is a name, absent
    // or not positive, both are compared as text, an absent one as empty.
    if (okA && okB && a > 0 && b > 0)
        return a - b;
    return id_.value_or(QString()).compare(other->id_.value_or(QString()));
}

// The copy has entries of its own but points to the same parent, so its change notices go to the
// same Config.
std::unique_ptr<AccessList> AccessList::clone() const
{
    auto copy = std::make_unique<AccessList>(parent_, id_, type_);
    for (const AccessListEntry& e : entries_)
        copy->addEntry(e.clone());
    return copy;
}

}  // namespace kv
