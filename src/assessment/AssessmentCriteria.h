/*
 * Turns a master network into a template of the settings that can be assessed, and supplies the
 * constants that tie its parts together. The network constructor fills one shared map through a
 * private builder per device model; the switch and router builders store the device's own array
 * and then hand its ports to addPortGroups, which stores a group per port. Look-ups compose the
 * same text keys from group name and device id, so both sides must spell a key alike. An element
 * index serves at once as array place, label place and the number by which the setting is read, so
 * a changed index must still fit all three.
 */
#pragma once

#include "assessment/AssessmentCriteriaItem.h"
#include "network/AssessmentCriteriaBase.h"

#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <set>

namespace kv {

// Forward declarations are enough here because the class names these types through pointers and
// references; the builders' source includes the full definitions that its casts and calls need.
class Host;
class IPProtocol;
class Network;
class Node;
class NodeInterface;
class Router2600;
class SubInterface;
class Switch;
class Switch1900;

// A named lab-assessment template: groups of assessment items keyed by group
// key ("Network", "Router 2600A", "Router 2600A_F0/0", ...), each an item
// array that may hold empty places. Also the vocabulary every item shares:
// group names, labels, element indexes, data types and choice lists.
class AssessmentCriteria : public AssessmentCriteriaBase {
public:
    using CriteriaMap = QHash<QString, AssessmentItems>;

    // Joins the parts of group keys and item keys. A device id follows its group name without it:
    // router A is "Router 2600A", and its port F0/0 is "Router 2600A_F0/0".
    static constexpr QLatin1String DELIM{"_"};
    // Serves both as the key of the counts group in the map and as the name under which the labels
    // of those counts are looked up.
    static constexpr QLatin1String NETWORK{"Network"};
    // Device group names are the first part of a group key, with the id attached directly, so host
    // B is stored under "HostB". Changing one of these texts changes every key built from it.
    static constexpr QLatin1String HOST{"Host"};
    static constexpr QLatin1String ROUTER2600{"Router 2600"};
    static constexpr QLatin1String SWITCH1900{"Switch 1900"};
    static constexpr QLatin1String SWITCH2950{"Switch 2950"};
    static constexpr QLatin1String SWITCH3550{"Switch 3550"};
    // PORT and PROTOCOL name label tables and begin the item keys, as in "PORT_F0/0_Router
    // 2600_A". The builders store no group under either word; port and protocol groups are keyed
    // by their device.
    static constexpr QLatin1String PORT{"PORT"};
    static constexpr QLatin1String PROTOCOL{"PROTOCOL"};
    // The loopback's number follows directly, so loopback 0 of router A is stored as "Router
    // 2600A_Loopback0".
    static constexpr QLatin1String LOOPBACK{"Loopback"};
    // RIP, ISIS and BGP have one group per router, such as "Router 2600A_RIP". IGRP, EIGRP and
    // OSPF have one per process, with the process number at the end of the key.
    static constexpr QLatin1String PROTOCOL_RIP{"RIP"};
    static constexpr QLatin1String PROTOCOL_IGRP{"IGRP"};
    static constexpr QLatin1String PROTOCOL_EIGRP{"EIGRP"};
    static constexpr QLatin1String PROTOCOL_OSPF{"OSPF"};
    static constexpr QLatin1String PROTOCOL_ISIS{"ISIS"};
    static constexpr QLatin1String PROTOCOL_BGP{"BGP"};
    // The spaces at both ends are part of the group key: IGRP process 100 of router A is "Router
    // 2600A_IGRP AS 100".
    static constexpr QLatin1String PROTOCOL_AS{" AS "};
    // Plays the part of " AS " for OSPF, giving keys such as "Router 2600A_OSPF Process Id 1".
    static constexpr QLatin1String PROTOCOL_PID{" Process Id "};

