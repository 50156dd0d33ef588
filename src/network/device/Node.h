#pragma once

#include "network/device/ConfigValue.h"
#include "network/addr/MacAddress.h"
#include "network/device/PingText.h"

#include <QLatin1String>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kv {

class Address;
class AccessListCheck;
class Config;
class Network;
class NodeInterface;
class NodePorts;
class Packet;
class SubInterface;
enum class RoutingProtocol;

// The device models the network and the packet path tell apart. A model
// derived from another (the 3550 from the 2950, a proxy from its model)
// reports its own value; the helpers below group the families.
enum class NodeModel {
    Other,
    Router2600,
    Router3200,
    OtherRouter,
    Switch1900,
    Switch2950,
    Switch3550,
    Switch4000,
    Host,
    WirelessHost,
    Confluo,
};

// The interface of every device. It also names the device settings keys.
//
// Operations beyond the first four have neutral defaults: stand-alone devices
// (such as the router that owns a link-state database read from a peer) only
// implement what they need; AbstractNode re-declares the device contract.
class Node {
public:
    virtual ~Node() = default;

    // Letter id within the model; none until the network gives one.
    virtual std::optional<QString> getId() const = 0;
    // Display name: trimmed type text, a blank and the id ("2600 Router A").
    virtual QString getName() const = 0;
    // None until the device is added to a network.
    virtual Network* getNetwork() const = 0;
    virtual Config* getRunningConfig() const = 0;

    virtual NodeModel getModel() const { return NodeModel::Other; }
    // Expires when the device is destroyed; records that point at the device keep it.
    virtual std::weak_ptr<void> getLifetimeToken() const { return {}; }
    bool isRouter() const
    {
        const NodeModel m = getModel();
        return m == NodeModel::Router2600 || m == NodeModel::Router3200 || m == NodeModel::OtherRouter;
    }
    bool isSwitch() const
    {
        const NodeModel m = getModel();
        return m == NodeModel::Switch1900 || m == NodeModel::Switch2950 || m == NodeModel::Switch3550
            || m == NodeModel::Switch4000;
    }
    // The 2950 and the 3550 derived from it.
    bool isSwitch2950Family() const
    {
        return getModel() == NodeModel::Switch2950 || getModel() == NodeModel::Switch3550;
    }
    bool isHost() const { return getModel() == NodeModel::Host; }

    virtual QString getType() const { return QString(); }
    virtual void setId(const std::optional<QString>&) {}
    virtual void setNetwork(Network*) {}
    virtual NodePorts* getRunningPorts() const { return nullptr; }
    virtual QList<NodeInterface*> getInterfaces() const { return {}; }
    virtual NodeInterface* getInterface(const QString&) const { return nullptr; }
    virtual QList<NodeInterface*> getConnectedInterfaces() const { return {}; }
    virtual void notifyNetworkChanged() {}
    virtual void notifyNetworkChanged(NodeInterface*) {}
    // A change of one sub-interface of `port`; by default the whole port's.
    virtual void notifyNetworkChanged(NodeInterface* port, SubInterface*) { notifyNetworkChanged(port); }
    // Property change named `name` with this device as source.
    virtual void firePropertyChange(const QString&, const ConfigValue&, const ConfigValue&) {}
    virtual void firePropertyChange(const void*, const QString&, const ConfigValue&, const ConfigValue&) {}
    virtual void setErrorMsg(const QString&) {}

