/*
 * Pins down how Address parses, prints, orders and masks IPv4 addresses, and when IPConfig tells
 * its owner of a change. Many tests walk a table of cases, turn the texts into addresses through
 * A() and compare the answers. Text goes through a strict parser, while the four-number
 * constructor takes its numbers unchecked, which some tests use to build octets such as 300 or -1.
 * A missing result is an empty optional and malformed text is an exception.
 */
#include "network/addr/Address.h"
#include "network/addr/IPConfig.h"
#include "network/port/NodeInterface.h"
#include "network/addr/NumberFormatError.h"
#include "network/port/SubInterface.h"

#include <gtest/gtest.h>

#include <QList>

#include <algorithm>
#include <stdexcept>

using kv::Address;

namespace {
Address A(const char* text)
{
    return Address(QString::fromLatin1(text));
}
}  // namespace

// Octets are read as decimal numbers from 0 to 255, so leading zeros drop out and -0 counts as 0.
// One trailing dot is tolerated, but a leading dot, an empty group, a space or a plus sign is
// refused. The last number in 1.2.3.99999999999 does not fit a 32-bit int and must fail in the
// same way.
TEST(AddressTest, ParsesDottedQuadTextAndRefusesEverythingElse)
{
    struct Case {
        const char* text;
        const char* printed;  // null: must fail
    } cases[] = {
        {"192.168.1.1", "192.168.1.1"},
        {"192.168.1.1.", "192.168.1.1"},
        {"010.000.0.1", "10.0.0.1"},
        {"-0.0.0.0", "0.0.0.0"},
        {"255.255.255.255", "255.255.255.255"},
        {"192.168.1", nullptr},
        {"192.168.1.1.1", nullptr},
        {"192.168.1.256", nullptr},
        {"192.168.-1.1", nullptr},
        {" 192.168.1.1", nullptr},
        {"192.168.1.1 ", nullptr},
        {".192.168.1.1", nullptr},
        {"192..168.1", nullptr},
        {"+1.2.3.4", nullptr},
        {"1.2.3.x", nullptr},
        {"1.2.3.99999999999", nullptr},
        {"", nullptr},
        {"....", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.printed)
            EXPECT_EQ(A(c.text).toString(), QString::fromLatin1(c.printed));
        else
            EXPECT_THROW(A(c.text), kv::NumberFormatError);
    }
}

TEST(AddressTest, PrintsPaddedAndUncheckedOctets)
{
    // Padding fills up to 15 characters, the length of the longest valid address: 7 characters
    // here plus 8 spaces.
    EXPECT_EQ(A("1.1.1.1").padAddress(), QStringLiteral("1.1.1.1        "));
    EXPECT_EQ(A("192.168.100.200").padAddress(), QStringLiteral("192.168.100.200"));
    EXPECT_EQ(Address(300, -1, 0, 49).toString(), QStringLiteral("300.-1.0.49"));
    EXPECT_EQ(Address(300, 300, 300, 300).padAddress(), QStringLiteral("300.300.300.300"));
}

TEST(AddressTest, OrdersByTextNotByNumber)
{
    QList<Address> list{A("9.9.9.9"), A("172.16.0.1"), A("10.0.0.1"), A("192.168.1.0"), A("20.0.0.0")};
    std::sort(list.begin(), list.end());
    QStringList texts;
    for (const auto& a : list)
        texts << a.toString();
    EXPECT_EQ(texts, (QStringList{"10.0.0.1", "172.16.0.1", "192.168.1.0", "20.0.0.0", "9.9.9.9"}));
    EXPECT_EQ(A("1.1.1.1").compareTo(std::nullopt), -1);
    EXPECT_EQ(A("1.1.1.1").compareTo(A("1.1.1.1")), 0);
    EXPECT_GT(A("9.0.0.1").compareTo(A("10.0.0.1")), 0);
    // A text that is the start of another comes first. In the next case '2' meets the '1' of 10,
    // so .2 comes after .10.
    EXPECT_LT(A("10.0.0.1").compareTo(A("10.0.0.10")), 0);
    EXPECT_GT(A("10.0.0.2").compareTo(A("10.0.0.10")), 0);
    // '-' has a lower character code than the digits, so -5 sorts before 10.
    EXPECT_GT(Address(1, 1, 1, 10).compareTo(Address(1, 1, 1, -5)), 0);
    EXPECT_FALSE(A("1.1.1.1").equals(std::nullopt));
    EXPECT_TRUE(A("1.1.1.1").equals(Address(1, 1, 1, 1)));
}

