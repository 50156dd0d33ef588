#include "assessment/AccessListPackets.h"

#include "network/packet/AccessList.h"

namespace kv {

namespace {

using Block = PacketSet::Block;
using Box = PacketSet::Box;

// A packet carries one of these: plain, or a TCP or ICMP flag an entry may name.
constexpr int FLAGS = 4;

std::uint32_t bitsOf(const Address& a)
{
    return (std::uint32_t(a.getOct1()) << 24) | (std::uint32_t(a.getOct2()) << 16) | (std::uint32_t(a.getOct3()) << 8)
        | std::uint32_t(a.getOct4());
}

bool meet(const Block& a, const Block& b)
{
    return ((a.value ^ b.value) & a.care & b.care) == 0;
}

bool meet(const Box& a, const Box& b)
{
    return meet(a.source, b.source) && meet(a.destination, b.destination) && (a.kinds & b.kinds).count(true) > 0;
}

// `a` less the part of `b` it shares, as blocks that leave out what `b` fixes
// and `a` does not, one bit at a time: the rest of `a`, which `b` holds, is
// handed back in `a`.
template <typename Take> void split(Block& a, const Block& b, Take&& take)
{
    for (std::uint32_t bit = 0x80000000u; bit; bit >>= 1) {
        if (!(b.care & bit) || (a.care & bit))
            continue;
        take(Block {a.value | (~b.value & bit), a.care | bit});
        a = Block {a.value | (b.value & bit), a.care | bit};
    }
}

// Appends `a` less `b`; false once `out` holds more than it may.
bool subtract(const Box& a, const Box& b, QList<Box>& out)
{
    if (!meet(a, b)) {
        out << a;
        return out.size() <= PacketSet::MAX_BOXES;
    }
    Block source = a.source;
    split(source, b.source, [&](const Block& piece) { out << Box {piece, a.destination, a.kinds}; });
    Block destination = a.destination;
    split(destination, b.destination, [&](const Block& piece) { out << Box {source, piece, a.kinds}; });
    const QBitArray kinds = a.kinds & ~b.kinds;
    if (kinds.count(true) > 0)
        out << Box {source, destination, kinds};
    return out.size() <= PacketSet::MAX_BOXES;
}

Block blockOf(const std::optional<Address>& address, const std::optional<Address>& wildcard, bool any)
{
    if (!address || any)
        return {};
    const std::uint32_t care = ~bitsOf(wildcard.value_or(Address::ZERO_ADDRESS));
    return {bitsOf(*address) & care, care};
}

QString protocolOf(const AccessListEntry& e)
{
    const QString p = e.getProtocol().value_or(QString()).toLower();
    return p == QLatin1String("ip") ? QString() : p;
}

// Both words and the numbers of the two named ports name the same port.
QString portOf(const AccessListEntry& e)
{
    const QString p = e.getPort().value_or(QString()).toLower();
    if (p == QLatin1String("80") || p == QLatin1String("http"))
        return QStringLiteral("www");
    if (p == QLatin1String("23"))
        return QStringLiteral("telnet");
    return p;
}

int flagOf(const AccessListEntry& e)
{
    if (e.isEstablished())
        return 1;
    if (e.isEchoReply())
        return 2;
    if (e.isUnreachable())
        return 3;
    return 0;
}

}  // namespace

PacketSet::PacketSet(const Box& box)
{
    if (box.kinds.count(true) > 0)
        boxes_ << box;
}

bool PacketSet::intersects(const PacketSet& other) const
{
    for (const Box& a : boxes_) {
        for (const Box& b : other.boxes_) {
            if (meet(a, b))
                return true;
        }
    }
    return false;
}

void PacketSet::add(const PacketSet& other)
{
    boxes_ << other.boxes_;
    overflowed_ = overflowed_ || other.overflowed_ || boxes_.size() > MAX_BOXES;
}

PacketSet PacketSet::minus(const PacketSet& other) const
{
    PacketSet out;
    out.boxes_ = boxes_;
    out.overflowed_ = overflowed_ || other.overflowed_;
    for (const Box& b : other.boxes_) {
        if (out.overflowed_ || out.boxes_.isEmpty())
            break;
        QList<Box> rest;
        for (const Box& a : out.boxes_) {
            if (!subtract(a, b, rest)) {
                out.overflowed_ = true;
                break;
            }
        }
        out.boxes_ = std::move(rest);
    }
    return out;
}

AccessListPackets::AccessListPackets(bool standard, const QList<AccessListEntry>& a, const QList<AccessListEntry>& b)
    : standard_(standard)
{
    // Each named protocol and port, then the one that no entry names.
    for (const QList<AccessListEntry>* list : {&a, &b}) {
        for (const AccessListEntry& e : *list) {
            if (const QString p = protocolOf(e); !p.isEmpty() && !protocols_.contains(p))
                protocols_ << p;
            if (const QString p = portOf(e); !p.isEmpty() && !ports_.contains(p))
                ports_ << p;
        }
    }
    protocols_ << QString();
    ports_ << QString();
}

PacketSet AccessListPackets::of(const AccessListEntry& e) const
{
    if (standard_) {
        QBitArray every(1, true);
        return PacketSet(Box {blockOf(e.getSourceAddress(), e.getMask(), false), Block {}, every});
    }
    const QString protocol = protocolOf(e);
    const QString port = portOf(e);
    const int flag = flagOf(e);
    QBitArray kinds(int(protocols_.size() * ports_.size() * FLAGS));
    int at = 0;
    for (const QString& p : protocols_) {
        for (const QString& q : ports_) {
            for (int f = 0; f < FLAGS; ++f, ++at) {
                // An empty one of the entry takes every kind; the list's "other" is no named one.
                const bool fits = (protocol.isEmpty() || (!p.isEmpty() && p == protocol))
                    && (port.isEmpty() || (!q.isEmpty() && q == port)) && (flag == 0 || flag == f);
                kinds.setBit(at, fits);
            }
        }
    }
    return PacketSet(Box {blockOf(e.getSourceAddress(), e.getMask(), e.isAnySource()),
        blockOf(e.getDestAddress(), e.getDestinationMask(), e.isAnyDestination()), kinds});
}

std::optional<bool> AccessListPackets::same(const AccessListEntry& a, const AccessListEntry& b) const
{
    if (a.isPermit() != b.isPermit())
        return false;
    const PacketSet x = of(a);
    const PacketSet y = of(b);
    const PacketSet onlyX = x.minus(y);
    const PacketSet onlyY = y.minus(x);
    if (onlyX.overflowed() || onlyY.overflowed())
        return std::nullopt;
    return onlyX.isEmpty() && onlyY.isEmpty();
}

}  // namespace kv
