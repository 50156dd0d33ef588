#pragma once

#include "network/routing/IPProtocol.h"

namespace kv {

// The RIP process of a router (versions 1 and 2); every router has one. It
// advertises its statements every 30 s and collects its debug text in a buffer
// that reaches the consoles at the periodic tick.
class RipProtocol : public IPProtocol {
public:
    static constexpr int UPDATE_TIME_INTERVAL = 30000;

    explicit RipProtocol(Router* router);

    std::unique_ptr<IPProtocol> clone() const override;
    RoutingProtocol getKind() const override { return RoutingProtocol::Rip; }
    void updateDebugListeners(NodeInterface* port, const RouteList& routes, bool sending) override;
    using IPProtocol::updateDebugListeners;
    void setDebugRunning(bool on) override;
    void setDebugFacility(DebugFacility facility, bool on) override;
    void addNetwork(const Address& network) override;
    void removeNetwork(const Address& network) override;
    std::optional<Packet> makeNetworksPacket() const override;
    bool canPassiveReceive() const override { return true; }
    RouteList buildAdvertisedRoutes(const Address& network) override;

    void updateTrigger();
    // The database debug text for the table about to be cleared.
    void updateDatabase(const QMap<QString, std::shared_ptr<IPRoute>>& routes);
    void setTriggerDebugRunning(bool on);
    void setRipDebugRunning(bool on);
    void setEventDebugRunning(bool on);
    void setDatabaseDebugRunning(bool on);
    void setDefaultInfoOriginate(bool on);
    bool isDefaultInfoOriginate() const { return defaultInformationOriginateFlag(); }
    bool isRipDebugRunning() const { return ripDebugging_; }
    bool isEventDebugRunning() const { return eventDebugging_; }
    bool isDatabaseDebugRunning() const { return databaseDebugging_; }
    bool isTriggerDebugRunning() const { return triggerDebugging_; }
    void checkDebuggingStatus();
    const QString& getDebugBuffer() const { return debugBuffer_; }
    bool isDatabaseTimerRunning() const { return databaseTimer_.isRunning(); }
    bool isTriggerTimerRunning() const { return triggerTimer_.isRunning(); }

    // The timer actions.
    void periodicUpdate();
    void triggerAction();

protected:
    // Its periodic shortcut reads what an update would send as the exchange does.
    friend class RipRefresh;
    bool splitsHorizon() const override { return true; }
    bool advertisesOnItsTimer(const IPRoute& route) const override;

private:
    bool ripRunning() const;
    // Whether the update for the statement of major network `classful` lists the route.
    bool advertises(const IPRoute& route, const std::optional<Address>& classful) const;
    QString version() const;
    // Where this router's updates go: the broadcast address, or version 2's group.
    QString destination() const;
    // The address an update received on `port` came from.
    static QString senderText(const NodeInterface* port, const RouteList& routes);

    bool ripDebugging_ = false;
    bool eventDebugging_ = false;
    bool databaseDebugging_ = false;
    bool triggerDebugging_ = false;
    QString debugBuffer_;
    Timer databaseTimer_;
    Timer triggerTimer_;
};

}  // namespace kv
