#pragma once

#include "network/AssessmentCriteriaBase.h"
#include "network/Attachment.h"
#include "network/routing/IPProtocol.h"
#include "util/ThreadOwner.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVarLengthArray>

#include <atomic>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace kv {

class Address;
class Confluo;
class DetachedScheduler;
class NetworkListener;
class Node;
class NodeInterface;
class PacketEvent;
class Packet;
class PortReportRun;
class PacketListener;
class TelnetEventListener;

// One simulated network: its devices (owned), attachments, troubleshooting
// texts and the listeners that follow it. Listeners are referenced and must
// unregister before they go away.
//
// A network has no lock: it belongs to the thread that made it (the UI
// thread), and its entry points check that (ThreadOwner). One made inside a
// DetachedBuild is detached: it belongs to the building thread and its timers
// wait until attach.
class Network {
public:
    static constexpr QLatin1String DEFAULT_NAME{"DEFAULT"};
    static constexpr int UNICODE_A = 64;
    static constexpr int CONFLUO_LIMIT = 1;
    static constexpr int REMOTE_CONFLUO_APP_LIMIT = 2;

    // A null or empty name becomes "DEFAULT". Made inside a DetachedBuild, the
    // network is detached.
    explicit Network(const QString& name = QString(DEFAULT_NAME));
    // A detached network may go on any thread once its builder is done with it.
    ~Network();
    Network(const Network&) = delete;
    Network& operator=(const Network&) = delete;

