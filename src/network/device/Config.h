#pragma once

#include "network/packet/AccessList.h"
#include "network/addr/Address.h"
#include "network/device/ConfigValue.h"
#include "network/device/DhcpPoolEntry.h"
#include "network/addr/IPConfig.h"
#include "network/routing/IPRoute.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/LsaDatabase.h"
#include "network/routing/RoutingTable.h"
#include "network/addr/MacAddress.h"
#include "network/packet/NetworkAddressTranslator.h"
#include "network/switch/Vlan.h"

#include <QHash>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <unordered_map>
#include <vector>
#include <memory>
#include <optional>

namespace kv {

class Node;

// A device's configuration store: the keyed settings (names on Node) and the
// objects the device keeps beside them (routing tables, protocol processes,
// host table, MAC table, ...). Every stored setting but the two CDP packet
// counters is announced to the device. The store owns all it holds but the device.
class Config {
public:
    static constexpr int NULL_INT = -99;
    static constexpr qint64 NULL_LONG = -99;

    using RoutingTable = ::kv::RoutingTable;
    using HostsTable = QMap<QString, QList<Address>>;
    using ProtocolMap = std::map<int, std::unique_ptr<IPProtocol>>;
    // Area number to stub setting: true stub, false totally stubby, no value NSSA.
    using OspfStubMap = QMap<qint64, std::optional<bool>>;
    using MacAddressTable = QMap<QString, MacAddressTableEntry>;

    explicit Config(Node* device = nullptr) : device_(device) {}
    Config(const Config&) = delete;
    Config& operator=(const Config&) = delete;

