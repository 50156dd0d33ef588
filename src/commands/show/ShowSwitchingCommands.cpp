/*
 * Builds the switch listings for VLANs, trunks, VTP, MAC addresses, port security and spanning
 * tree. Each execute() narrows the node to what it can list, picks a layout by model or by the
 * arguments, and hands over to helpers that return plain text. The 1900 and 2950 layouts have
 * separate helpers over the same switch data, with column widths fixed in the code. Larger VLAN
 * pages come from text files filled with values in a set order, so that order must match the file.
 * Many figures are fixed text, and the live ones come from the switch, its configuration, its
 * ports and its spanning tree records.
 */
#include "commands/show/ShowSwitchingCommands.h"

#include "commands/show/ShowText.h"
#include "network/addr/IPConfig.h"
#include "network/device/Config.h"
#include "network/port/EthernetInterface.h"
#include "network/switch/Switch.h"

#include <algorithm>

namespace kv {

using showtext::pad;
using showtext::padLeft;

namespace {

// Gives null both for a null node and for a device that is no switch, so callers test one pointer
// for both cases.
Switch* asSwitch(Node* node)
{
    return dynamic_cast<Switch*>(node);
}

// Takes a reference, so a caller has to rule out a null node first.
bool is1900(const Node& node)
{
    return node.getModel() == NodeModel::Switch1900;
}

// The VLAN number followed by blanks up to five characters.
QString number5(int id)
{
    return pad(QString::number(id), 5);
}

// Returns the port numbers in ascending order, whatever order the interfaces come in.
// getPortsForVlan1900() depends on that to find runs of neighbouring numbers.
QList<int> portNumbers(const Switch& sw, int vlan)
{
    QList<int> numbers;
    for (NodeInterface* port : sw.getPortsForVlan(vlan, sw.getInterfaces()))
        numbers << port->getNameInteger();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

}  // namespace

// ---- show vlan ----

std::unique_ptr<OutputData> ShowVlanCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Switch* sw = asSwitch(node);
    QString text;
    // Exactly three arguments mean a VLAN number was typed, which getSingleVlanOutput() reads at
    // index 2. That form exists for the 1900 only; the 2950 layout lists all VLANs whatever the
    // arguments.
    if (sw && is1900(*sw))
        text = args.size() == 3 ? getSingleVlanOutput(*sw, args) : getAllVlansOutput1900(*sw);
    else if (sw)
        // The 4000 reaches this through the 2950 grammar and lists in the 2950 layout.
        text = getAllVlansOutput2950(*sw);
    return std::make_unique<OutputData>(text);
}

// Sorts in place. Both callers pass the reference they got from getVlans(), so the order stays in
// that list afterwards. Being stable, the sort keeps entries with equal numbers in their earlier
// order.
void ShowVlanCommand::sortVlans(QList<Vlan>& vlans)
{
    std::stable_sort(vlans.begin(), vlans.end(), [](const Vlan& a, const Vlan& b) { return a.getId() < b.getId(); });
}

QString ShowVlanCommand::getStatusLine1900(const Switch& sw, const Vlan& vlan)
{
    // The name is cut to 16 characters and padded to 17, which leaves at least one blank before
    // the status.
    QString line = number5(vlan.getId()) + pad(vlan.getName().left(16), 17) + QStringLiteral("Enabled    ")
        + getPortsForVlan1900(sw, vlan.getId());
    // AUI has no number in the port list, so it is added by hand, and to VLAN 1 only.
    if (vlan.getId() == 1)
        line += QStringLiteral(",AUI");
    return line + QLatin1Char('\n');
}

QString ShowVlanCommand::getStatusLine2950(const Switch& sw, const Vlan& vlan)
{
    // The widths 5, 33 and 10 put the first port at column 48, the indent that
    // getPortsForVlan2950() uses for its further lines. Change one and the other has to follow.
    return number5(vlan.getId()) + pad(vlan.getName().left(32), 33) + QStringLiteral("active    ")
        + getPortsForVlan2950(sw, vlan.getId()) + QLatin1Char('\n');
}

QString ShowVlanCommand::getStatsLine1900(const Vlan& vlan)
{
    // The long number is derived from the VLAN number: VLAN 5 gives 100005. Everything after it is
    // fixed text.
    return number5(vlan.getId()) + QStringLiteral("Ethernet       ") + QString::number(vlan.getId() + 100000)
        + QStringLiteral(" 1500   0      0      0        Unkn 0      0\n");
}

QString ShowVlanCommand::getStatsLine2950(const Vlan& vlan)
{
    // Same derivation as in the 1900 row, with the 2950's column spacing and dashes for the unused
    // fields.
    return number5(vlan.getId()) + QStringLiteral("enet  ") + QString::number(vlan.getId() + 100000)
        + QStringLiteral("     1500  -      -      -        -    -        0      0\n");
}

QString ShowVlanCommand::getPortsForVlan2950(const Switch& sw, int vlan)
{
    QString text;
    int onLine = 0;
    for (int n : portNumbers(sw, vlan)) {
        // Four ports fit on a line. Ports 1 to 5 give "Fa0/1, Fa0/2, Fa0/3, Fa0/4", then a new
        // line of 48 blanks and "Fa0/5". The break replaces the comma, so no line ends in one.
        if (onLine == 4) {
            text += QLatin1Char('\n') + QString(48, QLatin1Char(' '));
            onLine = 0;
        } else if (onLine > 0) {
            text += QStringLiteral(", ");
        }
        text += QStringLiteral("Fa0/") + QString::number(n);
        ++onLine;
    }
    return text;
}

QString ShowVlanCommand::getPortsForVlan1900(const Switch& sw, int vlan)
{
    QList<int> numbers = portNumbers(sw, vlan);
    // Ports 26 and 27 are shown as A and B. They are taken out before the runs are formed,
    // otherwise they would print as the range 26-27.
    const bool a = numbers.removeAll(26) > 0;
    const bool b = numbers.removeAll(27) > 0;
    QString text;
    // Folds neighbouring numbers into ranges: j runs to the end of the run that starts at i, and i
    // then jumps past it. Ports 1, 2, 3, 5 and 26 come out as "1-3,5,A", and a run of just two is
    // also written as a range, "1-2".
    for (int i = 0; i < numbers.size();) {
        int j = i;
        while (j + 1 < numbers.size() && numbers.at(j + 1) == numbers.at(j) + 1)
            ++j;
        if (!text.isEmpty())
            text += QLatin1Char(',');
        text += QString::number(numbers.at(i));
        if (j > i)
            text += QLatin1Char('-') + QString::number(numbers.at(j));
        i = j + 1;
    }
    // The comma is needed only when something is already written, so a VLAN holding just port 26
    // shows "A".
    if (a)
        text += text.isEmpty() ? QStringLiteral("A") : QStringLiteral(",A");
    if (b)
        text += text.isEmpty() ? QStringLiteral("B") : QStringLiteral(",B");
    return text;
}

// Needs at least three arguments, since the error text reads args.at(2); execute() calls it with
// exactly three.
QString ShowVlanCommand::getSingleVlanOutput(const Switch& sw, const QStringList& args) const
{
    const int id = getInt(args, 2);
    std::optional<Vlan> vlan;
    // VLAN 1 is made up on the spot under the name default, so it can be shown without an entry in
    // the switch's list. Other numbers must be found there.
    if (id == 1)
        vlan = Vlan(1, QStringLiteral("default"));
    else if (const Vlan* found = sw.getVlan(id))
        vlan = *found;
    // Echoes the argument as typed, not the number read from it.
    if (!vlan)
        return QStringLiteral("Error: Invalid VLAN ") + args.at(2) + QLatin1Char('\n');
    return showtext::fill(getContentsOfFile(QStringLiteral("showVlan1900s.txt")),
        {getStatusLine1900(sw, *vlan), getStatsLine1900(*vlan)});
}

QString ShowVlanCommand::getAllVlansOutput1900(Switch& sw) const
{
    const QString vlan1Ports = getPortsForVlan1900(sw, 1);
    QList<Vlan>& vlans = sw.getVlans();
    sortVlans(vlans);
    QString status;
    QString stats;
    // One pass fills both blocks, which keeps the status rows and the statistics rows in the same
    // order.
    for (const Vlan& vlan : vlans) {
        status += getStatusLine1900(sw, vlan);
        stats += getStatsLine1900(vlan);
    }
    // The file takes three values in this order: the ports of VLAN 1, the status rows, the
    // statistics rows.
    return showtext::fill(getContentsOfFile(QStringLiteral("showVlan1900.txt")), {vlan1Ports, status, stats});
}

QString ShowVlanCommand::getAllVlansOutput2950(Switch& sw) const
{
    const QString vlan1
        = QStringLiteral("1    default                          active    ") + getPortsForVlan2950(sw, 1);
    QList<Vlan>& vlans = sw.getVlans();
    sortVlans(vlans);
    QString status;
    QString stats;
    for (const Vlan& vlan : vlans) {
        // VLAN 1 already has its row, built above with a fixed name, so an entry for it in the
        // list would show up twice.
        if (vlan.getId() == 1)
            continue;
        status += getStatusLine2950(sw, vlan);
        stats += getStatsLine2950(vlan);
    }
    return showtext::fill(getContentsOfFile(QStringLiteral("showVlan2950.txt")), {vlan1, status, stats});
}

// ---- show vlan-membership, show trunk ----

std::unique_ptr<OutputData> ShowVlanMembershipCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    if (!node || !is1900(*node))
        return std::make_unique<OutputData>(QString());
    // Fourteen values go into the file in the order of the names: E0/1 to E0/12, then the two fast
    // ports.
    QStringList values;
    QStringList names;
    for (int i = 1; i <= 12; ++i)
        names << QStringLiteral("E0/") + QString::number(i);
    names << QStringLiteral("F0/26") << QStringLiteral("F0/27");
    for (const QString& name : names) {
        auto* port = dynamic_cast<EthernetInterface*>(node->getInterface(name));
        // A name that yields no Ethernet port still needs a value, or the later ones would move up
        // a place; it counts as VLAN 1. The width of four turns 1 into "   1".
        values << padLeft(QString::number(port ? port->getVlanId() : 1), 4);
    }
    return std::make_unique<OutputData>(
        showtext::fill(getContentsOfFile(QStringLiteral("showVlanMem1900.txt")), values));
}