    // Data types: distinct codes, not bit masks.
    static constexpr int DATA_TYPE_NONE = 0;
    // Also the type of every parent item the builders make, whatever the type of the children that
    // carry the entries.
    static constexpr int DATA_TYPE_STRING = 2;
    // Compare codes with ==, not with a mask: 3 & 2 is not zero, so a bit test would take a list
    // for a string.
    static constexpr int DATA_TYPE_LIST = 3;
    static constexpr int DATA_TYPE_DEFAULT_ROUTE = 4;
    static constexpr int DATA_TYPE_BOOLEAN = 8;
    // The key of such an item carries a "true" or "false" that tells whether the password is
    // encrypted.
    static constexpr int DATA_TYPE_PASSWORD = 16;
    // A number together with a flag, as in the CDP settings and port security; the range given to
    // the item is that of the number.
    static constexpr int DATA_TYPE_LONG_BOOL = 32;
    // Used for an address with its mask and also for the local and global address pair of a static
    // inside NAT entry.
    static constexpr int DATA_TYPE_IP_MASK = 64;
    static constexpr int DATA_TYPE_LONG_STRING = 128;
    static constexpr int DATA_TYPE_LONG = 512;
    static constexpr int DATA_TYPE_ADDRESS = 1024;
    static constexpr int DATA_TYPE_OSPF_NETWORK = 2048;
    static constexpr int DATA_TYPE_FRAME_RELAY_ROUTE = 4096;
    // A choice from a list joined with a number, so these items get both a choice list and a
    // range.
    static constexpr int DATA_TYPE_LIST_LONG = 8192;
    static constexpr int DATA_TYPE_NAT_POOL = 16384;
    static constexpr int DATA_TYPE_NAT_ADDR_ADDR = 64000;
    static constexpr int DATA_TYPE_ACL = 128000;
    static constexpr int DATA_TYPE_NET = 128001;
    static constexpr int DATA_TYPE_BGP_NETWORK = 128002;
    static constexpr int DATA_TYPE_ADDRESS_LONG = 128003;

    // Each count must be the highest index of its group plus one, here 5 + 1. The arrays are sized
    // from the counts and filled by index without a bounds check, so a new index needs a larger
    // count.
    static constexpr int ELEMENT_COUNT_NETWORK = 6;
    static constexpr int ELEMENT_COUNT_HOSTS = 4;
    static constexpr int ELEMENT_COUNT_SWITCHES_1900 = 11;
    static constexpr int ELEMENT_COUNT_SWITCHES_2950 = 19;
    // One more than the 2950, for IP routing at index 19. The builder shared by both switches
    // tells them apart by this length.
    static constexpr int ELEMENT_COUNT_SWITCHES_3550 = 20;
    static constexpr int ELEMENT_COUNT_ROUTER_2600 = 29;
    // Every port array has this length whatever the kind of port, and settings a port does not
    // have stay as empty places.
    static constexpr int ELEMENT_COUNT_PORT = 36;
    static constexpr int ELEMENT_COUNT_PROTOCOL = 14;

