/*
 * Checks that a Network can be changed only by the thread that owns it, using real worker threads.
 * The first test follows a hand-over: a worker builds a network under a DetachedBuild, the test
 * thread joins it, attaches the result and goes on adding devices. The second test makes calls
 * from a thread that is not the owner and expects each to end the process with a message naming
 * the refused method.
 */
#include "network/DetachedBuild.h"
#include "network/Network.h"
#include "network/port/Connection.h"

#include "network/testkit/TestNetwork.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

using kv::DetachedBuild;
using kv::Network;
using kv::NodeModel;
using kvtest::TestDevice;
using kvtest::TestNetworkBuilder;

namespace {

std::unique_ptr<TestDevice> bareRouter()
{
    return std::make_unique<TestDevice>(NodeModel::Router2600, QStringLiteral("2600 Router"));
}

TEST(NetworkThreadTest, ANetworkMadeInADetachedBuildBelongsToItsBuilderUntilAttached)
{
    kv::ManualScheduler clock(500);
    kv::Scheduler::setInstance(&clock);
    EXPECT_FALSE(Network().isDetached());
    // Taken here, before the worker starts: it carries this thread's time, 500, and a seed over to
    // the build.
    const DetachedBuild::Origin origin = DetachedBuild::Origin::forWorker();
    EXPECT_EQ(origin.now, 500);
    EXPECT_TRUE(origin.seed.has_value());
    std::unique_ptr<Network> built;
    std::thread([&] {
        const DetachedBuild build(origin);
        built = std::make_unique<Network>(QStringLiteral("lab"));
        built->add(bareRouter());
        // The builder's timers take its build's clock.
        EXPECT_EQ(kv::Scheduler::getInstance().now(), 500);
    }).join();
    ASSERT_TRUE(built->isDetached());
    built->attach();
    EXPECT_FALSE(built->isDetached());
    // Attached, it is this thread's.
    built->add(bareRouter());
    EXPECT_EQ(built->getNodes().size(), 2);
    // The network goes first, while the clock is still installed; the clock is a local, so it must
    // be unset before the test returns.
    built.reset();
    kv::Scheduler::setInstance(nullptr);
}

using NetworkThreadDeathTest = ::testing::Test;

TEST_F(NetworkThreadDeathTest, TheModelRefusesThreadsThatDoNotOwnIt)
{
    // With the checks off, the calls below would return instead of dying.
    ASSERT_TRUE(kv::ThreadOwner::checksEnabled());
    TestNetworkBuilder b;
    TestDevice& r1 = b.router();
    TestDevice& r2 = b.router();
    Network& network = b.network();
    // EXPECT_DEATH runs its statement in a child process, so the network here stays as built.
    EXPECT_DEATH(std::thread([&] { network.add(bareRouter()); }).join(), "Network::add called on a thread that does not own");
    EXPECT_DEATH(std::thread([&] { network.remove(&r1); }).join(), "Network::remove called on a thread");
    EXPECT_DEATH(std::thread([&] { network.deviceChanged(&r1); }).join(), "Network::deviceChanged called on a thread");
    EXPECT_DEATH(std::thread([&] { network.requestRouterUpdates(); }).join(), "Network::requestRouterUpdates called");
    EXPECT_DEATH(std::thread([&] {
                     // Making the cable and setting its far end also run on the foreign thread;
                     // the expected message shows that the refusal comes at setConnection.
                     auto cable = r1.getInterface(QStringLiteral("F0/0"))->createConnection(&r1);
                     cable->setDestination(&r2, r2.getInterface(QStringLiteral("F0/0")));
                     r1.getInterface(QStringLiteral("F0/0"))->setConnection(cable);
                 }).join(),
                 "NodeInterface::setConnection called on a thread");

    // A detached network is its builder's: the UI thread must attach it first.
    std::unique_ptr<Network> built;
    const DetachedBuild::Origin origin = DetachedBuild::Origin::forWorker();
    std::thread([&] {
        const DetachedBuild build(origin);
        built = std::make_unique<Network>();
    }).join();
    EXPECT_DEATH(built->add(bareRouter()), "Network::add called on a thread that does not own");
}

}  // namespace
