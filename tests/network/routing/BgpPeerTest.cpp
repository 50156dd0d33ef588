/*
 * Exercises a single BGP peer object with no router behind it: the identity and defaults it is
 * built with, then how a state change drives its up/down text and time stamp. The stamp is
 * compared with the simulated routing clock, so the results do not depend on real time.
 */
#include "network/routing/BgpPeer.h"

#include "network/routing/RoutingClock.h"
#include "network/routing/RoutingFixture.h"

using kv::BgpPeer;
using kvtest::ip;

namespace {

class BgpPeerTest : public kvtest::RoutingTest {};

TEST_F(BgpPeerTest, StartsIdleWithItsIdentity)
{
    const BgpPeer p(ip("10.0.0.2"), 65001);
    EXPECT_EQ(p.getId(), QStringLiteral("10.0.0.2"));
    EXPECT_EQ(p.getAS(), 65001);
    EXPECT_EQ(p.getState(), BgpPeer::IDLE);
    EXPECT_EQ(p.getMessagesSent(), 0);
    EXPECT_EQ(p.getMessagesReceived(), 0);
    EXPECT_EQ(p.getVersion(), 4);
    EXPECT_EQ(p.getTableVersion(), 0);
    EXPECT_FALSE(p.getTimeInCurrentState());
    EXPECT_EQ(p.getUpDown(), QStringLiteral("never"));
}

TEST_F(BgpPeerTest, StateSetsTheUpDownTextAndTheTimeStamp)
{
    struct Row {
        int state;
        const char* upDown;
        bool stamped;
    };
    const Row rows[] = {
        {BgpPeer::IDLE, "never", false},
        {BgpPeer::ACTIVE, "never", false},
        {BgpPeer::ESTABLISHED, "00:00:00", true},
        {2, "00:00:00", false},
    };
    BgpPeer p(ip("10.0.0.2"), 200);
    clock.advance(5000);
    // One peer goes through the rows in order, so each state is entered from the one before. The
    // last row therefore shows that moving from ESTABLISHED to state 2 clears the stamp while the
    // text reads 00:00:00.
    for (const Row& row : rows) {
        p.setState(row.state);
        EXPECT_EQ(p.getState(), row.state);
        EXPECT_EQ(p.getUpDown(), QString::fromLatin1(row.upDown)) << row.state;
        EXPECT_EQ(p.getTimeInCurrentState().has_value(), row.stamped) << row.state;
    }
    p.setState(BgpPeer::ESTABLISHED);
    EXPECT_EQ(p.getTimeInCurrentState(), kv::RoutingClock::nowMillis());
    // The text is fixed: time passing does not change it.
    clock.advance(3 * 3600000LL);
    EXPECT_EQ(p.getUpDown(), QStringLiteral("00:00:00"));

    p.setMessagesSent(7);
    p.setMessagesReceived(9);
    EXPECT_EQ(p.getMessagesSent(), 7);
    EXPECT_EQ(p.getMessagesReceived(), 9);
}

}  // namespace
