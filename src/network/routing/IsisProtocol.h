#pragma once

#include "network/device/ConfigValue.h"
#include "network/packet/Packet.h"
#include "network/routing/IPProtocol.h"
#include "network/routing/IsisSpfLog.h"

#include <QMap>

#include <array>
#include <map>

namespace kv {

// The IS-IS process of one router: its NETs, system id and level, its LSP
// database (the IS-IS ports of the routers it has heard of), its SPF log and
// the canned debug text of five facilities, delivered every 4 s by the update
// timer. Routes travel through the base's exchange and keep the level they are
// held at: level 1 stays within an area, level 2 joins the areas, and a
// level-1-2 router with a way out gives its area a default route. The router
// hands the process its property changes.
//
// NET parts are addresses used as number holders: an area or service keeps its
// number in the fourth octet, a system id its three fields in octets two to four.
class IsisProtocol : public IPProtocol {
public:
    static constexpr int UNASSIGNED = 0;
    static constexpr int L1 = 1;
    static constexpr int L2 = 2;
    static constexpr int L1L2 = 3;
    static constexpr int DEFAULT_PRIORITY = 64;
    static constexpr int MINUTE = 60000;
    static constexpr int UPDATE_TIME_INTERVAL = 4000;
    // The levels two neighbours are adjacent at, as a mask: level 1 (same
    // area), level 2 (any area), and the exchange of two routers without levels.
    static constexpr int ADJ_L1 = 1;
    static constexpr int ADJ_L2 = 2;
    static constexpr int ADJ_UNLEVELLED = 4;
    static constexpr QLatin1String ISIS_LEVEL{"IsisProtocol.LEVEL"};
    static constexpr QLatin1String ISIS_NET{"IsisProtocol.NET"};

    using AreaService = std::array<Address, 2>;
    using NetMap = QMap<QString, AreaService>;
    using SystemIds = std::array<std::optional<Address>, 2>;

    // One router's ports in the LSP database, in key order.
    class SystemIdEntry {
    public:
        QList<NodeInterface*> getNodeInterfaces() const { return map_.values(); }
        const QMap<QString, NodeInterface*>& getMap() const { return map_; }
        // The address part of the greatest key.
        QString getHighestAddress() const;
        void addEntry(const QString& key, NodeInterface* port) { map_.insert(key, port); }

    private:
        QMap<QString, NodeInterface*> map_;
    };

    explicit IsisProtocol(Router* router);
    ~IsisProtocol() override;

    // A startup copy: NETs, system ids, level and default origination kept;
    // no timer runs and no event is fired until the router runs it.
    std::unique_ptr<IPProtocol> clone() const override;
    RoutingProtocol getKind() const override { return RoutingProtocol::Isis; }
    void setDebugRunning(bool on) override;
    void setDebugFacility(DebugFacility facility, bool on) override;
    // The address forms are not IS-IS's: they throw OperationNotSupportedError.
    void addNetwork(const Address& network) override;
    void removeNetwork(const Address& network) override;
    RouteList buildAdvertisedRoutes(const Address& network) override;
    std::optional<Packet> makeNetworksPacket() const override;
    bool canPassiveTransmit() const override { return true; }
    using IPProtocol::broadcastNetworks;
    void broadcastNetworks() override;
    // Merges the packet's LSP database; entries without a port or a well-formed
    // key are skipped. Never throws.
    void updateLsaDb(const Packet& packet, NodeInterface* port) override;
    // The same; a merge that leaves exactly the update's records takes the
    // update's map, shared.
    void updateLsaDb(const IsisLsaMap& received);
    void clear() override;
    void clearLinkStateDatabase() override { lsaDb_.clear(); }
    void timerStart() override;
    void timerStop() override;

