/*
 * Checks that access list entries are compared by the packets they match, whatever way they are
 * spelled. The first test asks same() about pairs of entries; the others take packet sets from
 * of() and subtract, join and intersect them, for a standard list, for an extended list, and for a
 * set that grows past what can be held.
 */
#include "assessment/AccessListPackets.h"

#include "network/packet/AccessList.h"

#include <gtest/gtest.h>

using kv::AccessListEntry;
using kv::AccessListPackets;
using kv::Address;
using kv::PacketSet;

namespace {

std::optional<Address> A(const char* text)
{
    if (!text)
        return std::nullopt;
    return Address(QString::fromLatin1(text));
}

AccessListEntry standard(bool permit, const char* address, const char* wildcard = nullptr)
{
    return AccessListEntry(permit, A(address), A(wildcard));
}

AccessListEntry extended(bool permit, const char* protocol, const char* source, const char* sourceWildcard,
    const char* destination, const char* destinationWildcard)
{
    return AccessListEntry(
        permit, QString::fromLatin1(protocol), A(source), A(sourceWildcard), A(destination), A(destinationWildcard));
}

}  // namespace

TEST(AccessListPacketsTest, EntriesOfTheSamePacketsAndAnswerAreTheSame)
{
    struct Case {
        const char* what;
        AccessListEntry a;
        AccessListEntry b;
        bool standardList;
        bool same;
    };
    AccessListEntry www = extended(true, "tcp", "0.0.0.0", "255.255.255.255", "10.0.0.1", "0.0.0.0");
    // The http and telnet entries are copies of this one, so each differs from it in the port
    // alone.
    www.setPort(QStringLiteral("www"));
    AccessListEntry http = www;
    http.setPort(QStringLiteral("http"));
    AccessListEntry telnet = www;
    telnet.setPort(QStringLiteral("telnet"));
    AccessListEntry established = extended(true, "tcp", nullptr, nullptr, nullptr, nullptr);
    established.setEstablished(true);
    const Case cases[] = {
        {"no address is any", standard(true, nullptr), standard(true, "0.0.0.0", "255.255.255.255"), true, true},
        {"a host is a zero wildcard", standard(true, "10.1.1.1"), standard(true, "10.1.1.1", "0.0.0.0"), true, true},
        {"bits under the wildcard do not count", standard(true, "10.1.1.0", "0.0.0.255"),
            standard(true, "10.1.1.77", "0.0.0.255"), true, true},
        {"the wildcard is read by bits", standard(true, "10.1.1.0", "0.0.0.15"), standard(true, "10.1.1.0", "0.0.0.14"),
            true, false},
        {"permit and deny differ", standard(true, nullptr), standard(false, nullptr), true, false},
        {"extended any in the long form", extended(true, "ip", "0.0.0.0", "255.255.255.255", nullptr, nullptr),
            extended(true, "ip", nullptr, nullptr, "0.0.0.0", "255.255.255.255"), false, true},
        {"ip covers what tcp does not", extended(true, "ip", nullptr, nullptr, nullptr, nullptr),
            extended(true, "tcp", nullptr, nullptr, nullptr, nullptr), false, false},
        {"http and www name one port", www, http, false, true},
        {"www and telnet differ", www, telnet, false, false},
        {"established takes part of tcp", established, extended(true, "tcp", nullptr, nullptr, nullptr, nullptr), false,
            false},
    };
    for (const Case& c : cases) {
        const AccessListPackets packets(c.standardList, {c.a}, {c.b});
        // The result is optional, so a comparison that gives no answer fails here as well, for the
        // equal and the unequal pairs.
        EXPECT_EQ(packets.same(c.a, c.b), std::optional<bool>(c.same)) << c.what;
    }
}

