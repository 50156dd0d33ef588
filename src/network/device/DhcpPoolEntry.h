#pragma once

#include "network/addr/Address.h"

#include <QString>

#include <optional>

namespace kv {

// One DHCP pool of a device's configuration: the network it serves and the
// options handed out with each address. It keeps no leases itself.
class DhcpPoolEntry {
public:
    explicit DhcpPoolEntry(const QString& name) : poolName_(name) {}

    DhcpPoolEntry clone() const { return *this; }

    // Both present: stored; either absent: the pool has no network.
    void setNetwork(const std::optional<Address>& number, const std::optional<Address>& mask);
    // The classful mask of the number; class D and E clear the network.
    void setNetwork(const std::optional<Address>& number);
    void setNetBiosNameServer(const std::optional<Address>& a) { netbiosNameServer_ = a; }
    void setDomainName(const std::optional<QString>& name) { domainName_ = name; }
    void setDnsServer(const std::optional<Address>& a) { dnsServer_ = a; }
    void setDefaultRouter(const std::optional<Address>& a) { defaultRouter_ = a; }

    const std::optional<Address>& getNetworkNumber() const { return networkNumber_; }
    const std::optional<Address>& getNetworkMask() const { return networkMask_; }
    const std::optional<Address>& getNetBiosNameServer() const { return netbiosNameServer_; }
    const QString& getName() const { return poolName_; }
    const std::optional<QString>& getDomainName() const { return domainName_; }
    const std::optional<Address>& getDnsServer() const { return dnsServer_; }
    const std::optional<Address>& getDefaultRouter() const { return defaultRouter_; }

private:
    QString poolName_;
    std::optional<Address> networkNumber_;
    std::optional<Address> networkMask_;
    std::optional<Address> defaultRouter_;
    std::optional<Address> dnsServer_;
    std::optional<QString> domainName_;
    std::optional<Address> netbiosNameServer_;
};

}  // namespace kv
