/*
 * Stamps the time only while the state is ESTABLISHED, so a stored time also means an established
 * session; the up/down text depends on the state alone.
 */
#include "network/routing/BgpPeer.h"

#include "network/routing/RoutingClock.h"

namespace kv {

BgpPeer::BgpPeer(const Address& peer, int as) : peer_(peer), as_(as) {}

void BgpPeer::setState(int state)
{
    state_ = state;
    if (state == ESTABLISHED)
        timeInCurrentState_ = RoutingClock::nowMillis();
    else
        timeInCurrentState_.reset();
}

QString BgpPeer::getUpDown() const
{
    return state_ == IDLE || state_ == ACTIVE ? QStringLiteral("never") : QStringLiteral("00:00:00");
}

}  // namespace kv
