/*
 * Tests how timers, random sources and tasks relate to threads. A detached scheduler collects
 * timers while a scope makes it the current one, and transferTo() later hands them to the real
 * clock as if they were started there. Scopes affect the thread that opened them, and a scheduler
 * refuses calls from a thread that does not own it. Work for the UI thread goes the other way: it
 * is posted from a worker and run later, in post order, by whichever thread drains the poster.
 */
#include "util/Random.h"
#include "util/Scheduler.h"
#include "util/ThreadOwner.h"
#include "util/UiThread.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

using kv::DetachedScheduler;
using kv::ManualScheduler;
using kv::ScopedScheduler;
using kv::Timer;

namespace {

struct DetachedSchedulerTest : testing::Test {
    // Starting at 1000 instead of 0 makes a timer that lost its base time visible in the recorded
    // firings.
    ManualScheduler clock{1000};
    std::vector<std::string> fired;

    // Made on whichever scheduler getInstance answers here.
    std::unique_ptr<Timer> make(const std::string& name, int delay, bool repeats = true)
    {
        auto t = std::make_unique<Timer>(delay, [this, name] { fired.push_back(name + "@" + std::to_string(clock.now())); });
        t->setRepeats(repeats);
        return t;
    }
    void SetUp() override { kv::Scheduler::setInstance(&clock); }
    // Removes the clock as the current scheduler before the fixture destroys it.
    void TearDown() override { kv::Scheduler::setInstance(nullptr); }
};

TEST_F(DetachedSchedulerTest, TimersWaitUntilTheHandOverThenStartInTheirStartOrder)
{
    auto old = make("old", 100);
    old->start();
    DetachedScheduler detached(clock.now());
    std::unique_ptr<Timer> a, b, c, idle, stopped, gone;
    {
        // Timers made inside this block bind to the detached scheduler, since make() passes no
        // scheduler; old was made before it and stays on the clock.
        const ScopedScheduler scope(detached);
        EXPECT_EQ(&kv::Scheduler::getInstance(), &detached);
        a = make("a", 100);
        b = make("b", 100);
        c = make("c", 50, false);
        idle = make("idle", 10);
        stopped = make("stopped", 10);
        gone = make("gone", 10);
        b->start();
        stopped->start();
        a->start();
        c->start();
        gone->start();
        // Stopping or destroying a timer before the hand-over must take it off the waiting list:
        // neither may fire afterwards.
        stopped->stop();
        gone.reset();
    }
    EXPECT_EQ(&kv::Scheduler::getInstance(), &clock);
    // A started timer counts as running while it waits, although nothing fires until the
    // hand-over: the 500 ms below produce firings of old alone.
    EXPECT_TRUE(b->isRunning());
    clock.advance(500);
    EXPECT_EQ(fired, (std::vector<std::string>{"old@1100", "old@1200", "old@1300", "old@1400", "old@1500"}));
    fired.clear();

    detached.transferTo(clock);
    EXPECT_FALSE(detached.hasPendingTimers());
    // Timers that were never started or were stopped move too, so that a later start() reaches the
    // clock and not the detached scheduler.
    for (Timer* t : {a.get(), b.get(), c.get(), idle.get(), stopped.get()})
        EXPECT_EQ(&t->scheduler(), &clock);
    clock.advance(250);
    // As if started here at 1500 in the order b, a, c: the older timer's tie comes first.
    EXPECT_EQ(fired, (std::vector<std::string>{"c@1550", "old@1600", "b@1600", "a@1600", "old@1700", "b@1700",
                                               "a@1700"}));
    fired.clear();
    // The clock stands at 1750, so idle fires at 1760. The next firings of the others come later
    // than that.
    idle->start();
    clock.advance(10);
    EXPECT_EQ(fired, (std::vector<std::string>{"idle@1760"}));
}

TEST_F(DetachedSchedulerTest, ScopesBelongToTheirThread)
{
    DetachedScheduler detached(0);
    kv::SeededRandom seeded(7);
    const ScopedScheduler scope(detached);
    const kv::ScopedRandom random(seeded);
    EXPECT_EQ(&kv::Scheduler::getInstance(), &detached);
    EXPECT_EQ(&kv::RandomSource::getInstance(), &seeded);
    kv::Scheduler* seenScheduler = nullptr;
    kv::RandomSource* seenRandom = nullptr;
    // The new thread opened no scope, so it sees the clock installed by SetUp. The join comes
    // before the results are read and before the captured locals go away.
    std::thread([&] {
        seenScheduler = &kv::Scheduler::getInstance();
        seenRandom = &kv::RandomSource::getInstance();
    }).join();
    EXPECT_EQ(seenScheduler, &clock);
    EXPECT_NE(seenRandom, &seeded);
}

using ThreadCheckDeathTest = DetachedSchedulerTest;

TEST_F(ThreadCheckDeathTest, TheSchedulerRefusesOtherThreads)
{
    // With the checks switched off the statements below would not die, so the test stops here
    // instead.
    ASSERT_TRUE(kv::ThreadOwner::checksEnabled());
    // Made on the owning thread, because the constructor is checked as well. EXPECT_DEATH runs its
    // statement in a child process, so t is still not started here afterwards.
    auto t = make("t", 100);
    EXPECT_DEATH(std::thread([&] { t->start(); }).join(), "Scheduler::schedule called on a thread that does not own");
    EXPECT_DEATH(std::thread([&] { Timer other(10, [] {}); }).join(), "Timer::Timer called on a thread");
    EXPECT_DEATH(std::thread([&] { clock.advance(10); }).join(), "Scheduler::runDue called on a thread");
    // The owner itself passes.
    t->start();
    t->stop();
}

TEST(UiThreadTest, QueuedTasksRunOnTheDrainingThreadInPostOrder)
{
    kv::QueuedPoster poster;
    kv::UiThread::setPoster(&poster);
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i)
            kv::UiThread::post([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty());
    // A timeout of 0 is enough, as the tasks are already queued.
    EXPECT_TRUE(poster.waitForTask(0));
    EXPECT_EQ(poster.runPending(), 50);
    std::vector<int> expected(50);
    for (int i = 0; i < 50; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(threads, std::vector<std::thread::id>(50, std::this_thread::get_id()));
    kv::UiThread::setPoster(nullptr);
}

TEST(UiThreadTest, TheProgramsPosterRunsTasksInTheEventLoopInPostOrder)
{
    kv::QtPoster poster;
    kv::UiThread::setPoster(&poster);
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i)
            kv::UiThread::post([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    worker.join();
    // The worker is done; the tasks wait for this thread's event loop.
    EXPECT_TRUE(order.empty());
    QElapsedTimer waited;
    waited.start();
    // processEvents() returns when nothing is waiting, hence the loop. The 10 s bound turns a lost
    // task into a failed comparison instead of a hang.
    while (order.size() < 20 && waited.elapsed() < 10000)
        QCoreApplication::processEvents();
    std::vector<int> expected(20);
    for (int i = 0; i < 20; ++i)
        expected[i] = i;
    EXPECT_EQ(order, expected);
    EXPECT_EQ(threads, std::vector<std::thread::id>(20, std::this_thread::get_id()));
    kv::UiThread::setPoster(nullptr);
}

}  // namespace
