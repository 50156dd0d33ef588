#pragma once

#include "commands/show/ShowCommandBase.h"

#include <QMap>

namespace kv {

class Switch;
class Switch1900;
class Vlan;
class MacAddressTableEntry;

// The switching shows: VLANs, VTP, the MAC address table, port security and
// the spanning tree. They only read the switch, except that show vlan sorts
// its VLAN list and show spanning-tree puts VLAN 1 into it when missing.

// show vlan (on the 1900 also show vlan <number>).
class ShowVlanCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowVlanCommand);

private:
    static void sortVlans(QList<Vlan>& vlans);
    static QString getStatusLine1900(const Switch& sw, const Vlan& vlan);
    static QString getStatusLine2950(const Switch& sw, const Vlan& vlan);
    static QString getStatsLine1900(const Vlan& vlan);
    static QString getStatsLine2950(const Vlan& vlan);
    static QString getPortsForVlan1900(const Switch& sw, int vlan);
    static QString getPortsForVlan2950(const Switch& sw, int vlan);
    QString getSingleVlanOutput(const Switch& sw, const QStringList& args) const;
    QString getAllVlansOutput1900(Switch& sw) const;
    QString getAllVlansOutput2950(Switch& sw) const;
};

// show vlan-membership (1900).
class ShowVlanMembershipCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowVlanMembershipCommand);
};

// show trunk a | b (1900): the DISL state of F0/26 (A) or F0/27 (B).
class ShowTrunkCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowTrunkCommand);
};

// show vtp (1900), show vtp status and show vtp counters (2950 family).
class ShowVtpCommand : public RefusingShowCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowVtpCommand);

private:
    QString getStatusOutput1900(const Switch& sw) const;
    QString getStatusOutput2950(const Switch& sw) const;
    QString getCountersOutput2950(const Switch& sw) const;
};

// show mac-address-table and its dynamic, static, permanent and restricted
// static forms.
class ShowMacAddressTableCommand : public DefaultPlexavianCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowMacAddressTableCommand);

private:
    using Table = QMap<QString, MacAddressTableEntry>;
    // {dynamic count, static count} over the whole table.
    static std::pair<int, int> getCounts(const Table& table);
    static QString display2950(std::pair<int, int> counts, const Table& table, bool staticOnly);
    static QString display1900(std::pair<int, int> counts, const Table& table, bool restrictedOnly, bool permanentOnly);
    // A static entry on the port shows that port's dynamic entries as static.
    static bool anyEntriesOnPortStatic(const Table& table, const QString& port);
};

// show mac-address-table security (1900).
class ShowMacAddressTableSecurityCommand : public DefaultPlexavianCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowMacAddressTableSecurityCommand);
};

// show port-security (2950 family).
class ShowPortSecurityCommand : public DefaultPlexavianCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowPortSecurityCommand);
};

// show spanning-tree (2950 family).
class ShowSpanningTreeCommand : public DefaultPlexavianCommand {
public:
    KV_SHOW_COMMAND_CLASS(ShowSpanningTreeCommand);
};

}  // namespace kv