    // ---- NETs, system id, level ----
    // Throws PlexavianException "Attempt to add different system id" when the
    // system id differs from the stored one; nothing is changed then.
    void addNET(const Address& area, const Address& systemId, const Address& service);
    void addNET(const Address& area, const Address& systemId1, const Address& systemId2, const Address& service);
    void removeNET(const Address& area, const Address& service, bool notify = true);
    const NetMap& getNets() const { return nets_; }
    bool hasService(const Address& area, const Address& service) const;
    bool hasAreaId(const Address& area) const;
    void setSystemId(const SystemIds& ids);
    SystemIds getSystemId() const { return {systemId1_, systemId2_}; }
    // "0000.0000.0001"; none without a system id.
    std::optional<QString> getSystemIdString() const;
    // Levels outside 0 to 3 are ignored.
    void setLevel(int level, bool notify = true);
    // The level as configured, none (UNASSIGNED) without an is-type: what files keep.
    int getLevel() const { return level_; }
    // The level the process works at: without an is-type, the default level-1-2.
    int actingLevel() const { return level_ == UNASSIGNED ? L1L2 : level_; }
    QString getDisplayLevel() const;
    QString getShortDisplayLevel() const;
    void setDefaultInfoOriginate(bool on) { setDefaultInformationOriginateFlag(on); }
    bool isDefaultInfoOriginate() const { return defaultInformationOriginateFlag(); }

    // "49.0000.0000.0001.00". Throws NumberFormatError when systemIds[0] is unset.
    static QString formatNET(const AreaService& areaService, const SystemIds& systemIds);
    // Throw NumberFormatError for a NET with too few or malformed fields.
    static SystemIds getNetSystemIds(const QString& net);
    static AreaService getNetAreaService(const QString& net);
    // The service texts of the keys, sorted and distinct.
    static QStringList getAreas(const NetMap& nets);
    // The number an area, service or system-id address stands for.
    static qint64 valueOf(const Address& address);
    // The port a table route is advertised for, entering it into its router's
    // database: a connected route's first port, where IS-IS runs. None otherwise.
    static NodeInterface* advertisedPort(const IPRoute& route);
    // The database key of a port of this address under the NET.
    static QString ownLinkKey(const Address& own, const AreaService& net);

    // ---- adjacencies ----
    // The ADJ_ mask of two routers' levels; `areaShared` when they have an area in common.
    static int adjacencyLevels(int ownLevel, int otherLevel, bool areaShared);
    // The ADJ_ mask with the router behind the port: both run IS-IS with a
    // NET, on IS-IS ports at both ends of the cable; 0 otherwise.
    int adjacencyLevels(NodeInterface* port) const;
    bool sharesArea(const IsisProtocol& other) const;

    // ---- LSP database ----
    IsisLsaMap& getLsaDb() { return lsaDb_; }
    const IsisLsaMap& getLsaDb() const { return lsaDb_; }
    IsisLsaMap getLsaDb(int level) const;
    std::map<QString, SystemIdEntry> getLsaDbBySystemId(int level) const;
    // Installs one accepted route (summary rules).
    void update(const std::shared_ptr<IPRoute>& route);
    using IPProtocol::update;

