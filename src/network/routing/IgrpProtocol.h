#pragma once

#include "network/routing/IPProtocol.h"

namespace kv {

// One IGRP process of a router, by autonomous-system number. It advertises its
// statements every 90 s and prints its debug text at once when it sends.
class IgrpProtocol : public IPProtocol {
public:
    static constexpr int UPDATE_TIME_INTERVAL = 90000;

    // Throws NumberFormatError for a number outside 1 to 65535.
    IgrpProtocol(Router* router, int as);

    std::unique_ptr<IPProtocol> clone() const override;
    RoutingProtocol getKind() const override { return RoutingProtocol::Igrp; }
    void updateDebugListeners(NodeInterface* port, const RouteList& routes, bool sending) override;
    using IPProtocol::updateDebugListeners;
    void setDebugRunning(bool on) override;
    void setDebugFacility(DebugFacility facility, bool on) override;
    void addNetwork(const Address& network) override;
    void removeNetwork(const Address& network) override;
    std::optional<Packet> makeNetworksPacket() const override;
    int compareTo(const IPProtocol* other) const override;
    bool canPassiveReceive() const override { return true; }
    RouteList buildAdvertisedRoutes(const Address& network) override;

    void setVariance(int variance) { variance_ = variance; }
    int getVariance() const { return variance_; }
    void setTransactionDebugRunning(bool on);
    void setEventDebugRunning(bool on);
    bool isTransactionDebugRunning() const { return transactionDebugging_; }
    bool isEventDebugRunning() const { return eventDebugging_; }
    bool isDefaultNetwork(const Address& network) const;

    void periodicUpdate();

protected:
    bool splitsHorizon() const override { return true; }
    bool advertisesOnItsTimer(const IPRoute& route) const override;

private:
    int variance_ = 1;
    bool eventDebugging_ = false;
    bool transactionDebugging_ = false;
};

// Checks an autonomous-system number or OSPF process id the way the process
// constructors do: outside 1 to 65535 throws NumberFormatError.
void checkProcessNumber(int number);

}  // namespace kv