std::unique_ptr<OutputData> ShowTrunkCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    // Only a or A selects port 26. Any other argument, or none, selects port 27, because value(2)
    // gives an empty string when the list is too short.
    const bool a = args.value(2).compare(QLatin1String("A"), Qt::CaseInsensitive) == 0;
    auto* port = node ? dynamic_cast<FastEthernetInterface*>(
                     node->getInterface(a ? QStringLiteral("F0/26") : QStringLiteral("F0/27")))
                      : nullptr;
    if (!port)
        return std::make_unique<OutputData>(QString());
    // Either an active trunk or a mode set to on is enough. The encapsulation below follows the
    // same flag, so ISL appears exactly when Trunking is On.
    const bool trunking = port->isActiveTrunk() || port->getTrunkMode() == FastEthernetInterface::TRUNK_ON;
    return std::make_unique<OutputData>(QStringLiteral("DISL state: ") + port->getTrunkMode()
        + QStringLiteral(", Trunking: ") + (trunking ? QStringLiteral("On") : QStringLiteral("Off"))
        + QStringLiteral(", Encapsulation type: ") + (trunking ? QStringLiteral("ISL") : QStringLiteral("Unknown"))
        + QLatin1Char('\n'));
}

// ---- show vtp ----

namespace {

// An unset key gives an empty string, which leaves the label with nothing after it. The running
// configuration is used without a null check, so it has to exist.
QString vtpSetting(const Switch& sw, const QLatin1String& key)
{
    return sw.getRunningConfig()->getString(QString(key)).value_or(QString());
}

// There are two answers only: a switch that is not a VTP client shows as Server.
QString operatingMode(const Switch& sw)
{
    return sw.isVtpClient() ? QStringLiteral("Client") : QStringLiteral("Server");
}

QString updater(const Switch& sw)
{
    return sw.getVtpUpdater().value_or(QStringLiteral("0.0.0.0"));
}

}  // namespace

