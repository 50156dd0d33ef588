#pragma once

#include "xml/XmlElement.h"

#include "network/device/Config.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>

#include <log4cxx/logger.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kv {

class IsisProtocol;

class AbstractNode;
class Connection;
class EthernetInterface;
class FastEthernetInterface;
class Network;
class Node;
class NodeInterface;
class SerialInterface;
class SubInterface;
struct DeviceKind;

// What the network-file dialects differ in, where the element code is shared.
struct WritingRules {
    // A connector's proxy ports are written as bare stubs (else left out).
    bool proxyPorts = true;
    // A device carries its `dimension`.
    bool deviceDimension = false;
    // A device carries its `macAddress`.
    bool deviceMac = true;
    // A port carries the IS-IS, OSPF, NAT, port-security, keepalive, helper
    // and frame-relay map settings, and its `isisEnabled` flag.
    bool portRoutingSettings = true;
    // A sub-interface carries `isisEnabled`.
    bool subInterfaceIsis = true;
    // A fast-ethernet port carries `trunkEncapsulation`.
    bool trunkEncapsulation = true;
    // A serial port carries its `hasClock` flag (else a cable's clock side
    // names the end that clocks the line, taken from its ports).
    bool serialClockFlag = true;
    // An IGRP, EIGRP or OSPF process carries its network map even when empty.
    bool emptyNetworkMaps = true;
    // An EIGRP process carries its timers and an OSPF process its area
    // authentication list.
    bool processDetails = true;
    // An access-list entry carries `isDestinationHost`.
    bool destinationHost = true;
    // A cable of none of the three named colours is written red when serial
    // and green otherwise (else without a colour).
    bool colourEveryCable = false;
};

// How a dialect's converter logs a conversion, in its own logger and words.
struct ConversionLog {
    log4cxx::LoggerPtr logger;
    // The network is debug-logged first.
    bool traceNetwork = true;
    // Leads the logged text of a refusal; null: a refusal passes unlogged.
    const char* refusal = nullptr;
    // Leads the logged text of any other failure, which becomes a refusal.
    const char* failure = "Parse exception ";
};

QString documentFlag(bool on);
QString documentNumber(qint64 n);

// The element writing the dialects share, and the state of one conversion:
// each save makes its own, so one converter serves overlapping saves.
class NetworkDocumentWriter {
public:
    explicit NetworkDocumentWriter(const WritingRules& rules) : rules_(rules) {}
    virtual ~NetworkDocumentWriter() = default;
    NetworkDocumentWriter(const NetworkDocumentWriter&) = delete;
    NetworkDocumentWriter& operator=(const NetworkDocumentWriter&) = delete;

    // The converters' entry: the document of `network`. Throws
    // ConvertNetworkException for a null network, a refusal by the dialect, or
    // any other failure.
    std::unique_ptr<XmlElement> convert(const Network* network, const ConversionLog& log);

protected:
    virtual std::unique_ptr<XmlElement> convertToDocument(const Network& n) = 0;
    // The dialect's list a device goes in (the order `devices` lists them),
    // or -1 to leave it out with its cables (the dialect logs why).
    virtual qsizetype deviceSlot(Node& node, const DeviceKind* kind, AbstractNode* device) = 0;
    // Called before a device is written, and with null after the last one.
    virtual void enterDevice(const Node* /*node*/) {}
    virtual void writeConfig(XmlElement& e, Config& store, const DeviceKind& kind) = 0;
    // A long number setting: fills its type and text, or returns false to
    // leave it out (logging why).
    virtual bool longParm(const QString& key, const ConfigValue& value, qint64 n, QString& type, QString& text);
    // A password setting's text, or throws ConvertNetworkException when the
    // dialect's reader could not split it back.
    virtual QString passwordParm(const QString& key, const Password& password) = 0;
    // A setting of no type the file holds: logged and left out.
    virtual void unknownParm(const QString& key, const ConfigValue& value) = 0;
    // The serial encapsulation as the dialect can hold it.
    virtual QString encapsulationOf(const SerialInterface& port);

    // The root element with the schema and the network's name.
    static std::unique_ptr<XmlElement> startDocument(const Network& n, const QString& schema);
    // The device counters the dialect holds, by element name, in that order;
    // with `onlySet` a zero counter is left out.
    static void writeCounters(XmlElement& root, const Network& n, const QStringList& names, bool onlySet = false);
    // Fills `devices` with the written devices, in `listCount` lists, and gathers
    // the cables between them.
    void writeDevices(XmlElement& devices, const Network& n, qsizetype listCount);
    void writeDevice(XmlElement& e, AbstractNode& device, const DeviceKind& kind);
    void writeParms(XmlElement& parent, Config& store);
    using NetworkMapWriter = std::function<void(XmlElement&, const IPProtocol::NetworkMap&, bool ospf)>;
    void writeRipAndProcesses(XmlElement& e, Config& store, const NetworkMapWriter& writeMap);
    // Configuration sections, each written only when it holds something.
    static void writeManagementAddress(XmlElement& e, Config& store);
    static void writeMacAddressTable(XmlElement& e, Config& store);
    static void writeHostsTable(XmlElement& e, Config& store);
    static void writeDefaultNetworks(XmlElement& e, Config& store);
    static void writeOspfStubs(XmlElement& e, Config& store);
    static void writeDhcp(XmlElement& e, Config& store);
    // The VLANs by number and name only (the current format adds more).
    static void writeVlanNames(XmlElement& e, Config& store);
    // Writes the static and default routes; says whether there was any.
    static bool writeRoutingTable(XmlElement& e, const Config::RoutingTable& table);
    void writeAccessLists(XmlElement& e, const std::vector<std::unique_ptr<AccessList>>& lists);
    // The IS-IS process's networks as the "networkMap" element under `isis`.
    static void writeIsisNetworkMap(XmlElement& isis, const IsisProtocol& process);
    // The routing table (when it holds a route to write), the inactive routes
    // and the access lists; `logger` is the dialect's own.
    void writeRouterTables(XmlElement& e, Config& store, const log4cxx::LoggerPtr& logger);
    static void writeNat(XmlElement& e, NetworkAddressTranslator& nat);
    void writeInterfaces(XmlElement& e, const QList<NodeInterface*>& ports);
    static void writeIpConfig(XmlElement& e, const IPConfig& config);
    // The gathered cables, each with its colour, clock side and two ends.
    void writeConnections(XmlElement& e);

    const std::vector<std::shared_ptr<Connection>>& connections() const { return connections_; }

private:
    void gatherConnections(Node& device);
    void writeDeviceInterface(XmlElement& e, NodeInterface& port);
    void writeEthernetAdditions(XmlElement& e, EthernetInterface& port);
    void writeFastEthernetAdditions(XmlElement& e, FastEthernetInterface& port);
    void writeSerialAdditions(XmlElement& e, SerialInterface& port);
    void writeSubInterfaces(XmlElement& e, const QList<SubInterface*>& subs);

    const WritingRules rules_;
    std::vector<std::shared_ptr<Connection>> connections_;
    QSet<const Connection*> seen_;
    QSet<const Node*> written_;
};

}  // namespace kv
