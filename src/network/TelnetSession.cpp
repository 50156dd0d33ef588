/*
 * Keeps telnet sessions by id, moves the active mark between them, and times users from their
 * creation.
 */
#include "network/TelnetSession.h"

#include "util/Clock.h"

namespace kv {

void TelnetSessions::add(std::shared_ptr<TelnetSession> session)
{
    // Read before the move below empties the pointer.
    const int id = session->getId();
    sessions_.insert(id, std::move(session));
    ++counter_;
}

void TelnetSessions::remove(int id)
{
    sessions_.remove(id);
    // With no active session left, the highest remaining id takes over: removing active 3 from 1,
    // 2 and 3 activates 2.
    if (!getActiveSession() && !sessions_.isEmpty()) {
        int highest = sessions_.begin().key();
        for (auto it = sessions_.cbegin(); it != sessions_.cend(); ++it)
            highest = std::max(highest, it.key());
        sessions_.value(highest)->setActive(true);
    }
    // With counter_ at 4, removing id 3 lowers it to 3; removing id 1 leaves it at 4.
    if (id == counter_ - 1)
        --counter_;
}

std::shared_ptr<TelnetSession> TelnetSessions::getActiveSession() const
{
    for (const auto& session : sessions_) {
        if (session->isActive())
            return session;
    }
    return nullptr;
}

void TelnetSessions::makeActive(int id)
{
    if (auto current = getActiveSession())
        current->setActive(false);
    // An unknown id gives a null pointer, and no session is active afterwards.
    if (auto next = sessions_.value(id))
        next->setActive(true);
}

TelnetUser::TelnetUser(int id, QString location, Node* user, int sessionId)
    : id_(id), user_(user), location_(std::move(location)), sessionId_(sessionId), created_(Clock::currentTimeMillis())
{
}

qint64 TelnetUser::getIdle() const
{
    return Clock::currentTimeMillis() - created_;
}

}  // namespace kv