// The layout follows the arguments, not the model: two words give the 1900 page, and a third word
// starting with a lower-case s or c gives the 2950 status or counters. Anything else, like a
// device that is no switch, gives empty text.
std::unique_ptr<OutputData> ShowVtpCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    Switch* sw = asSwitch(node);
    QString text;
    if (sw && args.size() == 2)
        text = getStatusOutput1900(*sw);
    else if (sw && args.value(2).startsWith(QLatin1Char('s')))
        text = getStatusOutput2950(*sw);
    else if (sw && args.value(2).startsWith(QLatin1Char('c')))
        text = getCountersOutput2950(*sw);
    return std::make_unique<OutputData>(text);
}

QString ShowVtpCommand::getStatusOutput1900(const Switch& sw) const
{
    // Live values are the VLAN count, domain, password, mode and updater; the rest is fixed. The
    // count is the length of the switch's list plus five, so three listed VLANs show as 8.
    return QStringLiteral("     VTP version: 1") + LS + QStringLiteral("     Configuration revision: 1") + LS
        + QStringLiteral("     Maximum VLANs supported locally: 1005") + LS
        + QStringLiteral("     Number of existing VLANs: ") + QString::number(sw.getVlans().size() + 5) + LS
        + QStringLiteral("     VTP domain name         : ") + vtpSetting(sw, Node::VTP_DOMAIN) + LS
        + QStringLiteral("     VTP password            : ") + vtpSetting(sw, Node::VTP_PASSWORD) + LS
        + QStringLiteral("     VTP operating mode      : ") + operatingMode(sw) + LS
        + QStringLiteral("     VTP pruning mode        : Disabled") + LS
        + QStringLiteral("     VTP traps generation    : Enabled") + LS
        + QStringLiteral("     Configuration last modified by: ") + updater(sw)
        + QStringLiteral(" at 00-00-0000 00:00:00") + LS;
}