    // Element indexes: the item's idx, its place in the group's labels and, as
    // a rule, in the group's item array.
    // Network
    static constexpr int NETWORK_HOST_CTR = 0;
    // The constructor walks 0 to 5 and asks for a label at each place, so the "Network" labels
    // must cover all six.
    static constexpr int NETWORK_ROUTER2600_CTR = 1;
    static constexpr int NETWORK_SWITCH1900_CTR = 2;
    static constexpr int NETWORK_SWITCH2950_CTR = 3;
    static constexpr int NETWORK_SWITCH3550_CTR = 4;
    static constexpr int NETWORK_CONNECTIONS = 5;
    // Host
    static constexpr int HOSTS_IP_ADDR = 0;
    // A host keeps address and mask as two items, while the switches join them in one item of type
    // DATA_TYPE_IP_MASK.
    static constexpr int HOSTS_SUBMASK_ADDR = 1;
    static constexpr int HOSTS_DEFGATE_ADDR = 2;
    static constexpr int HOSTS_OBTAINIP_ADDR = 3;
    // Switch 1900
    static constexpr int SWITCHES_1900_HOSTNAME = 0;
    static constexpr int SWITCHES_1900_IP_ADDR_SUBMASK_ADDR = 1;
    static constexpr int SWITCHES_1900_DEFGATE_ADDR = 2;
    static constexpr int SWITCHES_1900_SECRET = 3;
    // A parent item with one child for each enable level from 0 to 15 that has a password. The
    // other switches keep an enable password at this index instead.
    static constexpr int SWITCHES_1900_LEVEL = 4;
    static constexpr int SWITCHES_1900_CDPHOLD = 5;
    static constexpr int SWITCHES_1900_CDPTIMER = 6;
    static constexpr int SWITCHES_1900_VLAN = 7;
    static constexpr int SWITCHES_1900_VTP_DOMAIN = 8;
    static constexpr int SWITCHES_1900_VTP_PWD = 9;
    static constexpr int SWITCHES_1900_VTP_MODE = 10;
    // Switch 2950
    static constexpr int SWITCHES_2950_HOSTNAME = 0;
    // Indexes 0 to 18 must stay equal to those of the 3550, because one builder fills both arrays
    // using the 2950 names.
    static constexpr int SWITCHES_2950_IP_ADDR_SUBMASK_ADDR = 1;
    static constexpr int SWITCHES_2950_DEFGATE_ADDR = 2;
    static constexpr int SWITCHES_2950_SECRET = 3;
    static constexpr int SWITCHES_2950_ENABLE_PWD = 4;
    static constexpr int SWITCHES_2950_CDPHOLD = 5;
    static constexpr int SWITCHES_2950_CDPTIMER = 6;
    static constexpr int SWITCHES_2950_VLAN = 7;
    static constexpr int SWITCHES_2950_VTP_DOMAIN = 8;
    static constexpr int SWITCHES_2950_VTP_PWD = 9;
    static constexpr int SWITCHES_2950_VTP_MODE = 10;
    static constexpr int SWITCHES_2950_BANNER_LOGIN = 11;
    static constexpr int SWITCHES_2950_BANNER_MOTD = 12;
    static constexpr int SWITCHES_2950_IPHOSTS = 13;
    static constexpr int SWITCHES_2950_VTY_PWD = 14;
    static constexpr int SWITCHES_2950_CON_PWD = 15;
    static constexpr int SWITCHES_2950_VTY_LOG = 16;
    static constexpr int SWITCHES_2950_CON_LOG = 17;
    static constexpr int SWITCHES_2950_SERVICEPWD_ENCRYPT = 18;
    // Switch 3550
    static constexpr int SWITCHES_3550_HOSTNAME = 0;
    static constexpr int SWITCHES_3550_IP_ADDR_SUBMASK_ADDR = 1;
    static constexpr int SWITCHES_3550_DEFGATE_ADDR = 2;
    static constexpr int SWITCHES_3550_SECRET = 3;
    static constexpr int SWITCHES_3550_ENABLE_PWD = 4;
    static constexpr int SWITCHES_3550_CDPHOLD = 5;
    static constexpr int SWITCHES_3550_CDPTIMER = 6;
    static constexpr int SWITCHES_3550_VLAN = 7;
    static constexpr int SWITCHES_3550_VTP_DOMAIN = 8;
    static constexpr int SWITCHES_3550_VTP_PWD = 9;
    static constexpr int SWITCHES_3550_VTP_MODE = 10;
    static constexpr int SWITCHES_3550_BANNER_LOGIN = 11;
    static constexpr int SWITCHES_3550_BANNER_MOTD = 12;
    static constexpr int SWITCHES_3550_IPHOSTS = 13;
    static constexpr int SWITCHES_3550_VTY_PWD = 14;
    static constexpr int SWITCHES_3550_CON_PWD = 15;
    static constexpr int SWITCHES_3550_VTY_LOG = 16;
    static constexpr int SWITCHES_3550_CON_LOG = 17;
    static constexpr int SWITCHES_3550_SERVICEPWD_ENCRYPT = 18;
    // Lies one past the end of a 2950 array, whose last place is 18, so code that serves both
    // switches must check the length before using it.
    static constexpr int SWITCHES_3550_IP_ROUTING = 19;
    // Router 2600
    static constexpr int ROUTER_2600_HOSTNAME = 0;
    // Router numbering is its own: the secret is 1 here and 3 on the switches, so an index has a
    // meaning only together with its group.
    static constexpr int ROUTER_2600_SECRET = 1;
    static constexpr int ROUTER_2600_ENABLE_PWD = 2;
    static constexpr int ROUTER_2600_CDPHOLD = 3;
    static constexpr int ROUTER_2600_CDPTIMER = 4;
    static constexpr int ROUTER_2600_BANNER_LOGIN = 5;
    static constexpr int ROUTER_2600_BANNER_MOTD = 6;
    static constexpr int ROUTER_2600_IPHOSTS = 7;
    static constexpr int ROUTER_2600_VTY_PWD = 8;
    static constexpr int ROUTER_2600_CON_PWD = 9;
    static constexpr int ROUTER_2600_VTY_LOG = 10;
    static constexpr int ROUTER_2600_CON_LOG = 11;
    static constexpr int ROUTER_2600_SERVICEPWD_ENCRYPT = 12;
    static constexpr int ROUTER_2600_IP_DOMAIN_LOOKUP = 13;
    static constexpr int ROUTER_2600_FRAME_RELAY_SWITCHING = 14;
    static constexpr int ROUTER_2600_IP_CLASSLESS = 15;
    static constexpr int ROUTER_2600_IP_SUBNETZERO = 16;
    static constexpr int ROUTER_2600_IP_HTTP_SERVER = 17;
    // The six NAT indexes, 18 to 23, must stay next to each other with the pool first and the
    // dynamic outside source last, since the router builder loops from one end to the other.
    static constexpr int ROUTER_2600_NAT_POOL = 18;
    static constexpr int ROUTER_2600_NAT_IN_SOURCE_STATIC = 19;
    static constexpr int ROUTER_2600_NAT_IN_SOURCE_DYNAMIC = 20;
    static constexpr int ROUTER_2600_NAT_IN_DEST_DYNAMIC = 21;
    static constexpr int ROUTER_2600_NAT_OUT_SOURCE_STATIC = 22;
    static constexpr int ROUTER_2600_NAT_OUT_SOURCE_DYNAMIC = 23;
    static constexpr int ROUTER_2600_DEFAULT_ROUTES = 24;
    static constexpr int ROUTER_2600_ACCESS_LISTS = 25;
    static constexpr int ROUTER_2600_AUX_PWD = 26;
    static constexpr int ROUTER_2600_AUX_LOG = 27;
    static constexpr int ROUTER_2600_CONFIG_REG = 28;
    // PORT
    static constexpr int PORT_DESCRIPTION = 0;
    // One numbering covers switch ports, Ethernet, serial and loopback ports and sub-interfaces
    // alike; the kind of port decides which places are considered.
    static constexpr int PORT_SHUTDOWN = 1;
    static constexpr int PORT_VLAN_MEMBERSHIP = 2;
    static constexpr int PORT_DUPLEXMODE = 3;
    static constexpr int PORT_CDPENABLE = 4;
    static constexpr int PORT_SECURE = 5;
    static constexpr int PORT_TRUNKMODE = 6;
    static constexpr int PORT_SWITCHPORT_ACCESS = 7;
    static constexpr int PORT_SWITCHPORT_ENCAP = 8;
    static constexpr int PORT_SWITCHPORT_PORT_SEC_MAC_STICKY = 9;
    static constexpr int PORT_SPEED = 10;
    static constexpr int PORT_SPANNINGTREE_PORTFAST = 11;
    static constexpr int PORT_IP_ADDR = 12;
    static constexpr int PORT_SECONDARY_IP_ADDR = 13;
    static constexpr int PORT_NAT_INOUT = 14;
    static constexpr int PORT_HELPER_ADDR = 15;
    static constexpr int PORT_OSPF_AUTH = 16;
    static constexpr int PORT_OSPF_COST = 17;
    static constexpr int PORT_OSPF_PRIORITY = 18;
    static constexpr int PORT_IP_ROUTE_CACHE_FAST = 19;
    static constexpr int PORT_IP_ROUTE_CACHE_FLOWFAST = 20;
    static constexpr int PORT_IP_ROUTE_CACHE_SAMEINTFAST = 21;
    static constexpr int PORT_ACCESS_GRP_IN = 22;
    static constexpr int PORT_ACCESS_GRP_OUT = 23;
    static constexpr int PORT_BANDWIDTH = 24;
    static constexpr int PORT_CLOCKRATE = 25;
    static constexpr int PORT_ENCAPSULATION = 26;
    static constexpr int PORT_PPP_AUTH_CHAP = 27;
    // On a serial port this place holds a parent with a child per DLCI. On a sub-interface it
    // holds a single item with the DLCI in its key.
    static constexpr int PORT_FRAMEINT_DLCI = 28;
    static constexpr int PORT_FRAMEINTF_TYPE = 29;
    static constexpr int PORT_FRAMELMI_TYPE = 30;
    static constexpr int PORT_FRAME_ROUTE = 31;
    // Filled for sub-interfaces; the builder for whole ports leaves this place empty.
    static constexpr int PORT_ENCAPS_VLAN = 32;
    static constexpr int PORT_ISIS_ENABLED = 33;
    static constexpr int PORT_ISIS_PRIORITYLEVEL1 = 34;
    static constexpr int PORT_ISIS_PRIORITYLEVEL2 = 35;
    // PROTOCOL
    static constexpr int PROTOCOL_NETWORKS = 0;
    static constexpr int PROTOCOL_DEFAULT_INFO_ORIG = 1;
    static constexpr int PROTOCOL_PASSIVE_PORTS = 2;
    static constexpr int PROTOCOL_VARIANCE = 3;
    // The builders take just the label from this index, for the children of PROTOCOL_NETWORKS, and
    // put no item at place 4.
    static constexpr int PROTOCOL_NETWORK = 4;
    static constexpr int PROTOCOL_ISIS_NET = 5;
    static constexpr int PROTOCOL_ISIS_LEVEL = 6;
    static constexpr int PROTOCOL_BGP_SYNCH = 7;
    static constexpr int PROTOCOL_BGP_NETWORK = 8;
    static constexpr int PROTOCOL_BGP_NEIGHBOR = 9;
    static constexpr int PROTOCOL_BANDWIDTH_PERCENT = 10;
    static constexpr int PROTOCOL_HELLO_INTERVAL = 11;
    static constexpr int PROTOCOL_HOLD_TIME = 12;
    static constexpr int PROTOCOL_VERSION = 13;
    // The template of a master network: the six network counts and, for every
    // host, 1900, 2950 and 3550 switch and 2600 router, the groups of the
    // settings it really holds (set, or off its factory default), with no
    // values. Other device kinds add nothing.
    explicit AssessmentCriteria(Network* network);
    // Adopts the map as it is.
    AssessmentCriteria(const QString& name, const QString& description, CriteriaMap criteriaMap);