TEST(AccessListPacketsTest, SetsSubtractByBits)
{
    // The entries cover .0 to .255, .64 to .67, .64 and .65, .67 alone and .68 alone. The first
    // permits and the others deny, yet they subtract from each other: a set is about packets, not
    // about the answer.
    const AccessListEntry lan = standard(true, "192.168.1.0", "0.0.0.255");
    const AccessListEntry four = standard(false, "192.168.1.64", "0.0.0.3");
    const AccessListEntry two = standard(false, "192.168.1.64", "0.0.0.1");
    const AccessListEntry last = standard(false, "192.168.1.67");
    const AccessListEntry next = standard(false, "192.168.1.68");
    const AccessListPackets packets(true, {lan, four, two, last, next}, {});
    // What the /24 decides after the four addresses never meets the two.
    const PacketSet rest = packets.of(lan).minus(packets.of(four));
    EXPECT_FALSE(rest.isEmpty());
    EXPECT_FALSE(rest.intersects(packets.of(two)));
    EXPECT_FALSE(rest.intersects(packets.of(last)));
    EXPECT_TRUE(rest.intersects(packets.of(next)));
    // 0.0.0.3 holds .67, its last address, and no further.
    EXPECT_TRUE(packets.of(four).minus(packets.of(two)).intersects(packets.of(last)));
    EXPECT_FALSE(packets.of(four).intersects(packets.of(next)));
    // Putting the removed part back must give the whole /24 again, which shows that the
    // subtraction lost no address on the way.
    PacketSet whole = packets.of(four);
    whole.add(rest);
    EXPECT_TRUE(packets.of(lan).minus(whole).isEmpty());
}

TEST(AccessListPacketsTest, DestinationsAndKindsSplitAsSourcesDo)
{
    AccessListEntry telnet = extended(false, "tcp", nullptr, nullptr, "10.0.0.1", "0.0.0.0");
    telnet.setPort(QStringLiteral("telnet"));
    const AccessListEntry anyTcp = extended(true, "tcp", nullptr, nullptr, "10.0.0.0", "0.0.0.255");
    const AccessListEntry icmp = extended(true, "icmp", nullptr, nullptr, nullptr, nullptr);
    const AccessListPackets packets(false, {telnet, anyTcp, icmp}, {});
    const PacketSet rest = packets.of(anyTcp).minus(packets.of(telnet));
    EXPECT_FALSE(rest.intersects(packets.of(telnet)));
    // Tcp to that host on other ports must still be there: the subtraction cuts by port and
    // destination together and does not drop the host.
    EXPECT_TRUE(rest.intersects(packets.of(extended(true, "tcp", nullptr, nullptr, "10.0.0.1", "0.0.0.0"))));
    EXPECT_FALSE(rest.intersects(packets.of(icmp)));
    // Every tcp packet is an ip packet, so nothing is left. The first test has the other side of
    // this, where ip and tcp entries are not the same.
    EXPECT_TRUE(
        packets.of(anyTcp).minus(packets.of(extended(true, "ip", nullptr, nullptr, nullptr, nullptr))).isEmpty());
}

TEST(AccessListPacketsTest, ASetTooLargeToHoldSaysSo)
{
    // Each host taken from the rest of the space splits the block that held
    // it; hosts spread over the space leave more blocks than may be held.
    QList<AccessListEntry> hosts;
    for (std::uint32_t i = 1; i <= 2000; ++i) {
        // The product wraps at 32 bits, and because the factor is odd, the 2000 values of i give
        // 2000 different addresses. The next line splits each into its four bytes; i = 1 gives
        // 0x9E3779B1, with first byte 158 and last byte 177.
        const std::uint32_t a = i * 2654435761u;
        hosts << AccessListEntry(false, Address(int(a >> 24), int((a >> 16) & 255), int((a >> 8) & 255), int(a & 255)));
    }
    const AccessListPackets packets(true, hosts, {});
    PacketSet left = packets.of(standard(true, nullptr));
    for (const AccessListEntry& h : hosts)
        left = left.minus(packets.of(h));
    // Asked only after the last host, so the mark must survive the subtractions that follow the
    // one where the set grew too large.
    EXPECT_TRUE(left.overflowed());
    // The mark must also pass from the set being subtracted to the result; otherwise a small set
    // less an incomplete one would look like an exact answer.
    EXPECT_TRUE(packets.of(hosts.first()).minus(left).overflowed());
}
