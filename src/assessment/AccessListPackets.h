#pragma once

#include <QBitArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace kv {

class AccessListEntry;

// A set of packets as a union of boxes, each box a source block, a
// destination block and a set of kinds (protocol, port and flag). A block is
// the addresses that agree with a value on the bits a wildcard fixes, read bit
// by bit. A set that would grow past MAX_BOXES is marked overflowed, and what
// is asked of it is no longer answered exactly.
class PacketSet {
public:
    static constexpr int MAX_BOXES = 4096;

    // The addresses x with (x & care) == value.
    struct Block {
        std::uint32_t value = 0;
        std::uint32_t care = 0;
    };
    struct Box {
        Block source;
        Block destination;
        QBitArray kinds;
    };

    PacketSet() = default;
    explicit PacketSet(const Box& box);

    bool isEmpty() const { return boxes_.isEmpty(); }
    bool overflowed() const { return overflowed_; }
    bool intersects(const PacketSet& other) const;
    // The union (boxes may overlap).
    void add(const PacketSet& other);
    PacketSet minus(const PacketSet& other) const;

private:
    QList<Box> boxes_;
    bool overflowed_ = false;
};

// The packets the entries of one access list, or of two lists compared, can
// meet. Kinds are told apart only as far as the entries name them: every
// protocol, port and flag an entry names, and one "other" of each.
class AccessListPackets {
public:
    AccessListPackets(bool standard, const QList<AccessListEntry>& a, const QList<AccessListEntry>& b);

    // The packets the entry matches, whatever comes before it.
    PacketSet of(const AccessListEntry& entry) const;
    // Whether the two entries match the same packets and do the same with
    // them; none where that cannot be told.
    std::optional<bool> same(const AccessListEntry& a, const AccessListEntry& b) const;

private:
    bool standard_;
    QStringList protocols_;
    QStringList ports_;
};

}  // namespace kv
