/*
 * Checks how telnet sessions are numbered, made active and closed, and how a user's idle time
 * follows the clock.
 */
#include "network/device/TelnetSession.h"

#include "util/Clock.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using kv::TelnetSession;
using kv::TelnetSessions;

TelnetSessions threeSessions()
{
    TelnetSessions s;
    // getLastId() gives the number the next session takes, starting at 1, so three additions use
    // 1, 2 and 3 and leave it at 4.
    for (int i = 0; i < 3; ++i)
        s.add(std::make_shared<TelnetSession>(s.getLastId(), kv::Address(QStringLiteral("10.0.0.%1").arg(i + 1)), QString(), nullptr, 1));
    return s;
}

TEST(TelnetSessionsTest, NumbersFromOneAndClosingPicksTheNextActiveSession)
{
    TelnetSessions s = threeSessions();
    EXPECT_EQ(s.getLastId(), 4);
    EXPECT_EQ(s.getSession(1)->getAddress(), kv::Address(QStringLiteral("10.0.0.1")));

    s.makeActive(3);
    s.remove(3);  // newest number: handed out again
    // The closed session was the active one, so session 2 takes over.
    EXPECT_EQ(s.getActiveSession()->getId(), 2);
    EXPECT_EQ(s.getLastId(), 3);

    TelnetSessions t = threeSessions();
    t.makeActive(3);
    t.remove(1);  // not the newest: numbers are not reused
    EXPECT_EQ(t.getLastId(), 4);
    EXPECT_EQ(t.getActiveSession()->getId(), 3);
}

TEST(TelnetSessionsTest, LastSessionClosedOrUnknownNumberMadeActiveLeavesNoneActive)
{
    TelnetSessions s;
    s.add(std::make_shared<TelnetSession>(1, kv::Address(QStringLiteral("10.0.0.1")), QString(), nullptr, 1));
    s.makeActive(1);
    s.remove(1);
    EXPECT_EQ(s.getActiveSession(), nullptr);
    EXPECT_EQ(s.getSize(), 0);

    TelnetSessions t = threeSessions();
    t.makeActive(2);
    // No session has number 9; asking for it still takes the active state from session 2.
    t.makeActive(9);
    EXPECT_EQ(t.getActiveSession(), nullptr);
}

TEST(TelnetUserTest, IdleTimeGrowsFromCreationAndLineIsVty)
{
    qint64 now = 1'000'000;
    // The pinned clock reads the local variable by reference, so adding to it moves time forward.
    kv::Clock::pin([&] { return QDateTime::fromMSecsSinceEpoch(now); });
    kv::TelnetUser user(1, kv::Address(QStringLiteral("10.0.0.1")), nullptr, 1);
    EXPECT_EQ(user.getIdle(), 0);
    now += 4500;
    EXPECT_EQ(user.getIdle(), 4500);
    EXPECT_EQ(user.getLine(), QStringLiteral("vty"));
    // The pin must be lifted before the variable it refers to goes out of scope.
    kv::Clock::pin(nullptr);
}

}  // namespace