    virtual QString toString() const;
    // Shares no item with this one.
    virtual std::shared_ptr<AssessmentCriteria> clone() const;
    // Makes the item at place `index` of the group `key` (not) assessable; a
    // negative index or an unknown key changes nothing; a place past the end or
    // empty throws std::out_of_range.
    virtual void update(const QString& key, int index, bool assessable);

    // Stored as given, with no range check and no comparison with the number of items in the
    // template.
    virtual void setNoOfRemoveChanges(int n) { noOfRemoveChanges_ = n; }
    virtual void setNoOfRandomChanges(int n) { noOfRandomChanges_ = n; }
    virtual void setName(const QString& name) { setBaseName(name); }
    virtual void setDescription(const QString& description) { description_ = description; }
    virtual int getNoOfRemoveChanges() const { return noOfRemoveChanges_; }
    virtual int getNoOfRandomChanges() const { return noOfRandomChanges_; }
    virtual const QString& getDescription() const { return description_; }

    // Group look-ups: null when the template holds no such group.
    virtual const AssessmentItems* getValues(const QString& key) const;
    virtual const AssessmentItems* getNetwork() const { return getValues(NETWORK); }
    // The id is appended to the group name as it stands, so id "B" looks for "HostB"; the four
    // look-ups below work the same way.
    virtual const AssessmentItems* getHost(const QString& id) const { return getValues(HOST + id); }
    virtual const AssessmentItems* getRouter2600(const QString& id) const { return getValues(ROUTER2600 + id); }
    virtual const AssessmentItems* getSwitch1900(const QString& id) const { return getValues(SWITCH1900 + id); }
    virtual const AssessmentItems* getSwitch2950(const QString& id) const { return getValues(SWITCH2950 + id); }
    virtual const AssessmentItems* getSwitch3550(const QString& id) const { return getValues(SWITCH3550 + id); }
    virtual const AssessmentItems* getRouter2600Port(const QString& id, const QString& port) const;
    virtual const AssessmentItems* getSwitch1900Port(const QString& id, const QString& port) const;
    virtual const AssessmentItems* getSwitch2950Port(const QString& id, const QString& port) const;
    virtual const AssessmentItems* getSwitch3550Port(const QString& id, const QString& port) const;
    virtual const AssessmentItems* getSubinterface(const Node* device, const QString& id, const QString& port,
                                                   const QString& number) const;

