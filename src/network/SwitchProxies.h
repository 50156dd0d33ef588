#pragma once

#include "network/IPConfig.h"
#include "network/Switch1900.h"
#include "network/Switch2950.h"

#include <QList>
#include <QMap>

#include <memory>
#include <optional>
#include <vector>

namespace kv {

class Confluo;

// What the three switch proxies share: the answers of the switch cabled to the
// connector on the far side of a link. Within this program that switch is asked
// directly; in another user's program it is asked through the peer link, with no
// retry and no cache. An unlinked connector gives the empty answers.
class RemoteSwitchLink {
public:
    // `className` names the log channel of the proxy.
    RemoteSwitchLink(Confluo* confluo, const char* className) : confluo_(confluo), className_(className) {}

    Confluo* getConfluo() const { return confluo_; }
    bool isConnectedToAddress(const Address& address, const std::optional<Address>& mask, NodeInterface* from,
                              QMap<QString, Node*>* visited);
    int getNumberOfConnectedRouters(NodeInterface* from);
    std::optional<QList<Address>> getConnectedRouters(NodeInterface* from);
    std::optional<QList<Node*>> getConnectedRouters2(NodeInterface* from);
    // The far switch's own configuration within this program; else the latest
    // answer, which a later call replaces (a silent peer reads as no values).
    IPConfig& getIPConfig() const;

private:
    bool isLinked() const;
    // Within this program: the switch cabled to the linked connector, or none.
    Switch* farSwitch() const;
    void logRemoteCall(const char* operation) const;

    Confluo* confluo_;
    const char* className_;
    mutable IPConfig answer_;
    // Stand-ins for the far routers of the last remote router list.
    std::vector<std::unique_ptr<Node>> remoteRouters_;
};

// A far 1900 switch: no ports, no settings; it answers the switch's router and
// address questions for the real switch behind the connector.
class Switch1900Proxy : public Switch1900 {
public:
    explicit Switch1900Proxy(Confluo* confluo);

    Confluo* getConfluo() const { return link_.getConfluo(); }
    using Switch::isConnectedToAddress;
    bool isConnectedToAddress(const Address& address, const std::optional<Address>& mask, NodeInterface* from,
                              QMap<QString, Node*>* visited) override;
    int getNumberOfConnectedRouters(NodeInterface* from) override;
    IPConfig& getIPConfig() const override;
    std::optional<QList<Node*>> getConnectedRouters2(NodeInterface* from) override;
    std::optional<QList<Address>> getConnectedRouters(NodeInterface* from) override;

protected:
    void buildSwitch() override {}

private:
    mutable RemoteSwitchLink link_;
};

// A far 2950 switch; its CDP timer exists but never runs, since CDP reads off.
class Switch2950Proxy : public Switch2950 {
public:
    explicit Switch2950Proxy(Confluo* confluo);

    Confluo* getConfluo() const { return link_.getConfluo(); }
    using Switch::isConnectedToAddress;
    bool isConnectedToAddress(const Address& address, const std::optional<Address>& mask, NodeInterface* from,
                              QMap<QString, Node*>* visited) override;
    int getNumberOfConnectedRouters(NodeInterface* from) override;
    IPConfig& getIPConfig() const override;
    std::optional<QList<Node*>> getConnectedRouters2(NodeInterface* from) override;
    std::optional<QList<Address>> getConnectedRouters(NodeInterface* from) override;

protected:
    void buildSwitch() override {}

private:
    mutable RemoteSwitchLink link_;
};

// A far 3550 switch.
class Switch3550Proxy : public Switch3550 {
public:
    explicit Switch3550Proxy(Confluo* confluo);

    Confluo* getConfluo() const { return link_.getConfluo(); }
    using Switch::isConnectedToAddress;
    bool isConnectedToAddress(const Address& address, const std::optional<Address>& mask, NodeInterface* from,
                              QMap<QString, Node*>* visited) override;
    int getNumberOfConnectedRouters(NodeInterface* from) override;
    IPConfig& getIPConfig() const override;
    std::optional<QList<Node*>> getConnectedRouters2(NodeInterface* from) override;
    std::optional<QList<Address>> getConnectedRouters(NodeInterface* from) override;

protected:
    void buildSwitch() override {}

private:
    mutable RemoteSwitchLink link_;
};

}  // namespace kv
