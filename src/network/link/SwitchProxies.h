#pragma once

#include "network/addr/IPConfig.h"
#include "network/switch/Switch1900.h"
#include "network/switch/Switch2950.h"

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

// A far switch of model Base: no ports, no settings, no MAC address; it answers
// the switch's router and address questions for the real switch behind the
// connector. The three proxies differ only in the model they stand for.
template <typename Base>
class RemoteSwitchProxy : public Base {
public:
    Confluo* getConfluo() const { return link_.getConfluo(); }
    using Base::isConnectedToAddress;
    bool isConnectedToAddress(const Address& address, const std::optional<Address>& mask, NodeInterface* from,
                              QMap<QString, Node*>* visited) override
    {
        return link_.isConnectedToAddress(address, mask, from, visited);
    }
    int getNumberOfConnectedRouters(NodeInterface* from) override { return link_.getNumberOfConnectedRouters(from); }
    IPConfig& getIPConfig() const override { return link_.getIPConfig(); }
    std::optional<QList<Node*>> getConnectedRouters2(NodeInterface* from) override
    {
        return link_.getConnectedRouters2(from);
    }
    std::optional<QList<Address>> getConnectedRouters(NodeInterface* from) override
    {
        return link_.getConnectedRouters(from);
    }

protected:
    template <typename... BaseArgs>
    RemoteSwitchProxy(Confluo* confluo, const char* className, BaseArgs&&... baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...), link_(confluo, className)
    {
    }
    void buildSwitch() override {}

private:
    mutable RemoteSwitchLink link_;
};

class Switch1900Proxy : public RemoteSwitchProxy<Switch1900> {
public:
    explicit Switch1900Proxy(Confluo* confluo);
};

// Its CDP timer exists but never runs, since CDP reads off.
class Switch2950Proxy : public RemoteSwitchProxy<Switch2950> {
public:
    explicit Switch2950Proxy(Confluo* confluo);
};

class Switch3550Proxy : public RemoteSwitchProxy<Switch3550> {
public:
    explicit Switch3550Proxy(Confluo* confluo);
};

}  // namespace kv
