/*
 * Replaces the time source behind kv::Clock with fixed or movable ones and checks that the
 * millisecond and the date-time readings agree. The pin is shared by the whole process, so the
 * fixture clears it after each test.
 */
#include "util/Clock.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

struct ClockTest : testing::Test {
    ~ClockTest() override { kv::Clock::pinMillis(nullptr); }
};

TEST_F(ClockTest, MillisecondPinGivesTheSameMomentBothWays)
{
    const QDateTime start(QDate(2026, 3, 1), QTime(0, 0));
    qint64 offset = 0;
    // The offset is captured by reference, so changing it after the pin moves the clock without
    // pinning again.
    kv::Clock::pinMillis([&] { return start.toMSecsSinceEpoch() + offset; });
    offset = 90061007;  // one day, 1 h 1 min 1.007 s
    EXPECT_EQ(kv::Clock::currentTimeMillis(), start.toMSecsSinceEpoch() + offset);
    EXPECT_EQ(kv::Clock::currentDateTime(), start.addMSecs(offset));
    EXPECT_EQ(kv::Clock::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
              QStringLiteral("2026-03-02 01:01:01.007"));
}

TEST_F(ClockTest, EitherPinReplacesTheOtherAndNullRestoresTheSystemClock)
{
    const QDateTime fixed(QDate(2008, 3, 4), QTime(14, 5, 9), QTimeZone::utc());
    kv::Clock::pinMillis([] { return qint64(1); });
    kv::Clock::pin([fixed] { return fixed; });
    EXPECT_EQ(kv::Clock::currentTimeMillis(), fixed.toMSecsSinceEpoch());
    EXPECT_EQ(kv::Clock::currentDateTime().timeSpec(), fixed.timeSpec());
    kv::Clock::pinMillis([] { return qint64(1); });
    EXPECT_EQ(kv::Clock::currentDateTime(), QDateTime::fromMSecsSinceEpoch(1));
    kv::Clock::pin(nullptr);
    // With the pin gone the reading must lie after the fixed moment in 2008.
    EXPECT_GT(kv::Clock::currentTimeMillis(), fixed.toMSecsSinceEpoch());
}

}  // namespace