    // Device contract (AbstractNode makes these abstract again).
    // The telnet sessions open from this device (the parser's "disconnect ?" help).
    virtual int getTelnetSessionCount() const { return 0; }
    // The plain text of every password, secret and key the device holds, in
    // its settings and on its ports, saved ones included: the command log never
    // shows one, wherever it is typed.
    virtual QStringList heldSecrets() const;
    static QStringList secretsIn(const Config* settings, const QList<NodeInterface*>& ports);
    // The same, from the ports of the list that hold a key.
    static QStringList secretsIn(const Config* settings, const NodePorts* ports);
    virtual Node* telnet(const Address&) { return nullptr; }
    virtual bool ping(const Address&) { return false; }
    virtual QString getPingSuccessOutput(const QString&, qint64) { return QString(); }
    virtual QString getPingFailedOutput(const QString&, qint64) { return QString(); }
    virtual QString getPingBadAddrOutput(const QString&) { return QString(); }
    // An echo reply addressed to this device arrived, with its IP time to live.
    virtual void echoReplyReceived(int) {}
    // The success or failed text of a run of that many echoes in its parts,
    // where the device writes the router-style text; none where it writes its
    // text otherwise.
    virtual std::optional<PingText> getPingText(const QString&, bool, qint64) const { return std::nullopt; }
    virtual QRect getCloseButton() const { return QRect(); }
    // A new device of the same model with copies of the stores and ports.
    virtual std::unique_ptr<Node> copy() const { return nullptr; }

    // Whole-network actions the models answer.
    virtual void stopTimers() {}
    // A device taken off its network into an undo record keeps still: its
    // timers stop, and start again as its settings say when it comes back (or
    // when a copy of it is pasted).
    virtual void pauseTimers() {}
    virtual void resumeTimers() {}
    virtual void stopSpanningTree() {}
    virtual void clearErrors() {}
    virtual void startOspfElectionProcess() {}

    // Hooks of the packet path that the device models answer (routers,
    // switches, hosts). The defaults are those of a device without the feature.

    // Forwards a packet out of the given ports (routers and switches); false
    // when the device found no way. Throws RouteException.
    virtual bool isBroadcastable() const { return false; }
    virtual bool broadcastPacket(Packet&, const QList<NodeInterface*>&) { return false; }
    // A router's area-0 OSPF process takes a hello, when the router has one.
    virtual void receiveOspfHello(Packet&) {}
    virtual bool hasOspfArea(qint64) const { return false; }
    // A router's access list by name or number text, or none.
    virtual const AccessListCheck* getAccessList(const QString&) const { return nullptr; }
    // A router's inbound virtual-terminal access check.
    virtual bool checkAccessList(const Packet&) const { return true; }
    // A router's address translator rewrites a packet taken in at a port
    // with a translation side.
    virtual void translateAddresses(NodeInterface&, Packet&) {}
    // The 2600 router's DHCP server.
    virtual void processDhcpRequest(Packet&, NodeInterface&) {}
    // 2950-family spanning tree.
    virtual void processBDPUUpdate(Packet&, NodeInterface&) {}
    // Switch VTP hand-off; the switch picks its active trunks other than the port.
    virtual void receiveVtpUpdate(Packet&, NodeInterface&) {}
    virtual void receiveVtpUpdateRequest(Packet&, NodeInterface&) {}
    virtual int getCdpVer2InputCntr() const { return 0; }
    virtual void setCdpVer2InputCntr(int) {}
    // The IP packet debug output (debug ip packet) of a sent or received echo.
    virtual void debugIpPacket(const Packet&, NodeInterface&, bool) {}
    // Stops all of the device's debug output (routers); leaving an EXEC session does.
    virtual void turnDebuggingOff() {}
    // Hosts: DHCP discover (true) or release (false).
    virtual void lookForDhcpServer(bool) {}
    // A router drops its routes of that protocol and advertises its networks again.
    virtual void requestProtocolUpdate(int) {}
    // The two halves of that request, which the network runs over all routers in
    // turn: first every router forgets what the protocol taught it, then every
    // router announces its networks. A model that only answers the whole request
    // does both in the second half.
    virtual void removeProtocolRoutes(RoutingProtocol) {}
    virtual void broadcastProtocolNetworks(RoutingProtocol protocol)
    {
        requestProtocolUpdate(static_cast<int>(protocol));
    }
    // A router restarts the session with every BGP neighbour it has configured.
    virtual void restartBgpSessions() {}
    // The OSPF areas the router belongs to, or none.
    virtual std::optional<QList<qint64>> getOspfAreas() const { return std::nullopt; }
    // Switches: a trunk setting of a port changed, so a VTP client asks for an
    // update and a server announces one.
    virtual void trunkSettingsChanged() {}
    // Switches: the ARP entries of the other connected ports.
    virtual void addConnectedArps(QMap<QString, NodeInterface*>&, NodeInterface*) {}
    virtual std::optional<MacAddress> getMACAddress() const { return std::nullopt; }
    // Switches: how many routers are reachable through the switch from the port.
    virtual int getNumberOfConnectedRouters(NodeInterface*) { return 0; }
    // Switches: whether the destination is reachable through the switch from the port.
    virtual bool isConnectedToAddress(const Address&, const std::optional<Address>&, NodeInterface*)
    {
        return false;
    }

