#pragma once

#include "commands/DefaultPlexavianCommand.h"

#include <QString>

namespace kv {

class AccessListEntry;
class Config;
class FastEthernetInterface;
class IPProtocol;
class Node;
class NodePorts;

// The one place that writes a device's stored settings back as configuration
// text. Each builder returns a fragment whose lines are separated by "\n"; the
// listings place the fragments into per-model templates, and empty lines of the
// result vanish. Builders change nothing.
class ShowConfigCommand : public DefaultPlexavianCommand {
public:
    QVariant execute(const QVariant& argument) override;
    using DefaultPlexavianCommand::execute;

    // One access-list entry, beginning with a blank; `standard` writes the
    // standard-list form. Also the text that assessment shows for an entry.
    static QString buildAccessListEntry(const AccessListEntry& entry, bool standard);

    // ---- device, passwords, lines ----
    static QString getHostname(const Config& settings);
    static QString getPasswordEncryption(const Config& settings);
    static QString getIpSubnetZero(const Config& settings);
    static QString getFrameRelaySwitching(const Config& settings);
    static QString getEnableSecret(const Config& settings);
    static QString getEnableSecret2(const Config& settings);
    static QString getEnablePassword(const Config& settings, int level);
    static QString getEnablePassword2(const Config& settings, int level);
    static QString getEnables2950(const Config& settings);
    static QString getPppChapData(const Config& settings);
    static QString getBanners(const Config& settings);
    static QString getCdpData(const Config& settings);
    static QString getCdpData1900(const Config& settings);
    static QString getIpHostNames(const Config& settings);
    static QString getLineData(const Config& settings, const QString& line);

    // ---- switches ----
    static QString getIpAddress(const Node& device);
    static QString getIpDefaultGateway(const Node& device);
    static QString getIpRouting(const Node& device);
    static QString getVlanData(Config& settings, bool of3550);
    static QString getTrunkExceptions(FastEthernetInterface& port);
    static QString getStaticMacData(Config& settings);

    // ---- ports ----
    // The sub-commands of the port of that short name in `ports`, followed by
    // its sub-interfaces; empty when the port set lacks it.
    static QString getInterfaceData(const Node& device, const NodePorts& ports, const QString& name);
    static QString getLoopbackInterfaces(const Node& device, const NodePorts& ports);

    // ---- routing, lists, translation, DHCP, routes ----
    static QString getNetworkRoutes(Config& settings, const NodePorts& ports);
    static QString getAccessLists(Config& settings);
    static QString getNatData(Config& settings);
    static QString getDhcp(Config& settings);
    static QString getRouteTable(Config& settings);
    static QString getDefaultNetworks(Config& settings);

protected:
    // The template of that name filled with the fragments ({0}, {1}, ...).
    QString fill(const QString& templateName, const QStringList& fragments) const;

private:
    static void appendPassivePorts(const NodePorts& ports, IPProtocol* protocol, QString& out);
    static void appendNetworks(bool defaultInformation, bool autoSummary, const IPProtocol& protocol, QString& out);
    static void appendOspfNetworks(bool defaultInformation, const IPProtocol& protocol, QString& out);
};

}  // namespace kv
