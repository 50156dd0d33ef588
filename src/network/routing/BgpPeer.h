#pragma once

#include "network/addr/Address.h"

#include <QString>

#include <optional>

namespace kv {

// A neighbour record: the neighbour's address and AS with the session values
// the BGP listings print. The BGP process keeps its neighbours as processes;
// this record stands alone for callers that want the values without one.
class BgpPeer {
public:
    static constexpr int ACTIVE = 1;
    static constexpr int ESTABLISHED = 0;
    static constexpr int IDLE = -1;

    // Starts IDLE with both counters at 0.
    BgpPeer(const Address& peer, int as);

    // ESTABLISHED stamps the current routing time; any other state clears it.
    void setState(int state);
    void setMessagesSent(int n) { msgSentCounter_ = n; }
    void setMessagesReceived(int n) { msgRcvdCounter_ = n; }
    int getVersion() const { return 4; }
    // "never" while IDLE or ACTIVE; any other state reads the fixed "00:00:00".
    QString getUpDown() const;
    int getTableVersion() const { return 0; }
    int getState() const { return state_; }
    int getMessagesSent() const { return msgSentCounter_; }
    int getMessagesReceived() const { return msgRcvdCounter_; }
    // The neighbour's address as dotted-quad text.
    QString getId() const { return peer_.toString(); }
    int getAS() const { return as_; }
    std::optional<qint64> getTimeInCurrentState() const { return timeInCurrentState_; }

private:
    Address peer_;
    int as_;
    int msgRcvdCounter_ = 0;
    int msgSentCounter_ = 0;
    std::optional<qint64> timeInCurrentState_;
    int state_ = IDLE;
};

}  // namespace kv
