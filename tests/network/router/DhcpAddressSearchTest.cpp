/*
 * Checks the DHCP address search against a slow reference that walks the pool address by address.
 * One test compares both with results written out by hand, the other compares them with each other
 * on thousands of generated pools. Addresses are plain 32-bit numbers throughout, so ranges and
 * steps are simple arithmetic. A change to the rules for skipping addresses has to be made in the
 * reference and in the table as well.
 */
#include "network/router/DhcpAddressSearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <set>
#include <vector>

using kv::dhcp::ExcludedRange;
using kv::dhcp::nextFreeAddress;

namespace {

// The first octet takes the highest bits, so numeric order is address order.
constexpr quint32 addr(quint32 a, quint32 b, quint32 c, quint32 d) { return (a << 24) | (b << 16) | (c << 8) | d; }
// Length 0 is handled apart because shifting a 32-bit value by 32 is undefined. Length 23 gives
// 255.255.254.0.
constexpr quint32 prefixMask(int length) { return length == 0 ? 0u : ~quint32(0) << (32 - length); }

// The search as the router made it before: one address after the other, each
// tested against every range and the taken set.
std::optional<quint32> steppingWalk(quint32 networkNumber, quint32 mask, const std::vector<ExcludedRange>& excluded,
                                    const std::vector<quint32>& taken)
{
    const std::set<quint32> takenSet(taken.begin(), taken.end());
    quint32 current = networkNumber;
    // The network number may have host bits set. The walk then starts just after it, not at the
    // start of the subnet.
    const quint32 subnet = current & mask;
    // Stops at the highest address, before current + 1 could wrap to 0.
    while (current != 0xFFFFFFFFu) {
        const quint32 candidate = current + 1;
        const quint32 first = candidate >> 24;
        if (first == 0 || first == 255) {
            current = candidate | 0x00FFFFFFu;
            continue;
        }
        const quint32 last = candidate & 0xFF;
        if (last == 0 || last == 255) {
            // Addresses ending in 0 or 255 are passed over whatever the mask, so a /23 loses the
            // pair in its middle too.
            current = candidate;
            continue;
        }
        // The first usable candidate outside the subnet ends the walk. With a hole in the mask,
        // later addresses that match again aren't reached.
        if ((candidate & mask) != subnet)
            return std::nullopt;
        current = candidate;
        bool isExcluded = false;
        for (const ExcludedRange& range : excluded) {
            // A range counts only if its low end lies in the subnet; its high end may lie beyond
            // it. A range with high below low matches nothing.
            if ((range.low & mask) == (candidate & mask) && range.low <= candidate && candidate <= range.high) {
                isExcluded = true;
                break;
            }
        }
        if (isExcluded || takenSet.count(candidate))
            continue;
        return candidate;
    }
    return std::nullopt;
}

TEST(DhcpAddressSearchTest, SameAddressAsTheSteppingWalkOnHandPickedPools)
{
    struct Case {
        const char* name;
        quint32 network;
        quint32 mask;
        std::vector<ExcludedRange> excluded;
        std::vector<quint32> taken;
        std::optional<quint32> expected;
    };
    const quint32 net = addr(10, 1, 1, 0);
    const quint32 m24 = prefixMask(24);
    const Case cases[] = {
        {"empty pool", net, m24, {}, {}, addr(10, 1, 1, 1)},
        {"range at the start", net, m24, {{addr(10, 1, 1, 1), addr(10, 1, 1, 9)}}, {}, addr(10, 1, 1, 10)},
        {"range and taken touching", net, m24, {{addr(10, 1, 1, 1), addr(10, 1, 1, 9)}},
         {addr(10, 1, 1, 10), addr(10, 1, 1, 11)}, addr(10, 1, 1, 12)},
        {"overlapping ranges", net, m24,
         {{addr(10, 1, 1, 5), addr(10, 1, 1, 20)}, {addr(10, 1, 1, 1), addr(10, 1, 1, 8)}}, {}, addr(10, 1, 1, 21)},
        {"range whose low lies in another subnet", net, m24, {{addr(10, 1, 0, 1), addr(10, 1, 1, 100)}}, {},
         addr(10, 1, 1, 1)},
        {"range whose high is below its low", net, m24, {{addr(10, 1, 1, 9), addr(10, 1, 1, 1)}}, {},
         addr(10, 1, 1, 1)},
        {"range past the pool's end", net, m24, {{addr(10, 1, 1, 1), addr(10, 9, 9, 9)}}, {}, std::nullopt},
        {"all taken to .254", net, m24, {{addr(10, 1, 1, 1), addr(10, 1, 1, 253)}}, {addr(10, 1, 1, 254)},
         std::nullopt},
        {".255 and .0 inside a /23", addr(10, 1, 0, 0), prefixMask(23), {{addr(10, 1, 0, 1), addr(10, 1, 0, 254)}},
         {}, addr(10, 1, 1, 1)},
        {"first octet 0", addr(0, 0, 0, 0), m24, {}, {}, std::nullopt},
        {"first octet 0 in a /7", addr(0, 0, 0, 0), prefixMask(7), {}, {}, addr(1, 0, 0, 1)},
        {"first octet 255", addr(255, 0, 0, 0), m24, {}, {}, std::nullopt},
        {"last pool below 255", addr(254, 255, 255, 0), m24, {{addr(254, 255, 255, 1), addr(254, 255, 255, 253)}}, {},
         addr(254, 255, 255, 254)},
        {"half the space, all excluded", addr(0, 0, 0, 0), prefixMask(1), {{addr(0, 0, 0, 0), addr(127, 255, 255, 254)}},
         {}, std::nullopt},
        {"a /8 excluded but its end", addr(10, 0, 0, 0), prefixMask(8), {{addr(10, 0, 0, 1), addr(10, 254, 255, 254)}},
         {addr(10, 255, 0, 1)}, addr(10, 255, 0, 2)},
        {"the whole space", 0, 0, {{addr(1, 0, 0, 0), addr(254, 255, 255, 255)}}, {}, std::nullopt},
        {"a mask with a hole", addr(10, 1, 0, 0), addr(255, 255, 254, 255) & prefixMask(24), {}, {addr(10, 1, 0, 1)},
         addr(10, 1, 0, 2)},
        // 10.1.4.x lies in the subnet too, but the walk ends at 10.1.1.1.
        {"a range across a mask's hole", addr(10, 1, 0, 0), prefixMask(24) & ~(quint32(1) << 10),
         {{addr(10, 1, 0, 1), addr(10, 1, 4, 5)}}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nextFreeAddress(c.network, c.mask, c.excluded, c.taken), c.expected);
        // The walk itself, where it ends within a moment.
        if ((~c.mask & 0xFFFF0000u) == 0) {
            // Runs when the top 16 bits of the mask are all set, which limits the walk to about
            // 65,000 addresses. Wider pools rest on the expected value alone.
            EXPECT_EQ(steppingWalk(c.network, c.mask, c.excluded, c.taken), c.expected);
        }
    }
}

TEST(DhcpAddressSearchTest, SameAddressAsTheSteppingWalkOnRandomSmallPools)
{
    // The fixed seed repeats the same pools on every run with the same standard library, so a
    // failing round can be run again.
    std::mt19937 random(20261228);
    // Gives 0 to n - 1. n must not be 0, as n - 1 would wrap to the largest value.
    const auto below = [&random](quint32 n) { return std::uniform_int_distribution<quint32>(0, n - 1)(random); };
    const quint32 firstOctets[] = {0, 1, 10, 126, 127, 128, 191, 223, 254, 255};
    for (int round = 0; round < 4000; ++round) {
        // Lengths 20 to 30 keep a pool to 4096 addresses at most, so the slow walk stays quick
        // over all rounds.
        const int length = 20 + int(below(11));
        quint32 mask = prefixMask(length);
        // Now and then a mask with a hole above its lowest bit.
        if (below(8) == 0)
            mask &= ~(quint32(1) << (32 - length + 1 + int(below(quint32(length - 1)))));
        const quint32 base = (firstOctets[below(10)] << 24) | (below(1u << 24));
        quint32 network = base & mask;
        if (below(10) == 0)
            network = base;
        // Taken from the prefix without the hole: 255 for a /24.
        const quint32 span = ~prefixMask(length);
        // Picks a number from the start of the subnet to two past its last address minus one, and
        // now and then up to 15 lower, so some values fall just outside the pool.
        const auto near = [&]() { return (network & mask) + below(span + 2) - (below(4) == 0 ? below(16) : 0); };
        std::vector<ExcludedRange> excluded;
        for (quint32 n = below(5); n > 0; --n) {
            const quint32 low = near();
            // A quarter of the ranges may reach up to eight times the pool's size. One in six gets
            // a high end up to three below its low, which gives reversed or single-address ranges.
            const quint32 reach = below(4) == 0 ? 8 * span : span / 2;
            const quint32 high = below(6) == 0 ? low - below(4) : low + below(reach + 2);
            excluded.push_back({low, high});
        }
        std::vector<quint32> taken;
        for (quint32 n = below(24); n > 0; --n)
            taken.push_back(near());
        // Runs of taken addresses, as the leases of a busy pool.
        for (quint32 n = below(3) == 0 ? below(span + 1) : 0, start = near(); n > 0; --n)
            taken.push_back(start + n);
        SCOPED_TRACE(testing::Message() << "round " << round << " network " << network << " mask " << mask);
        ASSERT_EQ(nextFreeAddress(network, mask, excluded, taken), steppingWalk(network, mask, excluded, taken));
    }
}

}  // namespace
