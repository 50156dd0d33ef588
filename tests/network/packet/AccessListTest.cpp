/*
 * Builds access list entries and lists by hand, puts made-up packets through them and compares the
 * verdicts with expected ones. The extended rules are tried one entry to a list, so the list's
 * answer shows whether that entry matched. Further checks cover how an id picks the list type, how
 * ports are stored, how copies stand apart from their source and whether two entries could both
 * match some packet. Each test makes its own lists, so their order does not matter.
 */
#include "network/packet/AccessList.h"

#include "network/device/Config.h"
#include "network/packet/Packet.h"

#include <gtest/gtest.h>

using kv::AccessList;
using kv::AccessListEntry;
using kv::Address;
using kv::Packet;

namespace {
Address A(const char* text)
{
    return Address(QString::fromLatin1(text));
}
const Address ANY = Address::ZERO_ADDRESS;
const Address ALL = Address::BROADCAST_ADDRESS;

// ANY with the wildcard ALL leaves both addresses open, so protocol, port and flags alone decide
// whether such an entry matches.
AccessListEntry extended(bool permit, const char* protocol)
{
    return AccessListEntry(permit, QString::fromLatin1(protocol), ANY, ALL, ANY, ALL);
}
Packet packet(const QString& type, const std::optional<Address>& source = A("10.0.0.1"))
{
    return Packet(type, source, A("20.0.0.1"));
}
}  // namespace

TEST(AccessListTest, StandardListsFirstMatchDecides)
{
    AccessList empty(nullptr, 1);
    EXPECT_FALSE(empty.allow(packet(Packet::ECHO_REQUEST)));
    EXPECT_TRUE(empty.hasAllDeny());

    AccessListEntry denyHost(false, A("10.0.0.1"));
    AccessListEntry permitAny(true, ANY, ALL);
    AccessList list(nullptr, 10);
    list.addEntry(denyHost);
    list.addEntry(permitAny);
    // An equal entry is not stored twice: three calls leave two entries.
    list.addEntry(permitAny);
    EXPECT_EQ(list.getEntries().size(), 2);
    EXPECT_FALSE(list.allow(packet(Packet::ECHO_REQUEST, A("10.0.0.1"))));
    EXPECT_TRUE(list.allow(packet(Packet::ECHO_REQUEST, A("10.0.0.2"))));
    // permitAny covers every address, yet a packet without a source is still refused.
    EXPECT_FALSE(list.allow(packet(Packet::ECHO_REQUEST, std::nullopt)));
    EXPECT_FALSE(list.hasAllDeny());

    AccessList reversed(nullptr, 11);
    reversed.addEntry(permitAny);
    reversed.addEntry(denyHost);
    EXPECT_TRUE(reversed.allow(packet(Packet::ECHO_REQUEST, A("10.0.0.1"))));

    EXPECT_TRUE(AccessListEntry(true, std::nullopt).matches(A("1.2.3.4")));
    EXPECT_FALSE(denyHost.matches(A("10.0.0.2")));
    EXPECT_TRUE(AccessListEntry(true, A("10.0.0.0"), A("0.0.0.255")).matches(A("10.0.0.77")));
}