QString ShowVtpCommand::getStatusOutput2950(const Switch& sw) const
{
    // The VLAN count is derived as on the 1900 page. The updater appears twice, as the last
    // modifier and as the local updater, and both come from the same helper.
    return QStringLiteral("VTP Version                     : 2") + LS
        + QStringLiteral("Configuration Revision          : 4") + LS
        + QStringLiteral("Maximum VLANs supported locally : 64") + LS
        + QStringLiteral("Number of existing VLANs        : ") + QString::number(sw.getVlans().size() + 5) + LS
        + QStringLiteral("VTP Operating Mode              : ") + operatingMode(sw) + LS
        + QStringLiteral("VTP Domain Name                 : ") + vtpSetting(sw, Node::VTP_DOMAIN) + LS
        + QStringLiteral("VTP Pruning Mode                : Disabled") + LS
        + QStringLiteral("VTP V2 Mode                     : Disabled") + LS
        + QStringLiteral("VTP Traps Generation            : Disabled") + LS
        + QStringLiteral("MD5 digest                      : 0x70 0x01 0xF2 0x72 0x97 0xA1 0x35 0xEB") + LS
        + QStringLiteral("Configuration last modified by: ") + updater(sw) + QStringLiteral(" at 11-29-93 20:39:24")
        + LS + QStringLiteral("Local updater ID is ") + updater(sw)
        + QStringLiteral(" on interface Vl1 (lowest numbered VLAN interface ") + LS + QStringLiteral("found)") + LS;
}

