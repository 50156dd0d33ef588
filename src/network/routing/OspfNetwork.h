#pragma once

#include "network/addr/Address.h"

#include <QString>

#include <optional>

namespace kv {

// One OSPF network statement: the addresses matching the network number under
// the wildcard mask belong to the area. An area range keeps its subnet mask in
// the wildcard field, and so does a BGP network statement.
struct OspfNetwork {
    Address networkNumber;
    Address wildcardMask;
    qint64 areaNumber = 0;

    // The area given in dotted form: the 32-bit value, first octet most significant.
    static OspfNetwork withAreaAddress(const Address& network, const Address& wildcard, const Address& area);

    const Address& getNetworkNumber() const { return networkNumber; }
    const Address& getWildcardMask() const { return wildcardMask; }
    qint64 getAreaNumber() const { return areaNumber; }
    // Network number text, "/", wildcard text: 10.0.0.0/0.255.255.255.
    QString getKey() const;
    // The area in dotted form; none for an area outside 0 to 4294967295.
    std::optional<Address> getAreaNumberAddress() const;
    // Network, two blanks, wildcard, two blanks, area.
    QString toString() const;
    bool equals(const Address& network, const Address& wildcard, int area) const;
    bool operator==(const OspfNetwork& other) const
    {
        return networkNumber == other.networkNumber && wildcardMask == other.wildcardMask
            && areaNumber == other.areaNumber;
    }
};

}  // namespace kv
