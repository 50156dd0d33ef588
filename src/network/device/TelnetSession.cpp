/*
 * Keeps telnet sessions and users in maps keyed by id, each with a counter and one entry marked
 * active through add, remove and makeActive. Telnet events check their arguments on construction
 * and throw std::invalid_argument.
 */
#include "network/device/TelnetSession.h"

#include "util/Clock.h"

#include <stdexcept>

namespace kv {

void TelnetSessions::add(std::shared_ptr<TelnetSession> session)
{
    // The id is read before the move, which leaves the pointer empty.
    const int id = session->getId();
    sessions_.insert(id, std::move(session));
    ++counter_;
}

void TelnetSessions::remove(int id)
{
    sessions_.remove(id);
    // Only losing the active session promotes another, the one with the highest id; the empty
    // check must come first because begin() is dereferenced.
    if (!getActiveSession() && !sessions_.isEmpty()) {
        int highest = sessions_.begin().key();
        for (auto it = sessions_.cbegin(); it != sessions_.cend(); ++it)
            highest = std::max(highest, it.key());
        sessions_.value(highest)->setActive(true);
    }
    // The counter steps back only for the newest id: at 3, removing 2 gives 2, while removing 0
    // leaves 3.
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
    // Clearing the old session first keeps one active at most; an id not in the map leaves none
    // active.
    if (auto current = getActiveSession())
        current->setActive(false);
    if (auto next = sessions_.value(id))
        next->setActive(true);
}

TelnetUser::TelnetUser(int id, const Address& location, Node* user, int sessionId)
    : id_(id), user_(user), location_(location), sessionId_(sessionId), created_(Clock::currentTimeMillis())
{
}

qint64 TelnetUser::getIdle() const
{
    // Elapsed milliseconds, from the same clock the constructor read.
    return Clock::currentTimeMillis() - created_;
}

void TelnetUsers::add(std::shared_ptr<TelnetUser> user)
{
    const int id = user->getId();
    users_.insert(id, std::move(user));
    ++counter_;
}

void TelnetUsers::remove(int id)
{
    users_.remove(id);
    // As with sessions, removing an inactive user leaves the active one alone.
    if (!getActiveUser() && !users_.isEmpty()) {
        int highest = users_.begin().key();
        for (auto it = users_.cbegin(); it != users_.cend(); ++it)
            highest = std::max(highest, it.key());
        users_.value(highest)->setActive(true);
    }
    if (id == counter_ - 1)
        --counter_;
}

std::shared_ptr<TelnetUser> TelnetUsers::getActiveUser() const
{
    for (const auto& user : users_) {
        if (user->isActive())
            return user;
    }
    return nullptr;
}

void TelnetUsers::makeActive(int id)
{
    if (auto current = getActiveUser())
        current->setActive(false);
    if (auto next = users_.value(id))
        next->setActive(true);
}

namespace {
int checkedType(int type)
{
    // Accepts the whole range from TELNET to SWITCH, both ends included.
    if (type < TelnetEvent::TELNET || type > TelnetEvent::SWITCH)
        throw std::invalid_argument(
            (QStringLiteral("Event type(") + QString::number(type) + QStringLiteral(") is invalid.")).toStdString());
    return type;
}
}  // namespace

TelnetEvent::TelnetEvent(int type, Node* device, Node* destination, int session)
    : type_(type), device_(device), destination_(destination), session_(session)
{
    // The device is tested before type and destination, so its message wins when several are bad.
    if (!device)
        throw std::invalid_argument("Device is null.");
    checkedType(type);
    if (!destination)
        throw std::invalid_argument("Destination Device is null.");
}

TelnetEvent::TelnetEvent(int type, Node* device) : type_(type), device_(device)
{
    if (!device)
        throw std::invalid_argument("Device is null.");
    checkedType(type);
}

}  // namespace kv