QString ShowVtpCommand::getCountersOutput2950(const Switch& sw) const
{
    // These counters are constant text and do not follow any traffic.
    static const char* const fixed[] = {"Summary advertisements received    : 0",
        "Subset advertisements received     : 0", "Request advertisements received    : 0",
        "Summary advertisements transmitted : 0", "Subset advertisements transmitted  : 0",
        "Request advertisements transmitted : 0", "Number of config revision errors   : 0",
        "Number of config digest errors     : 0", "Number of V1 summary errors        : 0"};
    QString text = QStringLiteral("VTP statistics:") + LS;
    for (const char* line : fixed)
        text += QLatin1String(line) + LS;
    text += QStringLiteral(" ") + LS + QStringLiteral(" ") + LS + QStringLiteral(" ") + LS;
    text += QStringLiteral("VTP pruning statistics:") + LS + QStringLiteral(" ") + LS;
    text += QStringLiteral("Trunk            Join Transmitted Join Received    Summary advts received from") + LS;
    text += QStringLiteral("                                                   non-pruning-capable device") + LS;
    text += QStringLiteral("---------------- ---------------- ---------------- ---------------------------") + LS;
    // The only live part of the page: one row for each trunk, named by its port number, with fixed
    // figures. Without trunks the page ends at the dashes.
    for (NodeInterface* trunk : sw.getTrunks(sw.getInterfaces()))
        text += QStringLiteral("Fa0/") + QString::number(trunk->getNameInteger())
            + QStringLiteral("               1554             1552             0") + LS;
    return text;
}

// ---- show mac-address-table ----

std::unique_ptr<OutputData> ShowMacAddressTableCommand::execute(Node* node, const QStringList& args, ModeContext&)
{
    // The address table lives in the running configuration, so without one there is nothing to
    // list.
    if (!node || !node->getRunningConfig())
        return std::make_unique<OutputData>(QString());
    const Table& table = node->getRunningConfig()->getMacAddressTable();
    // Counted over the whole table before any filter, so the helpers can report totals that do not
    // depend on which rows they print.
    const auto counts = getCounts(table);
    // Upper-casing lets the keyword match by its first letter in either case. With no third word
    // the string is empty and matches no filter.
    const QString third = args.value(2).toUpper();
    QString text;
    if (node->isSwitch2950Family()) {
        // The static filter needs exactly three words; with any other count the whole table is
        // listed.
        text = display2950(counts, table, args.size() == 3 && third.startsWith(QLatin1Char('S')));
    } else if (is1900(*node)) {
        // Restricted takes four words and permanent takes three, so the two filters cannot both be
        // on.
        const bool restricted = args.size() == 4 && third.startsWith(QLatin1Char('R'));
        const bool permanent = !restricted && args.size() == 3 && third.startsWith(QLatin1Char('P'));
        text = display1900(counts, table, restricted, permanent);
    } else {
        text = QStringLiteral("UNKNOWN SWITCH\n");
    }
    return std::make_unique<OutputData>(text);
}

// The first number counts dynamic entries and the second static ones. An entry that is neither is
// left out of both, so their sum can be less than the table's size.
std::pair<int, int> ShowMacAddressTableCommand::getCounts(const Table& table)
{
    std::pair<int, int> counts {0, 0};
    for (const MacAddressTableEntry& entry : table) {
        if (entry.isDynamic())
            ++counts.first;
        else if (entry.isStatic())
            ++counts.second;
    }
    return counts;
}

// Compares port names exactly, upper and lower case included. Both layouts use it to label a
// dynamic entry whose port also has a static one.
bool ShowMacAddressTableCommand::anyEntriesOnPortStatic(const Table& table, const QString& port)
{
    return std::any_of(table.begin(), table.end(),
        [&](const MacAddressTableEntry& e) { return e.isStatic() && e.getDestinationPort() == port; });
}