// Holds compareTo() and operator< against a plain string comparison, over the pairs of 3 * 14 * 3
// * 14 = 1764 addresses, about 3.1 million. The values mix signs, lengths and shared starts such
// as 1, 10 and 100, where comparing octet by octet could part from the text order.
TEST(AddressTest, OrderAgreesWithTheTextsOrder)
{
    const int values[] = {-12, -1, 0, 1, 2, 9, 10, 19, 25, 100, 199, 255, 256, 1000};
    QList<Address> all;
    for (int a : {1, 10, 100})
        for (int b : values)
            for (int c : {0, 5, 50})
                for (int d : values)
                    all.append(Address(a, b, c, d));
    for (const Address& x : all) {
        for (const Address& y : all) {
            const int text = x.toString().compare(y.toString());
            const int order = x.compareTo(y);
            // ASSERT stops at the first wrong pair, which keeps a broken order from printing a
            // flood of failures.
            ASSERT_EQ(text < 0, order < 0) << x.toString().toStdString() << " " << y.toString().toStdString();
            ASSERT_EQ(text == 0, order == 0) << x.toString().toStdString() << " " << y.toString().toStdString();
            ASSERT_EQ(text < 0, x < y) << x.toString().toStdString() << " " << y.toString().toStdString();
        }
    }
}