    // Identity.
    QString getName() const { return name_; }
    void setName(const QString& name);
    QString toString() const { return name_; }
    // Trimmed, cut before the first ".pxm".
    QString getDisplayName() const;
    bool equals(const Network* other) const;
    const std::optional<QString>& getDescription() const { return description_; }
    void setDescription(const std::optional<QString>& text) { description_ = text; }
    // Never logged or shown by the network itself.
    const std::optional<QString>& getPassword() const { return password_; }
    void setPassword(const std::optional<QString>& password) { password_ = password; }
    bool isPasswordProtected() const { return password_ && !password_->trimmed().isEmpty(); }
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool on) { readOnly_ = on; }
    // While a build is in progress no routing refresh runs: the builder asks
    // for one refresh of every protocol once it is done (requestRouterUpdates).
    bool isBuildInProgress() const { return buildInProgress_; }
    void setBuildInProgress(bool on)
    {
        buildInProgress_ = on;
        addressIndexStale_ = true;
    }
    int getBackgroundColorRGB() const { return backgroundColorRGB_; }
    void setBackgroundColorRGB(int rgb);

    // Threads.
    bool isDetached() const { return detached_ != nullptr; }
    // On the UI thread, once the building thread has handed the network over:
    // the network belongs to this thread, and the timers its devices started
    // while detached start on this thread's scheduler, in the order they were
    // started and as far ahead as they were asked for. An attached network
    // stays as it is.
    void attach();
    // The owner check of the network's entry points, for the model's other
    // parts (cables, ports) to call.
    void checkThread(const char* what) const { owner_.check(what); }

    // Devices. The network owns what it holds.
    Node* add(std::unique_ptr<Node> device, bool assignId = true);
    // A device put back after its removal (undo) counts again in its model's
    // counter, which the removal lowered.
    void countBack(const Node* device);
    // Unlinks the device, closes its telnet sessions and hands it back; the
    // caller may keep it or let it go. A connector linked to a network in this
    // program is unlinked first, and both networks learn their routes again.
    std::unique_ptr<Node> remove(Node* device);
    // Also ends a link of this network's connector to a network in this program,
    // which then learns its routes again; so does destroying the network.
    void removeAllNodes();
    const QList<Node*>& getNodes() const { return nodes_; }
    // A device of this network took another id (AbstractNode::setId tells it).
    void deviceIdChanged(const Node* device);
    Node* getNode(const std::optional<QString>& type, const std::optional<QString>& id) const;
    Node* getConfluo() const;
    bool containsConfluo() const { return getConfluo() != nullptr; }
    QList<Node*> getRouters() const;

    // Listeners.
    void addListener(NetworkListener* listener);
    void removeListener(NetworkListener* listener);
    void addPacketListener(PacketListener* listener);
    // None empties the list.
    void removePacketListener(PacketListener* listener);
    void deviceChanged(Node* device);
    void portChanged(NodeInterface* port);
    // A device's ports or their address records were replaced without a
    // port's change report: its addresses are looked at again.
    void addressesMoved(const Node* device) { addressesChanged(device); }
    void firePacketUpdate(const PacketEvent& event);
    // A run of one packet's reports at one time, to each listener at once.
    void firePacketUpdates(const PortReportRun& reports, Packet& packet, qint64 time);
    // Whether some listener takes packet events now (PacketListener::wantsPackets).
    bool hasPacketListeners() const;

    // Attachments.
    void addAttachment(const Attachment& attachment);
    void remove(const Attachment& attachment) { attachments_.remove(attachment.getFullName()); }
    std::optional<Attachment> getAttachment(const QString& fullName) const;
    const QMap<QString, Attachment>& getAttachments() const { return attachments_; }

    // Assessment templates, keyed by their names; a template of the same name is replaced.
    void addAssessmentCriteria(std::shared_ptr<AssessmentCriteriaBase> criteria)
    {
        const QString name = criteria->getName();
        assessmentCriteria_.insert(name, std::move(criteria));
    }
    std::shared_ptr<AssessmentCriteriaBase> getAssessmentCriteria(const QString& name) const
    {
        return assessmentCriteria_.value(name);
    }
    const QMap<QString, std::shared_ptr<AssessmentCriteriaBase>>& getAssessmentCriteria() const
    {
        return assessmentCriteria_;
    }
    bool containsAssessmentCriteria(const QString& name) const { return assessmentCriteria_.contains(name); }
    void removeAssessmentCriteria(const QString& name) { assessmentCriteria_.remove(name); }
    void clearAssessmentCriteria() { assessmentCriteria_.clear(); }

    // Troubleshooting texts, each once, in the order first recorded.
    bool isSleuthixEnabled() const { return sleuthixEnabled_; }
    void setSleuthixEnabled(bool on) { sleuthixEnabled_ = on; }
    void addSleuthixMessage(const QString& text);
    void addMultipleSleuthixMessages(const QStringList& texts);
    const QStringList& getSleuthixMessages() const { return sleuthixMsgs_; }
    void clearSleuthixMessages();

    // Whole-network actions.
    void stopAllTimers();
    // Every router elects again; with `keepElected`, a router joins the
    // segments as they stand: those that elected already keep their roles.
    void startOspfElectionProcess(bool keepElected = false);
    void registerTelnetEventListenerToAllDevices(TelnetEventListener* listener);
    void unregisterTelnetEventListenerFromAllDevices(TelnetEventListener* listener);
    // Routing-update requests: every router drops that protocol's routes, then
    // every router advertises its networks again. A request that starts here
    // (`fromRemote` false) also reaches a linked network, which gets it with
    // `fromRemote` true and so never passes it back.
    void requestRIPUpdates(bool fromRemote = false);
    void requestOspfUpdates(bool fromRemote = false);
    void requestIgrpUpdates(bool fromRemote = false);
    void requestEigrpUpdates(bool fromRemote = false);
    void requestIsisUpdates(bool fromRemote = false);
    void requestBgpUpdates(bool fromRemote = false);
    // Reinstalls every router's connected routes, then requests all protocols.
    void requestRouterUpdates(bool fromRemote = false);
    // Requests every protocol but `left`, for a change that leaves the ports
    // and `left`'s updates as they stand: nothing for the walk to reinstall.
    void requestUpdatesBut(RoutingProtocol left);
    // While requestRouterUpdates walks the router's ports: the distance of the
    // protocol whose routes the walk leaves to that protocol's refresh that
    // follows, which drops or rewrites every one of them before anything else
    // reads them; none where the walk drops them as any other.
    std::optional<int> walkSparedDistanceOf(const Node* router) const
    {
        return router && router == walkSparesAt_ ? std::optional<int>(walkSparedDistance_) : std::nullopt;
    }
    // On until a test turns it off: off, the walk drops OSPF, EIGRP and RIP routes as any other.
    static void setWalkSparingEnabled(bool on) { walkSparingOn_ = on; }
    // The request of one protocol, as the named forms above make it; BGP
    // retries its neighbours through requestBgpUpdates instead.
    void requestUpdates(RoutingProtocol protocol, bool fromRemote = false);
    // One user action (a typed line, a cable laid or pulled, a link's state
    // change seen at both ends) may ask for the same refresh several times,
    // each a flood of the whole network that repeats the one before. While a
    // batch is open the refreshes asked for here are held; when the outermost
    // closes, each runs once, in the order first asked, over the state the
    // whole action left. Batches nest; a batch left by an exception still
    // runs what it holds. A null network makes a batch that does nothing.
    class RefreshBatch {
    public:
        explicit RefreshBatch(Network* network);
        // The batch of the node's network; none for a node outside one.
        explicit RefreshBatch(const Node* node);
        // Runs the held refreshes; a failure of one (the others still run)
        // is passed on unless an exception is already leaving the scope.
        ~RefreshBatch() noexcept(false);
        RefreshBatch(const RefreshBatch&) = delete;
        RefreshBatch& operator=(const RefreshBatch&) = delete;

    private:
        Network* network_;
        int uncaught_;
    };
    bool isRefreshBatchOpen() const { return refreshBatchDepth_ > 0; }
    // A router's port is about to change inside an open batch: the routes it
    // holds now of each protocol that may keep another's out are noted, the
    // first time it changes in the batch. A held refresh finds by them what
    // the change and the refresh together took that an outranked protocol
    // must advertise again, as a refresh run at once would have found.
    void noteRoutesBeforeChange(Node* router);
    // Drops the OSPF summary route of the range's network number from every
    // OSPF router, then requests OSPF updates.
    void requestOspfUpdates(const Address& rangeNetworkNumber, bool fromRemote = false);
    void removeOspfRoutes(bool fromRemote = false);
    // Every router empties every area of its OSPF link-state database.
    void removeOspfLsas(qint64 area, bool fromRemote = false);
    // Removes the EIGRP and OSPF routes whose first outgoing port is `port`.
    void removeClasslessRoutesWith(const NodeInterface* port, bool fromRemote = false);

    // Queries that also follow a link inside this program.
    // False when another device's cabled port or sub-interface has the port's address and mask.
    bool isIpAddrUnique(const NodeInterface* port, bool fromRemote = false) const;
    bool haveArea0(bool fromRemote = false) const;
    // Each router once per route to the destination network.
    QList<Node*> getRouters(const Address& destination, bool fromRemote = false) const;
    // The router one of whose cabled ports has that address and mask, or none.
    Node* getDefaultGateway(const Address& address, const Address& mask, bool fromRemote = false) const;
    // Routers in more than one OSPF area, but `router`.
    QList<Node*> getABRs(const Node* router, bool fromRemote = false) const;

    // Links this network's connector device to the one of `remoteNetwork` (open
    // in this program), or, when that network has none, to the network of that
    // name in the program of `remoteUser`. Throws LinkConnectionException.
    void connect(const QString& remoteUser, Network& remoteNetwork);
    void disconnect();
    NodeInterface* getThisEnd() const { return thisEnd_; }
    NodeInterface* getOtherEnd() const { return otherEnd_; }
    // The connector is going away: the kept ends that are its ports are cleared.
    void forgetLinkEndsOf(const Node& connector);

    // Per-model id counters: the value of the last id given (files store them).
    // Removing a device lowers its model's counter; a new device still never
    // gets the id of a device of its model in the network.
    int getHostCounter() const { return hostCounter_; }
    void setHostCounter(int n) { hostCounter_ = n; }
    int getRouter2600Counter() const { return router2600Counter_; }
    void setRouter2600Counter(int n) { router2600Counter_ = n; }
    int getSwitch1900Counter() const { return switch1900Counter_; }
    void setSwitch1900Counter(int n) { switch1900Counter_ = n; }
    int getSwitch2950Counter() const { return switch2950Counter_; }
    void setSwitch2950Counter(int n) { switch2950Counter_ = n; }
    int getSwitch3550Counter() const { return switch3550Counter_; }
    void setSwitch3550Counter(int n) { switch3550Counter_ = n; }
    int getSwitch4000Counter() const { return switch4000Counter_; }
    void setSwitch4000Counter(int n) { switch4000Counter_ = n; }
    int getConfluoCounter() const { return confluoCounter_; }
    void setConfluoCounter(int n) { confluoCounter_ = n; }
    int getRouter3200Counter() const { return router3200Counter_; }
    void setRouter3200Counter(int n) { router3200Counter_ = n; }
    int getWirelessHostCounter() const { return wirelessHostCounter_; }
    void setWirelessHostCounter(int n) { wirelessHostCounter_ = n; }

    // Bijective base 26: 1 "A", 26 "Z", 27 "AA", 703 "AAA".
    static QString createIdFor(int n);

