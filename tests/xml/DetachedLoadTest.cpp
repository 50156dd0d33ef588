// A network file read on a worker while the UI thread's timers run: the
// network stays detached and starts no timer until the UI thread attaches it,
// and then behaves as one read on the UI thread.

#include "network/DetachedBuild.h"
#include "network/routing/OspfProtocol.h"
#include "util/UiThread.h"

#include "XmlTestKit.h"
#include "support/TestEnv.h"

#include <QElapsedTimer>

#include <thread>

using kv::Network;
using kv::Router2600;

namespace {

kv::Address ip(const char* text)
{
    return kv::Address(QString::fromLatin1(text));
}

void up(kv::Node& d, const char* name, const char* address)
{
    kv::NodeInterface* port = d.getInterface(QString::fromLatin1(name));
    port->getIPConfig().setIPAddress(ip(address), ip("255.255.255.0"));
    port->setShutdown(false);
    d.notifyNetworkChanged(port);
}

void ospf(Router2600& r, std::initializer_list<const char*> networks)
{
    r.addOspfProtocol(std::make_unique<kv::OspfProtocol>(&r, 1));
    auto* process = dynamic_cast<kv::OspfProtocol*>(r.findOspfProtocol(1));
    for (const char* network : networks)
        process->addNetwork(kv::OspfNetwork{ip(network), ip("0.0.0.255"), 0});
}

// Two OSPF routers on a switch, each with a network of its own: the election
// waits on the hello and wait timers; the switch runs spanning tree and CDP.
QByteArray labFile()
{
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    Network lab(QStringLiteral("lab"));
    auto& a = static_cast<Router2600&>(*lab.add(std::make_unique<Router2600>()));
    auto& b = static_cast<Router2600&>(*lab.add(std::make_unique<Router2600>()));
    auto& sw = static_cast<kv::Switch2950&>(*lab.add(std::make_unique<kv::Switch2950>()));
    sw.buildSpanningTree();
    a.getRunningConfig()->put(kv::Node::HOSTNAME, QStringLiteral("A"));
    b.getRunningConfig()->put(kv::Node::HOSTNAME, QStringLiteral("B"));
    kvtest::cable(a, "F0/0", sw, "F0/1");
    kvtest::cable(b, "F0/0", sw, "F0/2");
    up(a, "F0/0", "10.0.0.1");
    up(b, "F0/0", "10.0.0.2");
    up(a, "F0/1", "192.168.1.1");
    up(b, "F0/1", "192.168.2.1");
    ospf(a, {"10.0.0.0", "192.168.1.0"});
    ospf(b, {"10.0.0.0", "192.168.2.0"});
    const QByteArray bytes = kvtest::toBytes(lab);
    lab.removeAllNodes();
    kv::Scheduler::setInstance(nullptr);
    return bytes;
}

// What a student would check: each router's OSPF state and routing table.
QStringList looks(const Network& network)
{
    QStringList out;
    for (kv::Node* device : network.getNodes()) {
        auto* router = dynamic_cast<kv::Router*>(device);
        if (!router)
            continue;
        out << router->getRunningConfig()->getString(QString(kv::Node::HOSTNAME)).value_or(QString()) + QLatin1Char(' ')
                + router->getOspfState().value_or(QStringLiteral("-"));
        for (auto it = router->getRoutingTable().cbegin(); it != router->getRoutingTable().cend(); ++it)
            out << QStringLiteral("  ") + it.key() + QLatin1Char(' ') + QString::number((*it)->getMetric())
                    + QLatin1Char(' ') + QString::number((*it)->getAdministrativeDistance());
    }
    return out;
}

// The look after each of twelve ten-second steps, with the timers fired meanwhile.
QList<QStringList> run(kv::ManualScheduler& clock, const Network& network)
{
    QList<QStringList> steps;
    for (int i = 0; i < 12; ++i) {
        const std::uint64_t before = clock.getFiredCount();
        clock.advance(10000);
        steps << looks(network) + QStringList{QStringLiteral("fired ") + QString::number(clock.getFiredCount() - before)};
    }
    return steps;
}

TEST(DetachedLoadTest, AFileReadOnAWorkerStartsItsTimersWhenAttachedAsASynchronousLoadDoes)
{
    const QByteArray bytes = labFile();
    const QString file = kvtest::workDir() + QStringLiteral("/detached-lab.pxm");
    kvtest::writeFile(file, bytes);

    // The reference: read on this thread.
    QList<QStringList> expected;
    QStringList loadedLooks;
    qint64 firstDue = 0;
    {
        kv::ManualScheduler clock;
        kv::Scheduler::setInstance(&clock);
        auto network = kv::NetworkFile::load(file);
        loadedLooks = looks(*network);
        firstDue = clock.nextDueTime() - clock.now();
        expected = run(clock, *network);
        network.reset();
        kv::Scheduler::setInstance(nullptr);
    }
    // The election waits on the timers: none right after the load, done a minute later.
    ASSERT_EQ(loadedLooks.first(), QStringLiteral("A -"));
    ASSERT_TRUE(expected.first().contains(QStringLiteral("B WAITING")));
    ASSERT_TRUE(expected.last().contains(QStringLiteral("A BDR")) && expected.last().contains(QStringLiteral("B DR")))
        << expected.last().join('\n').toStdString();

    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    kv::QueuedPoster poster;
    kv::UiThread::setPoster(&poster);
    // An open network whose timers run on this thread meanwhile.
    auto open = kv::NetworkFile::load(file);
    const auto origin = kv::DetachedBuild::Origin::forWorker();
    std::unique_ptr<Network> arrived;
    QString failure;
    bool done = false;
    std::thread worker([&] {
        // Only the worker's own locals until the hand-over: the rest is the UI thread's.
        auto holder = std::make_shared<std::unique_ptr<Network>>();
        auto why = std::make_shared<QString>();
        try {
            *holder = kv::NetworkFile::loadDetached(file, origin);
        } catch (const kv::BuildNetworkException& e) {
            *why = e.getMessage();
        }
        kv::UiThread::post([&arrived, &failure, &done, holder, why] {
            arrived = std::move(*holder);
            failure = *why;
            done = true;
        });
    });
    // Simulated time runs on here, a minute at least, until the network arrives.
    QElapsedTimer waited;
    waited.start();
    for (int i = 0; !done || i < 60; ++i) {
        clock.advance(1000);
        poster.runPending();
        if (!done && i >= 60)
            poster.waitForTask(10);
        ASSERT_LT(waited.elapsed(), 60000) << "the worker never handed its network over";
    }
    worker.join();
    ASSERT_TRUE(arrived) << failure.toStdString();
    ASSERT_TRUE(arrived->isDetached());
    // A minute has passed here, but the network read meanwhile is as it was loaded,
    // and none of its timers is on this thread's clock.
    EXPECT_EQ(looks(*arrived), loadedLooks);
    open.reset();
    EXPECT_FALSE(clock.hasPendingTimers());

    arrived->attach();
    EXPECT_FALSE(arrived->isDetached());
    EXPECT_EQ(clock.nextDueTime() - clock.now(), firstDue);
    EXPECT_EQ(run(clock, *arrived), expected);

    arrived.reset();
    kv::UiThread::setPoster(nullptr);
    kv::Scheduler::setInstance(nullptr);
}

TEST(DetachedLoadTest, AFileThatFailsOnAWorkerLeavesNothingBehind)
{
    QByteArray bytes = labFile();
    ASSERT_TRUE(bytes.contains("interface=\"F0/2\""));
    bytes.replace("interface=\"F0/2\"", "interface=\"F9/9\"");
    const QString file = kvtest::workDir() + QStringLiteral("/detached-broken.pxm");
    kvtest::writeFile(file, bytes);

    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    const auto origin = kv::DetachedBuild::Origin::forWorker();
    QString failure;
    std::thread([&] {
        // The routers and their timers were made before the bad cable was read.
        try {
            kv::NetworkFile::loadDetached(file, origin);
        } catch (const kv::BuildNetworkException& e) {
            failure = e.getMessage();
        }
    }).join();
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Unable to read the network file ") + file)) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QStringLiteral("F9/9"))) << failure.toStdString();
    EXPECT_FALSE(clock.hasPendingTimers());
    kv::Scheduler::setInstance(nullptr);
}

}  // namespace

// A copy that only waits to be written or read (assessment, a peer's network)
// must not keep the clock busy: stopping its timers stops every one of them.
TEST(DetachedLoadTest, StoppingANetworksTimersLeavesNothingScheduled)
{
    const QString file = kvtest::workDir() + QStringLiteral("/stopped-lab.pxm");
    kvtest::writeFile(file, labFile());
    kv::ManualScheduler clock;
    kv::Scheduler::setInstance(&clock);
    auto network = kv::NetworkFile::load(file);
    clock.advance(60000);
    ASSERT_TRUE(clock.hasPendingTimers());
    network->stopAllTimers();
    EXPECT_FALSE(clock.hasPendingTimers()) << "next due at " << clock.nextDueTime() - clock.now() << " ms";
    const std::uint64_t fired = clock.getFiredCount();
    clock.advance(600000);
    EXPECT_EQ(clock.getFiredCount(), fired);
    network.reset();
    kv::Scheduler::setInstance(nullptr);
}
