#pragma once

#include "network/addr/Address.h"

#include <QHash>
#include <QString>

#include <memory>

namespace kv {

class Node;

inline bool alive(const std::weak_ptr<void>& token, bool hasToken)
{
    return !hasToken || !token.expired();
}

// One telnet session opened from the owning device to another device.
class TelnetSession {
public:
    TelnetSession(int id, const Address& address, QString host, Node* target, int userId)
        : id_(id), session_(target), host_(std::move(host)), address_(address), userId_(userId)
    {
    }

    int getId() const { return id_; }
    // None once the device reached has gone.
    Node* getNode() const { return alive(token_, hasToken_) ? session_ : nullptr; }
    // Ties the session to its device's lifetime.
    void setNodeToken(std::weak_ptr<void> token)
    {
        token_ = std::move(token);
        hasToken_ = true;
    }
    QString getHost() const { return host_; }
    void setHostName(const QString& host) { host_ = host; }
    const Address& getAddress() const { return address_; }
    int getUserId() const { return userId_; }
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }
    int getByte() const { return 0; }
    int getIdle() const { return 0; }

private:
    int id_;
    Node* session_;
    std::weak_ptr<void> token_;
    bool hasToken_ = false;
    QString host_;
    Address address_;
    int userId_;
    bool active_ = false;
};

// The sessions one device has opened, numbered from 1.
class TelnetSessions {
public:
    void add(std::shared_ptr<TelnetSession> session);
    // Closes a session; when none is active afterwards, the highest-numbered one
    // left becomes active. Only the newest number is handed out again.
    void remove(int id);
    std::shared_ptr<TelnetSession> getSession(int id) const { return sessions_.value(id); }
    const QHash<int, std::shared_ptr<TelnetSession>>& getSessions() const { return sessions_; }
    int getSize() const { return static_cast<int>(sessions_.size()); }
    int getLastId() const { return counter_; }
    std::shared_ptr<TelnetSession> getActiveSession() const;
    void makeActive(int id);

private:
    QHash<int, std::shared_ptr<TelnetSession>> sessions_;
    int counter_ = 1;
};

// One user logged in to the owning device over a virtual terminal line.
class TelnetUser {
public:
    TelnetUser(int id, const Address& location, Node* user, int sessionId);

    int getId() const { return id_; }
    // None once the device the user came from has gone.
    Node* getNode() const { return alive(token_, hasToken_) ? user_ : nullptr; }
    void setNodeToken(std::weak_ptr<void> token)
    {
        token_ = std::move(token);
        hasToken_ = true;
    }
    const Address& getLocation() const { return location_; }
    QString getHost() const { return locationHostName_; }
    void setHostName(const QString& host) { locationHostName_ = host; }
    int getSessionId() const { return sessionId_; }
    QString getLine() const { return line_; }
    void setLine(const QString& line) { line_ = line; }
    bool isActive() const { return active_; }
    void setActive(bool active) { active_ = active; }
    // Milliseconds since the user logged in.
    qint64 getIdle() const;

private:
    int id_;
    Node* user_;
    std::weak_ptr<void> token_;
    bool hasToken_ = false;
    Address location_;
    QString locationHostName_;
    int sessionId_;
    QString line_ = QStringLiteral("vty");
    qint64 created_;
    bool active_ = false;
};

// The users logged in to the owning device over virtual terminal lines,
// numbered from 1; the twin of TelnetSessions.
class TelnetUsers {
public:
    void add(std::shared_ptr<TelnetUser> user);
    // Files a user under its number, replacing one there, without handing out
    // a number (the console's own entry, number 0).
    void put(std::shared_ptr<TelnetUser> user)
    {
        const int id = user->getId();
        users_.insert(id, std::move(user));
    }
    // Logs a user out; when none is active afterwards, the highest-numbered one
    // left becomes active. Only the newest number is handed out again.
    void remove(int id);
    void makeActive(int id);
    const QHash<int, std::shared_ptr<TelnetUser>>& getUsers() const { return users_; }
    std::shared_ptr<TelnetUser> getUser(int id) const { return users_.value(id); }
    int getSize() const { return static_cast<int>(users_.size()); }
    int getLastId() const { return counter_; }
    std::shared_ptr<TelnetUser> getActiveUser() const;

private:
    QHash<int, std::shared_ptr<TelnetUser>> users_;
    int counter_ = 1;
};

// What a device tells its consoles about its telnet sessions.
class TelnetEvent {
public:
    static constexpr int TELNET = 1;
    static constexpr int EXIT = 2;
    static constexpr int DISCONNECT = 3;
    static constexpr int SWITCH = 4;

    // Throw std::invalid_argument for a missing device or destination, or a bad type.
    TelnetEvent(int type, Node* device, Node* destination, int session);
    TelnetEvent(int type, Node* device);

    int getType() const { return type_; }
    Node* getDevice() const { return device_; }
    Node* getDestination() const { return destination_; }
    // -1 when none.
    int getSession() const { return session_; }

private:
    int type_;
    Node* device_;
    Node* destination_ = nullptr;
    int session_ = -1;
};

class TelnetEventListener {
public:
    virtual ~TelnetEventListener() = default;
    virtual void telnet(const TelnetEvent& event) = 0;
    virtual void switchSession(const TelnetEvent& event) = 0;
    virtual void exit(const TelnetEvent& event) = 0;
    virtual void disconnect(const TelnetEvent& event) = 0;
};

}  // namespace kv
