#pragma once

#include "network/Address.h"
#include "network/IPRoute.h"
#include "network/Packet.h"

#include <QList>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

enum class RoutingProtocol { Rip, Igrp, Eigrp, Ospf, Isis, Bgp };

// One OSPF network statement: the networks matching the number under the
// wildcard mask belong to the area.
struct OspfNetwork {
    Address networkNumber;
    Address wildcardMask;
    qint64 areaNumber = 0;
    const Address& getNetworkNumber() const { return networkNumber; }
};

// The base of the routing-protocol processes as the configuration store and the
// ports see them: copying, stopping the update timer, the passive rules and what
// the packet path reads of a process. The protocols themselves extend it; the
// defaults are those of a process that has none of it.
class IPProtocol {
public:
    virtual ~IPProtocol() = default;
    virtual std::unique_ptr<IPProtocol> clone() const = 0;
    virtual RoutingProtocol getKind() const = 0;
    virtual void timerStop() {}
    // Whether a passive port still lets this protocol's updates out, or in.
    virtual bool canPassiveTransmit() const { return false; }
    virtual bool canPassiveReceive() const { return false; }
    // A new update of this process carrying its networks; none when it has no form of its own.
    virtual std::optional<Packet> makeNetworksPacket() const { return std::nullopt; }
    // IGRP and EIGRP: the process's autonomous-system number.
    virtual int getAutonomousSystemNumber() const { return 0; }
    // OSPF: the network statements, in the process's order.
    virtual QList<OspfNetwork> getOspfNetworks() const { return {}; }
    // OSPF: the area authentication entries of the process.
    virtual QStringList getAreaAuthentications() const { return {}; }
    // OSPF: reacts to the routes of an update that failed the authentication check.
    virtual void checkAreaAuthentication(const RouteList&) {}
};

}  // namespace kv