// The first octet decides the class: up to 127 is A, 128 to 191 is B, 192 to 223 is C, and from
// 224 on there is none. Without a class there is neither a classful address nor a default mask.
TEST(AddressTest, AnswersClassfulQuestions)
{
    struct Case {
        const char* address;
        char cls;  // 'A', 'B', 'C' or '-'
        const char* classful;
        const char* defaultMask;
    } cases[] = {
        {"0.0.0.0", 'A', "0.0.0.0", "255.0.0.0"},
        {"127.0.0.1", 'A', "127.0.0.0", "255.0.0.0"},
        {"128.1.2.3", 'B', "128.1.0.0", "255.255.0.0"},
        {"191.255.2.3", 'B', "191.255.0.0", "255.255.0.0"},
        {"192.168.1.5", 'C', "192.168.1.0", "255.255.255.0"},
        {"223.1.1.1", 'C', "223.1.1.0", "255.255.255.0"},
        {"224.0.0.5", '-', nullptr, nullptr},
        {"255.255.255.255", '-', nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const Address a = A(c.address);
        EXPECT_EQ(a.isClassA(), c.cls == 'A');
        EXPECT_EQ(a.isClassB(), c.cls == 'B');
        EXPECT_EQ(a.isClassC(), c.cls == 'C');
        if (c.classful) {
            EXPECT_EQ(a.getClassfulAddress()->toString(), QString::fromLatin1(c.classful));
            EXPECT_EQ(Address::getDefaultMask(a)->toString(), QString::fromLatin1(c.defaultMask));
        } else {
            EXPECT_FALSE(a.getClassfulAddress().has_value());
            EXPECT_FALSE(Address::getDefaultMask(a).has_value());
        }
    }
    EXPECT_TRUE(A("10.0.0.1").classEquals(A("99.1.1.1")));
    EXPECT_FALSE(A("10.0.0.1").classEquals(A("172.16.0.1")));
    // Two addresses without a class do not count as being of the same class.
    EXPECT_FALSE(A("224.0.0.5").classEquals(A("225.0.0.5")));
    EXPECT_FALSE(A("10.0.0.1").classEquals(std::nullopt));
    EXPECT_TRUE(A("10.0.0.0").isSubnetted(A("255.255.0.0")));
    EXPECT_FALSE(A("10.0.0.0").isSubnetted(A("255.0.0.0")));
    EXPECT_FALSE(A("172.16.0.0").isSubnetted(A("255.255.0.0")));
    EXPECT_TRUE(A("192.168.1.0").isSubnetted(A("255.255.255.128")));
    EXPECT_FALSE(A("224.0.0.0").isSubnetted(A("255.255.255.255")));
}

TEST(AddressTest, MasksPrefixLengthsAndValidity)
{
    struct Case {
        const char* mask;
        int shorthand;
        bool valid;
    } cases[] = {
        {"255.255.255.0", 24, true}, {"0.0.0.0", 0, false},         {"255.255.255.255", 32, false},
        {"255.255.255.252", 30, true}, {"255.0.255.0", 8, false},   {"128.0.0.0", 1, true},
        {"255.255.255.254", 31, true}, {"0.255.255.255", 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        EXPECT_EQ(A(c.mask).getShorthand(), c.shorthand);
        EXPECT_EQ(Address::isValidMask(A(c.mask)), c.valid);
    }
}

TEST(AddressTest, NetworksAndClassBoundedBroadcasts)
{
    struct Case {
        const char* address;
        const char* mask;
        const char* network;
        const char* broadcast;
    } cases[] = {
        {"10.1.2.3", "255.255.0.0", "10.1.0.0", "10.1.255.255"},
        {"172.16.5.4", "255.255.255.0", "172.16.5.0", "172.16.5.255"},
        {"192.168.1.5", "255.255.0.0", "192.168.0.0", "192.168.1.255"},
        {"10.1.2.3", "255.0.0.0", "10.0.0.0", "10.255.255.255"},
        {"192.168.1.6", "255.255.255.252", "192.168.1.4", "192.168.1.7"},
        {"224.1.2.3", "240.0.0.0", "224.0.0.0", "239.255.255.255"},
        {"10.1.2.3", "255.255.255.255", "10.1.2.3", "10.1.2.3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.address) + "/" + c.mask);
        EXPECT_EQ(Address::getNetwork(A(c.address), A(c.mask)).toString(), QString::fromLatin1(c.network));
        EXPECT_EQ(Address::getBroadcast(A(c.address), A(c.mask)).toString(), QString::fromLatin1(c.broadcast));
    }
    EXPECT_EQ(Address::getNetwork(A("10.1.2.3"), std::nullopt), A("10.1.2.3"));
}

TEST(AddressTest, WildcardMatchComparesBitByBit)
{
    struct Case {
        const char* tested;
        const char* base;
        const char* wildcard;
        bool matches;
    } cases[] = {
        // A block's last address is inside it.
        {"10.1.1.0", "10.1.1.0", "0.0.0.3", true},   {"10.1.1.2", "10.1.1.0", "0.0.0.3", true},
        {"10.1.1.3", "10.1.1.0", "0.0.0.3", true},   {"10.1.1.4", "10.1.1.0", "0.0.0.3", false},
        {"10.1.1.15", "10.1.1.0", "0.0.0.15", true}, {"10.1.1.16", "10.1.1.0", "0.0.0.15", false},
        {"172.16.15.1", "172.16.0.0", "0.0.15.255", true}, {"172.16.16.1", "172.16.0.0", "0.0.15.255", false},
        {"10.1.1.77", "10.1.1.0", "0.0.0.255", true},
        {"10.1.2.77", "10.1.1.0", "0.0.0.255", false}, {"10.1.1.1", "10.1.1.1", "0.0.0.0", true},
        {"10.1.1.2", "10.1.1.1", "0.0.0.0", false},  {"9.1.1.1", "10.1.1.1", "255.0.0.0", true},
        // The base's bits under the wildcard do not count.
        {"10.1.1.0", "10.1.1.1", "0.0.0.3", true},   {"10.1.1.4", "10.1.1.1", "0.0.0.3", false},
        // A wildcard that is no run of low bits: only the bits it leaves clear count.
        {"10.1.1.5", "10.1.1.1", "0.0.0.254", true}, {"10.1.1.6", "10.1.1.1", "0.0.0.254", false},
        {"10.9.1.1", "10.1.1.1", "0.255.0.0", true}, {"10.1.3.1", "10.1.1.1", "0.255.0.0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tested) + " " + c.base + " " + c.wildcard);
        EXPECT_EQ(A(c.tested).matches(A(c.base), A(c.wildcard)), c.matches);
    }
    // Clears the bits that the wildcard covers, here octets 2 and 4.
    EXPECT_EQ(Address::convertAddressForWildcard(A("10.1.2.3"), A("0.255.0.255")), A("10.0.2.0"));
}

TEST(AddressTest, BitStrings)
{
    EXPECT_EQ(Address::addressToBits(A("255.1.128.0")), QStringLiteral("11111111000000011000000000000000"));
    EXPECT_EQ(Address::bitsToAddress(QStringLiteral("11000000101010000000000100000001")), A("192.168.1.1"));
    // Only the first 32 characters are read and what follows them is ignored, while a text that is
    // too short throws, as checked below.
    EXPECT_EQ(Address::bitsToAddress(QStringLiteral("00000000000000000000000000000001xyz")), A("0.0.0.1"));
    // Digits are weighted, not checked: a 9 in the last place is 9, a 2 in the first is 256.
    EXPECT_EQ(Address::bitsToAddress(QStringLiteral("00000009000000000000000000000000")), A("9.0.0.0"));
    EXPECT_THROW(Address::bitsToAddress(QStringLiteral("20000000000000000000000000000000")), kv::NumberFormatError);
    EXPECT_THROW(Address::bitsToAddress(QStringLiteral("0000000a000000000000000000000000")), kv::NumberFormatError);
    EXPECT_THROW(Address::bitsToAddress(QStringLiteral("0101")), std::out_of_range);
    EXPECT_EQ(Address::octetToBits(5), QStringLiteral("00000101"));
}

TEST(AddressTest, NextHostAddressStaysInItsNetwork)
{
    struct Case {
        const char* address;
        const char* mask;  // null: no mask
        const char* next;  // null: none
    } cases[] = {
        {"10.0.0.1", "255.255.255.0", "10.0.0.2"},
        {"10.0.0.254", "255.255.255.0", nullptr},
        {"10.0.0.254", "255.255.0.0", "10.0.1.1"},
        {"10.0.0.1", nullptr, nullptr},
        {"255.255.255.254", "255.255.255.0", nullptr},
        {"254.255.255.254", "0.0.0.0", nullptr},
        {"0.0.0.0", "0.0.0.0", "1.0.0.1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const auto mask = c.mask ? std::optional<Address>(A(c.mask)) : std::nullopt;
        const auto next = Address::generateNextHostAddress(A(c.address), mask);
        if (c.next)
            EXPECT_EQ(next, A(c.next));
        else
            EXPECT_FALSE(next.has_value());
    }
}

namespace {
// A port whose override only counts, so a test can read how often an IPConfig called its owner.
// The test copies the config and not the port, so clone() can return null.
struct CountingPort : kv::NodeInterface {
    CountingPort() : kv::NodeInterface(QStringLiteral("F0/0"), {}, {}, 0, nullptr) {}
    std::unique_ptr<kv::NodeInterface> clone() const override { return nullptr; }
    int notified = 0;
    void notifyNetworkChanged() override { ++notified; }
};
// The same count with a subinterface as the owner.
struct CountingSub : kv::SubInterface {
    CountingSub() : kv::SubInterface(QStringLiteral("F0/0.1"), nullptr) {}
    int notified = 0;
    void notifyNetworkChanged() override { ++notified; }
};
}  // namespace

// Setting up a config is silent, and each setter then notifies once, even setIPAddress(), which
// here replaces address and mask together.
TEST(IPConfigTest, NotifiesItsOwnerOncePerChange)
{
    CountingPort port;
    kv::IPConfig config(A("10.0.0.1"), A("255.0.0.0"), &port);
    EXPECT_EQ(port.notified, 0);
    config.setSubnetMask(A("255.255.255.0"));
    EXPECT_EQ(port.notified, 1);
    config.setIPAddress(A("10.0.0.2"), A("255.255.0.0"));
    EXPECT_EQ(port.notified, 2);
    config.setDefaultGateway(A("10.0.0.254"));
    EXPECT_EQ(port.notified, 3);
    EXPECT_TRUE(config.addressEquals(A("10.0.0.2"), A("255.255.0.0")));
    EXPECT_FALSE(config.addressEquals(A("10.0.0.2"), A("255.255.255.0")));

    // A copy for a startup store or snapshot leaves the live owner alone.
    const kv::IPConfig copy = config.clone();
    EXPECT_EQ(port.notified, 3);
    EXPECT_EQ(copy.getPort(), &port);
    EXPECT_EQ(copy.toString(), QStringLiteral("IPConfig [ ipAddress=10.0.0.2, subnetMask=255.255.0.0, defaultGateway=10.0.0.254 ]"));

    CountingSub sub;
    kv::IPConfig subConfig(&sub);
    EXPECT_EQ(subConfig.toString(), QStringLiteral("IPConfig [ ipAddress=null, subnetMask=null, defaultGateway=null ]"));
    // An unset address is not the same as 0.0.0.0.
    EXPECT_FALSE(subConfig.addressEquals(A("0.0.0.0"), A("0.0.0.0")));
    subConfig.setIPAddress(A("1.1.1.1"));
    subConfig.clone();
    // The one call comes from setIPAddress(); clone() adds none.
    EXPECT_EQ(sub.notified, 1);
}
