/*
 * Converts an OSPF network statement into text, and its area between the dotted form and the
 * 32-bit number that the struct stores.
 */
#include "network/routing/OspfNetwork.h"

namespace kv {

OspfNetwork OspfNetwork::withAreaAddress(const Address& network, const Address& wildcard, const Address& area)
{
    const qint64 value = (qint64(area.getOct1() & 0xff) << 24) | (qint64(area.getOct2() & 0xff) << 16)
        | (qint64(area.getOct3() & 0xff) << 8) | qint64(area.getOct4() & 0xff);
    return OspfNetwork{network, wildcard, value};
}

QString OspfNetwork::getKey() const
{
    // The area is no part of the key, so statements that differ in area alone share one.
    return networkNumber.toString() + QLatin1Char('/') + wildcardMask.toString();
}

std::optional<Address> OspfNetwork::getAreaNumberAddress() const
{
    if (areaNumber < 0 || areaNumber > 0xffffffffLL)
        return std::nullopt;
    return Address(int((areaNumber >> 24) & 0xff), int((areaNumber >> 16) & 0xff), int((areaNumber >> 8) & 0xff),
                   int(areaNumber & 0xff));
}

QString OspfNetwork::toString() const
{
    return networkNumber.toString() + QStringLiteral("  ") + wildcardMask.toString() + QStringLiteral("  ")
        + QString::number(areaNumber);
}

bool OspfNetwork::equals(const Address& network, const Address& wildcard, int area) const
{
    return networkNumber == network && wildcardMask == wildcard && areaNumber == qint64(area);
}

}  // namespace kv
