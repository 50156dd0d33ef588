// Every request to the far program: what it gives without a link or signed
// out (sending nothing), and what a silent peer gives after the time-out,
// with the line it logs.

#include "testkit/LinkedNetworks.h"

#include "network/packet/Packet.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>

using kvtest::LinkedNetworks;

namespace {

QString text(bool v)
{
    return v ? QStringLiteral("true") : QStringLiteral("false");
}

QString text(const std::optional<kv::IPConfig>& c)
{
    if (!c)
        return QStringLiteral("none");
    return (c->getIPAddress() ? c->getIPAddress()->toString() : QStringLiteral("-")) + QLatin1Char('/')
        + (c->getSubnetMask() ? c->getSubnetMask()->toString() : QStringLiteral("-"));
}

template <class T>
QString text(const std::optional<T>& v)
{
    return v ? QStringLiteral("some") : QStringLiteral("none");
}

template <class T>
QString text(const std::unique_ptr<T>& v)
{
    return v ? QStringLiteral("some") : QStringLiteral("none");
}

QString text(const QStringList& v)
{
    return QStringLiteral("[") + v.join(QLatin1Char(',')) + QLatin1Char(']');
}

struct Row {
    const char* what;
    std::function<QString(LinkedNetworks&)> call;
    const char* unlinked;   // null: the request needs no link
    const char* signedOut;
    const char* silent;
    qint64 waitedMs;
    const char* timeoutLine;  // null: nothing is awaited
};

const Row rows[] = {
    {"getIpConfig", [](auto& n) { return text(n.facadeA->getIpConfig(*n.ca, QStringLiteral("F0/0"))); },
     "0.0.0.0/0.0.0.0", "none", "none", 15000, "packet was null, we didn't receive a response:ip-config response"},
    {"getIpConfigSwitch", [](auto& n) { return text(n.facadeA->getIpConfigSwitch(*n.ca)); }, "0.0.0.0/0.0.0.0",
     "none", "none", 15000, "packet was null, we didn't receive a response:ip-config-switch response"},
    {"receivedPacket",
     [](auto& n) {
         kv::Packet echo(kv::Packet::ECHO_REQUEST, LinkedNetworks::addr("10.0.0.1"), LinkedNetworks::addr("10.0.0.2"));
         return text(n.facadeA->receivedPacket(*n.ca, echo, QStringLiteral("F0/0")));
     },
     "none", "none", "none", 9000, "packet was null, we didn't receive a response:packet-received response"},
    {"receivedPacket update",
     [](auto& n) {
         kv::Packet update(kv::Packet::OSPF_UPDATE, LinkedNetworks::addr("10.0.0.1"), std::nullopt);
         return text(n.facadeA->receivedPacket(*n.ca, update, QStringLiteral("F0/0")));
     },
     "none", "none", "some", 0, nullptr},
    {"getNode", [](auto& n) { return text(n.facadeA->getNode(*n.ca)); }, "none", "none", "none", 15000,
     "packet was null, we didn't receive a response:node response"},
    {"hasAddress", [](auto& n) { return text(n.facadeA->hasAddress(*n.ca, LinkedNetworks::addr("10.0.0.2"))); },
     "false", "false", "false", 15000, "packet was null, we didn't receive a response:has-address response"},
    {"connectedToAddress",
     [](auto& n) {
         const kv::IPConfig asked(LinkedNetworks::addr("10.0.0.2"), LinkedNetworks::addr("255.255.255.0"), nullptr);
         return text(n.facadeA->connectedToAddress(*n.ca, asked, QStringLiteral("F0/0")));
     },
     "false", "false", "false", 15000, "packet was null, we didn't receive a response:connected-to-address response"},
    {"getConnectedRouters", [](auto& n) { return text(n.facadeA->getConnectedRouters(*n.ca, 1)); }, "none", "none",
     "none", 15000, "packet was null, we didn't receive a response:conn-routers response"},
    {"refreshNetwork", [](auto& n) { return text(n.facadeA->refreshNetwork(*n.ca)); }, "none", "none", "none", 15000,
     "packet was null, we didn't receive a response:network-refresh response"},
    {"requestIPUpdates",
     [](auto& n) { return text(n.facadeA->requestIPUpdates(QStringLiteral("request:rip-updates"), n.ca)); }, "none",
     "none", "some", 0, nullptr},
    {"getConnectedInterfaceName",
     [](auto& n) {
         return text(n.facadeA->getConnectedInterfaceName(QStringLiteral("bob@lab"), QStringLiteral("alpha.pxm"),
                                                          QStringLiteral("Confluo A"), QStringLiteral("beta.pxm"),
                                                          QStringLiteral("Confluo A")));
     },
     nullptr, "none", "none", 15000, "packet was null, we didn't receive a response:connected-interface response."},
    {"getAvailableNetworks", [](auto& n) { return text(n.facadeA->getAvailableNetworks(QStringLiteral("bob@lab"))); },
     nullptr, "[]", "[]", 15000, "packet was null, we didn't receive a response"},
    // Last: unanswered, it still ends the link here.
    {"disconnectFromNetwork", [](auto& n) { return text(n.facadeA->disconnectFromNetwork(*n.ca)); }, "false",
     "false", "false", 1000, "packet was null, we didn't receive a disconnect response:network-disconnect response"},
};

struct RequestGuards : ::testing::Test {
    LinkedNetworks n;
    void SetUp() override
    {
        auto& ha = LinkedNetworks::addHost(n.alpha, "10.0.0.1");
        auto& hb = LinkedNetworks::addHost(n.beta, "10.0.0.2");
        LinkedNetworks::cable(ha, "E0/0", *n.ca, "F0/0");
        LinkedNetworks::cable(hb, "E0/0", *n.cb, "F0/0");
    }
};

}  // namespace

