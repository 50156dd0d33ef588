#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace kv::dhcp {

// A range of `ip dhcp excluded-address`, as unsigned 32-bit addresses.
struct ExcludedRange {
    quint32 low = 0;
    quint32 high = 0;
};

// The first address after `networkNumber` that the pool may offer, or none.
// Addresses whose first or last octet is 0 or 255 are passed over; the first
// other address outside the pool's subnet (`networkNumber` AND `mask`) ends
// the search. An address is not offered when a range whose low address lies
// in the pool's subnet holds it, or when `taken` holds it (bindings and the
// addresses the server must never hand out). Ranges and taken addresses are
// jumped over whole, so the time grows with their number, not the pool's size.
std::optional<quint32> nextFreeAddress(quint32 networkNumber, quint32 mask, const std::vector<ExcludedRange>& excluded,
                                       const std::vector<quint32>& taken);

}  // namespace kv::dhcp
