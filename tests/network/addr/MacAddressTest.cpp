/*
 * Checks MAC addresses written as three hexadecimal groups, from parsing and ordering to random
 * generation, and the table entry built around one. Generation draws from the shared RandomSource,
 * so that test installs its own sources and unsets each with nullptr before it goes out of scope.
 * The entry test separates full equality from the key, which is the address alone.
 */
#include "network/addr/MacAddress.h"
#include "network/addr/NumberFormatError.h"
#include "util/Random.h"

#include <gtest/gtest.h>

using kv::MacAddress;

// Each group is read as hex from 0 to ffff and printed as four lower-case digits, so 1.2.3 becomes
// 0001.0002.0003. The group 10000 is 65536, one too many; -0 passes as 0, but a 0x prefix is
// refused.
TEST(MacAddressTest, ParsesAndPrintsDottedHex)
{
    struct Case {
        const char* text;
        const char* printed;  // null: must fail
    } cases[] = {
        {"0001.0203.0405", "0001.0203.0405"},
        {"1.2.3", "0001.0002.0003"},
        {"FEDC.b012.0", "fedc.b012.0000"},
        {"ffff.ffff.ffff.", "ffff.ffff.ffff"},
        {"-0.0.0", "0000.0000.0000"},
        {"0001.0203", nullptr},
        {"0001.0203.0405.0607", nullptr},
        {"0001.02 3.0405", nullptr},
        {"10000.0.0", nullptr},
        {"-1.0.0", nullptr},
        {"0x1.0.0", nullptr},
        {"g.0.0", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.printed)
            EXPECT_EQ(MacAddress(QString::fromLatin1(c.text)).toString(), QString::fromLatin1(c.printed));
        else
            EXPECT_THROW(MacAddress(QString::fromLatin1(c.text)), kv::NumberFormatError);
    }
    EXPECT_EQ(MacAddress(0xFEDC, 0xB012, 0).toString(), QStringLiteral("fedc.b012.0000"));
    EXPECT_NO_THROW(MacAddress(65535, 0, 1));
    EXPECT_THROW(MacAddress(0, 65536, 0), kv::NumberFormatError);
    EXPECT_THROW(MacAddress(0, 0, -1), kv::NumberFormatError);
}

// The first group that differs decides, so a third group of ffff cannot outweigh a smaller second
// one.
TEST(MacAddressTest, OrdersNumericallyByGroup)
{
    EXPECT_EQ(MacAddress(1, 0, 0xffff).compareTo(MacAddress(1, 1, 0)), -1);
    EXPECT_EQ(MacAddress(2, 0, 0).compareTo(MacAddress(1, 0xffff, 0xffff)), 1);
    EXPECT_EQ(MacAddress(1, 2, 3).compareTo(MacAddress(QStringLiteral("1.2.3"))), 0);
}

TEST(MacAddressTest, GeneratedGroupsAreNeverZeroOrFfff)
{
    // A source that keeps answering 0 for a while forces the redraw.
    struct Scripted : kv::RandomSource {
        int calls = 0;
        int nextInt(int bound) override
        {
            // The bound is exclusive: draws run from 0 to 65534, so ffff cannot come up and only 0
            // needs a redraw.
            EXPECT_EQ(bound, 65535);
            ++calls;
            // Calls 1 to 3 give 0 and later ones 65534, or fffe, so a zero that was kept would
            // show in the printed address.
            return calls <= 3 ? 0 : 65534;
        }
        std::uint64_t nextBits() override { return 0; }
        double nextDouble() override { return 0; }
    } scripted;
    kv::RandomSource::setInstance(&scripted);
    EXPECT_EQ(MacAddress::generate().toString(), QStringLiteral("fffe.fffe.fffe"));
    kv::RandomSource::setInstance(nullptr);

    kv::SeededRandom seeded(7);
    kv::RandomSource::setInstance(&seeded);
    // The fixed seed lets a failure among these 600 groups be repeated.
    for (int i = 0; i < 200; ++i) {
        const MacAddress m = MacAddress::generate();
        for (int g : {m.getHextet1(), m.getHextet2(), m.getHextet3()})
            ASSERT_TRUE(g >= 1 && g <= 65534) << g;
    }
    kv::RandomSource::setInstance(nullptr);
}

TEST(MacAddressTableEntryTest, EqualityCoversEveryFieldButKeyIsTheAddress)
{
    const MacAddress mac(QStringLiteral("0001.0203.0405"));
    const kv::MacAddressTableEntry vlan1(mac, kv::MacAddressTableEntry::DYNAMIC, QStringLiteral("F0/3"));
    const kv::MacAddressTableEntry vlan5(mac, kv::MacAddressTableEntry::DYNAMIC, QStringLiteral("F0/3"), 5);
    // The VLAN is 1 when left out, so these two entries differ in VLAN alone and yet share a key.
    EXPECT_EQ(vlan1.getVlan(), 1);
    EXPECT_FALSE(vlan1.equals(vlan5));
    EXPECT_EQ(vlan1.getKey(), vlan5.getKey());
    EXPECT_EQ(vlan1.getKey(), QStringLiteral("0001.0203.0405"));
    EXPECT_TRUE(vlan1.isDynamic());
    EXPECT_FALSE(vlan1.isStatic());
    EXPECT_TRUE(vlan5.clone().equals(vlan5));
    const kv::MacAddressTableEntry otherPort(mac, kv::MacAddressTableEntry::DYNAMIC, QStringLiteral("F0/4"));
    const kv::MacAddressTableEntry staticOne(mac, kv::MacAddressTableEntry::STATIC, QStringLiteral("F0/3"));
    EXPECT_FALSE(vlan1.equals(otherPort));
    EXPECT_FALSE(vlan1.equals(staticOne));
    EXPECT_TRUE(staticOne.isStatic());
}