TEST_F(RequestGuards, WithoutALinkOrSignedOutNothingIsSent)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        if (row.unlinked) {
            n.peers.a().clearSent();
            EXPECT_EQ(row.call(n), QString::fromUtf8(row.unlinked));
            EXPECT_TRUE(n.peers.a().sentIds().isEmpty());
        }
    }
    n.linkAcrossPrograms();
    n.peers.a().setSignedIn(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        n.peers.a().clearSent();
        EXPECT_EQ(row.call(n), QString::fromUtf8(row.signedOut));
        EXPECT_TRUE(n.peers.a().sentIds().isEmpty()) << n.peers.a().sentIds().join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(n.clock.now(), 0);
}

TEST_F(RequestGuards, ALinkEndsHereWhenTheConnectionIsGoneThoughThePeerCannotBeTold)
{
    n.linkAcrossPrograms();
    ASSERT_TRUE(n.ca->isConnected());
    n.peers.a().setSignedIn(false);
    n.peers.a().clearSent();
    EXPECT_FALSE(n.facadeA->disconnectFromNetwork(*n.ca));
    EXPECT_TRUE(n.peers.a().sentIds().isEmpty());
    EXPECT_FALSE(n.ca->isConnected());
    EXPECT_FALSE(n.ca->getCurrentRemoteUser().has_value());
    EXPECT_FALSE(n.ca->getCurrentRemoteNetwork().has_value());
}

TEST_F(RequestGuards, ASilentPeerGivesTheEmptyResultAfterTheTimeOutAndLogsIt)
{
    n.linkAcrossPrograms();
    n.peers.b().setAnswering(false);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        kvtest::LogCapture::clear();
        const qint64 before = n.clock.now();
        EXPECT_EQ(row.call(n), QString::fromUtf8(row.silent));
        EXPECT_EQ(n.clock.now() - before, row.waitedMs);
        if (row.timeoutLine) {
            EXPECT_TRUE(kvtest::LogCapture::contains(QStringLiteral("INFO"), QString::fromUtf8(row.timeoutLine)))
                << kvtest::LogCapture::lines().join(QLatin1Char('\n')).toStdString();
        }
    }
    EXPECT_FALSE(n.ca->isConnected());
}
