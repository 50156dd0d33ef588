#pragma once

#include "network/addr/MacAddress.h"
#include "network/switch/SpanningTreeElection.h"

#include <QLatin1String>
#include <QMap>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace kv {

class Node;
class NodeInterface;
class Packet;
class Switch;
class Timer;

// The spanning tree of one switch: a record per VLAN with the bridge's values
// and the root known here, and a BPDU every five seconds. The tree itself is
// decided for all the 2950-family switches joined by cables at once (see
// SpanningTreeElection), again whenever a cable, a port, a device or a bridge
// value has changed since: on a BPDU received and before the switch forwards a
// frame. Each VLAN has its own election (its records' priorities over the same
// cables); a frame crosses a cable only where both ends forward its VLAN. The
// ports' own states are VLAN 1's, which the receive path checks for frames
// without a VLAN mark.
class SpanningTreeProtocol {
public:
    static constexpr int DEFAULT_SWITCH_PRIORITY = 32768;
    static constexpr int DEFAULT_PORT_PRIORITY = 128;
    static constexpr int DEFAULT_PORT_COST = 19;
    static constexpr int STP_FORWARDING_STATE = 1;
    static constexpr int STP_BLOCKING_STATE = 2;
    static constexpr int BPDU_PERIOD_MS = 5000;
    static constexpr QLatin1String VLAN{"VLAN"};
    static constexpr QLatin1String SWITCH_PRIORITY{"SWITCH_PRIORITY"};
    static constexpr QLatin1String MAC_ADDRESS{"MAC_ADDRESS"};

    // One bridge in one VLAN, with a link to the record of the current root.
    class Data {
    public:
        static constexpr int DEFAULT_PORT_PRIORITY = 128;
        static constexpr int DEFAULT_PORT_COST = 19;

        // The defaults and the owner's switch's MAC address at this moment.
        explicit Data(const SpanningTreeProtocol* owner);
        Data(const SpanningTreeProtocol* owner, int switchPriority, int portPriority, int portCost,
             const MacAddress& macAddress);

        // A changed priority or cost calls for a new election.
        void setSwitchPriority(int p);
        void setRoot(std::shared_ptr<Data> root) { root_ = std::move(root); }
        void setPortPriority(int p);
        void setPortCost(int c);
        void setMacAddress(const MacAddress& mac) { macAddress_ = mac; }
        int getSwitchPriority() const { return switchPriority_; }
        Data* getRoot() const { return root_.get(); }
        int getPortPriority() const { return portPriority_; }
        int getPortCost() const { return portCost_; }
        const MacAddress& getMacAddress() const { return macAddress_; }
        // Priority in decimal followed by the owner switch's current MAC text.
        QString getBridgeId() const;

    private:
        const SpanningTreeProtocol* owner_;
        std::shared_ptr<Data> root_;
        MacAddress macAddress_;
        int switchPriority_;
        int portPriority_;
        int portCost_;
    };

    using Role = SpanningTreeElection::Role;

    // One VLAN's tree as this switch sees it, its tree ports in port order.
    struct TreeView {
        NodeInterface* rootPort = nullptr;
        int rootCost = 0;
        std::vector<std::pair<NodeInterface*, Role>> ports;
    };

    explicit SpanningTreeProtocol(Switch* owner);
    ~SpanningTreeProtocol();
    SpanningTreeProtocol(const SpanningTreeProtocol&) = delete;
    SpanningTreeProtocol& operator=(const SpanningTreeProtocol&) = delete;

    Switch* getSwitch() const { return theSwitch_; }
    // The switch's MAC address, or 0000.0000.0000 for a switch without one.
    MacAddress switchMac() const;

    void buildData();
    bool hasData() const { return vlanMap_.has_value(); }
    void addData(int vlan, std::shared_ptr<Data> data);
    void addData(int vlan);
    void removeData(int vlan);
    Data* getData(int vlan) const;
    QList<int> getVlanIds() const;

    void startSendingPackets();
    void stopSendingPackets();
    bool isSendingPackets() const;

    // The better of the known root, this bridge and the BPDU's sender becomes
    // the root record; the switch itself runs the whole election instead.
    void determineRoot(const Packet& bpdu);
    // Runs the election of this switch's part of the network again.
    void handleSwitchConnections();
    // Runs it when anything it depends on changed since it last ran.
    void ensureCurrent();
    // Cables, ports, devices or bridge values changed somewhere.
    static void treeChanged();
    // The last election's view of a VLAN, none when it holds no record or no
    // election has run.
    const TreeView* getTreeView(int vlan) const;
    // The ports of the list that carry the packet: a BPDU goes out of every
    // one, any other frame only over links whose ends both forward its VLAN.
    QList<NodeInterface*> forwardingPorts(const Packet& p, const QList<NodeInterface*>& ports);
    // Whether the port forwards the VLAN's frames: its role in that VLAN's
    // tree, else its state (VLAN 1's tree, or forwarding outside any tree).
    static bool forwards(NodeInterface& port, int vlan);
    // Neighbour (type and id) to its link lines, states as they are now.
    QMap<QString, std::set<QString>> getSwitchConnectionMap() const;
    // The number of the last forwarding, unshut link to a 2950-family
    // neighbour, or -1.
    int getPort(const MacAddress& mac) const;
    Node* getDevice(const MacAddress& mac) const;
    QString toString() const;

private:
    void sendBpdu();
    QMap<QString, std::set<QString>> walkLinks() const;
    void elect();

    Switch* theSwitch_;
    std::optional<std::map<int, std::shared_ptr<Data>>> vlanMap_;
    std::map<int, TreeView> views_;
    quint64 electedAt_ = 0;  // the change count the last election saw
    std::unique_ptr<Timer> timer_;
};

}  // namespace kv