    // Listings.
    virtual const CriteriaMap& getCriteria() const { return criteriaMap_; }
    // Ids of the group's devices, sorted in plain character order.
    virtual std::set<QString> getDevices(const QString& groupName) const;
    // The port names a device of the group may have groups for.
    virtual QStringList getInterfaces(const QString& groupName, const QString& id) const;
    // Loopback numbers of a device key, sorted as texts (0, 1, 10, 2).
    virtual std::set<QString> getLoopbackInterfaces(const QString& deviceKey) const;
    virtual QStringList getSubInterfaces(const QString& groupName, const QString& id, const QString& port) const;
    // "RIP", "IGRP AS 100", "OSPF Process Id 1", ... of a 2600 router; empty for other groups.
    virtual QStringList getProtocols(const QString& groupName, const QString& id) const;
    // The array is there and holds an item (an assessable one, with `assessableOnly`).
    virtual bool containsValue(const AssessmentItems* items, bool assessableOnly) const;

    // The label at place idx of the group's labels; throws std::out_of_range
    // for an unknown group or place.
    static QString getLabel(const QString& groupName, int idx);
    static const QHash<QString, QStringList>& configLabels();
    // The group name of a device kind, or a null text.
    static QString getType(const Node* device);
    // The group name of a port's device; hosts and other kinds give a null text.
    static QString getNodeType(const NodeInterface* port);