    // Settings.
    bool contains(const QString& key) const;
    // The stored value; the empty alternative when absent.
    ConfigValue get(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    std::optional<QDateTime> getDate(const QString& key) const;
    std::optional<Password> getPassword(const QString& key) const;
    // -99 when absent.
    int getInt(const QString& key) const;
    qint64 getLong(const QString& key) const;
    // false when absent.
    bool getBoolean(const QString& key) const;
    bool getBoolean(QLatin1String key) const;

    void put(const QString& key, const ConfigValue& value);
    void put(const QString& key, const QString& value) { put(key, ConfigValue(value)); }
    void put(const QString& key, const char* value) = delete;
    void putInt(const QString& key, int value) { put(key, ConfigValue(value)); }
    void putBoolean(const QString& key, bool value) { put(key, ConfigValue(value)); }
    // Marks the password encrypted first when password encryption is on.
    void putPassword(const QString& key, Password password);
    // Removes without announcement.
    void remove(const QString& key);
    // Sorted key texts.
    QStringList keySet() const;
    int size() const;
    // Marks every stored password encrypted; nothing is announced.
    void encryptPasswords();
    void notifyNetworkChanged();
    // Never shows a password value.
    QString toString() const;
    // The plain text of every stored password and secret: the passwords, the
    // CHAP users' passwords and the VTP password.
    QStringList secrets() const;

    // A deep copy for the same device.
    std::unique_ptr<Config> clone() const;

    Node* getNode() const { return device_; }
    void setNode(Node* device)
    {
        device_ = device;
        if (nat_)
            nat_->setRouter(device);
    }

    // Owned objects; created on first request.
    RoutingTable& getRoutingTable() { return routingTable_; }
    void setRoutingTable(RoutingTable table) { routingTable_ = std::move(table); }
    RoutingTable& getInactiveRoutesTable() { return inactiveRoutesTable_; }
    void setInactiveRoutesTable(RoutingTable table) { inactiveRoutesTable_ = std::move(table); }
    // The routes typed with the route command, whichever table holds them: a
    // route waits in the inactive table while its next hop is out of reach,
    // and one typed with the next hop in reach lives in the routing table
    // only; one sent out of a loopback port lives in the routing table. Under
    // a key held by both, the inactive one, as the running configuration
    // lists it.
    QMap<QString, std::shared_ptr<IPRoute>> getTypedStaticRoutes() const;
    // A route typed with a loopback port in place of a next hop.
    static bool isLoopbackStaticRoute(const IPRoute* route);
    HostsTable& getHostsTable() { return hostsTable_; }
    const HostsTable& getHostsTable() const { return hostsTable_; }
    void setHostsTable(HostsTable table) { hostsTable_ = std::move(table); }

    // The protocol processes are held through their base; the router models
    // create them (the store creates none itself).
    IPProtocol* getRipProtocol() const { return ripProtocol_.get(); }
    void setRipProtocol(std::unique_ptr<IPProtocol> protocol) { ripProtocol_ = std::move(protocol); }
    ProtocolMap& getIgrpProtocols() { return lazy(igrpProtocols_); }
    void setIgrpProtocols(ProtocolMap map) { igrpProtocols_ = std::make_unique<ProtocolMap>(std::move(map)); }
    ProtocolMap& getEigrpProtocols() { return lazy(eigrpProtocols_); }
    void setEigrpProtocols(ProtocolMap map) { eigrpProtocols_ = std::make_unique<ProtocolMap>(std::move(map)); }
    ProtocolMap& getOspfProtocols() { return lazy(ospfProtocols_); }
    void setOspfProtocols(ProtocolMap map) { ospfProtocols_ = std::make_unique<ProtocolMap>(std::move(map)); }
    IPProtocol* getIsisProtocol() const { return isisProtocol_.get(); }
    void setIsisProtocol(std::unique_ptr<IPProtocol> protocol) { isisProtocol_ = std::move(protocol); }
    IPProtocol* getBgpProtocol() const { return bgpProtocol_.get(); }
    void setBgpProtocol(std::unique_ptr<IPProtocol> protocol) { bgpProtocol_ = std::move(protocol); }

    // Created on first request when the device is a router; none otherwise.
    LsaDatabase* getOspfLsaDatabase();
    // The database when one was made already; never makes one.
    const LsaDatabase* findOspfLsaDatabase() const { return lsaDatabase_.get(); }
    void setOspfLsaDatabase(std::unique_ptr<LsaDatabase> db) { lsaDatabase_ = std::move(db); }
    OspfStubMap& getOspfStubs() { return ospfStubs_; }
    void setOspfStubs(OspfStubMap stubs) { ospfStubs_ = std::move(stubs); }
    // The router's address translator, created on first request; none on a
    // device that is not a router.
    NetworkAddressTranslator* getNat();
    // In their order; the router looks lists up here by identifier.
    std::vector<std::unique_ptr<AccessList>>& getAccessLists() { return accessLists_; }
    void setAccessLists(std::vector<std::unique_ptr<AccessList>> lists) { accessLists_ = std::move(lists); }
    // The first list whose identifier is exactly the text, or none.
    AccessList* getAccessList(const QString& id) const;
    QStringList& getDefaultNetworks() { return defaultNetworks_; }
    void setDefaultNetworks(QStringList networks) { defaultNetworks_ = std::move(networks); }
    MacAddressTable& getMacAddressTable() { return macAddressTable_; }
    void setMacAddressTable(MacAddressTable table) { macAddressTable_ = std::move(table); }
    // Pool name to pool.
    QMap<QString, DhcpPoolEntry>& getDhcpPools() { return dhcpPools_; }
    void setDhcpPools(QMap<QString, DhcpPoolEntry> pools) { dhcpPools_ = std::move(pools); }
    QMap<QString, Address>& getDhcpExcluded() { return dhcpExcluded_; }
    void setDhcpExcluded(QMap<QString, Address> excluded) { dhcpExcluded_ = std::move(excluded); }
    QMap<QString, MacAddress>& getDhcpBindings() { return dhcpBindings_; }
    void setDhcpBindings(QMap<QString, MacAddress> bindings) { dhcpBindings_ = std::move(bindings); }
    QList<Vlan>& getVlans() { return vlans_; }
    void setVlans(QList<Vlan> vlans) { vlans_ = std::move(vlans); }
    // For readers that must create nothing (lab assessment): the owned object,
    // or none where the getters above would make it.
    const ProtocolMap* findIgrpProtocols() const { return igrpProtocols_.get(); }
    const ProtocolMap* findEigrpProtocols() const { return eigrpProtocols_.get(); }
    const ProtocolMap* findOspfProtocols() const { return ospfProtocols_.get(); }
    NetworkAddressTranslator* findNat() const { return nat_.get(); }
    const IPConfig* findIPConfig() const { return ipConfig_.get(); }
    // The device's own (management) IP configuration.
    IPConfig& getIPConfig();
    bool hasIPConfig() const { return ipConfig_ != nullptr; }
    void setIPConfig(std::shared_ptr<IPConfig> config) { ipConfig_ = std::move(config); }
    // The same object, for the switch models that share it with their ports.
    std::shared_ptr<IPConfig> getIPConfigPtr()
    {
        getIPConfig();
        return ipConfig_;
    }

private:
    static ProtocolMap& lazy(std::unique_ptr<ProtocolMap>& map)
    {
        if (!map)
            map = std::make_unique<ProtocolMap>();
        return *map;
    }
    static std::unique_ptr<ProtocolMap> cloneMap(const std::unique_ptr<ProtocolMap>& map);

    mutable QMutex mutex_;
    // Hashed: the routing exchange reads run flags on every update. A node per
    // setting and no second index, since every device keeps two stores; the
    // listings that want order (keySet, toString, clone) sort the keys.
    std::unordered_map<QString, ConfigValue> map_;
    QStringList sortedKeys() const;  // with mutex_ held
    bool storedBoolean(const QString& key) const;  // with mutex_ held
    // Counts every store and removal; the flag answers below hold for one count.
    quint64 generation_ = 1;
    struct FlagRead {
        const char* key = nullptr;
        quint64 generation = 0;
        char text[38];
        quint8 size = 0;
        bool value = false;
    };
    // Made on the first flag read: a startup store never reads any.
    mutable std::unique_ptr<std::array<FlagRead, 8>> flagReads_;
    mutable unsigned nextFlagRead_ = 0;
    Node* device_;
    RoutingTable routingTable_;
    RoutingTable inactiveRoutesTable_;
    HostsTable hostsTable_;
    std::unique_ptr<IPProtocol> ripProtocol_;
    std::unique_ptr<ProtocolMap> igrpProtocols_;
    std::unique_ptr<ProtocolMap> eigrpProtocols_;
    std::unique_ptr<ProtocolMap> ospfProtocols_;
    std::unique_ptr<IPProtocol> isisProtocol_;
    std::unique_ptr<IPProtocol> bgpProtocol_;
    std::unique_ptr<LsaDatabase> lsaDatabase_;
    OspfStubMap ospfStubs_;
    QStringList defaultNetworks_;
    std::vector<std::unique_ptr<AccessList>> accessLists_;
    MacAddressTable macAddressTable_;
    QMap<QString, DhcpPoolEntry> dhcpPools_;
    QMap<QString, Address> dhcpExcluded_;
    QMap<QString, MacAddress> dhcpBindings_;
    QList<Vlan> vlans_;
    std::shared_ptr<IPConfig> ipConfig_;
    std::unique_ptr<NetworkAddressTranslator> nat_;
};

}  // namespace kv