QString ShowMacAddressTableCommand::display2950(std::pair<int, int> counts, const Table& table, bool staticOnly)
{
    QString text = QStringLiteral("          Mac Address Table\n------------------------------------------\n"
                                  "\nVlan    Mac Address       Type       Ports\n"
                                  "----    -----------       ----       -----\n");
    // A QMap walks its keys in ascending text order.
    for (auto it = table.begin(); it != table.end(); ++it) {
        const MacAddressTableEntry& entry = it.value();
        // The filter goes by the entry's own kind, before a label is chosen. A dynamic address on
        // a port with a static entry is therefore left out of the static list, though the full
        // list labels it STATIC.
        if (staticOnly && entry.isDynamic())
            continue;
        // The labels are appended without padding, so each has to be seven characters long; that
        // is why STATIC ends in a blank.
        QString type;
        if (entry.isDynamic())
            type = anyEntriesOnPortStatic(table, entry.getDestinationPort()) ? QStringLiteral("STATIC ")
                                                                             : QStringLiteral("DYNAMIC");
        else if (entry.isStatic())
            type = QStringLiteral("STATIC ");
        else
            type = QStringLiteral("UNKNOWN");
        text += padLeft(QString::number(entry.getVlan()), 4) + QStringLiteral("    ") + pad(it.key(), 18) + type
            + QStringLiteral("    ") + entry.getDestinationPort() + QLatin1Char('\n');
    }
    // With the filter on, only the static count is given: 3 dynamic and 2 static entries make 5 in
    // the full list and 2 in the filtered one.
    text += QStringLiteral("Total Mac Addresses for this criterion: ")
        + QString::number(staticOnly ? counts.second : counts.first + counts.second) + QLatin1Char('\n');
    return text;
}

QString ShowMacAddressTableCommand::display1900(
    std::pair<int, int> counts, const Table& table, bool restrictedOnly, bool permanentOnly)
{
    QString text = QStringLiteral("Number of permanent addresses : ") + QString::number(counts.second)
        + QStringLiteral("\nNumber of restricted static addresses : 0\nNumber of dynamic addresses : ")
        + QString::number(counts.first)
        + QStringLiteral("\n\nAddress           Dest Interface    Type         Source Interface List\n"
                         "----------------------------------------------------------------------\n");
    // The restricted count is fixed at 0, so this form ends after the heading and lists no rows.
    if (restrictedOnly)
        return text;
    for (auto it = table.begin(); it != table.end(); ++it) {
        const MacAddressTableEntry& entry = it.value();
        if (permanentOnly && entry.isDynamic())
            continue;
        const QString& port = entry.getDestinationPort();
        // The first letter picks the long name and mid(1) drops it: E0/5 becomes "Ethernet 0/5"
        // and F0/26 becomes "FastEthernet 0/26". Any other first letter is also taken as
        // FastEthernet.
        const QString iface = (port.toUpper().startsWith(QLatin1Char('E')) ? QStringLiteral("Ethernet ")
                                                                           : QStringLiteral("FastEthernet "))
            + port.mid(1);
        // Same choice as in the 2950 layout under the 1900's words. These are padded on output, so
        // their lengths may differ.
        QString type;
        if (entry.isDynamic())
            type = anyEntriesOnPortStatic(table, port) ? QStringLiteral("Permanent") : QStringLiteral("Dynamic");
        else if (entry.isStatic())
            type = QStringLiteral("Permanent");
        else
            type = QStringLiteral("Unknown");
        text += pad(it.key(), 18) + pad(iface, 18) + pad(type, 13) + QStringLiteral("All\n");
    }
    return text;
}

// ---- port security ----

