#pragma once

#include <memory>

namespace kv {

enum class RoutingProtocol { Rip, Igrp, Eigrp, Ospf, Isis, Bgp };

// The base of the routing-protocol processes as the configuration store and the
// ports see them: copying, stopping the update timer and the passive rules. The
// protocols themselves extend it.
class IPProtocol {
public:
    virtual ~IPProtocol() = default;
    virtual std::unique_ptr<IPProtocol> clone() const = 0;
    virtual RoutingProtocol getKind() const = 0;
    virtual void timerStop() {}
    // Whether a passive port still lets this protocol's updates out, or in.
    virtual bool canPassiveTransmit() const { return false; }
    virtual bool canPassiveReceive() const { return false; }
    // Empties the process's link-state database (IS-IS); others have none.
    virtual void clearLinkStateDatabase() {}
};

}  // namespace kv