    // ---- debug and SPF log ----
    void setUpdatePacketDebugRunning(bool on);
    void setAdjPacketDebugRunning(bool on);
    void setSpfEventDebugRunning(bool on);
    void setSpfStatisticsDebugRunning(bool on);
    void setSpfTriggersDebugRunning(bool on);
    bool isUpdatePacketDebugRunning() const { return updatePacketDebugging_; }
    bool isAdjPacketDebugRunning() const { return adjPacketDebugging_; }
    bool isSpfEventDebugRunning() const { return spfEventDebugging_; }
    bool isSpfStatisticsDebugRunning() const { return spfStatisticsDebugging_; }
    bool isSpfTriggersDebugRunning() const { return spfTriggersDebugging_; }
    void checkDebuggingStatus();
    void updateUpdatePacket();
    void updateAdjPacket();
    void updateSpfEvent();
    void updateSpfStatistics();
    void updateSpfTriggers();
    const QString& getDebugBuffer() const { return debugBuffer_; }
    IsisSpfLog& getSpfLog() { return spfLog_; }
    Timer* getSpfLogTimer() const { return spfLogTimer_.get(); }
    // The update tick: delivers the buffer, advertises, stamps the update time.
    void updateAction();
    // The router's reaction hook for its property changes.
    void propertyChange(const PropertyChangeEvent& event);
    // The SPF-log timer runs while the router runs IS-IS.
    void startSpfLogTimer(bool on);
    bool isSpfLogTimerRunning() const { return spfLogTimer_->isRunning(); }
    // Debugging off and every timer stopped (the network closes).
    void stopAllTimers();
    // The process the router runs (not a startup copy): only it starts timers and fires events.
    bool isLive() const;

protected:
    // Its periodic shortcut reads what an update would send as the exchange does.
    friend class IsisFlood;
    void sendUpdate(Packet& packet, NodeInterface* port) override { broadcastNetworks(packet, port); }
    void install(const std::shared_ptr<IPRoute>& route) override { update(route); }
    // Sends one prepared update out of one port, once per NET, filtered per neighbour.
    void broadcastNetworks(Packet& packet, NodeInterface* port);
    QString getBegLine(const QString& tag) const;

private:
    RouteList buildAdvertisedRoutes();
    void filterRoutes(Packet& packet, int adjacency, NodeInterface* port) const;
    // A level-1-2 router that reaches other areas over level 2.
    bool isAttached(bool holdsLevel2Route) const;
    static bool levelsMatch(int own, int other);
    bool hasCompatibleNeighbour(NodeInterface* port) const;
    bool anyCompatibleNeighbour() const;
    QList<std::pair<NodeInterface*, QString>> fourPorts() const;
    void processInterfaceUpdatePacket(QString& text, NodeInterface* port, const QString& name);
    void processInterfaceAdjPacket(QString& text, NodeInterface* port, const QString& name) const;
    std::array<QString, 3> getNextHopData() const;
    QString portLines();
    QString rebuildLines() const;
    IsisProtocol* getOtherEndIsisProtocol(NodeInterface* port);
    int getOtherEndIsisInterfaceCount(NodeInterface* port) const;
    void addError(const QString& key, const QString& argument = QString());
    void reportOtherEndNotEnabled(NodeInterface* far);
    QString ownId() const;
    int lsaCount() const { return static_cast<int>(lsaDb_.size()); }
    void onPortChange(NodeInterface* port, bool oldOn, bool newOn, QString& out);
    void onLevelChange(int oldLevel, int newLevel, QString& out);
    void onNetChange(const std::optional<Address>& oldId, const std::optional<Address>& newId, QString& out);
    void spfLogAction();
    void trace(const char* line) const;
    bool isisRunning() const;
    void fire(const QString& name, const ConfigValue& oldValue, const ConfigValue& newValue);
    void requestUpdates() const;
    void switchFacility(bool& flag, Timer& timer, bool on);

    NetMap nets_;
    IsisLsaMap lsaDb_;
    std::optional<Address> systemId1_;
    std::optional<Address> systemId2_;
    int level_ = UNASSIGNED;
    QString debugBuffer_;
    IsisSpfLog spfLog_;
    bool updatePacketDebugging_ = false;
    bool adjPacketDebugging_ = false;
    bool spfEventDebugging_ = false;
    bool spfStatisticsDebugging_ = false;
    bool spfTriggersDebugging_ = false;
    std::unique_ptr<Timer> updatePacketTimer_;
    std::unique_ptr<Timer> adjPacketTimer_;
    std::unique_ptr<Timer> spfEventTimer_;
    std::unique_ptr<Timer> spfStatisticsTimer_;
    std::unique_ptr<Timer> spfTriggersTimer_;
    std::unique_ptr<Timer> spfLogTimer_;
};

}  // namespace kv