    static PossibleValues buildYesNoValueMap();
    static PossibleValues buildClockRateValueMap();
    static PossibleValues buildInterfaceValueMap();
    static PossibleValues buildPortDuplexValueMap();
    static PossibleValues buildTrunkModeValueMap();
    static PossibleValues buildSwitchportEncapsulationValueMap();
    static PossibleValues buildPortSpeedValueMap();
    static PossibleValues buildSerialEncapsulationValueMap();
    static PossibleValues buildDteDceValueMap();
    static PossibleValues buildPortFrameLmiValueMap();
    static PossibleValues buildVtpClientServerValueMap();
    static PossibleValues buildFrameRelayInterfaceValueMap();
    static PossibleValues buildConfigRegValueMap();
    static PossibleValues buildSubIntSwitchportEncapsulationValueMap();
    static PossibleValues buildIsisLevelValueMap();

protected:
    // For the template builders, which fill the map.
    CriteriaMap& criteriaMap() { return criteriaMap_; }

private:
    // ---- template builders, one per device model ----
    void buildDefaultHost(Host& host);
    // Has a builder of its own because index 4 means enable levels here, and because the CDP
    // ranges and the port list differ from the other switches.
    void buildDefault1900Switch(Switch1900& device);
    // The 2950 and the 3550: the same rows but for the length, index 19 and the ports.
    void buildDefault2950Switch(Switch& device, const QString& group, int count, const QStringList& ports);
    // Calls buildProtocolGroups twice, once for each value of its flag, and adds the loopback
    // groups after the fixed ports.
    void buildDefault2600Router(Router2600& router);
    // With `linkState` false this makes the RIP, IGRP, EIGRP and OSPF groups, with true the ISIS
    // and BGP groups. Go by this split rather than by the flag's name, as OSPF belongs to the
    // false half.
    void buildProtocolGroups(Router2600& router, const QString& deviceKey, bool linkState);
    std::shared_ptr<AssessmentCriteriaItem> buildPassivePorts(const QString& prefix) const;
    // Returns the port's own array for the caller to store, but stores the groups of the port's
    // sub-interfaces itself, which is why it is not const.
    AssessmentItems setPortConfigs(NodeInterface& port);
    // Builds and returns one array without touching the map; the overload above stores the result.
    AssessmentItems setPortConfigs(const SubInterface& sub, const QString& group, const QString& id) const;
    void addPortGroups(Node& device, const QString& deviceKey, const QStringList& ports);

    QString description_;
    // Both counts start at zero, and building from a network leaves them there until a setter is
    // called.
    int noOfRandomChanges_ = 0;
    int noOfRemoveChanges_ = 0;
    // Inserting under a key that is present replaces the earlier array, so device ids must differ
    // within a device kind.
    CriteriaMap criteriaMap_;
};

}  // namespace kv
