#pragma once

#include <QLatin1String>

namespace kv {

class NodeInterface;

// What routers and switches share: the CDP settings, the port change hook and
// the names of the packet data entries that both read and write. Forwarding
// itself is Node::broadcastPacket.
class Broadcastable {
public:
    static constexpr QLatin1String CONNECTION{"connection"};
    static constexpr QLatin1String HOP_COUNT{"hopCount"};
    static constexpr QLatin1String DLCI{"dlciNumber"};
    static constexpr QLatin1String VTP_SERVER_NAME{"vtpServerName"};
    static constexpr QLatin1String VTP_REV_NUM{"vtpRevisionNumber"};
    static constexpr QLatin1String VTP_PASSWORD{"vtpPassword"};
    static constexpr QLatin1String VTP_DOMAIN{"vtpDomain"};
    static constexpr QLatin1String VLAN_LIST{"vlanList"};
    static constexpr QLatin1String TCP_DATA_PACKET{"TCP Data Packet"};
    static constexpr QLatin1String TELNET_DATA_PACKET{"Telnet Data Packet"};
    static constexpr QLatin1String ROUTER_TABLE{"routertable"};
    static constexpr QLatin1String VLAN_ID{"vlan ID"};
    static constexpr QLatin1String DESTINATION{"destination"};
    static constexpr QLatin1String DEFAULT_GATEWAY{"defaultgateway"};
    static constexpr int DEFAULT_CDP_HOLDTIME = 180;
    static constexpr int DEFAULT_CDP_TIMER = 60;

    virtual ~Broadcastable() = default;
    virtual void setCdpTimer(int seconds) = 0;
    virtual void setCdpRunning(bool on) = 0;
    virtual void setCdpHoldtime(int seconds) = 0;
    virtual bool isCdpRunning() const = 0;
    virtual int getCdpTimer() const = 0;
    virtual int getCdpHoldtime() const = 0;
};

}  // namespace kv
