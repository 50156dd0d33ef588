#pragma once

#include "network/addr/MacAddress.h"

#include <QLatin1String>
#include <QMap>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <set>

namespace kv {

class Node;
class Packet;
class Switch;
class Timer;

// The simplified spanning tree of one switch: a record per VLAN with the
// bridge's values and the root known here, a BPDU every five seconds, and
// port states recomputed after every BPDU received (of parallel links to one
// 2950-family neighbour the first forwards, the others block, at both ends).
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

        void setSwitchPriority(int p) { switchPriority_ = p; }
        void setRoot(std::shared_ptr<Data> root) { root_ = std::move(root); }
        void setPortPriority(int p) { portPriority_ = p; }
        void setPortCost(int c) { portCost_ = c; }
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

    void determineRoot(const Packet& bpdu);
    void handleSwitchConnections();
    // Neighbour (type and id) to its link lines, states as they are now.
    QMap<QString, std::set<QString>> getSwitchConnectionMap() const;
    // The number of the last forwarding link to a 2950-family neighbour, or -1.
    int getPort(const MacAddress& mac) const;
    Node* getDevice(const MacAddress& mac) const;
    QString toString() const;

private:
    void sendBpdu();
    QMap<QString, std::set<QString>> walkLinks(bool setStates) const;

    Switch* theSwitch_;
    std::optional<std::map<int, std::shared_ptr<Data>>> vlanMap_;
    std::unique_ptr<Timer> timer_;
};

}  // namespace kv