std::unique_ptr<OutputData> ShowMacAddressTableSecurityCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    QString text = QStringLiteral("Action upon address violation : Suspend\n\n"
                                  "Interface         Addressing Security       Address Table Size    Clear Address\n")
        + QString(79, QLatin1Char('-')) + QLatin1Char('\n');
    // A null node is treated as one without ports, so the heading still prints.
    for (NodeInterface* port : node ? node->getInterfaces() : QList<NodeInterface*>()) {
        // The name comes from the port's class and number, not from its stored name.
        const QString name = (dynamic_cast<FastEthernetInterface*>(port) ? QStringLiteral("FastEthernet 0/")
                                                                         : QStringLiteral("Ethernet 0/"))
            + QString::number(port->getNameInteger());
        const bool on = port->isSecurityEnabled();
        // The table size means something only while security is on; otherwise the column shows
        // N/A.
        text += pad(name, 18) + pad(on ? QStringLiteral("Enabled") : QStringLiteral("Disabled"), 26)
            + pad(on ? QString::number(port->getMaximumSecureAddresses()) : QStringLiteral("N/A"), 22)
            + QStringLiteral("No\n");
    }
    return std::make_unique<OutputData>(text);
}

std::unique_ptr<OutputData> ShowPortSecurityCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    const QString dashes = QString(79, QLatin1Char('-')) + QLatin1Char('\n');
    QString text = QStringLiteral("Secure Port      MaxSecureAddr  CurrentAddr  SecurityViolation  Security Action\n"
                                  "                    (Count)        (Count)      (Count)\n")
        + dashes;
    qsizetype total = 0;
    for (NodeInterface* port : node ? node->getInterfaces() : QList<NodeInterface*>()) {
        const auto addresses = static_cast<qsizetype>(port->getSecureMACAddresses().size());
        // Added before the port can be skipped, so the total also covers ports with security off.
        // If port 1 has security on and 2 addresses, and port 2 has it off and 1 address, there is
        // one row and a total of 3.
        total += addresses;
        if (!port->isSecurityEnabled())
            continue;
        text += pad(QStringLiteral("Fa0/") + QString::number(port->getNameInteger()), 21)
            + pad(QString::number(port->getMaximumSecureAddresses()), 15) + pad(QString::number(addresses), 13)
            + pad(QString::number(port->getSecurityViolations()), 18) + QStringLiteral("Shutdown\n");
    }
    text += dashes + QStringLiteral("Total Addresses in System : ") + QString::number(total)
        + QStringLiteral("\nMax Addresses limit in System : 1024\n");
    return std::make_unique<OutputData>(text);
}

// ---- show spanning-tree ----