TEST(AccessListTest, ExtendedRules)
{
    auto telnet = extended(true, "tcp");
    telnet.setPort(QStringLiteral("telnet"));
    auto web = extended(true, "tcp");
    web.setPort(QStringLiteral("80"));
    auto established = extended(true, "tcp");
    established.setEstablished(true);
    auto echoReply = extended(true, "icmp");
    echoReply.setEchoReply(true);
    // An established entry takes the echo reply but not the request, while an entry marked
    // echo-reply does not match even an echo reply.
    const struct {
        const char* name;
        AccessListEntry entry;
        QString type;
        bool allowed;
    } cases[] = {
        {"telnet port, telnet request", telnet, Packet::TELNET_REQUEST, true},
        {"telnet port, telnet reply", telnet, Packet::TELNET_REPLY, true},
        {"telnet port, echo", telnet, Packet::ECHO_REQUEST, false},
        {"tcp without port, echo", extended(true, "tcp"), Packet::ECHO_REQUEST, true},
        {"web port never", web, Packet::TCP_REQUEST, false},
        {"established, echo reply", established, Packet::ECHO_REPLY, true},
        {"established, echo request", established, Packet::ECHO_REQUEST, false},
        {"icmp echo-reply is passed over", echoReply, Packet::ECHO_REPLY, false},
        {"ip matches all", extended(true, "ip"), Packet::TRACE_ROUTES, true},
        {"source outside", AccessListEntry(true, QStringLiteral("ip"), A("30.0.0.0"), A("0.255.255.255"), ANY, ALL),
         Packet::ECHO_REQUEST, false},
        {"destination host", AccessListEntry(true, QStringLiteral("ip"), ANY, ALL, A("20.0.0.1"), std::nullopt),
         Packet::ECHO_REQUEST, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccessList list(nullptr, 150);
        ASSERT_FALSE(list.isStandardList());
        // The only entry is a permit, so a refusal can only mean that it did not match.
        list.addEntry(c.entry);
        EXPECT_EQ(list.allow(packet(c.type)), c.allowed);
    }
}

TEST(AccessListTest, PortsIdsOrderAndCopies)
{
    const struct {
        const char* given;
        const char* stored;
    } ports[] = {{"Telnet", "telnet"}, {"23", "telnet"}, {"t", "telnet"}, {"25", "25"}, {"80", "www"},
                 {"Ftp-data", "ftp"},  {"H", "http"},    {"w", "www"}};
    for (const auto& c : ports) {
        SCOPED_TRACE(c.given);
        AccessListEntry e(true, A("1.1.1.1"));
        e.setPort(QString::fromLatin1(c.given));
        EXPECT_EQ(e.getPort(), QString::fromLatin1(c.stored));
    }

    // The number picks the type: 150 is extended, 99 and 2000 are standard. A named list is told
    // its type, and 7 falls back to standard.
    EXPECT_EQ(AccessList(nullptr, 150).getType(), AccessList::EXTENDED);
    EXPECT_EQ(AccessList(nullptr, 99).getType(), AccessList::STANDARD);
    EXPECT_EQ(AccessList(nullptr, 2000).getType(), AccessList::STANDARD);
    EXPECT_EQ(AccessList(nullptr, QStringLiteral("x"), 7).getType(), AccessList::STANDARD);
    // The id 200 is not taken and the old 5 is not kept either: the list ends up without an id.
    AccessList renamed(nullptr, 5);
    renamed.setId(200);
    EXPECT_FALSE(renamed.getId().has_value());

    // Numbers compare by value, so 2 precedes 10 although its text would sort after it; numbered
    // lists precede named ones.
    AccessList two(nullptr, 2), ten(nullptr, 10), lab(nullptr, QStringLiteral("lab"), 1);
    EXPECT_LT(two.compareTo(&ten), 0);
    EXPECT_LT(ten.compareTo(&lab), 0);
    EXPECT_EQ(two.compareTo(nullptr), -1);

    kv::Config store;
    AccessList list(&store, 120);
    // The protocol is given as TCP: getProtocol on the copy reads tcp, while toString on the entry
    // still prints it as written.
    auto entry = AccessListEntry(false, QStringLiteral("TCP"), A("10.0.0.0"), A("0.0.0.255"), ANY, ALL);
    entry.setEstablished(true);
    entry.setPort(QStringLiteral("telnet"));
    list.addEntry(entry);
    auto copy = list.clone();
    EXPECT_EQ(copy->getParent(), &store);
    ASSERT_EQ(copy->getEntries().size(), 1);
    EXPECT_EQ(copy->getEntries()[0].getProtocol(), QStringLiteral("tcp"));
    EXPECT_TRUE(copy->getEntries()[0].isEstablished());
    EXPECT_EQ(copy->getEntries()[0].getMask(), A("0.0.0.255"));
    EXPECT_TRUE(entry.toString().startsWith(QStringLiteral("AccessListEntry [ isPermit=false, protocol=TCP")));

    // The store copies its lists with itself.
    store.getAccessLists().push_back(std::move(copy));
    auto storeCopy = store.clone();
    // The clone must hold a list object of its own, or a change in one store would show in the
    // other. Lookup needs the full id: 12 does not find 120.
    ASSERT_NE(storeCopy->getAccessList(QStringLiteral("120")), nullptr);
    EXPECT_NE(storeCopy->getAccessList(QStringLiteral("120")), store.getAccessList(QStringLiteral("120")));
    EXPECT_EQ(store.getAccessList(QStringLiteral("12")), nullptr);
}

TEST(AccessListTest, EntriesThatMayShareAPacket)
{
    const auto standard = [](const char* source, const char* wildcard) {
        return AccessListEntry(true, A(source), A(wildcard));
    };
    const auto ext = [](const char* protocol, const char* source, const char* wildcard, const char* port) {
        AccessListEntry e(true, QString::fromLatin1(protocol), A(source), A(wildcard), ANY, ALL);
        if (port)
            e.setPort(QString::fromLatin1(port));
        return e;
    };
    struct Case {
        AccessListEntry a, b;
        bool standard, shared;
    };
    const Case cases[] = {
        {standard("192.168.1.0", "0.0.0.255"), standard("192.168.1.0", "0.0.0.255"), true, true},
        {standard("192.168.1.0", "0.0.0.255"), standard("192.168.7.0", "0.0.0.255"), true, false},
        {standard("192.168.1.0", "0.0.0.255"), AccessListEntry(true, A("192.168.1.9")), true, true},
        {standard("192.168.1.0", "0.0.0.255"), AccessListEntry(true, A("192.168.2.9")), true, false},
        {standard("192.168.1.0", "0.0.0.255"), standard("0.0.0.0", "255.255.255.255"), true, true},
        {standard("10.0.0.0", "0.255.255.255"), AccessListEntry(true, std::nullopt), true, true},
        // A block's last address belongs to it; a non-contiguous wildcard parts bit by bit.
        {standard("10.1.1.0", "0.0.0.15"), AccessListEntry(true, A("10.1.1.15")), true, true},
        {standard("10.1.1.0", "0.0.0.15"), standard("10.1.1.16", "0.0.0.15"), true, false},
        {standard("10.1.1.1", "0.0.0.254"), standard("10.1.1.0", "0.0.0.1"), true, true},
        {standard("10.1.1.1", "0.0.0.254"), AccessListEntry(true, A("10.1.1.2")), true, false},
        // Extended entries part on the destination, the protocol or the port.
        {ext("tcp", "10.0.0.0", "0.0.0.255", "telnet"), ext("icmp", "10.0.0.0", "0.0.0.255", nullptr), false, false},
        {ext("TCP", "10.0.0.0", "0.0.0.255", "telnet"), ext("ip", "0.0.0.0", "255.255.255.255", nullptr), false, true},
        {ext("tcp", "10.0.0.0", "0.0.0.255", "telnet"), ext("tcp", "10.0.0.0", "0.0.0.255", "www"), false, false},
        {ext("tcp", "10.0.0.0", "0.0.0.255", "http"), ext("tcp", "10.0.0.0", "0.0.0.255", "80"), false, true},
        {ext("tcp", "10.0.0.0", "0.0.0.255", nullptr), ext("TCP", "10.0.0.0", "0.0.0.255", "ftp"), false, true},
        {AccessListEntry(true, QStringLiteral("ip"), ANY, ALL, A("20.0.0.1"), std::nullopt),
         AccessListEntry(true, QStringLiteral("ip"), ANY, ALL, A("20.0.0.2"), std::nullopt), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.mayShareMatches(c.b, c.standard), c.shared) << c.a.toString().toStdString() << " / "
                                                                   << c.b.toString().toStdString();
        // Sharing is mutual, so swapping the two entries must not change the answer.
        EXPECT_EQ(c.b.mayShareMatches(c.a, c.standard), c.shared) << "reversed";
    }
}