private:
    int* counterFor(const Node* device);
    // Raises `counter` to the next value whose id no device of that model holds.
    QString nextFreeId(int& counter);
    // Enter a device into the id index and take it out again.
    void indexId(const Node* device);
    void unindexId(const Node* device);
    void announceDevice(Node* device, int type);
    // The connector device's linked network in this program, when a request
    // that started here (`fromRemote` false) should follow the link.
    Network* linkedLocalNetwork(Node* device, bool fromRemote) const;
    // Passes a routing-update request across the connector's link; no wait.
    void passUpdateRequest(Node* device, RoutingProtocol protocol, bool fromRemote);
    void requestLinkUpdates();
    // Every router advertises these protocols again, without first dropping
    // their routes (a linked network gets a refresh of each).
    void readvertise(const QList<RoutingProtocol>& protocols, bool fromRemote);
    // Whether a refresh of `protocol` can change what another protocol's
    // refresh leaves: some router here runs it, or a connector may pass it on.
    bool refreshReachesOthers(RoutingProtocol protocol) const;
    // Whether some router's table (active or inactive) may hold a route that
    // removeClasslessRoutesWith takes once the port's own routes have gone:
    // those without a next hop go with them (Router::removeRoute), so only one
    // with a next hop counts. A connector's far side counts as may.
    bool mayHoldClasslessRoutes() const;
    // Whether the walk of requestRouterUpdates may leave OSPF routes in place:
    // the refresh of OSPF comes first after it and nothing read them before.
    bool walkMaySpareOspf() const;
    // The same for EIGRP's or RIP's routes, in a network where the one
    // protocol alone runs: the distance of its routes, or none.
    std::optional<int> walkMaySpareDistanceVector() const;
    // The keys of the protocol's routes at a router that also runs a protocol
    // they outrank; none elsewhere.
    static QStringList outrankingKeys(Node* device, RoutingProtocol protocol);
    // Before this network's devices go: every connector's link in this program
    // ends and the far network learns its routes again.
    void dropLocalLinks();
    QList<NetworkListener*> listenersSnapshot() const;

    ThreadOwner owner_;
    // The scheduler of the build that made this network, until attach.
    std::shared_ptr<DetachedScheduler> detached_;
    QString name_;
    std::optional<QString> description_;
    std::optional<QString> password_;
    bool readOnly_ = false;
    bool buildInProgress_ = false;
    // While requestRouterUpdates reports every port as changed, the protocol
    // refreshes those reports ask for are held here and run once afterwards.
    bool walkingPorts_ = false;
    QList<RoutingProtocol> heldRefreshes_;
    // Open RefreshBatch scopes and what they hold, in the order first asked.
    int refreshBatchDepth_ = 0;
    QList<RoutingProtocol> batchedRefreshes_;
    QSet<const Node*> batchNotedRouters_;
    QList<std::tuple<Node*, RoutingProtocol, QStringList>> batchNotedRoutes_;
    // While requestRouterUpdates refreshes every protocol: the protocols to
    // advertise again once it has, because a refresh let their routes back in.
    std::optional<QList<RoutingProtocol>> deferredRestores_;
    // Set for a walk that starts with no such route anywhere: the walk's own
    // steps add none (the refreshes that would are held), and each port's
    // change drops the port's routes without a next hop before it asks, so
    // the question needs no look at any table.
    bool noClasslessRoutesInWalk_ = false;
    // The router whose ports the walk reports now, where it spares the routes
    // of the distance walkSparedDistance_.
    const Node* walkSparesAt_ = nullptr;
    int walkSparedDistance_ = 0;
    inline static std::atomic<bool> walkSparingOn_{true};
    // Which devices hold each address and mask on a cabled port or one of its
    // sub-interfaces (a connector holds none of its own), kept as ports, cables
    // and devices change, so that a duplicate check is one look-up and not a
    // pass over every port. Each device's own keys, to take them out again.
    // Stale from the start of a build (its devices arrive unannounced) until
    // the next question rebuilds it whole. A changed device's keys are read
    // again at the next question from another device, not at each change: a
    // device typed into changes with every line, and reading all its ports
    // each time made typing thousands of ports quadratic.
    using AddressKey = std::pair<Address, Address>;
    mutable QHash<AddressKey, QVarLengthArray<const Node*, 2>> addressHolders_;
    mutable QHash<const Node*, std::vector<AddressKey>> heldAddresses_;
    mutable QSet<const Node*> addressesChanged_;
    mutable bool addressIndexStale_ = true;
    QSet<const Node*> members_;  // nodes_, for a quick "still here?"
    void addressesChanged(const Node* device);
    // Reads again the keys of every changed device but `asker`, whose own keys
    // its question skips.
    void reindexChangedAddresses(const Node* asker) const;
    void reindexAddresses(const Node* device) const;
    void unindexAddresses(const Node* device) const;
    void rebuildAddressIndex() const;
    int backgroundColorRGB_ = -1;
    bool sleuthixEnabled_ = true;
    QStringList sleuthixMsgs_;
    std::vector<std::unique_ptr<Node>> owned_;
    QList<Node*> nodes_;
    // Connector devices among nodes_: without one, no request follows a link.
    int connectors_ = 0;
    QMap<QString, Attachment> attachments_;
    QMap<QString, std::shared_ptr<AssessmentCriteriaBase>> assessmentCriteria_;
    mutable QMutex listenersMutex_;
    std::optional<QList<NetworkListener*>> listeners_;
    std::optional<QList<PacketListener*>> packetListeners_;
    int hostCounter_ = 0;
    int wirelessHostCounter_ = 0;
    int router2600Counter_ = 0;
    int router3200Counter_ = 0;
    int switch1900Counter_ = 0;
    int switch2950Counter_ = 0;
    int switch3550Counter_ = 0;
    int switch4000Counter_ = 0;
    int confluoCounter_ = 0;
    // The devices that count with an id counter and their ids (null: none yet),
    // and per counter how many of them hold each id: finding a free id looks
    // here, not at every device.
    QHash<const Node*, QString> indexedIds_;
    QHash<const int*, QHash<QString, int>> idHolders_;
    NodeInterface* thisEnd_ = nullptr;
    NodeInterface* otherEnd_ = nullptr;
};

}  // namespace kv
