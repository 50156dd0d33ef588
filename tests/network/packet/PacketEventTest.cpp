/*
 * Checks what a packet event reports, above all where parts of it are missing: names, text, packet
 * type and time. Stub nodes hand the event a network and a running configuration, which the first
 * test edits between its cases. A counting tzset stands in front of the C library's, so the second
 * test can show that making an event looks up no time zone. The first test pins the clock and has
 * to release it, because the second compares against the real time.
 */
#include "network/device/Config.h"
#include "network/Network.h"
#include "network/device/Node.h"
#include "network/packet/Packet.h"
#include "network/packet/PacketEvent.h"
#include "util/Clock.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <dlfcn.h>

#include <atomic>

// Counts the process's time-zone lookups (the C library's tzset, which every
// local-time conversion runs) and passes them on.
namespace {
std::atomic<int> timeZoneLookups{0};
}
extern "C" void tzset()
{
    ++timeZoneLookups;
    using Next = void (*)();
    // RTLD_NEXT finds the next tzset in the search order after this one; a plain call by name
    // would come back here and recurse without end. The search is done once, on the first call.
    static const auto next = reinterpret_cast<Next>(dlsym(RTLD_NEXT, "tzset"));
    if (next)
        next();
}

namespace {
struct TestNetwork : kv::Network {};
struct TestConfig : kv::Config {};
struct TestNode : kv::Node {
    TestNetwork* network = nullptr;
    TestConfig config;
    std::optional<QString> getId() const override { return QStringLiteral("A"); }
    QString getName() const override { return QStringLiteral("2600 Router A"); }
    kv::Network* getNetwork() const override { return network; }
    kv::Config* getRunningConfig() const override { return const_cast<TestConfig*>(&config); }
};
}  // namespace

TEST(PacketEventTest, NamesAndText)
{
    kv::Clock::pin([] { return QDateTime::fromMSecsSinceEpoch(123456, Qt::UTC); });
    TestNetwork network;
    TestNode node;
    node.network = &network;
    kv::Packet packet(kv::Packet::ECHO_REQUEST);

    // A blank hostname falls back to the node's name just as a missing one does, yet " R1" keeps
    // its leading space: the text is tested for blankness but not trimmed.
    struct Case {
        const char* networkName;
        std::optional<QString> hostname;
        const char* shownNetwork;
        const char* shownHost;
    } cases[] = {
        {"lab.pxm", QStringLiteral("R1"), "lab", "R1"},
        {"class.pxm.pxm", QStringLiteral("  "), "class", "2600 Router A"},
        {"plain", QStringLiteral(" R1"), "plain", " R1"},
        {"plain", std::nullopt, "plain", "2600 Router A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.networkName);
        network.setName(QString::fromLatin1(c.networkName));
        if (c.hostname)
            node.config.put(QStringLiteral("HOSTNAME"), *c.hostname);
        else
            node.config.remove(QStringLiteral("HOSTNAME"));
        const kv::PacketEvent sent(&node, QStringLiteral("F0/0"), &packet, true);
        EXPECT_EQ(sent.getNetworkName(), QString::fromLatin1(c.shownNetwork));
        EXPECT_EQ(sent.getHostname(), QString::fromLatin1(c.shownHost));
        // The text carries the node's name even where a hostname is set, as in the R1 case.
        EXPECT_EQ(sent.toString(), QString::fromLatin1(c.shownNetwork) + QStringLiteral("  2600 Router A  F0/0  XMIT"));
    }
    const kv::PacketEvent received(&node, std::nullopt, nullptr, false);
    EXPECT_TRUE(received.isReceive());
    EXPECT_EQ(received.getTime(), 123456);
    EXPECT_EQ(received.getPacketType(), QStringLiteral("null"));
    EXPECT_TRUE(received.toString().endsWith(QStringLiteral("  null  REC")));

    const kv::PacketEvent bare(nullptr, std::nullopt, &packet, true);
    EXPECT_EQ(bare.getNodeName(), QStringLiteral("null"));
    EXPECT_EQ(bare.getNetworkName(), QStringLiteral("null"));
    EXPECT_EQ(bare.getHostname(), QStringLiteral("null"));
    EXPECT_EQ(bare.getPacketType(), QStringLiteral("Echo Request"));
    kv::Clock::pin(nullptr);
}

TEST(PacketEventTest, TakesItsTimeFromTheClockWithoutATimeZoneLookup)
{
    kv::Packet packet(kv::Packet::ECHO_REQUEST);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // Reset right before the event is made, so that the count covers the constructor alone.
    timeZoneLookups = 0;
    const kv::PacketEvent event(nullptr, QStringLiteral("F0/0"), &packet, true);
    EXPECT_EQ(timeZoneLookups, 0);
    EXPECT_GE(event.getTime(), before);
    EXPECT_LE(event.getTime(), QDateTime::currentMSecsSinceEpoch());
}