    // Settings keys of the configuration store.
    static constexpr QLatin1String AUX_IN_ACCESS_LIST{"AUX_IN_ACCESS_LIST"};
    static constexpr QLatin1String AUX_OUT_ACCESS_LIST{"AUX_OUT_ACCESS_LIST"};
    static constexpr QLatin1String BANNER_LOGIN{"BANNER_LOGIN"};
    static constexpr QLatin1String BANNER_MOTD{"BANNER_MOTD"};
    static constexpr QLatin1String CDP_HOLDTIME{"CDP_HOLDTIME"};
    static constexpr QLatin1String CDP_HOLDTIME_SET{"CDP_HOLDTIME_SET"};
    static constexpr QLatin1String CDP_PACKETS_INPUT_COUNTER{"CDP_PACKETS_INPUT_COUNTER"};
    static constexpr QLatin1String CDP_PACKETS_OUTPUT_COUNTER{"CDP_PACKETS_OUTPUT_COUNTER"};
    static constexpr QLatin1String CDP_TIMER{"CDP_TIMER"};
    static constexpr QLatin1String CDP_TIMER_SET{"CDP_TIMER_SET"};
    static constexpr QLatin1String CHAP_USER_PWD{"CHAP_USER_PWD"};
    static constexpr QLatin1String CLOCK{"CLOCK"};
    static constexpr QLatin1String CLOCK_SET_TIME{"CLOCK_SET_TIME"};
    static constexpr QLatin1String CONFIG_REGISTER{"CONFIG_REGISTER"};
    static constexpr QLatin1String CON_IN_ACCESS_LIST{"CON_IN_ACCESS_LIST"};
    static constexpr QLatin1String CON_OUT_ACCESS_LIST{"CON_OUT_ACCESS_LIST"};
    static constexpr QLatin1String DHCP_DOMAIN_NAME{"DHCP_DOMAIN_NAME"};
    static constexpr QLatin1String ENABLE_PASSWORD{"ENABLE_PASSWORD"};
    static constexpr QLatin1String ENABLE_PASSWORD_1{"ENABLE_PASSWORD_1"};
    static constexpr QLatin1String ENABLE_PASSWORD_15{"ENABLE_PASSWORD_15"};
    static constexpr QLatin1String ENABLE_SECRET{"ENABLE_SECRET"};
    static constexpr QLatin1String EXEC_TIMEOUT{"EXEC_TIMEOUT"};
    static constexpr QLatin1String FRAME_SWITCHING{"FRAME_SWITCHING"};
    static constexpr QLatin1String HOSTNAME{"HOSTNAME"};
    // A host name keeps its first 22 characters, typed or read from a file.
    static constexpr int MAX_HOSTNAME_LENGTH = 22;
    // Whether a host name holds a character that no prompt shows as itself: a
    // control character, a direction override or a zero-width character.
    static bool hasHiddenCharacter(const QString& name);
    static constexpr QLatin1String IP_DOMAIN_LOOKUP{"IP_DOMAIN_LOOKUP"};
    static constexpr QLatin1String IS_AUTO_SUMMARY{"IS_AUTO_SUMMARY"};
    static constexpr QLatin1String IS_BGP_RUNNING{"IS_BGP_RUN"};
    static constexpr QLatin1String IS_CDP_RUNNING{"IS_CDP_RUNNING"};
    static constexpr QLatin1String IS_CLASSLESS{"IS_CLASSLESS"};
    static constexpr QLatin1String IS_CLNS_ENABLED{"IS_CLNS_ENABLED"};
    static constexpr QLatin1String IS_CONFIG_ERASED{"IS_CONFIG_ERASED"};
    static constexpr QLatin1String IS_DEBUG_PPP_NEGOTIATE_RUNNING{"IS_DEBUG_PPP_NEGOTIATE_RUN"};
    static constexpr QLatin1String IS_DEBUG_PPP_TASKS_RUNNING{"IS_DEBUG_PPP_TASKS_RUN"};
    static constexpr QLatin1String IS_DHCP_SEARCH_RUNNING{"IS_DHCP_SEARCH_RUNNING"};
    static constexpr QLatin1String IS_EIGRP_RUNNING{"IS_EIGRP_RUN"};
    static constexpr QLatin1String IS_HTTP_SERVER{"IS_HTTP_SERVER"};
    static constexpr QLatin1String IS_IGRP_RUNNING{"IS_IGRP_RUN"};
    static constexpr QLatin1String IS_INTERFACE_VLAN1_SHUTDOWN{"IS_INTERFACE_VLAN1_SHUTDOWN"};
    static constexpr QLatin1String IS_IP_ROUTING{"IS_IP_ROUTING"};
    static constexpr QLatin1String IS_IP_SUBNETZERO{"IS_IP_SUBNETZERO"};
    static constexpr QLatin1String IS_ISIS_RUNNING{"IS_ISIS_RUN"};
    static constexpr QLatin1String IS_OSPF_RUNNING{"IS_OSPF_RUN"};
    static constexpr QLatin1String IS_RIP2_RUNNING{"IS_RIP2_RUN"};
    static constexpr QLatin1String IS_RIP_RUNNING{"IS_RIP_RUN"};
    static constexpr QLatin1String LINE_AUX_LOGIN{"LINE_AUX_LOGIN"};
    static constexpr QLatin1String LINE_AUX_PASSWORD{"LINE_AUX_PASSWORD"};
    static constexpr QLatin1String LINE_CON_LOGIN{"LINE_CON_LOGIN"};
    static constexpr QLatin1String LINE_CON_PASSWORD{"LINE_CON_PASSWORD"};
    static constexpr QLatin1String LINE_VTY_LOGIN{"LINE_VTY_LOGIN"};
    static constexpr QLatin1String LINE_VTY_PASSWORD{"LINE_VTY_PASSWORD"};
    static constexpr QLatin1String OBTAIN_IP_ADDRESS_AUTO{"OBTAIN_IP_ADDRESS_AUTO"};
    static constexpr QLatin1String PASSWORD_ENCRYPTION{"PWD_ENCRYPTION"};
    static constexpr QLatin1String PENDING_RIDS{"PENDING_RIDS"};
    static constexpr QLatin1String TERMINAL_EDITING{"TERMINAL_EDITING"};
    static constexpr QLatin1String TERMINAL_MONITOR{"TERMINAL_MONITOR"};
    static constexpr QLatin1String VTP_CLIENT{"VTP_CLIENT"};
    static constexpr QLatin1String VTP_DOMAIN{"VTP_DOMAIN"};
    static constexpr QLatin1String VTP_LAST_UPDATER{"VTP_LAST_UPDATER"};
    static constexpr QLatin1String VTP_PASSWORD{"VTP_PASSWORD"};
    static constexpr QLatin1String VTP_REV_NUM{"VTP_REV_NUM"};
    static constexpr QLatin1String VTY_IN_ACCESS_LIST{"VTY_IN_ACCESS_LIST"};
    static constexpr QLatin1String VTY_OUT_ACCESS_LIST{"VTY_OUT_ACCESS_LIST"};
};

}  // namespace kv