std::unique_ptr<OutputData> ShowSpanningTreeCommand::execute(Node* node, const QStringList&, ModeContext&)
{
    Switch* sw = asSwitch(node);
    // Spanning tree records belong to a switch, so any other node gives empty text.
    if (!sw)
        return std::make_unique<OutputData>(QString());
    // What the last election decided: a switch learns of a change with the
    // next BPDU or frame, as a real one takes its time to converge.
    SpanningTreeProtocol& stp = sw->getSpanningTreeProtocol();
    QList<Vlan>& vlans = sw->getVlans();
    if (!sw->getVlan(1))
        vlans.prepend(Vlan(1, std::nullopt));
    const QString hello = QStringLiteral("             Hello Time   2 sec  Max Age 20 sec  Forward Delay 15 sec\n");
    // Formats one port row. The port number fills both the name and the port ID, the cost is
    // always 19, and the caller supplies the bridge to name and the closing text, which must carry
    // the line break.
    auto row = [](int n, const char* state, int priority, const MacAddress& mac, const char* end) {
        return QStringLiteral("Fa0/") + pad(QString::number(n), 13) + QStringLiteral("128.")
            + pad(QString::number(n), 11) + QStringLiteral("19 ") + QLatin1String(state)
            + QStringLiteral("          0 ") + QString::number(priority) + QLatin1Char(' ') + mac.toString()
            + QLatin1String(end);
    };
    QString text = QStringLiteral("\n");
    for (const Vlan& vlan : vlans) {
        // A VLAN the tree holds no record for shows as its own root with the defaults.
        const SpanningTreeProtocol::Data fallback(&stp);
        const SpanningTreeProtocol::Data* own = stp.getData(vlan.getId());
        // The fallback lives for the whole pass of the loop, so this pointer stays valid until the
        // VLAN's last row.
        if (!own)
            own = &fallback;
        // A record without a root is treated as its own root, which makes isRoot true below.
        const SpanningTreeProtocol::Data* root = own->getRoot() ? own->getRoot() : own;
        // The fallback stands for a VLAN without a record, so no tree is asked for and the short
        // form below is used.
        const SpanningTreeProtocol::TreeView* tree = own == &fallback ? nullptr : stp.getTreeView(vlan.getId());
        // Bridges are compared by MAC address, not by pointer, so two records of the same bridge
        // count as one.
        const bool isRoot = root->getMacAddress() == own->getMacAddress();
        // The root port of the tree is preferred; without a tree or a root port, the number is
        // looked up by the root's address.
        const int p = tree && tree->rootPort ? tree->rootPort->getNameInteger() : stp.getPort(root->getMacAddress());
        text += vlan.getName() + QStringLiteral("\n  Spanning tree enabled protocol \n");
        text += QStringLiteral("\t Root ID    Priority    ") + QString::number(root->getSwitchPriority())
            + QLatin1Char('\n');
        text += QStringLiteral("             Address     ") + root->getMacAddress().toString() + QLatin1Char('\n');
        text += QStringLiteral("             Cost        ") + QString::number(root->getPortCost()) + QLatin1Char('\n');
        text += QStringLiteral("             Port        ") + QString::number(p) + QStringLiteral(" (FastEthernet0/")
            + QString::number(p) + QStringLiteral(")\n");
        text += hello + QLatin1Char('\n');
        // The block above describes the root bridge, this one the switch itself.
        text += QStringLiteral("\t Bridge ID Priority    ") + QString::number(own->getSwitchPriority())
            + QLatin1Char('\n');
        text += QStringLiteral("             Address     ") + own->getMacAddress().toString() + QLatin1Char('\n');
        text += hello + QLatin1Char('\n');
        text += QStringLiteral("Interface        Port ID                     Designated                Port ID\n"
                               "Name             Prio.Nbr      Cost Sts      Cost Bridge ID            Prio.Nbr\n"
                               "---------------- -------- --------- --- --------- -------------------- --------\n");
        if (!tree || tree->ports.empty()) {
            // No cable to another switch of the family: the one row of a lone bridge.
            text += row(p, "FWD", root->getSwitchPriority(), root->getMacAddress(), " 128.18\n");
            // A switch that is not the root adds a second row that names itself. The continue
            // below is needed because tree may be null here, and the loop after it reads its
            // ports.
            if (!isRoot)
                text += row(stp.getPort(own->getMacAddress()), "FWD", own->getSwitchPriority(), own->getMacAddress(),
                            " 128.3\n");
            continue;
        }
        // Every port of the tree: the root port (and each port of the root)
        // names the root bridge, the others this bridge.
        for (const auto& [port, role] : tree->ports) {
            // Only a blocked port shows BLK; every other role shows as forwarding.
            const char* state = role == SpanningTreeProtocol::Role::Blocked ? "BLK" : "FWD";
            if (isRoot || role == SpanningTreeProtocol::Role::Root)
                text += row(port->getNameInteger(), state, root->getSwitchPriority(), root->getMacAddress(), " 128.18\n");
            else
                text += row(port->getNameInteger(), state, own->getSwitchPriority(), own->getMacAddress(), " 128.3\n");
        }
    }
    return std::make_unique<OutputData>(text);
}

}  // namespace kv
