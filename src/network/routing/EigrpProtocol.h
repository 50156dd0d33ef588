#pragma once

#include "network/routing/IPProtocol.h"

#include <utility>

namespace kv {

// One EIGRP process of a router, by autonomous-system number. It has no timer:
// it advertises when its statements change and when the network asks. Summary
// addresses configured on a port replace the routes they cover in updates sent
// out of that port, and a received route equal to one is not installed.
class EigrpProtocol : public IPProtocol {
public:
    static constexpr int DEFAULT_BANDWIDTH_PERCENT = 50;
    static constexpr int DEFAULT_HELLO_INTERVAL = 60;
    static constexpr int DEFAULT_HOLD_TIME = 180;

    // Throws NumberFormatError for a number outside 1 to 65535.
    EigrpProtocol(Router* router, int as);

    std::unique_ptr<IPProtocol> clone() const override;
    RoutingProtocol getKind() const override { return RoutingProtocol::Eigrp; }
    void addNetwork(const Address& network) override;
    void removeNetwork(const Address& network) override;
    std::optional<Packet> makeNetworksPacket() const override;
    int compareTo(const IPProtocol* other) const override;
    // A passive port sends no hellos, so no neighbour forms there: it neither
    // sends this process's routes nor takes them in (the base's answers).
    RouteList buildAdvertisedRoutes(const Address& network) override;

    void setVariance(int v) { variance_ = v; }
    void setHoldTime(int v) { holdTime_ = v; }
    void setHelloInterval(int v) { helloInterval_ = v; }
    void setBandwidthPercent(int v) { bandwidthPercent_ = v; }
    int getVariance() const { return variance_; }
    int getHoldTime() const { return holdTime_; }
    int getHelloInterval() const { return helloInterval_; }
    int getBandwidthPercent() const { return bandwidthPercent_; }

    // The route is exactly a summary configured on the port for a process of the router.
    bool isSummary(const IPRoute& route, NodeInterface* port) const;
    // The summaries (address, mask) configured on any of the router's ports for a
    // process it runs: the router advertises them and never learns them back.
    static QList<std::pair<Address, Address>> ownSummaries(const Router& router);
    // (summary address, mask, autonomous system) configured on the port, in
    // the order they apply, for processes the router runs.
    static QList<std::pair<std::pair<Address, Address>, int>> summariesOf(const Router& router, NodeInterface* port);
    // Sends one update out of the port with its summaries of the process's own AS applied.
    void broadcastNetworks(Packet& packet, NodeInterface* port);
    using IPProtocol::broadcastNetworks;

protected:
    void sendUpdate(Packet& packet, NodeInterface* port) override { broadcastNetworks(packet, port); }
    bool isSummaryOf(const IPRoute& route, NodeInterface* port) const override { return isSummary(route, port); }

private:
    // (summary address, mask, autonomous system) of the port, for processes the router runs.
    QList<std::pair<std::pair<Address, Address>, int>> relevantSummaries(NodeInterface* port) const;
    void holdSummary(const Address& address, const Address& mask, int as);

    int bandwidthPercent_ = DEFAULT_BANDWIDTH_PERCENT;
    int helloInterval_ = DEFAULT_HELLO_INTERVAL;
    int holdTime_ = DEFAULT_HOLD_TIME;
    int variance_ = 1;
};

}  // namespace kv
