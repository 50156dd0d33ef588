/*
 * Drives timers on a hand-advanced clock, so firing times are exact and no test sleeps. A timer
 * registers with the clock on start, and advance() runs what falls due in time order while moving
 * the clock along. Most tests record "name@time" strings and compare the whole sequence, which
 * checks order and times at once. The last test covers the seeded random source, which gives the
 * same repeatability for random values.
 */
#include "util/Random.h"
#include "util/Scheduler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using kv::ManualScheduler;
using kv::Timer;

namespace {

struct SchedulerTest : testing::Test {
    // Timers keep using this clock until they are destroyed. The tests hold them as locals, so
    // they go before the fixture does.
    ManualScheduler clock;
    std::vector<std::string> fired;

    std::unique_ptr<Timer> make(const std::string& name, int delay, bool repeats = true)
    {
        // clock.now() is read while the callback runs, so the recorded time is the due time of the
        // firing and not the end of the advance.
        auto t = std::make_unique<Timer>(delay, [this, name] { fired.push_back(name + "@" + std::to_string(clock.now())); }, &clock);
        t->setRepeats(repeats);
        return t;
    }
};

TEST_F(SchedulerTest, TiesFireInStartOrderAndRepeatOnTheirPeriod)
{
    auto b = make("b", 100);
    auto a = make("a", 100);
    auto c = make("c", 50, false);
    b->start();
    a->start();
    c->start();
    // b and a both fall due at 100 and 200. b was started first and fires first, although a was
    // created in between; the one-shot c fires once at 50 and is then no longer running.
    clock.advance(250);
    EXPECT_EQ(fired, (std::vector<std::string>{"c@50", "b@100", "a@100", "b@200", "a@200"}));
    EXPECT_FALSE(c->isRunning());
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(clock.now(), 250);
}

TEST_F(SchedulerTest, InitialDelayDiffersFromPeriod)
{
    auto t = make("t", 1000);
    // The initial delay applies to the first firing, and later ones follow at the period: 10, then
    // 10 + 1000, then 1010 + 1000.
    t->setInitialDelay(10);
    t->start();
    clock.advance(2100);
    EXPECT_EQ(fired, (std::vector<std::string>{"t@10", "t@1010", "t@2010"}));
}

TEST_F(SchedulerTest, TimerRestartedFromItsOwnCallbackStartsAFreshPeriod)
{
    Timer* self = nullptr;
    int count = 0;
    Timer t(100, [&] {
        ++count;
        fired.push_back("t@" + std::to_string(clock.now()));
        // Restarts on the first firing alone. The restart replaces the repeat that was due at 200;
        // otherwise t@200 would show up in the list.
        if (count == 1) {
            self->setInitialDelay(30);
            self->restart();
        }
    }, &clock);
    self = &t;
    t.start();
    clock.advance(300);
    // restart at 100 with initial delay 30, then the 100 ms period again
    EXPECT_EQ(fired, (std::vector<std::string>{"t@100", "t@130", "t@230"}));
}

TEST_F(SchedulerTest, StopDuringAdvanceCancelsPendingFirings)
{
    auto victim = make("victim", 100);
    // Fires at 50, ahead of the victim's first firing at 100, so the stop has to take effect
    // inside the running advance.
    Timer killer(50, [&] { victim->stop(); }, &clock);
    killer.setRepeats(false);
    victim->start();
    killer.start();
    clock.advance(500);
    EXPECT_TRUE(fired.empty());
    EXPECT_FALSE(victim->isRunning());
    EXPECT_FALSE(clock.hasPendingTimers());
}

TEST_F(SchedulerTest, TimersStartedByFiringTimersFireInTheSameAdvance)
{
    auto inner = make("inner", 20, false);
    Timer outer(10, [&] { inner->start(); }, &clock);
    outer.setRepeats(false);
    auto zero = make("zero", 0, false);
    Timer startsZero(5, [&] { zero->start(); }, &clock);
    startsZero.setRepeats(false);
    outer.start();
    startsZero.start();
    // inner starts at 10 and is due at 10 + 20 = 30, exactly the end of the advance, so the end is
    // inclusive. The zero-delay timer started at 5 fires at 5, without waiting for another
    // advance.
    clock.advance(30);
    EXPECT_EQ(fired, (std::vector<std::string>{"zero@5", "inner@30"}));
}

TEST_F(SchedulerTest, TimerThatDeletesItselfOrIsDestroyedLeavesNoDanglingEvent)
{
    auto t = make("t", 10);
    Timer* raw = t.get();
    // Destroys t at 5, before its first firing at 10. The destructor must withdraw the pending
    // event, or the clock would call into freed memory.
    Timer deleter(5, [&] { t.reset(); }, &clock);
    deleter.setRepeats(false);
    raw->start();
    deleter.start();
    clock.advance(100);
    EXPECT_TRUE(fired.empty());

    auto self = std::make_unique<Timer>(10, nullptr, &clock);
    // The action destroys the timer that is running it, so the scheduler must not touch the timer
    // after the callback returns. Advancing to 20 also passes the time of its next repeat.
    self->setAction([&] { self.reset(); });
    self->start();
    clock.advance(20);
    EXPECT_EQ(self, nullptr);
}

TEST_F(SchedulerTest, RunUntilIdleStopsAtTheLimitForRepeatingTimers)
{
    auto once = make("once", 400, false);
    once->start();
    EXPECT_TRUE(clock.runUntilIdle(1000));
    EXPECT_EQ(clock.now(), 400);
    auto endless = make("endless", 100);
    endless->start();
    // The limit counts from the current time: 400 + 1000 = 1400. False means timers were still
    // pending there, while the earlier call returned true and left the clock at 400, the last
    // firing.
    EXPECT_FALSE(clock.runUntilIdle(1000));
    EXPECT_EQ(clock.now(), 1400);
}

TEST(RandomTest, SameSeedSameSequenceAndBoundsHold)
{
    kv::SeededRandom a(42), b(42);
    for (int i = 0; i < 100; ++i) {
        const int x = a.nextInt(7);
        EXPECT_EQ(x, b.nextInt(7));
        EXPECT_GE(x, 0);
        EXPECT_LT(x, 7);
        const double d = a.nextDouble();
        EXPECT_EQ(d, b.nextDouble());
        EXPECT_GE(d, 0.0);
        EXPECT_LT(d, 1.0);
    }
    // The bound is exclusive, so a bound of 1 leaves 0 as the sole result.
    EXPECT_EQ(a.nextInt(1), 0);
    kv::RandomSource::setInstance(&a);
    EXPECT_EQ(&kv::RandomSource::getInstance(), &a);
    // The installed source is a local of this test and must be taken out before it is destroyed.
    kv::RandomSource::setInstance(nullptr);
}

}  // namespace
