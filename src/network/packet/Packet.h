#pragma once

#include "network/addr/Address.h"
#include "network/routing/IPRoute.h"
#include "network/addr/MacAddress.h"
#include "network/switch/Vlan.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <any>
#include <memory>
#include <optional>
#include <set>
#include <variant>

namespace kv {

class LsaDatabase;
class Node;
class NodeInterface;

// A DHCP server's offer: assigned address, pool mask, default router, domain name.
// An offer that crossed the peer link has no domain name (the XML form leaves it out).
struct DhcpOffer {
    std::optional<Address> address;
    std::optional<Address> mask;
    std::optional<Address> defaultRouter;
    std::optional<QString> domainName;
    friend bool operator==(const DhcpOffer&, const DhcpOffer&) = default;
};

using OspfNeighborMap = QMap<QString, QString>;
// Key: port name, "/", area. A map read from a peer has no ports (null values).
using IsisLsaMap = QMap<QString, NodeInterface*>;
using VlanList = QList<Vlan>;
// Each entry is an authentication pair [type as decimal text, key]; a one-text
// entry is a plain simple password, which the packet's XML form leaves out.
using OspfAuthList = QList<QStringList>;
using AddressSet = std::set<Address>;
using AddressList = QList<Address>;

// A data item's value. std::monostate is an absent value; std::any holds kinds the
// XML form does not carry (the routers' area-authentication entries, ...).
using PacketValue = std::variant<std::monostate, QString, qint64, qint32, Address, MacAddress, RouteList,
                                 std::shared_ptr<LsaDatabase>, OspfNeighborMap, IsisLsaMap, VlanList, OspfAuthList,
                                 DhcpOffer, AddressSet, AddressList, Node*, std::any>;

// The one message type of the simulated network, passed along synchronous call
// chains; the answering side may fill its data in before the sender's call returns.
class Packet {
public:
    static const QString ECHO_REQUEST;
    static const QString ECHO_REPLY;
    static const QString TCP_REQUEST;
    static const QString TCP_REPLY;
    static const QString TELNET_REQUEST;
    static const QString TELNET_REPLY;
    static const QString TRACE_ROUTES;
    static const QString RIP_UPDATE;
    static const QString IGRP_UPDATE;
    static const QString EIGRP_UPDATE;
    static const QString OSPF_UPDATE;
    static const QString OSPF_LSA_UPDATE;
    static const QString OSPF_HELLO;
    static const QString OSPF_AUTHENTICATION;
    static const QString OSPF_AUTHENTICATION_AREAS;
    static const QString ISIS_UPDATE;
    static const QString ISIS_LSA_UPDATE;
    static const QString VTP_UPDATE;
    static const QString VTP_UPDATE_REQUEST;
    static const QString DHCP_DISCOVER;
    static const QString DHCP_OFFER;
    static const QString DHCP_RELEASE;
    static const QString BDPU_UPDATE;
    static const QString DEAD;

    static constexpr int DEFAULT_TTL = 32;
    // The IP time to live a reply is seen with: a router or switch starts its
    // packets at 255, a host at 128, and each router that forwards one takes
    // one off. It is apart from the hop budget above, and not sent across.
    static constexpr int DEVICE_INITIAL_IP_TTL = 255;
    static constexpr int HOST_INITIAL_IP_TTL = 128;

    Packet(const QString& type, const std::optional<Address>& source, const std::optional<Address>& destination);
    explicit Packet(const QString& type);

    const QString& getType() const { return type_; }
    // A routing protocol's update, addressed to the routers that hear it.
    bool isRoutingUpdate() const;
    const std::optional<Address>& getSource() const { return source_; }
    void setSource(const std::optional<Address>& source) { source_ = source; }
    const std::optional<Address>& getDestination() const { return destination_; }
    void setDestination(const std::optional<Address>& destination) { destination_ = destination; }
    int getTTL() const { return timeToLive_; }
    void setTTL(int ttl) { timeToLive_ = ttl; }
    int getIpTtl() const { return ipTimeToLive_; }
    void setIpTtl(int ttl) { ipTimeToLive_ = ttl; }
    void forwardedByRouter()
    {
        if (ipTimeToLive_ > 0)
            --ipTimeToLive_;
    }

    // The stored value, or null when the key is absent; changes through the
    // pointer change the packet.
    const PacketValue* getData(const QString& key) const;
    PacketValue* getData(const QString& key);
    // The value when it is present and of kind T, else null.
    template <class T>
    const T* getDataAs(const QString& key) const
    {
        const PacketValue* v = getData(key);
        return v ? std::get_if<T>(v) : nullptr;
    }
    template <class T>
    T* getDataAs(const QString& key)
    {
        PacketValue* v = getData(key);
        return v ? std::get_if<T>(v) : nullptr;
    }
    void setData(const QString& key, PacketValue value) { data_.insert(key, std::move(value)); }
    // An absent key leaves the data alone: removing from a shared map copies it first.
    void removeData(const QString& key)
    {
        if (data_.contains(key))
            data_.remove(key);
    }
    const QMap<QString, PacketValue>& getDataMap() const { return data_; }

    // One hop less; a packet already at 0 dies: type "Dead", no data, no addresses.
    void decrementTTL();
    // One line for logs and tests; the values of password, secret and
    // authentication items show as "*****".
    QString toString() const;
    // The form in which packets cross to another user's program.
    QString toXml() const;

private:
    std::optional<Address> source_;
    std::optional<Address> destination_;
    QString type_;
    QMap<QString, PacketValue> data_;
    int timeToLive_ = DEFAULT_TTL;
    int ipTimeToLive_ = DEVICE_INITIAL_IP_TTL;
};

}  // namespace kv
