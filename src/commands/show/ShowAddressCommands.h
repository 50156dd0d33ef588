#pragma once

#include "commands/show/ShowCommandBase.h"

#include <QMap>

namespace kv {

class EthernetInterface;

// show arp and show ip arp: the ARP table derived from the cabling of the
// device's Ethernet ports when the show runs; remote entries get a made-up age.
class ShowArpCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowArpCommand);

    struct ArpInfo {
        QString ipAddress;
        QString macAddress;
        QString localIntName;
        bool isLocal = false;
    };

private:
    // Keyed by the address text: a later record of one address replaces the earlier.
    using ArpMap = QMap<QString, ArpInfo>;
    static void generateArpInfos(ArpMap& infos, const Node& node, EthernetInterface& port);
    static void appendOutputFor(const ArpMap& infos, QString& text);
    static void appendLine(const ArpInfo& info, QString& text);
};

// show hosts: the static host-name table.
class ShowHostsCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowHostsCommand);

private:
    static std::unique_ptr<OutputData> createOutput(const Node& node);
};

// show ip (1900): the switch's management settings.
class ShowIpCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowIpCommand);
};

}  // namespace kv
