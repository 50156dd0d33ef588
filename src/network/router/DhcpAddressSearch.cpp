#include "network/router/DhcpAddressSearch.h"

#include <algorithm>

namespace kv::dhcp {

namespace {

struct Span {
    quint64 low;
    quint64 high;
};

// The blocked addresses of the pool's subnet as sorted spans, overlapping and
// touching ones joined.
std::vector<Span> blockedSpans(quint32 subnet, quint32 mask, const std::vector<ExcludedRange>& excluded,
                               const std::vector<quint32>& taken)
{
    std::vector<Span> spans;
    spans.reserve(excluded.size() + taken.size());
    for (const ExcludedRange& range : excluded) {
        // A range counts for the subnet its low address lies in; one whose high
        // end is below its low end holds nothing.
        if ((range.low & mask) == subnet && range.low <= range.high)
            spans.push_back({range.low, range.high});
    }
    for (quint32 address : taken)
        spans.push_back({address, address});
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.low < b.low; });
    std::vector<Span> joined;
    joined.reserve(spans.size());
    for (const Span& span : spans) {
        if (!joined.empty() && span.low <= joined.back().high + 1)
            joined.back().high = std::max(joined.back().high, span.high);
        else
            joined.push_back(span);
    }
    return joined;
}

}  // namespace

std::optional<quint32> nextFreeAddress(quint32 networkNumber, quint32 mask, const std::vector<ExcludedRange>& excluded,
                                       const std::vector<quint32>& taken)
{
    constexpr quint64 kEnd = 0x100000000ULL;
    const quint32 subnet = networkNumber & mask;
    const std::vector<Span> blocked = blockedSpans(subnet, mask, excluded, taken);
    // The addresses that share every mask bit with a candidate run up to the
    // candidate with all bits below the mask's lowest set bit on; a jump never
    // leaves that stretch, so whatever lies beyond it is looked at as a step would.
    const quint32 lowestMaskBit = mask & (~mask + 1);
    const quint32 stretchBits = lowestMaskBit == 0 ? 0xFFFFFFFFu : lowestMaskBit - 1;
    std::size_t next = 0;
    quint64 candidate = quint64(networkNumber) + 1;
    while (candidate < kEnd) {
        const quint32 address = quint32(candidate);
        const quint32 first = address >> 24;
        if (first == 0 || first == 255) {
            candidate = quint64(address | 0x00FFFFFFu) + 1;
            continue;
        }
        const quint32 last = address & 0xFF;
        if (last == 0 || last == 255) {
            ++candidate;
            continue;
        }
        if ((address & mask) != subnet)
            return std::nullopt;
        while (next < blocked.size() && blocked[next].high < candidate)
            ++next;
        if (next < blocked.size() && blocked[next].low <= candidate) {
            candidate = std::min<quint64>(blocked[next].high, address | stretchBits) + 1;
            continue;
        }
        return address;
    }
    return std::nullopt;
}

}  // namespace kv::dhcp
