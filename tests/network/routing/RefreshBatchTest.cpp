// One change, one refresh per protocol: while a batch is open the refreshes
// asked for wait, and the outermost batch runs each once when it closes, also
// when an exception leaves it.
#include "network/routing/EigrpProtocol.h"
#include "network/routing/RoutingFixture.h"

#include "network/packet/PacketEvent.h"

#include <stdexcept>

using kvtest::ip;

namespace {

struct CountingListener : kv::PacketListener {
    int events = 0;
    void update(const kv::PacketEvent&) override { ++events; }
    void updateAll(const kv::PortReportRun& reports, kv::Packet&, qint64) override
    {
        events += static_cast<int>(reports.size());
    }
};

// A (F0/0 LAN 172.16.1.1) -- S0/0 serial -- B, both under EIGRP 10.
class RefreshBatchTest : public kvtest::SerialPairTest {
protected:
    void SetUp() override
    {
        SerialPairTest::SetUp();
        up(*a, "F0/0", "172.16.1.1");
        eigrp(*b);
        eigrp(*a).addNetwork(ip("172.16.0.0"));
        network->requestEigrpUpdates();
        ASSERT_TRUE(has(*b, "172.16.1.0/24")) << table(*b).join(QLatin1Char('\n')).toStdString();
        network->addPacketListener(&packets);
    }
    void TearDown() override
    {
        network->removePacketListener(&packets);
        SerialPairTest::TearDown();
    }
    static kv::IPProtocol& eigrp(kv::Router& r)
    {
        if (!r.eigrpASExists(10))
            kv::EigrpProtocol(&r, 10).addNetwork(ip("10.0.0.0"));
        return *r.findEigrpProtocol(10);
    }
    // The packet events of one refresh on its own.
    int eventsOfOneRefresh()
    {
        packets.events = 0;
        network->requestEigrpUpdates();
        const int one = packets.events;
        packets.events = 0;
        return one;
    }

    CountingListener packets;
};

TEST_F(RefreshBatchTest, RefreshesAskedForInABatchRunOnceWhenTheOutermostCloses)
{
    const int one = eventsOfOneRefresh();
    ASSERT_GT(one, 0);
    {
        kv::Network::RefreshBatch outer(network.get());
        {
            kv::Network::RefreshBatch inner(network.get());
            network->requestEigrpUpdates();
            network->requestEigrpUpdates();
        }
        EXPECT_TRUE(network->isRefreshBatchOpen());
        EXPECT_EQ(packets.events, 0);  // the inner batch holds until the outer closes
        network->requestEigrpUpdates();
    }
    EXPECT_FALSE(network->isRefreshBatchOpen());
    EXPECT_EQ(packets.events, one);
}

TEST_F(RefreshBatchTest, AShutPortRefreshesOnceAfterBothEndsReported)
{
    const int one = eventsOfOneRefresh();
    // Shutting A's serial port changes both ends' line protocol; both routers
    // run EIGRP and each used to ask for its own refresh.
    port(*a, "S0/0")->setShutdown(true);
    EXPECT_FALSE(has(*b, "172.16.1.0/24"));
    const int shut = packets.events;
    packets.events = 0;
    port(*a, "S0/0")->setShutdown(false);
    EXPECT_TRUE(has(*b, "172.16.1.0/24"));
    EXPECT_LE(shut, one);
    EXPECT_EQ(packets.events, one);
}

TEST_F(RefreshBatchTest, ABatchLeftByAnExceptionStillRunsWhatItHolds)
{
    try {
        kv::Network::RefreshBatch batch(network.get());
        port(*a, "F0/0")->setShutdown(true);
        EXPECT_TRUE(has(*b, "172.16.1.0/24"));  // held: B has not heard yet
        throw std::runtime_error("typed line failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(network->isRefreshBatchOpen());
    EXPECT_FALSE(has(*b, "172.16.1.0/24"));
    // And the next request runs at once.
    port(*a, "F0/0")->setShutdown(false);
    EXPECT_TRUE(has(*b, "172.16.1.0/24"));
}

TEST_F(RefreshBatchTest, ABatchOfNoNetworkDoesNothing)
{
    kv::Network::RefreshBatch batch(static_cast<kv::Network*>(nullptr));
    EXPECT_FALSE(network->isRefreshBatchOpen());
}

}  // namespace
